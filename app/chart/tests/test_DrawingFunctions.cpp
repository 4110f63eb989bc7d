// The line primitive, its labels and widths, the other primitives and the
// shape helpers.

#include "ChartTestSupport.h"

#include <chart/drawing/DrawingFunctions.h>

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace chart;

namespace {

// settings and surfaces are declared before env, so they exist when env takes their addresses.
// Since env points into this object, a Recording must stay where it was built. Each LayerDC
// records into layer.
struct Recording {
    explicit Recording(int area = DisplayAreaId::Price) : env{&settings, area, &surfaces} {}
    LayerDC dc() { return LayerDC(layer, env); }

    ChartSettings settings;
    FixedSurfaces surfaces{QSize(800, 400)};
    DrawEnv env;
    Layer layer;
};

} // namespace

TEST(ShowMode, LineWidthsFollowSlopeAndPane)
{
    struct Case {
        const char* name;
        float y1, y2, x1, x2;
        int area;
        int32_t width;
    };
    const Case cases[] = {
        {"across the whole plot", 5000, 5000, 1500, 18000, 0, 60},
        {"across the whole plot, indicator pane", 5000, 5000, 1500, 18000, 2, 60},
        {"level, price pane", 5000, 5000, 2000, 9000, 0, 150},
        {"level, indicator pane", 5000, 5000, 2000, 9000, 1, 300},
        {"level, volume pane", 5000, 5000, 2000, 9000, 3, 300},
        {"short", 1000, 19000, 2000, 2500, 0, 30},
        {"reaching the top edge", 0, 10000, 2000, 9000, 0, 30},
        {"half as steep", 5000, 10000, 2000, 9000, 0, 75},
        {"time strip", 5000, 5000, 2000, 9000, 4, 30},
        {"long and level on the top edge", 0, 0, 2000, 9000, 0, 150},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetShowModeLineWidth(c.y1, c.y2, c.x1, c.x2, c.area), c.width) << c.name;
}

TEST(DrawChartLine, WidthZeroTakesTheLineWidthSettingOrShowMode)
{
    Recording r;
    r.settings.LineWidth = 7;
    LayerDC dc = r.dc();
    int32_t width = 0;
    // With width 0 the LineWidth setting, 7, is used and written back into width. The ends round
    // halves to the even neighbour: 3000.5 and 4000.5 go down, while 5001.5 goes up to 5002.
    const LinePoints ends = DrawChartLine(dc, 2000.4f, 3000.5f, 4000.5f, 5001.5f, PenStyle::Dot, width, 0xFF);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(ends, (LinePoints{2000, 3000, 4000, 5002}));
    const auto lines = charttest::linesOf(r.layer);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen, (Pen{PenStyle::Dot, 7, 0xFF}));

    // ShowMode replaces even a non-zero width with the slope rule. This level price-pane line,
    // 7000 long, gets 150, as in the table above.
    r.settings.ShowMode = true;
    width = 3;
    DrawChartLine(dc, 2000, 5000, 9000, 5000, PenStyle::Solid, width, 0);
    EXPECT_EQ(width, 150);

    int32_t polylineWidth = 0;
    const QPoint points[] = {{0, 0}, {10, 10}};
    // The polyline gets 30 rather than the LineWidth 7, because dc still reads the same settings
    // with ShowMode on.
    DrawPolyline(dc, points, PenStyle::Solid, polylineWidth, 0);
    EXPECT_EQ(polylineWidth, 30);
}

TEST(DrawChartLine, LabelsTheValueAndTheText)
{
    struct Case {
        const char* name;
        bool showValue;
        float value;
        const char* label;
        const char* text;
    };
    // Values take two decimals, with a third only in the 1.255 case below 2. With the label avg
    // the value is rounded whole, 12.6 to 13. The label is trimmed and follows the value after a
    // blank.
    const Case cases[] = {
        {"1.5 with two decimals", true, 1.5f, "", "1.50"},
        {"1.25", true, 1.25f, "", "1.25"},
        {"a third decimal below 2", true, 1.255f, "", "1.255"},
        {"12.3456", true, 12.3456f, "", "12.35"},
        {"an average volume is whole", true, 12.6f, "avg", "13 avg"},
        {"label alone", false, 5, "  Target ", "Target"},
        {"value and label", true, 3, "Target", "3.00 Target"},
    };
    for (const Case& c : cases) {
        Recording r;
        LayerDC dc = r.dc();
        int32_t width = 0;
        LineLabel label;
        label.ShowValue = c.showValue;
        label.Value = c.value;
        label.Label = c.label;
        DrawChartLine(dc, 2000, 8000, 6000, 9000, PenStyle::Solid, width, 0, label);
        const auto texts = charttest::textsOf(r.layer);
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_EQ(texts[0].text, QString::fromUtf8(c.text)) << c.name;
        // Each label sits 100 right of the line's end X (6000 + 100) and 350 above its end Y.
        EXPECT_EQ(texts[0].at, QPoint(6100, 9000 - 350)) << c.name;
    }
}

TEST(DrawChartLine, LabelPlacement)
{
    {
        // A blank label without a value draws the line alone.
        Recording r;
        LayerDC dc = r.dc();
        int32_t width = 0;
        LineLabel label;
        label.Label = "   ";
        DrawChartLine(dc, 2000, 8000, 6000, 9000, PenStyle::Solid, width, 0, label);
        // Only the line command is recorded, with no text.
        EXPECT_EQ(r.layer.commandCount(), 1u);
    }
    {
        // Lifts 1 to 3 raise the label 950 units; any other lift 350.
        Recording r;
        LayerDC dc = r.dc();
        for (int16_t lift : {1, 3, 7}) {
            int32_t width = 0;
            LineLabel label;
            label.Label = "L";
            label.Lift = lift;
            DrawChartLine(dc, 2000, 8000, 6000, 9000, PenStyle::Solid, width, 0, label);
        }
        const auto texts = charttest::textsOf(r.layer);
        ASSERT_EQ(texts.size(), 3u);
        // 9000 - 950 = 8050 for lifts 1 and 3, and 9000 - 350 = 8650 for lift 7.
        EXPECT_EQ(texts[0].at.y(), 8050);
        EXPECT_EQ(texts[1].at.y(), 8050);
        EXPECT_EQ(texts[2].at.y(), 8650);
    }
    {
        // "Right Scale": ten characters, right-aligned, left of the start.
        Recording r;
        r.settings.RightScale = true;
        LayerDC dc = r.dc();
        int32_t width = 0;
        LineLabel label;
        label.ShowValue = true;
        label.Value = 3;
        label.Label = "Target";
        // With RightScale the label is cut to ten characters, so "3.00 Target" loses its last
        // letter. It is placed by the start: X is 9000 less its pixel width times 15 less 300, and
        // Y is the start's 8000 less 350.
        DrawChartLine(dc, 9000, 8000, 12000, 9000, PenStyle::Solid, width, 0, label);
        label.Label.clear();
        label.Value = 5;
        label.AtLeftEdge = true;
        // AtLeftEdge puts the label at X 0, and a value alone is padded on the left to ten
        // characters.
        DrawChartLine(dc, 9000, 8000, 12000, 9000, PenStyle::Solid, width, 0, label);
        const auto texts = charttest::textsOf(r.layer);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, QStringLiteral("3.00 Targe"));
        const double twips = 15.0 * textWidthPixels(defaultChartFont(), texts[0].text);
        EXPECT_EQ(texts[0].at, QPoint(static_cast<int>(std::lround(9000 - twips - 300)), 8000 - 350));
        EXPECT_EQ(texts[1].text, QStringLiteral("      5.00"));
        EXPECT_EQ(texts[1].at, QPoint(0, 8000 - 350));
    }
}

TEST(Primitives, ShapesRecordTheirBoxes)
{
    Recording r;
    LayerDC dc = r.dc();
    // The 100.5 radius gives the 900 to 1100 box, the same as radius 100.
    DrawCircleOrDisc(dc, 1000, 1000, 100.5f, PenStyle::Solid, 0, 0, false);
    DrawCircleOrDisc(dc, 1000, 1000, 100, PenStyle::Solid, 0, 0, true);
    DrawHalfEllipse(dc, 5000, 31000, 1000, 2000, true, PenStyle::Solid, 0, 0);
    DrawHalfEllipse(dc, 5000, 10000, 1000, 2000, false, PenStyle::Solid, 0, 0);
    DrawBoxOutline(dc, 10, 20, 30, 40, PenStyle::Solid, 1, 0);
    DrawFilledBox(dc, 10, 20, 30, 40, PenStyle::Solid, 1, 0x00FF00);
    const QPoint marks[] = {{100, 200}, {300, 400}};
    DrawPointMarks(dc, marks, PenStyle::Solid, 0, 0);
    DrawPointMarks(dc, marks, PenStyle::Solid, 41, 0);

    const auto& commands = r.layer.commands();
    // Ten commands: circle, disc, two half ellipses, box outline and filled box, then two pixels
    // for the width-0 marks and two segments for the width-41 marks.
    ASSERT_EQ(commands.size(), 10u);
    auto pointsOf = [&](std::size_t n) {
        const auto span = r.layer.points(commands[n]);
        return std::vector<QPoint>(span.begin(), span.end());
    };
    // A circle outline: the whole ellipse, nothing filled.
    EXPECT_EQ(commands[0].shape, Layer::Shape::Arc);
    EXPECT_EQ(pointsOf(0), (std::vector<QPoint>{{900, 900}, {1100, 1100}, {900, 900}, {900, 900}}));
    EXPECT_EQ(commands[1].shape, Layer::Shape::Ellipse);
    EXPECT_EQ(commands[1].brush.Kind, BrushKind::Solid);
    // The lower half, its box held above 31800; the upper half from right to left.
    EXPECT_EQ(pointsOf(2), (std::vector<QPoint>{{4000, 29000}, {6000, 31800}, {4000, 31000}, {6000, 31000}}));
    // The upper half keeps its full box, 10000 plus or minus 2000. The lower half before it would
    // reach 31000 + 2000 = 33000, but its box stops at 31800.
    EXPECT_EQ(pointsOf(3), (std::vector<QPoint>{{4000, 8000}, {6000, 12000}, {6000, 10000}, {4000, 10000}}));
    EXPECT_EQ(pointsOf(4), (std::vector<QPoint>{{10, 20}, {30, 20}, {30, 40}, {10, 40}, {10, 20}}));
    EXPECT_EQ(commands[5].brush, (Brush{BrushKind::Solid, 0x00FF00}));
    EXPECT_EQ(commands[6].shape, Layer::Shape::Pixel);
    // A width-41 mark is a level segment 20 each side of its point, from 100 - 20 = 80 to 120.
    EXPECT_EQ(pointsOf(8), (std::vector<QPoint>{{80, 200}, {120, 200}}));
}

TEST(Primitives, XMarksAndTextsUseTheirColours)
{
    Recording r;
    // Colour entries are numbered from 1, so entry Text lives at index Text - 1.
    r.settings.SystemColourTable[ColourEntry::Text - 1] = 0x123456;
    LayerDC dc = r.dc();
    DrawXMark(dc, 1000, 1000, 100, 0xFF);
    WriteChartText(dc, 50, 60, QStringLiteral("Note"));
    const auto lines = charttest::linesOf(r.layer);
    ASSERT_EQ(lines.size(), 2u);
    // The X mark is the two diagonals of the box 100 around the centre, drawn with width 1.
    EXPECT_EQ(lines[0].from, QPoint(900, 900));
    EXPECT_EQ(lines[1].from, QPoint(1100, 900));
    EXPECT_EQ(lines[1].pen.Width, 1);
    const auto& text = r.layer.commands().back();
    // The text takes the table's Text colour, and the dc keeps it as its current text colour after
    // the call.
    EXPECT_EQ(text.textColour, std::optional<uint32_t>(0x123456));
    EXPECT_EQ(dc.textColour(), std::optional<uint32_t>(0x123456));
}

TEST(ShapeHelpers, FillAreaToBaselineClosesTheCurve)
{
    Recording r;
    LayerDC dc = r.dc();
    PointBuffer points;
    for (int i = 0; i < 10; ++i)
        points.emplace_back(1000 + 100 * i, 5000 + 10 * i);
    int32_t count = 10;
    // Two baseline corners are appended, first the last point's X and then the first point's X,
    // both at Y 20000. count grows from 10 to 12 through its reference.
    FillAreaToBaseline(dc, points, count, PenStyle::Solid, 0, 0xC0C0C0, 0, 20000);
    EXPECT_EQ(count, 12);
    const auto polygons = charttest::commandsOf(r.layer, Layer::Shape::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    const auto corners = r.layer.points(*polygons[0]);
    ASSERT_EQ(corners.size(), 12u);
    EXPECT_EQ(corners[10], QPoint(1900, 20000));
    EXPECT_EQ(corners[11], QPoint(1000, 20000));
    EXPECT_EQ(polygons[0]->brush.Kind, BrushKind::Cross);

    count = 3;
    points.resize(3);
    // This call differs in colour (0 rather than 0xC0C0C0) and in the argument before the baseline
    // (1 rather than 0). Its brush is DiagonalCross instead of Cross.
    FillAreaToBaseline(dc, points, count, PenStyle::Solid, 0, 0, 1, 20000);
    EXPECT_EQ(r.layer.commands().back().brush.Kind, BrushKind::DiagonalCross);
}

TEST(ShapeHelpers, ArcsThroughTwoPoints)
{
    Recording r;
    LayerDC dc = r.dc();
    // The centre takes the right point's X and the left point's Y, and the radii are the gaps
    // between the points. That gives (4000, 10000) with radii 2000 here. The third call's centre
    // is (4000, 8000), and its arc runs below, from (2000, 8000) to (6000, 8000).
    DrawArcThroughPoints(dc, 2000, 10000, 4000, 8000, PenStyle::Solid, 0, 0);
    DrawArcThroughPoints(dc, 4000, 8000, 2000, 10000, PenStyle::Solid, 0, 0); // the same arc, points swapped
    DrawArcThroughPoints(dc, 2000, 8000, 4000, 10000, PenStyle::Solid, 0, 0);
    // The box is recorded left corner first, and its two arc points are left at (0, 0).
    DrawEllipseInBox(dc, 4000, 8000, 2000, 10000, PenStyle::Solid, 0, 0);
    auto pointsOf = [&](std::size_t n) {
        const auto span = r.layer.points(r.layer.commands()[n]);
        return std::vector<QPoint>(span.begin(), span.end());
    };
    // The upper half of the ellipse centred at (4000, 10000) with radii 2000,
    // from (6000, 10000) over (4000, 8000) to (2000, 10000).
    const std::vector<QPoint> upper{{2000, 8000}, {6000, 12000}, {6000, 10000}, {2000, 10000}};
    EXPECT_EQ(pointsOf(0), upper);
    EXPECT_EQ(pointsOf(1), upper);
    EXPECT_EQ(pointsOf(2), (std::vector<QPoint>{{2000, 10000}, {6000, 6000}, {2000, 8000}, {6000, 8000}}));
    EXPECT_EQ(pointsOf(3), (std::vector<QPoint>{{2000, 10000}, {4000, 8000}, {0, 0}, {0, 0}}));
}

TEST(ShapeHelpers, LineAnglesAndPitchforks)
{
    // Y grows downward, so a line climbing toward smaller Y has a positive angle. A vertical line
    // gives exactly 90.
    EXPECT_NEAR(GetLineAngle(1500, 10000, 2500, 9000), 45, 1e-4);
    EXPECT_NEAR(GetLineAngle(1500, 10000, 2500, 11000), -45, 1e-4);
    EXPECT_EQ(GetLineAngle(1500, 10000, 1500, 5000), 90);

    // A median rising at 45 degrees from A leaves the plot's top before X 18000.
    PitchforkLines rising = CalculatePitchforkLines({QPoint(2000, 15000), QPoint(5000, 12000), QPoint(3000, 14000)});
    // The points are taken in order of X, with the leftmost as the handle. The median runs from
    // (2000, 15000) toward the middle of the other two, (4000, 13000), a slope of -1. It therefore
    // meets Y 1000 after 14000 units, at X 16000.
    EXPECT_FLOAT_EQ(rising[0].X1, 2000);
    EXPECT_NEAR(rising[0].X2, 16000, 0.5);
    EXPECT_FLOAT_EQ(rising[0].Y2, 1000);
    EXPECT_FLOAT_EQ(rising[1].X1, 3000); // B and C in order of X
    EXPECT_FLOAT_EQ(rising[2].X1, 5000);

    // A falling median that would pass below the pane ends on its bottom.
    PitchforkLines falling = CalculatePitchforkLines({QPoint(9000, 14000), QPoint(2000, 10000), QPoint(4000, 12000)});
    // Sorted by X, the handle is (2000, 10000) and the middle of the others is (6500, 13000). Y
    // falls 3000 for every 4500 of X, so the 10000 down to Y 20000 take 15000 of X, ending at X
    // 17000.
    EXPECT_FLOAT_EQ(falling[0].X1, 2000);
    EXPECT_FLOAT_EQ(falling[0].Y2, 20000);
    EXPECT_LT(falling[0].X2, 18000);

    // A vertical median drops to the bottom edge; a level one runs to X 18000.
    PitchforkLines vertical = CalculatePitchforkLines({QPoint(2000, 15000), QPoint(2000, 10000), QPoint(2000, 6000)});
    EXPECT_FLOAT_EQ(vertical[0].X2, 2000);
    EXPECT_FLOAT_EQ(vertical[0].Y2, 20000);
    PitchforkLines level{};
    // Line number 2 is element 1 of the array.
    ExtendPitchforkLine(level, 3000, 7000, 0, 2);
    EXPECT_FLOAT_EQ(level[1].X2, 18000);
    EXPECT_FLOAT_EQ(level[1].Y2, 7000);

    tqtest::ScriptedMessageBox messages;
    // The fourth argument 120 is refused with a beep.
    ExtendPitchforkLine(level, 3000, 7000, 120, 2);
    EXPECT_EQ(messages.beeps(), 1);
    EXPECT_FLOAT_EQ(level[1].Y2, 7000); // left as it was
}

TEST(ShapeHelpers, FanLinesAreClippedIntoThePricePlot)
{
    const float angle = static_cast<float>(45 * 3.14159265 / 180);
    float x = 5000;
    float y = -500;
    // At 45 degrees the X move equals the Y move. A Y of -500 becomes 1000, 1500 lower, and X
    // moves back 1500 to 3500. A Y of 21000 comes up 1000 to 20000, and X moves on 1000 to 6000.
    ClipFanLineToPane(angle, x, y);
    EXPECT_NEAR(x, 3500, 0.01);
    EXPECT_EQ(y, 1000);
    x = 5000;
    y = 21000;
    ClipFanLineToPane(angle, x, y);
    EXPECT_NEAR(x, 6000, 0.01);
    EXPECT_EQ(y, 20000);
    // A Y of 500 is left as it is, and so is X.
    x = 5000;
    y = 500;
    ClipFanLineToPane(angle, x, y);
    EXPECT_EQ(x, 5000);
    EXPECT_EQ(y, 500);
}
