#pragma once
// Scans kept in databases of the table tblAdvancedScans (the scans database
// "TQ-Scans.MDB" and the add-in scan files ".AIS" of the Common folder), and
// the explanation file "Standard.EXP" of the own scans (2048-byte records,
// record n for the own scan whose ID is n). Every query binds its values.

#include <scan/ScanList.h>

#include <platform/db/database.h>

#include <cstdint>
#include <string>

namespace Scan {

inline constexpr std::size_t kExplanationRecordSize = 2048;
inline constexpr int kMaxExplanationRecords = 1000;

// The orders the scanner loads a database in.
enum class DatabaseOrder { Default, SelectedFirst, FamilyFirst };

// Loads every row of tblAdvancedScans in the order into list and adds each
// family (apart from case) to families after the first item. withIcons:
// the scans database shows icons, add-in files do not. The number of rows,
// 0 (an empty list) on any failure.
int LoadScansFromDatabase(platform::db::Database& database, DatabaseOrder order, bool withIcons, ScanList& list,
                          FamilyList& families);

// Writes FamilySortKey of every row for the family chosen (-2 ticked and of
// the family, -1 of the family, 0 the others); false on failure.
bool MarkFamilySortKeys(platform::db::Database& database, const std::string& family);

// Adds a row for the scan (addItem) or updates the row of its ID, with the
// explanation; a backup copy of the database file first. False after
// "There has been an error saving the scan.".
bool SaveNewScan(platform::db::Database& database, const ScanDefinition& scan, bool addItem,
                 const std::string& explanation);

// The explanation of a database scan; empty when there is none.
std::string DatabaseExplanation(platform::db::Database& database, int32_t id);

// Record `record` (from 1) of an explanation file, without its trailing
// blanks and zero characters; empty beyond the end or without a file.
std::string ReadExplanationRecord(const std::string& path, int32_t record);

// Removes record `record` from the explanation file (its later records move
// up one) and lowers every ID above it in list by one. The file is replaced
// only when the shortened copy was written whole; false, with file and list
// unchanged, otherwise.
bool DeleteExplanationRecord(const std::string& path, int32_t record, ScanList& list);

// The add-in file a typed name gives in the Common folder: the name cut at
// its first "." with ".AIS"; empty when the name is empty, holds a wildcard,
// a path separator, or names no file of that folder.
std::string AddInFilePath(const std::string& commonFolder, const std::string& typed);

// Copies the own scans with a formula into a new add-in file made from the
// template "TQ-Blank.Scn", each with its explanation from expFile. The
// number of scans written, -1 on failure (after a message).
int WriteAddInFile(const std::string& templatePath, const std::string& target, const ScanList& list,
                   const std::string& expFile);

} // namespace Scan
