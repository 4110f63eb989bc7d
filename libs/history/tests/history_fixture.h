#pragma once
// End-of-day files for the history tests.

#include <tqdates/dates.h>
#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <platform/testing/testing.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace historytest {

// Monday 3 January 2000.
inline constexpr int32_t kMonday3Jan2000 = 36528;

inline EodRecord bar(double date, float close, int32_t volume = 100, int16_t flag = 1)
{
    return EodRecord{flag, date, close, close + 1, close - 1, close, volume, 0};
}

// count records, one per weekday from first, closing at close(i).
inline std::vector<EodRecord> weekdayBars(int32_t first, int count, const std::function<float(int)>& close)
{
    std::vector<EodRecord> bars;
    int32_t date = first;
    for (int i = 0; i < count; ++i, date = tqdates::INCDATE(date))
        bars.push_back(bar(date, close(i), 100 + i));
    return bars;
}

// The file's bytes; the header claims headerCount records (default: all).
inline std::string eodBytes(const std::vector<EodRecord>& bars, std::optional<int32_t> headerCount = std::nullopt,
                            float displayMultiplier = 1)
{
    EodHeader header{};
    header.FileVersion = 1;
    tqmain::setFieldText(header.Market, "ASX");
    tqmain::setFieldText(header.Symbol, "TST");
    tqmain::setFieldText(header.CompanyName, "Test Ltd");
    tqmain::setFieldText(header.Reserved152, "");
    tqmain::setFieldText(header.Comments, "");
    header.FirstDate = bars.empty() ? 0 : bars.front().Date;
    header.LastDate = bars.empty() ? 0 : bars.back().Date;
    header.RecordCount = headerCount.value_or(static_cast<int32_t>(bars.size()));
    header.DisplayMultiplier = displayMultiplier;
    header.ProviderCode = 123;

    std::string bytes(tqmain::kEodHeaderSize + bars.size() * tqmain::kEodRecordSize, '\0');
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    tqmain::encodeEodHeader(header, std::span<uint8_t, tqmain::kEodHeaderSize>(data, tqmain::kEodHeaderSize));
    for (std::size_t i = 0; i < bars.size(); ++i)
        tqmain::encodeEodRecord(bars[i], std::span<uint8_t, tqmain::kEodRecordSize>(
                                             data + tqmain::eodRecordPosition(static_cast<int64_t>(i) + 1),
                                             tqmain::kEodRecordSize));
    return bytes;
}

} // namespace historytest
