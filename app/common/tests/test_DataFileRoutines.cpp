/*
 * Tests the data-file helpers that work through the shared program state. The text splitter fills
 * a shared field list. The workspace opener reads a workspace file and opens each chart through
 * callbacks in the main-window link. A parser turns workspace chart file names back into chart
 * titles, style sheets set the default chart type, and the data-manager launcher checks for a
 * running copy and offers a clean-up before starting. FakeChartWindows plugs plain widgets into
 * those callbacks. RunDataManagerTest supplies a dated state, a data folder and a small script to
 * start as the program.
 */
#include "CommonFixture.h"

#include <common/DataFileRoutines.h>
#include <common/DateFunctions.h>
#include <common/MainIni.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/records.h>
#include <platform/shell.h>

#include <QWidget>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace DataFileRoutines;

namespace {

class DataFileRoutinesTest : public CommonFixture {};

// Chart windows the workspace opens, made as plain widgets.
class FakeChartWindows {
public:
    // The constructor replaces both link callbacks, so the object must outlive every workspace
    // open it serves. SetupActiveChart records the file and the workspace path visible during the
    // call. It then makes a widget at 1,2,3,4 and returns the widget's 1-based screen number.
    // DisplayScreen maps that number back to the widget, or to null when it is out of range.
    FakeChartWindows()
    {
        auto& link = mainWindowLink();
        link.SetupActiveChart = [this](const std::string& file) {
            opened.push_back(file);
            openingPaths.push_back(programState().OpeningWorkspacePath);
            windows.push_back(std::make_unique<QWidget>());
            windows.back()->setGeometry(1, 2, 3, 4);
            return static_cast<int>(windows.size());
        };
        link.DisplayScreen = [this](int screen) {
            return screen >= 1 && screen <= static_cast<int>(windows.size()) ? windows[static_cast<std::size_t>(screen - 1)].get()
                                                                            : nullptr;
        };
    }

    // opened lists the chart files in open order, openingPaths holds OpeningWorkspacePath as seen
    // at each open, and windows holds one widget per chart at index screen minus one.
    std::vector<std::string> opened;
    std::vector<std::string> openingPaths;
    std::vector<std::unique_ptr<QWidget>> windows;
};

TEST_F(DataFileRoutinesTest, SplitTextToFieldsKeepsOneCharacterOfAnEmptyField)
{
    // Each row gives the text, the number of fields, the delimiter, the index of the last field
    // filled and the whole list left in TextFields.
    struct Row {
        const char* text;
        int maxFields;
        const char* delimiter;
        int last;
        std::vector<std::string> fields;
    } rows[] = {
        {"a,,b", 8, ",", 2, {"a", ",", "b", "", "", "", "", ""}},
        {"a,b,", 8, ",", 1, {"a", "b", "", "", "", "", "", ""}},
        {"a,b,c", 2, ",", 1, {"a", "b"}},
        {"", 3, ",", 0, {"", "", ""}},
        {"abc", 2, ",", 0, {"abc", ""}},
        {"x::::y", 4, "::", 2, {"x", ":", "y", ""}},
        {"a,b", 2, "", 0, {"a,b", ""}},
    };
    // Traced: in "a,,b" the empty middle field is held as one character of the delimiter, ",", so
    // the last index is 2. A trailing comma leaves no such field, so "a,b," ends at 1. Text past
    // the field count is dropped, so "a,b,c" with 2 gives a and b. An empty delimiter never
    // splits. In every row the list has exactly the requested number of entries, padded with empty
    // strings.
    for (const auto& row : rows) {
        const int16_t last = SplitTextToFields(row.text, static_cast<int16_t>(row.maxFields), row.delimiter);
        EXPECT_EQ(last, row.last) << row.text;
        EXPECT_EQ(programState().TextFields, row.fields) << row.text;
    }
}

TEST_F(DataFileRoutinesTest, WorkspaceLayoutStopsAtTheFirstMinimisedLine)
{
    FakeChartWindows charts;
    programState().WorkspaceFolder = m_dir.file("WorkSpace");
    m_dir.write("WorkSpace/one.act", "x");
    m_dir.write("WorkSpace/two.act", "x");
    // A versioned workspace alternates a window-state line with a chart path. The stored folder
    // C:\Old is ignored and the file name is looked up in WorkspaceFolder. The state
    // 0,150,300,1500,3000 places window one at 10,20,100,200, each value divided by 15. The next
    // state line begins with 1, so layout stops there: the second chart opens but keeps its own
    // geometry.
    const std::string workspace = m_dir.write("WorkSpace/Mine.WSP",
                                              "Ver 2.00\r\n0,150,300,1500,3000\r\nC:\\Old\\one.act\r\n"
                                              "1,0,0,0,0\r\nC:\\Old\\two.act\r\n");

    tqtest::ScriptedMessageBox box;
    EXPECT_TRUE(OpenWorkspaceFile(workspace));
    ASSERT_EQ(charts.opened.size(), 2u);
    EXPECT_EQ(platform::paths::fileName(charts.opened[0]), "one.act");
    EXPECT_EQ(charts.windows[0]->geometry(), QRect(10, 20, 100, 200));
    EXPECT_EQ(charts.windows[1]->geometry(), QRect(1, 2, 3, 4)) << "the window keeps the place it opened with";
    // The workspace path is set only while the charts open and is cleared again when the opener
    // returns.
    EXPECT_EQ(charts.openingPaths[0], workspace);
    EXPECT_TRUE(programState().OpeningWorkspacePath.empty());
}

// A missing chart is named as the user knows it where its file follows the
// workspace's naming (code and period), else by its file.
TEST_F(DataFileRoutinesTest, MissingChartIsNamedOnceAndTheOthersOpen)
{
    FakeChartWindows charts;
    const std::string there = m_dir.write("Active/A.ACT", "x");
    // An unversioned workspace is a plain list of stored paths. The chart that is present appears
    // twice and opens both times. Both missing files are named in a single message, in file order.
    const std::string workspace = m_dir.write("Old.WSP", there + "\r\n" + m_dir.file("Active/GONE.ACT") + "\r\n" +
                                                              there + "\r\n" + m_dir.file("Active/1003BHP_D01.ACT") +
                                                              "\r\n");

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // Any missing chart makes the opener answer false, even though the others opened.
    EXPECT_FALSE(OpenWorkspaceFile(workspace));
    EXPECT_EQ(charts.opened.size(), 2u);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "Some charts were missing and could not be loaded. You will need to re-save this workspace.\r\n"
              "Not found: GONE.ACT, BHP (Daily).");
    EXPECT_EQ(box.messages()[0].title, "File Error");
    EXPECT_EQ(box.beeps(), 1);
}

// A workspace chart file named as its workspace names it, read back as the
// chart the user knows; the workspace's number is taken with at most the
// digits the counter has now.
TEST_F(DataFileRoutinesTest, WorkspaceChartFilesAreNamedByCodeAndPeriod)
{
    const struct {
        const char* file;
        const char* counter;
        const char* title;
    } rows[] = {
        {"1003BHP_D01.ACT", "1004", "BHP (Daily)"},
        {"1003cba_w02.act", "1004", "cba (Weekly)"},
        {"1003BHP_M123.ACT", "1004", "BHP (Monthly)"},
        {"1003FUT_SPI_D01.ACT", "1004", "FUT_SPI (Daily)"},
        {"10033PL_D01.ACT", "1010", "3PL (Daily)"},
        {"10033PL_D01.ACT", "", "3PL (Daily)"},
        {"12345BHP_W01.ACT", "12400", "BHP (Weekly)"},
        {"1003123_D01.ACT", "1004", "123 (Daily)"},
        {"1003BHP_X01.ACT", "1004", ""},
        {"1003BHP_D1.ACT", "1004", ""},
        {"1003BHP_D0A.ACT", "1004", ""},
        {"1003_D01.ACT", "1004", ""},
        {"BHP_D01.ACT", "1004", ""},
        {"BHP.ACT", "1004", ""},
        {"1003BHP_D01.WSP", "1004", ""},
        {".ACT", "1004", ""},
    };
    // The counter is the WS Number setting, and an empty column deletes it. Traced:
    // "10033PL_D01.ACT" with counter 1010 takes the four digits 1003 as the number and leaves code
    // 3PL, and it still does so with no counter set. "12345BHP_W01.ACT" with 12400 takes five
    // digits. A lower-case code such as cba is kept as written.
    for (const auto& row : rows) {
        if (*row.counter)
            platform::ini::writeString(programState().MainIniPath, "Files", "WS Number", row.counter);
        else
            platform::ini::deleteKey(programState().MainIniPath, "Files", "WS Number");
        // The period letter D, W or M, in either case, chooses the word and must be followed by at
        // least two digits. Another letter, a single digit, a non-digit, an empty code, no leading
        // number or another extension each give an empty title.
        EXPECT_EQ(WorkspaceChartTitle(row.file), row.title) << row.file << " " << row.counter;
    }
}

// A chart named by no plain file name is missing: a NUL would have cut the
// name short and opened another chart, ".." the folder above.
TEST_F(DataFileRoutinesTest, ChartNamesThatAreNoPlainNamesAreMissing)
{
    // A file named "one" exists, so every row would find a chart if the name were cut at its NUL.
    // Each row must open nothing and report the missing chart without a Not found list. The
    // workspace and that file must stay unchanged.
    programState().WorkspaceFolder = m_dir.file("WorkSpace");
    const std::string cut = m_dir.write("WorkSpace/one", "x");
    const std::string there = m_dir.write("Active/A.ACT", "x");
    const std::string nul(1, '\0');
    const struct {
        const char* name;
        std::string lines;
    } rows[] = {
        {"versioned name with a NUL", "Ver 2.00\r\n0,0,0,0,0\r\nC:\\Old\\one" + nul + "x.act\r\n"},
        {"versioned name of dots", "Ver 2.00\r\n0,0,0,0,0\r\nC:\\Old\\..\r\n"},
        {"versioned name with a tab", "Ver 2.00\r\n0,0,0,0,0\r\none\tx.act\r\n"},
        {"stored path with a NUL", there + nul + "junk\r\n"},
    };
    for (const auto& row : rows) {
        // The fake is declared inside the loop so that opened starts empty for each row.
        FakeChartWindows charts;
        const std::string workspace = m_dir.write("WorkSpace/Hostile.WSP", row.lines);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_FALSE(OpenWorkspaceFile(workspace)) << row.name;
        EXPECT_TRUE(charts.opened.empty()) << row.name;
        ASSERT_EQ(box.messages().size(), 1u) << row.name;
        EXPECT_EQ(box.messages()[0].text,
                  "Some charts were missing and could not be loaded. You will need to re-save this workspace.")
            << row.name;
        EXPECT_EQ(m_dir.read("WorkSpace/Hostile.WSP"), row.lines) << row.name;
    }
    EXPECT_EQ(m_dir.read("WorkSpace/one"), "x");
}

TEST_F(DataFileRoutinesTest, ThirteenChartsOpenNothing)
{
    FakeChartWindows charts;
    // Thirteen lines naming the same existing chart make the opener refuse the whole workspace
    // before any chart opens.
    const std::string chart = m_dir.write("A.ACT", "x");
    std::string lines;
    for (int i = 0; i < 13; ++i)
        lines += chart + "\r\n";
    tqtest::ScriptedMessageBox box;
    EXPECT_FALSE(OpenWorkspaceFile(m_dir.write("Big.WSP", lines)));
    EXPECT_TRUE(charts.opened.empty());
    EXPECT_FALSE(OpenWorkspaceFile(m_dir.file("none.WSP"))) << "a file that cannot be read";
}

TEST_F(DataFileRoutinesTest, StyleSheetChartTypeOneToSixBecomesTheDefault)
{
    // Each sheet written here is 6 bytes: a 32-bit float followed by the 16-bit chart type.
    auto writeSheet = [&](const std::string& name, int16_t chartType) {
        std::vector<uint8_t> bytes(6);
        platform::ByteWriter(bytes).f32(2.0f).i16(chartType);
        m_dir.write("StyleSheets/" + name, std::string(bytes.begin(), bytes.end()));
    };
    writeSheet("Three.sty", 3);
    writeSheet("Seven.sty", 7);
    // Traced: index 1 names a sheet of type 7, outside 1 to 6, so the default stays 1. Index 2 is
    // " Three.sty " with its blanks trimmed, and it gives type 3. The empty name at 0, the missing
    // file at 3 and index 5 past the end of the list each leave the default alone.
    programState().StyleSheetNames = {"", "Seven.sty", " Three.sty ", "Missing.sty"};
    programState().DefaultChartType = 1;

    GetStyleSheetChartType(1);
    EXPECT_EQ(programState().DefaultChartType, 1);
    GetStyleSheetChartType(2);
    EXPECT_EQ(programState().DefaultChartType, 3);
    GetStyleSheetChartType(0);
    GetStyleSheetChartType(3);
    GetStyleSheetChartType(5);
    EXPECT_EQ(programState().DefaultChartType, 3);
}

TEST_F(DataFileRoutinesTest, OptionFolderReplacesTheMarketFolder)
{
    // The market code shown in the first three paths is replaced by OPT in any case, under either
    // separator, and also where it starts a folder name. A path without that code comes back
    // unchanged.
    EXPECT_EQ(Internal::optionFolderOf("/home/me/Data/ASX"), "/home/me/Data/OPT");
    EXPECT_EQ(Internal::optionFolderOf("/home/me/data/asx"), "/home/me/data/OPT");
    EXPECT_EQ(Internal::optionFolderOf("%\\Data\\ASX"), "%\\Data\\OPT");
    EXPECT_EQ(Internal::optionFolderOf("/home/me/ASXData"), "/home/me/OPTData");
    EXPECT_EQ(Internal::optionFolderOf("/home/me/NYSE"), "/home/me/NYSE");
}

class RunDataManagerTest : public DataFileRoutinesTest {
protected:
    // The weekday matters only to the clean-up test. The program to start is a shell script that
    // exits at once, made executable by its owner.
    RunDataManagerTest()
    {
        programState().TodaySerial = DateFunctions::MakeDate(2012, 3, 13); // a Tuesday
        programState().CurrentDataPath = m_dir.file("Data/ASX");
        platform::paths::createFolders(programState().CurrentDataPath);
        m_program = m_dir.write("bin/TQ-RizuVorovod", "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(m_program, std::filesystem::perms::owner_all);
    }

    std::string m_program;
};

// A blank parameter is turned into OK2Run, so the call takes the same path as an explicit OK2Run
// and starts without a message.
TEST_F(RunDataManagerTest, BlankParameterStartsTheMainWindowMode)
{
    tqtest::ScriptedMessageBox box;
    std::string parameter = "  ";
    Internal::runDataManager(parameter, m_program);
    EXPECT_EQ(parameter, "OK2Run");
    EXPECT_TRUE(box.messages().empty());
    EXPECT_TRUE(programState().DataManagerStarted);
}

// The start fails, but DataManagerStarted is still set after the one critical message.
TEST_F(RunDataManagerTest, ProgramThatCannotStartIsReportedAndStillMarksTheFolders)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    std::string parameter = "2,/d/BHP.EOD";
    Internal::runDataManager(parameter, m_dir.file("bin/missing"));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The Data Manager program can not be found or is not responding.");
    EXPECT_EQ(box.messages()[0].title, "RizuVorovod Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_TRUE(programState().DataManagerStarted);
}

TEST_F(RunDataManagerTest, RefusesWhileTheDataManagerRuns)
{
    // A live process of ours that runs a program named like the data manager.
    const std::string named = m_dir.file("bin/run/TQ-RizuVorovod");
    platform::paths::createFolders(platform::paths::parent(named));
    // Copying sleep under the data manager's file name gives a live process whose program name
    // matches. The process id stored below is what the launcher checks.
    std::filesystem::copy_file(std::filesystem::exists("/usr/bin/sleep") ? "/usr/bin/sleep" : "/bin/sleep", named);
    const auto pid = platform::startProgram(named, {"60"});
    ASSERT_TRUE(pid);
    {
        // The scoped section sends the writes to the RizuVorovod section. The check at the end
        // shows the current section is General again after the refusal.
        MainIni::ScopedIniSection section("RizuVorovod");
        MainIni::WriteINI("Data Mngr Running", std::to_string(*pid));
    }

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    std::string parameter;
    Internal::runDataManager(parameter, m_program);
    ::kill(static_cast<pid_t>(*pid), SIGTERM);

    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The Data Manager is running. Close the Data Manager and try again.");
    EXPECT_EQ(box.messages()[0].title, "Data Manager Error");
    EXPECT_FALSE(programState().DataManagerStarted);
    EXPECT_EQ(programState().IniSection, "General");
}

TEST_F(RunDataManagerTest, StoredHandleOfAnotherProgramDoesNotBlock)
{
    {
        MainIni::ScopedIniSection section("RizuVorovod");
        // The stored id is this test's own process. It is running but is not the data manager
        // program, so the launcher starts anyway.
        MainIni::WriteINI("Data Mngr Running", std::to_string(platform::currentProcessId()));
    }
    tqtest::ScriptedMessageBox box;
    std::string parameter = "OK2Run";
    Internal::runDataManager(parameter, m_program);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_TRUE(programState().DataManagerStarted);
}

TEST_F(RunDataManagerTest, CrowdedFolderIsOfferedForCleaningOnMondaysOnly)
{
    // 15001 empty data files make the folder crowded enough for the clean-up offer.
    for (int i = 0; i <= 15000; ++i)
        std::ofstream(programState().CurrentDataPath + "/S" + std::to_string(i) + ".EOD");

    tqtest::ScriptedMessageBox box;
    std::string parameter = "OK2Run";
    Internal::runDataManager(parameter, m_program);
    EXPECT_TRUE(box.messages().empty()) << "a Tuesday starts without asking";

    // On Monday 12 March the question is asked. Yes starts only the clean-up and leaves
    // DataManagerStarted false, which is reset here so that the check shows it. No goes on to the
    // ordinary start.
    programState().TodaySerial = DateFunctions::MakeDate(2012, 3, 12);
    programState().DataManagerStarted = false;
    box.answer(platform::IDYES);
    Internal::runDataManager(parameter, m_program);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "The data monitor has detected many inactive stocks.\r\nDo you wish to clean the data service now?");
    EXPECT_EQ(box.messages()[0].title, "Find Non Trading Stocks");
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo + platform::MB_Question);
    EXPECT_FALSE(programState().DataManagerStarted) << "the clean-up start does not mark the folders";

    box.answer(platform::IDNO);
    Internal::runDataManager(parameter, m_program);
    EXPECT_TRUE(programState().DataManagerStarted);
}

} // namespace
