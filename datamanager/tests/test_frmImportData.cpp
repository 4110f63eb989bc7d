/*
 * Drives the text-import window frmImportData in a temporary folder tree and checks what it leaves
 * behind: INI settings, .EOD price files under Data/ASX, renamed source files, message boxes and
 * the status label. Each test builds the window directly, or through DataManagerStartup::Main with
 * a "5," argument that starts list mode. It then calls click handlers, sends simulated mouse and
 * key input, or pokes the DDE item. ScriptedMessageBox answers are queued before the handler that
 * raises the boxes, since they are used in order. Settings carry from one window to the next only
 * through the INI written at close().
 */
#include "DataManagerFixture.h"

#include <datamanager/EodFileRoutines.h>
#include <datamanager/DataFileList.h>
#include <chartdialogs/frmBrowse.h>
#include <chartdialogs/frmDataPath.h>
#include <datamanager/frmEditData.h>
#include <datamanager/frmImportData.h>

#include <platform/qt/ddeitem.h>
#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>

using platform::qt::fromQString;
using namespace TextImport;

namespace {

// Fixture that creates the Data/ASX output folder, the ASCII source folder and a two-row data
// folder table, with ASX first and US second, so a new window opens on the ASX row.
class ImportWindowTest : public DataManagerFixture {
protected:
    ImportWindowTest()
    {
        platform::paths::createFolders(m_dir.file("Data/ASX"));
        platform::paths::createFolders(m_dir.file("ASCII"));
        // The row order matters: choosing combo row 1 later makes US the default market and sets
        // CurrentFolderIndex to 2, so the table counts from 1.
        loadWithFolderList("%\\Data\\ASX,ASX,Australian Stocks\r\n%\\Data\\US,US,American\r\n");
        // Windows built directly in a test start as if opened from the main window; tests going
        // through DataManagerStartup::Main switch to the list start mode instead.
        dataManagerState().StartMode = StartModes::MainWindow;
    }

    // Reads the field-type combos in order. Each combo index is compared with FieldLayout values,
    // so an index equals its field-type value, which setCurrentIndex(OpenInterest) also relies on.
    static std::vector<int> layout(const frmImportData& window)
    {
        std::vector<int> types;
        for (auto* box : window.cmbFieldType)
            types.push_back(box->currentIndex());
        return types;
    }
    // One flag per field-type combo; the defaults test shows ten combos, of which a seven-field
    // layout enables only the first seven.
    static std::vector<bool> enabled(const frmImportData& window)
    {
        std::vector<bool> states;
        for (auto* box : window.cmbFieldType)
            states.push_back(box->isEnabled());
        return states;
    }
    // Copies a FieldLayout into a vector<int> so gtest can compare it with layout().
    static std::vector<int> asVector(const FieldLayout& fields) { return {fields.begin(), fields.end()}; }

    // Points the import folder setting at ASCII; without it the window lists the test root, as the
    // defaults test checks.
    void pointImportFolderAtAscii() { writeIni("RizuVorovod", "Import Folder", m_dir.file("ASCII")); }

    // Counts the records of a file in Data/ASX; only the returned count is used and the filled
    // vector is dropped.
    int records(const std::string& name)
    {
        std::vector<EodRecord> read;
        return DataManagerFiles::GetEODFileRecords(m_dir.file("Data/ASX/" + name), read);
    }
};

TEST_F(ImportWindowTest, AFreshIniGivesTheDefaults)
{
    frmImportData window;
    EXPECT_EQ(window.windowTitle(), "TQ-Data Manager - Import Text File");
    EXPECT_EQ(window.cmbNumFields->currentText(), "7");
    EXPECT_EQ(layout(window), asVector(DefaultLayout(7)));
    // Seven fields enable the first seven combos; the last three stay disabled until more fields
    // are chosen.
    EXPECT_EQ(enabled(window), (std::vector<bool>{true, true, true, true, true, true, true, false, false, false}));
    EXPECT_EQ(window.cmbCentsDollars->currentText(), "Cents");
    EXPECT_EQ(window.cmbDateFormat->currentText(), "YYyymmdd");
    EXPECT_EQ(window.cmbDateDelimiter->currentText(), "None");
    EXPECT_TRUE(window.chkUpdateTradedOnly->isChecked());
    EXPECT_TRUE(window.chkAutoHide->isChecked());
    EXPECT_FALSE(window.chkIgnorHeaderLine->isChecked());
    EXPECT_EQ(fromQString(window.txtImportFolder->text()), m_dir.path());
    EXPECT_EQ(window.cmbInstrumentType->currentText(), "Text Files *.TXT");
    // The output folder label is built from the first folder table row, its description followed
    // by its code in brackets.
    EXPECT_EQ(window.labFolderDesc->text(), "Output Folder for Australian Stocks (ASX)");
    EXPECT_EQ(window.cmbMarket->currentText(), "EOD - End Of Day Files");
    // Opening the window writes the current process id into the INI.
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), std::to_string(platform::currentProcessId()));
}

TEST_F(ImportWindowTest, TenFieldsLayOutADerivativeFile)
{
    frmImportData window;
    // Index 5 of the count combo is the ten-field choice, as the comparison with DefaultLayout(10)
    // shows; the click handler is then called directly to rebuild the combos.
    window.cmbNumFields->setCurrentIndex(5);
    window.cmbNumFields_Click();
    EXPECT_EQ(layout(window), asVector(DefaultLayout(10)));
    EXPECT_EQ(enabled(window), std::vector<bool>(10, true));
    const auto& names = FieldTypeNames();
    // The fourth field of the ten-field layout is looked up in the name table by its type value
    // and reads Company Name.
    EXPECT_EQ(std::string(names[static_cast<std::size_t>(DefaultLayout(10)[3])]), "Company Name");
}

TEST_F(ImportWindowTest, SettingsComeBackAtTheNextOpening)
{
    {
        // The inner scope ends with close(), which writes the settings before the second window
        // reads them.
        frmImportData window;
        window.cmbFieldType[7]->setCurrentIndex(OpenInterest);
        window.cmbDateDelimiter->setCurrentIndex(2);
        window.cmbDateFormat->setCurrentIndex(4);
        window.cmbCentsDollars->setCurrentIndex(0);
        window.chkIgnorHeaderLine->setChecked(true);
        window.chkAutoHide->setChecked(false);
        // The handler below applies the choice as a user selection would.
        window.cmbInstrumentType->setCurrentIndex(4); // all files: not remembered
        window.cmbInstrumentType_Click();
        // Row 1 is the second folder row, US.
        window.CmbDataFolders->setCurrentIndex(1);
        window.close();
    }
    // INI keys count fields from 1, so combo 7 is stored as Import Field8, holding the index set
    // from OpenInterest.
    EXPECT_EQ(iniValue("RizuVorovod", "Import Field8"), "10");
    EXPECT_EQ(iniValue("RizuVorovod", "Import Date Seperator"), "2");
    // Checkboxes are stored as -1 for checked and 0 for unchecked.
    EXPECT_EQ(iniValue("RizuVorovod", "Import IgnorHeader"), "-1");
    EXPECT_EQ(iniValue("RizuVorovod", "Import AutoHide"), "0");
    EXPECT_EQ(iniValue("General", "Default Market"), "US");
    EXPECT_EQ(iniValue("General", "Default Data Extn"), "EOD");
    // Combo row 1 gives folder index 2, because the index counts from 1.
    EXPECT_EQ(programState().CurrentFolderIndex, 2);

    frmImportData again;
    auto expected = asVector(DefaultLayout(7));
    expected[7] = OpenInterest;
    EXPECT_EQ(layout(again), expected);
    // The eighth combo comes back enabled with its stored type, although the field count combo was
    // never changed.
    EXPECT_TRUE(again.cmbFieldType[7]->isEnabled());
    EXPECT_EQ(again.cmbDateDelimiter->currentText(), "-");
    // Date format index 4 reads back as mmddyyYY, and cents/dollars index 0 as Dollars.
    EXPECT_EQ(again.cmbDateFormat->currentText(), "mmddyyYY");
    EXPECT_EQ(again.cmbCentsDollars->currentText(), "Dollars");
    EXPECT_TRUE(again.chkIgnorHeaderLine->isChecked());
    EXPECT_FALSE(again.chkAutoHide->isChecked());
    // The all-files choice made before closing was not kept.
    EXPECT_EQ(again.cmbInstrumentType->currentText(), "Text Files *.TXT");
    // Unchecking and closing again shows that an unchecked value is written too, and not only a
    // checked one.
    again.chkIgnorHeaderLine->setChecked(false);
    again.close();

    frmImportData third;
    EXPECT_FALSE(third.chkIgnorHeaderLine->isChecked());
}

TEST_F(ImportWindowTest, FilesAreHiddenAndRestored)
{
    pointImportFolderAtAscii();
    m_dir.write("ASCII/20010923.txt", "prices");
    frmImportData window;
    ASSERT_EQ(window.File1->names(), std::vector<std::string>{"20010923.txt"});
    window.File1->item(0)->setSelected(true);
    // Hiding renames the file: 20010923.txt becomes 20010923.TX#, in upper case with the last
    // extension letter replaced by #, and the main list drops it.
    window.btnHide_Click();
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/20010923.TX#")));
    EXPECT_TRUE(window.File1->names().empty());

    // The backup view lists hidden files; Import is disabled there and Restore enabled.
    window.btnShowBackup_Click();
    ASSERT_EQ(window.File1->names(), std::vector<std::string>{"20010923.TX#"});
    EXPECT_FALSE(window.btnImport->isEnabled());
    EXPECT_TRUE(window.btnRestore->isEnabled());
    window.File1->item(0)->setSelected(true);
    // Restoring brings the name back as .TXT in upper case rather than the original .txt, and the
    // main view enables Import again.
    window.btnRestore_Click();
    window.btnShowMain_Click();
    EXPECT_EQ(window.File1->names(), std::vector<std::string>{"20010923.TXT"});
    EXPECT_TRUE(window.btnImport->isEnabled());
}

TEST_F(ImportWindowTest, TheImportButtonRunsOverTheChosenFiles)
{
    pointImportFolderAtAscii();
    m_dir.write("ASCII/20010923.txt", "BHP,20010924,10.50,10.80,10.40,10.70,123400\r\n");
    frmImportData window;
    // Index 0 is Dollars, so 10.50 is read as a price in dollars.
    window.cmbCentsDollars->setCurrentIndex(0);
    {
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDYES).answer(platform::IDOK);
        // With nothing selected, the confirmation still comes first, and the empty selection
        // raises its error only after the Yes answer, so two answers are scripted.
        window.btnImport_Click();
        ASSERT_EQ(messages.messages().size(), 2u);
        EXPECT_EQ(messages.messages()[0].text, "The Data Manager is about to update data files for;\r\n\r\n"
                                               "Australian Stocks (ASX)\r\n\r\nDo you wish to CONTINUE?");
        EXPECT_EQ(messages.messages()[0].title, "Update Data Files");
        EXPECT_EQ(messages.messages()[1].text, "No files have been selected to import.");
        EXPECT_EQ(messages.messages()[1].title, "Selection Error");
    }
    window.File1->item(0)->setSelected(true);
    // Both the selection and the current row are set, as a user click would set them.
    window.File1->setCurrentRow(0);
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDYES);
    window.btnImport_Click();
    // One line gives one record in a new BHP.EOD.
    EXPECT_EQ(records("BHP.EOD"), 1);
    EXPECT_EQ(window.labUpdating->text(), " Update Completed");
    EXPECT_EQ(window.lastImportedFile(), "20010923.txt");
    // Auto-hide is on by default, so the imported source is renamed to .TX#.
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/20010923.TX#")));
    EXPECT_FALSE(window.btnImport->isHidden());
    EXPECT_TRUE(window.btnAbort->isHidden());
    EXPECT_FALSE(window.importRunning());
    // After the run the combos return to the seven-field enabling, leaving the tenth disabled.
    EXPECT_FALSE(window.cmbFieldType[9]->isEnabled());
    window.close();
    // The name of the last imported file is written to the INI at close.
    EXPECT_EQ(iniValue("RizuVorovod", "Import Last File"), "20010923.txt");
}

// The Import button over a price file marked read-only: the run ends
// naming the file as read-only, and the file keeps every byte.
TEST_F(ImportWindowTest, AReadOnlyPriceFileEndsTheRunUnchanged)
{
    pointImportFolderAtAscii();
    // Five weekday records from 17 September 2001 are written first; the file is then made
    // read-only so the import's write fails.
    const std::string bhp = writeEod("Data/ASX/BHP.EOD", tqmain::fixture::weekdayRecords(day(2001, 9, 17), 5), "BHP");
    ::chmod(bhp.c_str(), 0444);
    // The bytes are kept to prove that the failed import leaves the file untouched.
    const auto before = platform::readFile(bhp);
    m_dir.write("ASCII/20010924.txt", "BHP,20010924,10.50,10.80,10.40,10.70,123400\r\n");
    frmImportData window;
    // The window is shown so the simulated click reaches the button through Qt's event path.
    window.show();
    window.cmbCentsDollars->setCurrentIndex(0);
    window.File1->item(0)->setSelected(true);
    window.File1->setCurrentRow(0);
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDYES).answer(platform::IDOK);
    // The second scripted answer closes the error box raised when the write is refused.
    tqtest::userinput::click(window.btnImport);
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[1].text,
              "Error the file is read-only(13) at line zQ007 has occurred while reading file " + bhp + ".");
    EXPECT_EQ(messages.messages()[1].title, "Import data Error");
    // The status reports a failure rather than completion.
    EXPECT_EQ(window.labUpdating->text(), " Update Failed");
    EXPECT_EQ(platform::readFile(bhp), before);
    ::chmod(bhp.c_str(), 0644);
}

TEST_F(ImportWindowTest, AllFilesImportWithoutHidingAndKeepHideOff)
{
    pointImportFolderAtAscii();
    m_dir.write("ASCII/BHP.csv", "BHP,20010924,10.50,10.80,10.40,10.70,123400\r\n");
    frmImportData window;
    window.cmbCentsDollars->setCurrentIndex(0);
    // Index 4 is the all-files type, applied through its handler.
    window.cmbInstrumentType->setCurrentIndex(4);
    window.cmbInstrumentType_Click();
    // Auto-hide stays checked, yet the listing below shows that the source file is not renamed.
    ASSERT_TRUE(window.chkAutoHide->isChecked());
    window.File1->item(0)->setSelected(true);
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDYES);
    window.btnImport_Click();
    EXPECT_EQ(records("BHP.EOD"), 1);
    EXPECT_EQ(platform::paths::list(m_dir.file("ASCII"), "*"), std::vector<std::string>{"BHP.csv"});
    // In all-files mode the hide, backup, main-view and restore buttons are disabled; a failure
    // prints the button's text.
    for (const QPushButton* button : {window.btnHide, window.btnShowBackup, window.btnShowMain, window.btnRestore})
        EXPECT_FALSE(button->isEnabled()) << fromQString(button->text());
    EXPECT_TRUE(window.btnImport->isEnabled());
    window.close();
}

TEST_F(ImportWindowTest, AListFileImportsItsFilesOnItsOwn)
{
    pointImportFolderAtAscii();
    m_dir.write("ASCII/day1.txt", "BHP,20120305,1,1,1,1,100\r\n");
    m_dir.write("ASCII/day2.txt", "BHP,20120306,2,2,2,2,100\r\nANZ,20120306,3,3,3,3,100\r\n");
    // The list mixes a quoted name and an unquoted one; both are read from the import folder.
    const std::string list = m_dir.write("list.txt", "\"day1.txt\",day2.txt\r\n");
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDYES);

    // Main with "5," and a list path opens the import window in list mode, which starts the import
    // by itself, so only the confirmation needs an answer.
    auto window = DataManagerStartup::Main("5," + list);
    auto* import = dynamic_cast<frmImportData*>(window.get());
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(dataManagerState().StartMode, StartModes::TextImportList);
    EXPECT_TRUE(import->List1->isVisible());
    EXPECT_FALSE(import->File1->isVisible());
    ASSERT_EQ(import->List1->count(), 2);
    // Waits until both days' BHP records are in and the run has ended, since the import proceeds
    // through the event loop.
    waitUntil([&] { return records("BHP.EOD") == 2 && !import->importRunning(); });
    EXPECT_EQ(records("BHP.EOD"), 2);
    // day2.txt also holds an ANZ line, which gives a new file with one record.
    EXPECT_EQ(records("ANZ.EOD"), 1);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].title, "Update Data Files");
    import->close();
    // Closing a window opened at startup ends the program once, as counted by the fixture.
    EXPECT_EQ(m_exits, 1);
}

TEST_F(ImportWindowTest, NamesFromAListFileOrTheDdeItemStayInTheImportFolder)
{
    pointImportFolderAtAscii();
    // The contents are kept to show afterwards that the outside file is neither changed, moved nor
    // trashed.
    const std::string victim = "BHP,20120305,1,1,1,1,100\r\n";
    m_dir.write("outside/victim.TXT", victim);
    m_dir.write("ASCII/day1.txt", "BHP,20120306,1,1,1,1,100\r\n");
    // The same refusal text is expected from the list path and from the DDE path; OK skips the
    // name and lets the run go on.
    const std::string refused = "File ../outside/victim.TXT is not a file of\r\nthe import folder. Click 'OK' to skip "
                                "and\r\nprocess any remaining files. Click 'Cancel'\r\nto stop the update process.";
    {
        // The first name climbs out of the import folder with ..; the second is a plain file of
        // that folder.
        const std::string list = m_dir.write("list.txt", "../outside/victim.TXT,day1.txt\r\n");
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDYES).answer(platform::IDOK);
        auto window = DataManagerStartup::Main("5," + list);
        auto* import = dynamic_cast<frmImportData*>(window.get());
        ASSERT_NE(import, nullptr);
        waitUntil([&] { return messages.messages().size() == 2 && !import->importRunning(); });
        ASSERT_EQ(messages.messages().size(), 2u);
        EXPECT_EQ(messages.messages()[1].text, refused);
        // day1.txt is still imported after the refused name is skipped, giving one BHP record.
        EXPECT_EQ(records("BHP.EOD"), 1);
        import->close();
    }
    {
        frmImportData window;
        window.show();
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDYES).answer(platform::IDOK);
        // STARTC opens a list, the name is added to it and UPDATE runs it. Each poke is awaited
        // until the DDE item shows the same text, so the commands are handled in order.
        for (const char* text : {"STARTC", "../outside/victim.TXT", "UPDATE"}) {
            ASSERT_TRUE(platform::qt::pokeDdeItem("TQ-RizuVorovod", "DDEImportItem", text)) << text;
            const std::string poked = text;
            waitUntil([&] { return fromQString(window.DDEImportItem->text()) == poked; });
        }
        ASSERT_EQ(messages.messages().size(), 2u);
        EXPECT_EQ(messages.messages()[1].text, refused);
        // Through DDE the refusal carries the title Data Error.
        EXPECT_EQ(messages.messages()[1].title, "Data Error");
    }
    EXPECT_EQ(platform::paths::list(m_dir.file("outside"), "*"), std::vector<std::string>{"victim.TXT"});
    EXPECT_EQ(m_dir.read("outside/victim.TXT"), victim);
    EXPECT_TRUE(trashedNames().empty());
    // BHP keeps its single record, because the DDE run named no other file.
    EXPECT_EQ(records("BHP.EOD"), 1);
}

TEST_F(ImportWindowTest, AMissingListFileLeavesTheFileListButStaysInListMode)
{
    pointImportFolderAtAscii();
    // The list file does not exist, so the window stays in list mode but shows no list.
    auto window = DataManagerStartup::Main("5," + m_dir.file("nolist.txt"));
    auto* import = dynamic_cast<frmImportData*>(window.get());
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(dataManagerState().ImportListMode);
    EXPECT_FALSE(import->List1->isVisible());
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDYES);
    import->btnImport_Click();
    EXPECT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(import->labUpdating->text(), " Update Completed");
}

TEST_F(ImportWindowTest, TheDdeItemTakesNamesAndRunsThem)
{
    pointImportFolderAtAscii();
    m_dir.write("ASCII/20010923.txt", "BHP,20010924,10.50,10.80,10.40,10.70,123400\r\n");
    frmImportData window;
    window.show();
    window.cmbCentsDollars->setCurrentIndex(0);
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDYES);
    // Lower-case commands and a name padded with spaces are accepted, so commands are matched
    // without regard to case and names are trimmed.
    for (const char* text : {"startc", " 20010923.txt ", "update"}) {
        ASSERT_TRUE(platform::qt::pokeDdeItem("TQ-RizuVorovod", "DDEImportItem", text)) << text;
        const std::string poked = text;
        waitUntil([&] { return fromQString(window.DDEImportItem->text()) == poked; });
    }
    EXPECT_EQ(records("BHP.EOD"), 1);
    EXPECT_EQ(messages.messages().size(), 1u);
    // After the run, list mode is left and the file list is shown again.
    EXPECT_FALSE(dataManagerState().ImportListMode);
    EXPECT_TRUE(window.File1->isVisible());
    EXPECT_FALSE(window.List1->isVisible());
}

TEST_F(ImportWindowTest, DdeCommandsOutsideAndInsideAList)
{
    frmImportData window;
    window.show();
    {
        // No answers are scripted in this scope, since UPDATE without STARTC is expected to raise
        // no box.
        tqtest::ScriptedMessageBox noMessage;
        window.HandleImportCommand("UPDATE"); // no list: nothing is imported
    }
    // STARTC begins a list, and text that is not a command, here FIN, is taken as a file name.
    window.HandleImportCommand("STARTC");
    window.HandleImportCommand("FIN"); // a name while the list is being made
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(window.List1->count(), 1);
    EXPECT_EQ(window.List1->item(0)->text(), "FIN");
    EXPECT_TRUE(window.List1->isVisible());

    frmImportData other;
    other.show();
    // FINISHED hides the window; it is read as a command and not as a name, although it begins
    // with FIN.
    other.HandleImportCommand("FINISHED");
    EXPECT_FALSE(other.isVisible());
}

TEST_F(ImportWindowTest, TheWindowStaysOpenWhileARunLasts)
{
    pointImportFolderAtAscii();
    m_dir.write("ASCII/a.txt", "BHP,20120305,1,1,1,1,100\r\nBHP,20120306,1,1,1,1,100\r\n");
    frmImportData window;
    window.show();
    window.File1->item(0)->setSelected(true);
    bool closedDuringRun = true;
    bool stopShown = false;
    // The pump runs while the import processes events. During a run it records whether Abort is
    // shown in place of Import and tries to close the window.
    platform::setEventPump([&] {
        if (window.importRunning()) {
            stopShown = window.btnAbort->isVisible() && window.btnAbort->isEnabled() && !window.btnImport->isVisible();
            window.close();
            closedDuringRun = !window.isVisible();
        }
    });
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDYES);
    window.btnImport_Click();
    // Cleared so that the lambda, which refers to this window, is not called after the test.
    platform::setEventPump(nullptr);
    // close() during a run is refused: the window is still visible inside the pump and after the
    // run.
    EXPECT_FALSE(closedDuringRun);
    EXPECT_TRUE(stopShown);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ImportWindowTest, TheChosenImportFolderKeepsItsLetters)
{
    m_dir.write("Prices/Daily/a.txt", "x");
    frmImportData window;
    // The zero-delay timer fires inside the modal browse dialog's event loop, where it picks the
    // mixed-case folder and confirms.
    QTimer::singleShot(0, [this] {
        auto* picker = dynamic_cast<frmBrowse*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->Dir1->setPath(m_dir.file("Prices/Daily")));
        picker->btnOK_Click();
    });
    window.btnBrowse_Click();
    // The folder text keeps the letter case of Prices/Daily, and the file list follows the new
    // folder.
    EXPECT_EQ(fromQString(window.txtImportFolder->text()), m_dir.file("Prices/Daily"));
    EXPECT_EQ(window.File1->names(), std::vector<std::string>{"a.txt"});

    QTimer::singleShot(0, [] {
        auto* picker = dynamic_cast<frmBrowse*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->btnCancel_Click();
    });
    window.btnBrowse_Click(); // cancelled: the folder stays
    EXPECT_EQ(fromQString(window.txtImportFolder->text()), m_dir.file("Prices/Daily"));
}

TEST_F(ImportWindowTest, AnEmptyFolderTableGetsARowBeforeTheManagerOpens)
{
    frmImportData window;
    // An empty folder table, with a current data path set.
    programState().DataFolders.Count = 0;
    programState().CurrentDataPath = m_dir.file("Data/ASX");
    // Inside the manager dialog the table already has one row, so it was added before the dialog
    // opened.
    QTimer::singleShot(0, [] {
        auto* manager = dynamic_cast<frmDataPath*>(QApplication::activeModalWidget());
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(programState().DataFolders.Count, 1);
        manager->btnOK_Click();
    });
    window.btnBrowse2_Click();
    ASSERT_EQ(programState().DataFolders.Count, 1);
    // The row is built from the current data path with code ASX and description Australia; Rows
    // counts from 1.
    EXPECT_EQ(programState().DataFolders.Rows[1], (DataFolderEntry{m_dir.file("Data/ASX"), "ASX", "Australia"}));
    EXPECT_EQ(window.CmbDataFolders->count(), 1);
    EXPECT_EQ(window.labFolderDesc->text(), "Output Folder for Australia (ASX)");
}

TEST_F(ImportWindowTest, ImportListFiles)
{
    // Quotes and surrounding spaces are removed, and the blank line and the trailing comma add no
    // names.
    const std::string list = m_dir.write("list.txt", "\"a.txt\", b.txt\r\n\r\nc.txt,");
    EXPECT_EQ(ImportWindowFunctions::ReadImportList(list), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    // A missing list file gives an empty list.
    EXPECT_TRUE(ImportWindowFunctions::ReadImportList(m_dir.file("none.txt")).empty());
}

// A one-instrument price file with a header, chosen from a folder typed
// into "Look In:": its bad lines are named by line and field in one
// question, the other lines go in, the status says what was left out, and
// "Refused Lines" lists them after the question has gone.
TEST_F(ImportWindowTest, BadLinesOfATypedFolderAreRefusedAndTheStatusSaysSo)
{
    writeIni("RizuVorovod", "Import File Type", "1");        // *.CSV
    writeIni("RizuVorovod", "Import Data Currency", "0");    // dollars
    writeIni("RizuVorovod", "Import Date Seperator", "2");   // "-"
    writeIni("RizuVorovod", "Import IgnorHeader", "-1");
    writeIni("RizuVorovod", "Import AutoHide", "0");
    m_dir.write("Prices/BADCO.CSV", "Code,Date,Open,High,Low,Close,Volume\r\n"
                                    "BADCO,2012-02-27,11.00,11.60,10.90,11.50,1000\r\n"
                                    "BADCO,2012-02-30,11.00,11.60,10.90,11.50,1000\r\n"
                                    "BADCO,2012-02-28,1.00,abc,xyz,11.45,1000\r\n"
                                    "BADCO,2012-02-29,-11.00,11.60,10.90,11.50,1000\r\n"
                                    "BADCO,2012-03-01,1e6,11.60,10.90,11.50,99999999999\r\n"
                                    "BADCO,2012-03-02,11.00,11.60,10.90,11.50,1000\r\n");
    frmImportData window;
    window.show();
    // Replaces the whole text by keystrokes and presses Return, which makes the window apply the
    // typed folder.
    auto typeFolder = [&](const std::string& folder) {
        window.txtImportFolder->selectAll();
        QTest::keyClick(window.txtImportFolder, Qt::Key_Delete);
        QTest::keyClicks(window.txtImportFolder, QString::fromStdString(folder));
        QTest::keyClick(window.txtImportFolder, Qt::Key_Return);
    };
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        // A folder that does not exist gives one error box and puts the text back to the folder
        // File1 still shows.
        typeFolder(m_dir.file("Nowhere"));
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "The folder " + m_dir.file("Nowhere") + " does not exist.");
        EXPECT_EQ(box.messages()[0].title, "Folder Error");
        EXPECT_EQ(fromQString(window.txtImportFolder->text()), window.File1->path());
    }
    typeFolder(m_dir.file("Prices"));
    EXPECT_EQ(window.File1->path(), m_dir.file("Prices"));
    ASSERT_EQ(window.File1->names(), std::vector<std::string>{"BADCO.CSV"});
    // A real click at the item's centre selects it as a user would.
    QTest::mouseClick(window.File1->viewport(), Qt::LeftButton, {},
                      window.File1->visualItemRect(window.File1->item(0)).center());

    const std::string refused[] = {
        "Line 3: the Date (field 2) \"2012-02-30\" is not a day from 1902 to 2100 in the format YYyymmdd.",
        "Line 4: the High Price (field 4) \"abc\" is not a number.",
        "Line 5: the Open Price (field 3) \"-11.00\" is negative.",
        "Line 6: the Volume (field 7) \"99999999999\" is too large for the file.",
    };
    tqtest::ScriptedMessageBox box;
    // The second Yes imports the two good lines.
    box.answer(platform::IDYES).answer(platform::IDYES);
    QTest::mouseClick(window.btnImport, Qt::LeftButton);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].title, "Update Data Files");
    EXPECT_EQ(box.messages()[1].text, "4 lines of BADCO.CSV cannot be imported:\r\n" + refused[0] + "\r\n" + refused[1] +
                                          "\r\n" + refused[2] + "\r\n" + refused[3] +
                                          "\r\n\r\nDo you wish to import its other 2 lines? No leaves the file as it is.");
    EXPECT_EQ(box.messages()[1].title, "File Error");
    EXPECT_EQ(window.labUpdating->text(), " Update Completed, 4 lines not imported");
    tqtest::keepShot(window, "import-bad-lines.png");

    // 27 February, the refused days padded at its close, and 2 March.
    const auto records = recordsOf(m_dir.file("Data/ASX/BADCO.EOD"));
    // Only 27 February and 2 March were imported. The three weekdays between them are padded with
    // trading flag 3, while the imported days carry flag 1, and all five have a close of 11.5.
    ASSERT_EQ(records.size(), 5u);
    const int32_t dates[] = {day(2012, 2, 27), day(2012, 2, 28), day(2012, 2, 29), day(2012, 3, 1), day(2012, 3, 2)};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        EXPECT_EQ(r.Date, dates[i]) << i;
        EXPECT_EQ(r.TradingFlag, i == 0 || i == 4 ? 1 : 3) << i;
        EXPECT_EQ(r.Close, 11.5f) << i;
    }

    // The refused lines stay to be seen once the question has gone.
    ASSERT_TRUE(window.btnRefusedLines->isEnabled());
    QString shown;
    // The list dialog is modal, so it is read and closed from a zero-delay timer that runs inside
    // its event loop.
    QTimer::singleShot(0, [&shown] {
        auto* list = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), "TQ-Data Manager - Refused Lines");
        auto* lines = list->findChild<QPlainTextEdit*>();
        ASSERT_NE(lines, nullptr);
        shown = lines->toPlainText();
        tqtest::keepShot(*list, "import-refused-lines.png");
        QTest::mouseClick(list->findChild<QPushButton*>(), Qt::LeftButton);
    });
    QTest::mouseClick(window.btnRefusedLines, Qt::LeftButton);
    QString expected;
    for (const auto& line : refused)
        expected += (expected.isEmpty() ? "BADCO.CSV l" : "\nBADCO.CSV l") + QString::fromStdString(line.substr(1));
    EXPECT_EQ(shown, expected);

    // A run without a refused line has none to show.
    m_dir.write("Prices/BADCO.CSV", "Code,Date,Open,High,Low,Close,Volume\r\n"
                                    "BADCO,2012-03-05,11.00,11.60,10.90,11.50,1000\r\n");
    // The list is refreshed and the file selected again before a new run over the rewritten file.
    window.File1->refresh();
    QTest::mouseClick(window.File1->viewport(), Qt::LeftButton, {},
                      window.File1->visualItemRect(window.File1->item(0)).center());
    // clear() drops the earlier record before the single confirmation is queued.
    box.clear();
    box.answer(platform::IDYES);
    QTest::mouseClick(window.btnImport, Qt::LeftButton);
    EXPECT_EQ(window.labUpdating->text(), " Update Completed");
    // The refused list is emptied at the new run, so its button becomes disabled.
    EXPECT_FALSE(window.btnRefusedLines->isEnabled());
    EXPECT_TRUE(window.refusedLines().empty());
}

// A file saved where a comma is the decimal point is refused whole: its
// "12,415" is not read as 12415 beside a refused "12,34". The message names
// the first such field, nothing is written, the file stays visible to be
// saved again, and "Refused Lines" names the file.
TEST_F(ImportWindowTest, AEuropeanExportIsRefusedWholeAndTheWindowSaysSo)
{
    pointImportFolderAtAscii();
    writeIni("RizuVorovod", "Import AutoHide", "-1");
    m_dir.write("ASCII/europe.txt", "ABC,20120305,\"12,415\",\"12,485\",\"12,405\",\"12,415\",1000\r\n"
                                    "ABC,20120306,\"12,34\",\"12,5\",\"12,3\",\"12,34\",1000\r\n");
    frmImportData window;
    window.show();
    QTest::mouseClick(window.File1->viewport(), Qt::LeftButton, {},
                      window.File1->visualItemRect(window.File1->item(0)).center());
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES).answer(platform::IDOK);
    QTest::mouseClick(window.btnImport, Qt::LeftButton);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text,
              "No line of europe.txt is imported: it holds decimal commas (line 2, the Open Price (field 3) \"12,34\"), "
              "and a number such as \"1,234\" in it could be 1.234 or 1234. Save it with \".\" as the decimal point and "
              "import it again.\r\n\r\nThe file is left as it is.");
    EXPECT_EQ(box.messages()[1].title, "File Error");
    // Both lines count as not imported, and the file counts as one file not imported.
    EXPECT_EQ(window.labUpdating->text(), " Update Completed, 2 lines not imported, 1 file not imported");
    EXPECT_FALSE(platform::fileExists(m_dir.file("Data/ASX/ABC.EOD")));
    // Auto-hide is on, yet the refused file stays in the folder under its own name.
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/europe.txt")));
    tqtest::keepShot(window, "import-decimal-commas.png");

    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto* list = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        shown = list->findChild<QPlainTextEdit*>()->toPlainText();
        tqtest::keepShot(*list, "import-decimal-commas-refused.png");
        QTest::mouseClick(list->findChild<QPushButton*>(), Qt::LeftButton);
    });
    QTest::mouseClick(window.btnRefusedLines, Qt::LeftButton);
    // The refused list names the file and the first decimal-comma field once, not each line.
    EXPECT_EQ(shown, "europe.txt: no line imported, it holds decimal commas (line 2, the Open Price (field 3) \"12,34\").");
}

// A web download lists the newest day first: every day goes in, oldest
// first. A download that brought only its header line is named, counted in
// the status and left in the list, where the imported file is hidden.
TEST_F(ImportWindowTest, ANewestFirstDownloadGoesInAndAHeaderAloneIsNamed)
{
    pointImportFolderAtAscii();
    writeIni("RizuVorovod", "Import File Type", "1"); // *.CSV
    writeIni("RizuVorovod", "Import Data Currency", "0");
    writeIni("RizuVorovod", "Import Date Seperator", "2");
    writeIni("RizuVorovod", "Import IgnorHeader", "-1");
    writeIni("RizuVorovod", "Import AutoHide", "-1");
    std::string newestFirst = "Code,Date,Open,High,Low,Close,Volume\r\n";
    // Days run newest first and are weekdays of June 1999 only; each close is "1." followed by the
    // day, so 14 June closes at 1.14.
    for (int dayOfMonth : {14, 11, 10, 9, 8, 7, 4, 3, 2, 1})
        newestFirst += "TTS,1999-06-" + std::string(dayOfMonth < 10 ? "0" : "") + std::to_string(dayOfMonth) +
            ",1.00,1.20,0.90,1." + std::to_string(dayOfMonth) + ",5000\r\n";
    m_dir.write("ASCII/TTS.CSV", newestFirst);
    // A file that holds only its header line.
    m_dir.write("ASCII/EMPTY.CSV", "Code,Date,Open,High,Low,Close,Volume\r\n");
    frmImportData window;
    window.show();
    // Files are listed by name, so EMPTY.CSV comes first.
    ASSERT_EQ(window.File1->names(), (std::vector<std::string>{"EMPTY.CSV", "TTS.CSV"}));
    // The second click holds Control, so both files end up selected.
    for (int row : {0, 1})
        QTest::mouseClick(window.File1->viewport(), Qt::LeftButton, row == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          window.File1->visualItemRect(window.File1->item(row)).center());

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES).answer(platform::IDOK);
    QTest::mouseClick(window.btnImport, Qt::LeftButton);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].title, "Update Data Files");
    EXPECT_EQ(box.messages()[1].text, "File EMPTY.CSV holds no price line.\r\n\r\nThe file is left as it is.");
    EXPECT_EQ(box.messages()[1].title, "File Error");
    EXPECT_EQ(window.labUpdating->text(), " Update Completed, 1 file not imported");
    // TTS.CSV is hidden after import under auto-hide, while EMPTY.CSV stays listed.
    EXPECT_EQ(window.File1->names(), std::vector<std::string>{"EMPTY.CSV"});
    tqtest::keepShot(window, "import-no-price-line.png");

    const auto records = recordsOf(m_dir.file("Data/ASX/TTS.EOD"));
    // The ten weekdays from 1 to 14 June have no gaps, so no padding is added and the records run
    // oldest first.
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records.front().Date, day(1999, 6, 1));
    EXPECT_EQ(records.back().Date, day(1999, 6, 14));
    EXPECT_FLOAT_EQ(records.back().Close, 1.14f);

    // A file with no price line also enables the refused list.
    ASSERT_TRUE(window.btnRefusedLines->isEnabled());
    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto* list = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        shown = list->findChild<QPlainTextEdit*>()->toPlainText();
        QTest::mouseClick(list->findChild<QPushButton*>(), Qt::LeftButton);
    });
    QTest::mouseClick(window.btnRefusedLines, Qt::LeftButton);
    EXPECT_EQ(shown, "EMPTY.CSV holds no price line.");
}

// What the import writes as a new file's instrument type: a share, even
// when its code's fourth letter is O (the company's own options).
TEST_F(ImportWindowTest, AnImportedShareIsAShareInTheRecordEditor)
{
    pointImportFolderAtAscii();
    // The prices have no decimal point and the default Cents setting applies. The codes are a
    // plain share, one whose fourth letter is O, and a five-letter code.
    m_dir.write("ASCII/new.txt", "ACK,20120305,1050,1080,1040,1070,1000\r\n"
                                 "ACKO,20120305,50,60,40,55,1000\r\n"
                                 "ACKPA,20120305,50,60,40,55,1000\r\n");
    {
        frmImportData window;
        window.show();
        QTest::mouseClick(window.File1->viewport(), Qt::LeftButton, {},
                          window.File1->visualItemRect(window.File1->item(0)).center());
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES);
        QTest::mouseClick(window.btnImport, Qt::LeftButton);
        ASSERT_EQ(window.labUpdating->text(), " Update Completed");
    }
    const struct {
        const char* file;
        const char* type;
        const char* subType;
    } rows[] = {{"ACK.EOD", "Share", "Ordinary"},
                {"ACKO.EOD", "Share", "Company Option"},
                {"ACKPA.EOD", "Share", "Preference"}};
    for (const auto& row : rows) {
        // The editor opens the file named in the state; NewFileMode is set false so that it edits
        // that existing file.
        dataManagerState().SelectedFilePath = m_dir.file(std::string("Data/ASX/") + row.file);
        dataManagerState().NewFileMode = false;
        frmEditData editor;
        editor.show();
        // Each of the three codes reads back as type Share, and only the subtype tells them apart.
        EXPECT_EQ(editor.cmbInstrumentType->currentText(), row.type) << row.file;
        EXPECT_EQ(editor.cmbInstrumentSubType->currentText(), row.subType) << row.file;
        tqtest::keepShot(editor, std::string("editor-") + row.file + ".png");
    }
}

} // namespace
