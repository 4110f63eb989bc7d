/*
 * Tests for CompanyDisplay, which turns a company's database row into the texts and combo
 * positions of the company window. The tests also cover its yearly and older five-year history
 * grids and the series charted from them. CompanyFacts carries what the row lacks: the last close,
 * the first price date, dividend history and lookups for sector and industry group positions.
 * FiveYearFacts supplies today's date, the calendar dividend totals, the shares on issue text and
 * a close-on-date callback. The expected strings pin the rounding, the trailing space on labels,
 * and the fallbacks for empty or unusable input.
 */
#include <fundamentals/CompanyDisplay.h>

#include <common/DateFunctions.h>

#include <gtest/gtest.h>

using namespace CompanyDisplay;
using FundamentalTables::CompanyRow;
using FundamentalTables::HistoryField;
using FundamentalTables::HistoryYear;
using FundamentalTables::OlderHistoryRow;

namespace {

int32_t day(int year, int month, int dayOfMonth)
{
    return DateFunctions::MakeDate(year, month, dayOfMonth);
}

CompanyRow company(const std::string& symbol)
{
    CompanyRow row;
    row.Id = 1;
    row.Symbol = symbol;
    return row;
}

CompanyFacts factsAt(float lastClose)
{
    CompanyFacts facts;
    facts.LastClose = lastClose;
    facts.FirstDate = day(2001, 7, 2);
    facts.SectorPosition = [](int32_t sector) { return sector == 65 ? 7 : sector == 45 ? 3 : 0; };
    facts.IndustryGroupPosition = [](int32_t group) { return group == 4010 ? 12 : group == 4520 ? 5 : 0; };
    return facts;
}

// One dividend per pay date, amounts in dollars, with the year tables,
// latest years and a cycle of two.
CompanyFacts withDividends(float lastClose, const std::vector<std::pair<int32_t, float>>& paid)
{
    CompanyFacts facts = factsAt(lastClose);
    auto& history = facts.Dividends;
    for (const auto& [payDate, amount] : paid) {
        DividendInfo::DividendRecord record;
        record.PayDate = payDate;
        record.ExDate = payDate - 20;
        record.Amount = amount;
        record.FrankPercent = 100;
        record.DivType = 2;
        history.Dividends.push_back(record);
        const int16_t calendar = DividendInfo::CalendarYearNumber(payDate);
        const int16_t financial = DividendInfo::FinancialYearNumber(payDate);
        history.CalendarTotals.Total[std::size_t(calendar)] += amount;
        history.CalendarTotals.Count[std::size_t(calendar)] += 1;
        history.FinancialTotals.Total[std::size_t(financial)] += amount;
        history.FinancialTotals.Count[std::size_t(financial)] += 1;
        history.LatestCalendarYear = std::max(history.LatestCalendarYear, calendar);
        history.LatestFinancialYear = std::max(history.LatestFinancialYear, financial);
    }
    facts.DividendCount = static_cast<int16_t>(paid.size());
    facts.PaymentsPerYear = 2;
    facts.CycleText = "Mar, Sep";
    return facts;
}

} // namespace

TEST(CompanyRecord, NamePriceAndFiguresAsShown)
{
    CompanyRow row = company("BHP ");
    row.CompanyName = std::string(50, 'N');
    row.SharesOnIssue = 250000000;
    row.EPS = 0.125;
    row.PaidValue = 0.5;
    row.ShortSell = 0;
    row.Options = -1;
    row.RecordUpdated = day(2008, 7, 15);
    row.Market = "ASX";
    row.CompanyProfile = std::string("Mining") + '\0' + "rest";
    const CompanyFields fields = DescribeCompany(row, factsAt(1.25f));
    EXPECT_EQ(fields.Code, "BHP");
    EXPECT_EQ(fields.txtCompanyName, std::string(39, 'N'));
    EXPECT_EQ(fields.labLastPrice, "1.25 ");
    EXPECT_EQ(fields.labFirstDataRecord, "02-Jul-2001");
    EXPECT_EQ(fields.txtSOI, "250000000");
    EXPECT_EQ(fields.labMarketCap, "312.50 ");
    EXPECT_EQ(fields.txtEPS, "0.125");
    EXPECT_EQ(fields.labPERatio, "10.00 ");
    EXPECT_EQ(fields.txtPaidValue, "0.50");
    EXPECT_EQ(fields.cmbSellShort, 0);
    EXPECT_EQ(fields.cmbOptionsAvailable, 1);
    EXPECT_EQ(fields.cmbCFDAvailable, 1) << "empty reads Yes";
    EXPECT_EQ(fields.labReportDate, "15-Jul-2008");
    EXPECT_EQ(fields.txtExchange, "ASX");
    EXPECT_EQ(fields.txtMainActivity, "Mining") << "the text before a NUL";
    EXPECT_EQ(fields.cmbMemberIndex, std::vector<std::string>{"No Index"});
}

TEST(CompanyRecord, EmptyFieldsAndNoPriceFile)
{
    const CompanyFields fields = DescribeCompany(company("CSL"), factsAt(0));
    EXPECT_EQ(fields.txtCompanyName, "CSL");
    EXPECT_EQ(fields.txtWebURL, "");
    EXPECT_EQ(fields.labLastPrice, "0.00 ");
    EXPECT_EQ(fields.labFirstDataRecord, "");
    EXPECT_EQ(fields.txtSOI, "0");
    EXPECT_EQ(fields.labMarketCap, "0.00 ");
    EXPECT_EQ(fields.txtEPS, "0.00");
    EXPECT_EQ(fields.txtPaidValue, "Fully Paid");
    EXPECT_EQ(fields.labPERatio, "0.00 ");
    EXPECT_EQ(fields.labReportDate, "");
    EXPECT_EQ(fields.labDivCycle, "Not Specified");
    EXPECT_EQ(fields.cmbGICSSector, 0);
    EXPECT_EQ(fields.cmbGICSIndustry, 0);
}

TEST(CompanyRecord, ThePriceUsedIsThePriceShown)
{
    struct Row {
        const char* name;
        float close;
        double shares;
        double eps;
        const char* price;
        const char* cap;
        const char* pe;
    } rows[] = {
        {"three decimals at most", 2.34567f, 1000000, 0.5, "2.346 ", "2.346 ", "4.69 "},
        {"no earnings", 2.40f, 150000000, 0, "2.40 ", "360.00 ", "0.00 "},
        {"a loss", 2.40f, 150000000, -0.5, "2.40 ", "360.00 ", "0.00 "},
        {"a ratio below 1.5 shows its third decimal", 0.617f, 1000000, 0.5, "0.617 ", "0.617 ", "1.234 "},
        {"a larger one shows two", 10.30f, 1000000, 0.43506, "10.30 ", "10.30 ", "23.67 "},
    };
    for (const auto& row : rows) {
        CompanyRow record = company("BHP");
        record.SharesOnIssue = row.shares;
        record.EPS = row.eps;
        const CompanyFields fields = DescribeCompany(record, factsAt(row.close));
        EXPECT_EQ(fields.labLastPrice, row.price) << row.name;
        EXPECT_EQ(fields.labMarketCap, row.cap) << row.name;
        EXPECT_EQ(fields.labPERatio, row.pe) << row.name;
    }
}

TEST(CompanyRecord, SectorAndIndustryGroupPositions)
{
    struct Row {
        const char* name;
        std::optional<double> sector;
        std::optional<double> industry;
        int sectorPosition;
        int industryPosition;
    } rows[] = {
        {"sector 65 files its groups under 40", 65, 10, 7, 12},
        {"a group of the table", 45, 20, 3, 5},
        {"no industry group", 45, -1, 3, 1},
        {"no industry", 45, 0, 3, 0},
        {"an empty industry", 45, std::nullopt, 3, 0},
        {"a group not in the table", 45, 99, 3, 0},
        {"an empty sector", std::nullopt, 10, 0, 0},
    };
    for (const auto& row : rows) {
        CompanyRow record = company("BHP");
        record.GICSSector = row.sector;
        record.GICSIndustry = row.industry;
        const CompanyFields fields = DescribeCompany(record, factsAt(1));
        EXPECT_EQ(fields.cmbGICSSector, row.sectorPosition) << row.name;
        EXPECT_EQ(fields.cmbGICSIndustry, row.industryPosition) << row.name;
    }
}

TEST(CompanyRecord, IndexMembershipNames)
{
    struct Row {
        const char* text;
        std::vector<std::string> names;
    } rows[] = {
        {"1,8", {"S&P/ASX Top 20", "All Ordinaries"}},
        {"0", {"No Index"}},
        {"", {"No Index"}},
        {"9", {"Not Known"}},
        {"2.5", {"Not Known"}},
        {"3,,6", {"S&P/ASX Top 100", "No Index", "S&P/ASX MidCap 50"}},
        {"7,", {"S&P/ASX Small Cap"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MemberIndexNames(row.text), row.names) << row.text;
}

TEST(CompanyRecord, DividendTotalsYieldsAndTheLatestDividend)
{
    // 0.20 in March and 0.30 in September of 2003 to 2005.
    std::vector<std::pair<int32_t, float>> paid;
    for (int year = 2003; year <= 2005; ++year) {
        paid.emplace_back(day(year, 3, 10), 0.20f);
        paid.emplace_back(day(year, 9, 10), 0.30f);
    }
    CompanyFacts facts = withDividends(10.0f, paid);
    facts.Dividends.CalendarEstimate = 0.5f;
    facts.Dividends.FinancialEstimate = 0.52f;
    facts.Dividends.Dividends.back().Amount = 0.255f;
    const CompanyFields fields = DescribeCompany(company("BHP"), facts);
    EXPECT_TRUE(fields.btnMoreDetail);
    EXPECT_EQ(fields.labDivYear, (std::array<std::string, 4>{"05", "04", "06", "05"}));
    EXPECT_EQ(fields.txtTotalDiv, "0.50");
    EXPECT_EQ(fields.labLastYearDiv, "0.50 ");
    EXPECT_EQ(fields.labYTDFinDiv, "0.30 ");
    EXPECT_EQ(fields.labLastFinDiv, "0.50 ");
    EXPECT_EQ(fields.labAvgPADiv, "0.50 ");
    EXPECT_EQ(fields.labAvgFinDiv, "0.52 ");
    EXPECT_EQ(fields.labYield, "5.00 ") << "0.25 a payment, twice a year, over 10.00";
    EXPECT_EQ(fields.labFinYield, "6.00 ");
    EXPECT_EQ(fields.txtDIV, "0.255");
    EXPECT_EQ(fields.cmbDivType, 2);
    EXPECT_EQ(fields.txtFrankedPercentage, "100.00");
    EXPECT_EQ(fields.labExDivDate, "21-Aug-2005");
    EXPECT_EQ(fields.labExDivDateTag, std::to_string(day(2005, 8, 21)));
    EXPECT_EQ(fields.labCurrentYield, "2.55 ");
    EXPECT_EQ(fields.txtNextDiv, "T.B.A");
    EXPECT_EQ(fields.labExpectedYield, "0.00 ");
    EXPECT_EQ(fields.labDivCycle, "Mar, Sep");
}

TEST(CompanyRecord, YearZeroFollowsYear99)
{
    const CompanyFields fields =
        DescribeCompany(company("BHP"), withDividends(10.0f, {{day(1999, 3, 1), 0.1f}, {day(2000, 3, 1), 0.2f}}));
    // 1999 counts as 99, the largest number; a code paying only from 2000
    // on shows 00 and 99.
    EXPECT_EQ(fields.labDivYear[0], "99");
    const CompanyFields later = DescribeCompany(company("BHP"), withDividends(10.0f, {{day(2000, 3, 1), 0.2f}}));
    EXPECT_EQ(later.labDivYear[0], "00");
    EXPECT_EQ(later.labDivYear[1], "99");
    EXPECT_EQ(later.labDivYear[2], "00");
    EXPECT_EQ(later.labDivYear[3], "99");
    EXPECT_EQ(later.labLastYearDiv, "0.00 ");
}

TEST(CompanyRecord, ACodeWithoutDividends)
{
    const CompanyFields fields = DescribeCompany(company("BHP"), factsAt(10));
    EXPECT_FALSE(fields.btnMoreDetail);
    for (const std::string* label : {&fields.labYield, &fields.labFinYield, &fields.labLastYearDiv,
                                     &fields.labYTDFinDiv, &fields.labAvgPADiv, &fields.labLastFinDiv,
                                     &fields.labAvgFinDiv, &fields.labCurrentYield})
        EXPECT_EQ(*label, "0.00 ");
    EXPECT_EQ(fields.txtTotalDiv, "0.00");
    EXPECT_EQ(fields.txtDIV, "0.00");
    EXPECT_EQ(fields.labDivYear, (std::array<std::string, 4>{}));
    EXPECT_EQ(fields.labExDivDate, "");
    EXPECT_FALSE(fields.txtFrankedPercentage) << "left as it was";
    EXPECT_FALSE(fields.cmbDivType);
    EXPECT_FALSE(fields.labExDivDateTag);
}

TEST(CompanyRecord, RecalculationsFromTheTextsShown)
{
    EXPECT_EQ(YieldText("0.12", "2.40 "), "5.00 ");
    EXPECT_EQ(YieldText("0", "2.40 "), "0.00 ");
    EXPECT_EQ(YieldText("0.12", "0.00 "), "0.00 ");
    EXPECT_EQ(YieldText("T.B.A", "2.40 "), "0.00 ");
    EXPECT_EQ(PERatioText("0.2", "2.40 "), "12.00 ");
    EXPECT_EQ(PERatioText("-0.5", "2.40 "), "0.00 ");
    EXPECT_EQ(MarketCapText("150000000", "2.40 "), "360.00 ");
    EXPECT_EQ(MarketCapText("", "2.40 "), "0.00 ");
    EXPECT_EQ(MarketCapText("abc", "2.40 "), "- ") << "not worked out";
}

TEST(CompanyRecord, WebAddresses)
{
    EXPECT_EQ(WebAddress(" www.Example.com/Path "), "http://www.Example.com/Path");
    EXPECT_EQ(WebAddress("HTTP://WWW.EXAMPLE.COM"), "http://www.example.com");
    EXPECT_EQ(WebAddress("https://www.Example.com"), "https://www.example.com") << "already has its scheme";
    EXPECT_EQ(WebAddress("  "), "");
}

TEST(CompanyRecord, PriceFilePaths)
{
    EXPECT_EQ(PriceFilePath("/d", "BHP", true), "/d/BHP.EOD");
    EXPECT_EQ(PriceFilePath("/d", "CON", true), "/d/CON!.EOD");
    EXPECT_EQ(PriceFilePath("/d", "CON", false), "/d/CON.EOD");
    EXPECT_EQ(PriceFilePath("/d", "BHP.X", true), "/d/BHP.X.EOD") << "not cut at a full stop";
    EXPECT_EQ(PriceFilePath("/d", "../x", true), "");
    EXPECT_EQ(PriceFilePath("/d", "a\\b", true), "");
    EXPECT_EQ(PriceFilePath("/d", "..", true), "");
    EXPECT_EQ(PriceFilePath("/d", "", true), "");
}

namespace {

HistoryYear yearRow(int year, std::vector<std::pair<HistoryField, double>> values)
{
    HistoryYear row;
    row[HistoryField::Year] = year;
    for (const auto& [field, value] : values)
        row[field] = value;
    return row;
}

} // namespace

TEST(YearlyHistory, TheLatestSixYearsFromTwoThousandOn)
{
    std::vector<HistoryYear> years;
    for (int year = 1998; year <= 2007; ++year)
        years.push_back(yearRow(year, {{HistoryField::Rounding, 10000}, {HistoryField::Assets, 123456}}));
    const auto history = FillYearlyGrid(years, 5.0f);
    EXPECT_EQ(history.Grid.cell(0, 0), "Items");
    EXPECT_EQ(history.Grid.cell(0, 1), "2002");
    EXPECT_EQ(history.Grid.cell(0, 6), "2007");
    EXPECT_EQ(history.Grid.cell(13, 0), "Total Assets (M)");
    EXPECT_EQ(history.Grid.cell(13, 1), "1235.00");
    EXPECT_EQ(history.Grid.cell(1, 1), "0.00");
    EXPECT_EQ(history.Grid.cell(18, 0), "") << "the yearly layout has 17 items";
    EXPECT_EQ(history.labPriceGrowth, "0.00 ");

    const auto sparse = FillYearlyGrid({yearRow(2001, {{HistoryField::EPS, 0.5}}), yearRow(2003, {})}, 0);
    EXPECT_EQ(sparse.Grid.cell(0, 1), "2000");
    EXPECT_EQ(sparse.Grid.cell(6, 2), "0.50");
    EXPECT_EQ(sparse.Grid.cell(6, 1), "0.00");

    const auto none = FillYearlyGrid({}, 5.0f);
    EXPECT_EQ(none.Grid.cell(0, 1), "2000");
    EXPECT_EQ(none.Grid.cell(0, 6), "2005");
    EXPECT_EQ(none.labPriceGrowth, "0.00 ");
}

TEST(YearlyHistory, ItemFormats)
{
    struct Row {
        const char* name;
        HistoryField field;
        double rounding;
        double stored;
        int gridRow;
        const char* shown;
    } rows[] = {
        {"thousands not below 1000", HistoryField::CurAsset, 1000, 2500000, 10, "2500.00"},
        {"1.5 million", HistoryField::CurAsset, 1000, 1500, 10, "2.00"},
        {"below 1000 stored", HistoryField::CurAsset, 1000, 999, 10, "1.00"},
        {"NTA shown below 1000", HistoryField::NTA, 1000, 900000, 16, "900.00"},
        {"NTA shown from 1000", HistoryField::NTA, 1000, 1500000, 16, "1500.00"},
        {"dollars", HistoryField::AfterTaxProfit, 1, 2500000, 15, "3.00"},
        {"an empty rounding", HistoryField::Liab, 0, 12.5, 14, "12.50"},
        {"a negative amount", HistoryField::Liquidity, 1000000, -2500, 12, "-2500.00"},
        {"PE below 1.5", HistoryField::PERatio, 0, 1.234, 5, "1.234"},
        {"PE of 1.5", HistoryField::PERatio, 0, 1.5, 5, "1.50"},
        {"a negative PE", HistoryField::PERatio, 0, -1.2, 5, "-1.20"},
        {"small growth", HistoryField::EarnGrowth, 0, 0.005, 7, "0.50"},
        {"growth", HistoryField::EarnGrowth, 0, 0.05, 7, "5.00"},
        {"price growth", HistoryField::PriceGrowth, 0, 0.1234, 2, "12.34"},
        {"NTA a share below 2", HistoryField::NTAPerS, 0, 1.995, 17, "1.995"},
        {"NTA a share of 2", HistoryField::NTAPerS, 0, 2, 17, "2.00"},
        {"book value from 1000", HistoryField::BookValue, 0, 1234.567, 3, "1235.00"},
        {"book value below 1000", HistoryField::BookValue, 0, 999.994, 3, "999.99"},
        {"price to book below 1", HistoryField::PVB, 0, 0.125, 4, "0.125"},
        {"a June price", HistoryField::P30June, 0, 4.1, 1, "4.10"},
    };
    for (const auto& row : rows) {
        const auto history =
            FillYearlyGrid({yearRow(2007, {{HistoryField::Rounding, row.rounding}, {row.field, row.stored}})}, 0);
        EXPECT_EQ(history.Grid.cell(row.gridRow, 6), row.shown) << row.name;
    }
}

TEST(YearlyHistory, PriceGrowthSinceTheLatestJunePrice)
{
    struct Row {
        const char* name;
        float close;
        std::vector<HistoryYear> years;
        const char* label;
    } rows[] = {
        {"growth", 5.0f, {yearRow(2006, {{HistoryField::P30June, 4.0}}), yearRow(2007, {{HistoryField::P30June, 0}})},
         "25.00 "},
        {"no price file", 0.0f, {yearRow(2007, {{HistoryField::P30June, 4.0}})}, "-100.00 "},
        {"no June price", 5.0f, {yearRow(2007, {{HistoryField::EPS, 1.0}})}, "0.00 "},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FillYearlyGrid(row.years, row.close).labPriceGrowth, row.label) << row.name;

    // A second row of a year writes over the first, except where empty.
    const auto twice = FillYearlyGrid({yearRow(2007, {{HistoryField::EPS, 0.5}, {HistoryField::DtE, 2}}),
                                       yearRow(2007, {{HistoryField::EPS, 0.75}})},
                                      0);
    EXPECT_EQ(twice.Grid.cell(6, 6), "0.75");
    EXPECT_EQ(twice.Grid.cell(9, 6), "2.00");
}

namespace {

// The older history of a code from 2003: item values by item and column.
OlderHistoryRow olderRow(double rounding, std::vector<std::tuple<int, int, double>> values)
{
    OlderHistoryRow row;
    row.StartYr = 2003;
    row.Rounding_05 = rounding;
    for (const auto& [item, column, value] : values)
        row.Values[std::size_t(item * 6 + column - 1)] = value;
    return row;
}

FiveYearFacts fiveYearFacts(int32_t today, const DividendInfo::DividendYearTable* totals,
                            std::vector<float> prices, std::vector<bool>* keepOpen = nullptr)
{
    FiveYearFacts facts;
    facts.Today = today;
    facts.CalendarTotals = totals;
    facts.SharesOnIssueText = "1000000";
    facts.CloseOnDate = [prices, keepOpen](int32_t date, bool keep) {
        if (keepOpen)
            keepOpen->push_back(keep);
        const int index = DateFunctions::SplitDate(date).year - 2003;
        return index >= 0 && index < static_cast<int>(prices.size()) ? prices[std::size_t(index)] : 0.0f;
    };
    return facts;
}

} // namespace

TEST(FiveYearHistory, StoredItemsJunePricesAndDerivedRows)
{
    DividendInfo::DividendYearTable totals;
    totals.Total[5] = 0.155f; // 2005
    totals.Total[6] = 0.25f;  // 2006
    const OlderHistoryRow row = olderRow(1000, {{0, 1, 2500000},
                                                {1, 1, 20},
                                                {1, 2, 25},
                                                {6, 6, 0.045},
                                                {7, 3, 9},
                                                {8, 1, 1},
                                                {8, 2, 0.5},
                                                {4, 1, 12500}});
    std::vector<bool> keepOpen;
    const HistoryGrid grid =
        FillFiveYearGrid(row, fiveYearFacts(day(2008, 8, 15), &totals, {4, 5, 6, 5, 5, 6}, &keepOpen));
    EXPECT_EQ(grid.cell(0, 0), "Click Item for Chart");
    EXPECT_EQ(grid.cell(0, 1), "2003");
    EXPECT_EQ(grid.cell(0, 6), "2008");
    EXPECT_EQ(grid.cell(19, 0), "Price Growth (%)");
    EXPECT_EQ(keepOpen, (std::vector<bool>{true, true, true, true, true, false})) << "L is 5";
    EXPECT_EQ(grid.cell(1, 1), "2500.0");
    EXPECT_EQ(grid.cell(1, 2), "0") << "an empty field";
    EXPECT_EQ(grid.cell(2, 1), "0.200");
    EXPECT_EQ(grid.cell(2, 2), "0.250");
    EXPECT_EQ(grid.cell(4, 2), "20.00") << "5.00 over 0.250";
    EXPECT_EQ(grid.cell(4, 6), "0.00");
    EXPECT_EQ(grid.cell(3, 1), "-");
    EXPECT_EQ(grid.cell(3, 2), "25.00");
    EXPECT_EQ(grid.cell(3, 3), "-100.00");
    EXPECT_EQ(grid.cell(3, 4), "0.00") << "a previous value of 0";
    EXPECT_EQ(grid.cell(7, 1), "12.500");
    EXPECT_EQ(grid.cell(10, 3), "0.155") << "the calendar total replaces what was stored";
    EXPECT_EQ(grid.cell(10, 4), "0.25");
    EXPECT_EQ(grid.cell(10, 2), "0") << "a year without dividends keeps the stored total";
    EXPECT_EQ(grid.cell(8, 4), "5.00") << "0.25 over 5.00";
    EXPECT_EQ(grid.cell(8, 6), "4.50") << "the stored yield of the last year";
    EXPECT_EQ(grid.cell(11, 1), "100.00");
    EXPECT_EQ(grid.cell(11, 2), "50.00");
    EXPECT_EQ(grid.cell(18, 1), "4.00");
    EXPECT_EQ(grid.cell(18, 6), "6.00");
    EXPECT_EQ(grid.cell(19, 2), "25.00");
    EXPECT_EQ(grid.ColumnTwips[1], 1044) << "the last year has no dividend total";
    EXPECT_EQ(grid.ColumnTwips[6], 870);
}

TEST(FiveYearHistory, AnUnfinishedLastYearHasNoJunePrice)
{
    DividendInfo::DividendYearTable totals;
    totals.Total[8] = 0.3f;
    std::vector<bool> keepOpen;
    const HistoryGrid grid = FillFiveYearGrid(olderRow(0, {{0, 1, 2.5}}),
                                              fiveYearFacts(day(2008, 7, 1), &totals, {4, 5, 6, 5, 5, 6}, &keepOpen));
    EXPECT_EQ(keepOpen.size(), 5u) << "L is 4";
    EXPECT_EQ(grid.cell(18, 6), "0.00");
    EXPECT_EQ(grid.cell(19, 6), "-100.00");
    EXPECT_EQ(grid.cell(1, 1), "2.5") << "an empty rounding divides by 1";
    EXPECT_EQ(grid.cell(10, 6), "0") << "the last year's total is not looked up";
}

TEST(FiveYearHistory, ScaleDivisorsAndShares)
{
    struct Row {
        double rounding;
        double stored;
        const char* shown;
    } rows[] = {{1000, 2500000, "2500.0"}, {10000, 123456, "1234.6"}, {100000, 5, "0.5"}, {1000000, 5, "5.0"},
                {7, 5, "5.0"}};
    for (const auto& row : rows)
        EXPECT_EQ(FillFiveYearGrid(olderRow(row.rounding, {{0, 1, row.stored}}), fiveYearFacts(day(2008, 8, 15), nullptr, {}))
                      .cell(1, 1),
                  row.shown)
            << row.rounding;

    FiveYearFacts noShares = fiveYearFacts(day(2008, 8, 15), nullptr, {});
    noShares.SharesOnIssueText = "0";
    const HistoryGrid grid = FillFiveYearGrid(olderRow(1000, {{4, 1, 12500}}), noShares);
    for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(grid.cell(7, column), "0.00");
}

TEST(FiveYearHistory, NoRowShowsTheTitlesAndYearsAroundToday)
{
    const HistoryGrid grid = FillFiveYearGrid(std::nullopt, fiveYearFacts(day(2008, 8, 15), nullptr, {}));
    EXPECT_EQ(grid.cell(0, 1), "2004");
    EXPECT_EQ(grid.cell(0, 6), "2009");
    EXPECT_EQ(grid.cell(2, 0), "Earnings / Share ($)");
    EXPECT_EQ(grid.cell(2, 1), "");
}

TEST(HistoryItemChart, SixPointsDatedJune30)
{
    const HistoryGrid grid = FillFiveYearGrid(olderRow(1000, {{1, 1, 20}, {1, 2, 25}}),
                                              fiveYearFacts(day(2008, 8, 15), nullptr, {4, 5}));
    const ItemSeries series = HistoryItemSeries(grid, 3);
    EXPECT_EQ(series.Dates[0], day(2003, 6, 30));
    EXPECT_EQ(series.Dates[5], day(2008, 6, 30));
    EXPECT_EQ(series.Values[0], 0) << "a cell showing - charts as 0";
    EXPECT_EQ(series.Values[1], 25);
}
