// Bollinger bands, trading bands and the multiple moving average: lines over
// the price bars built on the moving average of the close.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <type_traits>

namespace indicators {
namespace {

using namespace Internal;

struct BandSettings {
    int period;
    int shift;
};

BandSettings readBands(const IndicatorSlot& head)
{
    return {wholeSetting(head.Value1), wholeSetting(head.Value6)};
}

// The bands' display fields on their three slots, and their shift.
void placeBands(IndicatorValues& values, std::span<IndicatorSlot> slots, int index, const BandSettings& s)
{
    for (int k = 0; k < 3; ++k) {
        IndicatorSlot& slot = slotAt(slots, index + k);
        slot.FirstValidBar = static_cast<float>(s.period);
        slot.HShift = 0;
    }
    if (s.shift == 0)
        return;
    for (int k = 0; k < 3; ++k)
        slotAt(slots, index + k).HShift = static_cast<int16_t>(s.shift);
    ShiftIndicatorColumns(values, slots, index);
}

bool bollinger(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    // A centre that fails still leaves the bands to be drawn around whatever
    // the centre line holds.
    CalculateInds::CalculateMA(bars, values, slots, index);
    IndicatorSlot& head = slotAt(slots, index);
    const BandSettings s = readBands(head);
    const int n = s.period;
    const int last = head.LastBar;
    const float upper = head.Value3;
    const float lower = head.Value4;

    // The window sums slide in single precision, as the band has always
    // been drawn.
    const bool fits = n >= 1 && barsFit(bars, 1, std::max(n, last), CloseField) && linesFit(values, index, 3, n, last);
    withAccess(fits, [&]<class A>() {
        float sum = 0;
        float squares = 0;
        for (int b = 1; b <= n; ++b) {
            const double close = A::close(bars, b);
            sum = single(sum + close);
            squares = single(squares + close * close);
        }
        auto bands = [&](int b) {
            const double variance =
                std::fabs(divide(double(n) * squares - double(sum) * sum, double(n) * (n - 1.0)));
            const double deviation = std::sqrt(variance);
            const double centre = A::get(values, index, b);
            A::put(values, index + 1, b, centre + upper * deviation);
            A::put(values, index + 2, b, centre - lower * deviation);
        };
        int b = n;
        bands(b++);
        while (b <= last) {
            if constexpr (std::is_same_v<A, PlainAccess>) {
                // A sum of two Singles rounded from double is their Single
                // sum, so the closes' steps take one operation each and need
                // only be seen to fit: a sum below the largest Single is one
                // whose double fitted. A square is exact in double but not
                // as a Single, so the squares take the routine's own steps.
                // A bar whose sums reach the largest Single is taken as
                // below.
                tookQuick(QuickForm::BandSums);
                for (; b <= last; ++b) {
                    const float leaving = A::close(bars, b - n), entering = A::close(bars, b);
                    const float less = sum - leaving;
                    const float more = less + entering;
                    if (!(std::fabs(less) < FLT_MAX && std::fabs(more) < FLT_MAX))
                        break;
                    const float squaresLess = single(double(squares) - double(leaving) * leaving);
                    const float squaresMore = single(double(squaresLess) + double(entering) * entering);
                    sum = more;
                    squares = squaresMore;
                    bands(b);
                }
                if (b > last)
                    break;
            }
            const double leaving = A::close(bars, b - n);
            const double entering = A::close(bars, b);
            sum = single(sum - leaving);
            squares = single(squares - leaving * leaving);
            sum = single(sum + entering);
            squares = single(squares + entering * entering);
            bands(b++);
        }
        return true;
    });
    if (!head.CalcOnly)
        placeBands(values, slots, index, s);
    return true;
}

bool tradingBands(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    CalculateInds::CalculateMA(bars, values, slots, index);
    IndicatorSlot& head = slotAt(slots, index);
    const BandSettings s = readBands(head);
    const double upper = 1.0 + head.Value3 / 100.0;
    const double lower = 1.0 - head.Value4 / 100.0;
    withAccess(s.period >= 1 && linesFit(values, index, 3, s.period, head.LastBar), [&]<class A>() {
        for (int b = s.period; b <= head.LastBar; ++b) {
            const double centre = A::get(values, index, b);
            A::put(values, index + 1, b, upper * centre);
            A::put(values, index + 2, b, lower * centre);
        }
        return true;
    });
    // Written for numbers-only callers as well.
    placeBands(values, slots, index, s);
    return true;
}

constexpr int AverageCount = 12;

bool multipleAverage(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    for (int k = index; k < index + AverageCount; ++k)
        if (!CalculateInds::CalculateMA(bars, values, slots, k))
            return false;
    return true;
}

// The two period sets of the multiple moving average: Value5 not 0 takes
// the first, 0 the second.
constexpr std::array<int, AverageCount> FirstPeriodSet{3, 5, 7, 9, 11, 13, 21, 24, 27, 30, 33, 36};
constexpr std::array<int, AverageCount> SecondPeriodSet{3, 5, 8, 10, 12, 15, 35, 40, 45, 50, 55, 60};

int averagePeriod(const IndicatorSlot& head, int line)
{
    const auto& periods = head.Value5 != 0 ? FirstPeriodSet : SecondPeriodSet;
    if (line < 1 || line > AverageCount)
        fault();
    return periods[static_cast<std::size_t>(line - 1)];
}

} // namespace

float Internal::bollingerFirstBar(const IndicatorSlot& head, int)
{
    const BandSettings s = readBands(head);
    return shiftedFirstBar(static_cast<float>(s.period), s.shift);
}

float Internal::tradingBandsFirstBar(const IndicatorSlot& head, int line)
{
    return bollingerFirstBar(head, line);
}

float Internal::multipleAverageFirstBar(const IndicatorSlot& head, int line)
{
    return static_cast<float>(averagePeriod(head, line));
}

void Internal::multipleAverageLines(std::span<IndicatorSlot> group)
{
    IndicatorSlot& head = group[0];
    for (std::size_t k = 0; k < group.size() && k < AverageCount; ++k) {
        group[k].Value1 = static_cast<float>(averagePeriod(head, static_cast<int>(k) + 1));
        group[k].Value2 = head.Value2;
    }
}

bool CalculateInds::CalculateBB(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(bollinger, bars, values, slots, index);
}

bool CalculateInds::CalculateTB(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trapped(tradingBands, bars, values, slots, index);
}

bool CalculateInds::CalculateMMA(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                 int index)
{
    return trapped(multipleAverage, bars, values, slots, index);
}

} // namespace indicators
