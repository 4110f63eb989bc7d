// Moving averages of the close (or another price) over a period: the four
// moving-average indicators and the averaging engine of the indicators built
// on them.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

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

// Price fields compare as exact values: 2.5 is no field and means the close.
float priceOf(const BarView& bars, int bar, float field)
{
    if (field == 1)
        return openAt(bars, bar);
    if (field == 2)
        return highAt(bars, bar);
    if (field == 3)
        return lowAt(bars, bar);
    if (field == 4)
        return single((double(lowAt(bars, bar)) + highAt(bars, bar) + closeAt(bars, bar)) / 3.0);
    return closeAt(bars, bar);
}

bool movingAverage(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const MaSettings s = readSettings(head);
    const int n = s.period;
    const int last = head.LastBar;
    const double a = divide(2.0, n + 1.0);

    if (s.type == SimpleAverage || s.type == ExponentialAverage) {
        float sum = 0;
        for (int b = 1; b <= n; ++b)
            sum = single(double(sum) + priceOf(bars, b, s.price));
        float e = single(divide(sum, n));
        put(values, index, n, e);
        for (int b = n + 1; b <= last; ++b) {
            const float price = priceOf(bars, b, s.price);
            e = single(a * price + (1.0 - a) * e);
            sum = single(double(sum) + price - priceOf(bars, b - n, s.price));
            put(values, index, b, s.type == SimpleAverage ? divide(sum, n) : double(e));
        }
    } else if (s.type == WeightedAverage) {
        const double weights = double(n) * (n + 1.0) / 2.0;
        for (int w = 1; w <= last - n + 1; ++w) {
            double sum = 0;
            for (int j = 1; j <= n; ++j)
                sum += double(j) * priceOf(bars, w + j - 1, s.price);
            put(values, index, w + n - 1, divide(sum, weights));
        }
    } else if (s.type == VolumeWeightedAverage) {
        for (int w = 1; w <= last - n + 1; ++w) {
            double volume = 0;
            double turnover = 0;
            for (int b = w; b <= w + n - 1; ++b) {
                const double v = volumeAt(bars, b);
                volume += v;
                turnover += double(priceOf(bars, b, s.price)) * v;
            }
            if (volume == 0)
                volume = 1;
            put(values, index, w + n - 1, turnover / volume);
        }
    }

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
