/*
 * Builds the test bars, the Chart that runs an indicator routine against its value matrix and
 * slots, and the checker for worked-example rows. A Chart starts with every matrix cell and five
 * display fields of every slot set to Untouched, so a check can tell a value a routine wrote from
 * one it left alone. checkExample fills the slots of the example's group at ExampleSlot, runs the
 * row's routine through Chart::run, compares the stated cells and fields within a relative
 * tolerance and then asserts that the listed cells still hold Untouched.
 */
#include "IndicatorFixtures.h"

#include "FixtureFiles.h"

#include <cmath>

namespace indicators::testing {

// withVolumes lays the volumes on afterwards, so a shorter or empty volume list leaves the
// remaining bars at volume 0; date and open interest are always 0.
Bars closes(std::vector<float> values, std::vector<int32_t> volumes)
{
    Bars bars;
    for (float close : values)
        bars.push_back(TestBar{0, close, close, close, close, 0, 0});
    return withVolumes(std::move(bars), std::move(volumes));
}

// The binding order (high, low, close) differs from TestBar's field order (open, high, low,
// close): {10, 8, 9} becomes open 8, high 10, low 8, close 9.
Bars highLowClose(std::vector<std::array<float, 3>> values)
{
    Bars bars;
    for (const auto& [high, low, close] : values)
        bars.push_back(TestBar{0, low, high, low, close, 0, 0});
    return bars;
}

// Only the first min(volumes, bars) bars change, so 3 volumes on 5 bars set bars 1 to 3, leave
// bars 4 and 5 as they were, and extra volumes are dropped.
Bars withVolumes(Bars bars, std::vector<int32_t> volumes)
{
    for (std::size_t i = 0; i < volumes.size() && i < bars.size(); ++i)
        bars[i].Volume = volumes[i];
    return bars;
}

// Open interest is kept; only the volume is cleared.
Bars withoutVolume(Bars bars)
{
    for (TestBar& bar : bars)
        bar.Volume = 0;
    return bars;
}

// All four prices are equal, so every true range and every high-low range is 0.
Bars flat(int count, float price, int32_t volume)
{
    return Bars(static_cast<std::size_t>(count), TestBar{0, price, price, price, price, volume, 0});
}

// A negative matrixBars, the default, sizes the matrix to the bar count; a larger value leaves
// columns past the last bar.
Chart::Chart(Bars chartBars, int matrixBars)
    : bars(std::move(chartBars))
    , values(IndicatorValues::ChartLines, matrixBars < 0 ? static_cast<int>(bars.size()) : matrixBars)
{
    // Only these five fields are marked; HShift and the other slot fields keep the
    // value-initialised state the slots array starts with.
    values.fill(Untouched);
    for (IndicatorSlot& s : slots) {
        s.FirstValidBar = Untouched;
        s.ScaleMin = Untouched;
        s.ScaleMax = Untouched;
        s.ScaleUnit = Untouched;
        s.ValueOffset = Untouched;
    }
}

void Chart::place(const CatalogueEntry& entry, int index, int lastBar, bool calcOnly)
{
    // placeIndicator resets each line's slot before filling it, so any earlier Untouched marks on
    // those slots are lost.
    placeIndicator(slots, entry, index, lastBar, calcOnly);
}

bool Chart::run(CalculateInds::Routine routine, int index)
{
    // The routine sees a fresh view over the current bars, so bars changed after construction are
    // picked up.
    return routine(view(), values, slots, index);
}

bool Chart::run(const CatalogueEntry& entry, int index)
{
    // A row without calculateWithSources needs only the bars and runs its routine directly.
    if (!entry.calculateWithSources)
        return run(entry.calculate, index);
    // The ChartFiles takes the head slot's LastBar as its overlay length and is destroyed when run
    // returns, so the calculation has to finish with its sources inside this call.
    const ChartFiles files(bars, slot(index).LastBar);
    return calculateIndicator(entry, files.sources(), view(), values, slots, index);
}

std::ostream& operator<<(std::ostream& out, const Example& example)
{
    // Gives gtest a readable description of a parameter row: name, id, all six settings and the
    // bar count.
    out << example.name << " (id " << example.id << ", settings";
    for (float s : example.settings)
        out << ' ' << s;
    out << ", " << example.bars.size() << " bars)";
    return out;
}

std::string exampleName(const ::testing::TestParamInfo<Example>& info)
{
    // gtest uses this as the test-name suffix, so every row in one suite needs a distinct name
    // made only of letters, digits and underscores.
    return info.param.name;
}

namespace {

void expectNear(double expected, float actual, const std::string& what)
{
    // The tolerance is relative with a floor: 1e-4 × max(1, |expected|), so expected 222.2222
    // allows about 0.0222 and expected 0 allows 1e-4.
    EXPECT_NEAR(expected, actual, 1e-4 * std::max(1.0, std::fabs(expected))) << what;
}

void checkFields(const Fields& expected, const IndicatorSlot& slot, const std::string& which)
{
    // An empty optional means the row states nothing about that field, and it is not compared.
    if (expected.firstValidBar)
        expectNear(*expected.firstValidBar, slot.FirstValidBar, which + " FirstValidBar");
    if (expected.scaleMin)
        expectNear(*expected.scaleMin, slot.ScaleMin, which + " ScaleMin");
    if (expected.scaleMax)
        expectNear(*expected.scaleMax, slot.ScaleMax, which + " ScaleMax");
    if (expected.scaleUnit)
        expectNear(*expected.scaleUnit, slot.ScaleUnit, which + " ScaleUnit");
    if (expected.valueOffset)
        expectNear(*expected.valueOffset, slot.ValueOffset, which + " ValueOffset");
    if (expected.hShift) {
        // HShift is an integer, so it is compared exactly rather than with the tolerance.
        EXPECT_EQ(*expected.hShift, slot.HShift) << which << " HShift";
    }
}

} // namespace

void expectOneMessage(const tqtest::ScriptedMessageBox& messages, const std::string& text, const std::string& title,
                      int style, int beeps)
{
    // ASSERT returns from the function when the count differs, so the [0] reads below only run
    // with exactly one message.
    ASSERT_EQ(1u, messages.messages().size());
    EXPECT_EQ(text, messages.messages()[0].text);
    EXPECT_EQ(title, messages.messages()[0].title);
    EXPECT_EQ(style, messages.messages()[0].style);
    EXPECT_EQ(beeps, messages.beeps());
}

void checkExample(const Example& example)
{
    Chart chart(example.bars);
    const int index = ExampleSlot;
    const CatalogueEntry* entry = findIndicator(example.id);
    // An id missing from the catalogue gives a single line carrying the example's own id.
    const int lines = entry ? entry->lineCount() : 1;
    // Unlike place, this sets only id, LastBar, LastPlotBar and the flags, so the lines' derived
    // settings stay at their defaults.
    for (int k = 0; k < lines; ++k) {
        IndicatorSlot& line = chart.slot(index + k);
        line.IndicatorId = entry ? entry->lineIds[static_cast<std::size_t>(k)] : example.id;
        line.LastBar = static_cast<int16_t>(example.bars.size());
        line.LastPlotBar = line.LastBar;
        line.CalcOnly = example.calcOnly;
        line.IsHistogram = example.histogram;
    }
    IndicatorSlot& head = chart.slot(index);
    head.LineCount = static_cast<int16_t>(lines);
    // Settings a row leaves out are 0: settings {3} gives Value1 3 and Value2 to Value6 0.
    head.Value1 = example.settings[0];
    head.Value2 = example.settings[1];
    head.Value3 = example.settings[2];
    head.Value4 = example.settings[3];
    head.Value5 = example.settings[4];
    head.Value6 = example.settings[5];

    // A failing run is compared too, and its cells and untouched cells are still checked
    // afterwards.
    EXPECT_EQ(example.result, chart.run(example.routine, index));
    for (const Cell& cell : example.cells)
        expectNear(cell.value, chart.values(index + cell.line - 1, cell.bar),
                   "line " + std::to_string(cell.line) + " bar " + std::to_string(cell.bar));
    for (const Cell& cell : example.untouched) {
        EXPECT_EQ(Untouched, chart.values(index + cell.line - 1, cell.bar))
            << "line " << cell.line << " bar " << cell.bar << " was written";
    }
    checkFields(example.head, chart.slot(index), "head");
    // Only the fields the row names on `second` are checked, so most rows leave this a no-op.
    checkFields(example.second, chart.slot(index + 1), "second slot");
}

} // namespace indicators::testing
