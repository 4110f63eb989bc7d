// Moving averages: the worked examples of the calculation conventions.

#include "IndicatorFixtures.h"

#include <cmath>

namespace indicators::testing {
namespace {

using CalculateInds::CalculateMA;

class MovingAverageExamples : public ::testing::TestWithParam<Example> {};

TEST_P(MovingAverageExamples, Hold)
{
    checkExample(GetParam());
}

// Bars whose open, high, low and close all differ, so a wrong price field shows.
Bars distinctFields()
{
    // The third value is the high and the fifth the close, so the highs are 3, 6, 9, 12 and the
    // closes 2, 3, 6, 6. At period 3 the close gives 11/3 and 15/3 = 5, and the high gives 6 and
    // 9. The typical price (H + L + C)/3 runs 2, 4, 6, 8, giving 4 at bar 3 and, exponentially,
    // 0.5·8 + 0.5·4 = 6 at bar 4.
    return {{0, 1, 3, 1, 2, 0, 0}, {0, 2, 6, 3, 3, 0, 0}, {0, 3, 9, 3, 6, 0, 0}, {0, 4, 12, 6, 6, 0, 0}};
}

// For closes 1 to 5 at period 3, simple gives 2, 3, 4. Exponential seeds bar 3 with that 2, then
// weights each close by 0.5: 0.5·4 + 0.5·2 = 3. Weighted gives (1 + 4 + 9)/6 = 2.33.
// Volume-weighted with volumes 1, 1, 2, 0 gives (1 + 2 + 6)/4 and (2 + 6 + 0)/3, and 0 when every
// volume is 0. Periods 2.5 and 3.5 become 2 and 4, as halves rounded to even. Id 6 ignores the
// price field that ids 39 and 40 use.
INSTANTIATE_TEST_SUITE_P(Indicators, MovingAverageExamples,
    ::testing::Values(
        Example{.name = "SimpleOfOneToFive", .bars = closes({1, 2, 3, 4, 5}), .routine = CalculateMA, .id = 6,
                .settings = {3, 0}, .cells = {{1, 3, 2}, {1, 4, 3}, {1, 5, 4}},
                .head = {.firstValidBar = 3, .valueOffset = 0, .hShift = 0}, .untouched = {{1, 2, 0}}},
        Example{.name = "ExponentialOfOneToFive", .bars = closes({1, 2, 3, 4, 5}), .routine = CalculateMA, .id = 6,
                .settings = {3, 1}, .cells = {{1, 3, 2}, {1, 4, 3}, {1, 5, 4}}, .head = {.firstValidBar = 3}},
        Example{.name = "WeightedOfOneToFive", .bars = closes({1, 2, 3, 4, 5}), .routine = CalculateMA, .id = 6,
                .settings = {3, 2}, .cells = {{1, 3, 2.333333}, {1, 4, 3.333333}, {1, 5, 4.333333}},
                .head = {.firstValidBar = 3}, .untouched = {{1, 2, 0}}},
        Example{.name = "VolumeWeightedOverZeroVolumesIsZero", .bars = closes({1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}),
                .routine = CalculateMA, .id = 6, .settings = {3, 3}, .cells = {{1, 3, 0}, {1, 5, 0}},
                .head = {.firstValidBar = 3}},
        Example{.name = "VolumeWeighted", .bars = closes({1, 2, 3, 4}, {1, 1, 2, 0}), .routine = CalculateMA,
                .id = 6, .settings = {3, 3}, .cells = {{1, 3, 2.25}, {1, 4, 2.666667}}},
        Example{.name = "PriceFieldTwoAndAHalfIsTheClose", .bars = distinctFields(), .routine = CalculateMA,
                .id = 39, .settings = {3, 0, 0, 0, 2.5}, .cells = {{1, 3, 11.0 / 3}, {1, 4, 5}}},
        Example{.name = "PriceFieldFiveIsTheClose", .bars = distinctFields(), .routine = CalculateMA, .id = 39,
                .settings = {3, 0, 0, 0, 5}, .cells = {{1, 3, 11.0 / 3}}},
        Example{.name = "PriceFieldTwoIsTheHigh", .bars = distinctFields(), .routine = CalculateMA, .id = 40,
                .settings = {3, 0, 0, 0, 2}, .cells = {{1, 3, 6}, {1, 4, 9}}},
        Example{.name = "PriceFieldOfMovingAverageOneIsIgnored", .bars = distinctFields(), .routine = CalculateMA,
                .id = 6, .settings = {3, 0, 0, 0, 2}, .cells = {{1, 3, 11.0 / 3}}},
        // The weighted average slides its sums when a look over the prices
        // proves them exact; a price that is no number ends the look, and the
        // windows before it are still written.
        Example{.name = "WeightedTypicalPricesStopAtABarWithoutPrices",
                .bars = {{0, 1, 3, 1, 2, 0, 0}, {0, 2, 6, 3, 3, 0, 0}, {0, 3, 9, 3, 6, 0, 0}, {0, 4, 12, 6, 6, 0, 0},
                         {0, NAN, NAN, NAN, NAN, 0, 0}, {0, 3, 3, 3, 3, 0, 0}},
                .routine = CalculateMA, .id = 39, .settings = {3, 2, 0, 0, 4}, .result = false,
                .cells = {{1, 3, 28.0 / 6}, {1, 4, 40.0 / 6}},
                .head = {.firstValidBar = Untouched, .valueOffset = Untouched}, .untouched = {{1, 5, 0}, {1, 6, 0}}},
        Example{.name = "TypicalPriceFeedsTheExponentialType", .bars = distinctFields(), .routine = CalculateMA,
                .id = 39, .settings = {3, 1, 0, 0, 4}, .cells = {{1, 3, 4}, {1, 4, 6}}},
        Example{.name = "PeriodTwoAndAHalfIsTwo", .bars = closes({1, 2, 3, 4, 5}), .routine = CalculateMA, .id = 6,
                .settings = {2.5, 0}, .cells = {{1, 2, 1.5}}, .head = {.firstValidBar = 2}},
        Example{.name = "PeriodThreeAndAHalfIsFour", .bars = closes({1, 2, 3, 4, 5}), .routine = CalculateMA,
                .id = 6, .settings = {3.5, 0}, .cells = {{1, 4, 2.5}}, .head = {.firstValidBar = 4}},
        Example{.name = "CalcOnlyLeavesTheDisplayFields", .bars = closes({1, 2, 3, 4, 5}), .routine = CalculateMA,
                .id = 6, .settings = {3, 0}, .calcOnly = true, .cells = {{1, 3, 2}},
                .head = {.firstValidBar = Untouched, .valueOffset = Untouched}},
        Example{.name = "UnknownTypeStoresNothing", .bars = closes({1, 2, 3, 4, 5}), .routine = CalculateMA,
                .id = 6, .settings = {3, 4}, .head = {.firstValidBar = 3}, .untouched = {{1, 3, 0}, {1, 5, 0}}},
        Example{.name = "PeriodZeroFailsBeforeWritingAnything", .bars = closes({1, 2, 3, 4, 5}),
                .routine = CalculateMA, .id = 6, .settings = {0, 0}, .result = false,
                .head = {.firstValidBar = Untouched, .valueOffset = Untouched},
                .untouched = {{1, 1, 0}, {1, 5, 0}}},
        Example{.name = "NegativePeriodFails", .bars = closes({1, 2, 3, 4, 5}), .routine = CalculateMA, .id = 6,
                .settings = {-3, 1}, .result = false, .head = {.firstValidBar = Untouched}},
        Example{.name = "PeriodBeyondTheBarsFails", .bars = closes({1, 2, 3}), .routine = CalculateMA, .id = 6,
                .settings = {5, 0}, .result = false, .head = {.firstValidBar = Untouched}}),
    exampleName);

// A line valid from bar 3 to bar 10 (closes 1..10, simple period 3: bar b
// holds b - 1) shifted by the moving average's Value6.
struct ShiftCase {
    // The number of bars to shift by; a negative value moves the line toward earlier bars.
    int shift;
    float firstValidBar;
    // The last bar the shifted line is drawn to.
    int lastPlotBar;
    // Bars and values to read back from slot 2, the slot this test places the average in.
    std::vector<Cell> cells;
};

class MovingAverageShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(MovingAverageShift, MovesTheLineAndItsBounds)
{
    const ShiftCase& c = GetParam();
    Chart chart(closes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Slot 2 rather than 1, so the run has to work on the slot it is given.
    chart.place(*findIndicator(6), 2, 10, false);
    chart.slot(2).Value1 = 3;
    chart.slot(2).Value2 = 0;
    // The shift goes in through Value6. The run must copy it to HShift and move FirstValidBar and
    // LastPlotBar with it.
    chart.slot(2).Value6 = static_cast<float>(c.shift);

    ASSERT_TRUE(chart.run(CalculateMA, 2));
    EXPECT_EQ(c.shift, chart.slot(2).HShift);
    EXPECT_EQ(c.firstValidBar, chart.slot(2).FirstValidBar);
    EXPECT_EQ(c.lastPlotBar, chart.slot(2).LastPlotBar);
    for (const Cell& cell : c.cells)
        EXPECT_FLOAT_EQ(cell.value, chart.values(2, cell.bar)) << "bar " << cell.bar;
}

// Left by 2: bar b shows bar b + 2's value, so bar 1 holds 2, bar 8 holds 9, the line ends at 8,
// and bars 9 and 10 keep their unshifted 8 and 9. Right by 2: bar 5 holds bar 3's 2, bar 10 holds
// bar 8's 7, and bars 3 and 4 stay untouched.
INSTANTIATE_TEST_SUITE_P(Indicators, MovingAverageShift,
    ::testing::Values(ShiftCase{-2, 1, 8, {{1, 1, 2}, {1, 8, 9}, {1, 9, 8}, {1, 10, 9}}},
                      ShiftCase{2, 5, 10, {{1, 5, 2}, {1, 10, 7}, {1, 3, Untouched}, {1, 4, Untouched}}}),
    [](const ::testing::TestParamInfo<ShiftCase>& row) {
        // Each row is named by the sign of its shift, so the rows must differ in sign for their
        // names to stay unique.
        return row.param.shift < 0 ? std::string("Left") : std::string("Right");
    });

} // namespace
} // namespace indicators::testing
