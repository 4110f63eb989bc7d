// The swing index (plain and accumulated) and the parabolic stop and
// reverse. Both work bar by bar in single precision.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace indicators {
namespace {

using namespace Internal;

float limitMove(const IndicatorSlot& head)
{
    return head.Value1 == 0 ? 3.0f : head.Value1;
}

// Checks that values fit a Single two at a time, for a step with many
// roundings: one packed compare costs what one of them alone would. A NaN
// fails as it does in single().
class PairedChecks {
public:
    void take(double a, double b)
    {
        const Mask size = std::bit_cast<Mask>(Pair{a, b}) & Mask{INT64_MAX, INT64_MAX};
        m_fits &= std::bit_cast<Pair>(size) <= Pair{FLT_MAX, FLT_MAX};
    }
    bool fit() const { return (m_fits[0] & m_fits[1]) != 0; }

private:
    using Pair = double __attribute__((vector_size(16)));
    using Mask = decltype(Pair{} <= Pair{});
    Mask m_fits{-1, -1};
};

template <class A>
void swingLine(const BarView& bars, IndicatorValues& values, int index, float limit, bool accumulate, int last,
               Extremes& rangeOut)
{
    // Kept in a local, which the stores into the lines cannot alias.
    Extremes range = rangeOut;
    typename A::Line out(values, index);
    float total = 0;
    float previousOpen = A::open(bars, 1);
    float previousClose = A::close(bars, 1);
    // The limit is never 0 (a setting of 0 stands for 3), so it divides
    // without the check.
    for (int b = 2; b <= last; ++b) {
        const float open = A::open(bars, b);
        const float high = A::high(bars, b);
        const float low = A::low(bars, b);
        const float close = A::close(bars, b);
        // Nothing is stored before the step's end, so its roundings are
        // checked together there.
        PairedChecks fits;
        const double highMoveD = std::fabs(double(high) - double(previousClose));
        const double lowMoveD = std::fabs(double(low) - double(previousClose));
        const double barRangeD = std::fabs(double(high) - double(low));
        const double previousBodyD = std::fabs(double(previousClose) - double(previousOpen));
        fits.take(highMoveD, lowMoveD);
        fits.take(barRangeD, previousBodyD);
        const float highMove = static_cast<float>(highMoveD);
        const float lowMove = static_cast<float>(lowMoveD);
        const float barRange = static_cast<float>(barRangeD);
        const float previousBody = static_cast<float>(previousBodyD);
        const float k = std::max(highMove, lowMove);
        const float f = std::max({highMove, lowMove, barRange});
        // A later case overrides an earlier one, so ties take the later
        // case. Once the four distances fit, an earlier case that also holds
        // is never larger than the later one (both are at least 0), so only
        // the case taken needs its check.
        double chosen = 0;
        if (f == highMove)
            chosen = highMove - 0.5 * lowMove + 0.25 * previousBody;
        if (f == lowMove)
            chosen = lowMove - 0.5 * highMove + 0.25 * previousBody;
        if (f == barRange)
            chosen = barRange + 0.25 * previousBody;
        const float r = std::fabs(static_cast<float>(chosen));
        const double netD = (double(close) - previousClose) + 0.5 * (double(close) - open)
                            + 0.25 * (double(previousClose) - previousOpen);
        fits.take(chosen, netD);
        const float net = static_cast<float>(netD);
        const double swingD = r != 0 ? double(net) / r * (double(k) / limit) * 50.0 : 0.0;
        const float swing = static_cast<float>(swingD);
        const double totalD = double(total) + swing;
        fits.take(swingD, totalD);
        if (!fits.fit())
            fault();
        total = static_cast<float>(totalD);
        const float value = accumulate ? total : swing;
        out.store(b, value);
        range.take(value);
        previousOpen = open;
        previousClose = close;
    }
    rangeOut = range;
}

bool swingIndex(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const float limit = limitMove(head);
    const bool accumulate = head.Value2 != 0;
    const int last = head.LastBar;
    Extremes range{-999999.0f, 999999.0f};
    const bool fits = barsFit(bars, 1, std::max(last, 1), OpenField | HighField | LowField | CloseField)
                      && linesFit(values, index, 1, 2, last);
    withAccess(fits, [&]<class A>() {
        swingLine<A>(bars, values, index, limit, accumulate, last, range);
        return true;
    });

    // A margin around the extremes; from here on the smallest is the size of
    // the offset that lifts the line above 0.
    const float offset = single(std::fabs(double(range.smallest)) * 1.05);
    float largest = single(range.largest + 0.05 * offset);
    if (offset == 0 && largest == 0)
        largest = 1;
    if (head.CalcOnly)
        return true;

    addLineOffset(values, index, 2, last, offset, range);
    const double span = double(offset) + largest;
    head.FirstValidBar = single(double(limit) + 1.0);
    head.ScaleMin = 0;
    head.ScaleMax = single(span * 100.0);
    head.ScaleUnit = single(span / 20000.0 * 100.0);
    head.ValueOffset = single(double(offset) * 100.0);
    return true;
}

struct SarSettings {
    float step;
    float limit;
};

SarSettings readSar(const IndicatorSlot& head)
{
    return {head.Value1 == 0 ? 0.02f : head.Value1, head.Value2 == 0 ? 0.2f : head.Value2};
}

float raised(float factor, const SarSettings& s)
{
    const float next = single(double(factor) + s.step);
    return next > s.limit ? s.limit : next;
}

// The first trend starts at the first bar that leaves the previous bar's
// range widened by one step; a falling break is looked for first. Its bar, or
// 0 when no trend starts before the last bar.
template <class A>
int sarLine(const BarView& bars, IndicatorValues& values, int index, const SarSettings& s, int last)
{
    bool rising = false;
    float extreme = 0;
    float start = 0;
    float move = 0;
    int t = 2;
    for (;; ++t) {
        if (t >= last)
            return 0;
        const float previousHigh = A::high(bars, t - 1);
        const float previousLow = A::low(bars, t - 1);
        const double widening = double(s.step) * single(double(previousHigh) - previousLow);
        const float below = single(previousLow + widening);
        const float above = single(previousHigh + widening);
        if (A::low(bars, t) < below) {
            extreme = previousHigh;
            start = above;
            move = single(double(extreme) - start);
            break;
        }
        if (A::high(bars, t) > above) {
            rising = true;
            extreme = previousLow;
            start = below;
            move = single(double(start) - extreme);
            break;
        }
    }
    const int firstBar = t;
    // The factor starts from the bar number of the break, so a trend found
    // late starts at the limit.
    float factor = single(double(firstBar) * s.step);
    if (factor > s.limit)
        factor = s.limit;
    A::put(values, index, firstBar, start);
    float stop = single(start + double(factor) * move);
    A::put(values, index, firstBar + 1, stop);

    int reversal = 0;
    for (t = firstBar + 1; t < last; ++t) {
        if (rising) {
            const float high = A::high(bars, t);
            if (high > extreme) {
                if (t != reversal)
                    factor = raised(factor, s);
                extreme = high;
            }
            stop = single(stop + double(factor) * (double(extreme) - stop));
            stop = std::min({stop, A::low(bars, t - 1), A::low(bars, t)});
            if (A::low(bars, t + 1) < stop) {
                rising = false;
                reversal = t + 1;
                factor = s.step;
                stop = extreme;
            }
        } else {
            const float low = A::low(bars, t);
            if (low < extreme) {
                if (t != reversal)
                    factor = raised(factor, s);
                extreme = low;
            }
            stop = single(stop - double(factor) * (double(stop) - extreme));
            stop = std::max({stop, A::high(bars, t - 1), A::high(bars, t)});
            if (A::high(bars, t + 1) > stop) {
                rising = true;
                reversal = t + 1;
                factor = s.step;
                stop = extreme;
            }
        }
        A::put(values, index, t + 1, stop);
    }
    return firstBar;
}

bool parabolicSar(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const SarSettings s = readSar(head);
    const int last = head.LastBar;
    const bool fits = barsFit(bars, 1, last, HighField | LowField) && linesFit(values, index, 1, 2, last);
    const int firstBar = withAccess(fits, [&]<class A>() { return sarLine<A>(bars, values, index, s, last); });
    if (firstBar == 0)
        return false;
    if (!head.CalcOnly)
        head.FirstValidBar = static_cast<float>(firstBar);
    return true;
}

} // namespace

float Internal::swingIndexFirstBar(const IndicatorSlot& head, int)
{
    return single(double(limitMove(head)) + 1.0);
}

float Internal::sarFirstBar(const IndicatorSlot&, int)
{
    return 2;
}

bool CalculateInds::CalculateSwingIndex(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                        int index)
{
    return trapped(swingIndex, bars, values, slots, index);
}

bool CalculateInds::CalculatePSAR(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                  int index)
{
    return trapped(parabolicSar, bars, values, slots, index);
}

} // namespace indicators
