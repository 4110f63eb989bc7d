#pragma once
// The indicator settings file "I_Set.Dat" (100 records of 104 bytes) and the
// colour file "C_Set.Dat" (50 colours of 4 bytes), both in the program
// folder. Start-up loads them once; the settings windows and the
// training-defaults command save them. A save writes the whole table from
// the file's first byte through a temporary file, so a crash leaves the old
// file or the new one; bytes of a longer file beyond the table are kept.

#include <indicatorsettings/SettingsStore.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace IndicatorSettings {

inline constexpr const char* kIndicatorSettingsFileName = "I_Set.Dat";
inline constexpr const char* kColourSettingsFileName = "C_Set.Dat";
inline constexpr std::size_t kColourSettingsFileSize = 200;
// Larger files are not settings files of this system.
inline constexpr int64_t kIndicatorSettingsFileLimit = 20000;
inline constexpr int64_t kColourSettingsFileLimit = 2048;

inline constexpr const char* kSettingsLoadTitle = "Error loading client details";
inline constexpr const char* kIndicatorSettingsLoadMessage = "Error loading the indicator settings file.";
inline constexpr const char* kColourSettingsLoadMessage = "Error loading the colour settings file.";

// What a load has to tell the user: nothing (an empty message), or the
// message to show with kSettingsLoadTitle and the critical icon. Either way
// the table is complete and usable afterwards.
struct SettingsLoadReport {
    std::string message;
    bool ok() const { return message.empty(); }
};

// Loads "I_Set.Dat" of the program folder into settings. A missing file
// gives the factory values silently. A file of up to 20,000 bytes is read
// record by record; records of later indicators that an older file left
// empty get their factory values. A file that is too long, too short to
// hold every record, unreadable, or that holds an indicator whose display
// area, line count or numbers cannot be used gives the factory values for
// what it cannot supply, with the message.
SettingsLoadReport LoadIndicatorSettings(IndicatorSettingsArray& settings, const std::string& programFolder);
// The same rules on the file's bytes.
SettingsLoadReport ReadIndicatorSettings(IndicatorSettingsArray& settings, std::span<const uint8_t> file);

// Writes the 10,400 bytes of the array from the first byte of "I_Set.Dat",
// creating the file when missing. False when the file could not be written;
// the old file is then as it was.
bool SaveIndicatorSettings(const IndicatorSettingsArray& settings, const std::string& programFolder);
std::vector<uint8_t> EncodeIndicatorSettings(const IndicatorSettingsArray& settings);

// Loads "C_Set.Dat" into the colour table and copies entries 8 to 14 into
// the weekday bar colours. A missing file gives the factory colours
// silently; a file longer than 2048 bytes or unreadable gives them with the
// message; a file shorter than 200 bytes keeps the colours it holds whole
// and gives the factory colours for the rest, with the message.
SettingsLoadReport LoadColourSettings(SettingsStore& store, const std::string& programFolder);
SettingsLoadReport ReadColourSettings(SettingsStore& store, std::span<const uint8_t> file);

// Writes the 200 bytes of the table from the first byte of "C_Set.Dat".
bool SaveColourSettings(const SystemColourTable& colours, const std::string& programFolder);

// The path of a settings file in the program folder (an existing file is
// found whatever the case of its name).
std::string SettingsFilePath(const std::string& programFolder, const char* fileName);

} // namespace IndicatorSettings
