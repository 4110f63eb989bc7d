#include <platform/files.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

TEST(Files, AtomicWriteReplacesAndKeepsMode)
{
    tqtest::TempDir dir;
    std::string path = dir.write("data.ini", "old");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomic(path, std::string_view("new content")));
    EXPECT_EQ(dir.read("data.ini"), "new content");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, UncommittedWriteLeavesOldFileAndNoTemporary)
{
    tqtest::TempDir dir;
    std::string path = dir.write("LastPce.dat", "good data");
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file.write(std::string_view("half a fi")));
        // No commit: the process "crashed" before the rename.
    }
    EXPECT_EQ(dir.read("LastPce.dat"), "good data");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

namespace {

int temporaries(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().starts_with(".~");
    return count;
}

} // namespace

TEST(Files, KilledWritersLeaveNoTemporaryPastTheNextWriteButLiveOnesKeepTheirs)
{
    tqtest::TempDir dir;
    const std::string path = dir.write("LastPce.dat", "good data");
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    // Another program in the middle of its write.
    const pid_t live = ::fork();
    ASSERT_GE(live, 0);
    if (live == 0) {
        AtomicFile file(path);
        file.write(std::string_view("live write"));
        char c = 'r';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        ::_exit(file.commit() ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // And one killed halfway through its write.
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        AtomicFile file(path);
        file.write(std::string(336 * 1024, 'x'));
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(temporaries(dir.path()), 2);

    ASSERT_TRUE(writeFileAtomic(path, std::string_view("rerun")));
    EXPECT_EQ(dir.read("LastPce.dat"), "rerun");
    EXPECT_EQ(temporaries(dir.path()), 1) << "the killed writer's temporary is gone, the live one's stays";

    ASSERT_EQ(::write(go[1], &c, 1), 1);
    ASSERT_EQ(::waitpid(live, &status, 0), live);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the live writer still commits";
    EXPECT_EQ(dir.read("LastPce.dat"), "live write");
    EXPECT_EQ(temporaries(dir.path()), 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
}

TEST(Files, WriteIntoMissingFolderFailsCleanly)
{
    tqtest::TempDir dir;
    EXPECT_FALSE(writeFileAtomic(dir.file("missing/x.dat"), std::string_view("x")));
    EXPECT_FALSE(fileExists(dir.file("missing/x.dat")));
}

TEST(Files, ATextLeavesOutTheByteOrderMarkOnly)
{
    tqtest::TempDir dir;
    const std::string path = dir.write("list.txt", "\xEF\xBB\xBF" "BHP\r\n");
    EXPECT_EQ(readTextFile(path), "BHP\r\n");
    EXPECT_EQ(readFile(path)->size(), 8u);
    EXPECT_EQ(readTextFile(dir.write("plain.txt", "BHP\xEF\xBB\xBF")), "BHP\xEF\xBB\xBF");
}

TEST(Files, CopyRenameSizeAndOwnerOnly)
{
    tqtest::TempDir dir;
    std::string a = dir.write("a.eod", "12345");
    EXPECT_TRUE(copyFile(a, dir.file("b.eod")));
    EXPECT_FALSE(copyFile(a, dir.file("b.eod"), false));
    EXPECT_FALSE(copyFile(dir.file("none"), dir.file("c.eod")));
    EXPECT_EQ(fileSize(dir.file("b.eod")), 5);
    EXPECT_EQ(fileSize(dir.file("none")), -1);
    EXPECT_TRUE(renameFile(dir.file("b.eod"), a));
    EXPECT_FALSE(fileExists(dir.file("b.eod")));
    EXPECT_TRUE(makeOwnerOnly(a));
    struct stat st {};
    ::stat(a.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(removeFile(a));
    EXPECT_FALSE(removeFile(a));
    EXPECT_FALSE(readFile(a).has_value());
}
