/*
 * Tests for the INI layer: reads, in-place rewrites, deletions, section listings, and several
 * processes writing one file under its lock file. Reads are driven by a table of ReadCase rows,
 * and each row is checked through both the free readString and a Reader made once. IniWrite gives
 * each write test a fresh folder and the path of Settings.INI in it, and compares the raw bytes
 * after each change. The writer tests use standAtLockFile to place something at the lock file's
 * name before forking writers that a pipe releases together.
 */
#include <platform/files.h>
#include <platform/ini.h>
#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tqtest::TempDir;
namespace ini = platform::ini;

// One row of the read table. bufferSize works like a C buffer: the answer keeps at most bufferSize
// - 1 characters, so 256 gives 255, 4 gives 3 and 0 gives an empty string even where a default is
// given.
struct ReadCase {
    const char* name;
    const char* content; // nullptr: no file
    const char* section;
    const char* key;
    const char* defaultValue;
    std::size_t bufferSize;
    std::string expected;
};

// Lets gtest print only the row's name, rather than the raw bytes of the struct, when a case
// fails.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class IniRead : public ::testing::TestWithParam<ReadCase> {};

// Each row is read twice: once by opening the file for the single call, and once through a Reader
// that serves a batch of reads.
TEST_P(IniRead, GivesTheProfileValue)
{
    const auto& c = GetParam();
    TempDir dir;
    auto file = dir.file("Settings.INI");
    if (c.content)
        dir.write("Settings.INI", c.content);
    // The extra output shows the content, section and key, because a row's name alone does not
    // show which bytes were parsed.
    EXPECT_EQ(ini::readString(file, c.section, c.key, c.defaultValue, c.bufferSize), c.expected)
        << "content: " << (c.content ? c.content : "(no file)") << "\nsection: " << c.section << " key: " << c.key;
    // A reader made once for a batch of reads answers the same.
    const ini::Reader reader(file);
    EXPECT_EQ(reader.readString(c.section, c.key, c.defaultValue, c.bufferSize), c.expected) << "through a Reader";
}

// longValue must be defined before longFile, because namespace-scope objects in one file are
// initialised in order of definition.
const std::string longValue(300, 'x');
// The LongValueCutAt255 row keeps longFile.c_str(), which stays valid only because longFile lives
// for the whole program.
const std::string longFile = "[S]\r\nk=" + longValue + "\r\n";

// The lambda names each instance by its row, so names must stay unique letters, digits and
// underscores. DefaultLosesTrailingBlanks shows the trimming: " dflt \t " keeps its leading blank
// and drops the trailing " \t ", giving " dflt". Windows1252Value shows the decoding: byte E9
// reads back as the UTF-8 é, C3 A9, and 80 reads back as €, E2 82 AC.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"MissingFile", nullptr, "General", "Key", "dflt", 256, "dflt"},
        ReadCase{"MissingSection", "[Other]\r\nKey=1\r\n", "General", "Key", "dflt", 256, "dflt"},
        ReadCase{"MissingKey", "[General]\r\nOther=1\r\n", "General", "Key", "dflt", 256, "dflt"},
        ReadCase{"DefaultLosesTrailingBlanks", nullptr, "General", "Key", " dflt \t ", 256, " dflt"},
        ReadCase{"DefaultIsCut", nullptr, "General", "Key", "abcdef", 4, "abc"},
        ReadCase{"EmptyValueIsNotDefault", "[General]\r\nKey=\r\n", "General", "Key", "dflt", 256, ""},
        ReadCase{"SectionAndKeyIgnoreCase", "[gEnErAl]\r\nload PERIOD=500\r\n", "General", "Load Period", "", 256,
                 "500"},
        ReadCase{"FirstDuplicateKeyWins", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "", 256, "1"},
        ReadCase{"FirstDuplicateSectionWins", "[S]\r\nk=1\r\n[s]\r\nk=2\r\n", "S", "k", "", 256, "1"},
        ReadCase{"KeysOfALaterDuplicateSectionUnreachable", "[S]\r\na=1\r\n[T]\r\n[s]\r\nk=2\r\n", "S", "k",
                 "dflt", 256, "dflt"},
        ReadCase{"KeyNamedLikeASectionOfItsOwn", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "b", "K", "", 256, "2"},
        ReadCase{"BlanksAroundKeyAndValue", "[S]\r\n \t key \t=  value with  blanks \t\r\n", "S", "key", "", 256,
                 "value with  blanks"},
        ReadCase{"DoubleQuotesStripped", "[S]\r\nk=\"  inside  \"\r\n", "S", "k", "", 256, "  inside  "},
        ReadCase{"SingleQuotesStripped", "[S]\r\nk='x'\r\n", "S", "k", "", 256, "x"},
        ReadCase{"OnlyOnePairOfQuotes", "[S]\r\nk=\"\"x\"\"\r\n", "S", "k", "", 256, "\"x\""},
        ReadCase{"UnmatchedQuotesKept", "[S]\r\nk=\"x'\r\n", "S", "k", "", 256, "\"x'"},
        ReadCase{"LoneQuoteKept", "[S]\r\nk=\"\r\n", "S", "k", "", 256, "\""},
        ReadCase{"EqualsInValue", "[S]\r\nk=a=b\r\n", "S", "k", "", 256, "a=b"},
        ReadCase{"CommentIsNoKey", "[S]\r\n;k=1\r\n  ; k=2\r\n", "S", "k", "dflt", 256, "dflt"},
        ReadCase{"KeyBeforeAnySectionUnreachable", "k=1\r\n[S]\r\n", "S", "k", "dflt", 256, "dflt"},
        ReadCase{"SectionHeaderWithBlanks", "  [ S ]  \r\nk=1\r\n", "S", "k", "", 256, "1"},
        ReadCase{"UnixLineEndings", "[A]\nk=1\n[B]\nk=2\n", "B", "k", "", 256, "2"},
        ReadCase{"LastLineWithoutEnding", "[A]\r\nk=last", "A", "k", "", 256, "last"},
        ReadCase{"ByteOrderMarkBeforeTheFirstSection", "\xEF\xBB\xBF[Message]\r\nKind=Text\r\n", "Message", "Kind",
                 "", 256, "Text"},
        ReadCase{"Windows1252Value", "[S]\r\nk=caf\xE9 \x80 5\r\n", "S", "k", "", 256, "caf\xC3\xA9 \xE2\x82\xAC 5"},
        ReadCase{"Windows1252NamesIgnoreCase", "[CAF\xC9]\r\n\xC9T\xC9=1\r\n", "caf\xC3\xA9", "\xC3\xA9t\xC3\xA9",
                 "", 256, "1"},
        ReadCase{"LongValueCutAt255", longFile.c_str(), "S", "k", "", 256, std::string(255, 'x')},
        ReadCase{"ValueCutToSmallBuffer", "[S]\r\nk=\"abcdef\"\r\n", "S", "k", "", 4, "abc"},
        ReadCase{"ZeroBufferGivesNothing", "[S]\r\nk=1\r\n", "S", "k", "dflt", 0, ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Fixture for the write tests. Every test starts with an empty temporary folder.
class IniWrite : public ::testing::Test {
protected:
    // m_dir is declared before m_file because members are initialised in declaration order, and
    // m_file asks m_dir for a path.
    TempDir m_dir;
    std::string m_file = m_dir.file("Settings.INI");

    // Reads the raw bytes, so line endings and Windows-1252 bytes are compared exactly as stored.
    std::string content() const { return m_dir.read("Settings.INI"); }
};

TEST_F(IniWrite, CreatesFileAndSectionWithCrlf)
{
    // A missing file and section are made with CRLF endings.
    ASSERT_TRUE(ini::writeString(m_file, "General", "Load Period", "500"));
    EXPECT_EQ(content(), "[General]\r\nLoad Period=500\r\n");
    // A second new section is appended after the last line of the file.
    ASSERT_TRUE(ini::writeString(m_file, "Path", "Data", "%\\Data\\"));
    EXPECT_EQ(content(), "[General]\r\nLoad Period=500\r\n[Path]\r\nData=%\\Data\\\r\n");
}

TEST_F(IniWrite, ReplacesFirstMatchInPlaceAndKeepsEveryOtherByte)
{
    // Every byte but line breaks in a comment, odd spacing, a duplicate key,
    // LF endings: a rewrite must give all of it back untouched.
    std::string allBytes;
    // Bytes 1 to 255 without CR and LF, 253 in all. Byte 0 is left out as well.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            allBytes += static_cast<char>(b);
    std::string before = ";" + allBytes + "\n[General]\n  Colour = 255   \nload period=10\nLOAD PERIOD=20\n\n"
                         "; trailing comment\n[Other]\nx = \"quoted\"\n";
    m_dir.write("Settings.INI", before);

    // "GENERAL" matches [General] regardless of case. Only the first "load period" line is
    // changed; "LOAD PERIOD=20" and the odd spacing around Colour stay byte for byte.
    ASSERT_TRUE(ini::writeString(m_file, "GENERAL", "Load Period", "1500"));
    std::string expected = ";" + allBytes + "\n[General]\n  Colour = 255   \nload period=1500\nLOAD PERIOD=20\n\n"
                           "; trailing comment\n[Other]\nx = \"quoted\"\n";
    EXPECT_EQ(content(), expected);
}

TEST_F(IniWrite, AppendsNewKeyAfterLastEntryOfItsSection)
{
    m_dir.write("Settings.INI", "[A]\r\na=1\r\n; about b\r\n\r\n[B]\r\nb=2\r\n");
    // c=3 goes right after a=1, the last key of [A], so the comment and blank line that end the
    // section stay below it.
    ASSERT_TRUE(ini::writeString(m_file, "a", "c", "3"));
    EXPECT_EQ(content(), "[A]\r\na=1\r\nc=3\r\n; about b\r\n\r\n[B]\r\nb=2\r\n");

    m_dir.write("Settings.INI", "[Empty]\n; nothing yet\n[B]\nb=2");
    // A section with no keys gets the new key right after its header, with the LF ending this file
    // uses.
    ASSERT_TRUE(ini::writeString(m_file, "Empty", "k", "v"));
    // The last line, b=2, had no line ending; one is added before c=3 is appended.
    ASSERT_TRUE(ini::writeString(m_file, "B", "c", "3"));
    EXPECT_EQ(content(), "[Empty]\nk=v\n; nothing yet\n[B]\nb=2\nc=3\n");
}

TEST_F(IniWrite, NewSectionAfterLastLineWithoutEnding)
{
    m_dir.write("Settings.INI", "[A]\na=1");
    // As above, "\n" is added after a=1 before the new section header is written.
    ASSERT_TRUE(ini::writeString(m_file, "B", "b", "2"));
    EXPECT_EQ(content(), "[A]\na=1\n[B]\nb=2\n");
}

TEST_F(IniWrite, StoresWindows1252AndReadsBackUtf8)
{
    // UTF-8 é (C3 A9) is stored as E9 and € (E2 82 AC) as 80; reading turns them back into UTF-8.
    ASSERT_TRUE(ini::writeString(m_file, "S", "Name", "Caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(content(), "[S]\r\nName=Caf\xE9 \x80\r\n");
    EXPECT_EQ(ini::readString(m_file, "s", "name", ""), "Caf\xC3\xA9 \xE2\x82\xAC");
}

TEST_F(IniWrite, LongValueReadsBackCut)
{
    // readString without a size keeps 255 of the 256 characters, while sectionEntries gives the
    // whole stored value.
    ASSERT_TRUE(ini::writeString(m_file, "General", "Long", std::string(256, 'y')));
    EXPECT_EQ(ini::readString(m_file, "General", "Long", ""), std::string(255, 'y'));
    EXPECT_EQ(ini::sectionEntries(m_file, "General").at(0).second, std::string(256, 'y'));
}

TEST_F(IniWrite, FileNamedWithOtherCaseIsFound)
{
    // The file on disk differs from the asked name only in case; both reading and writing find it.
    m_dir.write("tq-tarnwick.ini", "[General]\r\nk=1\r\n");
    auto asNamed = m_dir.file("TQ-Tarnwick.INI");
    EXPECT_EQ(ini::readString(asNamed, "General", "k", ""), "1");
    ASSERT_TRUE(ini::writeString(asNamed, "General", "k", "2"));
    EXPECT_EQ(m_dir.read("tq-tarnwick.ini"), "[General]\r\nk=2\r\n");
    // The write went into the existing file, so no second file appears under the asked spelling.
    EXPECT_FALSE(platform::fileExists(asNamed));
}

TEST_F(IniWrite, RefusesTextsThatWouldNotReadBackAsWritten)
{
    m_dir.write("Settings.INI", "[S]\r\nk=1\r\n");
    // Each text here would change how the file parses: a line break forging a section, "="
    // splitting the key, "]" closing the header early. Each is refused, and the file is left
    // unchanged.
    EXPECT_FALSE(ini::writeString(m_file, "S", "k", "x\r\n[Forged]\r\nk=2"));
    EXPECT_FALSE(ini::writeString(m_file, "S", "a=b", "1"));
    EXPECT_FALSE(ini::writeString(m_file, "S]x", "k", "1"));
    EXPECT_FALSE(ini::ensureSection(m_file, "line\nbreak"));
    EXPECT_EQ(content(), "[S]\r\nk=1\r\n");
}

TEST_F(IniWrite, FailedWriteReportsFalseAndKeepsOldFile)
{
    // A missing folder is not created for the file.
    EXPECT_FALSE(ini::writeString(m_dir.file("missing/Settings.INI"), "S", "k", "v"));
    EXPECT_FALSE(platform::folderExists(m_dir.file("missing")));

    // The temporary file beside this name is too long for the file system,
    // so the replace fails after the old file was read.
    std::string longName = std::string(250, 'n') + ".INI";
    m_dir.write(longName, "[S]\r\nk=old\r\n");
    EXPECT_FALSE(ini::writeString(m_dir.file(longName), "S", "k", "new"));
    EXPECT_FALSE(ini::deleteSection(m_dir.file(longName), "S"));
    EXPECT_EQ(m_dir.read(longName), "[S]\r\nk=old\r\n");

    // A name that exists but cannot be read is never replaced by a new file.
    platform::paths::createFolders(m_dir.file("Folder.INI"));
    EXPECT_FALSE(ini::writeString(m_dir.file("Folder.INI"), "S", "k", "v"));
    EXPECT_TRUE(platform::folderExists(m_dir.file("Folder.INI")));

    // A file whose name was never set leaves nothing in the current folder.
    const auto current = std::filesystem::current_path();
    TempDir elsewhere;
    std::filesystem::current_path(elsewhere.path());
    // Results are kept in variables so the current folder is restored before any check runs; a
    // failed check must not leave the process in the temporary folder.
    const bool written = ini::writeString("", "S", "k", "v");
    const bool deleted = ini::deleteSection("", "S");
    const auto left = std::distance(std::filesystem::directory_iterator(elsewhere.path()),
                                    std::filesystem::directory_iterator());
    std::filesystem::current_path(current);
    EXPECT_FALSE(written);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(left, 0);
}

TEST_F(IniWrite, CrashBetweenWriteAndRenameLeavesOldFile)
{
    m_dir.write("Settings.INI", "[S]\r\nk=old\r\n");
    // A leftover with the temporary-name pattern, as if its writer had been killed before
    // renaming.
    auto stale = m_dir.write(".~Settings.INI.Q1w2E3", "[S]\r\nk=stale\r\n");
    {
        // A live writer whose temporary is still open and never committed; it must not block or
        // spoil the INI write beside it.
        platform::AtomicFile interrupted(m_file);
        ASSERT_TRUE(interrupted.write(std::string_view("[S]\r\nk=half")));
        // The half-written temporary is not seen by readers until a rename, so the old value stays
        // visible.
        EXPECT_EQ(ini::readString(m_file, "S", "k", ""), "old");
        ASSERT_TRUE(ini::writeString(m_file, "S", "other", "1"));
        EXPECT_TRUE(platform::fileExists(interrupted.temporaryPath())) << "a writer still at work keeps its file";
    }
    // When interrupted goes out of scope without a commit, nothing of "k=half" reaches the file;
    // only the key written in the meantime is added.
    EXPECT_EQ(content(), "[S]\r\nk=old\r\nother=1\r\n");
    // What a writer killed before its rename left goes with the next write.
    EXPECT_FALSE(platform::fileExists(stale));
}

TEST_F(IniWrite, DeleteKeyRemovesOnlyItsLine)
{
    m_dir.write("Settings.INI", "[A]\n; note\nk=1\nk=2\nj=3\n[B]\nk=4\n");
    // Section and key match regardless of case, and only the first k line of [A] goes. k=2 then
    // becomes the value read.
    ASSERT_TRUE(ini::deleteKey(m_file, "a", "K"));
    EXPECT_EQ(content(), "[A]\n; note\nk=2\nj=3\n[B]\nk=4\n");
    EXPECT_EQ(ini::readString(m_file, "A", "k", ""), "2");
    // A missing key, section or file counts as deleted and is reported true. A missing file is not
    // created.
    EXPECT_TRUE(ini::deleteKey(m_file, "A", "missing"));
    EXPECT_TRUE(ini::deleteKey(m_file, "Missing", "k"));
    EXPECT_TRUE(ini::deleteKey(m_dir.file("none.ini"), "A", "k"));
    EXPECT_FALSE(platform::fileExists(m_dir.file("none.ini")));
    EXPECT_EQ(content(), "[A]\n; note\nk=2\nj=3\n[B]\nk=4\n");
}

TEST_F(IniWrite, DeleteSectionRemovesItsKeysAndComments)
{
    m_dir.write("Settings.INI", "; head\r\n[A]\r\na=1\r\n[B]\r\n; about B\r\nb=2\r\n\r\n[C]\r\nc=3\r\n");
    // The section goes from its header up to the next header, taking its comment and trailing
    // blank line with it.
    ASSERT_TRUE(ini::deleteSection(m_file, "b"));
    EXPECT_EQ(content(), "; head\r\n[A]\r\na=1\r\n[C]\r\nc=3\r\n");
    EXPECT_EQ(ini::readString(m_file, "B", "b", "gone"), "gone");
    // Deleting a section that is already gone succeeds.
    EXPECT_TRUE(ini::deleteSection(m_file, "B"));
}

TEST_F(IniWrite, SectionNamesEntriesAndEnsureSection)
{
    m_dir.write("Settings.INI", "[One]\nb=2\na=\"1 \"\nB=3\n;c=4\n[Two]\n[one]\nz=9\n");
    // The later [one] differs only in case, so it is not listed again.
    EXPECT_EQ(ini::sectionNames(m_file), (std::vector<std::string>{"One", "Two"}));
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // B=3 repeats b regardless of case and ;c=4 is a comment, so neither is listed. The quotes
    // around "1 " are stripped, and the blank inside them is kept.
    EXPECT_EQ(ini::sectionEntries(m_file, "ONE"), (Entries{{"b", "2"}, {"a", "1 "}}));
    EXPECT_TRUE(ini::sectionEntries(m_file, "Two").empty());

    // [Two] already exists regardless of case, so nothing changes; only [Three] is appended, with
    // the file's LF ending.
    ASSERT_TRUE(ini::ensureSection(m_file, "two"));
    ASSERT_TRUE(ini::ensureSection(m_file, "Three"));
    EXPECT_EQ(content(), "[One]\nb=2\na=\"1 \"\nB=3\n;c=4\n[Two]\n[one]\nz=9\n[Three]\n");
    EXPECT_TRUE(ini::sectionNames(m_dir.file("none.ini")).empty());
}

// What stands at the name of an INI file's lock file.
enum class LockPath { None, OwnFile, ReadableOnly, KeptToItsOwner, DanglingLink, LinkOutOfTheFolder, LinkBeside, Fifo, Folder };

// Puts what row asks for at the lock file's name of the INI file in dir;
// outside is another folder. The files are the test's own, of the access
// another user's would give (tqtest::ScopedUserPermissions).
void standAtLockFile(LockPath what, const TempDir& dir, const TempDir& outside)
{
    // An INI file's lock file sits beside it and is named "." + its name + ".lock".
    const std::string lock = dir.file(".Settings.INI.lock");
    switch (what) {
    case LockPath::None:
        break;
    case LockPath::OwnFile:
        dir.write(".Settings.INI.lock", "");
        break;
    case LockPath::ReadableOnly:
    case LockPath::KeptToItsOwner:
        dir.write(".Settings.INI.lock", "");
        // 0444 lets everyone read the file; 0 lets no one but an administrator open it.
        ASSERT_EQ(::chmod(lock.c_str(), what == LockPath::ReadableOnly ? 0444 : 0), 0);
        break;
    case LockPath::DanglingLink:
        std::filesystem::create_symlink(outside.file("missing"), lock);
        break;
    case LockPath::LinkOutOfTheFolder:
        std::filesystem::create_symlink(outside.write("theirs.lock", ""), lock);
        break;
    case LockPath::LinkBeside:
        dir.write(".beside.lock", "");
        // A relative link target resolves against the link's own folder, so this link leads to
        // .beside.lock in dir.
        std::filesystem::create_symlink(".beside.lock", lock);
        break;
    case LockPath::Fifo:
        ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
        break;
    case LockPath::Folder:
        dir.write(".Settings.INI.lock/.keep", "");
        break;
    }
}

// Programs writing one file at the same time each keep every key the others
// wrote, and leave nothing of their locking behind but the lock file; so do
// they where another user's program, killed, left that lock file and this
// user may only read it. Where the lock file's name holds anything a lock
// cannot be taken on (a file this user may not open, which another user's
// writer may hold; a link, wherever it leads; a FIFO; a folder), every
// write fails, none goes on without the lock, the file stays as it was and
// the reason names the lock file and what is wrong with it.
TEST(IniWriters, SeveralProcessesKeepEveryKeyOrAreAllRefusedWithTheReason)
{
    // Each writer writes kKeys keys, odd k into S and even k into T, 50 into each. With the
    // first=1 already in S, success leaves 3 × 100 + 1 = 301 entries.
    constexpr int kWriters = 3;
    constexpr int kKeys = 100;
    const struct {
        const char* name;
        LockPath lock;
        const char* refusal; // nullptr: the writes are made
    } rows[] = {
        {"no lock file yet", LockPath::None, nullptr},
        {"their own lock file", LockPath::OwnFile, nullptr},
        {"another user's lock file they may read", LockPath::ReadableOnly, nullptr},
        {"another user's lock file kept to its owner", LockPath::KeptToItsOwner, "cannot be opened: Permission denied"},
        {"a link leading nowhere", LockPath::DanglingLink, "is a symbolic link, not a file"},
        {"a link to a file outside the folder", LockPath::LinkOutOfTheFolder, "is a symbolic link, not a file"},
        {"a link to a file beside it", LockPath::LinkBeside, "is a symbolic link, not a file"},
        {"a FIFO", LockPath::Fifo, "is a FIFO (named pipe), not a file"},
        {"a folder", LockPath::Folder, "is a folder, not a file"},
    };
    const std::string before = "; kept\r\n[S]\r\nfirst=1\r\n";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        TempDir outside;
        const std::string file = dir.write("Settings.INI", before);
        standAtLockFile(row.lock, dir, outside);
        tqtest::ScopedUserPermissions user;
        int gate[2];
        // The gate pipe's children block in read until every copy of gate[1] is closed. The
        // resulting end-of-file wakes all three writers at about the same moment.
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> writers;
        for (int w = 0; w < kWriters; ++w) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(gate[1]);
                char c;
                (void)!::read(gate[0], &c, 1); // all start together once the gate closes
                int failed = 0;
                for (int k = 0; k < kKeys; ++k)
                    failed += !ini::writeString(file, k % 2 ? "S" : "T",
                                                "w" + std::to_string(w) + "k" + std::to_string(k), std::to_string(k));
                ::_exit(failed);
            }
            writers.push_back(child);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        // Adds up the writers' failed-write counts, so a full refusal totals 3 × 100 = 300.
        int failed = 0;
        for (pid_t child : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            failed += WEXITSTATUS(status);
        }
        const std::size_t entries = ini::sectionEntries(file, "S").size() + ini::sectionEntries(file, "T").size();
        if (!row.refusal) {
            EXPECT_EQ(failed, 0) << "every write reported done";
            EXPECT_EQ(entries, std::size_t(kWriters * kKeys + 1));
            for (int w = 0; w < kWriters; ++w)
                for (int k : {0, kKeys - 1})
                    EXPECT_EQ(ini::readString(file, k % 2 ? "S" : "T",
                                              "w" + std::to_string(w) + "k" + std::to_string(k), ""),
                              std::to_string(k));
            // New keys only ever go after what was there, so the original text stays a prefix.
            EXPECT_TRUE(dir.read("Settings.INI").starts_with(before));
            // Only the lock file and the INI file remain: no temporary, and no other file beside
            // them.
            EXPECT_EQ(platform::paths::list(dir.path(), "*", platform::paths::ListKind::Both),
                      (std::vector<std::string>{".Settings.INI.lock", "Settings.INI"}));
        } else {
            // In a refused row every single write must fail; none may go ahead without the lock.
            EXPECT_EQ(failed, kWriters * kKeys) << "every write reported refused";
            EXPECT_EQ(dir.read("Settings.INI"), before);
            errno = 0;
            // After all the writers, one more write in this process checks what a refusal reports.
            EXPECT_FALSE(ini::writeString(file, "S", "first", "2"));
            // A write refused for its lock sets errno to ENOLCK.
            EXPECT_EQ(errno, ENOLCK);
            // The text names the lock file's full path and what was wrong with it.
            EXPECT_EQ(platform::writeErrorText(file, errno),
                      "its lock file " + dir.file(".Settings.INI.lock") + " " + row.refusal);
            EXPECT_FALSE(ini::deleteKey(file, "S", "first"));
            EXPECT_FALSE(ini::ensureSection(file, "U"));
            EXPECT_EQ(dir.read("Settings.INI"), before);
            // Reading takes no lock, so the old value stays readable whatever stands at the lock
            // file's name.
            EXPECT_EQ(ini::readString(file, "S", "first", ""), "1") << "reading needs no lock";
        }
        for (const auto& name : platform::paths::list(dir.path(), "*", platform::paths::ListKind::Both))
            EXPECT_FALSE(name.starts_with(".~")) << name << " left behind";
        // Only the dangling-link row makes the path "missing" a link target; in every row it must
        // never be created.
        EXPECT_FALSE(std::filesystem::exists(outside.file("missing"))) << "a link is never followed";
        if (row.lock == LockPath::Fifo) {
            EXPECT_TRUE(std::filesystem::is_fifo(dir.file(".Settings.INI.lock")));
        }
    }
}

// The reason a refused write gives is what its lock found when it was
// refused, not what stands at the lock file's name when the message is
// made: a FIFO there then, a file that could be locked now, is still named
// as the FIFO. Another file's ENOLCK is not given that refusal.
TEST(IniWriters, TheRefusedWriteNamesWhatItsLockFound)
{
    TempDir dir;
    TempDir outside;
    const std::string file = dir.write("Settings.INI", "[S]\r\nfirst=1\r\n");
    // A FIFO at the lock file's name makes the first write fail with ENOLCK.
    standAtLockFile(LockPath::Fifo, dir, outside);
    errno = 0;
    ASSERT_FALSE(ini::writeString(file, "S", "first", "2"));
    ASSERT_EQ(errno, ENOLCK);
    const std::string lock = dir.file(".Settings.INI.lock");
    // Replacing the FIFO with a plain file changes what stands at the lock file's name, but not
    // the refusal that was already recorded.
    std::filesystem::remove(lock);
    dir.write(".Settings.INI.lock", "");
    // The message still names the FIFO the refused write found.
    EXPECT_EQ(platform::writeErrorText(file, ENOLCK), "its lock file " + lock + " is a FIFO (named pipe), not a file");
    // An ENOLCK for a file that had no refusal gets the system's own text.
    EXPECT_EQ(platform::writeErrorText(dir.file("Other.INI"), ENOLCK), "No locks available");
    // With a plain file at the lock file's name, the lock can now be taken and the write goes
    // through.
    EXPECT_TRUE(ini::writeString(file, "S", "first", "2")) << "the lock is had now";
}

} // namespace
