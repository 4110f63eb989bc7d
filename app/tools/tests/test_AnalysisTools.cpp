// The manual analysis tools: the line sets each stores, drawn with the mouse
// where the tool is a mouse tool, and the time lines and price grids.

#include "ToolsFixture.h"

#include <tools/AnalysisTools.h>

#include <chart/state/DrawnObjects.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace toolstest;
using chart::DisplayAreaId::Price;
namespace TM = tools::ToolMode;

namespace {

// Each test installs the analysis tools, then opens a 400-record walk chart showing 120 bars, and
// works on that window's state and drawn objects.
class AnalysisToolsTest : public ToolsFixture {
protected:
    void SetUp() override
    {
        tools::InstallAnalysisTools();
        m_window = openChart(charttest::walkRecords(400), 120);
        ASSERT_NE(m_window, nullptr);
    }
    chart::ChartState& s() { return m_window->state(); }
    chart::DrawnObjects& objects() { return s().Objects; }
    tools::WindowTools& t() { return toolsOf(m_window); }
    const chart::DrawnLine& line(int i) { return objects().Lines[std::size_t(i)]; }
    // A line's notes without the blanks the store pads them with.
    std::string note(int i)
    {
        std::string text = line(i).Notes;
        // When every character is a blank, find_last_not_of gives npos, and npos + 1 wraps to 0,
        // erasing the whole text.
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    // Stores a line as the release of a two-point tool stores its base line.
    void storeBase(float x1, float y1, float x2, float y2)
    {
        m_window->objectStore().StoreTheLine(Price, chart::LayerId::DrawnLines, x1, y1, x2, y2, 0, 0, 0,
                                             chart::LineKind::TrendLine, 1, 1, 0, "");
    }
    // Twips of a logical point of the price pane (the units of the mouse).
    QPoint twips(float x, float y)
    {
        // Rounded to whole units, because ClickPoints hold integer points.
        return QPoint(int(std::lround(x * t().paneWidth(Price) / 20000)),
                      int(std::lround(y * t().paneHeight(Price) / 20000)));
    }
    QPointF at(float x, float y) { return pixel(m_window, Price, x, y); }
    // Notes of lines from to to, both included.
    std::vector<std::string> notes(int from, int to)
    {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i)
            out.push_back(note(i));
        return out;
    }

    frmDisplayScreen* m_window = nullptr;
};

TEST_F(AnalysisToolsTest, RetracementsStoreTheAnchorTheTwoEndsAndTheLevelsInsideThePane)
{
    // Fibonacci by the mouse: a small swing keeps every level in the pane.
    programState().ToolMode = TM::FibRetracement;
    // The drag stores the anchor line first, then one line per end and per level: 1 + 2 + 7 = 10
    // lines, with the ends noted 100.0% and 0.0% before the levels.
    drag(pane(m_window, Price), at(4000, 10000), at(8000, 9000));
    ASSERT_EQ(objects().LineCount, 10);
    EXPECT_EQ(line(1).NumInSet, 10);
    EXPECT_EQ(line(1).LineKind, chart::LineKind::FibRetracement);
    EXPECT_EQ(line(1).PenStyle, chart::PenStyle::Dot);
    EXPECT_EQ(notes(2, 10), (std::vector<std::string>{"100.0%", "0.0%", "23.6%", "38.2%", "50.0%", "61.8%", "161.8%",
                                                      "261.8%", "423.6%"}));
    EXPECT_EQ(line(4).PenStyle, chart::PenStyle::Dash);
    EXPECT_EQ(line(4).X1, chart::kPlotLeft);
    EXPECT_EQ(line(4).X2, chart::kPlotRight);

    // The automatic table takes logical points as they are; 0 and 100 and
    // levels off the pane are skipped, later ones still tried.
    settingsStore().Tools.AutoFibonacciLevels = {0, 161.8f, 23.6f, 100, -61.8f, -5};
    // Levels count from B at Y 5000 toward A at Y 15000: 23.6% gives 5000 + 0.236 × 10000 = 7360,
    // and -5% gives 5000 − 500 = 4500. 161.8% at 21180 and -61.8% at -1180 are skipped, which
    // leaves anchor, two ends and two levels, five lines.
    tools::RetracementLines(t(), -4, Price, 3000, 15000, 6000, 5000);
    ASSERT_EQ(objects().LineCount, 15);
    EXPECT_EQ(line(11).X1, 3000);
    EXPECT_EQ(line(11).Y1, 15000);
    EXPECT_EQ(line(11).NumInSet, 5);
    EXPECT_EQ(line(11).LineKind, chart::LineKind::FibPriceTimeWave);
    EXPECT_EQ(notes(12, 15), (std::vector<std::string>{"100.0%", "0.0%", "23.60%", "-5.00%"}));
    EXPECT_FLOAT_EQ(line(14).Y1, 7360);
    EXPECT_FLOAT_EQ(line(15).Y1, 4500);
}

TEST_F(AnalysisToolsTest, MeasuredMovesEndAtTheFirstLevelOffThePaneAndTimeSpansMarkTheirClicks)
{
    struct Case {
        std::vector<float> table;
        int lines;
    };
    // A falling leg of 2000 from A to B projected from C at 11000.
    const Case cases[] = {
        {{50, 100, 200, 300}, 9},  // 12000, 13000, 15000, 17000
        {{100, 500, 50}, 6},       // 13000, then 21000 ends the table
        {{-10, 0, 100}, 6},        // entries of 0 or below draw nothing
        {{600}, 5},                // the first level is already off the pane
    };
    for (const Case& c : cases) {
        objects() = chart::DrawnObjects{};
        settingsStore().Tools.MeasuredMoveLevels = c.table;
        // ClickPoints 1 to 3 are A, B and C, set in twips directly rather than by mouse clicks.
        t().ClickPoints[1] = twips(3000, 10000);
        t().ClickPoints[2] = twips(4000, 12000);
        t().ClickPoints[3] = twips(5000, 11000);
        tools::MeasuredMoveLines(t(), Price);
        // Five lines come before any level, the fifth noted 0.0% at C, so each count is five plus
        // the number of levels drawn.
        EXPECT_EQ(objects().LineCount, c.lines) << c.table.size();
        EXPECT_EQ(line(1).NumInSet, c.lines);
        EXPECT_EQ(note(5), "0.0%");
        if (c.lines > 5) {
            EXPECT_GT(line(6).Y1, line(5).Y1) << "levels of a falling leg stand below C";
        }
    }

    // A and B at one time: only the three marker lines.
    objects() = chart::DrawnObjects{};
    settingsStore().Tools.TimeSpanLevels = {50, 100};
    t().ClickPoints[1] = twips(3000, 10000);
    t().ClickPoints[2] = twips(3000, 12000);
    tools::TimeSpanLines(t(), Price);
    EXPECT_EQ(line(1).NumInSet, 3);
    EXPECT_EQ(line(1).LineKind, chart::LineKind::SpanAnalysis);
}

TEST_F(AnalysisToolsTest, CountBackAndTrendNoiseSets)
{
    // Count-back stores a two-line set with the second line dashed; the first line keeps 6.5 as
    // its end value.
    tools::DrawTheCountLines(t(), TM::StopLossCountBack, 6.5f, 6.2f, 0);
    ASSERT_EQ(objects().LineCount, 2);
    EXPECT_EQ(line(1).NumInSet, 2);
    EXPECT_EQ(line(1).EndValue, 6.5f);
    EXPECT_EQ(line(2).PenStyle, chart::PenStyle::Dash);

    // Two OK answers are queued, one for each refusal expected below.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    objects().HitLine = 0;
    tools::DrawTrendNoiseAnalysis(t(), 0, true);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "No trend line exists so trend noise lines cannot be displayed.");
    EXPECT_EQ(box.messages()[0].title, "Invalid Request");

    storeBase(3000, 10000, 8000, 8000);
    // Copies of the base line fill every slot up to 255, so the trend-noise tool finds no room,
    // shows the buffer message and stores nothing.
    for (int i = objects().LineCount + 1; i <= 255; ++i)
        objects().Lines[std::size_t(i)] = line(1);
    objects().LineCount = 255;
    tools::DrawTrendNoiseAnalysis(t(), 0, true);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "There are too many lines, remove some lines and try again.");
    EXPECT_EQ(box.messages()[1].title, "Line Buffer Full");
    EXPECT_EQ(objects().LineCount, 255);
}

TEST_F(AnalysisToolsTest, PriceTimeWaveHoldsTheShownTimesAndLevelsAndNineWaveLines)
{
    struct Case {
        float y1, y2;
        int lines;
    };
    // Base 2000 wide from X 3000: T6 lies past 18000, so five time lines.
    const Case cases[] = {
        {10000, 8000, 2 + 5 + 7 + 9}, // every level below the top of the plot
        {6000, 3000, 2 + 5 + 4 + 9},  // H2, H4 and H5 at or above Y 1000
    };
    for (const Case& c : cases) {
        objects() = chart::DrawnObjects{};
        storeBase(5000, c.y2, 3000, c.y1); // drawn right to left
        // The count is the two base lines, five time lines, the levels that fit, and nine wave
        // lines; only the level count changes with the height of the base.
        EXPECT_TRUE(tools::FibTrendAnalysis(t(), Price));
        EXPECT_EQ(objects().LineCount, c.lines);
        EXPECT_EQ(line(1).NumInSet, c.lines);
        EXPECT_EQ(line(1).X1, 3000) << "the ends are put in order";
        EXPECT_EQ(line(1).LineKind, chart::LineKind::FibPriceTimeWave);
    }
}

TEST_F(AnalysisToolsTest, TimeAnalysisFollowsTheFibonacciRatiosOrWholeMultiples)
{
    programState().Settings.TimeBandInner = 0;
    programState().Settings.TimeBandOuter = 0;
    s().LastIndicatorCol = 0;
    ASSERT_EQ(objects().LineCount, 0);
    const int16_t undo = objects().UndoCount;
    storeBase(3000, 9000, 5000, 7000);
    tools::TimeAnalysisTL(t(), 0);
    const std::vector<float> ratios = {0.236f, 0.318f, 0.5f, 0.618f, 1, 1.618f, 2.618f, 4.236f, 6.854f};
    ASSERT_GE(objects().LineCount, 2 + int(ratios.size()));
    EXPECT_EQ(line(1).NumInSet, 2 + int(ratios.size()));
    EXPECT_EQ(line(1).LineKind, chart::LineKind::FibTimeAnalysis);
    EXPECT_EQ(line(2).X1, 5000);
    for (std::size_t k = 0; k < ratios.size(); ++k)
        EXPECT_NEAR(line(3 + int(k)).X1, 3000 + 2000 * ratios[k], 1) << k;
    EXPECT_EQ(objects().UndoCount, undo + objects().LineCount) << "the base line's undo entry goes with it";

    objects() = chart::DrawnObjects{};
    programState().Settings.TimeBandInner = 1;
    storeBase(3000, 9000, 4000, 7000);
    tools::TimeAnalysisTL(t(), 2);
    EXPECT_EQ(line(1).LineKind, chart::LineKind::CriticalTimeAnalysis);
    EXPECT_EQ(line(3).X1, 5000);
    EXPECT_EQ(line(4).X1, 5000 - s().Header.BarSpacing) << "the inner band";
    EXPECT_EQ(line(5).X1, 7000);
}

TEST_F(AnalysisToolsTest, FansFromTheBaseLineAndTheirVerticalBase)
{
    // Every fan line starts at the base's left end, X 3000, and none ends above the pane's top
    // edge at Y 0.
    storeBase(3000, 12000, 6000, 10000);
    ASSERT_TRUE(tools::DrawGannFan(t(), Price));
    EXPECT_EQ(objects().LineCount, 9);
    EXPECT_EQ(line(1).NumInSet, 9);
    EXPECT_EQ(line(1).LineKind, chart::LineKind::FibFan);
    for (int i = 2; i <= 9; ++i) {
        EXPECT_EQ(line(i).X1, 3000);
        EXPECT_GE(line(i).Y2, 0) << i;
    }
    EXPECT_FLOAT_EQ(line(6).Y2, chart::kPriceTop) << "a steep line is pulled back to the top of the plot";

    // A vertical base takes back its line and its undo entry.
    const int16_t lines = objects().LineCount;
    const int16_t undo = objects().UndoCount;
    storeBase(7000, 12000, 7000, 10000);
    EXPECT_FALSE(tools::DrawGannFan(t(), Price));
    EXPECT_EQ(objects().LineCount, lines);
    EXPECT_EQ(objects().UndoCount, undo);
    storeBase(7000, 12000, 7000, 10000);
    EXPECT_FALSE(tools::DrawFibonacciFan(t(), Price));
    EXPECT_EQ(objects().LineCount, lines);

    // A steep Fibonacci fan ends nearer so no line rises 36000 units.
    objects() = chart::DrawnObjects{};
    // The base climbs 18000 units over 100, so only four lines are kept, and the last one ends
    // between X 3000 and 4000.
    storeBase(3000, 19000, 3100, 1000);
    ASSERT_TRUE(tools::DrawFibonacciFan(t(), Price));
    EXPECT_EQ(line(1).NumInSet, 4);
    EXPECT_LT(line(4).X2, 4000);
    EXPECT_GT(line(4).X2, 3000) << "the fan still runs to the right";
}

TEST_F(AnalysisToolsTest, ExtendLineStepsABarAtATimeAtMost1001Times)
{
    // With BarSpacing 1 the line grows one unit per step and stops after 1001 steps: 2500 + 1001 =
    // 3501.
    s().Header.BarSpacing = 1;
    storeBase(1500, 15000, 2500, 14900);
    objects().HitLine = 1;
    EXPECT_EQ(tools::ExtendLine(t()), -1);
    EXPECT_FLOAT_EQ(line(1).X2, 3501);

    s().Header.BarSpacing = 100;
    objects() = chart::DrawnObjects{};
    storeBase(3000, 15000, 3050, 14000); // narrower than a bar: to the top
    storeBase(3000, 15000, 6000, 15040); // within a degree of flat
    storeBase(3000, 15000, 4000, 13000); // rising: meets the top
    for (int i = 1; i <= 3; ++i) {
        // Each of the three lines is picked through HitLine and extended in turn.
        objects().HitLine = int16_t(i);
        EXPECT_EQ(tools::ExtendLine(t()), -1);
    }
    EXPECT_EQ(line(1).Y2, chart::kPriceTop);
    EXPECT_EQ(line(1).X2, 3050);
    EXPECT_EQ(line(2).X2, chart::kPlotRight);
    EXPECT_EQ(line(3).Y2, chart::kPriceTop);
    EXPECT_FLOAT_EQ(line(3).X2, 10000);

    // A support or resistance line is not extended, and the call returns 0.
    objects().Lines[1].LineKind = chart::LineKind::SupportResistance;
    objects().HitLine = 1;
    EXPECT_EQ(tools::ExtendLine(t()), 0);
}

TEST_F(AnalysisToolsTest, VolumeAnalysisSumsVolumesPastTwoToThe31)
{
    s().LastIndicatorCol = 0;
    const int first = s().Header.FirstVisibleBar;
    for (int i = first; i <= s().Header.LoadedBars; ++i)
        s().PriceBars[std::size_t(i)].Volume = 2'000'000'000;
    const chart::PaneGeometry g(s().Header, s().PriceBars);
    storeBase(g.BarToX(first + 11), 9000, g.BarToX(first + 10), 8000); // two bars, right to left
    tools::VolumeAnalysis(t());
    // The base spans two bars. Past its right bar at first + 11 the set takes one line per two
    // later bars, the first of them at first + 13.
    const int later = s().Header.LoadedBars - (first + 11);
    const int expected = 2 + later / 2;
    EXPECT_EQ(line(1).NumInSet, expected);
    EXPECT_EQ(line(1).LineKind, chart::LineKind::VolumeAnalysis);
    EXPECT_FLOAT_EQ(line(3).X1, g.BarToX(first + 13));
}

// ---- Time lines at dates ----

TEST_F(AnalysisToolsTest, OptionExpiryLinesFromThe21stExpiryOfA1500BarChart)
{
    frmDisplayScreen* longChart = openChart(charttest::walkRecords(1600), 1500, "LNG");
    ASSERT_NE(longChart, nullptr);
    chart::ChartState& ls = longChart->state();
    ls.LastIndicatorCol = 0;
    ls.LastHistogramCol = 0;
    // The chart's 21st expiry bar, walking its shown bars.
    int expiries = 0;
    int32_t expiry21 = 0;
    for (int b = ls.Header.FirstVisibleBar; b <= ls.Header.LoadedBars && expiry21 == 0; ++b) {
        const auto date = int32_t(ls.PriceBars[std::size_t(b)].Date);
        if (date == DateFunctions::OptionExpiryDate(date) && ++expiries == 21)
            expiry21 = date;
    }
    ASSERT_NE(expiry21, 0);
    tools::DrawOptionExpiryLines(toolsOf(longChart));
    const chart::DrawnObjects& o = ls.Objects;
    ASSERT_GT(o.LineCount, 0);
    const chart::PaneGeometry g(ls.Header, ls.PriceBars);
    EXPECT_EQ(o.Lines[1].X1, g.ConvertDateToX(expiry21));
    EXPECT_EQ(o.Lines[1].LineKind, chart::LineKind::OptionExpiryLine);
    EXPECT_EQ(o.Lines[1].PenStyle, chart::PenStyle::Dot);
    EXPECT_EQ(o.Lines[2].DisplayArea, chart::DisplayAreaId::Volume);
    EXPECT_EQ(o.Lines[2].Y1, 0);
    const int16_t count = o.LineCount;
    tools::DrawOptionExpiryLines(toolsOf(longChart));
    EXPECT_EQ(o.LineCount, count) << "a second call stores no duplicates";

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // Period 21 makes the tool refuse with a message and store nothing.
    ls.Header.Period = 21;
    tools::DrawOptionExpiryLines(toolsOf(longChart));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Options expiry evey month so lines will not be displayed.");
    EXPECT_EQ(box.messages()[0].title, "Unable to Display Option Lines");
    EXPECT_EQ(o.LineCount, count);
}

TEST_F(AnalysisToolsTest, VerticalLinesAtDatesSkipFarDatesAndDuplicates)
{
    s().LastIndicatorCol = 0;
    const auto last = int32_t(s().PriceBars[std::size_t(s().Header.LoadedBars)].Date);
    // The last bar's date stores a price-pane line from kPriceTop and a volume-pane copy from Y 0.
    tools::DrawVertLine(t(), last, 0);
    ASSERT_EQ(objects().LineCount, 2);
    EXPECT_EQ(line(1).Y1, chart::kPriceTop);
    EXPECT_EQ(line(2).Y1, 0);
    EXPECT_EQ(line(1).PenStyle, chart::PenStyle::Solid);
    tools::DrawVertLine(t(), last, 0);
    tools::DrawVertLine(t(), last + 5000, 1);                                    // past the chart
    tools::DrawVertLine(t(), int32_t(s().PriceBars[1].Date) - 1, 1);             // before bar 1
    EXPECT_EQ(objects().LineCount, 2);
}

TEST_F(AnalysisToolsTest, MoonLinesDrawPhasesOneAndThreeAndALongWeeklyChartNeverFillsTheTable)
{
    tqtest::ScriptedMessageBox box;
    s().LastIndicatorCol = 0;
    ASSERT_TRUE(tools::DisplayMoondates(t()));
    ASSERT_GT(objects().LineCount, 4);
    int inPrice = 0;
    for (int i = 1; i <= objects().LineCount; ++i)
        inPrice += line(i).DisplayArea == Price ? 1 : 0;
    EXPECT_EQ(line(1).NumInSet, inPrice) << "the price pane's run, then its copies";
    for (int i = 1; i <= line(1).NumInSet; ++i) {
        EXPECT_EQ(line(i).LineKind, chart::LineKind::FibTimeAnalysis);
        EXPECT_EQ(line(i).Colour, 0x0000FF);
    }
    EXPECT_NE(line(1).PenStyle, line(2).PenStyle) << "phases 1 and 3 alternate";

    // A 9000-record chart showing 1500 bars needs more than 512 moon dates, yet it draws without
    // any message.
    request(writeEod("WKL", charttest::walkRecords(9000), "Weekly"), "WKL", "Weekly", 1500, 5);
    frmDisplayScreen* weekly = chart::displayScreens().OpenChartFromRequest();
    ASSERT_NE(weekly, nullptr);
    EXPECT_TRUE(tools::DisplayMoondates(toolsOf(weekly)));
    EXPECT_TRUE(box.messages().empty());
    EXPECT_GT(tools::MoonPhaseTable().size(), 512u);
}

// ---- Price grids ----

TEST_F(AnalysisToolsTest, StrikeZonesStopAtTheScaleTopAndAt40Lines)
{
    // Step 50 spaces zones 0.5 apart from 10. The zones at 10, 10.5, 11, 11.5 and 12 lie within
    // ScaleTop 1220, read as 12.20 the way the support-line test divides by 100, while 12.5 does
    // not, so five lines are stored.
    s().Header.ScaleTop = 1220;
    int16_t zones = 0;
    tools::DrawStrikeZone(t(), 10, 50, zones);
    EXPECT_EQ(zones, 9999);
    ASSERT_EQ(objects().LineCount, 5);
    const auto& table = tools::StrikeZoneTable();
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(table[std::size_t(i)].ZonePrice, 10 + 0.5f * float(i));
    EXPECT_EQ(table[5].ZonePrice, 0);
    EXPECT_EQ(line(5).LineKind, chart::LineKind::StrikeZoneLine);
    EXPECT_EQ(line(5).PenStyle, chart::PenStyle::Dash);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    objects() = chart::DrawnObjects{};
    zones = 0;
    // Strike 1 with step 1 under a far scale top would pass 40 zones, so the tool stops at 40 and
    // says so once.
    s().Header.ScaleTop = 100000;
    tools::DrawStrikeZone(t(), 1, 1, zones);
    EXPECT_EQ(objects().LineCount, 40);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Only 40 strike zones can be drawn; the zones above the 40th are not drawn.");
    EXPECT_EQ(box.messages()[0].title, "Strike Zones");

    zones = 3;
    // A negative strike and step are refused before anything is drawn, so the 40 lines stay.
    tools::DrawStrikeZone(t(), -5, -50, zones);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "The strike price and the step size must both be above 0.");
    EXPECT_EQ(objects().LineCount, 40);

    // Zones count the closes of the 7 units above their start (the chart's
    // other closes lie below the strike).
    objects() = chart::DrawnObjects{};
    s().PriceBars[1].Close = 107;    // exactly 7 above: zone 1
    s().PriceBars[2].Close = 100;    // at the strike: nowhere
    s().PriceBars[3].Close = 114.5f; // zone 3
    s().PriceBars[4].Close = 121.5f; // above the third zone: nowhere
    zones = 3;
    tools::DrawStrikeZone(t(), 100, 100, zones);
    EXPECT_EQ(objects().LineCount, 3);
    EXPECT_EQ(table[0].Hits, 1);
    EXPECT_EQ(table[1].Hits, 0);
    EXPECT_EQ(table[2].Hits, 1);
}

TEST_F(AnalysisToolsTest, TheSPIMasterGridStartsAboveTheScaleBottomInStepsOf70)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    // The chart opened as ABC is refused for its code.
    tools::PlotSPIMasterGrid(t());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The SPI Master tool can only be displayed on the\nFUT-SPI and the OS-S&P charts.");
    EXPECT_EQ(box.messages()[0].title, "SPI Master");

    // A code with blanks and lower case passes the code check, so the refusal now comes from
    // period 21.
    s().Header.Symbol = " xjo ";
    s().Header.Period = 21;
    tools::PlotSPIMasterGrid(t());
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "S.P.I Grid can only be displayed on Daily and Weekly charts.");
    EXPECT_EQ(box.messages()[1].title, "Chart Period");

    s().Header.Period = 1;
    // The scale reads as 4813.40 to 5000.00. Zones at 4830, 4900 and 4970 sit 70 apart; a fourth
    // at 5040 would pass the top, so table[3] stays 0.
    s().Header.ScaleBottom = 481340;
    s().Header.ScaleTop = 500000;
    tools::PlotSPIMasterGrid(t());
    EXPECT_EQ(box.messages().size(), 2u);
    const auto& table = tools::StrikeZoneTable();
    EXPECT_FLOAT_EQ(table[0].ZonePrice, 4830);
    EXPECT_FLOAT_EQ(table[1].ZonePrice, 4900);
    EXPECT_FLOAT_EQ(table[2].ZonePrice, 4970);
    EXPECT_EQ(table[3].ZonePrice, 0);
    const chart::DrawnLine& last = line(objects().LineCount);
    EXPECT_EQ(last.LineKind, chart::LineKind::StrikeZoneLine);
    EXPECT_EQ(last.Colour, 0x808000);
    EXPECT_EQ(line(1).Colour, 0x808000) << "the moon lines under the grid";
}

// The code is upper-cased by ASCII: under a Turkish desktop the "i" of
// "fut-spi" stayed as it was and the grid refused its own chart.
TEST_F(AnalysisToolsTest, TheSPIMasterGridKnowsALowerCaseCodeUnderEveryDesktopLanguage)
{
    s().Header.Symbol = "fut-spi";
    s().Header.Period = 21;
    // With period 21, a recognized code ends at the period message, so that title shows the code
    // check passed under each locale.
    for (const char* locale : tqtest::kDesktopLocales) {
        tqtest::ScopedLocale desktop(locale);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        tools::PlotSPIMasterGrid(t());
        ASSERT_EQ(box.messages().size(), 1u) << locale;
        EXPECT_EQ(box.messages()[0].title, "Chart Period") << locale << ": the code is known, the period is not";
    }
}

TEST_F(AnalysisToolsTest, TheSupportLineAtAPriceOnlyOnTheScale)
{
    // Scale bounds divided by 100 are read as prices: half their sum is a price in the middle of
    // the scale, and ScaleTop / 100 + 1 lies one above the top.
    const float inside = (s().Header.ScaleBottom + s().Header.ScaleTop) / 200;
    tools::DrawFixedSRLine(t(), s().Header.ScaleTop / 100 + 1);
    EXPECT_EQ(objects().LineCount, 0);
    tools::DrawFixedSRLine(t(), inside);
    ASSERT_EQ(objects().LineCount, 1);
    EXPECT_EQ(line(1).LineKind, chart::LineKind::SupportResistance);
    EXPECT_EQ(line(1).EndValue, inside);
}

// The tools as the user draws them, one chart each.
TEST_F(AnalysisToolsTest, ToolsDrawnWithTheMouseAsTheUserSeesThem)
{
    chart::PictureBox* price = pane(m_window, Price);
    const int first = s().Header.FirstVisibleBar;
    // The close of the k-th shown bar, as a pane pixel.
    auto barAt = [&](int k) { return barPixel(m_window, first + k, s().PriceBars[std::size_t(first + k)].Close); };
    // Clears the stored lines and repaints the drawn-lines layer of every pane from Price to
    // Volume, so each snapshot shows only one tool.
    auto reset = [&] {
        objects() = chart::DrawnObjects{};
        for (int area = Price; area <= chart::DisplayAreaId::Volume; ++area)
            t().RePaintLines(area, chart::LayerId::DrawnLines, true);
    };
    struct Drawn {
        int16_t tool;
        const char* name;
    };
    for (const Drawn& d : {Drawn{TM::FibRetracement, "retracement"}, Drawn{TM::GannRetracement, "gann-retracement"},
                           Drawn{TM::FibPriceTimeWave, "price-time-wave"}, Drawn{TM::FibTimeAnalysis, "time-analysis"},
                           Drawn{TM::VolumeAnalysis, "volume-analysis"}, Drawn{TM::FibFan, "fibonacci-fan"},
                           Drawn{TM::GannFan, "gann-fan"}}) {
        reset();
        programState().ToolMode = d.tool;
        // Each two-point tool is dragged from bar 10's close to bar 30's close and must store more
        // than two lines.
        drag(price, barAt(10), barAt(30));
        EXPECT_GT(objects().LineCount, 2) << d.name;
        snapshot(m_window->parentWidget(), std::string("analysis-") + d.name);
    }
    reset();
    settingsStore().Tools.MeasuredMoveLevels = {50, 100, 161.8f};
    programState().ToolMode = TM::MeasuredMove;
    // The measured move takes A, B and C as three clicks at bars 10, 25 and 35.
    for (int k : {10, 25, 35})
        click(price, barAt(k));
    EXPECT_GT(objects().LineCount, 5);
    snapshot(m_window->parentWidget(), "analysis-measured-move");
}

} // namespace
