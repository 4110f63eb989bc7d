/*
 * Tests the folder helpers, with every file and folder made under the fixture's temporary folder
 * m_dir. The helpers covered check and rewrite typed paths, create nested folders, test whether a
 * path exists by attribute and wildcard, complete or select folder text in an edit box by mode,
 * and fill list and combo widgets with matching file names. Errors reach the user through
 * tqtest::ScriptedMessageBox, which records each message's text, title, style and beep, and needs
 * one scripted answer per message expected. A path starting with "%" resolves under the fixture
 * folder.
 */
#include "CommonFixture.h"

#include <common/FolderFunctions.h>

#include <platform/msgbox.h>
#include <platform/paths.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

using namespace FolderFunctions;

namespace {

class FolderFunctionsTest : public CommonFixture {};

TEST_F(FolderFunctionsTest, ValidatePathChecksAndRewritesTypedPaths)
{
    // The folder exists before the check, so its dotted last part is taken as a folder and gains a
    // separator, while a dotted part that does not exist, such as "chart.acts", is refused.
    platform::paths::createFolders(m_dir.file("My.Charts"));
    // A level of 255 characters is accepted and one of 256 is refused.
    const std::string longName(255, 'x');
    // The rows show the rewrite: outer blanks are trimmed and a trailing separator is added, a
    // backslash in backslash paths and "/" otherwise, so "%Data" becomes "%/Data/". A three-letter
    // ".act" name is kept as a file with no separator added.
    struct Row {
        std::string path;
        bool valid;
        std::string rewritten;
    } rows[] = {
        {" /home/me/Data ", true, "/home/me/Data/"},
        {"/", true, "/"},
        {"%\\Data\\ASX", true, "%\\Data\\ASX\\"},
        {"%Data", true, "%/Data/"},
        {"C:\\TQTarnwick", true, "C:\\TQTarnwick\\"},
        {"/a/b c/_~{}`^", true, "/a/b c/_~{}`^/"},
        {"/a/" + longName, true, "/a/" + longName + "/"},
        {"/a/" + longName + "x", false, ""},
        {"/a/chart.act", true, "/a/chart.act"},
        {"/a/chart.acts", false, ""},
        {"/a/chart.a.b", false, ""},
        {"/a.b/c", true, "/a.b/c/"},
        {m_dir.file("My.Charts"), true, m_dir.file("My.Charts") + "/"},
        {"relative/path", false, ""},
        {"/a/*.EOD", false, ""},
        {"/a?/b", false, ""},
        {"/a//b", false, ""},
        {"/a/b\\\\c", false, ""},
        {"/a/caf\xC3\xA9", false, ""},
        {"/a/b;c", false, ""},
    };
    for (const auto& row : rows) {
        // ValidatePath rewrites its argument in place, so each row works on a copy.
        std::string path = row.path;
        EXPECT_EQ(ValidatePath(path), row.valid) << row.path;
        if (row.valid) {
            // A refused path's text is not checked, since the rewrite is only promised on success.
            EXPECT_EQ(path, row.rewritten) << row.path;
        }
    }
}

TEST_F(FolderFunctionsTest, CreateFolderPathMakesEveryMissingLevel)
{
    // No answer is scripted, because creating the folders is expected to show no message.
    tqtest::ScriptedMessageBox box;
    std::string path = m_dir.file("Active/AutoSave/Mixed Case");
    EXPECT_TRUE(CreateFolderPath(path));
    // The path comes back rewritten as ValidatePath leaves it, with a trailing separator.
    EXPECT_EQ(path, m_dir.file("Active/AutoSave/Mixed Case") + "/");
    EXPECT_TRUE(platform::paths::isFolder(m_dir.file("Active/AutoSave/Mixed Case")));
    // A second call on levels that already exist still succeeds.
    EXPECT_TRUE(CreateFolderPath(path)) << "all levels there already";

    // The stored "%" form with backslashes is resolved under the fixture folder before the levels
    // are made.
    std::string stored = "%\\Recommend\\New";
    EXPECT_TRUE(CreateFolderPath(stored));
    EXPECT_TRUE(platform::paths::isFolder(m_dir.file("Recommend/New")));
}

TEST_F(FolderFunctionsTest, CreateFolderPathReportsARefusedPathOrAFailedLevel)
{
    tqtest::ScriptedMessageBox box;
    // There is one answer for each of the two error messages.
    box.answer(platform::IDOK).answer(platform::IDOK);
    // A relative path fails validation and is reported as error 0, with its text trimmed.
    std::string refused = " Data/ASX ";
    EXPECT_FALSE(CreateFolderPath(refused));
    const std::string file = m_dir.write("plain.txt", "x");
    // A level below a plain file cannot be made; the message reports code 75 and shows the
    // rewritten path, trailing "/" included.
    std::string underAFile = file + "/sub";
    EXPECT_FALSE(CreateFolderPath(underAFile));

    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "There has been error 0 creating folder Data/ASX.");
    EXPECT_EQ(box.messages()[0].title, "Folder Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(box.messages()[1].text, "There has been error 75 creating folder " + file + "/sub/.");
    EXPECT_EQ(box.beeps(), 2);
}

TEST_F(FolderFunctionsTest, PathExistsByAttributes)
{
    m_dir.write("Data/ASX/bhp.eod", "x");
    platform::paths::createFolders(m_dir.file("Empty"));
    // A file written in lower case is found by its upper-case name, so the match ignores case.
    EXPECT_TRUE(PathExists(m_dir.file("Data/ASX/BHP.EOD"), 0));
    // Blanks around the path are trimmed, and a wildcard matches any file that fits.
    EXPECT_TRUE(PathExists(" " + m_dir.file("Data/ASX/*.EOD") + " ", 0));
    EXPECT_FALSE(PathExists(m_dir.file("Data/ASX/*.QCV"), 0));
    // Attribute 0 asks for files only, and kFolderAttribute asks for folders.
    EXPECT_FALSE(PathExists(m_dir.file("Data/ASX"), 0)) << "a folder is no file";
    EXPECT_TRUE(PathExists(m_dir.file("Data/ASX"), kFolderAttribute));
    EXPECT_TRUE(PathExists("%\\Data", kFolderAttribute));
    // With attribute 0, a path ending in a separator asks whether the folder holds a file, so it
    // is true for Data/ASX and false for the empty folder.
    EXPECT_TRUE(PathExists(m_dir.file("Data/ASX") + "/", 0));
    EXPECT_FALSE(PathExists(m_dir.file("Empty") + "/", 0));
    EXPECT_TRUE(PathExists(m_dir.file("Empty") + "/", kFolderAttribute));
    EXPECT_FALSE(PathExists(m_dir.file("Nowhere"), kFolderAttribute));
    // A blank path exists under neither attribute.
    EXPECT_FALSE(PathExists("  ", kFolderAttribute));
}

TEST_F(FolderFunctionsTest, CompleteFolderTextByMode)
{
    // The rows show each mode. Mode 0 adds a separator and puts the caret at the end. Mode 1
    // selects the last level, less any trailing separator. Mode 2 selects from after the second
    // separator to the end, adding a separator when nothing follows it. Mode 3 selects the whole
    // text.
    struct Row {
        const char* text;
        int16_t mode;
        std::optional<QString> newText;
        int start;
        int length;
    } rows[] = {
        {"/home/me", 0, QString("/home/me/"), 9, 0},
        {"/home/me/", 0, QString("/home/me/"), 9, 0},
        {"", 0, QString("/"), 1, 0},
        {"/home/me/Data", 1, std::nullopt, 9, 4},
        {"/home/me/Data/", 1, std::nullopt, 9, 4},
        {"/home", 1, std::nullopt, 5, 0},
        {"%\\Data\\ASX", 1, std::nullopt, 7, 3},
        {"/home/me/Data", 2, std::nullopt, 6, 7},
        {"/home", 2, QString("/home/"), 6, 0},
        {"C:\\Data\\ASX", 2, std::nullopt, 8, 3},
        {"/home/me", 3, std::nullopt, 0, 8},
    };
    for (const auto& row : rows) {
        const auto edit = CompleteFolderEdit(row.text, row.mode);
        ASSERT_TRUE(edit) << row.text;
        EXPECT_EQ(edit->text, row.newText) << row.text << " mode " << row.mode;
        EXPECT_EQ(edit->selectionStart, row.start) << row.text << " mode " << row.mode;
        EXPECT_EQ(edit->selectionLength, row.length) << row.text << " mode " << row.mode;
    }
    // Mode 4 is outside the known modes and gives no edit at all.
    EXPECT_FALSE(CompleteFolderEdit("/home", 4));

    QLineEdit box("/home/me/Data");
    // Mode 2 on "/home/me/Data" selects "me/Data". Mode 0 then appends "/" and sets the caret at
    // 14, the new length.
    CompleteFolderText(&box, 2);
    EXPECT_EQ(box.selectedText(), "me/Data");
    CompleteFolderText(&box, 0);
    EXPECT_EQ(box.text(), "/home/me/Data/");
    EXPECT_EQ(box.cursorPosition(), 14);
}

TEST_F(FolderFunctionsTest, FillBoxesWithMatchingFiles)
{
    m_dir.write("Quickview/Banks.qcv", "x");
    m_dir.write("Quickview/Miners.QCV", "x");
    m_dir.write("Quickview/notes.txt", "x");
    // A folder whose name fits the pattern is not listed as a file.
    platform::paths::createFolders(m_dir.file("Quickview/Old.qcv"));

    QListWidget list;
    list.addItem("earlier");
    // Matches are appended after the existing item, and the extension test ignores case. The
    // result, 3, is the list's whole count, not the 2 files added.
    EXPECT_EQ(FillListWithFiles(&list, m_dir.file("Quickview/*.QCV")), 3);
    EXPECT_EQ(list.item(1)->text(), "Banks.qcv");
    EXPECT_EQ(list.item(2)->text(), "Miners.QCV");

    // When nothing matches, or the folder is missing, 0 is returned and the list is left as it
    // was.
    EXPECT_EQ(FillListWithFiles(&list, m_dir.file("Quickview/*.WSP")), 0);
    EXPECT_EQ(FillListWithFiles(&list, m_dir.file("Nowhere/*.QCV")), 0);
    EXPECT_EQ(list.count(), 3);

    QComboBox combo;
    EXPECT_EQ(FillComboWithFiles(&combo, "%\\Quickview\\*.txt"), 1);
    EXPECT_EQ(combo.itemText(0), "notes.txt");
}

} // namespace
