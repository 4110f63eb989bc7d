// On-balance volume, % price volume, Williams %R and the rates of change.

#include "IndicatorFixtures.h"

namespace indicators::testing {
namespace {

using namespace CalculateInds;

// Fixture for the table of examples below; checkExample does all the checking.
class VolumeOscillatorExamples : public ::testing::TestWithParam<Example> {};

// Runs once for each Example in the instantiation.
TEST_P(VolumeOscillatorExamples, Hold)
{
    checkExample(GetParam());
}

// The daily rates are 1%, 103/101 - 1 = 0.019802 and 106/103 - 1 = 0.029126. The plotted examples
// lift each by the smallest, 0.01: 0.02, 0.029802, 0.039126, with offset 1 being 0.01 times 100.
const Bars RisingByAboutOnePercent = closes({100, 101, 103, 106});

// On-balance volume here moves by volume in hundreds: 1, then +2 for the rise to 3, unchanged on
// the flat bar, then -4 to -1. Its scale -100 to 300 is those totals times 100. For ROC of period
// 12 on closes 1 to 20, bar 13 gives 13/1 - 1 = 12 and bar 20 gives 20/8 - 1 = 1.5. The smallest
// rate, 1.5, lifts every value: 13.5 and 3, offset 150. A close exactly at the lowest low of the
// Williams window stores 0.0001, not 0.
INSTANTIATE_TEST_SUITE_P(Indicators, VolumeOscillatorExamples,
    ::testing::Values(
        Example{.name = "OnBalanceVolume", .bars = closes({10, 11, 11, 10}, {100, 200, 300, 400}),
                .routine = CalculateOBV, .id = 28, .cells = {{1, 1, 1}, {1, 2, 3}, {1, 3, 3}, {1, 4, -1}},
                .head = {.firstValidBar = 1, .scaleMin = -100, .scaleMax = 300, .scaleUnit = 0.02f,
                         .valueOffset = Untouched}},
        Example{.name = "OnBalanceVolumeOfOneBarKeepsTheStartExtremes", .bars = closes({10}, {100}),
                .routine = CalculateOBV, .id = 28, .cells = {{1, 1, 1}},
                .head = {.scaleMin = 999999, .scaleMax = -999999}},
        Example{.name = "OnBalanceVolumeWithoutVolumeHasAScaleOfOne", .bars = flat(5, 3, 0),
                .routine = CalculateOBV, .id = 28, .cells = {{1, 5, 0}},
                .head = {.scaleMin = 0, .scaleMax = 1, .scaleUnit = 0.00005f}},
        Example{.name = "PercentPriceVolume", .bars = closes({10, 11, 11, 10}, {100, 200, 300, 400}),
                .routine = CalculatePPV, .id = 31, .cells = {{1, 1, 1}, {1, 2, 1.2}, {1, 3, 1.2}, {1, 4, 0.836364}},
                .head = {.firstValidBar = 1, .scaleMin = 83.6364f, .scaleMax = 120, .scaleUnit = 0.00181818f}},
        Example{.name = "PercentPriceVolumeFailsOnAZeroClose", .bars = closes({10, 0, 5}, {100, 200, 300}),
                .routine = CalculatePPV, .id = 31, .result = false, .cells = {{1, 1, 1}, {1, 2, -1}},
                .head = {.firstValidBar = Untouched}, .untouched = {{1, 3, 0}}},
        Example{.name = "WilliamsCloseAtTheLowestLow", .bars = highLowClose({{10, 8, 9}, {11, 9, 10}, {12, 8, 8}}),
                .routine = CalculateWilliamsR, .id = 36, .settings = {3}, .cells = {{1, 3, 0.0001}},
                .head = {.firstValidBar = 3, .scaleMin = 0, .scaleMax = 100, .scaleUnit = 0.005f},
                .untouched = {{1, 2, 0}}},
        Example{.name = "WilliamsCloseAtTheHighestHigh", .bars = highLowClose({{10, 8, 9}, {11, 9, 10}, {12, 8, 12}}),
                .routine = CalculateWilliamsR, .id = 36, .settings = {3}, .cells = {{1, 3, 1}}},
        Example{.name = "WilliamsHighEqualsLowEqualsClose", .bars = flat(2, 5, 0), .routine = CalculateWilliamsR,
                .id = 36, .settings = {2}, .cells = {{1, 2, 1}}},
        Example{.name = "RateOfChangePeriodTwelve",
                .bars = closes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}),
                .routine = CalculateROC, .id = 32, .settings = {12}, .cells = {{1, 13, 13.5}, {1, 20, 3}},
                .head = {.firstValidBar = 13, .scaleMin = 0, .scaleMax = 1350, .scaleUnit = 0.0675f,
                         .valueOffset = 150},
                .untouched = {{1, 12, 0}}},
        Example{.name = "RateOfChangeCarriesItsSmallestRate", .bars = RisingByAboutOnePercent,
                .routine = CalculateROC, .id = 32, .settings = {1},
                .cells = {{1, 2, 0.02}, {1, 3, 0.029802}, {1, 4, 0.039126}},
                .head = {.firstValidBar = 2, .valueOffset = 1}},
        Example{.name = "RateOfChangeCalcOnlyStoresPlainRates", .bars = RisingByAboutOnePercent,
                .routine = CalculateROC, .id = 32, .settings = {1}, .calcOnly = true,
                .cells = {{1, 2, 0.01}, {1, 4, 0.029126}},
                .head = {.firstValidBar = Untouched, .valueOffset = Untouched}},
        Example{.name = "RateOfChangeFailsOnAZeroClose", .bars = closes({0, 1, 2}), .routine = CalculateROC,
                .id = 32, .settings = {1}, .result = false, .untouched = {{1, 2, 0}}},
        Example{.name = "SmoothedRateOfChangeDefaults", .bars = randomWalk(60, 4), .routine = CalculateSROC,
                .id = 88, .head = {.firstValidBar = 34}, .untouched = {{1, 33, 0}}},
        Example{.name = "SmoothedRateOfChangeOfOneBarAverage", .bars = RisingByAboutOnePercent,
                .routine = CalculateSROC, .id = 88, .settings = {1, 1},
                .cells = {{1, 2, 0.02}, {1, 3, 0.029802}, {1, 4, 0.039126}},
                .head = {.firstValidBar = 2, .valueOffset = 1}}),
    exampleName);

TEST(IndicatorSmoothedOnBalanceVolume, AveragesTheTotalsOnTheSameScale)
{
    Chart chart(randomWalk(40, 8));
    chart.place(*findIndicator(72), 1, 40, false);
    // Period 10, average type 0.
    chart.slot(1).Value1 = 10;
    chart.slot(1).Value2 = 0;
    ASSERT_TRUE(chart.run(CalculateSOBV, 1));

    double sum = 0;
    for (int bar = 1; bar <= 10; ++bar)
        sum += chart.values(1, bar);
    EXPECT_NEAR(sum / 10, chart.values(2, 10), 1e-3);
    EXPECT_EQ(Untouched, chart.values(2, 9));
    EXPECT_EQ(10, chart.slot(2).FirstValidBar);
    EXPECT_EQ(chart.slot(1).ScaleMin, chart.slot(2).ScaleMin);
    EXPECT_EQ(chart.slot(1).ScaleMax, chart.slot(2).ScaleMax);
    EXPECT_EQ(chart.slot(1).ScaleUnit, chart.slot(2).ScaleUnit);
}

} // namespace
} // namespace indicators::testing
