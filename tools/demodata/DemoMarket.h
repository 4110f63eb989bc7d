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
    int32_t lastDay = 0; // date serial of the last trading day (a weekday)
};

struct DemoReport {
    bool ok = false;
    std::string message; // why it failed, or what was built
    int days = 0;        // price files imported
    int64_t lines = 0;   // price lines written and imported
};

// The weekday before the day serial today.
int32_t previousWeekday(int32_t today);

// Builds the install folder at folder, which must not exist yet or be
// empty.
DemoReport buildDemoInstall(const std::string& folder, const DemoSize& size);

} // namespace demodata
