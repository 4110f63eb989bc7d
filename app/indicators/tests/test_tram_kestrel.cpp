// Tram lines, the subscription indicator lines and the exchange-rate
// conversion.

#include "CalcEngine.h"
#include "FixtureFiles.h"
#include "IndicatorFixtures.h"

#include <platform/testing/testing.h>

namespace indicators::testing {
namespace {

using namespace CalculateInds;

// ---- Tram lines --------------------------------------------------------------

// Closes on a straight line with a constant range of 2: the regression is
// the line, the trams 2 above and 2 below it.
Bars straightWithRangeTwo(int count)
{
    // Bar b has close and open b, high b + 1 and low b - 1.
    Bars bars;
    for (int b = 1; b <= count; ++b)
        bars.push_back(TestBar{0, float(b), float(b) + 1, float(b) - 1, float(b), 0, 0});
    return bars;
}

TEST(IndicatorTramLines, TheRegressionLineRaisedAndLoweredByTheRange)
{
    Chart chart(straightWithRangeTwo(40));
    // Value3 and Value4 are set to 7 before the run, yet the test expects them to come back as 21,
    // like Value1.
    placeIndicator(chart.slots, *findIndicator(93), 1, 40, true);
    chart.slot(1).Value3 = 7;
    chart.slot(1).Value4 = 7;
    ASSERT_TRUE(CalculateTramLines(chart.view(), chart.values, chart.slots, 1));
    EXPECT_EQ(21, chart.slot(1).Value1);
    EXPECT_EQ(21, chart.slot(1).Value3);
    EXPECT_EQ(21, chart.slot(1).Value4);
    for (int bar = 21; bar <= 40; ++bar) {
        EXPECT_NEAR(bar + 2.0, chart.values(1, bar), 1e-3) << "bar " << bar;
        EXPECT_NEAR(bar - 2.0, chart.values(2, bar), 1e-3) << "bar " << bar;
    }
    EXPECT_EQ(Untouched, chart.values(1, 20));
    // Written for numbers-only callers as well.
    EXPECT_EQ(21, chart.slot(1).FirstValidBar);
    EXPECT_EQ(21, chart.slot(2).FirstValidBar);
}

TEST(IndicatorTramLines, AShiftMovesBothLinesOnce)
{
    Chart plain(straightWithRangeTwo(40)), shifted(straightWithRangeTwo(40));
    // The only difference between the two charts is Value6 = 3 on the shifted one.
    placeIndicator(plain.slots, *findIndicator(93), 1, 40);
    placeIndicator(shifted.slots, *findIndicator(93), 1, 40);
    shifted.slot(1).Value6 = 3;
    ASSERT_TRUE(CalculateTramLines(plain.view(), plain.values, plain.slots, 1));
    ASSERT_TRUE(CalculateTramLines(shifted.view(), shifted.values, shifted.slots, 1));
    // Each shifted value equals the plain value three bars earlier, so the first valid bar moves
    // from 21 to 24 and the second slot carries the same shift of 3.
    for (int bar = 24; bar <= 40; ++bar)
        for (int line : {1, 2})
            EXPECT_EQ(plain.values(line, bar - 3), shifted.values(line, bar)) << "line " << line << " bar " << bar;
    EXPECT_EQ(24, shifted.slot(1).FirstValidBar);
    EXPECT_EQ(3, shifted.slot(2).HShift);
}

// Twenty-five bars are too few; the run returns false with calculations quiet, and the lower
// line's last bar stays untouched.
TEST(IndicatorTramLines, TooFewBarsForTheRegressionGiveFalse)
{
    QuietCalculations quiet;
    Chart chart(straightWithRangeTwo(25));
    placeIndicator(chart.slots, *findIndicator(93), 1, 25);
    EXPECT_FALSE(CalculateTramLines(chart.view(), chart.values, chart.slots, 1));
    EXPECT_EQ(Untouched, chart.values(2, 25));
}

// ---- Kestrel -----------------------------------------------------------------

struct KestrelChart {
    FixtureFiles files;
    Chart chart;

    explicit KestrelChart(Bars bars) : chart(std::move(bars))
    {
        // Indicator 76 takes slot 1 and covers every chart bar; the default symbol carries a
        // trailing space.
        placeIndicator(chart.slots, *findIndicator(76), 1, static_cast<int>(chart.bars.size()));
    }
    bool run(std::string_view symbol = "BHP ")
    {
        return CalculateKestrelIndicator(files, symbol, chart.view(), chart.values, chart.slots, 1);
    }
};

TEST(IndicatorKestrel, RecordsLandOnTheBarsOfTheirDates)
{
    KestrelChart kestrel(randomWalk(10, 1));
    const Bars& bars = kestrel.chart.bars;
    kestrel.files.addKestrel("BHP", {{bars[0].Date - 1, 9, 0, 9},
                                     {bars[3].Date, 1.5, 77, -2},
                                     {bars[9].Date + 0.25, 2.5, 77, 4},
                                     {bars[9].Date + 3, 9, 0, 9}});
    ASSERT_TRUE(kestrel.run());
    EXPECT_FLOAT_EQ(1.5f, kestrel.chart.values(1, 4));
    EXPECT_FLOAT_EQ(-2, kestrel.chart.values(2, 4));
    EXPECT_FLOAT_EQ(2.5f, kestrel.chart.values(1, 10));
    EXPECT_FLOAT_EQ(4, kestrel.chart.values(2, 10));
    EXPECT_EQ(Untouched, kestrel.chart.values(1, 5));
    for (int line : {1, 2}) {
        const IndicatorSlot& slot = kestrel.chart.slot(line);
        EXPECT_EQ(4, slot.FirstValidBar);
        EXPECT_EQ(10, slot.LastPlotBar);
        EXPECT_EQ(-200, slot.ScaleMin);
        EXPECT_EQ(400, slot.ScaleMax);
        EXPECT_FLOAT_EQ(600.0f / 20000, slot.ScaleUnit);
    }
    EXPECT_EQ(100, kestrel.chart.slot(1).Level1);
}

// On a weekly chart a record lands on the bar whose week holds its date.
TEST(IndicatorKestrel, WeeklyBarsTakeTheRecordsOfTheirWeek)
{
    Bars weekly = randomWalk(6, 1);
    for (std::size_t i = 0; i < weekly.size(); ++i)
        weekly[i].Date = 39458 + 7.0 * double(i); // Fridays
    KestrelChart kestrel(weekly);
    // Records two days before bar 2's Friday and four days before bar 3's land on those bars, and
    // one on bar 6's own date lands on bar 6; bar 1 gets none, so the first valid bar is 2.
    kestrel.files.addKestrel("BHP", {{39458 + 7 - 2, 1, 0, 1}, {39458 + 14 - 4, 2, 0, 2}, {39458 + 35, 3, 0, 3}});
    ASSERT_TRUE(kestrel.run());
    EXPECT_EQ(1, kestrel.chart.values(1, 2));
    EXPECT_EQ(2, kestrel.chart.values(1, 3));
    EXPECT_EQ(3, kestrel.chart.values(1, 6));
    EXPECT_EQ(2, kestrel.chart.slot(1).FirstValidBar);
}

TEST(IndicatorKestrel, NoRecordInTheChartsDatesTellsTheUser)
{
    KestrelChart early(randomWalk(10, 1));
    early.files.addKestrel("BHP", {{early.chart.bars[0].Date - 5, 1, 0, 1}});
    KestrelChart empty(randomWalk(10, 1));
    empty.files.addKestrel("BHP", {});
    // A record only before the chart and no records at all each give false and one exclamation
    // message answered with OK, leaving the first valid bar as placed and bar 1 untouched.
    for (KestrelChart* kestrel : {&early, &empty}) {
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        EXPECT_FALSE(kestrel->run());
        expectOneMessage(messages, "There is no Kestrel Indicator data for this chart period.", "Missing Data",
                         platform::MB_Exclamation);
        EXPECT_EQ(0, kestrel->chart.slot(1).FirstValidBar); // as placed
        EXPECT_EQ(Untouched, kestrel->chart.values(1, 1));
    }
    // After that no answer is scripted: early asks for NAB, which has no records, and empty runs
    // with calculations quiet.
    tqtest::ScriptedMessageBox silent;
    EXPECT_FALSE(early.run("NAB"));
    QuietCalculations quiet;
    EXPECT_FALSE(empty.run());
}

// ---- Exchange rates ------------------------------------------------------------

TEST(IndicatorExchangeRate, EachBarTakesItsOwnDaysRate)
{
    FixtureFiles rates;
    // Rates are the close of each record: 0.75 on day 39455 and 0.5 on day 39456.
    rates.addEod("AUD-USD", {PriceBar{1, 39455, 0, 0, 0, 0.75f, 0, 0}, PriceBar{1, 39456, 0, 0, 0, 0.5f, 0, 0}});
    std::vector<PriceBar> bars;
    for (int32_t day : {39454, 39455, 39456, 39457})
        bars.push_back(PriceBar{1, double(day), 2, 4, 1, 2, 700, 9});
    ASSERT_TRUE(ConvertPricesByExchangeRate(rates, bars, 4));
    // Before the first rate and after the last the prices stay.
    EXPECT_EQ(2, bars[0].Close);
    // Bar 2 is scaled by 0.75: close and open 2 become 1.5, high 4 becomes 3, low 1 becomes 0.75,
    // and volume stays 700; bar 3 is scaled by 0.5, its close 2 becoming 1.
    EXPECT_EQ(1.5f, bars[1].Close);
    EXPECT_EQ(3, bars[1].High);
    EXPECT_EQ(0.75f, bars[1].Low);
    EXPECT_EQ(1.5f, bars[1].Open);
    EXPECT_EQ(700, bars[1].Volume);
    EXPECT_EQ(1, bars[2].Close);
    EXPECT_EQ(2, bars[3].Close);

    // A count of five is more than the four bars, so the call fails and bar 2 keeps its converted
    // close of 1.5.
    EXPECT_FALSE(ConvertPricesByExchangeRate(rates, bars, 5));
    EXPECT_EQ(1.5f, bars[1].Close);
}

} // namespace
} // namespace indicators::testing
