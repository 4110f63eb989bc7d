/*
 * Checks the minute-file library end to end. A fixture writes three sessions of minute records to
 * a file named for its symbol. Each test loads that file with ReadMINDataFileByBlock and then asks
 * the loaded state for bars, single records, cuts or the gauge. The static calls take no path, so
 * the library keeps the loaded file between calls, and every query test opens the file first.
 * TearDown releases any gauge a test left shown. The damaged-file table checks that a bad
 * date-time ends a read or is passed over, that no read writes outside the caller's bars, and that
 * the file never changes.
 */
#include "MinuteFixture.h"

#include <outside/ticlib02.h>

#include <platform/files.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int32_t kMon = 39888; // 16-Mar-2009
// Session bounds in minutes after midnight: 09:49 to 16:30 inclusive is 402 minutes, the per-day
// record count the tests expect.
constexpr int kSessionStart = 9 * 60 + 49;
constexpr int kSessionEnd = 16 * 60 + 30;

class TickLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("FUT-SPI2009.MIN");
        ASSERT_TRUE(tqtest::writeMinuteFile(path, tqtest::minuteSessions({kMon, kMon + 1, kMon + 2}, kSessionStart,
                                                                          kSessionEnd)));
    }
    void TearDown() override { TICLib02::ReleaseGauge(); }

    // Loads the fixture file and answers its record count, dropping the last date-time it reports.
    int32_t open()
    {
        double t = 0;
        return TICLib02::ReadMINDataFileByBlock(path, t);
    }

    tqtest::TempDir dir;
    std::string path;
};

TEST_F(TickLibrary, OpensAFileAndAnswersItsSymbolAndLastMinute)
{
    double t = 0;
    // Three days of 402 records each; t comes back as the last record's date-time, that is the day
    // number plus minutes/1440.
    EXPECT_EQ(TICLib02::ReadMINDataFileByBlock(path, t), 3 * 402);
    EXPECT_NEAR(t, kMon + 2 + kSessionEnd / 1440.0, 1e-9);
    EXPECT_EQ(TICLib02::GetTICSymbol(), "FUT-SPI2009");
    EXPECT_EQ(TICLib02::GetNumOfTICRecordDays(), 3);
    // Answers the records held for one day, and 0 for a day not in the file.
    EXPECT_EQ(TICLib02::TestAvailableTICDates(kMon + 1), 402);
    EXPECT_EQ(TICLib02::TestAvailableTICDates(kMon + 3), 0);
}

TEST_F(TickLibrary, MissingShortOrUndatedFilesAreNotLoaded)
{
    // 31 bytes is short of one 32-byte record, while 64 zero bytes make two whole records with no
    // field set.
    const std::string shortFile = dir.write("SHORT.MIN", std::string(31, 'x'));
    const std::string undated = dir.write("ZERO.MIN", std::string(64, '\0'));
    for (const std::string& file : {dir.file("NONE.MIN"), shortFile, undated}) {
        double t = 7;
        EXPECT_EQ(TICLib02::ReadMINDataFileByBlock(file, t), 0) << file;
        // A refused file leaves the symbol empty.
        EXPECT_EQ(TICLib02::GetTICSymbol(), "") << file;
    }
}

TEST_F(TickLibrary, AggregatesMinutesIntoBarsOfTheInterval)
{
    ASSERT_GT(open(), 0);
    std::vector<PriceBar> bars(1500);
    std::array<double, TICLib02::kTICParamCount> params{};
    // Parameters are the bars wanted, the first and last date-time, and the interval in minutes.
    // The first day's 402 minutes in 5-minute bars make 80 whole bars plus one of 2 minutes, 81 in
    // all.
    params = {81.2, kMon + kSessionStart / 1440.0, kMon + kSessionEnd / 1440.0, 5};
    EXPECT_EQ(TICLib02::GetTICData(bars, params), 81);
    // params[5] echoes the bars made and params[6] the records in the whole file.
    EXPECT_EQ(params[5], 81);
    EXPECT_EQ(params[6], 3 * 402);
    // Bar 1: 09:49 to 09:53, prices from 4000.
    EXPECT_NEAR(bars[0].Date, kMon + kSessionStart / 1440.0, 1e-9);
    EXPECT_EQ(bars[0].Open, 4000);
    EXPECT_EQ(bars[0].Close, 4005);
    EXPECT_EQ(bars[0].High, 4006);
    EXPECT_EQ(bars[0].Low, 3999);
    EXPECT_EQ(bars[0].Volume, 10 + 11 + 12 + 13 + 14);
    // The last bar holds 16:29 and 16:30 only.
    EXPECT_NEAR(bars[80].Date, kMon + (16 * 60 + 29) / 1440.0, 1e-9);
    EXPECT_EQ(bars[80].Close, 4402);
    EXPECT_EQ(params[0], 4403);
    EXPECT_EQ(params[1], 3999);
    EXPECT_EQ(params[2], 60 + 25 * 79);
    EXPECT_EQ(params[4], 60);
    EXPECT_EQ(params[7], 1);
    EXPECT_EQ(params[8], 1);
}

TEST_F(TickLibrary, StopsAtTheBarsWanted)
{
    ASSERT_GT(open(), 0);
    std::vector<PriceBar> bars(1500);
    std::array<double, TICLib02::kTICParamCount> params{};
    // Ten bars wanted caps the answer, although the range holds three days of minutes.
    params = {10, kMon, kMon + 3, 1};
    EXPECT_EQ(TICLib02::GetTICData(bars, params), 10);
    params = {1500, kMon + 1 + kSessionStart / 1440.0, kMon + 2 + kSessionEnd / 1440.0, 1};
    // Days two and three at one minute give 2 × 402 bars, so bars[402] opens the third day.
    EXPECT_EQ(TICLib02::GetTICData(bars, params), 804);
    EXPECT_NEAR(bars[402].Date, kMon + 2 + kSessionStart / 1440.0, 1e-9);
}

TEST_F(TickLibrary, ReadsTheRecordAtAMoment)
{
    ASSERT_GT(open(), 0);
    double at = 0;
    float o = 0, h = 0, l = 0, c = 0, v = 0, oi = 0;
    // A moment of -1 asks for the last record in the file.
    ASSERT_EQ(TICLib02::ReadMINDataByDateTime(-1.0, at, o, h, l, c, v, oi), 1);
    EXPECT_NEAR(at, kMon + 2 + kSessionEnd / 1440.0, 1e-9);
    EXPECT_EQ(oi, 3);
    // 17:00 of the first day: its 16:30 record.
    ASSERT_EQ(TICLib02::ReadMINDataByDateTime(kMon + 17 / 24.0, at, o, h, l, c, v, oi), 1);
    EXPECT_NEAR(at, kMon + kSessionEnd / 1440.0, 1e-9);
    EXPECT_EQ(c, 4000 + 401 + 1);
}

TEST_F(TickLibrary, CutsAFileToARangeWithoutLeavingABackup)
{
    ASSERT_GT(open(), 0);
    // Keeps only the second day: 402 records of 32 bytes, rewritten with no backup left beside it.
    EXPECT_EQ(TICLib02::CutMINDataFile(path, kMon + 1, kMon + 1 + kSessionEnd / 1440.0), 402);
    EXPECT_FALSE(platform::fileExists(path + ".BAK"));
    EXPECT_EQ(platform::fileSize(path), 402 * 32);
    // The current file follows the cut.
    EXPECT_EQ(TICLib02::TestAvailableTICDates(kMon), 0);
    EXPECT_EQ(TICLib02::TestAvailableTICDates(kMon + 1), 402);
    // A range without records leaves the file alone.
    EXPECT_EQ(TICLib02::CutMINDataFile(path, kMon + 10, kMon + 11), 0);
    EXPECT_EQ(platform::fileSize(path), 402 * 32);
    // A file that cannot be opened answers -1, unlike the 0 for a range without records.
    EXPECT_EQ(TICLib02::CutMINDataFile(dir.file("NONE.MIN"), kMon, kMon + 1), -1);
}

TEST_F(TickLibrary, ShowsAndReleasesTheGauge)
{
    // The difference is the first price less the close, 4025.5 - 4000 = 25.5; the last argument is
    // shown to four places.
    const int32_t handle = TICLib02::DisplayGauge(4025.5f, 4000, kMon + 16 / 24.0, 5.1234f);
    EXPECT_NE(handle, 0);
    EXPECT_TRUE(TICLib02::GaugeShown());
    EXPECT_EQ(TICLib02::GaugeText(), "SPI: 4025.5\nXJO close: 4000.0\nDifference: 25.5\nAt: 16-Mar-2009 16:00\n"
                                     "XJO / S&P: 5.1234");
    TICLib02::ReleaseGauge();
    EXPECT_FALSE(TICLib02::GaugeShown());
}

// Damaged minute files: a record dated outside the days the system uses
// ends the read or is passed over; nothing hangs, nothing is written outside
// the caller's bars, and the file stays as it was.
TEST(TickLibraryDamagedFiles, EndTheReadOrPassTheRecordOver)
{
    constexpr double kFar = 9007199254740992.0; // 2^53: adding a day no longer changes it
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // 10:00 in minutes; the table's sessions run 10:00 to 10:09, ten records a day, twenty in all.
    constexpr int kFirst = 10 * 60;
    // Two days of ten minutes, 10:00 to 10:09.
    const auto session = tqtest::minuteSessions({kMon, kMon + 1}, kFirst, kFirst + 9);
    // Copies the session and replaces the date-time of each listed record index, leaving the other
    // records as they were.
    auto with = [&](std::initializer_list<std::pair<std::size_t, double>> changes) {
        auto records = session;
        for (const auto& [at, dateTime] : changes)
            records[at].DateTime = dateTime;
        return records;
    };
    auto lone = std::vector{session[0]};
    lone[0].DateTime = kFar;
    auto bigVolumes = session;
    // Records 10 to 14 are the second day's first five minutes.
    for (std::size_t i = 10; i < 15; ++i)
        bigVolumes[i].Volume = 2'000'000'000;
    auto swapped = session;
    std::rotate(swapped.begin(), swapped.begin() + 10, swapped.end()); // the second day first

    // loaded, days, lastDateTime and secondDayBars are the expectations. lastDateTime is checked
    // only when something loaded, and a firstBarVolume of -1 skips that check.
    struct Row {
        const char* name;
        std::vector<tqmain::MinuteRecord> records;
        int32_t loaded;
        double lastDateTime = 0;
        int32_t days = 0;
        int32_t secondDayBars = 0; // bars of the interval
        double interval = 1;
        int32_t firstBarVolume = -1;
    };
    const double lastOfFirstDay = session[9].DateTime;
    const double lastOfSecondDay = session[19].DateTime;
    // In the last row, two-minute bars put records 10 and 11 into the first bar. Their
    // 4,000,000,000 does not fit an int32, so the bar must come back with the int32 maximum.
    const Row rows[] = {
        {"a lone record of day 2^53", lone, 0},
        {"a first record before 1902", with({{0, 731.5}}), 0},
        {"a first record after February 2100", with({{0, 73110.25}}), 0},
        {"a first record that is no number", with({{0, kNaN}}), 0},
        {"a torn last record of day 2^53", with({{19, kFar}}), 19, session[18].DateTime, 2, 9},
        {"a tail of damaged records", with({{17, kInf}, {18, -kInf}, {19, kNaN}}), 17, session[16].DateTime, 2, 7},
        {"2^53 in the middle of the first day", with({{5, kFar}}), 20, lastOfSecondDay, 1, 10},
        {"a second day opening on no number", with({{10, kNaN}}), 20, lastOfSecondDay, 1, 9},
        {"infinities within the second day", with({{12, kInf}, {13, -kInf}}), 20, lastOfSecondDay, 2, 8},
        {"a second day before the first", swapped, 20, lastOfFirstDay, 1, 10},
        {"volumes beyond 32 bits", bigVolumes, 20, lastOfSecondDay, 2, 2, 5, std::numeric_limits<int32_t>::max()},
    };
    for (const auto& row : rows) {
        tqtest::TempDir dir;
        const std::string path = dir.file("FUT-SPI2009.MIN");
        ASSERT_TRUE(tqtest::writeMinuteFile(path, row.records)) << row.name;
        // Kept to show afterwards that neither the load, the bar query nor the record read changed
        // a byte.
        const std::string before = dir.read("FUT-SPI2009.MIN");

        double last = 0;
        EXPECT_EQ(TICLib02::ReadMINDataFileByBlock(path, last), row.loaded) << row.name;
        EXPECT_EQ(TICLib02::GetNumOfTICRecordDays(), row.days) << row.name;
        if (row.loaded > 0) {
            EXPECT_EQ(last, row.lastDateTime) << row.name;
        }

        // The caller's bars with one more in front of them that no read
        // may touch.
        std::vector<PriceBar> buffer(1501);
        // A sentinel in the element before the span passed to GetTICData; it must still read 12345
        // afterwards.
        buffer[0].Volume = 12345;
        std::array<double, TICLib02::kTICParamCount> params{};
        // Asks for the second day only, 10:00 to 10:09, at row.interval minutes.
        params = {1500, kMon + 1 + kFirst / 1440.0, kMon + 1 + (kFirst + 9) / 1440.0, row.interval};
        EXPECT_EQ(TICLib02::GetTICData(std::span<PriceBar>(buffer).subspan(1), params), row.secondDayBars) << row.name;
        EXPECT_EQ(buffer[0].Volume, 12345) << row.name;
        if (row.firstBarVolume >= 0) {
            EXPECT_EQ(buffer[1].Volume, row.firstBarVolume) << row.name;
        }
        // Every bar handed back must carry a date-time the system uses, so no damaged date reaches
        // a bar.
        for (int i = 1; i <= row.secondDayBars; ++i)
            EXPECT_TRUE(tqmain::minuteDateTimeInUse(buffer[static_cast<std::size_t>(i)].Date)) << row.name << " bar " << i;

        double at = 0;
        float o = 0, h = 0, l = 0, c = 0, v = 0, oi = 0;
        const int32_t read = TICLib02::ReadMINDataByDateTime(-1.0, at, o, h, l, c, v, oi);
        // The last record can be read exactly when the load found any records.
        EXPECT_EQ(read, row.loaded > 0 ? 1 : 0) << row.name;
        if (read == 1) {
            EXPECT_EQ(at, row.lastDateTime) << row.name;
        }
        EXPECT_EQ(dir.read("FUT-SPI2009.MIN"), before) << row.name;
        EXPECT_FALSE(platform::fileExists(path + ".BAK")) << row.name;
    }
}

TEST_F(TickLibrary, AskingBeyondTheDaysInUseGivesNoBars)
{
    ASSERT_GT(open(), 0);
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Each row fills the first four parameters. An interval of 1e300 still yields one bar per day,
    // three here. A NaN interval gives the same 402 bars as a one-minute interval.
    struct Ask {
        const char* name;
        std::array<double, 4> in;
        int32_t bars;
    } asks[] = {
        {"a start that is no number", {1500, kNaN, kMon + 1, 1}, 0},
        {"a start of day 2^53", {1500, 9007199254740992.0, 9007199254740993.0, 1}, 0},
        {"an end that is no number", {1500, kMon, kNaN, 1}, 0},
        {"an interval beyond every day", {1500, kMon + kSessionStart / 1440.0, kMon + 3, 1e300}, 3},
        {"an interval that is no number", {1500, kMon + kSessionStart / 1440.0, kMon + kSessionEnd / 1440.0, kNaN}, 402},
    };
    for (const auto& ask : asks) {
        std::vector<PriceBar> bars(1500);
        std::array<double, TICLib02::kTICParamCount> params{};
        std::copy(ask.in.begin(), ask.in.end(), params.begin());
        EXPECT_EQ(TICLib02::GetTICData(bars, params), ask.bars) << ask.name;
        // params[5] reports the same count, 0 included.
        EXPECT_EQ(params[5], ask.bars) << ask.name;
    }
    // The largest int32 day holds no records and answers 0.
    EXPECT_EQ(TICLib02::TestAvailableTICDates(2147483647), 0);
}

TEST(TickLibraryFrame, VersionAndFraction)
{
    // GetVersionNumber answers 3.0 for the argument 1500; Frac keeps the fraction of the day, 0.75
    // here.
    EXPECT_EQ(TICLib02::GetVersionNumber(1500), 3.0f);
    EXPECT_DOUBLE_EQ(TICLib02::Frac(39888.75), 0.75);
}

} // namespace
