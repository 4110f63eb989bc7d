#pragma once
// An install folder with every database a fresh install holds (the
// portfolio template and the notes database among them), a main INI, a
// pinned day, and portfolios made from the template with the holdings a
// test gives.

#include "DatabaseTestSupport.h"
#include "PastedText.h"

#include <portfolio/PortfolioRoutines.h>
#include <portfolio/PortfolioStore.h>

#include <indicatorsettings/SettingsStore.h>

#include <common/MainIni.h>

#include <string>
#include <vector>

struct HoldingRow {
    std::string code;
    std::string position = "Long";
    double units = 0;
    double cost = 0;
    double price = 0;
    std::string type = "Share";
    double sharesPerContract = 1;
    std::string name = "";
    std::string market = "ASX";
    int32_t reservedUnits = 0;
    std::string subType = "Ord";
};

class PortfolioFixture : public DataBaseDefTest {
protected:
    PortfolioFixture()
    {
        auto& state = programState();
        state.MainIniPath = m_dir.file("TQ-Tarnwick.INI");
        state.Settings.PortfolioFolder = platform::paths::join(state.ProgramFolder, "Portfolios");
        // Only the two databases the portfolio windows use: each password
        // hash made costs a noticeable part of a second.
        auto made = platform::db::createDatabase(common("Blank.TWP"), DataBaseDef::PortfolioSchema(), password());
        EXPECT_TRUE(made) << made.error();
        made = platform::db::createDatabase(portfolios("PortfolioNotes.mdb"), DataBaseDef::NotesSchema());
        EXPECT_TRUE(made) << made.error();
        PortfolioStore::portfolioState() = PortfolioStore::PortfolioState{};
        PortfolioRoutines::transactionHandOver() = PortfolioRoutines::TransactionHandOver{};
        settingsStore().PortfolioPriceFormat = "0.00#";
    }
    ~PortfolioFixture() override { PortfolioStore::portfolioState() = PortfolioStore::PortfolioState{}; }

    static std::string password() { return DataBaseDef::ReadDatabasePasswords().Portfolio; }

    // A portfolio file made from the template, holding rows in order.
    std::string makePortfolio(const std::string& fileName, const std::vector<HoldingRow>& rows)
    {
        const std::string path = portfolios(fileName);
        EXPECT_TRUE(platform::copyFile(PortfolioStore::TemplatePath(), path));
        auto database = open(path, password());
        for (const auto& row : rows)
            insert(database, row);
        return path;
    }

    static void insert(platform::db::Database& database, const HoldingRow& row)
    {
        const double value = row.price * row.units * (row.sharesPerContract < 1 ? 1 : row.sharesPerContract);
        auto added = database.execute(
            "INSERT INTO tblSummary (ASXCode, Market, TradePosition, SecurityType, SecuritySubType, CompanyName, "
            "NumOfUnits, TotalCost, CurrentPrice, CurrentValue, Profit, ExpiryDate, LastUpDate, SharesPerContract, "
            "ReservedUnits, ReservedUntil, ReservedType, LastAcquiredDate) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {row.code, row.market, row.position, row.type, row.subType, row.name, row.units, row.cost, row.price, value,
             value - row.cost, 0, kToday - 3, row.sharesPerContract, row.reservedUnits, 0, 0, kToday - 30});
        EXPECT_TRUE(added) << added.error();
    }

    // Sets a main INI key of section "General".
    static void ini(const std::string& key, const std::string& value) { MainIni::WriteINI(key, value); }

    static void paste(QLineEdit* box, const QString& pasted, bool leave = true)
    {
        commontest::paste(box, pasted, leave);
    }
};
