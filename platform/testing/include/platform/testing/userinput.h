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
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tqtest {

// Whether menu is a menu bar's overflow menu, which holds the titles a
// narrow window's bar has no room for, and its button is hidden: the bar
// shows them all, whatever titles the menu still lists from an earlier,
// narrower layout.
inline bool idleOverflow(const QMenu* menu)
{
    auto* bar = qobject_cast<QMenuBar*>(menu->parent());
    auto* button = bar ? bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button")) : nullptr;
    return button && button->menu() == menu && button->isHidden();
}

// The menu (else the menu bar) that shows action, or null.
inline QWidget* menuHolding(const QAction* action)
{
    QWidget* bar = nullptr;
    for (QObject* object : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(object); menu && !idleOverflow(menu))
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

// What the window tests' main watches modal windows against: the handlers
// of whenModalOpens still waiting for their window and the windows a
// handler works on now. A modal window neither of them accounts for, up
// while the program waits for input for `unansweredLimit`, fails the
// running test and is closed, so that no test hangs on a window nobody
// answers; a handler still waiting when its test ends fails it as well.
struct ModalWatch {
    std::vector<QPointer<QTimer>> waiting;
    std::vector<QPointer<QWidget>> handling;
    std::chrono::milliseconds unansweredLimit{5000};

    bool answers(const QWidget* window) const
    {
        if (std::any_of(waiting.begin(), waiting.end(), [](const QPointer<QTimer>& poll) { return !poll.isNull(); }))
            return true;
        return std::any_of(handling.begin(), handling.end(),
                           [window](const QPointer<QWidget>& handled) { return handled == window; });
    }
};

inline ModalWatch& modalWatch()
{
    static ModalWatch watch;
    return watch;
}

// Runs inspect on the modal window the next step opens, once it is open
// and the active window (inspect closes it); the step itself (a click, a
// key) follows this call. Keys, focus and the text a box selects as Tab
// enters it reach a window only once it is active, which on a busy machine
// can come a moment after it opened. A window that stays inactive for ten
// seconds is inspected all the same; one that never opens fails the test
// as it ends. Called from a handler, it waits for the window a step of that
// handler opens: the handler's own window, up while that step runs, is not
// it.
inline void whenModalOpens(std::function<void(QWidget* window)> inspect)
{
    auto* poll = new QTimer(qApp);
    auto openFor = std::make_shared<QElapsedTimer>();
    modalWatch().waiting.emplace_back(poll);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, openFor, inspect = std::move(inspect)] {
        QWidget* window = QApplication::activeModalWidget();
        const auto& handling = modalWatch().handling;
        if (!window || std::find(handling.begin(), handling.end(), window) != handling.end())
            return;
        if (!openFor->isValid())
            openFor->start();
        if (!window->isActiveWindow() && !openFor->hasExpired(10000))
            return;
        poll->stop();
        auto& watch = modalWatch();
        std::erase_if(watch.waiting, [poll](const QPointer<QTimer>& p) { return p.isNull() || p == poll; });
        QPointer<QWidget> handled(window);
        watch.handling.push_back(handled);
        inspect(window);
        std::erase_if(watch.handling, [&handled](const QPointer<QWidget>& w) { return w.isNull() || w == handled; });
        // Only now: a handler that lets deferred deletions through would
        // otherwise delete the poll, and itself with it, while it runs.
        poll->deleteLater();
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

// Keys typed ahead: text's keys put in the queue for box, as they wait
// while the program is busy, to reach it after whatever comes before them
// (the click that brings the focus to the box, say). Digits, "." and "-".
inline void typeAhead(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        const int key = c == QLatin1Char('.')   ? Qt::Key_Period
                        : c == QLatin1Char('-') ? Qt::Key_Minus
                                                : Qt::Key_0 + c.digitValue();
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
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
