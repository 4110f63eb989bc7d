/*
 * Gives end-of-day writers a file handle over a POSIX descriptor that reads and writes at explicit
 * positions with pread and pwrite, so no shared file offset is involved. The handle keeps the
 * errno of its last failure and a size that it follows through its own writes. eodShape checks a
 * file size against a decoded header before any record is trusted. The read helpers decode a
 * header or record only from a full-length read, so a file that ends early fails. Whole files are
 * encoded and replaced through platform::writeFileAtomic, and the day helpers limit dates to the
 * calendar range.
 */
#include "EodFiles.h"

#include <tqdates/dates.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tqprocessdata::Internal {

OpenFile::OpenFile(const std::string& path, int flags, Stat stat)
{
    // Non-blocking, so a FIFO under the name cannot hold the open.
    m_fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    // On failure the descriptor stays -1, so ok() is false and error() holds the open's errno.
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    // A file marked read-only is refused to every writer, as the system
    // refuses it to anyone but the administrator.
    if ((flags & O_ACCMODE) != O_RDONLY) {
        // A nonzero refusal closes the handle and becomes error(), so a writer sees a plain failed
        // open.
        if (const int refused = platform::writeRefusal(m_fd); refused != 0) {
            close();
            m_error = refused;
            return;
        }
    }
    // With Stat::AtOpen, a failed stat or a file that is not regular closes the handle, and
    // error() keeps the reason statSize recorded.
    if (stat == Stat::AtOpen && statSize() < 0)
        close();
}

int64_t OpenFile::statSize()
{
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        fail();
        return -1;
    }
    // A directory reports EISDIR and any other non-regular file EINVAL; statSize itself leaves the
    // descriptor open.
    if (!S_ISREG(info.st_mode)) {
        m_error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    m_size = info.st_size;
    return m_size;
}

OpenFile::~OpenFile() { close(); }

void OpenFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool OpenFile::fail()
{
    // EIO is used when errno is 0, so a failure never reports error 0.
    m_error = errno ? errno : EIO;
    return false;
}

// A closed handle reports -1 rather than the size it last knew.
int64_t OpenFile::size() const { return m_fd >= 0 ? m_size : -1; }

bool OpenFile::readAt(int64_t position, std::span<uint8_t> out)
{
    const int64_t got = readUpTo(position, out);
    if (got < 0)
        return false;
    // A short read counts as failure: asking for 8 bytes where only 5 remain gives EIO.
    if (got < static_cast<int64_t>(out.size())) {
        m_error = EIO; // the file ends early
        return false;
    }
    return true;
}

int64_t OpenFile::readUpTo(int64_t position, std::span<uint8_t> out)
{
    std::size_t done = 0;
    while (done < out.size()) {
        const int64_t n = readOnce(position + static_cast<int64_t>(done), out.subspan(done));
        if (n < 0)
            return -1;
        // A read of zero bytes is the end of the file, and the bytes gathered so far are returned.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t OpenFile::readOnce(int64_t position, std::span<uint8_t> out)
{
    for (;;) {
        const ssize_t n = ::pread(m_fd, out.data(), out.size(), static_cast<off_t>(position));
        if (n >= 0)
            return n;
        // An interrupted read is retried at the same position; any other error is recorded and
        // gives -1.
        if (errno != EINTR) {
            fail();
            return -1;
        }
    }
}

bool OpenFile::writeAt(int64_t position, std::span<const uint8_t> data)
{
    if (const int error = platform::standInWriteError(); error != 0 && !data.empty()) {
        m_error = error;
        return false;
    }
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::pwrite(m_fd, data.data() + done, data.size() - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would repeat forever, so it fails like an error.
        if (n <= 0)
            return fail();
        done += static_cast<std::size_t>(n);
    }
    // The size grows only when a write reaches past the old end: at size 100, writing 10 bytes at
    // 40 leaves it at 100.
    m_size = std::max(m_size, position + static_cast<int64_t>(data.size()));
    return true;
}

bool OpenFile::truncate(int64_t size)
{
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
        return fail();
    m_size = size;
    return true;
}

EodShape eodShape(int64_t size, const EodHeader& header)
{
    auto headerSize = static_cast<int64_t>(tqmain::kEodHeaderSize);
    if (size < headerSize)
        return EodShape::InvalidData;
    // The bytes after the header must be whole records, and their count must equal RecordCount; a
    // file one record short of its header is InvalidRecords.
    if ((size - headerSize) % static_cast<int64_t>(tqmain::kEodRecordSize) != 0
        || tqmain::eodRecordsInSize(size) != header.RecordCount)
        return EodShape::InvalidRecords;
    int32_t first = wholeDay(header.FirstDate);
    int32_t last = wholeDay(header.LastDate);
    // A header with no records skips the date check; otherwise both dates must be calendar days
    // and GetDaysBetween over them must equal RecordCount.
    if (header.RecordCount > 0
        && (!isCalendarDay(first) || !isCalendarDay(last) || tqdates::GetDaysBetween(first, last) != header.RecordCount))
        return EodShape::InvalidRecords;
    return EodShape::Sound;
}

void showEodShapeMessage(EodShape shape, const std::string& file)
{
    if (shape == EodShape::InvalidData)
        platform::MsgBox("File " + file
                             + " does not contain valid data. You must fix or delete this file before proceeding.",
                         platform::MB_Exclamation, "File Error");
    else if (shape == EodShape::InvalidRecords)
        platform::MsgBox("File " + file + " does not contain valid records. This file must be repaired before proceeding.",
                         platform::MB_Exclamation, "File Error");
}

void showOpenErrorMessage(int error, const std::string& file)
{
    platform::MsgBox("Error #" + std::to_string(error) + " - " + std::strerror(error) + "\rWhile trying to open: " + file,
                     platform::MB_Exclamation, "File Error");
}

std::optional<EodHeader> readEodHeader(OpenFile& file)
{
    std::array<uint8_t, tqmain::kEodHeaderSize> bytes;
    if (!file.readAt(0, bytes))
        return std::nullopt;
    return tqmain::decodeEodHeader(bytes);
}

std::optional<EodRecord> readEodRecordAt(OpenFile& file, int64_t position)
{
    std::array<uint8_t, tqmain::kEodRecordSize> bytes;
    if (!file.readAt(position, bytes))
        return std::nullopt;
    return tqmain::decodeEodRecord(bytes);
}

std::vector<uint8_t> eodRecordBytes(std::span<const EodRecord> records)
{
    std::vector<uint8_t> bytes(records.size() * tqmain::kEodRecordSize);
    tqmain::encodeEodRecords(records, bytes);
    return bytes;
}

std::vector<EodRecord> decodeEodRecords(std::span<const uint8_t> bytes, std::size_t count)
{
    // The count is capped at the whole records present, so a header claiming more than the buffer
    // holds yields only what is there.
    count = std::min(count, bytes.size() / tqmain::kEodRecordSize);
    std::vector<EodRecord> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(tqmain::decodeEodRecord(
            std::span<const uint8_t, tqmain::kEodRecordSize>(bytes.data() + i * tqmain::kEodRecordSize,
                                                             tqmain::kEodRecordSize)));
    return records;
}

bool writeEodFile(const std::string& file, const EodHeader& header, std::span<const EodRecord> records)
{
    auto bytes = eodFileBytes(header, records);
    return platform::writeFileAtomic(file, std::span<const uint8_t>(bytes));
}

bool isCalendarDay(int32_t day)
{
    // The bounds are computed once, on the first call.
    static const int32_t first = tqdates::DateSerial(1902, 1, 1);
    static const int32_t last = tqdates::DateSerial(2100, 12, 31);
    return day >= first && day <= last;
}

bool isWeekend(int32_t day)
{
    int weekday = tqdates::WeekDay(day);
    // Weekday numbers 1 and 7 are the two weekend days.
    return weekday == 1 || weekday == 7;
}

} // namespace tqprocessdata::Internal
