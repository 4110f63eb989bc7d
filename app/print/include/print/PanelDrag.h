#pragma once
// The one record with which windows let the user drag a panel (or a
// borderless window) with the mouse: one drag at a time in the whole
// program.

#include <cstdint>

class QEvent;
class QWidget;

namespace print {

struct PanelDragState {
    float StartX = 0;
    float StartY = 0;
    float SavedLeft = 0; // kept by windows that need the panel's start
    float SavedTop = 0;
    int16_t Dragging = 0;
};
PanelDragState& panelDragState();

// Drags `panel` by the mouse events it receives: a press while no drag is
// under way starts one at the pointer, a move during it moves the panel
// by the pointer's offset from there, a release ends it. True when the
// event was one of these.
bool DragPanel(QWidget* panel, QEvent* event);

} // namespace print
