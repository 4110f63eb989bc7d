#pragma once
// The data-folder table (programState().DataFolders, from "datadir.au") that
// maps a market code to the folder of its end-of-day files, and the
// active-folder table (ActiveFolders, from "ActiveDir.au"). Both files lie in
// the program folder; each entry is a path, a market code and a description.
// Rows are sorted by code, compared without regard to case.

#include <common/DataRecords.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DataFileRoutines {

// Loads the data-folder table (at most 256 rows; without a file, one row of
// the current data folder and market; with an empty file, the program's
// "Data" folder as "ASX", "General Data"), sets CurrentFolderIndex to the row
// of the current market (row 1, whose code then becomes the current market,
// when it has none) and clears DataManagerStarted.
void LoadDataFolders();

// Sorts rows 1 to Count by code, letters compared without regard to case;
// rows of equal codes keep their order.
void SortFolderTable(DataFolderTable& table);

// The text of a folder-list file: one line a row, "path,code,description",
// each field trimmed, ended by CR LF, in Windows-1252. A path inside root is
// written as "%" followed by the rest of it with "\" separators; any other
// path is written as it is.
std::string FolderListText(const DataFolderTable& table, const std::string& root);

// Replaces the folder-list file fileName ("datadir.au", "ActiveDir.au") of
// the program folder with the table's rows, through a temporary file, so a
// reader never meets half a list. False when it could not be written; the
// old file then stays.
bool WriteFolderListFile(const DataFolderTable& table, const std::string& fileName);
bool SaveDataFolders();
bool SaveActiveFolders();

// Loads the active-folder table the same way; without a file, one row of the
// current active folder as "ACT", "Active Charts"; with an empty file, the
// program's "Active" folder as "ACT", "General Active". Answers the number of
// rows.
int16_t LoadActiveFolders();

// The row of the data-folder table whose code is code (trimmed, any case);
// 0 for an empty code or none.
int16_t FindDataFolderIndex(const std::string& code);

// The folder of the market's end-of-day files with a trailing separator; the
// current data folder when the market is not in the table.
std::string GetDataFolderPath(const std::string& code);

// The close (as stored) of the last record of the instrument's end-of-day
// file in its market's folder; 0 when it cannot be read. The market's folder
// is looked up again only when the market changes.
float GetLastClosePrice(const std::string& code, const std::string& market);

namespace Internal {

// The entries of a folder list: fields separated by commas or line ends,
// three to an entry; a field may be quoted (then it may hold a comma); blanks
// around a value go; blank lines are skipped; an incomplete last entry is
// dropped. Paths are returned as written.
std::vector<DataFolderEntry> ParseFolderList(std::string_view text);

} // namespace Internal

} // namespace DataFileRoutines
