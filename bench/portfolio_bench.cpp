// The portfolio window's summary: a portfolio of 500 holdings and 20,000
// transactions read from its summary table, in the open portfolio's order,
// into the holdings and the grid's content (the read a heading click
// repeats), the same into the holdings only, and the same rows read straight through SQLite in the same process;
// the look at every holding's rows an open makes to keep the summary's
// totals as the rows give them; and the whole open (backup, check, upgrade
// test, that look, read) for comparison.

#include <portfolio/PortfolioStore.h>
#include <portfolio/SummaryGrid.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/ProgramState.h>

#include <platform/db/database.h>
#include <platform/db/schema.h>
#include <platform/paths.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kHoldings = 500;
constexpr int kTransactions = 20000;
constexpr const char* kOrder = "Select * From tblSummary order by ASXCode ASC";

struct BenchPortfolio {
    std::string folder;
    std::string path;

    BenchPortfolio()
    {
        folder = (std::filesystem::temp_directory_path() / ("portfolio-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder + "/config");
        ::setenv("TQT_CONFIG_HOME", (folder + "/config").c_str(), 1);
        programState().ProgramFolder = folder;
        programState().TodaySerial = 45000;
        path = folder + "/Bench.TWP";
        const std::string password = DataBaseDef::ReadDatabasePasswords().Portfolio;
        if (!platform::db::createDatabase(path, DataBaseDef::PortfolioSchema(), password))
            std::abort();
        auto database = platform::db::Database::open(path, password);
        platform::db::Transaction transaction(*database);
        for (int i = 0; i < kHoldings; ++i) {
            const std::string code = "C" + std::to_string(1000 + i);
            const double units = 100 + i;
            const double price = 1 + (i % 37) * 0.25;
            database->execute(
                "INSERT INTO tblSummary (ASXCode, Market, TradePosition, SecurityType, SecuritySubType, "
                "CompanyName, NumOfUnits, TotalCost, CurrentPrice, CurrentValue, Profit, ExpiryDate, LastUpDate, "
                "SharesPerContract, ReservedUnits, ReservedUntil, ReservedType, LastAcquiredDate, MarketTypeInx, "
                "PercProfit, AvgCosts) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {code, "ASX", i % 9 == 0 ? "Short" : "Long", "Share", "Ord", "Company " + code, units,
                 units * price * 0.9, price, units * price, units * price * 0.1, 0, 45000, 1.0, 0, 0, 0, 44000, 0,
                 11.1, price * 0.9});
        }
        for (int t = 0; t < kTransactions; ++t)
            database->execute("INSERT INTO tblTransactions (ASXCode, Market, TradePosition, TradeType, PSerial, "
                              "TSerial, DateOfPurchase, NumOfUnits, UnitPrice, NetProceeds) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                              {"C" + std::to_string(1000 + t % kHoldings), "ASX", "Long", 0, t / kHoldings + 1, 1,
                               40000 + t % 3000, 100, 1.5, 150.0});
        if (!transaction.commit())
            std::abort();
    }
    ~BenchPortfolio() { std::filesystem::remove_all(folder); }
};

BenchPortfolio& portfolio()
{
    static BenchPortfolio instance;
    return instance;
}

void OpenIntoSummaryGrid(benchmark::State& state)
{
    std::string order = "ASXCode ASC";
    if (!DataBaseDef::OpenPortfolioDatabase(portfolio().path, order))
        std::abort();
    SummaryGrid::SummaryOptions options;
    // The window keeps its grid's content from one build to the next.
    SummaryGrid::SummaryView view;
    for (auto _ : state) {
        PortfolioStore::LoadHoldingsFromSummary();
        auto& holdings = PortfolioStore::portfolioState();
        SummaryGrid::BuildSummary(holdings.HoldingSummaries, holdings.HoldingCount, options, view);
        benchmark::DoNotOptimize(view);
    }
    DataBaseDef::ClosePortfolioDatabase();
}
BENCHMARK(OpenIntoSummaryGrid)->Unit(benchmark::kMillisecond);

// The same without the grid's texts: the rows into the holdings only.
void SummaryRowsIntoHoldings(benchmark::State& state)
{
    std::string order = "ASXCode ASC";
    if (!DataBaseDef::OpenPortfolioDatabase(portfolio().path, order))
        std::abort();
    for (auto _ : state)
        PortfolioStore::LoadHoldingsFromSummary();
    DataBaseDef::ClosePortfolioDatabase();
}
BENCHMARK(SummaryRowsIntoHoldings)->Unit(benchmark::kMillisecond);

// The same rows and columns read with SQLite's own calls.
void SummaryRowsThroughSqlite(benchmark::State& state)
{
    sqlite3* connection = nullptr;
    // Opened as the database layer opens its connections, without SQLite's
    // lock on every call: like with like.
    if (sqlite3_open_v2(portfolio().path.c_str(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        std::abort();
    struct Row {
        std::string code, market, position, type, subType, name;
        double units, cost, price, spc;
        int64_t expiry, updated, acquired, reserved, until, reservedType, id;
    };
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection, kOrder, -1, &statement, nullptr);
        std::vector<Row> rows;
        const int columns = sqlite3_column_count(statement);
        auto index = [&](const char* name) {
            for (int c = 0; c < columns; ++c)
                if (sqlite3_stricmp(sqlite3_column_name(statement, c), name) == 0)
                    return c;
            return 0;
        };
        const int code = index("ASXCode"), market = index("Market"), position = index("TradePosition"),
                  type = index("SecurityType"), subType = index("SecuritySubType"), name = index("CompanyName"),
                  units = index("NumOfUnits"), cost = index("TotalCost"), price = index("CurrentPrice"),
                  spc = index("SharesPerContract"), expiry = index("ExpiryDate"), updated = index("LastUpDate"),
                  acquired = index("LastAcquiredDate"), reserved = index("ReservedUnits"),
                  until = index("ReservedUntil"), reservedType = index("ReservedType"), id = index("Id");
        auto text = [&](int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, c))); };
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows.push_back({text(code), text(market), text(position), text(type), text(subType), text(name),
                            sqlite3_column_double(statement, units), sqlite3_column_double(statement, cost),
                            sqlite3_column_double(statement, price), sqlite3_column_double(statement, spc),
                            sqlite3_column_int64(statement, expiry), sqlite3_column_int64(statement, updated),
                            sqlite3_column_int64(statement, acquired), sqlite3_column_int64(statement, reserved),
                            sqlite3_column_int64(statement, until), sqlite3_column_int64(statement, reservedType),
                            sqlite3_column_int64(statement, id)});
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(connection);
}
BENCHMARK(SummaryRowsThroughSqlite)->Unit(benchmark::kMillisecond);

// Every holding's totals worked out of its rows, all 20,000 rows read once,
// and compared with its summary row: what an open of a portfolio whose
// summary holds them (every open after the first) spends on them.
void TotalsOfEveryHoldingsRows(benchmark::State& state)
{
    std::string order = "ASXCode ASC";
    if (!DataBaseDef::OpenPortfolioDatabase(portfolio().path, order) || !PortfolioStore::TakeTotalsOfRows())
        std::abort();
    for (auto _ : state)
        if (!PortfolioStore::TakeTotalsOfRows())
            std::abort();
    DataBaseDef::ClosePortfolioDatabase();
}
BENCHMARK(TotalsOfEveryHoldingsRows)->Unit(benchmark::kMillisecond);

// The open command's whole database side: backup copy, integrity check,
// upgrade test, the holdings' totals and the summary read.
void WholeOpen(benchmark::State& state)
{
    for (auto _ : state) {
        std::string order = "ASXCode ASC";
        if (!DataBaseDef::OpenPortfolioDatabase(portfolio().path, order) || !PortfolioStore::TakeTotalsOfRows())
            std::abort();
        PortfolioStore::LoadHoldingsFromSummary();
    }
    DataBaseDef::ClosePortfolioDatabase();
}
BENCHMARK(WholeOpen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
