/*
 * Tests the main window's simulated end-of-day chart. Before each test the fixture resets the
 * shared simulated-chart state and swaps the settings window for a lambda that answers OK with set
 * values. The first test builds a chart, steps it forward and back, and hits both edges. The
 * second shows that an unconfirmed settings window builds nothing.
 */
#include "ShellFixture.h"

#include <shell/mdiMainStartup.h>

#include <intraday/SimulatedCharts.h>

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>

#include <QApplication>
#include <QEvent>

namespace {

using intraday::SimEntry::Confirmed;

class SimulatedChart : public StartedShellFixture {
protected:
    SimulatedChart()
    {
        // Resetting the shared state gives each test a ChartWindow of 0, so no chart is left over
        // from an earlier test.
        intraday::simChartState() = intraday::SimChartState{};
        platform::paths::createFolders(install("Common"));
        // The settings window's OK for a random end-of-day chart.
        window().SimSettingsDialog = [] {
            auto& e = intraday::simChartState().Settings;
            e[intraday::SimEntry::StepSize].set(5);
            e[intraday::SimEntry::StartRecords].set(150);
            e[intraday::SimEntry::InitialiseRecords].set(1000);
            // Setting Confirmed stands for pressing OK; the cancelled test's empty lambda leaves
            // it unset.
            e[Confirmed].set(1);
        };
    }
    ~SimulatedChart() override { intraday::simChartState() = intraday::SimChartState{}; }

    frmDisplayScreen* simulatedChart()
    {
        const int16_t n = intraday::simChartState().ChartWindow;
        // A ChartWindow of 0 means no simulated chart is open; any other value is that chart's
        // screen number.
        return n > 0 ? chart::displayScreens().DisplayScreen(n) : nullptr;
    }
};

TEST_F(SimulatedChart, BuildsFromNothingAndStepsOverTheAddedRecords)
{
    ASSERT_TRUE(m_started.ok);
    window().BuildSimulatedChart(1, true);
    frmDisplayScreen* chart = simulatedChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->state().Header.Name, "Simulated EOD");
    EXPECT_EQ(chart->state().LoadedRecs, 150);
    tqtest::keepShot(window(), "simulated-chart.png");

    // Each forward call adds StepSize records (150 to 155), and each backward call removes them
    // (155 to 150).
    window().BuildSimulatedChart(1, true);
    EXPECT_EQ(chart->state().LoadedRecs, 155);
    window().BuildSimulatedChart(1, false);
    EXPECT_EQ(chart->state().LoadedRecs, 150);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    // Back at 150, nothing added is left, so stepping back only warns. With the limit at 152, a
    // step from 150 to 155 passes it, so the end message shows and LoadedRecs stays 150.
    window().BuildSimulatedChart(1, false);
    intraday::simChartState().RecordLimit = 152;
    window().BuildSimulatedChart(1, true);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "You can only step back over added records.");
    EXPECT_EQ(box.messages()[0].title, "Simulated Chart Error");
    EXPECT_EQ(box.messages()[1].text, "You have come to the end of chart data.");
    EXPECT_EQ(box.messages()[1].title, "Simulated File End");
    EXPECT_EQ(chart->state().LoadedRecs, 150);

    chart::displayScreens().closeScreen(intraday::simChartState().ChartWindow);
    // The chart's deferred deletion must run before ChartWindow reads 0.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(intraday::simChartState().ChartWindow, 0);
}

TEST_F(SimulatedChart, ACancelledSettingsWindowBuildsNothing)
{
    ASSERT_TRUE(m_started.ok);
    window().SimSettingsDialog = [] {};
    window().BuildSimulatedChart(1, true);
    EXPECT_EQ(intraday::simChartState().ChartWindow, 0);
    EXPECT_EQ(chart::displayScreens().count(), 0);
}

} // namespace
