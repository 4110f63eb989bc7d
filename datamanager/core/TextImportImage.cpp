#include "TextImportImage.h"

#include <datamanager/EodFileRoutines.h>

#include <tqmain/bars.h>
#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

namespace TextImport::Internal {

using DataManagerInternal::EodFile;
using DataManagerInternal::wholeDay;

namespace {

// Dates up to here (20 December 1962) in a file's last record are taken as
// no date at all.
constexpr int32_t kEarliestExpectedDate = 23000;

float closeOf(const EodRecord& record)
{
    return record.Close >= 0.001f ? record.Close : 0.0f;
}

// A day a file was padded with, by this import or the service import: no
// trade and one price. A line for that day takes its place without a
// question; any other record holds data the user is asked about.
bool isPadding(const EodRecord& record)
{
    return (record.TradingFlag == 2 || record.TradingFlag == 3) && record.Volume == 0 &&
        record.Open == record.Close && record.High == record.Close && record.Low == record.Close;
}

} // namespace

bool FileImage::open(int32_t earliestDay)
{
    file.emplace(path, EodFile::Mode::ReadWrite);
    return file->ok() && file->readHeader(header) && readEnd(earliestDay);
}

void FileImage::create(const EodHeader& newHeader)
{
    header = newHeader;
    whole = true;
}

bool FileImage::readEnd(int32_t earliestDay)
{
    const int64_t n = header.RecordCount;
    // The file must hold every record its header counts.
    if (n < 0 || file->size() < tqmain::eodRecordPosition(n + 1))
        return false;
    kept = n;
    if (n == 0)
        return true;
    EodRecord last{};
    if (!file->readRecord(n, last))
        return false;
    const int32_t next = INCDATE(wholeDay(last.Date));
    if (next <= kEarliestExpectedDate || earliestDay >= next) {
        base = n - 1;
        records.assign(1, last);
        return true;
    }
    base = n;
    return readAll();
}

bool FileImage::readAll()
{
    if (base == 0)
        return true;
    std::vector<EodRecord> before(static_cast<std::size_t>(base));
    if (!file->readRecords(1, before))
        return false;
    records.insert(records.begin(), before.begin(), before.end());
    base = 0;
    return true;
}

Placement FileImage::place(EodRecord record, bool tradedOnly, int32_t today)
{
    Placement placed;
    const int32_t date = wholeDay(record.Date);
    const int64_t n = count();
    int32_t expected = date;
    float lastClose = 0;
    if (n > 0) {
        const EodRecord& last = at(n);
        expected = INCDATE(wholeDay(last.Date));
        if (expected <= kEarliestExpectedDate)
            expected = date;
        lastClose = closeOf(last);
    }
    // The record the line takes the place of, unless it goes on the end.
    const bool onEnd = date >= expected;
    int64_t slot = 0;
    float previousClose = lastClose;
    if (!onEnd) {
        // One record a weekday: the day's record lies k - 1 records before
        // the expected one.
        slot = n + 2 - GetDaysBetween(date, expected);
        if (base > 0 && slot - 1 <= base && !readAll()) {
            placed.kind = Placement::Kind::ReadFailed;
            return placed;
        }
        previousClose = slot > 1 ? closeOf(at(slot - 1)) : 0.0f;
    }

    if (!DataManagerFiles::FixBarPrices(previousClose, record)) {
        placed.kind = Placement::Kind::NoPrice;
        return placed;
    }
    placed.record = record;
    if (tradedOnly && record.Close == previousClose && record.TradingFlag != 1 && record.High == record.Low) {
        placed.kind = Placement::Kind::Unchanged;
        return placed;
    }
    if (onEnd) {
        placed.kind = Placement::Kind::Appended;
        placed.added = append(record, expected, lastClose, today);
        return placed;
    }

    if (slot < 1) {
        // Before the first record: the file grows at its start, padded as
        // the service import pads it.
        const EodRecord first = at(1);
        std::vector<EodRecord> padding =
            tqmain::startPadding(date, wholeDay(first.Date), first.Close, INCDATE, GetDaysBetween);
        if (!padding.empty()) {
            header.FirstDate = padding.front().Date;
            header.RecordCount += static_cast<int32_t>(padding.size());
            slot += static_cast<int64_t>(padding.size());
            placed.added += static_cast<int64_t>(padding.size());
            records.insert(records.begin(), padding.begin(), padding.end());
            whole = true;
        }
        if (slot < 1) {
            placed.kind = Placement::Kind::NoPlace;
            return placed;
        }
    }
    placed.slot = slot;
    if (!isPadding(at(slot))) {
        placed.kind = Placement::Kind::HeldData;
        return placed;
    }
    overwrite(slot, record);
    ++placed.added;
    placed.kind = Placement::Kind::Replaced;
    return placed;
}

void FileImage::overwrite(int64_t slot, const EodRecord& record)
{
    at(slot) = record;
    // A record the file held changes (one grown at its start already is):
    // the file is written whole.
    if (slot <= kept)
        whole = true;
}

// The record on the end of the file, after one padded record for each
// weekday missing before it (up to today). The records added.
int64_t FileImage::append(const EodRecord& record, int32_t expected, float lastClose, int32_t today)
{
    const int32_t date = wholeDay(record.Date);
    if (count() == 0)
        header.FirstDate = date;
    int32_t added = 0;
    for (; expected < date && expected <= today; expected = INCDATE(expected), ++added)
        records.push_back(EodRecord{3, static_cast<double>(expected), lastClose, lastClose, lastClose, lastClose, 0, 0});
    records.push_back(record);
    ++added;
    header.RecordCount += added;
    header.LastDate = record.Date;
    return added;
}

} // namespace TextImport::Internal
