/*
 * Tests the window that installs historical data. A fixture builds two data folders and a source
 * folder holding five read-only .EOD files, a LASTDATE.DAT and a text file. The tests open the
 * window, copy files that match a pattern into the current data folder, stop a copy part way,
 * refuse bad requests, rebuild the folder list through the folder manager, and open the window
 * from command-line mode 6 and from the main window. The tests call the window's click methods
 * directly and replace its AfterEachFile and ShowFolderManager hooks to step in between steps.
 */
#include "DataManagerFixture.h"

#include <datamanager/DataFileList.h>
#include <datamanager/frmInstallData.h>
#include <datamanager/frmMainStartup.h>

#include <chartdialogs/FolderWidgets.h>

#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>

using platform::qt::fromQString;

namespace {

class InstallWindowTest : public DataManagerFixture {
protected:
    InstallWindowTest()
    {
        // Each row is path, code and description, with % for the test folder. ASX is listed first
        // and is the folder the combo shows as current.
        loadWithFolderList("%\\Data\\ASX,ASX,Australian Stocks\r\n%\\Data\\US,US,American\r\n");
        dataManagerState().StartMode = StartModes::MainWindow;
        for (const char* name : {"AAA.EOD", "BBB.EOD", "CCC.EOD", "DDD.EOD", "EEE.EOD"}) {
            const std::string path = m_dir.write(std::string("CD/hist/") + name, name);
            // The sources are made owner-read-only so that a later check, finding the copies
            // writable, shows the install sets write permission on what it copies.
            std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        }
        // The date on the first line is padded with spaces; the install trims it and records
        // TD20040312.CSV.
        m_dir.write("CD/hist/LASTDATE.DAT", "  20040312  \r\nanything\r\n");
        m_dir.write("CD/hist/readme.txt", "notes");
        platform::paths::createFolders(m_dir.file("Data/ASX"));
    }

    // Setting Dir1's path is what fills File1 with the files to be installed.
    void openSource(frmInstallData& window) { window.Dir1->setPath(m_dir.file("CD/hist")); }

    std::vector<std::string> installed() const
    {
        return platform::paths::list(m_dir.file("Data/ASX"), "*");
    }
};

TEST_F(InstallWindowTest, OpensOnTheInstallFolderAndTheCurrentDataFolder)
{
    frmInstallData window;
    EXPECT_EQ(fromQString(window.windowTitle()), "TQ-Data Manager - Install Historical Data");
    EXPECT_EQ(window.Dir1->path(), m_dir.path());
    EXPECT_EQ(window.txtPattern->text(), "*.EOD");
    ASSERT_EQ(window.CmbDataFolders->count(), 2);
    EXPECT_EQ(fromQString(window.CmbDataFolders->currentText()), m_dir.file("Data/ASX"));
    EXPECT_FALSE(window.btnAbort->isEnabled());
    EXPECT_EQ(window.labHelp->text().split('\n').first(), "1) Place your historical data CD in the CD Rom drive.");
    // Building the window marks the manager as running.
    EXPECT_NE(iniValue("RizuVorovod", "Data Mngr Running", "0"), "0");
    openSource(window);
    EXPECT_EQ(window.File1->names(), (std::vector<std::string>{"AAA.EOD", "BBB.EOD", "CCC.EOD", "DDD.EOD", "EEE.EOD"}));
    tqtest::keepShot(window, "install-data.png");
}

TEST_F(InstallWindowTest, InstallingCopiesTheSetAndTellsTheImportWhereItEnds)
{
    // An older AAA.EOD already in the destination is overwritten by the install.
    m_dir.write("Data/ASX/AAA.EOD", "older");
    frmInstallData window;
    openSource(window);
    tqtest::ScriptedMessageBox none;
    window.btnInstall_Click();
    EXPECT_TRUE(none.messages().empty());
    EXPECT_EQ(installed(), (std::vector<std::string>{"AAA.EOD", "BBB.EOD", "CCC.EOD", "DDD.EOD", "EEE.EOD"}));
    EXPECT_EQ(m_dir.read("Data/ASX/AAA.EOD"), "AAA.EOD"); // replaced without a question
    const auto perms = std::filesystem::status(m_dir.file("Data/ASX/BBB.EOD")).permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
    EXPECT_FALSE(window.btnAbort->isEnabled());
    // Once the install finishes, it points the import at the day after the CD's last date: both
    // last-file entries become TD20040312.CSV, the status becomes 1, and the folder is ASCII,
    // which the install also creates.
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Download"), "TD20040312.CSV");
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Processed"), "TD20040312.CSV");
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Status"), "1");
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Folder"), m_dir.file("ASCII"));
    EXPECT_TRUE(platform::folderExists(m_dir.file("ASCII")));

    // Every file of the folder with "*.*".
    window.txtPattern->setText("*.*");
    // With "*.*" the five .EOD files, LASTDATE.DAT and readme.txt are copied, 7 in all.
    window.btnInstall_Click();
    EXPECT_EQ(installed().size(), 7u);
    EXPECT_TRUE(platform::fileExists(m_dir.file("Data/ASX/LASTDATE.DAT")));
}

TEST_F(InstallWindowTest, StopAsksAfterEachFileUntilAnsweredYes)
{
    frmInstallData window;
    openSource(window);
    // The hook runs after each copied file. Calling btnAbort_Click after the second file raises a
    // stop request, which the install confirms by asking.
    window.AfterEachFile = [&](int copied) {
        if (copied == 2)
            window.btnAbort_Click();
    };
    tqtest::ScriptedMessageBox box;
    // The first answer, No, goes on, so the third file is copied and the question comes again; Yes
    // then stops with three files copied, clears the request and writes none of the import
    // settings.
    box.answer(platform::IDNO).answer(platform::IDYES);
    window.btnInstall_Click();
    ASSERT_EQ(box.messages().size(), 2u); // after the second file and the third
    EXPECT_EQ(box.messages()[0].text, "Are you sure you want to stop this operation?");
    EXPECT_EQ(box.messages()[0].title, "Stop Opertation");
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo | platform::MB_Question);
    EXPECT_EQ(installed().size(), 3u);
    EXPECT_FALSE(programState().StopRequested.requested());
    EXPECT_FALSE(window.btnAbort->isEnabled());
    EXPECT_EQ(iniValue("RizuVorovod", "tQImport Last Download", "none"), "none");
}

TEST_F(InstallWindowTest, RefusalsAndTheFolderManager)
{
    frmInstallData window;
    {
        tqtest::ScriptedMessageBox box;
        window.Dir1->setPath(m_dir.file("Data/ASX"));
        // Dir1 points at the empty destination, so no file is listed and the click only beeps;
        // once a file is listed, the same folder as source and destination is refused.
        window.btnInstall_Click(); // no file listed
        EXPECT_TRUE(box.messages().empty());
        EXPECT_EQ(box.beeps(), 1);
        m_dir.write("Data/ASX/ZZZ.EOD", "z");
        window.File1->refresh();
        box.answer(platform::IDOK);
        window.btnInstall_Click();
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "The source and destination folders can not be the same.");
        EXPECT_EQ(box.messages()[0].title, "Folder Error");
    }

    auto& state = programState();
    // With the table emptied, browsing rebuilds it from the current path before the manager opens.
    // The hook sees one row, at index 1, with code ASX and description Australia, and the combo
    // then lists that single folder.
    state.DataFolders = DataFolderTable{};
    state.CurrentDataPath = m_dir.file("Data/ASX");
    int rowsSeen = 0;
    window.ShowFolderManager = [&] {
        rowsSeen = state.DataFolders.Count;
        EXPECT_EQ(state.DataFolders.Rows[1].Code, "ASX");
        EXPECT_EQ(state.DataFolders.Rows[1].Description, "Australia");
    };
    window.btnBrowse_Click();
    EXPECT_EQ(rowsSeen, 1);
    ASSERT_EQ(window.CmbDataFolders->count(), 1);
    EXPECT_EQ(fromQString(window.CmbDataFolders->currentText()), m_dir.file("Data/ASX"));
}

TEST_F(InstallWindowTest, ModeSixOpensItAndClosingEndsTheProgram)
{
    // Mode 6 returns the install window, and OK ends the program.
    auto started = DataManagerStartup::Main("6");
    auto* window = dynamic_cast<frmInstallData*>(started.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dataManagerState().StartMode, StartModes::InstallData);
    window->btnOK_Click();
    EXPECT_EQ(m_exits, 1);
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), "0");

    dataManagerState().StartMode = StartModes::MainWindow;
    frmMainStartup main;
    bool opened = false;
    // singleShot(0) fires once the main window's modal loop is running; it finds the install
    // window as the active modal widget and closes it. m_exits stays at 1, because in main-window
    // mode closing does not exit.
    QTimer::singleShot(0, [&] {
        if (auto* install = dynamic_cast<frmInstallData*>(QApplication::activeModalWidget())) {
            opened = true;
            install->btnOK_Click();
        }
    });
    main.imgButton_Click(MainWindowFunctions::InstallHistoricalData);
    EXPECT_TRUE(opened);
    EXPECT_EQ(m_exits, 1);
}

} // namespace
