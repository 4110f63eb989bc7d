// The axes, their labels, the grid and the line hit test.

#include "ChartTestSupport.h"

#include <chart/drawing/ScaleDrawing.h>

#include <common/ProgramState.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>

using namespace chart;
using charttest::day;

namespace {

struct Recording {
    Recording() : env{&settings, 0, &surfaces} {}
    LayerDC dc() { return LayerDC(layer, env); }

    ChartSettings settings;
    FixedSurfaces surfaces{QSize(800, 400)};
    DrawEnv env;
    Layer layer;
};

int monthOf(const QString& label)
{
    static const std::map<QString, int> months = {{"Jan", 1}, {"Feb", 2}, {"Mar", 3}, {"Apr", 4},
                                                  {"May", 5}, {"Jun", 6}, {"Jul", 7}, {"Aug", 8},
                                                  {"Sep", 9}, {"Oct", 10}, {"Nov", 11}, {"Dec", 12}};
    const auto found = months.find(label.left(3));
    return found == months.end() ? 0 : found->second;
}

// The month labels of a time axis, in order (its first-date label and caption left out).
std::vector<charttest::RecordedText> monthLabels(const Layer& layer)
{
    std::vector<charttest::RecordedText> labels;
    for (const auto& text : charttest::textsOf(layer))
        if (text.at.y() == 1000 && text.at.x() != 1550)
            labels.push_back(text);
    return labels;
}

int monthsBetween(const QString& a, const QString& b)
{
    return (monthOf(b) - monthOf(a) + 12) % 12;
}

} // namespace

TEST(DrawTimeScale, LabelsEveryFewMonthsByTheBarsShown)
{
    struct Case {
        const char* name;
        int bars;
        int stepMonths;
    };
    const Case cases[] = {{"100 bars: every month", 100, 1}, {"250 bars: every third", 250, 3},
                          {"800 bars: every fifth", 800, 5}};
    for (const Case& c : cases) {
        const auto bars = charttest::weekdayBars(day(2005, 1, 3), c.bars);
        const ChartHeader header = charttest::scaledHeader(bars, 1, c.bars, c.bars / 10.0f);
        Recording r;
        LayerDC dc = r.dc();
        GridList timeX(64);
        DrawTimeScale(dc, bars, header, timeX, false);
        const auto labels = monthLabels(r.layer);
        ASSERT_GE(labels.size(), 3u) << c.name;
        float previous = 1500;
        for (std::size_t n = 0; n < labels.size(); ++n) {
            const QString& text = labels[n].text;
            if (n > 0) {
                EXPECT_EQ(monthsBetween(labels[n - 1].text, text), c.stepMonths) << c.name << " " << text.toStdString();
            }
            // The long year where there is room before the label.
            const float x = static_cast<float>(labels[n].at.x() - 50);
            EXPECT_EQ(text.size(), x - previous > 1200 ? 7 : 5) << c.name << " " << text.toStdString();
            previous = x;
        }
        EXPECT_EQ(charttest::textsOf(r.layer).back().text, QStringLiteral("Time Scale - Daily"));
        EXPECT_EQ(charttest::textsOf(r.layer).back().at, QPoint(9000, 11000));
        EXPECT_EQ(timeX[1], 0) << c.name; // "Grid Lines" off: nothing recorded
    }
}

TEST(DrawTimeScale, RecordsGridPositionsAndNamesThePeriod)
{
    const auto bars = charttest::weekdayBars(day(2005, 1, 3), 1500);
    ChartHeader header = charttest::scaledHeader(bars, 1, 1500, 150);
    Recording r;
    r.settings.GridLines = true;
    LayerDC dc = r.dc();
    GridList timeX(64);
    DrawTimeScale(dc, bars, header, timeX, false);
    const auto labels = monthLabels(r.layer);
    ASSERT_FALSE(labels.empty());
    for (std::size_t n = 0; n < labels.size() && n < 64; ++n)
        EXPECT_NEAR(timeX[static_cast<int>(n + 1)], labels[n].at.x() - 50, 1);
    // Many bars leave no room for the long year.
    EXPECT_EQ(labels[1].text.size(), 5);

    for (const auto& [period, caption] : {std::pair{5.0f, "Time Scale - Weekly"}, std::pair{21.25f, "Time Scale - Monthly"}}) {
        header.Period = period;
        Recording other;
        LayerDC otherDC = other.dc();
        DrawTimeScale(otherDC, bars, header, timeX, false);
        EXPECT_EQ(charttest::textsOf(other.layer).back().text, QString::fromUtf8(caption));
    }
}

// The caption stands near the strip's middle wherever the strip is played;
// on screen it moves left of the lights at the strip's right where they
// would cover it, in from the edge of a strip too narrow for it, and is
// left out where the lights leave no room for it.
TEST(DrawTimeScale, TheCaptionIsPlacedAgainOnceAndPlaysLeftOfTheLights)
{
    const auto bars = charttest::weekdayBars(day(2005, 1, 3), 250);
    ChartHeader header = charttest::scaledHeader(bars, 1, 250, 25);
    Recording r;
    LayerDC dc = r.dc();
    GridList timeX(64);
    DrawTimeScale(dc, bars, header, timeX, false);
    const std::size_t count = r.layer.commandCount();
    LayerDC again = ReopenMetaFile(r.layer, r.env);
    PlaceTimeScaleCaption(again, header);
    EXPECT_EQ(r.layer.commandCount(), count) << "placed again, once";
    ASSERT_EQ(charttest::textsOf(r.layer).back().at, QPoint(9000, 11000));

    const QString caption = QStringLiteral("Time Scale - Daily");
    const int pixels = textWidthPixels(defaultChartFont(), caption);
    struct Case {
        int width;
        int lightsLeft; // where the lights begin; the width for none
        int right;      // where the caption ends at most; -1 left out
    };
    for (const Case& c : {Case{800, 800, 800}, Case{800, 380, 380 - 4}, Case{300, 200, 200 - 4}, Case{90, 90, 90},
                          Case{150, 40, -1}}) {
        QImage strip(c.width, 32, QImage::Format_RGB32);
        QPainter painter(&strip);
        PlayMapping mapping;
        mapping.Viewport = strip.rect();
        mapping.Font = defaultChartFont();
        TextPlacer texts;
        const QRect lights(c.lightsLeft, 19, c.width - c.lightsLeft, 13);
        if (!lights.isEmpty())
            texts.setCovers({lights});
        PlayLayer(painter, r.layer, mapping, &texts);
        const auto shown = std::find_if(texts.placed().begin(), texts.placed().end(),
                                        [&](const TextPlacer::Placed& text) { return text.text == caption; });
        if (c.right < 0) {
            EXPECT_EQ(shown, texts.placed().end()) << c.width << " lights at " << c.lightsLeft;
            continue;
        }
        ASSERT_NE(shown, texts.placed().end()) << c.width;
        EXPECT_TRUE(strip.rect().contains(shown->rect)) << c.width;
        EXPECT_LE(shown->rect.right(), c.right) << c.width << " lights at " << c.lightsLeft;
        if (c.lightsLeft - 4 - pixels > c.width * 9000 / 20000) {
            EXPECT_EQ(shown->rect.left(), c.width * 9000 / 20000) << c.width << ": in the middle";
        }
    }
}

TEST(DrawTimeScale, SeasonalAndPointAndFigureCharts)
{
    const auto bars = charttest::weekdayBars(day(2005, 1, 3), 250);
    ChartHeader header = charttest::scaledHeader(bars, 1, 250, 25);
    Recording seasonal;
    LayerDC dc = seasonal.dc();
    GridList timeX(64);
    DrawTimeScale(dc, bars, header, timeX, true);
    for (const auto& label : monthLabels(seasonal.layer))
        EXPECT_EQ(label.text.size(), 3) << label.text.toStdString();

    programState() = ProgramState{};
    header.ChartType = 5;
    Recording pointAndFigure;
    LayerDC pfDC = pointAndFigure.dc();
    DrawTimeScale(pfDC, bars, header, timeX, false);
    const auto texts = charttest::textsOf(pointAndFigure.layer);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("03-Jan-2005"));
    EXPECT_EQ(texts[0].at, QPoint(1550, 1000));
    // The frame's four lines, no ticks.
    EXPECT_EQ(charttest::linesOf(pointAndFigure.layer).size(), 4u);
}

namespace {

// A price scale of 10.00 to 30.00 over the plot.
ChartHeader priceScale(float start, float step)
{
    ChartHeader header;
    header.ScaleBottom = 1000;
    header.ScaleTop = 3000;
    header.ScaleFactor = 2000.0f / 19000;
    header.ScaleStart = start;
    header.ScaleStep = step;
    return header;
}

} // namespace

TEST(DrawPriceScale, LabelsEachStepOfTheScale)
{
    Recording r;
    r.settings.GridLines = true;
    LayerDC dc = r.dc();
    // 10.00 to 33.75, eight units a cent: every position is exact.
    ChartHeader header = priceScale(1000, 500);
    header.ScaleTop = 3375;
    header.ScaleFactor = 0.125f;
    header.LogScale = -1;
    GridList priceY(32);
    DrawPriceScale(dc, header, priceY);
    EXPECT_EQ(charttest::textStrings(r.layer),
              (std::vector<QString>{"10.00", "15.00", "20.00", "25.00", "30.00"}));
    const auto texts = charttest::textsOf(r.layer);
    EXPECT_EQ(texts[0].at.y(), 19300); // held above the bottom edge
    EXPECT_EQ(texts[2].at.y(), 12000 - 350);
    // Set by its right end left of the axis, whatever width it is played at.
    EXPECT_EQ(texts[2].at.x(), 1270);
    EXPECT_EQ(texts[2].anchor, TextAnchor::Right);
    EXPECT_FLOAT_EQ(priceY[1], 20000);
    EXPECT_FLOAT_EQ(priceY[3], 12000);
    EXPECT_FLOAT_EQ(priceY[5], 4000);
    EXPECT_EQ(priceY[6], 0);
    EXPECT_EQ(header.LogScale, 0);

    // The axis, minor ticks every quarter step strictly inside the plot
    // (11.25 to 32.50) and the five labelled ticks.
    const auto lines = charttest::linesOf(r.layer);
    EXPECT_EQ(lines.size(), 1u + 18 + 5);
    EXPECT_EQ(lines[0].from, QPoint(1500, 1000));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.from.x() == 1300; }), 5);
}

TEST(DrawPriceScale, AScaleWithoutLabelsInsideShowsBottomMiddleAndTop)
{
    Recording r;
    LayerDC dc = r.dc();
    ChartHeader header = priceScale(5000, 100); // every label above the pane
    GridList priceY(32);
    DrawPriceScale(dc, header, priceY);
    const auto texts = charttest::textsOf(r.layer);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, QStringLiteral("10.00"));
    EXPECT_EQ(texts[0].at.y(), 19300);
    EXPECT_EQ(texts[1].text, QStringLiteral("30.00"));
    EXPECT_EQ(texts[1].at.y(), 850);
    EXPECT_EQ(texts[2].text, QStringLiteral("20.00"));
    EXPECT_EQ(texts[2].at.y(), 9850);
}

TEST(DrawPriceScale, PennyPricesShowThreeDecimalsAndOffsetsComeOff)
{
    Recording r;
    LayerDC dc = r.dc();
    ChartHeader header;
    header.ScaleBottom = 0;
    header.ScaleTop = 20;
    header.ScaleFactor = 20.0f / 19000;
    header.ScaleStart = 0;
    header.ScaleStep = 5;
    GridList priceY(32);
    DrawPriceScale(dc, header, priceY);
    const auto strings = charttest::textStrings(r.layer);
    ASSERT_GE(strings.size(), 3u);
    EXPECT_EQ(strings[1], QStringLiteral("0.050"));
    EXPECT_EQ(strings.back(), QStringLiteral("0.20"));

    Recording offset;
    LayerDC offsetDC = offset.dc();
    header = priceScale(1000, 500);
    header.ReferenceLevel = 5;
    DrawPriceScale(offsetDC, header, priceY);
    EXPECT_EQ(charttest::textStrings(offset.layer).front(), QStringLiteral("5.00"));
}

TEST(DrawPriceScale, RightScaleLabelsStandRightOfTheAxis)
{
    Recording r;
    r.settings.RightScale = true;
    LayerDC dc = r.dc();
    ChartHeader header = priceScale(1000, 500);
    GridList priceY(32);
    DrawPriceScale(dc, header, priceY);
    for (const auto& text : charttest::textsOf(r.layer))
        EXPECT_EQ(text.at.x(), 18230);
    const auto lines = charttest::linesOf(r.layer);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].from, QPoint(18000, 1000));
    EXPECT_EQ(lines[1].from, QPoint(1500, 1000));
    EXPECT_EQ(lines[1].pen.Colour, Rgb::Grey);
    EXPECT_EQ(lines[2].from, QPoint(1500, 1000));
    EXPECT_EQ(lines[2].to, QPoint(18000, 1000));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l.from.x() == 18200; }));
}

TEST(GetScaleLabelX, ALabelTooWideForTheAxisTakesTheNarrowerFont)
{
    ChartSettings settings;
    FixedSurfaces wide(QSize(800, 400));
    const QString label = QStringLiteral("12.00");
    const float x = GetScaleLabelX(label, 0, wide, settings);
    EXPECT_EQ(wide.areaFont(0).family(), chartFont("MS SANS SERIF", 8).family());
    EXPECT_NEAR(x, 1270 - PixelsToLogical(QSize(800, 400), textWidthPixels(wide.areaFont(0), label), 0), 0.01);

    FixedSurfaces narrow(QSize(150, 400));
    const float squeezed = GetScaleLabelX(QStringLiteral("12345.00"), 0, narrow, settings);
    EXPECT_EQ(narrow.areaFont(0).family(), chartFont("MS SERIF", 8).family());
    EXPECT_GE(squeezed, 5);
    // The other panes take the price pane's font.
    GetScaleLabelX(label, 3, narrow, settings);
    EXPECT_EQ(narrow.areaFont(3).family(), narrow.areaFont(0).family());
}

TEST(DrawVolumeScale, LabelsEveryFourthTickInThousands)
{
    // Left and right scale; then an intraday chart, whose volumes are its
    // contracts as traded: no "x1000".
    for (int run : {0, 1, 2}) {
        const bool right = run == 1;
        Recording r;
        r.settings.RightScale = right;
        LayerDC dc = r.dc();
        ChartHeader header;
        header.IntradayChart = run == 2 ? 1 : 0;
        header.VolumeBottom = 0;
        header.VolumeTop = 2000;
        header.VolumeRange = 2000;
        GridList paneY(16);
        DrawVolumeScale(dc, header, paneY);
        // 0 lies on the bottom edge (Y 20000 is drawn, it is above 0).
        EXPECT_EQ(charttest::textStrings(r.layer), (std::vector<QString>{"0", "400", "800", "1200", "1600"})) << run;
        EXPECT_EQ(charttest::textsOf(r.layer)[1].at.y(), 16000);
        // The multiplier, written with the bars.
        Layer bars;
        LayerDC barsDC(bars, r.env);
        DrawVolumeMultiplier(barsDC, header);
        const auto texts = charttest::textsOf(bars);
        EXPECT_EQ(texts.size(), run == 2 ? 0u : 1u) << run;
        if (texts.empty())
            continue;
        EXPECT_EQ(texts.back().text, QStringLiteral("x1000"));
        if (right) {
            EXPECT_EQ(texts.back().at, QPoint(200, 200));
        } else if (run == 0) {
            // Its right end 4 pixels from the pane's buttons (none here:
            // the pane's right edge).
            EXPECT_EQ(texts.back().at, QPoint(PixelsToLogical(QSize(800, 400), 800 - 4, 0), 200));
            EXPECT_EQ(bars.commands().back().anchor, TextAnchor::Right);
        }
    }
}

// "x1000" stands by its right end at the pane's right edge: on screen the
// pane's buttons move it to their left, or below them in a pane too narrow
// for that; played into a printout of any width it ends at the right edge,
// not where a narrow pane's pixels would put it.
TEST(DrawVolumeMultiplier, KeepsToTheRightEdgeAtAnySize)
{
    const QString caption = QStringLiteral("x1000");
    const int pixels = textWidthPixels(defaultChartFont(), caption);
    constexpr int kButtons = 60; // the zoom, minimise and close buttons
    for (int width : {800, 160, 90, 60}) {
        Recording r;
        FixedSurfaces pane(QSize(width, 150));
        r.env.Surfaces = &pane;
        r.env.CurrentDisplayArea = DisplayAreaId::Volume;
        LayerDC dc = r.dc();
        ChartHeader header;
        header.VolumeTop = 2000;
        header.VolumeRange = 2000;
        DrawVolumeMultiplier(dc, header);
        EXPECT_EQ(charttest::textsOf(r.layer).back().at, QPoint(PixelsToLogical(QSize(width, 150), width - 4, 0), 200))
            << width;

        // On screen: clear of the buttons.
        const QRect buttons(width - kButtons, 2, kButtons, 16);
        TextPlacer shownTexts;
        shownTexts.setCovers({buttons});
        QImage screen(width, 150, QImage::Format_RGB32);
        QPainter painter(&screen);
        PlayMapping mapping;
        mapping.Viewport = screen.rect();
        mapping.Font = defaultChartFont();
        PlayLayer(painter, r.layer, mapping, &shownTexts);
        const auto shown = std::find_if(shownTexts.placed().begin(), shownTexts.placed().end(),
                                        [&](const TextPlacer::Placed& text) { return text.text == caption; });
        ASSERT_NE(shown, shownTexts.placed().end()) << width;
        EXPECT_FALSE(shown->rect.intersects(buttons)) << width;
        EXPECT_TRUE(screen.rect().contains(shown->rect)) << width;
        if (width - kButtons - pixels - 2 >= 0) {
            EXPECT_EQ(shown->rect.right(), buttons.left() - 3) << width << ": left of the buttons";
        } else {
            EXPECT_GT(shown->rect.top(), buttons.bottom()) << width << ": below the buttons";
        }

        // In a printout ten times as wide: at the right edge.
        TextPlacer print;
        QImage page(width * 10, 150, QImage::Format_RGB32);
        QPainter pagePainter(&page);
        mapping.Viewport = page.rect();
        PlayLayer(pagePainter, r.layer, mapping, &print);
        const auto printed = std::find_if(print.placed().begin(), print.placed().end(),
                                          [&](const TextPlacer::Placed& text) { return text.text == caption; });
        ASSERT_NE(printed, print.placed().end()) << width;
        EXPECT_GT(printed->rect.right(), page.width() * 9 / 10) << width;
    }
}

namespace {

std::vector<indicators::IndicatorSlot> oneSlot(int16_t id, float minimum, float maximum)
{
    std::vector<indicators::IndicatorSlot> plotSlots(1);
    plotSlots[0].IndicatorId = id;
    plotSlots[0].ScaleMin = minimum;
    plotSlots[0].ScaleMax = maximum;
    plotSlots[0].ScaleUnit = (maximum - minimum) / 20000;
    plotSlots[0].ScaleFactor = 1;
    return plotSlots;
}

} // namespace

TEST(DrawIndicatorScale, LabelsTheSlotsScale)
{
    struct Case {
        const char* name;
        int16_t id;
        float valueOffset;
        float multiplier;
        std::vector<QString> labels;
    };
    const Case cases[] = {
        {"a 0 to 100 oscillator", 1, 0, 1, {"20.00", "40.00", "60.00", "80.00"}},
        {"Williams %R reads upside down", 36, 0, 1, {"80.00", "60.00", "40.00", "20.00"}},
        {"an offset comes off the labels", 10, 50, 1, {"-30.00", "-10.00", "10.00", "30.00"}},
        {"labels of a hundredfold scale", 10, 0, 0.01f, {"0.20", "0.40", "0.60", "0.80"}},
    };
    for (const Case& c : cases) {
        auto plotSlots = oneSlot(c.id, 0, 100);
        plotSlots[0].ValueOffset = c.valueOffset;
        plotSlots[0].ScaleFactor = c.multiplier;
        Recording r;
        r.settings.GridLines = true;
        LayerDC dc = r.dc();
        GridList paneY(16);
        DrawIndicatorScale(dc, plotSlots, 1, paneY);
        EXPECT_EQ(charttest::textStrings(r.layer), c.labels) << c.name;
        EXPECT_FLOAT_EQ(paneY[1], 16000) << c.name;
        EXPECT_EQ(charttest::textsOf(r.layer)[0].at.y(), 16000) << c.name;
    }

    // A commodity channel index is labelled every 100 points and has no minor ticks.
    auto cci = oneSlot(50, -30000, 30000);
    Recording r;
    LayerDC dc = r.dc();
    GridList paneY(16);
    DrawIndicatorScale(dc, cci, 1, paneY);
    EXPECT_EQ(charttest::textStrings(r.layer).size(), 5u);
    EXPECT_EQ(charttest::linesOf(r.layer).size(), 1u + 5);

    // A slot outside the table draws nothing.
    Recording none;
    LayerDC noneDC = none.dc();
    DrawIndicatorScale(noneDC, cci, 2, paneY);
    EXPECT_TRUE(none.layer.empty());
}

TEST(DrawHistogramScale, LabelsAroundTheCentreLine)
{
    auto plotSlots = oneSlot(83, -100, 100); // big money index: negative below the centre line
    Recording r;
    LayerDC dc = r.dc();
    GridList paneY(16);
    DrawHistogramScale(dc, plotSlots, 1, paneY);
    EXPECT_EQ(charttest::textStrings(r.layer), (std::vector<QString>{"-60.00", "-20.00", "20.00", "60.00"}));

    plotSlots = oneSlot(48, 0, 1000); // volume of transactions: whole numbers from the bottom
    Recording volume;
    LayerDC volumeDC = volume.dc();
    DrawHistogramScale(volumeDC, plotSlots, 1, paneY);
    EXPECT_EQ(charttest::textStrings(volume.layer), (std::vector<QString>{"200", "400", "600", "800"}));

    // The parity's bars rise from the bottom: half its largest value is
    // half way up, where its bar of that value ends.
    plotSlots = oneSlot(89, 0.05f, 0.85f);
    EXPECT_FLOAT_EQ(ConvertHistValueToY(plotSlots, 0.425f, 1), 10000);
    EXPECT_FLOAT_EQ(ConvertHistValueToY(plotSlots, 0.85f, 1), 0);
}

TEST(GridLines, DrawnThroughTheRecordedPositions)
{
    GridList list(4);
    for (float v : {2000.0f, 5000.0f, 9000.0f, 12000.0f, 15000.0f})
        list.record(v);
    EXPECT_EQ(list[3], 9000);
    EXPECT_EQ(list[4], 15000); // a full list keeps the newest in its last entry

    Recording r;
    r.settings.ShowMode = true;
    r.settings.LineWidth = 2;
    LayerDC dc = r.dc();
    GridList timeX(64);
    for (float x : {1500.0f, 3000.0f, 18000.0f, 18500.0f, 4000.0f})
        timeX.record(x);
    DrawVerticalGridLines(true, dc, timeX);
    auto lines = charttest::linesOf(r.layer);
    ASSERT_EQ(lines.size(), 2u); // 1500 is the axis; the walk ends after 18500
    EXPECT_EQ(lines[0].from, QPoint(3000, 1000));
    EXPECT_EQ(lines[1].from, QPoint(18000, 1000));
    EXPECT_EQ(lines[0].pen, (Pen{PenStyle::Dot, 2, Rgb::Silver})); // not widened by Show Mode

    Recording other;
    LayerDC otherDC = other.dc();
    DrawVerticalGridLines(false, otherDC, timeX);
    EXPECT_EQ(charttest::linesOf(other.layer)[0].from, QPoint(3000, 0));

    Recording horizontal;
    LayerDC horizontalDC = horizontal.dc();
    GridList paneY(16);
    paneY.record(5000);
    paneY.record(20000);
    paneY.record(900);
    paneY.record(7000);
    DrawHorizontalGridLines(false, horizontalDC, paneY);
    lines = charttest::linesOf(horizontal.layer);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].from, QPoint(1500, 20000));
    EXPECT_EQ(lines[1].to, QPoint(18000, 20000));

    Recording empty;
    LayerDC emptyDC = empty.dc();
    GridList unused(32);
    DrawHorizontalGridLines(true, emptyDC, unused);
    EXPECT_TRUE(empty.layer.empty());
}

namespace {

struct StoredLine {
    float X1, Y1, X2, Y2;
};

} // namespace

TEST(FindLineAtPoint, HitsWithinOnePixel)
{
    // A 200 x 200 pane: 100 logical units a pixel.
    const QSize pane(200, 200);
    const std::vector<StoredLine> lines = {{2000, 2000, 2000, 18000}, {1000, 10000, 19000, 10000}};
    struct Case {
        const char* name;
        float x, y;
        int line;
    };
    const Case cases[] = {
        {"on the first line", 2000, 5000, 1},
        {"one pixel beside it", 2100, 5000, 1},
        {"two pixels beside it", 2200, 5000, 0},
        {"one pixel above the second", 8000, 9900, 2},
        {"two pixels below it", 8000, 10200, 0},
        {"where both cross, the first", 2000, 10000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindLineAtPoint(c.x, c.y, std::span<const StoredLine>(lines), 2, pane), c.line) << c.name;
    EXPECT_EQ(FindLineAtPoint(8000, 10000, std::span<const StoredLine>(lines), 1, pane), 0) << "only the first counted";
}

TEST(GetSeasonalDayOffset, CountsTheWeekdaysOfTheYear)
{
    std::vector<PriceBar> bars(4);
    bars[1].Date = day(2009, 1, 1);  // Thursday, the first weekday
    bars[2].Date = day(2009, 1, 9);
    bars[3].Date = day(2011, 1, 3);  // Monday; 31 December 2010 was a Friday
    EXPECT_EQ(GetSeasonalDayOffset(12, bars, 1), 1);
    EXPECT_EQ(GetSeasonalDayOffset(12, bars, 2), 7);
    EXPECT_EQ(GetSeasonalDayOffset(12, bars, 3), 1);
    EXPECT_EQ(GetSeasonalDayOffset(1, bars, 2), 0);
    EXPECT_EQ(GetSeasonalDayOffset(12, bars, 4), 0);
}
