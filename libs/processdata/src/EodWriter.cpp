#include "EodWriter.h"

#include "EodFiles.h"
#include "LibraryState.h"

#include <tqdates/dates.h>
#include <tqmain/bars.h>
#include <tqmain/eod.h>

#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <vector>

namespace tqprocessdata::Internal {

namespace {

constexpr int64_t kHeaderSize = static_cast<int64_t>(tqmain::kEodHeaderSize);
constexpr int64_t kRecordSize = static_cast<int64_t>(tqmain::kEodRecordSize);

// The header bytes an append changes: Market (from byte 2) to RecordCount
// (ending at byte 116).
constexpr std::size_t kChangedHeaderStart = 2;
constexpr std::size_t kChangedHeaderEnd = 116;

constexpr int16_t kFlagHoliday = 2;

// The message keeps errno as the failure left it, for the caller.
void showWriteError(int error, const std::string& file)
{
    platform::MsgBox("File error " + std::to_string(error) + " updating " + file, platform::MB_Critical,
                     "File Write Error");
    errno = error;
}

EodRecord flatRecord(int16_t flag, int32_t date, float price)
{
    return EodRecord{flag, static_cast<double>(date), price, price, price, price, 0, 0};
}

void setDays(EodHeader& header, int32_t firstDate, int32_t lastDate, int32_t count)
{
    header.FirstDate = firstDate;
    header.LastDate = lastDate;
    header.RecordCount = count;
}

// A file that holds a header but no whole record keeps that header (the
// instrument's name, type and comments) and starts again from the record.
bool restartAfterHeader(const std::string& file, EodHeader header, std::string_view folderSymbol,
                        const EodRecord& record)
{
    int32_t day = wholeDay(record.Date);
    tqmain::setFieldText(header.Market, folderSymbol);
    setDays(header, day, day, 1);
    if (writeEodFile(file, header, std::span<const EodRecord>(&record, 1)))
        return true;
    showWriteError(errno, file);
    return false;
}

// Appends the weekdays from next up to the record's day, padded with the
// last close, and the record; the header is written after the records, and
// the records are cut off again when it cannot be.
bool appendRecord(OpenFile& handle, const std::string& file, EodHeader& header, int64_t size, int32_t next,
                  float lastClose, std::string_view folderSymbol, const EodRecord& record)
{
    int32_t day = wholeDay(record.Date);
    // The day after the last, the usual case, is one record: it is encoded
    // where it stands, without a buffer of its own.
    std::array<uint8_t, tqmain::kEodRecordSize> single;
    std::vector<uint8_t> padded;
    std::span<const uint8_t> bytes;
    if (next == day) {
        tqmain::encodeEodRecord(record, single);
        bytes = single;
    } else {
        auto add = [&padded](const EodRecord& r) {
            padded.resize(padded.size() + tqmain::kEodRecordSize);
            tqmain::encodeEodRecord(r, std::span<uint8_t>(padded).last<tqmain::kEodRecordSize>());
        };
        for (int32_t date = next; date < day; date = tqdates::INCDATE(date))
            add(flatRecord(kFlagHoliday, date, lastClose));
        add(record);
        bytes = padded;
    }
    const auto appended = static_cast<int32_t>(bytes.size() / tqmain::kEodRecordSize);

    if (!handle.writeAt(size, bytes)) {
        int error = handle.error();
        handle.truncate(size);
        showWriteError(error, file);
        return false;
    }
    tqmain::setFieldText(header.Market, folderSymbol);
    header.LastDate = day;
    header.RecordCount += appended;
    // Only Market, LastDate and RecordCount change: the bytes from the
    // first to the last of them go back, in one write within the file's
    // first page, which a kill cannot split.
    std::array<uint8_t, tqmain::kEodHeaderSize> headerBytes;
    tqmain::encodeEodHeader(header, headerBytes);
    if (!handle.writeAt(kChangedHeaderStart,
                        std::span<const uint8_t>(headerBytes).subspan(kChangedHeaderStart,
                                                                      kChangedHeaderEnd - kChangedHeaderStart))) {
        int error = handle.error();
        handle.truncate(size);
        showWriteError(error, file);
        return false;
    }
    return true;
}

// The size of a sound file with at least one record, found without a
// stat: the header's count puts the end of the file, and a read of the
// last record there asking one byte more gets exactly the record. Any
// other answer (a file longer or shorter than its header says, a read
// error, no record at all) gives -1 and the caller stats the file. last
// receives the last record.
int64_t sizeOfSoundFile(OpenFile& handle, const EodHeader& header, std::optional<EodRecord>& last)
{
    if (header.RecordCount < 1)
        return -1;
    const int64_t end = tqmain::eodRecordPosition(static_cast<int64_t>(header.RecordCount) + 1);
    std::array<uint8_t, tqmain::kEodRecordSize + 1> bytes;
    if (handle.readOnce(end - kRecordSize, bytes) != kRecordSize)
        return -1;
    last = tqmain::decodeEodRecord(std::span<const uint8_t, tqmain::kEodRecordSize>(bytes.data(), kRecordSize));
    return end;
}

enum class Cut { NothingToCut, Done, Failed };

// The header is the commit of an append: the records are written first and
// the header after them. A writer killed between the two leaves bytes
// beyond the records the header counts; when everything the header does
// count is sound (its size, its dates and its last record's date), those
// bytes are an append that never finished, and they are cut off so that
// this import writes the day as if it had never begun. size and last then
// describe the file as cut. Anything else is left for the checks that
// follow to report.
Cut cutUnfinishedAppend(OpenFile& handle, const EodHeader& header, int64_t& size, std::optional<EodRecord>& last)
{
    const int64_t committed = tqmain::eodCommittedSize(size, header.RecordCount);
    if (committed >= size || committed < kHeaderSize + kRecordSize || eodShape(committed, header) != EodShape::Sound)
        return Cut::NothingToCut;
    auto record = readEodRecordAt(handle, committed - kRecordSize);
    if (!record || wholeDay(record->Date) != wholeDay(header.LastDate))
        return Cut::NothingToCut;
    if (!handle.truncate(committed))
        return Cut::Failed;
    size = committed;
    last = record;
    return Cut::Done;
}

} // namespace

bool CheckRecordPrices(EodRecord& r)
{
    if (!tqmain::pricesAreReal(r))
        return false;
    if (r.Close == 0) {
        if (r.Open > 0)
            r.Close = r.Open;
        else if (r.High > 0)
            r.Close = r.High;
        else if (r.Low > 0)
            r.Close = r.Low;
        else
            return false;
    }
    // Zeros first, so a missing high or low never ends up outside the bar.
    if (r.Low == 0)
        r.Low = r.Close;
    if (r.High == 0)
        r.High = r.Close;
    if (r.Open == 0)
        r.Open = r.Close;
    tqmain::spanHighLow(r);
    return true;
}

bool MakeFolderPath(std::string_view folder)
{
    auto path = platform::text::trim(folder);
    errno = 0;
    if (!path.empty() && platform::paths::createFolders(path))
        return true;
    int error = errno ? errno : ENOENT;
    platform::Beep();
    platform::MsgBox("There has been error " + std::to_string(error) + " creating folder "
                         + platform::text::upper(platform::paths::withTrailingSeparator(path)) + ".",
                     platform::MB_Critical, "Folder Error");
    return false;
}

bool CreateEODFile(const std::string& file, std::string_view code, std::string_view folderSymbol,
                   const EodRecord& record)
{
    EodHeader header{};
    header.FileVersion = 1;
    tqmain::setFieldText(header.Market, folderSymbol);
    tqmain::setFieldText(header.Symbol, code);
    // The name field holds the code as the 20-character symbol text.
    tqmain::setFieldText(header.CompanyName, platform::text::leftChars(code, 20));
    tqmain::setFieldText(header.Reserved152, "");
    tqmain::setFieldText(header.Comments, "");
    header.SecurityType = 1;
    header.SecuritySubType = 1;
    int32_t day = wholeDay(record.Date);
    setDays(header, day, day, 1);
    header.DisplayMultiplier = 1.0f;
    header.ProviderCode = 123;
    if (writeEodFile(file, header, std::span<const EodRecord>(&record, 1)))
        return true;
    const int error = errno;
    platform::MsgBox("Error creating new file " + file, platform::MB_Critical, "New File Error");
    errno = error;
    return false;
}

std::unordered_map<std::string, std::string>& FileNameIndex::folder(const std::string& path)
{
    auto parent = platform::paths::parent(path);
    auto [it, added] = m_folders.try_emplace(parent);
    if (added)
        for (auto& name : platform::paths::list(parent, "*", platform::paths::ListKind::Files))
            it->second.emplace(platform::text::upper(name), name);
    return it->second;
}

std::string FileNameIndex::existing(const std::string& path)
{
    auto& names = folder(path);
    auto it = names.find(platform::text::upper(platform::paths::fileName(path)));
    return it == names.end() ? path : platform::paths::join(platform::paths::parent(path), it->second);
}

void FileNameIndex::added(const std::string& path)
{
    auto name = platform::paths::fileName(path);
    folder(path).emplace(platform::text::upper(name), name);
}

namespace {

bool writeImportedRecord(const std::string& named, std::string_view code, std::string_view folderSymbol,
                         const EodRecord& record, FileNameIndex* index)
{
    int32_t day = wholeDay(record.Date);
    bool expanded = false;
    // The file as named, or the one found under another case.
    std::string found;
    const std::string* chosen = &named;
    for (;;) {
        const std::string& file = *chosen;
        OpenFile handle(file, O_RDWR, OpenFile::Stat::Deferred);
        if (!handle.ok() && handle.error() == ENOENT && chosen == &named) {
            found = index ? index->existing(named) : platform::paths::resolve(named);
            if (found != named) {
                chosen = &found;
                continue;
            }
        }
        if (!handle.ok()) {
            if (handle.error() != ENOENT) {
                showWriteError(handle.error(), file);
                return false;
            }
            if (!CreateEODFile(file, code, folderSymbol, record))
                return false;
            if (index)
                index->added(file);
            return true;
        }

        std::optional<EodHeader> header;
        std::optional<EodRecord> last;
        int64_t size = -1;
        {
            std::array<uint8_t, tqmain::kEodHeaderSize> bytes;
            if (handle.readOnce(0, bytes) == kHeaderSize) {
                tqmain::decodeEodHeaderTo(bytes, header.emplace());
                size = sizeOfSoundFile(handle, *header, last);
            }
        }
        if (size < 0) {
            size = handle.statSize();
            if (size < 0) {
                showWriteError(handle.error(), file);
                return false;
            }
            if (size < kHeaderSize) {
                handle.close();
                return CreateEODFile(file, code, folderSymbol, record);
            }
            if (!header)
                header = readEodHeader(handle);
            if (!header) {
                showWriteError(handle.error(), file);
                return false;
            }
            if (size < kHeaderSize + kRecordSize) {
                handle.close();
                return restartAfterHeader(file, *header, folderSymbol, record);
            }
            switch (cutUnfinishedAppend(handle, *header, size, last)) {
            case Cut::Failed: showWriteError(handle.error(), file); return false;
            case Cut::Done:
            case Cut::NothingToCut: break;
            }
        }
        if (auto shape = eodShape(size, *header); shape != EodShape::Sound) {
            showEodShapeMessage(shape, file);
            errno = 0;
            return false;
        }
        if (wholeDay(header->FirstDate) > day && !expanded) {
            handle.close();
            if (!ExpandEODFileStart(file, day))
                return false;
            expanded = true;
            continue;
        }

        if (!last)
            last = readEodRecordAt(handle, size - kRecordSize);
        if (!last) {
            showWriteError(handle.error(), file);
            return false;
        }
        if (wholeDay(last->Date) != wholeDay(header->LastDate)) {
            showEodShapeMessage(EodShape::InvalidRecords, file);
            errno = 0;
            return false;
        }
        int32_t next = tqdates::INCDATE(wholeDay(last->Date));
        if (next <= day)
            return appendRecord(handle, file, *header, size, next, last->Close, folderSymbol, record);

        // A day still before the first record after the expansion has no
        // place in the file: nothing is written.
        int64_t position = size - (tqdates::GetDaysBetween(day, next) - 1) * kRecordSize;
        if (position < kHeaderSize) {
            errno = 0;
            return false;
        }
        std::array<uint8_t, tqmain::kEodRecordSize> bytes;
        tqmain::encodeEodRecord(record, bytes);
        if (handle.writeAt(position, bytes))
            return true;
        showWriteError(handle.error(), file);
        return false;
    }
}

} // namespace

bool WriteImportedRecord(const std::string& named, std::string_view code, std::string_view folderSymbol,
                         const EodRecord& record, FileNameIndex* index, int* error)
{
    errno = 0;
    if (writeImportedRecord(named, code, folderSymbol, record, index))
        return true;
    if (error)
        *error = errno;
    return false;
}

bool ExpandEODFileStart(const std::string& file, int32_t newFirstDate)
{
    std::vector<uint8_t> bytes;
    {
        OpenFile handle(file, O_RDONLY);
        int64_t size = handle.ok() ? handle.size() : -1;
        if (size >= 0)
            bytes.resize(static_cast<std::size_t>(size));
        if (size < 0 || !handle.readAt(0, bytes)) {
            const int error = handle.error();
            showOpenErrorMessage(error, file);
            errno = error;
            return false;
        }
    }
    if (bytes.size() < tqmain::kEodHeaderSize) {
        showEodShapeMessage(EodShape::InvalidData, file);
        errno = 0;
        return false;
    }
    auto header = tqmain::decodeEodHeader(std::span<const uint8_t, tqmain::kEodHeaderSize>(bytes.data(),
                                                                                            tqmain::kEodHeaderSize));
    if (auto shape = eodShape(static_cast<int64_t>(bytes.size()), header); shape != EodShape::Sound) {
        showEodShapeMessage(shape, file);
        errno = 0;
        return false;
    }
    if (!isCalendarDay(newFirstDate)) {
        errno = 0;
        return false;
    }
    auto records = decodeEodRecords(std::span<const uint8_t>(bytes).subspan(tqmain::kEodHeaderSize),
                                    static_cast<std::size_t>(header.RecordCount));
    // Without a record there is no price to carry back.
    std::vector<EodRecord> expanded;
    if (!records.empty())
        expanded = tqmain::startPadding(newFirstDate, wholeDay(header.FirstDate), records.front().Close,
                                        tqdates::INCDATE, tqdates::GetDaysBetween);
    if (expanded.empty()) {
        errno = 0;
        return false;
    }
    header.FirstDate = expanded.front().Date;
    expanded.insert(expanded.end(), records.begin(), records.end());
    header.RecordCount = static_cast<int32_t>(expanded.size());
    if (writeEodFile(file, header, expanded))
        return true;
    const int error = errno ? errno : EIO;
    showOpenErrorMessage(error, file);
    errno = error;
    return false;
}

} // namespace tqprocessdata::Internal

using namespace tqprocessdata::Internal;

int32_t TQExpandEODFile(const char* fileName, int32_t newFirstDate)
{
    auto file = platform::paths::resolve(trimmedText(fileName));
    if (!platform::paths::isFile(file))
        return 0;
    return ExpandEODFileStart(file, newFirstDate) ? -1 : 0;
}
