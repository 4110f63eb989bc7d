/*
 * Fills scratch databases with rows made from the input. writeScratchDatabase copies an empty
 * database that templateFile makes once for each name, then gives each table of the schema between
 * zero and maxRows rows. Each value comes from hostileValue, which picks one of eight cases: NULL,
 * a raw 64-bit integer, a raw double, up to 255 raw bytes of text, or, in the other four cases, an
 * edge value of the column's own type from ownKind. NaN is stored as NULL, and an infinity is
 * written as a literal in the statement. The optional flag reports whether an added row put an
 * infinity in a column that is not text.
 */
#include "database_rows.h"

#include <platform/files.h>
#include <platform/paths.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace tqfuzz {

namespace {

using platform::db::ColumnType;
using platform::db::Value;

// One input byte modulo N chooses the element, so with twelve choices a byte of 13 picks the
// second one; an element taken from the input in the array's initializer is read before this byte.
template <class T, std::size_t N>
T pick(const T (&choices)[N], Input& input)
{
    return choices[input.take<uint8_t>() % N];
}

// The length is one byte capped at most, so never more than 255; each character is a raw byte and
// may be NUL.
std::string takeText(Input& input, std::size_t most)
{
    const std::size_t length = std::min<std::size_t>(input.take<uint8_t>(), most);
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text.push_back(static_cast<char>(input.take<uint8_t>()));
    return text;
}

// Edge values of the column's own type: for integers, the limits of the byte, 16-bit and 32-bit
// ranges and the value just past each one, plus one value from the input.
Value ownKind(const platform::db::ColumnDef& column, Input& input)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    switch (column.type) {
    case ColumnType::Counter:
    case ColumnType::Key:
    case ColumnType::Byte:
    case ColumnType::Integer:
    case ColumnType::Long: {
        const long long edges[] = {0, 1, -1, 255, 256, 32767, 32768, -32768, -32769, 2147483647LL, -2147483648LL,
                                   input.take<int16_t>()};
        return Value(pick(edges, input));
    }
    case ColumnType::Boolean: {
        const int values[] = {-1, 0, 1, 2};
        return Value(pick(values, input));
    }
    case ColumnType::DateTime: {
        // Day serials: the system's range is 1 January 1902 to 28 February
        // 2100; beyond it, and fractions of a day.
        const double days[] = {0, -1, 1, 730, 73110, 2958465, 1e10, -1e10, 45000.5,
                               45000 + input.take<int16_t>() / 7.0};
        return Value(pick(days, input));
    }
    case ColumnType::Currency:
    case ColumnType::Single:
    case ColumnType::Double: {
        const double values[] = {0,   -0.0, 1e300,       -1e300, std::nan(""), inf, -inf, 3e38, 1e10, -1e10,
                                 1e-9, input.take<int16_t>() / 100.0};
        return Value(pick(values, input));
    }
    case ColumnType::Text:
    case ColumnType::Memo:
        // Up to twice the width a text column states.
        return Value(takeText(input, column.size > 0 ? static_cast<std::size_t>(column.size) * 2 : 255));
    }
    // Reached only for a column type the switch does not name, which gives NULL.
    return Value();
}

// Each name gets its database made once, and the path is cached by name, so a later call with
// another schema or password still gets the first file; the files are numbered in order, 0.db,
// then 1.db.
const std::string& templateFile(std::string_view name, const platform::db::SchemaDef& schema,
                                std::string_view password)
{
    static std::map<std::string, std::string, std::less<>> made;
    if (auto found = made.find(name); found != made.end())
        return found->second;
    const std::string path =
        platform::paths::join({scratchFolder(), "templates", std::to_string(made.size()) + ".db"});
    platform::paths::createFolders(platform::paths::parent(path));
    check(platform::db::createDatabase(path, schema, password).ok(), "a template database is made");
    // A reference into a std::map stays valid when later names are added.
    return made.emplace(std::string(name), path).first->second;
}

} // namespace

Value hostileValue(const platform::db::ColumnDef& column, Input& input)
{
    switch (input.take<uint8_t>() % 8) {
    case 0:
        return Value();
    case 1:
        return Value(static_cast<long long>(input.take<int64_t>()));
    case 2:
        return Value(input.take<double>());
    case 3:
        return Value(takeText(input, 300));
    default:
        return ownKind(column, input);
    }
}

std::string writeScratchDatabase(std::string_view name, const platform::db::SchemaDef& schema,
                                 std::string_view password, Input& input, int maxRows, bool* nonFinite)
{
    // Cleared first, so it stays false when no row with an infinity was added.
    if (nonFinite)
        *nonFinite = false;
    const std::string& from = templateFile(name, schema, password);
    const std::string path = platform::paths::join(scratchFolder(), std::string(name));
    platform::paths::createFolders(platform::paths::parent(path));
    check(platform::copyFile(from, path, true), "a scratch database is copied");
    auto database = platform::db::Database::open(path, password);
    check(database.ok(), "a scratch database opens");
    for (const auto& table : schema.tables) {
        // The row count is a byte modulo maxRows + 1, so 0 to maxRows: with maxRows 6, a byte of
        // 20 gives 6 rows.
        const int rows = input.take<uint8_t>() % (maxRows + 1);
        for (int row = 0; row < rows; ++row) {
            std::string columns;
            std::string marks;
            platform::db::Params values;
            bool infinite = false;
            for (const auto& column : table.columns) {
                // Counter columns are left out of the insert, so their values never come from the
                // input.
                if (column.type == ColumnType::Counter)
                    continue;
                columns += (columns.empty() ? "" : ", ") + column.name;
                Value value = hostileValue(column, input);
                const double number = value.toDouble();
                // NaN is never bound; it is stored as NULL instead.
                if (value.kind() == Value::Kind::Real && std::isnan(number)) {
                    value = Value();
                } else if (value.kind() == Value::Kind::Real && std::isinf(number)) {
                    // A text column turns it into the text "Inf".
                    infinite = infinite || (column.type != ColumnType::Text && column.type != ColumnType::Memo);
                    // The column name was already listed, so the literal takes its place and the
                    // column and mark lists stay aligned.
                    marks += std::string(marks.empty() ? "" : ", ") + (number > 0 ? "9e999" : "-9e999");
                    continue;
                }
                marks += marks.empty() ? "?" : ", ?";
                values.push_back(std::move(value));
            }
            const auto added =
                database->execute("INSERT INTO " + table.name + " (" + columns + ") VALUES (" + marks + ")", values);
            // Set only for a row whose insert succeeded.
            if (nonFinite && infinite && added)
                *nonFinite = true;
        }
    }
    database->close();
    return path;
}

} // namespace tqfuzz
