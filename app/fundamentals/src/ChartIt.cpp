/*
 * Draws a dated value series into a recorded chart layer and shows it in a picture box that
 * remembers what it showed. RecordSeriesChart checks the point count and works out a rounded value
 * range. It then draws the axes, month and year labels under spaced ticks, six value levels with
 * dotted grid lines and, for the line and area styles only, the series itself. PlotSeriesChart
 * records the chart with the current chart settings and hands the layer to a SeriesChartBox. The
 * box keeps each layer it plays, so a resize clears and replays them in order until Clear drops
 * them.
 */
#include <fundamentals/ChartIt.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/settings/ChartWindowSettings.h>
#include <chart/windows/DisplayScreens.h>

#include <common/DateFunctions.h>
#include <common/MiscFunctions.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>

#include <cmath>

namespace ChartIt {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kLightGrey = 0xC0C0C0;
constexpr uint32_t kRed = 0x0000FF;

// The plot frame in chart units. x runs from kLeft to kRight, which is 17000 wide like kPlotWidth.
// y grows downward, so kTop is the top of the plot and kAxisY is the date axis, also 17000 below
// it.
constexpr int32_t kLeft = 2000;
constexpr int32_t kRight = 19000;
constexpr int32_t kTop = 1000;
constexpr int32_t kAxisY = 18000;
constexpr float kPlotWidth = 17000;

// Rounds half to even: 2.5 gives 2 and 3.5 gives 4.
int32_t whole(double value)
{
    return static_cast<int32_t>(platform::roundHalfEven(value));
}

// DrawChartLine takes the width by reference, so a zero width is passed through a local.
void line(chart::LayerDC& dc, float x1, float y1, float x2, float y2, int32_t penStyle, uint32_t colour)
{
    int32_t width = 0;
    chart::DrawChartLine(dc, x1, y1, x2, y2, penStyle, width, colour);
}

void drawAxes(chart::LayerDC& dc)
{
    line(dc, kLeft, kTop, kLeft, kAxisY, chart::PenStyle::Solid, kBlack);
    line(dc, kLeft, kAxisY, kRight, kAxisY, chart::PenStyle::Solid, kBlack);
}

// Right-aligns text in a field of `width` characters and cuts longer text to its first `width`:
// "12.5" in 9 becomes five spaces then "12.5".
std::string fitField(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text.substr(0, width) : std::string(width - text.size(), ' ') + text;
}

} // namespace

// The area style accepts three points fewer than kMaxSeriesPoints; every other style accepts the
// full count.
int MaxPoints(int16_t style)
{
    return style == ChartStyle::Area ? kMaxSeriesPoints - 3 : kMaxSeriesPoints;
}

// Scans only the first pointCount values. The range is rounded out to a step of 2 when the
// extremes lie less than 2 apart, else to a step of 5: values 3.1 to 4.2 span 1.1, so the step is
// 2.
ValueAxis SeriesValueAxis(const SeriesTable& series, int pointCount)
{
    double largest = -999990;
    double smallest = 9999999;
    for (int i = 0; i < pointCount; ++i) {
        const double value = series.Values[static_cast<std::size_t>(i)];
        if (value > largest)
            largest = value;
        if (value < smallest)
            smallest = value;
    }
    const int32_t step = largest - smallest < 2 ? 2 : 5;
    return ValueAxis{MiscFunctions::RoundDownToStep(smallest, step), MiscFunctions::RoundUpToStep(largest, step)};
}

// Levels above 10000 show whole in seven characters; others show one or two decimals in nine.
// fitField right-aligns both.
std::string LevelLabel(float value)
{
    if (value > 10000)
        return fitField(platform::formatNumber(value, "0"), 7);
    return fitField(platform::formatNumber(value, "0.0#"), 9);
}

bool RecordSeriesChart(chart::Layer& layer, const SeriesTable& series, int pointCount, int16_t style,
                       const chart::ChartSettings& settings)
{
    // Returns false before touching the layer when there are no points, when there are more points
    // than the table holds, or when there are more than the style allows.
    if (pointCount < 1 || static_cast<std::size_t>(pointCount) > series.size() || pointCount > MaxPoints(style))
        return false;
    const ValueAxis axis = SeriesValueAxis(series, pointCount);
    const double span = static_cast<double>(axis.Top) - axis.Bottom;

    layer.clear();
    chart::LayerDC dc(layer, chart::DrawEnv{&settings, 0, nullptr});
    drawAxes(dc);

    // Points sit xStep apart starting at kLeft: 10 points are 1700 units apart, with point 1 at
    // 2000 and point 10 at 17300.
    const float xStep = kPlotWidth / static_cast<float>(pointCount);
    const double valuePerUnit = span / kPlotWidth;
    auto xOf = [xStep](int i) { return static_cast<float>(kLeft) + static_cast<float>(i - 1) * xStep; };

    float lastLabel = 0;
    for (int i = 1; i <= pointCount; ++i) {
        const float x = xOf(i);
        line(dc, x, kAxisY, x, kAxisY + 300, chart::PenStyle::Solid, kBlack);
        // Every point gets a tick. A date label goes at the first point and after that only where
        // its left edge (x - 300) lies more than 800 units right of the previous label's left
        // edge.
        if (i != 1 && !(lastLabel + 800 < x - 300))
            continue;
        const auto date = DateFunctions::DayOf(series.Dates[static_cast<std::size_t>(i - 1)]);
        dc.textOut(QPoint(whole(x - 300), kAxisY + 300),
                   platform::qt::toQString(CalendarFunctions::FormatDateWithPattern(date, "MMM")));
        dc.textOut(QPoint(whole(x - 150), kAxisY + 1100),
                   platform::qt::toQString(CalendarFunctions::FormatDateWithPattern(date, "YY")));
        lastLabel = x - 300;
        // The first point lies on the value axis, so it gets no dotted grid line.
        if (x > kLeft)
            line(dc, x, kTop, x, kAxisY, chart::PenStyle::Dot, kLightGrey);
    }

    // Six levels run from the bottom of the range to its top, 3400 units apart, so level 5 lands
    // on kTop. Level 0 sits on the date axis and gets no dotted line.
    for (int k = 0; k <= 5; ++k) {
        const int32_t y = kAxisY - 3400 * k;
        line(dc, kLeft, static_cast<float>(y), kLeft - 200, static_cast<float>(y), chart::PenStyle::Solid, kBlack);
        if (y < kAxisY)
            line(dc, kLeft, static_cast<float>(y), kRight, static_cast<float>(y), chart::PenStyle::Dot, kLightGrey);
        const float level =
            static_cast<float>(axis.Bottom) + static_cast<float>(k) / 5.0f * static_cast<float>(span);
        dc.textOut(QPoint(0, y - 500), platform::qt::toQString(LevelLabel(level)));
    }

    // Styles other than line and area get only the frame and labels, and still report success.
    if (style != ChartStyle::Line && style != ChartStyle::Area)
        return true;
    chart::PointBuffer points(static_cast<std::size_t>(pointCount));
    for (int i = 1; i <= pointCount; ++i) {
        const double value = series.Values[static_cast<std::size_t>(i - 1)];
        // The range's bottom maps to kAxisY, and the whole span covers the 17000-unit height. With
        // a range of 0 to 10, value 5 lands at 18000 - 8500 = 9500. Points above kTop are clipped
        // to it.
        int32_t y = whole(kAxisY - (value - axis.Bottom) / valuePerUnit);
        if (y < kTop)
            y = kTop;
        points[static_cast<std::size_t>(i - 1)] = QPoint(whole(xOf(i)), y);
    }
    if (style == ChartStyle::Line) {
        int32_t width = 50;
        chart::DrawPolyline(dc, points, chart::PenStyle::Solid, width, kRed);
    } else {
        int32_t count = pointCount;
        chart::FillAreaToBaseline(dc, points, count, chart::PenStyle::Solid, 0, kRed, 1, kAxisY);
        // The axes are drawn again after the fill so the filled area does not cover them.
        drawAxes(dc);
    }
    return true;
}

SeriesChartBox::SeriesChartBox(QWidget* parent) : chart::PictureBox(parent)
{
    // Date labels stand 800 units apart, a few pixels in a small box: a
    // narrow face keeps neighbours from running into each other.
    setFont(chart::chartFont("Arial Narrow", 7));
    // A resize clears the box and replays every stored layer.
    connect(this, &chart::PictureBox::Resize, this, [this] { replay(); });
}

// Forgets the stored layers as well as the picture, so later resizes redraw nothing.
void SeriesChartBox::Clear()
{
    m_charts.clear();
    Cls();
}

// The layer is stored as well as drawn so that replay can draw it again.
void SeriesChartBox::play(const chart::Layer& layer)
{
    m_charts.push_back(layer);
    playLayer(layer);
}

void SeriesChartBox::replay()
{
    Cls();
    for (const chart::Layer& layer : m_charts)
        playLayer(layer);
}

// Uses the chart settings of the current display screens. Returns false, and plays nothing, when
// RecordSeriesChart refuses the point count.
bool PlotSeriesChart(SeriesChartBox& box, const SeriesTable& series, int pointCount, int16_t style)
{
    const chart::ChartSettings settings = chart::CurrentChartSettings(chart::displayScreens().Settings);
    chart::Layer layer;
    if (!RecordSeriesChart(layer, series, pointCount, style, settings))
        return false;
    box.play(layer);
    return true;
}

} // namespace ChartIt
