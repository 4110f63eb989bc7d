#pragma once
// The menu and tool-bar state that follows the charts. Each procedure of
// the main window (ShowChartMenus, EnableActiveChartMenus, EnableChartTools,
// EnableZoomTools, EnableSimChartTools) only sets flags of the menu state;
// which items a flag governs is one table, so calling a procedure twice
// with the same arguments changes nothing, and where two procedures set the
// same item the later call wins (they write the same flag).
//
// Items that other windows add later follow a flag through FollowMenuState
// (for instance the indicator item "mnuIndOther(3)" follows overlayShown).

#include <shell/MainCommands.h>

#include <string>
#include <vector>

namespace MenuStates {

using Flag = bool MainCommands::MenuState::*;

struct StateRow {
    const char* name; // the command
    Flag flag;        // the command is enabled while this flag is set
};

// Every item the procedures enable or disable, with its flag.
const std::vector<StateRow>& MenuStateTable();

// name is enabled only while flag is set (besides having a handler and a
// visible menu). An unknown name is ignored.
void FollowMenuState(MainCommands::CommandCollection& commands, const std::string& name, Flag flag);
// Makes every row of the table follow its flag.
void ApplyMenuStateTable(MainCommands::CommandCollection& commands);

// The procedures, on the state alone.
void ShowChartMenus(MainCommands::MenuState& state, bool visible);
void EnableActiveChartMenus(MainCommands::MenuState& state, bool enabled);
void EnableChartTools(MainCommands::MenuState& state, bool enabled, bool overlayAllowed, bool overlayPlotted);
void EnableZoomTools(MainCommands::MenuState& state, bool enabled);
void EnableSimChartTools(MainCommands::MenuState& state, bool enabled);

// The drawing-tool items whose tick ClearToolMode sets.
const std::vector<std::string>& ToolItems();

// The caption the context menu's plot-overlay item takes whenever it is
// disabled.
inline constexpr const char* kPlotOverlayCaption = "Plot Overlay Chart";

} // namespace MenuStates
