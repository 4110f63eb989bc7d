#pragma once
// Kill tests: a piece of work runs in a child process traced with ptrace and
// is killed (SIGKILL) as it enters its n-th system call that changes a file.
// Running it for every n in turn puts a kill at every point between two
// changes, which is how a test shows that the work leaves no damaged file.

#include <functional>
#include <string>

namespace tqtest {

struct TracedRun {
    int fileChanges = 0; // entered by the child, the one it was killed at included
    bool killed = false;
    std::string failure; // empty when the tracing itself worked
};

// Runs work in a traced child and kills it as it enters its killAt-th
// file-changing system call (0: never). Writes to the standard streams do
// not count as changes.
TracedRun runKilledAt(int killAt, const std::function<void()>& work);

} // namespace tqtest
