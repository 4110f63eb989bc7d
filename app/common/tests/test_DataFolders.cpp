/*
 * Checks how the program reads, looks up and writes its lists of market data folders and
 * active-chart folders, kept in datadir.au and ActiveDir.au in the fixture's program folder. Each
 * test writes a list file, calls LoadDataFolders or LoadActiveFolders to fill the shared program
 * state, and then inspects the table rows or calls FindDataFolderIndex, GetDataFolderPath and
 * GetLastClosePrice, which read that same state. Loading sorts rows by code, so tests address rows
 * by sorted position, not by file order.
 */
#include "DataFixture.h"

#include <common/DataFolders.h>

#include <platform/text.h>

#include <algorithm>

using namespace DataFileRoutines;

namespace {

class DataFoldersTest : public DataFixture {
protected:
    // Collects the codes in table order; tables are 1-based, so slot 0 is skipped and the last row
    // read is Rows[Count].
    std::vector<std::string> codes(const DataFolderTable& table)
    {
        std::vector<std::string> result;
        for (int i = 1; i <= table.Count; ++i)
            result.push_back(table.Rows[static_cast<std::size_t>(i)].Code);
        return result;
    }
    const DataFolderEntry& row(int i) { return programState().DataFolders.Rows[static_cast<std::size_t>(i)]; }
};

TEST_F(DataFoldersTest, APercentPathLiesUnderTheProgramFolder)
{
    // A leading % stands for the program folder and backslashes become slashes, which is why the
    // expected path is built with m_dir.file and forward slashes.
    m_dir.write("datadir.au", "%\\data\\asx,ASX,Australian Stocks\r\n");
    LoadDataFolders();
    ASSERT_EQ(programState().DataFolders.Count, 1);
    EXPECT_EQ(row(1), (DataFolderEntry{m_dir.file("data/asx"), "ASX", "Australian Stocks"}));

    // An existing folder is found whatever the case of its stored name.
    platform::paths::createFolders(m_dir.file("Data/ASX"));
    // Reloading once the folder exists on disk picks up its real capitalisation, Data/ASX, in
    // place of the stored data/asx; GetDataFolderPath also adds a trailing slash.
    LoadDataFolders();
    EXPECT_EQ(row(1).Path, m_dir.file("Data/ASX"));
    EXPECT_EQ(GetDataFolderPath("asx"), m_dir.file("Data/ASX") + "/");
}

TEST_F(DataFoldersTest, FieldsAreQuotedTrimmedAndCut)
{
    m_dir.write("datadir.au",
                "  %\\Data.Old\\NYSE , nyse ,\"New York, Stock Exchange\"\n"
                "\n"
                "\"%\\Data\\LSE\",LSE,London\r\n"
                "/srv/quotes,AVeryLongMarketCodeIndeed,A description longer than twenty\n"
                "%\\Data\\Incomplete,INC\n");
    // Of five lines only three become rows: the blank line and the line with just two fields are
    // dropped. Each field is trimmed, a quoted field keeps its comma, and codes and descriptions
    // are cut to 20 characters, so AVeryLongMarketCodeIndeed becomes AVeryLongMarketCodeI.
    LoadDataFolders();
    ASSERT_EQ(programState().DataFolders.Count, 3);
    // Rows come back sorted by code, not in the order of the file.
    EXPECT_EQ(codes(programState().DataFolders),
              (std::vector<std::string>{"AVeryLongMarketCodeI", "LSE", "nyse"}));
    EXPECT_EQ(row(1), (DataFolderEntry{"/srv/quotes", "AVeryLongMarketCodeI", "A description longer"}));
    EXPECT_EQ(row(2).Path, m_dir.file("Data/LSE"));
    EXPECT_EQ(row(3), (DataFolderEntry{m_dir.file("Data.Old/NYSE"), "nyse", "New York, Stock Exch"}));
}

TEST_F(DataFoldersTest, DefaultsAndTheCurrentMarket)
{
    auto& state = programState();
    state.CurrentMarketCode = "LSE";
    state.CurrentMarketDescription = "Australia";
    state.DataManagerStarted = true;
    // With no list file, one row is made under Data/ASX from the current market's code and
    // description; it becomes the current folder and DataManagerStarted is cleared.
    LoadDataFolders();
    EXPECT_EQ(row(1), (DataFolderEntry{m_dir.file("Data/ASX"), "LSE", "Australia"})) << "no datadir.au";
    EXPECT_EQ(state.CurrentFolderIndex, 1);
    EXPECT_FALSE(state.DataManagerStarted);

    m_dir.write("datadir.au", "");
    LoadDataFolders();
    EXPECT_EQ(row(1), (DataFolderEntry{m_dir.file("Data"), "ASX", "General Data"})) << "empty datadir.au";
    EXPECT_EQ(state.CurrentMarketCode, "ASX") << "a market not in the table becomes the first code";

    std::string lines;
    // Lines run from M300 down to M1, but only the first 256 read are kept, M300 to M45; sorted as
    // text, M100 then comes first. The current code " m250 " is trimmed and matched without regard
    // to case.
    for (int i = 300; i > 0; --i)
        lines += "%\\Data\\M" + std::to_string(i) + ",M" + std::to_string(i) + ",Market\n";
    m_dir.write("datadir.au", lines);
    state.CurrentMarketCode = " m250 ";
    LoadDataFolders();
    EXPECT_EQ(state.DataFolders.Count, 256);
    EXPECT_EQ(state.CurrentFolderIndex, FindDataFolderIndex("M250"));
    EXPECT_EQ(row(state.CurrentFolderIndex).Code, "M250");
    EXPECT_EQ(codes(state.DataFolders).front(), "M100");
}

TEST_F(DataFoldersTest, LookUps)
{
    // The long code's 20th character is a blank: cut to 20 it ends in one.
    m_dir.write("datadir.au", "%\\Data\\ASX,ASX,General Data\n%\\Data\\NYSE,NYSE,New York\n"
                              "%\\Data\\Long,ABCDEFGHIJKLMNOPQRS TUV,Long Code\n");
    // After sorting, the long code is row 1, ASX row 2 and NYSE row 3.
    LoadDataFolders();
    EXPECT_EQ(FindDataFolderIndex("  asx "), 2);
    EXPECT_EQ(FindDataFolderIndex("NYSE"), 3);
    ASSERT_EQ(row(1).Code, "ABCDEFGHIJKLMNOPQRS ");
    // The stored code keeps the blank left at its end by the cut, yet passing it back still finds
    // row 1.
    EXPECT_EQ(FindDataFolderIndex(row(1).Code), 1);
    EXPECT_EQ(GetDataFolderPath(row(1).Code), m_dir.file("Data/Long") + "/");
    // An empty or unknown code gives index 0.
    EXPECT_EQ(FindDataFolderIndex(""), 0);
    EXPECT_EQ(FindDataFolderIndex("LSE"), 0);
    EXPECT_EQ(GetDataFolderPath(" nyse "), m_dir.file("Data/NYSE") + "/");
    // For an unknown code GetDataFolderPath falls back to CurrentDataPath, still adding the
    // trailing slash.
    programState().CurrentDataPath = m_dir.file("Data/Current");
    EXPECT_EQ(GetDataFolderPath("LSE"), m_dir.file("Data/Current") + "/");
}

TEST_F(DataFoldersTest, ActiveFoldersHaveTheirOwnDefaults)
{
    auto& state = programState();
    state.CurrentActivePath = m_dir.file("Active");
    // With no ActiveDir.au the single default row uses CurrentActivePath, code ACT and Active
    // Charts; a file holding only blanks gives General Active instead.
    LoadActiveFolders();
    EXPECT_EQ(state.ActiveFolders.Rows[1], (DataFolderEntry{m_dir.file("Active"), "ACT", "Active Charts"}));
    m_dir.write("ActiveDir.au", " \r\n");
    LoadActiveFolders();
    EXPECT_EQ(state.ActiveFolders.Rows[1], (DataFolderEntry{m_dir.file("Active"), "ACT", "General Active"}));
    m_dir.write("ActiveDir.au", "%\\Active\\Mine,MINE,Mine\n%\\Active,ACT,General\n");
    // LoadActiveFolders returns the number of rows it read.
    EXPECT_EQ(LoadActiveFolders(), 2);
    EXPECT_EQ(codes(state.ActiveFolders), (std::vector<std::string>{"ACT", "MINE"}));
    EXPECT_EQ(state.DataFolders.Count, 0) << "the data-folder table is not touched";
}

TEST_F(DataFoldersTest, FolderListsRewriteAsTheyWereRead)
{
    const std::string list = "%\\data\\asx,ASX,Australian Stocks\r\n";
    m_dir.write("datadir.au", list);
    LoadDataFolders();
    // Saving an unchanged table rewrites the file byte for byte, CRLF endings included.
    ASSERT_TRUE(SaveDataFolders());
    EXPECT_EQ(bytesOf(m_dir.file("datadir.au")), list);

    auto& table = programState().ActiveFolders;
    // Rows are set by hand to test the writer: the install folder itself is written as %, a folder
    // under it as % with a backslash path, and a path that merely begins with the install folder's
    // text is written unchanged. Blanks around codes and descriptions are trimmed, and the
    // two-byte UTF-8 character in row 4 is written as a single byte.
    table.Count = 4;
    table.Rows[1] = {m_dir.path(), "ROOT", "The install folder"};
    table.Rows[2] = {m_dir.path() + "2/Charts", "SIB", "Beside it"};
    table.Rows[3] = {"/srv/charts", " OUT ", " Elsewhere "};
    table.Rows[4] = {m_dir.file("Active/Caf\xc3\xa9"), "CAFE", "Caf\xc3\xa9 Charts"};
    ASSERT_TRUE(SaveActiveFolders());
    EXPECT_EQ(bytesOf(m_dir.file("ActiveDir.au")),
              "%,ROOT,The install folder\r\n" + m_dir.path() + "2/Charts,SIB,Beside it\r\n/srv/charts,OUT,Elsewhere\r\n"
              "%\\Active\\Caf\xe9,CAFE,Caf\xe9 Charts\r\n");
    // Loading sorts by code, so each row read back is matched to the written row with the same
    // trimmed code rather than by position.
    const DataFolderTable written = table;
    LoadActiveFolders();
    ASSERT_EQ(table.Count, 4);
    for (int i = 1; i <= 4; ++i) {
        const auto& row = table.Rows[static_cast<std::size_t>(i)];
        const auto it = std::find_if(written.Rows.begin() + 1, written.Rows.begin() + 5,
                                     [&](const DataFolderEntry& w) { return platform::text::trim(w.Code) == row.Code; });
        ASSERT_NE(it, written.Rows.begin() + 5) << row.Code;
        EXPECT_EQ(row.Path, it->Path) << "reads back as the same folder";
    }
}

TEST_F(DataFoldersTest, LastClosePriceLooksTheFolderUpOncePerMarket)
{
    m_dir.write("datadir.au", "%\\Data\\ASX,ASX,General Data\n");
    LoadDataFolders();
    auto records = weekdays(day(2012, 3, 5), day(2012, 3, 9));
    auto header = tqmain::fixture::headerFor(records);
    header.DisplayMultiplier = 100;
    writeEod("Data/ASX/BHP.EOD", header, records);
    // The symbol CON is stored under the file name CON!.EOD, and the later lookup for CON finds it
    // there.
    writeEod("Data/ASX/CON!.EOD", header, records);
    EXPECT_FLOAT_EQ(GetLastClosePrice(" BHP ", "ASX"), 14.5f) << "the close as stored, without the multiplier";

    // Moving the ASX row's path after the first lookup does not change where CON is found: the
    // folder found for a market is kept.
    programState().DataFolders.Rows[1].Path = m_dir.file("Elsewhere");
    EXPECT_FLOAT_EQ(GetLastClosePrice("CON", "ASX"), 14.5f) << "the folder found first is kept";
    // LSE is no row, so the lookup uses CurrentDataPath, which holds no price files, and the
    // result is 0.
    programState().CurrentDataPath = m_dir.file("Elsewhere");
    EXPECT_EQ(GetLastClosePrice("BHP", "LSE"), 0);

    // A symbol with no file gives 0 while a ScriptedMessageBox is in scope.
    tqtest::ScriptedMessageBox box;
    EXPECT_EQ(GetLastClosePrice("NONE", "ASX"), 0);
}

} // namespace
