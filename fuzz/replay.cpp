// Every fuzz target runs on each file of its seed corpus (corpus/<name>/),
// so the cases a fuzzer found stay in every test run, the sanitizer pass
// included.

#include "frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Root of the seed corpora, set by the TQ_FUZZ_CORPUS macro; each subfolder is named after one
// registered target.
const fs::path kCorpus = TQ_FUZZ_CORPUS;

// Each registered name becomes one instance of the replay test.
std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const auto& [name, target] : tqfuzz::targets())
        names.push_back(name);
    return names;
}

class CorpusReplay : public ::testing::TestWithParam<std::string> {};

// The assertions fail a target whose corpus folder is absent or holds no files, so a target cannot
// pass with nothing to replay.
TEST_P(CorpusReplay, EveryCaseRunsCleanly)
{
    const fs::path folder = kCorpus / GetParam();
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    std::vector<fs::path> cases;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            cases.push_back(entry.path());
    // directory_iterator gives no order, so sorting makes the cases run in the same order on every
    // machine.
    std::sort(cases.begin(), cases.end());
    ASSERT_FALSE(cases.empty()) << folder;
    const tqfuzz::Target target = tqfuzz::targets().at(GetParam());
    for (const auto& path : cases) {
        // Any failure below names the case file that caused it.
        SCOPED_TRACE(path.string());
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file as raw bytes; for an empty file the data pointer may be null, and
        // it is passed on as it is.
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(target(bytes.data(), bytes.size()), 0);
    }
}

// The name generator makes each test name end in its target's name, e.g.
// Fuzz/CorpusReplay.EveryCaseRunsCleanly/rec_files.
INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, ::testing::ValuesIn(targetNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

TEST(FuzzCorpus, EveryCorpusFolderHasItsTarget)
{
    // This is the reverse check: every entry in the corpus root, file or folder, must match a
    // registered target.
    for (const auto& entry : fs::directory_iterator(kCorpus))
        EXPECT_EQ(tqfuzz::targets().count(entry.path().filename().string()), 1u) << entry.path();
}

} // namespace
