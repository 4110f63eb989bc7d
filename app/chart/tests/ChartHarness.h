#pragma once
// A test-only chart window: the six display areas of a chart (price pane,
// two indicator panes, volume pane, time strip and the side panel) over the
// layers of the drawing layer, plotting an end-of-day file the way the chart
// window does. The real chart window replaces it; it reuses the same
// picture boxes and layers.

#include <chart/ChartSettings.h>
#include <chart/Layers.h>
#include <chart/PictureBox.h>
#include <chart/ScaleDrawing.h>

#include <common/DataRecords.h>

#include <indicators/IndicatorTypes.h>

#include <QWidget>

#include <string>
#include <vector>

class frmChartHarness : public QWidget {
public:
    explicit frmChartHarness(QWidget* parent = nullptr);

    // Loads the last `bars` daily bars of an end-of-day file; false when
    // none could be loaded.
    bool LoadTheStock(const std::string& path, int16_t bars, int16_t freeSpacePercent = 10);
    // Records the scales, the grid and the bars of the chart type into the
    // layers and shows every area.
    void PlotTheStock();

    chart::ChartSettings& settings() { return m_settings; }
    ChartHeader& header() { return m_header; }
    chart::ChartLayers& layers() { return m_layers; }
    chart::PictureBox& DisplayArea(int area) { return *m_areas.DisplayArea[static_cast<std::size_t>(area)]; }
    void UpdateDisplayAreas(int startArea, int endArea, int startLayer, int endLayer);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    chart::DrawEnv env(int area);

    chart::ChartSettings m_settings;
    ChartHeader m_header;
    std::vector<PriceBar> m_bars;
    chart::ChartLayers m_layers;
    chart::DisplayAreas m_areas;
    chart::GridPositions m_grid;
    std::vector<indicators::IndicatorSlot> m_slots;
    QWidget* VertDisplayArea;
};
