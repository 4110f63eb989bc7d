// The history loader on files the tests build.

#include "history_fixture.h"
#include "historydata.h"

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

namespace {

using historytest::bar;
using historytest::eodBytes;
using historytest::kMonday3Jan2000;
using historytest::weekdayBars;
using tqhistory::HistoryData;
using tqhistory::Period;

// Each test gets its own temporary folder and one HistoryData, which every load in the test fills
// again.
class HistoryLoader : public ::testing::Test {
protected:
    int32_t load(const std::string& bytes, Period period = Period::Daily)
    {
        // Every call rewrites the same X.EOD and loads it, so a test can load several times in a
        // row; the result is the loader's bar count.
        return tqhistory::loadHistory(m_data, m_dir.write("X.EOD", bytes), period);
    }

    tqtest::TempDir m_dir;
    HistoryData m_data;
};

// Record i closes at 10 + i, so four records close at 10, 11, 12 and 13, which is where the
// expected close ranges below come from.
float closeOf(int i) { return 10.0f + i; }

TEST_F(HistoryLoader, HeaderCountAndFileLengthBoundTheBars)
{
    struct Row {
        const char* name;
        int recordsInFile;
        int headerCount;
        int expected;
    };
    // The bar count is the smaller of the header's count and the records the file holds, and zero
    // when the count is zero or negative: 12 records under a count of 10 give 10, and 8 records
    // under 10 give 8.
    for (const Row& row : {Row{"header below file", 12, 10, 10}, Row{"file below header", 8, 10, 8},
                           Row{"zero count", 5, 0, 0}, Row{"negative count", 5, -3, 0},
                           Row{"header only", 0, 10, 0}}) {
        // Names the failing row in the output, since all rows share one test.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(load(eodBytes(weekdayBars(kMonday3Jan2000, row.recordsInFile, closeOf), row.headerCount)),
                  row.expected);
        EXPECT_EQ(m_data.barCount(), row.expected);
    }
}

TEST_F(HistoryLoader, MissingFileOrShortHeaderLoadsNothing)
{
    // Three inputs that yield no bars: a file that does not exist, a name made only of blanks, and
    // a 100-byte file that the test name counts as a short header.
    EXPECT_EQ(tqhistory::loadHistory(m_data, m_dir.file("none.EOD"), Period::Daily), 0);
    EXPECT_EQ(tqhistory::loadHistory(m_data, "   ", Period::Daily), 0);
    EXPECT_EQ(load(std::string(100, '\1')), 0);
    // After a failed load the close range keeps its empty values.
    EXPECT_EQ(m_data.highestClose, 0);
    EXPECT_EQ(m_data.lowestClose, tqhistory::kNoLowestClose);
}

TEST_F(HistoryLoader, NameIsTrimmedAndFoundIgnoringCase)
{
    m_dir.write("Bhp.eod", eodBytes(weekdayBars(kMonday3Jan2000, 3, closeOf)));
    // The file is written as Bhp.eod but asked for as BHP.EOD with blanks around it, so a count of
    // 3 shows both the trimming and the case-blind lookup.
    EXPECT_EQ(tqhistory::loadHistory(m_data, "  " + m_dir.file("BHP.EOD") + " ", Period::Daily), 3);
}

TEST_F(HistoryLoader, DailyBarsAreTheRecordsWithTheirFlags)
{
    auto records = weekdayBars(kMonday3Jan2000, 4, closeOf);
    records[1].TradingFlag = 2;
    records[2].TradingFlag = 4;
    // Codes 0, 4 and -1 are each expected to give four daily bars with the records' own flags,
    // dates and volumes.
    for (Period period : {tqhistory::periodFromCode(0), tqhistory::periodFromCode(4), tqhistory::periodFromCode(-1)}) {
        ASSERT_EQ(load(eodBytes(records), period), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(m_data.bars[i].TradingFlag, records[i].TradingFlag);
            EXPECT_EQ(m_data.bars[i].Date, records[i].Date);
            EXPECT_EQ(m_data.bars[i].Volume, records[i].Volume);
        }
    }
    EXPECT_EQ(m_data.lowestClose, 10);
    EXPECT_EQ(m_data.highestClose, 13);
}

TEST_F(HistoryLoader, TwoWeeksOfRecordsMakeTwoWeeklyBarsEndingOnFriday)
{
    auto records = weekdayBars(kMonday3Jan2000, 10, closeOf);
    ASSERT_EQ(load(eodBytes(records), Period::Weekly), 2);
    const int32_t friday7 = kMonday3Jan2000 + 4;
    // bar() counts from 1, unlike the bars vector above, and each weekly bar is dated on its
    // Friday.
    EXPECT_EQ(m_data.bar(1).Date, friday7);
    EXPECT_EQ(m_data.bar(2).Date, friday7 + 7);
    // A weekly bar takes its last day's close: record 4 closes at 14 and record 9 at 19.
    EXPECT_EQ(m_data.bar(1).Close, 14);
    EXPECT_EQ(m_data.bar(2).Close, 19);
    // Volume is the week's sum; the expected sums imply a volume of 100 + i for record i.
    EXPECT_EQ(m_data.bar(1).Volume, 100 + 101 + 102 + 103 + 104);
    EXPECT_EQ(m_data.bar(1).Open, 10);
    EXPECT_EQ(m_data.bar(1).High, 15);
    EXPECT_EQ(m_data.bar(1).Low, 9);
    EXPECT_EQ(m_data.bar(1).TradingFlag, 0);
    EXPECT_EQ(m_data.bar(2).TradingFlag, 0);
    // The close range is measured over the weekly bars, so it is 14 to 19 and not the daily 10 to
    // 19.
    EXPECT_EQ(m_data.highestClose, 19);
    EXPECT_EQ(m_data.lowestClose, 14);
}

TEST_F(HistoryLoader, WeeksWithoutFridayCloseAfterSixRecords)
{
    std::vector<EodRecord> records;
    for (int week = 0; week < 2; ++week)
        for (int day = 0; day < 4; ++day) // Monday to Thursday
            records.push_back(bar(kMonday3Jan2000 + 7 * week + day, closeOf(week * 4 + day)));
    // With no Friday to end a week, a bar closes after six records, so the second bar holds the
    // last two.
    ASSERT_EQ(load(eodBytes(records), Period::Weekly), 2);
    EXPECT_EQ(m_data.bar(1).Date, kMonday3Jan2000 + 8); // the sixth record, a Tuesday
    EXPECT_EQ(m_data.bar(2).Date, kMonday3Jan2000 + 10);
}

TEST_F(HistoryLoader, MonthlyAndQuarterlyBarsEndOnThePeriodsLastWeekday)
{
    const int32_t friday29Mar2024 = 45380;
    // From the last weekday of March 2024 to the end of April 2024.
    auto records = weekdayBars(friday29Mar2024, 23, closeOf);
    ASSERT_EQ(load(eodBytes(records), Period::Monthly), 2);
    EXPECT_EQ(m_data.bar(1).Date, friday29Mar2024);
    EXPECT_EQ(m_data.bar(1).Volume, 100);
    EXPECT_EQ(m_data.bar(2).Date, records.back().Date);
    // Volumes 101 to 122 summed: (101 + 122) * 22 / 2 = 2453.
    EXPECT_EQ(m_data.bar(2).Volume, (101 + 122) * 22 / 2);

    // March ends the first quarter and April opens the second, so the quarterly split matches the
    // monthly one.
    ASSERT_EQ(load(eodBytes(records), Period::Quarterly), 2);
    EXPECT_EQ(m_data.bar(1).Date, friday29Mar2024);
    EXPECT_EQ(m_data.bar(2).Date, records.back().Date);
}

TEST_F(HistoryLoader, CompressedBarTakesFirstNonZeroOpenAndZeroLows)
{
    auto records = weekdayBars(kMonday3Jan2000, 5, closeOf);
    records[0].Open = 0;
    records[1].Open = 0;
    records[2].Low = 0;
    records[3].High = 0;
    ASSERT_EQ(load(eodBytes(records), Period::Weekly), 1);
    // Zero opens are skipped, so the open is the first non-zero one, from record 2.
    EXPECT_EQ(m_data.bar(1).Open, records[2].Open);
    // A zero low is not skipped: it becomes the bar's low.
    EXPECT_EQ(m_data.bar(1).Low, 0);
    EXPECT_EQ(m_data.bar(1).High, records[4].High);
}

TEST_F(HistoryLoader, AllClosesZeroGiveARangeOfZero)
{
    // With every close 0 the lowest close becomes 0 rather than staying at kNoLowestClose.
    ASSERT_EQ(load(eodBytes(weekdayBars(kMonday3Jan2000, 3, [](int) { return 0.0f; }))), 3);
    EXPECT_EQ(m_data.highestClose, 0);
    EXPECT_EQ(m_data.lowestClose, 0);
}

TEST_F(HistoryLoader, ReadErrorKeepsTheBarsBeforeIt)
{
    std::string bytes = eodBytes(weekdayBars(kMonday3Jan2000, 4, closeOf));
    // Cutting 10 bytes leaves the fourth record incomplete, while the three whole records before
    // it stay loaded.
    bytes.resize(bytes.size() - 10); // the last record cut short
    EXPECT_EQ(load(bytes), 3);
    EXPECT_EQ(m_data.highestClose, 12);
}

} // namespace
