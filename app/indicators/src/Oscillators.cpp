// MACD, relative strength, stochastics, diverging momentum and money flow.
// The diverging momentum oscillator combines the stochastic and the RSI
// through the work buffer: while OscillatorToBuffer is raised both write
// their series there instead of into the value matrix.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

namespace indicators {
namespace {

using namespace Internal;

// ---- MACD ----------------------------------------------------------------------

struct MacdSettings {
    int shorter;
    int longer;
    int trigger;
};

MacdSettings readMacd(const IndicatorSlot& head)
{
    MacdSettings s{wholeSetting(head.Value1), wholeSetting(head.Value2), wholeSetting(head.Value3)};
    if (s.longer < s.shorter)
        std::swap(s.shorter, s.longer);
    return s;
}

// The exponential average of the close for one period into a work column,
// compacted: row r belongs to bar period + r - 1.
template <class A>
void closeAverageToWork(const BarView& bars, int last, int period, int column)
{
    const double a = divide(2.0, period + 1.0);
    float e = A::close(bars, 1);
    for (int b = 1; b <= period; ++b)
        e = single((1.0 - a) * e + a * A::close(bars, b));
    A::setWork(1, column, e);
    for (int b = period + 1; b <= last; ++b) {
        e = single(a * A::close(bars, b) + (1.0 - a) * e);
        A::setWork(b - period + 1, column, e);
    }
}

template <class A>
void macdLine(const BarView& bars, IndicatorValues& values, int index, const MacdSettings& s, int last,
              bool asHistogram, Extremes& rangeOut)
{
    // Kept in a local, which the stores into the lines cannot alias.
    Extremes range = rangeOut;
    const int p1 = s.shorter, p2 = s.longer;
    closeAverageToWork<A>(bars, last, p1, 1);
    closeAverageToWork<A>(bars, last, p2, 2);
    const int d = p2 - p1;
    for (int r = 1; r <= last - p2 + 1; ++r) {
        const float m = single(10.0 * (double(A::work(r + d, 1)) - A::work(r, 2)));
        range.take(m);
        if (asHistogram)
            A::setWork(r, 3, m);
        else
            A::put(values, index, p2 + r - 1, m);
    }
    rangeOut = range;
}

template <class A>
void macdHistogram(IndicatorValues& values, int index, const MacdSettings& s, int rows, Extremes& histogramOut)
{
    // Kept in a local, which the stores into the lines cannot alias.
    Extremes histogram = histogramOut;
    const int p2 = s.longer, p3 = s.trigger;
    for (int r = 1; r <= rows; ++r) {
        const float h = single(double(A::work(r + p3 - 1, 3)) - A::work(r, 4));
        A::put(values, index, p2 + p3 + r - 2, h);
        histogram.take(h);
    }
    histogramOut = histogram;
}

// With every close finite and at most this large, no value MACD stores can
// fail to fit a Single: the averages stay within the closes, the line within
// 20 times them, the raised line, its trigger and the histogram within 40
// times.
constexpr float MacdCloseBound = FLT_MAX / 64;

// One step of an exponential average of the close, the same Single whether
// it is written (1 - a) x e + a x close, as in the first window, or the
// other way round, as after it: the two products are the same and a sum's
// terms commute.
inline float averageStep(double a, float e, float close)
{
    return static_cast<float>(a * close + (1.0 - a) * e);
}

// Tags of the shared lines this file keeps.
enum SharedLineTag { CloseAverageLine = 1, CloseBoundFigure };

// The exponential average of the closes over `period` up to bar `last`,
// from bar `period` on, as closeAverageToWork computes it, kept in the
// shared lines. Precondition: the closes are bounded as MACD's fast path
// asks, so that no step can fault.
const std::vector<float>& sharedCloseAverage(LineStore& store, const BarView& bars, int period, int last)
{
    return store.line({CloseAverageLine, period, last}, [&](std::vector<float>& line) {
        line.assign(std::size_t(last) + 1, 0.0f);
        const double a = 2.0 / (period + 1.0);
        float e = bars.close(1);
        for (int b = 1; b <= last; ++b) {
            e = averageStep(a, e, bars.close(b));
            if (b >= period)
                line[std::size_t(b)] = e;
        }
    });
}

// Whether every close of bars 1..last lies within MacdCloseBound; once per
// last while shared lines are kept.
bool closesWithinMacdBound(const BarView& bars, int last)
{
    if (LineStore* store = sharedLinesFor(bars))
        return store->line({CloseBoundFigure, last, 0}, [&](std::vector<float>& figure) {
            figure.assign(1, largestMagnitude<&BarView::close>(bars, 1, last));
        })[0] <= MacdCloseBound;
    return largestMagnitude<&BarView::close>(bars, 1, last) <= MacdCloseBound;
}

// MACD once it is proved that every index lies in range, that no stored
// value can fail to fit and that the trigger's first value lies within the
// chart, in two passes where the routine's steps take five. The first runs
// both averages side by side (or takes them from the shared lines) and
// writes the MACD line with its extremes; the second raises the line by
// its lowest value as the trigger runs over it (line form), or runs the
// trigger over the work column and writes the histogram (histogram form).
// Every value is the one the steps give.
void provenMacd(const BarView& bars, IndicatorValues& values, int index, const MacdSettings& s, int last,
                bool asHistogram, bool calcOnly, Extremes& rangeOut, Extremes& histogramOut)
{
    tookQuick(QuickForm::ProvenMacd);
    const int p1 = s.shorter, p2 = s.longer, p3 = s.trigger;
    IndicatorValues& buffer = calcState().CalcWorkBuffer;
    Extremes range = rangeOut;
    float* const line = asHistogram ? buffer.cells(3) : values.cells(index);
    // The line's cell of bar b: work row b - p2 + 1, or the value of bar b.
    const int lineStart = asHistogram ? p2 : 1;
    auto storeLine = [&](int b, float shorter, float longer) {
        const float m = static_cast<float>(10.0 * (double(shorter) - longer));
        line[b - lineStart] = m;
        range.take(m);
    };
    if (LineStore* store = sharedLinesFor(bars)) {
        const float* shorter = sharedCloseAverage(*store, bars, p1, last).data();
        const float* longer = sharedCloseAverage(*store, bars, p2, last).data();
        for (int b = p2; b <= last; ++b)
            storeLine(b, shorter[b], longer[b]);
    } else {
        const double a1 = 2.0 / (p1 + 1.0), a2 = 2.0 / (p2 + 1.0);
        float* const shorter = buffer.cells(1);
        float* const longer = buffer.cells(2);
        float e1 = bars.close(1), e2 = e1;
        int b = 1;
        for (; b < p1; ++b) {
            e1 = averageStep(a1, e1, bars.close(b));
            e2 = averageStep(a2, e2, bars.close(b));
        }
        for (; b < p2; ++b) {
            e1 = averageStep(a1, e1, bars.close(b));
            e2 = averageStep(a2, e2, bars.close(b));
            shorter[b - p1] = e1;
        }
        for (; b <= last; ++b) {
            e1 = averageStep(a1, e1, bars.close(b));
            e2 = averageStep(a2, e2, bars.close(b));
            shorter[b - p1] = e1;
            longer[b - p2] = e2;
            storeLine(b, e1, e2);
        }
    }
    rangeOut = range;

    const double a = 2.0 / (p3 + 1.0);
    const int firstTrigger = p2 + p3 - 1;
    if (!asHistogram) {
        const double offset = std::fabs(range.smallest);
        float* const trigger = values.cells(index + 1);
        float e = 0;
        for (int b = p2; b <= last; ++b) {
            const float raised = static_cast<float>(line[b - 1] + offset);
            line[b - 1] = raised;
            e = b == p2 ? raised : averageStep(a, e, raised);
            if (b >= firstTrigger)
                trigger[b - 1] = e;
        }
        return;
    }
    Extremes histogram = histogramOut;
    float* const smoothed = buffer.cells(4);
    float* const bar = values.cells(index);
    float e = 0;
    for (int r = 1; r <= last - p2 + 1; ++r) {
        const float m = line[r - 1];
        e = r == 1 ? m : averageStep(a, e, m);
        if (r < p3)
            continue;
        smoothed[r - p3] = e;
        if (!calcOnly) {
            const float h = static_cast<float>(double(m) - e);
            bar[p2 + r - 2] = h;
            histogram.take(h);
        }
    }
    histogramOut = histogram;
}

bool macd(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const MacdSettings s = readMacd(head);
    const int p1 = s.shorter, p2 = s.longer, p3 = s.trigger;
    const int last = head.LastBar;
    const bool asHistogram = head.IsHistogram;
    requireWorkRows(long(last) - p1 + 1);

    // Both averages read the closes up to the longer period however short
    // the chart; the lines run from the longer period to the last bar.
    const bool fits = p1 >= 1 && p3 >= 1 && barsFit(bars, 1, std::max(p2, last), CloseField)
                      && workFits(1, std::max(1, last - p1 + 1)) && linesFit(values, index, 1, p2, last);
    Extremes range{-99990.0f, 999999.0f};
    Extremes histogram{-999999.0f, 9999999.0f};
    int rows = 0;
    if (fits && fastPaths() && long(p2) + p3 - 1 <= last && (asHistogram || linesFit(values, index, 2, p2, last))
        && closesWithinMacdBound(bars, last)) {
        provenMacd(bars, values, index, s, last, asHistogram, head.CalcOnly, range, histogram);
        rows = last - p2 - p3 + 2;
    } else {
        withAccess(fits, [&]<class A>() {
            macdLine<A>(bars, values, index, s, last, asHistogram, range);
            return true;
        });
        if (asHistogram) {
            rows = SmoothWorkColumn(3, 4, last - p2 + 1, p3, ExponentialAverage);
        } else {
            addLineOffset(values, index, p2, last, range.smallest);
            SmoothValueColumn(values, index, p2, last, p3, ExponentialAverage);
        }
        if (asHistogram && !head.CalcOnly)
            withAccess(fits, [&]<class A>() {
                macdHistogram<A>(values, index, s, rows, histogram);
                return true;
            });
    }

    if (head.CalcOnly) {
        head.ValueOffset = std::fabs(range.smallest);
        return true;
    }

    if (asHistogram) {
        setHistogramScale(head, histogram);
        head.FirstValidBar = static_cast<float>(p2 + p3 - 1);
        return true;
    }

    widenFlatRange(range);
    IndicatorSlot& trigger = slotAt(slots, index + 1);
    head.FirstValidBar = static_cast<float>(p2);
    trigger.FirstValidBar = static_cast<float>(p2 + p3 - 1);
    setOffsetLineScale(head, range);
    setOffsetLineScale(trigger, range);
    trigger.ValueOffset = 0;
    return true;
}

// ---- Relative strength ---------------------------------------------------------

// The averages are guarded where they are carried: a zero loss takes the
// gain, and two zero averages both become 1.
void guardAverages(float& gain, float& loss)
{
    if (loss == 0)
        loss = gain;
    if (gain == 0 && loss == 0) {
        gain = 1;
        loss = 1;
    }
}

double strength(float gain, float loss)
{
    return (100.0 - 100.0 / (1.0 + divide(gain, loss))) / 100.0;
}

template <class A>
void strengthLine(const BarView& bars, IndicatorValues& values, int index, int n, int last, bool toBuffer)
{
    auto store = [&](int bar, double value) {
        if (toBuffer)
            A::setWork(bar - n, 2, value);
        else
            A::put(values, index, bar, value);
    };

    float gains = 0, losses = 0;
    for (int b = 2; b <= n + 1; ++b) {
        const double change = double(A::close(bars, b)) - A::close(bars, b - 1);
        if (change >= 0)
            gains = single(gains + change);
        else
            losses = single(losses - change);
    }
    float gain = single(divide(gains, n));
    float loss = single(divide(losses, n));
    guardAverages(gain, loss);
    store(n + 1, strength(gain, loss));

    float previous = n + 1 <= last ? A::close(bars, n + 1) : 0.0f;
    for (int b = n + 2; b <= last; ++b) {
        const float close = A::close(bars, b);
        const double change = double(close) - previous;
        previous = close;
        const double rise = change >= 0 ? change : 0.0;
        const double fall = change >= 0 ? 0.0 : -change;
        gain = single(divide(double(gain) * (n - 1) + rise, n));
        loss = single(divide(double(loss) * (n - 1) + fall, n));
        guardAverages(gain, loss);
        store(b, strength(gain, loss));
    }
}

bool rsi(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int n = wholeSetting(head.Value1);
    const int last = head.LastBar;
    const bool toBuffer = calcState().Mode.OscillatorToBuffer;
    if (toBuffer)
        requireWorkRows(long(last) - n);

    // The first value lands on bar n + 1 however short the chart.
    const int end = std::max(n + 1, last);
    const bool fits = n >= 1 && barsFit(bars, 1, end, CloseField)
                      && (toBuffer ? workFits(1, end - n) : linesFit(values, index, 1, n + 1, end));
    withAccess(fits, [&]<class A>() {
        strengthLine<A>(bars, values, index, n, last, toBuffer);
        return true;
    });

    if (!toBuffer && !head.CalcOnly) {
        head.FirstValidBar = static_cast<float>(n + 1);
        setPercentScale(head);
        head.ValueOffset = 0;
    }
    return true;
}

// ---- Stochastics ---------------------------------------------------------------

struct StochasticSettings {
    int period;
    int smoothing;
    int trigger;
    bool slow;
    int type;
};

StochasticSettings readStochastic(const IndicatorSlot& head)
{
    StochasticSettings s{};
    s.period = wholeSetting(head.Value1);
    s.smoothing = wholeSetting(head.Value2);
    s.trigger = wholeSetting(head.Value3);
    s.slow = head.Value4 != 0 && !calcState().Mode.OscillatorToBuffer;
    s.type = wholeSetting(head.Value5);
    return s;
}

// The bar offset of the smoothed %K: row k of it lies at bar k + q - 2.
int smoothedOffset(const StochasticSettings& s)
{
    return s.slow ? s.period + 2 * s.smoothing - 1 : s.period + s.smoothing;
}

template <class A>
void stochasticToWork(const BarView& bars, int n, int windows)
{
    rollingHighLow<A>(bars, windows, n, [&](int w, HighLow window) {
        const double close = A::close(bars, w + n - 1);
        const double range = double(window.high) - window.low;
        A::setWork(w, 1, range > 0 ? (close - window.low) / range : close - window.low);
    });
}

// Every row read was written by this call's smoothing, which stores only
// Singles that fit (a simple average is no larger than its checked sum; the
// other averages are checked as they are stored), so the rows are copied
// as they are.
template <class A>
void stochasticLines(IndicatorValues& values, int index, int rows, int q, int trigger, int last)
{
    for (int k = 1; k <= rows; ++k) {
        A::store(values, index, k + q - 2, A::work(k, 2));
        if (k + q - 2 + trigger - 1 <= last)
            A::store(values, index + 1, k + q - 2 + trigger - 1, A::work(k, 3));
    }
}

bool stochastic(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int n = wholeSetting(head.Value1);
    const int last = head.LastBar;
    const int windows = last - n + 1;
    requireWorkRows(windows);

    withAccess(n >= 1 && barsFit(bars, 1, last, HighField | LowField | CloseField), [&]<class A>() {
        stochasticToWork<A>(bars, n, windows);
        return true;
    });
    if (calcState().Mode.OscillatorToBuffer)
        return true;

    const StochasticSettings s = readStochastic(head);
    int rows = SmoothWorkColumn(1, 2, windows, s.smoothing, s.type);
    if (s.slow) {
        withAccess(workFits(1, rows), [&]<class A>() {
            for (int k = 1; k <= rows; ++k)
                A::setWork(k, 1, A::work(k, 2));
            return true;
        });
        rows = SmoothWorkColumn(1, 2, rows, s.smoothing, s.type);
    }
    const int q = smoothedOffset(s);
    SmoothWorkColumn(2, 3, rows, s.trigger, s.type);

    // The lines run from bar q - 1 (the trigger from later) to the last bar.
    const bool fits = n >= 1 && s.smoothing >= 1 && s.trigger >= 1 && workFits(1, rows)
                      && linesFit(values, index, 2, q - 1, last);
    withAccess(fits, [&]<class A>() {
        stochasticLines<A>(values, index, rows, q, s.trigger, last);
        return true;
    });

    if (!head.CalcOnly) {
        IndicatorSlot& trigger = slotAt(slots, index + 1);
        head.FirstValidBar = static_cast<float>(q - 1);
        trigger.FirstValidBar = static_cast<float>(q + s.trigger - 2);
        for (IndicatorSlot* slot : {&head, &trigger}) {
            setPercentScale(*slot);
            slot->ValueOffset = 0;
            slot->Value6 = 0;
        }
    }
    return true;
}

// ---- Diverging momentum --------------------------------------------------------

int dmoPeriod(const IndicatorSlot& head)
{
    return periodOr(head.Value1, 8);
}

bool divergingMomentum(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int n = dmoPeriod(head);
    const int last = head.LastBar;
    requireWorkRows(long(last) - n);
    ModeFlag redirect(calcState().Mode.OscillatorToBuffer);

    head.Value1 = static_cast<float>(n + 1);
    if (!CalculateInds::CalculateSTO(bars, values, slots, index))
        return false;
    head.Value1 = static_cast<float>(n);
    if (!CalculateInds::CalculateRSI(bars, values, slots, index))
        return false;

    withAccess(n >= 1 && linesFit(values, index, 1, n + 1, last), [&]<class A>() {
        for (int i = 1; i <= last - n; ++i) {
            const double s = A::work(i, 1);
            const double r = A::work(i, 2);
            A::put(values, index, n + i, r >= 0.5 ? r * s : r * (1.0 - s));
        }
        return true;
    });
    if (!head.CalcOnly) {
        head.FirstValidBar = static_cast<float>(n + 1);
        setPercentScale(head);
        head.ValueOffset = 0;
    }
    return true;
}

// ---- Money flow ------------------------------------------------------------------

// The period is used as a Single: window ends are rounded to whole bars.
float mfiPeriod(const IndicatorSlot& head)
{
    return head.Value1 == 0 ? 14.0f : head.Value1;
}

template <class A>
void moneyFlowLine(const BarView& bars, IndicatorValues& values, int index, float n, int last,
                   const std::vector<float>& known)
{
    auto typical = [&](int bar) {
        if constexpr (std::is_same_v<A, PlainAccess>)
            return known[static_cast<std::size_t>(bar)];
        return bar >= 1 && static_cast<std::size_t>(bar) < known.size() ? known[static_cast<std::size_t>(bar)]
                                                                         : typicalPrice(bars, bar);
    };
    float previous = typical(1);
    const int lastStart = wholeSetting(double(last) - n + 1.0);
    for (int g = 2; g <= lastStart; ++g) {
        // A plain run has a whole period.
        const int end = std::is_same_v<A, PlainAccess> ? g + static_cast<int>(n) - 1 : wholeSetting(double(g) + n - 1.0);
        double positive = 0;
        double negative = 0;
        for (int b = g; b <= end; ++b) {
            const float t = typical(b);
            const double flow = double(t) * A::volume(bars, b);
            if (t >= previous)
                positive += flow;
            else
                negative += flow;
            previous = t;
        }
        previous = typical(g);
        if (positive == 0)
            positive = 1;
        if (negative == 0)
            negative = 1;
        const double ratio = positive / negative;
        A::put(values, index, end, (100.0 - divide(100.0, ratio + 1.0)) / 100.0);
    }
}

bool moneyFlow(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const float n = mfiPeriod(head);
    const int last = head.LastBar;
    // Every window sums its bars afresh, so each bar's typical price is
    // taken once; a bar beyond the view still faults where it is first read.
    std::vector<float> known(static_cast<std::size_t>(std::max(0, std::min(last, bars.count())) + 1));
    for (std::size_t b = 1; b < known.size(); ++b)
        known[b] = typicalPrice(bars, static_cast<int>(b));
    // A whole period keeps every window within the chart's bars.
    const bool whole = n >= 1 && n == std::floor(n) && n < 32768;
    // The plain run reads bar 1's typical price before any window, so it
    // needs at least one bar; with none the checked run faults as it always did.
    const bool fits = whole && last >= 1 && last <= bars.count() && barsFit(bars, 1, last, VolumeField)
                      && linesFit(values, index, 1, static_cast<int>(n) + 1, last);
    withAccess(fits, [&]<class A>() {
        moneyFlowLine<A>(bars, values, index, n, last, known);
        return true;
    });
    if (!head.CalcOnly) {
        head.FirstValidBar = single(double(n) + 1.0);
        setPercentScale(head);
    }
    return true;
}

} // namespace

float Internal::macdFirstBar(const IndicatorSlot& head, int line)
{
    const MacdSettings s = readMacd(head);
    if (head.IsHistogram || line == 2)
        return static_cast<float>(s.longer + s.trigger - 1);
    return static_cast<float>(s.longer);
}

float Internal::rsiFirstBar(const IndicatorSlot& head, int)
{
    return static_cast<float>(wholeSetting(head.Value1) + 1);
}

float Internal::stochasticFirstBar(const IndicatorSlot& head, int line)
{
    const StochasticSettings s = readStochastic(head);
    const int q = smoothedOffset(s);
    return static_cast<float>(line == 2 ? q + s.trigger - 2 : q - 1);
}

float Internal::dmoFirstBar(const IndicatorSlot& head, int)
{
    return static_cast<float>(dmoPeriod(head) + 1);
}

float Internal::mfiFirstBar(const IndicatorSlot& head, int)
{
    return single(double(mfiPeriod(head)) + 1.0);
}

bool CalculateInds::CalculateMACD(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(macd, bars, values, slots, index);
}

bool CalculateInds::CalculateRSI(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(rsi, bars, values, slots, index);
}

bool CalculateInds::CalculateSTO(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(stochastic, bars, values, slots, index);
}

bool CalculateInds::CalculateDMO(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(divergingMomentum, bars, values, slots, index);
}

bool CalculateInds::CalculateMFI(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(moneyFlow, bars, values, slots, index);
}

} // namespace indicators
