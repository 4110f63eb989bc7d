#pragma once
// The axes of a chart: the price axis of the price pane, the volume axis,
// the value axis of an indicator or histogram pane and the time axis of the
// time strip, each drawn into layer 0 of its display area. While they draw
// they record where their labelled ticks fall, and the grid routines draw
// dotted lines through those positions. Also here: the hit test that finds
// a drawn line under the mouse, and the year-to-date bar count of the
// seasonal chart.

#include <chart/drawing/DrawingFunctions.h>
#include <chart/drawing/Layers.h>
#include <chart/geometry/ScalingFunctions.h>

#include <platform/numeric.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace chart {

// Positions of labelled ticks, entries 1 to capacity. A full list keeps
// taking the newest position in its last entry; entries never written are 0.
class GridList {
public:
    explicit GridList(int capacity) : m_values(static_cast<std::size_t>(capacity), 0.0f) {}

    int capacity() const { return static_cast<int>(m_values.size()); }
    // Entry n (1-based); 0 outside the list.
    float operator[](int n) const;
    void clear();
    void record(float position);

private:
    std::vector<float> m_values;
    int m_count = 0;
};

// The chart window's three lists.
struct GridPositions {
    GridList TimeX{64};  // time axis X positions
    GridList PriceY{32}; // price pane Y positions
    GridList PaneY{16};  // Y positions of the volume or an indicator pane
};

// The logical X at which a scale label starts: right of the axis with "Right
// Scale", else ending at X 1270. Sets the price pane's font ("MS SANS SERIF"
// 8, or "MS SERIF" 8 when a label does not fit) for pane flag 0; with any
// other flag panes 1 to 3 take the price pane's font.
float GetScaleLabelX(const QString& text, int paneFlag, DisplaySurfaces& surfaces, const ChartSettings& settings);

// The time axis of the visible bars into the time strip's layer: a tick and
// a "MmmYY" label (or "MmmYYYY" where there is room, "Mmm" on a seasonal
// chart) at the start of every labelled month, and "Time Scale - Daily",
// "Weekly" or "Monthly".
void DrawTimeScale(LayerDC& dc, BarArray bars, const ChartHeader& header, GridList& timeX, bool seasonal);
// Records the time strip's "Time Scale - Daily" ("Weekly", "Monthly") into
// the strip's layer in place of the one there: near the middle, or further
// left where the lights at the strip's right would cover it. The strip's
// width decides, so a resize places it again.
void PlaceTimeScaleCaption(LayerDC& dc, const ChartHeader& header);
// The price axis and its labels into the price pane's layer. Clears the
// header's LogScale flag.
void DrawPriceScale(LayerDC& dc, ChartHeader& header, GridList& priceY);
// The volume axis and its labels into the volume pane's layer.
void DrawVolumeScale(LayerDC& dc, const ChartHeader& header, GridList& paneY);
// "x1000" over an end-of-day chart's volume bars: recorded with the bars,
// after them, so that no bar covers it.
void DrawVolumeMultiplier(LayerDC& dc, const ChartHeader& header);
// The value axis of a line indicator or a histogram plot slot.
void DrawIndicatorScale(LayerDC& dc, SlotArray plotSlots, int slot, GridList& paneY);
void DrawHistogramScale(LayerDC& dc, SlotArray plotSlots, int slot, GridList& paneY);
// The axis lines of the "Right Scale" layout: the axis at X 18000 from topY
// down, a grey line at X 1500 and, unless suppressed, a grey line at Y 1000.
void DrawRightScaleAxes(LayerDC& dc, float topY, bool suppressHorizontal);

// Dotted silver grid lines at the recorded positions; pricePane is true for
// the price pane (whose grid starts at Y 1000).
void DrawVerticalGridLines(bool pricePane, LayerDC& dc, const GridList& timeX);
void DrawHorizontalGridLines(bool pricePane, LayerDC& dc, const GridList& paneY);

// Whether a line between two pixels passes within one pixel of the target,
// walking it pixel by pixel as the platform's line walk does.
bool LineWalkHits(const LinePoints& line, QPoint target);
// The number (1-based) of the first of the first count lines that passes
// within one pixel of the logical point in a pane of clientSize pixels; 0
// when none. Line is any record with logical X1, Y1, X2, Y2.
template <class Line>
int FindLineAtPoint(float x, float y, std::span<const Line> lines, int count, QSize clientSize)
{
    int32_t tx = platform::toInt32(x);
    int32_t ty = platform::toInt32(y);
    LogicalToPixels(clientSize, tx, ty);
    const int n = std::min<int>(count, static_cast<int>(lines.size()));
    for (int i = 0; i < n; ++i) {
        const Line& line = lines[static_cast<std::size_t>(i)];
        if (LineWalkHits(LogicalLineToPixels(clientSize, line.X1, line.Y1, line.X2, line.Y2), QPoint(tx, ty)))
            return i + 1;
    }
    return 0;
}

// For period code 12 (the seasonal chart): the weekday bars of the current
// calendar year up to bar `bar`; 0 for other codes or a bar outside the array.
int16_t GetSeasonalDayOffset(int16_t periodCode, BarArray bars, int bar);

} // namespace chart
