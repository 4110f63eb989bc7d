#pragma once
// One output series of an indicator on a chart pane: a line (or a row of
// dots) with the slot's limit levels and zero line, the stepped line of the
// Gann swing chart, or histogram bars. Each routine draws one plot slot's
// column of the value matrix into the recording context the caller opened
// for it (the slot's indicator layer of its display area).
//
// plotSlots are the chart's plot slots, plotSlots[0] being slot 1, and `slot`
// is the slot to draw; the limit levels and the zero line use the scale of
// the slot's GroupSlot. The caller copies the chart's BarSpacing into the
// slot and sets FirstPlotBar and LastPlotBar before it draws; Show Mode is
// the caller's to switch off while indicators are drawn.
//
// Values are read from the matrix in stored units, one hundredth of what is
// shown (a relative strength index of 70 is stored as 0.70); a slot's scale
// fields, levels and ValueOffset are in displayed units, so a line maps
// value x 100 - except over the volume pane (DisplayArea 3), where the
// values are volumes mapped against the slot's range. A slot whose scale
// gives no mapping (a ScaleUnit of 0, a histogram whose larger scale end is
// 0) draws no series.

#include <chart/drawing/Layers.h>

#include <indicators/IndicatorTypes.h>

#include <span>

namespace chart {

// The chart's plot slots, writable: the line and histogram move a slot's
// FirstPlotBar forward to its first valid bar.
using PlotSlots = std::span<indicators::IndicatorSlot>;

// The distance of the series' first point from X 1500: the first valid
// bar's own place on an unzoomed chart, one spacing on a chart zoomed past
// it, and the valid bar's place after a zoom that starts before it, when
// FirstPlotBar also moves forward to FirstValidBar.
float FirstPointOffset(indicators::IndicatorSlot& slot);

// The series of bars FirstPlotBar to LastPlotBar as a line, or with
// PlotAsDots as short level dashes (75 units wide up to 101 points, else 50);
// then the positive levels Level1 to Level4 up to the first that is not
// positive (mirrored for Williams %R, id 36), and the zero line at a positive
// ValueOffset, each from X 1500 to 18000 in the slot's colour.
void PlotIndicatorLine(LayerDC& dc, PlotSlots plotSlots, const indicators::IndicatorValues& values, int slot);

// The series as a stepped line from X 1500 + BarSpacing, one bar a spacing:
// level to the next bar's X, then vertically to its value. No levels. A slot
// over the volume pane draws nothing.
void PlotIndicatorStepLine(LayerDC& dc, PlotSlots plotSlots, const indicators::IndicatorValues& values, int slot);

// The series as histogram bars. Ids 48, 84 and 89 rise as lines from the
// pane's bottom edge; the others are filled boxes 0.84 spacings wide between
// the value and a centre line at Y 10000, which is drawn first (in the axis
// colour for the big money index, id 83, whose bars below the centre take
// the colour held in the slot's Value4). A value fills the height from the
// base in proportion to the larger of |ScaleMin| and ScaleMax.
void PlotIndicatorHistogram(LayerDC& dc, PlotSlots plotSlots, const indicators::IndicatorValues& values, int slot);

} // namespace chart
