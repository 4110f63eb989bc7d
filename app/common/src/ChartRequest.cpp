/*
 * Resets the pending chart request and rebuilds a chart header from program defaults.
 * ResetChartSettings clears the header but keeps the intraday flag; only while a chart is loading
 * as the active chart does it keep a chart type of 1 to 8 and the swing settings, and take
 * point-and-figure box size and reversal from the defaults.
 */
#include <common/ChartRequest.h>

#include <common/ProgramState.h>

#include <platform/numeric.h>

namespace DataFileRoutines {

void ResetChartRequest()
{
    programState().ChartRequest = ChartRequestRecord{};
}

void ResetChartSettings(ChartHeader& header)
{
    constexpr int16_t kPointAndFigure = 5;
    const auto& state = programState();
    const ChartHeader old = header;
    const bool activeLoad = state.ActiveChartLoading;

    header = ChartHeader{};
    header.IntradayChart = old.IntradayChart;
    header.ChartType = activeLoad && old.ChartType >= 1 && old.ChartType <= 8
                           ? old.ChartType
                           : platform::toInt16(state.DefaultChartType);
    header.Period = state.DefaultPeriod;
    header.VolumePaneVisible = -1;
    header.FreeSpaceBars = state.FreeSpacePercent;
    header.DataMode = 1;
    if (activeLoad && header.ChartType == kPointAndFigure) {
        header.PFBoxSize = state.DefaultPFBoxSize;
        header.PFReversal = state.DefaultPFReversal;
    }
    if (activeLoad) {
        header.SwingSize = old.SwingSize;
        header.SwingType = old.SwingType;
    } else {
        header.SwingSize = state.DefaultSwingPeriod;
        header.SwingType = state.DefaultSwingType;
    }
}

} // namespace DataFileRoutines
