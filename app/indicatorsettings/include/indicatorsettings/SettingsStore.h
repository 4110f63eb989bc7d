#pragma once
// The settings tables that TQ-Tarnwick keeps for its whole run: the indicator
// settings ("I_Set.Dat"), the chart colours ("C_Set.Dat") with the weekday
// bar colours taken from them, the level and time tables of the drawing
// tools, the bar-colour system settings, and the portfolio report font and
// price format. One instance, reached through settingsStore(); a test uses a
// store of its own or resets it with settingsStore() = SettingsStore{}.

#include <indicatorsettings/IndicatorPresets.h>
#include <indicatorsettings/IndicatorSetting.h>
#include <indicatorsettings/NumberedTable.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kSystemColourCount = 50;
inline constexpr int kDayBarColourCount = 7;

// The colours of the chart elements as RGB values (red in the low byte),
// entries 1 to 50; the colour settings window names each entry. The chart
// drawing reads it as it is.
using SystemColourTable = NumberedTable<int32_t, kSystemColourCount>;
// Entry 1 the bar chart's default colour (also Sunday's), entries 2 to 7
// Monday to Saturday: a copy of SystemColourTable entries 8 to 14.
using DayBarColourTable = NumberedTable<int32_t, kDayBarColourCount>;

// Entry 8 is the bar chart's default colour; 9 to 14 Monday to Saturday.
inline constexpr int kColourBarDefault = 8;

// Tables of the drawing tools and the bar-colour systems. The level and time
// tables hold their entries 1, 2, ... from element 0; their size is their
// count. Levels are percentages of the move the tool draws; time lines are
// times of day as hours and minutes (1030 is 10:30).
struct ToolTables {
    std::vector<float> MeasuredMoveLevels;
    std::vector<float> TimeSpanLevels;
    std::vector<float> RetracementLevels;
    std::vector<float> AutoFibonacciLevels;
    std::vector<float> SPITimeLines;
    std::vector<float> EMiniTimeLines;
    // Entries 0 to 15: the average period, the MACD fast, slow and signal
    // periods, then the colours of rising, falling and other bars.
    std::array<int32_t, 16> ElderBarSettings{};
    // Entries 0 to 7: the bars of the rolling high and low, the average true
    // range period and multiple, then the first and second bar colours.
    std::array<float, 8> BergBarSettings{};
};

// The font of printed portfolio reports.
struct ReportFontSetting {
    std::string Name;
    int16_t Size = 0;
    bool Bold = false;
    bool Italic = false;
};

struct SettingsStore {
    IndicatorSettingsArray Indicators;
    // The My Indicators presets, loaded afresh whenever their window opens.
    MyIndicatorPresetTable MyIndicatorPresets;
    SystemColourTable Colours;
    DayBarColourTable DayBarColours;
    ToolTables Tools;
    ReportFontSetting ReportFont;
    std::string PortfolioPriceFormat; // the number format of portfolio prices
    double GSTRate = 0;               // preset here; the main INI's "GST Percentage" replaces it
};

SettingsStore& settingsStore();

namespace IndicatorSettings {

// Copies SystemColourTable entries 8 to 14 into the weekday bar colours.
void CopyDayBarColours(const SystemColourTable& colours, DayBarColourTable& dayBars);

} // namespace IndicatorSettings
