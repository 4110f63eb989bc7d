// The last-price database "Common\LastPce.dat" as TQ-ProcessData reads it:
// loaded as a file, written back (the same records, sorted), and loaded
// into the library's table for the Top 150 lists and a code's figures. The
// input starts with the list's sort key, order and kind; the rest is the
// file.

#include "frame.h"

#include "LastPrices.h"

#include <tqprocessdata/tqprocessdata.h>

#include <platform/paths.h>

#include <array>

TQ_FUZZ_TARGET(last_prices)
{
    using namespace tqprocessdata::Internal;
    tqfuzz::Input input(data, size);
    const auto sortKey = input.take<uint8_t>() % 14;
    const auto order = input.take<uint8_t>() % 2;
    const auto kind = input.take<uint8_t>() % 4;
    const std::string path = tqfuzz::writeScratch("Common/LastPce.dat", input.rest());

    const LoadedLastPrices loaded = readLastPriceFile(path);
    tqfuzz::check(loaded.records.size() <= input.rest().size() / kLastPriceRecordSize, "a file holds its records");
    if (loaded.error.empty()) {
        LastPriceTable table;
        table.reset(loaded.records.size());
        table.assign(loaded.records);
        for (const LastPriceRecord& record : loaded.records)
            tqfuzz::check(table.find(record.Key) >= 1, "every record is found by its key");
        tqfuzz::check(writeLastPriceFile(path, table), "the file is written");
        tqfuzz::check(readLastPriceFile(path).records.size() == loaded.records.size(),
                      "a written file holds the records it was written with");
    }

    ResetTop150(tqfuzz::scratchFolder().c_str());
    std::array<Top150Entry, 151> list{};
    const int32_t listed = GetTop150(list.data(), static_cast<int32_t>(list.size()), sortKey, order, kind);
    tqfuzz::check(listed >= 0 && listed <= 150, "a Top 150 list holds 150 at most");
    (void)GetLastDBFiguresByCode("BHP!ASX", list.data(), 2);
    for (int16_t field = 0; field <= 9; ++field)
        (void)TQGetLastEODDBPrice("BHP!ASX", field);
    return 0;
}
