/*
 * Implements the component's six entry points over the calling thread's SimulationState.
 * InitTicData prepares a simulation and InitFileData loads a known chart. Each of them fills the
 * settings from the start-up values, replaces zero settings with defaults, resets the write
 * counters and marks the state initialised. MakeTICFile and MakeEODFile run a fresh simulation and
 * write the first file, and they refuse to run before that set-up. StepTICData and StepEODData
 * rewrite the file with a further step of the bars already held.
 */
#include "maketicfiles.h"

#include "simfiles.h"

#include <tqdates/dates.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace tqdeduru {

namespace Internal {

// MethodResult pairs the returned flag with a failure description, which is left empty on success.
MethodResult value(bool result) { return {result, {}}; }
MethodResult error(std::string description) { return {false, std::move(description)}; }

// The walk of a make call, which needs the settings of this thread.
std::optional<std::string> simulate(SimulationState& state)
{
    // Only the two Init methods set this flag, so a thread that never called one has no settings
    // to simulate with.
    if (!state.initialised)
        return "The simulation has not been set up on this thread";
    return SimulatePrices(state);
}

MethodResult tickFileWritten(SimulationState& state)
{
    // The writer returns a description only on failure, so an empty optional becomes a true
    // result.
    if (auto failure = WriteTicFile(state))
        return error(*failure);
    return value(true);
}

// A blank name gets the beep and the message; false then.
bool checkFileName(std::string_view name, const char* message)
{
    // Only an all-whitespace name counts as blank, so "  " fails and " a " passes; the test leaves
    // the stored name untouched.
    if (!platform::text::trim(name).empty())
        return true;
    platform::Beep();
    platform::MsgBox(message, platform::MB_Critical, "Invalid File Name");
    return false;
}

void replaceZero(double& setting, double byDefault)
{
    if (setting == 0)
        setting = byDefault;
}

uint8_t fileTypeOf(double value)
{
    // Rounds half to even and then clamps into a byte: 2.5 gives 2 (a tick file), -3 gives 0 and
    // 300 gives 255.
    return static_cast<uint8_t>(std::clamp<int64_t>(platform::roundHalfEven(value), 0, 255));
}

// The numbers of a text split at any of separators; nothing when a part is
// not a whole number.
std::optional<std::vector<int>> numbers(std::string_view text, std::string_view separators)
{
    std::vector<int> values;
    std::size_t at = 0;
    for (;;) {
        // find_first_of gives npos when no separator is left, and min turns that into the text's
        // end so the last part is read too.
        const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
        int value = 0;
        auto [stop, failure] = std::from_chars(text.data() + at, text.data() + end, value);
        // Rejects an empty part, as in "1//2024" or a trailing separator. It also rejects trailing
        // non-digits such as "12a" and values beyond int; from_chars does accept a leading minus.
        if (failure != std::errc() || stop != text.data() + end || end == at)
            return std::nullopt;
        values.push_back(value);
        if (end == text.size())
            return values;
        // Skips the single separator, so "1-2-2024" yields 1, 2 and 2024.
        at = end + 1;
    }
}

} // namespace Internal

// Only the first space splits the date from the time, and the time part is trimmed again, so extra
// spaces between them are allowed.
std::optional<double> startDateSerial(std::string_view text)
{
    const std::string trimmed = platform::text::trim(text);
    const std::size_t blank = trimmed.find(' ');
    const auto date = Internal::numbers(std::string_view(trimmed).substr(0, blank), "-/.");
    if (!date || date->size() != 3)
        return std::nullopt;
    const int day = (*date)[0];
    const int month = (*date)[1];
    // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930, while longer years stand
    // as written.
    const int year = (*date)[2] < 100 ? (*date)[2] + ((*date)[2] < 30 ? 2000 : 1900) : (*date)[2];
    // Checking the day against DaysInMonth turns away dates such as 31-4-2024 or 29-2-2023.
    if (month < 1 || month > 12 || day < 1 || day > tqdates::DaysInMonth(month, year) || year > 9999)
        return std::nullopt;
    double serial = tqdates::DateSerial(year, month, day);
    if (blank == std::string::npos)
        return serial;

    // substr(blank) starts at the space itself, and the trim removes it before the split at
    // colons.
    const auto time = Internal::numbers(platform::text::trim(std::string_view(trimmed).substr(blank)), ":");
    if (!time || time->size() < 2 || time->size() > 3)
        return std::nullopt;
    const int hour = (*time)[0];
    const int minute = (*time)[1];
    const int second = time->size() == 3 ? (*time)[2] : 0;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // "5-3-2024 9:30" gives the serial of 5 March 2024 plus the time serial of 09:30:00.
    return serial + tqdates::TimeSerial(hour, minute, second);
}

MethodResult MakeTicFilesObject::InitTicData(SimStartUpValues startUp, std::string_view fileName,
                                             std::string_view startDate)
{
    // Every method works on this thread's state, so a set-up made on one thread is not seen by
    // calls from another.
    SimulationState& state = threadState();
    SimSettings& s = state.settings;
    // Resetting first means nothing from an earlier set-up carries into this one.
    s = SimSettings{};
    s.BarCount = startUp[kBarCount];
    s.PriceRange = startUp[kPriceRange];
    s.VolumeSpread = startUp[kVolumeSpread];
    s.FloorPrice = startUp[kFloorPrice];
    s.StartPrice = startUp[kStartPrice];
    s.VolumeBase = startUp[kVolumeBase];
    s.StepBars = startUp[kStepBars];
    s.FirstBars = startUp[kFirstBars];
    s.FileType = Internal::fileTypeOf(startUp[kFileType]);
    s.MaxRunLength = startUp[kMaxRunLength];
    s.SeedNumber = startUp[kSeedNumber];
    s.SeedValue = startUp[kSeedValue];
    s.periodFactor = periodFactorOf(startUp[kPeriodCode]);
    state.fileName = std::string(fileName);
    const auto start = startDateSerial(startDate);
    // A bad date returns before the defaults below are applied or the counters are reset.
    if (!start)
        return Internal::error("Type mismatch: \"" + std::string(startDate) + "\" is not a date");
    state.startDate = *start;

    // Zero means the default here, and BarCount is then capped at kMostBars, so both 0 and 20000
    // become 10000.
    Internal::replaceZero(s.BarCount, kMostBars);
    s.BarCount = std::min<double>(s.BarCount, kMostBars);
    Internal::replaceZero(s.PriceRange, 99);
    Internal::replaceZero(s.VolumeSpread, 11500);
    Internal::replaceZero(s.FloorPrice, 500);
    Internal::replaceZero(s.StartPrice, 2800);
    Internal::replaceZero(s.VolumeBase, 200);
    Internal::replaceZero(s.StepBars, 10);
    Internal::replaceZero(s.FirstBars, 1000);
    Internal::replaceZero(s.MaxRunLength, 30);
    // After the cap, BarCount fits int16 when it becomes the end-of-day file's bar limit.
    s.writeLimit = platform::toInt16(s.BarCount);
    // With the bars cleared, a Step call before the next Make call finds no data instead of bars
    // from an earlier run.
    state.bars.clear();
    state.firstWritten = false;
    state.barsInFile = 0;
    state.initialised = true;
    // The state counts as set up even with a blank name; only the returned flag reports that,
    // after the message box.
    return Internal::value(Internal::checkFileName(fileName, "The file name is invalid."));
}

MethodResult MakeTicFilesObject::MakeTICFile()
{
    SimulationState& state = threadState();
    if (auto failure = Internal::simulate(state))
        return Internal::error(*failure);
    return Internal::tickFileWritten(state);
}

MethodResult MakeTicFilesObject::StepTICData(int32_t stepSize)
{
    SimulationState& state = threadState();
    // There is no set-up check here: with no bars, the writer reports that there are no ticks.
    state.settings.StepBars = stepSize;
    return Internal::tickFileWritten(state);
}

MethodResult MakeTicFilesObject::MakeEODFile()
{
    SimulationState& state = threadState();
    if (auto failure = Internal::simulate(state))
        return Internal::error(*failure);
    return Internal::value(WriteEodFile(state));
}

MethodResult MakeTicFilesObject::StepEODData(int32_t& stepSize)
{
    SimulationState& state = threadState();
    // Zero keeps the current step and writes it back through the reference, so the caller learns
    // the step in use.
    if (stepSize != 0)
        state.settings.StepBars = stepSize;
    else
        stepSize = platform::toInt32(state.settings.StepBars);
    return Internal::value(WriteEodFile(state));
}

MethodResult MakeTicFilesObject::InitFileData(SimStartUpValues startUp, std::string_view inFileName,
                                              std::string_view outFileName)
{
    SimulationState& state = threadState();
    SimSettings& s = state.settings;
    // Only these settings are reloaded; the others, and writeLimit until ReadKnownChart sets it,
    // keep what they held.
    s.BarCount = startUp[kBarCount];
    s.StepBars = startUp[kStepBars];
    s.FirstBars = startUp[kFirstBars];
    s.FileType = Internal::fileTypeOf(startUp[kFileType]);
    s.periodFactor = periodFactorOf(startUp[kPeriodCode]);
    state.fileName = std::string(outFileName);
    state.instrumentFile = platform::text::trim(inFileName);
    Internal::replaceZero(s.BarCount, 1000);
    Internal::replaceZero(s.StepBars, 1);
    Internal::replaceZero(s.FirstBars, 150);
    // Unlike the double settings above, the byte FileType gets its default through a direct test.
    if (s.FileType == 0)
        s.FileType = 1;

    // Both names are checked in separate statements, output first, so each blank one shows its own
    // message.
    const bool outputNamed = Internal::checkFileName(outFileName, "The output file name is invalid.");
    const bool inputNamed = Internal::checkFileName(inFileName, "The input file name is invalid.");
    if (!outputNamed || !inputNamed)
        return Internal::value(false);
    state.firstWritten = false;
    state.barsInFile = 0;
    state.initialised = true;
    // ReadKnownChart has already shown its message when it returns 0, so only false goes back.
    if (ReadKnownChart(state) < 1)
        return Internal::value(false);
    // firstWritten was reset above, so this first file holds FirstBars chart periods of the loaded
    // bars.
    return Internal::value(WriteEodFile(state));
}

} // namespace tqdeduru
