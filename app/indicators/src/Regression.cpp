// The linear regression family: the regression indicator (a least-squares
// polynomial of the last closes, taken at the newest bar), the two-line
// crossovers built on it, the range indicators, and the straight-line fit
// of the chart's regression tool. The fits read their points from the work
// buffer: x in column 1, y in column 2.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <platform/msgbox.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace indicators {
namespace {

using namespace Internal;

constexpr int MaxDegree = 6;

struct Polynomial {
    int degree = 0;
    std::array<float, MaxDegree + 1> coefficients{};
};

// The normal equations of a fit of degree Degree: rows 0..Degree, columns
// 0..Degree + 1, the last column the right-hand side. The degree is fixed at
// compile time so that every loop over the rows unrolls and the sums stay in
// registers.
template <int Degree>
struct NormalMatrix {
    static constexpr int Rows = Degree + 1;
    float cells[Rows][Rows + 1] = {};
};

// Reduces the matrix in place until its last column holds the solution.
// Rows are never exchanged: a zero pivot is a fault.
template <int Degree>
[[gnu::always_inline]] inline void SolveGaussJordan(NormalMatrix<Degree>& m)
{
    // Unrolled whole, so that the cells live in registers.
    constexpr int rows = NormalMatrix<Degree>::Rows;
#pragma GCC unroll 8
    for (int i = 0; i < rows; ++i) {
        const float pivot = m.cells[i][i];
#pragma GCC unroll 8
        for (int c = 0; c < rows + 1; ++c)
            m.cells[i][c] = single(divide(m.cells[i][c], pivot));
#pragma GCC unroll 8
        for (int j = 0; j < rows; ++j) {
            if (j == i)
                continue;
            const float factor = m.cells[j][i];
#pragma GCC unroll 8
            for (int c = 0; c < rows + 1; ++c)
                m.cells[j][c] = single(m.cells[j][c] - double(factor) * m.cells[i][c]);
        }
    }
}

float EvaluatePolynomial(const Polynomial& p, float x)
{
    float sum = 0;
    float power = 1;
    for (int i = 0; i <= p.degree; ++i) {
        sum = single(sum + double(power) * p.coefficients[std::size_t(i)]);
        power = single(double(power) * x);
    }
    return sum;
}

// The least-squares polynomial of degree Degree through the points (x_k,
// y_k), k = 1..count, by the normal equations; every power in double, every
// sum in a single (a sum beyond single precision is a fault). The x values
// come from work rows 1..count, and the left-hand side depends on them only,
// so a regression whose windows share them builds it once and solves once
// per window.
template <class A, int Degree>
class FitPolynomial {
public:
    static constexpr int Rows = Degree + 1;

    explicit FitPolynomial(int count)
        : m_count(count)
        , m_powers(std::size_t(std::max(count, 0)) * std::size_t(Rows))
    {
        double power[2 * Degree + 1];
        for (int k = 1; k <= count; ++k) {
            const double x = A::work(k, 1);
            for (int e = 0; e <= 2 * Degree; ++e)
                power[e] = std::pow(x, e);
            for (int i = 0; i < Rows; ++i) {
                for (int j = 0; j < Rows; ++j)
                    m_left.cells[i][j] = single(m_left.cells[i][j] + power[i + j]);
                m_powers[std::size_t(k - 1) * std::size_t(Rows) + std::size_t(i)] = power[i];
            }
        }
    }

    // The coefficients for the y values y(1)..y(count).
    template <class Y>
    [[gnu::always_inline]] Polynomial solve(Y&& y) const
    {
        NormalMatrix<Degree> m = m_left;
        float right[Rows] = {};
        const double* powers = m_powers.data();
        for (int k = 1; k <= m_count; ++k, powers += Rows) {
            const double yk = y(k);
#pragma GCC unroll 8
            for (int i = 0; i < Rows; ++i)
                right[i] = single(right[i] + powers[i] * yk);
        }
#pragma GCC unroll 8
        for (int i = 0; i < Rows; ++i)
            m.cells[i][Rows] = right[i];
        SolveGaussJordan(m);
        Polynomial p;
        p.degree = Degree;
        for (int i = 0; i < Rows; ++i)
            p.coefficients[std::size_t(i)] = m.cells[i][Rows];
        return p;
    }

private:
    int m_count;
    std::vector<double> m_powers; // x_k^i at (k - 1) * Rows + i
    NormalMatrix<Degree> m_left;
};

struct RegressionSettings {
    int period;
    int degree;
    int shift;
};

// The shift is not read while another routine runs the regression into its
// own matrix.
RegressionSettings readRegression(const IndicatorSlot& head, bool withShift)
{
    return {regressionPeriod(head.Value1), regressionDegree(head.Value2), withShift ? wholeSetting(head.Value6) : 0};
}

bool regression(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    IndicatorSlot& head = slotAt(slots, index);
    const bool intoLineOne = calcState().Mode.RegressionInProgress;
    const RegressionSettings s = readRegression(head, !intoLineOne);
    if (!regressionLine(bars, values, intoLineOne ? 1 : index, s.period, s.degree, head.LastBar))
        return false;
    if (intoLineOne)
        return true;
    // Written for numbers-only callers as well.
    head.FirstValidBar = static_cast<float>(s.period);
    head.HShift = 0;
    if (s.shift != 0) {
        head.HShift = static_cast<int16_t>(s.shift);
        ShiftIndicatorColumns(values, slots, index);
    }
    return true;
}

// Two regression lines, each from its own slot's settings.
bool regressionPair(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return CalculateInds::CalculateLRI(bars, values, slots, index)
           && CalculateInds::CalculateLRI(bars, values, slots, index + 1);
}

// The range indicators: the regression line, an outer band three average
// true ranges beyond it and a stop that follows the inner band (2.5 ranges
// the other side) while the line moves away from it, and falls back onto
// the line when the line crosses it. `side` is +1 rising, -1 falling.
bool rangeIndicator(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index,
                    int side)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    // Line 1 the regression line, line 2 the average true range, line 3 the
    // inner band.
    IndicatorValues a(3, last);
    ModeFlag intoLineOne(calcState().Mode.RegressionInProgress);
    if (!CalculateInds::CalculateLRI(bars, a, slots, index) || !CalculateInds::CalculateATR(bars, a, slots, index))
        return false;
    const int n = wholeSetting(head.Value1);
    const int first = wholeSetting(double(head.Value1) + 1.0);
    const bool fits = n >= 1 && linesFit(a, 1, 3, n, last) && linesFit(values, index, 3, first, last);
    withAccess(fits, [&]<class A>() {
        for (int i = n; i <= last; ++i)
            A::put(a, 3, i, A::get(a, 1, i) - side * 2.5 * A::get(a, 2, i));
        float stop = 0;
        for (int i = first; i <= last; ++i) {
            const float line = A::get(a, 1, i);
            const float inner = A::get(a, 3, i);
            A::put(values, index, i, line);
            A::put(values, index + 1, i, line + side * 3.0 * A::get(a, 2, i));
            if (side * (double(line) - stop) > 0) {
                if (side * (double(inner) - stop) > 0)
                    stop = inner;
            } else {
                stop = line;
            }
            A::put(values, index + 2, i, stop);
        }
        return true;
    });
    const float firstBar = rangeIndicatorFirstBar(head, 1);
    for (int k = 0; k < 3; ++k)
        slotAt(slots, index + k).FirstValidBar = firstBar;
    return true;
}

bool rising(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return rangeIndicator(bars, values, slots, index, +1);
}

bool falling(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    return rangeIndicator(bars, values, slots, index, -1);
}

} // namespace

int Internal::regressionPeriod(float setting)
{
    const int period = wholeSetting(setting);
    return period < 2 ? 14 : period;
}

int Internal::regressionDegree(float setting)
{
    return setting > MaxDegree || setting < 1 ? 1 : wholeSetting(setting);
}

namespace {

// Each window's fit is solved and taken at its newest bar. A checked run
// puts the window's closes into work column 2 and fits them from there; a
// plain run, which cannot fault reading them, fits the closes directly.
template <class A, int Degree>
bool regressionWindows(const BarView& bars, IndicatorValues& target, int line, int n, int lastBar)
{
    constexpr bool plain = std::is_same_v<A, PlainAccess>;
    for (int j = 1; j <= n; ++j)
        A::setWork(j, 1, j);
    std::optional<FitPolynomial<A, Degree>> fit;
    for (int i = 1; i <= lastBar - n + 1; ++i) {
        if constexpr (!plain) {
            for (int j = 1; j <= n; ++j)
                A::setWork(j, 2, A::close(bars, i + j - 1));
        }
        auto y = [&](int k) -> double {
            if constexpr (plain)
                return A::close(bars, i + k - 1);
            return A::work(k, 2);
        };
        Polynomial p;
        const bool fitted = trap([&] {
            if (!fit)
                fit.emplace(n);
            p = fit->solve(y);
            return true;
        });
        if (!fitted) {
            tellUser("No regression indicator can be calculated for this data.", platform::MB_OKOnly, "");
            return false;
        }
        A::put(target, line, i + n - 1, EvaluatePolynomial(p, static_cast<float>(n)));
    }
    return true;
}

template <class A>
bool regressionOfDegree(const BarView& bars, IndicatorValues& target, int line, int n, int degree, int lastBar)
{
    switch (degree) {
    case 1: return regressionWindows<A, 1>(bars, target, line, n, lastBar);
    case 2: return regressionWindows<A, 2>(bars, target, line, n, lastBar);
    case 3: return regressionWindows<A, 3>(bars, target, line, n, lastBar);
    case 4: return regressionWindows<A, 4>(bars, target, line, n, lastBar);
    case 5: return regressionWindows<A, 5>(bars, target, line, n, lastBar);
    case 6: return regressionWindows<A, 6>(bars, target, line, n, lastBar);
    default: fault();
    }
}

} // namespace

bool Internal::regressionLine(const BarView& bars, IndicatorValues& target, int line, int period, int degree,
                              int lastBar)
{
    const int n = period;
    if (n > lastBar - 5) {
        tellUser("A minimum of " + std::to_string(n + 6) + " periods must be loaded to display an LRI of "
                     + std::to_string(n) + " periods.",
                 platform::MB_Critical, "LRI Error");
        return false;
    }
    const bool fits = n >= 1 && workFits(1, n) && barsFit(bars, 1, lastBar, CloseField)
                      && linesFit(target, line, 1, n, lastBar);
    return withAccess(fits,
                      [&]<class A>() { return regressionOfDegree<A>(bars, target, line, n, degree, lastBar); });
}

float Internal::regressionFirstBar(const IndicatorSlot& head, int)
{
    const RegressionSettings s = readRegression(head, true);
    return shiftedFirstBar(static_cast<float>(s.period), s.shift);
}

float Internal::regressionCrossoverFirstBar(const IndicatorSlot& head, int line)
{
    if (line == 1)
        return regressionFirstBar(head, 1);
    return static_cast<float>(regressionPeriod(head.Value3));
}

float Internal::rangeIndicatorFirstBar(const IndicatorSlot& head, int)
{
    return single(double(head.Value1) + 1.0);
}

bool CalculateInds::CalculateLRI(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                 int index)
{
    return trapped(regression, bars, values, slots, index);
}

bool CalculateInds::CalculateLRX(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                 int index)
{
    return trapped(regressionPair, bars, values, slots, index);
}

bool CalculateInds::CalculateWealthAccumulatorShort(const BarView& bars, IndicatorValues& values,
                                                    std::span<IndicatorSlot> slots, int index)
{
    return trapped(regressionPair, bars, values, slots, index);
}

bool CalculateInds::CalculateRIR(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                 int index)
{
    return trapped(rising, bars, values, slots, index);
}

bool CalculateInds::CalculateRIF(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                 int index)
{
    return trapped(falling, bars, values, slots, index);
}

namespace {

// The x sums depend on the count alone: summed once, in Singles as the fit
// sums them, for every count the work rows allow.
struct XSums {
    std::array<float, WorkRows + 1> sx{}, sxx{};
};

const XSums& xSums()
{
    static const XSums xs = [] {
        XSums t;
        for (int row = 1; row <= WorkRows; ++row) {
            t.sx[std::size_t(row)] = single(t.sx[std::size_t(row - 1)] + double(row));
            t.sxx[std::size_t(row)] = single(t.sxx[std::size_t(row - 1)] + double(row) * row);
        }
        return t;
    }();
    return xs;
}

// A fit's running sums, each rounded to a Single after every row (that
// rounding decides the line), and the plain double sums of the points and
// of their squares.
struct FitSums {
    float sxy = 0;
    float sy = 0;
    double sum = 0;
    double squares = 0;
};

inline void addRow(FitSums& f, double row, double y)
{
    f.sxy = static_cast<float>(f.sxy + row * y);
    f.sy = static_cast<float>(f.sy + y);
}

// Points no larger than this cannot take a running sum beyond a Single
// within the work rows (the sum of row x point over 1500 rows, with room to
// spare for the rounding), so their rows need no check.
constexpr double kUncheckedPoint = double(FLT_MAX) / (double(WorkRows) * (WorkRows + 1));

bool uncheckedPoints(const float* points, int count)
{
    // Compared as Singles: a NaN fails the comparison as an infinity does.
    const auto limit = static_cast<float>(kUncheckedPoint);
    Ints4 fits = ~Ints4{};
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        Ints4 four;
        std::memcpy(&four, points + i, sizeof four);
        four &= INT32_MAX;
        fits &= std::bit_cast<Floats4>(four) <= limit;
    }
    bool small = (fits[0] & fits[1] & fits[2] & fits[3]) != 0;
    for (; i < count; ++i)
        small = small && std::fabs(points[i]) <= limit;
    return small;
}

// The sums of rows 1..count with the fit's own checks: a point or a sum
// beyond a Single faults, as it would have at the first that did not fit.
FitSums checkedSums(const float* points, int count)
{
    SingleSteps step;
    FitSums f;
    for (int row = 1; row <= count; ++row) {
        const double y = step(points[row - 1]);
        f.sxy = step(f.sxy + double(row) * y);
        f.sy = step(f.sy + y);
        f.sum += y;
        f.squares += y * y;
    }
    step.check();
    return f;
}

// The line through the sums of count rows.
void finishFit(const FitSums& f, int count, float& first, float& last)
{
    const XSums& xs = xSums();
    const double sx = xs.sx[std::size_t(count)];
    const double sxx = xs.sxx[std::size_t(count)];
    const double denominator = sx * sx - double(count) * sxx;
    const double sxy = f.sxy;
    const double sy = f.sy;
    const float slope = single(divide(sx * sy - double(count) * sxy, denominator));
    const float intercept = single(divide(sx * sxy - sxx * sy, denominator));
    first = single(double(slope) + intercept);
    last = single(double(slope) * count + intercept);
}

// Fits side by side, two to a register: one fit's running sum waits on its
// rounding at every row, eight keep the processor busy. Row r of the buffer
// holds the fits' points of row r + 1, zeros past a fit's end (adding a zero
// leaves every sum as it was). The y sums add in Singles straight away: a
// Single rounding of the double sum of two Singles is the sum rounded once.
constexpr int kSideBySide = 8;

void addRowsSideBySide(const float* buffer, int rows, std::array<FitSums, kSideBySide>& out)
{
#if defined(__SSE2__)
    __m128d sxy[4], sum[4], squares[4];
    __m128 sy[2];
    for (std::size_t k = 0; k < 4; ++k)
        sxy[k] = sum[k] = squares[k] = _mm_setzero_pd();
    sy[0] = sy[1] = _mm_setzero_ps();
    __m128d row = _mm_set1_pd(1.0);
    const __m128d one = _mm_set1_pd(1.0);
    for (int r = 0; r < rows; ++r, row = _mm_add_pd(row, one)) {
#pragma GCC unroll 2
        for (std::size_t q = 0; q < 2; ++q) {
            const __m128 four = _mm_loadu_ps(buffer + kSideBySide * r + 4 * q);
            sy[q] = _mm_add_ps(sy[q], four);
            const __m128d ys[2] = {_mm_cvtps_pd(four), _mm_cvtps_pd(_mm_movehl_ps(four, four))};
#pragma GCC unroll 2
            for (std::size_t h = 0; h < 2; ++h) {
                const std::size_t k = 2 * q + h;
                sxy[k] = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_add_pd(sxy[k], _mm_mul_pd(row, ys[h]))));
                sum[k] = _mm_add_pd(sum[k], ys[h]);
                squares[k] = _mm_add_pd(squares[k], _mm_mul_pd(ys[h], ys[h]));
            }
        }
    }
    for (std::size_t k = 0; k < 4; ++k) {
        std::array<double, 2> x{}, total{}, square{};
        std::array<float, 4> y{};
        _mm_storeu_pd(x.data(), sxy[k]);
        _mm_storeu_pd(total.data(), sum[k]);
        _mm_storeu_pd(square.data(), squares[k]);
        _mm_storeu_ps(y.data(), sy[k / 2]);
        for (std::size_t h = 0; h < 2; ++h)
            out[2 * k + h] = {float(x[h]), y[2 * (k % 2) + h], total[h], square[h]};
    }
#else
    for (std::size_t l = 0; l < kSideBySide; ++l) {
        FitSums f;
        for (int r = 0; r < rows; ++r) {
            const double y = buffer[kSideBySide * r + l];
            addRow(f, double(r + 1), y);
            f.sum += y;
            f.squares += y * y;
        }
        out[l] = f;
    }
#endif
}

} // namespace

bool CalculateInds::CalculateRegressionLine(std::span<const float> points, float& first, float& last, int count)
{
    return trap([&] {
        // The points go straight into the fit: what the work rows would
        // refuse (too many rows, a value beyond a Single) is refused first.
        if (count < 1 || count > static_cast<int>(points.size()) || count > WorkRows)
            fault();
        FitSums f;
        if (uncheckedPoints(points.data(), count)) {
            for (int row = 1; row <= count; ++row)
                addRow(f, double(row), points[std::size_t(row - 1)]);
        } else {
            f = checkedSums(points.data(), count);
        }
        float atFirst = 0, atLast = 0;
        finishFit(f, count, atFirst, atLast);
        first = atFirst;
        last = atLast;
        return true;
    });
}

void CalculateInds::CalculateRegressionLines(const BarView& bars, std::span<const RegressionStretch> stretches,
                                             std::span<RegressionFit> fits)
{
    const std::size_t count = std::min(stretches.size(), fits.size());
    // The fits that can be made, the longest first: fits side by side each
    // take as long as the longest of them, so the long ones go together.
    thread_local std::vector<int> order;
    order.clear();
    for (std::size_t i = 0; i < count; ++i) {
        fits[i] = RegressionFit{};
        const RegressionStretch& s = stretches[i];
        if (bars.hasClose() && s.count >= 1 && s.count <= WorkRows && bars.hasBar(s.first) &&
            bars.hasBar(s.first + s.count - 1))
            order.push_back(int(i));
    }
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return stretches[std::size_t(a)].count > stretches[std::size_t(b)].count; });
    thread_local std::vector<float> buffer;
    for (std::size_t g = 0; g < order.size(); g += kSideBySide) {
        const std::size_t lanes = std::min<std::size_t>(kSideBySide, order.size() - g);
        const int rows = stretches[std::size_t(order[g])].count;
        // Every lane is written, its rows past its fit's end (and the lanes
        // no fit takes) with zeros.
        if (buffer.size() < std::size_t(rows) * kSideBySide)
            buffer.resize(std::size_t(rows) * kSideBySide);
        for (std::size_t l = 0; l < kSideBySide; ++l) {
            const int filled = l < lanes ? stretches[std::size_t(order[g + l])].count : 0;
            float* column = buffer.data() + l;
            if (filled > 0) {
                const int first = stretches[std::size_t(order[g + l])].first;
#pragma GCC unroll 4
                for (int r = 0; r < filled; ++r)
                    column[std::size_t(r) * kSideBySide] = bars.close(first + r);
            }
#pragma GCC unroll 4
            for (int r = filled; r < rows; ++r)
                column[std::size_t(r) * kSideBySide] = 0.0f;
        }
        const bool unchecked = uncheckedPoints(buffer.data(), rows * kSideBySide);
        std::array<FitSums, kSideBySide> sums{};
        if (unchecked)
            addRowsSideBySide(buffer.data(), rows, sums);
        for (std::size_t l = 0; l < lanes; ++l) {
            const int i = order[g + l];
            const RegressionStretch& s = stretches[std::size_t(i)];
            RegressionFit& fit = fits[std::size_t(i)];
            fit.fitted = trap([&] {
                FitSums f = sums[l];
                // Larger closes (or a NaN) take the checked sums.
                if (!unchecked) {
                    std::vector<float> closes(std::size_t(s.count));
                    for (int r = 0; r < s.count; ++r)
                        closes[std::size_t(r)] = bars.close(s.first + r);
                    f = checkedSums(closes.data(), s.count);
                }
                finishFit(f, s.count, fit.first, fit.last);
                fit.sum = f.sum;
                fit.squares = f.squares;
                return true;
            });
            if (!fit.fitted)
                fit = RegressionFit{};
        }
    }
}

} // namespace indicators
