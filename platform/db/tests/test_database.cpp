/*
 * Tests of the database layer on a real file in a temporary folder: opening, bound values,
 * case-insensitive text, table and column listing, transactions, refused writes, damage, numbers
 * that are not finite and reuse of prepared queries. Each test starts from a fixture file holding
 * tblQuote with two rows, the first at 45.5 and a second whose Symbol and Market both hold the
 * same text at 12.0; that second row lets a test tell a bound value from a column name.
 */
#include <platform/db/database.h>

#include <platform/files.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>

namespace db = platform::db;

namespace {

class DbDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir.file("test.db");
        auto created = db::Database::create(m_path);
        ASSERT_TRUE(created) << created.error();
        m_db = std::move(*created);
        ASSERT_TRUE(m_db.execute("CREATE TABLE tblQuote (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "Symbol TEXT(20) COLLATE NOCASE, Market TEXT(20) COLLATE NOCASE, Price DOUBLE)"));
        ASSERT_TRUE(m_db.execute("INSERT INTO tblQuote (Symbol, Market, Price) VALUES (?, ?, ?), (?, ?, ?)",
                                 {"BHP", "ASX", 45.5, "ASX", "ASX", 12.0}));
    }

    // Record count of a query, or -1 after recording the failure, so a failed query can not pass
    // as an empty result.
    int64_t count(std::string_view sql, const db::Params& params)
    {
        auto records = m_db.openRecordset(sql, params);
        EXPECT_TRUE(records) << records.error();
        return records ? records->recordCount() : -1;
    }

    tqtest::TempDir m_dir;
    std::string m_path;
    db::Database m_db;
};

} // namespace

TEST_F(DbDatabaseTest, OpeningNeverCreatesAFile)
{
    std::string missing = m_dir.file("missing.db");
    auto opened = db::Database::open(missing);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "Could not find file '" + missing + "'.");
    // The refused open leaves no empty file behind.
    EXPECT_FALSE(platform::fileExists(missing));
}

TEST_F(DbDatabaseTest, AFileThatIsNotADatabaseIsRefusedAndLeftAsItWas)
{
    // Text longer than one 4096-byte page, compared afterwards, so a refused open must not have
    // written to the file.
    const std::string content = "Symbol,Market\nBHP,ASX\n" + std::string(4096, 'x');
    std::string path = m_dir.write("notes.TWP", content);
    auto opened = db::Database::open(path, "marlobon");
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("is not a database"), std::string::npos) << opened.error();
    EXPECT_EQ(m_dir.read("notes.TWP"), content);
}

TEST_F(DbDatabaseTest, ValuesAreBoundSoQuotesAndColumnNamesMatchOnlyThemselves)
{
    // Pasted into SQL as "Market", the code would compare Symbol with the
    // Market column and match the second row.
    EXPECT_EQ(count("SELECT * FROM tblQuote WHERE Symbol = ?", {"Market"}), 0);
    // Holds both quote kinds and a comment marker; it must round-trip as a bound value and match
    // only itself, and the lower-case field name still finds Symbol.
    const std::string awkward = "A\"B' OR 1=1 --";
    ASSERT_TRUE(m_db.execute("INSERT INTO tblQuote (Symbol, Market) VALUES (?, ?)", {awkward, "ASX"}));
    auto records = m_db.openRecordset("SELECT Symbol FROM tblQuote WHERE Symbol = ?", {awkward});
    ASSERT_TRUE(records);
    ASSERT_EQ(records->recordCount(), 1);
    EXPECT_EQ(records->field("symbol").toText(), awkward);
}

TEST_F(DbDatabaseTest, CodesAndMarketsCompareWithoutRegardToCase)
{
    // NOCASE lets the lower-case codes match the stored upper-case row.
    EXPECT_EQ(count("SELECT * FROM tblQuote WHERE Symbol = ? AND Market = ?", {"bhp", "asx"}), 1);
    ASSERT_TRUE(m_db.execute("INSERT INTO tblQuote (Symbol) VALUES (?)", {"anz"}));
    auto ordered = m_db.openRecordset("SELECT Symbol FROM tblQuote ORDER BY Symbol");
    ASSERT_TRUE(ordered);
    // Under NOCASE the lower-case symbol sorts before both upper-case ones; a binary ordering
    // would put it after them.
    EXPECT_EQ(ordered->field("Symbol").toText(), "anz");
}

TEST_F(DbDatabaseTest, AStatementWithTheWrongNumberOfValuesFails)
{
    auto result = m_db.execute("UPDATE tblQuote SET Price = ? WHERE Symbol = ?", {1.0});
    ASSERT_FALSE(result);
    // The statement has two placeholders and only one value is given.
    EXPECT_EQ(result.error(), "The statement takes 2 values, 1 were given.");
}

TEST_F(DbDatabaseTest, ListsTablesAndColumns)
{
    auto tables = m_db.tableNames();
    ASSERT_TRUE(tables);
    EXPECT_EQ(*tables, std::vector<std::string>{"tblQuote"});
    // tableExists matches without regard to case.
    EXPECT_TRUE(*m_db.tableExists("TBLQUOTE"));
    EXPECT_FALSE(*m_db.tableExists("tblOther"));
    auto columns = m_db.columns("tblQuote");
    ASSERT_TRUE(columns);
    ASSERT_EQ(columns->size(), 4u);
    EXPECT_EQ((*columns)[1].name, "Symbol");
    // The declared type keeps its size but not the COLLATE clause.
    EXPECT_EQ((*columns)[1].declaredType, "TEXT(20)");
    // An absent table yields an empty list, not an error.
    EXPECT_TRUE(m_db.columns("tblOther")->empty());
}

TEST_F(DbDatabaseTest, TransactionRollsBackUnlessCommitted)
{
    auto before = platform::readFile(m_path);
    {
        db::Transaction transaction(m_db);
        ASSERT_TRUE(transaction.active());
        // The ALTER TABLE inside is undone as well, so the bytes match.
        ASSERT_TRUE(m_db.execute("DELETE FROM tblQuote"));
        ASSERT_TRUE(m_db.execute("ALTER TABLE tblQuote ADD COLUMN Extra DOUBLE"));
    }
    EXPECT_EQ(count("SELECT * FROM tblQuote", {}), 2);
    EXPECT_TRUE(platform::readFile(m_path) == before) << "an undone transaction leaves the file as it was";
    {
        db::Transaction outer(m_db);
        ASSERT_TRUE(m_db.execute("DELETE FROM tblQuote WHERE Symbol = ?", {"BHP"}));
        {
            // The inner transaction ends without commit and undoes only its own delete; the outer
            // delete of the first row stays, so one row remains.
            db::Transaction inner(m_db);
            ASSERT_TRUE(m_db.execute("DELETE FROM tblQuote"));
        }
        EXPECT_EQ(count("SELECT * FROM tblQuote", {}), 1);
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_EQ(count("SELECT * FROM tblQuote", {}), 1);
}

// A write the disk refuses says which refuses it: a folder that may not be
// written, where no journal can be made beside the database, is named with
// that journal; a file that may not be written keeps SQLite's words, also
// when its folder refuses too. (The tests may run as the administrator,
// whom neither would refuse.)
TEST_F(DbDatabaseTest, AWriteRefusedByTheDiskNamesTheFolderOrTheFile)
{
    m_db.close();
    const std::string folderRefused = "the database's folder " + m_dir.path() +
                                      " can not be written, so its journal test.db-journal could not be made there "
                                      "(Permission denied)";
    const std::string fileRefused = "attempt to write a readonly database";
    const struct {
        const char* name;
        mode_t folder;
        mode_t file;
        std::string error;
    } rows[] = {
        {"a read-only folder", 0555, 0600, folderRefused},
        {"a read-only file", 0755, 0400, fileRefused},
        {"both", 0555, 0400, fileRefused},
    };
    const auto before = platform::readFile(m_path);
    // Each row sets the permissions, writes once outside and once inside a transaction, and
    // expects the same message both times; whyNotWritten wraps the file message and passes the
    // folder message unchanged. When both refuse, the file's message wins.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(::chmod(m_path.c_str(), row.file), 0);
        ASSERT_EQ(::chmod(m_dir.path().c_str(), row.folder), 0);
        {
            tqtest::ScopedUserPermissions user;
            auto opened = db::Database::open(m_path);
            ASSERT_TRUE(opened) << opened.error();
            EXPECT_EQ(opened->execute("DELETE FROM tblQuote WHERE Symbol = ?", {"BHP"}).error(), row.error);
            db::Transaction transaction(*opened);
            EXPECT_EQ(opened->execute("INSERT INTO tblQuote (Symbol) VALUES (?)", {"CBA"}).error(), row.error);
            EXPECT_EQ(db::whyNotWritten(row.error),
                      row.error == fileRefused ? "the database file is read-only (" + fileRefused + ")" : row.error);
        }
        ::chmod(m_dir.path().c_str(), 0755);
        ::chmod(m_path.c_str(), 0600);
        // Permissions were restored just above so the file can be read; the refused writes must
        // have left it unchanged.
        EXPECT_TRUE(platform::readFile(m_path) == before);
    }
}

TEST_F(DbDatabaseTest, ReplacingOrClosingTheDatabaseClosesItsRecordSets)
{
    auto records = m_db.openRecordset("SELECT * FROM tblQuote");
    ASSERT_TRUE(records);
    auto other = db::Database::open(m_path);
    ASSERT_TRUE(other);
    // Move assignment replaces the open database, closing the record set opened on the old one.
    m_db = std::move(*other);
    EXPECT_FALSE(records->isOpen());
    EXPECT_EQ(records->edit().error(), "The database of this record set has been closed.");
    EXPECT_TRUE(m_db.isOpen());
    m_db.close();
    // A closed database refuses statements.
    EXPECT_FALSE(m_db.execute("DELETE FROM tblQuote"));
}

TEST_F(DbDatabaseTest, CheckFindsADamagedFile)
{
    db::Transaction transaction(m_db);
    // 400 rows of over 200 bytes each make the file exceed six 4096-byte pages, so the bytes
    // overwritten below fall inside table data.
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(m_db.execute("INSERT INTO tblQuote (Symbol, Market, Price) VALUES (?, ?, ?)",
                                 {"CODE" + std::to_string(i), std::string(200, 'm'), double(i)}));
    ASSERT_TRUE(transaction.commit());
    EXPECT_TRUE(m_db.check());
    m_db.close();
    auto bytes = *platform::readFile(m_path);
    ASSERT_GT(bytes.size(), 6u * 4096u);
    // Overwrites the fourth and fifth 4096-byte pages, leaving the first page and its header
    // intact, so the file still opens and only check finds the damage.
    for (std::size_t i = 3 * 4096; i < 5 * 4096; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(platform::writeFileAtomic(m_path, std::span<const uint8_t>(bytes)));
    auto damaged = db::Database::open(m_path);
    ASSERT_TRUE(damaged);
    EXPECT_FALSE(damaged->check());
}

// A damaged file can hold an infinity (SQLite reads a NaN's bytes as Null):
// every read refuses the row, naming the file and the column, and the layer
// never stores a number that is not finite itself.
TEST_F(DbDatabaseTest, ANumberThatIsNotFiniteIsNeitherReadNorStored)
{
    // -9e999 is too large for a double and is stored as negative infinity, in the second row by
    // Id.
    ASSERT_TRUE(m_db.execute("UPDATE tblQuote SET Price = -9e999 WHERE Symbol = ?", {"ASX"}));
    const auto before = platform::readFile(m_path);
    const std::string refusal = "'" + m_path + "' is damaged: its column Price holds a number that is not finite.";
    const std::string all = "SELECT * FROM tblQuote ORDER BY Id";

    auto records = m_db.openRecordset(all);
    ASSERT_FALSE(records);
    EXPECT_EQ(records.error(), refusal);
    int visited = 0;
    // The callback returns true to go on; the first row is handed over and the second, the damaged
    // one, ends the walk with the refusal.
    EXPECT_EQ(m_db.forEachRow(all, {}, [&](const db::RowView&) { return ++visited > 0; }).error(), refusal);
    EXPECT_EQ(visited, 1) << "the row before the damaged one was handed over";
    auto cursor = m_db.openCursor(all);
    ASSERT_TRUE(cursor);
    // The cursor yields the first row, then stops at the damaged one and keeps the refusal in its
    // status.
    EXPECT_TRUE(cursor->next());
    EXPECT_FALSE(cursor->next());
    EXPECT_EQ(cursor->status().error(), refusal);
    EXPECT_EQ(m_db.check().error(), refusal);
    EXPECT_TRUE(m_db.openRecordset("SELECT Symbol FROM tblQuote")) << "a read of other columns is not refused";

    // Both infinity and NaN are refused before anything reaches the file.
    for (double number : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        auto stored = m_db.execute("UPDATE tblQuote SET Price = ? WHERE Symbol = ?", {number, "BHP"});
        ASSERT_FALSE(stored);
        EXPECT_EQ(stored.error(), "A number that is not finite can not be stored.");
    }
    EXPECT_TRUE(platform::readFile(m_path) == before) << "a refusal changes nothing";
}

// The connection keeps the statements it prepared: a query run again must
// see the table as it is now, start from its first row with only the values
// of this call, and a query run inside the same query must not disturb it.
TEST_F(DbDatabaseTest, AQueryRunAgainSeesTheTableAsItIsNow)
{
    const std::string all = "SELECT * FROM tblQuote ORDER BY Id";
    ASSERT_EQ(m_db.openRecordset(all)->fieldCount(), 4u);
    int seen = 0;
    // Stops after the first row, leaving the kept statement partway through before the table
    // changes.
    ASSERT_TRUE(m_db.forEachRow(all, {}, [&](const db::RowView&) { return ++seen < 1; }));
    ASSERT_TRUE(m_db.execute("ALTER TABLE tblQuote ADD COLUMN Sector SMALLINT"));
    ASSERT_TRUE(m_db.execute("UPDATE tblQuote SET Sector = 15 WHERE Symbol = ?", {"BHP"}));

    auto records = m_db.openRecordset(all);
    ASSERT_TRUE(records) << records.error();
    EXPECT_EQ(records->fieldNames(), (std::vector<std::string>{"Id", "Symbol", "Market", "Price", "Sector"}));
    EXPECT_EQ(records->field("Sector").toInt(), 15);
    ASSERT_TRUE(records->edit());
    ASSERT_TRUE(records->setField("Sector", 20));
    ASSERT_TRUE(records->update()) << "the kept query still writes back";

    std::vector<std::string> outer;
    std::vector<int64_t> inner;
    ASSERT_TRUE(m_db.forEachRow(all, {}, [&](const db::RowView& row) {
        outer.push_back(row.field("Symbol").toText());
        // The same query runs again inside the walk and still counts both rows.
        inner.push_back(count(all, {}));
        EXPECT_EQ(row.fieldNames().size(), 5u);
        return true;
    }));
    EXPECT_EQ(outer, (std::vector<std::string>{"BHP", "ASX"}));
    EXPECT_EQ(inner, (std::vector<int64_t>{2, 2}));

    const std::string bySymbol = "SELECT Price FROM tblQuote WHERE Symbol = ?";
    EXPECT_EQ(m_db.openRecordset(bySymbol, {"BHP"})->field("Price").toDouble(), 45.5);
    // With no values given the placeholder has nothing bound, and the query fails rather than
    // reusing the value of the last call.
    EXPECT_FALSE(m_db.openRecordset(bySymbol, {}));
    EXPECT_EQ(count(bySymbol, {"ASX"}), 1);
    EXPECT_EQ(count("SELECT Sector FROM tblQuote WHERE Sector = 20", {}), 1);

    m_db.close();
    auto reopened = db::Database::open(m_path);
    ASSERT_TRUE(reopened);
    // A fresh connection has none of the kept statements and runs the query anew.
    EXPECT_EQ(reopened->openRecordset(bySymbol, {"ASX"})->field("Price").toDouble(), 12.0);
}
