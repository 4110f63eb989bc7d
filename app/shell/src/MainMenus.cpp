/*
 * Connects the main window's menus, tool bars and status-bar toggles to the chart, workspace,
 * report and data-file actions they run. The MainMenus functions are pure helpers for names,
 * paths, tips and the data-file cycle. MainMenuCommands, parented to the main window, registers
 * handlers and enabled rules by item name through the window's command table. It also installs
 * itself as event filter on tool bar labels, toggles and the status bar, so eventFilter can turn
 * raw mouse events into button and toggle actions. State is shared through the main window
 * (hovered buttons, window open flags and positions, OpenWithoutDialog) and through program-wide
 * stores, and some actions change shared settings or callbacks for one call and then put them
 * back.
 */
#include <shell/MainMenus.h>

#include "ShellPictures.h"

#include <shell/FileLists.h>
#include <shell/MainCommands.h>
#include <shell/frmSplash.h>
#include <shell/mdiMainStartup.h>

#include <chart/commands/WorkspaceWindows.h>
#include <chart/files/ActiveCharts.h>
#include <chart/overlays/OverlayChart.h>
#include <chart/state/DrawnObjects.h>
#include <chart/windows/DisplayScreens.h>

#include <watch/frmWorkspace.h>
#include <chart/windows/frmDisplayScreen.h>

#include <tools/AnalysisTools.h>
#include <tools/ArrowPlacement.h>
#include <tools/FloatToolTip.h>
#include <tools/ToolCommands.h>

#include <intraday/ClientReports.h>
#include <intraday/SPIReport.h>
#include <intraday/frmTHSPIMarginCal.h>
#include <intraday/frmTHWorkBook.h>

#include <fundamentals/frmFloatChart.h>
#include <indicatorsettings/SettingsStore.h>
#include <outside/qvrreport.h>
#include <print/Printer.h>
#include <signals/OptimisedValues.h>
#include <signals/SignalGenerators.h>

#include <tqmain/tqmain.h>

#include <chartdialogs/frmActiveList.h>
#include <chartdialogs/frmColourSettings.h>

#include <indicatorsettings/frmMyIndicators.h>

#include <common/DataFileRoutines.h>
#include <common/DataFiles.h>
#include <common/MainWindowLink.h>
#include <common/MessageCatalogue.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/QuickViews.h>
#include <common/WebFunctions.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/shell.h>
#include <platform/text.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace MainMenus {

// Steps through the data folder's .EOD files one per call, keeping the list and the position in
// cycle between calls. The first call (Count 0) reads the sorted list and starts at position 1;
// each later call advances and wraps back to 1 past Count, so with Count 3 the positions run 1, 2,
// 3, 1. The list is read only while Count is 0, so when no files are found every call scans again.
// List is indexed by the 1-based position directly, and a position outside it yields an empty
// string, which callers take as nothing to open.
std::string NextDataFile(DataFileCycle& cycle, const std::string& dataFolder)
{
    if (cycle.Count == 0) {
        std::vector<std::string> names;
        cycle.Count = DataFileRoutines::GetSortedFileList(names, platform::paths::join(dataFolder, "*.EOD"), 0);
        cycle.List = cycle.Count > 0 ? std::move(names) : std::vector<std::string>{};
        cycle.Pos = cycle.Count > 0 ? 1 : 0;
    } else if (++cycle.Pos > cycle.Count) {
        cycle.Pos = 1;
    }
    if (cycle.Pos < 1 || static_cast<std::size_t>(cycle.Pos) >= cycle.List.size())
        return {};
    return platform::paths::join(dataFolder, platform::text::trim(cycle.List[static_cast<std::size_t>(cycle.Pos)]));
}

std::string WorkspaceFolderOf(const std::string& chosenPath)
{
    // The folder is the path's own parent: a folder named like the file
    // further up the path must not cut it short.
    return platform::paths::parent(chosenPath);
}

// Builds the confirmation text for playing workspaces: 1 gives "the open chart" and 3 gives "the 3
// open charts". There is no wording for 0; the caller asks only when at least one chart is open.
std::string PlayWorkspacesQuestion(int openCharts)
{
    const std::string charts = openCharts == 1 ? "the open chart" : "the " + std::to_string(openCharts) + " open charts";
    return "Playing the workspaces closes " + charts + ". Do you wish to continue?";
}

// Turns the path picked in the save dialog into the file actually written, or into an empty string
// when MakeDataFileName refuses the name. It is also handed to the save dialog as writtenAs, so
// the overwrite question and the final save work on the same path.
std::string WorkspaceSavePath(const std::string& chosenPath)
{
    const std::string chosenName = platform::paths::fileName(chosenPath);
    const std::string name = DataFileRoutines::MakeDataFileName(chosenName, "WSP");
    if (name.empty())
        return {};
    // An existing workspace is the file the user chose, whatever its letters:
    // writing the new one beside it would leave the old one to be played.
    // A new workspace keeps the user's letters ("MyWS" is the name the user
    // will look for).
    const std::string folder = platform::paths::parent(chosenPath);
    if (platform::text::iequals(chosenName, name) && platform::paths::isFile(chosenPath))
        return chosenPath;
    return platform::paths::resolve(platform::paths::join(folder, name));
}

// Maps a main tool bar chart-type button to the chart-type menu item it triggers: 15 to 1, 16 to
// 2, 17 to 3, 18 to 6 and 19 to 8; any other button gives 0. registerToolBar calls it once per
// button to fix the item name.
int ChartTypeOfButton(int button)
{
    static const std::map<int, int> types = {{15, 1}, {16, 2}, {17, 3}, {18, 6}, {19, 8}};
    const auto it = types.find(button);
    return it == types.end() ? 0 : it->second;
}

// Gives the main window's next ContinuationToggle after a chart-type button. Button 18 flips it,
// so repeated presses give true, false, true, and every other button clears it to false.
bool ContinuationAfter(int button, bool toggle)
{
    return button == 18 ? !toggle : false;
}

// Status-bar tip for panel toggles 0 to 4, in the order of imgToggle. An index outside that range
// gets an empty tip rather than reading past the table.
const char* ToggleToolTip(int index)
{
    static const char* const tips[] = {"Show/Hide Indicator Arrows", "Show/Hide Chart Statistics", "Show/Hide Chart",
                                       "Show/Hide My Indicators", "Show/Hide Trade Planner"};
    return index >= 0 && index < 5 ? tips[index] : "";
}

} // namespace MainMenus

namespace {

// The index-futures tool bar's buttons this module runs itself.
constexpr int kSimulatedChartButton = 35;
// Indices into imgTB2, the index-futures tool bar's labels. eventFilter passes a clicked label's
// position to ThirdToolBarClick, which compares it with these; buttons not named here fall through
// to tools::ThirdToolBarButton.
constexpr int kSPIGridButton = 0;
constexpr int kCrossoverButton = 1;
constexpr int kWealthLongButton = 2;
constexpr int kSPIReportButton = 3;
constexpr int kSummaryReportButton = 5;
constexpr int kEMiniOverlayButton = 7;
constexpr int kXJOOverlayButton = 9;
constexpr int kWealthShortButton = 11;
constexpr int kQuarterlyChartButton = 12;
constexpr int kTramLinesButton = 14;
// Slot of the summary report in the main window's WindowOpenFlags and WindowPositions tables.
constexpr int kSummaryReportWindow = mdiMainStartup::kSummaryReportWindow;
// Message catalogue code shown after a right click resets the summary report's position.
constexpr int32_t kReportPositionReset = 200001057;
constexpr int kWorkbookButton = 4;
// Slots in WindowOpenFlags that the workbook's and the margin calculator's open/close callbacks
// keep up to date.
constexpr int kWorkbookWindow = 25;
constexpr int kMarginCalculatorButton = 6;
constexpr int kMorningReportButton = 10;
constexpr int kGridHitReportButton = 13;
constexpr int kMarginCalculatorWindow = 26;
// Message catalogue code shown when a grid, crossover or wealth button is pressed on a chart
// outside the index series.
constexpr int32_t kSPIMasterChartsOnly = 200001056;

using MainCommands::ItemName;

// Catalogue codes: 1005 asked with its answer, the others shown only.
constexpr int32_t kClearAllQuestion = 200011005;
constexpr int32_t kInstallerMissing = 200001008;
constexpr int32_t kNoWorkspaces = 200001012;

// Called between steps that close or open windows, so that their queued events run before the next
// step starts.
void letMessagesRun()
{
    platform::processEventsAndCheck(nullptr);
}

// Finds a My Indicators window that is being shown. A hidden one is not returned, so the toggle
// then opens a new window instead of showing the hidden one again.
frmMyIndicators* openMyIndicators()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<frmMyIndicators*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The workspace dialogs: workspace files of the workspace folder; the open
// dialog wants an existing file, the save dialog asks before replacing one.
platform::FileDialogRequest workspaceRequest(const std::string& title)
{
    platform::FileDialogRequest request;
    request.title = title;
    request.filter = "WSP|*.WSP";
    request.initialFolder = programState().WorkspaceFolder;
    request.fileName = "*.WSP";
    request.mustExist = true;
    request.confirmOverwrite = true;
    return request;
}

// Every toggle has its window: 0 indicator arrows, 1 and 4 the chart's
// information panel, 2 hides the price bars, 3 My Indicators.
bool toggleAvailable(int index)
{
    // Each of the five toggles counts as available. setupToggles and imgToggle_Click ask here
    // before enabling or acting, so an index outside 0 to 4 is refused.
    return index >= 0 && index <= 4;
}

} // namespace

// The window is the QObject parent, so Qt deletes this object along with the main window, and the
// m_window reference stays valid for this object's whole life.
MainMenuCommands::MainMenuCommands(mdiMainStartup& window) : QObject(&window), m_window(window) {}

frmDisplayScreen* MainMenuCommands::currentChart() const
{
    return chart::displayScreens().currentScreen();
}

// The register steps attach command handlers and enabled rules by item name. The tool bar and
// toggle steps also install this object as event filter, and that filter is what routes mouse
// events into eventFilter.
void MainMenuCommands::registerHandlers()
{
    registerFileMenu();
    registerChartingAndClear();
    registerToolBar();
    setupToggles();
}

// ---------------------------------------------------------------- File menu

void MainMenuCommands::registerFileMenu()
{
    auto& commands = m_window.commands();
    commands.setHandler("mnuFileNew", [this] { mnuFileNew_Click(); });
    commands.setHandler("mnuFileOpenWorkSpace", [this] { mnuFileOpenWorkSpace_Click(); });
    commands.setHandler("mnuFileSaveWorkSpace", [this] { mnuFileSaveWorkSpace_Click(); });
    commands.setHandler("mnuFilePlayWorkSpace", [this] { mnuFilePlayWorkSpace_Click(); });
    // Play Workspace is enabled only while ShowAutoPlay holds a callable, the same callable its
    // handler passes the workspace list to.
    commands.addEnabledRule("mnuFilePlayWorkSpace", [this](const MainCommands::MenuState&) {
        return static_cast<bool>(ShowAutoPlay);
    });
    commands.setHandler("mnuFilePrintSetup", [this] { mnuFilePrintSetup_Click(); });
    commands.setHandler("mnuCatchupFundData", [] { WebFunctions::DownloadFundamentalsUpdate(); });
    // Data sets item 0 starts the data manager and item 1 the data installer; see
    // mnuFileDataSets_Click.
    for (int index : {0, 1})
        commands.setHandler(ItemName("mnuFileDataSets", index), [this, index] { mnuFileDataSets_Click(index); });
}

// Closes every open chart window and returns the shell to its no-chart state. Each close has event
// turns around it, one before and three after, so the closing window has run its queued events
// before the next one is closed. The loop runs only when CurrentScreen is above 0. Afterwards
// CurrentScreen is 0, the chart menus are hidden and ClosingProgram is cleared.
void MainMenuCommands::SetupNewScreen()
{
    auto& state = programState();
    auto& table = chart::displayScreens();
    if (table.CurrentScreen > 0) {
        for (int16_t n : table.openScreens()) {
            letMessagesRun();
            table.closeScreen(n);
            for (int i = 0; i < 3; ++i)
                letMessagesRun();
        }
    }
    m_window.ShowChartMenus(false);
    table.CurrentScreen = 0;
    state.ClosingProgram = false;
    letMessagesRun();
}

void MainMenuCommands::CloseOpenToolWindows()
{
    m_window.CloseSecondaryWindows();
}

// Handles a click on an index-futures tool bar button and returns true when the click needs no
// further handling. Buttons 0 to 2 first check the current chart's symbol, trimmed and uppercased,
// for SPI, OS-S&P, EMI or XJO, so "xjo " passes while a click with no chart is refused. Right
// clicks have their own actions. Buttons with no action here go to tools::ThirdToolBarButton, and
// its answer is returned.
bool MainMenuCommands::ThirdToolBarClick(int index, bool rightButton)
{
    frmDisplayScreen* chart = chart::displayScreens().currentScreen();
    if (index <= 2) {
        const std::string code =
            platform::text::upper(platform::text::trim(chart ? chart->state().LoadedSymbol : std::string()));
        bool named = false;
        for (const char* series : {"SPI", "OS-S&P", "EMI", "XJO"})
            named |= code.find(series) != std::string::npos;
        if (!named) {
            platform::Beep();
            MessageCatalogue::DisplayMessage(kSPIMasterChartsOnly, platform::MB_Information);
            return true;
        }
    }
    if (rightButton) {
        switch (index) {
        case kWealthLongButton: {
            const auto answer = platform::InputBox("Enter the number of points required for the turn markers (10 to 140).",
                                                   "Wealth Accumulator", "35");
            // The answer is read whole: "12abc" is no 12 points, and places
            // nothing. A blank answer counts as 0, and anything outside 10
            // to 140 becomes 35.
            const std::optional<double> typed = MiscFunctions::AnswerNumberOrRefuse(answer, "number of points");
            if (!typed)
                return true;
            const double read = *typed;
            // Rounding is half to even, so 72.5 becomes 72 and 73.5 becomes 74. A magnitude of a
            // million or more becomes 0 and so 35, which keeps the cast to int16_t in range.
            const int64_t points = std::abs(read) < 1e6 ? platform::roundHalfEven(read) : 0;
            TradingSignals::TurnMarkerPoints() = points < 10 || points > 140 ? int16_t(35) : static_cast<int16_t>(points);
            // Indicator 87 is plotted again so the chart shows the new marker points.
            if (chart)
                chart->SetupIndicator(87);
            return true;
        }
        case kSummaryReportButton:
            // Zeroes the remembered position, so the next summary report is displayed at 0, 0.
            m_window.WindowPositions[kSummaryReportWindow] = {0, 0};
            MessageCatalogue::DisplayMessage(kReportPositionReset, platform::MB_Information);
            return true;
        case kEMiniOverlayButton:
        case kXJOOverlayButton:
            if (chart)
                chart->DeleteTHOverlays(index == kEMiniOverlayButton ? 1 : 2);
            return true;
        default:
            return tools::ThirdToolBarButton(index, true);
        }
    }
    switch (index) {
    case kSPIGridButton:
        tools::RunToolCommand("imgSPIMaster");
        return true;
    case kCrossoverButton:
        if (chart)
            PlotFixedCrossover(*chart);
        return true;
    case kWealthLongButton:
        // A left click sets the markers to a fixed 70 points; only the right click asks for a
        // number.
        TradingSignals::TurnMarkerPoints() = 70;
        if (chart)
            chart->SetupIndicator(87);
        return true;
    case kSPIReportButton:
        if (chart) {
            const auto& s = chart->state();
            // The report is dated by the bar at index LoadedBars. With LoadedBars 250 and 251
            // price bars it uses bar 250's date. With only 250 bars, or with a negative count read
            // as 0 on an empty list, it passes date 0.
            const std::size_t last = static_cast<std::size_t>(std::max<int>(s.Header.LoadedBars, 0));
            intraday::SPIReportForChart(s.LoadedSymbol, last < s.PriceBars.size() ? s.PriceBars[last].Date : 0);
        }
        return true;
    case kSummaryReportButton:
        SummaryReport();
        return true;
    case kEMiniOverlayButton:
        if (chart)
            chart->PlotEMiniOverlay();
        return true;
    case kXJOOverlayButton:
        if (chart)
            chart->PlotXJOOverlay();
        return true;
    case kMorningReportButton: {
        frmTH1000Report report(&m_window);
        report.exec();
        return true;
    }
    case kWealthShortButton:
        // The indicator menu's own call plots it without optimised values.
        if (chart)
            m_window.CallIndicatorMenu(91);
        return true;
    case kQuarterlyChartButton:
        if (chart)
            ShowQuarterlyHistoryChart(chart->state().LoadedFile, &m_window);
        return true;
    case kGridHitReportButton: {
        std::vector<intraday::GridZone> zones;
        // Each strike zone's price and hit count are copied into the report's own zone list before
        // the dialog opens.
        for (const tools::StrikeZone& zone : tools::StrikeZoneTable())
            zones.push_back({zone.ZonePrice, zone.Hits});
        frmTHSPIGHitReport report(zones, &m_window);
        report.exec();
        return true;
    }
    case kTramLinesButton:
        if (chart)
            chart->SetupIndicator(93);
        return true;
    case kWorkbookButton:
        // The callback records whether the workbook window is open in its WindowOpenFlags slot;
        // the margin calculator below does the same in its own slot.
        frmTHWorkBook::Show(&m_window, [this](bool open) { m_window.WindowOpenFlags[kWorkbookWindow] = open; });
        return true;
    case kMarginCalculatorButton:
        frmTHSPIMarginCal::Show(&m_window, [this](bool open) { m_window.WindowOpenFlags[kMarginCalculatorWindow] = open; });
        return true;
    default:
        return tools::ThirdToolBarButton(index, false);
    }
}

// Plots the crossover indicator with fixed values and then puts the user's settings back. It saves
// the three values and the optimiser switch, writes 6, 1 and 7, and turns the optimiser off so
// those values are the ones used. It then plots and restores all four. The setting is looked up
// again after plotting, so the restore writes to the store's entry as it stands at that point.
void MainMenuCommands::PlotFixedCrossover(frmDisplayScreen& chart)
{
    // The tool bar's set-up is 6 / 1 / 7 whatever the user keeps for the
    // indicator; the kept values come back once it is plotted.
    constexpr int16_t kCrossover = 70;
    auto& setting = settingsStore().Indicators[kCrossover];
    auto& switches = TradingSignals::optimiserSwitches();
    const std::array<float, 3> kept = {setting.Value1, setting.Value2, setting.Value3};
    const bool keptOptimiser = switches.UseOptimiserValues;
    setting.Value1 = 6;
    setting.Value2 = 1;
    setting.Value3 = 7;
    switches.UseOptimiserValues = false;
    chart.SetupIndicator(kCrossover);
    auto& restored = settingsStore().Indicators[kCrossover];
    restored.Value1 = kept[0];
    restored.Value2 = kept[1];
    restored.Value3 = kept[2];
    switches.UseOptimiserValues = keptOptimiser;
}

// Builds the summary report from the last two records of eight series files in the current data
// folder. For series k, slot 2k holds the last close and slot 2k+1 the change from the record
// before it: closes of 7450 then 7500 give 7500 and 50. The report date is the last record's date
// in the final series, or 0 when that file could not be read. The files are read even when the
// report is already open, but then nothing more is done.
void MainMenuCommands::SummaryReport()
{
    static const char* const kSeriesFiles[QVRReport::kSeriesCount] = {
        "Com-Gold.EOD", "Com-Oil.EOD", "AUD-USD.EOD", "OS-S&P.EOD", "OS-S&PEMINI.EOD", "XJO.EOD", "XTL.EOD", "XAO.EOD"};
    // A series whose file is missing or too short goes to the report as
    // "not a number", which it shows as not available.
    constexpr float kUnread = std::numeric_limits<float>::quiet_NaN();
    std::array<float, 2 * QVRReport::kSeriesCount> values{};
    double reportDate = 0;
    for (int k = 0; k < QVRReport::kSeriesCount; ++k) {
        const std::string path = platform::paths::join(programState().CurrentDataPath, kSeriesFiles[k]);
        PriceBar last{};
        PriceBar before{};
        // Records -1 and -2 are read into last and before, and a result of -1 counts as a
        // successful read. The second read is skipped when the first one failed.
        const bool haveLast = ReadEODDataRecordByNumber(path.c_str(), -1, &last, 1) == -1;
        const bool haveBefore = haveLast && ReadEODDataRecordByNumber(path.c_str(), -2, &before, 1) == -1;
        values[static_cast<std::size_t>(2 * k)] = haveLast ? last.Close : kUnread;
        values[static_cast<std::size_t>(2 * k + 1)] = haveBefore ? last.Close - before.Close : kUnread;
        // Only the final series sets the report date.
        if (k == QVRReport::kSeriesCount - 1)
            reportDate = last.Date;
    }
    if (m_window.WindowOpenFlags[kSummaryReportWindow])
        return;
    // A non-zero handle marks the report window as open, which makes later clicks return before
    // building it again.
    const int32_t handle = QVRReport::InitaliseQVRReport(values[0], m_window.txtViewHistory);
    m_window.WindowOpenFlags[kSummaryReportWindow] = handle != 0;
    const auto& at = m_window.WindowPositions[kSummaryReportWindow];
    QVRReport::DisplayQVRReport(reportDate, at[0], at[1]);
}

// Shows the index-futures tool bar when it is hidden and hides it when it is shown, by asking
// through setToolBar3Wanted.
void MainMenuCommands::imgSPIMaster_Click()
{
    const bool shown = !m_window.pictoolbar3->isVisible();
    m_window.setToolBar3Wanted(shown);
}

void MainMenuCommands::mnuFileNew_Click()
{
    // New closes every chart first and then the secondary tool windows.
    SetupNewScreen();
    CloseOpenToolWindows();
}

// Opens a workspace file the user chooses; a cancelled or empty choice changes nothing. The chosen
// file's folder becomes the start folder of the next workspace dialogs. While the workspace opens,
// the link's SetupActiveChart is wrapped so that only its first call sets
// AddActiveChartToRecentFiles, and the flag is cleared again after each call. With no
// SetupActiveChart set, the workspace opens without the wrapper.
void MainMenuCommands::mnuFileOpenWorkSpace_Click()
{
    auto& state = programState();
    const auto chosen = platform::dialogs().openFile(workspaceRequest("Open Workspace file"));
    if (!chosen || chosen->empty())
        return;
    state.WorkspaceFolder = MainMenus::WorkspaceFolderOf(*chosen);
    // The first chart the workspace opens joins the recent files.
    auto& link = mainWindowLink();
    const auto setupActiveChart = link.SetupActiveChart;
    bool first = true;
    if (setupActiveChart)
        link.SetupActiveChart = [this, &first, &setupActiveChart](const std::string& file) {
            m_window.AddActiveChartToRecentFiles = first;
            first = false;
            const int screen = setupActiveChart(file);
            m_window.AddActiveChartToRecentFiles = false;
            return screen;
        };
    DataFileRoutines::OpenWorkspaceFile(*chosen);
    link.SetupActiveChart = setupActiveChart;
}

// Saves a workspace. The chosen name is turned into the final .WSP path, a refused name beeps, and
// the final path's folder becomes the workspace folder. frmWorkspace then lets the user choose
// which open charts are written to that path.
void MainMenuCommands::mnuFileSaveWorkSpace_Click()
{
    auto& state = programState();
    platform::FileDialogRequest request = workspaceRequest("Save Workspace");
    // The dialog asks before it replaces the workspace the name is saved
    // as, ".WSP" added, not the name as typed.
    request.writtenAs = MainMenus::WorkspaceSavePath;
    const auto chosen = platform::dialogs().saveFile(request);
    if (!chosen || chosen->empty())
        return;
    const std::string path = MainMenus::WorkspaceSavePath(*chosen);
    if (path.empty()) {
        platform::Beep();
        return;
    }
    state.WorkspaceFolder = platform::paths::parent(path);
    // The user chooses which of the open charts go into the workspace.
    frmWorkspace window(chart::OpenWorkspaceCharts(), path, &m_window);
    window.exec();
}

// Lists the workspace folder's .WSP files and hands them to ShowAutoPlay. With none found it shows
// a critical message. With charts open it goes on only after a Yes to the question from
// PlayWorkspacesQuestion, such as "the 2 open charts".
void MainMenuCommands::mnuFilePlayWorkSpace_Click()
{
    std::vector<std::string> names;
    const int32_t count =
        DataFileRoutines::GetSortedFileList(names, platform::paths::join(programState().WorkspaceFolder, "*.WSP"), 0);
    if (count < 1) {
        MessageCatalogue::DisplayMessage(kNoWorkspaces, platform::MB_Critical);
        return;
    }
    // Each workspace played takes the place of the charts before it, the
    // user's own among them: they are closed only on the user's word.
    const int open = chart::displayScreens().count();
    if (open > 0 && platform::MsgBox(MainMenus::PlayWorkspacesQuestion(open),
                                     platform::MB_YesNo + platform::MB_Question, MainMenus::kPlayWorkspacesTitle) != platform::IDYES)
        return;
    if (ShowAutoPlay)
        ShowAutoPlay(names);
}

void MainMenuCommands::mnuFilePrintSetup_Click()
{
    // What is set up here is what the next printouts print on: the printer
    // object ends any job under way and takes it up. Where no printer is
    // there to print on, printouts are PDF files.
    if (const auto choice = platform::dialogs().choosePrinter(print::printer().Setup()))
        print::printer().SetUp(*choice);
    // The printer name is shown after every Print Setup, including one whose dialog was cancelled.
    platform::MsgBox(print::printer().SetUpPrinterName(), platform::MB_OKOnly, programState().ProductName);
}

// Index 0 starts the data manager with parameter "6". Index 1 starts CDInstData.exe from the
// program folder and shows a critical message when the file is missing or does not start. Other
// indexes do nothing.
void MainMenuCommands::mnuFileDataSets_Click(int index)
{
    if (index == 0) {
        std::string parameter = "6";
        DataFileRoutines::RunDataManager(parameter);
        return;
    }
    if (index != 1)
        return;
    const std::string installer =
        platform::paths::resolve(platform::paths::join(programState().ProgramFolder, "CDInstData.exe"));
    if (!platform::fileExists(installer) || !platform::startProgram(installer, {}))
        MessageCatalogue::DisplayMessage(kInstallerMissing, platform::MB_Critical);
}

// --------------------------------------------------- Charting and Clear menus

void MainMenuCommands::registerChartingAndClear()
{
    auto& commands = m_window.commands();
    commands.setHandler("mnuChartingColour", [this] { mnuChartingColour_Click(); });
    // Storing is the chart's own; plotting and removing go through the
    // chart window's overlay drawing, and are offered once that is there.
    commands.setHandler("mnuChartOverlay", [this] { mnuChartOverlay_Click(); });
    commands.setHandler("mnuChartPlotOverlay", [this] { mnuChartPlotOverlay_Click(); });
    // Plot Overlay and Remove Overlay are enabled only while the chart window has supplied those
    // callables, and their handlers check them again before calling.
    commands.addEnabledRule("mnuChartPlotOverlay",
                            [this](const MainCommands::MenuState&) { return bool(m_window.chartCalls.PlotOverlay); });
    commands.setHandler("mnuChartRemoveOverlay", [this] { mnuChartRemoveOverlay_Click(); });
    commands.addEnabledRule("mnuChartRemoveOverlay",
                            [this](const MainCommands::MenuState&) { return bool(m_window.chartCalls.RemoveOverlay); });
    // Change Scale needs both a current chart and the callable; without either, the click does
    // nothing.
    commands.setHandler("mnuChartChangeScale", [this] {
        if (frmDisplayScreen* window = currentChart(); window && m_window.chartCalls.ChangeScale)
            m_window.chartCalls.ChangeScale(*window);
    });
    commands.addEnabledRule("mnuChartChangeScale",
                            [this](const MainCommands::MenuState&) { return bool(m_window.chartCalls.ChangeScale); });
    // Clear items 0 to 6 map directly onto the cases of mnuCLear_Click.
    for (int index = 0; index <= 6; ++index)
        commands.setHandler(ItemName("mnuCLear", index), [this, index] { mnuCLear_Click(index); });
}

void MainMenuCommands::mnuChartingColour_Click()
{
    frmColourSettings window(&m_window);
    window.exec();
}

// Stores the current chart as the overlay and turns on the menu state for plotting it.
// StoreOverlay returns a caption: a non-empty one becomes the text of floating menu item 10, and
// an empty one leaves that text as it was.
void MainMenuCommands::mnuChartOverlay_Click()
{
    frmDisplayScreen* window = currentChart();
    if (!window)
        return;
    const std::string caption = window->StoreOverlay(false);
    auto& menus = m_window.menuState();
    menus.chartPlotOverlay = true;
    menus.overlayPlot = true;
    m_window.RefreshMenus();
    if (!caption.empty())
        m_window.commands().action(ItemName("MnuFloat", 10))->setText(QString::fromStdString(caption));
}

void MainMenuCommands::mnuChartPlotOverlay_Click()
{
    frmDisplayScreen* window = currentChart();
    if (!window || !m_window.chartCalls.PlotOverlay)
        return;
    m_window.chartCalls.PlotOverlay(*window);
    // After plotting, the overlay-shown menu state is taken from the chart header rather than set
    // to true.
    m_window.menuState().overlayShown = window->state().Header.OverlayShown != 0;
    m_window.RefreshMenus();
}

void MainMenuCommands::mnuChartRemoveOverlay_Click()
{
    frmDisplayScreen* window = currentChart();
    if (!window || !m_window.chartCalls.RemoveOverlay)
        return;
    m_window.chartCalls.RemoveOverlay(*window);
    m_window.menuState().overlayShown = false;
    m_window.RefreshMenus();
}

// Carries out Clear menu item index on the current chart. Items 0 and 1 remove lines and items 4
// and 5 remove text, with the odd item of each pair passing true. Item 2 removes indicator 0, item
// 3 all indicators, and item 6 everything after a Yes to the catalogue question. A No returns
// before anything is removed, and no chart or an index above 6 does nothing.
void MainMenuCommands::mnuCLear_Click(int index)
{
    frmDisplayScreen* window = currentChart();
    if (!window)
        return;
    int16_t dontRemoveFromArea = 0;
    switch (index) {
    case 0:
    case 1:
        window->objectStore().RemoveLine(index == 1, true, dontRemoveFromArea);
        break;
    case 2:
        window->RemoveIndicator(0);
        break;
    case 3:
        window->RemoveAllIndicators(-1, 0);
        break;
    case 4:
    case 5:
        window->objectStore().RemoveText(index == 5, true);
        break;
    case 6:
        if (MessageCatalogue::DisplayMessage(kClearAllQuestion, platform::MB_YesNo + platform::MB_Question) !=
            platform::IDYES)
            return;
        window->RemoveAll(-1);
        letMessagesRun();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------- Main tool bar

void MainMenuCommands::registerToolBar()
{
    // Registers the main tool bar's buttons under the item names that ItemName builds from
    // imgTBButton and each index.
    auto& commands = m_window.commands();
    const auto button = [](int i) { return ItemName("imgTBButton", i); };

    // Button 0 starts the data manager with parameter "8".
    commands.setHandler(button(0), [] {
        std::string parameter = "8";
        DataFileRoutines::RunDataManager(parameter);
    });
    // Button 5 saves the current chart as an active chart with an empty file name and then
    // refreshes the active chart file list. It is enabled only while active chart items are.
    commands.setHandler(button(5), [this] {
        if (frmDisplayScreen* window = currentChart()) {
            std::string fileName;
            int16_t isRec = 0;
            int16_t holdWarning = 0;
            window->activeCharts().SaveActiveChart(fileName, "", isRec, holdWarning);
            FileLists::ListActiveChartFiles();
        }
    });
    commands.addEnabledRule(button(5), [](const MainCommands::MenuState& s) { return s.activeChartItems; });
    // Button 7 runs Clear All, question included, then clears the tool bar's edges and forgets the
    // hovered buttons. The edges are cleared even when the user answers No.
    commands.setHandler(button(7), [this] {
        mnuCLear_Click(6);
        ClearMainToolBarDrawing();
        m_window.LastTBButton = -1;
        m_window.LastTHButton = -1;
    });
    // Buttons 9, 10 and 11 set chart period 0, 1 and 2 (i - 9). Each first leaves any tool mode
    // and afterwards refreshes the status bar.
    for (int i : {9, 10, 11})
        commands.setHandler(button(i), [this, i] {
            frmDisplayScreen* window = currentChart();
            if (!window)
                return;
            auto& table = chart::displayScreens();
            if (table.Host.ClearToolMode)
                table.Host.ClearToolMode(false);
            window->activeCharts().ChangeChartPeriod(static_cast<int16_t>(i - 9));
            m_window.UpdateStatusBar(0);
        });
    // Zoom in and the chart types run menu items of the chart's own work:
    // the buttons come alive with those items.
    const auto whileHandled = [&commands](std::string item) {
        // The rule asks at every check, not once at registration, so a handler that is added later
        // enables the button.
        return [&commands, item](const MainCommands::MenuState&) { return commands.hasHandler(item); };
    };
    commands.setHandler(button(12), [&commands] {
        auto& table = chart::displayScreens();
        if (table.Host.ClearToolMode)
            table.Host.ClearToolMode(false);
        commands.trigger("mnuViewZoomIn");
    });
    commands.addEnabledRule(button(12), whileHandled("mnuViewZoomIn"));
    // Buttons 15 to 19 trigger mnuChartType items 1, 2, 3, 6 and 8, with each item name fixed at
    // registration. ContinuationToggle is updated before the item runs.
    for (int i = 15; i <= 19; ++i) {
        const std::string item = ItemName("mnuChartType", MainMenus::ChartTypeOfButton(i));
        commands.setHandler(button(i), [this, &commands, i, item] {
            m_window.ContinuationToggle = MainMenus::ContinuationAfter(i, m_window.ContinuationToggle);
            commands.trigger(item);
        });
        commands.addEnabledRule(button(i), whileHandled(item));
    }

    commands.setHandler(button(20), [this] { m_window.ResetMenuItems(); });
    // Event filters on every button label and on the bar itself feed eventFilter, which turns the
    // events into the MouseDown, MouseMove and MouseUp calls below.
    for (QLabel* label : m_window.imgTBButton)
        if (label)
            label->installEventFilter(this);
    m_window.pictoolbar1->installEventFilter(this);
    for (QLabel* label : m_window.imgTB2)
        if (label)
            label->installEventFilter(this);
}

// Clears every edge before drawing one, so at most one button shows an edge. Mode 1 is used on a
// press and mode 0 on hover.
void MainMenuCommands::DrawMainToolButtonEdge(int index, int mode)
{
    ClearMainToolBarDrawing();
    m_window.HighlightTBButton(index, mode);
}

void MainMenuCommands::ClearMainToolBarDrawing()
{
    // Passing -1 for each button removes all edges; mouse up, button 7 and leaving the bar rely on
    // this.
    for (std::size_t i = 0; i < m_window.imgTBButton.size(); ++i)
        m_window.HighlightTBButton(static_cast<int>(i), -1);
}

void MainMenuCommands::imgTBButton_MouseDown(int index)
{
    DrawMainToolButtonEdge(index, 1);
}

// Runs on Enter. A repeat for the button already held in LastTBButton is ignored, so its edge is
// not redrawn while the pointer stays on it. LastTHButton is reset to -1.
void MainMenuCommands::imgTBButton_MouseMove(int index)
{
    if (index == m_window.LastTBButton)
        return;
    m_window.LastTHButton = -1;
    DrawMainToolButtonEdge(index, 0);
    m_window.LastTBButton = index;
}

// Handles a release on main tool bar button index, with x in the button's own coordinates and y in
// the tool bar's. On button 35, when enabled, the split is at half the width: with width 40, x 21
// steps forward and x 20 steps back, and the right button passes mode 2. Other buttons run their
// command on a left release and rightButton on a right one. Afterwards all edges are cleared and
// then redrawn only for buttons 14 to 18 and 21 to 33 that are still hovered and have y between 1
// and 25.
void MainMenuCommands::imgTBButton_MouseUp(int index, Qt::MouseButton button, int x, int y)
{
    if (index < 0 || index >= static_cast<int>(m_window.imgTBButton.size()))
        return;
    if (index == kSimulatedChartButton && m_window.imgTBButton[kSimulatedChartButton]->isEnabled() &&
        (button == Qt::LeftButton || button == Qt::RightButton)) {
        // The left button steps forward on the button's right half, back on
        // its left half; the right button opens the chart's settings.
        const bool left = button == Qt::LeftButton;
        m_window.BuildSimulatedChart(left ? 1 : 2, !left || x > m_window.imgTBButton[kSimulatedChartButton]->width() / 2);
    } else if (button == Qt::LeftButton)
        m_window.commands().trigger(mdiMainStartup::ToolBarCommand(index));
    else if (button == Qt::RightButton)
        rightButton(index);
    letMessagesRun();
    ClearMainToolBarDrawing();
    // Buttons that start a tool keep their hover edge while the pointer
    // stays on the tool bar.
    const bool keepsEdge = (index >= 14 && index <= 18) || (index >= 21 && index <= 33);
    if (keepsEdge && y >= 1 && y <= 25 && m_window.LastTBButton == index)
        DrawMainToolButtonEdge(index, 0);
}

// Right-click actions on main tool bar buttons, run only for a label that exists and is enabled.
// Button 2 opens the folder's next data file, 5 shows the active chart list below the button, and
// 6 runs the first tile charts item. Every other button goes to the tools' own right-click
// handling.
void MainMenuCommands::rightButton(int index)
{
    QLabel* label = m_window.imgTBButton[static_cast<std::size_t>(index)];
    if (!label || !label->isEnabled())
        return;
    switch (index) {
    case 2:
        OpenNextDataFile();
        break;
    case 5: {
        frmDisplayScreen* window = currentChart();
        if (!window)
            break;
        frmActiveList list([window] {
            std::string fileName;
            int16_t isRec = 0;
            int16_t holdWarning = 0;
            window->activeCharts().SaveActiveChart(fileName, "", isRec, holdWarning);
        }, &m_window);
        // The list opens at the button's left edge, twice the tool bar's height plus 10 pixels
        // below the button's top: with a 26-pixel bar, that is 62 pixels down.
        const QPoint below = label->mapToGlobal(QPoint(0, 2 * m_window.pictoolbar1->height() + 10));
        list.move(below);
        list.exec();
        break;
    }
    case 6:
        m_window.commands().trigger(ItemName("mnuTileCharts", 0));
        break;
    default:
        // The drawing tools' buttons: properties, noise, support at a price,
        // the hug factors.
        tools::ToolBarButton(index, true);
        break;
    }
}

// Opens the next .EOD file in the current data folder without the open dialog. The position is
// kept in the member DataFileCycle, so repeated right clicks on button 2 walk through the folder
// and wrap. When a header cannot be read, nothing opens, but the position has still moved, so the
// next click tries the following file. OpenWithoutDialog is set only around mnuFileOpen_Click, so
// other opens still show the dialog.
void MainMenuCommands::OpenNextDataFile()
{
    auto& state = programState();
    const std::string path = MainMenus::NextDataFile(DataFileCycle, state.CurrentDataPath);
    if (path.empty())
        return;
    if (!DataFileRoutines::ReadDataFileHeader(path, false))
        return;
    DataFileRoutines::SetChartRequestFromHeader(path);
    m_window.OpenWithoutDialog = true;
    m_window.mnuFileOpen_Click();
    m_window.OpenWithoutDialog = false;
    letMessagesRun();
}

// ------------------------------------------------------ Panel toggles

void MainMenuCommands::setupToggles()
{
    // Prepares the five status-bar toggle labels; a missing label is skipped and not stored. Mouse
    // tracking lets moves with no button held reach the filter, which shows the tip.
    for (int i = 0; i < 5; ++i) {
        QLabel* toggle = m_window.imgToggle[static_cast<std::size_t>(i)];
        if (!toggle)
            continue;
        m_toggles[static_cast<std::size_t>(i)] = toggle;
        toggle->setMouseTracking(true);
        toggle->setEnabled(toggleAvailable(i));
        toggle->setPixmap(ShellPictures::PanelTogglePicture(i, toggleAvailable(i)));
        toggle->resize(toggle->pixmap().size());
        toggle->setFrameStyle(QFrame::NoFrame);
        toggle->installEventFilter(this);
    }
    // A move over the bar itself, off the toggles, closes their tip.
    if (m_window.picStatusBar) {
        m_window.picStatusBar->setMouseTracking(true);
        m_window.picStatusBar->installEventFilter(this);
    }
}

// Places the toggle's tip at the toggle's left edge and the status bar's top, both in screen
// coordinates. Nothing is shown when the toggle or the bar is missing.
void MainMenuCommands::imgToggle_MouseMove(int index)
{
    const QWidget* toggle = m_toggles[static_cast<std::size_t>(index)];
    const QWidget* bar = m_window.picStatusBar;
    if (!toggle || !bar)
        return;
    tools::frmFloatToolTip::ShowTip(&m_window, MainMenus::ToggleToolTip(index), toggle->mapToGlobal(QPoint(0, 0)).x(),
                                    bar->mapToGlobal(QPoint(0, 0)).y());
}

// Acts on a click of toggle index for the current chart; with no chart nothing happens. Toggles 1
// and 4 share the information panel: whichever one is clicked closes it when it is open, and
// otherwise opens it with 0 for toggle 1 or 3 for toggle 4. Toggle 3 closes a visible My
// Indicators window or opens a new one that deletes itself on close.
void MainMenuCommands::imgToggle_Click(int index)
{
    frmDisplayScreen* window = currentChart();
    if (!window || !toggleAvailable(index))
        return;
    if (index == 0) {
        tools::DisplayArrowLayer(*window);
    } else if (index == 1 || index == 4) {
        if (window->informationPanelOpen())
            window->btnDA5Close_Click();
        else
            window->ShowChartInfo(index == 1 ? 0 : 3, false);
    } else if (index == 2) {
        window->HideStuff(1);
    } else if (index == 3) {
        if (frmMyIndicators* open = openMyIndicators()) {
            open->close();
        } else {
            auto* myIndicators = new frmMyIndicators();
            myIndicators->setAttribute(Qt::WA_DeleteOnClose);
            myIndicators->show();
        }
    }
}

// Routes mouse events for the labels this object filters. Returning true consumes the event, and
// false lets the label or its parent have it. The checks run in a fixed order (main tool bar,
// status bar, toggles, index-futures buttons, main tool bar buttons), and the first match decides.
bool MainMenuCommands::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (watched == m_window.pictoolbar1) {
        // Leaving the bar clears every edge and forgets the hovered button, so entering the same
        // button again draws its edge again.
        if (type == QEvent::Leave) {
            ClearMainToolBarDrawing();
            m_window.LastTBButton = -1;
        }
        return false;
    }
    if (watched == m_window.picStatusBar) {
        if (type == QEvent::MouseMove)
            tools::frmFloatToolTip::unload();
        return false;
    }
    for (std::size_t i = 0; i < m_toggles.size(); ++i) {
        QLabel* toggle = m_toggles[i];
        if (watched != toggle)
            continue;
        if (type == QEvent::MouseMove || type == QEvent::Enter) {
            imgToggle_MouseMove(static_cast<int>(i));
            // Taken here: passed on, the status bar would close the tip.
            return type == QEvent::MouseMove;
        }
        if (type == QEvent::Leave) {
            tools::frmFloatToolTip::unload();
            return false;
        }
        // A press on an enabled toggle only sinks its frame; the action waits for the release.
        if (type == QEvent::MouseButtonPress && toggle->isEnabled()) {
            toggle->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            return true;
        }
        if (type == QEvent::MouseButtonRelease && toggle->isEnabled()) {
            toggle->setFrameStyle(QFrame::NoFrame);
            // The action runs only for a left release inside the toggle, so dragging off before
            // letting go cancels it. A disabled toggle's presses and releases are passed on
            // unhandled.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                toggle->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                imgToggle_Click(static_cast<int>(i));
            return true;
        }
        return false;
    }
    // The index-futures tool bar's drawing-tool buttons.
    for (std::size_t i = 0; i < m_window.imgTB2.size(); ++i) {
        // Only releases act on these buttons; presses and moves are passed on.
        if (watched != m_window.imgTB2[i] || type != QEvent::MouseButtonRelease)
            continue;
        if (ThirdToolBarClick(static_cast<int>(i), static_cast<QMouseEvent*>(event)->button() == Qt::RightButton))
            return true;
        return tools::ThirdToolBarButton(static_cast<int>(i),
                                         static_cast<QMouseEvent*>(event)->button() == Qt::RightButton);
    }
    for (std::size_t i = 0; i < m_window.imgTBButton.size(); ++i) {
        QLabel* label = m_window.imgTBButton[i];
        if (watched != label || !label)
            continue;
        const int index = static_cast<int>(i);
        switch (type) {
        case QEvent::Enter:
            imgTBButton_MouseMove(index);
            return false;
        case QEvent::MouseButtonPress:
            imgTBButton_MouseDown(index);
            return true;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            // y is mapped into the tool bar's coordinates so that imgTBButton_MouseUp can test the
            // pointer against the bar's band from 1 to 25.
            const QPoint inBar = label->mapTo(m_window.pictoolbar1, at);
            imgTBButton_MouseUp(index, mouse->button(), at.x(), inBar.y());
            return true;
        }
        default:
            return false;
        }
    }
    return false;
}
