// Momentum, price oscillator, volume average and the moving-average crossover.

#include "IndicatorFixtures.h"

namespace indicators::testing {
namespace {

using namespace CalculateInds;

class MomentumFamilyExamples : public ::testing::TestWithParam<Example> {};

TEST_P(MomentumFamilyExamples, Hold)
{
    checkExample(GetParam());
}

// Closes rising by one each bar. Any window average of period 3 or of period 5 then also rises by
// one per bar, so the gap between them is the same at every bar. That is why the price oscillator
// examples expect one value at both bar 5 and bar 10: 20 for the drawn line, which carries offset
// 1000, and 10 for a calc-only run.
const Bars OneToTen = closes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
// Four flat bars at 1 with volumes 3, 6, 9 and 12, period 3. Simple gives 18/3 = 6 and 27/3 = 9.
// Weighted gives (1·3 + 2·6 + 3·9)/6 = 7 and (1·6 + 2·9 + 3·12)/6 = 10. Exponential starts from
// bar 1's 3 with weight 0.5: 3 → 4.5 → 6.75 → 9.375.
const Bars RisingVolumes = withVolumes(flat(4, 1, 0), {3, 6, 9, 12});

// Momentum expects the close over the close period bars back, times 100. Closes 10, 11, 12, 12, 9
// at period 2 give 120, 109.09 and 75 at bars 3 to 5. The scale spans those extremes times 100,
// with unit (120 − 75)/200 = 0.225. Period 0 acts as 10, so bar 11 holds 11/1 × 100 = 1100. A flat
// series reads 100 and fails. The weighted volume example fails at bar 3, where 2000000000 × 2
// passes the signed 32-bit limit, after bar 2's (1 + 2·2)/3 is already written.
INSTANTIATE_TEST_SUITE_P(Indicators, MomentumFamilyExamples,
    ::testing::Values(
        Example{.name = "Momentum", .bars = closes({10, 11, 12, 12, 9}), .routine = CalculateMOM, .id = 27,
                .settings = {2}, .cells = {{1, 3, 120}, {1, 4, 109.090909}, {1, 5, 75}},
                .head = {.firstValidBar = 3, .scaleMin = 7500, .scaleMax = 12000, .scaleUnit = 0.225f},
                .untouched = {{1, 2, 0}}},
        Example{.name = "MomentumOfAFlatSeriesFails", .bars = flat(8, 4, 0), .routine = CalculateMOM, .id = 27,
                .settings = {2}, .result = false, .cells = {{1, 8, 100}},
                .head = {.firstValidBar = Untouched, .scaleMin = Untouched}},
        Example{.name = "MomentumPeriodZeroIsTen",
                .bars = closes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), .routine = CalculateMOM, .id = 27,
                .cells = {{1, 11, 1100}, {1, 12, 600}}, .head = {.firstValidBar = 11},
                .untouched = {{1, 10, 0}}},
        Example{.name = "MomentumOnTooFewBarsKeepsTheStartExtremes", .bars = closes({1, 2}),
                .routine = CalculateMOM, .id = 27, .settings = {2},
                .head = {.scaleMin = 99999900, .scaleMax = -9999900}},
        Example{.name = "PriceOscillatorLine", .bars = OneToTen, .routine = CalculatePO, .id = 29,
                .settings = {3, 0, 5}, .cells = {{1, 5, 20}, {1, 10, 20}},
                .head = {.firstValidBar = 5, .scaleMin = 0, .scaleMax = 2000, .scaleUnit = 0.1f,
                         .valueOffset = 1000},
                .untouched = {{1, 4, 0}}},
        Example{.name = "PriceOscillatorCalcOnlyHasNoOffset", .bars = OneToTen, .routine = CalculatePO, .id = 29,
                .settings = {3, 0, 5}, .calcOnly = true, .cells = {{1, 5, 10}, {1, 10, 10}},
                .head = {.firstValidBar = Untouched, .valueOffset = Untouched}},
        Example{.name = "PriceOscillatorHistogramOfAConstant", .bars = OneToTen, .routine = CalculatePO, .id = 30,
                .settings = {3, 0, 5}, .histogram = true, .cells = {{1, 5, 10}},
                .head = {.firstValidBar = 5, .scaleMin = 10, .scaleMax = 10, .scaleUnit = 10, .valueOffset = 0}},
        Example{.name = "PriceOscillatorOfFlatCloses", .bars = flat(10, 5, 0), .routine = CalculatePO, .id = 29,
                .settings = {3, 0, 5}, .cells = {{1, 5, 0}},
                .head = {.scaleMin = 0, .scaleMax = 200, .valueOffset = 100}},
        Example{.name = "PriceOscillatorHistogramOfFlatCloses", .bars = flat(10, 5, 0), .routine = CalculatePO,
                .id = 30, .settings = {3, 0, 5}, .histogram = true,
                .head = {.scaleMin = 1, .scaleMax = 1, .scaleUnit = 1}},
        Example{.name = "PriceOscillatorShortPeriodAboveTheLongFails", .bars = OneToTen, .routine = CalculatePO,
                .id = 29, .settings = {5, 0, 3}, .result = false, .head = {.firstValidBar = Untouched},
                .untouched = {{1, 3, 0}, {1, 10, 0}}},
        Example{.name = "VolumeAverageSimple", .bars = RisingVolumes, .routine = CalculateMAV, .id = 23,
                .settings = {3, 0}, .cells = {{1, 3, 6}, {1, 4, 9}}, .head = {.firstValidBar = 3, .hShift = 0}},
        Example{.name = "VolumeAverageExponential", .bars = RisingVolumes, .routine = CalculateMAV, .id = 23,
                .settings = {3, 1}, .cells = {{1, 3, 6.75}, {1, 4, 9.375}}, .head = {.firstValidBar = 3}},
        Example{.name = "VolumeAverageWeighted", .bars = RisingVolumes, .routine = CalculateMAV, .id = 23,
                .settings = {3, 2}, .cells = {{1, 3, 7}, {1, 4, 10}}, .head = {.firstValidBar = 3}},
        Example{.name = "VolumeAverageTypeThreeStoresNothing", .bars = RisingVolumes, .routine = CalculateMAV,
                .id = 23, .settings = {3, 3}, .head = {.firstValidBar = 3}, .untouched = {{1, 3, 0}, {1, 4, 0}}},
        Example{.name = "VolumeAverageTypeBeyondAByteFails", .bars = RisingVolumes, .routine = CalculateMAV,
                .id = 23, .settings = {3, 256}, .result = false, .head = {.firstValidBar = Untouched},
                .untouched = {{1, 3, 0}}},
        Example{.name = "VolumeAverageWeightedProductBeyondThirtyTwoBitsFails",
                .bars = withVolumes(flat(3, 1, 0), {1, 2, 2000000000}), .routine = CalculateMAV, .id = 23,
                .settings = {2, 2}, .result = false, .cells = {{1, 2, 5.0 / 3}}, .untouched = {{1, 3, 0}}},
        Example{.name = "CrossoverWithoutAShortPeriodFails", .bars = OneToTen, .routine = CalculateMACrossover,
                .id = 62, .settings = {12, 0, 0}, .result = false, .untouched = {{1, 10, 0}, {2, 10, 0}}}),
    exampleName);

TEST(IndicatorCrossover, PutsTheShorterPeriodFirstAndKeepsTheExchange)
{
    const Bars bars = randomWalk(60, 17);
    Chart crossover(bars), shortAverage(bars), longAverage(bars);
    crossover.place(*findIndicator(62), 1, 60, false);
    // The periods are given the wrong way round. After the run Value1 must hold the shorter 10,
    // Value3 the longer 30, and slot 2's Value1 the 30 as well.
    crossover.slot(1).Value1 = 30;
    crossover.slot(1).Value3 = 10;
    crossover.slot(1).Value6 = 2;
    for (Chart* single : {&shortAverage, &longAverage})
        single->place(*findIndicator(6), 1, 60, false);
    shortAverage.slot(1).Value1 = 10;
    shortAverage.slot(1).Value2 = 0;
    longAverage.slot(1).Value1 = 30;
    longAverage.slot(1).Value2 = 0;
    // Only the long reference average gets the shift of 2, matching the crossover, which applies
    // its Value6 to its second line.
    longAverage.slot(1).Value6 = 2;

    ASSERT_TRUE(crossover.run(CalculateMACrossover, 1));
    ASSERT_TRUE(shortAverage.run(CalculateMA, 1));
    ASSERT_TRUE(longAverage.run(CalculateMA, 1));
    EXPECT_EQ(10, crossover.slot(1).Value1);
    EXPECT_EQ(30, crossover.slot(1).Value3);
    EXPECT_EQ(30, crossover.slot(2).Value1);
    // The short line starts at its period, 10. The long line starts at 30 plus the shift, 32, and
    // the shift is recorded on slot 2.
    EXPECT_EQ(10, crossover.slot(1).FirstValidBar);
    EXPECT_EQ(32, crossover.slot(2).FirstValidBar);
    EXPECT_EQ(2, crossover.slot(2).HShift);
    for (int bar = 10; bar <= 60; ++bar)
        EXPECT_EQ(shortAverage.values(1, bar), crossover.values(1, bar)) << "bar " << bar;
    for (int bar = 32; bar <= 60; ++bar)
        EXPECT_EQ(longAverage.values(1, bar), crossover.values(2, bar)) << "bar " << bar;
}

} // namespace
} // namespace indicators::testing
