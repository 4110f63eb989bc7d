// Transactions, the commodity channel index, biorhythms, accumulation /
// distribution and the World Wide Oscillator.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

#include <platform/testing/testing.h>

#include <limits>

namespace indicators::testing {
namespace {

using namespace CalculateInds;

// Each Example runs through checkExample, which checks its cells, head and second slots and
// untouched cells.
class MiscExamples : public ::testing::TestWithParam<Example> {};

TEST_P(MiscExamples, Hold)
{
    // A scripted box stands in for message display while the example runs.
    tqtest::ScriptedMessageBox messages;
    checkExample(GetParam());
}

// Flat bars whose transaction counts sit in OpenInterest, the field the transaction routines read.
Bars withTransactions(std::vector<int32_t> counts)
{
    Bars bars = flat(static_cast<int>(counts.size()), 5, 100);
    for (std::size_t i = 0; i < counts.size(); ++i)
        bars[i].OpenInterest = counts[i];
    return bars;
}

// Ten high, low and close bars for the commodity channel examples.
const Bars TenBars = highLowClose({{10, 9, 9.5f}, {11, 10, 10.8f}, {12, 10.5f, 11.7f}, {11.5f, 10.6f, 10.9f},
                                   {11.8f, 10.8f, 11.6f}, {11, 10, 10.2f}, {10.5f, 9.6f, 10.4f},
                                   {11.2f, 10.2f, 11.1f}, {12.5f, 11, 12.3f}, {13, 12, 12.8f}});
// The index with a period of 5, so the first value falls on bar 5, the first bar with five bars
// behind it.
const double Cci[] = {70.7763, -101.4493, -99.8117, 12.8205, 114.1975, 109.0535}; // bars 5 to 10

// Flat bars carrying the given dates, the only field the biorhythm examples vary.
Bars dated(std::vector<double> dates)
{
    Bars bars = flat(static_cast<int>(dates.size()), 5, 0);
    for (std::size_t i = 0; i < dates.size(); ++i)
        bars[i].Date = dates[i];
    return bars;
}

// With a period of 2 the regression line passes through both closes, so it
// is the close itself and the histogram is the change of the close.
const Bars Changes = closes({10, 12, 15, 20, 23, 25, 28});

// The commodity channel examples show both ways of storing: run for numbers only, the values stay
// raw, while drawn on a chart each value is shifted up by 150 under a scale offset of 15000, and a
// chart shorter than the period leaves every cell untouched; the world wide trigger examples put
// the line's value of bar 3 on bar 5.
INSTANTIATE_TEST_SUITE_P(Indicators, MiscExamples,
    ::testing::Values(
        Example{.name = "TransactionsAsTheyAre", .bars = withTransactions({3, 0, 7}), .routine = CalculateVOT,
                .id = 48, .cells = {{1, 1, 3}, {1, 2, 0}, {1, 3, 7}},
                .head = {.firstValidBar = 1, .scaleMin = 0, .scaleMax = 7, .scaleUnit = 7, .valueOffset = 0}},
        Example{.name = "NoTransactionsScaleOneToOne", .bars = withTransactions({0, 0, 0}), .routine = CalculateVOT,
                .id = 48, .cells = {{1, 1, 0}, {1, 3, 0}}, .head = {.scaleMin = 1, .scaleMax = 1, .scaleUnit = 1}},
        Example{.name = "TransactionsAgainstTheirAverage", .bars = withTransactions({0, 0, 10, 20, 0, 30}),
                .routine = CalculateVOTH, .id = 49,
                .cells = {{1, 1, 0}, {1, 2, 0}, {1, 3, -5}, {1, 4, 5}, {1, 5, 0}, {1, 6, 15}},
                .head = {.firstValidBar = 1, .scaleMin = -5, .scaleMax = 15, .scaleUnit = 15}},
        // Values 1/3, 1/3 and -2/3 round to a largest of 0, which would
        // give the histogram no size.
        Example{.name = "TransactionsBelowTheirAverageStillHaveAScale", .bars = withTransactions({2, 2, 1}),
                .routine = CalculateVOTH, .id = 49, .cells = {{1, 3, -2.0 / 3}},
                .head = {.scaleMin = -1, .scaleMax = 1, .scaleUnit = 1}},
        Example{.name = "CommodityChannelIndex", .bars = TenBars, .routine = CalculateCCI, .id = 50,
                .settings = {5}, .calcOnly = true,
                .cells = {{1, 5, Cci[0]}, {1, 6, Cci[1]}, {1, 7, Cci[2]}, {1, 8, Cci[3]}, {1, 9, Cci[4]},
                          {1, 10, Cci[5]}},
                .head = {.firstValidBar = Untouched}, .untouched = {{1, 4, 0}}},
        Example{.name = "CommodityChannelIndexScale", .bars = TenBars, .routine = CalculateCCI, .id = 50,
                .settings = {5}, .cells = {{1, 5, Cci[0] + 150}, {1, 10, Cci[5] + 150}},
                .head = {.firstValidBar = 5, .scaleMin = 0, .scaleMax = 30000, .scaleUnit = 1.5f,
                         .valueOffset = 15000}},
        Example{.name = "CommodityChannelIndexShorterThanItsPeriodStoresNothing",
                .bars = Bars(TenBars.begin(), TenBars.begin() + 4), .routine = CalculateCCI, .id = 50,
                .settings = {5}, .head = {.firstValidBar = 5}, .untouched = {{1, 1, 0}, {1, 4, 0}}},
        Example{.name = "FlatCommodityChannelIndexIsZero", .bars = flat(8, 5, 0), .routine = CalculateCCI,
                .id = 50, .settings = {0}, .calcOnly = true, .cells = {{1, 5, 0}, {1, 8, 0}}},
        Example{.name = "BiorhythmsAWeekOn", .bars = dated({19190, 19197}), .routine = CalculateBiorhythms,
                .id = 51, .settings = {19190}, .calcOnly = true,
                .cells = {{1, 1, 100}, {2, 1, 100}, {3, 1, 100}, {4, 1, 100}, {1, 2, 194.23}, {2, 2, 200.00},
                          {3, 2, 197.18}, {4, 2, 191.58}},
                .head = {.firstValidBar = 1, .scaleMin = 0, .scaleMax = 20000, .scaleUnit = 1,
                         .valueOffset = 10000},
                .second = {.firstValidBar = 1, .valueOffset = 10000}},
        // A close three quarters up its range adds half the volume; a bar
        // without a range adds nothing. A constant total is scaled from 0.
        Example{.name = "AccumulationDistribution",
                .bars = withVolumes(highLowClose({{12, 10, 11.5f}, {11, 11, 11}}), {1000, 500}),
                .routine = CalculateAD, .id = 55, .cells = {{1, 1, 5}, {1, 2, 5}},
                .head = {.firstValidBar = 1, .scaleMin = 0, .scaleMax = 500, .scaleUnit = 0.025f,
                         .valueOffset = Untouched}},
        Example{.name = "WorldWideTriggerIsTheLineThreeBarsLater", .bars = closes({1, 2, 4, 5, 6, 7, 8, 9}),
                .routine = CalculateWWO, .id = 56, .settings = {3, 1, 2},
                .cells = {{1, 3, 3.833333}, {2, 5, 3.833333}}, .head = {.firstValidBar = 3, .hShift = 0},
                .second = {.firstValidBar = 5}},
        Example{.name = "WorldWideHistogram", .bars = Changes, .routine = CalculateWWOHistogram, .id = 58,
                .settings = {2, 1, 1}, .histogram = true,
                .cells = {{1, 3, 3}, {1, 4, 5}, {1, 5, 3}, {1, 6, 2}, {1, 7, 3}},
                .head = {.firstValidBar = 3, .scaleMin = -5, .scaleMax = 5, .scaleUnit = 5, .valueOffset = 0,
                         .hShift = 0},
                .untouched = {{1, 2, 0}}},
        Example{.name = "FlatWorldWideHistogram", .bars = flat(10, 4, 0), .routine = CalculateWWOHistogram,
                .id = 58, .settings = {2, 1, 1}, .histogram = true, .calcOnly = true, .cells = {{1, 10, 0}},
                .head = {.firstValidBar = 3, .scaleMin = 0, .scaleMax = 1, .scaleUnit = 1}},
        Example{.name = "EmptyWorldWideHistogramIsScaledAsFlat", .bars = Changes, .routine = CalculateWWOHistogram,
                .id = 58, .settings = {2, 1, 10}, .histogram = true,
                .head = {.firstValidBar = 12, .scaleMin = 0, .scaleMax = 1, .scaleUnit = 1}}),
    exampleName);

// Levels take the drawn values' shift and hundredfold scale: (100 + 150) × 100 = 25000 and (-100 +
// 150) × 100 = 5000.
TEST(IndicatorCommodityChannel, LevelsFollowTheOffset)
{
    Chart chart(TenBars);
    chart.place(*findIndicator(50), 1, 10, false);
    chart.slot(1).Level1 = 100;
    chart.slot(1).Level2 = -100;
    ASSERT_TRUE(chart.run(CalculateCCI, 1));
    EXPECT_EQ(25000, chart.slot(1).Level1);
    EXPECT_EQ(5000, chart.slot(1).Level2);
}

// Settings of 0 are replaced by the defaults 13, 1 and 3, which the routine writes back into the
// head slot.
TEST(IndicatorWorldWide, DefaultsAreWrittenBackAndTheTriggerLagsTheLine)
{
    Chart chart(randomWalk(40, 31));
    chart.place(*findIndicator(56), 1, 40, false);
    chart.slot(1).Value1 = 0;
    chart.slot(1).Value2 = 0;
    chart.slot(1).Value3 = 0;
    ASSERT_TRUE(chart.run(CalculateWWO, 1));
    EXPECT_EQ(13, chart.slot(1).Value1);
    EXPECT_EQ(1, chart.slot(1).Value2);
    EXPECT_EQ(3, chart.slot(1).Value3);
    EXPECT_EQ(13, chart.slot(1).FirstValidBar);
    // The trigger starts 3 bars after the line's first valid bar 13, at 16.
    EXPECT_EQ(16, chart.slot(2).FirstValidBar);
    // From bar 16 on, each trigger value is the line's value three bars before.
    for (int bar = 16; bar <= 40; ++bar)
        EXPECT_EQ(chart.values(1, bar - 3), chart.values(2, bar)) << "bar " << bar;
}

// The oscillators report their regression's failure instead of drawing a
// trigger from values that were never calculated.
TEST(IndicatorWorldWide, ARegressionThatFailsFailsBothOscillators)
{
    tqtest::ScriptedMessageBox messages;
    // One OK answer for each oscillator's failure message.
    messages.answer(platform::IDOK).answer(platform::IDOK);
    // 17 bars, fewer than the 19 the message asks for with a regression of 13.
    Chart chart(randomWalk(17, 31));
    chart.place(*findIndicator(56), 1, 17, false);
    EXPECT_FALSE(chart.run(CalculateWWO, 1));
    // The trigger is left as it was and slot 2 never gets a first valid bar.
    EXPECT_EQ(Untouched, chart.values(2, 17));
    EXPECT_EQ(0, chart.slot(2).FirstValidBar);

    // The histogram in slot 4 of the same short chart fails the same way.
    chart.place(*findIndicator(58), 4, 17, false);
    EXPECT_FALSE(chart.run(CalculateWWOHistogram, 4));
    EXPECT_EQ(Untouched, chart.values(4, 17));
    ASSERT_EQ(2u, messages.messages().size());
    // The second message is the histogram's own regression message.
    EXPECT_EQ("A minimum of 19 periods must be loaded to display an LRI of 13 periods.", messages.messages()[1].text);
    EXPECT_EQ("LRI Error", messages.messages()[1].title);
}

// Faults inside these routines come back as failure, never as an escape.
TEST(IndicatorMisc, FaultsBecomeFailure)
{
    Chart longChart(randomWalk(1600, 4));
    longChart.place(*findIndicator(58), 1, 1600, false);
    // The routine must return false on this 1600-bar chart rather than let a fault escape.
    EXPECT_FALSE(longChart.run(CalculateWWOHistogram, 1));

    Chart undated(randomWalk(10, 4));
    undated.place(*findIndicator(51), 1, 10, false);
    // A view of no bars with no columns at all.
    const BarView withoutDates = BarView::ofColumns(0, nullptr, nullptr, nullptr, nullptr, nullptr);
    IndicatorValues values(4, 10);
    EXPECT_FALSE(CalculateBiorhythms(withoutDates, values, undated.slots, 1));
    // An infinite first setting is also refused with false.
    undated.slot(1).Value1 = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(undated.run(CalculateBiorhythms, 1));
}

} // namespace
} // namespace indicators::testing
