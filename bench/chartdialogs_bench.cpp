// The open-file window listing a crowded data folder: 5000 instruments'
// end-of-day files (three-letter codes and longer ones), listed with the
// main-families patterns and with every file.

#include <chartdialogs/FolderWidgets.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class CrowdedFolder {
public:
    CrowdedFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "chartdialogs-bench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        for (int i = 0; i < 5000; ++i) {
            std::string code;
            // Writes the index in base 26, lowest digit first, padded with 'A' to three letters: 0
            // gives "AAA", 27 gives "BBA". Every index below 5000 fits in three letters, so all
            // 5000 names differ.
            for (int n = i; code.size() < 3 || n > 0; n /= 26)
                code += static_cast<char>('A' + n % 26);
            if (i % 3 == 0)
                code += "XO";
            std::ofstream(fs::path(m_folder) / (code + ".EOD"));
        }
    }
    ~CrowdedFolder() { fs::remove_all(m_folder); }
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
};

const CrowdedFolder& crowdedFolder()
{
    // The folder is built on the first call, before any timed loop, and is removed at program
    // exit.
    static CrowdedFolder instance;
    return instance;
}

void ListMainFamilies(benchmark::State& state)
{
    const std::string& folder = crowdedFolder().folder();
    // Only the listing is timed, because the folder already exists.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            FolderLists::MatchingFiles(folder, "???.EOD;AUD-*.EOD;COM-*.EOD;FUT-*.EOD;OS-*.EOD"));
}
BENCHMARK(ListMainFamilies)->Unit(benchmark::kMillisecond);

void ListEveryFile(benchmark::State& state)
{
    const std::string& folder = crowdedFolder().folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(FolderLists::MatchingFiles(folder, "*.EOD"));
}
BENCHMARK(ListEveryFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
