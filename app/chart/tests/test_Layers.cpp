// Layers: recording appends, playing stretches the logical space over the
// picture box, the picture boxes and the display areas of a chart window.

#include "ChartTestSupport.h"

#include <chart/drawing/DrawingFunctions.h>
#include <chart/drawing/Layers.h>
#include <chart/drawing/PictureBox.h>

#include <platform/testing/probefont.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using namespace chart;

namespace {

const ChartSettings kSettings;
const DrawEnv kEnv{&kSettings, 0, nullptr};

QImage played(const Layer& layer, QSize size, QColor fore = Qt::black)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PlayMapping mapping;
    mapping.Viewport = QRect(QPoint(0, 0), size);
    mapping.ForeColour = fore;
    mapping.Font = defaultChartFont();
    PlayLayer(painter, layer, mapping);
    return image;
}

bool isInk(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) != QColor(Qt::white);
}

int inkInRow(const QImage& image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += isInk(image, x, y) ? 1 : 0;
    return count;
}

Layer diagonal()
{
    Layer layer;
    LayerDC dc(layer, kEnv);
    dc.line(QPoint(0, 0), QPoint(20000, 20000), Pen{});
    return layer;
}

} // namespace

TEST(Layer, AddingToALayerKeepsWhatItHeld)
{
    ChartLayers layers;
    LayerDC first = layers.CreateNewMetaFile(0, LayerId::DrawnLines, kEnv);
    first.line(QPoint(1, 2), QPoint(3, 4), Pen{});
    const Layer& layer = layers.at(0, LayerId::DrawnLines);

    LayerDC second = layers.CreateNewMetaFile(0, LayerId::DrawnLines, kEnv);
    second.line(QPoint(5, 6), QPoint(7, 8), Pen{});
    const auto lines = charttest::linesOf(layer);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from, QPoint(1, 2));
    EXPECT_EQ(lines[1].to, QPoint(7, 8));

    int32_t width = 0;
    DrawLineToMetaFile(layers.at(0, LayerId::DrawnLines), kEnv, 10, 10, 20, 20, PenStyle::Solid, width, 0);
    EXPECT_EQ(layer.commandCount(), 3u);

    // A layer outside the table gives a context that records nothing.
    LayerDC none = layers.CreateNewMetaFile(0, -1, kEnv);
    EXPECT_TRUE(none.isNull());
    none.line(QPoint(0, 0), QPoint(1, 1), Pen{});
    EXPECT_TRUE(layers.CreateNewMetaFile(6, 0, kEnv).isNull());

    layers.DeleteAllMetaFiles(0, 0);
    EXPECT_TRUE(layer.empty());
}

TEST(Layer, ALineAcrossTheLogicalSpaceRunsCornerToCornerAtAnySize)
{
    const Layer layer = diagonal();
    for (QSize size : {QSize(100, 100), QSize(640, 200), QSize(37, 511)}) {
        const QImage image = played(layer, size);
        EXPECT_TRUE(isInk(image, 0, 0)) << size.width() << "x" << size.height();
        EXPECT_TRUE(isInk(image, size.width() - 1, size.height() - 1)) << size.width() << "x" << size.height();
        EXPECT_TRUE(isInk(image, size.width() / 2, size.height() / 2)) << size.width() << "x" << size.height();
    }
}

TEST(Layer, ThinPensStayOnePixelAndWidePensStretch)
{
    Layer layer;
    LayerDC dc(layer, kEnv);
    dc.line(QPoint(0, 5000), QPoint(20000, 5000), Pen{PenStyle::Solid, 0, 0});
    dc.line(QPoint(0, 15000), QPoint(20000, 15000), Pen{PenStyle::Solid, 500, 0});
    const QImage small = played(layer, QSize(200, 200));
    const QImage large = played(layer, QSize(800, 800));
    auto thickness = [](const QImage& image, int x, int aroundY) {
        int count = 0;
        for (int y = aroundY - 40; y <= aroundY + 40; ++y)
            count += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(thickness(small, 100, 50), 1);
    EXPECT_EQ(thickness(large, 400, 200), 1);
    EXPECT_EQ(thickness(small, 100, 150), 5);  // 500 of 20000 units of 200 pixels
    EXPECT_EQ(thickness(large, 400, 600), 20);
}

// A chart's bar strokes are played in runs, through the raster engine's
// quick hairline path; each stroke still lands on the pixels it would
// alone through the engine's general path: dots, strokes leaving the pane,
// runs broken by a new colour, a dashed pen, a wide pen and a text.
TEST(Layer, StrokesPlayedTogetherLandWhereEachWouldAlone)
{
    Layer layer;
    LayerDC dc(layer, kEnv);
    const Pen red{PenStyle::Solid, 0, 0x0000FF};
    const Pen blue{PenStyle::Solid, 0, 0xFF0000};
    for (int i = 0; i < 60; ++i) {
        const int x = 300 * i + 150;
        const Pen& pen = i % 7 < 4 ? red : blue;
        dc.line(QPoint(x, 2000 + 97 * i), QPoint(x, 9000 + 53 * i), pen);
        dc.line(QPoint(x - 120, 4000 + 61 * i), QPoint(x, 4000 + 61 * i), pen);
        dc.line(QPoint(x, 6000), QPoint(x, 6000), pen);
    }
    dc.line(QPoint(-5000, 100), QPoint(25000, 19000), red);
    dc.line(QPoint(0, 18000), QPoint(20000, 17000), Pen{PenStyle::Dash, 0, 0});
    dc.line(QPoint(0, 12000), QPoint(20000, 12500), Pen{PenStyle::Solid, 300, 0x00FF00});
    dc.textOut(QPoint(9000, 500), "12.50");
    dc.line(QPoint(1000, 19500), QPoint(19000, 19500), red);
    dc.line(QPoint(1000, 19700), QPoint(19000, 19900), red);

    QImage alone(QSize(400, 300), QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
        QPainter painter(&alone);
        // A clip of two halves cuts nothing but is no plain rectangle, so
        // the engine takes its general path.
        painter.setClipRegion(QRegion(0, 0, 200, 300) + QRegion(200, 0, 200, 300));
        PlayMapping mapping;
        mapping.Viewport = alone.rect();
        mapping.ForeColour = Qt::black;
        mapping.Font = defaultChartFont();
        for (const Layer::Command& command : layer.commands()) {
            Layer one;
            one.append(command, layer.points(command), layer.text(command));
            PlayLayer(painter, one, mapping);
        }
    }
    EXPECT_TRUE(played(layer, QSize(400, 300)) == alone);
}

TEST(Layer, TextsKeepTheFontSizeAtAnyPaneSize)
{
    Layer layer;
    LayerDC dc(layer, kEnv);
    dc.textOut(QPoint(1000, 1000), QStringLiteral("MMMM"));
    auto inkRows = [](const QImage& image) {
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += inkInRow(image, y) > 0 ? 1 : 0;
        return rows;
    };
    const int small = inkRows(played(layer, QSize(300, 150)));
    EXPECT_GT(small, 4);
    EXPECT_EQ(inkRows(played(layer, QSize(900, 900))), small);
    // A text recorded without a colour takes the picture box's fore colour:
    // it shows as the same text recorded in that colour.
    Layer red;
    LayerDC redDC(red, kEnv);
    redDC.setTextColour(0x0000FF);
    redDC.textOut(QPoint(1000, 1000), QStringLiteral("MMMM"));
    EXPECT_TRUE(played(layer, QSize(300, 150), Qt::red) == played(red, QSize(300, 150)));
    EXPECT_FALSE(played(layer, QSize(300, 150)) == played(red, QSize(300, 150)));
}

// Widths are measured as the picture boxes draw, in the font asked for,
// however the fonts asked for follow each other and after the installed
// fonts change: a font the test makes, of a family no machine has, is
// measured as what stands in for it, added, and taken away again. (A
// font's metrics made before a change and used again after it keep the
// face they find then through the next change.)
TEST(Layer, TextWidthsFollowTheFontAskedFor)
{
    const QImage device(1, 1, QImage::Format_RGB32);
    QFont bold = defaultChartFont();
    bold.setBold(true);
    const QFont fonts[] = {defaultChartFont(), bold, chartFont("Times New Roman", 12), defaultChartFont()};
    const QString texts[] = {QStringLiteral("0.00"), QStringLiteral("12,345.678"), QStringLiteral("Time Scale - Daily")};
    auto expectFresh = [&](const char* when) {
        for (const QFont& font : fonts)
            for (const QString& text : texts)
                EXPECT_EQ(textWidthPixels(font, text), QFontMetrics(font, &device).horizontalAdvance(text))
                    << when << ": " << font.family().toStdString() << " " << font.pointSize()
                    << (font.bold() ? " bold " : " ") << text.toStdString();
    };
    expectFresh("first");
    EXPECT_NE(textWidthPixels(fonts[0], texts[1]), textWidthPixels(fonts[2], texts[1]));

    // Nothing else is measured in between, so metrics kept across both
    // changes would show the probe's widths after it went.
    const QString probe = QStringLiteral("Tarnwick Probe Face");
    auto probeWidth = [&] { return textWidthPixels(QFont(probe, 9), texts[2]); };
    auto freshProbeWidth = [&] { return QFontMetrics(QFont(probe, 9), &device).horizontalAdvance(texts[2]); };
    const int standIn = probeWidth();
    const int id = QFontDatabase::addApplicationFontFromData(tqtest::probeFont(probe, 1500));
    ASSERT_GE(id, 0);
    const int own = freshProbeWidth();
    ASSERT_NE(own, standIn) << "the probe font has widths of its own";
    EXPECT_EQ(probeWidth(), own);
    ASSERT_TRUE(QFontDatabase::removeApplicationFont(id));
    ASSERT_EQ(freshProbeWidth(), standIn);
    EXPECT_EQ(probeWidth(), standIn) << "the metrics kept went with the changes";
    expectFresh("after the fonts changed");
}

// Where a narrow or short pane has no room, texts keep readable: a label at
// a line's end moves back inside, labels of close lines step out of each
// other's way (also across layers played over each other) and from under
// what covers the pane, crowded scale labels thin out, and a free text
// stands where it was put.
TEST(Layer, TextsKeepReadableInANarrowPane)
{
    const QSize size(200, 100);
    PictureBox box;
    box.setFont(defaultChartFont());
    box.resize(size);
    QWidget button(&box);
    button.setGeometry(150, 45, 50, 12);
    Layer lines;
    LayerDC dc(lines, kEnv);
    dc.textOut(QPoint(18100, 5000), QStringLiteral("2439.25 Avg"), TextFit::Label);
    dc.textOut(QPoint(18100, 5400), QStringLiteral("38.2%"), TextFit::Label);
    dc.textOut(QPoint(18100, 19900), QStringLiteral("free text"));
    Layer arrows;
    LayerDC arrowDC(arrows, kEnv);
    arrowDC.textOut(QPoint(18100, 5200), QStringLiteral("Close $38.90"), TextFit::Label);
    Layer scale;
    LayerDC scaleDC(scale, kEnv);
    for (int y : {4000, 4500, 9000})
        scaleDC.textOut(QPoint(100, y), QStringLiteral("1527"), TextFit::Tick);
    for (const Layer* layer : {&scale, &lines, &arrows})
        box.playLayer(*layer);

    std::vector<QRect> labels;
    QStringList ticks;
    for (const TextPlacer::Placed& text : box.texts().placed()) {
        if (text.fit == TextFit::Label) {
            EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(text.rect)) << text.text.toStdString();
            EXPECT_FALSE(button.geometry().intersects(text.rect)) << text.text.toStdString();
            for (const QRect& other : labels)
                EXPECT_FALSE(other.intersects(text.rect)) << text.text.toStdString();
            labels.push_back(text.rect);
        } else if (text.fit == TextFit::Tick) {
            ticks << text.text;
        } else {
            EXPECT_EQ(text.rect.topLeft(), QPoint(181, 100)) << "a free text stays where it was put";
        }
    }
    EXPECT_EQ(labels.size(), 3u);
    EXPECT_EQ(ticks.size(), 2) << "the label at 4500 would cover the one at 4000";

    // Played again, a layer takes its own texts back first.
    box.playLayer(lines);
    EXPECT_EQ(box.texts().placed().size(), 6u);
    box.Cls();
    EXPECT_TRUE(box.texts().placed().empty());
}

// A label stays on top of the shapes its layer draws after it (the markers
// of a back test), in a halo of the background.
TEST(Layer, LabelsStayOnTopOfTheirLayersShapes)
{
    Layer layer;
    LayerDC dc(layer, kEnv);
    const Pen blue{PenStyle::Solid, 0, 0xFF0000};
    const Brush blueFill{BrushKind::Solid, 0xFF0000};
    dc.setTextColour(0x0000FF); // red
    dc.textOut(QPoint(2000, 2000), QStringLiteral("88%"), TextFit::Label);
    dc.rectangle(QPoint(1000, 1000), QPoint(12000, 12000), blue, blueFill);
    const QImage image = played(layer, QSize(200, 200));
    // As though the rectangle had been recorded first.
    Layer shapeFirst;
    LayerDC shapeFirstDC(shapeFirst, kEnv);
    shapeFirstDC.rectangle(QPoint(1000, 1000), QPoint(12000, 12000), blue, blueFill);
    shapeFirstDC.setTextColour(0x0000FF);
    shapeFirstDC.textOut(QPoint(2000, 2000), QStringLiteral("88%"), TextFit::Label);
    EXPECT_TRUE(image == played(shapeFirst, QSize(200, 200)));
    Layer shapeAlone;
    LayerDC(shapeAlone, kEnv).rectangle(QPoint(1000, 1000), QPoint(12000, 12000), blue, blueFill);
    EXPECT_FALSE(image == played(shapeAlone, QSize(200, 200))) << "the label shows";
    // Inside the rectangle only the halo can be light.
    bool halo = false;
    for (int y = 11; y < 120 && !halo; ++y)
        for (int x = 11; x < 120 && !halo; ++x) {
            const QColor c = image.pixelColor(x, y);
            halo = c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    EXPECT_TRUE(halo) << "in a halo";
}

// A label that a narrow pane moves in off its line's end stands over the
// bars: it is drawn on a plate of the background, where a label in its own
// place keeps the halo alone.
TEST(Layer, ALabelMovedOverThePlotStandsOnAPlateOfTheBackground)
{
    const QSize size(120, 60);
    // Whether the column just left of the label's box is all background:
    // the plate covers the box and a pixel either side; without it the bars
    // show there but for a few pixels of the halo.
    auto plated = [&](TextAnchor anchor, int x) {
        Layer layer;
        LayerDC dc(layer, kEnv);
        dc.rectangle(QPoint(0, 0), QPoint(20000, 20000), Pen{PenStyle::Solid, 0, 0},
                     Brush{BrushKind::Solid, 0}); // bars everywhere
        dc.textOut(QPoint(x, 8000), QStringLiteral("487 Avg"), TextFit::Label, anchor);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PlayMapping mapping;
        mapping.Viewport = image.rect();
        mapping.Font = defaultChartFont();
        TextPlacer texts;
        PlayLayer(painter, layer, mapping, &texts);
        painter.end();
        const QRect rect = texts.placed().back().rect;
        EXPECT_TRUE(image.rect().contains(rect));
        EXPECT_GT(rect.left(), 0);
        bool background = true;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            background = background && image.pixelColor(rect.left() - 1, y) == QColor(Qt::white);
        return background;
    };
    EXPECT_TRUE(plated(TextAnchor::Left, 18100)) << "moved in from past the right edge";
    EXPECT_FALSE(plated(TextAnchor::Left, 2000)) << "in its place: the halo only";
    EXPECT_FALSE(plated(TextAnchor::Right, 19000)) << "ending where it was put, it is in its place";
}

TEST(PictureBox, XorShapesComeOffAgain)
{
    PictureBox box;
    box.resize(120, 80);
    box.Cls();
    box.playLayer(diagonal());
    const QImage before = box.image();
    box.xorLine(QPoint(5, 70), QPoint(110, 3), 0x0000FF);
    box.xorRectangle(QRect(10, 10, 50, 30), 0x00FF00);
    EXPECT_NE(box.image(), before);
    box.xorRectangle(QRect(10, 10, 50, 30), 0x00FF00);
    box.xorLine(QPoint(5, 70), QPoint(110, 3), 0x0000FF);
    EXPECT_EQ(box.image(), before);
}

TEST(PictureBox, LinesAndPrintUseTheBoxScale)
{
    PictureBox box;
    box.resize(100, 100);
    box.Cls();
    EXPECT_DOUBLE_EQ(box.ScaleWidth(), 1500);
    box.Line(0, 750, 1500, 750, 0);
    EXPECT_EQ(inkInRow(box.image(), 50), 100);
    MarkPointCross(box, 750, 300, 150, 0x0000FF, QStringLiteral("A"));
    EXPECT_EQ(box.image().pixelColor(50, 20), QColor(Qt::red));
}

TEST(PictureBox, ReportsTheMouseInTwips)
{
    PictureBox box;
    box.resize(200, 100);
    std::vector<std::tuple<char, int, int, double, double>> heard;
    QObject::connect(&box, &PictureBox::MouseDown,
                     [&](int b, int s, double x, double y) { heard.emplace_back('D', b, s, x, y); });
    QObject::connect(&box, &PictureBox::MouseMove,
                     [&](int b, int s, double x, double y) { heard.emplace_back('M', b, s, x, y); });
    QObject::connect(&box, &PictureBox::MouseUp,
                     [&](int b, int s, double x, double y) { heard.emplace_back('U', b, s, x, y); });
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                    Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, at, box.mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(&box, &event);
    };
    send(QEvent::MouseButtonPress, QPointF(10, 20), Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
    send(QEvent::MouseMove, QPointF(12, 20), Qt::NoButton, Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier);
    send(QEvent::MouseButtonRelease, QPointF(12, 21), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(heard, (std::vector<std::tuple<char, int, int, double, double>>{
                         {'D', 2, 2, 150, 300}, {'M', 2, 5, 180, 300}, {'U', 2, 0, 180, 315}}));
}

namespace {

// A chart window's six picture boxes in a plain widget.
struct SixPanes {
    SixPanes()
    {
        window.resize(400, 400);
        for (int area = 0; area < kDisplayAreas; ++area) {
            areas.DisplayArea[static_cast<std::size_t>(area)] = new PictureBox(&window);
            areas.DisplayArea[static_cast<std::size_t>(area)]->setGeometry(0, area * 60, 300, 60);
        }
        areas.Window = &window;
    }
    PictureBox& box(int area) { return *areas.DisplayArea[static_cast<std::size_t>(area)]; }

    QWidget window;
    DisplayAreas areas;
    ChartLayers layers;
};

void fillLayer(ChartLayers& layers, int area, int layer, int y)
{
    layers.CreateNewMetaFile(area, layer, kEnv).line(QPoint(0, y), QPoint(20000, y), Pen{});
}

} // namespace

TEST(DisplayAreas, UpdateDisplayAreasPlaysTheChosenLayers)
{
    SixPanes panes;
    for (int area = 0; area < kDisplayAreas; ++area) {
        fillLayer(panes.layers, area, 0, 2000);
        fillLayer(panes.layers, area, 5, 10000);
    }
    RedrawState state;
    state.InfoPanelClosed = true;

    // Areas 0 to 5 with all layers: the closed information panel is skipped.
    panes.areas.UpdateDisplayAreas(panes.layers, 0, 5, 0, 0, state);
    for (int area = 0; area <= 4; ++area) {
        EXPECT_EQ(inkInRow(panes.box(area).image(), 6), 300) << area;
        EXPECT_EQ(inkInRow(panes.box(area).image(), 30), 300) << area;
    }
    EXPECT_EQ(inkInRow(panes.box(5).image(), 6), 0);

    // From layer 5 on, over what area 0 shows: layer 0's line stays.
    panes.box(0).Cls();
    fillLayer(panes.layers, 0, 0, 18000);
    panes.areas.UpdateDisplayAreas(panes.layers, 0, 0, 5, 0, state);
    EXPECT_EQ(inkInRow(panes.box(0).image(), 30), 300);
    EXPECT_EQ(inkInRow(panes.box(0).image(), 6), 0);
    EXPECT_EQ(inkInRow(panes.box(0).image(), 54), 0);

    // Suspended redraws paint nothing.
    panes.areas.ClearDisplayAreas();
    state.SuspendRedraw = true;
    panes.areas.UpdateDisplayAreas(panes.layers, 0, 4, 0, 0, state);
    EXPECT_EQ(inkInRow(panes.box(1).image(), 6), 0);
}

TEST(DisplayAreas, DefaultTextsShowWhiteOnADarkBackground)
{
    SixPanes panes;
    panes.box(0).setBackColor(Rgb::Black);
    panes.box(0).setForeColor(0x123456);
    panes.layers.CreateNewMetaFile(0, 0, kEnv).textOut(QPoint(2000, 2000), QStringLiteral("MMMM"));
    RedrawState state;
    state.BackgroundColour = Rgb::Black;
    panes.areas.UpdateDisplayAreas(panes.layers, 0, 0, 0, 0, state);
    // As the same text recorded in white shows.
    SixPanes white;
    white.box(0).setBackColor(Rgb::Black);
    LayerDC whiteDC = white.layers.CreateNewMetaFile(0, 0, kEnv);
    whiteDC.setTextColour(Rgb::White);
    whiteDC.textOut(QPoint(2000, 2000), QStringLiteral("MMMM"));
    white.areas.UpdateDisplayAreas(white.layers, 0, 0, 0, 0, state);
    EXPECT_TRUE(panes.box(0).image() == white.box(0).image());
    EXPECT_EQ(panes.box(0).ForeColor(), 0x123456u);
}

TEST(DisplayAreas, AResizedBoxPlaysItsLayersAgain)
{
    SixPanes panes;
    panes.layers.at(0, LayerId::DrawnLines) = diagonal();
    RedrawState state;
    panes.areas.replayOnResize(panes.layers, [&] { return state; });
    panes.window.show();
    for (QSize size : {QSize(250, 90), QSize(77, 301)}) {
        panes.box(0).resize(size);
        const QImage& image = panes.box(0).image();
        ASSERT_EQ(image.size(), size);
        EXPECT_TRUE(isInk(image, 0, 0));
        EXPECT_TRUE(isInk(image, size.width() - 1, size.height() - 1));
    }
}

TEST(DisplayAreas, TwipsPicturesStretchByTheBoxScale)
{
    SixPanes panes;
    Layer rubberBand;
    LayerDC dc(rubberBand, kEnv);
    dc.line(QPoint(0, 450), QPoint(4500, 450), Pen{}); // 300 by 30 pixels of a 300 x 60 box
    panes.areas.PlayTwipsMetaFile(rubberBand, 0);
    EXPECT_EQ(inkInRow(panes.box(0).image(), 30), 300);
}
