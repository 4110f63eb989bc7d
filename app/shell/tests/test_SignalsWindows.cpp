// The optimiser and the auto-play panel reached from the running main
// window: "&Optimiser" on a chart, a run, a row plotted on that chart, a
// kept value used when the indicator is set up again, and the play
// commands.

#include "ShellFixture.h"

#include <shell/mdiMainStartup.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <signals/OptimisedValues.h>
#include <signals/frmFloatAutoPlay.h>
#include <signals/SignalArrows.h>
#include <signals/frmOptimisation.h>
#include <signals/frmTradeStats.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/db/schema.h>
#include <platform/numeric.h>
#include <platform/testing/userinput.h>

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>
#include <cstdlib>

namespace {

class SignalsWindowsTest : public StartedShellFixture {
protected:
    SignalsWindowsTest() { DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{}; }
    ~SignalsWindowsTest() override
    {
        delete frmOptimisation::instance();
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    }

    // A chart of 300 bars waving about a trend that rises by trend a bar.
    frmDisplayScreen& openChart(float trend = 0.02f)
    {
        std::vector<PriceBar> records;
        int32_t date = 39000;
        for (int i = 0; i < 300; ++i, date = INCDATE(date)) {
            const float close = 20.0f + 4.0f * static_cast<float>(std::sin(i / 6.0)) + trend * static_cast<float>(i);
            records.push_back(
                tqmain::fixture::makeBar(date, close - 0.1f, close + 0.4f, close - 0.4f, close, 5000, 0));
        }
        return openChartOf(records);
    }

    frmDisplayScreen& openChartOf(const std::vector<PriceBar>& records)
    {
        requestDaily("BHP", int(records.size()), records);
        openWithoutDialog();
        return *chart::displayScreens().currentScreen();
    }

    // A chart of 300 bars of a random walk: lines cross often, the short
    // averages close to their triggers.
    frmDisplayScreen& openWalkChart()
    {
        platform::Random random(20240611);
        std::vector<PriceBar> records;
        int32_t date = 39000;
        double close = 20;
        for (int i = 0; i < 300; ++i, date = INCDATE(date)) {
            const double open = close;
            close = std::max(1.0, close * (1 + 0.06 * (random.next() - 0.5)));
            records.push_back(tqmain::fixture::makeBar(date, float(open), float(std::max(open, close) * 1.005),
                                                       float(std::min(open, close) * 0.995), float(close), 5000, 0));
        }
        return openChartOf(records);
    }

    static const indicators::IndicatorSlot* headOf(const frmDisplayScreen& chart, int16_t id)
    {
        for (const auto& slot : chart.state().IndicatorSlots)
            if (slot.IndicatorId == id)
                return &slot;
        return nullptr;
    }
};

TEST_F(SignalsWindowsTest, TheOptimiserRunsOnItsChartAndItsKeptValuesAreUsedLater)
{
    ASSERT_TRUE(m_started.ok);
    write("Common/.keep", "");
    ASSERT_TRUE(platform::db::createDatabase(install("Common/Optimisation.mdb"), DataBaseDef::OptimisationSchema(), ""));
    frmDisplayScreen& chart = openChart();
    ASSERT_TRUE(window().commands().trigger("MMOptimisation"));
    frmOptimisation* optimiser = frmOptimisation::instance();
    ASSERT_TRUE(optimiser);
    EXPECT_EQ(optimiser->windowTitle(), "TQ-Optimisation for BHP");
    optimiser->cmbIndType->setCurrentText("MACD");
    optimiser->cmbIndType_Click();
    optimiser->txtIndVal[0]->setText("3");
    optimiser->txtIndVal[1]->setText("30");
    optimiser->imgOptimise->click();
    ASSERT_EQ(optimiser->MaxRows, 406);
    EXPECT_EQ(optimiser->grdOptResults->item(0, 0)->text(), "3/4");

    // The chart shows no indicator yet, so the row goes on without a
    // question, with its values.
    optimiser->grdOptResults->setCurrentCell(9, 0); // 3/13
    optimiser->grdOptResults_DblClick();
    const indicators::IndicatorSlot* macd = headOf(chart, 7);
    ASSERT_TRUE(macd);
    EXPECT_EQ(macd->Value1, 3);
    EXPECT_EQ(macd->Value2, 13);
    EXPECT_EQ(settingsStore().Indicators[7].Value2, 26) << "the user's settings stay";

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    optimiser->PicButtonBar_MouseDown(2, Qt::LeftButton);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The Indicator value has been saved.");

    // A new chart of the instrument sets MACD up with the kept values.
    frmDisplayScreen& again = openChart();
    ASSERT_NE(&again, &chart);
    mainWindowLink().CallIndicatorMenu(7);
    const indicators::IndicatorSlot* kept = headOf(again, 7);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Value1, 3);
    EXPECT_EQ(kept->Value2, 13);
    EXPECT_EQ(settingsStore().Indicators[7].Value1, 12);

    // The window stays with the chart it was opened for.
    chart::displayScreens().closeScreen(chart.screenNumber());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(optimiser->imgOptimise->isEnabled());
}

// The last trade still open: "Average Period" counts it with its days, so
// the average is the mean of the trades' periods and never above "Longest
// Period".
TEST_F(SignalsWindowsTest, TheBackTestsAveragePeriodCountsTheOpenTrade)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen& chart = openChart();
    chart::ChartState& state = chart.state();
    // A moving average's buy at bar 10 and sell at bar 200, and a buy at
    // bar 290 that is still open.
    state.SignalArrows.at(1, 0) = 6;
    state.SignalArrows.at(1, 10) = TradingSignals::SignalCode::Buy;
    state.SignalArrows.at(1, 200) = TradingSignals::SignalCode::Sell;
    state.SignalArrows.at(1, 290) = TradingSignals::SignalCode::Buy;
    state.TradingArrows = TradingSignals::RebuildArrowMarks(state.PriceBars, state.SignalArrows);
    programState().TodaySerial = static_cast<int32_t>(state.PriceBars[std::size_t(state.barCount())].Date) + 3;

    std::vector<std::string> days;
    std::string longest, average, total;
    tqtest::whenModalOpens([&](QWidget* modal) {
        auto* stats = dynamic_cast<frmTradeStats*>(modal);
        ASSERT_NE(stats, nullptr);
        for (int row = 0; row < 2; ++row)
            if (QTableWidgetItem* item = stats->grdTradingStats->item(row, 10))
                days.push_back(item->text().toStdString());
        total = stats->labTradeDetails[8]->text().toStdString();
        longest = stats->labTradeDetails[4]->text().toStdString();
        average = stats->labTradeDetails[5]->text().toStdString();
        shoot(*stats, "back-test-open-trade.png");
        QTest::mouseClick(stats->btnCancel, Qt::LeftButton);
    });
    tqtest::typeKey(&window(), Qt::Key_F9);
    ASSERT_EQ(days.size(), 2u);
    const int closed = std::atoi(days[0].c_str());
    const int open = std::atoi(days[1].c_str());
    ASSERT_GT(closed, open);
    EXPECT_EQ(total, "1") << "one closed trade";
    EXPECT_EQ(longest, std::to_string(closed) + " Days");
    EXPECT_EQ(average, platform::formatNumber((closed + open) / 2.0, "0") + " Days");
}

// Settings that made no trade lost none: "Win %" shows 100, and their
// Result Grade is 0.00.
TEST_F(SignalsWindowsTest, OptimiserRowsWithoutATradeShowNoLossAndNoGrade)
{
    ASSERT_TRUE(m_started.ok);
    write("Common/.keep", "");
    ASSERT_TRUE(platform::db::createDatabase(install("Common/Optimisation.mdb"), DataBaseDef::OptimisationSchema(), ""));
    // A steep trend: only short averages see the waves cross them.
    openChart(0.5f);
    // "&Optimiser" stands at the menu bar's end, past a narrow screen's
    // edge: its letter reaches it.
    tqtest::typeKey(&window(), Qt::Key_O, Qt::AltModifier);
    frmOptimisation* optimiser = frmOptimisation::instance();
    ASSERT_TRUE(optimiser);
    ASSERT_EQ(optimiser->cmbIndType->currentText(), "Moving Average");
    optimiser->txtIndVal[0]->setText("2");
    optimiser->txtIndVal[1]->setText("60");
    QTest::mouseClick(optimiser->imgOptimise, Qt::LeftButton);
    QTableWidget* grid = optimiser->grdOptResults;
    ASSERT_EQ(optimiser->MaxRows, 59);
    int untraded = 0;
    for (int row = 0; row < optimiser->MaxRows; ++row)
        if (grid->item(row, 6)->text() == "0") {
            ++untraded;
            EXPECT_EQ(grid->item(row, 10)->text().toStdString(), "100") << grid->item(row, 0)->text().toStdString();
            EXPECT_EQ(grid->item(row, 15)->text().toStdString(), "0.00") << grid->item(row, 0)->text().toStdString();
        }
    ASSERT_GT(untraded, 0);
    ASSERT_LT(untraded, optimiser->MaxRows);
    shoot(*optimiser, "optimiser-win-percent.png");
}

// A result row is the back-test of its own settings: the trades its
// "Trades" button lists from the chart, with the row's settings plotted
// there, total what the row shows, whichever tests ran before it.
TEST_F(SignalsWindowsTest, AnOptimiserRowIsTheChartsBackTestOfItsSettings)
{
    ASSERT_TRUE(m_started.ok);
    write("Common/.keep", "");
    ASSERT_TRUE(platform::db::createDatabase(install("Common/Optimisation.mdb"), DataBaseDef::OptimisationSchema(), ""));
    programState().PlotTradingArrows = true;
    openWalkChart();
    tqtest::typeKey(&window(), Qt::Key_O, Qt::AltModifier);
    frmOptimisation* optimiser = frmOptimisation::instance();
    ASSERT_TRUE(optimiser);
    optimiser->show();
    QApplication::setActiveWindow(optimiser);

    // MACD picked from the list by its name; its range 3 to 30 and trigger
    // 9 come with it.
    using namespace tqtest::userinput;
    QComboBox* indicator = optimiser->cmbIndType;
    QTest::mouseClick(indicator, Qt::LeftButton);
    QAbstractItemView* list = indicator->view();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClicks(list, "MACD");
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(indicator->currentText(), "MACD");
    ASSERT_EQ(optimiser->txtIndVal[2]->text(), "9");
    click(optimiser->imgOptimise);
    QTableWidget* grid = optimiser->grdOptResults;
    ASSERT_EQ(optimiser->MaxRows, 406);

    const QPoint tradesButton(optimiser->PicButtonBar->width() / 10, optimiser->PicButtonBar->height() / 2);
    int compared = 0;
    for (int row = 0; row < optimiser->MaxRows; row += 20) {
        grid->scrollToItem(grid->item(row, 0));
        click(grid->viewport(), grid->visualItemRect(grid->item(row, 0)).center());
        ASSERT_EQ(grid->currentRow(), row);
        if (grid->item(row, 6)->text() == "0")
            continue;
        click(optimiser->PicButtonBar, tradesButton);
        const std::string label = grid->item(row, 0)->text().toStdString();
        ASSERT_TRUE(optimiser->picTrades->isVisible()) << label;
        if (compared == 0)
            shoot(*optimiser, "optimiser-row-trades.png");
        auto shown = [&](int total) { return optimiser->labTradeDetails[std::size_t(total)]->text().toStdString(); };
        auto cell = [&](int column) { return grid->item(row, column)->text().toStdString(); };
        EXPECT_EQ(shown(1), cell(4)) << label << ": profitable trades";
        EXPECT_EQ(shown(0), cell(5)) << label << ": losing trades";
        EXPECT_EQ(shown(3), cell(6)) << label << ": total trades";
        EXPECT_EQ(shown(2), cell(3)) << label << ": overall profit";
        click(optimiser->btnCloseTradeResults);
        ++compared;
    }
    EXPECT_GT(compared, 15);
}

// With no active chart saved, "Play Active Charts" says so and shows no
// player with a chart's name and place.
TEST_F(SignalsWindowsTest, PlayingNoActiveChartsSaysSoWithoutAPlayer)
{
    ASSERT_TRUE(m_started.ok);
    EXPECT_TRUE(static_cast<bool>(mainWindowLink().ShowAutoPlayPanel)) << "the alarm manager's Show Charts plays";
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuFilePlayActiveCharts")));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There are no charts to display.");
    EXPECT_EQ(box.messages()[0].title, "No Charts");
    EXPECT_EQ(frmFloatAutoPlay::instance(), nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible() && widget->objectName() == "frmFloatAutoPlay");
}

} // namespace
