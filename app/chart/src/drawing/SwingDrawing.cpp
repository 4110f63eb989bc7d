/*
 * Draws swing charts from a chart's bars: a Gann swing step line over the price pane, with
 * optional volume bars, and a linear swing line stretched across a fixed width. Both paths build
 * one indicator slot from the chart header with SwingPlotSlot, size a one-line value matrix from
 * the bars, and fill it with FindSwingLevels. Drawing happens only when that call reports more
 * than zero levels. The linear path passes the level count on to DrawLinearSwingLine, which sets
 * the slot's spacing from it before turning the line into points.
 */
#include <chart/drawing/SwingDrawing.h>

#include <platform/numeric.h>

#include "StepLine.h"

#include <chart/drawing/DrawingFunctions.h>
#include <chart/drawing/IndicatorDrawing.h>

#include <indicators/CalculateInds.h>

#include <algorithm>
#include <array>

namespace chart {

namespace {

// The linear line spreads n steps over this width, so its last step always lands at X 1500 + 15500
// = 17000, whatever n is.
constexpr float kLinearSwingWidth = 15500;

// The bars of the array as the swing calculation reads them (bar 1 first).
indicators::BarView barView(BarArray bars)
{
    // A one-element array holds no bars (element 0 is not a bar), so it gives the same empty view
    // as an empty array.
    return bars.size() < 2 ? indicators::BarView{} : indicators::BarView::of<PriceBar>(bars.subspan(1));
}

// A private value matrix of one line over the chart's bars.
indicators::IndicatorValues swingValues(BarArray bars, const ChartHeader& header)
{
    // The matrix gets at least one row, even with no bars and LoadedBars of 0. Example: 11
    // elements (10 bars) and LoadedBars 25 give 25 rows.
    const int held = bars.empty() ? 0 : static_cast<int>(bars.size()) - 1;
    return indicators::IndicatorValues(1, std::max({held, static_cast<int>(header.LoadedBars), 1}));
}

} // namespace

indicators::IndicatorSlot SwingPlotSlot(const ChartHeader& header, int16_t defaultSwingPeriod, int16_t displayArea)
{
    indicators::IndicatorSlot slot;
    // Only a header swing size from 1 to 9 is used. Example: 0 or 12 falls back to the settings'
    // default period.
    slot.Value1 = header.SwingSize > 0 && header.SwingSize <= 9 ? header.SwingSize : defaultSwingPeriod;
    slot.Value2 = 1.0f;
    slot.LastBar = header.LoadedBars;
    slot.LogPrices = false;
    slot.ScaleMin = header.ScaleBottom;
    slot.ScaleUnit = header.ScaleFactor;
    slot.BarSpacing = header.BarSpacing;
    slot.FirstPlotBar = header.FirstVisibleBar;
    slot.LastPlotBar = header.LastVisibleBar;
    slot.FirstValidBar = header.FirstVisibleBar;
    slot.Colour = static_cast<int32_t>(Rgb::Blue);
    slot.ValueOffset = 0;
    slot.Level1 = 0;
    slot.DisplayArea = displayArea;
    slot.GroupSlot = 1;
    return slot;
}

// Volume bars are drawn whenever a volume layer is given, even when no swing levels were found.
void PlotSwingChart(LayerDC& priceDC, LayerDC* volumeDC, BarArray bars, const ChartHeader& header)
{
    std::array<indicators::IndicatorSlot, 1> plotSlots{
        SwingPlotSlot(header, priceDC.settings().SwingPeriod, DisplayAreaId::Price)};
    indicators::IndicatorValues values = swingValues(bars, header);
    const int n = indicators::CalculateInds::FindSwingLevels(barView(bars), values, plotSlots, 1);
    if (n > 0)
        PlotIndicatorStepLine(priceDC, plotSlots, values, 1);
    if (volumeDC)
        PlotVolumeBars(*volumeDC, header.FirstVisibleBar, header.LastVisibleBar - header.FirstVisibleBar + 1,
                       kPlotLeft + header.BarSpacing, bars, header, Rgb::Blue);
}

void PlotLinearSwingChart(LayerDC& dc, BarArray bars, const ChartHeader& header)
{
    std::array<indicators::IndicatorSlot, 1> plotSlots{
        SwingPlotSlot(header, dc.settings().SwingPeriod, DisplayAreaId::InfoPanel)};
    indicators::IndicatorValues values = swingValues(bars, header);
    // The whole part of Value1 is taken within the int16 range and passed negated. This call also
    // differs from the step-line call by passing LoadedBars and false.
    const int period = static_cast<int>(platform::wholePart(plotSlots[0].Value1, INT16_MIN, INT16_MAX));
    const int n =
        indicators::CalculateInds::FindSwingLevels(barView(bars), values, plotSlots, -period, header.LoadedBars, false);
    if (n > 0)
        DrawLinearSwingLine(dc, plotSlots, values, 1, n);
}

void DrawLinearSwingLine(LayerDC& dc, std::span<indicators::IndicatorSlot> plotSlots,
                         const indicators::IndicatorValues& values, int slot, int n)
{
    // slot is 1-based, and it must exist both in plotSlots and among the matrix's lines.
    if (n <= 0 || slot < 1 || static_cast<std::size_t>(slot) > plotSlots.size() || slot > values.lines())
        return;
    indicators::IndicatorSlot& s = plotSlots[static_cast<std::size_t>(slot - 1)];
    // This overwrites the caller's slot spacing. Example: n = 10 gives s = 1550, so row 1 sits at
    // X 1500 + 1550 = 3050 and row 10 at 1500 + 10 × 1550 = 17000.
    s.BarSpacing = kLinearSwingWidth / static_cast<float>(n);
    // The points are taken from rows 1 to n of the slot's line, matching the n levels found.
    const std::vector<QPoint> points = Internal::StepLinePoints(s, values.line(slot), 1, n, s.BarSpacing);
    if (points.empty())
        return;
    int32_t width = 0;
    DrawPolyline(dc, points, PenStyle::Solid, width, static_cast<uint32_t>(s.Colour));
}

} // namespace chart
