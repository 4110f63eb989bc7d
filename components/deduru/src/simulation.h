#pragma once
// The random-walk price simulator and the state it shares with the file
// writers: one state per thread, reached through threadState().

#include <tqmain/tqmain.h>

#include <platform/numeric.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tqdeduru {

inline constexpr int32_t kMostBars = 10000;

// File types of the settings: tick files get tick times, any other value
// one bar per weekday.
inline constexpr uint8_t kTickFile = 2;

struct SimSettings {
    double BarCount = 0;
    double PriceRange = 0; // R
    double VolumeSpread = 0;
    double FloorPrice = 0;
    double StartPrice = 0;
    double VolumeBase = 0;
    double StepBars = 0;
    double FirstBars = 0;
    uint8_t FileType = 0;
    double MaxRunLength = 0;
    double SeedNumber = 0;
    double SeedValue = 0;
    float periodFactor = 1.0f; // 1.0 daily, 5.0 weekly, 21.25 monthly
    int16_t writeLimit = 0;    // most bars an end-of-day file may hold
};

struct SimulationState {
    bool initialised = false;
    SimSettings settings;
    std::string fileName;       // the file to write
    std::string instrumentFile; // the end-of-day file of a known chart
    double startDate = 0;
    std::vector<EodRecord> bars; // bars[0] is bar 1; prices in cents
    bool firstWritten = false;
    int32_t barsInFile = 0;
    platform::Random random;
};

SimulationState& threadState();

// 5.0 for period code 1, 21.25 for 2, else 1.0.
float periodFactorOf(double periodCode);

// Fills state.bars with settings.BarCount simulated bars from the start
// date; the error that ended it, if any.
std::optional<std::string> SimulatePrices(SimulationState& state);

// The tick time seconds after from: to whole seconds, after 14:00:00 moved
// to 08:00:00 of the next day, and off the weekend.
double NextTickTime(double seconds, double from);
// The weekday after day.
int32_t NextBarDay(int32_t day);
// Puts the open and close inside the bar's range and replaces non-positive
// prices; bar 1 has no previous close.
void ValidateBar(EodRecord& bar, std::optional<float> previousClose, double floorPrice);

} // namespace tqdeduru
