// tq-demodata <install folder>: builds a demo install folder with a market
// of random-walk instruments up to the last weekday before today, its last
// two days waiting in the import folder as a delivery of the data service.

#include "DemoAlarms.h"
#include "DemoDelisted.h"
#include "DemoDelivery.h"
#include "DemoFundamentals.h"
#include "DemoMarket.h"
#include "DemoMinutes.h"
#include "DemoPortfolio.h"
#include "DemoScans.h"
#include "DemoOptions.h"
#include "DemoWatch.h"

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/ProgramState.h>

#include <platform/paths.h>

#include <tqprocessdata/tqprocessdata.h>

#include <ctime>
#include <iostream>

namespace {

int32_t todaySerial()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int16_t month = static_cast<int16_t>(local.tm_mon + 1);
    int16_t day = static_cast<int16_t>(local.tm_mday);
    return DateSerial(static_cast<int16_t>(local.tm_year + 1900), &month, &day);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: tq-demodata <install folder>\n";
        return 2;
    }
    demodata::DemoSize size;
    // The market ends two weekdays before the last one: their price files
    // wait in the import folder for the data manager's data-service import.
    size.deliveryDays = 2;
    size.lastDay = demodata::lastImportedDay(todaySerial(), size.deliveryDays);
    auto report = demodata::buildDemoInstall(argv[1], size);
    (report.ok ? std::cout : std::cerr) << report.message << "\n";
    if (!report.ok)
        return 1;
    // A fresh install also holds every database the programs open.
    auto databases = DataBaseDef::CreateMissingDatabases(argv[1]);
    if (!databases.ok()) {
        std::cerr << databases.error() << "\n";
        return 1;
    }
    if (const std::string failure = demodata::addDemoFundamentals(argv[1], size.lastDay); !failure.empty()) {
        std::cerr << failure << "\n";
        return 1;
    }
    if (const std::string failure = demodata::addDemoCueCards(argv[1]); !failure.empty()) {
        std::cerr << failure << "\n";
        return 1;
    }
    // Notes on the leading share, so its chart's memo lamp is lit.
    DataFileRoutines::SaveSymbolComments(
        platform::paths::resolve(platform::paths::join({argv[1], "data", "asx", "BHP.EOD"})),
        "Watch the 50-day average: the last two pullbacks held it.");
    if (const std::string failure = demodata::addDemoAlarms(argv[1], todaySerial()); !failure.empty()) {
        std::cerr << failure << "\n";
        return 1;
    }
    if (const std::string failure = demodata::addDemoPortfolio(argv[1], size.lastDay); !failure.empty()) {
        std::cerr << failure << "\n";
        return 1;
    }
    if (const std::string failure = demodata::addDemoMinutes(argv[1], size.lastDay); !failure.empty()) {
        std::cerr << failure << "\n";
        return 1;
    }
    if (const std::string failure = demodata::addDemoDelivery(argv[1], size.lastDay, report.splitCode);
        !failure.empty()) {
        std::cerr << failure << "\n";
        return 1;
    }
    if (const std::string failure = demodata::addDemoOptions(argv[1], size.lastDay); !failure.empty()) {
        std::cerr << failure << "\n";
        return 1;
    }
    if (const std::string failure = demodata::addDemoScans(argv[1]); !failure.empty()) {
        std::cerr << failure << "\n";
        return 1;
    }
    if (const std::string failure = demodata::addDemoDelisted(argv[1], size.lastDay); !failure.empty()) {
        std::cerr << failure << "\n";
        return 1;
    }
    if (const std::string failure = demodata::addDemoWatchLists(argv[1]); !failure.empty()) {
        std::cerr << failure << "\n";
        return 1;
    }
    return 0;
}
