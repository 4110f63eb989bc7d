/*
 * Checks the pie drawing routines against figures worked by hand: the colour table and its darker
 * side colour, wedge angles laid counterclockwise from three o'clock, the ellipse geometry for a
 * target size and tilt, pixels of a drawn pie, and a legend cut to nine slices in three columns.
 * The fixture fills the colour table before every test, so each test reads colours set by
 * SetPieColours.
 */
#include <portfolio/PieCharts.h>

#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace PortfolioPies;

namespace {

// Packs a colour the way the tests compare them, with red in the low byte: rgb(248, 245, 210) is
// 248 + 245 × 256 + 210 × 65536 = 13825528.
int32_t rgb(int r, int g, int b)
{
    return r + g * 256 + b * 65536;
}

class PieTest : public ::testing::Test {
protected:
    PieTest() { SetPieColours(); }
};

} // namespace

TEST_F(PieTest, ColoursAndTheirSides)
{
    EXPECT_EQ(PieColours()[0], rgb(0, 255, 0));
    EXPECT_EQ(PieColours()[3], rgb(248, 245, 210));
    EXPECT_EQ(PieColours()[8], rgb(255, 255, 0));
    // The darker side takes 80 off each channel and stops at 0, so 248, 245, 210 becomes 168, 165,
    // 130, and 80, 0, 0 becomes black.
    EXPECT_EQ(DarkenColour(rgb(248, 245, 210)), rgb(168, 165, 130));
    EXPECT_EQ(DarkenColour(rgb(80, 0, 0)), 0);
    EXPECT_EQ(DarkenColour(rgb(255, 255, 255)), rgb(175, 175, 175));
}

TEST_F(PieTest, WedgesFollowCounterclockwiseFromThreeOClock)
{
    // Each wedge spans its share of the total times 360, so 30 of 100 is 108 degrees. Each wedge
    // starts where the one before it ended, giving starts of 0, 108 and 180.
    auto wedges = WedgesOf({30, 20, 50}, 0);
    ASSERT_EQ(wedges.size(), 3u);
    EXPECT_NEAR(wedges[0].StartDegrees, 0, 1e-9);
    EXPECT_NEAR(wedges[0].SpanDegrees, 108, 1e-9);
    EXPECT_NEAR(wedges[1].StartDegrees, 108, 1e-6);
    EXPECT_NEAR(wedges[1].SpanDegrees, 72, 1e-9);
    EXPECT_NEAR(wedges[2].StartDegrees, 180, 1e-6);
    EXPECT_NEAR(wedges[2].SpanDegrees, 180, 1e-9);

    QImage target(200, 100, QImage::Format_RGB32);
    std::vector<double> values{1, 3};
    double start = 450.4;
    // With a total of 4, the values are rewritten in place as percentages, so 1 and 3 become 25
    // and 75. The start angle is written back as well, and the next lines check both.
    ASSERT_TRUE(DrawPercentPie(target, values, 4, 0.22, start));
    EXPECT_EQ(values, (std::vector<double>{25, 75}));
    EXPECT_NEAR(start, 1.5707963, 1e-7);
    // A quarter turn clockwise: the first wedge begins at 6 o'clock.
    EXPECT_NEAR(WedgesOf(values, start)[0].StartDegrees, 270, 1e-4);
}

TEST_F(PieTest, GeometryAndTheDrawnWedges)
{
    // The vertical radius is the radius times the tilt, 95 × 0.22 = 20.9, and the centre lies at
    // half the width.
    const PieGeometry g = PieGeometryFor(200, 100, 0.22);
    EXPECT_DOUBLE_EQ(g.Radius, 95);
    EXPECT_DOUBLE_EQ(g.CentreX, 100);
    EXPECT_NEAR(g.BaseY, 54.945, 1e-3);
    EXPECT_NEAR(g.VerticalRadius, 20.9, 1e-9);

    QImage target(200, 100, QImage::Format_RGB32);
    std::vector<double> values{30, 20, 50};
    double start = 0;
    ASSERT_TRUE(DrawPercentPie(target, values, 100, 0.22, start));
    EXPECT_EQ(values, (std::vector<double>{30, 20, 50}));
    // Samples the drawn image at 0.6 of the radius along an angle, subtracting the sine because
    // screen y grows downward. The angles 54, 144 and 270 are the middles of the wedges 0–108,
    // 108–180 and 180–360.
    auto colourAt = [&](double degrees, double offset) {
        const double radians = degrees * M_PI / 180;
        const int x = static_cast<int>(std::lround(g.CentreX + 0.6 * g.Radius * std::cos(radians)));
        const int y = static_cast<int>(std::lround(g.BaseY + offset - 0.6 * g.VerticalRadius * std::sin(radians)));
        return target.pixelColor(x, y);
    };
    EXPECT_EQ(colourAt(54, 4), QColor(0, 255, 0));
    EXPECT_EQ(colourAt(144, 4), QColor(255, 0, 255));
    EXPECT_EQ(colourAt(270, 4), QColor(0, 0, 255));
    // The side below the top ellipse, in the darker colour.
    EXPECT_EQ(target.pixelColor(100, static_cast<int>(std::lround(g.BaseY + 4 + g.VerticalRadius + 5))),
              QColor(0, 0, 175));

    // A total of 0 leaves the picture and the values as they were.
    const QImage before = target;
    std::vector<double> zero{0, 0};
    EXPECT_FALSE(DrawPercentPie(target, zero, 0, 0.22, start));
    EXPECT_EQ(zero, (std::vector<double>{0, 0}));
    EXPECT_TRUE(target == before);
}

TEST_F(PieTest, TheLegendTakesNineSlicesInThreeColumns)
{
    std::vector<SummaryGrid::PieSlice> slices;
    for (int i = 0; i < 12; ++i)
        slices.push_back({1.0f / 12, "Slice number " + std::to_string(i) + " long"});
    slices[0].Name = "Remaining           ";
    QImage target(300, 120, QImage::Format_RGB32);
    int16_t count = 12;
    QFont font("Liberation Sans");
    font.setPixelSize(11);
    // The count is passed by reference and cut from 12 to the nine slices the legend can hold.
    DrawPieWithLegend(target, count, slices, true, 0.22, font);
    EXPECT_EQ(count, 9);
    // Items 1 to 3 fill the first column at x = 2. Item 4 starts the second column at 0.33 × 300 +
    // 2 = 101, and item 9 sits in the third at 0.66 × 300 + 2 = 200.
    EXPECT_DOUBLE_EQ(LegendColumnX(1, 300), 2);
    EXPECT_DOUBLE_EQ(LegendColumnX(3, 300), 2);
    EXPECT_DOUBLE_EQ(LegendColumnX(4, 300), 0.33 * 300 + 2);
    EXPECT_DOUBLE_EQ(LegendColumnX(9, 300), 0.66 * 300 + 2);
    // Item 4's colour box starts the second column at the top.
    EXPECT_EQ(target.pixelColor(static_cast<int>(0.33 * 300 + 2) + 6, 6), QColor(248, 245, 210));
}
