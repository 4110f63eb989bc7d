/*
 * These tests cover how the signal arrow table and each bar's TradingFlag mark stay in step. Each
 * table column has its owner's indicator id in row 0 and a code per bar below it. The tests cover
 * closing a trade a column left open on the last bar, removing one indicator's arrows or all of
 * them, rebuilding every mark from the table, and hit-testing drawn arrows. Each builds a small
 * chart with Chart, fills columns through SignalTestSupport.h, and compares the codes and marks
 * afterwards.
 */
#include <signals/SignalArrows.h>

#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TradingSignals;

namespace {

// A chart of n bars with an empty signal table.
struct Chart {
    // The bars are one longer than n so that bar numbers index directly. The table is reset to n
    // rows of codes.
    explicit Chart(int n) : bars(std::size_t(n + 1)) { arrows.reset(n); }
    void column(int column, int id, const std::string& codes) { signaltest::SetColumn(arrows, column, id, codes); }
    std::string codes(int column) const { return signaltest::ColumnCodes(arrows, column); }
    int16_t& mark(int bar) { return bars[std::size_t(bar)].TradingFlag; }

    std::vector<PriceBar> bars;
    SignalArrowTable arrows;
};

} // namespace

TEST(CompleteLastSignal, ClosesOnlyATradeTheColumnLeftOpen)
{
    struct Case {
        const char* name;
        std::string codes;
        int16_t mode;
        int16_t result;
        std::string after;
    };
    const Case cases[] = {
        {"long, last code a buy", "B...S.B...", 1, 1, "B...S.B..S"},
        {"long, already closed", "B...S.....", 1, 0, "B...S....."},
        {"short, last code a sell", "S..B..S...", 2, 1, "S..B..S..B"},
        {"short, already closed", "S..B......", 2, 0, "S..B......"},
        {"mode 3 closes like short", "S.........", 3, 1, "S........B"},
        {"empty column", "..........", 1, 0, ".........."},
        {"last bar already holds a code", "B........S", 1, 0, "B........S"},
        {"last bar holds a buy", "B........B", 1, 0, "B........B"},
    };
    for (const Case& c : cases) {
        Chart chart(10);
        chart.column(3, 6, c.codes);
        // Another indicator's mark is placed on the last bar to check whether closing overwrites
        // it.
        chart.mark(10) = BuyMark(21); // another indicator's mark on the last bar
        EXPECT_EQ(CompleteLastSignal(chart.bars, chart.arrows, 3, 10, 6, c.mode), c.result) << c.name;
        EXPECT_EQ(chart.codes(3), c.after) << c.name;
        // When nothing closes, the other mark stays. Mode 1 closes with indicator 6's sell mark,
        // while modes 2 and 3 close with its buy mark.
        const int16_t expectedMark = c.result == 0 ? BuyMark(21) : c.mode == 1 ? SellMark(6) : BuyMark(6);
        EXPECT_EQ(chart.mark(10), expectedMark) << c.name << ": the closing mark replaces any mark";
        EXPECT_EQ(chart.arrows.at(3, 0), 6) << c.name << ": row 0 untouched";
    }
}

TEST(RemoveIndicatorArrows, LeavesOtherIndicatorsMarksAndCountsThem)
{
    Chart chart(6);
    chart.column(1, 6, "B..S..");
    chart.column(2, 8, ".B..S.");
    chart.mark(1) = BuyMark(6);
    chart.mark(4) = SellMark(6);
    chart.mark(2) = BuyMark(8);
    chart.mark(5) = SellMark(8);
    // SellMark(6) + 3 is expected to count as indicator 6's and be cleared with its other marks.
    chart.mark(6) = SellMark(6) + 3; // the last of the indicator's range

    // The call returns 2, the marks of indicator 8 left on bars 2 and 5.
    EXPECT_EQ(RemoveIndicatorArrows(chart.bars, chart.arrows, SellMark(6), 1), 2);
    EXPECT_EQ(chart.codes(1), "......");
    EXPECT_EQ(chart.arrows.at(1, 0), 6) << "the column's owner stays while other marks remain";
    EXPECT_EQ(chart.codes(2), ".B..S.");
    for (int bar : {1, 4, 6})
        EXPECT_EQ(chart.mark(bar), 0) << bar;
    EXPECT_EQ(chart.mark(2), BuyMark(8));

    // With no marks left, the table is cleared, owners included, but it keeps its six rows.
    EXPECT_EQ(RemoveIndicatorArrows(chart.bars, chart.arrows, SellMark(8), 2), 0);
    EXPECT_EQ(chart.arrows.at(1, 0), 0) << "the last indicator's removal empties the table";
    EXPECT_EQ(chart.arrows.lastRow(), 6);
}

TEST(RemoveIndicatorArrows, BaseZeroClearsEveryMarkAndTheTable)
{
    Chart chart(4);
    chart.column(5, 1, "B.S.");
    chart.mark(1) = BuyMark(1);
    chart.mark(3) = SellMark(1);
    // A base of 0 clears every indicator's marks and every column.
    EXPECT_EQ(RemoveIndicatorArrows(chart.bars, chart.arrows, 0, 0), 0);
    EXPECT_EQ(chart.mark(1), 0);
    EXPECT_EQ(chart.mark(3), 0);
    EXPECT_EQ(chart.codes(5), "....");
    EXPECT_EQ(chart.arrows.at(5, 0), 0);
}

TEST(RebuildArrowMarks, TheLowerColumnMarksABarBothSignal)
{
    Chart chart(5);
    chart.column(4, 8, "B.S..");
    chart.column(2, 1, "S...B");
    chart.column(7, 0, "BBBBB"); // a freed column counts for nothing
    chart.mark(3) = 999;
    // Three bars get marks. Bar 1 is signalled by both columns and takes column 2's sell, bar 3
    // takes column 4's sell over the old 999, and bar 5 takes column 2's buy. Column 7 has owner 0
    // and is skipped.
    EXPECT_EQ(RebuildArrowMarks(chart.bars, chart.arrows), 3);
    EXPECT_EQ(chart.mark(1), SellMark(1)) << "column 2 before column 4";
    EXPECT_EQ(chart.mark(2), 0);
    EXPECT_EQ(chart.mark(3), SellMark(8)) << "an old mark goes";
    EXPECT_EQ(chart.mark(5), BuyMark(1));

    ReleaseSignalColumn(chart.arrows, 2);
    ReleaseSignalColumn(chart.arrows, 4);
    // Only the freed column remains, so no bar is marked and the table is emptied.
    EXPECT_EQ(RebuildArrowMarks(chart.bars, chart.arrows), 0);
    EXPECT_EQ(chart.codes(7), ".....") << "no mark left: the table is emptied";
}

TEST(FindArrowAtPoint, LeftAndTopEdgesHitRightAndBottomEdgesMiss)
{
    // Element 0 is unused and the count passed below is 3, so arrows 1 to 3 are searched. Each box
    // includes its left and top edges and excludes its right and bottom edges.
    std::vector<ChartArrow> store(4);
    store[1] = {0, 0, 1, 1000, 2000, 0, 0, 0, 0};  // up: 880..1120 x 2000..2480
    store[2] = {0, 0, -2, 1000, 2000, 0, 0, 0, 0}; // left: 1000..1240 x 1760..2240
    store[3] = {0, 1, 0, 5000, 5000, 0, 0, 0, 0};  // down, in pane 1: 4880..5120 x 4520..5000
    struct Case {
        const char* name;
        int16_t area;
        float x, y;
        int16_t hit;
    };
    const Case cases[] = {
        {"left edge", 0, 880, 2100, 1},
        {"top edge", 0, 1000, 2000, 1},
        {"right edge", 0, 1120, 2300, 0},
        {"bottom edge", 0, 1000, 2480, 0},
        {"overlap: the first stored", 0, 1050, 2100, 1},
        {"second arrow only", 0, 1200, 1800, 2},
        {"rounded onto the right edge", 0, 1119.5f, 2300, 0}, // halves to even: 1120
        {"rounded into the box", 0, 879.5f, 2300, 1},         // 880
        {"other pane", 1, 1000, 2100, 0},
        {"down arrow, bottom edge", 1, 5000, 5000, 0},
        {"down arrow, inside", 1, 5000, 4999, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindArrowAtPoint(store, 3, c.area, c.x, c.y), c.hit) << c.name;
    // A count of 0 searches nothing, whatever the store holds.
    EXPECT_EQ(FindArrowAtPoint(store, 0, 0, 1000, 2100), 0) << "no arrows";
    store[1].ArrowType = 4;
    // Arrow 1's type is changed to 4, and the point inside its box then finds nothing.
    EXPECT_EQ(FindArrowAtPoint(store, 3, 0, 1000, 2300), 0) << "shape 4 is never hit";
}
