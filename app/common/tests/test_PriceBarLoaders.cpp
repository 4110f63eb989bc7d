/*
 * Exercises the two end-of-day bar loaders and the as-stored variant against files the fixture
 * writes, checking the returned bar count, the bars and the fields written back into the
 * ChartHeader. Each test builds a header with chartOf, sizes an array with arrayFor, calls a
 * loader and reads bars from index 1. The assertions read a generated record's open as 10 plus its
 * index, high as 11 plus, low as 9 plus, close as 10.5 plus, open interest as the index and volume
 * as 1000 plus the index in shares. Empty, damaged and special files check the zero or negative
 * results the loaders return instead of bars.
 */
#include "DataFixture.h"

#include <common/DataFiles.h>
#include <common/PriceBarLoaders.h>

#include <filesystem>
#include <limits>

#include <sys/stat.h>


using namespace DataFileRoutines;

namespace {

// Fixture over DataFixture that adds helpers shared by the tests below and keeps no state of its
// own.
class PriceBarLoadersTest : public DataFixture {
protected:
    // Sets only the data path, the period in records per bar and the number of bars asked for,
    // leaving every other header field at its default.
    ChartHeader chartOf(const std::string& path, float period, int16_t bars)
    {
        ChartHeader chart;
        chart.DataPath = path;
        chart.Period = period;
        chart.LoadedBars = bars;
        return chart;
    }

    // The chart window's array for the bars asked for.
    static std::vector<PriceBar> arrayFor(int16_t bars) { return std::vector<PriceBar>(static_cast<std::size_t>(bars) + 2); }

    // Formats the whole-day part of a date serial as day/month/year without zero padding, such as
    // "20/1/2012", so expectations read as plain dates.
    static std::string dateText(double serial)
    {
        const auto d = DateFunctions::SplitDate(static_cast<int32_t>(serial));
        return std::to_string(d.day) + "/" + std::to_string(d.month) + "/" + std::to_string(d.year);
    }
};

// The record-range loader takes the last Period × LoadedBars records, 5 × 10 = 50 here, and cuts
// them at calendar weeks: a Thursday–Friday bar, nine full weeks and a Monday–Wednesday bar make
// 11, which it also writes back into LoadedBars.
TEST_F(PriceBarLoadersTest, WeeklyRecordRangeStartsWithAPartialWeek)
{
    // 2 January to Wednesday 28 March 2012; the last 50 records start on
    // Thursday 19 January, record 13 of the file.
    const auto path = writeEod("Data/ASX/BHP.EOD", weekdays(day(2012, 1, 2), day(2012, 3, 28)));
    auto chart = chartOf(path, 5, 10);
    auto bars = arrayFor(10);
    ASSERT_EQ(LoadBarsByRecordRange(bars, chart), 11);
    EXPECT_EQ(chart.LoadedBars, 11);
    // The partial first week is dated by its last record, Friday, and opens with record 13's open,
    // 10 + 13 = 23.
    EXPECT_EQ(dateText(bars[1].Date), "20/1/2012");
    EXPECT_EQ(bars[1].Open, 23);
    EXPECT_EQ(bars[1].High, 25);
    EXPECT_EQ(bars[1].Low, 22);
    EXPECT_EQ(bars[1].Close, 24.5f);
    // Volume is the summed share count in thousands: 2027 shares give 2.
    EXPECT_EQ(bars[1].Volume, 2) << "1013 + 1014 shares";
    EXPECT_EQ(bars[1].OpenInterest, 27) << "summed, not divided";
    EXPECT_EQ(bars[1].TradingFlag, 0);
    // Every full-week bar is dated on its Friday, which Weekday numbers 6.
    for (int week = 2; week <= 10; ++week)
        EXPECT_EQ(DateFunctions::Weekday(static_cast<int32_t>(bars[week].Date)), 6) << week;
    EXPECT_EQ(dateText(bars[2].Date), "27/1/2012");
    EXPECT_EQ(dateText(bars[11].Date), "28/3/2012");
    // The closing partial week opens on Monday 26 March, record 60 of the file.
    EXPECT_EQ(bars[11].Open, 10 + 60);
}

// The calendar loader counts weeks back from the file's last record: two weekly bars reach back
// only to the week of Monday 2 January, so December's records are skipped and the second bar holds
// Monday to Wednesday only.
TEST_F(PriceBarLoadersTest, CalendarWeeksStartOnAMonday)
{
    const auto path = writeEod("Data/ASX/BHP.EOD", weekdays(day(2011, 12, 1), day(2012, 1, 11)));
    auto chart = chartOf(path, 5, 2);
    auto bars = arrayFor(2);
    ASSERT_EQ(LoadBarsByCalendarPeriods(bars, chart), 2);
    EXPECT_EQ(dateText(bars[1].Date), "6/1/2012");
    EXPECT_EQ(bars[1].Open, 10 + 22) << "Monday 2 January is record 22";
    EXPECT_EQ(dateText(bars[2].Date), "11/1/2012");
    // The last bar closes with Wednesday 11 January, record 29, so its close is 10.5 + 29.
    EXPECT_EQ(bars[2].Close, 10.5f + 29);
}

// A period of 21.25 makes the calendar loader build monthly bars: three months back from 15 March
// reach to January, each bar dated on its month's last record and March's bar left partial.
TEST_F(PriceBarLoadersTest, CalendarMonthsStartOnTheFirstWeekdayAfterTheMonthsBack)
{
    const auto path = writeEod("Data/ASX/BHP.EOD", weekdays(day(2011, 11, 1), day(2012, 3, 15)));
    auto chart = chartOf(path, 21.25f, 3);
    auto bars = arrayFor(3);
    ASSERT_EQ(LoadBarsByCalendarPeriods(bars, chart), 3);
    EXPECT_EQ(dateText(bars[1].Date), "31/1/2012");
    EXPECT_EQ(bars[1].Open, 10 + 44) << "Monday 2 January is record 44";
    EXPECT_EQ(dateText(bars[2].Date), "29/2/2012");
    EXPECT_EQ(dateText(bars[3].Date), "15/3/2012");
}

TEST_F(PriceBarLoadersTest, CalendarWeeksHoldAtMostSixRecords)
{
    // A file with a record on a Saturday (not a sound file) never makes a
    // weekly bar longer than six records.
    auto records = weekdays(day(2012, 1, 2), day(2012, 1, 27));
    // From Friday 6 January on, each record moves one day later, so the first calendar week ends
    // on a Saturday record and the next starts on a Tuesday.
    for (auto& record : records)
        record.Date = record.Date + (record.Date >= day(2012, 1, 6) ? 1 : 0);
    const auto path = writeEod("Data/ASX/BHP.EOD", records);
    auto chart = chartOf(path, 5, 4);
    auto bars = arrayFor(4);
    EXPECT_GE(LoadBarsByCalendarPeriods(bars, chart), 3);
    // The first bar is expected to close with records[5], its sixth record, where the six-record
    // cap ends the week.
    EXPECT_EQ(dateText(bars[1].Date), dateText(records[5].Date));
}

// A positive DisplayMultiplier multiplies the prices, 250 × 100 = 25000 and 250 × 0.01 = 2.5,
// while zero or a negative value leaves them as stored; each row is checked with both loaders.
TEST_F(PriceBarLoadersTest, PricesScaleByThePositiveDisplayMultiplier)
{
    struct Row {
        float multiplier;
        float shown;
    } rows[] = {{100, 25000}, {0, 250}, {-1, 250}, {0.01f, 2.5f}};
    auto records = weekdays(day(2012, 3, 5), day(2012, 3, 9));
    records.back().Close = 250;
    for (const auto& row : rows) {
        auto header = tqmain::fixture::headerFor(records);
        header.DisplayMultiplier = row.multiplier;
        const auto path = writeEod("Data/ASX/BHP.EOD", header, records);
        for (auto load : {LoadBarsByRecordRange, LoadBarsByCalendarPeriods}) {
            auto chart = chartOf(path, 1, 1);
            auto bars = arrayFor(1);
            ASSERT_EQ(load(bars, chart), 1) << row.multiplier;
            EXPECT_FLOAT_EQ(bars[1].Close, row.shown) << row.multiplier;
        }
    }
}

// Volumes become thousands rounded to nearest with ties to the even value: 2500 gives 2, 3500
// gives 4, 4500 gives 4 and 499 gives 0.
TEST_F(PriceBarLoadersTest, VolumeIsStatedInThousandsHalvesToEven)
{
    auto records = weekdays(day(2012, 3, 5), day(2012, 3, 13));
    const int32_t volumes[] = {4000, 2500, 3500, 4499, 4500, 1500, 499};
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].Volume = volumes[i];
    auto chart = chartOf(writeEod("Data/ASX/BHP.EOD", records), 1, 7);
    auto bars = arrayFor(7);
    ASSERT_EQ(LoadBarsByRecordRange(bars, chart), 7);
    const int32_t thousands[] = {4, 2, 4, 4, 4, 2, 0};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(bars[i + 1].Volume, thousands[i]) << volumes[i];
    // The volume extremes the header receives come from the rounded values, not from the share
    // counts.
    EXPECT_EQ(chart.VolumeTop, 4);
    EXPECT_EQ(chart.MaxVolume, 4);
    EXPECT_EQ(chart.VolumeBottom, 0);

    // A damaged file's negative volumes round the same way; weekly sums run
    // past 32 bits before the division.
    const int32_t damaged[] = {-2500, -3500, -1500, -500, -501, 2147483647, 2147483647};
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].Volume = damaged[i];
    chart = chartOf(writeEod("Data/ASX/BHP.EOD", records), 1, 7);
    ASSERT_EQ(LoadBarsByRecordRange(bars, chart), 7);
    // -500 rounds to 0 and -501 to -1; 2147483647 shares are 2147483.647 thousand, so 2147484.
    const int32_t damagedThousands[] = {-2, -4, -2, 0, -1, 2147484, 2147484};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(bars[i + 1].Volume, damagedThousands[i]) << damaged[i];
    // With five records per bar the seven records form a Monday–Friday and a Monday–Tuesday bar;
    // the second sum, 2 × 2147483647, only fits in a type wider than 32 bits.
    chart = chartOf(writeEod("Data/ASX/BHP.EOD", records), 5, 2);
    ASSERT_EQ(LoadBarsByRecordRange(bars, chart), 2);
    EXPECT_EQ(bars[1].Volume, -9) << "Monday to Friday: -8501 shares";
    EXPECT_EQ(bars[2].Volume, 4294967) << "4294967294 shares";
}

// TradingFlag values exclude no record: the flagged Wednesday still supplies the high of 100 and
// the flagged Friday the low and close of 1.
TEST_F(PriceBarLoadersTest, EveryRecordOfAWeekCountsWhateverItsFlag)
{
    auto records = weekdays(day(2012, 3, 5), day(2012, 3, 9));
    records[0].Open = 0;
    records[2].TradingFlag = 3;
    records[2].High = 100;
    records[4].TradingFlag = 2;
    records[4].Close = 1;
    records[4].Low = 1;
    const auto path = writeEod("Data/ASX/BHP.EOD", records);

    auto chart = chartOf(path, 5, 1);
    auto bars = arrayFor(1);
    ASSERT_EQ(LoadBarsByRecordRange(bars, chart), 1);
    EXPECT_EQ(bars[1].High, 100);
    EXPECT_EQ(bars[1].Low, 1);
    EXPECT_EQ(bars[1].Close, 1);
    EXPECT_EQ(bars[1].Open, 0) << "the record-range bar opens with its first record";

    // The calendar loader passes over Monday's zero open and takes Tuesday's, 10 + 1 = 11.
    chart = chartOf(path, 5, 1);
    ASSERT_EQ(LoadBarsByCalendarPeriods(bars, chart), 1);
    EXPECT_EQ(bars[1].Open, 11) << "the calendar bar opens with the first non-zero open";
}

TEST_F(PriceBarLoadersTest, DateRangesFollowTheWeekdayCounts)
{
    const auto path = writeEod("Data/ASX/BHP.EOD", weekdays(day(2012, 2, 1), day(2012, 3, 30)));
    // RangeStart and RangeEnd bound the record-range load by date instead of by bar count: a
    // Sunday 4 March start with a Saturday 17 March end gives 2 to 14 March, a Saturday 3 March
    // start gives Monday 5 March, and weekday bounds are kept as given.
    struct Row {
        const char* name;
        int32_t start;
        int32_t end;
        const char* first;
        const char* last;
    } rows[] = {
        {"Sunday to Saturday", day(2012, 3, 4), day(2012, 3, 17), "2/3/2012", "14/3/2012"},
        {"Saturday start", day(2012, 3, 3), day(2012, 3, 16), "5/3/2012", "16/3/2012"},
        {"weekdays", day(2012, 3, 6), day(2012, 3, 8), "6/3/2012", "8/3/2012"},
    };
    for (const auto& row : rows) {
        auto chart = chartOf(path, 1, 40);
        chart.RangeStart = row.start;
        chart.RangeEnd = row.end;
        auto bars = arrayFor(40);
        // The bar count is not known in advance, so the last bar is read at the index the loader
        // returns.
        const int32_t count = LoadBarsByRecordRange(bars, chart);
        ASSERT_GT(count, 0) << row.name;
        EXPECT_EQ(dateText(bars[1].Date), row.first) << row.name;
        EXPECT_EQ(dateText(bars[static_cast<std::size_t>(count)].Date), row.last) << row.name;
    }
}

// A negative RangeStart asks for every record from the negated date to the end of the file; the
// loader resizes the bar array to the count plus one and resets RangeStart to 0.
TEST_F(PriceBarLoadersTest, ANegativeRangeStartLoadsToTheEndAtMost1500Bars)
{
    const int32_t first = day(2004, 1, 5);
    auto records = tqmain::fixture::weekdayRecords(first, 2000);
    const auto path = writeEod("Data/ASX/BHP.EOD", records);

    auto chart = chartOf(path, 1, 10);
    chart.RangeStart = -first;
    auto bars = arrayFor(10);
    // From the first of 2000 records the span is capped at 1500 bars, so loading starts at
    // records[500] and ends on the last record.
    ASSERT_EQ(LoadBarsByRecordRange(bars, chart), 1500);
    EXPECT_EQ(bars.size(), 1501u);
    EXPECT_EQ(chart.RangeStart, 0);
    EXPECT_EQ(bars[1].Date, records[500].Date);
    EXPECT_EQ(bars[1500].Date, records.back().Date);

    chart = chartOf(path, 1, 10);
    // Five records remain from records[1995], so the array shrinks to six entries.
    chart.RangeStart = -records[1995].Date;
    ASSERT_EQ(LoadBarsByRecordRange(bars, chart), 5);
    EXPECT_EQ(bars.size(), 6u);
    EXPECT_EQ(bars[1].Date, records[1995].Date);

    // A date before the file's first record loads from its first record.
    const auto shortPath = writeEod("Data/ASX/ANZ.EOD", weekdays(day(2012, 3, 5), day(2012, 3, 30)));
    chart = chartOf(shortPath, 1, 10);
    chart.RangeStart = -day(2011, 1, 3);
    // All 20 weekdays from 5 to 30 March load, growing the array again from its six entries.
    ASSERT_EQ(LoadBarsByRecordRange(bars, chart), 20);
    EXPECT_EQ(dateText(bars[1].Date), "5/3/2012");
}

// The last five of 20 records, indexes 15 to 19, load with a multiplier of 10: the scale top is
// the highest high, (11 + 19) × 10, and the bottom the lowest low, (9 + 15) × 10.
TEST_F(PriceBarLoadersTest, TheChartHeaderReceivesTheExtremes)
{
    auto records = weekdays(day(2012, 3, 5), day(2012, 3, 30));
    auto header = tqmain::fixture::headerFor(records);
    header.DisplayMultiplier = 10;
    header.AlarmFlag = -1;
    header.Reserved146 = 7;
    tqmain::setFieldText(header.Symbol, "bhp");
    tqmain::setFieldText(header.CompanyName, "bhp billiton");
    const auto path = writeEod("Data/ASX/BHP.EOD", header, records);
    const std::string before = bytesOf(path);

    auto chart = chartOf(path, 1, 5);
    // A non-zero HeaderSpare2 lets the test see the load clear it.
    chart.HeaderSpare2 = 3;
    auto bars = arrayFor(5);
    ASSERT_EQ(LoadBarsByRecordRange(bars, chart), 5);
    EXPECT_EQ(chart.LoadedBars, 5);
    EXPECT_FLOAT_EQ(chart.ScaleTop, (11 + 19) * 10);
    EXPECT_FLOAT_EQ(chart.ScaleBottom, (9 + 15) * 10);
    EXPECT_EQ(chart.VolumeTop, 1);
    EXPECT_EQ(chart.MaxOpenInterest, 19);
    EXPECT_EQ(chart.MinOpenInterest, 15);
    EXPECT_EQ(chart.FirstVisibleBar, 1);
    // AlarmFlag and Reserved146 from the file's header reach the chart as AlarmsSet and
    // HeaderReserved.
    EXPECT_EQ(chart.AlarmsSet, -1);
    EXPECT_EQ(chart.HeaderReserved, 7);
    EXPECT_EQ(chart.HeaderSpare2, 0);
    // The header buffer in program state holds the symbol and company name upper-cased, while the
    // file's bytes stay as they were.
    EXPECT_EQ(tqmain::fieldText(programState().EodHeaderBuffer.Symbol), "BHP");
    EXPECT_EQ(tqmain::fieldText(programState().EodHeaderBuffer.CompanyName), "BHP BILLITON");
    EXPECT_EQ(bytesOf(path), before);

    // The scan's load: the same bars and count, the header as stored, and
    // no scale gathered.
    const auto chartBars = bars;
    chart = chartOf(path, 1, 5);
    ASSERT_EQ(LoadBarsByRecordRangeAsStored(bars, chart), 5);
    // Closes, volumes and open interest are compared bar for bar with the copy taken from the
    // chart load.
    for (int b = 1; b <= 5; ++b) {
        EXPECT_EQ(bars[b].Close, chartBars[b].Close) << b;
        EXPECT_EQ(bars[b].Volume, chartBars[b].Volume) << b;
        EXPECT_EQ(bars[b].OpenInterest, chartBars[b].OpenInterest) << b;
    }
    EXPECT_EQ(chart.LoadedBars, 5);
    EXPECT_EQ(chart.ScaleTop, 0);
    EXPECT_EQ(chart.MaxOpenInterest, 0);
    EXPECT_EQ(tqmain::fieldText(programState().EodHeaderBuffer.CompanyName), "bhp billiton");
}

// With a fundamentals entry for CBA present, the loaded header takes its company name from there,
// yet the data file's bytes are left unchanged.
TEST_F(PriceBarLoadersTest, LoadingNeverWritesTheDataFile)
{
    makeFundamentals("CBA", "Commonwealth Bank", 0, 0);
    auto records = weekdays(day(2012, 3, 5), day(2012, 3, 30));
    auto header = tqmain::fixture::headerFor(records);
    tqmain::setFieldText(header.Symbol, "cba");
    tqmain::setFieldText(header.CompanyName, "CBA");
    const auto path = writeEod("Data/ASX/CBA.EOD", header, records);
    const std::string before = bytesOf(path);

    auto chart = chartOf(path, 1, 5);
    auto bars = arrayFor(5);
    ASSERT_EQ(LoadBarsByRecordRange(bars, chart), 5);
    EXPECT_EQ(tqmain::fieldText(programState().EodHeaderBuffer.CompanyName), "Commonwealth Bank");
    EXPECT_EQ(bytesOf(path), before);
}

// Files that hold no records: missing, empty, 500 bytes of junk, a directory and a named pipe;
// most give 0, and the junk file gives the negative results listed for each loader.
TEST_F(PriceBarLoadersTest, UnreadableFilesLoadNothing)
{
    m_dir.write("Data/ASX/EMPTY.EOD", "");
    m_dir.write("Data/ASX/SHORT.EOD", std::string(500, 'x'));
    std::filesystem::create_directories(m_dir.file("Data/ASX/FOLDER.EOD"));
    // mkfifo creates the named pipe at the path; the assertion stops the test if it cannot be
    // made.
    ASSERT_EQ(::mkfifo(m_dir.file("Data/ASX/PIPE.EOD").c_str(), 0600), 0);
    struct Row {
        const char* file;
        int32_t recordRange;
        int32_t calendar;
    } rows[] = {{"Data/ASX/NONE.EOD", 0, 0},
                {"Data/ASX/EMPTY.EOD", 0, 0},
                {"Data/ASX/SHORT.EOD", -1000, -2000},
                {"Data/ASX/FOLDER.EOD", 0, 0},
                {"Data/ASX/PIPE.EOD", 0, 0}};
    for (const auto& row : rows) {
        // The scan's load (the header as stored, the file's kind and size
        // found by reading) comes to the same as the chart's.
        for (auto load : {LoadBarsByRecordRange, LoadBarsByRecordRangeAsStored}) {
            auto chart = chartOf(m_dir.file(row.file), 1, 5);
            auto bars = arrayFor(5);
            EXPECT_EQ(load(bars, chart), row.recordRange) << row.file;
            // A failed load leaves LoadedBars as asked and FirstVisibleBar at 0.
            EXPECT_EQ(chart.LoadedBars, 5) << row.file;
            EXPECT_EQ(chart.FirstVisibleBar, 0) << row.file;
        }
        auto chart = chartOf(m_dir.file(row.file), 1, 5);
        auto bars = arrayFor(5);
        EXPECT_EQ(LoadBarsByCalendarPeriods(bars, chart), row.calendar) << row.file;
    }

    // A header that counts more records than the file holds, the last of
    // them cut short: the load ends with the last whole record.
    auto records = weekdays(day(2012, 3, 5), day(2012, 3, 30));
    auto header = tqmain::fixture::headerFor(records);
    header.RecordCount = 25;
    const auto path = writeEod("Data/ASX/BHP.EOD", header, records);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 10);
    for (auto load : {LoadBarsByRecordRange, LoadBarsByRecordRangeAsStored}) {
        auto chart = chartOf(path, 1, 10);
        auto bars = arrayFor(10);
        // Ten records asked for under a 25-record count are indexes 15 to 24; only 15 to 18 are
        // whole in the cut file, so four bars load and the record buffer holds records[18].
        ASSERT_EQ(load(bars, chart), 4);
        EXPECT_EQ(bars[4].Date, records[18].Date);
        EXPECT_EQ(programState().EodRecordBuffer.Date, records[18].Date);
    }
}

// arrayFor would give five entries for three bars; with only three, the record-range loader stops
// at two bars and leaves the array's size alone, while the calendar loader returns a negative
// result and leaves LoadedBars at 3.
TEST_F(PriceBarLoadersTest, ABarArrayTooSmallIsNeverOverrun)
{
    const auto path = writeEod("Data/ASX/BHP.EOD", weekdays(day(2011, 11, 14), day(2012, 3, 15)));
    auto chart = chartOf(path, 21, 3);
    std::vector<PriceBar> bars(3);
    EXPECT_EQ(LoadBarsByRecordRange(bars, chart), 2);
    EXPECT_EQ(bars.size(), 3u);

    chart = chartOf(path, 21, 3);
    EXPECT_EQ(LoadBarsByCalendarPeriods(bars, chart), -2070);
    EXPECT_EQ(chart.LoadedBars, 3);
}

// A chart's period and a file's record count both come from files a damage
// can reach. Absurd ones end the load with its marker, or load nothing;
// the arithmetic never leaves its range.
TEST_F(PriceBarLoadersTest, AbsurdPeriodsAndCountsEndTheLoadCleanly)
{
    const auto records = weekdays(day(2012, 3, 5), day(2012, 3, 30));
    auto negative = tqmain::fixture::headerFor(records);
    negative.RecordCount = -5;
    const std::string sound = writeEod("Data/ASX/BHP.EOD", records);
    const std::string damaged = writeEod("Data/ASX/BAD.EOD", negative, records);
    // A NaN period compares false with every number, so its row checks that it gives 0 from the
    // record-range loader and a negative result from the calendar loader.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row pairs a sound or damaged file with a period and the result each loader must return;
    // 3e38 is read as monthly by the calendar loader, which returns one bar.
    const struct {
        const char* name;
        const std::string& path;
        float period;
        int32_t recordRange;
        int32_t calendar;
    } rows[] = {
        {"a period of -3e38 and a negative count", damaged, -3e38f, -1010, -2010},
        {"a period of 3e38 (monthly to the calendar loader)", sound, 3e38f, -1010, 1},
        {"a period that is no number", sound, nan, 0, -2010},
        {"a negative count", damaged, 1, 0, 0},
        {"a negative period", sound, -4, 0, 0},
    };
    for (const auto& row : rows) {
        auto chart = chartOf(row.path, row.period, 10);
        auto bars = arrayFor(10);
        EXPECT_EQ(LoadBarsByRecordRange(bars, chart), row.recordRange) << row.name;
        chart = chartOf(row.path, row.period, 10);
        EXPECT_EQ(LoadBarsByCalendarPeriods(bars, chart), row.calendar) << row.name;
    }
}

// 21 records per bar for 1600 bars asks for 33600 records, a span the record-range loader refuses
// with a negative result rather than loading the 20 records present.
TEST_F(PriceBarLoadersTest, ATooLargeRecordSpanFails)
{
    const auto path = writeEod("Data/ASX/BHP.EOD", weekdays(day(2012, 3, 5), day(2012, 3, 30)));
    auto chart = chartOf(path, 21, 1600);
    auto bars = arrayFor(1600);
    EXPECT_EQ(LoadBarsByRecordRange(bars, chart), -1010);
}

} // namespace
