/*
 * Exercises the routines that change a holding's transaction rows and its summary row together: a
 * whole-holding exit, a parcel exit (whole or partial), deleting a sale or a parcel, capital
 * adjustments and a new ticker code. Each test builds TEST.TWP through the fixture's
 * openPortfolio, runs one routine on the shared database() with the id from summaryId, and reads
 * the rows back with rowsOf. In these tests, rowsOf lists parcels from the highest PSerial down,
 * with a parcel's later TSerial rows above its purchase. Looping tests clear the shared databases
 * and delete the file after each pass, so the next openPortfolio starts fresh.
 */
#include "TransactionFixture.h"

#include <functional>

using namespace PortfolioTransactions;
using PortfolioRoutines::TransactionEntry;

namespace {

class PortfolioExitsTest : public TransactionFixture {
protected:
    // Builds a BHP sale dated 44500 at netProceeds / units a unit, with SharesPerContract 1 and
    // TradeType 9, the type the fixture's sale rows carry. Position 0 is a long sale and 1 a short
    // one. The code is lower case, yet the first test expects the stored rows to read BHP, so
    // stored rows do not take the entry's case.
    TransactionEntry sale(double units, double netProceeds, double brokerage = 0, double gst = 0,
                          int16_t position = 0)
    {
        TransactionEntry e;
        e.ASXCode = "bhp";
        e.Market = "ASX";
        e.SecurityType = 1;
        e.TradePosition = position;
        e.TradeType = 9;
        e.DateOfSale = 44500;
        e.NumOfUnits = units;
        e.UnitPrice = money(netProceeds / units);
        e.CostOFUnits = money(netProceeds);
        e.Brokerage = money(brokerage);
        e.GST = money(gst);
        e.NetProceeds = money(netProceeds);
        e.SharesPerContract = 1;
        return e;
    }
    // The summary row of the BHP holding of a position.
    int32_t summaryId(const std::string& position = "Long")
    {
        auto row = database().openRecordset(
            "Select ID From tblSummary where ASXCode = 'BHP' and TradePosition = ? and SecurityType = 'Share'",
            {position});
        EXPECT_TRUE(row && !row->eof());
        return row && !row->eof() ? static_cast<int32_t>(row->field("ID").toInt()) : 0;
    }
    // Every key names market ASX and type Share, so a holding of another class builds its own key,
    // as the CFD read in the capital test does.
    HoldingKey key(const std::string& position = "Long") { return {"BHP", position, "ASX", "Share"}; }
};

TEST_F(PortfolioExitsTest, ExitingTheHoldingClosesEveryParcelAndSharesTheFeesByUnits)
{
    openPortfolio({{"BHP"}}, {{.pSerial = 1, .units = 750, .netProceeds = 3000},
                              {.pSerial = 2, .purchased = 44100, .units = 250, .netProceeds = 1200}});
    // The 40 brokerage and 4 GST are shared by units. Parcel 2 holds 250 of the 1000, so it bears
    // 10 and 1, and its share of the proceeds is 1250, net 1239, a profit of 39 over its 1200
    // cost. Parcel 1 bears 30 and 3, for a profit of 3750 − 33 − 3000 = 717.
    ASSERT_TRUE(StoreHoldingExit(database(), sale(1000, 5000, 40, 4), key(), 1, summaryId(), rowsOf()));
    const auto rows = rowsOf();
    // Two parcels become four rows: each purchase row stays, closed with the sale date, and gets a
    // sale row (TSerial 2) above it.
    ASSERT_EQ(rows.size(), 4u);
    // Parcel 2: its sale above it.
    EXPECT_EQ(rows[0].TSerial, 2);
    EXPECT_TRUE(rows[0].isExit());
    EXPECT_EQ(rows[0].Brokerage, money(10));
    EXPECT_EQ(rows[0].GST, money(1));
    EXPECT_EQ(rows[0].NetProceeds, money(1250 - 11));
    EXPECT_EQ(rows[0].OriginalCost, money(1200));
    EXPECT_EQ(rows[0].Profit, money(39));
    EXPECT_EQ(rows[0].DateOfPurchase, 44100);
    EXPECT_EQ(rows[0].ASXCode, "BHP");
    EXPECT_EQ(rows[1].DateOfSale, 44500);
    EXPECT_EQ(rows[2].Brokerage, money(30));
    EXPECT_EQ(rows[2].GST, money(3));
    EXPECT_EQ(rows[2].Profit, money(3750 - 33 - 3000));
    EXPECT_EQ(rows[3].DateOfSale, 44500);
    EXPECT_EQ(rows[3].NetProceeds, money(3000)) << "the closed row keeps its figures";
}

TEST_F(PortfolioExitsTest, AShortParcelProfitsFromALowerPriceAndALongOneLoses)
{
    // The same sale of 1000 units for 4200 against a 5000 purchase is a gain of 800 for a short
    // parcel and a loss of 800 for a long one. Only the long loss is checked for the loss tax
    // rule.
    for (const std::string position : {"Short", "Long"}) {
        openPortfolio({{"BHP", position}}, {{.position = position, .netProceeds = 5000}});
        ASSERT_TRUE(StoreParcelExit(database(), sale(1000, 4200, 0, 0, position == "Short" ? 1 : 0),
                                    rowsOf("BHP", position)[0], 1, summaryId(position)));
        const auto sold = rowsOf("BHP", position)[0];
        EXPECT_EQ(sold.Profit, position == "Short" ? money(800) : money(-800));
        if (position == "Long") {
            EXPECT_EQ(sold.TaxRule, PortfolioRoutines::kRuleLoss);
        }
        // Drops the shared connection before deleting the file, so the next pass starts from a new
        // file with no connection left on the old one.
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        std::remove(portfolios("TEST.TWP").c_str());
    }
}

TEST_F(PortfolioExitsTest, APartialParcelExitSplitsTheParcelAndDeletingTheSaleReopensIt)
{
    openPortfolio({{"BHP"}}, {{.units = 1000, .price = 10, .netProceeds = 10000, .brokerage = 20, .gst = 2}});
    const TransactionRow parcel = rowsOf()[0];
    // Selling 250 of 1000 units splits the parcel into three rows. The sold quarter is closed with
    // a quarter of the cost and fees (2500, 5 and 0.5). The sale row (TSerial 2) shows a profit of
    // 3000 − 2500 = 500. The unsold 750 units become a new open row (TSerial 3) holding the other
    // three quarters.
    ASSERT_TRUE(StoreParcelExit(database(), sale(250, 3000), parcel, 1, summaryId()));
    auto rows = rowsOf();
    ASSERT_EQ(rows.size(), 3u);
    const TransactionRow& remainder = rows[0];
    const TransactionRow& saleRow = rows[1];
    const TransactionRow& closed = rows[2];
    EXPECT_EQ(closed.NumOfUnits, 250);
    EXPECT_EQ(closed.NetProceeds, money(2500));
    EXPECT_EQ(closed.Brokerage, money(5));
    EXPECT_EQ(closed.GST, money(0.5));
    EXPECT_EQ(closed.CostOFUnits, money(2500));
    EXPECT_EQ(closed.DateOfSale, 44500);
    EXPECT_EQ(saleRow.TSerial, 2);
    EXPECT_EQ(saleRow.OriginalCost, money(2500));
    EXPECT_EQ(saleRow.OriginalGST, money(0.5));
    EXPECT_EQ(saleRow.Profit, money(500));
    EXPECT_EQ(remainder.TSerial, 3);
    EXPECT_EQ(remainder.NumOfUnits, 750);
    EXPECT_EQ(remainder.NetProceeds, money(7500));
    EXPECT_EQ(remainder.Brokerage, money(15));
    EXPECT_EQ(remainder.GST, money(1.5));
    EXPECT_EQ(remainder.DateOfSale, 0);

    // Deleting the sale removes its row and reopens the closed quarter. The remainder stays a row
    // of its own, so two open rows are left rather than the single parcel as bought.
    ASSERT_TRUE(DeleteTransaction(database(), saleRow, closed, summaryId()));
    rows = rowsOf();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].DateOfSale, 0) << "the closed row is open again";
    EXPECT_EQ(rows[0].DateOfSale, 0);
}

TEST_F(PortfolioExitsTest, AMarginParcelsSaleCarriesItsOutlayAndItsDeleteRestoresTheMargin)
{
    openPortfolio({{"BHP"}}, {{.units = 1000, .price = 8, .netProceeds = 5000, .tradeAt = 1, .outlayAmount = 4000,
                               .outlayCosts = 25}});
    TransactionEntry e = sale(1000, 5400);
    e.OutlayCosts = money(15);
    // The margin is set after the fixture writes the row because the delete at the end has to
    // rebuild the outlay, which the exit zeroes, from this margin and the parcel's units and
    // price.
    ASSERT_TRUE(database().execute("UPDATE tblTransactions SET OutlayMargin = 50"));
    const TransactionRow parcel = rowsOf()[0];
    ASSERT_TRUE(StoreParcelExit(database(), e, parcel, 1, summaryId()));
    auto rows = rowsOf();
    // The closed purchase's outlay drops to 0. The sale row (rows[0]) keeps TradeAt 1 with its
    // margin cleared and an outlay of 440.
    EXPECT_EQ(rows[1].OutlayAmount, money(0));
    EXPECT_EQ(rows[0].TradeAt, 1);
    EXPECT_EQ(rows[0].OutlayMargin, 0);
    EXPECT_EQ(rows[0].OutlayAmount, money(440));
    ASSERT_TRUE(DeleteTransaction(database(), rows[0], rows[1], summaryId()));
    EXPECT_EQ(rowsOf()[0].OutlayAmount, money(4000)) << "50 % of 8000";
}

TEST_F(PortfolioExitsTest, AFailureHalfwayThroughAnyChangeLeavesThePortfolioAsItWas)
{
    openPortfolio({{"BHP"}, {"BHP", "Short"}},
                  {{.pSerial = 1, .units = 750, .netProceeds = 3000},
                   {.pSerial = 2, .purchased = 44100, .units = 250, .netProceeds = 1200},
                   {.pSerial = 3, .purchased = 44050, .sold = 44150, .units = 100, .netProceeds = 400},
                   {.pSerial = 3, .tSerial = 2, .tradeType = 9, .purchased = 44050, .sold = 44150, .units = 100,
                    .netProceeds = 450, .profit = 50, .originalCost = 400},
                   {.position = "Short", .pSerial = 1}});
    // The income row is part of the dump, so a ticker change that fails after moving income would
    // show as a difference.
    ASSERT_TRUE(database().execute("INSERT INTO tblIncome (ASXCode, Market, DateOfIncome) VALUES ('BHP', 'ASX', 44000)"));
    const auto dump = [this] {
        return tableDump("tblTransactions") + tableDump("tblSummary") + tableDump("tblIncome");
    };
    const std::string before = dump();
    // The rows are read once: every operation is expected to fail and leave the file as it was, so
    // the same rows stay valid for the next one.
    const auto rows = rowsOf();
    struct Operation {
        const char* name;
        const char* failingWrite;
        std::function<Status()> run;
    } operations[] = {
        {"holding exit", "UPDATE ON tblSummary",
         [&] { return StoreHoldingExit(database(), sale(1000, 5000, 40, 4), key(), 1, summaryId(), rows); }},
        // rows: parcel 3's sale and its purchase, then parcels 2 and 1.
        {"parcel exit", "UPDATE ON tblSummary", [&] { return StoreParcelExit(database(), sale(100, 500), rows[2], 1, summaryId()); }},
        {"sale delete", "UPDATE ON tblTransactions", [&] { return DeleteTransaction(database(), rows[0], rows[1], summaryId()); }},
        {"adjustment", "UPDATE ON tblTransactions WHEN OLD.PSerial = 2", [&] {
             auto adjusted = AdjustHolding(database(), key(), 45000, AdjustmentKind::ReturnOfCapital, 0.5f, 0, summaryId());
             return adjusted ? Status::success() : adjusted.status();
         }},
        {"ticker change", "UPDATE ON tblSummary", [&] { return ChangeTickerCode(database(), key(), summaryId(), "BHQ", ""); }},
    };
    for (const auto& operation : operations) {
        // failWrites installs the trigger dropped below, which makes the named write fail. For the
        // adjustment, the WHEN clause fails only parcel 2's update, so writes to another parcel
        // that came first must be undone with it. Dropping the trigger after each operation lets
        // the next one install its own.
        failWrites(operation.failingWrite);
        EXPECT_FALSE(operation.run()) << operation.name;
        EXPECT_EQ(dump(), before) << operation.name;
        ASSERT_TRUE(database().execute("DROP TRIGGER injected_failure"));
    }
}

// Each change of a holding's rows stores the holding's totals with them, in
// its own transaction: the summary, read afresh from the file with no OK of
// a window after the change, holds the rows' units, cost, value and profit.
// 32,000 units held in three parcels at 0.615 a unit (parcel 4 bought and
// sold), priced at 0.75, the summary left behind them (one unit at 1.00).
TEST_F(PortfolioExitsTest, EveryChangeOfAHoldingsRowsStoresItsTotalsWithThem)
{
    struct Case {
        const char* name;
        std::function<Status(const std::vector<TransactionRow>& rows, int32_t id)> change;
        double units, cost, value, profit;
    };
    // A BHP purchase on 44400 with no fees, so its cost and total are equal.
    const auto bought = [](double units, double price, double cost) {
        TransactionEntry e;
        e.ASXCode = "BHP";
        e.Market = "ASX";
        e.SecurityType = 1;
        e.DateOfPurchase = 44400;
        e.NumOfUnits = units;
        e.UnitPrice = money(price);
        e.CostOFUnits = money(cost);
        e.NetProceeds = money(cost);
        e.SharesPerContract = 1;
        return e;
    };
    // rows: parcel 4's sale and purchase, then parcels 3, 2 and 1.
    const Case cases[] = {
        {"a new parcel",
         [&](const auto&, int32_t id) {
             // Buying 3000 more at 0.7 adds 2100, giving 35000 units that cost 21780, are worth
             // 35000 × 0.75 = 26250 and show a profit of 4470.
             auto added = StoreNewParcel(database(), bought(3000, 0.7, 2100), key(), 5, id);
             return added ? Status::success() : added.status();
         },
         35000, 21780, 26250, 4470},
        {"a parcel sold whole",
         [&](const auto& rows, int32_t id) { return StoreParcelExit(database(), sale(12800, 9600), rows[2], 1, id); },
         19200, 11808, 14400, 2592},
        {"part of a parcel sold",
         [&](const auto& rows, int32_t id) { return StoreParcelExit(database(), sale(2800, 2100), rows[2], 1, id); },
         29200, 17958, 21900, 3942},
        {"the holding sold",
         [&](const auto& rows, int32_t id) {
             // Selling all 32000 units leaves none open, so every total is 0.
             return StoreHoldingExit(database(), sale(32000, 24000), key(), 1, id, rows);
         },
         0, 0, 0, 0},
        {"a purchase's cost edited",
         [&](const auto& rows, int32_t id) {
             // rows[4] is parcel 1, whose 6150 cost becomes 6500. The total cost becomes 19680 −
             // 6150 + 6500 = 20030, and the profit 24000 − 20030 = 3970.
             TransactionEntry e = bought(10000, 0.615, 6500);
             e.DateOfPurchase = rows[4].DateOfPurchase;
             return StoreEditedTransaction(database(), {rows[4], std::nullopt, std::nullopt}, e, key(), id);
         },
         32000, 20030, 24000, 3970},
        {"a sale deleted",
         [&](const auto& rows, int32_t id) { return DeleteTransaction(database(), rows[0], rows[1], id); },
         33000, 20295, 24750, 4455},
        {"a parcel deleted",
         [&](const auto& rows, int32_t id) { return DeleteParcel(database(), key(), 2, {rows[3]}, id); },
         22800, 14022, 17100, 3078},
        {"a return of capital",
         [&](const auto&, int32_t id) {
             // Parcels bought by 44300 and still open drop 0.015 to 0.6 a unit, so 32000 × 0.6 =
             // 19200. Parcel 4 was sold, so it is not repriced.
             auto adjusted = AdjustHolding(database(), key(), 44300, AdjustmentKind::ReturnOfCapital, 0.015f, 0, id);
             return adjusted ? Status::success() : adjusted.status();
         },
         32000, 19200, 24000, 4800},
        {"a new ticker code",
         [&](const auto&, int32_t id) { return ChangeTickerCode(database(), key(), id, "BHQ", ""); }, 32000, 19680,
         24000, 4320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The summary holds 1 unit costing 1, priced at 0.75, so each case's totals must come from
        // the rows. The open parcels hold 10000 + 9200 + 12800 = 32000 units costing 6150 + 5658 +
        // 7872 = 19680, worth 24000. Selling parcel 3 (rows[2]) whole leaves 19200 units costing
        // 11808, and selling 2800 of it leaves 29200 costing 17958. Deleting parcel 2 (rows[3])
        // leaves 22800 costing 14022, and deleting parcel 4's sale adds its 1000 units back.
        openPortfolio({{"BHP", "Long", 1, 1, 0.75}},
                      {{.pSerial = 1, .purchased = 44000, .units = 10000, .price = 0.615, .netProceeds = 6150},
                       {.pSerial = 2, .purchased = 44100, .units = 9200, .price = 0.615, .netProceeds = 5658},
                       {.pSerial = 3, .purchased = 44200, .units = 12800, .price = 0.615, .netProceeds = 7872},
                       {.pSerial = 4, .purchased = 44250, .sold = 44300, .units = 1000, .price = 0.615,
                        .netProceeds = 615},
                       {.pSerial = 4, .tSerial = 2, .tradeType = 9, .purchased = 44250, .sold = 44300, .units = 1000,
                        .price = 0.8, .netProceeds = 800, .profit = 185, .originalCost = 615}});
        const Status changed = c.change(rowsOf(), summaryId());
        ASSERT_TRUE(changed) << changed.error();
        // A second connection reads the file, so the totals checked are the ones written to it
        // with the change.
        auto reader = open(portfolios("TEST.TWP"), password());
        auto summary = reader.openRecordset("Select * From tblSummary");
        ASSERT_TRUE(summary && !summary->eof());
        EXPECT_EQ(summary->field("NumOfUnits").toDouble(), c.units);
        EXPECT_EQ(summary->field("TotalCost").toDouble(), c.cost);
        EXPECT_EQ(summary->field("CurrentValue").toDouble(), c.value);
        EXPECT_EQ(summary->field("Profit").toDouble(), c.profit);
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        std::remove(portfolios("TEST.TWP").c_str());
    }
}

TEST_F(PortfolioExitsTest, DeletingAParcelTakesOnlyThisHoldingsRows)
{
    openPortfolio({{"BHP"}, {"BHP", "Short"}},
                  {{.pSerial = 1}, {.pSerial = 1, .tSerial = 2, .tradeType = 9, .sold = 44100},
                   {.pSerial = 2}, {.position = "Short", .pSerial = 1}});
    auto parcel = rowsOf();
    std::erase_if(parcel, [](const TransactionRow& row) { return row.PSerial != 1; });
    // The Long and Short holdings both have a PSerial 1. The parcel passed holds only the Long
    // rows of that serial, its purchase and its sale, and the delete must leave the Short row of
    // the same serial.
    ASSERT_TRUE(DeleteParcel(database(), key(), 1, parcel, summaryId()));
    EXPECT_EQ(rowsOf().size(), 1u);
    EXPECT_EQ(rowsOf("BHP", "Short").size(), 1u);
}

TEST_F(PortfolioExitsTest, CapitalChangesRepriceTheUnsoldParcelsBoughtByTheDate)
{
    struct Case {
        AdjustmentKind kind;
        float a, b;
        double units, price, cost, total;
    } cases[] = {{AdjustmentKind::ReturnOfCapital, 0.5f, 0, 1000, 3.5, 3500, 3533},
                 {AdjustmentKind::ReturnOfCapital, -0.5f, 0, 1000, 4.5, 4500, 4533},
                 {AdjustmentKind::Contribution, 0.25f, 0, 1000, 4.25, 4250, 4283},
                 {AdjustmentKind::Reconstruction, 1, 2, 500, 8, 4000, 4033}};
    for (const auto& k : cases) {
        openPortfolio({{"BHP"}, {"BHP", "Long", 1, 1, 1, "CFD"}},
                      {{.pSerial = 1, .purchased = 44000, .price = 4, .netProceeds = 4033, .brokerage = 30, .gst = 3},
                       {.pSerial = 2, .purchased = 44301, .price = 4},
                       {.pSerial = 3, .purchased = 44000, .sold = 44100, .price = 4},
                       {.pSerial = 1, .purchased = 44000, .price = 4, .type = "CFD"}});
        // Parcel 1 is 1000 units at 4, costing 4000 plus 33 in fees. A return of capital of 0.5
        // takes 0.5 off the unit price (3.5, cost 3500, total 3533), and a negative one adds it. A
        // contribution of 0.25 adds 0.25. A 1 for 2 reconstruction halves the units and doubles
        // the price at the same cost. One parcel changes: parcel 2 was bought after 44300, parcel
        // 3 is sold, and the CFD parcel belongs to another holding.
        auto changed = AdjustHolding(database(), key(), 44300, k.kind, k.a, k.b, summaryId());
        ASSERT_TRUE(changed);
        EXPECT_EQ(*changed, 1);
        const auto rows = rowsOf();
        // Rows run from the highest PSerial down, so rows[2] is parcel 1, rows[1] parcel 2 and
        // rows[0] the sold parcel 3.
        const auto& adjusted = rows[2];
        EXPECT_NEAR(adjusted.NumOfUnits, k.units, 1e-9);
        EXPECT_EQ(adjusted.UnitPrice, money(k.price));
        EXPECT_EQ(adjusted.CostOFUnits, money(k.cost));
        EXPECT_EQ(adjusted.NetProceeds, money(k.total));
        EXPECT_EQ(rows[0].UnitPrice, money(4)) << "a sold parcel stays";
        EXPECT_EQ(rows[1].UnitPrice, money(4)) << "bought after the date";
        auto cfd = PortfolioTransactions::ReadHoldingRows(database(), {"BHP", "Long", "ASX", "CFD"});
        EXPECT_EQ((*cfd)[0].UnitPrice, money(4)) << "another class of the code stays";
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        std::remove(portfolios("TEST.TWP").c_str());
    }
}

// A reconstruction moves no money: the parcel's cost stays what was paid.
// Its stored unit price is that cost over the units rounded (0.4525 for
// 7239.52 / 16000), so the new units times the new price would make it 7240.00.
TEST_F(PortfolioExitsTest, AReconstructionKeepsTheParcelsCost)
{
    openPortfolio({{"BHP"}}, {{.pSerial = 1, .units = 16000, .price = 0.4525, .netProceeds = 7259.47,
                              .brokerage = 19.95, .costOfUnits = 7239.52}});
    // Halving 16000 units to 8000 doubles the stored 0.4525 to 0.905, while CostOFUnits and
    // NetProceeds keep 7239.52 and 7259.47 instead of being worked out from units times price.
    auto changed = AdjustHolding(database(), key(), 44300, AdjustmentKind::Reconstruction, 1, 2, summaryId());
    ASSERT_TRUE(changed);
    ASSERT_EQ(*changed, 1);
    const auto rows = rowsOf();
    EXPECT_EQ(rows[0].NumOfUnits, 8000);
    EXPECT_EQ(rows[0].UnitPrice, money(0.905));
    EXPECT_EQ(rows[0].CostOFUnits, money(7239.52));
    EXPECT_EQ(rows[0].NetProceeds, money(7259.47));
}

TEST_F(PortfolioExitsTest, ANewTickerMovesTheHoldingWithItsIncomeOptionsAndNote)
{
    openPortfolio({{"BHP"}}, {{.pSerial = 1}, {.pSerial = 2}});
    ASSERT_TRUE(database().execute("INSERT INTO tblIncome (ASXCode, Market, DateOfIncome) VALUES ('BHP', 'ASX', 44000)"));
    ASSERT_TRUE(database().execute("INSERT INTO tblWriteOpts (ParentCode, OptionCode, Market) VALUES ('BHP', 'BHPO', 'ASX')"));
    {
        auto notes = open(portfolios("PortfolioNotes.mdb"));
        ASSERT_TRUE(notes.execute("INSERT INTO tblNotes (Symbol, Market, Notes) VALUES ('BHP', 'ASX', 'n')"));
    }
    // The notes live in a separate database, opened without the portfolio's password and reached
    // by the path given to ChangeTickerCode. The change moves to BHQ both transaction rows, the
    // summary, the income row, the written options (by ParentCode) and the note (by Symbol),
    // leaving nothing under BHP.
    ASSERT_TRUE(ChangeTickerCode(database(), key(), summaryId(), "BHQ", portfolios("PortfolioNotes.mdb")));
    EXPECT_EQ(rowsOf("BHQ").size(), 2u);
    EXPECT_EQ(rowsOf("BHP").size(), 0u);
    EXPECT_EQ(rowCount(database(), "Select * From tblSummary where ASXCode = 'BHQ'"), 1);
    EXPECT_EQ(rowCount(database(), "Select * From tblIncome where ASXCode = 'BHQ'"), 1);
    EXPECT_EQ(rowCount(database(), "Select * From tblWriteOpts where ParentCode = 'BHQ'"), 1);
    auto notes = open(portfolios("PortfolioNotes.mdb"));
    EXPECT_EQ(rowCount(notes, "Select * From tblNotes where Symbol = 'BHQ'"), 1);
}

// BHP's long holding has open calls (3 contracts) and another holding of
// its code or market beside it; one of them takes a new code. The options
// go with the holding that may carry them (a short position or a CFD is
// never written against), so it keeps its cover, stored with the change,
// and the other holding has none. A holding of a blank market keeps its
// options, kept under that blank market, too.
TEST_F(PortfolioExitsTest, ANewTickerKeepsTheWrittenOptionsWithTheHoldingTheyCover)
{
    const struct {
        const char* name;
        HoldingRow other;
        bool otherMoves;
        const char* market; // the long holding's
        std::vector<std::string> stored; // code, ReservedUnits, ReservedType, ReservedUntil
        const char* optionsCode;
    } cases[] = {
        {"the long moves, a short stays", {"BHP", "Short"}, false, "ASX", {"BHQ 3000 1 45100", "BHP 0 0 0"}, "BHQ"},
        {"the long moves, a CFD stays", {"BHP", "Long", 0, 0, 0, "CFD"}, false, "ASX", {"BHQ 3000 1 45100", "BHP 0 0 0"},
         "BHQ"},
        {"the short moves, the long stays", {"BHP", "Short"}, true, "ASX", {"BHP 3000 1 45100", "BHQ 0 0 0"}, "BHP"},
        {"a blank market", {"NAB"}, false, "", {"BHQ 3000 1 45100", "NAB 0 0 0"}, "BHQ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HoldingRow covered{"BHP"};
        covered.market = c.market;
        openPortfolio({covered, c.other}, {{.pSerial = 1}, {.position = "Short", .pSerial = 1}});
        // The covered holding's summary records 3000 reserved units of type 1 until 45100. The
        // option row below is stored under the same market as that holding, which is blank in the
        // last case.
        ASSERT_TRUE(database().execute("UPDATE tblSummary SET ReservedUnits = 3000, ReservedType = 1, ReservedUntil = "
                                       "45100 WHERE ID = ?",
                                       {summaryId()}));
        ASSERT_TRUE(database().execute("INSERT INTO tblWriteOpts (ParentCode, OptionCode, Market, ExpiryDate, Status, "
                                       "NumOfContracts) VALUES ('BHP', 'BHPO', ?, 45100, 0, 3)",
                                       {c.market}));
        // summaryId filters on type Share, so in the CFD case summaryId("Long") finds the covered
        // holding and not the CFD. key() always names ASX, so in the blank-market case the routine
        // has to match the holding stored with a blank market.
        const std::string moving = c.otherMoves ? c.other.position : "Long";
        ASSERT_TRUE(ChangeTickerCode(database(), key(moving), summaryId(moving), "BHQ", ""));
        auto reader = open(portfolios("TEST.TWP"), password());
        EXPECT_EQ(rowCount(reader, "Select * From tblWriteOpts where ParentCode = ?", {c.optionsCode}), 1);
        auto covers = reader.openCursor("SELECT ASXCode, ReservedUnits, ReservedType, ReservedUntil FROM tblSummary "
                                        "ORDER BY ID");
        ASSERT_TRUE(covers);
        // Each summary row, in ID order, as code, reserved units, type and date. Whichever holding
        // moves, the expected list shows the cover staying with the long holding and zeros on the
        // other.
        std::vector<std::string> stored;
        while (covers->next())
            stored.push_back(std::string(covers->text(0)) + " " + std::to_string(covers->integer(1)) + " " +
                             std::to_string(covers->integer(2)) + " " + std::to_string(covers->integer(3)));
        EXPECT_EQ(stored, c.stored);
        // The reader is closed before the file is removed for the next case.
        reader.close();
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        std::remove(portfolios("TEST.TWP").c_str());
    }
}

TEST_F(PortfolioExitsTest, ANewTickerLeavesSharedRecordsWithAHoldingThatKeepsTheOldCode)
{
    openPortfolio({{"BHP"}, {"BHP", "Short"}}, {{.pSerial = 1}, {.position = "Short", .pSerial = 1}});
    ASSERT_TRUE(database().execute("INSERT INTO tblIncome (ASXCode, Market, DateOfIncome) VALUES ('BHP', 'ASX', 44000)"));
    // Only the Short holding takes BHQ. The Long one keeps BHP, so the income row under BHP stays
    // where it is instead of moving with the short.
    ASSERT_TRUE(ChangeTickerCode(database(), key("Short"), summaryId("Short"), "BHQ", ""));
    EXPECT_EQ(rowsOf("BHQ", "Short").size(), 1u);
    EXPECT_EQ(rowsOf("BHP", "Long").size(), 1u);
    EXPECT_EQ(rowCount(database(), "Select * From tblIncome where ASXCode = 'BHP'"), 1);
    // No holding's summary differs from its transactions.
    EXPECT_EQ(rowCount(database(), "Select * From tblSummary where ASXCode = 'BHQ' and TradePosition = 'Short'"), 1);
    EXPECT_EQ(rowCount(database(), "Select * From tblSummary where ASXCode = 'BHP' and TradePosition = 'Long'"), 1);
}

} // namespace
