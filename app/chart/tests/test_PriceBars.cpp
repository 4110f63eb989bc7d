// Price bars of every ordinary chart type, their colours, and the volume
// lines.

#include "ChartTestSupport.h"

#include <chart/drawing/DrawingFunctions.h>

#include <gtest/gtest.h>

#include <vector>

using namespace chart;
using charttest::day;

namespace {

// A price scale on which price p lies at Y 20000 - (p - 10) x 1000 (10 at
// the bottom, 29 at the top of the plot), bars 1000 units apart, and a volume
// scale on which volume v lies at Y 20000 - 20 v.
struct PlotFixture {
    // Bar k lands at X 1500 + 1000 k: bar 1 at 2500 and bar 2 at 3500.
    PlotFixture()
    {
        header.Period = 1;
        header.ChartType = 1;
        header.ScaleBottom = 1000;
        header.ScaleTop = 2900;
        header.ScaleFactor = 0.1f;
        header.BarSpacing = 1000;
        header.VolumeBottom = 0;
        header.VolumeRange = 1000;
        header.FirstVisibleBar = 1;
    }

    // Bars dated on weekdays from Monday 5 January 2009.
    void addBar(float open, float high, float low, float close, int32_t barVolume = 100)
    {
        // Each bar is dated the day after the last real bar. That bar is bars[size - 2] because
        // the vector always ends in a spare entry. Weekday numbers 1 and 7 are skipped.
        int32_t date = bars.size() < 2 ? day(2009, 1, 5) : static_cast<int32_t>(bars[bars.size() - 2].Date) + 1;
        while (DateFunctions::Weekday(date) == 1 || DateFunctions::Weekday(date) == 7)
            ++date;
        // The trailing spare becomes the new bar and a fresh spare is appended, so real bars stay
        // at indices 1 to n, with index 0 and n + 1 unused.
        bars.back() = PriceBar{1, static_cast<double>(date), open, high, low, close, barVolume, 0};
        bars.emplace_back();
        // The visible range and the loaded count both follow the number of real bars.
        header.LastVisibleBar = static_cast<int16_t>(bars.size() - 2);
        header.LoadedBars = header.LastVisibleBar;
    }

    // Draws into the price and volume layers, with empty default hooks unless a test passes its
    // own.
    void plot(const ChartWindowHooks& hooks = {})
    {
        LayerDC priceDC(price, env);
        LayerDC volumeDC(volume, env);
        PlotPriceBars(priceDC, &volumeDC, bars, header, hooks);
    }

    std::vector<charttest::RecordedLine> priceLines() const { return charttest::linesOf(price); }
    std::vector<uint32_t> volumeColours() const
    {
        std::vector<uint32_t> colours;
        for (const auto& line : charttest::linesOf(volume))
            colours.push_back(line.pen.Colour);
        return colours;
    }
    // The colour of the vertical line of each bar-chart bar (every third line).
    std::vector<uint32_t> barColours() const
    {
        std::vector<uint32_t> colours;
        const auto lines = priceLines();
        for (std::size_t n = 0; n < lines.size(); n += 3)
            colours.push_back(lines[n].pen.Colour);
        return colours;
    }

    ChartSettings settings;
    DrawEnv env{&settings, 0, nullptr};
    std::vector<PriceBar> bars = std::vector<PriceBar>(2);
    ChartHeader header;
    Layer price;
    Layer volume;
};

uint32_t entry(const ChartSettings& settings, int n)
{
    return settings.colour(n);
}

} // namespace

// Bar 1 sits at X 2500. High 14 and low 11 give Y 16000 and 19000, open 12 a left tick at 18000,
// and close 13 a right tick at 17000. Volume 250 rises from 20000 by 250 × 20 = 5000 to 15000.
TEST(PlotPriceBars, ABarChartBarHasItsRangeAndTicks)
{
    PlotFixture f;
    f.addBar(12, 14, 11, 13, 250);
    f.plot();
    const auto lines = f.priceLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].from, QPoint(2500, 16000));
    EXPECT_EQ(lines[0].to, QPoint(2500, 19000));
    EXPECT_EQ(lines[1].from, QPoint(2250, 18000)); // open tick: 0.42 of the spacing, at most 250
    EXPECT_EQ(lines[1].to, QPoint(2500, 18000));
    EXPECT_EQ(lines[2].from, QPoint(2500, 17000));
    EXPECT_EQ(lines[2].to, QPoint(2750, 17000));
    EXPECT_EQ(lines[0].pen, (Pen{PenStyle::Solid, 1, entry(f.settings, ColourEntry::BarDefault)}));

    const auto volume = charttest::linesOf(f.volume);
    ASSERT_EQ(volume.size(), 1u);
    EXPECT_EQ(volume[0].from, QPoint(2500, 20000));
    EXPECT_EQ(volume[0].to, QPoint(2500, 15000));
}

TEST(PlotPriceBars, TickLengthsFollowTheTickLevel)
{
    // A tick is 0.42 of the spacing: 0.42 × 400 = 168. Tick level 2 doubles that: 0.84 × 200 =
    // 168, but 0.84 × 400 = 336 is held at 250. Levels 0 and 3 keep the normal length. Level 1 at
    // spacing 1000 gives 420, also held at 250.
    struct Case {
        const char* name;
        float tickLevel;
        float spacing;
        int tick;
    };
    const Case cases[] = {
        {"normal", 0, 400, 168},
        {"above 2.25 is normal", 3, 400, 168},
        {"doubled", 2, 200, 168},
        {"doubled beyond 250 is held at 250", 2, 400, 250},
        {"wide bars", 1, 1000, 250},
    };
    for (const Case& c : cases) {
        PlotFixture f;
        f.settings.TickLevel = c.tickLevel;
        f.header.BarSpacing = c.spacing;
        f.addBar(12, 14, 11, 13);
        f.plot();
        const auto lines = f.priceLines();
        ASSERT_EQ(lines.size(), 3u) << c.name;
        EXPECT_EQ(lines[2].to.x() - lines[2].from.x(), c.tick) << c.name;
    }
}

TEST(PlotPriceBars, PricesAboveThePlotAreHeldAtItsTop)
{
    // ScaleTop 29 lies at Y 1000, where the high of 31 is held.
    PlotFixture f;
    f.addBar(29.5f, 31, 28, 30.5f);
    f.plot();
    const auto lines = f.priceLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].from.y(), 1000);   // the high would lie at -1000
    EXPECT_EQ(lines[2].from.y(), -500);   // the close keeps its place in the band
}

TEST(PlotPriceBars, AFixedScaleLeavesOutBarsOutsideIt)
{
    // The bar chart, type 1, draws only the first bar's three lines. The line chart, type 2, keeps
    // the second point but pins it to Y 1000, the scale top.
    for (int16_t type : {1, 2}) {
        PlotFixture f;
        f.header.FixedScale = -1;
        f.header.ChartType = type;
        f.addBar(12, 14, 11, 13);
        f.addBar(30, 32, 30, 31); // wholly above ScaleTop 29
        f.plot();
        EXPECT_EQ(charttest::linesOf(f.volume).size(), 2u) << type; // both get their volume line
        if (type == 1) {
            EXPECT_EQ(f.priceLines().size(), 3u);
        } else {
            const auto polylines = charttest::commandsOf(f.price, Layer::Shape::Polyline);
            ASSERT_EQ(polylines.size(), 1u);
            EXPECT_EQ(f.price.points(*polylines[0])[1], QPoint(3500, 1000)); // at the scale's top
        }
    }
}

TEST(PlotPriceBars, NothingVisibleDrawsNothing)
{
    // The first visible bar comes after the last: the line chart still emits one polyline with no
    // points, and no volume line is drawn.
    PlotFixture f;
    f.header.ChartType = 2;
    f.addBar(12, 14, 11, 13);
    f.header.FirstVisibleBar = 2;
    f.header.LastVisibleBar = 1;
    f.plot();
    const auto polylines = charttest::commandsOf(f.price, Layer::Shape::Polyline);
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0]->pointCount, 0u);
    EXPECT_TRUE(f.volume.empty());
}

TEST(PlotPriceBars, ABrokenHeaderDrawsWhatItCan)
{
    // With ScaleFactor 0 the price layer stays empty while the volume lines still follow the
    // clipped bar range; VolumeRange 0 in the second fixture does the reverse.
    PlotFixture f;
    f.addBar(12, 14, 11, 13);
    f.addBar(12, 14, 11, 13);
    f.header.LastVisibleBar = 900; // beyond the array: the bars it holds
    f.header.ScaleFactor = 0;      // no price can be placed
    f.plot();
    EXPECT_TRUE(f.price.empty());
    EXPECT_EQ(charttest::linesOf(f.volume).size(), 3u); // the two bars and the spare bar of the array

    PlotFixture g;
    g.addBar(12, 14, 11, 13);
    g.header.VolumeRange = 0;
    g.plot();
    EXPECT_EQ(g.priceLines().size(), 3u);
    EXPECT_TRUE(g.volume.empty());
}

TEST(PlotPriceBars, CandlesticksByStyle)
{
    const uint32_t up = ChartSettings{}.colour(ColourEntry::CandleUp);
    const uint32_t down = ChartSettings{}.colour(ColourEntry::CandleDown);
    const uint32_t white = Rgb::White;
    struct Case {
        const char* name;
        int16_t style;
        float open, close;  // the second candle; the first closes at 15
        uint32_t outline;
        uint32_t body;
    };
    // The first candle opens at 14 and closes at 15. American candles take their colour from their
    // close against that 15 and their fill from their own direction, so a rise from 13 to 14 is
    // hollow in the down colour.
    const Case cases[] = {
        {"standard, up day filled", 0, 14, 16, up, up},
        {"standard, down day filled", 0, 16, 14, down, down},
        {"continuation, higher close hollow", 1, 14, 16, up, white},
        {"continuation, lower close filled", 1, 16, 14, down, down},
        {"American, up day below the previous close hollow in down colour", 2, 13, 14, down, white},
        {"American, down day above the previous close filled in up colour", 2, 17, 16, up, up},
    };
    for (const Case& c : cases) {
        PlotFixture f;
        f.header.ChartType = 3;
        f.settings.CandleChartStyle = c.style;
        f.addBar(14, 16, 13, 15);
        f.addBar(c.open, 18, 12, c.close);
        f.plot();
        const auto bodies = charttest::commandsOf(f.price, Layer::Shape::Polygon);
        ASSERT_EQ(bodies.size(), 2u) << c.name;
        EXPECT_EQ(bodies[1]->pen.Colour, c.outline) << c.name;
        EXPECT_EQ(bodies[1]->pen.Width, 0) << c.name;
        EXPECT_EQ(bodies[1]->brush.Colour, c.body) << c.name;
        EXPECT_EQ(f.volumeColours()[1], c.outline) << c.name; // the volume line takes the candle's colour
    }
}

// After a down candle, the doji is a vertical line from its high of 16 at Y 14000 and a horizontal
// line at 15, reaching 250 to each side of X 3500. No body polygon is drawn for it.
TEST(PlotPriceBars, ADojiIsACrossInThePreviousCandlesColour)
{
    PlotFixture f;
    f.header.ChartType = 3;
    f.addBar(16, 17, 13, 14); // down
    f.addBar(15, 16, 14, 15); // doji
    f.plot();
    EXPECT_EQ(charttest::commandsOf(f.price, Layer::Shape::Polygon).size(), 1u);
    const auto lines = f.priceLines();
    ASSERT_EQ(lines.size(), 4u); // two wicks of the first candle, the doji's two lines
    EXPECT_EQ(lines[2].from, QPoint(3500, 14000));
    EXPECT_EQ(lines[3].from, QPoint(3250, 15000));
    EXPECT_EQ(lines[3].to, QPoint(3750, 15000));
    EXPECT_EQ(lines[3].pen.Colour, f.settings.colour(ColourEntry::CandleDown));
}

TEST(PlotPriceBars, LineWatermarkAndChannelChartsDrawSeries)
{
    // Type 2 draws one polyline, with the volume in the same colour. Type 7 fills a cross-hatched
    // polygon from bar 1's close at (2500, 17000) down to the baseline at Y 20000 under bar 2.
    // Type 4 draws the high, low and close series in that order; the low series' second point is
    // 11, at Y 19000. Type 5 draws nothing here.
    PlotFixture f;
    f.addBar(12, 14, 11, 13);
    f.addBar(12, 15, 11, 14);
    f.header.ChartType = 2;
    f.plot();
    auto polylines = charttest::commandsOf(f.price, Layer::Shape::Polyline);
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0]->pen.Colour, f.settings.colour(ColourEntry::LineChart));
    EXPECT_EQ(f.volumeColours(), (std::vector<uint32_t>(2, f.settings.colour(ColourEntry::LineChart))));

    f.price.clear();
    f.header.ChartType = 7;
    f.plot();
    const auto fills = charttest::commandsOf(f.price, Layer::Shape::Polygon);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->brush, (Brush{BrushKind::Cross, f.settings.colour(ColourEntry::Watermark)}));
    const auto corners = f.price.points(*fills[0]);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0], QPoint(2500, 17000));
    EXPECT_EQ(corners[2], QPoint(3500, 20000));

    f.price.clear();
    f.header.ChartType = 4;
    f.plot();
    polylines = charttest::commandsOf(f.price, Layer::Shape::Polyline);
    ASSERT_EQ(polylines.size(), 3u);
    EXPECT_EQ(polylines[0]->pen.Colour, f.settings.colour(ColourEntry::ChannelHigh));
    EXPECT_EQ(polylines[1]->pen.Colour, f.settings.colour(ColourEntry::ChannelLow));
    EXPECT_EQ(polylines[2]->pen.Colour, f.settings.colour(ColourEntry::ChannelClose));
    EXPECT_EQ(f.price.points(*polylines[1])[1], QPoint(3500, 19000));

    f.price.clear();
    f.header.ChartType = 5; // point-and-figure: drawn elsewhere
    f.plot();
    EXPECT_TRUE(f.price.empty());
}

TEST(PlotPriceBars, GannColoursFollowTheTrend)
{
    for (uint32_t background : {Rgb::White, Rgb::Black}) {
        PlotFixture f;
        f.settings.BarColour = 2;
        f.settings.BackgroundColour = background;
        // The neutral colour is whichever of black and white is not the background.
        const uint32_t neutral = background == Rgb::Black ? Rgb::White : Rgb::Black;
        f.addBar(12, 14, 11, 13);      // first: no reference yet
        f.addBar(13, 15, 12, 14);      // higher high: up
        f.addBar(13, 14.5f, 12.5f, 14); // inside: the trend again
        f.addBar(12, 12, 12, 12, 0);   // no trading: a lower low, but no reference
        f.addBar(13, 14, 12.2f, 13);   // inside the bar before the untraded one
        f.addBar(12, 16, 10, 13);      // outside
        f.plot();
        const uint32_t up = f.settings.colour(ColourEntry::CandleUp);
        const uint32_t down = f.settings.colour(ColourEntry::CandleDown);
        EXPECT_EQ(f.barColours(), (std::vector<uint32_t>{neutral, up, up, down, down, neutral}))
            << "background " << background;
    }
}

TEST(PlotPriceBars, DayColoursOfWeeklyCharts)
{
    // With colour rule 1 on a weekly chart the price bars keep the standard colour.
    PlotFixture f;
    f.settings.BarColour = 1;
    f.header.Period = 5;
    f.addBar(12, 14, 11, 13); // Monday
    f.addBar(12, 14, 11, 13); // Tuesday
    f.plot();
    const uint32_t standard = f.settings.colour(ColourEntry::BarDefault);
    EXPECT_EQ(f.barColours(), (std::vector<uint32_t>{standard, standard}));

    // Drawn with the colour rules, the volume lines take each bar's weekday.
    f.volume.clear();
    LayerDC volumeDC(f.volume, f.env);
    // Volume bars 1 to 2, drawn from X 2500 with the last argument -1, take colour entries 9 and
    // 10 for the Monday and Tuesday bars.
    PlotVolumeBars(volumeDC, 1, 2, 2500, f.bars, f.header, -1);
    EXPECT_EQ(f.volumeColours(), (std::vector<uint32_t>{f.settings.colour(9), f.settings.colour(10)}));
}

TEST(PlotPriceBars, IntradayBarsColourEveryXthBar)
{
    PlotFixture f;
    f.header.DataMode = 3;
    // With ColourEveryXBars 5 on this intraday chart, bars 5 and 10 take 0xFFFF00 and the others
    // the standard colour.
    f.settings.ColourEveryXBars = 5;
    f.settings.XBarColour = 2;
    for (int i = 0; i < 10; ++i)
        f.addBar(12, 14, 11, 13);
    f.plot();
    const auto colours = f.barColours();
    ASSERT_EQ(colours.size(), 10u);
    for (int bar = 1; bar <= 10; ++bar)
        EXPECT_EQ(colours[static_cast<std::size_t>(bar - 1)],
                  bar % 5 == 0 ? 0xFFFF00u : f.settings.colour(ColourEntry::BarDefault))
            << bar;
}

TEST(PlotPriceBars, BarColourSystemsAskTheChartWindow)
{
    // Rule 5 calls GetBarColour once per bar, with mode 1, and uses its answer: here 0x00AA00 plus
    // the bar number.
    PlotFixture f;
    f.settings.BarColour = 5;
    f.addBar(12, 14, 11, 13);
    f.addBar(12, 14, 11, 13);
    ChartWindowHooks hooks;
    std::vector<std::pair<int, int>> asked;
    hooks.GetBarColour = [&](int bar, int mode) {
        asked.emplace_back(bar, mode);
        return 0x00AA00u + static_cast<uint32_t>(bar);
    };
    f.plot(hooks);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
    EXPECT_EQ(f.barColours(), (std::vector<uint32_t>{0x00AA01, 0x00AA02}));
}

TEST(PlotPriceBars, ContinuationChartsColourByThePreviousClose)
{
    // Type 6 compares each close with the one before. 12 after 13 is down, 12 after 12 is down
    // too, and 14 is up. The arrow hook runs for bar 4, the last loaded bar, and does not run when
    // the view ends before it.
    PlotFixture f;
    f.header.ChartType = 6;
    f.settings.PlotTradingArrows = true;
    f.addBar(12, 14, 11, 13);
    f.addBar(14, 15, 11, 12); // lower close
    f.addBar(12, 15, 11, 12); // unchanged
    f.addBar(12, 15, 11, 14); // higher
    int markedBar = 0;
    ChartWindowHooks hooks;
    hooks.DrawContinuationArrow = [&](LayerDC&, int bar) { markedBar = bar; };
    f.plot(hooks);
    const uint32_t up = f.settings.colour(ColourEntry::CandleUp);
    const uint32_t down = f.settings.colour(ColourEntry::CandleDown);
    // Bar 1 compares with its own open.
    EXPECT_EQ(f.barColours(), (std::vector<uint32_t>{up, down, down, up}));
    EXPECT_EQ(markedBar, 4);

    markedBar = 0;
    f.header.LastVisibleBar = 3; // not the last loaded bar: no mark
    f.plot(hooks);
    EXPECT_EQ(markedBar, 0);
}

TEST(PlotVolumeBars, ColoursByChartType)
{
    struct Case {
        int16_t type;
        int colourEntry;
    };
    // Line, channel and watermark charts give the volume lines their series colour.
    const Case cases[] = {{2, ColourEntry::LineChart}, {4, ColourEntry::ChannelHigh}, {7, ColourEntry::Watermark}};
    for (const Case& c : cases) {
        PlotFixture f;
        f.header.ChartType = c.type;
        f.addBar(12, 14, 11, 13, 500);
        LayerDC dc(f.volume, f.env);
        PlotVolumeBars(dc, 1, 1, 2500, f.bars, f.header, -1);
        EXPECT_EQ(f.volumeColours(), (std::vector<uint32_t>{f.settings.colour(c.colourEntry)})) << c.type;
    }
    PlotFixture f;
    // With rule 3 and ColourEveryXBars 2, bars 2 and 4 are red. Volume 2000 would lie at Y 20000 -
    // 40000, so it is held at 0, and the fourth line stands at X 2500 + 3 × 1000 = 5500.
    f.settings.BarColour = 3;
    f.settings.ColourEveryXBars = 2;
    for (int i = 0; i < 4; ++i)
        f.addBar(12, 14, 11, 13, 2000); // above the scale: drawn to the top edge
    LayerDC dc(f.volume, f.env);
    PlotVolumeBars(dc, 1, 4, 2500, f.bars, f.header, -1);
    const uint32_t standard = f.settings.colour(ColourEntry::BarDefault);
    EXPECT_EQ(f.volumeColours(), (std::vector<uint32_t>{standard, Rgb::Red, standard, Rgb::Red}));
    EXPECT_EQ(charttest::linesOf(f.volume)[3].to, QPoint(5500, 0));
}
