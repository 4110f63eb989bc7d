// The Coppock oscillator, the Hull moving average, the profit taker and the
// volatility trailing stop.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

namespace indicators::testing {
namespace {

using namespace CalculateInds;

class CoppockHullExamples : public ::testing::TestWithParam<Example> {};

TEST_P(CoppockHullExamples, Hold)
{
    checkExample(GetParam());
}

Bars risingByOne(int count)
{
    std::vector<float> values;
    for (int b = 1; b <= count; ++b)
        values.push_back(float(b));
    return closes(values);
}

// Close 10 between 9 and 11 on every bar: every true range is 2, so the
// ATR of period 10 is 1.8 at bar 10, 1.82, 1.838 and 1.8542 at bar 13.
Bars steadyRange(int count)
{
    return highLowClose(std::vector<std::array<float, 3>>(static_cast<std::size_t>(count), {11, 9, 10}));
}

const Fields Untouched4{.firstValidBar = Untouched, .scaleMin = Untouched, .valueOffset = Untouched, .hShift = 0};

INSTANTIATE_TEST_SUITE_P(Indicators, CoppockHullExamples,
    ::testing::Values(
        Example{.name = "CoppockOfStepsOfOne", .bars = risingByOne(30), .routine = CalculateCoppock, .id = 78,
                .calcOnly = true, .cells = {{1, 22, 660}, {1, 30, 660}}, .head = Untouched4,
                .untouched = {{1, 21, 0}}},
        Example{.name = "CoppockLineCarriesItsLowest", .bars = risingByOne(30), .routine = CalculateCoppock,
                .id = 78, .cells = {{1, 22, 1320}},
                .head = {.firstValidBar = 22, .scaleMin = 0, .scaleMax = 132000, .scaleUnit = 6.6f,
                         .valueOffset = 66000}},
        Example{.name = "FlatCoppockLineIsOneUnitHigh", .bars = flat(30, 5, 0), .routine = CalculateCoppock,
                .id = 78, .cells = {{1, 30, 0}},
                .head = {.scaleMin = 0, .scaleMax = 100, .scaleUnit = 0.005f, .valueOffset = 0}},
        Example{.name = "ShortCoppockIsScaledAsFlat", .bars = risingByOne(10), .routine = CalculateCoppock,
                .id = 78, .head = {.firstValidBar = 22, .scaleMax = 100, .valueOffset = 0},
                .untouched = {{1, 10, 0}}},
        Example{.name = "FlatCoppockHistogram", .bars = flat(30, 5, 0), .routine = CalculateCoppock, .id = 79,
                .histogram = true, .cells = {{1, 22, 0}},
                .head = {.firstValidBar = 22, .scaleMin = 1, .scaleMax = 1, .scaleUnit = 1, .valueOffset = 0}},
        // Over a straight line the weighted averages lag by (p - 1) / 3:
        // the Hull average of period 20 (10 and 4) lags by 2/3.
        Example{.name = "HullOverAStraightLine", .bars = risingByOne(40), .routine = CalculateHullMA, .id = 80,
                .settings = {20}, .cells = {{1, 23, 23 - 2.0 / 3}, {1, 40, 40 - 2.0 / 3}},
                .head = {.firstValidBar = 23, .valueOffset = 0, .hShift = 0}, .untouched = {{1, 22, 0}}},
        Example{.name = "HullShorterThanItsPeriodStoresNothing", .bars = risingByOne(15), .routine = CalculateHullMA,
                .id = 80, .settings = {20}, .head = {.firstValidBar = 23}, .untouched = {{1, 15, 0}}},
        Example{.name = "HullNumbersOnly", .bars = risingByOne(40), .routine = CalculateHullMA, .id = 80,
                .settings = {9}, .calcOnly = true, .cells = {{1, 11, 11}}, .head = Untouched4},
        Example{.name = "ProfitTakerFromTheAveragePeriod", .bars = steadyRange(20), .routine = CalculateProfitTaker,
                .id = 81, .settings = {10, 13, 0, 2}, .cells = {{1, 13, 11 + 2 * 1.8542}},
                .head = {.firstValidBar = 13, .valueOffset = 0, .hShift = 0}, .untouched = {{1, 12, 0}}},
        Example{.name = "ProfitTakerFromTheAtrPeriod", .bars = steadyRange(20), .routine = CalculateProfitTaker,
                .id = 81, .settings = {10, 5, 0, 2}, .cells = {{1, 10, 11 + 2 * 1.8}}, .head = {.firstValidBar = 10},
                .untouched = {{1, 9, 0}}},
        // A range that cannot be calculated leaves its work rows unwritten.
        Example{.name = "ProfitTakerFailsWithItsRange", .bars = steadyRange(20), .routine = CalculateProfitTaker,
                .id = 81, .settings = {-3, 13, 0, 2}, .result = false, .untouched = {{1, 13, 0}, {1, 20, 0}}},
        Example{.name = "ProfitTakerNumbersOnly", .bars = steadyRange(20), .routine = CalculateProfitTaker,
                .id = 81, .settings = {10, 13, 0, 2}, .calcOnly = true, .head = Untouched4},
        // The stop falls as the range grows, so each window's highest is
        // its oldest: bar 10's close less twice its range.
        Example{.name = "TrailingStop", .bars = steadyRange(30), .routine = CalculateVolatilityTrailingStop,
                .id = 82, .settings = {10, 2, 15}, .cells = {{1, 24, 10 - 2 * 1.8}, {1, 25, 10 - 2 * 1.82}},
                .head = {.firstValidBar = 24, .valueOffset = 0, .hShift = 0}, .untouched = {{1, 23, 0}}},
        Example{.name = "TrailingStopNumbersOnly", .bars = steadyRange(30), .routine = CalculateVolatilityTrailingStop,
                .id = 82, .settings = {10, 2, 15}, .calcOnly = true, .head = Untouched4}),
    exampleName);

// None of the four shifts its line: a shift an earlier indicator left in
// the slot is cleared, unless the caller wants the numbers only.
TEST(IndicatorCoppockHull, NoneKeepsAShift)
{
    for (int id : {78, 79, 80, 81, 82}) {
        for (bool calcOnly : {false, true}) {
            Chart chart(steadyRange(40));
            chart.place(*findIndicator(id), 1, 40, calcOnly);
            chart.slot(1).HShift = 3;
            ASSERT_TRUE(chart.run(findIndicator(id)->calculate, 1)) << "id " << id;
            EXPECT_EQ(calcOnly ? 3 : 0, chart.slot(1).HShift) << "id " << id << (calcOnly ? ", numbers only" : "");
        }
    }
}

TEST(IndicatorHull, PeriodZeroBecomesTwentyInTheSlot)
{
    Chart chart(risingByOne(40));
    chart.place(*findIndicator(80), 1, 40, false);
    chart.slot(1).Value1 = 0;
    ASSERT_TRUE(chart.run(CalculateHullMA, 1));
    EXPECT_EQ(20, chart.slot(1).Value1);
    EXPECT_EQ(23, chart.slot(1).FirstValidBar);
}

// The line's first bar and the average true range both take 10 for a 0
// ATR period.
TEST(IndicatorProfitTaker, AtrPeriodZeroIsTenForTheRangeToo)
{
    Chart chart(steadyRange(20));
    chart.place(*findIndicator(81), 1, 20, false);
    chart.slot(1).Value1 = 0;
    chart.slot(1).Value2 = 5;
    ASSERT_TRUE(chart.run(CalculateProfitTaker, 1));
    EXPECT_EQ(10, chart.slot(1).FirstValidBar);
    EXPECT_NEAR(11 + 2 * 1.8, chart.values(1, 10), 1e-5);
    EXPECT_EQ(0, chart.slot(1).Value1);
}

} // namespace
} // namespace indicators::testing
