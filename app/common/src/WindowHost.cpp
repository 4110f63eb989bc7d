#include <common/WindowHost.h>

#include <tqmain/tqmain.h>

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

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
    if (QWidget* widget = liveWidget(window))
        widget->move(left, top);
}

} // namespace

void InstallWindowHost()
{
    const TQWindowHost host{&windowRect, &screenSize, &captionHeight, &moveWindow};
    TQSetWindowHost(&host);
}
