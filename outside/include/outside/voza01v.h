#pragma once
// The unzip library the programs call by name, VOZA01V: open an archive,
// count and name its items, extract an item under the base folder, close.
// It reads real zip archives through minizip. An item whose name is
// absolute or climbs out of the base folder ("../x", "/etc/x", "C:\x") is
// refused and nothing is written for it.
//
// Every call answers 0 on success and a non-zero code on failure.

#include <cstdint>
#include <string>

namespace VOZA01V {

// The record exchanged with the library. The program neither sets nor
// reads the rest of the original's 300 bytes.
struct UnzipItem {
    int32_t Index = 0;
    std::string Name; // the item's path inside the archive, "/" separated
};

enum UnzipResult : int32_t {
    kUnzipOk = 0,
    kUnzipCannotOpen = 1,   // missing file, or not a zip archive
    kUnzipBadHandle = 2,
    kUnzipBadIndex = 3,
    kUnzipUnsafeName = 4,   // absolute, or climbs out of the base folder
    kUnzipWriteFailed = 5,
    kUnzipDamaged = 6,      // the item's data cannot be read
    kUnzipNoPassword = 7,   // encrypted archives are not read
};

// Opens the archive; handle is set on success. password must be empty.
int32_t UnzipOpenFileA(int32_t& handle, const std::string& archive, const std::string& password);
// With item.Index -1: the number of items into item.Index. With an index
// from 0: fills the item's name.
int32_t UnzipGetItemA(int32_t handle, UnzipItem& item);
// The folder items are extracted into.
int32_t UnzipSetBaseDirA(int32_t handle, const std::string& folder);
// Extracts item.Index to fileName, taken relative to the base folder; a
// folder item makes the folder. Each file is written whole or not at all.
int32_t UnzipItemToFileA(int32_t handle, const std::string& fileName, const UnzipItem& item);
int32_t UnzipClose(int32_t handle);

// True when a name taken relative to a folder stays inside it.
bool IsSafeItemName(const std::string& name);

} // namespace VOZA01V
