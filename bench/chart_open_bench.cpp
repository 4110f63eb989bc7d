// Opening a chart with ten indicators: 1500 daily bars loaded from a
// twenty-year end-of-day file, price and volume recorded, ten indicators set
// up, calculated and recorded (moving average, Bollinger bands, MACD, RSI,
// stochastic, ADX, ATR, CCI, OBV and the volume average), and every pane's
// layers played into a 1600 x 1000 image, as a chart window does when a
// chart with a style opens.

#include "eod_fixture.h"
#include "twenty_year_folder.h"

#include <chart/ChartOperations.h>
#include <chart/ChartState.h>

#include <common/ChartRequest.h>
#include <common/ProgramState.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qt_bench_main.h"

namespace {

namespace fs = std::filesystem;
using namespace tqmain::fixture;

constexpr int kChartBars = 1500;
const QSize kImage(1600, 1000);

const benchfixture::TwentyYearFolder& dataFolder()
{
    static const benchfixture::TwentyYearFolder instance("chart-open-bench");
    return instance;
}

// The chart window around the operations, without a window: fixed pane
// sizes, nothing shown until the end.
class BenchSide : public chart::ChartWindowSide {
public:
    chart::DisplaySurfaces& surfaces() override { return m_surfaces; }
    void UpdateDisplayAreas(int, int, int, int) override {}
    void ClearDisplayAreas() override {}
    void setCaption(const std::string&) override {}

private:
    chart::FixedSurfaces m_surfaces{QSize(1600, 250)};
};

// Plays the price, indicator and volume panes stacked into the image.
void playPanes(const chart::ChartState& state, QImage& image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    const std::array<QRect, 4> panes{QRect(0, 0, 1600, 500), QRect(0, 500, 1600, 250), QRect(0, 750, 1600, 1),
                                     QRect(0, 750, 1600, 250)};
    for (int area = 0; area <= chart::DisplayAreaId::Volume; ++area) {
        chart::PlayMapping mapping;
        mapping.Viewport = panes[std::size_t(area)];
        for (int layer = 0; layer < chart::kLayersPerArea; ++layer)
            if (!state.Layers.at(area, layer).empty())
                chart::PlayLayer(painter, state.Layers.at(area, layer), mapping);
    }
}

void OpenChartWithTenIndicators(benchmark::State& state)
{
    settingsStore() = SettingsStore{};
    FactorySettings::DefaultColourSettings();
    FactorySettings::DefaultIndicatorSettings(0);
    // The oscillators in the indicator pane, the overlays over the price.
    for (int id : {7, 1, 2, 19, 37, 50, 28})
        settingsStore().Indicators[id].DisplayArea = 1;
    for (int id : {6, 10})
        settingsStore().Indicators[id].DisplayArea = 0;
    const std::vector<int16_t> ids{6, 10, 7, 1, 2, 19, 37, 50, 28, 23};

    DataFileRoutines::ResetChartRequest();
    ChartRequestRecord& request = programState().ChartRequest;
    request.DataPath = dataFolder().file();
    request.Symbol = "BHP";
    request.Market = "ASX";
    request.BarsToLoad = kChartBars;
    request.Period = 1;
    request.LoadMode = 1;
    request.RightMarginBars = kChartBars / 10.0f;

    QImage image(kImage, QImage::Format_RGB32);
    chart::ChartWindowSettings settings;
    int filled = 0;
    for (auto _ : state) {
        chart::ChartState chartState;
        BenchSide side;
        chart::ChartOperations operations(chartState, side, settings);
        if (operations.LoadTheStock(0, request) != kChartBars) {
            state.SkipWithError("the chart did not load");
            return;
        }
        for (int16_t id : ids)
            operations.SetupIndicator(id);
        playPanes(chartState, image);
        filled = 0;
        for (const auto& slot : chartState.IndicatorSlots)
            filled += slot.GroupSlot > 0 ? 1 : 0;
        benchmark::ClobberMemory();
    }
    state.counters["slots"] = filled;
}

} // namespace

BENCHMARK(OpenChartWithTenIndicators)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QGuiApplication>(argc, argv);
}
