// The pane geometry and the scale set-up, as tables of cases.

#include "ChartTestSupport.h"

#include <chart/geometry/ScalingFunctions.h>

#include <gtest/gtest.h>

#include <vector>

using namespace chart;
using charttest::day;

namespace {

// 100 visible bars from bar 1 without a right margin: spacing 165.
struct HundredBars {
    // The array is read from index 1: bars[1] is the first bar and bars[100] the last.
    std::vector<PriceBar> bars = charttest::weekdayBars(day(2009, 1, 5), 100);
    ChartHeader header = charttest::scaledHeader(bars, 1, 100);
    // The tests below change this header after the geometry is built and expect its results to
    // follow, so the geometry must see the header as it stands at each call.
    PaneGeometry geometry{header, bars};
};

} // namespace

TEST(PaneGeometry, BarsOfAnUnzoomedChartWithoutMarginFillThePlot)
{
    HundredBars chart;
    // 165 is the plot from X 1500 to 18000, 16500 units, split among the 100 bars; bar b sits at
    // 1500 + b * 165.
    EXPECT_FLOAT_EQ(chart.header.BarSpacing, 165);
    EXPECT_FLOAT_EQ(chart.geometry.BarToX(1), 1665);
    EXPECT_FLOAT_EQ(chart.geometry.BarToX(100), 18000);

    struct Case {
        float x;
        float bar;
    };
    // X rounds to the nearest bar: 1747.4 is 247.4 / 165 = 1.499 bars past 1500 and gives 1, while
    // 1747.5 gives 2. Left of bar 1 the result holds at 1, but past the last bar the count goes
    // on: 19000 is 17500 / 165 = 106.06, bar 106.
    const Case cases[] = {{0, 1}, {1500, 1}, {1665, 1}, {1747.4f, 1}, {1747.5f, 2}, {17917.5f, 100}, {18000, 100},
                          {18082.4f, 100}, {18082.5f, 101}, {19000, 106}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(chart.geometry.ConvertXToBar(c.x), c.bar) << "x " << c.x;
}

TEST(PaneGeometry, ZoomedBarsCountFromTheFirstVisibleBar)
{
    HundredBars chart;
    chart.header.FirstVisibleBar = 51;
    chart.header.LastVisibleBar = 100;
    CalculateBarSpacing(chart.header);
    // Fifty visible bars share the 16500 units at 330 each, and bar 51 counts as the first, at
    // 1500 + 330.
    EXPECT_FLOAT_EQ(chart.header.BarSpacing, 330);
    EXPECT_FLOAT_EQ(chart.geometry.BarToX(51), 1830);
    EXPECT_FLOAT_EQ(chart.geometry.ConvertXToBar(1830), 51);
    EXPECT_FLOAT_EQ(chart.geometry.ConvertXToBar(18000), 100);
}

TEST(CalculateBarSpacing, SharesThePlotAmongTheVisibleBarsAndTheMargin)
{
    struct Case {
        const char* name;
        int first, last, fullView;
        float freeSpace;
        float spacing;
    };
    // The spacing is 16500 over the visible bars plus the margin: 16500 / (200 + 20) = 75. With
    // last before first the whole plot goes to one bar.
    const Case cases[] = {
        {"200 bars, free space 10", 1, 200, 200, 20, 75},
        {"zoomed to 101-150 keeps its share of the margin", 101, 150, 200, 20, 16500.0f / 54.9f},
        {"a zoom far right cannot make the margin negative", 150, 149, 200, 20, 16500},
        {"zoomed without a full view takes no margin", 101, 150, 0, 20, 330},
        {"no bar to show takes the whole plot", 1, 0, 0, 0, 16500},
    };
    for (const Case& c : cases) {
        ChartHeader header;
        header.FirstVisibleBar = static_cast<int16_t>(c.first);
        header.LastVisibleBar = static_cast<int16_t>(c.last);
        header.FullViewBars = static_cast<int16_t>(c.fullView);
        header.FreeSpaceBars = c.freeSpace;
        EXPECT_FLOAT_EQ(CalculateBarSpacing(header), c.spacing) << c.name;
        // The result is both returned and written back into BarSpacing.
        EXPECT_FLOAT_EQ(header.BarSpacing, c.spacing) << c.name;
    }
}

TEST(CalculateBarSpacing, TheLastBarStandsTheMarginLeftOfThePlotEdge)
{
    const auto bars = charttest::weekdayBars(day(2009, 1, 5), 200);
    const ChartHeader header = charttest::scaledHeader(bars, 1, 200, 20);
    // 75 = 16500 / (200 + 20); bar 200 at 1500 + 200 * 75 = 16500 leaves 20 bars, 1500 units,
    // before the plot's edge at 18000.
    EXPECT_FLOAT_EQ(header.BarSpacing, 75);
    EXPECT_FLOAT_EQ(PaneGeometry(header, bars).BarToX(200), 16500);
}

TEST(PaneGeometry, PricesMapOntoThePricePlotAndBack)
{
    ChartHeader header;
    header.ScaleBottom = 1000;        // 10.00
    header.ScaleFactor = 1000.0f / 19000; // 10.00 over the plot's 19000 units
    const PaneGeometry geometry(header, {});
    struct Case {
        float price;
        float y;
    };
    // Y is 20000 at ScaleBottom and falls one unit per ScaleFactor cents: 20 is 1000 cents above
    // the bottom, 1000 / (1000 / 19000) = 19000 units, Y 1000. Prices outside the scale are not
    // held: 21 gives -900 and 5 gives 29500.
    const Case cases[] = {{10, 20000}, {20, 1000}, {15, 10500}, {21, -900}, {5, 29500}};
    for (const Case& c : cases) {
        EXPECT_NEAR(geometry.ConvertPriceToY(c.price), c.y, 0.5) << "price " << c.price;
        // A last argument of 0 takes Y in logical units as given.
        EXPECT_NEAR(geometry.ConvertYToPrice(c.y, 0), c.price, 1e-3) << "y " << c.y;
    }
    // Mouse positions in the pane's own unit: the middle of a 3000-twip pane.
    EXPECT_NEAR(geometry.ConvertYToPrice(1500, 3000), 10 + 10000 * (1000.0f / 19000) / 100, 1e-3);

    // Changed after the geometry was built, the reference level lowers the reading at Y 1000 from
    // 20 to 17.
    header.ReferenceLevel = 3;
    EXPECT_NEAR(geometry.ConvertYToPrice(1000, 0), 17, 1e-3);
    // With no scale factor the price maps to 0 instead of being divided by zero.
    header.ScaleFactor = 0;
    EXPECT_EQ(geometry.ConvertPriceToY(12), 0);
}

TEST(PaneGeometry, VolumesMapOntoTheVolumePane)
{
    ChartHeader header;
    header.VolumeBottom = 1000;
    header.VolumeRange = 4000;
    const PaneGeometry geometry(header, {});
    // Y is 20000 less the volume above VolumeBottom as a share of VolumeRange times 20000: 3000 is
    // 2000 / 4000 of the pane up, Y 10000.
    EXPECT_FLOAT_EQ(geometry.ConvertVolumeToY(1000), 20000);
    EXPECT_FLOAT_EQ(geometry.ConvertVolumeToY(3000), 10000);
    EXPECT_FLOAT_EQ(geometry.ConvertVolumeToY(500), 20000);   // below the scale: held at the bottom
    EXPECT_FLOAT_EQ(geometry.ConvertVolumeToY(9000), -20000); // above it: no upper limit
    EXPECT_EQ(geometry.ConvertYToVolume(10000, 0), 3000);
    // 150 in a pane 300 high is the middle, logical 10000, and reads the same 3000.
    EXPECT_EQ(geometry.ConvertYToVolume(150, 300), 3000);

    // A zero range gives Y 0 for every volume rather than dividing.
    header.VolumeRange = 0;
    for (int32_t volume : {0, 1000, 5000})
        EXPECT_EQ(geometry.ConvertVolumeToY(volume), 0) << volume;
}

TEST(PaneGeometry, DatesMapToTheirBarsAndBeyondTheLastBar)
{
    HundredBars chart;
    const auto& bars = chart.bars;
    const int32_t friday = day(2009, 1, 9);   // bar 5
    const int32_t last = static_cast<int32_t>(bars[100].Date);
    ASSERT_EQ(static_cast<int32_t>(bars[5].Date), friday);
    struct Case {
        const char* name;
        int32_t date;
        float x;
    };
    // Bar b is at 1500 + b * 165. Dates past the last bar count weekdays on at the same spacing,
    // so last + 14 is ten bars on, 18000 + 1650 = 19650, which is past the limit and reads 0.
    const Case cases[] = {
        {"a bar's own date", friday, 1500 + 5 * 165.0f},
        {"a Saturday maps to the Monday after", friday + 1, 1500 + 6 * 165.0f},
        {"before the first visible bar", day(2009, 1, 2), 0},
        {"the last bar", last, 18000},
        {"five weekdays after the last bar", last + 7, 18000 + 5 * 165.0f},
        {"beyond X 19200", last + 14, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(chart.geometry.ConvertDateToX(c.date), c.x) << c.name;

    // A header whose visible bars lie outside the array places nothing.
    chart.header.LastVisibleBar = 500;
    EXPECT_EQ(chart.geometry.ConvertDateToX(friday), 0);
}

TEST(PaneGeometry, WeeklyDatesBeyondTheLastBarStepByPeriod)
{
    HundredBars chart;
    chart.header.Period = 5;
    chart.header.BarSpacing = 100;
    const int32_t last = static_cast<int32_t>(chart.bars[100].Date);
    // 11 weekdays counted with both ends: (11 - 1) / 5 = 2 bars on.
    EXPECT_FLOAT_EQ(chart.geometry.ConvertDateToX(last + 14), 100 * 102.0f + 1500);
}

TEST(PaneGeometry, MouseXReadsTheDateUnderIt)
{
    // A daily chart of 100 bars ending on Friday 22 May 2009.
    const auto bars = charttest::weekdayBars(day(2009, 1, 5), 100);
    ASSERT_EQ(static_cast<int32_t>(bars[100].Date), day(2009, 5, 22));
    ChartHeader header = charttest::scaledHeader(bars, 1, 100);
    const PaneGeometry geometry(header, bars);

    struct Case {
        const char* name;
        float period;
        int barsRight;
        int32_t date;
    };
    const int32_t friday = day(2009, 5, 22);
    // The mouse is barsRight bars past the last bar at 18000. Past the data the date steps by the
    // period: weekdays at period 1, 7 days a bar at period 5, 30.45 days at period 21, rounded to
    // whole days (30.45 to 30, 91.35 to 91, 182.7 to 183), a weekend result moving on to Monday.
    // The bar count goes on past 100 too.
    const Case cases[] = {
        {"daily, one bar on is Monday", 1, 1, friday + 3},
        {"daily, five bars on is Friday", 1, 5, friday + 7},
        {"daily, six bars on is the Monday after", 1, 6, friday + 10},
        {"weekly, 7 days a bar", 5, 2, friday + 14},
        {"monthly, 30.45 days a bar: 91 for three", 21, 3, friday + 91},
        {"monthly, a Sunday result moves to Monday", 21, 1, friday + 30 + 1},
        {"monthly, a Saturday result moves to Monday", 21, 6, friday + 183 + 2},
    };
    for (const Case& c : cases) {
        header.Period = c.period;
        int16_t bar = 0;
        const float x = 18000 + c.barsRight * 165.0f;
        EXPECT_DOUBLE_EQ(geometry.ConvertXToDate(x, 0, bar), c.date) << c.name;
        EXPECT_EQ(bar, 100 + c.barsRight) << c.name;
    }
    header.Period = 1;
    int16_t bar = 0;
    EXPECT_DOUBLE_EQ(geometry.ConvertXToDate(1665 * 3, 20000 * 3, bar), bars[1].Date); // mouse units: pane 3x wide
    EXPECT_EQ(bar, 1);
    EXPECT_DOUBLE_EQ(geometry.ConvertXToDate(100, 0, bar), bars[1].Date); // left of the axis: the first bar
}

TEST(PaneGeometry, MouseXReadsNothingWithoutVisibleBars)
{
    HundredBars chart;
    chart.header.BarSpacing = 0; // treated as 1, not divided by
    int16_t bar = 7;
    // With the spacing taken as 1, X 1501 is one unit past 1500 and reads bar 1; the header itself
    // keeps its zero.
    EXPECT_DOUBLE_EQ(chart.geometry.ConvertXToDate(1501, 0, bar), chart.bars[1].Date);
    EXPECT_EQ(chart.header.BarSpacing, 0);
    chart.header.LastVisibleBar = 0;
    bar = 7;
    // With no visible bars the date is 0 and the bar argument is left as it was.
    EXPECT_EQ(chart.geometry.ConvertXToDate(5000, 0, bar), 0);
    EXPECT_EQ(bar, 7);
}

TEST(FindBarByDate, FindsTheFirstBarNotBeforeTheDate)
{
    const auto bars = charttest::weekdayBars(day(2009, 1, 5), 10); // Monday 5 to Friday 16 January
    struct Case {
        int32_t date;
        int16_t bar;
    };
    // Saturday 10 January finds Monday's bar 6; 17 January is past the last bar and gives 11, one
    // past the count; a date before the first bar gives 1.
    const Case cases[] = {{day(2009, 1, 5), 1},  {day(2009, 1, 9), 5},  {day(2009, 1, 10), 6},
                          {day(2009, 1, 16), 10}, {day(2009, 1, 17), 11}, {day(2009, 1, 1), 1}};
    for (const Case& c : cases)
        EXPECT_EQ(FindBarByDate(c.date, bars, 10), c.bar) << c.date;
    // A count past the array is held to it.
    EXPECT_EQ(FindBarByDate(day(2009, 1, 30), bars, 500), 12);
}

TEST(FindBarByTime, SearchesByTimeOfDay)
{
    std::vector<PriceBar> bars(7);
    const double base = day(2009, 3, 2);
    const int minutes[] = {600, 610, 620, 630, 640};
    // Bars 1 to 5 lie ten minutes apart from minute 600 of one day; index 6 stays zero.
    for (int i = 0; i < 5; ++i)
        bars[static_cast<std::size_t>(i + 1)].Date = base + minutes[i] / 1440.0;
    EXPECT_EQ(FindBarByTime(base + 620 / 1440.0 + 1, bars, 5), 3); // the date itself does not count
    // 615 lies between bars 2 and 3 and finds bar 3, the first not before it; 700 is past all five
    // and gives 6, one past the count.
    EXPECT_EQ(FindBarByTime(base + 615 / 1440.0, bars, 5), 3);
    EXPECT_EQ(FindBarByTime(base + 700 / 1440.0, bars, 5), 6);
}

namespace {

// A value of an indicator slot and what the pane reads at its height.
struct ReadingCase {
    const char* name;
    int slot;
    float value;
    float reads;
};

} // namespace

TEST(IndicatorConversions, ValuesMapOntoTheSlotsScale)
{
    // Slots are numbered from 1 in the calls, slot 1 being plotSlots[0]; slot 0 and slot 4 of
    // three give 0.
    std::vector<indicators::IndicatorSlot> plotSlots(3);
    plotSlots[0].IndicatorId = 1; // relative strength index, 0 to 100
    plotSlots[0].ScaleMin = 0;
    plotSlots[0].ScaleMax = 100;
    plotSlots[0].ScaleUnit = 100.0f / 20000;
    plotSlots[1].IndicatorId = 2; // fast stochastic
    plotSlots[1].ScaleMax = 100;
    plotSlots[1].ScaleUnit = 100.0f / 20000;
    plotSlots[2].IndicatorId = 37; // average true range, labelled a hundredfold
    plotSlots[2].ScaleMax = 400;
    plotSlots[2].ScaleUnit = 400.0f / 20000;

    // Y is 20000 less the value over ScaleUnit: 70 / (100 / 20000) = 14000, Y 6000. Values past
    // the scale are held to the pane, 0 to 20000.
    EXPECT_FLOAT_EQ(ConvertIndValueToY(plotSlots, 70, 1), 6000);
    EXPECT_FLOAT_EQ(ConvertIndValueToY(plotSlots, 150, 1), 0);   // held in the pane
    EXPECT_FLOAT_EQ(ConvertIndValueToY(plotSlots, -50, 1), 20000);
    EXPECT_EQ(ConvertIndValueToY(plotSlots, 50, 0), 0);
    EXPECT_EQ(ConvertIndValueToY(plotSlots, 50, 4), 0);

    // The Y of a value on a 0 to 100 scale, 200 units to one point.
    auto yOf = [](float value) { return 20000 - value * 200; };
    const ReadingCase cases[] = {
        {"RSI 70.6 reads 70", 1, 70.6f, 70},
        {"RSI 71 reads 71", 1, 71, 71},
        {"RSI 30.5 reads 30", 1, 30.5f, 30},
        {"stochastic 80.4 reads 80", 2, 80.4f, 80},
        {"stochastic 20.6 reads 20.6", 2, 20.6f, 20.6f},
    };
    for (const ReadingCase& c : cases)
        EXPECT_NEAR(ConvertYToIndValue(yOf(c.value), plotSlots, c.slot, 0), c.reads, 1e-3) << c.name;
    EXPECT_NEAR(ConvertYToIndValue(10000, plotSlots, 3, 0), 2, 1e-4); // 200 display units read as 2.00
    EXPECT_EQ(ConvertYToIndValue(10000, plotSlots, 0, 0), 0);

    plotSlots[0].ScaleUnit = 0;
    // A zero ScaleUnit gives Y 0 instead of dividing.
    EXPECT_EQ(ConvertIndValueToY(plotSlots, 50, 1), 0);
}

// The pointer read-outs give what the axis labels show at the same height:
// the stored value times the slot's scale factor.
TEST(IndicatorConversions, ThePointerReadsTheAxisScale)
{
    // Each slot spans 0 to scaleMax over 20000 units.
    auto slotOf = [](int16_t id, float scaleMax, float scaleFactor) {
        indicators::IndicatorSlot slot;
        slot.IndicatorId = id;
        slot.ScaleMax = scaleMax;
        slot.ScaleUnit = scaleMax / 20000;
        slot.ScaleFactor = scaleFactor;
        return slot;
    };
    const std::vector<indicators::IndicatorSlot> plotSlots{
        slotOf(18, 8000, 0.01f), // DX, kept a hundredfold
        slotOf(1, 100, 1),       // RSI
        slotOf(36, 100, 1),      // Williams %R, drawn upside down
        slotOf(50, 40000, 0.01f), // CCI
        slotOf(9, 100, 0),       // no factor: read as stored
    };
    const ReadingCase cases[] = {
        {"DX 7200 reads 72", 1, 7200, 72},
        {"DX 4688.5 reads 46.885", 1, 4688.5f, 46.885f},
        {"RSI 70.6 snaps to 70", 2, 70.6f, 70},
        {"RSI 55 reads 55", 2, 55, 55},
        {"Williams %R 20 reads 80", 3, 20, 80},
        {"CCI 15000 reads 150", 4, 15000, 150},
        {"factor 0 reads as stored", 5, 40, 40},
    };
    for (const ReadingCase& c : cases) {
        // Each case goes to Y and back through the axis reading: DX 7200 times 0.01 reads 72, and
        // Williams %R reads 100 less its value, 20 as 80.
        const float y = ConvertIndValueToY(plotSlots, c.value, c.slot);
        EXPECT_NEAR(ReadIndicatorAxis(y, plotSlots, c.slot, 0), c.reads, 1e-3) << c.name;
        // In pixels of a pane 300 high, as the mouse gives them.
        EXPECT_NEAR(ReadIndicatorAxis(y * 300 / 20000, plotSlots, c.slot, 300), c.reads, 1e-3) << c.name;
    }
    // Slot 0, and slot 6 of five, read 0.
    EXPECT_EQ(ReadIndicatorAxis(10000, plotSlots, 0, 0), 0);
    EXPECT_EQ(ReadIndicatorAxis(10000, plotSlots, 6, 0), 0);

    std::vector<indicators::IndicatorSlot> histograms{slotOf(30, 2, 100), slotOf(48, 500, 1)};
    histograms[0].ScaleMin = -2;
    histograms[0].ScaleUnit = 2; // the price oscillator histogram, shown a hundredfold
    histograms[1].ScaleUnit = 500;
    // Slot 1 runs -2 to 2 with factor 100, so 0.5 reads 50 and -1 reads -100; slot 2, with factor
    // 1, reads 250 as stored; slot 3 of two reads 0.
    EXPECT_FLOAT_EQ(ReadHistogramAxis(ConvertHistValueToY(histograms, 0.5f, 1), histograms, 1, 0), 50);
    EXPECT_FLOAT_EQ(ReadHistogramAxis(ConvertHistValueToY(histograms, -1, 1), histograms, 1, 0), -100);
    EXPECT_FLOAT_EQ(ReadHistogramAxis(ConvertHistValueToY(histograms, 250, 2), histograms, 2, 0), 250);
    EXPECT_EQ(ReadHistogramAxis(5000, histograms, 3, 0), 0);
}

TEST(IndicatorConversions, HistogramsStandOnTheirCentreLineOrTheBottom)
{
    std::vector<indicators::IndicatorSlot> plotSlots(2);
    plotSlots[0].IndicatorId = 10;
    plotSlots[0].ScaleMin = -50;
    plotSlots[0].ScaleMax = 20;
    plotSlots[0].ScaleUnit = 50;
    plotSlots[1].IndicatorId = 48; // volume of transactions: from the bottom edge
    plotSlots[1].ScaleMax = 100;
    plotSlots[1].ScaleUnit = 100;

    // Slot 1 stands on the centre line at Y 10000, and ScaleUnit is the value that reaches the
    // top: 25 / 50 of 10000 up is Y 5000, -25 goes as far down, and 200 is held at 0. Slot 2
    // stands on the bottom edge and spans its ScaleUnit over 20000: 25 / 100 of 20000 up from
    // 20000 is 15000.
    EXPECT_FLOAT_EQ(ConvertHistValueToY(plotSlots, 25, 1), 5000);
    EXPECT_FLOAT_EQ(ConvertHistValueToY(plotSlots, -25, 1), 15000);
    EXPECT_FLOAT_EQ(ConvertHistValueToY(plotSlots, 0, 1), 10000);
    EXPECT_FLOAT_EQ(ConvertHistValueToY(plotSlots, 200, 1), 0);
    EXPECT_FLOAT_EQ(ConvertHistValueToY(plotSlots, 25, 2), 15000);

    EXPECT_FLOAT_EQ(ConvertYToHistValue(5000, plotSlots, 1, 0), 25);
    EXPECT_FLOAT_EQ(ConvertYToHistValue(15000, plotSlots, 1, 0), -25);
    EXPECT_FLOAT_EQ(ConvertYToHistValue(10000, plotSlots, 1, 0), 0);
    EXPECT_FLOAT_EQ(ConvertYToHistValue(15000, plotSlots, 2, 0), 25);

    plotSlots[0].ScaleMin = 0;
    plotSlots[0].ScaleMax = 0;
    // A zero-width scale gives Y 0.
    EXPECT_EQ(ConvertHistValueToY(plotSlots, 25, 1), 0);
}

TEST(UnitConversions, MouseAndDeviceUnits)
{
    // Mouse X scales from a width of 300 to 20000 logical units, and a width of 0 leaves X as
    // given. Y scales the same way but counts from the bottom: 75 of 300 is 5000, read as 15000,
    // and 4000 with no height gives 16000.
    EXPECT_FLOAT_EQ(MouseXToLogical(150, 300), 10000);
    EXPECT_FLOAT_EQ(MouseXToLogical(1234, 0), 1234);
    EXPECT_FLOAT_EQ(MouseYToLogical(75, 300), 15000);
    EXPECT_FLOAT_EQ(MouseYToLogical(4000, 0), 16000);
    // Columns start at X 1500 and step by a fixed width; X left of the start gives column 1.
    EXPECT_FLOAT_EQ(ConvertXToFixedColumn(1500 + 198.7179f * 10), 10);
    EXPECT_FLOAT_EQ(ConvertXToFixedColumn(1000), 1);

    const QSize client(800, 400);
    // The client is 20000 logical units each way: 40 of 800 pixels wide is 1000, and of 400 high,
    // on axis 1, 2000. An empty client gives 0.
    EXPECT_EQ(PixelsToLogical(client, 40, 0), 1000);
    EXPECT_EQ(PixelsToLogical(client, 40, 1), 2000);
    EXPECT_EQ(PixelsToLogical(QSize(), 40, 0), 0);
    int32_t x = 10000;
    int32_t y = 5000;
    LogicalToPixels(client, x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 100);
    x = 10000;
    y = 5000;
    LogicalToTwips(client, x, y);
    // Twips are 15 to the pixel here: 10000 of 20000 across 800 pixels is 400 pixels, 6000 twips,
    // and 5000 down 400 pixels is 100, 1500 twips.
    EXPECT_EQ(x, 6000);
    EXPECT_EQ(y, 1500);
    // 1500 logical units across 800 pixels is 1500 * 800 / 20000 = 60.
    EXPECT_EQ(LogicalToExtent(800, 1500), 60);
    // Both ends of a line convert, corner to corner of the client.
    EXPECT_EQ(LogicalLineToPixels(client, 0, 0, 20000, 20000), (LinePoints{0, 0, 800, 400}));
    EXPECT_EQ(LogicalLineToTwips(client, 0, 0, 20000, 20000), (LinePoints{0, 0, 12000, 6000}));
}

TEST(SetVerticalScale, ScalesTheVisibleBars)
{
    std::vector<PriceBar> bars(6);
    const int32_t volumes[] = {1, 2, 2, 2};
    for (int i = 1; i <= 4; ++i)
        bars[static_cast<std::size_t>(i)] = PriceBar{1, 40000.0 + i, 10, 12.0f + i, 9, 11, volumes[i - 1], 0};
    ChartHeader header;
    header.LastVisibleBar = 4;
    SetVerticalScale(bars, header);
    // A FirstVisibleBar of 0 is set to 1.
    EXPECT_EQ(header.FirstVisibleBar, 1);
    EXPECT_EQ(header.AverageVolume, 2); // 7 / 4 = 1.75
    EXPECT_FLOAT_EQ(header.HighestHigh, 16);
    EXPECT_FLOAT_EQ(header.LowestLow, 9);
    // Prices are in cents, with room above the highest high of 1600 and down to at most the lowest
    // low of 900; the factor spreads that range over 19000 units, the same span ConvertPriceToY
    // uses.
    EXPECT_GT(header.ScaleTop, 1600);
    EXPECT_LE(header.ScaleBottom, 900);
    EXPECT_FLOAT_EQ(header.ScaleFactor * 19000, header.ScaleTop - header.ScaleBottom);

    // A fixed scale survives the set-up.
    header.FixedScale = -1;
    header.ScaleTop = 2000;
    header.ScaleBottom = 1000;
    header.VolumeTop = 50;
    SetVerticalScale(bars, header);
    // With FixedScale set, neither the price scale nor VolumeTop is recomputed.
    EXPECT_FLOAT_EQ(header.ScaleTop, 2000);
    EXPECT_FLOAT_EQ(header.ScaleBottom, 1000);
    EXPECT_FLOAT_EQ(header.VolumeTop, 50);
}

TEST(SetVerticalScale, NeverReadsPastTheBarArray)
{
    auto bars = charttest::weekdayBars(day(2009, 1, 5), 20);
    ChartHeader header;
    header.FirstVisibleBar = 1;
    header.LastVisibleBar = 400;
    SetVerticalScale(bars, header);
    // LastVisibleBar 400 over 20 bars still yields a scale from the bars there are.
    EXPECT_GT(header.ScaleFactor, 0);

    header.FirstVisibleBar = 30; // nothing of the array is visible
    SetVerticalScale(bars, header);
    // A first visible bar past the array leaves a zero factor and a zero average volume.
    EXPECT_EQ(header.ScaleFactor, 0);
    EXPECT_EQ(header.AverageVolume, 0);
}
