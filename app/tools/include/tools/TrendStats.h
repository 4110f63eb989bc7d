#pragma once
// Trend-line properties: the small floating window "Trend Line Properties"
// that describes one trend line of the chart in front (its dates and
// values, rise and run, screen angle, change per bar, yearly change and
// return), as a sketch of a rising or falling line. While it is open every
// trend line the user selects is described at once; a line that moves or
// goes leaves the window blank rather than stale.

#include <chart/state/ChartState.h>

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class QLabel;
class QFrame;

namespace tools {

class WindowTools;

// The figures of one line, as the window shows them.
struct TrendFigures {
    int32_t SD = 0;       // start date, a whole day serial
    int32_t ED = 0;       // end date, not before SD
    float SP = 0;         // value at the start
    float EP = 0;         // value at the end
    int32_t RunTime = 1;  // bars from start to end, both counted
    float Rise = 0;       // abs(SP - EP)
    float TimeRatio = 0;  // change per bar, negative for a fall
    double ScreenAng = 0; // degrees on the pane, 0 to 90
    float AR = 0;         // yearly change
    float ROI = 0;        // yearly return, a fraction
    float Period = 1;     // 1 daily, 5 weekly, above 20 monthly
    int32_t PlotDA = 0;
};

// The figures of line `line` of the window's store; none when the
// calculation fails (a start value of 0 with different dates).
std::optional<TrendFigures> TrendLineFigures(const chart::ChartState& state, int16_t line);

// The line the properties describe: the selected line, else the newest
// trend line, automatic trend channel or noise channel; 0 when none.
int16_t TrendStatsLine(const chart::ChartState& state);

// The texts of the window for a set of figures, by control name
// ("labAngle", "labRun", ...).
struct TrendTexts {
    bool Falling = false;
    std::string RiseTitle; // "Rise / Run Ratio" or "Fall / Run Ratio"
    std::string Angle, RiseTime, TimeRatio, AnnualReturn, ROI, StartDate, EndDate, StartPrice, EndPrice, Rise,
        RisePercent, Run;
};
TrendTexts TrendStatsTexts(TrendFigures figures);

class frmFloatTrendStats : public QWidget {
public:
    explicit frmFloatTrendStats(QWidget* parent = nullptr);
    ~frmFloatTrendStats() override;

    // The window of the program, made on first use when `create`; null
    // while none is loaded.
    static frmFloatTrendStats* instance(bool create = true);
    static void unload();

    // Lays the sketch out and shows the figures (Rise turns negative for a
    // falling line, the caller's too).
    void DisplayTrendProperties(TrendFigures& figures);
    // Every figure blank: the line described is gone or has moved.
    void clearFigures();
    bool showsFigures() const { return m_showing; }

    std::array<QLabel*, 5> Label1{};
    QLabel* labAngle = nullptr;
    QLabel* labRiseTime = nullptr;
    QLabel* labTimeRatio = nullptr;
    QLabel* labAnnualReturn = nullptr;
    QLabel* labROI = nullptr;
    QLabel* labStartDate = nullptr;
    QLabel* labEndDate = nullptr;
    QLabel* labStartPrice = nullptr;
    QLabel* labEndPrice = nullptr;
    std::array<QLabel*, 2> labRise{};
    QLabel* labRun = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_showing = false;
    bool m_falling = false;
};

// Whether the window is loaded.
bool TrendStatsOpen();
// Describes the line TrendStatsLine picks in the open window; the line's
// number, 0 when none was described (the window then keeps what it showed,
// or stays blank after a failed calculation).
int16_t PopulateTrendStats(WindowTools& tools);
void ClearTrendStats();

inline constexpr const char* kTrendStatsTitle = "Trend Line Properties";

} // namespace tools
