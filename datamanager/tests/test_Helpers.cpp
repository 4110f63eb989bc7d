/*
 * Tests three data-manager helpers: making a folder path level by level, moving a data file to the
 * trash, and naming the data file types with their short codes. Failures are checked through the
 * scripted message box, which records each box's text and title and hands back the answer queued
 * for it.
 */
#include "DataManagerFixture.h"

#include <datamanager/Helpers.h>

#include <sys/stat.h>

using namespace DataManagerHelpers;

namespace {

class HelpersTest : public DataManagerFixture {};

TEST_F(HelpersTest, FoldersAreMadeLevelByLevel)
{
    std::string path = m_dir.file("Data/TIC/2012");
    // CreateFolderPath makes each missing level of Data/TIC/2012 and adds a trailing separator to
    // the string it is given, which is why path is compared with the slash form afterwards.
    ASSERT_TRUE(CreateFolderPath(path));
    EXPECT_TRUE(platform::folderExists(m_dir.file("Data/TIC/2012")));
    EXPECT_EQ(path, m_dir.file("Data/TIC/2012/"));

    tqtest::ScriptedMessageBox box;
    // One OK is queued for the error box; the folder name with * is refused, and exactly one box
    // is shown.
    box.answer(platform::IDOK);
    std::string refused = m_dir.file("Data/a*b");
    EXPECT_FALSE(CreateFolderPath(refused));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Error 0 creating folder.");
    EXPECT_EQ(box.messages()[0].title, "Folder Error");
}

TEST_F(HelpersTest, ADeletedFileGoesToTheTrash)
{
    const std::string path = m_dir.write("Data/BHP.EOD", "prices");
    ::chmod(path.c_str(), 0444);
    // The file was made read-only just above, yet the delete succeeds and the trash holds it under
    // its own name.
    ASSERT_TRUE(DeleteDataFile(path));
    EXPECT_FALSE(platform::paths::exists(path));
    EXPECT_EQ(trashedNames(), std::vector<std::string>{"BHP.EOD"});

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // A second delete of the same path finds no file and shows the not-found box.
    EXPECT_FALSE(DeleteDataFile(path));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "File not found. Close TQT and try this opertation again.");
    EXPECT_EQ(box.messages()[0].title, "File Error");
}

TEST_F(HelpersTest, FileTypesAndTheirCodes)
{
    EXPECT_EQ(FillDataFileTypes(), std::vector<std::string>{"EOD - End Of Day Files"});
    EXPECT_EQ(FileTypeCode("EOD - End Of Day Files"), "EOD");
    // The code is the type's leading word, found regardless of leading spaces and case.
    EXPECT_EQ(FileTypeCode(" eod"), "EOD");
}

} // namespace
