// The official-use imports, the view files and the June price file.
#include "FundamentalsFixture.h"

#include <fundamentals/FundamentalImports.h>
#include <fundamentals/frmFundamental4.h>

#include <QComboBox>
#include <QLineEdit>

using platform::db::Value;

namespace {

// Fixture that fixes today's serial date before the databases are built, so date-dependent results
// stay the same on every run.
class ImportsTest : public FundamentalsTest {
protected:
    ImportsTest()
    {
        programState().TodaySerial = day(2026, 3, 16);
        makeDatabases();
    }
    // Deletes any company window still open so that none carries into the next test.
    ~ImportsTest() override
    {
        if (frmFundamental4* window = frmFundamental4::openWindow())
            delete window;
    }

    std::string text(const std::string& symbol, const char* field)
    {
        auto database = open(common("Fundamental.MDB"));
        auto rows = database.openRecordset("SELECT * FROM tblFundamental WHERE Symbol = ?", {symbol});
        return rows && !rows->eof() ? rows->field(field).toText() : "<none>";
    }
    // Same lookup as text, but returns the raw value so that null and numbers can be checked.
    Value value(const std::string& symbol, const char* field)
    {
        auto database = open(common("Fundamental.MDB"));
        auto rows = database.openRecordset("SELECT * FROM tblFundamental WHERE Symbol = ?", {symbol});
        return rows && !rows->eof() ? rows->field(field) : Value("<none>");
    }
};

// Fields are trimmed, the amount is normalised (25.50 to 25.5, non-numbers to 0), the fourth field
// is not kept, franking loses its percent sign, and the type maps final to 1, Special to 2 and
// others to 0.
TEST(DividendLines, ReadTheirFieldsAsTheReviewShowsThem)
{
    auto line = FundamentalImports::ReadDividendLine(" BHP , 25.50 ,25/08/2008,1-09-2008, 5/09/2008, 100% ,final");
    EXPECT_EQ(line.Symbol, "BHP");
    EXPECT_EQ(line.Amount, "25.5");
    EXPECT_EQ(line.ExDate, "25/08/2008");
    EXPECT_EQ(line.PayDate, "5/09/2008");
    EXPECT_EQ(line.Franking, "100");
    EXPECT_EQ(line.TypeIndex, 1);
    EXPECT_TRUE(line.HasType);
    EXPECT_EQ(FundamentalImports::ReadDividendLine("X,1,,,,,Special").TypeIndex, 2);
    EXPECT_EQ(FundamentalImports::ReadDividendLine("X,1,,,,,X").TypeIndex, 0);
    // An empty type, or a line with fewer than seven fields, leaves HasType false.
    EXPECT_EQ(FundamentalImports::ReadDividendLine("X,1,,,,,").HasType, false);
    EXPECT_EQ(FundamentalImports::ReadDividendLine("X,1,2,3").HasType, false);
    EXPECT_EQ(FundamentalImports::ReadDividendLine("X,abc,,,,,F").Amount, "0");
}

// The file's BHP line matches a stored row and is edited, NAB is added, CBA's date cannot be read,
// and WBC is cancelled.
TEST_F(ImportsTest, TheDividendImportAddsAndEditsWhatTheOperatorAccepts)
{
    addDividend("BHP", 30, day(2008, 8, 25), day(2008, 9, 5), "Final", 50);
    const std::string file = m_dir.write("div.csv", "Code,Amount,Ex,Books,Pay,Frank,Type\r\n"
                                                    "BHP,35,25/08/2008,1/09/2008,5/09/2008,100%,Final\r\n"
                                                    "NAB,40,02-03-2009,,20/03/2009,100,I\r\n"
                                                    "CBA,50,xx/yy,,20/03/2009,100,F\r\n"
                                                    "WBC,60,02-03-2009,,20/03/2009,100,F\r\n");
    frmFundamental4 window(CompanyWindowCaller::MainMenu, {});
    tqtest::ScriptedDialogs dialogs;
    dialogs.answerOpen(file);
    // Add the edited BHP line, add NAB as Special, add the bad date, then Cancel.
    std::vector<int> replies = {1, 1, 1, 2};
    std::size_t reply = 0;
    // Before NAB's reply the type box is set to index 2, so NAB is stored as Special despite its
    // I.
    window.WaitForDivReply = [&] {
        if (reply == 1)
            window.cmbDividendtype->setCurrentIndex(2);
        window.DivImportAction = static_cast<int16_t>(replies[reply++]);
    };
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    window.btnImportNewDiv_Click();
    EXPECT_EQ(dialogs.fileRequests().at(0).title, "Fundamental Dividend File");
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "The date 'xx/yy' on line 4 cannot be read; the line was not stored.");
    // The cancelled WBC line is neither added nor counted as skipped; only the CBA line is.
    EXPECT_EQ(box.messages()[1].text,
              "1 records were added to the dividend table and 1 existing records were edited.\r\n1 lines were "
              "skipped.");
    EXPECT_EQ(box.messages()[1].title, "Dividend Update");

    auto database = open(common("TQDividend.MDB"));
    auto rows = database.openRecordset("SELECT * FROM tblDividends ORDER BY Symbol");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->field("Symbol").toText(), "BHP");
    EXPECT_DOUBLE_EQ(rows->field("DivAmount").toDouble(), 35);
    EXPECT_DOUBLE_EQ(rows->field("FrankPerc").toDouble(), 100);
    rows->moveNext();
    EXPECT_EQ(rows->field("DivType").toText(), "Special");
    // 02-03-2009 reads day first as 2 March, and an empty book date is stored as 0.
    EXPECT_EQ(rows->field("DivEXDate").toInt(), day(2009, 3, 2));
    EXPECT_EQ(rows->field("DivBookDate").toInt(), 0);
}

// Lines here end with LF alone; after BHP is accepted, the cancel at NAB leaves one added, and
// with nothing skipped the summary has no skipped sentence.
TEST_F(ImportsTest, AddThenCancelCountsOneAndAHeaderOnlyFileFails)
{
    const std::string file = m_dir.write("div.csv", "header\nBHP,35,25/08/2008,,5/09/2008,100,F\n"
                                                    "NAB,40,02-03-2009,,20/03/2009,100,I\n");
    frmFundamental4 window(CompanyWindowCaller::MainMenu, {});
    std::vector<int> replies = {1, 2};
    std::size_t reply = 0;
    window.WaitForDivReply = [&] { window.DivImportAction = static_cast<int16_t>(replies[reply++]); };
    {
        tqtest::ScriptedDialogs dialogs;
        dialogs.answerOpen(file);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        window.btnImportNewDiv_Click();
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text,
                  "1 records were added to the dividend table and 0 existing records were edited.");
    }
    {
        tqtest::ScriptedDialogs dialogs;
        // A file with only a header fails as a whole rather than reporting zero records.
        dialogs.answerOpen(m_dir.write("empty.csv", "header only\r\n"));
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        window.btnImportNewDiv_Click();
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text,
                  "Error adding Dividends\r\n\r\nThe file holds no dividend after its header line.");
        EXPECT_EQ(box.messages()[0].title, "Dividend Error");
    }
}

// The first two digits are the sector and the next two the industry, after trimming; extra digits
// are dropped, and empty or non-numeric text gives 0 and 0.
TEST(SectorCodes, SplitIntoSectorAndIndustry)
{
    using FundamentalImports::SplitSectorCode;
    const std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> cases = {
        {"2010", {20, 10}}, {" 2010", {20, 10}}, {"201030", {20, 10}}, {"15", {15, 0}},
        {"-1", {0, -1}},    {"0", {0, 0}},       {"", {0, 0}},         {"abc", {0, 0}}};
    for (const auto& [field, expected] : cases)
        EXPECT_EQ(SplitSectorCode(field), expected) << field;
}

// BHP's code matches what it holds, so it is not asked about; RIO's differs and is declined; NEW
// has none and is set without a prompt; XXX has no row.
TEST_F(ImportsTest, TheSectorImportAsksBeforeAChange)
{
    addCompany({{"Symbol", "BHP"}, {"GICSSector", 20}, {"GICSIndustry", 10}});
    addCompany({{"Symbol", "RIO"}, {"GICSSector", 20}, {"GICSIndustry", 10}});
    addCompany({{"Symbol", "NEW"}});
    const std::string file = m_dir.write("gics.csv", "Code,Sector\r\nBHP, 2010\r\nRIO,4510\r\nNEW,201030\r\nXXX,1510\r\n");
    frmFundamental4 window(CompanyWindowCaller::MainMenu, {});
    tqtest::ScriptedDialogs dialogs;
    dialogs.answerOpen(file);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES).answer(platform::IDNO).answer(platform::IDOK);
    window.btnImportGICS_Click();
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].title, "Confirm Format");
    EXPECT_EQ(box.messages()[0].text, "Is the file in the following format:-------------\r\nHeader Line\r\n"
                                      "Code,Full Sector code\r\neg: BHP, 2010");
    EXPECT_EQ(box.messages()[1].title, "Sector Change");
    EXPECT_EQ(box.messages()[1].text, "Symbol = RIO\r\nCurrent Sector = 20 New Sector = 45\r\n"
                                      "Current Industry = 10 New Industry = 10\r\nAccept this change?");
    EXPECT_EQ(box.messages()[2].text, "2 records were updated.");
    EXPECT_EQ(box.messages()[2].title, "Sector Update");
    EXPECT_EQ(value("RIO", "GICSSector").toInt(), 20);
    EXPECT_EQ(value("NEW", "GICSSector").toInt(), 20);
    EXPECT_EQ(value("NEW", "GICSIndustry").toInt(), 10);
}

// A file holding only a header fails and leaves existing memberships as they were.
TEST_F(ImportsTest, TheIndexImportRebuildsMembershipAndAHeaderOnlyFileKeepsIt)
{
    addCompany({{"Symbol", "BHP"}, {"MemberIndex", "8"}});
    addCompany({{"Symbol", "RIO"}, {"MemberIndex", "2,3"}});
    DataBaseDef::OpenFundamentalDatabase(0);
    auto& database = DataBaseDef::sharedDatabases().FundamentalDatabase;

    auto kept = FundamentalImports::ImportIndexMembers(database, m_dir.write("none.csv", "Code,Member\r\n"));
    EXPECT_FALSE(kept.Ok);
    EXPECT_EQ(text("BHP", "MemberIndex"), "8");

    // Each code's members are rebuilt from the file in order; 2.5 and 3.5 round to 2 and 4, XXX
    // has no row, and RIO, absent from the file, is emptied.
    auto done = FundamentalImports::ImportIndexMembers(
        database, m_dir.write("members.csv", "Code,Member\r\nBHP,1\r\nBHP,4\r\nXXX,3\r\nBHP,2.5\r\nBHP,3.5\r\n"));
    ASSERT_TRUE(done.Ok) << done.Error;
    EXPECT_EQ(done.Updated, 4);
    EXPECT_EQ(text("BHP", "MemberIndex"), "1,4,2,4");
    EXPECT_EQ(text("RIO", "MemberIndex"), "");
}

// Each index view file lists the codes holding that member; the old Top 300 file is removed
// because no code now belongs to it, and a null membership is written back as 0.
TEST_F(ImportsTest, IndexAndSectorViewFilesListEachMember)
{
    addCompany({{"Symbol", "BHP"}, {"MemberIndex", "1,3,8"}, {"GICSSector", 15}, {"GICSIndustry", 10}});
    addCompany({{"Symbol", "RIO"}, {"MemberIndex", "2.5,0,9"}, {"GICSSector", 45}, {"GICSIndustry", 5}});
    addCompany({{"Symbol", "NUL"}});
    const std::string quickView = platform::paths::join({programState().ProgramFolder, "Quickview"});
    m_dir.write("install/Quickview/ASX_Top_300.QCV", "OLD.EOD,ASX\r\n");
    DataBaseDef::OpenFundamentalDatabase(0);
    auto& database = DataBaseDef::sharedDatabases().FundamentalDatabase;

    auto written = FundamentalImports::BuildIndexViewFiles(database, quickView);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, 4);
    auto file = [&quickView](const char* name) { return fileBytes(platform::paths::join(quickView, name)); };
    EXPECT_EQ(file("ASX_Top_20.QCV"), "BHP.EOD,ASX\r\n");
    EXPECT_EQ(file("ASX_Top_100.QCV"), "BHP.EOD,ASX\r\n");
    EXPECT_EQ(file("ASX_All_Ords.QCV"), "BHP.EOD,ASX\r\n");
    EXPECT_EQ(file("ASX_Top_50.QCV"), "RIO.EOD,ASX\r\n");
    EXPECT_EQ(file("ASX_Top_300.QCV"), "<missing>");
    EXPECT_EQ(text("NUL", "MemberIndex"), "0");

    // Sector 15 with industry 10 gives key 1510 and a Materials file; RIO's 4505 has no entry and
    // Semis has no member, so only one file is written.
    programState().IndustryGroupTable.Entries = {{1000, "Low"}, {1510, "Materials"}, {4550, "Semis"}};
    auto sectors = FundamentalImports::BuildSectorViewFiles(database, quickView);
    ASSERT_TRUE(sectors) << sectors.error();
    EXPECT_EQ(*sectors, 1);
    EXPECT_EQ(file("GICS_Materials.QCV"), "BHP.EOD,ASX\r\n");
    EXPECT_EQ(file("GICS_Semis.QCV"), "<missing>");
    EXPECT_EQ(value("NUL", "GICSSector").toInt(), 0);
}

// One line is written for each code and year from the start year to the end year, taken from the
// close on or before 30 June.
TEST_F(ImportsTest, TheJunePriceFileTakesTheCloseOfEachThirtiethOfJune)
{
    // BHP's data end in March 2005: the later years carry its last close
    // and 2005. ANZ starts in 2003. CON is a device name (CON!.EOD).
    writePriceFile("BHP.EOD", day(2000, 1, 3), day(2005, 3, 31), 34.6f);
    // ANZ's years before 2003 have no data and are left out; its price keeps four decimals while
    // BHP's keeps two.
    writePriceFile("ANZ.EOD", day(2003, 1, 2), day(2008, 12, 31), 0.0125f);
    // CON is a reserved file name, so its price file is stored as CON!.EOD; it starts in July 2007
    // and so gives only 2008.
    writePriceFile("CON!.EOD", day(2007, 7, 2), day(2008, 12, 31), 2.4f);
    const std::string output = common("PriceJun30.csv");
    m_dir.write("install/Common/PriceJun30.csv", "old content\r\n");
    // ZZZ has no price file and adds no line, and the old contents of the output are replaced.
    ASSERT_TRUE(FundamentalImports::BuildJunePriceFile({"ANZ", "BHP", "CON", "ZZZ"}, 2000, 2008, dataFolder(), output));
    const std::string expected = "ANZ,2003,0.0125\r\nANZ,2004,0.0125\r\nANZ,2005,0.0125\r\nANZ,2006,0.0125\r\n"
                                 "ANZ,2007,0.0125\r\nANZ,2008,0.0125\r\n"
                                 "BHP,2000,34.60\r\nBHP,2001,34.60\r\nBHP,2002,34.60\r\nBHP,2003,34.60\r\n"
                                 "BHP,2004,34.60\r\nBHP,2005,34.60\r\nBHP,2005,34.60\r\nBHP,2005,34.60\r\n"
                                 "BHP,2005,34.60\r\n"
                                 "CON,2008,2.40\r\n";
    EXPECT_EQ(fileBytes(output), expected);
    // A start after the end writes an empty file.
    ASSERT_TRUE(FundamentalImports::BuildJunePriceFile({"ANZ"}, 2008, 2007, dataFolder(), output));
    EXPECT_EQ(fileBytes(output), "");
}

} // namespace
