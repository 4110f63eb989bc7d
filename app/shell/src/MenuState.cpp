/*
 * Links menu and tool-bar items to flags in the main window's MenuState. ApplyMenuStateTable
 * installs one rule per table row, and each rule reads its flag when evaluated. The Enable
 * functions only change flags; their mdiMainStartup wrappers then call RefreshMenus so the rules
 * are read again. Some flags have more than one writer, so the last call decides. Controls that
 * are not in the table are set directly from the flags in applyMenuStateToControls. ClearToolMode
 * puts the tool items, cursors and chart windows back to no tool.
 */
#include <intraday/SPIReport.h>
#include <shell/MenuState.h>
#include <shell/mdiMainStartup.h>

#include <tools/ToolCommands.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>

namespace MenuStates {

using MainCommands::MenuState;

// Built once, on first use, and kept for the rest of the run. Each row pairs an item name with a
// pointer to the bool flag that enables it.
const std::vector<StateRow>& MenuStateTable()
{
    static const std::vector<StateRow> table = {
        // Items that need a chart, set only as the chart menus show or hide.
        {"mnuFileClipboard", &MenuState::chartFileItems},
        {"mnuFilePrintChart", &MenuState::chartFileItems},
        {"mnuFileStyleSheet(0)", &MenuState::chartFileItems},
        {"mnuFileSaveWorkSpace", &MenuState::chartFileItems},
        // Items that save or pass on the current chart: also set as the
        // chart menus show or hide, so the later call wins.
        {"mnuFileSaveChart", &MenuState::activeChartItems},
        {"mnuPortAddShare", &MenuState::activeChartItems},
        {"MnuFloat(0)", &MenuState::activeChartFloat},
        {"MnuFloat(3)", &MenuState::activeChartFloat},
        {"MnuFloat(6)", &MenuState::activeChartFloat},
        // The chart tools.
        {"mnuoptions(1)", &MenuState::chartTools},
        {"mnuoptions(2)", &MenuState::chartTools},
        {"mnuoptions(4)", &MenuState::chartTools},
        {"mnuChartOverlay", &MenuState::chartTools},
        {"MnuFloat(9)", &MenuState::chartTools},
        {"MnuFloat(15)", &MenuState::chartTools},
        {"mnuViewDiplayData", &MenuState::chartTools},
        {"mnuIndicator(0)", &MenuState::chartTools},
        {"mnuIndicator(1)", &MenuState::chartTools},
        {"mnuIndicator(2)", &MenuState::chartTools},
        {"mnuIndicator(3)", &MenuState::chartTools},
        {"mnuIndicator(4)", &MenuState::chartTools},
        {"mnuIndicator(5)", &MenuState::chartTools},
        {"mnuIndicator(6)", &MenuState::chartTools},
        {"mnuIndAuthors", &MenuState::chartTools},
        {"mnuIndicatorSettings", &MenuState::chartTools},
        {"mnuIndicatorMy", &MenuState::chartTools},
        {"mnuViewZoomOut", &MenuState::chartTools}, // also button 13
        {"mnutoolTimeAna", &MenuState::chartTools},
        {"mnuToolsVolAnalysis", &MenuState::chartTools},
        {"mnuToolsDavas", &MenuState::chartTools},
        {"mnuToolsDavasRemove", &MenuState::chartTools},
        {"mnuToolsContinuationTest", &MenuState::chartTools},
        {"mnuToolsEWF", &MenuState::chartTools},
        {"mnuToolsRegression", &MenuState::chartTools},
        {"mnuRMFibStopLoss", &MenuState::chartTools},
        {"mnuRMATRSettings", &MenuState::chartTools},
        {"mnuRMATRSS", &MenuState::chartTools},
        {"mnuRMARTSL", &MenuState::chartTools},
        {"mnuRMSLSCountBack", &MenuState::chartTools},
        {"mnuRMSLCountBack", &MenuState::chartTools},
        {"mnuRMBOSCountBack", &MenuState::chartTools},
        {"mnuRMBOCountBack", &MenuState::chartTools},
        {"imgTBButton(14)", &MenuState::chartTools},
        {"imgTBButton(30)", &MenuState::chartTools},
        {"mnuToolsTime(3)", &MenuState::chartTools}, // button 32
        {"mnuToolsAutoFib", &MenuState::chartTools}, // button 33
        // The overlay items.
        {"MnuFloat(10)", &MenuState::overlayPlot},
        {"MnuFloat(11)", &MenuState::overlayShown},
        {"MnuFloat(12)", &MenuState::overlayShown},
        {"mnuIndOther(3)", &MenuState::overlayShown},
        {"mnuChartRemoveOverlay", &MenuState::overlayShown},
        {"mnuChartPlotOverlay", &MenuState::chartPlotOverlay},
        // Zooming in, set by the chart tools and by each zoom.
        {"mnuViewZoomIn", &MenuState::zoomIn},
        {"imgTBButton(12)", &MenuState::zoomIn},
        {"mnuToolsArc(0)", &MenuState::zoomArc},
        // The simulated chart.
        {"mnuFileSimChart", &MenuState::simChartTools},
        {"imgTBButton(35)", &MenuState::simChartTools},
    };
    return table;
}

// The rule captures the member pointer, not the flag's value. A later change to the flag therefore
// shows at the next refresh without registering again.
void FollowMenuState(MainCommands::CommandCollection& commands, const std::string& name, Flag flag)
{
    commands.setEnabledRule(name, [flag](const MenuState& state) { return state.*flag; });
}

void ApplyMenuStateTable(MainCommands::CommandCollection& commands)
{
    // Installs one rule per row. An item listed more than once would get the rule of its last row.
    for (const auto& row : MenuStateTable())
        FollowMenuState(commands, row.name, row.flag);
}

// Sets only chartMenus, chartFileItems and activeChartItems. activeChartFloat is left for
// EnableActiveChartMenus.
void ShowChartMenus(MenuState& state, bool visible)
{
    state.chartMenus = visible;
    state.chartFileItems = visible;
    state.activeChartItems = visible;
}

void EnableActiveChartMenus(MenuState& state, bool enabled)
{
    state.activeChartItems = enabled;
    state.activeChartFloat = enabled;
}

// For example, enabled true, overlayAllowed false and overlayPlotted true give chartTools true,
// overlayPlot false, overlayShown true and zoomIn true.
void EnableChartTools(MenuState& state, bool enabled, bool overlayAllowed, bool overlayPlotted)
{
    state.chartTools = enabled;
    // The plot item follows the tools only while an overlay is stored; the
    // items that use a shown overlay follow that alone.
    state.overlayPlot = overlayAllowed && enabled;
    state.overlayShown = overlayPlotted;
    // zoomIn is also written by EnableZoomTools, so whichever of the two runs last decides.
    // zoomArc is written only by EnableZoomTools.
    state.zoomIn = enabled;
}

void EnableZoomTools(MenuState& state, bool enabled)
{
    state.zoomIn = enabled;
    state.zoomArc = enabled;
}

void EnableSimChartTools(MenuState& state, bool enabled)
{
    state.simChartTools = enabled;
}

// The checkable drawing-tool items whose ticks ClearToolMode sets.
const std::vector<std::string>& ToolItems()
{
    static const std::vector<std::string> items = {
        "mnuToolSRLine",         "mnuToolChannelLines",     "mnuToolTrendLine",
        "mnuToolVertLine",       "mnuRMBOCountBack",        "mnuRMSLCountBack",
        "mnuToolsFibRetracements", "mnuToolsRetracement(0)", "mnuToolsRetracement(1)",
    };
    return items;
}

} // namespace MenuStates

// Every listed item that exists and is checkable gets the given tick, so passing false clears
// them. Both select and tool modes go to 0.
void mdiMainStartup::ClearToolMode(bool checked)
{
    auto& state = programState();
    for (const auto& name : MenuStates::ToolItems())
        if (QAction* item = m_commands.action(name); item && item->isCheckable())
            item->setChecked(checked);
    state.SelectMode = 0;
    state.ToolMode = 0;
    // Each restore pops one level of the override-cursor stack, so the loop runs until none is
    // left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // The trend-line properties close; no text stays selected and no line's
    // handles stay shown.
    tools::ResetWindowTools();
    intraday::ReleaseGaugeWindow();
    auto& table = chart::displayScreens();
    // Only when a current screen number above 0 is set. Each open chart then loses its cursor and
    // its found-text position.
    if (table.CurrentScreen > 0)
        for (int16_t n : table.openScreens())
            if (frmDisplayScreen* window = table.DisplayScreen(n)) {
                window->unsetCursor();
                window->state().TextFoundAt = 0;
            }
}

// Each wrapper changes the flags first and then refreshes, so the menus show the new state.
void mdiMainStartup::EnableActiveChartMenus(bool enabled)
{
    MenuStates::EnableActiveChartMenus(m_menuState, enabled);
    RefreshMenus();
}

void mdiMainStartup::EnableChartTools(bool enabled, bool overlayAllowed, bool overlayPlotted)
{
    MenuStates::EnableChartTools(m_menuState, enabled, overlayAllowed, overlayPlotted);
    RefreshMenus();
}

void mdiMainStartup::EnableZoomTools(bool enabled)
{
    MenuStates::EnableZoomTools(m_menuState, enabled);
    RefreshMenus();
}

void mdiMainStartup::EnableSimChartTools(bool enabled)
{
    MenuStates::EnableSimChartTools(m_menuState, enabled);
    RefreshMenus();
}

// The second tool bar and the optimiser button are outside the table and follow the flags here.
void mdiMainStartup::applyMenuStateToControls()
{
    picToolBar2->setEnabled(m_menuState.chartTools);
    btnUseOptimiser->setEnabled(m_menuState.chartMenus);
    QAction* plotOverlay = m_commands.action("MnuFloat(10)");
    // While plotting the overlay is unavailable, the item shows the fixed caption.
    if (!plotOverlay->isEnabled())
        plotOverlay->setText(MenuStates::kPlotOverlayCaption);
}
