// The indicator commands and tool bar of the running main window on a chart
// of a fixture file.

#include "ShellFixture.h"

#include <shell/IndicatorMenu.h>
#include <shell/IndicatorToolBar.h>
#include <shell/StartUp.h>
#include <shell/frmMessage.h>
#include <shell/mdiMainStartup.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDataWindow.h>
#include <chart/windows/frmDisplayScreen.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/ini.h>
#include <platform/text.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

class IndicatorChartTest : public ShellFixture {
protected:
    IndicatorChartTest()
    {
        platform::ini::writeString(programState().MainIniPath, "General", "RunInstallSet", "1");
        StartUp::StartUpHooks hooks;
        hooks.libraryVersion = [] { return 1.4f; };
        hooks.runDataManager = [](std::string&) {};
        m_started = StartUp::Main(hooks);
    }
    ~IndicatorChartTest() override
    {
        for (int16_t n : chart::displayScreens().openScreens())
            chart::displayScreens().closeScreen(n);
        // The checks end first: their thread calls back into the window.
        m_started.passwordChecks.reset();
        m_started.mainWindow.reset();
    }

    mdiMainStartup& window() { return *m_started.mainWindow; }

    // A chart of 250 of 450 bars that rise and fall in waves, with volume
    // and open interest, so that every oscillator has a range to show.
    frmDisplayScreen& openChart(float period)
    {
        std::vector<PriceBar> records;
        int32_t date = 39000;
        for (int i = 0; i < 450; ++i, date = INCDATE(date)) {
            const float close = 20.0f + 4.0f * static_cast<float>(std::sin(i / 6.0)) + 0.02f * static_cast<float>(i);
            const float open = close - 0.3f * static_cast<float>(std::cos(i / 2.0));
            records.push_back(tqmain::fixture::makeBar(date, open, std::max(open, close) + 0.4f + 0.1f * (i % 3),
                                                       std::min(open, close) - 0.4f, close, 5000 + 900 * (i % 7),
                                                       100 + 13 * (i % 5)));
        }
        requestDaily("BHP", 250);
        write("Data/ASX/BHP.EOD", tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, "BHP"), records));
        programState().ChartRequest.Period = period;
        programState().ChartRequest.RecordCount = 450;
        window().OpenWithoutDialog = true;
        window().mnuFileOpen_Click();
        window().OpenWithoutDialog = false;
        return *chart::displayScreens().currentScreen();
    }

    static std::vector<int16_t> placedIds(const frmDisplayScreen& chartWindow)
    {
        std::vector<int16_t> ids;
        for (const auto& slot : chartWindow.state().IndicatorSlots)
            if (slot.IndicatorId != 0)
                ids.push_back(slot.IndicatorId);
        return ids;
    }

    StartUp::StartUpResult m_started;
};

TEST_F(IndicatorChartTest, TheLinksCallIndicatorMenuPlacesOnTheCurrentChart)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen& chartWindow = openChart(1);
    ASSERT_TRUE(mainWindowLink().CallIndicatorMenu);
    mainWindowLink().CallIndicatorMenu(1);
    EXPECT_EQ(placedIds(chartWindow), std::vector<int16_t>{1});
    mainWindowLink().CallIndicatorMenu(58); // a menu item without an entry
    EXPECT_EQ(placedIds(chartWindow), std::vector<int16_t>{1});
}

// Every indicator item places its id. The indicators that read files
// beside the chart's own or the overlay chart refuse on this fixture with
// their own messages; the chart's tests place them with those files.
TEST_F(IndicatorChartTest, EveryIndicatorItemPlotsItsIdOnAChart)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen& chartWindow = openChart(1);
    const std::set<int> needMoreThanBars = {76, 83, 84, 85, 86, 89};
    int walked = 0;
    for (const IndicatorMenu::MenuCommand& command : IndicatorMenu::MenuCommands()) {
        if (command.kind == IndicatorMenu::Kind::Alias || command.kind == IndicatorMenu::Kind::VolumeChart ||
            command.kind == IndicatorMenu::Kind::Kestrel)
            continue;
        if (needMoreThanBars.count(command.id))
            continue;
        tqtest::ScriptedMessageBox messages; // any message fails
        if (command.id == 51) // the birth date, then the start of the cycles
            messages.answerInput("15/07/1996").answerInput("01/01/2008");
        chartWindow.RemoveAll(0);
        EXPECT_TRUE(window().commands().trigger(command.name)) << command.name;
        const auto ids = placedIds(chartWindow);
        EXPECT_FALSE(ids.empty()) << command.name;
        if (!ids.empty()) {
            EXPECT_EQ(ids.front(), command.id) << command.name;
        }
        ++walked;
    }
    EXPECT_EQ(walked, 58); // the 63 items that place an indicator, less the five that read other files
}

TEST_F(IndicatorChartTest, KestrelIndicatorsOnAWeeklyChartAreRefused)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen& chartWindow = openChart(5);
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK);
    window().commands().trigger("mnuIndWRT");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].title, "Incorrect Chart Period");
    EXPECT_TRUE(placedIds(chartWindow).empty());
}

TEST_F(IndicatorChartTest, HullMultipleMovingAverageLeavesTheHullChoiceInRecord25)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen& chartWindow = openChart(1);
    settingsStore().Indicators[25].Value5 = 0;
    window().commands().trigger("mnuIndHMMA");
    EXPECT_EQ(settingsStore().Indicators[25].Value5, 1.0f);
    const auto ids = placedIds(chartWindow);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), 25);
}

// The data window shows each indicator line as it is and every label
// whole: TRIX's trigger without the offset the pane lifts both lines by,
// the directional lines with their own decimals.
TEST_F(IndicatorChartTest, TheDataWindowShowsEachLineAsItIsUnderItsWholeLabel)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen& chartWindow = openChart(1);
    for (const char* item : {"mnuIndTrix", "mnuIndHMA", "mnuIndForceInx", "mnuIndADX"})
        ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action(item))) << item;
    ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuViewDiplayData")));
    frmDataWindow* data = frmDataWindow::instance(false);
    ASSERT_TRUE(data && data->isVisible());
    QApplication::sendPostedEvents();

    const chart::ChartState& state = chartWindow.state();
    const int16_t bar = data->LastRecNumber;
    // The stored value of the line under a label, and the value shown.
    const auto line = [&](const std::string& label) {
        int slot = 0;
        for (std::size_t k = 0; k < state.IndicatorSlots.size() && slot == 0; ++k)
            if (platform::text::trim(state.IndicatorSlots[k].Label) == label)
                slot = static_cast<int>(k) + 1;
        int row = -1;
        for (int r = 0; r < data->rowCount() && row < 0; ++r)
            if (data->cellText(r, 0) == label)
                row = r;
        EXPECT_TRUE(slot > 0 && row >= 0) << label;
        const double stored = slot > 0 ? state.IndicatorValues(slot, bar) : 0;
        const double shown = row >= 0 ? platform::text::leadingNumber(data->cellText(row, 1)) : 0;
        return std::pair{stored, shown};
    };
    const auto [trix, trixShown] = line("TRIX Oscillator(13)");
    const auto [trigger, triggerShown] = line("TRIX Trigger(13)");
    EXPECT_NEAR(triggerShown - trixShown, trigger - trix, 0.002) << "both lines lose the same offset";
    EXPECT_NE(triggerShown, trigger) << "the trigger is lifted in the pane, not in the data window";
    const auto [adx, adxShown] = line("ADX(14)");
    ASSERT_NE(adx, std::floor(adx));
    EXPECT_NEAR(adxShown, adx, 0.005);

    // No label or value is cut: each fits its cell in the grid's own font.
    QTableWidget* grid = data->grdData;
    const QFontMetrics metrics(grid->font());
    for (int r = 0; r < data->rowCount(); ++r) {
        for (int c = 0; c < 2; ++c) {
            const QTableWidgetItem* item = grid->item(r, c);
            if (item && !item->text().isEmpty()) {
                EXPECT_LE(metrics.horizontalAdvance(item->text()) + data->cellMargins(), grid->columnWidth(c))
                    << item->text().toStdString();
            }
        }
    }
    EXPECT_GE(data->width(), grid->columnWidth(0) + grid->columnWidth(1));
    tqtest::keepShot(*data, "data-window-indicators.png");
}

// Coming back to a period of a chart whose first bar lies more than 1500
// periods before today asks through the warning window, which offers not
// to ask again; ticked, the period changes that follow do not ask.
TEST_F(IndicatorChartTest, TheStartDateWarningOffersNotToBeShownAgain)
{
    ASSERT_TRUE(m_started.ok);
    programState().TodaySerial = 48000; // the bars lie more than 1500 weeks back
    frmDisplayScreen& chartWindow = openChart(1);
    auto& link = mainWindowLink();
    const auto warningWindow = link.ShowWarningMessage;
    ASSERT_TRUE(warningWindow);
    int asked = 0;
    int expected = 0;
    // A warning beyond those expected is counted, not shown.
    link.ShowWarningMessage = [&](int32_t number) {
        ++asked;
        return asked <= expected ? warningWindow(number) : platform::IDYES;
    };
    const auto press = [this](int button) {
        tqtest::userinput::click(window().imgTBButton[static_cast<std::size_t>(button)]);
    };
    const auto answer = [&expected](bool dontShowAgain) {
        ++expected;
        tqtest::userinput::whenModal<frmMessage>([dontShowAgain](frmMessage& warning) {
            EXPECT_EQ(warning.windowTitle(), "Data Warning");
            EXPECT_EQ(warning.labMsg->text(), "The start date is more that 1500 periods back. Continue to load?");
            EXPECT_EQ(warning.chkDontShowAgain->text(), "Don't show this message again");
            tqtest::keepShot(warning, "start-date-warning.png");
            if (dontShowAgain)
                QTest::mouseClick(warning.chkDontShowAgain, Qt::LeftButton);
            QTest::mouseClick(warning.btnOK, Qt::LeftButton);
        });
    };
    press(10); // weekly, loaded afresh
    EXPECT_EQ(asked, 0);
    answer(false);
    press(9); // back to the daily chart kept for the period
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(chartWindow.state().Header.Period, 1.0f);
    answer(true);
    press(10);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(chartWindow.state().Header.Period, 5.0f);
    EXPECT_EQ(programState().MessageTags[0], 1);
    press(9);
    press(10);
    EXPECT_EQ(asked, 2) << "not asked again";
    EXPECT_EQ(chartWindow.state().Header.Period, 5.0f);
    link.ShowWarningMessage = warningWindow;
}

TEST_F(IndicatorChartTest, HoveringTheRsiButtonShowsItsSettings)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen& chartWindow = openChart(1);
    settingsStore().Indicators[1].Value1 = 14;
    auto* toolBar = window().indicatorToolBar();
    ASSERT_TRUE(toolBar->isVisible());
    // The pointer over the RSI row's picture, in pixels.
    const QPointF at(10, (320 + 210 * 27) / 15.0 + 3);
    QMouseEvent move(QEvent::MouseMove, at, toolBar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(toolBar, &move);
    EXPECT_EQ(window().imgIndButton->toolTip(), "Relative Strength Index 14 Period");
    EXPECT_TRUE(window().imgIndButton->isVisible());
    EXPECT_TRUE(window().imgIndButton->geometry().contains(at.toPoint()));

    QMouseEvent press(QEvent::MouseButtonPress, at, toolBar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(toolBar, &press);
    EXPECT_EQ(placedIds(chartWindow), std::vector<int16_t>{1});
    tqtest::keepShot(window(), "indicator-tool-bar.png");
}

// The tool bar's period buttons as the user presses them: a fresh weekly
// chart shows no empty pane where the daily chart's MACD was, and the daily
// chart brought back from its period file keeps its MACD and names the
// data file it shows, not the program's working file.
TEST_F(IndicatorChartTest, PeriodButtonsLeaveNoEmptyPaneAndKeepTheChartsSource)
{
    ASSERT_TRUE(m_started.ok);
    // Today shortly after the file's last bar: no start-date warning.
    programState().TodaySerial = 39650;
    window().resize(1000, 700);
    window().show();
    frmDisplayScreen& chartWindow = openChart(1);
    const std::string source = chartWindow.state().SourceFile;
    const QString title = chartWindow.windowTitle();
    ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuIndMACD")));
    ASSERT_TRUE(chartWindow.DisplayArea[chart::DisplayAreaId::Indicator]->isVisible());
    const std::vector<int16_t> macd = placedIds(chartWindow);

    const struct {
        int button;
        float period;
        bool macd;
    } presses[] = {{10, 5.0f, false}, {11, 21.25f, false}, {9, 1.0f, true}};
    for (const auto& press : presses) {
        tqtest::userinput::click(window().imgTBButton[static_cast<std::size_t>(press.button)]);
        frmDisplayScreen& shown = *chart::displayScreens().currentScreen();
        ASSERT_EQ(&shown, &chartWindow);
        EXPECT_EQ(shown.state().Header.Period, press.period);
        EXPECT_EQ(shown.DisplayArea[chart::DisplayAreaId::Indicator]->isVisible(), press.macd) << press.period;
        EXPECT_EQ(shown.state().PaneShares[chart::DisplayAreaId::Indicator] != 0, press.macd) << press.period;
        EXPECT_EQ(shown.state().SourceFile, source) << press.period;
        EXPECT_FALSE(shown.windowTitle().contains("TQTemp")) << shown.windowTitle().toStdString();
        shoot(window(), press.period == 5.0f ? "period-weekly-no-empty-pane.png" : "period-daily-again.png");
    }
    EXPECT_EQ(chartWindow.windowTitle(), title);
    EXPECT_EQ(placedIds(chartWindow), macd);
}

} // namespace
