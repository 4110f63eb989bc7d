#pragma once
// The program's one overlay chart: a chart the user stores, drawn behind
// another chart of the same period and number of bars, on its own vertical
// scale, as a watermark (or as a line chart with the "Overlay Type" setting
// 0) in the "Overlay Chart Colour".

#include <chart/drawing/Layers.h>
#include <chart/geometry/ScalingFunctions.h>
#include <chart/overlays/MinuteOverlay.h>

#include <common/DataRecords.h>

#include <string>
#include <vector>

namespace chart {

// The stored chart: its header as it was stored and a copy of its bars.
struct StoredOverlay {
    bool OverlayStored = false;
    ChartHeader Header;
    std::vector<PriceBar> OverlayBars; // 1-based like a chart's bars
};

// The program's stored overlay.
StoredOverlay& storedOverlay();

// Stores the chart as the overlay and answers the caption of the chart menu's
// overlay item, "Overlay:- " and the first 25 characters of the trimmed
// name. With clearArray while an overlay is stored, forgets it instead and
// answers an empty text.
std::string StoreOverlay(bool clearArray, const ChartHeader& header, BarArray bars);

// Draws the stored overlay under the chart's price data layer, on the
// overlay's own visible range, spacing and scale, and sets OverlayShown. A
// zoomed chart, one whose number of bars or period differs from the
// overlay's, is refused with its message ("Overlay Like with Like"); with no
// overlay stored only a beep. False when nothing was drawn.
bool PlotOverlay(ChartLayers& layers, const DrawEnv& env, ChartHeader& header, int overlayType);

// The eMini or XJO minute line over the price data layer of the SPI futures
// chart (its code holds "FUT-SPI" in any case); any other chart is refused
// with "The eMini overlay can only be displayed on the FUT-SPI chart." ("eMini
// Overlay Chart", or the XJO texts). shown takes true when the line was asked
// for on the right chart.
bool PlotIndexOverlay(MinuteMarket market, ChartLayers& layers, const DrawEnv& env, BarArray bars,
                      const ChartHeader& header, const MinuteOverlayFiles& files, bool& shown);

// Deleting one index overlay: false with "There is NO emini overlay to
// delete." ("Delete eMini", or the XJO texts) when it is not shown;
// otherwise its flag is cleared and the caller redraws the chart and draws
// the other overlay again when that one is shown.
bool DeleteIndexOverlay(MinuteMarket market, bool& eMiniShown, bool& xjoShown);

} // namespace chart
