/*
 * Opens the installed fundamentals and dividend database files, checks or upgrades the shape of
 * their tables, and loads record sets that other code reads through the shared state from
 * sharedDatabases(). Each opening routine moves a fresh connection into the shared
 * FundamentalDatabase or DividendDatabase, then fills the matching record set and its Ready flag,
 * which GetEPS checks before reading. Most failures show a database error box and clear the Ready
 * flag rather than throwing. The selection routines reuse the same connection to set or clear
 * IsMySelection marks, which OpenFundamentalView then filters on when given group code 9999.
 * CloseFundamentalDatabases releases both connections and clears both flags.
 */
#include "DataBaseDefInternal.h"

#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/text.h>

#include <sstream>

namespace DataBaseDef {

using platform::db::Database;
using platform::db::Params;
using platform::db::Recordset;
using platform::db::Result;
using platform::db::Status;
using platform::db::TableState;
using platform::db::Transaction;
using platform::db::Value;
using namespace Internal;

namespace {

std::string FileMissingText()
{
    return "The '" + MessagePath("Common", "Fundamental.mdb") + "' file could not be found.";
}

std::string NotUpdatedText()
{
    return "The '" + MessagePath("Common", "Fundamental.mdb") +
           "' could not be updated. You will need to upgrade your software now.";
}

std::string CorruptText(std::string_view name)
{
    return "The '" + MessagePath("Common", name) + "' file is corrupt or could not be found.";
}

// Every company, ordered by symbol; used when no industry group narrows the set and by the quiet
// preparation path.
constexpr std::string_view kAllCompanies = "Select * From tblFundamental Order by Symbol ASC";

// Every routine here that opens the fundamentals file goes through this call, so they all use the
// same folder, file name and password.
Result<Database> OpenFundamentalFile()
{
    return OpenInstalled("Common", "Fundamental.MDB", DatabasePassword::Fundamentals);
}

// The sector is the number its first two digits make, the industry the one
// the rest make: 4510 is sector 45, industry 10.
std::pair<int64_t, int64_t> SplitIndustryGroup(int32_t groupCode)
{
    std::string digits = std::to_string(groupCode);
    auto number = [](const std::string& part) { return Value(part).toInt(); };
    // A code of two digits or fewer passes an empty text for the industry part, so only the sector
    // comes from the code.
    return {number(digits.substr(0, 2)), number(digits.size() > 2 ? digits.substr(2) : std::string())};
}

// The fundamentals record set, and whether it holds rows.
Result<int64_t> OpenFundamentalRecords(std::string_view sql, const Params& params)
{
    auto& shared = sharedDatabases();
    auto records = shared.FundamentalDatabase.openRecordset(sql, params);
    if (!records)
        return records.status();
    // Replaces whatever record set was open before. The Ready flag follows the new row count, so
    // an empty result leaves GetEPS returning 0.
    shared.FundamentalRecords = std::move(*records);
    int64_t count = shared.FundamentalRecords.recordCount();
    shared.FundamentalRecordsReady = count > 0;
    // A count of zero is still success: callers treat only a failed Result as a corrupt file.
    return count;
}

Result<int64_t> ClearSelectionMarks()
{
    // Returns the execute result; ClearMySelection discards it, while MarkMySelection checks it
    // before it reads the list.
    return sharedDatabases().FundamentalDatabase.execute(
        "UPDATE tblFundamental SET IsMySelection = 0 WHERE IsMySelection > 0");
}

} // namespace

// Brings tblFundamental to the schema's latest version inside a transaction. It returns true only
// when the table was already current or was upgraded, and the commit succeeded.
bool UpgradeFundamentalTable()
{
    auto& shared = sharedDatabases();
    {
        // The inner scope ends the Transaction before the flag is cleared and the error box is
        // shown.
        Transaction transaction(shared.FundamentalDatabase);
        auto state = platform::db::upgradeTable(shared.FundamentalDatabase, *FundamentalSchema().table("tblFundamental"));
        if (state && (*state == TableState::Current || *state == TableState::Upgraded) && transaction.commit())
            return true;
    }
    // Any failure, whether in the upgrade, an unexpected table state or the commit, marks the
    // loaded records unusable.
    shared.FundamentalRecordsReady = false;
    ShowDatabaseError("The fundamental data base is not the latest version and you will need to update before "
                      "continuing.",
                      "Update Fundamental Database");
    return false;
}

Result<Database> OpenFundamentalConnection()
{
    return OpenFundamentalFile();
}

// Opens the file, checks that the table exists, upgrades it, and loads either all companies
// (groupCode <= 0) or one sector and industry. It returns the row count, or 0 after an error box.
int32_t OpenFundamentalDatabase(int32_t groupCode)
{
    auto& shared = sharedDatabases();
    auto corrupt = [&shared] {
        shared.FundamentalRecordsReady = false;
        ShowDatabaseError(CorruptText("Fundamental.mdb"), "Fundamental Database Error");
        return 0;
    };
    auto opened = OpenFundamentalFile();
    if (!opened)
        return corrupt();
    shared.FundamentalDatabase = std::move(*opened);
    // tableExists can itself fail; a failed check and a missing table are both reported as a
    // corrupt file.
    auto exists = shared.FundamentalDatabase.tableExists("tblFundamental");
    if (!exists || !*exists)
        return corrupt();
    // Reading a table of the wrong shape would give wrong figures: stop here.
    if (!UpgradeFundamentalTable()) {
        ShowDatabaseError(NotUpdatedText(), "Fundamental Database Error");
        shared.FundamentalRecordsReady = false;
        return 0;
    }
    // Only quicker look-ups hang on it: a file that cannot take it now (held
    // by another program) answers the same without.
    platform::db::addMissingIndexes(shared.FundamentalDatabase, *FundamentalSchema().table("tblFundamental"));
    // Example: groupCode 4510 selects GICSSector 45 and GICSIndustry 10.
    Result<int64_t> count = 0;
    if (groupCode <= 0) {
        count = OpenFundamentalRecords(kAllCompanies, {});
    } else {
        auto [sector, industry] = SplitIndustryGroup(groupCode);
        count = OpenFundamentalRecords(
            "Select * From tblFundamental where GICSSector = ? and GICSIndustry = ? Order by Symbol ASC",
            {Value(static_cast<long long>(sector)), Value(static_cast<long long>(industry))});
    }
    if (!count)
        return corrupt();
    return static_cast<int32_t>(*count);
}

// Makes the full company list available without any error box. If a connection is already open, it
// reports the current Ready flag unchanged. Otherwise the file is accepted only when
// tblFundamental has exactly the latest schema's column count, because this path does not upgrade.
bool PrepareFundamentalRecords()
{
    auto& shared = sharedDatabases();
    if (shared.FundamentalDatabase.isOpen())
        return shared.FundamentalRecordsReady;
    auto opened = OpenFundamentalFile();
    if (!opened)
        return false;
    const auto& table = *FundamentalSchema().table("tblFundamental");
    auto columns = opened->columns(table.name);
    if (!columns || static_cast<int>(columns->size()) != table.columnCount(table.latestVersion()))
        return false;
    shared.FundamentalDatabase = std::move(*opened);
    platform::db::addMissingIndexes(shared.FundamentalDatabase, table);
    if (!OpenFundamentalRecords(kAllCompanies, {})) {
        // The connection is closed again so the next call retries opening instead of taking the
        // early return for an open connection.
        shared.FundamentalDatabase.close();
        shared.FundamentalRecordsReady = false;
        return false;
    }
    return shared.FundamentalRecordsReady;
}

// Reopens the file and loads the companies with shares on issue, sorted on one of twelve columns.
// It loads every company (groupCode < -1), the user's marked selection (9999), or one sector and
// industry.
void OpenFundamentalView(int16_t column, bool descending, int32_t groupCode)
{
    static const char* const kSortColumns[] = {"Symbol", "CompanyName", "GICSSector", "SharesOnIssue",
                                               "MarketCap", "EPS", "EPSGrowth", "PERatio",
                                               "PriceGrowth", "DebitToEquity", "Yield", "LastPrice"};
    auto& shared = sharedDatabases();
    // Indexes outside 0 to 11 fall back to CompanyName. The column name always comes from the
    // fixed table, so the caller adds only the direction to the SQL text.
    const char* sortColumn = column >= 0 && column <= 11 ? kSortColumns[column] : "CompanyName";
    std::string order = std::string(sortColumn) + (descending ? " DESC" : " ASC");

    std::string sql;
    Params params;
    if (groupCode < -1) {
        sql = "Select * from tblFundamental where SharesOnIssue > 0 Order by " + order;
    } else if (groupCode == 9999) {
        sql = "Select * From tblFundamental where SharesOnIssue > 0 and ISMySelection > 0 Order by " + order;
    } else {
        auto [sector, industry] = SplitIndustryGroup(groupCode);
        sql = "Select * From tblFundamental where SharesOnIssue > 0 and GICSSector = ? and GICSIndustry = ? "
              "Order by " + order;
        params = {Value(static_cast<long long>(sector)), Value(static_cast<long long>(industry))};
    }

    // This is checked before opening, so a missing file gets its own message rather than the
    // corrupt-file one.
    if (!platform::fileExists(DatabasePath("Common", "Fundamental.MDB"))) {
        ShowDatabaseError(FileMissingText(), "Fundamental Database Error");
        shared.FundamentalRecordsReady = false;
        return;
    }
    auto opened = OpenFundamentalFile();
    if (!opened) {
        ShowDatabaseError(CorruptText("Fundamental.mdb"), "Fundamental Database Error");
        shared.FundamentalRecordsReady = false;
        return;
    }
    shared.FundamentalDatabase = std::move(*opened);
    if (!UpgradeFundamentalTable()) {
        ShowDatabaseError(NotUpdatedText(), "Fundamental Database Error");
        shared.FundamentalRecordsReady = false;
        return;
    }
    // An empty result is not an error here; OpenFundamentalRecords has already set the flag false
    // for it.
    if (!OpenFundamentalRecords(sql, params))
        shared.FundamentalRecordsReady = false;
}

void ClearMySelection() { ClearSelectionMarks(); }

// Clears every selection mark, then sets IsMySelection to 1 for each symbol in the list file. A
// line counts only if it holds ".EOD", and the symbol is the text before it: "ABC.EOD" marks ABC.
void MarkMySelection(const std::string& listFile)
{
    auto& shared = sharedDatabases();
    auto selectionError = [] {
        ShowDatabaseError("There has been an error in the selection file.", "My Selection Error");
    };
    auto opened = OpenFundamentalFile();
    if (!opened) {
        selectionError();
        return;
    }
    shared.FundamentalDatabase = std::move(*opened);
    auto cleared = ClearSelectionMarks();
    // Lets the interface handle pending events between the clear and the file read.
    platform::processEventsAndCheck(nullptr);
    auto content = listFile.empty() ? std::nullopt : platform::readTextFile(listFile);
    // The clear has already run, so an unreadable file or an empty file name leaves no marks at
    // all.
    if (!cleared || !content) {
        selectionError();
        return;
    }
    // The file text is converted from Windows-1252 before it is split into lines.
    std::istringstream lines(platform::text::fromCp1252(*content));
    std::string line;
    while (std::getline(lines, line)) {
        auto end = line.find(".EOD");
        if (end == std::string::npos)
            continue;
        auto marked = shared.FundamentalDatabase.execute(
            "UPDATE tblFundamental SET IsMySelection = 1 WHERE Symbol = ?", {line.substr(0, end)});
        // The first failed update stops the loop; marks set by earlier lines stay.
        if (!marked) {
            selectionError();
            return;
        }
    }
}

// Looks up the code and market in the record set loaded by the last open. It returns 0 when
// nothing is loaded or no row matches, as well as for a stored EPS of 0.
float GetEPS(const std::string& code, const std::string& market)
{
    auto& shared = sharedDatabases();
    if (!shared.FundamentalRecordsReady)
        return 0;
    bool found = FindCodeAndMarket(shared.FundamentalRecords, code, market);
    return found ? static_cast<float>(shared.FundamentalRecords.field("EPS").toDouble()) : 0.0f;
}

// Opens the dividend file and loads all of tblDividends by symbol. A table with 10 or fewer
// columns is taken as an older version and refused with an update message.
int32_t OpenDividendDatabase()
{
    auto& shared = sharedDatabases();
    auto corrupt = [&shared] {
        shared.DividendRecordsReady = false;
        ShowDatabaseError(CorruptText("TQDividend.mdb"), "Dividend Database Error");
        return 0;
    };
    auto opened = OpenInstalled("Common", "TQDividend.MDB", DatabasePassword::Dividends);
    if (!opened)
        return corrupt();
    shared.DividendDatabase = std::move(*opened);
    auto columns = shared.DividendDatabase.columns("tblDividends");
    // A table with no columns is reported as a corrupt or missing file.
    if (!columns || columns->empty())
        return corrupt();
    if (columns->size() <= 10) {
        shared.DividendRecordsReady = false;
        ShowDatabaseError("The dividend data base is not the latest version and you will need to update before "
                          "continuing.",
                          "Update Dividend Database");
        return 0;
    }
    auto records = shared.DividendDatabase.openRecordset("Select * From tblDividends Order by Symbol ASC");
    if (!records)
        return corrupt();
    shared.DividendRecords = std::move(*records);
    auto count = static_cast<int32_t>(shared.DividendRecords.recordCount());
    shared.DividendRecordsReady = count > 0;
    return count;
}

// Leaves both Ready flags false, so GetEPS returns 0 until a routine opens the file again.
void CloseFundamentalDatabases()
{
    auto& shared = sharedDatabases();
    shared.FundamentalDatabase.close();
    shared.FundamentalRecords.close();
    shared.FundamentalRecordsReady = false;
    shared.DividendDatabase.close();
    shared.DividendRecordsReady = false;
}

} // namespace DataBaseDef
