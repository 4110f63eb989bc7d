#ifndef TQHISTORY_TQHISTORY_H
#define TQHISTORY_TQHISTORY_H
/*
 * TQ-History (libtqhistory.so): an instrument's whole price history in a
 * small window of its own, and the loader behind it.
 *
 * The window runs on the caller's user-interface thread (a QApplication must
 * exist) and is driven by the caller's event loop. When the user marks a date
 * range, the library sets the text of the caller's notify window: it calls
 * the callback registered with SetHistoryNotifyCallback with that window's
 * handle and the text. The texts are
 *     "1,<start serial>,<end serial>,<always-new flag>,<period>"
 *         a range was chosen (start not after end, whole days);
 *     "101"
 *         the user closed the window.
 * With notify window 0 a range becomes the history window's own title.
 *
 * Texts passed in are UTF-8 and NUL-terminated. The date functions
 * (tqdates/exports.h) are the date module that TQ-Main exports as well.
 */

#include <tqdates/exports.h>

#include <stdint.h>

/* Loads the end-of-day file (blanks around the name removed) into the
 * library's bar table: daily bars, or weekly (period 1), monthly (2) or
 * quarterly (3) bars. Returns the number of bars, 0 when nothing was
 * loaded. Shows no message. */
TQ_API int32_t LoadDataFile(const char* fileName, int16_t period);

/* Settings of the next history window: the notify window's handle (0 for
 * none), the window's screen position (40 for a value not above 0), the
 * chart's size in pixels and the always-new flag (any non-zero value is 1).
 * Returns 1; creates no window. */
TQ_API int32_t InitaliseHistoryDLL(int32_t notifyWindow, int32_t left, int32_t top, int32_t width, int32_t height,
                                   int16_t alwaysNew);

/* Loads the file with LoadDataFile and opens the history window on it,
 * titled with the trimmed title and " - WEEKLY", " - MONTHLY" or " - DAILY".
 * -1 when the window was opened; 0 when nothing is shown (no bars, a window
 * already open, a failure, each reported by a message). */
TQ_API int32_t DisplayChartIt(const char* fileName, const char* title, int16_t period);

/* Writes the open window's screen position into left and top (0, 0 when no
 * window is open), keeps it for the next window and closes the window.
 * Always returns 0. */
TQ_API int32_t CloseHistoryChart(int32_t* left, int32_t* top);

/* Sets the text of the caller's window whose handle was given to
 * InitaliseHistoryDLL. Called on the user-interface thread. */
typedef void (*HistoryNotifyCallback)(int32_t notifyWindow, const char* text, void* context);

/* Registers the callback (null removes it); context is passed back as given. */
TQ_API void SetHistoryNotifyCallback(HistoryNotifyCallback callback, void* context);

#endif
