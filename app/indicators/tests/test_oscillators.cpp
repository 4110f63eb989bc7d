// MACD, RSI, stochastics, diverging momentum and money flow: worked
// examples and the relations between the routines.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

namespace indicators::testing {
namespace {

using namespace CalculateInds;

class OscillatorExamples : public ::testing::TestWithParam<Example> {};

TEST_P(OscillatorExamples, Hold)
{
    checkExample(GetParam());
}

// The scale of the percent-style lines runs 0 to 100, while the stored values are fractions, as in
// the 0.5 of flat RSI.
const Fields PercentScale{.scaleMin = 0, .scaleMax = 100, .scaleUnit = 0.005f, .valueOffset = 0};

// Money flow, period 2, closes 10, 11, 10.5, 12 and volumes 100 to 400. At bar 3 the rise into bar
// 2 gives 11·200 = 2200 and the fall gives 10.5·300 = 3150, so 2200/5350 = 0.4112. At bar 4 the
// result is 4800/(3150 + 4800) = 0.6038. Period 0 acts as 14 and starts at bar 15. Equal MACD
// periods make both averages alike, so the line and the signal are 0. Stochastic lines start at 5
// + 3 − 1 = 7 and 9, and the slow form adds 2 to each. A rangeless window stores close − low, 6 −
// 5 = 1.
INSTANTIATE_TEST_SUITE_P(Indicators, OscillatorExamples,
    ::testing::Values(
        Example{.name = "RsiWithOnlyGainsAtFirst", .bars = closes({10, 11, 12, 11}), .routine = CalculateRSI,
                .id = 1, .settings = {2}, .cells = {{1, 3, 0.5}, {1, 4, 1.0 / 3}},
                .head = {.firstValidBar = 3, .scaleMin = 0, .scaleMax = 100, .scaleUnit = 0.005f,
                         .valueOffset = 0},
                .untouched = {{1, 2, 0}}},
        Example{.name = "RsiOfFlatCloses", .bars = closes({5, 5, 5, 5, 5, 5}), .routine = CalculateRSI, .id = 1,
                .settings = {2}, .cells = {{1, 3, 0.5}, {1, 4, 0.5}, {1, 6, 0.5}}},
        Example{.name = "RsiPeriodZeroFails", .bars = closes({5, 6, 7}), .routine = CalculateRSI, .id = 1,
                .settings = {0}, .result = false, .head = {.firstValidBar = Untouched}},
        Example{.name = "MacdWithEqualPeriods", .bars = randomWalk(30, 3), .routine = CalculateMACD, .id = 7,
                .settings = {5, 5, 3}, .cells = {{1, 5, 0}, {1, 30, 0}, {2, 7, 0}, {2, 30, 0}},
                .head = {.firstValidBar = 5, .scaleMin = 0, .scaleMax = 200, .scaleUnit = 0.01f,
                         .valueOffset = 100},
                .second = {.firstValidBar = 7, .scaleMax = 200, .valueOffset = 0},
                .untouched = {{1, 4, 0}, {2, 6, 0}}},
        Example{.name = "MacdHistogramWithEqualPeriods", .bars = randomWalk(30, 3), .routine = CalculateMACD,
                .id = 9, .settings = {5, 5, 3}, .histogram = true, .cells = {{1, 7, 0}, {1, 30, 0}},
                .head = {.firstValidBar = 7, .scaleMin = 1, .scaleMax = 1, .scaleUnit = 1, .valueOffset = 0},
                .untouched = {{1, 6, 0}}},
        Example{.name = "MacdCalcOnlyKeepsItsOffsetInStoredUnits", .bars = randomWalk(30, 3),
                .routine = CalculateMACD, .id = 7, .settings = {5, 5, 3}, .calcOnly = true,
                .cells = {{1, 5, 0}}, .head = {.firstValidBar = Untouched, .valueOffset = 0}},
        Example{.name = "StochasticFlatWindowStoresCloseMinusLow",
                .bars = highLowClose({{5, 5, 6}, {5, 5, 6}, {5, 5, 6}}), .routine = CalculateSTO, .id = 2,
                .settings = {3, 1, 1}, .cells = {{1, 3, 1}, {2, 3, 1}}, .head = {.firstValidBar = 3}},
        Example{.name = "StochasticOfFlatBars", .bars = flat(5, 7, 0), .routine = CalculateSTO, .id = 2,
                .settings = {3, 1, 1}, .cells = {{1, 3, 0}, {1, 5, 0}}},
        Example{.name = "FastStochasticFirstBars", .bars = randomWalk(20, 5), .routine = CalculateSTO, .id = 2,
                .settings = {5, 3, 3}, .head = PercentScale, .second = PercentScale,
                .untouched = {{1, 6, 0}, {2, 8, 0}}},
        Example{.name = "FastStochasticFirstValidBars", .bars = randomWalk(20, 5), .routine = CalculateSTO,
                .id = 2, .settings = {5, 3, 3}, .head = {.firstValidBar = 7}, .second = {.firstValidBar = 9}},
        Example{.name = "SlowStochasticFirstValidBars", .bars = randomWalk(20, 5), .routine = CalculateSTO,
                .id = 4, .settings = {5, 3, 3, -1}, .head = {.firstValidBar = 9}, .second = {.firstValidBar = 11},
                .untouched = {{1, 8, 0}, {2, 10, 0}}},
        Example{.name = "MoneyFlow", .bars = closes({10, 11, 10.5, 12}, {100, 200, 300, 400}),
                .routine = CalculateMFI, .id = 24, .settings = {2}, .cells = {{1, 3, 0.411215}, {1, 4, 0.603774}},
                .head = {.firstValidBar = 3, .scaleMin = 0, .scaleMax = 100, .scaleUnit = 0.005f},
                .untouched = {{1, 2, 0}}},
        Example{.name = "MoneyFlowWithoutVolumeIsHalf", .bars = withoutVolume(randomWalk(30, 9)),
                .routine = CalculateMFI, .id = 24, .settings = {0}, .cells = {{1, 15, 0.5}, {1, 30, 0.5}},
                .head = {.firstValidBar = 15}}),
    exampleName);

// One chart gets 26 then 12, the other 12 then 26. Every bar of both lines and the value offset
// must match, so the routine orders the periods itself.
TEST(IndicatorMacd, TakesTheShorterPeriodFirst)
{
    Chart swapped(randomWalk(60, 11));
    Chart ordered(randomWalk(60, 11));
    for (Chart* chart : {&swapped, &ordered}) {
        chart->place(*findIndicator(7), 1, 60, false);
    }
    swapped.slot(1).Value1 = 26;
    swapped.slot(1).Value2 = 12;
    ordered.slot(1).Value1 = 12;
    ordered.slot(1).Value2 = 26;
    ASSERT_TRUE(swapped.run(CalculateMACD, 1));
    ASSERT_TRUE(ordered.run(CalculateMACD, 1));
    for (int line = 1; line <= 2; ++line)
        for (int bar = 1; bar <= 60; ++bar)
            EXPECT_EQ(ordered.values(line, bar), swapped.values(line, bar)) << line << "/" << bar;
    EXPECT_EQ(ordered.slot(1).ValueOffset, swapped.slot(1).ValueOffset);
}

// The diverging momentum is the RSI of period n weighted by the raw
// stochastic of period n + 1, taken through the work buffer.
TEST(IndicatorDivergingMomentum, CombinesTheRsiAndTheRawStochastic)
{
    const Bars bars = randomWalk(40, 21);
    // Three charts on one walk: the diverging momentum with period 0, a reference RSI of period 8,
    // and a raw stochastic of period 9 with both smoothings at 1.
    Chart dmo(bars), rsi(bars), sto(bars);
    dmo.place(*findIndicator(22), 1, 40, false);
    dmo.slot(1).Value1 = 0;
    rsi.place(*findIndicator(1), 1, 40, false);
    rsi.slot(1).Value1 = 8;
    sto.place(*findIndicator(2), 1, 40, false);
    sto.slot(1).Value1 = 9;
    sto.slot(1).Value2 = 1;
    sto.slot(1).Value3 = 1;

    ASSERT_TRUE(dmo.run(CalculateDMO, 1));
    ASSERT_TRUE(rsi.run(CalculateRSI, 1));
    ASSERT_TRUE(sto.run(CalculateSTO, 1));
    // Period 0 is replaced by 8, and the first value lands at bar 9, the stochastic's period; bar
    // 8 stays untouched.
    EXPECT_EQ(8, dmo.slot(1).Value1);
    EXPECT_EQ(9, dmo.slot(1).FirstValidBar);
    EXPECT_EQ(Untouched, dmo.values(1, 8));
    for (int bar = 9; bar <= 40; ++bar) {
        const double r = rsi.values(1, bar);
        const double s = sto.values(1, bar);
        // An RSI of at least 0.5 is scaled by the stochastic, a lower one by one minus it. For
        // example, r = 0.6 and s = 0.25 give 0.15, while r = 0.4 and s = 0.25 give 0.3.
        EXPECT_NEAR(r >= 0.5 ? r * s : r * (1 - s), dmo.values(1, bar), 1e-6) << "bar " << bar;
    }
    // The work-buffer flag must read false again once the run returns.
    EXPECT_FALSE(Internal::calcState().Mode.OscillatorToBuffer);
}

TEST(IndicatorDivergingMomentum, LowersItsFlagWhenTheStochasticFails)
{
    // LastBar beyond the five bars loaded: the stochastic reads past them.
    Chart chart(randomWalk(5, 2));
    chart.place(*findIndicator(22), 1, 20, false);
    chart.slot(1).Value1 = 8;
    // The run fails, yet Value1 is expected to read 9, the stochastic's period n + 1, and the flag
    // must still be lowered on this failing path.
    EXPECT_FALSE(chart.run(CalculateDMO, 1));
    EXPECT_EQ(9, chart.slot(1).Value1);
    EXPECT_FALSE(Internal::calcState().Mode.OscillatorToBuffer);
}

} // namespace
} // namespace indicators::testing
