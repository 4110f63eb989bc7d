#pragma once
// The layouts of the main program's databases, defined once: creating a
// database on a fresh install and bringing an older file up to date both
// derive from them.

#include <platform/db/schema.h>

#include <string>
#include <vector>

namespace DataBaseDef {

// Version 1 is the layout of the portfolio template (tblSummary 18 columns,
// tblTransactions 23, tblIncome 17); the later versions add the columns and
// tables older files lack, in the order they are added.
const platform::db::SchemaDef& PortfolioSchema();
// The version in which tblTransactions gains OriginalGST; its one-off fill
// runs right after the column is added.
inline constexpr int kOriginalGstVersion = 2;

const platform::db::SchemaDef& AlarmSchema();
// tblFundamental: 39 columns in version 1, 40 in 2, 43 in 3.
const platform::db::SchemaDef& FundamentalSchema();
const platform::db::SchemaDef& DividendSchema();
const platform::db::SchemaDef& OptionTreeSchema();
const platform::db::SchemaDef& ScansSchema();
const platform::db::SchemaDef& OptimisationSchema();
const platform::db::SchemaDef& CueCardSchema();
const platform::db::SchemaDef& NotesSchema();

enum class DatabasePassword { None, Portfolio, Fundamentals, Dividends, CueCards, OptionTree, Scans };

// One database file of the install folder.
struct DatabaseFile {
    std::string folder; // "Common" or "Portfolios"
    std::string name;
    const platform::db::SchemaDef& schema;
    DatabasePassword password;
};
const std::vector<DatabaseFile>& InstalledDatabases();

} // namespace DataBaseDef
