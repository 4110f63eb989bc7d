/*
 * Implements EodFile, which owns one descriptor for positioned reads and writes, together with two
 * helpers it and its callers share. The constructor turns a Mode into open flags and opens through
 * openRegularFile, which refuses anything but a regular file. In the writing modes it closes the
 * file again when platform::writeRefusal reports a refusal. Every read and write goes through
 * transferAll over pread or pwrite, and the header and record routines encode or decode bytes with
 * tqmain at the positions from eodRecordPosition. A failure leaves its errno in m_error, and the
 * destructor closes the descriptor.
 */
#include "EodFile.h"

#include <platform/files.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DataManagerInternal {

// The 0644 permissions apply only when O_CREAT creates the file.
int openRegularFile(const std::string& path, int flags, int& error, int64_t& size)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // When fstat fails, info stays zeroed, so the error reported is EINVAL rather than EISDIR.
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return -1;
    }
    size = static_cast<int64_t>(info.st_size);
    return fd;
}

int32_t wholeDay(double serial)
{
    // Floors toward minus infinity, so 45000.75 gives 45000 and -0.5 gives -1; NaN, infinity and
    // magnitudes beyond int32 give 0.
    if (!std::isfinite(serial) || std::fabs(serial) > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(std::floor(serial));
}

EodFile::EodFile(const std::string& path, Mode mode)
{
    int flags = 0;
    switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    // With O_NOFOLLOW the open fails when the last path component is a symbolic link.
    case Mode::ReadEntry: flags |= O_RDONLY | O_NOFOLLOW; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::ReadWriteCreate: flags |= O_RDWR | O_CREAT; break;
    }
    int64_t size = 0;
    m_fd = openRegularFile(path, flags, m_error, size);
    // A file marked read-only is refused to every writer, as the system
    // refuses it to anyone but the administrator.
    if (m_fd >= 0 && (flags & O_ACCMODE) != O_RDONLY) {
        // Only a descriptor that could write is checked; a refusal leaves the object not ok() with
        // that error.
        if (const int refused = platform::writeRefusal(m_fd); refused != 0) {
            ::close(m_fd);
            m_fd = -1;
            m_error = refused;
        }
    }
}

EodFile::~EodFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int64_t EodFile::size() const
{
    struct stat info {};
    // The size is read again on each call, so it includes writes made since opening; -1 when the
    // file is closed or fstat fails.
    return m_fd >= 0 && ::fstat(m_fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

namespace {

// Moves all of size bytes by repeated calls of transfer (pread or pwrite);
// false at the end of the file or on an error, error then 0 or errno.
template <class Transfer>
bool transferAll(Transfer transfer, int64_t position, std::size_t size, int& error)
{
    std::size_t done = 0;
    // Short transfers continue from where they stopped; for example, a 100-byte read with 60 bytes
    // left in the file gets 60 bytes and then 0, and returns false with error 0.
    while (done < size) {
        const ssize_t n = transfer(done, static_cast<off_t>(position + static_cast<int64_t>(done)));
        // A call interrupted by a signal is retried without counting it as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool EodFile::readAt(int64_t position, std::span<uint8_t> out)
{
    if (m_fd < 0 || position < 0)
        return false;
    return transferAll([&](std::size_t done, off_t at) { return ::pread(m_fd, out.data() + done, out.size() - done, at); },
                       position, out.size(), m_error);
}

bool EodFile::writeAt(int64_t position, std::span<const uint8_t> data)
{
    if (m_fd < 0 || position < 0)
        return false;
    // A test's full disk refuses what needs room, bytes past the file's
    // end; bytes the file holds are written over as on a real full disk.
    if (const int error = platform::standInWriteError();
        error != 0 && position + static_cast<int64_t>(data.size()) > size()) {
        m_error = error;
        return false;
    }
    const bool written = transferAll(
        [&](std::size_t done, off_t at) { return ::pwrite(m_fd, data.data() + done, data.size() - done, at); },
        position, data.size(), m_error);
    // A pwrite that returns 0 leaves error 0 from transferAll, so it is reported as EIO.
    if (!written && m_error == 0)
        m_error = EIO;
    return written;
}

bool EodFile::readHeader(EodHeader& header)
{
    std::array<uint8_t, tqmain::kEodHeaderSize> bytes{};
    if (!readAt(0, bytes))
        return false;
    header = tqmain::decodeEodHeader(bytes);
    return true;
}

bool EodFile::writeHeader(const EodHeader& header)
{
    std::array<uint8_t, tqmain::kEodHeaderSize> bytes{};
    tqmain::encodeEodHeader(header, bytes);
    return writeAt(0, bytes);
}

bool EodFile::readRecord(int64_t number, EodRecord& record)
{
    if (number < 1)
        return false;
    std::array<uint8_t, tqmain::kEodRecordSize> bytes{};
    if (!readAt(tqmain::eodRecordPosition(number), bytes))
        return false;
    record = tqmain::decodeEodRecord(bytes);
    return true;
}

bool EodFile::readRecords(int64_t firstNumber, std::span<EodRecord> records)
{
    if (firstNumber < 1)
        return false;
    // All the records are fetched in one read and decoded slice by slice; an empty span reads
    // nothing and succeeds.
    std::vector<uint8_t> bytes(records.size() * tqmain::kEodRecordSize);
    if (!readAt(tqmain::eodRecordPosition(firstNumber), bytes))
        return false;
    const std::span<const uint8_t> in(bytes);
    for (std::size_t i = 0; i < records.size(); ++i)
        tqmain::decodeEodRecordTo(in.subspan(i * tqmain::kEodRecordSize).first<tqmain::kEodRecordSize>(), records[i]);
    return true;
}

bool EodFile::writeRecords(int64_t firstNumber, std::span<const EodRecord> records)
{
    if (firstNumber < 1)
        return false;
    std::vector<uint8_t> bytes(records.size() * tqmain::kEodRecordSize);
    tqmain::encodeEodRecords(records, bytes);
    return writeAt(tqmain::eodRecordPosition(firstNumber), bytes);
}

bool EodFile::truncateAfter(int64_t count)
{
    if (m_fd < 0 || count < 0)
        return false;
    // The file keeps everything before the position record count+1 would start at, so records 1 to
    // count survive and 0 keeps only what precedes record 1.
    if (::ftruncate(m_fd, static_cast<off_t>(tqmain::eodRecordPosition(count + 1))) != 0) {
        m_error = errno;
        return false;
    }
    return true;
}

} // namespace DataManagerInternal
