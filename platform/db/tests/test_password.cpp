#include <platform/db/database.h>

#include "../src/internal.h"

#include <platform/db/test_rounds.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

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

// Whether the open succeeded, and how many hashes it worked out to know.
std::pair<bool, int> openCounted(const std::string& path, std::string_view password)
{
    const int before = db::passwordDerivationsForTests();
    const bool opened = static_cast<bool>(db::Database::open(path, password));
    return {opened, db::passwordDerivationsForTests() - before};
}

} // namespace

// The full check made ahead on a thread of its own counts for every later
// open of the process, and an open made while it runs waits for it rather
// than working the same hash out a second time.
TEST(DbPassword, ACheckMadeAheadCountsOnceForEveryOpenOfTheProcess)
{
    tqtest::TempDir dir;
    const std::string fundamentals = dir.file("fundamentals.db"), dividends = dir.file("dividends.db");
    ASSERT_TRUE(db::Database::create(fundamentals, "horpulk")); // today's work factor: long enough to overlap
    db::setNewPasswordRoundsForTests(1000);
    ASSERT_TRUE(db::Database::create(dividends, "quendrax"));
    db::setNewPasswordRoundsForTests(600000);
    db::forgetAcceptedPasswordsForTests(); // as a new run of the program starts
    const int before = db::passwordDerivationsForTests();

    std::atomic<int> done{0};
    db::PasswordChecks checks({{dir.file("missing.db"), "horpulk"},
                               {dividends, "not quendrax"},
                               {fundamentals, "horpulk"}},
                              [&done] { ++done; });
    // Most likely while the thread still works on one of the hashes.
    EXPECT_TRUE(db::Database::open(fundamentals, "horpulk"));
    checks.wait();
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(db::passwordDerivationsForTests() - before, 2) << "the wrong password and the right one, once each";

    using Run = std::pair<bool, int>;
    EXPECT_EQ(openCounted(fundamentals, "horpulk"), Run(true, 0));
    EXPECT_EQ(openCounted(fundamentals, "horpulkx"), Run(false, 1));
    EXPECT_EQ(openCounted(dividends, "not quendrax"), Run(false, 1)) << "a refusal is never remembered";
    EXPECT_EQ(openCounted(dividends, "quendrax"), Run(true, 1));
    EXPECT_EQ(openCounted(dividends, "quendrax"), Run(true, 0));
}

// The files marked first are checked ahead of the others, and what waits
// for them runs as soon as they are, not after every check. A step of the
// caller that throws ends neither the checks nor the process.
TEST(DbPassword, TheFilesMarkedFirstAreCheckedBeforeTheOthers)
{
    tqtest::TempDir dir;
    db::setNewPasswordRoundsForTests(1000);
    const char* names[] = {"cards.db", "fundamentals.db", "blank.db", "dividends.db"};
    for (const char* name : names)
        ASSERT_TRUE(db::Database::create(dir.file(name), name));
    db::setNewPasswordRoundsForTests(600000);
    db::forgetAcceptedPasswordsForTests();
    const int before = db::passwordDerivationsForTests();

    std::atomic<int> checkedBeforeFirstStep{-1};
    std::atomic<bool> markedWereChecked{false};
    std::atomic<int> checkedBeforeDone{-1};
    db::PasswordChecks checks(
        {{dir.file(names[0]), names[0]},
         {dir.file(names[1]), names[1], true},
         {dir.file(names[2]), names[2]},
         {dir.file(names[3]), names[3], true}},
        [&] { checkedBeforeDone = db::passwordDerivationsForTests() - before; },
        [&] {
            checkedBeforeFirstStep = db::passwordDerivationsForTests() - before;
            using Run = std::pair<bool, int>;
            markedWereChecked = openCounted(dir.file(names[1]), names[1]) == Run(true, 0) &&
                                openCounted(dir.file(names[3]), names[3]) == Run(true, 0);
            throw std::runtime_error("the caller's step failed");
        });
    checks.wait();
    EXPECT_EQ(checkedBeforeFirstStep.load(), 2) << "two files checked";
    EXPECT_TRUE(markedWereChecked.load()) << "the two marked files";
    EXPECT_EQ(checkedBeforeDone.load(), 4) << "the others are still checked";
    using Run = std::pair<bool, int>;
    for (const char* name : names)
        EXPECT_EQ(openCounted(dir.file(name), name), Run(true, 0)) << name;

    // With none marked the step runs before any check; with no files, at once.
    std::atomic<int> steps{0};
    db::PasswordChecks none({}, {}, [&] { ++steps; });
    none.wait();
    EXPECT_EQ(steps.load(), 1);
}
