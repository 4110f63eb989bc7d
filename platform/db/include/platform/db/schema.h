#pragma once
// Database layouts, defined once in code. Each table and column carries the
// layout version in which it appeared; creating a database and bringing an
// older file up to date both derive from the same definition. Older files are
// recognised by a table's number of columns, as the stored files carry no
// version number of their own.

#include <platform/db/database.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::db {

enum class ColumnType {
    Counter,  // whole number the database assigns to a new row; the key
    Key,      // whole number key that the writer fills
    Byte,
    Integer,  // 16-bit
    Long,     // 32-bit
    Boolean,  // -1 true, 0 false
    Currency, // ten-thousandths, see Currency
    Single,
    Double,
    DateTime, // date serial
    Text,     // compared without regard to case
    Memo,     // long text, compared without regard to case
};

struct ColumnDef {
    std::string name;
    ColumnType type = ColumnType::Text;
    int size = 0;  // characters of a Text column (0: no limit stated)
    int since = 1; // layout version in which the column appeared
    std::optional<Value> defaultValue = std::nullopt;
};

using SeedRow = std::vector<std::pair<std::string, Value>>;

// An index over columns of the table, for the look-ups the program makes
// often. It changes no answer and no reader needs it: older files get it
// when opened (addMissingIndexes), and a file that cannot take it works
// without.
struct IndexDef {
    std::string name;
    std::vector<std::string> columns;
};

struct TableDef {
    std::string name;
    int since = 1;
    std::vector<ColumnDef> columns;
    // Rows every new table starts with, whether created with the file or
    // added to an older one.
    std::vector<SeedRow> seedRows = {};
    std::vector<IndexDef> indexes = {};

    const ColumnDef* column(std::string_view columnName) const;
    int latestVersion() const;
    // Number of columns the table has in layout version (0 before it exists).
    int columnCount(int version) const;
};

struct SchemaDef {
    std::string name;
    std::vector<TableDef> tables;

    const TableDef* table(std::string_view tableName) const;
    int latestVersion() const;
};

// The column as a CREATE TABLE or ADD COLUMN clause.
std::string columnSql(const ColumnDef& column);

// Creates the table with its columns up to version, its indexes over those
// columns and its seed rows.
Status createTable(Database& database, const TableDef& table, int version);
// Adds one column to an existing table.
Status addColumn(Database& database, const TableDef& table, const ColumnDef& column);

// Creates a new database file (readable by its owner only) holding every
// table of the schema as it stood in version (the latest when not given).
// Nothing is left behind when it fails.
Status createDatabase(const std::string& path, const SchemaDef& schema, std::string_view password = {},
                      std::optional<int> version = std::nullopt);

enum class TableState {
    Current,      // already the latest layout
    Upgraded,     // columns were added
    UnknownShape, // a column count no layout version has; left alone
    Missing,
};

// Creates the indexes of the table that the file lacks, when the table has
// their columns.
Status addMissingIndexes(Database& database, const TableDef& table);

// Brings a table to its latest layout: finds the version whose column count
// the table has and adds the columns of every later version in order,
// calling afterVersion (when given) once a version's columns are in.
// Callers wrap it in a Transaction to keep a failed upgrade from half-doing.
Result<TableState> upgradeTable(Database& database, const TableDef& table,
                                const std::function<Status(int version)>& afterVersion = {});

// An "order by" text checked against the table's columns: one or more
// "Column [ASC|DESC]" separated by commas, any letter case. Gives the
// clause with the columns spelled as defined, or nothing when the text names
// anything else.
std::optional<std::string> orderByClause(const TableDef& table, std::string_view text);

} // namespace platform::db
