#pragma once
// The seasonal chart a chart window draws after loading an instrument from
// 1 January of last year: this year's bars from the left edge, last year's
// behind them at the same spacing, so that the same trading day of both
// years stands at the same place.

class frmDisplayScreen;

namespace tools {

// Rebuilds the window's display as the seasonal chart. Indicators and drawn
// objects go; the program's stored overlay is used for the drawing and is
// empty afterwards. False, with the chart left as plotted, when the bars do
// not reach into both years.
bool PlotSeasonalChart(frmDisplayScreen& window);

} // namespace tools
