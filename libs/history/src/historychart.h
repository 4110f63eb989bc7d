#pragma once
// What the history window shows and how it answers the mouse, without the
// window: the price scale, the chart's geometry and axis labels, the date
// texts, the range report and the drag selection.

#include "historydata.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tqhistory {

// Bars a selection may span, the start bar included.
inline constexpr int32_t kSelectionLimit = 1500;
// The drawing counts bars in 16 bits.
inline constexpr int32_t kMostBarsDrawn = 32767;

// The whole part of x / step times step, plus one step (two when x is
// negative): always above x.
int32_t AxisTopValue(double x, int32_t step);
// The whole part of x / step times step, less one step when x is negative.
int32_t AxisBottomValue(double x, int32_t step);

struct AxisScale {
    int32_t step = 1;
    int32_t bottom = 0;
    int32_t top = 1;
};

// Step 1, 2 or 5 by the width of the close range; prices as stored.
AxisScale axisScale(double lowestClose, double highestClose);

// Pixels of the chart area.
struct ChartGeometry {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    double barWidth = 0;
    AxisScale scale;
    int32_t barCount = 0;

    double xOfBar(int32_t bar) const { return left + (bar - 1) * barWidth; }
    double yOfPrice(double price) const;
    // The bar nearest to x (halves to even), not limited to the chart.
    int32_t barAtX(double x) const;
    // barAtX held to 1 .. barCount.
    int32_t barAtXInChart(double x) const;
    bool inPlot(double x) const { return x >= left && x <= right; }
};

// chartWidth and chartHeight are the W and H the caller gave; barCount >= 1.
ChartGeometry chartGeometry(int32_t chartWidth, int32_t chartHeight, int32_t barCount, AxisScale scale);

struct PriceLabel {
    double y = 0;
    std::string text; // "0.00"
};

// The six labels from the axis bottom (at the plot's bottom) to its top.
std::vector<PriceLabel> priceAxisLabels(const ChartGeometry& geometry);

// The bars that carry a month and year label: bar 1, then each first bar
// lying more than minGap pixels right of the previous label's (rounded) x.
std::vector<int32_t> timeAxisBars(const ChartGeometry& geometry, double minGap);

// "January" .. "December"; empty outside 1-12.
std::string FullMonthName(int month);
int16_t YearOfDate(double serial);
int16_t MonthOfDate(double serial);
// The serial's date and time by a pattern of "YYYY"/"YY", "MMM"/"MM", "DD"
// and, from the first "HH" on, "HH", "MM", "SS" ("DD-MMM-YYYY" gives
// "05-Jan-2004").
std::string FormatDatePattern(double serial, std::string_view pattern);
// "DD-MMM-YYYY" of a bar's date, as the window's date labels show it.
std::string labelDate(double serial);

// The trimmed title with " - WEEKLY", " - MONTHLY" or " - DAILY", cut to
// 79 characters.
std::string historyWindowTitle(std::string_view title, int16_t period);

// "1,<start>,<end>,<alwaysNew>,<period>" with the dates as whole days.
std::string HistoryNotifyText(double startDate, double endDate, int16_t alwaysNew, int16_t period);

// What the window does after a mouse event.
struct SelectionStep {
    std::optional<int32_t> startLabelBar; // show this bar's date as the start
    std::optional<int32_t> endLabelBar;   // ... as the end
    // The band runs from the anchor to an x. Drawing the shown band once
    // more removes it (exclusive or); then the new one is drawn.
    std::optional<double> eraseBand;
    std::optional<double> drawBand;
    bool beep = false;
    bool startTimer = false;
    bool stopTimer = false;
    // The chosen range, first bar first.
    std::optional<std::pair<int32_t, int32_t>> chosen;
};

// The drag selection over the plot: a press in the plot anchors a band, a
// drag moves it (stopping at the plot's sides and at the selection limit),
// the release reports the range.
class SelectionTracker {
public:
    explicit SelectionTracker(const ChartGeometry& geometry) : m_geometry(geometry) {}

    SelectionStep press(double x);
    SelectionStep move(double x);
    SelectionStep release(double x);

    bool dragging() const { return m_dragging; }
    bool bandShown() const { return m_bandShown; }
    double anchorX() const { return m_anchorX; }
    double bandX() const { return m_bandX; }
    int32_t startIndex() const { return m_start; }
    int32_t endIndex() const { return m_end; }

private:
    SelectionStep stopDrag(int32_t end);

    ChartGeometry m_geometry;
    int32_t m_start = 0;
    int32_t m_end = 0; // 0 while not fixed
    double m_anchorX = 0;
    double m_bandX = 0;
    bool m_pressed = false; // a press in the plot started the band
    bool m_dragging = false;
    bool m_bandShown = false;
};

} // namespace tqhistory
