#pragma once
// The history loader: an end-of-day file read from its first record to its
// last into bars, daily or compressed into weeks, months or quarters.

#include <tqmain/bars.h>
#include <tqmain/tqmain.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tqhistory {

inline constexpr double kNoLowestClose = 9999999999.0;

using Period = tqmain::BarPeriod;

// A date serial's nearest whole day, as the loader and the window read
// dates.
int32_t wholeDay(double serial);

// 1 weekly, 2 monthly, 3 quarterly; anything else is daily.
using tqmain::periodFromCode;

struct HistoryData {
    std::vector<EodRecord> bars; // bars[0] is bar 1
    // The range of the stored bars' closes, for the price scale.
    double highestClose = 0;
    double lowestClose = kNoLowestClose;

    int32_t barCount() const { return static_cast<int32_t>(bars.size()); }
    // 1-based, as the window and its reports count bars.
    const EodRecord& bar(int32_t number) const { return bars[static_cast<std::size_t>(number - 1)]; }
};

// Replaces data with the file's bars and returns their number; 0 for a
// missing file, a header without records or a file with no first record.
// A read error keeps the bars stored before it.
int32_t loadHistory(HistoryData& data, std::string_view fileName, Period period);

} // namespace tqhistory
