#pragma once
// Text pasted into a number box as its user pastes it: a "12,50" or
// "1,234.50" that the boxes' key filter would never let be typed.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace commontest {

// Into the box in the active window, all its text selected, Ctrl+V, and
// Tab leaves it unless the box is to keep the focus (a grid's cell editor,
// which Tab moves on).
inline void paste(QLineEdit* box, const QString& pasted, bool leave = true)
{
    QApplication::clipboard()->setText(pasted);
    QApplication::setActiveWindow(box->window());
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    if (leave)
        QTest::keyClick(box, Qt::Key_Tab);
}

} // namespace commontest
