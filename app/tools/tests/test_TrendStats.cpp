// Trend-line properties: the figures of a line and the window that shows
// them.

#include "ToolsFixture.h"

#include <tools/TrendStats.h>

#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>

#include <platform/testing/testing.h>

#include <QLabel>

#include <gtest/gtest.h>

using namespace toolstest;
using namespace tools;

namespace {

// A chart state of 60 bars from 2 March 2020 and one line on it.
struct LineChart {
    // A period of 1 is a daily chart; the tests use 5 for weekly and 21.75 for monthly.
    explicit LineChart(float period = 1)
    {
        state.PriceBars = charttest::weekdayBars(day(2020, 3, 2), 60);
        state.Header = charttest::scaledHeader(state.PriceBars, 1, 60);
        state.Header.Period = period;
    }
    int16_t add(int bar1, float price1, int bar2, float price2, int16_t area = 0,
                int16_t kind = chart::LineKind::TrendLine)
    {
        const chart::PaneGeometry g(state.Header, state.PriceBars);
        // LineCount is pre-incremented, so the first line lands in Lines[1] and its number is 1; a
        // line number of 0 stands for no line, as TrendStatsLine shows on an empty chart.
        chart::DrawnLine& line = state.Objects.Lines[std::size_t(++state.Objects.LineCount)];
        // Both ends pass through the pane geometry, so the figures read back the bars and prices
        // given here.
        line.X1 = g.BarToX(bar1);
        line.Y1 = g.ConvertPriceToY(price1);
        line.X2 = g.BarToX(bar2);
        line.Y2 = g.ConvertPriceToY(price2);
        line.DisplayArea = area;
        line.LineKind = kind;
        return state.Objects.LineCount;
    }
    chart::ChartState state;
};

TEST(TrendFigures, AFlatLineHasNoAngleRiseOrReturn)
{
    LineChart chart;
    const int16_t line = chart.add(10, 10, 30, 10);
    const auto figures = TrendLineFigures(chart.state, line);
    ASSERT_TRUE(figures);
    // Worked: bars 10 to 30 inclusive give a run of 30 - 10 + 1 = 21.
    EXPECT_EQ(figures->RunTime, 21);
    const TrendTexts t = TrendStatsTexts(*figures);
    EXPECT_EQ(t.Angle, "0.0\u00B0");
    EXPECT_EQ(t.Rise, "0.000");
    EXPECT_EQ(t.TimeRatio, "1 : 0.0000");
    EXPECT_EQ(t.ROI, "0.00% pa");
    EXPECT_EQ(t.RiseTitle, "Rise / Run Ratio");
    EXPECT_EQ(t.Run, "21 Days");
}

TEST(TrendFigures, ARisingLineOnAWeeklyChartCounts52BarsAYear)
{
    LineChart chart(5);
    // Worked: bars 10 to 20 give a run of 11 and a rise of 1, so the time ratio is 1/11, about
    // 0.091; weekly counts 52 bars a year, giving 52/11, and monthly 12/11.
    const int16_t line = chart.add(10, 10, 20, 11);
    const auto figures = TrendLineFigures(chart.state, line);
    ASSERT_TRUE(figures);
    EXPECT_NEAR(figures->Rise, 1, 1e-3);
    EXPECT_NEAR(figures->TimeRatio, 1 / 11.0, 1e-4);
    EXPECT_NEAR(figures->AR, 52 / 11.0, 1e-3);
    const TrendTexts t = TrendStatsTexts(*figures);
    EXPECT_EQ(t.Run, "11 Weeks");
    EXPECT_EQ(t.TimeRatio, "1 : 0.091");
    EXPECT_EQ(t.RisePercent, "(10.00%)");
    // The same line on a monthly chart: 12 bars a year.
    chart.state.Header.Period = 21.75f;
    EXPECT_NEAR(TrendLineFigures(chart.state, line)->AR, 12 / 11.0, 1e-3);
    EXPECT_EQ(TrendStatsTexts(*TrendLineFigures(chart.state, line)).Run, "11 Months");
}

TEST(TrendFigures, ALineDrawnBackwardsFallsAndOtherPanesHaveNoYearlyFigures)
{
    LineChart chart;
    // Drawn from bar 30 back to bar 10, rising from right to left.
    const int16_t line = chart.add(30, 10, 10, 12);
    const auto figures = TrendLineFigures(chart.state, line);
    ASSERT_TRUE(figures);
    // The start date and price are those of the left end, bar 10 at 12, even though the line was
    // drawn from the right, which makes the rise -2.
    EXPECT_EQ(figures->SD, int32_t(chart.state.PriceBars[10].Date));
    EXPECT_NEAR(figures->SP, 12, 1e-3);
    EXPECT_LT(figures->TimeRatio, 0);
    EXPECT_LT(figures->ROI, 0);
    const TrendTexts t = TrendStatsTexts(*figures);
    EXPECT_EQ(t.RiseTitle, "Fall / Run Ratio");
    EXPECT_EQ(t.Rise, "-2.000");

    // Both ends on one date at different values: 90 degrees, no return.
    const int16_t upright = chart.add(20, 10, 20, 11);
    const TrendTexts u = TrendStatsTexts(*TrendLineFigures(chart.state, upright));
    EXPECT_EQ(u.Angle, "90.0\u00B0");
    EXPECT_EQ(u.ROI, "0.00% pa");

    const int16_t volume = chart.add(10, 10, 20, 11, chart::DisplayAreaId::Volume);
    const TrendTexts v = TrendStatsTexts(*TrendLineFigures(chart.state, volume));
    EXPECT_EQ(v.AnnualReturn, "N/A");
    EXPECT_EQ(v.ROI, "N/A");
}

TEST(TrendFigures, TheLineDescribedIsTheSelectedOneElseTheNewestTrendLine)
{
    LineChart chart;
    EXPECT_EQ(TrendStatsLine(chart.state), 0);
    chart.add(10, 10, 20, 11);
    chart.add(10, 10, 20, 11, 0, chart::LineKind::AutoTrendNoise);
    chart.add(10, 10, 10, 11, 0, chart::LineKind::VerticalLine);
    EXPECT_EQ(TrendStatsLine(chart.state), 2);
    chart.state.Objects.SelectedLine = 3;
    EXPECT_EQ(TrendStatsLine(chart.state), 3) << "a selected line of any kind";
}

class TrendStatsWindow : public ToolsFixture {
protected:
    void SetUp() override
    {
        m_window = openChart(charttest::walkRecords(300), 100);
        ASSERT_NE(m_window, nullptr);
    }
    frmDisplayScreen* m_window = nullptr;
};

TEST_F(TrendStatsWindow, TheCommandShowsTheNewestTrendLineAndClearsWhenItMovesOrGoes)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // With no trend lines the command only tells the user so and opens no window.
    RunToolCommand("mnuToolsTrendProperties");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There are no trend lines on this chart.");
    EXPECT_EQ(box.messages()[0].title, "Trend Line Properties");
    EXPECT_FALSE(TrendStatsOpen());
    EXPECT_EQ(programState().SelectMode, SelectMode::SelectLine) << "line selection stays armed";

    chart::ChartState& s = m_window->state();
    const chart::PaneGeometry g(s.Header, s.PriceBars);
    // Two trend lines: a flat one at 9000 over bars 20 to 60, then one from 6000 to 12000 over
    // bars 30 to 70, the newer of the two.
    m_window->objectStore().StoreTheLine(0, 2, g.BarToX(20), 9000, g.BarToX(60), 9000, 0, 0, 0xFF,
                                         chart::LineKind::TrendLine, 0, 1, 0, "");
    m_window->objectStore().StoreTheLine(0, 2, g.BarToX(30), 6000, g.BarToX(70), 12000, 0, 0, 0xFF,
                                         chart::LineKind::TrendLine, 0, 1, 0, "");
    // The lines are painted before the command runs, so the later press can hit the flat line on
    // the pane.
    m_window->objectLayers().RePaintLines(0, 2, true);
    RunToolCommand("mnuToolsTrendProperties");
    frmFloatTrendStats* stats = frmFloatTrendStats::instance(false);
    ASSERT_NE(stats, nullptr);
    EXPECT_TRUE(stats->showsFigures());
    EXPECT_EQ(stats->Label1[3]->text(), "Fall / Run Ratio") << "the newest trend line";
    snapshot(stats, "tools-trend-properties");

    // A press on the other trend line describes it at once; it stays where
    // it is.
    chart::PictureBox* price = pane(m_window, 0);
    // A press on the flat line at bar 40 switches the figures to it without selecting or moving
    // it.
    click(price, pixel(m_window, 0, g.BarToX(40), 9000));
    EXPECT_EQ(stats->labAngle->text(), QString("0.0\u00B0"));
    snapshot(stats, "tools-trend-properties-flat");
    EXPECT_EQ(s.Objects.SelectedLine, 0);
    EXPECT_NEAR(s.Objects.Lines[1].Y1, 9000, 1);

    // A line of the chart goes: the figures are cleared rather than left
    // describing what may be gone.
    RunToolCommand("imgTBButton(8)");
    EXPECT_EQ(s.Objects.LineCount, 1);
    EXPECT_FALSE(stats->showsFigures());
    EXPECT_TRUE(stats->labAngle->text().isEmpty());
    frmFloatTrendStats::unload();
    EXPECT_FALSE(TrendStatsOpen());
}

} // namespace
