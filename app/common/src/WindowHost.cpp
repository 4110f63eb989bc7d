#include <common/WindowHost.h>

#include <tqmain/tqmain.h>

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

QWidget* liveWidget(void* window)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (widget == window)
            return widget;
    return nullptr;
}

int32_t windowRect(void* window, TQWindowRect* rect)
{
    QWidget* widget = liveWidget(window);
    if (!widget || !rect)
        return 0;
    // A window not shown yet and never given a size takes the size of its
    // layout only as it is shown: centred before that, it would be centred
    // by a size it never has, and open off towards the bottom right. It
    // takes that size now, as showing it would.
    if (widget->isWindow() && !widget->isVisible() && !widget->testAttribute(Qt::WA_Resized)) {
        widget->adjustSize();
        widget->setAttribute(Qt::WA_Resized, false);
    }
    const QRect frame = widget->frameGeometry();
    *rect = {frame.x(), frame.y(), frame.width(), frame.height()};
    return -1;
}

void screenSize(int32_t* width, int32_t* height)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize();
    *width = size.width();
    *height = size.height();
}

int32_t captionHeight()
{
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

void moveWindow(void* window, int32_t left, int32_t top)
{
    QWidget* widget = liveWidget(window);
    if (!widget)
        return;
    // Centred over a main window that stands partly off the screen, a
    // window would open partly off it too: it is kept on the screen, across
    // and down, as far as it fits there.
    QRect frame(QPoint(left, top), widget->frameGeometry().size());
    if (!widget->isVisible()) {
        // Not shown yet, the window has no frame to measure: the desktop's
        // title bar and borders are reckoned in.
        const int border = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        frame.adjust(0, 0, 2 * border, 2 * border + captionHeight());
    }
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        if (frame.width() <= room.width())
            frame.moveLeft(std::clamp(frame.left(), room.left(), room.right() + 1 - frame.width()));
        if (frame.height() <= room.height())
            frame.moveTop(std::clamp(frame.top(), room.top(), room.bottom() + 1 - frame.height()));
    }
    widget->move(frame.topLeft());
}

} // namespace

void InstallWindowHost()
{
    const TQWindowHost host{&windowRect, &screenSize, &captionHeight, &moveWindow};
    TQSetWindowHost(&host);
}
