/*
 * Exercises the DividendInfo functions against databases the fixture builds, with rows added
 * through addDividend, addCycleMonth and addHistoryYear before each call. The tests cover how a
 * pay date maps to two-digit calendar and financial year numbers, how a history totals those years
 * and estimates from a three-year window, how the list repairs missing dates, and how the cycle of
 * payment months is read from the cycle table or guessed and logged. They also check which calls
 * leave the shared dividend database open and what happens when it cannot be opened. Amounts are
 * stored in cents and come back in dollars, except from GetLatestDividend.
 */
#include "FundamentalsFixture.h"

#include <fundamentals/DividendInfo.h>

using namespace DividendInfo;

namespace {

// Fixture whose constructor builds the databases before any test body adds rows to them.
class DividendInfoTest : public FundamentalsTest {
protected:
    DividendInfoTest() { makeDatabases(); }

    // Two dividends a year, 0.20 in March and 0.30 in September, paid in
    // each of the years.
    void addHalfYearly(const std::string& symbol, int firstYear, int lastYear)
    {
        // Each year adds 20 and 30 cents, ex dates 20 February and 20 August, so a year totals
        // 0.50 over two payments and the September payment falls in the next financial year.
        for (int year = firstYear; year <= lastYear; ++year) {
            addDividend(symbol, 20, day(year, 2, 20), day(year, 3, 10), "Interim");
            addDividend(symbol, 30, day(year, 8, 20), day(year, 9, 10), "Final");
        }
    }
};

} // namespace

// Calendar numbers are the last two digits of the pay year, financial numbers those of the year
// ending 30 June, and pay years outside 1900 to 2099 give -1 for both.
TEST_F(DividendInfoTest, YearNumbersOfPayDates)
{
    struct Row {
        const char* name;
        int32_t payDate;
        int16_t calendar;
        int16_t financial;
    } rows[] = {
        {"September 2004", day(2004, 9, 10), 4, 5},
        {"March 2005", day(2005, 3, 10), 5, 5},
        {"September 1999 wraps into financial 0", day(1999, 9, 10), 99, 0},
        {"June 2000 ends financial year 0", day(2000, 6, 30), 0, 0},
        {"2100 is not counted", day(2100, 9, 10), -1, -1},
        {"1899 is not counted", day(1899, 12, 31), -1, -1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CalendarYearNumber(row.payDate), row.calendar) << row.name;
        EXPECT_EQ(FinancialYearNumber(row.payDate), row.financial) << row.name;
    }
}

// BHP's six pay dates give calendar years 3, 4 and 5 at 0.50 each, and financial years 3 (0.20), 4
// (0.50), 5 (0.50) and 6 (0.30); the ANZ row checks that only the asked code is read.
TEST_F(DividendInfoTest, TotalsLatestYearsAndEstimatesOfTheLastThreeYears)
{
    addHalfYearly("BHP", 2003, 2005);
    addCycleMonth("BHP", 3);
    addCycleMonth("BHP", 9);
    addDividend("ANZ", 99, day(2005, 2, 1), day(2005, 3, 1));

    DividendHistory history;
    // The return value is the number of dividends read for the code.
    ASSERT_EQ(GetDividendHistory("BHP", history), 6);
    EXPECT_EQ(history.LatestCalendarYear, 5);
    EXPECT_EQ(history.LatestFinancialYear, 6);
    // The estimate is the window's total over its count, times the two payments a year from the
    // cycle table: 1.50 / 6 x 2.
    EXPECT_FLOAT_EQ(history.CalendarEstimate, 0.50f); // 2 x 1.50 / 6
    // Window 4, 5, 6: (0.50 + 0.50 + 0.30) / (2 + 2 + 1) x 2 = 0.52.
    EXPECT_FLOAT_EQ(history.FinancialEstimate, 0.52f); // 2 x 1.30 / 5
    EXPECT_FLOAT_EQ(history.CalendarTotals.total(4), 0.50f);
    EXPECT_FLOAT_EQ(history.CalendarTotals.count(4), 2);
    EXPECT_FLOAT_EQ(history.FinancialTotals.total(6), 0.30f);
    EXPECT_FLOAT_EQ(history.FinancialTotals.count(3), 1);
    ASSERT_EQ(history.Dividends.size(), 6u);
    EXPECT_EQ(history.Dividends.back().ExDate, day(2005, 8, 20));
    EXPECT_FLOAT_EQ(history.Dividends.back().Amount, 0.30f);
    EXPECT_EQ(history.Dividends.back().DivType, 1);
    EXPECT_FALSE(DataBaseDef::sharedDatabases().DividendDatabase.isOpen()) << "closed by the call that opened it";
    EXPECT_EQ(logText(), "") << "a cycle of its own is not guessed";
}

// Years are two-digit numbers, so 2000 counts as 0 and the largest number, not the newest date,
// picks the window of three years ending there.
TEST_F(DividendInfoTest, TheLatestYearIsTheLargestNumberAndTheWindowWraps)
{
    addDividend("OLD", 10, day(1997, 2, 1), day(1997, 3, 1));
    addDividend("OLD", 20, day(1998, 2, 1), day(1998, 3, 1));
    addDividend("OLD", 30, day(1999, 2, 1), day(1999, 3, 1));
    addDividend("OLD", 40, day(2000, 2, 1), day(2000, 3, 1));
    addCycleMonth("OLD", 3);
    addDividend("NEW", 10, day(1998, 2, 1), day(1998, 3, 1));
    addDividend("NEW", 20, day(1999, 2, 1), day(1999, 3, 1));
    addDividend("NEW", 30, day(2000, 2, 1), day(2000, 3, 1));
    addDividend("NEW", 40, day(2001, 2, 1), day(2001, 3, 1));
    addCycleMonth("NEW", 3);

    DividendHistory history;
    ASSERT_EQ(GetDividendHistory("OLD", history), 4);
    // OLD pays in 97, 98, 99 and 0; 99 is the largest, and one cycle month means one payment a
    // year.
    EXPECT_EQ(history.LatestCalendarYear, 99) << "the largest number counted, not the latest date's";
    EXPECT_FLOAT_EQ(history.CalendarEstimate, (0.1f + 0.2f + 0.3f) / 3) << "window 97, 98, 99";
    ASSERT_EQ(GetDividendHistory("NEW", history), 4);
    EXPECT_EQ(history.LatestCalendarYear, 99);
    // NEW pays in 98, 99, 0 and 1; the window 97 to 99 holds only 0.10 and 0.20.
    EXPECT_FLOAT_EQ(history.CalendarEstimate, (0.1f + 0.2f) / 2);

    // Pay dates from 2000 on: latest 1, window 99, 0, 1; latest 0, window
    // 98, 99, 0.
    addDividend("ZERO", 30, day(2000, 2, 1), day(2000, 3, 1));
    addCycleMonth("ZERO", 3);
    // Latest 0 wraps the window to 98, 99, 0, which holds only the 0.30 payment.
    ASSERT_EQ(GetDividendHistory("ZERO", history), 1);
    EXPECT_EQ(history.LatestCalendarYear, 0);
    EXPECT_FLOAT_EQ(history.CalendarEstimate, 0.30f);
    addDividend("TWO", 30, day(2000, 2, 1), day(2000, 3, 1));
    addDividend("TWO", 40, day(2001, 2, 1), day(2001, 3, 1));
    addCycleMonth("TWO", 3);
    // Latest 1 gives the window 99, 0, 1: (0.30 + 0.40) / 2 = 0.35.
    ASSERT_EQ(GetDividendHistory("TWO", history), 2);
    EXPECT_EQ(history.LatestCalendarYear, 1);
    EXPECT_FLOAT_EQ(history.CalendarEstimate, 0.35f);
}

// A code with no rows gives a count of 0, an empty list, years of -1 and no log line.
TEST_F(DividendInfoTest, ACodeWithoutDividendsHasNone)
{
    addDividend("BHP", 50, day(2005, 2, 1), day(2005, 3, 1));
    DividendHistory history;
    history.CalendarEstimate = 7;
    EXPECT_EQ(GetDividendHistory("CBA", history), 0);
    EXPECT_TRUE(history.Dividends.empty());
    EXPECT_EQ(history.LatestCalendarYear, -1);
    EXPECT_EQ(history.LatestFinancialYear, -1);
    EXPECT_EQ(logText(), "");
    // The list starts with one record, so the test also shows that the call empties it.
    std::vector<DividendRecord> list{DividendRecord{}};
    EXPECT_EQ(GetDividendList("CBA", list), 0);
    EXPECT_TRUE(list.empty());
}

// A missing ex date becomes the pay date less 30 days and a missing pay date the ex date plus 30;
// the type text matches without regard to case.
TEST_F(DividendInfoTest, TheListRepairsMissingDatesAndReadsTypesAndAmounts)
{
    addDividend("BHP", 25.5f, 0, day(2005, 3, 15), "final");
    addDividend("BHP", 10, day(2005, 8, 1), 0, "Special");
    addDividend("BHP", 10, day(2005, 9, 1), day(2005, 10, 1), "Interim");
    addDividend("BHP", 10, day(2005, 10, 1), day(2005, 11, 1), "");
    addDividend("BHP", platform::db::Value(), day(2005, 11, 1), day(2005, 12, 1), platform::db::Value());

    std::vector<DividendRecord> list;
    ASSERT_EQ(GetDividendList("BHP", list), 5);
    EXPECT_EQ(list[0].ExDate, day(2005, 2, 13)) << "the pay date less 30 days";
    EXPECT_EQ(list[0].PayDate, day(2005, 3, 15));
    // 25.5 cents reads as 0.255 dollars.
    EXPECT_FLOAT_EQ(list[0].Amount, 0.255f);
    EXPECT_EQ(list[1].PayDate, day(2005, 8, 31)) << "the ex date plus 30 days";
    // final reads 1 and Special 2, while Interim, an empty type and a null type all read 0.
    const int16_t types[] = {1, 2, 0, 0, 0};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(list[i].DivType, types[i]) << "row " << i;
    EXPECT_FLOAT_EQ(list[4].Amount, 0) << "an empty amount reads 0";
    EXPECT_EQ(logText(), "") << "the list alone looks up no cycle";
}

// The second row's pay date is repaired in the list, but the year totals skip it, so year 5 stays
// at 0 and the latest year is 4.
TEST_F(DividendInfoTest, ADividendWithoutPayDateStaysInTheListAndOutOfTheYears)
{
    addDividend("BHP", 20, day(2004, 2, 1), day(2004, 3, 1));
    addDividend("BHP", 30, day(2005, 2, 1), 0);
    addCycleMonth("BHP", 3);
    DividendHistory history;
    ASSERT_EQ(GetDividendHistory("BHP", history), 2);
    EXPECT_EQ(history.LatestCalendarYear, 4);
    EXPECT_FLOAT_EQ(history.CalendarTotals.total(4), 0.20f);
    EXPECT_FLOAT_EQ(history.CalendarTotals.total(5), 0);
    // 1 February 2005 plus 30 days is 3 March 2005.
    EXPECT_EQ(history.Dividends[1].PayDate, day(2005, 3, 3)) << "repaired for the list";
}

// GetDividendCycle needs the database opened first; a month of 13 is dropped, leaving two payment
// months.
TEST_F(DividendInfoTest, CycleMonthsComeFromTheCycleTable)
{
    addCycleMonth("BHP", 3);
    addCycleMonth("BHP", 9);
    addCycleMonth("BHP", 13);
    addDividend("BHP", 50, day(2005, 11, 1), day(2005, 12, 1));
    ASSERT_GT(DataBaseDef::OpenDividendDatabase(), 0);
    int16_t payments = 0;
    EXPECT_EQ(GetDividendCycle("BHP", payments), "Mar, Sep");
    EXPECT_EQ(payments, 2);
    EXPECT_EQ(logText(), "");
}

// Without cycle rows the cycle is guessed from the stored dividends, and each guess writes the
// code and CRLF to the log.
TEST_F(DividendInfoTest, AGuessedCycleIsLoggedOncePerGuess)
{
    addDividend("BHP", 40, day(2004, 4, 1), day(2004, 5, 1));
    addDividend("BHP", 50, day(2005, 11, 1), day(2005, 12, 1));
    addDividend("ANZ", 0, day(2005, 11, 1), day(2005, 12, 1));
    ASSERT_GT(DataBaseDef::OpenDividendDatabase(), 0);

    int16_t payments = 0;
    EXPECT_EQ(GetDividendCycle("BHP", payments), "May, Nov");
    EXPECT_EQ(payments, 2);
    EXPECT_EQ(logText(), "BHP\r\n");

    // ANZ's only dividend is 0, so nothing is guessed or logged and the payment count becomes 0.
    EXPECT_EQ(GetDividendCycle("ANZ", payments), "") << "a last dividend of 0 gives nothing to guess from";
    EXPECT_EQ(payments, 0);
    EXPECT_EQ(logText(), "BHP\r\n");

    DividendHistory history;
    ASSERT_EQ(GetDividendHistory("BHP", history), 2);
    // GetDividendHistory guesses BHP's cycle again and adds exactly one more log line.
    EXPECT_EQ(logText(), "BHP\r\nBHP\r\n") << "the history looks the cycle up once";
}

// With the database not open the cycle is empty and the payment count is reset from 9 to 0.
TEST_F(DividendInfoTest, NoCycleWithoutAnOpenDatabase)
{
    addCycleMonth("BHP", 3);
    int16_t payments = 9;
    EXPECT_EQ(GetDividendCycle("BHP", payments), "");
    EXPECT_EQ(payments, 0);
}

// The yield is the year's total over its count, times the payments, over the price, as a
// percentage: 0.50 / 2 x 2 / 10 x 100 = 5.
TEST_F(DividendInfoTest, YieldsAndEstimates)
{
    DividendYearTable totals;
    totals.Total[5] = 0.50f;
    totals.Count[5] = 2;
    struct Row {
        const char* name;
        int16_t year;
        float price;
        float yield;
    } rows[] = {
        {"average times payments over the price", 5, 10.0f, 5.0f},
        {"no price", 5, 0.0f, 0.0f},
        {"no dividend that year", 4, 10.0f, 0.0f},
        {"a year outside 0 to 99", 100, 10.0f, 0.0f},
        {"a year of -1", -1, 10.0f, 0.0f},
    };
    // A zero price, a year with no count and a year outside 0 to 99 all give 0.
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(YearDividendYield(totals, row.year, row.price, 2), row.yield) << row.name;

    addCycleMonth("BHP", 3);
    addCycleMonth("BHP", 9);
    addDividend("BHP", 25, day(2005, 2, 1), day(2005, 3, 1));
    addDividend("CSL", 25, day(2005, 2, 1), day(2005, 3, 1));
    // With 0.50 passed in for two payments, the estimate stays 0.50 and the records stay open for
    // the next call.
    EXPECT_FLOAT_EQ(EstimateAnnualDividend("BHP", 0.50f, 2), 0.50f);
    EXPECT_TRUE(DataBaseDef::sharedDatabases().DividendRecordsReady) << "left open for the caller's loop";
    // CSL has no cycle rows, so it is logged as a guess while zero payments give an estimate of 0.
    EXPECT_FLOAT_EQ(EstimateAnnualDividend("CSL", 0.50f, 0), 0);
    EXPECT_EQ(logText(), "CSL\r\n") << "the cycle is still looked up";
}

// The second dividend has the later ex date but the earlier pay date, so the first one's franking
// and amount are the ones returned.
TEST_F(DividendInfoTest, LatestDividendAndLatestHistoryYear)
{
    addDividend("BHP", 50, day(2005, 8, 1), day(2005, 9, 1), "Final", 100);
    addDividend("BHP", 40, day(2005, 9, 1), day(2005, 8, 15), "Interim", 50);
    double frank = -1;
    double amount = -1;
    ASSERT_TRUE(GetLatestDividend("BHP", frank, amount));
    EXPECT_DOUBLE_EQ(frank, 100) << "the latest pay date, whatever the ex dates";
    EXPECT_DOUBLE_EQ(amount, 50) << "in cents as stored";
    // An unknown code returns false and leaves the outputs as they were.
    EXPECT_FALSE(GetLatestDividend("CBA", frank, amount));
    EXPECT_DOUBLE_EQ(amount, 50);

    addHistoryYear("BHP", 2006, {{"P30June", 10.0}, {"EPS", 0.5}, {"EarnGrowth", 0.1}, {"PEG", 1.2}, {"DtE", 0.4}});
    addHistoryYear("BHP", 2007, {{"P30June", 12.0}, {"EPS", 0.6}});
    // The fundamental database must be opened before GetLatestHistoryFigures reads the newest
    // year, here 2007.
    ASSERT_GT(DataBaseDef::OpenFundamentalDatabase(0), -1);
    double p30 = -1, eps = -1, growth = -1, peg = -1, dte = -1;
    ASSERT_TRUE(GetLatestHistoryFigures("BHP", p30, eps, growth, peg, dte));
    EXPECT_DOUBLE_EQ(p30, 12.0);
    EXPECT_DOUBLE_EQ(eps, 0.6);
    EXPECT_DOUBLE_EQ(growth, 0) << "an empty field reads 0";
    // An unknown code returns false and leaves the figures unchanged.
    EXPECT_FALSE(GetLatestHistoryFigures("CBA", p30, eps, growth, peg, dte));
    EXPECT_DOUBLE_EQ(p30, 12.0);
}

// Dates here are raw serial numbers; BHP's larger ex date, 45100, decides the pair, and ANZ's
// later row must not be taken.
TEST_F(DividendInfoTest, LastDividendDatesAreThoseOfTheLatestExDate)
{
    addDividend("BHP", 50, 45100, 45130);
    addDividend("BHP", 40, 44900, 44930);
    addDividend("ANZ", 80, 45200, 45230);

    int32_t exDate = 7;
    int32_t payDate = 8;
    EXPECT_TRUE(GetLastDividendDates("BHP", exDate, payDate));
    EXPECT_EQ(exDate, 45100);
    EXPECT_EQ(payDate, 45130);
    // This call opens the records itself and closes them again before it returns.
    EXPECT_FALSE(DataBaseDef::sharedDatabases().DividendRecordsReady) << "closed again by the call that opened it";

    exDate = 7;
    payDate = 8;
    // An unknown code returns false and leaves both outputs untouched.
    EXPECT_FALSE(GetLastDividendDates("CBA", exDate, payDate));
    EXPECT_EQ(exDate, 7);
    EXPECT_EQ(payDate, 8);
}

// A code holding double quotes matches only its own rows, and a string built from quotes and OR
// matches none.
TEST_F(DividendInfoTest, ACodeHoldingQuotesIsOnlyACode)
{
    addDividend("AB\"C", 50, day(2005, 8, 1), day(2005, 9, 1));
    addDividend("BHP", 40, day(2005, 8, 1), day(2005, 9, 1));
    addCycleMonth("AB\"C", 9);
    std::vector<DividendRecord> list;
    EXPECT_EQ(GetDividendList("AB\"C", list), 1);
    EXPECT_EQ(GetDividendList("X\" OR \"1\"=\"1", list), 0);
    DividendHistory history;
    EXPECT_EQ(GetDividendHistory("AB\"C", history), 1);
    // 50 cents with one cycle month gives 0.50 a year.
    EXPECT_FLOAT_EQ(history.CalendarEstimate, 0.5f);
}

TEST_F(DividendInfoTest, ADatabaseThatDoesNotOpenGivesNoDividends)
{
    // Deleting the dividend file makes each call's open fail with a message box, answered OK twice
    // here.
    platform::removeFile(common("TQDividend.MDB"));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    int32_t exDate = 7;
    int32_t payDate = 8;
    EXPECT_FALSE(GetLastDividendDates("BHP", exDate, payDate));
    EXPECT_EQ(exDate, 7);
    DividendHistory history;
    EXPECT_EQ(GetDividendHistory("BHP", history), 0);
    // Each failing call shows one message, so two calls give two.
    ASSERT_EQ(box.messages().size(), 2u) << "the opener's own message, once a call";
    EXPECT_EQ(box.messages()[0].title, "Dividend Database Error");
}
