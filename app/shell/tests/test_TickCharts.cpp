/*
 * Tests opening minute-data tick charts through the shell's menus, and the index-futures tool bar.
 * The fixture installs intraday support, resets its state and library calls, writes a two-session
 * minute file and registers its folder as the only data folder. Each test then drives menu
 * handlers, dialogs and chart buttons, and checks the resulting chart state, message boxes or
 * window flags.
 */
#include "MinuteFixture.h"
#include "ShellFixture.h"

#include <shell/MainMenus.h>
#include <shell/mdiMainStartup.h>

#include <intraday/Intraday.h>
#include <intraday/TICDataRoutines.h>
#include <intraday/frmOpenTicFile.h>

#include <outside/ticlib02.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <tools/ToolCommands.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>

#include <QApplication>
#include <QListWidget>
#include <QRadioButton>

namespace {

constexpr int32_t kMar16 = 39888;
// Minutes after midnight (589); the tests divide it by 1440 to get the day fraction of a bar's
// date.
constexpr int kOpen = 9 * 60 + 49;
constexpr int kClose = 16 * 60 + 30;

class TickCharts : public StartedShellFixture {
protected:
    TickCharts()
    {
        intraday::InstallIntraday();
        // Fresh TIC state and the real library calls, so a test never inherits a chosen day or a
        // replaced call.
        intraday::ticState() = intraday::TICState{};
        intraday::tickLibrary() = intraday::TickLibraryCalls::library();
        // No minute file of an earlier test stays current in the library.
        double none = 0;
        TICLib02::ReadMINDataFileByBlock("", none);
        spi = install("Data/TIC/FUT-SPI2009.MIN");
        platform::paths::createFolders(install("Data/TIC"));
        EXPECT_TRUE(tqtest::writeMinuteFile(spi, tqtest::minuteSessions({kMar16, kMar16 + 1}, kOpen, kClose)));
        auto& folders = programState().DataFolders;
        // A single data folder, filled from row 1, so the TIC folder is the only one searched.
        folders.Count = 1;
        folders.Rows[1] = {install("Data/TIC"), "TIC", "Halverns Data"};
    }
    // Restores the library calls a test may have replaced, such as GetVersionNumber.
    ~TickCharts() override { intraday::tickLibrary() = intraday::TickLibraryCalls::library(); }

    std::string spi;
};

TEST_F(TickCharts, ATickLibraryOfAnotherVersionIsRefused)
{
    ASSERT_TRUE(m_started.ok);
    // Any version the shell does not accept must stop the open before a chart screen is made.
    intraday::tickLibrary().GetVersionNumber = [](int32_t) { return 3.01f; };
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window().mnuFileOpenTickChart_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The TIC library file is an incorrect version.");
    EXPECT_EQ(box.messages()[0].title, "Version Error");
    EXPECT_EQ(chart::displayScreens().count(), 0);
}

TEST_F(TickCharts, TheChosenDayOpensAsAnIntradayChartAndStepsToTheNextDay)
{
    ASSERT_TRUE(m_started.ok);
    {
        frmOpenTicFile dialog(&window());
        // Chooses interval option 1 and the list row whose day is kMar16, as the first bar date
        // below shows.
        dialog.optTicInterval[1]->click();
        dialog.lstAvailabledates->setCurrentRow(1);
        dialog.btnOK_Click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The menu then uses the choices stored by the accepted dialog instead of showing it; the flag
    // is cleared so later opens ask again.
    window().OpenWithoutDialog = true;
    window().mnuFileOpenTickChart_Click();
    window().OpenWithoutDialog = false;
    frmDisplayScreen* chart = chart::displayScreens().currentScreen();
    ASSERT_NE(chart, nullptr);
    const auto& s = chart->state();
    EXPECT_EQ(s.Header.IntradayChart, 1);
    EXPECT_EQ(s.Header.LoadedBars, 81);
    EXPECT_NEAR(s.PriceBars[1].Date, kMar16 + kOpen / 1440.0, 1e-9);
    EXPECT_EQ(s.Header.Symbol, "FUT-SPI2009");
    // The trading-hours lines of the index-futures tool bar fall inside
    // the session.
    const int16_t lines = s.Objects.LineCount;
    // Button 15 adds trading-hours lines, so the line count must grow.
    tools::ThirdToolBarButton(15, false);
    EXPECT_GT(chart->state().Objects.LineCount, lines);
    tqtest::keepShot(window(), "intraday-chart.png");

    chart->imgTICChartStep_Click(1);
    EXPECT_NEAR(chart->state().PriceBars[1].Date, kMar16 + 1 + kOpen / 1440.0, 1e-9);
    // The scroll file's name ends with 39888, the first day opened, kMar16.
    EXPECT_TRUE(platform::fileExists(install("TICAutoScroll/FUT-SPI20095_39888.ACT")));
}

TEST_F(TickCharts, ARecentMinuteFileReopensOnItsLastDay)
{
    ASSERT_TRUE(m_started.ok);
    // Slot 1 is what menu entry 0 opens; slot indexes run one above the menu index.
    programState().RecentFileSlots[1].Path = spi;
    window().mnuRecentFiles_Click(0);
    frmDisplayScreen* chart = chart::displayScreens().currentScreen();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->state().Header.IntradayChart, 1);
    // 09:50 to 16:30 at one minute.
    EXPECT_EQ(chart->state().Header.LoadedBars, 401);
    // The last day is kMar16 + 1, its first bar stamped at minute 590 (09:50).
    EXPECT_NEAR(chart->state().PriceBars[1].Date, kMar16 + 1 + (kOpen + 1) / 1440.0, 1e-9);

    programState().RecentFileSlots[2].Path = install("Data/TIC/GONE.MIN");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // A listed file that no longer exists reports a load error instead of opening.
    window().mnuRecentFiles_Click(1);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Load Error");
}

} // namespace

namespace {

TEST_F(TickCharts, TheSPIMasterButtonTogglesTheIndexFuturesToolBar)
{
    ASSERT_TRUE(m_started.ok);
    window().show();
    window().ShowChartMenus(true);
    const bool shown = window().pictoolbar3->isVisible();
    window().mainMenus().imgSPIMaster_Click();
    EXPECT_NE(window().pictoolbar3->isVisible(), shown);
    // The tag is "1" while the bar is visible and "0" while hidden.
    EXPECT_EQ(window().toolBar3Tag(), shown ? "0" : "1");
    window().mainMenus().imgSPIMaster_Click();
    EXPECT_EQ(window().pictoolbar3->isVisible(), shown);
    EXPECT_EQ(window().toolBar3Tag(), shown ? "1" : "0");

    // Its SPI master tools want an index-futures chart; the margin
    // calculator opens whatever the chart.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // The click is handled even when its tool refuses, so it still returns true.
    EXPECT_TRUE(window().mainMenus().ThirdToolBarClick(0, false));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "SPI Master Tool Kit");
    EXPECT_TRUE(window().mainMenus().ThirdToolBarClick(6, false));
    EXPECT_TRUE(window().WindowOpenFlags[26]);
    window().mainMenus().CloseOpenToolWindows();
    // The flag clears only once the closed tool window is actually deleted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window().WindowOpenFlags[26]);
}

} // namespace
