// Drawing a 1500-bar chart: recording the price and volume layers of each
// ordinary chart type, and playing them stretched into a 1600 x 1000 image,
// as a chart window does when it opens or is resized; recording an
// indicator's series and the swing chart.

#include <chart/drawing/DrawingFunctions.h>
#include <chart/drawing/IndicatorDrawing.h>
#include <chart/drawing/Layers.h>
#include <chart/drawing/SwingDrawing.h>
#include <chart/geometry/ScalingFunctions.h>

#include <platform/numeric.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "qt_bench_main.h"

namespace {

constexpr int kBars = 1500;
const QSize kImage(1600, 1000);
const QRect kPricePane(0, 0, 1600, 700);
const QRect kVolumePane(0, 700, 1600, 300);

// A seeded random walk of 1500 daily bars (bars[0] unused).
std::vector<PriceBar> chartBars()
{
    platform::Random random(1500);
    std::vector<PriceBar> bars(kBars + 2);
    double close = 20;
    for (int i = 1; i <= kBars; ++i) {
        const double open = close * (1 + 0.01 * (random.next() - 0.5));
        close = open * (1 + 0.03 * (random.next() - 0.5));
        bars[static_cast<std::size_t>(i)] =
            PriceBar{1, 38000.0 + i + 2 * (i / 5), static_cast<float>(open), static_cast<float>(std::max(open, close) * 1.01),
                     static_cast<float>(std::min(open, close) * 0.99), static_cast<float>(close),
                     static_cast<int32_t>(500 + 3000 * random.next()), 0};
    }
    return bars;
}

struct Chart {
    explicit Chart(int16_t chartType) : bars(chartBars())
    {
        header.ChartType = chartType;
        header.Period = 1;
        header.LoadedBars = kBars;
        header.FullViewBars = kBars;
        header.FirstVisibleBar = 1;
        header.LastVisibleBar = kBars;
        header.FreeSpaceBars = kBars / 10.0f;
        chart::ScaleTheChart(bars, header);
    }

    void record()
    {
        price.clear();
        volume.clear();
        chart::LayerDC priceDC(price, env);
        chart::LayerDC volumeDC(volume, env);
        chart::PlotPriceBars(priceDC, &volumeDC, bars, header);
    }

    void play(QImage& image) const
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        chart::PlayMapping mapping;
        mapping.Viewport = kPricePane;
        chart::PlayLayer(painter, price, mapping);
        mapping.Viewport = kVolumePane;
        chart::PlayLayer(painter, volume, mapping);
    }

    std::vector<PriceBar> bars;
    ChartHeader header;
    chart::ChartSettings settings;
    chart::DrawEnv env{&settings, 0, nullptr};
    chart::Layer price;
    chart::Layer volume;
};

void RecordLayers(benchmark::State& state)
{
    Chart chart(static_cast<int16_t>(state.range(0)));
    for (auto _ : state) {
        chart.record();
        benchmark::DoNotOptimize(chart.price.commandCount());
    }
}

void PlayLayers(benchmark::State& state)
{
    Chart chart(static_cast<int16_t>(state.range(0)));
    chart.record();
    QImage image(kImage, QImage::Format_RGB32);
    for (auto _ : state) {
        chart.play(image);
        benchmark::ClobberMemory();
    }
}

void RecordAndPlayLayers(benchmark::State& state)
{
    Chart chart(static_cast<int16_t>(state.range(0)));
    QImage image(kImage, QImage::Format_RGB32);
    for (auto _ : state) {
        chart.record();
        chart.play(image);
        benchmark::ClobberMemory();
    }
}

// Adding one drawn line to a layer that already holds a whole chart.
void AddLineToFullLayer(benchmark::State& state)
{
    Chart chart(1);
    chart.record();
    float y = 5000;
    for (auto _ : state) {
        int32_t width = 0;
        chart::DrawLineToMetaFile(chart.price, chart.env, 2000, y, 16000, y, 0, width, 0xFF0000);
        y = y > 19000 ? 5000 : y + 1;
    }
}

// An indicator's line over all 1500 bars with its two levels, and a
// histogram of the same values, as a chart draws them for every plot slot.
void RecordIndicatorSeries(benchmark::State& state)
{
    const bool histogram = state.range(0) != 0;
    indicators::IndicatorValues values(1, kBars);
    platform::Random random(7);
    for (int bar = 1; bar <= kBars; ++bar)
        values(1, bar) = static_cast<float>(random.next()) - 0.5f;
    std::vector<indicators::IndicatorSlot> plotSlots(1);
    auto& slot = plotSlots[0];
    slot.IndicatorId = histogram ? 10 : 1;
    slot.GroupSlot = 1;
    slot.ScaleMin = -50;
    slot.ScaleMax = 50;
    slot.ScaleUnit = 0.005f;
    slot.Level1 = 30;
    slot.Level2 = 70;
    slot.BarSpacing = 16500.0f / kBars;
    slot.FirstValidBar = 1;
    slot.LastPlotBar = kBars;
    chart::ChartSettings settings;
    chart::Layer layer;
    for (auto _ : state) {
        layer.clear();
        slot.FirstPlotBar = 1;
        chart::LayerDC dc(layer, chart::DrawEnv{&settings, 1, nullptr});
        if (histogram)
            chart::PlotIndicatorHistogram(dc, plotSlots, values, 1);
        else
            chart::PlotIndicatorLine(dc, plotSlots, values, 1);
        benchmark::DoNotOptimize(layer.commandCount());
    }
}

// The swing chart of 1500 bars: the swing calculation and its step line.
void RecordSwingChart(benchmark::State& state)
{
    Chart chart(8);
    chart.header.SwingSize = 2;
    for (auto _ : state) {
        chart.price.clear();
        chart.volume.clear();
        chart::LayerDC priceDC(chart.price, chart.env);
        chart::LayerDC volumeDC(chart.volume, chart.env);
        chart::PlotSwingChart(priceDC, &volumeDC, chart.bars, chart.header);
        benchmark::DoNotOptimize(chart.price.commandCount());
    }
}

// Bar, line, candlestick, channel and watermark charts.
#define CHART_TYPES ->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond)
BENCHMARK(RecordLayers) CHART_TYPES;
BENCHMARK(PlayLayers) CHART_TYPES;
BENCHMARK(RecordAndPlayLayers) CHART_TYPES;
BENCHMARK(AddLineToFullLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordIndicatorSeries)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordSwingChart)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QGuiApplication>(argc, argv);
}
