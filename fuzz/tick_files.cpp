// The tick files an intraday chart reads besides its minute file: the eMini
// and index overlay minutes ("data/TIC/FUT-TCE<year>.DAT",
// "FUT-XJO<year>.DAT") read from a moment on, and a simulated chart's tick
// file (".tic") loaded as its bars. The input starts with the moment the
// overlay reads from; the rest is the file.

#include "frame.h"

#include <chart/overlays/MinuteOverlay.h>
#include <intraday/TICDataRoutines.h>

#include <vector>

TQ_FUZZ_TARGET(tick_files)
{
    tqfuzz::Input input(data, size);
    const auto from = input.take<double>();
    const auto file = input.rest();
    tqfuzz::writeScratch("data/TIC/FUT-TCE2026.DAT", file);
    tqfuzz::writeScratch("data/TIC/FUT-XJO2026.DAT", file);

    const chart::ProgramMinuteFiles minutes(tqfuzz::scratchFolder());
    for (auto market : {chart::MinuteMarket::EMini, chart::MinuteMarket::XJO}) {
        std::size_t visited = 0;
        minutes.read(market, 2026, from, [&](const chart::MinuteRecord& record) {
            (void)chart::MinuteKey(record.DateTime);
            return ++visited < 2000;
        });
        tqfuzz::check(visited <= file.size() / chart::kMinuteRecordSize, "the overlay reads the file's records");
    }

    ChartHeader header;
    header.DataPath = tqfuzz::writeScratch("TICSim/PRACTICE.tic", file);
    std::vector<PriceBar> bars;
    const int32_t loaded = intraday::LoadTICChart(bars, header);
    tqfuzz::check(loaded >= 0 && loaded <= intraday::kMostIntradayBars && header.LoadedBars == loaded,
                  "a simulated chart holds what it may");
    return 0;
}
