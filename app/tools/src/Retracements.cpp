// Retracement levels between two points, and the measured moves and time
// spans of three clicked points.

#include <tools/AnalysisTools.h>

#include "LineSets.h"

#include <tools/ToolModes.h>

#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ChartState.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/numeric.h>

#include <cmath>
#include <utility>
#include <vector>

namespace tools {

using internal::LineSet;
using internal::LogicalPoint;

namespace {

constexpr int kRetracementColour = 32; // "Retracement Lines"
constexpr int kMeasuredMoveColour = 31; // "Measured Move Lines"
constexpr int kTimeSpanColour = 33;     // "Time Span Lines"

struct RetracementLevel {
    double Fraction;
    std::string Label;
};

// Types -1 and -2 use fixed tables. Any other type reads a percentage table from settings, the
// automatic Fibonacci one for -4, so an entry of 38.2 becomes fraction 0.382 with label "38.20%".
std::vector<RetracementLevel> retracementLevels(int16_t type)
{
    switch (type) {
    case -1:
        return {{0.236, "23.6%"}, {0.382, "38.2%"}, {0.5, "50.0%"},   {0.618, "61.8%"},
                {1.618, "161.8%"}, {2.618, "261.8%"}, {4.236, "423.6%"}};
    case -2:
        return {{0.125, "12.5%"}, {0.25, "25.0%"}, {0.375, "37.5%"}, {0.5, "50.0%"},
                {0.625, "62.5%"}, {0.75, "75.0%"}, {0.875, "87.5%"}};
    default: {
        // The tables' 0 and 100 stand where the two points' own lines are.
        const auto& tables = settingsStore().Tools;
        const std::vector<float>& table = type == -4 ? tables.AutoFibonacciLevels : tables.RetracementLevels;
        std::vector<RetracementLevel> levels;
        for (float v : table)
            if (v != 0 && v != 100)
                levels.push_back({double(v) / 100, platform::formatNumber(v, "0.00") + "%"});
        return levels;
    }
    }
}

LogicalPoint clickedPoint(WindowTools& tools, int area, int index)
{
    // ClickPoints holds mouse positions, converted here through the pane's logical X and Y;
    // callers pass indexes 1 to 3.
    const QPoint& p = tools.ClickPoints[std::size_t(index)];
    return {tools.logicalX(area, float(p.x())), tools.logicalY(area, float(p.y()))};
}

bool insidePricePlot(double y)
{
    // Both edges are excluded, so a level exactly on the top or bottom is not drawn.
    return y > chart::kPriceTop && y < chart::kLogicalExtent;
}

} // namespace

void RetracementLines(WindowTools& tools, int16_t type, int area, float startX, float startY, float endX, float endY)
{
    // Every type other than -1 and -2, -4 included, is stored as FibPriceTimeWave.
    const int16_t kind = type == -1   ? chart::LineKind::FibRetracement
                         : type == -2 ? chart::LineKind::GannRetracement
                                      : chart::LineKind::FibPriceTimeWave;
    // Type -4 arrives with logical coordinates already; every other type comes in mouse
    // coordinates and is converted.
    if (type != -4) {
        startX = tools.logicalX(area, startX);
        endX = tools.logicalX(area, endX);
        startY = tools.logicalY(area, startY);
        endY = tools.logicalY(area, endY);
    }
    const uint32_t colour = ToolColourOf(kRetracementColour);
    LineSet set(tools);
    // The dotted line joins the two points, and the full-width lines at their Ys carry the 100%
    // and 0% labels.
    set.add(area, startX, startY, endX, endY, chart::PenStyle::Dot, colour, kind);
    set.add(area, chart::kPlotLeft, startY, chart::kPlotRight, startY, chart::PenStyle::Solid, colour, kind, 0, 0,
            "100.0%");
    set.add(area, chart::kPlotLeft, endY, chart::kPlotRight, endY, chart::PenStyle::Solid, colour, kind, 0, 0, "0.0%");
    // Levels run from the second point back towards the first and beyond.
    const double d = std::fabs(double(startY) - double(endY));
    // With startY 800 and endY 400 (upwards), d = 400 and 38.2% lands at 552.8. 161.8% at 1047.2
    // is drawn only if inside the plot, and a level off the plot is skipped without ending the
    // loop.
    const bool upwards = endY < startY;
    for (const RetracementLevel& level : retracementLevels(type)) {
        const float y = float(upwards ? endY + level.Fraction * d : endY - level.Fraction * d);
        if (insidePricePlot(y))
            set.add(area, chart::kPlotLeft, y, chart::kPlotRight, y, chart::PenStyle::Dash, colour, kind, 0, 0,
                    level.Label);
    }
    set.close();
    tools.RePaintLines(area, chart::LayerId::DrawnLines, true);
}

void MeasuredMoveLines(WindowTools& tools, int area)
{
    const LogicalPoint a = clickedPoint(tools, area, 1);
    const LogicalPoint b = clickedPoint(tools, area, 2);
    const LogicalPoint c = clickedPoint(tools, area, 3);
    const uint32_t colour = ToolColourOf(kMeasuredMoveColour);
    const int16_t kind = chart::LineKind::MeasuredMove;
    LineSet set(tools);
    auto level = [&](float y, int32_t style, float value, const std::string& notes) {
        set.add(area, chart::kPlotLeft, y, chart::kPlotRight, y, style, colour, kind, 0, value, notes);
    };
    set.add(area, a.X, a.Y, b.X, b.Y, chart::PenStyle::Dot, colour, kind);
    set.add(area, b.X, b.Y, c.X, c.Y, chart::PenStyle::Dot, colour, kind);
    level(a.Y, chart::PenStyle::Dash, tools.GetLineValue(area, a.Y), "");
    level(b.Y, chart::PenStyle::Dash, tools.GetLineValue(area, b.Y), "");
    // The projection's start carries its value like the two heights above.
    level(c.Y, chart::PenStyle::Solid, tools.GetLineValue(area, c.Y), "0.0%");
    // The move from a to b is laid off from c in the same direction: a.Y 300, b.Y 500 and c.Y 400
    // make d = 200, so 100% falls at 600.
    const double d = std::fabs(double(b.Y) - double(a.Y));
    const bool down = b.Y >= a.Y;
    double y = c.Y;
    for (float v : settingsStore().Tools.MeasuredMoveLevels) {
        // A non-positive entry draws nothing and leaves y at the previous level, or at c for the
        // first entry, so the check below tests that value.
        if (v / 100 > 0) {
            y = down ? c.Y + v / 100.0 * d : c.Y - v / 100.0 * d;
            if (insidePricePlot(float(y)))
                level(float(y), chart::PenStyle::Solid, 0, platform::formatNumber(v, "0.0") + "%");
        }
        // The table is taken in order: the first level off the pane ends it.
        if (!insidePricePlot(float(y)))
            break;
    }
    set.close();
    tools.RePaintLines(area, chart::LayerId::DrawnLines, true);
}

void TimeSpanLines(WindowTools& tools, int area)
{
    // Only the X of each click counts.
    const float ax = clickedPoint(tools, area, 1).X;
    const float bx = clickedPoint(tools, area, 2).X;
    const float cx = clickedPoint(tools, area, 3).X;
    const uint32_t colour = ToolColourOf(kTimeSpanColour);
    const int16_t kind = chart::LineKind::SpanAnalysis;
    const int price = chart::DisplayAreaId::Price;
    LineSet set(tools);
    auto timeLine = [&](int pane, float x, int32_t style, int16_t lineRef) {
        set.add(pane, x, chart::kPriceTop, x, chart::kLogicalExtent, style, colour, kind, lineRef);
    };
    // The three clicked times are drawn in the price pane with lineRef 1, while the projections go
    // in the given pane with lineRef 0.
    timeLine(price, ax, chart::PenStyle::Dot, 1);
    timeLine(price, bx, chart::PenStyle::Dot, 1);
    timeLine(price, cx, chart::PenStyle::Solid, 1);
    const double s = std::fabs(double(bx) - double(ax));
    if (s > 0) {
        double x = 0;
        for (float v : settingsStore().Tools.TimeSpanLevels) {
            if (v / 100 > 0) {
                // Spans are laid off from c, so ax 100, bx 160 and cx 300 put a 61.8% line at
                // 337.08.
                x = cx + v / 100.0 * s;
                timeLine(area, float(x), chart::PenStyle::Solid, 0);
            }
            // The line that reaches kLogicalExtent is still stored before the loop ends, and a
            // non-positive entry keeps x as it was.
            if (x >= chart::kLogicalExtent)
                break;
        }
    }
    set.close();
    tools.RePaintLines(price, chart::LayerId::DrawnLines, true);
    // The given pane is repainted too when it is not the price pane, since the projections are
    // stored there.
    if (area != price)
        tools.RePaintLines(area, chart::LayerId::DrawnLines, true);
    // Copies go to the other shown panes, covering every line of the set from its head to its
    // last.
    internal::copySetToPanes(tools, set.head(), set.last());
}

} // namespace tools
