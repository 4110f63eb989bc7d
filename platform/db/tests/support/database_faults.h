#pragma once

#include <functional>
// The disk under the databases, made to fail as a real one does, for the
// tests of what the windows say and keep when a database cannot be written.
// While a DatabaseFaults lives, every database opened goes through it (it is
// SQLite's default file layer then); what it does to them is set below.
// Waiting for a lock another connection holds never sleeps under it: the
// wait is counted out at once, so a test of a held lock takes no time.

namespace tqtest {

class DatabaseFaults {
public:
    DatabaseFaults();
    ~DatabaseFaults();
    DatabaseFaults(const DatabaseFaults&) = delete;
    DatabaseFaults& operator=(const DatabaseFaults&) = delete;

    // Files and their folder are read-only, as on a read-only install: a
    // database opens for reading only and no journal can be made beside it.
    void setReadOnly(bool readOnly);
    // The disk is full: every write fails with the system's "full" answer.
    void setDiskFull(bool full);
    // While set, a connection that waits for a lock held elsewhere calls
    // wait, on its own thread, each time it would sleep, and the wait is
    // counted as before once it returns: a test of two writers on two
    // threads learns that one waits for the other and lets it go on when
    // it chooses. Set it before those threads start; an empty one ends it.
    void setLockWait(std::function<void()> wait);
};

} // namespace tqtest
