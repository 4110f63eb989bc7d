#pragma once
// The files the component hands its bars over in: the tick file (newest
// tick first) and the tutorial end-of-day file, and the reader that takes a
// real instrument's last records as the bars of a known chart.

#include "simulation.h"

#include <tqmain/eod.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tqdeduru {

// One record of a tick file: 16 bytes, little-endian.
struct SimTicRecord {
    double DateTime = 0; // 0: date serial with the time of day
    float Price = 0;     // 8: the bar's close, in cents
    int32_t Volume = 0;  // 12
};
inline constexpr std::size_t kSimTicRecordSize = 16;

std::array<uint8_t, kSimTicRecordSize> encodeSimTicRecord(const SimTicRecord& record);
SimTicRecord decodeSimTicRecord(std::span<const uint8_t, kSimTicRecordSize> bytes);

// The header of a simulated end-of-day file over its first to last bar.
EodHeader FillTutorialHeader(const EodRecord& first, const EodRecord& last, int32_t count);
// A whole end-of-day file: the header, then the records in order.
using tqmain::eodFileBytes;

// The last Monday-to-Friday date of the date's month (February has 29 days
// in every year divisible by 4).
int32_t MonthEndWeekday(double date);

// Rewrites the tick file with the first bars, FirstBars of them on the first
// write and StepBars more on each later one; the error that ended it, if any.
std::optional<std::string> WriteTicFile(SimulationState& state);
// Rewrites the end-of-day file, FirstBars or StepBars more chart periods of
// day bars; weekly and monthly files end on their period's last day. False
// when the file cannot be written.
bool WriteEodFile(SimulationState& state);
// Reads the last BarCount records of the instrument's end-of-day file into
// the bars, prices in cents; 0 after a message when it cannot.
int32_t ReadKnownChart(SimulationState& state);

} // namespace tqdeduru
