// The directional movement family: the plus and minus lines, the index, its
// average and the average's rating.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

namespace indicators::testing {
namespace {

using namespace CalculateInds;

class DirectionalExamples : public ::testing::TestWithParam<Example> {};

TEST_P(DirectionalExamples, Hold)
{
    checkExample(GetParam());
}

// From 10/8/9 to 12/9/11 (high/low/close): up 2, down 0, true range 3.
const Bars Rising = highLowClose({{10, 8, 9}, {12, 9, 11}});
// Then an outside bar (high up 2, low down 2: both movements cancel) and an
// unchanged bar.
const Bars ThreeMoves = highLowClose({{10, 8, 9}, {12, 9, 11}, {14, 7, 10}, {14, 7, 10}});

INSTANTIATE_TEST_SUITE_P(Indicators, DirectionalExamples,
    ::testing::Values(
        Example{.name = "PlusLineOfOnePeriodIsUpOverTrueRange", .bars = Rising, .routine = CalculateDM, .id = 16,
                .settings = {1, 0}, .cells = {{1, 2, 2.0 / 3}},
                .head = {.firstValidBar = 2, .valueOffset = 0}, .untouched = {{1, 1, 0}}},
        Example{.name = "MinusLineOfOnePeriod", .bars = Rising, .routine = CalculateDM, .id = 17,
                .settings = {1, 1}, .cells = {{1, 2, 0}}},
        Example{.name = "OutsideBarCancelsBothMovements", .bars = ThreeMoves, .routine = CalculateDM, .id = 16,
                .settings = {1, 0}, .cells = {{1, 2, 2.0 / 3}, {1, 3, 0}, {1, 4, 0}},
                .head = {.scaleMin = 0, .scaleMax = 2.0f / 3 * 100}},
        // Flat bars have no direction: the line stays 0 and still gets a
        // scale with a range.
        Example{.name = "FlatBarsGiveZeroWithAScale", .bars = flat(12, 5, 0), .routine = CalculateDM, .id = 16,
                .settings = {3, 0}, .cells = {{1, 4, 0}, {1, 12, 0}},
                .head = {.firstValidBar = 4, .scaleMin = 0, .scaleMax = 100, .scaleUnit = 0.005f}},
        Example{.name = "PeriodZeroFails", .bars = ThreeMoves, .routine = CalculateDM, .id = 16,
                .settings = {0, 0}, .result = false, .head = {.firstValidBar = Untouched}},
        Example{.name = "IndexOfOnePeriod", .bars = ThreeMoves, .routine = CalculateDX, .id = 18, .settings = {1},
                .cells = {{1, 2, 100}, {1, 3, 0}, {1, 4, 0}},
                .head = {.firstValidBar = 2, .scaleMin = 0, .scaleMax = 10000, .scaleUnit = 0.5f,
                         .valueOffset = 0}},
        Example{.name = "FlatIndexHasNothingToDraw", .bars = flat(12, 5, 0), .routine = CalculateDX, .id = 18,
                .settings = {3}, .result = false, .head = {.firstValidBar = Untouched},
                .untouched = {{1, 4, 0}, {1, 12, 0}}},
        Example{.name = "AverageOfPeriodFiveOnTwentyBars", .bars = randomWalk(20, 21), .routine = CalculateADX,
                .id = 19, .settings = {5}, .head = {.firstValidBar = 10}, .untouched = {{1, 9, 0}}},
        Example{.name = "AverageNeedsTwicePeriodBars", .bars = randomWalk(9, 21), .routine = CalculateADX,
                .id = 19, .settings = {5}, .result = false, .head = {.firstValidBar = Untouched}},
        Example{.name = "RatingWithoutRatingsKeepsItsStartExtremes", .bars = randomWalk(13, 21),
                .routine = CalculateADXR, .id = 20, .settings = {5},
                .head = {.firstValidBar = 14, .scaleMin = 999900, .scaleMax = -999900}}),
    exampleName);

// The rating of a bar is the mean of the average there and n - 1 bars
// earlier; below its first bar the line keeps the averages.
TEST(IndicatorDirectionalMovement, RatingAveragesTheAverageAcrossThePeriod)
{
    const Bars bars = randomWalk(20, 21);
    Chart average(bars);
    Chart rating(bars);
    average.place(*findIndicator(19), 1, 20, false);
    rating.place(*findIndicator(20), 1, 20, false);
    average.slot(1).Value1 = rating.slot(1).Value1 = 5;
    ASSERT_TRUE(average.run(CalculateADX, 1));
    ASSERT_TRUE(rating.run(CalculateADXR, 1));
    EXPECT_EQ(14, rating.slot(1).FirstValidBar);
    for (int bar = 10; bar <= 13; ++bar)
        EXPECT_EQ(average.values(1, bar), rating.values(1, bar)) << "bar " << bar;
    for (int bar = 14; bar <= 20; ++bar)
        EXPECT_NEAR((average.values(1, bar) + average.values(1, bar - 4)) / 2, rating.values(1, bar), 1e-4)
            << "bar " << bar;
}

TEST(IndicatorDirectionalMovement, ModeFlagsNeverOutliveTheirRoutines)
{
    const Bars bars = randomWalk(40, 2);
    Chart scanner(bars);
    scanner.place(*findIndicator(20), 1, 40, true);
    ASSERT_TRUE(scanner.run(CalculateADXR, 1));
    EXPECT_EQ(0, scanner.slot(1).FirstValidBar);

    Chart chart(bars);
    chart.place(*findIndicator(19), 1, 40, false);
    ASSERT_TRUE(chart.run(CalculateADX, 1));
    EXPECT_EQ(28, chart.slot(1).FirstValidBar);
    EXPECT_NE(0, chart.slot(1).ScaleUnit);

    Chart failing(randomWalk(10, 2));
    failing.place(*findIndicator(20), 1, 10, false);
    EXPECT_FALSE(failing.run(CalculateADXR, 1));
    const Internal::WorkBufferMode& mode = Internal::calcState().Mode;
    EXPECT_FALSE(mode.DirectionalToBuffer);
    EXPECT_FALSE(mode.AdxrInProgress);
}

// A line called for itself draws its line even when an index calculation
// left the buffer mode raised.
TEST(IndicatorDirectionalMovement, PlusAndMinusLinesAlwaysDrawTheirLine)
{
    Internal::calcState().Mode.DirectionalToBuffer = true;
    Chart chart(ThreeMoves);
    chart.place(*findIndicator(16), 1, 4, false);
    chart.slot(1).Value1 = 1;
    ASSERT_TRUE(chart.run(CalculateDM, 1));
    EXPECT_NEAR(2.0 / 3, chart.values(1, 2), 1e-6);
    EXPECT_FALSE(Internal::calcState().Mode.DirectionalToBuffer);
}

} // namespace
} // namespace indicators::testing
