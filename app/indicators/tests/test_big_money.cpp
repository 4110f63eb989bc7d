// The big money index from the instrument's file and from intraday bars,
// and the big money barometer.

#include "FixtureFiles.h"
#include "IndicatorFixtures.h"

#include <platform/testing/testing.h>

namespace indicators::testing {
namespace {

using namespace CalculateInds;

// The day number of the first record; later records step by INCDATE.
constexpr int32_t FirstJuly2003 = 37803;

// 300 weekday records from 1 July 2003: volume 1000 and 100 transactions,
// except where `spikes` puts (record, transactions) with volume 2000. Each
// spike alone in its transactions window stands (T - 100) x 49 / 50 above
// the 50-record average.
std::vector<PriceBar> bigMoneyRecords(std::vector<std::pair<int, int32_t>> spikes, int count = 300)
{
    // Each record has trading flag 1, prices 10, 11, 9 and 10, volume 1000 and 100 transactions in
    // the open-interest field.
    std::vector<PriceBar> records;
    int32_t date = FirstJuly2003;
    for (int k = 1; k <= count; ++k, date = INCDATE(date))
        records.push_back(PriceBar{1, double(date), 10, 11, 9, 10, 1000, 100});
    // Record numbers count from 1, so record k is element k − 1; each spike also doubles the
    // volume to 2000 so that it stands out.
    for (const auto& [record, transactions] : spikes) {
        records[std::size_t(record - 1)].OpenInterest = transactions;
        records[std::size_t(record - 1)].Volume = 2000;
    }
    return records;
}

// Raw values +49, +24.5, -49 and -24.5.
const std::vector<std::pair<int, int32_t>> Spikes{{100, 150}, {160, 125}, {220, 50}, {280, 75}};

// The 400-column chart leaves bars past LastBar on which a test can check that nothing was
// written.
struct IndexChart {
    FixtureFiles files;
    Chart chart{Bars(400)};

    explicit IndexChart(std::vector<PriceBar> records, int lastBar = 300, bool calcOnly = false)
    {
        files.addEod("BHP", std::move(records));
        placeIndicator(chart.slots, *findIndicator(83), 1, lastBar, calcOnly);
        // Value3 is the transactions window, 50 records here.
        chart.slot(1).Value3 = 50;
    }
    bool run(float period = 1, int32_t lastBarDate = 0)
    {
        // Every run reads the code "BHP" from the fixture files; lastBarDate 0 is the default a
        // test can override.
        return CalculateBigMoneyIndex(files, "BHP", chart.values, chart.slots, 1, period, lastBarDate);
    }
    float at(int bar) { return chart.values(1, bar); }
};

TEST(IndicatorBigMoneyIndex, ShowsTransactionsAgainstTheirAverageWhereVolumeStandsOut)
{
    // The largest raw magnitude, 49, maps to 100 and −100, and 24.5 maps to 50 and −50.
    IndexChart index(bigMoneyRecords(Spikes));
    ASSERT_TRUE(index.run());
    EXPECT_FLOAT_EQ(100, index.at(100));
    EXPECT_FLOAT_EQ(50, index.at(160));
    EXPECT_FLOAT_EQ(-100, index.at(220));
    EXPECT_FLOAT_EQ(-50, index.at(280));
    // After a spike the transactions sit below their raised average, but the
    // volume does not stand out.
    EXPECT_EQ(0, index.at(101));
    const IndicatorSlot& head = index.chart.slot(1);
    EXPECT_EQ(1, head.FirstValidBar);
    EXPECT_EQ(-100, head.ScaleMin);
    EXPECT_EQ(100, head.ScaleMax);
    // The scale runs from −100 to 100, a unit of 200.
    EXPECT_EQ(200, head.ScaleUnit);
    // Bar 301 lies past LastBar 300 and keeps Untouched.
    EXPECT_EQ(Untouched, index.at(301));
}

TEST(IndicatorBigMoneyIndex, RecordsAfterTheChartsLastDateCountOnlyTowardsTheScale)
{
    std::vector<std::pair<int, int32_t>> spikes = Spikes;
    spikes.push_back({290, 20}); // -78.4
    const std::vector<PriceBar> records = bigMoneyRecords(spikes);
    IndexChart index(records, 100);
    ASSERT_TRUE(index.run(1, static_cast<int32_t>(records[249].Date)));
    // Record 250 lands on bar 100 and record 220 on bar 70; record 290 sets
    // the smallest, record 100 is older than the chart and does not count.
    EXPECT_NEAR(-49.0 / 78 * 100, index.at(70), 1e-4);
    // Record 250 is no spike, so bar 100 shows 0.
    EXPECT_EQ(0, index.at(100));
}

TEST(IndicatorBigMoneyIndex, ChartBarsOlderThanEveryRecordShowNothing)
{
    // Record 100 shows on bar 200, so record k lands on bar k + 100 and bars 1 to 100 have no
    // record and show 0.
    IndexChart index(bigMoneyRecords(Spikes), 400);
    ASSERT_TRUE(index.run());
    EXPECT_EQ(0, index.at(1));
    EXPECT_EQ(0, index.at(100));
    EXPECT_FLOAT_EQ(100, index.at(200)); // record 100
}

TEST(IndicatorBigMoneyIndex, SettingsOutsideTheirRangesTakeTheFactorySettings)
{
    IndexChart factory(bigMoneyRecords(Spikes));
    // The reference run uses transactions window 150 and the volume setting left by
    // placeIndicator.
    factory.chart.slot(1).Value3 = 150;
    ASSERT_TRUE(factory.run());
    struct Case {
        float volumePeriod;
        float transactionPeriod;
    };
    // Each case puts one setting out of range, volume 5 or 40 or transactions 30 or 151, and
    // expects every bar to equal the reference run.
    for (const Case& c : {Case{5, 150}, Case{40, 150}, Case{20, 30}, Case{20, 151}}) {
        IndexChart index(bigMoneyRecords(Spikes));
        index.chart.slot(1).Value1 = c.volumePeriod;
        index.chart.slot(1).Value3 = c.transactionPeriod;
        ASSERT_TRUE(index.run());
        for (int bar = 1; bar <= 300; ++bar)
            ASSERT_EQ(factory.at(bar), index.at(bar)) << c.volumePeriod << ", " << c.transactionPeriod << ": bar "
                                                      << bar;
    }
}

TEST(IndicatorBigMoneyIndex, ChartPeriodChoosesTheBars)
{
    // Periods 5 and 21 pick weekly and monthly block reads; 20 and 1 stay daily.
    for (const auto& [period, mode] : {std::pair<float, int16_t>{5, WeeklyBars}, std::pair<float, int16_t>{21, MonthlyBars},
                                       std::pair<float, int16_t>{20, DailyBars}, std::pair<float, int16_t>{1, DailyBars}}) {
        IndexChart index(bigMoneyRecords(Spikes));
        // The period bars for the mode are added so that a block read in that mode finds records.
        index.files.addPeriodBars("BHP", mode, bigMoneyRecords(Spikes));
        EXPECT_TRUE(index.run(period)) << "period " << period;
        // Only the mode of the last block read is checked.
        EXPECT_EQ(mode, index.files.blockReads().back().mode) << "period " << period;
    }
}

TEST(IndicatorBigMoneyIndex, TooFewRecordsTellTheUserUnlessNumbersOnly)
{
    struct Case {
        float period;
        int16_t mode;
        const char* chart;
    };
    for (const Case& c : {Case{1, DailyBars, "this chart."}, Case{5, WeeklyBars, "a weekly chart."},
                          Case{30, MonthlyBars, "a monthly chart."}}) {
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        // 150 records cannot fill a transactions window of 150, so every run here fails.
        IndexChart index(bigMoneyRecords({}, 150));
        index.chart.slot(1).Value3 = 150;
        index.files.addPeriodBars("BHP", c.mode, bigMoneyRecords({}, 150));
        EXPECT_FALSE(index.run(c.period));
        // The message names the chart kind by the period; the beep count is 0 and bar 1 stays
        // Untouched.
        expectOneMessage(messages,
                         std::string("There are insufficient transaction details to display the\r\n"
                                     "Dunmore Big Money Index on ")
                             + c.chart + "\r\n",
                         "Indicator Error", platform::MB_Critical, 0);
        EXPECT_EQ(Untouched, index.at(1));
    }
    tqtest::ScriptedMessageBox silent;
    // The same shortage on a numbers-only chart, then with a QuietCalculations object in scope;
    // both are expected only to return false.
    IndexChart numbersOnly(bigMoneyRecords({}, 150), 300, true);
    numbersOnly.chart.slot(1).Value3 = 150;
    EXPECT_FALSE(numbersOnly.run());
    IndexChart quiet(bigMoneyRecords({}, 150));
    quiet.chart.slot(1).Value3 = 150;
    QuietCalculations quietly;
    EXPECT_FALSE(quiet.run());
}

TEST(IndicatorBigMoneyIndex, AMissingFileIsFalseWithoutAMessage)
{
    tqtest::ScriptedMessageBox silent;
    IndexChart index(bigMoneyRecords(Spikes));
    // No records are added under "NAB", so the run fails and bar 1 stays Untouched.
    EXPECT_FALSE(CalculateBigMoneyIndex(index.files, "NAB", index.chart.values, index.chart.slots, 1, 1, 0));
    EXPECT_EQ(Untouched, index.at(1));
}

// ---- Intraday and the barometer ---------------------------------------------------

Bars tradedBars(std::vector<std::array<int32_t, 2>> volumeAndTransactions)
{
    // Transactions go in the open-interest field, which the index reads as transactions.
    Bars bars;
    for (const auto& [volume, transactions] : volumeAndTransactions)
        bars.push_back(TestBar{0, 10, 11, 9, 10, volume, transactions});
    return bars;
}

TEST(IndicatorBigMoneyIndex, IntradayMeasuresAgainstTheWholeChartsAverage)
{
    // Volume average over 2; transactions average 100 over bars 2..5 (bar 1
    // has none).
    const Bars bars = tradedBars({{100, 0}, {100, 50}, {300, 150}, {100, 100}, {400, 100}});
    // Bars 2 and 3 sit 50 below and 50 above the average 100; bars 3 and 5 have volume above the
    // volume average, and of these only bar 3 has a non-zero raw value, which shows as 100.
    Chart chart(bars);
    placeIndicator(chart.slots, *findIndicator(83), 1, 5);
    chart.slot(1).Value1 = 2;
    chart.slot(1).Value2 = 0;
    ASSERT_TRUE(CalculateBigMoneyIndexIntraday(chart.view(), chart.values, chart.slots, 1));
    // Raw values 0, -50, 50, 0, 0; bars 3 and 5 stand out in volume.
    EXPECT_EQ((std::vector<float>{0, 0, 100, 0, 0}), std::vector<float>(chart.values.line(1).begin(),
                                                                         chart.values.line(1).begin() + 5));

    Chart byDefault(bars), twenty(bars);
    // A volume period of 0 is expected to give the same bars as 20.
    for (auto& [c, period] : {std::pair<Chart*, float>{&byDefault, 0}, std::pair<Chart*, float>{&twenty, 20}}) {
        placeIndicator(c->slots, *findIndicator(83), 1, 5);
        c->slot(1).Value1 = period;
        ASSERT_TRUE(CalculateBigMoneyIndexIntraday(c->view(), c->values, c->slots, 1));
    }
    for (int bar = 1; bar <= 5; ++bar)
        EXPECT_EQ(twenty.values(1, bar), byDefault.values(1, bar)) << "bar " << bar;
}

TEST(IndicatorBigMoneyBarometer, IsTheAverageTradeSize)
{
    Chart chart(tradedBars({{5000, 50}, {3000, 0}, {900, 3}}));
    placeIndicator(chart.slots, *findIndicator(84), 1, 3);
    ASSERT_TRUE(CalculateBigMoneyBarometer(chart.view(), chart.values, chart.slots, 1));
    // Average trade size is volume over transactions: 5000/50 = 100 and 900/3 = 300, and a bar
    // with no transactions shows 0.
    EXPECT_EQ((std::vector<float>{100, 0, 300}), std::vector<float>(chart.values.line(1).begin(),
                                                                     chart.values.line(1).begin() + 3));
    // The largest value, 300, sets both the top of the scale and the unit.
    EXPECT_EQ(300, chart.slot(1).ScaleMax);
    EXPECT_EQ(300, chart.slot(1).ScaleUnit);

    Chart none(tradedBars({{5000, 0}, {3000, 0}}));
    placeIndicator(none.slots, *findIndicator(84), 1, 2);
    // With no transactions on any bar there is no trade size to show, and the barometer fails.
    EXPECT_FALSE(CalculateBigMoneyBarometer(none.view(), none.values, none.slots, 1));
}

} // namespace
} // namespace indicators::testing
