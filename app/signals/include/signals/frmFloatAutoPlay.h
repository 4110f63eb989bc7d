#pragma once
// The auto-play panel: a small topmost window that shows the charts of a
// list one after another, each for the display time, in the main window's
// chart area. A list owner fills programState().AutoPlay (the kind and its
// list) and asks the main window to show the panel; the panel opens the
// charts through autoPlayHost(), which the main window fills.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QEventLoop;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;

namespace TradingSignals {

struct AutoPlayHost {
    // Opens programState().ChartRequest in a new chart window without the
    // open-file window.
    std::function<void()> OpenChartRequest;
    // Opens an active-chart file in a new chart window; false when it did
    // not load.
    std::function<bool(const std::string& path)> OpenActiveChart;
    // Closes every chart window and opens the workspace file; true when
    // every chart of it was found.
    std::function<bool(const std::string& path)> OpenWorkspace;
    // What the list kinds add to the chart just opened: the alarm markers
    // of list entry `index`, the dividend markers, the performance line.
    std::function<void(int index)> DrawAlarmArrows;
    std::function<void()> TurnOnDividends;
    std::function<void()> TurnOnPerformanceTimeLine;
    // Lays a style sheet (a name of the StyleSheets folder) onto the chart
    // just opened.
    std::function<void(const std::string& name)> LoadStyleSheet;
    // The main window's chart tab bar, File menu and tool-bar button 5,
    // which stay disabled while the panel plays.
    std::function<void(bool enabled)> EnableMainControls;
    // Ends a drawing tool's mode.
    std::function<void()> ClearToolMode;
    // The chart window in front (the one an open just made), or null.
    std::function<QWidget*()> CurrentChart;
    // Whether as many chart windows are open as the program allows, so
    // that the next chart would have to take the place of one of them.
    std::function<bool()> ChartWindowsFull;
    // Closes a chart window as its user would.
    std::function<void(QWidget* chart)> CloseChart;
};
AutoPlayHost& autoPlayHost();

// The list kinds ("Playing ..." titles) and the lists they play.
inline constexpr uint8_t kAutoPlayPortfolio = 4;
inline constexpr uint8_t kAutoPlayActiveCharts = 6;
inline constexpr uint8_t kAutoPlayRecommendations = 9;
inline constexpr uint8_t kAutoPlayWorkspaces = 11;
inline constexpr uint8_t kAutoPlayDividends = 12;
inline constexpr uint8_t kAutoPlayPerformance = 13;

// The caption's list title of a kind; empty for kinds 0 and 12, which have
// none.
std::string AutoPlayListTitle(uint8_t kind);
// The caption: "<title> every <n> second(s)".
std::string AutoPlayCaption(const std::string& title, int seconds, bool singular);

inline constexpr const char* kNoChartsMessage = "There are no charts to display.";
inline constexpr const char* kNoChartsTitle = "No Charts";
inline constexpr const char* kInvalidChartMessage = "Invalid Chart Number";
inline constexpr const char* kInvalidChartTitle = "Play Chart Error";
inline constexpr const char* kAllDisplayedText = "All charts have been displayed, click play to start.";

} // namespace TradingSignals

class frmFloatAutoPlay : public QWidget {
public:
    // The open panel, or null.
    static frmFloatAutoPlay* instance();
    // Closes an open panel and shows a new one on programState().AutoPlay.
    // An empty list shows no panel: it is said at once, and null answered.
    static frmFloatAutoPlay* ShowPanel();

    explicit frmFloatAutoPlay(QWidget* parent = nullptr);
    ~frmFloatAutoPlay() override;

    // ListTitle and ChartCount from the current kind's list.
    void SetMaxChartToDisplay();
    // The start delay's end: plays the list; a one-chart list closes the
    // panel afterwards.
    void Timer2_Timer();
    void Timer1_Timer();
    // The strip's buttons 1 to 5: play, pause, step forward, step back,
    // close.
    void picButtonBar_MouseDown(int button, Qt::MouseButton mouse = Qt::LeftButton);
    void txtStartNumber_KeyUp(int key);
    void VScroll1_Change();
    void PlayList();
    // Shows the next (forward) or previous chart; false when none was
    // shown.
    bool PlayStep(bool forward);

    int16_t ChartCount = 0;
    std::string ListTitle;
    bool Playing = false;
    bool Stepping = false;
    bool Paused = false;

    QLabel* picButtonBar = nullptr;
    QLabel* picMouseOver = nullptr;
    QLabel* picSelected = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* labStockPlaying = nullptr;
    QLabel* labNumberOf = nullptr;
    QLineEdit* txtStartNumber = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void playList();
    bool PlayDataFileChart();
    bool PlayActiveChartFile();
    bool PlayWorkspace();
    void ApplyStyleSheet();
    void enableMainControls(bool enabled);
    void showPosition(const std::string& name);
    // Opens a chart of the list through open (true when the host opened
    // one) and keeps it among the panel's own. With every chart window in
    // use, the panel's oldest own chart makes room; when all are the
    // user's, the open asks to close one, and a refusal stops the play.
    bool openOwnChart(const std::function<bool()>& open);
    // The pause button's work: the loop ends, the start number shows.
    void pause();

    bool m_loading = true;
    bool m_timerFired = false;
    bool m_stop = false;
    bool m_closed = false;
    int m_loopDepth = 0;
    // The position before the step under way, where a stopped step leaves it.
    int16_t m_indexBefore = 0;
    float m_highlightX = -1;
    // The charts this panel opened, oldest first.
    std::vector<QPointer<QWidget>> m_ownCharts;
    // The wait of the play loop for the display time, a pause or the end.
    QEventLoop* m_wait = nullptr;
};
