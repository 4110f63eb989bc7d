// The fundamental scan's query, the sector averages and the ratio update
// against a small fundamentals table.

#include <scan/FundamentalScan.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <platform/db/schema.h>

#include "DataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Scan::Fundamentals;
using platform::db::Value;

namespace {

// Each test gets a fresh Fundamental.MDB in the fixture's folder, built from the fundamental
// schema and filled with six rows. The scripted message box records whatever the code under test
// shows.
class FundamentalScanTest : public DataFixture {
protected:
    void SetUp() override
    {
        const std::string file = m_dir.file("Fundamental.MDB");
        ASSERT_TRUE(platform::db::createDatabase(file, DataBaseDef::FundamentalSchema()));
        auto opened = platform::db::Database::open(file);
        ASSERT_TRUE(opened);
        db = std::move(*opened);
        struct Row {
            const char* symbol;
            const char* market;
            double price, pe, yield;
            int sector, industry;
            int mine;
        };
        // BHP, RIO, XYZ and CON are in sector 15, CBA is in 40 and TLS is in 50. XYZ is the only
        // NZX row, TLS the only one priced under 1, and RIO and XYZ are the selected ones.
        for (const Row& r : {Row{"BHP", "ASX", 45, 12, 0.04, 15, 10, 0}, Row{"RIO", "ASX", 110, 9, 0.06, 15, 10, 1},
                             Row{"CBA", "ASX", 90, 18, 0.05, 40, 10, 0}, Row{"TLS", "ASX", 0.9, 14, 0.07, 50, 10, 0},
                             Row{"XYZ", "NZX", 5, 10, 0, 15, 10, 1}, Row{"CON", "ASX", 3, 5, 0, 15, 10, 0}})
            ASSERT_TRUE(db.execute("Insert Into tblFundamental (Symbol, Market, LastPrice, PERatio, Yield, GICSSector, "
                                   "GICSIndustry, IsMySelection) Values (?, ?, ?, ?, ?, ?, ?, ?)",
                                   {r.symbol, r.market, r.price, r.pe, r.yield, r.sector, r.industry, r.mine}));
    }

    // Sorting makes the expectations independent of row order. A failed query is flagged by
    // EXPECT_TRUE and then read as an empty list, so the test can go on.
    std::vector<std::string> scan(Criteria criteria, GroupChoice group)
    {
        auto names = RunScanQuery(db, ScanCondition(criteria, group));
        EXPECT_TRUE(names);
        auto list = names.value_or(std::vector<std::string>{});
        std::sort(list.begin(), list.end());
        return list;
    }

    platform::db::Database db;
    tqtest::ScriptedMessageBox m_messages;
};

TEST_F(FundamentalScanTest, WholeMarketGroupAndMySelection)
{
    Criteria criteria;
    criteria.MinPrice = "1";
    // Box 0 is checked against PERatio here. With a price of at least 1 and a PE of at most 15 on
    // ASX, CBA (PE 18), TLS (price 0.9) and XYZ (NZX) drop out, leaving BHP, CON and RIO.
    criteria.Boxes[0] = "15";
    criteria.Operators[0] = AtMost;
    ASSERT_TRUE(CheckCriteria(criteria));
    const GroupChoice asx{GroupChoice::Kind::WholeMarket, 0, "ASX"};
    EXPECT_EQ(scan(criteria, asx), (std::vector<std::string>{"BHP.EOD", "CON!.EOD", "RIO.EOD"}));
    EXPECT_EQ(scan(criteria, {GroupChoice::Kind::IndustryGroup, 1510, "ASX"}),
              (std::vector<std::string>{"BHP.EOD", "CON!.EOD", "RIO.EOD"}));
    // XYZ is on NZX yet is expected here, so this group is not narrowed to the market it is given.
    // Only the rows flagged IsMySelection come back.
    EXPECT_EQ(scan(criteria, {GroupChoice::Kind::MySelection, 0, "ASX"}),
              (std::vector<std::string>{"RIO.EOD", "XYZ.EOD"}));

    Criteria yield;
    yield.Boxes[3] = "5";
    yield.Operators[3] = AtLeast;
    // The yield box holds a percentage, while the table stores fractions. A value of 5 keeps CBA
    // 0.05, RIO 0.06 and TLS 0.07, and TLS passes because no minimum price is set.
    EXPECT_EQ(scan(yield, asx), (std::vector<std::string>{"CBA.EOD", "RIO.EOD", "TLS.EOD"}));
    // A value typed as SQL stays a value.
    Criteria hostile;
    hostile.MinPrice = "1";
    // The market name holds a quote and a trailing SQL comment. An empty result shows it was
    // matched as a literal name.
    const GroupChoice injected{GroupChoice::Kind::WholeMarket, 0, "ASX\" or 1=1 --"};
    EXPECT_TRUE(scan(hostile, injected).empty());
    // A group code of 15, unlike 1510, leaves the condition's Sql empty.
    EXPECT_TRUE(ScanCondition(hostile, {GroupChoice::Kind::IndustryGroup, 15, "ASX"}).Sql.empty());
}

TEST_F(FundamentalScanTest, CriteriaNeedATest)
{
    Criteria criteria;
    criteria.Operators[2] = AtLeast; // its box reads 0
    criteria.MinPrice = "-1";
    criteria.MaxPrice = "1";
    // The answer is queued before CheckCriteria raises its box. A failed check also resets the
    // operator of the empty box to NotUsed.
    m_messages.answer(platform::IDOK);
    EXPECT_FALSE(CheckCriteria(criteria));
    EXPECT_EQ(criteria.Operators[2], NotUsed);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "A test needs to be selected before a scan can be performed.");
    EXPECT_EQ(m_messages.messages()[0].title, "Invalid Scan");
}

TEST_F(FundamentalScanTest, SectorAverages)
{
    const auto averages = SectorAverages(db, {GroupChoice::Kind::IndustryGroup, 1510, "ASX"});
    ASSERT_TRUE(averages);
    EXPECT_EQ((*averages)[0], "8.67");  // 12, 9 and 5
    EXPECT_EQ((*averages)[3], "5.00");  // 0.04 and 0.06
    // The price and market capitalisation averages carry a trailing space that the PE and yield
    // averages lack.
    EXPECT_EQ((*averages)[5], "52.67 "); // 45, 110 and 3
    EXPECT_EQ((*averages)[6], "0.00 ");  // no market capitalisation
    // Under each desktop locale the averages must still use a point as the decimal separator.
    for (const char* locale : tqtest::kDesktopLocales) {
        tqtest::ScopedLocale desktop(locale);
        const auto shown = SectorAverages(db, {GroupChoice::Kind::IndustryGroup, 1510, "ASX"});
        ASSERT_TRUE(shown);
        EXPECT_EQ((*shown)[0], "8.67") << locale;
        EXPECT_EQ((*shown)[5], "52.67 ") << locale;
    }
    m_messages.answer(platform::IDOK);
    // A whole-market group yields no averages and shows an Invalid Sector message.
    EXPECT_FALSE(SectorAverages(db, {GroupChoice::Kind::WholeMarket, 0, "ASX"}));
    EXPECT_EQ(m_messages.messages().back().text, "No average figures are available for this sector.");
    EXPECT_EQ(m_messages.messages().back().title, "Invalid Sector");
}

TEST_F(FundamentalScanTest, RatioUpdate)
{
    // Only BHP gets shares and a dividend total. The other rows get null shares and no dividend,
    // which the checks below rely on.
    ASSERT_TRUE(db.execute("Update tblFundamental Set SharesOnIssue = 150000000, DivTotal = 0.2 Where Symbol = 'BHP'"));
    ASSERT_TRUE(db.execute("Update tblFundamental Set SharesOnIssue = Null, DivTotal = 0 Where Symbol <> 'BHP'"));
    RatioSources sources;
    // BHP closes at 4 and every other code at 2. History answers only for BHP and RIO, and the
    // results show figures[0] is the earlier price and figures[1] the EPS. Franking succeeds only
    // for BHP.
    sources.LastClose = [](const std::string& code, const std::string&) { return code == "BHP" ? 4.0 : 2.0; };
    sources.History = [](const std::string& code, std::array<double, 5>& figures) {
        if (code != "BHP" && code != "RIO")
            return false;
        figures = {code == "BHP" ? 2.0 : 0.0, code == "BHP" ? 0.5 : -0.2, 7, 1.5, 0.3};
        return true;
    };
    sources.Franking = [](const std::string& code, double& franking) {
        franking = 100;
        return code == "BHP";
    };
    int calls = 0;
    const RatioReport report = UpdateRatios(db, "ASX", sources, [&](int, int) { ++calls; });
    // All six rows are counted and updated with no failures, and the progress callback runs once
    // per row.
    EXPECT_EQ(report.Rows, 6);
    EXPECT_EQ(report.Updated, 6);
    EXPECT_TRUE(report.Failed.empty());
    EXPECT_EQ(calls, 6);
    // The callback takes the first row's value and returns false.
    auto field = [&](const char* symbol, const char* column) {
        Value value;
        db.forEachRow(std::string("Select ") + column + " from tblFundamental where Symbol = ?", {symbol},
                      [&](const platform::db::RowView& row) {
                          value = row.field(std::size_t{0});
                          return false;
                      });
        return value;
    };
    // For BHP the PE is 4 / 0.5 = 8, the market cap is 4 × 150,000,000 / 1,000,000 = 600, the
    // price growth is (4 − 2) / 2 × 100 = 100 and the yield is 0.2 / 4 = 0.05.
    EXPECT_DOUBLE_EQ(field("BHP", "PERatio").toDouble(), 8);
    EXPECT_DOUBLE_EQ(field("BHP", "MarketCap").toDouble(), 600);
    EXPECT_DOUBLE_EQ(field("BHP", "PriceGrowth").toDouble(), 100);
    EXPECT_DOUBLE_EQ(field("BHP", "Yield").toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(field("BHP", "CurrentFrankingRate").toDouble(), 100);
    EXPECT_DOUBLE_EQ(field("RIO", "PERatio").toDouble(), 0) << "a negative EPS gives no PE";
    // RIO's shares are null, so its market cap stays null rather than zero, and CBA, with no
    // history, reads an EPS of 0.
    EXPECT_TRUE(field("RIO", "MarketCap").isNull());
    EXPECT_DOUBLE_EQ(field("CBA", "EPS").toDouble(), 0);

    // Once shares are set, a second run gives CBA 2 × 150,000,000 / 1,000,000 = 300. An empty
    // progress callback is accepted.
    ASSERT_TRUE(db.execute("Update tblFundamental Set SharesOnIssue = 150000000 Where Symbol = 'CBA'"));
    UpdateRatios(db, "ASX", sources, {});
    EXPECT_DOUBLE_EQ(field("CBA", "MarketCap").toDouble(), 300);
}

} // namespace
