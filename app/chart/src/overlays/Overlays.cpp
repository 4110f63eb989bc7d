/*
 * Draws one chart's bars over another's and marks dividend dates across the panes.
 * WithOverlayGeometry and WithOverlayColour return altered copies of a header and of settings. The
 * overlay can then be drawn with its own visible range, spacing, scale and colour while the
 * caller's header and colours stay as they were. PlotChartWithOverlay uses both to draw the
 * overlay first and the chart after it. DrawDividendMarkers turns each dividend date into an x
 * through PaneGeometry and draws lines into the Dividends layer of the selected panes.
 */
#include <chart/overlays/Overlays.h>

#include <common/ProgramState.h>

#include <platform/numeric.h>

#include <QString>

namespace chart {

namespace {

constexpr int16_t kWatermarkChart = 7;
constexpr float kDividendLineTop = 1100;
constexpr int kAllDividendPanes = 15;

} // namespace

ChartHeader WithOverlayGeometry(ChartHeader header, const OverlayRecord& overlay, int16_t chartType)
{
    header.FirstVisibleBar = overlay.FirstVisibleBar;
    header.LastVisibleBar = overlay.LastVisibleBar;
    header.BarSpacing = overlay.BarSpacing;
    header.ScaleBottom = overlay.ScaleBottom;
    header.ScaleFactor = overlay.ScaleFactor;
    header.ChartType = chartType;
    return header;
}

ChartSettings WithOverlayColour(ChartSettings settings, int entry)
{
    // Entries start at 1, so entry n replaces element n − 1. Anything drawn with that entry then
    // comes out in the overlay colour.
    settings.SystemColourTable[static_cast<std::size_t>(entry - 1)] = settings.colour(ColourEntry::Overlay);
    return settings;
}

void PlotChartWithOverlay(LayerDC& priceDC, LayerDC* volumeDC, const OverlayRecord& overlay, ChartHeader& header,
                          BarArray overlayBars, BarArray chartBars, const ChartWindowHooks& hooks)
{
    // Sets the program-wide overlay type before drawing.
    programState().OverlayType = 1;

    // The overlay keeps its own scale and spacing and draws as a watermark
    // in the overlay colour; the chart's header and colours stay untouched.
    const ChartHeader overlayHeader = WithOverlayGeometry(header, overlay, kWatermarkChart);
    const ChartSettings overlayColours = WithOverlayColour(priceDC.settings(), ColourEntry::Watermark);
    LayerDC overlayPrice = priceDC.withSettings(overlayColours);
    LayerDC overlayVolume = volumeDC ? volumeDC->withSettings(overlayColours) : LayerDC();
    // The overlay is drawn first, so the chart's bars, drawn next with the untouched header, lie
    // over it.
    PlotPriceBars(overlayPrice, volumeDC ? &overlayVolume : nullptr, overlayBars, overlayHeader, hooks);

    PlotPriceBars(priceDC, volumeDC, chartBars, header, hooks);
    header.OverlayShown = -1;
}

void DrawDividendMarkers(ChartLayers& layers, const DrawEnv& env, const PaneGeometry& geometry,
                         std::span<const ChartDividend> dividends, int paneMask)
{
    const BarArray bars = geometry.bars();
    if (!geometry.hasBar(1))
        return;
    const double firstDate = bars[1].Date;
    const uint32_t axis = env.Settings ? env.Settings->colour(ColourEntry::Axis) : Rgb::Black;
    auto contextOf = [&](int area) {
        DrawEnv areaEnv = env;
        areaEnv.CurrentDisplayArea = area;
        return layers.CreateNewMetaFile(area, LayerId::Dividends, areaEnv);
    };
    LayerDC priceDC = contextOf(DisplayAreaId::Price);
    priceDC.setTextColour(axis);

    auto mark = [&](int32_t date, int32_t penStyle, const char* label) {
        const float x = geometry.ConvertDateToX(date);
        // Skips dates before the first bar and dates that map outside the plot, including the 0
        // that ConvertDateToX gives off-chart dates.
        if (!(x > kPlotLeft && x < kPlotRight) || date < firstDate)
            return;
        const Pen pen{penStyle, 1, axis};
        const int32_t at = platform::toInt32(x);
        // paneMask holds one bit per display area from Price to Volume. A mask outside 0 ..
        // kAllDividendPanes draws no lines, but the label is still drawn.
        if (paneMask >= 0 && paneMask <= kAllDividendPanes) {
            for (int area = DisplayAreaId::Price; area <= DisplayAreaId::Volume; ++area) {
                if ((paneMask & (1 << area)) == 0)
                    continue;
                // In the price pane the line starts at kDividendLineTop, below the label's height
                // of 600, while other panes draw from 0.
                const int32_t top = area == DisplayAreaId::Price ? static_cast<int32_t>(kDividendLineTop) : 0;
                LayerDC dc = area == DisplayAreaId::Price ? priceDC : contextOf(area);
                dc.line(QPoint(at, top), QPoint(at, static_cast<int32_t>(kLogicalExtent)), pen);
            }
        }
        // The label goes into the price pane whatever the mask, 100 units left of the line.
        priceDC.textOut(QPoint(platform::toInt32(x - 100.0), 600), QString::fromLatin1(label), TextFit::Label);
    };
    for (const ChartDividend& dividend : dividends) {
        mark(dividend.ExDate, PenStyle::Dot, "XD");
        mark(dividend.PayDate, PenStyle::Dash, "PD");
    }
}

} // namespace chart
