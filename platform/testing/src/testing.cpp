/*
 * Implements the test helpers declared in testing.h. The scripted message box and dialogs put
 * themselves in as the platform's process-wide handler on construction and put back the one they
 * replaced on destruction, so nested ones must end in reverse order. Each answers from a first-in,
 * first-out queue and records every request. The other classes are scoped guards for a temporary
 * folder, an environment variable, the C locale, the install folder, the thread's capabilities and
 * a child holding a flock. Problems are reported with GoogleTest's non-fatal ADD_FAILURE and
 * EXPECT, so the running test carries on.
 */
#include <platform/testing/testing.h>

#include <platform/paths.h>

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tqtest {

using namespace platform;

int UnscriptedMessages::show(const std::string& text, int style, const std::string& title)
{
    ADD_FAILURE() << "Unexpected message box \"" << text << "\" titled \"" << title << "\"";
    // The style's default button lets the code under test go on along its default path after the
    // failure is recorded.
    return msgDefaultResult(style);
}

std::optional<std::string> UnscriptedMessages::input(const std::string& prompt, const std::string& title,
                                                     const std::string& defaultText)
{
    ADD_FAILURE() << "Unexpected input box \"" << prompt << "\" titled \"" << title << "\"";
    // An unexpected input box answers as if its default text were accepted, not cancelled.
    return defaultText;
}

// setMessageHandler returns the handler it replaces; keeping it lets the destructor put it back.
ScriptedMessageBox::ScriptedMessageBox()
    : m_previous(setMessageHandler(this))
{
}

ScriptedMessageBox::~ScriptedMessageBox()
{
    // The handler is put back before the checks, so any message after this object ends goes to the
    // previous handler.
    setMessageHandler(m_previous);
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted message answer(s) never used";
    EXPECT_TRUE(m_inputAnswers.empty()) << m_inputAnswers.size() << " scripted input answer(s) never used";
}

ScriptedMessageBox& ScriptedMessageBox::answer(int button)
{
    m_answers.push_back(button);
    return *this;
}

ScriptedMessageBox& ScriptedMessageBox::answerInput(std::optional<std::string> text)
{
    m_inputAnswers.push_back(std::move(text));
    return *this;
}

void ScriptedMessageBox::clear()
{
    m_messages.clear();
    m_inputs.clear();
    m_beeps = 0;
}

int ScriptedMessageBox::show(const std::string& text, int style, const std::string& title)
{
    // Recorded before any answer is chosen, so an unexpected message still shows in messages().
    m_messages.push_back({text, title, style, {}});
    // A temporary UnscriptedMessages gives the same failure text and default answer as the
    // run-wide handler.
    if (m_answers.empty())
        return UnscriptedMessages().show(text, style, title);
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void ScriptedMessageBox::beep() { ++m_beeps; }

std::optional<std::string> ScriptedMessageBox::input(const std::string& prompt, const std::string& title,
                                                     const std::string& defaultText)
{
    // An input box has no style, so 0 is stored and proposed holds its default text.
    m_inputs.push_back({prompt, title, 0, defaultText});
    if (m_inputAnswers.empty())
        return UnscriptedMessages().input(prompt, title, defaultText);
    auto answer = m_inputAnswers.front();
    m_inputAnswers.pop_front();
    return answer;
}

ScriptedDialogs::ScriptedDialogs()
    : m_previous(setDialogs(this))
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    setDialogs(m_previous);
    // One check covers all five queues, so the message does not say which kind was left over.
    EXPECT_TRUE(m_open.empty() && m_save.empty() && m_folder.empty() && m_colour.empty() && m_printer.empty())
        << "scripted dialog answer(s) never used";
}

ScriptedDialogs& ScriptedDialogs::answerOpen(std::optional<std::string> path)
{
    m_open.push_back(std::move(path));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerSave(std::optional<std::string> path)
{
    m_save.push_back(std::move(path));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerColour(std::optional<uint32_t> colour)
{
    m_colour.push_back(colour);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerFolder(std::optional<std::string> folder)
{
    m_folder.push_back(std::move(folder));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerPrinter(std::optional<PrinterChoice> printer)
{
    m_printer.push_back(std::move(printer));
    return *this;
}

namespace {
// An empty queue is a failure and answers nullopt, which every caller returns as Cancel. A queued
// nullopt also cancels, but without a failure.
template <typename T>
std::optional<T> take(std::deque<std::optional<T>>& queue, const char* kind)
{
    if (queue.empty()) {
        ADD_FAILURE() << "Unexpected " << kind << " dialog";
        return std::nullopt;
    }
    auto value = queue.front();
    queue.pop_front();
    return value;
}
} // namespace

std::optional<std::string> ScriptedDialogs::openFile(const FileDialogRequest& request)
{
    m_fileRequests.push_back(request);
    return take(m_open, "open file");
}

std::optional<std::string> ScriptedDialogs::saveFile(const FileDialogRequest& request)
{
    m_fileRequests.push_back(request);
    // As the real dialog does: the name answered gets its extension, the
    // replace question is asked of that file, and a No returns to the
    // dialog, where the next answer is typed.
    for (;;) {
        // Each refusal to replace takes another save answer; a nullopt ends the loop as a Cancel.
        const auto typed = take(m_save, "save file");
        if (!typed)
            return std::nullopt;
        const std::string path = savedFilePath(request, *typed);
        // For answerSaveAndReplace with IDNO, the queues hold the box's IDNO and the save answers
        // typed, then nullopt: the replace question gets No, the loop takes nullopt and returns a
        // Cancel.
        if (mayReplace(request, path))
            return path;
    }
}

std::optional<uint32_t> ScriptedDialogs::chooseColour(uint32_t, const std::string&)
{
    return take(m_colour, "colour");
}

std::optional<std::string> ScriptedDialogs::chooseFolder(const std::string&, const std::string&)
{
    return take(m_folder, "folder");
}

std::optional<PrinterChoice> ScriptedDialogs::choosePrinter(const PrinterChoice&)
{
    return take(m_printer, "printer");
}

void answerSaveAndReplace(ScriptedDialogs& dialogs, ScriptedMessageBox& box, const std::string& typed, int answer)
{
    box.answer(answer);
    dialogs.answerSave(typed);
    // A No sends saveFile back for another save answer, so a Cancel is queued after the typed
    // name.
    if (answer == platform::IDNO)
        dialogs.answerSave(std::nullopt);
}

TempDir::TempDir()
{
    // mkdtemp replaces the trailing six X's in place, so it needs a writable, null-terminated copy
    // of the pattern.
    std::string pattern = (fs::temp_directory_path() / "tqtest-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // This throws instead of adding a failure, since no test using the folder could go on without
    // it.
    if (!::mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = buffer.data();
}

TempDir::~TempDir()
{
    // Only the error_code overloads are used, so the destructor never throws, and errors are
    // ignored.
    std::error_code ec;
    // Tests may leave read-only files or folders behind; open them up first.
    for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // Permissions are opened up first because entries of a folder without owner write and search
    // permission cannot be removed by a user other than the administrator.
    fs::remove_all(m_path, ec);
}

// Plain concatenation: relative is neither checked nor normalised.
std::string TempDir::file(const std::string& relative) const { return m_path + "/" + relative; }

std::string TempDir::write(const std::string& relative, const std::string& content) const
{
    std::string path = file(relative);
    // create_directories without an error_code throws when the folders cannot be made.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return path;
}

std::string TempDir::read(const std::string& relative) const
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file(relative), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : m_name(std::move(name))
{
    // The old value is copied now, because setenv and unsetenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(m_name.c_str()))
        m_old = old;
    if (value)
        ::setenv(m_name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

ScopedEnv::~ScopedEnv()
{
    // A variable unset before the guard is unset again, not left set to an empty value.
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

// setlocale with a null name returns the current locale's name in a buffer the next call may
// overwrite, hence the copy into m_saved.
ScopedLocale::ScopedLocale(const std::string& name)
    : m_saved(std::setlocale(LC_ALL, nullptr))
{
    // A failed setlocale leaves the locale as it was, so the destructor then restores the same
    // one.
    if (!std::setlocale(LC_ALL, name.c_str()))
        ADD_FAILURE() << "The locale " << name << " is missing on this machine: scripts/setup-deps makes it";
}

ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }

ScopedInstallFolder::ScopedInstallFolder(std::string folder) { paths::setInstallFolder(std::move(folder)); }

// The destructor sets an empty folder, whatever was pinned before this guard.
ScopedInstallFolder::~ScopedInstallFolder() { paths::setInstallFolder({}); }

namespace {

// The calling thread's capabilities (the system call works per thread; the
// C library's wrappers would need libcap).
bool threadCapabilities(__user_cap_data_struct (&data)[2])
{
    // Version 3 takes two data structs, capabilities 0 to 31 in the first and 32 to 63 in the
    // second; pid 0 names the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setThreadCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Both capabilities are numbered below 32, so only data[0] needs masking.
constexpr uint32_t kPermissionOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

} // namespace

ScopedUserPermissions::ScopedUserPermissions()
{
    __user_cap_data_struct data[2] = {};
    if (!threadCapabilities(data)) {
        ADD_FAILURE() << "the thread's capabilities cannot be read";
        return;
    }
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    // With neither override effective, m_dropped stays false and the destructor restores nothing.
    if ((data[0].effective & kPermissionOverrides) == 0)
        return;
    // Only the effective set is lowered; the permitted set still holds them, which is what lets
    // the destructor raise them again.
    data[0].effective &= ~kPermissionOverrides;
    m_dropped = setThreadCapabilities(data);
    EXPECT_TRUE(m_dropped) << "the administrator's file access cannot be set aside";
}

ScopedUserPermissions::~ScopedUserPermissions()
{
    __user_cap_data_struct data[2] = {};
    // Reading again keeps the current permitted and inheritable sets; only the effective sets are
    // replaced by the saved ones.
    if (!m_dropped || !threadCapabilities(data))
        return;
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    EXPECT_TRUE(setThreadCapabilities(data)) << "the administrator's file access does not come back";
}

OtherProcessLock::OtherProcessLock(const std::string& path, bool shared)
{
    // LOCK_NB makes flock fail at once on a conflicting lock, so the child reports 'n' instead of
    // waiting.
    const int how = (shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int ready[2];
    int keep[2];
    // O_CLOEXEC keeps these pipe ends out of any program a fork of this process executes.
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return;
    if (::pipe2(keep, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    const char* name = path.c_str();
    m_pid = ::fork();
    if (m_pid == 0) {
        // Calls that are safe in the child of a process with threads only.
        const int fd = ::open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // The answer is 'y' only when both the open and the flock succeed. After reporting, the
        // child closes its own copy of keep's write end, since its read sees end of file only once
        // every write end is closed.
        char answer = fd >= 0 && ::flock(fd, how) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        ::close(keep[1]);
        (void)!::read(keep[0], &answer, 1); // until the test's end of the pipe closes
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(keep[0]);
    // Closing this end, in the destructor, lets the child's read return; the child then exits, and
    // its lock goes with it.
    m_keep = keep[1];
    char answer = 'n';
    // This read blocks until the child reports, so holding() is settled when the constructor
    // returns; a child that exits without writing gives 0 bytes and false.
    m_holding = m_pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
    EXPECT_GT(m_pid, 0) << "no process to hold the lock";
}

OtherProcessLock::~OtherProcessLock()
{
    // The pipe end is closed before the wait; in the other order the wait would never end, because
    // the child waits for that close.
    if (m_keep >= 0)
        ::close(m_keep);
    if (m_pid > 0)
        ::waitpid(m_pid, nullptr, 0);
}

void OtherProcessLock::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    // Clearing m_pid stops the destructor from waiting a second time; m_keep is still closed
    // there.
    m_pid = -1;
    m_holding = false;
}

} // namespace tqtest
