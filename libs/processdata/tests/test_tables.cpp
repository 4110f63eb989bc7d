// The library frame: the tables TQDataVersion loads, the stop request and
// the file count.

#include "fixture.h"

#include <platform/paths.h>

#include <gtest/gtest.h>

namespace {

using namespace tqprocessdata::Internal;
using namespace pdtest;

// Each test edits the install files in m_dir and then reloads the tables, so every case starts
// from the standard install and changes one thing.
class DataCodeTables : public InstallFolder {
protected:
    // The entry is dereferenced with no check, so only data codes the table holds may be passed.
    const DataCodeEntry& row(int code) { return *dataCodeEntry(code); }
    void useConversionTable(const std::string& text)
    {
        // Removing DataDir.INI is what makes the loader read TQConv.dat, as the next tests show.
        platform::removeFile(m_dir.file("DataDir.INI"));
        m_dir.write("Common/TQConv.dat", text);
    }
};

TEST_F(DataCodeTables, DataDirIniGivesEachDataCodeItsMarketFolderAndDivisor)
{
    // A broken conversion table is written on purpose: with DataDir.INI present it is never
    // opened, so the load still succeeds.
    m_dir.write("Common/TQConv.dat", "broken");
    tqtest::ScriptedMessageBox box;
    ASSERT_EQ(loadTables(), 4.0f); // the conversion table is not read at all
    EXPECT_EQ(row(1).FolderSymbol, "ASX");
    EXPECT_EQ(row(1).FolderPath, m_dir.file("data/asx"));
    EXPECT_EQ(row(1).PriceMulti, 100.0f);
    EXPECT_EQ(row(4).FolderPath, m_dir.file("data/opt"));
    EXPECT_EQ(row(7).FolderSymbol, "NZX");
    EXPECT_EQ(row(7).FolderPath, ""); // no line of the folder list names it
    // Data code 2 is not set up by the standard install and keeps a blank symbol.
    EXPECT_EQ(row(2).FolderSymbol, "");
    EXPECT_EQ(libraryState().DataRoot, root());
}

TEST_F(DataCodeTables, ConversionTableIsReadWithoutDataDirIni)
{
    // Each line holds data code, folder symbol, skip flag and divisor; the lower-case asx comes
    // back as ASX, so symbols are upper-cased on load.
    useConversionTable("1,asx,0,100\r\n4,OPT,1,100\r\n5,ASX,0,1\r\n");
    ASSERT_EQ(loadTables(), 4.0f);
    EXPECT_EQ(row(1).FolderSymbol, "ASX");
    EXPECT_EQ(row(4).SkipFlag, 1);
    // Two data codes of one market both get its folder.
    EXPECT_EQ(row(1).FolderPath, m_dir.file("data/asx"));
    EXPECT_EQ(row(5).FolderPath, m_dir.file("data/asx"));
}

TEST_F(DataCodeTables, BadConversionTableFailsTheLoad)
{
    // The name labels a failure, text is the whole file, and message says whether the loader is
    // expected to show its error box.
    struct Case {
        const char* name;
        const char* text;
        bool message;
    };
    const Case cases[] = {
        {"three fields", "1,ASX,0,100\r\n4,OPT,1\r\n", true},
        {"five fields", "1,ASX,0,100,7\r\n", true},
        {"data code beyond the table", "600,ASX,0,100\r\n", true},
        {"empty file", "", false},
    };
    for (const auto& c : cases) {
        useConversionTable(c.text);
        tqtest::ScriptedMessageBox box;
        // The scripted box is given an OK answer only in the cases where the loader should show
        // its error.
        if (c.message)
            box.answer(platform::IDOK);
        // Every bad table makes the load return 0.0 instead of the version.
        EXPECT_EQ(loadTables(), 0.0f) << c.name;
        if (c.message) {
            ASSERT_EQ(box.messages().size(), 1u) << c.name;
            EXPECT_EQ(box.messages()[0].text, "Error in the Data Directory file.");
            EXPECT_EQ(box.messages()[0].title, "File Error");
        }
    }
    platform::removeFile(m_dir.file("Common/TQConv.dat"));
    EXPECT_EQ(loadTables(), 0.0f); // missing: no message either
}

TEST_F(DataCodeTables, FolderListIsRequiredAndChecked)
{
    // Without the folder list the load fails, and the message names its full path under the data
    // root with a backslash.
    platform::removeFile(m_dir.file("datadir.au"));
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_EQ(loadTables(), 0.0f);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "The " + root() + "\\DataDir.au file can not be found.");
        EXPECT_EQ(box.messages()[0].title, "File Error");
    }
    // The second line carries two fields where the first carries three, and that line alone is
    // enough to fail the whole file.
    m_dir.write("datadir.au", "%\\data\\asx,ASX,Australian Stocks\r\n%\\data\\opt,OPT\r\n");
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_EQ(loadTables(), 0.0f);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "Error in file DataDir.au");
    }
    // An empty folder list is accepted: the load succeeds and no data code gets a folder.
    m_dir.write("datadir.au", "");
    EXPECT_EQ(loadTables(), 4.0f);
    EXPECT_EQ(row(1).FolderPath, "");
}

TEST_F(DataCodeTables, BlankDataRootWorksOnTheDefaultFolder)
{
    tqtest::TempDir parent;
    // Only the install folder is set here, so the data files sit in the default folder beside it
    // under the same parent.
    tqtest::ScopedInstallFolder install(parent.file("TQTarnwick"));
    parent.write("Brindlemarkets/datadir.au", "%\\data\\asx,ASX,Australian Stocks\r\n");
    parent.write("Brindlemarkets/DataDir.INI", "[Data Folders]\r\nFolder1=ASX,0,100\r\n");
    // A data root of only blanks counts as none, so the default folder is used.
    ASSERT_EQ(TQDataVersion("   ", nullptr, nullptr), 4.0f);
    // The root is reported as a Windows path, while the folder paths resolve to the real files
    // under the parent.
    EXPECT_EQ(libraryState().DataRoot, "C:\\Brindlemarkets");
    EXPECT_EQ(row(1).FolderPath, parent.file("Brindlemarkets/data/asx"));
}

TEST_F(DataCodeTables, AlwaysProcessCodesNeedBothSwitchAndFile)
{
    // The switch alone is not enough: ProcessCodes.INI is still absent here, so the list stays
    // empty.
    m_dir.write("TQ-Tarnwick.INI", "[RizuVorovod]\r\nProcess Parent Only=1\r\n");
    ASSERT_EQ(loadTables(), 4.0f);
    EXPECT_TRUE(libraryState().AlwaysProcessCodes.empty());

    // Entries are trimmed and upper-cased, and reading stops at the empty Code3, so Code4 is never
    // kept.
    m_dir.write("ProcessCodes.INI", "[Always Process]\r\nCode1=bhp*\r\nCode2= ??A \r\nCode3=\r\nCode4=RIO\r\n");
    ASSERT_EQ(loadTables(), 4.0f);
    EXPECT_EQ(libraryState().AlwaysProcessCodes, (std::vector<std::string>{"BHP*", "??A"}));

    // Each load rebuilds the list, so turning the switch off empties it even though the file is
    // still there.
    m_dir.write("TQ-Tarnwick.INI", "[RizuVorovod]\r\nProcess Parent Only=0\r\n");
    ASSERT_EQ(loadTables(), 4.0f);
    EXPECT_TRUE(libraryState().AlwaysProcessCodes.empty());
}

TEST(ProcessDataHalt, AnyFlagBelowOneWithdrawsTheRequest)
{
    // Setting the request returns 0, and both 0 and -1 clear it, so any value below one withdraws.
    for (int32_t withdraw : {0, -1}) {
        EXPECT_EQ(TQHaltOperation(1), 0);
        EXPECT_EQ(libraryState().HaltRequested, 1);
        TQHaltOperation(withdraw);
        EXPECT_EQ(libraryState().HaltRequested, 0) << withdraw;
    }
}

TEST(ProcessDataFileCount, CountsFilesAndFoldersThatMatch)
{
    tqtest::TempDir dir;
    dir.write("ASX/BHP.EOD", "x");
    dir.write("ASX/rio.eod", "x");
    dir.write("ASX/NOTES.TXT", "x");
    // A folder whose name matches the pattern counts as well.
    platform::paths::createFolders(dir.file("ASX/OLD.EOD"));
    // The match ignores case, so the 3 is BHP.EOD, rio.eod and the folder OLD.EOD; NOTES.TXT is
    // left out.
    EXPECT_EQ(FileCount((dir.file("ASX") + "/*.EOD").c_str()), 3);
    EXPECT_EQ(FileCount((dir.file("ASX") + "/*.XYZ").c_str()), 0);
    // An absent folder gives 0 and no error.
    EXPECT_EQ(FileCount((dir.file("missing") + "/*.EOD").c_str()), 0);
}

} // namespace
