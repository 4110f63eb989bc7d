// The six panes of a chart drawing an end-of-day file in every chart style,
// as the user sees them. Set TQT_CHART_SNAPSHOTS to a folder to get a PNG of
// each style; TQT_UPDATE_REFERENCE_IMAGES=1 rewrites the reference images.

#include "ChartHarness.h"
#include "ChartTestSupport.h"

#include <common/ProgramState.h>

#include <eod_fixture.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/testing/testing.h>

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace chart;

namespace {

// Six years of weekdays of a made-up share: a seeded random walk with a
// trend, the way a real file looks.
std::vector<PriceBar> fixtureRecords()
{
    // A fixed seed makes every run draw the same chart, which the pixel counts and the reference
    // images depend on.
    platform::Random random(13);
    std::vector<PriceBar> records;
    int32_t date = charttest::day(2003, 1, 1);
    double close = 6.0;
    // 1560 weekdays are about six years, counted from the start of 2003.
    for (int i = 0; i < 1560; ++i) {
        // Days for which Weekday reports 1 or 7 are skipped, so each stored bar falls on one of
        // the other five days.
        while (DateFunctions::Weekday(date) == 1 || DateFunctions::Weekday(date) == 7)
            ++date;
        const double open = close * (1 + 0.01 * (random.next() - 0.5));
        // The 0.48 offset and the slow sine term are added to the random step, so the closes drift
        // along a trend rather than wandering about one level.
        close = open * (1 + 0.04 * (random.next() - 0.48) + 0.001 * std::sin(i / 40.0));
        // High and low are pushed beyond both open and close, so every bar's range contains its
        // body.
        const double high = std::max(open, close) * (1 + 0.015 * random.next());
        const double low = std::min(open, close) * (1 - 0.015 * random.next());
        // Multiplying two draws makes most volumes fall near the 400000 floor, with a few large
        // ones.
        const auto volume = static_cast<int32_t>(400000 + 2500000 * random.next() * random.next());
        records.push_back(tqmain::fixture::makeBar(date, static_cast<float>(open), static_cast<float>(high),
                                                   static_cast<float>(low), static_cast<float>(close), volume, 0));
        // The date moves past the stored day, so the next bar cannot repeat it.
        ++date;
    }
    return records;
}

class ChartHarnessTest : public ::testing::Test {
protected:
    // m_dir is declared before m_install, so it is built first and its path is ready for this
    // initialiser.
    ChartHarnessTest() : m_install(m_dir.path())
    {
        // Resetting the shared program state keeps one test's settings from leaking into the next,
        // and ProgramFolder points at the temporary folder.
        programState() = ProgramState{};
        programState().ProgramFolder = m_dir.path();
        const auto records = fixtureRecords();
        m_file = m_dir.write("Data/ASX/TQD.EOD", tqmain::fixture::fileBytes(
                                                      tqmain::fixture::headerFor(records, "TQD", "Tarnwick Quarries"),
                                                      records));
    }

    // A chart of the last `bars` bars in a window of the given size.
    void open(int16_t bars, QSize size = QSize(900, 600))
    {
        m_window.resize(size);
        m_window.show();
        // An ASSERT inside a helper returns only from the helper, so the test that called it keeps
        // running after a failed load.
        ASSERT_TRUE(m_window.LoadTheStock(m_file, bars));
    }

    void plot(int16_t chartType, int16_t candleStyle = 0)
    {
        m_window.header().ChartType = chartType;
        m_window.settings().CandleChartStyle = candleStyle;
        // Chart type and candle style must be set before PlotTheStock, which reads them from the
        // header and settings.
        m_window.PlotTheStock();
    }

    // Converting to RGB32 makes pixel colours compare the same whatever format the grab returns.
    QImage grab() { return m_window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    void snapshot(const std::string& name)
    {
        // Snapshots are written only when the variable names a folder; otherwise the tests save
        // nothing.
        if (const char* folder = std::getenv("TQT_CHART_SNAPSHOTS"))
            grab().save(QDir(QString::fromUtf8(folder)).filePath(QString::fromStdString(name + ".png")));
    }

    tqtest::TempDir m_dir;
    tqtest::ScopedInstallFolder m_install;
    std::string m_file;
    frmChartHarness m_window;
};

// Only exact matches count, so anti-aliased edge pixels of a nearby shade are left out.
int countColour(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

} // namespace

TEST_F(ChartHarnessTest, DrawsEveryChartStyleWithItsAxes)
{
    open(250);
    struct Style {
        const char* name;
        int16_t type;
        int16_t candleStyle;
        int colourEntry; // a colour the style draws its prices in
    };
    // The styles cover chart types 1 to 7 except 5, with type 3 in each of its three candle
    // styles.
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
        snapshot(style.name);
        const QImage price = m_window.DisplayArea(DisplayAreaId::Price).image();
        const QColor ink = platform::qt::colourFromRgb(m_window.settings().colour(style.colourEntry));
        EXPECT_GT(countColour(price, ink), 500) << style.name;
        const QImage volume = m_window.DisplayArea(DisplayAreaId::Volume).image();
        // The volume pane passes if more than 1000 of its pixels are not white, whatever colour
        // its bars are drawn in.
        EXPECT_GT(volume.width() * volume.height() - countColour(volume, Qt::white), 1000) << style.name;

        const auto timeTexts = charttest::textStrings(m_window.layers().at(DisplayAreaId::TimeAxis, 0));
        ASSERT_FALSE(timeTexts.empty()) << style.name;
        EXPECT_EQ(timeTexts.back(), QStringLiteral("Time Scale - Daily")) << style.name;
        EXPECT_TRUE(std::any_of(timeTexts.begin(), timeTexts.end(), [](const QString& t) {
            // The last 250 bars lie near the end of the six years, so a seven-character month
            // label should carry a year of 2007 or later.
            return t.size() == 7 && t.right(4).toInt() >= 2007; // "MmmYYYY", where there is room
        })) << style.name;
        // At least four price labels are expected on the price axis.
        EXPECT_GE(charttest::textStrings(m_window.layers().at(DisplayAreaId::Price, 0)).size(), 4u) << style.name;
        EXPECT_EQ(charttest::textStrings(m_window.layers().at(DisplayAreaId::Volume, 0)).back(), QStringLiteral("x1000"))
            << style.name;
    }
}

TEST_F(ChartHarnessTest, CandleStylesShowHollowAndFilledBodies)
{
    open(60);
    for (int16_t style : {0, 1, 2}) {
        plot(3, style);
        snapshot("candlestick-60-style" + std::to_string(style));
        int hollow = 0;
        int filled = 0;
        for (const auto* body :
             charttest::commandsOf(m_window.layers().at(DisplayAreaId::Price, LayerId::Data), Layer::Shape::Polygon))
            (body->brush.Colour == Rgb::White ? hollow : filled) += 1;
        EXPECT_GT(filled, 10) << style;
        // Style 0 shows only filled bodies, while styles 1 and 2 show both kinds.
        if (style == 0)
            EXPECT_EQ(hollow, 0);
        else
            EXPECT_GT(hollow, 10) << style;
    }
}

TEST_F(ChartHarnessTest, LongChartsLabelMonthsWithShortYears)
{
    open(1500);
    plot(1);
    snapshot("bar-1500");
    const auto timeTexts = charttest::textStrings(m_window.layers().at(DisplayAreaId::TimeAxis, 0));
    const auto shortLabels = std::count_if(timeTexts.begin(), timeTexts.end(), [](const QString& t) {
        // Over 1500 bars the month labels shrink to five characters, such as a month and a
        // two-digit year from 03 on.
        return t.size() == 5 && t.left(3).at(0).isUpper() && t.right(2).toInt() >= 3; // "MmmYY"
    });
    EXPECT_GE(shortLabels, 10);
    EXPECT_EQ(timeTexts.back(), QStringLiteral("Time Scale - Daily"));
}

TEST_F(ChartHarnessTest, FreeSpaceLeavesItsShareOfThePlotEmpty)
{
    open(200); // "Free Space" 10: 20 empty bar places
    plot(2);
    // With 200 bars at a spacing of 75, the closes span 199 * 75 = 14925 units, from 1575 to
    // 16500, and 16500 is 220 places of 75.
    EXPECT_FLOAT_EQ(m_window.header().BarSpacing, 75);
    const auto polylines = charttest::commandsOf(m_window.layers().at(DisplayAreaId::Price, LayerId::Data),
                                                 Layer::Shape::Polyline);
    ASSERT_EQ(polylines.size(), 1u);
    const auto closes = m_window.layers().at(DisplayAreaId::Price, LayerId::Data).points(*polylines[0]);
    ASSERT_EQ(closes.size(), 200u);
    EXPECT_EQ(closes.front().x(), 1575);
    EXPECT_EQ(closes.back().x(), 16500);
}

TEST_F(ChartHarnessTest, GridLinesShowWhenTheSettingIsOn)
{
    open(250);
    plot(1);
    // No pixel of this grey appears until GridLines is switched on.
    const QColor silver(0xC0, 0xC0, 0xC0);
    EXPECT_EQ(countColour(m_window.DisplayArea(DisplayAreaId::Price).image(), silver), 0);
    m_window.settings().GridLines = true;
    plot(1);
    snapshot("bar-grid");
    // Each of the four panes must show over 300 grid pixels.
    for (int area : {DisplayAreaId::Price, DisplayAreaId::Indicator, DisplayAreaId::Histogram, DisplayAreaId::Volume})
        EXPECT_GT(countColour(m_window.DisplayArea(area).image(), silver), 300) << area;
}

TEST_F(ChartHarnessTest, RightScaleAndDarkBackground)
{
    open(120);
    m_window.settings().RightScale = true;
    m_window.settings().BackgroundColour = Rgb::Black;
    // The colour table is indexed from 0 while the entries count from 1, hence the - 1.
    m_window.settings().SystemColourTable[ColourEntry::Axis - 1] = Rgb::White;
    m_window.settings().SystemColourTable[ColourEntry::BarDefault - 1] = 0x00FFFF;
    plot(1);
    snapshot("bar-right-scale-black");
    const auto labels = charttest::textsOf(m_window.layers().at(DisplayAreaId::Price, 0));
    ASSERT_FALSE(labels.empty());
    for (const auto& label : labels)
        EXPECT_EQ(label.at.x(), 18230);
}

TEST_F(ChartHarnessTest, ALayerLineRunsCornerToCornerAfterAnyResize)
{
    open(100);
    plot(2);
    // The line runs from logical 0,0 to 20000,20000 and is given no surfaces, since a line needs
    // no font.
    m_window.layers().CreateNewMetaFile(0, LayerId::DrawnLines, DrawEnv{&m_window.settings(), 0, nullptr})
        .line(QPoint(0, 0), QPoint(20000, 20000), Pen{PenStyle::Solid, 0, Rgb::Red});
    m_window.UpdateDisplayAreas(0, 0, LayerId::DrawnLines, LayerId::DrawnLines);
    for (QSize size : {QSize(700, 500), QSize(1200, 420), QSize(430, 900)}) {
        // After each resize both corner pixels must be red, which shows the layer is scaled to the
        // pane's new size.
        m_window.resize(size);
        const QImage& image = m_window.DisplayArea(DisplayAreaId::Price).image();
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red)) << size.width() << "x" << size.height();
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::red))
            << size.width() << "x" << size.height();
    }
}

namespace {

// The share of pixels that differ clearly between two images of one size.
double differingShare(const QImage& a, const QImage& b)
{
    // Images of different sizes count as wholly different.
    if (a.size() != b.size())
        return 1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // A pixel differs only when some channel changes by more than 64, so slight shading
            // differences are ignored.
            if (std::abs(p.red() - q.red()) > 64 || std::abs(p.green() - q.green()) > 64 ||
                std::abs(p.blue() - q.blue()) > 64)
                ++differing;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

} // namespace

TEST_F(ChartHarnessTest, LooksLikeTheReferenceImages)
{
    open(120, QSize(640, 420));
    struct Reference {
        const char* file;
        int16_t type;
        int16_t candleStyle;
    };
    const Reference references[] = {{"bar.png", 1, 0}, {"candlestick.png", 3, 0}, {"watermark.png", 7, 0}};
    const QDir folder(QStringLiteral(CHART_REFERENCE_DIR));
    // In update mode each image is saved before it is read back, so the comparison that follows
    // passes.
    const bool update = std::getenv("TQT_UPDATE_REFERENCE_IMAGES") != nullptr;
    for (const Reference& reference : references) {
        plot(reference.type, reference.candleStyle);
        const QImage image = grab();
        const QString path = folder.filePath(QString::fromUtf8(reference.file));
        if (update)
            image.save(path);
        const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull()) << reference.file;
        // Font rendering may shift a few text pixels; the chart itself must match.
        EXPECT_LT(differingShare(image, expected), 0.01) << reference.file;
    }
}
