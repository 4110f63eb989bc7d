// What the optimiser window and the auto-play panel reach through the main
// window: the chart windows' bars, indicators and trade lists, opening the
// charts of a played list, and the commands that show them ("&Optimiser",
// "Play Active Charts", "Play Workspace Charts").

#include <shell/ChartTabs.h>
#include <shell/FileLists.h>
#include <shell/MainMenus.h>
#include <shell/mdiMainStartup.h>

#include <chart/commands/ChartWindowCommands.h>
#include <chart/files/ActiveCharts.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ChartLists.h>
#include <common/DataFileRoutines.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <signals/frmFloatAutoPlay.h>
#include <signals/frmOptimisation.h>
#include <signals/TradeLists.h>

#include <tools/AnalysisTools.h>
#include <tools/ChartMarkers.h>
#include <tools/WindowTools.h>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Null for a null window or any widget that is not a chart window, which every link callback below
// treats as no chart.
frmDisplayScreen* chartOf(QWidget* window)
{
    return dynamic_cast<frmDisplayScreen*>(window);
}

// Makes a chart window the current one, as clicking it does.
void makeCurrent(frmDisplayScreen& chart)
{
    auto& table = chart::displayScreens();
    table.CurrentScreen = chart.screenNumber();
    // Only a chart window sitting in an MDI sub-window inside an area is activated; otherwise only
    // the table's current number changes.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(chart.parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
}

} // namespace

// Fills the chart hand-offs, the optimiser's chart link, the auto-play host and two menu commands
// with lambdas; every lambda that captures this sits in the link or the host, which
// unregisterSignalsWindows resets, so the two calls must pair.
void mdiMainStartup::registerSignalsWindows()
{
    using namespace TradingSignals;
    auto& handOffs = chart::chartHandOffs();
    handOffs.ShowOptimiser = [](const ChartHeader& header, QWidget* chart) {
        frmOptimisation::ShowOptimiser(header, chart);
    };
    // Does nothing unless the optimiser window already exists and the screen number names an open
    // chart; the optimiser is pointed at that chart before it starts.
    handOffs.RunOptimisation = [](int16_t screen) {
        frmOptimisation* window = frmOptimisation::instance();
        QWidget* chart = chart::displayScreens().DisplayScreen(screen);
        if (!window || !chart)
            return;
        window->setChart(chart);
        window->StartOptimisation();
    };
    // The menu command acts on the current chart only; with no chart open it does nothing.
    m_commands.setHandler("MMOptimisation", [] {
        if (frmDisplayScreen* window = chart::displayScreens().currentScreen())
            window->Optimise();
    });

    OptimiserChartLink& link = optimiserChartLink();
    link.Bars = [](QWidget* window) {
        frmDisplayScreen* chart = chartOf(window);
        if (!chart)
            return std::span<const PriceBar>();
        const auto& bars = chart->state().PriceBars;
        // Hands out a view, not a copy, of the first barCount()+1 bars: barCount() 99 gives 100
        // bars, PriceBars[0] to [99]. first() needs the vector to hold at least that many, and the
        // view lasts only as long as the vector's storage.
        return std::span<const PriceBar>(bars).first(std::size_t(chart->state().barCount()) + 1);
    };
    link.Header = [](QWidget* window) {
        frmDisplayScreen* chart = chartOf(window);
        // An empty header stands for no chart.
        return chart ? chart->state().Header : ChartHeader{};
    };
    link.IndicatorIds = [](QWidget* window) {
        std::vector<int16_t> ids;
        if (frmDisplayScreen* screen = chartOf(window)) {
            const auto& plotSlots = screen->state().IndicatorSlots;
            // Walks slots 1 to kChartSlots and takes an id only from a slot whose GroupSlot equals
            // its own number; a slot that points at another slot is skipped.
            for (int n = 1; n <= chart::kChartSlots; ++n)
                if (plotSlots[std::size_t(n - 1)].GroupSlot == n)
                    ids.push_back(plotSlots[std::size_t(n - 1)].IndicatorId);
        }
        return ids;
    };
    link.PlotIndicator = [this](QWidget* window, int16_t id) {
        if (frmDisplayScreen* chart = chartOf(window)) {
            // The chart is made current first, as PlotOptimisedIndicator is given no window.
            makeCurrent(*chart);
            PlotOptimisedIndicator(id);
        }
    };
    link.TradingArrows = [](QWidget* window) {
        frmDisplayScreen* chart = chartOf(window);
        return chart ? chart->state().TradingArrows : int16_t(0);
    };
    link.PopulateTrades = [](QWidget* window, int16_t tradeType) {
        if (frmDisplayScreen* chart = chartOf(window))
            chart->PopulateTradeStats(1, 0, tradeType, 1, 0);
    };

    AutoPlayHost& host = autoPlayHost();
    host.OpenChartRequest = [this] {
        // The flag is set only for this one call, so mnuFileOpen_Click opens without its dialog,
        // and is cleared straight after.
        OpenWithoutDialog = true;
        mnuFileOpen_Click();
        OpenWithoutDialog = false;
    };
    host.OpenActiveChart = [this](const std::string& path) {
        // SetupActiveChart takes the name by reference and may change it; success needs both a
        // positive answer and a name left non-empty.
        std::string name = path;
        return SetupActiveChart(name, false) > 0 && !name.empty();
    };
    host.OpenWorkspace = [this](const std::string& path) {
        // A new screen is set up before the workspace file opens; the host gets the open's result.
        SetupNewScreen();
        return DataFileRoutines::OpenWorkspaceFile(path);
    };
    host.LoadStyleSheet = [](const std::string& name) {
        if (frmDisplayScreen* chart = chart::displayScreens().currentScreen())
            chart->activeCharts().LoadStyleSheet(name);
    };
    // Each control is touched only if it exists; the tab bar, the File menu action and tool-bar
    // button 5 are switched together.
    host.EnableMainControls = [this](bool enabled) {
        if (picTabBar)
            picTabBar->setEnabled(enabled);
        if (QAction* file = m_commands.action("mmFile"))
            file->setEnabled(enabled);
        if (imgTBButton[5])
            imgTBButton[5]->setEnabled(enabled);
    };
    host.ClearToolMode = [this] { ClearToolMode(false); };
    host.CurrentChart = []() -> QWidget* { return chart::displayScreens().currentScreen(); };
    host.ChartWindowsFull = [] {
        // Full once the open chart count reaches the program's MaxScreens setting, read afresh on
        // each call.
        return chart::displayScreens().count() >= ChartTabs::ChartWindowSettingsFromProgram().MaxScreens;
    };
    host.CloseChart = [](QWidget* window) {
        if (frmDisplayScreen* chart = chartOf(window))
            chart::displayScreens().closeScreen(chart->screenNumber());
    };
    host.DrawAlarmArrows = [](int index) {
        if (frmDisplayScreen* chart = chart::displayScreens().currentScreen())
            tools::DrawNEWAlarmArrowsToScreen(*chart, index, true);
    };
    host.TurnOnDividends = [] {
        if (frmDisplayScreen* chart = chart::displayScreens().currentScreen())
            tools::TurnOnDiv(*chart);
    };
    host.TurnOnPerformanceTimeLine = [] {
        if (frmDisplayScreen* chart = chart::displayScreens().currentScreen())
            if (tools::WindowTools* windowTools = tools::WindowTools::of(*chart))
                tools::TurnOnPerformanceTimeLine(*windowTools);
    };
    mainWindowLink().ShowAutoPlayPanel = [] { frmFloatAutoPlay::ShowPanel(); };

    // The active chart files are listed first, then the play kind and style sheet 0 are set before
    // the panel shows.
    m_commands.setHandler("mnuFilePlayActiveCharts", [] {
        FileLists::ListActiveChartFiles();
        programState().AutoPlay.AutoPlayKind = kAutoPlayActiveCharts;
        programState().AutoPlay.AutoPlayStyleSheet = 0;
        frmFloatAutoPlay::ShowPanel();
    });
    // Unlike the active-chart command, this stores the workspace names the menu passes instead of
    // listing files.
    mainMenus().ShowAutoPlay = [](const std::vector<std::string>& workspaces) {
        programState().AutoPlay.WorkspaceNames = workspaces;
        programState().AutoPlay.AutoPlayKind = kAutoPlayWorkspaces;
        programState().AutoPlay.AutoPlayStyleSheet = 0;
        frmFloatAutoPlay::ShowPanel();
    };
}

// Deletes the two windows' single instances and empties the link, the host and the two hand-offs,
// so no stored callback still captures this window.
void mdiMainStartup::unregisterSignalsWindows()
{
    delete frmOptimisation::instance();
    delete frmFloatAutoPlay::instance();
    TradingSignals::optimiserChartLink() = TradingSignals::OptimiserChartLink{};
    TradingSignals::autoPlayHost() = TradingSignals::AutoPlayHost{};
    chart::chartHandOffs().ShowOptimiser = nullptr;
    chart::chartHandOffs().RunOptimisation = nullptr;
}
