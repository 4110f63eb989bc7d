#pragma once
// The user's named indicator presets ("My Indicators"): fifteen places, each
// a copy of the settings records of one indicator's lines under a name of
// the user's. Kept in "MyIndicators.Val" (15 records of 460 bytes) in the
// Common folder; the older "MyIndicators.Dat" (15 records of 148 bytes,
// one settings record per preset) is read when no ".Val" exists and becomes
// a ".Val" at the first save. Applying a preset lends its records to the
// settings array for the time of one plot command.

#include <indicatorsettings/IndicatorSetting.h>
#include <indicatorsettings/NumberedTable.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kPresetPlaces = 15;
inline constexpr int kPresetLines = 4;
inline constexpr std::size_t kPresetRecordSize = 460;
inline constexpr std::size_t kPresetFileSize = kPresetPlaces * kPresetRecordSize; // 6,900
inline constexpr std::size_t kOldPresetRecordSize = 148;
inline constexpr std::size_t kOldPresetFileSize = kPresetPlaces * kOldPresetRecordSize; // 2,220
inline constexpr std::size_t kPresetNameWidth = 10;
inline constexpr std::size_t kPresetBaseNameWidth = 30;

inline constexpr const char* kPresetFileName = "MyIndicators.Val";
inline constexpr const char* kOldPresetFileName = "MyIndicators.Dat";
inline constexpr const char* kPresetLoadTitle = "File Error";
inline constexpr const char* kPresetLoadMessage = "Error loading MyIndicators.Dat files. Factory defaults will be used.";

struct MyIndicatorPreset {
    int16_t ButtonNumber = 0;       // the place, 1 to 15; 0 in a place a delete emptied
    std::string MyName = std::string(kPresetNameWidth, ' ');                // 10 characters, blank-padded
    std::string BaseIndicatorName = std::string(kPresetBaseNameWidth, ' '); // 30 characters, blank-padded
    int16_t BaseIndicatorId = 0;    // below 1: an empty place
    // Settings[k]: the preset's copy of the record of line k, that is of id
    // BaseIndicatorId + k - 1. The LineCount of Settings[1] says how many
    // are used.
    NumberedTable<IndicatorSetting, kPresetLines> Settings;

    // The texts cut to their width and blank-padded.
    void setMyName(std::string_view name);
    void setBaseIndicatorName(std::string_view name);
    std::string trimmedMyName() const;
    std::string trimmedBaseIndicatorName() const;

    bool operator==(const MyIndicatorPreset&) const = default;
};

using MyIndicatorPresetTable = NumberedTable<MyIndicatorPreset, kPresetPlaces>;

namespace IndicatorSettings {

// One place as its 460 bytes in "MyIndicators.Val", and back; an old place
// as its 148 bytes. Preconditions: the buffers hold a whole record.
void EncodePreset(const MyIndicatorPreset& preset, std::span<uint8_t> bytes);
MyIndicatorPreset DecodePreset(std::span<const uint8_t> bytes);
std::vector<uint8_t> EncodePresets(const MyIndicatorPresetTable& presets);

// The path of a presets file in the Common folder of the program folder.
std::string PresetFilePath(const std::string& programFolder, const char* fileName);

struct PresetLoadReport {
    int presetCount = 0;
    // Shown with kPresetLoadTitle and the critical icon, after a beep; empty
    // for none.
    std::string message;
};

// Fills the table from "MyIndicators.Val", else from "MyIndicators.Dat",
// else with the factory presets (built from the current settings records),
// and counts the places in use. A file that cannot be read gives the factory
// presets with the message. Only the table's length is read; a shorter file
// fills the places it holds whole and leaves the others empty. Ids and line
// counts are checked where they are used, not here.
PresetLoadReport LoadPresets(MyIndicatorPresetTable& presets, const IndicatorSettingsArray& current,
                             const std::string& programFolder);

// Writes the fifteen places to "MyIndicators.Val" through a temporary file.
// False when it could not be written; the old file is then as it was.
bool SavePresets(const MyIndicatorPresetTable& presets, const std::string& programFolder);

// Places 1 to 4 "My RSI", "My LRI", "My PO" and "My WR" with the current
// records of ids 1, 41, 29 and 36; places 5 to 15 blank. Fields the factory
// presets do not name keep what they held. Returns the count, 4.
int FactoryPresets(MyIndicatorPresetTable& presets, const IndicatorSettingsArray& current);

// The number of places in use: the scan stops at the first place whose id is
// 0, passes over a negative id and counts up to the last place with an id.
int CountPresets(const MyIndicatorPresetTable& presets);

// Removes place s (1 to presetCount): the later places move down one and are
// renumbered, the former last place is emptied. Returns the new count.
int DeletePreset(MyIndicatorPresetTable& presets, int presetCount, int s);

// How many lines of a preset whose first settings record says lineCount can
// be lent from id on: 1 to 4, and never past the last settings record; 0
// when id names no record.
int PresetLineCount(int id, int lineCount);

// Keeps the whole settings array and puts it back when it goes out of scope,
// so that lending a preset's records for one command can never leave the
// array changed.
class SettingsArrayGuard {
public:
    explicit SettingsArrayGuard(IndicatorSettingsArray& settings) : m_settings(settings), m_kept(settings) {}
    ~SettingsArrayGuard() { m_settings = m_kept; }
    SettingsArrayGuard(const SettingsArrayGuard&) = delete;
    SettingsArrayGuard& operator=(const SettingsArrayGuard&) = delete;

private:
    IndicatorSettingsArray& m_settings;
    IndicatorSettingsArray m_kept;
};

// Copies the preset's records into the settings records from id on, as many
// as its first record's line count asks (PresetLineCount).
void LendPresetSettings(const MyIndicatorPreset& preset, int id, IndicatorSettingsArray& settings);
// Copies the records of id and its further lines (by the line count of the
// record of id) into the preset.
void TakePresetSettings(MyIndicatorPreset& preset, int id, const IndicatorSettingsArray& settings);

// Plots preset n: lends its records to the settings array, runs the
// indicator command of its id, and puts the array back as it was. Nothing
// happens for an empty place or a preset whose records cannot be lent.
void ApplyPreset(const MyIndicatorPresetTable& presets, int n, IndicatorSettingsArray& settings,
                 const std::function<void(int16_t id)>& callIndicatorMenu);

// The texts of the preset's row in the My Indicators grid: "Button n", the
// name, the base indicator and Val 1 to Val 4.
std::array<std::string, 7> PresetGridRow(const MyIndicatorPreset& preset);

} // namespace IndicatorSettings
