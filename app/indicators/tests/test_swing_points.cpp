// Darvas boxes and the zig-zag swing points of the drawing tools.

#include "IndicatorFixtures.h"

namespace indicators::testing {
namespace {

using namespace CalculateInds;

Bars highsLows(std::vector<std::array<float, 2>> values)
{
    Bars bars;
    for (const auto& [high, low] : values)
        bars.push_back(TestBar{0, low, high, low, low, 0, 0});
    return bars;
}

void expectBox(const DarvasBox& expected, const DarvasBox& actual, const std::string& which)
{
    EXPECT_FLOAT_EQ(expected.Top, actual.Top) << which;
    EXPECT_EQ(expected.FirstBar, actual.FirstBar) << which;
    EXPECT_FLOAT_EQ(expected.Bottom, actual.Bottom) << which;
    EXPECT_EQ(expected.EndBar, actual.EndBar) << which;
    EXPECT_EQ(expected.State, actual.State) << which;
}

// Box 1 is left upwards at bar 8; box 2's bottom moves down at bar 13 and
// the bars run out with it open.
TEST(IndicatorDarvasBoxes, TheWorkedFourteenBars)
{
    const Bars bars = highsLows({{10, 9}, {11, 10}, {12, 10.5f}, {11.5f, 10.6f}, {11.8f, 10.8f}, {11.9f, 10.7f},
                                 {11.7f, 10.9f}, {12.5f, 11}, {13, 12}, {12.8f, 12.2f}, {12.6f, 12.1f},
                                 {12.7f, 12.3f}, {12.4f, 11.5f}, {12.9f, 12}});
    std::vector<DarvasBox> boxes(3);
    ASSERT_EQ(2, CalculateDarvasBoxes(BarView::of<TestBar>(bars), boxes, 14));
    ASSERT_EQ(2u, boxes.size());
    expectBox({12, 1, 10.6f, 8, 2}, boxes[0], "box 1");
    expectBox({13, 8, 11.5f, 15, 0}, boxes[1], "box 2");
}

// A confirmed box (top 12, bottom 10) and the bar that leaves it.
Bars confirmedBoxThen(std::vector<std::array<float, 2>> after)
{
    std::vector<std::array<float, 2>> values{{12, 10}, {11, 10}, {11, 10}, {11, 10}, {11, 10}};
    values.insert(values.end(), after.begin(), after.end());
    return highsLows(values);
}

TEST(IndicatorDarvasBoxes, HowABoxEnds)
{
    struct Case {
        const char* name;
        Bars bars;
        int boxes;
        DarvasBox first;
    };
    const Case cases[] = {
        {"a lower low leaves downwards", confirmedBoxThen({{11, 9}}), 2, {12, 1, 10, 6, 1}},
        // The second box began on the final bar; with two boxes it stays.
        {"a higher high leaves upwards", confirmedBoxThen({{13, 10.5f}}), 2, {12, 1, 10, 6, 2}},
        {"both at once count as downwards", confirmedBoxThen({{13, 9}}), 2, {12, 1, 10, 6, 1}},
        {"a box the bars leave open", confirmedBoxThen({{11.5f, 10.5f}}), 1, {12, 1, 10, 7, 0}},
    };
    for (const Case& c : cases) {
        std::vector<DarvasBox> boxes;
        const int count = static_cast<int>(c.bars.size());
        ASSERT_EQ(c.boxes, CalculateDarvasBoxes(BarView::of<TestBar>(c.bars), boxes, count)) << c.name;
        expectBox(c.first, boxes[0], c.name);
    }
}

// Three boxes where the third begins on the final bar: it joins the second.
TEST(IndicatorDarvasBoxes, ALastBoxOnTheFinalBarJoinsTheBoxBefore)
{
    const Bars bars = confirmedBoxThen({{13, 10.5f}, {12, 11}, {12, 11}, {12, 11}, {12, 11}, {14, 11.5f}});
    std::vector<DarvasBox> boxes;
    ASSERT_EQ(2, CalculateDarvasBoxes(BarView::of<TestBar>(bars), boxes, 11));
    expectBox({13, 6, 11, 12, 2}, boxes[1], "box 2");
}

TEST(IndicatorDarvasBoxes, AnOpenBoxWithoutATopShowsItsOwnLowestLow)
{
    const Bars bars = confirmedBoxThen({{13, 10.5f}, {14, 10.8f}});
    std::vector<DarvasBox> boxes;
    ASSERT_EQ(2, CalculateDarvasBoxes(BarView::of<TestBar>(bars), boxes, 7));
    expectBox({14, 6, 10.5f, 8, 0}, boxes[1], "box 2");
}

TEST(IndicatorDarvasBoxes, ACountBeyondTheBarsFindsNothing)
{
    std::vector<DarvasBox> boxes(2);
    EXPECT_EQ(0, CalculateDarvasBoxes(BarView::of<TestBar>(confirmedBoxThen({})), boxes, 6));
    EXPECT_TRUE(boxes.empty());
}

// ---- Zig-zag -------------------------------------------------------------------

// The worked eleven bars: at 5 percent the points (1, 9) (3, 12) (7, 9.6)
// (10, 13) (11, 12.2).
const Bars ZigZagEleven = highsLows({{10, 9}, {11, 10}, {12, 10.5f}, {11.5f, 10.6f}, {11.8f, 10.8f}, {11, 10},
                                     {10.5f, 9.6f}, {11.2f, 10.2f}, {12.5f, 11}, {13, 12}, {12.8f, 12.2f}});
const std::vector<WavePoint> ZigZagPoints{{1, 9}, {3, 12}, {7, 9.6f}, {10, 13}, {11, 12.2f}};

void expectPoints(const std::vector<WavePoint>& expected, const std::vector<WavePoint>& table, std::size_t from = 0)
{
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(expected[k].Bar, table[from + k].Bar) << "entry " << from + k + 1;
        EXPECT_FLOAT_EQ(expected[k].Price, table[from + k].Price) << "entry " << from + k + 1;
    }
}

TEST(IndicatorZigZag, PointsAtFivePercent)
{
    std::vector<WavePoint> table(11, WavePoint{-1, -1});
    EXPECT_EQ(5, FindSwingPointsByPercent(BarView::of<TestBar>(ZigZagEleven), table, {1, 5, 11}, WavePointsOnly));
    expectPoints(ZigZagPoints, table);
    expectPoints(std::vector<WavePoint>(6, WavePoint{-1, -1}), table, 5); // left alone

    EXPECT_EQ(5, FindSwingPointsByPercent(BarView::of<TestBar>(ZigZagEleven), table, {1, 5, 11}, WavePointsPadded));
    expectPoints(ZigZagPoints, table);
    expectPoints(std::vector<WavePoint>(6), table, 5); // cleared
}

TEST(IndicatorZigZag, ThresholdsNotAboveZeroTakeTheDefaults)
{
    const Bars walk = randomWalk(80, 21);
    std::vector<WavePoint> table;
    auto percent = [&](float size) {
        return FindSwingPointsByPercent(BarView::of<TestBar>(walk), table, {1, size, 80}, WavePointsOnly);
    };
    EXPECT_EQ(percent(2), percent(0));
    EXPECT_NE(percent(5), percent(0));
    // Seven price points never reverse the worked bars: one leg to the end,
    // and the last bar's low after it.
    EXPECT_EQ(3, FindSwingPointsByPoints(BarView::of<TestBar>(ZigZagEleven), table, {1, -1, 11}, WavePointsOnly));
    expectPoints({{1, 9}, {10, 13}, {11, 12.2f}}, table);
}

TEST(IndicatorZigZag, PerBarOutputLandsOnTheChartBars)
{
    Bars bars = randomWalk(4, 3);
    bars.insert(bars.end(), ZigZagEleven.begin(), ZigZagEleven.end());
    std::vector<WavePoint> table;
    EXPECT_EQ(5, FindSwingPointsByPercent(BarView::of<TestBar>(bars), table, {5, 5, 15}, WavePointsPerBar));
    ASSERT_EQ(15u, table.size());
    // Chart bar 5 is local bar 1; the line runs from 9 up to 12 at bar 7.
    expectPoints({{5, 9}, {6, 10.5f}, {7, 12}}, table, 4);
    expectPoints({{14, 13}, {15, 12.2f}}, table, 13);
}

// The first leg falls and turns at once, so bar 1 carries two points, and
// every later bar turns: one point more than bars.
TEST(IndicatorZigZag, ATableAsLongAsTheBarsCannotOverrun)
{
    const Bars bars = highsLows({{10, 5}, {10, 7}, {8, 3}, {10, 7}, {8, 3}, {10, 7}});
    std::vector<WavePoint> table(6);
    EXPECT_EQ(7, FindSwingPointsByPoints(BarView::of<TestBar>(bars), table, {1, 1, 6}, WavePointsPadded));
    ASSERT_EQ(7u, table.size());
    expectPoints({{1, 10}, {1, 5}, {2, 10}, {3, 3}, {4, 10}, {5, 3}, {6, 10}}, table);
}

TEST(IndicatorZigZag, TooFewBarsOrBarsOutsideTheChartFail)
{
    const BarView bars = BarView::of<TestBar>(ZigZagEleven);
    std::vector<WavePoint> table;
    EXPECT_EQ(0, FindSwingPointsByPercent(bars, table, {11, 5, 11}, WavePointsOnly));
    EXPECT_EQ(0, FindSwingPointsByPercent(bars, table, {1, 5, 12}, WavePointsOnly));
    EXPECT_EQ(0, FindSwingPointsByPercent(bars, table, {0, 5, 11}, WavePointsOnly));
}

} // namespace
} // namespace indicators::testing
