// The average true range, the average bar range, and the trailing stops
// built on them. The two averages are also the volatility engine of other
// indicators, which run them on a private matrix: the head slot's id then
// chooses the line they write and keeps them off the display fields.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <algorithm>
#include <cmath>

namespace indicators {
namespace {

using namespace Internal;

// The period shared by both averages and by atrFirstBar, so the first-bar rule and the routines
// agree; it comes from Value1, with 7 given to periodOr as the fallback.
int volatilityPeriod(const IndicatorSlot& head)
{
    return periodOr(head.Value1, 7);
}

// Where a volatility routine writes: a line number of the values matrix, and whether that line is
// the head slot's own one, whose display scale may then be set.
struct Target {
    int line;
    bool own; // the slot's own line, with display fields
};

Target atrTarget(int id, int index)
{
    switch (id) {
    case 42:
    case 45:
        return {2, false};
    case 74:
    case 75:
    case 82:
    case 90:
        return {1, false};
    case 81:
        return {3, false};
    default:
        return {index, true};
    }
}

Target rangeTarget(int id, int index)
{
    if (id == 74 || id == 75)
        return {1, false};
    return {index, true};
}

template <class A>
[[gnu::always_inline]] inline float trueRange(const BarView& bars, int bar)
{
    // The largest of high minus low and the two gaps to the previous close, taken in double and
    // rounded to a single. It reads bar - 1, so it needs bar >= 2. For example, high 10, low 8 and
    // previous close 11 give max(2, 1, 3) = 3.
    const double high = A::high(bars, bar);
    const double low = A::low(bars, bar);
    const double previous = A::close(bars, bar - 1);
    return single(std::max({std::fabs(high - low), std::fabs(high - previous), std::fabs(low - previous)}));
}

bool averageTrueRange(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int n = volatilityPeriod(head);
    const Target target = atrTarget(head.IndicatorId, index);
    const int last = head.LastBar;
    Extremes range{-999999.0f, 999999.0f};
    // The first value lands on bar n however short the chart.
    const int end = std::max(n, last);
    // Bars must cover 1..max(n, last) with high, low and close, and the target line must hold bars
    // n..end.
    const bool fits = n >= 1 && barsFit(bars, 1, end, HighField | LowField | CloseField)
                      && linesFit(values, target.line, 1, n, end);
    withAccess(fits, [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        float total = 0;
        // The seed sums the true ranges of bars 2..n only, because bar 1 has no previous close,
        // yet it still divides by n. With n = 7, six ranges summing to 14 give a first value of 2
        // on bar 7.
        for (int b = 2; b <= n; ++b)
            total = single(double(total) + trueRange<A>(bars, b));
        float atr = single(divide(total, n));
        A::put(values, target.line, n, atr);
        local.take(atr);
        for (int b = n + 1; b <= last; ++b) {
            // Each later bar smooths as ((n - 1) × previous + true range) / n. With n = 7, a
            // previous value of 2 and a true range of 9, this gives (12 + 9) / 7 = 3.
            atr = single(divide((n - 1.0) * atr + trueRange<A>(bars, b), n));
            A::put(values, target.line, b, atr);
            local.take(atr);
        }
        range = local;
        return true;
    });
    // A diverted or numbers-only run leaves the head slot's display scale alone.
    if (target.own && !head.CalcOnly)
        setLineScale(head, n, range);
    return true;
}

bool averageRange(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int n = volatilityPeriod(head);
    const Target target = rangeTarget(head.IndicatorId, index);
    const int last = head.LastBar;
    Extremes range{-999999.0f, 999999.0f};
    const bool fits = n >= 1 && barsFit(bars, 1, last, HighField | LowField) && linesFit(values, target.line, 1, n, last);
    withAccess(fits, [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        // Each n-bar window's mean of high minus low lands on the window's last bar, so with n = 3
        // the window of bars 1..3 writes bar 3. Every window is summed afresh, and no close is
        // read.
        for (int first = 1; first <= last - n + 1; ++first) {
            double sum = 0;
            for (int b = first; b <= first + n - 1; ++b)
                sum += std::fabs(double(A::high(bars, b)) - A::low(bars, b));
            const float average = single(divide(sum, n));
            A::put(values, target.line, first + n - 1, average);
            local.take(average);
        }
        range = local;
        return true;
    });
    if (target.own && !head.CalcOnly)
        setLineScale(head, n, range);
    return true;
}

struct StopSettings {
    int period;
    float multiple;
    bool longSide;
    int window;
    bool averageRangeKind;
};

// Value1 is taken whole with no fallback; a multiple of 0 becomes 2.5, a window of 0 becomes 10
// through periodOr, and Value5 equal to 1 selects the average range.
StopSettings readStop(const IndicatorSlot& head)
{
    StopSettings s{};
    s.period = wholeSetting(head.Value1);
    s.multiple = head.Value2 == 0 ? 2.5f : head.Value2;
    s.longSide = head.Value3 != 0;
    s.window = periodOr(head.Value4, 10);
    s.averageRangeKind = wholeSetting(head.Value5) == 1;
    return s;
}

bool atrStop(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const StopSettings s = readStop(head);
    const int n = s.period, w = s.window;
    const int last = head.LastBar;
    calcState().Mode.RegressionInProgress = false;

    // Line 1 the volatility, line 2 the long band, line 3 the short band.
    IndicatorValues bands(3, last);
    if (s.averageRangeKind)
        CalculateInds::CalculateAverageRange(bars, bands, slots, index);
    else
        CalculateInds::CalculateATR(bars, bands, slots, index);
    const bool fits = n >= 1 && w >= 1 && barsFit(bars, 1, last, HighField | LowField)
                      && linesFit(bands, 1, 3, n, last) && linesFit(values, index, 1, n + w - 1, last);
    withAccess(fits, [&]<class A>() {
        typename A::Line volatilities(bands, 1), longBand(bands, 2), shortBand(bands, 3), stops(values, index);
        for (int i = n; i <= last; ++i) {
            const double volatility = volatilities[i];
            // With high 50, volatility 2 and multiple 2.5, the long band is 45; the short band is
            // the low plus the same 5.
            longBand.put(i, A::high(bars, i) - s.multiple * volatility);
            shortBand.put(i, A::low(bars, i) + s.multiple * volatility);
        }
        // The long stop is the highest long band of its window, the short
        // one the lowest short band; the first window starts from a nearer
        // figure than the later ones.
        const auto stopsFrom = [&]<bool Long>(const typename A::Line& band) {
            // There are last - n - w + 2 windows of w bands each, starting at bar n, and each stop
            // lands on its window's last bar. With n = 7 and w = 10, window 1 covers bars 7..16
            // and writes bar 16, which is n + w - 1.
            rollingExtreme<Long>(band, n, last - w + 1 - n + 1, w, [&](int window, bool found, float extreme) {
                const bool first = window == 1;
                float stop = Long ? (first ? -99999.0f : -999999.0f) : (first ? 99999.0f : 999999.0f);
                if (found && (Long ? extreme > stop : extreme < stop))
                    stop = extreme;
                stops.put(n + window - 1 + w - 1, stop);
            });
        };
        if (s.longSide)
            stopsFrom.template operator()<true>(longBand);
        else
            stopsFrom.template operator()<false>(shortBand);
        return true;
    });
    // This is set whether or not the slot is numbers-only, and it matches atrStopFirstBar.
    head.FirstValidBar = static_cast<float>(n + w - 1);
    return true;
}

} // namespace

float Internal::atrFirstBar(const IndicatorSlot& head, int)
{
    return static_cast<float>(volatilityPeriod(head));
}

// Through readStop, a period of 14 with Value4 at 0 gives 14 + 10 - 1 = 23.
float Internal::atrStopFirstBar(const IndicatorSlot& head, int)
{
    const StopSettings s = readStop(head);
    return static_cast<float>(s.period + s.window - 1);
}

// Each public entry hands its worker and its arguments unchanged to trapped and returns trapped's
// result.
bool CalculateInds::CalculateATR(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(averageTrueRange, bars, values, slots, index);
}

bool CalculateInds::CalculateAverageRange(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                          int index)
{
    return trapped(averageRange, bars, values, slots, index);
}

bool CalculateInds::CalculateATRStop(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                     int index)
{
    return trapped(atrStop, bars, values, slots, index);
}

} // namespace indicators
