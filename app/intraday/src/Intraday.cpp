/*
 * Wires the intraday code into the chart code by registering the TIC chart loader and the
 * time-axis drawer. It also supplies two hand-offs: the tick-day source, one static object made on
 * first use, and the tick folder, which falls back to ProgramFolder/Data/TIC while none is set.
 */
#include <intraday/Intraday.h>

#include <intraday/IntradayTimeAxis.h>
#include <intraday/TICDataRoutines.h>

#include <chart/commands/ChartWindowCommands.h>
#include <chart/windows/DisplayScreens.h>

#include <common/ProgramState.h>

#include <platform/paths.h>

namespace intraday {

void InstallIntraday()
{
    chart::ChartServices::installIntraday(&LoadTICChart, &DrawIntradayTimeAxis);
    auto& handOffs = chart::chartHandOffs();
    handOffs.TickDays = [] {
        static LibraryTickDays days;
        return static_cast<chart::TickDaySource*>(&days);
    };
    handOffs.TickDataFolder = [] {
        const std::string& folder = ticState().TICFolder;
        return folder.empty() ? platform::paths::join({programState().ProgramFolder, "Data", "TIC"}) : folder;
    };
}

} // namespace intraday
