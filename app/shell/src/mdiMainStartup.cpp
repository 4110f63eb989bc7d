/*
 * Builds and runs the main window. A menu bar is driven by a table of named commands, and around
 * an MDI area that holds the chart windows sit a grouped picture tool bar, a second picture bar, a
 * side indicator bar and a status bar with chart tabs. The constructor builds the controls and
 * registers the command handlers. It then publishes its widgets and callbacks through the shared
 * main-window link and the chart display table; the destructor clears both only while they still
 * point here. MDIForm_Load sets the start-up state after the window shows, and the menu and
 * tool-bar states then follow m_menuState through RefreshMenus. Closing goes through closeEvent,
 * MDIForm_QueryUnload and then MDIForm_Unload, which closes the secondary windows, writes the
 * settings and quits.
 */
#include <shell/mdiMainStartup.h>
#include <shell/frmMessage.h>

#include "ShellPictures.h"

#include <shell/ChartTabs.h>
#include <shell/ClientSettings.h>
#include <shell/FileLists.h>
#include <shell/IndicatorMenu.h>
#include <shell/IndicatorToolBar.h>
#include <shell/MainMenus.h>
#include <shell/MenuState.h>
#include <shell/StartUp.h>
#include <shell/frmAbout.h>
#include <shell/frmNotePad.h>
#include <shell/frmSplash.h>
#include <shell/TrainingDefaults.h>
#include <shell/frmTute.h>

#include <fundamentals/frmDivReport.h>
#include <fundamentals/frmFundamental1.h>
#include <fundamentals/frmFundamental4.h>
#include <fundamentals/frmPerformance.h>
#include <fundamentals/frmRecommendation.h>
#include <fundamentals/frmSectorView.h>
#include <fundamentals/frmTop150.h>

#include <chart/commands/ChartWindowCommands.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <chartdialogs/frmConfigure.h>
#include <chartdialogs/frmOpenFile.h>
#include <intraday/OpenTicFileRules.h>
#include <intraday/SPIReport.h>
#include <intraday/TICDataRoutines.h>
#include <intraday/frmOpenTicFile.h>

#include <signals/frmFloatAutoPlay.h>

#include <tools/AnalysisTools.h>

#include <watch/SelectionLists.h>
#include <watch/frmAlarmMngr.h>
#include <watch/frmQuickView.h>
#include <watch/frmSelectStocks.h>
#include <scan/frmScanFund.h>
#include <scan/frmScanMarket.h>
#include <portfolio/PortfolioRoutines.h>
#include <portfolio/frmPortfolioMainStartup.h>

#include <outside/qvrreport.h>

#include <calculators/CalculatorWindows.h>

#include <common/DateFunctions.h>
#include <common/DataFileRoutines.h>
#include <common/DataFiles.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/MessageCatalogue.h>
#include <common/ProgramState.h>
#include <common/RecentFiles.h>
#include <common/ToolBarFunctions.h>
#include <common/WebFunctions.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/qt/qtplatform.h>
#include <platform/paths.h>
#include <platform/qt/ddeitem.h>
#include <platform/shell.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QAction>
#include <cmath>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace {

using MainCommands::ItemName;

// kButtonSize is the height of every divider and the step the third tool bar and the history
// pictures advance by.
constexpr int kButtonSize = 21;
constexpr int kToolBarHeight = 27;
constexpr int kStatusBarHeight = 22;
constexpr int kIndicatorToolBarWidth = 42;
// Message 1000, asked with its answer: "About to close ... Continue?".
constexpr int32_t kCloseQuestion = 200011000;
// Message 1026, shown only.
constexpr int32_t kNoChangeList = 200001026;
// Catalogue numbers passed to MessageCatalogue::DisplayMessage by the menu handlers below.
constexpr int32_t kOnLineSupportProblem = 200001022;
constexpr int32_t kBackupMissing = 200001009;
// Message 1016, shown only: "File ... can not be found.".
constexpr int32_t kFileNotFound = 200001016;
constexpr int32_t kTickLibraryVersion = 200001010;

// The main tool bar's buttons in their groups; a divider stands between
// two groups. Buttons 28 and 31 do not exist.
const std::vector<std::vector<int>> kMainToolBarGroups = {
    {0, 1},
    {2, 3, 4, 5},
    {6, 7, 8},
    {9, 10, 11},
    {12, 13, 14},
    {15, 16, 17, 18, 19},
    {20, 21, 22, 23, 24, 25},
    {26, 27, 29, 30, 32, 33},
    {34, 35},
    {36, 37, 38, 39},
};

// The menu item a left click on a main tool-bar button runs; buttons whose
// command is not a menu item run a command of their own.
const std::map<int, const char*> kToolBarMenuCommands = {
    {1, "mnuFilePrintChart"},     {2, "mnuFileOpen"},          {3, "mnuFileLoadChart"},
    {4, "mnuFilePlayActiveCharts"}, {6, "mnuTileCharts(1)"},   {13, "mnuViewZoomOut"},
    {21, "mnuSelectLine"},        {22, "mnuToolTrendLine"},    {23, "mnuToolChannelLines"},
    {24, "mnuToolSRLine"},        {25, "mnuToolVertLine"},     {26, "mnuToolsRetracement(1)"},
    {27, "mnuToolsMMoves"},       {29, "mnuToolsAutoSupportLines"}, {32, "mnuToolsTime(3)"},
    {33, "mnuToolsAutoFib"},      {34, "mnuToolAddText"},      {36, "mnuToolAddArrow(0)"},
    {37, "mnuToolAddArrow(1)"},   {38, "mnuToolIndicationArrows"}, {39, "mnuToolDeleteArrow"},
};

// Joins relative to the program folder and resolves the result before checking it, so callers pass
// only the file's name within the install.
bool installFileExists(std::string_view relative)
{
    return platform::fileExists(platform::paths::resolve(platform::paths::join(programState().ProgramFolder, relative)));
}

// Makes a named label that shows picture and is sized to it, so the tool-bar builders can advance
// x by the label's width.
QLabel* pictureButton(QWidget* parent, const QString& name, const QPixmap& picture)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(picture);
    label->resize(picture.size());
    return label;
}

} // namespace

// Order matters here. buildControls creates the widgets and the command actions that the shared
// link is then pointed at, including the twelve recent-file actions made by the menu bar.
// connectChartWindows runs last, once mdiArea exists.
mdiMainStartup::mdiMainStartup(QWidget* parent) : QMainWindow(parent), m_commands(this)
{
    setObjectName("mdiMainStartup");
    // The program's emblem, not the toolkit's, on every window of the
    // program (the maximised chart shows it at the left of the menu bar).
    QApplication::setWindowIcon(QIcon(ShellPictures::TitleEmblem(32)));
    setWindowIcon(QApplication::windowIcon());
    buildControls();
    auto& link = mainWindowLink();
    link.mdiMainStartup = this;
    link.pictoolbar1 = pictoolbar1;
    link.picToolBar2 = picToolBar2;
    link.imgHistory = imgHistory;
    // buildMainToolBar never fills the slots for buttons 28 and 31, because no group lists them.
    for (std::size_t i = 0; i < imgTBButton.size(); ++i)
        link.imgTBButton[i] = imgTBButton[i];
    for (std::size_t i = 0; i < link.mnuRecentFiles.size(); ++i)
        link.mnuRecentFiles[i] = m_commands.action(ItemName("mnuRecentFiles", static_cast<int>(i)));
    connectChartWindows();
}

// Stops the outside links first. The shared link and the display table are reset only if they
// still point at this window and its area, so entries belonging to another main window survive.
mdiMainStartup::~mdiMainStartup()
{
    stopOutsideLinks();
    if (mainWindowLink().mdiMainStartup == this)
        mainWindowLink() = MainWindowLink{};
    auto& table = chart::displayScreens();
    if (table.mdiArea() == mdiArea) {
        table.setMdiArea(nullptr);
        table.Host = chart::ChartWindowHost{};
    }
    unregisterSignalsWindows();
    unregisterToolCommands();
}

// Hands the chart display table this window's MDI area and a set of callbacks. Chart windows can
// then change the menus, the status bar and the tools through the table without reaching into this
// class.
void mdiMainStartup::connectChartWindows()
{
    auto& table = chart::displayScreens();
    table.setMdiArea(mdiArea);
    table.Host.ShowChartMenus = [this](bool visible) { ShowChartMenus(visible); };
    table.Host.UpdateStatusBar = [this](int16_t tab) { UpdateStatusBar(tab); };
    table.Host.UpdateTabListFromFmInx = [this] { UpdateTabListFromFmInx(); };
    table.Host.EnableActiveChartMenus = [this](bool enabled) { EnableActiveChartMenus(enabled); };
    table.Host.EnableChartTools = [this](bool enabled, bool overlayAllowed, bool overlayShown) {
        EnableChartTools(enabled, overlayAllowed, overlayShown);
    };
    table.Host.EnableZoomTools = [this](bool enabled) { EnableZoomTools(enabled); };
    table.Host.ClearToolMode = [this](bool checked) { ClearToolMode(checked); };
    auto& link = mainWindowLink();
    link.SetupActiveChart = [this](const std::string& file) {
        std::string name = file;
        const int screen = SetupActiveChart(name, false);
        // SetupActiveChart gives 0 both when nothing opened and when a chart set was declined. The
        // callback turns the declined case into -1 so callers can tell the two apart.
        return screen == 0 && chart::displayScreens().chartSetDeclined() ? -1 : screen;
    };
    // The chart-set callback brackets a set: true begins one, false ends it.
    link.ChartSet = [](bool opening) {
        if (opening)
            chart::displayScreens().beginChartSet();
        else
            chart::displayScreens().endChartSet();
    };
    link.DisplayScreen = [](int screen) -> QWidget* { return chart::displayScreens().DisplayScreen(screen); };
    // Passes the message number and a zeroed answer through the shared program state, runs the
    // message dialog modally, and returns whatever answer the dialog left there.
    link.ShowWarningMessage = [this](int32_t number) {
        auto& state = programState();
        state.WarningMessageNumber = number;
        state.WarningMessageAnswer = 0;
        frmMessage window(this);
        window.exec();
        return int(state.WarningMessageAnswer);
    };
}

void mdiMainStartup::buildControls()
{
    // The menu bar is built first, because the tool-bar builders below look actions up by name in
    // m_commands.
    m_topMenus = MainCommands::BuildMenuBar(menuBar(), m_commands);
    MainCommands::ApplyStandardRules(m_commands);
    MenuStates::ApplyMenuStateTable(m_commands);
    for (const auto& [name, menu] : m_topMenus) {
        const std::string title = name;
        // Just before a top menu shows, the command named after that menu runs, so its handler can
        // update the items first.
        connect(menu, &QMenu::aboutToShow, this, [this, title] { m_commands.trigger(title); });
    }
    // All twelve recent-file items start hidden.
    for (int i = 0; i < 12; ++i)
        m_commands.action(ItemName("mnuRecentFiles", i))->setVisible(false);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildMainToolBar();
    buildThirdToolBar();
    buildIndicatorToolBar();
    buildStatusBar();
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName("mdiArea");
    mdiArea->setBackground(QColor(0x80, 0x80, 0x80));
    // From top to bottom: the main tool bar, the third bar, a row with the indicator bar beside
    // the MDI area (which takes all spare space), and the status bar.
    column->addWidget(pictoolbar1);
    column->addWidget(pictoolbar3);
    m_middle = new QHBoxLayout;
    m_middle->setContentsMargins(0, 0, 0, 0);
    m_middle->setSpacing(0);
    m_middle->addWidget(picToolBar2);
    m_middle->addWidget(mdiArea, 1);
    column->addLayout(m_middle, 1);
    column->addWidget(picStatusBar);
    setCentralWidget(central);
    // Handlers are registered after every widget and action exists, since several are reached by
    // name here.
    registerHandlers();
}

// Places the buttons left to right from x 4, each one its own width plus 2 after the last. An
// 8-pixel gap holding a grey 2-pixel divider separates the groups, so ten groups give nine
// dividers. Each button mirrors the enabled state of the action ToolBarCommand names for it,
// swapping to the matching picture, and starts disabled with its disabled picture.
void mdiMainStartup::buildMainToolBar()
{
    pictoolbar1 = new QWidget(this);
    pictoolbar1->setObjectName("pictoolbar1");
    pictoolbar1->setFixedHeight(kToolBarHeight);
    pictoolbar1->setAutoFillBackground(true);
    int x = 4;
    int divider = 0;
    for (std::size_t g = 0; g < kMainToolBarGroups.size(); ++g) {
        if (g > 0) {
            QPixmap line(2, kButtonSize);
            line.fill(QColor(0x90, 0x90, 0x90));
            imgDivider[static_cast<std::size_t>(divider)] =
                pictureButton(pictoolbar1, ItemName("imgDivider", divider).c_str(), line);
            imgDivider[static_cast<std::size_t>(divider)]->move(x + 2, 3);
            ++divider;
            x += 8;
        }
        for (int button : kMainToolBarGroups[g]) {
            const std::string name = ItemName("imgTBButton", button);
            QLabel* label = pictureButton(pictoolbar1, QString::fromStdString(name),
                                          ShellPictures::MainToolBarPicture(button, true));
            label->move(x, button == 35 ? 4 : 3);
            imgTBButton[static_cast<std::size_t>(button)] = label;
            x += label->width() + 2;
            // A button that is not mapped to a menu item gets an action of its own, named after
            // the button and carrying its catalogue tooltip, so the lookup below finds an action
            // for it too.
            if (!kToolBarMenuCommands.count(button))
                m_commands.add(name, QString::fromStdString(MessageCatalogue::ToolBarToolTip(button)));
            // The button follows its command's state.
            QAction* command = m_commands.action(ToolBarCommand(button));
            connect(command, &QAction::changed, label, [label, command, button] {
                // The changed signal fires on any change to the action, so the picture is redrawn
                // only when the enabled state really differs.
                if (label->isEnabled() == command->isEnabled())
                    return;
                label->setEnabled(command->isEnabled());
                label->setPixmap(ShellPictures::MainToolBarPicture(button, command->isEnabled()));
            });
            label->setEnabled(false);
            label->setPixmap(ShellPictures::MainToolBarPicture(button, false));
        }
    }
    // After an 8-pixel gap, the history button and then one more picture from the third tool bar's
    // set.
    x += 8;
    imgHistory = pictureButton(pictoolbar1, "imgHistory",
                               ToolBarFunctions::ResourcePicture(ToolBarFunctions::kHistoryButton, {kButtonSize, kButtonSize}));
    imgHistory->move(x, 3);
    x += kButtonSize + 4;
    imgSPIMaster = pictureButton(pictoolbar1, "imgSPIMaster", ShellPictures::ThirdToolBarPicture(0, true));
    imgSPIMaster->move(x, 3);
}

// Puts a caption label at x 4, the tick-chart picture 8 pixels after it, and then the imgTB2
// pictures 10 pixels further on, each kButtonSize plus 2 apart. The bar's visibility is set later
// by ShowChartMenus and setToolBar3Wanted.
void mdiMainStartup::buildThirdToolBar()
{
    pictoolbar3 = new QWidget(this);
    pictoolbar3->setObjectName("pictoolbar3");
    pictoolbar3->setFixedHeight(kToolBarHeight);
    labHalvern = new QLabel("Halverns Tool bar -", pictoolbar3);
    labHalvern->setObjectName("Label1");
    labHalvern->adjustSize();
    labHalvern->move(4, (kToolBarHeight - labHalvern->height()) / 2);
    ImgTB2Halvern = pictureButton(pictoolbar3, "ImgTB2Halvern", ShellPictures::TickChartPicture());
    ImgTB2Halvern->setToolTip("Open Tick Chart");
    ImgTB2Halvern->move(labHalvern->width() + 8, 3);
    int x = ImgTB2Halvern->x() + kButtonSize + 10;
    for (std::size_t i = 0; i < imgTB2.size(); ++i) {
        imgTB2[i] = pictureButton(pictoolbar3, ItemName("imgTB2", static_cast<int>(i)).c_str(),
                                  ShellPictures::ThirdToolBarPicture(static_cast<int>(i), true));
        imgTB2[i]->move(x, 3);
        x += kButtonSize + 2;
    }
}

// The indicator commands are created and their handlers registered before the bar, because the bar
// is built on both the command table and those commands. The bar's own widgets are then exposed
// through this window's members.
void mdiMainStartup::buildIndicatorToolBar()
{
    m_indicatorCommands = std::make_unique<IndicatorMenu::IndicatorCommands>(m_commands);
    m_indicatorCommands->RegisterHandlers();
    mainWindowLink().CallIndicatorMenu = [this](int16_t id) { CallIndicatorMenu(id); };
    m_indicatorToolBar = new IndicatorToolBar::ToolBar(m_commands, *m_indicatorCommands, this);
    picToolBar2 = m_indicatorToolBar;
    picToolBar2->setFixedWidth(kIndicatorToolBarWidth);
    imgIndButton = m_indicatorToolBar->imgIndButton;
    btnHideLeftTB = m_indicatorToolBar->btnHideLeftTB;
    btnUseOptimiser = m_indicatorToolBar->btnUseOptimiser;
    // The hidden controls through which outside programs talk to the program.
    txtViewHistory = new QLineEdit("Danger", picToolBar2);
    txtViewHistory->setObjectName("txtViewHistory");
    txtViewHistory->hide();
    // Any text written into the hidden field runs txtViewHistory_Change.
    connect(txtViewHistory, &QLineEdit::textChanged, this, [this] { txtViewHistory_Change(); });
    DDE_Interface = new QLabel("DDE_Interface", picToolBar2);
    DDE_Interface->setObjectName("DDE_Interface");
    DDE_Interface->hide();
}

void mdiMainStartup::CallIndicatorMenu(int16_t id)
{
    m_indicatorCommands->CallIndicatorMenu(id);
}

// Puts the toggle pictures, scaled to 18 pixels, 20 apart from x 4, with the tab bar at x 110. The
// title and the monitor picture are set against the right edge later by placeStatusBarItems, which
// also narrows the tab bar to fit. A click on the tab bar passes its x to picTabBar_MouseDown.
void mdiMainStartup::buildStatusBar()
{
    picStatusBar = new QWidget(this);
    picStatusBar->setObjectName("picStatusBar");
    picStatusBar->setFixedHeight(kStatusBarHeight);
    picStatusBar->setAutoFillBackground(true);
    picTabBar = new ChartTabBar(picStatusBar);
    picTabBar->MouseDown = [this](int x) { picTabBar_MouseDown(x); };
    for (std::size_t i = 0; i < imgToggle.size(); ++i) {
        imgToggle[i] = pictureButton(picStatusBar, ItemName("imgToggle", static_cast<int>(i)).c_str(),
                                     ShellPictures::ThirdToolBarPicture(static_cast<int>(i) + 1, true).scaled(18, 18));
        imgToggle[i]->move(4 + static_cast<int>(i) * 20, 2);
    }
    picTabBar->setGeometry(110, 0, 400, kStatusBarHeight);
    labProgramTitle = new QLabel("TQ-Tarnwick - Version 1.04.16", picStatusBar);
    labProgramTitle->setObjectName("labProgramTitle");
    imgMonitorMode = pictureButton(picStatusBar, "imgMonitorMode", ShellPictures::ThirdToolBarPicture(16, true).scaled(18, 18));
}

// Binds each command name to its handler; names with a bracketed index come from ItemName. Some
// handlers also install hooks that other modules call back into.
void mdiMainStartup::registerHandlers()
{
    m_commands.setHandler("mnuFileExit", [this] { mnuFileExit_Click(); });
    m_commands.setHandler("mnuFileLoadChart", [this] { mnuFileLoadChart_Click(); });
    m_commands.setHandler("mnuFileSaveChart", [this] { mnuFileSaveChart_Click(); });
    for (int index : {0, 1})
        m_commands.setHandler(ItemName("mnuFileStyleSheet", index), [this, index] { mnuFileStyleSheet_Click(index); });
    m_commands.setHandler("mnuFileOpen", [this] { mnuFileOpen_Click(); });
    m_commands.setHandler("mnuFileOpenTickChart", [this] { mnuFileOpenTickChart_Click(); });
    m_commands.setHandler("mnuFileSimChart", [this] { BuildSimulatedChart(1, true); });
    // Tool-bar button 35 and the simulated-chart menu item run the same build.
    m_commands.setHandler("imgTBButton(35)", [this] { BuildSimulatedChart(1, true); });
    for (int index = 0; index < kRecentSlots; ++index)
        m_commands.setHandler(ItemName("mnuRecentFiles", index), [this, index] { mnuRecentFiles_Click(index); });
    // The data manager's main window, its text import and its data-service
    // import.
    const std::pair<const char*, const char*> dataManagerItems[] = {
        {"mnuFileDataManager", ""}, {"mnuFileImportData", "1"}, {"mnuFileCatchupData", "7"}};
    // The data manager is reached through a member pointer. The three items differ only in the
    // mode string they pass, and the main window takes the empty one.
    RunDataManager = DataFileRoutines::RunDataManager;
    for (const auto& item : dataManagerItems)
        m_commands.setHandler(item.first, [this, mode = item.second] {
            std::string parameter = mode;
            RunDataManager(parameter);
        });
    m_commands.setHandler("mnuFileConfigure", [this] { mnuFileConfigure_Click(); });
    m_commands.setHandler("mnuToolBarFile", [this] { mnuToolBarFile_Click(); });
    m_commands.setHandler("mnuToolBarInd", [this] { mnuToolBarInd_Click(); });
    m_commands.setHandler("mnuToolBarPos", [this] { mnuToolBarPos_Click(); });
    m_commands.setHandler("mnuCascade", [this] { mnuCascade_Click(); });
    for (int index : {0, 1})
        m_commands.setHandler(ItemName("mnuTileCharts", index), [this, index] { mnuTileCharts_Click(index); });
    for (int index : {0, 1, 3, 4, 5, 7, 9, 11, 12})
        m_commands.setHandler(ItemName("mnuServices", index), [this, index] { mnuServices_Click(index); });
    m_commands.setHandler("mnuMktAlarmView", [this] { mnuMktAlarmView_Click(); });
    m_commands.setHandler("MnuScans(7)", [this] { MnuScans_Click(7); });
    // The destroyed connection is made only when the scanner was not already open, so showing an
    // open scanner again adds no second connection. The flag is set on every show and cleared when
    // the window goes.
    m_commands.setHandler("mnuFund(2)", [this] {
        const bool wasOpen = frmScanFund::openWindow() != nullptr;
        frmScanFund* window = ScannerWindows::ShowFundamentalScanner(this);
        WindowOpenFlags[kFundamentalScannerWindow] = true;
        if (!wasOpen)
            connect(window, &QObject::destroyed, this,
                    [this] { WindowOpenFlags[kFundamentalScannerWindow] = false; });
    });
    m_commands.setHandler("mnuFund(0)", [this] { frmFundamental1::ShowFromMenu(this); });
    m_commands.setHandler("mnuFund(1)", [this] { frmFundamental4::ShowFromMenu(this); });
    m_commands.setHandler("mnuFund(3)", [this] { frmDivReport::ShowFromMenu(this); });
    m_commands.setHandler("mnuMktViewAna", [this] { frmRecommendation::ShowFromMenu(this); });
    m_commands.setHandler(ItemName("MnuScans", 4), [this] { frmSectorView::ShowFromMenu(this); });
    m_commands.setHandler(ItemName("MnuScans", 2), [this] { frmPerformance::ShowFromMenu(this); });
    m_commands.setHandler(ItemName("MnuScans", 5), [this] { frmTop150::ShowFromMenu(this); });
    // The charts played from the performance window mark its comparison date.
    tools::PerformanceAnalyseDate() = [] { return frmPerformance::PerformanceAnalyseDate(); };
    frmFundamental1::ScannerOpener() = [this](QWidget*) { m_commands.trigger("mnuFund(2)"); };
    // Passes the list to the stock selection dialog, in mode 1, through the shared hand-over. If
    // the dialog refuses, the hook returns false and the list is left as it was. If it accepts,
    // the list is emptied and refilled only when the dialog marked it handed back, taking at most
    // SelectionEditCount entries, and the hand-over is then emptied.
    frmSectorView::ListEditorHook() = [](std::vector<std::pair<std::string, std::string>>& list, QWidget* parent) {
        auto& handOver = SelectionLists::selectionHandOver();
        handOver.SelectionEditList.clear();
        for (const auto& [file, market] : list)
            handOver.SelectionEditList.push_back({file, market});
        handOver.SelectionEditCount = static_cast<int32_t>(handOver.SelectionEditList.size());
        handOver.HandedBack = false;
        if (!frmSelectStocks::ShowSelectStocks(1, parent))
            return false;
        list.clear();
        if (handOver.HandedBack)
            for (int32_t i = 0; i < handOver.SelectionEditCount && i < static_cast<int32_t>(handOver.SelectionEditList.size()); ++i)
                list.emplace_back(handOver.SelectionEditList[static_cast<std::size_t>(i)].FileName,
                                  handOver.SelectionEditList[static_cast<std::size_t>(i)].Market);
        handOver.SelectionEditList.clear();
        handOver.SelectionEditCount = 0;
        return true;
    };
    m_commands.setHandler("mnuServicesSetTrainingDefaults", [] { TrainingDefaults::Run(); });
    m_commands.setHandler("mnuPortShowPortfolio", [this] { mnuPortShowPortfolio_Click(); });
    portfolioWindow.IsOpen = [] { return PortfolioWindow::IsOpen(); };
    portfolioWindow.Unload = [] { PortfolioWindow::Unload(); };
    // "Add Active Share": the chart puts its instrument into the transaction
    // entry, then the portfolio window asks for the rest of the purchase.
    chart::chartHandOffs().AddToPortfolio = [](const chart::PortfolioHoldingValues& values) {
        // Each call starts from an empty entry, so nothing from an earlier transaction carries
        // into this one.
        auto& handOver = PortfolioRoutines::transactionHandOver();
        handOver.Entry = PortfolioRoutines::TransactionEntry{};
        handOver.Entry.ASXCode = values.Code;
        handOver.Entry.CompanyName = values.Name;
        handOver.Entry.Market = values.Market;
        handOver.Entry.ExpiryDate = values.ExpiryDate;
        handOver.Entry.SecurityType = values.SecurityType;
        handOver.Entry.SecuritySubType = values.SecuritySubType;
        handOver.TransactionDialogMode = PortfolioRoutines::kNewPositionFromChart;
    };
    // Acts only on an open portfolio window; with none open it does nothing.
    portfolioWindow.AddActiveShare = [] {
        if (frmPortfolioMainStartup* window = frmPortfolioMainStartup::openWindow())
            window->btnEditPosition();
    };
    // The remaining groups are registered after the handlers above; the main menus object is
    // created here, once the command table is full.
    registerCalculatorHandlers();
    registerChartMenuHandlers();
    registerWatchHandlers();
    registerChartCommands();
    m_mainMenus = new MainMenuCommands(*this);
    m_mainMenus->registerHandlers();
    registerToolCommands();
    registerSignalsWindows();
}

// The calculators read the symbol loaded in the current chart window, or an empty string when no
// chart window is current. Each menu name in the table maps to a show function that receives this
// window as its parent.
void mdiMainStartup::registerCalculatorHandlers()
{
    CalculatorWindows::links().CurrentChartSymbol = [] {
        const frmDisplayScreen* window = chart::displayScreens().currentScreen();
        return window ? window->state().LoadedSymbol : std::string();
    };
    using Show = void (*)(QWidget*);
    const std::pair<const char*, Show> items[] = {
        {"mnuPortFixedCalc", CalculatorWindows::ShowFixedInterestCalculator},
        {"mnuPortLoanCalc", CalculatorWindows::ShowLoanCalculator},
        {"mnuPortCalcStd", CalculatorWindows::ShowStandardCalculator},
        {"mnuoptions(0)", CalculatorWindows::ShowOptionFairPrice},
        {"mnuoptions(4)", CalculatorWindows::ShowOptionBestValue},
        {"mnuoptions(6)", CalculatorWindows::ShowOptionTree},
        {"mnuoptions(7)", CalculatorWindows::ShowOptionVolatility},
    };
    for (const auto& [name, show] : items)
        m_commands.setHandler(name, [this, show = show] { show(this); });
}

// WindowOpenFlags follows the alarm manager: it is set on every show and cleared by the destroyed
// signal, which is connected only when the window was not already open.
void mdiMainStartup::mnuMktAlarmView_Click()
{
    const bool wasOpen = frmAlarmMngr::openWindow() != nullptr;
    frmAlarmMngr* window = Alarms::ShowAlarmManager(this);
    WindowOpenFlags[kAlarmManagerWindow] = true;
    if (!wasOpen)
        connect(window, &QObject::destroyed, this, [this] { WindowOpenFlags[kAlarmManagerWindow] = false; });
}

// Only index 7, the market scanner, is handled here; any other index returns at once. The open
// flag follows the same pattern as the alarm manager.
void mdiMainStartup::MnuScans_Click(int index)
{
    if (index != 7)
        return;
    const bool wasOpen = frmScanMarket::openWindow() != nullptr;
    frmScanMarket* window = ScannerWindows::ShowMarketScanner(this);
    WindowOpenFlags[kMarketScannerWindow] = true;
    if (!wasOpen)
        connect(window, &QObject::destroyed, this, [this] { WindowOpenFlags[kMarketScannerWindow] = false; });
}

// The same open-flag pattern as the alarm manager, for the portfolio window.
void mdiMainStartup::mnuPortShowPortfolio_Click()
{
    const bool wasOpen = PortfolioWindow::IsOpen();
    frmPortfolioMainStartup* window = PortfolioWindow::ShowPortfolioWindow(this);
    WindowOpenFlags[kPortfolioWindow] = true;
    if (!wasOpen)
        connect(window, &QObject::destroyed, this, [this] { WindowOpenFlags[kPortfolioWindow] = false; });
}

// Toggles monitor mode. Turning it off maximises the window again. Turning it on puts the window
// in the top half of the screen (assuming 1024 by 768 when there is no screen), then opens the
// alarm manager, quick view and portfolio windows and places them below its frame at 0, 0.33 and
// 0.66 of the screen width. On a 1920-pixel screen they start at x 0, 633 and 1267.
void mdiMainStartup::imgMonitorMode_Click()
{
    auto& state = programState();
    if (state.MonitorModeOn) {
        state.MonitorModeOn = false;
        showMaximized();
        return;
    }
    state.MonitorModeOn = true;
    const QRect area = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    showNormal();
    // The normal geometry comes back through the event queue; the monitor
    // geometry follows it.
    QCoreApplication::processEvents();
    move(0, 0);
    resize(area.width(), area.height() / 2);
    // The watching windows below it: the alarm manager, the quick view a
    // third of the screen on and the portfolio window two thirds on.
    mnuMktAlarmView_Click();
    QCoreApplication::processEvents();
    frmQuickView::ShowQuickView(this);
    QCoreApplication::processEvents();
    mnuPortShowPortfolio_Click();
    QCoreApplication::processEvents();
    // The top is read after the resize and the event passes, so it is the height of the
    // half-screen frame including its title bar.
    const int top = frameGeometry().height();
    const std::pair<QWidget*, double> placed[] = {{frmAlarmMngr::openWindow(), 0.0},
                                                  {frmPortfolioMainStartup::openWindow(), 0.33 * 2},
                                                  {frmQuickView::openWindow(), 0.33}};
    for (const auto& [window, share] : placed) {
        // A window that did not open is skipped, and the others are still placed.
        if (!window)
            continue;
        window->showNormal();
        window->move(static_cast<int>(share * area.width()), top);
        window->raise();
        QCoreApplication::processEvents();
    }
}

void mdiMainStartup::SetupNewScreen()
{
    m_mainMenus->SetupNewScreen();
}

// Returns null for a name the menu bar does not have.
QMenu* mdiMainStartup::topMenu(const std::string& name) const
{
    const auto it = m_topMenus.find(name);
    return it == m_topMenus.end() ? nullptr : it->second;
}

int mdiMainStartup::openChartCount() const
{
    return chart::displayScreens().count();
}

void mdiMainStartup::mnuFileOpen_Click()
{
    openChart(false);
}

void mdiMainStartup::mnuFileOpenTickChart_Click()
{
    // A tick chart needs the tick library to report version 3. Any other value shows the catalogue
    // message and opens nothing.
    if (intraday::tickLibrary().GetVersionNumber(1500) != 3.0f) {
        MessageCatalogue::DisplayMessage(kTickLibraryVersion, platform::MB_Critical);
        return;
    }
    openChart(true);
}

// Guards against re-entry with OpeningChart: a second call made while one is running beeps and
// returns. Every exit after the guard goes through finish, which turns the simulated-chart tools
// back on and clears the guard. With OpenWithoutDialog set, the dialogs are skipped, the request
// already in ChartRequest is used, and the chart is not added to the recent list.
void mdiMainStartup::openChart(bool tickChart)
{
    auto& state = programState();
    auto& table = chart::displayScreens();
    if (OpeningChart) {
        platform::Beep();
        return;
    }
    OpeningChart = true;
    EnableSimChartTools(false);
    auto finish = [this] {
        EnableSimChartTools(true);
        OpeningChart = false;
    };
    bool addToRecentFiles = false;
    if (!OpenWithoutDialog) {
        addToRecentFiles = true;
        // A chart the user picks ends a list being played.
        if (frmFloatAutoPlay* panel = frmFloatAutoPlay::instance())
            panel->close();
        if (tickChart) {
            frmOpenTicFile dialog(this);
            dialog.exec();
            // A LoadMode of 0 after the tick dialog means nothing was chosen.
            if (state.ChartRequest.LoadMode == 0) {
                finish();
                return;
            }
            // A day stepped to before keeps its chart in the scroll-back
            // folder: that chart opens instead of the bare minutes.
            const auto& r = state.ChartRequest;
            std::string dayChart = intraday::ScrollBackChartPath(
                state.ProgramFolder, r.Symbol, r.TickPeriod, DateFunctions::DayOf(r.TickStart));
            // An empty path, or a day chart that does not exist, falls through to opening the
            // minutes themselves.
            if (!dayChart.empty() && platform::fileExists(platform::paths::resolve(dayChart))) {
                SetupActiveChart(dayChart, false);
                finish();
                return;
            }
        } else {
            frmOpenFile dialog(this);
            dialog.exec();
        }
        state.ChartOpenSource = 0;
        // The style-sheet number is parsed from the indicator list, and only a positive one loads
        // a chart type. This, like the reset of ChartOpenSource, happens only for opens made
        // through a dialog.
        const int styleSheet = ChartTabs::ParseIndicatorList(state.ChartRequest.IndicatorString).StyleSheet;
        if (styleSheet > 0)
            DataFileRoutines::GetStyleSheetChartType(styleSheet);
    }
    ShowChartMenus(true);
    StartUp::CloseStartPage();
    // While LoadingActiveChart is set, the stock is reloaded into the current window instead of a
    // new window being opened; with no current window nothing is loaded.
    if (state.ChartRequest.LoadMode != 0) {
        if (!LoadingActiveChart) {
            table.Settings = ChartTabs::ChartWindowSettingsFromProgram();
            table.OpenChartFromRequest(addToRecentFiles);
        } else if (frmDisplayScreen* window = table.currentScreen()) {
            window->LoadTheStock(0);
        }
    }
    // A CurrentScreen of 0 means no chart window is current, so the chart menus are hidden again,
    // which brings the start page back.
    if (table.CurrentScreen != 0) {
        ApplyIndicatorList(state.ChartRequest.IndicatorString);
        UpdateStatusBar(table.CurrentScreen);
    } else {
        ShowChartMenus(false);
    }
    finish();
}

// Menu index 0 reads slot 1, so the valid slots run from 1 to kRecentSlots and anything outside
// returns. Files whose upper-cased extension is not .EOD go to OpenRecentNonDataFile. For a data
// file, the header fills the chart request, and then the slot's stored period and bar count
// override it.
void mdiMainStartup::mnuRecentFiles_Click(int index)
{
    auto& state = programState();
    const int slot = index + 1;
    if (slot < 1 || slot > kRecentSlots)
        return;
    const RecentFileEntry entry = state.RecentFileSlots[static_cast<std::size_t>(slot)];
    const std::string path = platform::text::trim(entry.Path);
    if (path.empty())
        return;
    const std::string extension = platform::text::upper(platform::paths::extension(path));
    if (extension != ".EOD") {
        OpenRecentNonDataFile(path);
        return;
    }
    if (!DataFileRoutines::ReadDataFileHeader(path, true)) {
        MessageCatalogue::DisplayMessage(kFileNotFound, platform::MB_Critical, path);
        return;
    }
    DataFileRoutines::SetChartRequestFromHeader(path);
    auto& request = state.ChartRequest;
    if (entry.Period > 0)
        request.Period = entry.Period;
    if (entry.BarsLoaded > 0) {
        request.BarsToLoad = static_cast<float>(entry.BarsLoaded);
        // The right margin is a share of the bars loaded: 100 bars with FreeSpacePercent 20 give a
        // margin of 20 bars.
        request.RightMarginBars = static_cast<float>(state.FreeSpacePercent) / 100.0f * request.BarsToLoad;
    }
    // The slot's chart type is this chart's only.
    const float defaultChartType = state.DefaultChartType;
    if (entry.ChartType >= 1 && entry.ChartType <= 8)
        state.DefaultChartType = entry.ChartType;
    // OpenWithoutDialog makes openChart use the prepared request and skip the dialogs. The flag
    // and the default chart type are both put back once the open returns.
    OpenWithoutDialog = true;
    mnuFileOpen_Click();
    OpenWithoutDialog = false;
    state.DefaultChartType = defaultChartType;
}

// The chart table takes a fresh copy of the program's settings after the dialog closes, whether or
// not anything was changed.
void mdiMainStartup::mnuFileConfigure_Click()
{
    frmConfigure window(this);
    window.exec();
    chart::displayScreens().Settings = ChartTabs::ChartWindowSettingsFromProgram();
}

void mdiMainStartup::mnuToolBarFile_Click()
{
    QAction* item = m_commands.action("mnuToolBarFile");
    // The check flips against the bar's current visibility, and the bar then follows the check.
    item->setChecked(!pictoolbar1->isVisible());
    pictoolbar1->setVisible(item->isChecked());
}

void mdiMainStartup::mnuToolBarInd_Click()
{
    QAction* item = m_commands.action("mnuToolBarInd");
    item->setChecked(!picToolBar2->isVisible());
    picToolBar2->setVisible(item->isChecked());
}

void mdiMainStartup::mnuToolBarPos_Click()
{
    auto& position = programState().Settings.IndicatorToolbarPosition;
    // Only positions 4 and 3 are toggled between, so any other stored value becomes 4.
    position = position == 4 ? 3 : 4;
    dockIndicatorToolBar(position);
}

// Index 0 splits the viewport's width evenly and any other index splits its height. With 3 windows
// across 1000 pixels, each is 333 wide, at x 0, 333 and 666, which leaves the last pixel unused.
// The current screen number is restored afterwards and its window made active again.
void mdiMainStartup::mnuTileCharts_Click(int index)
{
    auto& table = chart::displayScreens();
    const int16_t current = table.CurrentScreen;
    const auto windows = mdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    // Vertical tiling puts the windows side by side, horizontal tiling one
    // above the other.
    const QRect area = mdiArea->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* sub = windows[i];
        sub->showNormal();
        if (index == 0)
            sub->setGeometry(area.width() * i / count, 0, area.width() / count, area.height());
        else
            sub->setGeometry(0, area.height() * i / count, area.width(), area.height() / count);
    }
    table.CurrentScreen = current;
    if (frmDisplayScreen* window = table.DisplayScreen(current))
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            mdiArea->setActiveSubWindow(sub);
}

void mdiMainStartup::mnuCascade_Click()
{
    auto& table = chart::displayScreens();
    const int16_t current = table.CurrentScreen;
    const auto windows = mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    // The area's own cascade sizes each window by its contents' size hint,
    // which leaves a chart window a title bar.
    const QRect area = mdiArea->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    // Each window steps down and to the right by the title-bar height, never less than 16, in
    // creation order. The size shrinks by one step per extra window but never below two thirds of
    // the viewport, and the offsets wrap around modulo the free room. For example, with a viewport
    // 900 wide, a step of 20 and 3 windows, the width is max(860, 600) = 860 and the x offsets are
    // 0, 20 and 40 modulo 41.
    const int step =
        std::max(windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()), 16);
    const int width = std::max(area.width() - step * (count - 1), area.width() * 2 / 3);
    const int height = std::max(area.height() - step * (count - 1), area.height() * 2 / 3);
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* sub = windows[i];
        sub->showNormal();
        sub->setGeometry(step * i % std::max(area.width() - width + 1, 1),
                         step * i % std::max(area.height() - height + 1, 1), width, height);
        sub->raise();
    }
    table.CurrentScreen = current;
    if (frmDisplayScreen* window = table.DisplayScreen(current))
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            mdiArea->setActiveSubWindow(sub);
}

// The tab argument is ignored. The tabs are rebuilt from all the chart rows, the selection is
// reset to 0, and it is then moved to the current window's tab if that window has one.
void mdiMainStartup::UpdateStatusBar(int16_t)
{
    picTabBar->setTabs(ChartTabs::BuildTabList(ChartTabs::ChartRows(chart::displayScreens())));
    picTabBar->setSelected(0);
    UpdateTabListFromFmInx();
}

void mdiMainStartup::UpdateTabListFromFmInx()
{
    const int tab = ChartTabs::TabOfWindow(picTabBar->tabs(), chart::displayScreens().CurrentScreen);
    // A result of 0 or less means the current window has no tab, and the selection stays at 0.
    if (tab > 0)
        DrawSelectedTab(tab);
}

void mdiMainStartup::DrawSelectedTab(int tab)
{
    picTabBar->setSelected(tab);
}

// Tabs are numbered from 1, and a click outside every tab beeps. The blank cover uses the chart's
// pane colour when its slot exists and 0 otherwise, and comes down once the window is raised. The
// tab is drawn selected even if its window is gone.
void mdiMainStartup::picTabBar_MouseDown(int x)
{
    const int tab = picTabBar->tabAt(x);
    const auto& tabs = picTabBar->tabs();
    if (tab < 1 || tab > static_cast<int>(tabs.size())) {
        platform::Beep();
        return;
    }
    auto& table = chart::displayScreens();
    const int16_t window = tabs[static_cast<std::size_t>(tab - 1)].WindowIndex;
    if (frmDisplayScreen* chartWindow = table.DisplayScreen(window)) {
        // The cover hides the windows repainting one after another.
        const auto& screenSlots = table.ScreenSlots;
        const int32_t colour = window < static_cast<int>(screenSlots.size())
            ? screenSlots[static_cast<std::size_t>(window)].PaneBackColour
            : 0;
        ToolBarFunctions::ShowBlankScreen(-1, colour);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(chartWindow->parentWidget()))
            mdiArea->setActiveSubWindow(sub);
        chartWindow->raise();
        ToolBarFunctions::ShowBlankScreen(0, 0);
    }
    DrawSelectedTab(tab);
}

// Runs the start-up steps after construction. It maximises the window, sets the initial flags and
// feature switches, reads the window settings and the tutorial item, fits the status bar, docks
// the indicator bar and marks the program as running in the INI file. Finally it hides the chart
// menus, which shows the start page, before starting the outside links.
void mdiMainStartup::MDIForm_Load()
{
    auto& state = programState();
    showMaximized();
    imgIndButton->setFixedWidth(std::max(1, picToolBar2->width() - 6));
    for (const char* name : {"mnuToolBarFile", "mnuToolBarInd"}) {
        m_commands.action(name)->setCheckable(true);
        m_commands.action(name)->setChecked(true);
    }
    m_menuState.adjustDataShown = false;
    UseOptimiserValues = true;
    ContinuationToggle = true;
    PlayingActiveCharts = false;
    CloseRefused = false;
    LastTBButton = -1;
    LastTHButton = -1;
    SimStepSize = 5;

    StartUp::ApplyFeatureSwitches(StartUp::ReadProgramSwitches().switches, state.FundamentalDetailsSwitch,
                                  state.ShowDerivatives);
    m_menuState.showDerivatives = state.ShowDerivatives;
    m_menuState.hiddenMode = state.HiddenMode;
    ClientSettings::ReadMainWindowSettings();
    showTutorialItem();

    // The screen width in twips picks the program title, and a screen of 13000 twips or less keeps
    // only four recent files. At 15 twips per pixel, an 800-pixel screen gives 12000 and is cut to
    // four, while a 1024-pixel screen gives 15360 and is not.
    const int screenTwips = static_cast<int>(platform::twipsFromPixels(screen() ? screen()->geometry().width() : 0));
    labProgramTitle->setText(QString::fromStdString(StartUp::ProgramTitle(screenTwips)));
    if (screenTwips <= 13000)
        state.RecentSlotCount = 4;
    placeStatusBarItems();

    MessageCatalogue::SetToolBarToolTips();
    dockIndicatorToolBar(state.Settings.IndicatorToolbarPosition);
    // The tick library is built into the program.
    state.TickLibraryPresent = true;
    m_menuState.tickLibraryPresent = state.TickLibraryPresent;
    // The third tool bar can be wanted only when the tick library is present. The INI tag's
    // leading number then decides, defaulting to "1", so a stored "0" leaves the bar hidden.
    m_toolBar3Tag = state.TickLibraryPresent ? QString::fromStdString(MainIni::ReadINI("ToolBar3", "1")) : "0";
    m_menuState.toolBar3Wanted = platform::text::leadingNumber(m_toolBar3Tag.toStdString()) != 0;
    // The running mark is set to "1" here, and MDIForm_Unload writes it back to "0".
    MainIni::WriteINI("TQT Running", "1");
    RecentFiles::ShowRecentFilesMenu();
    m_menuState.backupProgramPresent = installFileExists("TQ-Backup.exe");
    imgSPIMaster->show();
    ShowChartMenus(false);
    startOutsideLinks();
}

// Keeps the tag, the menu state and the bar's visibility in step, and shows or hides the bar at
// once.
void mdiMainStartup::setToolBar3Wanted(bool wanted)
{
    m_toolBar3Tag = wanted ? "1" : "0";
    m_menuState.toolBar3Wanted = wanted;
    pictoolbar3->setVisible(wanted);
}

// A Tutorials folder under the program folder offers playing. Failing that, an existing tutorial
// archive offers installing; otherwise the item is hidden. mnuServices_Click tells the two
// captions apart by their first two letters.
void mdiMainStartup::showTutorialItem()
{
    QAction* item = m_commands.action(ItemName("mnuServices", 5));
    const std::string tutorials = platform::paths::resolve(platform::paths::join(programState().ProgramFolder, "Tutorials"));
    if (platform::folderExists(tutorials)) {
        m_menuState.tutorial = MainCommands::TutorialItem::Play;
        item->setText("TQ-Tutorial Files....");
    } else if (platform::fileExists(FileLists::TutorialArchivePath())) {
        m_menuState.tutorial = MainCommands::TutorialItem::Install;
        item->setText("Install TQ-Tutorials....");
    } else {
        m_menuState.tutorial = MainCommands::TutorialItem::Hidden;
    }
}

// Right-aligns the monitor picture and the title, then sizes the tab bar so it ends 5 pixels
// before the title. With a status bar 1000 wide, an 18-wide picture and a 200-wide title, the
// title starts at 777 and the tab bar spans 110 to 772. The tab bar's width never goes below zero.
void mdiMainStartup::placeStatusBarItems()
{
    labProgramTitle->adjustSize();
    const int width = picStatusBar->width();
    imgMonitorMode->move(width - imgMonitorMode->width(), 2);
    labProgramTitle->move(width - labProgramTitle->width() - 5 - imgMonitorMode->width(),
                          (kStatusBarHeight - labProgramTitle->height()) / 2);
    picTabBar->setGeometry(110, 0, std::max(0, labProgramTitle->x() - 115), kStatusBarHeight);
}

void mdiMainStartup::dockIndicatorToolBar(int position)
{
    m_middle->removeWidget(picToolBar2);
    // Position 4 puts the bar after the MDI area and any other value puts it before; the menu
    // caption then offers the opposite side.
    m_middle->insertWidget(position == 4 ? 1 : 0, picToolBar2);
    m_commands.action("mnuToolBarPos")->setText(position == 4 ? "Toolbar on left" : "Toolbar on right");
}

// Applies the chart-menu state and refreshes. The third bar shows only when it is also wanted.
// Hiding brings back the start page. The select and tool modes are reset on every call, so any
// tool in progress ends.
void mdiMainStartup::ShowChartMenus(bool visible)
{
    MenuStates::ShowChartMenus(m_menuState, visible);
    RefreshMenus();
    pictoolbar3->setVisible(visible && m_menuState.toolBar3Wanted);
    pictoolbar1->setVisible(visible);
    picToolBar2->setVisible(visible);
    picStatusBar->setVisible(visible);
    if (!visible)
        StartUp::ShowStartPage();
    programState().SelectMode = 0;
    programState().ToolMode = 0;
}

void mdiMainStartup::RefreshMenus()
{
    // hiddenMode is read again from program state before the menu state is applied; the controls
    // then follow the new state.
    m_menuState.hiddenMode = programState().HiddenMode;
    m_commands.apply(m_menuState);
    applyMenuStateToControls();
}

std::string mdiMainStartup::ToolBarCommand(int button)
{
    const auto it = kToolBarMenuCommands.find(button);
    // Mapped buttons run their menu item; the others use the action named after the button, which
    // buildMainToolBar creates.
    return it != kToolBarMenuCommands.end() ? it->second : ItemName("imgTBButton", button);
}

void mdiMainStartup::imgTBButton_MouseUp(int index, Qt::MouseButton button)
{
    m_mainMenus->imgTBButton_MouseUp(index, button);
}

bool mdiMainStartup::eventFilter(QObject* watched, QEvent* event)
{
    // Events on the history picture go to historyButtonEvent first, and a true return consumes
    // them.
    if (watched == imgHistory && historyButtonEvent(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void mdiMainStartup::DoSplashCommand(int index)
{
    static const char* const kCommands[] = {"mnuFileOpen", "mnuPortShowPortfolio", "mnuFileLoadChart", "MnuScans(7)"};
    // Start-page choices 0 to 3 open a chart, the portfolio, a loaded chart and the market
    // scanner; any other index does nothing.
    if (index >= 0 && index < 4)
        m_commands.trigger(kCommands[index]);
}

void mdiMainStartup::ShowRecentFiles(int index)
{
    m_commands.trigger(ItemName("mnuRecentFiles", index));
}

// Dispatches the services menu by index. Only the indexes bound in registerHandlers reach here,
// and any other falls to the default.
void mdiMainStartup::mnuServices_Click(int index)
{
    auto& state = programState();
    switch (index) {
    case 0:
    case 1: {
        // 200 01 1018: the catalogue's message, asking for the reply.
        const int32_t question = index == 0 ? 200011018 : 200011020;
        if (MessageCatalogue::DisplayMessage(question, platform::MB_OKCancel, state.ProductName + " eStore") !=
            platform::IDOK)
            break;
        // Index 0 uses address 1 and index 1 uses address 2. An empty address opens nothing and
        // shows no message.
        const std::string address = WebFunctions::GetURL(index == 0 ? 1 : 2);
        if (!address.empty())
            WebFunctions::OpenURL(address, index == 0 ? "There is a problem accessing the Brindle Markets web site. Try "
                                                        "logging onto the internet manually."
                                                      : "There is a problem accessing the eStore web site. Try logging "
                                                        "onto the internet manually.");
        break;
    }
    case 3: {
        // The item's F1 key opens the help too. The help file is the
        // install folder's, shown by the desktop's viewer for it; the
        // viewer's refusal comes once the desktop's opener has answered.
        const std::string help = platform::paths::resolve(state.HelpFile);
        const std::string title = state.ProductName + " Help";
        const auto say = [title](const std::string& text) {
            platform::Beep();
            platform::MsgBox(text, platform::MB_Information, title);
        };
        // A missing help file is reported without asking the desktop to open anything.
        if (!platform::fileExists(help)) {
            say("The help file " + help + " is not installed, so there is no help to show.");
            break;
        }
        platform::qt::showDocument(help, [help, say](const std::string& reason) {
            say("The help file " + help + " could not be opened: " + reason + ".");
        });
        break;
    }
    case 4: {
        const std::string support =
            platform::paths::resolve(platform::paths::join({state.ProgramFolder, "Common", "TQOnLineSupport.exe"}));
        if (!platform::fileExists(support)) {
            platform::Beep();
            platform::MsgBox("The on-line support program " + support + " is not installed.",
                             platform::MB_Information, "On Line Support");
            break;
        }
        if (!platform::startProgram(support, {}))
            MessageCatalogue::DisplayMessage(kOnLineSupportProblem, platform::MB_Critical);
        break;
    }
    case 7:
        WebFunctions::OfferProgramUpgrade();
        break;
    case 9: {
        const std::string backup =
            platform::paths::resolve(platform::paths::join({state.ProgramFolder, "TQ-Backup.exe"}));
        // A missing backup program and a failed start show the same catalogue message.
        if (!platform::fileExists(backup) || !platform::startProgram(backup, {}))
            MessageCatalogue::DisplayMessage(kBackupMissing, platform::MB_Critical);
        break;
    }
    case 5: {
        const QString caption = m_commands.action(ItemName("mnuServices", 5))->text();
        // The caption set by showTutorialItem picks the action. One starting with "IN" offers the
        // install and then refreshes the item and the menus; any other opens the tutorial window.
        if (caption.left(2).toUpper() == "IN") {
            FileLists::OfferTutorialInstall();
            showTutorialItem();
            RefreshMenus();
        } else {
            frmTute window(this);
            window.exec();
        }
        break;
    }
    case 11: {
        frmAbout window(this);
        window.exec();
        break;
    }
    case 12: {
        const std::string changes =
            platform::paths::resolve(platform::paths::join({state.ProgramFolder, "Common", "Changes.lst"}));
        if (!platform::fileExists(changes)) {
            MessageCatalogue::DisplayMessage(kNoChangeList, platform::MB_Information);
            break;
        }
        // DialogMode is 1 only while the notepad dialog runs, and is put back to 0 after it.
        state.DialogMode = 1;
        frmNotePad window(this);
        window.NotePadFileName = changes;
        window.exec();
        state.DialogMode = 0;
        break;
    }
    default:
        break;
    }
}

// Returns whether the program may close. With charts open the user is asked, No being the default
// button, and No cancels the close, recording that in ExitCancelled and CloseRefused. With no
// charts open the close goes ahead without asking.
bool mdiMainStartup::MDIForm_QueryUnload()
{
    auto& state = programState();
    // A chart window between its own close question and its unload keeps the
    // program open; nothing of the close runs then.
    if (ChartWindowClosing)
        return false;
    if (openChartCount() > 0) {
        const int answer = MessageCatalogue::DisplayMessage(
            kCloseQuestion, platform::MB_YesNo + platform::MB_Information + platform::MB_DefaultButton2,
            state.ProductName);
        if (answer == platform::IDNO) {
            ExitCancelled = true;
            ClosingAllCharts = false;
            CloseRefused = true;
            state.ClosingProgram = false;
            return false;
        }
        CloseRefused = false;
    }
    ExitCancelled = false;
    state.ClosingProgram = true;
    return true;
}

// Runs at most once per window: m_unloaded makes every later call return, and closeEvent accepts
// every close once it is set.
void mdiMainStartup::MDIForm_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    programState().ClosingProgram = true;
    if (WindowOpenFlags[kSummaryReportWindow])
        WindowOpenFlags[kSummaryReportWindow] = QVRReport::CloseQVRReport() != 0;
    // The secondary windows close first, each through its own unload.
    CloseSecondaryWindows();
    // Every file is tried however the others fared; each that was not
    // written is named with its reason. "TQT Running" then stays "1" where
    // it could not be written, which no start reads as more than a record.
    std::vector<std::pair<std::string, int>> notSaved;
    const auto note = [&notSaved](const std::string& file, int error) {
        if (error != 0 && std::none_of(notSaved.begin(), notSaved.end(),
                                       [&file](const auto& failed) { return failed.first == file; }))
            notSaved.emplace_back(file, error);
    };
    // A failed write is reported with the errno the call left, or EIO when it left none. errno is
    // zeroed before each call so that an older error is not blamed on it.
    const auto errorOf = [](bool written) { return written ? 0 : errno != 0 ? errno : EIO; };
    const std::string& settings = programState().MainIniPath;
    // WriteExitSettings returns an error number itself. note keeps one entry per file, so a second
    // failure on the settings file is not listed twice.
    note(settings, ClientSettings::WriteExitSettings(m_menuState.toolBar3Wanted));
    errno = 0;
    note(settings, errorOf(MainIni::WriteINI("TQT Running", "0")));
    errno = 0;
    note(RecentFiles::RecentFilesPath(), errorOf(RecentFiles::SaveRecentFiles()));
    errno = 0;
    note(RecentFiles::MessageTagsPath(), errorOf(RecentFiles::SaveMessageTags()));
    if (!notSaved.empty()) {
        std::string text = programState().ProductName +
                           " could not save its settings as it closed, so the next start uses the settings saved before:";
        for (const auto& [file, error] : notSaved)
            text += "\r\n" + file + ": " + platform::writeErrorText(file, error) + ".";
        platform::Beep();
        platform::MsgBox(text, platform::MB_Critical, "Closing " + programState().ProductName);
    }
    // The temporary folder is emptied, the install lock released and the event loop told to quit
    // only after the settings have been written.
    StartUp::EmptyTemporaryFolder();
    m_installLock.release();
    QApplication::quit();
}

// Collects the visible, non-modal top-level windows other than this one, the splash and any menu,
// then closes each one that is still alive and shown. A close that returns false or throws,
// leaving the window visible, adds its caption to a single message shown at the end.
void mdiMainStartup::CloseSecondaryWindows()
{
    intraday::ReleaseGaugeWindow();
    if (WindowOpenFlags[kHistoryWindow])
        closeHistoryWindow();
    // Guarded, since closing one window may take another with it.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == this || !widget->isVisible() || widget->isModal())
            continue;
        if (dynamic_cast<frmSplash*>(widget) || widget->inherits("QMenu"))
            continue;
        windows.emplace_back(widget);
    }
    std::vector<std::string> refused;
    for (const QPointer<QWidget>& window : windows) {
        if (!window || !window->isVisible())
            continue;
        const std::string caption = platform::qt::fromQString(window->windowTitle());
        bool closed = false;
        try {
            closed = window->close();
        } catch (const std::exception&) {
            closed = false;
        }
        if (!closed && window && window->isVisible())
            refused.push_back(caption.empty() ? std::string("(untitled window)") : caption);
    }
    if (refused.empty())
        return;
    std::string text = "These windows could not be closed:";
    for (const std::string& caption : refused)
        text += "\r\n" + caption;
    platform::MsgBox(text, platform::MB_OKOnly | platform::MB_Exclamation, programState().ProductName);
}

void mdiMainStartup::closeEvent(QCloseEvent* event)
{
    // Once unloaded, every close is accepted without asking; before that, a refused query rejects
    // the event.
    if (m_unloaded || !MDIForm_QueryUnload()) {
        event->setAccepted(m_unloaded);
        return;
    }
    // Charts are saved before the unload, which then closes the other windows and writes the
    // settings.
    SaveAllChartsForExit();
    MDIForm_Unload();
    event->accept();
}

void mdiMainStartup::MDIForm_Resize()
{
    // A maximised window takes the screen's width, narrower than the least
    // width or not: sizing it would leave it wider than the screen, off its
    // maximised state with the window system still holding it maximised.
    if (!isMinimized() && !isMaximized() && !isFullScreen() && width() < 800)
        resize(800, height());
    // The status bar items are placed again on every resize, since they are aligned to its right
    // edge.
    placeStatusBarItems();
}

void mdiMainStartup::resizeEvent(QResizeEvent* event)
{
    // The base class handles the event first, then MDIForm_Resize enforces the least width and
    // re-places the status bar.
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}
