#pragma once
// The settings the chart drawing reads: the chart colour table (the values
// "C_Set.Dat" holds) and the drawing switches of the main INI. The program
// fills one of these at start-up and after the settings windows; every
// drawing call only reads it, so nothing drawn can change a setting for the
// rest of the run.

#include <array>
#include <cstdint>

namespace chart {

// Entries of the colour table, numbered 1 to 50.
inline constexpr int kColourEntries = 50;
using ColourTable = std::array<uint32_t, kColourEntries>; // entry n at [n - 1]

// The factory colour table: what a first run or "Reset to Factory Colours"
// gives. Entry 47 has no factory value and stays black.
ColourTable FactoryColourTable();

// Colour-table entries the chart drawing reads.
namespace ColourEntry {
inline constexpr int Axis = 1;          // "X and Y Axis"
inline constexpr int TrendLines = 2;    // "Trend Lines"
inline constexpr int CandleUp = 6;      // "CandleStick Up Day"
inline constexpr int CandleDown = 7;    // "CandleStick Down Day"
inline constexpr int BarDefault = 8;    // "Bar Chart Default"
inline constexpr int MondayBar = 9;     // "Monday Bar" .. 14 "Saturday Bar"
inline constexpr int Text = 15;         // "Text"
inline constexpr int ChannelHigh = 16;  // "Channel Chart High"
inline constexpr int ChannelClose = 17; // "Channel Chart Close"
inline constexpr int ChannelLow = 18;   // "Channel Chart Low"
inline constexpr int LineChart = 19;    // "Line Chart"
inline constexpr int Overlay = 29;      // "Overlay Chart Colour"
inline constexpr int Watermark = 30;    // not listed in the colour dialog
} // namespace ColourEntry

// Colours named by their RGB values (red in the low byte).
namespace Rgb {
inline constexpr uint32_t Black = 0x000000;
inline constexpr uint32_t White = 0xFFFFFF;
inline constexpr uint32_t Red = 0x0000FF;
inline constexpr uint32_t Blue = 0xFF0000;
inline constexpr uint32_t Navy = 0x800000;
inline constexpr uint32_t Grey = 0x808080;
inline constexpr uint32_t Silver = 0xC0C0C0;
} // namespace Rgb

// "XBarColour" 1 to 6: blue, cyan, green, magenta, red, yellow.
inline constexpr std::array<uint32_t, 6> kXBarColourTable = {0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF};

struct ChartSettings {
    ColourTable SystemColourTable = FactoryColourTable();

    int32_t LineWidth = 1;          // "Line Width": the pen of a line drawn with width 0
    bool ShowMode = false;          // "Show Mode": thick, slope-dependent line widths
    bool RightScale = false;        // "Right Scale"
    bool GridLines = false;         // "Grid Lines"
    float TickLevel = 0;            // "Tick Level": factor of the bar ticks, 0 normal
    int16_t CandleChartStyle = 0;   // "Candle Chart Style": 0 standard, 1 continuation, 2 American
    int16_t BarColour = 0;          // "Bar Colour": the bar colouring mode 0 to 6
    uint32_t BackgroundColour = Rgb::White; // "Background Colour"
    int16_t ColourEveryXBars = 0;   // "ColourEveryXBars": intraday bars coloured every n-th bar
    int16_t XBarColour = 1;         // "XBarColour": entry of kXBarColourTable
    bool PlotTradingArrows = false; // "Plot Trading Arrows"
    bool ContinuationMarkOn = true; // the main window's continuation-mark switch
    int16_t SwingPeriod = 1;        // "Swing Period" (the program state's): of a swing chart that names none

    // Entry 1 to 50 of the colour table; black outside.
    uint32_t colour(int entry) const;
    // The bar colour of a weekday, 1 Sunday to 7 Saturday: Sunday (and any
    // other number) "Bar Chart Default", Monday to Saturday entries 9 to 14.
    uint32_t dayBarColour(int weekday) const;
    // The colour of "XBarColour"; "Bar Chart Default" outside 1 to 6.
    uint32_t xBarColour() const;
};

} // namespace chart
