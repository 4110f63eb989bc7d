// Swing levels of the chart's bars and the Gann swing chart of the
// instrument's history.

#include "CalcEngine.h"
#include "FixtureFiles.h"
#include "IndicatorFixtures.h"

namespace indicators::testing {
namespace {

using namespace CalculateInds;

// (high, low) pairs; open and close at the low; one bar per weekday.
Bars highsLows(std::vector<std::array<float, 2>> values)
{
    Bars bars;
    double date = 39454;
    for (const auto& [high, low] : values) {
        bars.push_back(TestBar{date, low, high, low, low, 0, 0});
        date = INCDATE(static_cast<int32_t>(date));
    }
    return bars;
}

// The worked ten bars: with blocks of one, levels 10 12 12 13 7 6 11.5 14 14
// 14 and points (10, 1) (13, 4) (6, 6) (14, 10).
const Bars GannTen = highsLows({{10, 8}, {12, 9}, {11, 9.5f}, {13, 10}, {12, 7}, {11, 6}, {11.5f, 6.5f}, {14, 8},
                                {13, 9}, {12, 10}});
// Each bar carries the level of the next swing point at or after it: with points (10, 1) (13, 4)
// (6, 6) (14, 10), bar 1 takes 10, bars 2 to 4 take 13, bars 5 and 6 take 6, and bars 7 to 10 take
// 14.
const std::vector<float> GannTenLine{10, 13, 13, 13, 6, 6, 14, 14, 14, 14};

// One row of the parameterised test: blockSize goes into the slot's Value1 and priceMode into
// Value2, points is the count FindSwingLevels must return, and line holds the expected value of
// each bar from bar 1.
struct SwingCase {
    std::string name;
    Bars bars;
    float blockSize;
    float priceMode;
    int points;
    std::vector<float> line;
};

// Lets gtest print a failing row by its name.
std::ostream& operator<<(std::ostream& out, const SwingCase& c)
{
    return out << c.name;
}

class SwingLevels : public ::testing::TestWithParam<SwingCase> {};

TEST_P(SwingLevels, GiveEveryBarTheNextPointsLevel)
{
    const SwingCase& c = GetParam();
    // Each row runs twice, drawn and numbers-only, and must give the same count, line and first
    // valid bar both times.
    for (bool calcOnly : {false, true}) {
        Chart chart(c.bars);
        IndicatorSlot& slot = chart.slot(2);
        // The slot covers every bar of the row.
        slot.LastBar = static_cast<int16_t>(c.bars.size());
        slot.CalcOnly = calcOnly;
        slot.Value1 = c.blockSize;
        slot.Value2 = c.priceMode;
        // The return value is the number of swing points found; the levels are written to the line
        // of slot 2.
        EXPECT_EQ(c.points, FindSwingLevels(chart.view(), chart.values, chart.slots, 2));
        for (std::size_t b = 0; b < c.line.size(); ++b)
            EXPECT_FLOAT_EQ(c.line[b], chart.values(2, int(b) + 1)) << "bar " << b + 1;
        EXPECT_EQ(1, slot.FirstValidBar) << "numbers only: " << calcOnly;
    }
}

// Each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Indicators, SwingLevels,
    ::testing::Values(
        SwingCase{"BlocksOfOne", GannTen, 1, 0, 4, GannTenLine},
        // Blocks (12, 8) (13, 9.5) (12, 6) (14, 6.5) (13, 9): levels 12 13 6 14 14.
        SwingCase{"BlocksOfTwo", GannTen, 2, 0, 4, {12, 13, 13, 13, 6, 6, 14, 14, 14, 14}},
        SwingCase{"BlockSizeZeroWorksAsOne", GannTen, 0, 0, 4, GannTenLine},
        SwingCase{"NegativeBlockSizeWorksAsOne", GannTen, -3, 0, 4, GannTenLine},
        // Before any swing an outside block takes its low and turns down; the
        // next outside block takes its high and turns up.
        SwingCase{"OutsideBlocksReverse", highsLows({{10, 8}, {11, 7}, {12, 6}}), 1, 0, 3, {8, 7, 12}},
        // The flat second block is no reference: the third is compared with
        // the first, a higher high, so it rises to 11 rather than falling to 9.
        SwingCase{"FlatBlockIsNoReference", highsLows({{10, 8}, {12, 12}, {11, 9}}), 1, 0, 3, {10, 12, 11}},
        SwingCase{"PriceModeTwoExchangesAnInvertedBar",
                  highsLows({{10, 8}, {9, 12}, {11, 9.5f}, {13, 10}, {12, 7}, {11, 6}, {11.5f, 6.5f}, {14, 8},
                             {13, 9}, {12, 10}}),
                  1, 2, 4, GannTenLine}),
    [](const ::testing::TestParamInfo<SwingCase>& row) { return row.param.name; });

TEST(IndicatorSwingLevels, PriceModeOneLeavesAnInvertedBarAsItIs)
{
    Bars inverted = GannTen;
    // Bar 2 becomes high 9 over low 12, an inverted bar.
    std::swap(inverted[1].High, inverted[1].Low);
    Chart chart(inverted);
    chart.slot(1).LastBar = 10;
    chart.slot(1).Value1 = 1;
    chart.slot(1).Value2 = 1;
    // The count returned is not checked here; only the first bar's level is.
    FindSwingLevels(chart.view(), chart.values, chart.slots, 1);
    // Bar 2's high of 9 is no higher high, so the first block takes its low;
    // with the bar exchanged it would take its high of 10.
    EXPECT_EQ(8, chart.values(1, 1));
}

// Ten bars in blocks of three are bars 1 to 3, 4 to 6, 7 to 9 and a short last block of bar 10
// alone.
TEST(IndicatorSwingLevels, TenBarsInBlocksOfThreeMakeFourBlocks)
{
    Chart chart(GannTen);
    chart.slot(1).LastBar = 10;
    chart.slot(1).Value1 = 3;
    ASSERT_GT(FindSwingLevels(chart.view(), chart.values, chart.slots, 1), 0);
    // Column 4 of the internal work table is read as each block's last bar.
    for (const auto& [row, lastBar] : {std::pair{1, 3}, std::pair{2, 6}, std::pair{3, 9}, std::pair{4, 10}})
        EXPECT_EQ(lastBar, Internal::work(row, 4)) << "block " << row;
}

TEST(IndicatorSwingLevels, LevelListGoesIntoLineOneWithoutASlot)
{
    IndicatorValues values(1, 10);
    EXPECT_EQ(4, FindSwingLevels(BarView::of<TestBar>(GannTen), values, {}, -1, 10, false));
    EXPECT_EQ((std::vector<float>{10, 13, 6, 14, 0, 0}), std::vector<float>(values.line(1).begin(),
                                                                             values.line(1).begin() + 6));
}

// The highs and lows are given as base-10 logarithms; passing true gets the levels back as plain
// prices, 10 13 6 14, within 1e-4.
TEST(IndicatorSwingLevels, LogPricesGiveLevelsInPrices)
{
    Bars logs = GannTen;
    for (TestBar& bar : logs) {
        bar.High = std::log10(bar.High);
        bar.Low = std::log10(bar.Low);
    }
    IndicatorValues values(1, 10);
    EXPECT_EQ(4, FindSwingLevels(BarView::of<TestBar>(logs), values, {}, 0, 10, true));
    for (const auto& [k, level] : {std::pair{1, 10.0f}, std::pair{2, 13.0f}, std::pair{3, 6.0f}, std::pair{4, 14.0f}})
        EXPECT_NEAR(level, values(1, k), 1e-4) << "point " << k;
}

// The value matrix holds only two bars: a bar count of 0, one of 10 that the matrix cannot hold,
// and one of 11, past the ten bars given, each return 0.
TEST(IndicatorSwingLevels, TooFewBarsOrAShortMatrixFail)
{
    IndicatorValues values(1, 2);
    EXPECT_EQ(0, FindSwingLevels(BarView::of<TestBar>(GannTen), values, {}, -1, 0, false));
    EXPECT_EQ(0, FindSwingLevels(BarView::of<TestBar>(GannTen), values, {}, -1, 10, false));
    EXPECT_EQ(0, FindSwingLevels(BarView::of<TestBar>(GannTen), values, {}, -1, 11, false));
}

// ---- The Gann swing chart -------------------------------------------------------

struct GannChart {
    // Holds the end-of-day history file for BHP and a chart of twelve bars whose slot 1 covers the
    // first chartBars of them with blocks of one.
    FixtureFiles files;
    Chart chart{Bars(12)};

    explicit GannChart(const Bars& history, int chartBars = 10)
    {
        files.addEod("BHP", recordsOf(history));
        chart.slot(1).LastBar = static_cast<int16_t>(chartBars);
        chart.slot(1).Value1 = 1;
    }
    // The default symbol has spaces around it, and the tests expect it still to find the file
    // added as BHP; the last date is taken as a whole day number.
    int run(double lastDate, float period = 1, std::string_view symbol = " BHP ")
    {
        return CalculateGannSwingChart(files, symbol, chart.values, chart.slots, 1, period,
                                       static_cast<int32_t>(lastDate));
    }
};

// The ten-bar history gives the same line as the swing levels of the chart's own bars; bar 11,
// past the slot, stays untouched, and the history comes from a single daily read of records 1 to
// 10.
TEST(IndicatorGannSwingChart, LaysTheHistorysLineOntoTheChart)
{
    GannChart gann(GannTen);
    EXPECT_EQ(4, gann.run(GannTen.back().Date));
    for (int b = 1; b <= 10; ++b)
        EXPECT_FLOAT_EQ(GannTenLine[std::size_t(b - 1)], gann.chart.values(1, b)) << "bar " << b;
    EXPECT_EQ(Untouched, gann.chart.values(1, 11));
    EXPECT_EQ(1, gann.chart.slot(1).FirstValidBar);
    ASSERT_EQ(1u, gann.files.blockReads().size());
    EXPECT_EQ(1, gann.files.blockReads()[0].start);
    EXPECT_EQ(10, gann.files.blockReads()[0].count);
    EXPECT_EQ(DailyBars, gann.files.blockReads()[0].mode);
}

// Five weekdays more in the file than on the chart: d = 6 skips five records.
TEST(IndicatorGannSwingChart, ReadsTheHistoryUpToTheChartsLastDate)
{
    // Five more weekday bars follow the worked ten in the file, but the run stops at the tenth
    // bar's date.
    Bars longer = GannTen;
    for (int i = 0; i < 5; ++i)
        longer.push_back(TestBar{double(INCDATE(int32_t(longer.back().Date))), 1, 2, 1, 1, 0, 0});
    GannChart gann(longer);
    EXPECT_EQ(4, gann.run(GannTen.back().Date));
    EXPECT_EQ(10, gann.files.blockReads().back().count);
    EXPECT_FLOAT_EQ(14, gann.chart.values(1, 10));
}

// Period 5 reads weekly bars, 21 monthly bars, and 20 still reads daily bars; each period gets a
// fresh chart with that mode's bars added.
TEST(IndicatorGannSwingChart, ChartPeriodChoosesTheBars)
{
    for (const auto& [period, mode] : {std::pair<float, int16_t>{5, WeeklyBars}, std::pair<float, int16_t>{21, MonthlyBars},
                                 std::pair<float, int16_t>{20, DailyBars}}) {
        GannChart gann(GannTen);
        gann.files.addPeriodBars("BHP", mode, recordsOf(GannTen));
        EXPECT_EQ(4, gann.run(GannTen.back().Date, period)) << "period " << period;
        EXPECT_EQ(mode, gann.files.blockReads().back().mode) << "period " << period;
    }
}

// Ten history bars on a twelve-bar slot line up with the chart's last bars: bars 3 to 12 take the
// line, bar 2 stays untouched and the first valid bar is 3.
TEST(IndicatorGannSwingChart, AShorterHistoryFillsTheChartsLastBars)
{
    GannChart gann(GannTen, 12);
    EXPECT_EQ(4, gann.run(GannTen.back().Date));
    EXPECT_EQ(Untouched, gann.chart.values(1, 2));
    EXPECT_FLOAT_EQ(10, gann.chart.values(1, 3));
    EXPECT_FLOAT_EQ(14, gann.chart.values(1, 12));
    EXPECT_EQ(3, gann.chart.slot(1).FirstValidBar);
}

// NAB has no file; with a block size of 10 the ten bars make one block, too few for a swing, so
// both return 0 and leave the line and its first valid bar untouched.
TEST(IndicatorGannSwingChart, NoFileOrTooShortAHistoryWritesNothing)
{
    GannChart missing(GannTen);
    EXPECT_EQ(0, missing.run(GannTen.back().Date, 1, "NAB"));
    GannChart oneBlock(GannTen);
    oneBlock.chart.slot(1).Value1 = 10;
    EXPECT_EQ(0, oneBlock.run(GannTen.back().Date));
    for (GannChart* gann : {&missing, &oneBlock}) {
        EXPECT_EQ(Untouched, gann->chart.values(1, 1));
        EXPECT_EQ(Untouched, gann->chart.slot(1).FirstValidBar);
    }
}

// The second run sits in the scope of a QuietCalculations object, and the file reads record false
// for the first run and true for the second.
TEST(IndicatorGannSwingChart, TheFilesReadMessageFollowsQuietCalculations)
{
    GannChart gann(GannTen);
    gann.run(GannTen.back().Date);
    {
        QuietCalculations quiet;
        gann.run(GannTen.back().Date);
    }
    EXPECT_EQ((std::vector<bool>{false, true}), gann.files.lastRecordQuiet());
}

} // namespace
} // namespace indicators::testing
