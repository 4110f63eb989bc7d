// Indicator series as lines, dots, step lines and histograms, with their
// levels, zero lines and centre lines.

#include "ChartTestSupport.h"

#include <chart/drawing/IndicatorDrawing.h>

#include <gtest/gtest.h>

#include <vector>

using namespace chart;
using charttest::shapesOf;

namespace {

// Two plotSlots of one indicator over bars 1 to 400 of a chart whose bars are
// 100 units apart; slot 1 is its head. The RSI-like scale puts displayed
// value d at Y 20000 - 200 d.
struct SlotFixture {
    SlotFixture() : values(2, 400)
    {
        for (auto& slot : plotSlots) {
            slot.IndicatorId = 1;
            slot.GroupSlot = 1;
            slot.Colour = 0x0000FF;
            slot.ScaleMin = 0;
            slot.ScaleMax = 100;
            slot.ScaleUnit = 0.005f;
            slot.BarSpacing = 100;
            slot.FirstValidBar = 1;
            slot.FirstPlotBar = 1;
            slot.LastPlotBar = 3;
        }
    }
    // Stored values of slot 1 from bar `first` on.
    void setValues(int first, std::initializer_list<float> stored, int line = 1)
    {
        int bar = first;
        for (float v : stored)
            values(line, bar++) = v;
    }
    indicators::IndicatorSlot& slot(int n = 1) { return plotSlots[static_cast<std::size_t>(n - 1)]; }
    LayerDC dc() { return LayerDC(layer, env); }
    std::vector<QPoint> polyline() const
    {
        const auto lines = shapesOf(layer, Layer::Shape::Polyline);
        return lines.size() == 1 ? lines[0] : std::vector<QPoint>{};
    }
    std::vector<charttest::RecordedLine> lines() const { return charttest::linesOf(layer); }

    ChartSettings settings;
    DrawEnv env{&settings, 1, nullptr};
    std::vector<indicators::IndicatorSlot> plotSlots = std::vector<indicators::IndicatorSlot>(2);
    indicators::IndicatorValues values;
    Layer layer;
};

} // namespace

TEST(PlotIndicatorLine, AStoredRsiOf70LandsOnItsLevelLine)
{
    SlotFixture f;
    f.slot().Level1 = 70;
    f.slot().Level2 = 30;
    f.setValues(1, {0.70f, 0.70f, 0.30f});
    LayerDC dc = f.dc();
    PlotIndicatorLine(dc, f.plotSlots, f.values, 1);

    EXPECT_EQ(f.polyline(), (std::vector<QPoint>{{1600, 6000}, {1700, 6000}, {1800, 14000}}));
    const auto lines = f.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from, QPoint(1500, 6000));
    EXPECT_EQ(lines[0].to, QPoint(18000, 6000));
    EXPECT_EQ(lines[1].from, QPoint(1500, 14000));
    EXPECT_EQ(lines[0].pen, (Pen{PenStyle::Solid, 1, 0x0000FF}));
}

TEST(PlotIndicatorLine, TheFirstPointFollowsTheFirstValidBar)
{
    struct Case {
        const char* name;
        float firstValid;
        int16_t firstPlot;
        int firstX;
        int16_t firstPlotAfter;
    };
    const Case cases[] = {
        {"unzoomed: the first valid bar's own place", 14, 14, 1500 + 14 * 100, 14},
        {"zoomed past it: one spacing", 14, 100, 1600, 100},
        {"zoom starting before it", 14, 10, 1500 + 5 * 100, 14},
    };
    for (const Case& c : cases) {
        SlotFixture f;
        f.slot().FirstValidBar = c.firstValid;
        f.slot().FirstPlotBar = c.firstPlot;
        f.slot().LastPlotBar = 120;
        LayerDC dc = f.dc();
        PlotIndicatorLine(dc, f.plotSlots, f.values, 1);
        const auto points = f.polyline();
        ASSERT_FALSE(points.empty()) << c.name;
        EXPECT_EQ(points[0].x(), c.firstX) << c.name;
        EXPECT_EQ(points[1].x() - points[0].x(), 100) << c.name;
        EXPECT_EQ(f.slot().FirstPlotBar, c.firstPlotAfter) << c.name;
    }
}

TEST(PlotIndicatorLine, ValuesOutsideTheScaleStayInThePane)
{
    struct Case {
        const char* name;
        int16_t area;
        float stored;
        int y;
    };
    const Case cases[] = {
        {"below the scale", 1, -0.5f, 20000},
        {"above the scale", 1, 1.5f, 0},
        {"above the scale over the price pane", 0, 1.5f, 1000},
        {"a volume over the volume pane, against the range", 3, 250, 15000},
    };
    for (const Case& c : cases) {
        SlotFixture f;
        f.slot().DisplayArea = c.area;
        if (c.area == 3)
            f.slot().ScaleUnit = 1000; // the range of the volumes
        f.slot().LastPlotBar = 1;
        f.setValues(1, {c.stored});
        LayerDC dc = f.dc();
        PlotIndicatorLine(dc, f.plotSlots, f.values, 1);
        ASSERT_EQ(f.polyline().size(), 1u) << c.name;
        EXPECT_EQ(f.polyline()[0].y(), c.y) << c.name;
    }
}

TEST(PlotIndicatorLine, LevelsStopAtTheFirstThatIsNotPositive)
{
    SlotFixture f;
    f.slot().Level1 = 70;
    f.slot().Level2 = 0;
    f.slot().Level3 = 30;
    LayerDC dc = f.dc();
    PlotIndicatorLine(dc, f.plotSlots, f.values, 1);
    ASSERT_EQ(f.lines().size(), 1u);
    EXPECT_EQ(f.lines()[0].from.y(), 6000);
}

TEST(PlotIndicatorLine, WilliamsRLevelsAreMirroredButNotItsZeroLine)
{
    SlotFixture f;
    // The second line of the indicator draws on the head slot's scale.
    f.slot(1).ScaleUnit = 0.01f;
    f.slot(2).IndicatorId = 36;
    f.slot(2).Level1 = 20;
    f.slot(2).ValueOffset = 30;
    LayerDC dc = f.dc();
    PlotIndicatorLine(dc, f.plotSlots, f.values, 2);
    const auto lines = f.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from.y(), 2000);  // level 20 lies at Y 18000, mirrored
    EXPECT_EQ(lines[1].from.y(), 17000); // the zero line at 30 keeps its place
}

TEST(PlotIndicatorLine, DotsAreDashesWiderForShortSeries)
{
    for (const auto& [count, width] : {std::pair{80, 75}, std::pair{101, 75}, std::pair{300, 50}}) {
        SlotFixture f;
        f.slot().PlotAsDots = true;
        f.slot().LastPlotBar = static_cast<int16_t>(count);
        LayerDC dc = f.dc();
        PlotIndicatorLine(dc, f.plotSlots, f.values, 1);
        EXPECT_TRUE(f.polyline().empty());
        const auto dashes = f.lines();
        ASSERT_EQ(dashes.size(), static_cast<std::size_t>(count)) << count;
        EXPECT_EQ(dashes[0].from.y(), dashes[0].to.y());
        EXPECT_NEAR(dashes[0].to.x() - dashes[0].from.x(), width, 1) << count;
        EXPECT_EQ((dashes[0].from.x() + dashes[0].to.x()) / 2, 1600) << count;
    }
}

TEST(PlotIndicatorLine, AScaleUnitOfZeroDrawsNothing)
{
    SlotFixture f;
    f.slot().ScaleUnit = 0;
    f.slot().Level1 = 70;
    f.slot().ValueOffset = 10;
    LayerDC dc = f.dc();
    PlotIndicatorLine(dc, f.plotSlots, f.values, 1);
    EXPECT_TRUE(f.layer.empty());

    // A line whose group's scale has no unit draws its series without levels.
    SlotFixture g;
    g.slot(1).ScaleUnit = 0;
    g.slot(2).Level1 = 70;
    LayerDC dc2 = g.dc();
    PlotIndicatorLine(dc2, g.plotSlots, g.values, 2);
    EXPECT_EQ(g.polyline().size(), 3u);
    EXPECT_TRUE(g.lines().empty());
}

TEST(PlotIndicatorStepLine, StepsLevelThenVertically)
{
    SlotFixture f;
    f.slot().ScaleUnit = 0.5f; // value v at Y 20000 - 200 v
    f.slot().FirstPlotBar = 5;
    f.slot().LastPlotBar = 8;
    f.slot().FirstValidBar = 1; // not read: the line starts one spacing in
    f.setValues(5, {60, 60, 70, 70});
    LayerDC dc = f.dc();
    PlotIndicatorStepLine(dc, f.plotSlots, f.values, 1);
    EXPECT_EQ(f.polyline(),
              (std::vector<QPoint>{{1600, 8000}, {1700, 8000}, {1800, 8000}, {1800, 6000}, {1900, 6000}}));
    EXPECT_TRUE(f.lines().empty());
}

TEST(PlotIndicatorStepLine, OnlyPointsItStoredAreDrawn)
{
    // Over the price pane a value above the plot stores no point, but a
    // corner before it stays.
    SlotFixture f;
    f.slot().DisplayArea = 0;
    f.slot().ScaleUnit = 0.5f;
    f.slot().LastPlotBar = 3;
    f.setValues(1, {60, 99, 60});
    LayerDC dc = f.dc();
    PlotIndicatorStepLine(dc, f.plotSlots, f.values, 1);
    EXPECT_EQ(f.polyline(), (std::vector<QPoint>{{1600, 8000}, {1700, 8000}, {1800, 8000}}));

    // The volume pane and a scale without a unit give no line at all.
    for (const auto& [area, unit] : {std::pair<int16_t, float>{3, 0.5f}, std::pair<int16_t, float>{1, 0}}) {
        SlotFixture g;
        g.slot().DisplayArea = area;
        g.slot().ScaleUnit = unit;
        g.setValues(1, {60, 70, 60});
        LayerDC dc2 = g.dc();
        PlotIndicatorStepLine(dc2, g.plotSlots, g.values, 1);
        EXPECT_TRUE(g.layer.empty()) << area;
    }
}

TEST(PlotIndicatorHistogram, BarsReachFromTheCentreLineByTheLargerScaleEnd)
{
    SlotFixture f;
    f.slot().IndicatorId = 10;
    f.slot().ScaleMin = -50;
    f.slot().ScaleMax = 20;
    f.slot().LastPlotBar = 3;
    f.setValues(1, {25, -50, 80});
    LayerDC dc = f.dc();
    PlotIndicatorHistogram(dc, f.plotSlots, f.values, 1);

    const auto centre = f.lines();
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_EQ(centre[0].from, QPoint(1500, 10000));
    EXPECT_EQ(centre[0].to, QPoint(18000, 10000));
    const auto boxes = shapesOf(f.layer, Layer::Shape::Rectangle);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], (std::vector<QPoint>{{1558, 5000}, {1642, 10000}})); // half width 0.42 spacings
    EXPECT_EQ(boxes[1][0].y(), 20000);
    EXPECT_EQ(boxes[2][0].y(), 0); // beyond the scale: held at the top
}

TEST(PlotIndicatorHistogram, BottomHistogramsAndTheBigMoneyIndex)
{
    // The parity rises from the bottom edge; a negative value is a line of
    // no height there. No centre line.
    SlotFixture f;
    f.slot().IndicatorId = 89;
    f.slot().ScaleMax = 10;
    f.slot().LastPlotBar = 2;
    f.setValues(1, {5, -3});
    LayerDC dc = f.dc();
    PlotIndicatorHistogram(dc, f.plotSlots, f.values, 1);
    const auto lines = f.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from, QPoint(1600, 10000));
    EXPECT_EQ(lines[0].to, QPoint(1600, 20000));
    EXPECT_EQ(lines[1].from, QPoint(1700, 20000));
    EXPECT_EQ(lines[1].to, QPoint(1700, 20000));

    // The big money index: the centre line in the axis colour, bars below it
    // in the colour of Value4.
    SlotFixture g;
    g.slot().IndicatorId = 83;
    g.slot().ScaleMax = 10;
    g.slot().LastPlotBar = 2;
    g.slot().Value4 = 0x00FF00;
    g.setValues(1, {5, -5});
    LayerDC dc2 = g.dc();
    PlotIndicatorHistogram(dc2, g.plotSlots, g.values, 1);
    ASSERT_EQ(g.lines().size(), 1u);
    EXPECT_EQ(g.lines()[0].pen.Colour, g.settings.colour(ColourEntry::Axis));
    const auto boxes = charttest::commandsOf(g.layer, Layer::Shape::Rectangle);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->brush.Colour, 0x0000FFu);
    EXPECT_EQ(boxes[1]->brush.Colour, 0x00FF00u);
}

TEST(PlotIndicatorHistogram, AScaleOfZeroDrawsNoBars)
{
    SlotFixture f;
    f.slot().IndicatorId = 10;
    f.slot().ScaleMin = 0;
    f.slot().ScaleMax = 0;
    f.setValues(1, {5, -5, 0});
    LayerDC dc = f.dc();
    PlotIndicatorHistogram(dc, f.plotSlots, f.values, 1);
    EXPECT_EQ(f.lines().size(), 1u); // the centre line alone
    EXPECT_TRUE(charttest::commandsOf(f.layer, Layer::Shape::Rectangle).empty());
}
