// Relative strength against the overlay, the confidence indicator, the rate
// of return, the wealth accumulator and the parity of two index files.

#include "CalcEngine.h"
#include "FixtureFiles.h"
#include "IndicatorFixtures.h"

#include <platform/testing/testing.h>

namespace indicators::testing {
namespace {

using namespace CalculateInds;

// Copies line `line` from bar `from` to bar `to` inclusive, in bar order, so whole stretches of a
// line can be compared in one expectation; bars are numbered from 1, and the result is empty when
// `from` is past `to`.
std::vector<float> lineValues(const Chart& chart, int line, int from, int to)
{
    std::vector<float> values;
    for (int bar = from; bar <= to; ++bar)
        values.push_back(chart.values(line, bar));
    return values;
}

// ---- Relative strength comparison ----------------------------------------------

TEST(IndicatorRelativeStrength, AChartAgainstItselfIsAHundred)
{
    // The overlay is the chart's own view, so on each of the 50 bars the chart is compared with
    // the same close and every value comes out as 100.
    Chart chart(randomWalk(50, 4));
    placeIndicator(chart.slots, *findIndicator(85), 1, 50);
    const BarView overlay = chart.view();
    ASSERT_TRUE(CalculateRSC(chart.view(), &overlay, chart.values, chart.slots, 1));
    EXPECT_EQ(std::vector<float>(50, 100), lineValues(chart, 1, 1, 50));
    // A line that is 100 everywhere is still given this fixed scale and starts on bar 1.
    EXPECT_EQ(100, chart.slot(1).ScaleMin);
    EXPECT_EQ(20000, chart.slot(1).ScaleMax);
    EXPECT_EQ(1, chart.slot(1).FirstValidBar);
}

TEST(IndicatorRelativeStrength, WithoutAMatchingOverlayTellsTheUser)
{
    // The first call has no overlay at all; the second has one whose record count differs from the
    // chart's. Both must fail with a critical message and leave the line unwritten.
    Chart chart(randomWalk(250, 4));
    placeIndicator(chart.slots, *findIndicator(85), 1, 250);
    {
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        EXPECT_FALSE(CalculateRSC(chart.view(), nullptr, chart.values, chart.slots, 1));
        expectOneMessage(messages,
                         "No Overlay chart data is available to plot the Relative Strength Comparative Indicator.",
                         "Missing Overlay Chart", platform::MB_Critical);
    }
    // 300 overlay records against 250 chart bars; the message quotes both counts in that order.
    const Bars longer = randomWalk(300, 5);
    const BarView overlay = BarView::of<TestBar>(longer);
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK);
    EXPECT_FALSE(CalculateRSC(chart.view(), &overlay, chart.values, chart.slots, 1));
    expectOneMessage(messages,
                     "The overlay has 300 records loaded where as the chart has 250 records loaded.\r\n"
                     "Both charts need to have the same number of data records loaded. eg: Reload\r\n"
                     "your overlay chart with the same number of records as the selected chart, resave\r\n"
                     "the data and then replot the overlay.",
                     "Overlay Missing", platform::MB_Critical);
    // Neither failure writes into the line: bar 1 keeps the marker it was given.
    EXPECT_EQ(Untouched, chart.values(1, 1));
}

// ---- Confidence ------------------------------------------------------------------

// (close, volume, transactions)
Bars trades(std::vector<std::array<float, 3>> values)
{
    // Every bar has one price for open, high, low and close and a date of 0; volume and
    // transactions are cut to whole 32-bit numbers.
    Bars bars;
    for (const auto& [close, volume, transactions] : values)
        bars.push_back(TestBar{0, close, close, close, close, int32_t(volume), int32_t(transactions)});
    return bars;
}

// Trade sizes 100000 up, 100000 on a rise, 50000 off on an unchanged close,
// nothing without transactions.
const Bars ConfidenceBars = trades({{10, 1000, 10}, {11, 500, 5}, {11, 200, 4}, {12, 900, 0}});

TEST(IndicatorConfidence, AddsTradeSizeOnRisesAndTakesItOffOtherwise)
{
    // Placed for numbers only, the line holds the running total itself: 100000 on bar 1, 200000
    // after the rise, 150000 after the unchanged close takes off 50000, and still 150000 on bar 4,
    // which has no transactions.
    Chart raw(ConfidenceBars);
    placeIndicator(raw.slots, *findIndicator(86), 1, 4, true);
    ASSERT_TRUE(CalculateConfidenceIndicator(raw.view(), raw.values, raw.slots, 1));
    EXPECT_EQ((std::vector<float>{100000, 200000, 150000, 150000}), lineValues(raw, 1, 1, 4));

    // Scaled by the extremes after the start bar: 150000 to 200000.
    Chart scaled(ConfidenceBars);
    placeIndicator(scaled.slots, *findIndicator(86), 1, 4);
    ASSERT_TRUE(CalculateConfidenceIndicator(scaled.view(), scaled.values, scaled.slots, 1));
    const std::vector<float> expected{-100, 100, 0, 0};
    for (int bar = 1; bar <= 4; ++bar)
        EXPECT_NEAR(expected[std::size_t(bar - 1)], scaled.values(1, bar), 1e-4) << "bar " << bar;
    EXPECT_EQ(1, scaled.slot(1).FirstValidBar);
    EXPECT_EQ(10000, scaled.slot(1).ScaleMax);
}

TEST(IndicatorConfidence, StartsAtTheFirstBarWithTransactions)
{
    // Bar 1 has no transactions, so the line starts on bar 2 and bar 1 keeps its marker.
    Chart chart(trades({{10, 1000, 0}, {10, 1000, 10}, {11, 500, 5}, {12, 500, 5}}));
    placeIndicator(chart.slots, *findIndicator(86), 1, 4);
    ASSERT_TRUE(CalculateConfidenceIndicator(chart.view(), chart.values, chart.slots, 1));
    EXPECT_EQ(2, chart.slot(1).FirstValidBar);
    EXPECT_EQ(Untouched, chart.values(1, 1));

    // When only the last of three bars has transactions, the routine returns false.
    Chart onlyTheLast(trades({{10, 1000, 0}, {10, 1000, 0}, {11, 500, 5}}));
    placeIndicator(onlyTheLast.slots, *findIndicator(86), 1, 3);
    EXPECT_FALSE(CalculateConfidenceIndicator(onlyTheLast.view(), onlyTheLast.values, onlyTheLast.slots, 1));
}

// ---- Rate of return --------------------------------------------------------------

// Records whose close is their number, one per `step` days.
std::vector<PriceBar> straightRecords(int count, double step = 1)
{
    // Record k has the date k times `step` after the base and a close of k, so a step of 7 gives
    // weekly dates.
    std::vector<PriceBar> records;
    for (int k = 1; k <= count; ++k)
        records.push_back(PriceBar{1, 39454 + k * step, float(k), float(k), float(k), float(k), 1000, 10});
    return records;
}

// The chart takes only the dates of the first `count` records, with every price 1 and no volume,
// so any price the routine uses must come from the files. `count` must not exceed the number of
// records.
Bars chartOf(const std::vector<PriceBar>& records, int count)
{
    Bars bars;
    for (int k = 0; k < count; ++k)
        bars.push_back(TestBar{records[std::size_t(k)].Date, 1, 1, 1, 1, 0, 0});
    return bars;
}

// Ties a chart to its own fixture files. Indicator 61 is placed on slot 1 over every chart bar,
// and the files must be filled before run reads them through CalculateROR.
struct ReturnChart {
    FixtureFiles files;
    Chart chart;

    ReturnChart(const std::vector<PriceBar>& chartRecords, int chartBars, bool calcOnly = false)
        : chart(chartOf(chartRecords, chartBars))
    {
        placeIndicator(chart.slots, *findIndicator(61), 1, chartBars, calcOnly);
    }
    bool run(std::string_view symbol = "BHP")
    {
        return CalculateROR(files, symbol, chart.view(), chart.values, chart.slots, 1);
    }
};

// On a straight line the regression is the line: the return over half a
// year at record t is 126 x 200 / t.
TEST(IndicatorRateOfReturn, AShorterFileEndsOnTheChartsLastBar)
{
    // The chart has 500 daily bars and the file only 400. Record 400 is aligned to bar 500, and
    // record 378 to bar 478.
    const std::vector<PriceBar> daily = straightRecords(500);
    ReturnChart raw(daily, 500, true);
    raw.files.addEod("BHP", straightRecords(400));
    ASSERT_TRUE(raw.run());
    // Daily bars give 252 periods.
    EXPECT_EQ(252, raw.chart.slot(1).Value1);
    // At record 400 the expected return is 126 × 200 / 400 = 63.
    EXPECT_NEAR(126 * 200.0 / 400, raw.chart.values(1, 500), 0.05);
    EXPECT_NEAR(126 * 200.0 / 378, raw.chart.values(1, 478), 0.05);
    // Bar 478 is the first value written; bar 477 keeps its marker.
    EXPECT_EQ(Untouched, raw.chart.values(1, 477));

    // The same data placed for display must also leave the regression flag lowered once the run is
    // over.
    ReturnChart shown(daily, 500);
    shown.files.addEod("BHP", straightRecords(400));
    ASSERT_TRUE(shown.run());
    EXPECT_EQ(478, shown.chart.slot(1).FirstValidBar);
    EXPECT_EQ(0, shown.chart.slot(1).ValueOffset); // every return is positive
    EXPECT_FALSE(Internal::calcState().Mode.RegressionInProgress);
}

TEST(IndicatorRateOfReturn, WeeklyBarsGiveFiftyTwoPeriods)
{
    // 200 weekly chart bars are set against 9000 daily records plus the weekly period bars for the
    // same symbol.
    const std::vector<PriceBar> weekly = straightRecords(200, 7);
    ReturnChart chart(weekly, 200);
    chart.files.addEod("BHP", straightRecords(9000));
    chart.files.addPeriodBars("BHP", WeeklyBars, weekly);
    ASSERT_TRUE(chart.run());
    EXPECT_EQ(52, chart.chart.slot(1).Value1);
    // The last block read must use the weekly mode and have the start and count shown here.
    const FixtureFiles::BlockRead& read = chart.files.blockReads().back();
    EXPECT_EQ(WeeklyBars, read.mode);
    EXPECT_EQ(7500, read.count);
    EXPECT_EQ(1501, read.start);
    EXPECT_EQ(78, chart.chart.slot(1).FirstValidBar);
}

TEST(IndicatorRateOfReturn, NoFileTooFewRecordsOrAZeroCloseGiveFalse)
{
    // The scripted box stays silent here, so these failures can be checked without any answer
    // being given.
    tqtest::ScriptedMessageBox silent;
    QuietCalculations quiet; // the regression's own message for too few records
    const std::vector<PriceBar> daily = straightRecords(300);
    // Three ways to fail: no file for the symbol, a file of 256 records, and a file whose record
    // 391 has a close of 0.
    ReturnChart missing(daily, 300);
    EXPECT_FALSE(missing.run());
    ReturnChart tooFew(daily, 300);
    tooFew.files.addEod("BHP", straightRecords(256));
    EXPECT_FALSE(tooFew.run());
    std::vector<PriceBar> withZero = straightRecords(400);
    withZero[390].Close = 0;
    ReturnChart zeroClose(daily, 300);
    zeroClose.files.addEod("BHP", withZero);
    EXPECT_FALSE(zeroClose.run());
    // Even after these failures the regression flag is lowered, and the slot keeps its last bar of
    // 300.
    EXPECT_FALSE(Internal::calcState().Mode.RegressionInProgress);
    EXPECT_EQ(300, zeroClose.chart.slot(1).LastBar);
}

// ---- Wealth accumulator -------------------------------------------------------------

TEST(IndicatorWealthAccumulator, IsTheMovingAverageOfItsSettings)
{
    // Both charts use the same bars. The wealth accumulator, placed with its own settings, must
    // match line for line the moving average of id 6 with Value1 28 and Value2 1, on all 80 bars.
    const Bars bars = randomWalk(80, 6);
    Chart wealth(bars), average(bars);
    placeIndicator(wealth.slots, *findIndicator(87), 1, 80);
    placeIndicator(average.slots, *findIndicator(6), 1, 80);
    average.slot(1).Value1 = 28;
    average.slot(1).Value2 = 1;
    ASSERT_TRUE(CalculateWealthAccumulator(wealth.view(), wealth.values, wealth.slots, 1));
    ASSERT_TRUE(CalculateMA(average.view(), average.values, average.slots, 1));
    EXPECT_EQ(lineValues(average, 1, 1, 80), lineValues(wealth, 1, 1, 80));
}

// ---- Parity ----------------------------------------------------------------------------

// Weekday records from Monday 7 January 2008 with these closes.
std::vector<PriceBar> closesFrom(std::vector<float> closes, int32_t first = 39454)
{
    // Each record after the first takes the date INCDATE gives for the date before it, with all
    // four prices set to the close and no volume.
    std::vector<PriceBar> records;
    int32_t date = first;
    for (float close : closes) {
        records.push_back(PriceBar{1, double(date), close, close, close, close, 0, 0});
        date = INCDATE(date);
    }
    return records;
}

// The chart has six bars, but indicator 89 is placed only over bars 1 to 4, so bars 5 and 6 must
// stay untouched.
struct ParityChart {
    FixtureFiles files;
    Chart chart{Bars(6)};

    explicit ParityChart(bool calcOnly = false) { placeIndicator(chart.slots, *findIndicator(89), 1, 4, calcOnly); }
    // The routine reads only the two index files and the slot, not the chart's bars.
    bool run() { return CalculateParity(files, ParityFirstCode, ParitySecondCode, chart.values, chart.slots, 1); }
};

// Ratios 100, 120, 110 and 150 over the last four common dates, lowered by
// the lowest: 0, 20, 10, 50.
TEST(IndicatorParity, TheRatioAboveItsLowestOverTheLastRecords)
{
    // Both modes must write the same line and the same scale fields.
    for (bool calcOnly : {false, true}) {
        ParityChart parity(calcOnly);
        // The first common date, with a ratio of 1 to 7, lies before the last four dates and so
        // plays no part in the result.
        parity.files.addEod("XJO", closesFrom({7, 10, 10, 10, 10}));
        parity.files.addEod("OS-S&P", closesFrom({1, 10, 12, 11, 15}));
        ASSERT_TRUE(parity.run());
        EXPECT_EQ((std::vector<float>{0, 20, 10, 50}), lineValues(parity.chart, 1, 1, 4));
        EXPECT_EQ(Untouched, parity.chart.values(1, 5));
        const IndicatorSlot& head = parity.chart.slot(1);
        // The scale is the same whether or not the line is displayed.
        EXPECT_EQ(10, head.ScaleMin);
        EXPECT_EQ(50, head.ScaleMax);
        EXPECT_EQ(50, head.ScaleUnit);
        EXPECT_EQ(1, head.FirstValidBar);
    }
}

// The second index runs two weekdays further: its block ends two records
// earlier, on the first index's last date.
TEST(IndicatorParity, TheLaterFileIsReadUpToTheEarlierOnesLastDate)
{
    ParityChart parity;
    parity.files.addEod("XJO", closesFrom({7, 10, 10, 10, 10}));
    // The records 99 and 98 fall after the first file's last date; had they been read, the last
    // four ratios and the result would differ.
    parity.files.addEod("OS-S&P", closesFrom({1, 10, 12, 11, 15, 99, 98}));
    ASSERT_TRUE(parity.run());
    EXPECT_EQ((std::vector<float>{0, 20, 10, 50}), lineValues(parity.chart, 1, 1, 4));
}

TEST(IndicatorParity, AMissingIndexOrAFlatRatio)
{
    // Without the second index the routine fails and writes nothing.
    ParityChart missing;
    missing.files.addEod("XJO", closesFrom({10, 10, 10, 10}));
    EXPECT_FALSE(missing.run());
    EXPECT_EQ(Untouched, missing.chart.values(1, 1));

    // A constant ratio of 200 turns into 0 on every bar, and its scale unit is held at 1.
    ParityChart flat;
    flat.files.addEod("XJO", closesFrom({10, 10, 10, 10}));
    flat.files.addEod("OS-S&P", closesFrom({20, 20, 20, 20}));
    ASSERT_TRUE(flat.run());
    EXPECT_EQ(std::vector<float>(4, 0), lineValues(flat.chart, 1, 1, 4));
    EXPECT_EQ(1, flat.chart.slot(1).ScaleUnit);
}

} // namespace
} // namespace indicators::testing
