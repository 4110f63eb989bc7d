#pragma once
// The date module: date serials, weekday arithmetic and the date texts.
// TQ-Main, TQ-ProcessData and TQ-History each compile these sources into
// themselves and call this C++ interface, which stays hidden inside each
// library; the exported C functions (tqdates/exports.h) are only the entry
// points for other programs.
//
// A day serial counts days like the platform's date serial: 1 January 2000
// is 36526, 1 January 1902 is 732. DateSerial counts every fourth year as a
// leap year (1900 and 2100 included), so the calendar split is exact from
// 1 January 1902 to 31 December 2100; outside that span the arithmetic
// still runs but no longer matches the calendar. Weekday 1 is Sunday.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tqdates {

// Day serial of 3 January 2000, a Monday: the origin of the minute index.
inline constexpr int32_t kMinuteIndexOrigin = 36528;
inline constexpr int kMinutesPerDay = 1440;
inline constexpr int kSecondsPerDay = 86400;

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct TimeOfDay {
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
};

bool IsLeap(int year);
// 0 for a month outside 1-12.
int DaysInMonth(int month, int year);
// Month and day are not limited: day 31 of a 30-day month is the first of
// the next; a month outside 1-12 adds no month days.
int32_t DateSerial(int year, int month, int day);
// Rounded to 10 decimals; out-of-range parts are not limited (24:00:00 is 1).
double TimeSerial(int hour, int minute, int second);
// The inverse of DateSerial on the whole part of serial.
CalendarDate SplitSerial(int32_t serial);
// The whole day of a date-time serial, cut towards zero. NaN and values
// beyond the 32-bit range (a damaged file can hold any bytes in a date) give
// day 0 instead of an undefined conversion. Inline: record readers take it
// for every record.
inline int32_t wholeDay(double serial)
{
    if (!(serial > -2147483648.0 && serial < 2147483648.0))
        return 0;
    return static_cast<int32_t>(serial); // the conversion cuts towards zero
}
// Hour, minute and second of the fraction; a second that rounds to 60 carries
// into the minute and the hour, never into the day.
TimeOfDay SplitTimeOfDay(double serial);

inline int WeekDay(int32_t serial)   // 1 Sunday ... 7 Saturday
{
    int day = serial % 7;
    return day == 0 ? 7 : day;
}
int32_t INCDATE(int32_t serial);      // next Monday-to-Friday date
int32_t DECDATE(int32_t serial);      // previous Monday-to-Friday date
// Monday-to-Friday dates from `from` to `to`, both included; a `to` before
// `from` gives to - from + 1 (0 for the day before).
int32_t GetDaysBetween(int32_t from, int32_t to);
int32_t GetLastWeekDateOfMonth(int32_t serial);
int32_t GetLastWeekDateOfLastMonth(int32_t serial);
int32_t GetLastWeekDateOfQtr(int32_t serial);

int16_t Hour(double serial);
int16_t Minute(double serial);
int16_t Second(double serial);
int16_t CONVERTTIMETONUMBER(double serial); // hour * 100 + minute
int16_t MINUTEINDAY(double serial);
// Minutes since midnight plus 1440 per weekday from Monday 3 January 2000.
int32_t GETMINUTEINDEX(double serial);
// Unit "S", "M", "H" or "D" (any case). The whole days and the fraction are
// added apart so that many seconds do not lose the time of day to rounding.
// Any other unit leaves the serial as it is.
double DateAddSerial(std::string_view unit, double amount, double serial);

// "DD-MM-YYYY HH:MM:SS"
std::string FormatDate(double serial);
// "YYYYMMDD": the one writer of the compact date, which files, file names
// and delivered lines of the whole system carry.
std::string FormatJustDate(double serial);
// Year, month and day of a text of exactly eight ASCII digits YYYYMMDD, as
// written (unchecked); nothing for any other text.
std::optional<CalendarDate> SplitJustDate(std::string_view text);
// The day serial of a text YYYYMMDD that names a real day (ValidCalendarDate),
// else 0: the one reader of the compact date.
int32_t JustDateSerial(std::string_view text);
// "YYYY?MM?DD HH?MM?SS" when the text holds "-", "/" or "\", else
// "YYYYMMDD HHMMSS"; fields sit at fixed places and a missing time is
// midnight.
double ConvertDateTimeToSerial(std::string_view text);
// "MM?DD?YYYY HH?MM?SS" at fixed places.
double ConvertUSDateTimeToSerial(std::string_view text);
// Day, month and year of a typed date: "YYYYMMDD", "D/MM/YY..." or
// "DD/MM/YY..." with "/", "-", "\" or "." between; a year below 80 gets 2000
// added and 80-99 gets 1900 in the separated forms.
CalendarDate SplitDateText(std::string_view text);
bool ValidDate(std::string_view text);
// The rule of ValidDate on a date already split: a month of 1-12, a day of
// that month, a year from 1900.
bool ValidCalendarDate(const CalendarDate& date);
std::string MONTHSHORTNAME(int month); // empty outside 1-12
std::string GetDayName(int day);       // "UnKnown" outside 1-7
std::string CurrDateTime();            // the local clock as FormatDate

// A copy of text the caller owns and releases with TQFreeText; the one way
// the exports hand out texts. Null only when memory runs out.
char* newText(std::string_view text);

} // namespace tqdates
