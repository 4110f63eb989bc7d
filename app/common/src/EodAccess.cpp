/*
 * Implements the read-only end-of-day file reader and the path and multiplier helpers its callers
 * share. A reader is opened with open or openWithoutPath, which retries with a case-insensitive
 * look-up only when the exact name is absent. The header is then read: readHeader after a Checked
 * open, readHeaderByReading after a ByReading one. That read sets m_end to the end of the records
 * the header commits to, and records are then fetched by offset or counted back from that end.
 * Reads go through pread, so they leave no file position behind and can stay const; every open and
 * the destructor run close first.
 */
#include "EodAccess.h"

#include <common/DateFunctions.h>

#include <tqmain/eod.h>

#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DataFileRoutines::Internal {

std::string nativePath(const std::string& path)
{
    return platform::paths::fromStored(platform::text::trim(path));
}

bool isNativeAsWritten(const std::string& path)
{
    // Native already (as a scan builds every file's path): nothing to trim,
    // no install folder mark or drive, no stored separators, no runs of
    // separators to make one. The searches rather than a loop of our own:
    // every file of a scan comes here, and they look at many bytes a step.
    return !path.empty() && path.front() != '%' && (path.size() < 2 || path[1] != ':')
        && platform::text::trimView(path).size() == path.size() && path.find('\\') == std::string::npos
        && path.find("//") == std::string::npos;
}

std::string nativePathAsWritten(const std::string& path)
{
    // The fast path returns the path unchanged: "/data/abc.dat" passes, while "  /data" or "C:\x"
    // goes through fromStoredAsWritten.
    if (isNativeAsWritten(path))
        return path;
    return platform::paths::fromStoredAsWritten(platform::text::trimView(path));
}

float barMultiplier(const EodHeader& header)
{
    // A negative multiplier becomes 1 here, but closeDivisor keeps it: -2 gives a factor of 1 and
    // a divisor of -2.
    return header.DisplayMultiplier > 0 ? header.DisplayMultiplier : 1.0f;
}

float closeDivisor(const EodHeader& header)
{
    return header.DisplayMultiplier == 0 ? 1.0f : header.DisplayMultiplier;
}

EodReader::~EodReader()
{
    close();
}

EodReader::Open EodReader::open(std::string native, Kind kind)
{
    const Open outcome = openWithoutPath(native, kind);
    // The path is kept only on success, so after a failed open path() is empty from the close
    // inside openWithoutPath.
    if (outcome == Open::Opened)
        m_path = std::move(native);
    return outcome;
}

EodReader::Open EodReader::openWithoutPath(const std::string& native, Kind kind)
{
    // Closing first means a reopened reader never keeps its old descriptor, and a failed open
    // leaves it closed.
    close();
    // Non-blocking, so a FIFO under the name cannot hold the open.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    std::string opened; // only when the name was found ignoring case
    int fd = native.empty() ? -1 : ::open(native.c_str(), kFlags);
    // Only ENOENT starts the look-up; EACCES and the like go straight to Failed.
    if (fd < 0 && !native.empty() && errno == ENOENT) {
        opened = platform::paths::resolve(native);
        // The same name back means nothing else matched; errno is set so the test below reports
        // Missing whatever resolve left in it.
        if (opened != native)
            fd = ::open(opened.c_str(), kFlags);
        else
            errno = ENOENT;
    }
    // ENOTDIR (a path component is a file) counts as missing, like ENOENT.
    if (fd < 0)
        return native.empty() || errno == ENOENT || errno == ENOTDIR ? Open::Missing : Open::Failed;
    if (kind == Kind::ByReading) {
        m_fd = fd;
        m_size = -1;
        // Without fstat the size is unknown, so reads are unbounded until readHeaderByReading
        // narrows m_end.
        m_end = std::numeric_limits<int64_t>::max();
        // m_openedPath stays empty unless the case-insensitive look-up found a different name, and
        // openedPath() then falls back to m_path.
        m_openedPath = opened == native ? std::string() : std::move(opened);
        return Open::Opened;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return Open::Failed;
    }
    // A directory, FIFO or device counts as Missing, not Failed.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Open::Missing;
    }
    m_fd = fd;
    m_size = static_cast<int64_t>(info.st_size);
    m_end = m_size;
    m_openedPath = opened == native ? std::string() : std::move(opened);
    return Open::Opened;
}

void EodReader::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    m_end = 0;
    m_path.clear();
    m_openedPath.clear();
}

int64_t EodReader::readUpTo(int64_t offset, std::span<uint8_t> out) const
{
    if (m_fd < 0 || offset < 0)
        return -1;
    // pread may return fewer bytes than asked for, so it is looped at offset + done until out is
    // full or the file ends.
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t got = ::pread(m_fd, out.data() + done, out.size() - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        // End of file returns the short count: 10 bytes left for a 32-byte span gives 10.
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<int64_t>(done);
}

bool EodReader::read(int64_t offset, std::span<uint8_t> out) const
{
    return readUpTo(offset, out) == static_cast<int64_t>(out.size());
}

bool EodReader::readHeader(EodHeader& header)
{
    std::array<uint8_t, tqmain::kEodHeaderSize> bytes;
    if (!read(0, bytes))
        return false;
    tqmain::decodeEodHeaderTo(bytes, header);
    // m_end is narrowed from the file size to the records the header commits to.
    m_end = tqmain::eodCommittedSize(m_size, header.RecordCount);
    return true;
}

EodReader::Header EodReader::readHeaderByReading(EodHeader& header)
{
    std::array<uint8_t, tqmain::kEodHeaderSize> bytes;
    const int64_t got = readUpTo(0, bytes);
    if (got < 0)
        return errno == EISDIR || errno == ESPIPE || errno == EINVAL ? Header::Nothing : Header::Failed;
    if (got == 0)
        return Header::Nothing;
    // A partial header is a damaged file, not an empty one.
    if (got != static_cast<int64_t>(bytes.size()))
        return Header::Failed;
    tqmain::decodeEodHeaderTo(bytes, header);
    // The records the header commits to; where the file holds fewer, the
    // reads end sooner.
    m_end = tqmain::eodCommittedSize(m_size < 0 ? std::numeric_limits<int64_t>::max() : m_size, header.RecordCount);
    return Header::Read;
}

bool EodReader::readRecordAt(int64_t offset, PriceBar& bar) const
{
    // The record must start after the header and end by m_end; the first record starts at offset
    // kEodHeaderSize.
    if (offset < static_cast<int64_t>(tqmain::kEodHeaderSize)
        || offset + static_cast<int64_t>(tqmain::kEodRecordSize) > m_end)
        return false;
    std::array<uint8_t, tqmain::kEodRecordSize> bytes;
    if (!read(offset, bytes))
        return false;
    bar = tqmain::decodeEodRecord(bytes);
    return true;
}

bool EodReader::readRecordFromEnd(int64_t n, PriceBar& bar) const
{
    // n = 1 gives m_end minus one record size, the last record; n = 0 gives m_end itself, which
    // the bound check refuses.
    return readRecordAt(m_end - n * static_cast<int64_t>(tqmain::kEodRecordSize), bar);
}

} // namespace DataFileRoutines::Internal
