// The fundamentals of the demo install, on a small market.

#include "DemoFundamentals.h"
#include "DemoMarket.h"

#include <common/DataBaseDef.h>
#include <common/ProgramState.h>

#include <tqmain/tqmain.h>

#include <platform/db/database.h>
#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

namespace {

// Runs the query and returns its row count. If the query fails, the error is first reported as a
// test failure and the function returns -1, so any count expectation also fails.
int64_t count(platform::db::Database& database, const std::string& sql, const platform::db::Params& params = {})
{
    auto rows = database.openRecordset(sql, params);
    EXPECT_TRUE(rows) << rows.error();
    return rows ? rows->recordCount() : -1;
}

TEST(DemoFundamentals, EveryShareGetsARecordHistoryAndMostGetDividends)
{
    tqtest::TempDir dir;
    // Passwords are settings; these databases are made without one.
    dir.write("config/TQ-Databases.INI", "[Database Passwords]\r\nFundamentals=\r\nDividends=\r\nPortfolio=\r\n"
                                         "CueCards=\r\n");
    // The config variable points the settings lookup at the INI file written above.
    tqtest::ScopedEnv config("TQT_CONFIG_HOME", dir.file("config"));
    programState() = ProgramState{};
    const std::string folder = dir.file("demo");
    demodata::DemoSize size;
    size.shares = 12;
    size.longCodes = 1;
    size.options = 1;
    // Three years ending Friday 30 August 2024 give BHP enough history for the checks below: at
    // least three history rows and at least five dividends.
    size.years = 3;
    int16_t month = 8;
    int16_t day = 30;
    size.lastDay = DateSerial(2024, &month, &day);
    ASSERT_TRUE(demodata::buildDemoInstall(folder, size).ok);
    ASSERT_TRUE(DataBaseDef::CreateMissingDatabases(folder));
    ASSERT_EQ(demodata::addDemoFundamentals(folder, size.lastDay), "");

    EXPECT_TRUE(platform::fileExists(platform::paths::join(folder, "Common/IndGroup.csv")));
    EXPECT_TRUE(platform::fileExists(platform::paths::join(folder, "Common/IndSectors.csv")));
    auto fundamentals = platform::db::Database::open(platform::paths::join(folder, "Common/Fundamental.MDB"));
    ASSERT_TRUE(fundamentals);
    // The market also has one long code and one option, and the expected count of 12 shows they
    // get no fundamentals record.
    EXPECT_EQ(count(*fundamentals, "SELECT * FROM tblFundamental"), 12) << "the shares of three letters";
    EXPECT_EQ(count(*fundamentals, "SELECT * FROM tblFundamental WHERE CompanyName IS NULL"), 0);
    EXPECT_GE(count(*fundamentals, "SELECT * FROM tblHistoryNew WHERE Symbol = ?", {"BHP"}), 3);
    auto dividends = platform::db::Database::open(platform::paths::join(folder, "Common/TQDividend.MDB"));
    ASSERT_TRUE(dividends);
    EXPECT_GE(count(*dividends, "SELECT * FROM tblDividends WHERE Symbol = ?", {"BHP"}), 5);
    EXPECT_EQ(count(*dividends, "SELECT * FROM tblDividendCycle WHERE Symbol = ?", {"BHP"}), 2);
    // This query checks every symbol, not only BHP: no dividend may have a non-positive amount or
    // a pay date on or before its ex date.
    EXPECT_EQ(count(*dividends, "SELECT * FROM tblDividends WHERE DivAmount <= 0 OR DivPayDate <= DivEXDate"), 0);

    // The cue cards the information panel opens for the RSI and the MACD.
    ASSERT_EQ(demodata::addDemoCueCards(folder), "");
    auto cards = platform::db::Database::open(platform::paths::join(folder, "Common/QCards.mdb"));
    ASSERT_TRUE(cards);
    // Both cue cards must exist: two rows for the two IDs asked for.
    EXPECT_EQ(count(*cards, "SELECT * FROM tblIndQCards WHERE ID IN (1, 7)"), 2);
    // Resets the global state that this test replaced at its start.
    programState() = ProgramState{};
}

} // namespace
