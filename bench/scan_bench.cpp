// The market scan "close crosses above its 30-day average" (today's close
// above today's average, yesterday's at or below yesterday's), beside a plain
// program that does the same work once: one open a file, the header and the
// scan's last bars in one read each, the header's tests (version, record
// count), the two averages and the two comparisons, with none of the
// project's code on the timed path.
//
// Two markets, both like the demo install's: the demo market itself (296
// files, most of whose headers carry the code as the company name, and the
// fundamentals database the chart loader asks for their names), and
// generated markets of 1000 and 5000 instruments of 1500 daily bars, 97 in
// every 100 without a company name of their own, with a fundamentals
// database that holds a row for every code. A third pair runs a three-step
// price and relative-strength scan over the 5000 instruments.
//
// Every pair runs once the files are in the page cache (the warm-up reads
// them in). Each benchmark times the scan and its plain twin in alternating
// pairs (paired.h): its time is the scan's, vs_plain the ratio; passed
// counts the instruments that passed, the same on both sides.

#include "demo_install.h"
#include "paired.h"
#include "eod_fixture.h"
#include "instrument_codes.h"
#include "plain_eod.h"

#include <scan/ScanRun.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/ProgramState.h>
#include <indicatorsettings/IndicatorSetting.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/db/database.h>
#include <platform/db/schema.h>
#include <platform/paths.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLeadIn = 60;
constexpr int kAveragePeriod = 30;
constexpr const char* kCrossFormula = "P_C(1),>,I_MA1(1) AND P_C(2),<=,I_MA1(2)";
// The farthest time point is 2: the scan loads that, its average's period,
// 10 and the lead-in.
constexpr int kCrossLookBack = kAveragePeriod + 2 + 10 + kLeadIn;

constexpr int kRsiPeriod = 14;
constexpr const char* kThreeStepFormula = "P_C(1),>,P_C(2) AND I_RSI(1),>,VAL(50) AND P_C(1),>,P_L(2-20)";
constexpr int kThreeStepLookBack = 20 + 10 + kLeadIn;

using benchfixture::temporaryFolder;

// An install folder: its data folder, the names of the files to scan, and
// the fundamentals database the loader looks company names up in.
struct Market {
    std::string folder;
    std::string data;
    std::vector<std::string> names;
    std::vector<std::string> paths;

    void listFiles()
    {
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.path().extension() == ".EOD")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const auto& name : names)
            paths.push_back((fs::path(data) / name).string());
    }
};

Market& demoMarket()
{
    static Market market = [] {
        const auto install = benchfixture::buildDemoInstall("scan-bench-demo");
        Market made;
        made.folder = install.folder;
        made.data = install.data;
        made.listFiles();
        return made;
    }();
    return market;
}

// A generated market of `count` instruments of 1500 random-walk bars: every
// 33rd file names its company, the others carry the code, as the data
// service's files do; the fundamentals database has a row for every code,
// with a profile of the size the demo's have.
Market makeGeneratedMarket(int count)
{
    Market made;
    made.folder = temporaryFolder("scan-bench-generated");
    made.data = (fs::path(made.folder) / "Data" / "ASX").string();
    fs::create_directories(made.data);
    fs::create_directories(fs::path(made.folder) / "Common");
    const std::string database = (fs::path(made.folder) / "Common" / "Fundamental.MDB").string();
    const std::string password = DataBaseDef::ReadDatabasePasswords().Fundamentals;
    auto created = platform::db::createDatabase(database, DataBaseDef::FundamentalSchema(), password);
    auto fundamentals = platform::db::Database::open(database, password);
    if (!created || !fundamentals) {
        std::fprintf(stderr, "scan_bench: the fundamentals database could not be made\n");
        std::exit(1);
    }
    platform::db::Transaction rows(*fundamentals);
    const std::string profile(1500, 'p');
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24) - 0.5;
    };
    auto records = tqmain::fixture::weekdayRecords(36000, 1500);
    for (int i = 0; i < count; ++i) {
        double price = 5 + (i % 50);
        for (auto& record : records) {
            price = std::max(0.05, price * (1 + next() * 0.04));
            record.Close = float(price);
            record.Open = float(price * (1 + next() * 0.01));
            record.High = float(std::max<double>(record.Open, price) * 1.01);
            record.Low = float(std::min<double>(record.Open, price) * 0.99);
        }
        const std::string code = benchfixture::InstrumentCode(i);
        const std::string name = code + ".EOD";
        const std::string company = i % 33 == 0 ? code + " Limited" : code;
        std::ofstream(fs::path(made.data) / name, std::ios::binary)
            << tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, code, company), records);
        fundamentals->execute("INSERT INTO tblFundamental (Symbol, Market, CompanyName, CompanyProfile, GICSSector, "
                              "GICSIndustry) VALUES (?, 'ASX', ?, ?, ?, ?)",
                              {code, code + " Limited", profile, 10 + i % 10, 1010 + i % 10});
    }
    rows.commit();
    made.listFiles();
    return made;
}

Market& generatedMarket(int count)
{
    static std::map<int, Market> markets;
    auto found = markets.find(count);
    if (found == markets.end())
        found = markets.emplace(count, makeGeneratedMarket(count)).first;
    return found->second;
}

// The program's state for a scan of the market: its install, the market
// code the name look-up asks for, and the averages' and RSI's periods.
void useMarket(const Market& market)
{
    DataBaseDef::CloseFundamentalDatabases();
    programState().ProgramFolder = market.folder;
    programState().CurrentMarketCode = "ASX";
    settingsStore().Indicators[6].Value1 = kAveragePeriod;
    settingsStore().Indicators[6].Value2 = 0; // simple
    settingsStore().Indicators[6].Value6 = 0;
    settingsStore().Indicators[1].Value1 = kRsiPeriod;
}

double round4(double v) { return std::round(v * 10000) / 10000; }

// The average as a chart stores it: a single.
double plainAverage(const PriceBar* bars, int last)
{
    double sum = 0;
    for (int b = last - kAveragePeriod + 1; b <= last; ++b)
        sum += bars[b].Close;
    return float(sum / kAveragePeriod);
}

bool plainCross(const PriceBar* bars, int n)
{
    if (n < kAveragePeriod + 1)
        return false;
    return round4(bars[n - 1].Close) > round4(plainAverage(bars, n - 1))
        && round4(bars[n - 2].Close) <= round4(plainAverage(bars, n - 2));
}

// A rising close, the relative strength index above 50 with Wilder's
// smoothing, the close above the highest low of the 19 bars before it.
bool plainThreeSteps(const PriceBar* bars, int n)
{
    if (n < 21)
        return false;
    if (!(round4(bars[n - 1].Close) > round4(bars[n - 2].Close)))
        return false;
    double gain = 0, loss = 0;
    for (int b = 1; b <= kRsiPeriod; ++b) {
        const double change = double(bars[b].Close) - bars[b - 1].Close;
        (change > 0 ? gain : loss) += std::fabs(change);
    }
    gain /= kRsiPeriod;
    loss /= kRsiPeriod;
    for (int b = kRsiPeriod + 1; b < n; ++b) {
        const double change = double(bars[b].Close) - bars[b - 1].Close;
        gain = (gain * (kRsiPeriod - 1) + (change > 0 ? change : 0)) / kRsiPeriod;
        loss = (loss * (kRsiPeriod - 1) + (change < 0 ? -change : 0)) / kRsiPeriod;
    }
    const double rsi = loss == 0 ? 100 : 100 - 100 / (1 + gain / loss);
    if (!(round4(rsi) > 50))
        return false;
    double highest = bars[n - 2].Low;
    for (int b = n - 20; b <= n - 2; ++b)
        highest = std::max<double>(highest, bars[b].Low);
    return round4(bars[n - 1].Close) > round4(highest);
}

// The plain twin's pass over the market: the instruments that passed.
template <class Test>
int plainScan(const Market& market, int lookBack, Test test)
{
    thread_local std::vector<PriceBar> bars;
    thread_local std::vector<uint8_t> buffer;
    bars.resize(static_cast<std::size_t>(lookBack));
    const auto wanted = [lookBack](const plaineod::HeaderFields& header) {
        return header.version == 1 && header.records >= lookBack;
    };
    int passed = 0;
    for (const auto& path : market.paths) {
        plaineod::HeaderFields header;
        const int n = plaineod::readHeaderAndLastRecords(path.c_str(), lookBack, buffer, bars.data(), header, wanted);
        passed += n > 0 && test(bars.data(), n) ? 1 : 0;
    }
    return passed;
}

class NoStop : public Scan::ScanObserver {};

// The scan and its plain twin over the market in alternating pairs; both
// sides must pass the same instruments.
template <class Test>
void scanMarket(benchmark::State& state, const Market& market, const char* formula, int lookBack, Test test)
{
    useMarket(market);
    Scan::ScanSetUp setUp;
    setUp.Files = market.names;
    setUp.DataFolder = market.data;
    setUp.LeadIn = kLeadIn;
    setUp.StartUpDate = 45000;
    auto& entries = settingsStore().Indicators.Entries;
    Scan::ScanStepTable steps;
    NoStop observer;
    std::size_t passed = 0;
    int plainPassed = 0;
    benchfixture::timeInPairs(
        state,
        [&] {
            const auto result = Scan::RunScan(
                setUp, formula, std::span<IndicatorSetting>(entries.data(), entries.size()), steps, observer);
            passed = result.Passed.size();
            return result.LookBack == lookBack;
        },
        [&] {
            plainPassed = plainScan(market, lookBack, test);
            return true;
        },
        "the scan loads another number of bars than its plain twin");
    if (passed != std::size_t(plainPassed))
        state.SkipWithError("the scan and its plain twin passed different instruments");
    state.counters["passed"] = double(passed);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(market.names.size()));
    DataBaseDef::CloseFundamentalDatabases();
}

void CrossDemo(benchmark::State& state)
{
    scanMarket(state, demoMarket(), kCrossFormula, kCrossLookBack, plainCross);
}

void CrossGenerated(benchmark::State& state)
{
    scanMarket(state, generatedMarket(static_cast<int>(state.range(0))), kCrossFormula, kCrossLookBack, plainCross);
}

void ThreeSteps(benchmark::State& state)
{
    scanMarket(state, generatedMarket(5000), kThreeStepFormula, kThreeStepLookBack, plainThreeSteps);
}

} // namespace

// Each runs a first pass that brings the files into the page cache.
BENCHMARK(CrossDemo)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(0.3);
BENCHMARK(CrossGenerated)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(0.3);
BENCHMARK(ThreeSteps)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(0.3);

int main(int argc, char** argv)
{
    benchfixture::pinConfiguration("scan-bench");
    return benchfixture::runBenchmarks(argc, argv);
}
