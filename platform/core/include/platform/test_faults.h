#pragma once
// For tests: a device that fails writes, standing in for a full disk (or
// any device that refuses to take more), without a small file system of
// its own; and lock files of another user, which the administrator the
// tests may run as would open whatever their permission says.

#include <string>

namespace platform {

// While alive, every write of file content through the platform's file
// layer, and through the writers that ask standInWriteError(), fails with
// error (ENOSPC for a full disk), as the system would fail it. Guards do
// not nest.
class ScopedWriteFailure {
public:
    explicit ScopedWriteFailure(int error);
    ~ScopedWriteFailure();
    ScopedWriteFailure(const ScopedWriteFailure&) = delete;
    ScopedWriteFailure& operator=(const ScopedWriteFailure&) = delete;
};

// While alive, the lock file at path (every lock file when path is empty)
// opens for platform::FileLock, once it exists, as one of another user would
// for a user who is not its owner, by the permission bits given: 0444 for
// reading only, 0 not at all (EACCES). A lock file made meanwhile counts as
// such a file too. Guards do not nest.
class ScopedForeignLockFiles {
public:
    explicit ScopedForeignLockFiles(unsigned mode, std::string path = {});
    ~ScopedForeignLockFiles();
    ScopedForeignLockFiles(const ScopedForeignLockFiles&) = delete;
    ScopedForeignLockFiles& operator=(const ScopedForeignLockFiles&) = delete;
};

} // namespace platform
