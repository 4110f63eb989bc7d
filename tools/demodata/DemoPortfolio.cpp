/*
 * Makes the demo portfolio database from the blank template and fills it, unless the portfolio
 * already exists. addDemoPortfolio pairs the first nine share codes of the data folder, in listing
 * order, with kHoldings. For each pair it writes a summary row, and addParcels writes the parcel
 * rows through addParcelRow. The third share also gets a CFD holding from addCfdHolding. Then come
 * a covered call on the first share, bank lines, a dividend and account details. All of these rows
 * sit in one transaction. The portfolio note is written only after that transaction commits.
 */
#include "DemoPortfolio.h"

#include <watch/AlarmEvaluation.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/ProgramState.h>

#include <platform/db/database.h>
#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace demodata {

namespace {

// Plan of one holding: units and cost are derived from this value and the share's price.
struct DemoHolding {
    double value;      // the holding's value today, roughly
    double costFactor; // the cost as a multiple of today's value
    bool isShort;
};

// Gains and losses of different sizes, so the grid shows both shades and
// the pie its "Remaining" slice.
constexpr DemoHolding kHoldings[] = {
    {24000, 0.82, false}, {18000, 1.10, false}, {15000, 0.95, false}, {12000, 0.70, false}, {9000, 1.25, false},
    {7000, 0.90, false},  {5000, 1.05, false},  {3500, 0.60, false},  {8000, 1.15, true},
};

// One tblTransactions row of the demo: a purchase, or a sale when sold is
// set and the trade type is 9.
platform::db::Status addParcelRow(platform::db::Database& database, const std::string& code, bool isShort,
                                  int pSerial, int tSerial, int tradeType, int32_t bought, int32_t sold, double units,
                                  double netProceeds, double profit, double originalCost)
{
    // Fixed costs charged on every row this function writes.
    const double brokerage = 19.95;
    const double gst = 2.0;
    // True for a long sale or a short purchase. For these the unit cost is the net amount plus
    // costs; otherwise it is the net amount minus costs.
    const bool receipt = (tradeType == 9) != isShort;
    const double unitCost = receipt ? netProceeds + brokerage + gst : netProceeds - brokerage - gst;
    // Rounds the unit price to four decimals. For example, 10000 over 300 units gives 33.3333.
    const double unitPrice = std::round(unitCost / units * 10000) / 10000;
    // Only sale rows carry GST as original GST and a tax rule (-2 for a gain, -1 otherwise). The
    // transaction number comes from the serials: pSerial 2 with tSerial 1 gives "C100021".
    auto added = database.execute(
        "INSERT INTO tblTransactions (ASXCode, Market, TradePosition, SymbolType, PSerial, TSerial, TradeType, "
        "DateOfPurchase, DateOfSale, UnitPrice, NumOfUnits, CostOFUnits, Brokerage, GST, StampDuty, NetProceeds, "
        "Profit, OriginalCost, OriginalGST, TaxRule, Broker, TransactionNum, SRN, HIN, TradeAt, OutlayMargin, "
        "OutlayAmount, OutlayCosts, OutlayTotal) "
        "VALUES (?, 'ASX', ?, 'Share', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0, ?, ?, ?, 0, 100, ?, ?, ?)",
        {code, isShort ? "Short" : "Long", pSerial, tSerial, tradeType, bought, sold, unitPrice, units, unitCost,
         brokerage, gst, netProceeds, profit, originalCost, tradeType == 9 ? gst : 0.0,
         tradeType == 9 ? (profit > 0 ? -2 : -1) : 0, "C" + std::to_string(100000 + pSerial * 10 + tSerial),
         "I0012345678", "X0098765432", unitCost, brokerage + gst, netProceeds});
    if (!added)
        return added.status();
    return platform::db::Status::success();
}

// The parcels of a holding of units at cost: two open parcels that make up
// the holding, and for the first holdings an earlier parcel bought and sold.
platform::db::Status addParcels(platform::db::Database& database, const std::string& code, bool isShort,
                                double units, double cost, double price, int32_t acquired, bool withSale)
{
    int pSerial = 1;
    if (withSale) {
        // The sold parcel is 30% of the holding, rounded to tens and at least 10. For example, 500
        // units give 150.
        const double soldUnits = std::max(10.0, std::round(units * 0.3 / 10) * 10);
        // Paid at 80% and received at 95% of today's price, so the closed parcel records a
        // positive profit.
        const double paid = std::round(soldUnits * price * 0.8 * 100) / 100;
        const double received = std::round(soldUnits * price * 0.95 * 100) / 100;
        // Bought 420 days and sold 330 days before the holding's acquisition date.
        const int32_t bought = acquired - 420;
        const int32_t sold = acquired - 330;
        // Purchase (tSerial 1) and sale (tSerial 2) share one parcel serial, and the open parcels
        // are numbered after it.
        if (auto s = addParcelRow(database, code, isShort, pSerial, 1, 0, bought, sold, soldUnits, paid, 0, 0); !s)
            return s;
        if (auto s = addParcelRow(database, code, isShort, pSerial, 2, 9, bought, sold, soldUnits, received,
                                  received - paid, paid);
            !s)
            return s;
        ++pSerial;
    }
    // At 20 units or more, the first open parcel holds 60% rounded to tens; below that it holds
    // all units. For example, 500 units and cost 10000 give 300 units at 6000.
    const double firstUnits = units >= 20 ? std::round(units * 0.6 / 10) * 10 : units;
    const double firstCost = std::round(cost * firstUnits / units * 100) / 100;
    // The first open parcel is dated 150 days before the holding's acquisition date.
    if (auto s = addParcelRow(database, code, isShort, pSerial, 1, 0, acquired - 150, 0, firstUnits, firstCost, 0, 0); !s)
        return s;
    // The second parcel takes the remaining units and cost, so the parcels add up to the holding:
    // 200 units at 4000 in the example.
    if (firstUnits < units)
        return addParcelRow(database, code, isShort, pSerial + 1, 1, 0, acquired, 0, units - firstUnits,
                            std::round((cost - firstCost) * 100) / 100, 0, 0);
    return platform::db::Status::success();
}

// A long CFD on the third share: one margined parcel, and the interest
// debits and dividend adjustment its CFD income window lists.
platform::db::Status addCfdHolding(platform::db::Database& database, const std::string& code,
                                   const std::string& name, double price, int32_t lastDay)
{
    // Roughly 6000 worth of units, rounded to tens and at least 10. For example, a price of 12.34
    // gives 486.2, which becomes 490.
    const double units = std::max(10.0, std::round(6000 / std::max(price, 0.01) / 10) * 10);
    // Entry at 97% of the price, so the CFD shows a gain.
    const double unitPrice = std::round(price * 0.97 * 1000) / 1000;
    const double cost = std::round(units * unitPrice * 100) / 100;
    const double value = std::round(units * price * 100) / 100;
    const double brokerage = 9.09;
    const double gst = 0.91;
    const int32_t bought = lastDay - 75;
    // Total cost and profit include brokerage and GST.
    auto added = database.execute(
        "INSERT INTO tblSummary (ASXCode, Market, TradePosition, SecurityType, SecuritySubType, CompanyName, "
        "NumOfUnits, TotalCost, CurrentPrice, CurrentValue, Profit, ExpiryDate, LastUpDate, SharesPerContract, "
        "ReservedUnits, ReservedUntil, ReservedType, LastAcquiredDate, MarketTypeInx, PercProfit, AvgCosts) "
        "VALUES (?, 'ASX', 'Long', 'CFD', 'Ord', ?, ?, ?, ?, ?, ?, 0, ?, 1, 0, 0, 0, ?, 1, ?, ?)",
        {code, name, units, cost + brokerage + gst, price, value, value - cost - brokerage - gst, lastDay, bought,
         100.0 * (value - cost - brokerage - gst) / (cost + brokerage + gst), (cost + brokerage + gst) / units});
    if (!added)
        return added.status();
    // Margin is 10% of the cost, matching the OutlayMargin of 10 in the row.
    const double margin = std::round(cost * 0.1 * 100) / 100;
    added = database.execute(
        "INSERT INTO tblTransactions (ASXCode, Market, TradePosition, SymbolType, PSerial, TSerial, TradeType, "
        "DateOfPurchase, DateOfSale, UnitPrice, NumOfUnits, CostOFUnits, Brokerage, GST, StampDuty, NetProceeds, "
        "Profit, OriginalCost, OriginalGST, TaxRule, Broker, TransactionNum, SRN, HIN, TradeAt, OutlayMargin, "
        "OutlayAmount, OutlayCosts, OutlayTotal) "
        "VALUES (?, 'ASX', 'Long', 'CFD', 1, 1, 0, ?, 0, ?, ?, ?, ?, ?, 0, ?, 0, 0, 0, 0, 0, 'C200011', '', '', 0, "
        "10, ?, ?, ?)",
        {code, bought, unitPrice, units, cost, brokerage, gst, cost + brokerage + gst, margin, brokerage + gst,
         margin + brokerage + gst});
    if (!added)
        return added.status();
    struct Adjustment {
        int daysBack;
        double credit;
        double debit;
    };
    // One month of interest at 7.5% a year on the cost.
    const double monthlyInterest = std::round(cost * 0.075 / 12 * 100) / 100;
    // Interest debits 60, 30 and 1 day back, and a dividend credit 45 days back worth 2.1% of the
    // value.
    const Adjustment adjustments[] = {
        {60, 0, monthlyInterest}, {45, std::round(units * price * 0.021 * 100) / 100, 0}, {30, 0, monthlyInterest},
        {1, 0, monthlyInterest}};
    int id = 1;
    for (const Adjustment& a : adjustments) {
        added = database.execute("INSERT INTO tblCFDIncome (ID, Symbol, SymbolType, Market, TradePosition, DateOfAdj, "
                                 "Credit, Debit, GST, TaxStatus) VALUES (?, ?, 'CFD', 'ASX', 'Long', ?, ?, ?, 0, 0)",
                                 {id++, code, lastDay - a.daysBack, a.credit, a.debit});
        if (!added)
            return added.status();
    }
    return platform::db::Status::success();
}

} // namespace

std::string addDemoPortfolio(const std::string& folder, int32_t lastDay)
{
    auto& state = programState();
    // The shared state's data path is the folder listed for codes below.
    state.ProgramFolder = folder;
    state.CurrentDataPath = platform::paths::join({folder, "data", "asx"});

    const std::string templatePath = platform::paths::resolve(platform::paths::join({folder, "Common", "Blank.TWP"}));
    const std::string path = platform::paths::join({folder, "Portfolios", "MyShares.TWP"});
    // An existing portfolio is left as it is and counts as success, so a rerun adds no duplicate
    // rows.
    if (platform::fileExists(path))
        return {};
    if (!platform::copyFile(templatePath, path, false))
        return "The demo portfolio could not be made from " + templatePath + ".";
    platform::makeOwnerOnly(path);
    auto opened = platform::db::Database::open(path, DataBaseDef::ReadDatabasePasswords().Portfolio);
    if (!opened)
        return "The demo portfolio could not be opened: " + opened.error();

    // Fewer than nine listed shares fails before the file is changed beyond the copy.
    std::vector<std::string> codes;
    for (const auto& name : platform::paths::list(state.CurrentDataPath, "???.EOD"))
        if (codes.size() < std::size(kHoldings))
            codes.push_back(platform::text::upper(platform::paths::stem(name)));
    if (codes.size() < std::size(kHoldings))
        return "The demo market holds too few shares for the demo portfolio.";

    platform::db::Transaction transaction(*opened);
    double firstHoldingUnits = 0;
    double firstHoldingPrice = 0;
    std::string cfdName;
    for (std::size_t i = 0; i < std::size(kHoldings); ++i) {
        const DemoHolding& plan = kHoldings[i];
        const std::string& code = codes[i];
        // A holding needs a latest close; its absence aborts the whole portfolio.
        const auto close = Alarms::LatestAlarmPrice(Alarms::AlarmDataFile(code, "ASX"));
        if (!close)
            return "The demo file of " + code + " has no close.";
        const auto& header = state.EodHeaderBuffer;
        // Priced two weeks back, so "Update Prices" has something to bring
        // up to date.
        int32_t pricedOn = lastDay - 14;
        // The close 14 days back. When there is none, the latest close is used and the price date
        // becomes lastDay.
        const float earlier = DataFileRoutines::ReadCloseOnDate(Alarms::AlarmDataFile(code, "ASX"), pricedOn, false);
        // The company name comes from the shared header buffer after this file's closes are read.
        // It is decoded from CP1252, trimmed and cut to 30 characters.
        const std::string name = platform::text::leftChars(
            platform::text::trim(platform::text::fromCp1252(std::string_view(header.CompanyName, sizeof header.CompanyName))),
            30);
        const double price = std::round((earlier > 0 ? earlier : *close) * 1000) / 1000;
        // Units are the plan value over the price, rounded to tens. For example, 24000 at 31.25
        // gives 770 units, value 24062.50, cost at 0.82 of 19731.25, and profit 4331.25.
        const double units = std::max(1.0, std::round(plan.value / std::max(price, 0.01) / 10) * 10);
        const double value = std::round(price * units * 100) / 100;
        const double cost = std::round(value * plan.costFactor * 100) / 100;
        // A short gains when the value falls below the cost.
        const double profit = plan.isShort ? cost - value : value - cost;
        // The first holding's units and price feed the covered call, and the third holding's name
        // feeds the CFD.
        if (i == 0) {
            firstHoldingUnits = units;
            firstHoldingPrice = price;
        }
        if (i == 2)
            cfdName = name;
        // The acquisition date steps back 40 days per holding, and the same date goes to
        // addParcels. Only the first three holdings get a closed parcel.
        auto added = opened->execute(
            "INSERT INTO tblSummary (ASXCode, Market, TradePosition, SecurityType, SecuritySubType, CompanyName, "
            "NumOfUnits, TotalCost, CurrentPrice, CurrentValue, Profit, ExpiryDate, LastUpDate, SharesPerContract, "
            "ReservedUnits, ReservedUntil, ReservedType, LastAcquiredDate, MarketTypeInx, PercProfit, AvgCosts) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {code, "ASX", plan.isShort ? "Short" : "Long", "Share", "Ord", name, units, cost, price, value, profit,
             0, earlier > 0 ? pricedOn : lastDay, 1.0, 0, 0, 0, lastDay - 40 * static_cast<int>(i + 1), 0, 100.0 * (value - cost) / cost,
             cost / units});
        if (!added)
            return "The demo portfolio could not be written: " + added.error();
        if (auto parcels = addParcels(*opened, code, plan.isShort, units, cost, price,
                                      lastDay - 40 * static_cast<int>(i + 1), i < 3);
            !parcels)
            return "The demo portfolio's transactions could not be written: " + parcels.error();
    }
    {
        // The CFD is priced at the latest close, not the two-week-old one. That close was already
        // checked non-empty in the loop.
        const std::string& code = codes[2];
        const auto close = Alarms::LatestAlarmPrice(Alarms::AlarmDataFile(code, "ASX"));
        auto cfd = addCfdHolding(*opened, code, cfdName, std::round(*close * 1000) / 1000, lastDay);
        if (!cfd)
            return "The demo portfolio's CFD could not be written: " + cfd.error();
    }
    // A covered call written against the first holding, which reserves
    // its units.
    const double coveredUnits = firstHoldingUnits;
    // A covered call needs at least 1000 units, with one contract per full 1000 up to two. For
    // example, 770 units write none and 2500 write two.
    if (coveredUnits >= 1000) {
        const double contracts = std::min(2.0, std::floor(coveredUnits / 1000));
        // Strike at 110% of the price. Income is premium less 29, the brokerage plus GST: two
        // contracts give 240 - 29 = 211.
        auto written = opened->execute(
            "INSERT INTO tblWriteOpts (OptionCode, ParentCode, Market, WriteDate, OptionType, ExpiryDate, Status, "
            "ExercisePrice, NumOfContracts, SharesPerContract, UnitPrice, Brokerage, GST, Income, ReturnOnOutlay, "
            "Broker, TransactionNum) VALUES (?, ?, 'ASX', ?, 0, ?, 0, ?, ?, 1000, 0.12, 26.36, 2.64, ?, 0, 0, ' ')",
            {codes[0] + "ZZ", codes[0], lastDay - 20, lastDay + 45, std::round(firstHoldingPrice * 110) / 100,
             contracts, contracts * 1000 * 0.12 - 29});
        if (!written)
            return "The demo portfolio's written option could not be written: " + written.error();
        // Reserves the covered units until the option's expiry.
        auto reserved = opened->execute(
            "UPDATE tblSummary SET ReservedUnits = ?, ReservedType = 1, ReservedUntil = ? WHERE ASXCode = ?",
            {static_cast<long long>(contracts * 1000), lastDay + 45, codes[0]});
        if (!reserved)
            return "The demo portfolio's written option could not be written: " + reserved.error();
    }
    // The account statement's own lines beside the trades: the opening
    // deposit, a transfer out, a dividend of the first holding, and the
    // account's details.
    const std::tuple<int, int32_t, const char*, double, double> bankLines[] = {
        {1, lastDay - 560, "Opening deposit", 150000.0, 0.0}, {2, lastDay - 60, "Transfer to savings", 0.0, 2500.0}};
    // Each date is stored as a double.
    for (const auto& [id, day, type, credit, debit] : bankLines)
        if (auto added = opened->execute(
                "INSERT INTO tblBankings (ID, TransDate, TransactionType, Credits, Debit) VALUES (?, ?, ?, ?, ?)",
                {id, static_cast<double>(day), type, credit, debit});
            !added)
            return "The demo portfolio's bank entries could not be written: " + added.error();
    // A franked dividend on the first share.
    if (auto paid = opened->execute("INSERT INTO tblIncome (ASXCode, Market, DateOfIncome, DateReceived, Franked, "
                                    "FrankingRate, ImpCredit) VALUES (?, 'ASX', ?, ?, 420, 100, 180)",
                                    {codes[0], lastDay - 75, lastDay - 61});
        !paid)
        return "The demo portfolio's income could not be written: " + paid.error();
    if (auto details = opened->execute(
            "INSERT INTO tblAccountDetails (ID, Institution, BSB, AccNumber, AccName, BalanceAdj, BalanceAdjNotes) "
            "VALUES (1, 'Demo Bank', '062-000', '1234 5678', 'Demo Trading Account', 0, '')");
        !details)
        return "The demo portfolio's account details could not be written: " + details.error();
    if (auto committed = transaction.commit(); !committed)
        return "The demo portfolio could not be written: " + committed.error();

    std::string note = "Demo holding: review after the next results.";
    // The note is written after the commit, so its failure leaves the committed portfolio in
    // place.
    if (!DataBaseDef::AccessPortfolioNote(codes[0], "ASX", note, 1))
        return "The demo portfolio's note could not be written.";
    return {};
}

} // namespace demodata
