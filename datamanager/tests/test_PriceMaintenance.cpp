/*
 * Drives the main startup window through two price-maintenance buttons: rebuilding the last-price
 * database from the share folder, and repairing the data files in it. Each test lays out folders
 * and EOD files in the fixture's temporary folder and loads a folder list. It then clicks a
 * button, or calls imgButton_Click, and checks the boxes shown, the files written and the backups
 * left. The fixture constructor writes DataDir.INI with two data folders and creates Common, where
 * LastPce.dat is written, and Data/US, the first folder of the list.
 */
#include "DataManagerFixture.h"

#include <datamanager/DataFileList.h>
#include <datamanager/frmMainStartup.h>

#include <platform/test_faults.h>
#include <platform/testing/userinput.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <memory>
#include <optional>
#include <span>
#include <sys/stat.h>

using namespace MainWindowFunctions;

namespace {

class PriceMaintenanceTest : public DataManagerFixture {
protected:
    // Each test starts from DataDir.INI naming two data folders, an existing Common folder for the
    // database, an empty Data/US folder and the main-window start mode.
    PriceMaintenanceTest()
    {
        m_dir.write("DataDir.INI", "[Data Folders]\r\nFolder1=ASX,0,100\r\nFolder4=OPT,0,100\r\n");
        platform::paths::createFolders(m_dir.file("Common"));
        platform::paths::createFolders(m_dir.file("Data/US"));
        dataManagerState().StartMode = StartModes::MainWindow;
    }

    // Data/US comes first and Data/ASX second; the % prefix stands for the fixture's folder, as
    // File1's path m_dir.file("Data/US") shows.
    void loadFolders() { loadWithFolderList("%\\Data\\US,US,American\r\n%\\Data\\ASX,ASX,Australian Stocks\r\n"); }

    // The main window shown on the share folder, as the user chose it.
    std::unique_ptr<frmMainStartup> showShareFolder()
    {
        loadFolders();
        auto window = std::make_unique<frmMainStartup>();
        window->show();
        // Index 1 picks Data/ASX, the second entry of the list loadFolders gives.
        window->selectDataFolder(1);
        return window;
    }
};

TEST_F(PriceMaintenanceTest, RebuildWritesOneEntryPerReadableFileOfTheShareFolder)
{
    for (const char* name : {"AAA", "BBB", "CCC"})
        writeEod(std::string("Data/ASX/") + name + ".EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5), name);
    // EMP.EOD holds only a header and adds no entry, so three readable files give the 3 in the
    // message.
    writeEod("Data/ASX/EMP.EOD", {}, "EMP");
    loadFolders();
    frmMainStartup window;
    // The window starts on Data/US; the rebuild switches File1 to the share folder before reading.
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
    // The database goes under Common, whatever folder was shown.
    EXPECT_TRUE(platform::fileExists(m_dir.file("Common/LastPce.dat")));
}

// The database holds shares of every code length and the option series:
// a rebuild keeps both, whatever codes the list happens to show.
TEST_F(PriceMaintenanceTest, RebuildTakesEveryShareAndTheOptionSeries)
{
    for (const char* name : {"AAA", "BMLU"})
        writeEod(std::string("Data/ASX/") + name + ".EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5), name);
    // Option series go in Data/OPT, the second folder that the fixture's DataDir.INI names.
    for (const char* name : {"AAACA1", "AAAPA1"})
        writeEod(std::string("Data/OPT/") + name + ".EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5), name);
    loadWithFolderList("%\\Data\\ASX,ASX,Australian Stocks\r\n%\\Data\\OPT,OPT,Australian Options\r\n");
    frmMainStartup window;
    window.show();
    // With the show-all box unticked, the list shows AAA.EOD alone, yet the rebuild reads all four
    // files of both folders.
    ASSERT_FALSE(window.chkShowAllCodes->isChecked());
    ASSERT_EQ(window.File1->names(), std::vector<std::string>{"AAA.EOD"});

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    QTest::mouseClick(window.imgButton[RebuildPricesDatabase], Qt::LeftButton);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "4 records have been updated.\r\nThe re-building process will be completed\r\n"
                                      "following your next data update!");
    EXPECT_EQ(platform::msgIcon(box.messages()[0].style), platform::MB_Information);
    const auto bytes = platform::readFile(m_dir.file("Common/LastPce.dat")).value_or(std::vector<uint8_t>{});
    std::vector<std::string> keys;
    // Each entry of the database is 112 bytes, and its first 30 hold the key, code and market
    // joined by '!'; trimmed, the keys come out sorted.
    for (std::size_t at = 0; at + 112 <= bytes.size(); at += 112)
        keys.push_back(platform::text::trim(std::string(bytes.begin() + static_cast<long>(at),
                                                        bytes.begin() + static_cast<long>(at) + 30)));
    EXPECT_EQ(keys, (std::vector<std::string>{"AAA!ASX", "AAACA1!OPT", "AAAPA1!OPT", "BMLU!ASX"}));
}

TEST_F(PriceMaintenanceTest, RebuildOfAnEmptyShareFolderBeepsAndWritesNothing)
{
    // The share folder exists but holds no file.
    platform::paths::createFolders(m_dir.file("Data/ASX"));
    loadFolders();
    frmMainStartup window;
    tqtest::ScriptedMessageBox box;
    window.imgButton_Click(RebuildPricesDatabase);
    EXPECT_TRUE(box.messages().empty());
    // An empty folder gets a single beep and no box, and no database file is created.
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_FALSE(platform::fileExists(m_dir.file("Common/LastPce.dat")));
}

TEST_F(PriceMaintenanceTest, RepairFillsGapsKeepsABackupAndAsksAtStop)
{
    // Monday, Tuesday, then Friday: two weekdays missing.
    std::vector<PriceBar> gapped = tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5);
    // Erasing entries 2 and 3 drops Wednesday 4 and Thursday 5 January, leaving three records.
    gapped.erase(gapped.begin() + 2, gapped.begin() + 4);
    const std::string first = writeEod("Data/ASX/AAA.EOD", gapped, "AAA");
    const std::string second = writeEod("Data/ASX/BBB.EOD", gapped, "BBB");
    auto shown = showShareFolder();
    frmMainStartup& window = *shown;

    tqtest::ScriptedMessageBox box;
    // Answers are used in order: Yes to the stop question, then OK to the closing summary.
    box.answer(platform::IDYES).answer(platform::IDOK);
    // The stop is requested before the click, so the question comes at the run's first check,
    // after one file, and Yes ends the run there.
    programState().StopRequested.request();
    QTest::mouseClick(window.imgButton[RepairDataFiles], Qt::LeftButton);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "Are you sure you want to stop this operation?");
    EXPECT_EQ(box.messages()[0].title, "Stop Opertation");
    EXPECT_EQ(box.messages()[1].text, "1 file has been checked and 1 repaired.\r\n"
                                      "What a repaired file held before is kept in its .BAK file.");
    EXPECT_EQ(box.messages()[1].title, "Repair Data Files");
    // Ending the run clears the request and disables the stop button.
    EXPECT_FALSE(programState().StopRequested.requested());
    EXPECT_FALSE(window.imgStop->isEnabled());

    const auto repaired = recordsOf(first);
    ASSERT_EQ(repaired.size(), 5u);
    // Each repaired date is the day INCDATE gives after the one before, so both missing weekdays
    // were filled, making 5 records.
    for (std::size_t i = 1; i < repaired.size(); ++i)
        EXPECT_EQ(repaired[i].Date, INCDATE(static_cast<int32_t>(repaired[i - 1].Date)));
    EXPECT_EQ(headerOf(first).RecordCount, 5);
    // The file's earlier bytes are kept as AAA.BAK beside it.
    EXPECT_TRUE(platform::fileExists(m_dir.file("Data/ASX/AAA.BAK")));
    // Stopped after the first file: the second is as it was.
    EXPECT_EQ(recordsOf(second).size(), 3u);

    box.clear();
    box.answer(platform::IDOK);
    // BBB.EOD now holds six bytes of text instead of a header; AAA is already sound, so the only
    // box is the could-not-be-repaired one for BBB.
    m_dir.write("Data/ASX/BBB.EOD", "broken");
    QTest::mouseClick(window.imgButton[RepairDataFiles], Qt::LeftButton);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "File " + window.File1->pathOf("BBB.EOD") +
                                          " could not be repaired. You must delete this file and run data repair again.");
    EXPECT_EQ(box.messages()[0].title, "Data File Error");
}

// A file already in order is neither rewritten nor backed up; a negative
// price is taken out and its day filled from the day before.
TEST_F(PriceMaintenanceTest, RepairChangesOnlyWhatNeedsIt)
{
    const std::string sound = writeEod("Data/ASX/AAA.EOD", tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5), "AAA");
    std::vector<PriceBar> negative = tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5);
    // A negative low on the third day makes this file need a repair.
    negative[2].Low = -4;
    const std::string bad = writeEod("Data/ASX/BBB.EOD", negative, "BBB");
    // An existing backup beside the sound file must survive, since a file needing no change gets
    // no backup.
    m_dir.write("Data/ASX/AAA.BAK", "an older backup");
    const auto soundBefore = platform::readFile(sound);
    auto shown = showShareFolder();
    frmMainStartup& window = *shown;

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    QTest::mouseClick(window.imgButton[RepairDataFiles], Qt::LeftButton);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "2 files have been checked and 1 repaired.\r\n"
                                      "What a repaired file held before is kept in its .BAK file.");
    EXPECT_EQ(platform::msgIcon(box.messages()[0].style), platform::MB_Information);
    EXPECT_EQ(platform::readFile(sound), soundBefore);
    EXPECT_EQ(m_dir.read("Data/ASX/AAA.BAK"), "an older backup");
    const auto repaired = recordsOf(bad);
    ASSERT_EQ(repaired.size(), 5u);
    for (const auto& record : repaired)
        EXPECT_GE(record.Low, 0.0f) << record.Date;
    // The bad day is refilled from the day before, so its close equals the second day's.
    EXPECT_EQ(repaired[2].Close, repaired[1].Close);
    // The backup keeps the file as it was, negative low included.
    EXPECT_EQ(recordsOf(m_dir.file("Data/ASX/BBB.BAK"))[2].Low, -4.0f);
}

// A whole file whose repair cannot be written is not called damaged: the
// message says what failed, and the file and its old backup stay as they
// were.
TEST_F(PriceMaintenanceTest, ARepairThatCannotBeWrittenSaysWhyAndChangesNothing)
{
    std::vector<PriceBar> gapped = tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5);
    gapped.erase(gapped.begin() + 2, gapped.begin() + 4);
    const struct {
        const char* name;
        int mode;
        int injected;
        const char* reason;
    } rows[] = {{"read-only", 0444, 0, "the file is read-only"},
                {"a full disk", 0644, ENOSPC, "No space left on device"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = writeEod("Data/ASX/AAA.EOD", gapped, "AAA");
        // A fresh gapped file and an older backup are written for each row, so both rows start
        // from the same state.
        m_dir.write("Data/ASX/AAA.BAK", "an older backup");
        ::chmod(path.c_str(), static_cast<mode_t>(row.mode));
        const auto before = platform::readFile(path);
        auto shown = showShareFolder();
        frmMainStartup& window = *shown;
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        {
            // The write failure is injected only for the row with a nonzero errno, and only while
            // the click inside this block runs.
            std::optional<platform::ScopedWriteFailure> full;
            if (row.injected != 0)
                full.emplace(row.injected);
            tqtest::userinput::click(window.imgButton[RepairDataFiles]);
        }
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "File " + window.File1->pathOf("AAA.EOD") +
                                              " could not be repaired: the repaired file could not be written (" +
                                              row.reason + "). The file is as it was.");
        EXPECT_EQ(box.messages()[0].title, "Data File Error");
        // The file and its older backup both keep their bytes.
        EXPECT_EQ(platform::readFile(path), before);
        // After this check the mode goes back to 0644, so the next row's writeEod can replace the
        // file.
        EXPECT_EQ(m_dir.read("Data/ASX/AAA.BAK"), "an older backup");
        ::chmod(path.c_str(), 0644);
    }
}

// A file of a header and no record is sound: the run passes it over, goes
// on with the files after it and counts it in its closing summary.
TEST_F(PriceMaintenanceTest, RepairPassesOverAFileWithoutRecords)
{
    std::vector<PriceBar> gapped = tqmain::fixture::weekdayRecords(day(2012, 1, 2), 5);
    gapped.erase(gapped.begin() + 2, gapped.begin() + 4);
    writeEod("Data/ASX/AAA.EOD", gapped, "AAA");
    // EMP.EOD sorts between AAA and ZZZ, so the run has to go on past it to reach the last file.
    const std::string empty = writeEod("Data/ASX/EMP.EOD", {}, "EMP");
    const std::string last = writeEod("Data/ASX/ZZZ.EOD", gapped, "ZZZ");
    const auto emptyBefore = platform::readFile(empty);
    // The empty file is exactly one header long.
    ASSERT_EQ(emptyBefore->size(), tqmain::kEodHeaderSize);
    auto shown = showShareFolder();
    frmMainStartup& window = *shown;

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    tqtest::userinput::click(window.imgButton[RepairDataFiles]);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "3 files have been checked and 2 repaired.\r\n"
                                      "1 file holds no record and has been passed over.\r\n"
                                      "What a repaired file held before is kept in its .BAK file.");
    EXPECT_EQ(box.messages()[0].title, "Repair Data Files");
    // Passing over an empty file makes no beep either.
    EXPECT_EQ(box.beeps(), 0);
    EXPECT_EQ(recordsOf(last).size(), 5u) << "the file after the empty one is repaired";
    EXPECT_EQ(platform::readFile(empty), emptyBefore);
    EXPECT_FALSE(platform::fileExists(m_dir.file("Data/ASX/EMP.BAK")));

    // With nothing repaired, the backup sentence is left out, and counts above one take the plural
    // forms.
    EXPECT_EQ(RepairSummary(2, 0, 2), "2 files have been checked and 0 repaired.\r\n"
                                      "2 files hold no record and have been passed over.");
}

} // namespace
