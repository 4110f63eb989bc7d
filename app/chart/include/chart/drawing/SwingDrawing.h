#pragma once
// The swing chart (chart type 8): the price bars give way to the line of the
// chart's swing levels, found by the indicator engine's swing calculation.
// With swing type 0 the levels are a stepped blue line at the bars' own
// places and the volume lines turn blue; any other swing type spreads the
// successive levels evenly across the pane, however many bars each swing
// lasted.

#include <chart/drawing/Layers.h>
#include <chart/geometry/ScalingFunctions.h>

#include <common/DataRecords.h>

#include <indicators/IndicatorTypes.h>

#include <span>

namespace chart {

// The plot slot through which a swing chart draws its levels: the chart's
// swing period (the header's SwingSize when it is 1 to 9, else
// defaultSwingPeriod, the "Swing Period" setting), its bars and price scale,
// blue, in displayArea.
indicators::IndicatorSlot SwingPlotSlot(const ChartHeader& header, int16_t defaultSwingPeriod, int16_t displayArea);

// The stepped swing line of the visible bars into the price pane's data
// layer and, with a volume context, every visible bar's volume line in blue.
// The volume lines are drawn even when no swing is found.
void PlotSwingChart(LayerDC& priceDC, LayerDC* volumeDC, BarArray bars, const ChartHeader& header);

// The evenly spaced swing line of all loaded bars into the context given
// (layer 1 of the chart's price pane or of its side panel).
void PlotLinearSwingChart(LayerDC& dc, BarArray bars, const ChartHeader& header);

// The line through rows 1 to n of the slot's column, one level every
// 15500 / n units from X 1500 + 15500 / n to X 17000, stepping at each
// change; the spacing is stored as the slot's BarSpacing. Nothing for n of
// 0 or less.
void DrawLinearSwingLine(LayerDC& dc, std::span<indicators::IndicatorSlot> plotSlots,
                         const indicators::IndicatorValues& values, int slot, int n);

} // namespace chart
