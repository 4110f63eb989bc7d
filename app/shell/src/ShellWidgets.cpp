/*
 * Makes labels in the Liberation Sans face with their own size, colour and weight, and centres a
 * window over the main window reached through the main-window link; neither helper keeps state.
 */
#include "ShellWidgets.h"

#include <common/MainWindowLink.h>

#include <QLabel>

namespace ShellWidgets {

QLabel* ColouredLabel(QWidget* parent, const QString& name, const QString& text, int pointSize, const QColor& colour,
                      bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font("Liberation Sans");
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->adjustSize();
    return label;
}

void CentreOnMainWindow(QWidget* window)
{
    const QWidget* main = mainWindowLink().mdiMainStartup;
    if (!main || !window)
        return;
    const QRect frame = main->geometry();
    // A 400 by 300 window over a main frame at (100, 50) sized 1200 by 800 lands at (500, 300).
    window->move(frame.x() + (frame.width() - window->width()) / 2, frame.y() + (frame.height() - window->height()) / 2);
}

} // namespace ShellWidgets
