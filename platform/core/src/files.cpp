#include <platform/files.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFile::AtomicFile(std::string target)
    : m_target(std::move(target))
{
    // The temporary name starts with a point and ends with random letters, so
    // wildcard listings such as "*.EOD" never pick up a half-written file.
    std::string pattern = folderOf(m_target) + "/.~" + nameOf(m_target) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_fd = ::mkstemp(buffer.data());
    if (m_fd >= 0) {
        m_temp = buffer.data();
        m_ok = true;
    }
}

AtomicFile::~AtomicFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temp.empty())
        ::unlink(m_temp.c_str());
}

bool AtomicFile::write(std::span<const uint8_t> data)
{
    if (!m_ok || m_fd < 0)
        return m_ok = false;
    if (!writeAll(m_fd, data.data(), data.size()))
        m_ok = false;
    return m_ok;
}

bool AtomicFile::write(std::string_view data)
{
    return write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

bool AtomicFile::commit()
{
    if (!m_ok || m_fd < 0 || m_committed)
        return false;
    struct stat existing {};
    mode_t mode;
    if (::stat(m_target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool good = ::fchmod(m_fd, mode) == 0;
    good = ::fsync(m_fd) == 0 && good;
    good = ::close(m_fd) == 0 && good;
    m_fd = -1;
    if (!good || ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        m_ok = false;
        return false;
    }
    m_committed = true;
    syncFolder(folderOf(m_target));
    return true;
}

std::optional<std::vector<uint8_t>> readFile(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return std::nullopt;
    return data;
}

std::optional<std::string> readTextFile(const std::string& path)
{
    auto data = readFile(path);
    if (!data)
        return std::nullopt;
    return std::string(data->begin(), data->end());
}

bool writeFileAtomic(const std::string& path, std::span<const uint8_t> data)
{
    AtomicFile file(path);
    return file.write(data) && file.commit();
}

bool writeFileAtomic(const std::string& path, std::string_view data)
{
    AtomicFile file(path);
    return file.write(data) && file.commit();
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool folderExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool copyFile(const std::string& from, const std::string& to, bool overwrite)
{
    if (!overwrite && fs::exists(to))
        return false;
    auto data = readFile(from);
    if (!data)
        return false;
    return writeFileAtomic(to, std::span<const uint8_t>(*data));
}

bool removeFile(const std::string& path)
{
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

bool renameFile(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    // Another file system: copy safely, then drop the source.
    return copyFile(from, to, true) && removeFile(from);
}

int64_t fileSize(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

bool makeOwnerOnly(const std::string& path)
{
    return ::chmod(path.c_str(), S_IRUSR | S_IWUSR) == 0;
}

} // namespace platform
