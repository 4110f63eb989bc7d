/*
 * Converts portfolio codes to and from display text, passes transaction data between dialogs
 * through one shared static, guards against duplicate instrument codes, and chooses the
 * capital-gains rule for a sale. The text tables are indexed by code, and lookups compare trimmed
 * capitals, falling back to 0 or to a default text. The duplicate check walks PortfolioStore's
 * holding summaries from index 1 and reports the first clash in a message box. The tax rule reads
 * a flat rate from the portfolio database, then picks a rule from the profit, the holding period
 * and the purchase and sale dates. The quarterly CPI table supplies the indexation factor.
 */
#include <portfolio/PortfolioRoutines.h>

#include <portfolio/PortfolioStore.h>

#include <common/DataBaseDef.h>
#include <common/DateFunctions.h>

#include <tqmain/tqmain.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <array>
#include <cmath>
#include <iterator>
#include <string_view>

namespace PortfolioRoutines {

namespace {

using platform::text::trim;
using platform::text::upper;

// An entry's position is its stored code, and both the Text and Code lookups depend on this order.
constexpr std::array<const char*, 12> kSecurityTypes = {"Unknown", "Share",    "Option",   "Warrant",
                                                        "Fixed Int", "Trust",  "Futures",  "Fut Opts",
                                                        "Index",   "UnListed", "CFD",      "ISF"};
constexpr std::array<const char*, 15> kSubTypes = {"Ord",       "Cont",      "Pref",      "C_Opt",   "Rights",
                                                   "Conv_Note", "Unsc_Note", "Debenture", "Cap_Issue", "Pre_Ord",
                                                   "Special",   "Call",      "Put",       "Listed",  "UnList"};
constexpr std::array<const char*, 2> kPositions = {"Long", "Short"};

// A negative or out-of-range code gives other instead of reading past the table.
template <std::size_t N>
std::string textOf(const std::array<const char*, N>& table, int16_t code, const char* other)
{
    return code >= 0 && static_cast<std::size_t>(code) < N ? table[static_cast<std::size_t>(code)] : other;
}

// The first entry whose capitals equal the trimmed capitals of text; 0 for
// none.
template <std::size_t N>
int16_t codeOf(const std::array<const char*, N>& table, const std::string& text)
{
    // Only the input is trimmed; table entries are compared in capitals as written. Because 0 is
    // also a real entry, an unmatched text is indistinguishable from entry 0: it reads as
    // "Unknown" for security types, "Ord" for sub-types and "Long" for positions.
    const std::string wanted = upper(trim(text));
    for (std::size_t i = 0; i < N; ++i)
        if (upper(table[i]) == wanted)
            return static_cast<int16_t>(i);
    return 0;
}

std::string key(const std::string& text)
{
    return upper(trim(text));
}

} // namespace

std::string SecurityTypeText(int16_t code) { return textOf(kSecurityTypes, code, "Unknown"); }
int16_t SecurityTypeCode(const std::string& text) { return codeOf(kSecurityTypes, text); }
std::string SubTypeText(int16_t code) { return textOf(kSubTypes, code, "Unknown"); }

// Unlike the other lookups, this one rewrites the caller's text to its trimmed capitals. For
// example, " c_opt " becomes "C_OPT" and gives 3.
int16_t SubTypeCode(std::string& text)
{
    text = key(text);
    return codeOf(kSubTypes, text);
}

// An unknown position shows as empty text rather than "Unknown".
std::string PositionText(int16_t code) { return textOf(kPositions, code, ""); }
int16_t PositionCode(const std::string& text) { return codeOf(kPositions, text); }

std::string TradeTypeText(int16_t code)
{
    switch (code) {
    case kTradeEnter: return "Enter";
    case kTradeDividend: return "Dividend";
    case kTradeBonus: return "Bonus";
    case kTradeRights: return "Right";
    case kTradeExit: return "Exit";
    default: return "";
    }
}

// One handover for the whole program, built on first use and shared by every caller.
TransactionHandOver& transactionHandOver()
{
    static TransactionHandOver handOver;
    return handOver;
}

// Resets the entry to defaults. When the dialog was opened for a new position from a chart, the
// instrument's identity fields and expiry carry over while everything else is cleared.
void ClearTransactionEntry()
{
    auto& handOver = transactionHandOver();
    TransactionEntry fresh;
    if (handOver.TransactionDialogMode == kNewPositionFromChart) {
        const TransactionEntry& chart = handOver.Entry;
        fresh.ASXCode = chart.ASXCode;
        fresh.Market = chart.Market;
        fresh.CompanyName = chart.CompanyName;
        fresh.SecurityType = chart.SecurityType;
        fresh.SecuritySubType = chart.SecuritySubType;
        fresh.ExpiryDate = chart.ExpiryDate;
    }
    handOver.Entry = fresh;
}

// Code and market must match, ignoring case and surrounding spaces, and in Warning mode that alone
// is a clash. Otherwise the position must match too, and the types must fall in the same class:
// ISF clashes only with ISF, CFD only with CFD, and any other type with any other type. For
// example, a Long Share already held blocks a Long Option with the same code, but not a Long CFD.
bool HoldingsClash(const HoldingTexts& wanted, const HoldingTexts& held, DuplicateCheck mode)
{
    if (key(held.code) != key(wanted.code) || key(held.market) != key(wanted.market))
        return false;
    if (mode == DuplicateCheck::Warning)
        return true;
    if (key(held.position) != key(wanted.position))
        return false;
    const std::string wantedType = key(wanted.securityType);
    const std::string type = key(held.securityType);
    const bool ownClass = wantedType == "ISF" || wantedType == "CFD";
    return ownClass ? type == wantedType : type != "ISF" && type != "CFD";
}

// Warning mode shows an information box; any other mode shows a critical one.
void ShowDuplicateCode(DuplicateCheck mode)
{
    platform::Beep();
    if (mode == DuplicateCheck::Warning)
        platform::MsgBox("Warning: This CODE with this position already exists. You will\r\n"
                         "have to change the code or the position taken (Long/Short) or\r\n"
                         "select an allowable security type (eg: Share, CFD or ISF).",
                         platform::MB_OKOnly | platform::MB_Information, "Existing Instrument Code");
    else
        platform::MsgBox("This instrument CODE already exists in the portfolio and\r\n"
                         "therefore you can not add/edit this transaction.\r\n"
                         "The transaction will need to be added directly to the\r\n"
                         "existing code.",
                         platform::MB_OKOnly | platform::MB_Critical, "Existing Instrument Code");
}

// Holdings run from 1 to HoldingCount because ReadHoldings leaves slot 0 blank. The check stops
// and shows the message at the first clash, and true means a clash was found.
bool CheckDuplicateCode(const std::string& code, const std::string& market, const std::string& position,
                        const std::string& securityType, DuplicateCheck mode)
{
    const auto& state = PortfolioStore::portfolioState();
    const HoldingTexts wanted{code, market, position, securityType};
    for (int k = 1; k <= state.HoldingCount; ++k) {
        const auto& holding = state.HoldingSummaries[static_cast<std::size_t>(k)];
        if (HoldingsClash(wanted, {holding.ASXCode, holding.Market, holding.TradePosition, holding.SecurityType},
                          mode)) {
            ShowDuplicateCode(mode);
            return true;
        }
    }
    return false;
}

// Returns the first non-blank of the trimmed company name and the trimmed fallback; if both are
// blank, it returns the code passed through Proper.
std::string DisplayName(const std::string& companyName, const std::string& code, const std::string& fallback)
{
    if (std::string name = trim(companyName); !name.empty())
        return name;
    if (std::string given = trim(fallback); !given.empty())
        return given;
    return tqdates::takeText(Proper(code.c_str()));
}

std::string HoldingDisplayName(int index, const std::string& fallback)
{
    const auto& holding = PortfolioStore::portfolioState().holding(index);
    return DisplayName(holding.CompanyName, holding.ASXCode, fallback);
}

// Reads the first row only. A missing record set, no rows, or a value that is not positive all
// give 0, which the rule chooser treats as no flat rate.
float ReadFlatTax()
{
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    auto rows = database.openRecordset("Select FlatTax from tblPersonalDetails");
    if (!rows || rows->eof())
        return 0;
    const double flatTax = rows->field("FlatTax").toDouble();
    return flatTax > 0 ? static_cast<float>(flatTax) : 0.0f;
}

// ---- Capital-gains rule --------------------------------------------------------

namespace {

// One CPI figure per quarter, keyed by the quarter's last day.
struct QuarterIndex {
    int year;
    int month; // the quarter's last month
    int day;
    float cpi;
};

// The September 1985 to June 1999 quarters, each named by its last day.
constexpr QuarterIndex kQuarters[] = {
    {1985, 9, 30, 71.3f},   {1985, 12, 31, 72.7f},  {1986, 3, 31, 74.4f},   {1986, 6, 30, 75.6f},
    {1986, 9, 30, 77.7f},   {1986, 12, 31, 79.8f},  {1987, 3, 31, 81.4f},   {1987, 6, 30, 82.6f},
    {1987, 9, 30, 84.0f},   {1987, 12, 31, 85.5f},  {1988, 3, 31, 87.0f},   {1988, 6, 30, 88.5f},
    {1988, 9, 30, 90.2f},   {1988, 12, 31, 92.0f},  {1989, 3, 31, 92.9f},   {1989, 6, 30, 95.2f},
    {1989, 9, 30, 97.4f},   {1989, 12, 31, 99.2f},  {1990, 3, 31, 100.9f},  {1990, 6, 30, 102.5f},
    {1990, 9, 30, 103.3f},  {1990, 12, 31, 106.0f}, {1991, 3, 31, 105.8f},  {1991, 6, 30, 106.0f},
    {1991, 9, 30, 106.6f},  {1991, 12, 31, 107.6f}, {1992, 3, 31, 107.6f},  {1992, 6, 30, 107.3f},
    {1992, 9, 30, 107.4f},  {1992, 12, 31, 107.9f}, {1993, 3, 31, 108.9f},  {1993, 6, 30, 109.3f},
    {1993, 9, 30, 109.8f},  {1993, 12, 31, 110.0f}, {1994, 3, 31, 110.4f},  {1994, 6, 30, 111.2f},
    {1994, 9, 30, 111.9f},  {1994, 12, 31, 112.8f}, {1995, 3, 31, 114.7f},  {1995, 6, 30, 116.2f},
    {1995, 9, 30, 117.6f},  {1995, 12, 31, 118.5f}, {1996, 3, 31, 119.0f},  {1996, 6, 30, 119.8f},
    {1996, 9, 30, 120.1f},  {1996, 12, 31, 120.3f}, {1997, 3, 31, 120.5f},  {1997, 6, 30, 120.2f},
    {1997, 9, 30, 120.8f},  {1997, 12, 31, 121.0f}, {1998, 3, 31, 121.5f},  {1998, 6, 30, 121.9f},
    {1998, 9, 30, 122.0f},  {1998, 12, 31, 122.3f}, {1999, 3, 31, 122.6f},  {1999, 6, 30, 123.9f},
};
constexpr float kFrozenCpi = 124.1f; // the September 1999 quarter and after

int32_t dateOf(int year, int month, int day)
{
    return DateFunctions::MakeDate(year, month, day);
}

} // namespace

// Scans the quarters in order and returns the first whose last day is on or after date, so a date
// takes the figure of the quarter containing it. A date before the first quarter takes the first
// figure, and one after the last takes kFrozenCpi. Every call rebuilds each quarter's date through
// MakeDate.
float QuarterCPI(int32_t date)
{
    for (const auto& quarter : kQuarters)
        if (dateOf(quarter.year, quarter.month, quarter.day) >= date)
            return quarter.cpi;
    return kFrozenCpi;
}

float IndexationFactor(int32_t dateOfPurchase, int32_t dateOfSale)
{
    // For example, a sale CPI of 106.0 over a purchase CPI of 100.9 gives 1.05054, which formats
    // to "1.051". A falling CPI is floored at a factor of 1.
    const float ratio = QuarterCPI(dateOfSale) / QuarterCPI(dateOfPurchase);
    const float factor = static_cast<float>(platform::text::leadingNumber(platform::formatNumber(ratio, "0.000")));
    return factor < 1.0f ? 1.0f : factor;
}

// The checks run in order and the first that holds wins. A profit of zero or less is a loss. A
// positive flat rate is returned itself as the rule. A short holding takes the twelve-month rule.
// After that, the purchase date against the CGT start and the indexation freeze picks pre-CGT,
// discount or indexed. Only sales that straddle the freeze compare the two gains.
float ChooseTaxRuleWithFlatTax(int32_t dateOfPurchase, int32_t dateOfSale, Currency originalCost, Currency profit,
                               float flatTax)
{
    if (profit <= Currency())
        return kRuleLoss;
    if (flatTax > 0)
        return flatTax;
    // Both ends of the period count, so a sale on the day of purchase is 1 day held and 365 days
    // still takes the twelve-month rule.
    const int32_t daysHeld = dateOfSale - dateOfPurchase + 1;
    if (daysHeld <= 365)
        return kRuleTwelveMonths;
    const int32_t cgtStart = dateOf(1985, 9, 19);
    const int32_t indexFrozen = dateOf(1999, 9, 30);
    if (dateOfPurchase <= cgtStart)
        return kRulePreCgt;
    if (dateOfPurchase > indexFrozen)
        return kRuleDiscount;
    if (dateOfSale <= indexFrozen)
        return kRuleIndexed;
    // The smaller taxable gain: the indexed gain against half the profit.
    const float factor = IndexationFactor(dateOfPurchase, dateOfSale);
    // The factor has three decimals; read it as such, not as the nearest
    // single.
    const double exactFactor = std::round(static_cast<double>(factor) * 1000.0) / 1000.0;
    const Currency indexedCost = PortfolioStore::Times(originalCost, exactFactor);
    const Currency indexedGain = profit - (indexedCost - originalCost);
    // For example, a cost of 1000, a profit of 400 and a factor of 1.100 give an indexed cost of
    // 1100 and an indexed gain of 300. Since 600 is not below 400, the discount rule is chosen.
    return 2 * indexedGain.raw() < profit.raw() ? kRuleIndexedChosen : kRuleDiscountChosen;
}

float ChooseTaxRule(int32_t dateOfPurchase, int32_t dateOfSale, Currency originalCost, Currency profit)
{
    // A loss is never taxed at the flat rate, so the flat tax is read only
    // for a gain.
    if (profit <= Currency())
        return kRuleLoss;
    // Runs a query on the portfolio database through ReadFlatTax on every call that has a gain.
    return ChooseTaxRuleWithFlatTax(dateOfPurchase, dateOfSale, originalCost, profit, ReadFlatTax());
}

} // namespace PortfolioRoutines
