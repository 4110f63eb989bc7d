// Active charts, style sheets and the history range from the main window:
// the names dialogs' choices become, the repair of a moved data file, the
// request's style sheet and indicators, saving, the exit's auto-save and the
// history window's notify texts.

#include "ShellFixture.h"

#include <shell/ActiveChartCommands.h>
#include <shell/StartUp.h>
#include <shell/mdiMainStartup.h>

#include <chart/files/ActiveChartFile.h>
#include <chart/files/ActiveCharts.h>
#include <chart/files/StyleSheets.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <shell/ChartTabs.h>

#include <common/DataFiles.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QLineEdit>

#include <cstdlib>
#include <sys/stat.h>

namespace {

using namespace ActiveChartCommands;

// The table feeds ChosenFileName a path a dialog returned and the extension to save under. The
// rows show the name being cut at its first point and given the upper-case extension, while a
// point in a folder name stays. A reserved device name such as CON or com1 gets "!" before the
// extension. Surrounding spaces are trimmed. A name that climbs out with "..", is empty before its
// extension, or is ".." itself yields an empty string.
TEST(ActiveChartNames, OnlyTheTitleIsCutAndNoNameLeavesItsFolder)
{
    // Each row holds the chosen path, the extension asked for and the exact name expected back.
    const struct {
        const char* chosen;
        const char* extension;
        std::string expected;
    } rows[] = {
        {"/d/Active/My.Chart.act", "ACT", "/d/Active/My.ACT"},
        {"/d/My.Charts/BHP.ACT", "ACT", "/d/My.Charts/BHP.ACT"},
        {"/d/Active/CON", "ACT", "/d/Active/CON!.ACT"},
        {"/d/Active/com1.txt", "PAC", "/d/Active/com1!.PAC"},
        {"  /d/StyleSheets/MINE.sty ", "STY", "/d/StyleSheets/MINE.STY"},
        {"/d/Active/../../etc/x.ACT", "ACT", ""},
        {"/d/Active/.ACT", "ACT", ""},
        {"/d/Active/..", "ACT", ""},
    };
    // The chosen path is streamed into the failure, so a failing row names itself.
    for (const auto& row : rows)
        EXPECT_EQ(ChosenFileName(row.chosen, row.extension), row.expected) << row.chosen;
    // A chart to open is the file chosen, whole.
    EXPECT_EQ(ChosenFileName("/d/Active/My.Chart.act", "ACT", true), "/d/Active/My.Chart.act");
    // Even with the third argument true, a name that does not already end in the extension is cut
    // as for a save: "My.Chart" becomes "My.ACT". "My.Chart.act" above was kept whole because it
    // ended in ".act", matched in either case.
    EXPECT_EQ(ChosenFileName("/d/Active/My.Chart", "ACT", true), "/d/Active/My.ACT");
    // Opening still refuses a name that climbs out with "..", points and all.
    EXPECT_EQ(ChosenFileName("/d/Active/../x.y.ACT", "ACT", true), "");
    // Save kinds 1, 2 and 3 map to REC, PAC and ACT in that order.
    EXPECT_EQ(SaveExtension(1), "REC");
    EXPECT_EQ(SaveExtension(2), "PAC");
    EXPECT_EQ(SaveExtension(3), "ACT");
}

// ParseHistoryNotice takes the comma-separated text the history window posts, with the notice code
// in the first field.
TEST(HistoryNotices, TextsAndBarCounts)
{
    // With code 1 the fields are start, end, new-window flag and period code, and start and end
    // are kept as given even when start is the later one.
    const auto range = ParseHistoryNotice("1,40000,39000,0,1");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->Code, 1);
    EXPECT_EQ(range->Start, 40000);
    EXPECT_EQ(range->End, 39000);
    EXPECT_FALSE(range->NewWindow);
    EXPECT_EQ(range->Period, 5.0f);
    // A fourth field of -1 sets NewWindow and 0 leaves it clear. Period code 1 gives 5 and code 2
    // gives 21.25.
    EXPECT_EQ(ParseHistoryNotice("1,1,2,-1,2")->Period, 21.25f);
    EXPECT_TRUE(ParseHistoryNotice("1,1,2,-1,2")->NewWindow);
    // A period code of 7 gives 1.
    EXPECT_EQ(ParseHistoryNotice("1,1,2,0,7")->Period, 1.0f);
    // Code 103 carries a left and top position instead of a range.
    const auto report = ParseHistoryNotice("103,120,340");
    EXPECT_EQ(report->Left, 120);
    EXPECT_EQ(report->Top, 340);
    EXPECT_EQ(ParseHistoryNotice("101")->Code, 101);
    // Empty text gives no value, so callers must test the result before dereferencing it.
    EXPECT_FALSE(ParseHistoryNotice(""));

    // 39000 to 40000 holds 715 weekdays.
    EXPECT_EQ(HistoryBarCount(39000, 40000, 1), 715);
    // The weekly count divides the 715 weekdays by 5 to give 143. The 21.25 period further down
    // gives 715 / 21.25 = 33.6, cut to 33.
    EXPECT_EQ(HistoryBarCount(39000, 40000, 5), 143);
    // 41200 - 39000 = 2200 days hold about 1571 weekdays, and 30000 to 41000 holds about 1571
    // weeks. Both come back as 1500, so the count stops at 1500 bars whatever the period.
    EXPECT_EQ(HistoryBarCount(39000, 41200, 1), 1500);
    EXPECT_EQ(HistoryBarCount(30000, 41000, 5), 1500);
    // 39000 is 10 October 2006, 40000 is 6 July 2009.
    EXPECT_EQ(HistoryBarCount(39000, 40000, 21.25f), 33);
}

// A started program with the Data/ASX folder as current data path and Active as the active chart
// folder. Indicator menu calls are recorded rather than run.
class ActiveChartCommandsTest : public ShellFixture {
protected:
    // The start-up runs here, in the constructor. Each test asserts m_started.ok before touching
    // the window.
    ActiveChartCommandsTest()
    {
        // Written to the main ini before StartUp::Main, which reads it during the start.
        platform::ini::writeString(programState().MainIniPath, "General", "RunInstallSet", "1");
        // The hooks give the start-up a library version and an empty data-manager run, so no
        // outside program is needed.
        StartUp::StartUpHooks hooks;
        hooks.libraryVersion = [] { return 1.4f; };
        hooks.runDataManager = [](std::string&) {};
        m_started = StartUp::Main(hooks);
        auto& state = programState();
        state.CurrentDataPath = install("Data/ASX");
        // The market's data folder, where a moved data file is looked for.
        state.DataFolders = {};
        // CurrentActivePath is the folder the active chart dialogs open in. Several tests check
        // that a save or open moves it.
        state.CurrentActivePath = install("Active");
        // Set ahead, so opening a chart raises no message box that a scripted box would have to
        // answer.
        state.MessageTags[0] = 1; // no question about an old start date
        platform::paths::createFolders(install("Active"));
        // The lambda captures this. It is dropped when the base destructor resets the main window
        // link, after this fixture's own destructor has run.
        mainWindowLink().CallIndicatorMenu = [this](int16_t id) { m_indicators.push_back(id); };
    }
    // Charts close while the main window still exists. The base destructor then clears the screen
    // table and link and closes the fundamentals.
    ~ActiveChartCommandsTest() override
    {
        for (int16_t n : chart::displayScreens().openScreens())
            chart::displayScreens().closeScreen(n);
        // The checks end first: their thread calls back into the window.
        m_started.passwordChecks.reset();
        // The main window goes last, after the password checks whose thread calls into it.
        m_started.mainWindow.reset();
    }

    // Dereferences the start-up's window, so it is valid only once m_started.ok has been checked.
    mdiMainStartup& window() { return *m_started.mainWindow; }

    // Opens BHP with 1,000 weekdays from 38900 (to 40299).
    frmDisplayScreen* openBhp()
    {
        // 1000 weekday records from 38900 are written as a daily EOD file under Data/ASX.
        const auto records = tqmain::fixture::weekdayRecords(38900, 1000);
        const std::string path = write("Data/ASX/BHP.EOD",
                                       tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, "BHP"), records));
        // The header is read first, so SetChartRequestFromHeader fills the request from the file
        // just written.
        DataFileRoutines::ReadDataFileHeader(path, true);
        DataFileRoutines::SetChartRequestFromHeader(path);
        // Load mode and bar count override what the header set: 200 of the 1000 bars are asked
        // for.
        programState().ChartRequest.LoadMode = 1;
        programState().ChartRequest.BarsToLoad = 200;
        // The flag is on only around the click, so any later File > Open from a test shows its
        // dialog.
        window().OpenWithoutDialog = true;
        window().mnuFileOpen_Click();
        window().OpenWithoutDialog = false;
        // Null when no chart opened, which is why every caller asserts it is non-null.
        return chart::displayScreens().currentScreen();
    }

    // The open chart saved as an active chart at path.
    std::string saveActive(const std::string& relative)
    {
        std::string name = install(relative);
        // The parent is created so names under new subfolders such as My.Charts can be written.
        platform::paths::createFolders(platform::paths::parent(name));
        // Both are passed by reference to SaveActiveChart and start at 0 and -1.
        int16_t isRec = 0;
        int16_t hold = -1;
        chart::displayScreens().currentScreen()->activeCharts().SaveActiveChart(name, "#", isRec, hold);
        // The full path under the install, for reading the file back or opening it again.
        return name;
    }

    // at throws when there is no tab at i, so callers check the chart count first.
    std::string tabCaption(std::size_t i = 0) { return window().picTabBar->tabs().at(i).Caption; }

    StartUp::StartUpResult m_started;
    std::vector<int16_t> m_indicators;
};

// Saves BHP, closes it, then points the saved chart at a data file the data is not in.
TEST_F(ActiveChartCommandsTest, AMovedDataFileIsRepairedOnceTheUserAgrees)
{
    ASSERT_TRUE(m_started.ok);
    ASSERT_NE(openBhp(), nullptr);
    const std::string active = saveActive("Active/BHP.ACT");
    chart::displayScreens().closeScreen(chart::displayScreens().CurrentScreen);
    // The chart remembers a folder the data has since left.
    ASSERT_TRUE(chart::RepairActiveChartLocation(active, "%\\Data\\OLD\\BHP.EOD", "ASX", false));
    const std::string before = read("Active/BHP.ACT");
    // The stored path keeps its backslashes after the install folder, while the candidate uses the
    // install's own separators.
    const std::string stored = install("") + "\\Data\\OLD\\BHP.EOD";
    const std::string candidate = install("Data/ASX/BHP.EOD");
    const std::string question = "File " + stored + " can not be found.\r\nbut a file was found at " + candidate +
                                 ".\r\nDo you wish to change to this file.";
    {
        // No is the only answer scripted, so a second message box would show up in the count
        // below.
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDNO);
        std::string name = active;
        // Returns 0 when no chart opened.
        EXPECT_EQ(window().SetupActiveChart(name, false), 0);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, question);
        EXPECT_EQ(box.messages()[0].title, "Missing Data File");
        EXPECT_EQ(chart::displayScreens().count(), 0);
        EXPECT_EQ(read("Active/BHP.ACT"), before) << "No leaves the file as it was";
    }
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES);
        std::string name = active;
        // Returns 1 here and 2 on the next open, the same as the count of open charts.
        EXPECT_EQ(window().SetupActiveChart(name, false), 1);
        EXPECT_EQ(box.messages().size(), 1u);
        ASSERT_EQ(chart::displayScreens().count(), 1);
        EXPECT_EQ(tabCaption(), "BHP_D");
        const auto location = chart::ReadActiveChartLocation(active, false);
        ASSERT_TRUE(location);
        // Yes rewrote the stored location to the folder the file was found in, still relative to
        // "%".
        EXPECT_EQ(platform::text::trim(location->DataPath), "%\\Data\\ASX\\BHP.EOD");
        // The rewrite keeps the file's length.
        EXPECT_EQ(read("Active/BHP.ACT").size(), before.size());
    }
    // The next open finds the data at once.
    std::string name = active;
    EXPECT_EQ(window().SetupActiveChart(name, false), 2);
    EXPECT_EQ(chart::displayScreens().count(), 2);
}

TEST_F(ActiveChartCommandsTest, ADataFileFoundNowhereNamesTheStoredPath)
{
    ASSERT_TRUE(m_started.ok);
    ASSERT_NE(openBhp(), nullptr);
    const std::string active = saveActive("Active/BHP.ACT");
    chart::displayScreens().closeScreen(chart::displayScreens().CurrentScreen);
    // This location names a file found neither where stored nor in the market's folder.
    ASSERT_TRUE(chart::RepairActiveChartLocation(active, "%\\Data\\OLD\\GONE.EOD", "ASX", false));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    std::string name = active;
    EXPECT_EQ(window().SetupActiveChart(name, false), 0);
    ASSERT_EQ(box.messages().size(), 1u);
    // With no candidate there is no question, only the stored path expanded.
    EXPECT_EQ(box.messages()[0].text, "File " + install("") + "\\Data\\OLD\\GONE.EOD can not be found.");
    EXPECT_EQ(box.messages()[0].title, "Load Error");

    // A name this short opens nothing and raises no new message.
    std::string shortName = "a.b";
    EXPECT_EQ(window().SetupActiveChart(shortName, false), 0) << "too short a name is passed over silently";
}

TEST_F(ActiveChartCommandsTest, TheOpenDialogFindsAChartInAFolderWithAPointInItsName)
{
    ASSERT_TRUE(m_started.ok);
    ASSERT_NE(openBhp(), nullptr);
    const std::string active = saveActive("Active/My.Charts/BHP.ACT");
    chart::displayScreens().closeScreen(chart::displayScreens().CurrentScreen);
    tqtest::ScriptedDialogs dialogs;
    // The first Open answer cancels and the second chooses the chart, one for each click.
    dialogs.answerOpen(std::nullopt).answerOpen(active);
    window().mnuFileLoadChart_Click(); // cancelled
    EXPECT_EQ(chart::displayScreens().count(), 0);
    window().mnuFileLoadChart_Click();
    ASSERT_EQ(chart::displayScreens().count(), 1);
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Open an Active Chart");
    // The dialog starts in CurrentActivePath.
    EXPECT_EQ(dialogs.fileRequests()[0].initialFolder, install("Active"));
    // After the open, CurrentActivePath is the chosen chart's folder, "My.Charts" point and all.
    EXPECT_EQ(programState().CurrentActivePath, install("Active/My.Charts"));
    // Slot 1 of the recent list holds the chart just opened.
    EXPECT_EQ(platform::text::trim(programState().RecentFileSlots[1].Path), active);
}

TEST_F(ActiveChartCommandsTest, TheOpenDialogOpensAChartWithPointsInItsNameItself)
{
    ASSERT_TRUE(m_started.ok);
    ASSERT_NE(openBhp(), nullptr);
    const std::string current = saveActive("Active/BHP.ACT");
    const std::string old = install("Active/BHP.OLD.ACT");
    // The copy's name has two points, so cutting it at the first would open BHP.ACT instead.
    ASSERT_TRUE(platform::writeFileAtomic(old, *platform::readFile(current)));
    chart::displayScreens().closeScreen(chart::displayScreens().CurrentScreen);
    tqtest::ScriptedDialogs dialogs;
    dialogs.answerOpen(old);
    window().mnuFileLoadChart_Click();
    ASSERT_EQ(chart::displayScreens().count(), 1);
    // An open keeps the chosen name whole, so the .OLD copy is what is recorded.
    EXPECT_EQ(platform::text::trim(programState().RecentFileSlots[1].Path), old) << "not BHP.ACT";
}

TEST_F(ActiveChartCommandsTest, RecentActiveChartsAndWorkspacesOpen)
{
    ASSERT_TRUE(m_started.ok);
    ASSERT_NE(openBhp(), nullptr);
    const std::string active = saveActive("Active/BHP.ACT");
    chart::displayScreens().closeScreen(chart::displayScreens().CurrentScreen);
    // The workspace lists the same chart twice, one path per CRLF line.
    const std::string workspace = write("WorkSpace/Two.WSP", active + "\r\n" + active + "\r\n");
    auto& recent = programState().RecentFileSlots;
    recent[1].Path = active;
    recent[2].Path = workspace;
    // This workspace was never written.
    recent[3].Path = install("WorkSpace/Gone.wsp");
    // Recent menu index 0 opens slot 1, so each index is one below its slot.
    window().mnuRecentFiles_Click(0);
    EXPECT_EQ(chart::displayScreens().count(), 1);
    window().mnuRecentFiles_Click(1);
    // The workspace opens a chart for each of its two lines, both of the same file, making three
    // charts with a tab each.
    EXPECT_EQ(chart::displayScreens().count(), 3);
    EXPECT_EQ(window().picTabBar->tabs().size(), 3u);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // Index 2 reaches slot 3, the missing workspace, and only a "can not be found" message
    // results.
    window().mnuRecentFiles_Click(2);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "File " + install("WorkSpace/Gone.wsp") + " can not be found.");
}

TEST_F(ActiveChartCommandsTest, ARequestsStyleSheetComesBeforeItsIndicators)
{
    ASSERT_TRUE(m_started.ok);
    // The slots start zeroed, and only slot 0 is given an indicator id.
    chart::SavedIndicatorSlots entries{};
    entries[0].IndicatorId = 5;
    const auto bytes = chart::EncodeStyleSheet(1, entries);
    write("StyleSheets/THIRD.STY", std::string(bytes.begin(), bytes.end()));
    // Names are indexed from 1, with index 0 empty and a count of 3, so number 3 picks THIRD.STY.
    programState().StyleSheetNames = {"", "FIRST.STY", "SECOND.STY", "THIRD.STY"};
    programState().StyleSheetCount = 3;

    const struct {
        const char* list;
        std::vector<int16_t> expected;
    } rows[] = {{"3,12,7", {5, 12, 7}}, {"0,12", {12}}, {"", {}}};
    for (const auto& row : rows) {
        m_indicators.clear();
        // Each row opens a fresh BHP chart, so every list applies to a new chart.
        ASSERT_NE(openBhp(), nullptr);
        window().ApplyIndicatorList(row.list);
        EXPECT_EQ(m_indicators, row.expected) << row.list;
    }
}

TEST_F(ActiveChartCommandsTest, SavingAnActiveChartMakesItsNameSafe)
{
    ASSERT_TRUE(m_started.ok);
    tqtest::ScriptedDialogs dialogs;
    // With no chart open, the command returns before any save dialog is shown.
    window().mnuFileSaveChart_Click(); // no chart: no dialog at all
    EXPECT_TRUE(dialogs.fileRequests().empty());

    ASSERT_NE(openBhp(), nullptr);
    platform::paths::createFolders(install("Mine"));
    // Four answers are queued for the clicks below. The third click takes two of them: the refused
    // name, then the cancel.
    dialogs.answerSave(install("Mine/My.Chart.act"))
        .answerSave(install("Active/CON"))
        .answerSave(install("Active/../../x.ACT"))
        .answerSave(std::nullopt);
    window().mnuFileSaveChart_Click();
    // "My.Chart.act" is cut at its first point and saved as My.ACT in Mine.
    EXPECT_TRUE(platform::fileExists(install("Mine/My.ACT")));
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Save an Active Chart");
    EXPECT_EQ(dialogs.fileRequests()[0].fileName, "*.ACT");
    // The first dialog starts in CurrentActivePath, Active.
    EXPECT_EQ(dialogs.fileRequests()[0].initialFolder, install("Active"));
    window().mnuFileSaveChart_Click();
    // CON is a device name, so it becomes CON!.ACT.
    EXPECT_TRUE(platform::fileExists(install("Active/CON!.ACT")));
    // The save into Mine moved CurrentActivePath there, so the next dialog opens in Mine.
    EXPECT_EQ(dialogs.fileRequests()[1].initialFolder, install("Mine")) << "the last folder saved into";

    // A name that climbs out of its folder is refused and the dialog comes
    // back; cancelling it saves nothing and leaves the folders alone.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // The refused name raises one message, and the dialog is shown again, which takes the cancel.
    window().mnuFileSaveChart_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The file name '" + install("Active/../../x.ACT") + "' is invalid.");
    EXPECT_EQ(box.messages()[0].title, "File Name Error");
    EXPECT_FALSE(platform::fileExists(m_dir.file("x.ACT")));
    // The CON save moved the path back to Active, and neither the refusal nor the cancel moves it.
    EXPECT_EQ(programState().CurrentActivePath, install("Active"));
    // Four dialogs in all: two saves, the refused name and the cancel.
    EXPECT_EQ(dialogs.fileRequests().size(), 4u);
}

// Saving over an active chart marked read-only, from the File menu: no
// overwrite question that could replace it, a message naming it, and the
// file as it was.
TEST_F(ActiveChartCommandsTest, SavingOverAReadOnlyActiveChartIsRefused)
{
    ASSERT_TRUE(m_started.ok);
    ASSERT_NE(openBhp(), nullptr);
    const std::string kept = install("Active/Kept.ACT");
    m_dir.write("install/Active/Kept.ACT", "the user's chart");
    ::chmod(kept.c_str(), 0444);
    tqtest::ScriptedDialogs dialogs;
    dialogs.answerSave(kept);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // Chosen through the command's menu action, the path the user takes from the File menu.
    ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuFileSaveChart")));
    ASSERT_EQ(box.messages().size(), 1u);
    // The only message is this one, so no replace question came first.
    EXPECT_EQ(box.messages()[0].text, "The active chart " + kept + " could not be written: the file is read-only.");
    EXPECT_EQ(box.messages()[0].title, "Save Active Chart");
    // Content unchanged: nothing was written over the file.
    EXPECT_EQ(m_dir.read("install/Active/Kept.ACT"), "the user's chart");
    ::chmod(kept.c_str(), 0644);
}

// An active chart (F5) or a style sheet (the File menu) saved under a name
// in other letters than a file there: the one replace question names that
// file, No its default; No shows the dialog again and keeps the file, Yes
// replaces it. The folder holds the one file.
TEST_F(ActiveChartCommandsTest, ASaveInOtherLettersAsksOnceAndReplacesTheFileNamed)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen* chartWindow = openBhp();
    ASSERT_NE(chartWindow, nullptr);
    // One indicator gives the chart a style sheet to save; the next test shows the refusal without
    // one.
    chartWindow->SetupIndicator(1);
    platform::paths::createFolders(install("StyleSheets"));
    // Each row names the command, the file already there, the name typed and the dialog's title.
    struct Row {
        const char* command; // a menu item, or empty for the F5 key
        const char* existing;
        const char* typed;
        const char* title;
    } rows[] = {
        {"", "Active/mine.act", "Active/MINE", "Save an Active Chart"},
        {"", "Active/mine.act", "Active/Mine.Chart.ACT", "Save an Active Chart"},
        {"mnuFileStyleSheet(0)", "StyleSheets/mine.sty", "StyleSheets/Mine", "Save a Style Sheet"},
    };
    for (const Row& row : rows) {
        // Each row runs No and then Yes.
        for (const int answer : {platform::IDNO, platform::IDYES}) {
            const std::string label = std::string(row.typed) + (answer == platform::IDYES ? ", Yes" : ", No");
            // The existing file is rewritten each round, so the Yes of the round before cannot
            // hide a wrong No.
            write(row.existing, "old");
            tqtest::ScriptedDialogs dialogs;
            tqtest::ScriptedMessageBox box;
            // Scripts the save dialog to return the typed name and the replace question to return
            // answer.
            tqtest::answerSaveAndReplace(dialogs, box, install(row.typed), answer);
            if (*row.command)
                ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action(row.command))) << label;
            else
                tqtest::typeKey(&window(), Qt::Key_F5);
            ASSERT_EQ(box.messages().size(), 1u) << label;
            const std::string name = platform::paths::fileName(row.existing);
            // The question names the existing file as it is spelled on disk, not as typed.
            EXPECT_EQ(box.messages()[0].text, name + " already exists.\r\nDo you want to replace it?") << label;
            EXPECT_EQ(box.messages()[0].title, row.title) << label;
            // Yes and No buttons, an exclamation icon, and the second button, No, as default.
            EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo + platform::MB_Exclamation + platform::MB_DefaultButton2)
                << label;
            const std::string folder = install(platform::paths::parent(row.existing));
            // The folder lists only the original name, so no second file in other letters was
            // made.
            EXPECT_EQ(platform::paths::list(folder, "mine.*"), std::vector<std::string>{name}) << label;
            if (answer == platform::IDYES)
                EXPECT_NE(read(row.existing), "old") << label;
            else
                EXPECT_EQ(read(row.existing), "old") << label;
        }
    }
}

// A chart without an indicator has no style sheet to save: it is said
// before any name is asked for, and a style sheet there is not asked about.
TEST_F(ActiveChartCommandsTest, AStyleSheetWithNothingToSaveIsRefusedBeforeTheDialog)
{
    ASSERT_TRUE(m_started.ok);
    ASSERT_NE(openBhp(), nullptr);
    write("StyleSheets/MINE.STY", "old");
    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // The chart has no indicator, so the command stops before any dialog.
    ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuFileStyleSheet(0)")));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There are NO indicators that can be saved to a style sheet.");
    EXPECT_EQ(box.messages()[0].title, "Indicator Error");
    // No name was asked for, and so the existing MINE.STY raised no replace question.
    EXPECT_TRUE(dialogs.fileRequests().empty());
    EXPECT_EQ(read("StyleSheets/MINE.STY"), "old");
}

TEST_F(ActiveChartCommandsTest, StyleSheetsSaveOnlyInTheirFolderAndDeleteOnYes)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen* chartWindow = openBhp();
    ASSERT_NE(chartWindow, nullptr);
    chartWindow->SetupIndicator(1);
    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox box;
    // The first answer is outside StyleSheets. After the refusal the dialog comes back and takes
    // the second.
    dialogs.answerSave(install("Elsewhere.sty")).answerSave(install("StyleSheets/mine.sty"));
    box.answer(platform::IDOK);
    window().mnuFileStyleSheet_Click(0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Style Sheets must be saved in the '" + install("StyleSheets") + "' folder.");
    EXPECT_EQ(box.messages()[0].title, "Invalid Folder");
    // Nothing is written elsewhere, under the upper-case name the save would use.
    EXPECT_FALSE(platform::fileExists(install("Elsewhere.STY")));
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Save a Style Sheet");

    window().mnuFileStyleSheet_Click(0);
    ASSERT_TRUE(platform::fileExists(install("StyleSheets/MINE.STY")));
    ASSERT_GE(programState().StyleSheetNames.size(), 2u);
    // The saved name takes index 1 of the style sheet list.
    EXPECT_EQ(programState().StyleSheetNames[1], "MINE.STY");

    // Saved again as "mine" or "mine.old", the style sheet either is
    // written as, MINE.STY, is asked about first; No keeps it and shows the
    // dialog again.
    const std::string saved = read("StyleSheets/MINE.STY");
    // "mine" and "mine.old" both become MINE.STY, since the name is cut at its first point and
    // given the upper-case extension.
    for (const char* typed : {"StyleSheets/mine", "StyleSheets/mine.old"}) {
        box.clear();
        box.answer(platform::IDNO);
        // After No the dialog comes back and this cancel ends the command.
        dialogs.answerSave(install(typed)).answerSave(std::nullopt);
        window().mnuFileStyleSheet_Click(0);
        ASSERT_EQ(box.messages().size(), 1u) << typed;
        EXPECT_EQ(box.messages()[0].text, "MINE.STY already exists.\r\nDo you want to replace it?") << typed;
        EXPECT_EQ(box.messages()[0].title, "Save a Style Sheet") << typed;
        EXPECT_EQ(read("StyleSheets/MINE.STY"), saved) << typed;
    }

    box.clear();
    // Command 1 deletes. Each of the two clicks is answered with the same file.
    dialogs.answerOpen(install("StyleSheets/MINE.STY")).answerOpen(install("StyleSheets/MINE.STY"));
    // The first delete question gets No and the second gets Yes.
    box.answer(platform::IDNO).answer(platform::IDYES);
    window().mnuFileStyleSheet_Click(1);
    EXPECT_TRUE(platform::fileExists(install("StyleSheets/MINE.STY")));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "About to delete " + install("StyleSheets/MINE.STY") + ", CONTINUE?");
    EXPECT_EQ(box.messages()[0].title, "Delete Style Sheet");
    window().mnuFileStyleSheet_Click(1);
    EXPECT_FALSE(platform::fileExists(install("StyleSheets/MINE.STY")));
}

TEST_F(ActiveChartCommandsTest, AHistoryRangeReloadsTheChartWeekly)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen* chartWindow = openBhp();
    ASSERT_NE(chartWindow, nullptr);
    // Setting the text is what runs the notice, and the handler empties the field.
    window().txtViewHistory->setText("1,40000,39000,0,1");
    EXPECT_TRUE(window().txtViewHistory->text().isEmpty());
    const auto& header = chartWindow->state().Header;
    // Period code 1 reloads the chart weekly.
    EXPECT_EQ(header.Period, 5.0f);
    // The tab caption's suffix follows the period: _D daily, _W weekly.
    EXPECT_EQ(tabCaption(), "BHP_W");
    const auto& bars = chartWindow->state().PriceBars;
    ASSERT_GT(chartWindow->state().Header.LoadedBars, 100);
    // Bars are counted from 1. The first may start up to a week before the range, as a weekly bar
    // can.
    EXPECT_GE(bars[1].Date, 39000 - 7);
    // The range was given later date first, and the loaded bars still end by 40000.
    EXPECT_LE(bars[static_cast<std::size_t>(header.LoadedBars)].Date, 40000);
    // Handling the notice writes "0" to the History Window key in the main ini.
    EXPECT_EQ(platform::ini::readString(programState().MainIniPath, "General", "History Window", ""), "0");
    tqtest::keepShot(window(), "main-window-history-range.png");

    // A zoomed chart keeps its range.
    chartWindow->state().ZoomedDisplay = 1;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window().txtViewHistory->setText("1,39000,39500,0,0");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "You can not change period on a zoomed chart.");
    EXPECT_EQ(box.messages()[0].title, "Range Chart");
    // Refused: the header is still weekly.
    EXPECT_EQ(header.Period, 5.0f);

    // Notice 103 clears window 24's open flag and keeps its left and top in WindowPositions.
    window().WindowOpenFlags[24] = true;
    window().txtViewHistory->setText("103,120,340");
    EXPECT_FALSE(window().WindowOpenFlags[24]);
    EXPECT_EQ(window().WindowPositions[24][0], 120);
    EXPECT_EQ(window().WindowPositions[24][1], 340);
}

TEST_F(ActiveChartCommandsTest, ExitSavesEveryChartOnlyOnceTheUserAgrees)
{
    ASSERT_TRUE(m_started.ok);
    ASSERT_NE(openBhp(), nullptr);
    // With auto-save on, exit asks about saving the open charts.
    programState().AutoSaveChart = true;
    // The auto-save file takes the chart's code with an ASD extension under AutoSave.
    const std::string autoSave = install("AutoSave/BHP.ASD");
    tqtest::ScriptedMessageBox box;
    // No cancels the exit: the chart stays open and nothing is saved.
    box.answer(platform::IDNO);
    window().mnuFileExit_Click();
    EXPECT_TRUE(window().ExitCancelled);
    EXPECT_FALSE(window().ClosingAllCharts);
    EXPECT_FALSE(platform::fileExists(autoSave));
    EXPECT_EQ(chart::displayScreens().count(), 1);

    // Yes lets the exit go on and writes the auto-save file.
    box.answer(platform::IDYES);
    window().mnuFileExit_Click();
    EXPECT_FALSE(window().ExitCancelled);
    EXPECT_TRUE(platform::fileExists(autoSave));
}

} // namespace
