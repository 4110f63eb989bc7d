#pragma once
// The date rules the windows and the bar loaders share. Dates are whole day
// serials of the platform's calendar (1 January 2000 is 36526; Gregorian, so
// 1900 and 2100 have no 29 February); weekdays run 1 Sunday to 7 Saturday.

#include <cstdint>
#include <optional>
#include <string>

namespace DateFunctions {

// The platform's date range: 1 January 100 to 31 December 9999.
inline constexpr int32_t kFirstDateSerial = -657434;
inline constexpr int32_t kLastDateSerial = 2958465;

// The day of a date serial or date-time read from a file or a control (its
// whole part, rounded down), held to the platform's range so that a damaged
// value (1e10, an infinity) converts defined; NaN gives 0.
int32_t DayOf(double serial);
// The same day, or nothing when the value is NaN or lies outside the
// platform's range: for a reader whose error path treats such a date as
// none.
std::optional<int32_t> StoredDay(double serial);

// The day serial of year, month and day, built the way the platform builds
// dates: a month outside 1-12 moves into the years around (0 is December of
// the year before), a day outside the month runs into the months around.
int32_t MakeDate(int year, int month, int day);

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};
// A date outside the platform's range (years 100 to 9999) is taken as the
// nearest end of it.
CalendarDate SplitDate(int32_t date);

// 1 Sunday ... 7 Saturday. Inline: the bar loaders ask it of every record.
inline int Weekday(int32_t date)
{
    // Serial 0, 30 December 1899, was a Saturday.
    const int rest = ((date % 7) + 7) % 7;
    return rest == 0 ? 7 : rest;
}

// Days of the date's month.
int16_t MonthLength(int32_t date);
// The last day of the date's month, moved back to Friday from a weekend.
int32_t LastWeekdayOfMonth(int32_t date);
int32_t LastWeekdayOfPreviousMonth(int32_t date);
// The end of the date's calendar quarter, moved back to Friday from a weekend.
int32_t LastWeekdayOfQuarter(int32_t date);
// The monthly option expiry: the last Thursday strictly before the month's
// last weekday.
int32_t OptionExpiryDate(int32_t date);
// The next (previous) Monday-to-Friday date.
int32_t NextWeekday(int32_t date);
int32_t PreviousWeekday(int32_t date);
// The first Monday strictly after the date.
int32_t NextMonday(int32_t date);

// 1 July to 30 June of the financial year that holds the date.
void FinancialYearBounds(int32_t date, int32_t& start, int32_t& end);
// 1 January to 31 December of the date's year.
void CalendarYearBounds(int32_t date, int32_t& start, int32_t& end);

// 1 to 12 for "JAN" to "DEC" in any case; 1 for a text that is no month
// abbreviation.
int16_t MonthNumberFromName(const std::string& text);

// Sets programState().ShortDateFormat and LongDateFormat to the pair of the
// index: 0 "DD-MMM-YY"/"DD-MMM-YYYY", 1 "DD/MM/YY"/"DD/MM/YYYY",
// 2 "MM/DD/YY"/"MM/DD/YYYY", 3 "MMM.DD, YY"/"MMM.DD, YYYY". An index outside
// 0-3 becomes 0, the caller's too.
void SetDateFormats(int16_t& index);

// The years a date typed or read from a file may have: those the
// calendar arithmetic of the libraries holds exactly.
inline constexpr int kFirstDateYear = 1902;
inline constexpr int kLastDateYear = 2100;

// The day serial of a date text, typed or read from a file, 0 when it is no
// date. The mask ("DD", "MM" or "MMM" and "YYYY" without separators; empty
// means "DDMMMYYYY") gives the order of the day, the month and the year,
// each read whole between the separators ("-", "/", a blank, and the "."
// and "," of "Mar.15, 2012"), or where digits and letters meet
// ("15Mar2012"); a text of digits alone is read by width (two-digit day
// and month, a year of two or four digits), and so are the day and year a
// month name without separators leaves run together before or after it
// ("SEP242001", "SEP2401" in the mask's order). The day and a month's number
// have one or two digits, so "5/7/1996" and "05/07/1996" alike are 5 July
// 1996; the month may also be its three-letter abbreviation or whole name
// in any case, whether the mask says "MM" or "MMM". A year has four digits,
// or two: 00-49 are 2000-2049 and 50-99 are 1950-1999. A day the calendar
// lacks (31 February), a month that is no month ("Xyz", 13), a year of
// another width or outside kFirstDateYear to kLastDateYear and a text with
// any other part or character give 0, never another day. The text comes
// back trimmed and the mask in capitals. "-", "/" or " " in the text sets
// separatorFlag (-1); without one the flag keeps the caller's value.
int32_t ParseDateText(std::string& text, std::string& mask, int16_t& separatorFlag);

} // namespace DateFunctions
