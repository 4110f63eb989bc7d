// The date module through TQ-Main's exports.

#include <tqmain/tqmain.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using tqdates::takeText;
namespace chr = std::chrono;

// DateSerial takes month and day by pointer, so the wrapper passes the addresses of its own
// copies.
int32_t dateSerial(int16_t year, int16_t month, int16_t day) { return DateSerial(year, &month, &day); }

double timeSerial(int16_t hour, int16_t minute, int16_t second) { return TimeSerial(hour, &minute, &second); }

// Day serial of a calendar day by the proleptic Gregorian calendar.
int32_t trueSerial(chr::year_month_day day)
{
    // Days since 30 December 1899 by the true calendar. DateSerial matches it from 1 March 1900 to
    // 28 February 2100. Before that it is one lower (1 January 1900 is 1), and after it one
    // higher.
    return static_cast<int32_t>((chr::sys_days(day) - chr::sys_days(chr::year(1899) / 12 / 30)).count());
}

// Writes YYYYMMDD, the text FormatJustDate should give for that day.
std::string compact(chr::year_month_day day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

// WeekDay numbers Sunday 1 to Saturday 7, so 2 to 6 are Monday to Friday.
bool isWeekday(int32_t serial) { return WeekDay(serial) >= 2 && WeekDay(serial) <= 6; }

TEST(TQMainDates, DateSerialOfKnownDays)
{
    struct Row {
        int16_t year, month, day;
        int32_t serial;
    };
    // 36526 is Saturday 1 January 2000, hence WeekDay 7 below. 28 February and 1 March 2100 lie
    // two serials apart.
    const Row rows[] = {
        {2000, 1, 1, 36526},  {1902, 1, 1, 732},   {2100, 2, 28, 73109}, {2100, 3, 1, 73111},
        {1900, 1, 1, 1},      {1900, 3, 1, 61},    {2024, 3, 29, 45380}, {2024, 4, 31, 45413}, // 31 April is 1 May
        {2024, 5, 1, 45413},
    };
    for (const auto& r : rows)
        EXPECT_EQ(dateSerial(r.year, r.month, r.day), r.serial) << r.year << "-" << r.month << "-" << r.day;
    EXPECT_EQ(WeekDay(36526), 7);
}

TEST(TQMainDates, LeapYearsAndMonthLengths)
{
    // IsLeap answers -1 for a leap year and 0 otherwise; 1900 and 2100 are centuries not divisible
    // by 400.
    EXPECT_EQ(IsLeap(2000), -1);
    EXPECT_EQ(IsLeap(2024), -1);
    EXPECT_EQ(IsLeap(1900), 0);
    EXPECT_EQ(IsLeap(2100), 0);
    EXPECT_EQ(IsLeap(2023), 0);
    EXPECT_EQ(DaysInMonth(2, 2024), 29);
    EXPECT_EQ(DaysInMonth(2, 2100), 28);
    EXPECT_EQ(DaysInMonth(4, 2024), 30);
    EXPECT_EQ(DaysInMonth(12, 2024), 31);
    // A month outside 1 to 12 has 0 days.
    EXPECT_EQ(DaysInMonth(0, 2024), 0);
    EXPECT_EQ(DaysInMonth(13, 2024), 0);
}

// Every day from 1 January 1902 to 31 December 2100 against the calendar of
// the standard library: the text of the day, the serial back, the weekday,
// the step to the neighbouring weekdays and the weekday counts.
TEST(TQMainDates, EveryDayFrom1902To2100)
{
    const chr::sys_days first = chr::year(1902) / 1 / 1;
    const chr::sys_days last = chr::year(2100) / 12 / 31;
    const chr::sys_days lastCounted = chr::year(2100) / 2 / 28; // DateSerial counts 29 February 2100
    const int32_t firstSerial = trueSerial(first);
    ASSERT_EQ(firstSerial, 732);

    // Running count of weekdays from 1 January 1902 through the current day. GetDaysBetween must
    // match it, so both end days are counted.
    int32_t weekdaysSoFar = 0;
    for (chr::sys_days day = first; day <= last; day += chr::days(1)) {
        chr::year_month_day ymd(day);
        int32_t serial = trueSerial(ymd);
        // c_encoding numbers Sunday 0, so adding 1 matches WeekDay's numbering.
        unsigned weekday = chr::weekday(day).c_encoding() + 1; // 1 Sunday
        bool counted = day <= lastCounted;

        ASSERT_EQ(takeText(FormatJustDate(serial)), compact(ymd)) << serial;
        ASSERT_EQ(static_cast<unsigned>(WeekDay(serial)), weekday) << serial;
        // From 1 March 2100 DateSerial runs one day ahead of the true serial, so only the text and
        // the weekday are checked there.
        if (!counted)
            continue;
        ASSERT_EQ(dateSerial(static_cast<int16_t>(static_cast<int>(ymd.year())),
                             static_cast<int16_t>(static_cast<unsigned>(ymd.month())),
                             static_cast<int16_t>(static_cast<unsigned>(ymd.day()))),
                  serial);

        if (isWeekday(serial))
            ++weekdaysSoFar;
        ASSERT_EQ(GetDaysBetween(firstSerial, serial), weekdaysSoFar) << serial;

        // The nearest weekdays after and before, which INCDATE and DECDATE must give even from a
        // weekend day.
        int32_t next = serial + 1;
        while (!isWeekday(next))
            ++next;
        int32_t previous = serial - 1;
        while (!isWeekday(previous))
            --previous;
        ASSERT_EQ(INCDATE(serial), next) << serial;
        ASSERT_EQ(DECDATE(serial), previous) << serial;

        // From any day but a Sunday, the count over the next two weeks.
        if (weekday != 1) {
            int32_t expected = 0;
            for (int32_t to = serial; to < serial + 14; ++to) {
                expected += isWeekday(to) ? 1 : 0;
                ASSERT_EQ(GetDaysBetween(serial, to), expected) << serial << " to " << to;
            }
        }
    }
}

TEST(TQMainDates, WeekdayCountEdges)
{
    struct Row {
        const char* name;
        int32_t from, to, count;
    };
    // 45352 is Friday 1 March 2024, 45353 and 45354 are the weekend, and 45355 is Monday. A range
    // that ends before it starts gives 0 or a negative count. A weekend day alone counts 0, except
    // Sunday to itself.
    const Row rows[] = {
        {"same Monday", 36528, 36528, 1},
        {"Friday to Monday", 45352, 45355, 2},
        {"Monday to the day before", 45355, 45354, 0},
        {"Monday to the Friday before", 45355, 45352, -2},
        {"Saturday to Monday", 45353, 45355, 1},
        {"same Saturday", 45353, 45353, 0},
        {"Sunday to Saturday", 45354, 45360, 4},
        {"Sunday to Sunday", 45354, 45354, 1},
        {"Sunday to Monday", 45354, 45355, 2},
        {"Monday to next Monday", 45355, 45362, 6},
    };
    for (const auto& r : rows)
        EXPECT_EQ(GetDaysBetween(r.from, r.to), r.count) << r.name;
}

// Serials that no calendar holds (NaN, infinities, far-off days from damaged
// files) give defined answers: beyond the 32-bit day range is day 0, and the
// weekday arithmetic wraps instead of overflowing.
TEST(TQMainDates, SerialsBeyondTheCalendarStayDefined)
{
    // Day 0's text, which every out-of-range serial below must match.
    auto day0 = takeText(FormatDate(0));
    EXPECT_EQ(takeText(FormatDate(std::nan(""))), day0);
    EXPECT_EQ(takeText(FormatDate(-1e300)), day0);
    EXPECT_EQ(takeText(FormatJustDate(HUGE_VAL)), takeText(FormatJustDate(0)));
    EXPECT_EQ(Hour(HUGE_VAL), 0);
    EXPECT_EQ(GETMINUTEINDEX(std::nan("")), GETMINUTEINDEX(0));
    // A count across the whole 32-bit range wraps to a negative number, and INCDATE of the largest
    // serial wraps to the smallest.
    EXPECT_EQ(GetDaysBetween(-2147483647, 2147483647), -1227133513);
    EXPECT_EQ(INCDATE(2147483647), -2147483648);
    double moon[4], moonOfDay0[4];
    // moonDates turns NaN into serial 0, so both sets of phases are exactly equal.
    GetMoonDates(std::nan(""), &moon[0], &moon[1], &moon[2], &moon[3]);
    GetMoonDates(0, &moonOfDay0[0], &moonOfDay0[1], &moonOfDay0[2], &moonOfDay0[3]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(moon[i], moonOfDay0[i]) << i;
}

TEST(TQMainDates, MinuteIndex)
{
    // The rows give 1440 minutes per weekday and skip the weekend. Monday 3 January 2000 is 1440,
    // Tuesday 09:30 is 2 × 1440 + 570 = 3450, the next Monday is 6 × 1440 = 8640, and Saturday 1
    // January is -1440.
    EXPECT_EQ(GETMINUTEINDEX(36528.0), 1440);
    EXPECT_EQ(GETMINUTEINDEX(36529 + timeSerial(9, 30, 0)), 3450);
    EXPECT_EQ(GETMINUTEINDEX(36535.0), 8640); // Monday 10 January
    EXPECT_EQ(GETMINUTEINDEX(36526.0), -1440);
}

TEST(TQMainDates, LastWeekdayOfMonthQuarterAndPreviousMonth)
{
    // 30 and 31 March 2024 fall on a weekend, so every day of March gives Friday 29 March.
    for (int16_t day = 1; day <= 31; ++day)
        EXPECT_EQ(GetLastWeekDateOfMonth(dateSerial(2024, 3, day)), 45380) << day; // Friday 29 March
    EXPECT_EQ(GetLastWeekDateOfMonth(dateSerial(2024, 6, 5)), dateSerial(2024, 6, 28));
    EXPECT_EQ(GetLastWeekDateOfMonth(dateSerial(2024, 5, 2)), dateSerial(2024, 5, 31)); // a Friday itself
    EXPECT_EQ(GetLastWeekDateOfLastMonth(dateSerial(2024, 1, 15)), dateSerial(2023, 12, 29));
    EXPECT_EQ(GetLastWeekDateOfLastMonth(dateSerial(2024, 4, 1)), 45380);
    // In the rows, quarters end with March, September and December. 30 September and 31 December
    // 2024 are weekdays and are answers themselves.
    EXPECT_EQ(GetLastWeekDateOfQtr(dateSerial(2024, 2, 10)), 45380);
    EXPECT_EQ(GetLastWeekDateOfQtr(dateSerial(2024, 11, 1)), dateSerial(2024, 12, 31));
    EXPECT_EQ(GetLastWeekDateOfQtr(dateSerial(2024, 8, 1)), dateSerial(2024, 9, 30));
}

TEST(TQMainDates, TimeOfDayParts)
{
    // 24 hours makes a full day, 1.0, and does not wrap to 0.
    EXPECT_EQ(timeSerial(24, 0, 0), 1.0);
    EXPECT_EQ(timeSerial(12, 0, 0), 0.5);
    double nineThirty = 36526 + timeSerial(9, 30, 0);
    EXPECT_EQ(Hour(nineThirty), 9);
    EXPECT_EQ(Minute(nineThirty), 30);
    EXPECT_EQ(Second(nineThirty), 0);
    // CONVERTTIMETONUMBER gives hours × 100 + minutes, here 930. MINUTEINDAY gives 9 × 60 + 30 =
    // 570.
    EXPECT_EQ(CONVERTTIMETONUMBER(nineThirty), 930);
    EXPECT_EQ(MINUTEINDAY(nineThirty), 570);
    EXPECT_EQ(Second(36526 + timeSerial(23, 59, 58)), 58);

    double almostMidnight = 36526 + (86399.7 / 86400); // 23:59:59.7
    // Three tenths of a second before midnight, the parts round up to 00:00:00 rather than showing
    // 23:59:59.
    EXPECT_EQ(Hour(almostMidnight), 0);
    EXPECT_EQ(Minute(almostMidnight), 0);
    EXPECT_EQ(Second(almostMidnight), 0);
}

TEST(TQMainDates, DateAddSerialKeepsTheTimeOfDay)
{
    // Unit letters are m for minutes, d for days, H for hours and S for seconds. 90 minutes is
    // 0.0625 day and 36 hours is 1.5 days, and a fractional count keeps its fraction.
    EXPECT_DOUBLE_EQ(DateAddSerial("m", 90, 36526.5), 36526.5625);
    EXPECT_DOUBLE_EQ(DateAddSerial("d", -1.5, 36526.25), 36524.75);
    EXPECT_DOUBLE_EQ(DateAddSerial("H", 36, 36526.75), 36528.25);
    EXPECT_DOUBLE_EQ(DateAddSerial("S", 86400.0 * 1000 + 3600, 36526.0), 37526 + 1.0 / 24);
    EXPECT_DOUBLE_EQ(DateAddSerial("W", 5, 36526.5), 36526.5); // not a unit: unchanged
}

TEST(TQMainDates, FormatDateTexts)
{
    EXPECT_EQ(takeText(FormatDate(36526.5)), "01-01-2000 12:00:00");
    EXPECT_EQ(takeText(FormatDate(45380.999999)), "29-03-2024 00:00:00"); // the day does not carry
    EXPECT_EQ(takeText(FormatDate(36556 + timeSerial(9, 5, 7))), "31-01-2000 09:05:07");
    EXPECT_EQ(takeText(FormatJustDate(36526)), "20000101");
    EXPECT_EQ(takeText(FormatJustDate(732)), "19020101");
}

// The compact date's reader takes exactly what its writer writes, and a
// text of eight digits that names no day is no date.
TEST(TQMainDates, CompactDateTextsReadBackExactly)
{
    // FormatJustDate followed by JustDateSerial must give back each serial.
    for (int32_t serial : {732, 36526, 45366, 73050})
        EXPECT_EQ(JustDateSerial(takeText(FormatJustDate(serial)).c_str()), serial) << serial;
    struct Row {
        const char* text;
        int32_t serial;
    };
    // Only eight digits that name a real day are read. 29 February 2023, month 13, day 0, a day
    // before 1900, seven or nine digits, a leading space and separators all give 0.
    const Row rows[] = {
        {"20240229", 45351}, {"20230229", 0}, {"20241301", 0}, {"20240100", 0}, {"18991231", 0},
        {"2024031", 0},      {"202403150", 0}, {" 20240315", 0}, {"2024-3-15", 0}, {"", 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(JustDateSerial(r.text), r.serial) << r.text;
    EXPECT_EQ(JustDateSerial(nullptr), 0);
}

TEST(TQMainDates, ParsesDateTimeTexts)
{
    struct Row {
        const char* text;
        double serial;
    };
    // Dashes, slashes and backslashes all work as date separators. 24:00:00 gives the day itself,
    // not the next, and a missing time means midnight.
    const Row rows[] = {
        {"2000-01-01 12:00:00", 36526.5}, {"2000/01/01 12:00:00", 36526.5}, {"2000\\01\\01 12:00:00", 36526.5},
        {"20000101 120000", 36526.5},     {"2000-01-01", 36526},            {"2000-01-01 24:00:00", 36526},
        {"20000101", 36526},              {"2000-01-31 06:00", 36556.25},
    };
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(ConvertDateTimeToSerial(r.text), r.serial) << r.text;
    // The US forms read the month first, with a slash or a dash.
    EXPECT_DOUBLE_EQ(ConvertUSDateTimeToSerial("01/31/2000 00:00:00"), 36556);
    EXPECT_DOUBLE_EQ(ConvertUSDateTimeToSerial("01-31-2000 18:00:00"), 36556.75);
}

TEST(TQMainDates, ValidDate)
{
    struct Row {
        const char* text;
        int16_t valid;
    };
    // ValidDate reads the day first with -, /, . or backslash between the parts, or eight compact
    // digits. It accepts a two-digit year and answers -1 for valid, 0 for not.
    const Row rows[] = {
        {"", 0},          {"31/04/2024", 0}, {"29.2.2024", -1}, {"29-02-2024", -1}, {"29/02/2023", 0},
        {"1/1/99", -1},   {"01/01/1899", 0}, {"20240229", -1},  {"20230229", 0},    {"00/01/2024", 0},
        {"15/13/2024", 0}, {"5\\06\\24", -1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ValidDate(r.text), r.valid) << '"' << r.text << '"';
}

TEST(TQMainDates, MonthAndDayNames)
{
    EXPECT_EQ(takeText(MONTHSHORTNAME(1)), "Jan");
    EXPECT_EQ(takeText(MONTHSHORTNAME(12)), "Dec");
    // A month outside 1 to 12 gives an empty text.
    EXPECT_EQ(takeText(MONTHSHORTNAME(0)), "");
    EXPECT_EQ(takeText(MONTHSHORTNAME(13)), "");
    int32_t day = 1;
    EXPECT_EQ(takeText(GetDayName(&day)), "Sunday");
    day = 7;
    EXPECT_EQ(takeText(GetDayName(&day)), "Saturday");
    for (int32_t outside : {0, 8}) {
        // Days outside 1 to 7 all give "UnKnown".
        day = outside;
        EXPECT_EQ(takeText(GetDayName(&day)), "UnKnown");
    }
}

TEST(TQMainDates, CurrDateTimeIsTodayAsAText)
{
    auto text = takeText(CurrDateTime());
    // CurrDateTime has FormatDate's layout, DD-MM-YYYY HH:MM:SS, which is 19 characters.
    ASSERT_EQ(text.size(), 19u) << text;
    // Reordered to YYYY-MM-DD, followed by the " HH:MM:SS" tail, so ConvertDateTimeToSerial can
    // read it.
    double serial = ConvertDateTimeToSerial((text.substr(6, 4) + "-" + text.substr(3, 2) + "-" + text.substr(0, 2)
                                             + text.substr(10))
                                                .c_str());
    auto now = chr::floor<chr::days>(chr::system_clock::now());
    // A tolerance of one day covers the time-of-day fraction in the serial.
    EXPECT_NEAR(serial, trueSerial(chr::year_month_day(now)), 1.0) << text;
}

} // namespace
