#pragma once
// What a chart window shows or hands over of its loaded data rather than
// draws: the one-line value read-out above the chart, the data window's rows
// of one bar with the chart's indicator values, the export of the loaded
// bars to a comma-separated file, the caption of the clipboard picture and
// the data manager's file adjustment.

#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ChartState.h>

#include <common/DataRecords.h>

#include <indicators/IndicatorTypes.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace chart {

// The read-out of bar rec (0: the last visible bar, and rec becomes it):
// "Date: <long date>, O: .., H: .., L: .., C: .., Vol: ..TH", prices less
// the ReferenceLevel in "0.000" when the close is below 0.5, else "0.00". An
// intraday chart shows the open of the first visible bar, the chart's
// highest high and lowest low and the volume without "TH".
std::string ChartReadoutText(BarArray bars, const ChartHeader& header, int16_t& rec);

// The data window's content for one bar.
struct DataWindowContent {
    std::vector<std::pair<std::string, std::string>> Rows; // label and value
    int ChangePicture = 2;            // 0 rise, 1 fall, 2 no change
    std::string SelectedDateText;     // the long date of an end-of-day bar; empty for intraday bars
};

// The bar the data window shows for a request: 0 the last visible bar, -1
// the one shown last (lastShown), and anything outside 1 to the last visible
// bar the last visible bar.
int16_t DataWindowRecord(const ChartHeader& header, int16_t rec, int16_t lastShown);

// Rows "Pointer", "Date", "Open" .. "Range" of bar rec (as DataWindowRecord
// gave it), the change from the bar before (0 for bar 1), then a row for
// each plotted slot with its label and value of the bar in the indicator's
// displayed units.
DataWindowContent DataWindowValues(BarArray bars, const ChartHeader& header,
                                   std::span<const indicators::IndicatorSlot> plotSlots,
                                   const indicators::IndicatorValues& values, int16_t rec, float pointerPrice);

// The value of a slot's stored value as the data window shows it.
double DataWindowIndicatorValue(std::span<const indicators::IndicatorSlot> plotSlots, int slot, float stored);

// "CODE_D.CSV" for a daily chart, "_W" weekly, "_M" otherwise.
std::string ExportFileProposal(const std::string& symbol, float period);
// The chosen export file with the extension ".CSV": its file name is cut at
// its first full stop (the folders keep theirs).
std::string WithCsvExtension(const std::string& path);
// The lines of bars 1 to count: "1,CODE,yyyymmdd,open,high,low,close,volume,
// open interest", prices in "0.000".
std::vector<std::string> ExportLines(BarArray bars, const std::string& symbol, int count);

// Asks for the file in the install folder's "ExportedData" folder and writes
// the loaded bars there, then says "<file> has been saved." or "Error saving
// <file>" ("Export Data"). A cancelled dialog ends silently. Answers the
// file written, empty when none.
std::string ExportData(BarArray bars, const ChartHeader& header, const std::string& loadedSymbol, int loadedRecs);

// "Name - CODE (first date to last date)       Last:-" and the read-out
// after its first comma: the clipboard picture's caption.
std::string CaptureCaption(BarArray bars, const ChartHeader& header, const std::string& readout);

// The data manager's argument for adjusting the loaded file from the date
// the data window showed last: "3,<file>,<date>", the date "0" before any.
std::string AdjustFileParameter(const std::string& loadedFile, const std::string& selectedDateText);

// A chart whose bars the caller supplies (the portfolio analyser's value
// history): SetupChartArray sizes the bars and the signal table to
// arraySize bars (at most 1500, written back) and opens the price scale so
// that the first bar sets both ends; PopulateChartArray sets bar arrayPos,
// an open, high or low not above 0 taking the close and a negative volume
// 0 (written back), and widens the scale to the bar.
void SetupChartArray(ChartState& state, int16_t& arraySize);
void PopulateChartArray(ChartState& state, int16_t arrayPos, double date, float& close, float& open, float& high,
                        float& low, int32_t& volume);

} // namespace chart
