// TRIX, the force index and the Elder rays.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

namespace indicators::testing {
namespace {

using namespace CalculateInds;

// Fixture for the table of examples below; the whole check of one Example lies in checkExample.
class TrixForceElderExamples : public ::testing::TestWithParam<Example> {};

// Runs once for each Example listed in the instantiation.
TEST_P(TrixForceElderExamples, Hold)
{
    checkExample(GetParam());
}

// Closes 10, 11, 12 (averages of two: 10.5, 11.5) with highs 0.5 to 0.4
// above and lows 0.6 to 0.8 below them.
const Bars ThreeBars = highLowClose({{10.5f, 9.5f, 10}, {11.6f, 10.4f, 11}, {12.4f, 11.2f, 12}});
// Bull power -0.5 at bar 2 and 2 at bar 3.
const Bars Swinging = highLowClose({{10.5f, 9.5f, 10}, {10, 9, 11}, {13.5f, 11, 12}});
// The forces are each close change times that bar's volume: (11 - 10) × 200 = 200. The head's
// offset 2500 and scale top 25000 are the lift 25 and the top value 250, each times 100.
const Bars ForceBars = closes({10, 11, 10.5f, 12}, {100, 200, 300, 400});

// Worked numbers for the examples. For TRIX of period 1 on closes 10, 11, 12.1, each step rises
// 10%, so both lines read 10 from bar 2. Without calcOnly both lines read 20, a lift of 10; the
// head's offset 1000 is that lift times 100. With periods 13 and 9, three smoothings take 3 × 12
// bars after bar 1 and the change one more, so values start at 1 + 36 + 1 = 38. The trigger adds 8
// more, giving 46. Elder power over ThreeBars is the high, or the low, less the two-bar average:
// 11.6 - 10.5 = 1.1 and 10.4 - 10.5 = -0.1.
INSTANTIATE_TEST_SUITE_P(Indicators, TrixForceElderExamples,
    ::testing::Values(
        Example{.name = "TrixOfOnePeriodIsTheDailyChange", .bars = closes({10, 11, 12.1f}), .routine = CalculateTRIX,
                .id = 64, .settings = {1, 0, 1}, .calcOnly = true,
                .cells = {{1, 2, 10}, {1, 3, 10}, {2, 2, 10}, {2, 3, 10}}, .untouched = {{1, 1, 0}}},
        Example{.name = "TrixLinesCarryTheOffset", .bars = closes({10, 11, 12.1f}), .routine = CalculateTRIX,
                .id = 64, .settings = {1, 0, 1}, .cells = {{1, 2, 20}, {2, 3, 20}},
                .head = {.firstValidBar = 2, .scaleMin = 0, .scaleMax = 2000, .scaleUnit = 0.1f,
                         .valueOffset = 1000},
                .second = {.firstValidBar = 2, .scaleMax = 2000, .valueOffset = 0}},
        Example{.name = "TrixFactoryPeriods", .bars = randomWalk(60, 2), .routine = CalculateTRIX, .id = 64,
                .settings = {13, 1, 9}, .head = {.firstValidBar = 38}, .second = {.firstValidBar = 46},
                .untouched = {{1, 37, 0}}},
        // Values from bar 38; the trigger's first would fall on bar 46.
        Example{.name = "TrixWithoutRoomForItsTriggerFails", .bars = randomWalk(45, 2), .routine = CalculateTRIX,
                .id = 64, .settings = {13, 1, 9}, .result = false, .untouched = {{1, 37, 0}, {2, 45, 0}}},
        Example{.name = "TrixAfterAZeroAverageIsZero", .bars = closes({0, 0, 5}), .routine = CalculateTRIX,
                .id = 64, .settings = {1, 0, 1}, .calcOnly = true, .cells = {{1, 2, 0}, {1, 3, 0}}},
        Example{.name = "TrixOfAnUnknownAverageTypeFails", .bars = randomWalk(60, 2), .routine = CalculateTRIX,
                .id = 64, .settings = {13, 3, 9}, .result = false, .untouched = {{1, 60, 0}}},
        // Forces 200, -150 and 600; averages 25 and 225 lifted by 25.
        Example{.name = "ForceIndex", .bars = ForceBars, .routine = CalculateForceIndex, .id = 66,
                .settings = {2, 0}, .cells = {{1, 3, 50}, {1, 4, 250}},
                .head = {.firstValidBar = 3, .scaleMin = 0, .scaleMax = 25000, .scaleUnit = 1.25f,
                         .valueOffset = 2500},
                .untouched = {{1, 2, 0}}},
        Example{.name = "ForceIndexShifted", .bars = ForceBars, .routine = CalculateForceIndex, .id = 66,
                .settings = {2, 0, 0, 0, 0, 1}, .cells = {{1, 4, 50}}, .head = {.firstValidBar = 4, .hShift = 1}},
        Example{.name = "BullPower", .bars = ThreeBars, .routine = CalculateElderRayBull, .id = 67,
                .settings = {2, 0}, .calcOnly = true, .cells = {{1, 2, 1.1}, {1, 3, 0.9}}, .untouched = {{1, 1, 0}}},
        Example{.name = "BearPower", .bars = ThreeBars, .routine = CalculateElderRayBear, .id = 68,
                .settings = {2, 0}, .calcOnly = true, .cells = {{1, 2, -0.1}, {1, 3, -0.3}}},
        Example{.name = "ElderRayHistogramIsSymmetric", .bars = Swinging, .routine = CalculateElderRayBull,
                .id = 67, .settings = {2, 0}, .histogram = true, .cells = {{1, 2, -0.5}, {1, 3, 2}},
                .head = {.firstValidBar = 2, .scaleMin = -2, .scaleMax = 2, .scaleUnit = 2, .valueOffset = 0}},
        // Bear power -1.5 and -0.5, lifted by 1.5.
        Example{.name = "ElderRayLineIsLifted", .bars = Swinging, .routine = CalculateElderRayBear, .id = 68,
                .settings = {2, 0}, .cells = {{1, 2, 0}, {1, 3, 1}},
                .head = {.firstValidBar = 2, .scaleMin = 0, .scaleMax = 100, .valueOffset = 150}},
        Example{.name = "PeriodZeroIsThirteen", .bars = randomWalk(30, 2), .routine = CalculateElderRayBear,
                .id = 68, .settings = {0, 1}, .histogram = true, .head = {.firstValidBar = 13},
                .untouched = {{1, 12, 0}}}),
    exampleName);

// The ForceIndexShifted example sets a shift of 1 through the sixth setting. Here that setting
// stays 0, and the shift already in the slot must survive the run.
TEST(IndicatorForceIndex, NoShiftLeavesTheSetUpsShift)
{
    Chart chart(ForceBars);
    chart.place(*findIndicator(66), 1, 4, false);
    // Period 2, as in the examples; the remaining values stay 0, so no shift is asked for.
    chart.slot(1).Value1 = 2;
    chart.slot(1).HShift = 4;
    ASSERT_TRUE(chart.run(CalculateForceIndex, 1));
    // The routine left the pre-set shift of 4 as it was rather than writing 0 over it.
    EXPECT_EQ(4, chart.slot(1).HShift);
}

} // namespace
} // namespace indicators::testing
