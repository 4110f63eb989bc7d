/*
 * Tests the data folder dialog and the table helpers behind it. The fixture creates a folder tree
 * and writes one-line datadir.au and ActiveDir.au files, then loads them, so each test starts with
 * ASX in the data table and ACT in the active table. frmDataPath edits one table at a time,
 * kDataFolders or kActiveFolders, chosen through its button bar. Add Existing and Create New open
 * a details panel whose Return checks the entry before adding a row. OK writes both files, while
 * the close box writes neither.
 */
#include "CommonFixture.h"

#include <chartdialogs/FolderWidgets.h>
#include <chartdialogs/frmDataPath.h>

#include <common/DataFolders.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/userinput.h>

#include <QApplication>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace DataFolderManager;

namespace {

class DataPathTest : public CommonFixture {
protected:
    DataPathTest()
    {
        platform::paths::createFolders(m_dir.file("Data/ASX"));
        platform::paths::createFolders(m_dir.file("Data/NYSE"));
        platform::paths::createFolders(m_dir.file("Active"));
        m_dir.write("datadir.au", "%\\Data\\ASX,ASX,Australian Stocks\r\n");
        m_dir.write("ActiveDir.au", "%\\Active,ACT,General Active\r\n");
        // The loaders read the folder files with these two paths already set in the program state.
        programState().CurrentDataPath = m_dir.file("Data");
        programState().CurrentActivePath = m_dir.file("Active");
        DataFileRoutines::LoadDataFolders();
        DataFileRoutines::LoadActiveFolders();
    }

    // Rows are filled from index 1 because Count is incremented before use, which matches the
    // 1-based rows that RemoveFolderRow takes. Rows[0] is left empty.
    static DataFolderTable tableOf(std::initializer_list<DataFolderEntry> rows)
    {
        DataFolderTable table;
        for (const auto& row : rows)
            table.Rows[static_cast<std::size_t>(++table.Count)] = row;
        return table;
    }

    // Opens the folder in the window's folder list and fills the details
    // panel through "Add Existing Folder >>".
    static void addExisting(frmDataPath& window, const std::string& folder, const std::string& code,
                            const std::string& description)
    {
        // The test fails if the folder cannot be opened or if Add Existing refuses the folder
        // instead of opening the panel. Return then commits the typed details.
        ASSERT_TRUE(window.Dir1->setPath(folder));
        window.btnAddNew_Click();
        ASSERT_TRUE(window.detailsShown());
        window.txtMarketCode->setText(QString::fromStdString(code));
        window.txtMarketDesc->setText(QString::fromStdString(description));
        window.btnReturn_Click();
    }

    std::string gridText(const frmDataPath& window, int row, int column)
    {
        // Returns an empty string for cells that have no item, such as the blank rows below the
        // listed folders.
        const auto* item = window.grdDataFolders->item(row, column);
        return item ? item->text().toStdString() : std::string();
    }
};

TEST_F(DataPathTest, PanelChecksInOrder)
{
    const DataFolderTable table = tableOf({{"/data/asx", "ASX", "Australian Stocks"}});
    const std::string existing = m_dir.file("Data/ASX");
    const std::string fresh = m_dir.file("Data/LSE");
    DataFolderTable full;
    // A Count at kMaxFolderEntries is enough for the TableFull result; no rows are filled.
    full.Count = kMaxFolderEntries;
    struct Row {
        const char* name;
        const DataFolderTable& table;
        int16_t mode;
        PanelEntry entry;
        PanelProblem problem;
        // The fourth PanelEntry field set to true asks for the folder to be created, which is what
        // brings in the existing-folder check. Codes are compared after trimming, so "  " counts
        // as missing and " ASX" is taken, but "asx" passes because letter case counts. The
        // CodeTaken message names the owner's description and ends with "data" or "charts" by
        // mode.
        Message message;
    } rows[] = {
        {"no code", table, kDataFolders, {fresh, "  ", "London", true}, PanelProblem::MissingCode,
         {"A unique market code MUST be provided.", "Missing Market Code"}},
        {"no description", table, kDataFolders, {fresh, "LSE", " ", true}, PanelProblem::MissingDescription,
         {"A market description should be provided.", "Missing Market Descriplion"}},
        {"create an existing folder", table, kDataFolders, {existing + "/", "ASX", "Again", true},
         PanelProblem::FolderExists,
         {"This folder already exists and must be selected from the folders box.", "Existing Folder"}},
        {"code taken", table, kDataFolders, {fresh, " ASX", "London", true}, PanelProblem::CodeTaken,
         {"This market code already exists and is used for Australian Stocks data.", "Existing Code"}},
        {"code taken, active folders", table, kActiveFolders, {existing, "ASX", "x", false},
         PanelProblem::CodeTaken,
         {"This market code already exists and is used for Australian Stocks charts.", "Existing Code"}},
        {"a comma", table, kDataFolders, {fresh, "LSE", "London, UK", false}, PanelProblem::BadCharacter,
         {"A folder, market code or description can not hold a comma or a double quote.", "Invalid Character"}},
        {"full table", full, kDataFolders, {fresh, "LSE", "London", false}, PanelProblem::TableFull,
         {"No more than 256 folders can be listed. Remove a folder before adding another.", "Too Many Folders"}},
        {"another letter case", table, kDataFolders, {fresh, "asx", "London", true}, PanelProblem::None, {}},
    };
    for (const auto& row : rows) {
        const PanelCheck check = CheckPanelEntry(row.table, row.mode, row.entry);
        EXPECT_EQ(check.problem, row.problem) << row.name;
        EXPECT_EQ(check.message, row.message) << row.name;
    }
    EXPECT_FALSE(platform::paths::exists(fresh)) << "the checks make no folder";
}

// Esc in the details panel does what its Cancel does: the panel goes, the
// window stays.
TEST_F(DataPathTest, EscapeCancelsTheDetailsPanelFirst)
{
    frmDataPath window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(window.Dir1->setPath(m_dir.file("Data/NYSE")));
    window.btnAddNew_Click();
    ASSERT_TRUE(window.detailsShown());
    window.txtMarketCode->setFocus();
    tqtest::typeKey(window.txtMarketCode, Qt::Key_Escape);
    EXPECT_FALSE(window.detailsShown());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(gridText(window, 2, 1), "") << "nothing added";
}

TEST_F(DataPathTest, RowsAreAppendedUpToTheLimitAndRemovedInPlace)
{
    DataFolderTable table = tableOf({{"/a", "A", "1"}, {"/b", "B", "2"}, {"/c", "C", "3"}});
    // Rows are 1-based. Removing row 2 moves C up and clears the vacated slot, while row 0 and a
    // row past Count return false.
    EXPECT_TRUE(RemoveFolderRow(table, 2));
    EXPECT_EQ(table.Count, 2);
    EXPECT_EQ(table.Rows[2].Code, "C");
    EXPECT_EQ(table.Rows[3], DataFolderEntry{});
    EXPECT_FALSE(RemoveFolderRow(table, 3)) << "an empty grid row";
    EXPECT_FALSE(RemoveFolderRow(table, 0));

    // RowFromPanel drops the trailing slash and cuts the code to 4 characters and the description
    // to 20.
    EXPECT_EQ(RowFromPanel({m_dir.file("Data/NEW") + "/", "LONGCODE", "A description of thirty chars", true}),
              (DataFolderEntry{m_dir.file("Data/NEW"), "LONG", "A description of thi"}));
    // Appends succeed up to 256 rows; the 257th fails and leaves Count unchanged.
    while (table.Count < kMaxFolderEntries)
        ASSERT_TRUE(AppendFolderRow(table, {"/x", "X", "x"}));
    EXPECT_FALSE(AppendFolderRow(table, {"/y", "Y", "y"}));
    EXPECT_EQ(table.Count, kMaxFolderEntries);
}

TEST_F(DataPathTest, AFolderListedInAnyCaseIsRefusedInItsOwnTableOnly)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    frmDataPath window(kDataFolders);
    EXPECT_EQ(window.labTitle->text(), "Setup Data Folders");
    // Row 1's path is given a different letter case, so the refusal shows that folder paths are
    // matched regardless of case. The message names that row's description, and the dialog beeps
    // instead of opening the panel.
    programState().DataFolders.Rows[1].Path = m_dir.file("DATA/asx");
    ASSERT_TRUE(window.Dir1->setPath(m_dir.file("Data/ASX")));
    window.btnAddNew_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "This data folder already exists and contains data for Australian Stocks.");
    EXPECT_EQ(box.messages()[0].title, "Existing Folder");
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_FALSE(window.detailsShown());

    // A press at 100 switches to the active table and relabels the window and grid; a press at 200
    // falls past the second button and changes nothing.
    window.picButtonBar_MouseDown(100);
    EXPECT_EQ(window.mode(), kActiveFolders);
    EXPECT_EQ(window.labTitle->text(), "Setup ACTIVE Folders");
    EXPECT_EQ(window.grdDataFolders->horizontalHeaderItem(0)->text(), "Active Folders");
    ASSERT_TRUE(window.Dir1->setPath(m_dir.file("Data/ASX")));
    window.btnAddNew_Click();
    // The active table may list the same folder. While the panel is open for an existing folder,
    // OK and the folder box are disabled, and Cancel enables OK again.
    EXPECT_TRUE(window.detailsShown()) << "the other table may list it";
    EXPECT_FALSE(window.btnOK->isEnabled());
    EXPECT_FALSE(window.txtCurrentFolder->isEnabled());
    EXPECT_EQ(window.txtCurrentFolder->text().toStdString(), m_dir.file("Data/ASX"));
    window.btnCancel_Click();
    EXPECT_FALSE(window.detailsShown());
    EXPECT_TRUE(window.btnOK->isEnabled());

    window.picButtonBar_MouseDown(200);
    EXPECT_EQ(window.mode(), kActiveFolders) << "beyond the second button";
}

TEST_F(DataPathTest, OkWritesBothFilesAndTheCloseBoxWritesNeither)
{
    const std::string dataBefore = m_dir.read("datadir.au");
    const std::string activeBefore = m_dir.read("ActiveDir.au");
    {
        frmDataPath window(kDataFolders);
        // The grid sorts by code, so AAA comes first and NYSE third, with 19 blank rows below the
        // three folders.
        addExisting(window, m_dir.file("Data/NYSE"), "NYSE", "New York");
        ASSERT_FALSE(window.detailsShown());
        addExisting(window, m_dir.file("Data"), "AAA", "All Data");
        EXPECT_EQ(programState().DataFolders.Count, 3);
        EXPECT_EQ(gridText(window, 0, 1), "AAA") << "sorted by code";
        EXPECT_EQ(gridText(window, 2, 0), m_dir.file("Data/NYSE"));
        EXPECT_EQ(window.grdDataFolders->rowCount(), 3 + 19);
        // The close box writes neither file, but the added rows stay in the program state for the
        // rest of the run.
        window.reject();
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(m_dir.read("datadir.au"), dataBefore);
    EXPECT_EQ(m_dir.read("ActiveDir.au"), activeBefore);
    EXPECT_EQ(programState().DataFolders.Count, 3) << "the rows stay for the run";

    frmDataPath window(kDataFolders);
    // Removing grid row 0 (AAA) and pressing OK writes ASX and NYSE in the same "%\" form the file
    // was read in. The active file is written back with the same content.
    window.grdDataFolders->setCurrentCell(0, 0);
    window.btnRemove_Click();
    window.btnOK_Click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(m_dir.read("datadir.au"), "%\\Data\\ASX,ASX,Australian Stocks\r\n%\\Data\\NYSE,NYSE,New York\r\n");
    EXPECT_EQ(m_dir.read("ActiveDir.au"), activeBefore);
}

TEST_F(DataPathTest, ARefusedCodeMakesNoNewFolder)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    frmDataPath window(kDataFolders);
    ASSERT_TRUE(window.Dir1->setPath(m_dir.file("Data")));
    window.btnCreateNew_Click();
    // Create New puts the current folder plus "/" in the folder box and enables the box so a new
    // name can be typed.
    EXPECT_EQ(window.txtCurrentFolder->text().toStdString(), m_dir.file("Data") + "/");
    EXPECT_TRUE(window.txtCurrentFolder->isEnabled());
    window.txtCurrentFolder->setText(QString::fromStdString(m_dir.file("Data/LSE")));
    window.txtMarketCode->setText("ASX");
    window.txtMarketDesc->setText("London");
    // The taken code is refused before any folder is made, and the panel stays open so the code
    // can be changed.
    window.btnReturn_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Existing Code");
    EXPECT_FALSE(platform::paths::exists(m_dir.file("Data/LSE")));
    EXPECT_TRUE(window.detailsShown());

    window.txtMarketCode->setText("LSE");
    // With the free code LSE the folder is created and added as row 2.
    window.btnReturn_Click();
    EXPECT_TRUE(platform::paths::isFolder(m_dir.file("Data/LSE")));
    EXPECT_EQ(DataFileRoutines::FindDataFolderIndex("LSE"), 2);
    EXPECT_EQ(programState().DataFolders.Rows[2].Path, m_dir.file("Data/LSE"));
}

TEST_F(DataPathTest, AnEmptyDescriptionBecomesNotSpecified)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    frmDataPath window(kDataFolders);
    // An empty description is refused once with a warning and the box is filled with "Not
    // Specified"; the second Return accepts it.
    addExisting(window, m_dir.file("Data/NYSE"), "NYSE", "");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "A market description should be provided.");
    EXPECT_EQ(window.txtMarketDesc->text(), "Not Specified");
    window.btnReturn_Click();
    EXPECT_FALSE(window.detailsShown());
    EXPECT_EQ(programState().DataFolders.Rows[2].Description, "Not Specified");
}

TEST_F(DataPathTest, AnEmptyDataTableIsNeitherWrittenNorClosed)
{
    const std::string dataBefore = m_dir.read("datadir.au");
    tqtest::ScriptedMessageBox box;
    // Three answers are scripted for the three messages the steps below raise.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    frmDataPath window(kDataFolders);
    window.show();
    window.grdDataFolders->setCurrentCell(0, 0);
    // The first Remove empties the table without a message. The second is refused with "One data
    // folder must exist", and OK and the close box are each refused in turn. The window stays open
    // and datadir.au is not rewritten.
    window.btnRemove_Click();
    EXPECT_EQ(programState().DataFolders.Count, 0);
    window.btnRemove_Click();
    window.btnOK_Click();
    window.reject();
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "One data folder must exist.");
    EXPECT_EQ(box.messages()[0].title, "Unable to Delete");
    for (int i : {1, 2}) {
        EXPECT_EQ(box.messages()[static_cast<std::size_t>(i)].text, "There must be at least one data folder.");
        EXPECT_EQ(box.messages()[static_cast<std::size_t>(i)].title, "Missing Data Folder");
    }
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(m_dir.read("datadir.au"), dataBefore);
}

} // namespace
