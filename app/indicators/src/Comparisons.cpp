// Indicators that compare or accumulate beyond one price series: the
// relative strength against the stored overlay chart, the confidence
// indicator (cumulative average trade size), the annual rate of return from
// the instrument's whole file, the wealth accumulator's average and the
// parity of two index files.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <platform/msgbox.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace indicators {
namespace {

using namespace Internal;

// ---- Relative strength comparison ----------------------------------------------

bool relativeStrength(const BarView& bars, const BarView* overlay, IndicatorValues& values,
                      std::span<IndicatorSlot> slots, int index)
{
    // The slot at index holds the chart's bar count (LastBar) on entry and receives the scale
    // settings on exit; the same slot is passed to every step.
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    // With no overlay there is nothing to divide by, so the user is told and no values are
    // written.
    if (!overlay) {
        tellUser("No Overlay chart data is available to plot the Relative Strength Comparative Indicator.",
                 platform::MB_Critical, "Missing Overlay Chart");
        return false;
    }
    // Bars are paired by position, so bar b of the chart is compared with bar b of the overlay;
    // differing counts would pair different dates, so the calculation stops.
    if (overlay->count() != last) {
        tellUser("The overlay has " + std::to_string(overlay->count()) + " records loaded where as the chart has "
                     + std::to_string(last)
                     + " records loaded.\r\nBoth charts need to have the same number of data records loaded. eg: "
                       "Reload\r\nyour overlay chart with the same number of records as the selected chart, "
                       "resave\r\nthe data and then replot the overlay.",
                 platform::MB_Critical, "Overlay Missing");
        return false;
    }
    // The lambda below is run through withAccess with an accessor type A chosen by this flag,
    // which is true only when both series' closes and the line's rows 1..last are in range.
    const bool fits = barsFit(bars, 1, last, CloseField) && barsFit(*overlay, 1, last, CloseField)
                      && linesFit(values, index, 1, 1, last);
    Extremes range = withAccess(fits, [&]<class A>() {
        Extremes extremes{0.0f, 999999.0f};
        for (int b = 1; b <= last; ++b) {
            // The chart's close as a percentage of the overlay's close: a close of 50 against an
            // overlay close of 25 stores 200.
            const float v = single(divide(A::close(bars, b), A::close(*overlay, b)) * 100.0);
            A::store(values, index, b, v);
            extremes.take(v);
        }
        return extremes;
    });
    if (!head.CalcOnly) {
        // A flat line would give a zero-height scale. For example, all values at 100 become
        // largest 200 and smallest 1, so the scale runs from 100 to 20000.
        if (range.largest == range.smallest) {
            range.largest = single(2.0 * range.largest);
            range.smallest = 1;
        }
        head.FirstValidBar = 1;
        head.ScaleMin = single(100.0 * range.smallest);
        head.ScaleMax = single(100.0 * range.largest);
        // One twentieth of a percent of the range in scale units: a range of 199 gives 199 / 20000
        // * 100 = 0.995.
        head.ScaleUnit = single((double(range.largest) - range.smallest) / 20000.0 * 100.0);
        head.ValueOffset = 0;
    }
    return true;
}

// ---- Confidence ----------------------------------------------------------------

// The average trade size of a bar in thousands; 0 without transactions.
template <class A>
[[gnu::always_inline]] inline double tradeSize(const BarView& bars, int bar)
{
    // The open interest field is read as the bar's transaction count; zero or negative counts give
    // 0 instead of a division.
    const int32_t t = A::openInterest(bars, bar);
    // Dividing by count * 0.001 multiplies by 1000: a volume of 5000 over 10 transactions gives
    // 500000.
    return t > 0 ? divide(A::volume(bars, bar), t * 0.001) : 0.0;
}

// start stays 0 when no bar qualifies, which callers treat as failure. largest and smallest begin
// past any likely total so the first stored bar replaces them.
struct Confidence {
    int start = 0;
    double largest = -999999;
    double smallest = 999999;
};

// The running total from the first bar before the last with a positive
// trade size: up bars add theirs, others take it off.
template <class A>
Confidence confidenceLine(const BarView& bars, IndicatorValues& values, int index, int last)
{
    Confidence c;
    double total = 0;
    // The search stops at the first bar with a positive trade size and never looks at the last bar
    // itself. That size becomes the opening total.
    for (int i = 1; i < last && c.start == 0; ++i) {
        total = tradeSize<A>(bars, i);
        if (total > 0)
            c.start = i;
    }
    if (c.start == 0)
        return c;
    // The opening total is written at start before the loop, which covers only the bars after it.
    A::put(values, index, c.start, total);
    float previous = A::close(bars, c.start);
    for (int b = c.start + 1; b <= last; ++b) {
        const float close = A::close(bars, b);
        // A bar without transactions keeps the total unchanged but still becomes the close the
        // next bar is compared with.
        if (A::openInterest(bars, b) > 0) {
            const double amount = tradeSize<A>(bars, b);
            // Only a strictly higher close counts as up, so an unchanged close subtracts the bar's
            // trade size.
            total += close > previous ? amount : -amount;
        }
        previous = close;
        A::put(values, index, b, total);
        c.largest = std::max(c.largest, total);
        c.smallest = std::min(c.smallest, total);
    }
    return c;
}

bool confidence(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    const bool fits = barsFit(bars, 1, last, CloseField | VolumeField | OpenInterestField)
                      && linesFit(values, index, 1, 1, last);
    Confidence c = withAccess(fits, [&]<class A>() { return confidenceLine<A>(bars, values, index, last); });
    // No bar with transactions before the last one means no line at all.
    if (c.start == 0)
        return false;
    // A flat total is measured from 0, so every bar rescales to 100.
    if (c.largest == c.smallest)
        c.smallest = 0;
    // Both limits at zero would make the divisor below zero, so the range is widened to 0..1.
    if (c.largest == 0 && c.smallest == 0)
        c.largest = 1;
    if (head.CalcOnly)
        return true;
    // Only the bars the total reached are rescaled: those before it belong
    // to nobody.
    withAccess(fits, [&]<class A>() {
        for (int b = c.start; b <= last; ++b)
            A::put(values, index, b, (A::get(values, index, b) - c.smallest) / (c.largest - c.smallest) * 100.0);
        return true;
    });
    head.FirstValidBar = static_cast<float>(c.start);
    head.ScaleMin = 0;
    // 10000 is 100 in the hundredths the other scale fields here also use.
    head.ScaleMax = 10000;
    head.ScaleUnit = 0.5f;
    head.ValueOffset = 0;
    return true;
}

// ---- Rate of return --------------------------------------------------------------

struct ReturnPeriod {
    // perYear is bars per year, mode is the period passed to the file read, and maxRecords caps
    // how much history is read.
    int perYear;
    int16_t mode;
    int32_t maxRecords;
};

// The chart's period from the spacing of its first two bars.
ReturnPeriod returnPeriod(const BarView& bars)
{
    // Only the first two bars are compared, so at least two bars are needed. A spacing under 5 is
    // read as daily and under 10 as weekly; anything else is read as monthly.
    const double spacing = dateAt(bars, 2) - dateAt(bars, 1);
    if (spacing < 5)
        return {252, DailyBars, 1500};
    if (spacing < 10)
        return {52, WeeklyBars, 7500};
    return {12, MonthlyBars, 32250};
}

// Puts a slot's LastBar back on every way out.
class LastBarGuard {
public:
    // The value is narrowed to LastBar's 16-bit type, which is why callers check record counts
    // against INT16_MAX.
    LastBarGuard(IndicatorSlot& slot, int lastBar) : m_slot(slot), m_saved(slot.LastBar)
    {
        m_slot.LastBar = static_cast<int16_t>(lastBar);
    }
    // Copying is deleted below, so the saved value is restored exactly once, even when the guarded
    // call returns early.
    ~LastBarGuard() { m_slot.LastBar = m_saved; }
    LastBarGuard(const LastBarGuard&) = delete;
    LastBarGuard& operator=(const LastBarGuard&) = delete;

private:
    IndicatorSlot& m_slot;
    int16_t m_saved;
};

bool rateOfReturn(const IndicatorFiles& files, std::string_view symbol, const BarView& bars, IndicatorValues& values,
                  std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    const ReturnPeriod period = returnPeriod(bars);
    // Value1 keeps the bars-per-year figure found from the chart's spacing.
    head.Value1 = static_cast<float>(period.perYear);

    const std::string code = platform::text::trim(symbol);
    const auto header = files.header(code);
    // A missing header is treated like an empty file.
    const int32_t count = header ? header->RecordCount : 0;
    if (count <= 0)
        return false;
    const int32_t wanted = std::min(period.maxRecords, count);
    // The block starts at count - wanted + 1, so it always ends on the file's last record.
    const std::vector<PriceBar> records = files.block(code, count - wanted + 1, wanted, period.mode);
    const int r = static_cast<int>(records.size());
    // The record count becomes the slot's 16-bit LastBar below, so larger blocks are refused.
    if (r == 0 || r > INT16_MAX)
        return false;
    const BarView history = BarView::of<PriceBar>(records);
    // For daily bars, k is 378 (a year and a half) and half is 126 (half a year). The first rate
    // needs k records.
    const int k = period.perYear * 3 / 2;
    const int half = period.perYear / 2;

    IndicatorValues line(1, r);
    {
        // Inside this block the slot covers the whole file, so the regression runs over all r
        // records into line row 1. LastBar goes back to the chart's value before the scale is set.
        ModeFlag intoLineOne(calcState().Mode.RegressionInProgress);
        LastBarGuard wholeFile(head, r);
        if (!CalculateInds::CalculateLRI(history, line, slots, index))
            return false;
    }

    // The file's last record lands on the chart's last bar.
    const int first = r - k + 1 < last ? last - r + k : 1;
    float largest = 0, smallest = 0;
    withAccess(linesFit(values, index, 1, first, last), [&]<class A>() {
        int w = first - 1;
        float high = 0, low = 0;
        for (int t = k; t <= r; ++t) {
            // The change in the regression over half a year, doubled to a year and taken as a
            // percentage of the close.
            const float v = single(divide((double(A::get(line, 1, t)) - A::get(line, 1, t - half)) * 200.0,
                                          A::close(history, t)));
            // Only the last `last` records are placed, one per chart bar, counting up from first.
            if (t >= r - last + 1 && w < last) {
                ++w;
                A::put(values, index, w, v);
                // high and low start at 0, so largest is never below 0 and smallest never above
                // it.
                if (v >= high)
                    high = v;
                if (v <= low)
                    low = v;
            }
        }
        largest = high;
        smallest = low;
        return true;
    });
    if (head.CalcOnly)
        return true;
    const float offset = std::fabs(smallest);
    // Bars before the first value belong to nobody and stay as they are.
    addLineOffset(values, index, first, last, smallest);
    // With largest ≥ 0 ≥ smallest, equality means both are 0; setting both to 1 makes the span 2.
    if (largest == smallest) {
        largest = 1;
        smallest = 1;
    }
    // This equals largest minus smallest. For example, -20 and 30 give a span of 50, a ScaleMax of
    // 5000, a ScaleUnit of 0.25 and a ValueOffset of 2000.
    const double span = double(std::fabs(smallest)) + largest;
    head.FirstValidBar = static_cast<float>(first);
    head.ScaleMin = 0;
    head.ScaleMax = single(span * 100.0);
    head.ScaleUnit = single(span / 20000.0 * 100.0);
    head.ValueOffset = single(offset * 100.0);
    head.HShift = 0;
    return true;
}

// ---- Parity ----------------------------------------------------------------------

struct IndexFile {
    // count and lastDay come from the file header, with lastDay rounded by roundedDay.
    std::string code;
    int32_t count;
    int32_t lastDay;
};

bool parity(const IndicatorFiles& files, std::string_view firstCode, std::string_view secondCode,
            IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    IndexFile indexFiles[2];
    const std::string_view codes[2] = {firstCode, secondCode};
    for (int f = 0; f < 2; ++f) {
        const auto header = files.header(codes[f]);
        // A missing index gives no parity rather than an empty success.
        if (!header || header->RecordCount <= 0 || header->RecordCount > INT16_MAX)
            return false;
        indexFiles[f] = {std::string(codes[f]), header->RecordCount, roundedDay(header->LastDate)};
    }
    // On equal last dates the first file counts as the earlier one.
    const int earlier = indexFiles[0].lastDay <= indexFiles[1].lastDay ? 0 : 1;
    const int later = 1 - earlier;
    // The later file's block is moved back by this many records so both blocks end on the same
    // date.
    const int32_t lag = indexFiles[0].lastDay == indexFiles[1].lastDay
                            ? 0
                            : weekdaysBetween(indexFiles[earlier].lastDay, indexFiles[later].lastDay) - 1;

    // The last `last` records of the earlier-ending file and the records of
    // the same dates in the other: both blocks end on the earlier last date.
    int32_t start[2];
    start[earlier] = indexFiles[earlier].count - last + 1;
    start[later] = indexFiles[later].count - last + 1 - lag;
    // If either file has too few records, both blocks are cut at the front by the same amount so
    // dates stay paired. For example, last 300 and an earlier count of 250 give shortBy 50, and
    // 250 records are read from record 1.
    const int32_t shortBy = std::max({0, 1 - start[0], 1 - start[1]});
    const int32_t wanted = last - shortBy;
    std::vector<PriceBar> blocks[2];
    for (int f = 0; f < 2; ++f)
        blocks[f] = wanted > 0 ? files.block(indexFiles[f].code, start[f] + shortBy, wanted, DailyBars)
                               : std::vector<PriceBar>{};
    // A short read from either file limits both to the shorter block.
    const int n = static_cast<int>(std::min(blocks[0].size(), blocks[1].size()));

    float smallest = 999999, largest = 0;
    withAccess(linesFit(values, index, 1, 1, std::max(n, last)), [&]<class A>() {
        float v = 0;
        Extremes ratio{0.0f, 999999.0f};
        for (int i = 1; i <= n; ++i) {
            const float first = blocks[0][static_cast<std::size_t>(i - 1)].Close;
            if (first > 0) {
                // The second index's close as a percentage of the first's: 1500 against 3000 gives
                // 50.
                v = single(double(blocks[1][static_cast<std::size_t>(i - 1)].Close) / first * 100.0);
                A::put(values, index, i, v);
            } else {
                A::put(values, index, i, 0);
            }
            ratio.take(v);
        }
        // Bars beyond the records show no parity.
        for (int i = n + 1; i <= last; ++i)
            A::put(values, index, i, 0);
        const float base = ratio.smallest;
        float low = 999999, high = 0;
        for (int i = 1; i <= n; ++i) {
            // Each ratio is lowered by the smallest ratio seen, so the lowest bar becomes 0.
            // Negative results are clamped to 0.
            const float lowered = std::max(single(double(A::get(values, index, i)) - base), 0.0f);
            A::put(values, index, i, lowered);
            // Zeros are left out of the limits, so low is the smallest positive value.
            if (lowered > 0) {
                low = std::min(low, lowered);
                high = std::max(high, lowered);
            }
        }
        smallest = low;
        largest = high;
        return true;
    });
    // A parity that never rises above its lowest still needs a scale with a
    // range.
    if (largest == 0) {
        smallest = 0;
        largest = 1;
    }
    head.FirstValidBar = 1;
    head.ScaleMin = smallest;
    head.ScaleMax = largest;
    head.ScaleUnit = largest;
    head.ValueOffset = 0;
    return true;
}

} // namespace

bool CalculateInds::CalculateRSC(const BarView& bars, const BarView* overlay, IndicatorValues& values,
                                 std::span<IndicatorSlot> slots, int index)
{
    // The call is passed to trap inside a lambda; the wrappers that use trapped pass the function
    // and its arguments directly instead.
    return trap([&] { return relativeStrength(bars, overlay, values, slots, index); });
}

bool CalculateInds::CalculateConfidenceIndicator(const BarView& bars, IndicatorValues& values,
                                                 std::span<IndicatorSlot> slots, int index)
{
    return trapped(confidence, bars, values, slots, index);
}

bool CalculateInds::CalculateROR(const IndicatorFiles& files, std::string_view symbol, const BarView& bars,
                                 IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return trap([&] { return rateOfReturn(files, symbol, bars, values, slots, index); });
}

bool CalculateInds::CalculateWealthAccumulator(const BarView& bars, IndicatorValues& values,
                                               std::span<IndicatorSlot> slots, int index)
{
    // The wealth accumulator is the moving average calculated on the same slot, so its settings
    // are whatever CalculateMA reads from that slot.
    return CalculateMA(bars, values, slots, index);
}

bool CalculateInds::CalculateParity(const IndicatorFiles& files, std::string_view firstCode,
                                    std::string_view secondCode, IndicatorValues& values,
                                    std::span<IndicatorSlot> slots, int index)
{
    return trap([&] { return parity(files, firstCode, secondCode, values, slots, index); });
}

} // namespace indicators
