#pragma once
// The data manager's state for its targets: afresh for each input, with
// the scratch install folder as its install folder, "Data/ASX" its data
// folder and "Import" its import folder, and a sound end-of-day file of a
// year of weekdays for a code.

#include "program_state.h"

#include <datamanager/DataManagerState.h>

#include "eod_fixture.h"

#include <platform/paths.h>

#include <string>

namespace tqfuzz {

inline constexpr int32_t kDataFirstDate = 44004; // a Monday in 2020
inline constexpr int32_t kDataToday = 46400; // in January 2027, after the demo's last day

inline DataManagerState& freshDataManager()
{
    auto& state = freshProgramState();
    state.TodaySerial = kDataToday;
    state.CurrentDataPath = platform::paths::join({scratchFolder(), "Data", "ASX"});
    state.MainIniPath = platform::paths::join(scratchFolder(), "TQ-Tarnwick.INI");
    auto& manager = dataManagerState();
    manager = DataManagerState{};
    manager.ImportFolder = platform::paths::join(scratchFolder(), "Import");
    manager.TicDataFolder = platform::paths::join({scratchFolder(), "data", "TIC"});
    platform::paths::createFolders(state.CurrentDataPath);
    platform::paths::createFolders(manager.ImportFolder);
    return manager;
}

// Writes Data/ASX/<code>.EOD of count weekdays; its path.
inline std::string writeSoundEod(const std::string& code, int count = 260)
{
    const auto records = tqmain::fixture::weekdayRecords(kDataFirstDate, count);
    return writeScratch("Data/ASX/" + code + ".EOD",
                        tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records, code, code + " Ltd"), records));
}

} // namespace tqfuzz
