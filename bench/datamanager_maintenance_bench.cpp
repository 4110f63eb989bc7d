// The data manager's whole-folder maintenance over a generated market of
// 5000 end-of-day files: the last-price rebuild, beside a plain program
// reading the same headers and last two records, and the non-trading
// finder's test of the last 30 bars of every file, beside a plain read of
// the same records.
//
// Each iteration also times its floor, untimed by the benchmark, so that
// the counter vs_plain compares the two under the same load. Both run once
// the files are in the page cache (the warm-up reads them in).

#include "eod_fixture.h"
#include "instrument_codes.h"
#include "plain_eod.h"

#include <datamanager/NonTrading.h>
#include <datamanager/LastPriceRebuild.h>

#include <common/ProgramState.h>

#include <tqprocessdata/tqprocessdata.h>

#include <platform/msgbox.h>
#include <platform/paths.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kInstruments = 5000;
constexpr int kBars = 300;
constexpr int32_t kPeriod = 30;

// Most shares trade to the last day; every tenth stopped two months
// earlier and every tenth after that has stood still without volume, so
// the finder lists a fifth of the market.
class GeneratedMarket {
public:
    GeneratedMarket()
    {
        std::string pattern = (fs::temp_directory_path() / "dm-maintenance-bench-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
        m_data = (fs::path(m_root) / "Data" / "ASX").string();
        fs::create_directories(m_data);
        fs::create_directories(fs::path(m_root) / "Common");
        const auto full = tqmain::fixture::weekdayRecords(kFirstDay, kBars);
        m_lastDay = static_cast<int32_t>(full.back().Date);
        for (int i = 0; i < kInstruments; ++i) {
            auto records = full;
            if (i % 10 == 3)
                records.resize(kBars - 40);
            if (i % 10 == 7)
                for (std::size_t r = records.size() - kPeriod; r < records.size(); ++r)
                    records[r] = tqmain::fixture::makeBar(records[r].Date, 5, 5, 5, 5, 0, 0);
            const std::string code = benchfixture::InstrumentCode(i);
            const std::string name = code + ".EOD";
            std::ofstream out(fs::path(m_data) / name, std::ios::binary);
            out << tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, code), records);
            m_ok = m_ok && out.good();
            m_names.push_back(name);
            m_paths.push_back(platform::paths::join(m_data, name));
        }
        programState().ProgramFolder = m_root;
        TQDataVersion(m_root.c_str(), nullptr, nullptr);
    }
    ~GeneratedMarket() { fs::remove_all(m_root); }

    bool ok() const { return m_ok; }
    const std::string& data() const { return m_data; }
    const std::vector<std::string>& names() const { return m_names; }
    const std::vector<std::string>& paths() const { return m_paths; }
    int32_t lastDay() const { return m_lastDay; }

private:
    static constexpr int32_t kFirstDay = 44000;
    std::string m_root;
    std::string m_data;
    std::vector<std::string> m_names;
    std::vector<std::string> m_paths;
    int32_t m_lastDay = 0;
    bool m_ok = true;
};

GeneratedMarket& market()
{
    static GeneratedMarket generated;
    return generated;
}

// The rebuild's floor: each header and the last two records read plainly.
// Answers the sum of the closes, so that nothing is left out.
double plainLastTwo(const std::vector<std::string>& paths)
{
    PriceBar last[2]{};
    double sum = 0;
    for (const auto& path : paths)
        if (plaineod::readLastRecords(path.c_str(), 2, last, false) > 0)
            sum += last[1].Close;
    return sum;
}

void RebuildLastPrices(benchmark::State& state)
{
    platform::SilentMessageHandler quiet;
    platform::ScopedMessageHandler scoped(&quiet);
    auto& generated = market();
    int32_t entries = 0;
    std::chrono::duration<double> plain{0};
    std::chrono::duration<double> rebuild{0};
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainLastTwo(generated.paths()));
        plain += std::chrono::steady_clock::now() - start;
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        entries = LastPriceRebuild::Rebuild(generated.data(), generated.names(), 1, {});
        rebuild += std::chrono::steady_clock::now() - start;
    }
    state.counters["vs_plain"] = plain.count() > 0 ? rebuild.count() / plain.count() : 0;
    state.counters["entries"] = entries;
    if (!generated.ok() || entries != kInstruments)
        state.SkipWithError("the last-price database was not rebuilt");
}
BENCHMARK(RebuildLastPrices)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

// The finder's floor: the last 30 records of each file read plainly, as a
// chart shows them.
double plainLastPeriod(const std::vector<std::string>& paths)
{
    std::vector<PriceBar> bars(kPeriod);
    double sum = 0;
    for (const auto& path : paths)
        if (plaineod::readLastRecords(path.c_str(), kPeriod, bars.data(), true) == kPeriod)
            sum += bars.back().Close;
    return sum;
}

void FindNonTrading(benchmark::State& state)
{
    auto& generated = market();
    std::size_t listed = 0;
    std::chrono::duration<double> plain{0};
    std::chrono::duration<double> finder{0};
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainLastPeriod(generated.paths()));
        plain += std::chrono::steady_clock::now() - start;
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        listed = 0;
        NonTrading::FindNonTrading(NonTrading::FolderFiles(generated.data()), generated.names(), kPeriod, generated.lastDay(), false,
                                   [&listed](const std::string&, bool found) {
                                       listed += found ? 1 : 0;
                                       return false;
                                   });
        finder += std::chrono::steady_clock::now() - start;
    }
    state.counters["vs_plain"] = plain.count() > 0 ? finder.count() / plain.count() : 0;
    state.counters["listed"] = static_cast<double>(listed);
    if (!generated.ok() || listed != kInstruments / 5)
        state.SkipWithError("the finder did not list the stopped and flat shares");
}
BENCHMARK(FindNonTrading)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

} // namespace

BENCHMARK_MAIN();
