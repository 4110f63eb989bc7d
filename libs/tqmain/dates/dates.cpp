/*
 * Converts between calendar dates and day serials, and splits day fractions into times of day.
 * DateSerial counts days from 1 January 1900 as 1, adding a leap day every fourth year, and
 * SplitSerial turns such a serial back into year, month and day. The weekday helpers rely on
 * WeekDay returning 1 for Sunday and 7 for Saturday, as INCDATE and DECDATE use it to skip
 * weekends. Whole days and fractions are handled apart: the integer part is the date, and the
 * fraction of a day is the time.
 */
#include <tqdates/dates.h>

#include <platform/text.h>

#include <cmath>

namespace tqdates {

namespace Internal {

// Days before each month of a common year.
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// February's 28 here is replaced by 29 wherever a leap year applies.
constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// TimeSerial and SplitTimeOfDay both round here, so the noise left by dividing seconds by a day
// does not shift a second.
double roundTo10Decimals(double value) { return std::nearbyint(value * 1e10) / 1e10; }

// Leap years (by IsLeap) among 1900 .. year.
int64_t leapYearsSince1900(int64_t year)
{
    // Counts the multiples of 4, less those of 100, plus those of 400, up to y; for 2024 this
    // gives 491 - 460 = 31.
    auto count = [](int64_t y) { return y / 4 - y / 100 + y / 400; };
    return count(year) - count(1899);
}

// The last Monday-to-Friday date on or before the given calendar day.
int32_t lastWeekDateOn(int year, int month, int day)
{
    int32_t last = DateSerial(year, month, day);
    // A Saturday (7) steps back one day to Friday, and a Sunday (1) steps back two.
    if (WeekDay(last) == 7)
        last -= 1;
    if (WeekDay(last) == 1)
        last -= 2;
    return last;
}

} // namespace Internal

// Follows the full rule with centuries: 2000 is a leap year, 1900 is not.
bool IsLeap(int year)
{
    if (year % 400 == 0)
        return true;
    if (year % 100 == 0)
        return false;
    return year % 4 == 0;
}

// A month outside 1 to 12 gives 0.
int DaysInMonth(int month, int year)
{
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeap(year) ? 29 : Internal::kMonthLength[month - 1];
}

int32_t DateSerial(int year, int month, int day)
{
    // 64-bit so that far-off years wrap instead of overflowing.
    int64_t years = static_cast<int64_t>(year) - 1900;
    // The + 1 makes 1 January 1900 serial 1; for 2024-03-15 this gives 124 * 365 + 1 = 45261, then
    // + 31 leap days = 45292, + 59 = 45351 and + 15 = 45366.
    int64_t serial = years * 365 + 1;
    serial += static_cast<int64_t>(std::floor(static_cast<double>(years) / 4.0));
    // The leap day of a year divisible by four is already in floor(years / 4), so January and
    // February of that year take one back off.
    if (year % 4 == 0 && (month == 1 || month == 2))
        serial -= 1;
    // A month out of range adds no days before it, leaving only the year and the day.
    if (month >= 1 && month <= 12)
        serial += Internal::kDaysBefore[month - 1];
    return static_cast<int32_t>(serial + day);
}

double TimeSerial(int hour, int minute, int second)
{
    return Internal::roundTo10Decimals((hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay);
}

CalendarDate SplitSerial(int32_t serial)
{
    int64_t n = static_cast<int64_t>(serial) - 1;
    // The year is estimated first and then corrected; for 45366, n = 45365 gives 2023 and a day of
    // the year of 440, which exceeds 365, so the year becomes 2024 at day 75, and after January's
    // 31 and February's 29 that is 15 March.
    int64_t year = static_cast<int64_t>(std::floor(static_cast<double>(n) / 365.25)) + 1899;
    int64_t dayOfYear = n;
    if (year > 1900)
        dayOfYear -= 365 * (year - 1900) + Internal::leapYearsSince1900(year - 1);
    int64_t yearLength = year % 4 == 0 ? 366 : 365;
    if (dayOfYear >= yearLength) {
        ++year;
        dayOfYear -= yearLength;
    }
    CalendarDate date{static_cast<int>(year), 12, 31};
    // A day of the year of 0 comes back as 31 December of the year reached.
    if (dayOfYear == 0)
        return date;
    int february = IsLeap(date.year) ? 29 : 28;
    int before = 0;
    for (int month = 1; month <= 12; ++month) {
        int length = month == 2 ? february : Internal::kMonthLength[month - 1];
        if (month == 12 || dayOfYear <= before + length) {
            date.month = month;
            date.day = static_cast<int>(dayOfYear - before);
            return date;
        }
        before += length;
    }
    return date;
}

TimeOfDay SplitTimeOfDay(double serial)
{
    double fraction = Internal::roundTo10Decimals(serial - std::trunc(serial));
    if (!std::isfinite(fraction))
        return {}; // NaN and infinities have no time of day
    double hours = fraction * 24;
    double minutes = (hours - std::trunc(hours)) * 60;
    double seconds = (minutes - std::trunc(minutes)) * 60;
    int hour = static_cast<int>(std::trunc(hours));
    int minute = static_cast<int>(std::trunc(minutes));
    int second = static_cast<int>(std::nearbyint(seconds));
    // Rounding can give 60 seconds; the carry runs up through minutes and hours, and 24 hours
    // wraps to 0.
    if (second == 60) {
        second = 0;
        ++minute;
    }
    if (minute == 60) {
        minute = 0;
        ++hour;
    }
    if (hour == 24)
        hour = 0;
    return {static_cast<int16_t>(hour), static_cast<int16_t>(minute), static_cast<int16_t>(second)};
}

// The step and count arithmetic runs in 64 bits: serials from damaged files
// can lie anywhere in the 32-bit range, and their results then wrap instead
// of overflowing.
int32_t INCDATE(int32_t serial)
{
    int64_t next = static_cast<int64_t>(serial) + 1;
    switch (WeekDay(static_cast<int32_t>(next))) {
    case 1: return static_cast<int32_t>(next + 1);
    case 7: return static_cast<int32_t>(next + 2);
    default: return static_cast<int32_t>(next);
    }
}

int32_t DECDATE(int32_t serial)
{
    int64_t previous = static_cast<int64_t>(serial) - 1;
    switch (WeekDay(static_cast<int32_t>(previous))) {
    case 1: return static_cast<int32_t>(previous - 2);
    case 7: return static_cast<int32_t>(previous - 1);
    default: return static_cast<int32_t>(previous);
    }
}

int32_t GetDaysBetween(int32_t from, int32_t to)
{
    // Both ends are counted; for example, Monday to Friday gives n = 5 and returns 5.
    int64_t n = static_cast<int64_t>(to) - from + 1;
    int weekdayFrom = WeekDay(from);
    int weekdayTo = WeekDay(to);
    // Within a week, a span that crosses the weekend loses two days, or one when it ends on
    // Saturday; for example, Friday to Monday gives n = 4 and returns 2.
    if (n < 7) {
        if (7 - weekdayFrom >= n)
            return static_cast<int32_t>(n);
        return static_cast<int32_t>(weekdayTo == 7 ? n - 1 : n - 2);
    }
    // When the end weekday falls before the start weekday, the span wraps, and x is padded so that
    // x / 7 counts every weekend; for example, Monday to the next Monday gives 8 - 2 = 6.
    int64_t x = weekdayTo < weekdayFrom ? n + weekdayFrom - weekdayTo : n;
    return static_cast<int32_t>(n - 2 * (x / 7) - (weekdayTo == 7 ? 1 : 0));
}

int32_t GetLastWeekDateOfMonth(int32_t serial)
{
    auto date = SplitSerial(serial);
    return Internal::lastWeekDateOn(date.year, date.month, DaysInMonth(date.month, date.year));
}

int32_t GetLastWeekDateOfLastMonth(int32_t serial)
{
    auto date = SplitSerial(serial);
    int month = date.month == 1 ? 12 : date.month - 1;
    int year = date.month == 1 ? date.year - 1 : date.year;
    return Internal::lastWeekDateOn(year, month, DaysInMonth(month, year));
}

int32_t GetLastWeekDateOfQtr(int32_t serial)
{
    auto date = SplitSerial(serial);
    // Rounds the month up to the quarter's last month; for example, May gives (4 / 3 + 1) * 3 = 6,
    // which is June.
    int month = ((date.month - 1) / 3 + 1) * 3;
    return Internal::lastWeekDateOn(date.year, month, DaysInMonth(month, date.year));
}

int16_t Hour(double serial) { return SplitTimeOfDay(serial).hour; }
int16_t Minute(double serial) { return SplitTimeOfDay(serial).minute; }
int16_t Second(double serial) { return SplitTimeOfDay(serial).second; }

int16_t CONVERTTIMETONUMBER(double serial)
{
    auto time = SplitTimeOfDay(serial);
    // 14:35 gives 1435.
    return static_cast<int16_t>(time.hour * 100 + time.minute);
}

int16_t MINUTEINDAY(double serial)
{
    auto time = SplitTimeOfDay(serial);
    // 14:35 gives 875.
    return static_cast<int16_t>(time.hour * 60 + time.minute);
}

int32_t GETMINUTEINDEX(double serial)
{
    // Only weekdays since kMinuteIndexOrigin count, each as a full day of minutes, before the
    // minute of the day is added.
    int64_t days = GetDaysBetween(kMinuteIndexOrigin, wholeDay(serial));
    return static_cast<int32_t>(MINUTEINDAY(serial) + kMinutesPerDay * days);
}

double DateAddSerial(std::string_view unit, double amount, double serial)
{
    auto name = platform::text::upper(unit);
    // The unit is case-insensitive; any unit other than S, M, H or D returns the serial unchanged.
    double perDay = name == "S" ? kSecondsPerDay : name == "M" ? kMinutesPerDay : name == "H" ? 24 : name == "D" ? 1 : 0;
    if (perDay == 0)
        return serial;
    // Whole days of the amount go to the date and the rest is added to the time; for example, H
    // with 30 on 45366.5 gives 45367 and 0.25 + 0.5, so 45367.75.
    double days = std::trunc(serial) + std::trunc(amount / perDay);
    double fraction = std::fmod(amount, perDay) / perDay + (serial - std::trunc(serial));
    // Only a sum above one carries into the days.
    if (fraction > 1) {
        days += std::trunc(fraction);
        fraction -= std::trunc(fraction);
    }
    return days + fraction;
}

} // namespace tqdates
