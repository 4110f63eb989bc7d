// The tools that project a base line forward: the Fibonacci price/time
// wave, the Fibonacci and critical time analysis, the volume analysis, and
// the time posts from a pressed bar.

#include <tools/AnalysisTools.h>

#include "LineSets.h"

#include <tools/ToolModes.h>

#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ChartState.h>

#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace tools {

using internal::LineSet;

namespace {

constexpr int kWaveHorizontalColour = 20; // "Trend Analysis - Horizontal"
constexpr int kWaveVerticalColour = 21;   // "Trend Analysis - Vertical"
constexpr int kVolumeAnalysisColour = 23; // "Volume Analysis Lines"
constexpr int kTimePostColour = 40;       // "Time Posts"
constexpr int kTimePostBandColour = 41;   // "Time Posts Bands"

// A full-height time line of the price plot.
bool addTimeLine(LineSet& set, int area, float x, int32_t style, uint32_t colour, int16_t kind, int16_t lineRef)
{
    // Runs from kPriceTop down to kLogicalExtent at one X, and answers whether the store took the
    // line.
    return set.add(area, x, chart::kPriceTop, x, chart::kLogicalExtent, style, colour, kind, lineRef);
}

} // namespace

bool FibTrendAnalysis(WindowTools& tools, int area)
{
    chart::DrawnObjects& o = tools.objects();
    if (o.LineCount < 1)
        return true;
    // The routine works on the line just drawn, the last one stored, and rewrites it in place as
    // the wave's base.
    const int16_t baseLine = o.LineCount;
    chart::DrawnLine& base = o.Lines[std::size_t(baseLine)];
    const int16_t kind = chart::LineKind::FibPriceTimeWave;
    base.LineKind = kind;
    // Ends are swapped as pairs, so the base runs left to right with each Y kept on its own X.
    if (base.X1 > base.X2) {
        std::swap(base.X1, base.X2);
        std::swap(base.Y1, base.Y2);
    }
    const float x1 = base.X1, y1 = base.Y1, x2 = base.X2, y2 = base.Y2;

    // Each time step feeds the next. With d = 100, a1 = 38.2, a2 ≈ 138.2 (0.618 × 1.618 is almost
    // 1) and a3 ≈ 85.4, so t1 = x2 + 38.2 and t2 = t1 + 138.2.
    const float d = x2 - x1;
    const float a1 = 0.382f * d;
    const float a2 = 0.618f * 1.618f * (d + a1);
    const float a3 = 0.382f * 1.618f * (d + a1);
    const float a4 = 0.618f * 1.618f * (a2 + a3);
    const float a5 = 0.382f * 1.618f * (a2 + a3);
    const float a6 = 0.618f * 1.618f * (a4 + a5);
    const float t1 = x2 + a1, t2 = t1 + a2, t3 = t2 + a3, t4 = t3 + a4, t5 = t4 + a5, t6 = t5 + a6;
    // Levels alternate a 38.2% pullback with a full mirror: y1 = 1000 and y2 = 600 give h1 =
    // 752.8, h2 = 200, h3 ≈ 411.2 and h4 ≈ -352.8.
    const float h1 = y2 + 0.382f * (y1 - y2);
    const float h2 = y2 - (y1 - y2);
    const float h3 = h2 + 0.382f * (h1 - h2);
    const float h4 = h2 - (h1 - h2);
    const float h5 = h4 + 0.382f * (h3 - h4);

    const uint32_t vertical = ToolColourOf(kWaveVerticalColour);
    const uint32_t horizontal = ToolColourOf(kWaveHorizontalColour);
    LineSet set(tools);
    set.adopt(baseLine);
    // The time line at x2 is stored unconditionally; the projected ones are stored only while at
    // or left of kPlotRight.
    addTimeLine(set, area, x2, chart::PenStyle::Solid, vertical, kind, 0);
    for (float t : {t1, t2, t3, t4, t5, t6})
        if (t <= chart::kPlotRight)
            addTimeLine(set, area, t, chart::PenStyle::Solid, vertical, kind, 0);
    // Horizontal levels at or above kPriceTop are dropped, and the rest run from x2 to the right
    // edge.
    for (float level : {y1, y2, h1, h2, h3, h4, h5})
        if (level > chart::kPriceTop)
            set.add(area, x2, level, chart::kPlotRight, level, chart::PenStyle::Solid, horizontal, kind);
    const struct {
        float fromX, fromY, toX, toY;
        int32_t style;
    } wave[] = {
        {x2, y2, t1, h1, chart::PenStyle::Dot}, {t1, h1, t2, h2, chart::PenStyle::Dot},
        {t2, h2, t3, h3, chart::PenStyle::Dot}, {t3, h3, t4, h4, chart::PenStyle::Dot},
        {x1, y1, x2, h1, chart::PenStyle::Solid}, {x2, h1, t1, y1, chart::PenStyle::Dot},
        {t1, y1, t2, y2, chart::PenStyle::Dot}, {t2, y2, t3, h1, chart::PenStyle::Dot},
        {t3, h1, t4, h3, chart::PenStyle::Dot},
    };
    for (const auto& w : wave)
        set.add(area, w.fromX, w.fromY, w.toX, w.toY, w.style, horizontal, kind);
    // The count written into the base includes the base itself.
    set.close();
    tools.RePaintLines(area, chart::LayerId::DrawnLines, true);
    return true;
}

void TimeAnalysisTL(WindowTools& tools, float multiplier)
{
    chart::DrawnObjects& o = tools.objects();
    if (o.LineCount < 1)
        return;
    // Any non-positive or NaN multiplier becomes 0, which picks Fibonacci ratios; a positive one
    // picks even multiples of the base's width.
    if (!(multiplier > 0))
        multiplier = 0;
    const int16_t kind = multiplier == 0 ? chart::LineKind::FibTimeAnalysis : chart::LineKind::CriticalTimeAnalysis;
    // The base is taken out of the store, so the new set has no adopted head; only its X ends and
    // its colour are kept.
    const chart::DrawnLine base = internal::withdrawLine(tools, o.LineCount);
    const auto colour = uint32_t(base.Colour);
    const int price = chart::DisplayAreaId::Price;
    const auto& settings = programState().Settings;
    const float spacing = tools.state().Header.BarSpacing;

    LineSet set(tools);
    addTimeLine(set, price, base.X1, chart::PenStyle::Solid, colour, kind, 1);
    addTimeLine(set, price, base.X2, chart::PenStyle::Solid, colour, kind, 1);
    const double w = std::fabs(double(base.X2) - double(base.X1));
    if (w > 0) {
        float ratio = 0;
        // The loop ends on the first refused line or once a time passes kPlotRight. Offsets are
        // measured from X1, so with X1 = 100, X2 = 150 and multiplier 2, lines fall at 200, 300,
        // 400 and onward.
        for (int k = 1; !set.refused(); ++k) {
            double offset = 0;
            if (multiplier > 0) {
                offset = w * multiplier * k;
            } else {
                // Each ratio comes from SnapFibonacciRatio of the one before, starting from 0.
                ratio = MiscFunctions::SnapFibonacciRatio(ratio);
                offset = ratio * w;
            }
            const auto x = float(base.X1 + offset);
            if (x > chart::kPlotRight)
                break;
            addTimeLine(set, price, x, chart::PenStyle::Solid, colour, kind, 1);
            // Dotted bands sit that many bars inside and outside the line, scaled by the bar
            // spacing.
            if (settings.TimeBandInner > 0)
                addTimeLine(set, price, x - settings.TimeBandInner * spacing, chart::PenStyle::Dot, colour, kind, 1);
            if (settings.TimeBandOuter > 0)
                addTimeLine(set, price, x + settings.TimeBandOuter * spacing, chart::PenStyle::Dot, colour, kind, 1);
        }
    }
    tools.RePaintLines(price, chart::LayerId::DrawnLines, true);
    set.close();
    internal::copySetToPanes(tools, set.head(), set.last());
}

void VolumeAnalysis(WindowTools& tools)
{
    chart::ChartState& s = tools.state();
    chart::DrawnObjects& o = s.Objects;
    if (o.LineCount < 1)
        return;
    const chart::DrawnLine base = internal::withdrawLine(tools, o.LineCount);
    const int price = chart::DisplayAreaId::Price;
    const uint32_t colour = ToolColourOf(kVolumeAnalysisColour);
    const int16_t kind = chart::LineKind::VolumeAnalysis;
    LineSet set(tools);
    addTimeLine(set, price, base.X1, chart::PenStyle::Solid, colour, kind, 0);
    addTimeLine(set, price, base.X2, chart::PenStyle::Solid, colour, kind, 0);

    const ChartHeader& h = s.Header;
    const chart::PaneGeometry geometry(h, s.PriceBars);
    // These are the rounded bar numbers of the base ends, put in order, with the later one cut to
    // the loaded bars.
    int first = int(std::lround(geometry.ConvertXToBar(base.X1)));
    int last = int(std::lround(geometry.ConvertXToBar(base.X2)));
    const float laterX = std::max(base.X1, base.X2);
    if (first > last)
        std::swap(first, last);
    const int loaded = std::min<int>(h.LoadedBars, s.barCount());
    last = std::min(last, loaded);
    // Volumes are summed in 64 bits: a run's total can pass 2^31.
    int64_t runVolume = 0;
    // A start below bar 1 is raised to 1.
    for (int i = std::max(first, 1); i <= last; ++i)
        runVolume += s.PriceBars[std::size_t(i)].Volume;
    int64_t traded = 0;
    // Each time the bars after the run trade as much as the run did, a line goes at that bar and
    // the tally restarts. A run of 1000 followed by volumes 400, 500 and 300 puts a line three
    // bars past the later end. A run total of 0 puts a line at every later bar.
    for (int i = last + 1; i <= loaded; ++i) {
        traded += s.PriceBars[std::size_t(i)].Volume;
        if (traded >= runVolume) {
            addTimeLine(set, price, laterX + float(i - last) * h.BarSpacing, chart::PenStyle::Solid, colour, kind, 0);
            traded = 0;
        }
    }
    tools.RePaintLines(price, chart::LayerId::DrawnLines, true);
    set.close();
    internal::copySetToPanes(tools, set.head(), set.last());
}

void TimeSpecified(WindowTools& tools, int16_t startBar, int16_t time, int16_t outBand, int16_t inBand)
{
    const ChartHeader& h = tools.state().Header;
    // The start is pulled up to the first visible bar, and a start at or past the last visible bar
    // draws nothing.
    if (startBar < h.FirstVisibleBar)
        startBar = h.FirstVisibleBar;
    if (startBar >= h.LastVisibleBar)
        return;
    ToolState& kept = toolState();
    // Non-positive values fall back to 10, 3 and 3, and are kept in toolState for the next use.
    kept.TimePostTime = time = time > 0 ? time : 10;
    kept.TimePostOutBand = outBand = outBand > 0 ? outBand : 3;
    kept.TimePostInBand = inBand = inBand > 0 ? inBand : 3;
    const int price = chart::DisplayAreaId::Price;
    const uint32_t postColour = ToolColourOf(kTimePostColour);
    const uint32_t bandColour = ToolColourOf(kTimePostBandColour);
    const int16_t kind = chart::LineKind::TimePosts;
    // Position 1 is the first visible bar, so FirstVisibleBar 50 and startBar 60 give position 11
    // and X = 11 × BarSpacing + kPlotLeft.
    auto xOf = [&h](int position) { return float(position) * h.BarSpacing + chart::kPlotLeft; };
    // Every post and band is a set of its own; the copies follow them all.
    int16_t first = 0;
    int16_t last = 0;
    // Each post goes in a LineSet of its own. first and last track the stored line numbers across
    // all posts so the copies can cover the lot, and a refused post is skipped.
    auto post = [&](int position, int32_t style, uint32_t colour) {
        LineSet single(tools);
        if (!addTimeLine(single, price, xOf(position), style, colour, kind, 1))
            return;
        first = first == 0 ? single.last() : first;
        last = single.last();
    };
    int position = startBar - h.FirstVisibleBar + 1;
    post(position, chart::PenStyle::Solid, postColour);
    const float end = float(h.LoadedBars) + h.FreeSpaceBars;
    // Posts continue while the position is within the loaded bars plus the free space.
    for (position += time; float(position) <= end; position += time) {
        post(position, chart::PenStyle::Solid, postColour);
        if (inBand > 0)
            post(position - inBand, chart::PenStyle::Dot, bandColour);
        if (outBand > 0)
            post(position + outBand, chart::PenStyle::Dot, bandColour);
    }
    tools.RePaintLines(price, chart::LayerId::DrawnLines, true);
    // With nothing stored, first stays 0 and copySetToPanes does nothing.
    internal::copySetToPanes(tools, first, last);
}

} // namespace tools
