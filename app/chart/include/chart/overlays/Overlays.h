#pragma once
// Drawing that goes on top of a chart's own bars: a stored chart drawn
// behind the chart as a faint watermark (the seasonal chart's overlay), and
// the ex-dividend and payment-date markers of an instrument. The minute-data
// overlays of intraday charts are in MinuteOverlay.h.

#include <chart/drawing/DrawingFunctions.h>
#include <chart/drawing/Layers.h>
#include <chart/geometry/ScalingFunctions.h>

#include <common/DataRecords.h>

#include <cstdint>
#include <span>

namespace chart {

// The program's stored overlay chart: the geometry the stored chart had,
// with the meaning of the chart header's fields of the same names.
struct OverlayRecord {
    int16_t FirstVisibleBar = 0;
    int16_t LastVisibleBar = 0;
    float BarSpacing = 0;
    float ScaleBottom = 0;
    float ScaleFactor = 0;
};

// The chart's header with the overlay's visible range, spacing and price
// scale, and the chart type it is drawn as.
ChartHeader WithOverlayGeometry(ChartHeader header, const OverlayRecord& overlay, int16_t chartType);
// The settings with the colour entry that chart type draws in given the
// "Overlay Chart Colour".
ChartSettings WithOverlayColour(ChartSettings settings, int entry);

// Draws the overlay bars as a watermark chart in the "Overlay Chart Colour",
// on the overlay's own visible range, spacing and vertical scale, and then
// the chart's own bars over it as the header asks; sets the header's
// OverlayShown. From then on the program draws overlays as watermarks (the
// "Overlay Type" setting becomes 1 for the rest of the run). The header
// keeps everything else as it was.
void PlotChartWithOverlay(LayerDC& priceDC, LayerDC* volumeDC, const OverlayRecord& overlay, ChartHeader& header,
                          BarArray overlayBars, BarArray chartBars, const ChartWindowHooks& hooks = {});

// One dividend of the chart: its ex date and pay date, whole day serials.
struct ChartDividend {
    int32_t ExDate = 0;
    int32_t PayDate = 0;
};

// The panes the dividend markers go into, summed into a mask.
namespace DividendPanes {
inline constexpr int Price = 1;
inline constexpr int Indicator = 2;
inline constexpr int Histogram = 4;
inline constexpr int Volume = 8;
} // namespace DividendPanes

// For each dividend, its ex date and then its pay date: a dotted (ex) or
// dashed (pay) vertical line in the axis colour through the panes of the
// mask (in the price pane from Y 1100 down, elsewhere the full height), each
// added to layer 21 of its display area, and "XD" or "PD" at (X - 100, 600)
// in the price pane's layer 21 whatever the mask (a mask of 0 or above 15
// draws no lines). Only dates not before the first bar whose X lies strictly
// between 1500 and 18000 are marked; a date in the right margin is placed
// where its bar would be.
void DrawDividendMarkers(ChartLayers& layers, const DrawEnv& env, const PaneGeometry& geometry,
                         std::span<const ChartDividend> dividends, int paneMask);

} // namespace chart
