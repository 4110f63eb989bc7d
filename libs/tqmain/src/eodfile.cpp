// The end-of-day record readers and the header writer. Positions come from
// the header and the file size alone: record n by arithmetic, a date by one
// weekday count back from the last date, a block after a single seek.

#include "fileio.h"

#include <tqdates/dates.h>
#include <tqmain/bars.h>
#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace tqmain::Internal {

namespace {

// Empty when the first kEodHeaderSize bytes cannot all be read, which includes a file that failed
// to open, since readAt refuses a closed descriptor.
std::optional<EodHeader> readHeader(const ReadOnlyFile& file)
{
    std::array<uint8_t, kEodHeaderSize> bytes;
    if (!file.readAt(0, bytes))
        return std::nullopt;
    return decodeEodHeader(bytes);
}

// The record at position, when it lies whole between the header and end.
std::optional<PriceBar> readRecordAt(const ReadOnlyFile& file, int64_t position, int64_t end)
{
    // Both ends are checked: a record may not overlap the header, and its last byte must fall
    // before end. So a negative count that reaches back past the first record fails here rather
    // than reading header bytes.
    if (position < static_cast<int64_t>(kEodHeaderSize) || position + static_cast<int64_t>(kEodRecordSize) > end)
        return std::nullopt;
    std::array<uint8_t, kEodRecordSize> bytes;
    if (!file.readAt(position, bytes))
        return std::nullopt;
    return decodeEodRecord(bytes);
}

void showFileError(const std::string& text) { platform::MsgBox(text, platform::MB_Exclamation, "File Error"); }

// Compresses records into bars; returns the number of bars written.
int32_t compressRecords(std::span<const uint8_t> bytes, BarPeriod period, int32_t count, PriceBar* bars)
{
    // Integer division drops a trailing partial record.
    const std::size_t records = bytes.size() / kEodRecordSize;
    const uint8_t* at = bytes.data();
    int32_t written = 0;
    // Daily records need no gathering and are decoded straight into the caller's bars.
    if (period == BarPeriod::Daily) {
        for (std::size_t i = 0; i < records && written < count; ++i, at += kEodRecordSize)
            decodeEodRecordTo(std::span<const uint8_t, kEodRecordSize>(at, kEodRecordSize), bars[written++]);
        return written;
    }
    BarGatherer bar(period);
    for (std::size_t i = 0; i < records && written < count; ++i, at += kEodRecordSize) {
        const auto r = decodeEodRecord(std::span<const uint8_t, kEodRecordSize>(at, kEodRecordSize));
        // A bar is taken whenever add returns true, and once more at the last record so the
        // unfinished period still yields a bar; written < count stops the loop once the caller's
        // array is full.
        if (bar.add(r, tqdates::wholeDay(r.Date)) || i + 1 == records)
            bars[written++] = bar.take();
    }
    return written;
}

} // namespace

int32_t readHeaderRecord(std::string_view name, EodHeader& header)
{
    // Only the header is read, so the stat for the size is skipped.
    ReadOnlyFile file(name, ReadOnlyFile::Size::NotWanted);
    std::array<uint8_t, kEodHeaderSize> bytes;
    // A short read returns 0 and leaves the caller's header untouched.
    if (!file.readAt(0, bytes))
        return 0;
    decodeEodHeaderTo(bytes, header);
    return header.RecordCount;
}

bool readRecordByNumber(std::string_view name, int32_t number, PriceBar& bar, bool quiet)
{
    ReadOnlyFile file(name);
    if (!file.ok())
        return false;
    auto header = readHeader(file);
    // With a header, end comes from the file size and the header's record count; without one, the
    // raw file size is used.
    const int64_t end = header ? eodCommittedSize(file.size(), header->RecordCount) : file.size();
    // A number of 0 or more is placed by eodRecordPosition; a negative one counts back from end,
    // so -1 is the record ending at end and -2 the one before. Out-of-range numbers fail in
    // readRecordAt.
    int64_t position = number >= 0 ? eodRecordPosition(number)
                                   : end + static_cast<int64_t>(number) * static_cast<int64_t>(kEodRecordSize);
    auto record = readRecordAt(file, position, end);
    if (!record) {
        if (!quiet)
            platform::MsgBox("Trying to read too many records in " + platform::text::trim(name),
                             platform::MB_Critical, "Read Error");
        return false;
    }
    bar = *record;
    return true;
}

float readRecordByDate(std::string_view name, int32_t date, PriceBar& bar)
{
    ReadOnlyFile file(name);
    auto header = readHeader(file);
    if (!header || date < tqdates::wholeDay(header->FirstDate) || date > tqdates::wholeDay(header->LastDate))
        return 0;
    const int64_t end = eodCommittedSize(file.size(), header->RecordCount);
    // The record is taken fromEnd whole records before end, so the lookup assumes one record for
    // each day GetDaysBetween counts and reads no dates in between.
    int32_t fromEnd = tqdates::GetDaysBetween(date, tqdates::wholeDay(header->LastDate));
    auto record = readRecordAt(file, end - static_cast<int64_t>(fromEnd) * static_cast<int64_t>(kEodRecordSize), end);
    auto last = readRecordAt(file, end - static_cast<int64_t>(kEodRecordSize), end);
    // A count below 1 is refused even when both reads succeed. A last close of 0 reads the same as
    // a failure.
    if (fromEnd < 1 || !record || !last)
        return 0;
    bar = *record;
    return last->Close;
}

int32_t readRecordBlock(std::string_view name, int32_t start, int32_t count, int16_t mode, PriceBar* bars)
{
    if (count <= 0 || !bars)
        return 0;
    ReadOnlyFile file(name);
    auto header = readHeader(file);
    if (!header)
        return 0;
    // A start of 0 asks for the last count records: with 100 records and count 10, first is 91. A
    // result below 1 is raised to 1.
    int64_t first = start == 0 ? static_cast<int64_t>(header->RecordCount) - count + 1 : start;
    first = std::max<int64_t>(first, 1);
    int64_t last = std::min<int64_t>(first + count - 1, header->RecordCount);
    // The block is cut to the header's count and also to the whole records the file actually
    // holds.
    last = std::min<int64_t>(last, eodRecordsInSize(file.size()));
    if (last < first)
        return 0;
    const auto size = static_cast<std::size_t>(last - first + 1) * kEodRecordSize;
    // Left uninitialized because readAt either fills every byte or fails.
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    if (!file.readAt(eodRecordPosition(first), std::span<uint8_t>(bytes.get(), size)))
        return 0;
    // count caps the bars written, not the records read, so a weekly or monthly mode reads up to
    // count records and returns fewer bars.
    return compressRecords(std::span<const uint8_t>(bytes.get(), size), periodFromCode(mode), count, bars);
}

bool writeHeaderRecord(std::string_view name, const EodHeader& header)
{
    std::array<uint8_t, kEodHeaderSize> bytes;
    encodeEodHeader(header, bytes);
    // Overwrites the leading header bytes of an existing file and never creates one.
    return writeAtExisting(name, 0, bytes);
}

struct MinMax {
    // These starting values are what the caller gets when no record falls on or after the from
    // date.
    float lowestLow = 9999999;
    float highestHigh = -1;
    float lastClose = 0;
};

std::optional<MinMax> minMaxOfFile(std::string_view name, int32_t fromDate)
{
    ReadOnlyFile file(name);
    auto data = file.ok() ? file.readAll() : std::nullopt;
    if (!data) {
        // A read that fails after a good open has no errno from the open, so EIO is reported.
        int error = file.ok() ? EIO : file.error();
        showFileError("Error #" + std::to_string(error) + " - " + std::strerror(error) + "\rWhile trying to open: "
                      + std::string(name));
        return std::nullopt;
    }
    // A file under 24 bytes is refused before any decoding.
    if (data->size() < 24) {
        showFileError("File " + std::string(name)
                      + " does not contain valid data. You must fix or delete this file before proceeding.");
        return std::nullopt;
    }
    // Zero-filled first, so a file shorter than a header decodes the missing bytes as zeros.
    std::array<uint8_t, kEodHeaderSize> headerBytes{};
    std::copy_n(data->begin(), std::min(data->size(), kEodHeaderSize), headerBytes.begin());
    auto header = decodeEodHeader(headerBytes);
    const int64_t size = eodCommittedSize(static_cast<int64_t>(data->size()), header.RecordCount);
    // The records the committed size holds, rounded, must equal the header's count; any mismatch
    // refuses the whole file.
    auto records = platform::roundHalfEven((static_cast<double>(size) - kEodHeaderSize) / kEodRecordSize);
    if (records != header.RecordCount) {
        showFileError("File " + std::string(name)
                      + " does not contain valid records. This file must be repaired before proceeding.");
        return std::nullopt;
    }
    // The later of the caller's date and the file's first date; records dated before it still set
    // the last close but not the high or low.
    double from = std::max<double>(fromDate, header.FirstDate);
    MinMax result;
    int64_t whole = std::min<int64_t>(records, eodRecordsInSize(size));
    std::span<const uint8_t> bytes(*data);
    for (int64_t i = 0; i < whole; ++i) {
        auto record = decodeEodRecord(bytes.subspan(eodRecordPosition(i + 1)).first<kEodRecordSize>());
        if (record.Date >= from) {
            result.highestHigh = std::max(result.highestHigh, record.High);
            result.lowestLow = std::min(result.lowestLow, record.Low);
        }
        result.lastClose = record.Close;
    }
    return result;
}

} // namespace tqmain::Internal

using namespace tqmain::Internal;

int32_t ReadEODHeaderRecord(const char* fileName, EodHeader* header)
{
    // Returns the header's record count, or 0 when header is null or the read fails.
    return header ? readHeaderRecord(textOf(fileName), *header) : 0;
}

int32_t ReadEODDataRecordByNumber(const char* fileName, int32_t number, PriceBar* bar, int32_t quiet)
{
    PriceBar record{};
    // The exported calls use -1 for success and 0 for failure; the bar is written only on success
    // and only when a pointer was given.
    if (!readRecordByNumber(textOf(fileName), number, record, quiet != 0))
        return 0;
    if (bar)
        *bar = record;
    return -1;
}

float ReadEODDataRecordByDate(const char* fileName, int32_t date, PriceBar* bar)
{
    return bar ? readRecordByDate(textOf(fileName), date, *bar) : 0;
}

int32_t ReadEODDataRecordByBlock(const char* fileName, int32_t start, int32_t count, int16_t mode, PriceBar* bars)
{
    return readRecordBlock(textOf(fileName), start, count, mode, bars);
}

int32_t WriteEODHeaderRecord(const char* fileName, const EodHeader* header)
{
    return header && writeHeaderRecord(textOf(fileName), *header) ? -1 : 0;
}

int32_t MinMaxEODFile(const char* fileName, int32_t fromDate, float* lowestLow, float* highestHigh, float* lastClose)
{
    auto result = minMaxOfFile(textOf(fileName), fromDate);
    if (!result)
        return 0;
    if (lowestLow)
        *lowestLow = result->lowestLow;
    if (highestHigh)
        *highestHigh = result->highestHigh;
    if (lastClose)
        *lastClose = result->lastClose;
    return -1;
}
