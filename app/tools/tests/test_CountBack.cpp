// The count-back levels of the risk-management tools and the line hit test.

#include <tools/CountBack.h>
#include <tools/ToolModes.h>

#include <gtest/gtest.h>

#include <vector>

using namespace tools;

namespace {

// Bars 1..n of the given highs and lows (bars[0] unused).
std::vector<PriceBar> bars(const std::vector<std::pair<float, float>>& highLow)
{
    std::vector<PriceBar> out(highLow.size() + 1);
    for (std::size_t i = 0; i < highLow.size(); ++i) {
        out[i + 1].Date = 40000 + double(i);
        out[i + 1].High = highLow[i].first;
        out[i + 1].Low = highLow[i].second;
        out[i + 1].Close = (highLow[i].first + highLow[i].second) / 2;
    }
    return out;
}

TEST(CountBack, BreakoutTargetsTheProjectionOfTheSecondHigherHigh)
{
    // Bar 5 is clicked: its low 10 is the start price.
    const auto b = bars({{12, 11}, {9.5f, 9}, {11, 10.5f}, {9.8f, 9.2f}, {10.2f, 10}});
    const CountBackPrice p = GetCountBackPrice(ToolMode::BreakoutCountBack, 5, b);
    // Back from bar 5 (high 10.2): bar 3 is the first higher high (11),
    // bar 1 the first above that (12).
    EXPECT_EQ(p.StartPrice, 10);
    EXPECT_EQ(p.Level, 12);
    EXPECT_NEAR(p.TargetPrice, 14.4f, 1e-5);
    EXPECT_EQ(p.Bar, 1);
}

TEST(CountBack, StopLossPassesOverBarsWithoutRangeAndFindsNothingBeforeBarOne)
{
    // Clicked bar 5 (low 10): bar 4's low 9 is the first lower low; bar 3
    // would be the second but its high equals its low; bar 2 is taken.
    const auto b = bars({{9, 7}, {8.5f, 8}, {8.8f, 8.8f}, {9.5f, 9}, {11, 10}});
    const CountBackPrice p = GetCountBackPrice(ToolMode::StopLossCountBack, 5, b);
    EXPECT_EQ(p.StartPrice, 11);
    EXPECT_EQ(p.Level, 8);
    EXPECT_EQ(p.TargetPrice, 0);

    // Every earlier low is higher: no level.
    const auto rising = bars({{12, 11}, {13, 12}, {14, 13}, {11, 10}});
    EXPECT_EQ(GetCountBackPrice(ToolMode::StopLossCountBack, 4, rising).Level, 0);
}

TEST(CountBack, SelectableLevelsClimbTheStaircaseOfEarlierExtremes)
{
    // A falling series seen from its end: every earlier high is higher.
    std::vector<std::pair<float, float>> falling;
    for (int i = 0; i < 30; ++i)
        falling.push_back({float(100 - i), float(99 - i)});
    const auto b = bars(falling);
    const CountBackLevels levels = GetCountBackLevels(ToolMode::SelectableBreakout, 30, b);
    EXPECT_EQ(levels.Count, 9) << "nine levels at the most";
    EXPECT_EQ(levels.Levels[0], 70); // the clicked bar's low
    EXPECT_EQ(levels.Levels[1], 71); // its high
    EXPECT_EQ(levels.Levels[9], 79);

    // A rising series: no earlier high is higher, one level besides level 0.
    std::vector<std::pair<float, float>> rising;
    for (int i = 0; i < 10; ++i)
        rising.push_back({float(10 + i), float(9 + i)});
    const CountBackLevels one = GetCountBackLevels(ToolMode::SelectableBreakout, 10, bars(rising));
    EXPECT_EQ(one.Count, 1);

    // The stop-loss mirror and a tool without levels.
    const CountBackLevels lows = GetCountBackLevels(ToolMode::SelectableStopLoss, 10, bars(rising));
    EXPECT_EQ(lows.Levels[0], 19);
    EXPECT_EQ(lows.Levels[1], 18);
    EXPECT_EQ(lows.Count, 9);
    CountBackLevels kept;
    kept.Levels[3] = 42;
    EXPECT_EQ(GetCountBackLevels(ToolMode::TrendLine, 5, bars(rising), kept).Levels[3], 42);
}

// A press is on a line when one of the line's pixels lies at most one pixel
// from it each way; two pixels away is off.
TEST(LineHitTest, OnePixelEachWayHitsTwoDoNot)
{
    chart::DrawnObjects objects;
    objects.LineCount = 1;
    // In a 200 x 200 pane one pixel is 100 logical units: a level line at
    // pixel row 100 from pixel 20 to 180.
    objects.Lines[1] = chart::DrawnLine{};
    objects.Lines[1].X1 = 2000;
    objects.Lines[1].Y1 = 10000;
    objects.Lines[1].X2 = 18000;
    objects.Lines[1].Y2 = 10000;
    const QSize pane(200, 200);
    struct Case {
        int dx; // pixels beside the line's pixel (100, 100)
        int dy;
        bool hit;
    };
    const Case cases[] = {{0, 0, true},  {1, 1, true},   {-1, -1, true}, {0, 2, false},
                          {0, -2, false}, {2, 0, true},   {1, -1, true},  {0, 1, true}};
    for (const Case& c : cases) {
        const float x = float((100 + c.dx) * 100);
        const float y = float((100 + c.dy) * 100);
        EXPECT_EQ(FindLineAtPoint(x, y, objects, 0, pane), c.hit ? 1 : 0) << c.dx << "," << c.dy;
    }
    // Beyond the ends: pixel 180 (the second end) is not walked, 179 is.
    EXPECT_EQ(FindLineAtPoint(18100, 10000, objects, 0, pane), 0) << "2 pixels right of pixel 179";
    EXPECT_EQ(FindLineAtPoint(18000, 10000, objects, 0, pane), 1);
    EXPECT_EQ(FindLineAtPoint(1900, 10000, objects, 0, pane), 1);
    EXPECT_EQ(FindLineAtPoint(1800, 10000, objects, 0, pane), 0) << "2 pixels left of the first end";
}

TEST(LineHitTest, TheFirstStoredLineOfThePressedPaneWins)
{
    chart::DrawnObjects objects;
    objects.LineCount = 3;
    auto line = [&](int i, float y1, float y2, int16_t area) {
        objects.Lines[std::size_t(i)].X1 = 2000;
        objects.Lines[std::size_t(i)].Y1 = y1;
        objects.Lines[std::size_t(i)].X2 = 18000;
        objects.Lines[std::size_t(i)].Y2 = y2;
        objects.Lines[std::size_t(i)].DisplayArea = area;
    };
    line(1, 10000, 10000, 3); // the volume pane's line at the same place
    line(2, 2000, 18000, 0);  // crossing lines of the price pane
    line(3, 18000, 2000, 0);
    const QSize pane(200, 200);
    EXPECT_EQ(FindLineAtPoint(10000, 10000, objects, 0, pane), 2);
    EXPECT_EQ(FindLineAtPoint(10000, 10000, objects, 3, pane), 1);
    EXPECT_EQ(FindLineAtPoint(10000, 10000, objects, 1, pane), 0);
}

} // namespace
