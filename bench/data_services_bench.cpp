// The main program's bar loaders opening a chart: 1500 bars asked for from a
// twenty-year end-of-day file, daily, weekly and monthly, by record range
// (daily charts, fixed-period charts, the scanner) and by calendar periods
// (weekly and monthly floating-period charts). DailyBars sets the daily
// load beside its plain floor.

#include "eod_fixture.h"
#include "twenty_year_folder.h"
#include "paired.h"
#include "plain_eod.h"

#include <common/DataRecords.h>
#include <common/PriceBarLoaders.h>
#include <common/ProgramState.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tqmain::fixture;

constexpr int16_t kChartBars = 1500;

const benchfixture::TwentyYearFolder& dataFolder()
{
    static const benchfixture::TwentyYearFolder instance("data-services-bench");
    return instance;
}

template <int32_t (*Load)(std::vector<PriceBar>&, ChartHeader&)>
void LoadBars(benchmark::State& state)
{
    const float period = static_cast<float>(state.range(0)) / 100.0f;
    std::vector<PriceBar> bars(kChartBars + 2);
    int32_t loaded = 0;
    for (auto _ : state) {
        ChartHeader chart;
        chart.DataPath = dataFolder().file();
        chart.Period = period;
        chart.LoadedBars = kChartBars;
        loaded = Load(bars, chart);
        benchmark::DoNotOptimize(bars.data());
    }
    if (loaded <= 0)
        state.SkipWithError("no bars loaded");
    state.counters["bars"] = loaded;
}

// The daily chart's load beside its floor, in alternating pairs (paired.h):
// the same 1500 records read plainly and scaled as the chart shows them.
void DailyBars(benchmark::State& state)
{
    std::vector<PriceBar> bars(kChartBars + 2), plainBars(kChartBars + 2);
    const std::string& path = dataFolder().file();
    int32_t loaded = 0;
    benchfixture::timeInPairs(
        state,
        [&] {
            ChartHeader chart;
            chart.DataPath = path;
            chart.Period = 1;
            chart.LoadedBars = kChartBars;
            loaded = DataFileRoutines::LoadBarsByRecordRange(bars, chart);
            benchmark::DoNotOptimize(bars.data());
            return loaded == kChartBars;
        },
        [&] {
            const int read = plaineod::readLastRecords(path.c_str(), kChartBars, plainBars.data() + 1, true);
            benchmark::DoNotOptimize(plainBars.data());
            return read == kChartBars;
        },
        "the bars were not loaded");
    state.counters["bars"] = loaded;
}

} // namespace

BENCHMARK(DailyBars)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Period x 100: daily 1, weekly 5, monthly 21.25.
BENCHMARK(LoadBars<DataFileRoutines::LoadBarsByRecordRange>)->Arg(100)->Arg(500)->Arg(2125)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadBars<DataFileRoutines::LoadBarsByCalendarPeriods>)->Arg(500)->Arg(2125)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
