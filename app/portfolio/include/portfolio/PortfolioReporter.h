#pragma once
// The reporter over every portfolio of the portfolio folder: each holding
// row sorted into one of 26 position categories, the instruments of each
// category with the portfolios that hold them, the totals of an instrument
// over all portfolios and of each category's open positions; and the
// update of every portfolio's open positions to their last close.

#include <portfolio/PortfolioStore.h>

#include <array>
#include <string>
#include <vector>

namespace PortfolioReporter {

using platform::db::Currency;

struct Category {
    const char* key;
    const char* caption;
    const char* prefix;
};
inline constexpr int kCategoryCount = 26;
const std::array<Category, kCategoryCount>& Categories();

// The category (0 to 25) of a summary row, -1 for none: a security type
// outside the table, or a position (or option sub type) outside its pair.
int CategoryOf(const std::string& securityType, const std::string& subType, const std::string& position);

struct Holder {
    std::string key;  // instrument key + "_" + the portfolio's number, "000"
    std::string text; // "Growth.TWP (1500 Units)"
    std::string fileName;
};

struct Instrument {
    int category = 0;
    std::string key;  // category prefix + code, "SL_ABC"
    std::string text; // "Name (CODE)"
    PortfolioStore::HoldingSummary summary; // units in shares, costs summed
    std::vector<Holder> holders;
};

struct CategoryTotal {
    int32_t OpenPositions = 0;
    double Units = 0;
    Currency Cost;
    Currency Value;
    // The rows' profits: value less cost, for a short position cost less
    // value.
    Currency Profit;
    // Cost and value as they count in the whole: a short position's
    // against the long ones', as the portfolio window totals them, so that
    // the whole's value less its cost is its profit.
    Currency NetCost;
    Currency NetValue;
};

struct Report {
    std::vector<Instrument> instruments; // in the order first met
    std::array<CategoryTotal, kCategoryCount> categories{};
    CategoryTotal all;
    std::string lastFileName; // the portfolio Show Portfolio opens after a load

    Instrument* find(const std::string& key);
};

// One summary row of portfolio number `number` (1-based) into the report.
void AddRow(Report& report, const std::string& fileName, int number, const PortfolioStore::HoldingSummary& row);
// The report over the files (names in folder), each opened read-only for
// the report; a file that cannot be opened is reported and passed over.
Report BuildReport(const std::string& folder, const std::vector<std::string>& files);
// Sums the category totals into report.all.
void SumCategories(Report& report);

// The instrument grid's cells: code, units, proceeds, average unit cost,
// price, value, profit.
std::array<std::string, 7> InstrumentCells(const Instrument& instrument);

// Brings every open position of every file to the last close of its code's
// end-of-day file in dataPath, dated today, each file's rows in one
// transaction with the figures the portfolio's own price update gives
// (PortfolioTransactions::StorePrices).
struct PriceUpdate {
    // The sum of the open rows' profits as stored afterwards.
    double profitSum = 0;
    // "<file>: <why>" of each portfolio that could not be opened or written
    // and keeps its prices; a damaged one is left out, as the report names it.
    std::vector<std::string> notUpdated;
};
PriceUpdate UpdateAllPrices(const std::string& folder, const std::vector<std::string>& files,
                            const std::string& dataPath, int32_t today);

} // namespace PortfolioReporter
