#include <platform/db/database.h>

#include "../src/internal.h"

#include <platform/db/test_rounds.h>
#include <platform/ini.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace db = platform::db;

namespace {

std::string hex(const uint8_t* data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

} // namespace

TEST(DbPasswordHash, MatchesPublishedVector)
{
    // RFC 7914 section 11 (PBKDF2-HMAC-SHA256).
    std::vector<uint8_t> salt{'s', 'a', 'l', 't'};
    auto derived = db::Internal::pbkdf2Sha256("passwd", salt, 1, 64);
    EXPECT_EQ(hex(derived.data(), derived.size()),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

TEST(DbPassword, HashesOfEarlierVersionsStillOpen)
{
    tqtest::TempDir dir;
    std::string path = dir.file("earlier.db");
    {
        auto created = db::Database::create(path, "marlobon");
        ASSERT_TRUE(created);
        {
            auto rows = created->openRecordset("SELECT iterations FROM tqdb_password");
            ASSERT_TRUE(rows);
            EXPECT_EQ(rows->field("iterations").toInt(), 600000); // today's work factor
        }
        // The row an earlier version wrote: 4096 rounds over this salt.
        ASSERT_TRUE(created->execute(
            "UPDATE tqdb_password SET salt = CAST('0123456789abcdef' AS BLOB), iterations = 4096, "
            "hash = X'981e94083865ec4c7c40f6e9782956fe56fd7dd8eebb9da0881499705364c0b2'"));
    }
    EXPECT_TRUE(db::Database::open(path, "marlobon"));
    EXPECT_FALSE(db::Database::open(path, "marlobox"));
}

TEST(DbPassword, OpensOnlyWithThePasswordItWasCreatedWith)
{
    tqtest::TempDir dir;
    std::string path = dir.file("guarded.db");
    ASSERT_TRUE(db::Database::create(path, "marlobon"));

    EXPECT_TRUE(db::Database::open(path, "marlobon"));
    for (std::string_view wrong : {"", "MARLOBON", "marlobo", "marlobonx"}) {
        auto opened = db::Database::open(path, wrong);
        ASSERT_FALSE(opened) << wrong;
        EXPECT_EQ(opened.error(), "Not a valid password.");
    }
    // The file keeps a salted hash, never the password itself.
    EXPECT_EQ(dir.read("guarded.db").find("marlobon"), std::string::npos);
}

TEST(DbPassword, AStoredHashAskingForEndlessWorkIsRefused)
{
    tqtest::TempDir dir;
    struct Case {
        const char* name;
        const char* change;
    } cases[] = {
        {"huge work factor", "UPDATE tqdb_password SET iterations = 2147483647"},
        {"huge hash", "UPDATE tqdb_password SET hash = zeroblob(1000000)"},
    };
    for (const auto& c : cases) {
        std::string path = dir.file(std::string(c.name) + ".db");
        {
            auto created = db::Database::create(path, "quendrax");
            ASSERT_TRUE(created) << c.name;
            ASSERT_TRUE(created->execute(c.change)) << c.name;
        }
        auto opened = db::Database::open(path, "quendrax");
        ASSERT_FALSE(opened) << c.name;
        EXPECT_EQ(opened.error(), "Not a valid password.") << c.name;
    }
}

TEST(DbPassword, DatabaseWithoutPasswordAcceptsAny)
{
    tqtest::TempDir dir;
    std::string path = dir.file("open.db");
    ASSERT_TRUE(db::Database::create(path));
    EXPECT_TRUE(db::Database::open(path));
    EXPECT_TRUE(db::Database::open(path, "anything"));
}

TEST(DbPassword, NewFilesAreReadableByTheirOwnerOnly)
{
    tqtest::TempDir dir;
    std::string path = dir.file("private.db");
    {
        auto created = db::Database::create(path, "horpulk");
        ASSERT_TRUE(created);
        ASSERT_TRUE(created->execute("CREATE TABLE t (a INTEGER)"));
        ASSERT_TRUE(created->copyTo(dir.file("copy.db")));
    }
    for (const char* name : {"private.db", "copy.db"}) {
        struct stat info {};
        ASSERT_EQ(::stat(dir.file(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
    // The copy keeps the password.
    EXPECT_FALSE(db::Database::open(dir.file("copy.db"), "wrong"));
    EXPECT_TRUE(db::Database::open(dir.file("copy.db"), "horpulk"));
}

namespace {

// Another run of the program opening the file: nothing accepted yet in this
// process. Whether it opened, and how many hashes it worked out to know.
std::pair<bool, int> openInANewRun(const std::string& path, std::string_view password)
{
    db::forgetAcceptedPasswordsForTests();
    const int before = db::passwordDerivationsForTests();
    const bool opened = static_cast<bool>(db::Database::open(path, password));
    return {opened, db::passwordDerivationsForTests() - before};
}

// Cheap hashes and a settings file for the checks, for one test.
struct RememberedChecksFor {
    explicit RememberedChecksFor(const std::string& settings)
    {
        db::setNewPasswordRoundsForTests(1000);
        db::rememberPasswordChecksIn(settings);
    }
    ~RememberedChecksFor()
    {
        db::rememberPasswordChecksIn({});
        db::setNewPasswordRoundsForTests(600000);
    }
};

} // namespace

// A later run opens at once a database whose password this install has
// checked: the settings keep a tag bound to the install's key, to that
// file's stored hash and to the password, and never the password itself.
TEST(DbPassword, LaterRunsOpenAtOnceWhatThisInstallHasChecked)
{
    tqtest::TempDir dir;
    const std::string made = dir.file("made.db"), other = dir.file("other.db"), earlier = dir.file("earlier.db");
    const std::string settings = dir.file("TQ-Program.INI");
    std::optional<RememberedChecksFor> remembered;
    remembered.emplace(std::string());
    ASSERT_TRUE(db::Database::create(earlier, "horpulk")); // before the install kept its checks
    remembered.emplace(settings);
    ASSERT_TRUE(db::Database::create(made, "horpulk"));
    ASSERT_TRUE(db::Database::create(other, "horpulk"));

    using Run = std::pair<bool, int>;
    EXPECT_EQ(openInANewRun(made, "horpulk"), Run(true, 0)) << "made here: checked when made";
    EXPECT_EQ(openInANewRun(made, "horpulkx"), Run(false, 1));
    EXPECT_EQ(openInANewRun(earlier, "horpulk"), Run(true, 1));
    EXPECT_EQ(openInANewRun(earlier, "horpulk"), Run(true, 0)) << "checked once, remembered";

    struct stat info {};
    ASSERT_EQ(::stat(settings.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(dir.read("TQ-Program.INI").find("horpulk"), std::string::npos);

    // One file's tag under another file's name opens nothing at once.
    const auto entries = platform::ini::sectionEntries(settings, "Database Checks");
    ASSERT_EQ(entries.size(), 4u) << "the key and three databases";
    ASSERT_EQ(entries[0].first, "Key");
    ASSERT_TRUE(platform::ini::writeString(settings, "Database Checks", entries[2].first, entries[1].second));
    EXPECT_EQ(openInANewRun(other, "horpulk"), Run(true, 1));
    EXPECT_EQ(openInANewRun(other, "horpulk"), Run(true, 0));
    // Another install's key: every tag is worth nothing.
    ASSERT_TRUE(platform::ini::writeString(settings, "Database Checks", "Key", std::string(64, '7')));
    EXPECT_EQ(openInANewRun(made, "horpulk"), Run(true, 1));
    EXPECT_EQ(openInANewRun(made, "marlobon"), Run(false, 1));
}
