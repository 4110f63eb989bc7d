/*
 * Converts twips to rounded pixels and draws XOR lines for a rubber band, each step erasing the
 * band last drawn and drawing the next. ShowTransient replays a twips layer over the box's scale
 * size with AutoRedraw off, then restores it.
 */
#include <tools/RubberBand.h>

#include <chart/drawing/PictureBox.h>

#include <platform/twips.h>

#include <cmath>

namespace tools {

QPoint TwipsToPixels(double x, double y)
{
    return {static_cast<int>(std::lround(platform::pixelsFromTwips(x))),
            static_cast<int>(std::lround(platform::pixelsFromTwips(y)))};
}

int TwipsToPixels(double length)
{
    return static_cast<int>(std::lround(platform::pixelsFromTwips(length)));
}

void XorLine(chart::PictureBox& box, const QLineF& line, uint32_t colour)
{
    box.xorLine(TwipsToPixels(line.x1(), line.y1()), TwipsToPixels(line.x2(), line.y2()), colour);
}

// XOR drawing the same line twice erases it, so drawnLast must be exactly the band drawn before.
void StepBand(chart::PictureBox& box, const QLineF& drawnLast, const QLineF& next, uint32_t colour)
{
    // A band not yet drawn, or at one point, leaves nothing to erase.
    if (drawnLast.p1() != drawnLast.p2())
        XorLine(box, drawnLast, colour);
    if (next.p1() != next.p2())
        XorLine(box, next, colour);
}

void ShowTransient(chart::PictureBox& box, const chart::Layer& twipsLayer)
{
    const bool autoRedraw = box.AutoRedraw();
    box.setAutoRedraw(false);
    box.ClsTransient();
    box.playLayer(twipsLayer, QSizeF(box.ScaleWidth(), box.ScaleHeight()));
    box.setAutoRedraw(autoRedraw);
}

} // namespace tools
