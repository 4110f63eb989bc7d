#pragma once
// End-of-day files built by the tests of every module that reads or writes
// them: a header that describes the records, and the file's bytes.

#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <string>
#include <string_view>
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

inline EodHeader headerFor(const std::vector<PriceBar>& records, std::string_view symbol = "BHP",
                           std::string_view companyName = "BHP Billiton Ltd")
{
    EodHeader header{};
    header.FileVersion = 1;
    tqmain::setFieldText(header.Market, "ASX");
    tqmain::setFieldText(header.Symbol, symbol);
    tqmain::setFieldText(header.CompanyName, companyName);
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
    const auto bytes = tqmain::eodFileBytes(header, records);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace tqmain::fixture
