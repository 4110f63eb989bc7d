#pragma once
// The studies a chart window draws over its price pane by itself, without
// mouse work: the trading-hours time lines of index-futures minute charts,
// the reversal-points wave and the filtered wave, automatic support and
// resistance levels, the Darvas boxes, the continuation back test, the
// automatic trend and noise channels, the regression line, the Fibonacci
// arcs of an arc line and automatic Fibonacci retracements.
//
// The stored ones (levels, channels, regression lines) are ordinary lines
// of the window's line store: undone, moved, saved and zoomed like drawn
// lines. The wave and the Darvas boxes are kept only as the chart header's
// settings and are drawn into the price pane's misc layer whenever that
// layer is rebuilt; a rebuild neither asks, nor tells, nor adds an undo
// entry, only the user's command does. The window's zoom, refresh and
// active-chart loads redraw them through the hooks ConnectAutoOverlays
// installs.
//
// Each routine is split into a part that only reads the bars and writes the
// stores (tested and measured without a window) and the window's command,
// which asks, refuses with the user's message and repaints.

#include <chart/drawing/Layers.h>
#include <chart/state/ChartState.h>
#include <chart/state/DrawnObjects.h>

#include <cstdint>
#include <string>
#include <vector>

class frmDisplayScreen;

namespace tools {

// ---- Trading-hours time lines ------------------------------------------------

// The date-times of the time lines of a minute chart: for each table entry
// (a time hhmm) inside the visible bars' hours, the first visible bar's day
// at that time. The day is taken from the full date, never from a rounded
// one, so a late bar stays on its own day.
std::vector<double> TradingTimeLines(const chart::ChartState& state, const std::vector<float>& times);
// A vertical line at a date-time of an intraday chart (dotted when style is
// not 0) through the price pane, the shown indicator and histogram panes
// and the volume pane, stored as a time line of each; nothing before the
// first bar.
void DrawVertLineAtTime(frmDisplayScreen& window, double dateTime, int32_t style);
// Draws them through the vertical time lines (timeLineType 0 the SPI
// times, else the eMini times); another instrument's chart gets the
// refusal and no lines.
void PlotTimeLines(frmDisplayScreen& window, int16_t timeLineType);

// ---- Waves ----------------------------------------------------------------------

// The reversal-points wave (a reversal of pointsVal price points; outside 3
// to 70 it asks for the count) and the filtered wave from startBar with the
// "Elliot Filter" setting: each the user's action, drawn at once with one
// undo entry of kind 5, replacing the wave shown.
void PlotPointsWave(frmDisplayScreen& window, int16_t pointsVal);
void PlotElliotWave(frmDisplayScreen& window, int16_t startBar);
// The wave the header records (WaveStart, WaveSize) computed into
// WavePoints: by points from a start of 1 or less, else by percent. The
// number of turning points, 0 when it failed.
int ComputeHeaderWave(chart::ChartState& state);
// Records the wave of WavePoints over the visible bars into a layer (the
// price pane's misc layer) as one line through its turning points.
void RecordWave(chart::LayerDC& dc, const chart::ChartState& state, uint32_t colour);
// Draws the wave into the price pane's misc layer over what it holds; with
// updateNow plays that layer.
void RepaintFilteredWave(frmDisplayScreen& window, bool updateNow, int16_t column);

// ---- Automatic support and resistance -----------------------------------------------

// The bars of a swing block for the number of bars in the full view.
int16_t AutoSRBlockSize(int16_t fullViewBars);
// The levels (entries 2 and on; entry 0 and level 1 are never used) that
// become lines: one closer than 500 units (logical Y) to any earlier level
// is left out, even when that earlier one was itself left out; so is one
// outside the price scale (bottom..top, prices).
std::vector<int> PickAutoSRLevels(const std::vector<float>& prices, const std::vector<float>& ys, float scaleBottom,
                                  float scaleTop);
// Stores the swing levels as full-width support lines of the price pane,
// leaving out a level within 500 units of an earlier one, one outside the
// price scale and one a line already stands at (a second run adds none).
// The number of lines stored.
int StoreAutoSRLevels(chart::ChartState& state, chart::DrawnObjectStore& store);
void SetAutoSRLevels(frmDisplayScreen& window);

// ---- Darvas boxes ----------------------------------------------------------------

// Records the chart's Darvas boxes into a layer; false (nothing drawn) on a
// zoomed chart.
bool RecordDarvasBoxes(chart::LayerDC& dc, const chart::ChartState& state, uint32_t boxColour,
                       uint32_t backgroundColour);
// The user's command: refused on a zoomed chart, else the boxes on, drawn
// and one undo entry of kind 4.
void DavasBoxes(frmDisplayScreen& window, bool updateNow);
void RemoveDavasBoxes(frmDisplayScreen& window);

// ---- Continuation back test ------------------------------------------------------

struct BackTestCounts {
    int LongSuccess = 0;
    int LongFailure = 0;
    int ShortSuccess = 0;
    int ShortFailure = 0;
    int Marks = 0; // bars whose mark passed the zone level
};
struct BackTestSettings {
    int16_t LeadIn = 100;
    int16_t ZoneLevel = 71;
    int16_t Records = 70;
    bool DuloMethod = true;
};
// Raises the settings to their least values (lead-in and zone 50, records 0).
void ClampBackTestSettings(BackTestSettings& settings);
// Draws the mark of every bar from the lead-in on into the layer (no layer:
// counts only) and counts each mark above the zone level against the next
// bar's close.
BackTestCounts RunContinuationBackTest(chart::LayerDC* dc, const chart::ChartState& state,
                                       const BackTestSettings& settings);
// The report's text.
std::string BackTestReport(const BackTestCounts& counts);
// Asks for the four values, runs the test on an unzoomed chart of more than
// 52 bars and reports the counts, or that there was nothing to count.
void ContinuationBackTest(frmDisplayScreen& window);

// ---- Automatic channels, regression, Fibonacci -------------------------------------

// Squeezes removed lines (kind 0) and removed undo entries (0) out of the
// stores, keeping the order; every object's UndoIndex follows its entry.
void CloseUpLineArray(chart::ChartState& state, chart::DrawnObjectStore& store);
// The automatic channels of the whole chart with a hug factor: the previous
// automatic lines removed, the new ones stored as one undo set, the header
// recording the factor. The number of lines stored.
int StoreAutoTrendChannels(chart::ChartState& state, chart::DrawnObjectStore& store, int16_t hugFactor);
int StoreAutoNoiseChannels(chart::ChartState& state, chart::DrawnObjectStore& store, int16_t hugFactor,
                           float shiftUp, float shiftDown);
// The window's commands with the program's hug factors (startBar unused).
void PlotAutoTrendChannels(frmDisplayScreen& window, int16_t startBar);
void PlotAutoNoiseTrends(frmDisplayScreen& window, int16_t startBar);
// The channels the header records drawn again on the bars now loaded, with
// the hug factor they were drawn with; quietly nothing on a zoomed chart or
// one of 10 bars or fewer.
void RedrawHeaderChannels(frmDisplayScreen& window);
// The channel tool's second step: two lines parallel to the newest line,
// the first through (pressX, pressY), logical units.
void PlotChannelLines(chart::ChartState& state, chart::DrawnObjectStore& store, int16_t area, float pressX,
                      float pressY);

// The regression line of bars startBar..endBar (ordered and clipped in
// place) stored as a line: priceField 1 open, 2 high, 3 low, else close;
// automatic (the channels) moves it 0.75 deviations away from the trend.
// False, storing nothing, under 3 bars or when the fit fails.
bool StoreRegressionLine(chart::ChartState& state, chart::DrawnObjectStore& store, int16_t area,
                         int16_t& startBar, int16_t& endBar, int16_t priceField, bool automatic);
bool DrawLinearRegLine(frmDisplayScreen& window, int16_t area, int16_t& startBar, int16_t& endBar,
                       int16_t priceField, bool updateNow, bool automatic);
// The three arcs of arc line `lineIndex` into a layer of its pane.
void DrawFibonacciArcs(frmDisplayScreen& window, chart::LayerDC& dc, int16_t lineIndex, bool updateNow);

// The swing automatic Fibonacci lays its levels over: turning points P - 2
// to P - 1 of a 5 % zig-zag, or of a 3 % one when the move since the last
// turning point is under 14 % of that swing. False when there is none.
struct FibonacciSwing {
    float Bar1 = 0;
    float Price1 = 0;
    float Bar2 = 0;
    float Price2 = 0;
    float Filter = 5;
};
bool FindAutoFibonacciSwing(chart::ChartState& state, FibonacciSwing& swing);
void DrawAutoFibonacci(frmDisplayScreen& window);

// Texts.
inline constexpr const char* kTimeLinesMessage = "The Time Lines can only be displayed on the";
inline constexpr const char* kEMiniTimeLinesTitle = "eMini Time Lines Error";
inline constexpr const char* kSPITimeLinesTitle = "SPI Time Lines Error";
inline constexpr const char* kTenRecordsMessage = "Can not plot this indicator as 10 data records are required.";
inline constexpr const char* kPlotErrorTitle = "Plot Error";
inline constexpr const char* kDarvasZoomedMessage = "Darvas boxes cannot be displayed on a zoomed chart.";
inline constexpr const char* kDarvasTitle = "Davas Box Error";
inline constexpr const char* kAutoTrendZoomedMessage = "Automatic Trend Lines cannot be displayed on a zoomed chart.";
inline constexpr const char* kZoomedChartTitle = "Zoomed Chart";
inline constexpr const char* kTrendTenRecordsMessage = "Can not plot Trend Channels as 10 data records are required.";
inline constexpr const char* kNoiseTenRecordsMessage = "Can not plot Noise Channels as 10 data records are required.";
inline constexpr const char* kAutoFibZoomedMessage =
    "Auto Fibonacci requires the full data set and therefore can not be drawn on a zoomed chart.";
inline constexpr const char* kAutoFibZoomedTitle = "Auto Fibonacci Error";
inline constexpr const char* kAutoFibFailedMessage =
    "A correct Fibonacci retracement can not determined with this data set.";
inline constexpr const char* kAutoFibFailedTitle = "Auto Retracement Error";

// Puts the routines into toolRoutines() and chartToolRoutines().
void InstallAutoOverlays();
// Hooks a new chart window's misc-layer rebuild, zoom, refresh and
// active-chart loads to the overlays.
void ConnectAutoOverlays(frmDisplayScreen& window);

} // namespace tools
