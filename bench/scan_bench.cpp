// The market scan over a generated market of 5000 instruments of 1500 daily
// bars each: a three-step price and relative-strength scan, beside the floor
// of the same work done plainly: open each file, read its header and the
// same last bars in one read, and compute the same three tests (a rising
// close, the relative strength index above 50 with Wilder's smoothing, the
// close above the highest low of the 19 bars before it, which is how a
// greater-than against a range of bars reads).
//
// Both run once the files are in the page cache (the first iteration reads
// them in). ScanMarket's counter vs_plain is its time against PlainScan's
// as measured side by side in the same run.

#include "eod_fixture.h"
#include "instrument_codes.h"
#include "plain_eod.h"

#include <scan/ScanRun.h>

#include <common/ProgramState.h>
#include <indicatorsettings/IndicatorSetting.h>
#include <indicatorsettings/SettingsStore.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kInstruments = 5000;
constexpr int kBars = 1500;
constexpr int kLeadIn = 60;
constexpr int kRsiPeriod = 14;
constexpr const char* kFormula = "P_C(1),>,P_C(2) AND I_RSI(1),>,VAL(50) AND P_C(1),>,P_L(2-20)";

class GeneratedMarket {
public:
    GeneratedMarket()
    {
        std::string pattern = (fs::temp_directory_path() / "scan-bench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        programState() = ProgramState{};
        programState().ProgramFolder = m_folder;
        m_data = (fs::path(m_folder) / "Data" / "ASX").string();
        fs::create_directories(m_data);
        settingsStore().Indicators[1].Value1 = kRsiPeriod;
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return double(seed >> 8) / double(1u << 24) - 0.5;
        };
        auto records = tqmain::fixture::weekdayRecords(36000, kBars);
        for (int i = 0; i < kInstruments; ++i) {
            double price = 5 + (i % 50);
            for (auto& record : records) {
                price = std::max(0.05, price * (1 + next() * 0.04));
                record.Close = float(price);
                record.Open = float(price * (1 + next() * 0.01));
                record.High = float(std::max<double>(record.Open, price) * 1.01);
                record.Low = float(std::min<double>(record.Open, price) * 0.99);
            }
            const std::string code = benchfixture::InstrumentCode(i);
            const std::string name = code + ".EOD";
            std::ofstream(fs::path(m_data) / name, std::ios::binary)
                << tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, code, code + " Limited"), records);
            m_names.push_back(name);
        }
    }
    ~GeneratedMarket() { fs::remove_all(m_folder); }

    const std::string& data() const { return m_data; }
    const std::vector<std::string>& names() const { return m_names; }

private:
    std::string m_folder;
    std::string m_data;
    std::vector<std::string> m_names;
};

GeneratedMarket& market()
{
    static GeneratedMarket generated;
    return generated;
}

double g_plainSeconds = 0;

// The same three tests on the last `count` bars, done plainly.
bool plainTests(const PriceBar* bars, int n)
{
    if (n < 21)
        return false;
    const auto round4 = [](double v) { return std::round(v * 10000) / 10000; };
    if (!(round4(bars[n - 1].Close) > round4(bars[n - 2].Close)))
        return false;
    double gain = 0, loss = 0;
    for (int b = 1; b <= kRsiPeriod; ++b) {
        const double change = double(bars[b].Close) - bars[b - 1].Close;
        (change > 0 ? gain : loss) += std::fabs(change);
    }
    gain /= kRsiPeriod;
    loss /= kRsiPeriod;
    for (int b = kRsiPeriod + 1; b < n; ++b) {
        const double change = double(bars[b].Close) - bars[b - 1].Close;
        gain = (gain * (kRsiPeriod - 1) + (change > 0 ? change : 0)) / kRsiPeriod;
        loss = (loss * (kRsiPeriod - 1) + (change < 0 ? -change : 0)) / kRsiPeriod;
    }
    const double rsi = loss == 0 ? 100 : 100 - 100 / (1 + gain / loss);
    if (!(round4(rsi) > 50))
        return false;
    double highest = bars[n - 2].Low;
    for (int b = n - 20; b <= n - 2; ++b)
        highest = std::max<double>(highest, bars[b].Low);
    return round4(bars[n - 1].Close) > round4(highest);
}

void PlainScan(benchmark::State& state)
{
    const auto& names = market().names();
    // The scan's look-back: its farthest time point (20) + 10 + the lead-in.
    const int lookBack = 20 + 10 + kLeadIn;
    std::vector<std::string> paths;
    for (const auto& name : names)
        paths.push_back((fs::path(market().data()) / name).string());
    std::vector<PriceBar> bars(static_cast<std::size_t>(lookBack));
    int passed = 0;
    double plainTotal = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        passed = 0;
        for (const auto& path : paths) {
            if (plaineod::readHeaderCount(path.c_str()) < lookBack)
                continue;
            const int n = plaineod::readLastRecords(path.c_str(), lookBack, bars.data(), true);
            passed += plainTests(bars.data(), n) ? 1 : 0;
        }
        plainTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(passed);
    }
    g_plainSeconds = state.iterations() > 0 ? plainTotal / double(state.iterations()) : 0;
    state.counters["passed"] = passed;
    state.SetItemsProcessed(state.iterations() * kInstruments);
}

class NoStop : public Scan::ScanObserver {};

void ScanMarket(benchmark::State& state)
{
    auto& generated = market();
    Scan::ScanSetUp setUp;
    setUp.Files = generated.names();
    setUp.DataFolder = generated.data();
    setUp.LeadIn = kLeadIn;
    setUp.StartUpDate = 45000;
    auto& entries = settingsStore().Indicators.Entries;
    Scan::ScanStepTable steps;
    NoStop observer;
    std::size_t passed = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = Scan::RunScan(setUp, kFormula, std::span<IndicatorSetting>(entries.data(), entries.size()),
                                          steps, observer);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        passed = result.Passed.size();
    }
    state.counters["passed"] = double(passed);
    if (g_plainSeconds > 0 && state.iterations() > 0)
        state.counters["vs_plain"] = seconds / double(state.iterations()) / g_plainSeconds;
    state.SetItemsProcessed(state.iterations() * kInstruments);
}

} // namespace

// The plain floor first, so the scan's ratio has it to compare with; each
// runs a first pass that brings the files into the page cache.
BENCHMARK(PlainScan)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(ScanMarket)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK_MAIN();
