/*
 * Tests for merging two EOD files, both through the frmMergeFiles window (file picks, calendar
 * picks, confirmations) and through direct calls to MergeFiles::MergeEodFiles with a MergeRequest.
 * Every fixture file has one record per weekday, and file 2's volumes are 900000 or more, so each
 * merged record shows which file it came from. The checks cover: file 2 winning on common days,
 * file 1's header fields surviving, a byte-identical .BAK of the file being replaced, refusals
 * that write nothing, gaps padded with the previous close, and weekend records left out with a
 * note.
 */
#include "DataManagerFixture.h"

#include <datamanager/frmMergeFiles.h>

#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using platform::qt::fromQString;
using tqmain::fixture::makeBar;

namespace {

class MergeFilesTest : public DataManagerFixture {
protected:
    MergeFilesTest() { loadWithFolderList("%\\Data\\ASX,ASX,Australian Stocks\r\n"); }

    // One record a weekday from first to last; file 2's volumes are 900000
    // and up, so a record tells which file it came from.
    static std::vector<PriceBar> weekdays(int32_t first, int32_t last, int32_t volume)
    {
        // GetDaysBetween counts weekdays including both ends. That is why the count passed here
        // ends the records exactly on the last date (6 to 17 March 2000 gives 10 records).
        auto records = tqmain::fixture::weekdayRecords(first, GetDaysBetween(first, last));
        for (auto& record : records)
            record.Volume += volume;
        return records;
    }

    std::string writeFile(const std::string& relative, const std::vector<PriceBar>& records, const std::string& symbol,
                          const std::function<void(EodHeader&)>& change = {})
    {
        // The header is built from the records, and the optional change runs before the bytes are
        // written. This lets a test make the header disagree with its records.
        EodHeader header = tqmain::fixture::headerFor(records, symbol, symbol + " Ltd");
        if (change)
            change(header);
        return m_dir.write(relative, tqmain::fixture::fileBytes(header, records));
    }

    // 2 January 1995 to 31 March 2000, and 1 March 2000 to 30 June 2005
    // with another market, type and display multiplier.
    void writeOlderAndNewer()
    {
        // The files overlap from 1 to 31 March 2000. File 1's comment is padded with spaces, and
        // file 2 differs in market, type, multiplier and adjustment date, so the merged header
        // shows which file each field came from.
        m_file1 = writeFile("Data/ASX/OLD.EOD", weekdays(day(1995, 1, 2), day(2000, 3, 31), 0), "OLD",
                            [](EodHeader& h) { tqmain::setFieldText(h.Comments, "  older file  "); });
        m_file2 = writeFile("Data/ASX/NEW.EOD", weekdays(day(2000, 3, 1), day(2005, 6, 30), 900000), "NEW",
                            [](EodHeader& h) {
                                tqmain::setFieldText(h.Market, "NYSE");
                                h.SecurityType = 6;
                                h.DisplayMultiplier = 100;
                                h.AdjustmentDate = 12345;
                            });
    }

    MergeFiles::MergeRequest request(const std::string& newFile) const
    {
        // The request covers each file's whole date range and names MRG as the instrument code.
        // Tests change single fields of it.
        MergeFiles::MergeRequest r;
        r.file1 = m_file1;
        r.file2 = m_file2;
        r.newFile = newFile;
        r.start1 = day(1995, 1, 2);
        r.end1 = day(2000, 3, 31);
        r.start2 = day(2000, 3, 1);
        r.end2 = day(2005, 6, 30);
        r.instrumentCode = "MRG";
        return r;
    }

    std::string m_file1, m_file2;
};

TEST_F(MergeFilesTest, TwoChosenFilesMergeWholeWithFile2WinningOnCommonDaysAndABackupOfFile2)
{
    writeOlderAndNewer();
    const auto file2Before = platform::readFile(m_file2).value();
    frmMergeFiles window;
    EXPECT_EQ(fromQString(window.windowTitle()), "TQ-Data Manager Merge Files");
    EXPECT_EQ(window.labFile1->text(), "<< Select the source file in the merge.");
    tqtest::ScriptedDialogs dialogs;
    // The two answers are used in order: the first by the File 1 picker and the second by the File
    // 2 picker.
    dialogs.answerOpen(m_file1).answerOpen(m_file2);
    window.btnFile1_Click();
    window.btnFile2_Click();
    const auto& asked = dialogs.fileRequests()[0];
    EXPECT_EQ(asked.title, "Merge Data File");
    EXPECT_EQ(asked.filter, "End Of Day(*.EOD)|*.EOD");
    EXPECT_EQ(asked.fileName, "*.EOD");
    EXPECT_EQ(fromQString(window.labFile1->text()), m_file1);
    EXPECT_EQ(window.labFile1FirstDateReqd->text(), "02-Jan-1995");
    EXPECT_EQ(window.labFile2LastDateReqd->text(), "30-Jun-2005");
    // The new file name defaults to file 2. The code, company and comments come from file 1, with
    // the comments trimmed.
    EXPECT_EQ(fromQString(window.txtNewFileName->text()), m_file2);
    EXPECT_EQ(window.txtInstrumentCode->text(), "OLD");
    EXPECT_EQ(window.txtCompanyName->text(), "OLD Ltd");
    EXPECT_EQ(window.txtComments->toPlainText(), "older file");
    window.txtInstrumentCode->setText("BHP");
    window.show();
    tqtest::keepShot(window, "merge-files.png");

    tqtest::ScriptedMessageBox box;
    // Two OK answers: one for the confirmation and one for the success note.
    box.answer(platform::IDOK).answer(platform::IDOK);
    window.btnMerge_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text,
              "About to merge file 1 into file 2. Continue? (Note: A backup for file 2 will be created.)");
    EXPECT_EQ(box.messages()[0].title, "Merge Data Files");
    EXPECT_EQ(box.messages()[1].text, "File 1 has been successfully merged into file 2.");
    EXPECT_EQ(box.messages()[1].title, "Merge Data Files");

    EXPECT_EQ(platform::readFile(m_dir.file("Data/ASX/NEW.BAK")).value(), file2Before);
    const EodHeader header = headerOf(m_file2);
    const auto records = recordsOf(m_file2);
    // 1995-01-02 to 2005-06-30 inclusive, counted in weekdays, so every weekday appears exactly
    // once.
    const int32_t count = GetDaysBetween(day(1995, 1, 2), day(2005, 6, 30));
    EXPECT_EQ(header.RecordCount, count);
    ASSERT_EQ(static_cast<int32_t>(records.size()), count);
    EXPECT_EQ(header.FirstDate, day(1995, 1, 2));
    EXPECT_EQ(header.LastDate, day(2005, 6, 30));
    EXPECT_EQ(tqmain::fieldText(header.Symbol), "BHP");
    EXPECT_EQ(tqmain::fieldText(header.Comments), "older file");
    // Everything else of the header is file 1's.
    EXPECT_EQ(tqmain::fieldText(header.Market), "ASX");
    EXPECT_EQ(header.SecurityType, 1);
    EXPECT_EQ(header.DisplayMultiplier, 1.0f);
    EXPECT_EQ(header.AdjustmentDate, 0);

    int32_t date = day(1995, 1, 2);
    for (const auto& record : records) {
        ASSERT_EQ(record.Date, date);
        // From 1 March 2000 onwards, every record has file 2's volume offset, so file 2 wins on
        // the 23 common weekdays of March 2000.
        EXPECT_EQ(record.Volume >= 900000, date >= day(2000, 3, 1)) << date;
        date = INCDATE(date);
    }
    // The source records come through as stored.
    const auto old = weekdays(day(1995, 1, 2), day(1995, 1, 6), 0);
    // records[4] is Friday 6 January 1995, the fifth weekday, and is compared field by field with
    // the same record rebuilt.
    EXPECT_EQ(records[4].Close, old[4].Close);
    EXPECT_EQ(records[4].OpenInterest, old[4].OpenInterest);
    EXPECT_EQ(fromQString(window.labFile1->text()), m_file1); // a merge keeps the window's choices
}

TEST_F(MergeFilesTest, FailuresShowTheirMessageAndWriteNothing)
{
    writeOlderAndNewer();
    const std::string target = m_dir.file("Data/ASX/OUT.EOD");
    struct Case {
        const char* name;
        std::function<void(MergeFiles::MergeRequest&)> change;
        std::string message;
    };
    // Each case changes one field of an otherwise valid request, and each expects its own message.
    const std::vector<Case> cases = {
        {"start 1 before data", [](auto& r) { r.start1 = day(1994, 12, 30); },
         "The start date in file 1 is before the available data."},
        {"end 1 after data", [](auto& r) { r.end1 = day(2000, 4, 3); },
         "The end date in file 1 is after the available data."},
        {"start 1 after end 1", [](auto& r) { r.start1 = day(2000, 3, 31), r.end1 = day(2000, 3, 30); },
         "The start date is after the last date for file 1."},
        {"start 2 before data", [](auto& r) { r.start2 = day(2000, 2, 29); },
         "The start date in file 2 is before the available data."},
        {"end 2 after data", [](auto& r) { r.end2 = day(2005, 7, 1); },
         "The end date in file 2 is after the available data."},
        {"start 2 after end 2", [](auto& r) { r.start2 = day(2005, 6, 30), r.end2 = day(2005, 6, 29); },
         "The start date is after the last date for file 2."},
        {"unset date", [](auto& r) { r.end2 = 0; }, "Invalid dates for one of the data files."},
        {"date before July 1957", [](auto& r) { r.start1 = 21000; }, "Invalid dates for one of the data files."},
        {"missing file 1", [this](auto& r) { r.file1 = m_dir.file("Data/ASX/GONE.EOD"); },
         "An error has been recorded during the merge.(File 1 could not be opened: " + m_dir.file("Data/ASX/GONE.EOD") +
             ")"},
        {"more than 32767 weekdays", [](auto& r) { r.start1 = day(1957, 7, 1), r.end2 = day(2090, 1, 2); },
         "An error has been recorded during the merge.(The merged file would hold " +
             std::to_string(GetDaysBetween(day(1957, 7, 1), day(2090, 1, 2))) +
             " records, more than the 32767 a file can hold)"},
    };
    for (const auto& c : cases) {
        auto r = request(target);
        c.change(r);
        const auto result = MergeFiles::MergeEodFiles(r);
        EXPECT_EQ(MergeFiles::FailureMessage(result), c.message) << c.name;
        // No case creates the target file.
        EXPECT_FALSE(platform::fileExists(target)) << c.name;
        EXPECT_TRUE(platform::fileExists(m_dir.file("Data/ASX/NEW.BAK"))) << c.name;
    }

    // A fresh window: no file to back up, then the dates are refused, with
    // the stop icon, a beep and the merge's title.
    frmMergeFiles window;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    window.btnMerge_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "Invalid dates for one of the data files.");
    EXPECT_EQ(box.messages()[1].title, "Merge Error");
    EXPECT_EQ(box.messages()[1].style, platform::MB_Critical);
    EXPECT_EQ(box.beeps(), 1);
}

TEST_F(MergeFilesTest, UncoveredWeekdaysArePaddedWithThePreviousCloseAndAReplacedFile1IsBackedUp)
{
    // Mon 6 to Wed 8 March 2000 and Mon 13 to Tue 14 March 2000.
    m_file1 = writeFile("Data/ASX/A.EOD", {makeBar(day(2000, 3, 6), 1, 2, 1, 1.5f, 10, 1),
                                           makeBar(day(2000, 3, 7), 1, 2, 1, 0, 20, 2),
                                           makeBar(day(2000, 3, 8), 1, 2, 0.5f, 1.75f, 30, 3)},
                        "A");
    m_file2 = writeFile("Data/ASX/B.EOD", {makeBar(day(2000, 3, 13), 3, 4, 2, 3.5f, 50, 5),
                                           makeBar(day(2000, 3, 14), 3, 4, 2, 3.25f, 60, 6)},
                        "B");
    const auto file1Before = platform::readFile(m_file1).value();
    // The target is file 1 itself, so file 1 is the file backed up, as A.BAK.
    auto r = request(m_file1);
    r.start1 = day(2000, 3, 6);
    r.end1 = day(2000, 3, 8);
    r.start2 = day(2000, 3, 13);
    r.end2 = day(2000, 3, 14);
    // The 26-letter code is cut to the 20 characters the Symbol field keeps.
    r.instrumentCode = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto result = MergeFiles::MergeEodFiles(r);
    ASSERT_EQ(result.failure, MergeFiles::Merged) << MergeFiles::FailureMessage(result);

    EXPECT_EQ(platform::readFile(m_dir.file("Data/ASX/A.BAK")).value(), file1Before);
    EXPECT_EQ(tqmain::fieldText(headerOf(m_file1).Symbol), "ABCDEFGHIJKLMNOPQRST");
    const auto records = recordsOf(m_file1);
    // The 7 records are Monday 6 to Tuesday 14 March: 6, 7, 8, 9, 10, 13 and 14. Two of them, 9
    // and 10, have no record in either file.
    ASSERT_EQ(records.size(), 7u);
    // A zero close takes the previous one; Thursday and Friday are padded
    // with Wednesday's close and no volume.
    EXPECT_EQ(records[1].Close, 1.5f);
    for (int i : {3, 4}) {
        EXPECT_EQ(records[i].Date, day(2000, 3, 9 + (i - 3)));
        // Padded rows carry TradingFlag 3, and all four prices equal the last close, 1.75.
        EXPECT_EQ(records[i].TradingFlag, 3);
        EXPECT_EQ(records[i].Open, 1.75f);
        EXPECT_EQ(records[i].High, 1.75f);
        EXPECT_EQ(records[i].Low, 1.75f);
        EXPECT_EQ(records[i].Close, 1.75f);
        EXPECT_EQ(records[i].Volume, 0);
        EXPECT_EQ(records[i].OpenInterest, 0);
    }
    EXPECT_EQ(records[5].Close, 3.5f);
    EXPECT_EQ(records[6].Volume, 60);
}

TEST_F(MergeFilesTest, AFirstWeekdayWithoutAPriceIsRefused)
{
    // The header says Monday, the first record is Tuesday's.
    const std::vector<PriceBar> records = {makeBar(day(2000, 3, 7), 1, 2, 1, 1.5f, 10, 1)};
    // The header starts on Monday, but the only record is Tuesday's, so the first weekday of the
    // range has no price.
    m_file1 = writeFile("Data/ASX/A.EOD", records, "A", [](EodHeader& h) { h.FirstDate = day(2000, 3, 6); });
    m_file2 = writeFile("Data/ASX/B.EOD", records, "B");
    auto r = request(m_file2);
    r.start1 = day(2000, 3, 6);
    r.end1 = r.start2 = r.end2 = day(2000, 3, 7);
    const auto before = platform::readFile(m_file2).value();
    EXPECT_EQ(MergeFiles::FailureMessage(MergeFiles::MergeEodFiles(r)),
              "A valid starting price could not be found. Check the files for valid price data using the Add/Edit "
              "function.");
    // File 2, the target, is left byte for byte as it was.
    EXPECT_EQ(platform::readFile(m_file2).value(), before);
}

TEST_F(MergeFilesTest, DatePicksAndCancelledChoices)
{
    writeOlderAndNewer();
    frmMergeFiles window;
    int32_t pick = day(2000, 3, 31); // a Friday
    // The calendar is replaced by a lambda that sets CalendarResultDate directly. A result of 0
    // stands for a cancelled pick.
    window.ShowCalendar = [&] { programState().CalendarResultDate = pick; };
    window.btnFile1LastDateReqd_Click();
    EXPECT_EQ(window.labFile1LastDateReqd->text(), "31-Mar-2000");
    // File 2's first date follows file 1's end, moving to the next weekday: Friday 31 March
    // becomes Monday 3 April.
    EXPECT_EQ(window.file2FirstDate(), day(2000, 4, 3));
    EXPECT_EQ(window.labFile2FirstDateReqd->text(), "03-Apr-2000");
    pick = 0; // cancelled: the date stays
    window.btnFile1LastDateReqd_Click();
    EXPECT_EQ(window.file1LastDate(), day(2000, 3, 31));
    EXPECT_EQ(window.file2FirstDate(), day(2000, 4, 3));

    tqtest::ScriptedDialogs dialogs;
    dialogs.answerOpen(m_file2).answerOpen(std::nullopt);
    // Choosing file 2 resets its dates to the file's own range. The second answer cancels the File
    // 1 picker, which leaves its label unchanged.
    window.btnFile2_Click(); // file 2's own dates replace the picked ones
    EXPECT_EQ(window.file2FirstDate(), day(2000, 3, 1));
    EXPECT_EQ(window.file2LastDate(), day(2005, 6, 30));
    window.btnFile1_Click(); // cancelled
    EXPECT_EQ(window.labFile1->text(), "<< Select the source file in the merge.");

    // Cancelling the question changes nothing, not even the backup.
    tqtest::ScriptedMessageBox box;
    // IDCANCEL on the confirmation stops the merge before any backup is made.
    box.answer(platform::IDCANCEL);
    window.btnMerge_Click();
    EXPECT_FALSE(platform::fileExists(m_dir.file("Data/ASX/NEW.BAK")));
}

// A new file name typed without a folder lands beside file 2, where the
// main window lists it; a weekend record has no weekday of its own and is
// left out with a note instead of taking Friday's place.
TEST_F(MergeFilesTest, ATypedNameLandsBesideFile2AndWeekendRecordsAreLeftOut)
{
    // File 1: Monday 6 to Friday 17 March 2000, with a stray Saturday 11th.
    auto older = weekdays(day(2000, 3, 6), day(2000, 3, 17), 0);
    // Index 5 follows Friday 10 March, so the Saturday record sits between Friday and Monday. Its
    // prices of 99 would show if it replaced a weekday.
    older.insert(older.begin() + 5, makeBar(day(2000, 3, 11), 99, 99, 99, 99, 7, 0));
    m_file1 = writeFile("Data/ASX/OLD.EOD", older, "OLD");
    m_file2 = writeFile("Data/ASX/NEW.EOD", weekdays(day(2000, 3, 13), day(2000, 3, 24), 900000), "NEW");
    frmMergeFiles window;
    window.show();
    tqtest::ScriptedDialogs dialogs;
    dialogs.answerOpen(m_file1).answerOpen(m_file2);
    QTest::mouseClick(window.btnFile1, Qt::LeftButton);
    QTest::mouseClick(window.btnFile2, Qt::LeftButton);
    window.txtNewFileName->selectAll();
    // The default file 2 path is cleared and a bare name is typed in its place.
    QTest::keyClick(window.txtNewFileName, Qt::Key_Delete);
    QTest::keyClicks(window.txtNewFileName, "MERGED.EOD");

    tqtest::ScriptedMessageBox box;
    // Three OK answers: confirmation, success, and the note about the weekend record.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    QTest::mouseClick(window.btnMerge, Qt::LeftButton);
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[1].text, "File 1 has been successfully merged into file 2.");
    EXPECT_EQ(box.messages()[2].text, "1 record dated on a Saturday or Sunday was not merged: 11-Mar-2000.");
    EXPECT_EQ(box.messages()[2].title, "Merge Data Files");
    EXPECT_EQ(platform::msgIcon(box.messages()[2].style), platform::MB_Information);
    tqtest::keepShot(window, "merge-typed-name.png");

    const std::string merged = m_dir.file("Data/ASX/MERGED.EOD");
    ASSERT_TRUE(platform::fileExists(merged));
    // Nothing lands in the fixture's root directory, because the bare name was resolved beside
    // file 2.
    EXPECT_TRUE(platform::paths::list(m_dir.path(), "*.EOD").empty());
    const auto records = recordsOf(merged);
    // 15 is the number of weekdays from 6 to 24 March 2000.
    ASSERT_EQ(records.size(), 15u);
    // Friday 10 March keeps its own record.
    EXPECT_EQ(records[4].Date, day(2000, 3, 10));
    EXPECT_EQ(records[4].Close, older[4].Close);
    for (const auto& record : records)
        EXPECT_NE(record.Close, 99.0f) << record.Date;
}

} // namespace
