/*
 * Keeps a query's rows in memory, each with its rowid, and moves a position over them, skipping
 * rows marked deleted; m_beforeFirst marks the place before the first row. Changes go through a
 * buffer: addNew or edit starts an edit mode, setField stores values fitted to each column's
 * declared type in m_pending, and update writes them as one INSERT or an UPDATE by rowid, then
 * reads the row back into the cache. remove deletes by rowid and only marks its cached row.
 * Statements are borrowed from the connection's cache through StatementLease for the length of one
 * call.
 */
#include <platform/db/database.h>

#include "internal.h"

#include <platform/text.h>

#include <sqlite3.h>

namespace platform::db {

using Internal::Statement;

// Writes need the set open and its connection's handle still set; a database closed under a live
// set shows here as a null handle.
Status Recordset::usable() const
{
    if (!m_open)
        return Status::failure("The record set is closed.");
    if (!m_connection || !m_connection->handle)
        return Status::failure("The database of this record set has been closed.");
    return Status::success();
}

bool Recordset::isOpen() const { return m_open && m_connection && m_connection->handle; }

// Drops the cached rows, any edit in progress and the set's share of the connection, so every
// later write fails in usable().
void Recordset::close()
{
    m_open = false;
    m_rows.clear();
    m_pending.clear();
    m_editMode = EditMode::None;
    m_connection.reset();
}

// Counts only live rows, because removed rows stay in m_rows marked deleted: 5 rows with 2 removed
// gives 3.
int64_t Recordset::recordCount() const
{
    int64_t count = 0;
    for (const auto& row : m_rows)
        count += row.deleted ? 0 : 1;
    return count;
}

bool Recordset::onRow() const { return !m_beforeFirst && m_position < m_rows.size(); }

// Before the first row the set is at its end only when no live row exists; otherwise eof means the
// position is past m_rows.
bool Recordset::eof() const { return m_beforeFirst ? recordCount() == 0 : m_position >= m_rows.size(); }

bool Recordset::bof() const { return m_beforeFirst || recordCount() == 0; }

// When every row is deleted the position ends at m_rows.size(), so eof() is true.
void Recordset::moveFirst()
{
    m_beforeFirst = false;
    m_position = 0;
    while (m_position < m_rows.size() && m_rows[m_position].deleted)
        ++m_position;
}

// From before the first row this lands on the first live row; at the end it stays put.
void Recordset::moveNext()
{
    if (m_beforeFirst) {
        moveFirst();
        return;
    }
    if (m_position >= m_rows.size())
        return;
    do
        ++m_position;
    while (m_position < m_rows.size() && m_rows[m_position].deleted);
}

// Walks back to the previous live row; with none left the set goes before the first row.
void Recordset::movePrevious()
{
    if (m_beforeFirst)
        return;
    while (m_position > 0) {
        --m_position;
        if (!m_rows[m_position].deleted)
            return;
    }
    m_beforeFirst = true;
    m_position = 0;
}

// With no live row the position is left past the end, where eof() is true and onRow() false.
void Recordset::moveLast()
{
    m_beforeFirst = false;
    m_position = m_rows.size();
    while (m_position > 0) {
        --m_position;
        if (!m_rows[m_position].deleted)
            return;
    }
    m_position = m_rows.size();
}

std::optional<std::size_t> Recordset::index(std::string_view name) const
{
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (text::iequals(m_names[i], name))
            return i;
    return std::nullopt;
}

bool Recordset::hasField(std::string_view name) const { return index(name).has_value(); }

// While editing, a value set with setField hides the stored one; a row being added has no stored
// values, so its unset columns read as Null.
Value Recordset::field(std::size_t column) const
{
    if (column >= m_names.size())
        return Value();
    if (m_editMode != EditMode::None) {
        for (const auto& [pendingColumn, value] : m_pending)
            if (pendingColumn == column)
                return value;
        if (m_editMode == EditMode::Adding)
            return Value();
    }
    if (!onRow() || m_rows[m_position].deleted)
        return Value();
    return m_rows[m_position].values[column];
}

Value Recordset::field(std::string_view name) const
{
    auto column = index(name);
    return column ? field(*column) : Value();
}

// Sets the position on each live row in turn so test can read it through field(); with no match
// the former position, before-first flag included, comes back.
bool Recordset::findFirst(const std::function<bool(const Recordset&)>& test)
{
    std::size_t savedPosition = m_position;
    bool savedBeforeFirst = m_beforeFirst;
    m_beforeFirst = false;
    for (m_position = 0; m_position < m_rows.size(); ++m_position)
        if (!m_rows[m_position].deleted && test(*this))
            return true;
    m_position = savedPosition;
    m_beforeFirst = savedBeforeFirst;
    return false;
}

Status Recordset::addNew()
{
    if (Status status = usable(); !status)
        return status;
    if (!updatable())
        return Status::failure("This record set cannot be updated.");
    m_pending.clear();
    m_editMode = EditMode::Adding;
    return Status::success();
}

// Shared by edit and remove: both need a live current row of an updatable set.
Status Recordset::currentRowWritable() const
{
    if (Status status = usable(); !status)
        return status;
    if (!updatable())
        return Status::failure("This record set cannot be updated.");
    if (!onRow() || m_rows[m_position].deleted)
        return Status::failure("No current record.");
    return Status::success();
}

Status Recordset::edit()
{
    if (Status status = currentRowWritable(); !status)
        return status;
    m_pending.clear();
    m_editMode = EditMode::Editing;
    return Status::success();
}

// Fitting here lets field() show the value as it will be stored; setting a column again replaces
// its value but keeps its first place in m_pending, which is the column order of the INSERT.
Status Recordset::setField(std::string_view name, Value value)
{
    if (m_editMode == EditMode::None)
        return Status::failure("Update without AddNew or Edit.");
    auto column = index(name);
    if (!column)
        return Status::failure("Item '" + std::string(name) + "' not found in this collection.");
    Value fitted = Internal::fitToColumn(value, m_declaredTypes[*column]);
    for (auto& [pendingColumn, pendingValue] : m_pending) {
        if (pendingColumn == *column) {
            pendingValue = std::move(fitted);
            return Status::success();
        }
    }
    m_pending.emplace_back(*column, std::move(fitted));
    return Status::success();
}

void Recordset::cancelUpdate()
{
    m_pending.clear();
    m_editMode = EditMode::None;
}

// Reads the written row back by rowid with the set's own column list, so the cache holds what
// SQLite actually stored; a non-finite number in it refuses the row as every read does.
Status Recordset::refreshRow(int64_t rowid, Row& row)
{
    auto lease = Internal::StatementLease::of(m_connection,
                                              "SELECT " + m_columns + " FROM " + m_table + " WHERE rowid = ?");
    Statement& statement = lease.statement();
    if (!statement.prepared() || !statement.bind({Value(static_cast<long long>(rowid))}))
        return Status::failure(statement.error());
    if (statement.step() != SQLITE_ROW)
        return Status::failure("The row written could not be read back.");
    if (const int damaged = Internal::nonFiniteColumn(statement.get(), 0); damaged >= 0)
        return Internal::nonFiniteNumber(m_connection->path, statement.get(), damaged);
    row.rowid = rowid;
    row.values.clear();
    for (std::size_t c = 0; c < m_names.size(); ++c)
        row.values.push_back(Internal::readColumn(statement.get(), static_cast<int>(c), m_declaredTypes[c]));
    return Status::success();
}

Status Recordset::update()
{
    if (Status status = usable(); !status)
        return status;
    if (m_editMode == EditMode::None)
        return Status::failure("Update without AddNew or Edit.");
    Params params;
    std::string sql;
    if (m_editMode == EditMode::Adding) {
        // Nothing set: the new row takes each column's default.
        if (m_pending.empty()) {
            sql = "INSERT INTO " + m_table + " DEFAULT VALUES";
        } else {
            std::string names, marks;
            for (const auto& [column, value] : m_pending) {
                names += (names.empty() ? "" : ", ") + Internal::quoteIdentifier(m_names[column]);
                marks += marks.empty() ? "?" : ", ?";
                params.push_back(value);
            }
            sql = "INSERT INTO " + m_table + " (" + names + ") VALUES (" + marks + ")";
        }
    } else {
        if (!onRow() || m_rows[m_position].deleted)
            return Status::failure("No current record.");
        // An edit that set nothing ends without writing.
        if (m_pending.empty()) {
            m_editMode = EditMode::None;
            return Status::success();
        }
        std::string assignments;
        for (const auto& [column, value] : m_pending) {
            assignments += (assignments.empty() ? "" : ", ") + Internal::quoteIdentifier(m_names[column]) + " = ?";
            params.push_back(value);
        }
        // The rowid is bound last, matching the final ? of the WHERE clause.
        params.push_back(Value(static_cast<long long>(m_rows[m_position].rowid)));
        sql = "UPDATE " + m_table + " SET " + assignments + " WHERE rowid = ?";
    }
    auto lease = Internal::StatementLease::of(m_connection, sql);
    Statement& statement = lease.statement();
    // On failure the edit mode and pending values stay, so the caller can retry or call
    // cancelUpdate.
    if (!statement.prepared() || !statement.bind(params) || statement.step() != SQLITE_DONE)
        return Status::failure(statement.error());

    if (m_editMode == EditMode::Adding) {
        Row row;
        // The new row is appended to the cache whatever the query's order, and only after it was
        // read back successfully.
        if (Status status = refreshRow(sqlite3_last_insert_rowid(m_connection->handle), row); !status)
            return status;
        // A set at its end stays there: the new row is reached by moving.
        bool atEnd = m_position == m_rows.size();
        m_rows.push_back(std::move(row));
        m_lastModified = m_rows.size() - 1;
        if (atEnd)
            m_position = m_rows.size();
    } else {
        if (Status status = refreshRow(m_rows[m_position].rowid, m_rows[m_position]); !status)
            return status;
        m_lastModified = m_position;
    }
    m_pending.clear();
    m_editMode = EditMode::None;
    return Status::success();
}

Status Recordset::remove()
{
    if (Status status = currentRowWritable(); !status)
        return status;
    auto lease = Internal::StatementLease::of(m_connection, "DELETE FROM " + m_table + " WHERE rowid = ?");
    Statement& statement = lease.statement();
    if (!statement.prepared() || !statement.bind({Value(static_cast<long long>(m_rows[m_position].rowid))}) ||
        statement.step() != SQLITE_DONE)
        return Status::failure(statement.error());
    // Marking instead of erasing keeps the indices of other rows, m_position and m_lastModified,
    // valid; the current row now reads as Null until the position moves.
    m_rows[m_position].deleted = true;
    return Status::success();
}

bool Recordset::moveToLastModified()
{
    // Fails when nothing was written through this set yet or the row written last has since been
    // removed.
    if (!m_lastModified || *m_lastModified >= m_rows.size() || m_rows[*m_lastModified].deleted)
        return false;
    m_beforeFirst = false;
    m_position = *m_lastModified;
    return true;
}

} // namespace platform::db
