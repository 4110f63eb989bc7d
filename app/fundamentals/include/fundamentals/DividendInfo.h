#pragma once
// What the program asks of one code's dividends (Common\TQDividend.MDB,
// tables tblDividends and tblDividendCycle) and of its latest yearly history
// (Common\Fundamental.MDB, tblHistoryNew): the dividend list, its cycle,
// totals by calendar and financial year with the estimates and yields made
// from them, and the latest dividend's dates, franking and amount.
//
// Amounts leave in dollars per share (the database keeps cents), except
// GetLatestDividend's, which is the stored cents. Dates are whole-day date
// serials. Codes are bound as parameters and matched as the database
// compares texts.
//
// Two-digit years: a pay date in year Y counts in calendar year Y - 1900
// before 2000 and Y - 2000 from 2000 on; only 0 to 99 (1900 to 2099) count.
// The financial year runs from 1 July to 30 June and carries the number of
// the year in which it ends (99 is followed by 0). Windows of years wrap
// from 0 back to 99.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace DividendInfo {

struct DividendRecord {
    int16_t DivType = 0;    // 1 final, 2 special, 0 any other (interim)
    int32_t ExDate = 0;     // 0 when missing
    int32_t PayDate = 0;    // 0 when missing
    float Amount = 0;       // dollars per share
    float FrankPercent = 0; // as stored
};

// Totals (row 1) and counts (row 2) of dividends by two-digit year.
struct DividendYearTable {
    std::array<float, 100> Total{};
    std::array<float, 100> Count{};
    // Years outside 0 to 99 read 0.
    float total(int year) const;
    float count(int year) const;
};

// Everything the full reading of a code's dividends gives.
struct DividendHistory {
    // In ascending ex-date order: the last is the latest dividend.
    std::vector<DividendRecord> Dividends;
    DividendYearTable CalendarTotals;
    DividendYearTable FinancialTotals;
    // The largest two-digit years counted (not those of the latest dates),
    // -1 when none was counted.
    int16_t LatestCalendarYear = -1;
    int16_t LatestFinancialYear = -1;
    // Payments a year times the average dividend of the three years ending
    // with the latest; 0 when those years hold no dividend.
    float CalendarEstimate = 0;
    float FinancialEstimate = 0;
    // The payments a year of the code's dividend cycle (GetDividendCycle).
    int16_t PaymentsPerYear = 0;
};

// The two-digit calendar and financial years of a date; -1 for a year that
// is not counted (before 1900 or after 2099).
int16_t CalendarYearNumber(int32_t date);
int16_t FinancialYearNumber(int32_t date);

// Reads the code's dividends with their year tables, latest years and
// estimates into history (replacing what it held); the number of
// dividends, 0 when the code has none or the database cannot be read (the
// opener tells the user why). Opens the dividend database when it is not
// open and closes it again then. Looks up the dividend cycle, so a guessed
// cycle is logged.
int16_t GetDividendHistory(const std::string& symbol, DividendHistory& history);
// The dividend list alone (for the chart's markers): no cycle, no totals,
// and rows missing dates or amounts still count. Opens and closes the
// database like GetDividendHistory.
int16_t GetDividendList(const std::string& symbol, std::vector<DividendRecord>& dividends);

// The code's dividend months ("Mar, Sep") and how many a year; the cycle
// rows of tblDividendCycle, or when there are none and the code's last
// dividend has an amount, that dividend's ex-date month and the month six
// away (two a year), a guess that is logged as one line with the code in
// Common\DivCycle.log. Empty and 0 otherwise, and when the dividend
// database is not open (this opens nothing).
std::string GetDividendCycle(const std::string& symbol, int16_t& paymentsPerYear);

// Yield in percent of a year's average dividend annualised by the payments
// a year: total / count * payments / price * 100; 0 when the year holds no
// dividend, the price is not above 0 or the year is not 0 to 99.
float YearDividendYield(const DividendYearTable& totals, int16_t year, float price, int16_t paymentsPerYear);

// yearTotal / yearCount times the code's payments a year; 0 when yearCount
// is not above 0. Opens the dividend database when it is not open and
// leaves it open, for callers that loop over every company.
float EstimateAnnualDividend(const std::string& symbol, float yearTotal, float yearCount);

// The ex and pay dates of the code's dividend with the latest ex date; true
// when the code has a dividend, otherwise false with the dates untouched.
// Opens the dividend database when it is not open (the opener tells the
// user when it cannot) and closes it again afterwards.
bool GetLastDividendDates(const std::string& symbol, int32_t& exDate, int32_t& payDate);

// The franking and the amount (cents per share, as stored) of the dividend
// with the latest pay date; false with both untouched when there is none or
// the database cannot be read. Leaves a database it opened open.
bool GetLatestDividend(const std::string& symbol, double& frankPercent, double& amount);

// The figures of the code's latest year of history (each 0 when Null), on
// the fundamentals database that must already be open; false with the
// outputs untouched when the code has no history row.
bool GetLatestHistoryFigures(const std::string& symbol, double& p30June, double& eps, double& earnGrowth,
                             double& peg, double& dte);

} // namespace DividendInfo
