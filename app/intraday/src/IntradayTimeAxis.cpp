/*
 * Lays out and draws the time-axis strip under an intraday chart, in logical units.
 * IntradayAxisItems walks the visible bars and returns ticks, time labels, day separators and date
 * labels. It measures text with a width function the caller supplies. DrawIntradayTimeAxis draws
 * the frame, builds that width function from the strip's font and pixel width, and then draws each
 * item. Time labels go in the row above the line at 10000 and date labels in the row below it.
 */
#include <intraday/IntradayTimeAxis.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/geometry/ScalingFunctions.h>
#include <chart/settings/ChartSettings.h>

#include <common/DateFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace intraday {

namespace {

// kLeft and kRight bound the bar area; kLastMark ends the room of the last day's date label.
constexpr float kLeft = 1500;
constexpr float kRight = 19800;
constexpr float kLastMark = 18000;

int minuteOfDay(double t)
{
    // The modulo folds a time that rounds up to 1440, such as 23:59:50, back to minute 0.
    return static_cast<int>(std::llround((t - std::floor(t)) * 1440.0)) % 1440;
}

int32_t dayOf(double t)
{
    // A bar a few seconds before midnight belongs to its day.
    return DateFunctions::DayOf(t + 0.5 / 86400.0);
}

// The first label time after minute m of hour h: the next multiple of the
// step, or two hours past the hour for the two-hour step.
int firstLabelAfter(int minutes, int step)
{
    const int h = minutes / 60;
    const int m = minutes % 60;
    // Example: minute 587 (9:47) with step 15 gives 540 + 15 * 4 = 600, that is 10:00; minute 585
    // also gives 600, so the label time is always strictly later.
    return 60 * h + step * (m / step + 1);
}

std::string dayMonth(int32_t day)
{
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto d = DateFunctions::SplitDate(day);
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%s", d.day, kMonths[static_cast<std::size_t>(std::clamp(d.month, 1, 12) - 1)]);
    return text;
}

} // namespace

int IntradayLabelStep(int visibleBars)
{
    // Example: 500 visible bars give a 30-minute step, 80 bars a 10-minute step.
    return visibleBars > 750 ? 120 : visibleBars > 400 ? 30 : visibleBars > 100 ? 15 : 10;
}

std::string IntradayTimeLabel(int minutes)
{
    // Folds any minute count into one day, so -30 gives 23:30 and 1500 gives 1:00; the text is
    // right-aligned in five characters, so 570 gives " 9:30".
    minutes = ((minutes % 1440) + 1440) % 1440;
    char text[16];
    std::snprintf(text, sizeof text, "%5s", (std::to_string(minutes / 60) + ":" + (minutes % 60 < 10 ? "0" : "") +
                                             std::to_string(minutes % 60))
                                                .c_str());
    return text;
}

std::vector<AxisItem> IntradayAxisItems(std::span<const PriceBar> bars, const ChartHeader& h,
                                        const std::function<float(const std::string&)>& width)
{
    std::vector<AxisItem> items;
    // Bar 0 is never laid out, and the last visible bar is capped at the final bar, so an empty
    // range returns no items.
    const int first = std::max<int>(1, h.FirstVisibleBar);
    const int last = std::min<int>(h.LastVisibleBar, static_cast<int>(bars.size()) - 1);
    const int n = last - first + 1;
    if (n < 1)
        return items;
    const int c = IntradayLabelStep(n);
    const double firstTime = bars[static_cast<std::size_t>(first)].Date;
    int L = firstLabelAfter(minuteOfDay(firstTime), c);
    int32_t D = dayOf(firstTime);
    float prevX = 0;
    int P = 0;
    struct Mark {
        float x;
        int32_t day;
    };
    // Each mark is where a day's date label starts; the first day's mark sits just inside kLeft.
    std::vector<Mark> marks{{1550, D}};

    for (int k = 1; k <= n; ++k) {
        const double t = bars[static_cast<std::size_t>(first + k - 1)].Date;
        const int tm = minuteOfDay(t);
        // A new day restarts the label times from its first bar and keeps its position in P, so
        // the next label slot with room becomes a separator instead.
        if (dayOf(t) > D) {
            D = dayOf(t);
            L = firstLabelAfter(tm, c);
            P = k - 1;
        }
        // Bars before the next label time are passed over, but the last bar always gets a label
        // try.
        if (k < n && L > tm)
            continue;
        // A gap in the data can leave the label time behind the bar: the
        // label then names the last step the bar has reached.
        if (tm >= L + c)
            L = 60 * (tm / 60) + c * ((tm % 60) / c);
        // Example of the gap rule: with step 15, label time 600 and a bar at 637, L snaps to 630,
        // so the label reads 10:30.
        const std::string text = IntradayTimeLabel(L);
        const float X = kLeft + static_cast<float>(k) * h.BarSpacing;
        // Labels end at their bar's position, and an item is placed only when it starts past the
        // previous one, so crowded labels are dropped rather than overlapping; a pending separator
        // waits for the next slot with room.
        const float x = std::round(X - width(text));
        if (x > prevX) {
            if (P > 0) {
                const float Xd = kLeft + static_cast<float>(P) * h.BarSpacing;
                items.push_back({AxisItem::Separator, Xd, {}});
                // The new day's first bar names the time the day starts at.
                const double dayStart = bars[static_cast<std::size_t>(first + P)].Date;
                const std::string startText = IntradayTimeLabel(minuteOfDay(dayStart));
                const float xd = std::round(Xd - width(startText));
                // The day-start label is left out when it would reach back over the previous item
                // or start left of the bar area.
                if (xd > prevX && xd > kLeft)
                    items.push_back({AxisItem::TimeLabel, xd, startText});
                P = 0;
                marks.push_back({Xd + 50, D});
            } else {
                items.push_back({AxisItem::Tick, X, {}});
                if (x > kLeft)
                    items.push_back({AxisItem::TimeLabel, x, text});
            }
            prevX = X;
        }
        if (k == n)
            break;
        // L moves one step per slot reached, also when nothing was placed for it.
        L += c;
    }

    // The sentinel gives the last day its room up to 18000; the sentinel's own entry is never
    // labelled.
    marks.push_back({kLastMark, 0});
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        const float room = std::round(std::abs(marks[i + 1].x - marks[i].x));
        const int32_t day = marks[i].day;
        const std::string forms[] = {CalendarFunctions::FormatDateWithPattern(day, programState().LongDateFormat),
                                     CalendarFunctions::FormatDateWithPattern(day, programState().ShortDateFormat),
                                     dayMonth(day)};
        // Tries the long date, then the short date, then a form such as 05-Mar, and takes the
        // first narrower than the room; a day with too little room gets no date label.
        for (const std::string& form : forms)
            if (width(form) < room) {
                items.push_back({AxisItem::DateLabel, std::round(marks[i].x), form});
                break;
            }
    }
    return items;
}

void DrawIntradayTimeAxis(chart::LayerDC& dc, std::span<const PriceBar> bars, const ChartHeader& header)
{
    const uint32_t axis = dc.settings().colour(chart::ColourEntry::Axis);
    dc.setTextColour(axis);
    auto line = [&](float x1, float y1, float x2, float y2) {
        int32_t lineWidth = 0;
        chart::DrawChartLine(dc, x1, y1, x2, y2, chart::PenStyle::Solid, lineWidth, axis);
    };
    // Frame lines in logical units: the top edge, the bottom edge, the right edge in two pieces,
    // the left edge, and the line at 10000 between the time row and the date row.
    line(1300, 1, kRight, 1);
    line(kLeft, 19500, kRight, 19500);
    line(kRight, 1, kRight, 10050);
    line(kRight, 10000, kRight, 19600);
    line(kLeft, 1, kLeft, 19500);
    line(kLeft, 10000, kRight, 10000);

    // Widths in the strip's own units: its pixels stretched over 20000.
    // Texts are measured in the font the strip draws them in.
    const chart::DisplaySurfaces* surfaces = dc.env().Surfaces;
    const QFont font =
        surfaces ? surfaces->areaFont(chart::DisplayAreaId::TimeAxis) : chart::chartFont("MS Sans Serif", 8);
    const int pixels = surfaces ? surfaces->clientSize(chart::DisplayAreaId::TimeAxis).width() : 0;
    // The strip is replayed stretched when the window narrows; the
    // customary 1.85 units a twip is the least room a pixel of text takes.
    constexpr float kLeastUnitsPerPixel = 1.85f * 15.0f;
    // Example: at the floor of 27.75 units a pixel, a 40-pixel text plus the 6-pixel gap measures
    // 46 * 27.75 = 1276.5 units; with no surfaces, pixels is 0, so the floor is used with the
    // fallback font.
    const float unitsPerPixel =
        std::max(pixels > 0 ? chart::kLogicalExtent / static_cast<float>(pixels) : 0.0f, kLeastUnitsPerPixel);
    // A few pixels more than the text, so that neighbouring labels never
    // touch.
    constexpr int kGapPixels = 6;
    auto width = [&](const std::string& text) {
        return static_cast<float>(chart::textWidthPixels(font, platform::qt::toQString(text)) + kGapPixels) *
               unitsPerPixel;
    };
    for (const AxisItem& item : IntradayAxisItems(bars, header, width)) {
        switch (item.kind) {
        // Ticks reach just below the middle line, while separators run down through the date row.
        case AxisItem::Tick:
            line(item.x, 1, item.x, 10100);
            break;
        case AxisItem::Separator:
            line(item.x, 1, item.x, 19000);
            break;
        case AxisItem::TimeLabel:
            dc.textOut(QPoint(platform::toInt32(item.x), 500), platform::qt::toQString(item.text),
                       chart::TextFit::Tick);
            break;
        case AxisItem::DateLabel:
            dc.textOut(QPoint(platform::toInt32(item.x), 10200), platform::qt::toQString(item.text),
                       chart::TextFit::Tick);
            break;
        }
    }
}

} // namespace intraday
