#pragma once
// The start-up settings loader: the main INI's sections "Path" and "General"
// into the program state, then the settings files of the install folder and
// the small tables of its Common folder, in numbered stages. The same key
// tables give the keys the main window reads when it loads and writes back
// at exit.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ClientSettings {

// The loader's stages, in order; the number chooses the message shown when
// a stage fails.
enum Stage : int {
    kPaths = 1,
    kGeneralKeys = 2,
    kIndicatorSettings = 3,
    kColourSettings = 4,
    kLoadSettings = 5,
    kIndustryGroups = 6,
    kSectors = 7,
    kMeasuredMoves = 8,
    kTimeSpans = 9,
    kRetracements = 10,
    kAutoFibonacci = 11,
    kDataFolders = 12,
    kActiveFolders = 13,
};
inline constexpr int kStageCount = 13;

// The text shown when stage fails ("Unknown error loading client
// settings" for a number outside 1 to 13), and the title of every such
// message.
std::string StageMessage(int stage);
inline constexpr const char* kStageErrorTitle = "Error loading client details";

// Runs the thirteen stages. A stage that fails shows its message (critical
// icon) and keeps what it read before the failure; the later stages still
// run, so one damaged file costs only its own table. True when every stage
// finished.
bool LoadClientSettings();

// Stage 1's folders and stage 2's keys alone, for the windows that re-read
// the settings.
void ReadPathSettings();
void ReadGeneralSettings();

// The keys the main window reads when it loads: "Indicator Toolbar
// Position", "Halvern Blink" and "BetaCopy".
void ReadMainWindowSettings();

// Writes the nine keys of section "Path" and then the keys of section
// "General" in the order the next start reads them back, "Toolbar3" as the
// caller's choice of the third tool bar. Every key is tried; the system's
// error of the first that could not be written, 0 when all were.
int WriteExitSettings(bool toolBar3Wanted);

// The keys WriteExitSettings writes, section "Path" first, in order.
std::vector<std::string> ExitPathKeys();
std::vector<std::string> ExitGeneralKeys();

// A stored folder setting made native: "%" (and "%Data") stands for the
// install folder, Windows-style paths go through the drive table.
std::string FolderFromSetting(const std::string& stored);

// ---- The settings files of the install folder ------------------------------

// The numeric value of a line of a level file: the number at its start, 0
// when there is none.
float LineValue(const std::string& line);

// How a level or time-line table file is read.
struct LevelFile {
    std::string path;
    int mostRows = 100;
    int64_t readAbove = 9; // bytes; a file of this size or less gives the factory values
    // Rows a short file leaves after the factory values, zeros after them (0:
    // just the factory rows).
    int shortFileRows = 0;
};

// Reads a level table, entry 1 first (the table's size is its count): the
// factory values when the file is missing or not longer than its limit,
// else one value per line, at most mostRows. False when the file cannot be
// read; the table then keeps the rows read so far.
bool LoadLevelTable(const LevelFile& file, std::vector<float>& table, const std::function<void()>& factory);

// Reads a bar-colour settings table from entry 0: the factory values when
// the file is missing or not longer than readAbove bytes, else one value a
// line after clearing the table (entries without a line stay 0).
// Whole-number tables round halves to even.
bool LoadBarSettings(const std::string& path, int64_t readAbove, std::span<int32_t> table,
                     const std::function<void()>& factory);
bool LoadBarSettings(const std::string& path, int64_t readAbove, std::span<float> table,
                     const std::function<void()>& factory);

} // namespace ClientSettings
