/*
 * Tests the portfolio transaction routines against a real portfolio database opened by the
 * fixture. The routines covered read stored rows back in grid order, turn them into holding
 * figures, write new parcels and edited transactions, and recompute a holding's summary row. Each
 * test opens a portfolio with openPortfolio, acts on database() through the function under test,
 * then reads back with rowsOf, ReadTransaction or raw SQL. Failures are forced with failWritesOf,
 * and tableDump snapshots show that a failed write leaves the tables as they were. Looping tests
 * reset the shared databases and delete TEST.TWP so each pass starts from an empty portfolio.
 */
#include "TransactionFixture.h"

using namespace PortfolioTransactions;
using PortfolioRoutines::TransactionEntry;

namespace {

// Fixture holding a standard BHP holding with one sold and one open parcel, a converter from a
// stored row to an entry, and an edit helper that stores against holding 1.
class PortfolioTransactionsTest : public TransactionFixture {
protected:
    // A holding of BHP: parcel 1 sold whole (purchase and sale), parcel 2
    // open.
    void openSoldAndOpenParcels(const std::string& position = "Long")
    {
        const bool isShort = position == "Short";
        // Parcel 1's sale records profit 500 for a long holding (proceeds 1500 less original cost
        // 1000), with the sign flipped for a short one; parcel 1's purchase carries GST 1, and
        // only parcel 2 has a HIN and SRN.
        openPortfolio({{"BHP", position, 500, 1500, 4, "Share"}},
                      {{.position = position, .pSerial = 1, .tSerial = 1, .purchased = 44000, .sold = 44100,
                        .units = 1000, .netProceeds = 1000, .gst = 1},
                       {.position = position, .pSerial = 1, .tSerial = 2, .tradeType = 9, .purchased = 44000,
                        .sold = 44100, .units = 1000, .price = 1.5, .netProceeds = 1500,
                        .profit = isShort ? -500.0 : 500.0, .originalCost = 1000},
                       {.position = position, .pSerial = 2, .tSerial = 1, .purchased = 44200, .units = 500,
                        .price = 3, .netProceeds = 1500, .hin = "X123", .srn = "S9"}});
    }

    // Copies the fields an edit needs so a test can change one and store it; Profit, OriginalCost
    // and the outlay fields keep their defaults, so tests that check them see what the edit
    // routine computes.
    TransactionEntry entryFrom(const TransactionRow& row)
    {
        TransactionEntry e;
        e.ASXCode = row.ASXCode;
        e.Market = row.Market;
        e.TradePosition = PortfolioRoutines::PositionCode(row.TradePosition);
        e.SecurityType = 1;
        e.TradeType = row.TradeType;
        e.PSerial = row.PSerial;
        e.TSerial = row.TSerial;
        e.DateOfPurchase = row.DateOfPurchase;
        e.DateOfSale = row.DateOfSale;
        e.UnitPrice = row.UnitPrice;
        e.NumOfUnits = row.NumOfUnits;
        e.CostOFUnits = row.CostOFUnits;
        e.GST = row.GST;
        e.NetProceeds = row.NetProceeds;
        e.SharesPerContract = 1;
        e.TradeAt = row.TradeAt;
        e.OutlayMargin = row.OutlayMargin;
        return e;
    }

    // Linked sale and purchase rows are read only for ids above 0, so passing 0 means no linked
    // row; the edit is stored under holding 1's key and id.
    Status edit(const TransactionRow& row, const TransactionEntry& entry, int64_t saleId = 0, int64_t purchaseId = 0)
    {
        const auto asRead = [](int64_t id) { return id > 0 ? ReadTransaction(database(), id) : std::nullopt; };
        EditedRow edited{row, asRead(saleId), asRead(purchaseId)};
        const auto& h = PortfolioStore::portfolioState().holding(1);
        return StoreEditedTransaction(database(), edited, entry, {h.ASXCode, h.TradePosition, h.Market, h.SecurityType},
                                      h.Id);
    }
};

// Rows come back newest parcel first, so rows[0] is parcel 2's purchase, rows[1] parcel 1's exit
// and rows[2] parcel 1's entry; a sold parcel's number carries the "(S)-" mark.
TEST_F(PortfolioTransactionsTest, RowsComeNewestParcelFirstWithSoldMarkersAndTheHoldingsFigures)
{
    openSoldAndOpenParcels();
    const auto rows = rowsOf();
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string> expected[] = {
        {"", "002", "Enter", "500", "3.00", "", "", "", "1500.00", ""},
        {"", "(S)-001", "Exit", "1000", "1.50", "", "", "", "1500.00", "500.00"},
        {"", "(S)-001", "Enter", "1000", "2.50", "", "1.00", "", "1000.00", ""}};
    // Column 0 is the date, skipped here and checked separately only for the exit row, which shows
    // its sale date rather than its purchase date.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto cells = GridCells(rows[r], "DD-MMM-YYYY", "0.00");
        for (std::size_t c = 1; c < cells.size(); ++c)
            EXPECT_EQ(cells[c], expected[r][c]) << "row " << r << " column " << c;
    }
    EXPECT_EQ(GridCells(rows[1], "DD-MMM-YYYY", "0.00")[0], CalendarFunctions::FormatDateWithPattern(44100, "DD-MMM-YYYY"))
        << "an exit shows its sale date";

    SecurityFigures f;
    f.MaxPSerial = 7; // a refresh never lowers it
    // Both parcels bought 1500 units and 1000 were sold, leaving 500 held; the open cost of 1500
    // over 500 open units gives AvgCost 3.0, while profit and GST sum to 500 and 1.
    ComputeFigures(rows, f);
    EXPECT_EQ(f.TransactionCount, 3);
    EXPECT_EQ(f.ParcelCount, 2);
    EXPECT_EQ(f.MaxPSerial, 7);
    EXPECT_EQ(f.MaxTSerial, 2);
    EXPECT_EQ(f.UnitsPurchased, 1500);
    EXPECT_EQ(f.UnitsSold, 1000);
    EXPECT_EQ(f.NumUnitsHolding, 500);
    EXPECT_EQ(f.OpenParcelCost, money(1500));
    EXPECT_DOUBLE_EQ(f.AvgCost, 3.0);
    EXPECT_EQ(f.LatestPurchaseDate, 44200);
    EXPECT_EQ(f.LastOpenPurchaseDate, 44200);
    EXPECT_EQ(f.TotalProfit, money(500));
    EXPECT_EQ(f.TotalGST, money(1));
    EXPECT_EQ(f.LastHIN, "") << "the last row in the window's order is parcel 1's purchase";
}

// A purchase marked sold with no sale row counts its 100 units as held but adds no open cost, so
// with no open units AvgCost must come out 0 rather than fail on a zero divisor.
TEST_F(PortfolioTransactionsTest, OpenUnitsOfZeroDivideTheOpenCostByOne)
{
    SecurityFigures f;
    TransactionRow bought;
    bought.NumOfUnits = 100;
    bought.NetProceeds = money(250);
    bought.DateOfSale = 44000; // sold, but no sale row: units held, none open
    ComputeFigures({bought}, f);
    EXPECT_EQ(f.NumUnitsHolding, 100);
    EXPECT_EQ(f.OpenParcelCost, money(0));
    EXPECT_EQ(f.AvgCost, 0);
}

TEST_F(PortfolioTransactionsTest, ANewParcelIsOneRowAndTheHoldingsDetailsInOneTransaction)
{
    openSoldAndOpenParcels();
    TransactionEntry e;
    e.ASXCode = "BHP";
    e.Market = "ASX";
    e.CompanyName = "BHP Group";
    e.SecurityType = 1;
    e.DateOfPurchase = 44300;
    e.NumOfUnits = 200;
    e.UnitPrice = money(4);
    e.CostOFUnits = money(800);
    e.NetProceeds = money(820);
    // The stored row is later expected to have TaxRule 0, whatever rule the entry brought.
    e.TaxRule = -4; // a purchase never keeps a rule
    e.SharesPerContract = 1;
    const int32_t id = PortfolioStore::portfolioState().holding(1).Id;

    const HoldingKey bhp{"BHP", "Long", "ASX", "Share"};
    const std::string before = tableDump("tblTransactions");
    // With summary writes failing, StoreNewParcel must report failure and roll back the
    // transaction row it had already written.
    failWritesOf("tblSummary");
    EXPECT_FALSE(StoreNewParcel(database(), e, bhp, 3, id));
    EXPECT_EQ(tableDump("tblTransactions"), before) << "the row is undone with the failed summary write";
    // Dropping the trigger lets summary writes through again.
    ASSERT_TRUE(database().execute("DROP TRIGGER injected_failure"));

    // The proposed parcel number 3 is above the stored 1 and 2, so it is kept; proposing 2 next is
    // a clash and yields 4, because 3 is now stored.
    auto stored = StoreNewParcel(database(), e, bhp, 3, id);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(*stored, 3) << "the number proposed, above those stored";
    stored = StoreNewParcel(database(), e, bhp, 2, id);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(*stored, 4) << "a number proposed that is taken gives way to the next the database has";
    // Parcel 4 is removed so the grid holds parcel 3 plus the three fixture rows.
    ASSERT_TRUE(database().execute("DELETE FROM tblTransactions WHERE PSerial = 4"));
    const auto rows = rowsOf();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].PSerial, 3);
    EXPECT_EQ(rows[0].TSerial, 1);
    EXPECT_EQ(rows[0].NetProceeds, money(820));
    EXPECT_EQ(rows[0].TaxRule, 0);
    EXPECT_EQ(rows[0].SymbolType, "Share");
    auto summary = database().openRecordset("Select CompanyName, MarketTypeInx From tblSummary where ID = ?", {id});
    ASSERT_TRUE(summary && !summary->eof());
    EXPECT_EQ(summary->field("CompanyName").toText(), "BHP Group");
    EXPECT_EQ(summary->field("MarketTypeInx").toInt(), 0);
}

// A sale row (TradeType 9) with an original cost, held from 2019-01-01 to 2021-01-01, gets
// kRuleDiscount; the same row with no original cost gets rule 0.
TEST_F(PortfolioTransactionsTest, ASaleRowWithACostBaseGetsItsTaxRule)
{
    openSoldAndOpenParcels();
    TransactionEntry e;
    e.ASXCode = "BHP";
    e.Market = "ASX";
    e.TradeType = 9;
    e.DateOfPurchase = DateFunctions::MakeDate(2019, 1, 1);
    e.DateOfSale = DateFunctions::MakeDate(2021, 1, 1);
    e.OriginalCost = money(1000);
    e.Profit = money(200);
    auto id = WriteTransactionRow(database(), e, 5, 2);
    ASSERT_TRUE(id) << id.error();
    EXPECT_EQ(ReadTransaction(database(), *id)->TaxRule, PortfolioRoutines::kRuleDiscount);
    e.OriginalCost = {};
    id = WriteTransactionRow(database(), e, 5, 3);
    EXPECT_EQ(ReadTransaction(database(), *id)->TaxRule, 0);
}

// Editing the purchase of a sold parcel copies its new cost 1100 and GST 2 onto the sale and
// recomputes the sale's profit: 1500 - 1100 = 400 for long and -400 for short, while the
// purchase's own profit stays 0.
TEST_F(PortfolioTransactionsTest, EditingASoldPurchasesCostCarriesToItsSale)
{
    for (const std::string position : {"Long", "Short"}) {
        openSoldAndOpenParcels(position);
        auto rows = rowsOf("BHP", position);
        const TransactionRow sale = rows[1];
        const TransactionRow purchase = rows[2];
        TransactionEntry e = entryFrom(purchase);
        e.NetProceeds = money(1100);
        e.GST = money(2);
        ASSERT_TRUE(edit(purchase, e, sale.Id));
        const auto after = *ReadTransaction(database(), sale.Id);
        EXPECT_EQ(after.Profit, position == "Long" ? money(400) : money(-400)) << position;
        EXPECT_EQ(after.OriginalCost, money(1100));
        EXPECT_EQ(after.OriginalGST, money(2));
        EXPECT_EQ(after.NetProceeds, money(1500)) << "the sale's own proceeds stay";
        EXPECT_EQ(ReadTransaction(database(), purchase.Id)->Profit, money(0));
        // Closing the shared databases and deleting the file lets the next position open a fresh
        // portfolio.
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        std::remove(portfolios("TEST.TWP").c_str());
    }
}

// Raising the sale's proceeds to 1550 gives profit 1550 - 1000 = 550; the purchase's DateOfSale
// follows the sale only when the sale date itself changes.
TEST_F(PortfolioTransactionsTest, EditingASaleMovesItsProfitAndADateChangeReachesThePurchase)
{
    openSoldAndOpenParcels();
    auto rows = rowsOf();
    const TransactionRow sale = rows[1];
    const TransactionRow purchase = rows[2];
    TransactionEntry e = entryFrom(sale);
    e.NetProceeds = money(1550);
    ASSERT_TRUE(edit(sale, e, 0, purchase.Id));
    EXPECT_EQ(ReadTransaction(database(), sale.Id)->Profit, money(550));
    EXPECT_EQ(ReadTransaction(database(), purchase.Id)->DateOfSale, 44100) << "the date did not change";

    e.DateOfSale = 44150;
    // The sale is read again so the edited row reflects what the first edit stored.
    ASSERT_TRUE(edit(*ReadTransaction(database(), sale.Id), e, 0, purchase.Id));
    EXPECT_EQ(ReadTransaction(database(), purchase.Id)->DateOfSale, 44150);
}

// Changing the market on one row of the long holding rewrites both long rows and its summary,
// upper-cased and trimmed ("nzx " to "NZX"), while the short holding's row keeps ASX.
TEST_F(PortfolioTransactionsTest, AChangedMarketMovesEveryRowOfTheHoldingAndNoOther)
{
    openPortfolio({{"BHP"}, {"BHP", "Short"}},
                  {{.pSerial = 1}, {.pSerial = 2, .purchased = 44010}, {.position = "Short", .pSerial = 1}});
    auto rows = rowsOf();
    TransactionEntry e = entryFrom(rows[0]);
    e.Market = "nzx ";
    ASSERT_TRUE(edit(rows[0], e));
    auto moved = database().openRecordset("Select Market, TradePosition From tblTransactions Order By ID");
    std::vector<std::string> markets;
    for (; !moved->eof(); moved->moveNext())
        markets.push_back(moved->field("Market").toText() + " " + moved->field("TradePosition").toText());
    EXPECT_EQ(markets, (std::vector<std::string>{"NZX Long", "NZX Long", "ASX Short"}));
    auto summary = database().openRecordset("Select Market From tblSummary Order By ID");
    EXPECT_EQ(summary->field("Market").toText(), "NZX");
}

TEST_F(PortfolioTransactionsTest, AMarginPurchaseTakesItsAmountFromTheMarginAndAMarginSaleFollowsItsProfit)
{
    // rowsOf puts parcel 2's sale first, so rows[0] is the sale and rows[1] the margin purchase.
    openPortfolio({{"BHP"}}, {{.pSerial = 1, .netProceeds = 5000, .tradeAt = 1},
                              {.pSerial = 2, .tSerial = 2, .tradeType = 9, .sold = 44100, .netProceeds = 5400,
                               .profit = 400, .originalCost = 5000, .tradeAt = 1, .outlayAmount = 440,
                               .outlayCosts = 15}});
    auto rows = rowsOf();
    TransactionEntry e = entryFrom(rows[1]);
    // With OutlayMargin 40, the purchase's outlay becomes 40% of the 5000 cost, 2000, and the
    // typed 123 is not kept.
    e.OutlayMargin = 40;
    e.CostOFUnits = money(5000);
    e.OutlayAmount = money(123);
    ASSERT_TRUE(edit(rows[1], e));
    EXPECT_EQ(ReadTransaction(database(), rows[1].Id)->OutlayAmount, money(2000));

    // The sale's new proceeds 5450 less original cost 5000 give profit 450, and its outlay is
    // rebuilt from that profit and the costs.
    TransactionEntry sale = entryFrom(rows[0]);
    sale.NetProceeds = money(5450);
    sale.OutlayCosts = money(20);
    sale.OutlayAmount = {};
    ASSERT_TRUE(edit(rows[0], sale));
    const auto after = *ReadTransaction(database(), rows[0].Id);
    EXPECT_EQ(after.Profit, money(450));
    EXPECT_EQ(after.TradeAt, 1);
    EXPECT_EQ(after.OutlayAmount, money(495)) << "profit 450 + parcel costs 25 + sale costs 20";
}

// The edit touches the purchase, its linked sale and, through the market change, the summary;
// making the summary write fail must leave both tables byte-for-byte as the snapshot.
TEST_F(PortfolioTransactionsTest, AFailedEditLeavesEveryRowAsItWas)
{
    openSoldAndOpenParcels();
    auto rows = rowsOf();
    TransactionEntry e = entryFrom(rows[2]);
    e.NetProceeds = money(1100);
    e.Market = "NZX";
    const std::string before = tableDump("tblTransactions") + tableDump("tblSummary");
    failWritesOf("tblSummary");
    EXPECT_FALSE(edit(rows[2], e, rows[1].Id));
    EXPECT_EQ(tableDump("tblTransactions") + tableDump("tblSummary"), before);
}

TEST_F(PortfolioTransactionsTest, TheSummaryTakesUnitsCostValueAndProfitOfTheStoredPrice)
{
    // Each case checks UpdateHoldingSummary: avg = cost / (units × per contract), value = units ×
    // whole per contract × price, profit = value - cost (negated for short), and percent = profit
    // / cost for long but / value for short. For example, short 1000 at 3 costs 2500, so profit
    // -500 and percent -500/3000; at 2.5 per contract, avg is 2500/2500 = 1 and value 1000 × 2 × 3
    // = 6000.
    struct Case {
        std::string position;
        double perContract, units, cost, price;
        double avg, value, profit, percent;
    } cases[] = {{"Long", 1, 1000, 2500, 3, 2.5, 3000, 500, 20},
                 {"Short", 1, 1000, 2500, 3, 2.5, 3000, -500, -16.666666666666668},
                 {"Long", 0, 1000, 2500, 3, 0, 3000, 500, 20}, // the value counts 0 per contract as 1
                 {"Long", 2.5, 1000, 2500, 3, 1, 6000, 3500, 140}, // and 2.5 as 2
                 {"Long", 100, 10, 500, 0.6, 0.5, 600, 100, 20},
                 {"Long", 1, 0, 0, 3, 0, 0, 0, 0}};
    for (const auto& k : cases) {
        openPortfolio({{"BHP", k.position, 1, 1, k.price, "Share", k.perContract}}, {});
        const int32_t id = PortfolioStore::portfolioState().holding(1).Id;
        auto totals = UpdateHoldingSummary(database(), id, k.units, money(k.cost), 44200);
        // The outer result is the call's success; the inner optional is present only when the
        // summary row exists.
        ASSERT_TRUE(totals && totals->has_value());
        auto row = database().openRecordset("Select * From tblSummary where ID = ?", {id});
        EXPECT_EQ(row->field("NumOfUnits").toDouble(), k.units);
        EXPECT_DOUBLE_EQ(row->field("AvgCosts").toDouble(), k.avg) << k.position << " " << k.perContract;
        EXPECT_DOUBLE_EQ(row->field("CurrentValue").toDouble(), k.value);
        EXPECT_DOUBLE_EQ(row->field("Profit").toDouble(), k.profit);
        EXPECT_NEAR(row->field("PercProfit").toDouble(), k.percent, 1e-9);
        EXPECT_EQ(row->field("LastAcquiredDate").toInt(), 44200);
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        std::remove(portfolios("TEST.TWP").c_str());
    }
}

// Id 999 matches no summary row, so the call succeeds but returns an empty optional and writes
// nothing.
TEST_F(PortfolioTransactionsTest, TheSummaryOfAMissingRowWritesNothing)
{
    openPortfolio({{"BHP", "Long", 1, 1, 3}}, {});
    auto totals = UpdateHoldingSummary(database(), 999, 10, money(10), 44200);
    ASSERT_TRUE(totals);
    EXPECT_FALSE(totals->has_value());
}

} // namespace
