/*
 * Runs an indicator optimisation over a chart's bars and turns each test into a grid row.
 * RunOptimisation checks the range against the test limit and the loaded bars. It then steps
 * through every value, or every value pair for two-line indicators, in work slots of its own:
 * setUpSlots fills slots 1 and 2, the indicator's routine calculates, its generator marks buy and
 * sell codes in one signal column, and tallyAndClear counts the trades and empties that column
 * again. ResultRowText and ResultGrade format one result, reading some columns back from the text
 * of earlier ones.
 */
#include <signals/OptimisationRun.h>

#include <signals/SignalGenerators.h>

#include <indicators/CalculateInds.h>
#include <indicators/IndicatorCatalogue.h>
#include <indicators/IndicatorTypes.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace TradingSignals {

using indicators::IndicatorSlot;
using indicators::IndicatorValues;
namespace calc = indicators::CalculateInds;

namespace {

// The run's own slot array and the signal column its generators write into; column 1 is the only
// one tallied and cleared.
constexpr int kWorkSlots = 6;
constexpr int kWorkColumn = 1;

// How one indicator is tested: its calculation, whether a failed
// calculation drops the test, its generator and whether the generator
// leaves the bars unmarked.
struct TestedIndicator {
    int16_t Id;
    calc::Routine Calculate;
    bool ResultTested;
    SignalGenerator Generator;
    bool NoMarks;
};

// One entry per indicator the optimiser offers; an id that is absent here ends a run with no
// results and no failure.
constexpr TestedIndicator kTested[] = {
    {6, calc::CalculateMA, false, MarkPriceCrossSignals, true},
    {62, calc::CalculateMACrossover, true, MarkLineCrossSignals, false},
    {1, calc::CalculateRSI, false, MarkBandCrossSignals, false},
    {2, calc::CalculateSTO, false, MarkLineCrossSignals, false},
    {4, calc::CalculateSTO, false, MarkLineCrossSignals, false},
    {29, calc::CalculatePO, true, MarkLevelCrossSignals, false},
    {41, calc::CalculateLRI, false, MarkPriceCrossSignals, true},
    {70, calc::CalculateLRX, false, MarkLineCrossSignals, false},
    {21, calc::CalculatePSAR, false, MarkPriceCrossSignals, true},
    {24, calc::CalculateMFI, false, MarkBandCrossSignals, false},
    {7, calc::CalculateMACD, true, MarkLineCrossSignals, false},
    {64, calc::CalculateTRIX, true, MarkLineCrossSignals, false},
    {66, calc::CalculateForceIndex, true, MarkLevelCrossSignals, false},
    {80, calc::CalculateHullMA, false, MarkTurningPointSignals, true},
};

const TestedIndicator* testedIndicator(int16_t id)
{
    for (const auto& tested : kTested)
        if (tested.Id == id)
            return &tested;
    return nullptr;
}

// The count check counts pairs for these; the linear regression crossover
// has pairs but is counted as single values.
bool countsPairs(int16_t id)
{
    // Ids 7, 29 and 62 use the triangular pair count in RunOptimisation; IsPairTest adds id 70, so
    // it is tested in pairs but checked like a single-value indicator.
    return id == 7 || id == 29 || id == 62;
}

// Where MACD's trigger line starts for the head slot's settings, by the
// engine's own rule.
float macdTriggerFirstBar(const IndicatorSlot& head)
{
    static const indicators::CatalogueEntry* const macd = indicators::findIndicator(7);
    // The catalogue lookup is made once per process; a missing entry or no first bar gives 0, so
    // the max with w in setUpSlots decides.
    return macd ? indicators::firstValidBar(*macd, head, 2).value_or(0.0f) : 0.0f;
}

// Work slots 1 and 2 for the test of v (and w) on B bars.
void setUpSlots(std::span<IndicatorSlot> workSlots, int16_t id, float v, float w, const OptimisationSettings& s, int16_t b)
{
    IndicatorSlot& mainSlot = workSlots[0];
    IndicatorSlot& secondSlot = workSlots[1];
    // Both slots are reset first, so no setting of the previous test carries into this one.
    mainSlot = IndicatorSlot{};
    secondSlot = IndicatorSlot{};
    mainSlot.IndicatorId = id;
    mainSlot.LastBar = b;
    mainSlot.CalcOnly = true;
    mainSlot.FirstValidBar = v;
    mainSlot.Value1 = v;
    const auto t = static_cast<float>(s.MAType);
    switch (id) {
    case 6:
        mainSlot.Value2 = t;
        break;
    case 62:
        mainSlot.Value2 = t;
        mainSlot.Value3 = w;
        mainSlot.LastPlotBar = b;
        secondSlot.Value2 = t;
        secondSlot.FirstValidBar = w;
        secondSlot.LastBar = b;
        break;
    case 1:
    case 24:
        mainSlot.LastPlotBar = b;
        break;
    case 2:
    case 4: {
        const bool slow = id == 4;
        mainSlot.Value2 = s.Fixed1;
        mainSlot.Value3 = s.Fixed2;
        mainSlot.Value4 = slow ? -1.0f : 0.0f;
        mainSlot.Value5 = t;
        // With Fixed1 14, Fixed2 3 and v 3, the fast form starts at bar 16 and its second line at
        // 18; the slow form starts at 29 and 31.
        mainSlot.FirstValidBar = slow ? 2 * s.Fixed1 + v - 2 : s.Fixed1 + v - 1;
        secondSlot.FirstValidBar = slow ? 2 * s.Fixed1 + v + s.Fixed2 - 3 : s.Fixed1 + v + s.Fixed2 - 2;
        mainSlot.LastPlotBar = b;
        mainSlot.LineCount = 2;
        break;
    }
    case 29:
        mainSlot.Value2 = t;
        mainSlot.Value3 = w;
        mainSlot.LastPlotBar = b;
        mainSlot.CalcOnly = false;
        mainSlot.IsHistogram = false;
        break;
    case 41:
        mainSlot.Value2 = 1;
        break;
    case 70:
        mainSlot.Value2 = 1;
        mainSlot.LastPlotBar = b;
        mainSlot.IsHistogram = false;
        mainSlot.LineCount = 2;
        secondSlot.Value1 = w;
        secondSlot.Value2 = 1;
        secondSlot.FirstValidBar = w;
        secondSlot.LastBar = b;
        secondSlot.LastPlotBar = b;
        break;
    case 21:
        // Start and end were multiplied by 100 for id 21, so v 2 here is a Value1 of 0.02.
        mainSlot.Value1 = v / 100;
        mainSlot.Value2 = s.Fixed1;
        mainSlot.Value3 = 0;
        break;
    case 7:
        mainSlot.Value2 = w;
        mainSlot.Value3 = s.Fixed1;
        mainSlot.LastPlotBar = b;
        // The crossings are looked for only where both lines have values:
        // from the trigger's first value, a trigger period after the longer
        // average's. Before it the work values hold what the run's previous
        // test left, so a row would depend on the tests before it and differ
        // from the same settings back-tested on the chart.
        secondSlot.FirstValidBar = std::max(w, macdTriggerFirstBar(mainSlot));
        secondSlot.LastBar = b;
        break;
    case 64:
        mainSlot.Value2 = t;
        mainSlot.Value3 = s.Fixed1;
        // The first value of a triple-smoothed line of v bars: with v 10 it is bar 29, and with
        // Fixed1 9 the second line starts at bar 37.
        mainSlot.FirstValidBar = 3 * v - 1;
        secondSlot.FirstValidBar = s.Fixed1 + 3 * v - 2;
        mainSlot.LastPlotBar = b;
        mainSlot.IsHistogram = false;
        mainSlot.LineCount = 2;
        break;
    case 66:
        mainSlot.Value2 = t;
        mainSlot.LastPlotBar = b;
        mainSlot.IsHistogram = false;
        break;
    case 80:
        mainSlot.Value2 = 2;
        break;
    default:
        break;
    }
}

std::string testLabel(int16_t id, float v, float w, bool pairs)
{
    // A pair reads as "v/w", such as "12/26"; id 21 shows the value scaled back to two decimals,
    // such as "0.02", and the others a whole number.
    if (pairs)
        return platform::generalNumber(v) + "/" + platform::generalNumber(w);
    if (id == 21)
        return platform::formatNumber(v / 100, "0.00");
    return platform::formatNumber(v, "0");
}

// Tallies the test's signals and clears them, so that the column is clean
// for the next test's generator in the same pass. A short run reads each
// code swapped: its sells open trades and its buys close them.
void tallyAndClear(OptimiserResult& r, std::span<const PriceBar> bars, SignalArrowTable& workSignals, int count,
                   bool isShort, int32_t units)
{
    float entryValue = 0;
    double entryDate = 0;
    const uint8_t opens = isShort ? SignalCode::Sell : SignalCode::Buy;
    const uint8_t closes = isShort ? SignalCode::Buy : SignalCode::Sell;
    // Cell 0 is cleared but never read, because the bars start at element 1.
    workSignals.at(kWorkColumn, 0) = SignalCode::None;
    for (int p = 1; p <= count; ++p) {
        uint8_t& cell = workSignals.at(kWorkColumn, p);
        const uint8_t code = cell;
        if (code == SignalCode::None)
            continue;
        cell = SignalCode::None;
        const PriceBar& bar = bars[std::size_t(p)];
        if (code == opens) {
            ++r.EntryCount;
            // A second open before a close replaces the entry, so only the latest open is priced.
            // With 100 units and a close of 2.50 the entry is worth 250.
            entryValue = static_cast<float>(units) * bar.Close;
            entryDate = static_cast<double>(platform::roundHalfEven(bar.Date));
        } else if (code == closes && entryValue > 0) {
            ++r.ExitCount;
            const float exitValue = static_cast<float>(units) * bar.Close;
            // An exit at 2.80 from that entry gives a long profit of 30 and a short profit of -30.
            const float profit = isShort ? entryValue - exitValue : exitValue - entryValue;
            r.LastProfit = profit;
            if (profit >= 0) {
                r.PointsWon += profit;
                ++r.Wins;
                r.LargestProfit = std::max(r.LargestProfit, profit);
            } else {
                r.PointsLost += -profit;
                ++r.Losses;
                r.LargestLoss = std::min(r.LargestLoss, profit);
            }
            r.TotalProfit += profit;
            // The day count includes both ends. An entry on day 100 and an exit at 104.4 give
            // round(5.4), which is 5 days.
            const auto days = static_cast<int32_t>(platform::roundHalfEven(bar.Date - entryDate + 1));
            r.TotalDays += days;
            r.LongestTrade = std::max(r.LongestTrade, days);
            r.ShortestTrade = std::min(r.ShortestTrade, days);
        }
    }
}

} // namespace

const char* OptimisationFailureMessage(OptimisationFailure failure)
{
    switch (failure) {
    case OptimisationFailure::None: return "";
    case OptimisationFailure::TooManyPairs:
        return "These figures will exceed to maximum number of allowable test. You will need to test a smaller range "
               "(99 Max).";
    case OptimisationFailure::TooManyTests: return "Too many records to test.";
    case OptimisationFailure::InsufficientData: return "Insufficient data loaded to test these values.";
    default: return "Unknown error.";
    }
}

bool IsPairTest(int16_t indicatorId)
{
    return countsPairs(indicatorId) || indicatorId == 70;
}

OptimisationOutcome RunOptimisation(std::span<const PriceBar> bars, const ChartHeader& header,
                                    const OptimisationSettings& settings, const BetweenTests& betweenTests)
{
    OptimisationOutcome outcome;
    const int16_t id = settings.IndicatorId;
    // An id below 1 answers with Ran false, so the caller can tell that nothing was tried.
    if (id < 1)
        return outcome;
    outcome.Ran = true;
    float start = settings.Start;
    float end = settings.End;
    if (countsPairs(id)) {
        // For each v the second value runs from v+1 to end+1. From 1 to 99 that is 99+98+…+1,
        // which the formula gives as 99/2*100 = 4950.
        const double pairs = (double(end) + 1 - start) / 2 * (double(end) + 2 - start);
        if (static_cast<float>(pairs) > float(kMaxOptimisationTests)) {
            outcome.Failure = OptimisationFailure::TooManyPairs;
            return outcome;
        }
    } else if (static_cast<float>(double(end) - start) > float(kMaxOptimisationTests)) {
        outcome.Failure = OptimisationFailure::TooManyTests;
        return outcome;
    }
    // The bars the chart holds, whatever its header claims.
    const int loaded = std::min<int>(header.LoadedBars, static_cast<int>(bars.size()) - 1);
    // At least ten bars beyond the largest value are needed: end 50 needs 60 loaded bars. For id
    // 21 the check uses the unscaled end, as the scaling comes after.
    if (static_cast<float>(double(end) + 10) > float(loaded)) {
        outcome.Failure = OptimisationFailure::InsufficientData;
        return outcome;
    }
    const TestedIndicator* tested = testedIndicator(id);
    if (!tested)
        return outcome;
    if (id == 21) {
        start *= 100;
        end *= 100;
    }
    // A units setting of 0 or less counts as one unit per trade.
    const int32_t units = std::max<int32_t>(settings.Units, 1);
    // 0 leaves the last trade open; 1 closes a long run's last trade and 2 a short run's.
    const int16_t closingMode = settings.CloseLastTrade ? (settings.Short ? 2 : 1) : 0;
    const bool pairs = IsPairTest(id);
    const auto b = static_cast<int16_t>(loaded);

    try {
        // The run's own bars: the generators that mark bars mark these.
        std::vector<PriceBar> workBars(bars.begin(), bars.begin() + loaded + 1);
        const indicators::BarView view =
            indicators::BarView::of(std::span<const PriceBar>(workBars).subspan(1, std::size_t(loaded)));
        std::array<IndicatorSlot, kWorkSlots> workSlots{};
        IndicatorValues values(kWorkSlots, loaded);
        SignalArrowTable workSignals;
        workSignals.reset(loaded);
        SignalChart chart{workBars, workSignals, header, workSlots, values};
        // A routine over thousands of settings must not stop the run with
        // a message box per failure.
        indicators::QuietCalculations quiet;
        // The pairs of a two-line indicator share their lines: MACD's 4950
        // pairs of 1 to 99 need 100 averages, computed once each.
        indicators::SharedLines shared(view);

        // At most 1024 rows are reserved up front; more still fit, since each test adds a row.
        outcome.Results.reserve(std::size_t(std::min<double>(kMaxOptimisationTests, 1024)));
        bool leave = false;
        for (float v = start; v <= end && !leave; v += 1) {
            // Half-even rounding of v+1 gives the first second value; for single-value indicators
            // it is also the only pass, and w is then unused by their slots.
            const auto first = static_cast<int32_t>(platform::roundHalfEven(double(v) + 1));
            // One test of v for the single-value indicators; v + 1 to end + 1
            // as the second value for the pairs.
            const auto last = pairs ? static_cast<int32_t>(platform::roundHalfEven(double(end) + 1)) : first;
            for (int32_t wi = first; wi <= last; ++wi) {
                // The limit is checked before each test, so a range that passed the count check
                // still cannot add more rows than kMaxOptimisationTests.
                if (int32_t(outcome.Results.size()) >= kMaxOptimisationTests) {
                    leave = true;
                    break;
                }
                const auto w = static_cast<float>(wi);
                setUpSlots(workSlots, id, v, w, settings, b);
                // The routine works on slot index 1, which is workSlots[0] as filled by
                // setUpSlots.
                const bool calculated = tested->Calculate(view, values, workSlots, 1);
                // A failed calculation ends this value's pairs only.
                if (tested->ResultTested && !calculated)
                    break;
                // The column is clean: the table starts so and each tally
                // clears what it read.
                GeneratorOptions options;
                options.NoMarks = tested->NoMarks ? 1 : 0;
                options.ClosingMode = closingMode;
                tested->Generator(chart, 1, kWorkColumn, options);
                // Each test adds a row, including a test without a trade, whose counts stay at
                // zero.
                OptimiserResult& result = outcome.Results.emplace_back();
                result.Label = testLabel(id, v, w, pairs);
                tallyAndClear(result, workBars, workSignals, loaded, settings.Short, units);
                // The callback is asked after each test; true keeps the rows already made and
                // marks the outcome Stopped.
                if (betweenTests && betweenTests()) {
                    outcome.Stopped = true;
                    leave = true;
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        // Any exception drops every partial row, so the caller sees either a full list or a
        // failure.
        outcome.Results.clear();
        outcome.Failure = OptimisationFailure::Unknown;
    }
    return outcome;
}

const ResultRow& ResultHeadings()
{
    // Seventeen columns: column 0 is the test label and is left blank here, and column 16 holds
    // the hidden sort key.
    static const ResultRow headings = {"",
                                       "Points Won",
                                       "Points Lost",
                                       "Total Profit",
                                       "Number of Wins",
                                       "Number of Losses",
                                       "Total Trades",
                                       "Largest Profit",
                                       "Largest Loss",
                                       "Average Profit",
                                       "Win %",
                                       "Longest Trade",
                                       "Shortest Trade",
                                       "Avg Time per Trade",
                                       "Profit per Unit Time",
                                       "Result Grade",
                                       "SortKey"};
    return headings;
}

float ResultGrade(const OptimiserResult& r, float profitPerUnitTime)
{
    if (r.PointsWon == 0)
        return 0;
    // Wins per loss; with no loss the win count itself is used.
    const float w = r.Losses > 0 ? static_cast<float>(r.Wins) / static_cast<float>(r.Losses) : float(r.Wins);
    float g = r.TotalProfit / r.PointsWon * (w - 1) * profitPerUnitTime;
    // When the run lost money yet the product is positive, the grade is made negative. With 100
    // won, a total of -20, 3 wins against 1 loss and a profit per unit time of -2, the product is
    // 0.8, and the grade becomes -0.8.
    if (g > 0 && r.TotalProfit < 0)
        g = -g;
    return g;
}

ResultRow ResultRowText(const OptimiserResult& r, int32_t rowNumber)
{
    using platform::formatNumber;
    ResultRow row;
    row[0] = r.Label;
    row[1] = formatNumber(r.PointsWon, "0.00");
    row[2] = formatNumber(r.PointsLost, "0.00");
    row[3] = formatNumber(r.TotalProfit, "0.00");
    row[4] = formatNumber(double(r.Wins), "0");
    row[5] = formatNumber(double(r.Losses), "0");
    const int32_t trades = r.Wins + r.Losses;
    row[6] = formatNumber(double(trades), "0");
    row[7] = formatNumber(r.LargestProfit, "0.00");
    row[8] = formatNumber(r.LargestLoss, "0.00");
    if (trades > 0) {
        row[9] = formatNumber(r.TotalProfit / static_cast<float>(trades), "0.00#");
        row[13] = formatNumber(static_cast<float>(r.TotalDays) / static_cast<float>(trades), "0");
    } else {
        row[9] = "0";
        row[13] = "0";
    }
    // No loss, a test without a trade included, is a full win rate.
    if (r.Losses < 1)
        row[10] = "100";
    else
        row[10] = formatNumber(static_cast<float>(r.Wins) / static_cast<float>(trades) * 100, "0.00");
    row[11] = formatNumber(double(r.LongestTrade), "0");
    // A shortest-trade value above 9999 is shown as 0.
    row[12] = r.ShortestTrade <= 9999 ? formatNumber(double(r.ShortestTrade), "0") : "0";
    // Column 14 is computed from the rounded whole days shown in column 13, not from the exact
    // average, so the figures agree with what the grid displays.
    const auto averageDays = static_cast<float>(platform::text::leadingNumber(row[13]));
    row[14] = averageDays <= 0 ? "0" : formatNumber(r.TotalProfit / averageDays, "0.00#");
    if (r.PointsWon != 0) {
        // The grade likewise reads the profit per unit time back from its formatted text, and
        // column 15 shows it multiplied by 100.
        const float grade = ResultGrade(r, static_cast<float>(platform::text::leadingNumber(row[14])));
        row[15] = formatNumber(grade * 100, "0.00");
    } else {
        row[15] = "0.00";
    }
    // A row number of 0 or more gets a leading space, so 7 becomes " 7" while -3 stays "-3".
    row[16] = rowNumber >= 0 ? " " + std::to_string(rowNumber) : std::to_string(rowNumber);
    return row;
}

} // namespace TradingSignals
