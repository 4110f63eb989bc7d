// A drawing tool keeping up with the mouse: one step of a rubber band (the
// line drawn last erased, the new one drawn, the touched part of the pane
// painted) over a 1500-bar chart on a 1600 x 1000 pane, and one step of the
// rounding-arc band, which wipes the transient picture and plays a small
// layer instead.

#include <tools/RubberBand.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/drawing/PictureBox.h>
#include <chart/geometry/ScalingFunctions.h>

#include <platform/numeric.h>
#include <platform/twips.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "qt_bench_main.h"

namespace {

constexpr int kBars = 1500;

// The pane with a 1500-bar chart played into it, shown.
struct Pane {
    Pane()
    {
        platform::Random random(1500);
        std::vector<PriceBar> bars(kBars + 2);
        double close = 20;
        for (int i = 1; i <= kBars; ++i) {
            const double open = close * (1 + 0.01 * (random.next() - 0.5));
            close = open * (1 + 0.03 * (random.next() - 0.5));
            bars[std::size_t(i)] = PriceBar{1, 38000.0 + i + 2 * (i / 5), float(open),
                                            float(std::max(open, close) * 1.01), float(std::min(open, close) * 0.99),
                                            float(close), int32_t(500 + 3000 * random.next()), 0};
        }
        ChartHeader header;
        header.ChartType = 1;
        header.Period = 1;
        header.LoadedBars = kBars;
        header.FullViewBars = kBars;
        header.FirstVisibleBar = 1;
        header.LastVisibleBar = kBars;
        chart::ScaleTheChart(bars, header);
        chart::Layer layer;
        chart::ChartSettings settings;
        chart::LayerDC dc(layer, chart::DrawEnv{&settings, 0, nullptr});
        chart::PlotPriceBars(dc, nullptr, bars, header);
        box.resize(1600, 1000);
        box.show();
        box.playLayer(layer);
        QApplication::processEvents();
    }
    // A mouse position along a sweep, twips.
    QPointF mouse(int step) const
    {
        const double t = (step % 400) / 400.0;
        return {platform::twipsFromPixels(200 + 1200 * t), platform::twipsFromPixels(800 - 500 * t + 40 * std::sin(step))};
    }
    chart::PictureBox box;
};

void RubberBandStep(benchmark::State& state)
{
    Pane pane;
    const QPointF anchor(platform::twipsFromPixels(100), platform::twipsFromPixels(900));
    QLineF drawn(anchor, anchor);
    int step = 0;
    for (auto _ : state) {
        const QLineF next(anchor, pane.mouse(++step));
        tools::StepBand(pane.box, drawn, next);
        drawn = next;
        QApplication::processEvents();
    }
}

void RoundingArcStep(benchmark::State& state)
{
    Pane pane;
    const QPointF anchor(platform::twipsFromPixels(100), platform::twipsFromPixels(900));
    int step = 0;
    for (auto _ : state) {
        const QPointF mouse = pane.mouse(++step);
        chart::Layer band;
        chart::ChartSettings settings;
        chart::LayerDC dc(band, chart::DrawEnv{&settings, 0, nullptr});
        int32_t width = 1;
        chart::DrawChartLine(dc, float(anchor.x()), float(anchor.y()), float(mouse.x()), float(mouse.y()), 0, width, 255);
        chart::DrawArcThroughPoints(dc, float(anchor.x()), float(anchor.y()), float(mouse.x()), float(mouse.y()), 0, 1,
                                    255);
        tools::ShowTransient(pane.box, band);
        QApplication::processEvents();
    }
}

BENCHMARK(RubberBandStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoundingArcStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv);
}
