// The quicker forms of the routines' loops (unchecked access, the
// single-precision steps of the sliding sums and deviations, the proven
// MACD, the weighted average's sliding sums, the fused directional index,
// the windowed extremes by blocks) each claim to give every value, slot
// field, work row and fault that the general loops give. Every row of the
// catalogue runs both ways on random bars and on bars that push the
// quicker forms to their edges, with each period at its smallest as well,
// and the two must agree to the bit; the quick run must have taken the
// quicker forms (the cases that reach each one's proof are named), for a
// guard that kept one from running would compare the general loops with
// themselves.

#include "CalcEngine.h"
#include "IndicatorFixtures.h"

#include <platform/numeric.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <iomanip>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <utility>

namespace indicators::testing::fastpaths {
namespace {

constexpr int Index = 3;
constexpr int ChartBars = 250;

struct BarSet {
    const char* name;
    std::function<Bars()> make;
};

void scalePrices(TestBar& bar, float factor)
{
    bar.Open *= factor;
    bar.High *= factor;
    bar.Low *= factor;
    bar.Close *= factor;
}

void scalePrices(Bars& bars, float factor)
{
    for (TestBar& bar : bars)
        scalePrices(bar, factor);
}

// The walk scaled so that its largest close is `largest`.
Bars walkUpTo(uint64_t seed, float largest)
{
    Bars bars = randomWalk(ChartBars, seed);
    float top = 0;
    for (const TestBar& bar : bars)
        top = std::max(top, bar.Close);
    scalePrices(bars, largest / top);
    return bars;
}

// The walk with its middle bar's prices scaled by `factor`.
Bars middleBarScaled(uint64_t seed, float factor)
{
    Bars bars = randomWalk(ChartBars, seed);
    scalePrices(bars[ChartBars / 2], factor);
    return bars;
}

// The largest close below which MACD takes its proven pass.
const float MacdBound = FLT_MAX / 64;

const BarSet barSets[] = {
    {"a walk", [] { return randomWalk(ChartBars, 11); }},
    {"a long walk", [] { return randomWalk(1500, 13); }},
    {"closes at the MACD bound", [] { return walkUpTo(14, MacdBound); }},
    {"closes just past the MACD bound",
     [] { return walkUpTo(14, std::nextafter(MacdBound, FLT_MAX)); }},
    {"closes near the largest Single", [] { return walkUpTo(21, FLT_MAX / 3); }},
    {"prices far apart",
     [] {
         Bars bars = randomWalk(ChartBars, 15);
         for (std::size_t b = 0; b < bars.size(); b += 7)
             scalePrices(bars[b], b % 2 ? 1.0e6f : 1.0e-6f);
         return bars;
     }},
    {"prices across zero",
     [] {
         Bars bars = randomWalk(ChartBars, 16);
         for (TestBar& bar : bars) {
             bar.Open -= 20;
             bar.High -= 20;
             bar.Low -= 20;
             bar.Close -= 20;
         }
         return bars;
     }},
    {"zeros of both signs",
     [] {
         Bars bars = randomWalk(ChartBars, 17);
         for (std::size_t b = 100; b < 160; ++b)
             scalePrices(bars[b], b % 3 ? 0.0f : -0.0f);
         return bars;
     }},
    {"tiny prices", [] { return walkUpTo(18, 1.0e-35f); }},
    {"a huge bar", [] { return middleBarScaled(19, 1.0e37f); }},
    {"bars a Single's range apart",
     [] {
         // Each move from one bar to the next is beyond the largest Single.
         Bars bars = randomWalk(ChartBars, 22);
         for (std::size_t b = ChartBars / 2; b < ChartBars / 2 + 4; ++b) {
             const float price = (b % 2 ? 0.75f : -0.75f) * FLT_MAX;
             bars[b].Open = bars[b].High = bars[b].Low = bars[b].Close = price;
         }
         return bars;
     }},
    {"a NaN bar", [] { return middleBarScaled(20, std::numeric_limits<float>::quiet_NaN()); }},
    // Below the bound under which the weighted average slides its sums, but
    // too far from the other prices for those sums to stay exact.
    {"a bar of 1e28", [] { return middleBarScaled(23, 1.0e27f); }},
    // The windowed extremes pass over a high or a low that is not a number,
    // where the closes (and so the values they give) stay numbers.
    {"NaN highs and lows under numbers",
     [] {
         Bars bars = randomWalk(ChartBars, 24);
         bars[ChartBars / 2].High = std::numeric_limits<float>::quiet_NaN();
         bars[ChartBars / 2 + 11].Low = std::numeric_limits<float>::quiet_NaN();
         bars[ChartBars / 2 + 30].High = std::numeric_limits<float>::quiet_NaN();
         bars[ChartBars / 2 + 30].Low = std::numeric_limits<float>::quiet_NaN();
         return bars;
     }},
};

using Tally = std::array<uint64_t, static_cast<std::size_t>(Internal::QuickForm::Count)>;

// What a calculation leaves: its result, every cell of the value matrix,
// the slots and the work buffer.
struct Outcome {
    bool result = false;
    IndicatorValues values;
    std::array<IndicatorSlot, IndicatorValues::ChartLines> slots{};
    IndicatorValues work;
    Tally taken{}; // the quicker forms the run took
};

Outcome run(const CatalogueEntry& entry, const Bars& bars, const std::function<void(IndicatorSlot&)>& settings,
            bool calcOnly, bool general)
{
    Chart chart(bars);
    chart.place(entry, Index, static_cast<int>(bars.size()), calcOnly);
    if (settings) {
        settings(chart.slot(Index));
        deriveLineSettings(entry, chart.slots, Index);
    }
    IndicatorValues& buffer = Internal::calcState().CalcWorkBuffer;
    buffer.fill(Untouched);
    Outcome outcome;
    const Tally before = Internal::calcState().QuickTaken;
    {
        std::optional<Internal::GeneralRoutinesOnly> only;
        if (general)
            only.emplace();
        outcome.result = chart.run(entry, Index);
    }
    for (std::size_t k = 0; k < outcome.taken.size(); ++k)
        outcome.taken[k] = Internal::calcState().QuickTaken[k] - before[k];
    outcome.values = std::move(chart.values);
    outcome.slots = chart.slots;
    outcome.work = buffer;
    return outcome;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Where two matrices first differ (line `skip` aside), or empty.
std::string firstDifference(const IndicatorValues& quick, const IndicatorValues& general, const char* what,
                            int skip = 0)
{
    for (int line = 1; line <= quick.lines(); ++line) {
        const auto a = quick.line(line), b = general.line(line);
        if (line == skip || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0)
            continue;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!sameBits(a[k], b[k])) {
                std::ostringstream out;
                out << std::setprecision(9) << what << " line " << line << " bar " << k + 1 << ": quick " << a[k] << ", general " << b[k];
                return out.str();
            }
    }
    return {};
}

// The rows built on the regression fit, whose checked run stages each
// window's closes in work column 2 where the plain run reads them from the
// bars: that column alone is theirs to leave differently.
bool stagesClosesInWork(int id)
{
    for (int staged : {41, 42, 45, 56, 58, 70, 91, 93})
        if (id == staged)
            return true;
    return false;
}

std::string firstDifference(int id, const Outcome& quick, const Outcome& general)
{
    if (quick.result != general.result)
        return "result " + std::to_string(quick.result) + " against " + std::to_string(general.result);
    if (std::string where = firstDifference(quick.values, general.values, "value"); !where.empty())
        return where;
    if (std::string where = firstDifference(quick.work, general.work, "work column", stagesClosesInWork(id) ? 2 : 0);
        !where.empty())
        return where;
    for (std::size_t k = 0; k < quick.slots.size(); ++k) {
        const IndicatorSlot& a = quick.slots[k];
        const IndicatorSlot& b = general.slots[k];
        const float fieldsA[] = {a.FirstValidBar, a.ScaleMin, a.ScaleMax, a.ScaleUnit, a.ValueOffset, a.Level1,
                                 a.Level2, a.Value1, a.Value2, a.Value3, a.Value4, a.Value5, a.Value6};
        const float fieldsB[] = {b.FirstValidBar, b.ScaleMin, b.ScaleMax, b.ScaleUnit, b.ValueOffset, b.Level1,
                                 b.Level2, b.Value1, b.Value2, b.Value3, b.Value4, b.Value5, b.Value6};
        for (std::size_t f = 0; f < std::size(fieldsA); ++f)
            if (!sameBits(fieldsA[f], fieldsB[f]))
                return "slot " + std::to_string(k + 1) + " field " + std::to_string(f + 1);
        if (a.LastPlotBar != b.LastPlotBar || a.HShift != b.HShift)
            return "slot " + std::to_string(k + 1) + " plot bar or shift";
    }
    return {};
}

// The settings each row runs with: its factory settings, numbers only,
// every average type, price field and degree, each of which takes a loop
// of its own, and each period at its smallest, where a loop's first and
// last windows meet.
struct Variant {
    std::string name;
    std::function<void(IndicatorSlot&)> settings;
    bool calcOnly = false;
};

// The head slot's setting `field` (1..6) at v.
Variant setting(const std::string& name, int field, float v)
{
    return {name + "=" + std::to_string(int(v)), [field, v](IndicatorSlot& head) {
                float* fields[] = {&head.Value1, &head.Value2, &head.Value3, &head.Value4, &head.Value5, &head.Value6};
                *fields[field - 1] = v;
            }};
}

std::vector<Variant> variantsOf(const CatalogueEntry& entry)
{
    std::vector<Variant> variants{{"factory", {}}, {"numbers only", {}, true}};
    for (const IndicatorParameter& parameter : entry.parameters) {
        const std::string name(parameter.name);
        const bool period = name.find("period") != std::string::npos || name == "lag" || name == "window";
        if (period && parameter.minimum != parameter.defaultValue)
            variants.push_back(setting(name, parameter.field, parameter.minimum));
        if (name != "average type" && name != "price" && name != "degree")
            continue;
        for (float v = parameter.minimum; v <= parameter.maximum; v += 1)
            if (v != parameter.defaultValue)
                variants.push_back(setting(name, parameter.field, v));
    }
    return variants;
}

TEST(IndicatorFastPaths, EveryRowGivesWhatItsGeneralLoopsGive)
{
    using Internal::QuickForm;
    QuietCalculations quiet;
    // What each quick run took, by bar set, row and settings.
    std::map<std::tuple<std::string, int, std::string>, Tally> taken;
    Tally everywhere{};
    for (const BarSet& set : barSets) {
        const Bars bars = set.make();
        for (const CatalogueEntry& entry : indicatorCatalogue()) {
            // The rows that read files beyond the chart take no quicker form.
            if (entry.calculateWithSources)
                continue;
            for (const Variant& variant : variantsOf(entry)) {
                const Outcome quick = run(entry, bars, variant.settings, variant.calcOnly, false);
                const Outcome general = run(entry, bars, variant.settings, variant.calcOnly, true);
                const std::string where = firstDifference(entry.id, quick, general);
                EXPECT_TRUE(where.empty()) << entry.id << " " << entry.name << ", " << variant.name << ", " << set.name
                                           << ": " << where;
                EXPECT_EQ(general.taken, Tally{}) << entry.id << " " << entry.name << ", " << variant.name << ", "
                                                  << set.name << ": the general run took a quicker form";
                taken[{set.name, entry.id, variant.name}] = quick.taken;
                for (std::size_t k = 0; k < everywhere.size(); ++k)
                    everywhere[k] += quick.taken[k];
            }
        }
    }
    for (std::size_t k = 0; k < everywhere.size(); ++k)
        EXPECT_GT(everywhere[k], 0u) << "quicker form " << k << " never ran";

    // The cases that reach the proofs the quicker forms stand on took them.
    struct Reach {
        const char* set;
        int id;
        const char* variant;
        QuickForm form;
        const char* proof;
    };
    const Reach reaches[] = {
        {"a bar of 1e28", 6, "average type=2", QuickForm::WeightedSums, "the weighted sums are exact"},
        {"a bar of 1e28", 39, "average type=2", QuickForm::WeightedSums, "the weighted sums are exact"},
        {"a walk", 20, "period=1", QuickForm::FusedDirectional, "the rating of a period of 1"},
        {"a walk", 19, "period=1", QuickForm::FusedDirectional, "the index of a period of 1"},
        {"NaN highs and lows under numbers", 2, "factory", QuickForm::BlockExtremes, "no NaN is an extreme"},
        {"NaN highs and lows under numbers", 36, "factory", QuickForm::BlockExtremes, "no NaN is an extreme"},
        {"a walk", 2, "period=1", QuickForm::BlockExtremes, "windows of one bar"},
        {"a walk", 10, "factory", QuickForm::BandSums, "the closes' sums fit"},
        {"closes at the MACD bound", 7, "factory", QuickForm::ProvenMacd, "the closes are within the bound"},
        {"a walk", 50, "factory", QuickForm::QuickDeviations, "the deviations are exact"},
    };
    for (const Reach& reach : reaches) {
        const auto found = taken.find({reach.set, reach.id, reach.variant});
        ASSERT_NE(found, taken.end()) << reach.set << ", " << reach.id << ", " << reach.variant;
        EXPECT_GT(found->second[static_cast<std::size_t>(reach.form)], 0u)
            << reach.set << ", " << reach.id << ", " << reach.variant << ": " << reach.proof;
    }
}

// The sliding sum's single-precision steps against its double steps, on
// runs whose differences are exact and runs where they are not.
TEST(IndicatorFastPaths, SlidingSumsTakeTheDoubleStepsValues)
{
    platform::Random random(20240612);
    for (int run = 0; run < 40; ++run) {
        // Each run draws its values from a span of magnitudes of its own,
        // so that some runs keep every difference exact and some do not.
        const double spread = std::pow(10.0, run % 8);
        std::vector<float> values(400);
        for (float& v : values)
            v = static_cast<float>((random.next() + 0.5) * std::pow(spread, random.next() - 0.5)
                                   * (run % 5 == 0 && random.next() < 0.2 ? -1.0 : 1.0));
        const int n = 1 + run % 17;
        auto slide = [&](bool general, std::vector<float>& stored) {
            std::optional<Internal::GeneralRoutinesOnly> only;
            if (general)
                only.emplace();
            stored.assign(values.size(), 0.0f);
            return Internal::slideSum(
                values[0], n, int(values.size()) - 1, [&](int k) { return values[std::size_t(k)]; },
                [&](int k) { return values[std::size_t(k - n)]; },
                [&](int k, float sum) { stored[std::size_t(k)] = sum; });
        };
        std::vector<float> quick, general;
        const float lastQuick = slide(false, quick);
        const float lastGeneral = slide(true, general);
        EXPECT_TRUE(sameBits(lastQuick, lastGeneral)) << "run " << run;
        for (std::size_t k = 0; k < values.size(); ++k)
            ASSERT_TRUE(sameBits(quick[k], general[k])) << "run " << run << " step " << k;
    }
}

} // namespace
} // namespace indicators::testing::fastpaths
