// The option tree's import file "OptionTree.CSV", made of the input and
// imported into an option database of the scratch folder in place of all
// its rows, as the option tree editor imports it.

#include "program_state.h"

#include <calculators/OptionTreeStore.h>

#include <common/DatabaseSchemas.h>
#include <common/DateFunctions.h>

#include <platform/db/schema.h>
#include <platform/paths.h>

#include <algorithm>

namespace {

// Opens one option database in the scratch folder the first time it is asked for; every later run
// gets the same connection, so each import meets the rows that the run before it left.
OptionTreeStore::Database& scratchDatabase()
{
    // The static initialiser runs once per process. The schema is written only when no file is
    // there yet, so a database already in the scratch folder is opened as it stands.
    static OptionTreeStore::Database database = [] {
        const std::string path = platform::paths::join({tqfuzz::scratchFolder(), "Common", "OptTree.mdb"});
        platform::paths::createFolders(platform::paths::parent(path));
        if (!platform::paths::exists(path))
            tqfuzz::check(platform::db::createDatabase(path, DataBaseDef::OptionTreeSchema()).ok(),
                          "the scratch option database is made");
        auto opened = OptionTreeStore::Database::open(path);
        tqfuzz::check(opened.ok(), "the scratch option database opens");
        // The static takes over the opened connection and keeps it for the life of the process.
        return std::move(*opened);
    }();
    return database;
}

} // namespace

TQ_FUZZ_TARGET(option_tree_csv)
{
    tqfuzz::freshProgramState();
    OptionTreeStore::Database& database = scratchDatabase();
    const std::string file = tqfuzz::writeScratch("Common/OptionTree.CSV", {data, size});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Counts the line feeds plus one. "a,b\nc" gives 2, empty input gives 1, and a trailing "\n"
    // adds an empty last line, so the bound is never too small.
    const auto lines = static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;

    // The row count taken here is what a refused import must leave unchanged.
    auto before = OptionTreeStore::ReadSeries(database, OptionTreeStore::EditorSelection("", 0));
    tqfuzz::check(before.ok(), "the table reads before the import");
    auto imported = OptionTreeStore::ImportFile(database, file, true);
    auto after = OptionTreeStore::ReadSeries(database, OptionTreeStore::EditorSelection("", 0));
    tqfuzz::check(after.ok(), "the table reads after the import");
    if (imported.ok() && !imported->FileRefusal.empty())
        tqfuzz::check(imported->Added == 0 && imported->RefusedLines.empty() && imported->UnreadableExpiries.empty(),
                      "a file refused whole reads no line");
    // This covers both a failed call and an import that added nothing; in either case the table
    // must keep its earlier size.
    if (!imported.ok() || imported->Added == 0) {
        tqfuzz::check(after->size() == before->size(), "a refused import changes nothing");
        return 0;
    }
    // The count must be exactly the rows added, since the import replaces the earlier rows rather
    // than adding to them.
    tqfuzz::check(static_cast<int32_t>(after->size()) == imported->Added, "the table holds the rows added");
    tqfuzz::check(imported->Added + static_cast<int32_t>(imported->RefusedLines.size()) +
                          static_cast<int32_t>(imported->UnreadableExpiries.size()) <=
                      lines,
                  "no more rows and refusals than lines");
    for (int32_t line : imported->RefusedLines)
        tqfuzz::check(line >= 1 && line <= lines, "a refused line is a line of the file");
    for (const auto& refused : imported->UnreadableExpiries)
        tqfuzz::check(refused.Line >= 1 && refused.Line <= lines, "a refused line is a line of the file");
    // Each stored expiry must be zero or a date from 1 January 1902 to 31 December 2100, with both
    // ends built through MakeDate.
    for (const auto& row : *after)
        tqfuzz::check(row.ExpiryDate == 0 || (row.ExpiryDate >= DateFunctions::MakeDate(1902, 1, 1) &&
                                               row.ExpiryDate <= DateFunctions::MakeDate(2100, 12, 31)),
                      "an expiry stored is none or a day the file named");
    tqfuzz::check(!OptionTreeStore::ImportReport(*imported).empty(), "the import reports");
    return 0;
}
