// The data manager's text import: a twenty-year CSV price history of one
// share (5,200 lines, a header line, holidays missing) into a new
// end-of-day file, and the same history appended day by day to twenty
// shares, as a daily price file of a market would be.

#include <datamanager/TextImport.h>

#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <platform/msgbox.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ImportFolders {
public:
    ImportFolders()
    {
        std::string pattern = (fs::temp_directory_path() / "datamanager-bench-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
        fs::create_directories(fs::path(m_root) / "ASCII");
        fs::create_directories(fs::path(m_root) / "Data");
        programState().TodaySerial = DateFunctions::MakeDate(2024, 1, 31);

        std::ofstream history(fs::path(m_root) / "ASCII" / "history.csv", std::ios::binary);
        std::ofstream market(fs::path(m_root) / "ASCII" / "market.csv", std::ios::binary);
        history << "<TICKER>,<DTYYYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\r\n";
        market << "<TICKER>,<DTYYYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\r\n";
        float close = 20;
        int day = 0;
        for (int32_t date = DateFunctions::MakeDate(2004, 1, 1); date <= DateFunctions::MakeDate(2023, 12, 29);
             date = DateFunctions::NextWeekday(date), ++day) {
            const auto d = DateFunctions::SplitDate(date);
            if ((d.month == 12 && d.day == 25) || (d.month == 1 && d.day == 1))
                continue;
            close += (day % 7 < 3) ? 0.05f : -0.03f;
            char line[128];
            std::snprintf(line, sizeof line, "BHP.AX,%04d%02d%02d,%.2f,%.2f,%.2f,%.2f,%d\r\n", d.year, d.month, d.day,
                          close - 0.1, close + 0.2, close - 0.2, close, 100000 + day);
            history << line;
            if (date >= DateFunctions::MakeDate(2023, 1, 2)) {
                for (int share = 0; share < 20; ++share) {
                    std::snprintf(line, sizeof line, "S%02d,%04d%02d%02d,%.2f,%.2f,%.2f,%.2f,%d\r\n", share, d.year,
                                  d.month, d.day, close - 0.1, close + 0.2, close - 0.2, close, 1000 + share);
                    market << line;
                }
            }
        }
    }
    ~ImportFolders() { fs::remove_all(m_root); }

    TextImport::ImportSettings settings() const
    {
        TextImport::ImportSettings settings;
        settings.SkipHeaderLine = true;
        settings.TradedOnly = false;
        settings.HideAfterImport = false;
        settings.SourceFolder = (fs::path(m_root) / "ASCII").string();
        settings.OutputFolder = (fs::path(m_root) / "Data").string();
        settings.MarketCode = "ASX";
        return settings;
    }
    void clearOutput() const
    {
        for (const auto& entry : fs::directory_iterator(fs::path(m_root) / "Data"))
            fs::remove(entry.path());
    }

private:
    std::string m_root;
};

const ImportFolders& folders()
{
    static ImportFolders instance;
    return instance;
}

void importFile(benchmark::State& state, const char* name)
{
    platform::SilentMessageHandler quiet;
    platform::ScopedMessageHandler scoped(&quiet);
    const auto settings = folders().settings();
    TextImport::ImportObserver observer;
    platform::StopFlag stop;
    int64_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        folders().clearOutput();
        state.ResumeTiming();
        const auto result = TextImport::RunImport(settings, {name}, observer, stop);
        records = result.recordsWritten;
        if (!result.completed)
            state.SkipWithError("the import did not complete");
    }
    state.counters["records"] = static_cast<double>(records);
}

// The whole history of one share: 5,200 lines into one new file.
void TwentyYearHistory(benchmark::State& state)
{
    importFile(state, "history.csv");
}
BENCHMARK(TwentyYearHistory)->Unit(benchmark::kMillisecond);

// A year of daily lines for twenty shares, each line to its own file.
void YearOfTwentyShares(benchmark::State& state)
{
    importFile(state, "market.csv");
}
BENCHMARK(YearOfTwentyShares)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
