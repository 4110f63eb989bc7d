#pragma once
// What the panes of a chart window report to the drawing tools: the mouse
// presses, moves and releases, the keys released while a pane has the focus
// and a pane taking the focus. The tools module builds one handler per
// chart window through the window table's WindowTools; a window without one
// offers no mouse tools.
//
// Positions are in the pane's own scale (twips); area is the display area
// 0 to 5; button 1 left, 2 right, 4 middle (for a move the buttons held,
// summed); shift 1 Shift, 2 Ctrl, 4 Alt, summed.

namespace chart {

class PaneInput {
public:
    virtual ~PaneInput() = default;
    virtual void MouseDown(int area, int button, int shift, double x, double y) = 0;
    virtual void MouseMove(int area, int button, int shift, double x, double y) = 0;
    virtual void MouseUp(int area, int button, int shift, double x, double y) = 0;
    virtual void KeyUp(int area, int keyCode, int shift) = 0;
    virtual void GotFocus(int area) = 0;
};

} // namespace chart
