/*
 * Wraps SQLite's default file layer in one that passes every call through but can refuse writes as
 * a full disk, open the main database read-only while refusing its journals, and let a test act in
 * place of the busy handler's sleep. The constructor registers the wrapper as the default, so
 * every connection opened afterwards uses it; the settings are process-wide globals read on each
 * call, and the destructor clears them and unregisters. Each open file is a FaultyFile header
 * followed in the same allocation by the wrapped layer's file, and every io method forwards to
 * that inner file.
 */
#include "database_faults.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace tqtest {

namespace {

// Atomic, as setters may run while other threads use connections; read on each open and each
// write.
std::atomic<bool> g_readOnly{false};
std::atomic<bool> g_diskFull{false};
// Not atomic, so it has to be set before connection threads start.
std::function<void()> g_lockWait;
// The layer being wrapped, taken in the constructor; every forwarded call goes to it.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_faulty;

// A file of the layer below, placed right after this header.
struct FaultyFile {
    sqlite3_file base;
    sqlite3_file* real;
};

// Holds only for files opened by vfsOpen, which laid the header out in front of the inner file.
sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<FaultyFile*>(file)->real;
}

int fileClose(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    // An inner file whose open failed has no methods and needs no closing.
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    // Checked on every write, so turning it on mid-transaction fails the next page written.
    if (g_diskFull)
        return SQLITE_FULL;
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
int fileSync(sqlite3_file* file, int flags)
{
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
int fileLock(sqlite3_file* file, int lock)
{
    return realOf(file)->pMethods->xLock(realOf(file), lock);
}
int fileUnlock(sqlite3_file* file, int lock)
{
    return realOf(file)->pMethods->xUnlock(realOf(file), lock);
}
int fileCheckReservedLock(sqlite3_file* file, int* reserved)
{
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), reserved);
}
int fileControl(sqlite3_file* file, int op, void* argument)
{
    return realOf(file)->pMethods->xFileControl(realOf(file), op, argument);
}
int fileSectorSize(sqlite3_file* file)
{
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}
int fileDeviceCharacteristics(sqlite3_file* file)
{
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

// Version 1: no shared memory and no mapping, so the databases keep their
// rollback journal, as the system's do.
const sqlite3_io_methods kMethods = {
    1,           fileClose,     fileRead,          fileWrite,
    fileTruncate, fileSync,     fileSize,          fileLock,
    fileUnlock,  fileCheckReservedLock, fileControl, fileSectorSize,
    fileDeviceCharacteristics, nullptr,  nullptr,  nullptr,
    nullptr,     nullptr,       nullptr,
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    faulty->base.pMethods = nullptr;
    // The inner file lives right after the header, which is why szOsFile adds the two sizes; it is
    // zeroed before the wrapped layer opens it.
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    std::memset(faulty->real, 0, static_cast<std::size_t>(g_real->szOsFile));
    if (g_readOnly) {
        // No journal can be made in a read-only folder; the database itself
        // opens for reading only.
        if (!(flags & SQLITE_OPEN_MAIN_DB))
            return SQLITE_CANTOPEN;
        // Read-write and create are swapped for read-only, so the main file still opens but any
        // write is refused.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int answered = 0;
    const int rc = g_real->xOpen(g_real, name, faulty->real, flags, &answered);
    if (outFlags)
        *outFlags = answered;
    // Methods are set only when the inner open produced a file, so SQLite never calls fileClose on
    // one that was not opened.
    if (faulty->real->pMethods)
        faulty->base.pMethods = &kMethods;
    return rc;
}
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return g_real->xAccess(g_real, name, flags, result);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}
int vfsRandomness(sqlite3_vfs*, int size, char* out)
{
    return g_real->xRandomness(g_real, size, out);
}
// The busy handler counts its waits by what it asked to sleep, not by the
// clock: a lock that stays held is given up at once.
int vfsSleep(sqlite3_vfs*, int microseconds)
{
    if (g_lockWait)
        g_lockWait();
    // Reporting the whole time as slept, without sleeping, is what makes the busy handler give up
    // at once.
    return microseconds;
}
int vfsCurrentTime(sqlite3_vfs*, double* now)
{
    return g_real->xCurrentTime(g_real, now);
}
int vfsGetLastError(sqlite3_vfs*, int size, char* out)
{
    return g_real->xGetLastError(g_real, size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return g_real->xCurrentTimeInt64(g_real, now);
}

} // namespace

DatabaseFaults::DatabaseFaults()
{
    // With no name this returns the current default layer.
    g_real = sqlite3_vfs_find(nullptr);
    // Version 2 is required because xCurrentTimeInt64 is forwarded.
    if (!g_real || g_real->iVersion < 2)
        throw std::runtime_error("SQLite's file layer cannot be wrapped");
    g_faulty = sqlite3_vfs{};
    g_faulty.iVersion = 2;
    g_faulty.szOsFile = static_cast<int>(sizeof(FaultyFile)) + g_real->szOsFile;
    g_faulty.mxPathname = g_real->mxPathname;
    g_faulty.zName = "tqtest-faults";
    g_faulty.xOpen = vfsOpen;
    g_faulty.xDelete = vfsDelete;
    g_faulty.xAccess = vfsAccess;
    g_faulty.xFullPathname = vfsFullPathname;
    g_faulty.xRandomness = vfsRandomness;
    g_faulty.xSleep = vfsSleep;
    g_faulty.xCurrentTime = vfsCurrentTime;
    g_faulty.xGetLastError = vfsGetLastError;
    g_faulty.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    g_readOnly = false;
    g_diskFull = false;
    // The second argument makes it the default for every connection opened from now on.
    sqlite3_vfs_register(&g_faulty, 1);
}

DatabaseFaults::~DatabaseFaults()
{
    // Cleared before unregistering so a later DatabaseFaults starts from a plain disk.
    g_readOnly = false;
    g_diskFull = false;
    g_lockWait = {};
    sqlite3_vfs_unregister(&g_faulty);
}

void DatabaseFaults::setReadOnly(bool readOnly)
{
    g_readOnly = readOnly;
}

void DatabaseFaults::setDiskFull(bool full)
{
    g_diskFull = full;
}

void DatabaseFaults::setLockWait(std::function<void()> wait)
{
    g_lockWait = std::move(wait);
}

} // namespace tqtest
