// On-balance volume and its average, percentage price and volume, Williams
// %R, and the rate of change of the close and of its exponential average.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

namespace indicators {
namespace {

using namespace Internal;

bool onBalanceVolume(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    double total = volumeAt(bars, 1);
    put(values, index, 1, total / 100.0);
    Extremes range{-999999.0f, 999999.0f};
    for (int b = 2; b <= last; ++b) {
        const float close = closeAt(bars, b);
        const float previous = closeAt(bars, b - 1);
        if (close > previous)
            total += volumeAt(bars, b);
        else if (close < previous)
            total -= volumeAt(bars, b);
        put(values, index, b, total / 100.0);
        range.take(single(total));
    }
    if (!head.CalcOnly)
        setTotalScale(head, range);
    return true;
}

int sobvPeriod(const IndicatorSlot& head)
{
    return wholeSetting(head.Value1);
}

bool smoothedOnBalanceVolume(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                             int index)
{
    if (!CalculateInds::CalculateOBV(bars, values, slots, index))
        return false;
    IndicatorSlot& head = slotAt(slots, index);
    const int n = sobvPeriod(head);
    SmoothValueColumn(values, index, 1, head.LastBar, n, wholeSetting(head.Value2));
    IndicatorSlot& average = slotAt(slots, index + 1);
    average.FirstValidBar = static_cast<float>(n);
    average.ScaleMin = head.ScaleMin;
    average.ScaleMax = head.ScaleMax;
    average.ScaleUnit = head.ScaleUnit;
    return true;
}

bool percentPriceVolume(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    float total = single(volumeAt(bars, 1));
    put(values, index, 1, total / 100.0);
    Extremes range{-1000000000.0f, 1000000000.0f};
    for (int b = 2; b <= last; ++b) {
        const double previous = closeAt(bars, b - 1);
        total = single(total + divide(closeAt(bars, b) - previous, previous) * volumeAt(bars, b));
        put(values, index, b, total / 100.0);
        range.take(total);
    }
    if (!head.CalcOnly)
        setTotalScale(head, range);
    return true;
}

int williamsPeriod(const IndicatorSlot& head)
{
    return periodOr(head.Value1, 14);
}

bool williamsR(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int n = williamsPeriod(head);
    const int last = head.LastBar;
    for (int w = 1; w <= last - n + 1; ++w) {
        const HighLow window = windowHighLow(bars, w, n, w == 1);
        const double fromHigh = double(window.high) - closeAt(bars, w + n - 1);
        const double range = double(window.high) - window.low;
        double value = 1.0 - (range > 0 ? fromHigh / range : fromHigh);
        if (value <= 0)
            value = 0.0001;
        put(values, index, w + n - 1, value);
    }
    if (!head.CalcOnly) {
        head.FirstValidBar = static_cast<float>(n);
        setPercentScale(head);
    }
    return true;
}

// The lag is used as a Single; bar numbers derived from it are rounded.
float rocPeriod(const IndicatorSlot& head)
{
    return head.Value1 == 0 ? 12.0f : head.Value1;
}

// The rates are shifted up by |smallest| so that none is negative.
void offsetRates(IndicatorValues& values, IndicatorSlot& head, int index, int from, Extremes range)
{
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
    const int count = wholeSetting(double(last) - n);
    for (int i = 1; i <= count; ++i) {
        const int later = wholeSetting(double(i) + n);
        const double earlier = closeAt(bars, i);
        const float rate = single(divide(closeAt(bars, later) - earlier, earlier));
        put(values, index, later, rate);
        range.take(rate);
    }
    if (head.CalcOnly)
        return true;
    offsetRates(values, head, index, wholeSetting(double(n) + 1.0), range);
    head.FirstValidBar = single(double(n) + 1.0);
    return true;
}

struct SrocSettings {
    int lag;
    int average;
};

SrocSettings readSroc(const IndicatorSlot& head)
{
    return {periodOr(head.Value1, 21), periodOr(head.Value2, 13)};
}

bool smoothedRateOfChange(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const SrocSettings s = readSroc(head);
    const int n = s.lag, m = s.average;
    const int last = head.LastBar;
    requireWorkRows(last);
    for (int b = 1; b <= last; ++b)
        setWork(b, 1, closeAt(bars, b));
    const int rows = SmoothWorkColumn(1, 2, last, m, ExponentialAverage);
    Extremes range{-99999.0f, 999999.0f};
    for (int j = 1; j <= rows - n; ++j) {
        const double earlier = work(j, 2);
        const float rate = single(divide(work(j + n, 2) - earlier, earlier));
        put(values, index, j + n + m - 1, rate);
        range.take(rate);
    }
    if (head.CalcOnly)
        return true;
    offsetRates(values, head, index, n + m, range);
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
