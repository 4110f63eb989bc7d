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
// (another user's, a read-only one) is locked all the same. Only a regular
// file at the name counts as a lock file. Whatever else stands there is
// Refused, never taken as free: a file this process may not open at all
// (another user's, of mode 0600 or 0000), which that user's program could
// hold; a symbolic link, wherever it leads, since a lock taken through it
// would be on another file than the one the others take; a folder, a FIFO,
// a socket or a device, none of which is ever opened (a FIFO could keep the
// open waiting for ever). Where no lock file can be made (a missing or
// read-only folder) or the file system has no locks, the lock is
// Unavailable: whoever writes there then fails on the write itself, or
// works alone.
class FileLock {
public:
    enum class State {
        Unavailable,   // no lock file could be made or locked
        Held,          // held by this object
        HeldElsewhere, // another holder has it, in this process or another (Wait::No)
        Refused,       // something stands at the lock file's name that cannot be locked (refusal())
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
    // The system's error that kept the lock from being had: Unavailable, or
    // Refused where opening the lock file failed; 0 otherwise.
    int error() const { return m_error; }
    // Why the lock was Refused, for a message after the lock file's path:
    // "cannot be opened: Permission denied", "is a symbolic link, not a
    // file". Empty unless Refused.
    const std::string& refusal() const { return m_refusal; }
    const std::string& path() const { return m_path; }
    // Turns an exclusive lock held into a shared one, so others may share it
    // while none takes it whole. The system may let go of the lock for an
    // instant on the way, and another taker may have it then; that taker is
    // never waited for: nothing is held afterwards, the state says
    // HeldElsewhere (Unavailable, with error(), when the system failed the
    // change otherwise) and the result is false. False too when nothing is
    // held.
    bool share();
    // Lets go now, as the end of the object would.
    void release();

private:
    void refuse(std::string why, int error);

    std::string m_path;
    std::string m_refusal;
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

// Fails a write because the lock file its writers share refused the lock
// (FileLock::State::Refused): errno says ENOLCK, and the lock's refusal()
// is kept beside it on the calling thread for writeErrorText, until the
// thread's next such failure.
void failWriteOnRefusedLock(const FileLock& lock);

// Why a write of path failed with the system's error number, for a
// message: "the file is read-only" for a file marked so; for ENOLCK after
// failWriteOnRefusedLock on path's writers' lock, "its lock file <path> "
// and the refusal the lock gave ("cannot be opened: Permission denied", "is
// a FIFO (named pipe), not a file"), whatever stands there by now; else the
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
// What stands at path when it is something other than a regular file, as a
// message names it: "a folder", "a symbolic link", "a FIFO (named pipe)",
// "a socket", "a device"; empty for a regular file or nothing at all. With
// followLinks a link is named by what it leads to (a link that leads
// nowhere is nothing). Looks without opening anything.
std::string otherKindOfFile(const std::string& path, bool followLinks);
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
