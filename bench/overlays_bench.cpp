// The automatic overlays of a 1500-bar chart beside the swing routine they
// are built on: the filtered wave, the automatic trend channels and the
// automatic support and resistance levels, each computed into the chart's
// stores without a window.

#include <tools/AutoOverlays.h>

#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ChartState.h>
#include <chart/state/DrawnObjects.h>

#include <indicators/CalculateInds.h>

#include <platform/numeric.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <span>
#include <vector>

namespace {

constexpr int kBars = 1500;
namespace CI = indicators::CalculateInds;

// A scaled 1500-bar chart of a random walk, its stores empty.
struct Chart {
    Chart()
    {
        platform::Random random(1500);
        state.PriceBars.assign(kBars + 2, PriceBar{});
        double close = 20;
        for (int i = 1; i <= kBars; ++i) {
            const double open = close * (1 + 0.01 * (random.next() - 0.5));
            close = open * (1 + 0.03 * (random.next() - 0.5));
            state.PriceBars[std::size_t(i)] =
                PriceBar{1, 38000.0 + i + 2 * (i / 5), float(open), float(std::max(open, close) * 1.01),
                         float(std::min(open, close) * 0.99), float(close), int32_t(500 + 3000 * random.next()), 0};
        }
        state.PriceBars.resize(kBars + 1);
        ChartHeader& h = state.Header;
        h.ChartType = 1;
        h.Period = 1;
        h.LoadedBars = kBars;
        h.FullViewBars = kBars;
        h.FirstVisibleBar = 1;
        h.LastVisibleBar = kBars;
        chart::ScaleTheChart(state.PriceBars, h);
    }
    void clearStores()
    {
        state.Objects.LineCount = 0;
        state.Objects.UndoCount = 0;
        state.Header.TrendHugFactor = 0;
    }
    indicators::BarView bars() const
    {
        return indicators::BarView::of(std::span<const PriceBar>(state.PriceBars).subspan(1, kBars));
    }

    chart::ChartState state;
    chart::DrawnObjectsSide side;
    chart::DrawnObjectStore store{state, side};
};

// The 5 % zig-zag of the whole chart: what the channels and the wave build on.
void SwingPointsAlone(benchmark::State& run)
{
    Chart chart;
    std::vector<CI::WavePoint> points;
    for (auto _ : run) {
        points.assign(kBars, {});
        benchmark::DoNotOptimize(
            CI::FindSwingPointsByPercent(chart.bars(), points, {1, 5, kBars}, CI::WavePointsPadded));
    }
}

void FilteredWave(benchmark::State& run)
{
    Chart chart;
    chart.state.Header.WaveStart = 2;
    chart.state.Header.WaveSize = 5;
    for (auto _ : run)
        benchmark::DoNotOptimize(tools::ComputeHeaderWave(chart.state));
}

void TrendChannels(benchmark::State& run)
{
    Chart chart;
    for (auto _ : run) {
        chart.clearStores();
        benchmark::DoNotOptimize(tools::StoreAutoTrendChannels(chart.state, chart.store, 5));
    }
}

void SupportAndResistance(benchmark::State& run)
{
    Chart chart;
    for (auto _ : run) {
        chart.clearStores();
        benchmark::DoNotOptimize(tools::StoreAutoSRLevels(chart.state, chart.store));
    }
}

BENCHMARK(SwingPointsAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(FilteredWave)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrendChannels)->Unit(benchmark::kMicrosecond);
BENCHMARK(SupportAndResistance)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
