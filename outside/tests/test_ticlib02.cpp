#include "MinuteFixture.h"

#include <outside/ticlib02.h>

#include <platform/files.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kMon = 39888; // 16-Mar-2009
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
    EXPECT_EQ(TICLib02::ReadMINDataFileByBlock(path, t), 3 * 402);
    EXPECT_NEAR(t, kMon + 2 + kSessionEnd / 1440.0, 1e-9);
    EXPECT_EQ(TICLib02::GetTICSymbol(), "FUT-SPI2009");
    EXPECT_EQ(TICLib02::GetNumOfTICRecordDays(), 3);
    EXPECT_EQ(TICLib02::TestAvailableTICDates(kMon + 1), 402);
    EXPECT_EQ(TICLib02::TestAvailableTICDates(kMon + 3), 0);
}

TEST_F(TickLibrary, MissingShortOrUndatedFilesAreNotLoaded)
{
    const std::string shortFile = dir.write("SHORT.MIN", std::string(31, 'x'));
    const std::string undated = dir.write("ZERO.MIN", std::string(64, '\0'));
    for (const std::string& file : {dir.file("NONE.MIN"), shortFile, undated}) {
        double t = 7;
        EXPECT_EQ(TICLib02::ReadMINDataFileByBlock(file, t), 0) << file;
        EXPECT_EQ(TICLib02::GetTICSymbol(), "") << file;
    }
}

TEST_F(TickLibrary, AggregatesMinutesIntoBarsOfTheInterval)
{
    ASSERT_GT(open(), 0);
    std::vector<PriceBar> bars(1500);
    std::array<double, TICLib02::kTICParamCount> params{};
    params = {81.2, kMon + kSessionStart / 1440.0, kMon + kSessionEnd / 1440.0, 5};
    EXPECT_EQ(TICLib02::GetTICData(bars, params), 81);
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
    params = {10, kMon, kMon + 3, 1};
    EXPECT_EQ(TICLib02::GetTICData(bars, params), 10);
    params = {1500, kMon + 1 + kSessionStart / 1440.0, kMon + 2 + kSessionEnd / 1440.0, 1};
    EXPECT_EQ(TICLib02::GetTICData(bars, params), 804);
    EXPECT_NEAR(bars[402].Date, kMon + 2 + kSessionStart / 1440.0, 1e-9);
}

TEST_F(TickLibrary, ReadsTheRecordAtAMoment)
{
    ASSERT_GT(open(), 0);
    double at = 0;
    float o = 0, h = 0, l = 0, c = 0, v = 0, oi = 0;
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
    EXPECT_EQ(TICLib02::CutMINDataFile(path, kMon + 1, kMon + 1 + kSessionEnd / 1440.0), 402);
    EXPECT_FALSE(platform::fileExists(path + ".BAK"));
    EXPECT_EQ(platform::fileSize(path), 402 * 32);
    // The current file follows the cut.
    EXPECT_EQ(TICLib02::TestAvailableTICDates(kMon), 0);
    EXPECT_EQ(TICLib02::TestAvailableTICDates(kMon + 1), 402);
    // A range without records leaves the file alone.
    EXPECT_EQ(TICLib02::CutMINDataFile(path, kMon + 10, kMon + 11), 0);
    EXPECT_EQ(platform::fileSize(path), 402 * 32);
    EXPECT_EQ(TICLib02::CutMINDataFile(dir.file("NONE.MIN"), kMon, kMon + 1), -1);
}

TEST_F(TickLibrary, ShowsAndReleasesTheGauge)
{
    const int32_t handle = TICLib02::DisplayGauge(4025.5f, 4000, kMon + 16 / 24.0, 5.1234f);
    EXPECT_NE(handle, 0);
    EXPECT_TRUE(TICLib02::GaugeShown());
    EXPECT_EQ(TICLib02::GaugeText(), "SPI: 4025.5\nXJO close: 4000.0\nDifference: 25.5\nAt: 16-Mar-2009 16:00\n"
                                     "XJO / S&P: 5.1234");
    TICLib02::ReleaseGauge();
    EXPECT_FALSE(TICLib02::GaugeShown());
}

TEST(TickLibraryFrame, VersionAndFraction)
{
    EXPECT_EQ(TICLib02::GetVersionNumber(1500), 3.0f);
    EXPECT_DOUBLE_EQ(TICLib02::Frac(39888.75), 0.75);
}

} // namespace
