#pragma once
// Share-issue adjustment of one end-of-day file: every record up to a date
// gets its prices multiplied by a factor and its volume and open interest
// divided by it, and the header remembers that adjustment so that the same
// one is never applied twice. The rewrite goes through the data manager's
// whole-file writer, so a file is either wholly adjusted or left as it was.

#include <cstdint>
#include <string>

namespace ShareAdjustment {

// The kinds of adjustment the adjust window offers, by list position.
enum AdjustmentType : int {
    ShareSplit = 0,
    BonusIssue = 1,
    Consolidation = 2,
    PriceMultiple = 3,
};

// The factor of an offer of newShares for every heldShares (or the multiple
// newShares itself), as a single: split and consolidation held / new, bonus
// held / (new + held), multiple new.
float AdjustmentFactor(int type, float newShares, float heldShares);

// Adjusts the file at path up to adjustDate by factor. True when the file is
// in the wanted state: adjusted now, already adjusted with this date and
// factor, left alone because the user declined to lay an older adjustment
// over a newer one, or no file at path. With showMessages false and a date
// after the file's last date, the whole file is adjusted and adjustDate
// becomes the last date; the header still records the date asked for. A
// factor that is not above 0, or one that would take a price beyond a
// single, is refused (false) with the file untouched. A file that may not
// be rewritten (read-only) is refused before its backup is made.
struct AdjustmentResult {
    int error = 0;        // the system's error number of a failed write or refusal, else 0
    bool changed = false; // the file was adjusted now
};
bool ApplyShareAdjustment(const std::string& path, int32_t& adjustDate, float factor, bool backup, bool showMessages,
                          AdjustmentResult* result = nullptr);

} // namespace ShareAdjustment
