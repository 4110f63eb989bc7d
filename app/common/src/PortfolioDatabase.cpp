/*
 * Opens portfolio database files, brings their tables up to the current schema, and opens the
 * recordsets the rest of the program reads through sharedDatabases(). OpenPortfolioDatabase first
 * closes the previous portfolio. It then checks the file, backs it up, upgrades the template
 * tables in one transaction and each later table in its own, and opens the ordered summary. The
 * income record functions query the database it left open, so it must have succeeded first.
 * OpenPortfolioForReport opens a second database into separate report handles, with no check,
 * backup or upgrade. BuildHoldingCriteria builds a parameterised condition selecting one holding.
 */
#include "DataBaseDefInternal.h"

#include <common/DataFiles.h>

#include <platform/text.h>

namespace DataBaseDef {

using platform::db::Database;
using platform::db::Recordset;
using platform::db::Result;
using platform::db::Status;
using platform::db::TableState;
using platform::db::Transaction;
using namespace Internal;

namespace {

const char* const kDefaultOrder = "ASXCode Desc";

// The reason follows the system's message on a line of its own.
void ShowPortfolioError(const std::string& reason)
{
    ShowDatabaseError("Error opening this portfolio.\n" + reason, "Portfolio Error");
}

// Sale rows take the GST of their parcel's previous event.
Status FillOriginalGst(Database& database)
{
    // For each trade-type-9 row, finds the row with the same code, market and parcel serial whose
    // TSerial is one less, takes the lowest rowid if there are several, and copies its GST. A row
    // with no such event gets 0.
    auto filled = database.execute(
        "UPDATE tblTransactions SET OriginalGST = COALESCE("
        "(SELECT p.GST FROM tblTransactions AS p WHERE p.ASXCode = tblTransactions.ASXCode "
        "AND p.Market = tblTransactions.Market AND p.PSerial = tblTransactions.PSerial "
        "AND p.TSerial = tblTransactions.TSerial - 1 ORDER BY p.rowid LIMIT 1), 0) "
        "WHERE TradeType = ?",
        {9});
    return filled ? Status::success() : filled.status();
}

// A template table that is missing or fails to upgrade makes the file
// unusable; one of a shape no version had is left alone.
Status UpgradeTemplateTable(Database& database, const char* name,
                            const std::function<Status(int version)>& afterVersion = {})
{
    // The schema lookup is dereferenced unchecked, so name must be a table of PortfolioSchema.
    auto state = platform::db::upgradeTable(database, *PortfolioSchema().table(name), afterVersion);
    if (!state)
        return state.status();
    if (*state == TableState::Missing)
        return Status::failure(std::string("The portfolio has no table ") + name + ".");
    return Status::success();
}

// The template tables, all or nothing.
Status UpgradeTemplateTables(Database& database)
{
    // Every early return below skips the commit.
    Transaction transaction(database);
    if (Status status = UpgradeTemplateTable(database, "tblSummary"); !status)
        return status;
    // Rows whose average is already right are not written: a portfolio
    // that needs no change opens without a write, so it can be viewed where
    // it cannot be written.
    const std::string average = "(CASE WHEN NumOfUnits * SharesPerContract > 0 "
                                "THEN TotalCost * 1.0 / (NumOfUnits * SharesPerContract) ELSE 0 END)";
    auto stale = database.openCursor("SELECT 1 FROM tblSummary WHERE AvgCosts IS NOT " + average + " LIMIT 1");
    if (!stale)
        return stale.status();
    // No row means either nothing is stale or the cursor failed, and its status tells which.
    if (stale->next()) {
        auto averaged = database.execute("UPDATE tblSummary SET AvgCosts = " + average + " WHERE AvgCosts IS NOT " +
                                         average);
        if (!averaged)
            return averaged.status();
    } else if (!stale->status()) {
        return stale->status();
    }
    Status transactions = UpgradeTemplateTable(database, "tblTransactions", [&database](int version) {
        // Only the step that reaches kOriginalGstVersion fills OriginalGST. Other versions need
        // nothing after their upgrade.
        return version == kOriginalGstVersion ? FillOriginalGst(database) : Status::success();
    });
    if (!transactions)
        return transactions;
    if (Status status = UpgradeTemplateTable(database, "tblIncome"); !status)
        return status;
    return transaction.commit();
}

// Tables that came after the template: created when missing, brought up to
// date otherwise, each on its own; a failure only skips that table.
void AddLaterTables(Database& database)
{
    for (const auto& table : PortfolioSchema().tables) {
        // Tables present since version 1 are the template ones, already upgraded above.
        if (table.since == 1)
            continue;
        Transaction transaction(database);
        auto state = platform::db::upgradeTable(database, table);
        // A missing table is created at its latest version. If that fails, or upgradeTable itself
        // failed, the transaction is not committed and the loop goes on.
        if (state && *state == TableState::Missing &&
            !platform::db::createTable(database, table, table.latestVersion()))
            continue;
        if (state)
            transaction.commit();
    }
}

// The summary order chosen from tblSummary's columns; empty means the
// default, also in the caller's variable.
std::optional<std::string> SummaryOrder(std::string& order)
{
    if (order.empty())
        order = kDefaultOrder;
    // No value when order names no column. An empty order was already replaced with the default in
    // the caller's variable.
    return platform::db::orderByClause(*PortfolioSchema().table("tblSummary"), order);
}

} // namespace

// order is in/out, and empty becomes the default. Every failure shows an error and returns false
// with the previous portfolio already closed. The summary's select text is kept in SummarySelect.
bool OpenPortfolioDatabase(const std::string& path, std::string& order)
{
    auto& shared = sharedDatabases();
    // Closed first, so a failed open leaves no earlier portfolio open.
    ClosePortfolioDatabase();
    auto clause = SummaryOrder(order);
    if (!clause) {
        ShowPortfolioError("The order '" + order + "' names no column of the summary.");
        return false;
    }
    auto opened = Database::open(path, ReadDatabasePasswords().Portfolio);
    if (!opened) {
        ShowPortfolioError(opened.error());
        return false;
    }
    Database& database = *opened;
    // Only a file that opened cleanly may replace the last backup, and a
    // damaged one is refused before anything is written to it.
    if (Status checked = database.check(); !checked) {
        ShowPortfolioError(checked.error());
        return false;
    }
    auto summaryExists = database.tableExists("tblSummary");
    if (!summaryExists || !*summaryExists) {
        ShowPortfolioError(summaryExists ? "The file holds no portfolio." : summaryExists.error());
        return false;
    }
    // Taken after the check and before any upgrade writes to the file.
    database.copyTo(DataFileRoutines::BackupFileName(path));
    if (Status upgraded = UpgradeTemplateTables(database); !upgraded) {
        ShowPortfolioError("It could not be brought up to date: " + platform::db::whyNotWritten(upgraded.error()) +
                           ".");
        return false;
    }
    // A later table's failure does not stop the open.
    AddLaterTables(database);
    std::string select = "Select * From tblSummary order by " + *clause;
    auto summary = database.openRecordset(select);
    if (!summary) {
        ShowPortfolioError(summary.error());
        return false;
    }
    // The shared handles change only after every step above succeeded.
    shared.PortfolioDatabase = std::move(database);
    shared.SummaryRecords = std::move(*summary);
    shared.SummarySelect = std::move(select);
    return true;
}

// Leaves the main portfolio open. A bad order is reported before an open failure, and an open
// failure before a query failure.
bool OpenPortfolioForReport(const std::string& path, std::string& order)
{
    auto& shared = sharedDatabases();
    auto clause = SummaryOrder(order);
    auto opened = Database::open(path, ReadDatabasePasswords().Portfolio);
    Result<Recordset> summary = !clause ? Result<Recordset>::failure("The order '" + order +
                                                                      "' names no column of the summary.")
                                : !opened ? Result<Recordset>(opened.status())
                                          : opened->openRecordset("Select * From tblSummary order by " + *clause);
    if (!summary) {
        ShowPortfolioError(summary.error());
        return false;
    }
    // Reached only when summary succeeded, which needs opened to have succeeded.
    shared.ReportDatabase = std::move(*opened);
    shared.ReportSummaryRecords = std::move(*summary);
    return true;
}

// SummarySelect is cleared with the handles, so it only holds text while a portfolio is open.
void ClosePortfolioDatabase()
{
    auto& shared = sharedDatabases();
    shared.PortfolioDatabase.close();
    shared.SummaryRecords.close();
    shared.SummarySelect.clear();
    shared.TransactionRecords.close();
    shared.IncomeRecords.close();
}

// market is in/out: a blank one becomes "ASX". Take code " BHP ", position "Long", a blank market
// and a blank type. They give the three base tests plus the two SymbolType <> tests, with the
// parameters BHP, ASX, Long, CFD and ISF.
SqlCriteria BuildHoldingCriteria(const std::string& code, const std::string& position, std::string& market,
                                 const std::string& symbolType)
{
    using platform::text::trim;
    if (trim(market).empty())
        market = "ASX";
    SqlCriteria criteria{"ASXCode = ? and Market = ? and TradePosition = ?",
                         {trim(code), trim(market), trim(position)}};
    std::string type = trim(symbolType);
    if (type == "CFD" || type == "ISF") {
        criteria.sql += " and SymbolType = ?";
        criteria.params.emplace_back(type);
    } else {
        // The IS NULL test is needed because a NULL SymbolType fails both <> tests in SQL.
        criteria.sql += " and ((SymbolType <> ? and SymbolType <> ?) or SymbolType IS NULL)";
        criteria.params.emplace_back("CFD");
        criteria.params.emplace_back("ISF");
    }
    return criteria;
}

namespace {

// records is replaced only on success. On failure it keeps its earlier recordset.
bool OpenPortfolioRecords(Recordset& records, std::string_view sql, const platform::db::Params& params)
{
    auto opened = sharedDatabases().PortfolioDatabase.openRecordset(sql, params);
    if (!opened)
        return false;
    records = std::move(*opened);
    return true;
}

} // namespace

// Newest income first.
bool OpenIncomeRecords(const std::string& code, const std::string& holdingMarket)
{
    using platform::text::trim;
    return OpenPortfolioRecords(sharedDatabases().IncomeRecords,
                                "Select * From tblIncome where ASXCode = ? and Market = ? Order By DateOfIncome DESC",
                                {trim(code), trim(holdingMarket)});
}

// SymbolType is fixed to CFD, and rows with the same date are ordered by ID.
bool OpenCFDIncomeRecords(const std::string& symbol, const std::string& position, const std::string& holdingMarket)
{
    using platform::text::trim;
    return OpenPortfolioRecords(sharedDatabases().CFDIncomeRecords,
                                "Select * From tblCFDIncome where Symbol = ? and Market = ? and SymbolType = ? "
                                "and TradePosition = ? Order By DateOfAdj DESC, ID",
                                {trim(symbol), trim(holdingMarket), "CFD", trim(position)});
}

} // namespace DataBaseDef
