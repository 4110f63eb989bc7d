// One harness over every indicator of the catalogue: the first value sits
// where the catalogue's first-bar rule says; nothing is written outside the
// indicator's lines and bars; a shorter chart gives the same values as a
// longer one; awkward bars and silly settings give failure or finite
// values, never a crash, a NaN or a scale without a range; a chart shorter
// than an indicator's periods neither reads what earlier calculations left
// nor writes beyond its last bar.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

namespace indicators {

// Failure messages name the indicator rather than its address.
void PrintTo(const CatalogueEntry* entry, std::ostream* out)
{
    *out << entry->id << " " << entry->name;
}

namespace testing {
namespace {

constexpr int Index = 5;
constexpr int ExtraBars = 10; // matrix bars beyond LastBar

struct CalcRun {
    Chart chart;
    IndicatorSlot headBefore;
    bool result;
};

CalcRun runEntry(const CatalogueEntry& entry, Bars bars, int lastBar, bool calcOnly,
             const std::function<void(IndicatorSlot&)>& adjust = {})
{
    const int matrixBars = static_cast<int>(bars.size()) + ExtraBars;
    CalcRun run{Chart(std::move(bars), matrixBars), {}, false};
    run.chart.place(entry, Index, lastBar, calcOnly);
    if (adjust) {
        adjust(run.chart.slot(Index));
        deriveLineSettings(entry, run.chart.slots, Index);
    }
    run.headBefore = run.chart.slot(Index);
    run.result = run.chart.run(entry, Index);
    return run;
}

bool ownPane(const CatalogueEntry& entry)
{
    return entry.area == DisplayArea::IndicatorPane || entry.area == DisplayArea::HistogramPane;
}

void expectAllFinite(CalcRun& run, const CatalogueEntry& entry, const std::string& context)
{
    const IndicatorValues& values = run.chart.values;
    for (int line = 1; line <= values.lines(); ++line)
        for (int bar = 1; bar <= values.bars(); ++bar)
            ASSERT_TRUE(std::isfinite(values(line, bar))) << context << ": line " << line << " bar " << bar;
    for (int k = 0; k < entry.lineCount(); ++k) {
        const IndicatorSlot& slot = run.chart.slot(Index + k);
        for (float field : {slot.FirstValidBar, slot.ScaleMin, slot.ScaleMax, slot.ScaleUnit, slot.ValueOffset})
            EXPECT_TRUE(std::isfinite(field)) << context << ": display field of line " << k + 1;
    }
    if (!run.headBefore.CalcOnly && ownPane(entry)) {
        EXPECT_NE(0, run.chart.slot(Index).ScaleUnit) << context << ": a pane scale without a range";
    }
}

void expectFirstBarsByTheRule(CalcRun& run, const CatalogueEntry& entry, const std::string& context)
{
    for (int k = 1; k <= entry.lineCount(); ++k) {
        const std::optional<float> first = firstValidBar(entry, run.headBefore, k);
        ASSERT_TRUE(first.has_value()) << context << ": settings the routine accepted";
        const float actual = run.chart.slot(Index + k - 1).FirstValidBar;
        if (entry.firstBarFollowsBars) {
            EXPECT_LE(*first, actual) << context << ": line " << k;
        } else {
            EXPECT_EQ(*first, actual) << context << ": line " << k;
        }
    }
}

// Lines that by their definition leave values below their first valid bar:
// the rating over the average it replaces, the swing index from bar 2 on,
// the oscillators' triggers copied or lifted from their first line's bars.
bool writesBelowFirstBar(int id, int line)
{
    struct Line {
        int id;
        int line;
    };
    constexpr Line lines[] = {{20, 1}, {33, 1}, {34, 1}, {56, 2}, {64, 2}};
    for (const Line& l : lines)
        if (l.id == id && l.line == line)
            return true;
    return false;
}

// Indicators whose values on a bar depend on bars after it: the
// transactions histogram and the big money index measure against the whole
// chart, a Gann swing point waits for the turn after it, and the rate of
// return and the parity end on their files' last records whatever the
// chart's last bar.
bool dependsOnTheWholeChart(int id)
{
    for (int whole : {35, 49, 61, 83, 89})
        if (id == whole)
            return true;
    return false;
}

// The confidence indicator scales its running total by the chart's
// extremes; its numbers-only values are that total.
bool comparesNumbersOnly(int id)
{
    return id == 86;
}

// The regression family tells the user when it cannot draw; the harness
// runs silent, as the scanner does.
class CatalogueHarness : public ::testing::TestWithParam<const CatalogueEntry*> {
protected:
    const CatalogueEntry& entry() const { return *GetParam(); }

private:
    QuietCalculations m_quiet;
};

TEST_P(CatalogueHarness, FirstValueSitsWhereTheRuleSays)
{
    CalcRun run = runEntry(entry(), randomWalk(300, 7), 300, false);
    ASSERT_TRUE(run.result);
    expectFirstBarsByTheRule(run, entry(), "factory settings");
    for (int k = 1; k <= entry().lineCount(); ++k) {
        const int line = Index + k - 1;
        const int first = static_cast<int>(std::lround(run.chart.slot(line).FirstValidBar));
        for (int bar = 1; bar < first && !writesBelowFirstBar(entry().id, k); ++bar)
            EXPECT_EQ(Untouched, run.chart.values(line, bar)) << "line " << k << " bar " << bar;
        for (int bar = first; bar <= 300; ++bar)
            EXPECT_NE(Untouched, run.chart.values(line, bar)) << "line " << k << " bar " << bar;
    }
}

TEST_P(CatalogueHarness, NothingIsWrittenOutsideItsLinesAndBars)
{
    CalcRun run = runEntry(entry(), randomWalk(300, 7), 300, false);
    ASSERT_TRUE(run.result);
    const int lastLine = Index + entry().lineCount() - 1;
    for (int line = 1; line <= IndicatorValues::ChartLines; ++line) {
        const int from = line >= Index && line <= lastLine ? 301 : 1;
        for (int bar = from; bar <= run.chart.values.bars(); ++bar)
            ASSERT_EQ(Untouched, run.chart.values(line, bar)) << "line " << line << " bar " << bar;
    }
    for (int neighbour : {Index - 1, lastLine + 1}) {
        const IndicatorSlot& slot = run.chart.slot(neighbour);
        EXPECT_EQ(Untouched, slot.FirstValidBar) << "slot " << neighbour;
        EXPECT_EQ(Untouched, slot.ScaleUnit) << "slot " << neighbour;
        EXPECT_EQ(Untouched, slot.ValueOffset) << "slot " << neighbour;
    }
}

// Read-outs take away the offset that a line carries.
double readout(CalcRun& run, int line, int bar)
{
    return run.chart.values(line, bar) - run.chart.slot(Index).ValueOffset / 100.0;
}

TEST_P(CatalogueHarness, ShorterChartsGiveTheSameValues)
{
    if (dependsOnTheWholeChart(entry().id))
        GTEST_SKIP() << "values depend on every bar of the chart";
    const Bars bars = randomWalk(300, 13);
    const bool numbersOnly = comparesNumbersOnly(entry().id);
    CalcRun full = runEntry(entry(), bars, 300, numbersOnly);
    ASSERT_TRUE(full.result);
    for (int lastBar : {60, 171, 299}) {
        bool tooShort = false;
        for (int k = 1; k <= entry().lineCount(); ++k)
            tooShort = tooShort || firstValidBar(entry(), full.headBefore, k).value_or(0) > lastBar;
        if (tooShort)
            continue;
        CalcRun part = runEntry(entry(), bars, lastBar, numbersOnly);
        ASSERT_TRUE(part.result) << "last bar " << lastBar;
        for (int k = 1; k <= entry().lineCount(); ++k) {
            const int line = Index + k - 1;
            const float firstBar = numbersOnly ? firstValidBar(entry(), part.headBefore, k).value_or(1)
                                               : part.chart.slot(line).FirstValidBar;
            const int first = static_cast<int>(std::lround(firstBar));
            for (int bar = first; bar <= lastBar; ++bar) {
                const double expected = readout(full, line, bar);
                const double tolerance =
                    1e-4 * std::max({1.0, std::fabs(expected), double(full.chart.slot(Index).ValueOffset) / 100});
                ASSERT_NEAR(expected, readout(part, line, bar), tolerance)
                    << "last bar " << lastBar << ", line " << k << ", bar " << bar;
            }
        }
    }
}

// The scanner and the optimiser calculate into matrices as long as the work
// buffer, whatever the chart, after other calculations have filled the
// buffer. A chart shorter than an indicator's periods must give what it
// gives after a clean buffer, and leave every cell beyond its last bar.
constexpr float Leftover = 9876.5f;
constexpr float BeyondTheChart = 4321.25f;

IndicatorValues leftoversOfALongerCalculation(const CatalogueEntry& entry)
{
    Internal::calcState().CalcWorkBuffer.fill(Leftover);
    runEntry(entry, randomWalk(300, 99), 300, false);
    return Internal::calcState().CalcWorkBuffer;
}

// The chart, its slots placed, in a matrix as long as the work buffer;
// `beyond` fills every cell past the last bar.
CalcRun runInLongMatrix(const CatalogueEntry& entry, const Bars& bars, bool calcOnly, float beyond)
{
    const int lastBar = static_cast<int>(bars.size());
    CalcRun run{Chart(bars, Internal::WorkRows), {}, false};
    for (int line = 1; line <= run.chart.values.lines(); ++line)
        for (int bar = lastBar + 1; bar <= run.chart.values.bars(); ++bar)
            run.chart.values(line, bar) = beyond;
    run.chart.place(entry, Index, lastBar, calcOnly);
    run.headBefore = run.chart.slot(Index);
    run.result = run.chart.run(entry, Index);
    return run;
}

bool sameCell(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// What a calculation writes into a slot.
std::array<float, 17> slotFields(const IndicatorSlot& s)
{
    return {s.FirstValidBar, float(s.LastPlotBar), s.ScaleMin, s.ScaleMax, s.ScaleUnit, s.ValueOffset,
            float(s.HShift), s.Level1, s.Level2, s.Value1, s.Value2, s.Value3, s.Value4, s.Value5, s.Value6,
            float(s.IndicatorId), float(s.IsHistogram)};
}

TEST_P(CatalogueHarness, ShortChartsIgnoreWhatEarlierCalculationsLeft)
{
    const IndicatorValues leftovers = leftoversOfALongerCalculation(entry());
    // Every length up to a few bars past the latest first value, so that the
    // regression family's minimum is passed as well.
    const CalcRun factory = runEntry(entry(), randomWalk(300, 5), 300, false);
    float latestFirstBar = 1;
    for (int k = 1; k <= entry().lineCount(); ++k)
        latestFirstBar = std::max(latestFirstBar, firstValidBar(entry(), factory.headBefore, k).value_or(1));
    const Bars bars = randomWalk(static_cast<int>(latestFirstBar) + 8, 31);

    for (int lastBar = 1; lastBar <= static_cast<int>(bars.size()); ++lastBar) {
        const Bars chart(bars.begin(), bars.begin() + lastBar);
        for (bool calcOnly : {false, true}) {
            SCOPED_TRACE(std::to_string(lastBar) + " bars" + (calcOnly ? ", numbers only" : ""));
            Internal::calcState().CalcWorkBuffer.fill(0);
            CalcRun clean = runInLongMatrix(entry(), chart, calcOnly, Untouched);
            Internal::calcState().CalcWorkBuffer = leftovers;
            CalcRun after = runInLongMatrix(entry(), chart, calcOnly, BeyondTheChart);

            ASSERT_EQ(clean.result, after.result);
            for (int line = 1; line <= IndicatorValues::ChartLines; ++line) {
                for (int bar = 1; bar <= lastBar; ++bar)
                    ASSERT_TRUE(sameCell(clean.chart.values(line, bar), after.chart.values(line, bar)))
                        << "line " << line << " bar " << bar << ": " << clean.chart.values(line, bar)
                        << " after a clean buffer, " << after.chart.values(line, bar) << " after leftovers";
                for (int bar = lastBar + 1; bar <= Internal::WorkRows; ++bar)
                    ASSERT_EQ(BeyondTheChart, after.chart.values(line, bar)) << "line " << line << " bar " << bar;
            }
            for (int k = 0; k < entry().lineCount(); ++k) {
                const auto expected = slotFields(clean.chart.slot(Index + k));
                const auto actual = slotFields(after.chart.slot(Index + k));
                for (std::size_t f = 0; f < expected.size(); ++f)
                    EXPECT_TRUE(sameCell(expected[f], actual[f])) << "slot " << Index + k << " field " << f;
            }
        }
    }
}

struct BarsCase {
    std::string name;
    Bars bars;
};

std::vector<BarsCase> awkwardBars()
{
    return {
        {"no bars", {}},
        {"one bar", randomWalk(1, 1)},
        {"two bars", randomWalk(2, 1)},
        {"five bars", randomWalk(5, 1)},
        {"flat prices", flat(60, 5, 1000)},
        {"flat prices without volume", flat(60, 5, 0)},
        {"zero prices", flat(60, 0, 1000)},
        {"without volume", withoutVolume(randomWalk(60, 2))},
        {"a full chart", randomWalk(1500, 3)},
        {"more bars than the work buffer", randomWalk(1600, 3)},
    };
}

TEST_P(CatalogueHarness, AwkwardBarsGiveFailureOrFiniteValues)
{
    for (const BarsCase& c : awkwardBars()) {
        for (bool calcOnly : {false, true}) {
            const std::string context = c.name + (calcOnly ? ", numbers only" : "");
            CalcRun run = runEntry(entry(), c.bars, static_cast<int>(c.bars.size()), calcOnly);
            if (run.result) {
                expectAllFinite(run, entry(), context);
            }
        }
    }
}

TEST_P(CatalogueHarness, SillySettingsGiveFailureOrFiniteValues)
{
    const Bars bars = randomWalk(200, 5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const IndicatorParameter& parameter : entry().parameters) {
        std::vector<float> settings{0, -1, -7, 0.5f, 2.5f, 1e6f, -1e6f, 32767, -32768, 40000, nan, inf, -inf,
                                    1e30f, parameter.minimum, parameter.maximum,
                                    (parameter.minimum + parameter.maximum) / 2, parameter.minimum - 1,
                                    parameter.maximum + 1};
        for (float setting : settings) {
            for (bool calcOnly : {false, true}) {
                const std::string context = std::string(parameter.name) + " = " + std::to_string(setting)
                                            + (calcOnly ? ", numbers only" : "");
                CalcRun run = runEntry(entry(), bars, 200, calcOnly, [&](IndicatorSlot& head) {
                    float* fields[] = {&head.Value1, &head.Value2, &head.Value3,
                                       &head.Value4, &head.Value5, &head.Value6};
                    *fields[parameter.field - 1] = setting;
                });
                if (!run.result)
                    continue;
                expectAllFinite(run, entry(), context);
                if (!calcOnly) {
                    expectFirstBarsByTheRule(run, entry(), context);
                }
            }
        }
    }
}

std::vector<const CatalogueEntry*> everyIndicator()
{
    std::vector<const CatalogueEntry*> entries;
    for (const CatalogueEntry& entry : indicatorCatalogue())
        entries.push_back(&entry);
    return entries;
}

INSTANTIATE_TEST_SUITE_P(Indicators, CatalogueHarness, ::testing::ValuesIn(everyIndicator()),
                         [](const ::testing::TestParamInfo<const CatalogueEntry*>& row) {
                             return "Id" + std::to_string(row.param->id);
                         });

bool finite(std::span<const float> values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// The chart-tool routines beside the catalogue (swing levels, Darvas boxes,
// zig-zags, bar colours) over the same bars: a count or a failure and
// finite output, never a crash or a write past their tables.
TEST(ChartToolRoutines, AwkwardBarsGiveFailureOrFiniteOutput)
{
    using namespace CalculateInds;
    QuietCalculations quiet;
    for (const BarsCase& c : awkwardBars()) {
        SCOPED_TRACE(c.name);
        const int count = static_cast<int>(c.bars.size());
        const BarView bars = BarView::of<TestBar>(c.bars);

        IndicatorValues values(1, count);
        std::array<IndicatorSlot, 1> slot{};
        slot[0].LastBar = static_cast<int16_t>(count);
        slot[0].Value1 = 3;
        if (FindSwingLevels(bars, values, slot, 1) > 0) {
            EXPECT_TRUE(finite(values.line(1)));
        }
        IndicatorValues levels(1, count);
        const int points = FindSwingLevels(bars, levels, {}, -5, count, true);
        EXPECT_LE(points, count);

        std::vector<DarvasBox> boxes;
        CalculateDarvasBoxes(bars, boxes, count);
        for (const DarvasBox& box : boxes) {
            EXPECT_TRUE(std::isfinite(box.Top) && std::isfinite(box.Bottom));
            EXPECT_TRUE(box.EndBar > box.FirstBar && box.EndBar <= count + 1);
        }

        for (int mode : {WavePointsPadded, WavePointsOnly, WavePointsPerBar}) {
            std::vector<WavePoint> table(static_cast<std::size_t>(count));
            const WaveRange range{1, 0, count};
            for (int found : {FindSwingPointsByPercent(bars, table, range, mode),
                              FindSwingPointsByPoints(bars, table, range, mode)}) {
                EXPECT_LE(static_cast<std::size_t>(found), table.size()) << "mode " << mode;
                for (const WavePoint& p : table)
                    ASSERT_TRUE(std::isfinite(p.Bar) && std::isfinite(p.Price)) << "mode " << mode;
            }
        }

        std::vector<uint8_t> colours(static_cast<std::size_t>(count));
        const float barCount = static_cast<float>(count);
        ComputeElderImpulseColours(bars, colours, std::array<float, 6>{barCount, 13, 1, 12, 26, 9});
        ComputeBlueBarColours(bars, colours, std::array<float, 4>{barCount, 10, 2, 20});
        ComputePowerWaveColours(bars, colours, count, 3);
        for (uint8_t code : colours)
            EXPECT_LE(code, 3);
    }
}

TEST(IndicatorCatalogue, RowsAreConsistent)
{
    std::set<int> ids;
    int previous = 0;
    for (const CatalogueEntry& entry : indicatorCatalogue()) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_GT(entry.id, previous) << "ordered by id";
        previous = entry.id;
        ASSERT_GE(entry.lineCount(), 1);
        EXPECT_EQ(entry.id, entry.lineIds[0]);
        std::set<int> fields;
        for (const IndicatorParameter& parameter : entry.parameters) {
            EXPECT_TRUE(parameter.field >= 1 && parameter.field <= 6);
            EXPECT_TRUE(fields.insert(parameter.field).second) << "field " << parameter.field << " twice";
            EXPECT_LE(parameter.minimum, parameter.defaultValue);
            EXPECT_LE(parameter.defaultValue, parameter.maximum);
            EXPECT_GT(parameter.step, 0);
        }
        EXPECT_EQ(&entry, findIndicator(entry.id));
    }
    EXPECT_EQ(nullptr, findIndicator(3)); // a further line of the fast stochastic
    EXPECT_EQ(nullptr, findIndicator(0));
}

// A row places what the indicator's set-up places: the slow stochastic's
// form, and the crossover's longer line with the head's average type.
TEST(IndicatorCatalogue, RowsPlaceFormsAndFurtherLinesAsTheSetUpsDo)
{
    const Bars bars = randomWalk(60, 8);
    for (const auto& [id, first, trigger] : {std::array{2, 7, 9}, std::array{4, 9, 11}}) {
        Chart chart(bars);
        chart.place(*findIndicator(id), 1, 60, false);
        chart.slot(1).Value1 = 5;
        chart.slot(1).Value2 = 3;
        chart.slot(1).Value3 = 3;
        ASSERT_TRUE(chart.run(CalculateInds::CalculateSTO, 1)) << "id " << id;
        EXPECT_EQ(first, chart.slot(1).FirstValidBar) << "id " << id;
        EXPECT_EQ(trigger, chart.slot(2).FirstValidBar) << "id " << id;
        EXPECT_EQ(std::optional<float>(first), firstValidBar(*findIndicator(id), chart.slot(1), 1)) << "id " << id;
    }

    const CatalogueEntry& crossover = *findIndicator(62);
    Chart chart(bars);
    chart.place(crossover, 1, 60, false);
    chart.slot(1).Value2 = 1;
    deriveLineSettings(crossover, chart.slots, 1);
    Chart longer(bars);
    longer.place(*findIndicator(6), 1, 60, false);
    longer.slot(1).Value1 = chart.slot(1).Value3;
    longer.slot(1).Value2 = 1;
    ASSERT_TRUE(chart.run(crossover.calculate, 1));
    ASSERT_TRUE(longer.run(CalculateInds::CalculateMA, 1));
    EXPECT_EQ(30, chart.slot(2).FirstValidBar);
    for (int bar = 30; bar <= 60; ++bar)
        ASSERT_EQ(longer.values(1, bar), chart.values(2, bar)) << "bar " << bar;
}

} // namespace
} // namespace testing
} // namespace indicators
