// The directional movement family. The lines build on one another through
// the work buffer: while DirectionalToBuffer is raised the directional
// movement writes the directional index into column 1 instead of its line,
// and the average directional index leaves its ratings in column 2 for the
// rating's line.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <algorithm>
#include <cmath>

namespace indicators {
namespace {

using namespace Internal;

// The directional movement from bar k to bar k + 1 and its true range.
struct Movement {
    float up;
    float down;
    float trueRange;
};

template <class A>
[[gnu::always_inline]] inline Movement movement(const BarView& bars, int k)
{
    const float high0 = A::high(bars, k);
    const float low0 = A::low(bars, k);
    const double close0 = A::close(bars, k);
    const float high1 = A::high(bars, k + 1);
    const float low1 = A::low(bars, k + 1);
    Movement m{};
    m.up = high1 > high0 ? single(double(high1) - high0) : 0.0f;
    m.down = low1 < low0 ? single(double(low0) - low1) : 0.0f;
    if (m.up > 0 && m.down > 0) {
        if (m.up == m.down)
            m.up = m.down = 0;
        else if (m.up < m.down)
            m.up = 0;
        else
            m.down = 0;
    }
    m.trueRange = single(std::max({std::fabs(double(high1) - low1), std::fabs(high1 - close0),
                                   std::fabs(low1 - close0)}));
    return m;
}

template <class A>
void directionalLines(const BarView& bars, IndicatorValues& values, int index, int n, bool negative, int last,
                      bool toBuffer, Extremes& rangeOut)
{
    // Kept in locals, which the stores into the lines and the work rows
    // cannot alias; the index's extremes go back to the state on every way
    // out, a fault included.
    Extremes range = rangeOut;
    struct IndexExtremes {
        CalcState& state;
        float largest = state.DxMaximum;
        float smallest = state.DxMinimum;
        ~IndexExtremes()
        {
            state.DxMaximum = largest;
            state.DxMinimum = smallest;
        }
    } dxRange{calcState()};
    float plus = 0, minus = 0, ranges = 0;
    for (int k = 1; k <= n - 1; ++k) {
        const Movement m = movement<A>(bars, k);
        plus = single(double(plus) + m.up);
        minus = single(double(minus) + m.down);
        ranges = single(double(ranges) + m.trueRange);
    }
    for (int k = n; k <= last - 1; ++k) {
        const int j = k - n + 1;
        const Movement m = movement<A>(bars, k);
        plus = single(plus - divide(plus, n) + m.up);
        minus = single(minus - divide(minus, n) + m.down);
        ranges = single(ranges - divide(ranges, n) + m.trueRange);
        if (ranges == 0)
            ranges = 1;
        const float diPlus = single(double(plus) / ranges);
        const float diMinus = single(double(minus) / ranges);
        if (toBuffer) {
            float both = single(double(diPlus) + diMinus);
            if (both == 0)
                both = 1;
            // Both lines are at least 0, so the index lies within 0..100
            // (a hair above, rounded) and fits.
            const float dx = static_cast<float>(100.0 * std::fabs(double(diPlus) - diMinus) / both);
            A::setWork(j, 1, dx);
            dxRange.largest = std::max(dxRange.largest, dx);
            dxRange.smallest = std::min(dxRange.smallest, dx);
        } else {
            range.take(diPlus);
            range.take(diMinus);
            A::store(values, index, n + j, negative ? diMinus : diPlus);
        }
    }
    rangeOut = range;
}

bool directionalMovement(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    CalcState& state = calcState();
    if (head.IndicatorId == 16 || head.IndicatorId == 17)
        state.Mode.DirectionalToBuffer = false;
    const bool toBuffer = state.Mode.DirectionalToBuffer;
    const int n = wholeSetting(head.Value1);
    const bool negative = wholeSetting(head.Value2) != 0;
    const int last = head.LastBar;
    if (toBuffer) {
        requireWorkRows(long(last) - n);
        state.DxMaximum = -99999;
        state.DxMinimum = 999999;
    }
    Extremes range{-99999.0f, 999999.0f};
    const bool fits = n >= 1 && barsFit(bars, 1, std::max(n, last), HighField | LowField | CloseField)
                      && (toBuffer ? workFits(1, last - n) : linesFit(values, index, 1, n + 1, last));
    withAccess(fits, [&]<class A>() {
        directionalLines<A>(bars, values, index, n, negative, last, toBuffer, range);
        return true;
    });
    if (!toBuffer && !head.CalcOnly) {
        setLineScale(head, n + 1, range);
        head.ValueOffset = 0;
    }
    return true;
}

// The index and the rating are drawn between their own extremes; with
// equal extremes (a flat line) there is nothing to draw and the routine
// fails.
float ratedUnit(float smallest, float largest)
{
    return single((double(largest) - smallest) * 100.0 / 20000.0);
}

void setRatedScale(IndicatorSlot& slot, float firstBar, float smallest, float largest, float unit)
{
    if (slot.CalcOnly)
        return;
    slot.FirstValidBar = firstBar;
    slot.ScaleMin = single(double(smallest) * 100.0);
    slot.ScaleMax = single(double(largest) * 100.0);
    slot.ScaleUnit = unit;
    slot.ValueOffset = 0;
}

// The directional movement of the same slot, with the index of bar n + j
// written into work row j instead of a line.
bool indexIntoWork(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    ModeFlag toBuffer(calcState().Mode.DirectionalToBuffer);
    return CalculateInds::CalculateDM(bars, values, slots, index);
}

bool directionalIndex(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    if (!indexIntoWork(bars, values, slots, index))
        return false;
    const CalcState& state = calcState();
    IndicatorSlot& head = slotAt(slots, index);
    const int n = wholeSetting(head.Value1);
    const float unit = ratedUnit(state.DxMinimum, state.DxMaximum);
    if (unit == 0)
        return false;
    withAccess(n >= 1 && linesFit(values, index, 1, n + 1, head.LastBar), [&]<class A>() {
        for (int i = 1; i <= head.LastBar - n; ++i)
            A::put(values, index, n + i, A::work(i, 1));
        return true;
    });
    setRatedScale(head, static_cast<float>(n + 1), state.DxMinimum, state.DxMaximum, unit);
    return true;
}

bool averageDirectionalIndex(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                             int index)
{
    if (!indexIntoWork(bars, values, slots, index))
        return false;
    IndicatorSlot& head = slotAt(slots, index);
    const int n = wholeSetting(head.Value1);
    const int last = head.LastBar;
    // The first average needs the index of bars n + 1 .. 2n.
    if (2 * n > last)
        return false;
    Extremes range{-9999.0f, 9999.0f};

    // The directional movement checked the rows of the index; the average
    // runs from bar 2n to the last.
    withAccess(n >= 1 && linesFit(values, index, 1, 2 * n, last), [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        float sum = 0;
        for (int row = 1; row <= n; ++row)
            sum = single(double(sum) + A::work(row, 1));
        float average = single(divide(sum, n));
        A::put(values, index, 2 * n, average);
        local.take(average);
        for (int i = n + 1; i <= last - n; ++i) {
            const int b = n + i;
            average = single(divide((n - 1.0) * average + A::work(i, 1), n));
            A::put(values, index, b, average);
            if (b >= 3 * n - 1)
                A::setWork(b - (3 * n - 2), 2, (double(average) + A::get(values, index, b - n + 1)) / 2.0);
            local.take(average);
        }
        range = local;
        return true;
    });
    if (!calcState().Mode.AdxrInProgress && !head.CalcOnly) {
        setLineScale(head, 2 * n, range);
        head.ValueOffset = 0;
    }
    return true;
}

bool averageDirectionalRating(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                              int index)
{
    ModeFlag rating(calcState().Mode.AdxrInProgress);
    if (!CalculateInds::CalculateADX(bars, values, slots, index))
        return false;
    IndicatorSlot& head = slotAt(slots, index);
    const int n = wholeSetting(head.Value1);
    Extremes range{-9999.0f, 9999.0f};
    const int ratings = head.LastBar - 3 * n + 2;
    withAccess(n >= 1 && workFits(1, ratings) && linesFit(values, index, 1, 3 * n - 1, head.LastBar),
               [&]<class A>() {
                   Extremes local = range; // not aliased by the stores into the lines
                   for (int d = 1; d <= ratings; ++d) {
                       const float value = A::work(d, 2);
                       A::put(values, index, 3 * n + d - 2, value);
                       local.take(value);
                   }
                   range = local;
                   return true;
               });
    const float unit = ratedUnit(range.smallest, range.largest);
    if (unit == 0)
        return false;
    setRatedScale(head, static_cast<float>(3 * n - 1), range.smallest, range.largest, unit);
    return true;
}

} // namespace

float Internal::directionalFirstBar(const IndicatorSlot& head, int)
{
    return static_cast<float>(wholeSetting(head.Value1) + 1);
}

float Internal::adxFirstBar(const IndicatorSlot& head, int)
{
    return static_cast<float>(2 * wholeSetting(head.Value1));
}

float Internal::adxrFirstBar(const IndicatorSlot& head, int)
{
    return static_cast<float>(3 * wholeSetting(head.Value1) - 1);
}

bool CalculateInds::CalculateDM(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(directionalMovement, bars, values, slots, index);
}

bool CalculateInds::CalculateDX(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(directionalIndex, bars, values, slots, index);
}

bool CalculateInds::CalculateADX(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                 int index)
{
    return trapped(averageDirectionalIndex, bars, values, slots, index);
}

bool CalculateInds::CalculateADXR(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                  int index)
{
    return trapped(averageDirectionalRating, bars, values, slots, index);
}

} // namespace indicators
