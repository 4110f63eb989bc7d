// The year-to-date seasonal chart: this year's bars from the left edge with
// last year's drawn behind them at the same spacing, through the program's
// overlay store, which is left empty afterwards.

#include <tools/SeasonalChart.h>

#include <chart/drawing/ScaleDrawing.h>
#include <chart/geometry/ScalingFunctions.h>
#include <chart/overlays/OverlayChart.h>
#include <chart/overlays/Overlays.h>
#include <chart/windows/frmDisplayScreen.h>

namespace tools {

namespace {
constexpr int16_t kSeasonalPeriodCode = 12;
} // namespace

bool PlotSeasonalChart(frmDisplayScreen& window)
{
    chart::ChartState& s = window.state();
    ChartHeader& h = s.Header;
    const int full = h.FullViewBars;
    if (full < 1 || full > s.barCount())
        return false;
    const int thisYear = chart::GetSeasonalDayOffset(kSeasonalPeriodCode, s.PriceBars, full);
    const int lastYear = full - thisYear;
    // Without bars on both sides of the new year there is nothing to lay
    // over each other: the chart stays as it was plotted.
    if (thisYear < 1 || lastYear < 1)
        return false;

    chart::StoredOverlay& stored = chart::storedOverlay();
    stored.OverlayBars = s.PriceBars;
    int n = 0;
    for (int i = lastYear + 1; i <= full; ++i)
        s.PriceBars[std::size_t(++n)] = stored.OverlayBars[std::size_t(i)];

    h.LastVisibleBar = h.FullViewBars = h.LoadedBars = int16_t(lastYear);
    h.FirstVisibleBar = 1;
    chart::CalculateBarSpacing(h);
    stored.OverlayStored = true;
    stored.Header = h;
    const chart::OverlayRecord overlay{1, int16_t(lastYear), h.BarSpacing, h.ScaleBottom, h.ScaleFactor};

    // This year laid out at last year's spacing.
    h.LastVisibleBar = h.FullViewBars = h.LoadedBars = int16_t(n);
    h.FirstVisibleBar = 1;

    window.RemoveAll(0);
    using chart::DisplayAreaId::Price;
    using chart::DisplayAreaId::Volume;
    s.Layers.at(Price, chart::LayerId::Data).clear();
    s.Layers.at(Volume, chart::LayerId::Data).clear();
    {
        chart::LayerDC price = window.CreateNewMetaFile(Price, chart::LayerId::Data);
        chart::LayerDC volume = window.CreateNewMetaFile(Volume, chart::LayerId::Data);
        chart::PlotChartWithOverlay(price, &volume, overlay, h, stored.OverlayBars, s.PriceBars);
    }
    // The time axis of this year's bars, by month.
    s.Layers.at(chart::DisplayAreaId::TimeAxis, chart::LayerId::Scales).clear();
    {
        chart::LayerDC axis = window.CreateNewMetaFile(chart::DisplayAreaId::TimeAxis, chart::LayerId::Scales);
        chart::DrawTimeScale(axis, s.PriceBars, h, s.Grid.TimeX, true);
    }
    window.UpdateDisplayAreas(Price, chart::DisplayAreaId::TimeAxis, 0, 0);
    stored = chart::StoredOverlay{};
    return true;
}

} // namespace tools
