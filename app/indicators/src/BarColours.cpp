// Bar colour systems: one code per bar for the chart's bar drawing. The
// Elder impulse system compares an exponential average with the MACD
// histogram, the blue bar system the close with stops an ATR multiple
// inside the highest high and lowest low, the power wave each bar's
// midpoint with the bar before.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <platform/numeric.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace indicators {
namespace {

using namespace CalculateInds;
using namespace Internal;

// Settings are numbered from 1; an entry of 0 or past the end calls fault, which throws CalcFault,
// rather than reading outside the span.
float parameter(std::span<const float> params, int entry)
{
    if (entry < 1 || static_cast<std::size_t>(entry) > params.size())
        fault();
    return params[static_cast<std::size_t>(entry - 1)];
}

// Bars are numbered from 1, so bar b lands in element b-1; a bar outside the span faults, and the
// code is narrowed to a byte.
void setCode(std::span<uint8_t> colours, int bar, int code)
{
    if (bar < 1 || static_cast<std::size_t>(bar) > colours.size())
        fault();
    colours[static_cast<std::size_t>(bar - 1)] = static_cast<uint8_t>(code);
}

// Settings 1 to 3 give the bar count and the average, settings 4 to 6 the MACD. Each bar from the
// newest back to the first compared one gets code 1 when both the histogram and the average rose
// on the bar before, 2 when both fell, and 3 otherwise. Bars before that stay as the caller left
// them.
bool elderImpulse(const BarView& bars, std::span<uint8_t> colours, std::span<const float> params)
{
    const int count = wholeSetting(parameter(params, 1));
    std::array<IndicatorSlot, 1> slot{};
    slot[0].LastBar = static_cast<int16_t>(count);
    slot[0].Value1 = parameter(params, 2);
    slot[0].Value2 = parameter(params, 3);
    slot[0].CalcOnly = true;
    IndicatorValues average(1, count);
    if (!CalculateInds::CalculateMA(bars, average, slot, 1))
        return false;

    // Cleared so that no field set for the average carries into the MACD call.
    slot[0] = IndicatorSlot{};
    slot[0].LastBar = static_cast<int16_t>(count);
    slot[0].Value1 = parameter(params, 4);
    slot[0].Value2 = parameter(params, 5);
    slot[0].Value3 = parameter(params, 6);
    slot[0].IsHistogram = true;
    IndicatorValues histogram(1, count);
    if (!CalculateInds::CalculateMACD(bars, histogram, slot, 1))
        return false;

    // The first bar compares with the bar before, which the histogram has not
    // reached: a fresh matrix holds 0 there.
    const int first = wholeSetting(double(parameter(params, 6)) + parameter(params, 5) - 1.0);
    // Worked number: with setting 6 at 9 and setting 5 at 26 the loop stops at bar 34, whose
    // comparison reads bar 33.
    for (int d = count; d >= first; --d) {
        const float h = get(histogram, 1, d), previousH = get(histogram, 1, d - 1);
        const float e = get(average, 1, d), previousE = get(average, 1, d - 1);
        // A flat value on either series, or the two moving apart, keeps code 3.
        int code = 3;
        if (h > previousH && e > previousE)
            code = 1;
        else if (h < previousH && e < previousE)
            code = 2;
        setCode(colours, d, code);
    }
    return true;
}

// Field 1 is the open, 2 the high, 3 the low, and any other number the close.
float priceField(const BarView& bars, int bar, int field)
{
    switch (field) {
    case 1: return openAt(bars, bar);
    case 2: return highAt(bars, bar);
    case 3: return lowAt(bars, bar);
    default: return closeAt(bars, bar);
    }
}

// A period below 1 becomes 20 and is written back through the reference. Each window of period
// bars stores its extremes at the entry of its last bar. With period 3, bars 1..3 fill entry 2,
// which is bar 3. Entries before the first full window, or every entry when count is below the
// period, stay 0.
CalculateInds::HighLowBands highLowBands(const BarView& bars, int count, int& period, int highField, int lowField)
{
    if (period < 1)
        period = 20;
    CalculateInds::HighLowBands bands;
    bands.highest.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
    bands.lowest.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
    for (int i = 1; i <= count - period + 1; ++i) {
        float highest = -999999, lowest = 999999;
        for (int b = i; b <= i + period - 1; ++b) {
            highest = std::max(highest, priceField(bars, b, highField));
            lowest = std::min(lowest, priceField(bars, b, lowField));
        }
        bands.highest[static_cast<std::size_t>(i + period - 2)] = highest;
        bands.lowest[static_cast<std::size_t>(i + period - 2)] = lowest;
    }
    return bands;
}

// A zero in settings 2, 3 or 4 takes the defaults 10, 2 and 20. A lookback set below 1 is turned
// into 20 by highLowBands before the loop reads it.
bool blueBar(const BarView& bars, std::span<uint8_t> colours, std::span<const float> params)
{
    const int count = wholeSetting(parameter(params, 1));
    std::array<IndicatorSlot, 1> slot{};
    slot[0].IndicatorId = 90;
    slot[0].LastBar = static_cast<int16_t>(count);
    slot[0].Value1 = parameter(params, 2) == 0 ? 10.0f : parameter(params, 2);
    const float multiple = parameter(params, 3) == 0 ? 2.0f : parameter(params, 3);
    int lookBack = parameter(params, 4) == 0 ? 20 : wholeSetting(parameter(params, 4));

    // Id 90 writes the range of bar t into work column 1, row t. Without it
    // the comparisons would read what another calculation left there.
    if (!CalculateInds::CalculateATR(bars, calcState().CalcWorkBuffer, slot, 1))
        return false;
    const CalculateInds::HighLowBands bands = highLowBands(bars, count, lookBack, 2, 3);
    const int firstRange = atrFirstBar(slot[0], 1);
    // The loop starts at the later of the lookback and the first bar with a range, so both bands
    // and work column 1 hold values for every bar it reads.
    for (int t = std::max(lookBack, firstRange); t <= count; ++t) {
        const float low = bands.lowest[static_cast<std::size_t>(t - 1)];
        const float high = bands.highest[static_cast<std::size_t>(t - 1)];
        // With a multiple of 2 and a range of 1.5 the stop is 3; over a lowest low of 100 the
        // close must pass 103 for code 1. A close inside both stops keeps code 0.
        const float stopDistance = single(double(multiple) * work(t, 1));
        const float close = closeAt(bars, t);
        int code = 0;
        if (single(double(low) + stopDistance) < close)
            code = 1;
        else if (single(double(high) - stopDistance) > close)
            code = 2;
        setCode(colours, t, code);
    }
    return true;
}

// The first bar has no bar before it and always gets code 0. Later tests override earlier ones, so
// a midpoint outside the previous range wins over an inside bar. With a high of 10 and a low of 6
// the midpoint is 8; against a previous low of 9 that gives code 2.
bool powerWave(const BarView& bars, std::span<uint8_t> colours, int count, int mode)
{
    // The one mode the chart asks for; no other is defined.
    if (mode != 3 || count < 1 || count > bars.count() || static_cast<std::size_t>(count) > colours.size())
        return false;
    highAt(bars, count);
    lowAt(bars, count);
    colours[0] = 0;
    for (int k = 2; k <= count; ++k) {
        const float high = bars.high(k), low = bars.low(k);
        const float previousHigh = bars.high(k - 1), previousLow = bars.low(k - 1);
        const float mid = single(low + (double(high) - low) / 2.0);
        int code = 0;
        if (high < previousHigh && low > previousLow)
            code = 1;
        if (mid < previousLow)
            code = 2;
        if (mid > previousHigh)
            code = 3;
        colours[static_cast<std::size_t>(k - 1)] = static_cast<uint8_t>(code);
    }
    return true;
}

constexpr int32_t Green = 0x00FF00;
constexpr int32_t Red = 0x0000FF;
constexpr int32_t Blue = 0xFF0000;
constexpr int32_t Grey = 0xC0C0C0;

// Codes run 1..3 and pick the matching entry; an entry of 0 means no colour was chosen, so the
// fallback is used.
int32_t chosenOr(std::span<const int32_t, 3> chosen, int code, int32_t fallback)
{
    const int32_t colour = chosen[static_cast<std::size_t>(code - 1)];
    return colour == 0 ? fallback : colour;
}

} // namespace

bool CalculateInds::ComputeElderImpulseColours(const BarView& bars, std::span<uint8_t> colours,
                                               std::span<const float> params)
{
    return trap([&] { return elderImpulse(bars, colours, params); });
}

bool CalculateInds::ComputeBlueBarColours(const BarView& bars, std::span<uint8_t> colours,
                                          std::span<const float> params)
{
    return trap([&] { return blueBar(bars, colours, params); });
}

bool CalculateInds::ComputePowerWaveColours(const BarView& bars, std::span<uint8_t> colours, int count, int mode)
{
    return trap([&] { return powerWave(bars, colours, count, mode); });
}

// If the assignment inside does not complete, bands is returned default-constructed; the period
// may still have been rewritten.
CalculateInds::HighLowBands CalculateInds::CalculateHighLowBands(const BarView& bars, int count, int& period, int highField,
                                                  int lowField)
{
    CalculateInds::HighLowBands bands;
    trap([&] {
        bands = highLowBands(bars, count, period, highField, lowField);
        return true;
    });
    return bands;
}

// Code 0, or any code a system does not use, keeps the caller's bar colour. Power wave ignores
// both the chosen colours and that bar colour, so an inside bar (code 1) and code 0 are both drawn
// grey.
int32_t CalculateInds::BarColourOf(int system, int code, std::span<const int32_t, 3> chosen, int32_t barColour)
{
    switch (system) {
    case ElderImpulseSystem:
        if (code == 1)
            return chosenOr(chosen, 1, Green);
        if (code == 2)
            return chosenOr(chosen, 2, Red);
        if (code == 3)
            return chosenOr(chosen, 3, Blue);
        return barColour;
    case BlueBarSystem:
        if (code == 1)
            return chosenOr(chosen, 1, Blue);
        if (code == 2)
            return chosenOr(chosen, 2, Red);
        return barColour;
    case PowerWaveSystem:
        if (code == 2)
            return Red;
        if (code == 3)
            return Blue;
        return Grey;
    default:
        return barColour;
    }
}

} // namespace indicators
