/*
 * Draws an arrow or triangle marker with its tip at a chart point, pointing in one of four
 * directions, with an optional text placed around it. DrawArrowMarker first normalises the
 * caller's text, text position and size in place, and reduces the kind to a direction with
 * ArrowDirection. It then gets the marker's extents from extentsOf, its polygon from outline and,
 * when there is text to show, the text's corner from textCorner. Extents are in logical units
 * scaled by the size. The text's pixel measures are turned into the same units through the price
 * pane's client size and font, read from the layer's display surfaces.
 */
#include <chart/drawing/ArrowDrawing.h>

#include <chart/geometry/ScalingFunctions.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QFontMetrics>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace chart {

namespace {

QPoint rounded(double x, double y)
{
    return {platform::toInt32(x), platform::toInt32(y)};
}

// The extent across the direction (kinds 0 and 1) or along it (2 and 3), W,
// and the other extent, H, in units of the size.
struct Extents {
    double W;
    double H;
};

// A triangle is 6 by 12 sizes in any direction; an arrow is 8 by 6 up, 8 by 8 right and 6 by 8
// otherwise. Example: size 3 up gives W 24 and H 18.
Extents extentsOf(int direction, bool triangle, double size)
{
    if (triangle)
        return {6 * size, 12 * size};
    switch (direction) {
    case ArrowKind::Up: return {8 * size, 6 * size};
    case ArrowKind::Right: return {8 * size, 8 * size};
    default: return {6 * size, 8 * size};
    }
}

// The outline from the tip round the body.
std::vector<QPoint> outline(int direction, bool triangle, QPoint tip, Extents e)
{
    const double x = tip.x();
    const double y = tip.y();
    const double w = e.W;
    const double h = e.H;
    std::vector<QPoint> points{tip};
    auto add = [&](double px, double py) { points.push_back(rounded(px, py)); };
    switch (direction) {
    case ArrowKind::Down:
        if (triangle) {
            add(x - w / 2, y - h);
            add(x + w / 2, y - h);
        } else {
            add(x + w / 2, y - h);
            add(x + w / 4, y - h);
            add(x + w / 4, y - 2 * h);
            add(x - w / 4, y - 2 * h);
            add(x - w / 4, y - h);
            add(x - w / 2, y - h);
        }
        break;
    case ArrowKind::Up:
        if (triangle) {
            add(x - w / 2, y + h);
            add(x + w / 2, y + h);
        } else {
            add(x - w / 2, y + h);
            add(x - w / 4, y + h);
            add(x - w / 4, y + 2 * h);
            add(x + w / 4, y + 2 * h);
            add(x + w / 4, y + h);
            add(x + w / 2, y + h);
        }
        break;
    case ArrowKind::Left:
        if (triangle) {
            add(x + w, y - h / 2);
            add(x + w, y + h / 2);
        } else {
            add(x + w, y + h / 2);
            add(x + w, y + h / 4);
            add(x + 2 * w, y + h / 4);
            add(x + 2 * w, y - h / 4);
            add(x + w, y - h / 4);
            add(x + w, y - h / 2);
        }
        break;
    case ArrowKind::Right:
        if (triangle) {
            add(x - w, y + h / 2);
            add(x - w, y - h / 2);
        } else {
            add(x - w, y - h / 2);
            add(x - w, y - h / 4);
            add(x - 2 * w, y - h / 4);
            add(x - 2 * w, y + h / 4);
            add(x - w, y + h / 4);
            add(x - w, y + h / 2);
        }
        break;
    default:
        break;
    }
    return points;
}

// The top-left corner of a text tw by th (logical units) at a position
// around the marker. The down arrow keeps its text clear of its body; the
// up arrow's text touches the tip and the head's base.
QPoint textCorner(int direction, uint8_t position, QPoint tip, Extents e, double tw, double th)
{
    const double x = tip.x();
    const double y = tip.y();
    const double w = e.W;
    const double h = e.H;
    const double hw = tw / 2;
    using namespace ArrowText;
    switch (direction) {
    case ArrowKind::Down:
        switch (position) {
        case Above: return rounded(x - hw, y - th - 1.1 * h);
        case Right: return rounded(x + 0.6 * w, y - h - 50);
        case Below: return rounded(x - hw, y);
        default: return rounded(x - tw - 1.1 * w, y - h);
        }
    case ArrowKind::Up:
        switch (position) {
        case Above: return rounded(x - hw, y - th);
        case Right: return rounded(x + 0.6 * w, y);
        case Below: return rounded(x - hw, y + h);
        default: return rounded(x - tw - w / 2, y);
        }
    case ArrowKind::Left:
        switch (position) {
        case Above: return rounded(x - hw, y - th - h / 2);
        case Right: return rounded(x + w + 50, y - th / 2);
        case Below: return rounded(x - hw, y + h / 2);
        default: return rounded(x - tw - 50, y - th / 2);
        }
    default:
        switch (position) {
        case Above: return rounded(x - hw, y - th - h / 2);
        case Right: return rounded(x + 50, y - th / 2);
        case Below: return rounded(x - hw, y + h / 2);
        default: return rounded(x - tw - 1.1 * w - 50, y - th / 2);
        }
    }
}

} // namespace

int ArrowDirection(int kind)
{
    // The sign is dropped and kinds from 200 up are taken modulo 200. Example: -203 gives 3; 450
    // gives 50, which is beyond Right and draws nothing.
    int k = std::abs(kind);
    if (k > 199)
        k %= 200;
    return k;
}

void DrawArrowMarker(LayerDC& dc, float x, float y, int kind, uint32_t colour, int shape, int16_t& size,
                     std::string& text, uint8_t& textPosition)
{
    const int direction = ArrowDirection(kind);
    text = platform::text::trim(text);
    // Positions past Left become None; the text, position and size are normalised in place even
    // for a kind that then draws nothing.
    if (textPosition > ArrowText::Left)
        textPosition = ArrowText::None;
    // A size of 0 is replaced by the default and handed back to the caller.
    if (size == 0)
        size = kDefaultArrowSize;
    // Kinds outside the four directions have no shape to draw or to place a
    // text by.
    if (direction > ArrowKind::Right)
        return;

    const QPoint tip = rounded(x, y);
    const bool triangle = shape == kArrowTriangle;
    const Extents e = extentsOf(direction, triangle, size);
    const std::vector<QPoint> points = outline(direction, triangle, tip, e);
    dc.polygon(points, Pen{PenStyle::Solid, 1, colour}, Brush{BrushKind::Solid, colour});

    DisplaySurfaces* surfaces = dc.env().Surfaces;
    // No text is drawn without a text, a position or the layer's display surfaces.
    if (text.empty() || textPosition == ArrowText::None || !surfaces)
        return;
    // Measured as the price pane's picture box measures it, in its share of
    // the logical extent.
    const QSize pane = surfaces->clientSize(DisplayAreaId::Price);
    // An empty pane has no scale to measure the text by.
    if (pane.width() <= 0 || pane.height() <= 0)
        return;
    const QFont font = surfaces->areaFont(DisplayAreaId::Price);
    const QString shown = platform::qt::toQString(text);
    // Pixels become logical units by the pane's share of kLogicalExtent. Example: a text 40 pixels
    // wide in a 400-pixel pane takes a tenth of kLogicalExtent.
    const double tw = textWidthPixels(font, shown) * static_cast<double>(kLogicalExtent) / pane.width();
    const double th = QFontMetrics(font).height() * static_cast<double>(kLogicalExtent) / pane.height();
    dc.textOut(textCorner(direction, textPosition, tip, e, tw, th), shown, TextFit::Label);
}

} // namespace chart
