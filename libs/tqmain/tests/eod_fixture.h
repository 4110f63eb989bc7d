#pragma once
// End-of-day files built by the tests.

#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <string>
#include <vector>

namespace tqmain::fixture {

inline PriceBar makeBar(double date, float open, float high, float low, float close, int32_t volume, int32_t openInterest,
                 int16_t flag = 1)
{
    return PriceBar{flag, date, open, high, low, close, volume, openInterest};
}

// count records, one per weekday from firstDate, with prices that tell the
// records apart.
inline std::vector<PriceBar> weekdayRecords(int32_t firstDate, int count)
{
    std::vector<PriceBar> records;
    int32_t date = firstDate;
    for (int i = 0; i < count; ++i, date = INCDATE(date))
        records.push_back(makeBar(date, 10.0f + i, 11.0f + i, 9.0f + i, 10.5f + i, 1000 + i, i));
    return records;
}

inline EodHeader headerFor(const std::vector<PriceBar>& records)
{
    EodHeader header{};
    header.FileVersion = 1;
    tqmain::setFieldText(header.Market, "ASX");
    tqmain::setFieldText(header.Symbol, "BHP");
    tqmain::setFieldText(header.CompanyName, "BHP Billiton Ltd");
    tqmain::setFieldText(header.Reserved152, "");
    tqmain::setFieldText(header.Comments, "");
    header.SecurityType = 1;
    header.FirstDate = records.empty() ? 0 : records.front().Date;
    header.LastDate = records.empty() ? 0 : records.back().Date;
    header.RecordCount = static_cast<int32_t>(records.size());
    header.DisplayMultiplier = 1;
    header.ProviderCode = 123;
    return header;
}

inline std::string fileBytes(const EodHeader& header, const std::vector<PriceBar>& records)
{
    std::string bytes(tqmain::kEodHeaderSize + records.size() * tqmain::kEodRecordSize, '\0');
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    tqmain::encodeEodHeader(header, std::span<uint8_t, tqmain::kEodHeaderSize>(data, tqmain::kEodHeaderSize));
    for (std::size_t i = 0; i < records.size(); ++i)
        tqmain::encodeEodRecord(records[i], std::span<uint8_t, tqmain::kEodRecordSize>(
                                                data + tqmain::eodRecordPosition(static_cast<int64_t>(i) + 1),
                                                tqmain::kEodRecordSize));
    return bytes;
}

} // namespace tqmain::fixture
