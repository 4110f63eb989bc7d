#pragma once
// The main program's state for a target of app/common: afresh for each
// input, its program folder the scratch install folder.

#include "frame.h"

#include <common/ProgramState.h>

namespace tqfuzz {

inline ProgramState& freshProgramState()
{
    auto& state = programState();
    state = ProgramState{};
    state.ProgramFolder = scratchFolder();
    return state;
}

} // namespace tqfuzz
