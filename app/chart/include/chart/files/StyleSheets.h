#pragma once
// Style sheets: the indicators of a chart saved apart from any instrument
// (indicator id, six setting values and colour of each of the 32 plotSlots, and
// the chart type), to be laid onto other charts. A 966-byte file in the
// StyleSheets folder of the program folder.

#include <chart/files/ActiveChartFile.h>

#include <indicators/IndicatorTypes.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace chart {

inline constexpr std::size_t kStyleSheetSize = 966;
inline constexpr float kStyleSheetVersion = 1.0f;
inline constexpr const char* kStyleSheetFolder = "StyleSheets";

inline constexpr const char* kNoStyleIndicatorsMessage = "There are NO indicators that can be saved to a style sheet.";
inline constexpr const char* kIndicatorErrorTitle = "Indicator Error";

// The indicator entries of the 32 plotSlots ([0] is slot 1). With usedOnly
// (style sheets) only a slot in use fills its entry; otherwise (active
// charts) every entry takes the slot's values and colour and the id of a
// slot in use.
SavedIndicatorSlots SaveIndicatorSlots(std::span<const indicators::IndicatorSlot> plotSlots, bool usedOnly);

std::vector<uint8_t> EncodeStyleSheet(int16_t chartType, const SavedIndicatorSlots& entries);
struct StyleSheet {
    float Version = 0;
    int16_t ChartType = 0;
    SavedIndicatorSlots Entries{};
};
// nullopt when the bytes are shorter than a style sheet.
std::optional<StyleSheet> DecodeStyleSheet(std::span<const uint8_t> bytes);

// True when plotSlots hold an indicator a style sheet keeps; else false
// after the message that there is nothing to save, so that a save can be
// refused before a name is chosen for it.
bool HasStyleSheetIndicators(std::span<const indicators::IndicatorSlot> plotSlots);

// Writes the plotSlots in use to fileName (a full path): -1 when written, 0
// when the chart has no indicator (after its message) or the file could not
// be written (after a message naming it).
int16_t SaveStyleSheet(std::span<const indicators::IndicatorSlot> plotSlots, int16_t chartType,
                       const std::string& fileName);

// The full path of a style sheet named inside the StyleSheets folder
// (blanks around the name allowed); nullopt for a name that would leave the
// folder.
std::optional<std::string> StyleSheetPath(const std::string& name);

// Reads the named style sheet. nullopt when it is missing (silently) or
// cannot be read or is too short (after a message).
std::optional<StyleSheet> ReadStyleSheet(const std::string& name);

} // namespace chart
