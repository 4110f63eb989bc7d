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

// The day serial of a typed or imported date text read by mask ("DD", "MM"
// or "MMM" and "YYYY" without separators; empty means "DDMMMYYYY"), 0 when
// it is no valid date. The text comes back trimmed and the mask in capitals.
// "-", "/" or " " in the text sets separatorFlag (-1); without one the flag
// keeps the caller's value. Two-digit years 0-49 are 20xx, 50-99 19xx.
int32_t ParseDateText(std::string& text, std::string& mask, int16_t& separatorFlag);
// The years a date read from a file may have: those the calendar
// arithmetic holds exactly.
inline constexpr int kFirstFileYear = 1902;
inline constexpr int kLastFileYear = 2100;
// A date of a file read whole, 0 when the text is no date: the day, the
// month and the year each the part the mask's order gives it, between the
// separators ("-", "/" or a blank: "2/1/1985" and "02/01/1985" alike, the
// day and the month of one or two digits) or, in a text without them, by
// its width (two-digit day and month, the year of two or four digits). A
// part that is not all digits (a month name of three letters where the
// mask has "MMM"), a day the calendar lacks (30 February, month 00) and a
// year outside kFirstFileYear to kLastFileYear are no date. Where
// ParseDateText reads by position, such texts give another date: files
// hold them as faults, never as slips to mend. The text comes back
// trimmed and the mask in capitals; a separator sets separatorFlag (-1),
// which this reading does not use otherwise.
int32_t ParseDateTextExact(std::string& text, std::string& mask, int16_t& separatorFlag);

} // namespace DateFunctions
