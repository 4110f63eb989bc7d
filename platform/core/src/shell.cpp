/*
 * Starts external programs and answers process and desktop questions on POSIX. runProgram spawns a
 * program and waits for it with an optional timeout. startProgram detaches the program through a
 * double fork and receives the grandchild's pid over a pipe. isProcessAlive checks a pid against
 * /proc, and moveToTrash moves a file into the user's trash, laid out as the XDG trash convention
 * expects, with a .trashinfo note under info and the file under files.
 */
#include <platform/shell.h>

#include <platform/files.h>
#include <platform/text.h>

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <ctime>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// The returned pointers point into storage, so storage must outlive argv and must not change size;
// argv[0] is the program.
std::vector<char*> argvOf(const std::string& program, const std::vector<std::string>& args,
                          std::vector<std::string>& storage)
{
    storage.clear();
    storage.push_back(program);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    return argv;
}

// Waits for the child up to timeoutMs (negative: forever). A pidfd lets the
// wait sleep in the kernel instead of polling.
bool waitForChild(pid_t pid, int timeoutMs, int& status)
{
    // Returns true only after the child has been reaped and status filled. On timeout the child
    // keeps running and stays unreaped.
    if (timeoutMs < 0) {
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR)
                return false;
        }
        return true;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
#ifdef SYS_pidfd_open
    // A pidfd becomes readable when the child exits; without pidfd support the loop below polls
    // every 5 ms.
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{pidfd, POLLIN, 0};
            // A negative remaining time is clamped to 0, so a passed deadline still checks once.
            int r = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
            if (r < 0 && errno == EINTR)
                continue;
            ::close(pidfd);
            // A timeout or a poll error is reported as false.
            if (r <= 0)
                return false;
            // Once the pidfd is readable, this blocking waitpid returns at once.
            return ::waitpid(pid, &status, 0) == pid;
        }
    }
#endif
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        timespec ts{0, 5'000'000};
        ::nanosleep(&ts, nullptr);
    }
}

// An unreadable file gives an empty string.
std::string readSmallFile(const std::string& path)
{
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content;
}

} // namespace

// posix_spawnp searches PATH. A normal exit reports its code, while a signal gives 128 plus its
// number, so SIGKILL (9) gives 137. A timed-out child is not killed, and finished stays false.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args, int timeoutMs)
{
    RunResult result;
    std::vector<std::string> storage;
    auto argv = argvOf(program, args, storage);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return result;
    result.started = true;
    int status = 0;
    if (waitForChild(pid, timeoutMs, status)) {
        result.finished = true;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return result;
}

std::optional<int64_t> startProgram(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& workingFolder)
{
    std::vector<std::string> storage;
    auto argv = argvOf(program, args, storage);

    // A short-lived middle process starts the program in a session of its own
    // and ends, so the program never becomes our zombie. The middle process
    // reports the program's pid, or -1 when the start failed.
    int report[2];
    // Close-on-exec keeps the report pipe out of the started program.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return std::nullopt;
    pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return std::nullopt;
    }
    // Middle process: it leaves the caller's session, forks the program, reports, and exits.
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        int execStatus[2];
        pid_t started = -1;
        // The close-on-exec pipe closes by itself on a successful exec, so the read gets 0 bytes;
        // a failed chdir or exec writes errno instead.
        if (::pipe2(execStatus, O_CLOEXEC) == 0) {
            pid_t child = ::fork();
            if (child == 0) {
                ::close(execStatus[0]);
                if (workingFolder.empty() || ::chdir(workingFolder.c_str()) == 0)
                    ::execvp(argv[0], argv.data());
                int err = errno;
                ssize_t ignored = ::write(execStatus[1], &err, sizeof err);
                (void)ignored;
                ::_exit(127);
            }
            ::close(execStatus[1]);
            int err = 0;
            ssize_t n;
            do {
                n = ::read(execStatus[0], &err, sizeof err);
            } while (n < 0 && errno == EINTR);
            // If the fork failed, child is negative and the read also sees 0 bytes once the write
            // end is closed, so child > 0 keeps that case out.
            if (child > 0 && n == 0)
                started = child; // the pipe closed on a successful exec
            ::close(execStatus[0]);
        }
        // A fixed 64-bit value lets the caller check for a complete read.
        int64_t value = started;
        ssize_t ignored = ::write(report[1], &value, sizeof value);
        (void)ignored;
        ::_exit(0);
    }
    ::close(report[1]);
    // -1 stays if the middle process dies before writing.
    int64_t value = -1;
    ssize_t n;
    do {
        n = ::read(report[0], &value, sizeof value);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    int status = 0;
    // Reaping the middle process keeps it from lingering; the program has already been handed to
    // another parent.
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // A short read, a reported -1, or 0 all mean failure.
    if (n != sizeof value || value <= 0)
        return std::nullopt;
    return value;
}

// Alive here means the process exists, is neither zombie nor dead, has the caller's real uid, and,
// when programName is given, matches by executable name or command name.
bool isProcessAlive(int64_t pid, const std::string& programName)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    // Signal 0 only tests whether the process may be signalled.
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
        return false; // gone, or another user's process
    std::string proc = "/proc/" + std::to_string(pid);
    std::string status = readSmallFile(proc + "/status");
    if (status.empty())
        return false;
    // Returns the rest of the labelled line, leading whitespace included; strtoul below skips that
    // whitespace, and the first Uid number is the real uid.
    auto field = [&](const char* name) {
        auto at = status.find(name);
        if (at == std::string::npos)
            return std::string();
        auto end = status.find('\n', at);
        return status.substr(at + std::strlen(name), end - at - std::strlen(name));
    };
    std::string state = field("State:");
    if (state.find('Z') != std::string::npos || state.find('X') != std::string::npos)
        return false;
    std::string uid = field("Uid:");
    unsigned long realUid = std::strtoul(uid.c_str(), nullptr, 10);
    if (realUid != ::getuid())
        return false;
    if (programName.empty())
        return true;
    char target[PATH_MAX];
    ssize_t len = ::readlink((proc + "/exe").c_str(), target, sizeof target - 1);
    if (len > 0) {
        std::string exe(target, static_cast<std::size_t>(len));
        // The kernel adds this suffix to the exe link of a deleted binary.
        const std::string deleted = " (deleted)";
        if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
            exe.resize(exe.size() - deleted.size());
        auto slash = exe.find_last_of('/');
        if (exe.substr(slash == std::string::npos ? 0 : slash + 1) == programName)
            return true;
    }
    // The kernel keeps only the first 15 characters of a command name.
    std::string comm = field("Name:");
    auto first = comm.find_first_not_of(" \t");
    comm = first == std::string::npos ? std::string() : comm.substr(first);
    // A programName longer than 15 characters matches when its first 15 equal the command name.
    return !comm.empty() && programName.compare(0, 15, comm) == 0;
}

// The scheme is compared ignoring case on a copy with one byte per byte, so indexes line up with
// address. The host must not be empty or start with "/", and no space or control byte may appear
// anywhere.
bool isWebAddress(const std::string& address)
{
    std::string lower;
    for (char c : address)
        lower += text::lowerAscii(c);
    std::size_t hostStart;
    if (lower.rfind("http://", 0) == 0)
        hostStart = 7;
    else if (lower.rfind("https://", 0) == 0)
        hostStart = 8;
    else
        return false;
    if (hostStart >= address.size() || address[hostStart] == '/')
        return false;
    for (char c : address) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

int64_t currentProcessId() { return ::getpid(); }

namespace {

// Only absolute values are accepted; the result is empty when neither source has one.
std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir == '/')
        return user->pw_dir;
    return {};
}

// New folders get mode 0700 under the umask. An existing entry counts only if it is a directory,
// and its mode is left alone.
bool makeFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat info {};
        return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}

// Every level of an absolute folder, made private when it is made.
bool makeFolders(const std::string& folder)
{
    // The search starts at 1 so the root "/" is skipped: "/a/b/c" makes "/a", then "/a/b", then
    // "/a/b/c".
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        if (!makeFolder(folder.substr(0, slash)))
            return false;
    return makeFolder(folder);
}

// A path as the trash's notes keep it: every byte but the unreserved
// characters and "/" written as %XX.
std::string escapedPath(const std::string& path)
{
    // "/tmp/my file" becomes "/tmp/my%20file".
    static const char* const digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || std::strchr("/-_.~", c)) {
            out += c;
        } else {
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 0x0f];
        }
    }
    return out;
}

// A relative path is prefixed with the working folder; if getcwd fails, the path is returned
// unchanged.
std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    char here[PATH_MAX];
    return ::getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}

} // namespace

// Empty when no absolute home can be found; moveToTrash then fails with ENOENT.
std::string trashFolder()
{
    // A relative XDG_DATA_HOME is to be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/')
        return std::string(dataHome) + "/Trash";
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.local/share/Trash";
}

// lstat means a symbolic link is trashed itself, not its target. On failure errno holds the cause.
bool moveToTrash(const std::string& path)
{
    const std::string source = absolutePath(path);
    struct stat info {};
    if (::lstat(source.c_str(), &info) != 0)
        return false;
    const std::string trash = trashFolder();
    if (trash.empty()) {
        errno = ENOENT;
        return false;
    }
    if (!makeFolders(trash + "/files") || !makeFolders(trash + "/info"))
        return false;

    const auto slash = source.find_last_of('/');
    const std::string name = source.substr(slash + 1);
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    // Local time with no zone, the form the trash note uses.
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string note = "[Trash Info]\nPath=" + escapedPath(source) + "\nDeletionDate=" + when + "\n";

    // The note claims the name: made only where none is, so two deletions
    // of one name never share it.
    for (int number = 1; number < 10000; ++number) {
        // Tries name, then name.2, name.3 and so on up to 9999.
        const std::string kept = number == 1 ? name : name + "." + std::to_string(number);
        const std::string noteFile = trash + "/info/" + kept + ".trashinfo";
        const int fd = ::open(noteFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // The write's errno is kept so that a close error cannot hide it.
        const bool noted = ::write(fd, note.data(), note.size()) == static_cast<ssize_t>(note.size());
        int error = errno;
        if (::close(fd) != 0 && noted)
            error = errno;
        const std::string target = trash + "/files/" + kept;
        bool moved = false;
        struct stat taken {};
        // The files entry must be free too; if it is taken, the note is removed and the next
        // number tried.
        if (noted && ::lstat(target.c_str(), &taken) != 0) {
            moved = ::rename(source.c_str(), target.c_str()) == 0;
            error = errno;
            // Another file system: the file is copied in, then removed.
            if (!moved && error == EXDEV && S_ISREG(info.st_mode)) {
                // Only regular files are copied across file systems; a folder there fails with
                // EXDEV. A partial copy is removed.
                moved = copyFile(source, target, false) && removeFile(source);
                error = errno;
                if (!moved)
                    removeFile(target);
            }
        } else if (noted) {
            ::unlink(noteFile.c_str());
            continue;
        }
        // On failure the note is removed so no note is left without a file, and errno reports the
        // cause.
        if (moved)
            return true;
        ::unlink(noteFile.c_str());
        errno = error;
        return false;
    }
    // Every number up to 9999 was taken.
    errno = EEXIST;
    return false;
}

} // namespace platform
