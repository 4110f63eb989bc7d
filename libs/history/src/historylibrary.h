#pragma once
// The library-wide state of TQ-History (one history window at most) and the
// work behind its exports.

#include "historydata.h"

#include <tqhistory/tqhistory.h>

#include <QPointer>

#include <cstdint>
#include <string>
#include <string_view>

namespace tqhistory {

class frmHistory;

struct HistorySettings {
    int32_t notifyWindow = 0;
    int32_t left = 40;
    int32_t top = 40;
    int32_t chartWidth = 0;
    int32_t chartHeight = 0;
    int16_t alwaysNew = 0;
};

struct HistoryLibrary {
    HistorySettings settings;
    // The table LoadDataFile fills; an open window draws from its own copy,
    // so a later load never changes what it shows or reports.
    HistoryData data;
    int16_t period = 0;
    QPointer<frmHistory> window;
    HistoryNotifyCallback callback = nullptr;
    void* callbackContext = nullptr;
};

HistoryLibrary& historyLibrary();

void initialise(int32_t notifyWindow, int32_t left, int32_t top, int32_t width, int32_t height, int16_t alwaysNew);
// -1 when the window was opened, else 0 (the reason shown as a message).
int32_t displayChart(std::string_view fileName, std::string_view title, int16_t period);
// The open window's position (0, 0 when none); closes it.
void closeChart(int32_t& left, int32_t& top);

// Hands a text to the notify window through the caller's callback. Returns
// false when there is no notify window (handle 0).
bool sendToNotifyWindow(const std::string& text);

} // namespace tqhistory
