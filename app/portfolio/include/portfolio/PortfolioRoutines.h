#pragma once
// The small routines every portfolio window shares: the code tables of an
// instrument's security type, sub type, position and trade type and their
// stored texts; the transaction being entered (TransactionEntry) that the
// portfolio windows hand to the transaction dialog; the duplicate-holding
// rule; the name a holding is shown under; and the capital-gains rule of a
// sold parcel with its CPI indexation.
//
// The database and the grids hold the texts; the codes live only in memory
// (the transaction entry, the dialog's lists, a chart's header).

#include <platform/db/value.h>

#include <cstdint>
#include <functional>
#include <string>

namespace PortfolioRoutines {

using platform::db::Currency;

// ---- Code tables -------------------------------------------------------------

// Codes outside the tables give "Unknown" (security type and sub type) or
// an empty text (position, trade type). Reading a text back compares it
// trimmed and upper-cased; a text outside the table reads as 0.
std::string SecurityTypeText(int16_t code);
int16_t SecurityTypeCode(const std::string& text);
std::string SubTypeText(int16_t code);
// Leaves the text trimmed and upper-cased in the caller's variable.
int16_t SubTypeCode(std::string& text);
std::string PositionText(int16_t code);
int16_t PositionCode(const std::string& text);
std::string TradeTypeText(int16_t code);

// The trade type of a transaction row: the four purchases that bring units
// into a parcel, and the sale that closes it.
enum TradeTypeCode : int16_t {
    kTradeEnter = 0,
    kTradeDividend = 1,
    kTradeBonus = 2,
    kTradeRights = 3,
    kTradeExit = 9,
};

inline constexpr int16_t kSecurityTypeCFD = 10;
inline constexpr int16_t kSecurityTypeISF = 11;

// ---- The transaction being entered -------------------------------------------

// The one shared record that carries a transaction between the window that
// asks for it and the transaction dialog. Texts are held trimmed; the widths
// are those the database columns and the dialog's boxes keep.
struct TransactionEntry {
    std::string ASXCode;         // 20 characters
    std::string Market;          // 20
    int16_t SecurityType = 0;
    int16_t SecuritySubType = 0;
    int16_t TradePosition = 0;   // 0 long, 1 short
    std::string CompanyName;     // 30
    int16_t PSerial = 0;         // parcel within the holding
    int16_t TSerial = 0;         // transaction within the parcel
    int16_t TradeType = 0;
    int32_t DateOfPurchase = 0;  // for an exit, the parcel's purchase date
    int32_t DateOfSale = 0;      // 0 unless an exit
    Currency UnitPrice;
    double NumOfUnits = 0;
    Currency CostOFUnits;        // units at the unit price, before costs
    Currency Brokerage;
    Currency GST;
    Currency StampDuty;
    Currency NetProceeds;        // paid or received, costs included
    int16_t SharesPerContract = 1;
    int16_t Broker = 0;
    int32_t ExpiryDate = 0;
    Currency Profit;
    Currency OriginalCost;       // cost of the parcel a sale closes
    Currency OriginalGST;
    double TaxRule = 0;          // capital-gains rule code of a sale
    std::string TransactionNum;  // 20
    std::string SRN;             // 20
    std::string HIN;             // 20
    int16_t TradeAt = 0;         // 0 entered at full value, 1 on margin
    float OutlayMargin = 100;    // percent of the full value
    Currency OutlayAmount;
    Currency OutlayCosts;
    Currency OutlayTotal;
};

// Modes of the transaction dialog.
enum TransactionMode : int16_t {
    kNoTransaction = 0,
    kNewPosition = 1,
    kNewTransaction = 2,
    kEditTransaction = 3,
    kExitParcel = 4,
    kExitHolding = 5,
    kNewPositionFromChart = 6,
};

// The shared entry and the dialog's mode and answer (-1 confirmed, 0
// cancelled): the caller resets and fills the entry, sets the mode, shows
// the dialog modally and sets the mode back to 0. A caller that stores the
// entry gives StoreEntry (TransactionDialog::Show): the dialog's OK runs it
// on the filled entry and closes only when it answers true, so an entry the
// portfolio could not take stays in the open dialog as typed.
struct TransactionHandOver {
    TransactionEntry Entry;
    int16_t TransactionDialogMode = kNoTransaction;
    int16_t TransactionDialogResult = 0;
    std::function<bool()> StoreEntry;
    bool EntryStored = false; // StoreEntry ran and answered true
};
TransactionHandOver& transactionHandOver();

// Resets the shared entry; in mode 6 the instrument the chart put there
// (code, market, name, expiry and both type codes) stays.
void ClearTransactionEntry();

// ---- Entry checks ------------------------------------------------------------

enum class DuplicateCheck : int16_t { Blocking = 0, Warning = 1 };

// True, after the "Existing Instrument Code" message, when a holding of the
// open portfolio clashes with the code, market, position and security type
// text. Blocking: one code and market may be held once per position in each
// of three classes (CFD, ISF, every other type together). Warning: any
// holding of the code and market clashes, whatever its position and type.
bool CheckDuplicateCode(const std::string& code, const std::string& market, const std::string& position,
                        const std::string& securityType, DuplicateCheck mode);
// The rule alone, for one holding (its texts as stored): whether it clashes
// with the code, market, position and type. Texts compare trimmed and
// without case.
struct HoldingTexts {
    std::string code;
    std::string market;
    std::string position;
    std::string securityType;
};
bool HoldingsClash(const HoldingTexts& wanted, const HoldingTexts& held, DuplicateCheck mode);
// The beep and the "Existing Instrument Code" message of a clash.
void ShowDuplicateCode(DuplicateCheck mode);

// The holding's trimmed name, else the trimmed fallback, else its code in
// proper case. index is 1-based into the open portfolio's holdings.
std::string HoldingDisplayName(int index, const std::string& fallback);
// The same for any holding record.
std::string DisplayName(const std::string& companyName, const std::string& code, const std::string& fallback);

// The open portfolio's flat tax rate in percent (tblPersonalDetails), 0
// when it is not above 0, when the table has no row or when no portfolio
// is open.
float ReadFlatTax();

// ---- Capital-gains rule and CPI indexation -----------------------------------

// Rule codes stored in tblTransactions.TaxRule; a positive code is a flat
// tax rate in percent.
enum TaxRuleCode : int16_t {
    kRuleLoss = -1,
    kRuleTwelveMonths = -2,
    kRulePreCgt = -3,
    kRuleDiscount = -4,
    kRuleIndexed = -5,
    kRuleIndexedChosen = -6,
    kRuleDiscountChosen = -7,
    kRuleNoTax = -8, // set only by the user in the tax window
};

// The rule of a sold parcel, with the open portfolio's flat tax.
float ChooseTaxRule(int32_t dateOfPurchase, int32_t dateOfSale, Currency originalCost, Currency profit);
// The same with the flat tax given.
float ChooseTaxRuleWithFlatTax(int32_t dateOfPurchase, int32_t dateOfSale, Currency originalCost, Currency profit,
                               float flatTax);
// CPI of the sale quarter over that of the purchase quarter, to three
// decimals, never below 1.
float IndexationFactor(int32_t dateOfPurchase, int32_t dateOfSale);
// The consumer price index of the quarter a date falls in: 71.3 up to the
// September 1985 quarter, 124.1 from July 1999 on.
float QuarterCPI(int32_t date);

} // namespace PortfolioRoutines
