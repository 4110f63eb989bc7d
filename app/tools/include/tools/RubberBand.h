#pragma once
// The transient feedback of the mouse tools, drawn straight onto a pane's
// picture over the chart: lines by XOR, so that drawing one again erases
// it; the platform's focus rectangle; and shapes that cannot be XOR-ed
// (arcs, circles) recorded into a small layer in the pane's own units and
// played over the picture as it stood when the drag began. Nothing here is
// kept: the next replay of the pane's layers wipes it.

#include <chart/drawing/Layers.h>

#include <QLineF>
#include <QPoint>

#include <cstdint>

namespace chart {
class PictureBox;
}

namespace tools {

// The pen of the rubber bands: red 220 under the XOR pen.
inline constexpr uint32_t kBandColour = 220;
// The data window's crosshair: a light grey that shows under the XOR pen on
// light and dark backgrounds alike.
inline constexpr uint32_t kCrosshairColour = 0xC0C0C0;

// A point of a pane's scale (twips) in its pixels; a length.
QPoint TwipsToPixels(double x, double y);
int TwipsToPixels(double length);

// A line between two points of the box's scale, XOR-ed.
void XorLine(chart::PictureBox& box, const QLineF& line, uint32_t colour = kBandColour);

// One step of a rubber band: the line drawn last is erased and the new one
// drawn (both in the box's scale). A line of zero length is neither.
void StepBand(chart::PictureBox& box, const QLineF& drawnLast, const QLineF& next, uint32_t colour = kBandColour);

// Plays a layer recorded in the box's scale over the picture as it stood
// before the first transient shape of the drag, wiping what was drawn
// since; the box's AutoRedraw is as it was afterwards.
void ShowTransient(chart::PictureBox& box, const chart::Layer& twipsLayer);

} // namespace tools
