// The main window's commands that act on the current chart: print and
// capture, chart type, zoom, the data window, chart statistics and memo,
// and adding the chart's share to the portfolio. Each forwards to the chart
// window's side (ChartCalls) and is offered once that side is there.

#include <shell/ChartContextMenu.h>
#include <shell/mdiMainStartup.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/MessageCatalogue.h>
#include <common/ProgramState.h>

#include <signals/TradeLists.h>

#include <tools/AnalysisTools.h>
#include <tools/ChartMarkers.h>
#include <tools/WindowTools.h>

#include <platform/msgbox.h>

#include <QAction>

namespace {

using MainCommands::ItemName;

constexpr int32_t kNoActiveChart = 200001044;
constexpr int32_t kNoPortfolio = 200001045;
// "No entry positions have been marked.", shown only.
constexpr int32_t kNoEntryPositions = 200001047;

} // namespace

// Builds the chart side's call table, where each slot forwards to one method of the given chart
// window. The commands below test a slot before using it and enable their items only while it is
// filled, so a slot left empty turns its command off.
ChartCalls ChartWindowCalls()
{
    ChartCalls calls;
    calls.CheckOverlayStatus = [](frmDisplayScreen& window) { return window.CheckOverlayStatus(); };
    calls.ZoomOut = [](frmDisplayScreen& window) { window.ZoomOut(); };
    calls.ArmZoom = [](frmDisplayScreen& window) { window.ArmZoom(); };
    calls.PrintChart = [](frmDisplayScreen& window) { window.PrintChart(); };
    calls.FormCapture = [](frmDisplayScreen& window) { window.FormCapture(); };
    // The menu index is narrowed to int16_t; the chart-type items pass 1 to 8, which fit.
    calls.SetChartType = [](frmDisplayScreen& window, int chartType) {
        window.SetChartType(static_cast<int16_t>(chartType));
    };
    calls.PlotOverlay = [](frmDisplayScreen& window) { window.PlotOverlay(); };
    calls.RemoveOverlay = [](frmDisplayScreen& window) { window.RemoveOverlay(); };
    calls.ChangeScale = [](frmDisplayScreen& window) { window.ChangeScaleSettings(false); };
    calls.AdjustFile = [](frmDisplayScreen& window) { window.AdjustFile(); };
    calls.AddToAlarmDB = [](frmDisplayScreen& window) { tools::AddToAlarmDB(window); };
    // Extending a line needs the window's tool set; a window for which WindowTools::of gives null
    // is left as it is.
    calls.ExtendLine = [](frmDisplayScreen& window) {
        if (tools::WindowTools* tools = tools::WindowTools::of(window))
            tools::ExtendLine(*tools);
    };
    // The readout back at the chart's default bar, the data window gone.
    calls.DisplayDataValues = [](frmDisplayScreen& window) {
        window.DisplayDataValues(0);
        window.CloseDataWindow();
    };
    // The page is narrowed to int16_t. This path always passes false, unlike the save-analysis
    // command, which calls the window directly with true.
    calls.ShowChartInfo = [](frmDisplayScreen& window, int page) {
        window.ShowChartInfo(static_cast<int16_t>(page), false);
    };
    calls.PopulateStatsForm = [](frmDisplayScreen& window) { window.PopulateStatsForm(); };
    calls.DisplayDataInWindow = [](frmDisplayScreen& window) {
        int16_t bar = 0;
        window.DisplayDataInWindow(bar, 0);
    };
    calls.PopulatePortfolioArray = [](frmDisplayScreen& window) { window.PopulatePortfolioArray(); };
    return calls;
}

// Registers the chart commands and their enabled rules.
void mdiMainStartup::registerChartCommands()
{
    // The table is stored before any handler is registered. Handlers and rules capture this and
    // read chartCalls each time they run, so whatever is in chartCalls at that moment is what they
    // use.
    chartCalls = ChartWindowCalls();
    // Commands that hand the current chart to one call of its side.
    const std::pair<const char*, ChartCalls::Call ChartCalls::*> calls[] = {
        {"mnuFilePrintChart", &ChartCalls::PrintChart},
        {"mnuFileClipboard", &ChartCalls::FormCapture},
        {"mnuViewZoomOut", &ChartCalls::ZoomOut},
        {"mnuViewChartStats", &ChartCalls::PopulateStatsForm},
    };
    // Each row pairs an item name with a pointer to one ChartCalls slot. The handler and the rule
    // both capture that pointer by value.
    for (const auto& item : calls) {
        const char* name = item.first;
        const auto call = item.second;
        m_commands.setHandler(name, [this, call] {
            frmDisplayScreen* window = chart::displayScreens().currentScreen();
            // With no current chart, or an empty slot, the command does nothing.
            if (window && chartCalls.*call)
                (chartCalls.*call)(*window);
        });
        // This rule ignores the menu state and only asks whether the slot is filled.
        m_commands.addEnabledRule(name, [this, call](const MainCommands::MenuState&) { return bool(chartCalls.*call); });
    }
    // The memo pad is page 1 of the chart info, opened with false.
    m_commands.setHandler("mnuViewMemoPad", [this] {
        if (frmDisplayScreen* window = chart::displayScreens().currentScreen(); window && chartCalls.ShowChartInfo)
            chartCalls.ShowChartInfo(*window, 1);
    });
    m_commands.addEnabledRule("mnuViewMemoPad",
                              [this](const MainCommands::MenuState&) { return bool(chartCalls.ShowChartInfo); });
    // This command skips chartCalls and no enabled rule is added for it here.
    m_commands.setHandler("mnuMktSaveAna", [] {
        if (frmDisplayScreen* window = chart::displayScreens().currentScreen())
            window->ShowChartInfo(1, true);
    });
    // Eight chart-type items. Each captures its own index, so item 3 runs mnuChartType_Click(3).
    for (int index = 1; index <= 8; ++index) {
        const std::string name = ItemName("mnuChartType", index);
        m_commands.setHandler(name, [this, index] { mnuChartType_Click(index); });
        m_commands.addEnabledRule(name,
                                  [this](const MainCommands::MenuState&) { return bool(chartCalls.SetChartType); });
    }
    // Zooming in arms the zoom tool; it is offered with the chart's zoom.
    m_commands.setHandler("mnuViewZoomIn", [this] { mnuViewZoomIn_Click(); });
    m_commands.addEnabledRule("mnuViewZoomIn",
                              [this](const MainCommands::MenuState&) { return bool(chartCalls.ZoomOut); });
    m_commands.setHandler("mnuViewDiplayData", [this] { mnuViewDiplayData_Click(); });
    // Checkable so its tick can follow DisplayDataShown.
    m_commands.action("mnuViewDiplayData")->setCheckable(true);
    m_commands.addEnabledRule("mnuViewDiplayData",
                              [this](const MainCommands::MenuState&) { return bool(chartCalls.DisplayDataInWindow); });
    m_commands.setHandler("mnuPortAddShare", [this] { mnuPortAddShare_Click(); });
    m_commands.setHandler("mnuToolArrowStats", [this] { mnuToolArrowStats_Click(); });
}

// Runs trade statistics for the current chart's marked positions, sized by the program's trade
// sizing. The four later arguments are all 0.
void mdiMainStartup::mnuToolArrowStats_Click()
{
    frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (!window)
        return;
    const chart::ChartState& state = window->state();
    // Either count above zero is enough. For example, ArrowNumber 0 with TradingArrows 2 goes on.
    // Only when both are 0 or less is the message shown.
    if (state.ArrowNumber <= 0 && state.TradingArrows <= 0) {
        MessageCatalogue::DisplayMessage(kNoEntryPositions, platform::MB_Critical);
        return;
    }
    window->PopulateTradeStats(TradingSignals::AmountPerTrade(TradingSignals::ProgramTradeSizing()), 0, 0, 0, 0);
}

// Sets the chart type on the current chart and keeps it as the default. The default is written
// only after the call was made, so with no chart the stored default stays unchanged.
void mdiMainStartup::mnuChartType_Click(int index)
{
    frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (!window || !chartCalls.SetChartType)
        return;
    chartCalls.SetChartType(*window, index);
    // Stored as a float, so index 4 is kept as 4.0.
    programState().DefaultChartType = static_cast<float>(index);
}

// The zoom tool is armed only if there is a chart and CheckOverlayStatus, when present, returns
// true.
void mdiMainStartup::mnuViewZoomIn_Click()
{
    frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (!window)
        return;
    // An overlay on show is removed by zooming: the user may keep it.
    if (chartCalls.CheckOverlayStatus && !chartCalls.CheckOverlayStatus(*window))
        return;
    // The tool mode is set before the window is armed. It stays set even when ArmZoom is empty.
    programState().ToolMode = ChartContextMenu::kZoomInTool;
    if (chartCalls.ArmZoom)
        chartCalls.ArmZoom(*window);
}

// With no current chart, the flag and the tick are left as they were.
void mdiMainStartup::mnuViewDiplayData_Click()
{
    frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (!window)
        return;
    // The tick says whether the data window is shown, whichever way the
    // command was run.
    DisplayDataShown = !DisplayDataShown;
    m_commands.action("mnuViewDiplayData")->setChecked(DisplayDataShown);
    if (!DisplayDataShown) {
        if (chartCalls.DisplayDataValues)
            chartCalls.DisplayDataValues(*window);
        // Turning the data window off also drops any tool mode.
        programState().ToolMode = 0;
        return;
    }
    if (chartCalls.DisplayDataInWindow)
        chartCalls.DisplayDataInWindow(*window);
}

// Each precondition that fails shows its own message, and nothing more happens.
void mdiMainStartup::mnuPortAddShare_Click()
{
    frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (!window) {
        MessageCatalogue::DisplayMessage(kNoActiveChart, platform::MB_Critical);
        return;
    }
    // The portfolio must have an IsOpen callback, and that callback must report the window open.
    if (!portfolioWindow.IsOpen || !portfolioWindow.IsOpen()) {
        MessageCatalogue::DisplayMessage(kNoPortfolio, platform::MB_Critical);
        return;
    }
    // The chart fills the portfolio array first. Only after that is the portfolio window asked to
    // add the active share.
    if (chartCalls.PopulatePortfolioArray)
        chartCalls.PopulatePortfolioArray(*window);
    if (portfolioWindow.AddActiveShare)
        portfolioWindow.AddActiveShare();
}
