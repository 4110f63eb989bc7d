#include "DataManagerFixture.h"

#include <datamanager/DataFileList.h>
#include <datamanager/frmMainStartup.h>

#include <QComboBox>
#include <QPushButton>

using namespace MainWindowFunctions;

namespace {

class PriceMaintenanceTest : public DataManagerFixture {
protected:
    PriceMaintenanceTest()
    {
        m_dir.write("DataDir.INI", "[Data Folders]\r\nFolder1=ASX,0,100\r\nFolder4=OPT,0,100\r\n");
        platform::paths::createFolders(m_dir.file("Common"));
        platform::paths::createFolders(m_dir.file("Data/US"));
        dataManagerState().StartMode = StartModes::MainWindow;
    }

    void loadFolders() { loadWithFolderList("%\\Data\\US,US,American\r\n%\\Data\\ASX,ASX,Australian Stocks\r\n"); }
};

TEST_F(PriceMaintenanceTest, RebuildWritesOneEntryPerReadableFileOfTheShareFolder)
{
    for (const char* name : {"AAA", "BBB", "CCC"})
        writeEod(std::string("Data/ASX/") + name + ".EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5), name);
    writeEod("Data/ASX/EMP.EOD", {}, "EMP");
    loadFolders();
    frmMainStartup window;
    window.selectDataFolder(0);
    ASSERT_EQ(window.File1->path(), m_dir.file("Data/US"));

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    window.imgButton_Click(RebuildPricesDatabase);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "3 records have been updated.\r\nThe re-building process will be completed\r\n"
                                      "following your next data update!");
    EXPECT_EQ(box.messages()[0].title, "Last Price Information");
    EXPECT_EQ(window.File1->path(), m_dir.file("Data/ASX"));
    EXPECT_TRUE(platform::fileExists(m_dir.file("Common/LastPce.dat")));
}

TEST_F(PriceMaintenanceTest, RebuildOfAnEmptyShareFolderBeepsAndWritesNothing)
{
    platform::paths::createFolders(m_dir.file("Data/ASX"));
    loadFolders();
    frmMainStartup window;
    tqtest::ScriptedMessageBox box;
    window.imgButton_Click(RebuildPricesDatabase);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_FALSE(platform::fileExists(m_dir.file("Common/LastPce.dat")));
}

TEST_F(PriceMaintenanceTest, RepairFillsGapsKeepsABackupAndAsksAtStop)
{
    // Monday, Tuesday, then Friday: two weekdays missing.
    std::vector<PriceBar> gapped = tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5);
    gapped.erase(gapped.begin() + 2, gapped.begin() + 4);
    const std::string first = writeEod("Data/ASX/AAA.EOD", gapped, "AAA");
    const std::string second = writeEod("Data/ASX/BBB.EOD", gapped, "BBB");
    loadFolders();
    frmMainStartup window;
    window.selectDataFolder(1);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    programState().StopRequested.request();
    window.imgButton_Click(RepairDataFiles);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Are you sure you want to stop this operation?");
    EXPECT_EQ(box.messages()[0].title, "Stop Opertation");
    EXPECT_FALSE(programState().StopRequested.requested());
    EXPECT_FALSE(window.imgStop->isEnabled());

    const auto repaired = recordsOf(first);
    ASSERT_EQ(repaired.size(), 5u);
    for (std::size_t i = 1; i < repaired.size(); ++i)
        EXPECT_EQ(repaired[i].Date, INCDATE(static_cast<int32_t>(repaired[i - 1].Date)));
    EXPECT_EQ(headerOf(first).RecordCount, 5);
    EXPECT_TRUE(platform::fileExists(m_dir.file("Data/ASX/AAA.BAK")));
    // Stopped after the first file: the second is as it was.
    EXPECT_EQ(recordsOf(second).size(), 3u);

    box.clear();
    box.answer(platform::IDOK);
    m_dir.write("Data/ASX/BBB.EOD", "broken");
    window.imgButton_Click(RepairDataFiles);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "File " + window.File1->pathOf("BBB.EOD") +
                                          " could not be repaired. You must delete this file and run data repair again.");
    EXPECT_EQ(box.messages()[0].title, "Data File Error");
}

} // namespace
