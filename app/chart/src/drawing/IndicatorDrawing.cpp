/*
 * Plots an indicator's values on a LayerDC as a line or dots, a step line or a histogram, mapping
 * each value to logical Y through its slot's scale. Slots, value lines and bars count from 1.
 * Out-of-range lookups give a null slot, an empty column or NaN, which the plotters skip while
 * still advancing X, so gaps keep their place. FirstPointOffset sets where X starts and may move
 * the slot's FirstPlotBar, so callers run it before walking the bars. Level lines take the group
 * slot's scale.
 */
#include <chart/drawing/IndicatorDrawing.h>

#include "StepLine.h"

#include <chart/drawing/DrawingFunctions.h>
#include <chart/geometry/ScalingFunctions.h>

#include <platform/numeric.h>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

constexpr int16_t kWilliamsR = 36;
constexpr int16_t kBigMoneyIndex = 83;
// Dots of a short series are wider dashes.
constexpr std::size_t kWideDotsUpTo = 101;

indicators::IndicatorSlot* slotAt(PlotSlots plotSlots, int slot)
{
    // Slot numbers count from 1; anything outside the table gives null.
    if (slot < 1 || static_cast<std::size_t>(slot) > plotSlots.size())
        return nullptr;
    return &plotSlots[static_cast<std::size_t>(slot - 1)];
}

// A scale divisor that gives a mapping.
bool divides(float divisor)
{
    // Rejects zero, infinity and NaN before any division by ScaleUnit.
    return divisor != 0 && std::isfinite(divisor);
}

// The slot's column of the value matrix; empty when the matrix has no such
// line.
std::span<const float> columnOf(const indicators::IndicatorValues& values, int slot)
{
    if (slot < 1 || slot > values.lines())
        return {};
    return values.line(slot);
}

// Value of a column at bar b; NaN outside it.
float valueAt(std::span<const float> column, int bar)
{
    // NaN marks a gap that callers skip.
    if (bar < 1 || static_cast<std::size_t>(bar) > column.size())
        return std::nanf("");
    return column[static_cast<std::size_t>(bar - 1)];
}

QPoint rounded(double x, double y)
{
    return {platform::toInt32(x), platform::toInt32(y)};
}

void levelLine(LayerDC& dc, float y, uint32_t colour)
{
    int32_t width = 0;
    DrawChartLine(dc, kPlotLeft, y, kPlotRight, y, PenStyle::Solid, width, colour);
}

} // namespace

float FirstPointOffset(indicators::IndicatorSlot& slot)
{
    const float spacing = slot.BarSpacing;
    const auto first = static_cast<float>(slot.FirstPlotBar);
    // With spacing 20: a first bar equal to valid bar 7 gives 140, and first bar 9 after valid bar
    // 7 gives 20. First bar 3 before valid bar 7 gives (7-3+1)·20 = 100 and moves FirstPlotBar to
    // 7, so the walk starts at the first valid bar.
    if (first == slot.FirstValidBar)
        return first * spacing;
    if (first > slot.FirstValidBar)
        return spacing;
    const float offset = (slot.FirstValidBar - first + 1) * spacing;
    slot.FirstPlotBar = platform::toInt16(slot.FirstValidBar);
    return offset;
}

void PlotIndicatorLine(LayerDC& dc, PlotSlots plotSlots, const indicators::IndicatorValues& values, int slot)
{
    indicators::IndicatorSlot* s = slotAt(plotSlots, slot);
    if (!s || !divides(s->ScaleUnit))
        return;
    const double spacing = s->BarSpacing;
    // Must run before the loop reads FirstPlotBar, since it may raise it.
    const double offset = FirstPointOffset(*s);
    const bool volumePane = s->DisplayArea == DisplayAreaId::Volume;
    const std::span<const float> column = columnOf(values, slot);

    std::vector<QPoint> points;
    points.reserve(static_cast<std::size_t>(std::max(s->LastPlotBar - s->FirstPlotBar + 1, 0)));
    int j = 0;
    // j advances on skipped bars too, so each point keeps its bar's X.
    for (int bar = s->FirstPlotBar; bar <= s->LastPlotBar; ++bar, ++j) {
        const double v = valueAt(column, bar);
        if (std::isnan(v))
            continue;
        // The volume pane maps (v-ScaleMin)/ScaleUnit as a share of the full height; other panes
        // take v×100 and count ScaleUnit per logical unit.
        double y = volumePane ? kLogicalExtent - (v - s->ScaleMin) / s->ScaleUnit * kLogicalExtent
                              : kLogicalExtent - (v * 100 - s->ScaleMin) / s->ScaleUnit;
        y = std::clamp(y, 0.0, static_cast<double>(kLogicalExtent));
        // In the price pane, points stay at or below kPriceTop.
        if (s->DisplayArea == DisplayAreaId::Price)
            y = std::max(y, static_cast<double>(kPriceTop));
        points.push_back(rounded(kPlotLeft + offset + j * spacing, y));
    }
    if (!points.empty()) {
        if (s->PlotAsDots) {
            // Series of up to 101 points get dots 75 units wide; longer ones get 50.
            DrawPointMarks(dc, points, PenStyle::Solid, points.size() <= kWideDotsUpTo ? 75 : 50, s->Colour);
        } else {
            int32_t width = 0;
            DrawPolyline(dc, points, PenStyle::Solid, width, s->Colour);
        }
    }

    // Levels and the zero line stand on the scale of the indicator's first
    // slot.
    const indicators::IndicatorSlot* group = slotAt(plotSlots, s->GroupSlot);
    if (!group || !divides(group->ScaleUnit))
        return;
    for (const float level : {s->Level1, s->Level2, s->Level3, s->Level4}) {
        // The first level that is not positive, NaN included, ends the list.
        if (!(level > 0))
            break;
        float y = ConvertIndValueToY(plotSlots, level, s->GroupSlot);
        // Williams %R runs from 0 at the top down to -100.
        if (s->IndicatorId == kWilliamsR)
            y = kLogicalExtent - y;
        levelLine(dc, y, s->Colour);
    }
    // A positive ValueOffset draws one more level line at that value.
    if (s->ValueOffset > 0)
        levelLine(dc, ConvertIndValueToY(plotSlots, s->ValueOffset, s->GroupSlot), s->Colour);
}

void PlotIndicatorStepLine(LayerDC& dc, PlotSlots plotSlots, const indicators::IndicatorValues& values, int slot)
{
    const indicators::IndicatorSlot* s = slotAt(plotSlots, slot);
    if (!s)
        return;
    const std::vector<QPoint> points =
        Internal::StepLinePoints(*s, columnOf(values, slot), s->FirstPlotBar, s->LastPlotBar, s->BarSpacing);
    if (points.empty())
        return;
    int32_t width = 0;
    DrawPolyline(dc, points, PenStyle::Solid, width, s->Colour);
}

void PlotIndicatorHistogram(LayerDC& dc, PlotSlots plotSlots, const indicators::IndicatorValues& values, int slot)
{
    indicators::IndicatorSlot* s = slotAt(plotSlots, slot);
    if (!s)
        return;
    const bool fromBottom = HistogramRisesFromBottom(s->IndicatorId);
    // Flagged indicators rise from the bottom; the others grow up or down from the middle.
    const double base = fromBottom ? kLogicalExtent : kLogicalExtent / 2;
    const bool bigMoney = s->IndicatorId == kBigMoneyIndex;
    const uint32_t lineColour = bigMoney ? dc.settings().colour(ColourEntry::Axis) : static_cast<uint32_t>(s->Colour);
    const double spacing = s->BarSpacing;
    const double offset = FirstPointOffset(*s);
    const double halfWidth = 0.42 * spacing;
    if (!fromBottom)
        levelLine(dc, kLogicalExtent / 2, lineColour);

    // The same proportion as the histogram's value axis.
    const double fullScale = std::max(static_cast<double>(s->ScaleMax), std::fabs(static_cast<double>(s->ScaleMin)));
    // A scale with no positive finite extent draws no bars.
    if (!(fullScale > 0) || !std::isfinite(fullScale))
        return;
    const std::span<const float> column = columnOf(values, slot);
    int j = 0;
    for (int bar = s->FirstPlotBar; bar <= s->LastPlotBar; ++bar, ++j) {
        const double v = valueAt(column, bar);
        if (std::isnan(v))
            continue;
        const double x = kPlotLeft + offset + j * spacing;
        int32_t y = 0;
        // With fullScale 50, v=25 lands half of base above base, and v=-25 half of base below;
        // both are clamped to 0..kLogicalExtent.
        if (v > 0)
            y = std::max(platform::toInt32(base - v / fullScale * base), 0);
        else
            y = std::min(platform::toInt32(base + std::fabs(v) / fullScale * base), static_cast<int32_t>(kLogicalExtent));
        uint32_t colour = static_cast<uint32_t>(s->Colour);
        // Big Money bars at or below the middle take the colour held in Value4.
        if (bigMoney && y >= kLogicalExtent / 2)
            colour = static_cast<uint32_t>(platform::toInt32(s->Value4));
        if (fromBottom) {
            const auto at = static_cast<float>(platform::toInt32(x));
            int32_t width = 0;
            // A bar from the bottom is a vertical line from y down to kLogicalExtent at the
            // rounded X.
            DrawChartLine(dc, at, static_cast<float>(y), at, kLogicalExtent, PenStyle::Solid, width, colour);
        } else {
            // Middle bars are boxes 0.84 of the spacing wide, running from y to the middle.
            DrawFilledBox(dc, platform::toInt32(x - halfWidth), y, platform::toInt32(x + halfWidth),
                          static_cast<int32_t>(kLogicalExtent / 2), PenStyle::Solid, 0, colour);
        }
    }
}

namespace Internal {

std::vector<QPoint> StepLinePoints(const indicators::IndicatorSlot& slot, std::span<const float> column, int first,
                                   int last, float spacing)
{
    std::vector<QPoint> points;
    // Over the volume pane the series has no step form.
    if (slot.DisplayArea == DisplayAreaId::Volume || !divides(slot.ScaleUnit))
        return points;
    int j = 0;
    for (int row = first; row <= last; ++row, ++j) {
        const double v = valueAt(column, row);
        if (std::isnan(v))
            continue;
        // The first point sits one spacing right of kPlotLeft, whatever the first row is.
        const double x = kPlotLeft + spacing + static_cast<double>(j) * spacing;
        double y = kLogicalExtent - (v * 100 - slot.ScaleMin) / slot.ScaleUnit;
        // The line runs level to this bar's X before it turns to the new value.
        if (!points.empty() && points.back().y() != y) {
            // With spacing 20, y 800 then 600 gives (x,800), (x+20,800), (x+20,600): a level run,
            // then a vertical step.
            const QPoint previous = points.back();
            points.push_back(QPoint(platform::toInt32(previous.x() + static_cast<double>(spacing)), previous.y()));
        }
        y = std::clamp(y, 0.0, static_cast<double>(kLogicalExtent));
        // Price-pane values above kPriceTop are dropped rather than clamped.
        if (slot.DisplayArea == DisplayAreaId::Price && y < kPriceTop)
            continue;
        points.push_back(rounded(x, y));
    }
    return points;
}

} // namespace Internal

} // namespace chart
