#pragma once
// The table of chart windows: one frmDisplayScreen per open chart, each in
// a sub-window of the main window's MDI area, numbered from 1 in the order
// the table hands the numbers out (entry 0 holds no window). The table
// keeps which slots are free, which window is current, the settings the
// chart windows read, what they ask of the main window and the data
// services they use. One table for the whole run, reached through
// displayScreens().
//
// The main window opens a chart with OpenChartFromRequest after filling
// programState().ChartRequest, finds windows by number or iterates over
// them, closes them, and hears of captions, activations and closings
// through the table's signals.

#include <chart/settings/ChartWindowSettings.h>

#include <common/DataRecords.h>

#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <memory>
#include <string>
#include <vector>

class frmDisplayScreen;

namespace chart {
class LayerDC;
}

namespace chart {

class InformationPanel;
class PaneInput;

struct ScreenSlot {
    int16_t Free = 0;           // -1 free, 0 in use (a slot added by growth starts at 0)
    int32_t PaneBackColour = 0; // the price pane's background colour, written when the window loads
};

// What the chart windows ask of the main window. Any member may be left
// empty; the request is then ignored.
struct ChartWindowHost {
    std::function<void(bool checked)> ClearToolMode;
    std::function<void(bool enabled)> EnableActiveChartMenus;
    std::function<void(bool enabled, bool overlayAllowed, bool overlayShown)> EnableChartTools;
    std::function<void(bool enabled)> EnableZoomTools;
    std::function<void(bool visible)> ShowChartMenus;
    std::function<void()> UpdateTabListFromFmInx;
    std::function<void(int16_t)> UpdateStatusBar;
    // The full-history window: whether it is open, and where it was when the
    // last chart window closed it.
    std::function<bool()> HistoryChartOpen;
    std::function<void(int32_t left, int32_t top)> HistoryChartClosed;
};

// The data services a chart window uses beyond its own file; a test may
// put stand-ins in their place. Empty members answer "nothing".
struct ChartServices {
    std::function<bool(const std::string& code, int32_t& exDate, int32_t& payDate)> GetLastDividendDates;
    std::function<int32_t(std::vector<PriceBar>& bars, ChartHeader& header)> LoadTICChart;
    // The time axis of an intraday chart into the time strip's scale layer.
    std::function<void(LayerDC& dc, std::span<const PriceBar> bars, const ChartHeader& header)>
        DrawIntradayTimeAxis;
    std::function<bool()> PrepareSimChartAlarm;
    // The optimiser's stored values of an indicator for a chart: true when
    // found, and then in the indicator's settings until restored.
    std::function<bool()> UseOptimiserValues; // the main window's optimiser switch
    std::function<bool(int16_t id, const ChartHeader& header)> ApplyOptimisedValues;
    std::function<void(int16_t id)> RestoreIndicatorValues;
    // The real services: the dividend database, the alarm database, the
    // optimiser's stored values and the intraday reader and time axis.
    static ChartServices programServices();
    // The dividend dates come from the fundamentals module, which lies
    // above the chart layer: the program installs its reader once at
    // start-up, and programServices() asks it when a chart loads.
    static void installDividendDates(
        std::function<bool(const std::string& code, int32_t& exDate, int32_t& payDate)> reader);
    // The intraday module lies above the chart layer too: it installs its
    // minute loader and time axis once at start-up.
    static void installIntraday(
        std::function<int32_t(std::vector<PriceBar>& bars, ChartHeader& header)> loader,
        std::function<void(LayerDC& dc, std::span<const PriceBar> bars, const ChartHeader& header)> timeAxis);
};

// The primary screen's size in twips; empty when there is no screen.
QSizeF PrimaryScreenTwips();

class DisplayScreenTable : public QObject {
    Q_OBJECT

public:
    DisplayScreenTable();

    // Entries 0 to n of both tables; entry 0 holds no window.
    std::vector<QPointer<frmDisplayScreen>> DisplayScreens{1};
    std::vector<ScreenSlot> ScreenSlots{1};
    int16_t CurrentScreen = 0;       // the active chart window; 0 when none is open
    int16_t LastReusedScreen = 0;    // the window reused last when the table was full
    // The window activated last. A resize makes a window current before
    // the platform reports its activation, so a change of window is told
    // by this number rather than by CurrentScreen.
    int16_t LastActivatedScreen = 0;
    bool ForcedUnload = false;       // the table is unloading a window in order to reuse it
    // The smallest share of a window's width its panes keep while the
    // information panel is open; set by every layout from the screen width.
    float MinChartWidthShare = 0.63f;
    // "Last Update Time" of the main INI as read by the last window that
    // loaded (a date serial; 0 none).
    double LastUpdateTime = 0;

    ChartWindowSettings Settings;
    ChartWindowHost Host;
    ChartServices Services = ChartServices::programServices();
    // Builds the drawing tools of a new chart window, which then hear its
    // panes' mouse, key and focus events; none: the windows take no mouse
    // tools. Installed once by the tools module; reset() keeps it.
    std::function<std::unique_ptr<PaneInput>(frmDisplayScreen& window)> WindowTools;
    // Builds the information panel of a new chart window; none: the panel
    // opens empty. Installed once by the trade-planning module; reset()
    // keeps it.
    std::function<std::unique_ptr<InformationPanel>(frmDisplayScreen& window)> InformationPanels;
    // The screen's size in twips, which sets the panel's default width and
    // its small-screen arrangement; a test pins it. reset() keeps it.
    std::function<QSizeF()> ScreenSizeTwips = PrimaryScreenTwips;

    // The table as at start-up: no window, no slot, default settings, host
    // and services. The windows themselves are left alone.
    void reset();

    // Where new chart windows open.
    void setMdiArea(QMdiArea* area);
    QMdiArea* mdiArea() const { return m_mdiArea; }

    // The number for the next chart window: the first free slot, else a new
    // one while fewer than "Max Screens" exist, else the next window in
    // turn, once the user agreed to close the chart it shows. 0 when the
    // user kept every chart.
    int16_t AllocateDisplayScreen();
    // The first slot in use; 0 when no window is current or none is in use.
    int16_t FirstOpenDisplayScreen() const;

    // A set of charts opened together (a workspace's): from beginChartSet
    // to endChartSet the question before a full table closes a chart is
    // asked once, and the user's answer stands for every chart of the set.
    void beginChartSet();
    void endChartSet();
    // Asked during the set, the user kept every chart window: the set's
    // opening stops.
    bool chartSetDeclined() const { return m_inChartSet && m_chartSetAnswer == ChartSetAnswer::Kept; }

    // Opens programState().ChartRequest in a new chart window (reload 0)
    // and shows it maximised; with addToRecentFiles the chart joins the
    // recent-file list. The window, or null when no number was free or the
    // load failed (the user was told; the new window is closed again).
    frmDisplayScreen* OpenChartFromRequest(bool addToRecentFiles = false);
    // Opens an active chart in a new chart window. The window, or null when
    // no number was free or the file was refused or its data file is
    // missing (the new window is closed again); a load stopped on the
    // user's answer leaves the window open and empty.
    frmDisplayScreen* OpenActiveChart(const std::string& path);
    // Opens programState().ChartRequest, of load mode 4, in a new chart
    // window whose bars supply() hands it first (SetupChartArray and
    // PopulateChartArray). The window, or null as OpenChartFromRequest.
    frmDisplayScreen* OpenSuppliedChart(const std::function<void(frmDisplayScreen& window)>& supply);

    // The window of a number, null for none.
    frmDisplayScreen* DisplayScreen(int n) const;
    frmDisplayScreen* currentScreen() const { return DisplayScreen(CurrentScreen); }
    // The numbers of the windows in use, ascending.
    std::vector<int16_t> openScreens() const;
    int count() const { return static_cast<int>(openScreens().size()); }
    // Closes window n as the user would; the window frees its slot.
    void closeScreen(int n);
    // Unloads window n so that its number can take a new chart.
    void unloadForReuse(int n);

    // The place and size a chart's frame comes back to when restored: its
    // own while in normal state, else those it had as it last left normal
    // state (the area keeps them to itself). Empty for a frame the table
    // did not open.
    static QRect restoredFrame(const QWidget* frame);

    // Called by the windows.
    void windowCaptionChanged(int screen, const QString& caption);
    void windowActivated(int screen);
    void windowClosed(int screen);

signals:
    void captionChanged(int screen, const QString& caption);
    void screenActivated(int screen);
    void screenClosed(int screen);

protected:
    // Keeps each chart frame's normal place as it leaves normal state.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class ChartSetAnswer { NotAsked, Closing, Kept };
    bool confirmReuse(int16_t n);
    // A new chart window of number n, made current and shown maximised.
    frmDisplayScreen* newWindow(int16_t n);
    QPointer<QMdiArea> m_mdiArea;
    bool m_inChartSet = false;
    ChartSetAnswer m_chartSetAnswer = ChartSetAnswer::NotAsked;
};

DisplayScreenTable& displayScreens();

// Texts of the table.
inline constexpr const char* kAllocationFailedMessage =
    "An error has occurred allocating a new display screen. Screen number 1 will be used.";
inline constexpr const char* kScreenErrorTitle = "Screen Error";
inline constexpr const char* kScreensFullTitle = "Chart Windows Full";

// The question before a full table closes window n's chart.
std::string ReuseQuestion(int maxScreens, int n, const std::string& caption);

} // namespace chart
