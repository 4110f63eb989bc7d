/*
 * Exercises the portfolio routines: their code tables, clearing of the transaction entry,
 * duplicate-code checks, display names and the choice of tax rule for a sold parcel.
 * DuplicateCodeTest seeds one holding into the shared portfolio state for the duplicate and
 * display-name tests. Scripted message boxes supply the user's answers and record each message and
 * beep. The tax tests call ChooseTaxRuleWithFlatTax directly over dates built by day. The flat-tax
 * test instead opens a real portfolio, so that ReadFlatTax and ChooseTaxRule take the rate from
 * its personal-details row.
 */
#include "PortfolioFixture.h"
#include "TestMoney.h"

#include <common/DateFunctions.h>

using namespace PortfolioRoutines;
using platform::db::Currency;

namespace {

// Turns a calendar date into the int32 day number the routines compare, so the cases can be
// written as dates.
int32_t day(int year, int month, int d)
{
    return DateFunctions::MakeDate(year, month, d);
}


} // namespace

TEST(PortfolioCodes, TextsAndCodesReadBackAsTheTablesSay)
{
    // Codes out of range, above or below, read as "Unknown", and so does code 0.
    EXPECT_EQ(SecurityTypeText(0), "Unknown");
    EXPECT_EQ(SecurityTypeText(12), "Unknown");
    EXPECT_EQ(SecurityTypeText(-1), "Unknown");
    EXPECT_EQ(SecurityTypeText(4), "Fixed Int");
    // Texts are matched after trimming and without regard to case; a text not in the table, such
    // as "Shares", gives 0.
    EXPECT_EQ(SecurityTypeCode("  cfd "), 10);
    EXPECT_EQ(SecurityTypeCode("Shares"), 0);
    EXPECT_EQ(SecurityTypeCode("Unknown"), 0);
    EXPECT_EQ(SecurityTypeCode("fut opts"), 7);
    // Every code from 0 to 11 must come back from its own text, so no two texts in the table may
    // match each other once trimmed and case-folded.
    for (int16_t code = 0; code <= 11; ++code)
        EXPECT_EQ(SecurityTypeCode(SecurityTypeText(code)), code) << code;

    EXPECT_EQ(SubTypeText(15), "Unknown");
    // SubTypeCode takes a named string because it rewrites its argument: " put" comes back trimmed
    // and upper-cased as "PUT".
    std::string unknown = "Unknown";
    EXPECT_EQ(SubTypeCode(unknown), 0);
    // Unlike the security types, sub-type 0 reads as "Ord", so "Unknown" maps to 0 but does not
    // come back as itself.
    EXPECT_EQ(SubTypeText(SubTypeCode(unknown)), "Ord");
    std::string put = " put";
    EXPECT_EQ(SubTypeCode(put), 12);
    EXPECT_EQ(put, "PUT");
    for (int16_t code = 0; code <= 14; ++code) {
        std::string text = SubTypeText(code);
        EXPECT_EQ(SubTypeCode(text), code) << code;
    }

    // Position texts need the whole word: "short " matches after trimming, but "S" and the empty
    // text fall to 0.
    EXPECT_EQ(PositionCode("short "), 1);
    EXPECT_EQ(PositionCode("S"), 0);
    EXPECT_EQ(PositionCode(""), 0);
    EXPECT_EQ(PositionText(1), "Short");
    // Codes outside these tables give empty text rather than "Unknown".
    EXPECT_EQ(PositionText(2), "");
    EXPECT_EQ(TradeTypeText(4), "");
    EXPECT_EQ(TradeTypeText(9), "Exit");
    EXPECT_EQ(TradeTypeText(1), "Dividend");
}

TEST(PortfolioCodes, ClearingInChartModeKeepsTheChartsInstrumentOnly)
{
    // The hand-over is shared state reached by reference, so every field set here persists until
    // the reset at the end.
    auto& handOver = transactionHandOver();
    handOver.Entry.ASXCode = "BHP";
    handOver.Entry.Market = "ASX";
    handOver.Entry.CompanyName = "BHP Group";
    handOver.Entry.ExpiryDate = 46000;
    handOver.Entry.SecurityType = 2;
    handOver.Entry.SecuritySubType = 11;
    handOver.Entry.TradePosition = 1;
    handOver.Entry.OutlayMargin = 40;
    handOver.Entry.NetProceeds = money(5000);
    // Chart mode keeps the instrument fields (code, company, expiry, type, sub-type) and resets
    // the trade fields: position 0, outlay margin 100, no proceeds and one unit per contract.
    handOver.TransactionDialogMode = kNewPositionFromChart;
    ClearTransactionEntry();
    EXPECT_EQ(handOver.Entry.ASXCode, "BHP");
    EXPECT_EQ(handOver.Entry.CompanyName, "BHP Group");
    EXPECT_EQ(handOver.Entry.ExpiryDate, 46000);
    EXPECT_EQ(handOver.Entry.SecurityType, 2);
    EXPECT_EQ(handOver.Entry.SecuritySubType, 11);
    EXPECT_EQ(handOver.Entry.TradePosition, 0);
    EXPECT_EQ(handOver.Entry.OutlayMargin, 100);
    EXPECT_EQ(handOver.Entry.NetProceeds, Currency());
    EXPECT_EQ(handOver.Entry.SharesPerContract, 1);

    // In plain new-position mode the instrument fields are cleared as well.
    handOver.TransactionDialogMode = kNewPosition;
    ClearTransactionEntry();
    EXPECT_EQ(handOver.Entry.ASXCode, "");
    EXPECT_EQ(handOver.Entry.SecurityType, 0);
    // Reset so later tests start from a default hand-over.
    handOver = TransactionHandOver{};
}

// Seeds one long BHP share holding on ASX; HoldingCount is set as well, because the check goes by
// the count, as the empty-portfolio test shows.
class DuplicateCodeTest : public PortfolioFixture {
protected:
    DuplicateCodeTest()
    {
        auto& state = PortfolioStore::portfolioState();
        PortfolioStore::HoldingSummary bhp;
        bhp.ASXCode = "BHP";
        bhp.Market = "ASX";
        bhp.TradePosition = "Long";
        bhp.SecurityType = "Share";
        state.HoldingSummaries.push_back(bhp);
        state.HoldingCount = 1;
    }
};

TEST_F(DuplicateCodeTest, OneCodeIsHeldOncePerPositionInEachClass)
{
    struct Case {
        const char* code;
        const char* market;
        const char* position;
        const char* type;
        bool clash;
    };
    // CFD and ISF may sit beside the held share, but an option or an empty type clashes with it.
    // Code, market and position compare trimmed and case-blind, and a different market, position
    // or code does not clash.
    const Case cases[] = {
        {"BHP", "ASX", "Long", "Option", true},  {"BHP", "ASX", "Long", "CFD", false},
        {"BHP", "ASX", "Long", "ISF", false},    {"BHP", "ASX", "Short", "Share", false},
        {" bhp ", "asx", "long", "Share", true}, {"BHP", "NZX", "Long", "Share", false},
        {"BHP", "ASX", "Long", "", true},        {"RIO", "ASX", "Long", "Share", false},
    };
    for (const auto& c : cases) {
        tqtest::ScriptedMessageBox box;
        // A clash shows a message that needs an answer, so only the clashing cases script one;
        // each clash must raise exactly one message and one beep.
        if (c.clash)
            box.answer(platform::IDOK);
        EXPECT_EQ(CheckDuplicateCode(c.code, c.market, c.position, c.type, DuplicateCheck::Blocking), c.clash)
            << c.code << " " << c.market << " " << c.position << " " << c.type;
        if (c.clash) {
            ASSERT_EQ(box.messages().size(), 1u);
            EXPECT_EQ(box.messages()[0].title, "Existing Instrument Code");
            EXPECT_EQ(box.messages()[0].text,
                      "This instrument CODE already exists in the portfolio and\r\n"
                      "therefore you can not add/edit this transaction.\r\n"
                      "The transaction will need to be added directly to the\r\n"
                      "existing code.");
            EXPECT_EQ(box.beeps(), 1);
        }
    }
}

TEST_F(DuplicateCodeTest, WarningModeClashesWithAnyPositionAndAnEmptyPortfolioNever)
{
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        // Warning mode clashes even though the held position is Long and this one Short, and it
        // shows an information box with its own text.
        EXPECT_TRUE(CheckDuplicateCode("BHP", "ASX", "Short", "", DuplicateCheck::Warning));
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].style, platform::MB_OKOnly | platform::MB_Information);
        EXPECT_EQ(box.messages()[0].text,
                  "Warning: This CODE with this position already exists. You will\r\n"
                  "have to change the code or the position taken (Long/Short) or\r\n"
                  "select an allowable security type (eg: Share, CFD or ISF).");
    }
    // With the count at zero the seeded summary is ignored: no clash and no message.
    PortfolioStore::portfolioState().HoldingCount = 0;
    tqtest::ScriptedMessageBox none;
    EXPECT_FALSE(CheckDuplicateCode("BHP", "ASX", "Long", "Share", DuplicateCheck::Blocking));
    EXPECT_TRUE(none.messages().empty());
}

TEST_F(DuplicateCodeTest, DisplayNameFallsBackToTheCodeInProperCase)
{
    // holding is 1-based, matching the HoldingCount of 1.
    auto& holding = PortfolioStore::portfolioState().holding(1);
    holding.ASXCode = "nab";
    holding.CompanyName = "";
    // With no company name, a blank suggested name falls back to the code in proper case, and a
    // non-blank one is used trimmed.
    EXPECT_EQ(HoldingDisplayName(1, "  "), "Nab");
    EXPECT_EQ(HoldingDisplayName(1, " National "), "National");
    // A stored company name wins over the suggestion and is trimmed too.
    holding.CompanyName = " National Australia Bank ";
    EXPECT_EQ(HoldingDisplayName(1, "X"), "National Australia Bank");
}

TEST_F(PortfolioFixture, FlatTaxComesFromTheOpenPortfolio)
{
    // A fresh portfolio with no holdings, whose flat tax reads as 0.
    const std::string path = makePortfolio("Tax.TWP", {});
    std::string order;
    ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    EXPECT_EQ(ReadFlatTax(), 0.0f);
    ASSERT_TRUE(database.execute("UPDATE tblPersonalDetails SET FlatTax = ?", {30.5}));
    EXPECT_EQ(ReadFlatTax(), 30.5f);
    // ChooseTaxRule reads the open portfolio's rate; the flat tax is returned for a profit, but no
    // profit still gives kRuleLoss.
    EXPECT_EQ(ChooseTaxRule(day(2000, 3, 1), day(2003, 3, 1), money(1000), money(100)), 30.5f);
    EXPECT_EQ(ChooseTaxRule(day(2000, 3, 1), day(2003, 3, 1), money(1000), money(0)), kRuleLoss);
    // A negative rate, a missing row and a closed database all read as 0.
    ASSERT_TRUE(database.execute("UPDATE tblPersonalDetails SET FlatTax = ?", {-2}));
    EXPECT_EQ(ReadFlatTax(), 0.0f);
    ASSERT_TRUE(database.execute("DELETE FROM tblPersonalDetails"));
    EXPECT_EQ(ReadFlatTax(), 0.0f);
    DataBaseDef::ClosePortfolioDatabase();
    EXPECT_EQ(ReadFlatTax(), 0.0f);
}

TEST(TaxRules, TheRuleOfASoldParcel)
{
    // rule is the value expected back; with a flat tax of 30 and a profit, the rate itself is
    // returned.
    struct Case {
        const char* name;
        int32_t bought;
        int32_t sold;
        double cost;
        double profit;
        float flatTax;
        float rule;
    };
    // The 365-day cases sit one day apart: selling on 28 Feb 2001 gives -2, on 1 Mar 2001 -4. Cost
    // 1000 indexed by 1.23 is 1230, so 230 of each profit is inflation: 500 leaves 270 against
    // half of 250 (-7), 400 leaves 170 against 200 (-6), and 460 leaves 230, equal to half, which
    // still gives -7.
    const Case cases[] = {
        {"no profit before flat tax", day(2000, 1, 1), day(2005, 1, 1), 1000, 0, 30, -1},
        {"flat tax", day(2000, 1, 1), day(2005, 1, 1), 1000, 100, 30, 30},
        {"365 days", day(2000, 3, 1), day(2001, 2, 28), 1000, 100, 0, -2},
        {"366 days after 1999", day(2000, 3, 1), day(2001, 3, 1), 1000, 100, 0, -4},
        {"day after purchase", day(1980, 1, 1), day(1980, 1, 2), 1000, 100, 0, -2},
        {"bought on 19 Sep 1985", day(1985, 9, 19), day(1995, 1, 1), 1000, 100, 0, -3},
        {"sold on 30 Sep 1999", day(1985, 9, 20), day(1999, 9, 30), 1000, 100, 0, -5},
        {"bought 30 Sep 1999, factor 1", day(1999, 9, 30), day(2001, 9, 30), 1000, 100, 0, -7},
        {"bought 1 Oct 1999", day(1999, 10, 1), day(2001, 10, 1), 1000, 100, 0, -4},
        {"indexed gain 270 above 250", day(1990, 3, 15), day(2000, 10, 10), 1000, 500, 0, -7},
        {"indexed gain 170 below 200", day(1990, 3, 15), day(2000, 10, 10), 1000, 400, 0, -6},
        {"indexed gain equal to half", day(1990, 3, 15), day(2000, 10, 10), 1000, 460, 0, -7},
    };
    // Buying on 30 Sep 1999 gives a factor of 1, so the whole profit of 100 counts as indexed
    // gain, above its half of 50, giving -7.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseTaxRuleWithFlatTax(c.bought, c.sold, money(c.cost), money(c.profit), c.flatTax), c.rule)
            << c.name;
}

TEST(TaxRules, QuarterlyIndexAndTheIndexationFactor)
{
    struct Case {
        int32_t date;
        float cpi;
    };
    // The index is flat outside its range: 71.3 back to 1960, and 124.1 from July 1999 on. Within
    // the range each date takes its quarter's figure.
    const Case cases[] = {
        {day(1960, 1, 1), 71.3f},   {day(1985, 9, 30), 71.3f},  {day(1985, 10, 1), 72.7f},
        {day(1990, 3, 15), 100.9f}, {day(1991, 2, 1), 105.8f},  {day(1999, 6, 30), 123.9f},
        {day(1999, 7, 1), 124.1f},  {day(2005, 6, 15), 124.1f}, {day(1997, 6, 30), 120.2f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuarterCPI(c.date), c.cpi) << c.date;

    // 1990-03-15 reads 100.9 and 2000-10-10 reads 124.1; 124.1/100.9 is about 1.2299, so an exact
    // 1.23 is consistent with rounding to two places.
    EXPECT_FLOAT_EQ(IndexationFactor(day(1990, 3, 15), day(2000, 10, 10)), 1.23f);
    // December 1990 (106.0) to March 1991 (105.8): below 1, raised to 1.
    EXPECT_EQ(IndexationFactor(day(1990, 11, 15), day(1991, 2, 15)), 1.0f);
    // Both dates fall after the index stops, in the same 124.1 figure, so the factor is 1.
    EXPECT_EQ(IndexationFactor(day(1999, 9, 30), day(2001, 9, 30)), 1.0f);
}
