// The fundamental scan's example query (a whole market, a minimum price of
// 1 and a price-earnings ratio of at most 15) over a fundamentals table of
// 2000 companies, beside the same SQL run straight through SQLite in the
// same process. FundamentalScan's counter vs_plain is its time against
// PlainSql's, measured side by side.

#include "instrument_codes.h"

#include <scan/FundamentalScan.h>

#include <common/DatabaseSchemas.h>

#include <platform/db/schema.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each company i gets market NZX when i % 10 is 0 and ASX otherwise, a last price of 0.5 + i % 40
// and a price-earnings ratio of 5 + i % 25. For example, i = 3 gives ASX, 3.5 and 8, which passes
// the query; i = 12 gives ASX, 12.5 and 17, which fails the ratio test; i = 40 gives NZX and is
// dropped by the market test.
constexpr int kCompanies = 2000;
constexpr const char* kQuery = "Select Symbol from tblFundamental where Market = ? and LastPrice >= ? and PERatio <= ?";

class FundamentalsFile {
public:
    FundamentalsFile()
    {
        std::string pattern = (fs::temp_directory_path() / "fund-bench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        m_path = (fs::path(m_folder) / "Fundamental.MDB").string();
        m_ok = bool(platform::db::createDatabase(m_path, DataBaseDef::FundamentalSchema()));
        auto db = platform::db::Database::open(m_path);
        // The && chain means a failed create or open skips every statement after it and leaves
        // m_ok false. The Begin/Commit pair puts all 2000 inserts in one transaction, and the
        // insert loop stops at the first failure because m_ok is part of its condition.
        m_ok = m_ok && db.ok() && db->execute("Begin").ok();
        for (int i = 0; m_ok && i < kCompanies; ++i)
            m_ok = db->execute("Insert Into tblFundamental (Symbol, Market, LastPrice, PERatio) Values (?, ?, ?, ?)",
                               {benchfixture::InstrumentCode(i), i % 10 == 0 ? "NZX" : "ASX", 0.5 + (i % 40),
                                5.0 + (i % 25)})
                       .ok();
        m_ok = m_ok && db->execute("Commit").ok();
    }
    ~FundamentalsFile() { fs::remove_all(m_folder); }
    bool ok() const { return m_ok; }
    const std::string& path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
    bool m_ok = false;
};

// The function-local static is built on the first call and shared by both benchmarks. It is
// destroyed at exit, and its destructor removes the temporary folder.
FundamentalsFile& file()
{
    static FundamentalsFile made;
    return made;
}

// Holds PlainSql's mean seconds per iteration, which FundamentalScan reads. PlainSql must
// therefore run first, and the registration order below gives that. If PlainSql is skipped or
// filtered out, the value stays 0 and vs_plain is not reported.
double g_plainSeconds = 0;

void PlainSql(benchmark::State& state)
{
    sqlite3* connection = nullptr;
    // Opened as the database layer opens its connections, without SQLite's
    // lock on every call: like with like.
    if (!file().ok() ||
        sqlite3_open_v2(file().path().c_str(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
        state.SkipWithError("no fundamentals file");
        return;
    }
    std::size_t found = 0;
    double plainTotal = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt* statement = nullptr;
        // Prepare, bind and finalize all sit inside the timed loop, so each iteration pays for
        // compiling the statement. The bound values ASX, 1 and 15 match the criteria
        // FundamentalScan sets.
        sqlite3_prepare_v2(connection, kQuery, -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, "ASX", -1, SQLITE_STATIC);
        sqlite3_bind_double(statement, 2, 1);
        sqlite3_bind_double(statement, 3, 15);
        std::vector<std::string> names;
        while (sqlite3_step(statement) == SQLITE_ROW)
            names.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + ".EOD");
        sqlite3_finalize(statement);
        found = names.size();
        plainTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // This is the mean per iteration, the same unit FundamentalScan divides by when it forms
    // vs_plain.
    g_plainSeconds = state.iterations() > 0 ? plainTotal / double(state.iterations()) : 0;
    sqlite3_close(connection);
    state.counters["found"] = double(found);
}

void FundamentalScan(benchmark::State& state)
{
    auto db = platform::db::Database::open(file().path());
    if (!file().ok() || !db) {
        state.SkipWithError("no fundamentals file");
        return;
    }
    Scan::Fundamentals::Criteria criteria;
    criteria.MinPrice = "1";
    criteria.Boxes[0] = "15";
    criteria.Operators[0] = Scan::Fundamentals::AtMost;
    const auto condition =
        Scan::Fundamentals::ScanCondition(criteria, {Scan::Fundamentals::GroupChoice::Kind::WholeMarket, 0, "ASX"});
    std::size_t found = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto names = Scan::Fundamentals::RunScanQuery(*db, condition);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // When RunScanQuery returns no result, found is 0.
        found = names ? names->size() : 0;
    }
    state.counters["found"] = double(found);
    // For example, 120 µs per scan against 100 µs per plain query gives a vs_plain of 1.2.
    if (g_plainSeconds > 0 && state.iterations() > 0)
        state.counters["vs_plain"] = seconds / double(state.iterations()) / g_plainSeconds;
}

} // namespace

BENCHMARK(PlainSql)->Unit(benchmark::kMicrosecond);
BENCHMARK(FundamentalScan)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
