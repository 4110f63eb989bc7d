#pragma once
// The transaction-account statement of the open portfolio. It is stored
// nowhere: every build reads the portfolio's transactions, income, CFD
// income and the user's own bank entries afresh, puts them in date order
// and carries a running balance through them. The window
// frmPortfolioBankAccount lists what this builds.

#include <platform/db/database.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One line of the statement.
struct StatementLine {
    int32_t LineDate = 0;         // date serial; the sort key
    std::string LineDetails;      // at most 50 characters
    double ReservedOnMargin = 0;  // outlay of a margin entry not yet sold
    double CreditAmount = 0;      // money into the account
    double DebitAmount = 0;       // money out of the account, positive
    double RunningBalance = 0;    // after this line
    bool IsBankEntry = false;     // from tblBankings: the only lines the window edits
    int32_t SourceId = 0;         // ID of the source row in its table
    std::string LineSymbol;       // at most 16 characters; "Banking" for a bank entry
    // A bank entry's row as read, column by column: its edit or delete is
    // made against it.
    std::vector<std::pair<std::string, platform::db::Value>> BankRow;
};

namespace AccountStatement {

using platform::db::Database;

// Lines dated outside these days are never listed, though they still run
// through the balance.
inline constexpr int32_t kFirstListedDate = 23000; // 20 December 1962
inline constexpr int32_t kLastListedDate = 55000;  // 31 July 2050

inline constexpr std::size_t kDetailsLength = 50;
inline constexpr std::size_t kSymbolLength = 16;
inline constexpr const char* kUndatedBankDetails = "Personal Adjustment";

// The collectors append one line for each row of their table, in ID order.
// A failed read gives its reason and appends nothing.
platform::db::Status CollectTransactionLines(Database& database, std::vector<StatementLine>& lines);
platform::db::Status CollectIncomeLines(Database& database, std::vector<StatementLine>& lines);
platform::db::Status CollectCFDLines(Database& database, std::vector<StatementLine>& lines);
platform::db::Status CollectBankingLines(Database& database, std::vector<StatementLine>& lines);

// The whole statement: the four collections, each undated bank entry placed
// on the statement's first listed day (today when no other line has one),
// the lines in date order (lines of one day keep the order in which they
// were collected) and the running balance.
platform::db::Result<std::vector<StatementLine>> BuildStatement(Database& database, int32_t today);

// Whether the grid lists the line for the range from..to (both included):
// it must move or reserve money.
bool IsListed(const StatementLine& line, int32_t from, int32_t to);

} // namespace AccountStatement
