// Moving averages of the close (or another price) over a period: the four
// moving-average indicators and the averaging engine of the indicators built
// on them.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace indicators {
namespace {

using namespace Internal;

constexpr int VolumeWeightedAverage = 3;

struct MaSettings {
    int period;
    int type;
    int shift;
    float price;
};

bool ownsShiftAndPrice(int id)
{
    return id == 6 || id == 38 || id == 39 || id == 40;
}

MaSettings readSettings(const IndicatorSlot& head)
{
    MaSettings s{};
    s.period = wholeSetting(head.Value1);
    s.type = wholeSetting(head.Value2);
    s.shift = ownsShiftAndPrice(head.IndicatorId) ? wholeSetting(head.Value6) : 0;
    s.price = (head.IndicatorId == 39 || head.IndicatorId == 40) ? head.Value5 : 0.0f;
    if (s.price < 0 || s.price > 4)
        s.price = 0;
    return s;
}

enum class Price { Close, Open, High, Low, Typical };

// Price fields compare as exact values: 2.5 is no field and means the close.
Price priceField(float field)
{
    if (field == 1)
        return Price::Open;
    if (field == 2)
        return Price::High;
    if (field == 3)
        return Price::Low;
    if (field == 4)
        return Price::Typical;
    return Price::Close;
}

unsigned priceFields(Price price)
{
    switch (price) {
    case Price::Open: return OpenField;
    case Price::High: return HighField;
    case Price::Low: return LowField;
    case Price::Typical: return HighField | LowField | CloseField;
    case Price::Close: break;
    }
    return CloseField;
}

// A bar's price of a field chosen once per calculation.
template <class A, Price P>
[[gnu::always_inline]] inline float priceOf(const BarView& bars, int bar)
{
    if constexpr (P == Price::Open)
        return A::open(bars, bar);
    else if constexpr (P == Price::High)
        return A::high(bars, bar);
    else if constexpr (P == Price::Low)
        return A::low(bars, bar);
    else if constexpr (P == Price::Typical)
        return single((double(A::low(bars, bar)) + A::high(bars, bar) + A::close(bars, bar)) / 3.0);
    else
        return A::close(bars, bar);
}

// Runs body.template operator()<P>() with the price field as a constant,
// so that the loops inside read their field without asking which it is.
template <class Body>
decltype(auto) withPrice(Price price, Body&& body)
{
    switch (price) {
    case Price::Open: return body.template operator()<Price::Open>();
    case Price::High: return body.template operator()<Price::High>();
    case Price::Low: return body.template operator()<Price::Low>();
    case Price::Typical: return body.template operator()<Price::Typical>();
    case Price::Close: break;
    }
    return body.template operator()<Price::Close>();
}

// The weighted average by sliding its sums (less the window's plain sum,
// plus n times the entering price), in one pass that also looks at every
// price: when each is a whole multiple of the smallest one's quantum and
// small enough, every sum is exact in double and so the very sum that adding
// up the window's weighted prices gives, at the cost of a few operations per
// bar in place of n. False when that does not hold, the cells written so
// far being the general loop's to write again. It stops before a price that
// is not a number or too large to sum, a typical price that would not fit a
// Single included, and has written no window that holds one, so that the
// general loop meets it where it always did; with every price below that
// bound the general loop cannot fault and writes every cell again.
template <Price P>
bool slidingWeightedAverage(const BarView& bars, IndicatorValues& values, int index, int n, int last)
{
    tookQuick(QuickForm::WeightedSums);
    // No weighted average of prices this large or smaller rounds beyond
    // the largest Single.
    constexpr uint32_t BoundBits = std::bit_cast<uint32_t>(FLT_MAX / 4);
    auto price = [&bars](int b) {
        if constexpr (P == Price::Typical) {
            const double typical = (double(bars.low(b)) + bars.high(b) + bars.close(b)) / 3.0;
            return std::fabs(typical) <= static_cast<double>(FLT_MAX) ? static_cast<float>(typical) : INFINITY;
        } else {
            return priceOf<PlainAccess, P>(bars, b);
        }
    };
    SingleExtent extent;
    // Takes a price into the extent; false for one beyond the bound (or
    // not a number).
    auto usable = [&extent](float p) {
        extent.take(p);
        return (std::bit_cast<uint32_t>(p) & 0x7fffffffu) <= BoundBits;
    };
    const double weights = double(n) * (n + 1.0) / 2.0;
    float* const out = values.cells(index);
    double weighted = 0, plain = 0;
    for (int j = 1; j <= n; ++j) {
        const float p = price(j);
        if (!usable(p))
            return false;
        weighted += double(j) * p;
        plain += p;
    }
    out[n - 1] = static_cast<float>(weighted / weights);
    for (int b = n + 1; b <= last; ++b) {
        const float entering = price(b);
        if (!usable(entering))
            return false;
        weighted += double(n) * entering - plain;
        plain += double(entering) - double(price(b - n));
        out[b - 1] = static_cast<float>(weighted / weights);
    }
    // Each partial or slid sum is at most n (n + 1) / 2 + 2n times the
    // largest price.
    return extent.exactUpTo(weights + 2.0 * n);
}

// Each type updates only its own running value; the simple sum of the first
// window seeds both.
template <class A, Price P>
void averageLine(const BarView& bars, IndicatorValues& values, int index, int n, int type, int last)
{
    const double a = divide(2.0, n + 1.0);
    auto price = [&bars](int bar) { return priceOf<A, P>(bars, bar); };
    if (type == SimpleAverage || type == ExponentialAverage) {
        float sum = 0;
        for (int b = 1; b <= n; ++b)
            sum = single(double(sum) + price(b));
        float e = single(divide(sum, n));
        A::put(values, index, n, e);
        if (type == SimpleAverage) {
            typename A::Line out(values, index);
            slideSum(
                sum, n + 1, last, price, [&](int b) { return price(b - n); },
                [&](int b, float total) { out.store(b, static_cast<float>(double(total) / n)); });
        } else {
            for (int b = n + 1; b <= last; ++b) {
                e = single(a * price(b) + (1.0 - a) * e);
                A::store(values, index, b, e);
            }
        }
    } else if (type == WeightedAverage) {
        if constexpr (std::is_same_v<A, PlainAccess>) {
            if (last >= n && slidingWeightedAverage<P>(bars, values, index, n, last))
                return;
        }
        const double weights = double(n) * (n + 1.0) / 2.0;
        for (int w = 1; w <= last - n + 1; ++w) {
            double sum = 0;
            for (int j = 1; j <= n; ++j)
                sum += double(j) * price(w + j - 1);
            A::put(values, index, w + n - 1, divide(sum, weights));
        }
    } else if (type == VolumeWeightedAverage) {
        for (int w = 1; w <= last - n + 1; ++w) {
            double volume = 0;
            double turnover = 0;
            for (int b = w; b <= w + n - 1; ++b) {
                const double v = A::volume(bars, b);
                volume += v;
                turnover += double(price(b)) * v;
            }
            if (volume == 0)
                volume = 1;
            A::put(values, index, w + n - 1, turnover / volume);
        }
    }
}

bool movingAverage(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const MaSettings s = readSettings(head);
    const int n = s.period;
    const int last = head.LastBar;
    const Price price = priceField(s.price);
    // The simple and exponential types read the first window and write its
    // value whatever the last bar.
    const int end = std::max(n, last);
    const unsigned fields = priceFields(price) | (s.type == VolumeWeightedAverage ? VolumeField : 0u);
    withAccess(n >= 1 && barsFit(bars, 1, end, fields) && linesFit(values, index, 1, n, end), [&]<class A>() {
        return withPrice(price, [&]<Price P>() {
            averageLine<A, P>(bars, values, index, n, s.type, last);
            return true;
        });
    });

    if (!head.CalcOnly) {
        head.FirstValidBar = static_cast<float>(n);
        head.ValueOffset = 0;
        head.HShift = 0;
        if (s.shift != 0) {
            head.HShift = static_cast<int16_t>(s.shift);
            ShiftIndicatorColumns(values, slots, index);
        }
    }
    return true;
}

} // namespace

float Internal::maFirstBar(const IndicatorSlot& head, int)
{
    const MaSettings s = readSettings(head);
    return shiftedFirstBar(static_cast<float>(s.period), s.shift);
}

bool CalculateInds::CalculateMA(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(movingAverage, bars, values, slots, index);
}

} // namespace indicators
