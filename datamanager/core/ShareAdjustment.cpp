/*
 * Applies a share adjustment to an end-of-day data file: it rescales the prices and counts of
 * records up to a chosen date and records the date and factor in the file header. AdjustmentFactor
 * turns a corporate action into a single factor, and ApplyShareAdjustment reads the header and
 * records into the shared data-manager state, checks the request, adjusts a copy in memory, and
 * writes the file once. Prices are multiplied by the factor and volume and open interest are
 * divided by it, so a record's traded value stays about the same.
 */
#include <datamanager/ShareAdjustment.h>

#include <datamanager/DataManagerState.h>
#include <datamanager/EodFileRoutines.h>

#include "EodFile.h"

#include <common/DataFiles.h>
#include <common/CalendarFunctions.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>

namespace ShareAdjustment {

namespace {

// 18 February 1982: an earlier date never asks about an older adjustment.
constexpr int32_t kQuestionFromDate = 30000;

std::string longDate(int32_t serial)
{
    return CalendarFunctions::FormatDateWithPattern(serial, "DD-MMM-YYYY");
}

// Volume and open interest divided by the factor, the half to the even
// integer; a value a 32-bit field cannot hold keeps the old one.
int32_t dividedCount(int32_t value, float factor)
{
    // Done in double so a large count divided by a small factor does not overflow first; a factor
    // of 0 gives an infinite result and keeps the old value.
    const double divided = static_cast<double>(value) / static_cast<double>(factor);
    if (!std::isfinite(divided))
        return value;
    const double rounded = std::nearbyint(divided);
    // The range check uses the nearest integer, so a result that rounds into range is kept; for
    // example 1000 with factor 0.8 gives 1250.
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return value;
    return static_cast<int32_t>(platform::roundHalfEven(divided));
}

// The record's four prices times the factor; none when one would no longer
// be a number a single can hold.
std::optional<EodRecord> adjusted(const EodRecord& record, float factor)
{
    EodRecord out = record;
    // Returns at the first non-finite price, so no partly adjusted record is ever produced.
    for (float* price : {&out.Open, &out.High, &out.Low, &out.Close}) {
        *price = *price * factor;
        if (!std::isfinite(*price))
            return std::nullopt;
    }
    out.Volume = dividedCount(record.Volume, factor);
    out.OpenInterest = dividedCount(record.OpenInterest, factor);
    return out;
}

} // namespace

// For a bonus issue of 1 new share per 4 held the factor is 4/(1+4) = 0.8; for any other type
// except PriceMultiple, a split of 1 into 2 gives 1/2 = 0.5.
float AdjustmentFactor(int type, float newShares, float heldShares)
{
    switch (type) {
    case BonusIssue: return heldShares / (newShares + heldShares);
    case PriceMultiple: return newShares;
    default: return heldShares / newShares;
    }
}

bool ApplyShareAdjustment(const std::string& path, int32_t& adjustDate, float factor, bool backup, bool showMessages,
                          AdjustmentResult* result)
{
    AdjustmentResult ignored;
    // The result pointer is optional; writes go to a local when it is null, and the outcome always
    // starts cleared.
    AdjustmentResult& outcome = result ? *result : ignored;
    outcome = {};
    const std::string file = platform::paths::resolve(platform::text::trim(path));
    // A missing file counts as nothing to adjust and returns true with nothing changed.
    if (!platform::fileExists(file))
        return true;

    int32_t recordIndex = 0;
    // Always returns false; with messages on, an empty message skips the first box but the generic
    // box still names the record reached, 0 before the loop starts.
    auto fail = [&](const std::string& message, const std::string& title) {
        if (!showMessages)
            return false;
        if (!message.empty()) {
            platform::Beep();
            platform::MsgBox(message, platform::MB_Critical, title);
        }
        platform::MsgBox("Error adjusting file " + path + " at record " + std::to_string(recordIndex),
                         platform::MB_Critical, "File Error");
        return false;
    };

    // Kept because adjustDate can be clamped below, while the header records the date asked for.
    const int32_t requestedDate = adjustDate;
    auto& state = dataManagerState();
    if (!DataManagerFiles::GetEODFileHeader(file))
        return fail("Data file could not be found or is corrupt.", "File Error");
    const EodHeader header = state.FileHeader;

    if (header.AdjustedFlag != 0) {
        if (adjustDate > kQuestionFromDate && adjustDate < header.AdjustmentDate) {
            platform::Beep();
            const int answer = platform::MsgBox(
                "The last adjustment to " + path + "\r\n" + "was dated " + longDate(header.AdjustmentDate) +
                    ". The system is trying to adjust\r\n" + "older historical data up to " + longDate(adjustDate) +
                    ". Continue to adjust?\r\n",
                platform::MB_YesNo | platform::MB_DefaultButton2 | platform::MB_Information, "Adjust Data");
            if (answer != platform::IDYES)
                return true;
        }
        // The same date and factor as the last adjustment means it was already applied, so
        // applying it again is skipped.
        if (header.AdjustmentDate == adjustDate && header.AdjustmentFactor == factor)
            return true;
    }

    // A factor of 0 or below would wipe every price out of the history.
    if (!(factor > 0) || !std::isfinite(factor))
        return fail("", "");
    if (adjustDate < header.FirstDate)
        return fail("No data exist prior to this the adjustment date.", "Date Error");
    if (adjustDate > header.LastDate) {
        if (showMessages)
            return fail("The adjustment date is after the last date in the file.", "Date Error");
        // adjustDate is a reference, so the caller sees the clamped date.
        adjustDate = DataManagerInternal::wholeDay(header.LastDate);
    }

    // Refused before the backup, so a read-only file leaves its old backup
    // as well.
    if (const int refused = platform::writeRefusal(file); refused != 0) {
        outcome.error = refused;
        return fail("", "");
    }
    if (backup)
        DataFileRoutines::MakeBackupCopy(file);

    auto& records = state.RecordArray;
    // Records are indexed from 1 to count; slot 0 is not adjusted.
    const int16_t count = DataManagerFiles::GetEODFileRecords(file, records);
    if (count < 1)
        return fail("", "");
    // Every record is adjusted in memory first; the file changes only by
    // the one whole-file write at the end.
    std::vector<EodRecord> adjustedRecords = records;
    for (int32_t i = 1; i <= count; ++i) {
        recordIndex = i;
        const auto changed = adjusted(records[static_cast<std::size_t>(i)], factor);
        if (!changed)
            return fail("", "");
        adjustedRecords[static_cast<std::size_t>(i)] = *changed;
        // The first record dated on or after adjustDate is itself adjusted before stopping: with
        // dates 10, 20, 30 and adjustDate 20, the first two change.
        if (changed->Date >= adjustDate)
            break;
    }

    // The shared header is marked before the write, with the requested rather than any clamped
    // date.
    state.FileHeader.AdjustedFlag = -1;
    state.FileHeader.AdjustmentDate = requestedDate;
    state.FileHeader.AdjustmentFactor = factor;
    // Cleared so that a failure reports only the error set during the write.
    errno = 0;
    if (!DataManagerFiles::PutEODFile(file, adjustedRecords)) {
        outcome.error = errno;
        return fail("", "");
    }
    // The shared records take the new values only once the write has succeeded.
    records = std::move(adjustedRecords);
    outcome.changed = true;
    return true;
}

} // namespace ShareAdjustment
