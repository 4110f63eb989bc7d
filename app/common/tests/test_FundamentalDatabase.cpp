/*
 * Tests the opening, upgrading, filtering and querying of the fundamental and dividend databases,
 * which live in the shared state from sharedDatabases(). The fixture builds Fundamental.MDB in the
 * common folder with four companies; an optional schema version gives an older table layout. Each
 * test closes its own handle before calling the code under test, so the shared open gets the file.
 * The tests check the record count returned, the order of symbols in the shared view, the
 * readiness flags and the message texts. They also check that a file which is refused keeps its
 * exact bytes.
 */
#include "DatabaseTestSupport.h"

using namespace DataBaseDef;
namespace db = platform::db;
using db::Value;

namespace {

class FundamentalDbTest : public DataBaseDefTest {
protected:
    // Returns the database still open, so a test can alter rows before closing it. The four rows
    // carry sector and industry codes (15,10), (40,10), (35,20) and (30,10), which make the group
    // codes 1510, 4010, 3520 and 3010. The third row has zero shares.
    db::Database makeFundamentals(std::optional<int> version = std::nullopt)
    {
        auto database = make(common("Fundamental.MDB"), FundamentalSchema(), "horpulk", version);
        EXPECT_TRUE(database.execute(
            "INSERT INTO tblFundamental (Symbol, Market, CompanyName, GICSSector, GICSIndustry, SharesOnIssue, EPS) "
            "VALUES (?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?)",
            {"BHP", "ASX", "Bravo", 15, 10, 5000, 2.5, "ANZ", "ASX", "Delta", 40, 10, 3000, 1.5, "CSL", "ASX",
             "Alpha", 35, 20, 0, 4.0, "WOW", "ASX", "Charlie", 30, 10, 100, 0.5}));
        return database;
    }

    // Walks the shared record cursor from first to end, so afterwards the cursor sits at its end.
    std::vector<std::string> viewSymbols()
    {
        std::vector<std::string> symbols;
        auto& rows = sharedDatabases().FundamentalRecords;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            symbols.push_back(rows.field("Symbol").toText());
        return symbols;
    }

    // The text expected for a file that cannot be read as a database.
    std::string corruptText(const std::string& name)
    {
        return "The '" + common(name) + "' file is corrupt or could not be found.";
    }
};

} // namespace

TEST_F(FundamentalDbTest, A39ColumnTableGainsTheFourNewColumnsInOrder)
{
    // Version 1 gives the older 39-column table.
    makeFundamentals(1).close();
    // Opening upgrades the table, adds four columns at the end in a fixed order, and returns the
    // row count of 4.
    EXPECT_EQ(OpenFundamentalDatabase(0), 4);
    EXPECT_TRUE(sharedDatabases().FundamentalRecordsReady);
    auto columns = columnNames(sharedDatabases().FundamentalDatabase, "tblFundamental");
    ASSERT_EQ(columns.size(), 43u);
    EXPECT_EQ(std::vector<std::string>(columns.begin() + 39, columns.end()),
              (std::vector<std::string>{"IsMySelection", "PriceGrowth", "EPSGrowth", "PEG"}));
}

TEST_F(FundamentalDbTest, AnUnknownShapeIsRefusedAndLeftUnread)
{
    auto database = makeFundamentals(2);
    ASSERT_TRUE(database.execute("ALTER TABLE tblFundamental ADD COLUMN Stray DOUBLE"));
    database.close();
    // The bytes are snapshotted so the test can prove that a refused open never writes the file.
    std::string before = fileBytes(common("Fundamental.MDB"));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    // The stray extra column is a shape the opener does not know. It shows two messages and
    // returns 0.
    EXPECT_EQ(OpenFundamentalDatabase(0), 0);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text,
              "The fundamental data base is not the latest version and you will need to update before continuing.");
    EXPECT_EQ(box.messages()[0].title, "Update Fundamental Database");
    // The message names the file with a lower-case ".mdb", whatever case the file on disk uses.
    EXPECT_EQ(box.messages()[1].text, "The '" + common("Fundamental.mdb") +
                                          "' could not be updated. You will need to upgrade your software now.");
    EXPECT_EQ(box.messages()[1].title, "Fundamental Database Error");
    EXPECT_EQ(box.beeps(), 2);
    EXPECT_FALSE(sharedDatabases().FundamentalRecordsReady);
    EXPECT_FALSE(sharedDatabases().FundamentalRecords.isOpen());
    EXPECT_TRUE(fileBytes(common("Fundamental.MDB")) == before) << "the file changed";
}

TEST_F(FundamentalDbTest, GroupCodesSelectAllCompaniesOrOneIndustryGroup)
{
    makeFundamentals().close();
    struct Case {
        int32_t code;
        std::vector<std::string> symbols;
    };
    // Codes -2 and 0 give every row. A four-digit code is sector times 100 plus industry, so 1510
    // picks the row with sector 15 and industry 10. Code 4520 matches no row.
    const Case cases[] = {
        {-2, {"ANZ", "BHP", "CSL", "WOW"}}, {0, {"ANZ", "BHP", "CSL", "WOW"}}, {1510, {"BHP"}}, {4520, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(OpenFundamentalDatabase(c.code), static_cast<int32_t>(c.symbols.size()));
        EXPECT_EQ(viewSymbols(), c.symbols);
        // The records count as ready only when at least one row was found.
        EXPECT_EQ(sharedDatabases().FundamentalRecordsReady, !c.symbols.empty());
    }
}

TEST_F(FundamentalDbTest, TheViewSortsByTheChosenColumnAmongCompaniesWithShares)
{
    auto database = makeFundamentals();
    // Two rows are marked, and one of them is the zero-share row, so it drops out of every view
    // below.
    ASSERT_TRUE(database.execute("UPDATE tblFundamental SET IsMySelection = ? WHERE Symbol = ? OR Symbol = ?",
                                 {1, "WOW", "CSL"}));
    database.close();
    struct Case {
        int16_t column;
        bool descending;
        int32_t code;
        std::vector<std::string> symbols;
    };
    // The view holds only rows with shares, ordered by the column chosen. Column 0 orders by
    // symbol and column 1 by company name. Column 99 gives the order of the rising sector codes
    // 15, 30 and 40. Code 9999 keeps only the marked rows, and 4010 keeps only that group.
    const Case cases[] = {
        {1, true, -2, {"ANZ", "WOW", "BHP"}},
        {0, false, -2, {"ANZ", "BHP", "WOW"}},
        {3, false, -2, {"WOW", "ANZ", "BHP"}},
        {99, false, -2, {"BHP", "WOW", "ANZ"}},
        {0, false, 9999, {"WOW"}},
        {0, false, 4010, {"ANZ"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " " + std::to_string(c.code));
        OpenFundamentalView(c.column, c.descending, c.code);
        EXPECT_EQ(viewSymbols(), c.symbols);
        EXPECT_TRUE(sharedDatabases().FundamentalRecordsReady);
    }
}

TEST_F(FundamentalDbTest, TheViewOfAMissingFileSaysSo)
{
    tqtest::ScriptedMessageBox box;
    // The missing file yields exactly one message, so one answer is enough.
    box.answer(platform::IDOK);
    OpenFundamentalView(0, false, -2);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The '" + common("Fundamental.mdb") + "' file could not be found.");
    EXPECT_EQ(box.messages()[0].title, "Fundamental Database Error");
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_FALSE(sharedDatabases().FundamentalRecordsReady);
}

TEST_F(FundamentalDbTest, AFileThatIsNotADatabaseIsReportedAndLeftAsItWas)
{
    // 3000 filler bytes are not a database, so each open reports the file as corrupt and returns
    // 0.
    const std::string content(3000, 'q');
    m_dir.write("install/Common/Fundamental.MDB", content);
    m_dir.write("install/Common/TQDividend.MDB", content);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    EXPECT_EQ(OpenFundamentalDatabase(0), 0);
    EXPECT_EQ(OpenDividendDatabase(), 0);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, corruptText("Fundamental.mdb"));
    EXPECT_EQ(box.messages()[0].title, "Fundamental Database Error");
    EXPECT_EQ(box.messages()[1].text, corruptText("TQDividend.mdb"));
    EXPECT_EQ(box.messages()[1].title, "Dividend Database Error");
    EXPECT_TRUE(fileBytes(common("Fundamental.MDB")) == content) << "the file changed";
    EXPECT_TRUE(fileBytes(common("TQDividend.MDB")) == content) << "the file changed";
}

TEST_F(FundamentalDbTest, MySelectionFollowsTheListFile)
{
    auto database = makeFundamentals();
    // This mark must be cleared, because the list file does not name that symbol.
    ASSERT_TRUE(database.execute("UPDATE tblFundamental SET IsMySelection = ? WHERE Symbol = ?", {1, "CSL"}));
    // A symbol holding a double quote checks that matching is not broken by quoting.
    ASSERT_TRUE(database.execute("INSERT INTO tblFundamental (Symbol, Market) VALUES (?, ?)", {"Q\"T", "ASX"}));
    database.close();
    // Each line is split on commas, and the code is the first field with ".EOD" removed, matched
    // regardless of case. The "no code" line has no ".EOD" and marks nothing.
    std::string list = m_dir.write("list.qcv", "BHP.EOD,ASX,more fields\r\nwow.eod,ASX\r\nQ\"T.EOD\r\nno code\r\n");
    MarkMySelection(list);
    auto marked = open(common("Fundamental.MDB"), "horpulk");
    auto rows = marked.openRecordset("Select Symbol From tblFundamental where IsMySelection > ? Order By Symbol", {0});
    std::vector<std::string> symbols;
    for (; !rows->eof(); rows->moveNext())
        symbols.push_back(rows->field("Symbol").toText());
    EXPECT_EQ(symbols, (std::vector<std::string>{"BHP", "Q\"T"}));
    // The shared database stays open after marking.
    EXPECT_TRUE(sharedDatabases().FundamentalDatabase.isOpen());

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // A list file that cannot be read gives a single error message.
    MarkMySelection(m_dir.file("missing.qcv"));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There has been an error in the selection file.");
    EXPECT_EQ(box.messages()[0].title, "My Selection Error");
}

TEST_F(FundamentalDbTest, EarningsPerShareComeFromTheOpenRecords)
{
    makeFundamentals().close();
    // With no records open, 0 is returned instead of a failure.
    EXPECT_EQ(GetEPS("BHP", "ASX"), 0.0f) << "nothing open yet";
    ASSERT_EQ(OpenFundamentalDatabase(0), 4);
    // The symbol is trimmed and both keys are matched regardless of case. A wrong market or an
    // unknown symbol gives 0.
    EXPECT_EQ(GetEPS(" bhp ", "asx"), 2.5f);
    EXPECT_EQ(GetEPS("BHP", "NZX"), 0.0f);
    EXPECT_EQ(GetEPS("XYZ", "ASX"), 0.0f);
    CloseFundamentalDatabases();
    EXPECT_FALSE(sharedDatabases().FundamentalDatabase.isOpen());
    // After the databases are closed, the lookup falls back to 0.
    EXPECT_EQ(GetEPS("BHP", "ASX"), 0.0f);
}

// Prepared ahead of the first chart, with no one to tell: a file that
// would need a message or an upgrade is left for the open that can say so.
TEST_F(FundamentalDbTest, PreparingAheadOpensOnlyACurrentReadableFileAndSaysNothing)
{
    // With no file present it returns false and opens nothing.
    EXPECT_FALSE(PrepareFundamentalRecords()) << "no file";
    EXPECT_FALSE(sharedDatabases().FundamentalDatabase.isOpen());

    makeFundamentals(1).close();
    const std::string older = fileBytes(common("Fundamental.MDB"));
    // An older layout is neither upgraded nor opened, since upgrading needs a message the user can
    // answer.
    EXPECT_FALSE(PrepareFundamentalRecords()) << "an older table";
    EXPECT_FALSE(sharedDatabases().FundamentalDatabase.isOpen());
    EXPECT_TRUE(fileBytes(common("Fundamental.MDB")) == older) << "upgraded unasked";

    platform::removeFile(common("Fundamental.MDB"));
    m_dir.write("install/Common/Fundamental.MDB", "not a database");
    EXPECT_FALSE(PrepareFundamentalRecords()) << "not a database";
    EXPECT_FALSE(sharedDatabases().FundamentalDatabase.isOpen());

    platform::removeFile(common("Fundamental.MDB"));
    makeFundamentals().close();
    // A current, readable file is opened with every company and no message.
    EXPECT_TRUE(PrepareFundamentalRecords());
    EXPECT_TRUE(sharedDatabases().FundamentalRecordsReady);
    EXPECT_EQ(viewSymbols(), (std::vector<std::string>{"ANZ", "BHP", "CSL", "WOW"}));
    EXPECT_EQ(GetEPS("CSL", "ASX"), 4.0f);

    // A view the user opened stays as it is.
    OpenFundamentalView(0, false, 9999);
    // Once a view has been opened, a later prepare returns false and keeps that view. The view is
    // empty here because no row is marked for code 9999.
    EXPECT_FALSE(PrepareFundamentalRecords());
    EXPECT_TRUE(sharedDatabases().FundamentalDatabase.isOpen());
    EXPECT_TRUE(viewSymbols().empty());
    CloseFundamentalDatabases();
}

TEST_F(FundamentalDbTest, DividendTablesOfTenColumnsAreAnOlderVersion)
{
    auto database = make(common("TQDividend.MDB"), DividendSchema(), "quendrax");
    ASSERT_TRUE(database.execute("INSERT INTO tblDividends (Symbol, Market, DivAmount) VALUES (?, ?, ?), (?, ?, ?)",
                                 {"WOW", "ASX", 50, "ANZ", "ASX", 80}));
    database.close();
    // Two rows are read, and the first record is the smaller symbol in sort order, not the first
    // inserted.
    EXPECT_EQ(OpenDividendDatabase(), 2);
    EXPECT_TRUE(sharedDatabases().DividendRecordsReady);
    EXPECT_EQ(sharedDatabases().DividendRecords.field("Symbol").toText(), "ANZ");

    platform::removeFile(common("TQDividend.MDB"));
    auto older = make(common("TQDividend.MDB"), DividendSchema(), "quendrax");
    // Dropping this column leaves the ten columns of the older layout, which the opener refuses
    // instead of upgrading.
    ASSERT_TRUE(older.execute("ALTER TABLE tblDividends DROP COLUMN SpecialMisc"));
    older.close();
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(OpenDividendDatabase(), 0);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "The dividend data base is not the latest version and you will need to update before continuing.");
    EXPECT_EQ(box.messages()[0].title, "Update Dividend Database");
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_FALSE(sharedDatabases().DividendRecordsReady);
}
