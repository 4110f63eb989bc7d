#pragma once
// The saved settings of every indicator output: one record per indicator id,
// 100 of them, kept whole in "I_Set.Dat" in the program folder. The record of
// an indicator's first id governs the indicator (values, levels, display
// area, line count, name); the records of its further lines give their
// colours.

#include <indicatorsettings/NumberedTable.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr int kIndicatorRecordCount = 100;
inline constexpr std::size_t kIndicatorRecordSize = 104;
inline constexpr std::size_t kIndicatorSettingsFileSize = kIndicatorRecordCount * kIndicatorRecordSize; // 10,400
inline constexpr std::size_t kIndicatorNameWidth = 50;

// Display areas of a chart window, as the records and plot slots number them.
inline constexpr int32_t kAreaPricePane = 0;
inline constexpr int32_t kAreaIndicatorWindow = 1;
inline constexpr int32_t kAreaHistogramWindow = 2;
inline constexpr int32_t kAreaVolumePane = 3;

struct IndicatorSetting {
    float Value1 = 0;
    float Value2 = 0;
    float Value3 = 0;
    float Value4 = 0;
    float Value5 = 0;
    float Value6 = 0;
    int32_t DisplayArea = 0;
    int16_t Reserved1 = 0;   // spare; carried with the record
    float Colour = 0;        // an RGB value (red in the low byte) held as a single
    float Level1 = 0;        // limit lines, 0 for none
    float Level2 = 0;
    float Level3 = 0;
    float Level4 = 0;
    int16_t LineCount = 0;
    int16_t Reserved2 = 0;   // spare; carried with the record
    // Exactly 50 characters as stored: blank-padded, or 50 zero characters in
    // a record nothing has written. Set it through setName.
    std::string Name = std::string(kIndicatorNameWidth, '\0');

    // Value1..Value6 by number. Precondition: 1 <= field <= 6.
    float& value(int field);
    float value(int field) const;
    // The name cut to 50 characters and blank-padded.
    void setName(std::string_view name);
    // The name without its padding (blanks and zero characters).
    std::string trimmedName() const;

    bool operator==(const IndicatorSetting&) const = default;
};

// Records 1 to 100, record n belonging to indicator id n. A new array is
// all zero: numbers 0, names 50 zero characters.
using IndicatorSettingsArray = NumberedTable<IndicatorSetting, kIndicatorRecordCount>;

namespace IndicatorSettings {

// A fixed-width text field of the records: the text cut to width characters
// and blank-padded; and a field without its padding (blanks and zero
// characters).
std::string PaddedField(std::string_view text, std::size_t width);
std::string TrimmedField(std::string_view field);

// One record as its 104 bytes in the file (little-endian, no gaps), and back.
// Preconditions: the buffers hold kIndicatorRecordSize bytes.
void EncodeIndicatorSetting(const IndicatorSetting& record, std::span<uint8_t> bytes);
IndicatorSetting DecodeIndicatorSetting(std::span<const uint8_t> bytes);

} // namespace IndicatorSettings
