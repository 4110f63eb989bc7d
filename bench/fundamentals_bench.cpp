// The fundamental summary's ratio update over 2000 companies (three years
// of history, eight dividends and a two-month cycle each), beside the same
// reads and updates run straight through SQLite in one transaction in the
// same process. Both read the same missing end-of-day files.

#include <fundamentals/DividendInfo.h>
#include <fundamentals/RatioUpdate.h>

#include <common/DataBaseDef.h>
#include <common/DataFolders.h>
#include <common/DatabaseSchemas.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <platform/db/database.h>
#include <platform/db/schema.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kCompanies = 2000;

struct BenchInstall {
    std::string folder;
    std::string fundamentals;
    std::string dividends;

    BenchInstall()
    {
        // The process id in the folder name keeps runs that happen at the same time apart. The
        // destructor removes the whole tree.
        folder = (std::filesystem::temp_directory_path() / ("fundamentals-bench-" + std::to_string(::getpid())))
                     .string();
        std::filesystem::create_directories(folder + "/config");
        std::filesystem::create_directories(folder + "/install/Common");
        std::filesystem::create_directories(folder + "/install/Data/ASX");
        ::setenv("TQT_CONFIG_HOME", (folder + "/config").c_str(), 1);
        auto& state = programState();
        state.ProgramFolder = folder + "/install";
        state.CurrentDataPath = folder + "/install/Data/ASX";
        // A fixed today keeps the run the same every time: startYear in the SQLite version is
        // always 2026, which decides whether a yield is written.
        state.TodaySerial = DateFunctions::MakeDate(2026, 3, 16);
        fundamentals = state.ProgramFolder + "/Common/Fundamental.MDB";
        dividends = state.ProgramFolder + "/Common/TQDividend.MDB";
        // The passwords are read after TQT_CONFIG_HOME is set, so they come from this run's own
        // configuration folder and not the user's.
        const auto passwords = DataBaseDef::ReadDatabasePasswords();
        if (!platform::db::createDatabase(fundamentals, DataBaseDef::FundamentalSchema(), passwords.Fundamentals) ||
            !platform::db::createDatabase(dividends, DataBaseDef::DividendSchema(), passwords.Dividends))
            std::abort();
        auto funds = platform::db::Database::open(fundamentals, passwords.Fundamentals);
        auto divs = platform::db::Database::open(dividends, passwords.Dividends);
        // Both databases load inside their own transaction. The run aborts at the end if either
        // commit fails, so a benchmark never sees a half-filled table.
        platform::db::Transaction f(*funds);
        platform::db::Transaction d(*divs);
        for (int i = 0; i < kCompanies; ++i) {
            // The codes run from C1000 to C2999. They have equal length, so their order by Symbol
            // is the order in which they were inserted.
            const std::string code = "C" + std::to_string(1000 + i);
            funds->execute("INSERT INTO tblFundamental (Symbol, Market, SharesOnIssue, URL, DivTotal) "
                           "VALUES (?, 'ASX', ?, 'http://www.example.com', 0.1)",
                           {code, 1e6 + i});
            for (int year = 2023; year <= 2025; ++year)
                funds->execute("INSERT INTO tblHistoryNew (Symbol, Market, Year, P30June, EPS, EarnGrowth, PEG, DtE) "
                               "VALUES (?, 'ASX', ?, 2.0, 0.2, 0.1, 1.2, 0.5)",
                               {code, year});
            // Two dividends a year for 2022 to 2025 gives eight rows per company. Each is 20,
            // which the SQLite version turns into 0.2 by dividing by 100.
            for (int year = 2022; year <= 2025; ++year)
                for (int month : {3, 9})
                    divs->execute("INSERT INTO tblDividends (Symbol, Market, DivAmount, FrankPerc, DivType, "
                                  "DivEXDate, DivPayDate) VALUES (?, 'ASX', 20, 100, 'Final', ?, ?)",
                                  {code, DateFunctions::MakeDate(year, month, 1), DateFunctions::MakeDate(year, month, 20)});
            // The two cycle rows make payments equal 2 in the SQLite version.
            for (int month : {3, 9})
                divs->execute("INSERT INTO tblDividendCycle (Symbol, Market, DivMonth) VALUES (?, 'ASX', ?)",
                              {code, month});
        }
        if (!f.commit() || !d.commit())
            std::abort();
    }
    ~BenchInstall() { std::filesystem::remove_all(folder); }
};

BenchInstall& install()
{
    static BenchInstall instance;
    return instance;
}

void RatioUpdateOverAllCompanies(benchmark::State& state)
{
    install();
    auto& shared = DataBaseDef::sharedDatabases();
    // The databases open once, as the summary window keeps them open.
    DataBaseDef::OpenFundamentalView(0, false, -2);
    DataBaseDef::OpenDividendDatabase();
    // Each iteration reloads the recordset before UpdateRecords. Any count other than kCompanies
    // aborts the run instead of timing a partial update.
    for (auto _ : state) {
        shared.FundamentalRecords = std::move(*shared.FundamentalDatabase.openRecordset(
            "Select * from tblFundamental where SharesOnIssue > 0 Order by Symbol ASC"));
        auto result = RatioUpdate::UpdateRecords(shared.FundamentalDatabase, shared.FundamentalRecords, {});
        if (result.Updated != kCompanies)
            std::abort();
    }
    DataBaseDef::CloseFundamentalDatabases();
}
BENCHMARK(RatioUpdateOverAllCompanies)->Unit(benchmark::kMillisecond);

// The same per company: the last close, the latest history year, the last
// dividend (which a company without cycle rows guesses its cycle from), the
// cycle, the dividends with their yearly totals, and one update.
void SameUpdatesThroughSqlite(benchmark::State& state)
{
    install();
    sqlite3* funds = nullptr;
    sqlite3* divs = nullptr;
    // Opened as the database layer opens its connections, without SQLite's
    // lock on every call: like with like.
    if (sqlite3_open_v2(install().fundamentals.c_str(), &funds, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        sqlite3_open_v2(install().dividends.c_str(), &divs, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
        std::abort();
    auto prepare = [](sqlite3* db, const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            std::abort();
        return statement;
    };
    const int32_t startYear = DateFunctions::SplitDate(programState().TodaySerial).year;
    for (auto _ : state) {
        // BEGIN and COMMIT wrap a whole pass, so all 2000 updates land in one transaction,
        // matching the single transaction the other benchmark is compared against.
        sqlite3_exec(funds, "BEGIN", nullptr, nullptr, nullptr);
        // All six statements are prepared and finalized inside every iteration, so their
        // preparation is part of the measured time.
        sqlite3_stmt* companies = prepare(
            funds, "SELECT ID, Symbol, Market, SharesOnIssue, URL FROM tblFundamental WHERE SharesOnIssue > 0 "
                   "ORDER BY Symbol");
        sqlite3_stmt* history = prepare(
            funds, "SELECT P30June, EPS, EarnGrowth, PEG, DtE FROM tblHistoryNew WHERE Symbol = ? ORDER BY Year DESC "
                   "LIMIT 1");
        sqlite3_stmt* dividends =
            prepare(divs, "SELECT DivAmount, DivPayDate FROM tblDividends WHERE Symbol = ? ORDER BY DivExDate");
        sqlite3_stmt* cycle = prepare(divs, "SELECT DivMonth FROM tblDividendCycle WHERE Symbol = ?");
        sqlite3_stmt* lastDividend = prepare(divs, "SELECT DivAmount, DivEXDate FROM tblDividends WHERE Symbol = ?");
        sqlite3_stmt* update = prepare(
            funds, "UPDATE tblFundamental SET LastPrice = ?, URL = ?, PriceGrowth = ?, EPS = ?, DebitToEquity = ?, "
                   "EPSGrowth = ?, PEG = ?, MarketCap = ?, PERatio = ?, DivTotal = ?, Yield = ? WHERE ID = ?");
        int updated = 0;
        while (sqlite3_step(companies) == SQLITE_ROW) {
            const std::string code = reinterpret_cast<const char*>(sqlite3_column_text(companies, 1));
            const std::string market = reinterpret_cast<const char*>(sqlite3_column_text(companies, 2));
            const double shares = sqlite3_column_double(companies, 3);
            std::string url = reinterpret_cast<const char*>(sqlite3_column_text(companies, 4));
            const double price = DataFileRoutines::GetLastClosePrice(code, market);
            double p30 = 0, eps = 0, growth = 0, peg = 0, dte = 0;
            // SQLITE_TRANSIENT makes SQLite copy the code. Each statement is reset after it has
            // been stepped, so the next company can bind to it again.
            sqlite3_bind_text(history, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(history) == SQLITE_ROW) {
                p30 = sqlite3_column_double(history, 0);
                eps = sqlite3_column_double(history, 1);
                growth = sqlite3_column_double(history, 2);
                peg = sqlite3_column_double(history, 3);
                dte = sqlite3_column_double(history, 4);
            }
            sqlite3_reset(history);
            DividendInfo::DividendYearTable totals;
            int latest = -1;
            sqlite3_bind_text(dividends, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(dividends) == SQLITE_ROW) {
                // Rows whose pay date gives a negative year number are skipped. latest keeps the
                // highest year number seen, or -1 when there are none.
                const int year = DividendInfo::CalendarYearNumber(sqlite3_column_int(dividends, 1));
                if (year < 0)
                    continue;
                totals.Total[static_cast<std::size_t>(year)] += static_cast<float>(sqlite3_column_double(dividends, 0) / 100);
                totals.Count[static_cast<std::size_t>(year)] += 1;
                latest = std::max(latest, year);
            }
            sqlite3_reset(dividends);
            double lastAmount = 0;
            sqlite3_bind_text(lastDividend, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            // The query has no ORDER BY, so lastAmount is simply the amount of the final row
            // returned. DoNotOptimize keeps this read from being removed.
            while (sqlite3_step(lastDividend) == SQLITE_ROW)
                lastAmount = sqlite3_column_double(lastDividend, 0);
            sqlite3_reset(lastDividend);
            benchmark::DoNotOptimize(lastAmount);
            int payments = 0;
            sqlite3_bind_text(cycle, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(cycle) == SQLITE_ROW)
                ++payments;
            sqlite3_reset(cycle);
            // The annual figure is the mean payment of the latest year times the number of cycle
            // rows. For example, if that year holds both 0.2 payments, the total is 0.4 over a
            // count of 2, giving 0.2, and 0.2 × 2 = 0.4.
            const float annual = latest >= 0 && totals.count(latest) > 0
                                     ? totals.total(latest) / totals.count(latest) * static_cast<float>(payments)
                                     : 0.0f;
            if (url.rfind("http://", 0) == 0)
                url = url.substr(7);
            sqlite3_bind_double(update, 1, price);
            sqlite3_bind_text(update, 2, url.c_str(), -1, SQLITE_TRANSIENT);
            // This is price growth in percent against the 30 June price. With p30 at 2.0, a price
            // of 2.5 gives 25. A price of 0 gives -100.
            sqlite3_bind_double(update, 3, p30 > 0 ? (price - p30) / p30 * 100 : 0);
            sqlite3_bind_double(update, 4, eps);
            sqlite3_bind_double(update, 5, dte);
            sqlite3_bind_double(update, 6, growth);
            sqlite3_bind_double(update, 7, peg);
            // Market capitalisation is in millions: 1,000,000 shares at 2.5 gives 2.5.
            sqlite3_bind_double(update, 8, price * shares / 1e6);
            sqlite3_bind_double(update, 9, eps > 0 && price > 0 ? price / eps : 0);
            sqlite3_bind_double(update, 10, annual);
            // A yield is written only when the latest dividend year number is at least startYear -
            // 2001, which with startYear 2026 means 25 or more.
            sqlite3_bind_double(update, 11, annual > 0 && price > 0 && latest >= startYear - 2001 ? annual / price : 0);
            // Column 0 of the companies row is the ID, which picks the row the update writes.
            sqlite3_bind_int64(update, 12, sqlite3_column_int64(companies, 0));
            if (sqlite3_step(update) != SQLITE_DONE)
                std::abort();
            sqlite3_reset(update);
            ++updated;
        }
        for (sqlite3_stmt* statement : {companies, history, dividends, cycle, lastDividend, update})
            sqlite3_finalize(statement);
        sqlite3_exec(funds, "COMMIT", nullptr, nullptr, nullptr);
        // As in the other benchmark, any count other than kCompanies aborts the run.
        if (updated != kCompanies)
            std::abort();
    }
    sqlite3_close(funds);
    sqlite3_close(divs);
}
BENCHMARK(SameUpdatesThroughSqlite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
