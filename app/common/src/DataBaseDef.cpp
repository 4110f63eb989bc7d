/*
 * Locates, creates and opens the program's installed databases and keeps their shared handles.
 * Paths are built under the program folder, and passwords come from an INI file in the config
 * folder that gets the built-in values when it is first missing. The open functions store handles
 * and ready flags in the one SharedDatabases instance from sharedDatabases. The alarm and
 * optimisation databases report success at once while their flag is set; the option tree and scan
 * files are reopened on each call and show a message box on failure.
 */
#include "DataBaseDefInternal.h"

#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

namespace DataBaseDef {

using platform::db::Database;
using platform::db::Result;
using platform::db::Status;
namespace paths = platform::paths;

namespace Internal {

std::string DatabasePath(std::string_view folder, std::string_view name)
{
    // Only DatabasePath goes through paths::resolve; MessagePath keeps the joined text for
    // messages.
    return paths::resolve(paths::join({programState().ProgramFolder, folder, name}));
}

std::string MessagePath(std::string_view folder, std::string_view name)
{
    return paths::join({programState().ProgramFolder, folder, name});
}

void ShowDatabaseError(const std::string& text, const std::string& title)
{
    platform::Beep();
    platform::MsgBox(text, platform::MB_OKOnly | platform::MB_Critical, title);
}

std::string PasswordFor(const DatabasePasswords& passwords, DatabasePassword which)
{
    switch (which) {
    case DatabasePassword::None:
        return {};
    case DatabasePassword::Portfolio:
        return passwords.Portfolio;
    case DatabasePassword::Fundamentals:
        return passwords.Fundamentals;
    case DatabasePassword::Dividends:
        return passwords.Dividends;
    case DatabasePassword::CueCards:
        return passwords.CueCards;
    case DatabasePassword::OptionTree:
        return passwords.OptionTree;
    case DatabasePassword::Scans:
        return passwords.Scans;
    }
    // Reached only by a value outside the listed cases, which then gets no password, as None does.
    return {};
}

Result<Database> OpenInstalled(std::string_view folder, std::string_view name, DatabasePassword password)
{
    return Database::open(DatabasePath(folder, name), PasswordFor(ReadDatabasePasswords(), password));
}

bool FindCodeAndMarket(platform::db::Recordset& records, const std::string& code, const std::string& market)
{
    std::string symbol = platform::text::trim(code);
    std::string place = platform::text::trim(market);
    // Rows with a null Symbol or Market never match.
    return records.findFirst([&](const platform::db::Recordset& row) {
        platform::db::Value rowSymbol = row.field("Symbol");
        platform::db::Value rowMarket = row.field("Market");
        return !rowSymbol.isNull() && !rowMarket.isNull() && platform::text::iequals(rowSymbol.toText(), symbol) &&
               platform::text::iequals(rowMarket.toText(), place);
    });
}

} // namespace Internal

using namespace Internal;

SharedDatabases& sharedDatabases()
{
    // Created on first call and shared by every caller for the rest of the program.
    static SharedDatabases databases;
    return databases;
}

namespace {

constexpr std::string_view kPasswordSection = "Database Passwords";

struct PasswordSetting {
    const char* key;
    // A member pointer, so one loop can read or write each password field by its key.
    std::string DatabasePasswords::*field;
    // The password the stored databases were made with.
    const char* original;
};

// Each entry's third value is both what a new file is written with and the default when the key is
// absent; an empty value means the database gets no password.
constexpr PasswordSetting kPasswordSettings[] = {
    {"Portfolio", &DatabasePasswords::Portfolio, "marlobon"},
    {"Fundamentals", &DatabasePasswords::Fundamentals, "horpulk"},
    {"Dividends", &DatabasePasswords::Dividends, "quendrax"},
    {"CueCards", &DatabasePasswords::CueCards, "palwirn"},
    {"OptionTree", &DatabasePasswords::OptionTree, ""},
    {"Scans", &DatabasePasswords::Scans, ""},
};

// The file is made readable by its owner before any password goes in; later
// rewrites keep its permissions.
void WriteOriginalPasswords(const std::string& file)
{
    paths::createFolders(paths::configFolder());
    // The empty file is written and restricted before any value goes in; if either step fails
    // nothing is written, and reading then uses the defaults given to readString.
    if (!platform::writeFileAtomic(file, std::string_view()) || !platform::makeOwnerOnly(file))
        return;
    for (const auto& setting : kPasswordSettings)
        platform::ini::writeString(file, kPasswordSection, setting.key, setting.original);
}

} // namespace

std::string DatabasePasswordsFile() { return paths::join(paths::configFolder(), "TQ-Databases.INI"); }

DatabasePasswords ReadDatabasePasswords()
{
    std::string file = DatabasePasswordsFile();
    if (!platform::fileExists(file))
        WriteOriginalPasswords(file);
    DatabasePasswords passwords;
    for (const auto& setting : kPasswordSettings)
        passwords.*setting.field = platform::ini::readString(file, kPasswordSection, setting.key, setting.original);
    return passwords;
}

// Existing files are skipped and the rest are created with their schema and password. A failure
// does not stop the loop, and the first failure's status is the result, e.g. when two folders
// cannot be made the first one's message comes back.
Status CreateMissingDatabases(const std::string& programFolder)
{
    Status result = Status::success();
    auto passwords = ReadDatabasePasswords();
    for (const auto& file : InstalledDatabases()) {
        std::string folder = paths::join(programFolder, file.folder);
        std::string path = paths::resolve(paths::join(folder, file.name));
        if (paths::exists(path))
            continue;
        Status made = paths::createFolders(folder)
                          ? platform::db::createDatabase(path, file.schema, PasswordFor(passwords, file.password))
                          : Status::failure("Could not create the folder '" + folder + "'.");
        if (!made && result)
            result = made;
    }
    return result;
}

// Lists each installed database that has a non-empty password, with its resolved path; the flag is
// true only for the Fundamentals and Dividends files.
std::vector<platform::db::PasswordChecks::File> PasswordedDatabases()
{
    std::vector<platform::db::PasswordChecks::File> files;
    const auto passwords = ReadDatabasePasswords();
    for (const auto& file : InstalledDatabases()) {
        std::string password = PasswordFor(passwords, file.password);
        const bool everyChartOpensIt =
            file.password == DatabasePassword::Fundamentals || file.password == DatabasePassword::Dividends;
        if (!password.empty())
            files.push_back({DatabasePath(file.folder, file.name), std::move(password), everyChartOpensIt});
    }
    return files;
}

bool OpenAlarmDatabase()
{
    auto& shared = sharedDatabases();
    std::string alarmPath = DatabasePath("Common", "TQAlarm.mdb");
    std::string olderPath = DatabasePath("Common", "Ruzezazud.mdb");
    // The older file is renamed to TQAlarm.mdb only when that name does not exist yet, and this
    // check runs on every call, before the open flag is looked at.
    if (platform::fileExists(olderPath) && !platform::fileExists(alarmPath))
        platform::renameFile(olderPath, paths::join(paths::parent(olderPath), "TQAlarm.mdb"));
    // Once open, the database is not reopened until the flag is cleared, as the alarm conversion
    // does after closing it.
    if (shared.AlarmDatabaseOpen)
        return true;
    auto opened = OpenInstalled("Common", "TQAlarm.mdb", DatabasePassword::None);
    if (!opened) {
        shared.AlarmDatabaseOpen = false;
        return false;
    }
    shared.AlarmDatabase = std::move(*opened);
    shared.AlarmDatabaseOpen = true;
    return true;
}

bool OpenOptionTreeDatabase()
{
    auto opened = OpenInstalled("Common", "OptTree.mdb", DatabasePassword::OptionTree);
    if (!opened) {
        ShowDatabaseError("Error opening '" + MessagePath("Common", "OptTree.mdb") + "' data base file.",
                          "Data Base Error");
        return false;
    }
    // Each call replaces the stored handle; no open flag is kept.
    sharedDatabases().OptionTreeDatabase = std::move(*opened);
    return true;
}

namespace {

// The scans database and the add-in scan files share one layout and one way
// of opening; the scanner keeps the database open and opens its own record
// sets on it.
int32_t OpenScanFile(const std::string& path, Database& handle, bool& ready, const std::string& failure)
{
    // The handle is stored whenever the file opens, even if the table query then fails; a failed
    // open or query shows the message, clears ready and returns 0.
    auto opened = Database::open(path, ReadDatabasePasswords().Scans);
    Result<platform::db::Recordset> scans = opened ? opened->openRecordset("Select * from tblAdvancedScans")
                                                   : Result<platform::db::Recordset>(opened.status());
    if (opened)
        handle = std::move(*opened);
    if (!scans) {
        ready = false;
        ShowDatabaseError(failure, "Scans Database Error");
        return 0;
    }
    auto count = static_cast<int32_t>(scans->recordCount());
    // ready is true only when the table holds at least one row.
    ready = count > 0;
    return count;
}

} // namespace

int32_t OpenScansDatabase()
{
    auto& shared = sharedDatabases();
    return OpenScanFile(DatabasePath("Common", "TQ-Scans.MDB"), shared.ScansDatabase, shared.ScansReady,
                        "The '" + MessagePath("Common", "TQ-Scans.mdb") + "' file is corrupt or could not be found.");
}

int32_t OpenAddOnScanFile(const std::string& path)
{
    auto& shared = sharedDatabases();
    return OpenScanFile(paths::resolve(path), shared.AddOnScanDatabase, shared.AddOnScansReady,
                        "The add on file is corrupt or could not be found.");
}

bool OpenOptimisationDatabase()
{
    auto& shared = sharedDatabases();
    if (shared.OptimisationDatabaseOpen)
        return true;
    // A missing file is not a database that opened.
    auto opened = OpenInstalled("Common", "Optimisation.mdb", DatabasePassword::None);
    if (!opened)
        return false;
    shared.OptimisationDatabase = std::move(*opened);
    shared.OptimisationDatabaseOpen = true;
    return true;
}

} // namespace DataBaseDef
