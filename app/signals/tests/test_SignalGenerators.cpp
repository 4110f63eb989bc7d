/*
 * Runs each chart signal generator over a small made-up chart and checks what it writes: the codes
 * in an arrow-table column, the marks left on the bars, the count it returns and the column
 * recorded on the indicator's plot slot. GeneratorChart owns the bars, arrow table, header, slots
 * and values. view() bundles them into the SignalChart a generator reads, and each case fills slot
 * 1, plus slot 2 for two-line rules, before the call. Further tests cover a bar already marked,
 * the wealth accumulator's arrow callback, the lookup from indicator id to generator, and
 * ChopTwoDecimals compared with ::Chop.
 */
#include <signals/SignalGenerators.h>

#include "SignalTestSupport.h"

#include <platform/numeric.h>

#include <tqmain/tqmain.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace TradingSignals;

namespace {

// A chart of n bars (low 10, high 12 unless set), a line in slot 1 and its
// trigger in slot 2, every scan ending at bar n.
struct GeneratorChart {
    // Bars are sized n + 1 so bar numbers 1..n index them directly; element 0 stays unused, and
    // marks() starts at 1.
    explicit GeneratorChart(int n) : bars(std::size_t(n + 1)), values(32, n), plotSlots(32)
    {
        arrows.reset(n);
        header.LastVisibleBar = int16_t(n);
        header.LoadedBars = int16_t(n);
        for (int b = 1; b <= n; ++b) {
            bars[std::size_t(b)].Low = 10;
            bars[std::size_t(b)].High = 12;
        }
        for (auto& slot : plotSlots)
            slot.LastPlotBar = int16_t(n);
    }
    void line(int slot, int id, float firstValid, const std::vector<float>& series)
    {
        // Slots are numbered from 1, so plotSlots is indexed with slot - 1 while values takes the
        // slot number itself, and series[k] is stored at bar k + 1.
        plotSlots[std::size_t(slot - 1)].IndicatorId = int16_t(id);
        plotSlots[std::size_t(slot - 1)].FirstValidBar = firstValid;
        for (std::size_t k = 0; k < series.size(); ++k)
            values(slot, int(k) + 1) = series[k];
    }
    SignalChart view() { return {bars, arrows, header, plotSlots, values}; }
    std::string codes(int column) const { return signaltest::ColumnCodes(arrows, column); }
    // Gives one character per bar 1..n: B or S for this indicator's buy or sell mark, '.' for no
    // mark and '?' for any other value, so a mark left by another indicator shows instead of
    // passing as empty.
    std::string marks(int id) const
    {
        std::string text;
        for (std::size_t bar = 1; bar < bars.size(); ++bar) {
            const int16_t mark = bars[bar].TradingFlag;
            text += mark == BuyMark(id) ? 'B' : mark == SellMark(id) ? 'S' : mark == 0 ? '.' : '?';
        }
        return text;
    }

    std::vector<PriceBar> bars;
    SignalArrowTable arrows;
    ChartHeader header;
    indicators::IndicatorValues values;
    std::vector<indicators::IndicatorSlot> plotSlots;
};

struct Case {
    const char* name;
    SignalGenerator generator;
    int id;
    float firstValid;
    std::vector<float> line;
    std::vector<float> trigger; // slot 2; empty for one-line indicators
    float valueOffset;
    GeneratorOptions options;
    std::string codes;
    int16_t count;
    std::string marks = {}; // when they differ from the codes
};

} // namespace

TEST(SignalGenerators, EachRuleSignalsWhereItsIndicatorCrosses)
{
    // Against bars spanning 10 to 12, a value of 14 lies above a bar, 9 below it and 11 inside it.
    const std::vector<float> priceLine = {0, 14, 9, 11, 14, 9};
    const std::vector<float> turns = {5, 4, 3, 3.5f, 4, 4.5f, 5, 4.8f, 4.6f, 4.4f, 4.2f, 4.0f};
    // An Elder S-ROC (x 100): a 20 % rise from the trough at bar 2, a fall
    // of 6.7 % from the peak at bar 3, and a trough at bar 7 that a lower
    // value at bar 9 replaces.
    const std::vector<float> sroc = {0.10f, 0.05f, 0.06f, 0.059f, 0.058f, 0.056f, 0.055f, 0.057f, 0.054f, 0.058f};
    // Tracing the price cross case: at bar 3 the line goes from 14 to 9, moving from above the bar
    // to below it, which gives B. At bar 4 the value 11 is inside the bar and gives nothing. Then
    // 14 gives S and 9 gives B, three signals in all. With ClosingMode 1, the second option, a
    // line left inside after a buy gets a closing S at the last bar; with the first option also 1,
    // only that S is marked and counted.
    const Case cases[] = {
        {"price cross", &MarkPriceCrossSignals, 6, 2, priceLine, {}, 0, {}, "..B.SB", 3},
        {"tram lines sell when the low falls below", &MarkTramLineSignals, 93, 2, priceLine, {}, 0, {}, "..BS.B", 3},
        {"a line inside every bar", &MarkPriceCrossSignals, 6, 1, {11, 11, 11, 11}, {}, 0, {}, "....", 0},
        {"line crossing its trigger", &MarkLineCrossSignals, 8, 2, {0, 1, 1, 3, 3, 1, 1}, {0, 2, 2, 2, 2, 2, 2}, 0,
         {}, "...B.S.", 2},
        {"filtered crossing", &MarkFilteredLineCrossSignals, 57, 2, {0, 1, 1, 3, 3, 1, 1}, {0, 2, 2, 2, 2, 2, 2}, 0,
         {0, 1}, "...B.S.", 2},
        {"zero line", &MarkLevelCrossSignals, 9, 2, {0, -0.5f, -0.5f, 0.5f, 0, 0.5f, -0.5f}, {}, 0, {},
         "...B..S", 2},
        {"zero line at the offset", &MarkLevelCrossSignals, 29, 2, {0, 0.5f, 0.2f, 0.7f, 0.2f}, {}, 50, {},
         "...BS", 2},
        {"band from above", &MarkBandCrossSignals, 1, 2, {0, 0.60f, 0.55f, 0.50f, 0.47f, 0.50f, 0.53f, 0.49f}, {}, 0,
         {}, "....S.B.", 2},
        {"band from inside", &MarkBandCrossSignals, 24, 1, {0.50f, 0.47f, 0.53f}, {}, 0, {}, "..B", 1},
        {"turning points", &MarkTurningPointSignals, 80, 1, turns, {}, 0, {}, ".....B.S....", 2},
        {"S-ROC turns", &MarkSRocTurnSignals, 88, 1, sroc, {}, 0, {}, "..B..S...B", 3},
        {"S-ROC over its zero line ignores troughs", &MarkSRocTurnSignals, 88, 1, sroc, {}, 1, {}, "..........", 0},
        {"price cross closing the last long", &MarkPriceCrossSignals, 6, 2, {0, 14, 9, 11, 11, 11}, {}, 0, {0, 1},
         "..B..S", 2},
        {"no marks but the closing one", &MarkPriceCrossSignals, 6, 2, {0, 14, 9, 11, 11, 11}, {}, 0, {1, 1}, "..B..S",
         1, ".....S"},
        {"nothing after the first valid bar", &MarkPriceCrossSignals, 6, 5, {0, 0, 0, 0, 14}, {}, 0, {0, 1}, ".....",
         0},
    };
    for (const Case& c : cases) {
        const int n = int(c.line.size());
        GeneratorChart chart(n);
        chart.line(1, c.id, c.firstValid, c.line);
        chart.plotSlots[0].ValueOffset = c.valueOffset;
        if (!c.trigger.empty())
            chart.line(2, c.id, c.firstValid, c.trigger);
        SignalChart view = chart.view();
        GeneratorOptions options = c.options;
        // Every case scans slot 1 and writes into arrow column 4.
        EXPECT_EQ(c.generator(view, 1, 4, options), c.count) << c.name;
        EXPECT_EQ(chart.codes(4), c.codes) << c.name;
        EXPECT_EQ(chart.marks(c.id), c.marks.empty() ? c.codes : c.marks) << c.name;
        // With no code written, column 4's header cell at(4, 0) and the slot's SignalColumn must
        // stay 0; any signal sets them to the indicator id and 4.
        const bool any = c.codes.find_first_not_of('.') != std::string::npos;
        EXPECT_EQ(chart.arrows.at(4, 0), any ? c.id : 0) << c.name << ": the column is taken only by a signal";
        EXPECT_EQ(chart.plotSlots[0].SignalColumn, any ? 4 : 0) << c.name;
    }
}

TEST(SignalGenerators, ALineCrossingKeepsTheTriggerSlotsColumnClear)
{
    GeneratorChart chart(5);
    chart.line(1, 8, 1, {1, 3, 3, 1, 1});
    chart.line(2, 8, 1, {2, 2, 2, 2, 2});
    // Slot 2 holds the trigger line. Even with column 9 preset on it, the call must put column 2
    // on slot 1 and reset slot 2's SignalColumn to 0.
    chart.plotSlots[1].SignalColumn = 9;
    SignalChart view = chart.view();
    GeneratorOptions options;
    MarkLineCrossSignals(view, 1, 2, options);
    EXPECT_EQ(chart.plotSlots[0].SignalColumn, 2);
    EXPECT_EQ(chart.plotSlots[1].SignalColumn, 0);
}

TEST(SignalGenerators, AMarkedBarKeepsItsMarkAndIsNotCounted)
{
    GeneratorChart chart(6);
    chart.line(1, 6, 2, {0, 14, 9, 11, 14, 9});
    // Bar 3 already carries indicator 21's buy mark. Its B code is still written, but the mark
    // stays and that signal is not counted, so three codes give a count of 2.
    chart.bars[3].TradingFlag = BuyMark(21);
    SignalChart view = chart.view();
    GeneratorOptions options{0, 3};
    EXPECT_EQ(MarkPriceCrossSignals(view, 1, 1, options), 2);
    EXPECT_EQ(options.ClosingMode, 0) << "mode 3 is stored back as 0";
    EXPECT_EQ(chart.codes(1), "..B.SB");
    EXPECT_EQ(chart.bars[3].TradingFlag, BuyMark(21));
}

TEST(SignalGenerators, TheWealthAccumulatorPlacesEntryAndExitArrowsAndFreesItsColumn)
{
    GeneratorChart chart(10);
    chart.line(1, kWealthAccumulatorId, 1, {5, 4, 3, 3.5f, 4, 4.5f, 5, 4.8f, 4.6f, 4.4f});
    // open, high, low, close by bar.
    const std::vector<std::tuple<float, float, float, float>> prices = {
        {5000, 5000, 5000, 5000}, {5000, 5000, 5000, 5000}, {5000, 5000, 5000, 5000}, {5000, 5000, 5000, 5000},
        {5000, 5000, 5000, 5000}, {5000, 5030, 5000, 5030}, {5030, 5110, 5030, 5100}, {5000, 5000, 4850, 4850},
        {4900, 5200, 4900, 5200}, {5200, 5200, 5200, 5200}};
    for (std::size_t k = 0; k < prices.size(); ++k) {
        PriceBar& bar = chart.bars[k + 1];
        std::tie(bar.Open, bar.High, bar.Low, bar.Close) = prices[k];
        bar.Date = 40000 + double(k + 1);
    }
    struct Stored {
        double date;
        float price;
        int16_t type;
        int32_t colour;
    };
    std::vector<Stored> stored;
    // Records each arrow in call order and reports success for every one.
    const ArrowStore store = [&](double date, float price, int16_t type, int32_t colour) {
        stored.push_back({date, price, type, colour});
        return true;
    };
    int16_t points = 5;
    SignalChart view = chart.view();
    EXPECT_EQ(MarkWealthAccumulatorArrows(view, 1, 3, points, store), 4);
    EXPECT_EQ(points, 70) << "a step outside 10 to 140 becomes 70";
    ASSERT_EQ(stored.size(), 4u);
    // Bar dates are 40000 plus the bar number, so these arrows sit at the closes of bars 6 to 9:
    // entries (type 3) on the two rising bars, an exit (type 2) at bar 8's drop to 4850, then one
    // more entry.
    const Stored expected[] = {{40006, 5030, 3, kEntryArrowColour},
                               {40007, 5100, 3, kEntryArrowColour},
                               {40008, 4850, 2, kExitArrowColour},
                               {40009, 5200, 3, kEntryArrowColour}}; // re-entered above the last level
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(stored[k].date, expected[k].date) << k;
        EXPECT_EQ(stored[k].price, expected[k].price) << k;
        EXPECT_EQ(stored[k].type, expected[k].type) << k;
        EXPECT_EQ(stored[k].colour, expected[k].colour) << k;
    }
    EXPECT_EQ(chart.codes(3), "..........") << "the column is free and clean for the next indicator";
    EXPECT_EQ(chart.arrows.at(3, 0), 0);
    EXPECT_EQ(chart.marks(kWealthAccumulatorId), "..........") << "no bar marks";
}

TEST(SignalGenerators, EveryIndicatorWithARuleFindsItsGenerator)
{
    struct Row {
        int16_t id;
        SignalGenerator generator;
        int16_t slotOffset;
    };
    // Two-line rules report SlotOffset -1 and the rest 0. Ids 8 and 92 share the crossing rule,
    // and ids 87 and 2 have no generator, so they get nullptr.
    const Row rows[] = {{1, &MarkBandCrossSignals, 0},        {8, &MarkLineCrossSignals, -1},
                        {92, &MarkLineCrossSignals, -1},      {21, &MarkPriceCrossSignals, 0},
                        {66, &MarkLevelCrossSignals, 0},      {57, &MarkFilteredLineCrossSignals, -1},
                        {80, &MarkTurningPointSignals, 0},    {88, &MarkSRocTurnSignals, 0},
                        {93, &MarkTramLineSignals, 0},        {87, nullptr, 0},
                        {2, nullptr, 0}};
    for (const Row& row : rows) {
        const GeneratorChoice choice = FindSignalGenerator(row.id);
        EXPECT_EQ(choice.Generator, row.generator) << row.id;
        EXPECT_EQ(choice.SlotOffset, row.slotOffset) << row.id;
    }
}

TEST(ChopTwoDecimals, MatchesTheTextCutOverEveryMagnitude)
{
    // A fixed seed keeps the 100000 draws the same on every run.
    platform::Random random(20240605);
    for (int k = 0; k < 100000; ++k) {
        // For next() in [0, 1) the exponent runs from -9 to 9, so magnitudes from 1e-9 to 1e9 of
        // either sign are compared.
        const double magnitude = std::pow(10.0, random.next() * 18 - 9);
        const float value = float((random.next() < 0.5 ? -1 : 1) * magnitude);
        ASSERT_EQ(ChopTwoDecimals(value), ::Chop(value, 2)) << value;
    }
    // The fixed values add zero, values just under and far below one cent, and halfway cases such
    // as 0.125 and 2.675.
    for (const float value : {0.0f, 1.13f, -1.13f, 0.0099999f, 12345.678f, 0.125f, 2.675f, 99.995f, 1e-12f})
        EXPECT_EQ(ChopTwoDecimals(value), ::Chop(value, 2)) << value;
}
