/*
 * Turns a loaded history into what the window draws and reports: a price scale from the close
 * range, the plot's pixel box and bar positions, axis label positions and texts, date and title
 * strings, and the comma-joined range report. SelectionTracker keeps its own copy of a
 * ChartGeometry and turns each press, move and release, in that order, into a SelectionStep naming
 * the label, band, beep and timer changes the window makes. This keeps the selection rules free of
 * any window, so they can be tested on their own.
 */
#include "historychart.h"

#include <tqdates/dates.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tqhistory {

namespace Internal {

std::string twoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

void replaceAll(std::string& text, std::string_view code, std::string_view by)
{
    // The search resumes after the inserted text, so a replacement that contains the code is not
    // scanned again.
    for (std::size_t at = text.find(code); at != std::string::npos; at = text.find(code, at + by.size()))
        text.replace(at, code.size(), by);
}

bool contains(std::string_view text, std::string_view code) { return text.find(code) != std::string_view::npos; }

} // namespace Internal

// Example: x 13.5 with step 2 gives trunc(6.75) * 2 + 2 = 14; x -1.0 with step 5 gives 0 + 5 + 5 =
// 10, because trunc moves a negative quotient up toward zero.
int32_t AxisTopValue(double x, int32_t step)
{
    double value = std::trunc(x / step) * step + step;
    if (x < 0)
        value += step;
    return platform::toInt32(value);
}

int32_t AxisBottomValue(double x, int32_t step)
{
    double value = std::trunc(x / step) * step;
    if (x < 0)
        value -= step;
    return platform::toInt32(value);
}

AxisScale axisScale(double lowestClose, double highestClose)
{
    double width = highestClose - lowestClose;
    AxisScale scale;
    // A close range up to 1 wide steps by 1, up to 2 by 2, and anything wider by 5. The top always
    // gains a step over the bottom, so equal closes of 0 still give bottom 0 and top 1.
    scale.step = width <= 1 ? 1 : width <= 2 ? 2 : 5;
    scale.top = AxisTopValue(highestClose, scale.step);
    scale.bottom = AxisBottomValue(lowestClose, scale.step);
    return scale;
}

double ChartGeometry::yOfPrice(double price) const
{
    // Maps scale.bottom to the bottom pixel and scale.top to the top one: with scale 12..14,
    // bottom 158 and top 10, price 13 lands at 158 - 1 * 148 / 2 = 84.
    double span = static_cast<double>(scale.top) - scale.bottom;
    return bottom - (price - scale.bottom) * (bottom - top) / span;
}

int32_t ChartGeometry::barAtX(double x) const { return platform::toInt32(1 + (x - left) / barWidth); }

// The max keeps the high bound at least 1, since std::clamp needs its low bound not above its high
// one.
int32_t ChartGeometry::barAtXInChart(double x) const { return std::clamp(barAtX(x), 1, std::max(barCount, 1)); }

ChartGeometry chartGeometry(int32_t chartWidth, int32_t chartHeight, int32_t barCount, AxisScale scale)
{
    ChartGeometry g;
    // Margins of 6% on the left and top, with the plot ending at 95% of the width and 90% of the
    // height: 800 by 175 gives left 48, top 10, right 760 and bottom 158.
    g.left = platform::toInt32(0.06 * chartWidth);
    g.top = platform::toInt32(0.06 * chartHeight);
    g.right = platform::toInt32(0.95 * chartWidth);
    g.bottom = platform::toInt32(0.9 * chartHeight);
    g.barCount = barCount;
    g.barWidth = static_cast<double>(g.right - g.left) / barCount;
    g.scale = scale;
    return g;
}

std::vector<PriceLabel> priceAxisLabels(const ChartGeometry& geometry)
{
    const double plotHeight = geometry.bottom - geometry.top;
    const double span = static_cast<double>(geometry.scale.top) - geometry.scale.bottom;
    std::vector<PriceLabel> labels;
    // Walks up from the plot bottom in fifths of its height until a step would pass the top,
    // normally giving six labels; each text is scale.bottom plus the same fifth of the price span,
    // 12.00, 12.40 up to 14.00 for a 12..14 scale.
    for (int i = 0;; ++i) {
        double y = geometry.bottom - i * plotHeight / 5;
        if (y < geometry.top)
            break;
        labels.push_back({y, platform::formatNumber(geometry.scale.bottom + i * span / 5, "0.00")});
    }
    return labels;
}

std::vector<int32_t> timeAxisBars(const ChartGeometry& geometry, double minGap)
{
    std::vector<int32_t> bars;
    int32_t bar = 1;
    while (bar <= geometry.barCount && geometry.xOfBar(bar) <= geometry.right) {
        bars.push_back(bar);
        // The gap is measured from the label's rounded x: with left 48, one pixel a bar and a gap
        // of 40 the limit is 88, so bar 41 at 88 is skipped and bar 42 at 89 is labelled next.
        const double limit = std::nearbyint(geometry.xOfBar(bar)) + minGap;
        for (++bar; bar <= geometry.barCount; ++bar) {
            double x = geometry.xOfBar(bar);
            if (x > limit || x >= geometry.right)
                break;
        }
    }
    return bars;
}

std::string FullMonthName(int month)
{
    static constexpr std::array<const char*, 12> names = {"January  ", "February ", "March    ", "April    ",
                                                          "May      ", "June     ", "July     ", "August   ",
                                                          "September", "October  ", "November ", "December "};
    if (month < 1 || month > 12)
        return {};
    return platform::text::trimRight(names[static_cast<std::size_t>(month - 1)]);
}

int16_t YearOfDate(double serial)
{
    // wholeDay rounds to the nearest day, so 18:00 on a day is read as the following day.
    return static_cast<int16_t>(tqdates::SplitSerial(wholeDay(serial)).year);
}

int16_t MonthOfDate(double serial)
{
    return static_cast<int16_t>(tqdates::SplitSerial(wholeDay(serial)).month);
}

std::string FormatDatePattern(double serial, std::string_view pattern)
{
    // Trimming and upper-casing let " dd/mm/yy " match the same codes as "DD/MM/YY". Everything
    // from the first "HH" on is the time part, which is why "MM" means minutes there and months
    // before it.
    std::string code = platform::text::upper(platform::text::trim(pattern));
    std::string datePart = code;
    std::string timePart;
    if (auto at = code.find("HH"); at != std::string::npos) {
        datePart = platform::text::trim(code.substr(0, at));
        timePart = code.substr(at);
    }

    // A damaged file's date holds to 32 bits, as wholeDay holds the others.
    auto date = tqdates::SplitSerial(static_cast<int32_t>(platform::wholePart(serial, INT32_MIN, INT32_MAX)));
    char year[16];
    std::snprintf(year, sizeof year, "%04d", date.year);
    // The four-letter code is tried first so the two-letter replace never eats half of it; YY
    // takes the year's last two digits, 2004 giving "04". MMM over MM works the same way.
    if (Internal::contains(datePart, "YYYY"))
        Internal::replaceAll(datePart, "YYYY", year);
    else
        Internal::replaceAll(datePart, "YY", Internal::twoDigits(std::abs(date.year) % 100));
    if (Internal::contains(datePart, "MMM"))
        Internal::replaceAll(datePart, "MMM", tqdates::MONTHSHORTNAME(date.month));
    else
        Internal::replaceAll(datePart, "MM", Internal::twoDigits(date.month));
    Internal::replaceAll(datePart, "DD", Internal::twoDigits(date.day));

    if (timePart.empty())
        return datePart;
    auto time = tqdates::SplitTimeOfDay(serial);
    Internal::replaceAll(timePart, "HH", Internal::twoDigits(time.hour));
    Internal::replaceAll(timePart, "MM", Internal::twoDigits(time.minute));
    Internal::replaceAll(timePart, "SS", Internal::twoDigits(time.second));
    return datePart + " " + timePart;
}

std::string labelDate(double serial) { return FormatDatePattern(serial, "DD-MMM-YYYY"); }

std::string historyWindowTitle(std::string_view title, int16_t period)
{
    const char* suffix = period == 1 ? " - WEEKLY" : period == 2 ? " - MONTHLY" : " - DAILY";
    // The cut comes after the suffix is added, so a title of 79 characters or more loses the
    // suffix entirely.
    return platform::text::leftChars(platform::text::trim(title) + suffix, 79);
}

std::string HistoryNotifyText(double startDate, double endDate, int16_t alwaysNew, int16_t period)
{
    return "1," + std::to_string(wholeDay(startDate)) + "," + std::to_string(wholeDay(endDate))
        + "," + std::to_string(alwaysNew) + "," + std::to_string(period);
}

SelectionStep SelectionTracker::press(double x)
{
    SelectionStep step;
    // A press outside the plot changes nothing and starts no timer; the release that follows then
    // reports no range.
    if (!m_geometry.inPlot(x))
        return step;
    // The right edge itself maps one past the last bar, hence the cap.
    m_start = std::min(m_geometry.barAtX(x), m_geometry.barCount);
    m_end = 0;
    m_anchorX = x;
    m_pressed = true;
    m_dragging = true;
    step.startLabelBar = m_start;
    step.startTimer = true;
    return step;
}

SelectionStep SelectionTracker::move(double x)
{
    SelectionStep step;
    // Before a press, or after a release, hovering labels the bar under the mouse as the start;
    // once a drag has been stopped the end is fixed and hovering shows nothing until the release.
    if (!m_dragging) {
        if (m_end == 0)
            step.startLabelBar = m_geometry.barAtXInChart(x);
        return step;
    }
    if (!m_geometry.inPlot(x))
        return stopDrag(x > m_geometry.right ? m_geometry.barCount : 1);

    if (m_bandShown)
        step.eraseBand = m_bandX;
    step.drawBand = x;
    m_bandShown = true;
    m_bandX = x;
    int32_t end = m_geometry.barAtXInChart(x);
    // A range holds at most kSelectionLimit bars, start included: from bar 10 a move to bar 1600
    // stops at 10 + 1499 = 1509, and from 1800 leftward at 301. The band is still drawn at the
    // mouse's x, beyond the fixed end.
    if (std::abs(end - m_start) >= kSelectionLimit) {
        auto stop = stopDrag(end > m_start ? m_start + kSelectionLimit - 1 : m_start - (kSelectionLimit - 1));
        stop.eraseBand = step.eraseBand;
        stop.drawBand = step.drawBand;
        return stop;
    }
    step.endLabelBar = end;
    return step;
}

SelectionStep SelectionTracker::stopDrag(int32_t end)
{
    SelectionStep step;
    step.beep = true;
    // m_pressed stays set, so the release still reports the range, and the band stays shown until
    // then.
    m_end = std::clamp(end, 1, m_geometry.barCount);
    step.endLabelBar = m_end;
    m_dragging = false;
    return step;
}

SelectionStep SelectionTracker::release(double x)
{
    SelectionStep step;
    step.stopTimer = true;
    if (!m_pressed)
        return step;
    // An end not fixed by a stop is the bar under the release point, held inside the chart, so a
    // click without a move gives a one-bar range.
    if (m_end == 0)
        m_end = m_geometry.barAtXInChart(x);
    if (m_bandShown)
        step.eraseBand = m_bandX;
    m_bandShown = false;
    m_pressed = false;
    m_dragging = false;
    int32_t first = std::min(m_start, m_end);
    int32_t last = std::max(m_start, m_end);
    if (first >= 1 && last <= m_geometry.barCount)
        step.chosen = std::pair{first, last};
    m_end = 0;
    return step;
}

} // namespace tqhistory
