// Moving averages of the close (or another price) over a period: the four
// moving-average indicators and the averaging engine of the indicators built
// on them.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <algorithm>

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

// Inlined into the loops, where the choice is the same on every bar.
template <class A>
[[gnu::always_inline]] inline float priceOf(const BarView& bars, int bar, Price price)
{
    switch (price) {
    case Price::Open: return A::open(bars, bar);
    case Price::High: return A::high(bars, bar);
    case Price::Low: return A::low(bars, bar);
    case Price::Typical:
        return single((double(A::low(bars, bar)) + A::high(bars, bar) + A::close(bars, bar)) / 3.0);
    case Price::Close: break;
    }
    return A::close(bars, bar);
}

// Each type updates only its own running value; the simple sum of the first
// window seeds both.
template <class A>
void averageLine(const BarView& bars, IndicatorValues& values, int index, int n, int type, Price price, int last)
{
    const double a = divide(2.0, n + 1.0);
    if (type == SimpleAverage || type == ExponentialAverage) {
        float sum = 0;
        for (int b = 1; b <= n; ++b)
            sum = single(double(sum) + priceOf<A>(bars, b, price));
        float e = single(divide(sum, n));
        A::put(values, index, n, e);
        if (type == SimpleAverage) {
            for (int b = n + 1; b <= last; ++b) {
                sum = single(double(sum) + priceOf<A>(bars, b, price) - priceOf<A>(bars, b - n, price));
                A::put(values, index, b, divide(sum, n));
            }
        } else {
            for (int b = n + 1; b <= last; ++b) {
                e = single(a * priceOf<A>(bars, b, price) + (1.0 - a) * e);
                A::put(values, index, b, e);
            }
        }
    } else if (type == WeightedAverage) {
        const double weights = double(n) * (n + 1.0) / 2.0;
        for (int w = 1; w <= last - n + 1; ++w) {
            double sum = 0;
            for (int j = 1; j <= n; ++j)
                sum += double(j) * priceOf<A>(bars, w + j - 1, price);
            A::put(values, index, w + n - 1, divide(sum, weights));
        }
    } else if (type == VolumeWeightedAverage) {
        for (int w = 1; w <= last - n + 1; ++w) {
            double volume = 0;
            double turnover = 0;
            for (int b = w; b <= w + n - 1; ++b) {
                const double v = A::volume(bars, b);
                volume += v;
                turnover += double(priceOf<A>(bars, b, price)) * v;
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
        averageLine<A>(bars, values, index, n, s.type, price, last);
        return true;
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
