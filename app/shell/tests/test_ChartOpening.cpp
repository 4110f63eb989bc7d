/*
 * Checks how the shell turns chart windows into tabs and how it opens charts. The pure ChartTabs
 * helpers come first: captions built from a code and a period, tab lookup by window and by x
 * position, and indicator-list parsing. The fixture tests then drive the started shell:
 * requestDaily followed by openWithoutDialog puts a chart on screen, and the Open File window, the
 * recent-file slots and the toolbar and tiling commands are tried in turn. All of these tests
 * share the main window, programState() and the chart::displayScreens() table, and each one first
 * checks m_started.ok.
 */
#include "ShellFixture.h"

#include <shell/ChartTabs.h>
#include <shell/StartUp.h>
#include <shell/frmSplash.h>
#include <shell/mdiMainStartup.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <platform/ini.h>
#include <platform/testing/shots.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QTimer>

#include <cstdlib>

namespace {

using ChartTabs::ChartRow;
using ChartTabs::TabEntry;

// Periods 1, 5 and 21.25 give _D, _W and _M, and the code "ab " comes out trimmed and upper-cased
// as AB. Period 3 has no suffix of its own. In the list it shows _M, the suffix of the entry
// before it, while a lone TabCaption call with an empty suffix gives the bare code. Period 0 gives
// the bare code even after an _M.
TEST(ChartTabs, CaptionsFollowTheCodeAndThePeriod)
{
    const std::vector<ChartRow> windows = {
        {1, "BHP", 1}, {2, "ABCDEFGH", 1}, {3, "ab ", 5}, {4, "AB", 21.25f}, {5, "XY", 3}, {6, "CD", 0}};
    // A long code keeps its whole name and its period.
    const std::vector<TabEntry> expected = {{1, "BHP_D"}, {2, "ABCDEFGH_D"}, {3, "AB_W"},
                                            {4, "AB_M"},  {5, "XY_M"},       {6, "CD"}};
    EXPECT_EQ(ChartTabs::BuildTabList(windows), expected);
    // TabCaption reads and updates this running suffix, so starting it empty is what gives the
    // bare "XY".
    std::string suffix;
    EXPECT_EQ(ChartTabs::TabCaption("XY", 3, suffix), "XY"); // an odd period first: no suffix
}

TEST(ChartTabs, TabsFollowTheWindowsInUseAndClicksFindThem)
{
    // Tabs come out in window-number order, not in the order given, so window 5 lands second.
    const auto tabs = ChartTabs::BuildTabList({{5, "NAB", 1}, {2, "BHP", 5}});
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0], (TabEntry{2, "BHP_W"}));
    EXPECT_EQ(tabs[1], (TabEntry{5, "NAB_D"}));
    // TabOfWindow answers with a 1-based tab number, and 0 for a window that has no tab.
    EXPECT_EQ(ChartTabs::TabOfWindow(tabs, 5), 2);
    EXPECT_EQ(ChartTabs::TabOfWindow(tabs, 3), 0);
    // The x values fit tab = x / 52 + 1: 51 / 52 = 0 gives tab 1, 572 / 52 = 11 gives tab 12, and
    // negative x gives 0.
    for (auto [x, tab] : {std::pair{0, 1}, {51, 1}, {52, 2}, {572, 12}, {-1, 0}})
        EXPECT_EQ(ChartTabs::TabAt(x), tab) << x;
}

// The first number is the style sheet and is kept even when it is 0. Later zeros and negatives are
// dropped, 6.6 rounds to 7, text after an embedded NUL is ignored, and empty or blank text gives a
// default request.
TEST(ChartTabs, IndicatorListGivesTheStyleSheetThenTheIndicators)
{
    using R = ChartTabs::IndicatorListRequest;
    const struct {
        std::string text;
        R expected;
    } rows[] = {
        {"3,12,7", {3, {12, 7}}},
        {"0,12", {0, {12}}},
        {"", {}},
        {"   ", {}},
        {std::string(" 2,9\0,5", 7), {2, {9}}},
        {"1,0,-4,6.6", {1, {7}}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ChartTabs::ParseIndicatorList(row.text), row.expected) << row.text;
}

class ChartOpeningTest : public StartedShellFixture {
protected:
    // The start page counts as shown when any top-level widget is a visible frmSplash.
    static bool startPageShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<frmSplash*>(w) && w->isVisible())
                return true;
        return false;
    }

    bool chartMenusShown() { return window().menuState().chartMenus; }
};

TEST_F(ChartOpeningTest, AFilledRequestOpensAMaximisedChartWithItsTab)
{
    ASSERT_TRUE(m_started.ok);
    requestDaily("BHP", 200);
    openWithoutDialog();

    auto& table = chart::displayScreens();
    ASSERT_EQ(table.count(), 1);
    frmDisplayScreen* chartWindow = table.currentScreen();
    ASSERT_NE(chartWindow, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(chartWindow->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), window().mdiArea);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(chartMenusShown());
    EXPECT_FALSE(startPageShown());
    // OpeningChart is cleared once the open has finished.
    EXPECT_FALSE(window().OpeningChart);
    ASSERT_EQ(window().picTabBar->tabs().size(), 1u);
    EXPECT_EQ(window().picTabBar->tabs()[0].Caption, "BHP_D");
    EXPECT_EQ(window().picTabBar->selected(), 1);
    // Saves a screenshot of the main window with one chart.
    tqtest::keepShot(window(), "main-window-chart.png");

    // A second chart gets the next tab, and clicking the first tab brings
    // its chart back.
    requestDaily("NAB", 100);
    openWithoutDialog();
    ASSERT_EQ(table.count(), 2);
    ASSERT_EQ(window().picTabBar->tabs().size(), 2u);
    EXPECT_EQ(window().picTabBar->selected(), 2);
    // x = 10 falls in tab 1 (10 / 52 + 1).
    window().picTabBar_MouseDown(10);
    EXPECT_EQ(window().picTabBar->selected(), 1);
    // The cover window hid the chart area while the chart came to the front.
    ASSERT_NE(mainWindowLink().frmBlankScreen, nullptr);
    EXPECT_FALSE(mainWindowLink().frmBlankScreen->isVisible());

    // Closing every chart hides the chart menus and brings the start page
    // back.
    for (int16_t n : table.openScreens())
        table.closeScreen(n);
    EXPECT_EQ(table.count(), 0);
    EXPECT_FALSE(chartMenusShown());
    EXPECT_TRUE(startPageShown());
    EXPECT_TRUE(window().picTabBar->tabs().empty());
}

TEST_F(ChartOpeningTest, ACancelledOpenFileWindowOpensNothing)
{
    ASSERT_TRUE(m_started.ok);
    // The zero-delay timer fires once the Open File dialog's modal loop runs and rejects it;
    // without it mnuFileOpen_Click would wait for input.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    window().mnuFileOpen_Click();
    // The cancelled dialog leaves no load mode set.
    EXPECT_EQ(programState().ChartRequest.LoadMode, 0);
    EXPECT_EQ(chart::displayScreens().count(), 0);
    EXPECT_FALSE(chartMenusShown());
    EXPECT_TRUE(startPageShown());
}

TEST_F(ChartOpeningTest, ASecondRequestWhileOneRunsOpensNothing)
{
    ASSERT_TRUE(m_started.ok);
    requestDaily("BHP", 200);
    // Setting the flag stands for an open already under way. The second open must only beep, show
    // no message, and leave the flag as it was.
    window().OpeningChart = true;
    tqtest::ScriptedMessageBox box;
    openWithoutDialog();
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(chart::displayScreens().count(), 0);
    EXPECT_TRUE(window().OpeningChart);
}

} // namespace

namespace {

TEST_F(ChartOpeningTest, ARecentFileOpensWithItsSlotsPeriodAndBars)
{
    ASSERT_TRUE(m_started.ok);
    requestDaily("BHP", 100); // writes the file
    // The menu index is one below the slot index: item 1 reads RecentFileSlots[2], and item 2
    // reads slot 3.
    auto& slot = programState().RecentFileSlots[2];
    slot.Path = install("Data/ASX/BHP.EOD");
    slot.Period = 5;
    slot.BarsLoaded = 40;
    window().mnuRecentFiles_Click(1);
    ASSERT_EQ(chart::displayScreens().count(), 1);
    EXPECT_EQ(programState().ChartRequest.Period, 5);
    EXPECT_EQ(programState().ChartRequest.BarsToLoad, 40);
    // The slot's period 5 gives the _W caption.
    EXPECT_EQ(window().picTabBar->tabs()[0].Caption, "BHP_W");

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // This path is never written, so the open fails with a Load Error box.
    programState().RecentFileSlots[3].Path = install("Data/ASX/GONE.EOD");
    window().mnuRecentFiles_Click(2);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "File " + install("Data/ASX/GONE.EOD") + " can not be found.");
    EXPECT_EQ(box.messages()[0].title, "Load Error");
    // The failed open leaves the first chart as the only one.
    EXPECT_EQ(chart::displayScreens().count(), 1);
}

TEST_F(ChartOpeningTest, ToolBarCommands)
{
    ASSERT_TRUE(m_started.ok);
    QAction* position = window().commands().action("mnuToolBarPos");
    EXPECT_EQ(position->text(), "Toolbar on right");
    // Each click swaps the menu text and moves IndicatorToolbarPosition between 4 and 3.
    window().mnuToolBarPos_Click();
    EXPECT_EQ(position->text(), "Toolbar on left");
    EXPECT_EQ(programState().Settings.IndicatorToolbarPosition, 4);
    window().mnuToolBarPos_Click();
    EXPECT_EQ(position->text(), "Toolbar on right");
    EXPECT_EQ(programState().Settings.IndicatorToolbarPosition, 3);

    requestDaily("BHP", 100);
    openWithoutDialog();
    requestDaily("NAB", 100);
    openWithoutDialog();
    // mnuToolBarFile hides pictoolbar1 and unchecks its action, and a second click shows the
    // toolbar again.
    window().mnuToolBarFile_Click();
    EXPECT_FALSE(window().pictoolbar1->isVisible());
    EXPECT_FALSE(window().commands().action("mnuToolBarFile")->isChecked());
    window().mnuToolBarFile_Click();
    EXPECT_TRUE(window().pictoolbar1->isVisible());

    // Tiling keeps the current chart current.
    window().mnuTileCharts_Click(0);
    EXPECT_EQ(chart::displayScreens().CurrentScreen, 2);
    const auto windows = window().mdiArea->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    // Tiled side by side: the same top edge, with the first window to the left.
    EXPECT_EQ(windows[0]->geometry().top(), windows[1]->geometry().top());
    EXPECT_LT(windows[0]->geometry().left(), windows[1]->geometry().left());
}

} // namespace
