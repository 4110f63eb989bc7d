// The overlays a chart draws by itself: trading-hours lines, the two waves,
// automatic support and resistance, Darvas boxes, the continuation back
// test, the automatic channels, regression lines and automatic Fibonacci,
// and how they live through undo, zoom and refresh.

#include "ToolsFixture.h"

#include <tools/AutoOverlays.h>

#include <chart/files/ActiveCharts.h>
#include <chart/state/ChartState.h>
#include <chart/state/DrawnObjects.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>

#include <indicators/CalculateInds.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace toolstest;
using chart::DisplayAreaId::Price;
namespace LK = chart::LineKind;

namespace {

// Weekday bars from 6 January 2020 through the given closes, each bar a
// little range around its close.
std::vector<PriceBar> barsThrough(const std::vector<float>& closes, float range = 0.1f)
{
    // Each bar first steps the date past any day whose Weekday is 1 or 7, and the date++ in the
    // push moves the next bar's search on by one day. A bar on a day of weekday 6 therefore sends
    // the next search through 7 and 1, so it lands two days later.
    std::vector<PriceBar> records;
    int32_t date = charttest::day(2020, 1, 6);
    for (float close : closes) {
        while (DateFunctions::Weekday(date) == 1 || DateFunctions::Weekday(date) == 7)
            ++date;
        // Open and close both equal the close, and high and low sit `range` above and below it.
        // The Fibonacci test later reads the swing ends as 200.01 and 149.99 from closes of 200
        // and 150 with a range of 0.01.
        records.push_back(tqmain::fixture::makeBar(date++, close, close + range, close - range, close, 100000, 0));
    }
    return records;
}

// Rises from `from` by `step` a bar for `up` bars, then falls by `step` for
// `down` bars.
std::vector<float> peak(float from, float step, int up, int down)
{
    // Each close is pushed after the step is applied, so the first close is from + step. peak(100,
    // 10, 6, 4) gives 110, 120, ..., 160 and then 150, 140, 130, 120: ten closes, with the top at
    // bar 6.
    std::vector<float> closes;
    float close = from;
    for (int i = 0; i < up; ++i)
        closes.push_back(close += step);
    for (int i = 0; i < down; ++i)
        closes.push_back(close -= step);
    return closes;
}

// Opens charts through the tools fixture and reads their drawn objects and layers directly, so
// each test can check what a tool stored, drew and pushed onto the undo list.
class AutoOverlaysTest : public ToolsFixture {
protected:
    frmDisplayScreen* chartOf(const std::vector<PriceBar>& records, const std::string& code = "ABC")
    {
        // A null window is recorded as a failure here, but the caller still gets it back. That is
        // why each test follows with its own ASSERT_NE before it dereferences the window.
        frmDisplayScreen* window = openChart(records, int(records.size()), code);
        EXPECT_NE(window, nullptr);
        return window;
    }
    // The line table is 1-based up to LineCount, and entry 0 is skipped. A line counts only when
    // both its kind and its display area match, and the area defaults to the price pane.
    static int linesOfKind(const frmDisplayScreen* window, int16_t kind, int area = Price)
    {
        const chart::DrawnObjects& o = window->state().Objects;
        int count = 0;
        for (int i = 1; i <= o.LineCount; ++i)
            count += o.Lines[std::size_t(i)].LineKind == kind && o.Lines[std::size_t(i)].DisplayArea == area ? 1 : 0;
        return count;
    }
    static const chart::Layer& miscLayer(frmDisplayScreen* window)
    {
        // The waves and Darvas boxes in these tests are drawn into this Texts layer of the price
        // pane. Whether it is empty is how the tests see that they were drawn or removed.
        return window->state().Layers.at(Price, chart::LayerId::Texts);
    }
    static int16_t newestUndo(const frmDisplayScreen* window)
    {
        const chart::DrawnObjects& o = window->state().Objects;
        // The undo list is 1-based with its newest entry at UndoCount. An empty list yields 0,
        // which is compared against the UndoKind values.
        return o.UndoCount > 0 ? o.UndoList[std::size_t(o.UndoCount)] : 0;
    }
};

// ---- Trading-hours lines ----------------------------------------------------

TEST_F(AutoOverlaysTest, TimeLinesMarkTheTradingHoursOfAnIndexFuturesMinuteChart)
{
    // Both kinds of factory time lines are loaded, so the refusals further down come from the
    // symbol check and not from missing settings.
    FactorySettings::DefaultSPITimeLines(settingsStore().Tools);
    FactorySettings::DefaultEMiniTimeLines(settingsStore().Tools);
    // One day of minute bars from 10:00 to 16:00 (bar 1 at 10:00).
    const double day = charttest::day(2024, 3, 5);
    frmDisplayScreen* window = chartOf(charttest::walkRecords(361), "fut-spi2009");
    ASSERT_NE(window, nullptr);
    chart::ChartState& s = window->state();
    for (int b = 1; b <= 361; ++b)
        s.PriceBars[std::size_t(b)].Date = day + (600.0 + b - 1) / 1440.0;
    ASSERT_EQ(s.Header.FirstVisibleBar, 1);
    ASSERT_EQ(s.Header.LastVisibleBar, 361);

    tqtest::ScriptedMessageBox box;
    // Argument 0 asks for the SPI lines and 1 for the eMini lines, as the two refusal messages
    // below show.
    tools::chartToolRoutines().PlotTimeLines(*window, 0);
    EXPECT_EQ(s.Header.Symbol, "fut-spi2009") << "the symbol is compared upper-cased, not changed";
    const chart::PaneGeometry g(s.Header, s.PriceBars);
    std::vector<float> xs;
    for (int i = 1; i <= s.Objects.LineCount; ++i) {
        const chart::DrawnLine& line = s.Objects.Lines[std::size_t(i)];
        EXPECT_EQ(line.LineKind, LK::VerticalLine);
        EXPECT_EQ(line.PenStyle, chart::PenStyle::Dot);
        if (line.DisplayArea == Price)
            xs.push_back(line.X1);
    }
    // The two expected positions are bars 31 and 271, from the minute arithmetic above.
    EXPECT_EQ(xs, (std::vector<float>{g.BarToX(31), g.BarToX(271)})) << "10:30 and 14:30";
    EXPECT_EQ(linesOfKind(window, LK::VerticalLine, chart::DisplayAreaId::Volume), 2);
    snapshot(window->parentWidget(), "tools-time-lines");

    // From 11:00 on only the 14:30 line falls in the visible hours.
    window->ZoomIn(61, 361);
    const std::vector<double> lines = tools::TradingTimeLines(s, settingsStore().Tools.SPITimeLines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0], day + 870.0 / 1440.0, 1e-9);

    // Another instrument, or the other kind of futures, gets the refusal.
    box.answer(platform::IDOK).answer(platform::IDOK);
    const int16_t stored = s.Objects.LineCount;
    // The eMini kind on the SPI symbol is refused first, and then the SPI kind on a plain symbol
    // is refused, in that order in the message list.
    tools::chartToolRoutines().PlotTimeLines(*window, 1);
    s.Header.Symbol = "ABC";
    tools::chartToolRoutines().PlotTimeLines(*window, 0);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "The Time Lines can only be displayed on the\r\neMini minute chart.");
    EXPECT_EQ(box.messages()[0].title, "eMini Time Lines Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Information);
    EXPECT_EQ(box.messages()[1].text, "The Time Lines can only be displayed on the\r\nFUT-SPI minute chart.");
    EXPECT_EQ(box.messages()[1].title, "SPI Time Lines Error");
    EXPECT_EQ(s.Objects.LineCount, stored);
}

TEST(TradingTimeLines, ALateBarKeepsItsOwnDay)
{
    // 23:58 on a day whose single-precision value rounds to the next day.
    chart::ChartState s;
    // A whole day number with bar 1 at 23:58 and bar 2 at 23:59. Index 0 stays unused, as
    // everywhere in PriceBars.
    const double day = 45000;
    s.PriceBars.resize(3);
    s.PriceBars[1].Date = day + 1438.0 / 1440.0;
    s.PriceBars[2].Date = day + 1439.0 / 1440.0;
    // This assertion proves that a float of bar 1's date floors to the next day. A time-line
    // calculation that narrowed the date would put the 23:59 line a day too late.
    ASSERT_EQ(std::floor(double(float(s.PriceBars[1].Date))), day + 1) << "the fixture is the case it means to be";
    s.Header.LoadedBars = 2;
    s.Header.FirstVisibleBar = 1;
    s.Header.LastVisibleBar = 2;
    // The settings name a line at 2359 and one at 0. Only 23:59 lies within the two visible bars,
    // and it must keep bar 1's own day.
    const std::vector<double> lines = tools::TradingTimeLines(s, {2359, 0});
    ASSERT_EQ(lines.size(), 1u) << "00:00 lies outside 23:58 to 23:59";
    EXPECT_NEAR(lines[0], day + 1439.0 / 1440.0, 1e-9);
}

// ---- Waves ------------------------------------------------------------------------

TEST_F(AutoOverlaysTest, ThePointsWaveNeedsElevenBarsAndIsOneUndoStep)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // Ten bars are refused with the message below. WaveSize stays 0, so no wave state is left
    // behind.
    frmDisplayScreen* ten = chartOf(barsThrough(peak(100, 10, 6, 4)));
    ASSERT_NE(ten, nullptr);
    tools::PlotPointsWave(*ten, 7);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Can not plot this indicator as 10 data records are required.");
    EXPECT_EQ(box.messages()[0].title, "Plot Error");
    EXPECT_EQ(ten->state().Header.WaveSize, 0);

    frmDisplayScreen* eleven = chartOf(barsThrough(peak(100, 10, 6, 5)), "DEF");
    ASSERT_NE(eleven, nullptr);
    // The undo count is taken before plotting, so the check below shows that a wave adds exactly
    // one entry.
    const int16_t undo = eleven->state().Objects.UndoCount;
    tools::PlotPointsWave(*eleven, 7);
    EXPECT_EQ(eleven->state().Header.WaveSize, 7);
    EXPECT_EQ(eleven->state().Header.WaveStart, 1);
    EXPECT_EQ(eleven->state().Objects.UndoCount, undo + 1);
    EXPECT_EQ(newestUndo(eleven), chart::UndoKind::Wave);
    EXPECT_FALSE(miscLayer(eleven).empty());
    // The peak at bar 6 is a turning point of the wave.
    EXPECT_EQ(eleven->state().WavePoints[5].Price, eleven->state().PriceBars[6].High);
    EXPECT_EQ(box.messages().size(), 1u);
}

TEST_F(AutoOverlaysTest, TheFilteredWaveTurnsAtItsSwingsAndRedrawsQuietly)
{
    programState().Settings.ElliotFilter = 2;
    // Up from 10 to 20 over 15 bars, down to 12.5 over the next 15.
    std::vector<float> closes;
    // Bars 1 to 15 rise evenly from 10 to 20, and bars 16 to 30 fall by 0.5 each, down to 12.5.
    for (int i = 0; i < 15; ++i)
        closes.push_back(10 + float(i) * 10 / 14);
    for (int i = 1; i <= 15; ++i)
        closes.push_back(20 - float(i) * 0.5f);
    frmDisplayScreen* window = chartOf(barsThrough(closes, 0.05f));
    ASSERT_NE(window, nullptr);
    chart::ChartState& s = window->state();
    const int16_t undo = s.Objects.UndoCount;
    tqtest::ScriptedMessageBox box;
    tools::PlotElliotWave(*window, 1);
    EXPECT_EQ(s.Header.WaveStart, 1);
    EXPECT_EQ(s.Header.WaveSize, 2);
    // There is one wave point per bar, all 30 of them, not only the turning points.
    ASSERT_EQ(s.WavePoints.size(), 30u);
    // From the first bar's low straight up to the top's high, then down.
    EXPECT_FLOAT_EQ(s.WavePoints[0].Price, s.PriceBars[1].Low);
    EXPECT_FLOAT_EQ(s.WavePoints[14].Price, s.PriceBars[15].High);
    // Between turns the points lie on the straight line from bar 1's low to bar 15's high. Index 7
    // is seven of the fourteen steps, the mean of the two ends.
    EXPECT_FLOAT_EQ(s.WavePoints[7].Price, (s.PriceBars[1].Low * 7 + s.PriceBars[15].High * 7) / 14);
    EXPECT_GT(s.WavePoints[14].Price, s.WavePoints[15].Price);
    EXPECT_FALSE(miscLayer(window).empty());
    EXPECT_EQ(s.Objects.UndoCount, undo + 1);
    EXPECT_EQ(newestUndo(window), chart::UndoKind::Wave);

    // A rebuild of the misc layer draws the wave again without an entry.
    window->objectLayers().RepaintMiscLayer(Price, chart::LayerId::Texts, true);
    EXPECT_FALSE(miscLayer(window).empty());
    EXPECT_EQ(s.Objects.UndoCount, undo + 1);

    // A second wave replaces the first, with its own entry; undo ends it.
    tools::PlotElliotWave(*window, 16);
    EXPECT_EQ(s.Header.WaveStart, 16);
    EXPECT_EQ(s.Objects.UndoCount, undo + 2);
    // One undo of the second wave's entry leaves no wave at all: WaveSize goes to 0 and the layer
    // empties. The first wave does not come back.
    window->objectStore().UnDoLastThing();
    EXPECT_EQ(s.Header.WaveSize, 0);
    EXPECT_TRUE(miscLayer(window).empty());
    EXPECT_TRUE(box.messages().empty());
}

// ---- Automatic support and resistance ---------------------------------------------

TEST(AutoSupportResistance, BlockSizesFollowTheFullView)
{
    // The block size steps up at each bound: 30 bars or fewer give 2, up to 150 give 5, up to 350
    // give 7, up to 500 give 9, and more give 15.
    const std::pair<int16_t, int16_t> cases[] = {{10, 2}, {30, 2}, {31, 5}, {150, 5}, {151, 7},
                                                 {350, 7}, {351, 9}, {500, 9}, {501, 15}};
    for (const auto& [bars, block] : cases)
        EXPECT_EQ(tools::AutoSRBlockSize(bars), block) << bars;
}

TEST(AutoSupportResistance, LevelsKeep500UnitsFromEveryEarlierLevel)
{
    // Entry 1 is never used. 499 apart: only the earlier; 500: both.
    EXPECT_EQ(tools::PickAutoSRLevels({0, 1, 5, 6, 7}, {0, 3000, 5000, 5499, 6000}, 0, 100),
              (std::vector<int>{2, 4}));
    // Exactly 500 apart, both levels are kept.
    EXPECT_EQ(tools::PickAutoSRLevels({0, 1, 5, 6}, {0, 3000, 5000, 5500}, 0, 100), (std::vector<int>{2, 3}));
    // A level at the scale's top is drawn; one above it is not, yet it still
    // hides a later level near it.
    EXPECT_EQ(tools::PickAutoSRLevels({0, 1, 10, 10.5f, 9}, {0, 100, 1000, 600, 2000}, 1, 10),
              (std::vector<int>{2, 4}));
    // Entry 2 at 12 is off the scale, and entry 3 lies 300 from it. Both are left out, so the
    // result is empty.
    EXPECT_EQ(tools::PickAutoSRLevels({0, 1, 12, 9}, {0, 0, 1000, 1300}, 1, 10), (std::vector<int>{}));
}

TEST_F(AutoOverlaysTest, ASecondRunOfSupportLevelsAddsNoDuplicates)
{
    frmDisplayScreen* window = chartOf(charttest::walkRecords(400));
    ASSERT_NE(window, nullptr);
    // The return value is the number of levels added. Each level becomes a full-width horizontal
    // line with its own undo entry.
    const int first = tools::StoreAutoSRLevels(window->state(), window->objectStore());
    ASSERT_GT(first, 0);
    EXPECT_EQ(linesOfKind(window, LK::SupportResistance), first);
    EXPECT_EQ(window->state().Objects.UndoCount, first) << "each level its own undo step";
    // A second run over the same chart adds nothing, because every level it finds is already
    // stored.
    EXPECT_EQ(tools::StoreAutoSRLevels(window->state(), window->objectStore()), 0);
    EXPECT_EQ(linesOfKind(window, LK::SupportResistance), first);
    for (int i = 1; i <= first; ++i) {
        const chart::DrawnLine& line = window->state().Objects.Lines[std::size_t(i)];
        EXPECT_EQ(line.X1, chart::kPlotLeft);
        EXPECT_EQ(line.X2, chart::kPlotRight);
        EXPECT_EQ(line.Y1, line.Y2);
    }
}

// ---- Darvas boxes -------------------------------------------------------------------

TEST_F(AutoOverlaysTest, DarvasBoxesAreRefusedWhenZoomedAndOneUndoStepAUserAction)
{
    frmDisplayScreen* window = chartOf(charttest::walkRecords(300));
    ASSERT_NE(window, nullptr);
    chart::ChartState& s = window->state();
    tqtest::ScriptedMessageBox box;
    // The tool is run by its menu name, and true means the name was handled. One undo entry is
    // expected because the new chart starts with none.
    EXPECT_TRUE(tools::RunToolCommand("mnuToolsDavas"));
    EXPECT_NE(s.Header.DarvasBoxesShown, 0);
    EXPECT_EQ(s.Objects.UndoCount, 1);
    EXPECT_EQ(newestUndo(window), chart::UndoKind::DarvasBoxes);
    EXPECT_FALSE(miscLayer(window).empty());
    // A forced repaint draws the boxes again from the header flag without counting as a user
    // action.
    window->objectLayers().RepaintMiscLayer(Price, chart::LayerId::Texts, true);
    EXPECT_EQ(s.Objects.UndoCount, 1) << "a repaint is no user action";
    EXPECT_FALSE(miscLayer(window).empty());

    // Zoomed: the repaints leave the boxes out quietly; the command refuses.
    window->ZoomIn(100, 200);
    EXPECT_TRUE(box.messages().empty());
    const int16_t zoomedUndo = s.Objects.UndoCount;
    box.answer(platform::IDOK);
    // The refusal is a critical message box and adds no undo entry.
    tools::RunToolCommand("mnuToolsDavas");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Darvas boxes cannot be displayed on a zoomed chart.");
    EXPECT_EQ(box.messages()[0].title, "Davas Box Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(s.Objects.UndoCount, zoomedUndo);
    // DarvasBoxesShown survived the zoom, so the full view draws the boxes again.
    window->ZoomOut();
    EXPECT_FALSE(miscLayer(window).empty()) << "back to the full view, the boxes are drawn again";

    tools::RunToolCommand("mnuToolsDavasRemove");
    EXPECT_EQ(s.Header.DarvasBoxesShown, 0);
    EXPECT_TRUE(miscLayer(window).empty());
}

// ---- Continuation back test -------------------------------------------------------

// Closes 10, 11, 12, 11, 10, 11, ...: every run lasts two bars, so the
// second bar of each run is marked to turn, and it always does.
std::vector<float> twoBarRuns(int count)
{
    // Cycle of four closes. Bar 1 is 10, bar 3 is 12 and bar 5 is 10 again, so each rise and each
    // fall lasts two bars, and every bar whose index leaves 3 when divided by 4 is a top.
    const float cycle[] = {10, 11, 12, 11};
    std::vector<float> closes;
    for (int i = 0; i < count; ++i)
        closes.push_back(cycle[i % 4]);
    return closes;
}

TEST_F(AutoOverlaysTest, TheBackTestCountsTheMarksAgainstTheNextClose)
{
    frmDisplayScreen* window = chartOf(barsThrough(twoBarRuns(200)));
    ASSERT_NE(window, nullptr);
    // Bars 100 to 199 (the last bar is never counted): a rising pair ends
    // at bars 103, 107, ..., 199 (short marks), a falling pair at 101, ...,
    // 197 (long marks).
    tools::BackTestSettings settings;
    // The default settings are the ones the dialog below receives. Tops at 103, 107, ..., 199 give
    // (199 - 103) / 4 + 1 = 25 short marks. Troughs at 101, ..., 197 give 25 long marks.
    const tools::BackTestCounts counts = tools::RunContinuationBackTest(nullptr, window->state(), settings);
    EXPECT_EQ(counts.ShortSuccess, 25);
    EXPECT_EQ(counts.LongSuccess, 25);
    EXPECT_EQ(counts.ShortFailure + counts.LongFailure, 0);

    tqtest::ScriptedMessageBox box;
    // The answers are lead-in, zone level, records per test and method, in the order asked,
    // followed by OK on the summary.
    box.answerInput("100").answerInput("71").answerInput("70").answerInput("-1").answer(platform::IDOK);
    tools::RunToolCommand("mnuToolsContinuationTest");
    ASSERT_EQ(box.inputs().size(), 4u);
    EXPECT_EQ(box.inputs()[3].text, "Method to calculate -1 = Dulo Method; 0 = Old");
    ASSERT_EQ(box.messages().size(), 1u);
    // 50 of 50 trades succeed, which prints as 100.00% with two decimals.
    EXPECT_EQ(box.messages()[0].text, "Long Trade Success = 25\r\nLong Trade Failure = 0\r\n\r\n"
                                      "Short Trade Success = 25\r\nShort Trade Failure = 0\r\n\r\n"
                                      "Total Success Trades = 50\r\nTotal Failure Trades = 0\r\n"
                                      "Total Trades = 50\r\nSuccess Percentage = 100.00%");
    // The command run also draws its marks into the Arrows layer of the price pane.
    EXPECT_FALSE(window->state().Layers.at(Price, chart::LayerId::Arrows).empty());
}

TEST_F(AutoOverlaysTest, TheBackTestSaysWhenItHasNothingToCount)
{
    // The fields in order are LeadIn, ZoneLevel and Records. With these values the clamp raises
    // the lead-in and the zone level to 50 and the negative record count to 0.
    tools::BackTestSettings low{10, 0, -5, true};
    tools::ClampBackTestSettings(low);
    EXPECT_EQ(low.LeadIn, 50);
    EXPECT_EQ(low.ZoneLevel, 50);
    EXPECT_EQ(low.Records, 0);

    // 53 bars and the default lead-in of 100: no bar is tested.
    frmDisplayScreen* window = chartOf(barsThrough(twoBarRuns(53)));
    ASSERT_NE(window, nullptr);
    tqtest::ScriptedMessageBox box;
    box.answerInput("100").answerInput("71").answerInput("70").answerInput("-1").answer(platform::IDOK);
    tools::ContinuationBackTest(*window);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "No bar from the lead-in on had a continuation mark above the zone level: "
                                      "there is nothing to count.");
    EXPECT_EQ(box.messages()[0].title, "Continuation Back Test");

    // 52 bars: the test does not run.
    frmDisplayScreen* short52 = chartOf(barsThrough(twoBarRuns(52)), "DEF");
    ASSERT_NE(short52, nullptr);
    // The queue is cleared so that the refusal is the only message checked.
    box.clear();
    box.answerInput("60").answerInput("71").answerInput("70").answerInput("-1").answer(platform::IDOK);
    tools::ContinuationBackTest(*short52);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "The continuation back test needs the whole chart, not zoomed, of more than 52 bars.");
    EXPECT_TRUE(short52->state().Layers.at(Price, chart::LayerId::Arrows).empty());
}

// Each answer is read whole: the first that is no number is named, nothing
// more is asked and no bar is marked ("12abc" is no lead-in of 12).
TEST_F(AutoOverlaysTest, ABackTestAnswerThatIsNoNumberTestsNothing)
{
    frmDisplayScreen* window = chartOf(barsThrough(twoBarRuns(200)));
    ASSERT_NE(window, nullptr);
    // Each row lists the answers up to and including the bad one, together with the exact refusal
    // it must produce.
    const struct {
        std::vector<std::string> answers;
        const char* refusal;
    } rows[] = {
        {{"12abc"}, "The leadin period \"12abc\" is not a number."},
        {{"100", "7,5"}, "The Zone Level \"7,5\" is not a number."},
        {{"100", "71", "1,000"}, "The number of records in each test \"1,000\" is not a number."},
        {{"100", "71", "70", "2e-1"}, "The method \"2e-1\" is not a number."},
    };
    for (const auto& row : rows) {
        // A fresh scripted box for each row, so the input and message counts start from zero.
        tqtest::ScriptedMessageBox box;
        for (const std::string& answer : row.answers)
            box.answerInput(answer);
        box.answer(platform::IDOK);
        tools::RunToolCommand("mnuToolsContinuationTest");
        // Asking exactly as many questions as there are answers proves that nothing is asked after
        // the bad one. A decimal comma, a thousands separator and exponent form are each refused.
        EXPECT_EQ(box.inputs().size(), row.answers.size()) << row.refusal;
        ASSERT_EQ(box.messages().size(), 1u) << row.refusal;
        EXPECT_EQ(box.messages()[0].text, row.refusal);
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        EXPECT_TRUE(window->state().Layers.at(Price, chart::LayerId::Arrows).empty()) << row.refusal;
    }
}

// ---- Automatic channels -----------------------------------------------------------

// The swings of the whole chart at a hug factor that have 3 bars or more.
int swingsOfThreeBars(const chart::ChartState& s, float factor, int most)
{
    namespace CI = indicators::CalculateInds;
    std::vector<CI::WavePoint> points;
    // The view skips the unused entry 0, and the swing search runs from bar 1 over all bars at the
    // given percentage.
    const int n = CI::FindSwingPointsByPercent(
        indicators::BarView::of(std::span<const PriceBar>(s.PriceBars).subspan(1, std::size_t(s.barCount()))), points,
        {1, factor, s.barCount()}, CI::WavePointsPadded);
    int swings = 0;
    // Only the last `most` legs are checked. A leg counts when it spans three bars or more, ends
    // included: points at bars 10 and 12 make 3 bars and count, while 10 and 11 do not.
    for (int i = std::max(1, n - most); i < n; ++i)
        swings += points[std::size_t(i)].Bar - points[std::size_t(i - 1)].Bar + 1 >= 3 ? 1 : 0;
    return swings;
}

TEST_F(AutoOverlaysTest, TrendChannelsAreTwoLinesASwingAndOneUndoTakesThemAll)
{
    programState().Settings.AutoTrendFactor = 5;
    frmDisplayScreen* window = chartOf(charttest::walkRecords(400));
    ASSERT_NE(window, nullptr);
    chart::ChartState& s = window->state();
    // The expected swing count is worked out apart from the tool, at the same factor of 5, over
    // the last 100 legs.
    const int swings = swingsOfThreeBars(s, 5, 100);
    ASSERT_GT(swings, 3);
    tqtest::ScriptedMessageBox box;
    tools::RunToolCommand("mnuToolsHugFactor(1)");
    EXPECT_EQ(linesOfKind(window, LK::AutoTrendChannel), 2 * swings);
    EXPECT_EQ(s.Header.TrendHugFactor, 5);
    // There are two lines for each qualifying swing. The first stored line is the head of the set
    // and holds the set's size.
    EXPECT_EQ(s.Objects.Lines[1].NumInSet, 2 * swings) << "the head carries the set's size";
    // Each parallel lies 1.5 deviations across from its regression line.
    EXPECT_NE(s.Objects.Lines[1].Y1, s.Objects.Lines[2].Y1);
    EXPECT_EQ(s.Objects.Lines[1].X1, s.Objects.Lines[2].X1);

    // A second run replaces the first.
    tools::RunToolCommand("mnuToolsHugFactor(1)");
    EXPECT_EQ(linesOfKind(window, LK::AutoTrendChannel), 2 * swings);
    window->objectStore().UnDoLastThing();
    EXPECT_EQ(linesOfKind(window, LK::AutoTrendChannel), 0);
    EXPECT_EQ(s.Header.TrendHugFactor, 0);
    EXPECT_TRUE(box.messages().empty());
}

// The channels of a long random walk, every coordinate to the bit: the
// fit's running sums are rounded to a Single at each step, so any change in
// how they are summed moves these lines.
TEST_F(AutoOverlaysTest, TrendChannelsOfALongChartKeepTheirExactCoordinates)
{
    constexpr int kBars = 1500;
    // A bare state and object store with no window, so the run depends only on these bars and the
    // scale.
    chart::ChartState s;
    chart::DrawnObjectsSide side;
    chart::DrawnObjectStore store{s, side};
    // A fixed seed makes the bars the same on every run, which the exact values below rely on.
    platform::Random random(1500);
    s.PriceBars.assign(kBars + 1, PriceBar{});
    double close = 20;
    for (int i = 1; i <= kBars; ++i) {
        // The open moves from the last close by 0.01 times (next() - 0.5), and the close moves
        // from the open by 0.03 times. High and low sit 1% beyond the larger and the smaller of
        // the two.
        const double open = close * (1 + 0.01 * (random.next() - 0.5));
        close = open * (1 + 0.03 * (random.next() - 0.5));
        s.PriceBars[std::size_t(i)] = PriceBar{1, 38000.0 + i, float(open), float(std::max(open, close) * 1.01),
                                               float(std::min(open, close) * 0.99), float(close), 1000, 0};
    }
    ChartHeader& h = s.Header;
    h.ChartType = 1;
    h.Period = 1;
    h.LoadedBars = kBars;
    h.FullViewBars = kBars;
    h.FirstVisibleBar = 1;
    h.LastVisibleBar = kBars;
    // The lines' Y values are taken through this scale, so it must be set before the channels are
    // stored.
    chart::ScaleTheChart(s.PriceBars, h);

    const int stored = tools::StoreAutoTrendChannels(s, store, 5);
    ASSERT_EQ(stored, s.Objects.LineCount);
    ASSERT_EQ(stored, 62);
    // FNV-1a over each line's end points, colour and kind.
    uint64_t digest = 14695981039346656037ull;
    // Each byte is xored in and then multiplied by the prime, in the byte order the values have in
    // memory.
    auto mix = [&digest](const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            digest ^= static_cast<const unsigned char*>(data)[i];
            digest *= 1099511628211ull;
        }
    };
    for (int i = 1; i <= stored; ++i) {
        const chart::DrawnLine& line = s.Objects.Lines[std::size_t(i)];
        // Each coordinate is copied into v and hashed by its bytes. Colour and kind are hashed
        // too, so a change in any line or in their order changes the digest.
        for (float v : {line.X1, line.Y1, line.X2, line.Y2})
            mix(&v, sizeof v);
        mix(&line.Colour, sizeof line.Colour);
        mix(&line.LineKind, sizeof line.LineKind);
    }
    const chart::DrawnLine& first = s.Objects.Lines[1];
    const chart::DrawnLine& parallel = s.Objects.Lines[2];
    // Hex float literals with EXPECT_EQ rather than EXPECT_FLOAT_EQ, so a difference of one unit
    // in the last place fails.
    EXPECT_EQ(first.Y1, 0x1.308eacp+14f);
    EXPECT_EQ(first.Y2, 0x1.c14938p+13f);
    EXPECT_EQ(parallel.Y1, 0x1.0c55f8p+14f);
    EXPECT_EQ(s.RegressionDeviation, 0x1.5dcfdep-1f);
    EXPECT_EQ(digest, 0xdf762158c9ea0836u);
}

TEST_F(AutoOverlaysTest, NoiseChannelsLie2Point5PercentEitherSideAndReplaceTheTrendChannels)
{
    programState().Settings.AutoTrendFactor = 5;
    programState().Settings.AutoNoiseFactor = 8;
    // Up and down figures of 0 and -1 are replaced by 2.5 when the noise channels are plotted, as
    // the checks below show.
    programState().Settings.TrendNoiseFigureUp = 0;
    programState().Settings.TrendNoiseFigureDwn = -1;
    frmDisplayScreen* window = chartOf(charttest::walkRecords(400));
    ASSERT_NE(window, nullptr);
    chart::ChartState& s = window->state();
    tools::PlotAutoTrendChannels(*window, 1);
    ASSERT_GT(linesOfKind(window, LK::AutoTrendChannel), 0);
    // The noise channels remove the trend channels and clear TrendHugFactor, so only one kind is
    // shown at a time.
    tools::PlotAutoNoiseTrends(*window, 1);
    EXPECT_EQ(linesOfKind(window, LK::AutoTrendChannel), 0);
    EXPECT_EQ(s.Header.TrendHugFactor, 0);
    EXPECT_EQ(s.Header.NoiseHugFactor, 8);
    EXPECT_EQ(programState().Settings.TrendNoiseFigureUp, 2.5f);
    EXPECT_EQ(programState().Settings.TrendNoiseFigureDwn, 2.5f);

    const int lines = linesOfKind(window, LK::AutoTrendNoise);
    ASSERT_GT(lines, 0);
    // The noise lines come in threes: a solid base and dotted lower and upper lines.
    EXPECT_EQ(lines % 3, 0);
    const chart::PaneGeometry g(s.Header, s.PriceBars);
    const chart::DrawnLine& base = s.Objects.Lines[1];
    const chart::DrawnLine& lower = s.Objects.Lines[2];
    const chart::DrawnLine& upper = s.Objects.Lines[3];
    // The base line's first price, through the price scale.
    const float a = float((double(chart::kLogicalExtent) - base.Y1) * s.Header.ScaleFactor + s.Header.ScaleBottom) / 100;
    ASSERT_NEAR(g.ConvertPriceToY(a), base.Y1, 1);
    EXPECT_EQ(base.PenStyle, chart::PenStyle::Solid);
    EXPECT_EQ(lower.PenStyle, chart::PenStyle::Dot);
    // The lower line is at 97.5% and the upper at 102.5% of the base price, within 2 units for
    // rounding.
    EXPECT_NEAR(lower.Y1, g.ConvertPriceToY(a * 0.975f), 2);
    EXPECT_NEAR(upper.Y1, g.ConvertPriceToY(a * 1.025f), 2);
}

TEST_F(AutoOverlaysTest, ChannelsAreRefusedOnTenBarsAndOnAZoomedChart)
{
    frmDisplayScreen* ten = chartOf(barsThrough(peak(100, 10, 6, 4)));
    ASSERT_NE(ten, nullptr);
    tqtest::ScriptedMessageBox box;
    // Four OKs, one for each refusal, in the order of the calls below.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    tools::PlotAutoTrendChannels(*ten, 1);
    tools::PlotAutoNoiseTrends(*ten, 1);
    frmDisplayScreen* zoomed = chartOf(charttest::walkRecords(200), "DEF");
    ASSERT_NE(zoomed, nullptr);
    // Zoomed to bars 50 to 150 of 200, so the chart has enough bars and only the zoom causes the
    // refusals.
    zoomed->ZoomIn(50, 150);
    tools::PlotAutoTrendChannels(*zoomed, 1);
    tools::DrawAutoFibonacci(*zoomed);
    ASSERT_EQ(box.messages().size(), 4u);
    EXPECT_EQ(box.messages()[0].text, "Can not plot Trend Channels as 10 data records are required.");
    EXPECT_EQ(box.messages()[0].title, "Plot Error");
    EXPECT_EQ(box.messages()[1].text, "Can not plot Noise Channels as 10 data records are required.");
    EXPECT_EQ(box.messages()[2].text, "Automatic Trend Lines cannot be displayed on a zoomed chart.");
    EXPECT_EQ(box.messages()[2].title, "Zoomed Chart");
    EXPECT_EQ(box.messages()[3].text,
              "Auto Fibonacci requires the full data set and therefore can not be drawn on a zoomed chart.");
    EXPECT_EQ(box.messages()[3].title, "Auto Fibonacci Error");
    // No refused call stores a line on either chart.
    EXPECT_EQ(ten->state().Objects.LineCount + zoomed->state().Objects.LineCount, 0);
}

// ---- Regression lines and automatic Fibonacci --------------------------------------

TEST_F(AutoOverlaysTest, ARegressionDragNeedsThreeBars)
{
    frmDisplayScreen* window = chartOf(charttest::walkRecords(120));
    ASSERT_NE(window, nullptr);
    chart::ChartState& s = window->state();
    chart::PictureBox* price = pane(window, Price);
    tools::RunToolCommand("mnuToolsRegression");
    // A drag over two bars, 40 to 41, stores nothing.
    drag(price, barPixel(window, 40, s.PriceBars[40].Close), barPixel(window, 41, s.PriceBars[41].Close));
    EXPECT_EQ(s.Objects.LineCount, 0);
    tools::RunToolCommand("mnuToolsRegression");
    // A drag from bar 42 back to 40 spans three bars. The line is stored from the lower bar to the
    // higher one.
    drag(price, barPixel(window, 42, s.PriceBars[42].Close), barPixel(window, 40, s.PriceBars[40].Close));
    ASSERT_EQ(s.Objects.LineCount, 1);
    const chart::DrawnLine line = s.Objects.Lines[1];
    EXPECT_EQ(line.LineKind, LK::TrendLine);
    const chart::PaneGeometry g(s.Header, s.PriceBars);
    EXPECT_EQ(line.X1, g.BarToX(40)) << "a drag from right to left fits the same bars";
    EXPECT_EQ(line.X2, g.BarToX(42));

    // Beyond the last bar the fit stops at it.
    int16_t start = 118, end = 400;
    // start and end are passed by reference. An end of 400 is cut back to the last bar, 120, and
    // bars 118 to 120 are still enough for a fit.
    EXPECT_TRUE(tools::StoreRegressionLine(s, window->objectStore(), Price, start, end, 4, false));
    EXPECT_EQ(end, 120);
}

TEST(AutoFibonacci, UnderFourteenPercentItLooksAgainAtThreePercent)
{
    chart::ChartState s;
    const auto load = [&s](const std::vector<float>& closes) {
        // Entry 0 is the unused slot, and the bars follow from index 1. Only LoadedBars is set in
        // the header.
        s.PriceBars.assign(1, PriceBar{});
        for (const PriceBar& bar : barsThrough(closes, 0.01f))
            s.PriceBars.push_back(bar);
        s.Header.LoadedBars = int16_t(closes.size());
    };
    // Up 100 to 200, down to 150, then up to 155: the last move is a tenth
    // of the swing before it.
    std::vector<float> closes = peak(100, 10, 10, 5);
    for (int i = 1; i <= 5; ++i)
        closes.push_back(150 + float(i));
    load(closes);
    tools::FibonacciSwing swing;
    ASSERT_TRUE(tools::FindAutoFibonacciSwing(s, swing));
    EXPECT_EQ(swing.Filter, 3);

    // Up to 200, down to 150, back up to 180: the 5 % swing 200 -> 150 holds.
    closes = peak(100, 10, 10, 5);
    // Bars 16 to 18 rise to 180. That move of 30 is 60% of the swing, so the 5% filter holds, from
    // bar 10's high to bar 15's low.
    for (int i = 1; i <= 3; ++i)
        closes.push_back(150 + float(i) * 10);
    load(closes);
    ASSERT_TRUE(tools::FindAutoFibonacciSwing(s, swing));
    EXPECT_EQ(swing.Filter, 5);
    EXPECT_EQ(swing.Bar1, 10);
    EXPECT_FLOAT_EQ(swing.Price1, 200.01f);
    EXPECT_EQ(swing.Bar2, 15);
    EXPECT_FLOAT_EQ(swing.Price2, 149.99f);

    // A straight rise has no completed swing.
    load(peak(100, 10, 20, 0));
    EXPECT_FALSE(tools::FindAutoFibonacciSwing(s, swing));
}

// ---- Zoom and refresh --------------------------------------------------------------

TEST_F(AutoOverlaysTest, ZoomAndRefreshKeepEveryOverlayInPlace)
{
    programState().Settings.ElliotFilter = 5;
    programState().Settings.AutoTrendFactor = 8;
    frmDisplayScreen* window = chartOf(charttest::walkRecords(300));
    ASSERT_NE(window, nullptr);
    chart::ChartState& s = window->state();
    tqtest::ScriptedMessageBox box;
    tools::PlotAutoTrendChannels(*window, 1);
    tools::SetAutoSRLevels(*window);
    tools::DavasBoxes(*window, true);
    tools::PlotElliotWave(*window, 20);
    // A copy of every drawn object, so the zoomed and refreshed state can be compared with it.
    const chart::DrawnObjects before = s.Objects;
    const std::size_t miscCommands = miscLayer(window).commandCount();
    ASSERT_GT(before.LineCount, 4);

    window->ZoomIn(100, 250);
    EXPECT_FALSE(miscLayer(window).empty()) << "the wave over the zoomed range";
    window->ZoomOut();
    // After the round trip the lines are placed again within one unit, and neither zoom nor
    // refresh adds an undo entry.
    ASSERT_EQ(s.Objects.LineCount, before.LineCount);
    for (int i = 1; i <= before.LineCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.Objects.Lines[std::size_t(i)].LineKind, before.Lines[std::size_t(i)].LineKind);
        EXPECT_NEAR(s.Objects.Lines[std::size_t(i)].X1, before.Lines[std::size_t(i)].X1, 1);
        EXPECT_NEAR(s.Objects.Lines[std::size_t(i)].Y1, before.Lines[std::size_t(i)].Y1, 1);
    }
    EXPECT_EQ(miscLayer(window).commandCount(), miscCommands);
    EXPECT_EQ(s.Objects.UndoCount, before.UndoCount);

    int32_t step = 0;
    // After the refresh, the header still holds every overlay, and the misc layer has the same
    // command count, so the overlays are redrawn once and not doubled.
    window->RefreshEODDisplay(step);
    EXPECT_EQ(s.Header.TrendHugFactor, 8);
    EXPECT_EQ(s.Header.WaveStart, 20);
    EXPECT_EQ(s.Header.WaveSize, 5);
    EXPECT_NE(s.Header.DarvasBoxesShown, 0);
    EXPECT_EQ(s.Objects.LineCount, before.LineCount);
    EXPECT_EQ(miscLayer(window).commandCount(), miscCommands);
    EXPECT_TRUE(box.messages().empty());
    snapshot(window->parentWidget(), "tools-auto-overlays");
}

TEST_F(AutoOverlaysTest, AReopenedActiveChartDrawsItsWaveChannelsAndBoxesAgain)
{
    programState().CurrentActivePath = m_dir.path() + "/Active";
    platform::paths::createFolders(m_dir.path() + "/Active");
    programState().Settings.ElliotFilter = 4;
    programState().Settings.AutoTrendFactor = 8;
    frmDisplayScreen* window = chartOf(charttest::walkRecords(300));
    ASSERT_NE(window, nullptr);
    tqtest::ScriptedMessageBox box;
    tools::PlotAutoTrendChannels(*window, 1);
    tools::PlotElliotWave(*window, 30);
    tools::DavasBoxes(*window, true);
    // This is a reference to the first window's live state, not a copy. The comparisons below read
    // that window as it stands after the reopen.
    const chart::ChartState& before = window->state();
    const int channels = linesOfKind(window, LK::AutoTrendChannel);
    ASSERT_GT(channels, 0);

    std::string name = "Overlays";
    int16_t isRec = 0;
    int16_t hold = 0;
    // Saved under the temporary Active folder set above. Reopening builds a new window from the
    // saved file.
    ASSERT_EQ(window->activeCharts().SaveActiveChart(name, "", isRec, hold), chart::SaveOutcome::Saved);
    frmDisplayScreen* reopened = chart::displayScreens().OpenActiveChart(name);
    ASSERT_NE(reopened, nullptr);
    const chart::ChartState& s = reopened->state();
    EXPECT_EQ(s.Header.WaveStart, 30);
    EXPECT_EQ(s.Header.WaveSize, 4);
    ASSERT_EQ(s.WavePoints.size(), before.WavePoints.size());
    EXPECT_EQ(s.WavePoints[99].Price, before.WavePoints[99].Price);
    EXPECT_EQ(s.Header.TrendHugFactor, 8);
    // The same number of channel lines shows that the channels are drawn afresh from
    // TrendHugFactor and not added on top of the stored ones.
    EXPECT_EQ(linesOfKind(reopened, LK::AutoTrendChannel), channels) << "drawn afresh, not doubled";
    EXPECT_NE(s.Header.DarvasBoxesShown, 0);
    EXPECT_FALSE(miscLayer(reopened).empty());
    EXPECT_TRUE(box.messages().empty());
}

TEST_F(AutoOverlaysTest, ArcLinesGetTheirArcsWheneverTheLineLayerIsRebuilt)
{
    frmDisplayScreen* window = chartOf(charttest::walkRecords(120));
    ASSERT_NE(window, nullptr);
    // Arcs are turned on after the chart is open, so they appear only in lines drawn from now on.
    programState().DisplayArcTrends = -1;
    chart::PictureBox* price = pane(window, Price);
    const chart::Layer& lines = window->state().Layers.at(Price, chart::LayerId::DrawnLines);
    tools::RunToolCommand("mnuToolsArc(0)");
    drag(price, pixel(window, Price, 3000, 12000), pixel(window, Price, 3000, 12000) + QPointF(5, 0));
    ASSERT_EQ(window->state().Objects.LineCount, 1);
    EXPECT_EQ(lines.commandCount(), 1u) << "a base line of 5 pixels gets no arcs";
    tools::RunToolCommand("mnuToolsArc(0)");
    drag(price, pixel(window, Price, 3000, 12000), pixel(window, Price, 9000, 8000));
    ASSERT_EQ(window->state().Objects.LineCount, 2);
    const std::size_t drawn = lines.commandCount();
    EXPECT_GE(drawn, 5u) << "two base lines and three arcs";
    // A forced rebuild of the line layer draws the arcs again, giving the same command count as
    // before.
    window->objectLayers().RePaintLines(Price, chart::LayerId::DrawnLines, true);
    EXPECT_EQ(lines.commandCount(), drawn);
}

} // namespace
