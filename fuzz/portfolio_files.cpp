// A portfolio file (".TWP") of hostile rows, opened as the portfolio window
// opens it, its holdings read, each holding's transactions and written
// options read and shown, and the reports of the whole file made: tax,
// income, open positions, cost base and the account statement. A file
// holding a number that is not finite is refused before anything is
// written: the file stays as it was and no backup replaces the last one.

#include "database_rows.h"
#include "program_state.h"

#include <portfolio/AccountStatement.h>
#include <portfolio/PortfolioStore.h>
#include <portfolio/PortfolioTransactions.h>
#include <portfolio/TaxReports.h>
#include <portfolio/WrittenOptions.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DatabaseSchemas.h>

#include <platform/files.h>

TQ_FUZZ_TARGET(portfolio_files)
{
    tqfuzz::Input input(data, size);
    auto& state = tqfuzz::freshProgramState();
    state.TodaySerial = 46005;
    auto& shared = DataBaseDef::sharedDatabases();
    shared = DataBaseDef::SharedDatabases{};
    PortfolioStore::portfolioState() = PortfolioStore::PortfolioState{};
    bool damaged = false;
    const std::string path = tqfuzz::writeScratchDatabase("Portfolios/FUZZ.TWP", DataBaseDef::PortfolioSchema(),
                                                          DataBaseDef::ReadDatabasePasswords().Portfolio, input, 6,
                                                          &damaged);
    const std::string backup = DataFileRoutines::BackupFileName(path);
    platform::removeFile(backup);
    const auto written = platform::readFile(path);

    std::string order;
    const bool opened = DataBaseDef::OpenPortfolioDatabase(path, order);
    if (damaged) {
        tqfuzz::check(!opened, "a portfolio holding a number that is not finite is refused");
        tqfuzz::check(platform::readFile(path) == written, "a refused portfolio is left as it was");
        tqfuzz::check(!platform::fileExists(backup), "a refused portfolio replaces no backup");
    }
    if (opened && PortfolioStore::LoadHoldingsFromSummary()) {
        auto& portfolio = PortfolioStore::portfolioState();
        tqfuzz::check(portfolio.HoldingCount >= 0 && portfolio.HoldingCount <= PortfolioStore::kMaxHoldings,
                      "a portfolio holds what it may");
        platform::db::Database& database = shared.PortfolioDatabase;
        for (int n = 1; n <= portfolio.HoldingCount; ++n) {
            const PortfolioStore::HoldingSummary& holding = portfolio.holding(n);
            auto rows = PortfolioTransactions::ReadHoldingRows(
                database, {holding.ASXCode, holding.TradePosition, holding.Market, holding.SecurityType});
            if (rows.ok()) {
                PortfolioTransactions::SecurityFigures figures;
                PortfolioTransactions::ComputeFigures(*rows, figures);
                for (const auto& row : *rows)
                    (void)PortfolioTransactions::GridCells(row, state.LongDateFormat, "0.000");
            }
            if (auto options = WrittenOptions::ReadWrittenOptions(database, holding.ASXCode, holding.Market,
                                                                         state.TodaySerial);
                options.ok())
                for (const auto& option : options->rows)
                    (void)WrittenOptions::GridCells(option, state.LongDateFormat);
        }
        for (auto table : {TaxReports::SalesTable, TaxReports::IncomeTable, TaxReports::OpenPositionsTable,
                           TaxReports::CostBaseTable})
            (void)table(database);
        (void)AccountStatement::BuildStatement(database, state.TodaySerial);
    }
    DataBaseDef::ClosePortfolioDatabase();
    shared = DataBaseDef::SharedDatabases{};
    return 0;
}
