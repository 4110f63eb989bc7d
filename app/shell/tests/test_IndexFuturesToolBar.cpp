/*
 * Drives the main window's third tool bar over daily charts, pressing its buttons through click
 * with the button index and whether the right button was used. Buttons 1, 2, 11 and 14 place fixed
 * indicator set-ups on a FUT-SPI chart without touching the user's stored settings or the
 * optimiser switch; the right button of 2 asks for turn-marker points and refuses other
 * instruments. Button 5 opens the market summary report, 12 a quarter-by-quarter chart of the
 * chart's file, and the monitor-mode picture stacks the watching windows under a half-height main
 * window. The turn-marker count, the summary report and the settings store are shared by all
 * tests, so the fixture resets them on entry or on teardown.
 */
#include "ShellFixture.h"

#include <shell/MainMenus.h>
#include <shell/mdiMainStartup.h>

#include <chart/files/Workspaces.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <fundamentals/frmFloatChart.h>
#include <indicatorsettings/SettingsStore.h>
#include <outside/qvrreport.h>
#include <portfolio/frmPortfolioMainStartup.h>
#include <signals/OptimisedValues.h>
#include <signals/SignalGenerators.h>
#include <watch/frmAlarmMngr.h>
#include <watch/frmQuickView.h>

#include <platform/testing/shots.h>
#include <platform/testing/testing.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

class IndexFuturesToolBar : public StartedShellFixture {
protected:
    // The count is global; zeroing it lets a test tell that button 2 set it to 70.
    IndexFuturesToolBar() { TradingSignals::TurnMarkerPoints() = 0; }
    ~IndexFuturesToolBar() override
    {
        // The report and the settings store outlive a test otherwise, so both are put back after
        // each one.
        QVRReport::CloseQVRReport();
        settingsStore() = SettingsStore{};
    }

    // Asks for 250 daily bars of the code and opens them without the file dialog; the screen
    // returned is the one made current by that open.
    frmDisplayScreen& openChart(const std::string& code)
    {
        requestDaily(code, 250);
        openWithoutDialog();
        return *chart::displayScreens().currentScreen();
    }

    // Returns whatever ThirdToolBarClick reports for the button; right is true for a right-button
    // press.
    bool click(int button, bool right = false) { return window().mainMenus().ThirdToolBarClick(button, right); }

    // The first slot holding the id with a non-zero GroupSlot, or nullptr when the indicator is
    // not on the chart.
    static const indicators::IndicatorSlot* slotOf(const frmDisplayScreen& chart, int16_t id)
    {
        for (const auto& slot : chart.state().IndicatorSlots)
            if (slot.IndicatorId == id && slot.GroupSlot != 0)
                return &slot;
        return nullptr;
    }

};

TEST_F(IndexFuturesToolBar, TheFixedSetUpsPlotWithTheirOwnValuesAndLeaveTheUsersSettings)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen& chart = openChart("FUT-SPI");
    // Stored values 11, 2 and 13 with the optimiser on, so the plotted 6, 1 and 7 can only come
    // from the set-up itself.
    auto& crossover = settingsStore().Indicators[70];
    crossover.Value1 = 11;
    crossover.Value2 = 2;
    crossover.Value3 = 13;
    TradingSignals::optimiserSwitches().UseOptimiserValues = true;

    EXPECT_TRUE(click(1));
    const indicators::IndicatorSlot* plotted = slotOf(chart, 70);
    ASSERT_NE(plotted, nullptr);
    EXPECT_EQ(std::vector<float>({plotted->Value1, plotted->Value2, plotted->Value3}),
              std::vector<float>({6, 1, 7}));
    EXPECT_EQ(std::vector<float>({settingsStore().Indicators[70].Value1, settingsStore().Indicators[70].Value2,
                                  settingsStore().Indicators[70].Value3}),
              std::vector<float>({11, 2, 13}));
    EXPECT_TRUE(TradingSignals::optimiserSwitches().UseOptimiserValues);

    // The long wealth accumulator with 70 turn-marker points; the short one
    // and the tram lines as the indicator menu plots them.
    EXPECT_TRUE(click(2));
    // Set from the 0 the fixture starts with.
    EXPECT_EQ(TradingSignals::TurnMarkerPoints(), 70);
    EXPECT_NE(slotOf(chart, 87), nullptr);
    EXPECT_TRUE(click(11));
    EXPECT_NE(slotOf(chart, 91), nullptr);
    EXPECT_TRUE(TradingSignals::optimiserSwitches().UseOptimiserValues);
    EXPECT_TRUE(click(14));
    EXPECT_NE(slotOf(chart, 93), nullptr);
    tqtest::keepShot(window(), "index-futures-set-ups.png");
}

TEST_F(IndexFuturesToolBar, TheTurnMarkerPointsAskedForStayBetweenTenAndOneHundredAndForty)
{
    ASSERT_TRUE(m_started.ok);
    openChart("FUT-SPI");
    // An answer that is no number as a whole is named and changes nothing:
    // "12abc" is no 12 points.
    constexpr int kRefused = -1;
    // Each answer paired with the points it must leave: 10 and 140 are kept at the limits, " 20 "
    // is trimmed to 20, while "5", "200", a blank answer and a cancel all give 35; answers that
    // are not a whole number are refused and keep the previous count.
    const std::pair<std::optional<std::string>, int> answers[] = {
        {"5", 35},         {"200", 35},       {"10", 10},         {"140", 140},      {" 20 ", 20},
        {" ", 35},         {std::nullopt, 35}, {"12abc", kRefused}, {"1,5", kRefused}, {"2e-1", kRefused},
        {"1e30", kRefused}, {"many", kRefused}};
    for (const auto& [answer, points] : answers) {
        tqtest::ScriptedMessageBox box;
        // Reset to 99 each round so a refusal, which keeps 99, is told apart from the fallback of
        // 35.
        TradingSignals::TurnMarkerPoints() = 99;
        box.answerInput(answer);
        // Only a refusal shows a message, so only then is an OK scripted for it.
        if (points == kRefused)
            box.answer(platform::IDOK);
        // A real right-button press on the picture, so the question comes through the tool bar's
        // own mouse handling.
        QTest::mouseClick(window().imgTB2[2], Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_EQ(box.inputs().size(), 1u);
        EXPECT_EQ(box.inputs()[0].text, "Enter the number of points required for the turn markers (10 to 140).");
        EXPECT_EQ(box.inputs()[0].title, "Wealth Accumulator");
        if (points != kRefused) {
            EXPECT_EQ(TradingSignals::TurnMarkerPoints(), points) << answer.value_or("cancelled");
            EXPECT_TRUE(box.messages().empty()) << answer.value_or("cancelled");
            continue;
        }
        EXPECT_EQ(TradingSignals::TurnMarkerPoints(), 99) << *answer;
        ASSERT_EQ(box.messages().size(), 1u) << *answer;
        EXPECT_EQ(box.messages()[0].text, "The number of points \"" + *answer + "\" is not a number.");
        EXPECT_EQ(box.messages()[0].title, "Input Error");
    }

    // Over a chart of another instrument: the refusal, no question.
    openChart("BHP");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_TRUE(click(2, true));
    EXPECT_TRUE(box.inputs().empty());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The SPI Master tools can only be displayed on the\r\nFUT-SPI, eMini and the "
                                      "OS-S&P charts.");
    EXPECT_EQ(box.messages()[0].title, "SPI Master Tool Kit");
}

TEST_F(IndexFuturesToolBar, TheSummaryReportShowsTheEightSeriesOnceAndRemembersWhereItWas)
{
    ASSERT_TRUE(m_started.ok);
    window().show();
    // 40 weekday bars from serial 39000 written for XJO and XAO; Gold gets only the first bar and
    // Oil has no file, giving the two "n/a" cases.
    const auto records = tqmain::fixture::weekdayRecords(39000, 40);
    for (const char* code : {"XJO", "XAO"})
        write(std::string("Data/ASX/") + code + ".EOD",
              tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, code), records));
    const std::vector<PriceBar> one(records.begin(), records.begin() + 1);
    write("Data/ASX/Com-Gold.EOD", tqmain::fixture::fileBytes(tqmain::fixture::headerFor(one, "Com-Gold"), one));
    programState().CurrentDataPath = install("Data/ASX");

    EXPECT_TRUE(click(5));
    EXPECT_TRUE(window().WindowOpenFlags[24]);
    const std::string text = QVRReport::ReportText();
    // Formats a line as the report is expected to, with two decimals and a plus only before a
    // positive change: close 20.5 and change 0.25 give "XJO: 20.50 +0.25", while a negative change
    // keeps the minus of QString::number.
    const auto line = [](const char* caption, float close, float change) {
        return std::string(caption) + ": " + QString::number(close, 'f', 2).toStdString() + " " +
               (change > 0 ? "+" : "") + QString::number(change, 'f', 2).toStdString();
    };
    const float close = records.back().Close;
    const float change = close - records[records.size() - 2].Close;
    EXPECT_NE(text.find(line("XJO", close, change)), std::string::npos) << text;
    EXPECT_NE(text.find(line("XAO", close, change)), std::string::npos) << text;
    EXPECT_NE(text.find("Gold: " + QString::number(one[0].Close, 'f', 2).toStdString() + " n/a"), std::string::npos)
        << "one record: no change";
    EXPECT_NE(text.find("Oil: n/a n/a"), std::string::npos) << "no file";
    // Bar dates count days from 30 December 1899, so serial 1 is 31 December 1899.
    const QDate last = QDate(1899, 12, 30).addDays(static_cast<qint64>(records.back().Date));
    EXPECT_EQ(text.substr(0, text.find('\n')), "Market summary for " + last.toString("dd-MMM-yyyy").toStdString());
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "frmQVRReport")
            tqtest::keepShot(*widget, "summary-report.png");

    // A second click while it is open shows nothing new.
    const std::vector<PriceBar> later(records.begin(), records.end() - 1);
    write("Data/ASX/XJO.EOD", tqmain::fixture::fileBytes(tqmain::fixture::headerFor(later, "XJO"), later));
    EXPECT_TRUE(click(5));
    EXPECT_EQ(QVRReport::ReportText(), text);

    // Closing tells the main window where the report was; it opens there
    // again, until the right button forgets the place.
    EXPECT_EQ(QVRReport::CloseQVRReport(), 0);
    EXPECT_FALSE(window().WindowOpenFlags[24]);
    EXPECT_EQ(window().WindowPositions[24], (std::array<int32_t, 2>{40, 40}));
    EXPECT_TRUE(click(5));
    EXPECT_TRUE(window().WindowOpenFlags[24]);
    // After a close the files are read again, so the shortened XJO changes the text.
    EXPECT_NE(QVRReport::ReportText(), text) << "read again";
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // The right button of 5 sets the stored place back to 0, 0 and says so.
    EXPECT_TRUE(click(5, true));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Screen Position Reset");
    EXPECT_EQ(box.messages()[0].title, "Reset Position");
    EXPECT_EQ(window().WindowPositions[24], (std::array<int32_t, 2>{0, 0}));
}

TEST_F(IndexFuturesToolBar, TheQuarterlyButtonChartsTheChartsFileQuarterByQuarter)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen& chart = openChart("FUT-SPI");
    const std::string file = chart.state().LoadedFile;
    // The expected points are computed from the loaded file directly, and more than two quarters
    // are required so a line is drawn.
    const auto series = chart::QuarterlyHistorySeries(file);
    ASSERT_TRUE(series && series->size() > 2);
    bool shown = false;
    // A zero-delay timer runs only when an event loop turns, so it runs while click(12) has the
    // chart window up; shown proves it did, and OK closes the window so the click returns.
    QTimer::singleShot(0, [&] {
        frmFloatChart* floating = frmFloatChart::openWindow();
        ASSERT_NE(floating, nullptr);
        shown = true;
        EXPECT_EQ(floating->windowTitle(), "Quarter by Quarter History Chart");
        EXPECT_EQ(floating->LabChartTitle->toolTip().toStdString(), "Current Chart for " + file);
        const QString title = floating->LabChartTitle->text();
        EXPECT_TRUE(title.startsWith("Current Chart for ") && title.endsWith("FUT-SPI.EOD")) << title.toStdString();
        ASSERT_EQ(floating->picChartIt->charts().size(), 1u);
        int points = 0;
        // The point count of the last polyline drawn; one point per quarter is expected.
        for (const auto& command : floating->picChartIt->charts()[0].commands())
            if (command.shape == chart::Layer::Shape::Polyline)
                points = static_cast<int>(command.pointCount);
        EXPECT_EQ(points, static_cast<int>(series->size()));
        tqtest::keepShot(*floating, "quarterly-history-chart.png");
        floating->btnOk->click();
    });
    EXPECT_TRUE(click(12));
    EXPECT_TRUE(shown);
}

TEST_F(IndexFuturesToolBar, MonitorModePlacesTheWatchingWindowsUnderTheHalfHeightMainWindow)
{
    ASSERT_TRUE(m_started.ok);
    window().show();
    const QRect screen = window().screen()->geometry();
    window().imgMonitorMode_Click();
    EXPECT_TRUE(programState().MonitorModeOn);
    EXPECT_EQ(window().height(), screen.height() / 2);
    QWidget* alarms = frmAlarmMngr::openWindow();
    QWidget* quickView = frmQuickView::openWindow();
    QWidget* portfolio = frmPortfolioMainStartup::openWindow();
    ASSERT_TRUE(alarms && quickView && portfolio);
    const int top = window().frameGeometry().height();
    EXPECT_EQ(alarms->pos(), QPoint(0, top));
    // The three windows sit side by side under the main window's frame at x = 0, 0.33 and 0.66 of
    // the screen width: on a 1920-pixel screen, 0, 633 and 1267.
    EXPECT_EQ(quickView->pos(), QPoint(static_cast<int>(0.33 * screen.width()), top));
    EXPECT_EQ(portfolio->pos(), QPoint(static_cast<int>(0.33 * 2 * screen.width()), top));

    // A second click turns the mode off and maximises the main window; tool windows already open
    // keep their places.
    window().imgMonitorMode_Click();
    EXPECT_FALSE(programState().MonitorModeOn);
    EXPECT_TRUE(window().isMaximized());
    EXPECT_EQ(quickView->pos(), QPoint(static_cast<int>(0.33 * screen.width()), top)) << "left where it was";
    // Closes the three tool windows so they do not outlive the test.
    window().mainMenus().CloseOpenToolWindows();
}

} // namespace
