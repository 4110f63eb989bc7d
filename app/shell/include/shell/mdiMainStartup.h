#pragma once
// The main window of TQ-Tarnwick: the frame that holds every chart window in
// its MDI area, with the menu bar, the main, indicator and third tool bars
// and the status bar. Its menus and tool-bar buttons are commands of one
// collection (MainCommands); the windows built later register their
// handlers there by the command's name.

#include <shell/MainCommands.h>

#include <QMainWindow>

#include <array>
#include <map>
#include <string>

class ChartTabBar;
class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPushButton;
class QResizeEvent;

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
    void MDIForm_Resize();

    // Shows (true) or hides the menus and tool bars that need a chart; hiding
    // them shows the start page.
    void ShowChartMenus(bool visible);
    // Evaluates every command's rules against the current menu state.
    void RefreshMenus();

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
    bool OpeningChart = false;
    bool OpenWithoutDialog = false;
    bool LoadingActiveChart = false;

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

    // The main tool bar's buttons: the command a left click runs.
    static std::string ToolBarCommand(int button);
    void imgTBButton_MouseUp(int index, Qt::MouseButton button);

    // The user's choice of the third tool bar ("1" or "0"), kept while the
    // tool bar is hidden with the chart menus.
    const QString& toolBar3Tag() const { return m_toolBar3Tag; }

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
    void buildControls();
    void buildMainToolBar();
    void buildThirdToolBar();
    void buildIndicatorToolBar();
    void buildStatusBar();
    void registerHandlers();
    void dockIndicatorToolBar(int position);
    void placeStatusBarItems();
    void showTutorialItem();
    void connectChartWindows();

    MainCommands::CommandCollection m_commands;
    MainCommands::MenuState m_menuState;
    std::map<std::string, QMenu*> m_topMenus;
    QHBoxLayout* m_middle = nullptr;
    QString m_toolBar3Tag = "0";
    bool m_unloaded = false;
};
