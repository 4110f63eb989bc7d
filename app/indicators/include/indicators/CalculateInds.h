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
// stops at once: what it wrote before stays and nothing later is written. A
// fault shows no message; the few routines that tell the user why they
// cannot draw (a regression over too few bars, a fit that fails) do so with
// a beep and a message box through platform::MsgBox, and say so below.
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

// Bollinger bands (id 10) and trading bands (id 13): the centre average in
// line 1, the upper band in line 2, the lower band in line 3.
bool CalculateBB(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateTB(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
// The multiple moving average (id 25): a moving average on each of its 12
// slots, each with its own period (Value1) and type (Value2); false at the
// first that fails.
bool CalculateMMA(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);

// Directional movement: the plus (id 16, Value2 0) or minus (id 17) line,
// the directional index (18), its average (19) and the average's rating
// (20). A flat index or rating has no range to draw: false.
bool CalculateDM(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateDX(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateADX(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateADXR(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);

// The swing index (id 33; Value2 non-zero accumulates it, id 34) and the
// parabolic stop and reverse (id 21), which fails when no trend starts.
bool CalculateSwingIndex(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculatePSAR(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);

// The linear regression indicator (id 41): the least-squares polynomial of
// degree Value2 through the last Value1 closes, taken at the newest bar.
// Fewer than Value1 + 5 bars show "LRI Error"; a fit that fails shows "No
// regression indicator can be calculated for this data."; both give false.
bool CalculateLRI(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
// Two regression lines, each from its own slot's settings (ids 70 and 91).
bool CalculateLRX(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateWealthAccumulatorShort(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                     int index);
// The range indicators, rising (id 42) and falling (id 45): the regression
// line, an outer band and a stop.
bool CalculateRIR(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateRIF(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
// The straight least-squares line through points[0..count-1] (point 1 is
// element 0): its value at the first and at the last point. False, with
// first and last untouched, for fewer than 2 points, more than the work
// buffer holds, or a fit that fails.
bool CalculateRegressionLine(std::span<const float> points, float& first, float& last, int count);

// Transactions (id 48) and their average histogram (49) from each bar's
// OpenInterest, the commodity channel index (50), biorhythms from the start
// date Value1 (51, four lines, reading each bar's Date), accumulation /
// distribution (55), and the World Wide Oscillator with its trigger (56) and
// as a histogram (58). The oscillators write their default settings back
// into the head slot and show the regression's messages.
bool CalculateVOT(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateVOTH(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateCCI(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateBiorhythms(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateAD(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateWWO(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateWWOHistogram(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);

// TRIX and its trigger (id 64), the force index (66) and the Elder rays,
// bullish (67) and bearish (68).
bool CalculateTRIX(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateForceIndex(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateElderRayBull(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateElderRayBear(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);

// The Coppock oscillator as a line (id 78) or histogram (79, IsHistogram),
// the Hull moving average (80; a Value1 of 0 becomes 20 in the slot), the
// profit taker (81) and the volatility trailing stop (82).
bool CalculateCoppock(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateHullMA(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateProfitTaker(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
bool CalculateVolatilityTrailingStop(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                     int index);

} // namespace indicators::CalculateInds

namespace indicators {

// The scanner and the optimiser run the routines over whole markets, where
// a message box per instrument would stop the run: while a QuietCalculations
// lives no routine beeps or shows a message, and every result stays the
// same. Guards nest; each puts back what it found.
class QuietCalculations {
public:
    QuietCalculations();
    ~QuietCalculations();
    QuietCalculations(const QuietCalculations&) = delete;
    QuietCalculations& operator=(const QuietCalculations&) = delete;

private:
    bool m_previous;
};

} // namespace indicators
