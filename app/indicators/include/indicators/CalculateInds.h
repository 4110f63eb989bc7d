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

#include <indicators/IndicatorFiles.h>
#include <indicators/IndicatorTypes.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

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

// A run of bars to fit: count bars from bar first (1-based).
struct RegressionStretch {
    int first = 0;
    int count = 0;
};
// A stretch's line through its closes as CalculateRegressionLine gives it
// (fitted false where that gives false), with the sum of the closes and the
// sum of their squares, each added bar by bar in doubles.
struct RegressionFit {
    bool fitted = false;
    float first = 0;
    float last = 0;
    double sum = 0;
    double squares = 0;
};
// Fits the closes of every stretch into fits (as many as the stretches; a
// stretch beyond the bars is not fitted). The stretches are fitted several
// at a time, which is what makes a hundred short fits cheap: each fit's
// running sums are a serial chain.
void CalculateRegressionLines(const BarView& bars, std::span<const RegressionStretch> stretches,
                              std::span<RegressionFit> fits);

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

// ---- Swing levels (chart type 8, support and resistance, id 35) -------------

// The swing line: bars grouped into blocks of n, each block given its high
// while the market swings up and its low while it swings down; the turns of
// that sequence are the swing points. The result is the number of swing
// points, 0 on failure. With `index` above 0 the settings come from that
// slot (Value1 block size, Value2 2 exchanges a bar's high and low when the
// low is the higher, LastBar, LogPrices) and every bar up to LastBar gets
// the level of the next swing point at or after it, in line `index`; the
// slot's FirstValidBar becomes 1. With `index` 0 or below the block size is
// -index (1 for 0), high and low are exchanged where needed, the bars run to
// `listLastBar`, and line 1 of `values` receives the points' levels, one
// per bar position 1, 2, ...; no slot is read. The blocks and points use the
// work buffer.
int FindSwingLevels(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index,
                    int listLastBar = 0, bool listLogPrices = false);
// The Gann swing chart (id 35): the swing line of the instrument's whole
// end-of-day history up to the chart's last date, in the chart's period
// (`chartPeriod` 5 weekly, above 20 monthly, else daily), laid onto the
// chart's bars so that its last bar gets the history's bar of that date.
// The number of swing points; 0 on failure, with nothing written.
int CalculateGannSwingChart(const IndicatorFiles& files, std::string_view symbol, IndicatorValues& values,
                            std::span<IndicatorSlot> slots, int index, float chartPeriod, int32_t lastBarDate);

// ---- Darvas boxes and zig-zag points (drawing tools, scanner) ---------------

struct DarvasBox {
    float Top = 0;
    float FirstBar = 0;
    float Bottom = 0;
    float EndBar = 0; // the bar that left the box; count + 1 when none did
    float State = 0;  // 0 still open, 1 left downwards, 2 left upwards
};
// The Darvas boxes of bars 1..count into `boxes` (replacing what it held);
// the number of boxes, 0 when count reaches past the bars.
int CalculateDarvasBoxes(const BarView& bars, std::vector<DarvasBox>& boxes, int count);

// One entry of a wave-point table: a bar number and a price.
struct WavePoint {
    float Bar = 0;
    float Price = 0;
};
// The chart header fields the zig-zags read.
struct WaveRange {
    double WaveStart = 1; // first bar examined (rounded)
    float WaveSize = 0;   // reversal threshold; not above 0: the default
    int LoadedBars = 0;   // last bar examined
};
// Output modes of the zig-zags: the swing points followed by zeros up to
// the last bar examined, the points only, or (any other mode) one entry per
// chart bar from WaveStart on.
constexpr int WavePointsPadded = 1;
constexpr int WavePointsOnly = 4;
constexpr int WavePointsPerBar = 0;
// The zig-zag over bars WaveStart..LoadedBars, turning where price moves
// back from the last extreme by WaveSize percent (default 2) or price
// points (default 7). Entry k of the table is wavePoints[k - 1]; the table
// grows to what the output needs, so it never overruns. The number of swing
// points, 0 on failure.
int FindSwingPointsByPercent(const BarView& bars, std::vector<WavePoint>& wavePoints, const WaveRange& header,
                             int outputMode);
int FindSwingPointsByPoints(const BarView& bars, std::vector<WavePoint>& wavePoints, const WaveRange& header,
                            int outputMode);

// ---- Big money (ids 83, 84) -----------------------------------------------

// The big money index of an end-of-day chart, from the instrument's own
// file since 1 July 2003 (at most 1500 records) in the chart's period,
// laid onto the chart from its last bar backwards; records after
// `lastBarDate` (0: no limit) only count towards the scale. Too few records
// tell the user (unless CalcOnly) and give false; a missing file gives
// false silently.
bool CalculateBigMoneyIndex(const IndicatorFiles& files, std::string_view symbol, IndicatorValues& values,
                            std::span<IndicatorSlot> slots, int index, float chartPeriod, int32_t lastBarDate);
// The same from an intraday chart's own bars.
bool CalculateBigMoneyIndexIntraday(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                    int index);
// The average trade size of each bar; false when no bar has one.
bool CalculateBigMoneyBarometer(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                int index);

// ---- Comparisons and accumulations (ids 61, 85, 86, 87, 89) -----------------

// The chart's close as a percentage of the stored overlay chart's (id 85);
// no overlay, or an overlay of another length, tells the user and gives
// false.
bool CalculateRSC(const BarView& bars, const BarView* overlay, IndicatorValues& values,
                  std::span<IndicatorSlot> slots, int index);
// Cumulative average trade size (id 86), scaled 0 to 100 unless CalcOnly;
// false when no bar before the last has transactions.
bool CalculateConfidenceIndicator(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                  int index);
// The annualised rate of return (id 61) from the regression line of the
// instrument's own end-of-day file; the file's last record lands on the
// chart's last bar. Writes the periods per year into Value1.
bool CalculateROR(const IndicatorFiles& files, std::string_view symbol, const BarView& bars, IndicatorValues& values,
                  std::span<IndicatorSlot> slots, int index);
// A moving average over the price pane (id 87).
bool CalculateWealthAccumulator(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                int index);
// The second index's close as a percentage of the first's over the last
// LastBar records of both files, aligned by date and lowered so that the
// lowest value is 0 (id 89). Writes its display fields whatever CalcOnly.
bool CalculateParity(const IndicatorFiles& files, std::string_view firstCode, std::string_view secondCode,
                     IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
// The index files the chart's parity compares.
constexpr std::string_view ParityFirstCode = "XJO";
constexpr std::string_view ParitySecondCode = "OS-S&P";

// ---- Bar colours --------------------------------------------------------------

// Codes per bar: colours[b - 1] is bar b. `params[k - 1]` is entry k of the
// system's parameter array. Elder impulse (6 entries: bar count, average
// period, average type, MACD fast, slow and signal periods): 1 rising, 2
// falling, 3 neither, from bar signal + slow - 1 on. Blue bar (4 entries:
// bar count, ATR period, multiple, look-back): 1 above the long stop, 2
// below the short stop, 0 neither. Power wave (mode 3, bars 1..count): 1
// inside bar, 2 midpoint below the previous low, 3 above the previous
// high, 0 none. False on failure; codes written before stay.
bool ComputeElderImpulseColours(const BarView& bars, std::span<uint8_t> colours, std::span<const float> params);
bool ComputeBlueBarColours(const BarView& bars, std::span<uint8_t> colours, std::span<const float> params);
bool ComputePowerWaveColours(const BarView& bars, std::span<uint8_t> colours, int count, int mode);

// The highest `highField` and lowest `lowField` price (1 open, 2 high, 3
// low, else close) of each window of `period` bars, at the window's last
// bar (element b - 1); 0 before the first window. A period below 1 becomes
// 20, in the caller's variable too.
struct HighLowBands {
    std::vector<float> highest;
    std::vector<float> lowest;
};
HighLowBands CalculateHighLowBands(const BarView& bars, int count, int& period, int highField, int lowField);

// Bar colour systems of the chart's BarColourSystem setting.
constexpr int ElderImpulseSystem = 4;
constexpr int BlueBarSystem = 5;
constexpr int PowerWaveSystem = 6;
// The colour (red + green x 256 + blue x 65536) a bar of `code` is drawn in
// under `system`. `chosen` holds the user's colours for codes 1, 2 and 3 (0:
// the system's own); `barColour` is the chart's default bar colour.
int32_t BarColourOf(int system, int code, std::span<const int32_t, 3> chosen, int32_t barColour);

// ---- Tram lines, Kestrel, exchange rates --------------------------------------

// The 21-bar regression line raised (line 1) and lowered (line 2) by the
// average bar range (ids 93, 94); Value1, Value3 and Value4 become 21.
// Writes its display fields whatever CalcOnly.
bool CalculateTramLines(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
// The two lines of the instrument's subscription indicator file (ids 76,
// 77), each record on the chart bar of its date within bars 1..LastBar.
// A missing file gives false silently; no record in the chart's dates
// tells the user and gives false. Writes its display fields whatever
// CalcOnly.
bool CalculateKestrelIndicator(const IndicatorFiles& files, std::string_view symbol, const BarView& bars,
                               IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
// Multiplies the open, high, low and close of bars 1..count by the exchange
// rate of each bar's day from the code's end-of-day file; a bar with no
// rate that day keeps its prices. False (nothing changed) when count
// reaches past the bars.
bool ConvertPricesByExchangeRate(const IndicatorFiles& rates, std::span<PriceBar> bars, int count);
constexpr std::string_view ExchangeRateCode = "AUD-USD";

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

namespace Internal {
struct LineStore;
}

// A run of many calculations over one chart's bars (the optimiser's
// thousands of settings) would compute some lines again and again: the
// exponential averages of the close that MACD combines are the same for
// every pair that shares a period. While a SharedLines lives for a chart's
// bars, the routines that can take such a line from it compute it the first
// time it is asked for and take it from there afterwards; every value and
// field they write stays as it would be without it. Lines taken from it are
// not copied into the work buffer's columns. The bars must not change while
// it lives. Guards nest; each puts back what it found.
class SharedLines {
public:
    explicit SharedLines(const BarView& bars);
    ~SharedLines();
    SharedLines(const SharedLines&) = delete;
    SharedLines& operator=(const SharedLines&) = delete;

private:
    std::unique_ptr<Internal::LineStore> m_store;
    Internal::LineStore* m_previous;
};

} // namespace indicators
