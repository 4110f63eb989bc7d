/*
 * Reads an end-of-day file, a header followed by fixed-size records, and folds consecutive records
 * into bars of the chosen period with tqmain::BarGatherer, storing each finished bar and widening
 * the close range as it goes. loadHistory clears the table first, so every early return leaves it
 * either empty or holding the bars read so far.
 */
#include "historydata.h"

#include <tqmain/eod.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace tqhistory {

namespace Internal {

// As the unique_ptr's deleter, closes the file on every return path out of loadHistory.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool readRecord(std::FILE* file, EodRecord& record)
{
    std::array<uint8_t, tqmain::kEodRecordSize> bytes;
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return false;
    record = tqmain::decodeEodRecord(bytes);
    return true;
}

} // namespace Internal

int32_t wholeDay(double serial) { return platform::toInt32(serial); }

int32_t loadHistory(HistoryData& data, std::string_view fileName, Period period)
{
    data = HistoryData{};
    std::string name = platform::text::trim(fileName);
    if (name.empty())
        return 0;
    std::string path = platform::paths::resolve(name);
    if (!platform::fileExists(path))
        return 0;
    Internal::File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return 0;
    const int64_t length = platform::fileSize(path);

    std::array<uint8_t, tqmain::kEodHeaderSize> headerBytes;
    if (std::fread(headerBytes.data(), 1, headerBytes.size(), file.get()) != headerBytes.size())
        return 0;
    const int32_t recordCount = tqmain::decodeEodHeader(headerBytes).RecordCount;
    if (recordCount < 1 || length < static_cast<int64_t>(tqmain::kEodHeaderSize) + 1)
        return 0;
    // Each bar takes at least one record, so the file's size bounds the
    // table however large a damaged header claims the count to be.
    data.bars.reserve(static_cast<std::size_t>(
        std::min<int64_t>(recordCount, tqmain::eodRecordsInSize(length) + 1)));

    int64_t position = static_cast<int64_t>(tqmain::kEodHeaderSize);
    int64_t next = 1; // number of the group's first record
    tqmain::BarGatherer group(period);
    while (next <= recordCount) {
        for (;;) {
            EodRecord record{};
            // A short read returns at once, and records already gathered into an unfinished group
            // are not stored.
            if (!Internal::readRecord(file.get(), record))
                return data.barCount();
            position += static_cast<int64_t>(tqmain::kEodRecordSize);
            // A group ends when the gatherer reports it complete, when another record would pass
            // the header's count, or at the end of the file.
            if (group.add(record, wholeDay(record.Date)) || next + group.count() > recordCount || position >= length)
                break;
        }
        const int groupSize = group.count();
        const EodRecord bar = group.take();
        // The table never grows past the header's record count.
        if (data.barCount() >= recordCount)
            break;
        data.bars.push_back(bar);
        data.highestClose = std::max<double>(data.highestClose, bar.Close);
        data.lowestClose = std::min<double>(data.lowestClose, bar.Close);
        if (position >= length)
            break;
        next += groupSize;
    }
    return data.barCount();
}

} // namespace tqhistory
