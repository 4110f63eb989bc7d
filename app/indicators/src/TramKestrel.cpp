// Tram lines (the 21-bar regression line raised and lowered by the average
// bar range), the two lines of the subscription indicator files, and the
// conversion of a chart's prices by the day's exchange rate.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <platform/msgbox.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace indicators {
namespace {

using namespace Internal;

constexpr int TramPeriod = 21;

bool tramLines(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    head.Value1 = TramPeriod;
    head.Value3 = TramPeriod;
    head.Value4 = TramPeriod;
    const int shift = wholeSetting(head.Value6);
    const int last = head.LastBar;
    // The line is shifted once, with the bands, below: the regression runs
    // unshifted. Without it the bands would stand on another line's values.
    if (!regressionLine(bars, values, index, TramPeriod, regressionDegree(head.Value2), last))
        return false;
    withAccess(barsFit(bars, 1, last, HighField | LowField) && linesFit(values, index, 2, TramPeriod, last),
               [&]<class A>() {
                   for (int t = TramPeriod; t <= last; ++t) {
                       double range = 0;
                       for (int b = t - TramPeriod + 1; b <= t; ++b)
                           range += double(A::high(bars, b)) - A::low(bars, b);
                       range /= TramPeriod;
                       const double line = A::get(values, index, t);
                       A::put(values, index, t, line + range);
                       A::put(values, index + 1, t, line - range);
                   }
                   return true;
               });
    IndicatorSlot& lower = slotAt(slots, index + 1);
    for (IndicatorSlot* slot : {&head, &lower}) {
        slot->FirstValidBar = TramPeriod;
        slot->HShift = 0;
    }
    if (shift != 0) {
        head.HShift = static_cast<int16_t>(shift);
        lower.HShift = static_cast<int16_t>(shift);
        ShiftIndicatorColumns(values, slots, index);
    }
    return true;
}

// The chart bar of a day: the first of bars 1..last dated on or after it
// (on a weekly or monthly chart, the bar whose period holds the day), from
// the bars' whole days; the last bar when none is.
int barOfDay(const std::vector<int32_t>& days, int32_t day)
{
    int low = 1, high = static_cast<int>(days.size());
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (days[static_cast<std::size_t>(mid - 1)] >= day)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

bool kestrel(const IndicatorFiles& files, std::string_view symbol, const BarView& bars, IndicatorValues& values,
             std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    IndicatorSlot& second = slotAt(slots, index + 1);
    const int last = head.LastBar;
    const auto records = files.kestrelRecords(platform::text::trim(symbol));
    if (!records)
        return false;
    const bool anyBars = last >= 1;
    const int32_t firstDay = anyBars ? roundedDay(dateAt(bars, 1)) : 0;
    const int32_t lastDay = anyBars ? roundedDay(dateAt(bars, last)) : -1;
    // Each bar's whole day, taken once for all the records.
    std::vector<int32_t> days(static_cast<std::size_t>(std::max(last, 0)));
    for (int b = 1; b <= last; ++b)
        days[static_cast<std::size_t>(b - 1)] = roundedDay(dateAt(bars, b));

    int firstBar = 0, lastBar = 0, written = 0;
    Extremes lines[2] = {{-99999.0f, 99999.0f}, {-99999.0f, 99999.0f}};
    for (const KestrelRecord& record : *records) {
        const int32_t day = roundedDay(record.Date);
        if (day < firstDay || day > lastDay)
            continue;
        const int b = barOfDay(days, day);
        const float first = single(record.First), secondValue = single(record.Second);
        put(values, index, b, first);
        put(values, index + 1, b, secondValue);
        if (written++ == 0)
            firstBar = b;
        lastBar = std::max(lastBar, b);
        lines[0].take(first);
        lines[1].take(secondValue);
    }
    if (written == 0) {
        tellUser("There is no Kestrel Indicator data for this chart period.", platform::MB_Exclamation,
                 "Missing Data");
        return false;
    }
    float hi = std::max(lines[0].largest, lines[1].largest);
    float lo = std::min(lines[0].smallest, lines[1].smallest);
    // Lines that never move still need a scale with a range.
    if (hi == lo)
        hi = hi == 0 ? 1.0f : single(2.0 * hi);
    for (IndicatorSlot* slot : {&head, &second}) {
        slot->FirstValidBar = static_cast<float>(firstBar);
        slot->ScaleMin = single(100.0 * lo);
        slot->ScaleMax = single(100.0 * hi);
        slot->ScaleUnit = single((double(hi) - lo) * 100.0 / 20000.0);
        slot->LastPlotBar = static_cast<int16_t>(std::min(lastBar, last));
    }
    head.Level1 = 100;
    return true;
}

bool convertPrices(const IndicatorFiles& rates, std::span<PriceBar> bars, int count)
{
    if (count < 0 || static_cast<std::size_t>(count) > bars.size())
        return false;
    // Converted aside and put back whole, so a failure changes no bar.
    std::vector<PriceBar> converted(bars.begin(), bars.begin() + count);
    for (PriceBar& bar : converted) {
        // Each bar takes its own day's rate or none: a rate read for an
        // earlier bar never carries to a later one.
        const auto record = rates.recordByDate(CalculateInds::ExchangeRateCode, roundedDay(bar.Date));
        if (!record || !(record->Close > 0))
            continue;
        const double rate = record->Close;
        bar.Open = single(bar.Open * rate);
        bar.High = single(bar.High * rate);
        bar.Low = single(bar.Low * rate);
        bar.Close = single(bar.Close * rate);
    }
    std::copy(converted.begin(), converted.end(), bars.begin());
    return true;
}

} // namespace

float Internal::tramLinesFirstBar(const IndicatorSlot& head, int)
{
    return shiftedFirstBar(static_cast<float>(TramPeriod), wholeSetting(head.Value6));
}

bool CalculateInds::CalculateTramLines(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                       int index)
{
    return trapped(tramLines, bars, values, slots, index);
}

bool CalculateInds::CalculateKestrelIndicator(const IndicatorFiles& files, std::string_view symbol,
                                              const BarView& bars, IndicatorValues& values,
                                              std::span<IndicatorSlot> slots, int index)
{
    return trap([&] { return kestrel(files, symbol, bars, values, slots, index); });
}

bool CalculateInds::ConvertPricesByExchangeRate(const IndicatorFiles& rates, std::span<PriceBar> bars, int count)
{
    return trap([&] { return convertPrices(rates, bars, count); });
}

} // namespace indicators
