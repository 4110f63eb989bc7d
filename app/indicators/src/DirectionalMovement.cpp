// The directional movement family. The lines build on one another through
// the work buffer: while DirectionalToBuffer is raised the directional
// movement writes the directional index into column 1 instead of its line,
// and the average directional index leaves its ratings in column 2 for the
// rating's line.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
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

// The directional movement from one bar to the next and its true range.
[[gnu::always_inline]] inline Movement movementBetween(float high0, float low0, double close0, float high1, float low1)
{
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
[[gnu::always_inline]] inline Movement movement(const BarView& bars, int k)
{
    return movementBetween(A::high(bars, k), A::low(bars, k), A::close(bars, k), A::high(bars, k + 1),
                           A::low(bars, k + 1));
}

// The Wilder sums of the movements up, the movements down and the true
// ranges, each rounded into a Single at every step.
struct DirectionalSums {
    float plus = 0;
    float minus = 0;
    float ranges = 0;

    // The movements from bars 1..n - 1 to their next bars, added up.
    template <class A>
    void seed(const BarView& bars, int n)
    {
        for (int k = 1; k <= n - 1; ++k) {
            const Movement m = movement<A>(bars, k);
            plus = single(double(plus) + m.up);
            minus = single(double(minus) + m.down);
            ranges = single(double(ranges) + m.trueRange);
        }
    }
    // A movement taken in; the lines' ratios of the sums. A range that sums
    // to 0 counts as 1 from then on.
    [[gnu::always_inline]] void slide(const Movement& m, double n, float& diPlus, float& diMinus)
    {
        plus = single(plus - divide(plus, n) + m.up);
        minus = single(minus - divide(minus, n) + m.down);
        ranges = single(ranges - divide(ranges, n) + m.trueRange);
        if (ranges == 0)
            ranges = 1;
        diPlus = single(double(plus) / ranges);
        diMinus = single(double(minus) / ranges);
    }
};

// The directional index of the two lines. Both are at least 0, so it lies
// within 0..100 (a hair above, rounded) and fits.
inline float directionalIndexOf(float diPlus, float diMinus)
{
    float both = single(double(diPlus) + diMinus);
    if (both == 0)
        both = 1;
    return static_cast<float>(100.0 * std::fabs(double(diPlus) - diMinus) / both);
}

// Keeps the index's extremes in locals, which the stores into the lines and
// the work rows cannot alias, and puts them back into the state on every
// way out, a fault included.
struct IndexExtremes {
    CalcState& state;
    float largest = state.DxMaximum;
    float smallest = state.DxMinimum;
    ~IndexExtremes()
    {
        state.DxMaximum = largest;
        state.DxMinimum = smallest;
    }
    void take(float dx)
    {
        largest = std::max(largest, dx);
        smallest = std::min(smallest, dx);
    }
};

template <class A>
void directionalLines(const BarView& bars, IndicatorValues& values, int index, int n, bool negative, int last,
                      bool toBuffer, Extremes& rangeOut)
{
    Extremes range = rangeOut; // not aliased by the stores into the lines
    IndexExtremes dxRange{calcState()};
    DirectionalSums sums;
    sums.seed<A>(bars, n);
    for (int k = n; k <= last - 1; ++k) {
        const int j = k - n + 1;
        float diPlus, diMinus;
        sums.slide(movement<A>(bars, k), n, diPlus, diMinus);
        if (toBuffer) {
            const float dx = directionalIndexOf(diPlus, diMinus);
            A::setWork(j, 1, dx);
            dxRange.take(dx);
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

// The average directional index in one pass once every index it reads or
// writes is proved in range, where the routine's steps take two: each bar's
// index goes into its work row as the directional movement writes it, and
// the average and its ratings run beside it. Their values are held back
// until the last bar, so that a fault in the sums leaves the line and the
// ratings' rows as the two passes leave them: untouched. Every value is the
// one the steps give.
void fusedAverageDirectional(const BarView& bars, IndicatorValues& values, int index, int n, int last,
                             Extremes& rangeOut)
{
    CalcState& state = calcState();
    state.DxMaximum = -99999;
    state.DxMinimum = 999999;
    IndexExtremes dxRange{state};
    DirectionalSums sums;
    sums.seed<PlainAccess>(bars, n);
    float* const dxRows = state.CalcWorkBuffer.cells(1);
    // The average of bar b at averages[b - 2n], the rating of bar b (work
    // row b - 3n + 2) at ratings[b - 3n + 1]; both lie within the index's
    // 0..100. The first average has no rating (a period of 1 leaves row 1).
    std::array<float, WorkRows> averages, ratings;
    Extremes range = rangeOut;
    const int firstRating = std::max(3 * n - 1, 2 * n + 1);
    float sum = 0;
    float average = 0;
    // The index of bar k + 1 goes into row k - n + 1. Each bar's prices are
    // read once and kept for the next.
    const double periods = n;
    float high0 = bars.high(n), low0 = bars.low(n);
    double close0 = bars.close(n);
    for (int k = n; k <= last - 1; ++k) {
        const float high1 = bars.high(k + 1), low1 = bars.low(k + 1);
        float diPlus, diMinus;
        sums.slide(movementBetween(high0, low0, close0, high1, low1), periods, diPlus, diMinus);
        high0 = high1;
        low0 = low1;
        close0 = bars.close(k + 1);
        const float dx = directionalIndexOf(diPlus, diMinus);
        dxRows[k - n] = dx;
        dxRange.take(dx);
        const int b = k + 1;
        if (b < 2 * n) {
            sum = static_cast<float>(double(sum) + dx);
            continue;
        }
        if (b == 2 * n) {
            sum = static_cast<float>(double(sum) + dx);
            average = static_cast<float>(sum / periods);
        } else {
            average = static_cast<float>(((periods - 1.0) * average + dx) / periods);
        }
        averages[b - 2 * n] = average;
        range.take(average);
    }
    for (int b = firstRating; b <= last; ++b)
        ratings[b - 3 * n + 1] = static_cast<float>((double(averages[b - 2 * n]) + averages[b - 3 * n + 1]) / 2.0);
    std::copy_n(averages.begin(), last - 2 * n + 1, values.cells(index) + 2 * n - 1);
    if (last >= firstRating) {
        const int from = firstRating - 3 * n + 1;
        std::copy_n(ratings.begin() + from, last - firstRating + 1, state.CalcWorkBuffer.cells(2) + from);
    }
    rangeOut = range;
}

bool averageDirectionalIndex(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                             int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int n = wholeSetting(head.Value1);
    const int last = head.LastBar;
    Extremes range{-9999.0f, 9999.0f};
    // The directional movement of a plus or minus line writes its line, not
    // the index, whoever asks.
    const bool fused = fastPaths() && head.IndicatorId != 16 && head.IndicatorId != 17 && n >= 1 && 2 * n <= last
                       && barsFit(bars, 1, last, HighField | LowField | CloseField) && workFits(1, last - n)
                       && linesFit(values, index, 1, 2 * n, last);
    if (fused) {
        // What the directional movement reads and refuses first.
        wholeSetting(head.Value2);
        requireWorkRows(long(last) - n);
        fusedAverageDirectional(bars, values, index, n, last, range);
    } else {
        if (!indexIntoWork(bars, values, slots, index))
            return false;
        // The first average needs the index of bars n + 1 .. 2n.
        if (2 * n > last)
            return false;

        // The directional movement checked the rows of the index; the
        // average runs from bar 2n to the last.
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
    }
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
