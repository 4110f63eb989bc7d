// Arrow markers: their shapes by kind and size, and their texts around them.

#include "ChartTestSupport.h"

#include <chart/drawing/ArrowDrawing.h>

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <vector>

using namespace chart;

namespace {

// A price pane of 2000 x 1000 pixels: one pixel is 10 logical units across
// and 20 down.
struct ArrowFixture {
    // The 2000 x 1000 pane sets the scale the fixture relies on, 10 logical units per pixel across
    // and 20 down, which textWidth and textHeight use to turn pixel measures into units.
    ArrowFixture() : surfaces(QSize(2000, 1000)) {}

    // Draws and answers the polygon (empty when none).
    std::vector<QPoint> draw(int kind, int shape, int16_t size = 40, std::string text = {}, uint8_t position = 0)
    {
        // Clearing first means each draw leaves only its own commands in the layer, so tests can
        // inspect f.layer right after a call.
        layer.clear();
        LayerDC dc(layer, env);
        // Every marker sits at 10000,10000 in colour 0x0000FF; size, text and position are this
        // helper's own parameters, so anything the call writes back into them stays local to the
        // helper.
        DrawArrowMarker(dc, 10000, 10000, kind, 0x0000FF, shape, size, text, position);
        const auto polygons = charttest::shapesOf(layer, Layer::Shape::Polygon);
        // Only the first polygon is returned; the arrow and triangle shapes each come out as one
        // polygon.
        return polygons.empty() ? std::vector<QPoint>{} : polygons[0];
    }
    double textWidth(const QString& text) const
    {
        // Scaling by 10 turns the pixel width into logical units across, so "Buy" measured as 30
        // pixels becomes 300 units.
        return textWidthPixels(surfaces.areaFont(0), text) * 10.0;
    }
    // Line height is scaled by 20, the vertical units per pixel, unlike widths, which are scaled
    // by 10.
    double textHeight() const { return QFontMetrics(surfaces.areaFont(0)).height() * 20.0; }

    ChartSettings settings;
    FixedSurfaces surfaces;
    DrawEnv env{&settings, 0, &surfaces};
    Layer layer;
};

// Expected positions are rounded to whole units before comparing, and the comparison then allows
// one unit either way.
int roundedUnits(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

TEST(DrawArrowMarker, ShapesOfTheDefaultSize)
{
    // Size 0 is passed here and yields the size-40 shapes, since the call replaces 0 with 40; the
    // down triangle's base is 120 each side of the tip.
    ArrowFixture f;
    // A down triangle spans 240 across and 480 above the tip.
    EXPECT_EQ(f.draw(ArrowKind::Down, kArrowTriangle, 0),
              (std::vector<QPoint>{{10000, 10000}, {9880, 9520}, {10120, 9520}}));
    // A down arrow: head 240 across and 320 high, the whole arrow 640.
    EXPECT_EQ(f.draw(ArrowKind::Down, 0, 0), (std::vector<QPoint>{{10000, 10000},
                                                                   {10120, 9680},
                                                                   {10060, 9680},
                                                                   {10060, 9360},
                                                                   {9940, 9360},
                                                                   {9940, 9680},
                                                                   {9880, 9680}}));
    // The up arrow is wider and shorter: head 320 across and 240 high.
    EXPECT_EQ(f.draw(ArrowKind::Up, 0, 0), (std::vector<QPoint>{{10000, 10000},
                                                                 {9840, 10240},
                                                                 {9920, 10240},
                                                                 {9920, 10480},
                                                                 {10080, 10480},
                                                                 {10080, 10240},
                                                                 {10160, 10240}}));
    // A left triangle has its tip at the point and its base 240 units to the right, reaching 240
    // above and 240 below the tip.
    EXPECT_EQ(f.draw(ArrowKind::Left, kArrowTriangle, 0),
              (std::vector<QPoint>{{10000, 10000}, {10240, 9760}, {10240, 10240}}));
    // The right arrow is the down arrow turned: the head runs back 320 to x 9680, the shaft 160
    // wide runs to 9360, and the whole arrow is 640 long.
    EXPECT_EQ(f.draw(ArrowKind::Right, 0, 0), (std::vector<QPoint>{{10000, 10000},
                                                                    {9680, 9840},
                                                                    {9680, 9920},
                                                                    {9360, 9920},
                                                                    {9360, 10080},
                                                                    {9680, 10080},
                                                                    {9680, 10160}}));
    // Both the outline and the fill take the colour passed to the call, and the outline is one
    // unit wide.
    const auto* polygon = charttest::commandsOf(f.layer, Layer::Shape::Polygon)[0];
    EXPECT_EQ(polygon->pen, (Pen{PenStyle::Solid, 1, 0x0000FF}));
    EXPECT_EQ(polygon->brush, (Brush{BrushKind::Solid, 0x0000FF}));
}

TEST(DrawArrowMarker, PackedKindsCountByTheirDirection)
{
    ArrowFixture f;
    // In each pair, the direction equals the absolute kind modulo 100: 201 gives 1, -3 gives 3,
    // 400 gives 0 and -602 gives 2.
    for (const auto& [kind, direction] : {std::pair{201, 1}, std::pair{-3, 3}, std::pair{400, 0}, std::pair{-602, 2}}) {
        const auto packed = f.draw(kind, 0);
        EXPECT_EQ(packed, f.draw(direction, 0)) << kind;
    }
    // Kinds beyond the four directions draw nothing, text included.
    for (int kind : {4, 199, 204}) {
        // Text is requested as well, so an empty layer shows that the text is dropped along with
        // the shape.
        f.draw(kind, 0, 40, "Buy", ArrowText::Above);
        EXPECT_TRUE(f.layer.empty()) << kind;
    }
}

TEST(DrawArrowMarker, WritesBackItsDefaults)
{
    ArrowFixture f;
    // The call is made directly with variables here so that the values it writes back can be read
    // afterwards.
    LayerDC dc(f.layer, f.env);
    int16_t size = 0;
    std::string text = "  Sell  ";
    uint8_t position = 5;
    // Size 0 becomes 40, the text is trimmed of blanks, and position 5, out of range, becomes 0, a
    // position that places no text.
    DrawArrowMarker(dc, 10000, 10000, 0, 0, 0, size, text, position);
    EXPECT_EQ(size, 40);
    EXPECT_EQ(text, "Sell");
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(charttest::textsOf(f.layer).empty());

    // A text of blanks is not drawn, nor is any text without a pane to
    // measure it in.
    f.draw(0, 0, 40, "   ", ArrowText::Above);
    EXPECT_TRUE(charttest::textsOf(f.layer).empty());
    // With no surfaces the arrow is still drawn; only the text, which needs a font to measure, is
    // left out.
    f.env.Surfaces = nullptr;
    EXPECT_FALSE(f.draw(0, 0, 40, "Buy", ArrowText::Above).empty());
    EXPECT_TRUE(charttest::textsOf(f.layer).empty());
}

TEST(DrawArrowMarker, TextsInAllFourPlacesOfEveryKind)
{
    ArrowFixture f;
    const QString text = QStringLiteral("Buy");
    // Both measures are in logical units, so the expected corners below can be added directly to
    // the tip position.
    const double tw = f.textWidth(text);
    const double th = f.textHeight();
    const double hw = tw / 2;
    const double x = 10000;
    const double y = 10000;
    // W and H of arrows of size 40 by kind.
    const double W[] = {240, 320, 240, 320};
    const double H[] = {320, 240, 320, 320};
    struct Case {
        int kind;
        uint8_t position;
        double left;
        double top;
    };
    // Each entry gives the expected top-left of the text. For example, kind 0 with position 4 puts
    // it at 10000 - tw - 264 across, since 1.1 * 240 is 264, and 9680 down, level with the head's
    // top.
    const Case cases[] = {
        {0, 1, x - hw, y - th - 1.1 * H[0]},
        {0, 2, x + 0.6 * W[0], y - H[0] - 50},
        {0, 3, x - hw, y},
        {0, 4, x - tw - 1.1 * W[0], y - H[0]},
        {1, 1, x - hw, y - th},
        {1, 2, x + 0.6 * W[1], y},
        {1, 3, x - hw, y + H[1]},
        {1, 4, x - tw - W[1] / 2, y},
        {2, 1, x - hw, y - th - H[2] / 2},
        {2, 2, x + W[2] + 50, y - th / 2},
        {2, 3, x - hw, y + H[2] / 2},
        {2, 4, x - tw - 50, y - th / 2},
        {3, 1, x - hw, y - th - H[3] / 2},
        {3, 2, x + 50, y - th / 2},
        {3, 3, x - hw, y + H[3] / 2},
        {3, 4, x - tw - 1.1 * W[3] - 50, y - th / 2},
    };
    for (const Case& c : cases) {
        f.draw(c.kind, 0, 40, "Buy", c.position);
        const auto texts = charttest::textsOf(f.layer);
        ASSERT_EQ(texts.size(), 1u) << c.kind << "/" << int(c.position);
        EXPECT_EQ(texts[0].text, text);
        // A tolerance of one unit absorbs the rounding of the scaled font measures.
        EXPECT_NEAR(texts[0].at.x(), roundedUnits(c.left), 1) << c.kind << "/" << int(c.position);
        EXPECT_NEAR(texts[0].at.y(), roundedUnits(c.top), 1) << c.kind << "/" << int(c.position);
    }
}
