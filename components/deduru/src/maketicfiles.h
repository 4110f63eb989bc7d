#pragma once
// The MakeTicFiles class: six methods over the calling thread's simulation
// state, and the start-up values they take in.

#include "simulation.h"

#include <tqdeduru/maketicfiles.h>

#include <optional>
#include <string_view>

namespace tqdeduru {

// Indices of the start-up values the component reads.
enum StartUpIndex : std::size_t {
    kBarCount = 0,
    kPriceRange = 1,
    kVolumeSpread = 3,
    kFloorPrice = 4,
    kStartPrice = 5,
    kVolumeBase = 6,
    kStepBars = 8,
    kFirstBars = 9,
    kFileType = 10,
    kMaxRunLength = 11,
    kSeedNumber = 12,
    kSeedValue = 13,
    kPeriodCode = 14,
};

// "D-M-YYYY" with "-", "/" or "." between, then optionally a time of day
// "H:MM" or "H:MM:SS": the date serial, or nothing when it is no date.
std::optional<double> startDateSerial(std::string_view text);

class MakeTicFilesObject : public MakeTicFiles {
public:
    MethodResult InitTicData(SimStartUpValues startUp, std::string_view fileName, std::string_view startDate) override;
    MethodResult MakeTICFile() override;
    MethodResult StepTICData(int32_t stepSize) override;
    MethodResult MakeEODFile() override;
    MethodResult StepEODData(int32_t& stepSize) override;
    MethodResult InitFileData(SimStartUpValues startUp, std::string_view inFileName,
                              std::string_view outFileName) override;
};

} // namespace tqdeduru
