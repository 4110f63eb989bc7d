/*
 * Checks ApplyShareAdjustment and AdjustmentFactor. ApplyShareAdjustment rewrites an EOD price
 * file so that every record up to a date is scaled by a factor, and AdjustmentFactor turns a
 * corporate action's two numbers into that factor. The expected values show that prices are
 * multiplied by the factor and volumes divided by it. They also show that the header is stamped
 * with a flag, the date and the factor, and that the date is passed by reference. The fourth
 * argument asks for a .BAK copy of the file as it was. The fifth decides whether a date outside
 * the file is reported as an error or taken as the last date.
 */
#include "DataManagerFixture.h"

#include <datamanager/ShareAdjustment.h>

#include <platform/msgbox.h>
#include <platform/testing/killing.h>

#include <cmath>

using namespace ShareAdjustment;
using tqtest::runKilledAt;

namespace {

// Adds only the March file maker to the shared fixture, which supplies m_dir, writeEod, recordsOf,
// headerOf and day.
class ShareAdjustmentTest : public DataManagerFixture {
protected:
    // Ten weekdays from Monday 1 March 2004: closes 10.5 to 19.5, volumes
    // 1000 to 1009.
    std::string writeMarch(const std::string& relative = "Data/ASX/BHP.EOD")
    {
        // The default path puts the file in Data/ASX, so its backup is expected beside it as
        // BHP.BAK, with the same name and the extension swapped.
        return writeEod(relative, tqmain::fixture::weekdayRecords(day(2004, 3, 1), 10));
    }
};

// The expected factors read as follows: a split of 6 for 3 gives 3/6 = 0.5, a bonus of 2 on 15
// gives 15/(15+2), and a consolidation of 1 for 8 gives 8/1. A price multiple is its first number
// as it stands, and the second number (99) plays no part.
TEST(AdjustmentFactorTable, OffersAndMultiplesBecomeOneFactor)
{
    EXPECT_EQ(AdjustmentFactor(ShareSplit, 6, 3), 0.5f);
    EXPECT_EQ(AdjustmentFactor(BonusIssue, 2, 15), 15.0f / 17.0f);
    EXPECT_EQ(AdjustmentFactor(Consolidation, 1, 8), 8.0f);
    EXPECT_EQ(AdjustmentFactor(PriceMultiple, 0.25f, 99), 0.25f);
}

// Halving at 3 March scales the records of 1 to 3 March and leaves the 4th onward alone, so the
// adjustment date itself is included.
TEST_F(ShareAdjustmentTest, AdjustsUpToTheDateOnceAndKeepsABackup)
{
    const std::string path = writeMarch();
    const std::string before = m_dir.read("Data/ASX/BHP.EOD");
    int32_t date = day(2004, 3, 3);
    {
        tqtest::ScriptedMessageBox quiet;
        // The backup flag is set, so the file as it was before this call must turn up as BHP.BAK.
        ASSERT_TRUE(ApplyShareAdjustment(path, date, 0.5f, true, true));
    }
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.BAK"), before);
    const auto records = recordsOf(path);
    ASSERT_EQ(records.size(), 10u);
    // Close 10.5 x 0.5 = 5.25 and volume 1000 / 0.5 = 2000: prices take the factor and volumes its
    // inverse.
    EXPECT_EQ(records[0].Close, 5.25f);
    EXPECT_EQ(records[0].Open, 5.0f);
    EXPECT_EQ(records[0].Volume, 2000);
    EXPECT_EQ(records[2].Close, 6.25f); // the record of the date itself
    EXPECT_EQ(records[2].OpenInterest, 4);
    EXPECT_EQ(records[3].Close, 13.5f); // after it: untouched
    EXPECT_EQ(records[3].Volume, 1003);
    const EodHeader header = headerOf(path);
    // The header keeps -1 as the adjusted flag together with the date and the factor, which is
    // what lets a repeat of the same adjustment be recognised.
    EXPECT_EQ(header.AdjustedFlag, -1);
    EXPECT_EQ(header.AdjustmentDate, day(2004, 3, 3));
    EXPECT_EQ(header.AdjustmentFactor, 0.5f);
    EXPECT_EQ(header.RecordCount, 10);

    // The same adjustment again changes nothing, not even the backup.
    const std::string once = m_dir.read("Data/ASX/BHP.EOD");
    // A second call with the same date and factor must do nothing: no rewrite, no fresh backup
    // over the first one, and no dialog.
    tqtest::ScriptedMessageBox none;
    EXPECT_TRUE(ApplyShareAdjustment(path, date, 0.5f, true, true));
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), once);
    // The backup still holds the unadjusted file, not the once-adjusted one.
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.BAK"), before);
    EXPECT_TRUE(none.messages().empty());
}

// Factor 2 halves volumes: 1001, 1003 and 1005 give 500.5, 501.5 and 502.5, which round to the
// even neighbours 500, 502 and 502.
TEST_F(ShareAdjustmentTest, VolumesRoundHalfToEvenAndAWeekendDateTakesTheMondayToo)
{
    std::vector<EodRecord> records;
    const int32_t monday = day(2004, 3, 1);
    const int32_t volumes[] = {1001, 1003, 1005, 999, 7, 8, 9};
    for (int i = 0; i < 7; ++i) {
        // The first five bars are Monday 1 to Friday 5 March; the last two skip the weekend and
        // fall on Monday 8 and Tuesday 9.
        const int32_t date = i < 5 ? monday + i : monday + i + 2;
        records.push_back(tqmain::fixture::makeBar(date, 10, 10, 10, 10, volumes[i], 0));
    }
    const std::string path = writeEod("Data/ASX/VOL.EOD", records, "VOL");
    int32_t saturday = day(2004, 3, 6);
    // Saturday 6 March has no record, so the pass also adjusts the first record after it, Monday
    // the 8th, and stops there; no backup is asked for.
    ASSERT_TRUE(ApplyShareAdjustment(path, saturday, 2.0f, false, true));
    const auto adjusted = recordsOf(path);
    EXPECT_EQ(adjusted[0].Volume, 500);
    EXPECT_EQ(adjusted[1].Volume, 502);
    EXPECT_EQ(adjusted[2].Volume, 502);
    EXPECT_EQ(adjusted[5].Volume, 4); // Monday the 8th: the record that stops the pass
    EXPECT_EQ(adjusted[5].Close, 20.0f);
    // Tuesday the 9th lies past the stopping record and keeps its volume of 9.
    EXPECT_EQ(adjusted[6].Volume, 9);
    EXPECT_FALSE(platform::fileExists(m_dir.file("Data/ASX/VOL.BAK")));
}

TEST_F(ShareAdjustmentTest, AMissingFileIsTheWantedStateAndNothingIsMade)
{
    tqtest::ScriptedMessageBox none;
    int32_t date = day(2004, 3, 3);
    // A missing file counts as success, and the call must not create it.
    EXPECT_TRUE(ApplyShareAdjustment(m_dir.file("Data/ASX/NONE.EOD"), date, 0.5f, true, true));
    EXPECT_FALSE(platform::paths::exists(m_dir.file("Data/ASX/NONE.EOD")));
    EXPECT_TRUE(none.messages().empty());
}

TEST_F(ShareAdjustmentTest, DatesOutsideTheFileAreReportedOrTakenAsTheLastDate)
{
    const std::string path = writeMarch();
    const std::string before = m_dir.read("Data/ASX/BHP.EOD");
    // Each row holds a date outside the file's span of 1 to 12 March and the date error it must
    // raise.
    struct Row {
        int32_t date;
        const char* message;
    } rows[] = {{day(2004, 3, 20), "The adjustment date is after the last date in the file."},
                {day(2004, 2, 27), "No data exist prior to this the adjustment date."}};
    for (const auto& row : rows) {
        tqtest::ScriptedMessageBox box;
        // Two OK answers are scripted: one for the date error and one for the file error that
        // follows it.
        box.answer(platform::IDOK).answer(platform::IDOK);
        int32_t date = row.date;
        EXPECT_FALSE(ApplyShareAdjustment(path, date, 0.5f, true, true));
        ASSERT_EQ(box.messages().size(), 2u);
        EXPECT_EQ(box.messages()[0].text, row.message);
        EXPECT_EQ(box.messages()[0].title, "Date Error");
        // The date check fails before any record is touched, so the file error names record 0.
        EXPECT_EQ(box.messages()[1].text, "Error adjusting file " + path + " at record 0");
        EXPECT_EQ(box.messages()[1].title, "File Error");
        // Only one beep sounds across both dialogs.
        EXPECT_EQ(box.beeps(), 1);
        EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), before);
        // A refused adjustment leaves no backup, even though one was asked for.
        EXPECT_FALSE(platform::fileExists(m_dir.file("Data/ASX/BHP.BAK")));
    }

    // Quietly, a later date adjusts the whole file.
    tqtest::ScriptedMessageBox none;
    int32_t date = day(2004, 3, 20);
    // With reporting off, the 20th is accepted and the date variable is rewritten to the file's
    // last date, 12 March, while the header keeps the requested date.
    ASSERT_TRUE(ApplyShareAdjustment(path, date, 0.5f, true, false));
    EXPECT_EQ(date, day(2004, 3, 12));
    EXPECT_EQ(headerOf(path).AdjustmentDate, day(2004, 3, 20));
    // The last record, close 19.5, is halved, so the whole file was scaled.
    EXPECT_EQ(recordsOf(path)[9].Close, 19.5f / 2);
    EXPECT_TRUE(none.messages().empty());
}

TEST_F(ShareAdjustmentTest, AnOlderAdjustmentIsAskedForAndNoKeepsTheFile)
{
    const std::string path = writeMarch();
    int32_t newer = day(2004, 3, 10);
    // The first adjustment is dated 10 March, so a later call dated earlier triggers the question.
    ASSERT_TRUE(ApplyShareAdjustment(path, newer, 0.5f, false, false));
    const std::string adjusted = m_dir.read("Data/ASX/BHP.EOD");

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO);
    int32_t older = day(2004, 3, 5);
    // Answering No leaves the file exactly as it was, yet the call still returns true.
    EXPECT_TRUE(ApplyShareAdjustment(path, older, 0.5f, true, false));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The last adjustment to " + path + "\r\nwas dated 10-Mar-2004. The system is "
                                      "trying to adjust\r\nolder historical data up to 05-Mar-2004. Continue to adjust?\r\n");
    EXPECT_EQ(box.messages()[0].title, "Adjust Data");
    // No is the default button, so pressing Enter keeps the newer adjustment.
    EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo | platform::MB_DefaultButton2 | platform::MB_Information);
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), adjusted);

    // Yes lays the older one over it; a date of 30000 or less never asks.
    box.clear();
    box.answer(platform::IDYES);
    // Yes applies factor 2 on top of the earlier 0.5, so the first close goes 10.5 x 0.5 x 2 =
    // 10.5, and the header now carries the older date.
    ASSERT_TRUE(ApplyShareAdjustment(path, older, 2.0f, false, false));
    EXPECT_EQ(headerOf(path).AdjustmentDate, older);
    EXPECT_EQ(recordsOf(path)[0].Close, 10.5f);
    box.clear();
    int32_t early = 30000; // before the file, so quietly refused
    EXPECT_FALSE(ApplyShareAdjustment(path, early, 0.5f, false, false));
    EXPECT_TRUE(box.messages().empty());
}

// Each of these factors must be refused with one error dialog and the file left unchanged. For
// example, 1e38 times a close of 10.5 exceeds the largest float, and zero would leave volumes to
// be divided by zero.
TEST_F(ShareAdjustmentTest, AFactorThatWouldDestroyThePricesIsRefused)
{
    const std::string path = writeMarch();
    const std::string before = m_dir.read("Data/ASX/BHP.EOD");
    for (const float factor : {0.0f, -2.0f, std::nanf(""), 1e38f}) {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        int32_t date = day(2004, 3, 5);
        EXPECT_FALSE(ApplyShareAdjustment(path, date, factor, false, true)) << factor;
        ASSERT_EQ(box.messages().size(), 1u) << factor;
        // rfind with position 0 only checks that the text begins with the prefix; the record at
        // which the refusal happens is left open.
        EXPECT_EQ(box.messages()[0].text.rfind("Error adjusting file " + path + " at record ", 0), 0u);
        EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), before) << factor;
    }
}

// A kill at any moment of an adjustment leaves the old file or the adjusted
// one, and the backup, when there is one, is whole.
TEST_F(ShareAdjustmentTest, AKillLeavesTheOldFileOrTheNewOne)
{
    const std::string path = writeMarch();
    const std::string before = m_dir.read("Data/ASX/BHP.EOD");
    // Dialogs are silenced inside the lambda, so no message waits for an answer while a run is
    // being killed.
    auto adjust = [&] {
        platform::SilentMessageHandler quiet;
        platform::ScopedMessageHandler handler(&quiet);
        int32_t date = day(2004, 3, 5);
        ApplyShareAdjustment(path, date, 0.5f, true, false);
    };
    // Kill point 0 lets the adjustment finish and counts its file changes; its result is the
    // adjusted content that a killed run may also leave.
    const auto whole = runKilledAt(0, adjust);
    ASSERT_TRUE(whole.failure.empty()) << whole.failure;
    const std::string after = m_dir.read("Data/ASX/BHP.EOD");
    ASSERT_NE(after, before);
    // More than two changes means the loop below has intermediate points to stop at, not just the
    // start and the end.
    ASSERT_GT(whole.fileChanges, 2);

    for (int killAt = 1; killAt <= whole.fileChanges; ++killAt) {
        // Each run starts from the original file with no backup, just as the first run did.
        m_dir.write("Data/ASX/BHP.EOD", before);
        platform::removeFile(m_dir.file("Data/ASX/BHP.BAK"));
        const auto run = runKilledAt(killAt, adjust);
        ASSERT_TRUE(run.failure.empty()) << run.failure;
        ASSERT_TRUE(run.killed) << killAt;
        const std::string left = m_dir.read("Data/ASX/BHP.EOD");
        // Whatever the kill point, the file must be either the old content or the fully adjusted
        // content, never something in between.
        EXPECT_TRUE(left == before || left == after) << "killed at change " << killAt;
        if (platform::fileExists(m_dir.file("Data/ASX/BHP.BAK"))) {
            EXPECT_EQ(m_dir.read("Data/ASX/BHP.BAK"), before) << "killed at change " << killAt;
        }
    }
}

} // namespace
