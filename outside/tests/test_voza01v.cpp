/*
 * Exercises the zip extraction layer. An archive is opened into an integer handle, its items are
 * read by index and extracted under a base folder set on the handle, and the handle is then
 * closed, after which it is refused. Item names that would reach outside the base folder are
 * refused with nothing written, and missing or non-zip files fail to open.
 */
#include "ZipFixture.h"

#include <outside/voza01v.h>

#include <platform/files.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

using namespace VOZA01V;

TEST(Voza01v, ExtractsEveryItemUnderTheBaseFolder)
{
    tqtest::TempDir dir;
    const std::string archive = dir.file("films.zip");
    ASSERT_TRUE(tqtest::WriteZip(archive, {{"TQ_One.exe", "one"}, {"sub/TQ_Two.exe", "two"}, {"empty/", ""}}));
    int32_t handle = 0;
    ASSERT_EQ(UnzipOpenFileA(handle, archive, ""), kUnzipOk);
    UnzipItem item;
    // An index of -1 asks for the item count, returned in Index: three here, the folder entry
    // included.
    item.Index = -1;
    ASSERT_EQ(UnzipGetItemA(handle, item), kUnzipOk);
    ASSERT_EQ(item.Index, 3);
    EXPECT_EQ(UnzipSetBaseDirA(handle, dir.file("out")), kUnzipOk);
    for (int32_t i = 0; i < 3; ++i) {
        UnzipItem one;
        one.Index = i;
        ASSERT_EQ(UnzipGetItemA(handle, one), kUnzipOk);
        // Extracting each item under its own name recreates subfolders, and an entry ending in a
        // slash becomes a folder.
        EXPECT_EQ(UnzipItemToFileA(handle, one.Name, one), kUnzipOk) << one.Name;
    }
    EXPECT_EQ(UnzipClose(handle), kUnzipOk);
    EXPECT_EQ(dir.read("out/TQ_One.exe"), "one");
    EXPECT_EQ(dir.read("out/sub/TQ_Two.exe"), "two");
    EXPECT_TRUE(platform::folderExists(dir.file("out/empty")));
    // A closed handle is refused like any unknown one.
    EXPECT_EQ(UnzipClose(handle), kUnzipBadHandle);
}

TEST(Voza01v, RefusesNamesThatLeaveTheBaseFolder)
{
    tqtest::TempDir dir;
    const std::string archive = dir.file("bad.zip");
    // Parent steps and an absolute path, each of which would write outside out/in.
    ASSERT_TRUE(tqtest::WriteZip(archive, {{"../x", "escape"}, {"a/../../y", "escape"}, {"/tmp/z", "abs"}}));
    int32_t handle = 0;
    ASSERT_EQ(UnzipOpenFileA(handle, archive, ""), kUnzipOk);
    UnzipSetBaseDirA(handle, dir.file("out/in"));
    for (int32_t i = 0; i < 3; ++i) {
        UnzipItem item;
        item.Index = i;
        UnzipGetItemA(handle, item);
        EXPECT_EQ(UnzipItemToFileA(handle, item.Name, item), kUnzipUnsafeName) << item.Name;
    }
    UnzipClose(handle);
    EXPECT_FALSE(platform::fileExists(dir.file("out/x")));
    EXPECT_FALSE(platform::fileExists(dir.file("y")));
    // Only a whole ".." component escapes, so "a/..b" passes. Backslashes count as separators, and
    // a drive letter, a leading backslash and an empty name are refused.
    struct Row {
        const char* name;
        bool safe;
    } rows[] = {{"x", true},    {"a/b/c.txt", true}, {"./x", true},   {"a/..b", true},
                {"..", false},  {"a\\..\\..\\x", false}, {"C:\\x", false}, {"\\x", false}, {"", false}};
    for (const auto& row : rows)
        EXPECT_EQ(IsSafeItemName(row.name), row.safe) << row.name;
}

TEST(Voza01v, MissingOrDamagedArchivesAreRefused)
{
    tqtest::TempDir dir;
    int32_t handle = 0;
    EXPECT_EQ(UnzipOpenFileA(handle, dir.file("missing.zip"), ""), kUnzipCannotOpen);
    dir.write("not.zip", "this is no archive");
    // A file that exists but holds no archive fails the same way as a missing one.
    EXPECT_EQ(UnzipOpenFileA(handle, dir.file("not.zip"), ""), kUnzipCannotOpen);
    UnzipItem item;
    EXPECT_EQ(UnzipGetItemA(12345, item), kUnzipBadHandle);
}
