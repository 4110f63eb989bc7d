#pragma once
// Minute files for tests: one record a minute over a session of each given
// day, prices stepping by a known pattern.

#include <tqmain/minute.h>

#include <platform/files.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tqtest {

// Records of each day from minute `from` to minute `to` of the day (both
// counted), the close rising by 1 a minute from `price`, volume 10 + the
// minute of the session, open interest the day's number in the list.
inline std::vector<tqmain::MinuteRecord> minuteSessions(const std::vector<int32_t>& days, int from, int to,
                                                        float price = 4000)
{
    std::vector<tqmain::MinuteRecord> records;
    int32_t dayNumber = 0;
    for (int32_t day : days) {
        ++dayNumber;
        for (int m = from; m <= to; ++m) {
            tqmain::MinuteRecord r;
            r.DateTime = day + m / 1440.0;
            r.Open = price;
            r.Close = price + 1;
            r.High = price + 2;
            r.Low = price - 1;
            r.Volume = 10 + (m - from);
            r.OpenInterest = dayNumber;
            records.push_back(r);
            price += 1;
        }
    }
    return records;
}

inline bool writeMinuteFile(const std::string& path, const std::vector<tqmain::MinuteRecord>& records)
{
    return platform::writeFileAtomic(path, tqmain::minuteFileBytes(records));
}

} // namespace tqtest
