/*
 * Turns a versioned layout definition into SQLite tables, indexes and seed rows, and brings an
 * existing file's tables up to the newest layout. Each table and column carries the version it
 * first appeared in (since), so one definition serves every layout version. createDatabase builds
 * a whole file at one version through createTable, while upgradeTable guesses a table's version
 * from how many columns it holds and adds the later columns with addColumn, calling back after
 * each version. addMissingIndexes judges by the columns the file really has rather than by the
 * definition, and orderByClause turns sort text into a clause made only of definition names and
 * ASC or DESC.
 */
#include <platform/db/schema.h>

#include "internal.h"

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <sstream>
#include <unistd.h>

namespace platform::db {

// Case-insensitive linear search; the first column whose name matches wins, and nullptr means the
// table has no such column.
const ColumnDef* TableDef::column(std::string_view columnName) const
{
    for (const auto& c : columns)
        if (text::iequals(c.name, columnName))
            return &c;
    return nullptr;
}

// The newest version that touched this table, its own or that of a later column: a table since 1
// with columns since 1, 1 and 3 gives 3.
int TableDef::latestVersion() const
{
    int latest = since;
    for (const auto& c : columns)
        latest = std::max(latest, c.since);
    return latest;
}

// How many columns the table had at version; a version before the table existed gives 0, and with
// columns since 1, 1 and 3 version 2 gives 2. upgradeTable compares this with the column count
// found in the file.
int TableDef::columnCount(int version) const
{
    if (version < since)
        return 0;
    return static_cast<int>(std::count_if(columns.begin(), columns.end(),
                                          [version](const ColumnDef& c) { return c.since <= version; }));
}

const TableDef* SchemaDef::table(std::string_view tableName) const
{
    for (const auto& t : tables)
        if (text::iequals(t.name, tableName))
            return &t;
    return nullptr;
}

// Starts at 1, so a schema with no tables still reports version 1.
int SchemaDef::latestVersion() const
{
    int latest = 1;
    for (const auto& t : tables)
        latest = std::max(latest, t.latestVersion());
    return latest;
}

namespace {

// Counter and Key become INTEGER PRIMARY KEY, SQLite's row id alias, the first with AUTOINCREMENT
// so ids of deleted rows are not handed out again. Text and Memo compare without regard to case,
// and Text with size 20 gives the kTypeText name followed by (20). A type outside the switch
// yields an empty string.
std::string typeSql(const ColumnDef& column)
{
    using namespace Internal;
    switch (column.type) {
    case ColumnType::Counter:
        return "INTEGER PRIMARY KEY AUTOINCREMENT";
    case ColumnType::Key:
        return "INTEGER PRIMARY KEY";
    case ColumnType::Byte:
        return std::string(kTypeByte);
    case ColumnType::Integer:
        return std::string(kTypeInteger);
    case ColumnType::Long:
        return std::string(kTypeLong);
    case ColumnType::Boolean:
        return std::string(kTypeBoolean);
    case ColumnType::Currency:
        return std::string(kTypeCurrency);
    case ColumnType::Single:
        return std::string(kTypeSingle);
    case ColumnType::Double:
        return std::string(kTypeDouble);
    case ColumnType::DateTime:
        return std::string(kTypeDateTime);
    case ColumnType::Text:
        return std::string(kTypeText) + (column.size > 0 ? "(" + std::to_string(column.size) + ")" : "") +
               " COLLATE NOCASE";
    case ColumnType::Memo:
        return std::string(kTypeMemo) + " COLLATE NOCASE";
    }
    return {};
}

// Defaults are constants of the layout definitions, never outside input.
std::string literalSql(const Value& value)
{
    // Renders a default as literal SQL text, since it is written into the CREATE TABLE or ALTER
    // TABLE statement itself.
    switch (value.kind()) {
    case Value::Kind::Null:
        return "NULL";
    case Value::Kind::Integer:
        return std::to_string(value.toInt());
    case Value::Kind::Currency:
        // Currency is written as its raw scaled integer, the form Currency::fromRaw reads back, so
        // 1.5 is written as 15000.
        return std::to_string(value.toCurrency().raw());
    case Value::Kind::Real: {
        // A decimal comma would split the default in two.
        return significantNumber(value.toDouble(), 17);
    }
    case Value::Kind::Text: {
        // Each single quote is doubled, so it's becomes 'it''s'.
        std::string quoted = "'";
        for (char c : value.toText()) {
            if (c == '\'')
                quoted += '\'';
            quoted += c;
        }
        return quoted + "'";
    }
    }
    return "NULL";
}

// Inserts the table's seed rows, binding each value as a parameter. Values for columns unknown to
// the definition or newer than version are dropped, a row left with none is skipped, and the first
// failed insert stops the loop and returns its status.
Status insertSeedRows(Database& database, const TableDef& table, int version)
{
    for (const auto& seed : table.seedRows) {
        std::string names, marks;
        Params params;
        for (const auto& [name, value] : seed) {
            const ColumnDef* column = table.column(name);
            if (!column || column->since > version)
                continue;
            names += (names.empty() ? "" : ", ") + Internal::quoteIdentifier(column->name);
            marks += marks.empty() ? "?" : ", ?";
            params.push_back(value);
        }
        if (names.empty())
            continue;
        auto inserted = database.execute("INSERT INTO " + Internal::quoteIdentifier(table.name) + " (" + names +
                                             ") VALUES (" + marks + ")",
                                         params);
        if (!inserted)
            return inserted.status();
    }
    return Status::success();
}

// An index is made only when every one of its columns exists at version; an index listing no
// columns passes.
bool indexFits(const TableDef& table, const IndexDef& index, int version)
{
    return std::all_of(index.columns.begin(), index.columns.end(), [&](const std::string& name) {
        const ColumnDef* column = table.column(name);
        return column && column->since <= version;
    });
}

std::string indexSql(const TableDef& table, const IndexDef& index)
{
    std::string columns;
    for (const auto& name : index.columns)
        columns += (columns.empty() ? "" : ", ") + Internal::quoteIdentifier(name);
    // IF NOT EXISTS lets the same statement serve both a new table and addMissingIndexes on an
    // existing one.
    return "CREATE INDEX IF NOT EXISTS " + Internal::quoteIdentifier(index.name) + " ON " +
           Internal::quoteIdentifier(table.name) + " (" + columns + ")";
}

} // namespace

// Name, type and optional default, as one column definition for CREATE TABLE or ALTER TABLE ADD
// COLUMN.
std::string columnSql(const ColumnDef& column)
{
    std::string sql = Internal::quoteIdentifier(column.name) + " " + typeSql(column);
    if (column.defaultValue)
        sql += " DEFAULT " + literalSql(*column.defaultValue);
    return sql;
}

// Columns at or before version are kept in definition order; the table is created first, then each
// index that fits, then the seed rows, and the first failure returns its status.
Status createTable(Database& database, const TableDef& table, int version)
{
    std::string columns;
    for (const auto& column : table.columns)
        if (column.since <= version)
            columns += (columns.empty() ? "" : ", ") + columnSql(column);
    // A table whose every column is newer than version would give a CREATE TABLE with no columns,
    // so it is refused with a message naming the table and version.
    if (columns.empty())
        return Status::failure("Table " + table.name + " has no columns in layout version " + std::to_string(version));
    auto created = database.execute("CREATE TABLE " + Internal::quoteIdentifier(table.name) + " (" + columns + ")");
    if (!created)
        return created.status();
    for (const auto& index : table.indexes) {
        if (!indexFits(table, index, version))
            continue;
        if (auto made = database.execute(indexSql(table, index)); !made)
            return made.status();
    }
    return insertSeedRows(database, table, version);
}

// Creates the definition's indexes that the file lacks, judging fit by the columns the file really
// has, compared without regard to case, so an index over a column not yet added is skipped rather
// than failing.
Status addMissingIndexes(Database& database, const TableDef& table)
{
    auto columns = database.columns(table.name);
    if (!columns)
        return columns.status();
    for (const auto& index : table.indexes) {
        const bool fits = std::all_of(index.columns.begin(), index.columns.end(), [&](const std::string& name) {
            return std::any_of(columns->begin(), columns->end(),
                               [&](const ColumnInfo& column) { return text::iequals(column.name, name); });
        });
        if (!fits)
            continue;
        // Asked first, so that a file that has it is only read.
        auto present = database.openRecordset("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?",
                                              {Value(index.name)});
        if (!present)
            return present.status();
        // A row came back, so an index of that name already exists.
        if (!present->eof())
            continue;
        if (auto made = database.execute(indexSql(table, index)); !made)
            return made.status();
    }
    return Status::success();
}

// The column's default goes with it, so rows already in the table read that default.
Status addColumn(Database& database, const TableDef& table, const ColumnDef& column)
{
    auto added = database.execute("ALTER TABLE " + Internal::quoteIdentifier(table.name) + " ADD COLUMN " +
                                  columnSql(column));
    return added ? Status::success() : added.status();
}

// Builds a new file at layout version, the newest by default, with every table that existed by
// then, all inside one transaction.
Status createDatabase(const std::string& path, const SchemaDef& schema, std::string_view password,
                      std::optional<int> version)
{
    int layout = version.value_or(schema.latestVersion());
    auto database = Database::create(path, password);
    if (!database)
        return database.status();
    Status result = Status::success();
    {
        Transaction transaction(*database);
        for (const auto& table : schema.tables) {
            if (table.since > layout)
                continue;
            result = createTable(*database, table, layout);
            if (!result)
                break;
        }
        // Commit only when every table succeeded; otherwise the transaction goes out of scope
        // uncommitted.
        if (result)
            result = transaction.commit();
    }
    // The transaction's scope has closed before this, and the file is closed before a failed one
    // is unlinked, so no half-built file stays at path.
    database->close();
    if (!result)
        ::unlink(path.c_str());
    return result;
}

// Returns Missing when the file has no such table, UnknownShape when no version had that many
// columns, Current when it matches the newest, and otherwise adds each later version's columns in
// order and reports Upgraded.
Result<TableState> upgradeTable(Database& database, const TableDef& table,
                                const std::function<Status(int version)>& afterVersion)
{
    auto columns = database.columns(table.name);
    if (!columns)
        return columns.status();
    int count = static_cast<int>(columns->size());
    if (count == 0)
        return TableState::Missing;
    int latest = table.latestVersion();
    // The last version with this many columns: versions that added nothing
    // to this table share their count with the one before.
    int found = 0;
    for (int version = table.since; version <= latest; ++version)
        if (table.columnCount(version) == count)
            found = version;
    if (found == 0)
        return TableState::UnknownShape;
    if (found == latest)
        return TableState::Current;
    // afterVersion runs after each version's columns are added, also for a version that added none
    // to this table, and a failure from either stops the upgrade at once.
    for (int version = found + 1; version <= latest; ++version) {
        for (const auto& column : table.columns) {
            if (column.since != version)
                continue;
            if (Status added = addColumn(database, table, column); !added)
                return added;
        }
        if (afterVersion)
            if (Status after = afterVersion(version); !after)
                return after;
    }
    return TableState::Upgraded;
}

// Accepts comma-separated items, each a column name optionally followed by ASC or DESC in any
// case. The name is replaced by the definition's own spelling, quoted, and a missing direction
// becomes ASC, so "price desc, symbol" gives quoted Price DESC, quoted Symbol ASC. An unknown
// name, other direction word, third word, empty item or trailing comma gives nullopt.
std::optional<std::string> orderByClause(const TableDef& table, std::string_view text)
{
    std::string trimmed = text::trim(text);
    // getline would drop an empty item after a trailing comma, so that case is caught here
    // instead.
    if (trimmed.empty() || trimmed.back() == ',')
        return std::nullopt;
    std::string clause;
    std::stringstream parts{trimmed};
    std::string part;
    bool any = false;
    while (std::getline(parts, part, ',')) {
        std::stringstream words(part);
        std::string name, direction, extra;
        words >> name >> direction >> extra;
        // An empty item, such as the middle of "a,,b", has no name and is refused.
        const ColumnDef* column = name.empty() ? nullptr : table.column(name);
        if (!column || !extra.empty())
            return std::nullopt;
        std::string canonical = Internal::quoteIdentifier(column->name);
        if (text::iequals(direction, "DESC"))
            canonical += " DESC";
        else if (direction.empty() || text::iequals(direction, "ASC"))
            canonical += " ASC";
        else
            return std::nullopt;
        clause += (any ? ", " : "") + canonical;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return clause;
}

} // namespace platform::db
