/*
 * Tests CompanyNames::UpdateFolder, which copies a row's name, code and GICS pair from the
 * fundamental table into the header of the matching end-of-day file of one folder. It also tests
 * UpdateSummary, which words the outcome. CompanyNamesTest creates the databases in the program
 * folder and opens the fundamental connection to insert rows. Its file() helper writes headers
 * with the symbol OLD, so an untouched header is easy to spot. The cases cover matching rows to
 * files, a Null column ending a run, a stop answered Yes, a read-only file reported through the
 * main window's button, and the summary's cut-off after ten files.
 */
#include "DataManagerFixture.h"

#include <datamanager/CompanyNames.h>
#include <datamanager/frmMainStartup.h>

#include <common/DataBaseDef.h>

#include <platform/db/database.h>
#include <platform/testing/userinput.h>

#include <QPushButton>

#include <cerrno>
#include <sys/stat.h>

#include <utility>
#include <vector>

namespace {

class CompanyNamesTest : public DataManagerFixture {
protected:
    CompanyNamesTest()
    {
        // EXPECT is used instead of ASSERT, so setup goes on after a failure. m_database then
        // stays unopened, and every addRow fails its ASSERT.
        EXPECT_TRUE(DataBaseDef::CreateMissingDatabases(programState().ProgramFolder));
        auto opened = DataBaseDef::OpenFundamentalConnection();
        EXPECT_TRUE(opened);
        if (opened)
            m_database = std::move(*opened);
    }

    // The parameters are Values, so a test can pass text, integers or a Null. Market is always
    // 'ASX'.
    void addRow(const platform::db::Value& symbol, const platform::db::Value& name, const platform::db::Value& industry,
                const platform::db::Value& sector)
    {
        ASSERT_TRUE(m_database.execute(
            "INSERT INTO tblFundamental (Symbol, Market, CompanyName, GICSIndustry, GICSSector) VALUES (?, 'ASX', ?, ?, ?)",
            {symbol, name, industry, sector}));
    }

    std::string file(const std::string& relative)
    {
        // Five weekday records under the symbol OLD, so a header that was not written still reads
        // OLD.
        return writeEod(relative, tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5), "OLD");
    }

    platform::db::Database m_database;
    platform::StopFlag m_stop;
};

TEST_F(CompanyNamesTest, UpdatesOnlyTheNameCodeAndGicsOfTheChosenFolder)
{
    const std::string bhp = file("Data/ASX/BHP.EOD");
    const std::string anz = file("Data/ASX/ANZ.EOD");
    const std::string con = file("Data/ASX/CON!.EOD");
    const std::string neg = file("Data/ASX/NEG.EOD");
    // The same file name in another data folder has to stay untouched.
    const std::string other = file("Data/USA/BHP.EOD");
    const auto bytesBefore = platform::readFile(bhp).value_or(std::vector<uint8_t>{});
    addRow("BHP", "BHP Group", 10, 45);
    // An empty name: the test expects the header to take the row's symbol, "ANZ.AX", as the
    // company name.
    addRow("ANZ.AX", "", 20, 40);
    // The code CON is expected to reach the file CON!.EOD.
    addRow("CON", "Conglomerate", 5, 15);
    // A negative industry is expected to be written as 0 for both GICS fields.
    addRow("NEG", "Negative", -1, 45);
    // Rows with no matching file, or with a blank code, add nothing to the count.
    addRow("ZZZ", "No file", 1, 1);
    addRow(" ", "No code", 1, 1);

    // The folder is passed with a trailing space. The count of 4 covers the first code's file,
    // ANZ, CON and NEG.
    EXPECT_EQ(CompanyNames::UpdateFolder(m_dir.file("Data/ASX") + " ", m_stop, {}), 4);

    const EodHeader after = headerOf(bhp);
    EXPECT_EQ(tqmain::fieldText(after.CompanyName), "BHP Group");
    EXPECT_EQ(tqmain::fieldText(after.Symbol), "BHP");
    // Industry 10 and sector 45 give 10 * 100 + 45 = 4510.
    EXPECT_EQ(after.GICSIndustry * 100 + after.GICSSector, 4510);
    // Every other byte of the file stays as it was: only the symbol (12-31),
    // the name (32-91) and the GICS pair (134-137) change.
    auto bytesAfter = platform::readFile(bhp).value_or(std::vector<uint8_t>{});
    ASSERT_EQ(bytesAfter.size(), bytesBefore.size());
    // Copies the old bytes over the ranges allowed to change, 12–91 and 134–137 (half-open pairs),
    // so the whole-vector comparison checks every other byte.
    for (auto [from, to] : {std::pair{12, 92}, std::pair{134, 138}})
        for (int i = from; i < to; ++i)
            bytesAfter[static_cast<std::size_t>(i)] = bytesBefore[static_cast<std::size_t>(i)];
    EXPECT_EQ(bytesAfter, bytesBefore);

    EXPECT_EQ(tqmain::fieldText(headerOf(anz).CompanyName), "ANZ.AX");
    EXPECT_EQ(tqmain::fieldText(headerOf(con).CompanyName), "Conglomerate");
    EXPECT_EQ(headerOf(neg).GICSIndustry, 0);
    EXPECT_EQ(headerOf(neg).GICSSector, 0);
    EXPECT_EQ(tqmain::fieldText(headerOf(other).Symbol), "OLD");
}

TEST_F(CompanyNamesTest, EmptyTableNullColumnAndStop)
{
    const std::string aaa = file("Data/ASX/AAA.EOD");
    const std::string bbb = file("Data/ASX/BBB.EOD");
    // With no rows, no file is updated and the count is 0.
    EXPECT_EQ(CompanyNames::UpdateFolder(m_dir.file("Data/ASX"), m_stop, {}), 0);

    // A Null column ends the run; what was written before stays.
    addRow("AAA", "First", 10, 45);
    // BBB's name is Null. The count of 1 shows that AAA, inserted first, was written before the
    // run ended.
    addRow("BBB", platform::db::Value(), 10, 45);
    EXPECT_EQ(CompanyNames::UpdateFolder(m_dir.file("Data/ASX"), m_stop, {}), 1);
    EXPECT_EQ(tqmain::fieldText(headerOf(aaa).CompanyName), "First");
    EXPECT_EQ(tqmain::fieldText(headerOf(bbb).Symbol), "OLD");

    // Stopping with Yes leaves the later rows unread.
    ASSERT_TRUE(m_database.execute("UPDATE tblFundamental SET CompanyName = 'Second' WHERE Symbol = 'BBB'"));
    // Both rows now carry new names, so any row read after the stop would change a header.
    ASSERT_TRUE(m_database.execute("UPDATE tblFundamental SET CompanyName = 'Again' WHERE Symbol = 'AAA'"));
    // The stop is requested before the run starts. The callback counts the question and answers
    // Yes.
    m_stop.request();
    int asked = 0;
    // One question is asked and the count is 1: one row is written before the stop takes effect,
    // and BBB stays OLD.
    EXPECT_EQ(CompanyNames::UpdateFolder(m_dir.file("Data/ASX"), m_stop, [&] { return ++asked > 0; }), 1);
    EXPECT_EQ(asked, 1);
    // The flag is cleared once the question has been answered.
    EXPECT_FALSE(m_stop.requested());
    EXPECT_EQ(tqmain::fieldText(headerOf(bbb).Symbol), "OLD");
}

// From the main window's button: a file marked read-only keeps every byte
// and is named with the reason, the others are updated.
TEST_F(CompanyNamesTest, AReadOnlyFileIsNamedAndKeptAsItWas)
{
    const std::string bhp = file("Data/ASX/BHP.EOD");
    const std::string anz = file("Data/ASX/ANZ.EOD");
    addRow("BHP", "BHP Group", 10, 45);
    addRow("ANZ", "ANZ Bank", 20, 40);
    ::chmod(bhp.c_str(), 0444);
    // The file's bytes before the run, compared in full afterwards.
    const auto before = platform::readFile(bhp);
    loadWithFolderList("%\\Data\\ASX,ASX,Australian Stocks\r\n");
    // Starting in MainWindow mode makes frmMainStartup show its main window page.
    dataManagerState().StartMode = StartModes::MainWindow;
    frmMainStartup window;
    window.show();
    window.selectDataFolder(0);
    window.Image4_Click();
    window.Image4_Click();
    window.Image1_Click();
    tqtest::ScriptedMessageBox box;
    // Answers the single summary box with OK.
    box.answer(platform::IDOK);
    tqtest::userinput::click(window.imgButton[MainWindowFunctions::UpdateCompanyNames]);
    ASSERT_EQ(box.messages().size(), 1u);
    // The second file is updated, and the read-only one is listed with its path and the reason.
    EXPECT_EQ(box.messages()[0].text, "1 files updated.\r\nThe headers of 1 file could not be written; the files are "
                                      "as they were:\r\n" + bhp + ": the file is read-only");
    EXPECT_EQ(box.messages()[0].title, "File Information");
    // A file that could not be written keeps every byte.
    EXPECT_EQ(platform::readFile(bhp), before);
    EXPECT_EQ(tqmain::fieldText(headerOf(anz).CompanyName), "ANZ Bank");
    ::chmod(bhp.c_str(), 0644);
}

// Past ten files the summary counts the rest.
TEST(CompanyNamesSummary, NamesTheFirstTenFilesNotWritten)
{
    std::vector<CompanyNames::NotWritten> files;
    // Twelve files that failed with ENOSPC, two more than the summary names.
    for (int i = 0; i < 12; ++i)
        files.push_back({"/data/F" + std::to_string(i) + ".EOD", ENOSPC});
    const std::string text = CompanyNames::UpdateSummary(3, files);
    EXPECT_TRUE(text.starts_with("3 files updated.\r\nThe headers of 12 files could not be written; the files are as "
                                 "they were:\r\n/data/F0.EOD: No space left on device\r\n"));
    // The list stops after F9, the tenth file, and the remaining two are counted as "and 2 more.".
    EXPECT_NE(text.find("/data/F9.EOD: No space left on device\r\nand 2 more."), std::string::npos);
    EXPECT_EQ(text.find("F10"), std::string::npos);
    // With nothing unwritten, the summary is just the count line.
    EXPECT_EQ(CompanyNames::UpdateSummary(4, {}), "4 files updated.");
}

} // namespace
