#pragma once
// The pointers of the drawing tools: 32 by 32 two-colour cursors by their
// resource numbers, drawn here (the pencils, the arc pencils, the text and
// arrow pointers); the pairs have a second, white picture for charts whose
// background is black.

#include <QCursor>
#include <QImage>

namespace tools {

// The cursor of a pointer: 0 the default arrow, 2 the cross-hair, else the
// tool cursor of that resource number (1000, 1135, 1270, 1550, 1551, 1560 to
// 1565, 1800, 1802, 1805, 1807, 1810); an unknown number gives the cross.
QCursor ToolCursor(int pointer);
// The picture of a tool cursor, for looking at; null for unknown numbers.
QImage ToolCursorPicture(int number);
// Of a pair of cursor numbers, the one for the chart background: the
// second (white) when the "Background Colour" setting is 0 (black).
int CursorForBackground(int normal, int white);

} // namespace tools
