#pragma once
// The databases of the main program: one opener per database, the shared
// handles the windows then use directly, the closers, and the services built
// on the portfolio, alarm, fundamentals, dividend, option, cue-card and notes
// databases. An opener reports its failures itself (a beep, then the message
// box) and answers false or 0, and the caller stops; the alarm, optimisation,
// ZAP and notes look-ups answer false without a message.
//
// The files live under programState().ProgramFolder ("Common", and
// "Portfolios" for the notes); their names are found whatever their case.
// Passwords are settings (ReadDatabasePasswords), never part of the code
// that opens a database.

#include <platform/db/database.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace DataBaseDef {

// The handles every window shares. A handle is empty until its opener runs;
// reopening a database closes the connection the handle held, and with it
// the record sets opened on that connection.
struct SharedDatabases {
    platform::db::Database PortfolioDatabase;
    platform::db::Recordset SummaryRecords;
    // The query SummaryRecords was opened with: the holdings are read
    // through it again, quickly, without the record set's copy.
    std::string SummarySelect;
    platform::db::Recordset TransactionRecords; // filled by the portfolio windows
    platform::db::Recordset IncomeRecords;
    platform::db::Recordset CFDIncomeRecords;

    platform::db::Database ReportDatabase;
    platform::db::Recordset ReportSummaryRecords;

    platform::db::Database AlarmDatabase;
    bool AlarmDatabaseOpen = false;

    platform::db::Database FundamentalDatabase;
    platform::db::Recordset FundamentalRecords;
    bool FundamentalRecordsReady = false;

    platform::db::Database DividendDatabase;
    platform::db::Recordset DividendRecords;
    bool DividendRecordsReady = false;

    platform::db::Database OptionTreeDatabase;
    platform::db::Recordset ZapRecords;

    platform::db::Database ScansDatabase;
    bool ScansReady = false;
    platform::db::Database AddOnScanDatabase;
    bool AddOnScansReady = false;

    platform::db::Database OptimisationDatabase;
    bool OptimisationDatabaseOpen = false;

    platform::db::Database NotesDatabase;
    platform::db::Recordset NotesRecords;
    bool NotesTableOpen = false;
};

// One instance for the whole run; a test resets it with
// sharedDatabases() = SharedDatabases{}.
SharedDatabases& sharedDatabases();

// Passwords of the databases that have one, read from the owner-only
// settings file TQ-Databases.INI of the configuration folder (section
// "Database Passwords"). A missing file is written with the passwords the
// stored databases were made with.
struct DatabasePasswords {
    std::string Portfolio;
    std::string Fundamentals;
    std::string Dividends;
    std::string CueCards;
    std::string OptionTree;
    std::string Scans;
};
DatabasePasswords ReadDatabasePasswords();
std::string DatabasePasswordsFile();

// The install's database files that have a password, with it, for a check
// ahead of their first open (platform::db::PasswordChecks); the fundamentals
// and the dividends, which every chart opens, are marked to be checked
// first. Portfolios are copies of "Blank.TWP" and share its stored hash.
std::vector<platform::db::PasswordChecks::File> PasswordedDatabases();

// Creates, from its layout, every database file of the system that is
// missing under programFolder (a fresh install): the alarm, fundamentals,
// dividend, scans, cue-card, optimisation, option and notes databases and
// the templates of new portfolios and add-in scan files. Existing files are
// never touched. Fails with the first file that could not be made; the
// others are still made.
platform::db::Status CreateMissingDatabases(const std::string& programFolder);

// ---- Openers and closers ---------------------------------------------------

// Opens the portfolio file at path (a damaged file is refused before it can
// replace the last good backup), makes its backup copy, brings an older file
// up to date and opens SummaryRecords in the given order ("ASXCode Desc"
// when empty, also in the caller's variable). The order must name columns
// of tblSummary. False after "Error opening this portfolio.".
bool OpenPortfolioDatabase(const std::string& path, std::string& order);
// The same file for the portfolio reporter, into ReportDatabase and
// ReportSummaryRecords, without backup or upgrade.
bool OpenPortfolioForReport(const std::string& path, std::string& order);
void ClosePortfolioDatabase();

// Opens Common\TQAlarm.mdb once (after renaming an older Ruzezazud.mdb when
// only that exists); false without a message when there is no file.
bool OpenAlarmDatabase();

// Opens the fundamentals and FundamentalRecords on every company (group 0 or
// below) or on one industry group, by symbol; the number of rows.
int32_t OpenFundamentalDatabase(int32_t groupCode);
// OpenFundamentalDatabase(0) ahead of need, with no one to tell: a file it
// cannot open, or one whose table needs upgrading, is left to the next
// OpenFundamentalDatabase, which says what is wrong. Nothing is done while
// the shared database is open. Whether FundamentalRecords are ready.
bool PrepareFundamentalRecords();
// Opens FundamentalRecords on the companies with shares on issue, sorted by
// column (0 Symbol, 2 GICSSector, 3 SharesOnIssue, 4 MarketCap, 5 EPS,
// 6 EPSGrowth, 7 PERatio, 8 PriceGrowth, 9 DebitToEquity, 10 Yield,
// 11 LastPrice, any other CompanyName), of every group (groupCode below -1),
// of My Selection (9999) or of one industry group.
void OpenFundamentalView(int16_t column, bool descending, int32_t groupCode);
int32_t OpenDividendDatabase();
void CloseFundamentalDatabases();
// A connection of the caller's own to the fundamentals database, for a
// reader that must neither replace nor close the shared one; no message.
platform::db::Result<platform::db::Database> OpenFundamentalConnection();

bool OpenOptionTreeDatabase();
// The number of scans; the database stays open for the scanner.
int32_t OpenScansDatabase();
int32_t OpenAddOnScanFile(const std::string& path);
// False, with nothing opened, when Common\Optimisation.mdb is missing.
bool OpenOptimisationDatabase();

// ---- Portfolio ---------------------------------------------------------------

// A WHERE condition (without the word WHERE) and the values it binds.
struct SqlCriteria {
    std::string sql;
    platform::db::Params params;
};

// The rows of tblTransactions of one holding. An empty market becomes "ASX",
// also in the caller's variable. A symbol type of exactly "CFD" or "ISF"
// selects those rows; any other selects the rows of neither type.
SqlCriteria BuildHoldingCriteria(const std::string& code, const std::string& position, std::string& market,
                                 const std::string& symbolType);
// IncomeRecords on the income rows of code in the current holding's market,
// newest first.
bool OpenIncomeRecords(const std::string& code, const std::string& holdingMarket);
// CFDIncomeRecords on the contract-for-difference rows of symbol and
// position in the current holding's market, newest first.
bool OpenCFDIncomeRecords(const std::string& symbol, const std::string& position, const std::string& holdingMarket);

// ---- Alarms --------------------------------------------------------------------

// Turns each row of the old watch list (Common\Alarm.mdb) into one alarm per
// condition it holds, all in one transaction; true when rows were copied.
bool ConvertOldAlarmDatabase();
// Fills the columns every converted alarm shares on the row being added.
platform::db::Status FillConvertedAlarmRow(platform::db::Recordset& target, const std::string& symbol,
                                           const std::string& market, const std::string& companyName,
                                           int32_t date, float lastPrice, float refPrice);
// Resets the tracked level of the simulated chart's percentage alarm; true
// when that chart has an alarm of type 1 to 4.
bool PrepareSimChartAlarm();

// ---- Fundamentals --------------------------------------------------------------

// Brings tblFundamental of the open FundamentalDatabase to its current 43
// columns; false after "not the latest version" for any other shape.
bool UpgradeFundamentalTable();
// Replaces My Selection by the codes of a selection-list file.
void MarkMySelection(const std::string& listFile);
void ClearMySelection();
// The EPS of code and market in FundamentalRecords, 0 when absent.
float GetEPS(const std::string& code, const std::string& market);

// ---- Option tree, cue cards and notes ------------------------------------------

// True when tblZAP has a row for symbol; its Category, Zap_12, Zap_36,
// Move_12, Move_36, ATR_3, ATR_12 and ATR_36 are then in values 0 to 7
// (left as they were otherwise).
bool OpenZapRecord(const std::string& symbol, std::array<platform::db::Value, 8>& values);
// The trading advice of an indicator's cue card; the other texts come back
// through the arguments ("As Above" for blank weekly and monthly texts).
// An empty text, arguments unchanged, when the card does not exist.
std::string GetIndicatorCueCard(int32_t id, std::string& name, std::string& abbreviation, std::string& daily,
                                std::string& weekly, std::string& monthly);
// Mode 1 writes the note of symbol and market, 2 deletes it, any other reads
// it into notes. False when the notes database is missing or fails.
bool AccessPortfolioNote(const std::string& symbol, const std::string& market, std::string& notes, int16_t mode);
// Whether a note exists. The notes table stays open between calls unless
// closeAfter is true.
bool HasPortfolioNote(const std::string& symbol, const std::string& market, bool& closeAfter);

} // namespace DataBaseDef
