// Momentum, the price oscillator, the moving average of volume and the
// moving-average crossover.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace indicators {
namespace {

using namespace Internal;

// The first valid bar is derived from this same helper in momentumFirstBar, so the bar reported
// before a calculation matches the FirstValidBar that momentum sets.
int momentumPeriod(const IndicatorSlot& head)
{
    return periodOr(head.Value1, 10);
}

// Each value is the close n bars later as a percentage of an earlier close, stored on the later
// bar. For example, with n = 10, bar 11 gets close(11) / close(1) x 100, and the first value
// always lands on bar n + 1.
bool momentum(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int n = momentumPeriod(head);
    const int last = head.LastBar;
    // The lambda runs with an access type chosen by whether the condition proves that every bar
    // and line index lies in range. The lines must fit from bar n + 1 to last, because no earlier
    // cell is written.
    const Extremes range = withAccess(
        n >= 1 && barsFit(bars, 1, last, CloseField) && linesFit(values, index, 1, n + 1, last), [&]<class A>() {
            Extremes extremes{-99999.0f, 999999.0f};
            typename A::Line out(values, index);
            for (int i = 1; i <= last - n; ++i) {
                const float value = single(divide(A::close(bars, i + n), A::close(bars, i)) * 100.0);
                out.put(i + n, value);
                extremes.take(value);
            }
            return extremes;
        });
    // A flat series has no range to draw.
    if (range.largest == range.smallest)
        return false;
    // Calculation-only runs stop here and leave the slot's display fields (first bar and scale)
    // untouched.
    if (!head.CalcOnly) {
        head.FirstValidBar = static_cast<float>(n + 1);
        setDataScale(head, range, 100.0f);
    }
    return true;
}

struct PoSettings {
    int shorter;
    int type;
    int longer;
};

PoSettings readPo(const IndicatorSlot& head)
{
    return {wholeSetting(head.Value1), wholeSetting(head.Value2), wholeSetting(head.Value3)};
}

bool priceOscillator(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    // The middle setting is the averaging type handed to both smoothings, and Value3 is the longer
    // period.
    const PoSettings s = readPo(head);
    const int p1 = s.shorter, p2 = s.longer;
    const int last = head.LastBar;
    // The work buffer must hold every bar before closesToWork copies the closes into column 1,
    // which both smoothings then read.
    requireWorkRows(last);
    closesToWork(bars, last);
    SmoothWorkColumn(1, 2, last, p1, s.type);
    SmoothWorkColumn(1, 3, last, p2, s.type);

    Extremes range{-99999.0f, 999999.0f};
    const int d = p2 - p1;
    // d >= 0 requires the longer period to be at least the shorter one; no swap is made here.
    withAccess(p1 >= 1 && d >= 0 && workFits(1, last) && linesFit(values, index, 1, p2, last), [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        for (int i = 1; i <= last - p2 + 1; ++i) {
            // Shorter row d + i and longer row i are paired and the result is stored on bar i + p2
            // - 1. For example, with p1 = 5 and p2 = 20, row 16 of column 2 and row 1 of column 3
            // give bar 20.
            const float x = single((double(A::work(d + i, 2)) - A::work(i, 3)) * 10.0);
            A::put(values, index, i + p2 - 1, x);
            local.take(x);
        }
        range = local;
        return true;
    });
    if (head.CalcOnly)
        return true;

    if (head.IsHistogram) {
        setHistogramScale(head, range);
    } else {
        addLineOffset(values, index, p2, last, range.smallest);
        widenFlatRange(range);
        setOffsetLineScale(head, range);
    }
    // This agrees with priceOscillatorFirstBar, which reads the same longer setting.
    head.FirstValidBar = static_cast<float>(p2);
    return true;
}

struct MavSettings {
    int period;
    int type;
    int shift;
};

MavSettings readMav(const IndicatorSlot& head)
{
    // The shift comes from Value6, and the type is read as a byte setting rather than a whole one.
    return {wholeSetting(head.Value1), byteSetting(head.Value2), wholeSetting(head.Value6)};
}

// The weighted volume multiplies in 32-bit integers, so a product beyond
// that range is a fault.
double weightedVolume(int weight, int32_t volume)
{
    // A 64-bit product of an int and an int32 cannot itself overflow, so the range test sees the
    // true product.
    const int64_t product = int64_t(weight) * volume;
    if (product < INT32_MIN || product > INT32_MAX)
        fault();
    return double(product);
}

template <class A>
void volumeAverageLine(const BarView& bars, IndicatorValues& values, int index, const MavSettings& s, int last)
{
    // Any type other than the three handled here writes no values.
    const int n = s.period;
    // This is the smoothing factor for the exponential type. For example, n = 9 gives a = 0.2.
    const double a = divide(2.0, n + 1.0);
    if (s.type == SimpleAverage) {
        float sum = 0;
        for (int i = 1; i <= n; ++i)
            sum = single(double(sum) + A::volume(bars, i));
        A::put(values, index, n, divide(sum, n));
        for (int b = n + 1; b <= last; ++b) {
            sum = single(double(sum) + A::volume(bars, b) - A::volume(bars, b - n));
            A::put(values, index, b, divide(sum, n));
        }
    } else if (s.type == ExponentialAverage) {
        // The exponential average is seeded with bar 1's volume rather than the window's mean, and
        // is then stepped through bars 2..n before its first store.
        float e = single(A::volume(bars, 1));
        for (int i = 2; i <= n; ++i)
            e = single((1.0 - a) * e + a * A::volume(bars, i));
        A::put(values, index, n, e);
        for (int b = n + 1; b <= last; ++b) {
            e = single(a * A::volume(bars, b) + (1.0 - a) * e);
            A::put(values, index, b, e);
        }
    } else if (s.type == WeightedAverage) {
        // The newest bar in each window carries weight n and the oldest carries weight 1. For
        // example, n = 3 divides by 1 + 2 + 3 = 6.
        const double weights = double(n) * (n + 1.0) / 2.0;
        for (int b = n; b <= last; ++b) {
            double sum = 0;
            for (int j = 1; j <= n; ++j)
                sum += weightedVolume(j, A::volume(bars, b - n + j));
            A::put(values, index, b, divide(sum, weights));
        }
    }
}

bool volumeAverage(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const MavSettings s = readMav(head);
    const int n = s.period;
    const int last = head.LastBar;
    // The simple and exponential types write the first window's value
    // whatever the last bar.
    const int end = std::max(n, last);
    withAccess(n >= 1 && barsFit(bars, 1, end, VolumeField) && linesFit(values, index, 1, n, end), [&]<class A>() {
        volumeAverageLine<A>(bars, values, index, s, last);
        return true;
    });

    if (head.CalcOnly)
        return true;
    head.FirstValidBar = static_cast<float>(n);
    // HShift is cleared first, so a shift left over from an earlier run never survives when the
    // setting is now zero.
    head.HShift = 0;
    if (s.shift != 0) {
        head.HShift = static_cast<int16_t>(s.shift);
        ShiftIndicatorColumns(values, slots, index);
    }
    return true;
}

// Without a longer period the crossover uses 21 bars.
int longerPeriod(float setting)
{
    const int longer = wholeSetting(setting);
    // A zero or negative setting falls back to 21.
    return longer <= 0 ? 21 : longer;
}

bool crossover(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    // The swap is written back into the slot, so Value1 is the shorter period when the first
    // average reads it.
    if (head.Value1 > head.Value3)
        std::swap(head.Value1, head.Value3);
    const int longer = longerPeriod(head.Value3);
    if (!CalculateInds::CalculateMA(bars, values, slots, index))
        return false;
    // The second line's slot takes the longer period as its own period before its average is
    // calculated.
    IndicatorSlot& second = slotAt(slots, index + 1);
    second.Value1 = static_cast<float>(longer);
    if (!CalculateInds::CalculateMA(bars, values, slots, index + 1))
        return false;
    // Only the longer line is shifted, and calculation-only runs skip the shift.
    if (!head.CalcOnly && head.Value6 != 0) {
        second.HShift = static_cast<int16_t>(wholeSetting(head.Value6));
        ShiftIndicatorColumns(values, slots, index + 1);
    }
    return true;
}

} // namespace

float Internal::momentumFirstBar(const IndicatorSlot& head, int)
{
    return static_cast<float>(momentumPeriod(head) + 1);
}

float Internal::priceOscillatorFirstBar(const IndicatorSlot& head, int)
{
    return static_cast<float>(readPo(head).longer);
}

float Internal::volumeAverageFirstBar(const IndicatorSlot& head, int)
{
    const MavSettings s = readMav(head);
    return shiftedFirstBar(static_cast<float>(s.period), s.shift);
}

float Internal::crossoverFirstBar(const IndicatorSlot& head, int line)
{
    // The periods are ordered here without changing the slot, so the answer is the same before or
    // after crossover swaps them.
    const float shorter = head.Value1 > head.Value3 ? head.Value3 : head.Value1;
    const float longer = head.Value1 > head.Value3 ? head.Value1 : head.Value3;
    if (line == 1)
        return static_cast<float>(wholeSetting(shorter));
    // This mirrors crossover: a zero Value6 means no shift. The shorter line has no shift, as
    // crossover never shifts the first slot.
    const int shift = head.Value6 != 0 ? wholeSetting(head.Value6) : 0;
    return shiftedFirstBar(static_cast<float>(longerPeriod(longer)), shift);
}

bool CalculateInds::CalculateMOM(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(momentum, bars, values, slots, index);
}

bool CalculateInds::CalculatePO(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(priceOscillator, bars, values, slots, index);
}

bool CalculateInds::CalculateMAV(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(volumeAverage, bars, values, slots, index);
}

bool CalculateInds::CalculateMACrossover(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                         int index)
{
    return trapped(crossover, bars, values, slots, index);
}

} // namespace indicators
