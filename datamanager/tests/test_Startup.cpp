/*
 * Checks DataManagerStartup: how Main reads its one command-line argument, then either refuses to
 * start or opens the window for the chosen mode. It also checks how LoadDataManagerState builds
 * the data-folder list and settings from datadir.au and the ini, and how closing a window ends the
 * program. ParseCommandLine turns the argument into a mode, a file and an adjustment date, and
 * Main checks that mode's file before any window exists. A started data manager writes its process
 * id into the ini, and 0 is written back when it ends. ShutDownWhenStartModeWindowCloses decides
 * from StartMode whether a closed window ends the program, counted by the fixture's m_exits.
 */
#include "DataManagerFixture.h"

#include <datamanager/frmImportData.h>
#include <datamanager/frmMainStartup.h>

#include <platform/shell.h>

#include <QWidget>

using namespace DataManagerStartup;

namespace {

class StartupTest : public DataManagerFixture {};

TEST_F(StartupTest, WithoutAnArgumentTheProgramRefusesToStart)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // A blank argument is refused before anything is loaded, so not even the folder list gets
    // created.
    EXPECT_EQ(Main("  "), nullptr);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "This program requires the main charting application to be running first.");
    EXPECT_EQ(box.messages()[0].title, "Startup Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_FALSE(platform::paths::exists(m_dir.file("datadir.au")));
}

// Mode 0 covers OK2Run in any case and spacing, and also every argument that has no whole mode
// number from 1 to 9: 10, 2.5 and 0 all give 0, while 2.0 counts as 2.
TEST_F(StartupTest, TheArgumentChoosesTheWindow)
{
    // Each row pairs an argument with the mode, file and adjustment date expected from it; empty
    // strings mean the field stays empty.
    struct Row {
        const char* argument;
        int mode;
        const char* file;
        const char* date;
    } rows[] = {
        {"OK2Run", 0, "", ""},
        {" ok2run ", 0, "", ""},
        {"OK2Run now", 0, "", ""},
        {"1", 1, "", ""},
        {"2,/data/BHP.EOD", 2, "/data/BHP.EOD", ""},
        {"2.0, /data/BHP.EOD ", 2, "/data/BHP.EOD", ""},
        {"2", 2, "2", ""},
        {"3,/data/BHP.EOD,15/03/2012", 3, "/data/BHP.EOD", "15/03/2012"},
        {"3,/data/BHP.EOD", 3, "/data/BHP.EOD", ""},
        {"3,/data/a,b \"q\"/BHP.EOD,15-Mar-2012", 3, "/data/a,b \"q\"/BHP.EOD", "15-Mar-2012"},
        {"4,/data/NEW.EOD", 4, "/data/NEW.EOD", ""},
        {"5,/imports/list.txt", 5, "/imports/list.txt", ""},
        {"6", 6, "", ""},
        {"7", 7, "", ""},
        {"8", 8, "", ""},
        {"9", 9, "", ""},
        {"10", 0, "", ""},
        {"2.5,/data/BHP.EOD", 0, "", ""},
        {"0", 0, "", ""},
        {"anything", 0, "", ""},
    };
    for (const auto& row : rows) {
        // For file modes the file is the trimmed text after the first comma, or the whole argument
        // when there is no comma, so "2" names a file "2". Mode 3 takes its date from after the
        // last comma, which lets a path keep commas and quotes.
        const CommandLine line = ParseCommandLine(row.argument);
        EXPECT_EQ(line.Mode, row.mode) << row.argument;
        EXPECT_EQ(line.File, row.file) << row.argument;
        EXPECT_EQ(line.AdjustDateArgument, row.date) << row.argument;
    }
}

// Each file-taking mode checks its file before opening anything, and a refusal shows a single Data
// File Error.
TEST_F(StartupTest, ModesWithoutTheirFileAreRefused)
{
    struct Row {
        const char* argument;
        const char* message;
    } rows[] = {{"2,/nowhere/BHP.EOD", "Invalid Edit File Name."},
                {"2", "Invalid Edit File Name."},
                {"3,/nowhere/BHP.EOD,0", "Invalid Adjust File Name."},
                {"4, ", "Invalid New File Name."}};
    for (const auto& row : rows) {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_EQ(Main(row.argument), nullptr) << row.argument;
        ASSERT_EQ(box.messages().size(), 1u) << row.argument;
        EXPECT_EQ(box.messages()[0].text, row.message);
        EXPECT_EQ(box.messages()[0].title, "Data File Error");
        EXPECT_EQ(box.beeps(), 1);
        // The running marker is written only once a window really opens, so a refused start leaves
        // it unset.
        EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running", "unset"), "unset");
    }
    // A refused new-file start leaves NewFileMode off.
    EXPECT_FALSE(dataManagerState().NewFileMode);
}

// Started for a new file under the name of one there, whatever its
// letters, the data manager says to use Add/Edit and opens nothing: no
// empty editor that could only refuse to save.
TEST_F(StartupTest, ANewFileThatExistsIsRefusedAndNoEditorOpens)
{
    m_dir.write("Data/ASX/BHP.EOD", "x");
    // The lower-case name matches the upper-case file, so the existence check ignores case.
    for (const char* name : {"BHP.EOD", "bhp.eod"}) {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_EQ(Main("4," + m_dir.file(std::string("Data/ASX/") + name)), nullptr) << name;
        ASSERT_EQ(box.messages().size(), 1u) << name;
        EXPECT_EQ(box.messages()[0].text, "This file already exists. Use the 'Add/Edit' button to edit this file.");
        EXPECT_EQ(box.messages()[0].title, "Existing Data File");
        EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
        EXPECT_EQ(box.beeps(), 1);
        EXPECT_FALSE(dataManagerState().NewFileMode);
        EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running", "unset"), "unset");
    }
    // The existing file is never written to.
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), "x");
}

TEST_F(StartupTest, AMissingFolderListIsMadeWithItsFiveRows)
{
    // With no datadir.au in the test folder, loading writes the default five-row list, in which %
    // stands for the program folder.
    DataManagerStartup::LoadDataManagerState();
    EXPECT_EQ(m_dir.read("datadir.au"), "%\\data\\asx,ASX,Australian Stocks\r\n"
                                        "%\\data\\usa,US,American Stock Ex's\r\n"
                                        "%\\data\\forex,FX,Foreign Exchange\r\n"
                                        "%\\data\\opt,OPT,Australian Options\r\n"
                                        "%\\data\\TIC,TIC,Halverns Data\r\n");
    const auto& state = programState();
    ASSERT_EQ(state.DataFolders.Count, 5);
    // Rows are numbered from 1, and % expands to the test folder, giving m_dir's data/asx.
    EXPECT_EQ(state.DataFolders.Rows[1], (DataFolderEntry{m_dir.file("data/asx"), "ASX", "Australian Stocks"}));
    EXPECT_EQ(state.DataFolders.Rows[5].Code, "TIC");
    EXPECT_EQ(state.CurrentFolderIndex, 1);
    EXPECT_EQ(state.CurrentMarketCode, "ASX");
    // The TIC row also becomes the intraday data folder.
    EXPECT_EQ(dataManagerState().TicDataFolder, m_dir.file("data/TIC"));
    EXPECT_EQ(dataManagerState().DataFileTypes, std::vector<std::string>{"EOD - End Of Day Files"});
    EXPECT_EQ(state.IndustryGroupTable.Count, 1); // no IndGroup.csv: "Unknown"
    EXPECT_EQ(state.ActiveFolders.Rows[1].Code, "ACT");
}

TEST_F(StartupTest, SettingsAndTheCurrentFolderComeFromTheIni)
{
    // Path Data uses the same % prefix as the folder list, so it resolves under the test folder.
    writeIni("Path", "Path Data", "%\\Data\\US");
    writeIni("Path", "Path Import Data", "/srv/imports");
    writeIni("General", "Default Market", "us");
    // -1 is read as true.
    writeIni("General", "Show All Codes", "-1");
    // Two rows share the market code US, and the default market "us" matches them regardless of
    // case.
    loadWithFolderList("%\\data\\asx,ASX,Australian Stocks\r\n/srv/us,US,American\r\n/srv/us2,US,Second\r\n");
    const auto& state = programState();
    const auto& manager = dataManagerState();
    EXPECT_EQ(state.CurrentDataPath, m_dir.file("Data/US"));
    EXPECT_EQ(manager.ImportFolder, "/srv/imports");
    EXPECT_EQ(state.CurrentActivePath, m_dir.file("Active"));
    EXPECT_TRUE(manager.ShowAllCodes);
    EXPECT_EQ(manager.CurrentDataExtension, "EOD");
    EXPECT_EQ(state.CurrentFolderIndex, 3); // the last row of the market
    EXPECT_EQ(state.IniSection, "General");
}

TEST_F(StartupTest, AMarketWithoutAFolderTakesTheFirstRow)
{
    // NZX has no row, so the first row becomes current.
    writeIni("General", "Default Market", "NZX");
    loadWithFolderList("/srv/a,AAA,First\r\n/srv/tic1,TIC,Intraday\r\n/srv/tic2,TIC,Later intraday\r\n");
    EXPECT_EQ(programState().CurrentFolderIndex, 1);
    EXPECT_EQ(programState().CurrentMarketCode, "AAA");
    // With two TIC rows, the intraday folder is the later one.
    EXPECT_EQ(dataManagerState().TicDataFolder, "/srv/tic2");

    // An empty list still yields one row: the test folder itself, as DAT, General.
    loadWithFolderList("");
    EXPECT_EQ(programState().DataFolders.Count, 1);
    EXPECT_EQ(programState().DataFolders.Rows[1], (DataFolderEntry{m_dir.path(), "DAT", "General"}));
    EXPECT_EQ(programState().CurrentMarketCode, "DAT");
}

TEST_F(StartupTest, TheMainWindowAnnouncesThisProcessUntilItCloses)
{
    // OK2Run opens the main window and writes this process's id and the program version into the
    // ini.
    auto window = Main("OK2Run");
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<frmMainStartup*>(window.get()), nullptr);
    EXPECT_EQ(dataManagerState().StartMode, StartModes::MainWindow);
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), std::to_string(platform::currentProcessId()));
    EXPECT_EQ(iniValue("General", "Version - RizuVorovod"), "02.04.0");
    window->close();
    // Closing the main window writes 0 back.
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), "0");
    EXPECT_EQ(m_exits, 0); // the main window's closing ends the event loop itself
}

TEST_F(StartupTest, ClosingTheImportWindowOfModeOneEndsTheProgram)
{
    // Mode 1 opens the text import window on its own; closing it writes 0 and ends the program
    // exactly once.
    auto window = Main("1");
    ASSERT_NE(dynamic_cast<frmImportData*>(window.get()), nullptr);
    EXPECT_EQ(dataManagerState().StartMode, StartModes::TextImport);
    EXPECT_FALSE(dataManagerState().ImportListMode);
    window->close();
    EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), "0");
    EXPECT_EQ(m_exits, 1);
}

// Only a window that a start mode opened by itself is the program: one
// opened from the main window, or before any dispatch, leaves it running.
TEST_F(StartupTest, ClosingAStartModeWindowEndsTheProgramAndNoOtherDoes)
{
    // None and MainWindow must leave the program running and the 4711 marker in place; every other
    // mode exits once and resets the marker to 0.
    const struct {
        StartModes mode;
        int exits;
    } rows[] = {
        {StartModes::None, 0},         {StartModes::MainWindow, 0},     {StartModes::TextImport, 1},
        {StartModes::EditFile, 1},     {StartModes::Adjust, 1},         {StartModes::TextImportList, 1},
        {StartModes::InstallData, 1},  {StartModes::ServiceImport, 1},  {StartModes::ServiceCatchUp, 1},
        {StartModes::NonTrading, 1},
    };
    for (const auto& row : rows) {
        m_exits = 0;
        // Each row starts from a known marker, so a reset to 0 can be told apart from no write at
        // all.
        WriteDataManagerRunning("4711");
        dataManagerState().StartMode = row.mode;
        ShutDownWhenStartModeWindowCloses();
        EXPECT_EQ(m_exits, row.exits) << static_cast<int>(row.mode);
        EXPECT_EQ(iniValue("RizuVorovod", "Data Mngr Running"), row.exits ? "0" : "4711") << static_cast<int>(row.mode);
    }
}

} // namespace
