#pragma once
// The transactions of a holding without the window: its tblTransactions
// rows as parcels (a purchase row per parcel, a sale row closing it, a
// remainder row after a partial sale), the figures the security window
// shows of them, and the stores of adding and editing a transaction and of
// the holding's summary. Every store runs in one database transaction, so a
// failure halfway leaves the portfolio as it was, and every store that
// changes a holding's rows writes the holding's totals in that transaction
// (StoreHoldingTotals): no window, copy of the program or crash leaves the
// summary behind its rows.
//
// Money is Currency; units are plain numbers.

#include <portfolio/PortfolioRoutines.h>
#include <portfolio/PortfolioStore.h>
#include <portfolio/WrittenOptions.h>

#include <platform/db/database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PortfolioTransactions {

using PortfolioRoutines::TransactionEntry;
using platform::db::Currency;
using platform::db::Database;
using platform::db::Status;

// One tblTransactions row as read (Null amounts, dates and TradeAt as 0).
struct TransactionRow {
    int64_t Id = 0;
    std::string ASXCode;
    std::string Market;
    std::string TradePosition;
    std::string SymbolType;
    int16_t PSerial = 0;
    int16_t TSerial = 0;
    int16_t TradeType = 0;
    int32_t DateOfPurchase = 0;
    int32_t DateOfSale = 0;
    Currency UnitPrice;
    double NumOfUnits = 0;
    Currency CostOFUnits;
    Currency Brokerage;
    Currency GST;
    Currency StampDuty;
    Currency NetProceeds;
    Currency Profit;
    Currency OriginalCost;
    Currency OriginalGST;
    float TaxRule = 0;
    int16_t Broker = 0;
    std::string TransactionNum;
    std::string SRN;
    std::string HIN;
    int16_t TradeAt = 0;
    float OutlayMargin = 0;
    Currency OutlayAmount;
    Currency OutlayCosts;
    Currency OutlayTotal;

    bool isExit() const { return TradeType == PortfolioRoutines::kTradeExit; }
    bool operator==(const TransactionRow&) const = default;
    bool isSold() const { return DateOfSale > 0; }
};

// Which holding: the texts its rows are selected by, and its summary row.
struct HoldingKey {
    std::string code;
    std::string position;     // "Long" or "Short"
    std::string market;       // blank is "ASX"
    std::string securityType; // type text; "CFD" and "ISF" are classes of their own
};

// The holding's rows, newest parcel first and within a parcel the newest
// transaction first.
platform::db::Result<std::vector<TransactionRow>> ReadHoldingRows(Database& database, HoldingKey holding);
// One row by its Id; nullopt when there is none.
std::optional<TransactionRow> ReadTransaction(Database& database, int64_t id);

// ---- What the security window shows -------------------------------------------

inline constexpr int kGridColumns = 10;

struct SecurityFigures {
    // Kept from refresh to refresh by the window: never lowered.
    int16_t MaxPSerial = 0;
    int16_t MaxTSerial = 0;

    int16_t TransactionCount = 0;
    int16_t ParcelCount = 0;
    double UnitsPurchased = 0;
    double UnitsSold = 0;
    // Units of the purchase rows still held. Summed in double precision: a
    // single-precision sum of fractional parcels (540.9 + 123.9 + 335.2)
    // comes to 1000.00006, and the average cost it divides would show a
    // price of 9.4865 as 9.486 beside the price label's 9.487.
    double OpenUnits = 0;
    Currency OpenParcelCost;
    int32_t LastOpenPurchaseDate = 0;
    int32_t LatestPurchaseDate = 0;
    Currency TotalBrokerage;
    Currency TotalGST;
    Currency TotalStampDuty;
    Currency TotalProfit;
    std::string LastHIN;
    std::string LastSRN;
    double NumUnitsHolding = 0;
    double AvgCost = 0; // of one unit held; only worked out while units are held
};

// Adds the rows (in the window's order) into the figures; MaxPSerial,
// MaxTSerial and AvgCost keep the values they came with unless raised or
// worked out.
void ComputeFigures(const std::vector<TransactionRow>& rows, SecurityFigures& figures);
// The units held as the window shows them (NumberText: whole, or up to six
// decimals), 0 when none are: the units the holding's summary keeps.
double HeldUnits(const SecurityFigures& figures);

// The grid's cells of a row: date, parcel ("(S)-001" when sold), trade
// type, units, price (with the portfolio's price format), brokerage, GST,
// stamp duty, total and profit; an amount of 0 is an empty cell.
std::vector<std::string> GridCells(const TransactionRow& row, const std::string& dateFormat,
                                   const std::string& priceFormat);

// ---- Stores ------------------------------------------------------------------

// Appends a row from the entry as parcel pSerial, transaction tSerial. A
// sale row with a cost base gets the capital-gains rule of its dates, cost
// and profit; every other row the rule 0.
platform::db::Result<int64_t> WriteTransactionRow(Database& database, const TransactionEntry& entry, int16_t pSerial,
                                                  int16_t tSerial);
// Writes the descriptive columns of summary row summaryId from the entry
// (nothing when summaryId is not above 0).
Status WriteHoldingDetails(Database& database, int32_t summaryId, const TransactionEntry& entry);

// The number a new parcel of the holding takes: proposed (the window's
// next), or the one after the highest the database holds for the holding
// when that is higher, as when another copy of the program has added a
// parcel meanwhile. Read inside the transaction that writes the parcel
// (an immediate one), so no two writers can give one number twice.
platform::db::Result<int16_t> NextParcelNumber(Database& database, HoldingKey holding, int16_t proposed);

// Adds a row to a table whose IDs the writer gives (tblCFDIncome,
// tblBankings): the row takes one more than the highest ID the table holds,
// or 1, read inside the immediate transaction that writes it, so two
// writers never give one ID twice. The row's ID.
using NamedValues = std::vector<std::pair<std::string, platform::db::Value>>;
platform::db::Result<int64_t> AddNumberedRow(Database& database, const std::string& table, const NamedValues& columns);

// Adds the entry as a new parcel of the holding, transaction 1, numbered by
// NextParcelNumber from proposed, and writes the holding's descriptive
// columns. The parcel's number.
platform::db::Result<int16_t> StoreNewParcel(Database& database, const TransactionEntry& entry, HoldingKey holding,
                                             int16_t proposed, int32_t summaryId);

// What an edit keeps of the rows from before the dialog, as the window read
// them.
struct EditedRow {
    TransactionRow before;                 // the row edited
    std::optional<TransactionRow> sale;     // a sold purchase: its sale (the grid row above)
    std::optional<TransactionRow> purchase; // a sale: the purchase it closed (the grid row below)
};

// Writes an edited row, refused when a stored row it changes is no longer as
// edited read it, and carries the edit to the rows it affects: a changed
// market to every row of the holding in the old market, a sold purchase's
// new cost to its sale's profit and cost base, a sale's new date to the
// purchase it closed; then the holding's descriptive columns. holding names
// the holding with the market as it was.
Status StoreEditedTransaction(Database& database, const EditedRow& edited, const TransactionEntry& entry,
                              HoldingKey holding, int32_t summaryId);

// ---- Exits ---------------------------------------------------------------------

// The holding's rows and the parcel rows a sale acts on are read inside the
// sale's write transaction (an immediate one), and the sale rows take their
// numbers from them: another window or another copy of the program that
// sold, cut down or added to the holding meanwhile is seen, and the sale is
// refused with the reason rather than selling units twice.

// Sells the whole holding: every open purchase row (rows as stored, in the
// window's order) is closed with its own sale row, the sale's fees shared
// out by units. The first row's TradeAt decides the margin treatment of
// every sale row. Refused when the open rows do not hold the sale's units,
// or an open row of asRead (the holding's rows as the window read them) is
// no longer stored as read.
Status StoreHoldingExit(Database& database, const TransactionEntry& sale, HoldingKey holding, double contractSize,
                        int32_t summaryId, const std::vector<TransactionRow>& asRead);

// Sells all or part of one open purchase row, parcel as the window read it;
// refused when the stored row is no longer so, or is not open. A partial
// sale cuts the row down to the units sold and writes the rest as a new
// open row of the parcel two transactions on.
Status StoreParcelExit(Database& database, const TransactionEntry& sale, const TransactionRow& parcel,
                       double contractSize, int32_t summaryId);

// ---- Deletes -------------------------------------------------------------------

// Deletes one row; a sale reopens the purchase it closed (purchase, the row
// below it in the window), restoring a margin purchase's amount. Both are
// as the window read them: refused when either is no longer stored so, and
// a purchase is refused once a sale closes it, so no sale is left without
// the purchase it sold. summaryId is the holding's summary row.
Status DeleteTransaction(Database& database, const TransactionRow& row, const std::optional<TransactionRow>& purchase,
                         int32_t summaryId);
// Deletes every row of parcel pSerial of the holding; refused when the
// parcel's stored rows are no longer asRead, its rows as the window read
// them (newest first).
Status DeleteParcel(Database& database, HoldingKey holding, int16_t pSerial, const std::vector<TransactionRow>& asRead,
                    int32_t summaryId);

// ---- Rows of the side windows ------------------------------------------------------

// Every column of a table's row, by name, its ID among them: the row as a
// window read it, to be changed or deleted later.
NamedValues ReadRowValues(const platform::db::Recordset& records);
// Sets the columns of change on the row asRead names by its ID, or deletes
// the row when change is nullopt, in one immediate transaction: refused,
// with the reason, when the stored row is no longer as asRead holds it
// (deleted or changed meanwhile by another window or copy of the program).
Status ChangeRowAsRead(Database& database, const std::string& table, const NamedValues& asRead,
                       const std::optional<NamedValues>& change);

// ---- Capital changes -------------------------------------------------------------

enum class AdjustmentKind { ReturnOfCapital = 0, Reconstruction = 1, Contribution = 2 };
// Applies the change to every unsold row of the holding bought on or
// before lastDate: the unit price falls by a (a return of capital) or rises
// by a (a contribution), or a new units for every b held (a
// reconstruction); the cost and total follow. The number of rows changed.
platform::db::Result<int> AdjustHolding(Database& database, HoldingKey holding, int32_t lastDate,
                                        AdjustmentKind kind, float a, float b, int32_t summaryId);

// ---- A new ticker code -----------------------------------------------------------

// Gives the holding (summary row summaryId and its transactions) the new
// code. Its income and note, which are kept by code and market, follow when
// no other holding of the old code in that market stays behind; its written
// options (kept by code and market as the holding's summary row has it)
// when no other holding that may carry them does, so its cover follows it.
// notesPath is the shared notes database (it need not exist). One immediate
// transaction covers both databases, the holding's totals and the covers.
Status ChangeTickerCode(Database& database, HoldingKey holding, int32_t summaryId, const std::string& newCode,
                        const std::string& notesPath);

// The holding's totals as the summary keeps them.
struct SummaryTotals {
    double NumOfUnits = 0;
    Currency TotalCost;
    double AvgCosts = 0;
    Currency CurrentValue;
    Currency Profit;
    double PercProfit = 0;
    int32_t LastAcquiredDate = 0;
};
// The totals of a holding of units at a cost, from its row's contract size,
// stored price and position: the value counts the units per contract
// (PortfolioStore::ValueMultiplier), the average cost divides by the units
// per contract as stored (0 when their product with the units is not above
// 0), and a short position's profit and percentage profit are cost less
// value, of the value.
SummaryTotals ComputeSummaryTotals(double units, Currency openParcelCost, int32_t latestPurchaseDate,
                                   double sharesPerContract, Currency currentPrice, bool isShort);
// The holding's figures in the portfolio's list as the summary keeps them:
// units, cost, value, profit (and its fraction) and last purchase.
void TakeTotals(const SummaryTotals& totals, PortfolioStore::HoldingSummary& holding);
// Writes the totals of units at a cost into summary row summaryId; nullopt
// (nothing written) when the row does not exist. A row that holds them
// already is not written.
platform::db::Result<std::optional<SummaryTotals>> UpdateHoldingSummary(Database& database, int32_t summaryId,
                                                                         double units, Currency openParcelCost,
                                                                         int32_t latestPurchaseDate);
// The totals of the holding of summary row summaryId as its stored rows
// give them (the rows of its code, position, market and type class),
// written into the row as UpdateHoldingSummary writes them; nullopt when
// summaryId is not above 0 or names no row. Every store above that changes
// a holding's rows calls it inside its own transaction; called on its own,
// it takes the write lock only when the row needs writing, so a portfolio
// that can only be read is looked at without a write.
platform::db::Result<std::optional<SummaryTotals>> StoreHoldingTotals(Database& database, int32_t summaryId);

// The totals the stored rows give the holdings whose summary rows hold
// others, as files of earlier versions or a crash of one left them.
struct HoldingTotals {
    int32_t summaryId = 0;
    SummaryTotals totals;
};
struct EveryHoldingsTotals {
    std::vector<HoldingTotals> changed;
    std::vector<WrittenOptions::HoldingCover> covers; // that lag behind their options
    bool written = false; // into their summary rows
};
// The open of a portfolio: every holding with rows takes the totals
// StoreHoldingTotals works out of them, all rows read in one pass, and
// every holding the cover its written options give it
// (WrittenOptions::LaggingCovers), written in one immediate transaction when
// the portfolio can be written now. A portfolio that cannot (read-only, or
// locked by another program) is left as it is and the totals and covers are
// handed back for its list to show; a holding without rows keeps its totals
// as stored.
platform::db::Result<EveryHoldingsTotals> StoreEveryHoldingsTotals(Database& database);

// ---- Prices ----------------------------------------------------------------------

// A holding's new price and the date it is of.
struct NewPrice {
    int32_t summaryId = 0;
    Currency price;
    int32_t date = 0;
};
// Gives each summary row its new price and date, and the value, profit and
// percentage profit ComputeSummaryTotals gives its stored units, cost,
// units per contract and position at that price: a price changes no units
// or cost. Every row in one immediate transaction, so a second writer waits
// and a failure leaves every row as it was; a row that no longer exists is
// passed over.
Status StorePrices(Database& database, const std::vector<NewPrice>& prices);

} // namespace PortfolioTransactions
