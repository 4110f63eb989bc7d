// TQ-Main's end-of-day readers on files of realistic size: the bars of a
// chart from a twenty-year file, and the headers of a whole market.

#include "eod_fixture.h"
#include "paired.h"
#include "plain_eod.h"

#include <tqmain/tqmain.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tqmain::fixture;

constexpr int kMarketFiles = 3000;
constexpr int kChartBars = 1500;

// A folder of generated files for the whole run, removed at exit.
class Market {
public:
    Market()
    {
        std::string pattern = (fs::temp_directory_path() / "tqmain-bench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        // Twenty years of weekdays from 2 January 2004.
        m_twentyYears = write("BHP.EOD", weekdayRecords(37988, 20 * 261));
        for (int i = 0; i < kMarketFiles; ++i)
            m_files.push_back(write("S" + std::to_string(i) + ".EOD", weekdayRecords(45000, 30)));
    }
    ~Market() { fs::remove_all(m_folder); }

    const std::string& twentyYears() const { return m_twentyYears; }
    const std::vector<std::string>& files() const { return m_files; }

private:
    std::string write(const std::string& name, const std::vector<PriceBar>& records)
    {
        auto path = (fs::path(m_folder) / name).string();
        std::ofstream(path, std::ios::binary) << fileBytes(headerFor(records), records);
        return path;
    }

    std::string m_folder;
    std::string m_twentyYears;
    std::vector<std::string> m_files;
};

const Market& market()
{
    static Market instance;
    return instance;
}

// The daily block read of a chart's last records beside its floor, the
// same records with plain reads, in alternating pairs (paired.h).
void DailyBlockOfTheLastRecords(benchmark::State& state)
{
    const auto& path = market().twentyYears();
    std::vector<PriceBar> bars(kChartBars), plainBars(kChartBars);
    benchfixture::timeInPairs(
        state, [&] { return ReadEODDataRecordByBlock(path.c_str(), 0, kChartBars, 0, bars.data()) == kChartBars; },
        [&] { return plaineod::readLastRecords(path.c_str(), kChartBars, plainBars.data(), false) == kChartBars; },
        "the records were not read");
}
BENCHMARK(DailyBlockOfTheLastRecords)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The weekly block read, which has no plain twin.
void WeeklyBlockOfTheLastRecords(benchmark::State& state)
{
    const auto& path = market().twentyYears();
    std::vector<PriceBar> bars(kChartBars);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEODDataRecordByBlock(path.c_str(), 0, kChartBars, 1, bars.data()));
}
BENCHMARK(WeeklyBlockOfTheLastRecords)->Unit(benchmark::kMicrosecond);

// The headers of a market beside plain reads of the same headers.
void HeadersOfAMarket(benchmark::State& state)
{
    const auto& files = market().files();
    EodHeader header{};
    benchfixture::timeInPairs(
        state,
        [&] {
            bool all = true;
            for (const auto& file : files)
                all = ReadEODHeaderRecord(file.c_str(), &header) > 0 && all;
            return all;
        },
        [&] {
            bool all = true;
            for (const auto& file : files)
                all = plaineod::readHeaderCount(file.c_str()) >= 0 && all;
            return all;
        },
        "a header was not read");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}
BENCHMARK(HeadersOfAMarket)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
