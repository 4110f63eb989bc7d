/*
 * Installs the demo scans. The shipped scans are saved one by one into the scans database with
 * their explanations. The own scans are written as text to Standard.scn, with their explanations
 * as fixed-width records in Standard.EXP. After the database is closed, backup files under either
 * name are removed.
 */
#include "DemoScans.h"

#include <scan/ScanDatabase.h>
#include <scan/ScanList.h>

#include <common/DataBaseDef.h>

#include <platform/files.h>
#include <platform/paths.h>

namespace demodata {

namespace {

// One scan's title, formula string, family and explanation text.
struct DemoScan {
    const char* title;
    const char* formula;
    const char* family;
    const char* explanation;
};

constexpr DemoScan kShipped[] = {
    {"Close higher than yesterday", "P_C(1),>,P_C(2)", "Price", "The close price of today is greater than the close price of yesterday."},
    {"New 20 day high", "P_C(1),^,P_H(2-20)", "Price", "The close price of today is the highest high of the last 20 days."},
    {"New 20 day low", "P_C(1),!,P_L(2-20)", "Price", "The close price of today is the lowest low of the last 20 days."},
    {"Close 5% above last week", "P_C(1),%>,P_C(6) PER(5)", "Price", "The close price of today is at least 5% above the close of a week ago."},
    {"RSI overbought", "I_RSI(1),>,Val(70)", "Momentum", "The relative strength index of today is greater than 70."},
    {"RSI oversold", "I_RSI(1),<,Val(30)", "Momentum", "The relative strength index of today is less than 30."},
    {"RSI has been above 60 in the last 5 days", "I_RSI(1),>),Val(60) Rep(5)", "Momentum", "The relative strength index has been greater than 60 on one of the last five days."},
    {"MACD above its trigger", "I_MACD(1),>,I_MACDT(1)", "Trend", "The MACD line of today is above its trigger line."},
    {"Close above moving average", "P_C(1),>,I_MA1(1)", "Trend", "The close price of today is above the first moving average."},
    {"Volume above 100,000", "V_(1),>,Val(100000)", "Volume", "The volume of today is greater than 100,000 units."},
};

// The user's own scans, kept in separate families from the shipped ones.
constexpr DemoScan kOwn[] = {
    {"Up two days running", "P_C(1),>,P_C(2) AND P_C(2),>,P_C(3)", "My Price", "The close price rose on each of the last two days."},
    {"Open above yesterday's close", "P_O(1),>,P_C(2)", "My Price", "The open price of today is greater than the close price of yesterday."},
    {"Rising RSI", "I_RSI(1),>,I_RSI(2)", "My Momentum", "The relative strength index of today is greater than that of yesterday."},
};

} // namespace

std::string addDemoScans(const std::string& folder)
{
    const std::string common = platform::paths::join(folder, "Common");
    const std::string path = platform::paths::join(common, "TQ-Scans.MDB");
    auto database = platform::db::Database::open(path, DataBaseDef::ReadDatabasePasswords().Scans);
    if (!database)
        return "The scans database could not be opened: " + database.error();
    for (const DemoScan& demo : kShipped) {
        Scan::ScanDefinition scan;
        scan.Title = demo.title;
        scan.FormulaString = demo.formula;
        scan.FamilyName = demo.family;
        if (!Scan::SaveNewScan(*database, scan, true, demo.explanation))
            return "The demo scans could not be written.";
    }
    // Closed before the backup files are removed.
    database->close();
    platform::removeFile(path + ".BAK");
    platform::removeFile(platform::paths::join(common, "TQ-Scans.BAK"));

    Scan::ScanList own;
    std::string explanations;
    int record = 0;
    for (const DemoScan& demo : kOwn) {
        Scan::ScanDefinition scan;
        scan.Title = demo.title;
        scan.FormulaString = demo.formula;
        scan.FamilyName = demo.family;
        // IDs run from 1 in table order, matching each explanation's record position.
        scan.ID = ++record;
        own.Entries.push_back(scan);
        std::string text = demo.explanation;
        // Pads or cuts each explanation to one record, so record n starts at (n - 1) times the
        // record size.
        text.resize(Scan::kExplanationRecordSize, ' ');
        explanations += text;
    }
    // If the scan list cannot be written, the explanations are not attempted. If only the second
    // write fails, Standard.scn is already written.
    if (!platform::writeFileAtomic(platform::paths::join(common, "Standard.scn"), Scan::OwnScansText(own))
        || !platform::writeFileAtomic(platform::paths::join(common, "Standard.EXP"), explanations))
        return "The demo's own scans could not be written.";
    return {};
}

} // namespace demodata
