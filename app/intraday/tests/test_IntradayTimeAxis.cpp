/*
 * Tests the intraday time axis: the label step chosen from a minute count, the text of a time
 * label, and IntradayAxisItems. IntradayAxisItems places time labels, day separators and date
 * labels along the axis from the bars, a chart header and a text-width function. Bars are built
 * from day-plus-minute sessions, and the header shows all of them. From the expectations, the
 * first bar sits at x 1500, and the width function decides whether a label fits.
 */
#include "IntradayFixture.h"

#include <intraday/IntradayTimeAxis.h>

#include <gtest/gtest.h>

using namespace intraday;

namespace {

// Bars a minute apart from the minute of day `from`, day after day.
std::vector<PriceBar> minuteBars(const std::vector<std::pair<int32_t, std::pair<int, int>>>& sessions, int step = 1)
{
    // Starts with one blank bar so that the real bars are numbered from 1, matching
    // FirstVisibleBar. Each bar's Date is the day number plus the minute as a fraction of 1440;
    // for example, minute 600 adds about 0.4167.
    std::vector<PriceBar> bars(1);
    for (const auto& [day, range] : sessions)
        for (int m = range.first; m <= range.second; m += step) {
            PriceBar b{};
            b.Date = day + m / 1440.0;
            bars.push_back(b);
        }
    return bars;
}

ChartHeader axisHeader(const std::vector<PriceBar>& bars)
{
    ChartHeader h;
    h.FirstVisibleBar = 1;
    h.LastVisibleBar = static_cast<int16_t>(bars.size() - 1);
    // Spreads all the bars evenly over 16500 units, whatever their number.
    h.BarSpacing = 16500.0f / static_cast<float>(bars.size());
    return h;
}

// Every text 400 units wide.
float fixedWidth(const std::string&)
{
    return 400;
}

std::vector<AxisItem> itemsOf(const std::vector<AxisItem>& items, AxisItem::Kind kind)
{
    std::vector<AxisItem> found;
    for (const AxisItem& item : items)
        if (item.kind == kind)
            found.push_back(item);
    return found;
}

class TimeAxis : public IntradayFixture {};

TEST_F(TimeAxis, LabelStepAndLabelTexts)
{
    // 751 gives a 120-minute step, 401 gives 30, 101 gives 15 and 100 gives 10. Hours are padded
    // to two places with a space, and minute 24*60+10 wraps round to " 0:10".
    EXPECT_EQ(IntradayLabelStep(751), 120);
    EXPECT_EQ(IntradayLabelStep(401), 30);
    EXPECT_EQ(IntradayLabelStep(101), 15);
    EXPECT_EQ(IntradayLabelStep(100), 10);
    EXPECT_EQ(IntradayTimeLabel(9 * 60 + 5), " 9:05");
    EXPECT_EQ(IntradayTimeLabel(10 * 60 + 30), "10:30");
    EXPECT_EQ(IntradayTimeLabel(24 * 60 + 10), " 0:10");
}

TEST_F(TimeAxis, ASingleBarGetsTheLabelAfterItAndOneDateLabel)
{
    // A single bar at 9:52 is labelled with the next ten-minute mark, 10:00, and gets one date
    // label at x 1550 and no separator.
    const auto bars = minuteBars({{kMar16, {9 * 60 + 52, 9 * 60 + 52}}});
    const auto items = IntradayAxisItems(bars, axisHeader(bars), fixedWidth);
    const auto labels = itemsOf(items, AxisItem::TimeLabel);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "10:00");
    EXPECT_TRUE(itemsOf(items, AxisItem::Separator).empty());
    const auto dates = itemsOf(items, AxisItem::DateLabel);
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0].x, 1550);
    EXPECT_EQ(dates[0].text, "16-Mar-2009");
}

TEST_F(TimeAxis, ADayOfFiveMinuteBarsIsLabelledOnTheTenMinutes)
{
    // Five-minute bars from 9:49 do not fall on round times, yet the labels must fall on the ten
    // minutes. The labels must also rise from left to right and each 400-unit label must fit
    // between 1500 and 19800.
    const auto bars = minuteBars({{kMar16, {kSessionOpen, kSessionClose}}}, 5);
    const auto items = IntradayAxisItems(bars, axisHeader(bars), fixedWidth);
    const auto labels = itemsOf(items, AxisItem::TimeLabel);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front().text, " 9:50");
    float previous = 0;
    for (const AxisItem& label : labels) {
        EXPECT_GT(label.x, previous) << label.text;
        EXPECT_GT(label.x, 1500) << label.text;
        EXPECT_LT(label.x + 400, 19800) << label.text;
        previous = label.x;
        const int minutes = std::stoi(label.text.substr(label.text.find(':') + 1));
        EXPECT_EQ(minutes % 10, 0) << label.text;
    }
}

TEST_F(TimeAxis, ANewDayGetsASeparatorItsStartTimeAndItsOwnDateLabel)
{
    // From 15:00 to 16:30 at five-minute steps there are 19 bars, so the second day starts at bar
    // 20. The second day's date label sits 50 units past the separator, rounded.
    const auto bars = minuteBars({{kMar16, {15 * 60, kSessionClose}}, {kMar16 + 1, {kSessionOpen, 11 * 60}}}, 5);
    const auto items = IntradayAxisItems(bars, axisHeader(bars), fixedWidth);
    const auto separators = itemsOf(items, AxisItem::Separator);
    ASSERT_EQ(separators.size(), 1u);
    // The first bar of the second day is bar 20 (15:00 to 16:30 is 19 bars).
    const float spacing = axisHeader(bars).BarSpacing;
    EXPECT_FLOAT_EQ(separators[0].x, 1500 + 19 * spacing);
    for (const AxisItem& label : itemsOf(items, AxisItem::TimeLabel))
        EXPECT_NE(label.text, "14:00");
    const auto dates = itemsOf(items, AxisItem::DateLabel);
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_EQ(dates[0].text, "16-Mar-2009");
    EXPECT_EQ(dates[1].text, "17-Mar-2009");
    EXPECT_FLOAT_EQ(dates[1].x, std::round(separators[0].x + 50));
}

TEST_F(TimeAxis, ADateLabelFallsBackToShorterFormsAndThenToNone)
{
    const auto bars = minuteBars({{kMar16, {kSessionOpen, kSessionClose}}}, 5);
    // The long form does not fit, the short one does.
    auto width = [](const std::string& text) { return text.size() > 10 ? 99999.0f : 400.0f; };
    auto dates = itemsOf(IntradayAxisItems(bars, axisHeader(bars), width), AxisItem::DateLabel);
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0].text, "16-Mar-09");
    auto nothingFits = [](const std::string&) { return 99999.0f; };
    dates = itemsOf(IntradayAxisItems(bars, axisHeader(bars), nothingFits), AxisItem::DateLabel);
    EXPECT_TRUE(dates.empty());
}

TEST_F(TimeAxis, AGapInTheDataIsLabelledWithTheTimeReached)
{
    // 10:00 to 10:10, then nothing until 13:00.
    const auto bars = minuteBars({{kMar16, {10 * 60, 10 * 60 + 10}}, {kMar16, {13 * 60, 13 * 60 + 30}}});
    // With labels only 100 units wide, both the last time before the gap (10:10) and the first
    // time after it (13:00) are labelled.
    auto narrow = [](const std::string&) { return 100.0f; };
    const auto labels = itemsOf(IntradayAxisItems(bars, axisHeader(bars), narrow), AxisItem::TimeLabel);
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "10:10");
    EXPECT_EQ(labels[1].text, "13:00");
}

} // namespace
