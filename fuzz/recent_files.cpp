// "RecentFiles.Dat" and "MessageTags.Dat" of the Common folder, both made
// of the input. A recent-file list that loads is saved and loaded again and
// must come back the same.

#include "program_state.h"

#include <common/RecentFiles.h>

TQ_FUZZ_TARGET(recent_files)
{
    auto& state = tqfuzz::freshProgramState();
    tqfuzz::writeScratch("Common/RecentFiles.Dat", {data, size});
    tqfuzz::writeScratch("Common/MessageTags.Dat", {data, size});

    RecentFiles::LoadMessageTags();
    if (RecentFiles::LoadRecentFiles()) {
        const auto loaded = RecentFiles::EncodeRecentFiles(state.CurrentRecentSlot, state.RecentFileSlots, kRecentSlots);
        tqfuzz::check(RecentFiles::SaveRecentFiles(), "a loaded list saves");
        tqfuzz::check(RecentFiles::LoadRecentFiles(), "a saved list loads");
        tqfuzz::check(RecentFiles::EncodeRecentFiles(state.CurrentRecentSlot, state.RecentFileSlots, kRecentSlots) ==
                          loaded,
                      "a saved list loads as it was");
    }
    for (int slot = 1; slot <= kRecentSlots; ++slot)
        (void)RecentFiles::RecentFileCaption(slot, state.RecentFileSlots[static_cast<std::size_t>(slot)]);
    return 0;
}
