// The big money index (bars where the volume beat its average, showing how
// far the number of transactions stood from its own average, scaled to
// -100..100) and the big money barometer (the average trade size of each
// bar). The transactions of a bar are its OpenInterest. Work columns of the
// index: 1 the volume, 2 its average, 3 the transactions' average, 4 the
// record's date.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace indicators {
namespace {

using namespace Internal;

// Transaction details start on 1 July 2003.
constexpr int32_t TransactionsSince = 37803;
constexpr int32_t MaxRecords = 1500;

// Extremes kept as whole numbers: a strictly greater (smaller) value
// replaces the largest (smallest), rounded.
struct WholeExtremes {
    int64_t largest;
    int64_t smallest;
    void take(float value)
    {
        if (value > largest)
            largest = platform::roundHalfEven(value);
        if (value < smallest)
            smallest = platform::roundHalfEven(value);
    }
};

struct IndexSettings {
    int volumePeriod;
    bool simple;
    int transactionPeriod;
};

IndexSettings readIndexSettings(const IndicatorSlot& head)
{
    IndexSettings s{};
    const float n = head.Value1 < 10 || head.Value1 > 30 ? 20.0f : head.Value1;
    s.volumePeriod = wholeSetting(n);
    s.simple = head.Value2 >= 2 || head.Value2 == 0;
    const int m = wholeSetting(head.Value3);
    s.transactionPeriod = m < 50 || m > 150 ? 150 : m;
    return s;
}

// The average of a series over n into a work column, rows n..count: the
// simple average from a running sum, or the exponential one seeded from the
// first value. Rows before n stay as they were.
template <class A, class Series>
void averageToWork(Series value, int count, int n, bool simple, double factor, int column)
{
    if (count < n)
        return;
    if (simple) {
        double sum = 0;
        for (int k = 1; k <= n; ++k)
            sum += value(k);
        A::setWork(n, column, divide(sum, n));
        for (int k = n + 1; k <= count; ++k) {
            sum += double(value(k)) - value(k - n);
            A::setWork(k, column, divide(sum, n));
        }
        return;
    }
    double e = value(1);
    for (int k = 2; k <= n; ++k)
        e = (1.0 - factor) * e + factor * value(k);
    A::setWork(n, column, e);
    for (int k = n + 1; k <= count; ++k) {
        e = factor * value(k) + (1.0 - factor) * e;
        A::setWork(k, column, e);
    }
}

// Positive values as a percentage of the largest, negative ones of the
// smallest, over bars 1..last.
void scaleToHundred(IndicatorValues& values, int index, int last, WholeExtremes range)
{
    if (range.largest == 0)
        range.largest = 1;
    if (range.smallest == 0)
        range.smallest = 1;
    withAccess(linesFit(values, index, 1, 1, last), [&]<class A>() {
        for (int b = 1; b <= last; ++b) {
            const double v = A::get(values, index, b);
            if (v > 0)
                A::put(values, index, b, v / double(range.largest) * 100.0);
            else if (v < 0)
                A::put(values, index, b, std::fabs(v) / std::fabs(double(range.smallest)) * -100.0);
        }
        return true;
    });
}

void setIndexScale(IndicatorSlot& head)
{
    if (head.CalcOnly)
        return;
    head.FirstValidBar = 1;
    head.ScaleMin = -100;
    head.ScaleMax = 100;
    head.ScaleUnit = 200;
    head.ValueOffset = 0;
}

std::string tooFewTransactions(int16_t mode)
{
    const char* chart = mode == WeeklyBars ? "a weekly chart." : mode == MonthlyBars ? "a monthly chart." : "this chart.";
    return std::string("There are insufficient transaction details to display the\r\nDunmore Big Money Index on ") + chart
           + "\r\n";
}

bool bigMoneyIndex(const IndicatorFiles& files, std::string_view symbol, IndicatorValues& values,
                   std::span<IndicatorSlot> slots, int index, float chartPeriod, int32_t lastBarDate)
{
    IndicatorSlot& head = slotAt(slots, index);
    const IndexSettings s = readIndexSettings(head);
    const int n = s.volumePeriod, m = s.transactionPeriod;
    const int16_t mode = periodMode(chartPeriod);
    const int last = head.LastBar;

    const std::string code = platform::text::trim(symbol);
    const auto lastRecord = files.lastRecord(code, calcState().Quiet);
    if (!lastRecord)
        return false;
    int32_t wanted = std::min(weekdaysBetween(TransactionsSince, roundedDay(lastRecord->Date)), MaxRecords);
    const auto header = files.header(code);
    const int32_t c = header ? header->RecordCount : 0;
    if (c <= 0)
        return false;
    int32_t start = 1;
    if (wanted > c)
        wanted = c;
    else
        start = c - wanted + 1;
    const std::vector<PriceBar> records = wanted > 0 ? files.block(code, start, wanted, mode) : std::vector<PriceBar>{};
    const int r = static_cast<int>(records.size());
    if (r <= m) {
        if (!head.CalcOnly)
            tellUser(tooFewTransactions(mode), platform::MB_Critical, "Indicator Error", false);
        return false;
    }

    auto record = [&](int k) -> const PriceBar& { return records[static_cast<std::size_t>(k - 1)]; };
    const double a = divide(2.0, n + 1.0);
    // At most 1500 records: the work rows always fit.
    const WholeExtremes range = withAccess(linesFit(values, index, 1, 1, last), [&]<class A>() {
        for (int k = 1; k <= r; ++k) {
            A::setWork(k, 1, record(k).Volume);
            A::setWork(k, 4, record(k).Date);
        }
        averageToWork<A>([&](int k) { return double(record(k).Volume); }, r, n, s.simple, a, 2);
        averageToWork<A>([&](int k) { return double(record(k).OpenInterest); }, r, m, s.simple, a, 3);

        // From the newest record back: the chart's last bar takes the newest
        // record on or before its date. Records before either average exists
        // have nothing to stand out from.
        WholeExtremes extremes{-99999, 999999};
        int j = -1;
        int lowestWritten = last + 1;
        for (int k = r; k >= 1; --k) {
            const int32_t t = record(k).OpenInterest;
            const float x = k >= m && t > 0 ? single(double(t) - A::work(k, 3)) : 0.0f;
            extremes.take(x);
            if (lastBarDate == 0 || roundedDay(record(k).Date) <= lastBarDate) {
                ++j;
                const int b = last - j;
                if (b < 1)
                    break;
                const bool aboveAverage = k >= n && A::work(k, 1) > A::work(k, 2);
                A::put(values, index, b, aboveAverage ? x : 0.0f);
                lowestWritten = b;
            }
        }
        // Chart bars older than every record show no big money.
        for (int b = 1; b < lowestWritten; ++b)
            A::put(values, index, b, 0);
        return extremes;
    });
    scaleToHundred(values, index, last, range);
    setIndexScale(head);
    return true;
}

bool bigMoneyIndexIntraday(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int n = periodOr(head.Value1, 20);
    const bool simple = head.Value2 >= 2 || head.Value2 == 0;
    const int last = head.LastBar;
    requireWorkRows(last);

    const double a = divide(2.0, n + 1.0);
    const bool fits = n >= 1 && barsFit(bars, 1, last, VolumeField | OpenInterestField) && workFits(1, last)
                      && linesFit(values, index, 1, 1, last);
    const WholeExtremes range = withAccess(fits, [&]<class A>() {
        for (int b = 1; b <= last; ++b)
            A::setWork(b, 1, A::volume(bars, b));
        averageToWork<A>([&](int b) { return double(A::volume(bars, b)); }, last, n, simple, a, 2);

        // One transactions average for the whole chart, over the bars from
        // the first that has transactions.
        double total = 0;
        int firstWithTransactions = 0;
        for (int b = 1; b <= last; ++b) {
            const int32_t t = A::openInterest(bars, b);
            total += t;
            if (t > 0 && firstWithTransactions == 0)
                firstWithTransactions = b;
        }
        const int q = firstWithTransactions == 0 ? 0 : last - firstWithTransactions + 1;
        const double average = q >= 1 ? total / q : 1.0;

        WholeExtremes extremes{-99999, 999999};
        for (int b = 1; b <= last; ++b) {
            const int32_t t = A::openInterest(bars, b);
            const float x = t > 0 ? single(t - average) : 0.0f;
            extremes.take(x);
            const bool aboveAverage = b >= n && A::work(b, 1) > A::work(b, 2);
            A::put(values, index, b, aboveAverage ? x : 0.0f);
        }
        return extremes;
    });
    scaleToHundred(values, index, last, range);
    setIndexScale(head);
    return true;
}

struct Barometer {
    WholeExtremes range;
    bool anyRatio;
};

bool bigMoneyBarometer(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    const bool fits = barsFit(bars, 1, last, VolumeField | OpenInterestField) && linesFit(values, index, 1, 1, last);
    Barometer barometer = withAccess(fits, [&]<class A>() {
        Barometer found{{-99999, 999999}, false};
        for (int b = 1; b <= last; ++b) {
            const int32_t t = A::openInterest(bars, b);
            // A 32-bit count over a count of at least 1 is within 2^31.
            const float ratio = t >= 1 ? static_cast<float>(double(A::volume(bars, b)) / t) : 0.0f;
            A::store(values, index, b, ratio);
            if (ratio > found.range.largest)
                found.range.largest = platform::roundHalfEven(ratio);
            if (ratio > 0) {
                found.anyRatio = true;
                if (ratio < found.range.smallest)
                    found.range.smallest = platform::roundHalfEven(ratio);
            }
        }
        return found;
    });
    if (!barometer.anyRatio)
        return false;
    if (!head.CalcOnly) {
        WholeExtremes& range = barometer.range;
        if (range.largest == 0)
            range.largest = 1;
        head.FirstValidBar = 1;
        head.ScaleMin = 0;
        head.ScaleMax = static_cast<float>(range.largest);
        head.ScaleUnit = static_cast<float>(range.largest);
        head.ValueOffset = 0;
    }
    return true;
}

} // namespace

bool CalculateInds::CalculateBigMoneyIndex(const IndicatorFiles& files, std::string_view symbol,
                                           IndicatorValues& values, std::span<IndicatorSlot> slots, int index,
                                           float chartPeriod, int32_t lastBarDate)
{
    return trap([&] { return bigMoneyIndex(files, symbol, values, slots, index, chartPeriod, lastBarDate); });
}

bool CalculateInds::CalculateBigMoneyIndexIntraday(const BarView& bars, IndicatorValues& values,
                                                   std::span<IndicatorSlot> slots, int index)
{
    return trapped(bigMoneyIndexIntraday, bars, values, slots, index);
}

bool CalculateInds::CalculateBigMoneyBarometer(const BarView& bars, IndicatorValues& values,
                                               std::span<IndicatorSlot> slots, int index)
{
    return trapped(bigMoneyBarometer, bars, values, slots, index);
}

} // namespace indicators
