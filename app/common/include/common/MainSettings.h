#pragma once
// The settings of the main INI "TQ-Tarnwick.INI" that the start-up settings
// loader reads from sections "Path" and "General" and the main window writes
// back at exit, besides the few that ProgramState held before (current data
// and active folders, workspace folder, default market, period, chart type,
// load period and mode, free space, point-and-figure and swing defaults,
// "MultiScreen", "Right Scale", the floating panels' place). One member per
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
    bool ContinuousPlay = false;              // "Continuous Play"
    std::string DefaultDataExtn = "EOD";      // "Default Data Extn"
    int32_t DisplayTime = 3000;               // "Display Time", milliseconds
    uint8_t GSTCalculate = 0;                 // "GST Calculate"
    int32_t BackgroundColour = 16777215;      // "Background Colour", RGB
    int16_t MaxScreens = 12;                  // "Max Screens"
    bool ShowAllCodes = true;                 // "Show All Codes"
    int16_t BarColour = 0;                    // "Bar Colour", mode 0 to 6
    int16_t IndicatorLeadIn = 60;             // "Indicator Lead-In"
    std::string CountBackSettings = "3,4,6,9"; // "Count Back Settings"
    float TimePeriodSetting = 1;              // "Time Period Setting"
    bool PlotTradingArrows = false;           // "Plot Trading Arrows"
    int16_t OverlayType = 1;                  // "Overlay Type"
    int32_t LineWidth = 1;                    // "Line Width"
    float TrendNoiseFigureUp = 2.5f;          // "Trend Noise Figure Up"
    float TrendNoiseFigureDwn = 2.5f;         // "Trend Noise Figure Dwn"
    double LockLoadToDate = 0;                // "Lock Load to Date", a date serial; 0 = not locked
    float ElliotFilter = 2;                   // "Elliot Filter"
    bool DisplayAlarmsOnChart = true;         // "Display Alarms on Chart"
    int16_t AutoTrendFactor = 5;              // "Auto Trend Factor"
    int16_t AutoNoiseFactor = 5;              // "Auto Noise Factor"
    bool AutoStatsDisplay = false;            // "Auto Stats Display"
    bool DisplayArcTrends = true;             // "Display Arc Trends"
    bool SnapTrendAtStart = false;            // "Snap Trend at Start"
    float UnitsPerTrade = 10000;              // "Units Per Trade"
    float DollarsPerTrade = 5000;             // "Dollars Per Trade"
    int16_t UsePerTrade = 0;                  // "Use Per Trade": 0 units, 1 money
    bool DisableSplashScreen = false;         // "Disable Splash Screen"
    float FibonacciStoploss = 38.2f;          // "Fibonacci Stoploss", percent
    bool AutoDivDisplay = false;              // "Auto Div Display"
    float TickLevel = 0;                      // "Tick Level"
    bool AutoSaveChart = false;               // "Auto Save Chart"
    bool DataWindowLarge = false;             // "Data Window Large"
    int16_t CandleChartStyle = 0;             // "Candle Chart Style"
    int16_t DefaultTradePlanner = 0;          // "Default Trade Planner"
    int16_t TimeBandOuter = 0;                // "Time Band Outer"
    int16_t TimeBandInner = 0;                // "Time Band Inner"
    int16_t ColourEveryXBars = 0;             // "ColourEveryXBars": 0 = off
    int16_t XBarColour = 1;                   // "XBarColour": entry of XBarColourTable
    bool GridLines = false;                   // "Grid Lines"
    int16_t SPPStartInx = 1;                  // "SPPStartInx"
    int16_t SPPEndInx = 1;                    // "SPPEndInx"
    int16_t SPIStartInx = 1;                  // "SPIStartInx"
    int16_t SPIEndInx = 1;                    // "SPIEndInx"
    bool OpenWithoutVolume = false;           // "Open Without Volume"
    int16_t DisplayDivChart = 1;              // "Display Div Chart": 0 line, 1 area
    bool HistoryWindow = true;                // "History Window"
    bool PlotBreakEven = false;               // "Plot Break Even"
    bool ShowAvgVolume = true;                // "Show Avg Volume"
    // The records the open-file window proposes to load: "Load Period" when
    // it is above 24, else 254.
    int16_t ProposedRecords = 254;
    int16_t RunInstallSet = -1;               // "RunInstallSet": 1 once the first-run set-up ran
    int16_t HalvernBlink = 0;                 // "Halvern Blink", carried from start-up to exit
    int16_t IndicatorToolbarPosition = 3;     // "Indicator Toolbar Position": 3 left, 4 right
    bool BetaDisplay = false;                 // "BetaCopy" reads exactly "YES"

    // Colours 1 to 6 (element 0 unused) that "XBarColour" chooses from.
    std::array<float, 7> XBarColourTable{};
};
