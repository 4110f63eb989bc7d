// The optimiser and the auto-play panel reached from the running main
// window: "&Optimiser" on a chart, a run, a row plotted on that chart, a
// kept value used when the indicator is set up again, and the play
// commands.

#include "ShellFixture.h"

#include <shell/mdiMainStartup.h>

#include <chart/DisplayScreens.h>
#include <chart/frmDisplayScreen.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <signals/OptimisedValues.h>
#include <signals/frmFloatAutoPlay.h>
#include <signals/frmOptimisation.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/db/schema.h>
#include <platform/testing/userinput.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

namespace {

class SignalsWindowsTest : public StartedShellFixture {
protected:
    SignalsWindowsTest() { DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{}; }
    ~SignalsWindowsTest() override
    {
        delete frmOptimisation::instance();
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    }

    frmDisplayScreen& openChart()
    {
        std::vector<PriceBar> records;
        int32_t date = 39000;
        for (int i = 0; i < 300; ++i, date = INCDATE(date)) {
            const float close = 20.0f + 4.0f * static_cast<float>(std::sin(i / 6.0)) + 0.02f * static_cast<float>(i);
            records.push_back(
                tqmain::fixture::makeBar(date, close - 0.1f, close + 0.4f, close - 0.4f, close, 5000, 0));
        }
        requestDaily("BHP", 300, records);
        openWithoutDialog();
        return *chart::displayScreens().currentScreen();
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
