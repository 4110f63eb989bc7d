/*
 * Tests the main window's menu and tool-bar commands. Pure helpers for workspace file names,
 * chart-type buttons and the data-file cycle are checked directly. The rest run through a fixture
 * that starts the whole program, opens charts with the file dialog skipped, triggers menu items by
 * name or clicks tool-bar buttons, and watches the display screens, the shared program state and
 * the top-level windows. Message boxes, file and printer dialogs and the desktop opener are
 * scripted: answers queued beforehand are used by the next prompts, and each prompt is recorded
 * for checking.
 */
#include "ShellFixture.h"

#include <print/Printer.h>

#include <shell/MainCommands.h>
#include <shell/MainMenus.h>
#include <shell/StartUp.h>
#include <shell/frmMessage.h>
#include <shell/mdiMainStartup.h>

#include <chart/overlays/OverlayChart.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <indicatorsettings/frmMyIndicators.h>

#include <fundamentals/frmFundamental4.h>
#include <fundamentals/frmPerformance.h>
#include <fundamentals/frmTop150.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/WebFunctions.h>

#include <platform/db/schema.h>

#include <calculators/CalculatorWindows.h>
#include <calculators/frmCalculator.h>

#include <tools/FloatToolTip.h>

#include <watch/frmWorkspace.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/testing/opener.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>
#include <platform/text.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

using MainCommands::ItemName;

TEST(MainMenus, WorkspaceFileNamesAndFolders)
{
    // Two workspaces already exist in lowercase, so the rows can tell a fresh save apart from a
    // name that matches an existing file without regard to case.
    tqtest::TempDir dir;
    dir.write("Sets/monday.wsp", "Ver 2.00\r\n");
    dir.write("Sets/week.wsp", "Ver 2.00\r\n");
    // Each row pairs the path handed to the save step with the path the workspace is written to;
    // both are joined onto the temporary folder.
    const struct {
        std::string chosen;
        std::string saved;
    } rows[] = {
        // A new workspace keeps the user's letters.
        {"/Sets/Fri.12", "/Sets/Fri.WSP"},
        {"/Sets/tuesday.wsp", "/Sets/tuesday.WSP"},
        {"/MySets/MyWS", "/MySets/MyWS.WSP"}, // folder and name keep their case
        {"/Sets/CON", "/Sets/CON!.WSP"},      // a device name gets its "!"
        // An existing one is written over, in its own letters.
        {"/Sets/monday.wsp", "/Sets/monday.wsp"},
        {"/Sets/MONDAY", "/Sets/monday.wsp"},
        {"/Sets/Week.12", "/Sets/week.wsp"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MainMenus::WorkspaceSavePath(dir.path() + row.chosen), dir.path() + row.saved) << row.chosen;
    // The folder is cut at the last separator, so a folder named like the file higher up the path
    // is kept whole.
    EXPECT_EQ(MainMenus::WorkspaceFolderOf("/d/Sets/Monday.WSP"), "/d/Sets");
    // A folder named like the file further up does not cut the folder short.
    EXPECT_EQ(MainMenus::WorkspaceFolderOf("/d/monday/x/Monday.WSP"), "/d/monday/x");
}

TEST(MainMenus, ChartTypeButtonsAndTheContinuationSwitch)
{
    // Buttons 15 to 19 map in order onto this table. For example, button 17 reads types[17 - 15],
    // which is 3.
    const int types[] = {1, 2, 3, 6, 8};
    for (int button = 15; button <= 19; ++button)
        EXPECT_EQ(MainMenus::ChartTypeOfButton(button), types[button - 15]);
    // A button below the range gives type 0.
    EXPECT_EQ(MainMenus::ChartTypeOfButton(14), 0);
    // The continuation button turns the switch over; the others clear it.
    EXPECT_TRUE(MainMenus::ContinuationAfter(18, false));
    EXPECT_FALSE(MainMenus::ContinuationAfter(18, true));
    for (int button : {15, 16, 17, 19})
        EXPECT_FALSE(MainMenus::ContinuationAfter(button, true)) << button;
}

TEST(MainMenus, NextDataFileCyclesThroughTheSortedFilesAndWraps)
{
    tqtest::TempDir dir;
    // Three data files with mixed-case names and one file of another kind. The four results below
    // wrap after three names, so only the .EOD files join the cycle.
    for (const char* name : {"NAB.EOD", "ANZ.EOD", "bhp.EOD", "notes.txt"})
        dir.write(std::string("Data/") + name, "x");
    const std::string folder = dir.file("Data");
    MainMenus::DataFileCycle cycle;
    std::vector<std::string> opened;
    // Four calls over three files. The sort ignores case, so bhp falls between ANZ and NAB, and
    // the fourth call wraps back to ANZ.
    for (int i = 0; i < 4; ++i)
        opened.push_back(platform::paths::fileName(MainMenus::NextDataFile(cycle, folder)));
    EXPECT_EQ(opened, (std::vector<std::string>{"ANZ.EOD", "bhp.EOD", "NAB.EOD", "ANZ.EOD"}));
    // The list is built once: a file added later is not seen.
    dir.write("Data/AAA.EOD", "x");
    // The cycle carries on from where it stood after the wrap, so it returns bhp.EOD even though
    // AAA.EOD would now sort first.
    EXPECT_EQ(platform::paths::fileName(MainMenus::NextDataFile(cycle, folder)), "bhp.EOD");

    // With no data files, each call returns an empty string and Pos stays at zero, so repeated
    // calls neither fail nor move on.
    MainMenus::DataFileCycle empty;
    tqtest::TempDir none;
    EXPECT_EQ(MainMenus::NextDataFile(empty, none.path()), "");
    EXPECT_EQ(MainMenus::NextDataFile(empty, none.path()), "");
    EXPECT_EQ(empty.Pos, 0);
}

class MainMenusTest : public ShellFixture {
protected:
    // RunInstallSet is written as 1 in the main ini before starting. The hooks give a fixed
    // library version and a data manager that does nothing, so Main starts without running outside
    // programs.
    MainMenusTest()
    {
        platform::ini::writeString(programState().MainIniPath, "General", "RunInstallSet", "1");
        StartUp::StartUpHooks hooks;
        hooks.libraryVersion = [] { return 1.4f; };
        hooks.runDataManager = [](std::string&) {};
        // The result holds the main window, the password checks and the ok flag that every test
        // asserts first.
        m_started = StartUp::Main(hooks);
    }
    ~MainMenusTest() override
    {
        // Every open chart screen is closed before the main window is released.
        for (int16_t n : chart::displayScreens().openScreens())
            chart::displayScreens().closeScreen(n);
        // The checks end first: their thread calls back into the window.
        m_started.passwordChecks.reset();
        m_started.mainWindow.reset();
    }

    mdiMainStartup& window() { return *m_started.mainWindow; }
    MainMenuCommands& menus() { return window().mainMenus(); }

    // Opens a chart for the code. requestDaily writes the code's data file, then the file-open
    // command runs with OpenWithoutDialog set so no file dialog is shown. The flag is cleared
    // straight after, so the window's default is back for the rest of the test.
    void open(const std::string& code)
    {
        requestDaily(code, 120);
        window().OpenWithoutDialog = true;
        window().mnuFileOpen_Click();
        window().OpenWithoutDialog = false;
    }

    // Returns the trimmed symbol loaded in the current chart window, or an empty string when no
    // chart is current.
    std::string currentSymbol()
    {
        frmDisplayScreen* chartWindow = chart::displayScreens().currentScreen();
        return chartWindow ? platform::text::trim(chartWindow->state().LoadedSymbol) : std::string();
    }

    StartUp::StartUpResult m_started;
};

TEST_F(MainMenusTest, RightClicksOnTheOpenButtonStepThroughTheDataFolder)
{
    ASSERT_TRUE(m_started.ok);
    // requestDaily writes each file into Data/ASX; make that the data folder.
    for (const char* code : {"NAB", "ANZ", "BHP"})
        requestDaily(code, 120);
    // A right-click on button 2 steps to the next data file in CurrentDataPath, in the same
    // case-blind order as NextDataFile, and opens it.
    programState().CurrentDataPath = install("Data/ASX");
    std::vector<std::string> opened;
    for (int i = 0; i < 4; ++i) {
        menus().imgTBButton_MouseUp(2, Qt::RightButton);
        opened.push_back(currentSymbol());
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"ANZ", "BHP", "NAB", "ANZ"}));
    // Each step opens a new chart window instead of reloading the current one, so four clicks
    // leave four windows, with ANZ open twice.
    EXPECT_EQ(chart::displayScreens().count(), 4);
}

TEST_F(MainMenusTest, NewWorkspaceUnloadsEveryChartAndClosesToolWindows)
{
    ASSERT_TRUE(m_started.ok);
    for (const char* code : {"BHP", "NAB", "ANZ"})
        open(code);
    ASSERT_EQ(chart::displayScreens().count(), 3);
    // With charts open the clear menu is shown; the new-workspace command must hide it again.
    EXPECT_TRUE(window().commands().isVisible("MMClear"));
    menus().imgToggle_Click(3); // My Indicators, a tool window
    // Looks through the top-level widgets for a visible My Indicators window.
    auto myIndicatorsOpen = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<frmMyIndicators*>(w) && w->isVisible())
                return true;
        return false;
    };
    ASSERT_TRUE(myIndicatorsOpen());

    // trigger reports false for a command that does not run, as the clear command shows later
    // without a chart, so this also checks that the item can run.
    ASSERT_TRUE(window().commands().trigger("mnuFileNew"));
    // Afterwards no chart is left, and the current screen index is back to zero.
    EXPECT_EQ(chart::displayScreens().count(), 0);
    EXPECT_EQ(chart::displayScreens().CurrentScreen, 0);
    for (const char* menu : {"mmCharting", "MMClear", "mmIndicatorMenu"})
        EXPECT_FALSE(window().commands().isVisible(menu)) << menu;
    EXPECT_FALSE(window().pictoolbar1->isVisible());
    EXPECT_FALSE(myIndicatorsOpen());

    // With no chart it only hides the chart menus and resets the flags.
    programState().ClosingProgram = true;
    // ClosingProgram is set just before, so the check after shows that SetupNewScreen clears it
    // even with no chart open.
    window().SetupNewScreen();
    EXPECT_FALSE(programState().ClosingProgram);
    EXPECT_FALSE(window().commands().isVisible("MMClear"));
}

TEST_F(MainMenusTest, ClearAllAsksFirstAndClearsOnlyOnYes)
{
    ASSERT_TRUE(m_started.ok);
    open("BHP");
    frmDisplayScreen* chartWindow = chart::displayScreens().currentScreen();
    ASSERT_NE(chartWindow, nullptr);
    chartWindow->SetupIndicator(1); // RSI
    // A positive IndColumn is taken to mean that indicators are shown on the chart.
    const auto indicatorsShown = [chartWindow] { return chartWindow->state().IndColumn; };
    ASSERT_GT(indicatorsShown(), 0);

    // The scripted box answers No to the single question, so the indicators must stay.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO);
    // ItemName names item 6 of the mnuCLear menu group.
    window().commands().trigger(ItemName("mnuCLear", 6));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "About to clear all of the workspace, CONTINUE?");
    EXPECT_EQ(box.messages()[0].title, "Clear The Screen");
    // The prompt is a Yes/No question, and its style is the sum of the two flags.
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo + platform::MB_Question);
    EXPECT_GT(indicatorsShown(), 0);

    // The tool bar's clear button runs the same command.
    box.answer(platform::IDYES);
    // This time Yes is queued, so the second question clears the indicators.
    menus().imgTBButton_MouseUp(7, Qt::LeftButton);
    EXPECT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(indicatorsShown(), 0);
}

TEST_F(MainMenusTest, ClearAllIndicatorsAndTheClearCommandsNeedAChart)
{
    ASSERT_TRUE(m_started.ok);
    // Without a chart no clear command runs (the menu is hidden).
    EXPECT_FALSE(window().commands().trigger(ItemName("mnuCLear", 3)));
    open("BHP");
    frmDisplayScreen* chartWindow = chart::displayScreens().currentScreen();
    chartWindow->SetupIndicator(1);
    // A second indicator takes IndColumn above 1, so the check below shows that item 3 removes
    // every indicator, not just one.
    chartWindow->SetupIndicator(10);
    ASSERT_GT(chartWindow->state().IndColumn, 1);
    EXPECT_TRUE(window().commands().trigger(ItemName("mnuCLear", 3)));
    EXPECT_EQ(chartWindow->state().IndColumn, 0);
}

TEST_F(MainMenusTest, FundamentalDetailsOpenOnTheActiveChartsCode)
{
    ASSERT_TRUE(m_started.ok);
    // The fundamentals database is created in the install's Common folder with the password the
    // program reads for it, and two companies are added.
    const std::string file = install("Common/Fundamental.MDB");
    const std::string password = DataBaseDef::ReadDatabasePasswords().Fundamentals;
    platform::paths::createFolders(install("Common"));
    ASSERT_TRUE(platform::db::createDatabase(file, DataBaseDef::FundamentalSchema(), password));
    {
        auto database = platform::db::Database::open(file, password);
        ASSERT_TRUE(database);
        ASSERT_TRUE(database->execute("INSERT INTO tblFundamental (Symbol, CompanyName) VALUES (?, ?), (?, ?)",
                                      {"ANZ", "ANZ Bank", "BHP", "BHP Billiton"}));
    }
    // An install's fundamentals come with their dividend database, which
    // the company's details read.
    ASSERT_TRUE(platform::db::createDatabase(install("Common/TQDividend.MDB"), DataBaseDef::DividendSchema(),
                                             DataBaseDef::ReadDatabasePasswords().Dividends));
    auto& commands = window().commands();
    // The fundamentals item is already enabled before any chart is open.
    EXPECT_TRUE(commands.isEnabled(ItemName("mnuFund", 1)));
    open("BHP");
    EXPECT_TRUE(commands.isEnabled(ItemName("MnuFloat", 17))) << "the chart menu's \"Show Fundamental Data....\"";
    // The company window opens on the active chart's code, BHP, not on the table's first company,
    // ANZ.
    ASSERT_TRUE(commands.trigger(ItemName("mnuFund", 1)));
    frmFundamental4* company = frmFundamental4::openWindow();
    ASSERT_NE(company, nullptr);
    EXPECT_TRUE(company->isVisible());
    EXPECT_EQ(company->CurrentCode, "BHP");
    // The window is deleted and the fundamental databases are closed, so the next test starts
    // without them.
    delete company;
    DataBaseDef::CloseFundamentalDatabases();
}

TEST_F(MainMenusTest, TheOverlayItemsWorkAsASequence)
{
    ASSERT_TRUE(m_started.ok);
    open("BHP");
    auto& commands = window().commands();
    // The chart window's own overlay drawing, stored from this chart.
    EXPECT_TRUE(commands.isEnabled("mnuChartChangeScale"));
    // Storing the overlay from this chart sets the shared stored flag. It also relabels
    // MnuFloat(10) to start with the overlay label and enables the plot item.
    ASSERT_TRUE(commands.trigger("mnuChartOverlay"));
    EXPECT_TRUE(chart::storedOverlay().OverlayStored);
    EXPECT_EQ(commands.action(ItemName("MnuFloat", 10))->text().toStdString().rfind("Overlay:- ", 0), 0u);
    EXPECT_TRUE(commands.isEnabled("mnuChartPlotOverlay"));

    // Plotting sets OverlayShown on the current chart and enables the remove item and MnuFloat 11
    // and 12.
    ASSERT_TRUE(commands.trigger("mnuChartPlotOverlay"));
    EXPECT_NE(chart::displayScreens().currentScreen()->state().Header.OverlayShown, 0);
    for (const char* item : {"mnuChartRemoveOverlay", "MnuFloat(11)", "MnuFloat(12)"})
        EXPECT_TRUE(commands.action(item)->isEnabled()) << item;

    // Removing clears OverlayShown and disables those items again, together with mnuIndOther(3).
    ASSERT_TRUE(commands.trigger("mnuChartRemoveOverlay"));
    frmDisplayScreen* chartWindow = chart::displayScreens().currentScreen();
    EXPECT_EQ(chartWindow->state().Header.OverlayShown, 0);
    for (const char* item : {"MnuFloat(11)", "MnuFloat(12)", "mnuIndOther(3)"})
        EXPECT_FALSE(commands.action(item)->isEnabled()) << item;
    // The shared overlay store is set again with empty data before the test ends.
    chart::StoreOverlay(true, {}, {});
}

TEST_F(MainMenusTest, WorkspacesAreSavedUnderTheCutNameAndMoveTheFolder)
{
    ASSERT_TRUE(m_started.ok);
    open("BHP");
    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox box;
    const std::string sets = install("Sets");
    platform::paths::createFolders(sets);
    // The save dialog returns Week.12. As in WorkspaceSavePath's first row, the extension is
    // replaced and the file is written as Week.WSP.
    dialogs.answerSave(sets + "/Week.12");
    // The choosing window lists the open chart ticked; OK saves it.
    int listed = 0;
    // The chooser is modal and blocks inside trigger. Its handling is therefore queued on the
    // event loop: it records how many charts are listed and presses OK.
    QTimer::singleShot(0, [&listed] {
        if (auto* choose = dynamic_cast<frmWorkspace*>(QApplication::activeModalWidget())) {
            listed = choose->listedCount();
            choose->btnOK_Click();
        }
    });
    ASSERT_TRUE(window().commands().trigger("mnuFileSaveWorkSpace"));
    EXPECT_EQ(listed, 1);
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Save Workspace");
    EXPECT_TRUE(platform::fileExists(sets + "/Week.WSP"));
    // Saving moves WorkspaceFolder to the folder of the saved file.
    EXPECT_EQ(programState().WorkspaceFolder, sets);

    // Opened again, the workspace's chart is back and the workspace joins
    // the recent files.
    window().SetupNewScreen();
    dialogs.answerOpen(sets + "/Week.WSP");
    // The fixture's bars lie far back: the warning window asks.
    tqtest::userinput::whenModal<frmMessage>([](frmMessage& warning) { warning.btnOK_Click(); });
    window().commands().trigger("mnuFileOpenWorkSpace");
    EXPECT_EQ(chart::displayScreens().count(), 1);
    // The opened workspace takes slot 1 of the recent files.
    EXPECT_EQ(platform::paths::fileName(programState().RecentFileSlots[1].Path), "Week.WSP");

    // Cancel changes nothing; a chosen file's folder becomes the folder.
    dialogs.answerOpen(std::nullopt);
    window().commands().trigger("mnuFileOpenWorkSpace");
    EXPECT_EQ(programState().WorkspaceFolder, sets);
    const std::string monday = write("Other/Monday.WSP", "");
    dialogs.answerOpen(monday);
    window().commands().trigger("mnuFileOpenWorkSpace");
    EXPECT_EQ(dialogs.fileRequests().back().title, "Open Workspace file");
    // The dialog starts in the folder left by the save. Choosing Other/Monday.WSP moves the folder
    // there, even though the file is empty.
    EXPECT_EQ(dialogs.fileRequests().back().initialFolder, sets);
    EXPECT_EQ(programState().WorkspaceFolder, install("Other"));
}

TEST_F(MainMenusTest, PlayWorkspaceChartsNeedsAWorkspaceFile)
{
    ASSERT_TRUE(m_started.ok);
    // The auto-play panel is there from the start; the test takes its place.
    EXPECT_TRUE(window().commands().isEnabled("mnuFilePlayWorkSpace"));
    std::vector<std::string> played;
    // ShowAutoPlay is replaced, so the list it would play is captured instead.
    menus().ShowAutoPlay = [&played](const std::vector<std::string>& names) { played = names; };

    programState().WorkspaceFolder = install("WS");
    platform::paths::createFolders(install("WS"));
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        // An empty workspace folder gives one error message, and nothing is played.
        window().commands().trigger("mnuFilePlayWorkSpace");
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "No workspace files exist.");
        EXPECT_EQ(box.messages()[0].title, "Workspace Error");
        EXPECT_TRUE(played.empty());
    }
    write("WS/b.WSP", "");
    write("WS/A.WSP", "");
    window().commands().trigger("mnuFilePlayWorkSpace");
    // The list starts with an empty entry, followed by the names sorted without regard to case, so
    // A.WSP comes before b.WSP.
    EXPECT_EQ(played, (std::vector<std::string>{"", "A.WSP", "b.WSP"}));
}

TEST_F(MainMenusTest, TheDataInstallerAndThePrinterSetUpReportWhatTheyFound)
{
    ASSERT_TRUE(m_started.ok);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // The test install has no installer program, so the item reports an error.
    window().commands().trigger(ItemName("mnuFileDataSets", 1));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The Data Installation program can not be found or is not responding.");
    EXPECT_EQ(box.messages()[0].title, "CD Data Installer Error");

    // The printer set up is named after OK and after Cancel alike: a PDF
    // file chosen, or a printer this machine does not have, prints PDF
    // files.
    tqtest::ScriptedDialogs dialogs;
    platform::PrinterChoice pdf;
    pdf.toPdf = true;
    platform::PrinterChoice office;
    office.printerName = "No Such Office Printer";
    // Three printer dialogs are scripted: a PDF choice, a cancel, and a printer name this machine
    // lacks.
    dialogs.answerPrinter(pdf).answerPrinter(std::nullopt).answerPrinter(office);
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    for (int i = 0; i < 3; ++i)
        window().commands().trigger("mnuFilePrintSetup");
    // Message 0 is the installer's. Messages 1 to 3 name the printer set up after each dialog, and
    // each is PDF.
    ASSERT_EQ(box.messages().size(), 4u);
    EXPECT_EQ(box.messages()[1].text, "PDF");
    EXPECT_EQ(box.messages()[2].text, "PDF");
    EXPECT_EQ(box.messages()[3].text, "PDF");
    // The printer is set up again with an empty choice before the test ends.
    print::printer().SetUp({});
}

// Without a help file or the on-line support program in the install folder,
// the Services items and the F1 key say so rather than do nothing.
TEST_F(MainMenusTest, TheHelpAndTheOnLineSupportSayWhenTheyAreNotInstalled)
{
    ASSERT_TRUE(m_started.ok);
    window().show();
    const std::string help = install("tqt.chm");
    const std::string support = install("Common/TQOnLineSupport.exe");
    // The expected message names the full path where the help file was looked for.
    const std::string helpText = "The help file " + help + " is not installed, so there is no help to show.";
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    // The Services menu stands in the menu bar's overflow on the test's
    // screen: its items are triggered, the help's key is pressed.
    ASSERT_TRUE(window().commands().trigger(ItemName("mnuServices", 3)));
    // F1 on the main window gives the same message as Services item 3.
    tqtest::typeKey(&window(), Qt::Key_F1);
    ASSERT_TRUE(window().commands().trigger(ItemName("mnuServices", 4)));
    ASSERT_EQ(box.messages().size(), 3u);
    for (int k : {0, 1}) {
        EXPECT_EQ(box.messages()[k].text, helpText) << k;
        EXPECT_EQ(box.messages()[k].title, "TQ-Tarnwick Help") << k;
    }
    EXPECT_EQ(box.messages()[2].text, "The on-line support program " + support + " is not installed.");
    EXPECT_EQ(box.messages()[2].title, "On Line Support");
    // Each of the three messages comes with a beep.
    EXPECT_EQ(box.beeps(), 3);
}

// With the help file in place, F1 and "Help for TQ-Tarnwick...." hand it to
// the desktop's opener, and say so when it could not be shown: no program
// for it, the program failed, or no opener at all.
TEST_F(MainMenusTest, TheHelpSaysWhenTheDesktopCannotShowIt)
{
    ASSERT_TRUE(m_started.ok);
    window().show();
    const std::string help = write("tqt.chm", "help");
    // The opener is scripted: answer sets the code the next open reports, and targets records each
    // file handed over.
    tqtest::StandInOpener opener;
    const std::string text = "The help file " + help + " could not be opened: ";
    const struct {
        const char* name;
        int code; // the opener's answer; -1 no opener at all
        bool key;
        std::string message;
    } rows[] = {
        {"shown", 0, true, ""},
        {"no program for it", 3, true, text + "the desktop has no program that shows it."},
        {"its program failed", 4, false, text + "the program that shows it failed."},
        {"no opener", -1, false, text + "the desktop has no program that shows it (xdg-open is missing)."},
    };
    for (const auto& row : rows) {
        opener.answer(row.code);
        tqtest::ScriptedMessageBox box;
        if (!row.message.empty())
            box.answer(platform::IDOK);
        if (row.key)
            tqtest::typeKey(&window(), Qt::Key_F1);
        else
            ASSERT_TRUE(window().commands().trigger(ItemName("mnuServices", 3)));
        // waitForOpeners waits for the opens started in this row before the messages are read.
        EXPECT_TRUE(tqtest::StandInOpener::waitForOpeners()) << row.name;
        if (row.message.empty()) {
            EXPECT_TRUE(box.messages().empty()) << row.name;
            continue;
        }
        ASSERT_EQ(box.messages().size(), 1u) << row.name;
        EXPECT_EQ(box.messages()[0].text, row.message) << row.name;
        EXPECT_EQ(box.messages()[0].title, "TQ-Tarnwick Help") << row.name;
        EXPECT_EQ(box.beeps(), 1) << row.name;
    }
    // There are four rows but three targets: with no opener at all, nothing is handed over.
    EXPECT_EQ(opener.targets(), std::vector<std::string>(3, help)) << "the help file, three times";
}

// "Brindle Markets OnLine" hands the maker's page to the desktop's
// opener once the user has said OK, and says under "Internet Error" when
// the desktop could not show it: no browser for it, the browser failed, or
// no opener at all.
TEST_F(MainMenusTest, TheWebSiteSaysWhenTheDesktopCannotShowIt)
{
    ASSERT_TRUE(m_started.ok);
    window().show();
    tqtest::StandInOpener opener;
    const std::string problem =
        "There is a problem accessing the Brindle Markets web site. Try logging onto the internet manually.";
    const struct {
        const char* name;
        int code; // the opener's answer; -1 no opener at all
        bool refused;
    } rows[] = {
        {"shown", 0, false},
        {"no browser for it", 3, true},
        {"the browser failed", 4, true},
        {"no opener", -1, true},
    };
    for (const auto& row : rows) {
        opener.answer(row.code);
        // Every row answers the confirming question with OK; refused rows queue a second OK for
        // the error message.
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        if (row.refused)
            box.answer(platform::IDOK);
        ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action(ItemName("mnuServices", 0)))) << row.name;
        EXPECT_TRUE(tqtest::StandInOpener::waitForOpeners()) << row.name;
        // A refused row shows two messages and two beeps; a shown page shows only the question.
        ASSERT_EQ(box.messages().size(), row.refused ? 2u : 1u) << row.name;
        EXPECT_EQ(box.messages()[0].text,
                  "You are about to access Brindle Markets web site.\r\n\r\nClick 'OK' to proceed or 'Cancel' to quit.")
            << row.name;
        EXPECT_EQ(box.beeps(), row.refused ? 2 : 1) << row.name << ": the question's, and the refusal's";
        if (!row.refused)
            continue;
        EXPECT_EQ(box.messages()[1].text, problem) << row.name;
        EXPECT_EQ(box.messages()[1].title, "Internet Error") << row.name;
        EXPECT_EQ(box.messages()[1].style, platform::MB_Critical) << row.name;
    }
    // As with the help, the no-opener row hands nothing over, so the page appears three times.
    EXPECT_EQ(opener.targets(), std::vector<std::string>(3, WebFunctions::GetURL(1))) << "the maker's page, three times";
}

TEST_F(MainMenusTest, ToolBarButtonsFollowTheirCommandsAndDrawTheirEdges)
{
    ASSERT_TRUE(m_started.ok);
    open("BHP");
    const auto enabled = [this](int button) {
        return window().imgTBButton[static_cast<std::size_t>(button)]->isEnabled();
    };
    // With a chart open, each of these buttons is enabled along with its command.
    for (int button : {0, 2, 5, 6, 7, 8, 9, 10, 11, 21, 22, 30, 35, 39})
        EXPECT_TRUE(enabled(button)) << button;

    const auto edge = [this](int button) {
        return window().imgTBButton[static_cast<std::size_t>(button)]->frameStyle();
    };
    // Hovering gives a raised panel edge and pressing gives a sunken one; the frame style holds
    // both the shape and the shadow.
    constexpr int raised = QFrame::Panel | QFrame::Raised;
    constexpr int sunken = QFrame::Panel | QFrame::Sunken;
    menus().imgTBButton_MouseMove(9);
    // Hovering records button 9 as LastTBButton.
    EXPECT_EQ(window().LastTBButton, 9);
    EXPECT_EQ(edge(9), raised);
    menus().imgTBButton_MouseDown(10);
    EXPECT_EQ(edge(10), sunken);
    EXPECT_EQ(edge(9), int(QFrame::NoFrame)); // one edge at a time
    // The weekly button shows the chart's weekly bars and leaves no edge.
    menus().imgTBButton_MouseUp(10, Qt::LeftButton, 5, 5);
    EXPECT_EQ(edge(10), int(QFrame::NoFrame));
    // The current chart's Period is now 5.
    EXPECT_EQ(chart::displayScreens().currentScreen()->state().Header.Period, 5.0f);
    menus().imgTBButton_MouseDown(35);
    EXPECT_EQ(edge(35), int(QFrame::NoFrame)); // no pressed edge on the simulated-chart button
}

TEST_F(MainMenusTest, PanelTogglesNeedAChartAndHideThePriceBars)
{
    ASSERT_TRUE(m_started.ok);
    // Toggle 4 is enabled without a chart, yet a click on toggle 2 does nothing then.
    EXPECT_TRUE(window().imgToggle[4]->isEnabled());
    menus().imgToggle_Click(2); // no chart: nothing
    open("BHP");
    frmDisplayScreen* chartWindow = chart::displayScreens().currentScreen();
    const bool before = chartWindow->state().PriceBarsHidden;
    // With a chart, toggle 2 flips PriceBarsHidden from whatever it was.
    menus().imgToggle_Click(2);
    EXPECT_NE(chartWindow->state().PriceBarsHidden, before);
    // The statistics toggle opens the information panel, and closes it again.
    menus().imgToggle_Click(1);
    // The open panel takes part of the width, so ChartWidthShare drops below 1; closing the panel
    // gives it back exactly.
    EXPECT_TRUE(chartWindow->informationPanelOpen());
    EXPECT_LT(chartWindow->state().ChartWidthShare, 1.0f);
    menus().imgToggle_Click(1);
    EXPECT_FALSE(chartWindow->informationPanelOpen());
    EXPECT_EQ(chartWindow->state().ChartWidthShare, 1.0f);
}

TEST_F(MainMenusTest, TheTogglesTipFollowsThePointerAndGoesWhenItLeaves)
{
    ASSERT_TRUE(m_started.ok);
    open("BHP");
    window().resize(1000, 700);
    QWidget* bar = window().picStatusBar;
    // Sends a mouse move at (3, 3) inside the widget, with the matching global point, straight to
    // that widget.
    auto moveOver = [](QWidget* widget) {
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    };
    using tools::frmFloatToolTip;
    moveOver(window().imgToggle[1]);
    // openWindow gives the single tool-tip window while it is open, and null once it has closed.
    frmFloatToolTip* tip = frmFloatToolTip::openWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->labToolTip->text(), "Show/Hide Chart Statistics");
    // The tip lines up with the toggle's left edge and ends just above the status bar.
    EXPECT_EQ(tip->x(), window().imgToggle[1]->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(tip->geometry().bottom() + 1, bar->mapToGlobal(QPoint(0, 0)).y() - 5) << "80 twips above the bar";
    EXPECT_GE(tip->width(), tip->labToolTip->sizeHint().width() + 3) << "the text and 50 twips";
    // When shots are kept, the tip is painted over a grab of the window at its place, and the
    // bottom 120 pixels are saved.
    if (tqtest::keepingShots()) {
        QImage shot = window().grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(window().mapFromGlobal(tip->pos()), tip->grab());
        painter.end();
        tqtest::keepShot(shot.copy(0, shot.height() - 120, 500, 120), "toggle-tip.png");
    }

    // The next toggle takes the open tip over.
    moveOver(window().imgToggle[4]);
    // The same window is reused, with the new text and place.
    EXPECT_EQ(frmFloatToolTip::openWindow(), tip);
    EXPECT_EQ(tip->labToolTip->text(), "Show/Hide Trade Planner");
    EXPECT_EQ(tip->x(), window().imgToggle[4]->mapToGlobal(QPoint(0, 0)).x());

    // Onto the tip, onto the bar, over a chart pane: each closes it.
    for (QWidget* away : {static_cast<QWidget*>(tip->labToolTip), bar,
                          static_cast<QWidget*>(chart::displayScreens().currentScreen()->DisplayArea[0])}) {
        // Each pass reopens the tip on toggle 0 before moving away, so every target is checked on
        // its own.
        moveOver(window().imgToggle[0]);
        ASSERT_NE(frmFloatToolTip::openWindow(), nullptr);
        moveOver(away);
        EXPECT_EQ(frmFloatToolTip::openWindow(), nullptr) << away->objectName().toStdString();
    }
    // Posted deferred deletions run now, before the fixture releases the main window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

namespace {

TEST_F(MainMenusTest, TheCalculatorItemsOpenTheirWindows)
{
    ASSERT_TRUE(m_started.ok);
    open("BHP");
    auto& commands = window().commands();
    // CurrentChartSymbol reads the open chart's code for the option windows.
    EXPECT_EQ(CalculatorWindows::CurrentChartSymbol(), "BHP") << "the option windows preselect the chart's code";
    for (const char* item : {"mnuPortFixedCalc", "mnuPortLoanCalc", "mnuPortCalcStd", "mnuoptions(0)",
                             "mnuoptions(4)", "mnuoptions(6)", "mnuoptions(7)"})
        EXPECT_TRUE(commands.isEnabled(item)) << item;

    std::vector<std::string> shown;
    // Both calculators are modal. A queued call records the modal window's title and closes it, so
    // that trigger can return.
    for (const char* item : {"mnuPortFixedCalc", "mnuPortLoanCalc"}) {
        QTimer::singleShot(0, [&shown] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown.push_back(modal->windowTitle().toStdString());
                modal->close();
            }
        });
        EXPECT_TRUE(commands.trigger(item)) << item;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Fixed Interest Calculator", "Loan Payment Calculator"}));

    ASSERT_TRUE(commands.trigger("mnuPortCalcStd"));
    frmCalculator* calculator = frmCalculator::openWindow();
    ASSERT_TRUE(calculator);
    // A second trigger shows the existing calculator again instead of making another.
    ASSERT_TRUE(commands.trigger("mnuPortCalcStd"));
    EXPECT_EQ(frmCalculator::openWindow(), calculator) << "one calculator, shown again";
    delete calculator;
}

// A window that keeps itself open.
class StubbornWindow : public QDialog {
protected:
    // Ignoring every close event gives CloseSecondaryWindows a window that refuses to close.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST_F(MainMenusTest, TheMarketOverviewItemsOpenTheirWindowsAndClosingCarriesOnPastARefusal)
{
    ASSERT_TRUE(m_started.ok);
    open("BHP");
    // A quick-view list with one entry gives the performance window one result.
    write("QuickView/Shares.QCV", "BHP.EOD,ASX\r\n");
    auto& commands = window().commands();
    for (const char* item : {"MnuScans(2)", "MnuScans(5)", "mnuoptions(1)"})
        EXPECT_TRUE(commands.isEnabled(item)) << item;
    // The data path points at Data/ASX, where the opened chart's file was written.
    programState().CurrentDataPath = install("Data/ASX");
    ASSERT_TRUE(commands.trigger("MnuScans(2)"));
    ASSERT_TRUE(frmPerformance::openWindow());
    EXPECT_EQ(frmPerformance::openWindow()->ResultCount, 1);
    // No last-price database here: the library says so and the list is empty.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // Without a last-price database, the top-150 window opens empty after one File Error message.
    ASSERT_TRUE(commands.trigger("MnuScans(5)"));
    ASSERT_TRUE(frmTop150::openWindow());
    EXPECT_EQ(frmTop150::openWindow()->Top150Count, 0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "File Error");

    StubbornWindow stubborn;
    stubborn.setWindowTitle("Stubborn");
    stubborn.show();
    box.clear();
    box.answer(platform::IDOK);
    // The performance and top-150 windows still close even though the stubborn window refuses. The
    // windows left open are then named together in one message.
    window().CloseSecondaryWindows();
    // Deferred deletions run, so openWindow can report the closed windows as gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmPerformance::openWindow());
    EXPECT_FALSE(frmTop150::openWindow());
    EXPECT_TRUE(stubborn.isVisible());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "TQ-Tarnwick");
    EXPECT_EQ(box.messages()[0].text, "These windows could not be closed:\r\nStubborn");
}

} // namespace
