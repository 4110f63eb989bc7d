// TRIX, the force index and the Elder rays: series smoothed through the
// work buffer with the indicator's own average type.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

namespace indicators {
namespace {

using namespace Internal;

// The average period and type read from a head slot; readSmoothing fills it so the calculations
// and the first-bar rules read the same settings.
struct SmoothingSettings {
    int period;
    int type;
};

// The average engine knows three types and refuses any other; so do the
// first-bar rules.
SmoothingSettings readSmoothing(const IndicatorSlot& head)
{
    const int type = wholeSetting(head.Value2);
    if (type < SimpleAverage || type > WeightedAverage)
        fault();
    // Value1 gives the period, with 13 passed to periodOr as its fallback.
    return {periodOr(head.Value1, 13), type};
}

// The period of the trigger line, the average taken of TRIX itself; Value3 gives it, with 9 as the
// fallback.
int triggerPeriod(const IndicatorSlot& head)
{
    return periodOr(head.Value3, 9);
}

// The bar of the first row of the third average: TRIX's row j lies at bar
// j + offset.
int trixOffset(const IndicatorSlot& head)
{
    // Replays only the row counts of trix's three passes, computing no values, so that
    // trixFirstBar agrees with what trix writes without running it.
    const SmoothingSettings s = readSmoothing(head);
    int rows = head.LastBar;
    for (int pass = 0; pass < 3; ++pass)
        rows = smoothedRowCount(rows, s.period, s.type);
    // For example, a LastBar of 100 that ends with 64 rows gives an offset of 36, and TRIX then
    // starts at bar 38.
    return head.LastBar - rows;
}

// The closes go into work column 1 and are smoothed three times, ending in column 4; TRIX is the
// percent change of that column from one row to the next, with row j drawn at bar j + t.
bool trix(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const SmoothingSettings s = readSmoothing(head);
    const int p = triggerPeriod(head);
    const int last = head.LastBar;
    // Called before closesToWork, which fills work rows 1..last.
    requireWorkRows(last);

    closesToWork(bars, last);
    int rows = last;
    // Pass c smooths column c into column c + 1, and each pass returns the shorter row count that
    // the next pass reads.
    for (int column = 1; column <= 3; ++column)
        rows = SmoothWorkColumn(column, column + 1, rows, s.period, s.type);
    const int t = last - rows;

    // The two seeds lie on either side of any usual value, so the first value taken replaces both.
    Extremes range{-99999.0f, 999999.0f};
    withAccess(workFits(1, rows) && linesFit(values, index, 1, t + 2, last), [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        // Row 1 has no earlier row, so the first change is row 2's and lands at bar t + 2, the bar
        // later given as FirstValidBar.
        for (int j = 2; j <= rows; ++j) {
            const double previous = A::work(j - 1, 4);
            // A zero earlier value yields 0 instead of a division; otherwise, for example, 50
            // followed by 50.5 gives 1.0.
            const float change = previous == 0 ? 0.0f : single((A::work(j, 4) - previous) / previous * 100.0);
            A::put(values, index, j + t, change);
            local.take(change);
        }
        range = local;
        return true;
    });
    // A p-value average that starts at bar t + 2 has its first value at t + p + 1, the bar given
    // to the trigger below.
    SmoothValueColumn(values, index, t + 2, last, p, s.type);
    // With CalcOnly the lines keep their raw, unlifted values and no slot setting is touched.
    if (head.CalcOnly)
        return true;

    // Both lines are lifted by TRIX's smallest value, not each by its own, so they stay in step on
    // one scale.
    addLineOffset(values, index, t + 2, last, range.smallest);
    addLineOffset(values, index + 1, t + 2, last, range.smallest);
    widenFlatRange(range);
    IndicatorSlot& trigger = slotAt(slots, index + 1);
    head.FirstValidBar = static_cast<float>(t + 2);
    trigger.FirstValidBar = static_cast<float>(t + p + 1);
    setOffsetLineScale(head, range);
    setOffsetLineScale(trigger, range);
    // Set after setOffsetLineScale, so whatever that call left in the trigger's ValueOffset is
    // replaced by 0.
    trigger.ValueOffset = 0;
    return true;
}

// The display step of the force index and the Elder rays: a line lifted
// above 0 by its smallest value, or a histogram about 0; then the shift.
void showSmoothed(IndicatorValues& values, std::span<IndicatorSlot> slots, int index, int firstBar, Extremes range,
                  bool asHistogram)
{
    IndicatorSlot& head = slotAt(slots, index);
    // A histogram keeps the values as they are, about 0; only the line form adds the offset.
    if (asHistogram) {
        setHistogramScale(head, range);
    } else {
        addLineOffset(values, index, firstBar, head.LastBar, range.smallest);
        widenFlatRange(range);
        setOffsetLineScale(head, range);
    }
    head.FirstValidBar = static_cast<float>(firstBar);
    const int shift = wholeSetting(head.Value6);
    if (shift != 0) {
        head.HShift = static_cast<int16_t>(shift);
        ShiftIndicatorColumns(values, slots, index);
    }
}

// Force of bar b = (close b − close b−1) × volume b; for example, closes of 10 then 10.5 on a
// volume of 2000 give 1000.
bool forceIndex(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const SmoothingSettings s = readSmoothing(head);
    const int n = s.period;
    const int last = head.LastBar;
    requireWorkRows(long(last) - 1);

    // Row r holds the force of bar r + 1.
    withAccess(barsFit(bars, 1, last, CloseField | VolumeField) && workFits(1, last - 1), [&]<class A>() {
        for (int b = 2; b <= last; ++b)
            A::setWork(b - 1, 1, (double(A::close(bars, b)) - A::close(bars, b - 1)) * A::volume(bars, b));
        return true;
    });
    // The smoothed forces replace the raw ones in column 2; their row j is drawn at bar j + n, so
    // the first value sits at n + 1.
    const int rows = SmoothWorkColumn(1, 2, last - 1, n, s.type);
    Extremes range{-99999.0f, 999999.0f};
    withAccess(n >= 1 && workFits(1, rows) && linesFit(values, index, 1, n + 1, last), [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        for (int j = 1; j <= rows; ++j) {
            const float value = A::work(j, 2);
            A::put(values, index, j + n, value);
            local.take(value);
        }
        range = local;
        return true;
    });
    // The force index is always shown as a line; only the Elder rays honour IsHistogram.
    if (!head.CalcOnly)
        showSmoothed(values, slots, index, n + 1, range, false);
    return true;
}

// The bull power (the high above the average close) or the bear power (the
// low against it).
bool elderRay(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index, bool bull)
{
    // The closes are averaged in the work buffer, and row j of that average is set against bar j +
    // n − 1; with n = 13, row 1 falls at bar 13.
    IndicatorSlot& head = slotAt(slots, index);
    const SmoothingSettings s = readSmoothing(head);
    const int n = s.period;
    const int last = head.LastBar;
    requireWorkRows(last);

    closesToWork(bars, last);
    const int rows = SmoothWorkColumn(1, 2, last, n, s.type);
    Extremes range{-99999.0f, 999999.0f};
    const bool fits = n >= 1 && barsFit(bars, 1, last, bull ? HighField : LowField) && workFits(1, rows)
                      && linesFit(values, index, 1, n, last);
    withAccess(fits, [&]<class A>() {
        Extremes local = range; // not aliased by the stores into the lines
        for (int j = 1; j <= rows; ++j) {
            const int b = j + n - 1;
            const double price = bull ? A::high(bars, b) : A::low(bars, b);
            // Bull power is high minus average and bear power is low minus average, so bear power
            // is usually at or below 0.
            const float value = single(price - A::work(j, 2));
            A::put(values, index, b, value);
            local.take(value);
        }
        range = local;
        return true;
    });
    if (!head.CalcOnly)
        showSmoothed(values, slots, index, n, range, head.IsHistogram);
    return true;
}

bool bullPower(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return elderRay(bars, values, slots, index, true);
}

bool bearPower(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return elderRay(bars, values, slots, index, false);
}

} // namespace

float Internal::trixFirstBar(const IndicatorSlot& head, int line)
{
    const int t = trixOffset(head);
    return static_cast<float>(line == 2 ? t + triggerPeriod(head) + 1 : t + 2);
}

float Internal::forceIndexFirstBar(const IndicatorSlot& head, int)
{
    // The force index starts at period + 1 because its first force needs two bars.
    return shiftedFirstBar(static_cast<float>(readSmoothing(head).period + 1), wholeSetting(head.Value6));
}

float Internal::elderRayFirstBar(const IndicatorSlot& head, int)
{
    return shiftedFirstBar(static_cast<float>(readSmoothing(head).period), wholeSetting(head.Value6));
}

bool CalculateInds::CalculateTRIX(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                  int index)
{
    return trapped(trix, bars, values, slots, index);
}

bool CalculateInds::CalculateForceIndex(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                        int index)
{
    return trapped(forceIndex, bars, values, slots, index);
}

bool CalculateInds::CalculateElderRayBull(const BarView& bars, IndicatorValues& values,
                                          std::span<IndicatorSlot> slots, int index)
{
    return trapped(bullPower, bars, values, slots, index);
}

bool CalculateInds::CalculateElderRayBear(const BarView& bars, IndicatorValues& values,
                                          std::span<IndicatorSlot> slots, int index)
{
    return trapped(bearPower, bars, values, slots, index);
}

} // namespace indicators
