/*
 * Loads, saves and queries scan definitions kept in the tblAdvancedScans table, and reads or
 * deletes fixed-size explanation records in a flat file. LoadScansFromDatabase fills a ScanList in
 * one of two orders and registers any family names not yet known. The FamilyFirst order sorts on
 * FamilySortKey first, so MarkFamilySortKeys has to run before a load for a chosen family to come
 * first. SaveNewScan backs up the database file and then inserts or updates one row.
 * WriteAddInFile builds a new add-in database from a template, taking each scan's explanation from
 * the record file by its ID. Failures are reported with a beep and a critical message box.
 */
#include <scan/ScanDatabase.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <fstream>

namespace Scan {

using platform::db::Params;
using platform::db::Value;

namespace {

// Jet compared texts without regard to case; the orders keep that.
const char* orderQuery(DatabaseOrder order)
{
    // Any order other than FamilyFirst is sorted by Selected, then family, then title.
    switch (order) {
    case DatabaseOrder::FamilyFirst:
        // MarkFamilySortKeys sets -2 on the chosen family's selected scans, -1 on its other scans
        // and 0 on everything else. Ascending order therefore puts that family's selected scans
        // first, then the rest of that family, then the remaining families.
        return "Select * From tblAdvancedScans order by FamilySortKey, FamilyName COLLATE NOCASE, Title COLLATE "
               "NOCASE ASC";
    default:
        return "Select * From tblAdvancedScans Order by Selected, FamilyName COLLATE NOCASE, Title COLLATE NOCASE";
    }
}

// Every save or write failure in this file goes through here or repeats its beep-and-box pattern
// under the title "Scan Error".
void scanError(const char* text)
{
    platform::Beep();
    platform::MsgBox(text, platform::MB_Critical, "Scan Error");
}

// Strips trailing spaces and NUL padding, then converts the rest from code page 1252. For example
// "abc  \0\0" becomes "abc", and a record made only of padding becomes empty.
std::string trimmedRecord(const std::string& bytes)
{
    std::size_t end = bytes.size();
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0'))
        --end;
    return platform::text::fromCp1252(std::string_view(bytes).substr(0, end));
}

} // namespace

// The list is cleared first, so a failed query leaves it empty and returns 0. Rows are collected
// into a local list and replace the caller's list only after the query succeeds. Each text column
// goes through FieldText with its own width. Icon is read only when withIcons is set and is 0
// otherwise. The return value is the number of scans loaded.
int LoadScansFromDatabase(platform::db::Database& database, DatabaseOrder order, bool withIcons, ScanList& list,
                          FamilyList& families)
{
    list.clear();
    ScanList loaded;
    std::vector<std::string> newFamilies;
    const auto status = database.forEachRow(orderQuery(order), {}, [&](const platform::db::RowView& row) {
        ScanDefinition scan;
        scan.Selected = row.field("Selected").toBool();
        scan.Title = FieldText(row.field("Title").toText(), kTitleWidth);
        scan.FormulaString = FieldText(row.field("FormulaString").toText(), kFormulaWidth);
        scan.ID = static_cast<int32_t>(row.field("ID").toInt());
        scan.FamilyName = FieldText(row.field("FamilyName").toText(), kFamilyWidth);
        scan.Icon = withIcons ? static_cast<int32_t>(row.field("Icon").toInt()) : 0;
        loaded.Entries.push_back(std::move(scan));
        // Returning true asks forEachRow to go on to the next row.
        return true;
    });
    if (!status)
        return 0;
    // ScanList indexes from 1 to count(). A family name is added with 0 only when find reports it
    // missing, so a name repeated across scans is added once.
    for (int n = 1; n <= loaded.count(); ++n)
        if (families.find(loaded[n].FamilyName) < 0)
            families.add(loaded[n].FamilyName, 0);
    list = std::move(loaded);
    return list.count();
}

// The family name and each row's FamilyName are trimmed and compared without case. Every row in
// the table is rewritten: all rows outside the family get 0, so a mark left by an earlier call is
// cleared.
bool MarkFamilySortKeys(platform::db::Database& database, const std::string& family)
{
    const std::string name = platform::text::trim(family);
    return database
        .execute("Update tblAdvancedScans Set FamilySortKey = Case When lower(trim(FamilyName)) = lower(?) Then "
                 "(Case When Selected <> 0 Then -2 Else -1 End) Else 0 End",
                 Params{Value(name)})
        .ok();
}

bool SaveNewScan(platform::db::Database& database, const ScanDefinition& scan, bool addItem,
                 const std::string& explanation)
{
    // A closed database fails before any backup or write is attempted.
    if (!database.isOpen()) {
        scanError("There has been an error saving the scan.");
        return false;
    }
    const std::string path = database.path();
    // The file is copied to its backup name before the write. Without a path, no backup is made.
    if (!path.empty())
        database.copyTo(DataFileRoutines::BackupFileName(path));
    // The parameter order matches the column list of both statements below. FamilySortKey and
    // AuthorID are written as 0, and AuthorName is a fixed text.
    const Params values{Value::boolean(scan.Selected),
                        Value(platform::text::trim(scan.Title)),
                        Value(platform::text::trim(scan.FormulaString)),
                        Value(0),
                        Value(platform::text::trim(scan.FamilyName)),
                        Value(platform::text::trim(explanation)),
                        Value(scan.Icon),
                        Value(0),
                        Value("TQ-Scans")};
    // addItem selects an insert of a new row. Otherwise the same values plus scan.ID update the
    // row with that ID, because the ID fills the final Where placeholder.
    platform::db::Result<int64_t> written = addItem
        ? database.execute("Insert Into tblAdvancedScans (Selected, Title, FormulaString, FamilySortKey, FamilyName, "
                           "Explanation, Icon, AuthorID, AuthorName) Values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           values)
        : [&] {
              Params withId = values;
              withId.push_back(Value(scan.ID));
              return database.execute("Update tblAdvancedScans Set Selected = ?, Title = ?, FormulaString = ?, "
                                      "FamilySortKey = ?, FamilyName = ?, Explanation = ?, Icon = ?, AuthorID = ?, "
                                      "AuthorName = ? Where ID = ?",
                                      withId);
          }();
    // Success requires exactly one affected row. An update whose ID matches no row therefore
    // reports an error, just as a failed statement does.
    if (!written || written.value() != 1) {
        scanError("There has been an error saving the scan.");
        return false;
    }
    return true;
}

// An id of 0 returns empty without a query. Otherwise the result is the trimmed Explanation of the
// first matching row. Returning false stops forEachRow after that row. A missing row or a failed
// query also gives an empty text.
std::string DatabaseExplanation(platform::db::Database& database, int32_t id)
{
    if (id == 0)
        return {};
    std::string text;
    database.forEachRow("Select Explanation From tblAdvancedScans where ID = ?", Params{Value(id)},
                        [&](const platform::db::RowView& row) {
                            text = platform::text::trim(row.field("Explanation").toText());
                            return false;
                        });
    return text;
}

// Records are numbered from 1 and each is kExplanationRecordSize bytes long, so record 3 starts at
// byte 2 × size. A record at or past the end of the file reads no bytes and gives an empty text. A
// short last record keeps only what was read.
std::string ReadExplanationRecord(const std::string& path, int32_t record)
{
    if (record <= 0)
        return {};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    file.seekg(static_cast<std::streamoff>(record - 1) * static_cast<std::streamoff>(kExplanationRecordSize));
    std::string bytes(kExplanationRecordSize, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // gcount is the number of bytes actually read, so any unread tail of the zero-filled buffer is
    // dropped before trimming.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return trimmedRecord(bytes);
}

// Rewrites the file without one record, then renumbers the scans so each ID still names its
// record. If record 2 is deleted, a scan with ID 5 becomes 4, while IDs 1 and 2 stay as they are.
// Only whole records are kept, up to kMaxExplanationRecords, so trailing partial bytes are
// dropped.
bool DeleteExplanationRecord(const std::string& path, int32_t record, ScanList& list)
{
    if (record <= 0 || !platform::fileExists(path))
        return false;
    const auto bytes = platform::readFile(path);
    if (!bytes)
        return false;
    // The backup is taken from the untouched file, before anything is rewritten.
    MakeScanBackup(path);
    std::string kept;
    const std::size_t whole = std::min<std::size_t>(bytes->size() / kExplanationRecordSize, kMaxExplanationRecords);
    for (std::size_t n = 1; n <= whole; ++n) {
        if (static_cast<int32_t>(n) == record)
            continue;
        const auto* first = bytes->data() + (n - 1) * kExplanationRecordSize;
        kept.append(reinterpret_cast<const char*>(first), kExplanationRecordSize);
    }
    // When the write fails, the IDs are left unchanged so they still match the file on disk.
    if (!platform::writeFileAtomic(path, kept))
        return false;
    for (int n = 1; n <= list.count(); ++n)
        if (list[n].ID > record)
            --list[n].ID;
    return true;
}

// Builds the path of an add-in file from a typed name. Everything from the first dot on is
// dropped, the rest is trimmed, and names with wildcard or path characters, "." or a reserved
// device name are rejected. ".AIS" is then appended. For example " My.Scans.txt " becomes "My.AIS"
// in commonFolder. Any rejected name returns an empty path.
std::string AddInFilePath(const std::string& commonFolder, const std::string& typed)
{
    std::string name = platform::text::trim(typed);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.resize(dot);
    name = platform::text::trim(name);
    if (name.empty() || name.find_first_of("*?/\\:\"<>|") != std::string::npos || name == "."
        || platform::paths::isReservedDeviceName(name))
        return {};
    name += ".AIS";
    if (!platform::paths::isNameInFolder(commonFolder, name))
        return {};
    return platform::paths::join(commonFolder, name);
}

// Returns the number of scans written, or -1 after showing a message.
int WriteAddInFile(const std::string& templatePath, const std::string& target, const ScanList& list,
                   const std::string& expFile)
{
    // The new file is made beside its final name and put in place whole, so
    // a failure never leaves an older add-in file of that name half-replaced.
    const std::string temporary = target + ".tmp";
    // A leftover temporary file from an earlier run is removed so the template copy starts fresh.
    platform::removeFile(temporary);
    if (!platform::fileExists(templatePath) || !platform::copyFile(templatePath, temporary, true)) {
        platform::Beep();
        platform::MsgBox("The scan template 'TQ-Blank.Scn' could not be copied.", platform::MB_Critical, "Scan Error");
        return -1;
    }
    int written = 0;
    {
        // The database is opened inside an inner block so it goes out of scope before the rename.
        // It uses the scan password from DataBaseDef.
        auto opened = platform::db::Database::open(temporary, DataBaseDef::ReadDatabasePasswords().Scans);
        bool ok = opened.ok();
        // The loop stops at the first failed insert.
        for (int n = 1; ok && n <= list.count(); ++n) {
            const ScanDefinition& scan = list[n];
            // Scans with a blank formula are neither written nor counted.
            if (platform::text::trim(scan.FormulaString).empty())
                continue;
            // The scan's ID serves as its record number in expFile.
            ok = opened->execute("Insert Into tblAdvancedScans (Selected, Title, FormulaString, FamilySortKey, "
                                 "FamilyName, Explanation, Icon, AuthorID, AuthorName) Values (?, ?, ?, 0, ?, ?, 0, 0, "
                                 "'Add-In Scans')",
                                 Params{Value::boolean(scan.Selected), Value(platform::text::trim(scan.Title)),
                                        Value(platform::text::trim(scan.FormulaString)),
                                        Value(platform::text::trim(scan.FamilyName)),
                                        Value(ReadExplanationRecord(expFile, scan.ID))})
                     .ok();
            written += ok ? 1 : 0;
        }
        // On failure the temporary file is deleted and any existing target is left untouched.
        if (!ok) {
            if (opened.ok())
                opened->close();
            platform::removeFile(temporary);
            platform::Beep();
            platform::MsgBox("The new scan file could not be written.", platform::MB_Critical, "Scan Error");
            return -1;
        }
        // The database is closed before the rename moves its file.
        opened->close();
    }
    // If the rename fails, the temporary file is removed so it does not linger beside the target.
    if (!platform::renameFile(temporary, target)) {
        platform::removeFile(temporary);
        platform::Beep();
        platform::MsgBox("The new scan file could not be written.", platform::MB_Critical, "Scan Error");
        return -1;
    }
    return written;
}

} // namespace Scan
