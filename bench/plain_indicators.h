#pragma once
// Eleven indicators that the common technical-analysis libraries share with
// the engine, written the way such a library writes them: one function per
// indicator, a straight loop over the bar records in double precision, the
// windowed extremes kept with the index of the extreme and looked for again
// only when it leaves the window, and no check of any kind. Each computes
// the engine's formula for the indicator (its seeds, windows, guards and
// scaling), so the two agree to rounding, but none of the system's code runs
// here: this is the floor the engine is measured against.
//
// Bars are read from any record with Open, High, Low and Close fields, bar b
// (1-based) at records[b - 1]; a line is a vector indexed by bar, element 0
// unused, holding floats as the engine stores them.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace plainind {

using Line = std::vector<float>;

template <class Bar>
struct Prices {
    std::span<const Bar> records;
    int count() const { return static_cast<int>(records.size()); }
    double close(int b) const { return records[std::size_t(b - 1)].Close; }
    double high(int b) const { return records[std::size_t(b - 1)].High; }
    double low(int b) const { return records[std::size_t(b - 1)].Low; }
};

// Room in every line for bars 1..count.
template <class... Lines>
void ensure(int count, Lines&... lines)
{
    ((lines.size() < std::size_t(count) + 1 ? lines.resize(std::size_t(count) + 1) : void()), ...);
}

// Simple average of the closes over n, from bar n.
template <class Bar>
void sma(const Prices<Bar>& p, int n, Line& out)
{
    ensure(p.count(), out);
    double sum = 0;
    for (int b = 1; b <= n; ++b)
        sum += p.close(b);
    out[std::size_t(n)] = float(sum / n);
    for (int b = n + 1; b <= p.count(); ++b) {
        sum += p.close(b) - p.close(b - n);
        out[std::size_t(b)] = float(sum / n);
    }
}

// Exponential average of the closes over n, seeded with the simple average
// of the first n, from bar n.
template <class Bar>
void ema(const Prices<Bar>& p, int n, Line& out)
{
    ensure(p.count(), out);
    const double a = 2.0 / (n + 1.0);
    double sum = 0;
    for (int b = 1; b <= n; ++b)
        sum += p.close(b);
    double e = sum / n;
    out[std::size_t(n)] = float(e);
    for (int b = n + 1; b <= p.count(); ++b) {
        e = a * p.close(b) + (1.0 - a) * e;
        out[std::size_t(b)] = float(e);
    }
}

// Linearly weighted average of the closes over n (the newest weighs n),
// from bar n: the weighted sum slides by adding n times the new close and
// taking off the plain sum of the window it leaves.
template <class Bar>
void wma(const Prices<Bar>& p, int n, Line& out)
{
    ensure(p.count(), out);
    const double divider = n * (n + 1.0) / 2.0;
    double weighted = 0, plain = 0;
    for (int j = 1; j <= n; ++j) {
        weighted += j * p.close(j);
        plain += p.close(j);
    }
    out[std::size_t(n)] = float(weighted / divider);
    for (int b = n + 1; b <= p.count(); ++b) {
        weighted += n * p.close(b) - plain;
        plain += p.close(b) - p.close(b - n);
        out[std::size_t(b)] = float(weighted / divider);
    }
}

// MACD of the close (periods fast < slow, trigger period t) as the engine
// draws it: each average starts from the first close and runs over its
// first window, the line is ten times their difference from the slow
// period, raised by its lowest value, and the trigger is its exponential
// average started from its first value.
template <class Bar>
void macd(const Prices<Bar>& p, int fast, int slow, int t, Line& line, Line& trigger)
{
    const int last = p.count();
    ensure(last, line, trigger);
    const double af = 2.0 / (fast + 1.0), as = 2.0 / (slow + 1.0), at = 2.0 / (t + 1.0);
    double ef = p.close(1), es = p.close(1);
    double lowest = 999999.0;
    for (int b = 1; b <= last; ++b) {
        const double c = p.close(b);
        ef = af * c + (1.0 - af) * ef;
        es = as * c + (1.0 - as) * es;
        if (b >= slow) {
            const double m = 10.0 * (ef - es);
            line[std::size_t(b)] = float(m);
            lowest = std::min(lowest, m);
        }
    }
    const double offset = std::fabs(lowest);
    double e = 0;
    for (int b = slow; b <= last; ++b) {
        const double m = line[std::size_t(b)] + offset;
        line[std::size_t(b)] = float(m);
        e = b == slow ? m : at * m + (1.0 - at) * e;
        if (b >= slow + t - 1)
            trigger[std::size_t(b)] = float(e);
    }
}

// Wilder's relative strength index over n, 0 to 1, from bar n + 1; an
// average loss of 0 counts as the average gain, and both 0 as 1.
template <class Bar>
void rsi(const Prices<Bar>& p, int n, Line& out)
{
    ensure(p.count(), out);
    double gain = 0, loss = 0;
    for (int b = 2; b <= n + 1; ++b) {
        const double change = p.close(b) - p.close(b - 1);
        (change >= 0 ? gain : loss) += std::fabs(change);
    }
    gain /= n;
    loss /= n;
    for (int b = n + 1; b <= p.count(); ++b) {
        if (b > n + 1) {
            const double change = p.close(b) - p.close(b - 1);
            gain = (gain * (n - 1) + (change >= 0 ? change : 0.0)) / n;
            loss = (loss * (n - 1) + (change >= 0 ? 0.0 : -change)) / n;
        }
        if (loss == 0)
            loss = gain;
        if (gain == 0 && loss == 0)
            gain = loss = 1;
        out[std::size_t(b)] = float(1.0 - 1.0 / (1.0 + gain / loss));
    }
}

// The highest high and lowest low of the window of n bars ending at each
// bar from n on, handed to each(bar, high, low). The index of each extreme
// is kept; the window is searched again only when that bar leaves it.
template <class Bar, class Each>
void windowExtremes(const Prices<Bar>& p, int n, Each&& each)
{
    int highest = 0, lowest = 0;
    double high = 0, low = 0;
    for (int b = n; b <= p.count(); ++b) {
        const int first = b - n + 1;
        if (highest < first) {
            highest = first;
            for (int k = first + 1; k <= b; ++k)
                if (p.high(k) >= p.high(highest))
                    highest = k;
            high = p.high(highest);
        } else if (p.high(b) >= high) {
            highest = b;
            high = p.high(b);
        }
        if (lowest < first) {
            lowest = first;
            for (int k = first + 1; k <= b; ++k)
                if (p.low(k) <= p.low(lowest))
                    lowest = k;
            low = p.low(lowest);
        } else if (p.low(b) <= low) {
            lowest = b;
            low = p.low(b);
        }
        each(b, high, low);
    }
}

// Simple average over s of src's bars from..last, into out from from + s - 1.
inline void smaOfLine(const Line& src, int from, int last, int s, Line& out)
{
    double sum = 0;
    for (int b = from; b <= last; ++b) {
        sum += src[std::size_t(b)];
        if (b >= from + s)
            sum -= src[std::size_t(b - s)];
        if (b >= from + s - 1)
            out[std::size_t(b)] = float(sum / s);
    }
}

// The stochastic %K over n smoothed by a simple average over s (line 1)
// and its simple average over t (the trigger, line 2); a window without a
// range gives the close less the low.
template <class Bar>
void stochastic(const Prices<Bar>& p, int n, int s, int t, Line& raw, Line& k, Line& d)
{
    const int last = p.count();
    ensure(last, raw, k, d);
    windowExtremes(p, n, [&](int b, double high, double low) {
        const double range = high - low, above = p.close(b) - low;
        raw[std::size_t(b)] = float(range > 0 ? above / range : above);
    });
    smaOfLine(raw, n, last, s, k);
    smaOfLine(k, n + s - 1, last, t, d);
}

// Bollinger bands over n: the simple average and, above and below it, the
// given multiples of the sample standard deviation of the window.
template <class Bar>
void bollinger(const Prices<Bar>& p, int n, double upper, double lower, Line& centre, Line& top, Line& bottom)
{
    const int last = p.count();
    ensure(last, centre, top, bottom);
    double sum = 0, squares = 0;
    for (int b = 1; b <= last; ++b) {
        const double c = p.close(b);
        sum += c;
        squares += c * c;
        if (b > n) {
            const double leaving = p.close(b - n);
            sum -= leaving;
            squares -= leaving * leaving;
        }
        if (b >= n) {
            const double mean = sum / n;
            const double deviation = std::sqrt(std::fabs((n * squares - sum * sum) / (n * (n - 1.0))));
            centre[std::size_t(b)] = float(mean);
            top[std::size_t(b)] = float(mean + upper * deviation);
            bottom[std::size_t(b)] = float(mean - lower * deviation);
        }
    }
}

// Wilder's average true range over n from bar n, started from the true
// ranges of bars 2 to n over n.
template <class Bar>
void atr(const Prices<Bar>& p, int n, Line& out)
{
    ensure(p.count(), out);
    auto trueRange = [&](int b) {
        const double high = p.high(b), low = p.low(b), previous = p.close(b - 1);
        return std::max({high - low, std::fabs(high - previous), std::fabs(low - previous)});
    };
    double total = 0;
    for (int b = 2; b <= n; ++b)
        total += trueRange(b);
    double average = total / n;
    out[std::size_t(n)] = float(average);
    for (int b = n + 1; b <= p.count(); ++b) {
        average = ((n - 1) * average + trueRange(b)) / n;
        out[std::size_t(b)] = float(average);
    }
}

// Williams %R over n as the engine shows it, 0 to 1 from the window's low to
// its high, never below 0.0001.
template <class Bar>
void williams(const Prices<Bar>& p, int n, Line& out)
{
    ensure(p.count(), out);
    windowExtremes(p, n, [&](int b, double high, double low) {
        const double range = high - low, fromHigh = high - p.close(b);
        const double value = 1.0 - (range > 0 ? fromHigh / range : fromHigh);
        out[std::size_t(b)] = float(value <= 0 ? 0.0001 : value);
    });
}

// Of a bar's movements up and down only the larger counts; equal ones
// cancel.
template <class T>
void largerMoveOnly(T& up, T& down)
{
    if (up > 0 && down > 0) {
        if (up == down)
            up = down = 0;
        else if (up < down)
            up = 0;
        else
            down = 0;
    }
}

// Wilder's average directional index over n as the engine draws it, from
// bar 2n: the movements up and down and the true ranges summed over their
// first n - 1 bars and then smoothed the Wilder way, the directional lines
// their ratios to the ranges (a range sum of 0 counts as 1), the index 100
// times the lines' difference over their sum (a sum of 0 counts as 1), and
// its average started from the first n indexes.
template <class Bar>
void adx(const Prices<Bar>& p, int n, Line& out)
{
    const int last = p.count();
    ensure(last, out);
    double plus = 0, minus = 0, ranges = 0, average = 0;
    for (int k = 1; k <= last - 1; ++k) {
        double up = p.high(k + 1) - p.high(k), down = p.low(k) - p.low(k + 1);
        up = up > 0 ? up : 0;
        down = down > 0 ? down : 0;
        largerMoveOnly(up, down);
        const double previous = p.close(k);
        const double range = std::max({p.high(k + 1) - p.low(k + 1), std::fabs(p.high(k + 1) - previous),
                                       std::fabs(p.low(k + 1) - previous)});
        if (k < n) {
            plus += up;
            minus += down;
            ranges += range;
            continue;
        }
        plus += up - plus / n;
        minus += down - minus / n;
        ranges += range - ranges / n;
        if (ranges == 0)
            ranges = 1;
        const double diPlus = plus / ranges, diMinus = minus / ranges;
        const double both = diPlus + diMinus == 0 ? 1 : diPlus + diMinus;
        const double dx = 100.0 * std::fabs(diPlus - diMinus) / both;
        const int b = k + 1;
        if (b <= 2 * n) {
            average += dx / n;
            if (b == 2 * n)
                out[std::size_t(b)] = float(average);
        } else {
            average = ((n - 1) * average + dx) / n;
            out[std::size_t(b)] = float(average);
        }
    }
}

// The commodity channel index over n from bar n: the typical price's
// distance from its simple average in units of 0.015 times its mean
// deviation over the window (a deviation of 0 counts as 0.00001).
template <class Bar>
void cci(const Prices<Bar>& p, int n, Line& out)
{
    const int last = p.count();
    ensure(last, out);
    std::vector<double> typical(std::size_t(last) + 1);
    for (int b = 1; b <= last; ++b)
        typical[std::size_t(b)] = (p.high(b) + p.low(b) + p.close(b)) / 3.0;
    double sum = 0;
    for (int b = 1; b <= last; ++b) {
        sum += typical[std::size_t(b)];
        if (b > n)
            sum -= typical[std::size_t(b - n)];
        if (b < n)
            continue;
        const double average = sum / n;
        double deviation = 0;
        for (int j = b - n + 1; j <= b; ++j)
            deviation += std::fabs(average - typical[std::size_t(j)]);
        deviation /= n;
        if (deviation == 0)
            deviation = 0.00001;
        out[std::size_t(b)] = float((typical[std::size_t(b)] - average) / (deviation * 0.015));
    }
}

} // namespace plainind
