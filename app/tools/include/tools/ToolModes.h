#pragma once
// The drawing tools as data. One numbering serves the armed tool
// (programState().ToolMode) and the kind of the lines a tool stores; the
// selection state (programState().SelectMode) says what a press with no tool
// does. Each tool value is one row of the tool table: what its press starts,
// what its move draws while the button is down and how its release
// completes it. The mouse handlers of a chart window (WindowTools) dispatch
// on the row; a tool whose drawing routine belongs to a later part of the
// program finds it in toolRoutines() and is offered only once it is there.
//
// Adding a tool: give it a row in ToolTable() (ToolModes.cpp) with the press,
// feedback and completion it shares with others, put its routine into
// toolRoutines() where the release or press calls it, and name the routine
// in ToolAvailable so its menu items come alive with it.

#include <chart/drawing/Layers.h>
#include <chart/state/DrawnObjects.h>

#include <cstdint>
#include <functional>
#include <string>

class frmDisplayScreen;

namespace tools {

class WindowTools;

// The tools that store lines of their own kind share its number.
namespace ToolMode {
inline constexpr int16_t NoTool = 0;
inline constexpr int16_t TrendLine = chart::LineKind::TrendLine;
inline constexpr int16_t SupportResistance = chart::LineKind::SupportResistance;
inline constexpr int16_t VerticalLine = chart::LineKind::VerticalLine;
inline constexpr int16_t ZoomIn = 4;
inline constexpr int16_t MoveLine = 5;
inline constexpr int16_t BreakoutCountBack = chart::LineKind::BreakoutCountBack;
inline constexpr int16_t StopLossCountBack = chart::LineKind::StopLossCountBack;
inline constexpr int16_t FibRetracement = chart::LineKind::FibRetracement;
inline constexpr int16_t GannRetracement = chart::LineKind::GannRetracement;
inline constexpr int16_t AddText = 10;
inline constexpr int16_t FibPriceTimeWave = chart::LineKind::FibPriceTimeWave;
inline constexpr int16_t FibTimeAnalysis = chart::LineKind::FibTimeAnalysis;
inline constexpr int16_t VolumeAnalysis = chart::LineKind::VolumeAnalysis;
inline constexpr int16_t AddArrow = 14;
inline constexpr int16_t SelectableBreakout = chart::LineKind::SelectableBreakout;
inline constexpr int16_t SelectableStopLoss = chart::LineKind::SelectableStopLoss;
inline constexpr int16_t CriticalTimeAnalysis = chart::LineKind::CriticalTimeAnalysis;
inline constexpr int16_t OptionExpiryLine = chart::LineKind::OptionExpiryLine;
inline constexpr int16_t StrikeZoneLine = chart::LineKind::StrikeZoneLine;
inline constexpr int16_t UserRetracement = 21;
inline constexpr int16_t MeasuredMove = chart::LineKind::MeasuredMove;
inline constexpr int16_t DisplayData = 23;
inline constexpr int16_t TrendNoiseLine = chart::LineKind::TrendNoiseLine;
inline constexpr int16_t RegressionLine = 25;
inline constexpr int16_t SpanAnalysis = chart::LineKind::SpanAnalysis;
inline constexpr int16_t ElliottWaveFilter = 27;
inline constexpr int16_t AutoTrendChannel = chart::LineKind::AutoTrendChannel;
inline constexpr int16_t AutoTrendNoise = chart::LineKind::AutoTrendNoise;
inline constexpr int16_t FibFan = chart::LineKind::FibFan;
inline constexpr int16_t FibArc = chart::LineKind::FibArc;
inline constexpr int16_t RoundingArc = chart::LineKind::RoundingArc;
inline constexpr int16_t TimePosts = chart::LineKind::TimePosts;
inline constexpr int16_t FibStopLoss = chart::LineKind::FibStopLoss;
inline constexpr int16_t GannFan = 35;
inline constexpr int16_t PitchFork = chart::LineKind::PitchFork;
inline constexpr int16_t TrendChannel = 37;
inline constexpr int16_t TrendChannelOffset = 38;
inline constexpr int16_t Neckline = 39;
inline constexpr int16_t NecklineProjection = 40;
inline constexpr int16_t Circle = 41;
inline constexpr int16_t Last = 41;
} // namespace ToolMode

namespace SelectMode {
inline constexpr uint8_t None = 0;
inline constexpr uint8_t SelectLine = 1;
inline constexpr uint8_t LineSelected = 2;
inline constexpr uint8_t ChannelBase = 3;
inline constexpr uint8_t SelectText = 4;
inline constexpr uint8_t DeleteArrows = 5;
} // namespace SelectMode

// What a left press (a right press too for the arrow tool) starts.
enum class Press : uint8_t {
    None,
    Anchor,       // the band's fixed end, snapped to the bar when asked
    Horizontal,   // a full-width line at the press
    Vertical,     // a line through the price, indicator and volume panes
    ZoomRect,     // a focus rectangle from the press
    CountBack,    // count-back lines from the pressed bar
    Text,         // asks for a text and places it
    Arrow,        // places an arrow
    ClickCross,   // the next of three points, marked with a cross
    ClickCaret,   // the same, marked with a caret
    Wave,         // the filtered wave from the pressed bar
    TimePosts,    // time posts from the pressed bar
    ChannelOffset,// the band's first end at the press
    Crosshair,    // the data window's crosshair
};

// What a move draws while the left button is down.
enum class Feedback : uint8_t {
    None,
    Band,        // a line from the anchor to the mouse
    Horizontal,  // a full-width line following the mouse
    Vertical,    // a line through every pane following the mouse
    ZoomRect,    // the focus rectangle
    MoveLine,    // the selected line dragged
    Crosshair,
    FibArc,      // a line and three half arcs
    RoundingArc, // a line and a half ellipse
    Circle,      // a circle about the anchor
};

// How the release completes the tool.
enum class Completion : uint8_t {
    None,          // nothing more: common end and reset
    Stop,          // nothing at all (the work was done on the press)
    TwoPoint,      // a base trend line, then the tool's routine
    Horizontal,    // a support line at the release height
    Vertical,      // a vertical line in every shown pane
    Zoom,
    MoveLine,
    Retracement,
    ThreeClick,
    Crosshair,
    TrendNoise,
    Regression,
    FibArc,
    RoundingArc,
    FibStopLoss,
    ChannelOffset,
    Neckline,
    Circle,
};

struct ToolRow {
    int16_t Mode = 0;
    const char* Name = ""; // the tool's name; "" where the value has none
    Press OnPress = Press::None;
    Feedback OnMove = Feedback::None;
    Completion OnRelease = Completion::None;
};

// The row of a tool value; the row of NoTool for a value outside 0 to 41.
const ToolRow& FindTool(int16_t mode);

// The routines of tools whose drawing belongs to other parts of the
// program. Each is empty until its part installs it; the tools that need an
// empty routine are not offered (ToolAvailable). X and Y are in logical
// units unless said; `area` is the display area the tool was used in.
struct ToolRoutines {
    // Retracement levels of the swing (x1, y1)-(x2, y2), given in pane
    // units; type -1 Fibonacci, -2 Gann, -3 user levels, -4 automatic.
    std::function<void(WindowTools&, int16_t type, int area, float x1, float y1, float x2, float y2)> RetracementLines;
    // Measured moves and time spans of the three clicked points
    // (WindowTools::ClickPoints, pane units).
    std::function<void(WindowTools&, int area)> MeasuredMoveLines;
    std::function<void(WindowTools&, int area)> TimeSpanLines;
    // Count-back lines at a level, the start price and (above 0) a target.
    std::function<void(WindowTools&, int16_t tool, float level, float startPrice, float targetPrice)>
        DrawTheCountLines;
    // A full-width line of the price pane at a price, labelled with it.
    std::function<void(WindowTools&, int16_t kind, float price, int32_t colour, int32_t penStyle,
                       const std::string& notes)>
        DrawHorizLineGivenPrice;
    // Noise lines about a trend line (0: the selected one, asking for the
    // shifts).
    std::function<void(WindowTools&, int16_t movingLine, bool updateNow)> DrawTrendNoiseAnalysis;
    // The routines that complete a two-point tool from its base line, the
    // newest line of the store.
    std::function<void(WindowTools&, int area)> FibTrendAnalysis;
    std::function<void(WindowTools&, float multiplier)> TimeAnalysisTL;
    std::function<void(WindowTools&, int area)> DrawFibonacciFan;
    std::function<void(WindowTools&, int area)> DrawGannFan;
    std::function<void(WindowTools&)> VolumeAnalysis;
    // Extends the line HitLine (the right button on a selected line).
    std::function<void(WindowTools&)> ExtendLine;
    std::function<void(WindowTools&, int16_t bar, int16_t time, int16_t outerBand, int16_t innerBand)> TimeSpecified;
    std::function<void(WindowTools&, int area, int16_t startBar, int16_t endBar, bool plotPrice, bool updateNow)>
        DrawLinearRegLine;
    // The arcs of Fibonacci arc line `line` into a layer.
    std::function<void(WindowTools&, chart::LayerDC& dc, int16_t line, bool updateNow)> DrawFibonacciArcs;
    // The channel through (x, y) parallel to the newest trend line.
    std::function<void(WindowTools&, int area, float x, float y)> PlotChannelLines;
    // The filtered wave from a bar, with the "Elliot Filter" setting.
    std::function<void(WindowTools&, int16_t bar)> PlotElliotWave;
};
ToolRoutines& toolRoutines();

// Whether every routine a tool needs is installed.
bool ToolAvailable(int16_t mode);

// Colour entries of the chart colour table the tools draw with.
namespace ToolColour {
inline constexpr int Axis = 1;             // "X and Y Axis"
inline constexpr int TrendLines = 2;
inline constexpr int SupportResistance = 4;
inline constexpr int VerticalLines = 5;
inline constexpr int ArrowEnterLong = 25;
inline constexpr int ArrowExitLong = 26;
inline constexpr int ArrowUp = 27;
inline constexpr int ArrowDown = 28;
inline constexpr int ArrowEnterShort = 35;
inline constexpr int ArrowExitShort = 36;
inline constexpr int FibonacciArcs = 38;
inline constexpr int RoundingArcs = 39;
inline constexpr int PitchFork = 47;
} // namespace ToolColour

// The RGB value of a colour-table entry (1 to 50) as the chart draws it.
uint32_t ToolColourOf(int entry);

} // namespace tools
