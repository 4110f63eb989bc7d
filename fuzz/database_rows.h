#pragma once
// Databases of hostile rows for the targets of the readers that take their
// input from a database: a file of the system's own layout, each table
// holding rows whose values the input picks, column by column (Null, a
// whole number, a real, a text, or a value of the column's own kind near
// the edges of its range). SQLite itself is not what is tested here: the
// file is sound, its contents are not.

#include "frame.h"

#include <platform/db/database.h>
#include <platform/db/schema.h>

#include <string>
#include <string_view>

namespace tqfuzz {

// Replaces the scratch file name (a relative path) with a fresh database of
// the layout, protected by the password, and fills every table with at
// most maxRows rows taken off the input. The file is copied from one made
// on first use, so an input costs no password hash. Rows the database
// refuses (a duplicate key) are left out. An infinity is written as the
// damaged file would hold it (the layer refuses to store one), a NaN as the
// Null SQLite makes of it; nonFinite, when given, tells whether a row kept
// an infinity in a column that holds numbers.
std::string writeScratchDatabase(std::string_view name, const platform::db::SchemaDef& schema,
                                 std::string_view password, Input& input, int maxRows = 6,
                                 bool* nonFinite = nullptr);

// A value for the column taken off the input.
platform::db::Value hostileValue(const platform::db::ColumnDef& column, Input& input);

} // namespace tqfuzz
