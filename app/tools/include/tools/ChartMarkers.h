#pragma once
// What a chart shows of its instrument beyond the bars: the alarm markers
// (each alarm's level and reference price, date alarms, the last close and a
// holding's price) in the price pane's arrow layer, the alarm and dividend
// lamps of the time strip with the dividend markers they switch, and adding
// the chart's instrument to the alarm table. ConnectChartMarkers joins a new
// chart window to them (and the continuation mark and the option expiry
// lines a reopened active chart had).

#include <common/ChartLists.h>

#include <chart/drawing/Layers.h>
#include <chart/overlays/Overlays.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class frmDisplayScreen;

namespace Alarms {
struct AlarmRecord;
}

namespace chart {
struct ChartState;
}

namespace tools {

// ---- Alarm markers ---------------------------------------------------------

inline constexpr int kMaxChartAlarms = AlarmArrowSet::kSlots;
inline constexpr const char* kFullBufferMessage =
    "The alarm buffer for this instrument code is full. You will need to delete some alarms for this code";
inline constexpr const char* kFullBufferTitle = "Full Buffer";
inline constexpr const char* kMarkerErrorTitle = "Alarm Markers";

// Moves the floating stop losses up and the floating breakouts down after
// the latest close (types 3 and 4 by a percentage of it, 5 and 6 by an
// amount); a level only ever follows the price, never moves back. The
// indices of the alarms whose AlarmResult1 changed.
std::vector<std::size_t> FollowFloatingLevels(std::vector<Alarms::AlarmRecord>& alarms, double latestClose);

// A price as the markers write it: two decimals, three below 2 when the
// third is not 0.
std::string MarkerPriceText(float price);

// Records the markers of `set` into a context of the price pane: the last
// visible close, then each alarm's level (green), reference price (blue) or
// date (two magenta marks), then a holding's price (magenta); what lies off
// the pane is left out. The number of markers drawn.
int RecordAlarmMarkers(chart::LayerDC& dc, const chart::ChartState& state, const AlarmArrowSet& set,
                       bool rightScale);

// Reads the alarms of the chart's instrument (its own code and market),
// moves their floating levels with the instrument's latest close and writes
// the moved levels back, then draws them. Nothing while the portfolio's
// list plays, while the alarm display is off, or when the alarm database
// cannot be read; an instrument without alarms keeps the markers it had.
void LoadAlarmArrows(frmDisplayScreen& window, bool updateNow);
// Adds the markers of AlarmArrowBuffer entry arrayIndex (0: the set the
// window holds) to the price pane's arrow layer and lights the alarm lamp.
// A failure while drawing is reported once for the window.
void DrawNEWAlarmArrowsToScreen(frmDisplayScreen& window, int arrayIndex, bool updateNow);
// Shows or hides the alarm markers.
void ToggleAlarms(frmDisplayScreen& window);

// A trade plan's alarms: the stop and the target, with the entry price as
// their reference; a long plan's stop is an "Under" alarm.
struct TradePlanAlarm {
    double Entry = 0;
    double Target = 0;
    double Stop = 0;
    bool Long = true;
};
// Adds the chart's instrument to the alarm table: one empty alarm, or the
// plan's two. Refuses a 17th alarm ("Full Buffer") and an instrument whose
// data file gives no last close; marks the data file as having alarms.
// True when rows were added.
bool AddToAlarmDB(frmDisplayScreen& window, const std::optional<TradePlanAlarm>& plan = std::nullopt);

// ---- Lamps and dividend markers ----------------------------------------------

// The dividends of a code for its markers: their count, 0 when none (or
// when the dividend database could not be read, after its message). The
// program installs the dividend module's reader; a test may replace it.
using DividendReader = std::function<int(const std::string& code, std::vector<chart::ChartDividend>& dividends)>;
DividendReader& DividendListReader();

// The panes the markers go into: the price pane (1) and each visible
// indicator (2), histogram (4) and volume (8) pane.
int DividendPaneMask(frmDisplayScreen& window);
// With turnOn, reads the instrument's dividends and draws their markers
// into layer 21 of the panes over what that layer holds (only when the
// chart has a dividend date): the number of dividends. Without it, removes
// every marker and repaints the four panes whole: 0.
int DisplayDividendDates(frmDisplayScreen& window, bool turnOn, bool updateNow);
// What a click on the dividend lamp does: draws the markers when they are
// off and removes them when they are on.
void TurnOnDiv(frmDisplayScreen& window);

// ---- Joining the windows ----------------------------------------------------------

// Hooks a new chart window's lamps, alarm-marker layer, dividend markers,
// continuation mark and active-chart restore (its option expiry lines) to
// the routines above; chains onto what the window already has.
void ConnectChartMarkers(frmDisplayScreen& window);

} // namespace tools
