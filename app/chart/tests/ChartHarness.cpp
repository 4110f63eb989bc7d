/*
 * A test window that lays out a chart's six display areas and plots one loaded file through the
 * chart drawing functions. The layout is four stacked panes and a time strip on the left, with the
 * info panel inside its own side container on the right. LoadTheStock fills the bar array and the
 * header's visible range, and PlotTheStock must follow it. PlotTheStock records the scales into
 * the Scales layer of areas 0 to 4 and the grid and bars into the Data layer of the price and
 * volume panes, then shows every area. layOut runs from the constructor and after each resize,
 * splitting the height by fixed shares.
 */
#include "ChartHarness.h"

#include <chart/DrawingFunctions.h>

#include <common/PriceBarLoaders.h>

#include <platform/twips.h>

#include <QResizeEvent>

using namespace chart;

namespace {

// The strip height is given in twips and divided down to pixels, so integer division truncates any
// remainder.
constexpr int kTimeStripPixels = 465 / platform::kTwipsPerPixel;
constexpr int kSidePanelPixels = 150;
// Shares of the pane height: price, indicator, histogram and volume panes.
constexpr double kPaneShares[] = {0.55, 0.14, 0.14, 0.17};

} // namespace

frmChartHarness::frmChartHarness(QWidget* parent) : QWidget(parent), VertDisplayArea(new QWidget(this))
{
    setWindowTitle(QStringLiteral("Chart"));
    setFont(defaultChartFont());
    for (int area = 0; area < kDisplayAreas; ++area) {
        // Only the info panel is parented to the side container, so its geometry in layOut is
        // relative to that container rather than to the window.
        auto* box = new PictureBox(area == DisplayAreaId::InfoPanel ? VertDisplayArea : this);
        m_areas.DisplayArea[static_cast<std::size_t>(area)] = box;
    }
    m_areas.VertDisplayArea = VertDisplayArea;
    m_areas.Window = this;

    // A line indicator in the first indicator pane and a histogram in the
    // second, so their axes show.
    m_slots.resize(2);
    m_slots[0].IndicatorId = 1;
    m_slots[0].ScaleMin = 0;
    m_slots[0].ScaleMax = 100;
    m_slots[0].ScaleUnit = 100.0f / 20000;
    m_slots[1].IndicatorId = 10;
    m_slots[1].ScaleMin = -100;
    m_slots[1].ScaleMax = 100;
    m_slots[1].ScaleUnit = 100;
    m_slots[1].IsHistogram = true;

    // The lambda reads m_settings each time it runs, so a replay uses the background colour
    // current at that moment rather than the colour at construction.
    m_areas.replayOnResize(m_layers, [this] {
        RedrawState state;
        state.InfoPanelClosed = false;
        state.BackgroundColour = m_settings.BackgroundColour;
        return state;
    });
    resize(900, 600);
    // A widget that is not yet shown gets its resize event only later, so layOut is called
    // directly to give the areas their geometry now.
    layOut();
}

bool frmChartHarness::LoadTheStock(const std::string& path, int16_t bars, int16_t freeSpacePercent)
{
    m_header = ChartHeader{};
    m_header.DataPath = path;
    m_header.Period = 1;
    m_header.ChartType = 1;
    m_header.LoadedBars = bars;
    // The array is 1-based, with slot 0 unused and one spare slot at the end; for bars = 250 it
    // holds 252 entries.
    m_bars.assign(static_cast<std::size_t>(bars) + 2, PriceBar{});
    if (DataFileRoutines::LoadBarsByRecordRange(m_bars, m_header) < 1)
        return false;
    m_header.FirstVisibleBar = 1;
    m_header.LastVisibleBar = m_header.LoadedBars;
    m_header.FullViewBars = m_header.LoadedBars;
    // The free space uses LoadedBars as it stands after the load; for example, 10 percent of 250
    // bars gives 25.0.
    m_header.FreeSpaceBars = static_cast<float>(freeSpacePercent) * m_header.LoadedBars / 100;
    return true;
}

DrawEnv frmChartHarness::env(int area)
{
    return DrawEnv{&m_settings, area, &m_areas};
}

void frmChartHarness::PlotTheStock()
{
    // Drops the earlier recordings of the areas up to the time axis, so a replot does not draw
    // over the previous one.
    m_layers.DeleteAllMetaFiles(0, DisplayAreaId::TimeAxis);
    m_areas.ClearDisplayAreas();
    for (int area = 0; area < kDisplayAreas; ++area)
        m_areas.DisplayArea[static_cast<std::size_t>(area)]->setBackColor(m_settings.BackgroundColour);

    // Scales: the layers 0 of areas 0 to 4.
    ChartSettings thin = m_settings;
    // Recording uses this modified copy, which leaves m_settings unchanged for the windows that
    // show it.
    thin.ShowMode = false;
    std::array<LayerDC, 5> scales;
    for (int area = 0; area <= DisplayAreaId::TimeAxis; ++area)
        scales[static_cast<std::size_t>(area)] =
            m_layers.CreateNewMetaFile(area, LayerId::Scales, DrawEnv{&thin, 0, &m_areas});
    // Scaling runs before any scale is drawn, and the positions the scale drawers fill are reused
    // below for the grid lines.
    ScaleTheChart(m_bars, m_header);
    GridList indicatorY(16);
    GridList histogramY(16);
    DrawPriceScale(scales[0], m_header, m_grid.PriceY);
    DrawIndicatorScale(scales[1], m_slots, 1, indicatorY);
    DrawHistogramScale(scales[2], m_slots, 2, histogramY);
    DrawVolumeScale(scales[3], m_header, m_grid.PaneY);
    DrawTimeScale(scales[4], m_bars, m_header, m_grid.TimeX, false);

    // Data: the grid, then the bars of the chart type with their volume.
    LayerDC price = m_layers.CreateNewMetaFile(DisplayAreaId::Price, LayerId::Data, DrawEnv{&thin, 0, &m_areas});
    LayerDC volume = m_layers.CreateNewMetaFile(DisplayAreaId::Volume, LayerId::Data, DrawEnv{&thin, 0, &m_areas});
    // Grid lines are recorded before the bars, so the bars are drawn over them.
    if (m_settings.GridLines) {
        DrawVerticalGridLines(true, price, m_grid.TimeX);
        DrawHorizontalGridLines(true, price, m_grid.PriceY);
        // The indicator and histogram panes get no Data layer here, so their grid lines go into
        // their Scales layers.
        DrawVerticalGridLines(false, scales[1], m_grid.TimeX);
        DrawHorizontalGridLines(false, scales[1], indicatorY);
        DrawVerticalGridLines(false, scales[2], m_grid.TimeX);
        DrawHorizontalGridLines(false, scales[2], histogramY);
        DrawVerticalGridLines(false, volume, m_grid.TimeX);
        DrawHorizontalGridLines(false, volume, m_grid.PaneY);
    }
    // The volume layer is passed as well, so this one call records both the bars and their volume.
    PlotPriceBars(price, &volume, m_bars, m_header);
    UpdateDisplayAreas(0, DisplayAreaId::InfoPanel, 0, 0);
}

void frmChartHarness::UpdateDisplayAreas(int startArea, int endArea, int startLayer, int endLayer)
{
    RedrawState state;
    state.InfoPanelClosed = false;
    state.BackgroundColour = m_settings.BackgroundColour;
    m_areas.UpdateDisplayAreas(m_layers, startArea, endArea, startLayer, endLayer, state);
}

void frmChartHarness::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void frmChartHarness::layOut()
{
    const int chartWidth = std::max(width() - kSidePanelPixels, 1);
    // The max keeps both sizes at least 1 when the window is smaller than the side panel or the
    // time strip.
    const int paneHeight = std::max(height() - kTimeStripPixels, 1);
    int top = 0;
    for (int area = 0; area < 4; ++area) {
        // The volume pane takes whatever height is left, so truncation leaves no gap. With a pane
        // height of 569, the panes get 312, 79 and 79, and the last pane gets 99.
        const int h = area == 3 ? paneHeight - top : static_cast<int>(paneHeight * kPaneShares[area]);
        m_areas.DisplayArea[static_cast<std::size_t>(area)]->setGeometry(0, top, chartWidth, h);
        top += h;
    }
    m_areas.DisplayArea[DisplayAreaId::TimeAxis]->setGeometry(0, paneHeight, chartWidth, kTimeStripPixels);
    VertDisplayArea->setGeometry(chartWidth, 0, kSidePanelPixels, height());
    m_areas.DisplayArea[DisplayAreaId::InfoPanel]->setGeometry(0, 0, kSidePanelPixels, height());
}
