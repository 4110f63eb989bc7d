/*
 * Tests the readers of the fundamental tables against databases the fixture builds. ReadCompany
 * and ReadOlderHistory return a result inside a result: the outer one for the query, the inner one
 * for whether a row exists. A null column stays an empty optional rather than 0. Yearly history
 * comes from the newer table sorted by year, while the older table is read by column position.
 */
#include "FundamentalsFixture.h"

#include <fundamentals/FundamentalTables.h>

using namespace FundamentalTables;
using platform::db::Value;

namespace {

class FundamentalTablesTest : public FundamentalsTest {};

} // namespace

TEST_F(FundamentalTablesTest, ACompanyRowKeepsItsNulls)
{
    makeDatabases();
    addCompany({{"Symbol", "BHP"}, {"CompanyName", "BHP Billiton"}, {"GICSSector", 15}, {"ShortSell", 0},
                {"SharesOnIssue", 5.0e9}});
    addCompany({{"Symbol", "CSL"}});
    auto database = open(common("Fundamental.MDB"));
    // IDs follow insertion order, so 1 is BHP and 2 is CSL; ID 3 gives a successful read with no
    // row.
    auto bhp = ReadCompany(database, 1);
    ASSERT_TRUE(bhp && *bhp);
    EXPECT_EQ((*bhp)->Symbol, "BHP");
    EXPECT_EQ((*bhp)->CompanyName, "BHP Billiton");
    EXPECT_EQ((*bhp)->GICSSector, 15);
    EXPECT_EQ((*bhp)->ShortSell, 0);
    EXPECT_EQ((*bhp)->SharesOnIssue, 5.0e9);
    // GICSIndustry was never set, so it reads as empty, not 0.
    EXPECT_FALSE((*bhp)->GICSIndustry);
    auto csl = ReadCompany(database, 2);
    ASSERT_TRUE(csl && *csl);
    EXPECT_FALSE((*csl)->CompanyName);
    EXPECT_FALSE((*csl)->URL);
    auto none = ReadCompany(database, 3);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

TEST_F(FundamentalTablesTest, HistoryYearsComeInYearOrderAndOnlyForTheCode)
{
    makeDatabases();
    addHistoryYear("BHP", 2007, {{"P30June", 12.5}, {"Rounding", 1000000}});
    addHistoryYear("BHP", 2005, {{"P30June", 10.0}});
    addHistoryYear("BHPO", 2006, {{"P30June", 1.0}});
    auto database = open(common("Fundamental.MDB"));
    EXPECT_TRUE(*HasYearlyHistory(database));
    auto years = ReadHistoryYears(database, "BHP");
    ASSERT_TRUE(years);
    ASSERT_EQ(years->size(), 2u);
    // 2005 comes first although it was added after 2007, and BHPO's year is left out because the
    // code must match exactly.
    EXPECT_EQ((*years)[0][HistoryField::Year], 2005);
    EXPECT_EQ((*years)[1][HistoryField::P30June], 12.5);
    EXPECT_EQ((*years)[1][HistoryField::Rounding], 1000000);
    EXPECT_FALSE((*years)[0][HistoryField::Rounding]);
}

TEST_F(FundamentalTablesTest, TheOlderHistoryIsReadByPosition)
{
    // The older layout has 94 columns: four leading ones, then 15 items of six year columns each.
    // Item k of year column c sits at position 4 + 6k + c − 1, so position 93 is item 14, column
    // 6.
    makeDatabases(false);
    auto database = open(common("Fundamental.MDB"));
    EXPECT_FALSE(*HasYearlyHistory(database));
    ASSERT_EQ(database.columns("tblHistory")->size(), 94u);
    // Item 1 (earnings per share) of year column 2 is at position 4 + 6 + 1.
    auto columns = *database.columns("tblHistory");
    ASSERT_TRUE(database.execute("INSERT INTO tblHistory (Symbol, StartYr, Rounding_05, " + columns[11].name + ", " +
                                     columns[93].name + ") VALUES (?, ?, ?, ?, ?)",
                                 {"BHP", 2003, 1000, 25.0, 7.0}));
    auto row = ReadOlderHistory(database, "BHP");
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->StartYr, 2003);
    EXPECT_EQ((*row)->Rounding_05, 1000);
    EXPECT_EQ((*row)->value(1, 2), 25.0);
    EXPECT_EQ((*row)->value(14, 6), 7.0);
    EXPECT_FALSE((*row)->value(0, 1));
    EXPECT_FALSE(*ReadOlderHistory(database, "CSL"));

    // A table of fewer columns reads the positions it lacks as empty.
    ASSERT_TRUE(database.execute("CREATE TABLE tblShort AS SELECT Symbol, Market, StartYr, Rounding_05, " +
                                 columns[4].name + " FROM tblHistory"));
    // The copy kept positions 0 to 4 only, so item 1 of column 2, at position 11, reads as empty.
    ASSERT_TRUE(database.execute("DROP TABLE tblHistory"));
    ASSERT_TRUE(database.execute("ALTER TABLE tblShort RENAME TO tblHistory"));
    row = ReadOlderHistory(database, "BHP");
    ASSERT_TRUE(row && *row);
    EXPECT_FALSE((*row)->value(1, 2));
}

// Sector and industry digits join as decimal text, so 10 and 5 give 105 and an industry of −1
// leaves the sector alone. LookupSector maps 65 to 40 and keeps 45.
TEST(IndustryGroupCode, SectorDigitsFollowedByIndustryDigits)
{
    struct Row {
        int64_t sector;
        int64_t industry;
        int32_t code;
    } rows[] = {{45, 20, 4520}, {35, 10, 3510}, {40, 10, 4010}, {45, -1, 45}, {0, 0, 0}, {10, 5, 105}};
    for (const auto& row : rows)
        EXPECT_EQ(IndustryGroupCode(row.sector, row.industry), row.code) << row.sector << " " << row.industry;
    EXPECT_EQ(LookupSector(65), 40);
    EXPECT_EQ(LookupSector(45), 45);
}
