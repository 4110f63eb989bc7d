#pragma once
// Driving windows as their user does, through Qt's test library: a menu
// item chosen with the mouse from the menu bar down, a modal window handled
// while it is open, and (tqtest::userinput) clicks and presses that go in
// through the top-level window at a point, so they reach whatever widget
// lies there and travel on as a real one does. For window tests only (the
// test programs that link Qt).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tqtest {

// The menu (else the menu bar) that shows action, or null.
inline QWidget* menuHolding(const QAction* action)
{
    QWidget* bar = nullptr;
    for (QObject* object : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(object))
            return menu;
        if (auto* menuBar = qobject_cast<QMenuBar*>(object))
            bar = menuBar;
    }
    return bar;
}

// Chooses item as the user does: clicks its menu's title in the menu bar,
// each submenu on the way down and then the item. False when a step is not
// there to click (a menu or the item hidden or disabled, the menu bar not
// shown); nothing has been chosen then.
inline bool chooseMenuItem(QAction* item)
{
    std::vector<std::pair<QWidget*, QAction*>> path; // from the menu bar down
    for (QAction* step = item; step;) {
        QWidget* holder = menuHolding(step);
        if (!holder)
            return false;
        path.insert(path.begin(), {holder, step});
        auto* menu = qobject_cast<QMenu*>(holder);
        step = menu ? menu->menuAction() : nullptr;
    }
    if (!qobject_cast<QMenuBar*>(path.front().first))
        return false;
    for (const auto& [holder, action] : path) {
        if (!holder->isVisible() || !action->isVisible() || !action->isEnabled()) {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            return false;
        }
        if (auto* bar = qobject_cast<QMenuBar*>(holder)) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
            continue;
        }
        auto* menu = static_cast<QMenu*>(holder);
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu, at);
        if (action->menu()) {
            // A submenu opens on the arrow key at once, where the mouse
            // would wait for the hover delay.
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Right);
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        }
    }
    return true;
}

// Types a key into a window as its user does, the window being the active
// one (as it is under the user's hands), so that its shortcuts answer.
inline void typeKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QApplication::setActiveWindow(window->window());
    QTest::keyClick(window, key, modifiers);
}

// Runs inspect on the modal window the next step opens, once it is open
// (inspect closes it); the step itself (a click, a key) follows this call.
// A window that never opens leaves inspect unrun after about ten seconds.
inline void whenModalOpens(std::function<void(QWidget* window)> inspect)
{
    auto* poll = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, inspect = std::move(inspect)] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window && ++*tries < 1000)
            return;
        poll->stop();
        poll->deleteLater();
        if (window)
            inspect(window);
    });
    poll->start(10);
}

} // namespace tqtest

namespace tqtest::userinput {

inline QPoint inWindow(QWidget* widget, QPoint local)
{
    return widget->mapTo(widget->window(), local);
}

inline void click(QWidget* widget, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(widget->window()->windowHandle(), button, {}, inWindow(widget, local));
}

inline void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    click(widget, widget->rect().center(), button);
}

inline void doubleClick(QWidget* widget, QPoint local)
{
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, local));
}

// A double click on a cell of a grid (0-based row and column).
inline void doubleClickCell(QTableWidget* grid, int row, int column)
{
    doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(row, column)).center());
}

inline void press(QWidget* widget, QPoint local)
{
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, local));
}

inline void release(QWidget* widget, QPoint local)
{
    QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, local));
}

// Text typed into a box, replacing what it held, as the user selects all
// and types.
inline void type(QWidget* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

// Runs `answer` on the modal window of type T the next click opens, while
// it is open; fails when the window up then is not a T (and closes it).
template <typename T>
void whenModal(std::function<void(T&)> answer)
{
    whenModalOpens([answer](QWidget* up) {
        auto* window = dynamic_cast<T*>(up);
        if (!window) {
            ADD_FAILURE() << "the expected modal window is not up"
                          << (up ? ", but " + up->objectName().toStdString() + " (" + up->metaObject()->className() + ")"
                                 : std::string());
            if (up)
                up->close();
            return;
        }
        answer(*window);
    });
}

} // namespace tqtest::userinput
