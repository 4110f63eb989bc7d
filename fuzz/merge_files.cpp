// The merge window's two files: an older and a newer end-of-day file of
// one instrument, each cut to a range of its own dates, merged into a new
// file. The input starts with the length of the first file and the ranges'
// offsets (in days) from each file's own first and last dates; the rest is
// the two files. A merge that fails leaves every file as it was; one that
// succeeds writes a whole file.

#include "data_manager.h"

#include <datamanager/frmMergeFiles.h>

#include <tqmain/eod.h>

#include <platform/files.h>

#include <algorithm>
#include <cmath>

namespace {

// The header's first and last dates, when the file has a header and they
// are dates of the system's range.
std::pair<int32_t, int32_t> fileDates(std::span<const uint8_t> file)
{
    if (file.size() < tqmain::kEodHeaderSize)
        return {0, 0};
    const EodHeader header = tqmain::decodeEodHeader(file.first<tqmain::kEodHeaderSize>());
    const auto date = [](double value) {
        return value >= 730 && value < 73110 ? static_cast<int32_t>(std::floor(value)) : 0;
    };
    return {date(header.FirstDate), date(header.LastDate)};
}

} // namespace

TQ_FUZZ_TARGET(merge_files)
{
    tqfuzz::Input input(data, size);
    const auto firstLength = input.take<uint16_t>();
    int8_t offsets[4];
    for (int8_t& offset : offsets)
        offset = input.take<int8_t>();
    const auto rest = input.rest();
    const auto file1 = rest.first(std::min<std::size_t>(firstLength, rest.size()));
    const auto file2 = rest.subspan(file1.size());
    tqfuzz::freshDataManager();

    MergeFiles::MergeRequest request;
    request.file1 = tqfuzz::writeScratch("Data/ASX/OLD.EOD", file1);
    request.file2 = tqfuzz::writeScratch("Data/ASX/NEW.EOD", file2);
    request.newFile = platform::paths::join(programState().CurrentDataPath, "MERGED.EOD");
    platform::removeFile(request.newFile);
    const auto [first1, last1] = fileDates(file1);
    const auto [first2, last2] = fileDates(file2);
    request.start1 = first1 + offsets[0];
    request.end1 = last1 - offsets[1];
    request.start2 = first2 + offsets[2];
    request.end2 = last2 - offsets[3];
    request.instrumentCode = "BHP";
    request.companyName = "BHP Ltd";

    const auto result = MergeFiles::MergeEodFiles(request);
    (void)MergeFiles::FailureMessage(result);
    const auto same = [](const std::string& path, std::span<const uint8_t> bytes) {
        const auto now = platform::readFile(path);
        return now && std::equal(now->begin(), now->end(), bytes.begin(), bytes.end());
    };
    tqfuzz::check(same(request.file1, file1) && same(request.file2, file2), "a merge leaves its files as they were");
    if (result.failure == MergeFiles::Merged)
        tqfuzz::check(platform::fileSize(request.newFile) ==
                          static_cast<int64_t>(tqmain::kEodHeaderSize + result.recordCount * tqmain::kEodRecordSize),
                      "a merged file is whole");
    else
        tqfuzz::check(!platform::fileExists(request.newFile), "a failed merge writes no file");
    return 0;
}
