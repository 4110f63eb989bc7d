// The demo install for a benchmark run: the market scripts/demo-data builds
// (296 end-of-day files, most of whose headers carry the code as the company
// name) with the fundamentals database the chart loader looks those names
// up in, ending on a fixed day, in a temporary folder removed at exit. The
// run keeps its settings (database passwords, program settings) in a
// configuration folder of its own, never the user's: call pinConfiguration()
// first thing in main().
#pragma once

#include "DemoFundamentals.h"
#include "DemoMarket.h"

#include <common/DataBaseDef.h>
#include <tqmain/tqmain.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace benchfixture {

// The folders the run made, removed when it ends.
inline std::vector<std::string>& madeFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

inline std::string temporaryFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    madeFolders().push_back(mkdtemp(pattern.data()));
    return madeFolders().back();
}

inline void removeMadeFolders()
{
    for (const auto& folder : madeFolders())
        std::filesystem::remove_all(folder);
    madeFolders().clear();
}

// A configuration folder for the run; its child processes inherit it.
inline void pinConfiguration(const std::string& prefix)
{
    ::setenv("TQT_CONFIG_HOME", temporaryFolder(prefix + "-config").c_str(), 1);
}

struct DemoInstall {
    std::string folder; // the program folder
    std::string data;   // its "ASX" data folder
};

inline DemoInstall buildDemoInstall(const std::string& prefix)
{
    DemoInstall install;
    install.folder = (std::filesystem::path(temporaryFolder(prefix)) / "install").string();
    demodata::DemoSize size;
    int16_t month = 8;
    int16_t day = 30;
    size.lastDay = DateSerial(2024, &month, &day);
    if (!demodata::buildDemoInstall(install.folder, size).ok || !DataBaseDef::CreateMissingDatabases(install.folder)
        || !demodata::addDemoFundamentals(install.folder, size.lastDay).empty()) {
        std::fprintf(stderr, "%s: the demo install could not be built\n", prefix.c_str());
        std::exit(1);
    }
    install.data = (std::filesystem::path(install.folder) / "data" / "asx").string();
    return install;
}

// Runs the benchmarks, then closes the databases and removes the folders
// the run made.
inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        removeMadeFolders();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DataBaseDef::CloseFundamentalDatabases();
    removeMadeFolders();
    return 0;
}

} // namespace benchfixture
