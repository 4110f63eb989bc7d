/*
 * Tests of opening a portfolio file: the upgrade that brings an older layout up to date, the
 * backup written beside it, refusal of files that cannot be opened, the reporter's open, and the
 * helpers that build holding criteria and open income records. The fixture makeOldPortfolio builds
 * an old-layout file holding three holdings and three transactions and returns it open, and each
 * test closes it before OpenPortfolioDatabase or OpenPortfolioForReport opens it through the
 * shared databases. Results are checked through column counts read back, the rows of the shared
 * recordsets, the file's bytes before and after, and a scripted message box that records each
 * error shown.
 */
#include "DatabaseTestSupport.h"

using namespace DataBaseDef;
namespace db = platform::db;
using db::Value;

namespace {

class PortfolioDbTest : public DataBaseDefTest {
protected:
    // An old-shape portfolio (the template's first layout) with two
    // holdings and a parcel that was bought and sold.
    db::Database makeOldPortfolio(const std::string& path, std::optional<int> version = 1)
    {
        // The version argument picks the layout make builds: as the tests count, version 1 gives
        // an 18-column tblSummary, version 3 a 20-column one, and version 2 a five-column
        // tblAccountDetails.
        auto database = make(path, PortfolioSchema(), "marlobon", version);
        // BHP holds 1000 units costing 5000, ANZ holds none, and CBA holds 100 units costing 900
        // with SharesPerContract 0.
        EXPECT_TRUE(database.execute(
            "INSERT INTO tblSummary (ASXCode, Market, NumOfUnits, TotalCost, SharesPerContract) VALUES "
            "(?, ?, ?, ?, ?), (?, ?, ?, ?, ?), (?, ?, ?, ?, ?)",
            {"BHP", "ASX", 1000, 5000, 1, "ANZ", "ASX", 0, 700, 1, "CBA", "ASX", 100, 900, 0}));
        // BHP parcel 1 has a type 0 event with GST 7.5 and then a type 9 sale, while ANZ parcel 1
        // has only a type 9 sale.
        EXPECT_TRUE(database.execute(
            "INSERT INTO tblTransactions (ASXCode, Market, PSerial, TSerial, TradeType, GST) VALUES "
            "(?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?)",
            {"BHP", "ASX", 1, 1, 0, 7.5, "BHP", "ASX", 1, 2, 9, 3.0, "ANZ", "ASX", 1, 1, 9, 2.0}));
        return database;
    }

    // The backup of this file is expected as Mine.BAK in the same folder.
    std::string m_path = portfolios("Mine.TWP");
};

} // namespace

TEST_F(PortfolioDbTest, OldShapeGainsExactlyTheListedColumnsAndTablesOnce)
{
    makeOldPortfolio(m_path).close();
    std::string order;
    // An empty order on input comes back as the default "ASXCode Desc".
    ASSERT_TRUE(OpenPortfolioDatabase(m_path, order));
    EXPECT_EQ(order, "ASXCode Desc");

    auto& shared = sharedDatabases();
    auto& database = shared.PortfolioDatabase;
    auto summary = columnNames(database, "tblSummary");
    // The upgrade appends these four columns after the 18 of the old layout, in this order.
    EXPECT_EQ(std::vector<std::string>(summary.begin() + 18, summary.end()),
              (std::vector<std::string>{"LastAcquiredDate", "MarketTypeInx", "PercProfit", "AvgCosts"}));
    auto transactions = columnNames(database, "tblTransactions");
    EXPECT_EQ(std::vector<std::string>(transactions.begin() + 23, transactions.end()),
              (std::vector<std::string>{"OriginalGST", "SymbolType", "TradeAt", "OutlayMargin", "OutlayAmount",
                                        "OutlayCosts", "OutlayTotal"}));
    auto income = columnNames(database, "tblIncome");
    EXPECT_EQ(std::vector<std::string>(income.begin() + 17, income.end()),
              (std::vector<std::string>{"DateReceived", "UnallocatedIncome"}));
    // After the upgrade the file holds exactly these eight tables.
    EXPECT_EQ(*database.tableNames(),
              (std::vector<std::string>{"tblAccountDetails", "tblBankings", "tblCFDIncome", "tblIncome",
                                        "tblPersonalDetails", "tblSummary", "tblTransactions", "tblWriteOpts"}));
    EXPECT_EQ(columnNames(database, "tblAccountDetails").size(), 7u);

    // Summary rows in the default order, with their average costs.
    auto& rows = shared.SummaryRecords;
    // SummaryRecords follows the descending ASXCode order, so the rows are CBA, BHP, ANZ.
    ASSERT_EQ(rows.recordCount(), 3);
    EXPECT_EQ(rows.field("ASXCode").toText(), "CBA");
    // CBA's 900 over 100 units is not used, because SharesPerContract 0 gives an average of 0.
    EXPECT_EQ(rows.field("AvgCosts").toDouble(), 0.0) << "no shares per contract";
    rows.moveNext();
    // BHP: 5000 over 1000 units at one share per contract gives 5.0.
    EXPECT_EQ(rows.field("AvgCosts").toDouble(), 5.0);
    rows.moveNext();
    EXPECT_EQ(rows.field("AvgCosts").toDouble(), 0.0) << "a closed holding";

    // The sale rows take the GST of their parcel's previous event, or 0.
    auto sales = database.openRecordset("Select ASXCode, OriginalGST From tblTransactions where TradeType = ? "
                                        "Order By ASXCode",
                                        {9});
    ASSERT_TRUE(sales);
    // Sorted by code, ANZ's sale comes first and has no earlier event in its parcel, so it gets 0;
    // BHP's sale takes 7.5 from event 1.
    EXPECT_EQ(sales->field("OriginalGST").toDouble(), 0.0);
    sales->moveNext();
    EXPECT_EQ(sales->field("OriginalGST").toDouble(), 7.5);

    auto details = database.openRecordset("Select * From tblPersonalDetails");
    ASSERT_EQ(details->recordCount(), 1);
    EXPECT_EQ(details->field("ID").toInt(), 1);
    // The upgrade seeds one personal-details row with ID 1 and the password text "UnKnown".
    EXPECT_EQ(details->field("Password").toText(), "UnKnown");

    // Opening again changes nothing.
    ClosePortfolioDatabase();
    // A second open of the upgraded file adds no row and no column.
    ASSERT_TRUE(OpenPortfolioDatabase(m_path, order));
    EXPECT_EQ(rowCount(shared.PortfolioDatabase, "Select * From tblPersonalDetails"), 1);
    EXPECT_EQ(columnNames(shared.PortfolioDatabase, "tblSummary"), summary);
    EXPECT_EQ(columnNames(shared.PortfolioDatabase, "tblTransactions"), transactions);
}

TEST_F(PortfolioDbTest, TheSummaryColumnCountChoosesTheUpgrade)
{
    struct Case {
        const char* name;
        int version;
        const char* extraColumn;
        std::size_t columnsAfter;
    };
    // A version 3 summary of 20 columns grows to 22, while a version 5 summary with Stray added
    // has 23 and keeps them.
    const Case cases[] = {
        {"20 columns gain the last two", 3, nullptr, 22},
        {"23 columns are left alone", 5, "Stray", 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two characters of the case name give each case its own file.
        std::string path = portfolios(std::string(c.name).substr(0, 2) + ".TWP");
        auto database = makeOldPortfolio(path, c.version);
        if (c.extraColumn) {
            ASSERT_TRUE(database.execute("ALTER TABLE tblSummary ADD COLUMN Stray DOUBLE"));
        }
        database.close();
        std::string order = "CompanyName asc";
        ASSERT_TRUE(OpenPortfolioDatabase(path, order));
        EXPECT_EQ(columnNames(sharedDatabases().PortfolioDatabase, "tblSummary").size(), c.columnsAfter);
    }
}

TEST_F(PortfolioDbTest, ASummaryWithoutAverageCostsIsRefusedUntouched)
{
    auto database = makeOldPortfolio(m_path);
    // Dropping ReservedType leaves 17 summary columns, and the upgrade then stops on AvgCosts with
    // the database's error text in the message.
    ASSERT_TRUE(database.execute("ALTER TABLE tblSummary DROP COLUMN ReservedType"));
    database.close();
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    std::string order;
    EXPECT_FALSE(OpenPortfolioDatabase(m_path, order));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "Error opening this portfolio.\nIt could not be brought up to date: no such column: AvgCosts.");
    EXPECT_EQ(box.messages()[0].title, "Portfolio Error");
    EXPECT_EQ(box.messages()[0].style, kCritical);
    EXPECT_EQ(box.beeps(), 1);
    // After the refusal the shared portfolio database is closed.
    EXPECT_FALSE(sharedDatabases().PortfolioDatabase.isOpen());
    auto reopened = open(m_path, "marlobon");
    EXPECT_EQ(columnNames(reopened, "tblSummary").size(), 17u);
    // Transactions still has 23 columns and there is no personal-details table, so no step of the
    // upgrade remains in the file.
    EXPECT_EQ(columnNames(reopened, "tblTransactions").size(), 23u) << "the upgrade is all or nothing";
    EXPECT_FALSE(*reopened.tableExists("tblPersonalDetails"));
}

TEST_F(PortfolioDbTest, AFailedUpgradeLeavesTheFileAsItWas)
{
    // A transactions table of 23 columns without GST: the OriginalGST fill
    // fails after the summary has already gained its columns.
    auto database = makeOldPortfolio(m_path);
    // Renaming GST lets the summary step run before the OriginalGST fill finds no GST column.
    ASSERT_TRUE(database.execute("ALTER TABLE tblTransactions RENAME COLUMN GST TO GSTX"));
    database.close();
    std::string before = fileBytes(m_path);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    std::string order;
    EXPECT_FALSE(OpenPortfolioDatabase(m_path, order));
    EXPECT_EQ(box.messages().at(0).text,
              "Error opening this portfolio.\nIt could not be brought up to date: no such column: p.GST.");
    // The whole file is compared byte for byte, so even the summary columns added before the
    // failure must be gone.
    EXPECT_TRUE(fileBytes(m_path) == before) << "the file changed";
    auto reopened = open(m_path, "marlobon");
    EXPECT_EQ(columnNames(reopened, "tblSummary").size(), 18u);
    EXPECT_EQ(columnNames(reopened, "tblTransactions").size(), 23u);
}

TEST_F(PortfolioDbTest, ADamagedFileNeverReplacesTheLastGoodBackup)
{
    makeOldPortfolio(m_path).close();
    std::string order;
    // The first successful open writes Mine.BAK, whose mode 0600 gives read and write to the owner
    // only.
    ASSERT_TRUE(OpenPortfolioDatabase(m_path, order));
    ClosePortfolioDatabase();
    std::string backup = portfolios("Mine.BAK");
    ASSERT_TRUE(platform::fileExists(backup));
    EXPECT_EQ(permissions(backup), 0600u);
    std::string goodBackup = fileBytes(backup);
    {
        auto copy = open(backup, "marlobon");
        EXPECT_EQ(rowCount(copy, "Select * From tblSummary"), 3);
    }

    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string reason; // how the message's second line begins
    };
    // Four files that cannot be opened: 8192 bytes of 'x', a file made with another password, a
    // NumOfUnits of 9e999, and a file with two pages overwritten.
    const Case cases[] = {
        {"not a database", [&] { m_dir.write("install/Portfolios/Mine.TWP", std::string(8192, 'x')); },
         "'" + m_path + "' is not a database"},
        {"another password",
         [&] {
             platform::removeFile(m_path);
             make(m_path, PortfolioSchema(), "other").close();
         },
         "Not a valid password."},
        {"a number that is not finite",
         [&] {
             platform::removeFile(m_path);
             auto database = makeOldPortfolio(m_path);
             // 9e999 is beyond the range of a double, so the stored value is infinite.
             ASSERT_TRUE(database.execute("UPDATE tblSummary SET NumOfUnits = 9e999 WHERE ASXCode = ?", {"CBA"}));
         },
         "'" + m_path + "' is damaged: its column NumOfUnits holds a number that is not finite."},
        {"damaged pages",
         [&] {
             platform::removeFile(m_path);
             auto database = makeOldPortfolio(m_path);
             // 300 rows with 300-character names make the file larger than six 4096-byte pages, so
             // bytes 16384 to 24575 exist to overwrite.
             db::Transaction transaction(database);
             for (int i = 0; i < 300; ++i)
                 ASSERT_TRUE(database.execute("INSERT INTO tblSummary (ASXCode, CompanyName) VALUES (?, ?)",
                                              {"X" + std::to_string(i), std::string(300, 'n')}));
             ASSERT_TRUE(transaction.commit());
             database.close();
             auto bytes = *platform::readFile(m_path);
             for (std::size_t i = 4 * 4096; i < 6 * 4096 && i < bytes.size(); ++i)
                 bytes[i] = static_cast<uint8_t>(i * 13);
             ASSERT_TRUE(platform::writeFileAtomic(m_path, std::span<const uint8_t>(bytes)));
         },
         "The database is damaged: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        std::string damaged = fileBytes(m_path);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_FALSE(OpenPortfolioDatabase(m_path, order));
        const std::string heading = "Error opening this portfolio.\n";
        // Only the heading and the start of the reason are compared; for the last case the reason
        // is only a prefix.
        EXPECT_EQ(box.messages().at(0).text.substr(0, heading.size() + c.reason.size()), heading + c.reason);
        // A failed open must leave both the last good backup and the file it could not open
        // exactly as they were.
        EXPECT_TRUE(fileBytes(backup) == goodBackup) << "the file changed";
        EXPECT_TRUE(fileBytes(m_path) == damaged) << "the file changed";
    }
}

TEST_F(PortfolioDbTest, TheBackupOfADottedNameReplacesOnlyTheExtension)
{
    const std::string path = portfolios("Super.Fund.TWP");
    makeOldPortfolio(path).close();
    std::string order;
    ASSERT_TRUE(OpenPortfolioDatabase(path, order));
    // Only the text after the last dot is replaced, so Super.Fund.TWP backs up to Super.Fund.BAK.
    EXPECT_TRUE(platform::fileExists(portfolios("Super.Fund.BAK")));
    EXPECT_FALSE(platform::fileExists(portfolios("Super.BAK")));
}

TEST_F(PortfolioDbTest, AnAccountDetailsTableOfFiveColumnsGainsTheBalanceColumns)
{
    makeOldPortfolio(m_path, 2).close();
    {
        auto before = open(m_path, "marlobon");
        ASSERT_EQ(columnNames(before, "tblAccountDetails").size(), 5u);
    }
    std::string order;
    ASSERT_TRUE(OpenPortfolioDatabase(m_path, order));
    auto columns = columnNames(sharedDatabases().PortfolioDatabase, "tblAccountDetails");
    ASSERT_EQ(columns.size(), 7u);
    // The upgrade appends the two balance columns as the sixth and seventh.
    EXPECT_EQ(columns[5], "BalanceAdj");
    EXPECT_EQ(columns[6], "BalanceAdjNotes");
    EXPECT_EQ(rowCount(sharedDatabases().PortfolioDatabase, "Select * From tblPersonalDetails"), 1)
        << "the table of the older file keeps its one row";
}

TEST_F(PortfolioDbTest, AnOrderThatNamesNoSummaryColumnIsRefused)
{
    makeOldPortfolio(m_path).close();
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    // An order text that is not a summary column is refused by both opens, one message each, and
    // tblSummary is still there afterwards.
    std::string order = "ASXCode; DROP TABLE tblSummary";
    EXPECT_FALSE(OpenPortfolioDatabase(m_path, order));
    EXPECT_FALSE(OpenPortfolioForReport(m_path, order));
    EXPECT_EQ(box.messages().size(), 2u);
    EXPECT_TRUE(*open(m_path, "marlobon").tableExists("tblSummary"));
}

TEST_F(PortfolioDbTest, TheReporterOpensWithoutBackupOrUpgrade)
{
    makeOldPortfolio(m_path).close();
    std::string order;
    // The reporter's open sets the same default order and fills ReportSummaryRecords, but writes
    // no backup and leaves the summary at its original 18 columns.
    ASSERT_TRUE(OpenPortfolioForReport(m_path, order));
    EXPECT_EQ(order, "ASXCode Desc");
    auto& rows = sharedDatabases().ReportSummaryRecords;
    ASSERT_EQ(rows.recordCount(), 3);
    EXPECT_EQ(rows.field("ASXCode").toText(), "CBA");
    EXPECT_FALSE(platform::fileExists(portfolios("Mine.BAK")));
    EXPECT_EQ(columnNames(sharedDatabases().ReportDatabase, "tblSummary").size(), 18u);
}

TEST_F(PortfolioDbTest, HoldingCriteriaSelectOneHoldingsRows)
{
    struct Case {
        const char* name;
        std::string market;
        const char* type;
        std::string expectedMarket;
        std::vector<std::string> rows;
    };
    // Each case gives the market passed in, the symbol type, the market expected after the call
    // and the TransactionNum values of the rows that should match.
    const Case cases[] = {
        {"blank market and lower-case cfd", "  ", "cfd", "ASX", {"share", "untyped"}},
        {"CFD", "ASX", "CFD", "ASX", {"cfd"}},
        {"ISF", "ASX", " ISF ", "ASX", {"isf"}},
        {"another market", "NZX", "", "NZX", {"nzx"}},
    };
    auto database = make(m_path, PortfolioSchema(), "marlobon");
    // All six rows share the symbol A"B: one Short row, one on NZX, and on ASX one each of Share,
    // a null type, CFD and ISF.
    ASSERT_TRUE(database.execute(
        "INSERT INTO tblTransactions (ASXCode, Market, TradePosition, SymbolType, TransactionNum) VALUES "
        "(?, ?, ?, ?, ?), (?, ?, ?, ?, ?), (?, ?, ?, ?, ?), (?, ?, ?, ?, ?), (?, ?, ?, ?, ?), (?, ?, ?, ?, ?)",
        {"A\"B", "ASX", "Long", "Share", "share", "A\"B", "ASX", "Long", Value(), "untyped", "A\"B", "ASX", "Long",
         "CFD", "cfd", "A\"B", "ASX", "Long", "ISF", "isf", "A\"B", "NZX", "Long", "Share", "nzx", "A\"B", "ASX",
         "Short", "Share", "short"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string market = c.market;
        // Symbol and position are passed padded; a blank market is rewritten to "ASX", "cfd" in
        // lower case selects the share and untyped rows rather than the CFD one, and " ISF "
        // matches ISF.
        auto criteria = BuildHoldingCriteria(" A\"B ", "Long ", market, c.type);
        EXPECT_EQ(market, c.expectedMarket);
        // The built text goes after where, and its parameters are bound separately.
        auto rows = database.openRecordset("Select TransactionNum From tblTransactions where " + criteria.sql +
                                               " Order By Id",
                                           criteria.params);
        ASSERT_TRUE(rows) << rows.error();
        std::vector<std::string> found;
        for (; !rows->eof(); rows->moveNext())
            found.push_back(rows->field("TransactionNum").toText());
        EXPECT_EQ(found, c.rows);
    }
}

TEST_F(PortfolioDbTest, IncomeRecordsOfAHoldingComeNewestFirst)
{
    auto database = make(m_path, PortfolioSchema(), "marlobon");
    ASSERT_TRUE(database.execute("INSERT INTO tblIncome (ASXCode, Market, DateOfIncome) VALUES (?, ?, ?), "
                                 "(?, ?, ?), (?, ?, ?)",
                                 {"Q\"X", "ASX", 40000, "Q\"X", "ASX", 41000, "Q\"X", "NZX", 42000}));
    ASSERT_TRUE(database.execute(
        "INSERT INTO tblCFDIncome (ID, Symbol, Market, SymbolType, TradePosition, DateOfAdj) VALUES "
        "(?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?)",
        {1, "Q\"X", "ASX", "CFD", "Long", 40000, 2, "Q\"X", "ASX", "CFD", "Short", 41000}));
    database.close();
    std::string order;
    ASSERT_TRUE(OpenPortfolioDatabase(m_path, order));
    auto& shared = sharedDatabases();
    // The symbol and market are padded, and of Q"X's two ASX rows the one at 41000 comes first.
    ASSERT_TRUE(OpenIncomeRecords(" Q\"X", "ASX "));
    ASSERT_EQ(shared.IncomeRecords.recordCount(), 2);
    EXPECT_EQ(shared.IncomeRecords.field("DateOfIncome").toInt(), 41000);
    // CFD income is picked by symbol, position and market, so only the Short row with ID 2
    // matches.
    ASSERT_TRUE(OpenCFDIncomeRecords("Q\"X", "Short", "ASX"));
    ASSERT_EQ(shared.CFDIncomeRecords.recordCount(), 1);
    EXPECT_EQ(shared.CFDIncomeRecords.field("ID").toInt(), 2);
}
