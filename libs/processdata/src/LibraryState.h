#pragma once
// The library's one set of state per process and the tables that steer an
// import: the data-code table (market, folder, price divisor and skip flag of
// each data code of a price line) and the Always-Process code patterns.

#include "LastPrices.h"

#include <tqprocessdata/tqprocessdata.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tqprocessdata::Internal {

inline constexpr int kDataCodeCount = 512;
// Keys "Folder1" .. "Folder256" of "DataDir.INI".
inline constexpr int kDataDirIniKeys = 256;
inline constexpr std::size_t kMaxAlwaysProcessCodes = 255;
inline constexpr std::string_view kDefaultDataRoot = "C:\\Brindlemarkets";

struct DataCodeEntry {
    std::string FolderSymbol; // upper case, at most 20 characters
    std::string FolderPath;   // native; empty when no folder was given
    float PriceMulti = 0;
    int16_t SkipFlag = 0;
};

struct LibraryState {
    std::string DataRoot;
    TQProgressCallback Progress = nullptr;
    void* ProgressContext = nullptr;
    TQImportNoticeCallback Notices = nullptr;
    void* NoticesContext = nullptr;
    int16_t HaltRequested = 0;
    std::array<DataCodeEntry, kDataCodeCount> DataCodeTable; // data code N at N - 1
    std::vector<std::string> AlwaysProcessCodes;
    LastPriceTable LastPrices;
    int32_t LatestDate = 0;
};

LibraryState& libraryState();

// A file of the install folder: DataRoot followed by tail ("\Common\..."),
// as a native path found ignoring case.
std::string dataFile(std::string_view tail);
// The main INI "TQ-Tarnwick.INI" of the install folder.
std::string mainIniFile();

// The data code's row, or null outside 1 .. 512.
DataCodeEntry* dataCodeEntry(int dataCode);

// Loads the tables into state (the steps of TQDataVersion after the reset).
// False after a failure, with the message shown.
bool loadDataCodeTables(LibraryState& state);

// Removes blanks at both ends (the library's file-name rule).
std::string trimmedText(const char* text);

} // namespace tqprocessdata::Internal
