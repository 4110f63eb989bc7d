/*
 * Turns chart primitives into commands on a LayerDC, resolving pen width from the chart settings
 * and show mode as it goes, and does the geometry behind pitchfork and fan lines. Several calls
 * take the width by reference and write back the width they used, so callers reset it between
 * strokes. MarkPointCaret and MarkPointCross draw straight onto a PictureBox, and DrawRoundedBox
 * onto a QPainter. Coordinates are logical units whose Y grows downward, bounded by kPlotLeft,
 * kPlotRight, kPriceTop and kLogicalExtent.
 */
#include <chart/drawing/DrawingFunctions.h>

#include <chart/drawing/PictureBox.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

constexpr double kPi = 3.14159265;

int32_t whole(double value)
{
    return platform::toInt32(value);
}

QPoint point(double x, double y)
{
    return {whole(x), whole(y)};
}

} // namespace

// Short lines (X span at most 500) get 30, and a level line across the whole plot gets 60. Any
// other line gets the pane's base (5 price, 10 indicator through volume, 0 elsewhere), reduced by
// its relative rise and multiplied by 30. For example, in the price pane with y1=1000 and y2=500:
// r=0.5, w=2.5, width 75. A shorter level line there gets 150.
int32_t GetShowModeLineWidth(float y1, float y2, float x1, float x2, int displayArea)
{
    double base = 0;
    if (displayArea == DisplayAreaId::Price)
        base = 5;
    else if (displayArea >= DisplayAreaId::Indicator && displayArea <= DisplayAreaId::Volume)
        base = 10;
    if (std::fabs(x2 - x1) <= 500)
        return 30;
    if (y1 == y2 && x1 == kPlotLeft && x2 == kPlotRight)
        return 60;
    // A long line with both ends on the top edge is level: it gets the
    // width of any other level line.
    const double highest = std::max(y1, y2);
    const double r = highest > 0 ? std::fabs(y1 - y2) / highest : 0;
    const double w = base - base * r;
    if (w <= 0)
        return 30;
    return whole(w * 30);
}

// Returns the label text alone when ShowValue is off; otherwise the formatted value followed by
// the trimmed label after a space. Values of 2 or more get two decimals, smaller ones an optional
// third, and a label reading AVG in any case gets none.
std::string LineLabelText(const LineLabel& label)
{
    const std::string text = platform::text::trim(label.Label);
    if (!label.ShowValue)
        return text;
    // An average volume reads as a whole number.
    const char* pattern = platform::text::upper(text) == "AVG" ? "0" : label.Value >= 2 ? "0.00" : "0.00#";
    const std::string value = platform::formatNumber(label.Value, pattern);
    return text.empty() ? value : value + " " + text;
}

LinePoints DrawChartLine(LayerDC& dc, float x1, float y1, float x2, float y2, int32_t penStyle, int32_t& width,
                         uint32_t colour, const LineLabel& label)
{
    const ChartSettings& settings = dc.settings();
    // Width is in-out: 0 asks for the settings' width, show mode overrides either, and the caller
    // gets back the width drawn.
    if (width == 0)
        width = settings.LineWidth;
    if (settings.ShowMode)
        width = GetShowModeLineWidth(y1, y2, x1, x2, dc.env().CurrentDisplayArea);

    // The returned ends are the rounded points actually recorded.
    const LinePoints ends{whole(x1), whole(y1), whole(x2), whole(y2)};
    dc.line(QPoint(ends.X1, ends.Y1), QPoint(ends.X2, ends.Y2), Pen{penStyle, width, colour});

    // Most lines (every stroke of a bar chart) carry no label at all.
    if (!label.ShowValue && (label.Label.empty() || platform::text::trim(label.Label).empty()))
        return ends;
    std::string text = LineLabelText(label);
    // Lift 1 to 3 raises the label 950 units above the line; any other value raises it 350.
    const double lift = label.Lift >= 1 && label.Lift <= 3 ? 950 : 350;
    if (!settings.RightScale) {
        // Without a right scale, the label starts 100 units right of the line's second end.
        dc.textOut(point(x2 + 100.0, y2 - lift), platform::qt::toQString(text), TextFit::Label);
        return ends;
    }
    // Right-aligned in a field of ten characters, left of the line's start.
    constexpr std::size_t kField = 10;
    const std::size_t length = platform::text::charCount(text);
    // For example, "12.50 MA" has 8 characters and gets two leading spaces; a longer text keeps
    // its first ten.
    text = length >= kField ? platform::text::leftChars(text, kField) : std::string(kField - length, ' ') + text;
    const QString field = platform::qt::toQString(text);
    double x = 0;
    if (!label.AtLeftEdge) {
        const QFont font = dc.env().Surfaces ? dc.env().Surfaces->windowFont() : defaultChartFont();
        // The window measures in its own scale, twips.
        const double w = platform::twipsFromPixels(textWidthPixels(font, field));
        // The field ends 300 units left of the line's start; a label at the left edge starts at X
        // 0 instead.
        x = x1 - w - 300;
    }
    dc.textOut(point(x, y1 - lift), field, TextFit::Label);
    return ends;
}

void DrawLineToMetaFile(Layer& layer, const DrawEnv& env, float x1, float y1, float x2, float y2, int32_t penStyle,
                        int32_t& width, uint32_t colour, bool showValue, float value)
{
    // Opens a recording context on the layer for this one line; the label carries only the value,
    // with no text.
    LayerDC dc(layer, env);
    LineLabel label;
    label.ShowValue = showValue;
    label.Value = value;
    DrawChartLine(dc, x1, y1, x2, y2, penStyle, width, colour, label);
}

void WriteChartText(LayerDC& dc, int32_t x, int32_t y, const QString& text)
{
    dc.setTextColour(dc.settings().colour(ColourEntry::Text));
    dc.textOut(QPoint(x, y), text);
}

void DrawPolyline(LayerDC& dc, std::span<const QPoint> points, int32_t penStyle, int32_t& width, uint32_t colour)
{
    // Show mode forces width 30 and writes it back to the caller.
    if (dc.settings().ShowMode)
        width = 30;
    dc.polyline(points, Pen{penStyle, width, colour});
}

void DrawPointMarks(LayerDC& dc, std::span<const QPoint> points, int32_t penStyle, int32_t markWidth, uint32_t colour)
{
    for (const QPoint& p : points) {
        // Width 0 records a single pixel. Otherwise each mark is a level dash markWidth units
        // wide, centred on the point and drawn with a hairline pen; 75 runs from x-37.5 to x+37.5,
        // rounded.
        if (markWidth == 0) {
            dc.pixel(p, colour);
            continue;
        }
        dc.line(point(p.x() - markWidth / 2.0, p.y()), point(p.x() + markWidth / 2.0, p.y()),
                Pen{penStyle, 0, colour});
    }
}

void DrawBoxOutline(LayerDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penStyle, int32_t width,
                    uint32_t colour)
{
    // The fifth point repeats the first to close the outline.
    const QPoint corners[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    dc.polyline(corners, Pen{penStyle, width, colour});
}

void DrawFilledBox(LayerDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penStyle, int32_t width,
                   uint32_t colour)
{
    // Pen and brush share the colour, so the box shows no separate border.
    dc.rectangle(QPoint(x1, y1), QPoint(x2, y2), Pen{penStyle, width, colour}, Brush{BrushKind::Solid, colour});
}

void DrawCircleOrDisc(LayerDC& dc, int32_t x, int32_t y, float radius, int32_t penStyle, int32_t width,
                      uint32_t colour, bool filled)
{
    const QPoint topLeft = point(x - static_cast<double>(radius), y - static_cast<double>(radius));
    const QPoint bottomRight = point(x + static_cast<double>(radius), y + static_cast<double>(radius));
    const Pen pen{penStyle, width, colour};
    if (filled)
        dc.ellipse(topLeft, bottomRight, pen, Brush{BrushKind::Solid, colour});
    else
        dc.arc(topLeft, bottomRight, topLeft, topLeft, pen);
}

void DrawHalfEllipse(LayerDC& dc, int32_t x, int32_t y, float radiusX, float radiusY, bool lowerHalf,
                     int32_t penStyle, int32_t width, uint32_t colour)
{
    const int32_t left = whole(x - static_cast<double>(radiusX));
    const int32_t top = whole(y - static_cast<double>(radiusY));
    const int32_t right = whole(x + static_cast<double>(radiusX));
    const int32_t bottom = std::min(whole(y + static_cast<double>(radiusY)), 31800);
    const Pen pen{penStyle, width, colour};
    // Arcs sweep counter-clockwise on screen from start to end. Going from the left end of the
    // centre row to the right end traces the lower half; the reverse traces the upper half.
    if (lowerHalf)
        dc.arc(QPoint(left, top), QPoint(right, bottom), QPoint(left, y), QPoint(right, y), pen);
    else
        dc.arc(QPoint(left, top), QPoint(right, bottom), QPoint(right, y), QPoint(left, y), pen);
}

void DrawXMark(LayerDC& dc, float x, float y, float halfSize, uint32_t colour)
{
    int32_t width = 0;
    DrawChartLine(dc, x - halfSize, y - halfSize, x + halfSize, y + halfSize, PenStyle::Solid, width, colour);
    // Reset because the first call wrote back its resolved width; each diagonal resolves its own.
    width = 0;
    DrawChartLine(dc, x + halfSize, y - halfSize, x - halfSize, y + halfSize, PenStyle::Solid, width, colour);
}

void MarkPointCaret(PictureBox& box, float x, float y, float size, uint32_t colour, const QString& label)
{
    // Two arms run from the apex at (x, y), each 1.5×size across and toward larger y, one to each
    // side. The label sits half a size left of the apex and one size past it.
    box.Line(x, y, x + 1.5 * size, y + 1.5 * size, colour);
    box.Line(x, y, x - 1.5 * size, y + 1.5 * size, colour);
    if (label.isEmpty())
        return;
    box.setCurrentPosition(x - size / 2, y + size);
    box.Print(label);
}

void MarkPointCross(PictureBox& box, float x, float y, float size, uint32_t colour, const QString& label)
{
    box.Line(x - size, y - size, x + size, y + size, colour);
    box.Line(x + size, y - size, x - size, y + size, colour);
    if (label.isEmpty())
        return;
    // The label starts right of the cross, level with its top arm.
    box.setCurrentPosition(x + 1.5 * size, y - size);
    box.Print(label);
}

void DrawCircle(LayerDC& dc, float x, float y, float radius, uint32_t colour)
{
    DrawCircleOrDisc(dc, whole(x), whole(y), radius, PenStyle::Solid, 0, colour, false);
}

void FillAreaToBaseline(LayerDC& dc, PointBuffer& points, int32_t& count, int32_t penStyle, int32_t width,
                        uint32_t colour, int32_t hatch, int32_t baselineY)
{
    // Count is clamped to the buffer. Zero or negative counts draw nothing and leave the buffer as
    // it was.
    const auto n = static_cast<std::size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(points.size())));
    if (n == 0)
        return;
    // Appends drops to the baseline under the last and first points, then the first point again.
    // For example, with n=3: [3]=(x2, base), [4]=(x0, base), [5]=p0. The polygon uses five points
    // and count becomes 5.
    points.resize(n + 3);
    points[n] = QPoint(points[n - 1].x(), baselineY);
    points[n + 1] = QPoint(points[0].x(), baselineY);
    points[n + 2] = points[0];
    count = static_cast<int32_t>(n) + 2;
    dc.polygon(std::span<const QPoint>(points.data(), n + 2), Pen{penStyle, width, colour},
               Brush{hatch == 1 ? BrushKind::DiagonalCross : BrushKind::Cross, colour});
}

namespace {

// Puts the left point first, unless the two points are level.
void leftPointFirst(float& x1, float& y1, float& x2, float& y2)
{
    if (x2 < x1 && y1 != y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
}

} // namespace

void DrawArcThroughPoints(LayerDC& dc, float x1, float y1, float x2, float y2, int32_t penStyle, int32_t width,
                          uint32_t colour)
{
    leftPointFirst(x1, y1, x2, y2);
    const double dx = std::fabs(x2 - x1);
    const double dy = std::fabs(y1 - y2);
    const Pen pen{penStyle, width, colour};
    // The box is centred at (x2, y1) with radii dx and dy, so the half arc ends at the first point
    // and passes through the second at its top or bottom. For example, (0,1000) and (100,400) give
    // a box of 0..200 by 400..1600, with the upper half running through (100,400).
    if (y1 > y2)
        dc.arc(point(x1, y2), point(x1 + 2 * dx, y1 + dy), point(x1 + 2 * dx, y1), point(x1, y1), pen);
    else
        dc.arc(point(x1, y2), point(x1 + 2 * dx, y1 - dy), point(x1, y1), point(x1 + 2 * dx, y1), pen);
}

void DrawEllipseInBox(LayerDC& dc, float x1, float y1, float x2, float y2, int32_t penStyle, int32_t width,
                      uint32_t colour)
{
    leftPointFirst(x1, y1, x2, y2);
    // Equal start and end points make a full ellipse inside the box.
    dc.arc(point(x1, y1), point(x2, y2), QPoint(0, 0), QPoint(0, 0), Pen{penStyle, width, colour});
}

float GetLineAngle(float x1, float y1, float x2, float y2)
{
    const double e = std::fabs(x2 - x1);
    // A vertical line reads 90 whichever way it points.
    if (e == 0)
        return 90;
    const double a = std::atan(std::fabs(y2 - y1) / e) * 180 / kPi;
    // The angle is positive when the second point is higher (smaller y); (0,0) to (100,-100) gives
    // 45.
    return static_cast<float>(y2 <= y1 ? a : -a);
}

void ExtendPitchforkLine(PitchforkLines& lines, float x, float y, float angle, int n)
{
    // n picks the first, second or third line; other values change nothing, and an angle beyond
    // ±90 beeps.
    if (n < 1 || n > 3)
        return;
    if (angle > 90 || angle < -90) {
        platform::Beep();
        return;
    }
    PitchforkLine& line = lines[static_cast<std::size_t>(n - 1)];
    line.X1 = x;
    line.Y1 = y;
    if (angle == 90 || angle == -90) {
        line.X2 = x;
        line.Y2 = kLogicalExtent;
        return;
    }
    if (angle == 0) {
        line.X2 = kPlotRight;
        line.Y2 = y;
        return;
    }
    // The angle is in degrees; a positive angle rises to the right, because y falls by
    // (kPlotRight-x)·tan.
    const double t = std::tan((angle < 0 ? angle + 360.0 : angle) * kPi / 180);
    line.X2 = kPlotRight;
    line.Y2 = static_cast<float>(y - (kPlotRight - x) * t);
    // An end past the top is pulled back along the line to kPriceTop, and one past the bottom to
    // kLogicalExtent.
    if (line.Y2 < kPriceTop) {
        line.X2 = static_cast<float>(x + (y - kPriceTop) / t);
        line.Y2 = kPriceTop;
    } else if (line.Y2 > kLogicalExtent) {
        line.X2 = static_cast<float>(x + (kLogicalExtent - y) / std::tan(std::fabs(angle) * kPi / 180));
        line.Y2 = kLogicalExtent;
    }
}

PitchforkLines CalculatePitchforkLines(const std::array<QPoint, 3>& points)
{
    QPoint a = points[0];
    QPoint b = points[1];
    QPoint c = points[2];
    // After these swaps, a is the leftmost point and b lies left of c unless the two are level.
    if (b.x() < a.x())
        std::swap(a, b);
    if (c.x() < a.x())
        std::swap(a, c);
    if (b.x() > c.x() && b.y() != c.y())
        std::swap(b, c);

    // (mx, my) is halfway between b and c. The median from a aims at it, and the lines from b and
    // c run parallel at the same angle.
    const double halfX = std::abs(b.x() - c.x()) / 2.0;
    const double halfY = std::abs(b.y() - c.y()) / 2.0;
    const bool cHigher = c.y() < b.y();
    const double mx = cHigher ? c.x() - halfX : b.x() + halfX;
    const double my = cHigher ? b.y() - halfY : b.y() + halfY;

    const float angle = GetLineAngle(static_cast<float>(a.x()), static_cast<float>(a.y()), static_cast<float>(mx),
                                     static_cast<float>(my));
    PitchforkLines lines{};
    ExtendPitchforkLine(lines, static_cast<float>(a.x()), static_cast<float>(a.y()), angle, 1);
    ExtendPitchforkLine(lines, static_cast<float>(b.x()), static_cast<float>(b.y()), angle, 2);
    ExtendPitchforkLine(lines, static_cast<float>(c.x()), static_cast<float>(c.y()), angle, 3);
    return lines;
}

void ClipFanLineToPane(float angle, float& x, float& y)
{
    // The angle is in radians here, unlike ExtendPitchforkLine. An end above 0 or below
    // kLogicalExtent slides along the line to kPriceTop or the bottom edge; a level line keeps its
    // X.
    const double t = std::tan(angle);
    // A level line never leaves the plot through its top or bottom.
    if (y < 0) {
        if (t != 0)
            x = static_cast<float>(x - (std::fabs(y) + kPriceTop) / t);
        y = kPriceTop;
    }
    if (y > kLogicalExtent) {
        if (t != 0)
            x = static_cast<float>(x + (y - kLogicalExtent) / t);
        y = kLogicalExtent;
    }
}

void DrawRoundedBox(QPainter& painter, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Saved and restored so the caller's pen and hints survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(platform::qt::colourFromRgb(0xFF9400), 2));
    // Right and bottom drop one pixel so the box stays within the given edges; the corners have a
    // 10-pixel radius.
    painter.drawRoundedRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), 10, 10);
    painter.restore();
}

} // namespace chart
