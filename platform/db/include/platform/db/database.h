#pragma once
// The database layer: one database file per database, SQL in SQLite's
// dialect with the system's table and field names, values always bound as
// parameters ("?"), never pasted into the SQL text.
//
// A Database owns its connection; closing it (or replacing the handle) closes
// every record set opened on it, which then refuse to work. Record sets hold
// their rows in memory and move over them like the dynasets the windows were
// written against; a record set over a single table can add, edit and delete
// rows.

#include <platform/db/value.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::db {

namespace Internal {
struct Connection;
}

class Status {
public:
    static Status success() { return Status(); }
    static Status failure(std::string message) { return Status(std::move(message)); }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const;

private:
    Status() = default;
    explicit Status(std::string message) : m_error(std::move(message)) {}
    std::optional<std::string> m_error;
};

// A value or the message of why there is none.
template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status failure) : m_status(std::move(failure)) {}
    static Result failure(std::string message) { return Result(Status::failure(std::move(message))); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *m_value; }
    const T& value() const { return *m_value; }
    T* operator->() { return &*m_value; }
    T& operator*() { return *m_value; }
    const std::string& error() const { return m_status.error(); }
    const Status& status() const { return m_status; }

private:
    std::optional<T> m_value;
    Status m_status = Status::success();
};

// Why a write failed, said as the user meets it, with the system's own
// words after it in brackets: another program holding the database, a full
// disk, a read-only file or folder. Any other failure is given as it is.
std::string whyNotWritten(const std::string& error);

struct ColumnInfo {
    std::string name;
    std::string declaredType;
};

class Recordset;
class Cursor;

// One row of a query read with Database::forEachRow: valid only inside the
// call that hands it over.
class RowView {
public:
    const std::vector<std::string>& fieldNames() const { return *m_names; }
    // The column of that name (without regard to case), or nullopt.
    std::optional<std::size_t> index(std::string_view name) const;
    // A Null value for a column that does not exist.
    const Value& field(std::size_t index) const;
    const Value& field(std::string_view name) const;

private:
    friend class Database;
    const std::vector<std::string>* m_names = nullptr;
    const std::vector<Value>* m_values = nullptr;
};

// Checks the password of each database on a thread of its own, one file
// after another, so that the full-cost check of a stored hash (a noticeable
// fraction of a second) is made away from the caller's thread. An open of
// one of those files with that password, on any thread, while its check
// runs waits for that check rather than making a second one; later opens in
// this process find the password accepted. A file that is missing, damaged
// or refuses the password, or whose check fails on its way, is left for its
// opener to report. The files marked first are checked before the others,
// in the order given; firstChecked, when given, runs on that thread once
// they have been (before any check when none is marked), and done once all
// have ended, also when the checks stop early. Neither is given what a
// check found, and what either throws goes no further than that thread. The
// process keeps nothing of a check beyond its own end.
class PasswordChecks {
public:
    struct File {
        std::string path;
        std::string password;
        bool first = false;
    };
    explicit PasswordChecks(std::vector<File> files, std::function<void()> done = {},
                            std::function<void()> firstChecked = {});
    // Stops after the check under way, and waits for it.
    ~PasswordChecks();
    PasswordChecks(const PasswordChecks&) = delete;
    PasswordChecks& operator=(const PasswordChecks&) = delete;

    // Returns once every check has ended and done has run.
    void wait();

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

// One open database file. A Database, its record sets and its cursors are
// used from one thread at a time: SQLite does not lock the connection for
// each call. A thread of its own opens a Database of its own.
class Database {
public:
    Database() = default; // no database: every call fails
    ~Database();
    Database(Database&&) noexcept = default;
    Database& operator=(Database&& other) noexcept; // closes the database it held
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file, shared and writable; never creates
    // one. A file marked read-only (or that this process may not write)
    // opens for reading only, the administrator's run included: its writes
    // fail with SQLite's "attempt to write a readonly database". A database
    // created with a password opens only with the same password; one
    // created without accepts any.
    static Result<Database> open(const std::string& path, std::string_view password = {});
    // Creates a new, empty database file readable by its owner only; fails
    // when the file exists. A non-empty password is kept as a salted hash.
    static Result<Database> create(const std::string& path, std::string_view password = {});

    bool isOpen() const;
    const std::string& path() const;
    void close();

    // Runs one statement; the number of rows it changed.
    Result<int64_t> execute(std::string_view sql, const Params& params = {});
    // Runs a SELECT. A record set of the plain form "select * | col, ... from
    // table [where ...] [order by ...]" can add, edit and delete rows.
    Result<Recordset> openRecordset(std::string_view sql, const Params& params = {});
    // Runs a SELECT and hands each row to visit in turn without keeping the
    // rows, for reading a large table once; visit answers false to stop.
    // The database must not be changed or closed from inside visit.
    Status forEachRow(std::string_view sql, const Params& params, const std::function<bool(const RowView&)>& visit);
    // A forward-only reader over the query's rows, for reads that want many
    // rows quickly and never write back.
    Result<Cursor> openCursor(std::string_view sql, const Params& params = {});

    Result<bool> tableExists(std::string_view table);
    // Columns in table order; an empty list when the table does not exist.
    Result<std::vector<ColumnInfo>> columns(std::string_view table);
    // The tables the system defined (the layer's own bookkeeping left out).
    Result<std::vector<std::string>> tableNames();

    // A quick structural check of the whole file, and that it holds no
    // number that is not finite (which every read refuses, naming the file
    // and the column): an opener that checks first can refuse a damaged
    // file before it writes anything to it.
    Status check();
    // Writes a consistent copy of the open database to path, readable by its
    // owner only, through a temporary file renamed into place.
    Status copyTo(const std::string& path);

private:
    explicit Database(std::shared_ptr<Internal::Connection> connection);
    Status findNonFiniteNumber();
    friend class Transaction;
    std::shared_ptr<Internal::Connection> m_connection;
};

class Recordset {
public:
    Recordset() = default; // closed
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&&) noexcept = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const;
    void close();
    bool updatable() const { return !m_table.empty(); }

    int64_t recordCount() const;
    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();

    std::size_t fieldCount() const { return m_names.size(); }
    const std::vector<std::string>& fieldNames() const { return m_names; }
    bool hasField(std::string_view name) const;
    // The current row's field (names compare without regard to case). Null
    // when there is no current row or no such field; while a row is being
    // added or edited, the value given to setField.
    Value field(std::string_view name) const;
    Value field(std::size_t index) const;

    // Moves to the first row that the test accepts; without one the position
    // stays and the answer is false.
    bool findFirst(const std::function<bool(const Recordset&)>& test);

    Status addNew();
    Status edit();
    Status setField(std::string_view name, Value value);
    // Writes the new or edited row. A new row is appended to the record set
    // (moveToLastModified goes to it); the position does not change.
    Status update();
    void cancelUpdate();
    // Deletes the current row; the position stays on it until the next move.
    Status remove();
    bool moveToLastModified();

private:
    friend class Database;
    enum class EditMode { None, Adding, Editing };
    struct Row {
        int64_t rowid = 0;
        std::vector<Value> values;
        bool deleted = false;
    };

    std::optional<std::size_t> index(std::string_view name) const;
    bool onRow() const;
    Status refreshRow(int64_t rowid, Row& row);
    Status usable() const;
    Status currentRowWritable() const;

    std::shared_ptr<Internal::Connection> m_connection;
    std::string m_table;   // empty: read-only
    std::string m_columns; // the column list as selected
    std::vector<std::string> m_names;
    std::vector<std::string> m_declaredTypes;
    std::vector<Row> m_rows;
    std::size_t m_position = 0; // m_rows.size() is the end; bof is its own flag
    bool m_beforeFirst = false;
    bool m_open = false;
    EditMode m_editMode = EditMode::None;
    std::vector<std::pair<std::size_t, Value>> m_pending;
    std::optional<std::size_t> m_lastModified;
};

// Undoes every change made through the database since it began, unless
// committed. Guards nest.
// A forward-only read of one query over a prepared statement: each field is
// read straight into the type the caller asks for, with no Value per field.
// The conversions are those of Value (a CURRENCY column's whole number is
// ten-thousandths; a real becomes a whole number with halves to even).
// The text of a field stays valid until the next call to next().
class Cursor {
public:
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) noexcept;
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Steps to the next row: false at the end or on a failure (status()).
    bool next();
    const Status& status() const { return m_status; }

    int columnCount() const;
    // The column of that name (without regard to case), or nullopt.
    std::optional<int> column(std::string_view name) const;

    bool isNull(int column) const;
    std::string_view text(int column) const;
    double real(int column) const;
    int64_t integer(int column) const;
    Currency currency(int column) const;
    // The field as a Value, for the rare column read without a known type.
    Value value(int column) const;

private:
    friend class Database;
    Cursor() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    Status m_status = Status::success();
};

class Transaction {
public:
    // How an outermost guard begins. Deferred takes the write lock at its
    // first write. Immediate takes it at once, waiting for another writer
    // as any write does: what the guard reads before it writes (the next
    // free number) then stays true until it commits, and a second writer
    // waits for the first instead of failing halfway.
    enum class Kind { Deferred, Immediate };
    explicit Transaction(Database& database, Kind kind = Kind::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool active() const { return m_active; }
    // Why the guard is not active (the write lock was not had); success
    // while it is.
    const Status& status() const { return m_status; }
    Status commit();

private:
    std::shared_ptr<Internal::Connection> m_connection;
    std::string m_name;
    bool m_active = false;
    bool m_outermost = false;
    bool m_begun = false; // began with BEGIN IMMEDIATE, which its commit ends
    Status m_status = Status::success();
};

} // namespace platform::db
