#pragma once
// For tests: a device that fails writes, standing in for a full disk (or
// any device that refuses to take more), without a small file system of
// its own.

namespace platform {

// While alive, every write of file content through the platform's file
// layer, and through the writers that ask standInWriteError(), fails with
// error (ENOSPC for a full disk), as the system would fail it. A writer
// that writes over bytes a file already holds (an end-of-day file's header
// and records, updated in place) fails only what needs room past the
// file's end, as a real full disk does. Guards do not nest.
class ScopedWriteFailure {
public:
    explicit ScopedWriteFailure(int error);
    ~ScopedWriteFailure();
    ScopedWriteFailure(const ScopedWriteFailure&) = delete;
    ScopedWriteFailure& operator=(const ScopedWriteFailure&) = delete;
};

} // namespace platform
