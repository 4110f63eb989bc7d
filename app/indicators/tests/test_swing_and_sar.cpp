// The swing index and the parabolic stop and reverse.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

#include <cmath>
#include <string>

namespace indicators::testing {
namespace {

using namespace CalculateInds;

class SwingAndSarExamples : public ::testing::TestWithParam<Example> {};

TEST_P(SwingAndSarExamples, Hold)
{
    checkExample(GetParam());
}

Bars ohlc(std::vector<std::array<float, 4>> values)
{
    Bars bars;
    for (const auto& [open, high, low, close] : values)
        bars.push_back(TestBar{0, open, high, low, close, 0, 0});
    return bars;
}

Bars highsAndLows(std::vector<float> highs, std::vector<float> lows)
{
    Bars bars;
    for (std::size_t i = 0; i < highs.size(); ++i)
        bars.push_back(TestBar{0, lows[i], highs[i], lows[i], highs[i], 0, 0});
    return bars;
}

// Bar 2 rises from the previous close: K 2, R 1.75, N 2.
const Bars SwingUp = ohlc({{10, 10, 10, 10}, {10.5f, 12, 10.5f, 11.5f}});
// Bar 2's range is the largest move: R 2.5, N 2.25.
const Bars SwingWide = ohlc({{10, 10, 10, 10}, {10, 12, 9.5f, 11.5f}});
constexpr double SwingUpValue = 2 / 1.75 * 2.0 / 3 * 50;

// A rising trend breaks out at bar 2; the high of bar 5's low reverses it,
// and bar 5, the first of the falling trend, does not raise the factor.
const Bars Reversing = highsAndLows({10, 11, 12, 11.8f, 11, 10, 9.5f, 9.8f}, {9, 9.5f, 10.5f, 11.2f, 9, 8.5f, 8, 7});

// Inside bars that never break out until bar 20.
Bars lateBreakout()
{
    std::vector<float> highs, lows;
    for (int bar = 1; bar <= 19; ++bar) {
        highs.push_back(100);
        lows.push_back(2.5f * (bar - 1));
    }
    highs.push_back(200);
    lows.push_back(47.5f);
    highs.push_back(210);
    lows.push_back(50);
    return highsAndLows(highs, lows);
}

INSTANTIATE_TEST_SUITE_P(Indicators, SwingAndSarExamples,
    ::testing::Values(
        Example{.name = "SwingAgainstTheCloseMove", .bars = SwingUp, .routine = CalculateSwingIndex, .id = 33,
                .settings = {3}, .calcOnly = true, .cells = {{1, 2, SwingUpValue}}},
        Example{.name = "SwingAgainstTheBarRange", .bars = SwingWide, .routine = CalculateSwingIndex, .id = 33,
                .settings = {3}, .calcOnly = true, .cells = {{1, 2, 30}}},
        Example{.name = "SwingOfAnUnmovedBarIsZero", .bars = flat(3, 8, 0), .routine = CalculateSwingIndex,
                .id = 33, .settings = {3}, .calcOnly = true, .cells = {{1, 2, 0}, {1, 3, 0}}},
        // One value v: the offset is 1.05 v, the top v + 0.05 x offset.
        Example{.name = "SwingScaleCarriesAMargin", .bars = SwingUp, .routine = CalculateSwingIndex, .id = 33,
                .cells = {{1, 2, SwingUpValue * 2.05}},
                .head = {.firstValidBar = 4, .scaleMin = 0, .scaleMax = float(SwingUpValue * 2.1025 * 100),
                         .valueOffset = float(SwingUpValue * 105)}},
        Example{.name = "SwingOverOneBarScalesItsStartValues", .bars = flat(1, 8, 0),
                .routine = CalculateSwingIndex, .id = 33, .settings = {5},
                .head = {.firstValidBar = 6, .scaleMax = 10249988}},
        Example{.name = "AccumulatedSwing", .bars = ohlc({{10, 10, 10, 10}, {10.5f, 12, 10.5f, 11.5f},
                                                          {10, 12, 9.5f, 11.5f}}),
                .routine = CalculateSwingIndex, .id = 34, .settings = {3, 1}, .calcOnly = true,
                .cells = {{1, 2, SwingUpValue}, {1, 3, SwingUpValue + 1.0 / 2.75 * 2.0 / 3 * 50}}},
        Example{.name = "SarStartsAtBarTwoWithTwiceTheStep", .bars = Reversing, .routine = CalculatePSAR,
                .id = 21, .cells = {{1, 2, 9.02}, {1, 3, 9.02 + 0.04 * 0.02}, {1, 4, 9.199552}},
                .head = {.firstValidBar = 2}, .untouched = {{1, 1, 0}}},
        Example{.name = "SarReversalStoresTheOldExtreme", .bars = Reversing, .routine = CalculatePSAR, .id = 21,
                .settings = {0.02f, 0.2f},
                .cells = {{1, 5, 12}, {1, 6, 11.94}, {1, 7, 11.8024}, {1, 8, 11.574256}}},
        Example{.name = "SarFoundLateStartsAtTheLimit", .bars = lateBreakout(), .routine = CalculatePSAR,
                .id = 21, .cells = {{1, 20, 46.1}, {1, 21, 46.32}}, .head = {.firstValidBar = 20},
                .untouched = {{1, 19, 0}}},
        Example{.name = "FlatChartHasNoTrend", .bars = flat(30, 5, 0), .routine = CalculatePSAR, .id = 21,
                .result = false, .head = {.firstValidBar = Untouched}, .untouched = {{1, 2, 0}, {1, 30, 0}}}),
    exampleName);

TEST(IndicatorSwingIndex, AccumulationIsTheRunningSum)
{
    const Bars bars = randomWalk(50, 17);
    Chart plain(bars);
    Chart accumulated(bars);
    plain.place(*findIndicator(33), 1, 50, true);
    accumulated.place(*findIndicator(34), 1, 50, true);
    ASSERT_TRUE(plain.run(CalculateSwingIndex, 1));
    ASSERT_TRUE(accumulated.run(CalculateSwingIndex, 1));
    double sum = 0;
    for (int bar = 2; bar <= 50; ++bar) {
        sum += plain.values(1, bar);
        EXPECT_NEAR(sum, accumulated.values(1, bar), 1e-3) << "bar " << bar;
    }
}

// A step whose figures do not fit a Single stops the line at that bar: the
// bars before it keep their values, the bar and those after it are left as
// they were, and no offset is added.
TEST(IndicatorSwingIndex, AStepThatDoesNotFitStopsTheLineThere)
{
    constexpr float Huge = 3e38f;
    const struct {
        const char* name;
        TestBar bar;
    } steps[] = {
        {"bar range", {0, 1, Huge, -Huge, 1, 0, 0}},
        {"net move", {0, 1, Huge, 1, Huge, 0, 0}},
        {"no number", {0, 20, std::nanf(""), 19, 20, 0, 0}},
    };
    constexpr int Bars = 40, Broken = 20;
    constexpr float Before = -12345.5f;
    for (const auto& step : steps) {
        for (int id : {33, 34}) {
            SCOPED_TRACE(std::string(step.name) + ", row " + std::to_string(id));
            Chart sound(randomWalk(Bars, 5));
            Chart broken(sound.bars);
            broken.bars[Broken - 1] = step.bar;
            sound.place(*findIndicator(id), 1, Bars, true);
            broken.place(*findIndicator(id), 1, Bars, false);
            broken.values.fill(Before);
            ASSERT_TRUE(sound.run(CalculateSwingIndex, 1));
            EXPECT_FALSE(broken.run(CalculateSwingIndex, 1));
            for (int bar = 2; bar < Broken; ++bar)
                EXPECT_EQ(sound.values(1, bar), broken.values(1, bar)) << "bar " << bar;
            for (int bar = Broken; bar <= Bars; ++bar)
                EXPECT_EQ(Before, broken.values(1, bar)) << "bar " << bar;
        }
    }
}

} // namespace
} // namespace indicators::testing
