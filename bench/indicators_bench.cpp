// The indicator engine over a full chart of 1500 bars: every indicator of
// the catalogue on its own and all of them in a row (a chart with every
// indicator), the moving-average family over growing charts, which must
// cost time in proportion to the bars, and the regression indicator, whose
// every window fits its points afresh: time in proportion to the bars times
// the period.

#include <indicators/CalculateInds.h>
#include <indicators/IndicatorCatalogue.h>

#include "SampleCharts.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace indicators;

using indicators::testing::placeIndicator;
using indicators::testing::randomWalk;
using Bar = indicators::testing::TestBar;

constexpr int ChartBars = 1500;
constexpr uint64_t Seed = 20240611;

using Slots = std::array<IndicatorSlot, IndicatorValues::ChartLines>;

void runOne(benchmark::State& state, const CatalogueEntry& entry, CalculateInds::Routine routine, float value5)
{
    const std::vector<Bar> bars = randomWalk(ChartBars, Seed);
    const BarView view = BarView::of<Bar>(bars);
    IndicatorValues values(IndicatorValues::ChartLines, ChartBars);
    Slots slots{};
    for (auto _ : state) {
        // Placed afresh each time, as the chart's set-up does: some
        // routines rewrite their slot (the channel index its level lines).
        placeIndicator(slots, entry, 1, ChartBars);
        slots[0].Value5 = value5 < 0 ? slots[0].Value5 : value5;
        if (!routine(view, values, slots, 1))
            state.SkipWithError("the calculation failed");
        benchmark::DoNotOptimize(values(1, ChartBars));
    }
}

void BM_WholeCatalogue(benchmark::State& state)
{
    const std::vector<Bar> bars = randomWalk(ChartBars, Seed);
    const BarView view = BarView::of<Bar>(bars);
    IndicatorValues values(IndicatorValues::ChartLines, ChartBars);
    Slots slots{};
    for (auto _ : state) {
        for (const CatalogueEntry& entry : indicatorCatalogue()) {
            placeIndicator(slots, entry, 1, ChartBars);
            if (!entry.calculate(view, values, slots, 1))
                state.SkipWithError("a calculation failed");
        }
        benchmark::DoNotOptimize(values(1, ChartBars));
    }
}
BENCHMARK(BM_WholeCatalogue)->Unit(benchmark::kMicrosecond);

// A member of the moving-average family over a chart of state.range(0) bars.
void runAverage(benchmark::State& state, int id, float type)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<Bar> bars = randomWalk(count, Seed);
    const BarView view = BarView::of<Bar>(bars);
    IndicatorValues values(IndicatorValues::ChartLines, count);
    Slots slots{};
    const CatalogueEntry& entry = *findIndicator(id);
    placeIndicator(slots, entry, 1, count);
    slots[0].Value2 = type;
    for (auto _ : state) {
        if (!entry.calculate(view, values, slots, 1))
            state.SkipWithError("the calculation failed");
        benchmark::DoNotOptimize(values(1, count));
    }
    state.SetComplexityN(count);
}

// The regression indicator over a full chart with a period of
// state.range(0) bars.
void BM_RegressionPeriod(benchmark::State& state)
{
    const int period = static_cast<int>(state.range(0));
    const std::vector<Bar> bars = randomWalk(ChartBars, Seed);
    const BarView view = BarView::of<Bar>(bars);
    IndicatorValues values(IndicatorValues::ChartLines, ChartBars);
    Slots slots{};
    placeIndicator(slots, *findIndicator(41), 1, ChartBars);
    slots[0].Value1 = static_cast<float>(period);
    for (auto _ : state) {
        if (!CalculateInds::CalculateLRI(view, values, slots, 1))
            state.SkipWithError("the calculation failed");
        benchmark::DoNotOptimize(values(1, ChartBars));
    }
    state.SetComplexityN(period);
}
BENCHMARK(BM_RegressionPeriod)->RangeMultiplier(2)->Range(7, 224)->Complexity(benchmark::oN)->Unit(
    benchmark::kMicrosecond);

void registerAll()
{
    for (const CatalogueEntry& entry : indicatorCatalogue()) {
        const std::string name = "Indicator/" + std::to_string(entry.id) + " " + std::string(entry.name);
        benchmark::RegisterBenchmark(name.c_str(), [&entry](benchmark::State& state) {
            runOne(state, entry, entry.calculate, -1);
        })->Unit(benchmark::kMicrosecond);
    }
    // The average range has no id of its own; the ATR stops use it when
    // their volatility kind is 1.
    benchmark::RegisterBenchmark("Indicator/AverageRange", [](benchmark::State& state) {
        runOne(state, *findIndicator(37), CalculateInds::CalculateAverageRange, -1);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Indicator/74 on the average range", [](benchmark::State& state) {
        runOne(state, *findIndicator(74), CalculateInds::CalculateATRStop, 1);
    })->Unit(benchmark::kMicrosecond);

    struct Average {
        const char* name;
        int id;
        float type;
    };
    // Value2 is the average type, or the degree of the regression.
    const Average family[] = {
        {"MovingAverage/simple", 6, 0},        {"MovingAverage/exponential", 6, 1},
        {"MovingAverage/weighted", 6, 2},      {"MovingAverage/volume-weighted", 6, 3},
        {"VolumeAverage/simple", 23, 0},       {"VolumeAverage/exponential", 23, 1},
        {"VolumeAverage/weighted", 23, 2},     {"MovingAverageCrossover/simple", 62, 0},
        {"Regression/straight line", 41, 1},   {"Regression/cubic", 41, 3},
    };
    for (const Average& average : family) {
        benchmark::RegisterBenchmark(average.name, [average](benchmark::State& state) {
            runAverage(state, average.id, average.type);
        })
            ->RangeMultiplier(2)
            ->Range(375, 12000)
            ->Complexity(benchmark::oN)
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
