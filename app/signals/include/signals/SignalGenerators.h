#pragma once
// The signal generators: each turns one plotted indicator's values into buy
// and sell codes in its column of the signal table and, unless told not to,
// marks the bars. They are plain functions over the chart's bars, value
// matrix and plot slots, with no window, so the chart, the optimiser and
// the benchmarks call them alike. Each is one forward pass over the bars.

#include <signals/SignalArrows.h>

#include <common/DataRecords.h>

#include <indicators/IndicatorTypes.h>

#include <cstdint>
#include <functional>
#include <span>

namespace TradingSignals {

// What a generator reads and writes. Bars and the table are numbered from
// 1 (bars[0] unused); Slots[0] is slot 1; Values holds slot s's line in its
// row s.
struct SignalChart {
    std::span<PriceBar> Bars;
    SignalArrowTable& Arrows;
    const ChartHeader& Header;
    std::span<indicators::IndicatorSlot> Slots;
    const indicators::IndicatorValues& Values;
};

// NoMarks (non-zero): write the table but no bar marks, for the generators
// that honour it. ClosingMode 1 (long) or 2 (short) closes a trade left open
// by the last signal at the header's LastVisibleBar; any other value is
// stored back as 0 and closes nothing.
struct GeneratorOptions {
    int16_t NoMarks = 0;
    int16_t ClosingMode = 0;
};

// Each answers the number of bar marks it wrote, plus 1 when the closing
// step added a code. Preconditions: column 1 to 32, slot (and for the line
// crossings slot + 1) an existing slot.
using SignalGenerator = int16_t (*)(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options);

// Price against the indicator line: a buy when the whole bar rises above
// the line, a sell when it falls below (moving averages, parabolic SAR,
// linear regression).
int16_t MarkPriceCrossSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options);
// The same, selling as soon as the low falls below the line (tram lines).
int16_t MarkTramLineSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options);
// The main line (slot) crossing its trigger line (slot + 1). Always marks.
int16_t MarkLineCrossSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options);
// The same without the closing step.
int16_t MarkFilteredLineCrossSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options);
// An oscillator crossing its zero line (value x 100 against ValueOffset).
// Always marks.
int16_t MarkLevelCrossSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options);
// A 0-to-100 oscillator leaving the band 48 to 52. Always marks.
int16_t MarkBandCrossSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options);
// Turns of the line: a buy three bars after a trough, a sell one bar after
// a peak (values cut to two decimals).
int16_t MarkTurningPointSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options);
// Turns of the Elder S-ROC confirmed by a 5 % move from the turn.
int16_t MarkSRocTurnSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options);

// Stores one arrow in the chart's arrow store at a bar's date and price;
// false when the store refused it.
using ArrowStore = std::function<bool(double date, float price, int16_t arrowType, int32_t colour)>;

inline constexpr int32_t kEntryArrowColour = 0xFF0000; // pure blue as an RGB long
inline constexpr int32_t kExitArrowColour = 0x0000FF;  // pure red

// The wealth accumulator's entry and exit arrows from the turns of its line
// and a stop and target stepped by turnMarkerPoints (outside 10 to 140 it
// becomes 70, also in the caller's variable). The arrows go to the store;
// the column is free again afterwards. Answers the number of arrows stored.
int16_t MarkWealthAccumulatorArrows(SignalChart& chart, int16_t slot, int16_t column, int16_t& turnMarkerPoints,
                                    const ArrowStore& store);

inline constexpr int16_t kWealthAccumulatorId = 87;

// The program's step of the wealth accumulator's levels, in price points;
// the main window sets it before placing the indicator.
int16_t& TurnMarkerPoints();

// The generator of an indicator id and the slot it is given relative to
// the slot of the indicator's last line (0, or -1 for the line crossings,
// whose main line stands before the trigger). Null generator: the indicator
// has none (the wealth accumulator is called on its own).
struct GeneratorChoice {
    SignalGenerator Generator = nullptr;
    int16_t SlotOffset = 0;
};
GeneratorChoice FindSignalGenerator(int16_t indicatorId);

// Chop(value, 2) of TQ-Main (the value cut, not rounded, after two
// decimals of its seven-digit text) without making the text, for the
// turning-point generators' inner loops.
float ChopTwoDecimals(float value);

} // namespace TradingSignals
