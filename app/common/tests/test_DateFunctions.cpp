/*
 * Checks the day-number calendar used across the program: building and splitting serial days,
 * clamping stored floating-point dates, weekday and month-end rules, year bounds, month names,
 * parsing date text against a mask and picking display formats. Most tests are tables of rows run
 * in one loop, each row carrying its name or inputs so a failure reports its case. Dates are often
 * compared through the text helper, so a mismatch prints year-month-day instead of two serials.
 * Only DateFormatsTest needs the fixture, because SetDateFormats writes the shared program state.
 */
#include "CommonFixture.h"

#include <common/DateFunctions.h>

#include <platform/text.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace DateFunctions;

namespace {

int32_t day(int year, int month, int dayOfMonth)
{
    return MakeDate(year, month, dayOfMonth);
}

// Formats a day as year-month-day without leading zeros, for example 2100-3-1, so a failed
// comparison prints readable dates.
std::string text(int32_t date)
{
    const auto d = SplitDate(date);
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

TEST(DateFunctions, MakeDateFollowsThePlatformCalendar)
{
    // Serial 36526 is a Saturday and Weekday gives it 7 and the next day 1, so weeks run from
    // Sunday as 1 to Saturday as 7.
    EXPECT_EQ(day(2000, 1, 1), 36526);
    EXPECT_EQ(Weekday(36526), 7);
    EXPECT_EQ(Weekday(36527), 1);
    EXPECT_EQ(day(1900, 3, 1), 61); // no 29 February 1900
    // Parts out of range roll over: day 31 of a 29-day February lands on the 2nd of March, month 0
    // is the previous December and month 14 the following year's February.
    EXPECT_EQ(day(2012, 2, 31), day(2012, 3, 2));
    EXPECT_EQ(day(2012, 0, 15), day(2011, 12, 15));
    EXPECT_EQ(day(2012, 14, 1), day(2013, 2, 1));
    EXPECT_EQ(text(day(2100, 2, 28) + 1), "2100-3-1");
    // A 97-day step lands on varied days across the whole span while keeping the loop short; each
    // split date must rebuild the same serial.
    for (int32_t date = day(1902, 1, 1); date <= day(2100, 12, 31); date += 97) {
        const auto d = SplitDate(date);
        ASSERT_EQ(MakeDate(d.year, d.month, d.day), date) << date;
    }
}

TEST(DateFunctions, StoredDatesBecomeDaysOnlyWithinThePlatformsRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    // DayOf yields a day for every row, rounding down and clamping to kFirstDateSerial or
    // kLastDateSerial, with 0 for NaN; StoredDay yields nothing outside the span or for NaN.
    // Rounding is toward minus infinity, so -1.25 gives -2, not -1, and a time of day is dropped.
    struct Row {
        const char* name;
        double serial;
        int32_t day;
        std::optional<int32_t> stored;
    } rows[] = {
        {"a day", 40000, 40000, 40000},
        {"a date-time", 40000.75, 40000, 40000},
        {"before 1900, rounded down", -1.25, -2, -2},
        {"the last day", 2958465.99, 2958465, 2958465},
        {"1e10", 1e10, kLastDateSerial, std::nullopt},
        {"-1e10", -1e10, kFirstDateSerial, std::nullopt},
        {"infinity", inf, kLastDateSerial, std::nullopt},
        {"not a number", std::nan(""), 0, std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DayOf(row.serial), row.day) << row.name;
        EXPECT_EQ(StoredDay(row.serial), row.stored) << row.name;
    }
}

TEST(DateFunctions, MonthEndsAndExpiries)
{
    // Each row names one rule that takes and returns a serial day. Month-end rules step back over
    // a weekend. OptionExpiryDate gives the last Thursday before the month's last weekday: a month
    // ending on Friday the 30th expires on the 29th, one ending on Thursday the 31st on the 24th.
    // NextMonday moves a Monday a full week on.
    struct Row {
        const char* name;
        int32_t (*rule)(int32_t);
        int32_t date;
        int32_t expected;
    } rows[] = {
        {"June 2012 ends on Saturday", LastWeekdayOfMonth, day(2012, 6, 5), day(2012, 6, 29)},
        {"September 2012 ends on Sunday", LastWeekdayOfMonth, day(2012, 9, 30), day(2012, 9, 28)},
        {"previous month of March 2012", LastWeekdayOfPreviousMonth, day(2012, 3, 31), day(2012, 2, 29)},
        {"previous month of January", LastWeekdayOfPreviousMonth, day(2012, 1, 10), day(2011, 12, 30)},
        {"quarter to 31 March 2012", LastWeekdayOfQuarter, day(2012, 2, 10), day(2012, 3, 30)},
        {"quarter to 30 September 2012", LastWeekdayOfQuarter, day(2012, 7, 1), day(2012, 9, 28)},
        {"expiry before Friday 30 March", OptionExpiryDate, day(2012, 3, 2), day(2012, 3, 29)},
        {"expiry before Thursday 31 May", OptionExpiryDate, day(2012, 5, 2), day(2012, 5, 24)},
        {"expiry before Monday 30 April", OptionExpiryDate, day(2012, 4, 2), day(2012, 4, 26)},
        {"next weekday after Friday", NextWeekday, day(2012, 3, 2), day(2012, 3, 5)},
        {"next weekday after Saturday", NextWeekday, day(2012, 3, 3), day(2012, 3, 5)},
        {"next weekday after Monday", NextWeekday, day(2012, 3, 5), day(2012, 3, 6)},
        {"previous weekday of Monday", PreviousWeekday, day(2012, 3, 5), day(2012, 3, 2)},
        {"previous weekday of Sunday", PreviousWeekday, day(2012, 3, 4), day(2012, 3, 2)},
        {"next Monday of a Monday", NextMonday, day(2012, 3, 5), day(2012, 3, 12)},
        {"next Monday of a Sunday", NextMonday, day(2012, 3, 4), day(2012, 3, 5)},
        {"next Monday of a Wednesday", NextMonday, day(2011, 12, 28), day(2012, 1, 2)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(text(row.rule(row.date)), text(row.expected)) << row.name;
}

TEST(DateFunctions, MonthLengthsAndYearBounds)
{
    // February has 29 days in 2000 and 2012 but 28 in 1900 and 2100, following the century rule.
    EXPECT_EQ(MonthLength(day(2000, 2, 10)), 29);
    EXPECT_EQ(MonthLength(day(2012, 2, 1)), 29);
    EXPECT_EQ(MonthLength(day(1900, 2, 1)), 28);
    EXPECT_EQ(MonthLength(day(2100, 2, 1)), 28);
    EXPECT_EQ(MonthLength(day(2011, 4, 30)), 30);

    int32_t start = 0;
    int32_t end = 0;
    // The financial year runs July to June: the last day of June belongs to the year that began
    // the previous July, and the first of July starts the next one.
    FinancialYearBounds(day(2012, 6, 30), start, end);
    EXPECT_EQ(text(start) + " " + text(end), "2011-7-1 2012-6-30");
    FinancialYearBounds(day(2012, 7, 1), start, end);
    EXPECT_EQ(text(start) + " " + text(end), "2012-7-1 2013-6-30");
    CalendarYearBounds(day(2012, 7, 1), start, end);
    EXPECT_EQ(text(start) + " " + text(end), "2012-1-1 2012-12-31");
}

TEST(DateFunctions, MonthNumberFromName)
{
    // Names match without regard to case, and an unknown or empty name gives 1 rather than an
    // error value.
    EXPECT_EQ(MonthNumberFromName("Jan"), 1);
    EXPECT_EQ(MonthNumberFromName("mar"), 3);
    EXPECT_EQ(MonthNumberFromName("DEC"), 12);
    EXPECT_EQ(MonthNumberFromName("Xyz"), 1);
    EXPECT_EQ(MonthNumberFromName(""), 1);
}

// Typed and file dates alike: each part read whole between the separators
// in the mask's order, and a text that is no day of the calendar's span is
// no date, never another day.
TEST(DateFunctions, ParseDateText)
{
    // Each text is padded with blanks before parsing; ParseDateText trims it in place, uppercases
    // the mask and turns an empty mask into DDMMMYYYY, and the loop checks both after each call.
    struct Row {
        const char* mask;
        const char* text;
        // 0 marks a text that is no date. Two-digit years pivot so that 49 reads into the 2000s
        // and 50 into the 1900s. Without separators the digits are split by the mask's widths, so
        // 020185 reads as 02, 01 and 85, while seven digits fit no split. Years are accepted from
        // 1902 to 2100 inclusive, and a month name must be three letters or the full name.
        int32_t expected;
    } rows[] = {
        // The default mask, day, month name and year.
        {"", "15-Mar-2012", day(2012, 3, 15)},
        {"", "15Mar2012", day(2012, 3, 15)},
        {"", "5-Mar-12", day(2012, 3, 5)},
        {"", "15 mar 2012", day(2012, 3, 15)},
        {"", "05-DEC-2012", day(2012, 12, 5)},
        {"", "15 March 2012", day(2012, 3, 15)},
        {"", "5/7/1996", day(1996, 7, 5)},
        {"", "32-Mar-2012", 0},
        {"", "31-APR-2004", 0},
        {"", "15-Xyz-2012", 0},
        {"", "15-Marc-2012", 0},
        {"", "", 0},
        // The "MMM.DD, YYYY" display format.
        {"MMMDDYYYY", "Mar.15, 2012", day(2012, 3, 15)},
        {"MMMDDYYYY", "Mar.5, 12", day(2012, 3, 5)},
        // Day, month and year, with and without leading zeros, each separator.
        {"ddmmyyyy", "15/07/1996", day(1996, 7, 15)},
        {"DDMMYYYY", "5/07/1996", day(1996, 7, 5)},
        {"DDMMYYYY", "5/7/1996", day(1996, 7, 5)},
        {"DDMMYYYY", "05/7/1996", day(1996, 7, 5)},
        {"DDMMYYYY", "2-1-1985", day(1985, 1, 2)},
        {"DDMMYYYY", "2 1 1985", day(1985, 1, 2)},
        {"DDMMYYYY", "2.1.1985", day(1985, 1, 2)},
        {"DDMMYYYY", "15-Mar-2012", day(2012, 3, 15)},
        {"DDMMYYYY", "15/03/49", day(2049, 3, 15)},
        {"DDMMYYYY", "15/03/50", day(1950, 3, 15)},
        {"DDMMYYYY", "2/1/85", day(1985, 1, 2)},
        {"DDMMYYYY", "02011985", day(1985, 1, 2)},
        {"DDMMYYYY", "020185", day(1985, 1, 2)},
        // The calendar's days and span only.
        {"DDMMYYYY", "31/02/2012", 0},
        {"DDMMYYYY", "31/04/2004", 0},
        {"DDMMYYYY", "30/04/2004", day(2004, 4, 30)},
        {"DDMMYYYY", "15/13/2012", 0},
        {"DDMMYYYY", "15/00/2004", 0},
        {"DDMMYYYY", "00/01/2004", 0},
        {"DDMMYYYY", "31/12/1901", 0},
        {"DDMMYYYY", "1/1/1902", day(1902, 1, 1)},
        {"DDMMYYYY", "31/12/2100", day(2100, 12, 31)},
        {"DDMMYYYY", "1/1/2101", 0},
        // Parts of another width or kind, and texts with more or less.
        {"DDMMYYYY", "2/1/985", 0},
        {"DDMMYYYY", "2/1/5", 0},
        {"DDMMYYYY", "123/1/1985", 0},
        {"DDMMYYYY", "2/1/1985 0:00", 0},
        {"DDMMYYYY", "2//1985", 0},
        {"DDMMYYYY", "-2/1/1985", 0},
        {"DDMMYYYY", "2/1/1985/", 0},
        {"DDMMYYYY", "1985-01-02", 0},
        {"DDMMYYYY", "2/1x/1985", 0},
        {"DDMMYYYY", "2011985", 0},
        {"MMYYYY", "03/2012", 0},
        // Month first, year first.
        {"MMDDYYYY", "03/15/2012", day(2012, 3, 15)},
        {"MMDDYYYY", "1/2/1985", day(1985, 1, 2)},
        {"YYYYMMDD", "2012-03-15", day(2012, 3, 15)},
        {"YYYYMMDD", "20120315", day(2012, 3, 15)},
        {"YYYYMMDD", "120315", day(2012, 3, 15)},
        {"YYYYMMDD", "2001-9-3", day(2001, 9, 3)},
        {"YYYYMMDD", "2024-02-29", day(2024, 2, 29)},
        {"YYYYMMDD", "2023-02-29", 0},
        {"YYYYMMDD", "2012031", 0},
        {"YYYYMMDD", "2012O315", 0},
        // The import's six masks, each with and without separators.
        {"YYyymmdd", "20010923", day(2001, 9, 23)},
        {"YYyymmdd", "010923", day(2001, 9, 23)},
        {"YYyymmdd", "2001/09/23", day(2001, 9, 23)},
        {"YYyymmdd", "01-09-23", day(2001, 9, 23)},
        {"YYyymmmdd", "2001SEP23", day(2001, 9, 23)},
        {"YYyymmmdd", "01SEP23", day(2001, 9, 23)},
        {"YYyymmmdd", "2001-SEP-23", day(2001, 9, 23)},
        {"YYyymmmdd", "01 SEP 23", day(2001, 9, 23)},
        {"ddmmyyYY", "23092001", day(2001, 9, 23)},
        {"ddmmyyYY", "230901", day(2001, 9, 23)},
        {"ddmmyyYY", "23/09/2001", day(2001, 9, 23)},
        {"ddmmyyYY", "23-09-01", day(2001, 9, 23)},
        {"ddmmmyyYY", "23SEP2001", day(2001, 9, 23)},
        {"ddmmmyyYY", "23SEP01", day(2001, 9, 23)},
        {"ddmmmyyYY", "23-SEP-2001", day(2001, 9, 23)},
        {"ddmmmyyYY", "23 SEP 01", day(2001, 9, 23)},
        {"mmddyyYY", "09232001", day(2001, 9, 23)},
        {"mmddyyYY", "092301", day(2001, 9, 23)},
        {"mmddyyYY", "09/23/2001", day(2001, 9, 23)},
        {"mmddyyYY", "09-23-01", day(2001, 9, 23)},
        {"mmmddyyYY", "SEP232001", day(2001, 9, 23)},
        {"mmmddyyYY", "SEP2301", day(2001, 9, 23)},
        {"mmmddyyYY", "sep242001", day(2001, 9, 24)},
        {"mmmddyyYY", "SEP-23-2001", day(2001, 9, 23)},
        {"mmmddyyYY", "Sep 23 01", day(2001, 9, 23)},
        // A month name with its day and year run together keeps every rule.
        {"mmmddyyYY", "FEB292004", day(2004, 2, 29)},
        {"mmmddyyYY", "FEB292001", 0},
        {"mmmddyyYY", "SEP312001", 0},
        {"mmmddyyYY", "SEP002001", 0},
        {"mmmddyyYY", "SEP231901", 0},
        {"mmmddyyYY", "XYZ232001", 0},
        {"mmmddyyYY", "SEP23201", 0},
        {"mmmddyyYY", "SEP23", 0},
        {"mmmddyyYY", "SEP-232001", 0},
        {"mmmddyyYY", "232001SEP", 0},
        {"ddmmmyyYY", "SEP232001", 0},
        {"YYyymmmdd", "2001SEP", 0},
    };
    for (const auto& row : rows) {
        std::string text = std::string("  ") + row.text + " ";
        std::string mask = row.mask;
        int16_t separator = 0;
        EXPECT_EQ(ParseDateText(text, mask, separator), row.expected) << row.mask << " " << row.text;
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(mask, *row.mask ? platform::text::upper(row.mask) : "DDMMMYYYY");
    }

    // The flag is set to -1 when the parts are separated by -, / or a blank.
    std::string text = "15/03/2012";
    std::string mask = "DDMMYYYY";
    int16_t separator = 0;
    ParseDateText(text, mask, separator);
    EXPECT_EQ(separator, -1);
    text = "15032012";
    separator = 5;
    EXPECT_EQ(ParseDateText(text, mask, separator), day(2012, 3, 15));
    EXPECT_EQ(separator, 5) << "without a separator the flag keeps the caller's value";
    text = "2.1.1985";
    separator = 0;
    ParseDateText(text, mask, separator);
    EXPECT_EQ(separator, 0) << "only \"-\", \"/\" and a blank set the flag";
}

class DateFormatsTest : public CommonFixture {};

TEST_F(DateFormatsTest, SetDateFormatsTakesTheTableAndMendsTheIndex)
{
    // Index 2 selects the month-first formats and 3 the long MMM.DD, YYYY form.
    int16_t index = 2;
    SetDateFormats(index);
    EXPECT_EQ(programState().ShortDateFormat, "MM/DD/YY");
    EXPECT_EQ(programState().LongDateFormat, "MM/DD/YYYY");
    index = 3;
    SetDateFormats(index);
    EXPECT_EQ(programState().LongDateFormat, "MMM.DD, YYYY");
    // An index outside the table, here 7 or -1, is written back as 0 and the day, month-name, year
    // formats are used.
    for (int16_t wrong : {7, -1}) {
        index = wrong;
        SetDateFormats(index);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(programState().ShortDateFormat, "DD-MMM-YY");
        EXPECT_EQ(programState().LongDateFormat, "DD-MMM-YYYY");
    }
}

} // namespace
