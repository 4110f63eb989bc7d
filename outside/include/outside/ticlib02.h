#pragma once
// The tick library the main program calls by name, TQ-TICLib02. It holds one
// minute-data file (".MIN", tqmain/minute.h) at a time, the current file, and
// answers from it: the file's symbol, bars of any interval between two
// date-times, the minutes of a day, the record at a moment. It also cuts a
// minute file down to a range of date-times and shows the index-futures
// gauge window.
//
// Records are found by a binary search on their date-times and read in
// blocks, so a request costs the records it covers, not the file.

#include <tqmain/tqmain.h>

#include <cstdint>
#include <span>
#include <string>

namespace TICLib02 {

// The number of TICParams elements GetTICData reads and writes.
inline constexpr std::size_t kTICParamCount = 20;

// Makes the file current. In: the date-time of its first record, or 0. Out:
// the last date-time the file covers. Above 0 when loaded; 0 (and no current
// file) when the file is missing, holds no whole record or its first
// date-time lies outside the days the system uses (tqmain/minute.h). Records
// after the last one dated within them are a damaged tail and not read.
int32_t ReadMINDataFileByBlock(const std::string& path, double& dateTime);

// The current file's name without folder and extension ("FUT-SPI2009");
// empty when no file is current.
std::string GetTICSymbol();

// params in: [0] bars wanted (1 to 1500), [1] start date-time, [2] end
// date-time, [3] interval in minutes. Fills bars[0 ..] (bar 1 onwards) with
// the bars of the current file's records from start to end, each bar the
// minutes of one interval counted from the start's time of day on each day,
// dated at the interval's first minute; records dated outside the days the
// system uses are passed over, and a start outside them gives no bars. Out: [0] highest high, [1] lowest
// low, [2] and [3] highest volume, [4] lowest volume, [5] bars filled,
// [6] records in the file, [7] highest and [8] lowest open interest.
int32_t GetTICData(std::span<PriceBar> bars, std::span<double, kTICParamCount> params);

// The record at dateTime (the last one within or before its minute; the
// first when all are later); -1.0 asks for the file's last record. The six values are
// the record's open, high, low, close, volume and open interest. 1 when a
// record was read, 0 when no file is current or the record is damaged.
int32_t ReadMINDataByDateTime(double dateTime, double& recordDateTime, float& open, float& high, float& low,
                              float& close, float& volume, float& openInterest);

// The number of days of the current file that hold records, up to the
// first record dated outside the days the system uses.
int32_t GetNumOfTICRecordDays();

// The number of records of that day in the current file (0: none).
int32_t TestAvailableTICDates(int32_t day);

// Rewrites the file keeping only the records from keepFrom to keepTo. The
// original is copied to the file's name with ".BAK" added first and that
// copy is removed once the new file is in place. The number of records
// kept; 0 when none lie in the range (the file is then left as it was); -1
// when the file cannot be read or written (the backup then stays).
int32_t CutMINDataFile(const std::string& path, double keepFrom, double keepTo);

// Shows the gauge window: the SPI price against the index close, the
// moment and the index's ratio to the S&P. The window's handle, not 0.
int32_t DisplayGauge(float spiPrice, float indexClose, double dateTime, float ratio);
// Closes the gauge window.
void ReleaseGauge();
// Whether the gauge window is open, and its texts (for tests): the lines
// it shows, joined by "\n".
bool GaugeShown();
std::string GaugeText();

// Its fractional part: the time of day of a date-time serial.
double Frac(double value);

// The library's version; callers pass 1500.
float GetVersionNumber(int32_t key);

} // namespace TICLib02
