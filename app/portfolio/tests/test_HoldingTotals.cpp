// A holding's totals in its summary row are the ones its stored rows give,
// at its stored price, whoever writes them: the price update window, the
// reporter's update of every portfolio, a new position and the open of a
// portfolio. Each is read back by a fresh connection (the next start of the
// program, or another copy) and held against the routine every store of a
// holding's rows uses, and against figures worked out by hand.

#include "TransactionFixture.h"

#include <portfolio/PortfolioPositions.h>
#include <portfolio/PortfolioReporter.h>
#include <portfolio/frmPortfolioUpdate.h>

#include <eod_fixture.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>
#include <platform/twips.h>

#include <QTableWidget>

using PortfolioStore::portfolioState;

namespace {

namespace user = tqtest::userinput;

// A holding with one open parcel, its price moved, and what its summary
// keeps at that price.
struct Held {
    const char* code;
    const char* position;
    const char* type;
    double perContract;
    double units;
    double unitPrice; // of the parcel
    double cost;      // the parcel's total, costs included
    double price;     // the new price
    double value;
    double profit;
    double percent;
};

// Codes in descending order, as the price update lists them. The long
// share's figures are those of every earlier version; the short positions
// count their profit of the value, and the units per contract multiply the
// value.
const Held kHeld[] = {
    {"SHT", "Short", "Share", 1, 1000, 2.5, 2500, 3, 3000, -500, -100.0 * 500 / 3000},
    {"OPT", "Long", "Option", 100, 10, 0.5, 500, 0.6, 600, 100, 20},
    {"LNG", "Long", "Share", 1, 1000, 2.5, 2500, 3, 3000, 500, 20},
    {"FUT", "Short", "Futures", 10, 5, 20, 1000, 25, 1250, -250, -20},
};

class HoldingTotalsTest : public TransactionFixture {
protected:
    // TEST.TWP with the holdings, each summary row as given (stale or not)
    // and each parcel as bought, on the day the summary rows give.
    std::string makeHeld(const std::function<HoldingRow(const Held&)>& summaryOf)
    {
        std::vector<HoldingRow> summaries;
        std::vector<ParcelRow> parcels;
        for (const Held& h : kHeld) {
            summaries.push_back(summaryOf(h));
            parcels.push_back({.code = h.code, .position = h.position, .purchased = kToday - 30, .units = h.units,
                               .price = h.unitPrice, .netProceeds = h.cost, .type = h.type,
                               .costOfUnits = h.units * h.unitPrice * h.perContract});
        }
        return makeTransactionPortfolio(summaries, parcels);
    }

    static HoldingRow asBought(const Held& h)
    {
        return {h.code, h.position, h.units, h.cost, h.unitPrice, h.type, h.perContract, h.code + std::string(" Ltd")};
    }

    // Every summary row as a fresh connection reads it holds what the
    // routine of every store works out of its rows (which finds nothing to
    // write), and the price and figures of its holding in the table.
    void expectSummariesAsTheRowsGive(const std::string& path, const char* when)
    {
        SCOPED_TRACE(when);
        const std::string before = fileBytes(path);
        auto fresh = open(path, password());
        for (const Held& h : kHeld) {
            SCOPED_TRACE(h.code);
            auto row = fresh.openRecordset("Select * From tblSummary where ASXCode = ?", {h.code});
            ASSERT_TRUE(row && !row->eof());
            auto totals = PortfolioTransactions::StoreHoldingTotals(fresh, static_cast<int32_t>(row->field("ID").toInt()));
            ASSERT_TRUE(totals && totals->has_value()) << totals.error();
            const auto& t = **totals;
            EXPECT_EQ(row->field("NumOfUnits").toDouble(), t.NumOfUnits);
            EXPECT_EQ(row->field("TotalCost").toDouble(), t.TotalCost.toDouble());
            EXPECT_EQ(row->field("AvgCosts").toDouble(), t.AvgCosts);
            EXPECT_EQ(row->field("CurrentValue").toDouble(), t.CurrentValue.toDouble());
            EXPECT_EQ(row->field("Profit").toDouble(), t.Profit.toDouble());
            EXPECT_EQ(row->field("PercProfit").toDouble(), t.PercProfit);
            EXPECT_EQ(row->field("LastAcquiredDate").toInt(), t.LastAcquiredDate);

            EXPECT_EQ(row->field("NumOfUnits").toDouble(), h.units);
            EXPECT_EQ(row->field("TotalCost").toDouble(), h.cost);
            EXPECT_DOUBLE_EQ(row->field("AvgCosts").toDouble(), h.cost / (h.units * h.perContract));
            EXPECT_EQ(row->field("CurrentPrice").toDouble(), h.price);
            EXPECT_EQ(row->field("CurrentValue").toDouble(), h.value);
            EXPECT_EQ(row->field("Profit").toDouble(), h.profit);
            EXPECT_NEAR(row->field("PercProfit").toDouble(), h.percent, 1e-9);
        }
        fresh.close();
        EXPECT_TRUE(fileBytes(path) == before) << "the routine found nothing to write";
    }

    // The portfolio window's list: the row of a code, 0 when none.
    static int listRow(const frmPortfolioMainStartup& main, const std::string& code)
    {
        for (int row = 1; row <= portfolioState().HoldingCount; ++row) {
            const int index = main.grdSummary->item(row - 1, 0)->data(Qt::UserRole).toInt();
            if (portfolioState().holding(index).ASXCode == code)
                return row;
        }
        return 0;
    }
    static std::string listCell(const frmPortfolioMainStartup& main, int row, int column)
    {
        return platform::qt::fromQString(main.grdSummary->item(row - 1, column)->text());
    }
};

} // namespace

// "Update Prices" on the portfolio window's strip, each new price typed into
// its New Price cell, then Return: every holding's value counts its units
// per contract and a short position's percentage profit is of its value.
TEST_F(HoldingTotalsTest, APriceUpdateStoresTheTotalsTheRowsGiveAtTheNewPrice)
{
    const std::string path = makeHeld(asBought);
    const auto shown = showPortfolioWindow();
    auto& main = *shown;
    tqtest::ScriptedMessageBox box;
    user::whenModal<frmPortfolioUpdate>([&](frmPortfolioUpdate& update) {
        QTableWidget* grid = update.grdUpdate;
        user::click(grid->viewport(), grid->visualRect(grid->model()->index(0, 4)).center());
        user::click(update.picButtonBar, QPoint(10, 10)); // Edit Price
        for (int row = 0; row < 4; ++row) {
            ASSERT_EQ(platform::qt::fromQString(grid->item(row, 0)->text()), kHeld[row].code);
            paste(update.txtEdit, QString::number(kHeld[row].price), false);
            QTest::keyClick(update.txtEdit, Qt::Key_Down);
        }
        tqtest::keepShot(update, "portfolio-price-update-totals.png");
        box.answer(platform::IDOK);
        user::click(update.btnReturn);
    });
    user::click(main.picButtonBar, QPoint(3 * 87 + 10, 10)); // Update Prices
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Portfolio Change in Value");
    expectSummariesAsTheRowsGive(path, "after the update");
    for (const Held& h : kHeld) {
        const int row = listRow(main, h.code);
        ASSERT_GT(row, 0) << h.code;
        EXPECT_EQ(listCell(main, row, 8), platform::formatNumber(h.value, "0.00")) << h.code;
    }
    tqtest::keepShot(main, "portfolio-after-price-update.png");
}

// The reporter's update of every portfolio prices the holdings as the
// portfolio's own update does, and sums the profits as stored.
TEST_F(HoldingTotalsTest, TheReportersUpdateStoresTheSameTotals)
{
    const std::string path = makeHeld(asBought);
    {
        // Opened by the program once (its average costs), as every
        // portfolio the reporter finds.
        std::string order;
        ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    }
    programState().CurrentDataPath = m_dir.file("Data/ASX");
    for (const Held& h : kHeld) {
        auto records = tqmain::fixture::weekdayRecords(kToday - 10, 3);
        records.back().Close = static_cast<float>(h.price);
        m_dir.write(std::string("Data/ASX/") + h.code + ".EOD",
                    tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, h.code), records));
    }
    const auto update = PortfolioReporter::UpdateAllPrices(PortfolioStore::PortfolioFolder(), {"TEST.TWP"},
                                                           programState().CurrentDataPath, kToday);
    EXPECT_DOUBLE_EQ(update.profitSum, -500 + 100 + 500 - 250);
    EXPECT_TRUE(update.notUpdated.empty());
    expectSummariesAsTheRowsGive(path, "after the reporter's update");
}

// A new position of each kind, its first purchase confirmed in the
// transaction dialog: its summary row holds what its first row gives at the
// purchase's price, and the portfolio's list shows the same.
TEST_F(HoldingTotalsTest, ANewPositionStoresTheTotalsItsFirstRowGives)
{
    makeTransactionPortfolio({}, {});
    const auto shown = showPortfolioWindow();
    auto& main = *shown;
    for (const Held& h : kHeld) {
        SCOPED_TRACE(h.code);
        main.ShowTransactionDialog = [&h] {
            auto& handOver = PortfolioRoutines::transactionHandOver();
            auto& e = handOver.Entry;
            e.ASXCode = h.code;
            e.Market = "ASX";
            e.CompanyName = h.code + std::string(" Ltd");
            e.TradePosition = PortfolioRoutines::PositionCode(h.position);
            e.SecurityType = PortfolioRoutines::SecurityTypeCode(h.type);
            e.NumOfUnits = h.units;
            e.UnitPrice = money(h.price);
            e.SharesPerContract = static_cast<int16_t>(h.perContract);
            e.CostOFUnits = money(h.units * h.price * h.perContract);
            e.NetProceeds = money(h.cost);
            e.DateOfPurchase = kToday - 10;
            handOver.TransactionDialogResult = -1;
        };
        user::click(main.picButtonBar, QPoint(87 + 40, 12)); // Add Position
        const int row = listRow(main, h.code);
        ASSERT_GT(row, 0);
        EXPECT_EQ(listCell(main, row, 8), platform::formatNumber(h.value, "0.00"));
        EXPECT_EQ(listCell(main, row, 9), platform::formatNumber(h.profit, "0.00"));
    }
    main.close();
    DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    expectSummariesAsTheRowsGive(portfolios("TEST.TWP"), "after the new positions");
}

// A summary left behind its rows (units, cost and figures of another time,
// as a crash of an earlier version left them) takes its rows' totals when
// the portfolio opens; a holding without rows keeps its summary. A
// portfolio that can only be read shows the rows' totals and stays as it
// was.
TEST_F(HoldingTotalsTest, OpeningAPortfolioBringsAStaleSummaryToItsRowsTotals)
{
    const auto stale = [](const Held& h) {
        HoldingRow row = asBought(h);
        row.units = h.units / 2;
        row.cost = 1;
        row.price = h.price;
        return row;
    };
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        std::remove(portfolios("TEST.TWP").c_str());
        const std::string path = makeHeld(stale);
        {
            auto database = open(path, password());
            insert(database, {"NOROWS", "Long", 70, 140, 3});
            // As the open leaves them, so a read-only file needs no upgrade.
            ASSERT_TRUE(database.execute("UPDATE tblSummary SET AvgCosts = TotalCost / (NumOfUnits * SharesPerContract)"));
        }
        lookAtPortfolio(path, readOnly, [&](frmPortfolioMainStartup& shown) {
            ASSERT_EQ(portfolioState().HoldingCount, 5);
            for (const Held& h : kHeld) {
                const int row = listRow(shown, h.code);
                ASSERT_GT(row, 0) << h.code;
                EXPECT_EQ(listCell(shown, row, 5), platform::formatNumber(h.units, "0")) << h.code;
                EXPECT_EQ(listCell(shown, row, 8), platform::formatNumber(h.value, "0.00")) << h.code;
                EXPECT_EQ(listCell(shown, row, 9), platform::formatNumber(h.profit, "0.00")) << h.code;
            }
            EXPECT_EQ(listCell(shown, listRow(shown, "NOROWS"), 5), "70") << "no rows: as stored";
            if (readOnly)
                tqtest::keepShot(shown, "portfolio-read-only-stale-summary.png");
            // A heading click (units) reads the summary again.
            int x = 3;
            for (int column = 0; column < 5; ++column)
                x += shown.grdSummary->columnWidth(column);
            shown.grdSummary_MouseDown(1, platform::twipsFromPixels(x), 100);
            const int row = listRow(shown, "OPT");
            ASSERT_GT(row, 0);
            EXPECT_EQ(listCell(shown, row, 5), "10");
        });
        if (readOnly)
            continue;
        expectSummariesAsTheRowsGive(path, "after the open");
        auto fresh = open(path, password());
        auto kept = fresh.openCursor("SELECT NumOfUnits, TotalCost FROM tblSummary WHERE ASXCode = 'NOROWS'");
        ASSERT_TRUE(kept && kept->next());
        EXPECT_EQ(kept->real(0), 70);
        EXPECT_EQ(kept->real(1), 140);
    }
}

// Holdings of 0 and of 2.5 units per contract: the open's average cost of
// every row and the totals of their rows agree, so a second open writes
// nothing (each wrote its own average over the other's at every open).
TEST_F(HoldingTotalsTest, AnOpenAfterTheFirstWritesNothing)
{
    const std::string path = makeTransactionPortfolio(
        {{"BHP", "Long", 1, 1, 3, "Futures", 0}, {"NAB", "Long", 1, 1, 3, "Futures", 2.5}},
        {{.code = "BHP", .units = 1000, .netProceeds = 2500, .type = "Futures"},
         {.code = "NAB", .units = 1000, .netProceeds = 2500, .type = "Futures"}});
    const auto openAndClose = [&] {
        std::string order;
        ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
        ASSERT_TRUE(PortfolioStore::TakeTotalsOfRows());
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    };
    openAndClose();
    const std::string bytes = fileBytes(path);
    openAndClose();
    EXPECT_TRUE(fileBytes(path) == bytes) << "the second open wrote";
    auto fresh = open(path, password());
    auto rows = fresh.openCursor("SELECT AvgCosts, CurrentValue FROM tblSummary ORDER BY ASXCode");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->real(0), 0) << "0 per contract: no average";
    EXPECT_EQ(rows->real(1), 3000) << "valued as 1 per contract";
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->real(0), 1);
    EXPECT_EQ(rows->real(1), 6000) << "valued as 2 per contract";
}

// The rows every holding's totals are worked out of at the open are the
// rows the holding's own selection gives (BuildHoldingCriteria): codes,
// markets and positions of either case, a blank market as ASX, blanks kept
// at a row's end, a row without a market, and the types of the CFD and ISF
// classes apart from the others.
TEST_F(HoldingTotalsTest, EachHoldingAtTheOpenTakesTheRowsItsOwnSelectionGives)
{
    const std::vector<HoldingRow> holdings = {
        {"BHP", "Long", 0, 0, 1, "Share", 1, "", ""},  {"BHP", "Long", 0, 0, 1, "CFD"},
        {"BHP", "Long", 0, 0, 1, "ISF"},                {"BHP", "Short", 0, 0, 1, "cfd"},
        {"nab", "long", 0, 0, 1, "Share", 1, "", "asx"}, {"CBA", "Long", 0, 0, 1, "Share", 1, "", "NZX"},
    };
    makeTransactionPortfolio(holdings, {});
    {
        auto database = open(portfolios("TEST.TWP"), password());
        struct Row {
            const char* code;
            const char* market; // nullptr: Null
            const char* position;
            const char* type;   // nullptr: Null
        } rows[] = {
            {"BHP", "ASX", "Long", "Share"}, {"bhp", "asx", "LONG", nullptr}, {"BHP ", "ASX", "Long", "Share"},
            {"BHP", "", "Long", "Share"},    {"BHP", nullptr, "Long", ""},    {"BHP", "ASX", "Long", "CFD"},
            {"BHP", "ASX", "Long", "cfd"},   {"BHP", "ASX", "Long", "isf"},   {"BHP", "ASX", "Short", "CFD"},
            {"BHP", "ASX", "Short", "Share"}, {"NAB", "ASX", "Long", "Warrant"}, {"NAB", "ASX ", "Long", "Share"},
            {"CBA", "NZX", "Long", "ISF"},   {"CBA", "nzx", "Long", "Option"},
        };
        double units = 1;
        for (const Row& r : rows) {
            const platform::db::Value market = r.market ? platform::db::Value(r.market) : platform::db::Value();
            const platform::db::Value type = r.type ? platform::db::Value(r.type) : platform::db::Value();
            ASSERT_TRUE(database.execute("INSERT INTO tblTransactions (ASXCode, Market, TradePosition, SymbolType, "
                                         "PSerial, TSerial, TradeType, DateOfPurchase, DateOfSale, NumOfUnits, "
                                         "NetProceeds) VALUES (?, ?, ?, ?, 1, 1, 0, 44000, 0, ?, ?)",
                                         {r.code, market, r.position, type, units, units}));
            units *= 2; // each row's units a bit of its own
        }
    }
    std::string order;
    ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(portfolios("TEST.TWP"), order));
    auto taken = PortfolioTransactions::StoreEveryHoldingsTotals(database());
    ASSERT_TRUE(taken) << taken.error();
    EXPECT_TRUE(taken->written);
    auto summaries = database().openRecordset("Select * From tblSummary Order By ID");
    ASSERT_TRUE(summaries);
    int withRows = 0;
    for (; !summaries->eof(); summaries->moveNext()) {
        const PortfolioTransactions::HoldingKey key{summaries->field("ASXCode").toText(),
                                                    summaries->field("TradePosition").toText(),
                                                    summaries->field("Market").toText(),
                                                    summaries->field("SecurityType").toText()};
        auto selected = PortfolioTransactions::ReadHoldingRows(database(), key);
        ASSERT_TRUE(selected) << selected.error();
        double units = 0;
        for (const auto& row : *selected)
            units += row.NumOfUnits;
        withRows += selected->empty() ? 0 : 1;
        EXPECT_EQ(summaries->field("NumOfUnits").toDouble(), units)
            << key.code << " " << key.position << " " << key.market << " " << key.securityType;
    }
    EXPECT_EQ(withRows, 6) << "every holding has rows of its own";
}
