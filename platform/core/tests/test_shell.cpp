#include <platform/shell.h>

#include <gtest/gtest.h>

#include <csignal>

using namespace platform;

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
    EXPECT_EQ(runProgram("sh", {"-c", "exit 3"}, -1).exitCode, 3);
    EXPECT_FALSE(runProgram("/nonexistent/program", {}, 1000).started);
    auto slow = runProgram("sleep", {"1"}, 50); // left to end on its own
    EXPECT_TRUE(slow.started);
    EXPECT_FALSE(slow.finished);
}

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
