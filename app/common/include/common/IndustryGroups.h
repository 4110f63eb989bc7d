#pragma once
// The industry-group and sector names of the Global Industry Classification
// Standard that the end-of-day headers and the fundamentals database refer
// to by code, and the short labels of the alarm types. The tables live in
// the program state (IndustryGroupTable, SectorTable) and are loaded at
// start-up from "Common/IndGroup.csv" and "Common/IndSectors.csv".

#include <common/ProgramState.h>

#include <cstdint>
#include <string>

namespace IndustryGroups {

std::string IndustryGroupFilePath();
std::string SectorFilePath();

// Loads one table from its file: one entry a line, the code, a comma and the
// name (cut or padded to 60 characters), until the end of the file, a code
// below -1 or above 9999, or a 101st entry. A missing file or one of 9 bytes
// or less gives the one-entry table "Unknown". False when a line has no
// comma or its code is not a whole number; the entries read before it stay.
bool LoadIndustryCodeFile(const std::string& path, IndustryCodeTable& table);

// Position of the first entry with that code (1000 to 9999), 0 when absent.
// An empty table first becomes the one-entry table "Unknown".
int16_t GetIndustryGroupIndex(int32_t code);
// The same over the sector table, codes 10 to 999.
int16_t GetSectorIndex(int32_t code);
// The 60-character name of the sector with that code, "UnKnown" when absent.
std::string GetSectorName(int32_t code);

// "Over", "Under", "%S\L", "%B\O", "FS\L" or "FB\O" for alarm types 1 to 5
// and 9, followed by " $" unless the "Right Scale" setting is on; empty for
// any other type.
std::string GetAlarmTypeLabel(int16_t alarmType);

} // namespace IndustryGroups
