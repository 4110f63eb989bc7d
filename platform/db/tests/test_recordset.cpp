/*
 * Tests record sets, row-by-row reads and cursors against a small alarm table. The fixture makes a
 * fresh file with no password in a temporary directory, creates tblAlarm with several declared
 * column kinds and inserts AAA, BBB and CCC, so each test starts from three rows with Ids 1 to 3.
 * Tests open record sets through the fixture's open helper. symbols() rereads the table in Id
 * order, so a test can confirm what was written to the file rather than what the record set under
 * test shows.
 */
#include <platform/db/database.h>

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

namespace db = platform::db;
using db::Value;

namespace {

class DbRecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If an ASSERT in SetUp fails, gtest skips the test body, so no test runs against a
        // half-built table.
        auto created = db::Database::create(m_dir.file("test.db"));
        ASSERT_TRUE(created) << created.error();
        m_db = std::move(*created);
        // The declared kinds set the conversions checked later: a 2.5 stored to AlarmType reads
        // back as 2, Selected holds true as -1, RefPrice keeps only single precision, and Fee
        // holds 19.95 as the raw amount 199500.
        ASSERT_TRUE(m_db.execute("CREATE TABLE tblAlarm (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "Symbol TEXT(20) COLLATE NOCASE, AlarmType SMALLINT DEFAULT 0, RefPrice FLOAT, "
                                 "Selected BOOLEAN, Fee CURRENCY)"));
        // AUTOINCREMENT numbers these rows 1, 2 and 3, so the first row a test adds gets Id 4.
        for (const char* symbol : {"AAA", "BBB", "CCC"})
            ASSERT_TRUE(m_db.execute("INSERT INTO tblAlarm (Symbol) VALUES (?)", {symbol}));
    }

    db::Recordset open(std::string_view sql, const db::Params& params = {})
    {
        auto records = m_db.openRecordset(sql, params);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void; on failure an empty record set is returned and the test goes on.
        EXPECT_TRUE(records) << records.error();
        return records ? std::move(*records) : db::Recordset();
    }

    std::vector<std::string> symbols()
    {
        std::vector<std::string> list;
        // Ordering by Id lists rows in the order they were inserted, whatever the order of the
        // record set being tested.
        auto records = open("Select Symbol From tblAlarm Order By Id");
        for (records.moveFirst(); !records.eof(); records.moveNext())
            list.push_back(records.field("Symbol").toText());
        return list;
    }

    tqtest::TempDir m_dir;
    db::Database m_db;
};

} // namespace

TEST_F(DbRecordsetTest, MovesOverItsRowsAndTellsTheEnds)
{
    auto records = open("Select * From tblAlarm Order By Symbol DESC");
    EXPECT_EQ(records.recordCount(), 3);
    EXPECT_FALSE(records.eof());
    // Field names match without regard to case.
    EXPECT_EQ(records.field("SYMBOL").toText(), "CCC");
    records.moveLast();
    EXPECT_EQ(records.field("Symbol").toText(), "AAA");
    records.moveNext();
    EXPECT_TRUE(records.eof());
    // A read past the last row gives Null rather than an error.
    EXPECT_TRUE(records.field("Symbol").isNull());
    records.moveLast();
    records.movePrevious();
    records.movePrevious();
    // From AAA, the last row, three steps back pass BBB and CCC and end before the first row.
    records.movePrevious();
    EXPECT_TRUE(records.bof());
    records.moveNext();
    EXPECT_EQ(records.field("Symbol").toText(), "CCC");

    auto empty = open("Select * From tblAlarm where Symbol = ?", {"ZZZ"});
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.recordCount(), 0);
    // Column names come from the query, so hasField still knows them when no row matched.
    EXPECT_FALSE(empty.hasField("Nothing"));
    EXPECT_TRUE(empty.hasField("refprice"));
}

TEST_F(DbRecordsetTest, AddsARowWithTheCounterTheDatabaseAssigns)
{
    auto records = open("Select * From tblAlarm");
    ASSERT_TRUE(records.addNew());
    ASSERT_TRUE(records.setField("Symbol", "DDD"));
    ASSERT_TRUE(records.setField("RefPrice", 2.53));
    ASSERT_TRUE(records.setField("Selected", Value::boolean(true)));
    ASSERT_TRUE(records.setField("Fee", 19.95));
    EXPECT_EQ(records.field("Symbol").toText(), "DDD");
    ASSERT_TRUE(records.update());
    // The query has no ORDER BY, so the current row before addNew was the first inserted, AAA, and
    // update returns there.
    EXPECT_EQ(records.field("Symbol").toText(), "AAA") << "the position stays where it was";
    EXPECT_EQ(records.recordCount(), 4);
    // Because update leaves the position unchanged, reaching the new row needs moveToLastModified.
    ASSERT_TRUE(records.moveToLastModified());
    EXPECT_EQ(records.field("Id").toInt(), 4);
    EXPECT_EQ(records.field("AlarmType"), Value(0)) << "the column's default";
    // The stored value is compared with 2.53 cast through float, because a FLOAT column keeps
    // single precision.
    EXPECT_EQ(records.field("RefPrice").toDouble(), static_cast<double>(2.53f));
    EXPECT_EQ(records.field("Selected").toInt(), -1);
    EXPECT_EQ(records.field("Fee"), Value(db::Currency::fromRaw(199500)));
    EXPECT_EQ(symbols(), (std::vector<std::string>{"AAA", "BBB", "CCC", "DDD"}));
}

TEST_F(DbRecordsetTest, AddingToAnEmptySetLeavesItAtItsEnd)
{
    auto records = open("Select * From tblAlarm where Symbol = ?", {"NEW"});
    ASSERT_TRUE(records.addNew());
    ASSERT_TRUE(records.setField("Symbol", "NEW"));
    ASSERT_TRUE(records.update());
    // The set had no current row before addNew, so after update it is still at its end, yet
    // moveFirst finds the added row.
    EXPECT_TRUE(records.eof());
    records.moveFirst();
    EXPECT_EQ(records.field("Symbol").toText(), "NEW");
}

TEST_F(DbRecordsetTest, EditsAndDeletesTheCurrentRow)
{
    auto records = open("Select Symbol, AlarmType From tblAlarm Order By Symbol");
    // In Symbol order this moves from AAA to BBB, the row that is edited and then removed.
    records.moveNext();
    ASSERT_TRUE(records.edit());
    ASSERT_TRUE(records.setField("AlarmType", 2.5));
    ASSERT_TRUE(records.update());
    EXPECT_EQ(records.field("AlarmType"), Value(2)) << "whole-number columns round halves to even";
    ASSERT_TRUE(records.remove());
    EXPECT_EQ(records.recordCount(), 2);
    // After remove there is no current row, so reads give Null and edit is refused until the
    // position moves.
    EXPECT_TRUE(records.field("Symbol").isNull());
    EXPECT_FALSE(records.edit());
    // Moving either way from the removed row skips it: next gives CCC and previous gives AAA.
    records.moveNext();
    EXPECT_EQ(records.field("Symbol").toText(), "CCC");
    records.movePrevious();
    EXPECT_EQ(records.field("Symbol").toText(), "AAA");
    EXPECT_EQ(symbols(), (std::vector<std::string>{"AAA", "CCC"}));
}

TEST_F(DbRecordsetTest, CancelledEditsWriteNothing)
{
    auto records = open("Select * From tblAlarm");
    ASSERT_TRUE(records.edit());
    ASSERT_TRUE(records.setField("Symbol", "XXX"));
    // cancelUpdate drops the pending value, so a later update has no edit to write and fails.
    records.cancelUpdate();
    EXPECT_EQ(records.field("Symbol").toText(), "AAA");
    EXPECT_FALSE(records.update());
    EXPECT_FALSE(records.setField("Nothing", 1).ok());
    EXPECT_EQ(symbols(), (std::vector<std::string>{"AAA", "BBB", "CCC"}));
}

TEST_F(DbRecordsetTest, OnlyPlainSingleTableSelectsCanBeWritten)
{
    struct Case {
        const char* sql;
        bool updatable;
    };
    // Only one plain statement over one table counts as updatable. Aggregates, GROUP BY, DISTINCT,
    // joins, a second statement, LIMIT, a trailing space and "Select*" without spaces are refused.
    // Tabs and CRLF between words are accepted, and a keyword inside a quoted string such as
    // 'grouped' does not count.
    const Case cases[] = {
        {"Select * From tblAlarm", true},
        {"select Symbol, AlarmType from tblAlarm where Id = 1 order by Symbol", true},
        {"Select count(*) From tblAlarm", false},
        {"Select Symbol From tblAlarm Group By Symbol", false},
        {"Select DISTINCT Symbol From tblAlarm", false},
        {"Select a.Symbol From tblAlarm a, tblAlarm b", false},
        {"\tSELECT Symbol ,AlarmType\r\nFROM\ttblAlarm\nWHERE Symbol <> 'x' ORDER BY Symbol", true},
        {"Select * From tblAlarm Where Symbol = 'grouped' Order By Symbol", true},
        {"Select * From tblAlarm Where Symbol = 'a'; Delete From tblAlarm", false},
        {"Select * From tblAlarm Where Symbol = 'a' Limit 1", false},
        {"Select * From tblAlarm ", false},
        {"Select*From tblAlarm", false},
    };
    for (const auto& c : cases) {
        auto records = open(c.sql);
        EXPECT_EQ(records.updatable(), c.updatable) << c.sql;
        if (!c.updatable) {
            EXPECT_EQ(records.addNew().error(), "This record set cannot be updated.") << c.sql;
        }
    }
}

TEST_F(DbRecordsetTest, FindFirstMovesOnlyWhenItFinds)
{
    auto records = open("Select * From tblAlarm Order By Symbol");
    // Starting from the last row shows that findFirst searches from the first row and not from the
    // current one.
    records.moveLast();
    EXPECT_TRUE(records.findFirst([](const db::Recordset& r) { return r.field("Symbol").toText() == "BBB"; }));
    EXPECT_EQ(records.field("Symbol").toText(), "BBB");
    EXPECT_FALSE(records.findFirst([](const db::Recordset& r) { return r.field("Symbol").toText() == "ZZZ"; }));
    // A miss leaves the position at the row of the earlier match.
    EXPECT_EQ(records.field("Symbol").toText(), "BBB");
}

TEST_F(DbRecordsetTest, ClosedRecordSetsRefuseWork)
{
    auto records = open("Select * From tblAlarm");
    records.close();
    EXPECT_FALSE(records.isOpen());
    EXPECT_EQ(records.addNew().error(), "The record set is closed.");
    EXPECT_EQ(records.recordCount(), 0);
}

namespace {

TEST_F(DbRecordsetTest, ForEachRowHandsOverEveryRowInOrderAndStopsWhenAsked)
{
    // Fee is set with a plain integer in the SQL, and the test expects it to read back as
    // Currency::fromRaw(12500), the raw amount.
    ASSERT_TRUE(m_db.execute("UPDATE tblAlarm SET Fee = 12500 WHERE Symbol = 'BBB'"));
    std::vector<std::string> seen;
    auto status = m_db.forEachRow("Select Symbol, Fee From tblAlarm Where Id > ? Order By Symbol Desc", {Value(0)},
                                  [&](const db::RowView& row) {
                                      EXPECT_EQ(row.fieldNames().size(), 2u);
                                      seen.push_back(row.field("symbol").toText());
                                      if (seen.back() == "BBB") {
                                          // field(1) reads by position: Fee is the second column
                                          // of this query.
                                          EXPECT_EQ(row.field(1), Value(db::Currency::fromRaw(12500)));
                                      }
                                      // An unknown name in a row gives Null, not a failure.
                                      EXPECT_TRUE(row.field("Nothing").isNull());
                                      return true;
                                  });
    ASSERT_TRUE(status) << status.error();
    EXPECT_EQ(seen, (std::vector<std::string>{"CCC", "BBB", "AAA"}));

    int visits = 0;
    // The callback's false return stops the loop: the first call leaves visits at 1 and returns
    // true, the second leaves it at 2 and returns false, so there is no third call, and forEachRow
    // still reports success.
    ASSERT_TRUE(m_db.forEachRow("Select * From tblAlarm", {}, [&](const db::RowView&) { return ++visits < 2; }));
    EXPECT_EQ(visits, 2);
    EXPECT_FALSE(m_db.forEachRow("Select * From tblNothing", {}, [](const db::RowView&) { return true; }));
    // A default-built Database has no open file, so the call fails.
    EXPECT_FALSE(db::Database().forEachRow("Select 1", {}, [](const db::RowView&) { return true; }));
}

} // namespace

TEST_F(DbRecordsetTest, CursorReadsEachKindAsAValueWouldConvertIt)
{
    ASSERT_TRUE(m_db.execute("UPDATE tblAlarm SET Fee = ?, RefPrice = ?, AlarmType = 7 WHERE Symbol = 'BBB'",
                             {Value(db::Currency::fromRaw(12500)), Value(2.5)}));
    // The text '12.5x' makes the cursor and Value turn text with trailing letters into numbers,
    // and both must give the same result.
    ASSERT_TRUE(m_db.execute("UPDATE tblAlarm SET RefPrice = ?, Symbol = '12.5x' WHERE Symbol = 'CCC'", {Value(3.5)}));
    auto opened = m_db.openCursor("Select Id, Symbol, AlarmType, RefPrice, Fee From tblAlarm Where Id > ? Order By Id",
                                  {Value(0)});
    ASSERT_TRUE(opened) << opened.error();
    db::Cursor& cursor = *opened;
    // Column look-up ignores case and counts from zero, so Fee, the fifth column selected, is 4.
    EXPECT_EQ(cursor.column("fee"), 4);
    EXPECT_EQ(cursor.column("Nothing"), std::nullopt);
    std::vector<std::vector<Value>> rows;
    while (cursor.next()) {
        std::vector<Value> values;
        for (int c = 0; c < cursor.columnCount(); ++c) {
            const Value field = cursor.value(c);
            EXPECT_EQ(cursor.isNull(c), field.isNull());
            EXPECT_EQ(cursor.text(c), field.toText()) << c;
            EXPECT_EQ(cursor.real(c), field.toDouble()) << c;
            EXPECT_EQ(cursor.integer(c), field.toInt()) << c;
            EXPECT_EQ(cursor.currency(c), field.toCurrency()) << c;
            values.push_back(field);
        }
        rows.push_back(values);
    }
    ASSERT_TRUE(cursor.status()) << cursor.status().error();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][4], Value(db::Currency::fromRaw(12500)));
    EXPECT_EQ(cursor.integer(3), 0); // past the end nothing is read
    EXPECT_FALSE(cursor.next());

    EXPECT_FALSE(m_db.openCursor("Select * From tblNothing"));
    EXPECT_FALSE(db::Database().openCursor("Select 1"));
    auto outlived = m_db.openCursor("Select Symbol From tblAlarm");
    ASSERT_TRUE(outlived);
    m_db.close();
    // With the database closed underneath it, an open cursor fails on its next step and reports
    // the failure through status.
    EXPECT_FALSE(outlived->next());
    EXPECT_FALSE(outlived->status());
}
