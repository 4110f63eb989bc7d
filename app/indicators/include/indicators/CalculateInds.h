#pragma once
// The indicator calculation routines. Every routine has one shape: it reads
// its settings from the head slot `index` of `slots` (Value1..Value6,
// LastBar, CalcOnly, IsHistogram, IndicatorId), writes line k of the
// indicator into line index + k - 1 of `values` for bars up to LastBar and,
// unless CalcOnly is set, the head slot's display fields. `slots[0]` is slot
// 1. The result is true when the calculation ran to its end; false when it
// met a fault (a bar, line, slot or work row out of range, a period or type
// outside the 16-bit range, a division by zero, a value beyond single
// precision) or a failure its indicator defines. A routine that fails
// stops at once: what it wrote before stays, nothing later is written, and
// it never shows a message.
//
// The routines share one work buffer and its mode flags, so they run on one
// thread and never interleave.

#include <indicators/IndicatorTypes.h>

#include <span>

namespace indicators::CalculateInds {

using Routine = bool (*)(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);

// Moving averages of ids 6, 38, 39, 40 and the averaging engine of the
// bands, crossovers and bar colours: Value1 period, Value2 type (0 simple,
// 1 exponential, 2 weighted, 3 volume-weighted), Value5 price (ids 39, 40),
// Value6 shift (ids 6, 38, 39, 40).
bool CalculateMA(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);

bool CalculateMACD(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateRSI(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateSTO(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateDMO(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateMFI(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);

bool CalculateOBV(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateSOBV(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculatePPV(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateWilliamsR(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateROC(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateSROC(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);

bool CalculateMOM(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculatePO(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateMAV(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
// Exchanges Value1 and Value3 of the head slot when Value1 is the larger and
// writes the longer period into Value1 of the second slot; both stay.
bool CalculateMACrossover(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);

// The average true range. Its target line follows the head slot's id: 42
// and 45 write line 2, 74, 75, 82 and 90 line 1, 81 line 3, each without
// touching a display field, so another indicator can run it on a private
// matrix; any other id writes line `index` and, unless CalcOnly, the scale.
bool CalculateATR(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
// The simple average of the bar range; ids 74 and 75 write line 1.
bool CalculateAverageRange(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateATRStop(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);

} // namespace indicators::CalculateInds
