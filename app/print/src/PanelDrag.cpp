/*
 * Lets a panel be dragged with the mouse. DragPanel takes the panel's mouse events, records where
 * the press fell, and moves the panel by each move's offset from that point. The drag state is
 * shared through panelDragState.
 */
#include <print/PanelDrag.h>

#include <QMouseEvent>
#include <QWidget>

namespace print {

PanelDragState& panelDragState()
{
    static PanelDragState state;
    return state;
}

bool DragPanel(QWidget* panel, QEvent* event)
{
    PanelDragState& drag = panelDragState();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (drag.Dragging == 0) {
            const QPointF at = static_cast<QMouseEvent*>(event)->position();
            drag.Dragging = -1;
            drag.StartX = static_cast<float>(at.x());
            drag.StartY = static_cast<float>(at.y());
        }
        return true;
    }
    case QEvent::MouseMove: {
        if (drag.Dragging != 0) {
            const QPointF at = static_cast<QMouseEvent*>(event)->position();
            // Positions are relative to the panel, and the panel moves with the cursor, so the
            // grab point stays under it.
            panel->move(panel->x() + qRound(at.x() - drag.StartX), panel->y() + qRound(at.y() - drag.StartY));
        }
        return true;
    }
    case QEvent::MouseButtonRelease: drag.Dragging = 0; return true;
    default: return false;
    }
}

} // namespace print
