/*
 * Tests the process and desktop helpers. runProgram runs a program with an argument list and
 * reports whether it started, whether it finished within a time limit, and its exit code.
 * startProgram returns a process id or nothing, and isProcessAlive checks an id, optionally with
 * the program name. isWebAddress accepts only http and https with a host. trashFolder and
 * moveToTrash follow the desktop trash layout of files and info folders.
 */
#include <platform/files.h>
#include <platform/paths.h>
#include <platform/shell.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <csignal>

using namespace platform;

// sh sets $0 to the first word after the script. The test passes only if "a;b c" arrives whole,
// with its semicolon and blank unsplit.
TEST(Shell, RunsProgramWithArgumentsNotAShellLine)
{
    // The argument reaches the program as one word; no shell reads it.
    auto result = runProgram("sh", {"-c", "test \"$0\" = 'a;b c'", "a;b c"}, 10000);
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
}

TEST(Shell, ReportsExitCodeMissingProgramAndTimeLimit)
{
    // The sleep of 1 second outlasts the 50 limit, so it is reported as started but not finished.
    EXPECT_EQ(runProgram("sh", {"-c", "exit 3"}, -1).exitCode, 3);
    EXPECT_FALSE(runProgram("/nonexistent/program", {}, 1000).started);
    auto slow = runProgram("sleep", {"1"}, 50); // left to end on its own
    EXPECT_TRUE(slow.started);
    EXPECT_FALSE(slow.finished);
}

// The sleep is killed right after the checks so it does not outlive the test. A name other than
// the program's gives false. A missing working folder makes the start fail. Id 0 and an id of 1 <<
// 30 are not alive.
TEST(Shell, StartedProcessIsAliveAndOurs)
{
    auto pid = startProgram("sleep", {"30"});
    ASSERT_TRUE(pid.has_value());
    EXPECT_TRUE(isProcessAlive(*pid));
    EXPECT_TRUE(isProcessAlive(*pid, "sleep"));
    EXPECT_FALSE(isProcessAlive(*pid, "TQ-RizuVorovod"));
    ::kill(static_cast<pid_t>(*pid), SIGKILL);
    EXPECT_FALSE(startProgram("/nonexistent/program", {}).has_value());
    EXPECT_FALSE(startProgram("true", {}, "/nonexistent/folder").has_value());
    EXPECT_FALSE(isProcessAlive(0));
    EXPECT_FALSE(isProcessAlive(1 << 30));
    EXPECT_TRUE(isProcessAlive(currentProcessId()));
}

// The scheme matches in either case, but a host is required and a blank is refused.
TEST(Shell, OnlyHttpAndHttpsAreWebAddresses)
{
    struct Row {
        const char* address;
        bool ok;
    } rows[] = {
        {"http://example.com", true},   {"HTTPS://example.com/a?b=c", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false}, {"http://", false},                  {"https:///path", false},
        {"http://exa mple.com", false}, {"ftp://example.com", false},        {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(isWebAddress(row.address), row.ok) << row.address;
}

// The trash is where the desktop's convention puts it, made when a home
// has none yet; never "files" and "info" in the current folder.
TEST(Shell, DeletedFilesGoToTheDesktopsTrash)
{
    // The trash goes in XDG_DATA_HOME/Trash only when that path is absolute, otherwise in
    // HOME/.local/share/Trash. Removing .local before each row makes the trash get created again.
    // A second file of the same name is stored with ".2" in both files and info.
    tqtest::TempDir home;
    const struct {
        const char* name;
        std::optional<std::string> dataHome;
        std::string trash;
    } rows[] = {
        {"a home without .local/share", std::nullopt, home.file(".local/share/Trash")},
        {"a relative XDG_DATA_HOME is passed over", std::string("relative/share"), home.file(".local/share/Trash")},
        {"XDG_DATA_HOME", home.file("data"), home.file("data/Trash")},
    };
    const std::string here = std::filesystem::current_path().string();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tqtest::ScopedEnv scopedHome("HOME", home.path());
        tqtest::ScopedEnv scopedData("XDG_DATA_HOME", row.dataHome);
        std::filesystem::remove_all(home.file(".local"));
        EXPECT_EQ(trashFolder(), row.trash);
        // Two files of one name: the second gets a number.
        for (const char* content : {"first", "second"}) {
            const std::string file = home.write("work/Corr0308.Dat", content);
            ASSERT_TRUE(moveToTrash(file));
            EXPECT_FALSE(platform::paths::exists(file));
        }
        // substr turns the absolute trash path into one relative to home, as home.read expects.
        EXPECT_EQ(home.read(row.trash.substr(home.path().size() + 1) + "/files/Corr0308.Dat"), "first");
        EXPECT_EQ(home.read(row.trash.substr(home.path().size() + 1) + "/files/Corr0308.Dat.2"), "second");
        const std::string note = home.read(row.trash.substr(home.path().size() + 1) + "/info/Corr0308.Dat.2.trashinfo");
        EXPECT_TRUE(note.starts_with("[Trash Info]\nPath=" + home.file("work/Corr0308.Dat") + "\nDeletionDate="))
            << note;
        // The listings of files and info are checked against the current folder, which must gain
        // neither.
        EXPECT_FALSE(platform::paths::exists(here + "/files"));
        EXPECT_FALSE(platform::paths::exists(here + "/info"));
        std::filesystem::remove_all(row.trash);
    }
    // A name that needs escaping is kept escaped in the note; a file that is
    // not there is not trashed.
    tqtest::ScopedEnv scopedHome("HOME", home.path());
    tqtest::ScopedEnv scopedData("XDG_DATA_HOME", std::nullopt);
    ASSERT_TRUE(moveToTrash(home.write("work/TD20261215 (1).CSV", "x")));
    // The original path in the note is percent-encoded: a blank becomes %20 and the parentheses
    // become %28 and %29.
    EXPECT_NE(home.read(".local/share/Trash/info/TD20261215 (1).CSV.trashinfo").find("/work/TD20261215%20%281%29.CSV"),
              std::string::npos);
    // Clearing errno first shows that ENOENT was set by the failed moveToTrash.
    errno = 0;
    EXPECT_FALSE(moveToTrash(home.file("work/none.Dat")));
    EXPECT_EQ(errno, ENOENT);
}
