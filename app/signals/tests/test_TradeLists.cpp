/*
 * Checks how trade lists are built from chart signals. BuildManualTradeList sorts the hand-placed
 * arrow store by date in place and pairs entry arrows (3 long, -3 short) with exit arrows (2 and
 * -2). BuildSignalTradeList pairs the B and S codes of each arrow-table column in bar order, one
 * direction per call, and appends to the list. BuildTradeList runs the hand-placed pass first,
 * then the signal passes, and shows the amount warning as a message box that the tests capture
 * with ScriptedMessageBox. Arrow stores, bars and trade lists are all 1-based with element 0
 * unused.
 */
#include <signals/TradeLists.h>

#include "SignalTestSupport.h"

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TradingSignals;

namespace {

ChartArrow arrow(int16_t type, double date, float price)
{
    ChartArrow a;
    a.ArrowType = type;
    a.Date = date;
    a.Price = price;
    return a;
}

// The arrow store with arrows 1.. (element 0 unused).
std::vector<ChartArrow> store(std::vector<ChartArrow> arrows)
{
    arrows.insert(arrows.begin(), ChartArrow{});
    return arrows;
}

// In BuildManualTradeList, kByUnits gives every trade 100 units and kByMoney divides 5000 by the
// entry price; the signal builders take units from their amount argument instead.
const TradeSizing kByUnits{0, 5000, 100};
const TradeSizing kByMoney{1, 5000, 100};

// Bars 1..n on days 100.., closing at 1, 2, 3 ...; high close + 1, low
// close - 1; open close - 0.5.
struct SignalFixture {
    // Bar b has date 100 + b and close b, so a trade's profit per unit is the difference of its
    // bar numbers.
    explicit SignalFixture(int n) : bars(std::size_t(n + 1))
    {
        arrows.reset(n);
        header.LoadedBars = int16_t(n);
        for (int b = 1; b <= n; ++b) {
            PriceBar& bar = bars[std::size_t(b)];
            bar.Date = 100 + b;
            bar.Close = float(b);
            bar.High = float(b) + 1;
            bar.Low = float(b) - 1;
            bar.Open = float(b) - 0.5f;
        }
    }
    void column(int column, int id, const std::string& codes) { signaltest::SetColumn(arrows, column, id, codes); }
    std::vector<PriceBar> bars;
    SignalArrowTable arrows;
    ChartHeader header;
};

} // namespace

TEST(BuildManualTradeList, OneExitClosesEveryLongTradeEnteredBeforeIt)
{
    // Stored out of date order: the store is sorted by the builder.
    auto arrows = store({arrow(2, 110, 2.5f), arrow(3, 105, 2.0f), arrow(3, 100, 1.0f), arrow(2, 120, 3.0f),
                         arrow(1, 90, 9.0f)});
    std::vector<TradeRecord> list;
    // Once sorted, the store holds type 1 on day 90, which makes no trade, then entries on days
    // 100 and 105 and exits on days 110 and 120. Both trades end at the last exit, 3.0 on day 120.
    // Trade 1 earns (3.0 - 1.0) x 100 = 200 with ratio 3.0, and its time counts days 100..120 with
    // both ends, 21; trade 2 counts 105..120, 16.
    const ManualTrades result = BuildManualTradeList(arrows, 5, list, false, kByUnits);
    EXPECT_EQ(result.Count, 2);
    EXPECT_EQ(result.LastCompleted, 2);
    for (std::size_t k = 1; k < arrows.size() - 1; ++k)
        EXPECT_LE(arrows[k].Date, arrows[k + 1].Date) << "the store stays sorted";
    ASSERT_EQ(list.size(), 3u);
    for (int i : {1, 2}) {
        const TradeRecord& t = list[std::size_t(i)];
        EXPECT_EQ(t.ExitDate, 120) << "the second exit moves the exit of both trades";
        EXPECT_EQ(t.ExitPrice, 3.0f);
        EXPECT_EQ(t.Closed, -1);
        EXPECT_EQ(t.Units, 100);
        EXPECT_EQ(t.IndicatorId, 0);
    }
    EXPECT_EQ(list[1].EnterPrice, 1.0f);
    EXPECT_DOUBLE_EQ(list[1].Profit, 200.0);
    EXPECT_FLOAT_EQ(list[1].ValueRatio, 3.0f);
    EXPECT_EQ(list[1].TimeInTrade, 21);
    EXPECT_EQ(list[2].TimeInTrade, 16);
}

TEST(BuildManualTradeList, LongThenShortTradesWithTheirOpenOnesCounted)
{
    auto arrows = store({arrow(-2, 99, 7), arrow(-3, 100, 5), arrow(-2, 100, 4), arrow(3, 101, 2), arrow(-3, 103, 6)});
    std::vector<TradeRecord> list;
    // Long trades come before short ones whatever their dates. The long entry on day 101 is trade
    // 1. The short entered at 5 on day 100 and closed at 4 that same day makes (5 - 4) x 100 = 100
    // with ratio 5 / 4. The short entered on day 103 stays open.
    const ManualTrades result = BuildManualTradeList(arrows, 5, list, false, kByUnits);
    ASSERT_EQ(result.Count, 3);
    EXPECT_EQ(list[1].Direction, kLongTrade);
    EXPECT_EQ(list[1].ExitDate, 0) << "a long entry without an exit stays open";
    EXPECT_EQ(result.LastCompleted, 0);
    const TradeRecord& closed = list[2];
    EXPECT_EQ(closed.Direction, kShortTrade);
    EXPECT_EQ(closed.ExitDate, 100) << "the exit before every entry closed nothing; the same-day exit does";
    EXPECT_EQ(closed.TimeInTrade, 1);
    EXPECT_DOUBLE_EQ(closed.Profit, 100.0);
    EXPECT_FLOAT_EQ(closed.ValueRatio, 1.25f);
    EXPECT_EQ(list[3].ExitDate, 0);
}

TEST(BuildManualTradeList, SizingByMoneyWarnsOnlyForALongEntryDearerThanTheMoney)
{
    struct Case {
        const char* name;
        int16_t entryType;
        float price;
        int32_t units;
        bool warning;
    };
    // With 5000 of money, a price of 3.00 gives 1666.67, kept as 1667 units. At 6000 both
    // directions get 1 unit, but only the long warns. A price of 0 is taken as 1.
    const Case cases[] = {
        {"long at 3.00", 3, 3.0f, 1667, false},
        {"long above the money", 3, 6000, 1, true},
        {"short above the money", -3, 6000, 1, false},
        {"long at 0 counts as 1", 3, 0, 5000, false},
    };
    for (const Case& c : cases) {
        auto arrows = store({arrow(c.entryType, 100, c.price)});
        std::vector<TradeRecord> list;
        const ManualTrades result = BuildManualTradeList(arrows, 1, list, false, kByMoney);
        ASSERT_EQ(result.Count, 1) << c.name;
        EXPECT_EQ(list[1].Units, c.units) << c.name;
        EXPECT_EQ(result.AmountWarning, c.warning) << c.name;
    }
}

TEST(BuildSignalTradeList, EachPassPairsItsColumnsCodesInBarOrder)
{
    SignalFixture f(8);
    f.column(2, 8, "S.B..S.B"); // a sell before the first buy opens nothing in a long pass
    f.column(5, 1, ".B.S....");
    std::vector<TradeRecord> list;
    float amount = 100;
    // In the long pass, column 2 pairs the B at bar 3 (close 3) with the S at bar 6 (close 6), (6
    // - 3) x 100 = 300, and leaves bar 8's B open. Column 5 gives bars 2 to 4, three days counted
    // with both ends.
    SignalTrades result = BuildSignalTradeList(f.bars, f.arrows, f.header, list, amount, false, 0, kByUnits);
    ASSERT_EQ(result.Count, 3);
    EXPECT_EQ(list[1].IndicatorId, 8);
    EXPECT_EQ(list[1].EnterDate, 103);
    EXPECT_EQ(list[1].ExitDate, 106);
    EXPECT_DOUBLE_EQ(list[1].Profit, 300.0);
    EXPECT_EQ(list[2].EnterDate, 108) << "left open at the column's end";
    EXPECT_EQ(list[2].Closed, 0);
    EXPECT_EQ(list[3].IndicatorId, 1);
    EXPECT_EQ(list[3].TimeInTrade, 3);

    // In the short pass, the S at bar 1 (close 1) is closed by the B at bar 3 (close 3), (1 - 3) x
    // 100 = -200 with ratio 1 / 3, after the three long trades already in the list.
    result = BuildSignalTradeList(f.bars, f.arrows, f.header, list, amount, true, 0, kByUnits);
    ASSERT_EQ(result.Count, 6) << "the short pass appends";
    EXPECT_EQ(list[4].Direction, kShortTrade);
    EXPECT_EQ(list[4].EnterDate, 101);
    EXPECT_EQ(list[4].ExitDate, 103);
    EXPECT_DOUBLE_EQ(list[4].Profit, -200.0);
    EXPECT_FLOAT_EQ(list[4].ValueRatio, 1.0f / 3.0f);
}

TEST(BuildSignalTradeList, PriceAmountAndSizing)
{
    struct Case {
        const char* name;
        int16_t priceToUse;
        float amount;
        TradeSizing sizing;
        float enterPrice;
        int32_t units;
        float amountAfter;
        bool warning;
    };
    // Bar 2: open 1.5, high 3, low 1, close 2.
    const Case cases[] = {
        {"close", 0, 100, kByUnits, 2.0f, 100, 100, false},
        {"open", 1, 100, kByUnits, 1.5f, 100, 100, false},
        {"high", 2, 100, kByUnits, 3.0f, 100, 100, false},
        {"low", 3, 100, kByUnits, 1.0f, 100, 100, false},
        {"middle of the range", 4, 100, kByUnits, 2.0f, 100, 100, false},
        {"amount 0", 0, 0, kByUnits, 2.0f, 10000, 10000, false},
        {"amount 2000000", 0, 2000000, kByUnits, 2.0f, 10000, 10000, false},
        {"amount 1000000 stays", 0, 1000000, kByUnits, 2.0f, 1000000, 1000000, false},
        {"by money", 0, 100, kByMoney, 2.0f, 2500, 100, false},
        {"by money below the price", 0, 100, {1, 1.5f, 100}, 2.0f, 1, 100, true},
    };
    // priceToUse 0 to 4 picks bar 2's close, open, high, low or the middle of high and low. An
    // amount of 0 or 2000000 is written back as 10000. Sizing by money, 5000 / 2 gives 2500 units,
    // while 1.5 at a price of 2 gives 1 unit and the warning.
    for (const Case& c : cases) {
        SignalFixture f(3);
        f.column(1, 6, ".BS");
        std::vector<TradeRecord> list;
        float amount = c.amount;
        const SignalTrades result =
            BuildSignalTradeList(f.bars, f.arrows, f.header, list, amount, false, c.priceToUse, c.sizing);
        ASSERT_EQ(result.Count, 1) << c.name;
        EXPECT_EQ(list[1].EnterPrice, c.enterPrice) << c.name;
        EXPECT_EQ(list[1].Units, c.units) << c.name;
        EXPECT_EQ(amount, c.amountAfter) << c.name;
        EXPECT_EQ(result.AmountWarning, c.warning) << c.name;
    }
    SignalFixture middle(1);
    middle.bars[1].High = 12;
    middle.bars[1].Low = 10;
    middle.column(1, 6, "B");
    std::vector<TradeRecord> list;
    float amount = 100;
    BuildSignalTradeList(middle.bars, middle.arrows, middle.header, list, amount, false, 4, kByUnits);
    EXPECT_EQ(list[1].EnterPrice, 11.0f) << "high 12 and low 10 enter at 11";
}

TEST(BuildTradeList, HandPlacedTradesFirstThenLongAndShortSignalTradesBeyondTheBarCount)
{
    SignalFixture f(4);
    f.column(1, 6, "BSBS");
    f.column(2, 9, "SBSB");
    auto arrows = store({arrow(3, 101, 1.0f), arrow(2, 102, 2.0f)});
    const TradeSources sources{f.bars, f.arrows, f.header, arrows, 2, 8};
    std::vector<TradeRecord> list;
    float amount = 100;
    tqtest::ScriptedMessageBox box;
    // Type 2 builds both directions: 1 hand-placed trade, then two long and two short trades from
    // each of the columns BSBS and SBSB, 9 in all against 4 bars and 2 arrows.
    const TradeListResult result = BuildTradeList(sources, list, amount, 0, 2, kByUnits);
    // 1 hand-placed, 4 long and 4 short signal trades: more than bars and
    // arrows together.
    ASSERT_EQ(result.Count, 9);
    EXPECT_EQ(result.LastCompleted, 1);
    const int16_t ids[] = {0, 6, 6, 9, 9, 6, 6, 9, 9};
    const int16_t directions[] = {0, 0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(list[std::size_t(i)].IndicatorId, ids[i - 1]) << i;
        EXPECT_EQ(list[std::size_t(i)].Direction, directions[i - 1]) << i;
    }

    const TradeSources noMarks{f.bars, f.arrows, f.header, arrows, 2, 0};
    for (int16_t type : {0, 1, 2})
        EXPECT_EQ(BuildTradeList(noMarks, list, amount, 0, type, kByUnits).Count, 1)
            << "without marks only the hand-placed trades, whatever the direction";
}

TEST(BuildTradeList, TheAmountWarningIsShownOncePerBuilder)
{
    SignalFixture f(4);
    f.column(1, 6, "BSBS");
    const TradeSources sources{f.bars, f.arrows, f.header, {}, 0, 4};
    std::vector<TradeRecord> list;
    float amount = 100;
    tqtest::ScriptedMessageBox box;
    // Money of 0.5 lies below every close, so both trades raise the warning, yet only one message
    // and one beep appear.
    box.answer(platform::IDOK);
    BuildTradeList(sources, list, amount, 0, 0, {1, 0.5f, 100});
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, kAmountWarningMessage);
    EXPECT_EQ(box.messages()[0].title, "Warning");
    EXPECT_EQ(box.beeps(), 1);
}

TEST(TimeBetween, CountsDayOrMinuteBoundariesWithBothEnds)
{
    // Day 100 to itself counts 1, and 100.9 to 101.1 crosses one day boundary, so it counts 2. In
    // minutes, 10:00 to 10:30 counts 31, and two seconds spanning a minute boundary count 2.
    EXPECT_EQ(TimeBetween(100.0, 100.0, false), 1);
    EXPECT_EQ(TimeBetween(100.9, 101.1, false), 2);
    const double tenAm = 100 + 10.0 / 24;
    EXPECT_EQ(TimeBetween(tenAm, tenAm + 30.0 / 1440, true), 31);
    EXPECT_EQ(TimeBetween(tenAm + 59.0 / 86400, tenAm + 61.0 / 86400, true), 2);
}
