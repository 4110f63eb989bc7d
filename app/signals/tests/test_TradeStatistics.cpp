/*
 * Checks the statistics shown for a trade list. AmountsOf applies brokerage to each leg of a
 * trade. CalculateTradeStats turns the trades of one indicator id into grid rows and summary texts
 * and writes each profit back into the list. RecalculateTrades resizes trades and completes or
 * reopens the latest one, and the export and report helpers format those texts. Trade lists are
 * 1-based, as listOf builds them, and StatsContext supplies the current date, the date format and
 * the intraday flag used for open trades and periods.
 */
#include <signals/TradeStatistics.h>

#include "SignalTestSupport.h"
#include "TradeStatsReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TradingSignals;

namespace {

// Brokerage is {minimum, percent, tax factor}. On legs of 2000 or 2500, 1 % falls below 29.95, so
// the minimum applies to each leg.
const Brokerage kBrokerage{29.95, 1, 1};

TradeRecord trade(int16_t direction, int32_t units, double enter, float enterPrice, double exit, float exitPrice,
                  int16_t id = 6)
{
    return signaltest::Trade(id, direction, units, enter, enterPrice, exit, exitPrice);
}

std::vector<TradeRecord> listOf(std::vector<TradeRecord> trades)
{
    trades.insert(trades.begin(), TradeRecord{});
    return trades;
}

// StartUpDate 45000 is the program's today, so an open trade entered on 44050 counts 950 days.
StatsContext daily()
{
    StatsContext context;
    context.StartUpDate = 45000;
    context.LongDateFormat = "DD-MMM-YYYY";
    return context;
}

} // namespace

TEST(TradeStatistics, BrokerageIsAMinimumPerLegAndFollowsTheDirection)
{
    // For a long trade, entry is 2000 + 29.95 = 2029.95 and exit is 2500 - 29.95 = 2470.05. That
    // gives a profit of 440.10, or 0.4401 per unit, and 440.10 / 2029.95 = 21.68 %.
    const TradeAmounts bought = AmountsOf(trade(kLongTrade, 1000, 44000, 2.0f, 44010, 2.5f), kBrokerage);
    EXPECT_NEAR(bought.Entry, 2029.95, 1e-9);
    EXPECT_NEAR(bought.Exit, 2470.05, 1e-9);
    EXPECT_NEAR(bought.Profit, 440.10, 1e-9);
    EXPECT_NEAR(bought.PerUnit, 0.44010, 1e-9);
    EXPECT_NEAR(bought.Percent, 21.68, 0.005);

    // For a short trade brokerage runs the other way: 2000 - 29.95 is received and 2500 + 29.95
    // paid back, a loss of 559.90.
    const TradeAmounts sold = AmountsOf(trade(kShortTrade, 1000, 44000, 2.0f, 44010, 2.5f), kBrokerage);
    EXPECT_NEAR(sold.Entry, 1970.05, 1e-9);
    EXPECT_NEAR(sold.Exit, 2529.95, 1e-9);
    EXPECT_NEAR(sold.Profit, -559.90, 1e-9);

    EXPECT_NEAR(BrokerageOf({29.95, 1, 1.1}, 10000), 110.0, 1e-9) << "the percentage above the minimum, with tax";
    const TradeAmounts nothing = AmountsOf(trade(kLongTrade, 0, 44000, 0, 44001, 0), {0, 0, 1});
    EXPECT_EQ(nothing.PerUnit, 0) << "no units: no division";
    EXPECT_EQ(nothing.Percent, 0) << "no entry amount: no division";
}

TEST(TradeStatistics, GridRowsAndSummaryOfOneTradeType)
{
    auto list = listOf({trade(kShortTrade, 1000, 44020, 2.0f, 44030, 2.5f), trade(kLongTrade, 1000, 44000, 2.0f, 44010, 2.5f),
                        trade(kLongTrade, 10, 44040, 10.0f, 44041, 10.01f, 9), trade(kLongTrade, 100, 44050, 5, 0, 0)});
    // Id 6 keeps three of the four trades, ordered by entry date, with TradeIndex pointing back
    // into the list.
    const TradeStats stats = CalculateTradeStats(list, 6, kBrokerage, daily());
    ASSERT_EQ(stats.Rows.size(), 3u);
    const StatsRow& first = stats.Rows[0];
    EXPECT_EQ(first.TradeIndex, 2) << "rows in entry order";
    EXPECT_EQ(first.Cells[0], "L");
    EXPECT_EQ(first.Cells[1], "1000");
    EXPECT_EQ(first.Cells[2], "18-Jun-2020");
    EXPECT_EQ(first.Cells[3], "2.000");
    EXPECT_EQ(first.Cells[5], "2.500");
    EXPECT_EQ(first.Cells[6], "440.10");
    EXPECT_EQ(first.Cells[7], "0.440");
    EXPECT_EQ(first.Cells[9], "21.68");
    EXPECT_EQ(first.Cells[10], "11");
    EXPECT_FALSE(first.Loss);
    const StatsRow& shortRow = stats.Rows[1];
    EXPECT_EQ(shortRow.Cells[0], "S");
    EXPECT_EQ(shortRow.Cells[6], "-559.90");
    EXPECT_TRUE(shortRow.Loss) << "drawn in red";
    EXPECT_NEAR(list[1].Profit, -559.90, 1e-9) << "the profit after brokerage is written back";
    const StatsRow& open = stats.Rows[2];
    EXPECT_EQ(open.Cells[4], "");
    EXPECT_EQ(open.Cells[6], "");
    EXPECT_EQ(open.Cells[10], "950") << "days from the entry to the program's today";

    // Summary indexes, as the export labels them: 0 losing, 1 profitable, 2 total profit, 3 to 5
    // shortest, longest and average period, 6 per-unit profit, 7 average per trade, 8 trades, 9
    // gains, 10 losses, 11 average per day. The open trade is left out of the counts and profits.
    const SummaryTexts& s = stats.Summary;
    EXPECT_EQ(s[1], "1");
    EXPECT_EQ(s[0], "1");
    EXPECT_EQ(s[8], "2");
    EXPECT_EQ(s[9], "440.10");
    EXPECT_EQ(s[10], "559.90");
    EXPECT_EQ(s[2], "-119.80");
    EXPECT_EQ(s[3], "11 Days");
    EXPECT_EQ(s[4], "950 Days");
    EXPECT_EQ(s[5], "324 Days") << "(11 + 11 + 950) / 3: the open trade is counted as well as its days";
    EXPECT_EQ(s[7], "-59.90");
    // Per unit, 0.4401 - 0.5599 = -0.1198. Per day, -119.80 is spread over the 972 days of all
    // three rows. Both show as -0.12.
    EXPECT_EQ(s[6], "-0.12");
    EXPECT_EQ(s[11], "-0.12");

    const TradeStats other = CalculateTradeStats(list, 9, kBrokerage, daily());
    ASSERT_EQ(other.Rows.size(), 1u);
    EXPECT_EQ(other.Rows[0].Cells[3], "10.000") << "a price of exactly 10 shows three decimals";
    EXPECT_EQ(other.Rows[0].Cells[5], "10.01");
}

TEST(TradeStatistics, EdgesOfTheSummary)
{
    StatsContext today = daily();
    // Every trade open and entered today: no trade counted, no period.
    auto open = listOf({trade(kLongTrade, 100, 45000, 5, 0, 0)});
    SummaryTexts s = CalculateTradeStats(open, 6, kBrokerage, today).Summary;
    EXPECT_EQ(s[8], "0");
    EXPECT_EQ(s[7], "0");
    EXPECT_EQ(s[6], "0.00");
    // With no trade counted, shortest and longest keep their starting values, 999999 and -1.
    EXPECT_EQ(s[3], "999999 Days");
    EXPECT_EQ(s[4], "-1 Days");
    EXPECT_EQ(s[5], "0 Days");
    EXPECT_EQ(s[11], "0.00") << "a total period of 0 divides nothing";

    // A closed trade with a profit of exactly 0 is profitable.
    auto even = listOf({trade(kLongTrade, 100, 44000, 5, 44002, 5)});
    s = CalculateTradeStats(even, 6, {0, 0, 1}, today).Summary;
    EXPECT_EQ(s[1], "1");
    EXPECT_EQ(s[0], "0");
    EXPECT_EQ(s[9], "0.00");

    today.Intraday = true;
    auto minutes = listOf({trade(kLongTrade, 100, 44000 + 0.5, 5, 44000 + 0.5 + 3.0 / 1440, 6)});
    // TimeInTrade is set to 4 although the exit comes 3 minutes later, and the summary shows 4, so
    // it reads the stored value.
    minutes[1].TimeInTrade = 4;
    const TradeStats intraday = CalculateTradeStats(minutes, 6, kBrokerage, today);
    EXPECT_EQ(intraday.Rows[0].Cells[2], "18-Jun, 12:00");
    EXPECT_EQ(intraday.Rows[0].Cells[4], "12:03");
    EXPECT_EQ(intraday.Summary[3], "4 Minutes");
    EXPECT_EQ(StatsHeadings(true)[10], "Minutes in Trade");
}

TEST(RecalculateTrades, ResizesEveryTradeAndCompletesOrReopensTheLatest)
{
    auto list = listOf({trade(kLongTrade, 10, 44000, 3.0f, 44001, 4.0f), trade(kShortTrade, 10, 44002, 0, 0, 0),
                        trade(kShortTrade, 10, 44003, 5.0f, 0, 0)});
    int32_t lastCompleted = 0;
    Recalculation request;
    request.DollarsPerTrade = 5000;
    request.LatestTrade = 3;
    request.CompleteLast = true;
    request.LastDate = 44010;
    request.LastPrice = 4.0f;
    request.StartUpDate = 44020;
    // Trade 1 gets 5000 / 3 = 1666.67, kept as 1667 units. CompleteLast closes trade 3 at 44010
    // and 4.0, counting 44003..44010 as 8 days, and lastCompleted becomes 2.
    RecalculateTrades(list, request, lastCompleted);
    EXPECT_EQ(list[1].Units, 1667);
    EXPECT_EQ(list[2].Units, 1) << "an entry price of 0";
    EXPECT_EQ(lastCompleted, 2);
    EXPECT_EQ(list[3].ExitDate, 44010);
    EXPECT_EQ(list[3].ExitPrice, 4.0f);
    EXPECT_FLOAT_EQ(list[3].ValueRatio, 1.25f) << "a short trade's ratio is entry over exit";
    EXPECT_EQ(list[3].TimeInTrade, 8);
    EXPECT_EQ(list[3].Closed, 0) << "still the builders' open trade";
    EXPECT_EQ(list[2].ExitDate, 0) << "before the latest trade's predecessor";

    const TradeStats stats = CalculateTradeStats(list, 6, {0, 0, 1}, daily());
    EXPECT_EQ(stats.Rows[2].Cells[6], "1000.00") << "completed by its direction: (5 - 4) x 1000";

    request.CompleteLast = false;
    // Once reopened, the time runs to StartUpDate: 44003..44020 is 18 days.
    RecalculateTrades(list, request, lastCompleted);
    EXPECT_EQ(list[3].ExitDate, 0) << "unticked: open again";
    EXPECT_EQ(list[3].Profit, 0);
    EXPECT_EQ(list[3].TimeInTrade, 18);

    // With no money per trade, 0 or 2000000 units both fall back to 10000.
    for (double units : {0.0, 2000000.0}) {
        request.DollarsPerTrade = 0;
        request.UnitsPerTrade = units;
        RecalculateTrades(list, request, lastCompleted);
        EXPECT_EQ(list[1].Units, 10000) << units;
    }
}

TEST(RecalculateTrades, CompletingHandPlacedTradesLeavesTheClosedOnesAlone)
{
    auto list = listOf({trade(kLongTrade, 10, 44000, 3, 0, 0, 0), trade(kShortTrade, 10, 44001, 3, 44002, 2, 0),
                        trade(kShortTrade, 10, 44003, 3, 0, 0, 0)});
    int32_t lastCompleted = 0;
    Recalculation request;
    request.UnitsPerTrade = 10;
    request.LatestTrade = 3;
    request.ClientTradesShown = true;
    request.CompleteLast = true;
    request.LastDate = 44010;
    request.LastPrice = 4;
    // With ClientTradesShown, both open trades are completed at LastDate, not only the latest, and
    // lastCompleted keeps the value passed in.
    RecalculateTrades(list, request, lastCompleted);
    EXPECT_EQ(lastCompleted, 0) << "the builder's value stands for hand-placed trades";
    EXPECT_EQ(list[1].ExitDate, 44010);
    EXPECT_EQ(list[2].ExitDate, 44002) << "a closed trade keeps its exit";
    EXPECT_EQ(list[3].ExitDate, 44010);
}

TEST(TradeStatsExport, CellsWithACommaAreQuotedAndTheFileNameGetsCsv)
{
    // A cell holding a comma or a quote is wrapped in quotes, with its inner quotes doubled.
    EXPECT_EQ(CsvLine({"L", "Jun.13, 2020", "2.50", "say \"hi\""}), "L,\"Jun.13, 2020\",2.50,\"say \"\"hi\"\"\"");
    // Any extension is replaced by .CSV, and a dot in a folder name is not taken as one. The base
    // name con gets ! appended, and a path ending in a separator gives an empty result.
    const std::pair<std::string, std::string> paths[] = {
        {"/data/out/results.txt", "/data/out/results.CSV"},
        {"/data/out/results", "/data/out/results.CSV"},
        {"/data/my.folder/trades", "/data/my.folder/trades.CSV"},
        {"/data/out/con.csv", "/data/out/con!.CSV"},
        {"/data/out/", ""},
    };
    for (const auto& [chosen, written] : paths)
        EXPECT_EQ(ExportFilePath(chosen), written) << chosen;

    ExportBlock block;
    block.Name = "RSI";
    block.Rows = {{"L", "1000", "18-Jun-2020", "2.000", "23-Jun-2020", "2.500", "440.10", "0.440", "21.68", "11"}};
    block.Summary = {"0", "1", "440.10", "11 Days", "11 Days", "11 Days", "0.44", "440.10", "1", "440.10", "0.00",
                     "40.01"};
    block.Summary[3] = "999999 Days";
    block.Summary[4] = "-1 Days";
    // Every row and summary line ends in CRLF. The summary follows this label order, with the Days
    // suffix dropped, and an empty line closes the block.
    EXPECT_EQ(ExportBlockText(block), "RSI\r\n"
                                      "L,1000,18-Jun-2020,2.000,23-Jun-2020,2.500,440.10,0.440,21.68,11\r\n"
                                      "Profitable Trades, 1\r\n"
                                      "Lossing Trades, 0\r\n"
                                      "Total Trades, 1\r\n"
                                      "Total Gains, 440.10\r\n"
                                      "Total Losses, 0.00\r\n"
                                      "Total Profit, 440.10\r\n"
                                      "Average Profit / Trade, 440.10\r\n"
                                      "Average Profit / Day, 40.01\r\n"
                                      "Per Unit Profit, 0.44\r\n"
                                      "Shortest Period, 999999\r\n"
                                      "Longest Period, -1\r\n"
                                      "Average Period, 11\r\n"
                                      "\r\n");
}

TEST(TradeStatsReport, TheTotalIsTheSumOfTheShownProfits)
{
    ReportTable table;
    table.Rows = {{"S", "10", "d", "1.000", "e", "1.100", "-1.01", "-0.101", "-9.1", "3"},
                  {"L", "10", "d", "1.000", "", "", "", "", "", "4"},
                  {"L", "10", "d", "1.000", "e", "1.100", "0.99", "0.099", "9.9", "3"}};
    // S and L become Short and Long, then a blank row and a TOTALS row follow. The total -1.01 +
    // 0.99 = -0.02 passes over the open row's empty cell.
    const auto rows = ReportBodyRows(table);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][0], "Short");
    EXPECT_EQ(rows[1][0], "Long");
    EXPECT_EQ(rows[3][0], " ") << "a blank row before the totals";
    EXPECT_EQ(rows[4][0], "TOTALS");
    EXPECT_EQ(rows[4][6], "-0.02");
    EXPECT_EQ(rows[4][1], " ");
    EXPECT_TRUE(ReportBodyRows({}).empty());
    EXPECT_EQ(ReportHeadingRows()[1][9], "Trade");
}
