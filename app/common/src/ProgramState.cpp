/*
 * Hands out the single shared ProgramState, created on first call.
 */
#include <common/ProgramState.h>

ProgramState& programState()
{
    static ProgramState state;
    return state;
}
