/*
 * Loads an end-of-day file into a DayArray whose slots are day numbers counted from the header's
 * first date, and lets the exported repair, slice, report, adjust and copy calls work on those
 * slots before writing them back. LoadDayArray decodes the header and sizes the slots from
 * GetDaysBetween of the first and last dates. placeRecords puts each record that passes
 * CheckRecordPrices on its slot and drops weekend and out-of-range days. WriteDayArray turns the
 * slots back into records, fills each hole after a priced day with that day's close, rebuilds the
 * header's dates and count, and replaces the file atomically, with a backup when asked. A failing
 * write leaves the system's error number in errno.
 */
#include "DayArray.h"

#include "EodFiles.h"
#include "EodWriter.h"
#include "Helpers.h"
#include "LibraryState.h"

#include <tqdates/dates.h>
#include <tqmain/eod.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tqprocessdata::Internal {

namespace {

// Bounds a slice uses when the caller passes 0 for one of them.
constexpr int32_t kSliceFromDefault = 23000;
constexpr int32_t kSliceToDefault = 999999;

// A slot never filled keeps the Date 0 of a default EodRecord.
bool isEmpty(const EodRecord& slot) { return slot.Date == 0; }

// The slot number (from 1) of day in a file that starts on firstDate; 0
// when the day has no slot.
int32_t slotOf(int32_t firstDate, int32_t day, int32_t slotCount)
{
    // Serials that are not calendar days, and weekend days, get no slot.
    if (!isCalendarDay(day) || isWeekend(day))
        return 0;
    int32_t slot = tqdates::GetDaysBetween(firstDate, day);
    // Slot numbers run from 1 to slotCount, and slots[slot - 1] holds the day.
    return slot > 0 && slot <= slotCount ? slot : 0;
}

// Places each usable record of bytes (at most limit records) on its day;
// the number placed.
int32_t placeRecords(std::span<const uint8_t> bytes, std::size_t limit, int32_t firstDate, DayArray& days)
{
    int32_t placed = 0;
    auto slotCount = static_cast<int32_t>(days.slots.size());
    // At most limit records are decoded, and a record failing CheckRecordPrices is dropped; a
    // second record for the same day replaces the first and is counted again.
    for (auto record : decodeEodRecords(bytes, limit)) {
        if (!CheckRecordPrices(record))
            continue;
        if (int32_t slot = slotOf(firstDate, wholeDay(record.Date), slotCount); slot > 0) {
            days.slots[static_cast<std::size_t>(slot - 1)] = record;
            ++placed;
        }
    }
    return placed;
}

// Files of the two American markets carry the market in the symbol.
void markAmericanSymbol(const std::string& file, EodHeader& header)
{
    // The file name is matched upper-cased, so IBM_NY.eod counts; the suffix is added to the
    // trimmed symbol only when the symbol lacks it, turning IBM into IBM_NY.
    auto name = platform::text::upper(platform::paths::fileName(file));
    auto symbol = tqmain::fieldText(header.Symbol);
    for (std::string_view suffix : {"_NY", "_NQ"}) {
        if (name.find(std::string(suffix) + ".EOD") != std::string::npos && symbol.find(suffix) == std::string::npos)
            tqmain::setFieldText(header.Symbol, platform::text::trim(symbol) + std::string(suffix));
    }
}

std::string numberText(double value)
{
    auto text = platform::generalNumber(value);
    // Non-negative numbers get a leading blank, in the place a negative one has its minus sign.
    return value >= 0 ? " " + text : text;
}

bool appendLine(const std::string& file, const std::string& line)
{
    // Appends, and creates the report with mode 0644 when it does not exist yet.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A report marked read-only stays as it is whoever runs the program.
    if (const int refused = platform::writeRefusal(fd); refused != 0) {
        ::close(fd);
        // The refusal's error number reaches the caller through errno after the descriptor is
        // closed.
        errno = refused;
        return false;
    }
    // A short write counts as a failure, and so does a failing close.
    bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return ::close(fd) == 0 && written;
}

void showCopyError(const std::string& text)
{
    platform::MsgBox(text, platform::MB_Critical, "Copy and Paste Error");
}

// An existing file named by the caller, found ignoring case; empty when
// there is none.
std::string existingFile(const std::string& name)
{
    auto file = platform::paths::resolve(name);
    return platform::paths::isFile(file) ? file : std::string();
}

} // namespace

int32_t LoadDayArray(const std::string& file, DayArray& days)
{
    // Cleared first, so a failed load leaves no slots and a default header.
    days = DayArray{};
    auto bytes = platform::readFile(file);
    // The file must hold the header and at least one whole record.
    if (!bytes || bytes->size() < tqmain::kEodHeaderSize + tqmain::kEodRecordSize)
        return 0;
    days.header = tqmain::decodeEodHeader(
        std::span<const uint8_t, tqmain::kEodHeaderSize>(bytes->data(), tqmain::kEodHeaderSize));
    int32_t first = wholeDay(days.header.FirstDate);
    int32_t last = wholeDay(days.header.LastDate);
    if (!isCalendarDay(first) || !isCalendarDay(last))
        return 0;
    // A count of 0 or less, as when the last date is not after the first, loads nothing.
    int32_t slotCount = tqdates::GetDaysBetween(first, last);
    if (slotCount <= 0)
        return 0;
    days.slots.assign(static_cast<std::size_t>(slotCount), EodRecord{});
    // No more records are decoded than there are slots; the result is the number placed, 0 when no
    // record was usable.
    return placeRecords(std::span<const uint8_t>(*bytes).subspan(tqmain::kEodHeaderSize),
                        static_cast<std::size_t>(slotCount), first, days);
}

int32_t WriteDayArray(const std::string& file, DayArray& days, bool backup)
{
    std::vector<EodRecord> records;
    records.reserve(days.slots.size());
    for (const auto& slot : days.slots) {
        if (!isEmpty(slot)) {
            records.push_back(slot);
            continue;
        }
        // Holes before the first record, or after a record whose close is 0, are dropped rather
        // than filled.
        if (records.empty() || records.back().Close == 0)
            continue;
        const auto& before = records.back();
        // The filler is dated from the record before it, not from its slot, so a run of holes is
        // filled one INCDATE after another: a Monday close of 5 followed by two empty slots gives
        // two more records at 5.
        auto date = static_cast<double>(tqdates::INCDATE(wholeDay(before.Date)));
        // Carries the previous close in all four price fields, with zero volume and open interest.
        records.push_back(EodRecord{0, date, before.Close, before.Close, before.Close, before.Close, 0, 0});
    }
    // With nothing to write, the file is not touched.
    if (records.empty())
        return 0;

    markAmericanSymbol(file, days.header);
    // The header's dates and count are rebuilt from the records about to be written.
    days.header.FirstDate = records.front().Date;
    days.header.LastDate = records.back().Date;
    days.header.RecordCount = static_cast<int32_t>(records.size());
    // A file already in this shape is left as it is: rewriting it would
    // change nothing, and its backup would only hide an older one.
    const auto bytes = eodFileBytes(days.header, records);
    if (platform::readFile(file) == bytes)
        return days.header.RecordCount;
    // A file that may not be rewritten is refused before its backup is
    // made, so nothing at all changes.
    platform::AtomicFile out(file);
    // Opened before the backup, so a file that cannot be replaced fails with its error in errno
    // and no backup made.
    if (!out.ok()) {
        errno = out.error();
        return 0;
    }
    if (backup && !MakeBackupFile(file))
        return 0;
    // The file is replaced only when both the write and the commit succeed.
    if (!out.write(std::span<const uint8_t>(bytes)) || !out.commit()) {
        errno = out.error();
        return 0;
    }
    return days.header.RecordCount;
}

} // namespace tqprocessdata::Internal

using namespace tqprocessdata::Internal;

int32_t TQRepairEODFile(const char* fileName, int16_t backup)
{
    // Missing, unreadable and recordless files all return 0 with errno 0, which sets them apart
    // from a write failure.
    auto file = existingFile(trimmedText(fileName));
    DayArray days;
    if (file.empty() || LoadDayArray(file, days) <= 0) {
        errno = 0;
        return 0;
    }
    // Cleared again, so errno holds only what the write path sets.
    errno = 0;
    // Only a positive backup value asks for a backup.
    return WriteDayArray(file, days, backup > 0);
}

int32_t TQSliceEODFile(const char* fileName, int32_t fromDate, int32_t toDate, int16_t backup)
{
    if (fromDate == 0)
        fromDate = kSliceFromDefault;
    if (toDate == 0)
        toDate = kSliceToDefault;
    auto file = existingFile(trimmedText(fileName));
    DayArray days;
    if (file.empty() || LoadDayArray(file, days) <= 0)
        return 0;

    // A kept day has a record, a positive close and a date within the bounds.
    auto kept = [&](const EodRecord& slot) {
        return !isEmpty(slot) && slot.Date >= fromDate && slot.Date <= toDate && slot.Close > 0;
    };
    auto firstKept = std::find_if(days.slots.begin(), days.slots.end(), kept);
    if (firstKept == days.slots.end())
        return 0;
    // base() of the reverse iterator points one past the last kept day, which closes the range.
    auto lastKept = std::find_if(days.slots.rbegin(), days.slots.rend(), kept).base();
    // The kept days stay on their weekdays; a hole between them is filled
    // like a repair fills it, so the file keeps one record per weekday.
    std::vector<EodRecord> slots(firstKept, lastKept);
    for (auto& slot : slots)
        if (!kept(slot))
            slot = EodRecord{};
    days.slots = std::move(slots);
    // Here any non-zero backup value makes a backup, whereas repair needs a positive one.
    return WriteDayArray(file, days, backup != 0);
}

int32_t TQEODReportFileDates(const char* fileName, const char* reportFile)
{
    // The report line names the file as the caller gave it, trimmed, not the resolved path.
    auto name = trimmedText(fileName);
    auto file = existingFile(name);
    DayArray days;
    if (file.empty() || LoadDayArray(file, days) <= 0)
        return 0;
    const auto& header = days.header;
    // Holds the header's values after the load, each with a leading blank when non-negative, and
    // ends in CR LF.
    auto line = name + "," + numberText(header.FirstDate) + "," + numberText(header.LastDate) + ","
        + numberText(header.RecordCount) + "\r\n";
    // Returns -1 when the line was appended, and 0 otherwise with errno from appendLine.
    return appendLine(platform::paths::resolve(trimmedText(reportFile)), line) ? -1 : 0;
}

int32_t TQAdjustEODFile(const char* fileName, int32_t fromDate, int32_t toDate, float factor)
{
    auto file = existingFile(trimmedText(fileName));
    if (file.empty())
        return 0;
    // Checked before loading, so a factor of 0 is refused with a message and the file is never
    // read.
    if (factor == 0) {
        platform::MsgBox("An adjustment factor of 0 can not be applied to " + file + ".", platform::MB_Critical,
                         "File Error");
        return 0;
    }
    DayArray days;
    if (LoadDayArray(file, days) <= 0)
        return 0;
    // A zero bound takes the file's own first or last day.
    if (fromDate == 0)
        fromDate = wholeDay(days.header.FirstDate);
    if (toDate == 0)
        toDate = wholeDay(days.header.LastDate);

    int32_t adjusted = 0;
    // Slots are in date order, so the loop can stop at the first day past toDate.
    for (auto& slot : days.slots) {
        // Only days within the range change; the day after a range that
        // ends on a weekend or a hole keeps its prices.
        if (isEmpty(slot) || slot.Date < fromDate)
            continue;
        if (slot.Date > toDate)
            break;
        slot.Open *= factor;
        slot.High *= factor;
        slot.Low *= factor;
        slot.Close *= factor;
        // Volumes scale the other way: a factor of 0.5 turns a close of 10 into 5 and a volume of
        // 1000 into 2000.
        slot.Volume = platform::toInt32(slot.Volume / static_cast<double>(factor));
        slot.OpenInterest = platform::toInt32(slot.OpenInterest / static_cast<double>(factor));
        ++adjusted;
    }
    if (adjusted == 0)
        return 0;
    // The header records the range's end, the factor, and -1 for adjusted.
    days.header.AdjustmentDate = toDate;
    days.header.AdjustmentFactor = factor;
    days.header.AdjustedFlag = -1;
    // Always writes with a backup, and returns the adjusted count only when the file was written.
    return WriteDayArray(file, days, true) > 0 ? adjusted : 0;
}

int32_t CopyPasteData(const char* sourceFile, const char* pasteFile)
{
    // The paste file must exist and load, because its slots receive the copied days.
    auto paste = existingFile(trimmedText(pasteFile));
    DayArray days;
    if (paste.empty() || LoadDayArray(paste, days) < 1)
        return 0;

    std::string sourceName = sourceFile ? sourceFile : "";
    errno = 0;
    auto source = platform::readFile(platform::paths::resolve(sourceName));
    if (!source) {
        // The error number set by the read names the failure; ENOENT is used when the read set
        // none.
        showCopyError("Error " + std::string(std::strerror(errno ? errno : ENOENT)));
        return 0;
    }
    if (source->size() < tqmain::kEodHeaderSize + tqmain::kEodRecordSize) {
        showCopyError("Error File " + sourceName + " does not contain valid data.");
        return 0;
    }
    auto sourceHeader = tqmain::decodeEodHeader(
        std::span<const uint8_t, tqmain::kEodHeaderSize>(source->data(), tqmain::kEodHeaderSize));
    // The source's header range must lie within the paste file's.
    if (days.header.FirstDate > sourceHeader.FirstDate || days.header.LastDate < sourceHeader.LastDate) {
        showCopyError("The dates for the copied data is outside the date range of the paste file.");
        return 0;
    }
    int32_t sourceFirst = wholeDay(sourceHeader.FirstDate);
    int32_t sourceLast = wholeDay(sourceHeader.LastDate);
    int32_t sourceDays = isCalendarDay(sourceFirst) && isCalendarDay(sourceLast)
        ? tqdates::GetDaysBetween(sourceFirst, sourceLast)
        : 0;
    if (sourceDays <= 0)
        return 0;
    // Source records land on the paste file's slots, counted from its first date, and replace what
    // was there; no more source records are read than the source's day count.
    int32_t copied = placeRecords(std::span<const uint8_t>(*source).subspan(tqmain::kEodHeaderSize),
                                  static_cast<std::size_t>(sourceDays), wholeDay(days.header.FirstDate), days);
    if (copied == 0)
        return 0;
    // Always backs up the paste file, and returns the copied count only when the file was written.
    return WriteDayArray(paste, days, true) > 0 ? copied : 0;
}
