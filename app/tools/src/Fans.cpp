// The Fibonacci and Gann fans drawn from a base line, and the extension of a
// trend line to the edge of its pane.

#include <tools/AnalysisTools.h>

#include "LineSets.h"

#include <tools/ToolModes.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ChartState.h>

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace tools {

using internal::LineSet;

namespace {

constexpr int kFanColour = 37; // "Fibonacci Fan Lines"
constexpr double kFibonacciSlopes[] = {0.382, 0.5, 0.618};
constexpr double kGannSlopes[] = {1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 8, 2, 3, 4, 8};
// A fan whose steepest line would rise more than this before its end is
// drawn to a nearer end.
constexpr double kMaxRise = 36000;

// The fan from the newest line of the store: the base line heads the set
// and the lines of the given slopes (times the base line's) follow it.
bool drawFan(WindowTools& tools, int area, std::span<const double> slopes, bool shortenSteep)
{
    chart::DrawnObjects& o = tools.objects();
    if (o.LineCount < 1)
        return false;
    const int16_t baseLine = o.LineCount;
    chart::DrawnLine& base = o.Lines[std::size_t(baseLine)];
    const uint32_t colour = ToolColourOf(kFanColour);
    base.LineKind = chart::LineKind::FibFan;
    base.Colour = int32_t(colour);
    const double dx = std::fabs(double(base.X2) - double(base.X1));
    const double dy = double(base.Y1) - double(base.Y2);
    if (dx == 0) {
        // A vertical base has no slope to fan out: it goes as if never drawn.
        internal::withdrawLine(tools, baseLine);
        return false;
    }
    const float x1 = base.X1;
    const float y1 = base.Y1;
    std::vector<double> angles;
    for (double s : slopes)
        angles.push_back(std::atan(s * dy / dx));
    double xe = chart::kPlotRight;
    if (shortenSteep) {
        auto tooSteep = [&] {
            for (double a : angles)
                if ((xe - x1) * std::tan(a) > kMaxRise)
                    return true;
            return false;
        };
        // Halved no nearer than the fan's start: the fan runs to the right.
        while (tooSteep() && xe / 2 > x1)
            xe /= 2;
    }
    LineSet set(tools);
    set.adopt(baseLine);
    for (double a : angles) {
        auto x = float(xe);
        auto y = float(y1 - (xe - x1) * std::tan(a));
        if (!std::isfinite(y)) {
            // Nothing sensible to draw: the base line goes with the fan.
            internal::withdrawLine(tools, baseLine);
            return false;
        }
        chart::ClipFanLineToPane(float(a), x, y);
        set.add(area, x1, y1, x, y, chart::PenStyle::Dash, colour, chart::LineKind::FibFan, 1);
    }
    set.close();
    return true;
}

} // namespace

bool DrawFibonacciFan(WindowTools& tools, int area)
{
    return drawFan(tools, area, kFibonacciSlopes, true);
}

bool DrawGannFan(WindowTools& tools, int area)
{
    return drawFan(tools, area, kGannSlopes, false);
}

int ExtendLine(WindowTools& tools)
{
    chart::ChartState& s = tools.state();
    chart::DrawnObjects& o = s.Objects;
    const int16_t hit = o.HitLine;
    if (hit < 1 || hit > o.LineCount)
        return 0;
    const chart::DrawnLine& first = o.Lines[std::size_t(hit)];
    if (first.LineKind != chart::LineKind::TrendLine && first.LineKind != chart::LineKind::TrendNoiseLine)
        return 0;
    const int count = std::max<int>(first.NumInSet, 1);
    const int area = first.DisplayArea;
    const int layer = first.Layer;
    const double spacing = s.Header.BarSpacing;
    for (int i = hit; i < hit + count && i <= o.LineCount; ++i) {
        chart::DrawnLine& line = o.Lines[std::size_t(i)];
        if (line.X2 < line.X1) {
            std::swap(line.X1, line.X2);
            std::swap(line.Y1, line.Y2);
        }
        const double dx = double(line.X2) - double(line.X1);
        if (dx == 0)
            return 0;
        const double dy = double(line.Y1) - double(line.Y2);
        const double a = std::atan(dy / dx);
        if (dx < spacing) {
            line.Y2 = line.Y1 < line.Y2 ? chart::kLogicalExtent : chart::kPriceTop;
            continue;
        }
        if (a > -0.018 && a < 0.018) {
            line.X2 = chart::kPlotRight;
            continue;
        }
        const double t = std::tan(a);
        double endX = line.X2;
        double endY = line.Y2;
        double x = line.X2;
        // At most 1001 bars further: very narrow bars stop short of the edge.
        for (int steps = 0; steps <= 1000 && x < chart::kPlotRight;) {
            x += spacing;
            const double d = t * (x - line.X1);
            if (a > 0) {
                if (line.Y1 - d < chart::kPriceTop) {
                    endX = line.X1 + std::fabs((line.Y1 - chart::kPriceTop) / t);
                    endY = chart::kPriceTop;
                    break;
                }
                endX = x;
                endY = line.Y1 - d;
            } else {
                if (line.Y1 + std::fabs(d) > chart::kLogicalExtent) {
                    endX = line.X1 + std::fabs((chart::kLogicalExtent - line.Y1) / t);
                    endY = chart::kLogicalExtent;
                    break;
                }
                endX = x;
                endY = line.Y1 + std::fabs(d);
            }
            ++steps;
        }
        line.X2 = float(endX);
        line.Y2 = float(endY);
    }
    tools.TurnOffSelectHandles();
    tools.RePaintLines(area, layer, true);
    return -1;
}

} // namespace tools
