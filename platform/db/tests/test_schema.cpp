/*
 * Tests schema definitions that tag each column with the version that adds it, the creation of new
 * files at a chosen version, the upgrade of older files column by column, index creation and the
 * building of ORDER BY clauses. sampleSchema gives tblMain three columns at version 1, one more at
 * 2 and two at 3. tblLater first appears at version 3 with one seed row and gains a column at 4.
 * createAt builds a password-protected file for a given version and reopens it through
 * Database::open, so each test works on a file that has passed the normal password check.
 */
#include <platform/db/schema.h>

#include <platform/files.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

namespace db = platform::db;
using db::ColumnType;
using db::Value;

namespace {

// Version 1 holds three columns, version 2 adds one, version 3 two more and
// a new table; version 4 changes only the other table.
db::SchemaDef sampleSchema()
{
    // Column entries read as name, kind, size, version added and default; a missing version means
    // version 1.
    return db::SchemaDef{
        "Sample",
        {
            db::TableDef{"tblMain", 1,
                         {
                             {"Id", ColumnType::Counter},
                             {"Symbol", ColumnType::Text, 20},
                             {"Price", ColumnType::Double},
                             {"Added", ColumnType::Long, 0, 2},
                             {"Growth", ColumnType::Double, 0, 3},
                             {"Flag", ColumnType::Integer, 0, 3, Value(0)},
                         }},
            db::TableDef{"tblLater",
                         3,
                         {
                             {"ID", ColumnType::Key},
                             {"Note", ColumnType::Memo},
                             {"Extra", ColumnType::Double, 0, 4},
                         },
                         {{{"ID", 1}, {"Note", "UnKnown"}, {"Extra", 0}}}},
        }};
}

std::vector<std::string> columnNames(db::Database& database, std::string_view table)
{
    std::vector<std::string> names;
    auto columns = database.columns(table);
    // On error the failure is reported and an empty list is returned, so the caller's comparison
    // fails as well.
    EXPECT_TRUE(columns) << columns.error();
    if (columns)
        for (const auto& column : *columns)
            names.push_back(column.name);
    return names;
}

class DbSchemaTest : public ::testing::Test {
protected:
    db::Database createAt(int version)
    {
        // One file per version lets several versions sit side by side in the same temporary
        // directory.
        std::string path = m_dir.file("v" + std::to_string(version) + ".db");
        auto created = db::createDatabase(path, m_schema, "secret", version);
        EXPECT_TRUE(created) << created.error();
        auto opened = db::Database::open(path, "secret");
        EXPECT_TRUE(opened) << opened.error();
        // On failure a default Database is returned, so the test's later checks fail instead of
        // crashing.
        return opened ? std::move(*opened) : db::Database();
    }

    tqtest::TempDir m_dir;
    db::SchemaDef m_schema = sampleSchema();
};

} // namespace

TEST_F(DbSchemaTest, CountsColumnsByVersion)
{
    // Table look-up ignores case.
    const auto& main = *m_schema.table("TBLMAIN");
    EXPECT_EQ(main.latestVersion(), 3);
    EXPECT_EQ(m_schema.latestVersion(), 4);
    EXPECT_EQ(main.columnCount(1), 3);
    EXPECT_EQ(main.columnCount(2), 4);
    // A version past the table's last one counts every column: 6. tblLater at version 2 counts 0
    // because it starts at version 3.
    EXPECT_EQ(main.columnCount(4), 6);
    EXPECT_EQ(m_schema.table("tblLater")->columnCount(2), 0);
    // Counter becomes the auto-numbered primary key, Text gets its size and a case-blind
    // collation, and Integer maps to SMALLINT with its default.
    EXPECT_EQ(db::columnSql(main.columns[0]), "\"Id\" INTEGER PRIMARY KEY AUTOINCREMENT");
    EXPECT_EQ(db::columnSql(main.columns[1]), "\"Symbol\" TEXT(20) COLLATE NOCASE");
    EXPECT_EQ(db::columnSql(main.columns[5]), "\"Flag\" SMALLINT DEFAULT 0");
    // A decimal comma would split the default into two words of the SQL.
    for (const char* locale : tqtest::kDesktopLocales) {
        tqtest::ScopedLocale desktop(locale);
        EXPECT_TRUE(db::columnSql({"Rate", ColumnType::Double, 0, 1, Value(0.125)}).ends_with(" DEFAULT 0.125"))
            << locale;
    }
}

TEST_F(DbSchemaTest, CreatesEveryTableOfAVersionWithItsSeedRows)
{
    auto latest = createAt(4);
    // Names are expected in alphabetical order, not the order of the definition, which lists
    // tblMain first.
    EXPECT_EQ(*latest.tableNames(), (std::vector<std::string>{"tblLater", "tblMain"}));
    EXPECT_EQ(columnNames(latest, "tblMain"),
              (std::vector<std::string>{"Id", "Symbol", "Price", "Added", "Growth", "Flag"}));
    auto seeded = latest.openRecordset("Select * From tblLater");
    ASSERT_TRUE(seeded);
    ASSERT_EQ(seeded->recordCount(), 1);
    EXPECT_EQ(seeded->field("Note").toText(), "UnKnown");

    auto old = createAt(1);
    EXPECT_EQ(*old.tableNames(), std::vector<std::string>{"tblMain"});
    // A version 1 file has neither tblLater nor the later columns of tblMain.
    EXPECT_EQ(columnNames(old, "tblMain"), (std::vector<std::string>{"Id", "Symbol", "Price"}));
}

TEST_F(DbSchemaTest, UpgradeAddsTheLaterColumnsInOrderAndReportsEachVersion)
{
    auto database = createAt(1);
    ASSERT_TRUE(database.execute("INSERT INTO tblMain (Symbol, Price) VALUES (?, ?)", {"BHP", 4.5}));
    std::vector<int> versions;
    auto state = db::upgradeTable(database, *m_schema.table("tblMain"), [&](int version) {
        versions.push_back(version);
        return db::Status::success();
    });
    ASSERT_TRUE(state) << state.error();
    EXPECT_EQ(*state, db::TableState::Upgraded);
    // The callback runs once for each version reached, 2 and then 3, and never for the version the
    // file already had.
    EXPECT_EQ(versions, (std::vector<int>{2, 3}));
    EXPECT_EQ(columnNames(database, "tblMain"),
              (std::vector<std::string>{"Id", "Symbol", "Price", "Added", "Growth", "Flag"}));
    auto records = database.openRecordset("Select * From tblMain");
    EXPECT_TRUE(records->field("Added").isNull()) << "older rows hold Null in an added column";
    // Flag, added with a default of 0, gives the old row 0, while Added, which has no default,
    // stays Null.
    EXPECT_EQ(records->field("Flag"), Value(0));

    // Without a callback, a table already at its last version reports Current, and a table the
    // file lacks reports Missing without being created.
    EXPECT_EQ(*db::upgradeTable(database, *m_schema.table("tblMain")), db::TableState::Current);
    EXPECT_EQ(*db::upgradeTable(database, *m_schema.table("tblLater")), db::TableState::Missing);
}

// An index comes with a new file once its columns exist, and an older file
// gets it once its table has them; the look-up it serves then uses it.
TEST_F(DbSchemaTest, IndexesComeWithTheirColumns)
{
    // Growth only exists from version 3, so the index can only be built in files that have that
    // column.
    m_schema.tables[0].indexes = {{"idxMainSymbol", {"Symbol", "Growth"}}};
    const db::TableDef& main = *m_schema.table("tblMain");
    auto indexes = [](db::Database& database) {
        return database.openRecordset("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?",
                                      {"idxMainSymbol"})->recordCount();
    };
    auto current = createAt(3);
    EXPECT_EQ(indexes(current), 1);
    auto plan = current.openRecordset("EXPLAIN QUERY PLAN SELECT Price FROM tblMain WHERE Symbol = ?", {"bhp"});
    ASSERT_TRUE(plan) << plan.error();
    // The query plan's detail text names the index the look-up uses.
    EXPECT_NE(plan->field("detail").toText().find("idxMainSymbol"), std::string::npos) << plan->field("detail").toText();

    auto older = createAt(1);
    EXPECT_EQ(indexes(older), 0);
    ASSERT_TRUE(db::addMissingIndexes(older, main));
    // addMissingIndexes succeeds but skips an index whose columns the table lacks.
    EXPECT_EQ(indexes(older), 0) << "its table lacks a column of the index";
    ASSERT_TRUE(db::upgradeTable(older, main));
    ASSERT_TRUE(db::addMissingIndexes(older, main));
    // A second call succeeds and still leaves one index, so the call can be repeated.
    ASSERT_TRUE(db::addMissingIndexes(older, main));
    EXPECT_EQ(indexes(older), 1);
}

TEST_F(DbSchemaTest, AColumnCountOfNoVersionIsLeftAlone)
{
    auto database = createAt(2);
    ASSERT_TRUE(database.execute("ALTER TABLE tblMain ADD COLUMN Stray DOUBLE"));
    auto before = columnNames(database, "tblMain");
    // A version 2 table has 4 columns. Adding Stray makes 5, which matches no version's count of
    // 3, 4 or 6, so the table is reported as UnknownShape and left unchanged.
    EXPECT_EQ(*db::upgradeTable(database, *m_schema.table("tblMain")), db::TableState::UnknownShape);
    EXPECT_EQ(columnNames(database, "tblMain"), before);
}

TEST_F(DbSchemaTest, AFailedUpgradeStepUndoesItsColumnsInsideATransaction)
{
    auto database = createAt(1);
    {
        // The transaction is never committed, and the test expects even version 2's column, whose
        // step succeeded, to be gone once this scope ends.
        db::Transaction transaction(database);
        auto state = db::upgradeTable(database, *m_schema.table("tblMain"), [](int version) {
            return version == 3 ? db::Status::failure("fill failed") : db::Status::success();
        });
        ASSERT_FALSE(state);
        // The error from the callback is passed back unchanged.
        EXPECT_EQ(state.error(), "fill failed");
    }
    EXPECT_EQ(columnNames(database, "tblMain"), (std::vector<std::string>{"Id", "Symbol", "Price"}));
}

TEST_F(DbSchemaTest, AFailedCreationLeavesNoFile)
{
    // Two tables with the same name make creation fail part way, and the half-made file must be
    // removed.
    db::SchemaDef broken{"Broken", {db::TableDef{"tblA", 1, {{"A", ColumnType::Long}}},
                                    db::TableDef{"tblA", 1, {{"B", ColumnType::Long}}}}};
    std::string path = m_dir.file("broken.db");
    EXPECT_FALSE(db::createDatabase(path, broken));
    EXPECT_FALSE(platform::fileExists(path));
    // m_dir.write returns the path of the file it wrote, so creating over an existing file fails
    // and leaves its contents as they were.
    EXPECT_FALSE(db::createDatabase(m_dir.write("exists.db", "keep"), m_schema));
    EXPECT_EQ(m_dir.read("exists.db"), "keep");
}

TEST(DbOrderByClause, AcceptsOnlyTheTablesColumns)
{
    auto schema = sampleSchema();
    const auto& table = *schema.table("tblMain");
    struct Case {
        const char* text;
        std::optional<std::string> clause;
    };
    // Column names match without regard to case and come back quoted in the table's own spelling.
    // A missing direction becomes ASC, and spaces around terms are trimmed. An empty text, a
    // trailing comma, an unknown column, a second statement, an unknown direction and a subquery
    // all give nullopt.
    const Case cases[] = {
        {"Symbol", "\"Symbol\" ASC"},
        {"symbol desc", "\"Symbol\" DESC"},
        {"  Price Asc , Symbol DESC ", "\"Price\" ASC, \"Symbol\" DESC"},
        {"", std::nullopt},
        {"Symbol,", std::nullopt},
        {"Nothing", std::nullopt},
        {"Symbol DESC; DROP TABLE tblMain", std::nullopt},
        {"Symbol sideways", std::nullopt},
        {"(SELECT 1)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::orderByClause(table, c.text), c.clause) << c.text;
}
