/*
 * Keeps one process-wide HistoryLibrary and does the work behind the exports: initialise stores
 * the settings, displayChart loads a file into the shared table and opens one window on a copy of
 * it, closeChart reads the window's position back into the settings and closes it, and
 * sendToNotifyWindow passes a text to the caller's callback. The QPointer window field clears
 * itself when the window is destroyed, which is what lets a later call open a new one.
 */
#include "historylibrary.h"

#include "frmHistory.h"
#include "historychart.h"

#include <platform/msgbox.h>

#include <QApplication>

#include <exception>
#include <stdexcept>

namespace tqhistory {

HistoryLibrary& historyLibrary()
{
    static HistoryLibrary library;
    return library;
}

void initialise(int32_t notifyWindow, int32_t left, int32_t top, int32_t width, int32_t height, int16_t alwaysNew)
{
    auto& settings = historyLibrary().settings;
    settings.notifyWindow = notifyWindow;
    // Zero or negative positions fall back to 40, and alwaysNew is stored as 0 or 1.
    settings.left = left > 0 ? left : 40;
    settings.top = top > 0 ? top : 40;
    settings.chartWidth = width;
    settings.chartHeight = height;
    settings.alwaysNew = alwaysNew != 0 ? 1 : 0;
}

int32_t displayChart(std::string_view fileName, std::string_view title, int16_t period)
{
    auto& library = historyLibrary();
    const char* step = "00";
    frmHistory* window = nullptr;
    try {
        library.period = period;
        if (loadHistory(library.data, fileName, periodFromCode(period)) == 0) {
            platform::Beep();
            platform::MsgBox("Error loading the full history for " + std::string(fileName), platform::MB_Critical,
                             "Error load Chart)");
            return 0;
        }
        step = "01";
        std::string windowTitle = historyWindowTitle(title, period);
        step = "02";
        // A window already open makes this return 0 with no message, after the load above has
        // replaced the shared table and period.
        if (library.window)
            return 0;
        // Widgets need a QApplication; without one, the catch below turns this throw into a
        // message.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            throw std::runtime_error("No application for windows");
        window = new frmHistory(library.data, windowTitle, library.settings, period);
        library.window = window;
        window->show();
        step = "03";
        AxisScale scale = axisScale(library.data.lowestClose, library.data.highestClose);
        step = "04";
        if (!window->DrawHistoryChart(scale)) {
            platform::MsgBox("Error displaying the full history chart.", platform::MB_Critical, "Chart Error");
            window->closeFromCaller();
            return 0;
        }
        return -1;
    } catch (const std::exception& failure) {
        if (window)
            window->closeFromCaller();
        platform::MsgBox(std::string(failure.what()) + " in line " + step, platform::MB_Critical, "Chart Error");
        return 0;
    }
}

void closeChart(int32_t& left, int32_t& top)
{
    auto& library = historyLibrary();
    left = 0;
    top = 0;
    if (library.window) {
        QPoint position = library.window->pos();
        left = position.x();
        top = position.y();
        library.window->closeFromCaller();
    }
    // With no window the stored position becomes 0, 0 as well.
    library.settings.left = left;
    library.settings.top = top;
}

bool sendToNotifyWindow(const std::string& text)
{
    auto& library = historyLibrary();
    if (library.settings.notifyWindow == 0)
        return false;
    // A nonzero handle returns true even when no callback is set and nothing is sent.
    if (library.callback)
        library.callback(library.settings.notifyWindow, text.c_str(), library.callbackContext);
    return true;
}

} // namespace tqhistory
