#pragma once
// Small routines several data-manager windows share. Import dates are read
// by app/common's DateFunctions::ParseDateText, weekdays counted by TQ-Main's
// GetDaysBetween and "datadir.au" written by app/common's SaveDataFolders;
// these are the ones the data manager keeps for itself.

#include <cstdint>
#include <string>
#include <vector>

namespace DataManagerHelpers {

// Makes every missing level of the folder path (trimmed, "%" the install
// folder). On failure: "Error <n> creating folder." ("Folder Error"), where
// n is the system's error number, 0 when the path was refused; false.
bool CreateFolderPath(std::string& path);

// The file types the windows offer: one entry, "EOD - End Of Day Files".
std::vector<std::string> FillDataFileTypes();

// The type code of a file-type entry: its first four characters, trimmed
// and upper-cased ("EOD").
std::string FileTypeCode(const std::string& entry);

// Moves the file to the desktop's trash, read-only or not. On failure shows
// "<reason>. Close TQT and try this opertation again." ("File Error") and
// answers false.
bool DeleteDataFile(const std::string& path);

// The message of a TQ-ProcessData that answers too old a version or could
// not load its tables ("Version Error"), after a beep.
void ShowProcessDataVersionError();

} // namespace DataManagerHelpers
