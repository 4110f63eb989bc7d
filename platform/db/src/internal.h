#pragma once
// What the layer's sources share and do not export.

#include <platform/db/database.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db::Internal {

// The message SQLite gives for the connection's last failure.
std::string lastError(sqlite3* handle);

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* handle, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return m_statement != nullptr; }
    const std::string& error() const { return m_error; }
    bool bind(const Params& params);
    // SQLITE_ROW, SQLITE_DONE or an error code (error() says why).
    int step();
    // Ready to run again: no row, no values bound, no message.
    void reset();
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3* m_handle;
    sqlite3_stmt* m_statement = nullptr;
    std::string m_error;
};

// The plain single-table form of a query whose rows can be written back:
// select * | col, ... from table [where ... | order by ...].
struct PlainSelect {
    std::string columns;
    std::string table;
    std::string rest;
};

// A prepared statement kept by its connection for the next call with the
// same text, with what was worked out about that text when it was prepared.
struct PreparedStatement {
    std::string key;
    bool forRecords = false; // a record set's: plain ones select the rowid too
    std::unique_ptr<Statement> statement;
    std::optional<PlainSelect> plain;
};

struct Connection {
    sqlite3* handle = nullptr;
    std::string path;
    int savepoints = 0;
    // The statements prepared lately, the latest last. The program runs the
    // same few queries again and again (a company's name for every chart),
    // and preparing one costs more than running it.
    std::vector<PreparedStatement> prepared;

    ~Connection();
    void close();
    // The kept statement of that key, taken out of the cache; empty when
    // there is none.
    PreparedStatement take(std::string_view key, bool forRecords);
    // Keeps a statement taken or prepared for key, reset, for the next call.
    void keep(PreparedStatement statement);
};

// A statement of the connection's cache for the length of one call: the
// kept statement of key when there is one, else prepare() makes it; it is
// kept again when the call ends.
class StatementLease {
public:
    StatementLease(std::shared_ptr<Connection> connection, std::string_view key, bool forRecords = false);
    // The usual case: the key is the statement's own text.
    static StatementLease of(const std::shared_ptr<Connection>& connection, std::string_view sql);
    ~StatementLease();
    StatementLease(StatementLease&&) = default;
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;

    // Whether a kept statement was found (its form worked out already).
    bool kept() const { return m_prepared.statement != nullptr; }
    void prepare(std::string_view sql);
    Statement& statement() { return *m_prepared.statement; }
    Statement* operator->() { return m_prepared.statement.get(); }
    PreparedStatement& entry() { return m_prepared; }

private:
    std::shared_ptr<Connection> m_connection;
    PreparedStatement m_prepared;
};

Value readColumn(sqlite3_stmt* statement, int column, std::string_view declaredType);
// A stored number that is not finite (a damaged file: SQLite keeps an
// infinity it is given, and reads a NaN's bytes as Null) is refused by
// every read: the first such column of the statement's current row from
// column first on, or -1.
int nonFiniteColumn(sqlite3_stmt* statement, int first);
// The message of that refusal, naming the file and the column.
Status nonFiniteNumber(const std::string& path, sqlite3_stmt* statement, int column);
// Fits a value to the kind of the column it is written to, as the stored
// files expect (whole numbers rounded halves to even, singles at single
// precision, money in ten-thousandths).
Value fitToColumn(const Value& value, std::string_view declaredType);

// Declared SQL types; chosen so that SQLite's type affinity keeps each kind
// as it is (a MEMO would otherwise turn "123" into a number).
inline constexpr std::string_view kTypeByte = "TINYINT";
inline constexpr std::string_view kTypeInteger = "SMALLINT";
inline constexpr std::string_view kTypeLong = "INTEGER";
inline constexpr std::string_view kTypeBoolean = "BOOLEAN";
inline constexpr std::string_view kTypeCurrency = "CURRENCY";
inline constexpr std::string_view kTypeSingle = "FLOAT";
inline constexpr std::string_view kTypeDouble = "DOUBLE";
inline constexpr std::string_view kTypeDateTime = "DATETIME";
inline constexpr std::string_view kTypeText = "TEXT";
inline constexpr std::string_view kTypeMemo = "LONGTEXT";

std::string quoteIdentifier(std::string_view name);

// The layer's own table, left out of every listing.
inline constexpr std::string_view kPasswordTable = "tqdb_password";
inline constexpr std::string_view kOwnPrefix = "tqdb_";

// Salted password hashing (PBKDF2 over HMAC-SHA-256); an empty result when
// the library fails.
std::vector<uint8_t> pbkdf2Sha256(std::string_view password, const std::vector<uint8_t>& salt, int iterations,
                                  std::size_t length);
std::vector<uint8_t> randomBytes(std::size_t count);
bool constantTimeEqual(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// Stores the hash of password (nothing for an empty one).
Status storePassword(sqlite3* handle, std::string_view password);
// Whether the database accepts password.
Result<bool> passwordAccepted(sqlite3* handle, std::string_view password);

} // namespace platform::db::Internal
