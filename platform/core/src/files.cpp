#include <platform/files.h>
#include <platform/test_faults.h>

#include <platform/text.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

std::atomic<int> g_standInWriteError{0};

bool writeAll(int fd, const uint8_t* data, std::size_t size)
{
    if (const int error = g_standInWriteError.load(); error != 0 && size > 0) {
        errno = error;
        return false;
    }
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

constexpr std::size_t kRandomLetters = 6; // mkstemp's "XXXXXX"

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A temporary's name: ".~", the target's name, "." and mkstemp's letters.
bool isTemporaryName(const char* name)
{
    const std::string_view text(name);
    if (text.size() < 3 + 1 + kRandomLetters || !text.starts_with(".~"))
        return false;
    const std::size_t point = text.size() - kRandomLetters - 1;
    if (text[point] != '.')
        return false;
    for (char c : text.substr(point + 1))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Takes the lock a temporary is held under while it is being written, then
// makes sure the name still leads to it: a sweep may have taken the file
// away between its creation and the lock.
// A file system without locks gets no lock, and its sweep then removes
// nothing.
bool lockTemporary(int fd, const std::string& path)
{
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && sameFile(opened, named);
}

// Removes the temporaries in folder that no live writer holds.
void removeStaleTemporaries(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const std::string path = folder + "/" + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // A writer that lives holds its temporary's lock; the lock of one
        // that was killed went with it.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && sameFile(opened, named))
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(listing);
}

} // namespace

AtomicFile::AtomicFile(std::string target)
    : m_target(std::move(target))
{
    if (const int refused = writeRefusal(m_target); refused != 0) {
        m_error = refused;
        return;
    }
    // The temporary name starts with a point and ends with random letters, so
    // wildcard listings such as "*.EOD" never pick up a half-written file.
    const std::string folder = folderOf(m_target);
    const std::string pattern = folder + "/.~" + nameOf(m_target) + ".XXXXXX";
    for (int attempt = 0; attempt < 3 && !m_ok; ++attempt) {
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // Not inherited: a started program would hold the lock for its life.
        const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
        if (fd < 0) {
            m_error = errno;
            return;
        }
        if (lockTemporary(fd, buffer.data())) {
            m_fd = fd;
            m_temp = buffer.data();
            m_ok = true;
        } else {
            ::close(fd);
        }
    }
    if (!m_ok)
        return;
    // Temporaries of writers that were killed stay behind; the first write
    // into a folder clears them. Once a process is enough: its own writers
    // clean up after themselves.
    static std::mutex sweptLock;
    static std::unordered_set<std::string> swept;
    bool sweep = false;
    {
        const std::lock_guard guard(sweptLock);
        sweep = swept.insert(folder).second;
    }
    if (sweep)
        removeStaleTemporaries(folder);
}

AtomicFile::~AtomicFile()
{
    if (!m_committed && !m_temp.empty())
        ::unlink(m_temp.c_str());
    if (m_fd >= 0)
        ::close(m_fd);
}

bool AtomicFile::fail(int error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
    m_ok = false;
    return false;
}

bool AtomicFile::write(std::span<const uint8_t> data)
{
    if (!m_ok || m_fd < 0)
        return fail(m_error);
    if (!writeAll(m_fd, data.data(), data.size()))
        return fail(errno);
    return true;
}

bool AtomicFile::write(std::string_view data)
{
    return write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

bool AtomicFile::commit()
{
    if (!m_ok || m_fd < 0 || m_committed)
        return fail(m_error);
    struct stat existing {};
    mode_t mode;
    if (::stat(m_target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // Renamed while still open: closing drops the lock that keeps a sweep
    // off the temporary.
    const bool good = ::fchmod(m_fd, mode) == 0 && ::fsync(m_fd) == 0 &&
                      ::rename(m_temp.c_str(), m_target.c_str()) == 0;
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    if (!good)
        return fail(error);
    m_committed = true;
    syncFolder(folderOf(m_target));
    return true;
}

namespace {

// What a message calls a thing that is not a regular file.
std::string kindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO (named pipe)";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a device";
}

// Why what stands at a lock file's name cannot be locked as one: it is no
// regular file, or it is one that opening failed on with openError (0: not
// tried); nothing when nothing stands there, or a file not tried.
std::optional<std::string> lockRefusal(const std::string& path, int openError)
{
    struct stat there {};
    if (::lstat(path.c_str(), &there) != 0)
        return std::nullopt;
    if (!S_ISREG(there.st_mode))
        return "is " + kindName(there.st_mode) + ", not a file";
    if (openError != 0)
        return "cannot be opened: " + systemErrorText(openError);
    return std::nullopt;
}

// Opens a lock file that is there or is to be made, never following a link
// and never waiting: a FIFO put in its place after a look would otherwise
// keep the open waiting for a writer. Not inherited: a started program
// would hold the lock for its life.
int openLockFile(const std::string& path, int access, mode_t mode)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    return ::open(path.c_str(), access | kFlags, mode);
}

} // namespace

FileLock::FileLock(std::string path, Wait wait, unsigned mode, Kind kind) : m_path(std::move(path))
{
    const int how = (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | (wait == Wait::No ? LOCK_NB : 0);
    // A lock file removed by hand (or by an earlier version, whose holders
    // removed theirs) may no longer be the one the name leads to once
    // locked: each further attempt follows the name. The bound only keeps a
    // file system that reports unstable file numbers from holding the caller
    // for ever.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Looked at before it is opened: a device is not opened at all.
        if (auto why = lockRefusal(m_path, 0)) {
            refuse(std::move(*why), 0);
            return;
        }
        int fd = openLockFile(m_path, O_RDWR | O_CREAT, static_cast<mode_t>(mode));
        // flock needs no write access: a lock file this process may only read
        // (another user's, one marked read-only, a read-only file system) is
        // locked through a descriptor that reads.
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd = openLockFile(m_path, O_RDONLY, 0);
        if (fd < 0) {
            m_error = errno;
            // One there that may not be opened may be held by its owner's
            // program, and one that took the name meanwhile is no lock
            // file: neither is ever taken as free.
            if (auto why = lockRefusal(m_path, m_error))
                refuse(std::move(*why), m_error);
            return;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            m_error = errno;
            ::close(fd);
            return;
        }
        if (!S_ISREG(opened.st_mode)) {
            ::close(fd);
            refuse("is " + kindName(opened.st_mode) + ", not a file", 0);
            return;
        }
        int locked = 0;
        while ((locked = ::flock(fd, how)) != 0 && errno == EINTR) {
        }
        const int error = errno;
        struct stat named {};
        const bool current = ::lstat(m_path.c_str(), &named) == 0 && sameFile(opened, named);
        if (current && locked == 0) {
            m_fd = fd;
            m_state = State::Held;
            return;
        }
        ::close(fd);
        if (locked != 0 && error != EWOULDBLOCK) {
            m_error = error;
            return;
        }
        if (current) {
            m_state = State::HeldElsewhere;
            return;
        }
    }
}

void FileLock::refuse(std::string why, int error)
{
    m_state = State::Refused;
    m_refusal = std::move(why);
    m_error = error;
}

FileLock::~FileLock()
{
    release();
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_path(std::move(other.m_path)), m_refusal(std::move(other.m_refusal)), m_fd(std::exchange(other.m_fd, -1)),
      m_error(std::exchange(other.m_error, 0)), m_state(std::exchange(other.m_state, State::Unavailable))
{
    other.m_refusal.clear();
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::move(other.m_path);
        m_refusal = std::exchange(other.m_refusal, {});
        m_fd = std::exchange(other.m_fd, -1);
        m_error = std::exchange(other.m_error, 0);
        m_state = std::exchange(other.m_state, State::Unavailable);
    }
    return *this;
}

bool FileLock::share()
{
    if (m_fd < 0)
        return false;
    // The system may drop the exclusive lock before it sets the shared one;
    // a start that took the lock whole in between is another holder, and
    // waiting for it would keep this one waiting on that one's run.
    int shared = 0;
    while ((shared = ::flock(m_fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (shared == 0)
        return true;
    const int error = errno;
    release();
    if (error == EWOULDBLOCK)
        m_state = State::HeldElsewhere;
    else
        m_error = error;
    return false;
}

void FileLock::release()
{
    // The lock file stays: another holder of a shared lock, or one about to
    // lock, has it open, and a name removed under them would let a newcomer
    // lock a file of the same name that nobody else holds.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_state = State::Unavailable;
    m_error = 0;
    m_refusal.clear();
}

std::string writersLockFile(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return folder + "." + nameOf(path) + ".lock";
}

std::optional<std::vector<uint8_t>> readFile(const std::string& path)
{
    // Opened without waiting: a FIFO at a file's name would otherwise hold
    // the reader until some other program writes to it. Only a regular file
    // is read: a FIFO, a device or a folder is no file of ours, and reading
    // one would hang, never end or fail half-way.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    data.reserve(static_cast<std::size_t>(info.st_size));
    uint8_t chunk[65536];
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            data.insert(data.end(), chunk, chunk + n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    ::close(fd);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> readTextFile(const std::string& path)
{
    auto data = readFile(path);
    if (!data)
        return std::nullopt;
    const std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
    return std::string(text::skipByteOrderMark(bytes));
}

std::optional<text::OutsideText> readOutsideTextFile(const std::string& path)
{
    auto data = readFile(path);
    if (!data)
        return std::nullopt;
    return text::outsideText(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

bool writeFileAtomic(const std::string& path, std::span<const uint8_t> data)
{
    int error = 0;
    {
        AtomicFile file(path);
        if (file.write(data) && file.commit())
            return true;
        error = file.error();
    }
    // The temporary's removal must not take the reason's place.
    errno = error;
    return false;
}

bool writeFileAtomic(const std::string& path, std::string_view data)
{
    return writeFileAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

bool writeTextFileAtomic(const std::string& path, std::string_view text)
{
    if (text::skipByteOrderMark(text).size() == text.size())
        return writeFileAtomic(path, text);
    std::string marked = "\xEF\xBB\xBF";
    marked += text;
    return writeFileAtomic(path, marked);
}

int writeRefusal(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    if ((info.st_mode & S_IWUSR) == 0)
        return EACCES;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

int writeRefusal(int fd)
{
    // Anyone but the administrator has been refused at the open already.
    // Whom the process runs as is asked once: the programs never change it,
    // and a day's import opens thousands of files, each through here.
    static const bool administrator = ::geteuid() == 0;
    struct stat info {};
    if (!administrator || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return (info.st_mode & S_IWUSR) == 0 ? EACCES : 0;
}

std::string systemErrorText(int error)
{
    if (const char* text = ::strerrordesc_np(error))
        return text;
    return "error " + std::to_string(error);
}

namespace {

// The refusal of the writers' lock that failed this thread's last write
// with ENOLCK, kept beside errno as errno is kept: per thread, until the
// next such failure.
struct LockRefusal {
    std::string lock;
    std::string why;
};

LockRefusal& lastLockRefusal()
{
    thread_local LockRefusal refusal;
    return refusal;
}

} // namespace

void failWriteOnRefusedLock(const FileLock& lock)
{
    lastLockRefusal() = {lock.path(), lock.refusal()};
    errno = ENOLCK;
}

std::string writeErrorText(const std::string& path, int error)
{
    // What the lock found when it was refused, not what stands at the lock
    // file's name by now: that may have changed, or be gone.
    if (const LockRefusal& refused = lastLockRefusal();
        error == ENOLCK && !refused.why.empty() && refused.lock == writersLockFile(path))
        return "its lock file " + refused.lock + " " + refused.why;
    // A folder or a FIFO where the file should be is why, whatever the call
    // that met it reported ("Is a directory", "Invalid argument").
    if (const std::string other = otherKindOfFile(path, true); !other.empty())
        return "it is " + other + ", not a file";
    struct stat info {};
    if ((error == EACCES || error == EPERM) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_mode & S_IWUSR) == 0)
        return "the file is read-only";
    return systemErrorText(error);
}

int standInWriteError()
{
    return g_standInWriteError.load();
}

ScopedWriteFailure::ScopedWriteFailure(int error)
{
    g_standInWriteError.store(error);
}

ScopedWriteFailure::~ScopedWriteFailure()
{
    g_standInWriteError.store(0);
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string otherKindOfFile(const std::string& path, bool followLinks)
{
    struct stat there {};
    if ((followLinks ? ::stat(path.c_str(), &there) : ::lstat(path.c_str(), &there)) != 0 ||
        S_ISREG(there.st_mode))
        return {};
    return kindName(there.st_mode);
}

bool folderExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool copyFile(const std::string& from, const std::string& to, bool overwrite)
{
    if (!overwrite && fs::exists(to)) {
        errno = EEXIST;
        return false;
    }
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
