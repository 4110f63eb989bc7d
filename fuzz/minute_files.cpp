// A minute file (".MIN") of "data/TIC" opened through the tick library as
// "Open Tick Chart" opens it, its last day loaded as an intraday chart at
// the interval asked for, its days counted and stepped, a record looked up
// by its time, and the file cut to its first days. The input starts with the
// interval in minutes and the chart's start and end as minutes after the
// last day's midnight; the rest is the file.

#include "frame.h"

#include <intraday/TICDataRoutines.h>
#include <outside/ticlib02.h>

#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/paths.h>

#include <cmath>
#include <vector>

TQ_FUZZ_TARGET(minute_files)
{
    tqfuzz::Input input(data, size);
    const auto interval = input.take<uint8_t>();
    const auto startMinute = input.take<int16_t>();
    const auto endMinute = input.take<int16_t>();
    const auto file = input.rest();
    const std::string path = tqfuzz::writeScratch("data/TIC/FUT-SPI2026.MIN", file);
    intraday::ticState() = intraday::TICState{};
    intraday::ticState().TICFolder = platform::paths::parent(path);

    const int32_t records = intraday::GetMINFileInfo(path);
    tqfuzz::check(records >= 0 && records <= static_cast<int64_t>(file.size() / 32), "a file holds its records");
    std::string opened = path;
    if (intraday::OpenMINFile(opened) <= 0)
        return 0;
    const double last = intraday::ticState().LastMINDateTime;
    // The system's dates: 1 January 1902 to 28 February 2100.
    if (!(last >= 730 && last < 73110))
        return 0;
    const double day = std::floor(last);

    ChartHeader header;
    header.DataPath = path;
    header.Symbol = "FUT-SPI2026";
    header.TickStart = day + startMinute / 1440.0;
    header.TickEnd = day + endMinute / 1440.0;
    header.TickPeriod = interval;
    std::vector<PriceBar> bars;
    const int32_t loaded = intraday::LoadTICChart(bars, header);
    tqfuzz::check(loaded >= 0 && loaded <= intraday::kMostIntradayBars && header.LoadedBars == loaded,
                  "an intraday chart holds what it may");

    intraday::LibraryTickDays days;
    for (int32_t d = std::max(days.FirstDay(), static_cast<int32_t>(day) - 3); d <= days.LastDay() && d <= day; ++d)
        (void)days.TestAvailableTICDates(d);
    (void)TICLib02::GetNumOfTICRecordDays();
    double at = 0;
    float open = 0, high = 0, low = 0, close = 0, volume = 0, interest = 0;
    for (double moment : {-1.0, header.TickStart, intraday::ticState().FirstMINDateTime})
        TICLib02::ReadMINDataByDateTime(moment, at, open, high, low, close, volume, interest);

    const std::string copy = platform::paths::join(platform::paths::parent(path), "CUT.MIN");
    platform::copyFile(path, copy, true);
    const int32_t kept = TICLib02::CutMINDataFile(copy, intraday::ticState().FirstMINDateTime, day);
    tqfuzz::check(kept <= records, "a cut keeps no more than the file held");
    if (kept == 0)
        tqfuzz::check(platform::fileSize(copy) == static_cast<int64_t>(file.size()), "a cut of nothing leaves the file");
    return 0;
}
