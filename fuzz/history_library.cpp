// An end-of-day file loaded by TQ-History as the history window loads it:
// daily, weekly, monthly and quarterly.

#include "frame.h"

#include <tqhistory/tqhistory.h>

#include <tqmain/eod.h>

TQ_FUZZ_TARGET(history_library)
{
    const std::string path = tqfuzz::writeScratch("Data/ASX/HIST.EOD", {data, size});
    for (int16_t period = 0; period <= 3; ++period) {
        const int32_t bars = LoadDataFile(path.c_str(), period);
        tqfuzz::check(bars >= 0 && bars <= static_cast<int64_t>(size / tqmain::kEodRecordSize),
                      "no more bars than records");
    }
    return 0;
}
