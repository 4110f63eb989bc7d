/*
 * Wraps SQLite for the program's databases. connect opens and checks a file, Database runs
 * statements, builds record sets, walks rows and copies files, Transaction nests savepoints, and
 * Cursor steps through rows without copying them. Statements go through a lease: it borrows a
 * prepared statement that the shared Connection kept under its SQL text, and gives it back when
 * the lease ends, so repeated queries skip the parse. Every read of rows refuses a stored infinity
 * as damage. A column declared with the currency type is read back as Currency, and errors travel
 * as Status or Result text worded by lastError.
 */
#include <platform/db/database.h>

#include "internal.h"

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::db {

namespace Internal {

namespace {

// Enough for the queries a window runs over and over; a statement built
// from changing parts only passes through.
constexpr std::size_t kMostKeptStatements = 32;

} // namespace

// Destruction closes in the same order close uses: kept statements first, then the handle.
Connection::~Connection() { close(); }

void Connection::close()
{
    // The kept statements are finalized before the handle: sqlite3_close_v2 on a handle with live
    // statements only defers the close until they go. Clearing them first lets the close finish at
    // once.
    prepared.clear();
    if (handle) {
        sqlite3_close_v2(handle);
        // Nulling the handle makes a second close do nothing. It also lets Database::isOpen and
        // Cursor::next see, through the shared connection, that it was closed.
        handle = nullptr;
    }
}

// Hands over the first kept statement with the same text and the same record-set flag, removing it
// from the list so two leases never hold one statement. Gives an empty PreparedStatement when none
// matches; the search is linear over at most kMostKeptStatements entries.
PreparedStatement Connection::take(std::string_view key, bool forRecords)
{
    for (auto it = prepared.begin(); it != prepared.end(); ++it) {
        if (it->forRecords == forRecords && it->key == key) {
            PreparedStatement found = std::move(*it);
            prepared.erase(it);
            return found;
        }
    }
    return {};
}

void Connection::keep(PreparedStatement statement)
{
    // Nothing is kept once the connection is closed, or for a statement that failed to prepare,
    // whose reuse would only repeat its error.
    if (!handle || !statement.statement || !statement.statement->prepared())
        return;
    // Rewound and unbound so the next lease starts at the first row with no values left from this
    // use.
    statement.statement->reset();
    // A call made inside another with the same text prepared its own.
    for (const auto& kept : prepared)
        if (kept.forRecords == statement.forRecords && kept.key == statement.key)
            return;
    // The list runs oldest first and a taken statement comes back at the end. So when it is full,
    // the one returned longest ago is dropped.
    if (prepared.size() == kMostKeptStatements)
        prepared.erase(prepared.begin());
    prepared.push_back(std::move(statement));
}

// When nothing is kept under the key, the entry is labelled with it now. The destructor's keep
// then files whatever statement the caller prepares, under this key and purpose.
StatementLease::StatementLease(std::shared_ptr<Connection> connection, std::string_view key, bool forRecords)
    : m_connection(std::move(connection))
{
    m_prepared = m_connection->take(key, forRecords);
    if (!kept()) {
        m_prepared.key = std::string(key);
        m_prepared.forRecords = forRecords;
    }
}

// The usual way in: reuse a kept statement or prepare sql. A failed prepare still comes back as a
// lease, so callers check prepared() before binding.
StatementLease StatementLease::of(const std::shared_ptr<Connection>& connection, std::string_view sql)
{
    StatementLease lease(connection, sql);
    if (!lease.kept())
        lease.prepare(sql);
    return lease;
}

StatementLease::~StatementLease()
{
    // The statement goes back whether its use succeeded or not; keep resets it and declines one
    // that never prepared.
    if (m_connection && m_prepared.statement)
        m_connection->keep(std::move(m_prepared));
}

void StatementLease::prepare(std::string_view sql)
{
    // Replaces any statement the lease held; the callers here call it only when nothing was kept,
    // and the key stays the one set in the constructor.
    m_prepared.statement = std::make_unique<Statement>(m_connection->handle, sql);
}

namespace {

std::string folderOf(const std::string& path)
{
    // Example: "/data/a.db" gives "/data", "/a.db" gives "/", and a bare "a.db" gives ".".
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A write that needs a journal beside the database fails when the folder
// refuses it, and SQLite then calls the database read-only ("attempt to
// write a readonly database", or "unable to open database file"), which
// sends the user to a file that may be written. The disk is asked which of
// the two refuses: a file that may not be written keeps SQLite's words; a
// folder that may not is named with the journal that could not be made.
std::optional<std::string> refusedByFolder(sqlite3* handle)
{
    // SQLite names a refused journal folder SQLITE_READONLY_DIRECTORY; other failures to open
    // share the primary code SQLITE_CANTOPEN, which sits in the low byte of the extended code.
    const int code = sqlite3_extended_errcode(handle);
    const bool journalRefused = code == SQLITE_READONLY_DIRECTORY;
    if (!journalRefused && (code & 0xff) != SQLITE_CANTOPEN)
        return std::nullopt;
    const char* file = sqlite3_db_filename(handle, "main");
    // A file that is itself refused keeps SQLite's words, as does a handle with no file name.
    if (!file || *file == '\0' || platform::writeRefusal(file) != 0)
        return std::nullopt;
    const std::string folder = folderOf(file);
    int error = 0;
    // Checked with the effective ids (AT_EACCESS), as the program itself acts; making a journal
    // needs both write and search permission on the folder.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        error = errno;
    else if (journalRefused)
        error = EACCES; // what SQLite met making the journal
    // Only a refusal explains the failure. A folder that may be written (error stays 0 when SQLite
    // did not name the journal) or that fails for another reason leaves SQLite's message.
    if (error != EACCES && error != EPERM && error != EROFS)
        return std::nullopt;
    // sqlite3_filename_journal gives the journal's full path; only its last part is named, e.g.
    // "/data/a.db-journal" gives "a.db-journal".
    const std::string journal = sqlite3_filename_journal(file);
    return "the database's folder " + folder + " can not be written, so its journal " +
           journal.substr(journal.find_last_of('/') + 1) + " could not be made there (" +
           platform::systemErrorText(error) + ")";
}

} // namespace

// The text for the handle's last error, preferring the folder explanation when it applies; every
// failure text in this file that comes from SQLite passes through here.
std::string lastError(sqlite3* handle)
{
    if (!handle)
        return "The database is not open.";
    if (auto folder = refusedByFolder(handle))
        return *folder;
    return sqlite3_errmsg(handle);
}

// Prepares sql at once. A failure leaves m_statement null and sets the error text, which
// prepared() and error() report to the caller. With no tail pointer asked for, only the first
// statement in sql is prepared.
Statement::Statement(sqlite3* handle, std::string_view sql)
    : m_handle(handle)
{
    if (!handle) {
        m_error = "The database is not open.";
        return;
    }
    if (sqlite3_prepare_v2(handle, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr) != SQLITE_OK) {
        m_error = lastError(handle);
        // sqlite3_prepare_v2 leaves the statement null on failure, and finalizing null does
        // nothing, so this is harmless either way.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    } else if (!m_statement) {
        // Text of only blanks or comments prepares with SQLITE_OK and yields no statement.
        m_error = "The SQL text holds no statement.";
    }
}

Statement::~Statement() { sqlite3_finalize(m_statement); }

void Statement::reset()
{
    // Rewinds and unbinds so a kept statement can be bound again; the error is cleared because it
    // belonged to the last use.
    if (m_statement) {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    m_error.clear();
}

bool Statement::bind(const Params& params)
{
    if (!m_statement)
        return false;
    // The count must match the statement's placeholders exactly: 'WHERE a = ? AND b = ?' takes two
    // values, and one or three fail before anything is bound.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(m_statement)) {
        m_error = "The statement takes " + std::to_string(sqlite3_bind_parameter_count(m_statement)) +
                  " values, " + std::to_string(params.size()) + " were given.";
        return false;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers binding slots from 1.
        int slot = static_cast<int>(i) + 1;
        const Value& value = params[i];
        int rc = SQLITE_OK;
        switch (value.kind()) {
        case Value::Kind::Null:
            rc = sqlite3_bind_null(m_statement, slot);
            break;
        case Value::Kind::Integer:
            rc = sqlite3_bind_int64(m_statement, slot, value.toInt());
            break;
        case Value::Kind::Real:
            // SQLite would keep an infinity, which no reader takes back,
            // and turn a NaN into Null.
            if (!std::isfinite(value.toDouble())) {
                m_error = "A number that is not finite can not be stored.";
                return false;
            }
            rc = sqlite3_bind_double(m_statement, slot, value.toDouble());
            break;
        case Value::Kind::Text: {
            std::string text = value.toText();
            // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so the local string may
            // end with this case.
            rc = sqlite3_bind_text(m_statement, slot, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case Value::Kind::Currency:
            // Currency is stored as its whole number of ten-thousandths, e.g. 12.34 as 123400;
            // readColumn turns it back into Currency only for a column declared with the currency
            // type.
            rc = sqlite3_bind_int64(m_statement, slot, value.toCurrency().raw());
            break;
        }
        if (rc != SQLITE_OK) {
            m_error = lastError(m_handle);
            return false;
        }
    }
    return true;
}

int Statement::step()
{
    // A statement that failed to prepare answers SQLITE_MISUSE without calling SQLite; its error
    // text stays the preparing one.
    if (!m_statement)
        return SQLITE_MISUSE;
    int rc = sqlite3_step(m_statement);
    // Only SQLITE_ROW and SQLITE_DONE count as success; any other code records the error text for
    // the caller.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_error = lastError(m_handle);
    return rc;
}

Value readColumn(sqlite3_stmt* statement, int column, std::string_view declaredType)
{
    // Maps the current row's storage class to a Value. Only integers look at the declared type:
    // 123400 in a currency column becomes Currency 12.3400, and elsewhere stays the integer
    // 123400.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
        auto number = static_cast<long long>(sqlite3_column_int64(statement, column));
        if (text::iequals(declaredType, kTypeCurrency))
            return Value(Currency::fromRaw(number));
        return Value(number);
    }
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // Text and blobs both come back as text. The pointer is taken before the size so the size
        // describes those bytes, and the length is counted so zero bytes inside survive. A
        // zero-length value may give a null pointer, which is read as the empty string.
        auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        int size = sqlite3_column_bytes(statement, column);
        return Value(std::string(bytes ? bytes : "", static_cast<std::size_t>(size)));
    }
    default:
        return Value();
    }
}

// Index of the first column from first on that holds an infinite real in the current row, or -1.
// The first argument lets a caller skip a column it added itself, such as the rowid.
int nonFiniteColumn(sqlite3_stmt* statement, int first)
{
    const int count = sqlite3_column_count(statement);
    for (int c = first; c < count; ++c)
        if (sqlite3_column_type(statement, c) == SQLITE_FLOAT && !std::isfinite(sqlite3_column_double(statement, c)))
            return c;
    return -1;
}

Status nonFiniteNumber(const std::string& path, sqlite3_stmt* statement, int column)
{
    const char* name = sqlite3_column_name(statement, column);
    return Status::failure("'" + path + "' is damaged: its column " + std::string(name ? name : "?") +
                           " holds a number that is not finite.");
}

std::string quoteIdentifier(std::string_view name)
{
    // Doubling each quote keeps the name inside the identifier: a"b becomes "a""b".
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace Internal

using Internal::Connection;
using Internal::Statement;

namespace {

// How long a statement waits on another connection's lock before failing with "database is
// locked".
constexpr int kBusyTimeoutMs = 5000;

Status notOpen() { return Status::failure("The database is not open."); }

// Opens (and, when asked, creates) the file and checks that it is a
// database; a file that is not one is left as it was.
Result<std::shared_ptr<Connection>> connect(const std::string& path, bool create)
{
    // Shared so that leases, record sets and cursors keep the connection alive as long as they use
    // it.
    auto connection = std::make_shared<Connection>();
    connection->path = path;
    // A connection belongs to one thread at a time (see Database), so SQLite
    // need not lock it on every call: a read of many fields makes thousands.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    // A file marked read-only opens for reading only, whoever runs the
    // program: the system lets the administrator write it, and every write
    // would go through. Its writes fail as they do for anyone else.
    if (platform::writeRefusal(path) != 0)
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    // sqlite3_open_v2 can fail and still hand back a handle carrying the error; only a null handle
    // means memory ran out. The connection is dropped on failure, and its destructor closes that
    // handle.
    if (sqlite3_open_v2(path.c_str(), &connection->handle, flags, nullptr) != SQLITE_OK) {
        std::string message = connection->handle ? Internal::lastError(connection->handle)
                                                 : std::string("out of memory");
        return Result<std::shared_ptr<Connection>>::failure("Could not open '" + path + "': " + message);
    }
    // Extended codes are what let refusedByFolder tell SQLITE_READONLY_DIRECTORY from other
    // failures.
    sqlite3_extended_result_codes(connection->handle, 1);
    sqlite3_busy_timeout(connection->handle, kBusyTimeoutMs);
    // Reading the schema is what tells a database from any other file.
    if (sqlite3_exec(connection->handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        std::string message = Internal::lastError(connection->handle);
        return Result<std::shared_ptr<Connection>>::failure("'" + path + "' is not a database: " + message);
    }
    return connection;
}

// A new empty file readable by its owner only; the database's journal takes
// the same permissions.
bool createOwnerOnlyFile(const std::string& path)
{
    // O_EXCL fails when the path exists, so no existing file is ever taken over. The descriptor is
    // closed at once because SQLite opens the file itself.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

// Puts a plain reason in front of SQLite's message when the message holds one of the known texts,
// keeping the message in parentheses: a message containing "database or disk is full" becomes "the
// disk is full (…)". The first match in the table wins, and an unknown message is returned as it
// came.
std::string whyNotWritten(const std::string& error)
{
    // SQLite's texts for the answers a write gets from the system.
    static const std::pair<std::string_view, std::string_view> kReasons[] = {
        {"database is locked", "another program is using the database"},
        {"database or disk is full", "the disk is full"},
        {"attempt to write a readonly database", "the database file is read-only"},
        {"unable to open database file", "the database's folder can not be written"},
    };
    for (const auto& [system, plain] : kReasons)
        if (error.find(system) != std::string::npos)
            return std::string(plain) + " (" + error + ")";
    return error;
}

const std::string& Status::error() const
{
    static const std::string none;
    // A success holds no error; the static empty string lets the returned reference outlive the
    // call.
    return m_error ? *m_error : none;
}

Database::Database(std::shared_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

Database::~Database() { close(); }

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        // close ends the shared connection itself, so any record set or cursor still sharing the
        // old one finds it closed.
        close();
        m_connection = std::move(other.m_connection);
    }
    return *this;
}

// The file must already exist, since connect is asked not to create it. A password check that
// fails to run returns its own failure, while a wrong password gives "Not a valid password." and
// the connection is dropped.
Result<Database> Database::open(const std::string& path, std::string_view password)
{
    if (!platform::fileExists(path))
        return Result<Database>::failure("Could not find file '" + path + "'.");
    auto connection = connect(path, false);
    if (!connection)
        return connection.status();
    auto accepted = Internal::passwordAccepted(connection.value()->handle, password);
    if (!accepted)
        return accepted.status();
    if (!accepted.value())
        return Result<Database>::failure("Not a valid password.");
    return Database(std::move(connection.value()));
}

// The file is made owner-only first, and then opened without SQLite's create flag so it keeps
// those permissions. If opening or storing the password fails, the file is closed and removed, so
// a failed create leaves nothing behind; an existing path fails at once.
Result<Database> Database::create(const std::string& path, std::string_view password)
{
    if (!createOwnerOnlyFile(path))
        return Result<Database>::failure("Could not create '" + path + "'.");
    auto connection = connect(path, false);
    Status stored = connection ? Internal::storePassword(connection.value()->handle, password)
                               : connection.status();
    if (!stored) {
        if (connection)
            connection.value()->close();
        ::unlink(path.c_str());
        return stored;
    }
    return Database(std::move(connection.value()));
}

// A connection closed through any holder counts as not open here too.
bool Database::isOpen() const { return m_connection && m_connection->handle; }

const std::string& Database::path() const
{
    static const std::string none;
    return m_connection ? m_connection->path : none;
}

void Database::close()
{
    // Closing ends the connection for every holder before this database drops its share.
    if (m_connection)
        m_connection->close();
    m_connection.reset();
}

// Runs a statement to its end, stepping past any rows it yields. It returns the count SQLite
// reports from sqlite3_changes64 for the connection.
Result<int64_t> Database::execute(std::string_view sql, const Params& params)
{
    if (!isOpen())
        return notOpen();
    auto lease = Internal::StatementLease::of(m_connection, sql);
    Statement& statement = lease.statement();
    if (!statement.prepared() || !statement.bind(params))
        return Result<int64_t>::failure(statement.error());
    int rc;
    // Rows are stepped over and discarded; only the final code matters.
    while ((rc = statement.step()) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        return Result<int64_t>::failure(statement.error());
    return static_cast<int64_t>(sqlite3_changes64(m_connection->handle));
}

namespace {

using Internal::PlainSelect;

// The form is read by hand, once when a record set's statement is prepared
// (the connection keeps the answer with the statement), with a pattern's
// rules: words of letters, digits and "_", blanks of any kind between them.
bool isBlank(char c)
{
    // The same six characters that isspace accepts in the C locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isWordChar(char c)
{
    // ASCII only: a name with any other character makes plainSelect refuse the statement.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Reads one name at at; its length, 0 when none starts there.
std::size_t nameAt(std::string_view text, std::size_t at)
{
    // A name may not begin with a digit, so 'select 1 from t' is not plain.
    if (at >= text.size() || !isWordChar(text[at]) || (text[at] >= '0' && text[at] <= '9'))
        return 0;
    std::size_t end = at;
    while (end < text.size() && isWordChar(text[end]))
        ++end;
    return end - at;
}

std::size_t blanksAt(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && isBlank(text[end]))
        ++end;
    return end - at;
}

// Whether the word at at is keyword (any case) and ends there.
bool keywordAt(std::string_view text, std::size_t at, std::string_view keyword)
{
    // The first test keeps substr in range and the last requires the word to end: 'select' matches
    // at the start of 'SELECT *' but not of 'selected'.
    return text.size() - std::min(at, text.size()) >= keyword.size()
        && text::iequals(text.substr(at, keyword.size()), keyword)
        && (at + keyword.size() == text.size() || !isWordChar(text[at + keyword.size()]));
}

// select * | col, ... from table [where ... | order by ...], without a
// clause that joins, groups, limits or adds a statement.
std::optional<PlainSelect> plainSelect(std::string_view sql)
{
    // One pass from the left: optional blanks, SELECT, blanks, then * or a comma list of bare
    // names, blanks, FROM, blanks and a bare table name. After that comes either nothing, or
    // blanks before WHERE or ORDER. For example, 'select a, b from t where x = 1' gives columns
    // "a, b", table "t" and rest " where x = 1".
    std::size_t at = blanksAt(sql, 0);
    // 6 is the length of "select", and at least one blank must follow it.
    if (!keywordAt(sql, at, "select") || blanksAt(sql, at + 6) == 0)
        return std::nullopt;
    at += 6;
    at += blanksAt(sql, at);
    const std::size_t columnsStart = at;
    // A star stands alone: 'select *, a from t' is refused because no FROM follows the star.
    if (at < sql.size() && sql[at] == '*') {
        ++at;
    } else {
        for (;;) {
            const std::size_t name = nameAt(sql, at);
            if (name == 0)
                return std::nullopt;
            at += name;
            // Blanks may stand on either side of each comma; the list ends at the first name not
            // followed by one.
            const std::size_t comma = at + blanksAt(sql, at);
            if (comma >= sql.size() || sql[comma] != ',')
                break;
            at = comma + 1;
            at += blanksAt(sql, at);
        }
    }
    // The column text is kept as written, inner blanks included, to be pasted into the rewritten
    // statement.
    const std::size_t columnsEnd = at;
    const std::size_t beforeFrom = blanksAt(sql, at);
    if (beforeFrom == 0 || !keywordAt(sql, at + beforeFrom, "from"))
        return std::nullopt;
    // 4 is the length of "from".
    at += beforeFrom + 4;
    const std::size_t beforeTable = blanksAt(sql, at);
    const std::size_t table = beforeTable == 0 ? 0 : nameAt(sql, at + beforeTable);
    if (table == 0)
        return std::nullopt;
    at += beforeTable;
    // The rest keeps its leading blank so it can be appended right after the table name when the
    // statement is rebuilt.
    const std::string_view rest = sql.substr(at + table);
    if (!rest.empty()) {
        const std::size_t blanks = blanksAt(rest, 0);
        if (blanks == 0 || !(keywordAt(rest, blanks, "where") || keywordAt(rest, blanks, "order")))
            return std::nullopt;
    }
    // Every word of the rest is checked wherever it stands, quoted text included, and any ';'
    // refuses the statement.
    for (std::size_t i = 0; i < rest.size();) {
        if (rest[i] == ';')
            return std::nullopt;
        if (!isWordChar(rest[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < rest.size() && isWordChar(rest[end]))
            ++end;
        const std::string_view word = rest.substr(i, end - i);
        for (std::string_view refused : {"group", "having", "union", "join", "limit", "distinct"})
            if (text::iequals(word, refused))
                return std::nullopt;
        i = end;
    }
    // columnsStart..columnsEnd is the column text, and at..at+table is the table name.
    return PlainSelect{std::string(sql.substr(columnsStart, columnsEnd - columnsStart)),
                       std::string(sql.substr(at, table)), std::string(rest)};
}

} // namespace

// Reads every row of a query into a record set at once. A plain select is rewritten to lead with
// rowid, named tqdb_rowid, so each row knows which table row it came from; that column is kept out
// of the names and values. Thus 'select a from t' is prepared as 'SELECT rowid AS tqdb_rowid, a
// FROM t'.
Result<Recordset> Database::openRecordset(std::string_view sql, const Params& params)
{
    if (!isOpen())
        return notOpen();
    // true keys this lease apart from execute's, so the same text run by execute keeps its own
    // statement without the rowid.
    Internal::StatementLease lease(m_connection, sql, true);
    if (!lease.kept()) {
        auto plain = plainSelect(sql);
        // Set even when the statement is not plain, so a kept entry carries the answer either way
        // and the parse runs once per prepare.
        lease.entry().plain = plain;
        lease.prepare(plain ? "SELECT rowid AS tqdb_rowid, " + plain->columns + " FROM " + plain->table + plain->rest
                            : std::string(sql));
    }
    const std::optional<PlainSelect>& plain = lease.entry().plain;
    Statement& statement = lease.statement();
    if (!statement.prepared() || !statement.bind(params))
        return Result<Recordset>::failure(statement.error());
    Recordset records;
    records.m_connection = m_connection;
    if (plain) {
        records.m_table = plain->table;
        records.m_columns = plain->columns;
    }
    // The columns are read after the first step: a statement kept from
    // before a change of the tables is prepared again by that step.
    int rc = statement.step();
    // first skips the added rowid column, so names, types and values line up from index 0.
    const int first = plain ? 1 : 0;
    const int count = sqlite3_column_count(statement.get());
    for (int c = first; c < count; ++c) {
        records.m_names.emplace_back(sqlite3_column_name(statement.get(), c));
        const char* declared = sqlite3_column_decltype(statement.get(), c);
        records.m_declaredTypes.emplace_back(declared ? declared : "");
    }
    for (; rc == SQLITE_ROW; rc = statement.step()) {
        // A row holding an infinity fails the whole record set, and the rows read so far are
        // dropped.
        if (const int damaged = Internal::nonFiniteColumn(statement.get(), first); damaged >= 0)
            return Internal::nonFiniteNumber(m_connection->path, statement.get(), damaged);
        Recordset::Row row;
        if (plain)
            row.rowid = sqlite3_column_int64(statement.get(), 0);
        row.values.reserve(static_cast<std::size_t>(count - first));
        for (int c = first; c < count; ++c)
            row.values.push_back(Internal::readColumn(statement.get(), c,
                                                      records.m_declaredTypes[static_cast<std::size_t>(c - first)]));
        records.m_rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        return Result<Recordset>::failure(statement.error());
    records.m_open = true;
    records.m_position = 0;
    return records;
}

// Streams rows to visit without keeping them. One RowView points at the names and at a values
// vector refilled for each row, so visit must copy what it needs before it returns. When visit
// answers false, reading stops early and reports success.
Status Database::forEachRow(std::string_view sql, const Params& params,
                            const std::function<bool(const RowView&)>& visit)
{
    if (!isOpen())
        return notOpen();
    auto lease = Internal::StatementLease::of(m_connection, sql);
    Statement& statement = lease.statement();
    if (!statement.prepared() || !statement.bind(params))
        return Status::failure(statement.error());
    // Columns after the first step, as for a record set.
    int rc = statement.step();
    const int count = sqlite3_column_count(statement.get());
    std::vector<std::string> names;
    std::vector<std::string> declaredTypes;
    for (int c = 0; c < count; ++c) {
        names.emplace_back(sqlite3_column_name(statement.get(), c));
        const char* declared = sqlite3_column_decltype(statement.get(), c);
        declaredTypes.emplace_back(declared ? declared : "");
    }
    // Sized once; each row overwrites the same slots, so RowView's pointer stays valid across
    // rows.
    std::vector<Value> values(static_cast<std::size_t>(count));
    RowView row;
    row.m_names = &names;
    row.m_values = &values;
    for (; rc == SQLITE_ROW; rc = statement.step()) {
        if (const int damaged = Internal::nonFiniteColumn(statement.get(), 0); damaged >= 0)
            return Internal::nonFiniteNumber(m_connection->path, statement.get(), damaged);
        for (int c = 0; c < count; ++c)
            values[static_cast<std::size_t>(c)] =
                Internal::readColumn(statement.get(), c, declaredTypes[static_cast<std::size_t>(c)]);
        if (!visit(row))
            return Status::success();
    }
    if (rc != SQLITE_DONE)
        return Status::failure(statement.error());
    return Status::success();
}

std::optional<std::size_t> RowView::index(std::string_view name) const
{
    // A case-insensitive linear search; of two columns with the same name, the first wins.
    for (std::size_t i = 0; i < m_names->size(); ++i)
        if (text::iequals((*m_names)[i], name))
            return i;
    return std::nullopt;
}

const Value& RowView::field(std::size_t index) const
{
    static const Value null;
    // An index past the end gives a shared Null rather than failing.
    return index < m_values->size() ? (*m_values)[index] : null;
}

const Value& RowView::field(std::string_view name) const
{
    const auto column = index(name);
    // An unknown name maps to size(), one past the end, so the shared Null comes back.
    return field(column ? *column : m_values->size());
}

// Matches the name without regard to case, as SQLite does for table names; a view is not a table
// here.
Result<bool> Database::tableExists(std::string_view table)
{
    if (!isOpen())
        return notOpen();
    auto lease = Internal::StatementLease::of(
        m_connection, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    Statement& statement = lease.statement();
    if (!statement.prepared() || !statement.bind({Value(table)}))
        return Result<bool>::failure(statement.error());
    int rc = statement.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Result<bool>::failure(statement.error());
    return rc == SQLITE_ROW;
}

Result<std::vector<ColumnInfo>> Database::columns(std::string_view table)
{
    if (!isOpen())
        return notOpen();
    auto lease = Internal::StatementLease::of(m_connection, "SELECT name, type FROM pragma_table_info(?) ORDER BY cid");
    Statement& statement = lease.statement();
    if (!statement.prepared() || !statement.bind({Value(table)}))
        return Result<std::vector<ColumnInfo>>::failure(statement.error());
    std::vector<ColumnInfo> columns;
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW)
        columns.push_back({Internal::readColumn(statement.get(), 0, {}).toText(),
                           Internal::readColumn(statement.get(), 1, {}).toText()});
    if (rc != SQLITE_DONE)
        return Result<std::vector<ColumnInfo>>::failure(statement.error());
    return columns;
}

Result<std::vector<std::string>> Database::tableNames()
{
    if (!isOpen())
        return notOpen();
    // Prepared fresh for each call rather than leased. The underscores are escaped so that
    // 'sqlite_' and 'tqdb_' match literally rather than as any character.
    Statement statement(m_connection->handle,
                        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                        "AND name NOT LIKE ? ESCAPE '\\' ORDER BY name");
    if (!statement.prepared() || !statement.bind({Value("tqdb\\_%")}))
        return Result<std::vector<std::string>>::failure(statement.error());
    std::vector<std::string> names;
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW)
        names.push_back(Internal::readColumn(statement.get(), 0, {}).toText());
    if (rc != SQLITE_DONE)
        return Result<std::vector<std::string>>::failure(statement.error());
    return names;
}

Status Database::check()
{
    if (!isOpen())
        return notOpen();
    Statement statement(m_connection->handle, "PRAGMA quick_check");
    if (!statement.prepared())
        return Status::failure(statement.error());
    int rc = statement.step();
    // quick_check answers 'ok' in its first row for a sound file; otherwise that row holds the
    // first problem found, which is the one reported.
    if (rc != SQLITE_ROW)
        return Status::failure(statement.error());
    std::string answer = Internal::readColumn(statement.get(), 0, {}).toText();
    if (answer != "ok")
        return Status::failure("The database is damaged: " + answer);
    return findNonFiniteNumber();
}

// Looks through every table, tqdb_ ones included, for a stored real beyond the largest finite
// double, which is an infinity. A NaN needs no search, since bind refuses one and SQLite stores it
// as Null. It runs one query per table and stops at the first row found.
Status Database::findNonFiniteNumber()
{
    std::vector<std::string> tables;
    {
        Statement list(m_connection->handle,
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        int rc;
        while ((rc = list.step()) == SQLITE_ROW)
            tables.push_back(Internal::readColumn(list.get(), 0, {}).toText());
        if (rc != SQLITE_DONE)
            return Status::failure(list.error());
    }
    for (const std::string& table : tables) {
        auto columnList = columns(table);
        if (!columnList)
            return columnList.status();
        // A table whose columns are not listed gets no query, since an empty condition would not
        // be valid SQL.
        if (columnList->empty())
            continue;
        std::string selected, condition;
        for (const ColumnInfo& column : *columnList) {
            const std::string name = Internal::quoteIdentifier(column.name);
            selected += (selected.empty() ? "" : ", ") + name;
            // For columns a and b this builds 'SELECT "a", "b" FROM "t" WHERE (typeof("a") =
            // 'real' AND abs("a") > 1.797…e308) OR (… "b" …) LIMIT 1'.
            condition += (condition.empty() ? "" : " OR ") + ("(typeof(" + name + ") = 'real' AND abs(" + name +
                                                               ") > 1.7976931348623157e308)");
        }
        Statement statement(m_connection->handle, "SELECT " + selected + " FROM " + Internal::quoteIdentifier(table) +
                                                      " WHERE " + condition + " LIMIT 1");
        const int rc = statement.step();
        if (rc == SQLITE_ROW) {
            const int damaged = Internal::nonFiniteColumn(statement.get(), 0);
            // If nonFiniteColumn finds none, column 0 is named so that the message still names a
            // column.
            return Internal::nonFiniteNumber(m_connection->path, statement.get(), damaged < 0 ? 0 : damaged);
        }
        if (rc != SQLITE_DONE)
            return Status::failure(statement.error());
    }
    return Status::success();
}

// Copies the open database with SQLite's backup API into an owner-only temporary in the target's
// folder, then renames it onto path. Path is not touched until the copy is complete, and any
// failure removes the temporary.
Status Database::copyTo(const std::string& path)
{
    if (!isOpen())
        return notOpen();
    // For a path without a slash, npos + 1 wraps to 0, so the whole name is taken and folderOf
    // gives "."; for example, "a.db" gives "./.~a.db.tmp".
    std::string temporary = Internal::folderOf(path) + "/.~" + path.substr(path.find_last_of('/') + 1) + ".tmp";
    ::unlink(temporary.c_str());
    if (!createOwnerOnlyFile(temporary))
        return Status::failure("Could not create '" + temporary + "'.");
    sqlite3* target = nullptr;
    Status result = Status::success();
    // No create flag: the file made just before is opened as it is, keeping its owner-only
    // permissions.
    if (sqlite3_open_v2(temporary.c_str(), &target, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result = Status::failure(Internal::lastError(target));
    } else {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", m_connection->handle, "main");
        if (!backup) {
            result = Status::failure(Internal::lastError(target));
        } else {
            // -1 asks for every remaining page in one step; the backup is finished before the code
            // is judged, since finishing releases it either way.
            int rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                result = Status::failure(Internal::lastError(target));
        }
    }
    // Closed even after a failure; a close failure only counts when nothing failed before, so the
    // first error is the one returned.
    if (sqlite3_close(target) != SQLITE_OK && result)
        result = Status::failure("Could not close '" + temporary + "'.");
    if (result && !platform::renameFile(temporary, path))
        result = Status::failure("Could not write '" + path + "'.");
    if (!result)
        ::unlink(temporary.c_str());
    return result;
}

// The outermost guard, opened when no transaction is under way, may first run BEGIN IMMEDIATE to
// take the write lock up front. Every guard then opens a savepoint named from the connection's
// count, e.g. the third nested one 'tqdb_guard_3'. A guard not committed is undone when it ends.
Transaction::Transaction(Database& database, Kind kind)
    : m_connection(database.m_connection)
{
    if (!m_connection || !m_connection->handle) {
        m_status = notOpen();
        return;
    }
    // Autocommit is on only when no transaction is open, which makes this guard the outermost.
    m_outermost = sqlite3_get_autocommit(m_connection->handle) != 0;
    if (m_outermost && kind == Kind::Immediate) {
        if (sqlite3_exec(m_connection->handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            m_status = Status::failure(Internal::lastError(m_connection->handle));
            return;
        }
        m_begun = true;
    }
    // The count rises before the SAVEPOINT and is taken back if that fails, so live guards keep
    // distinct names.
    m_name = "tqdb_guard_" + std::to_string(++m_connection->savepoints);
    std::string sql = "SAVEPOINT " + m_name;
    m_active = sqlite3_exec(m_connection->handle, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!m_active) {
        m_status = Status::failure(Internal::lastError(m_connection->handle));
        --m_connection->savepoints;
        // A BEGIN whose savepoint failed is rolled back, so the connection is not left inside a
        // transaction that no guard owns.
        if (m_begun)
            sqlite3_exec(m_connection->handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

Transaction::~Transaction()
{
    // A guard that never started or already committed has nothing to undo, nor does one whose
    // handle was closed.
    if (!m_active || !m_connection->handle)
        return;
    // Releasing even an undone outermost savepoint would commit, and so
    // touch the file; a plain rollback leaves it exactly as it was.
    std::string sql = m_outermost ? "ROLLBACK" : "ROLLBACK TO " + m_name + "; RELEASE " + m_name;
    sqlite3_exec(m_connection->handle, sql.c_str(), nullptr, nullptr, nullptr);
    --m_connection->savepoints;
}

// RELEASE of an inner savepoint folds its changes into the enclosing one. For the outermost it
// commits, with COMMIT added when BEGIN IMMEDIATE opened the transaction.
Status Transaction::commit()
{
    if (!m_active)
        return Status::failure("The transaction is not active.");
    if (!m_connection->handle)
        return notOpen();
    // A commit refused (the disk full, a reader that keeps its lock) leaves
    // the guard active, so that its end undoes everything.
    std::string sql = "RELEASE " + m_name + (m_begun ? "; COMMIT" : "");
    if (sqlite3_exec(m_connection->handle, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return Status::failure(Internal::lastError(m_connection->handle));
    m_active = false;
    --m_connection->savepoints;
    return Status::success();
}

} // namespace platform::db

namespace platform::db {

// Holds a cursor's state behind the Cursor, with the shared connection keeping the handle alive
// while the cursor's own statement exists. The per-row caches, fields and types, are cleared by
// next; the currency flags are fixed when the cursor opens.
struct Cursor::Impl {
    std::shared_ptr<Connection> connection;
    std::unique_ptr<Statement> statement;
    std::vector<std::string> names;
    std::vector<bool> currency;
    std::vector<std::string> declaredTypes;
    // A number read as text needs somewhere to live until the next row.
    mutable std::string scratch;
    // Each field of the row, taken from SQLite once a row with its storage
    // class (-1: not taken yet). The reads below never convert a value in
    // place, so the class stays as first taken.
    mutable std::vector<sqlite3_value*> fields;
    mutable std::vector<int> types;
    int columns = 0;

    // Taken on every read of a field: kept inline in each.
    [[gnu::always_inline]] sqlite3_value* field(int column) const
    {
        // On the first read of a column in a row, its sqlite3_value and storage class are taken;
        // later reads of that row reuse them.
        const auto c = static_cast<std::size_t>(column);
        if (types[c] < 0) {
            fields[c] = sqlite3_column_value(statement->get(), column);
            types[c] = sqlite3_value_type(fields[c]);
        }
        return fields[c];
    }
    [[gnu::always_inline]] int typeOf(int column) const
    {
        field(column);
        return types[static_cast<std::size_t>(column)];
    }
    bool isCurrency(int column) const { return currency[static_cast<std::size_t>(column)]; }
};

Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&&) noexcept = default;
Cursor::~Cursor() = default;

// Prepares a statement of its own that is never leased, since the cursor keeps it across calls
// while it reads. Column names and declared types come from the prepared statement before any
// step.
Result<Cursor> Database::openCursor(std::string_view sql, const Params& params)
{
    if (!isOpen())
        return Result<Cursor>::failure(notOpen().error());
    auto impl = std::make_unique<Cursor::Impl>();
    impl->connection = m_connection;
    impl->statement = std::make_unique<Statement>(m_connection->handle, sql);
    if (!impl->statement->prepared() || !impl->statement->bind(params))
        return Result<Cursor>::failure(impl->statement->error());
    sqlite3_stmt* statement = impl->statement->get();
    const int count = sqlite3_column_count(statement);
    for (int c = 0; c < count; ++c) {
        impl->names.emplace_back(sqlite3_column_name(statement, c));
        const char* declared = sqlite3_column_decltype(statement, c);
        impl->declaredTypes.emplace_back(declared ? declared : "");
        // The currency test is made once per column, so the typed reads never compare text for
        // each row.
        impl->currency.push_back(text::iequals(impl->declaredTypes.back(), Internal::kTypeCurrency));
    }
    impl->columns = count;
    impl->fields.assign(static_cast<std::size_t>(count), nullptr);
    impl->types.assign(static_cast<std::size_t>(count), -1);
    Cursor cursor;
    cursor.m_impl = std::move(impl);
    return cursor;
}

// Steps to the next row. It returns false at the end, on an error, or after an earlier failure,
// and the status tells which. The statement is dropped whenever false is returned, so reads after
// that give their empty values.
bool Cursor::next()
{
    if (!m_impl || !m_status || !m_impl->statement)
        return false;
    // A cursor outliving its database's close reads nothing more.
    if (!m_impl->connection->handle) {
        m_status = notOpen();
        m_impl->statement.reset();
        return false;
    }
    const int rc = m_impl->statement->step();
    if (rc == SQLITE_ROW) {
        if (const int damaged = Internal::nonFiniteColumn(m_impl->statement->get(), 0); damaged >= 0) {
            m_status = Internal::nonFiniteNumber(m_impl->connection->path, m_impl->statement->get(), damaged);
            m_impl->statement.reset();
            return false;
        }
        // sqlite3_value pointers from sqlite3_column_value hold only until the next step, so each
        // column is marked to be taken again.
        std::fill(m_impl->types.begin(), m_impl->types.end(), -1);
        return true;
    }
    if (rc != SQLITE_DONE)
        m_status = Status::failure(m_impl->statement->error());
    m_impl->statement.reset();
    return false;
}

int Cursor::columnCount() const
{
    // A cursor without its state, such as a default one, has no columns, so column() finds
    // nothing.
    return m_impl ? m_impl->columns : 0;
}

std::optional<int> Cursor::column(std::string_view name) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (text::iequals(m_impl->names[static_cast<std::size_t>(c)], name))
            return c;
    return std::nullopt;
}

namespace {

bool onField(const std::unique_ptr<Statement>& statement, int column, int count)
{
    // A read needs a live statement and a column in range; otherwise each typed read gives its
    // empty value.
    return statement && column >= 0 && column < count;
}

} // namespace

Value Cursor::value(int column) const
{
    if (!m_impl || !onField(m_impl->statement, column, m_impl->columns))
        return Value();
    // The full Value, by the same rules a record set uses, currency columns included.
    return Internal::readColumn(m_impl->statement->get(), column, m_impl->declaredTypes[static_cast<std::size_t>(column)]);
}

bool Cursor::isNull(int column) const
{
    if (!m_impl || !onField(m_impl->statement, column, m_impl->columns))
        return true;
    return m_impl->typeOf(column) == SQLITE_NULL;
}

// Text and blobs are viewed in place and stay valid until the next step. Any other kind is
// converted into scratch, which the next such read overwrites.
std::string_view Cursor::text(int column) const
{
    if (!m_impl || !onField(m_impl->statement, column, m_impl->columns))
        return {};
    sqlite3_value* field = m_impl->field(column);
    const int type = m_impl->typeOf(column);
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(field));
        return {bytes ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(field))};
    }
    m_impl->scratch = value(column).toText();
    return m_impl->scratch;
}

// Reads straight from SQLite where no rule differs: a real as it is, and a plain integer as a
// double. A currency integer, text and blobs go through Value's conversion, so a currency column
// is not read as its raw count.
double Cursor::real(int column) const
{
    if (!m_impl || !onField(m_impl->statement, column, m_impl->columns))
        return 0.0;
    sqlite3_value* field = m_impl->field(column);
    switch (m_impl->typeOf(column)) {
    case SQLITE_FLOAT:
        return sqlite3_value_double(field);
    case SQLITE_INTEGER:
        if (!m_impl->isCurrency(column))
            return static_cast<double>(sqlite3_value_int64(field));
        break;
    case SQLITE_NULL:
        return 0.0;
    default:
        break;
    }
    return value(column).toDouble();
}

// A plain integer is read directly and a real is rounded by roundHalfEven; a currency integer,
// text and blobs take Value's conversion.
int64_t Cursor::integer(int column) const
{
    if (!m_impl || !onField(m_impl->statement, column, m_impl->columns))
        return 0;
    sqlite3_value* field = m_impl->field(column);
    switch (m_impl->typeOf(column)) {
    case SQLITE_INTEGER:
        if (!m_impl->isCurrency(column))
            return sqlite3_value_int64(field);
        break;
    case SQLITE_FLOAT:
        return roundHalfEven(sqlite3_value_double(field));
    case SQLITE_NULL:
        return 0;
    default:
        break;
    }
    return value(column).toInt();
}

// A plain integer counts whole units, so 12 becomes raw 120000, while a currency integer already
// counts ten-thousandths. Reals go through fromDouble's rounding; Null, text and blobs take
// Value's conversion.
Currency Cursor::currency(int column) const
{
    if (!m_impl || !onField(m_impl->statement, column, m_impl->columns))
        return Currency();
    sqlite3_value* field = m_impl->field(column);
    switch (m_impl->typeOf(column)) {
    case SQLITE_INTEGER: {
        const int64_t whole = sqlite3_value_int64(field);
        return m_impl->isCurrency(column) ? Currency::fromRaw(whole) : Currency::fromRaw(whole * 10000);
    }
    case SQLITE_FLOAT:
        return Currency::fromDouble(sqlite3_value_double(field));
    default:
        break;
    }
    return value(column).toCurrency();
}

} // namespace platform::db
