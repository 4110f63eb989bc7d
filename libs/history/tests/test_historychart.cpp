// The chart's scale, geometry, labels and texts, and the drag selection,
// without a window.

#include "historychart.h"

#include <tqdates/dates.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tqhistory::ChartGeometry;
using tqhistory::SelectionTracker;

TEST(HistoryScale, StepAndAxisFollowTheCloseRange)
{
    struct Row {
        double lowest, highest;
        int32_t step, bottom, top;
    };
    for (const Row& row : {Row{0.50, 1.40, 1, 0, 2}, Row{12.00, 13.50, 2, 12, 14}, Row{45.20, 60.10, 5, 45, 65},
                           Row{0, 0, 1, 0, 1}, Row{-3.5, -1.0, 5, -5, 10}}) {
        SCOPED_TRACE(testing::Message() << row.lowest << " to " << row.highest);
        auto scale = tqhistory::axisScale(row.lowest, row.highest);
        EXPECT_EQ(scale.step, row.step);
        EXPECT_EQ(scale.bottom, row.bottom);
        EXPECT_EQ(scale.top, row.top);
    }
}

// 800 by 175 gives a left of 48, a top of 10.5, a right of 760 and a bottom of 157.5; 712 bars
// over the 712-pixel width make each bar one pixel wide, and yOfPrice puts the axis bottom 12 on
// 158 and the top 14 on 10.
TEST(HistoryGeometry, PlotAreaAndBarPositions)
{
    auto g = tqhistory::chartGeometry(800, 175, 712, tqhistory::axisScale(12, 13.5));
    EXPECT_EQ(g.left, 48);
    EXPECT_EQ(g.top, 10);     // 10.5, halves to even
    EXPECT_EQ(g.right, 760);
    EXPECT_EQ(g.bottom, 158); // 157.5
    EXPECT_DOUBLE_EQ(g.barWidth, 1.0);
    EXPECT_EQ(g.xOfBar(1), 48);
    EXPECT_EQ(g.barAtX(48), 1);
    EXPECT_EQ(g.barAtX(48.5), 2); // 2.5 to even
    EXPECT_EQ(g.barAtXInChart(g.right), 712);
    EXPECT_EQ(g.barAtXInChart(0), 1);
    EXPECT_DOUBLE_EQ(g.yOfPrice(12), 158);
    EXPECT_DOUBLE_EQ(g.yOfPrice(14), 10);
}

// The 12..14 scale spans 2, so the labels rise by 0.4 from the plot's bottom to its top.
TEST(HistoryGeometry, PriceLabelsStepByFifthsFromTheAxisBottom)
{
    auto g = tqhistory::chartGeometry(800, 175, 100, tqhistory::axisScale(12, 13.5));
    auto labels = tqhistory::priceAxisLabels(g);
    std::vector<std::string> texts;
    for (const auto& label : labels)
        texts.push_back(label.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"12.00", "12.40", "12.80", "13.20", "13.60", "14.00"}));
    EXPECT_DOUBLE_EQ(labels.front().y, g.bottom);
    EXPECT_DOUBLE_EQ(labels.back().y, g.top);
}

// With one pixel a bar from x 48, bar 42 at 89 is the first past the limit of 88. Three bars lie
// about 237 pixels apart, so each one carries a label.
TEST(HistoryGeometry, TimeLabelsKeepTheirGap)
{
    auto g = tqhistory::chartGeometry(800, 175, 712, tqhistory::axisScale(0, 1)); // one pixel a bar
    auto bars = tqhistory::timeAxisBars(g, 40);
    ASSERT_GE(bars.size(), 2u);
    EXPECT_EQ(bars[0], 1);
    EXPECT_EQ(bars[1], 42); // first x more than 40 beyond 48
    for (std::size_t i = 1; i < bars.size(); ++i)
        EXPECT_GT(g.xOfBar(bars[i]) - g.xOfBar(bars[i - 1]), 40);
    EXPECT_LE(bars.back(), 712);

    auto few = tqhistory::chartGeometry(800, 175, 3, tqhistory::axisScale(0, 1));
    EXPECT_EQ(tqhistory::timeAxisBars(few, 40), (std::vector<int32_t>{1, 2, 3}));
}

// The time row adds half a day and 90 seconds, giving 12:01:30, while the date part keeps the 5th.
TEST(HistoryTexts, DatePatterns)
{
    const double jan5th2004 = tqdates::DateSerial(2004, 1, 5);
    struct Row {
        const char* pattern;
        double serial;
        const char* expected;
    };
    for (const Row& row : {Row{"DD-MMM-YYYY", jan5th2004, "05-Jan-2004"},
                           Row{" dd/mm/yy ", jan5th2004, "05/01/04"},
                           Row{"YYYYMMDD", jan5th2004, "20040105"},
                           Row{"DD-MMM-YY HH:MM:SS", jan5th2004 + 0.5 + 90.0 / 86400, "05-Jan-04 12:01:30"}}) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(tqhistory::FormatDatePattern(row.serial, row.pattern), row.expected);
    }
    EXPECT_EQ(tqhistory::labelDate(36528), "03-Jan-2000");
    // A damaged file's date beyond 32 bits holds to the last day 32 bits reach.
    EXPECT_EQ(tqhistory::FormatDatePattern(1e300, "DD-MMM-YYYY"), tqhistory::FormatDatePattern(2147483647.0, "DD-MMM-YYYY"));
}

// 36528.75 rounds to the next whole day, which is still in 2000.
TEST(HistoryTexts, MonthNamesAndDateParts)
{
    EXPECT_EQ(tqhistory::FullMonthName(1), "January");
    EXPECT_EQ(tqhistory::FullMonthName(9), "September");
    EXPECT_EQ(tqhistory::FullMonthName(12), "December");
    EXPECT_EQ(tqhistory::FullMonthName(0), "");
    EXPECT_EQ(tqhistory::FullMonthName(13), "");
    EXPECT_EQ(tqhistory::YearOfDate(36528.75), 2000);
    EXPECT_EQ(tqhistory::MonthOfDate(45380), 3);
}

// Quarterly's 3 reads as daily, and a 100-character title is cut to 79 with no suffix left.
TEST(HistoryTexts, WindowTitleNamesThePeriod)
{
    EXPECT_EQ(tqhistory::historyWindowTitle("  Full History Chart for BHP.EOD ", 1),
              "Full History Chart for BHP.EOD - WEEKLY");
    EXPECT_EQ(tqhistory::historyWindowTitle("T", 2), "T - MONTHLY");
    EXPECT_EQ(tqhistory::historyWindowTitle("T", 0), "T - DAILY");
    EXPECT_EQ(tqhistory::historyWindowTitle("T", 3), "T - DAILY");
    EXPECT_EQ(tqhistory::historyWindowTitle(std::string(100, 'x'), 0), std::string(79, 'x'));
}

TEST(HistoryTexts, RangeReportJoinsFieldsWithCommasOnly)
{
    EXPECT_EQ(tqhistory::HistoryNotifyText(36528, 36539, 0, 1), "1,36528,36539,0,1");
}

// 2000 bars over 800 pixels: a bar every 0.356 pixels.
class HistorySelection : public ::testing::Test {
protected:
    // Left 48 and right 760 as in the geometry test; the 0..1 scale plays no part in the
    // selection.
    ChartGeometry m_geometry = tqhistory::chartGeometry(800, 175, 2000, tqhistory::axisScale(0, 1));
    SelectionTracker m_tracker{m_geometry};

    double xOf(int32_t bar) const { return m_geometry.xOfBar(bar); }
};

// From bar 10 the limit fixes the end at 10 + 1499 = 1509 while the band follows the mouse to bar
// 1600; later moves leave that end alone, and the release erases the band at 1600.
TEST_F(HistorySelection, DragPastTheLimitStopsWithABeepAndReportsTheLimit)
{
    auto press = m_tracker.press(xOf(10));
    EXPECT_EQ(press.startLabelBar, 10);
    EXPECT_TRUE(press.startTimer);

    auto within = m_tracker.move(xOf(800));
    EXPECT_EQ(within.endLabelBar, 800);
    EXPECT_FALSE(within.eraseBand);
    EXPECT_EQ(within.drawBand, xOf(800));

    auto stop = m_tracker.move(xOf(1600));
    EXPECT_TRUE(stop.beep);
    EXPECT_EQ(stop.endLabelBar, 1509);
    EXPECT_EQ(stop.eraseBand, xOf(800));
    EXPECT_FALSE(m_tracker.dragging());
    EXPECT_TRUE(m_tracker.bandShown());

    EXPECT_EQ(m_tracker.move(xOf(1700)).endLabelBar, std::nullopt); // the end stays fixed

    auto release = m_tracker.release(xOf(1700));
    EXPECT_TRUE(release.stopTimer);
    EXPECT_EQ(release.eraseBand, xOf(1600));
    EXPECT_EQ(release.chosen, (std::pair<int32_t, int32_t>{10, 1509}));
    EXPECT_EQ(m_tracker.endIndex(), 0);
}

// Leftward from 1800, the limit stops the end at 1800 - 1499 = 301.
TEST_F(HistorySelection, RightToLeftReportsTheEarlierBarFirst)
{
    m_tracker.press(xOf(1800));
    auto stop = m_tracker.move(xOf(200));
    EXPECT_EQ(stop.endLabelBar, 301);
    EXPECT_EQ(m_tracker.release(xOf(200)).chosen, (std::pair<int32_t, int32_t>{301, 1800}));
}

// The right edge maps to bar 2001, which is held to 2000.
TEST_F(HistorySelection, ReleaseAtTheRightEdgeReportsTheLastBar)
{
    m_tracker.press(xOf(1990));
    m_tracker.move(xOf(1995));
    EXPECT_EQ(m_tracker.release(m_geometry.right).chosen, (std::pair<int32_t, int32_t>{1990, 2000}));
}

// Leaving the plot on the left fixes the end at bar 1, and the release at x 0 keeps it; the second
// press starts afresh, and leaving on the right fixes bar 2000.
TEST_F(HistorySelection, LeavingThePlotSidewaysEndsTheDragAtItsEnd)
{
    m_tracker.press(xOf(1000));
    auto left = m_tracker.move(m_geometry.left - 1);
    EXPECT_TRUE(left.beep);
    EXPECT_EQ(left.endLabelBar, 1);
    EXPECT_EQ(m_tracker.release(0).chosen, (std::pair<int32_t, int32_t>{1, 1000}));

    m_tracker.press(xOf(1000));
    EXPECT_EQ(m_tracker.move(m_geometry.right + 1).endLabelBar, 2000);
}

// Before any press, hovering labels the start, with x 0 held to bar 1; a press left of the plot is
// ignored, so its release only stops the timer.
TEST_F(HistorySelection, HoverShowsTheStartAndPressesOutsideThePlotDoNothing)
{
    EXPECT_EQ(m_tracker.move(xOf(50)).startLabelBar, 50);
    EXPECT_EQ(m_tracker.move(0).startLabelBar, 1);
    auto outside = m_tracker.press(m_geometry.left - 1);
    EXPECT_FALSE(outside.startLabelBar);
    EXPECT_FALSE(m_tracker.dragging());
    auto release = m_tracker.release(xOf(70));
    EXPECT_TRUE(release.stopTimer);
    EXPECT_FALSE(release.chosen);
}

// A release at the press's x ends on the same bar.
TEST_F(HistorySelection, ClickWithoutMoveReportsOneBar)
{
    m_tracker.press(xOf(25));
    EXPECT_EQ(m_tracker.release(xOf(25)).chosen, (std::pair<int32_t, int32_t>{25, 25}));
}

} // namespace
