/*
 * Evaluates compiled scan steps against one instrument's price bars. setInstrument points the
 * evaluator at a bar array and resets its calculation cache. TestInstrument then evaluates each
 * step: its two sides become a value and, for a range, a high, both are rounded to four decimals,
 * and the step's operator compares them. Indicator sides are computed into a six-line matrix, with
 * the left side in slot 1 and the right side in slot 4, by the routine matched to the token's base
 * id. Moving averages that depend only on the bars and their own slot are cached, up to 16 per
 * instrument. Marks record which ids ran, for indicatorList.
 */
#include <scan/ScanEvaluation.h>

#include <indicatorsettings/IndicatorSetting.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>

namespace Scan {

namespace CI = indicators::CalculateInds;

namespace {

// What an empty range leaves in a side's value and high: the lowest and
// highest start values. A range with bars gets its true lowest and highest,
// whatever their size.
constexpr double kEmptyPriceLow = 9999, kEmptyPriceHigh = -9999;
constexpr double kEmptyIndicatorLow = 99999, kEmptyIndicatorHigh = -9990;
constexpr double kEmptyVolumeLow = 99999999.0 * 1000, kEmptyVolumeHigh = -999999999.0 * 1000;

// Maps an indicator id to its routine and to a factor applied to the side's value. For example,
// RSI (1) is scaled by 100 and id 23 by 1000.
struct RoutineRow {
    int16_t id;
    CI::Routine routine;
    float multiplier;
};

// The base ids computed by a plain routine; 59, 60, 61 and 83 read more
// than the bars and are handled apart.
constexpr RoutineRow kRoutines[] = {
    {1, CI::CalculateRSI, 100},      {2, CI::CalculateSTO, 100},
    {4, CI::CalculateSTO, 100},      {6, CI::CalculateMA, 1},
    {38, CI::CalculateMA, 1},        {39, CI::CalculateMA, 1},
    {40, CI::CalculateMA, 1},        {7, CI::CalculateMACD, 1},
    {10, CI::CalculateBB, 1},        {13, CI::CalculateTB, 1},
    {16, CI::CalculateDM, 1},        {17, CI::CalculateDM, 1},
    {18, CI::CalculateDX, 1},        {19, CI::CalculateADX, 1},
    {20, CI::CalculateADXR, 1},      {21, CI::CalculatePSAR, 1},
    {22, CI::CalculateDMO, 1},       {23, CI::CalculateMAV, 1000},
    {24, CI::CalculateMFI, 1},       {25, CI::CalculateMA, 1},
    {26, CI::CalculateMA, 1},        {27, CI::CalculateMOM, 1},
    {28, CI::CalculateOBV, 1},       {29, CI::CalculatePO, 1},
    {31, CI::CalculatePPV, 1},       {32, CI::CalculateROC, 1},
    {33, CI::CalculateSwingIndex, 1}, {36, CI::CalculateWilliamsR, 100},
    {37, CI::CalculateATR, 1},       {41, CI::CalculateLRI, 1},
    {48, CI::CalculateVOT, 1},       {49, CI::CalculateVOTH, 1},
    {50, CI::CalculateCCI, 1},       {55, CI::CalculateAD, 1},
    {74, CI::CalculateATRStop, 1},   {75, CI::CalculateATRStop, 1},
    {78, CI::CalculateCoppock, 1},   {80, CI::CalculateHullMA, 1},
    {81, CI::CalculateProfitTaker, 1}, {82, CI::CalculateVolatilityTrailingStop, 1},
    {84, CI::CalculateBigMoneyBarometer, 1}, {88, CI::CalculateSROC, 1},
};

// With CalcOnly set, the moving averages' routine reads the bars and its own
// slot alone and writes its own column alone: it leaves the slot as it
// found it, touches neither the other slots nor the engine's shared work
// state (its work buffer, its directional extremes), so the same slot and
// column before it give the same column after it.
bool averageOfItsOwn(int id, const indicators::IndicatorSlot& slot)
{
    return slot.CalcOnly && (id == 6 || id == 38 || id == 39 || id == 40 || id == 25 || id == 26);
}

// Bit for bit: a routine given the same bits gives the same bits.
template <class T>
bool sameBits(const T& a, const T& b)
{
    // Floats are compared by their bit pattern, so NaN matches NaN and 0.0 differs from -0.0. A
    // slot holding NaN can therefore still match its cached entry.
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    else
        return a == b;
}

// Ties references to the fields in a fixed order. Both slots use this order, so sameSlot compares
// field with field.
auto slotFields(const indicators::IndicatorSlot& s)
{
    return std::tie(s.Label, s.IndicatorId, s.CalcOnly, s.GroupSlot, s.LineCount, s.LineStyle, s.Colour,
                    s.FirstValidBar, s.FirstPlotBar, s.LastBar, s.LastPlotBar, s.LogPrices, s.DisplayArea,
                    s.AreaPosition, s.InPane, s.PlotAsDots, s.ScaleMin, s.ScaleMax, s.ScaleUnit, s.ScaleFactor,
                    s.HShift, s.BarSpacing, s.IsHistogram, s.ValueOffset, s.PriceScaleStart, s.PriceScaleStep,
                    s.Level1, s.Level2, s.Level3, s.Level4, s.Value1, s.Value2, s.Value3, s.Value4, s.Value5,
                    s.Value6, s.PriceScaled, s.SignalColumn);
}
// A field added to the slot must join the comparison above.
static_assert(sizeof(indicators::IndicatorSlot) == 152);

bool sameSlot(const indicators::IndicatorSlot& a, const indicators::IndicatorSlot& b)
{
    // Expands both tuples into parameter packs and folds sameBits over the matching pairs. Every
    // field must match.
    return std::apply(
        [&](const auto&... left) {
            return std::apply([&](const auto&... right) { return (sameBits(left, right) && ...); }, slotFields(b));
        },
        slotFields(a));
}

// The matrix's cells, every line after the other.
std::span<float> cellsOf(indicators::IndicatorValues& values)
{
    // An empty matrix gives an empty span, so nothing is cleared.
    if (values.lines() < 1 || values.bars() < 1)
        return {};
    return {values.cells(1), static_cast<std::size_t>(values.lines()) * static_cast<std::size_t>(values.bars())};
}

// Enough for the distinct averages of any formula a user writes; past it
// the routine runs.
constexpr std::size_t kMostCalculations = 16;

// Maps the extra lines of a multi-line indicator to the id whose routine computes them. For
// example, I_BBL (11) and I_BBU (12) both run routine 10, and indicatorSide then picks the line.
int baseId(int code)
{
    switch (code) {
    case 3: return 2;
    case 5: return 4;
    case 8: return 7;
    case 11:
    case 12: return 10;
    case 14:
    case 15: return 13;
    default: return code;
    }
}

// Price codes run from kPriceOpen to kPriceMid, and indicator codes from 1 to 512.
bool isPrice(int code) { return code >= kPriceOpen && code <= kPriceMid; }
bool isIndicator(int code) { return code >= 1 && code <= 512; }

// The bars of a side: a single bar (first == last) or a range, clamped to
// the loaded bars 1..n; empty when the range is written far end first or
// lies wholly outside them.
struct BarSpan {
    bool range = false;
    int first = 0;
    int last = -1;
    bool empty() const { return last < first; }
};

// Time points count back from the latest bar n. With n = 100, a range from 1 to 5 covers bars 96
// to 100, and a single point 3 is bar 98. A range reaching past the oldest bar is clamped to bar
// 1. A single point that is 0 or lies beyond n gives an empty span, which the side functions read
// as 0.
BarSpan sideBars(int n, int16_t from, int16_t to)
{
    BarSpan span;
    if (from > 0 && to > 0) {
        span.range = true;
        // A range written far end first stays empty but still counts as a range.
        if (to < from)
            return span;
        span.first = std::max(1, n - to + 1);
        span.last = std::min(n, n - from + 1);
        return span;
    }
    const int bar = n - from + 1;
    if (bar >= 1 && bar <= n && from >= 1)
        span.first = span.last = bar;
    return span;
}

} // namespace

// For example, 1.23456 becomes 1.2346.
double RoundTo4(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

ScanEvaluator::ScanEvaluator(std::span<const IndicatorSetting> settings, const indicators::IndicatorFiles* files,
                             float periodFactor)
    : m_settings(settings), m_files(files), m_periodFactor(periodFactor)
{
}

// Bars are indexed from 1, so element 0 is never read, and n is clamped to size − 1. The evaluator
// keeps a pointer to the vector, so the vector must outlive the evaluation. The cache count is
// reset because the cached columns belong to the previous bars. The marks are not reset, so
// indicatorList gathers ids across instruments.
void ScanEvaluator::setInstrument(const std::vector<PriceBar>& bars, int n, std::string code)
{
    m_bars = &bars;
    m_n = std::clamp(n, 0, static_cast<int>(bars.size()) - 1);
    m_code = std::move(code);
    m_view = m_n > 0 ? indicators::BarView::of(std::span<const PriceBar>(bars.data() + 1, static_cast<std::size_t>(m_n)))
                     : indicators::BarView();
    m_calculationCount = 0;
}

double ScanEvaluator::priceAt(int code, int bar) const
{
    const PriceBar& b = (*m_bars)[static_cast<std::size_t>(bar)];
    switch (code) {
    case kPriceOpen: return b.Open;
    case kPriceHigh: return b.High;
    case kPriceLow: return b.Low;
    case kPriceClose: return b.Close;
    // Mid is computed in double: a high of 10 and a low of 6 give 8.
    default: return (double(b.High) - b.Low) / 2 + b.Low;
    }
}

// A single bar sets only value and leaves high at 0. A range sets value to its lowest and high to
// its highest. range is only ever set to true here; the caller starts it false.
void ScanEvaluator::priceSide(int code, int16_t from, int16_t to, double& value, double& high, bool& range) const
{
    const BarSpan span = sideBars(m_n, from, to);
    if (!span.range) {
        value = span.empty() ? 0 : priceAt(code, span.first);
        high = 0;
        return;
    }
    range = true;
    value = kEmptyPriceLow;
    high = kEmptyPriceHigh;
    for (int bar = span.first; bar <= span.last; ++bar) {
        const double v = priceAt(code, bar);
        value = bar == span.first ? v : std::min(value, v);
        high = bar == span.first ? v : std::max(high, v);
    }
}

void ScanEvaluator::volumeSide(int16_t from, int16_t to, double& value, double& high, bool& range) const
{
    const BarSpan span = sideBars(m_n, from, to);
    // Volume is scaled by 1000, and the empty-range limits above use that same scale.
    auto volumeAt = [&](int bar) { return double((*m_bars)[static_cast<std::size_t>(bar)].Volume) * 1000.0; };
    if (!span.range) {
        value = span.empty() ? 0 : volumeAt(span.first);
        high = 0;
        return;
    }
    range = true;
    value = kEmptyVolumeLow;
    high = kEmptyVolumeHigh;
    for (int bar = span.first; bar <= span.last; ++bar) {
        value = bar == span.first ? volumeAt(bar) : std::min(value, volumeAt(bar));
        high = bar == span.first ? volumeAt(bar) : std::max(high, volumeAt(bar));
    }
}

// c is the slot number, counted from 1. With no bars nothing is computed and m_multiplier keeps
// its old value. Ids 61 and 83 are marked even when no indicator files are present to compute them
// from.
void ScanEvaluator::ComputeScanIndicator(int c)
{
    indicators::IndicatorSlot& slot = m_slots[static_cast<std::size_t>(c - 1)];
    const int id = slot.IndicatorId;
    if (m_n <= 0)
        return;
    auto mark = [&](int which) {
        if (which >= 1 && which <= 99)
            m_marks[static_cast<std::size_t>(which)] = true;
    };
    if (id == 59 || id == 60) {
        m_darvasCount = CI::CalculateDarvasBoxes(m_view, m_darvas, m_n);
        m_multiplier = 1;
        mark(id);
        return;
    }
    if (id == 61) {
        m_multiplier = 1;
        mark(61);
        if (m_files)
            CI::CalculateROR(*m_files, m_code, m_view, m_values, m_slots, c);
        return;
    }
    if (id == 83) {
        m_multiplier = 1;
        mark(83);
        if (m_files)
            CI::CalculateBigMoneyIndex(*m_files, m_code, m_values, m_slots, c, m_periodFactor, 0);
        return;
    }
    for (const RoutineRow& row : kRoutines) {
        if (row.id != id)
            continue;
        // Ids 4, 16 and 17 share a routine with another id and differ only in the setting forced
        // here.
        if (id == 4)
            slot.Value4 = 1;
        else if (id == 16)
            slot.Value2 = 0;
        else if (id == 17)
            slot.Value2 = 1;
        m_multiplier = row.multiplier;
        // Id 26 is reported under 25.
        mark(id == 26 ? 25 : id);
        // Caching applies only when the slot's own column exists in the matrix. Anything else runs
        // the routine directly.
        if (averageOfItsOwn(id, slot) && c <= m_values.lines() && m_values.bars() > 0)
            calculateOnce(row.routine, c);
        else
            row.routine(m_view, m_values, m_slots, c);
        return;
    }
}

// A cache entry is keyed by slot number, every slot field and the column's contents before the
// run. A hit restores the slot and column as the routine left them, without running it. Once 16
// entries exist, further calculations run uncached.
void ScanEvaluator::calculateOnce(CI::Routine routine, int c)
{
    indicators::IndicatorSlot& slot = m_slots[static_cast<std::size_t>(c - 1)];
    const std::span<float> column(m_values.cells(c), static_cast<std::size_t>(m_values.bars()));
    for (std::size_t k = 0; k < m_calculationCount; ++k) {
        const Calculation& done = m_calculations[k];
        if (done.slot == c && done.columnBefore.size() == column.size()
            && std::memcmp(done.columnBefore.data(), column.data(), column.size_bytes()) == 0
            && sameSlot(done.before, slot)) {
            slot = done.after;
            std::copy(done.columnAfter.begin(), done.columnAfter.end(), column.begin());
            return;
        }
    }
    if (m_calculationCount == kMostCalculations) {
        routine(m_view, m_values, m_slots, c);
        return;
    }
    // The vector grows only when the count reaches its size. After a reset, old entries are
    // overwritten in place and keep their storage.
    if (m_calculationCount == m_calculations.size())
        m_calculations.emplace_back();
    Calculation& done = m_calculations[m_calculationCount++];
    done.slot = c;
    done.before = slot;
    done.columnBefore.assign(column.begin(), column.end());
    routine(m_view, m_values, m_slots, c);
    done.after = slot;
    done.columnAfter.assign(column.begin(), column.end());
}

void ScanEvaluator::indicatorSide(int code, int slotNumber, int16_t from, int16_t to, double& value, double& high,
                                  bool& range)
{
    const int base = baseId(code);
    indicators::IndicatorSlot& slot = m_slots[static_cast<std::size_t>(slotNumber - 1)];
    if (base > 0 && base < 512) {
        slot = indicators::IndicatorSlot{};
        slot.IndicatorId = static_cast<int16_t>(base);
        if (base <= static_cast<int>(m_settings.size())) {
            const IndicatorSetting& record = m_settings[static_cast<std::size_t>(base - 1)];
            slot.Value1 = record.Value1;
            slot.Value2 = record.Value2;
            slot.Value3 = record.Value3;
            slot.Value4 = record.Value4;
            slot.Value5 = record.Value5;
            slot.Value6 = record.Value6;
        }
        slot.LastBar = static_cast<int16_t>(std::min(m_n, 32767));
        slot.IsHistogram = false;
        slot.CalcOnly = true;
        ComputeScanIndicator(slotNumber);
    }
    int line = slotNumber;
    if (code == 3 || code == 5 || code == 8 || code == 12 || code == 15)
        line += 1;
    else if (code == 11 || code == 14)
        line += 2;
    // Only the MACD line and its trigger have ValueOffset subtracted.
    const double offset = (code == 7 || code == 8) ? slot.ValueOffset : 0.0;
    auto at = [&](int bar) -> double {
        // A cell outside the matrix reads 0.
        return m_values.contains(line, bar) ? double(m_values(line, bar)) - offset : 0.0;
    };

    // Darvas tokens ignore the time points.
    if (code == 59 || code == 60) {
        // The latest box, whatever the time point; no box reads 0.
        double v = 0;
        if (m_darvasCount > 0 && m_darvasCount <= static_cast<int>(m_darvas.size())) {
            const auto& box = m_darvas[static_cast<std::size_t>(m_darvasCount - 1)];
            v = code == 59 ? box.Top : box.Bottom;
        }
        value = m_multiplier * v;
        high = 0;
        return;
    }
    const BarSpan span = sideBars(m_n, from, to);
    if (!span.range) {
        value = m_multiplier * (span.empty() ? 0.0 : at(span.first));
        high = 0;
        return;
    }
    range = true;
    double lowest = kEmptyIndicatorLow, highest = kEmptyIndicatorHigh;
    for (int bar = span.first; bar <= span.last; ++bar) {
        const double v = at(bar);
        lowest = bar == span.first ? v : std::min(lowest, v);
        highest = bar == span.first ? v : std::max(highest, v);
    }
    value = m_multiplier * lowest;
    high = m_multiplier * highest;
}

// operatorFlag 4 means CompileOperator found an operator; anything else fails the step. Sides of
// other kinds are computed first; a constant side keeps the value stored at compile time. The
// comparison uses the rounded values.
void ScanEvaluator::EvaluateScanStep(ScanStep& step, int operatorFlag)
{
    bool leftRange = false, rightRange = false;
    if (isPrice(step.LeftToken))
        priceSide(step.LeftToken, step.LeftFrom, step.LeftTo, step.LeftValue, step.LeftHigh, leftRange);
    if (isPrice(step.RightToken))
        priceSide(step.RightToken, step.RightFrom, step.RightTo, step.RightValue, step.RightHigh, rightRange);
    if (isIndicator(step.LeftToken) || isIndicator(step.RightToken)) {
        // Each step starts from an all-zero matrix. The column a cached average sees before it
        // runs is therefore always zero, so calculateOnce can match an earlier run.
        if (m_values.lines() == 6 && m_values.bars() == m_n) {
            // All zero, as fill(0) makes it, at the speed of the library.
            if (const std::span<float> cells = cellsOf(m_values); !cells.empty())
                std::memset(cells.data(), 0, cells.size_bytes());
        } else
            m_values = indicators::IndicatorValues(6, m_n);
        if (isIndicator(step.LeftToken))
            indicatorSide(step.LeftToken, 1, step.LeftFrom, step.LeftTo, step.LeftValue, step.LeftHigh, leftRange);
        if (isIndicator(step.RightToken))
            indicatorSide(step.RightToken, 4, step.RightFrom, step.RightTo, step.RightValue, step.RightHigh,
                          rightRange);
    }
    if (step.LeftToken == kVolume)
        volumeSide(step.LeftFrom, step.LeftTo, step.LeftValue, step.LeftHigh, leftRange);
    if (step.RightToken == kVolume)
        volumeSide(step.RightFrom, step.RightTo, step.RightValue, step.RightHigh, rightRange);

    step.LeftValue = RoundTo4(step.LeftValue);
    step.LeftHigh = RoundTo4(step.LeftHigh);
    step.RightValue = RoundTo4(step.RightValue);
    step.RightHigh = RoundTo4(step.RightHigh);

    if (operatorFlag != 4) {
        step.Result = false;
        return;
    }
    // L and R are references, so the changes OpGreater makes below are written back into the step.
    double& L = step.LeftValue;
    double& R = step.RightValue;
    const double LH = step.LeftHigh;
    const double RH = step.RightHigh;
    const bool anyRange = leftRange || rightRange;
    bool pass = false;
    switch (step.Operator) {
    case OpEqual: pass = L == R; break;
    case OpLess: pass = L < R; break;
    case OpLessEqual: pass = L <= R; break;
    // With a range side, its high is compared. For example, a left range of 5 to 9 against R = 8
    // passes, because 9 > 8.
    case OpGreater:
        if (leftRange)
            L = LH;
        else if (rightRange)
            R = RH;
        pass = L > R;
        break;
    case OpGreaterEqual: pass = L >= R; break;
    case OpNotEqual: pass = L != R; break;
    case OpHighest:
        if (rightRange)
            pass = L >= RH;
        else if (leftRange)
            pass = R >= L;
        break;
    case OpLowest:
        if (rightRange)
            pass = L <= R;
        else if (leftRange)
            pass = R <= L;
        break;
    case OpBetween:
        // For example, L = 7 against a right range of 5 to 9 passes, because 5 ≤ 7 ≤ 9.
        if (rightRange)
            pass = R <= L && L <= RH;
        else if (leftRange)
            pass = L <= R && R <= LH;
        break;
    case OpNotHighest:
        if (rightRange)
            pass = L < RH;
        else if (leftRange)
            pass = R < L;
        break;
    case OpNotLowest:
        if (rightRange)
            pass = L > R;
        else if (leftRange)
            pass = R > L;
        break;
    // The percent is L's distance from R, relative to R. For example, L = 110 and R = 100 give 10,
    // which passes for any Percent up to 10. For a Williams %R step, 100 minus each value is used
    // instead. A zero divisor gives a tiny fixed percent, so the step passes only when Percent is
    // at most that amount.
    case OpAbovePercent:
    case OpBelowPercent: {
        const bool above = step.Operator == OpAbovePercent;
        double percent;
        if (R == 0) {
            percent = above ? 0.0000001 : 0.00000001;
        } else if (step.Text.find("I_WR") == std::string::npos) {
            percent = above ? (L - R) / R * 100 : (R - L) / R * 100;
        } else {
            const double a = 100 - L, b = 100 - R;
            if (b == 0)
                percent = above ? 0.000001 : 0.00000001;
            else
                percent = above ? (a - b) / b * 100 : (b - a) / b * 100;
        }
        pass = percent >= step.Percent;
        break;
    }
    default:
        pass = false;
        break;
    }
    (void)anyRange;
    step.Result = pass;
}

// Evaluates every step, then ORs the steps within each group and ANDs the results. The GroupSize
// at a group's first step covers that many steps. For example, steps 1 to 3 with size 3 and only
// step 2 true all become true. No steps gives true.
bool ScanEvaluator::TestInstrument(ScanStepTable& table, int count, int operatorFlag)
{
    count = std::min(count, kMaxScanSteps);
    for (int s = 1; s <= count; ++s)
        EvaluateScanStep(table[s], operatorFlag);
    for (int h = 1; h <= count;) {
        const int size = table[h].GroupSize;
        if (size <= 0) {
            ++h;
            continue;
        }
        const int end = std::min(count, h + size - 1);
        bool any = false;
        for (int m = h; m <= end; ++m)
            any = any || table[m].Result;
        if (any)
            for (int m = h; m <= end; ++m)
                table[m].Result = true;
        h = end + 1;
    }
    for (int s = 1; s <= count; ++s)
        if (!table[s].Result)
            return false;
    return true;
}

// Lists the marked ids from 1 to 99 in ascending order, for example "1,6,25".
std::string ScanEvaluator::indicatorList() const
{
    std::string list;
    for (int id = 1; id <= 99; ++id) {
        if (!m_marks[static_cast<std::size_t>(id)])
            continue;
        if (!list.empty())
            list += ",";
        list += std::to_string(id);
    }
    return list;
}

} // namespace Scan
