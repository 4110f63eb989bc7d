#pragma once
// What the calculation routines share and do not export: the fault trap,
// checked access to bars, values, slots and the work buffer, the work
// buffer itself with its mode flags, and the averaging and shifting engines.
//
// Arithmetic convention: a Single variable holds a float; each expression is
// evaluated in double and rounded once when it is stored into a Single
// (through single()), and a value that does not fit a Single is a fault.

#include <indicators/IndicatorTypes.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <concepts>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace indicators::Internal {

// A fault raised anywhere inside a calculation, however deep in the shared
// engines, must end that calculation at once with false and keep what it
// wrote. Unwinding to the routine's trap does that without threading an
// error through every store; nothing outside this module ever sees it.
struct CalcFault {};

[[noreturn]] void fault();

// Runs a routine body; a fault becomes false.
template <class Body>
bool trap(Body&& body)
{
    try {
        return body();
    } catch (const CalcFault&) {
        return false;
    }
}

// The trap around a calculation routine's body.
using RoutineBody = bool (*)(const BarView&, IndicatorValues&, std::span<IndicatorSlot>, int);
inline bool trapped(RoutineBody body, const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                    int index)
{
    return trap([&] { return body(bars, values, slots, index); });
}

// A setting taken as a whole number: nearest, halves to even; outside the
// 16-bit range (or not a number) is a fault.
int wholeSetting(double value);
// The same into a byte (0..255).
int byteSetting(double value);

// The checks below run in every inner loop, so they are inline.

// A value stored into a Single; a fault when it does not fit.
inline float single(double value)
{
    if (!(std::fabs(value) <= static_cast<double>(FLT_MAX)))
        fault();
    return static_cast<float>(value);
}

// Rounds the values of one step of a loop into Singles and notes whether
// each fitted, for a step that stores nothing until its end: checked once
// there, before the store, it faults exactly when a single() at the first
// value that did not fit would have, for nothing is stored in between.
class SingleSteps {
public:
    float operator()(double value)
    {
        m_fits &= std::fabs(value) <= static_cast<double>(FLT_MAX);
        return static_cast<float>(value);
    }
    void check()
    {
        if (!m_fits)
            fault();
    }

private:
    bool m_fits = true;
};

// Registers of four floats, as floats and as their bit patterns.
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = int32_t __attribute__((vector_size(16)));

// Whether the quicker forms of the loops may run (below).
inline bool fastPaths();

// The quicker forms a calculation can take. Each is tallied as a routine
// takes it (once a call, never once a bar) in the calculation state, so
// that a test which holds a quick run against the general loops sees the
// quick run took the form it means to check: a guard that never let it run
// would compare the general loops with themselves.
enum class QuickForm : uint8_t {
    UncheckedAccess,  // withAccess's plain access
    SlidingSums,      // slideSum's single-precision steps
    ProvenMacd,
    WeightedSums,     // the weighted average's sliding sums
    FusedDirectional, // the average directional index in one pass
    BlockExtremes,    // the windowed highs and lows by blocks
    LineOffset,       // a line raised without a check a cell
    QuickDeviations,  // the mean deviations four windows at a time
    BandSums,         // the Bollinger bands' single-precision window sums
    Count
};
inline void tookQuick(QuickForm form);

// Whether two Singles are the same to the bit (+0 and -0 are not).
inline bool sameSingle(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// The steps of a running Single taken in single precision, where the
// routine's own step evaluates in double and rounds once: each hands over
// the quick Single and the routine's double value, and the steps of a bar
// agree when every quick Single is the one that rounding gives (a value
// that does not fit a Single never agrees). A loop takes a bar's quick
// steps only when they agree, and the routine's own otherwise.
class QuickSteps {
public:
    float operator()(float quick, double exact)
    {
        m_agree &= std::fabs(exact) <= static_cast<double>(FLT_MAX) && sameSingle(static_cast<float>(exact), quick);
        return quick;
    }
    bool agree() const { return m_agree; }

private:
    bool m_agree = true;
};

// One step of a window's running sum of Singles: the Single entering added
// and the one leaving taken off, the sum evaluated in double and rounded
// into a Single once (a sum that does not fit is a fault). Adding the
// difference of the two in single precision gives the same Single whenever
// that difference is exact, as it is for any two prices within a factor of
// two, and it waits on one addition where the double form waits on four
// steps. So the step is taken that way when it agrees with the double form,
// worked out beside it (unless the quicker forms are set aside), and the
// double way otherwise; the branch keeps the double form off the chain of
// sums while the steps agree.
[[gnu::always_inline]] inline float slideStep(float sum, float entering, float leaving)
{
    if (fastPaths()) {
        QuickSteps step;
        const float quick = step(sum + (entering - leaving), double(sum) + entering - leaving);
        if (step.agree()) [[likely]]
            return quick;
    }
    return single(double(sum) + entering - leaving);
}

// The running sum slid over steps from..to: at step k the Single
// entering(k) is added and leaving(k) taken off as slideStep takes them,
// then handed to store(k, sum); the last sum is returned.
template <class Entering, class Leaving, class Store>
float slideSum(float sum, int from, int to, Entering&& entering, Leaving&& leaving, Store&& store)
{
    if (fastPaths() && from <= to)
        tookQuick(QuickForm::SlidingSums);
    for (int k = from; k <= to; ++k) {
        sum = slideStep(sum, entering(k), leaving(k));
        store(k, sum);
    }
    return sum;
}

// numerator / denominator; a zero denominator is a fault.
inline double divide(double numerator, double denominator)
{
    if (denominator == 0.0)
        fault();
    return numerator / denominator;
}

IndicatorSlot& slotAt(std::span<IndicatorSlot> slots, int index);

inline float get(const IndicatorValues& values, int line, int bar)
{
    if (!values.contains(line, bar))
        fault();
    return values(line, bar);
}

inline void put(IndicatorValues& values, int line, int bar, double value)
{
    if (!values.contains(line, bar))
        fault();
    values(line, bar) = single(value);
}

// Bar fields, a fault for a bar outside the view or a field it lacks.
template <auto Read, auto Has>
inline auto barField(const BarView& bars, int bar)
{
    if (!(bars.*Has)() || !bars.hasBar(bar))
        fault();
    return (bars.*Read)(bar);
}

inline float openAt(const BarView& bars, int bar) { return barField<&BarView::open, &BarView::hasOpen>(bars, bar); }
inline float highAt(const BarView& bars, int bar) { return barField<&BarView::high, &BarView::hasHigh>(bars, bar); }
inline float lowAt(const BarView& bars, int bar) { return barField<&BarView::low, &BarView::hasLow>(bars, bar); }
inline float closeAt(const BarView& bars, int bar) { return barField<&BarView::close, &BarView::hasClose>(bars, bar); }
inline int32_t volumeAt(const BarView& bars, int bar)
{
    return barField<&BarView::volume, &BarView::hasVolume>(bars, bar);
}
inline int32_t openInterestAt(const BarView& bars, int bar)
{
    return barField<&BarView::openInterest, &BarView::hasOpenInterest>(bars, bar);
}
inline double dateAt(const BarView& bars, int bar) { return barField<&BarView::date, &BarView::hasDate>(bars, bar); }

// (High + Low + Close) / 3 of a bar.
inline float typicalPrice(const BarView& bars, int bar)
{
    return single((double(highAt(bars, bar)) + lowAt(bars, bar) + closeAt(bars, bar)) / 3.0);
}

// A date serial rounded to a whole day; NaN or beyond the 32-bit range is
// a fault.
int32_t roundedDay(double serial);
// Monday-to-Friday days from `from` to `to`, both counted (TQ-Main's count).
int32_t weekdaysBetween(int32_t from, int32_t to);
// The block reader's period mode of a chart period: exactly 5 weekly, above
// 20 monthly, anything else daily.
int16_t periodMode(float chartPeriod);

// A setting that is a period with a default: 0 stands for `whenZero`.
inline int periodOr(float setting, int whenZero)
{
    const int period = wholeSetting(setting);
    return period == 0 ? whenZero : period;
}

// Extremes of a series, starting from the values a routine chooses.
struct Extremes {
    float largest;
    float smallest;
    void take(float value)
    {
        if (value > largest)
            largest = value;
        if (value < smallest)
            smallest = value;
    }
};

struct HighLow {
    float high;
    float low;
};

// ---- The work buffer -------------------------------------------------------

constexpr int WorkRows = 1500;
constexpr int WorkColumns = 4;

struct WorkBufferMode {
    bool OscillatorToBuffer = false;   // RSI and stochastic write into the buffer
    bool DirectionalToBuffer = false;  // directional movement writes DX into column 1
    bool AdxrInProgress = false;       // ADX leaves its slot fields alone
    bool RegressionInProgress = false; // regression writes line 1 of its matrix
};

// The one work buffer of the program, 1500 rows by 4 columns, stored as a
// matrix of 4 lines by 1500 bars so that a routine can hand it to another
// in place of a value matrix (column c, row r is line c, bar r). Never
// cleared: what a routine leaves stays until overwritten.
// The lines a SharedLines guard keeps for one chart's bars, each under a
// key that names what it is: the routine's own tag and the settings it
// depends on. A line is a vector indexed by bar; a figure is a line of one
// value.
struct LineStore {
    using Key = std::array<int, 3>;

    explicit LineStore(const BarView& view) : bars(view) {}
    // The line under `key`, made by make(line) the first time it is asked
    // for.
    template <class Make>
    const std::vector<float>& line(const Key& key, Make&& make)
    {
        const auto found = lines.find(key);
        if (found != lines.end())
            return found->second;
        std::vector<float> made;
        make(made);
        return lines.emplace(key, std::move(made)).first->second;
    }

    BarView bars;
    std::map<Key, std::vector<float>> lines;
};

struct CalcState {
    IndicatorValues CalcWorkBuffer{WorkColumns, WorkRows};
    WorkBufferMode Mode;
    float DxMaximum = 0;
    float DxMinimum = 0;
    bool Quiet = false; // a QuietCalculations guard lives
    bool GeneralOnly = false; // a GeneralRoutinesOnly guard lives
    LineStore* Lines = nullptr; // the innermost SharedLines guard's
    // How often each quicker form was taken (tookQuick); never reset.
    std::array<uint64_t, static_cast<std::size_t>(QuickForm::Count)> QuickTaken{};
};

namespace Detail {
// A variable rather than a function's static, so that the loops that reach
// it do not test its initialisation on every row.
inline CalcState theCalcState;
} // namespace Detail

inline CalcState& calcState()
{
    return Detail::theCalcState;
}

// The shared lines kept for these bars, if a guard keeps any.
inline LineStore* sharedLinesFor(const BarView& bars)
{
    LineStore* store = calcState().Lines;
    return store && store->bars == bars ? store : nullptr;
}

// Whether a routine may take the quicker forms of its loops (unchecked
// access, single-precision steps, the proven and fused passes), each of
// which it takes only where it gives every value and fault its general
// loops give.
inline bool fastPaths()
{
    return !calcState().GeneralOnly;
}

inline void tookQuick(QuickForm form)
{
    ++calcState().QuickTaken[static_cast<std::size_t>(form)];
}

// While one lives, every routine runs its general loops only, with every
// access checked: what the quicker forms must match, held side by side with
// them by the tests. Guards nest; each puts back what it found.
class GeneralRoutinesOnly {
public:
    GeneralRoutinesOnly() : m_previous(calcState().GeneralOnly) { calcState().GeneralOnly = true; }
    ~GeneralRoutinesOnly() { calcState().GeneralOnly = m_previous; }
    GeneralRoutinesOnly(const GeneralRoutinesOnly&) = delete;
    GeneralRoutinesOnly& operator=(const GeneralRoutinesOnly&) = delete;

private:
    bool m_previous;
};

inline float work(int row, int column) { return get(calcState().CalcWorkBuffer, column, row); }
inline void setWork(int row, int column, double value) { put(calcState().CalcWorkBuffer, column, row, value); }

// ---- Access to bars, lines and work rows ------------------------------------------

// A routine's body reaches bars, value lines and work rows through one of
// two policies. CheckedAccess checks every index, so a fault ends the
// calculation exactly where it occurs. PlainAccess checks none: a routine
// runs its body with it only after checking, once, that every index the body
// will use lies in range, and then both give the same values. Stores still
// round into a Single and fault when the value does not fit.
// A line of a value matrix, held by a loop that reads and writes it bar by
// bar: out[b] reads bar b, out.put(b, value) stores it.
class CheckedLine {
public:
    CheckedLine(IndicatorValues& values, int line) : m_values(values), m_line(line) {}
    float operator[](int bar) const { return get(m_values, m_line, bar); }
    void put(int bar, double value) { Internal::put(m_values, m_line, bar, value); }
    void store(int bar, float value) { Internal::put(m_values, m_line, bar, value); }

private:
    IndicatorValues& m_values;
    int m_line;
};

// The plain form keeps the line's cells in a register, so that a store does
// not make the loop look its matrix up again.
class PlainLine {
public:
    PlainLine(IndicatorValues& values, int line) : m_cells(values.cells(line)) {}
    float operator[](int bar) const { return m_cells[bar - 1]; }
    void put(int bar, double value) { m_cells[bar - 1] = single(value); }
    void put(int bar, std::same_as<float> auto value)
    {
        if (!(std::fabs(value) <= FLT_MAX))
            fault();
        m_cells[bar - 1] = value;
    }
    // A Single the loop knows fits (its bounds rule out anything else):
    // stored as it is.
    void store(int bar, float value) { m_cells[bar - 1] = value; }

private:
    float* m_cells;
};

struct CheckedAccess {
    using Line = CheckedLine;
    static float open(const BarView& bars, int bar) { return openAt(bars, bar); }
    static float high(const BarView& bars, int bar) { return highAt(bars, bar); }
    static float low(const BarView& bars, int bar) { return lowAt(bars, bar); }
    static float close(const BarView& bars, int bar) { return closeAt(bars, bar); }
    static int32_t volume(const BarView& bars, int bar) { return volumeAt(bars, bar); }
    static int32_t openInterest(const BarView& bars, int bar) { return openInterestAt(bars, bar); }
    static double date(const BarView& bars, int bar) { return dateAt(bars, bar); }
    static float get(const IndicatorValues& values, int line, int bar) { return Internal::get(values, line, bar); }
    static void put(IndicatorValues& values, int line, int bar, double value)
    {
        Internal::put(values, line, bar, value);
    }
    static void store(IndicatorValues& values, int line, int bar, float value)
    {
        Internal::put(values, line, bar, value);
    }
    static float work(int row, int column) { return Internal::get(calcState().CalcWorkBuffer, column, row); }
    static void setWork(int row, int column, double value)
    {
        Internal::put(calcState().CalcWorkBuffer, column, row, value);
    }
    static void storeWork(int row, int column, float value)
    {
        Internal::put(calcState().CalcWorkBuffer, column, row, value);
    }
};

struct PlainAccess {
    using Line = PlainLine;
    static float open(const BarView& bars, int bar) { return bars.open(bar); }
    static float high(const BarView& bars, int bar) { return bars.high(bar); }
    static float low(const BarView& bars, int bar) { return bars.low(bar); }
    static float close(const BarView& bars, int bar) { return bars.close(bar); }
    static int32_t volume(const BarView& bars, int bar) { return bars.volume(bar); }
    static int32_t openInterest(const BarView& bars, int bar) { return bars.openInterest(bar); }
    static double date(const BarView& bars, int bar) { return bars.date(bar); }
    static float get(const IndicatorValues& values, int line, int bar) { return values(line, bar); }
    static void put(IndicatorValues& values, int line, int bar, double value) { values(line, bar) = single(value); }
    // A Single already: only its size is checked, as single() would.
    static void put(IndicatorValues& values, int line, int bar, std::same_as<float> auto value)
    {
        values(line, bar) = checked(value);
    }
    // A Single the loop knows fits: stored as it is.
    static void store(IndicatorValues& values, int line, int bar, float value) { values(line, bar) = value; }
    static float work(int row, int column) { return calcState().CalcWorkBuffer(column, row); }
    static void setWork(int row, int column, double value) { calcState().CalcWorkBuffer(column, row) = single(value); }
    static void setWork(int row, int column, std::same_as<float> auto value)
    {
        calcState().CalcWorkBuffer(column, row) = checked(value);
    }
    // A Single the loop knows fits: stored as it is.
    static void storeWork(int row, int column, float value) { calcState().CalcWorkBuffer(column, row) = value; }

private:
    static float checked(float value)
    {
        if (!(std::fabs(value) <= FLT_MAX))
            fault();
        return value;
    }
};

// The bar fields a body reads, as flags.
enum BarField : unsigned {
    OpenField = 1u << 0,
    HighField = 1u << 1,
    LowField = 1u << 2,
    CloseField = 1u << 3,
    VolumeField = 1u << 4,
    OpenInterestField = 1u << 5,
    DateField = 1u << 6,
};

// Whether bars from..to all exist with `fields`; an empty range fits.
bool barsFit(const BarView& bars, long from, long to, unsigned fields);
// Whether lines first..first + count - 1 hold bars from..to; an empty range
// of bars fits any lines that exist.
bool linesFit(const IndicatorValues& values, long first, long count, long from, long to);
// What one look over a run of Singles proves for a loop that would
// otherwise check every step: whether every value is finite, the largest
// magnitude, and the quantum, the smallest step between Singles of the
// smallest non-zero magnitude, of which every value is a whole multiple.
// Magnitudes are compared by their bits, which order them as integers do,
// so that the look costs a few integer steps a value.
class SingleExtent {
public:
    void take(float value)
    {
        const uint32_t magnitude = std::bit_cast<uint32_t>(value) & 0x7fffffffu;
        m_largest = std::max(m_largest, magnitude);
        // 0 wraps round to the top and so is never the smallest, without a
        // branch.
        m_smallestLess1 = std::min(m_smallestLess1, magnitude - 1u);
    }
    // Infinity and every NaN lie above the largest finite magnitude.
    bool finite() const { return m_largest < std::bit_cast<uint32_t>(INFINITY); }
    // Infinity for a value that is not finite.
    float largest() const { return finite() ? std::bit_cast<float>(m_largest) : INFINITY; }
    // Whether every sum and difference of multiples of the values, each
    // at most `bound` times the largest value in magnitude, is exact in
    // double: all are whole multiples of the quantum below 2^53 of it.
    bool exactUpTo(double bound) const
    {
        if (!finite())
            return false;
        if (m_largest == 0)
            return true;
        const int exponent = std::max(std::ilogb(std::bit_cast<float>(m_smallestLess1 + 1u)), FLT_MIN_EXP - 1);
        const double quantum = std::ldexp(1.0, exponent - (FLT_MANT_DIG - 1));
        return bound * largest() < 0x1p53 * quantum;
    }

private:
    uint32_t m_largest = 0;
    uint32_t m_smallestLess1 = ~0u;
};

// The largest magnitude of a bar field (Read) over bars from..to, or
// infinity when one of them is not a finite number: a loop whose every
// store is bounded by a multiple of it proves, once, that no store can fail
// to fit a Single. Precondition: the bars exist with the field.
template <float (BarView::*Read)(int) const>
float largestMagnitude(const BarView& bars, int from, int to)
{
    SingleExtent extent;
    for (int b = from; b <= to; ++b)
        extent.take((bars.*Read)(b));
    return extent.largest();
}

// Whether work rows from..to exist; an empty range fits.
inline bool workFits(long from, long to)
{
    return to < from || (from >= 1 && to <= WorkRows);
}

// Runs `body` with PlainAccess when `fits` (and the quicker forms are not
// set aside), else with CheckedAccess: body is a generic lambda taking the
// policy as its template parameter.
template <class Body>
decltype(auto) withAccess(bool fits, Body&& body)
{
    if (fits && fastPaths()) {
        tookQuick(QuickForm::UncheckedAccess);
        return body.template operator()<PlainAccess>();
    }
    return body.template operator()<CheckedAccess>();
}

// The highest high and lowest low of each window of `count` bars, window w
// being bars w..w + count - 1, for w = 1..windows, handed in order to
// each(w, extremes), as the stochastic and Williams %R take them: the high
// starts from -99999, the low from 999999 in the first window and from 99999
// in every later one, and a bar replaces an extreme only when strictly
// beyond it. Every bar is read once, as it enters its first window, and a
// queue of the bars that can still become an extreme gives each window's in
// constant time. A bar outside the view faults before the first window that
// holds it is handed on, as a scan of that window would.
// The same once every bar is known to be in the view, without a branch
// that follows the prices: the bars fall into blocks of `count` from bar
// 1, so that a window is the tail of one block and the head of the next.
// A pass from the end gives every bar the extremes from it to the end of
// its block, and the pass over the windows the extremes from the start of
// the block to the window's newest bar. Of equal extremes the earlier bar's
// is taken at every step, so that the value is the queue's to the bit (+0
// and -0 compare equal).
template <class Each>
void blockHighLow(const BarView& bars, int windows, int count, Each&& each)
{
    tookQuick(QuickForm::BlockExtremes);
    const int read = windows + count - 1;
    const std::unique_ptr<float[]> tails(new float[2 * std::size_t(read)]);
    float* const tailHigh = tails.get();
    float* const tailLow = tails.get() + read;
    for (int start = (read - 1) / count * count + 1; start >= 1; start -= count) {
        float high = -INFINITY, low = INFINITY;
        for (int b = std::min(start + count - 1, read); b >= start; --b) {
            const float h = bars.high(b), l = bars.low(b);
            high = h >= high ? h : high; // never a NaN
            low = l <= low ? l : low;
            tailHigh[b - 1] = high;
            tailLow[b - 1] = low;
        }
    }
    float headHigh = -INFINITY, headLow = INFINITY;
    auto enter = [&](int b) {
        const float h = bars.high(b), l = bars.low(b);
        headHigh = h > headHigh ? h : headHigh;
        headLow = l < headLow ? l : headLow;
    };
    for (int b = 1; b < count; ++b)
        enter(b);
    int nextBlock = count + 1;
    for (int w = 1; w <= windows; ++w) {
        const int newest = w + count - 1;
        if (newest == nextBlock) {
            headHigh = -INFINITY;
            headLow = INFINITY;
            nextBlock += count;
        }
        enter(newest);
        const float high = headHigh > tailHigh[w - 1] ? headHigh : tailHigh[w - 1];
        const float low = headLow < tailLow[w - 1] ? headLow : tailLow[w - 1];
        HighLow extremes{-99999.0f, w == 1 ? 999999.0f : 99999.0f};
        if (high > extremes.high)
            extremes.high = high;
        if (low < extremes.low)
            extremes.low = low;
        each(w, extremes);
    }
}

template <class A, class Each>
void rollingHighLow(const BarView& bars, int windows, int count, Each&& each)
{
    if (count < 1) {
        for (int w = 1; w <= windows; ++w)
            each(w, HighLow{-99999.0f, w == 1 ? 999999.0f : 99999.0f});
        return;
    }
    if constexpr (std::is_same_v<A, PlainAccess>) {
        if (windows >= 1) {
            blockHighLow(bars, windows, count, each);
            return;
        }
    }
    struct Entry {
        int bar;
        float value;
    };
    const std::size_t room = static_cast<std::size_t>(std::max(windows, 0)) + static_cast<std::size_t>(count);
    std::vector<Entry> highs(room), lows(room);
    std::size_t highFront = 0, highBack = 0, lowFront = 0, lowBack = 0;
    auto enter = [&](int b) {
        const float high = A::high(bars, b);
        const float low = A::low(bars, b);
        // A value that compares with nothing (NaN) never becomes an extreme.
        if (high == high) {
            while (highBack > highFront && highs[highBack - 1].value < high)
                --highBack;
            highs[highBack++] = {b, high};
        }
        if (low == low) {
            while (lowBack > lowFront && lows[lowBack - 1].value > low)
                --lowBack;
            lows[lowBack++] = {b, low};
        }
    };
    for (int b = 1; b < count && windows >= 1; ++b)
        enter(b);
    for (int w = 1; w <= windows; ++w) {
        enter(w + count - 1);
        while (highBack > highFront && highs[highFront].bar < w)
            ++highFront;
        while (lowBack > lowFront && lows[lowFront].bar < w)
            ++lowFront;
        HighLow extremes{-99999.0f, w == 1 ? 999999.0f : 99999.0f};
        if (highBack > highFront && highs[highFront].value > extremes.high)
            extremes.high = highs[highFront].value;
        if (lowBack > lowFront && lows[lowFront].value < extremes.low)
            extremes.low = lows[lowFront].value;
        each(w, extremes);
    }
}

// The largest (Largest) or smallest cell of each window of `count` cells of
// a line, window w being cells first + w - 1 .. first + w + count - 2, for
// w = 1..windows, handed in order to each(w, found, extreme): the earliest
// of equal extremes, as a scan that takes a cell only when strictly beyond
// finds it; found is false when no cell of the window compares (all NaN, or
// no cells). Every cell is read once, as it enters its first window, so a
// cell out of range faults where that scan would.
template <bool Largest, class Line, class Each>
void rollingExtreme(const Line& line, int first, int windows, int count, Each&& each)
{
    if (count < 1) {
        for (int w = 1; w <= windows; ++w)
            each(w, false, 0.0f);
        return;
    }
    struct Entry {
        int cell;
        float value;
    };
    std::vector<Entry> queue(static_cast<std::size_t>(std::max(windows, 0)) + static_cast<std::size_t>(count));
    std::size_t front = 0, back = 0;
    auto enter = [&](int cell) {
        const float value = line[cell];
        if (value != value)
            return;
        while (back > front && (Largest ? queue[back - 1].value < value : queue[back - 1].value > value))
            --back;
        queue[back++] = {cell, value};
    };
    for (int cell = first; cell < first + count - 1 && windows >= 1; ++cell)
        enter(cell);
    for (int w = 1; w <= windows; ++w) {
        const int start = first + w - 1;
        enter(start + count - 1);
        while (back > front && queue[front].cell < start)
            ++front;
        each(w, back > front, back > front ? queue[front].value : 0.0f);
    }
}

// The closes of bars 1..last into work column 1, row b for bar b.
void closesToWork(const BarView& bars, int last);

// A routine whose work rows follow the bars asks for its rows before it
// writes anything: more rows than the buffer holds is refused at once, so a
// chart that is too long leaves values, slots and buffer as they were.
void requireWorkRows(long rows);

// Raises a mode flag for the life of the scope; it is cleared on every way
// out, a fault included.
class ModeFlag {
public:
    explicit ModeFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ModeFlag() { m_flag = false; }
    ModeFlag(const ModeFlag&) = delete;
    ModeFlag& operator=(const ModeFlag&) = delete;

private:
    bool& m_flag;
};

// Tells the user something from inside a calculation: a beep (unless
// `beep` is false), then a message box through the platform handler.
// Nothing at all while the caller holds a QuietCalculations guard.
void tellUser(std::string_view text, int style, std::string_view title, bool beep = true);

// ---- Shared engines ------------------------------------------------------------

// Average types of the engines.
constexpr int SimpleAverage = 0;
constexpr int ExponentialAverage = 1;
constexpr int WeightedAverage = 2;

// Moving average of work column `source` rows 1..lastRow into column
// `target`, compacted: output row k belongs to the window ending at input
// row period + k - 1. Returns the rows written, one per window that ends
// by lastRow: none for a column shorter than the period, which reads no
// row at all. A type other than the three is a fault.
int SmoothWorkColumn(int source, int target, int lastRow, int period, int type);
// The rows SmoothWorkColumn returns for these arguments, without running it.
int smoothedRowCount(int lastRow, int period, int type);
// Moving average of line `sourceSlot` from bar firstBar into the next line,
// not compacted: the first value lies at firstBar + period - 1, and a first
// value beyond lastBar is a fault, whatever the length of the matrix. Type
// 0 is simple; any other type is exponential.
void SmoothValueColumn(IndicatorValues& values, int sourceSlot, int firstBar, int lastBar, int period, int type);
// Moves an indicator's lines (at most three) by the head slot's HShift and
// updates FirstValidBar and LastPlotBar of its slots.
void ShiftIndicatorColumns(IndicatorValues& values, std::span<IndicatorSlot> slots, int index);
// The FirstValidBar that a shift of `shift` bars gives a line whose first
// valid bar was firstBar.
float shiftedFirstBar(float firstBar, int shift);

// The regression indicator's period (below 2: 14) and degree (outside 1..6:
// 1) from their settings.
int regressionPeriod(float setting);
int regressionDegree(float setting);
// The regression line of the closes into line `line` of `target`, from bar
// `period` to `lastBar`: each window's least-squares polynomial taken at its
// newest bar. Too few bars or a fit that fails tell the user and give false.
bool regressionLine(const BarView& bars, IndicatorValues& target, int line, int period, int degree, int lastBar);

// ---- Shared display steps ------------------------------------------------------

// Oscillators drawn 0 to 100 (stored 0 to 1).
void setPercentScale(IndicatorSlot& slot);
// A pane scale from the extremes of the stored values, times `factor`.
void setDataScale(IndicatorSlot& slot, const Extremes& range, float factor);
// Adds |smallest| to the line's stored values of bars from..to, so that the
// line carries no negative values; read-outs subtract ValueOffset.
void addLineOffset(IndicatorValues& values, int line, int from, int to, float smallest);
// The same for a line whose every cell from..to lies within `bounds`: when
// both ends still fit a Single once offset, every cell does, and no cell is
// checked; otherwise each is, as above.
void addLineOffset(IndicatorValues& values, int line, int from, int to, float smallest, const Extremes& bounds);
// Both extremes 0 (a flat line) become 1, so that the scale has a range.
void widenFlatRange(Extremes& range);
// The scale of an offset line: 0 to |smallest| + largest, offset |smallest|.
void setOffsetLineScale(IndicatorSlot& slot, const Extremes& range);
// A histogram scale symmetric about 0, in stored units.
void setHistogramScale(IndicatorSlot& slot, Extremes range);
// The scale of a running total whose stored values are the displayed ones
// / 100 (FirstValidBar 1). A flat total starts the scale at 0; a total that
// stays 0 gets the range 0 to 1.
void setTotalScale(IndicatorSlot& slot, Extremes range);
// The pane scale of a line from its extremes, times 100, and its first bar.
// A constant line gets the range up to twice its value; a line that stays 0
// the range 0 to 1, so the scale never has a zero unit.
void setLineScale(IndicatorSlot& slot, int firstBar, Extremes range);

// ---- First-bar rules of the catalogue (one per family) ----------------------

float maFirstBar(const IndicatorSlot& head, int line);
float macdFirstBar(const IndicatorSlot& head, int line);
float rsiFirstBar(const IndicatorSlot& head, int line);
float stochasticFirstBar(const IndicatorSlot& head, int line);
float dmoFirstBar(const IndicatorSlot& head, int line);
float mfiFirstBar(const IndicatorSlot& head, int line);
float obvFirstBar(const IndicatorSlot& head, int line);
float sobvFirstBar(const IndicatorSlot& head, int line);
float williamsFirstBar(const IndicatorSlot& head, int line);
float rocFirstBar(const IndicatorSlot& head, int line);
float srocFirstBar(const IndicatorSlot& head, int line);
float momentumFirstBar(const IndicatorSlot& head, int line);
float priceOscillatorFirstBar(const IndicatorSlot& head, int line);
float volumeAverageFirstBar(const IndicatorSlot& head, int line);
float crossoverFirstBar(const IndicatorSlot& head, int line);
float atrFirstBar(const IndicatorSlot& head, int line);
float atrStopFirstBar(const IndicatorSlot& head, int line);
float bollingerFirstBar(const IndicatorSlot& head, int line);
float tradingBandsFirstBar(const IndicatorSlot& head, int line);
float multipleAverageFirstBar(const IndicatorSlot& head, int line);
float directionalFirstBar(const IndicatorSlot& head, int line);
float adxFirstBar(const IndicatorSlot& head, int line);
float adxrFirstBar(const IndicatorSlot& head, int line);
float swingIndexFirstBar(const IndicatorSlot& head, int line);
float sarFirstBar(const IndicatorSlot& head, int line);
float regressionFirstBar(const IndicatorSlot& head, int line);
float regressionCrossoverFirstBar(const IndicatorSlot& head, int line);
float rangeIndicatorFirstBar(const IndicatorSlot& head, int line);
float everyBarFirstBar(const IndicatorSlot& head, int line);
float cciFirstBar(const IndicatorSlot& head, int line);
float wwoFirstBar(const IndicatorSlot& head, int line);
float wwoHistogramFirstBar(const IndicatorSlot& head, int line);
float trixFirstBar(const IndicatorSlot& head, int line);
float forceIndexFirstBar(const IndicatorSlot& head, int line);
float elderRayFirstBar(const IndicatorSlot& head, int line);
float coppockFirstBar(const IndicatorSlot& head, int line);
float hullFirstBar(const IndicatorSlot& head, int line);
float profitTakerFirstBar(const IndicatorSlot& head, int line);
float trailingStopFirstBar(const IndicatorSlot& head, int line);
float firstBarOne(const IndicatorSlot& head, int line);
float tramLinesFirstBar(const IndicatorSlot& head, int line);

// ---- Settings of further lines (catalogue rows) -------------------------------

void multipleAverageLines(std::span<IndicatorSlot> group);

} // namespace indicators::Internal
