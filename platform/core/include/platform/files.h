#pragma once
// File helpers. Every rewrite of a whole file goes through AtomicFile: the new
// content is written to a temporary file in the same folder, flushed and
// renamed into place, so a crash leaves either the old file or the new one.
//
// A file marked read-only is never rewritten. The rename would replace it
// whatever its permission says, so the layer refuses it first, as the system
// refuses a read-only file to a plain write: every writer of a user's file
// then fails with EACCES and leaves it as it was. A failed write leaves the
// system's reason in errno for the caller's message (writeErrorText).

#include <platform/text.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AtomicFile {
public:
    // A read-only target is refused here: ok() is false and error() EACCES.
    explicit AtomicFile(std::string target);
    ~AtomicFile(); // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool ok() const { return m_ok; }
    // The system's error number of the first failure, 0 while none.
    int error() const { return m_error; }
    const std::string& target() const { return m_target; }
    const std::string& temporaryPath() const { return m_temp; }

    bool write(std::span<const uint8_t> data);
    bool write(std::string_view data);
    // Flushes, syncs and renames over the target. The target's permission
    // bits are kept when it existed. False on any failure; the old file then
    // stays as it was.
    bool commit();

private:
    bool fail(int error);

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    int m_error = 0;
    bool m_ok = false;
    bool m_committed = false;
};

// An advisory lock (flock) on a lock file of its own, held while the object
// lives, by which processes agree that one of them at a time does a thing
// (Exclusive), or that some of them are doing it (Shared, which keeps
// exclusive takers out). The system lets go of it when its holder ends,
// however it ends, so a killed program leaves nothing held; a program the
// holder starts does not inherit it.
//
// The lock file is made with mode (less the umask) when missing, and stays:
// a holder never removes it, since another may hold it too or be about to.
// The lock needs no write access: a lock file this process may only read
// (another user's, a read-only one) is locked all the same. One it may not
// open at all (another user's, of mode 0600 or 0000) could be held by that
// user's program: it is Refused, never taken as free. Where no lock file can
// be made (a missing or read-only folder, the name taken by something other
// than a file) or the file system has no locks, the lock is Unavailable:
// whoever writes there then fails on the write itself, or works alone.
class FileLock {
public:
    enum class State {
        Unavailable,   // no lock file could be made or locked
        Held,          // held by this object
        HeldElsewhere, // another holder has it, in this process or another (Wait::No)
        Refused,       // the lock file is there, and this process may not open it
    };
    enum class Wait { UntilFree, No };
    enum class Kind { Exclusive, Shared };

    FileLock() = default; // holds nothing
    FileLock(std::string path, Wait wait, unsigned mode, Kind kind = Kind::Exclusive);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }
    // The system's error that kept the lock from being had (Unavailable,
    // Refused); 0 otherwise.
    int error() const { return m_error; }
    const std::string& path() const { return m_path; }
    // Turns an exclusive lock held into a shared one, never letting go of it
    // on the way, so others may share it while none takes it whole. False
    // when nothing is held.
    bool share();
    // Lets go now, as the end of the object would.
    void release();

private:
    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
    State m_state = State::Unavailable;
};

// The lock file that the writers of the file at path take: "." + its name +
// ".lock" beside it.
std::string writersLockFile(const std::string& path);

// Whether the file at path may not be rewritten: it is marked read-only (its
// owner may not write it), or this process may not write it. 0 when it may
// (a missing file included), else the error a write would fail with
// (EACCES). The administrator is refused a read-only file too, so that a
// file a user marked read-only stays as it is whoever runs the program.
// Writers that do something first (a backup, a question) ask it before.
int writeRefusal(const std::string& path);
// The same for a file already opened for writing: the system refuses a
// read-only file to everyone but the administrator, whom this refuses.
// Whether the process runs as the administrator is asked once a process.
int writeRefusal(int fd);

// Why a write of path failed with the system's error number, for a
// message: "the file is read-only" for a file marked so; for ENOLCK, the
// error of a writer that could not open the lock file its writers share,
// "its lock file <path> cannot be opened: Permission denied"; else the
// system's description of the error ("No space left on device"), in English
// whatever the locale.
std::string writeErrorText(const std::string& path, int error);
// The system's description of an error number, in English.
std::string systemErrorText(int error);

// The error that a write of file content fails with while a test stands a
// failing device in (platform/test_faults.h); 0 otherwise. Writers that
// write content themselves, not through AtomicFile, ask it first.
int standInWriteError();

// Whole-file helpers. readTextFile leaves out the UTF-8 byte-order mark an
// editor may put at the start of a text. writeFileAtomic replaces the file
// through AtomicFile; a failure leaves the system's reason in errno.
std::optional<std::vector<uint8_t>> readFile(const std::string& path);
std::optional<std::string> readTextFile(const std::string& path);
// A text file from elsewhere (text::outsideText): UTF-8 read as UTF-8, a
// refusal for UTF-16 or a character Windows-1252 lacks; nothing when the
// file cannot be read. The system's own files are Windows-1252 by their
// format and are read with readTextFile.
std::optional<text::OutsideText> readOutsideTextFile(const std::string& path);
bool writeFileAtomic(const std::string& path, std::span<const uint8_t> data);
bool writeFileAtomic(const std::string& path, std::string_view data);
// Writes a text through writeFileAtomic so that readTextFile reads it back
// as it was: a text whose own first bytes are a byte-order mark's (in
// Windows-1252 it begins "ï»¿") goes after a mark of its own, which the
// reader leaves out; any other text is written byte for byte.
bool writeTextFileAtomic(const std::string& path, std::string_view text);

bool fileExists(const std::string& path);   // a regular file
bool folderExists(const std::string& path);
// Copies through a temporary file, so a failed copy never leaves half a file;
// a read-only target is refused. A failure leaves the reason in errno.
bool copyFile(const std::string& from, const std::string& to, bool overwrite = true);
bool removeFile(const std::string& path);
// Renames, replacing an existing target.
bool renameFile(const std::string& from, const std::string& to);
// Size in bytes, or -1 when the file is missing.
int64_t fileSize(const std::string& path);
// Restricts the file to its owner (read and write).
bool makeOwnerOnly(const std::string& path);

} // namespace platform
