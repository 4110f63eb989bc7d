/*
 * Tests SummaryGrid, which turns a list of holding summaries into a grid view made of row cells,
 * shading and holding indices, total texts with a colour, and pie slices. It also covers heading
 * texts, sort clauses for heading clicks, the list of new type filters, column widths and money
 * formatting. The helpers build HoldingSummary values and a list whose element 0 is a blank, with
 * RowIndex set to each holding's position, because BuildSummary takes the list and the index of
 * the last holding. The last test builds twice into one view to check that a rebuild keeps nothing
 * from the earlier build.
 */
#include "TestMoney.h"

#include <portfolio/SummaryGrid.h>

#include <platform/numeric.h>

#include <gtest/gtest.h>

using namespace SummaryGrid;
using PortfolioStore::HoldingSummary;
using platform::db::Currency;

namespace {


// CurrentPrice is value over units, or 0 with no units, so units × price gives back the value.
HoldingSummary holding(const std::string& code, const std::string& position, double cost, double value,
                       double units = 100, const std::string& type = "Share")
{
    HoldingSummary h;
    h.ASXCode = code;
    h.CompanyName = code + " Ltd";
    h.TradePosition = position;
    h.SecurityType = type;
    h.TotalCost = money(cost);
    h.CurrentValue = money(value);
    h.NumOfUnits = units;
    h.CurrentPrice = units > 0 ? money(value / units) : Currency();
    return h;
}

// Holdings 1 to n after the unused element 0, numbered in order.
std::vector<HoldingSummary> holdings(std::vector<HoldingSummary> list)
{
    list.insert(list.begin(), HoldingSummary{});
    for (std::size_t k = 1; k < list.size(); ++k)
        list[k].RowIndex = static_cast<int16_t>(k);
    return list;
}

SummaryView build(std::vector<HoldingSummary>& list, const SummaryOptions& options = {})
{
    // The count passed is size - 1 because element 0 is not a holding.
    return BuildSummary(list, static_cast<int>(list.size()) - 1, options);
}

} // namespace

// Outlay 500 is long cost 1000 less short cost 500 and value 800 is 1200 - 400; profit 300 is long
// 200 plus short 100, since the short gains when its value falls from 500 to 400.
TEST(SummaryGrid, LongAndShortTotalsWithProfitInMoneyAndPercent)
{
    auto list = holdings({holding("LNG", "Long", 1000, 1200), holding("SHT", "Short", 500, 400)});
    SummaryView view = build(list);
    EXPECT_EQ(view.totals.OutlayText, "500.00");
    EXPECT_EQ(view.totals.ValueText, "800.00");
    EXPECT_EQ(view.totals.ProfitText, "300.00");
    EXPECT_EQ(view.totals.ProfitColour, TextColour::Blue);
    EXPECT_EQ(view.totals.UnitsText, "200");
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[0].cells[9], "200.00");
    EXPECT_EQ(view.rows[1].cells[9], "100.00");
    EXPECT_EQ(view.rows[0].shade, Shade::Gain);
    EXPECT_EQ(view.rows[1].holdingIndex, 2);

    SummaryOptions percent;
    percent.ShowPercent = true;
    // In percent, long profit is over cost (200/1000 = 20%), short profit over value (100/400 =
    // 25%), and the total over the outlay (300/500 = 60%).
    view = build(list, percent);
    EXPECT_EQ(view.totals.ProfitText, "60.00%");
    EXPECT_EQ(view.totals.ProfitColour, TextColour::Blue);
    EXPECT_EQ(view.rows[0].cells[9], "20.00%");
    EXPECT_EQ(view.rows[1].cells[9], "25.00%");
    // The money profit stays money.
    EXPECT_EQ(list[2].Profit, money(100));
}

TEST(SummaryGrid, RowsTextsShadingAndFilters)
{
    auto even = holding("EVN", "Long", 500, 500);
    auto loss = holding("LSS", "Long", 500, 400);
    auto reserved = holding("RSV", "Long", 500, 600);
    reserved.ReservedUnits = 300;
    reserved.SecurityType = "Share     ";
    auto empty = holding("NIL", "Long", 0, 0, 0, "Option");
    auto costs = holding("AVG", "Long", 500, 600);
    costs.SharesPerContract = 0;
    auto list = holdings({even, loss, reserved, empty, costs});

    // The even holding shades White and the loss shades Loss; reserved units add "©" after the
    // trimmed type, ShowByCode puts the code in column 1, and the zero-unit option shows units
    // "0".
    SummaryOptions options;
    options.HoldingCosts = true;
    options.ShowByCode = true;
    SummaryView view = build(list, options);
    ASSERT_EQ(view.rows.size(), 5u);
    EXPECT_EQ(view.rows[0].shade, Shade::White);
    EXPECT_EQ(view.rows[1].shade, Shade::Loss);
    EXPECT_EQ(ShadeColour(Shade::Loss), 252 + 225 * 256 + 224 * 65536);
    EXPECT_EQ(view.rows[2].cells[2], "Share \u00A9");
    EXPECT_EQ(view.rows[2].cells[1], "RSV");
    // Holding cost per unit, or the total when the product is not above 0.
    EXPECT_EQ(view.rows[0].cells[6], "5.00");
    EXPECT_EQ(view.rows[4].cells[6], "500.00");
    EXPECT_EQ(view.rows[3].cells[5], "0");
    EXPECT_EQ(Headings(options)[6], "Unit Holding Cost");
    EXPECT_EQ(Headings(SummaryOptions{})[6], "Total Proceeds");

    // HoldingsOnly drops the zero-unit option, leaving four holdings of 100 units.
    options.HoldingsOnly = true;
    view = build(list, options);
    EXPECT_EQ(view.rows.size(), 4u);
    EXPECT_EQ(view.totals.UnitsText, "400");

    // The filter matches types without regard to case or trailing spaces, so "SHARE" keeps all
    // four shares; without ShowByCode, column 1 shows the company name.
    SummaryOptions shares;
    shares.TypeFilter = "SHARE";
    view = build(list, shares);
    EXPECT_EQ(view.rows.size(), 4u);
    EXPECT_EQ(view.rows[0].cells[1], "EVN Ltd");
    shares.TypeFilter = kAllSecurities;
    EXPECT_EQ(build(list, shares).rows.size(), 5u);

    SummaryOptions percent;
    percent.ShowPercent = true;
    // With zero cost on both sides the outlay is 0, so the percent total shows 0.00% in black
    // rather than a division by zero.
    auto nothing = holdings({holding("LNG", "Long", 0, 100), holding("SHT", "Short", 0, 100)});
    view = build(nothing, percent);
    EXPECT_EQ(view.totals.ProfitText, "0.00%");
    EXPECT_EQ(view.totals.ProfitColour, TextColour::Black);

    // The grid keeps at least 38 rows for a few holdings and has 43 for 40 holdings.
    EXPECT_EQ(GridRowCount(3), 38);
    EXPECT_EQ(GridRowCount(40), 43);
}

TEST(SummaryGrid, ThePieHoldsTheEightLargestAndTheRest)
{
    std::vector<HoldingSummary> ten;
    // Values 10 down to 1 sum to 55; the eight largest sum to 52, so Remaining is 1 - 52/55.
    for (int v = 10; v >= 1; --v)
        ten.push_back(holding("C" + std::to_string(v), "Long", 0, v));
    auto list = holdings(ten);
    SummaryView view = build(list);
    ASSERT_EQ(view.slices.size(), 9u);
    EXPECT_FLOAT_EQ(view.slices[0].Share, 10.0f / 55);
    EXPECT_FLOAT_EQ(view.slices[7].Share, 3.0f / 55);
    EXPECT_EQ(view.slices[8].Name, "Remaining");
    EXPECT_NEAR(view.slices[8].Share, 1 - 52.0 / 55, 1e-6);
    EXPECT_EQ(view.pieCaption, "Top 8 Instruments by Value");

    // With exactly eight holdings there is no Remaining slice and the caption drops "Top 8".
    auto eight = holdings(std::vector<HoldingSummary>(ten.begin(), ten.begin() + 8));
    view = build(eight);
    EXPECT_EQ(view.slices.size(), 8u);
    EXPECT_EQ(view.pieCaption, "Instruments by Value");

    // A short holding lowers the total value below the top eight's sum.
    auto heavy = ten;
    // The short's 40 brings the total to 15, below the top eight's 52, yet the Remaining share is
    // still expected to be 1 - 0.999 rather than negative.
    heavy.push_back(holding("SHT", "Short", 0, 40));
    auto withShort = holdings(heavy);
    view = build(withShort);
    ASSERT_EQ(view.slices.size(), 9u);
    EXPECT_FLOAT_EQ(view.slices[8].Share, 1.0f - 0.999f);

    // A total value of 0 gives no slices.
    auto none = holdings({holding("ZRO", "Long", 10, 0)});
    EXPECT_TRUE(build(none).slices.empty());

    // Each slice is named after its own row; equal values keep the grid's order.
    std::vector<HoldingSummary> ties;
    // BIG sorts first, T1 to T7 follow in grid order, and T8 and T9 fall into Remaining.
    for (const char* code : {"T1", "BIG", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9"})
        ties.push_back(holding(code, "Long", 0, std::string(code) == "BIG" ? 50 : 5));
    auto tied = holdings(ties);
    view = build(tied);
    ASSERT_EQ(view.slices.size(), 9u);
    std::vector<std::string> names;
    for (const auto& slice : view.slices)
        names.push_back(slice.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"BIG Ltd", "T1 Ltd", "T2 Ltd", "T3 Ltd", "T4 Ltd", "T5 Ltd", "T6 Ltd",
                                               "T7 Ltd", "Remaining"}));
}

// The expected direction alternates on every click, even when the column changes, and the first is
// ASC; column 1's field follows ShowByCode, and columns 6 and 9 follow HoldingCosts and
// ShowPercent.
TEST(SummaryGrid, HeadingClicksSortOneWayThenTheOther)
{
    SortState sort;
    SummaryOptions options;
    EXPECT_EQ(SortSummary(3, sort, options), "SecuritySubType ASC");
    EXPECT_EQ(SortSummary(3, sort, options), "SecuritySubType DESC");
    EXPECT_EQ(sort.SortColumn, 3);
    EXPECT_EQ(SortSummary(1, sort, options), "CompanyName ASC");
    options.ShowByCode = true;
    EXPECT_EQ(SortSummary(1, sort, options), "ASXCode DESC");
    EXPECT_EQ(SortSummary(0, sort, options), "LastUpDate ASC");
    EXPECT_EQ(SortSummary(0, sort, options), "LastUpdate DESC");
    options.LatestAcquired = options.HoldingCosts = options.ShowPercent = true;
    EXPECT_EQ(SortSummary(6, sort, options), "AvgCosts ASC");
    EXPECT_EQ(SortSummary(9, sort, options), "PercProfit DESC");
    // Column 10 has no sort field, so the clause is empty and SortColumn stays at 9.
    EXPECT_EQ(SortSummary(10, sort, options), "");
    EXPECT_EQ(sort.SortColumn, 9);
    EXPECT_TRUE(sort.SortAscending);
}

TEST(SummaryGrid, TheTypeListAndTheColumnWidths)
{
    auto list = holdings({holding("A", "Long", 1, 1, 1, "Share"), holding("B", "Long", 1, 1, 1, "Share"),
                          holding("C", "Long", 1, 1, 1, "share"), holding("D", "Long", 1, 1, 1, "CFD")});
    // New types are upper-cased and deduplicated in first-seen order, so "Share" and "share" give
    // one SHARE; a type already in the list, compared without case, is left out.
    EXPECT_EQ(NewFilterTypes({kAllSecurities}, list, 4), (std::vector<std::string>{"SHARE", "CFD"}));
    EXPECT_EQ(NewFilterTypes({kAllSecurities, "Share"}, list, 4), (std::vector<std::string>{"CFD"}));

    // The first column is 1010 wide at a total of 13000 but 980 at 12999, so its width steps at
    // that total.
    EXPECT_EQ(ColumnWidths(10000, 13000)[0], 1010);
    EXPECT_EQ(ColumnWidths(10000, 12999)[0], 980);
    EXPECT_EQ(ColumnWidths(10000, 13000)[1], 1620);
}

TEST(SummaryGrid, MoneyTextMatchesTheGeneralFormatter)
{
    std::vector<int64_t> raws = {0, 1, 4, 5, 6, -4, -5, -6, 15, 25, 9995, -9995, 12345, 99999995, -1234567895,
                                 10000, 999999999999999, -999999999999999, 123456789012345678};
    // A fixed-seed linear congruential sequence adds 2000 raws that repeat on every run, next to
    // hand-picked edge raws such as halfway values and large magnitudes.
    uint64_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // seed >> 20 keeps the cast non-negative, so the modulus and the subtraction place each
        // raw in [-5e10, 5e10).
        raws.push_back(static_cast<int64_t>(seed >> 20) % 100000000000 - 50000000000);
    }
    for (const int64_t raw : raws) {
        const Currency amount = Currency::fromRaw(raw);
        for (const char* pattern : {"0.00#", "0.00"})
            EXPECT_EQ(MoneyText(amount, pattern), platform::formatNumber(amount.toDouble(), pattern)) << raw;
    }
}

// A grid built again into the view it showed holds what a fresh build holds:
// no row, text, total or slice of the earlier build is left over.
TEST(SummaryGrid, BuildingIntoAShownViewLeavesNothingOfTheOldOne)
{
    auto reserved = holding("RSV", "Long", 500, 600);
    reserved.ReservedUnits = 300;
    auto many = holdings({holding("AAA", "Long", 100, 150), holding("BBB", "Short", 200, 100), reserved,
                          holding("CCC", "Long", 300, 250, 7.5), holding("DDD", "Long", 50, 80)});
    SummaryOptions percent;
    percent.ShowPercent = true;
    percent.ShowByCode = true;
    SummaryView view;
    // The first build fills the view with five rows, the percent and code options and a pie; the
    // loop then rebuilds it with two holdings and compares it field by field with a fresh build.
    BuildSummary(many, 5, percent, view);
    ASSERT_EQ(view.rows.size(), 5u);

    auto few = holdings({holding("EEE", "Long", 100, 90, 12), holding("FFF", "Short", 40, 50)});
    // A blank market is given to the short holding to see how it is shown.
    few[2].Market = "  ";
    for (const SummaryOptions& options : {SummaryOptions{}, percent}) {
        BuildSummary(few, 2, options, view);
        const SummaryView fresh = BuildSummary(few, 2, options);
        ASSERT_EQ(view.rows.size(), fresh.rows.size());
        for (std::size_t r = 0; r < fresh.rows.size(); ++r) {
            EXPECT_EQ(view.rows[r].cells, fresh.rows[r].cells) << r;
            EXPECT_EQ(view.rows[r].code, fresh.rows[r].code);
            EXPECT_EQ(view.rows[r].market, fresh.rows[r].market);
            EXPECT_EQ(view.rows[r].shade, fresh.rows[r].shade);
            EXPECT_EQ(view.rows[r].holdingIndex, fresh.rows[r].holdingIndex);
        }
        EXPECT_EQ(view.totals.UnitsText, fresh.totals.UnitsText);
        EXPECT_EQ(view.totals.ProfitText, fresh.totals.ProfitText);
        EXPECT_EQ(view.totals.Value, fresh.totals.Value);
        EXPECT_EQ(view.slices.size(), fresh.slices.size());
        EXPECT_EQ(view.pieCaption, fresh.pieCaption);
    }
    // The blank market is shown as ASX, and a holding without reserved units shows its plain type
    // with no mark.
    EXPECT_EQ(view.rows[1].market, "ASX");
    EXPECT_EQ(view.rows[0].cells[2], "Share");
}
