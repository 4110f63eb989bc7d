/*
 * Checks the intraday minute-data routines. These are the bar count for a range and period,
 * opening and sizing .MIN files, loading a chart's bars and filling the chart request from a file
 * or a chart. Each test builds its files with the fixture's minuteFile in tickFolder and reads the
 * results back through ticState() and programState().
 */
#include "IntradayFixture.h"

#include <intraday/TICDataRoutines.h>

#include <common/ProgramState.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace intraday;

namespace {

// A day serial plus minutes as a fraction of a 1440-minute day: at(d, 600) is d + 0.41666….
double at(int32_t day, int minutes)
{
    return day + minutes / 1440.0;
}

TEST(IntradayBars, TheRangeAndIntervalGiveTheBarsAskedFor)
{
    struct Case {
        const char* name;
        double start, end, period, bars;
    } cases[] = {
        {"one minute session", at(kMar16, kSessionOpen), at(kMar16, kSessionClose), 1, 402},
        {"five minute session", at(kMar16, kSessionOpen), at(kMar16, kSessionClose), 5, 81.2},
        {"one moment", at(kMar16, 600), at(kMar16, 600), 1, 1},
        {"end before start", at(kMar16, 600), at(kMar16, 500), 1, 401},
        {"weeks of minutes", at(kMar16, 0), at(kMar16 + 20, 0), 1, 1500},
    };
    // EXPECT_NEAR because a count such as 81.2 is fractional.
    for (const Case& c : cases)
        EXPECT_NEAR(IntradayBarsWanted(c.start, c.end, c.period), c.bars, 1e-9) << c.name;
}

class MinuteLoading : public IntradayFixture {};

TEST_F(MinuteLoading, AnEmptyPathOpensTheNewestSPIFileAndHandsItBack)
{
    // An older SPI file, so the choice of the newest is tested against a rival.
    minuteFile("FUT-SPI2008.MIN", {kMar16 - 365});
    const std::string newest = minuteFile("FUT-SPI2009.MIN", {kMar16, kMar16 + 1});
    std::string path;
    // Two sessions of 402 minute records each.
    EXPECT_EQ(OpenMINFile(path), 2 * 402);
    EXPECT_EQ(path, newest);
    EXPECT_NEAR(ticState().FirstMINDateTime, at(kMar16, kSessionOpen), 1e-9);
    EXPECT_NEAR(ticState().LastMINDateTime, at(kMar16 + 1, kSessionClose), 1e-9);

    // A path to a file that does not exist yields no records and resets both the first and the
    // last datetime to 0.
    std::string missing = platform::paths::join(tickFolder, "NONE.MIN");
    EXPECT_EQ(OpenMINFile(missing), 0);
    EXPECT_EQ(ticState().FirstMINDateTime, 0);
    EXPECT_EQ(ticState().LastMINDateTime, 0);
}

// With no SPI file at all the name handed back is that of the year the
// program started in, not of the computer's clock.
TEST_F(MinuteLoading, AnEmptyPathWithoutSPIFilesNamesTheStartUpYearsFile)
{
    programState().TodaySerial = kMar16;
    std::string path;
    EXPECT_EQ(OpenMINFile(path), 0);
    EXPECT_EQ(path, platform::paths::join(tickFolder, "FUT-SPI2009.MIN"));
}

TEST_F(MinuteLoading, LoadsTheChartsBarsAndSkipsReopeningTheCurrentFile)
{
    const std::string path = minuteFile("FUT-SPI2009.MIN", {kMar16, kMar16 + 1});
    int opens = 0;
    // Counts each open of a file, then hands on to the library's own reader.
    tickLibrary().ReadMINDataFileByBlock = [&opens](const std::string& p, double& d) {
        ++opens;
        return TICLib02::ReadMINDataFileByBlock(p, d);
    };
    ChartHeader header;
    // Lower case with a trailing space, yet the chart still loads from the file.
    header.Symbol = "fut-spi2009 ";
    header.DataPath = path;
    header.TickStart = at(kMar16 + 1, kSessionOpen);
    header.TickEnd = at(kMar16 + 1, kSessionClose);
    header.TickPeriod = 5;
    std::vector<PriceBar> bars;
    // 81 five-minute bars over one 402-minute session, the 81.2 of the count above cut to a whole
    // bar.
    EXPECT_EQ(LoadTICChart(bars, header), 81);
    EXPECT_EQ(opens, 1);
    // The bar vector holds 1501 entries and the first loaded bar sits at index 1.
    EXPECT_EQ(bars.size(), 1501u);
    EXPECT_NEAR(bars[1].Date, at(kMar16 + 1, kSessionOpen), 1e-9);
    EXPECT_EQ(header.LoadedBars, 81);
    // Both days of the file, 2 × 402, though only the second is charted.
    EXPECT_EQ(header.FileRecordCount, 804);
    EXPECT_EQ(header.IntradayChart, 1);
    EXPECT_EQ(header.FirstVisibleBar, 1);
    EXPECT_EQ(header.MaxOpenInterest, 2);
    EXPECT_EQ(header.ScaleBottom, 4402 - 1);

    header.TickPeriod = 1;
    EXPECT_EQ(LoadTICChart(bars, header), 402);
    // A new period over the same file reloads without a second open.
    EXPECT_EQ(opens, 1) << "the library holds the chart's file already";

    header.Symbol = "FUT-SPI2010";
    header.DataPath = platform::paths::join(tickFolder, "FUT-SPI2010.MIN");
    EXPECT_EQ(LoadTICChart(bars, header), 0);
}

TEST_F(MinuteLoading, ARecentMinuteFileOpensOnItsLastDayWhateverItsLetterCase)
{
    programState().FreeSpacePercent = 10;
    // Sessions from minute 60 to 23 × 60, so 2 × 1321 = 2642 records.
    const std::string path = minuteFile("eMini-ES2009.Min", {kMar16, kMar16 + 1}, 60, 23 * 60);
    EXPECT_EQ(GetMINFileInfo(path), 2 * (23 * 60 - 60 + 1));
    EXPECT_EQ(ticState().TickFileInfo.Code, "EMINI-ES2009");
    // A folder, like a missing file, yields 0.
    EXPECT_EQ(GetMINFileInfo(tickFolder), 0);
    EXPECT_EQ(GetMINFileInfo(platform::paths::join(tickFolder, "NONE.MIN")), 0);

    OpenRecentTICFile(path);
    const ChartRequestRecord& r = programState().ChartRequest;
    EXPECT_EQ(r.Symbol, "EMINI-ES2009");
    EXPECT_EQ(r.Market, "TIC");
    EXPECT_EQ(r.DataPath, path);
    EXPECT_EQ(r.LoadMode, 3);
    EXPECT_EQ(r.TickPeriod, 1);
    EXPECT_EQ(r.BarsToLoad, 400);
    // The request starts at 09:50 and ends at the session close on the file's last day, not at the
    // file's own 23:00 end.
    EXPECT_NEAR(r.TickStart, at(kMar16 + 1, 9 * 60 + 50), 1e-9);
    EXPECT_NEAR(r.TickEnd, at(kMar16 + 1, kSessionClose), 1e-9);
    EXPECT_EQ(r.RightMarginBars, 40);
}

TEST_F(MinuteLoading, AnIntradayChartCopiesBackIntoTheRequest)
{
    ChartHeader h;
    h.Symbol = "FUT-SPI2009";
    h.DataPath = "x/FUT-SPI2009.MIN";
    h.TickStart = at(kMar16, kSessionOpen);
    h.TickEnd = at(kMar16, kSessionClose);
    // A fractional period comes back rounded, 4.6 to 5, and the bars to load are set to 1500.
    h.TickPeriod = 4.6f;
    h.IntradayChart = 1;
    h.DataMode = 3;
    h.FileRecordCount = 804;
    programState().ChartRequest.IndicatorString = "2,1";
    CopyChartToTICSelection(h);
    const ChartRequestRecord& r = programState().ChartRequest;
    EXPECT_EQ(r.TickPeriod, 5);
    EXPECT_EQ(r.BarsToLoad, 1500);
    EXPECT_EQ(r.LoadMode, 3);
    EXPECT_EQ(r.RecordCount, 804);
    EXPECT_EQ(r.IndicatorString, "");
}

} // namespace
