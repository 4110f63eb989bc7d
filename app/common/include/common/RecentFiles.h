#pragma once
// The File menu's list of the charts opened last, and the flags of the
// warnings the user asked not to see again. Both live in the program state
// and in two small files of the Common folder: "RecentFiles.Dat" and
// "MessageTags.Dat". Start-up loads both, the main window saves both when it
// closes, the chart window adds an entry after each successful load.

#include <common/DataRecords.h>
#include <common/ProgramState.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace RecentFiles {

// "3: BHP.EOD (W)": the slot, ": ", the file name trimmed (its case is
// part of the name), and the period mark (D) for 1, (W) for 5, (M) for any other period.
std::string RecentFileCaption(int slot, const RecentFileEntry& entry);

// Puts the chart into the slot after the current one (slot 1 after the last
// slot in use) and shows that slot's menu item: its chart type, period,
// market, loaded bars and symbol (both kept blank-padded to 20 characters),
// the source path and the path's file name. A file listed already, under
// any spelling of its path, leaves its older slot: the entries close up
// from the oldest one's slot on, keeping their order of use, the newest in
// the current slot, and the menu items are captioned again (an emptied one
// hidden).
void AddRecentFile(const ChartHeader& header, const std::string& sourcePath);

// Captions and shows the menu item of every slot in use that holds a file;
// the other items are left as they are.
void ShowRecentFilesMenu();

// The two files, in the Common folder of the program folder.
std::string RecentFilesPath();
std::string MessageTagsPath();

// The bytes of "RecentFiles.Dat": the current slot (16-bit), then slots 1 to
// slotCount of entries (element 0 unused), each as four texts (16-bit length,
// then one Windows-1252 byte a character) and the period, chart type and
// bars loaded.
std::vector<uint8_t> EncodeRecentFiles(int16_t currentSlot, std::span<const RecentFileEntry> entries,
                                       int slotCount);

// Writes "RecentFiles.Dat" from the program state; false when it could not
// be written (the old file then stays).
bool SaveRecentFiles();

// Clears every slot and reads "RecentFiles.Dat" when it exists: the current
// slot, and, when that lies from 1 to the slots in use, every slot in use.
// A file that ends after a whole slot (saved with fewer slots in use) leaves
// the later slots empty; a file listed twice keeps its newer entry, as
// AddRecentFile does. False when a slot is cut short or the file is
// unreadable; the slots read before the failure stay. A missing file is no
// failure.
bool LoadRecentFiles();

// Writes the 1000 flags to "MessageTags.Dat"; false when it could not be
// written.
bool SaveMessageTags();

// Reads the flags from "MessageTags.Dat"; a missing, short or unreadable file
// clears them all, so every warning shows again.
void LoadMessageTags();

} // namespace RecentFiles
