#pragma once
// The main window of TQ-Tarnwick: the frame that holds every chart window in
// its MDI area, with the menu bar, the main, indicator and third tool bars
// and the status bar. Its menus and tool-bar buttons are commands of one
// collection (MainCommands); the windows built later register their
// handlers there by the command's name.

#include <shell/ChartCalls.h>
#include <shell/CommandItem.h>
#include <shell/MainCommands.h>

#include <platform/files.h>

#include <QMainWindow>
#include <QPoint>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

class ChartTabBar;
class MainMenuCommands;
class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPushButton;
class QResizeEvent;
namespace platform::qt {
class DdeItemServer;
}
namespace IndicatorMenu {
class IndicatorCommands;
}
namespace IndicatorToolBar {
class ToolBar;
}

class mdiMainStartup : public QMainWindow {
public:
    explicit mdiMainStartup(QWidget* parent = nullptr);
    ~mdiMainStartup() override;

    // Life cycle.
    void MDIForm_Load();
    // The close question; false keeps the program running.
    bool MDIForm_QueryUnload();
    // Writes the settings back and ends the program.
    void MDIForm_Unload();
    // The start-up's lock on the install folder, held until the run ends
    // (its settings written back) or the window goes.
    void KeepInstallLock(platform::FileLock lock) { m_installLock = std::move(lock); }
    void MDIForm_Resize();
    // Closes every open secondary window (the history window keeping its
    // place) and releases the tick gauge. A window that refuses to close
    // stays open; the others still close, and one message names those left.
    void CloseSecondaryWindows();

    // Shows (true) or hides the menus and tool bars that need a chart; hiding
    // them shows the start page.
    void ShowChartMenus(bool visible);
    // Evaluates every command's rules against the current menu state.
    void RefreshMenus();
    // The menu state the chart windows set (MenuState.h): ends the armed
    // drawing tool and any selection in every chart window; the items that
    // pass on the current chart; the chart tools and overlay items; zooming
    // in; the simulated chart.
    void ClearToolMode(bool checked);
    void EnableActiveChartMenus(bool enabled);
    void EnableChartTools(bool enabled, bool overlayAllowed, bool overlayPlotted);
    void EnableZoomTools(bool enabled);
    void EnableSimChartTools(bool enabled);

    MainCommands::CommandCollection& commands() { return m_commands; }
    MainCommands::MenuState& menuState() { return m_menuState; }
    QMenu* topMenu(const std::string& name) const;

    // The start page's commands: 0 "Charting", 1 "Portfolio", 2 "Active
    // Charts", 3 "Scans"; and the recent file of File menu item index.
    void DoSplashCommand(int index);
    void ShowRecentFiles(int index);

    // The Services menu.
    void mnuServices_Click(int index);

    // The number of chart windows open.
    int openChartCount() const;

    // Opens the chart of programState().ChartRequest: after the open-file
    // window unless OpenWithoutDialog is set, in a new maximised chart
    // window (the current one while LoadingActiveChart is set), then its
    // style sheet and indicators and its tab. A second request while one
    // runs only beeps. Every opener calls it once the request is filled.
    void mnuFileOpen_Click();
    // The same for an intraday chart, after the open-tick-file window; a
    // day with a scroll-back chart opens that chart. Refused with message
    // 1010 unless the tick library is version 3.0.
    void mnuFileOpenTickChart_Click();
    bool OpeningChart = false;
    bool OpenWithoutDialog = false;
    bool LoadingActiveChart = false;

    // Active charts, style sheets and saving (ActiveChartCommands.cpp,
    // SaveCharts.cpp). SetupActiveChart opens an active-chart file in a new
    // chart window (the current one with plotOnExistingScreen), first
    // offering to point it at its data file when that moved into the current
    // market's folder; fileName becomes "" when the file is refused. The
    // number of the chart window that shows it, 0 when none does.
    int SetupActiveChart(std::string& fileName, bool plotOnExistingScreen);
    // "Open &Active Chart..." (F4): the open dialog of active charts.
    void mnuFileLoadChart_Click();
    // "&Save Active Chart As..." (F5): the current chart as an active chart.
    void mnuFileSaveChart_Click();
    // 0 "Sa&ve Style Sheet As...", 1 "&Delete Style Sheet...".
    void mnuFileStyleSheet_Click(int index);
    // "Exit": the close question, then the auto-save of every chart.
    void mnuFileExit_Click();
    // Applies the request's style sheet and indicator list to the current
    // chart: style sheet number first, then the indicator ids in order.
    void ApplyIndicatorList(const std::string& indicatorList);
    // With "Auto Save Chart" on, every open unzoomed chart saves itself as
    // its instrument's auto-save; the program does it once before it closes.
    void SaveAllChartsForExit();
    bool ClosingAllCharts = false;
    // Set while an active chart chosen in the open dialog loads: it joins
    // the recent files.
    bool AddActiveChartToRecentFiles = false;
    bool ExitCancelled = false;
    // The folder the save dialog of active charts starts in, upper case.
    std::string ActiveChartSaveFolder;

    // The public methods other windows call (MainWindowMethods.cpp): the
    // history window's and report window's notify box; the optimiser's
    // indicator; the reset of the drawing tools and
    // the tool-bar button looks.
    void txtViewHistory_Change();
    // "Alarm Manager..." (F11): shows the alarm manager, or restores the
    // open one and brings it to the front.
    void ShowMktAlarms();
    void mnuMktAlarmView_Click();
    // "Technical Scans..." (index 7): shows the market scanner, or brings
    // the open one to the front.
    void MnuScans_Click(int index);
    // "&View Portfolio....": the portfolio main window, made when none is
    // open, brought to the front.
    void mnuPortShowPortfolio_Click();
    void PlotOptimisedIndicator(int16_t whichIndicator);
    // The back-test of the current chart's signal marks for the optimiser
    // (0 long, 1 short, 2 both); message 1049 when the chart has none.
    void ShowTradingStats(int16_t continuousTradeType);
    void ResetMenuItems();
    void HighlightTBButton(int index, int state);
    void HighlightTB2Button(int index, int state);
    // The secondary windows' open flags and last positions by window number
    // (0 the alarm manager, 18 the history window, 24 the outside report
    // window).
    static constexpr int kSecondaryWindows = 29;
    std::array<bool, kSecondaryWindows> WindowOpenFlags{};
    std::array<std::array<int32_t, 2>, kSecondaryWindows> WindowPositions{};
    bool AlwaysNewHistoryChart = false;
    static constexpr int kAlarmManagerWindow = 0;
    static constexpr int kPortfolioWindow = 1;
    // The summary report window of the report library.
    static constexpr int kSummaryReportWindow = 24;
    static constexpr int kMarketScannerWindow = 5;
    static constexpr int kFundamentalScannerWindow = 10;

    // The chart tab bar: rebuilds the tabs from the chart windows in use
    // and marks the current chart's tab; marks the current chart's tab;
    // gives tab k the selected look; a click at x of the tab bar.
    void UpdateStatusBar(int16_t tabIndex);
    void UpdateTabListFromFmInx();
    void DrawSelectedTab(int tab);
    void picTabBar_MouseDown(int x);

    // Opens recent-file slot index + 1 (an end-of-day file) with the slot's
    // bars, period and chart type; an unreadable file gets message 1016.
    void mnuRecentFiles_Click(int index);
    // The recent files that are active charts, workspaces or minute data.
    void OpenRecentNonDataFile(const std::string& path);
    // The options window; the chart windows read its settings afterwards.
    void mnuFileConfigure_Click();
    // The tool bars: show or hide the main and indicator tool bars (ticked
    // while shown); move the indicator tool bar to the other edge.
    void mnuToolBarFile_Click();
    void mnuToolBarInd_Click();
    void mnuToolBarPos_Click();
    // 0 tiles the chart windows side by side, 1 one above the other; the
    // current chart stays current.
    void mnuTileCharts_Click(int index);
    // Each chart one title bar lower and further right than the one before,
    // all as large as the others leave room for (a lone chart fills the
    // area), the current chart in front.
    void mnuCascade_Click();

    // The chart context menu (ChartContextMenu.h): entry index 0 to 26 on
    // the current chart; a button release on chart pane area pops the menu
    // at globalPosition when nothing is armed or selected. The data file
    // "Copy Data From File" chose (upper case, empty for none), and whether
    // "Paste Data to File" is offered. The drawing tools report the
    // right-button release that may pop the menu.
    void MnuFloat_Click(int index);
    void ChartPane_MouseUp(int area, int button, QPoint globalPosition);
    std::string CopySourceFile;
    bool PasteItemEnabled = true;

    // What the commands ask of the current chart window's side, and how
    // they start the data manager (a test puts a stand-in here).
    ChartCalls chartCalls;
    std::function<void(std::string& parameter)> RunDataManager;

    // The command item (CommandItem.h): the fields of the last command; the
    // change of DDE_Interface's caption runs the command. Whether the item
    // listens (started by the load).
    void DDE_Interface_Change();
    CommandItem::Fields DDEFields;
    PortfolioWindowCalls portfolioWindow;
    bool commandItemListening() const;

    // The history button and TQ-History's full-history window (secondary
    // window kHistoryWindow: open flag and last position, 0, 0 being the
    // library's own place). closeHistoryWindow keeps the window's position
    // for the next one.
    void imgHistory_Click();
    void imgHistory_MouseDown(Qt::MouseButton button);
    void imgHistory_MouseUp();
    void closeHistoryWindow();
    static constexpr int kHistoryWindow = 18;

    // The other commands on the current chart.
    void mnuChartType_Click(int index);
    void mnuViewZoomIn_Click();
    void mnuToolArrowStats_Click();
    void mnuViewDiplayData_Click();
    bool DisplayDataShown = false;
    void mnuPortAddShare_Click();
    // The indicator commands and the indicator tool bar (picToolBar2).
    // CallIndicatorMenu runs the command of an indicator id on the current
    // chart; the link's CallIndicatorMenu calls it.
    void CallIndicatorMenu(int16_t id);
    IndicatorMenu::IndicatorCommands& indicatorCommands() { return *m_indicatorCommands; }
    IndicatorToolBar::ToolBar* indicatorToolBar() const { return m_indicatorToolBar; }

    // The main tool bar's buttons: the command a left click runs.
    static std::string ToolBarCommand(int button);
    void imgTBButton_MouseUp(int index, Qt::MouseButton button);

    // The File, Charting and Clear menus, the main tool bar and the panel
    // toggles (MainMenus.h). SetupNewScreen closes every chart window.
    MainMenuCommands& mainMenus() { return *m_mainMenus; }
    void SetupNewScreen();

    // The user's choice of the third tool bar ("1" or "0"), kept while the
    // tool bar is hidden with the chart menus.
    const QString& toolBar3Tag() const { return m_toolBar3Tag; }
    // The simulated chart (SimulatedChartCommands.cpp): mode 1 builds one
    // (after the settings window) or steps the open one forward or back,
    // mode 2 opens the open one's advanced settings (else builds), mode 3
    // is a step of auto-play. SimSettingsDialog stands in for the settings
    // window when set (tests).
    void BuildSimulatedChart(int mode, bool forward);
    std::function<void()> SimSettingsDialog;
    // Monitor mode: the main window in the upper half of the screen and
    // the alarm manager and the portfolio window below it; again: the main
    // window maximised.
    void imgMonitorMode_Click();
    // Shows or hides the index-futures tool bar and records the wish in
    // its tag.
    void setToolBar3Wanted(bool wanted);

    // Controls.
    QMdiArea* mdiArea = nullptr;
    QWidget* pictoolbar1 = nullptr;
    QWidget* pictoolbar3 = nullptr;
    QWidget* picToolBar2 = nullptr;
    QWidget* picStatusBar = nullptr;
    ChartTabBar* picTabBar = nullptr;
    std::array<QLabel*, 40> imgTBButton{};
    std::array<QLabel*, 10> imgDivider{};
    QLabel* imgHistory = nullptr;
    QLabel* imgSPIMaster = nullptr;
    std::array<QLabel*, 17> imgTB2{};
    QLabel* labHalvern = nullptr;
    // Beside the tool bar's caption: opens a tick chart.
    QLabel* ImgTB2Halvern = nullptr;
    QLabel* imgIndButton = nullptr;
    QPushButton* btnHideLeftTB = nullptr;
    QPushButton* btnUseOptimiser = nullptr;
    QLineEdit* txtViewHistory = nullptr;
    QLabel* DDE_Interface = nullptr;
    QLabel* labProgramTitle = nullptr;
    QLabel* imgMonitorMode = nullptr;
    std::array<QLabel*, 5> imgToggle{};

    // Window state.
    int LastTBButton = -1;
    int LastTHButton = -1;
    float AutoPlaySimChart = 0;
    int SimStepSize = 5;
    bool CloseRefused = false;
    bool PlayingActiveCharts = false;
    bool UseOptimiserValues = true;
    bool ContinuationToggle = true;
    // True while a chart window is between its own close question and the
    // end of its unload: the main window refuses to close meanwhile.
    bool ChartWindowClosing = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The two open commands: the open-file window or the open-tick-file one.
    void openChart(bool tickChart);
    void buildControls();
    void buildMainToolBar();
    void buildThirdToolBar();
    void buildIndicatorToolBar();
    void buildStatusBar();
    void registerHandlers();
    void registerCalculatorHandlers();
    void registerWatchHandlers();
    void dockIndicatorToolBar(int position);
    void placeStatusBarItems();
    void showTutorialItem();
    void connectChartWindows();
    void applyMenuStateToControls();
    void registerChartMenuHandlers();
    // The drawing tools' commands and what the tools ask of this window
    // (ToolMenus.cpp).
    void registerToolCommands();
    void unregisterToolCommands();
    // The optimiser window's and the auto-play panel's links to the charts
    // and their commands (SignalsWindows.cpp).
    void registerSignalsWindows();
    void unregisterSignalsWindows();
    void pasteData(const std::string& target);
    void registerChartCommands();
    void startOutsideLinks();
    void stopOutsideLinks();
    bool historyButtonEvent(QEvent* event);

    std::unique_ptr<platform::qt::DdeItemServer> m_commandItem;
    MainCommands::CommandCollection m_commands;
    MainCommands::MenuState m_menuState;
    std::unique_ptr<IndicatorMenu::IndicatorCommands> m_indicatorCommands;
    IndicatorToolBar::ToolBar* m_indicatorToolBar = nullptr;
    std::map<std::string, QMenu*> m_topMenus;
    QHBoxLayout* m_middle = nullptr;
    QString m_toolBar3Tag = "0";
    MainMenuCommands* m_mainMenus = nullptr;
    bool m_unloaded = false;
    platform::FileLock m_installLock;
};
