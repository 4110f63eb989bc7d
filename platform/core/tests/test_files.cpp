#include <platform/files.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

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

TEST(Files, WriteIntoMissingFolderFailsCleanly)
{
    tqtest::TempDir dir;
    EXPECT_FALSE(writeFileAtomic(dir.file("missing/x.dat"), std::string_view("x")));
    EXPECT_FALSE(fileExists(dir.file("missing/x.dat")));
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
