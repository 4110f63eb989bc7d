// TQ-DedUru's simulation files: an instrument's end-of-day file, made of
// the input, taken as the known chart of a tutorial (its last records
// become the bars), the tutorial's end-of-day file written and stepped
// forward and back, each call on a fresh object as the main program makes
// them. The input starts with the bars asked for, the first bars shown and
// the step; the rest is the file.

#include "frame.h"

#include <tqdeduru/maketicfiles.h>

#include <tqmain/eod.h>

#include <platform/files.h>
#include <platform/paths.h>

#include <array>
#include <memory>

namespace {

std::unique_ptr<tqdeduru::MakeTicFiles> simulation()
{
    tqdeduru::MakeTicFiles* object = nullptr;
    tqfuzz::check(DllCreateInstance(std::string(tqdeduru::kMakeTicFilesClassId).c_str(), &object) == 0 && object,
                  "the component makes its object");
    return std::unique_ptr<tqdeduru::MakeTicFiles>(object);
}

} // namespace

TQ_FUZZ_TARGET(simulation_files)
{
    tqfuzz::Input input(data, size);
    // The start-up values as the settings window leaves them: bars, first
    // bars shown, step, the file type of an end-of-day tutorial and the
    // seed; 0 takes a value's default.
    std::array<double, tqdeduru::kStartUpValueCount> values{};
    values[0] = input.take<uint16_t>() % 12000;
    values[9] = input.take<uint16_t>() % 2000;
    values[8] = input.take<int8_t>();
    values[10] = 1;
    values[12] = -99;
    values[13] = 256;
    const std::string known = tqfuzz::writeScratch("Data/ASX/BHP.EOD", input.rest());
    const std::string tutorial = platform::paths::join(tqfuzz::scratchFolder(), "Tutorial.EOD");
    platform::removeFile(tutorial);

    if (!simulation()->InitFileData(values, known, tutorial).value)
        return 0;
    tqfuzz::check(platform::fileExists(tutorial), "a tutorial starts with its file");
    for (int32_t step : {0, 5, -3, 100000, -100000}) {
        const auto stepped = simulation()->StepEODData(step);
        tqfuzz::check(!stepped.value || platform::fileSize(tutorial) >= static_cast<int64_t>(tqmain::kEodHeaderSize),
                      "a stepped tutorial keeps its header");
    }
    return 0;
}
