// Full-height time lines at dates: the monthly option expiries, a plain line
// at a date or date and time, the performance start, and the moon phases.

#include <tools/AnalysisTools.h>

#include "LineSets.h"

#include <tools/ToolModes.h>

#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ChartState.h>

#include <common/DateFunctions.h>

#include <tqmain/tqmain.h>

#include <platform/msgbox.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tools {

using internal::LineSet;

namespace {

constexpr int kVerticalLinesColour = 5; // "Vertical Lines"
constexpr uint32_t kMoonRed = 0x0000FF;
// 12:01:01 as a fraction of a day: the moon scan asks at this time of day.
constexpr double kScanTimeOfDay = (12 * 3600 + 60 + 1) / 86400.0;

// Builds a fresh date-to-X converter from the chart's header and bars on each call, so it follows
// the current view and spacing.
chart::PaneGeometry datesOf(WindowTools& tools)
{
    const chart::ChartState& s = tools.state();
    return chart::PaneGeometry(s.Header, s.PriceBars);
}

// The panes that carry time lines: the price and volume panes always, the
// indicator panes while in use.
std::vector<int> timeLinePanes(WindowTools& tools)
{
    const chart::ChartState& s = tools.state();
    std::vector<int> panes{chart::DisplayAreaId::Price};
    if (s.LastIndicatorCol > 0)
        panes.push_back(chart::DisplayAreaId::Indicator);
    if (s.LastHistogramCol > 0)
        panes.push_back(chart::DisplayAreaId::Indicator + 1);
    panes.push_back(chart::DisplayAreaId::Volume);
    return panes;
}

// The price pane's lines start at kPriceTop, below its top margin; every other pane's start at 0,
// and all of them run down to kLogicalExtent.
float timeLineTop(int area)
{
    return area == chart::DisplayAreaId::Price ? chart::kPriceTop : 0;
}

// Whether the pane already holds a line of this kind at X: a date marked
// again is not stored twice.
bool alreadyMarked(WindowTools& tools, int area, int16_t kind, float x)
{
    const chart::DrawnObjects& o = tools.objects();
    for (int i = 1; i <= o.LineCount; ++i) {
        const chart::DrawnLine& l = o.Lines[std::size_t(i)];
        if (l.LineKind == kind && l.DisplayArea == area && l.X1 == x && l.X2 == x)
            return true;
    }
    return false;
}

// Repaints the drawn-lines layer of every area id from Price through Volume, indicator panes
// included whether or not they are in use.
void repaintTimeLinePanes(WindowTools& tools)
{
    for (int area = chart::DisplayAreaId::Price; area <= chart::DisplayAreaId::Volume; ++area)
        tools.RePaintLines(area, chart::LayerId::DrawnLines, true);
}

// Adds one vertical line per time-line pane at X, any nonzero vStyle giving a dotted pen and zero
// a solid one, and refreshes each pane as its line is stored rather than once at the end.
void drawVerticalAt(WindowTools& tools, float x, int32_t vStyle)
{
    // A date the chart cannot place has X 0: no line at the pane's edge.
    if (!(x > 0))
        return;
    const int32_t style = vStyle != 0 ? chart::PenStyle::Dot : chart::PenStyle::Solid;
    const uint32_t colour = ToolColourOf(kVerticalLinesColour);
    for (int area : timeLinePanes(tools)) {
        if (alreadyMarked(tools, area, chart::LineKind::VerticalLine, x))
            continue;
        LineSet single(tools);
        single.add(area, x, timeLineTop(area), x, chart::kLogicalExtent, style, colour, chart::LineKind::VerticalLine,
                   0, 0, {}, true);
        tools.UpdateDisplayAreas(area, area, 0, 0);
    }
}

// Thrown inside the moon scan with a ready message; the handler reads Description, as what() is
// not overridden here.
struct MoonScanFailure : std::exception {
    explicit MoonScanFailure(std::string what) : Description(std::move(what)) {}
    std::string Description;
};

// The phase of the failed step, as the scan's message ends.
const char* stepPhrase(char step)
{
    switch (step) {
    case '1':
        return " whilst setting display values for vertical cycle lines.";
    case '2':
        return " whilst setting start date for vertical cycle lines.";
    case '3':
        return " calculating vertical cycle lines in Tavlor9.DLL.";
    default:
        return " whilst drawing vertical cycle lines.";
    }
}

} // namespace

// A hook that supplies the performance start date, empty until set elsewhere; one function-local
// static is shared by every window.
std::function<int32_t()>& PerformanceAnalyseDate()
{
    static std::function<int32_t()> date;
    return date;
}

// The phases of the last moon scan as {kind, date} pairs, kind 1 to 4 for the four dates
// GetMoonDates returns. The table only grows: a shorter scan leaves older entries after its count,
// so readers go by the count they are given.
std::vector<MoonPhase>& MoonPhaseTable()
{
    static std::vector<MoonPhase> table;
    return table;
}

// Counts the months the loaded bars span, steps across the plot one bar spacing at a time, and for
// each X whose date is an option expiry adds a dotted line in every time-line pane. Only period 1
// (daily) and period 5 (weekly) are handled; any other period beeps and shows a message.
void DrawOptionExpiryLines(WindowTools& tools)
{
    const chart::ChartState& s = tools.state();
    const ChartHeader& h = s.Header;
    double months = 0;
    if (h.Period == 1) {
        months = h.LoadedBars / 21.25;
    } else if (h.Period == 5) {
        months = h.LoadedBars / 4.0;
    } else {
        platform::Beep();
        platform::MsgBox(kNoExpiryLinesMessage, platform::MB_Critical, kNoExpiryLinesTitle);
        return;
    }
    // E.g. 2000 daily bars give 2000 / 21.25 = 94.1, rounded to 94, so lines start at the 44th
    // expiry found; 500 weekly bars give 125, so they start at the 75th.
    const long m = std::lround(months);
    // Only about the last 51 expiries of the chart get lines.
    const long firstDrawn = m > 50 ? m - 50 : 1;
    const chart::PaneGeometry g = datesOf(tools);
    const uint32_t colour = ToolColourOf(kVerticalLinesColour);
    const bool weekly = h.Period == 5;
    long expiries = 0;
    const double spacing = h.BarSpacing;
    if (spacing > 0) {
        for (double x = chart::kPlotLeft; x <= 18200; x += spacing) {
            int16_t bar = 0;
            const auto day = int32_t(std::lround(g.ConvertXToDate(float(x), 0, bar)));
            if (day == 0)
                continue;
            const int32_t expiry = DateFunctions::OptionExpiryDate(day);
            // A weekly bar counts when its date is within 3 days of its month's expiry; a daily
            // bar must fall on it exactly.
            const bool onExpiry = weekly ? std::abs(day - expiry) <= 3 : day == expiry;
            // Every match is counted before the cut-off is tested, so the counter numbers expiries
            // from the chart's left edge, not the lines drawn.
            if (!onExpiry || ++expiries < firstDrawn)
                continue;
            // The line goes at the expiry date's own X, which for a weekly bar can differ from the
            // X being scanned.
            const float x1 = g.ConvertDateToX(expiry);
            if (!(x1 > 0))
                continue;
            for (int area : timeLinePanes(tools)) {
                if (alreadyMarked(tools, area, chart::LineKind::OptionExpiryLine, x1))
                    continue;
                LineSet single(tools);
                single.add(area, x1, timeLineTop(area), x1, chart::kLogicalExtent, chart::PenStyle::Dot, colour,
                           chart::LineKind::OptionExpiryLine);
                // Once the drawn-line store reaches kMaxLines the remaining panes for this date
                // are skipped, though the scan still goes on to later dates.
                if (tools.objects().LineCount >= chart::kMaxLines)
                    break;
            }
        }
    }
    // With redraw suspended the lines are stored but no pane is repainted.
    if (!s.SuspendRedraw)
        repaintTimeLinePanes(tools);
}

void DrawVertLine(WindowTools& tools, int32_t lineDate, int32_t vStyle)
{
    const chart::ChartState& s = tools.state();
    // A date before the first bar gets no line, and with no bars PriceBars is never read.
    if (s.barCount() < 1 || lineDate < s.PriceBars[1].Date)
        return;
    drawVerticalAt(tools, datesOf(tools).ConvertDateToX(lineDate), vStyle);
}

// As DrawVertLine, but lineDate may carry a time of day as a fraction and is placed by
// ConvertTimeToX.
void DrawVertLineAtTime(WindowTools& tools, double lineDate, int32_t vStyle)
{
    const chart::ChartState& s = tools.state();
    if (s.barCount() < 1 || lineDate < s.PriceBars[1].Date)
        return;
    drawVerticalAt(tools, datesOf(tools).ConvertTimeToX(lineDate), vStyle);
}

void TurnOnPerformanceTimeLine(WindowTools& tools)
{
    const chart::ChartState& s = tools.state();
    // The hook's date wins; a missing hook or a 0 result falls back to 30 before the date of the
    // last bar that is both loaded and present.
    int32_t date = PerformanceAnalyseDate() ? PerformanceAnalyseDate()() : 0;
    if (date == 0) {
        const int last = std::min<int>(s.Header.LoadedBars, s.barCount());
        if (last < 1)
            return;
        date = int32_t(std::lround(s.PriceBars[std::size_t(last)].Date - 30));
    }
    // Style 2 is nonzero, so the performance line is dotted.
    DrawVertLine(tools, date, 2);
}

bool DisplayMoondates(WindowTools& tools)
{
    return internal::displayMoondates(tools, false);
}

void DrawMoonLines(WindowTools& tools, int32_t numMoonLines)
{
    internal::drawMoonLines(tools, numMoonLines, false);
}

namespace internal {

// Walks forward a day at a time from the first bar's date, asking GetMoonDates for four phase
// dates, records each new one inside the chart's range, then draws them. step names the stage
// reached, so a failure is reported with that stage and its phrase and the function returns false.
bool displayMoondates(WindowTools& tools, bool spiGrid)
{
    const chart::ChartState& s = tools.state();
    const ChartHeader& h = s.Header;
    std::vector<MoonPhase>& table = MoonPhaseTable();
    char step = '1';
    try {
        const int loaded = std::min<int>(h.LoadedBars, s.barCount());
        if (loaded < 1)
            throw MoonScanFailure("The chart holds no bars.");
        const double first = s.PriceBars[1].Date;
        // The range runs past the last loaded bar into the free space at seven days for five bars:
        // e.g. 10 free bars add 14 days.
        const double last = s.PriceBars[std::size_t(loaded)].Date + h.FreeSpaceBars / 5 * 7;
        const DateFunctions::CalendarDate start = DateFunctions::SplitDate(int32_t(std::floor(first)));
        int d = start.day, m = start.month, y = start.year;
        double lastRecorded = 0;
        int32_t count = 0;
        double q[4] = {};
        bool full = false;
        do {
            const double asked = DateFunctions::MakeDate(y, m, d) + kScanTimeOfDay;
            step = '2';
            GetMoonDates(asked, &q[0], &q[1], &q[2], &q[3]);
            for (double phase : q)
                if (!std::isfinite(phase) || phase == 0)
                    throw MoonScanFailure("The moon phase dates could not be found.");
            step = '3';
            // A query whose first phase is not later than the rounded last phase of the previous
            // one gives a cycle already recorded, so it is skipped; the first query always
            // records.
            if (lastRecorded == 0 || lastRecorded < q[0]) {
                for (int k = 0; k < 4 && !full; ++k) {
                    if (q[k] < first || q[k] > last)
                        continue;
                    // At most one phase a bar: a long chart keeps its last
                    // phases drawn without the table ever filling up.
                    if (count == loaded) {
                        full = true;
                        break;
                    }
                    ++count;
                    // The shared table is enlarged only when the count passes its size; earlier
                    // entries are overwritten in place.
                    if (std::size_t(count) > table.size())
                        table.resize(std::size_t(count));
                    table[std::size_t(count - 1)] = {double(k + 1), q[k]};
                }
            }
            if (full)
                break;
            // The day runs 1 to 27 before the month advances, so day 28 onward of a month is never
            // asked.
            if (++d == 28) {
                d = 1;
                if (++m == 13) {
                    m = 1;
                    ++y;
                }
            }
            // The loop ends once the last of the four returned phases lies past the end of the
            // range.
            lastRecorded = std::round(q[3]);
        } while (q[3] <= last);
        step = '4';
        drawMoonLines(tools, count, spiGrid);
        return true;
    } catch (const MoonScanFailure& failure) {
        // E.g. a failed lookup reads "Error 2  The moon phase dates could not be found." followed
        // by the stage-2 phrase.
        platform::MsgBox(std::string("Error ") + step + "  " + failure.Description + stepPhrase(step),
                         platform::MB_Critical, kMoonScanTitle);
    } catch (const std::exception& failure) {
        // Other standard exceptions, such as bad_alloc from the table resize, report their own
        // what() text with the same stage.
        platform::MsgBox(std::string("Error ") + step + "  " + failure.what() + stepPhrase(step), platform::MB_Critical,
                         kMoonScanTitle);
    }
    return false;
}

// Draws the table's kind 1 and kind 3 phases as full-height price-pane lines, dotted for kind 1
// and solid for kind 3, in the SPI grid colour when spiGrid is set, then hands the set on to
// copySetToPanes.
void drawMoonLines(WindowTools& tools, int32_t numMoonLines, bool spiGrid)
{
    const std::vector<MoonPhase>& table = MoonPhaseTable();
    // The count is clamped so the loop never indexes past the table, whatever the caller asks for.
    numMoonLines = std::min<int32_t>(numMoonLines, int32_t(table.size()));
    const uint32_t colour = spiGrid ? internal::kSPIGridColour : kMoonRed;
    const chart::PaneGeometry g = datesOf(tools);
    const int price = chart::DisplayAreaId::Price;
    LineSet set(tools);
    // At most the last 101 entries are drawn: with 250 entries the loop covers 150 through 250.
    for (int32_t e = numMoonLines > 100 ? numMoonLines - 100 : 1; e <= numMoonLines; ++e) {
        const MoonPhase& phase = table[std::size_t(e - 1)];
        // A kind of zero or less stops the loop, so later entries are not drawn.
        if (phase.PhaseKind <= 0)
            break;
        if (phase.PhaseKind != 1 && phase.PhaseKind != 3)
            continue;
        const float x = g.ConvertDateToX(int32_t(std::lround(phase.PhaseDate)));
        if (!(x > 0))
            continue;
        set.add(price, x, chart::kPriceTop, x, chart::kLogicalExtent,
                phase.PhaseKind == 1 ? chart::PenStyle::Dot : chart::PenStyle::Solid, colour,
                chart::LineKind::FibTimeAnalysis, 1);
    }
    // The set is closed before the price pane is repainted and before its first and last lines are
    // handed on; nothing is handed on when no line was added.
    set.close();
    tools.RePaintLines(price, chart::LayerId::DrawnLines, true);
    if (set.count() > 0)
        copySetToPanes(tools, set.head(), set.last());
}

} // namespace internal

} // namespace tools
