// Average true range, average range and the ATR stops.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

namespace indicators::testing {
namespace {

using namespace CalculateInds;

// Each Example row passed to INSTANTIATE_TEST_SUITE_P below becomes one test case that runs
// through checkExample.
class AverageTrueRangeExamples : public ::testing::TestWithParam<Example> {};

TEST_P(AverageTrueRangeExamples, Hold)
{
    checkExample(GetParam());
}

// True ranges 2, 2 and 4 at bars 2 to 4.
const Bars FourBars = highLowClose({{10, 8, 9}, {11, 9, 10}, {12, 10, 11}, {12, 8, 9}});

// In PeriodThree, bar 1's range counts as 0 (as PeriodOne shows), so bar 3 is (0+2+2)/3 = 4/3 and
// bar 4 is (4/3 × 2 + 4)/3 = 20/9. The expected scale ends are 100 times the smallest and largest
// values. A single value 4/3 gives a top of 266.6667, twice the bottom, and flat bars give 0 to
// 100. In StopLong each value is the one-bar window's high 12 less 2.5 times the ATR, so bar 3 is
// 12 − 10/3. The first bar 7 in the window-5 rows matches period 3 plus window 5 less one, and so
// does 3 for window 1.
INSTANTIATE_TEST_SUITE_P(Indicators, AverageTrueRangeExamples,
    ::testing::Values(
        Example{.name = "PeriodThree", .bars = FourBars, .routine = CalculateATR, .id = 37, .settings = {3},
                .cells = {{1, 3, 4.0 / 3}, {1, 4, 20.0 / 9}},
                .head = {.firstValidBar = 3, .scaleMin = 133.3333f, .scaleMax = 222.2222f,
                         .scaleUnit = 0.00444444f, .valueOffset = Untouched},
                .untouched = {{1, 2, 0}}},
        Example{.name = "PeriodOneIsEachTrueRange", .bars = FourBars, .routine = CalculateATR, .id = 37,
                .settings = {1}, .cells = {{1, 1, 0}, {1, 2, 2}, {1, 3, 2}, {1, 4, 4}}},
        Example{.name = "PeriodZeroIsSeven", .bars = randomWalk(10, 6), .routine = CalculateATR, .id = 37,
                .head = {.firstValidBar = 7}, .untouched = {{1, 6, 0}}},
        Example{.name = "FlatBarsStillGiveTheScaleARange", .bars = flat(10, 5, 0), .routine = CalculateATR,
                .id = 37, .settings = {3}, .cells = {{1, 3, 0}, {1, 10, 0}},
                .head = {.scaleMin = 0, .scaleMax = 100, .scaleUnit = 0.005f}},
        Example{.name = "SingleValueDoublesTheTopOfTheScale",
                .bars = highLowClose({{10, 8, 9}, {11, 9, 10}, {12, 10, 11}}), .routine = CalculateATR, .id = 37,
                .settings = {3}, .cells = {{1, 3, 4.0 / 3}}, .head = {.scaleMin = 133.3333f, .scaleMax = 266.6667f}},
        Example{.name = "PeriodBeyondTheBarsFails", .bars = FourBars, .routine = CalculateATR, .id = 37,
                .settings = {6}, .result = false, .head = {.firstValidBar = Untouched}},
        Example{.name = "AverageRange", .bars = highLowClose({{3, 1, 2}, {6, 2, 4}, {10, 4, 5}}),
                .routine = CalculateAverageRange, .id = 37, .settings = {2}, .cells = {{1, 2, 3}, {1, 3, 5}},
                .head = {.firstValidBar = 2}},
        Example{.name = "StopLongOverOneBarWindows", .bars = FourBars, .routine = CalculateATRStop, .id = 74,
                .settings = {3, 2.5f, -1, 1}, .cells = {{1, 3, 12 - 2.5 * 4 / 3}, {1, 4, 12 - 2.5 * 20 / 9}},
                .head = {.firstValidBar = 3}, .untouched = {{1, 2, 0}}},
        Example{.name = "StopShortOnTheAverageRange", .bars = FourBars, .routine = CalculateATRStop, .id = 75,
                .settings = {2, 1, 0, 2, 1}, .cells = {{1, 3, 11}, {1, 4, 11}}, .head = {.firstValidBar = 3}},
        Example{.name = "StopWindowLongerThanTheBarsStoresNothing", .bars = FourBars, .routine = CalculateATRStop,
                .id = 74, .settings = {3, 2.5f, -1, 5}, .head = {.firstValidBar = 7},
                .untouched = {{1, 3, 0}, {1, 4, 0}}},
        Example{.name = "StopOnAChartWithoutBarsStoresNothing", .bars = {}, .routine = CalculateATRStop, .id = 74,
                .settings = {3, 2.5f, -1, 5}, .head = {.firstValidBar = 7}},
        Example{.name = "StopWritesItsFirstBarEvenWhenCalcOnly", .bars = FourBars, .routine = CalculateATRStop,
                .id = 74, .settings = {3, 2.5f, -1, 1}, .calcOnly = true, .head = {.firstValidBar = 3}}),
    exampleName);

// Another indicator runs the ATR on a private matrix through a slot whose
// id picks the line; the slot's display fields stay as they were.
TEST(IndicatorAverageTrueRange, PrivateSlotIdChoosesTheLine)
{
    // Slot 5 carries id 81 and no display fields, as it would in a calculation that is not on
    // show.
    Chart chart(FourBars);
    IndicatorSlot& slot = chart.slot(5);
    slot.IndicatorId = 81;
    slot.Value1 = 3;
    slot.LastBar = 4;
    ASSERT_TRUE(chart.run(CalculateATR, 5));
    // With id 81 the result is expected in matrix row 3 rather than the slot's own row 5.
    EXPECT_NEAR(20.0 / 9, chart.values(3, 4), 1e-5);
    EXPECT_EQ(Untouched, chart.values(5, 4));
    EXPECT_EQ(Untouched, slot.FirstValidBar);
    EXPECT_EQ(Untouched, slot.ScaleMax);
}

TEST(IndicatorAverageTrueRange, StopClearsTheRegressionFlag)
{
    // The flag sits in the shared calculation state, so it is set before the run and read back
    // after it.
    Internal::calcState().Mode.RegressionInProgress = true;
    Chart chart(FourBars);
    // place puts the factory settings on slot 1; the period and window are then overridden to 3
    // and 1, as in the one-bar-window example.
    chart.place(*findIndicator(74), 1, 4, false);
    chart.slot(1).Value1 = 3;
    chart.slot(1).Value4 = 1;
    ASSERT_TRUE(chart.run(CalculateATRStop, 1));
    EXPECT_FALSE(Internal::calcState().Mode.RegressionInProgress);
}

} // namespace
} // namespace indicators::testing
