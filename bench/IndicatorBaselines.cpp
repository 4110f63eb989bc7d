/*
 * Reference computations of chart indicators. Each row function fills numbered lines of a 1-based
 * Lines table from a Series of bars, and some also read files named in Sources. Intermediate
 * arithmetic is done in double and narrowed back to float through f after each step, so running
 * totals build up in single precision. Rows share a few smoothing helpers: movingAverage,
 * smoothRows (compacted window rows starting at row 1), smoothLine (one line averaged into the
 * next at the same bars), averageTrueRange and regression. Compacted rows are mapped back to bars
 * by fixed offsets. The map of row numbers to functions is what baselineFor searches.
 */
#include "IndicatorBaselines.h"
#include "plain_eod.h"
#include "plain_indicators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

namespace baselines {
namespace {


// Narrowing after each double step keeps every running figure at float precision, so sums drift
// exactly as step-by-step float totals would.
inline float f(double x)
{
    return static_cast<float>(x);
}

// Where a baseline leaves a figure its routine also finds (the extremes
// behind a scale), so that finding it is not left out as unused.
volatile float keptFigure = 0;
// A store to a volatile cannot be optimised away, so the extremes that feed it must still be
// computed.
void keep(float figure)
{
    keptFigure = figure;
}

// The starting values callers pass act as sentinels, not as the first value. With largest starting
// at -99999, a series lying wholly below -99999 leaves largest at -99999.
struct Range {
    float largest;
    float smallest;
    void take(float v)
    {
        if (v > largest)
            largest = v;
        if (v < smallest)
            smallest = v;
    }
};

// A 1-based column of singles.
using Column = std::vector<float>;
// Holds count + 1 zeros, so index count is valid and index 0 is never read as a bar.
Column column(int count)
{
    return Column(std::size_t(count) + 1, 0.0f);
}

// ---- Shared smoothing, as the engine's averages compute it ------------------

// Simple (0) or exponential (1) average of price(1..last) over n, the simple
// sum seeding both, into out(b) from bar n.
template <class Price, class Out>
void movingAverage(Price price, int n, int type, int last, Out out)
{
    // The exponential weight; n = 21 gives a = 2/22 ≈ 0.0909 on the newest price.
    const double a = 2.0 / (n + 1.0);
    float sum = 0;
    // Bars 1..n are summed once; their mean seeds both the simple and the exponential average and
    // is written at bar n.
    for (int b = 1; b <= n; ++b)
        sum = f(double(sum) + price(b));
    float e = f(double(sum) / n);
    out(n, e);
    for (int b = n + 1; b <= last; ++b) {
        if (type == 0) {
            // The window slides by adding the entering price and dropping the one n bars back.
            // With n = 3 at bar 4 the sum holds prices 2, 3 and 4.
            sum = f(double(sum) + price(b) - price(b - n));
            out(b, f(double(sum) / n));
        } else {
            // Each exponential step is built from the previous float result, not from the sum.
            e = f(a * price(b) + (1.0 - a) * e);
            out(b, e);
        }
    }
}

// A compacted average of src[1..last] into dst[1..]: row k belongs to the
// window ending at row n + k - 1. Returns the rows.
int smoothRows(const Column& src, int last, int n, int type, Column& dst)
{
    // Grows dst to at least src's size, so every row index up to src.size() - 1 can be written.
    if (dst.size() < src.size())
        dst.resize(src.size());
    // Type 2 is a weighted average in which the newest value of the window weighs n and the oldest
    // weighs 1. The divisor is n(n+1)/2, e.g. 10 for n = 4.
    if (type == 2) {
        const double weights = double(n) * (n + 1.0) / 2.0;
        int rows = 0;
        // Row w covers src[w..w+n-1]. If last < n the loop never runs and 0 rows are returned.
        for (int w = 1; w <= last - n + 1; ++w) {
            double sum = 0;
            for (int j = 1; j <= n; ++j)
                sum += double(j) * src[std::size_t(w + j - 1)];
            dst[std::size_t(w)] = f(sum / weights);
            rows = w;
        }
        return rows;
    }
    // Too few rows for one simple or exponential window returns 0 and leaves dst's values as they
    // were.
    if (last < std::max(n, 1))
        return 0;
    const double a = 2.0 / (n + 1.0);
    float s = 0, e = 0;
    if (type == 0) {
        for (int r = 1; r <= n; ++r)
            s = f(double(s) + src[std::size_t(r)]);
        dst[1] = f(double(s) / n);
    } else {
        // The exponential seed starts from the first value and runs the recursion over rows 2..n,
        // unlike movingAverage, which seeds from the simple mean.
        e = src[1];
        for (int r = 2; r <= n; ++r)
            e = f((1.0 - a) * e + a * src[std::size_t(r)]);
        dst[1] = e;
    }
    // k counts compacted rows and ends at last - n + 1, e.g. 26 rows for last = 30 and n = 5.
    int k = 1;
    for (int r = n + 1; r <= last; ++r) {
        ++k;
        if (type == 0) {
            s = f(double(s) + src[std::size_t(r)] - src[std::size_t(r - n)]);
            dst[std::size_t(k)] = f(double(s) / n);
        } else {
            e = f(a * src[std::size_t(r)] + (1.0 - a) * e);
            dst[std::size_t(k)] = e;
        }
    }
    return k;
}

// The average of line `line` from bar `first` into line + 1 (not compacted).
void smoothLine(Lines& out, int line, int first, int last, int n, int type)
{
    // Reads line `line` and writes line + 1. The first result lands at bar first + n - 1, so first
    // = 26 and n = 9 give bar 34.
    const double a = 2.0 / (n + 1.0);
    float s = 0, e = 0;
    if (type == 0) {
        for (int b = first; b <= first + n - 1; ++b)
            s = f(double(s) + out(line, b));
        e = f(double(s) / n);
    } else {
        // The exponential seed starts from the line's value at `first` and applies the recursion
        // over the next n - 1 bars.
        e = out(line, first);
        for (int b = first + 1; b <= first + n - 1; ++b)
            e = f((1.0 - a) * e + a * out(line, b));
    }
    out(line + 1, first + n - 1) = e;
    for (int b = first + n; b <= last; ++b) {
        if (type == 0) {
            s = f(double(s) + out(line, b) - out(line, b - n));
            out(line + 1, b) = f(double(s) / n);
        } else {
            e = f(a * out(line, b) + (1.0 - a) * e);
            out(line + 1, b) = e;
        }
    }
}

void raiseBy(Lines& out, int line, int from, int to, float smallest)
{
    // Adds the magnitude of `smallest` to bars from..to. A negative smallest lifts the line so
    // that value sits at zero; a positive one shifts everything up by that amount.
    const double offset = std::fabs(double(smallest));
    for (int b = from; b <= to; ++b)
        out(line, b) = f(out(line, b) + offset);
}

Column closes(const Series& s)
{
    // A 1-based copy of the closes, so smoothRows can read them like any other column.
    Column c = column(s.count);
    for (int b = 1; b <= s.count; ++b)
        c[std::size_t(b)] = s.C(b);
    return c;
}

float typical(const Series& s, int b)
{
    return f((double(s.H(b)) + s.L(b) + s.C(b)) / 3.0);
}

// The highest high and lowest low of bars first..first + n - 1, from the
// engine's start values.
void windowHighLow(const Series& s, int first, int n, bool firstWindow, float& high, float& low)
{
    // The start values differ between the first window and later ones. A later window whose lows
    // all exceed 99999 reports 99999 as its low.
    high = -99999.0f;
    low = firstWindow ? 999999.0f : 99999.0f;
    for (int b = first; b <= first + n - 1; ++b) {
        if (s.H(b) > high)
            high = s.H(b);
        if (s.L(b) < low)
            low = s.L(b);
    }
}

float trueRange(const Series& s, int b)
{
    // Reads the close of bar b - 1, so b must be at least 2.
    const double high = s.H(b), low = s.L(b), previous = s.C(b - 1);
    return f(std::max({std::fabs(high - low), std::fabs(high - previous), std::fabs(low - previous)}));
}

// Average true range of period n into line `line` from bar n.
void averageTrueRange(const Series& s, int n, Lines& out, int line)
{
    // The seed sums the n - 1 ranges of bars 2..n but divides by n; for n = 14 that is 13 ranges
    // over 14.
    float total = 0;
    for (int b = 2; b <= n; ++b)
        total = f(double(total) + trueRange(s, b));
    float atr = f(double(total) / n);
    out(line, n) = atr;
    for (int b = n + 1; b <= s.count; ++b) {
        // Each later value keeps (n - 1)/n of the previous average and adds 1/n of the new range.
        atr = f(((n - 1.0) * atr + trueRange(s, b)) / n);
        out(line, b) = atr;
    }
}

// ---- The least-squares line of the regression family ---------------------------

// The regression line of degree 1 over the last n closes of each window,
// taken at the newest bar, into out(line, n..last).
void regression(const Series& s, int n, Lines& out, int line, int last = -1)
{
    if (last < 0)
        last = s.count;
    // The normal equations' left side depends on x = 1..n only.
    float left[2][2] = {{0, 0}, {0, 0}};
    // powers keeps x^0 and x^1 for each k at index 2(k - 1) + i, so every window reuses them
    // without calling pow again.
    std::vector<double> powers(std::size_t(2 * n));
    // left[i][j] sums x^(i+j) over x = 1..n. For n = 3 it becomes {{3, 6}, {6, 14}}.
    for (int k = 1; k <= n; ++k) {
        const double x = k;
        const double power[3] = {std::pow(x, 0), std::pow(x, 1), std::pow(x, 2)};
        for (int i = 0; i <= 1; ++i) {
            for (int j = 0; j <= 1; ++j)
                left[i][j] = f(left[i][j] + power[i + j]);
            powers[std::size_t(2 * (k - 1) + i)] = power[i];
        }
    }
    // Window w fits closes w..w+n-1 against x = 1..n, so x = n is the window's newest bar.
    for (int w = 1; w <= last - n + 1; ++w) {
        // The third column gathers the right side, the sum of x^i times the close, fresh for each
        // window.
        float m[2][3] = {{left[0][0], left[0][1], 0}, {left[1][0], left[1][1], 0}};
        for (int k = 1; k <= n; ++k) {
            const double y = s.C(w + k - 1);
            for (int i = 0; i <= 1; ++i)
                m[i][2] = f(m[i][2] + powers[std::size_t(2 * (k - 1) + i)] * y);
        }
        // Gauss-Jordan on the 2x2 system: row i is divided by its pivot, then column i is cleared
        // from the other row. Afterwards m[0][2] holds the intercept and m[1][2] the slope.
        for (int i = 0; i < 2; ++i) {
            const float pivot = m[i][i];
            for (int c = 0; c < 3; ++c)
                m[i][c] = f(double(m[i][c]) / pivot);
            const int j = 1 - i;
            const float factor = m[j][i];
            for (int c = 0; c < 3; ++c)
                m[j][c] = f(m[j][c] - double(factor) * m[i][c]);
        }
        // Evaluates intercept + slope·n, the fitted value at the newest bar of the window.
        float sum = 0, power = 1;
        for (int i = 0; i <= 1; ++i) {
            sum = f(sum + double(power) * m[i][2]);
            power = f(double(power) * float(n));
        }
        out(line, w + n - 1) = sum;
    }
}

// ---- The rows -----------------------------------------------------------------

template <int Period>
void exponentialAverage(const Series& s, const Sources&, Lines& out)
{
    movingAverage([&](int b) { return s.C(b); }, Period, 1, s.count, [&](int b, float v) { out(1, b) = v; });
}

// The relative strength index of n into out(line, n + 1 ..).
void relativeStrength(const Series& s, int n, Lines& out, int line)
{
    // The first n changes, bars 2..n+1, seed both averages. A zero change counts on the gain side
    // and adds nothing.
    float gains = 0, losses = 0;
    for (int b = 2; b <= n + 1; ++b) {
        const double change = double(s.C(b)) - s.C(b - 1);
        if (change >= 0)
            gains = f(gains + change);
        else
            losses = f(losses - change);
    }
    float gain = f(double(gains) / n), loss = f(double(losses) / n);
    // A zero loss is replaced by the gain, giving a ratio of 1 and a value of 0.5. When both are
    // zero both become 1, which also gives 0.5. These replacements stay in place for the next
    // smoothing step. Gain 2 and loss 1 give (100 - 100/3)/100 ≈ 0.667.
    auto store = [&](int b) {
        if (loss == 0)
            loss = gain;
        if (gain == 0 && loss == 0)
            gain = loss = 1;
        out(line, b) = f((100.0 - 100.0 / (1.0 + double(gain) / loss)) / 100.0);
    };
    store(n + 1);
    for (int b = n + 2; b <= s.count; ++b) {
        const double change = double(s.C(b)) - s.C(b - 1);
        // Each later step keeps (n - 1)/n of the previous average and adds 1/n of this bar's move.
        gain = f((double(gain) * (n - 1) + (change >= 0 ? change : 0.0)) / n);
        loss = f((double(loss) * (n - 1) + (change >= 0 ? 0.0 : -change)) / n);
        store(b);
    }
}

void rsi(const Series& s, const Sources&, Lines& out)
{
    relativeStrength(s, 14, out, 1);
}

// %K of every window of n bars into k[1..].
int stochasticK(const Series& s, int n, Column& k)
{
    // Row w of k belongs to the window ending at bar w + n - 1. k is resized for every bar, though
    // only `windows` rows are filled.
    const int windows = s.count - n + 1;
    k = column(s.count);
    for (int w = 1; w <= windows; ++w) {
        float high, low;
        windowHighLow(s, w, n, w == 1, high, low);
        const double close = s.C(w + n - 1);
        const double range = double(high) - low;
        // A flat window has no range, so the raw close-minus-low is stored in place of a ratio.
        k[std::size_t(w)] = f(range > 0 ? (close - low) / range : close - low);
    }
    return windows;
}

template <bool Slow>
void stochastic(const Series& s, const Sources&, Lines& out)
{
    const int n = 10, smoothing = 5, trigger = 3;
    Column k, smoothed, triggerRows;
    const int windows = stochasticK(s, n, k);
    int rows = smoothRows(k, windows, smoothing, 0, smoothed);
    if (Slow) {
        Column again;
        rows = smoothRows(smoothed, rows, smoothing, 0, again);
        smoothed = again;
    }
    // q places smoothed row r at bar r + q - 2. In the fast form row 1 lands at bar 14 (10 + 5 -
    // 1); in the slow form the second pass shifts it to bar 18.
    const int q = Slow ? n + 2 * smoothing - 1 : n + smoothing;
    smoothRows(smoothed, rows, trigger, 0, triggerRows);
    for (int r = 1; r <= rows; ++r) {
        out(1, r + q - 2) = smoothed[std::size_t(r)];
        // Trigger row r belongs to the bar trigger - 1 later than smoothed row r, and only bars
        // within the series are written.
        if (r + q - 2 + trigger - 1 <= s.count)
            out(2, r + q - 2 + trigger - 1) = triggerRows[std::size_t(r)];
    }
}

// The two exponential averages of the close, compacted from bar p.
Column closeAverage(const Series& s, int p)
{
    // Row 1 holds the average at bar p and row b - p + 1 holds bar b.
    Column rows = column(s.count);
    const double a = 2.0 / (p + 1.0);
    float e = s.C(1);
    // Seeded from the first close, with the recursion then run over bars 1..p, the first close
    // included again.
    for (int b = 1; b <= p; ++b)
        e = f((1.0 - a) * e + a * s.C(b));
    rows[1] = e;
    for (int b = p + 1; b <= s.count; ++b) {
        e = f(a * s.C(b) + (1.0 - a) * e);
        rows[std::size_t(b - p + 1)] = e;
    }
    return rows;
}

template <bool Histogram>
void macd(const Series& s, const Sources&, Lines& out)
{
    const int p1 = 12, p2 = 26, p3 = 9, last = s.count;
    const Column fast = closeAverage(s, p1), slow = closeAverage(s, p2);
    Range range{-99990.0f, 999999.0f};
    Column lines = column(last);
    for (int r = 1; r <= last - p2 + 1; ++r) {
        // The fast row r + 14 ends at bar r + 25, the same bar as slow row r (r + 26 - 1), so both
        // averages are taken at one bar. The difference is scaled by 10.
        const float m = f(10.0 * (double(fast[std::size_t(r + p2 - p1)]) - slow[std::size_t(r)]));
        range.take(m);
        if (Histogram)
            lines[std::size_t(r)] = m;
        else
            out(1, p2 + r - 1) = m;
    }
    if (!Histogram) {
        raiseBy(out, 1, p2, last, range.smallest);
        smoothLine(out, 1, p2, last, p3, 1);
        return;
    }
    Column trigger;
    // In the histogram form the trigger is computed on the compacted MACD rows. Trigger row r
    // lines up with MACD row r + 8, and their difference lands at bar p2 + p3 + r - 2, which is
    // bar 34 for r = 1.
    const int rows = smoothRows(lines, last - p2 + 1, p3, 1, trigger);
    Range histogram{-999999.0f, 9999999.0f};
    for (int r = 1; r <= rows; ++r) {
        out(1, p2 + p3 + r - 2) = f(double(lines[std::size_t(r + p3 - 1)]) - trigger[std::size_t(r)]);
        histogram.take(out(1, p2 + p3 + r - 2));
    }
    keep(histogram.largest - histogram.smallest + range.smallest);
}

void bollinger(const Series& s, const Sources&, Lines& out)
{
    // The centre is the 21-bar simple average. The upper band sits 2 deviations above it and the
    // lower band 1 deviation below.
    const int n = 21;
    const float upper = 2, lower = 1;
    movingAverage([&](int b) { return s.C(b); }, n, 0, s.count, [&](int b, float v) { out(1, b) = v; });
    float sum = 0, squares = 0;
    for (int b = 1; b <= n; ++b) {
        const double close = s.C(b);
        sum = f(sum + close);
        squares = f(squares + close * close);
    }
    // Sample standard deviation from the running sum and sum of squares, divided by n(n - 1). fabs
    // keeps the root real when rounding leaves the numerator slightly below zero.
    for (int b = n; b <= s.count; ++b) {
        if (b > n) {
            const double leaving = s.C(b - n), entering = s.C(b);
            sum = f(sum - leaving);
            squares = f(squares - leaving * leaving);
            sum = f(sum + entering);
            squares = f(squares + entering * entering);
        }
        const double deviation =
            std::sqrt(std::fabs((double(n) * squares - double(sum) * sum) / (double(n) * (n - 1.0))));
        const double centre = out(1, b);
        out(2, b) = f(centre + upper * deviation);
        out(3, b) = f(centre - lower * deviation);
    }
}

void tradingBands(const Series& s, const Sources&, Lines& out)
{
    const int n = 15;
    movingAverage([&](int b) { return s.C(b); }, n, 0, s.count, [&](int b, float v) { out(1, b) = v; });
    // The bands are ±8% of the simple average: a centre of 50 gives 54 and 46.
    const double upper = 1.0 + 8 / 100.0, lower = 1.0 - 8 / 100.0;
    for (int b = n; b <= s.count; ++b) {
        const double centre = out(1, b);
        out(2, b) = f(upper * centre);
        out(3, b) = f(lower * centre);
    }
}

// The directional movement lines: the plus or minus line, or the index into
// dx[1..] (row j at bar n + j).
void directional(const Series& s, int n, int line, Lines* out, Column* dx)
{
    Range range{-99999.0f, 999999.0f};
    float plus = 0, minus = 0, ranges = 0;
    // Compares bar k + 1 with bar k, and hands both up and down moves by reference to
    // plainind::largerMoveOnly before the true range is taken.
    auto movement = [&](int k, float& up, float& down, float& tr) {
        const float high0 = s.H(k), low0 = s.L(k), high1 = s.H(k + 1), low1 = s.L(k + 1);
        const double close0 = s.C(k);
        up = high1 > high0 ? f(double(high1) - high0) : 0.0f;
        down = low1 < low0 ? f(double(low0) - low1) : 0.0f;
        plainind::largerMoveOnly(up, down);
        tr = f(std::max({std::fabs(double(high1) - low1), std::fabs(high1 - close0), std::fabs(low1 - close0)}));
    };
    // The first n - 1 movements, covering bars 2..n, are summed as the seeds.
    for (int k = 1; k <= n - 1; ++k) {
        float up, down, tr;
        movement(k, up, down, tr);
        plus = f(double(plus) + up);
        minus = f(double(minus) + down);
        ranges = f(double(ranges) + tr);
    }
    // From here each sum loses 1/n of itself and gains the new movement. Row j = k - n + 1
    // describes bar k + 1, which is bar n + j.
    for (int k = n; k <= s.count - 1; ++k) {
        const int j = k - n + 1;
        float up, down, tr;
        movement(k, up, down, tr);
        plus = f(plus - double(plus) / n + up);
        minus = f(minus - double(minus) / n + down);
        ranges = f(ranges - double(ranges) / n + tr);
        // A zero summed range becomes 1, so the two lines stay finite. They are ratios, not
        // percentages.
        if (ranges == 0)
            ranges = 1;
        const float diPlus = f(double(plus) / ranges), diMinus = f(double(minus) / ranges);
        if (dx) {
            // DX = 100·|DI+ − DI−| / (DI+ + DI−). A zero sum becomes 1, so equal zero lines give
            // 0.
            float both = f(double(diPlus) + diMinus);
            if (both == 0)
                both = 1;
            const float value = f(100.0 * std::fabs(double(diPlus) - diMinus) / both);
            (*dx)[std::size_t(j)] = value;
            range.take(value);
        } else {
            range.take(diPlus);
            range.take(diMinus);
            (*out)(1, n + j) = line == 2 ? diMinus : diPlus;
        }
    }
    keep(range.largest - range.smallest);
}

template <int Line>
void directionalLine(const Series& s, const Sources&, Lines& out)
{
    directional(s, 10, Line, &out, nullptr);
}

void directionalIndex(const Series& s, const Sources&, Lines& out)
{
    const int n = 10;
    Column dx = column(s.count);
    directional(s, n, 0, nullptr, &dx);
    // DX row i belongs to bar n + i.
    for (int i = 1; i <= s.count - n; ++i)
        out(1, n + i) = dx[std::size_t(i)];
}

// The average directional index of 14 into line 1, and its ratings.
void adx(const Series& s, Lines& out, Column& ratings)
{
    const int n = 14, last = s.count;
    Column dx = column(last);
    directional(s, n, 0, nullptr, &dx);
    ratings = column(last);
    float sum = 0;
    // The first average is the mean of DX rows 1..n. Row n is bar 2n, so the first ADX sits at bar
    // 28.
    for (int r = 1; r <= n; ++r)
        sum = f(double(sum) + dx[std::size_t(r)]);
    float average = f(double(sum) / n);
    out(1, 2 * n) = average;
    Range range{-9999.0f, 9999.0f};
    range.take(average);
    // DX rows run only to count - n, so the loop stops there. Each step keeps 13/14 of the
    // previous ADX.
    for (int i = n + 1; i <= last - n; ++i) {
        const int b = n + i;
        average = f(((n - 1.0) * average + dx[std::size_t(i)]) / n);
        out(1, b) = average;
        // From bar 41 (3n - 1), the rating averages the ADX with the ADX 13 bars back. Bar 41
        // pairs with bar 28 and is stored as ratings[1].
        if (b >= 3 * n - 1)
            ratings[std::size_t(b - (3 * n - 2))] = f((double(average) + out(1, b - n + 1)) / 2.0);
        range.take(average);
    }
    keep(range.largest - range.smallest);
}

void averageDirectional(const Series& s, const Sources&, Lines& out)
{
    Column ratings;
    adx(s, out, ratings);
}

void averageDirectionalRating(const Series& s, const Sources&, Lines& out)
{
    const int n = 14;
    Column ratings;
    adx(s, out, ratings);
    Range range{-9999.0f, 9999.0f};
    // Rating d goes to bar 3n + d - 2, which is bar 41 for d = 1, replacing the ADX there. Bars
    // 28..40 keep the ADX values that adx wrote.
    for (int d = 1; d <= s.count - 3 * n + 2; ++d) {
        out(1, 3 * n + d - 2) = ratings[std::size_t(d)];
        range.take(ratings[std::size_t(d)]);
    }
    keep(range.largest - range.smallest);
}

void parabolic(const Series& s, const Sources&, Lines& out)
{
    const float step = 0.02f, limit = 0.2f;
    const int last = s.count;
    bool rising = false;
    float extreme = 0, start = 0, move = 0;
    int t = 2;
    // Searches for the first bar whose low breaks below, or whose high breaks above, the previous
    // bar's extreme widened by step times that bar's range. The downward test is made first. If no
    // bar qualifies before `last`, nothing is written.
    for (;; ++t) {
        if (t >= last)
            return;
        const float previousHigh = s.H(t - 1), previousLow = s.L(t - 1);
        const double widening = double(step) * f(double(previousHigh) - previousLow);
        const float below = f(previousLow + widening), above = f(previousHigh + widening);
        if (s.L(t) < below) {
            extreme = previousHigh;
            start = above;
            move = f(double(extreme) - start);
            break;
        }
        if (s.H(t) > above) {
            rising = true;
            extreme = previousLow;
            start = below;
            move = f(double(start) - extreme);
            break;
        }
    }
    const int first = t;
    // The starting factor grows with the bar where the trend began and is capped at the limit. A
    // start at bar 4 gives 0.08; a start at bar 15 would give 0.3 and is capped at 0.2.
    float factor = f(double(first) * step);
    if (factor > limit)
        factor = limit;
    out(1, first) = start;
    float stop = f(start + double(factor) * move);
    out(1, first + 1) = stop;
    auto raise = [&] {
        const float next = f(double(factor) + step);
        factor = next > limit ? limit : next;
    };
    // reversal remembers the bar a flip was decided for, so a new extreme on that very bar does
    // not also raise the factor.
    int reversal = 0;
    for (t = first + 1; t < last; ++t) {
        if (rising) {
            if (s.H(t) > extreme) {
                if (t != reversal)
                    raise();
                extreme = s.H(t);
            }
            // The rising stop closes in on the extreme by the factor, then is held no higher than
            // the lows of this bar and the previous one.
            stop = f(stop + double(factor) * (double(extreme) - stop));
            stop = std::min({stop, s.L(t - 1), s.L(t)});
            // If the next bar's low breaks the stop, the trend flips: the factor resets to step
            // and the stop jumps to the extreme reached.
            if (s.L(t + 1) < stop) {
                rising = false;
                reversal = t + 1;
                factor = step;
                stop = extreme;
            }
        } else {
            if (s.L(t) < extreme) {
                if (t != reversal)
                    raise();
                extreme = s.L(t);
            }
            // Mirror of the rising case: the stop falls toward the extreme and is held no lower
            // than the two latest highs.
            stop = f(stop - double(factor) * (double(stop) - extreme));
            stop = std::max({stop, s.H(t - 1), s.H(t)});
            if (s.H(t + 1) > stop) {
                rising = true;
                reversal = t + 1;
                factor = step;
                stop = extreme;
            }
        }
        out(1, t + 1) = stop;
    }
}

// The stochastic of n + 1 and the RSI of n into the DMO.
void divergingMomentum(const Series& s, const Sources&, Lines& out)
{
    const int n = 8;
    Column k;
    // Stochastic windows of 9 bars: k row i ends at bar i + 8, the same bar where RSI(8) value n +
    // i sits.
    stochasticK(s, n + 1, k);
    Lines strength(1, s.count);
    relativeStrength(s, n, strength, 1);
    for (int i = 1; i <= s.count - n; ++i) {
        const double sto = k[std::size_t(i)], r = strength(1, n + i);
        // Above 0.5 the RSI is scaled by %K, otherwise by 1 − %K. RSI 0.6 with %K 0.5 gives 0.3.
        out(1, n + i) = f(r >= 0.5 ? r * sto : r * (1.0 - sto));
    }
}

void volumeAverage(const Series& s, const Sources&, Lines& out)
{
    const int n = 21;
    float sum = 0;
    // A sliding 21-bar simple average of volume, first written at bar 21.
    for (int i = 1; i <= n; ++i)
        sum = f(double(sum) + s.V(i));
    out(1, n) = f(double(sum) / n);
    for (int b = n + 1; b <= s.count; ++b) {
        sum = f(double(sum) + s.V(b) - s.V(b - n));
        out(1, b) = f(double(sum) / n);
    }
}

void moneyFlow(const Series& s, const Sources&, Lines& out)
{
    // Money flow is typical price times volume, split by whether the typical price rose or fell
    // from the bar before.
    const int n = 14, last = s.count;
    Column t = column(last);
    for (int b = 1; b <= last; ++b)
        t[std::size_t(b)] = typical(s, b);
    float previous = t[1];
    // Each window g..g+13 is summed from scratch, and its result lands at the window's last bar,
    // first at bar 15.
    for (int g = 2; g <= last - n + 1; ++g) {
        const int end = g + n - 1;
        double positive = 0, negative = 0;
        for (int b = g; b <= end; ++b) {
            const double flow = double(t[std::size_t(b)]) * s.V(b);
            // An unchanged typical price counts as positive flow.
            if (t[std::size_t(b)] >= previous)
                positive += flow;
            else
                negative += flow;
            previous = t[std::size_t(b)];
        }
        // Resetting to t[g] makes the next window's first bar, g + 1, compare against its own
        // predecessor.
        previous = t[std::size_t(g)];
        // An empty side becomes 1, so the ratio stays finite; no falling bars give a value close
        // to 1.
        if (positive == 0)
            positive = 1;
        if (negative == 0)
            negative = 1;
        out(1, end) = f((100.0 - 100.0 / (positive / negative + 1.0)) / 100.0);
    }
}

void multipleAverage(const Series& s, const Sources&, Lines& out)
{
    constexpr std::array<int, 12> periods{3, 5, 8, 10, 12, 15, 35, 40, 45, 50, 55, 60};
    for (int k = 0; k < 12; ++k)
        movingAverage([&](int b) { return s.C(b); }, periods[std::size_t(k)], 1, s.count,
                      [&](int b, float v) { out(k + 1, b) = v; });
}

void momentum(const Series& s, const Sources&, Lines& out)
{
    const int n = 14;
    Range range{-99999.0f, 999999.0f};
    for (int i = 1; i <= s.count - n; ++i) {
        // Close as a percentage of the close 14 bars earlier: 110 after 100 gives 110.
        out(1, i + n) = f(double(s.C(i + n)) / s.C(i) * 100.0);
        range.take(out(1, i + n));
    }
    keep(range.largest - range.smallest);
}

void onBalance(const Series& s, Lines& out)
{
    Range range{-999999.0f, 999999.0f};
    // The total is kept in double and stored divided by 100. Unchanged closes leave it as it is,
    // and the range is taken on the unscaled total.
    double total = s.V(1);
    out(1, 1) = f(total / 100.0);
    for (int b = 2; b <= s.count; ++b) {
        if (s.C(b) > s.C(b - 1))
            total += s.V(b);
        else if (s.C(b) < s.C(b - 1))
            total -= s.V(b);
        out(1, b) = f(total / 100.0);
        range.take(f(total));
    }
    keep(range.largest - range.smallest);
}

void onBalanceVolume(const Series& s, const Sources&, Lines& out)
{
    onBalance(s, out);
}

void smoothedOnBalanceVolume(const Series& s, const Sources&, Lines& out)
{
    onBalance(s, out);
    smoothLine(out, 1, 1, s.count, 21, 1);
}

template <bool Histogram>
void priceOscillator(const Series& s, const Sources&, Lines& out)
{
    const int p1 = 10, p2 = 21, last = s.count;
    const Column c = closes(s);
    Column shorter, longer;
    // Compacted simple averages of 10 and 21. Shorter row i + 11 ends at bar i + 20, the same bar
    // as longer row i.
    smoothRows(c, last, p1, 0, shorter);
    smoothRows(c, last, p2, 0, longer);
    Range range{-99999.0f, 999999.0f};
    for (int i = 1; i <= last - p2 + 1; ++i) {
        // The difference is scaled by 10 and written at bar i + 20.
        const float x = f((double(shorter[std::size_t(p2 - p1 + i)]) - longer[std::size_t(i)]) * 10.0);
        out(1, i + p2 - 1) = x;
        range.take(x);
    }
    // Only the line form is lifted; the histogram keeps its sign.
    if (!Histogram)
        raiseBy(out, 1, p2, last, range.smallest);
    keep(range.largest - range.smallest);
}

void percentPriceVolume(const Series& s, const Sources&, Lines& out)
{
    Range range{-1000000000.0f, 1000000000.0f};
    // The running total starts from the first volume and adds each bar's fractional price change
    // times its volume.
    float total = f(s.V(1));
    out(1, 1) = f(total / 100.0);
    for (int b = 2; b <= s.count; ++b) {
        const double previous = s.C(b - 1);
        total = f(total + (s.C(b) - previous) / previous * s.V(b));
        out(1, b) = f(total / 100.0);
        range.take(total);
    }
    keep(range.largest - range.smallest);
}

void rateOfChange(const Series& s, const Sources&, Lines& out)
{
    const int n = 9;
    Range range{-99999.0f, 999999.0f};
    for (int i = 1; i <= s.count - n; ++i) {
        const double earlier = s.C(i);
        // A fraction, not a percentage: 100 to 105 gives 0.05. The line is then lifted from bar
        // 10.
        const float rate = f((s.C(i + n) - earlier) / earlier);
        out(1, i + n) = rate;
        range.take(rate);
    }
    raiseBy(out, 1, n + 1, s.count, range.smallest);
}

template <bool Accumulate>
void swingIndex(const Series& s, const Sources&, Lines& out)
{
    const float limit = 3;
    Range range{-999999.0f, 999999.0f};
    float total = 0, previousOpen = s.O(1), previousClose = s.C(1);
    auto distance = [](double a, double b) { return f(std::fabs(a - b)); };
    for (int b = 2; b <= s.count; ++b) {
        const float open = s.O(b), high = s.H(b), low = s.L(b), close = s.C(b);
        const float highMove = distance(high, previousClose), lowMove = distance(low, previousClose);
        const float barRange = distance(high, low), previousBody = distance(previousClose, previousOpen);
        // k is the larger of the two moves from the previous close.
        const float k = std::max(highMove, lowMove);
        const float most = std::max({highMove, lowMove, barRange});
        float r = 0;
        // These tests run in sequence, so on ties the later case wins. With highMove 2, lowMove 1
        // and barRange 2, the bar-range formula is used.
        if (most == highMove)
            r = f(highMove - 0.5 * lowMove + 0.25 * previousBody);
        if (most == lowMove)
            r = f(lowMove - 0.5 * highMove + 0.25 * previousBody);
        if (most == barRange)
            r = f(barRange + 0.25 * previousBody);
        r = std::fabs(r);
        const float net = f((double(close) - previousClose) + 0.5 * (double(close) - open)
                            + 0.25 * (double(previousClose) - previousOpen));
        // A zero r gives a swing of 0 instead of dividing by zero.
        const float swing = r != 0 ? f(double(net) / r * (double(k) / limit) * 50.0) : 0.0f;
        total = f(double(total) + swing);
        const float value = Accumulate ? total : swing;
        out(1, b) = value;
        range.take(value);
        previousOpen = open;
        previousClose = close;
    }
    // Lifted by 1.05 times the smallest magnitude: a smallest of −10 adds 10.5, so the lowest
    // value ends at 0.5.
    raiseBy(out, 1, 2, s.count, f(std::fabs(double(range.smallest)) * 1.05));
}

void williams(const Series& s, const Sources&, Lines& out)
{
    const int n = 14;
    for (int w = 1; w <= s.count - n + 1; ++w) {
        float high, low;
        windowHighLow(s, w, n, w == 1, high, low);
        const double fromHigh = double(high) - s.C(w + n - 1);
        const double range = double(high) - low;
        // 1 − (high − close)/range. A flat window falls back to the raw difference.
        double value = 1.0 - (range > 0 ? fromHigh / range : fromHigh);
        // A value at or below zero becomes 0.0001, so a close at the window's high writes 0.0001.
        if (value <= 0)
            value = 0.0001;
        out(1, w + n - 1) = f(value);
    }
}

void atr(const Series& s, const Sources&, Lines& out)
{
    averageTrueRange(s, 14, out, 1);
    Range range{-999999.0f, 999999.0f};
    // The span is taken over bar 14 onward, where averageTrueRange has written.
    for (int b = 14; b <= s.count; ++b)
        range.take(out(1, b));
    keep(range.largest - range.smallest);
}

template <int Period>
void linearRegression(const Series& s, const Sources&, Lines& out)
{
    regression(s, Period, out, 1);
}

template <int Side>
void rangeIndicator(const Series& s, const Sources&, Lines& out)
{
    const int n = 13, last = s.count;
    // Scratch lines: 1 is the 13-bar regression, 2 its ATR, and 3 the regression moved 2.5 ATR
    // against Side.
    Lines a(3, last);
    regression(s, n, a, 1);
    averageTrueRange(s, n, a, 2);
    for (int i = n; i <= last; ++i)
        a(3, i) = f(a(1, i) - Side * 2.5 * a(2, i));
    float stop = 0;
    for (int i = n + 1; i <= last; ++i) {
        const float line = a(1, i), inner = a(3, i);
        out(1, i) = line;
        out(2, i) = f(line + Side * 3.0 * a(2, i));
        if (Side * (double(line) - stop) > 0) {
            if (Side * (double(inner) - stop) > 0)
                stop = inner;
        } else {
            stop = line;
        }
        out(3, i) = stop;
    }
}

void transactions(const Series& s, const Sources&, Lines& out)
{
    int64_t largest = -99999, smallest = 999999;
    for (int b = 1; b <= s.count; ++b) {
        out(1, b) = f(s.T(b));
        // Extremes are kept as 64-bit integers from the transaction counts.
        largest = std::max<int64_t>(largest, s.T(b));
        smallest = std::min<int64_t>(smallest, s.T(b));
    }
    keep(float(largest - smallest));
}

void transactionsHistogram(const Series& s, const Sources&, Lines& out)
{
    double sum = 0;
    int counted = 0;
    for (int b = 1; b <= s.count; ++b) {
        sum += s.T(b);
        // Counting starts at the first bar with trades and includes every later bar, zero bars
        // among them. T = 0, 4, 0, 8 gives a sum of 12 over 3 bars, an average of 4, and outputs
        // 0, 0, 0, 4.
        if (counted > 0 || s.T(b) > 0)
            ++counted;
    }
    // No bar with trades means an average of 1.
    const double average = counted == 0 ? 1.0 : sum / counted;
    int64_t largest = -99999, smallest = 999999;
    for (int b = 1; b <= s.count; ++b) {
        const float value = s.T(b) > 0 ? f(s.T(b) - average) : 0.0f;
        out(1, b) = value;
        if (value > largest)
            largest = std::llrint(value);
        if (value < smallest)
            smallest = std::llrint(value);
    }
    keep(float(largest - smallest));
}

void commodityChannel(const Series& s, const Sources&, Lines& out)
{
    const int n = 5, last = s.count;
    Column t = column(last), average;
    for (int b = 1; b <= last; ++b)
        t[std::size_t(b)] = typical(s, b);
    // Compacted 5-bar simple averages of the typical price; row r ends at bar r + 4.
    const int windows = smoothRows(t, last, n, 0, average);
    Column deviation = column(last);
    for (int r = 1; r <= windows; ++r) {
        const double mean = average[std::size_t(r)];
        float sum = 0;
        // Mean absolute deviation of the window's typical prices from that window's own average.
        for (int j = r; j <= r + n - 1; ++j)
            sum = f(sum + std::fabs(mean - t[std::size_t(j)]));
        deviation[std::size_t(r)] = f(double(sum) / n);
    }
    Range range{-999999.0f, 99999.0f};
    for (int r = 1; r <= windows; ++r) {
        double d = deviation[std::size_t(r)];
        // A zero deviation becomes 0.00001, so a flat window gives 0 instead of dividing by zero.
        if (d == 0)
            d = 0.00001f;
        const float cci = f((double(t[std::size_t(r + n - 1)]) - average[std::size_t(r)]) / (d * 0.015));
        out(1, r + n - 1) = cci;
        range.take(cci);
    }
    // Lifted by the smallest value rounded down to a multiple of 50. A smallest of −120 rounds to
    // −150, and 150 is added; a smallest of 30 rounds to 0, and nothing is added.
    raiseBy(out, 1, n, last, f(std::floor(range.smallest / 50.0) * 50.0));
}

void biorhythms(const Series& s, const Sources&, Lines& out)
{
    constexpr int cycles[4] = {23, 28, 33, 38};
    const double start = 19190;
    for (int b = 1; b <= s.count; ++b) {
        // Days are counted from the fixed serial in `start`. Each cycle is a sine of period 23,
        // 28, 33 or 38 days, centred at 100 and spanning 0..200.
        const double days = std::nearbyint(s.D(b)) - start;
        for (int k = 0; k < 4; ++k)
            out(k + 1, b) = f(100.0 + 100.0 * std::sin(days / cycles[k] * 6.2831853));
    }
}

void accumulation(const Series& s, const Sources&, Lines& out)
{
    double total = 0;
    Range extremes{-999999.0f, 999999.0f};
    for (int b = 1; b <= s.count; ++b) {
        const double high = s.H(b), low = s.L(b), close = s.C(b);
        float range = f(high - low);
        // A bar with no range uses a divisor of 1. The close-location factor runs from −1 at the
        // low to +1 at the high and is scaled by volume.
        if (range == 0)
            range = 1;
        total += double(s.V(b)) * f(((close - low) - (high - close)) / range);
        extremes.take(f(total));
        out(1, b) = f(total / 100.0);
    }
    keep(extremes.largest - extremes.smallest);
}

void worldWide(const Series& s, const Sources&, Lines& out)
{
    const int n = 13, delay = 3;
    regression(s, n, out, 1);
    for (int b = s.count; b >= n; --b)
        out(2, b) = out(1, b - delay);
}

void worldWideHistogram(const Series& s, const Sources&, Lines& out)
{
    const int n = 13, delay = 3;
    Lines line(1, s.count);
    regression(s, n, line, 1);
    Range range{-999999.0f, 99999.0f};
    // The change of the 13-bar regression over 3 bars, starting at bar 16.
    for (int b = n + delay; b <= s.count; ++b) {
        out(1, b) = f(double(line(1, b)) - line(1, b - delay));
        range.take(out(1, b));
    }
    keep(range.largest - range.smallest);
}

void crossover(const Series& s, const Sources&, Lines& out)
{
    for (const auto& [line, n] : {std::pair{1, 5}, std::pair{2, 30}})
        movingAverage([&](int b) { return s.C(b); }, n, 0, s.count, [&, line = line](int b, float v) { out(line, b) = v; });
}

void trix(const Series& s, const Sources&, Lines& out)
{
    const int n = 13, p = 9, last = s.count;
    Column rows[4];
    rows[0] = closes(s);
    int count = last;
    // Three exponential passes of 13, each compacting by n − 1 rows. 300 bars give 288, then 276,
    // then 264, so t = 36.
    for (int k = 1; k <= 3; ++k)
        count = smoothRows(rows[k - 1], count, n, 1, rows[k]);
    const int t = last - count;
    Range range{-99999.0f, 999999.0f};
    // Row j of the third pass sits at bar j + t. The percent change from row j − 1 is written from
    // bar t + 2, and a zero previous row gives 0.
    for (int j = 2; j <= count; ++j) {
        const double previous = rows[3][std::size_t(j - 1)];
        const float change = previous == 0 ? 0.0f : f((rows[3][std::size_t(j)] - previous) / previous * 100.0);
        out(1, j + t) = change;
        range.take(change);
    }
    smoothLine(out, 1, t + 2, last, p, 1);
    raiseBy(out, 1, t + 2, last, range.smallest);
    raiseBy(out, 2, t + 2, last, range.smallest);
}

void force(const Series& s, const Sources&, Lines& out)
{
    const int n = 13, last = s.count;
    Column forces = column(last), smoothed;
    // Force row b − 1 is the close change times volume of bar b, so rows run 1..last − 1.
    for (int b = 2; b <= last; ++b)
        forces[std::size_t(b - 1)] = f((double(s.C(b)) - s.C(b - 1)) * s.V(b));
    const int rows = smoothRows(forces, last - 1, n, 1, smoothed);
    Range range{-99999.0f, 999999.0f};
    for (int j = 1; j <= rows; ++j) {
        // Smoothed row j covers bars j + 1..j + 13 and lands at bar j + n.
        out(1, j + n) = smoothed[std::size_t(j)];
        range.take(smoothed[std::size_t(j)]);
    }
    raiseBy(out, 1, n + 1, last, range.smallest);
}

template <bool Bull>
void elderRay(const Series& s, const Sources&, Lines& out)
{
    const int n = 13;
    Column average;
    const int rows = smoothRows(closes(s), s.count, n, 1, average);
    Range range{-99999.0f, 999999.0f};
    for (int j = 1; j <= rows; ++j) {
        // Exponential row j ends at bar j + 12. The high (bull form) or low (bear form) of that
        // bar minus the average is written there.
        const int b = j + n - 1;
        out(1, b) = f(double(Bull ? s.H(b) : s.L(b)) - average[std::size_t(j)]);
        range.take(out(1, b));
    }
    keep(range.largest - range.smallest);
}

template <int Shorter, int Longer>
void regressionPair(const Series& s, const Sources&, Lines& out)
{
    regression(s, Shorter, out, 1);
    regression(s, Longer, out, 2);
}

template <bool Long>
void atrStop(const Series& s, const Sources&, Lines& out)
{
    const int n = 5, w = 10, last = s.count;
    const float multiple = 2.5f;
    Lines bands(3, last);
    // Band 2 is the high minus 2.5 five-bar ATRs, and band 3 is the low plus the same amount.
    averageTrueRange(s, n, bands, 1);
    for (int i = n; i <= last; ++i) {
        const double volatility = bands(1, i);
        bands(2, i) = f(s.H(i) - multiple * volatility);
        bands(3, i) = f(s.L(i) + multiple * volatility);
    }
    // Each 10-bar window starting at t takes the highest band 2 value (long form) or the lowest
    // band 3 value (short form), written at the window's last bar. The starting sentinels differ
    // for the first window.
    for (int t = n; t <= last - w + 1; ++t) {
        const bool first = t == n;
        float stop = Long ? (first ? -99999.0f : -999999.0f) : (first ? 99999.0f : 999999.0f);
        for (int j = t; j <= t + w - 1; ++j) {
            const float band = bands(Long ? 2 : 3, j);
            if (Long ? band > stop : band < stop)
                stop = band;
        }
        out(1, t + w - 1) = stop;
    }
}

template <bool Histogram>
void coppock(const Series& s, const Sources&, Lines& out)
{
    Range range{-99999.0f, 99999.0f};
    // Each term is a 12-bar change, C(t − 10 + j) − C(t − 22 + j), weighted j with the newest
    // weighing 10. At t = 22 the oldest term is C(13) − C(1).
    for (int t = 22; t <= s.count; ++t) {
        double sum = 0;
        for (int j = 1; j <= 10; ++j)
            sum += j * (double(s.C(t - 10 + j)) - s.C(t - 22 + j));
        out(1, t) = f(sum);
        range.take(f(sum));
    }
    if (!Histogram)
        raiseBy(out, 1, 22, s.count, range.smallest);
    keep(range.largest - range.smallest);
}

void hull(const Series& s, const Sources&, Lines& out)
{
    const int n = 20, half = 10, root = 4, last = s.count;
    const Column c = closes(s);
    Column halfRows, fullRows, combined, smoothed;
    // Weighted 10 and 20 rows. Half row r + 10 ends at bar r + 19, the same bar as full row r.
    smoothRows(c, last, half, 2, halfRows);
    const int rows = smoothRows(c, last, n, 2, fullRows);
    combined = column(last);
    for (int r = 1; r <= rows; ++r)
        combined[std::size_t(r)] = f(2.0 * halfRows[std::size_t(r + n - half)] - fullRows[std::size_t(r)]);
    // A weighted 4-row average of 2·half − full. Row i lands at bar i + 22, so the first value is
    // at bar 23.
    const int count = smoothRows(combined, rows, root, 2, smoothed);
    for (int i = 1; i <= count; ++i)
        out(1, n + root + i - 2) = smoothed[std::size_t(i)];
}

void profitTaker(const Series& s, const Sources&, Lines& out)
{
    const int atrPeriod = 10, m = 13, last = s.count;
    const float multiple = 2;
    Column highs = column(last), average;
    for (int b = 1; b <= last; ++b)
        highs[std::size_t(b)] = s.H(b);
    // A 13-row exponential average of the highs; row t − 12 ends at bar t.
    smoothRows(highs, last, m, 1, average);
    Lines range(1, last);
    averageTrueRange(s, atrPeriod, range, 1);
    for (int t = m; t <= last; ++t)
        out(1, t) = f(average[std::size_t(t - m + 1)] + double(multiple) * range(1, t));
}

void trailingStop(const Series& s, const Sources&, Lines& out)
{
    const int a = 10, w = 15, last = s.count;
    const float multiple = 2;
    Lines range(1, last);
    averageTrueRange(s, a, range, 1);
    Column stops = column(last);
    // Stop row t − 9 is the close of bar t less two 10-bar ATRs.
    for (int t = a; t <= last; ++t)
        stops[std::size_t(t - a + 1)] = f(s.C(t) - double(multiple) * range(1, t));
    // The highest of 15 stop rows j..j+14 ends at bar j + 23 (j + a + w − 2). The starting
    // sentinel differs for the first window.
    for (int j = 1; j <= last - w - a + 2; ++j) {
        float highest = j == 1 ? -99999.0f : -999999.0f;
        for (int row = j; row <= j + w - 1; ++row)
            if (stops[std::size_t(row)] > highest)
                highest = stops[std::size_t(row)];
        out(1, j + a + w - 2) = highest;
    }
}

void smoothedRateOfChange(const Series& s, const Sources&, Lines& out)
{
    const int n = 21, m = 13, last = s.count;
    Column average;
    // Exponential 13 rows, where row j ends at bar j + 12.
    const int rows = smoothRows(closes(s), last, m, 1, average);
    Range range{-99999.0f, 999999.0f};
    for (int j = 1; j <= rows - n; ++j) {
        const double earlier = average[std::size_t(j)];
        // A fractional change across 21 rows, written at the newer row's bar j + n + m − 1, first
        // bar 34.
        const float rate = f((average[std::size_t(j + n)] - earlier) / earlier);
        out(1, j + n + m - 1) = rate;
        range.take(rate);
    }
    raiseBy(out, 1, n + m, last, range.smallest);
}

// ---- Rows that read more than the bars ------------------------------------------

int32_t day(double serial)
{
    // Serial day numbers are rounded to the nearest whole day.
    return static_cast<int32_t>(std::nearbyint(serial));
}

// Monday-to-Friday days from `from` to `to`, both counted (serial 2, the
// first of January 1900, was a Monday).
int32_t weekdays(int32_t from, int32_t to)
{
    // before(serial) counts Monday-to-Friday days strictly before serial. Negative offsets are
    // floored. For from = 2 and to = 8, before(9) = 5 and before(2) = 0, so the result is 5.
    auto before = [](int64_t serial) {
        const int64_t sinceMonday = serial - 2;
        const int64_t weeks = sinceMonday >= 0 ? sinceMonday / 7 : -((6 - sinceMonday) / 7);
        return weeks * 5 + std::min<int64_t>(sinceMonday - 7 * weeks, 5);
    };
    return static_cast<int32_t>(before(int64_t(to) + 1) - before(from));
}

std::vector<PriceBar> lastRecords(const std::string& file, int32_t count)
{
    // A negative count requests nothing. The vector is shrunk to the count the reader returns.
    std::vector<PriceBar> bars(std::size_t(std::max(count, 0)));
    bars.resize(std::size_t(plaineod::readLastRecords(file.c_str(), count, bars.data(), false)));
    return bars;
}

void gannSwingChart(const Series& s, const Sources& sources, Lines& out)
{
    const int n = 3, chartBars = s.count;
    const char* file = sources.instrumentFile.c_str();
    // d counts the weekdays from the chart's last bar through the file's last record, both
    // included.
    const int32_t d = weekdays(day(s.D(chartBars)), day(lastRecords(sources.instrumentFile, 1).at(0).Date));
    const int32_t c = plaineod::readHeaderCount(file);
    // Reads the first c − (d − 1) records, cutting the file's history back by the d − 1 weekdays
    // that follow the chart's last bar.
    const std::vector<PriceBar> history = plaineod::readRecords(file, 1, c - std::max(d - 1, 0));
    const int r = static_cast<int>(history.size());

    struct Block {
        float high, low;
        int lastBar;
    };
    std::vector<Block> blocks;
    // Records are grouped in blocks of 3, with the last block possibly shorter. lastBar is the
    // 1-based record that ends a block.
    for (int start = 1; start <= r; start += n) {
        const int end = std::min(start + n - 1, r);
        Block block{blocks.empty() ? -99999.0f : -999999.0f, blocks.empty() ? 999999.0f : 9999999.0f, end};
        for (int b = start; b <= end; ++b) {
            block.high = std::max(block.high, history[std::size_t(b - 1)].High);
            block.low = std::min(block.low, history[std::size_t(b - 1)].Low);
        }
        blocks.push_back(block);
    }
    // Only the newest 1500 blocks are kept; their lastBar values still refer to records of
    // history.
    if (blocks.size() > 1500)
        blocks.erase(blocks.begin(), blocks.end() - 1500);
    std::vector<float> levels(blocks.size());
    // The first level is block 0's high if block 1 makes a higher high without a lower low,
    // otherwise its low.
    levels[0] = blocks.size() > 1 && blocks[1].high > blocks[0].high && blocks[1].low >= blocks[0].low
                    ? blocks[0].high
                    : blocks[0].low;
    float rh = blocks[0].high, rl = blocks[0].low;
    int direction = 0; // 1 rising, -1 falling
    for (std::size_t b = 1; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        // A higher high without a lower low is an up step. An outside block, with a higher high
        // and a lower low, goes to the high and turns rising only if the swing was falling;
        // otherwise it goes to the low and turns falling. A lower low alone steps down, and an
        // inside block repeats the last level.
        if (block.high > rh && block.low >= rl) {
            levels[b] = block.high;
            direction = 1;
        } else if (block.high > rh) {
            levels[b] = direction == -1 ? block.high : block.low;
            direction = direction == -1 ? 1 : -1;
        } else if (block.low < rl) {
            levels[b] = block.low;
            direction = -1;
        } else {
            levels[b] = levels[b - 1];
        }
        // A block whose high equals its low does not replace the reference high and low.
        if (block.high != block.low) {
            rh = block.high;
            rl = block.low;
        }
    }
    std::vector<std::pair<float, int>> points{{levels[0], 1}};
    // The starting direction comes from the first level that differs from the first one. If none
    // differs, it is taken as rising.
    bool rising = true;
    for (std::size_t b = 1; b < levels.size(); ++b)
        if (levels[b] != levels[0]) {
            rising = levels[b] > levels[0];
            break;
        }
    float run = levels[0];
    // A turning point is recorded at the previous block's last record whenever a level moves
    // against the current direction. A zero level ends the walk with a final level of 0.
    for (std::size_t b = 1; b < levels.size(); ++b) {
        if (levels[b] == 0) {
            run = 0;
            break;
        }
        if (rising ? levels[b] < run : levels[b] > run) {
            points.push_back({run, blocks[b - 1].lastBar});
            rising = !rising;
        }
        run = levels[b];
    }
    points.push_back({run, r});
    // Each point's level fills the records after the previous point up to its own record, giving
    // one step line over all r records.
    std::vector<float> line(static_cast<std::size_t>(r));
    line[0] = points[0].first;
    for (std::size_t k = 1; k < points.size(); ++k)
        for (int b = points[k - 1].second + 1; b <= points[k].second; ++b)
            line[std::size_t(b - 1)] = points[k].first;
    // The newest min(r, chartBars) values are laid against the chart's last bars.
    const int laid = std::min(r, chartBars);
    for (int j = 0; j < laid; ++j)
        out(1, chartBars - laid + 1 + j) = line[std::size_t(r - laid + j)];
}

void rateOfReturn(const Series& s, const Sources& sources, Lines& out)
{
    const int p = 252, k = 378, half = 126, last = s.count;
    const std::vector<PriceBar> records = lastRecords(sources.instrumentFile, 1500);
    const int r = static_cast<int>(records.size());
    // Only Close is set in each test bar, which is all that regression reads.
    std::vector<indicators::testing::TestBar> closes(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        closes[i].Close = records[i].Close;
    const Series history(closes);
    Lines line(1, r);
    regression(history, p, line, 1);
    // Values exist for t = 378..r, where t − 126 reaches the first regression bar, 252. With r =
    // 500 and last = 400 the 123 values fill bars 278..400. With r = 1500 they start at bar 1 from
    // t = 1101.
    const int first = r - k + 1 < last ? last - r + k : 1;
    int w = first - 1;
    // Both extremes start at 0, so smallest is never positive and the lift only ever undoes a
    // negative minimum.
    float largest = 0, smallest = 0;
    for (int t = k; t <= r; ++t) {
        // The regression's change over 126 records, times 200, divided by the close.
        const float v = f((double(line(1, t)) - line(1, t - half)) * 200.0 / history.C(t));
        if (t >= r - last + 1 && w < last) {
            out(1, ++w) = v;
            if (v >= largest)
                largest = v;
            if (v <= smallest)
                smallest = v;
        }
    }
    raiseBy(out, 1, first, last, smallest);
}

void kestrel(const Series& s, const Sources& sources, Lines& out)
{
    struct Record {
        double Date, First, Unused, Second;
    };
    std::vector<Record> records;
    if (std::FILE* file = std::fopen(sources.kestrelFile.c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        // The record count comes from the file size, so a trailing partial record is dropped. A
        // file that cannot be opened leaves no records, and nothing is written.
        records.resize(std::size_t(std::max(std::ftell(file), 0L)) / sizeof(Record));
        std::fseek(file, 0, SEEK_SET);
        records.resize(std::fread(records.data(), sizeof(Record), records.size(), file));
        std::fclose(file);
    }
    const int32_t firstDay = day(s.D(1)), lastDay = day(s.D(s.count));
    Range lines[2] = {{-99999.0f, 99999.0f}, {-99999.0f, 99999.0f}};
    for (const Record& record : records) {
        const int32_t d = day(record.Date);
        if (d < firstDay || d > lastDay)
            continue;
        // Binary search for the first bar whose day is on or after the record's day, so a date
        // between bars lands on the next bar. Bar dates must be ascending, and a later record for
        // the same bar overwrites an earlier one.
        int low = 1, high = s.count;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (day(s.D(mid)) >= d)
                high = mid;
            else
                low = mid + 1;
        }
        // Only the First and Second fields are charted.
        out(1, low) = f(record.First);
        out(2, low) = f(record.Second);
        lines[0].take(out(1, low));
        lines[1].take(out(2, low));
    }
    keep(std::max(lines[0].largest, lines[1].largest) - std::min(lines[0].smallest, lines[1].smallest));
}

void bigMoneyIndex(const Series& s, const Sources& sources, Lines& out)
{
    const int n = 20, m = 150, last = s.count;
    const int32_t lastDay = day(lastRecords(sources.instrumentFile, 1).at(0).Date);
    // Reads as many records as there are weekdays from the fixed serial through the file's last
    // date, capped at 1500.
    const std::vector<PriceBar> records = lastRecords(sources.instrumentFile, std::min(weekdays(37803, lastDay), 1500));
    const int r = static_cast<int>(records.size());
    // A simple average of value(k) over period, stored at row k from row `period` onward.
    auto average = [&](auto value, int period) {
        std::vector<float> rows(std::size_t(r) + 1);
        double sum = 0;
        for (int k = 1; k <= period; ++k)
            sum += value(k);
        rows[std::size_t(period)] = f(sum / period);
        for (int k = period + 1; k <= r; ++k) {
            sum += double(value(k)) - value(k - period);
            rows[std::size_t(k)] = f(sum / period);
        }
        return rows;
    };
    auto record = [&](int k) -> const PriceBar& { return records[std::size_t(k - 1)]; };
    const std::vector<float> volumeAverage = average([&](int k) { return double(record(k).Volume); }, n);
    const std::vector<float> tradeAverage = average([&](int k) { return double(record(k).OpenInterest); }, m);
    int64_t largest = -99999, smallest = 999999;
    int j = -1, lowest = last + 1;
    // Walks from the newest record to the oldest. x is OpenInterest less its 150-record average,
    // or 0 before record 150 or when OpenInterest is not positive. The extremes cover every
    // record, including those older than the chart.
    for (int k = r; k >= 1; --k) {
        const int32_t t = record(k).OpenInterest;
        const float x = k >= m && t > 0 ? f(double(t) - tradeAverage[std::size_t(k)]) : 0.0f;
        if (x > largest)
            largest = std::llrint(x);
        if (x < smallest)
            smallest = std::llrint(x);
        ++j;
        const int b = last - j;
        if (b < 1)
            break;
        // The newest record maps to the last bar. A bar keeps x only when its volume beats its
        // 20-record average.
        const bool above = k >= n && f(record(k).Volume) > volumeAverage[std::size_t(k)];
        out(1, b) = above ? x : 0.0f;
        lowest = b;
    }
    // Bars older than the records read are zeroed.
    for (int b = 1; b < lowest; ++b)
        out(1, b) = 0;
    // Zero extremes become 1, so the scaling below never divides by zero.
    if (largest == 0)
        largest = 1;
    if (smallest == 0)
        smallest = 1;
    // Positives are scaled so the largest is 100, and negatives so the smallest is −100: with
    // largest 500, a value of 250 becomes 50.
    for (int b = 1; b <= last; ++b) {
        const double v = out(1, b);
        if (v > 0)
            out(1, b) = f(v / double(largest) * 100.0);
        else if (v < 0)
            out(1, b) = f(std::fabs(v) / std::fabs(double(smallest)) * -100.0);
    }
}

void bigMoneyBarometer(const Series& s, const Sources&, Lines& out)
{
    int64_t largest = -99999, smallest = 999999;
    for (int b = 1; b <= s.count; ++b) {
        // Volume per trade, or 0 where there are no trades. The smallest is taken only over
        // positive ratios.
        const float ratio = s.T(b) >= 1 ? f(double(s.V(b)) / s.T(b)) : 0.0f;
        out(1, b) = ratio;
        if (ratio > largest)
            largest = std::llrint(ratio);
        if (ratio > 0 && ratio < smallest)
            smallest = std::llrint(ratio);
    }
    keep(float(largest - smallest));
}

void relativeStrength(const Series& s, const Sources& sources, Lines& out)
{
    Range range{0.0f, 999999.0f};
    for (int b = 1; b <= s.count; ++b) {
        // The close as a percentage of the overlay's close at the same bar; overlay must hold at
        // least s.count bars.
        out(1, b) = f(double(s.C(b)) / sources.overlay->C(b) * 100.0);
        range.take(out(1, b));
    }
    keep(range.largest - range.smallest);
}

void confidence(const Series& s, const Sources&, Lines& out)
{
    // Volume per thousand trades: V/(T·0.001), or 0 with no trades.
    auto size = [&](int b) { return s.T(b) > 0 ? s.V(b) / (s.T(b) * 0.001) : 0.0; };
    int start = 0;
    double total = 0;
    // start is the first bar, searched below count, that has a positive size.
    for (int i = 1; i < s.count && start == 0; ++i) {
        total = size(i);
        if (total > 0)
            start = i;
    }
    out(1, start) = f(total);
    double largest = -999999, smallest = 999999;
    for (int b = start + 1; b <= s.count; ++b) {
        if (s.T(b) > 0)
            total += s.C(b) > s.C(b - 1) ? size(b) : -size(b);
        out(1, b) = f(total);
        largest = std::max(largest, total);
        smallest = std::min(smallest, total);
    }
    // Equal extremes use 0 as the floor, and two zero extremes use 1 as the ceiling. Values are
    // then rescaled so that smallest maps to 0 and largest to 100.
    if (largest == smallest)
        smallest = 0;
    if (largest == 0 && smallest == 0)
        largest = 1;
    for (int b = start; b <= s.count; ++b)
        out(1, b) = f((out(1, b) - smallest) / (largest - smallest) * 100.0);
}

void parity(const Series& s, const Sources& sources, Lines& out)
{
    const int last = s.count;
    // Both index files end on the same day in the benchmark's folder.
    const std::vector<PriceBar> a = lastRecords(sources.firstIndexFile, last);
    const std::vector<PriceBar> b = lastRecords(sources.secondIndexFile, last);
    // Only as many bars as the shorter file gives are written.
    const int n = static_cast<int>(std::min(a.size(), b.size()));
    float v = 0, smallest = 999999;
    for (int i = 1; i <= n; ++i) {
        const float x = a[std::size_t(i - 1)].Close;
        // A non-positive first close writes 0 but leaves v at its last valid ratio, or at 0 if
        // none has come yet, for the minimum.
        if (x > 0) {
            v = f(double(b[std::size_t(i - 1)].Close) / x * 100.0);
            out(1, i) = v;
        } else {
            out(1, i) = 0;
        }
        smallest = std::min(smallest, v);
    }
    // Shifted down by the smallest ratio and clamped at 0: ratios 120, 110 and 130 become 10, 0
    // and 20.
    for (int i = 1; i <= n; ++i)
        out(1, i) = std::max(f(double(out(1, i)) - smallest), 0.0f);
}

void tramLines(const Series& s, const Sources&, Lines& out)
{
    const int n = 21;
    regression(s, n, out, 1);
    for (int t = n; t <= s.count; ++t) {
        double range = 0;
        for (int b = t - n + 1; b <= t; ++b)
            range += double(s.H(b)) - s.L(b);
        range /= n;
        const double line = out(1, t);
        out(1, t) = f(line + range);
        out(2, t) = f(line - range);
    }
}

// Row numbers not in this table have no baseline. Template arguments pick the variant: periods,
// line side or histogram form.
const std::map<int, Baseline> rows{
    {1, rsi},
    {2, stochastic<false>},
    {4, stochastic<true>},
    {6, exponentialAverage<21>},
    {7, macd<false>},
    {9, macd<true>},
    {10, bollinger},
    {13, tradingBands},
    {16, directionalLine<1>},
    {17, directionalLine<2>},
    {18, directionalIndex},
    {19, averageDirectional},
    {20, averageDirectionalRating},
    {21, parabolic},
    {22, divergingMomentum},
    {23, volumeAverage},
    {24, moneyFlow},
    {25, multipleAverage},
    {27, momentum},
    {28, onBalanceVolume},
    {29, priceOscillator<false>},
    {30, priceOscillator<true>},
    {31, percentPriceVolume},
    {32, rateOfChange},
    {33, swingIndex<false>},
    {34, swingIndex<true>},
    {35, gannSwingChart},
    {36, williams},
    {37, atr},
    {38, exponentialAverage<10>},
    {39, exponentialAverage<15>},
    {40, exponentialAverage<25>},
    {41, linearRegression<14>},
    {42, rangeIndicator<1>},
    {45, rangeIndicator<-1>},
    {48, transactions},
    {49, transactionsHistogram},
    {50, commodityChannel},
    {51, biorhythms},
    {55, accumulation},
    {56, worldWide},
    {58, worldWideHistogram},
    {61, rateOfReturn},
    {62, crossover},
    {64, trix},
    {66, force},
    {67, elderRay<true>},
    {68, elderRay<false>},
    {70, regressionPair<10, 30>},
    {72, smoothedOnBalanceVolume},
    {74, atrStop<true>},
    {75, atrStop<false>},
    {76, kestrel},
    {78, coppock<false>},
    {79, coppock<true>},
    {80, hull},
    {81, profitTaker},
    {82, trailingStop},
    {83, bigMoneyIndex},
    {84, bigMoneyBarometer},
    {85, relativeStrength},
    {86, confidence},
    {87, exponentialAverage<28>},
    {88, smoothedRateOfChange},
    {89, parity},
    {91, regressionPair<42, 72>},
    {93, tramLines},
};

} // namespace

Baseline baselineFor(int id)
{
    const auto found = rows.find(id);
    // An unknown id gives a null function.
    return found == rows.end() ? nullptr : found->second;
}

} // namespace baselines
