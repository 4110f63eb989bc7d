#include "DemoPortfolio.h"

#include <watch/AlarmEvaluation.h>

#include <common/DataBaseDef.h>
#include <common/ProgramState.h>

#include <platform/db/database.h>
#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace demodata {

namespace {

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

} // namespace

std::string addDemoPortfolio(const std::string& folder, int32_t lastDay)
{
    auto& state = programState();
    state.ProgramFolder = folder;
    state.CurrentDataPath = platform::paths::join({folder, "data", "asx"});

    const std::string templatePath = platform::paths::resolve(platform::paths::join({folder, "Common", "Blank.TWP"}));
    const std::string path = platform::paths::join({folder, "Portfolios", "MyShares.TWP"});
    if (platform::fileExists(path))
        return {};
    if (!platform::copyFile(templatePath, path, false))
        return "The demo portfolio could not be made from " + templatePath + ".";
    platform::makeOwnerOnly(path);
    auto opened = platform::db::Database::open(path, DataBaseDef::ReadDatabasePasswords().Portfolio);
    if (!opened)
        return "The demo portfolio could not be opened: " + opened.error();

    std::vector<std::string> codes;
    for (const auto& name : platform::paths::list(state.CurrentDataPath, "???.EOD"))
        if (codes.size() < std::size(kHoldings))
            codes.push_back(platform::text::upper(platform::paths::stem(name)));
    if (codes.size() < std::size(kHoldings))
        return "The demo market holds too few shares for the demo portfolio.";

    platform::db::Transaction transaction(*opened);
    for (std::size_t i = 0; i < std::size(kHoldings); ++i) {
        const DemoHolding& plan = kHoldings[i];
        const std::string& code = codes[i];
        const auto close = Alarms::LatestAlarmPrice(Alarms::AlarmDataFile(code, "ASX"));
        if (!close)
            return "The demo file of " + code + " has no close.";
        const auto& header = state.EodHeaderBuffer;
        const std::string name = platform::text::leftChars(
            platform::text::trim(platform::text::fromCp1252(std::string_view(header.CompanyName, sizeof header.CompanyName))),
            30);
        const double price = std::round(*close * 1000) / 1000;
        const double units = std::max(1.0, std::round(plan.value / std::max(price, 0.01) / 10) * 10);
        const double value = std::round(price * units * 100) / 100;
        const double cost = std::round(value * plan.costFactor * 100) / 100;
        const double profit = plan.isShort ? cost - value : value - cost;
        auto added = opened->execute(
            "INSERT INTO tblSummary (ASXCode, Market, TradePosition, SecurityType, SecuritySubType, CompanyName, "
            "NumOfUnits, TotalCost, CurrentPrice, CurrentValue, Profit, ExpiryDate, LastUpDate, SharesPerContract, "
            "ReservedUnits, ReservedUntil, ReservedType, LastAcquiredDate, MarketTypeInx, PercProfit, AvgCosts) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {code, "ASX", plan.isShort ? "Short" : "Long", "Share", "Ord", name, units, cost, price, value, profit,
             0, lastDay, 1.0, 0, 0, 0, lastDay - 40 * static_cast<int>(i + 1), 0, 100.0 * (value - cost) / cost,
             cost / units});
        if (!added)
            return "The demo portfolio could not be written: " + added.error();
    }
    if (auto committed = transaction.commit(); !committed)
        return "The demo portfolio could not be written: " + committed.error();

    std::string note = "Demo holding: review after the next results.";
    if (!DataBaseDef::AccessPortfolioNote(codes[0], "ASX", note, 1))
        return "The demo portfolio's note could not be written.";
    return {};
}

} // namespace demodata
