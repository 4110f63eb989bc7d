#pragma once
// The summary report library the index-futures tool bar calls by name,
// TQ-QVRReport: one report window at a time with the last close and the
// change on the record before of eight index and commodity series. When
// the window closes it writes "103,left,top" (its last position, pixels)
// into the notify box it was given, as the original wrote into the main
// window's hidden text box.

#include <cstdint>
#include <string>

class QLineEdit;

namespace QVRReport {

inline constexpr int kSeriesCount = 8;

// What the window calls series k (0 to 7) of the caller's order.
const char* SeriesCaption(int series);

// Takes the 16 values starting at firstValue: element 2k the last close of
// series k, 2k + 1 its change; a value that is not a number was not read
// and shows as "n/a". Makes the report window (hidden until displayed) and
// answers its handle, not 0; 0 when a window is already open.
int32_t InitaliseQVRReport(float& firstValue, QLineEdit* notifyWindow);
// Shows the report window for the date at the given position (0, 0: the
// library's own place near the top left of the screen).
void DisplayQVRReport(double date, int32_t left, int32_t top);
// Closes the report window (the notify box hears of it); 0 once none is
// open.
int32_t CloseQVRReport();

// The open window's lines, "caption: close change" one per series after a
// first line with the date; empty while no window is open (tests).
std::string ReportText();

} // namespace QVRReport
