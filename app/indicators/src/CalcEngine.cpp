#include "CalcEngine.h"

#include <indicators/CalculateInds.h>
#include <indicators/IndicatorFiles.h>

#include <tqmain/tqmain.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>

#include <algorithm>
#include <cmath>

namespace indicators {

BarView BarView::ofColumns(std::size_t count, const float* open, const float* high, const float* low,
                           const float* close, const int32_t* volume, const int32_t* openInterest,
                           const double* date)
{
    BarView view;
    view.m_count = static_cast<int>(count);
    view.m_priceStride = sizeof(float);
    view.m_countStride = sizeof(int32_t);
    view.m_dateStride = sizeof(double);
    view.m_open = bytes(open);
    view.m_high = bytes(high);
    view.m_low = bytes(low);
    view.m_close = bytes(close);
    view.m_volume = bytes(volume);
    view.m_openInterest = bytes(openInterest);
    view.m_date = bytes(date);
    return view;
}

IndicatorValues::IndicatorValues(int lines, int bars)
    : m_lines(std::max(lines, 0))
    , m_bars(std::max(bars, 0))
    , m_cells(static_cast<std::size_t>(m_lines) * static_cast<std::size_t>(m_bars), 0.0f)
{
}

std::span<const float> IndicatorValues::line(int line) const
{
    return std::span<const float>(m_cells).subspan(offset(line, 1), static_cast<std::size_t>(m_bars));
}

void IndicatorValues::fill(float value)
{
    std::fill(m_cells.begin(), m_cells.end(), value);
}

namespace Internal {

void fault()
{
    throw CalcFault{};
}

int wholeSetting(double value)
{
    if (!(std::fabs(value) < 32769.0))
        fault();
    const int64_t whole = platform::roundHalfEven(value);
    if (whole < INT16_MIN || whole > INT16_MAX)
        fault();
    return static_cast<int>(whole);
}

int byteSetting(double value)
{
    const int whole = wholeSetting(value);
    if (whole < 0 || whole > 255)
        fault();
    return whole;
}

int32_t roundedDay(double serial)
{
    if (!(std::fabs(serial) < 2147483647.0))
        fault();
    return static_cast<int32_t>(platform::roundHalfEven(serial));
}

int32_t weekdaysBetween(int32_t from, int32_t to)
{
    return ::GetDaysBetween(from, to);
}

int16_t periodMode(float chartPeriod)
{
    if (chartPeriod == 5)
        return WeeklyBars;
    return chartPeriod > 20 ? MonthlyBars : DailyBars;
}

float firstBarOne(const IndicatorSlot&, int)
{
    return 1;
}

IndicatorSlot& slotAt(std::span<IndicatorSlot> slots, int index)
{
    if (index < 1 || static_cast<std::size_t>(index) > slots.size())
        fault();
    return slots[static_cast<std::size_t>(index - 1)];
}

HighLow windowHighLow(const BarView& bars, int first, int count, bool firstWindow)
{
    HighLow extremes{-99999.0f, firstWindow ? 999999.0f : 99999.0f};
    if (count < 1)
        return extremes;
    // The scan writes nothing, so checking its two ends first faults exactly
    // when a checked read inside it would.
    highAt(bars, first);
    lowAt(bars, first + count - 1);
    for (int b = first; b <= first + count - 1; ++b) {
        const float high = bars.high(b);
        const float low = bars.low(b);
        if (high > extremes.high)
            extremes.high = high;
        if (low < extremes.low)
            extremes.low = low;
    }
    return extremes;
}

void tellUser(std::string_view text, int style, std::string_view title, bool beep)
{
    if (calcState().Quiet)
        return;
    if (beep)
        platform::Beep();
    platform::MsgBox(text, style, title);
}

void requireWorkRows(long rows)
{
    if (rows > WorkRows)
        fault();
}

// The buffer is never cleared, so a row the column was not given holds
// whatever an earlier calculation left there. A column shorter than the
// period has no window and gives no row; a type the engine does not know
// would leave the target column as it was, so it is refused.
int SmoothWorkColumn(int source, int target, int lastRow, int period, int type)
{
    if (type != SimpleAverage && type != ExponentialAverage && type != WeightedAverage)
        fault();
    const int n = period;
    const double a = divide(2.0, n + 1.0);
    if (type == SimpleAverage || type == ExponentialAverage) {
        if (lastRow < std::max(n, 1))
            return 0;
        float s = 0;
        float e = 0;
        if (type == SimpleAverage) {
            for (int r = 1; r <= n; ++r)
                s = single(double(s) + work(r, source));
            setWork(1, target, divide(s, n));
        } else {
            e = work(1, source);
            for (int r = 2; r <= n; ++r)
                e = single((1.0 - a) * e + a * work(r, source));
            setWork(1, target, e);
        }
        int k = 1;
        for (int r = n + 1; r <= lastRow; ++r) {
            ++k;
            if (type == SimpleAverage) {
                s = single(double(s) + work(r, source) - work(r - n, source));
                setWork(k, target, divide(s, n));
            } else {
                e = single(a * work(r, source) + (1.0 - a) * e);
                setWork(k, target, e);
            }
        }
        return k;
    }
    const double weights = double(n) * (n + 1.0) / 2.0;
    int rows = 0;
    for (int w = 1; w <= lastRow - n + 1; ++w) {
        double sum = 0;
        for (int j = 1; j <= n; ++j)
            sum += double(j) * work(w + j - 1, source);
        setWork(w, target, divide(sum, weights));
        rows = w;
    }
    return rows;
}

int smoothedRowCount(int lastRow, int period, int type)
{
    if (type == SimpleAverage || type == ExponentialAverage)
        return lastRow < std::max(period, 1) ? 0 : lastRow - period + 1;
    if (type == WeightedAverage)
        return std::max(0, lastRow - period + 1);
    fault();
}

void SmoothValueColumn(IndicatorValues& values, int sourceSlot, int firstBar, int lastBar, int period, int type)
{
    const int n = period;
    // A matrix longer than the chart holds, past its last bar, whatever an
    // earlier calculation left there: the first window must end by then.
    if (firstBar + n - 1 > lastBar)
        fault();
    const double a = divide(2.0, n + 1.0);
    const int target = sourceSlot + 1;
    float s = 0;
    float e = 0;
    if (type == SimpleAverage) {
        for (int b = firstBar; b <= firstBar + n - 1; ++b)
            s = single(double(s) + get(values, sourceSlot, b));
        e = single(divide(s, n));
    } else {
        e = get(values, sourceSlot, firstBar);
        for (int b = firstBar + 1; b <= firstBar + n - 1; ++b)
            e = single((1.0 - a) * e + a * get(values, sourceSlot, b));
    }
    put(values, target, firstBar + n - 1, e);
    for (int b = firstBar + n; b <= lastBar; ++b) {
        if (type == SimpleAverage) {
            s = single(double(s) + get(values, sourceSlot, b) - get(values, sourceSlot, b - n));
            put(values, target, b, divide(s, n));
        } else {
            e = single(a * get(values, sourceSlot, b) + (1.0 - a) * e);
            put(values, target, b, e);
        }
    }
}

float shiftedFirstBar(float firstBar, int shift)
{
    const float moved = firstBar + static_cast<float>(shift);
    return shift < 0 ? std::max(moved, 1.0f) : moved;
}

void ShiftIndicatorColumns(IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int s = head.HShift;
    if (s == 0)
        return;
    const int f = wholeSetting(head.FirstValidBar);
    const int lines = head.LineCount == 0 ? 1 : head.LineCount;
    const int moved = std::min(lines, 3);
    const int last = head.LastBar;
    if (s < 0) {
        for (int b = f; b <= last; ++b) {
            if (b + s <= 0)
                continue;
            for (int k = 0; k < moved; ++k)
                put(values, index + k, b + s, get(values, index + k, b));
        }
    } else {
        for (int b = last; b >= f; --b) {
            if (b - s <= 0)
                continue;
            for (int k = 0; k < moved; ++k)
                put(values, index + k, b, get(values, index + k, b - s));
        }
    }
    const float first = shiftedFirstBar(static_cast<float>(f), s);
    for (int k = 0; k < lines; ++k) {
        IndicatorSlot& slot = slotAt(slots, index + k);
        slot.FirstValidBar = first;
        if (s > 0)
            slot.LastPlotBar = slot.LastBar;
        else if (slot.LastPlotBar >= slot.LastBar + s)
            slot.LastPlotBar = static_cast<int16_t>(slot.LastBar + s);
    }
}

void setPercentScale(IndicatorSlot& slot)
{
    slot.ScaleMin = 0;
    slot.ScaleMax = 100;
    slot.ScaleUnit = 100.0f / 20000.0f;
}

void setDataScale(IndicatorSlot& slot, const Extremes& range, float factor)
{
    slot.ScaleMin = single(double(range.smallest) * factor);
    slot.ScaleMax = single(double(range.largest) * factor);
    slot.ScaleUnit = single((double(range.largest) - range.smallest) * factor / 20000.0);
}

void addLineOffset(IndicatorValues& values, int line, int from, int to, float smallest)
{
    const double offset = std::fabs(smallest);
    for (int b = from; b <= to; ++b)
        put(values, line, b, get(values, line, b) + offset);
}

void widenFlatRange(Extremes& range)
{
    if (range.largest == 0 && range.smallest == 0) {
        range.largest = 1;
        range.smallest = 1;
    }
}

void setOffsetLineScale(IndicatorSlot& slot, const Extremes& range)
{
    const double span = std::fabs(double(range.smallest)) + range.largest;
    slot.ScaleMin = 0;
    slot.ScaleMax = single(span * 100.0);
    slot.ScaleUnit = single(span * 100.0 / 20000.0);
    slot.ValueOffset = single(std::fabs(double(range.smallest)) * 100.0);
}

void setHistogramScale(IndicatorSlot& slot, Extremes range)
{
    widenFlatRange(range);
    if (range.largest > std::fabs(range.smallest))
        range.smallest = -range.largest;
    else
        range.largest = std::fabs(range.smallest);
    slot.ScaleMin = range.smallest;
    slot.ScaleMax = range.largest;
    slot.ScaleUnit = range.largest;
    slot.ValueOffset = 0;
}

void setTotalScale(IndicatorSlot& slot, Extremes range)
{
    if (range.smallest == range.largest)
        range.smallest = 0;
    if (range.smallest == 0 && range.largest == 0)
        range.largest = 1;
    slot.FirstValidBar = 1;
    setDataScale(slot, range, 1.0f);
}

void setLineScale(IndicatorSlot& slot, int firstBar, Extremes range)
{
    if (range.smallest == range.largest)
        range.largest = 2 * range.largest;
    if (range.smallest == 0 && range.largest == 0)
        range.largest = 1;
    slot.FirstValidBar = static_cast<float>(firstBar);
    setDataScale(slot, range, 100.0f);
}

} // namespace Internal

QuietCalculations::QuietCalculations()
    : m_previous(Internal::calcState().Quiet)
{
    Internal::calcState().Quiet = true;
}

QuietCalculations::~QuietCalculations()
{
    Internal::calcState().Quiet = m_previous;
}

} // namespace indicators
