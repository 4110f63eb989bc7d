/*
 * Tests alarm evaluation at two levels. EvaluateAlarm works on one record with a given close, EPS
 * and day. EvaluateAlarms runs over every stored alarm, reading closes from the data folders and
 * fundamentals for the price-earnings kinds, then writes the rows back and marks the price files.
 * The table test fixes how each kind meets or moves its level. The run tests check market mapping,
 * display multipliers, missing data, progress reports, stopping and that a repeat run writes
 * nothing.
 */
#include "WatchFixture.h"

#include <watch/AlarmEvaluation.h>

#include <optional>

namespace {

using namespace Alarms;

// One run of one alarm: its kind, figure and stored level, the close and
// EPS of the run, and what the run leaves.
struct Step {
    const char* name;
    int16_t kind;
    double figure;
    // The AlarmResult1 stored before the run, the trailing level of the stop and breakout kinds.
    double level;
    // No value stands for an instrument without data: the alarm is then not met and LastPrice
    // becomes 0.
    std::optional<double> close;
    double eps;
    bool met;
    double levelAfter;
};

TEST(AlarmRule, EachKindMeetsOrMovesItsLevelAsTheTableSays)
{
    constexpr int32_t today = 45000;
    // Worked rows: a 25% stop at 5 with a close of 8 rises to 8 × 0.75 = 6. A 10% stop from 1 at
    // 7.3 goes to 6.57. A 10% breakout at 12 with a close of 10 drops to 11. The price-earnings
    // rise meets 15 because 8 / 0.5 = 16, while zero or negative EPS does not meet it. A date not
    // yet due sets the level to today, and a met date keeps its level.
    const Step steps[] = {
        {"rise at the figure", 1, 2.00, 2.00, 2.00, 0, true, 2.00},
        {"rise below the figure", 1, 2.00, 2.00, 1.99, 0, false, 2.00},
        {"rise at a figure a single cannot hold", 1, 2.1, 2.1, 2.1, 0, true, 2.1},
        {"fall at the figure", 2, 5, 5, 5, 0, true, 5},
        {"fall above the figure", 2, 5, 5, 5.01, 0, false, 5},
        {"% stop raised by a rise", 3, 25, 5.00, 8.00, 0, false, 6.00},
        {"% stop met at its level", 3, 25, 6.00, 6.00, 0, true, 6.00},
        {"% stop never lowered", 3, 25, 6.00, 7.00, 0, false, 6.00},
        {"% stop level to six decimals", 3, 10, 1, 7.3, 0, false, 6.57},
        {"% breakout lowered by a fall", 4, 10, 12.00, 10.00, 0, false, 11.00},
        {"% breakout met", 4, 10, 11.00, 11.00, 0, true, 11.00},
        {"$ stop raised", 5, 0.50, 9.00, 10.00, 0, false, 9.50},
        {"$ stop met below", 5, 0.50, 9.50, 9.40, 0, true, 9.50},
        {"$ breakout lowered", 6, 0.50, 12.00, 11.00, 0, false, 11.50},
        {"$ breakout met at its level", 6, 0.50, 11.50, 11.50, 0, true, 11.50},
        {"PE rise met", 7, 15, 15, 8.00, 0.50, true, 15},
        {"PE rise without earnings", 7, 15, 15, 8.00, 0, false, 15},
        {"PE rise with a loss", 7, 1, 1, 8.00, -0.5, false, 1},
        {"PE fall met", 8, 20, 20, 8.00, 0.50, true, 20},
        {"date reached today", 9, today, 44990, 1, 0, true, 44990},
        {"date of tomorrow", 9, today + 1, 44990, 1, 0, false, today},
        {"watched only", 0, 0, 0, 3, 0, false, 0},
        {"no data: fall not met", 2, 5, 5, std::nullopt, 0, false, 5},
        {"no data: stop not met", 3, 10, 4, std::nullopt, 0, false, 4},
        {"no data: breakout level stays", 4, 10, 12, std::nullopt, 0, false, 12},
    };
    for (const auto& step : steps) {
        AlarmRecord alarm;
        alarm.AlarmType = step.kind;
        alarm.AlarmValue1 = step.figure;
        alarm.AlarmResult1 = step.level;
        // Status starts as the opposite of the expected outcome, so each row proves the evaluation
        // writes it both ways rather than leaving it.
        alarm.AlarmStatus = step.met ? 0 : 1;
        EvaluateAlarm(alarm, step.close, step.eps, today);
        EXPECT_EQ(alarm.AlarmStatus, step.met ? 1 : 0) << step.name;
        EXPECT_DOUBLE_EQ(alarm.AlarmResult1, step.levelAfter) << step.name;
        // LastPrice is the run's close, or 0 without one, and HasNoData reports exactly the rows
        // that had no close.
        EXPECT_EQ(alarm.LastPrice, step.close.value_or(0)) << step.name;
        EXPECT_EQ(HasNoData(alarm), !step.close) << step.name;
    }
}

TEST(AlarmRule, PriceEarningsAlarmsKeepTheEpsOfTheRun)
{
    AlarmRecord alarm;
    alarm.AlarmType = 7;
    alarm.AlarmValue1 = 15;
    EvaluateAlarm(alarm, 8.0, 0.5, 45000);
    EXPECT_EQ(alarm.AlarmCondition1, 0.5);
    // AlarmCondition1 took the EPS for kind 7; after switching to kind 1 the earlier 0.5 stays
    // although the run passes 0.9.
    alarm.AlarmType = 1;
    EvaluateAlarm(alarm, 8.0, 0.9, 45000);
    EXPECT_EQ(alarm.AlarmCondition1, 0.5) << "other kinds leave it";
}

class EvaluationRunTest : public WatchFixture {};

TEST_F(EvaluationRunTest, ARunWritesPricesStatusLevelsAndMarketsAndSetsFileFlags)
{
    const std::string bhp = priceFile("BHP", 8.00f);
    const std::string msft = priceFile("MSFT_NQ", 30.00f, "US");
    // XYZ's close of 250 with multiplier 100 is tested as 2.50, meeting the rise at 2.5.
    const std::string scaled = priceFile("XYZ", 250.0f, "ASX", 0, 100);
    const int64_t stop = add(alarm("BHP", 3, 25, 5.00));
    const int64_t rise = add(alarm("BHP", 1, 8.00, 8.00));
    // Stored under NYSE, an _NQ code is evaluated in the US folder, and its market is rewritten as
    // US; the lower-case asx below is rewritten as ASX.
    const int64_t us = add(alarm("MSFT_NQ", 2, 31, 31, "NYSE"));
    const int64_t cents = add(alarm("XYZ", 1, 2.5, 2.5, "asx"));
    // Neither of these two codes has a price file; they still count among the six rows but end
    // with status 0 and price 0.
    const int64_t simulated = add(alarm("DedUru!", 2, 5, 5));
    const int64_t missing = add(alarm("ZZZ", 4, 10, 12));

    std::vector<std::pair<int, int>> reports;
    // The callback gets the rows done and the total, and returning true lets the run go on; the
    // last report is (6, 6).
    auto run = EvaluateAlarms(AlarmOrder::Symbol, true, kToday, [&](int done, int total) {
        reports.push_back({done, total});
        return true;
    });
    ASSERT_TRUE(run) << run.error();
    EXPECT_EQ(run->rows, 6);
    EXPECT_FALSE(run->stopped);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_pair(6, 6));

    // The 25% stop at 5 followed the close of 8 up to 6 and was not met.
    EXPECT_EQ(storedById(stop).AlarmResult1, 6.00);
    EXPECT_EQ(storedById(stop).AlarmStatus, 0);
    EXPECT_EQ(storedById(stop).LastPrice, 8.00);
    EXPECT_EQ(storedById(rise).AlarmStatus, 1);
    EXPECT_EQ(storedById(us).Market, "US");
    EXPECT_EQ(storedById(us).AlarmStatus, 1);
    EXPECT_EQ(storedById(cents).LastPrice, 2.5) << "the close divided by the display multiplier";
    EXPECT_EQ(storedById(cents).Market, "ASX");
    EXPECT_EQ(storedById(cents).AlarmStatus, 1);
    for (int64_t id : {simulated, missing}) {
        EXPECT_EQ(storedById(id).AlarmStatus, 0) << id;
        EXPECT_EQ(storedById(id).LastPrice, 0) << id;
    }
    EXPECT_EQ(storedById(missing).AlarmResult1, 12);
    // Each price file with an alarm ends with AlarmFlag -1 in its header.
    for (const auto& file : {bhp, msft, scaled})
        EXPECT_EQ(alarmFlagOf(file), -1) << file;

    // A second run on the same closes changes nothing.
    auto again = EvaluateAlarms(AlarmOrder::CompanyName, true, kToday, {});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->written, 0);
}

TEST_F(EvaluationRunTest, PriceEarningsAlarmsReadTheFundamentalsOfTheirCode)
{
    priceFile("BHP", 8.00f);
    priceFile("CBA", 8.00f);
    // makeFundamentals writes BHP's row, and the unfiltered update gives every row EPS 0.5, so
    // BHP's ratio is 8 / 0.5 = 16, at or above 15.
    makeFundamentals("BHP", "BHP Limited", 1010, 10);
    {
        auto database = platform::db::Database::open(m_dir.file("Common/Fundamental.MDB"),
                                                     DataBaseDef::ReadDatabasePasswords().Fundamentals);
        ASSERT_TRUE(database);
        ASSERT_TRUE(database->execute("Update tblFundamental Set EPS = 0.5, SharesOnIssue = 1000"));
    }
    const int64_t bhp = add(alarm("BHP", 7, 15, 15));
    const int64_t cba = add(alarm("CBA", 7, 15, 15));
    ASSERT_TRUE(EvaluateAlarms(AlarmOrder::Symbol, true, kToday, {}));
    EXPECT_EQ(storedById(bhp).AlarmStatus, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(storedById(bhp).AlarmCondition1), 0.5f);
    EXPECT_EQ(storedById(cba).AlarmStatus, 0) << "no fundamentals, no ratio";
    EXPECT_EQ(storedById(cba).AlarmCondition1, 0);
}

TEST_F(EvaluationRunTest, WithoutPriceEarningsAlarmsTheFundamentalsAreNotOpened)
{
    priceFile("BHP", 8.00f);
    add(alarm("BHP", 1, 7, 7));
    tqtest::ScriptedMessageBox messages; // the missing fundamentals would speak here
    ASSERT_TRUE(EvaluateAlarms(AlarmOrder::Symbol, true, kToday, {}));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(EvaluationRunTest, AStoppedRunKeepsWhatItFinished)
{
    for (int i = 0; i < 100; ++i) {
        const std::string code = "C" + std::to_string(100 + i);
        priceFile(code, 10.0f);
        add(alarm(code, 1, 20, 20));
    }
    // A callback returning false asks the run to stop; the rows it reached before stopping keep
    // their price of 10.
    auto run = EvaluateAlarms(AlarmOrder::Symbol, true, kToday, [](int, int) { return false; });
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->stopped);
    const auto rows = stored();
    const auto evaluated =
        std::count_if(rows.begin(), rows.end(), [](const AlarmRecord& r) { return r.LastPrice == 10.0; });
    // Every alarm evaluated before the stop was written and none after, so the count of rows
    // priced at 10 equals run->rows.
    EXPECT_EQ(evaluated, run->rows);
    EXPECT_LT(run->rows, 100);
}

} // namespace
