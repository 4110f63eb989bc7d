// The chart players reached from the main window: the market scanner's
// "Show Charts" over more results than chart windows may be open.

#include "ShellFixture.h"
#include "ShippedScans.h"

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DataBaseDef.h>

#include <scan/frmScanMarket.h>

#include <signals/frmFloatAutoPlay.h>

#include <platform/testing/userinput.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>

namespace {

class ChartPlayersTest : public StartedShellFixture {
protected:
    ChartPlayersTest() { DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{}; }
    ~ChartPlayersTest() override
    {
        if (frmFloatAutoPlay* panel = frmFloatAutoPlay::instance())
            panel->close();
        if (frmScanMarket* scanner = frmScanMarket::openWindow())
            scanner->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    }

    // count instruments of the ASX folder whose last close is a new high,
    // and the scans database with "New 20 day high".
    void writeRisingMarket(int count)
    {
        for (int k = 0; k < count; ++k) {
            const std::string code = std::string("A") + char('A' + k / 26) + char('A' + k % 26);
            const auto records = tqmain::fixture::weekdayRecords(39000, 300);
            write("Data/ASX/" + code + ".EOD",
                  tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, code, code + " Ltd"), records));
        }
        auto& state = programState();
        state.DataFolders.Count = 1;
        state.DataFolders.Rows[1] = {install("Data/ASX"), "ASX", "Australia"};
        write("Common/.keep", "");
        ASSERT_TRUE(writeShippedScans(install("Common/TQ-Scans.MDB")));
    }

    // F8, the scan ticked, Run Scan: the scanner showing its results.
    frmScanMarket* scanForNewHighs()
    {
        tqtest::typeKey(&window(), Qt::Key_F8);
        frmScanMarket* scanner = frmScanMarket::openWindow();
        if (!scanner)
            return nullptr;
        QTableWidget* grid = scanner->grdScans;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        QTest::mouseClick(scanner->btnRunScan, Qt::LeftButton);
        return scanner;
    }

    // Show Charts, and the player's start once its delay is over.
    frmFloatAutoPlay* showCharts(frmScanMarket& scanner)
    {
        QTest::mouseClick(scanner.btnShowCharts, Qt::LeftButton);
        frmFloatAutoPlay* panel = frmFloatAutoPlay::instance();
        if (panel)
            panel->Timer2_Timer();
        return panel;
    }
};

// Fifteen results with at most twelve chart windows: the player takes the
// place of its own oldest chart, and asks nothing.
TEST_F(ChartPlayersTest, ScanResultsPlayPastTheChartWindowLimitWithoutAQuestion)
{
    ASSERT_TRUE(m_started.ok);
    writeRisingMarket(15);
    frmScanMarket* scanner = scanForNewHighs();
    ASSERT_NE(scanner, nullptr);
    ASSERT_EQ(scanner->lstResults->count(), 15);
    programState().DisplayTime = 1; // each chart's display time over at once

    tqtest::ScriptedMessageBox box; // a question would fail the test
    frmFloatAutoPlay* panel = showCharts(*scanner);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(panel->Label1->text(), TradingSignals::kAllDisplayedText);
    auto& table = chart::displayScreens();
    EXPECT_EQ(table.count(), 12);
    ASSERT_NE(table.currentScreen(), nullptr);
    EXPECT_EQ(table.currentScreen()->state().LoadedSymbol, "AAO") << "the last result is in front";
    shoot(window(), "scan-player-at-the-limit.png");
    shoot(*panel, "scan-player-done.png");
}

// With twelve charts of the user's open, the player asks once to take the
// place of one; a Yes plays every result in that window, a No stops the
// play there, and its Close button then closes it.
TEST_F(ChartPlayersTest, APlayerAmongTheUsersChartsAsksOnceAndCanBeStopped)
{
    ASSERT_TRUE(m_started.ok);
    writeRisingMarket(14);
    // The user's charts, of falling prices that the scan passes over.
    auto falling = tqmain::fixture::weekdayRecords(39000, 300);
    std::reverse(falling.begin(), falling.end());
    for (std::size_t i = 0; i < falling.size(); ++i)
        falling[i].Date = tqmain::fixture::weekdayRecords(39000, 300)[i].Date;
    for (int k = 0; k < 12; ++k) {
        requestDaily("U" + std::to_string(10 + k), 300, falling);
        openWithoutDialog();
    }
    auto& table = chart::displayScreens();
    ASSERT_EQ(table.count(), 12);
    frmScanMarket* scanner = scanForNewHighs();
    ASSERT_NE(scanner, nullptr);
    ASSERT_EQ(scanner->lstResults->count(), 14);
    programState().DisplayTime = 1;

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    frmFloatAutoPlay* panel = showCharts(*scanner);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, chart::kScreensFullTitle);
    EXPECT_EQ(panel->Label1->text(), TradingSignals::kAllDisplayedText);
    EXPECT_EQ(table.count(), 12);
    EXPECT_EQ(table.currentScreen()->state().LoadedSymbol, "AAN");

    box.answer(platform::IDNO);
    panel = showCharts(*scanner);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(box.messages().size(), 2u) << "one question, not one for every result";
    EXPECT_EQ(box.messages()[1].title, chart::kScreensFullTitle);
    EXPECT_FALSE(panel->Playing);
    EXPECT_EQ(panel->labStockPlaying->text(), "Paused. Continue to play charts from:");
    EXPECT_EQ(table.count(), 12);
    shoot(*panel, "scan-player-stopped.png");
    QTest::mouseClick(panel->picButtonBar, Qt::LeftButton, {}, QPoint(4 * 50 + 25, 9));
    EXPECT_EQ(frmFloatAutoPlay::instance(), nullptr) << "Close closes the stopped player";
}

} // namespace
