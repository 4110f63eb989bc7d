// On-balance volume and its average, percentage price and volume, Williams
// %R, and the rate of change of the close and of its exponential average.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace indicators {
namespace {

using namespace Internal;

// A running total of volume: it adds a bar's volume when the close rises, subtracts it when the
// close falls and keeps it when the close is equal. Each bar stores the total divided by 100,
// while the range takes the undivided totals from bar 2 on; bar 1 is stored but not taken. For
// example, closes 10, 11, 11, 9 with volumes 100, 200, 300, 400 give totals 100, 300, 300, −100,
// stored as 1, 3, 3, −1.
template <class A>
void onBalanceLine(const BarView& bars, IndicatorValues& values, int index, int last, Extremes& rangeOut)
{
    // Kept in a local, which the stores into the lines cannot alias.
    Extremes range = rangeOut;
    // A sum of 32-bit counts over fewer than 2^31 bars stays below 2^62,
    // far inside a Single, so its roundings need no check.
    double total = A::volume(bars, 1);
    A::store(values, index, 1, static_cast<float>(total / 100.0));
    // Bar 1's close is read only when the loop below will run.
    float previous = last >= 2 ? A::close(bars, 1) : 0.0f;
    for (int b = 2; b <= last; ++b) {
        const float close = A::close(bars, b);
        if (close > previous)
            total += A::volume(bars, b);
        else if (close < previous)
            total -= A::volume(bars, b);
        previous = close;
        A::store(values, index, b, static_cast<float>(total / 100.0));
        range.take(static_cast<float>(total));
    }
    rangeOut = range;
}

bool onBalanceVolume(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    Extremes range{-999999.0f, 999999.0f};
    // Bar 1's volume is read even on a chart with no bars, so the bounds check covers at least bar
    // 1.
    const int end = std::max(last, 1);
    withAccess(barsFit(bars, 1, end, CloseField | VolumeField) && linesFit(values, index, 1, 1, end),
               [&]<class A>() {
                   onBalanceLine<A>(bars, values, index, last, range);
                   return true;
               });
    if (!head.CalcOnly)
        setTotalScale(head, range);
    return true;
}

int sobvPeriod(const IndicatorSlot& head)
{
    // No fallback here, unlike the periods read through periodOr, so a zero setting stays zero.
    return wholeSetting(head.Value1);
}

bool smoothedOnBalanceVolume(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                             int index)
{
    // The OBV line, and the head's scale unless CalcOnly, come first; a failure there stops before
    // any averaging.
    if (!CalculateInds::CalculateOBV(bars, values, slots, index))
        return false;
    IndicatorSlot& head = slotAt(slots, index);
    const int n = sobvPeriod(head);
    // Averages the OBV from bar 1 with the average type held in Value2, and the average's first
    // bar is set to n.
    SmoothValueColumn(values, index, 1, head.LastBar, n, wholeSetting(head.Value2));
    IndicatorSlot& average = slotAt(slots, index + 1);
    average.FirstValidBar = static_cast<float>(n);
    // The average is drawn on the OBV's scale; with CalcOnly these are whatever the head slot
    // already held, because CalculateOBV then sets no scale.
    average.ScaleMin = head.ScaleMin;
    average.ScaleMax = head.ScaleMax;
    average.ScaleUnit = head.ScaleUnit;
    return true;
}

// Each bar adds its fractional close change times its volume to a total kept as a Single, rounded
// at each step; for example, closes of 20 then 21 on a volume of 1000 add 50. Bar 1 stores its own
// volume divided by 100, and the range takes the undivided totals from bar 2 on.
template <class A>
void percentPriceLine(const BarView& bars, IndicatorValues& values, int index, int last, Extremes& rangeOut)
{
    // Kept in a local, which the stores into the lines cannot alias.
    Extremes range = rangeOut;
    float total = single(A::volume(bars, 1));
    A::put(values, index, 1, total / 100.0);
    for (int b = 2; b <= last; ++b) {
        const double previous = A::close(bars, b - 1);
        total = single(total + divide(A::close(bars, b) - previous, previous) * A::volume(bars, b));
        A::put(values, index, b, total / 100.0);
        range.take(total);
    }
    rangeOut = range;
}

bool percentPriceVolume(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    Extremes range{-1000000000.0f, 1000000000.0f};
    const int end = std::max(last, 1);
    withAccess(barsFit(bars, 1, end, CloseField | VolumeField) && linesFit(values, index, 1, 1, end),
               [&]<class A>() {
                   percentPriceLine<A>(bars, values, index, last, range);
                   return true;
               });
    if (!head.CalcOnly)
        setTotalScale(head, range);
    return true;
}

int williamsPeriod(const IndicatorSlot& head)
{
    // Value1 gives the period, with 14 as periodOr's fallback.
    return periodOr(head.Value1, 14);
}

template <class A>
void williamsLine(const BarView& bars, IndicatorValues& values, int index, int n, int last)
{
    // Window w spans bars w..w + n − 1 and its value is written at the window's last bar, so the
    // first value lands at bar n.
    rollingHighLow<A>(bars, last - n + 1, n, [&](int w, HighLow window) {
        const double fromHigh = double(window.high) - A::close(bars, w + n - 1);
        const double range = double(window.high) - window.low;
        // 1 − (high − close) / (high − low) runs from 0 at the low to 1 at the high; for example,
        // a high of 12, a low of 8 and a close of 9 give 0.25. In a flat window the close equals
        // the high, so the value is 1.
        double value = 1.0 - (range > 0 ? fromHigh / range : fromHigh);
        // Values at or below 0 are stored as 0.0001.
        if (value <= 0)
            value = 0.0001;
        A::put(values, index, w + n - 1, value);
    });
}

bool williamsR(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int n = williamsPeriod(head);
    const int last = head.LastBar;
    const bool fits =
        n >= 1 && barsFit(bars, 1, last, HighField | LowField | CloseField) && linesFit(values, index, 1, n, last);
    withAccess(fits, [&]<class A>() {
        williamsLine<A>(bars, values, index, n, last);
        return true;
    });
    if (!head.CalcOnly) {
        head.FirstValidBar = static_cast<float>(n);
        setPercentScale(head);
    }
    return true;
}

// The lag is used as a Single; bar numbers derived from it are rounded.
float rocPeriod(const IndicatorSlot& head)
{
    // Only a zero Value1 is replaced, by 12; any other value, fractional ones included, is used as
    // given.
    return head.Value1 == 0 ? 12.0f : head.Value1;
}

// The rates are shifted up by |smallest| so that none is negative.
// `bounded` when the range took every cell from `from` on.
void offsetRates(IndicatorValues& values, IndicatorSlot& head, int index, int from, Extremes range, bool bounded)
{
    // A bounded range is passed on to addLineOffset; an unbounded call passes only the smallest
    // value.
    if (bounded)
        addLineOffset(values, index, from, head.LastBar, range.smallest, range);
    else
        addLineOffset(values, index, from, head.LastBar, range.smallest);
    widenFlatRange(range);
    setOffsetLineScale(head, range);
}

bool rateOfChange(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const float n = rocPeriod(head);
    const int last = head.LastBar;
    Extremes range{-99999.0f, 999999.0f};
    // The number of rates, last − n taken whole; for example, n = 12 on 100 bars gives 88, written
    // at bars 13 to 100.
    const int count = wholeSetting(double(last) - n);
    // A whole lag keeps every bar within the chart.
    const bool fits = n >= 1 && n == std::floor(n) && barsFit(bars, 1, last, CloseField)
                      && linesFit(values, index, 1, static_cast<int>(n) + 1, last);
    const int lag = fits ? static_cast<int>(n) : 0;
    withAccess(fits, [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        typename A::Line out(values, index);
        for (int i = 1; i <= count; ++i) {
            // With plain access, which the code selects only for a whole lag that fits, the later
            // bar is i + lag; any other access rounds i + n, so a fractional lag still names one
            // bar.
            const int later = std::is_same_v<A, PlainAccess> ? i + lag : wholeSetting(double(i) + n);
            const double earlier = A::close(bars, i);
            const float rate = single(divide(A::close(bars, later) - earlier, earlier));
            out.put(later, rate);
            local.take(rate);
        }
        range = local;
        return true;
    });
    if (head.CalcOnly)
        return true;
    // A whole lag writes every bar from n + 1 on.
    offsetRates(values, head, index, wholeSetting(double(n) + 1.0), range, fits);
    // Kept as a Single, so a fractional lag gives a fractional first bar.
    head.FirstValidBar = single(double(n) + 1.0);
    return true;
}

struct SrocSettings {
    int lag;
    int average;
};

SrocSettings readSroc(const IndicatorSlot& head)
{
    // The lag falls back to 21 and the average to 13.
    return {periodOr(head.Value1, 21), periodOr(head.Value2, 13)};
}

bool smoothedRateOfChange(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const SrocSettings s = readSroc(head);
    const int n = s.lag, m = s.average;
    const int last = head.LastBar;
    requireWorkRows(last);
    closesToWork(bars, last);
    // Only the exponential average is used here, whatever Value2 holds.
    const int rows = SmoothWorkColumn(1, 2, last, m, ExponentialAverage);
    Extremes range{-99999.0f, 999999.0f};
    withAccess(n >= 1 && m >= 1 && workFits(1, last) && linesFit(values, index, 1, n + m, last), [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        // Compares averaged row j + n with row j and draws the result at bar j + n + m − 1; with n
        // = 21 and m = 13, the first rate is at bar 34.
        for (int j = 1; j <= rows - n; ++j) {
            const double earlier = A::work(j, 2);
            const float rate = single(divide(A::work(j + n, 2) - earlier, earlier));
            A::put(values, index, j + n + m - 1, rate);
            local.take(rate);
        }
        range = local;
        return true;
    });
    if (head.CalcOnly)
        return true;
    offsetRates(values, head, index, n + m, range, false);
    head.FirstValidBar = static_cast<float>(n + m);
    return true;
}

} // namespace

float Internal::obvFirstBar(const IndicatorSlot&, int)
{
    return 1;
}

float Internal::sobvFirstBar(const IndicatorSlot& head, int line)
{
    return line == 2 ? static_cast<float>(sobvPeriod(head)) : 1.0f;
}

float Internal::williamsFirstBar(const IndicatorSlot& head, int)
{
    return static_cast<float>(williamsPeriod(head));
}

float Internal::rocFirstBar(const IndicatorSlot& head, int)
{
    // The lag plus one, kept as a Single as in rateOfChange.
    return single(double(rocPeriod(head)) + 1.0);
}

float Internal::srocFirstBar(const IndicatorSlot& head, int)
{
    const SrocSettings s = readSroc(head);
    return static_cast<float>(s.lag + s.average);
}

bool CalculateInds::CalculateOBV(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(onBalanceVolume, bars, values, slots, index);
}

bool CalculateInds::CalculateSOBV(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    // smoothedOnBalanceVolume itself calls CalculateOBV, so the OBV pass runs inside a second
    // trapped call.
    return trapped(smoothedOnBalanceVolume, bars, values, slots, index);
}

bool CalculateInds::CalculatePPV(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(percentPriceVolume, bars, values, slots, index);
}

bool CalculateInds::CalculateWilliamsR(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                       int index)
{
    return trapped(williamsR, bars, values, slots, index);
}

bool CalculateInds::CalculateROC(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(rateOfChange, bars, values, slots, index);
}

bool CalculateInds::CalculateSROC(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(smoothedRateOfChange, bars, values, slots, index);
}

} // namespace indicators
