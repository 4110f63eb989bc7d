/*
 * Turns a company's fundamental records into the display texts of the company window and its two
 * history grids. DescribeCompany builds the whole CompanyFields from a company row and from facts
 * gathered by the caller, such as the dividend history, the last close and the sector lookups. It
 * fills the dividend fields only when at least one dividend exists. YieldText, PERatioText and
 * MarketCapText recompute the what-if labels from the typed box texts. FillYearlyGrid and
 * FillFiveYearGrid lay stored history into text grids, and FillFiveYearGrid then derives ratio and
 * growth rows by reading its own cell texts back with ReadBack, so a cell's format decides the
 * value that later rows use.
 */
#include <fundamentals/CompanyDisplay.h>

#include <common/DataFileRoutines.h>
#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/MiscFunctions.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <cmath>

namespace CompanyDisplay {

using FundamentalTables::CompanyRow;
using FundamentalTables::HistoryField;
using FundamentalTables::HistoryYear;
using FundamentalTables::OlderHistoryRow;
using FundamentalTables::OptionalNumber;
using FundamentalTables::OptionalText;

namespace {

// The text before its first NUL, else the trimmed text.
std::string zTrim(const std::string& text)
{
    const auto nul = text.find('\0');
    return nul != std::string::npos ? text.substr(0, nul) : platform::text::trim(text);
}

std::string format(double value, const char* pattern)
{
    return platform::formatNumber(value, pattern);
}

// A what-if figure typed into a box, read whole as every number box is;
// "T.B.A", the box's own text for a dividend not yet announced, counts 0 as
// a blank box does. Nothing for a text that is no number: "150,000,000"
// read by its leading digits made a capitalisation of 150 shares.
std::optional<double> typedFigure(const std::string& text)
{
    if (platform::text::trim(text) == "T.B.A")
        return 0.0;
    return MiscFunctions::BoxTextNumber(text);
}

// Only a stored zero picks position 0; a missing value, like any other number, picks 1.
int yesNoPosition(const OptionalNumber& value)
{
    return value && *value == 0 ? 0 : 1;
}

// Keeps a year index within 0 to 99 even for negative input: wrapYear(-1) is 99 and wrapYear(105)
// is 5.
int wrapYear(int year)
{
    return ((year % 100) + 100) % 100;
}

std::string longDate(int32_t serial, const std::string& pattern)
{
    return CalendarFunctions::FormatDateWithPattern(serial, pattern);
}

// Sets every dividend label to zero text and clears the year headings; txtDIV is left for the
// caller.
void describeNoDividends(CompanyFields& fields)
{
    for (std::string* label : {&fields.labYield, &fields.labFinYield, &fields.labLastYearDiv, &fields.labYTDFinDiv,
                               &fields.labAvgPADiv, &fields.labLastFinDiv, &fields.labAvgFinDiv})
        *label = "0.00 ";
    fields.txtTotalDiv = "0.00";
    fields.labDivYear = {};
}

// c and f are two-digit year indexes. Heading slots 0 and 1 take the latest and previous calendar
// year, and slots 2 and 3 the latest and previous financial year. With c = 0, the previous year
// reads from index 99 and shows as "99".
void describeYears(CompanyFields& fields, const CompanyFacts& facts, double price)
{
    const auto& history = facts.Dividends;
    const int c = history.LatestCalendarYear;
    const int f = history.LatestFinancialYear;
    // Dividends none of whose pay dates falls in a counted year leave no
    // year to show.
    if (c < 0 || f < 0) {
        describeNoDividends(fields);
        return;
    }
    const auto& calendar = history.CalendarTotals;
    const auto& financial = history.FinancialTotals;
    const auto priceSingle = static_cast<float>(price);
    fields.labAvgPADiv = Labelled(history.CalendarEstimate, "0.00");
    fields.txtTotalDiv = format(calendar.total(c), "0.00#");
    fields.labLastYearDiv = Labelled(calendar.total(wrapYear(c - 1)), "0.00#");
    fields.labDivYear[1] = format(wrapYear(c - 1), "00");
    fields.labDivYear[0] = format(c, "00");
    fields.labYTDFinDiv = Labelled(financial.total(f), "0.00#");
    fields.labLastFinDiv = Labelled(financial.total(wrapYear(f - 1)), "0.00#");
    fields.labDivYear[3] = format(wrapYear(f - 1), "00");
    fields.labAvgFinDiv = Labelled(history.FinancialEstimate, "0.00#");
    fields.labDivYear[2] = format(f, "00");
    fields.labYield = Labelled(DividendInfo::YearDividendYield(calendar, static_cast<int16_t>(c), priceSingle,
                                                               facts.PaymentsPerYear),
                               "0.00");
    fields.labFinYield = Labelled(DividendInfo::YearDividendYield(financial, static_cast<int16_t>(f), priceSingle,
                                                                  facts.PaymentsPerYear),
                                  "0.00");
}

// Reads the last entry of the dividend list, so the list must not be empty; DescribeCompany checks
// this first. Dividend types 1 and 2 keep their position and any other type maps to 0. A date of 0
// or less gives an empty label and the tag "0".
void describeLatestDividend(CompanyFields& fields, const CompanyFacts& facts)
{
    const auto& latest = facts.Dividends.Dividends.back();
    fields.txtFrankedPercentage = format(latest.FrankPercent, "0.00");
    fields.txtDIV = platform::formatNumber(latest.Amount, "0.00#####");
    fields.cmbDivType = latest.DivType == 1 ? 1 : latest.DivType == 2 ? 2 : 0;
    fields.labExDivDate = latest.ExDate > 0 ? longDate(latest.ExDate, facts.LongDateFormat) : std::string();
    fields.labExDivDateTag = latest.ExDate > 0 ? std::to_string(latest.ExDate) : "0";
    fields.labDivPayDate = latest.PayDate > 0 ? longDate(latest.PayDate, facts.LongDateFormat) : std::string();
    fields.labDivPayDateTag = latest.PayDate > 0 ? std::to_string(latest.PayDate) : "0";
}

// The scale divisor that turns a yearly history row's money into millions.
double yearlyDivisor(const OptionalNumber& rounding)
{
    // A missing unit counts as 0, and 0 or 1000000 divides by 1. The units 1000, 10000 and 100000
    // divide by 1000, 100 and 10. Any other unit divides by 1000000.
    const float unit = rounding ? static_cast<float>(*rounding) : 0.0f;
    if (unit == 0 || unit == 1000000)
        return 1;
    if (unit == 1000)
        return 1000;
    if (unit == 10000)
        return 100;
    if (unit == 100000)
        return 10;
    return 1000000;
}

// Uses the same table as yearlyDivisor, except that a missing, zero or unlisted unit divides by 1.
double olderDivisor(const OptionalNumber& rounding)
{
    const float unit = rounding ? static_cast<float>(*rounding) : 0.0f;
    if (unit == 1000)
        return 1000;
    if (unit == 10000)
        return 100;
    if (unit == 100000)
        return 10;
    return 1;
}

// A value in "0.00", or from 1000 on as the whole number followed by ".00".
std::string twoDecimalsOrWhole(double value, bool whole)
{
    return whole ? format(value, "0") + ".00" : format(value, "0.00");
}

// The titles are in the same row order as yearlyItems, so both lists must change together.
constexpr std::array<const char*, 17> kYearlyTitles = {
    "Price as at June 30 ($)", "Price Growth (%)",        "Book Value per share ($)", "PBV Ratio",
    "Price Earning Ratio",     "Earnings Per Share ($)",  "Earnings Growth (%)",      "PE Growth (PEG)",
    "Debt to Equity Ratio",    "Current Assets (M)",      "Current Liabilities (M)",  "Liquity (M)",
    "Total Assets (M)",        "Total Liabilities (M)",   "Profit after Tax (M)",     "NTA Backing (M)",
    "NTA per share ($)"};

// The yearly grid's items in row order: the field and how it shows.
struct YearlyItem {
    HistoryField field;
    std::string (*show)(double stored, double divisor);
};

// Each show gets the stored value and that year's divisor. The money rows switch to whole-number
// text plus ".00" when the undivided value is 1000 or more; only NTA tests the divided value.
const std::array<YearlyItem, 17>& yearlyItems()
{
    using F = HistoryField;
    static const std::array<YearlyItem, 17> items = {{
        {F::P30June, [](double v, double) { return format(v, "0.00#"); }},
        {F::PriceGrowth, [](double v, double) { return format(v * 100, "0.00"); }},
        {F::BookValue, [](double v, double) { return twoDecimalsOrWhole(v, !(v < 1000)); }},
        {F::PVB, [](double v, double) { return format(v, v < 1 ? "0.00#" : "0.00"); }},
        {F::PERatio, [](double v, double) { return format(v, PERatioPattern(v)); }},
        {F::EPS, [](double v, double) { return format(v, std::abs(v) < 1 ? "0.00#" : "0.00"); }},
        {F::EarnGrowth, [](double v, double) { return format(v * 100, std::abs(v * 100) < 1 ? "0.00#" : "0.00"); }},
        {F::PEG, [](double v, double) { return format(v, std::abs(v) < 1 ? "0.00#" : "0.00"); }},
        {F::DtE, [](double v, double) { return format(v, "0.00"); }},
        {F::CurAsset, [](double v, double d) { return twoDecimalsOrWhole(v / d, !(v < 1000)); }},
        {F::CurLiab, [](double v, double d) { return twoDecimalsOrWhole(v / d, !(v < 1000)); }},
        {F::Liquidity, [](double v, double d) { return twoDecimalsOrWhole(v / d, !(v < 1000)); }},
        {F::Assets, [](double v, double d) { return twoDecimalsOrWhole(v / d, !(v < 1000)); }},
        {F::Liab, [](double v, double d) { return twoDecimalsOrWhole(v / d, !(v < 1000)); }},
        {F::AfterTaxProfit, [](double v, double d) { return twoDecimalsOrWhole(v / d, !(v < 1000)); }},
        {F::NTA, [](double v, double d) { return twoDecimalsOrWhole(v / d, !(v / d < 1000)); }},
        {F::NTAPerS, [](double v, double) { return format(v, v < 2 ? "0.00#" : "0.00"); }},
    }};
    return items;
}

// Grid rows 1 to 19 in order. Rows 3, 4, 7, 9, 18 and 19 are derived in FillFiveYearGrid rather
// than read from storage.
constexpr std::array<const char*, 19> kFiveYearTitles = {
    "Net Tangible Assets (M)",     "Earnings / Share ($)", "Earnings Growth (%)", "Price Earnings Ratio",
    "Debt to Equity Ratio",        "Liquidity Value (M)",  "Liquidity / Share",   "PA Yield (%)",
    "Yield Growth (%)",            "Total Dividend (c)",   "Franking (%)",        "Total Assets (M)",
    "Total Liabilities (M)",       "Current Assets (M)",   "Current liabilities (M)",
    "Non-Current liabilities (M)", "Retained Profit (M)",  "Price as at 30-Jun",  "Price Growth (%)"};

// The older table's items: the grid row each goes to and how it shows.
struct OlderItem {
    int row;
    std::string (*show)(double stored, double divisor);
};

// Lists stored item k and the grid row it fills. Money items are divided by the divisor and shown
// with one decimal. Item 2 is divided by 100, and item 11 is multiplied by 100 through / 0.01.
const std::array<OlderItem, FundamentalTables::kOlderHistoryItems>& olderItems()
{
    auto money = [](double v, double d) { return format(v / d, "0.0"); };
    static const std::array<OlderItem, FundamentalTables::kOlderHistoryItems> items = {{
        {1, money},
        {2, [](double v, double) { return format(v / 100, "0.000"); }},
        {4, [](double v, double) { return format(v, "0.00"); }},
        {5, [](double v, double) { return format(v, "0.00#"); }},
        {6, money},
        {7, [](double v, double) { return format(v, "0.000"); }},
        // The stored yield is a fraction; the last year shows it times 100,
        // read back from this text, so it keeps every digit here.
        {8, [](double v, double) { return platform::generalNumber(v); }},
        {10, [](double v, double) { return format(v, "0.00#"); }},
        {11, [](double v, double) { return format(v / 0.01, "0.00#"); }},
        {12, money},
        {13, money},
        {14, money},
        {15, money},
        {16, money},
        {17, money},
    }};
    return items;
}

// A grid cell's value as its text reads back, so the cell's shown rounding carries into any figure
// derived from it.
double cellValue(const HistoryGrid& grid, int row, int column)
{
    return ReadBack(grid.cell(row, column));
}

} // namespace

// Takes the number at the start of a text, so derived figures use a label's shown digits rather
// than the unrounded value.
double ReadBack(const std::string& text)
{
    return platform::text::leadingNumber(text);
}

// Labels end with a space: Labelled(3.14159, "0.00") gives "3.14 ".
std::string Labelled(double value, const char* pattern)
{
    return format(value, pattern) + " ";
}

// Ratios within 1.5 of zero get a third decimal when it is non-zero.
const char* PERatioPattern(double ratio)
{
    return std::abs(ratio) < 1.5 ? "0.00#" : "0.00";
}

// Splits the comma list into at most 50 fields and names each code from 0 to 8 by the table. A
// code outside that range, or one with a fraction, reads "Not Known". For example, "2,8" gives
// "S&P/ASX Top 50" then "All Ordinaries".
std::vector<std::string> MemberIndexNames(const std::string& memberIndex)
{
    static constexpr std::array<const char*, 9> kNames = {
        "No Index",        "S&P/ASX Top 20",    "S&P/ASX Top 50",    "S&P/ASX Top 100", "S&P/ASX Top 200",
        "S&P/ASX Top 300", "S&P/ASX MidCap 50", "S&P/ASX Small Cap", "All Ordinaries"};
    int last = 0;
    const auto fields = DataFileRoutines::Internal::splitFields(memberIndex, 50, ",", last);
    std::vector<std::string> names;
    for (int i = 0; i <= last && i < static_cast<int>(fields.size()); ++i) {
        const double code = ReadBack(fields[static_cast<std::size_t>(i)]);
        const bool known = code >= 0 && code <= 8 && code == std::floor(code);
        names.emplace_back(known ? kNames[static_cast<std::size_t>(code)] : "Not Known");
    }
    return names;
}

std::string CompanyCode(const CompanyRow& row)
{
    return zTrim(row.Symbol.value_or(std::string()));
}

// Gives the trimmed code, followed by the first 25 characters of the name in brackets when a name
// is stored.
std::string CodeListEntry(const CompanyRow& row)
{
    const std::string code = platform::text::trim(row.Symbol.value_or(std::string()));
    if (!row.CompanyName)
        return code;
    return code + " (" + platform::text::leftChars(*row.CompanyName, 25) + ")";
}

// Returns an empty path for an empty code, for a code holding a slash, backslash or NUL, and for
// "." or "..". With guardDeviceName, a stem that IsSafeFileStem rejects gets "!" added before
// ".EOD".
std::string PriceFilePath(const std::string& dataFolder, const std::string& code, bool guardDeviceName)
{
    if (code.empty() || code.find_first_of(std::string("/\\\0", 3)) != std::string::npos || code == "." ||
        code == "..")
        return {};
    const std::string stem = guardDeviceName && !DataFileRoutines::IsSafeFileStem(code) ? code + "!" : code;
    return platform::paths::join(dataFolder, stem + ".EOD");
}

CompanyFields DescribeCompany(const CompanyRow& row, const CompanyFacts& facts)
{
    CompanyFields fields;
    fields.Code = CompanyCode(row);
    // Requires both a positive count and a non-empty list, because describeLatestDividend reads
    // the list's last entry.
    const bool hasDividends = facts.DividendCount >= 1 && !facts.Dividends.Dividends.empty();
    fields.btnMoreDetail = hasDividends;
    if (!hasDividends) {
        describeNoDividends(fields);
        fields.txtDIV = "0.00";
    }

    // The name is cut to 39 characters; without a stored name, the code shows instead.
    fields.txtCompanyName =
        row.CompanyName ? platform::text::leftChars(*row.CompanyName, 39) : fields.Code;
    fields.txtWebURL = row.URL.value_or(std::string());

    int64_t sectorNumber = 0;
    // The sector position comes from the caller's lookup when one is given, else 0. sectorNumber
    // stays 0 without a sector, and that 0 still feeds the industry group lookup.
    if (row.GICSSector) {
        const auto sector = static_cast<int32_t>(platform::roundHalfEven(*row.GICSSector));
        fields.cmbGICSSector = facts.SectorPosition ? facts.SectorPosition(sector) : 0;
        sectorNumber = FundamentalTables::LookupSector(sector);
    }
    // A missing or 0 industry picks position 0 and -1 picks 1; any other value is looked up
    // through its industry group code.
    if (!row.GICSIndustry || *row.GICSIndustry == 0) {
        fields.cmbGICSIndustry = 0;
    } else if (*row.GICSIndustry == -1) {
        fields.cmbGICSIndustry = 1;
    } else {
        const int32_t group = FundamentalTables::IndustryGroupCode(
            sectorNumber, static_cast<int64_t>(platform::roundHalfEven(*row.GICSIndustry)));
        fields.cmbGICSIndustry = facts.IndustryGroupPosition ? facts.IndustryGroupPosition(group) : 0;
    }
    // A missing member index reads as "0", which shows "No Index".
    fields.cmbMemberIndex = MemberIndexNames(row.MemberIndex.value_or("0"));

    fields.labLastPrice = platform::formatNumber(facts.LastClose, "0.00#") + " ";
    // The first record date shows only when there is a positive last close.
    fields.labFirstDataRecord = facts.LastClose > 0 ? longDate(facts.FirstDate, "DD-MMM-YYYY") : std::string();
    fields.cmbSellShort = yesNoPosition(row.ShortSell);
    fields.cmbOptionsAvailable = yesNoPosition(row.Options);
    fields.cmbCFDAvailable = yesNoPosition(row.CFD);
    fields.txtMainActivity = row.CompanyProfile ? zTrim(*row.CompanyProfile) : std::string();
    fields.txtExchange = row.Market ? zTrim(*row.Market) : std::string();
    fields.txtCountry = row.Country ? zTrim(*row.Country) : std::string();

    // The price below is read back from the label, so it carries the label's rounding: a last
    // close of 1.23456 shows "1.235 " and 1.235 is the price used.
    const double price = ReadBack(fields.labLastPrice);
    fields.txtSOI = row.SharesOnIssue ? format(*row.SharesOnIssue, "0") : "0";
    // Market cap in millions: 2,000,000 shares at 1.50 give "3.00 ".
    fields.labMarketCap = row.SharesOnIssue ? Labelled(*row.SharesOnIssue * price / 1000000, "0.00#") : "0.00 ";
    fields.txtEPS = row.EPS ? format(*row.EPS, "0.00#") : "0.00";
    fields.txtPaidValue = row.PaidValue && *row.PaidValue != 0 ? format(*row.PaidValue, "0.00") : "Fully Paid";
    // The P/E shows only for a positive EPS: a price of 3.00 with an EPS of 0.25 gives "12.00 ".
    fields.labPERatio = row.EPS && *row.EPS > 0 ? Labelled(price / *row.EPS, PERatioPattern(price / *row.EPS)) : "0.00 ";

    if (hasDividends) {
        describeYears(fields, facts, price);
        describeLatestDividend(fields, facts);
    }
    // The next dividend starts as "T.B.A", which typedFigure reads as 0, so the expected yield
    // shows "0.00 ".
    fields.txtNextDiv = "T.B.A";
    fields.labCurrentYield = YieldText(fields.txtDIV, fields.labLastPrice);
    fields.labExpectedYield = YieldText(fields.txtNextDiv, fields.labLastPrice);
    fields.labReportDate = row.RecordUpdated && *row.RecordUpdated > 0
                               ? longDate(platform::toInt32(*row.RecordUpdated), facts.LongDateFormat)
                               : std::string();
    // The length is tested before trimming; a cycle text of two characters or fewer shows "Not
    // Specified".
    fields.labDivCycle =
        facts.CycleText.size() > 2 ? platform::text::trim(facts.CycleText) : std::string("Not Specified");
    return fields;
}

// A typed text that is no number gives kNotWorkedOut. Otherwise the yield shows only when both the
// dividend and the price are positive: 0.10 at 2.00 gives "5.00 ".
std::string YieldText(const std::string& dividend, const std::string& price)
{
    const std::optional<double> amount = typedFigure(dividend);
    if (!amount)
        return kNotWorkedOut;
    const double last = ReadBack(price);
    return *amount > 0 && last > 0 ? Labelled(*amount / last * 100, "0.00") : "0.00 ";
}

// A typed EPS that is no number gives kNotWorkedOut; zero or negative earnings give "0.00 ".
std::string PERatioText(const std::string& earnings, const std::string& price)
{
    const std::optional<double> eps = typedFigure(earnings);
    if (!eps)
        return kNotWorkedOut;
    if (!(*eps > 0))
        return "0.00 ";
    const double ratio = ReadBack(price) / *eps;
    return Labelled(ratio, PERatioPattern(ratio));
}

// The share count times the read-back price, in millions, with no test on the sign of either.
std::string MarketCapText(const std::string& shares, const std::string& price)
{
    const std::optional<double> count = typedFigure(shares);
    if (!count)
        return kNotWorkedOut;
    return Labelled(ReadBack(price) * *count / 1000000, "0.00#");
}

// A text that is empty after trimming gives an empty address.
std::string WebAddress(const std::string& text)
{
    const std::string trimmed = platform::text::trim(text);
    if (trimmed.empty())
        return {};
    const std::string lower = platform::text::lower(trimmed);
    // A secure address keeps its scheme rather than gain a second one.
    const bool hasScheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    return hasScheme ? lower : "http://" + trimmed;
}

// Row 0 holds "Items" and then the years from firstYear, one per column. Every item row starts at
// "0.00", which stays wherever a year or item has no stored value.
HistoryGrid SetUpYearlyGrid(int32_t firstYear)
{
    HistoryGrid grid;
    grid.cell(0, 0) = "Items";
    for (int column = 1; column < kGridColumns; ++column)
        grid.cell(0, column) = std::to_string(firstYear + column - 1);
    for (std::size_t item = 0; item < kYearlyTitles.size(); ++item) {
        const int row = static_cast<int>(item) + 1;
        grid.cell(row, 0) = kYearlyTitles[item];
        for (int column = 1; column < kGridColumns; ++column)
            grid.cell(row, column) = "0.00";
    }
    return grid;
}

YearlyHistory FillYearlyGrid(const std::vector<HistoryYear>& years, float lastClose)
{
    YearlyHistory result;
    float latestJunePrice = 0;
    if (years.empty()) {
        result.Grid = SetUpYearlyGrid(2000);
    } else {
        const OptionalNumber& lastYear = years.back()[HistoryField::Year];
        int32_t firstYear = lastYear ? platform::toInt32(*lastYear) - 5 : 2000;
        if (firstYear < 2000)
            firstYear = 2000;
        result.Grid = SetUpYearlyGrid(firstYear);
        for (const HistoryYear& year : years) {
            // The divisor is worked out per entry from that year's own rounding unit.
            const double divisor = yearlyDivisor(year[HistoryField::Rounding]);
            const OptionalNumber& number = year[HistoryField::Year];
            if (!number)
                continue;
            const int32_t value = platform::toInt32(*number);
            if (value < firstYear || value > firstYear + 5)
                continue;
            const int column = value - firstYear + 1;
            const auto& items = yearlyItems();
            for (std::size_t item = 0; item < items.size(); ++item)
                if (const OptionalNumber& stored = year[items[item].field])
                    result.Grid.cell(static_cast<int>(item) + 1, column) = items[item].show(*stored, divisor);
            const OptionalNumber& june = year[HistoryField::P30June];
            if (june && *june > 0)
                latestJunePrice = static_cast<float>(*june);
        }
    }
    const float growth = latestJunePrice > 0 ? (lastClose - latestJunePrice) / latestJunePrice * 100.0f : 0.0f;
    result.labPriceGrowth = Labelled(growth, "0.00");
    return result;
}

// The year headings start at startYear. Without a start year they start five years before today's
// year, so today in 2020 gives 2015 as the first column.
HistoryGrid SetUpFiveYearGrid(int32_t startYear, int32_t today)
{
    HistoryGrid grid;
    const int32_t yearBefore = startYear > 0 ? startYear - 1 : DateFunctions::SplitDate(today).year - 5;
    grid.cell(0, 0) = "Click Item for Chart";
    for (int column = 1; column < kGridColumns; ++column)
        grid.cell(0, column) = std::to_string(yearBefore + column);
    for (std::size_t item = 0; item < kFiveYearTitles.size(); ++item)
        grid.cell(static_cast<int>(item) + 1, 0) = kFiveYearTitles[item];
    return grid;
}

HistoryGrid FillFiveYearGrid(const std::optional<OlderHistoryRow>& row, const FiveYearFacts& facts)
{
    // A row without a usable first year shows like no row at all.
    if (!row || !row->StartYr || *row->StartYr <= 0)
        return SetUpFiveYearGrid(0, facts.Today);
    const int32_t startYear = platform::toInt32(*row->StartYr);
    HistoryGrid grid = SetUpFiveYearGrid(startYear, facts.Today);
    const double divisor = olderDivisor(row->Rounding_05);

    // lastYear is column 6's heading. completed is 5 once today is past 1 July of that year, and 4
    // before then. With startYear 2015, column 6 is 2020.
    const int32_t lastYear = static_cast<int32_t>(ReadBack(grid.cell(0, 6)));
    const int completed = facts.Today > DateFunctions::MakeDate(lastYear, 7, 1) ? 5 : 4;
    std::array<float, 6> junePrices{};
    // Asks CloseOnDate for the 30 June close of each year up to completed, passing whether that
    // year comes before the last one requested. Without CloseOnDate, the prices stay 0.
    for (int i = 0; i <= completed; ++i) {
        int32_t date = DateFunctions::MakeDate(startYear + i, 6, 30);
        if (facts.CloseOnDate)
            junePrices[static_cast<std::size_t>(i)] = facts.CloseOnDate(date, i < completed);
    }

    // Every stored item fills its row in every year column; a missing value shows "0".
    const auto& items = olderItems();
    for (int k = 0; k < FundamentalTables::kOlderHistoryItems; ++k)
        for (int column = 1; column < kGridColumns; ++column) {
            const OptionalNumber& stored = row->value(k, column);
            grid.cell(items[std::size_t(k)].row, column) =
                stored ? items[std::size_t(k)].show(*stored, divisor) : std::string("0");
        }

    // Dividend totals for row 10: a year from 2000 indexes year - 2000, an earlier one year -
    // 1900, and the index is clamped at 0, so 2018 uses 18. A zero total leaves the stored text in
    // place.
    for (int column = 1; column <= completed + 1; ++column) {
        const auto year = static_cast<int32_t>(ReadBack(grid.cell(0, column)));
        int index = year > 1999 ? year - 2000 : year - 1900;
        if (index < 0)
            index = 0;
        const float total = facts.CalendarTotals ? facts.CalendarTotals->total(index) : 0.0f;
        if (total != 0)
            grid.cell(10, column) = platform::formatNumber(total, "0.00#");
    }

    // Row 18 holds the June prices. While the last year is not finished, column 6 shows "0.00".
    for (int i = 0; i <= completed; ++i)
        grid.cell(18, i + 1) = platform::formatNumber(junePrices[static_cast<std::size_t>(i)], "0.00#");
    if (completed == 4)
        grid.cell(18, 6) = "0.00";

    // The P/E in row 4 is the June price in row 18 over the EPS in row 2, for the first five
    // columns only.
    for (int column = 1; column <= 5; ++column) {
        const double eps = cellValue(grid, 2, column);
        grid.cell(4, column) = eps != 0 ? format(cellValue(grid, 18, column) / eps, "0.00") : "0.00";
    }
    grid.cell(4, 6) = "0.00";

    // Row 6 is shown already divided, so it is multiplied back by the divisor before dividing by
    // the shares in thousands.
    const double shares = ReadBack(facts.SharesOnIssueText);
    for (int column = 1; column < kGridColumns; ++column)
        grid.cell(7, column) =
            shares != 0 ? format(cellValue(grid, 6, column) * divisor / (shares / 1000), "0.000") : "0.00";

    // For the first five columns, the yield in row 8 is the dividend in row 10 over the June price
    // times 100. Column 6 turns the stored fraction, kept at full digits, into a percentage.
    for (int column = 1; column <= 5; ++column) {
        const double price = cellValue(grid, 18, column);
        grid.cell(8, column) = price != 0 ? format(cellValue(grid, 10, column) / price * 100, "0.00") : "0.00";
    }
    const double storedYield = cellValue(grid, 8, 6);
    grid.cell(8, 6) = storedYield != 0 ? format(storedYield * 100, "0.00") : "0.00";

    // Growth rows 3, 9 and 19 show the change of rows 2, 8 and 18 from the previous column: 0.40
    // then 0.50 gives "25.00". The first column shows "-", and a previous value of 0 gives "0.00".
    for (const auto& [target, source] : {std::pair{3, 2}, std::pair{9, 8}, std::pair{19, 18}}) {
        grid.cell(target, 1) = "-";
        for (int column = 2; column < kGridColumns; ++column) {
            const double previous = cellValue(grid, source, column - 1);
            const double value = cellValue(grid, source, column);
            grid.cell(target, column) = previous != 0 ? format((value - previous) / previous * 100, "0.00") : "0.00";
        }
    }

    // With no dividend in the last year, each of the first five columns widens by a fifth of
    // column 6's width.
    if (cellValue(grid, 10, 6) == 0)
        for (int column = 1; column <= 5; ++column)
            grid.ColumnTwips[std::size_t(column)] = static_cast<int>(platform::roundHalfEven(
                grid.ColumnTwips[std::size_t(column)] + grid.ColumnTwips[6] / 5.0));
    return grid;
}

// Each column's heading year becomes 30 June of that year, paired with the row's value as its text
// reads back.
ItemSeries HistoryItemSeries(const HistoryGrid& grid, int row)
{
    ItemSeries series;
    for (int column = 1; column < kGridColumns; ++column) {
        const auto year = platform::toInt16(std::trunc(ReadBack(grid.cell(0, column))));
        series.Dates[std::size_t(column - 1)] = DateFunctions::MakeDate(year, 6, 30);
        series.Values[std::size_t(column - 1)] = ReadBack(grid.cell(row, column));
    }
    return series;
}

} // namespace CompanyDisplay
