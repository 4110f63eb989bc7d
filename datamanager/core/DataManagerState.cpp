/*
 * Gives every caller the same DataManagerState, built on first use.
 */
#include <datamanager/DataManagerState.h>

DataManagerState& dataManagerState()
{
    static DataManagerState state;
    return state;
}
