// Opening an intraday chart: 1500 five-minute bars out of a year of
// one-minute index-futures records (250 sessions of 402 minutes), through
// the minute loader and the tick library, beside a plain program that seeks
// straight to the first record it needs, reads the records in one go and
// aggregates them. LoadFiveMinuteChart's counter vs_plain gives the ratio
// of the two measured side by side.

#include "MinuteFixture.h"

#include <intraday/TICDataRoutines.h>

#include <tqmain/minute.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFirstDay = 45000;
constexpr int kSessions = 250;
constexpr int kOpen = 9 * 60 + 49;
constexpr int kClose = 16 * 60 + 30;
constexpr int kPerDay = kClose - kOpen + 1;
constexpr int kFromSession = 100;

struct YearOfMinutes {
    YearOfMinutes()
    {
        std::string pattern = (fs::temp_directory_path() / "intraday-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        path = (fs::path(folder) / "FUT-SPI2023.MIN").string();
        std::vector<int32_t> days;
        for (int32_t day = kFirstDay; static_cast<int>(days.size()) < kSessions; ++day)
            if (((day % 7) + 7) % 7 >= 2)
                days.push_back(day);
        ok = tqtest::writeMinuteFile(path, tqtest::minuteSessions(days, kOpen, kClose));
        start = days[kFromSession] + kOpen / 1440.0;
    }
    ~YearOfMinutes() { fs::remove_all(folder); }

    std::string folder;
    std::string path;
    double start = 0;
    bool ok = false;
};

YearOfMinutes& year()
{
    static YearOfMinutes minutes;
    return minutes;
}

// The plain program: it knows where the session starts, reads 1500 x 5
// minutes of records and folds them five by five.
int plainRead(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    const long first = static_cast<long>(kFromSession) * kPerDay;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(1500 * 5) * tqmain::kMinuteRecordSize);
    std::fseek(f, first * static_cast<long>(tqmain::kMinuteRecordSize), SEEK_SET);
    const std::size_t got = std::fread(bytes.data(), tqmain::kMinuteRecordSize, 1500 * 5, f);
    std::fclose(f);
    std::vector<PriceBar> bars;
    bars.reserve(1500);
    int64_t bucket = -1;
    for (std::size_t i = 0; i < got; ++i) {
        const auto r = tqmain::decodeMinuteRecord(
            std::span<const uint8_t>(bytes).subspan(i * tqmain::kMinuteRecordSize).first<tqmain::kMinuteRecordSize>());
        const int64_t minute = std::llround(r.DateTime * 1440.0);
        const int64_t key = (minute - kOpen) / 5;
        if (key != bucket) {
            if (bars.size() == 1500)
                break;
            bucket = key;
            bars.push_back(PriceBar{1, r.DateTime, r.Open, r.High, r.Low, r.Close, r.Volume, r.OpenInterest});
            continue;
        }
        PriceBar& b = bars.back();
        b.High = std::max(b.High, r.High);
        b.Low = std::min(b.Low, r.Low);
        b.Close = r.Close;
        b.Volume += r.Volume;
    }
    return static_cast<int>(bars.size());
}

void LoadFiveMinuteChart(benchmark::State& state)
{
    auto& minutes = year();
    std::vector<PriceBar> bars;
    int loaded = 0;
    std::chrono::duration<double> plain{0};
    std::chrono::duration<double> chart{0};
    for (auto _ : state) {
        state.PauseTiming();
        auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainRead(minutes.path));
        plain += std::chrono::steady_clock::now() - begin;
        ChartHeader header;
        header.DataPath = minutes.path;
        header.TickStart = minutes.start;
        header.TickEnd = minutes.start + 40;
        header.TickPeriod = 5;
        // A symbol the library does not hold: every load opens the file.
        header.Symbol = "FUT-SPI2022";
        state.ResumeTiming();
        begin = std::chrono::steady_clock::now();
        loaded = intraday::LoadTICChart(bars, header);
        chart += std::chrono::steady_clock::now() - begin;
    }
    state.counters["vs_plain"] = plain.count() > 0 ? chart.count() / plain.count() : 0;
    if (!minutes.ok || loaded != 1500)
        state.SkipWithError("the chart did not load 1500 bars");
}
BENCHMARK(LoadFiveMinuteChart)->Unit(benchmark::kMicrosecond);

void PlainReadAndAggregate(benchmark::State& state)
{
    auto& minutes = year();
    int bars = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bars = plainRead(minutes.path));
    if (bars != 1500)
        state.SkipWithError("the plain read did not make 1500 bars");
}
BENCHMARK(PlainReadAndAggregate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
