#pragma once
// The manual analysis tools of a chart window: what the release (or the
// press) of a drawing tool hands to its routine once the base line or the
// clicked points are there. Each routine stores its lines as one set of the
// window's line store (the first line holds the number of lines of the set,
// so undo and removal take them together) and repaints the panes it drew
// in. A line the store refuses (a full store, the zoom limit) is left out
// of the set; the set count only ever names lines of the set.
//
// Points arrive in the units the routines' callers have: pane units (twips)
// from the mouse, logical units (0 to 20000 each way) from the store.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tools {

class WindowTools;

// Retracement levels between two points of pane `area`: the first the 100%
// level, the second the 0% level. type -1 Fibonacci, -2 Gann eighths, -3 the
// user's table, -4 the automatic Fibonacci table; -4 takes logical points,
// the others pane units.
void RetracementLines(WindowTools& tools, int16_t type, int area, float startX, float startY, float endX, float endY);

// The three clicked points A, B and C (WindowTools::ClickPoints, pane
// units of pane `area`): the move from A to B projected on from C in price,
// or the time from A to B projected on from C.
void MeasuredMoveLines(WindowTools& tools, int area);
void TimeSpanLines(WindowTools& tools, int area);

// The count-back lines of tool 6 (breakout) or 7 (stop loss) in the price
// pane: the count-back level, the pivot and, above 0, the maximum.
void DrawTheCountLines(WindowTools& tools, int16_t drawFlag, float countBackPrice, float pivotPrice, float maxPrice);
// One full-width line of the price pane at a price, labelled with it and
// with the first 20 characters of notes kept; stored as kind `kind` (19,
// the strike zones, always dashed).
void DrawHorizLineGivenPrice(WindowTools& tools, int16_t kind, float price, int32_t colour, int32_t penStyle,
                             const std::string& notes);
// Two noise lines shifted by a percentage of the value above and below a
// trend line. movingLine 0: the selected trend line, or else the newest,
// with the shifts asked for; above 0: that line (or set) moved, with the
// shifts used last.
void DrawTrendNoiseAnalysis(WindowTools& tools, int16_t movingLine, bool updateNow);
inline constexpr const char* kNoTrendLineMessage = "No trend line exists so trend noise lines cannot be displayed.";
inline constexpr const char* kNoTrendLineTitle = "Invalid Request";
inline constexpr const char* kTooManyLinesMessage = "There are too many lines, remove some lines and try again.";
inline constexpr const char* kTooManyLinesTitle = "Line Buffer Full";

// The routines that complete a base line, the newest line of the store.
// The Fibonacci price/time wave projected from the base swing.
bool FibTrendAnalysis(WindowTools& tools, int area);
// Time lines at the base line's ends and at Fibonacci ratios (multiplier
// 0) or whole multiples of its width times the multiplier, in place of it.
void TimeAnalysisTL(WindowTools& tools, float multiplier);
// Fans from the base line's start; false when the base line was withdrawn
// (a vertical base).
bool DrawFibonacciFan(WindowTools& tools, int area);
bool DrawGannFan(WindowTools& tools, int area);
// Time lines at the ends of the base line and wherever the bars after it
// have traded its run's volume again, in place of it.
void VolumeAnalysis(WindowTools& tools);

// Extends the hit trend line (or trend-noise set) to the right edge or to
// the top or bottom of its pane, a bar at a time: -1 when it extended, 0
// when it did nothing or met a vertical line.
int ExtendLine(WindowTools& tools);

// Time posts every `time` bars from the pressed bar to the end of the data,
// with their bands; values of 0 or less take their defaults (10, 3, 3),
// which the "Time Posts" values keep.
void TimeSpecified(WindowTools& tools, int16_t startBar, int16_t time, int16_t outBand, int16_t inBand);

// ---- Time lines at dates ----
// Every line is a full-height line of the time-line panes (the price and
// volume panes, the indicator panes in use); a date the chart cannot place,
// or a pane that already has the same line, gets none.

// A dotted line at each monthly option expiry of a daily or weekly chart,
// for about its last 51 expiries; any other period is refused.
void DrawOptionExpiryLines(WindowTools& tools);
inline constexpr const char* kNoExpiryLinesMessage = "Options expiry evey month so lines will not be displayed.";
inline constexpr const char* kNoExpiryLinesTitle = "Unable to Display Option Lines";
// A line at a date (vStyle not 0: dotted); a date before the first bar
// draws nothing. The second takes a date and time of an intraday chart.
void DrawVertLine(WindowTools& tools, int32_t lineDate, int32_t vStyle);
void DrawVertLineAtTime(WindowTools& tools, double lineDate, int32_t vStyle);
// A dotted line at the start of the last market-performance analysis, or
// 30 days before the last bar when there is none on record.
void TurnOnPerformanceTimeLine(WindowTools& tools);
// The date of the last market-performance analysis (0: none); empty until
// that window installs it.
std::function<int32_t()>& PerformanceAnalyseDate();

// The moon phases of the chart's dates, first phase 1 to 4, in time order.
struct MoonPhase {
    double PhaseKind = 0;
    double PhaseDate = 0;
};
// Filled from the start by each scan; holds at most one phase per bar.
std::vector<MoonPhase>& MoonPhaseTable();
// Scans the chart's dates (its right margin too) for moon phases and draws
// the lines of phases 1 (dotted) and 3 (solid) of the last 101 entries;
// false after a failure, which it has reported.
bool DisplayMoondates(WindowTools& tools);
void DrawMoonLines(WindowTools& tools, int32_t numMoonLines);
inline constexpr const char* kMoonScanTitle = "SPI Grid Error";

// ---- Price grids ----
inline constexpr int kStrikeZoneEntries = 40;
struct StrikeZone {
    float ZonePrice = 0; // the zone's lower line
    float Hits = 0;      // closes counted in the zone
};
using StrikeZones = std::array<StrikeZone, kStrikeZoneEntries>;
// The zones of the last ladder, read up to the first ZonePrice of 0.
StrikeZones& StrikeZoneTable();
// Dashed lines from the strike price up in steps of strikeInc cents, for
// numZones zones (0 or less: until the top of the scale, the 0 replaced by
// 9999), at most 40; each zone counts the closes of the 7 price units above
// its start. Both values must be above 0.
void DrawStrikeZone(WindowTools& tools, float strikePrice, float strikeInc, int16_t& numZones);
inline constexpr const char* kStrikeZoneTitle = "Strike Zones";
inline constexpr const char* kStrikeZoneValuesMessage = "The strike price and the step size must both be above 0.";
inline constexpr const char* kTooManyZonesMessage =
    "Only 40 strike zones can be drawn; the zones above the 40th are not drawn.";
// The support line at a price on the price scale; nothing off it.
void DrawFixedSRLine(WindowTools& tools, float atPrice);
// The index-futures grid: strike zones every 70 points (7 on an intraday
// chart) from above the scale bottom, over the moon lines on end-of-day
// charts.
void PlotSPIMasterGrid(WindowTools& tools);
inline constexpr const char* kSPIGridCodes[] = {"OS-S&P", "SPI", "EMI", "XJO"};
inline constexpr const char* kSPIMasterMessage =
    "The SPI Master tool can only be displayed on the\nFUT-SPI and the OS-S&P charts.";
inline constexpr const char* kSPIMasterTitle = "SPI Master";
inline constexpr const char* kSPIPeriodMessage = "S.P.I Grid can only be displayed on Daily and Weekly charts.";
inline constexpr const char* kSPIPeriodTitle = "Chart Period";

// Puts the routines above into the tool table's routines, with the chart
// commands of the time lines and price grids.
void InstallAnalysisTools();

} // namespace tools
