// The values the catalogue writes, kept as they are: every row runs on one
// fixed 1500-bar chart, with its factory settings and variants (each
// average type, price field, degree and shift, every setting at the ends of
// its range and at 0, numbers only, and the ways a calculation stops early:
// a matrix shorter than the chart, bars that run out, more bars than the
// work buffer, a short chart; and bars that the loops' shortcuts must not
// miss: a price too large to sum, a missing price, prices of very different
// sizes), and a digest of
// everything it leaves (the result, every cell of its lines, its slots'
// display fields and settings) must match the digest in
// data/catalogue_values.txt, to the last bit of every single. A deliberate
// change of values is written there by running this test with
// TQT_WRITE_CATALOGUE_VALUES=1, and shows in review as changed digests.

#include "CalcEngine.h"
#include "FixtureFiles.h"
#include "IndicatorFixtures.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

namespace indicators::testing {
namespace {

constexpr int Index = 5;
constexpr int ChartBars = 1500;
constexpr uint64_t Seed = 20240611;

class Digest {
public:
    void add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_hash ^= bytes[i];
            m_hash *= 1099511628211ull;
        }
    }
    template <class T>
    void add(T value)
    {
        add(&value, sizeof value);
    }
    uint64_t value() const { return m_hash; }

private:
    uint64_t m_hash = 14695981039346656037ull;
};

struct Variant {
    std::string name;
    std::function<void(IndicatorSlot&)> settings; // may be empty
    bool calcOnly = false;
    int chartBars = ChartBars; // bars in the view
    int lastBar = ChartBars;
    int matrixBars = ChartBars;
    std::function<void(Bars&)> bars = {}; // may be empty
};

// Every price of a bar set to one value.
void setPrices(TestBar& bar, float price)
{
    bar.Open = bar.High = bar.Low = bar.Close = price;
}

std::vector<Variant> variantsOf(const CatalogueEntry& entry)
{
    std::vector<Variant> variants{
        {"factory", {}},
        {"numbers-only", {}, true},
        {"short-matrix", {}, false, ChartBars, ChartBars, 1000},
        {"bars-run-out", {}, false, 1000, ChartBars, ChartBars},
        {"past-the-work-buffer", {}, false, 1600, 1600, 1600},
        {"short-chart", {}, false, 30, 30, 30},
        {"a-huge-bar", {}, false, ChartBars, ChartBars, ChartBars,
         [](Bars& bars) { setPrices(bars[699], 3.0e38f); }},
        {"a-nan-bar", {}, false, ChartBars, ChartBars, ChartBars,
         [](Bars& bars) { setPrices(bars[699], std::numeric_limits<float>::quiet_NaN()); }},
        {"far-apart-prices", {}, false, ChartBars, ChartBars, ChartBars,
         [](Bars& bars) {
             for (std::size_t b = 0; b < bars.size(); b += 7)
                 setPrices(bars[b], bars[b].Close * (b % 2 ? 1.0e6f : 1.0e-6f));
         }},
    };
    // Each type, field and degree takes a loop of its own, so each meets the
    // awkward bars too.
    const std::vector<Variant> awkward(variants.end() - 3, variants.end());
    for (const IndicatorParameter& parameter : entry.parameters) {
        const std::string name(parameter.name);
        // Every average type, price field and degree with and without the
        // display step; every setting at the ends of its range and at 0.
        std::vector<float> both;
        if (name == "average type" || name == "price" || name == "degree")
            for (float v = parameter.minimum; v <= parameter.maximum; v += 1)
                both.push_back(v);
        if (name == "shift" || name == "long line shift")
            both = {-3, 3};
        std::vector<float> once{parameter.minimum, parameter.maximum, 0};
        auto add = [&](float v, bool calcOnly, const Variant* bars = nullptr) {
            const int field = parameter.field;
            std::ostringstream label;
            label << name << "=" << v << (calcOnly ? ",numbers-only" : "") << (bars ? "," + bars->name : "");
            for (const Variant& known : variants)
                if (known.name == label.str())
                    return;
            variants.push_back({label.str(),
                                [field, v](IndicatorSlot& head) {
                                    float* fields[] = {&head.Value1, &head.Value2, &head.Value3,
                                                       &head.Value4, &head.Value5, &head.Value6};
                                    *fields[field - 1] = v;
                                },
                                calcOnly, ChartBars, ChartBars, ChartBars, bars ? bars->bars : nullptr});
        };
        for (float v : both) {
            if (v == parameter.defaultValue)
                continue;
            add(v, false);
            add(v, true);
        }
        for (float v : both)
            for (const Variant& bars : awkward)
                if (v != parameter.defaultValue)
                    add(v, false, &bars);
        for (float v : once)
            if (v != parameter.defaultValue)
                add(v, false);
    }
    return variants;
}

// The digest of one row under one variant, from a clean work buffer. With
// `shared`, the row runs under a SharedLines guard for the chart, once to
// fill it and then again, from the same start, to take from it.
uint64_t runDigest(const CatalogueEntry& entry, const Variant& variant, bool shared)
{
    Bars walk = randomWalk(std::max(variant.chartBars, ChartBars), Seed);
    if (variant.bars)
        variant.bars(walk);
    Chart chart(Bars(walk.begin(), walk.begin() + variant.chartBars), variant.matrixBars);
    chart.place(entry, Index, variant.lastBar, variant.calcOnly);
    if (variant.settings) {
        variant.settings(chart.slot(Index));
        deriveLineSettings(entry, chart.slots, Index);
    }
    std::optional<SharedLines> lines;
    if (shared) {
        lines.emplace(chart.view());
        const IndicatorValues values = chart.values;
        const auto slots = chart.slots;
        chart.run(entry, Index);
        chart.values = values;
        chart.slots = slots;
    }
    Internal::calcState().CalcWorkBuffer.fill(0);
    const bool result = chart.run(entry, Index);

    Digest digest;
    digest.add(result);
    for (int k = 0; k < entry.lineCount(); ++k) {
        const auto line = chart.values.line(Index + k);
        digest.add(line.data(), line.size_bytes());
        const IndicatorSlot& s = chart.slot(Index + k);
        for (float field : {s.FirstValidBar, s.ScaleMin, s.ScaleMax, s.ScaleUnit, s.ValueOffset, s.Level1, s.Level2,
                            s.Value1, s.Value2, s.Value3, s.Value4, s.Value5, s.Value6})
            digest.add(field);
        for (int16_t field : {s.LastPlotBar, s.HShift, s.LastBar})
            digest.add(field);
    }
    return digest.value();
}

std::string key(const CatalogueEntry& entry, const Variant& variant)
{
    return std::to_string(entry.id) + " " + variant.name;
}

std::map<std::string, std::string> currentDigests(bool shared)
{
    QuietCalculations quiet;
    std::map<std::string, std::string> digests;
    for (const CatalogueEntry& entry : indicatorCatalogue()) {
        for (const Variant& variant : variantsOf(entry)) {
            std::ostringstream hex;
            hex << std::hex << runDigest(entry, variant, shared);
            digests[key(entry, variant)] = hex.str();
        }
    }
    return digests;
}

std::map<std::string, std::string> keptDigests()
{
    std::ifstream in(TQ_CATALOGUE_VALUES);
    EXPECT_TRUE(in) << TQ_CATALOGUE_VALUES;
    std::map<std::string, std::string> kept;
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.rfind(": ");
        if (colon != std::string::npos)
            kept[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return kept;
}

TEST(IndicatorCatalogueValues, EveryWrittenValueStaysAsItWas)
{
    const std::map<std::string, std::string> current = currentDigests(false);
    if (std::getenv("TQT_WRITE_CATALOGUE_VALUES")) {
        std::ofstream out(TQ_CATALOGUE_VALUES);
        for (const auto& [name, digest] : current)
            out << name << ": " << digest << "\n";
        GTEST_SKIP() << "wrote " << TQ_CATALOGUE_VALUES;
    }
    const std::map<std::string, std::string> kept = keptDigests();
    for (const auto& [name, digest] : kept) {
        const auto found = current.find(name);
        if (found == current.end()) {
            ADD_FAILURE() << name << ": no longer runs";
            continue;
        }
        EXPECT_EQ(digest, found->second) << name << ": the written values changed";
    }
    for (const auto& [name, digest] : current)
        EXPECT_TRUE(kept.count(name)) << name << ": not kept yet";
}

// The optimiser keeps the lines its thousands of settings share; a line
// taken from them must give every value the routine gives on its own.
TEST(IndicatorCatalogueValues, SharedLinesChangeNoValue)
{
    const std::map<std::string, std::string> kept = keptDigests();
    for (const auto& [name, digest] : currentDigests(true)) {
        const auto found = kept.find(name);
        if (found != kept.end()) {
            EXPECT_EQ(found->second, digest) << name << ": a different value under shared lines";
        }
    }
}

} // namespace
} // namespace indicators::testing
