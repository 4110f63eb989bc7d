#pragma once
// The active-chart file: a chart window saved without its price data (the
// instrument and its data file, period, chart type, date range, the drawn
// lines, texts and arrows with the undo list, the 32 indicator entries and
// the program's overlay record). Binary, little-endian, packed. Written
// always as version 8.0 (84,210 bytes); read from version 2.0 on, each
// version in its own layout.
//
// Positions of lines, texts and arrows are stored as bar offsets (X) and
// pane values (Y); the chart window converts (ActiveCharts.h). The records
// here hold them as stored.

#include <chart/state/DrawnObjects.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace chart {

inline constexpr float kActiveChartVersion = 8.0f;
inline constexpr std::size_t kActiveChartSize = 84210;
inline constexpr std::size_t kActiveHeaderSize = 1416;
inline constexpr std::size_t kLineRecordSize = 64;
inline constexpr std::size_t kTextRecordSize = 214;
inline constexpr std::size_t kArrowRecordSize = 36;
inline constexpr std::size_t kIndicatorEntrySize = 30;
inline constexpr std::size_t kOverlayRecordSize = 422;
inline constexpr std::size_t kOldLineRecordSize = 40;
inline constexpr std::size_t kOldTextRecordSize = 212;
inline constexpr std::size_t kOldArrowRecordSize = 28;
inline constexpr int kIndicatorEntries = 32;

// Offsets in the file that other parts of the program read in place.
inline constexpr std::size_t kActiveDataPathOffset = 1126;
inline constexpr std::size_t kActiveMarketOffset = 1276;

// The marker file in the program folder under which a version-4.0 file is
// read without its WaveStart.
inline constexpr const char* kOldActiveMarker = "OldActive.dat";

// One indicator slot as the active chart and the style sheet keep it.
struct SavedIndicatorSlot {
    int16_t IndicatorId = 0;
    std::array<float, 6> Values{};
    int32_t Colour = 0;
    bool operator==(const SavedIndicatorSlot&) const = default;
};
using SavedIndicatorSlots = std::array<SavedIndicatorSlot, kIndicatorEntries>; // [0] is slot 1

// The overlay record of the file: the program's stored overlay chart as it
// was saved, one for the whole program.
struct SavedOverlayRecord {
    int16_t OverlayStored = 0; // -1 when an overlay chart is stored
    std::string Symbol;        // 20
    int32_t AverageVolume = 0;
    std::string SourcePath;    // 128
    int16_t ChartType = 0;
    std::string Name;          // 60
    float Period = 0;
    int16_t IntradayChart = 0;
    std::string DataPath;      // 128
    float HighestHigh = 0;
    float BarSpacing = 0;
    float LowestLow = 0;
    std::string Market;        // 20
    float ScaleTop = 0;
    float VolumeTop = 0;
    float ScaleBottom = 0;
    float VolumeBottom = 0;
    int16_t LastVisibleBar = 0;
    int16_t FullViewBars = 0;
    int16_t LoadedBars = 0;
    int16_t FirstVisibleBar = 0;
    float ScaleStep = 0;
    float ScaleFactor = 0;
    float ScaleStart = 0;
    float VolumeRange = 0;
    bool operator==(const SavedOverlayRecord&) const = default;
};

struct ActiveChartHeader {
    std::string Comments;      // 1024
    std::string Symbol;        // 20
    int16_t NoiseHugFactor = 0;
    int16_t TrendHugFactor = 0;
    int16_t ChartType = 0;
    std::string Name;          // 60
    float Period = 0;          // TickPeriod of an intraday chart
    int16_t DarvasBoxesShown = 0;
    int32_t HeaderSpare3 = 0;
    int16_t VolumePaneVisible = 0;
    std::string DataPath;      // 128
    double WaveStart = 0;
    float WaveSize = 0;
    float FreeSpaceBars = 0;
    int16_t DataMode = 0;
    int16_t LogScale = 0;
    int16_t FixedScale = 0;
    std::string Market;        // 20
    float ScaleTop = 0;
    float ScaleBottom = 0;
    int16_t SavedArrowCount = 0;
    int16_t SavedUndoCount = 0;
    int16_t SavedLineCount = 0;
    int16_t SavedTextCount = 0;
    int16_t OverlayShown = 0;
    float TypeValue1 = 0;
    float TypeValue2 = 0;
    double RangeEnd = 0;       // stored before RangeStart
    double RangeStart = 0;
    int32_t FirstBarDate = 0;
    int32_t Reserved1 = 0;
    int16_t OverlayLines = 0;  // 1 e-mini overlay, 2 index overlay
    int32_t Reserved2 = 0;
    int32_t Reserved3 = 0;
    std::string Spare = "Spare"; // 64
    bool operator==(const ActiveChartHeader&) const = default;
};

// A whole file. Lines, texts and arrows are 1-based ([0] unused); an older
// file's records come converted to the current layouts, and TextRecords
// says how many text records it held (64 before version 8.0).
struct ActiveChartFile {
    float Version = kActiveChartVersion;
    ActiveChartHeader Header;
    std::array<DrawnLine, kMaxLines + 1> Lines{};
    std::array<ChartText, kMaxTexts + 1> Texts{};
    int TextRecords = kMaxTexts;
    std::array<ChartArrow, kMaxArrows + 1> Arrows{};
    SavedIndicatorSlots Indicators{};
    std::array<int16_t, kUndoEntries + 1> UndoList{}; // [0] unused
    SavedOverlayRecord Overlay;
    bool HasOverlay = true; // versions before 7.0 carry none
};

// Where each block of a version's file lies.
struct ActiveChartLayout {
    std::size_t HeaderSize = 0;
    std::size_t Lines = 0;
    std::size_t LineSize = 0;
    std::size_t Texts = 0;
    std::size_t TextSize = 0;
    int TextCount = 0;
    std::size_t Arrows = 0;
    std::size_t ArrowSize = 0;
    std::size_t Indicators = 0;
    std::size_t UndoList = 0;
    std::size_t Overlay = 0; // 0: none
    std::size_t FileSize = 0;
};
// oldActiveMarker: "OldActive.dat" exists in the program folder.
ActiveChartLayout LayoutForVersion(float version, bool oldActiveMarker);

// The version-8.0 file, 84,210 bytes.
std::vector<uint8_t> EncodeActiveChart(const ActiveChartFile& file);

enum class ActiveReadStatus {
    Read,
    WrongVersion, // outside 2.0 to 8.0, or shorter than its version's layout
    Unreadable,   // missing or not readable
};
struct ActiveReadResult {
    ActiveReadStatus Status = ActiveReadStatus::Unreadable;
    ActiveChartFile File;
};
// Reads any version from 2.0 to 8.0 in its own layout.
ActiveReadResult DecodeActiveChart(std::span<const uint8_t> bytes, bool oldActiveMarker);
// Reads in the version-8.0 layout whatever the version says (the auto-save
// merge); WrongVersion when the file is shorter than that layout.
ActiveReadResult DecodeActiveChartAsVersion8(std::span<const uint8_t> bytes);

ActiveReadResult ReadActiveChartFile(const std::string& path, bool oldActiveMarker);
// Where DataPath and Market lie in a file of a version.
struct ActiveLocationFields {
    std::size_t DataPath = 0;
    std::size_t Market = 0;
};
ActiveLocationFields LocationFieldsForVersion(float version, bool oldActiveMarker);

// The data path and market of an active chart, read at its version's
// offsets; nullopt for a file that is not a readable active chart.
struct ActiveLocation {
    std::string DataPath;
    std::string Market;
};
std::optional<ActiveLocation> ReadActiveChartLocation(const std::string& path, bool oldActiveMarker);
// Points an active chart at a moved data file: the file is checked (a
// version from 2.0 to 8.0 and at least its layout's size) and written anew
// atomically with the two fields changed and every other byte kept. False,
// leaving the file as it was, when it fails the check or cannot be written.
bool RepairActiveChartLocation(const std::string& path, const std::string& dataPath, const std::string& market,
                               bool oldActiveMarker);

// Writes the version-8.0 file atomically; false when it could not be written
// (the old file then stays as it was).
bool WriteActiveChartFile(const std::string& path, const ActiveChartFile& file);

// The records one at a time (for the tests and the blank-chart writer).
void EncodeLineRecord(const DrawnLine& line, std::span<uint8_t> out);
DrawnLine DecodeLineRecord(std::span<const uint8_t> in);
void EncodeTextRecord(const ChartText& text, std::span<uint8_t> out);
ChartText DecodeTextRecord(std::span<const uint8_t> in);
void EncodeArrowRecord(const ChartArrow& arrow, std::span<uint8_t> out);
ChartArrow DecodeArrowRecord(std::span<const uint8_t> in);
void EncodeIndicatorEntry(const SavedIndicatorSlot& entry, std::span<uint8_t> out);
SavedIndicatorSlot DecodeIndicatorEntry(std::span<const uint8_t> in);

// The older record layouts turned into the current ones: a 40-byte line
// (BackupIndex 0, Notes blank), a 212-byte text (Flag 0) and a 28-byte
// arrow (reserved field 0, the whole-day Date widened).
DrawnLine ConvertOldLineRecord(std::span<const uint8_t> in);
ChartText ConvertOldTextRecord(std::span<const uint8_t> in);
ChartArrow ConvertOldArrowRecord(std::span<const uint8_t> in);

// Removes the first relative-strength entry (indicator 85), which needs an
// overlay chart a loaded chart does not have: the later entries move down
// and entry 32's id becomes 0. True when one was removed.
bool RemoveOverlayIndicator(SavedIndicatorSlots& entries);

// Puts the indicators of the entries on the current chart: for each used
// entry the indicator's saved setting takes the entry's values and colour
// for the call to addIndicator (the main window's indicator command) and
// is put back afterwards. addIndicator answers false when the calculation
// failed; the remaining entries are then left. The extra entries of a
// several-line indicator are passed over.
void ReapplyChartIndicators(const SavedIndicatorSlots& entries, const std::function<bool(int16_t id)>& addIndicator);

// How many further entries a several-line indicator fills.
int ExtraIndicatorEntries(int16_t id);

// The blank active chart the scanners and lists save for an instrument: a
// version-8.0 file with default settings and the indicators of the list
// (ids separated by commas). False when the data file is missing (with a
// message unless quiet), an id is above 100, or the file cannot be written.
bool CreateActiveChartFile(const std::string& fileName, const std::string& symbol, const std::string& dataPath,
                           const std::string& market, float period, bool quiet, const std::string& indicatorList);

} // namespace chart
