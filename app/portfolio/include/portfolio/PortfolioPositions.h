#pragma once
// Changes to the set of holdings of the open portfolio: a new position
// (its summary row and its first transaction, written together) and the
// removal of an instrument with its transactions, income rows and written
// options; and the price update's writing of new prices and its last
// update date.

#include <portfolio/PortfolioRoutines.h>
#include <portfolio/PortfolioStore.h>
#include <portfolio/PortfolioTransactions.h>

#include <platform/db/database.h>

#include <cstdint>
#include <string>
#include <vector>

namespace PortfolioPositions {

using PortfolioStore::HoldingSummary;
using PortfolioRoutines::TransactionEntry;
using platform::db::Currency;

// The holding a confirmed first purchase makes (its Id still 0), valued at
// the purchase's price.
HoldingSummary HoldingFromEntry(const TransactionEntry& entry, int16_t rowIndex);

struct WriteResult {
    int32_t id = 0;         // of the new tblSummary row
    bool duplicate = false; // the portfolio holds the instrument already: nothing written
    std::string error;      // empty when written or a duplicate
    PortfolioTransactions::SummaryTotals totals; // as stored, once written
};
// Writes the holding's tblSummary row and its first tblTransactions row in
// one transaction: both or neither. The summary's totals are the ones its
// first row gives (PortfolioTransactions::StoreHoldingTotals, at the
// purchase's price), written in that transaction. The clash rule of CheckDuplicateCode
// (blocking) is asked of the stored holdings inside that transaction, and
// the first parcel takes its number there (NextParcelNumber, 1 for a new
// holding), so another copy of the program that added the instrument
// meanwhile is seen rather than doubled.
WriteResult WritePosition(platform::db::Database& database, const HoldingSummary& holding,
                          const TransactionEntry& entry);

// Removes a holding: its summary row, its transactions (of its own class:
// CFD, ISF or the others) and, for a long holding of neither class, its
// income rows, or for a CFD its contract income rows of its own position;
// and the written options of a holding that carries them, unless another
// holding that may carry them shares them. The error's description, empty
// when done.
std::string DeleteHolding(platform::db::Database& database, const HoldingSummary& holding);

// ---- Price updates ------------------------------------------------------------

struct PriceRow {
    int32_t id = 0;       // of the tblSummary row
    std::string code;
    std::string market;
    int32_t date = 0;     // of the new price
    Currency currentPrice;
    std::string newPrice; // as shown: "0.00####"
};

// The summary rows for the price update, codes descending.
std::vector<PriceRow> ReadPriceRows(platform::db::Database& database, std::string* error = nullptr);

// Writes each row's price (the number its text begins with) and its date,
// with the value, profit and percentage profit at that price
// (PortfolioTransactions::StorePrices), all rows in one transaction. The
// error's description, empty when written.
std::string WritePrices(platform::db::Database& database, const std::vector<PriceRow>& rows);

// The date most rows are priced at, the latest on a tie, counting only
// dates within 1000 days of the latest; fallback when that is not above
// 23000 (or there are no rows).
int32_t MostCommonPriceDate(const std::vector<int32_t>& dates, int32_t fallback);

} // namespace PortfolioPositions
