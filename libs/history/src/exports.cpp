// The exported entry points; each forwards to the library's own functions.

#include "historylibrary.h"

#include <tqhistory/tqhistory.h>

#include <string_view>

namespace {

// A null text becomes an empty view, so every entry point here accepts null names and titles.
std::string_view textOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

} // namespace

int32_t LoadDataFile(const char* fileName, int16_t period)
{
    auto& library = tqhistory::historyLibrary();
    // The period code is mapped first; the bars go into the library's shared data, which a later
    // window shows.
    return tqhistory::loadHistory(library.data, textOf(fileName), tqhistory::periodFromCode(period));
}

int32_t InitaliseHistoryDLL(int32_t notifyWindow, int32_t left, int32_t top, int32_t width, int32_t height,
                            int16_t alwaysNew)
{
    tqhistory::initialise(notifyWindow, left, top, width, height, alwaysNew);
    return 1;
}

int32_t DisplayChartIt(const char* fileName, const char* title, int16_t period)
{
    return tqhistory::displayChart(textOf(fileName), textOf(title), period);
}

int32_t CloseHistoryChart(int32_t* left, int32_t* top)
{
    // The position starts at 0, 0, and that is what is reported when no window is open.
    int32_t x = 0;
    int32_t y = 0;
    tqhistory::closeChart(x, y);
    // Null output pointers are skipped.
    if (left)
        *left = x;
    if (top)
        *top = y;
    return 0;
}

void SetHistoryNotifyCallback(HistoryNotifyCallback callback, void* context)
{
    auto& library = tqhistory::historyLibrary();
    // Callback and context are stored together and replace any earlier registration.
    library.callback = callback;
    library.callbackContext = context;
}
