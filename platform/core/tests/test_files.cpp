#include <platform/files.h>
#include <platform/test_faults.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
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

// A rename replaces a file whatever its permission says: the layer refuses
// a read-only one itself, before anything is written, for every writer and
// for the administrator too.
TEST(Files, AReadOnlyFileIsNeverReplaced)
{
    tqtest::TempDir dir;
    const std::string path = dir.write("BHP.EOD", "kept");
    const std::string source = dir.write("delivered.EOD", "new");
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(writeRefusal(path), EACCES);
    EXPECT_EQ(writeRefusal(dir.file("missing.EOD")), 0);
    EXPECT_EQ(writeRefusal(source), 0);
    {
        AtomicFile file(path);
        EXPECT_FALSE(file.ok());
        EXPECT_EQ(file.error(), EACCES);
    }
    errno = 0;
    EXPECT_FALSE(writeFileAtomic(path, std::string_view("replaced")));
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(copyFile(source, path));
    EXPECT_EQ(dir.read("BHP.EOD"), "kept");
    EXPECT_EQ(writeErrorText(path, errno), "the file is read-only");
    // Nothing was left beside it, and a file open for writing is judged
    // by the same rule.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(writeRefusal(fd), ::geteuid() == 0 ? EACCES : 0);
    ::close(fd);
}

TEST(Files, AFailedWriteLeavesTheOldFileAndTheSystemsReason)
{
    tqtest::TempDir dir;
    const std::string path = dir.write("LastPce.dat", "old");
    {
        ScopedWriteFailure full(ENOSPC);
        EXPECT_EQ(standInWriteError(), ENOSPC);
        errno = 0;
        EXPECT_FALSE(writeFileAtomic(path, std::string_view("new")));
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(writeErrorText(path, errno), "No space left on device");
        EXPECT_FALSE(copyFile(path, dir.file("copy.dat")));
        EXPECT_EQ(errno, ENOSPC);
    }
    EXPECT_EQ(standInWriteError(), 0);
    EXPECT_EQ(dir.read("LastPce.dat"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_TRUE(writeFileAtomic(path, std::string_view("new")));
    EXPECT_EQ(systemErrorText(EACCES), "Permission denied");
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
