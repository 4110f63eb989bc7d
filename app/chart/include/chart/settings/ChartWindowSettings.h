#pragma once
// The settings of the main INI that chart windows read: the program fills
// one value at start-up and after the settings windows (the window table
// holds it), and every chart window reads it when it loads and plots. The
// chart colours are not kept here: they come from the settings store
// (settingsStore().Colours), the one table the colour settings window edits.

#include <chart/settings/ChartSettings.h>

#include <cstdint>

namespace chart {

struct ChartWindowSettings {
    int16_t MaxScreens = 12;           // "Max Screens", 1 to 16
    bool OpenWithoutVolume = false;    // "Open Without Volume"
    bool DisplayAlarmsOnChart = true;  // "Display Alarms on Chart"
    bool DataWindowLarge = false;      // "Data Window Large"
    bool ShowAvgVolume = true;         // "Show Avg Volume"
    bool AutoStatsDisplay = false;     // "Auto Stats Display"
    bool OverlayAllowed = false;       // an overlay chart is stored for plotting

    // The drawing switches ("Right Scale", "Grid Lines", "Background
    // Colour", "Bar Colour" (the bar colour system: 4 Elder impulse, 5
    // blue bar, 6 power wave) and the rest); its colour table is replaced by
    // the settings store's when a chart draws.
    ChartSettings Drawing;
};

// The drawing settings a chart uses now: the switches with the settings
// store's colour table.
ChartSettings CurrentChartSettings(const ChartWindowSettings& settings);

} // namespace chart
