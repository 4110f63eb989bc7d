// Point-and-figure columns built from the closes, their refusals, and how
// they are drawn.

#include "ChartTestSupport.h"

#include <chart/drawing/PointFigure.h>

#include <common/ProgramState.h>

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <vector>

using namespace chart;

namespace {

// Title of every refusal message.
constexpr const char* kTitle = "Point & Figure Error";

// A chart of the closes given, one weekday apart from Monday 5 January 2009.
struct PFFixture {
    // Writes the closes into bars 1 to n, leaving index 0 alone, and sets the box size and
    // reversal. Program state is reset because the build reads and leaves its default box size and
    // reversal there.
    explicit PFFixture(const std::vector<float>& closes, float box = 4, float reversal = 3)
    {
        programState() = ProgramState{};
        bars = charttest::weekdayBars(charttest::day(2009, 1, 5), static_cast<int>(closes.size()));
        for (std::size_t i = 0; i < closes.size(); ++i)
            bars[i + 1].Close = closes[i];
        header.LoadedBars = static_cast<int16_t>(closes.size());
        header.PFBoxSize = box;
        header.PFReversal = reversal;
    }
    int32_t build() { return BuildPointFigureColumns(bars, header, columns, numColumns); }
    // Columns are numbered from 1, like the bars.
    const PFColumn& column(int k) const { return columns[static_cast<std::size_t>(k)]; }

    std::vector<PriceBar> bars;
    ChartHeader header;
    PFColumnTable columns;
    int16_t numColumns = 0;
};

} // namespace

// Prices count in cents: 10.00 is box 1000. With a box of 4, the close 10.09 reaches only box
// 1008, so there are three boxes in one rising column over four bars. The result, 3, equals those
// boxes.
TEST(BuildPointFigureColumns, RisingClosesMakeOneColumnOfXs)
{
    tqtest::ScriptedMessageBox messages;
    PFFixture f({10.00f, 10.03f, 10.05f, 10.09f});
    f.header.FreeSpaceBars = 1.7f;
    EXPECT_EQ(f.build(), 3);
    ASSERT_EQ(f.numColumns, 1);
    EXPECT_EQ(f.column(1).StartPrice, 1000);
    EXPECT_EQ(f.column(1).StartDate, charttest::day(2009, 1, 5));
    EXPECT_EQ(f.column(1).BoxCount, 3); // 1000, 1004, 1008
    EXPECT_EQ(f.column(1).BarCount, 4);
    EXPECT_TRUE(f.column(1).Rising);
    EXPECT_FLOAT_EQ(f.header.BarSpacing, 16500.0f / 5); // the free space cut to whole bars
    EXPECT_TRUE(messages.messages().empty());
}

// The top box is 1008, and 9.96 is 996 = 1008 - 3 × 4, exactly three boxes down. A falling column
// therefore starts one box under the top, at 1004, on bar 4's date and runs 1004, 1000, 996. The
// later 9.97 adds a bar but no box. The result, 6, equals the boxes of both columns.
TEST(BuildPointFigureColumns, AReversalOfExactlyTheReversalBoxesStartsAColumn)
{
    tqtest::ScriptedMessageBox messages;
    // Up to 1008; 9.96 is 3 boxes under it and turns the chart, whose new
    // column counts its boxes down to that close at once.
    PFFixture f({10.00f, 10.05f, 10.08f, 9.96f, 9.97f});
    EXPECT_EQ(f.build(), 6);
    ASSERT_EQ(f.numColumns, 2);
    EXPECT_EQ(f.column(1).BoxCount, 3);
    EXPECT_EQ(f.column(1).BarCount, 3);
    EXPECT_TRUE(f.column(1).Rising);
    EXPECT_EQ(f.column(2).StartPrice, 1004);
    EXPECT_EQ(f.column(2).StartDate, f.bars[4].Date);
    EXPECT_EQ(f.column(2).BoxCount, 3); // 1004, 1000, 996
    EXPECT_EQ(f.column(2).BarCount, 2);
    EXPECT_FALSE(f.column(2).Rising);

    // A cent short of the reversal keeps the one column.
    PFFixture shortOf({10.00f, 10.05f, 10.08f, 9.97f, 9.97f});
    // 9.97 is 997, only 11 cents under 1008, while a reversal of three boxes needs 12.
    EXPECT_EQ(shortOf.build(), 3);
    EXPECT_EQ(shortOf.numColumns, 1);
}

TEST(BuildPointFigureColumns, DefaultsFillUnsetChartsAndFollowTheLastBuild)
{
    tqtest::ScriptedMessageBox messages;
    // With box and reversal both 0, in the header and in the program defaults, the build fills in
    // 4 and 3.
    PFFixture f({10.00f, 10.03f, 10.05f, 10.09f}, 0, 0);
    programState().DefaultPFBoxSize = 0;
    programState().DefaultPFReversal = 0;
    EXPECT_EQ(f.build(), 3);
    EXPECT_EQ(f.header.PFBoxSize, 4);
    EXPECT_EQ(f.header.PFReversal, 3);

    // A build with box 10 and a reversal of 2.5 (2, halves to even) leaves
    // them for the next chart that names none.
    PFFixture tens({10.00f, 10.30f, 10.50f}, 10, 2.5f);
    ASSERT_GT(tens.build(), 0);
    EXPECT_EQ(programState().DefaultPFBoxSize, 10);
    EXPECT_EQ(programState().DefaultPFReversal, 2);
    ChartHeader next;
    next.LoadedBars = 3;
    PFColumnTable columns;
    int16_t count = 0;
    // The returned count is not checked here; only the filled-in header matters.
    BuildPointFigureColumns(tens.bars, next, columns, count);
    EXPECT_EQ(next.PFBoxSize, 10);
    EXPECT_EQ(next.PFReversal, 2);
}

TEST(BuildPointFigureColumns, RefusalsAreSaidAndLeaveNoColumns)
{
    // Every refusal returns 0, leaves no columns, and shows one critical message under kTitle with
    // a single beep.
    struct Case {
        const char* name;
        std::vector<float> closes;
        float box;
        const char* message;
    };
    // 151 closes alternate between 10.00 and 10.20. Each 20-cent swing is five boxes of 4, more
    // than the three-box reversal, so every close turns the chart and the columns run up to the
    // limit.
    std::vector<float> sawTooth;
    for (int i = 0; i <= 150; ++i)
        sawTooth.push_back(i % 2 == 0 ? 10.00f : 10.20f);
    // In the first row no close is a box away from the last; in the second only the last bar's
    // 10.09 is. With a box of 1 cent, 1.00 to 400.00 is 39900 boxes, past 32000. 1.00 to 300.00 is
    // 29900, under 32000 but past 24000, which gets the too-many-boxes message instead.
    const Case cases[] = {
        {"never a box away", {10.00f, 10.02f, 9.97f}, 4,
         "The prices do not vary by a boxsize. Reduce boxsize and replot."},
        {"only the last bar moves", {10.00f, 10.01f, 10.09f}, 4,
         "The prices do not vary by a boxsize. Reduce boxsize and replot."},
        {"a 150th column", sawTooth, 4,
         "the boxsize is too small to plot. You will need to increase the box size and re-plot."},
        {"a box more than 32000 away", {1.00f, 1.02f, 400.00f}, 1,
         "the boxsize is too small to plot. You will need to increase the box size and re-plot."},
        {"more than 24000 boxes", {1.00f, 1.02f, 300.00f}, 1,
         "There are too many boxes to fit on the screen. You will need to change settings and re-plot."},
    };
    for (const Case& c : cases) {
        // A fresh message box for each case, so each case's counts start at zero.
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        PFFixture f(c.closes, c.box);
        EXPECT_EQ(f.build(), 0) << c.name;
        EXPECT_EQ(f.numColumns, 0) << c.name;
        ASSERT_EQ(messages.messages().size(), 1u) << c.name;
        EXPECT_EQ(messages.messages()[0].text, c.message) << c.name;
        EXPECT_EQ(messages.messages()[0].title, kTitle) << c.name;
        EXPECT_EQ(messages.messages()[0].style, platform::MB_Critical) << c.name;
        EXPECT_EQ(messages.beeps(), 1) << c.name;
    }
}

TEST(DrawPointFigureColumns, XsRiseAndOsFallOneBoxApart)
{
    tqtest::ScriptedMessageBox messages;
    PFFixture f({10.00f, 10.05f, 10.08f, 9.96f, 9.97f});
    ASSERT_EQ(f.build(), 6);
    // Here a price of c cents lies at Y 20000 - 100 (c - 900). The Xs of column 1 are centred at X
    // 1750, each drawn as two strokes across a 400 box. The Os of column 2 sit at X 1750 + 450 =
    // 2200. The first O, at 1004, is centred at Y 9600, and its bounding box starts at (2000,
    // 9400).
    f.header.ScaleBottom = 900;
    f.header.ScaleFactor = 0.01f; // 10.00 at Y 10000, a box 400 high
    ChartSettings settings;
    Layer layer;
    LayerDC dc(layer, DrawEnv{&settings, 0, nullptr});
    DrawPointFigureColumns(dc, f.header, f.columns, f.numColumns);

    // Half a box is 200; the columns stand 450 apart from X 1750.
    const auto lines = charttest::linesOf(layer);
    ASSERT_EQ(lines.size(), 6u); // two strokes for each of three Xs
    EXPECT_EQ(lines[0].from, QPoint(1550, 9800));
    EXPECT_EQ(lines[0].to, QPoint(1950, 10200));
    EXPECT_EQ(lines[5].from, QPoint(1950, 9000)); // the third X, at 10.08
    EXPECT_EQ(lines[0].pen.Colour, settings.colour(ColourEntry::CandleUp));
    const auto circles = charttest::commandsOf(layer, Layer::Shape::Arc);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_EQ(layer.points(*circles[0])[0], QPoint(2000, 9400)); // around (2200, 9600)
    // The third O, at 996, is centred at Y 10400.
    EXPECT_EQ(layer.points(*circles[2])[0], QPoint(2000, 10200));
    EXPECT_EQ(circles[0]->pen.Colour, settings.colour(ColourEntry::CandleDown));
}
