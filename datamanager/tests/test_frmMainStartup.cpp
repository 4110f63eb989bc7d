/*
 * Tests for the data manager's main window. Each test builds a fixture tree of EOD files under an
 * ASX folder and a US folder, plus two active-chart files, and loads a folder list whose third row
 * points at a folder that is never created. The helpers act as the user would: they click list
 * rows, send key events to the selection box, and catch the modal window a function button opens.
 * The window and the tests share dataManagerState() and programState(), so many checks read those
 * after a click instead of reading widgets.
 */
#include "DataManagerFixture.h"

#include <datamanager/DataFileList.h>
#include <datamanager/frmAdjust.h>
#include <chartdialogs/frmDataPath.h>
#include <datamanager/frmEditData.h>
#include <datamanager/frmImportData.h>
#include <datamanager/frmMainStartup.h>

#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

using namespace MainWindowFunctions;
using platform::qt::fromQString;

namespace {

// Each test gets a fresh fixture, so files that a test writes or deletes never reach the next
// test. The constructor sets the start mode after the files and folder list are in place, before
// any test constructs frmMainStartup.
class MainWindowTest : public DataManagerFixture {
protected:
    MainWindowTest()
    {
        for (const char* name : {"BHP.EOD", "AB.EOD", "ANZ.EOD", "BHPX.EOD", "ZZA.EOD"})
            writeEod(std::string("Data/ASX/") + name, tqmain::fixture::weekdayRecords(day(2012, 1, 2), 3));
        // The file has another type, so no expected listing includes it.
        m_dir.write("Data/ASX/NOTES.TXT", "notes");
        writeEod("Data/US/IBM.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 3), "IBM");
        m_dir.write("Active/Chart1.ACT", "chart");
        m_dir.write("Active/Chart2.ACT", "chart");
        // Each row is a path, a market code and a description, ending in CRLF. The % rows resolve
        // under the fixture directory, as the Data/US path check in the first test shows. Data/NZ
        // is never created, which lets tests reach the missing-folder paths.
        loadWithFolderList("%\\Data\\ASX,ASX,Australian Stocks\r\n%\\Data\\US,US,American\r\n%\\Data\\NZ,NZ,Missing\r\n");
        dataManagerState().StartMode = StartModes::MainWindow;
    }

    // An empty current name means no row of the list is current.
    static std::vector<std::string> listed(const frmMainStartup& window) { return window.File1->names(); }
    static std::string box(const frmMainStartup& window) { return fromQString(window.txtSelectedInstrument->text()); }
    static std::string current(const frmMainStartup& window) { return window.File1->currentName(); }
    // The user's click on a file of the list.
    static void clickFile(frmMainStartup& window, const std::string& name)
    {
        // The row is looked up by name so that a missing row fails with that name. Scrolling to it
        // first puts its rectangle inside the viewport, so the click lands on the row.
        const auto names = window.File1->names();
        const auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << name;
        QListWidgetItem* item = window.File1->item(static_cast<int>(at - names.begin()));
        window.File1->scrollToItem(item);
        tqtest::userinput::click(window.File1->viewport(), window.File1->visualItemRect(item).center());
    }

    // Clicks a function button and answers the file the window it opens
    // (of type Opened) was given to work on.
    template <class Opened>
    static std::string fileOpenedBy(frmMainStartup& window, int button)
    {
        std::string opened;
        // The handler must be registered before the click, because a modal window does not let the
        // click return until it closes. The handler reads SelectedFilePath while the window is
        // shown, then closes it so the click can return.
        tqtest::userinput::whenModal<Opened>([&](Opened& shown) {
            opened = dataManagerState().SelectedFilePath;
            shown.close();
        });
        tqtest::userinput::click(window.imgButton[static_cast<std::size_t>(button)]);
        return opened;
    }

    static void type(QWidget* widget, const QString& text)
    {
        // Each character goes as a KeyPress with key code 0 and only its text. sendEvent delivers
        // each one synchronously, so the window has reacted to every keystroke before the next is
        // sent.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }
    static void clearTyped(QLineEdit* box)
    {
        // Backspaces are sent until the box is empty, so the window sees every shorter text on the
        // way to an empty one.
        while (!box->text().isEmpty()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
            QApplication::sendEvent(box, &press);
        }
    }
};

TEST_F(MainWindowTest, TheBrowserListsShortCodesOfTheCurrentFolder)
{
    frmMainStartup window;
    EXPECT_EQ(window.windowTitle(), "TQ-Data Manager");
    EXPECT_EQ(window.labVersionNum->text(), "Version Number: 02.04.0");
    // Three rows, one for each line of the folder list, including the missing NZ folder.
    EXPECT_EQ(window.cmbDataFolders->count(), 3);
    EXPECT_EQ(window.labMarketCode->text(), "ASX");
    EXPECT_EQ(window.labMarketDesc->text(), "Australian Stocks");
    EXPECT_FALSE(window.chkShowAllCodes->isChecked());
    // NOTES.TXT is filtered out by type, and BHPX.EOD by the three-letter pattern.
    EXPECT_EQ(listed(window), (std::vector<std::string>{"AB.EOD", "ANZ.EOD", "BHP.EOD", "ZZA.EOD"}));
    // The file type was chosen before the folder list was filled.
    EXPECT_EQ(current(window), "");
    // With no row chosen, the box shows the type pattern.
    EXPECT_EQ(box(window), "*.EOD");

    // Checking Show all switches to the *.EOD pattern and makes the first row, AB.EOD, current.
    window.chkShowAllCodes->click();
    EXPECT_EQ(listed(window), (std::vector<std::string>{"AB.EOD", "ANZ.EOD", "BHP.EOD", "BHPX.EOD", "ZZA.EOD"}));
    EXPECT_EQ(current(window), "AB.EOD");
    EXPECT_EQ(box(window), "AB.EOD");

    // The combo index counts from zero and CurrentFolderIndex counts from one: combo row 1 is the
    // US folder, and the program state records it as 2.
    window.selectDataFolder(1);
    EXPECT_EQ(listed(window), std::vector<std::string>{"IBM.EOD"});
    window.selectInstrumentType(0);
    EXPECT_EQ(box(window), "*.EOD"); // one file is not chosen for the user
    EXPECT_EQ(current(window), "");
    EXPECT_EQ(programState().CurrentFolderIndex, 2);
    EXPECT_EQ(programState().CurrentDataPath, m_dir.file("Data/US"));

    // A folder that is missing gives the previous one back, silently.
    window.selectDataFolder(2);
    // The combo goes back to row 1 and the list keeps the US path. The program index stays 2, so
    // the missing row never becomes current.
    EXPECT_EQ(window.cmbDataFolders->currentIndex(), 1);
    EXPECT_EQ(window.File1->path(), m_dir.file("Data/US"));
    EXPECT_EQ(programState().CurrentFolderIndex, 2);
}

TEST_F(MainWindowTest, TypingFindsTheFirstFileThatBeginsSo)
{
    frmMainStartup window;
    // Selecting all first makes the first typed key replace the pattern text instead of adding to
    // it.
    window.txtSelectedInstrument->selectAll();
    // The match ignores letter case and the box keeps the text as typed. BHP.EOD is the first
    // listed name that begins with bh.
    type(window.txtSelectedInstrument, "bh");
    EXPECT_EQ(current(window), "BHP.EOD");
    EXPECT_EQ(box(window), "bh");
    EXPECT_EQ(window.selectedDataFile(), m_dir.file("Data/ASX/BHP.EOD"));
    EXPECT_FALSE(window.isTyping()); // the header was read

    // bhq begins no listed name, so the current row stays on the last match.
    type(window.txtSelectedInstrument, "q");
    EXPECT_EQ(current(window), "BHP.EOD");
    EXPECT_EQ(box(window), "bhq");

    // The empty text matches every name, so the first row becomes current.
    clearTyped(window.txtSelectedInstrument);
    EXPECT_EQ(current(window), "AB.EOD");
}

TEST_F(MainWindowTest, AClickWhileTypingLeavesTheTypedText)
{
    // Its content is no valid header, so a match on it leaves the window in typing mode.
    m_dir.write("Data/ASX/BAD.EOD", "not a data file");
    frmMainStartup window;
    window.txtSelectedInstrument->selectAll();
    type(window.txtSelectedInstrument, "ba");
    EXPECT_EQ(current(window), "BAD.EOD");
    EXPECT_TRUE(window.isTyping()); // no header could be read

    // The window is shown so that rows have on-screen rectangles for clickFile.
    window.show();
    clickFile(window, "ANZ.EOD");
    EXPECT_EQ(current(window), "ANZ.EOD");
    // The first click ends typing but keeps the typed text. The second click on the same row puts
    // the row's name in the box.
    EXPECT_EQ(box(window), "ba");
    EXPECT_FALSE(window.isTyping());
    clickFile(window, "ANZ.EOD");
    EXPECT_EQ(box(window), "ANZ.EOD") << "the next click on the same file takes its name";
}

// A click on a file selects the instrument: the box takes its name and
// Add/Edit opens it, whichever row was current before.
TEST_F(MainWindowTest, AClickOnAFileSelectsItForAddEdit)
{
    frmMainStartup window;
    window.show();
    ASSERT_EQ(box(window), "*.EOD");
    // AB.EOD comes twice, so one click lands on a row that was current before.
    for (const char* name : {"AB.EOD", "BHP.EOD", "AB.EOD"}) {
        clickFile(window, name);
        EXPECT_EQ(current(window), name);
        EXPECT_EQ(box(window), name);
        EXPECT_EQ(window.selectedDataFile(), m_dir.file(std::string("Data/ASX/") + name));
    }

    // The recorder stays empty unless a message box is raised, so the Add/Edit click must produce
    // no message.
    tqtest::ScriptedMessageBox messages;
    EXPECT_EQ(fileOpenedBy<frmEditData>(window, EditDataFile), m_dir.file("Data/ASX/AB.EOD"));
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
}

// A file with points in its name is the file Add/Edit and Adjust work on,
// not the file of its first part.
TEST_F(MainWindowTest, AFileWithPointsInItsNameIsTheFileEditedAndAdjusted)
{
    writeEod("Data/ASX/BHP.OLD.EOD", tqmain::fixture::weekdayRecords(day(2011, 1, 3), 3));
    frmMainStartup window;
    window.show();
    window.chkShowAllCodes->click();
    clickFile(window, "BHP.OLD.EOD");
    EXPECT_EQ(box(window), "BHP.OLD.EOD");

    tqtest::ScriptedMessageBox messages;
    EXPECT_EQ(fileOpenedBy<frmEditData>(window, EditDataFile), m_dir.file("Data/ASX/BHP.OLD.EOD"));
    EXPECT_EQ(fileOpenedBy<frmAdjust>(window, AdjustDataFile), m_dir.file("Data/ASX/BHP.OLD.EOD"));
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
}

// Files that came into the folder, or left it, while the user was in
// another window are listed when the user comes back; the chosen file and
// the box stay as they were.
TEST_F(MainWindowTest, ComingBackToTheWindowListsFilesAddedOnDisk)
{
    frmMainStartup window;
    window.show();
    // A second shown widget gives activation somewhere to go, so the window can lose activation
    // and get it back.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&window);
    clickFile(window, "BHP.EOD");

    QApplication::setActiveWindow(&elsewhere);
    // While the window is inactive, CBA and NAB are added and ZZA is removed on disk.
    writeEod("Data/ASX/CBA.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 3), "CBA");
    writeEod("Data/ASX/NAB.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 3), "NAB");
    platform::removeFile(m_dir.file("Data/ASX/ZZA.EOD"));
    // The list is not refreshed while the window is inactive.
    EXPECT_EQ(listed(window), (std::vector<std::string>{"AB.EOD", "ANZ.EOD", "BHP.EOD", "ZZA.EOD"}));
    // Activation rereads the folder: CBA and NAB appear and ZZA is gone, while the current row and
    // the box text stay BHP.EOD.
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(listed(window), (std::vector<std::string>{"AB.EOD", "ANZ.EOD", "BHP.EOD", "CBA.EOD", "NAB.EOD"}));
    EXPECT_EQ(current(window), "BHP.EOD");
    EXPECT_EQ(box(window), "BHP.EOD");

    clickFile(window, "NAB.EOD");
    EXPECT_EQ(box(window), "NAB.EOD");
    tqtest::keepShot(window, "datamanager-new-files-listed.png");
}

TEST_F(MainWindowTest, DeletingAskFirstAndUsesTheTrash)
{
    frmMainStartup window;
    window.selectFile(2); // BHP.EOD
    {
        tqtest::ScriptedMessageBox messages;
        // Answering No leaves the file on disk.
        messages.answer(platform::IDNO);
        window.imgDelete_Click();
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].text, "File BHP.EOD is about to be deleted. CONTINUE?");
        EXPECT_EQ(messages.messages()[0].title, "Delete File");
        EXPECT_TRUE(platform::fileExists(m_dir.file("Data/ASX/BHP.EOD")));
    }
    {
        tqtest::ScriptedMessageBox messages;
        // Answering Yes moves the file to the trash, clears the box and drops the row from the
        // list.
        messages.answer(platform::IDYES);
        window.imgDelete_Click();
        EXPECT_FALSE(platform::fileExists(m_dir.file("Data/ASX/BHP.EOD")));
        EXPECT_EQ(trashedNames(), std::vector<std::string>{"BHP.EOD"});
        EXPECT_EQ(box(window), "");
        EXPECT_EQ(listed(window), (std::vector<std::string>{"AB.EOD", "ANZ.EOD", "ZZA.EOD"}));
    }
    tqtest::ScriptedMessageBox messages;
    // With nothing selected there is only an OK message, together with one beep.
    messages.answer(platform::IDOK);
    window.imgDelete_Click();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "No file has been selected.");
    EXPECT_EQ(messages.beeps(), 1);
}

TEST_F(MainWindowTest, TheActiveChartModeListsActiveChartsAlone)
{
    frmMainStartup window;
    window.imgButton_Click(ActiveCharts);
    EXPECT_TRUE(window.activeChartMode());
    EXPECT_EQ(window.imgButton[ActiveCharts]->text(), "Reset Data Files");
    // Every function button is disabled except the one that leaves the mode.
    for (int i = 0; i < kButtonCount; ++i)
        EXPECT_EQ(window.imgButton[static_cast<std::size_t>(i)]->isEnabled(), i == ActiveCharts) << i;
    EXPECT_FALSE(window.cmbInstrumentType->isEnabled());
    EXPECT_EQ(listed(window), (std::vector<std::string>{"Chart1.ACT", "Chart2.ACT"}));
    EXPECT_EQ(window.labMarketCode->text(), "");
    // 4 is one past the three folder rows.
    EXPECT_EQ(programState().CurrentFolderIndex, 4);
    EXPECT_EQ(box(window), "");

    {
        // No answers are scripted, so this click on Add/Edit is expected to show no message at
        // all.
        tqtest::ScriptedMessageBox noMessage;
        window.imgButton_Click(EditDataFile); // other buttons ignore clicks
    }

    // Leaving the mode returns to the first folder, combo index 0 and program index 1, and the
    // type combo is enabled again.
    window.imgButton_Click(ActiveCharts);
    EXPECT_FALSE(window.activeChartMode());
    EXPECT_EQ(window.imgButton[ActiveCharts]->text(), "Delete Active Charts");
    EXPECT_TRUE(window.cmbInstrumentType->isEnabled());
    EXPECT_EQ(window.cmbDataFolders->count(), 3);
    EXPECT_EQ(window.cmbDataFolders->currentIndex(), 0);
    EXPECT_EQ(programState().CurrentFolderIndex, 1);
    // Every data file, whatever "Show all Instruments" says.
    EXPECT_EQ(listed(window), (std::vector<std::string>{"AB.EOD", "ANZ.EOD", "BHP.EOD", "BHPX.EOD", "ZZA.EOD"}));
}

TEST_F(MainWindowTest, TheSelectionBoxNamesTheDataFile)
{
    struct Row {
        const char* folder;
        const char* text;
        const char* file;
    } rows[] = {
        {"/d/asx", "BHP", "/d/asx/BHP.EOD"},
        {"/d/asx", " bhp.txt ", "/d/asx/bhp.EOD"},
        {"/d/asx", "CON", "/d/asx/CON!.EOD"},
        {"/", "BHP", "/BHP.EOD"},
        {"/d/My.Data/asx", "BHP", "/d/My.Data/asx/BHP.EOD"},
        {"/d/asx", "BHP.OLD.EOD", "/d/asx/BHP.OLD.EOD"},
        {"/d/asx", "con.eod", "/d/asx/con!.eod"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NamedDataFile(row.folder, row.text, "EOD"), row.file) << row.folder << " " << row.text;
    // true is the Show all pattern and false the three-letter pattern.
    EXPECT_EQ(TypePattern("EOD", true), "*.EOD");
    EXPECT_EQ(TypePattern("EOD", false), "???.EOD");
}

TEST_F(MainWindowTest, FunctionButtonsOnAFileThatIsMissing)
{
    frmMainStartup window;
    window.txtSelectedInstrument->selectAll();
    // No QQQ.EOD exists in the folder.
    type(window.txtSelectedInstrument, "QQQ");
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK).answer(platform::IDOK);
    window.imgButton_Click(EditDataFile);
    window.imgButton_Click(AdjustDataFile);
    ASSERT_EQ(messages.messages().size(), 2u);
    for (const auto& message : messages.messages()) {
        EXPECT_EQ(message.text, "The selected file can not be found. Select another file to continue.");
        EXPECT_EQ(message.title, "File Error");
    }
    // The path built from the box is still stored, even though both buttons refused to open it.
    EXPECT_EQ(dataManagerState().SelectedFilePath, m_dir.file("Data/ASX/QQQ.EOD"));
}

TEST_F(MainWindowTest, CreatingAFileThatExistsIsRefused)
{
    frmMainStartup window;
    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox messages;
    // The first save dialog is cancelled. The second returns bhp.txt, which the window turns into
    // bhp.EOD like NamedDataFile does.
    dialogs.answerSave(std::nullopt).answerSave(m_dir.file("Data/ASX/bhp.txt"));
    window.imgButton_Click(CreateNewDataFile); // cancelled: nothing
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Create New Data File");
    // The save dialog is pre-filled with the type pattern.
    EXPECT_EQ(dialogs.fileRequests()[0].fileName, "*.EOD");

    // The file now exists on disk, so the second create is refused.
    m_dir.write("Data/ASX/bhp.EOD", "x");
    messages.answer(platform::IDOK);
    window.imgButton_Click(CreateNewDataFile);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "This file exists, use the Add/Edit button to edit the data.");
    EXPECT_EQ(messages.messages()[0].title, "Existing Data File");
    EXPECT_EQ(messages.beeps(), 1);
    EXPECT_FALSE(dataManagerState().NewFileMode);

    // Clicked as the user does, with the name in other letters: the message
    // alone, and no editor after it (one opened would be a modal window
    // nobody answers).
    m_dir.write("Data/ASX/zzz.EOD", "x");
    window.show();
    messages.answer(platform::IDOK);
    dialogs.answerSave(m_dir.file("Data/ASX/ZZZ"));
    tqtest::userinput::click(window.imgButton[CreateNewDataFile]);
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[1].text, "This file exists, use the Add/Edit button to edit the data.");
    EXPECT_EQ(messages.messages()[1].title, "Existing Data File");
    // The existing file is found in spite of the different letter case, and its own spelling on
    // disk is stored. Its content stays untouched.
    EXPECT_EQ(dataManagerState().SelectedFilePath, m_dir.file("Data/ASX/zzz.EOD"));
    EXPECT_FALSE(dataManagerState().NewFileMode);
    EXPECT_EQ(m_dir.read("Data/ASX/zzz.EOD"), "x");
}

TEST_F(MainWindowTest, HotSpotsRevealForGood)
{
    frmMainStartup window;
    window.show();
    EXPECT_FALSE(window.fmeConvert->isVisible());
    EXPECT_FALSE(window.imgButton[UpdateCompanyNames]->isVisible());
    // Two clicks on Image4 show the convert frame, with Abort disabled. One click on Image1 shows
    // the Update Company Names button.
    window.Image4_Click();
    window.Image4_Click();
    EXPECT_TRUE(window.fmeConvert->isVisible());
    EXPECT_FALSE(window.btnAbort->isEnabled());
    window.Image1_Click();
    EXPECT_TRUE(window.imgButton[UpdateCompanyNames]->isVisible());
    EXPECT_EQ(window.imgButton[UpdateCompanyNames]->text(), "Update Company Names");
    // What they reveal covers nothing: a click anywhere on a function
    // button, the file list or Stop still reaches it (button 7 must, to
    // leave the active-chart mode).
    std::vector<QWidget*> reachable(window.imgButton.begin(), window.imgButton.end());
    reachable.insert(reachable.end(), {window.File1, window.imgDelete, window.imgStop, window.cmbInstrumentType});
    for (QWidget* control : reachable) {
        // Each rectangle is shrunk by 2 pixels on every side, so the tested corners lie inside the
        // control and not on an edge shared with a neighbour.
        const QRect area = control->geometry().adjusted(2, 2, -2, -2);
        for (const QPoint point : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight(), area.center()}) {
            // childAt returns the deepest child under the point, so a hit on any descendant of the
            // control also counts as reaching it.
            const QWidget* hit = window.childAt(point);
            EXPECT_TRUE(hit == control || control->isAncestorOf(hit)) << fromQString(control->objectName()) << " at "
                                                                       << point.x() << "," << point.y();
        }
    }
    window.close();
}

TEST_F(MainWindowTest, AfterTheImportWindowTheFolderListIsReloaded)
{
    frmMainStartup window;
    // A zero-delay timer fires inside the modal import window's event loop. It closes that window
    // and changes the program state the way the import window's folder manager could.
    QTimer::singleShot(0, [] {
        auto* import = dynamic_cast<frmImportData*>(QApplication::activeModalWidget());
        ASSERT_NE(import, nullptr);
        import->close();
        // As if the import window's folder manager had left one row.
        programState().DataFolders.Count = 1;
        programState().CurrentFolderIndex = 3;
    });
    window.imgButton_Click(ImportDataFile);
    // After the reload, only one row is left, and index 3, which lies past it, becomes 1.
    EXPECT_EQ(window.cmbDataFolders->count(), 1);
    EXPECT_EQ(programState().CurrentFolderIndex, 1);
    EXPECT_EQ(window.labMarketCode->text(), "ASX");
    // The import window had announced itself; this process still runs.
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), std::to_string(platform::currentProcessId()));
    EXPECT_EQ(m_exits, 0);
}

TEST_F(MainWindowTest, AReloadedFolderThatIsMissingIsReported)
{
    frmMainStartup window;
    // Row 3 is the NZ folder, which was never created.
    programState().CurrentFolderIndex = 3;
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK);
    window.ReloadFolderList();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "The selected folder " + m_dir.file("Data/NZ") +
                                               " does not exist. Click the 'Browse' button to create this folder.");
    EXPECT_EQ(messages.messages()[0].title, "Path Error");
    // The list falls back to the fixture's root directory.
    EXPECT_EQ(window.File1->path(), m_dir.path());
}

TEST_F(MainWindowTest, AfterBrowseRemovesTheChosenFolderTheFirstIsChosen)
{
    frmMainStartup window;
    window.selectDataFolder(1);
    ASSERT_EQ(programState().CurrentFolderIndex, 2);
    // Rows shift up after each removal, so removing row 1 twice takes out US and then NZ and
    // leaves only ASX.
    QTimer::singleShot(0, [] {
        auto* manager = dynamic_cast<frmDataPath*>(QApplication::activeModalWidget());
        ASSERT_NE(manager, nullptr);
        manager->grdDataFolders->setCurrentCell(1, 0);
        manager->btnRemove_Click();
        manager->grdDataFolders->setCurrentCell(1, 0);
        manager->btnRemove_Click();
        manager->btnOK_Click();
    });
    window.imgBrowse_Click();
    // The chosen US row is gone, so the first row becomes current and datadir.au is rewritten with
    // that single line.
    EXPECT_EQ(window.cmbDataFolders->count(), 1);
    EXPECT_EQ(window.cmbDataFolders->currentIndex(), 0);
    EXPECT_EQ(programState().CurrentFolderIndex, 1);
    EXPECT_EQ(window.labMarketCode->text(), "ASX");
    EXPECT_EQ(m_dir.read("datadir.au"), "%\\Data\\ASX,ASX,Australian Stocks\r\n");
}

TEST_F(MainWindowTest, ClassicPatterns)
{
    struct Row {
        const char* classic;
        const char* patterns;
    } rows[] = {{"???.EOD", "?.EOD;??.EOD;???.EOD"},
                {"*.EOD", "*.EOD"},
                {"*.*", "*.*"},
                {"*.TX#", "*.TX#"},
                {"AB?", "AB;AB?"},
                {"A?.?", "A.?;A?.?"}};
    for (const auto& row : rows)
        EXPECT_EQ(FileListPatterns::Expand(row.classic), row.patterns) << row.classic;
}

} // namespace
