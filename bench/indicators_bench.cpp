// The indicator engine over a full chart of 1500 bars: every indicator of
// the catalogue on its own and all of them in a row (a chart with every
// indicator), the moving-average family over growing charts, which must
// cost time in proportion to the bars, and the regression indicator, whose
// every window fits its points afresh: time in proportion to the bars times
// the period. The indicators that read the instrument's own end-of-day file
// run on files of growing history: the big money index and the rate of
// return seek to the records they need, so their cost stays flat; the Gann
// swing chart grows out of the whole history by design. Eleven indicators
// that the common analysis libraries share with the engine run beside plain
// loops written as such a library writes them (plain_indicators.h), each
// with its ratio `vs_plain`, and all eleven together give the geometric mean
// of the ratios and the largest.

#include <indicators/CalculateInds.h>
#include <indicators/IndicatorCatalogue.h>
#include <indicators/IndicatorFiles.h>

#include "IndicatorBaselines.h"
#include "SampleCharts.h"
#include "plain_indicators.h"
#include "eod_fixture.h"

#include <platform/files.h>
#include <platform/records.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace indicators;

using indicators::testing::placeIndicator;
using indicators::testing::randomWalk;
using Bar = indicators::testing::TestBar;

constexpr int ChartBars = 1500;
constexpr uint64_t Seed = 20240611;

using Slots = std::array<IndicatorSlot, IndicatorValues::ChartLines>;

// A data folder and a subscription folder under the system's temporary
// folder, removed at exit.
class ScratchFolders {
public:
    ScratchFolders()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tq-indicators-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_path = pattern;
        std::filesystem::create_directories(data());
        std::filesystem::create_directories(kestrel());
    }
    ~ScratchFolders()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string data() const { return m_path + "/Data"; }
    std::string kestrel() const { return m_path + "/Kestrel"; }

private:
    std::string m_path;
};

void writeEod(const std::string& file, const std::vector<PriceBar>& records)
{
    const std::string bytes = tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records), records);
    if (!platform::writeFileAtomic(file, bytes))
        throw std::runtime_error("cannot write " + file);
}

std::vector<PriceBar> recordsOf(const std::vector<Bar>& bars)
{
    std::vector<PriceBar> records;
    for (const Bar& bar : bars)
        records.push_back(PriceBar{1, bar.Date, bar.Open, bar.High, bar.Low, bar.Close, bar.Volume, bar.OpenInterest});
    return records;
}

// `years` of weekday history ending with `chart`.
std::vector<PriceBar> historyEndingWith(const std::vector<Bar>& chart, int years)
{
    const int before = std::max(0, years * 260 - static_cast<int>(chart.size()));
    std::vector<PriceBar> records = recordsOf(randomWalk(before, Seed + 1));
    int32_t date = static_cast<int32_t>(chart.front().Date);
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        record->Date = date = DECDATE(date);
    const std::vector<PriceBar> tail = recordsOf(chart);
    records.insert(records.end(), tail.begin(), tail.end());
    return records;
}

// What the chart offers the rows that read more than its bars: the
// instrument's file with `years` of history, the two index files, a
// subscription record on every bar, and itself as the overlay.
class ChartFiles {
public:
    ChartFiles(const std::vector<Bar>& chart, int years)
        : m_overlay(BarView::of<Bar>(chart))
    {
        const std::vector<PriceBar> records = historyEndingWith(chart, years);
        writeEod(m_folders.data() + "/BENCH.EOD", records);
        writeEod(m_folders.data() + "/XJO.EOD", records);
        std::vector<PriceBar> other = records;
        for (std::size_t i = 0; i < other.size(); ++i)
            other[i].Close *= 1.5f + 0.01f * float(i % 17);
        writeEod(m_folders.data() + "/OS-S&P.EOD", other);
        std::vector<uint8_t> kestrel(chart.size() * 32);
        platform::ByteWriter writer(kestrel);
        for (const Bar& bar : chart)
            writer.f64(bar.Date).f64(bar.Close / 10.0).f64(0).f64(bar.High - bar.Low);
        platform::writeFileAtomic(m_folders.kestrel() + "/BENCH.WRT", kestrel);
        m_files = tqMainIndicatorFiles(m_folders.data(), m_folders.kestrel());
        m_sources = ChartSources{m_files.get(), "BENCH", 1, &m_overlay};
    }
    const ChartSources& sources() const { return m_sources; }
    // The same files for the plain baselines, by their paths.
    baselines::Sources plainSources(const baselines::Series* overlay) const
    {
        return {m_folders.data() + "/BENCH.EOD", m_folders.data() + "/XJO.EOD", m_folders.data() + "/OS-S&P.EOD",
                m_folders.kestrel() + "/BENCH.WRT", overlay};
    }

private:
    ScratchFolders m_folders;
    std::unique_ptr<IndicatorFiles> m_files;
    BarView m_overlay;
    ChartSources m_sources;
};

struct BenchChart {
    std::vector<Bar> bars = randomWalk(ChartBars, Seed);
    ChartFiles files{bars, 6};
    baselines::Series series{bars};
    // The chart is its own overlay.
    baselines::Sources plainSources = files.plainSources(&series);
};

BenchChart& benchChart()
{
    static BenchChart chart;
    return chart;
}

constexpr float NotWritten = -12345.5f;

// Where the routine and its baseline first disagree; empty when they agree
// on every cell of every line.
std::string disagreement(const IndicatorValues& routine, const baselines::Lines& plain, int lines)
{
    for (int line = 1; line <= lines; ++line) {
        for (int bar = 1; bar <= ChartBars; ++bar) {
            const float a = routine(line, bar), b = plain(line, bar);
            if (std::memcmp(&a, &b, sizeof(float)) != 0)
                return "line " + std::to_string(line) + " bar " + std::to_string(bar) + ": routine "
                       + std::to_string(a) + ", baseline " + std::to_string(b);
        }
    }
    return {};
}

// A row against the plain single pass of its formula, run in turn so that
// both see the same machine. Time is the routine's; the counters give the
// routine's and the baseline's nanoseconds per bar, each from its fastest
// turn (the cost when nothing else interrupts it, on a shared machine), and
// their ratio. The baseline must first agree with the routine on every
// value.
void runAgainstBaseline(benchmark::State& state, const CatalogueEntry& entry, baselines::Baseline baseline)
{
    using Clock = std::chrono::steady_clock;
    const BenchChart& chart = benchChart();
    const BarView view = BarView::of<Bar>(chart.bars);
    IndicatorValues values(IndicatorValues::ChartLines, ChartBars);
    baselines::Lines plain(entry.lineCount(), ChartBars);
    Slots slots{};

    values.fill(NotWritten);
    plain.fill(NotWritten);
    placeIndicator(slots, entry, 1, ChartBars);
    if (!calculateIndicator(entry, chart.files.sources(), view, values, slots, 1)) {
        state.SkipWithError("the calculation failed");
        return;
    }
    baseline(chart.series, chart.plainSources, plain);
    if (const std::string where = disagreement(values, plain, entry.lineCount()); !where.empty()) {
        state.SkipWithError(("the baseline disagrees at " + where).c_str());
        return;
    }

    double routineSeconds = 1e9, baselineSeconds = 1e9;
    for (auto _ : state) {
        placeIndicator(slots, entry, 1, ChartBars);
        const auto start = Clock::now();
        const bool done = calculateIndicator(entry, chart.files.sources(), view, values, slots, 1);
        const auto routineEnd = Clock::now();
        baseline(chart.series, chart.plainSources, plain);
        const auto baselineEnd = Clock::now();
        benchmark::DoNotOptimize(values(1, ChartBars));
        benchmark::DoNotOptimize(plain(1, ChartBars));
        if (!done)
            state.SkipWithError("the calculation failed");
        const double routineTime = std::chrono::duration<double>(routineEnd - start).count();
        routineSeconds = std::min(routineSeconds, routineTime);
        baselineSeconds = std::min(baselineSeconds, std::chrono::duration<double>(baselineEnd - routineEnd).count());
        state.SetIterationTime(routineTime);
    }
    state.counters["ns/bar"] = routineSeconds / ChartBars * 1e9;
    state.counters["baseline ns/bar"] = baselineSeconds / ChartBars * 1e9;
    state.counters["vs_plain"] = baselineSeconds > 0 ? routineSeconds / baselineSeconds : 0;
}

// ---- Eleven indicators against a plain library's loops ----------------------------
//
// The indicators the common technical-analysis libraries share with the
// engine, each run by the engine as the scanner and the optimiser run it
// (numbers only, CalcOnly) and by the plain loops of plain_indicators.h on
// the same bars with the same settings. Both must first agree to rounding
// on every value; then they run in turn and each one's fastest turn counts.

struct SharedRow {
    const char* name;
    int id;
    // Settings over the factory ones, Value1..Value6 (NaN: keep).
    std::array<float, 6> settings;
    int lines;
    // The agreement asked for: a part in `tolerance` of the value, or of 1
    // for values below 1.
    double tolerance;
    // The plain computation into `out` (lines 1.. as the engine's).
    void (*plain)(const plainind::Prices<Bar>& p, std::array<plainind::Line, 4>& out);
};

constexpr float Keep = std::numeric_limits<float>::quiet_NaN();

const SharedRow sharedRows[] = {
    {"SMA", 6, {21, 0, Keep, Keep, Keep, 0}, 1, 1e-4, [](const auto& p, auto& out) { plainind::sma(p, 21, out[0]); }},
    {"EMA", 6, {21, 1, Keep, Keep, Keep, 0}, 1, 1e-4, [](const auto& p, auto& out) { plainind::ema(p, 21, out[0]); }},
    {"WMA", 6, {21, 2, Keep, Keep, Keep, 0}, 1, 1e-4, [](const auto& p, auto& out) { plainind::wma(p, 21, out[0]); }},
    {"MACD", 7, {12, 26, 9, Keep, Keep, Keep}, 2, 1e-4,
     [](const auto& p, auto& out) { plainind::macd(p, 12, 26, 9, out[0], out[1]); }},
    {"RSI", 1, {14, Keep, Keep, Keep, Keep, Keep}, 1, 1e-4, [](const auto& p, auto& out) { plainind::rsi(p, 14, out[0]); }},
    {"STOCH", 2, {10, 5, 3, 0, 0, Keep}, 2, 1e-4,
     [](const auto& p, auto& out) { plainind::stochastic(p, 10, 5, 3, out[3], out[0], out[1]); }},
    // The bands' deviation comes from window sums of the closes and their
    // squares that the engine slides in single precision, so the difference
    // of the two sums keeps fewer digits than the plain loops' doubles.
    {"BBANDS", 10, {21, 0, 2, 1, Keep, 0}, 3, 1e-3,
     [](const auto& p, auto& out) { plainind::bollinger(p, 21, 2, 1, out[0], out[1], out[2]); }},
    {"ATR", 37, {14, Keep, Keep, Keep, Keep, Keep}, 1, 1e-4, [](const auto& p, auto& out) { plainind::atr(p, 14, out[0]); }},
    {"WILLR", 36, {14, Keep, Keep, Keep, Keep, Keep}, 1, 1e-4,
     [](const auto& p, auto& out) { plainind::williams(p, 14, out[0]); }},
    {"ADX", 19, {14, Keep, Keep, Keep, Keep, Keep}, 1, 1e-4, [](const auto& p, auto& out) { plainind::adx(p, 14, out[0]); }},
    // The index divides a typical price's distance from its average, a
    // difference of nearly equal values, by a small deviation, so the
    // engine's single-precision typical prices and average keep a few
    // thousandths of an index point (on a scale of hundreds) fewer.
    {"CCI", 50, {20, Keep, Keep, Keep, Keep, Keep}, 1, 1e-2, [](const auto& p, auto& out) { plainind::cci(p, 20, out[0]); }},
};

// The engine's side of a shared row: its slots placed with the row's
// settings, numbers only, and its catalogue entry.
struct SharedEngine {
    const CatalogueEntry& entry;
    Slots slots{};
    IndicatorValues values{IndicatorValues::ChartLines, ChartBars};

    explicit SharedEngine(const SharedRow& row) : entry(*findIndicator(row.id))
    {
        place(row);
    }
    void place(const SharedRow& row)
    {
        placeIndicator(slots, entry, 1, ChartBars, true);
        float* fields[] = {&slots[0].Value1, &slots[0].Value2, &slots[0].Value3,
                           &slots[0].Value4, &slots[0].Value5, &slots[0].Value6};
        for (std::size_t k = 0; k < row.settings.size(); ++k)
            if (!std::isnan(row.settings[k]))
                *fields[k] = row.settings[k];
        deriveLineSettings(entry, slots, 1);
    }
};

// Where the engine and the plain loops first differ by more than the row's
// tolerance, from the engine's first valid bar; empty when they agree.
std::string sharedDisagreement(const SharedRow& row, const SharedEngine& engine,
                               const std::array<plainind::Line, 4>& plain)
{
    for (int line = 1; line <= row.lines; ++line) {
        const auto first = firstValidBar(engine.entry, engine.slots[0], line);
        for (int b = first ? int(*first) : 1; b <= ChartBars; ++b) {
            const double a = engine.values(line, b), p = plain[std::size_t(line - 1)][std::size_t(b)];
            if (!(std::fabs(a - p) <= row.tolerance * std::max({1.0, std::fabs(a), std::fabs(p)})))
                return "line " + std::to_string(line) + " bar " + std::to_string(b) + ": engine " + std::to_string(a)
                       + ", plain " + std::to_string(p);
        }
    }
    return {};
}

// One turn of a shared row: the engine's time and the plain loops' time.
struct SharedTurn {
    double engine;
    double plain;
};

SharedTurn sharedTurn(const SharedRow& row, SharedEngine& engine, std::array<plainind::Line, 4>& plain, bool& failed)
{
    using Clock = std::chrono::steady_clock;
    const BenchChart& chart = benchChart();
    const BarView view = BarView::of<Bar>(chart.bars);
    const plainind::Prices<Bar> prices{chart.bars};
    engine.place(row);
    const auto start = Clock::now();
    failed |= !engine.entry.calculate(view, engine.values, engine.slots, 1);
    const auto engineEnd = Clock::now();
    row.plain(prices, plain);
    const auto plainEnd = Clock::now();
    benchmark::DoNotOptimize(engine.values(1, ChartBars));
    benchmark::DoNotOptimize(plain[0][ChartBars]);
    return {std::chrono::duration<double>(engineEnd - start).count(),
            std::chrono::duration<double>(plainEnd - engineEnd).count()};
}

// Both sides of a row, checked against each other; false (and the state
// skipped) when the engine fails or they disagree.
bool sharedAgree(benchmark::State& state, const SharedRow& row, SharedEngine& engine,
                 std::array<plainind::Line, 4>& plain)
{
    bool failed = false;
    sharedTurn(row, engine, plain, failed);
    if (failed) {
        state.SkipWithError((std::string(row.name) + ": the calculation failed").c_str());
        return false;
    }
    if (const std::string where = sharedDisagreement(row, engine, plain); !where.empty()) {
        state.SkipWithError((std::string(row.name) + ": the plain loops disagree at " + where).c_str());
        return false;
    }
    return true;
}

void runShared(benchmark::State& state, const SharedRow& row)
{
    SharedEngine engine(row);
    std::array<plainind::Line, 4> plain;
    if (!sharedAgree(state, row, engine, plain))
        return;
    double engineSeconds = 1e9, plainSeconds = 1e9;
    bool failed = false;
    for (auto _ : state) {
        const SharedTurn turn = sharedTurn(row, engine, plain, failed);
        engineSeconds = std::min(engineSeconds, turn.engine);
        plainSeconds = std::min(plainSeconds, turn.plain);
        state.SetIterationTime(turn.engine);
    }
    if (failed)
        state.SkipWithError("the calculation failed");
    state.counters["ns/bar"] = engineSeconds / ChartBars * 1e9;
    state.counters["plain ns/bar"] = plainSeconds / ChartBars * 1e9;
    state.counters["vs_plain"] = engineSeconds / plainSeconds;
}

// All eleven in turn: each row's ratio from its fastest turns, their
// geometric mean and the largest.
void BM_SharedGeomean(benchmark::State& state)
{
    constexpr std::size_t rows = std::size(sharedRows);
    std::vector<SharedEngine> engines;
    std::vector<std::array<plainind::Line, 4>> plain(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        engines.emplace_back(sharedRows[r]);
        if (!sharedAgree(state, sharedRows[r], engines[r], plain[r]))
            return;
    }
    std::vector<SharedTurn> fastest(rows, SharedTurn{1e9, 1e9});
    bool failed = false;
    for (auto _ : state) {
        double total = 0;
        for (std::size_t r = 0; r < rows; ++r) {
            const SharedTurn turn = sharedTurn(sharedRows[r], engines[r], plain[r], failed);
            fastest[r].engine = std::min(fastest[r].engine, turn.engine);
            fastest[r].plain = std::min(fastest[r].plain, turn.plain);
            total += turn.engine;
        }
        state.SetIterationTime(total);
    }
    if (failed)
        state.SkipWithError("a calculation failed");
    double logs = 0, largest = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        const double ratio = fastest[r].engine / fastest[r].plain;
        state.counters[sharedRows[r].name] = ratio;
        logs += std::log(ratio);
        largest = std::max(largest, ratio);
    }
    state.counters["vs_plain"] = std::exp(logs / double(rows));
    state.counters["largest"] = largest;
}

void runOne(benchmark::State& state, const CatalogueEntry& entry, CalculateInds::Routine routine, float value5)
{
    const BenchChart& chart = benchChart();
    const BarView view = BarView::of<Bar>(chart.bars);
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
    const BenchChart& chart = benchChart();
    const BarView view = BarView::of<Bar>(chart.bars);
    IndicatorValues values(IndicatorValues::ChartLines, ChartBars);
    Slots slots{};
    for (auto _ : state) {
        for (const CatalogueEntry& entry : indicatorCatalogue()) {
            placeIndicator(slots, entry, 1, ChartBars);
            if (!calculateIndicator(entry, chart.files.sources(), view, values, slots, 1))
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

// An indicator that reads the instrument's file, on a 1500-bar chart whose
// file holds state.range(0) years of daily history.
void runOnHistory(benchmark::State& state, int id)
{
    const std::vector<Bar> bars = randomWalk(ChartBars, Seed);
    const ChartFiles files(bars, static_cast<int>(state.range(0)));
    const BarView view = BarView::of<Bar>(bars);
    IndicatorValues values(IndicatorValues::ChartLines, ChartBars);
    Slots slots{};
    const CatalogueEntry& entry = *findIndicator(id);
    for (auto _ : state) {
        placeIndicator(slots, entry, 1, ChartBars);
        if (!calculateIndicator(entry, files.sources(), view, values, slots, 1))
            state.SkipWithError("the calculation failed");
        benchmark::DoNotOptimize(values(1, ChartBars));
    }
}

void registerAll()
{
    for (const CatalogueEntry& entry : indicatorCatalogue()) {
        const std::string name = "Indicator/" + std::to_string(entry.id) + " " + std::string(entry.name);
        const baselines::Baseline baseline = baselines::baselineFor(entry.id);
        benchmark::RegisterBenchmark(name.c_str(), [&entry, baseline](benchmark::State& state) {
            if (!baseline)
                state.SkipWithError("no baseline");
            else
                runAgainstBaseline(state, entry, baseline);
        })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    for (const auto& [id, name] : {std::pair{83, "History/83 big money index"}, std::pair{61, "History/61 rate of return"},
                                   std::pair{35, "History/35 Gann swing chart"}}) {
        benchmark::RegisterBenchmark(name, [id = id](benchmark::State& state) { runOnHistory(state, id); })
            ->Arg(6)
            ->Arg(20)
            ->Arg(40)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const SharedRow& row : sharedRows)
        benchmark::RegisterBenchmark((std::string("Shared/") + row.name).c_str(),
                                     [&row](benchmark::State& state) { runShared(state, row); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Shared/geomean of the eleven", &BM_SharedGeomean)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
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
