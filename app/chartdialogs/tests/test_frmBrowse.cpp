/*
 * Tests the folder browser in a temporary folder holding Charts/Mine: choosing the start folder,
 * trimming the chosen folder, and handling folders typed in new-folder mode. A typed folder is
 * validated, created only after a yes/no prompt, and then opened. A scripted message box answers
 * the prompts in order, so each prompt uses the next queued answer.
 */
#include "CommonFixture.h"

#include <chartdialogs/FolderWidgets.h>
#include <chartdialogs/frmBrowse.h>

#include <platform/paths.h>

#include <QLabel>
#include <QLineEdit>

using namespace FolderPicker;

namespace {

class BrowseTest : public CommonFixture {
protected:
    BrowseTest() { platform::paths::createFolders(m_dir.file("Charts/Mine")); }

    static std::string shown(const frmBrowse& window) { return window.txtSelectedFolder->text().toStdString(); }

    // Types a folder in new-folder mode and leaves the text.
    static void typeFolder(frmBrowse& window, const std::string& folder)
    {
        window.btnNewFolder_Click();
        ASSERT_TRUE(window.newFolderMode());
        EXPECT_EQ(window.labSelectedFolder->text(), "Enter Folder Name:-");
        window.txtSelectedFolder->setText(QString::fromStdString(folder));
        // Losing focus is what validates the typed text and ends new-folder mode.
        window.txtSelectedFolder_LostFocus();
        EXPECT_FALSE(window.newFolderMode());
        EXPECT_EQ(window.labSelectedFolder->text(), "Newly Selected Folder:-");
    }
};

TEST_F(BrowseTest, StartAndChosenFolders)
{
    EXPECT_EQ(StartFolder(m_dir.file("Charts/Mine"), "/install"), m_dir.file("Charts/Mine"));
    // A stored form that starts with '%', uses backslashes and any letter case still maps to the
    // existing Charts/Mine folder.
    EXPECT_EQ(StartFolder(" %\\charts\\mine ", "/install"), m_dir.file("Charts/Mine")) << "stored, any case";
    // Missing, empty or relative folders fall back to the install folder.
    EXPECT_EQ(StartFolder(m_dir.file("Charts/None"), "/install"), "/install");
    EXPECT_EQ(StartFolder("", "/install"), "/install");
    EXPECT_EQ(StartFolder("Charts", "/install"), "/install") << "a relative folder";

    EXPECT_EQ(ChosenFolder(" /srv/Charts/ "), "/srv/Charts");
    EXPECT_EQ(ChosenFolder("/srv/Charts"), "/srv/Charts");
    // Trailing separators and spaces are removed, but "/" is kept, because an empty result means
    // cancel.
    EXPECT_EQ(ChosenFolder("/"), "/") << "the root is not emptied into a cancel";
}

TEST_F(BrowseTest, OpensInTheStartFolderOrTheInstallFolder)
{
    frmBrowse missing(m_dir.file("Nowhere"));
    // A missing start folder falls back to the fixture's own folder.
    EXPECT_EQ(missing.currentFolder(), m_dir.path());
    EXPECT_EQ(missing.labSelectedFolder->text(), "Selected Folder:-");
    EXPECT_EQ(missing.windowTitle(), "Change Folder");

    frmBrowse window(m_dir.file("Charts"));
    EXPECT_EQ(shown(window), m_dir.file("Charts"));
    // Moving the directory view updates the shown text.
    ASSERT_TRUE(window.Dir1->setPath(m_dir.file("Charts/Mine")));
    EXPECT_EQ(shown(window), m_dir.file("Charts/Mine"));
    window.btnOK_Click();
    EXPECT_EQ(window.BrowseFolder(), m_dir.file("Charts/Mine"));
}

TEST_F(BrowseTest, ATypedFolderIsCheckedAndMadeOnlyWhenAsked)
{
    tqtest::ScriptedMessageBox box;
    // Answers are used in order: OK for the invalid-name error, then No and Yes for the two create
    // prompts.
    box.answer(platform::IDOK).answer(platform::IDNO).answer(platform::IDYES);
    frmBrowse window(m_dir.file("Charts"));

    // The '*' makes the name invalid, and the shown folder stays as it was.
    typeFolder(window, m_dir.file("Charts/Bad*Name"));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Folder " + m_dir.file("Charts/Bad*Name") + " is invalid.");
    EXPECT_EQ(box.messages()[0].title, "Invalid Folder");
    EXPECT_EQ(shown(window), m_dir.file("Charts"));

    const std::string fresh = m_dir.file("Charts/New Charts");
    typeFolder(window, fresh);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "Folder " + fresh + " does not exist. Do you wish to create a new folder.");
    EXPECT_EQ(box.messages()[1].title, "Create Folder");
    EXPECT_EQ(box.messages()[1].style, platform::MB_YesNo);
    // Answering No creates nothing and keeps the previous folder.
    EXPECT_FALSE(platform::paths::exists(fresh));
    EXPECT_EQ(shown(window), m_dir.file("Charts"));

    // The same name is typed again, and this time Yes creates the folder and opens it.
    typeFolder(window, fresh);
    EXPECT_TRUE(platform::paths::isFolder(fresh));
    EXPECT_EQ(window.Dir1->path(), fresh);
    window.btnOK_Click();
    EXPECT_EQ(window.BrowseFolder(), fresh) << "letter case kept";
}

TEST_F(BrowseTest, AnExistingTypedFolderIsOpenedAndCancelReturnsNothing)
{
    frmBrowse window(m_dir.path());
    typeFolder(window, m_dir.file("Charts/Mine/"));
    // The trailing slash of the typed name is dropped when the existing folder is opened.
    EXPECT_EQ(window.Dir1->path(), m_dir.file("Charts/Mine"));
    window.btnCancel_Click();
    // Cancel makes BrowseFolder return an empty string even after a folder was opened.
    EXPECT_EQ(window.BrowseFolder(), "");
}

} // namespace
