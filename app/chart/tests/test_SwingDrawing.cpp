// Swing charts: the stepped swing line at the bars' places with its blue
// volume lines, and the evenly spaced linear swing line.

#include "ChartTestSupport.h"

#include <chart/drawing/SwingDrawing.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace chart;
using charttest::shapesOf;

namespace {

// Ten bars of (high, low) whose swing points with a period of one are at the
// levels 10, 13, 6 and 14 (per bar: 10 13 13 13 6 6 14 14 14 14). Price p
// lies at Y 20000 - 800 p; bars are 1000 units apart.
struct SwingFixture {
    SwingFixture()
    {
        const std::array<std::array<float, 2>, 10> highsLows{{{10, 8},
                                                              {12, 9},
                                                              {11, 9.5f},
                                                              {13, 10},
                                                              {12, 7},
                                                              {11, 6},
                                                              {11.5f, 6.5f},
                                                              {14, 8},
                                                              {13, 9},
                                                              {12, 10}}};
        // Bars sit at indices 1 to 10, on consecutive days, each with a volume of 100; indices 0
        // and 11 stay empty.
        bars.resize(12);
        int32_t date = charttest::day(2009, 1, 5);
        for (std::size_t i = 0; i < highsLows.size(); ++i) {
            const auto [high, low] = highsLows[i];
            // Only the high, the fourth field, and the low matter here; the other price fields
            // take the low.
            bars[i + 1] = PriceBar{1, static_cast<double>(date + static_cast<int32_t>(i)), low, high, low, low, 100, 0};
        }
        header.ChartType = 8;
        header.Period = 1;
        header.LoadedBars = 10;
        header.FirstVisibleBar = 1;
        header.LastVisibleBar = 10;
        header.BarSpacing = 1000;
        header.ScaleBottom = 0;
        // 0.125 cents a unit is what puts one price point at 800 units: 100 / 0.125.
        header.ScaleFactor = 0.125f;
        header.VolumeBottom = 0;
        // A volume of 100 over a range of 1000 reaches 2000 units above the bottom.
        header.VolumeRange = 1000;
        // A SwingSize of 1 lies in 1 to 9, so it sets the swing period over the settings' 5.
        header.SwingSize = 1;
        settings.SwingPeriod = 5;
    }
    // Gives the layer's only polyline, or none when it has none or several, so an extra line fails
    // the comparison.
    std::vector<QPoint> polyline(const Layer& layer) const
    {
        const auto lines = shapesOf(layer, Layer::Shape::Polyline);
        return lines.size() == 1 ? lines[0] : std::vector<QPoint>{};
    }

    ChartSettings settings;
    DrawEnv env{&settings, 0, nullptr};
    std::vector<PriceBar> bars;
    ChartHeader header;
    Layer price;
    Layer volume;
};

} // namespace

TEST(SwingPlotSlot, TheChartsSwingPeriodWhenItIsOneToNine)
{
    for (const auto& [chartPeriod, used] :
         {std::pair{0.0f, 5.0f}, std::pair{12.0f, 5.0f}, std::pair{3.0f, 3.0f}, std::pair{9.0f, 9.0f}}) {
        ChartHeader header;
        header.SwingSize = chartPeriod;
        // SwingSize 0 and 12 fall outside 1 to 9 and give the passed 5; 3 and 9 are used as they
        // are.
        EXPECT_EQ(SwingPlotSlot(header, 5, 0).Value1, used) << chartPeriod;
    }
}

TEST(PlotSwingChart, StepsThroughTheLevelsAtTheBarsPlacesWithBlueVolume)
{
    SwingFixture f;
    f.settings.BarColour = 1; // weekday colours: not for the swing chart's volume
    LayerDC priceDC(f.price, f.env);
    LayerDC volumeDC(f.volume, f.env);
    PlotSwingChart(priceDC, &volumeDC, f.bars, f.header);

    // Each level runs from its first bar's X to the next level's, where a vertical step joins old
    // and new at the same X: level 13 starts at bar 2, X 3500, going from Y 12000 to 9600. The
    // line ends at bar 10, X 11500.
    const std::vector<QPoint> expected{{2500, 12000}, {3500, 12000}, {3500, 9600},  {4500, 9600},  {5500, 9600},
                                       {6500, 9600},  {6500, 15200}, {7500, 15200}, {8500, 15200}, {8500, 8800},
                                       {9500, 8800},  {10500, 8800}, {11500, 8800}};
    EXPECT_EQ(f.polyline(f.price), expected);
    EXPECT_EQ(charttest::commandsOf(f.price, Layer::Shape::Polyline)[0]->pen.Colour, Rgb::Blue);

    const auto volumeLines = charttest::linesOf(f.volume);
    ASSERT_EQ(volumeLines.size(), 10u);
    for (const auto& line : volumeLines)
        EXPECT_EQ(line.pen.Colour, Rgb::Blue);
    // Bar 1's volume line rises from 20000 by 100 / 1000 of the pane, 2000 units.
    EXPECT_EQ(volumeLines[0].from, QPoint(2500, 20000));
    EXPECT_EQ(volumeLines[0].to, QPoint(2500, 18000));
}

TEST(PlotSwingChart, WithoutSwingsTheVolumeStillShows)
{
    SwingFixture f;
    f.header.LoadedBars = 0; // nothing to find swings in
    LayerDC priceDC(f.price, f.env);
    LayerDC volumeDC(f.volume, f.env);
    PlotSwingChart(priceDC, &volumeDC, f.bars, f.header);
    // With no swings the price layer stays empty, but all ten volume lines are drawn.
    EXPECT_TRUE(f.price.empty());
    EXPECT_EQ(charttest::linesOf(f.volume).size(), 10u);
}

TEST(PlotLinearSwingChart, FourLevelsSpreadEvenlyAcrossThePane)
{
    SwingFixture f;
    f.header.LastVisibleBar = 3; // the linear form shows every loaded bar's swings
    LayerDC dc(f.price, f.env);
    PlotLinearSwingChart(dc, f.bars, f.header);
    // The four levels take equal steps of 15500 / 4 = 3875 from X 1500 to 17000, where the last
    // step reaches level 14 without a flat run after it.
    EXPECT_EQ(f.polyline(f.price), (std::vector<QPoint>{{5375, 12000},
                                                         {9250, 12000},
                                                         {9250, 9600},
                                                         {13125, 9600},
                                                         {13125, 15200},
                                                         {17000, 15200},
                                                         {17000, 8800}}));
}

TEST(DrawLinearSwingLine, StoresItsSpacingAndNeedsALevel)
{
    std::vector<indicators::IndicatorSlot> plotSlots(1);
    plotSlots[0].ScaleUnit = 1;
    plotSlots[0].DisplayArea = 5;
    indicators::IndicatorValues values(1, 10);
    Layer layer;
    ChartSettings settings;
    LayerDC dc(layer, DrawEnv{&settings, 5, nullptr});
    // A last argument of 0 draws nothing.
    DrawLinearSwingLine(dc, plotSlots, values, 1, 0);
    EXPECT_TRUE(layer.empty());
    DrawLinearSwingLine(dc, plotSlots, values, 1, 5);
    // With 5 the spacing is 15500 / 5 = 3100, kept in the slot; the line starts at 1500 + 3100 and
    // ends at 17000.
    EXPECT_EQ(plotSlots[0].BarSpacing, 3100);
    const auto points = charttest::shapesOf(layer, Layer::Shape::Polyline);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].front().x(), 4600);
    EXPECT_EQ(points[0].back().x(), 17000);
}
