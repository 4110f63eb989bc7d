#pragma once
// Test support: scripted message boxes and dialogs, temporary folders and
// pinned environment. Linked into every test program. The namespace is
// tqtest (not platform::testing) so it never clashes with GoogleTest's
// ::testing under "using namespace platform".

#include <platform/dialogs.h>
#include <platform/msgbox.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tqtest {

struct RecordedMessage {
    std::string text;
    std::string title;
    int style = 0;
    std::string proposed; // an input box's default text
};

// The message handler of the window tests while no step has installed a
// scripted one (the window tests' main installs it for the whole run): a
// message box or input box no step expects fails the running test at once,
// naming its text and title, and answers as an unanswered ScriptedMessageBox
// does. A message that only went to stderr let the test pass over it.
class UnscriptedMessages : public platform::MessageHandler {
public:
    int show(const std::string& text, int style, const std::string& title) override;
    void beep() override {}
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;
};

// Installs itself for its lifetime. Every message is recorded; each answer
// comes from the queue. A message with an empty queue fails the test and
// answers the style's default button. Unused answers left at destruction
// fail the test as well, so a message that never came is caught.
class ScriptedMessageBox : public platform::MessageHandler {
public:
    ScriptedMessageBox();
    ~ScriptedMessageBox() override;

    // Queue the button the next message answers (IDOK, IDYES, ...).
    ScriptedMessageBox& answer(int button);
    // Queue the text the next input box answers; nullopt cancels it.
    ScriptedMessageBox& answerInput(std::optional<std::string> text);

    const std::vector<RecordedMessage>& messages() const { return m_messages; }
    const std::vector<RecordedMessage>& inputs() const { return m_inputs; }
    int beeps() const { return m_beeps; }
    void clear();

    int show(const std::string& text, int style, const std::string& title) override;
    void beep() override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;

private:
    platform::MessageHandler* m_previous;
    std::deque<int> m_answers;
    std::deque<std::optional<std::string>> m_inputAnswers;
    std::vector<RecordedMessage> m_messages;
    std::vector<RecordedMessage> m_inputs;
    int m_beeps = 0;
};

// Scripted common dialogs: each call takes the next queued answer of its kind
// and records the request. An unexpected dialog fails the test and cancels.
// A save answer is the name as the user types it: the dialog answers the
// file it is written as and asks the replace question of it, through the
// message handler (a ScriptedMessageBox answers it); a No takes the next
// save answer, as the real dialog stays open for another name.
class ScriptedDialogs : public platform::CommonDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    ScriptedDialogs& answerOpen(std::optional<std::string> path);
    ScriptedDialogs& answerSave(std::optional<std::string> path);
    ScriptedDialogs& answerColour(std::optional<uint32_t> colour);
    ScriptedDialogs& answerFolder(std::optional<std::string> folder);
    ScriptedDialogs& answerPrinter(std::optional<platform::PrinterChoice> printer);

    const std::vector<platform::FileDialogRequest>& fileRequests() const { return m_fileRequests; }

    std::optional<std::string> openFile(const platform::FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const platform::FileDialogRequest& request) override;
    std::optional<uint32_t> chooseColour(uint32_t initial, const std::string& title) override;
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& initialFolder) override;
    std::optional<platform::PrinterChoice> choosePrinter(const platform::PrinterChoice& initial) override;

private:
    platform::CommonDialogs* m_previous;
    std::deque<std::optional<std::string>> m_open, m_save, m_folder;
    std::deque<std::optional<uint32_t>> m_colour;
    std::deque<std::optional<platform::PrinterChoice>> m_printer;
    std::vector<platform::FileDialogRequest> m_fileRequests;
};

// A save where the user types `typed` and answers the replace question the
// dialog asks: IDYES, or IDNO and then Cancel in the dialog that comes
// back.
void answerSaveAndReplace(ScriptedDialogs& dialogs, ScriptedMessageBox& box, const std::string& typed, int answer);

// A fresh folder under the system's temporary folder, removed with its
// contents at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path()/relative
    std::string file(const std::string& relative) const;
    // Writes bytes to path()/relative (creating folders); returns the path.
    std::string write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;

private:
    std::string m_path;
};

// Sets (or with nullopt unsets) an environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// The desktop languages the numbers of files, settings and scans are tested
// under: German writes a decimal comma; Turkish too, and its "i" and "I"
// change case to letters outside ASCII. scripts/setup-deps makes both.
inline constexpr const char* kDesktopLocales[] = {"de_DE.UTF-8", "tr_TR.UTF-8"};

// Runs the process under the C library's locale `name`, every category, as
// a program's start on that desktop sets it, for its lifetime; the locale
// before comes back at destruction. A locale the machine lacks fails the
// test, naming it.
class ScopedLocale {
public:
    explicit ScopedLocale(const std::string& name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::string m_saved;
};

// Pins the install folder for its lifetime.
class ScopedInstallFolder {
public:
    explicit ScopedInstallFolder(std::string folder);
    ~ScopedInstallFolder();
};

// While alive, the calling thread meets files' permissions as a user other
// than the administrator does. The administrator, whom the tests may run
// as, opens any file whatever its permission; here that power (the
// capabilities CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH) is set aside for
// the thread, and a process it forks meanwhile starts without it too. A
// file of the test's own of mode 0 is then refused as another user's file
// kept to its owner is, and one of mode 0444 opens for reading only, as
// another user's file readable by all does: a lock file of another user
// without another user. For anyone but the administrator it changes
// nothing.
class ScopedUserPermissions {
public:
    ScopedUserPermissions();
    ~ScopedUserPermissions();
    ScopedUserPermissions(const ScopedUserPermissions&) = delete;
    ScopedUserPermissions& operator=(const ScopedUserPermissions&) = delete;

private:
    uint32_t m_effective[2] = {};
    bool m_dropped = false;
};

// Another program holding the advisory lock on path (flock, the lock
// platform::FileLock takes) from construction on: a child process that does
// nothing but hold it, ended with the object, or by kill() as a crash ends a
// program. The child never waits for the lock: holding() says whether it got
// it. A shared one stands for a running copy of a program that lets other
// copies share its lock.
class OtherProcessLock {
public:
    explicit OtherProcessLock(const std::string& path, bool shared = false);
    ~OtherProcessLock();
    OtherProcessLock(const OtherProcessLock&) = delete;
    OtherProcessLock& operator=(const OtherProcessLock&) = delete;

    bool holding() const { return m_holding; }
    // Ends the child with SIGKILL and waits for its end.
    void kill();

private:
    int m_pid = -1;
    int m_keep = -1; // the child lives while this end of its pipe is open
    bool m_holding = false;
};

} // namespace tqtest
