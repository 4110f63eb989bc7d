// Transactions and their average histogram, the commodity channel index,
// biorhythms, accumulation / distribution and the World Wide Oscillator.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <platform/numeric.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace indicators {
namespace {

using namespace Internal;

// Transaction counts are whole numbers; their extremes are kept as such.
struct CountExtremes {
    int64_t largest = -99999;
    int64_t smallest = 999999;
};

// The histogram scale of the transaction lines, in stored units; its size
// is the largest value, so a largest of 0 becomes 1 (all zero: both).
void setCountScale(IndicatorSlot& slot, CountExtremes range)
{
    if (range.largest == 0 && range.smallest == 0)
        range.smallest = 1;
    if (range.largest == 0)
        range.largest = 1;
    slot.FirstValidBar = 1;
    slot.ScaleMin = static_cast<float>(range.smallest);
    slot.ScaleMax = static_cast<float>(range.largest);
    slot.ScaleUnit = static_cast<float>(range.largest);
    slot.ValueOffset = 0;
}

bool transactions(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    CountExtremes range;
    const int last = head.LastBar;
    withAccess(barsFit(bars, 1, last, OpenInterestField) && linesFit(values, index, 1, 1, last), [&]<class A>() {
        for (int b = 1; b <= last; ++b) {
            const int32_t count = A::openInterest(bars, b);
            A::put(values, index, b, count);
            range.largest = std::max<int64_t>(range.largest, count);
            range.smallest = std::min<int64_t>(range.smallest, count);
        }
        return true;
    });
    if (!head.CalcOnly)
        setCountScale(head, range);
    return true;
}

bool transactionsHistogram(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    CountExtremes range;
    withAccess(barsFit(bars, 1, last, OpenInterestField) && linesFit(values, index, 1, 1, last), [&]<class A>() {
        // The average counts every bar from the first one with transactions on.
        double sum = 0;
        int counted = 0;
        for (int b = 1; b <= last; ++b) {
            const int32_t count = A::openInterest(bars, b);
            sum += count;
            if (counted > 0 || count > 0)
                ++counted;
        }
        const double average = counted == 0 ? 1.0 : sum / counted;
        for (int b = 1; b <= last; ++b) {
            const int32_t count = A::openInterest(bars, b);
            // A count less an average of at most 2^31 counts is below 2^63
            // in size, far inside a Single.
            const float value = count > 0 ? static_cast<float>(count - average) : 0.0f;
            A::store(values, index, b, value);
            if (value > range.largest)
                range.largest = platform::roundHalfEven(value);
            if (value < range.smallest)
                range.smallest = platform::roundHalfEven(value);
        }
        return true;
    });
    if (!head.CalcOnly)
        setCountScale(head, range);
    return true;
}

// The summed deviations of four windows from their averages in single
// precision, where the routine's own step evaluates each in double and
// rounds the sum once a step: the same Singles whenever each deviation is
// itself a Single, for then the double sum of two Singles rounds as their
// single-precision sum does. A positive price within a factor of two of
// the average is such a deviation. Window w + k runs in lane k, so the four
// sums step side by side, each waiting on one addition where the double
// form waits on three. A lane is usable when every price was such a price
// and its sum stays far from the largest Single; the others' windows are
// for the routine's own loop.
struct QuickDeviations {
    Floats4 sums;
    Ints4 usable;
};

QuickDeviations quickDeviations(const float* prices, const float* averages, int count)
{
    Floats4 average;
    std::memcpy(&average, averages, sizeof average);
    Floats4 sum{};
    Ints4 exact = ~Ints4{};
    for (int j = 0; j < count; ++j) {
        Floats4 price;
        std::memcpy(&price, prices + j, sizeof price);
        exact &= (price > 0) & (price <= average + average) & (average <= price + price);
        sum += std::bit_cast<Floats4>(std::bit_cast<Ints4>(average - price) & 0x7fffffff);
    }
    return {sum, exact & (sum <= FLT_MAX / 2)};
}

int cciPeriod(const IndicatorSlot& head)
{
    const int n = wholeSetting(head.Value1);
    return n < 1 ? 5 : n;
}

bool commodityChannel(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int n = cciPeriod(head);
    const int last = head.LastBar;
    const double level1 = std::fabs(head.Level1);
    const double level2 = std::fabs(head.Level2);
    requireWorkRows(last);

    const bool fits = barsFit(bars, 1, last, HighField | LowField | CloseField) && workFits(1, last)
                      && linesFit(values, index, 1, n, last);
    withAccess(fits, [&]<class A>() {
        for (int b = 1; b <= last; ++b)
            A::setWork(b, 1, single((double(A::high(bars, b)) + A::low(bars, b) + A::close(bars, b)) / 3.0));
        return true;
    });
    // Row r of the average and of the mean deviation belongs to the window
    // of bars r .. r + n - 1.
    const int windows = SmoothWorkColumn(1, 2, last, n, SimpleAverage);
    Extremes range{-999999.0f, 99999.0f};
    withAccess(fits, [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        auto meanDeviation = [&](int window) {
            const double average = A::work(window, 2);
            float sum = 0;
            for (int j = window; j <= window + n - 1; ++j)
                sum = single(sum + std::fabs(average - A::work(j, 1)));
            A::setWork(window, 3, divide(sum, n));
        };
        int w = 1;
        if constexpr (std::is_same_v<A, PlainAccess>) {
            tookQuick(QuickForm::QuickDeviations);
            IndicatorValues& buffer = calcState().CalcWorkBuffer;
            const float* const prices = buffer.cells(1);
            const float* const averages = buffer.cells(2);
            for (; w + 3 <= windows; w += 4) {
                const QuickDeviations quick = quickDeviations(prices + w - 1, averages + w - 1, n);
                // In the windows' order, so that a window the routine's
                // loop faults on ends the run where it always did.
                for (int k = 0; k < 4; ++k) {
                    if (quick.usable[k])
                        A::setWork(w + k, 3, divide(quick.sums[k], n));
                    else
                        meanDeviation(w + k);
                }
            }
        }
        for (; w <= windows; ++w)
            meanDeviation(w);
        for (int r = 1; r <= windows; ++r) {
            double deviation = A::work(r, 3);
            if (deviation == 0)
                deviation = 0.00001f;
            const float cci = single((double(A::work(r + n - 1, 1)) - A::work(r, 2)) / (deviation * 0.015));
            A::put(values, index, r + n - 1, cci);
            local.take(cci);
        }
        range = local;
        return true;
    });
    // The pane runs between whole fifties beyond the extremes.
    const double top = (std::floor(range.largest / 50.0) + 1.0) * 50.0;
    const double bottom = std::floor(range.smallest / 50.0) * 50.0;
    if (head.CalcOnly)
        return true;

    const double offset = std::fabs(bottom);
    // Every window writes its bar, so the extremes bound the line.
    if (fits && windows == last - n + 1)
        addLineOffset(values, index, n, last, static_cast<float>(bottom), range);
    else
        addLineOffset(values, index, n, last, static_cast<float>(bottom));
    const double span = offset + top;
    head.FirstValidBar = static_cast<float>(n);
    head.ScaleMin = 0;
    head.ScaleMax = single(100.0 * span);
    head.ScaleUnit = single(100.0 * span / 20000.0);
    head.ValueOffset = single(100.0 * offset);
    // The level lines stand at the index values +level2 and -level1.
    head.Level1 = single((offset + level2) * 100.0);
    head.Level2 = single((offset - level1) * 100.0);
    return true;
}

// A whole day of a date serial.
double wholeDay(double serial)
{
    if (!(std::fabs(serial) < 1e9))
        fault();
    return double(platform::roundHalfEven(serial));
}

constexpr int CycleCount = 4;
constexpr int CycleDays[CycleCount] = {23, 28, 33, 38};

bool biorhythms(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const double start = wholeDay(head.Value1);
    const int last = head.LastBar;
    withAccess(barsFit(bars, 1, last, DateField) && linesFit(values, index, CycleCount, 1, last), [&]<class A>() {
        for (int b = 1; b <= last; ++b) {
            const double days = wholeDay(A::date(bars, b)) - start;
            for (int k = 0; k < CycleCount; ++k)
                A::put(values, index + k, b, 100.0 + 100.0 * std::sin(days / CycleDays[k] * 6.2831853));
        }
        return true;
    });
    // Written for numbers-only callers as well.
    for (int k = 0; k < CycleCount; ++k) {
        IndicatorSlot& slot = slotAt(slots, index + k);
        slot.FirstValidBar = 1;
        slot.ScaleMin = 0;
        slot.ScaleMax = 20000;
        slot.ScaleUnit = 1;
        slot.ValueOffset = 10000;
    }
    return true;
}

bool accumulationDistribution(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                              int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    Extremes range{-999999.0f, 999999.0f};
    const int last = head.LastBar;
    const bool fits =
        barsFit(bars, 1, last, HighField | LowField | CloseField | VolumeField) && linesFit(values, index, 1, 1, last);
    withAccess(fits, [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        typename A::Line out(values, index);
        double total = 0;
        for (int b = 1; b <= last; ++b) {
            const double high = A::high(bars, b);
            const double low = A::low(bars, b);
            const double close = A::close(bars, b);
            float barRange = single(high - low);
            if (barRange == 0)
                barRange = 1;
            const float place = single(((close - low) - (high - close)) / barRange);
            total += double(A::volume(bars, b)) * place;
            local.take(single(total));
            // A hundredth of a total that fits fits too.
            out.store(b, static_cast<float>(total / 100.0));
        }
        range = local;
        return true;
    });
    if (!head.CalcOnly)
        setTotalScale(head, range);
    return true;
}

// The World Wide Oscillator's settings; a setting not above 0 takes its
// default, which is written back into the slot.
struct WwoSettings {
    int period;
    int delay;
};

float positiveOr(float setting, float whenNotPositive)
{
    return setting > 0 ? setting : whenNotPositive;
}

WwoSettings readWwo(const IndicatorSlot& head)
{
    return {wholeSetting(positiveOr(head.Value1, 13)), wholeSetting(positiveOr(head.Value3, 3))};
}

WwoSettings settleWwo(IndicatorSlot& head)
{
    head.Value1 = positiveOr(head.Value1, 13);
    head.Value2 = positiveOr(head.Value2, 1);
    head.Value3 = positiveOr(head.Value3, 3);
    return readWwo(head);
}

bool worldWide(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const WwoSettings s = settleWwo(head);
    if (!CalculateInds::CalculateLRI(bars, values, slots, index))
        return false;
    head.FirstValidBar = static_cast<float>(s.period);
    head.HShift = 0;
    slotAt(slots, index + 1).FirstValidBar = static_cast<float>(s.period + s.delay);
    withAccess(s.period >= 1 && linesFit(values, index, 2, 1, head.LastBar), [&]<class A>() {
        for (int b = head.LastBar; b >= s.period; --b)
            if (b - s.delay > 0)
                A::put(values, index + 1, b, A::get(values, index, b - s.delay));
        return true;
    });
    return true;
}

bool worldWideHistogram(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const WwoSettings s = settleWwo(head);
    const int last = head.LastBar;
    // The regression goes into a private line as long as the work buffer.
    constexpr int PrivateLineBars = WorkRows;
    if (last > PrivateLineBars)
        fault();
    IndicatorValues line(1, PrivateLineBars);
    if (!regressionLine(bars, line, 1, regressionPeriod(head.Value1), regressionDegree(head.Value2), last))
        return false;
    Extremes range{-999999.0f, 99999.0f};
    bool any = false;
    const bool fits = s.period >= 1 && s.delay >= 1 && linesFit(values, index, 1, s.period + s.delay, last);
    withAccess(fits, [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        for (int b = s.period + s.delay; b <= last; ++b) {
            const float change = single(double(A::get(line, 1, b)) - A::get(line, 1, b - s.delay));
            A::put(values, index, b, change);
            local.take(change);
            any = true;
        }
        range = local;
        return true;
    });
    // An empty histogram is drawn like a flat one.
    if (!any)
        range = {0, 0};
    const float width = std::max(range.largest, std::fabs(range.smallest));
    if (std::fabs(range.smallest) < width)
        range.smallest = -width;
    // Written for numbers-only callers as well.
    head.FirstValidBar = static_cast<float>(s.period + s.delay);
    head.ScaleMin = range.smallest;
    head.ScaleMax = width == 0 ? 1.0f : width;
    head.ScaleUnit = head.ScaleMax;
    head.ValueOffset = 0;
    head.HShift = 0;
    return true;
}

} // namespace

float Internal::everyBarFirstBar(const IndicatorSlot&, int)
{
    return 1;
}

float Internal::cciFirstBar(const IndicatorSlot& head, int)
{
    return static_cast<float>(cciPeriod(head));
}

float Internal::wwoFirstBar(const IndicatorSlot& head, int line)
{
    const WwoSettings s = readWwo(head);
    return static_cast<float>(line == 1 ? s.period : s.period + s.delay);
}

float Internal::wwoHistogramFirstBar(const IndicatorSlot& head, int)
{
    const WwoSettings s = readWwo(head);
    return static_cast<float>(s.period + s.delay);
}

bool CalculateInds::CalculateVOT(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(transactions, bars, values, slots, index);
}

bool CalculateInds::CalculateVOTH(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                  int index)
{
    return trapped(transactionsHistogram, bars, values, slots, index);
}

bool CalculateInds::CalculateCCI(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(commodityChannel, bars, values, slots, index);
}

bool CalculateInds::CalculateBiorhythms(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                        int index)
{
    return trapped(biorhythms, bars, values, slots, index);
}

bool CalculateInds::CalculateAD(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(accumulationDistribution, bars, values, slots, index);
}

bool CalculateInds::CalculateWWO(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(worldWide, bars, values, slots, index);
}

bool CalculateInds::CalculateWWOHistogram(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                          int index)
{
    return trapped(worldWideHistogram, bars, values, slots, index);
}

} // namespace indicators
