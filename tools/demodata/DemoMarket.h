#pragma once
// A demo install folder: the layout the programs expect and a market of
// random-walk instruments, brought in the way real data arrives: one price
// file of the data service per weekday, imported by TQ-ProcessData.

#include <cstdint>
#include <string>

namespace demodata {

// The share index the demo market carries beside its shares.
inline constexpr const char* kIndexCode = "XJO";

struct DemoSize {
    int shares = 270;   // "ASX" codes of three letters (BHP among them)
    int longCodes = 15; // "ASX" codes of four letters
    int options = 15;   // "OPT" codes
    int years = 10;
    uint64_t seed = 1996;
    int32_t lastDay = 0; // date serial of the last trading day imported (a weekday)
    // Weekdays after lastDay whose price files wait in the import folder
    // ("ASCII/TD<YYYYMMDD>.CSV") for the data manager's data-service import.
    int deliveryDays = 0;
};

struct DemoReport {
    bool ok = false;
    std::string message; // why it failed, or what was built
    int days = 0;        // price files imported
    int64_t lines = 0;   // price lines written and imported
    // The share that splits two for one after lastDay: its delivered prices
    // are at half its level, which a correction file of the delivery mends.
    std::string splitCode;
};

// The weekday before the day serial today.
int32_t previousWeekday(int32_t today);
// The last day imported when deliveryDays more weekdays, up to the weekday
// before today, wait in the import folder.
int32_t lastImportedDay(int32_t today, int deliveryDays);

// Builds the install folder at folder, which must not exist yet or be
// empty.
DemoReport buildDemoInstall(const std::string& folder, const DemoSize& size);

} // namespace demodata
