/*
 * Draws the shell's button, panel and title pictures in code with QPainter, except the three
 * period buttons, whose pictures come from ToolBarFunctions resources. Each button goes through
 * buttonPicture: a transparent pixmap gets the raised face from drawFace, then a sign painted by
 * the caller's lambda, and a disabled button is then passed through greyed. drawSign holds one
 * case per main toolbar button number, and NotePadPicture reuses some of those cases through its
 * kSigns table. Sign coordinates are pixels of a 21-by-21 button, except PanelTogglePicture's,
 * which fit 18 by 18.
 */
#include "ShellPictures.h"

#include <common/ToolBarFunctions.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace ShellPictures {

namespace {

// Colours shared by the signs; the face, the folder, the paste board and a few other signs use
// their own literal colours.
const QColor kInk(0x20, 0x20, 0x20);
const QColor kBlue(0x20, 0x40, 0xC0);
const QColor kRed(0xC8, 0x20, 0x20);
const QColor kGreen(0x10, 0x80, 0x30);
const QColor kGrey(0xA0, 0xA0, 0xA0);

// Fills the rectangle with a vertical gradient, lighter at the top, then draws white top and left
// edges and grey bottom and right edges, so the button looks raised. buttonPicture passes a
// rectangle one pixel smaller than the pixmap, so the bottom and right edges land on the last row
// and column.
void drawFace(QPainter& p, const QRectF& r)
{
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0, QColor(0xF4, 0xF4, 0xF4));
    face.setColorAt(1, QColor(0xD4, 0xD4, 0xD4));
    p.fillRect(r, face);
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// Draws a filled triangle with its point at tip, facing along (dx, dy). Only the direction
// matters, because it is normalised. The base sits 4 px behind the tip and reaches 3 px to each
// side. Example: tip (10.5, 13) with direction (0, 1) gives corners (13.5, 9) and (7.5, 9). The
// outline uses whatever pen the caller has set.
void arrowHead(QPainter& p, QPointF tip, double dx, double dy, const QColor& colour)
{
    const double length = std::hypot(dx, dy);
    // A zero direction draws nothing instead of dividing by zero.
    if (length == 0)
        return;
    const double ux = dx / length, uy = dy / length;
    QPolygonF head({tip, tip - QPointF(ux * 4 - uy * 3, uy * 4 + ux * 3), tip - QPointF(ux * 4 + uy * 3, uy * 4 - ux * 3)});
    p.setBrush(colour);
    p.drawPolygon(head);
    // The brush is cleared so that later shapes drawn by the caller are not filled.
    p.setBrush(Qt::NoBrush);
}

// A lens of radius 5 with a thick handle toward the bottom right and a blue minus across the lens.
// When plus is true, a vertical stroke turns the minus into a plus. Buttons 12 (plus) and 13
// (minus) use it.
void magnifier(QPainter& p, bool plus)
{
    p.setPen(QPen(kInk, 1.5));
    p.drawEllipse(QPointF(8.5, 8.5), 5, 5);
    p.setPen(QPen(kInk, 2.5));
    p.drawLine(QPointF(12.5, 12.5), QPointF(17, 17));
    p.setPen(QPen(kBlue, 1.5));
    p.drawLine(QPointF(6, 8.5), QPointF(11, 8.5));
    if (plus)
        p.drawLine(QPointF(8.5, 6), QPointF(8.5, 11));
}

// Three price bars, each a vertical line from its high to its low. A left tick sits 2 px below the
// high and a right tick 2 px above the low.
void bars(QPainter& p)
{
    p.setPen(QPen(kBlue, 1.2));
    const double xs[] = {5, 10, 15};
    const double highs[] = {9, 5, 7}, lows[] = {16, 13, 15};
    for (int i = 0; i < 3; ++i) {
        p.drawLine(QPointF(xs[i], highs[i]), QPointF(xs[i], lows[i]));
        p.drawLine(QPointF(xs[i] - 2, highs[i] + 2), QPointF(xs[i], highs[i] + 2));
        p.drawLine(QPointF(xs[i], lows[i] - 2), QPointF(xs[i] + 2, lows[i] - 2));
    }
}

// Three candles, each with a wick reaching 2 px beyond its body at both ends. Button 17 draws them
// filled and button 18 draws them hollow.
void candles(QPainter& p, bool hollow)
{
    const double xs[] = {5, 10.5, 16};
    const double tops[] = {8, 5, 9}, bottoms[] = {14, 11, 15};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(xs[i], tops[i] - 2), QPointF(xs[i], bottoms[i] + 2));
        // The middle candle is always white. When the candles are filled, the first is green and
        // the last is red.
        p.setBrush(hollow || i == 1 ? QBrush(Qt::white) : QBrush(i == 0 ? kGreen : kRed));
        p.drawRect(QRectF(xs[i] - 2, tops[i], 4, bottoms[i] - tops[i]));
    }
    p.setBrush(Qt::NoBrush);
}

// Draws count lines across x 3 to 18, spread evenly from y 5 to y 16.
void horizontalLines(QPainter& p, const QColor& colour, Qt::PenStyle style, int count)
{
    p.setPen(QPen(colour, 1, style));
    for (int i = 0; i < count; ++i) {
        // Example: count 4 gives a step of 11/3, so the lines fall at 5, 8.67, 12.33 and 16. With
        // count 1, max keeps the divisor at 1 and the single line sits at y 5. Count 0 draws
        // nothing.
        const double y = 5 + i * (11.0 / std::max(1, count - 1));
        p.drawLine(QPointF(3, y), QPointF(18, y));
    }
}

// Paints the sign for one main toolbar button number. Numbers without a case leave only the face
// showing. Antialiasing is turned on here for every sign, and that includes the note pad buttons
// that are routed to this function.
void drawSign(QPainter& p, int button)
{
    p.setRenderHint(QPainter::Antialiasing);
    switch (button) {
    case 0: // catch-up data: an arrow into a tray
        p.setPen(QPen(kBlue, 1.5));
        p.drawLine(QPointF(10.5, 3), QPointF(10.5, 12));
        arrowHead(p, QPointF(10.5, 13), 0, 1, kBlue);
        p.setPen(QPen(kInk, 1.5));
        p.drawPolyline(QPolygonF({QPointF(4, 12), QPointF(4, 17), QPointF(17, 17), QPointF(17, 12)}));
        break;
    case 1: // print
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 3, 9, 6));
        p.setBrush(QColor(0xB0, 0xB0, 0xB0));
        p.drawRect(QRectF(3, 9, 15, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 13, 9, 5));
        break;
    case 2: // open: a folder
    case 3: // open an active chart: a folder with a chart line
        p.setPen(QPen(QColor(0x90, 0x70, 0x10), 1));
        p.setBrush(QColor(0xF0, 0xC8, 0x50));
        p.drawPolygon(QPolygonF({QPointF(3, 6), QPointF(8, 6), QPointF(9.5, 8), QPointF(18, 8), QPointF(18, 17),
                                 QPointF(3, 17)}));
        if (button == 3) {
            p.setPen(QPen(kRed, 1.5));
            p.drawPolyline(QPolygonF({QPointF(5, 15), QPointF(9, 11), QPointF(12, 13), QPointF(16, 9)}));
        }
        break;
    case 4: // play the active charts
        p.setPen(QPen(kGreen, 1));
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(16, 10.5), QPointF(6, 17)}));
        break;
    case 5: // save: a disk
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawRect(QRectF(3.5, 3.5, 14, 14));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 4, 9, 5));
        p.setBrush(QColor(0xD0, 0xD0, 0xD0));
        p.drawRect(QRectF(6.5, 12, 8, 5.5));
        break;
    case 6: // tile
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                p.drawRect(QRectF(3.5 + c * 7.5, 3.5 + r * 7.5, 6.5, 6.5));
        break;
    case 7: // clear all
        p.setPen(QPen(kRed, 2.5));
        p.drawLine(QPointF(5, 5), QPointF(16, 16));
        p.drawLine(QPointF(16, 5), QPointF(5, 16));
        break;
    // The braces give the local path its own scope inside the switch.
    case 8: { // undo
        p.setPen(QPen(kBlue, 1.8));
        QPainterPath path(QPointF(6, 8));
        path.cubicTo(QPointF(12, 3), QPointF(19, 9), QPointF(13, 16));
        p.drawPath(path);
        // The head sits at the curve's start, (6, 8), and points down and to the left, continuing
        // the bend of the curve.
        arrowHead(p, QPointF(4.5, 9.5), -1, 1, kBlue);
        break;
    }
    // Button 12 gets the plus magnifier and button 13 the minus one.
    case 12:
    case 13:
        magnifier(p, button == 12);
        break;
    case 14: // data window: a small table
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 3.5, 14, 14));
        for (double y : {7.5, 11.5})
            p.drawLine(QPointF(3.5, y), QPointF(17.5, y));
        p.drawLine(QPointF(9.5, 3.5), QPointF(9.5, 17.5));
        break;
    case 15:
        bars(p);
        break;
    case 16: // line chart
        p.setPen(QPen(kBlue, 1.5));
        p.drawPolyline(QPolygonF({QPointF(3, 15), QPointF(7, 10), QPointF(11, 12), QPointF(18, 5)}));
        break;
    case 17:
    case 18:
        candles(p, button == 18);
        break;
    case 19: // swing chart
        p.setPen(QPen(kInk, 1.2));
        p.drawPolyline(QPolygonF({QPointF(3, 14), QPointF(7, 6), QPointF(11, 13), QPointF(15, 4), QPointF(18, 9)}));
        break;
    case 20: // reset the drawing tools: the plain pointer
    case 21: // select a line: the pointer over a line
        if (button == 21) {
            p.setPen(QPen(kBlue, 1.2));
            p.drawLine(QPointF(3, 17), QPointF(18, 9));
        }
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(6, 15), QPointF(9, 12), QPointF(11.5, 17), QPointF(13, 16),
                                 QPointF(10.5, 11.5), QPointF(14, 11.5)}));
        break;
    case 22: // trend line
        p.setPen(QPen(kBlue, 1.5));
        p.drawLine(QPointF(4, 16), QPointF(17, 5));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(4, 16), 1.5, 1.5);
        p.drawEllipse(QPointF(17, 5), 1.5, 1.5);
        break;
    case 23: // channel
        p.setPen(QPen(kBlue, 1.5));
        p.drawLine(QPointF(3, 13), QPointF(14, 4));
        p.drawLine(QPointF(7, 17), QPointF(18, 8));
        break;
    case 24: // support and resistance
        horizontalLines(p, kGreen, Qt::SolidLine, 2);
        break;
    case 25: // vertical lines
        p.setPen(QPen(QColor(0xC0, 0x20, 0xC0), 1.2));
        for (double x : {6.5, 14.5})
            p.drawLine(QPointF(x, 3), QPointF(x, 18));
        break;
    case 26: // retracements
        horizontalLines(p, kGreen, Qt::SolidLine, 4);
        break;
    case 27: // measured moves
        p.setPen(QPen(kGreen, 1.3));
        p.drawPolyline(QPolygonF({QPointF(3, 16), QPointF(8, 8), QPointF(11, 12), QPointF(16, 4)}));
        arrowHead(p, QPointF(17, 3), 1, -1.6, kGreen);
        break;
    case 29: // computer generated support lines
        horizontalLines(p, kGreen, Qt::DashLine, 3);
        break;
    case 30: // automatic trend channels
    case 33: // automatic Fibonacci
        // Both buttons share the red arrow rising toward the bottom right corner. They differ only
        // in the mark above it: a trend line for button 30, three levels for button 33.
        if (button == 30) {
            p.setPen(QPen(kBlue, 1.5));
            p.drawLine(QPointF(3, 16), QPointF(14, 6));
        } else {
            horizontalLines(p, kGreen, Qt::SolidLine, 3);
        }
        p.setPen(QPen(kRed, 1.2));
        p.drawLine(QPointF(14, 17), QPointF(18, 13));
        arrowHead(p, QPointF(18.5, 12.5), 1, -1, kRed);
        break;
    case 32: // time posts
        p.setPen(QPen(kInk, 1.2, Qt::DotLine));
        for (double x : {5.5, 10.5, 15.5})
            p.drawLine(QPointF(x, 3), QPointF(x, 18));
        break;
    case 34: { // add text
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(kInk);
        // The letter is centred in the whole 21-by-21 button.
        p.drawText(QRectF(0, 0, 21, 21), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case 35: // simulated chart: a red and a green arrow
        p.setPen(QPen(kRed, 2));
        p.drawLine(QPointF(10, 9.5), QPointF(4, 9.5));
        arrowHead(p, QPointF(3, 9.5), -1, 0, kRed);
        p.setPen(QPen(kGreen, 2));
        p.drawLine(QPointF(13, 9.5), QPointF(19, 9.5));
        arrowHead(p, QPointF(20, 9.5), 1, 0, kGreen);
        break;
    case 36: // long trading arrows
        p.setPen(QPen(kGreen, 2));
        p.drawLine(QPointF(10.5, 17), QPointF(10.5, 6));
        arrowHead(p, QPointF(10.5, 4), 0, -1, kGreen);
        break;
    case 37: // short trading arrows
        p.setPen(QPen(kRed, 2));
        p.drawLine(QPointF(10.5, 4), QPointF(10.5, 15));
        arrowHead(p, QPointF(10.5, 17), 0, 1, kRed);
        break;
    case 38: // marker arrows
        p.setPen(QPen(kBlue, 1.6));
        p.drawLine(QPointF(6.5, 17), QPointF(6.5, 7));
        arrowHead(p, QPointF(6.5, 5), 0, -1, kBlue);
        p.drawLine(QPointF(14.5, 4), QPointF(14.5, 14));
        arrowHead(p, QPointF(14.5, 16), 0, 1, kBlue);
        break;
    case 39: // delete the arrows
        p.setPen(QPen(kBlue, 1.6));
        p.drawLine(QPointF(8, 17), QPointF(8, 7));
        arrowHead(p, QPointF(8, 5), 0, -1, kBlue);
        p.setPen(QPen(kRed, 1.8));
        p.drawLine(QPointF(12, 10), QPointF(18, 16));
        p.drawLine(QPointF(18, 10), QPointF(12, 16));
        break;
    default:
        break;
    }
}

// Maps each pixel to a grey of 128 plus half its grey level, so the result stays in 128 to 255.
// For example, black becomes 128 and white stays 255. Alpha is kept, so transparent pixels stay
// transparent.
QPixmap greyed(const QPixmap& picture)
{
    // Conversion to ARGB32 makes each scan line an array of QRgb values that can be edited in
    // place.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}

// Builds the pixmap for one button of the given size. The face is painted first, then the caller's
// sign on top of it. A disabled button gets the greyed copy.
QPixmap buttonPicture(QSize size, bool enabled, const std::function<void(QPainter&)>& sign)
{
    QPixmap picture(size);
    // The transparent fill covers any pixel the face leaves unpainted.
    picture.fill(Qt::transparent);
    {
        // The painter lives in its own scope, so painting has ended before the pixmap is returned
        // or handed to greyed.
        QPainter p(&picture);
        drawFace(p, QRectF(0, 0, size.width() - 1, size.height() - 1));
        sign(p);
    }
    return enabled ? picture : greyed(picture);
}

} // namespace

// Returns a main toolbar button's picture. Buttons 9 to 11 come from resources, and every other
// number is drawn by drawSign.
QPixmap MainToolBarPicture(int button, bool enabled)
{
    using namespace ToolBarFunctions;
    // The period buttons have the program's own numbered pictures.
    if (button >= 9 && button <= 11) {
        static const int32_t resources[] = {kDailyButton, kWeeklyButton, kMonthlyButton};
        // The table is indexed by button minus 9, so 9 maps to daily, 10 to weekly and 11 to
        // monthly. When disabled, all three share one greyed resource instead of going through
        // greyed.
        return ToolBarFunctions::ResourcePicture(enabled ? resources[button - 9] : kPeriodButtonGreyed, {21, 21});
    }
    // Button 35, the two-arrow sign, is 23 by 19. Its arrow tips reach x 3 and x 20, beyond the
    // usual 21-pixel width. All other buttons are 21 by 21.
    const QSize size = button == 35 ? QSize(23, 19) : QSize(21, 21);
    return buttonPicture(size, enabled, [button](QPainter& p) { drawSign(p, button); });
}

// Draws the button's own number as bold 9-pixel blue text centred on the face. For example, button
// 7 shows "7".
QPixmap ThirdToolBarPicture(int button, bool enabled)
{
    return buttonPicture({21, 21}, enabled, [button](QPainter& p) {
        QFont font = p.font();
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kBlue);
        p.drawText(QRectF(0, 0, 21, 21), Qt::AlignCenter, QString::number(button));
    });
}

// Always built as enabled. It shows a green zigzag over a flat base line.
QPixmap TickChartPicture()
{
    return buttonPicture({21, 21}, true, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kGreen, 1.2));
        p.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(5, 9), QPointF(7, 13), QPointF(9, 7), QPointF(11, 10),
                                  QPointF(13, 5), QPointF(15, 11), QPointF(18, 6)}));
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(3, 17.5), QPointF(18, 17.5));
    });
}

// An 18-by-18 button. Toggles 0 to 4 have signs, and any other value leaves the bare face.
QPixmap PanelTogglePicture(int toggle, bool enabled)
{
    return buttonPicture({18, 18}, enabled, [toggle](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        switch (toggle) {
        case 0: // indicator arrows: an up and a down arrow
            p.setPen(QPen(kGreen, 1.5));
            p.drawLine(QPointF(5.5, 14), QPointF(5.5, 6));
            arrowHead(p, QPointF(5.5, 3.5), 0, -1, kGreen);
            p.setPen(QPen(kRed, 1.5));
            p.drawLine(QPointF(12.5, 4), QPointF(12.5, 12));
            arrowHead(p, QPointF(12.5, 14.5), 0, 1, kRed);
            break;
        case 1: // chart statistics: a small table
            p.setPen(QPen(kInk, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(3.5, 3.5, 11, 11));
            p.drawLine(QPointF(3.5, 7.5), QPointF(14.5, 7.5));
            p.drawLine(QPointF(3.5, 11), QPointF(14.5, 11));
            p.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 14.5));
            break;
        case 2: // the chart: a price line
            p.setPen(QPen(kBlue, 1.5));
            p.drawPolyline(QPolygonF({QPointF(3, 13), QPointF(7, 8), QPointF(10, 11), QPointF(15, 4)}));
            break;
        case 3: // My Indicators: an oscillator under a star
            p.setPen(QPen(kBlue, 1.2));
            p.drawPolyline(QPolygonF({QPointF(2.5, 13), QPointF(5.5, 10), QPointF(8.5, 14), QPointF(11.5, 10),
                                      QPointF(15.5, 13)}));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xE0, 0xA0, 0x10));
            p.drawEllipse(QPointF(9, 5.5), 3, 3);
            break;
        case 4: // trade planner: an entry, a stop and a target
            p.setPen(QPen(kGreen, 1.5));
            p.drawLine(QPointF(3, 4.5), QPointF(15, 4.5));
            p.setPen(QPen(kInk, 1.5));
            p.drawLine(QPointF(3, 9), QPointF(15, 9));
            p.setPen(QPen(kRed, 1.5, Qt::DashLine));
            p.drawLine(QPointF(3, 13.5), QPointF(15, 13.5));
            break;
        default:
            break;
        }
    });
}

QPixmap NotePadPicture(int button)
{
    // Maps a note pad button to a drawSign number: button 0 uses the folder (2), button 1 the disk
    // (5) and button 5 the plus magnifier (12). The negative entries, for buttons 2, 3, 4 and 6,
    // are drawn by the switch below.
    static const int kSigns[] = {2, 5, -1, -1, -1, 12, -2};
    return buttonPicture({21, 21}, true, [button](QPainter& p) {
        const int sign = button >= 0 && button < 7 ? kSigns[button] : 0;
        if (sign >= 0) {
            drawSign(p, sign);
            return;
        }
        // This path never calls drawSign, so antialiasing is turned on here.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, 1));
        switch (button) {
        case 2: // cut: scissors
            p.drawEllipse(QPointF(6.5, 15), 2.5, 2.5);
            p.drawEllipse(QPointF(14.5, 15), 2.5, 2.5);
            p.drawLine(QPointF(8, 13), QPointF(14, 3));
            p.drawLine(QPointF(13, 13), QPointF(7, 3));
            break;
        case 3: // copy: two sheets
            p.setBrush(Qt::white);
            p.drawRect(QRectF(3.5, 3.5, 9, 11));
            p.drawRect(QRectF(8.5, 6.5, 9, 11));
            break;
        case 4: // paste: a board with a sheet
            p.setBrush(QColor(0xC8, 0x98, 0x50));
            p.drawRect(QRectF(3.5, 4.5, 11, 13));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(9.5, 8.5, 8, 9));
            break;
        case 6: // exit: a door with an arrow
            p.setBrush(QColor(0xB0, 0x80, 0x40));
            p.drawRect(QRectF(4.5, 3.5, 8, 14));
            p.setPen(QPen(kRed, 1.6));
            p.drawLine(QPointF(10, 10.5), QPointF(17, 10.5));
            arrowHead(p, QPointF(18.5, 10.5), 1, 0, kRed);
            break;
        default:
            break;
        }
    });
}

// Paints a panel background of the given size. Each side is clamped to at least 1 pixel, so a zero
// or negative size still gives a usable pixmap. The diagonal gradient runs dark, lighter at 55
// percent, then dark again, and it covers the whole pixmap, so no transparent fill is needed.
QPixmap PanelPicture(int width, int height)
{
    QPixmap picture(std::max(1, width), std::max(1, height));
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0x0B, 0x1E, 0x4A));
    gradient.setColorAt(0.55, QColor(0x17, 0x3D, 0x86));
    gradient.setColorAt(1, QColor(0x0B, 0x1E, 0x4A));
    p.fillRect(picture.rect(), gradient);
    // A faint rising price line across the panel.
    p.setRenderHint(QPainter::Antialiasing);
    // An alpha of 28 keeps the line faint over the gradient.
    p.setPen(QPen(QColor(255, 255, 255, 28), 3));
    QPolygonF line;
    // Builds 25 points with x running from 0 to the full width. The base height rises from 85
    // percent of the height at the left edge to 35 percent at the right. A sine term moves each
    // point by up to 5 percent of the height. Example: with a height of 400, the first point is at
    // y 340.
    for (int i = 0; i <= 24; ++i) {
        const double x = width * i / 24.0;
        const double y = height * (0.85 - 0.5 * i / 24.0) + std::sin(i * 1.7) * height * 0.05;
        line << QPointF(x, y);
    }
    p.drawPolyline(line);
    return picture;
}

// Draws a round emblem for a square of the given size. The disc is inset by 1 pixel with a white
// 2-pixel outline and an orange-to-brown diagonal gradient, and a white rising line is drawn over
// it.
QPixmap TitleEmblem(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, size - 2, size - 2);
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, QColor(249, 164, 50));
    gradient.setColorAt(1, QColor(0xB0, 0x60, 0x10));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(gradient);
    p.drawEllipse(r);
    // The line's width scales with the size but never goes below 2. For example, size 56 gives a
    // 4-pixel pen and size 21 gives 2.
    p.setPen(QPen(Qt::white, std::max(2.0, size / 14.0)));
    // The points are fractions of the size. For example, size 40 gives (8, 28), (16, 20), (22, 24)
    // and (32, 11.2).
    p.drawPolyline(QPolygonF({QPointF(size * 0.2, size * 0.7), QPointF(size * 0.4, size * 0.5),
                              QPointF(size * 0.55, size * 0.6), QPointF(size * 0.8, size * 0.28)}));
    return picture;
}

} // namespace ShellPictures
