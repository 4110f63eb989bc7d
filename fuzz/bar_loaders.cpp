// The chart's bar loaders on one end-of-day file. The input starts with the
// chart's request (period, bars asked for, range start and end); the rest is
// the file. The bar array is sized as the chart window sizes it, and the
// loaders must stay inside it.

#include "program_state.h"

#include <common/PriceBarLoaders.h>

#include <algorithm>
#include <vector>

TQ_FUZZ_TARGET(bar_loaders)
{
    tqfuzz::Input input(data, size);
    ChartHeader request;
    request.Period = input.take<float>();
    request.LoadedBars = input.take<int16_t>();
    request.RangeStart = input.take<double>();
    request.RangeEnd = input.take<double>();

    tqfuzz::freshProgramState();
    request.DataPath = tqfuzz::writeScratch("Data/ASX/FUZZ.EOD", input.rest());

    using Loader = int32_t (*)(std::vector<PriceBar>&, ChartHeader&);
    for (Loader load : {DataFileRoutines::LoadBarsByRecordRange, DataFileRoutines::LoadBarsByCalendarPeriods}) {
        ChartHeader chart = request;
        std::vector<PriceBar> bars(static_cast<std::size_t>(std::clamp<int16_t>(chart.LoadedBars, 0, 1500)) + 2);
        const int32_t loaded = load(bars, chart);
        tqfuzz::check(loaded < static_cast<int32_t>(bars.size()), "the bars stored fit the array");
    }
    return 0;
}
