/*
 * Scans an indicator's line on a chart and writes buy and sell codes into one column of the
 * chart's SignalArrowTable, adding TradingFlag marks on bars unless marks are off. Each public
 * generator goes through runScan: the closing mode is normalised, the slots and column are
 * checked, a scan is fed a SignalWriter, and finish closes a trade left open. Scans are built from
 * alternate, from crossings, or from turning-point walks over values cut to two decimals by
 * ChopTwoDecimals. MarkWealthAccumulatorArrows reuses the turning-point scan to place entry and
 * exit arrows through an ArrowStore, and FindSignalGenerator picks a generator by indicator id.
 */
#include <signals/SignalGenerators.h>

#include <platform/numeric.h>

#include <tqmain/tqmain.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace TradingSignals {

using indicators::IndicatorSlot;

float ChopTwoDecimals(float value)
{
    const double magnitude = std::fabs(double(value));
    if (!(magnitude >= 1e-9) || magnitude >= 1e15)
        return magnitude < 1e-9 ? 0.0f : ::Chop(value, 2);
    // The text holds the value to seven significant digits, correctly
    // rounded: q x 10^k with q of seven digits.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // log10 can be one off near powers of ten, so up to three tries adjust e until the scaled
    // value has seven digits before the point.
    int e = static_cast<int>(std::floor(std::log10(magnitude)));
    double scaled = 0;
    for (int tries = 0; tries < 3; ++tries) {
        const int shift = 6 - e;
        scaled = shift >= 0 ? magnitude * kPowers[shift] : magnitude / kPowers[-shift];
        if (scaled < 999999.5)
            --e;
        else if (scaled >= 9999999.5)
            ++e;
        else
            break;
    }
    const double fraction = scaled - std::floor(scaled);
    // Near a half the product's last bit could decide: the text decides.
    if (std::fabs(fraction - 0.5) < 1e-7 || scaled < 999999.5 || scaled >= 9999999.5)
        return ::Chop(value, 2);
    int64_t q = static_cast<int64_t>(std::floor(scaled)) + (fraction > 0.5 ? 1 : 0);
    int k = e - 6;
    // The text shows seven decimals, rounded halves away from zero.
    if (k < -7) {
        const int drop = -7 - k;
        if (drop > 8)
            return 0.0f;
        const auto divisor = static_cast<int64_t>(kPowers[drop]);
        q = q / divisor + (q % divisor >= divisor / 2 ? 1 : 0);
        k = -7;
    }
    // Cut after two decimals.
    int64_t hundredths = 0;
    // q x 10^(k+2) is the value in hundredths. Integer division cuts toward zero and the sign is
    // put back last, so negative values also cut toward zero.
    if (k + 2 >= 0)
        hundredths = q * static_cast<int64_t>(kPowers[k + 2]);
    else
        hundredths = q / static_cast<int64_t>(kPowers[-(k + 2)]);
    const double cut = double(hundredths) / 100.0;
    return static_cast<float>(value < 0 ? -cut : cut);
}

namespace {

// Any mode other than 1 or 2 is written back into the caller's options as 0.
int16_t normalisedClosing(GeneratorOptions& options)
{
    if (options.ClosingMode != 1 && options.ClosingMode != 2)
        options.ClosingMode = 0;
    return options.ClosingMode;
}

// The last bar a scan may reach: the caller's end, kept within the bars,
// the value matrix and the table.
int scanEnd(const SignalChart& chart, int end)
{
    // Element 0 of Bars is not a bar, so the last bar is size - 1.
    const int bars = static_cast<int>(chart.Bars.size()) - 1;
    return std::min({end, bars, chart.Values.bars(), chart.Arrows.lastRow()});
}

bool validSlot(const SignalChart& chart, int slot)
{
    // Slots are numbered from 1, and each must also have a line in the value matrix.
    return slot >= 1 && slot <= static_cast<int>(chart.Slots.size()) && slot <= chart.Values.lines();
}

// A slot's line read by bar number: line[b] is bar b's value.
struct BarLine {
    const float* first; // bar 1
    float operator[](int bar) const { return first[bar - 1]; }
};

BarLine lineOf(const SignalChart& chart, int slot)
{
    return {chart.Values.line(slot).data()};
}

// Writes signals into the column and, unless marks are off, the first mark
// of a bar.
class SignalWriter {
public:
    SignalWriter(SignalChart& chart, int16_t slot, int16_t column, bool marks, int16_t triggerSlot = 0)
        : m_chart(chart), m_slot(chart.Slots[std::size_t(slot - 1)]),
          m_trigger(triggerSlot > 0 ? &chart.Slots[std::size_t(triggerSlot - 1)] : nullptr), m_column(column),
          m_id(m_slot.IndicatorId), m_marks(marks)
    {
    }

    // Each write gives the column to the main slot and takes it from the trigger slot, stores the
    // indicator id in row 0 and stores the code in the bar's row. A mark is set only on a bar
    // whose mark is 0, so another indicator's mark stays, and the count is of marks set, not of
    // signals.
    void write(int bar, uint8_t code)
    {
        m_slot.SignalColumn = m_column;
        if (m_trigger)
            m_trigger->SignalColumn = 0;
        m_chart.Arrows.at(m_column, 0) = static_cast<uint8_t>(m_id);
        m_chart.Arrows.at(m_column, bar) = code;
        if (!m_marks)
            return;
        int16_t& mark = m_chart.Bars[std::size_t(bar)].TradingFlag;
        if (mark != 0)
            return;
        mark = code == SignalCode::Buy ? BuyMark(m_id) : SellMark(m_id);
        ++m_count;
    }

    // The count with the closing step's code, when one is asked for.
    int16_t finish(int16_t closingMode)
    {
        // CompleteLastSignal closes at the chart's last visible bar and adds 1 when it does; mode
        // 1 closes long trades, mode 2 short ones.
        if (closingMode == 1 || closingMode == 2)
            m_count = static_cast<int16_t>(m_count + CompleteLastSignal(m_chart.Bars, m_chart.Arrows, m_column,
                                                                        m_chart.Header.LastVisibleBar, m_id,
                                                                        closingMode));
        return m_count;
    }

private:
    SignalChart& m_chart;
    IndicatorSlot& m_slot;
    IndicatorSlot* m_trigger;
    int16_t m_column;
    int16_t m_id;
    bool m_marks;
    int16_t m_count = 0;
};

// The first bar after FirstValidBar - 1, rounded.
int firstAfterLead(float firstValidBar)
{
    // Never below bar 1; for example, FirstValidBar 20 starts the scan at bar 20.
    return std::max<int>(platform::toInt16(double(firstValidBar) - 1.0) + 1, 1);
}

// The frame of every scanning generator: the closing mode normalised, the
// column and the slots checked, the scan run with a writer over the
// slot's line, then the closing step when one is asked for.
template <typename Scan>
int16_t runScan(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options, bool marks,
                int16_t triggerSlot, Scan scan)
{
    // Normalised before the checks, so the caller's options change even when nothing is scanned.
    const int16_t closing = normalisedClosing(options);
    if (!validSlot(chart, slot) || (triggerSlot > 0 && !validSlot(chart, triggerSlot)) ||
        !chart.Arrows.contains(column, 0))
        return 0;
    SignalWriter writer(chart, slot, column, marks, triggerSlot);
    scan(writer, chart.Slots[std::size_t(slot - 1)], lineOf(chart, slot));
    return writer.finish(closing);
}

// Signals by turns from bar `from` to `end`: a buy where buy(b) holds while
// a buy is wanted, then a sell where sell(b) holds, and so on.
template <typename Buy, typename Sell>
void alternate(SignalWriter& writer, int from, int end, bool wantBuy, Buy buy, Sell sell)
{
    // The wanted side flips after each signal, so codes alternate. Example: starting with a buy
    // wanted, buy true at bars 3 and 5 and sell true at bar 4 gives Buy at 3, Sell at 4 and Buy at
    // 5.
    for (int b = from; b <= end; ++b) {
        if (wantBuy ? buy(b) : sell(b)) {
            writer.write(b, wantBuy ? SignalCode::Buy : SignalCode::Sell);
            wantBuy = !wantBuy;
        }
    }
}

// The crossing rules: from `first` the first bar that decides (decide
// answers 1: search for a buy first, 2: for a sell, 0: undecided) sets the
// first search, which starts at the bar after it; undecided at the end
// signals nothing.
template <typename Decide, typename Buy, typename Sell>
void crossings(SignalWriter& writer, int first, int end, Decide decide, Buy buy, Sell sell)
{
    // The deciding bar itself is never signalled; searching starts on the bar after it.
    for (int b = first; b <= end; ++b) {
        if (const int decided = decide(b)) {
            alternate(writer, b + 1, end, decided == 1, buy, sell);
            return;
        }
    }
}

int16_t priceCross(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options, bool tramLines)
{
    // A line above the bar's high starts a buy search, and a non-zero line below its low starts a
    // sell search. A buy comes when the line drops below the low. A sell comes when it rises above
    // the high, or above the low with tram lines.
    return runScan(chart, slot, column, options, options.NoMarks == 0, 0,
                   [&](SignalWriter& writer, const IndicatorSlot& indicator, BarLine line) {
                       const PriceBar* bars = chart.Bars.data();
                       crossings(
                           writer, firstAfterLead(indicator.FirstValidBar),
                           scanEnd(chart, chart.Header.LastVisibleBar),
                           [&](int b) { return bars[b].High < line[b] ? 1 : line[b] != 0 && line[b] < bars[b].Low ? 2 : 0; },
                           [&](int b) { return line[b] < bars[b].Low; },
                           [&](int b) { return tramLines ? line[b] > bars[b].Low : line[b] > bars[b].High; });
                   });
}

int16_t lineCross(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options)
{
    // The trigger is the next slot. The trigger's first valid bar starts the scan and the main
    // line's last plotted bar ends it. Main below the trigger starts a buy search, and non-zero
    // main above it starts a sell search. A buy comes when main rises above the trigger, a sell
    // when it falls below. Marks are always on.
    return runScan(chart, slot, column, options, true, int16_t(slot + 1),
                   [&](SignalWriter& writer, const IndicatorSlot& main, BarLine m) {
                       const IndicatorSlot& trigger = chart.Slots[std::size_t(slot)];
                       const BarLine t = lineOf(chart, slot + 1);
                       crossings(
                           writer, firstAfterLead(trigger.FirstValidBar), scanEnd(chart, main.LastPlotBar),
                           [&](int b) { return m[b] < t[b] ? 1 : m[b] > t[b] && m[b] != 0 ? 2 : 0; },
                           [&](int b) { return m[b] > t[b]; }, [&](int b) { return m[b] < t[b]; });
                   });
}

// Chop(value, 2) of bars from..to, cut once each; kept between calls so the
// optimiser's thousands of runs allocate nothing.
const float* choppedLine(BarLine line, int from, int to, float scale, float offset)
{
    // The buffer only grows and is indexed by bar number. Only bars from..to are refilled, and the
    // next call on the same thread may move its data.
    thread_local std::vector<float> chopped;
    if (chopped.size() < std::size_t(to + 1))
        chopped.resize(std::size_t(to + 1));
    for (int b = from; b <= to; ++b)
        chopped[std::size_t(b)] = ChopTwoDecimals(float(double(line[b]) * scale)) - offset;
    return chopped.data();
}

// The turns of the line cut to two decimals: a buy three bars after a
// confirmed trough, a sell one bar after a peak.
void scanTurningPoints(SignalWriter& writer, const IndicatorSlot& indicator, BarLine line, int end)
{
    // Fewer than two bars between start and end signal nothing. The raw line's first two bars
    // decide which comes first: a flat or falling start looks for a trough.
    const int start = std::max<int>(platform::toInt16(indicator.FirstValidBar), 1);
    if (start > end - 1)
        return;
    const float* c = choppedLine(line, start, end, 1.0f, 0.0f);
    bool troughNext = line[start] >= line[start + 1];
    int i = start - 1;
    for (;;) {
        bool signalled = false;
        if (troughNext) {
            while (++i <= end - 2) {
                const int t = i + 1;
                // A trough at t is no higher than the bar before it and lower than the next. It is
                // confirmed by three bars that never fall and end above it, with the buy on t+3.
                // Example: c = 5, 4, 4.2, 4.2, 4.5 from bar i buys on the 4.5 bar. An unconfirmed
                // trough lets the search go on.
                if (!(c[i] >= c[t] && c[t] < c[t + 1]))
                    continue;
                // A trough whose confirming bar would lie past the end stops the scan.
                if (i > end - 3 || t + 3 > end)
                    break;
                if (c[t] <= c[t + 1] && c[t + 1] <= c[t + 2] && c[t + 2] <= c[t + 3] && c[t + 3] > c[t]) {
                    writer.write(t + 3, SignalCode::Buy);
                    i = t + 2;
                    signalled = true;
                    break;
                }
            }
        } else {
            while (++i <= end - 2) {
                const int t = i + 1;
                // A peak at t is no lower than the bar before it and higher than the next. The
                // sell goes on t+1, the first lower bar, and the trough search resumes there.
                if (!(c[i] <= c[t] && c[t] > c[t + 1]))
                    continue;
                writer.write(t + 1, SignalCode::Sell);
                i = t;
                signalled = true;
                break;
            }
        }
        // Stops when a side finds nothing, or when a signal leaves i at end - 3.
        if (!signalled || i == end - 3)
            break;
        troughNext = !troughNext;
    }
}

// The turns of an S-ROC (x 100, less its offset) confirmed by a move of
// 5 % from the turn; with an offset only troughs below the zero line count.
void scanSRocTurns(SignalWriter& writer, const IndicatorSlot& indicator, BarLine line, int end)
{
    const int start = std::max<int>(platform::toInt16(indicator.FirstValidBar), 1);
    if (start > end - 1)
        return;
    // Values are x 100, cut to two decimals, less the offset. With an offset only troughs below 0
    // qualify; without one the 1e10 limit lets every trough through.
    const float* w = choppedLine(line, start, end, 100.0f, indicator.ValueOffset);
    const float troughLimit = indicator.ValueOffset != 0 ? 0.0f : 1e10f;
    // Measures the percent move from the turn; a turn at 0 never confirms. Example: a turn at -2
    // and a later -1.9 is a 5 % move, so it signals.
    auto moved = [](float from, float to) {
        return from == 0 ? 0.0 : std::fabs(double(to) - double(from)) / std::fabs(double(from)) * 100.0;
    };
    bool troughNext = line[start] >= line[start + 1];
    int i = start - 1;
    bool running = true;
    while (running && ++i <= end - 2) {
        const float m = w[i + 1];
        const bool candidate = troughNext ? (w[i] >= m && m < w[i + 2] && m < troughLimit)
                                          : (w[i] <= m && m > w[i + 2]);
        if (!candidate)
            continue;
        // From two bars after the turn, each bar j is tested. A 5 % move signals at j, and the
        // next turn may be bar j itself. A new extreme at j+1 before that becomes the candidate
        // instead. Running past the end stops the whole scan.
        for (int j = i + 2;; ++j) {
            if (j > end) {
                running = false;
                break;
            }
            if (moved(m, w[j]) >= 5) {
                writer.write(j, troughNext ? SignalCode::Buy : SignalCode::Sell);
                i = j - 2;
                troughNext = !troughNext;
                break;
            }
            if (j + 1 > end) {
                running = false;
                break;
            }
            // A new low (high) beyond the turn becomes the next candidate.
            if (troughNext ? w[j + 1] < m : w[j + 1] > m) {
                i = j - 1;
                break;
            }
        }
    }
}

} // namespace

int16_t MarkPriceCrossSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options)
{
    return priceCross(chart, slot, column, options, false);
}

int16_t MarkTramLineSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options)
{
    return priceCross(chart, slot, column, options, true);
}

int16_t MarkLineCrossSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options)
{
    return lineCross(chart, slot, column, options);
}

// The caller's options are ignored and left unchanged; a default GeneratorOptions is normalised
// and used instead.
int16_t MarkFilteredLineCrossSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions&)
{
    GeneratorOptions neverCloses;
    return lineCross(chart, slot, column, neverCloses);
}

int16_t MarkLevelCrossSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options)
{
    // d is line x 100 less the offset. Below 0 starts a buy search and above 0 a sell search,
    // while exactly 0 decides nothing. A buy comes when d rises above 0, a sell when it falls
    // below.
    return runScan(chart, slot, column, options, true, 0,
                   [&](SignalWriter& writer, const IndicatorSlot& indicator, BarLine line) {
                       const double offset = indicator.ValueOffset;
                       auto d = [&](int b) { return static_cast<float>(double(line[b]) * 100.0 - offset); };
                       crossings(
                           writer, firstAfterLead(indicator.FirstValidBar), scanEnd(chart, indicator.LastPlotBar),
                           [&](int b) { return d(b) < 0 ? 1 : d(b) > 0 ? 2 : 0; }, [&](int b) { return d(b) > 0; },
                           [&](int b) { return d(b) < 0; });
                   });
}

int16_t MarkBandCrossSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options)
{
    // v is line x 100. Buy above 52 and sell below 48, while values from 48 to 52 keep the state;
    // the first valid bar can itself signal. Example: v(first) of 50 starts with a buy search.
    return runScan(chart, slot, column, options, true, 0,
                   [&](SignalWriter& writer, const IndicatorSlot& indicator, BarLine line) {
                       auto v = [&](int b) { return static_cast<float>(double(line[b]) * 100.0); };
                       const int end = scanEnd(chart, indicator.LastPlotBar);
                       const int first = std::max<int>(platform::toInt16(indicator.FirstValidBar), 1);
                       if (first > end)
                           return;
                       // Above the band at the start the first signal is the
                       // fall below it, else the rise above it.
                       alternate(writer, first, end, !(v(first) > 52), [&](int b) { return v(b) > 52; },
                                 [&](int b) { return v(b) < 48; });
                   });
}

int16_t MarkTurningPointSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options)
{
    return runScan(chart, slot, column, options, options.NoMarks == 0, 0,
                   [&](SignalWriter& writer, const IndicatorSlot& indicator, BarLine line) {
                       scanTurningPoints(writer, indicator, line, scanEnd(chart, chart.Header.LastVisibleBar));
                   });
}

int16_t MarkSRocTurnSignals(SignalChart& chart, int16_t slot, int16_t column, GeneratorOptions& options)
{
    return runScan(chart, slot, column, options, options.NoMarks == 0, 0,
                   [&](SignalWriter& writer, const IndicatorSlot& indicator, BarLine line) {
                       scanSRocTurns(writer, indicator, line, scanEnd(chart, chart.Header.LastVisibleBar));
                   });
}

int16_t MarkWealthAccumulatorArrows(SignalChart& chart, int16_t slot, int16_t column, int16_t& turnMarkerPoints,
                                    const ArrowStore& store)
{
    // Out-of-range points are reset to 70 in the caller's variable.
    if (turnMarkerPoints < 10 || turnMarkerPoints > 140)
        turnMarkerPoints = 70;
    if (!validSlot(chart, slot) || !chart.Arrows.contains(column, 0))
        return 0;
    GeneratorOptions turns{1, 0};
    MarkTurningPointSignals(chart, slot, column, turns);
    SignalArrowTable& arrows = chart.Arrows;
    const int end = scanEnd(chart, chart.Header.LastVisibleBar);
    // Only when the turning-point scan left kWealthAccumulatorId in row 0 are its sells dropped
    // and its buys used as entries. Otherwise next stays 0, no entry ever starts and nothing is
    // stored.
    const bool owned = arrows.at(column, 0) == kWealthAccumulatorId;
    if (owned)
        for (int b = 1; b <= end; ++b)
            if (arrows.at(column, b) == SignalCode::Sell)
                arrows.at(column, b) = SignalCode::None;

    const float step = turnMarkerPoints;
    const float twoSteps = float(2 * turnMarkerPoints);
    // Rounds down to a whole number of steps: with 70 points and a close of 1000, stepsBelow gives
    // 980, so the stop is 840 and next is 1050.
    auto stepsBelow = [step](float price) { return step * std::floor(price / step); };
    int16_t stored = 0;
    auto storeArrow = [&](const PriceBar& bar, int16_t type, int32_t colour) {
        if (store && store(bar.Date, bar.Close, type, colour))
            ++stored;
    };
    float entry = 0, stop = 0, next = 0;
    int entries = 0;
    for (int b = 1; b <= end; ++b) {
        const PriceBar& bar = chart.Bars[std::size_t(b)];
        uint8_t& cell = arrows.at(column, b);
        auto enter = [&] {
            storeArrow(bar, 3, kEntryArrowColour);
            entry = bar.Close;
            stop = stepsBelow(bar.Close) - twoSteps;
            next = stepsBelow(bar.Close) + step;
        };
        if (owned && cell == SignalCode::Buy && entries == 0) {
            enter();
            entries = 1;
        }
        // While in a trade, any bar whose high passes next resets the stop to two steps under the
        // high's step.
        if (entry > 0 && bar.High >= entry && bar.High > next)
            stop = stepsBelow(bar.High) - twoSteps;
        // Exits when the close is at least 3 below the stop: the cell becomes Sell, an exit arrow
        // is stored and the run ends. next is kept, so a later close above it enters again.
        if (stop > 0 && stop - 3 >= bar.Close) {
            cell = SignalCode::Sell;
            storeArrow(bar, 2, kExitArrowColour);
            stop = entry = 0;
            entries = 0;
        }
        // Further entries need a close above next on a bar closing at or above its open, up to 7
        // entries. After 7, a close above next only moves the stop and next up.
        if (next > 0 && entries < 7 && bar.Close > next && bar.Close >= bar.Open) {
            cell = SignalCode::Buy;
            enter();
            ++entries;
        } else if (next > 0 && entries >= 7 && bar.Close > next) {
            stop = stepsBelow(bar.Close) - twoSteps;
            next = stepsBelow(bar.Close) + step;
        }
    }
    // The result lives in the arrow store; the column's codes would only
    // mislead the next indicator given it.
    ReleaseSignalColumn(arrows, column);
    // Counts the arrows the store accepted, not marks.
    return stored;
}

int16_t& TurnMarkerPoints()
{
    // Shared by every caller, starting at 70.
    static int16_t points = 70;
    return points;
}

GeneratorChoice FindSignalGenerator(int16_t indicatorId)
{
    // Unlisted ids give a default GeneratorChoice; the line-cross generators come paired with -1
    // and the others with 0.
    switch (indicatorId) {
    case 1: case 24: case 36:
        return {&MarkBandCrossSignals, 0};
    case 3: case 5: case 8: case 63: case 65: case 71: case 73: case 92:
        return {&MarkLineCrossSignals, -1};
    case 6: case 21: case 38: case 39: case 40: case 41:
        return {&MarkPriceCrossSignals, 0};
    case 9: case 29: case 30: case 32: case 34: case 58: case 66:
        return {&MarkLevelCrossSignals, 0};
    case 57:
        return {&MarkFilteredLineCrossSignals, -1};
    case 80:
        return {&MarkTurningPointSignals, 0};
    case 88:
        return {&MarkSRocTurnSignals, 0};
    case 93:
        return {&MarkTramLineSignals, 0};
    default:
        return {};
    }
}

} // namespace TradingSignals
