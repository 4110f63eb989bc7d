#pragma once
// The chart as one picture for the clipboard: the visible panes of a chart
// window (price pane, both indicator panes, volume pane, time strip; never
// the side panel) as they show on the screen, stacked from the top in that
// order at the price pane's width, with a separator line under each copied
// pane except the last two, and a caption at the top left.

#include <chart/drawing/Layers.h>
#include <chart/drawing/PictureBox.h>

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>

namespace chart {

// Nonzero for each of display areas 0 to 4 that is copied.
using VisiblePanes = std::array<int16_t, 5>;

// The stacked picture; a null image when the copied panes are 36 pixels high
// or less. The separators go through the line primitive in black with the
// settings and the current display area of env (so Show Mode widens them).
QImage StackedChartPicture(const DisplayAreas& areas, const VisiblePanes& visible, const QString& caption,
                           const DrawEnv& env);

// Puts the stacked picture on the clipboard as an image; refuses a picture
// of 36 pixels or less with a beep and leaves the clipboard alone. True when
// the clipboard got the picture.
bool CopyChartToClipboard(const DisplayAreas& areas, const VisiblePanes& visible, const QString& caption,
                          const DrawEnv& env);

} // namespace chart
