/*
 * Builds one report across several portfolio files and refreshes their prices. BuildReport opens
 * each file through the shared report database and passes every summary row to AddRow. AddRow
 * files each row under a category from CategoryOf, merges rows of one code and category into an
 * Instrument with one Holder per file, and adds rows with units into that category's totals.
 * SumCategories then folds the categories into report.all, and InstrumentCells formats one
 * instrument as seven cells. UpdateAllPrices works apart from the report: it opens each file
 * directly, stores prices read from each open holding's data file, and sums the profits.
 */
#include <portfolio/PortfolioReporter.h>

#include <portfolio/PortfolioTransactions.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>

#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <tqmain/tqmain.h>

#include <cmath>
#include <cstdio>

namespace PortfolioReporter {

using PortfolioStore::HoldingSummary;
using platform::text::trim;
using platform::text::upper;

const std::array<Category, kCategoryCount>& Categories()
{
    // The index is the category number that CategoryOf returns and that report.categories uses.
    // Each entry holds a name, a title and a key prefix, with long or call at the even index and
    // short or put at the odd one after it.
    static const std::array<Category, kCategoryCount> table{{
        {"StockLong", "Stock Long Positions", "SL_"},
        {"StockShort", "Stock Short Positions", "SS_"},
        {"CFDLong", "CFD Long Positions", "CL_"},
        {"CFDShort", "CFD Short Positions", "CS_"},
        {"OptCall", "Option - Calls", "OC_"},
        {"OptPut", "Options - Puts", "OP_"},
        {"FUTLong", "Futures Long Positions", "FL_"},
        {"FUTShort", "Futures Short Positions", "FS_"},
        {"UnkLong", "Unknown Long Positions", "UL_"},
        {"UnkShort", "Unknown Short Positions", "US_"},
        {"WarrantCall", "Warrant - Calls", "WC_"},
        {"WarrantPut", "Warrant - Puts", "WP_"},
        {"FixedLong", "Fixed Interest - Long", "FIL_"},
        {"FixedShort", "Fixed Interest - Short", "FIS_"},
        {"TrustListedLong", "Trust Listed - Long", "TLL_"},
        {"TrustListedShort", "Trust Listed - Short", "TLS_"},
        {"TrustUnListedLong", "Trust Unlisted - Long", "TUL_"},
        {"TrustUnListedShort", "Trust Unlisted - Short", "TUS_"},
        {"FutOptCall", "Futures Option - Call", "FOC_"},
        {"FutOptPut", "Futures Option - Put", "FOP_"},
        {"IndexLong", "Index Long Position", "IL_"},
        {"IndexShort", "Index Short Position", "IS_"},
        {"UnListedLong", "Unlist Security Long Position", "ULL_"},
        {"UnListedShort", "Unlist Security Short Position", "ULS_"},
        {"ISFLong", "ISF Long Position", "ISL_"},
        {"ISFShort", "ISF Short Position", "ISS_"},
    }};
    return table;
}

// Returns a category index, or -1 when the type or side matches nothing. Options and warrants
// split by subtype (CALL or PUT), and a trust takes 14 for a LISTED subtype and 16 for any other.
// The rest split by position (LONG or SHORT), so "option", "call", "short" gives 4.
int CategoryOf(const std::string& securityType, const std::string& subType, const std::string& position)
{
    const std::string type = upper(trim(securityType));
    const std::string sub = upper(trim(subType));
    const std::string side = upper(trim(position));
    struct Pair {
        const char* type;
        int first;
        bool bySubType;
    };
    static const Pair pairs[] = {{"SHARE", 0, false},     {"CFD", 2, false},     {"OPTION", 4, true},
                                 {"FUTURES", 6, false},   {"UNKNOWN", 8, false}, {"WARRANT", 10, true},
                                 {"FIXED INT", 12, false}, {"FUT OPTS", 18, false}, {"INDEX", 20, false},
                                 {"UNLISTED", 22, false}, {"ISF", 24, false}};
    int first = -1;
    bool bySubType = false;
    if (type == "TRUST") {
        first = sub == "LISTED" ? 14 : 16;
    } else {
        for (const Pair& pair : pairs)
            if (type == pair.type) {
                first = pair.first;
                bySubType = pair.bySubType;
            }
    }
    if (first < 0)
        return -1;
    const std::string& selector = bySubType ? sub : side;
    if (selector == (bySubType ? "CALL" : "LONG"))
        return first;
    if (selector == (bySubType ? "PUT" : "SHORT"))
        return first + 1;
    return -1;
}

Instrument* Report::find(const std::string& key)
{
    for (Instrument& instrument : instruments)
        if (instrument.key == key)
            return &instrument;
    return nullptr;
}

namespace {

// A zero shares-per-contract counts as 1; other values are rounded through float.
double multiplierOf(const HoldingSummary& row)
{
    return row.SharesPerContract == 0 ? 1.0 : static_cast<double>(static_cast<float>(row.SharesPerContract));
}

// A position starting with 'S' is short, and an empty one counts as long.
bool isShort(const std::string& position)
{
    return !position.empty() && position[0] == 'S';
}

std::string money(double amount)
{
    return platform::formatNumber(amount, "0.00");
}

} // namespace

// The instrument key is the prefix plus the upper-cased code, such as "SL_BHP". The holder key
// adds the file number modulo 1000 in three digits, so file 2 gives "SL_BHP_002". A repeated
// holder key returns before anything is added.
void AddRow(Report& report, const std::string& fileName, int number, const HoldingSummary& row)
{
    const int category = CategoryOf(row.SecurityType, row.SecuritySubType, row.TradePosition);
    if (category < 0)
        return;
    const std::string code = upper(trim(row.ASXCode));
    const std::string key = std::string(Categories()[static_cast<std::size_t>(category)].prefix) + code;
    Instrument* instrument = report.find(key);
    if (!instrument) {
        report.instruments.push_back({category, key, trim(row.CompanyName) + " (" + trim(row.ASXCode) + ")", {}, {}});
        instrument = &report.instruments.back();
    }
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "_%03d", number % 1000);
    const std::string holderKey = key + suffix;
    for (const Holder& holder : instrument->holders)
        if (holder.key == holderKey)
            return; // a second row of one code and category in one portfolio
    instrument->holders.push_back(
        {holderKey, fileName + " (" + platform::generalNumber(row.NumOfUnits) + " Units)", fileName});

    // The descriptive fields and the price take the latest row's values, while units (times the
    // contract multiplier) and cost accumulate.
    HoldingSummary& sum = instrument->summary;
    const double perContract = multiplierOf(row);
    sum.ASXCode = trim(row.ASXCode);
    sum.Market = row.Market;
    sum.TradePosition = row.TradePosition;
    sum.CompanyName = row.CompanyName;
    sum.SecurityType = row.SecurityType;
    sum.SecuritySubType = row.SecuritySubType;
    sum.SharesPerContract = perContract;
    sum.NumOfUnits += perContract * row.NumOfUnits;
    sum.TotalCost = sum.TotalCost + row.TotalCost;
    sum.CurrentPrice = row.CurrentPrice;

    // Rows without positive units, NaN included, join the instrument but not the category totals.
    if (!(row.NumOfUnits > 0))
        return;
    CategoryTotal& total = report.categories[static_cast<std::size_t>(category)];
    const int32_t k = PortfolioStore::ValueMultiplier(row.SharesPerContract);
    const Currency value = PortfolioStore::Times(row.CurrentPrice, static_cast<double>(k) * row.NumOfUnits);
    total.OpenPositions += 1;
    total.Units += row.NumOfUnits;
    total.Cost = total.Cost + row.TotalCost;
    total.Value = total.Value + value;
    // Each row's profit by its own position: the calls and the puts of
    // options and warrants are categories that hold long and short rows.
    if (isShort(row.TradePosition)) {
        // For a short row, profit is cost less value, and the net figures subtract.
        total.Profit = total.Profit + row.TotalCost - value;
        total.NetCost = total.NetCost - row.TotalCost;
        total.NetValue = total.NetValue - value;
    } else {
        total.Profit = total.Profit + value - row.TotalCost;
        total.NetCost = total.NetCost + row.TotalCost;
        total.NetValue = total.NetValue + value;
    }
}

// The grand Cost and Value are built from each category's NetCost and NetValue, so short positions
// reduce them.
void SumCategories(Report& report)
{
    report.all = CategoryTotal{};
    for (const CategoryTotal& total : report.categories) {
        report.all.OpenPositions += total.OpenPositions;
        report.all.Units += total.Units;
        report.all.Cost = report.all.Cost + total.NetCost;
        report.all.Value = report.all.Value + total.NetValue;
        report.all.Profit = report.all.Profit + total.Profit;
        report.all.NetCost = report.all.Cost;
        report.all.NetValue = report.all.Value;
    }
}

// Files that fail to open are skipped without notice. The number i + 1 is passed so that holder
// keys name the file by its position in the list.
Report BuildReport(const std::string& folder, const std::vector<std::string>& files)
{
    Report report;
    auto& shared = DataBaseDef::sharedDatabases();
    for (std::size_t i = 0; i < files.size(); ++i) {
        report.lastFileName = files[i];
        std::string order = "ASXCode";
        if (!DataBaseDef::OpenPortfolioForReport(platform::paths::join(folder, files[i]), order))
            continue;
        shared.ReportSummaryRecords.close();
        auto rows = shared.ReportDatabase.openCursor(
            "Select ASXCode, CompanyName, NumOfUnits, SecurityType, SecuritySubType, TradePosition, Market, "
            "SharesPerContract, TotalCost, CurrentPrice From tblSummary Order By ASXCode");
        while (rows && rows->next()) {
            HoldingSummary row;
            row.ASXCode = trim(rows->text(0));
            row.CompanyName = trim(rows->text(1));
            row.NumOfUnits = rows->real(2);
            row.SecurityType = trim(rows->text(3));
            row.SecuritySubType = trim(rows->text(4));
            row.TradePosition = trim(rows->text(5));
            row.Market = trim(rows->text(6));
            row.SharesPerContract = rows->real(7);
            row.TotalCost = rows->currency(8);
            row.CurrentPrice = rows->currency(9);
            AddRow(report, files[i], static_cast<int>(i) + 1, row);
        }
        // Closed after each file so the next one can open in the same shared database.
        shared.ReportDatabase.close();
    }
    SumCategories(report);
    return report;
}

// With 1000 units, a cost of 2000 and a price of 2.50: value 2500, average cost 2.00, and profit
// 500, or -500 if short. The average is "0" when units are not positive.
std::array<std::string, 7> InstrumentCells(const Instrument& instrument)
{
    const HoldingSummary& s = instrument.summary;
    const double value = static_cast<float>(s.NumOfUnits * s.CurrentPrice.toDouble());
    const double cost = s.TotalCost.toDouble();
    return {trim(s.ASXCode),
            platform::generalNumber(s.NumOfUnits),
            money(cost),
            s.NumOfUnits > 0 ? money(cost / s.NumOfUnits) : "0",
            money(s.CurrentPrice.toDouble()),
            money(value),
            money(isShort(s.TradePosition) ? cost - value : value - cost)};
}

// Failures are added to notUpdated with the file name, except for a failed check, which is skipped
// silently. New prices are dated today.
PriceUpdate UpdateAllPrices(const std::string& folder, const std::vector<std::string>& files,
                            const std::string& dataPath, int32_t today)
{
    PriceUpdate update;
    Currency profitSum;
    const std::string password = DataBaseDef::ReadDatabasePasswords().Portfolio;
    for (const std::string& file : files) {
        auto database = platform::db::Database::open(platform::paths::join(folder, file), password);
        if (!database) {
            update.notUpdated.push_back(file + ": " + database.error());
            continue;
        }
        // A damaged file (a number that is not finite among its rows) is
        // left as it was and counts nothing; the report's reload names it.
        if (!database->check())
            continue;
        // Both the price query and the profit query use this filter, so they select the same open
        // rows.
        constexpr const char* kOpenRows = "from tblSummary where NumOfUnits > 0";
        std::vector<PortfolioTransactions::NewPrice> prices;
        {
            auto rows = database->openCursor(std::string("Select ID, ASXCode ") + kOpenRows + " order by ASXCode ASC");
            if (!rows) {
                update.notUpdated.push_back(file + ": " + rows.error());
                continue;
            }
            while (rows->next()) {
                // The data file name comes from the code with "EOD", inside dataPath, whatever the
                // holding's market.
                const std::string path =
                    platform::paths::join(dataPath, DataFileRoutines::MakeDataFileName(trim(rows->text(1)), "EOD"));
                PriceBar last{};
                // Reads the record numbered -1 into last. A zero result adds no price, so that row
                // keeps its stored price.
                if (ReadEODDataRecordByNumber(path.c_str(), -1, &last, 0) != 0)
                    prices.push_back({static_cast<int32_t>(rows->integer(0)),
                                      Currency::fromDouble(static_cast<double>(last.Close)), today});
            }
            // A failed read skips both the store and this file's profits.
            if (const auto read = rows->status(); !read) {
                update.notUpdated.push_back(file + ": " + read.error());
                continue;
            }
        }
        // A portfolio that cannot be written now (another program's lock, a
        // read-only file) keeps every row as it was, and its profits count
        // as they stand.
        if (const auto stored = PortfolioTransactions::StorePrices(*database, prices); !stored)
            update.notUpdated.push_back(file + ": " + platform::db::whyNotWritten(stored.error()));
        // Read after the store attempt, whether or not that attempt succeeded.
        auto profits = database->openCursor(std::string("Select Profit ") + kOpenRows);
        while (profits && profits->next())
            profitSum = profitSum + profits->currency(0);
    }
    update.profitSum = profitSum.toDouble();
    return update;
}

} // namespace PortfolioReporter
