// The overlay chart behind a chart, and the dividend markers.

#include "ChartTestSupport.h"

#include <chart/overlays/MinuteOverlay.h>
#include <chart/overlays/OverlayChart.h>
#include <chart/overlays/Overlays.h>

#include <common/ProgramState.h>

#include <platform/numeric.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <vector>

using namespace chart;
using charttest::day;

namespace {

// Written into the overlay slot of the system colour table, so the tests can tell overlay drawing
// apart from the chart's own colours by this value.
constexpr uint32_t kOverlayColour = 0x123456;

} // namespace

// Draws a ten-bar overlay under a 20-bar chart. The overlay must come first in the price layer, in
// its own colour and on its own scale. Afterwards every scale field of the chart header must read
// as it did before the call; only OverlayShown and the program's OverlayType change.
TEST(PlotChartWithOverlay, TheOverlayDrawsBehindOnItsOwnScaleAndTheHeaderStays)
{
    // Program state is global, and resetting it keeps an OverlayType or other setting from an
    // earlier test out of this one.
    programState() = ProgramState{};
    programState().OverlayType = 0;
    ChartSettings settings;
    // The table is indexed by the colour entry minus one, so the entries count from 1.
    settings.SystemColourTable[ColourEntry::Overlay - 1] = kOverlayColour;
    const auto chartBars = charttest::weekdayBars(day(2009, 1, 5), 20);
    // The overlay bars are dated a year before the chart's bars; the expected X positions below
    // follow the overlay's own bar spacing, not these dates.
    const auto overlayBars = charttest::weekdayBars(day(2008, 1, 7), 20);
    ChartHeader header = charttest::scaledHeader(chartBars, 1, 20);
    header.ChartType = 1;
    OverlayRecord overlay;
    overlay.FirstVisibleBar = 1;
    overlay.LastVisibleBar = 10;
    // With BarSpacing 1500 the overlay's bar k sits at X 1500 (k + 1): bar 1 at 3000 and bar 10 at
    // 16500, the two watermark points checked below.
    overlay.BarSpacing = 1500;
    overlay.ScaleBottom = 0;
    overlay.ScaleFactor = 1; // price p at Y 20000 - 100 p
    // A copy to compare field by field after drawing, which shows that the overlay's scale was
    // used only for the overlay.
    const ChartHeader before = header;

    Layer price;
    Layer volume;
    LayerDC priceDC(price, DrawEnv{&settings, 0, nullptr});
    LayerDC volumeDC(volume, DrawEnv{&settings, 3, nullptr});
    PlotChartWithOverlay(priceDC, &volumeDC, overlay, header, overlayBars, chartBars);

    // First the watermark of the overlay's ten bars in the overlay colour...
    const auto& commands = price.commands();
    ASSERT_FALSE(commands.empty());
    ASSERT_EQ(commands[0].shape, Layer::Shape::Polygon);
    EXPECT_EQ(commands[0].brush.Colour, kOverlayColour);
    // The watermark's first point is bar 1's close at X 3000, with Y from the overlay's own scale,
    // 20000 - 100 × close.
    const auto watermark = price.points(commands[0]);
    ASSERT_EQ(watermark.size(), 12u); // ten closes and the two baseline corners
    EXPECT_EQ(watermark[0], QPoint(3000, platform::toInt32(20000 - overlayBars[1].Close * 100)));
    EXPECT_EQ(watermark[9].x(), 16500);
    // ...then the chart's own bars over it, in their colours.
    EXPECT_EQ(charttest::linesOf(price).size(), 60u);
    // The 60 lines counted above are the chart's 20 bars at three lines each. They start in the
    // default bar colour, so the overlay colour did not carry over to them.
    EXPECT_EQ(charttest::linesOf(price)[0].pen.Colour, settings.colour(ColourEntry::BarDefault));
    EXPECT_EQ(charttest::linesOf(volume).size(), 30u); // the overlay's volume lines, then the chart's

    // -1 follows a drawn overlay; the refusals in the later tests leave it at 0. It is put back
    // here so the remaining fields can be compared with the copy.
    EXPECT_EQ(header.OverlayShown, -1);
    header.OverlayShown = before.OverlayShown;
    EXPECT_EQ(header.FirstVisibleBar, before.FirstVisibleBar);
    EXPECT_EQ(header.LastVisibleBar, before.LastVisibleBar);
    EXPECT_EQ(header.BarSpacing, before.BarSpacing);
    EXPECT_EQ(header.ScaleBottom, before.ScaleBottom);
    EXPECT_EQ(header.ScaleFactor, before.ScaleFactor);
    EXPECT_EQ(header.ChartType, before.ChartType);
    // OverlayType was set to 0 before the call and reads 1 afterwards.
    EXPECT_EQ(programState().OverlayType, 1);
}

namespace {

// A daily chart of 20 weekday bars from Monday 5 January 2009 with a right
// margin of 5 bars: bar k at X 1500 + 660 k, the last at 14700.
struct DividendFixture {
    // The right margin of 5 bars puts the right edge at X 1500 + 660 × 25 = 18000.
    DividendFixture() : bars(charttest::weekdayBars(day(2009, 1, 5), 20)), header(charttest::scaledHeader(bars, 1, 20, 5))
    {
    }
    // Bars are 1-based: barDate(1) is the first bar and barDate(20) the last, so index 0 is not a
    // dated bar of the chart.
    int32_t barDate(int k) const { return static_cast<int32_t>(bars[static_cast<std::size_t>(k)].Date); }
    // The pane geometry is built from the fixture's header and bars on each call, so a test can
    // change either of them before drawing.
    void draw(std::vector<ChartDividend> dividends, int mask)
    {
        DrawDividendMarkers(layers, DrawEnv{&settings, 0, nullptr}, PaneGeometry(header, bars), dividends, mask);
    }
    // Each display area has its own dividend layer, and this reads back the one for the area
    // asked.
    const Layer& layer(int area) const { return layers.at(area, LayerId::Dividends); }

    ChartSettings settings;
    std::vector<PriceBar> bars;
    ChartHeader header;
    ChartLayers layers;
};

} // namespace

// Each ChartDividend holds two dates. The first is drawn as a dotted line labelled XD and the
// second as a dashed line labelled PD, both in the axis colour. At 660 a bar, bar 5 lands at X
// 1500 + 3300 = 4800 and bar 8 at 6780.
TEST(DrawDividendMarkers, LinesThroughThePanesOfTheMaskAndLabelsAboveThePricePlot)
{
    DividendFixture f;
    // Every X position expected below depends on this spacing of 660.
    ASSERT_FLOAT_EQ(f.header.BarSpacing, 660);
    f.draw({{f.barDate(5), f.barDate(8)}}, DividendPanes::Price | DividendPanes::Volume);

    const uint32_t axis = f.settings.colour(ColourEntry::Axis);
    const auto price = charttest::linesOf(f.layer(DisplayAreaId::Price));
    ASSERT_EQ(price.size(), 2u);
    // In the price pane the line runs from Y 1100 to 20000; in the volume pane it starts at Y 0.
    EXPECT_EQ(price[0].from, QPoint(4800, 1100));
    EXPECT_EQ(price[0].to, QPoint(4800, 20000));
    EXPECT_EQ(price[0].pen, (Pen{PenStyle::Dot, 1, axis}));
    EXPECT_EQ(price[1].from, QPoint(6780, 1100));
    EXPECT_EQ(price[1].pen, (Pen{PenStyle::Dash, 1, axis}));
    const auto volume = charttest::linesOf(f.layer(DisplayAreaId::Volume));
    ASSERT_EQ(volume.size(), 2u);
    EXPECT_EQ(volume[0].from, QPoint(4800, 0));
    // The mask names only the price and volume panes, so the indicator and histogram layers stay
    // empty.
    EXPECT_TRUE(f.layer(DisplayAreaId::Indicator).empty());
    EXPECT_TRUE(f.layer(DisplayAreaId::Histogram).empty());

    const auto texts = charttest::textsOf(f.layer(DisplayAreaId::Price));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "XD");
    // Each label sits 100 to the left of its line at Y 600, above where the price lines start at
    // 1100.
    EXPECT_EQ(texts[0].at, QPoint(4700, 600));
    EXPECT_EQ(texts[1].text, "PD");
    EXPECT_EQ(texts[1].at, QPoint(6680, 600));
    const auto* text = charttest::commandsOf(f.layer(DisplayAreaId::Price), Layer::Shape::Text)[0];
    EXPECT_EQ(text->textColour, axis);
}

TEST(DrawDividendMarkers, OnlyDatesFromTheFirstBarToTheRightEdgeAreMarked)
{
    DividendFixture f;
    const int32_t last = f.barDate(20); // a Friday
    // Four weekdays after the last bar still fall in the margin (X 17340);
    // the fifth reaches X 18000.
    f.draw({{f.barDate(1) - 3, last + 6}, {last + 7, 0}}, DividendPanes::Price);
    // The first pair's XD date is three days before bar 1, so it is dropped. Its PD date, six days
    // after the Friday bar 20, is the fourth weekday after it: bar 24, at 1500 + 660 × 24 = 17340.
    // The second pair's last + 7 lands on X 18000, the right edge, and is dropped, and its zero
    // date adds nothing.
    const auto lines = charttest::linesOf(f.layer(DisplayAreaId::Price));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from.x(), 17340);
    // Only the PD label of the one kept date remains.
    EXPECT_EQ(charttest::textStrings(f.layer(DisplayAreaId::Price)), std::vector<QString>{QStringLiteral("PD")});
}

TEST(DrawDividendMarkers, AMaskOutsideThePanesDrawsTheLabelsAlone)
{
    // For each of these masks the test expects no line in any area up to the volume pane, yet both
    // labels are still drawn over the price plot.
    for (int mask : {0, 16, 31}) {
        DividendFixture f;
        f.draw({{f.barDate(5), f.barDate(8)}}, mask);
        for (int area = 0; area <= DisplayAreaId::Volume; ++area)
            EXPECT_TRUE(charttest::linesOf(f.layer(area)).empty()) << mask;
        EXPECT_EQ(charttest::textsOf(f.layer(DisplayAreaId::Price)).size(), 2u) << mask;
    }
}

namespace {

// A stored chart of `count` bars of the period given, and a chart to draw it on.
struct StoredOverlayFixture {
    // StoreOverlay keeps the overlay in global storage, so that storage is cleared first; the
    // caption StoreOverlay returns is kept for the tests to check.
    StoredOverlayFixture(int storedBars, float storedPeriod)
    {
        storedOverlay() = StoredOverlay{};
        const auto overlayBars = charttest::weekdayBars(day(2008, 1, 7), storedBars);
        ChartHeader overlay = charttest::scaledHeader(overlayBars, 1, storedBars);
        overlay.Period = storedPeriod;
        // The leading spaces and a length past 25 characters show how the caption trims and cuts
        // the name.
        overlay.Name = "  A chart whose name runs past twenty-five characters ";
        caption = StoreOverlay(false, overlay, overlayBars);
        settings.SystemColourTable[ColourEntry::Overlay - 1] = kOverlayColour;
    }
    // Rebuilds the chart with new bars and a new period, clears the layers, and draws the price
    // bars into the Data layer of the price pane. It then asks PlotOverlay to lay the stored
    // overlay under those bars; the overlay type defaults to 1.
    bool plot(int chartBars, float chartPeriod, int overlayType = 1)
    {
        bars = charttest::weekdayBars(day(2009, 1, 5), chartBars);
        header = charttest::scaledHeader(bars, 1, chartBars);
        header.Period = chartPeriod;
        header.ChartType = 1;
        // Clears what the previous plot left, so each call starts from empty layers.
        layers.DeleteAllMetaFiles(0, 5);
        LayerDC dc = layers.CreateNewMetaFile(DisplayAreaId::Price, LayerId::Data, env);
        PlotPriceBars(dc, nullptr, bars, header);
        return PlotOverlay(layers, env, header, overlayType);
    }
    const Layer& data() { return layers.at(DisplayAreaId::Price, LayerId::Data); }

    std::string caption;
    ChartSettings settings;
    DrawEnv env{&settings, 0, nullptr};
    ChartLayers layers;
    std::vector<PriceBar> bars;
    ChartHeader header;
};

} // namespace

// A stored overlay of 40 daily bars matches a 40-bar daily chart, so it is drawn. The Data layer
// is rewritten with the watermark first and then the chart's bars, 40 × 3 = 120 lines.
TEST(PlotOverlay, TheStoredChartGoesUnderTheChartsBars)
{
    StoredOverlayFixture f(40, 1);
    // The caption is "Overlay:- " followed by the name with its leading spaces gone, cut to 25
    // characters.
    EXPECT_EQ(f.caption, "Overlay:- A chart whose name runs p");
    ASSERT_TRUE(f.plot(40, 1));
    EXPECT_EQ(f.header.OverlayShown, -1);
    EXPECT_EQ(f.header.ChartType, 1);
    const auto& commands = f.data().commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().shape, Layer::Shape::Polygon); // the watermark first
    EXPECT_EQ(commands.front().brush.Colour, kOverlayColour);
    EXPECT_EQ(charttest::linesOf(f.data()).size(), 120u); // then the chart's 40 bars
    EXPECT_EQ(charttest::linesOf(f.data()).back().pen.Colour, f.settings.colour(ColourEntry::BarDefault));

    // With "Overlay Type" 0 the overlay is a line chart in the overlay colour.
    ASSERT_TRUE(f.plot(40, 1, 0));
    const auto lines = charttest::commandsOf(f.data(), Layer::Shape::Polyline);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()->pen.Colour, kOverlayColour);

    // Stored again with clearArray, the overlay is forgotten: a beep only.
    EXPECT_EQ(StoreOverlay(true, f.header, f.bars), "");
    // Records message boxes and beeps instead of showing them, and answers with whatever answers
    // were queued on it.
    tqtest::ScriptedMessageBox messages;
    EXPECT_FALSE(f.plot(40, 1));
    EXPECT_EQ(messages.beeps(), 1);
    EXPECT_TRUE(messages.messages().empty());
}

// Each refusal returns false, shows one titled message and leaves OverlayShown at 0. A period of 5
// against the stored period 1 is reported as weekly against daily, and 300 bars against 400 as
// unequal record counts.
TEST(PlotOverlay, OnlyLikeWithLike)
{
    StoredOverlayFixture f(400, 1);
    tqtest::ScriptedMessageBox messages;
    // Three OK answers are queued, one for each message this test expects.
    messages.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    EXPECT_FALSE(f.plot(400, 5));
    EXPECT_FALSE(f.plot(300, 1));
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].text, "The overlay is a daily chart where as the selected chart has weekly data.\r\n"
                                           "Both charts must be of the same type.");
    EXPECT_EQ(messages.messages()[0].title, "Overlay Like with Like");
    EXPECT_EQ(messages.messages()[1].text.substr(0, messages.messages()[1].text.find("\r\n")),
              "The overlay has 400 records loaded where as the chart has 300 records loaded.");
    EXPECT_EQ(f.header.OverlayShown, 0);

    // A zoomed chart is refused before anything else.
    f.bars = charttest::weekdayBars(day(2009, 1, 5), 400);
    // The view starts at bar 10 instead of 1, and the bar count now matches the stored 400.
    f.header = charttest::scaledHeader(f.bars, 10, 400);
    EXPECT_FALSE(PlotOverlay(f.layers, f.env, f.header, 1));
    ASSERT_EQ(messages.messages().size(), 3u);
    EXPECT_EQ(messages.messages()[2].text, "An overlay cannot be displayed on a zoomed chart.");
}

// Index overlays draw from minute files. eMini asked for on BHP is refused with a message and
// leaves its flag false. The SPI chart is then named with a leading space and in lower case, and
// XJO is still accepted on it.
TEST(IndexOverlays, OnlyTheSpiFuturesChartTakesThemAndOnlyAShownOneIsDeleted)
{
    StoredOverlayFixture f(20, 1);
    tqtest::TempDir dir;
    const ProgramMinuteFiles files(dir.path()); // no minute files: nothing drawn, nothing said
    f.plot(20, 1);
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK).answer(platform::IDOK);
    // Each flag records whether that index overlay is shown; the plot and delete calls update it
    // through the reference.
    bool eMini = false;
    bool xjo = false;
    f.header.Symbol = "BHP";
    EXPECT_FALSE(PlotIndexOverlay(MinuteMarket::EMini, f.layers, f.env, f.bars, f.header, files, eMini));
    EXPECT_FALSE(eMini);
    f.header.Symbol = " fut-spi0309";
    EXPECT_TRUE(PlotIndexOverlay(MinuteMarket::XJO, f.layers, f.env, f.bars, f.header, files, xjo));
    EXPECT_TRUE(xjo);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "The eMini overlay can only be displayed on the\r\nFUT-SPI chart.");
    EXPECT_EQ(messages.messages()[0].title, "eMini Overlay Chart");

    // Deleting the eMini overlay while its flag is false is refused with a message. Deleting the
    // shown XJO overlay returns true and clears its flag.
    EXPECT_FALSE(DeleteIndexOverlay(MinuteMarket::EMini, eMini, xjo));
    EXPECT_EQ(messages.messages().back().text, "There is NO emini overlay to delete.");
    EXPECT_EQ(messages.messages().back().title, "Delete eMini");
    EXPECT_TRUE(DeleteIndexOverlay(MinuteMarket::XJO, eMini, xjo));
    EXPECT_FALSE(xjo);
}
