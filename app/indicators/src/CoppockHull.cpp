// The Coppock oscillator, the Hull moving average, and the profit taker and
// volatility trailing stop built on the average true range. The three
// overlays store prices and never shift.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <algorithm>
#include <cmath>

namespace indicators {
namespace {

using namespace Internal;

constexpr int CoppockFirstBar = 22;

bool coppock(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    requireWorkRows(last);
    closesToWork(bars, last);

    // The 12-bar change of each of the last 10 closes, weighted 1 (oldest)
    // to 10 (newest) and summed.
    Extremes range{-99999.0f, 99999.0f};
    withAccess(linesFit(values, index, 1, CoppockFirstBar, last), [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        for (int t = CoppockFirstBar; t <= last; ++t) {
            double sum = 0;
            for (int j = 1; j <= 10; ++j)
                sum += j * (double(A::work(t - 10 + j, 1)) - A::work(t - 22 + j, 1));
            const float value = single(sum);
            A::put(values, index, t, value);
            local.take(value);
        }
        range = local;
        return true;
    });
    if (head.CalcOnly)
        return true;

    // A chart too short for a value is scaled like a flat one.
    if (last < CoppockFirstBar)
        range = {0, 0};
    head.FirstValidBar = CoppockFirstBar;
    head.HShift = 0;
    if (head.IsHistogram) {
        setHistogramScale(head, range);
        return true;
    }
    addLineOffset(values, index, CoppockFirstBar, last, range.smallest);
    // A flat line at 0 sits at the foot of a pane one unit high.
    if (range.largest == 0 && range.smallest == 0)
        range.largest = 1;
    setOffsetLineScale(head, range);
    return true;
}

struct HullPeriods {
    int period;
    int half;
    int root;
};

HullPeriods hullPeriods(float setting)
{
    HullPeriods p{};
    p.period = wholeSetting(setting == 0 ? 20.0f : setting);
    p.half = wholeSetting(p.period / 2.0);
    p.root = wholeSetting(std::sqrt(double(p.period)));
    if (p.half == 0)
        p.half = 1;
    if (p.root == 0)
        p.root = 1;
    return p;
}

void placeOverlay(IndicatorSlot& head, int firstBar)
{
    if (head.CalcOnly)
        return;
    head.FirstValidBar = static_cast<float>(firstBar);
    head.ValueOffset = 0;
    head.HShift = 0;
}

bool hull(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    if (head.Value1 == 0)
        head.Value1 = 20;
    const HullPeriods p = hullPeriods(head.Value1);
    const int n = p.period;
    const int last = head.LastBar;
    requireWorkRows(last);

    closesToWork(bars, last);
    SmoothWorkColumn(1, 2, last, p.half, WeightedAverage);
    const int rows = SmoothWorkColumn(1, 3, last, n, WeightedAverage);
    // Both averages' rows aligned on the bar r + n - 1.
    withAccess(n >= p.half && workFits(1, last), [&]<class A>() {
        for (int r = 1; r <= rows; ++r)
            A::setWork(r, 4, 2.0 * A::work(r + n - p.half, 2) - A::work(r, 3));
        return true;
    });
    const int smoothed = SmoothWorkColumn(4, 1, rows, p.root, WeightedAverage);
    withAccess(n >= 1 && linesFit(values, index, 1, n + p.root - 1, last), [&]<class A>() {
        for (int i = 1; i <= smoothed; ++i)
            A::put(values, index, n + p.root + i - 2, A::work(i, 1));
        return true;
    });
    placeOverlay(head, n + p.root - 1);
    return true;
}

float bergMultiple(float setting)
{
    return setting == 0 ? 2.0f : setting;
}

// The average true range over `period` bars into the work column that the
// head slot's id chooses (by bar), through a copy of the slot, so that a 0
// setting means the same period for the range as for the line. On a chart
// shorter than the period the line reads none of the range's rows; on any
// other a range that fails leaves them as an earlier calculation left them,
// so the line fails with it.
void rangeIntoWork(const BarView& bars, const IndicatorSlot& head, int period)
{
    IndicatorSlot atr = head;
    atr.Value1 = static_cast<float>(period);
    if (!CalculateInds::CalculateATR(bars, calcState().CalcWorkBuffer, std::span<IndicatorSlot>(&atr, 1), 1)
        && period <= head.LastBar)
        fault();
}

struct ProfitTakerSettings {
    int atrPeriod;
    int averagePeriod;
    int type;
    float multiple;
};

ProfitTakerSettings readProfitTaker(const IndicatorSlot& head)
{
    return {periodOr(head.Value1, 10), periodOr(head.Value2, 13), wholeSetting(head.Value3),
            bergMultiple(head.Value4)};
}

bool profitTaker(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const ProfitTakerSettings s = readProfitTaker(head);
    const int last = head.LastBar;
    requireWorkRows(last);
    head.IndicatorId = 81; // the range's line is chosen by the id

    withAccess(barsFit(bars, 1, last, HighField) && workFits(1, last), [&]<class A>() {
        for (int b = 1; b <= last; ++b)
            A::setWork(b, 1, A::high(bars, b));
        return true;
    });
    SmoothWorkColumn(1, 2, last, s.averagePeriod, s.type);
    rangeIntoWork(bars, head, s.atrPeriod); // column 3
    const int first = std::max(s.averagePeriod, s.atrPeriod);
    const bool fits = s.averagePeriod >= 1 && workFits(1, last) && linesFit(values, index, 1, first, last);
    withAccess(fits, [&]<class A>() {
        for (int t = first; t <= last; ++t)
            A::put(values, index, t, A::work(t - s.averagePeriod + 1, 2) + double(s.multiple) * A::work(t, 3));
        return true;
    });
    placeOverlay(head, first);
    return true;
}

struct TrailingStopSettings {
    int atrPeriod;
    float multiple;
    int lookBack;
};

TrailingStopSettings readTrailingStop(const IndicatorSlot& head)
{
    return {periodOr(head.Value1, 10), bergMultiple(head.Value2), periodOr(head.Value3, 15)};
}

bool trailingStop(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const TrailingStopSettings s = readTrailingStop(head);
    const int a = s.atrPeriod;
    const int w = s.lookBack;
    const int last = head.LastBar;
    requireWorkRows(last);

    rangeIntoWork(bars, head, a); // column 1
    const bool fits = a >= 1 && w >= 1 && barsFit(bars, 1, last, CloseField) && workFits(1, last)
                      && linesFit(values, index, 1, a + w - 1, last);
    withAccess(fits, [&]<class A>() {
        for (int t = a; t <= last; ++t)
            A::setWork(t - a + 1, 2, A::close(bars, t) - double(s.multiple) * A::work(t, 1));
        for (int j = 1; j <= last - w - a + 2; ++j) {
            float highest = j == 1 ? -99999.0f : -999999.0f;
            for (int row = j; row <= j + w - 1; ++row)
                if (A::work(row, 2) > highest)
                    highest = A::work(row, 2);
            A::put(values, index, j + a + w - 2, highest);
        }
        return true;
    });
    placeOverlay(head, a + w - 1);
    return true;
}

} // namespace

float Internal::coppockFirstBar(const IndicatorSlot&, int)
{
    return CoppockFirstBar;
}

float Internal::hullFirstBar(const IndicatorSlot& head, int)
{
    const HullPeriods p = hullPeriods(head.Value1);
    return static_cast<float>(p.period + p.root - 1);
}

float Internal::profitTakerFirstBar(const IndicatorSlot& head, int)
{
    const ProfitTakerSettings s = readProfitTaker(head);
    return static_cast<float>(std::max(s.averagePeriod, s.atrPeriod));
}

float Internal::trailingStopFirstBar(const IndicatorSlot& head, int)
{
    const TrailingStopSettings s = readTrailingStop(head);
    return static_cast<float>(s.atrPeriod + s.lookBack - 1);
}

bool CalculateInds::CalculateCoppock(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                     int index)
{
    return trapped(coppock, bars, values, slots, index);
}

bool CalculateInds::CalculateHullMA(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                    int index)
{
    return trapped(hull, bars, values, slots, index);
}

bool CalculateInds::CalculateProfitTaker(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                         int index)
{
    return trapped(profitTaker, bars, values, slots, index);
}

bool CalculateInds::CalculateVolatilityTrailingStop(const BarView& bars, IndicatorValues& values,
                                                    std::span<IndicatorSlot> slots, int index)
{
    return trapped(trailingStop, bars, values, slots, index);
}

} // namespace indicators
