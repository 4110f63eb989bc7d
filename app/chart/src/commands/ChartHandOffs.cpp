// The program's own hand-offs of the chart window. The point-and-figure
// values are asked on the value dialog's page, which the drawing tools
// install as they start (the chart knows nothing of that dialog); until then
// a switch to point and figure is abandoned.

#include <chart/commands/ChartWindowCommands.h>
#include <chart/overlays/TickDayStep.h>

#include <common/DataFileRoutines.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <print/frmPrintChart.h>

#include <platform/paths.h>

namespace chart {

ChartWindowHandOffs ChartWindowHandOffs::programHandOffs()
{
    ChartWindowHandOffs h;
    h.AskSwingValues = [](const SwingValues& offered) {
        frmGetSWPFValues dialog(offered, mainWindowLink().mdiMainStartup);
        dialog.exec();
        return dialog.answer();
    };
    h.ShowTradeStats = &TradingSignals::ShowTradeStatistics;
    h.RunDataManager = [](std::string& parameter) { DataFileRoutines::RunDataManager(parameter); };
    h.ShowPrintForm = print::DrawChartOnPrintForm;
    h.TickDataFolder = [] { return platform::paths::join({programState().ProgramFolder, "Data", "TIC"}); };
    return h;
}

ChartWindowHandOffs& chartHandOffs()
{
    static ChartWindowHandOffs handOffs = ChartWindowHandOffs::programHandOffs();
    return handOffs;
}

} // namespace chart
