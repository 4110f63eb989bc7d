// Bollinger bands, trading bands and the multiple moving average.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

namespace indicators::testing {
namespace {

using namespace CalculateInds;

// Each BandExamples row is one parameterised case run through checkExample.
class BandExamples : public ::testing::TestWithParam<Example> {};

TEST_P(BandExamples, Hold)
{
    checkExample(GetParam());
}

// Bollinger on 1, 2, 3: centre 2 and bands 4 and 0, two either side. Trading bands on 10, 20, 30,
// 40 with period 2: the centre at bar 2 is 15, the upper band 15 × 1.10 = 16.5 and the lower 15 ×
// 0.95 = 14.25; at bar 4 the centre 35 gives 38.5 and 33.25. With period 1 the centre is written
// before the run fails, and both band rows stay Untouched. The calcOnly row expects the head's
// FirstValidBar and HShift to be set anyway.
INSTANTIATE_TEST_SUITE_P(Indicators, BandExamples,
    ::testing::Values(
        Example{.name = "BollingerOfOneTwoThree", .bars = closes({1, 2, 3}), .routine = CalculateBB, .id = 10,
                .settings = {3, 0, 2, 2}, .cells = {{1, 3, 2}, {2, 3, 4}, {3, 3, 0}},
                .head = {.firstValidBar = 3, .hShift = 0}, .second = {.firstValidBar = 3},
                .untouched = {{2, 2, 0}, {3, 2, 0}}},
        Example{.name = "BollingerOfFlatClosesHasNoWidth", .bars = flat(8, 7, 0), .routine = CalculateBB,
                .id = 10, .settings = {4, 0, 2, 1}, .cells = {{1, 8, 7}, {2, 4, 7}, {2, 8, 7}, {3, 8, 7}}},
        Example{.name = "BollingerPeriodOneFailsAfterTheCentre", .bars = closes({4, 5, 6}), .routine = CalculateBB,
                .id = 10, .settings = {1, 0, 2, 2}, .result = false, .cells = {{1, 1, 4}, {1, 3, 6}},
                .untouched = {{2, 1, 0}, {3, 1, 0}}},
        Example{.name = "TradingBandsArePercentagesOfTheCentre", .bars = closes({10, 20, 30, 40}),
                .routine = CalculateTB, .id = 13, .settings = {2, 0, 10, 5},
                .cells = {{1, 2, 15}, {2, 2, 16.5}, {3, 2, 14.25}, {2, 4, 38.5}, {3, 4, 33.25}},
                .head = {.firstValidBar = 2}, .second = {.firstValidBar = 2}, .untouched = {{2, 1, 0}}},
        Example{.name = "TradingBandsPlaceThemselvesForNumbersOnlyCallers", .bars = closes({10, 20, 30, 40}),
                .routine = CalculateTB, .id = 13, .settings = {2, 0, 10, 5}, .calcOnly = true,
                .head = {.firstValidBar = 2, .hShift = 0}}),
    exampleName);

TEST(IndicatorBands, AShiftMovesAllThreeLines)
{
    // Both charts share the same bars and factory settings; only Value6 differs, so any difference
    // between them comes from the shift.
    const Bars bars = randomWalk(40, 4);
    Chart plain(bars);
    Chart shifted(bars);
    for (Chart* chart : {&plain, &shifted})
        chart->place(*findIndicator(10), 1, 40, false);
    shifted.slot(1).Value6 = 3;
    ASSERT_TRUE(plain.run(CalculateBB, 1));
    ASSERT_TRUE(shifted.run(CalculateBB, 1));
    for (int line = 1; line <= 3; ++line) {
        // The expected first valid bar of 24 includes the shift of 3, on every line.
        EXPECT_EQ(24, shifted.slot(line).FirstValidBar) << "line " << line;
        EXPECT_EQ(3, shifted.slot(line).HShift) << "line " << line;
        // Each shifted value is the plain value from three bars earlier, e.g. shifted bar 24
        // equals plain bar 21.
        for (int bar = 24; bar <= 40; ++bar)
            EXPECT_EQ(plain.values(line, bar - 3), shifted.values(line, bar)) << "line " << line << " bar " << bar;
    }
}

TEST(IndicatorBands, MultipleAverageStopsAtTheFirstAverageThatFails)
{
    Chart chart(randomWalk(80, 8));
    chart.place(*findIndicator(25), 1, 80, false);
    // A period of 0 on the fifth line's slot makes the fifth average fail.
    chart.slot(5).Value1 = 0;
    EXPECT_FALSE(chart.run(CalculateMMA, 1));
    const int periods[] = {3, 5, 8, 10};
    for (int line = 1; line <= 4; ++line) {
        EXPECT_EQ(periods[line - 1], chart.slot(line).FirstValidBar) << "line " << line;
        EXPECT_NE(Untouched, chart.values(line, 80)) << "line " << line;
    }
    // No line from the failing fifth on reaches bar 80, so the run stops rather than skipping to
    // the next line.
    for (int line = 5; line <= 12; ++line)
        EXPECT_EQ(Untouched, chart.values(line, 80)) << "line " << line;
}

TEST(IndicatorBands, MultipleAveragePeriodSetsFollowValue5)
{
    Chart chart(randomWalk(80, 8));
    chart.place(*findIndicator(25), 1, 80, false);
    // The factory derivation gives the twelfth line a period of 60.
    EXPECT_EQ(60, chart.slot(12).Value1);
    chart.slot(1).Value5 = 1;
    // place has already derived the line settings, so a new Value5 takes effect only after
    // deriving again.
    deriveLineSettings(*findIndicator(25), chart.slots, 1);
    ASSERT_TRUE(chart.run(CalculateMMA, 1));
    EXPECT_EQ(7, chart.slot(3).FirstValidBar);
    EXPECT_EQ(36, chart.slot(12).FirstValidBar);
}

} // namespace
} // namespace indicators::testing
