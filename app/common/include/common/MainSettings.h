#pragma once
// The settings of the main INI "TQ-Tarnwick.INI" that the start-up settings
// loader reads from sections "Path" and "General" and the main window writes
// back at exit, besides the few that ProgramState held before (current data
// and active folders, workspace folder, default market, period, chart type,
// load period and mode, free space, point-and-figure and swing defaults,
// "MultiScreen", "Right Scale", the floating panels' place, and the settings
// of the open-file and program options windows). One member per
// key, named after it; the values before the loader runs are the keys'
// defaults. Folders are native paths without a trailing separator.

#include <array>
#include <cstdint>
#include <string>

struct MainSettings {
    // Section "Path".
    std::string QuickViewFolder;  // "Path Quickview"
    std::string SelectionsFolder; // "Path Selections"
    std::string PortfolioFolder;  // "Path Portfolio"
    std::string ImportFolder;     // "Path Import Data"
    std::string OptionsFolder;    // "Path Options"

    // Section "General", in the loader's order.
    uint8_t GSTCalculate = 0;                 // "GST Calculate"
    int16_t MaxScreens = 12;                  // "Max Screens"
    int16_t IndicatorLeadIn = 60;             // "Indicator Lead-In"
    int32_t LineWidth = 1;                    // "Line Width"
    float TrendNoiseFigureUp = 2.5f;          // "Trend Noise Figure Up"
    float TrendNoiseFigureDwn = 2.5f;         // "Trend Noise Figure Dwn"
    float ElliotFilter = 2;                   // "Elliot Filter"
    int16_t AutoTrendFactor = 5;              // "Auto Trend Factor"
    int16_t AutoNoiseFactor = 5;              // "Auto Noise Factor"
    float UnitsPerTrade = 10000;              // "Units Per Trade"
    float DollarsPerTrade = 5000;             // "Dollars Per Trade"
    int16_t UsePerTrade = 0;                  // "Use Per Trade": 0 units, 1 money
    float FibonacciStoploss = 38.2f;          // "Fibonacci Stoploss", percent
    bool AutoDivDisplay = false;              // "Auto Div Display"
    int16_t DefaultTradePlanner = 0;          // "Default Trade Planner"
    int16_t TimeBandOuter = 0;                // "Time Band Outer"
    int16_t TimeBandInner = 0;                // "Time Band Inner"
    int16_t ColourEveryXBars = 0;             // "ColourEveryXBars": 0 = off
    int16_t XBarColour = 1;                   // "XBarColour": entry of XBarColourTable
    int16_t SPPStartInx = 1;                  // "SPPStartInx"
    int16_t SPPEndInx = 1;                    // "SPPEndInx"
    int16_t SPIStartInx = 1;                  // "SPIStartInx"
    int16_t SPIEndInx = 1;                    // "SPIEndInx"
    bool HistoryWindow = true;                // "History Window"
    bool PlotBreakEven = false;               // "Plot Break Even"
    int16_t RunInstallSet = -1;               // "RunInstallSet": 1 once the first-run set-up ran
    int16_t HalvernBlink = 0;                 // "Halvern Blink", carried from start-up to exit
    int16_t IndicatorToolbarPosition = 3;     // "Indicator Toolbar Position": 3 left, 4 right

    // Colours 1 to 6 (element 0 unused) that "XBarColour" chooses from.
    std::array<float, 7> XBarColourTable{};
};
