/*
 * Keeps one stored copy of a chart's header and bars and draws it under another chart, and lets
 * the two minute-level index overlays be drawn or marked deleted. StoreOverlay fills the single
 * shared StoredOverlay that PlotOverlay reads, so a chart must be stored before another can be
 * overlaid. PlotOverlay checks the target chart against the stored one and draws the stored bars
 * with the stored scale. It then puts the chart's own data-layer commands back after them.
 * Refusals beep and explain themselves in a message box.
 */
#include <chart/overlays/OverlayChart.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/overlays/Overlays.h>

#include <platform/msgbox.h>
#include <platform/text.h>

#include <string>

namespace chart {

namespace {

constexpr const char* kTitle = "Overlay Like with Like";
constexpr int16_t kLineChart = 2;
constexpr int16_t kWatermarkChart = 7;
constexpr std::size_t kCaptionNameLength = 25;

const char* periodWord(float period)
{
    // Any period other than 1 or 5 reads as monthly.
    return period == 1 ? "daily" : period == 5 ? "weekly" : "monthly";
}

void refuse(const std::string& text)
{
    platform::Beep();
    platform::MsgBox(text, platform::MB_Critical, kTitle);
}

} // namespace

StoredOverlay& storedOverlay()
{
    // As a function-local static, it is one overlay shared by every caller for the program's
    // lifetime.
    static StoredOverlay overlay;
    return overlay;
}

std::string StoreOverlay(bool clearArray, const ChartHeader& header, BarArray bars)
{
    StoredOverlay& stored = storedOverlay();
    // Clearing happens only when something is stored, and it returns an empty caption. With
    // nothing stored, the call falls through and stores the given chart.
    if (clearArray && stored.OverlayStored) {
        stored = StoredOverlay{};
        return {};
    }
    stored.OverlayStored = true;
    stored.Header = header;
    stored.OverlayBars.assign(bars.begin(), bars.end());
    // The caption shows at most kCaptionNameLength characters of the trimmed name.
    return "Overlay:- " + platform::text::trim(header.Name).substr(0, kCaptionNameLength);
}

bool PlotOverlay(ChartLayers& layers, const DrawEnv& env, ChartHeader& header, int overlayType)
{
    // Only an unzoomed chart, showing bars 1 .. LoadedBars, accepts an overlay.
    if (header.FirstVisibleBar != 1 || header.LastVisibleBar != header.LoadedBars) {
        refuse("An overlay cannot be displayed on a zoomed chart.");
        return false;
    }
    const StoredOverlay& stored = storedOverlay();
    if (!stored.OverlayStored) {
        platform::Beep();
        return false;
    }
    const ChartHeader& overlay = stored.Header;
    if (header.LoadedBars != overlay.LoadedBars) {
        refuse("The overlay has " + std::to_string(overlay.LoadedBars) + " records loaded where as the chart has " +
               std::to_string(header.LoadedBars) + " records loaded.\r\n" +
               "Both charts need to have the same number of data records loaded. eg: Reload\r\n"
               "your overlay chart with the same number of records as the selected chart, resave\r\n"
               "the data and then replot the overlay.");
        return false;
    }
    if (header.Period != overlay.Period) {
        refuse(std::string("The overlay is a ") + periodWord(overlay.Period) +
               " chart where as the selected chart has " + periodWord(header.Period) +
               " data.\r\nBoth charts must be of the same type.");
        return false;
    }

    // The overlay on its own scale and spacing, drawn in the overlay colour
    // by the chart type it is shown as; the chart's header stays as it was.
    const OverlayRecord geometry{overlay.FirstVisibleBar, overlay.LastVisibleBar, overlay.BarSpacing,
                                 overlay.ScaleBottom, overlay.ScaleFactor};
    // overlayType 0 draws the overlay as a line chart and any other value as a watermark, with the
    // matching colour entry swapped for the overlay colour.
    const ChartHeader shown =
        WithOverlayGeometry(header, geometry, overlayType != 0 ? kWatermarkChart : kLineChart);
    // A missing settings pointer falls back to default settings before the colour swap.
    const ChartSettings colours = WithOverlayColour(env.Settings ? *env.Settings : ChartSettings{},
                                                    overlayType != 0 ? ColourEntry::Watermark : ColourEntry::LineChart);
    DrawEnv overlayEnv = env;
    overlayEnv.Settings = &colours;

    // The chart's own data goes back on top of the overlay.
    Layer& data = layers.at(DisplayAreaId::Price, LayerId::Data);
    // The chart's commands are copied before the layer is cleared. The overlay is then drawn into
    // the empty layer and the copies are appended after it, so they are drawn over it.
    const Layer chartData = data;
    data.clear();
    {
        // The context lives only in this block, so it is gone before the saved commands are
        // appended.
        LayerDC dc = layers.CreateNewMetaFile(DisplayAreaId::Price, LayerId::Data, overlayEnv);
        PlotPriceBars(dc, nullptr, stored.OverlayBars, shown);
    }
    for (const Layer::Command& command : chartData.commands())
        data.append(command, chartData.points(command), chartData.text(command));
    header.OverlayShown = -1;
    return true;
}

bool PlotIndexOverlay(MinuteMarket market, ChartLayers& layers, const DrawEnv& env, BarArray bars,
                      const ChartHeader& header, const MinuteOverlayFiles& files, bool& shown)
{
    const bool eMini = market == MinuteMarket::EMini;
    // The trimmed symbol is matched case-insensitively.
    if (platform::text::upper(platform::text::trim(header.Symbol)).find("FUT-SPI") == std::string::npos) {
        platform::MsgBox(std::string("The ") + (eMini ? "eMini" : "XJO") +
                             " overlay can only be displayed on the\r\nFUT-SPI chart.",
                         platform::MB_Information, eMini ? "eMini Overlay Chart" : "XJO Overlay Chart");
        return false;
    }
    LayerDC dc = layers.CreateNewMetaFile(DisplayAreaId::Price, LayerId::Data, env);
    if (eMini)
        PlotEMiniOverlayLine(dc, bars, header, files);
    else
        PlotXJOOverlayLine(dc, bars, header, files);
    // shown is set once drawing is attempted, even if the overlay found no data.
    shown = true;
    return true;
}

bool DeleteIndexOverlay(MinuteMarket market, bool& eMiniShown, bool& xjoShown)
{
    const bool eMini = market == MinuteMarket::EMini;
    bool& shown = eMini ? eMiniShown : xjoShown;
    if (!shown) {
        platform::MsgBox(eMini ? "There is NO emini overlay to delete." : "There is NO XJO overlay to delete.",
                         platform::MB_Information, eMini ? "Delete eMini" : "Delete XJO");
        return false;
    }
    // Only the flag is cleared here; nothing is removed from the layers.
    shown = false;
    return true;
}

} // namespace chart
