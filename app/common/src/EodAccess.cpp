#include "EodAccess.h"

#include <common/DateFunctions.h>

#include <tqmain/eod.h>

#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DataFileRoutines::Internal {

std::string nativePath(const std::string& path)
{
    return platform::paths::fromStored(platform::text::trim(path));
}

std::string nativePathAsWritten(const std::string& path)
{
    return platform::paths::fromStoredAsWritten(platform::text::trimView(path));
}

float barMultiplier(const EodHeader& header)
{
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

EodReader::Open EodReader::open(std::string native)
{
    close();
    // Non-blocking, so a FIFO under the name cannot hold the open.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    std::string opened; // only when the name was found ignoring case
    int fd = native.empty() ? -1 : ::open(native.c_str(), kFlags);
    if (fd < 0 && !native.empty() && errno == ENOENT) {
        opened = platform::paths::resolve(native);
        if (opened != native)
            fd = ::open(opened.c_str(), kFlags);
        else
            errno = ENOENT;
    }
    if (fd < 0)
        return native.empty() || errno == ENOENT || errno == ENOTDIR ? Open::Missing : Open::Failed;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return Open::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Open::Missing;
    }
    m_fd = fd;
    m_size = static_cast<int64_t>(info.st_size);
    m_end = m_size;
    m_openedPath = opened == native ? std::string() : std::move(opened);
    m_path = std::move(native);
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

bool EodReader::read(int64_t offset, std::span<uint8_t> out) const
{
    if (m_fd < 0 || offset < 0)
        return false;
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t got = ::pread(m_fd, out.data() + done, out.size() - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool EodReader::readHeader(EodHeader& header)
{
    std::array<uint8_t, tqmain::kEodHeaderSize> bytes;
    if (!read(0, bytes))
        return false;
    tqmain::decodeEodHeaderTo(bytes, header);
    m_end = tqmain::eodCommittedSize(m_size, header.RecordCount);
    return true;
}

bool EodReader::readRecordAt(int64_t offset, PriceBar& bar) const
{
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
    return readRecordAt(m_end - n * static_cast<int64_t>(tqmain::kEodRecordSize), bar);
}

} // namespace DataFileRoutines::Internal
