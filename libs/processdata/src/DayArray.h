#pragma once
// Whole-file rewrites of end-of-day files through a day array: one slot per
// weekday from the header's first date to its last, filled from the file,
// changed, and written back as a clean file.

#include <tqmain/tqmain.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tqprocessdata::Internal {

struct DayArray {
    EodHeader header{};
    // Slot k (from 0) is the (k + 1)-th weekday from header.FirstDate; an
    // empty slot is all zeros.
    std::vector<EodRecord> slots;
};

// Loads the usable records of file into their weekday slots (prices
// corrected as CheckRecordPrices does). The number placed; 0 for a missing
// or short file or one whose dates give no slots.
int32_t LoadDayArray(const std::string& file, DayArray& days);

// Writes the slots as the new content of file: empty slots after the first
// written record are filled with the last close (flag 0); the header's
// dates and count follow the records. With backup the old file is kept as
// its ".BAK" first. The original stays in place until the new content is
// complete; a file that already holds exactly the new content is neither
// rewritten nor backed up. Records written (or already there), 0 on
// failure.
int32_t WriteDayArray(const std::string& file, DayArray& days, bool backup);

} // namespace tqprocessdata::Internal
