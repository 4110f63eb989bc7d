/*
 * Reads a code's dividends from the shared dividend database and turns them into lists, per-year
 * totals, yields, annual estimates and the months a code pays in. Each public reader that needs
 * that database first makes a DividendDatabaseUse, which opens the shared database only when its
 * ready flag is clear and may close it again when the reader returns. GetDividendCycle opens
 * nothing and gives up on a closed database, so it is called inside such a scope. Rows pass
 * through readDividends and readDividend, and years are folded into DividendYearTable slots 0 to
 * 99 by two-digit year number.
 */
#include <fundamentals/DividendInfo.h>

#include <common/DataBaseDef.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <fstream>

namespace DividendInfo {

namespace {

using platform::db::Recordset;
using platform::db::Value;

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Folds any year number into slots 0 to 99, negatives included: -1 gives (-1 + 100) % 100 = 99,
// and 100 gives 0, so a financial year after 99 wraps to 0.
int wrapYear(int year)
{
    return ((year % 100) + 100) % 100;
}

// Stored dates are read as numbers and turned into whole day numbers with platform::toInt32.
int32_t wholeDay(const Value& value)
{
    return platform::toInt32(value.toDouble());
}

// The dividend database for one call: opened when the shared flag is clear,
// and, when this call opened it and asked for that, closed again at the end.
class DividendDatabaseUse {
public:
    // Whether to open depends on the shared flag, not on this object, so nested uses open the
    // database at most once; m_count keeps what OpenDividendDatabase returned, for hasRows.
    explicit DividendDatabaseUse(bool closeWhenOpenedHere) : m_close(closeWhenOpenedHere)
    {
        if (!DataBaseDef::sharedDatabases().DividendRecordsReady) {
            m_count = DataBaseDef::OpenDividendDatabase();
            m_openedHere = true;
        }
    }
    // Closes the records before the database and clears the ready flag so the next use opens it
    // again; a use that found the database already open never closes it.
    ~DividendDatabaseUse()
    {
        if (m_openedHere && m_close) {
            auto& shared = DataBaseDef::sharedDatabases();
            shared.DividendRecords.close();
            shared.DividendDatabase.close();
            shared.DividendRecordsReady = false;
        }
    }
    // Copies are refused so that only one object can close what it opened.
    DividendDatabaseUse(const DividendDatabaseUse&) = delete;
    DividendDatabaseUse& operator=(const DividendDatabaseUse&) = delete;

    // False when this call had to open the database and found no dividend
    // in it (or could not open it).
    bool hasRows() const { return !m_openedHere || m_count > 0; }
    // Hands out the shared database whether this use opened it or found it open.
    platform::db::Database& database() const { return DataBaseDef::sharedDatabases().DividendDatabase; }

private:
    bool m_close;
    bool m_openedHere = false;
    int32_t m_count = 0;
};

DividendRecord readDividend(const Recordset& rows)
{
    DividendRecord record;
    // DivAmount is divided by 100: a stored 25 becomes 0.25.
    record.Amount = static_cast<float>(rows.field("DivAmount").toDouble() / 100);
    record.ExDate = wholeDay(rows.field("DivEXDate"));
    record.PayDate = wholeDay(rows.field("DivPayDate"));
    // A date below 1900 (14 March 1905) stands for a missing one.
    if (record.ExDate < 1900 && record.PayDate > 1990)
        record.ExDate = record.PayDate - 30;
    // The reverse fill: with the pay date missing and an ex date present, the pay date is set 30
    // days after it; when both are missing neither changes.
    if (record.PayDate < 1900 && record.ExDate > 1990)
        record.PayDate = record.ExDate + 30;
    record.FrankPercent = static_cast<float>(rows.field("FrankPerc").toDouble());
    // Only the first letter of DivType counts, in any case: "final" gives 1, "Special" gives 2,
    // and anything else, empty included, gives 0.
    const std::string type = platform::text::upper(rows.field("DivType").toText().substr(0, 1));
    record.DivType = type == "F" ? 1 : type == "S" ? 2 : 0;
    return record;
}

// Reads the code's rows in ex-date order; count gives each row to the
// caller as it is read. -1 when the query fails.
template <typename Each>
int readDividends(platform::db::Database& database, const std::string& symbol, Each each)
{
    auto rows =
        database.openRecordset("Select * From tblDividends Where Symbol = ? Order By DivExDate asc", {symbol});
    if (!rows)
        return -1;
    int count = 0;
    // Each sees the recordset on the current row and must read it before the loop moves on.
    for (; !rows->eof(); rows->moveNext()) {
        each(*rows);
        ++count;
    }
    return count;
}

// Averages every payment in the latest three year slots and scales the mean to a full year: totals
// 0.5/1, 1.0/2 and 0.6/2 over years 22 to 24 give 2.1 / 5 = 0.42 per payment, times 2 payments =
// 0.84. A latest of 1 reads slots 99, 0 and 1; no payments gives 0.
float threeYearEstimate(const DividendYearTable& totals, int latest, int16_t paymentsPerYear)
{
    float total = 0;
    float count = 0;
    for (int year = latest - 2; year <= latest; ++year) {
        total += totals.Total[static_cast<std::size_t>(wrapYear(year))];
        count += totals.Count[static_cast<std::size_t>(wrapYear(year))];
    }
    return count > 0 ? static_cast<float>(paymentsPerYear) * (total / count) : 0.0f;
}

// Appends the code as one Windows-1252 line ending in CRLF to DivCycle.log in the program folder's
// Common folder; the file is created when absent, and a failed open writes nothing.
void logGuessedCycle(const std::string& symbol)
{
    const std::string path = platform::paths::resolve(
        platform::paths::join({programState().ProgramFolder, "Common", "DivCycle.log"}));
    std::ofstream log(path, std::ios::binary | std::ios::app);
    log << platform::text::toCp1252(symbol) << "\r\n";
}

} // namespace

// Years outside 0 to 99 read as zero instead of indexing past the table.
float DividendYearTable::total(int year) const
{
    return year >= 0 && year <= 99 ? Total[static_cast<std::size_t>(year)] : 0.0f;
}

float DividendYearTable::count(int year) const
{
    return year >= 0 && year <= 99 ? Count[static_cast<std::size_t>(year)] : 0.0f;
}

// Maps 1900-1999 and 2000-2099 each onto 0-99 and any other year to -1: 1995 gives 95, 2005 gives
// 5, 2100 gives -1.
int16_t CalendarYearNumber(int32_t date)
{
    const int year = DateFunctions::SplitDate(date).year;
    const int number = year < 2000 ? year - 1900 : year - 2000;
    return static_cast<int16_t>(number >= 0 && number <= 99 && year >= 1900 && year <= 2099 ? number : -1);
}

// A date from July on belongs to the next financial year: August 2023 gives 24, March 2023 gives
// 23, December 2099 gives 99 + 1 wrapped to 0.
int16_t FinancialYearNumber(int32_t date)
{
    const int16_t calendar = CalendarYearNumber(date);
    if (calendar < 0)
        return -1;
    return static_cast<int16_t>(DateFunctions::SplitDate(date).month >= 7 ? wrapYear(calendar + 1) : calendar);
}

// The cycle is read after the use has opened the database, since GetDividendCycle reports 0
// payments when it is closed.
int16_t GetDividendHistory(const std::string& symbol, DividendHistory& history)
{
    history = DividendHistory{};
    DividendDatabaseUse use(true);
    int16_t paymentsPerYear = 0;
    GetDividendCycle(symbol, paymentsPerYear);

    const int count = readDividends(use.database(), symbol, [&history](const Recordset& rows) {
        history.Dividends.push_back(readDividend(rows));
        // The years count the stored pay date; a row without one stays in
        // the list and out of the years.
        const Value stored = rows.field("DivPayDate");
        if (stored.isNull())
            return;
        const int32_t payDate = wholeDay(stored);
        // Pay dates outside 1900 to 2099 give -1 and stay out of both tables.
        const int16_t calendar = CalendarYearNumber(payDate);
        if (calendar < 0)
            return;
        const int16_t financial = FinancialYearNumber(payDate);
        // The amount is the record's figure already divided by 100, so the totals share the list's
        // units.
        const float amount = history.Dividends.back().Amount;
        history.LatestCalendarYear = std::max(history.LatestCalendarYear, calendar);
        history.LatestFinancialYear = std::max(history.LatestFinancialYear, financial);
        history.CalendarTotals.Total[static_cast<std::size_t>(calendar)] += amount;
        history.CalendarTotals.Count[static_cast<std::size_t>(calendar)] += 1;
        history.FinancialTotals.Total[static_cast<std::size_t>(financial)] += amount;
        history.FinancialTotals.Count[static_cast<std::size_t>(financial)] += 1;
    });
    // Zero rows or a failed query both leave an empty history and return 0, dropping any partial
    // totals.
    if (count <= 0) {
        history = DividendHistory{};
        return 0;
    }
    history.PaymentsPerYear = paymentsPerYear;
    history.CalendarEstimate = threeYearEstimate(history.CalendarTotals, history.LatestCalendarYear, paymentsPerYear);
    history.FinancialEstimate =
        threeYearEstimate(history.FinancialTotals, history.LatestFinancialYear, paymentsPerYear);
    // The count is clamped to int16_t: 40000 rows return 32767.
    return static_cast<int16_t>(std::min(count, 32767));
}

// Same rows and order as GetDividendHistory without the year tables; the database is closed again
// if this call opened it.
int16_t GetDividendList(const std::string& symbol, std::vector<DividendRecord>& dividends)
{
    dividends.clear();
    DividendDatabaseUse use(true);
    const int count = readDividends(use.database(), symbol,
                                    [&dividends](const Recordset& rows) { dividends.push_back(readDividend(rows)); });
    if (count <= 0) {
        dividends.clear();
        return 0;
    }
    return static_cast<int16_t>(std::min(count, 32767));
}

// Needs the dividend database already open; when it is not, or a query fails, the result is empty
// text with paymentsPerYear 0.
std::string GetDividendCycle(const std::string& symbol, int16_t& paymentsPerYear)
{
    paymentsPerYear = 0;
    auto& database = DataBaseDef::sharedDatabases().DividendDatabase;
    if (!database.isOpen())
        return {};

    int lastMonth = 0;
    {
        auto rows = database.openRecordset("Select * from tblDividends where Symbol = ?", {symbol});
        if (!rows)
            return {};
        if (!rows->eof()) {
            // The query sets no order, so the last row is whatever the database returns last; its
            // ex date supplies the month for a guess when the cycle table lists none.
            rows->moveLast();
            const Value amount = rows->field("DivAmount");
            if (!amount.isNull() && amount.toDouble() > 0) {
                const Value exDate = rows->field("DivEXDate");
                // An amount without its ex date gives no month to guess from.
                if (exDate.isNull())
                    return {};
                // Only a positive amount sets lastMonth; otherwise it stays 0 and no cycle is
                // guessed.
                lastMonth = DateFunctions::SplitDate(wholeDay(exDate)).month;
            }
        }
    }

    std::string months;
    int16_t count = 0;
    {
        auto rows = database.openRecordset("Select * from tblDividendCycle where Symbol = ?", {symbol});
        if (!rows)
            return {};
        for (; !rows->eof(); rows->moveNext()) {
            const Value month = rows->field("DivMonth");
            if (month.isNull())
                continue;
            const double value = month.toDouble();
            // Months outside 1 to 12 are skipped uncounted; each kept month adds its name and ",
            // ", so Jan and Jul build "Jan, Jul, ".
            if (value >= 1 && value <= 12) {
                ++count;
                months += std::string(kMonthNames[static_cast<std::size_t>(platform::toInt32(value) - 1)]) + ", ";
            }
        }
    }
    months = platform::text::trim(months);
    // With no listed month, two payments six months apart are assumed: a last ex month of March
    // gives "Sep, Mar", one of August gives "Feb, Aug", and each guess is logged.
    if (count == 0 && lastMonth > 0) {
        const int otherMonth = lastMonth - 6 >= 1 ? lastMonth - 6 : lastMonth + 6;
        count = 2;
        months = std::string(kMonthNames[static_cast<std::size_t>(otherMonth - 1)]) + ", " +
                 kMonthNames[static_cast<std::size_t>(lastMonth - 1)];
        logGuessedCycle(symbol);
    }
    // After trimming, "Jan, Jul," loses its final comma here to give "Jan, Jul".
    if (!months.empty() && months.back() == ',')
        months.pop_back();
    // The count covers every valid month row, repeated months included.
    paymentsPerYear = count;
    return months;
}

float YearDividendYield(const DividendYearTable& totals, int16_t year, float price, int16_t paymentsPerYear)
{
    if (totals.count(year) > 0 && price > 0)
        return totals.total(year) / totals.count(year) * static_cast<float>(paymentsPerYear) / price * 100.0f;
    return 0;
}

// Opens the database when needed but leaves it open afterwards, so later calls find it ready; the
// year figures come from the caller and only the cycle is read here.
float EstimateAnnualDividend(const std::string& symbol, float yearTotal, float yearCount)
{
    DividendDatabaseUse use(false);
    int16_t paymentsPerYear = 0;
    GetDividendCycle(symbol, paymentsPerYear);
    return yearCount > 0 ? yearTotal / yearCount * static_cast<float>(paymentsPerYear) : 0.0f;
}

bool GetLastDividendDates(const std::string& symbol, int32_t& exDate, int32_t& payDate)
{
    DividendDatabaseUse use(true);
    // Stops early only when this call opened the database and OpenDividendDatabase reported no
    // dividend.
    if (!use.hasRows())
        return false;
    bool found = false;
    auto rows = use.database().openRecordset(
        "Select * From tblDividends Where Symbol = ? Order By DivExDate asc", {symbol});
    if (rows && !rows->eof()) {
        rows->moveLast();
        // Both dates are read as stored, without the fill-in readDividend applies.
        exDate = wholeDay(rows->field("DivEXDate"));
        payDate = wholeDay(rows->field("DivPayDate"));
        found = true;
    }
    return found;
}

// Latest means last in pay-date order here, and the amount is the raw DivAmount, not divided by
// 100.
bool GetLatestDividend(const std::string& symbol, double& frankPercent, double& amount)
{
    DividendDatabaseUse use(false);
    auto rows = use.database().openRecordset(
        "Select * From tblDividends Where Symbol = ? Order by DivPayDate ASC", {symbol});
    if (!rows || rows->eof())
        return false;
    rows->moveLast();
    frankPercent = rows->field("FrankPerc").toDouble();
    amount = rows->field("DivAmount").toDouble();
    return true;
}

// Reads the fundamental database, which this function never opens; the outputs are left untouched
// when no row exists.
bool GetLatestHistoryFigures(const std::string& symbol, double& p30June, double& eps, double& earnGrowth,
                             double& peg, double& dte)
{
    auto& database = DataBaseDef::sharedDatabases().FundamentalDatabase;
    // The latest year alone: the newest row of the code.
    auto rows = database.openRecordset(
        "Select P30June, EPS, EarnGrowth, PEG, DtE From tblHistoryNew Where Symbol = ? Order by Year DESC LIMIT 1",
        {symbol});
    if (!rows || rows->eof())
        return false;
    p30June = rows->field("P30June").toDouble();
    eps = rows->field("EPS").toDouble();
    earnGrowth = rows->field("EarnGrowth").toDouble();
    peg = rows->field("PEG").toDouble();
    dte = rows->field("DtE").toDouble();
    return true;
}

} // namespace DividendInfo
