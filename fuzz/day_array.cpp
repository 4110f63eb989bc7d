// End-of-day files rewritten whole through TQ-ProcessData's day array:
// repaired, sliced to a range, adjusted by a factor, reported, pasted into
// another file and expanded back to an earlier first date, each on its own
// copy of the input's file. The input starts with the range (offsets in
// days from the header's first and last dates) and the factor; the rest is
// the file. A rewrite that fails leaves the file as it was.

#include "frame.h"

#include <tqprocessdata/tqprocessdata.h>

#include <tqmain/eod.h>

#include <platform/files.h>

#include <algorithm>
#include <cmath>
#include <vector>

TQ_FUZZ_TARGET(day_array)
{
    tqfuzz::Input input(data, size);
    const auto fromOffset = input.take<int16_t>();
    const auto toOffset = input.take<int16_t>();
    const auto factor = input.take<float>();
    const auto file = input.rest();
    int32_t first = 0;
    int32_t last = 0;
    if (file.size() >= tqmain::kEodHeaderSize) {
        const EodHeader header = tqmain::decodeEodHeader(file.first<tqmain::kEodHeaderSize>());
        if (header.FirstDate >= 730 && header.FirstDate < 73110 && header.LastDate >= 730 && header.LastDate < 73110) {
            first = static_cast<int32_t>(header.FirstDate);
            last = static_cast<int32_t>(header.LastDate);
        }
    }
    const int32_t from = first + fromOffset;
    const int32_t to = last - toOffset;

    const auto fresh = [&](const char* name) { return tqfuzz::writeScratch(std::string("Data/ASX/") + name, file); };
    const auto unchanged = [&](const std::string& path) {
        const auto now = platform::readFile(path);
        return now && std::equal(now->begin(), now->end(), file.begin(), file.end());
    };

    const std::string repaired = fresh("REPAIR.EOD");
    if (TQRepairEODFile(repaired.c_str(), 1) == 0)
        tqfuzz::check(unchanged(repaired), "a failed repair leaves the file");
    const std::string sliced = fresh("SLICE.EOD");
    if (TQSliceEODFile(sliced.c_str(), from, to, 0) == 0)
        tqfuzz::check(unchanged(sliced), "a failed slice leaves the file");
    const std::string adjusted = fresh("ADJUST.EOD");
    if (TQAdjustEODFile(adjusted.c_str(), from, to, factor) == 0)
        tqfuzz::check(unchanged(adjusted), "a failed adjustment leaves the file");
    const std::string reported = fresh("REPORT.EOD");
    (void)TQEODReportFileDates(reported.c_str(), tqfuzz::writeScratch("Data/report.txt", std::string_view()).c_str());
    tqfuzz::check(unchanged(reported), "a report leaves the file");
    const std::string pasted = tqfuzz::writeScratch("Data/ASX/PASTE.EOD", file);
    (void)CopyPasteData(repaired.c_str(), pasted.c_str());
    const std::string expanded = fresh("EXPAND.EOD");
    if (TQExpandEODFile(expanded.c_str(), first - std::abs(fromOffset)) != -1)
        tqfuzz::check(unchanged(expanded), "a failed expansion leaves the file");
    return 0;
}
