#include <chart/commands/WorkspaceWindows.h>

#include <chart/files/ActiveCharts.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/twips.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace chart {

namespace paths = platform::paths;

std::vector<WorkspaceChart> OpenWorkspaceCharts()
{
    auto& table = displayScreens();
    const QList<QMdiSubWindow*> stack =
        table.mdiArea() ? table.mdiArea()->subWindowList(QMdiArea::StackingOrder) : QList<QMdiSubWindow*>();
    std::vector<WorkspaceChart> charts;
    for (int16_t n : table.openScreens()) {
        frmDisplayScreen* window = table.DisplayScreen(n);
        if (!window)
            continue;
        WorkspaceChart chart;
        const ChartState& state = window->state();
        chart.ActiveFileType = state.ActiveFileType;
        chart.LoadedSymbol = state.LoadedSymbol;
        chart.Period = state.Header.Period;
        chart.ChartType = state.Header.ChartType;
        chart.SourceFile = state.SourceFile;
        chart.ScreenNumber = n;
        chart.Zoomed = state.ZoomedDisplay >= 1;
        // The sub-window that holds the chart in the main window's area.
        const QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
        // A minimised chart is listed at the place it restores to: the file
        // has one state for minimised and maximised, so listed minimised
        // behind other charts it would end the placing of them all on
        // opening, and in front it would reopen maximised over them.
        const QRect restored = DisplayScreenTable::restoredFrame(frame);
        chart.NormalState = !frame->isMaximized() && !restored.isEmpty();
        chart.StackingPlace = int(stack.indexOf(qobject_cast<QMdiSubWindow*>(window->parentWidget())));
        const QRect geometry = chart.NormalState ? restored : frame->geometry();
        chart.Left = int32_t(platform::twipsFromPixels(geometry.x()));
        chart.Top = int32_t(platform::twipsFromPixels(geometry.y()));
        chart.Width = int32_t(platform::twipsFromPixels(geometry.width()));
        chart.Height = int32_t(platform::twipsFromPixels(geometry.height()));
        QPointer<frmDisplayScreen> guarded(window);
        chart.Save = [guarded](const std::string& file) {
            if (!guarded)
                return false;
            ActiveChartGlobals& globals = activeChartGlobals();
            const int16_t sim = globals.SimChartScreen;
            globals.SimChartScreen = 0;
            std::string name = file;
            int16_t isRec = 0;
            int16_t hold = -1;
            const SaveOutcome outcome = guarded->activeCharts().SaveActiveChart(name, "#", isRec, hold);
            globals.SimChartScreen = sim;
            return outcome == SaveOutcome::Saved && platform::fileExists(paths::resolve(name));
        };
        charts.push_back(std::move(chart));
    }
    return charts;
}

int SaveAllChartsToWorkspace(const std::string& path)
{
    return SaveAllChartsToWorkspace(path, OpenWorkspaceCharts());
}

} // namespace chart
