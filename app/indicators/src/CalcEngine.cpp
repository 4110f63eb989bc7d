/*
 * Shared machinery for the indicator calculations: bar column views, the zero-filled value matrix,
 * and helpers that turn float settings into checked integers, throwing CalcFault through fault
 * when a value is out of range. The bounds checks barsFit, linesFit and workFits produce the flag
 * passed to withAccess, and the templated bodies read and write only through the accessor A it
 * supplies. Smoothing, line shifting and the scale setters work on the work buffer, the matrix and
 * the slots in place. Two guards swap the Quiet flag and the shared line store in calcState for
 * their lifetime and restore the previous values afterwards.
 */
#include "CalcEngine.h"

#include <indicators/CalculateInds.h>
#include <indicators/IndicatorFiles.h>

#include <tqmain/tqmain.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>

#include <algorithm>
#include <cmath>

namespace indicators {

// Each stride is the size of its column's element type, so every column is read as a packed array
// of count values.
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

// Negative sizes become 0, and every cell starts at 0.0f.
IndicatorValues::IndicatorValues(int lines, int bars)
    : m_lines(std::max(lines, 0))
    , m_bars(std::max(bars, 0))
    , m_cells(static_cast<std::size_t>(m_lines) * static_cast<std::size_t>(m_bars), 0.0f)
{
}

// A line is m_bars consecutive cells, starting at the cell that offset gives for bar 1.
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

// NaN fails the first test because every comparison with it is false. Rounding is half to even, so
// 2.5 gives 2 and 32767.5 gives 32768, which is past the 16-bit range and faults.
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

// NaN and values of 2^31 or more in size fault; others round half to even.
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

// A period of 5 is weekly and any period above 20 monthly, so 20 is daily and 21 monthly.
int16_t periodMode(float chartPeriod)
{
    if (chartPeriod == 5)
        return WeeklyBars;
    return chartPeriod > 20 ? MonthlyBars : DailyBars;
}

// Both arguments are ignored.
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

// Fills work column 1, rows 1..last, with the closes; the fit test decides what withAccess is
// given.
void closesToWork(const BarView& bars, int last)
{
    withAccess(barsFit(bars, 1, last, CloseField) && workFits(1, last), [&]<class A>() {
        for (int b = 1; b <= last; ++b)
            A::setWork(b, 1, A::close(bars, b));
        return true;
    });
}

// An empty range (to before from) passes whatever fields are asked for. Otherwise every requested
// field must be present and the bars must lie within 1..count.
bool barsFit(const BarView& bars, long from, long to, unsigned fields)
{
    if (to < from)
        return true;
    const bool present = (!(fields & OpenField) || bars.hasOpen()) && (!(fields & HighField) || bars.hasHigh())
                         && (!(fields & LowField) || bars.hasLow()) && (!(fields & CloseField) || bars.hasClose())
                         && (!(fields & VolumeField) || bars.hasVolume())
                         && (!(fields & OpenInterestField) || bars.hasOpenInterest())
                         && (!(fields & DateField) || bars.hasDate());
    return present && from >= 1 && to <= bars.count();
}

// The lines first..first+count-1 must exist even when the bar range is empty.
bool linesFit(const IndicatorValues& values, long first, long count, long from, long to)
{
    if (first < 1 || first + count - 1 > values.lines())
        return false;
    return to < from || (from >= 1 && to <= values.bars());
}

// Quiet mode suppresses the beep as well as the box.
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
template <class A>
int smoothWork(int source, int target, int lastRow, int period, int type)
{
    // The target column is written from row 1, so row k holds the window that ends at source row
    // k+n-1. With n 3 and lastRow 10, rows 1..8 are written and 8 is returned, the same count
    // smoothedRowCount gives. The exponential form seeds from row 1 with factor 2/(n+1).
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
                s = single(double(s) + A::work(r, source));
            A::setWork(1, target, divide(s, n));
        } else {
            e = A::work(1, source);
            for (int r = 2; r <= n; ++r)
                e = single((1.0 - a) * e + a * A::work(r, source));
            A::setWork(1, target, e);
        }
        int k = 1;
        if (type == SimpleAverage) {
            // |s / n| <= |s|: every average fits once its sum does.
            slideSum(
                s, n + 1, lastRow, [&](int r) { return A::work(r, source); },
                [&](int r) { return A::work(r - n, source); },
                [&](int, float total) { A::storeWork(++k, target, static_cast<float>(double(total) / n)); });
        } else {
            for (int r = n + 1; r <= lastRow; ++r) {
                e = single(a * A::work(r, source) + (1.0 - a) * e);
                A::setWork(++k, target, e);
            }
        }
        return k;
    }
    // The newest row in a window weighs n and the oldest 1; with n 3 the divisor is 6, giving (x1
    // + 2·x2 + 3·x3)/6. A column shorter than n writes nothing and returns 0.
    const double weights = double(n) * (n + 1.0) / 2.0;
    int rows = 0;
    for (int w = 1; w <= lastRow - n + 1; ++w) {
        double sum = 0;
        for (int j = 1; j <= n; ++j)
            sum += double(j) * A::work(w + j - 1, source);
        A::setWork(w, target, divide(sum, weights));
        rows = w;
    }
    return rows;
}

// Columns must lie within 1..WorkColumns, the period must be at least 1, and lastRow at most
// WorkRows.
int SmoothWorkColumn(int source, int target, int lastRow, int period, int type)
{
    const bool columns = source >= 1 && source <= WorkColumns && target >= 1 && target <= WorkColumns;
    return withAccess(columns && period >= 1 && lastRow <= WorkRows,
                      [&]<class A>() { return smoothWork<A>(source, target, lastRow, period, type); });
}

// This mirrors the row counts smoothWork returns, so callers can size results without smoothing;
// an unknown type faults.
int smoothedRowCount(int lastRow, int period, int type)
{
    if (type == SimpleAverage || type == ExponentialAverage)
        return lastRow < std::max(period, 1) ? 0 : lastRow - period + 1;
    if (type == WeightedAverage)
        return std::max(0, lastRow - period + 1);
    fault();
}

// Unlike smoothWork, results stay aligned to bars. They go into the line after the source,
// starting at the bar that ends the first window: with firstBar 5 and n 3 the first value lands at
// bar 7. Earlier bars of the target keep what they held.
template <class A>
void smoothValues(IndicatorValues& values, int sourceSlot, int firstBar, int lastBar, int period, int type)
{
    const int n = period;
    const double a = divide(2.0, n + 1.0);
    const int target = sourceSlot + 1;
    float s = 0;
    float e = 0;
    if (type == SimpleAverage) {
        for (int b = firstBar; b <= firstBar + n - 1; ++b)
            s = single(double(s) + A::get(values, sourceSlot, b));
        e = single(divide(s, n));
    } else {
        e = A::get(values, sourceSlot, firstBar);
        for (int b = firstBar + 1; b <= firstBar + n - 1; ++b)
            e = single((1.0 - a) * e + a * A::get(values, sourceSlot, b));
    }
    A::put(values, target, firstBar + n - 1, e);
    if (type == SimpleAverage) {
        slideSum(
            s, firstBar + n, lastBar, [&](int b) { return A::get(values, sourceSlot, b); },
            [&](int b) { return A::get(values, sourceSlot, b - n); },
            [&](int b, float total) { A::store(values, target, b, static_cast<float>(double(total) / n)); });
    } else {
        for (int b = firstBar + n; b <= lastBar; ++b) {
            e = single(a * A::get(values, sourceSlot, b) + (1.0 - a) * e);
            A::put(values, target, b, e);
        }
    }
}

void SmoothValueColumn(IndicatorValues& values, int sourceSlot, int firstBar, int lastBar, int period, int type)
{
    // A matrix longer than the chart holds, past its last bar, whatever an
    // earlier calculation left there: the first window must end by then.
    if (firstBar + period - 1 > lastBar)
        fault();
    // Asking linesFit for two lines checks both the source and the target line.
    withAccess(period >= 1 && linesFit(values, sourceSlot, 2, firstBar, lastBar), [&]<class A>() {
        smoothValues<A>(values, sourceSlot, firstBar, lastBar, period, type);
        return true;
    });
}

// Only a backward shift is clamped: a first bar of 3 shifted by -5 becomes 1.
float shiftedFirstBar(float firstBar, int shift)
{
    const float moved = firstBar + static_cast<float>(shift);
    return shift < 0 ? std::max(moved, 1.0f) : moved;
}

// A backward shift walks forward and a forward shift walks backward, so each cell is read before
// it is overwritten. Cells a shift leaves behind keep their old values, and destinations at bar 0
// or below are skipped.
template <class A>
void shiftLines(IndicatorValues& values, int index, int shift, int first, int last, int moved)
{
    if (shift < 0) {
        for (int b = first; b <= last; ++b) {
            if (b + shift <= 0)
                continue;
            for (int k = 0; k < moved; ++k)
                A::put(values, index + k, b + shift, A::get(values, index + k, b));
        }
    } else {
        for (int b = last; b >= first; --b) {
            if (b - shift <= 0)
                continue;
            for (int k = 0; k < moved; ++k)
                A::put(values, index + k, b, A::get(values, index + k, b - shift));
        }
    }
}

// Values move for at most three lines, but FirstValidBar and LastPlotBar are updated for every
// line the head counts, and a LineCount of 0 counts as one line. With LastBar 100 and a shift of
// -3, LastPlotBar is capped at 97.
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
    // Every bar read or written lies in 1..last once the first bar does.
    withAccess(f >= 1 && linesFit(values, index, moved, 1, last), [&]<class A>() {
        shiftLines<A>(values, index, s, f, last, moved);
        return true;
    });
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
    // As in setDataScale, the unit is the scale span divided by 20000.
    slot.ScaleUnit = 100.0f / 20000.0f;
}

// Worked number: with smallest -2, largest 3 and factor 100 the scale runs from -200 to 300 with a
// unit of 0.025.
void setDataScale(IndicatorSlot& slot, const Extremes& range, float factor)
{
    slot.ScaleMin = single(double(range.smallest) * factor);
    slot.ScaleMax = single(double(range.largest) * factor);
    slot.ScaleUnit = single((double(range.largest) - range.smallest) * factor / 20000.0);
}

// Adds the size of smallest to every cell, so with smallest -4 a cell of -4 becomes 0 and a cell
// of 2 becomes 6.
void addLineOffset(IndicatorValues& values, int line, int from, int to, float smallest)
{
    const double offset = std::fabs(smallest);
    withAccess(linesFit(values, line, 1, from, to), [&]<class A>() {
        typename A::Line cells(values, line);
        for (int b = from; b <= to; ++b)
            cells.put(b, cells[b] + offset);
        return true;
    });
}

void addLineOffset(IndicatorValues& values, int line, int from, int to, float smallest, const Extremes& bounds)
{
    const double offset = std::fabs(smallest);
    const auto fits = [](double value) { return std::fabs(value) <= static_cast<double>(FLT_MAX); };
    // Rounding keeps order, so a cell between the bounds lands between the
    // offset bounds.
    if (!(fastPaths() && fits(bounds.largest + offset) && fits(bounds.smallest + offset)
          && linesFit(values, line, 1, from, to))) {
        addLineOffset(values, line, from, to, smallest);
        return;
    }
    tookQuick(QuickForm::LineOffset);
    float* cells = values.cells(line);
    for (int b = from; b <= to; ++b)
        cells[b - 1] = static_cast<float>(cells[b - 1] + offset);
}

// Only a range that is zero at both ends changes, and then both ends become 1.
void widenFlatRange(Extremes& range)
{
    if (range.largest == 0 && range.smallest == 0) {
        range.largest = 1;
        range.smallest = 1;
    }
}

// With smallest -0.5 and largest 1.5 the span is 2, so the scale is 0..200 with a unit of 0.01 and
// an offset of 50.
void setOffsetLineScale(IndicatorSlot& slot, const Extremes& range)
{
    const double span = std::fabs(double(range.smallest)) + range.largest;
    slot.ScaleMin = 0;
    slot.ScaleMax = single(span * 100.0);
    slot.ScaleUnit = single(span * 100.0 / 20000.0);
    slot.ValueOffset = single(std::fabs(double(range.smallest)) * 100.0);
}

// The scale is made symmetric about zero using the larger magnitude: largest 3 and smallest -5
// give -5..5 with a unit of 5.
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

// Equal ends become a range from 0, so 7 and 7 give 0..7; a range that is zero at both ends
// becomes 0..1.
void setTotalScale(IndicatorSlot& slot, Extremes range)
{
    if (range.smallest == range.largest)
        range.smallest = 0;
    if (range.smallest == 0 && range.largest == 0)
        range.largest = 1;
    slot.FirstValidBar = 1;
    setDataScale(slot, range, 1.0f);
}

// Equal ends double the top, so 4 and 4 give 4..8 and, after the factor of 100, 400..800; 0 and 0
// become 0..1.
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

// Saving the previous flag lets these guards nest; each restores what it found.
QuietCalculations::QuietCalculations()
    : m_previous(Internal::calcState().Quiet)
{
    Internal::calcState().Quiet = true;
}

QuietCalculations::~QuietCalculations()
{
    Internal::calcState().Quiet = m_previous;
}

// The store is owned here and stays installed as calcState().Lines until this object is destroyed,
// when the previous store comes back.
SharedLines::SharedLines(const BarView& bars)
    : m_store(std::make_unique<Internal::LineStore>(bars))
    , m_previous(Internal::calcState().Lines)
{
    Internal::calcState().Lines = m_store.get();
}

SharedLines::~SharedLines()
{
    Internal::calcState().Lines = m_previous;
}

} // namespace indicators
