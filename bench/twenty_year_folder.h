// A program folder holding one twenty-year end-of-day file for a whole
// benchmark run, removed at exit. Shared by the benchmarks that open a chart
// from a file of real length.
#pragma once

#include "eod_fixture.h"

#include <common/ProgramState.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace benchfixture {

class TwentyYearFolder {
public:
    explicit TwentyYearFolder(const std::string& prefix)
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        m_folder = mkdtemp(pattern.data());
        programState().ProgramFolder = m_folder;
        // Twenty years of weekdays from 2 January 2004.
        const auto records = tqmain::fixture::weekdayRecords(37988, 20 * 261);
        m_file = (fs::path(m_folder) / "BHP.EOD").string();
        std::ofstream(m_file, std::ios::binary)
            << tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records), records);
    }
    ~TwentyYearFolder() { std::filesystem::remove_all(m_folder); }
    TwentyYearFolder(const TwentyYearFolder&) = delete;
    TwentyYearFolder& operator=(const TwentyYearFolder&) = delete;

    const std::string& file() const { return m_file; }

private:
    std::string m_folder;
    std::string m_file;
};

} // namespace benchfixture
