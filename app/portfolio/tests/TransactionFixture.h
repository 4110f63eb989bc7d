#pragma once
// An open portfolio whose holdings carry parcels: transaction rows written
// as the windows write them, read back as the windows read them, and a way
// to make the database fail halfway through a change.

#include "PortfolioFixture.h"
#include "TestMoney.h"

#include <portfolio/PortfolioTransactions.h>
#include <portfolio/frmPortfolioMainStartup.h>

#include <common/DateFunctions.h>
#include <common/frmCalendar.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

struct ParcelRow {
    std::string code = "BHP";
    std::string position = "Long";
    int16_t pSerial = 1;
    int16_t tSerial = 1;
    int16_t tradeType = 0;
    int32_t purchased = 44000;
    int32_t sold = 0;
    double units = 1000;
    double price = 2.5;
    double netProceeds = 2500;
    double profit = 0;
    double originalCost = 0;
    std::string hin = "";
    std::string srn = "";
    std::string type = "Share";
    double brokerage = 0;
    double gst = 0;
    int tradeAt = 0;
    double outlayAmount = 0;
    double outlayCosts = 0;
    double costOfUnits = 0; // 0: units times price
};

class TransactionFixture : public PortfolioFixture {
protected:
    // Opens a portfolio of the holdings and reads them into the state; the
    // first holding is the selected one.
    void openPortfolio(const std::vector<HoldingRow>& holdings, const std::vector<ParcelRow>& parcels)
    {
        const std::string path = makeTransactionPortfolio(holdings, parcels);
        std::string order;
        ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
        std::string error;
        ASSERT_TRUE(PortfolioStore::LoadHoldingsFromSummary(&error)) << error;
        PortfolioStore::portfolioState().SelectedHoldingIndex = 1;
    }

    // TEST.TWP with the holdings and their rows, not opened.
    std::string makeTransactionPortfolio(const std::vector<HoldingRow>& holdings, const std::vector<ParcelRow>& parcels)
    {
        const std::string path = makePortfolio("TEST.TWP", holdings);
        auto database = open(path, password());
        for (const auto& p : parcels)
            addParcelRow(database, p);
        return path;
    }

    static void addParcelRow(platform::db::Database& database, const ParcelRow& p)
    {
        auto added = database.execute(
            "INSERT INTO tblTransactions (ASXCode, Market, TradePosition, SymbolType, PSerial, TSerial, TradeType, "
            "DateOfPurchase, DateOfSale, UnitPrice, NumOfUnits, CostOFUnits, Brokerage, GST, StampDuty, NetProceeds, "
            "Profit, OriginalCost, OriginalGST, TaxRule, Broker, TransactionNum, SRN, HIN, TradeAt, OutlayMargin, "
            "OutlayAmount, OutlayCosts, OutlayTotal) VALUES (?, 'ASX', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, "
            "0, 0, 0, '', ?, ?, ?, 100, ?, ?, 0)",
            {p.code, p.position, p.type, p.pSerial, p.tSerial, p.tradeType, p.purchased, p.sold, p.price, p.units,
             p.costOfUnits != 0 ? p.costOfUnits : p.price * p.units, p.brokerage, p.gst, p.netProceeds, p.profit, p.originalCost, p.srn, p.hin, p.tradeAt,
             p.outlayAmount, p.outlayCosts});
        EXPECT_TRUE(added) << added.error();
    }

    static platform::db::Database& database() { return DataBaseDef::sharedDatabases().PortfolioDatabase; }

    // The portfolio main window, shown on TEST.TWP as the program opens it:
    // the way in to every other portfolio window. Closed (saving its
    // options, as the user's close does) and deleted at the end.
    struct CloseWindow {
        void operator()(QWidget* window) const
        {
            window->close();
            delete window;
        }
    };
    using ShownWindow = std::unique_ptr<frmPortfolioMainStartup, CloseWindow>;
    static ShownWindow showPortfolioWindow()
    {
        ini("Last Portfolio", "TEST.TWP");
        ShownWindow main(new frmPortfolioMainStartup());
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        main->show();
        return main;
    }

    // The portfolio window opened on path, a portfolio that can be written
    // or (readOnly) one marked read-only, for look to look at with no
    // message shown, and closed again. A read-only portfolio is then as it
    // was, byte for byte, and made writable again.
    void lookAtPortfolio(const std::string& path, bool readOnly,
                         const std::function<void(frmPortfolioMainStartup&)>& look)
    {
        const std::string bytes = fileBytes(path);
        if (readOnly) {
            ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        }
        {
            tqtest::ScriptedMessageBox box;
            const auto shown = showPortfolioWindow();
            EXPECT_TRUE(box.messages().empty()) << box.messages().front().text;
            look(*shown);
        }
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        if (readOnly) {
            EXPECT_TRUE(fileBytes(path) == bytes) << "the portfolio is as it was";
            ::chmod(path.c_str(), 0600);
        }
    }

    // The rows of a code, in the window's order.
    std::vector<PortfolioTransactions::TransactionRow> rowsOf(const std::string& code = "BHP",
                                                              const std::string& position = "Long")
    {
        auto rows = PortfolioTransactions::ReadHoldingRows(database(), {code, position, "ASX", "Share"});
        EXPECT_TRUE(rows) << rows.error();
        return rows ? *rows : std::vector<PortfolioTransactions::TransactionRow>{};
    }

    // Every row of a table as text, to tell whether anything changed.
    std::string tableDump(const std::string& table)
    {
        std::string dump;
        auto rows = database().openRecordset("Select * From " + table + " Order By ID");
        EXPECT_TRUE(rows) << rows.error();
        for (; rows && !rows->eof(); rows->moveNext()) {
            for (std::size_t i = 0; i < rows->fieldCount(); ++i)
                dump += rows->field(i).toText() + "|";
            dump += "\n";
        }
        return dump;
    }

    // Updates of the table fail (a trigger aborts them).
    void failWritesOf(const std::string& table) { failWrites("UPDATE ON " + table); }
    // Writes fail as a trigger event describes them ("UPDATE ON tblSummary
    // WHEN OLD.PSerial = 2").
    void failWrites(const std::string& event)
    {
        auto made = database().execute("CREATE TRIGGER injected_failure BEFORE " + event +
                                       " BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
        ASSERT_TRUE(made) << made.error();
    }
};
