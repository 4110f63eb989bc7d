#pragma once
// The bar loaders of the chart window, the active-chart loader and the
// market scanner: an instrument's end-of-day file (the header's DataPath)
// becomes the chart's price bars, daily or compressed into weekly or monthly
// bars, prices multiplied by the file's display multiplier (1 when it is 0
// or less), volume in thousands (halves to even), open interest summed.
//
// bars is the chart's 1-based bar array: bar k is bars[k], bars[0] unused.
// The caller sizes it (the chart window to the bars asked for plus one, so
// bars.size() is LoadedBars + 2); the loaders never write past it.
//
// On entry the header gives Period (1 daily, 5 weekly, 21 and more
// monthly), LoadedBars (the bars asked for) and, for the record-range
// loader, RangeStart and RangeEnd. On success LoadedBars is the bars stored,
// ScaleTop/ScaleBottom the highest high and lowest low, VolumeTop/MaxVolume
// and VolumeBottom the highest and lowest bar volume, MaxOpenInterest and
// MinOpenInterest the open-interest extremes, FirstVisibleBar 1, AlarmsSet
// and HeaderReserved the file's alarm flag and the word after it. The file's
// header stays in programState().EodHeaderBuffer.
//
// Result: the bars stored; 0 for a missing or empty file; a negative stage
// number (-1000 to -1090, -2000 to -2080) when the file could not be read,
// the header then left as it was.

#include <common/DataRecords.h>

#include <cstdint>
#include <vector>

namespace DataFileRoutines {

// The last Period x LoadedBars records, or the records of the date range
// RangeStart to RangeEnd when both are above 0. A negative RangeStart loads
// every record from the date -RangeStart to the end, at most the last 1500;
// the array is then made to fit and RangeStart becomes 0. Weekly bars end on
// Fridays, monthly bars on the month's last weekday; the first bar may be a
// partial period. A bar's open is its first record's open. Symbol and
// company name are upper-cased in the header buffer; a file whose company
// name is its symbol gets the name from the fundamentals database, in memory
// only. Stops, keeping the bars stored, when the array is full.
int32_t LoadBarsByRecordRange(std::vector<PriceBar>& bars, ChartHeader& header);
// The same load with the header buffer left as the file holds it: no
// upper-casing and no company name asked for; the chart header's scale
// fields (ScaleTop, ScaleBottom, the volume and open interest extremes) are
// not gathered and keep their starting values. The market scan reads the
// header as stored, names no company and draws nothing.
int32_t LoadBarsByRecordRangeAsStored(std::vector<PriceBar>& bars, ChartHeader& header);

// The last LoadedBars calendar weeks (Period 5, from a Monday) or months
// (Period above 20, from the first weekday of a month); any other period is
// read as LoadedBars x Period records compressed into months. A weekly bar
// holds at most six records; a bar's open is the first non-zero open of its
// records. Fails (-2070) when the bars do not fit the array.
int32_t LoadBarsByCalendarPeriods(std::vector<PriceBar>& bars, ChartHeader& header);

} // namespace DataFileRoutines
