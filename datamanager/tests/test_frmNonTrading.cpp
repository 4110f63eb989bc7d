/*
 * Tests the non-trading finder and its window against a temporary data folder. The fixture sets
 * today's date and makes a fresh Data/ASX folder the current data path, so every window built
 * later examines that folder. Helpers write end-of-day files of generated bars, and writeMarket
 * lays out a mix of flat, stale, traded, short and unreadable files. Each test scripts its
 * message-box and folder-dialog answers before it acts. It then drives the window through click
 * handlers or simulated input and checks the list, the counters, the button states and the files
 * on disk.
 */
#include "DataManagerFixture.h"

#include <datamanager/NonTrading.h>
#include <datamanager/frmNonTrading.h>

#include <PastedText.h>

#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <filesystem>

using platform::qt::fromQString;
using tqmain::fixture::makeBar;

namespace {

// A friday: the reference date of the search.
int32_t today()
{
    return DateFunctions::MakeDate(2012, 3, 9);
}

// count bars, one a day, the last on lastDate; trading unless flat, where
// every bar has the same high and low and no volume.
std::vector<PriceBar> bars(int32_t lastDate, int count, bool flat)
{
    std::vector<PriceBar> result;
    for (int i = 0; i < count; ++i) {
        // Dates run up to lastDate one day apart: for count 40 and lastDate D-43, bar 0 falls on
        // D-82 and bar 39 on D-43.
        const int32_t date = lastDate - (count - 1 - i);
        // Non-flat bars rise by 1 per bar with nonzero volume, so no two days are alike and the
        // stock counts as trading while its dates are recent.
        result.push_back(flat ? makeBar(date, 2.0f, 2.0f, 2.0f, 2.0f, 0, 0) : makeBar(date, 2.0f + i, 2.5f + i, 1.5f + i, 2.2f + i, 100 + i, 0));
    }
    return result;
}

class NonTradingTest : public DataManagerFixture {
protected:
    // Today and the data path must be set before any window is built, because the window reads
    // them when it opens.
    NonTradingTest()
    {
        programState().TodaySerial = today();
        m_folder = m_dir.file("Data/ASX");
        platform::paths::createFolders(m_folder);
        programState().CurrentDataPath = m_folder;
    }

    std::string eod(const std::string& name, const std::vector<PriceBar>& records)
    {
        // The symbol is the name up to its first dot, e.g. "BHPKOA.EOD" gives "BHPKOA"; the
        // returned path is the file written.
        return writeEod("Data/ASX/" + name, records, name.substr(0, name.find('.')));
    }

    // The flat and stale market of the tests: N = 30 puts the edge of
    // staleness at D - 42.
    void writeMarket()
    {
        // STL's last bar is one day before the edge, so it is stale and listed; EDG's last bar
        // falls on the edge and is not.
        eod("STL.EOD", bars(today() - 43, 40, false));
        eod("EDG.EOD", bars(today() - 42, 40, false));
        eod("FLT.EOD", bars(today(), 30, true));
        std::vector<PriceBar> moving = bars(today(), 30, true);
        // A single High of 2.01 on one bar is enough movement to keep MOV off the list.
        moving[20].High = 2.01f;
        eod("MOV.EOD", moving);
        std::vector<PriceBar> traded = bars(today(), 30, true);
        // A volume of 1 on the last bar alone keeps TRD off the list.
        traded[29].Volume = 1;
        eod("TRD.EOD", traded);
        // Flat before the period only: the last 30 bars trade.
        std::vector<PriceBar> revived = bars(today(), 60, true);
        for (int i = 30; i < 60; ++i)
            revived[static_cast<std::size_t>(i)].Volume = 5;
        eod("REV.EOD", revived);
        // SHT is flat but has only 10 bars, fewer than the 30-day period, and the tests expect it
        // not to be listed.
        eod("SHT.EOD", bars(today(), 10, true));
        // BHPKOA is as flat as FLT; it is the one file still listed when derivatives only is
        // checked.
        eod("BHPKOA.EOD", bars(today(), 30, true));
        // BRK counts among the folder's nine files but is never listed.
        m_dir.write("Data/ASX/BRK.EOD", "not an end-of-day file");
    }

    // The list's texts in display order, so comparisons also check the order of the results.
    static std::vector<std::string> listed(const frmNonTrading& window)
    {
        std::vector<std::string> names;
        for (int i = 0; i < window.List1->count(); ++i)
            names.push_back(fromQString(window.List1->item(i)->text()));
        return names;
    }

    std::string m_folder;
};

TEST_F(NonTradingTest, ReadsTheLastBarsScaledByTheDisplayMultiplier)
{
    std::vector<PriceBar> records = bars(today(), 12, false);
    EodHeader header = tqmain::fixture::headerFor(records);
    header.DisplayMultiplier = 100;
    const std::string path = m_dir.write("Data/ASX/X.EOD", tqmain::fixture::fileBytes(header, records));
    // Results start at index 1, so the buffer holds one slot more than the largest read.
    std::vector<PriceBar> buffer(NonTrading::kBarBufferSize + 1);

    // Asking for 5 of 12 bars fills slots 1 to 5 with records 7 to 11. Prices are multiplied by
    // the display multiplier of 100, and volume is left as it is.
    ASSERT_EQ(NonTrading::ReadLastEODBars(path, 5, buffer), 5);
    EXPECT_EQ(buffer[1].Date, records[7].Date);
    EXPECT_FLOAT_EQ(buffer[1].High, records[7].High * 100);
    EXPECT_EQ(buffer[5].Volume, records[11].Volume);
    // Asking for more bars than the file holds returns all 12 from slot 1, and slot 1 holds the
    // first record.
    EXPECT_EQ(NonTrading::ReadLastEODBars(path, 50, buffer), 12);
    EXPECT_FLOAT_EQ(buffer[1].Close, records[0].Close * 100);
    // A request of 201 bars and a missing file both give 0.
    EXPECT_EQ(NonTrading::ReadLastEODBars(path, 201, buffer), 0);
    EXPECT_EQ(NonTrading::ReadLastEODBars(m_dir.file("Data/ASX/NONE.EOD"), 5, buffer), 0);

    // A multiplier of 0 leaves prices unscaled, and a path padded with spaces is still read.
    header.DisplayMultiplier = 0;
    m_dir.write("Data/ASX/X.EOD", tqmain::fixture::fileBytes(header, records));
    ASSERT_EQ(NonTrading::ReadLastEODBars(" " + path + " ", 1, buffer), 1);
    EXPECT_FLOAT_EQ(buffer[1].Low, records[11].Low);
}

TEST_F(NonTradingTest, TheReferenceDateIsTheLastWeekday)
{
    // 9 March 2012 is a Friday: Saturday and Sunday map back to it, and Monday is its own
    // reference date.
    EXPECT_EQ(NonTrading::ReferenceDate(today()), today());
    EXPECT_EQ(NonTrading::ReferenceDate(today() + 1), today());
    EXPECT_EQ(NonTrading::ReferenceDate(today() + 2), today());
    EXPECT_EQ(NonTrading::ReferenceDate(today() + 3), today() + 3);
}

TEST_F(NonTradingTest, OptionsFolderAndCodeTable)
{
    // The last folder named asx, in any case, is replaced by OPT and a trailing separator is kept;
    // asxold and usa give an empty path.
    EXPECT_EQ(NonTrading::OptionsFolderOf("/opt/tq/data/asx"), "/opt/tq/data/OPT");
    EXPECT_EQ(NonTrading::OptionsFolderOf("C:\\TQ\\ASX\\"), "C:\\TQ\\OPT\\");
    EXPECT_EQ(NonTrading::OptionsFolderOf("/opt/tq/data/asxold"), "");
    EXPECT_EQ(NonTrading::OptionsFolderOf("/opt/tq/data/usa"), "");
    // Each field is upper-cased, the OPT row's third field becomes 1, and every line ends in CRLF,
    // including one that ended in a bare LF.
    EXPECT_EQ(NonTrading::DisableOptionsInCodeTable("1,asx,0,1\r\n4,Opt,0,100\nfx,2\n"),
              "1,ASX,0,1\r\n4,OPT,1,100\r\nFX,2\r\n");
}

TEST_F(NonTradingTest, ListsFlatAndStaleFilesOnly)
{
    writeMarket();
    frmNonTrading window;
    EXPECT_EQ(fromQString(window.windowTitle()), "TQ-Data Manager - Find Non-Trading Stocks");
    // Nine files are counted before any search, the unreadable BRK among them.
    EXPECT_EQ(window.labFile1Count->text(), "9");
    EXPECT_FALSE(window.btnDelete->isEnabled());
    EXPECT_FALSE(window.btnAbort->isEnabled());
    EXPECT_EQ(window.txtTestingPeriod->text(), "30");

    // Of the nine files, only the two flat files of at least 30 bars and the one stale file are
    // listed.
    window.btnFind_Click();
    EXPECT_EQ(listed(window), (std::vector<std::string>{"BHPKOA.EOD", "FLT.EOD", "STL.EOD"}));
    EXPECT_EQ(window.labFileCount->text(), "3");
    EXPECT_EQ(window.labTestingRemaining->text(), "0");
    EXPECT_TRUE(window.btnDelete->isEnabled());
    EXPECT_TRUE(window.btnRemove->isEnabled());
    EXPECT_FALSE(window.btnAbort->isEnabled());
    EXPECT_FALSE(window.searching());
    tqtest::keepShot(window, "nontrading-found.png");

    // With derivatives only checked, the search keeps BHPKOA alone of the three.
    window.ChkDerivativesOnly->setChecked(true);
    window.btnFind_Click();
    EXPECT_EQ(listed(window), std::vector<std::string>{"BHPKOA.EOD"});

    window.List1->setCurrentRow(0);
    window.btnRemove_Click();
    EXPECT_TRUE(listed(window).empty());
    // The box is installed before the second Remove so that its beep on an empty list is recorded.
    tqtest::ScriptedMessageBox box;
    window.btnRemove_Click();
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_FALSE(window.btnDelete->isEnabled());
}

TEST_F(NonTradingTest, TheFinderReadsOnlyFilesOfTheFolderItExamines)
{
    eod("FLT.EOD", bars(today(), 30, true));
    const std::string outside = writeEod("Data/OUT/FLT.EOD", bars(today(), 30, true), "FLT");
    std::filesystem::create_symlink(outside, m_dir.file("Data/ASX/LNK.EOD"));
    // pathOf resolves a name, in any case, only to a file that lies directly in the folder. A link
    // leading outside, a relative path, ".." and an empty name all give an empty path.
    const NonTrading::FolderFiles folder(m_folder);
    EXPECT_EQ(folder.pathOf("flt.eod"), m_dir.file("Data/ASX/FLT.EOD"));
    for (const char* name : {"LNK.EOD", "../OUT/FLT.EOD", "..", ""})
        EXPECT_EQ(folder.pathOf(name), "") << name;

    std::vector<std::string> found;
    // The outside file and the link are never reported as listed. The folder's own file is
    // reported under the name as it was passed, in lower case.
    NonTrading::FindNonTrading(folder, {"LNK.EOD", "../OUT/FLT.EOD", "flt.eod"}, 30, today(), false,
                               [&found](const std::string& name, bool listed) {
                                   if (listed)
                                       found.push_back(name);
                                   return false;
                               });
    EXPECT_EQ(found, std::vector<std::string>{"flt.eod"});
}

TEST_F(NonTradingTest, RefusesAShortPeriodAndAnEmptyFolder)
{
    frmNonTrading window;
    struct Case {
        const char* period;
        const char* text;
        const char* title;
    };
    // A blank period is refused like 4; 5 passes the period check but meets the fixture's empty
    // folder.
    const Case cases[] = {
        {"4", "Number of test days must be greater that 5.", "Test Period Error"},
        {" ", "Number of test days must be greater that 5.", "Test Period Error"},
        {"5", "There are not files in the selected folder.", "File Error"},
    };
    for (const Case& row : cases) {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        window.txtTestingPeriod->setText(row.period);
        window.btnFind_Click();
        ASSERT_EQ(box.messages().size(), 1u) << row.period;
        EXPECT_EQ(box.messages()[0].text, row.text);
        EXPECT_EQ(box.messages()[0].title, row.title);
        EXPECT_EQ(box.beeps(), 1);
    }
}

// A period pasted as "30,5" or "30abc" searched 30 days, its leading digits;
// "abc" met the short-period message as if 0 had been typed. Begin Search
// now names the box, and the list of the last search stays for Delete.
TEST_F(NonTradingTest, APeriodThatIsNoNumberIsRefusedAndTheListKept)
{
    namespace user = tqtest::userinput;
    // STALE ends 60 days before today and LIVE ends today, so the first search lists STALE alone.
    const std::string stale = eod("STALE.EOD", bars(today() - 60, 40, false));
    eod("LIVE.EOD", bars(today(), 40, false));
    frmNonTrading window;
    window.show();
    user::click(window.btnFind);
    ASSERT_EQ(listed(window), std::vector<std::string>{"STALE.EOD"});
    tqtest::ScriptedMessageBox box;
    // Each refused paste leaves the last search's list and the Delete button as they were.
    for (const char* pasted : {"30,5", "30abc", "abc"}) {
        commontest::paste(window.txtTestingPeriod, pasted);
        box.clear();
        box.answer(platform::IDOK);
        user::click(window.btnFind);
        commontest::expectRefused(box, window.txtTestingPeriod, "Test Period", pasted);
        EXPECT_EQ(listed(window), std::vector<std::string>{"STALE.EOD"}) << pasted;
        EXPECT_TRUE(window.btnDelete->isEnabled()) << pasted;
        if (std::string_view(pasted) == "30,5")
            tqtest::keepShot(window, "non-trading-period-refused.png");
    }
    // A refusal deletes nothing.
    EXPECT_TRUE(std::filesystem::exists(stale));
    commontest::paste(window.txtTestingPeriod, "29.5");
    box.clear();
    // The list is cleared first, so the STALE entry afterwards comes from a new search run with
    // "29.5".
    window.List1->clear();
    user::click(window.btnFind);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(listed(window), std::vector<std::string>{"STALE.EOD"});
}

TEST_F(NonTradingTest, RemovesTheListedFilesByTheChosenMode)
{
    const std::string target = m_dir.file("Removed");
    platform::paths::createFolders(target);
    // Each pass builds a fresh window and fresh files, so one mode's deletion does not affect the
    // next.
    for (int mode = frmNonTrading::ToRecycleBin; mode <= frmNonTrading::CompletelyDelete; ++mode) {
        SCOPED_TRACE(mode);
        eod("STALE.EOD", bars(today() - 60, 40, false));
        eod("LIVE.EOD", bars(today(), 40, false));
        frmNonTrading window;
        window.btnFind_Click();
        ASSERT_EQ(listed(window), std::vector<std::string>{"STALE.EOD"});
        window.optDeleteType[mode]->click();
        // Browse is enabled only for the folder mode.
        EXPECT_EQ(window.btnDeleteBrowse->isEnabled(), mode == frmNonTrading::ToFolder);
        tqtest::ScriptedDialogs dialogs;
        if (mode == frmNonTrading::ToFolder) {
            dialogs.answerFolder(target);
            window.btnDeleteBrowse_Click();
        }

        tqtest::ScriptedMessageBox box;
        // Both the folder and the permanent modes ask Yes or No, and the first answer, No, must
        // leave everything as it was. The recycle-bin mode only shows a notice that is answered
        // OK.
        if (mode != frmNonTrading::ToRecycleBin) {
            // No keeps every file and the list.
            box.answer(platform::IDNO);
            window.btnDelete_Click();
            EXPECT_TRUE(platform::fileExists(m_dir.file("Data/ASX/STALE.EOD")));
            EXPECT_EQ(window.List1->count(), 1);
            box.answer(platform::IDYES);
        } else {
            box.answer(platform::IDOK);
        }
        window.btnDelete_Click();
        const auto& question = box.messages().back();
        if (mode == frmNonTrading::ToRecycleBin) {
            EXPECT_EQ(question.text, "The deleted files will be placed in the recycle bin.");
            EXPECT_EQ(question.title, "Delete To Recycle Bin");
        } else {
            EXPECT_EQ(question.text, mode == frmNonTrading::ToFolder
                                         ? "About to delete all files to " + target + ". Continue?"
                                         : "About to permanently delete all files. Continue?");
            EXPECT_EQ(question.title, "DELETING ALL FILES");
        }
        EXPECT_FALSE(platform::fileExists(m_dir.file("Data/ASX/STALE.EOD")));
        EXPECT_TRUE(platform::fileExists(m_dir.file("Data/ASX/LIVE.EOD")));
        EXPECT_EQ(window.List1->count(), 0);
        // The folder count drops to the one remaining file, and Find is enabled again while Delete
        // is not.
        EXPECT_EQ(window.labFile1Count->text(), "1");
        EXPECT_EQ(window.labFileCount->text(), "0");
        EXPECT_TRUE(window.btnFind->isEnabled());
        EXPECT_FALSE(window.btnDelete->isEnabled());
        EXPECT_EQ(trashedNames(), std::vector<std::string>{"STALE.EOD"});
        EXPECT_EQ(platform::fileExists(platform::paths::join(target, "STALE.EOD")), mode == frmNonTrading::ToFolder);
        // The copied file is removed so that the next mode's check of the target starts from an
        // empty folder.
        platform::removeFile(platform::paths::join(target, "STALE.EOD"));
    }
}

TEST_F(NonTradingTest, AFolderTargetMustExistAndDifferFromTheExaminedFolder)
{
    eod("STALE.EOD", bars(today() - 60, 40, false));
    frmNonTrading window;
    // Before any browse, the target defaults to the Temp folder under the test directory.
    EXPECT_EQ(window.deleteFolder(), m_dir.file("Temp"));
    window.btnFind_Click();
    window.optDeleteType[frmNonTrading::ToFolder]->click();
    tqtest::ScriptedDialogs dialogs;
    tqtest::ScriptedMessageBox box;
    // The answers are queued in the order the messages come: a confirmation answered Yes sits
    // between OK answers for the refusals. Messages 0 and 2 name the missing folder, and message 4
    // names the examined one.
    box.answer(platform::IDOK).answer(platform::IDYES).answer(platform::IDOK);
    box.answer(platform::IDYES).answer(platform::IDOK);
    for (const std::string& folder : {m_dir.file("Missing"), m_folder}) {
        dialogs.answerFolder(folder);
        window.btnDeleteBrowse_Click();
        window.btnDelete_Click();
        EXPECT_TRUE(platform::fileExists(m_dir.file("Data/ASX/STALE.EOD")));
        EXPECT_EQ(window.List1->count(), 1);
    }
    ASSERT_EQ(box.messages().size(), 5u);
    EXPECT_EQ(box.messages()[0].text, "The specified folder can not be found.");
    EXPECT_EQ(box.messages()[0].title, "Invalid Folder");
    EXPECT_EQ(box.messages()[2].text, "The specified folder can not be found.");
    EXPECT_EQ(box.messages()[4].text, "Choose a folder other than the one being examined.");
}

TEST_F(NonTradingTest, StartedAloneItOffersToRemoveTheOptionsFolder)
{
    eod("STALE.EOD", bars(today() - 60, 40, false));
    // Both Options files have trading bars, yet both end up removed.
    writeEod("Data/OPT/BHPKOA.EOD", bars(today(), 30, false));
    writeEod("Data/OPT/BHPKOB.EOD", bars(today(), 30, false));
    m_dir.write("Data/USA/KEEP.EOD", "x");
    m_dir.write("Common/TQConv.dat", "1,ASX,0,1\r\n4,OPT,0,100\r\n");
    // Start mode "9" opens this window alone; today and the data path are set again after startup,
    // before the browse picks the folder.
    auto started = DataManagerStartup::Main("9");
    auto* window = dynamic_cast<frmNonTrading*>(started.get());
    ASSERT_NE(window, nullptr);
    programState().TodaySerial = today();
    programState().CurrentDataPath = m_folder;
    tqtest::ScriptedDialogs dialogs;
    dialogs.answerFolder(m_folder);
    window->btnBrowse_Click();
    window->btnFind_Click();
    ASSERT_EQ(listed(*window), std::vector<std::string>{"STALE.EOD"});
    window->optDeleteType[frmNonTrading::CompletelyDelete]->click();

    tqtest::ScriptedMessageBox box;
    // The answers, in order: Yes to deleting, Yes to testing Options, Yes to removing them (the
    // box's default button is the second), and OK to the count.
    box.answer(platform::IDYES).answer(platform::IDYES).answer(platform::IDYES).answer(platform::IDOK);
    window->btnDelete_Click();
    ASSERT_EQ(box.messages().size(), 4u);
    EXPECT_EQ(box.messages()[1].text, "About to test the Options folder for inactive instruments. Continue?");
    EXPECT_EQ(box.messages()[1].title, "Test Options");
    EXPECT_EQ(box.messages()[2].title, "Remove Options");
    EXPECT_EQ(box.messages()[2].style, platform::MB_YesNo | platform::MB_Information | platform::MB_DefaultButton2);
    EXPECT_EQ(box.messages()[3].text, "2 Options codes have been removed from the computer.");
    EXPECT_TRUE(platform::paths::list(m_dir.file("Data/OPT"), "*").empty());
    // The USA folder is untouched, and in the code table only the OPT row's third field changes,
    // from 0 to 1.
    EXPECT_TRUE(platform::fileExists(m_dir.file("Data/USA/KEEP.EOD")));
    EXPECT_EQ(platform::readTextFile(m_dir.file("Common/TQConv.dat")).value_or(""), "1,ASX,0,1\r\n4,OPT,1,100\r\n");

    // Asked once per loading.
    eod("STALE.EOD", bars(today() - 60, 40, false));
    box.clear();
    dialogs.answerFolder(m_folder);
    window->btnBrowse_Click();
    window->btnFind_Click();
    box.answer(platform::IDYES);
    window->btnDelete_Click();
    // The second deletion asks only its own confirmation; the Options offer does not appear again.
    EXPECT_EQ(box.messages().size(), 1u);
    window->close();
    // Closing the start-mode window ends the program once.
    EXPECT_EQ(m_exits, 1);
}

} // namespace
