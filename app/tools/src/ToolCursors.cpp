/*
 * Builds the tool pointers. A table maps each pointer number to a picture, a black or white
 * variant and a hot spot. The painters draw that picture into a 32×32 transparent image.
 * ToolCursor turns the image into a cursor whose hot spot comes from the table; pointer 0 gives
 * the arrow and any unlisted number a plain cross. CursorForBackground picks the white variant's
 * number when the background colour is 0.
 */
#include <tools/ToolCursors.h>

#include <common/ProgramState.h>

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <map>

namespace tools {

namespace {

enum class Picture { FlatPencil, SlantPencil, UprightPencil, CrossText, ArcPencil3, ArcPencil1, ArrowText, Stub,
                     CrossArrow, PencilLines };

struct CursorSpec {
    Picture picture;
    bool white;
    QPoint hotSpot;
};

// Keyed by pointer number. Each hot spot repeats the point where that picture's tip, cross centre
// or arrow tip is drawn, so the click lands where the drawing points.
const std::map<int, CursorSpec>& cursorTable()
{
    static const std::map<int, CursorSpec> table = {
        {1000, {Picture::FlatPencil, false, {1, 15}}},   {1135, {Picture::SlantPencil, false, {19, 19}}},
        {1270, {Picture::UprightPencil, false, {14, 3}}}, {1550, {Picture::CrossText, false, {8, 17}}},
        {1551, {Picture::CrossText, true, {8, 17}}},      {1560, {Picture::ArcPencil3, false, {19, 19}}},
        {1562, {Picture::ArcPencil3, true, {19, 19}}},    {1561, {Picture::ArcPencil1, false, {19, 19}}},
        {1563, {Picture::ArcPencil1, true, {19, 19}}},    {1564, {Picture::ArrowText, false, {0, 8}}},
        {1565, {Picture::ArrowText, true, {0, 8}}},       {1800, {Picture::Stub, false, {19, 19}}},
        {1805, {Picture::CrossArrow, false, {8, 17}}},    {1807, {Picture::CrossArrow, true, {8, 17}}},
        {1810, {Picture::PencilLines, false, {7, 3}}},    {1802, {Picture::PencilLines, true, {7, 3}}},
    };
    return table;
}

// A pencil whose point lies at `point`, its body `length` long along the
// direction (dx, dy) from the point, 5 pixels wide.
void pencil(QPainter& p, QPointF point, QPointF direction, double length)
{
    // A half-width of 2.5 either side gives the 5-pixel body, assuming a unit direction such as
    // the 0.7071 diagonal. The first 6 pixels form the filled tip.
    const QPointF across(-direction.y() * 2.5, direction.x() * 2.5);
    const QPointF neck = point + direction * 6;
    const QPointF end = point + direction * length;
    p.drawPolygon(QPolygonF({point, neck + across, neck - across}));
    // The body is drawn unfilled, and the brush stays off for whatever the caller draws next.
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({neck + across, end + across, end - across, neck - across}));
    // A cross stroke 3 pixels short of the pencil's end.
    p.drawLine(end + across - direction * 3, end - across - direction * 3);
}

void smallText(QPainter& p, QPoint at, const char* text)
{
    QFont font("Liberation Sans");
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.drawText(at, text);
}

void cross(QPainter& p, QPoint centre)
{
    p.drawLine(centre.x() - 7, centre.y(), centre.x() + 7, centre.y());
    p.drawLine(centre.x(), centre.y() - 7, centre.x(), centre.y() + 7);
}

void draw(QPainter& p, Picture picture)
{
    const double slant = 0.7071;
    switch (picture) {
    case Picture::FlatPencil:
        pencil(p, {1, 15}, {1, 0}, 26);
        break;
    case Picture::SlantPencil:
        pencil(p, {19, 19}, {-slant, -slant}, 22);
        break;
    case Picture::UprightPencil:
        pencil(p, {14, 3}, {0, 1}, 26);
        break;
    case Picture::CrossText:
        cross(p, {8, 17});
        smallText(p, {12, 30}, "ABC");
        break;
    case Picture::ArcPencil3:
    case Picture::ArcPencil1: {
        pencil(p, {19, 19}, {-slant, -slant}, 20);
        p.setBrush(Qt::NoBrush);
        const int arcs = picture == Picture::ArcPencil3 ? 3 : 1;
        for (int i = 0; i < arcs; ++i) {
            const int r = 5 + 4 * i;
            // Quarter arcs centred on the pencil point, with radii 5, 9 and 13. Qt angles are in
            // sixteenths of a degree, so each arc sweeps 90° anticlockwise from six o'clock to
            // three o'clock.
            p.drawArc(QRect(19 - r, 19 - r, 2 * r, 2 * r), -90 * 16, 90 * 16);
        }
        break;
    }
    case Picture::ArrowText:
        p.drawPolygon(QPolygon({QPoint(0, 8), QPoint(0, 23), QPoint(4, 19), QPoint(7, 26), QPoint(9, 25),
                                QPoint(6, 18), QPoint(11, 18)}));
        smallText(p, {12, 16}, "ABC");
        break;
    case Picture::Stub:
        pencil(p, {19, 19}, {-slant, -slant}, 11);
        break;
    case Picture::CrossArrow:
        cross(p, {8, 17});
        p.drawLine(16, 9, 24, 1);
        p.drawPolygon(QPolygon({QPoint(24, 1), QPoint(19, 2), QPoint(23, 6)}));
        break;
    case Picture::PencilLines: {
        pencil(p, {7, 3}, {0, 1}, 26);
        // Only the style changes; the pen keeps its black or white colour for the three sample
        // lines.
        p.setPen(QPen(p.pen().color(), 1, Qt::SolidLine));
        p.drawLine(14, 8, 30, 8);
        p.setPen(QPen(p.pen().color(), 1, Qt::DashLine));
        p.drawLine(14, 16, 30, 16);
        p.setPen(QPen(p.pen().color(), 1, Qt::DotLine));
        p.drawLine(14, 24, 30, 24);
        break;
    }
    }
}

} // namespace

QImage ToolCursorPicture(int number)
{
    const auto it = cursorTable().find(number);
    if (it == cursorTable().end())
        return {};
    // A transparent fill means only the drawn strokes show in the cursor.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // One colour serves both the pen and the fill.
    const QColor colour = it->second.white ? Qt::white : Qt::black;
    p.setPen(QPen(colour, 1));
    p.setBrush(colour);
    draw(p, it->second.picture);
    return image;
}

QCursor ToolCursor(int pointer)
{
    // Pointer 0 gives the system arrow, and numbers missing from the table fall back to Qt's
    // cross.
    if (pointer == 0)
        return QCursor(Qt::ArrowCursor);
    const auto it = cursorTable().find(pointer);
    if (it == cursorTable().end())
        return QCursor(Qt::CrossCursor);
    return QCursor(QPixmap::fromImage(ToolCursorPicture(pointer)), it->second.hotSpot.x(), it->second.hotSpot.y());
}

int CursorForBackground(int normal, int white)
{
    // A background colour of 0 takes the white variant's number; every other colour takes the
    // normal one.
    return programState().BackgroundColour == 0 ? white : normal;
}

} // namespace tools
