// What the chart window shows of an end-of-day file in every chart style,
// as the user sees it. Set TQT_SHOT_DIR to a folder to get a PNG of
// each style; TQT_UPDATE_REFERENCE_IMAGES=1 rewrites the reference images.

#include "ChartWindowFixture.h"

#include <platform/qt/qtplatform.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMdiSubWindow>

using namespace chart;

namespace {

class ChartLookTest : public charttest::ChartWindowFixture {
protected:
    // Writes the walk records once per test. Each test then opens its own window on that file.
    ChartLookTest() { m_file = writeEod("TQD", charttest::walkRecords()); }

    // A chart of the last `bars` bars in a window of the given inner size.
    void open(int bars, QSize size = QSize(900, 600))
    {
        // An ASSERT inside a void helper only returns from the helper. A test carries on after a
        // failed open, and the nullptr check reports it.
        m_window = ChartWindowFixture::open(m_file, "TQD", "Tarnwick Quarries", bars);
        ASSERT_NE(m_window, nullptr);
        resize(size);
    }

    void resize(QSize size)
    {
        // The sub-window's size minus the chart's inner size is the frame, so adding the wanted
        // inner size sizes the outer window. showNormal comes first so that a maximised sub-window
        // takes the new size.
        auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget());
        sub->showNormal();
        sub->resize(sub->size() - m_window->size() + size);
    }

    ChartWindowSettings& settings() { return displayScreens().Settings; }

    // Draws the chart again in a chart type, as a scale change does.
    void plot(int16_t chartType, int16_t candleStyle = 0)
    {
        m_window->state().Header.ChartType = chartType;
        settings().Drawing.CandleChartStyle = candleStyle;
        // Clears the drawn layers from 0 up to the time axis, so the next plot starts from empty
        // layers and does not add to the old picture.
        m_window->DeleteAllMetaFiles(0, DisplayAreaId::TimeAxis);
        m_window->PlotTheStock();
    }

    const Layer& layer(int area, int id) { return m_window->state().Layers.at(area, id); }
    QImage pane(int area) { return m_window->DisplayArea[static_cast<std::size_t>(area)]->image(); }
    // Pixels of a colour in a pane where no text is drawn.
    int count(int area, QColor colour) { return charttest::countPaneColour(m_window, area, colour); }
    // Pixels of any colour but the background in a pane where no text is drawn.
    int inkOutsideText(int area)
    {
        // Any pixel that is not white counts as ink, so this helper suits only the default white
        // background.
        const QImage image = pane(area);
        const QRegion text = charttest::paneTextRegion(m_window, area);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) != QColor(Qt::white) && !text.contains(QPoint(x, y)) ? 1 : 0;
        return n;
    }

    std::string m_file;
    frmDisplayScreen* m_window = nullptr;
};

// Each style must put more than 500 pixels of its price colour in the price pane, draw volume,
// label the time axis and end it with the daily caption, give at least four price-scale texts, and
// head the volume layer with "x1000".
TEST_F(ChartLookTest, DrawsEveryChartStyleWithItsAxes)
{
    open(250);
    struct Style {
        const char* name;
        int16_t type;
        int16_t candleStyle;
        int colourEntry; // a colour the style draws its prices in
    };
    const Style styles[] = {
        {"bar", 1, 0, ColourEntry::BarDefault},
        {"line", 2, 0, ColourEntry::LineChart},
        {"candlestick-standard", 3, 0, ColourEntry::CandleDown},
        {"candlestick-continuation", 3, 1, ColourEntry::CandleDown},
        {"candlestick-american", 3, 2, ColourEntry::CandleDown},
        {"channel", 4, 0, ColourEntry::ChannelLow},
        {"continuation", 6, 0, ColourEntry::CandleUp},
        {"watermark", 7, 0, ColourEntry::Watermark},
    };
    for (const Style& style : styles) {
        plot(style.type, style.candleStyle);
        snapshot(m_window, style.name);
        // Colour entries are numbered from 1, while the factory table is indexed from 0.
        const QColor ink = platform::qt::colourFromRgb(FactoryColourTable()[static_cast<std::size_t>(style.colourEntry - 1)]);
        EXPECT_GT(count(DisplayAreaId::Price, ink), 500) << style.name;
        EXPECT_GT(inkOutsideText(DisplayAreaId::Volume), 1000) << style.name;

        const auto timeTexts = charttest::textStrings(layer(DisplayAreaId::TimeAxis, 0));
        ASSERT_FALSE(timeTexts.empty()) << style.name;
        EXPECT_EQ(timeTexts.back(), QStringLiteral("Time Scale - Daily")) << style.name;
        EXPECT_TRUE(std::any_of(timeTexts.begin(), timeTexts.end(), [](const QString& t) {
            // Seven-character labels ending in a year of 2007 or later show the long month form
            // where the axis has room.
            return t.size() == 7 && t.right(4).toInt() >= 2007; // "MmmYYYY", where there is room
        })) << style.name;
        EXPECT_GE(charttest::textStrings(layer(DisplayAreaId::Price, 0)).size(), 4u) << style.name;
        EXPECT_EQ(charttest::textStrings(layer(DisplayAreaId::Volume, LayerId::Data)).front(), QStringLiteral("x1000"))
            << style.name;
    }
}

// Candle bodies are polygons, and a white brush counts as hollow. Style 0 draws every body filled,
// while styles 1 and 2 must show more than 10 of each kind.
TEST_F(ChartLookTest, CandleStylesShowHollowAndFilledBodies)
{
    open(60);
    for (int16_t style : {0, 1, 2}) {
        plot(3, style);
        snapshot(m_window, "candlestick-60-style" + std::to_string(style));
        int hollow = 0;
        int filled = 0;
        for (const auto* body : charttest::commandsOf(layer(DisplayAreaId::Price, LayerId::Data), Layer::Shape::Polygon))
            (body->brush.Colour == Rgb::White ? hollow : filled) += 1;
        EXPECT_GT(filled, 10) << style;
        if (style == 0)
            EXPECT_EQ(hollow, 0);
        else
            EXPECT_GT(hollow, 10) << style;
    }
}

// With 1500 bars there is less room per month, so at least 10 labels take the five-character
// "MmmYY" form.
TEST_F(ChartLookTest, LongChartsLabelMonthsWithShortYears)
{
    open(1500);
    snapshot(m_window, "bar-1500");
    const auto timeTexts = charttest::textStrings(layer(DisplayAreaId::TimeAxis, 0));
    const auto shortLabels = std::count_if(timeTexts.begin(), timeTexts.end(), [](const QString& t) {
        return t.size() == 5 && t.left(3).at(0).isUpper() && t.right(2).toInt() >= 3; // "MmmYY"
    });
    EXPECT_GE(shortLabels, 10);
    EXPECT_EQ(timeTexts.back(), QStringLiteral("Time Scale - Daily"));
}

// 200 bars with 20 free places give a spacing of 75 layer units. The closes then run from x = 1575
// to 1575 + 199 × 75 = 16500, a single polyline with one point per bar.
TEST_F(ChartLookTest, FreeSpaceLeavesItsShareOfThePlotEmpty)
{
    open(200); // 20 empty bar places
    plot(2);
    EXPECT_FLOAT_EQ(m_window->state().Header.BarSpacing, 75);
    const auto polylines = charttest::commandsOf(layer(DisplayAreaId::Price, LayerId::Data), Layer::Shape::Polyline);
    ASSERT_EQ(polylines.size(), 1u);
    const auto closes = layer(DisplayAreaId::Price, LayerId::Data).points(*polylines[0]);
    ASSERT_EQ(closes.size(), 200u);
    EXPECT_EQ(closes.front().x(), 1575);
    EXPECT_EQ(closes.back().x(), 16500);
}

// Silver pixels are absent until GridLines is on. After the replot, both the price and volume
// panes must show them.
TEST_F(ChartLookTest, GridLinesShowWhenTheSettingIsOn)
{
    open(250);
    const QColor silver(0xC0, 0xC0, 0xC0);
    EXPECT_EQ(count(DisplayAreaId::Price, silver), 0);
    settings().Drawing.GridLines = true;
    plot(1);
    snapshot(m_window, "bar-grid");
    for (int area : {DisplayAreaId::Price, DisplayAreaId::Volume})
        EXPECT_GT(count(area, silver), 300) << area;
}

TEST_F(ChartLookTest, RightScaleAndDarkBackground)
{
    // These settings are made before open, so the first plot already uses them.
    settings().Drawing.RightScale = true;
    settings().Drawing.BackgroundColour = Rgb::Black;
    settingsStore().Colours[ColourEntry::Axis] = static_cast<int32_t>(Rgb::White);
    // The test expects 0x00FFFF to show as Qt::yellow, so colourFromRgb reads red from the low
    // byte.
    settingsStore().Colours[ColourEntry::BarDefault] = 0x00FFFF;
    open(120);
    snapshot(m_window, "bar-right-scale-black");
    const auto labels = charttest::textsOf(layer(DisplayAreaId::Price, 0));
    ASSERT_FALSE(labels.empty());
    // With the right scale on, every price label sits at the same x of 18230 in layer units.
    for (const auto& label : labels)
        EXPECT_EQ(label.at.x(), 18230);
    const QImage price = pane(DisplayAreaId::Price);
    EXPECT_GT(count(DisplayAreaId::Price, Qt::black), price.width() * price.height() / 2);
    EXPECT_GT(count(DisplayAreaId::Price, Qt::yellow), 500);
    EXPECT_TRUE(m_window->labDiv->palette().color(QPalette::WindowText) == QColor(Qt::white));
}

// A line in layer units from (0,0) to (20000,20000) must reach both the top-left and bottom-right
// pixels at every size. This shows the layer is scaled to the pane again on each resize.
TEST_F(ChartLookTest, ALayerLineRunsCornerToCornerAfterAnyResize)
{
    open(100);
    m_window->CreateNewMetaFile(0, LayerId::DrawnLines).line(QPoint(0, 0), QPoint(20000, 20000),
                                                              Pen{PenStyle::Solid, 0, Rgb::Red});
    m_window->UpdateDisplayAreas(0, 0, LayerId::DrawnLines, LayerId::DrawnLines);
    for (QSize size : {QSize(700, 500), QSize(1200, 420), QSize(430, 900)}) {
        resize(size);
        const QImage image = pane(DisplayAreaId::Price);
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red)) << size.width() << "x" << size.height();
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::red))
            << size.width() << "x" << size.height();
    }
}

TEST_F(ChartLookTest, LooksLikeTheReferenceImages)
{
    open(120, QSize(640, 420));
    struct Reference {
        const char* file;
        int16_t type;
        int16_t candleStyle;
    };
    const Reference references[] = {{"bar.png", 1, 0}, {"candlestick.png", 3, 0}, {"watermark.png", 7, 0}};
    const QDir folder(QStringLiteral(CHART_REFERENCE_DIR));
    // Only the variable's presence is checked, so any value, even an empty one, rewrites the
    // references.
    const bool update = std::getenv("TQT_UPDATE_REFERENCE_IMAGES") != nullptr;
    for (const Reference& reference : references) {
        plot(reference.type, reference.candleStyle);
        const QImage image = grab(m_window);
        const QString path = folder.filePath(QString::fromUtf8(reference.file));
        const QRegion text = charttest::windowTextRegion(m_window);
        // When updating, the image is saved first and then compared with itself, so the
        // expectation below still runs.
        if (update) {
            ASSERT_TRUE(tqtest::saveReference(image, path, text)) << reference.file;
        }
        // Compared where neither picture shows text: the chart itself must
        // match whatever font version, hinting and anti-aliasing drew it.
        EXPECT_LT(tqtest::differingShareFromReference(image, path, text), 0.001) << reference.file;
    }
}

} // namespace
