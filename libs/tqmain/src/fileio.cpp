#include "fileio.h"

#include <platform/files.h>
#include <platform/paths.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tqmain::Internal {

namespace {

// A file opened with flags (never O_CREAT); -1 with errno set. The open
// itself tells a missing file; only then is the name looked up ignoring
// case. Non-blocking, so a FIFO under the name cannot hold the call. With
// size, one fstat both refuses what is not a regular file and gives the
// size.
int openRegular(std::string_view name, int flags, int64_t* size)
{
    if (name.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::string path(name);
    flags |= O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(path.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        auto found = platform::paths::resolve(path);
        errno = ENOENT;
        if (found != path)
            fd = ::open(found.c_str(), flags);
    }
    if (fd < 0 || !size)
        return fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    *size = static_cast<int64_t>(info.st_size);
    return fd;
}

} // namespace

ReadOnlyFile::ReadOnlyFile(std::string_view name, Size size)
{
    m_size = -1;
    m_fd = openRegular(name, O_RDONLY, size == Size::Wanted ? &m_size : nullptr);
    if (m_fd < 0) {
        m_error = errno;
        m_size = 0;
    }
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ReadOnlyFile::readAt(int64_t position, std::span<uint8_t> out) const
{
    if (m_fd < 0 || position < 0)
        return false;
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::pread(m_fd, out.data() + done, out.size() - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::vector<uint8_t>> ReadOnlyFile::readAll() const
{
    std::vector<uint8_t> data(static_cast<std::size_t>(m_size));
    if (!readAt(0, data))
        return std::nullopt;
    return data;
}

std::string existingName(std::string_view name)
{
    std::string path(name);
    return platform::paths::exists(path) ? path : platform::paths::resolve(path);
}

bool writeAtExisting(std::string_view name, int64_t position, std::span<const uint8_t> data)
{
    int64_t size = 0;
    int fd = openRegular(name, O_WRONLY, &size);
    if (fd < 0)
        return false;
    // A file marked read-only stays as it is whoever runs the program.
    if (const int refused = platform::writeRefusal(fd); refused != 0) {
        ::close(fd);
        errno = refused;
        return false;
    }
    const ssize_t written = ::pwrite(fd, data.data(), data.size(), static_cast<off_t>(position));
    int error = 0;
    if (written < 0)
        error = errno;
    else if (written != static_cast<ssize_t>(data.size()))
        error = EIO;
    else if (::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    errno = error;
    return error == 0;
}

std::string_view textOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

} // namespace tqmain::Internal
