// The alarm evaluation over a large watch list: 2000 alarms, one on each of
// 2000 end-of-day files of a year's records, evaluated against their latest
// closes, beside the floor of the same reads done plainly: open each file,
// read its header and last record, close it.
//
// EvaluateSteady runs on closes the alarms have already seen (an update of
// the list between two imports): nothing changes and nothing is written.
// EvaluateNewCloses runs after every file got a new last close (the first
// update after an import): every row is written back. The ratio that
// matters is EvaluateSteady against PlainHeadersAndLastRecords, which
// EvaluateSteady's counter vs_plain gives as measured side by side.

#include "eod_fixture.h"
#include "instrument_codes.h"
#include "plain_eod.h"

#include <watch/AlarmEvaluation.h>
#include <watch/AlarmStore.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/ProgramState.h>

#include <tqmain/eod.h>

#include <platform/db/schema.h>
#include <platform/paths.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kInstruments = 2000;
constexpr int kRecords = 260;
constexpr int32_t kToday = 45000;

class WatchListInstall {
public:
    WatchListInstall()
    {
        std::string pattern = (fs::temp_directory_path() / "watch-bench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        auto& state = programState();
        state.ProgramFolder = m_folder;
        state.TodaySerial = kToday;
        state.CurrentDataPath = (fs::path(m_folder) / "Data" / "ASX").string();
        fs::create_directories(state.CurrentDataPath);
        fs::create_directories(fs::path(m_folder) / "Common");
        state.DataFolders.Count = 1;
        state.DataFolders.Rows[1] = {state.CurrentDataPath, "ASX", "Australia"};
        const std::string database = (fs::path(m_folder) / "Common" / "TQAlarm.mdb").string();
        m_ok = bool(platform::db::createDatabase(database, DataBaseDef::AlarmSchema(), ""));

        const auto records = tqmain::fixture::weekdayRecords(kToday - 400, kRecords);
        for (int i = 0; i < kInstruments && m_ok; ++i) {
            const std::string code = benchfixture::InstrumentCode(i);
            const std::string path = (fs::path(state.CurrentDataPath) / (code + ".EOD")).string();
            std::ofstream(path, std::ios::binary)
                << tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, code), records);
            m_files.push_back(path);
            Alarms::AlarmRecord alarm;
            alarm.Symbol = code;
            alarm.Market = "ASX";
            alarm.AlarmType = static_cast<int16_t>(1 + i % 6);
            alarm.AlarmValue1 = alarm.AlarmType <= 2 ? 300 : 5;
            alarm.AlarmResult1 = alarm.AlarmType % 2 == 1 && alarm.AlarmType > 2 ? 1 : 1000;
            m_ok = bool(Alarms::AddAlarm(alarm));
        }
        // The files' flags set and the rows brought to their closes once.
        m_ok = m_ok && Alarms::EvaluateAlarms(Alarms::AlarmOrder::Symbol, true, kToday, {});
    }
    ~WatchListInstall()
    {
        Alarms::CloseStore();
        fs::remove_all(m_folder);
    }

    bool ok() const { return m_ok; }
    const std::vector<std::string>& files() const { return m_files; }

    // Writes a new close into every file's last record, in place.
    void newCloses(float close)
    {
        for (const auto& path : m_files) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            const off_t at = plaineod::kHeader + (kRecords - 1) * plaineod::kRecord + 22;
            const bool written = fd >= 0 && ::pwrite(fd, &close, sizeof close, at) == sizeof close;
            if (fd >= 0)
                ::close(fd);
            m_ok = m_ok && written;
        }
    }

private:
    std::string m_folder;
    std::vector<std::string> m_files;
    bool m_ok = false;
};

WatchListInstall& install()
{
    static WatchListInstall instance;
    return instance;
}

// The floor: the same headers and last records read plainly. Answers the
// sum of the closes, so that nothing is left out.
double plainReads(const std::vector<std::string>& files)
{
    PriceBar last{};
    double sum = 0;
    for (const auto& path : files)
        if (plaineod::readLastRecords(path.c_str(), 1, &last, false) == 1)
            sum += last.Close;
    return sum;
}

// Each iteration also times the floor, untimed by the benchmark, so that
// the counter vs_plain compares the two under the same load.
void EvaluateSteady(benchmark::State& state)
{
    auto& list = install();
    int rows = 0;
    std::chrono::duration<double> plain{0};
    std::chrono::duration<double> evaluation{0};
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainReads(list.files()));
        plain += std::chrono::steady_clock::now() - start;
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        auto run = Alarms::EvaluateAlarms(Alarms::AlarmOrder::Symbol, true, kToday, {});
        evaluation += std::chrono::steady_clock::now() - start;
        rows = run ? run->rows : 0;
    }
    state.counters["vs_plain"] = plain.count() > 0 ? evaluation.count() / plain.count() : 0;
    if (!list.ok() || rows != kInstruments)
        state.SkipWithError("the watch list was not evaluated");
}
BENCHMARK(EvaluateSteady)->Unit(benchmark::kMillisecond);

void EvaluateNewCloses(benchmark::State& state)
{
    auto& list = install();
    float close = 500;
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list.newCloses(close += 0.25f);
        state.ResumeTiming();
        auto run = Alarms::EvaluateAlarms(Alarms::AlarmOrder::Symbol, true, kToday, {});
        written = run ? run->written : 0;
    }
    if (!list.ok() || written != kInstruments)
        state.SkipWithError("the new closes were not written");
}
BENCHMARK(EvaluateNewCloses)->Unit(benchmark::kMillisecond);

void PlainHeadersAndLastRecords(benchmark::State& state)
{
    auto& list = install();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainReads(list.files()));
    if (!list.ok())
        state.SkipWithError("no watch list");
}
BENCHMARK(PlainHeadersAndLastRecords)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
