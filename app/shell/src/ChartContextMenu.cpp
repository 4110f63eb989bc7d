/*
 * Builds the chart pane's right-click menu and carries out its entries. A mouse-up opens the menu
 * only when PopsUp agrees. registerChartMenuHandlers binds every entry index to MnuFloat_Click and
 * adds enable rules, so an entry whose work lives in another main-window command or in a
 * chartCalls callable is offered only while that command or callable exists. MnuFloat_Click tries
 * the forwarded, chart-call and information-page tables in turn, then a switch of local actions.
 * Copy and paste share CopySourceFile and PasteItemEnabled: entry 24 records the current chart's
 * file, and entry 25 hands the current file to pasteData, which clears both once it has asked.
 */
#include <shell/ChartContextMenu.h>
#include <shell/FileLists.h>
#include <shell/MenuState.h>
#include <shell/mdiMainStartup.h>

#include <chart/overlays/OverlayChart.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/MessageCatalogue.h>
#include <common/ProgramState.h>

#include <tqprocessdata/tqprocessdata.h>

#include <platform/msgbox.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QAction>
#include <QMenu>
#include <QVariant>

namespace ChartContextMenu {

// Only button 2 in areas 0 to 3 opens the menu, and only with no tool or the data crosshair
// active; a found text or a selected line keeps it shut, so button 2 in area 4, or with a line
// selected, gives false.
bool PopsUp(int area, int button, int16_t toolMode, bool textSelected, bool lineSelected)
{
    return button == 2 && area >= 0 && area <= 3 && (toolMode == 0 || toolMode == kDataCrosshairTool) &&
        !textSelected && !lineSelected;
}

bool IsMinuteFile(const std::string& file)
{
    // Searches the upper-cased name anywhere, not only at its end, so "abc.min" and
    // "X.MINUTES.EOD" both count as minute files.
    return platform::text::upper(file).find(".MIN") != std::string::npos;
}

PasteStep PasteCheck(const std::string& source, const std::string& target)
{
    // The empty source is tested first, so an empty source and an empty target give NoSource, not
    // SameFile; the match is case-sensitive, so "abc.eod" against "ABC.eod" gives Ask.
    if (source.empty())
        return PasteStep::NoSource;
    return source == target ? PasteStep::SameFile : PasteStep::Ask;
}

std::string NothingCopiedMessage(const std::string& source, const std::string& target)
{
    return "No records have been copied from " + source + " to " + target + ".";
}

} // namespace ChartContextMenu

namespace {

using MainCommands::ItemName;

// Catalogue codes: the reply flag 01 asks for the button pressed.
constexpr int32_t kNoOverlay = 200001038;
constexpr int32_t kTicNotEditable = 200001039;
constexpr int32_t kCopyQuestion = 200011040;
constexpr int32_t kCopied = 200001041;
constexpr int32_t kCopyToItself = 200001042;
constexpr int32_t kNoCopySource = 200001043;

// Entries that run a command of the main window's menus.
const std::pair<int, const char*> kForwardedEntries[] = {
    {1, "mnuMktAlarmView"}, {3, "mnuPortAddShare"}, {4, "mnuPortShowPortfolio"},
    {9, "mnuChartOverlay"}, {17, "mnuFund(1)"},
};

// Entries that hand the chart to the chart window's side, with the page of
// the information panel where they open it.
struct ChartCallEntry {
    int index;
    // Selects which ChartCalls callable runs the entry; an empty callable both disables the entry
    // and makes a click on it do nothing.
    ChartCalls::Call ChartCalls::*call;
};
const ChartCallEntry kChartCallEntries[] = {
    {0, &ChartCalls::AddToAlarmDB},
    {21, &ChartCalls::ExtendLine},
    {26, &ChartCalls::AdjustFile},
};
// Pairs of menu index and information page: entry 15 calls ShowChartInfo with page 3, entry 16
// with page 1.
const std::pair<int, int> kInformationPages[] = {{14, 0}, {15, 3}, {16, 1}};

// The chart's file as named on disk: here the case is part of a name.
std::string loadedFile(const frmDisplayScreen& window)
{
    // Returned unchanged: IsMinuteFile upper-cases only its own copy, so the stored spelling is
    // what reaches RunDataManager and CopyPasteData.
    return window.state().LoadedFile;
}

} // namespace

void mdiMainStartup::registerChartMenuHandlers()
{
    // Every index below kEntryCount gets a handler, even one with no case in MnuFloat_Click; a
    // click on such an entry reaches the default branch and does nothing.
    for (int index = 0; index < ChartContextMenu::kEntryCount; ++index)
        m_commands.setHandler(ItemName("MnuFloat", index), [this, index] { MnuFloat_Click(index); });
    // Entries whose work lies elsewhere are offered once it is there.
    for (const auto& [index, target] : kForwardedEntries) {
        const std::string name = target;
        m_commands.addEnabledRule(ItemName("MnuFloat", index),
                                  [this, name](const MainCommands::MenuState&) { return m_commands.hasHandler(name); });
    }
    for (const auto& entry : kChartCallEntries) {
        // The member pointer is captured rather than the callable, so the rule reads chartCalls
        // afresh on each evaluation and a callable set later enables its entry.
        const auto call = entry.call;
        m_commands.addEnabledRule(ItemName("MnuFloat", entry.index),
                                  [this, call](const MainCommands::MenuState&) { return bool(chartCalls.*call); });
    }
    for (const auto& entry : kInformationPages)
        m_commands.addEnabledRule(ItemName("MnuFloat", entry.first),
                                  [this](const MainCommands::MenuState&) { return bool(chartCalls.ShowChartInfo); });
    // The paste entry follows PasteItemEnabled, which copy sets and pasteData clears; each change
    // is followed by RefreshMenus.
    m_commands.addEnabledRule(ItemName("MnuFloat", 25),
                              [this](const MainCommands::MenuState&) { return PasteItemEnabled; });
}

void mdiMainStartup::ChartPane_MouseUp(int area, int button, QPoint globalPosition)
{
    const auto& state = programState();
    frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (!window)
        return;
    // Any non-zero TextFoundAt or SelectedLine counts as a selection and keeps the menu shut.
    const bool textSelected = window->state().TextFoundAt != 0;
    const bool lineSelected = window->state().Objects.SelectedLine != 0;
    if (!ChartContextMenu::PopsUp(area, button, state.ToolMode, textSelected, lineSelected))
        return;
    RefreshMenus();
    topMenu("MMFloat")->popup(globalPosition);
}

void mdiMainStartup::MnuFloat_Click(int index)
{
    frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (!window)
        return;
    const bool overlayStored = chart::storedOverlay().OverlayStored;
    // The tables are tried in order and a match returns at once, so an index listed in a table
    // never reaches the switch below.
    for (const auto& [entry, target] : kForwardedEntries)
        if (entry == index) {
            m_commands.trigger(target);
            return;
        }
    for (const auto& entry : kChartCallEntries)
        if (entry.index == index) {
            if (const auto& call = chartCalls.*entry.call)
                call(*window);
            return;
        }
    for (const auto& [entry, page] : kInformationPages)
        if (entry == index) {
            if (chartCalls.ShowChartInfo)
                chartCalls.ShowChartInfo(*window, page);
            return;
        }
    switch (index) {
    case 6: {
        std::string fileName;
        int16_t isRec = 0;
        int16_t holdWarning = 0;
        // Saves the active chart with an empty second argument; fileName, isRec and holdWarning
        // are not looked at afterwards. The active chart file list is then rebuilt.
        window->activeCharts().SaveActiveChart(fileName, "", isRec, holdWarning);
        FileLists::ListActiveChartFiles();
        break;
    }
    case 10:
        // With no overlay stored, both overlay flags are cleared besides the message; the menus
        // are refreshed in either branch.
        if (overlayStored) {
            if (chartCalls.PlotOverlay)
                chartCalls.PlotOverlay(*window);
            m_menuState.overlayShown = true;
        } else {
            MessageCatalogue::DisplayMessage(kNoOverlay, platform::MB_Critical);
            m_menuState.chartPlotOverlay = false;
            m_menuState.overlayShown = false;
        }
        RefreshMenus();
        break;
    case 11:
        if (overlayStored)
            m_commands.trigger(ItemName("mnuIndOther", 3));
        else
            MessageCatalogue::DisplayMessage(kNoOverlay, platform::MB_Critical);
        break;
    case 12:
        // Unlike entries 10 and 11, no message appears when nothing is stored.
        if (overlayStored)
            m_commands.trigger("mnuChartRemoveOverlay");
        break;
    case 19:
        mnuFileConfigure_Click();
        break;
    case 23: {
        const std::string file = loadedFile(*window);
        // Minute files are refused before the data manager starts; otherwise it gets "2," and the
        // name, e.g. "2,ABC.EOD".
        if (ChartContextMenu::IsMinuteFile(file)) {
            MessageCatalogue::DisplayMessage(kTicNotEditable, platform::MB_Critical);
            break;
        }
        std::string parameter = "2," + file;
        RunDataManager(parameter);
        break;
    }
    case 24:
        // Copying only records the name; nothing is read until paste, and a second copy replaces
        // the first source.
        CopySourceFile = loadedFile(*window);
        PasteItemEnabled = true;
        RefreshMenus();
        break;
    case 25:
        // The target is whichever chart is current at paste time, which may differ from the chart
        // copied from.
        pasteData(loadedFile(*window));
        break;
    default:
        break;
    }
}

void mdiMainStartup::pasteData(const std::string& target)
{
    using ChartContextMenu::PasteStep;
    // NoSource also disables the paste entry, as there is nothing to paste; SameFile leaves the
    // source and the entry in place, so the data can still go into another chart.
    switch (ChartContextMenu::PasteCheck(CopySourceFile, target)) {
    case PasteStep::NoSource:
        PasteItemEnabled = false;
        RefreshMenus();
        MessageCatalogue::DisplayMessage(kNoCopySource, platform::MB_Critical);
        return;
    case PasteStep::SameFile:
        MessageCatalogue::DisplayMessage(kCopyToItself, platform::MB_Critical);
        return;
    case PasteStep::Ask:
        break;
    }
    const std::string source = CopySourceFile;
    const int answer = MessageCatalogue::DisplayMessage(kCopyQuestion, platform::MB_YesNo + platform::MB_Question,
                                                        source, target);
    // Any reply but Yes skips the copy, yet the copy state is still cleared below.
    if (answer == platform::IDYES) {
        const int32_t copied = CopyPasteData(source.c_str(), target.c_str());
        // No record copied is a failed copy, never a success.
        if (copied > 0) {
            MessageCatalogue::DisplayMessage(kCopied, platform::MB_Critical, std::to_string(copied));
        } else {
            platform::Beep();
            platform::MsgBox(ChartContextMenu::NothingCopiedMessage(source, target), platform::MB_Critical,
                             ChartContextMenu::kNothingCopiedTitle);
        }
    }
    // Reached after the question whatever the answer, so one copy pastes at most once.
    CopySourceFile.clear();
    PasteItemEnabled = false;
    RefreshMenus();
}
