// The quick view's loading of a 5000-instrument list: the list file read,
// each instrument's eight closes (the last two, a week back, 1, 3, 6, 12
// and 36 months back) read from its end-of-day file, and the rows without
// a price dropped and the rest ordered, beside the floor of the same reads
// done plainly: open each file, read its header and the eight records at
// offsets known in advance, close it. LoadQuickViewList's counter vs_plain
// gives the ratio measured side by side; it should stay at most 1.5.

#include "eod_fixture.h"
#include "plain_eod.h"

#include <watch/frmQuickView.h>

#include <common/ProgramState.h>

#include <tqmain/eod.h>

#include <benchmark/benchmark.h>

#include <array>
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

constexpr int kInstruments = 5000;
constexpr int kRecords = 800; // a little over three years of weekdays
constexpr int32_t kToday = 45000;

class QuickViewInstall {
public:
    QuickViewInstall()
    {
        std::string pattern = (fs::temp_directory_path() / "quickview-bench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        auto& state = programState();
        state.ProgramFolder = m_folder;
        state.TodaySerial = kToday;
        state.CurrentDataPath = (fs::path(m_folder) / "Data" / "ASX").string();
        fs::create_directories(state.CurrentDataPath);
        state.DataFolders.Count = 1;
        state.DataFolders.Rows[1] = {state.CurrentDataPath, "ASX", "Australia"};

        const auto records = tqmain::fixture::weekdayRecords(kToday - 1200, kRecords);
        std::string list;
        for (int i = 0; i < kInstruments; ++i) {
            const std::string name = "Q" + std::to_string(10000 + i) + ".EOD";
            const std::string path = (fs::path(state.CurrentDataPath) / name).string();
            std::ofstream(path, std::ios::binary)
                << tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, name.substr(0, 6)), records);
            m_files.push_back(path);
            list += name + ",ASX\r\n";
        }
        m_list = (fs::path(m_folder) / "Big.QCV").string();
        std::ofstream(m_list, std::ios::binary) << list;

        // The records the quick view reads, found once from the file's
        // dates: the floor knows where they are.
        DataFileRoutines::PerformanceCloses closes{};
        DataFileRoutines::ReadPerformanceCloses(m_files.front(), closes);
        for (std::size_t slot = 1; slot < closes.size(); ++slot)
            for (int r = kRecords - 1; r >= 0; --r)
                if (records[std::size_t(r)].Close == closes[slot]) {
                    m_offsets[slot - 1] = plaineod::kHeader + int64_t(r) * plaineod::kRecord;
                    break;
                }
        m_ok = closes[8] > 0;
    }
    ~QuickViewInstall() { fs::remove_all(m_folder); }

    bool ok() const { return m_ok; }
    const std::string& list() const { return m_list; }

    // The floor: header and eight records of every file, plainly.
    double plainReads() const
    {
        double sum = 0;
        uint8_t header[plaineod::kHeader];
        uint8_t record[plaineod::kRecord];
        for (const auto& path : m_files) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            if (::pread(fd, header, sizeof header, 0) == plaineod::kHeader)
                for (const int64_t at : m_offsets)
                    if (::pread(fd, record, sizeof record, at) == plaineod::kRecord)
                        sum += plaineod::decode(record).Close;
            ::close(fd);
        }
        return sum;
    }

private:
    std::string m_folder;
    std::string m_list;
    std::vector<std::string> m_files;
    std::array<int64_t, 8> m_offsets{};
    bool m_ok = false;
};

QuickViewInstall& install()
{
    static QuickViewInstall instance;
    return instance;
}

void LoadQuickViewList(benchmark::State& state)
{
    auto& board = install();
    int rows = 0;
    std::chrono::duration<double> plain{0};
    std::chrono::duration<double> load{0};
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(board.plainReads());
        plain += std::chrono::steady_clock::now() - start;
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        auto list = QuickViewBoard::ReadListRows(board.list());
        QuickViewBoard::Counts counts;
        rows = list ? QuickViewBoard::PriceRows(*list, counts) + 1 : 0;
        load += std::chrono::steady_clock::now() - start;
    }
    state.counters["vs_plain"] = plain.count() > 0 ? load.count() / plain.count() : 0;
    if (!board.ok() || rows != kInstruments)
        state.SkipWithError("the list was not loaded");
}
BENCHMARK(LoadQuickViewList)->Unit(benchmark::kMillisecond);

void PlainEightCloses(benchmark::State& state)
{
    auto& board = install();
    for (auto _ : state)
        benchmark::DoNotOptimize(board.plainReads());
    if (!board.ok())
        state.SkipWithError("no list");
}
BENCHMARK(PlainEightCloses)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
