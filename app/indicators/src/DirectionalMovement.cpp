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
#include <cstring>

namespace indicators {
namespace {

using namespace Internal;

// The directional movement from bar k to bar k + 1 and its true range.
struct Movement {
    float up;
    float down;
    float trueRange;
};

// How a step rounds its values into Singles: single() faults at once on a
// value that does not fit.
struct RoundChecked {
    float operator()(double value) const { return single(value); }
};

// Or, for a pass that stores nothing until it has checked: every value the
// directional steps round is at least 0 (or not a number), and one beyond
// the largest Single rounds to at least that Single, so the rounded values
// total less than 2^127 only if each fitted. A total beyond it though each
// fitted (prices near the largest Single) only sends the pass back to the
// checked steps. Each bar's values are totalled apart, so that only one
// addition a bar waits on the bar before.
class RoundTallied {
public:
    float operator()(double value)
    {
        const float rounded = static_cast<float>(value);
        m_bar += rounded;
        return rounded;
    }
    void endBar()
    {
        m_total += m_bar;
        m_bar = 0;
    }
    bool fitted() const { return m_total < 0x1p127f; }

private:
    float m_bar = 0;
    float m_total = 0;
};

// The directional movement from one bar to the next and its true range.
template <class Round = RoundChecked>
[[gnu::always_inline]] inline Movement movementBetween(float high0, float low0, double close0, float high1, float low1,
                                                       Round&& round = {})
{
    Movement m{};
    m.up = high1 > high0 ? round(double(high1) - high0) : 0.0f;
    m.down = low1 < low0 ? round(double(low0) - low1) : 0.0f;
    if (m.up > 0 && m.down > 0) {
        if (m.up == m.down)
            m.up = m.down = 0;
        else if (m.up < m.down)
            m.up = 0;
        else
            m.down = 0;
    }
    m.trueRange = round(std::max({std::fabs(double(high1) - low1), std::fabs(high1 - close0),
                                  std::fabs(low1 - close0)}));
    return m;
}

template <class A, class Round = RoundChecked>
[[gnu::always_inline]] inline Movement movement(const BarView& bars, int k, Round&& round = {})
{
    return movementBetween(A::high(bars, k), A::low(bars, k), A::close(bars, k), A::high(bars, k + 1),
                           A::low(bars, k + 1), round);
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
    template <class A>
    static DirectionalSums seeded(const BarView& bars, int n)
    {
        DirectionalSums sums;
        sums.seed<A>(bars, n);
        return sums;
    }
    // A movement taken in; the lines' ratios of the sums. A range that sums
    // to 0 counts as 1 from then on.
    template <class Round = RoundChecked>
    [[gnu::always_inline]] void slide(const Movement& m, double n, float& diPlus, float& diMinus, Round&& round = {})
    {
        plus = round(plus - divide(plus, n) + m.up);
        minus = round(minus - divide(minus, n) + m.down);
        ranges = round(ranges - divide(ranges, n) + m.trueRange);
        if (ranges == 0)
            ranges = 1;
        diPlus = round(double(plus) / ranges);
        diMinus = round(double(minus) / ranges);
    }
};

// The directional index of the two lines. Both are at least 0, so it lies
// within 0..100 (a hair above, rounded) and fits.
template <class Round = RoundChecked>
inline float directionalIndexOf(float diPlus, float diMinus, Round&& round = {})
{
    float both = round(double(diPlus) + diMinus);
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

// Extremes widened by count values none of which is a NaN, four lanes at a
// time.
Extremes extremesOf(Extremes range, const float* v, int count)
{
    Floats4 largest{range.largest, range.largest, range.largest, range.largest};
    Floats4 smallest{range.smallest, range.smallest, range.smallest, range.smallest};
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        Floats4 four;
        std::memcpy(&four, v + i, sizeof four);
        largest = four > largest ? four : largest;
        smallest = four < smallest ? four : smallest;
    }
    for (int lane = 0; lane < 4; ++lane) {
        range.largest = std::max(range.largest, largest[lane]);
        range.smallest = std::min(range.smallest, smallest[lane]);
    }
    for (; i < count; ++i)
        range.take(v[i]);
    return range;
}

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
// writes is proved in range, where the routine's steps take two. Its values
// are held back, and every rounding only noted, until the last bar: a value
// that did not fit a Single sends the calculation to the routine's steps
// (false), which fault where they must, and nothing has been stored. Every
// value is the one the steps give.
bool fusedAverageDirectional(const BarView& bars, IndicatorValues& values, int index, int n, int last,
                             Extremes& rangeOut)
{
    tookQuick(QuickForm::FusedDirectional);
    CalcState& state = calcState();
    state.DxMaximum = -99999;
    state.DxMinimum = 999999;
    // A copy of the seeded sums, which the loop keeps in registers.
    DirectionalSums sums = DirectionalSums::seeded<PlainAccess>(bars, n);
    // The index of bar k + 1 at indexes[k - n] (work row k - n + 1), the
    // average of bar b at averages[b - 2n]; both lie within 0..100.
    std::array<float, WorkRows> indexes, averages;
    RoundTallied steps;
    const double periods = n;
    // Each bar's prices are read again as the next bar's rather than kept:
    // the loop needs its registers for the sums.
    auto indexOf = [&](int k) __attribute__((always_inline)) {
        float diPlus, diMinus;
        sums.slide(movement<PlainAccess>(bars, k, steps), periods, diPlus, diMinus, steps);
        const float dx = directionalIndexOf(diPlus, diMinus, steps);
        steps.endBar();
        indexes[k - n] = dx;
        return dx;
    };
    int k = n;
    float sum = 0;
    for (; k <= 2 * n - 1; ++k)
        sum = static_cast<float>(double(sum) + indexOf(k));
    float average = static_cast<float>(sum / periods);
    averages[0] = average;
    for (; k <= last - 1; ++k) {
        average = static_cast<float>(((periods - 1.0) * average + indexOf(k)) / periods);
        averages[k + 1 - 2 * n] = average;
    }
    if (!steps.fitted())
        return false;

    const int indexCount = last - n;
    const Extremes dxRange = extremesOf({state.DxMaximum, state.DxMinimum}, indexes.data(), indexCount);
    state.DxMaximum = dxRange.largest;
    state.DxMinimum = dxRange.smallest;
    std::copy_n(indexes.begin(), indexCount, state.CalcWorkBuffer.cells(1));
    const int averageCount = last - 2 * n + 1;
    rangeOut = extremesOf(rangeOut, averages.data(), averageCount);
    std::copy_n(averages.begin(), averageCount, values.cells(index) + 2 * n - 1);
    // The rating of bar b into work row b - 3n + 2; the first average has
    // none (a period of 1 leaves row 1).
    float* const ratings = state.CalcWorkBuffer.cells(2);
    for (int b = std::max(3 * n - 1, 2 * n + 1); b <= last; ++b)
        ratings[b - 3 * n + 1] = static_cast<float>((double(averages[b - 2 * n]) + averages[b - 3 * n + 1]) / 2.0);
    return true;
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
    }
    if (!(fused && fusedAverageDirectional(bars, values, index, n, last, range))) {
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
