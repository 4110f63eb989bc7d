#pragma once
// The hourglass pointer of the watch-list windows while they read files.

#include <QApplication>

namespace WatchInternal {

// On: the hourglass; off: the default pointer, however many were set.
inline void WaitCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

} // namespace WatchInternal
