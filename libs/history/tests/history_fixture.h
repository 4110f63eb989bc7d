#pragma once
// End-of-day files for the history tests.

#include <eod_fixture.h>

#include <tqdates/dates.h>
#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <platform/testing/testing.h>

#include <functional>
#include <optional>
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
    EodHeader header = tqmain::fixture::headerFor(bars, "TST", "Test Ltd");
    header.RecordCount = headerCount.value_or(header.RecordCount);
    header.DisplayMultiplier = displayMultiplier;
    return tqmain::fixture::fileBytes(header, bars);
}

} // namespace historytest
