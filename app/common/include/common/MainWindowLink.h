#pragma once
// The parts of the main window that the shared services work on. The main
// window fills the link when it loads and clears it when it unloads; a test
// fills it with widgets of its own. Every member may be null: a service then
// leaves that part alone.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QWidget;

struct MainWindowLink {
    QWidget* mdiMainStartup = nullptr; // the main window
    QWidget* pictoolbar1 = nullptr;    // the main tool bar (its height is read)
    QWidget* picToolBar2 = nullptr;    // the indicator tool bar (its width is read)
    // The image buttons of the main tool bar; 28 and 31 do not exist. 9, 10
    // and 11 are the daily, weekly and monthly buttons.
    std::array<QLabel*, 40> imgTBButton{};
    QLabel* imgHistory = nullptr;
    // The cover window over the chart area; made on first use when null.
    QWidget* frmBlankScreen = nullptr;
    // The File menu's recent-file items; item k - 1 belongs to slot k.
    std::array<QAction*, 8> mnuRecentFiles{};

    // Opens an active-chart file in a new chart window and answers the
    // number of the chart window that shows it (CurrentScreen afterwards);
    // 0 when it did not open, -1 when, within a chart set, the user kept
    // every chart window rather than close one for it.
    std::function<int(const std::string& activeChartFile)> SetupActiveChart;
    // Begins (true) and ends (false) a set of charts opened one after
    // another (a workspace's): within it the user is asked once before
    // chart windows are closed to make room, and that answer holds for the
    // whole set.
    std::function<void(bool opening)> ChartSet;
    // The chart window of that number, or null.
    std::function<QWidget*(int screen)> DisplayScreen;
    // Runs the indicator command of an indicator id on the current chart,
    // as choosing it in the Indicators menu does.
    std::function<void(int16_t id)> CallIndicatorMenu;
    // Shows the warning window on warning number (MessageCatalogue) and
    // answers IDYES or IDNO; the window keeps the user's "Don't show this
    // message again".
    std::function<int(int32_t number)> ShowWarningMessage;
    // Shows the auto-play panel on the list of programState().AutoPlay
    // (closing one already open first). Empty until the panel exists.
    std::function<void()> ShowAutoPlayPanel;
};

MainWindowLink& mainWindowLink();
