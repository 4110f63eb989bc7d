#pragma once
// The main window's drawing-tool commands: the "&Tools" and "&Risk-Mngr"
// menus, the two "Show / Hide" items of "&View", the text pop-up menu
// "EditText", undo and the tool buttons of the main tool bar. A command
// arms a tool on the current chart (ToolMode or SelectMode, the chart's
// pointer, a check mark), acts on the chart at once, or first asks for
// values in the tool parameter dialog. The main window registers each
// command under its item's name; a command whose tool or routine is not
// there yet is not offered.

#include <tools/ToolModes.h>

#include <chart/commands/ChartWindowCommands.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class frmDisplayScreen;

namespace tools {

struct ToolCommand {
    std::string Item;               // the menu item or tool-bar button, by its control name
    std::function<void()> Run;
    std::function<bool()> Available; // offered while true
    bool Checkable = false;          // the item carries a check mark
};

// Every command, in menu order.
const std::vector<ToolCommand>& ToolCommands();
// Runs the command of an item; false when there is none or it is not
// offered.
bool RunToolCommand(const std::string& item);

// The routines of commands that act on the whole chart at once and belong
// to other parts of the program; empty until installed (the command is then
// not offered).
struct ChartToolRoutines {
    std::function<void(frmDisplayScreen&)> DrawAutoFibonacci;
    std::function<void(frmDisplayScreen&, int16_t startRec)> PlotAutoTrendChannels;
    std::function<void(frmDisplayScreen&, int16_t startRec)> PlotAutoNoiseTrends;
    std::function<void(frmDisplayScreen&)> SetAutoSRLevels;
    std::function<void(frmDisplayScreen&, bool updateNow)> DavasBoxes;
    std::function<void(frmDisplayScreen&)> RemoveDavasBoxes;
    std::function<void(frmDisplayScreen&, float atPrice)> DrawFixedSRLine;
    // The trading-hours lines (0 SPI, else eMini), the reversal-points wave
    // (0: asks for the points) and the continuation back test.
    std::function<void(frmDisplayScreen&, int16_t timeLineType)> PlotTimeLines;
    std::function<void(frmDisplayScreen&, int16_t points)> PlotPointsWave;
    std::function<void(frmDisplayScreen&)> ContinuationBackTest;
    // A dotted (style not 0) vertical line at a date-time of an intraday
    // chart through every shown pane, stored as a time line.
    std::function<void(frmDisplayScreen&, double dateTime, int32_t style)> DrawVertLineAtTime;
    // The "Gann Fan Ratios" page of the value dialog.
    std::function<void()> GannFanRatios;
};
ChartToolRoutines& chartToolRoutines();

// Arms a tool on the current chart as its menu item does: the tool mode
// cleared first when asked, the tool or selection state set, the pointer
// (0 default, 2 cross, else a cursor pair picked by the background) and
// the check mark of `checkItem`.
struct ToolArming {
    bool Clears = true;
    int16_t Tool = ToolMode::NoTool;
    uint8_t Select = SelectMode::None;
    int Cursor = 2;
    int WhiteCursor = 0; // the cursor on a black background; 0 the same
    const char* CheckItem = nullptr;
};
void ArmTool(const ToolArming& arming);

// The main tool bar's drawing-tool buttons: what a left or right release
// of button `button` runs; false when it runs nothing of the tools.
bool ToolBarButton(int button, bool rightButton);
// The index-futures tool bar's buttons of the drawing tools: the points
// wave (8) and the SPI and eMini time lines (15, 16; the right button edits
// their times). False when the button runs nothing of the tools.
bool ThirdToolBarButton(int button, bool rightButton);

// The tool state of every open chart window ends (the main window's
// ClearToolMode): no text selected, no selection handles, the crosshair and
// bands gone; the trend-line properties window closes.
void ResetWindowTools();

// Opens the window's Fibonacci and time-band pages and reads them back:
// the values each command of the menus takes.
void ElliotWaveFilterCommand();
void FibStopLossCommand();
void CriticalTimeCommand();
void TimePostsCommand();
void SupportLineAtPriceCommand();
void TrendLinePropertiesCommand();
// The right buttons of the automatic trend and noise buttons: the hug
// factor pages.
void AutoTrendHugCommand();
void AutoNoiseHugCommand();

// The value dialog's pages that other commands open: the point-and-figure
// values of a chart type change (box size 0: abandoned), the trend-noise
// shifts (false: nothing to draw), the reversal points of the points wave
// (0: nothing to draw, after the message for a count outside 3 to 70) and
// the strike zone (false: nothing to draw).
chart::PointFigureValues AskPointFigureValues(const chart::PointFigureValues& offered);
bool AskTrendNoiseShift();
int16_t AskReversalPoints(int16_t points);
bool AskStrikeZone(float& strike, float& step, int16_t& zones);

// Builds the tools of every chart window from now on, and gives the chart
// windows' hand-offs the value dialog's point-and-figure page.
void InstallChartTools();

inline constexpr const char* kReversalPointsMessage = "Valid reversal points must be between 3 and 70.";
inline constexpr const char* kInvalidEntryTitle = "Invalid Entry";

} // namespace tools
