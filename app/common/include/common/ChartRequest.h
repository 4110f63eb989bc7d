#pragma once
// The request for the next chart (programState().ChartRequest) and the reset
// of a chart window's header before the request is copied into it.

#include <common/DataRecords.h>

namespace DataFileRoutines {

// Every field of programState().ChartRequest blank or 0, RightMarginBars 10.
void ResetChartRequest();

// Clears the header to zero and blank, then applies the chart settings of
// the program state: the default chart type (kept while an active chart
// loads when the header holds a type 1 to 8), the default period, volume
// pane shown, the free-space setting as right margin bars, data mode 1, the
// point-and-figure settings while an active point-and-figure chart loads,
// the swing settings unless an active chart loads (then kept).
// IntradayChart is left as it was.
void ResetChartSettings(ChartHeader& header);

} // namespace DataFileRoutines
