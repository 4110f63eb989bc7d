#pragma once
// Zooming a chart window into a range of its bars and back to the full
// view, reloading a chart whose data changed (the simulated-chart replay),
// and changing the price and volume scale, all keeping the user's drawn
// lines, texts and arrows where they belong.
//
// A zoom-in backs the full view's objects up (ZoomBackup, with the lines in
// DrawnObjects::ZoomBackupLines) and carries the objects of the range into
// the live stores; objects drawn while zoomed are merged into the backup by
// the next zoom, and the zoom-out puts the backup back. Objects are moved
// between geometries as bars and pane values: prices in the price pane,
// indicator values in the indicator and histogram panes, volumes in the
// volume pane.
//
// The decisions are plain functions on a ChartState; ChartZoom runs the
// operations and asks the window and the main window for what lies beyond
// the chart (repaints, indicators, the zoom tools) through ZoomHost.

#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ChartOperations.h>
#include <chart/state/ChartState.h>
#include <chart/state/ObjectLayers.h>

#include <common/DataRecords.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>

struct ChartScaleRequest;

namespace chart {

inline constexpr const char* kZoomChartTitle = "Zoom Chart";
inline constexpr const char* kZoomOverlayQuestion = "Zooming the chart will remove the overlay. Continue?";
inline constexpr const char* kZoomedScaleMessage = "You can not change scale on a zoomed chart.";
inline constexpr const char* kScaleErrorTitle = "Scale Error";
inline constexpr const char* kChangePeriodTitle = "Change Period";
inline constexpr const char* kZoomedPeriodQuestion =
    "This chart is zoomed, so it cannot be kept for the period it leaves: its lines, texts, arrows and "
    "indicators will be lost when the period changes.\r\n\r\nZoom out first to keep them. Change the period "
    "now?";

// Lines longer than this, or reaching past this bar, are not carried into a
// zoom (they come back at zoom-out).
inline constexpr int kMaxCarriedBars = 2000;

// The values of a pane and their logical Y under one header: prices in the
// price pane, values of the last indicator (histogram) slot in the
// indicator (histogram) pane, volumes in the volume pane. Any other pane,
// and an indicator pane without its slot, keeps its Y.
class PaneValues {
public:
    PaneValues(const ChartHeader& header, const ChartState& state);
    float value(int area, float y) const;
    float y(int area, float value) const;
    const PaneGeometry& geometry() const { return m_pane; }

private:
    bool slotUsable(int slot) const;

    PaneGeometry m_pane;
    SlotArray m_slots;
    int16_t m_lastIndicator;
    int16_t m_lastHistogram;
};

// The range a zoom-in shows: the ends swapped when dragged from right to
// left, a start beyond the last visible bar moved to the last loaded bar
// and an end beyond the loaded bars cut to the last one.
void ClampZoomRange(const ChartHeader& header, int16_t& start, int16_t& end);

// The bars a drag across the price pane covers: fromX and toX are mouse X
// in the pane's units, paneWidth its width in the same units.
std::pair<int16_t, int16_t> ZoomDragBars(const ChartHeader& header, BarArray bars, double fromX, double toX,
                                         double paneWidth);

// The value at bar `bar` of the straight line through (b1, p1) and (b2, p2).
float InterpolateAt(float b1, float p1, float b2, float p2, float bar);

// The carry filters of the first zoom-in: copy the backed-up objects of
// bars start..end into the live stores, in the current (full-view)
// geometry, as bars within the range (lines) or absolute bars (texts,
// arrows) and pane values; each answers the number carried.
int16_t FilterLinesIntoZoom(ChartState& state, int16_t start, int16_t end);
int16_t FilterTextsIntoZoom(ChartState& state, int16_t start, int16_t end);
int16_t FilterArrowsIntoZoom(ChartState& state, int16_t start, int16_t end);

// The zoom backup. Mode 0 (the first zoom-in): backs up the full view and
// carries the range's objects. Mode above 0 (a further zoom, or the
// zoom-out): merges what was drawn while zoomed into the backup, in the
// current (zoomed) geometry; a full backup store takes nothing more. Mode
// -1: puts the backup back into the live stores and empties it (the caller
// repaints).
void UpdateZoomBackup(ChartState& state, int16_t mode, int16_t start, int16_t end);

// Places the carried objects in the zoomed geometry and makes them the live
// stores' contents; sets the allowance of lines that may still be drawn.
void PlaceCarriedObjects(ChartState& state, bool zoomIn);

// The plot range of every indicator slot for a zoom (in) to start..end or
// back to the full view, with the price- and volume-scaled slots taking the
// new scale.
void SetZoomPlotRanges(ChartState& state, bool zoomIn, int16_t start, int16_t end);

// What StoreAllDisplayedTools keeps for RestoreAllDisplayedTools: the
// indicators and the header's overlays (the automatic channels, the wave,
// the Darvas boxes), which a reload would forget.
struct ToolSnapshot {
    std::optional<std::array<indicators::IndicatorSlot, kChartSlots>> Slots;
    float TrendHugFactor = 0;
    float NoiseHugFactor = 0;
    double WaveStart = 0;
    float WaveSize = 0;
    int16_t DarvasBoxesShown = 0;
};

// Turns the drawn objects into bars and pane values in the current
// geometry and takes the snapshot.
ToolSnapshot StoreDrawnObjects(ChartState& state);
// Turns them back in the new geometry (lines by kind; the Fibonacci
// stop-loss set asks for its target on the new bars).
void RestoreDrawnObjects(ChartState& state);
// The automatic channels to redraw after a restore: 1 trend channels, 2
// noise trends, 0 none; the header takes the saved hug factor.
int RestoreHugFactors(ChartHeader& header, const ToolSnapshot& snapshot);
// The header takes the saved wave and Darvas boxes back; true when a wave
// is to be computed on the new bars.
bool RestoreHeaderOverlays(ChartHeader& header, const ToolSnapshot& snapshot);
// The right-hand drawing limit of arrows and texts after a restore: on a
// simulated chart nothing right of the last visible bar; else 0 (none).
float RestoreDrawingLimit(const ChartHeader& header);

// The chart request of a refresh: an end-of-day chart with stepSize more
// bars (at most 1500), a tick chart with the same bars and file range.
void FillRefreshRequest(ChartRequestRecord& request, ChartHeader& header, bool tickChart, int32_t stepSize);

// The scale dialog's values for a chart, whether the dialog's answer
// changes nothing (a cancelled dialog counts as unchanged) and applying it.
void FillScaleRequest(ChartScaleRequest& request, const ChartHeader& header);
bool ScaleUnchanged(const ChartScaleRequest& request, const ChartHeader& header, bool autoScale);
void ApplyScaleRequest(ChartScaleRequest& request, ChartHeader& header);
// The values the scale dialog shares with its callers (the active-chart
// reader places a stored scale there before an automatic scale change).
ChartScaleRequest& ScaleDialogValues();

// The price scale (top and bottom, price x 100) that takes in the prices
// given (price units; those not above 0 do not count) when the header's
// scale leaves one out: the scale widened to the lowest and highest of
// them, with a twentieth of the new range to spare on each side widened.
// Nothing when the scale holds them all.
std::optional<std::pair<float, float>> ScaleTakingIn(const ChartHeader& header, std::span<const float> prices);

// Whether a period change must first ask, because the chart is zoomed and
// the period it leaves cannot be saved.
bool PeriodChangeLosesWork(const ChartState& state);

// What the zoom operations ask beyond the chart's state. Empty members are
// left out.
struct ZoomHost {
    std::function<void(bool enabled)> EnableZoomTools;
    std::function<void(int16_t id)> CallIndicatorMenu;     // re-adds an indicator from its settings
    // The automatic channels drawn again after a reload, with the hug
    // factor the header records.
    std::function<void(int16_t firstBar)> PlotAutoTrendChannels;
    std::function<void(int16_t firstBar)> PlotAutoNoiseTrends;
    // The wave the header records computed again on the bars now loaded
    // (drawn by the misc layer's repaint).
    std::function<void()> ComputeWave;
    std::function<void()> DisplayDividendDates;
    std::function<void(uint8_t what)> PopulateDA5;
    std::function<bool()> InformationPanelVisible;
    // Shows the scale dialog on its shared values.
    std::function<void(ChartScaleRequest& request)> ShowScaleDialog;
};

class ChartZoom {
public:
    ChartZoom(ChartState& state, ChartOperations& operations, ChartObjectLayers& layers, ChartWindowSide& side,
              ZoomHost& host)
        : m_state(state), m_operations(operations), m_layers(layers), m_side(side), m_host(host)
    {
    }

    // Zooms to bars start..end (swapped and cut in place), or back to the
    // full view; a zoom-out in full view does nothing.
    void ZoomDisplay(bool zoomIn, int16_t& start, int16_t& end);
    // True when a zoom may go ahead: no overlay, or the user lets it go.
    bool CheckOverlayStatus();
    // Reloads the chart with stepSize more bars (end of day) or the same
    // bars (tick chart) and redraws it with its objects and indicators.
    void RefreshEODDisplay(int32_t& stepSize);
    void RefreshTICDisplay();
    void StoreAllDisplayedTools();
    void RestoreAllDisplayedTools();
    // Asks for the scale (autoScale false) or applies ScaleDialogValues().
    void ChangeScaleSettings(bool autoScale);
    // Widens the price scale of an unzoomed chart to ScaleTakingIn the
    // prices, as the scale dialog would fix it; true when it changed.
    bool TakeIntoScale(std::span<const float> prices);

private:
    void replotIndicators(bool zoomIn, int16_t start, int16_t end);
    void repaintObjects(float xLimit);
    void refresh(bool tickChart, int32_t stepSize);

    ChartState& m_state;
    ChartOperations& m_operations;
    ChartObjectLayers& m_layers;
    ChartWindowSide& m_side;
    ZoomHost& m_host;
    ToolSnapshot m_snapshot;
};

} // namespace chart
