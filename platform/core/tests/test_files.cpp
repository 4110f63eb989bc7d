#include <platform/files.h>
#include <platform/test_faults.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace platform {
void PrintTo(FileLock::State state, std::ostream* os)
{
    static const char* const kNames[] = {"Unavailable", "Held", "HeldElsewhere", "Refused"};
    *os << kNames[static_cast<int>(state)];
}
} // namespace platform

TEST(Files, AtomicWriteReplacesAndKeepsMode)
{
    tqtest::TempDir dir;
    std::string path = dir.write("data.ini", "old");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomic(path, std::string_view("new content")));
    EXPECT_EQ(dir.read("data.ini"), "new content");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, UncommittedWriteLeavesOldFileAndNoTemporary)
{
    tqtest::TempDir dir;
    std::string path = dir.write("LastPce.dat", "good data");
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file.write(std::string_view("half a fi")));
        // No commit: the process "crashed" before the rename.
    }
    EXPECT_EQ(dir.read("LastPce.dat"), "good data");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

namespace {

int temporaries(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().starts_with(".~");
    return count;
}

} // namespace

TEST(Files, KilledWritersLeaveNoTemporaryPastTheNextWriteButLiveOnesKeepTheirs)
{
    tqtest::TempDir dir;
    const std::string path = dir.write("LastPce.dat", "good data");
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    // Another program in the middle of its write.
    const pid_t live = ::fork();
    ASSERT_GE(live, 0);
    if (live == 0) {
        AtomicFile file(path);
        file.write(std::string_view("live write"));
        char c = 'r';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        ::_exit(file.commit() ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // And one killed halfway through its write.
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        AtomicFile file(path);
        file.write(std::string(336 * 1024, 'x'));
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(temporaries(dir.path()), 2);

    ASSERT_TRUE(writeFileAtomic(path, std::string_view("rerun")));
    EXPECT_EQ(dir.read("LastPce.dat"), "rerun");
    EXPECT_EQ(temporaries(dir.path()), 1) << "the killed writer's temporary is gone, the live one's stays";

    ASSERT_EQ(::write(go[1], &c, 1), 1);
    ASSERT_EQ(::waitpid(live, &status, 0), live);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the live writer still commits";
    EXPECT_EQ(dir.read("LastPce.dat"), "live write");
    EXPECT_EQ(temporaries(dir.path()), 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
}

TEST(Files, WriteIntoMissingFolderFailsCleanly)
{
    tqtest::TempDir dir;
    EXPECT_FALSE(writeFileAtomic(dir.file("missing/x.dat"), std::string_view("x")));
    EXPECT_FALSE(fileExists(dir.file("missing/x.dat")));
}

TEST(Files, ATextLeavesOutTheByteOrderMarkOnly)
{
    tqtest::TempDir dir;
    const std::string path = dir.write("list.txt", "\xEF\xBB\xBF" "BHP\r\n");
    EXPECT_EQ(readTextFile(path), "BHP\r\n");
    EXPECT_EQ(readFile(path)->size(), 8u);
    EXPECT_EQ(readTextFile(dir.write("plain.txt", "BHP\xEF\xBB\xBF")), "BHP\xEF\xBB\xBF");
}

// A text the reader would lose its first bytes of is written after a mark
// of its own; any other is written as it is.
TEST(Files, AWrittenTextReadsBackAsItWas)
{
    tqtest::TempDir dir;
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        std::string text, written;
    } cases[] = {
        {"BHP\r\n", "BHP\r\n"},
        {mark + "BHP\r\n", mark + mark + "BHP\r\n"},
        {mark + mark, mark + mark + mark},
        {mark, mark + mark},
        {"\xEF\xBB" "BHP", "\xEF\xBB" "BHP"},
        {"", ""},
    };
    const std::string path = dir.file("list.txt");
    for (const auto& c : cases) {
        ASSERT_TRUE(writeTextFileAtomic(path, c.text)) << c.text;
        const auto bytes = readFile(path);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.written) << c.text;
        EXPECT_EQ(readTextFile(path), c.text);
    }
    EXPECT_FALSE(writeTextFileAtomic(dir.file("missing/list.txt"), mark));
}

TEST(Files, AnOutsideTextIsReadInWindows1252)
{
    tqtest::TempDir dir;
    const auto read = readOutsideTextFile(dir.write("list.csv", "\xEF\xBB\xBF" "Soci\xC3\xA9t\xC3\xA9\r\n"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, "Soci\xE9t\xE9\r\n");
    EXPECT_EQ(read->refusal, "");
    EXPECT_FALSE(readOutsideTextFile(dir.file("missing.csv")));
}

// A rename replaces a file whatever its permission says: the layer refuses
// a read-only one itself, before anything is written, for every writer and
// for the administrator too.
TEST(Files, AReadOnlyFileIsNeverReplaced)
{
    tqtest::TempDir dir;
    const std::string path = dir.write("BHP.EOD", "kept");
    const std::string source = dir.write("delivered.EOD", "new");
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(writeRefusal(path), EACCES);
    EXPECT_EQ(writeRefusal(dir.file("missing.EOD")), 0);
    EXPECT_EQ(writeRefusal(source), 0);
    {
        AtomicFile file(path);
        EXPECT_FALSE(file.ok());
        EXPECT_EQ(file.error(), EACCES);
    }
    errno = 0;
    EXPECT_FALSE(writeFileAtomic(path, std::string_view("replaced")));
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(copyFile(source, path));
    EXPECT_EQ(dir.read("BHP.EOD"), "kept");
    EXPECT_EQ(writeErrorText(path, errno), "the file is read-only");
    // Nothing was left beside it, and a file open for writing is judged
    // by the same rule.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(writeRefusal(fd), ::geteuid() == 0 ? EACCES : 0);
    ::close(fd);
}

TEST(Files, AFailedWriteLeavesTheOldFileAndTheSystemsReason)
{
    tqtest::TempDir dir;
    const std::string path = dir.write("LastPce.dat", "old");
    {
        ScopedWriteFailure full(ENOSPC);
        EXPECT_EQ(standInWriteError(), ENOSPC);
        errno = 0;
        EXPECT_FALSE(writeFileAtomic(path, std::string_view("new")));
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(writeErrorText(path, errno), "No space left on device");
        EXPECT_FALSE(copyFile(path, dir.file("copy.dat")));
        EXPECT_EQ(errno, ENOSPC);
    }
    EXPECT_EQ(standInWriteError(), 0);
    EXPECT_EQ(dir.read("LastPce.dat"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_TRUE(writeFileAtomic(path, std::string_view("new")));
    EXPECT_EQ(systemErrorText(EACCES), "Permission denied");
}

TEST(Files, CopyRenameSizeAndOwnerOnly)
{
    tqtest::TempDir dir;
    std::string a = dir.write("a.eod", "12345");
    EXPECT_TRUE(copyFile(a, dir.file("b.eod")));
    EXPECT_FALSE(copyFile(a, dir.file("b.eod"), false));
    EXPECT_FALSE(copyFile(dir.file("none"), dir.file("c.eod")));
    EXPECT_EQ(fileSize(dir.file("b.eod")), 5);
    EXPECT_EQ(fileSize(dir.file("none")), -1);
    EXPECT_TRUE(renameFile(dir.file("b.eod"), a));
    EXPECT_FALSE(fileExists(dir.file("b.eod")));
    EXPECT_TRUE(makeOwnerOnly(a));
    struct stat st {};
    ::stat(a.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(removeFile(a));
    EXPECT_FALSE(removeFile(a));
    EXPECT_FALSE(readFile(a).has_value());
}

// A FIFO or a folder where a file is looked for is no file: it is refused
// at once, where reading a FIFO waited for a writer that never came.
TEST(Files, OnlyARegularFileIsRead)
{
    tqtest::TempDir dir;
    const std::string fifo = dir.file("pipe.INI");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("folder.INI")));
    for (const std::string& path : {fifo, dir.file("folder.INI")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(readFile(path).has_value());
        EXPECT_FALSE(readTextFile(path).has_value());
    }
    EXPECT_EQ(writeErrorText(fifo, EINVAL), "it is a FIFO (named pipe), not a file");
    EXPECT_EQ(writeErrorText(dir.file("folder.INI"), EISDIR), "it is a folder, not a file");
    const std::string file = dir.file("real.INI");
    ASSERT_TRUE(writeFileAtomic(file, std::string_view("[A]\r\n")));
    const std::string link = dir.file("link.INI");
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    EXPECT_EQ(readTextFile(link), "[A]\r\n");
}

// A lock another holder has is reported, not waited for; the holder's lock
// file is made with the mode given and stays after it; one killed leaves
// nothing held, so a crash locks nobody out.
TEST(FileLocks, AnotherHolderIsReportedAndAKilledOneLeavesNothingHeld)
{
    tqtest::TempDir dir;
    const std::string path = dir.file(".Program.lock");
    {
        FileLock held(path, FileLock::Wait::No, 0600);
        ASSERT_EQ(held.state(), FileLock::State::Held);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(FileLock(path, FileLock::Wait::No, 0600).state(), FileLock::State::HeldElsewhere);
        tqtest::OtherProcessLock other(path);
        EXPECT_FALSE(other.holding());
        FileLock moved(std::move(held));
        EXPECT_TRUE(moved.held());
        EXPECT_FALSE(held.held());
    }
    EXPECT_TRUE(fileExists(path)) << "the lock file stays for the next holder";
    EXPECT_EQ(FileLock(path, FileLock::Wait::No, 0600).state(), FileLock::State::Held);

    tqtest::OtherProcessLock other(path);
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(FileLock(path, FileLock::Wait::No, 0600).state(), FileLock::State::HeldElsewhere);
    other.kill();
    ASSERT_TRUE(fileExists(path));
    EXPECT_EQ(FileLock(path, FileLock::Wait::No, 0600).state(), FileLock::State::Held);
}

// The holder's programs (the data manager the main program starts) do not
// inherit the lock: it is free once its holder has become another program.
TEST(FileLocks, AProgramStartedByTheHolderDoesNotHoldIt)
{
    tqtest::TempDir dir;
    const std::string path = dir.file(".Program.lock");
    int input[2];
    int output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock held(path, FileLock::Wait::No, 0600);
        if (!held.held())
            ::_exit(1);
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        for (int fd : {input[0], input[1], output[0], output[1]})
            ::close(fd);
        ::execl("/bin/sh", "sh", "-c", "echo started; read line; exit 0", static_cast<char*>(nullptr));
        ::_exit(2);
    }
    ::close(input[0]);
    ::close(output[1]);
    char started[8] = {};
    ASSERT_EQ(::read(output[0], started, 7), 7) << "the started program runs";
    EXPECT_EQ(std::string(started), "started");
    EXPECT_EQ(FileLock(path, FileLock::Wait::No, 0600).state(), FileLock::State::Held);
    ::close(input[1]);
    ::close(output[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Where no lock file can be made, nothing is held, nothing is made and no
// one is reported as holding it: the caller goes ahead without the lock.
TEST(FileLocks, NoLockFileToBeMadeHoldsNothing)
{
    tqtest::TempDir dir;
    dir.write("plain", "x");
    const struct {
        const char* name;
        const char* lock;
    } rows[] = {{"a missing folder", "missing/.lock"}, {"a folder that is a file", "plain/.lock"}};
    for (const auto& row : rows) {
        for (auto wait : {FileLock::Wait::No, FileLock::Wait::UntilFree}) {
            FileLock lock(dir.file(row.lock), wait, 0600);
            EXPECT_EQ(lock.state(), FileLock::State::Unavailable) << row.name;
            EXPECT_EQ(lock.refusal(), "") << row.name;
        }
    }
    EXPECT_FALSE(folderExists(dir.file("missing")));
    EXPECT_EQ(dir.read("plain"), "x");
}

// Only a regular file at the lock file's name is a lock file. Anything else
// there is refused, never taken as free, and says what it is: a link is not
// followed, whether it leads nowhere, out of the folder or to a lock file
// beside it (a lock through it would not be the lock the others take on
// the name); a FIFO is never opened, so it keeps no one waiting; nothing
// there is changed or made.
TEST(FileLocks, ALockFileOfAnotherKindIsRefusedAndSaysWhatItIs)
{
    tqtest::TempDir dir;
    tqtest::TempDir outside;
    const std::string target = outside.write("settings.lock", "theirs");
    dir.write(".beside.lock", "");
    std::filesystem::create_symlink(outside.file("missing.lock"), dir.file(".dangling.lock"));
    std::filesystem::create_symlink(target, dir.file(".outside.lock"));
    std::filesystem::create_symlink(".beside.lock", dir.file(".inside.lock"));
    ASSERT_EQ(::mkfifo(dir.file(".fifo.lock").c_str(), 0600), 0);
    dir.write(".folder.lock/.keep", "");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file(".socket.lock");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        const char* lock;
        const char* refusal;
    } rows[] = {
        {".dangling.lock", "is a symbolic link, not a file"},
        {".outside.lock", "is a symbolic link, not a file"},
        {".inside.lock", "is a symbolic link, not a file"},
        {".fifo.lock", "is a FIFO (named pipe), not a file"},
        {".folder.lock", "is a folder, not a file"},
        {".socket.lock", "is a socket, not a file"},
    };
    for (const auto& row : rows) {
        for (auto kind : {FileLock::Kind::Exclusive, FileLock::Kind::Shared}) {
            for (auto wait : {FileLock::Wait::No, FileLock::Wait::UntilFree}) {
                FileLock lock(dir.file(row.lock), wait, 0600, kind);
                EXPECT_EQ(lock.state(), FileLock::State::Refused) << row.lock;
                EXPECT_EQ(lock.refusal(), row.refusal) << row.lock;
                EXPECT_EQ(lock.error(), 0) << row.lock;
                EXPECT_TRUE(tqtest::OtherProcessLock(target).holding()) << row.lock << ": the file outside is free";
                EXPECT_TRUE(tqtest::OtherProcessLock(dir.file(".beside.lock")).holding()) << row.lock;
                FileLock moved(std::move(lock));
                EXPECT_EQ(moved.refusal(), row.refusal) << row.lock;
            }
        }
    }
    ::close(listener);
    EXPECT_FALSE(std::filesystem::exists(outside.file("missing.lock"))) << "a dangling link makes nothing";
    EXPECT_EQ(outside.read("settings.lock"), "theirs");
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file(".fifo.lock")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(".inside.lock")));
}

// Copies of a program that each hold a shared lock keep an exclusive taker
// out as long as any of them runs; one that took the lock exclusively and
// then shares it lets the others in without letting go. The lock file stays
// while any holder has it, so a newcomer cannot lock a new file of its name.
TEST(FileLocks, SharedHoldersKeepAnExclusiveTakerOutWhileAnyRuns)
{
    tqtest::TempDir dir;
    const std::string path = dir.file(".Program.lock");
    FileLock first(path, FileLock::Wait::No, 0644);
    ASSERT_TRUE(first.held());
    EXPECT_FALSE(tqtest::OtherProcessLock(path, true).holding()) << "not shared yet";
    ASSERT_TRUE(first.share());
    auto second = std::make_unique<tqtest::OtherProcessLock>(path, true);
    ASSERT_TRUE(second->holding());
    EXPECT_EQ(FileLock(path, FileLock::Wait::No, 0644).state(), FileLock::State::HeldElsewhere);
    first.release();
    EXPECT_TRUE(fileExists(path));
    EXPECT_EQ(FileLock(path, FileLock::Wait::No, 0644).state(), FileLock::State::HeldElsewhere)
        << "the second copy still runs";
    FileLock third(path, FileLock::Wait::UntilFree, 0644, FileLock::Kind::Shared);
    EXPECT_TRUE(third.held()) << "a copy started anyway shares it";
    second.reset();
    EXPECT_FALSE(tqtest::OtherProcessLock(path).holding()) << "the third copy runs on";
    third.release();
    EXPECT_TRUE(tqtest::OtherProcessLock(path).holding());
}

// A lock file of another user that this one may only read is locked through
// a descriptor that reads, and a holder of it is still seen; one it may not
// open at all is Refused, never taken as free, and is left as it was. The
// files are the test's own, of the access another user's would give; the
// administrator is held to it as any other user.
TEST(FileLocks, AnotherUsersLockFileIsLockedOrRefusedNeverSkipped)
{
    tqtest::TempDir dir;
    const struct {
        const char* name;
        unsigned mode;
        bool heldByItsOwner;
        FileLock::State expected;
    } rows[] = {
        {"readable by all, or marked read-only", 0444, false, FileLock::State::Held},
        {"readable by all, its owner holding it", 0444, true, FileLock::State::HeldElsewhere},
        {"writable only", 0200, false, FileLock::State::Refused},
        {"kept to its owner", 0000, false, FileLock::State::Refused},
    };
    for (const auto& row : rows) {
        const std::string path = dir.file(std::string(".") + std::to_string(row.mode) + row.name + ".lock");
        const int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(made, 0);
        ::fchmod(made, row.mode);
        ::close(made);
        std::optional<tqtest::OtherProcessLock> owner;
        if (row.heldByItsOwner)
            owner.emplace(path);
        for (auto wait : {FileLock::Wait::No, FileLock::Wait::UntilFree}) {
            if (row.heldByItsOwner && wait == FileLock::Wait::UntilFree)
                continue;
            tqtest::ScopedUserPermissions user;
            FileLock lock(path, wait, 0666);
            EXPECT_EQ(lock.state(), row.expected) << row.name;
            const bool refused = row.expected == FileLock::State::Refused;
            EXPECT_EQ(lock.error(), refused ? EACCES : 0) << row.name;
            EXPECT_EQ(lock.refusal(), refused ? "cannot be opened: Permission denied" : "") << row.name;
        }
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0) << row.name;
        EXPECT_EQ(after.st_mode & 0777, row.mode) << row.name;
    }
}
