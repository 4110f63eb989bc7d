// End-of-day files as TQ-Main reads them: the header and record codecs on
// the bytes in memory, then every reader export on the same bytes as a
// file. The input starts with the readers' arguments (record number, date,
// block start, block size, block mode); the rest is the file.

#include "frame.h"

#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <algorithm>
#include <vector>

TQ_FUZZ_TARGET(eod_records)
{
    tqfuzz::Input input(data, size);
    const auto number = input.take<int32_t>();
    const auto date = input.take<int32_t>();
    const auto start = input.take<int32_t>();
    const auto count = std::clamp<int32_t>(input.take<int16_t>(), -10, 2000);
    const auto mode = input.take<int16_t>();
    const auto file = input.rest();

    // The codecs keep every byte: a header or record decoded and encoded
    // again is the same bytes.
    if (file.size() >= tqmain::kEodHeaderSize) {
        const auto bytes = file.first<tqmain::kEodHeaderSize>();
        const EodHeader header = tqmain::decodeEodHeader(bytes);
        std::vector<uint8_t> again(tqmain::kEodHeaderSize);
        tqmain::encodeEodHeader(header, std::span<uint8_t, tqmain::kEodHeaderSize>(again));
        tqfuzz::check(std::equal(again.begin(), again.end(), bytes.begin()), "header codec round trip");
        (void)tqmain::fieldText(header.Market);
        (void)tqmain::fieldText(header.Symbol);
        (void)tqmain::fieldText(header.CompanyName);
        (void)tqmain::fieldText(header.Comments);
        for (std::size_t at = tqmain::kEodHeaderSize; at + tqmain::kEodRecordSize <= file.size();
             at += tqmain::kEodRecordSize) {
            const auto record = file.subspan(at).first<tqmain::kEodRecordSize>();
            uint8_t encoded[tqmain::kEodRecordSize];
            tqmain::encodeEodRecord(tqmain::decodeEodRecord(record), encoded);
            tqfuzz::check(std::equal(record.begin(), record.end(), encoded), "record codec round trip");
        }
    }

    const std::string path = tqfuzz::writeScratch("Data/ASX/FUZZ.EOD", file);
    EodHeader header{};
    ReadEODHeaderRecord(path.c_str(), &header);
    PriceBar bar{};
    for (int32_t which : {number, 1, -1})
        ReadEODDataRecordByNumber(path.c_str(), which, &bar, -1);
    ReadEODDataRecordByDate(path.c_str(), date, &bar);
    std::vector<PriceBar> bars(static_cast<std::size_t>(std::max(count, 0)));
    const int32_t read = ReadEODDataRecordByBlock(path.c_str(), start, count, mode, bars.data());
    tqfuzz::check(read >= 0 && read <= std::max(count, 0), "a block read stays within its count");
    float low = 0, high = 0, close = 0;
    MinMaxEODFile(path.c_str(), date, &low, &high, &close);
    GetCRC(path.c_str());
    return 0;
}
