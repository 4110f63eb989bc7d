#pragma once
// The series chart: a small stand-alone chart of a date/value series (a
// code's dividends, five years of one fundamental item, a quarter-by-quarter
// price history). The chart is recorded once into a layer in the logical
// space of 20000 x 20000 units and played stretched over its picture box,
// so one recording fits any box size. Points are spaced evenly from left to
// right in series order; their dates only label the horizontal axis. The
// plot spans x 2000 to 19000 and y 1000 (top) to 18000 (the horizontal
// axis); the value axis has six labelled levels with dotted grid lines. The
// chart has no title: the windows show theirs in a label above the box.

#include <chart/drawing/Layers.h>
#include <chart/drawing/PictureBox.h>

#include <cstdint>
#include <vector>

namespace ChartIt {

// Point i (1 to n) is Dates[i - 1] (a date serial, of which only the month
// and year label the axis) and Values[i - 1].
struct SeriesTable {
    std::vector<double> Dates;
    std::vector<double> Values;
    void resize(std::size_t points)
    {
        Dates.assign(points, 0);
        Values.assign(points, 0);
    }
    std::size_t size() const { return std::min(Dates.size(), Values.size()); }
};

// 0 a red line, 1 a red cross-hatched area down to the horizontal axis, any
// other value the axes, grid and labels alone.
namespace ChartStyle {
inline constexpr int16_t Line = 0;
inline constexpr int16_t Area = 1;
} // namespace ChartStyle

// The points a chart can hold: the line 4001, the area 3 fewer, as its
// outline closes down to the axis and back.
inline constexpr int kMaxSeriesPoints = 4001;
int MaxPoints(int16_t style);

// The value axis of a series: six levels from Bottom to Top. Values of 0
// and above put Top strictly above the largest value and Bottom on or below
// the smallest, on multiples of 2 (a range below 2) or of 5.
struct ValueAxis {
    int32_t Bottom = 0;
    int32_t Top = 0;
};
ValueAxis SeriesValueAxis(const SeriesTable& series, int pointCount);
// The label of a level as the axis writes it: "0" in 7 characters above
// 10000, else "0.0#" in 9, right-aligned; a longer text keeps its left part.
std::string LevelLabel(float value);

// Records the chart of the first pointCount points into the layer, which it
// clears first. False, with the layer untouched, when the series does not
// fit: no point, more points than the series holds or than MaxPoints(style).
// Lines of width 0 take the "Line Width" setting of settings.
bool RecordSeriesChart(chart::Layer& layer, const SeriesTable& series, int pointCount, int16_t style,
                       const chart::ChartSettings& settings);

// A picture box that keeps the charts played into it since it was last
// cleared, and plays them again when it is resized.
class SeriesChartBox : public chart::PictureBox {
public:
    explicit SeriesChartBox(QWidget* parent = nullptr);
    // Clears the picture and forgets its charts.
    void Clear();
    // Plays a chart over what the box shows.
    void play(const chart::Layer& layer);
    const std::vector<chart::Layer>& charts() const { return m_charts; }

private:
    void replay();
    std::vector<chart::Layer> m_charts;
};

// Records the chart with the program's chart settings and plays it into the
// box, over what it shows; false (the box unchanged) when the series does
// not fit. The caller clears a reused box first and shows the window after.
bool PlotSeriesChart(SeriesChartBox& box, const SeriesTable& series, int pointCount, int16_t style);

} // namespace ChartIt
