// Whole-file repair, slicing, adjustment, copying, the date report and the
// backward expansion of end-of-day files.

#include "fixture.h"

#include "DayArray.h"
#include "Helpers.h"

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>

#include <platform/test_faults.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

using namespace tqprocessdata::Internal;
using namespace pdtest;

// Date serials count days, so +1 is Tuesday 5 March, +7 is Monday 11 March and +11 is Friday 15
// March.
const int32_t kMon4Mar2024 = tqdates::DateSerial(2024, 3, 4);

class DayArrayFiles : public ::testing::Test {
protected:
    std::string file(const std::string& name = "BHP.EOD") const { return m_dir.file(name); }
    // Two weeks of records from Monday 4 March 2024, closes 10 to 19.
    std::vector<EodRecord> twoWeeks() const { return weekdays(kMon4Mar2024, 10); }

    tqtest::TempDir m_dir;
};

// After the swap and the erase, the file holds 9 records: Mon 4, Tue 12, Thu 7, Fri 8, Mon 11, Tue
// 5, Wed 13, Thu 14 and Fri 15. Repair must order them onto the 10 weekdays from Mon 4 to Fri 15.
// Given 0 as its second argument, it leaves no backup.
TEST_F(DayArrayFiles, RepairPutsEachRecordOnItsWeekdayAndFillsHoles)
{
    auto records = twoWeeks();
    auto header = headerFor(records);
    std::swap(records[1], records[6]);   // out of order
    records.erase(records.begin() + 2);  // no Wednesday 6 March
    header.RecordCount = static_cast<int32_t>(records.size());
    writeEod(file(), header, records);

    EXPECT_EQ(TQRepairEODFile(file().c_str(), 0), 10);
    auto repaired = readEod(file());
    EXPECT_EQ(repaired.header.RecordCount, 10);
    EXPECT_EQ(repaired.header.FirstDate, kMon4Mar2024);
    EXPECT_EQ(repaired.header.LastDate, kMon4Mar2024 + 11);
    ASSERT_EQ(repaired.records.size(), 10u);
    auto expected = twoWeeks();
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(repaired.records[i].Date, expected[i].Date) << i;
    // The missing Wednesday is filled with flag 0, the previous day's close (Tuesday's 11) and
    // volume 0.
    EXPECT_EQ(repaired.records[2].TradingFlag, 0);
    EXPECT_EQ(repaired.records[2].Close, 11.0f); // Tuesday's close
    EXPECT_EQ(repaired.records[2].Volume, 0);
    EXPECT_EQ(repaired.records[6].Close, 16.0f);
    EXPECT_FALSE(platform::fileExists(file("BHP.BAK")));
}

// Monday's prices are all 0, so repair starts at Tuesday 5 March and keeps 9 records. With 1 as
// the second argument, a .BAK holds the original.
TEST_F(DayArrayFiles, RepairStartsAtTheFirstUsableRecord)
{
    auto records = twoWeeks();
    // Prices of zero make Monday's record unusable, although its volume is 100.
    records[0] = EodRecord{1, records[0].Date, 0, 0, 0, 0, 100, 0};
    writeEod(file(), records);
    EXPECT_EQ(TQRepairEODFile(file().c_str(), 1), 9);
    auto repaired = readEod(file());
    EXPECT_EQ(repaired.header.FirstDate, kMon4Mar2024 + 1);
    EXPECT_EQ(repaired.records.front().Close, 11.0f);
    // The backup holds the file as it was.
    EXPECT_EQ(readEod(file("BHP.BAK")).header.RecordCount, 10);
}

TEST_F(DayArrayFiles, RepairDropsNegativePricesAndLeavesASoundFileAndItsBackupAlone)
{
    // A sound file: nothing to write, so no backup beside it.
    writeEod(file(), twoWeeks());
    const std::string sound = m_dir.read("BHP.EOD");
    // A file needing no repair still returns its record count, 10, and its bytes stay the same.
    EXPECT_EQ(TQRepairEODFile(file().c_str(), 1), 10);
    EXPECT_EQ(m_dir.read("BHP.EOD"), sound);
    EXPECT_FALSE(platform::fileExists(file("BHP.BAK")));

    // A negative low on Wednesday: the day is refilled from Tuesday's close.
    auto records = twoWeeks();
    // A low of -3 makes Wednesday unusable, so it is refilled like a hole: its low and close both
    // become Tuesday's 11.
    records[2].Low = -3;
    writeEod(file(), records);
    EXPECT_EQ(TQRepairEODFile(file().c_str(), 1), 10);
    auto repaired = readEod(file());
    ASSERT_EQ(repaired.records.size(), 10u);
    EXPECT_EQ(repaired.records[2].Date, records[2].Date);
    EXPECT_EQ(repaired.records[2].Low, 11.0f);
    EXPECT_EQ(repaired.records[2].Close, 11.0f);
    EXPECT_EQ(repaired.records[2].TradingFlag, 0);
    for (const auto& record : repaired.records)
        EXPECT_TRUE(record.Low >= 0 && record.Low <= record.High) << record.Date;
    EXPECT_EQ(readEod(file("BHP.BAK")).records[2].Low, -3.0f);
}

// A repair that cannot be written changes nothing, no backup included, and
// says why in errno: the caller tells a damaged file (0) from a failed
// write.
TEST_F(DayArrayFiles, ARepairThatCannotBeWrittenLeavesTheFileAndItsBackupAsTheyWere)
{
    // Two write failures share one check: a file mode of 0444 must give EACCES, and a write
    // failure injected as ENOSPC must give ENOSPC.
    auto records = twoWeeks();
    records.erase(records.begin() + 2); // a hole to repair
    auto header = headerFor(records);
    header.RecordCount = static_cast<int32_t>(records.size());
    const struct {
        const char* name;
        int mode;
        int injected;
        int error;
    } rows[] = {{"read-only", 0444, 0, EACCES}, {"a full disk", 0644, ENOSPC, ENOSPC}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeEod(file(), header, records);
        // A backup left by an earlier run must also survive the failed repair unchanged.
        m_dir.write("BHP.BAK", "older backup");
        const std::string before = m_dir.read("BHP.EOD");
        ::chmod(file().c_str(), static_cast<mode_t>(row.mode));
        {
            // The injected failure ends at the closing brace, so the reads that follow work
            // normally.
            std::optional<platform::ScopedWriteFailure> full;
            if (row.injected != 0)
                full.emplace(row.injected);
            // errno is preset to -1 so the check sees a value the repair set, not one left from an
            // earlier call.
            errno = -1;
            EXPECT_EQ(TQRepairEODFile(file().c_str(), 1), 0);
            EXPECT_EQ(errno, row.error);
        }
        EXPECT_EQ(m_dir.read("BHP.EOD"), before);
        EXPECT_EQ(m_dir.read("BHP.BAK"), "older backup");
        ::chmod(file().c_str(), 0644);
    }
    // A file it cannot read leaves errno 0.
    m_dir.write("BHP.EOD", "short");
    errno = -1;
    EXPECT_EQ(TQRepairEODFile(file().c_str(), 1), 0);
    EXPECT_EQ(errno, 0);
}

TEST_F(DayArrayFiles, FilesWithoutAWholeRecordAreLeftAlone)
{
    auto bytes = eodFileBytes(headerFor(twoWeeks()), twoWeeks());
    // The file is cut mid-way. Repair, slice and adjust must each return 0 and leave every byte as
    // it was, and a missing file also gives 0.
    bytes.resize(1337);
    auto content = std::string(bytes.begin(), bytes.end());
    m_dir.write("BHP.EOD", content);
    EXPECT_EQ(TQRepairEODFile(file().c_str(), 0), 0);
    EXPECT_EQ(TQSliceEODFile(file().c_str(), 0, 0, 0), 0);
    EXPECT_EQ(TQAdjustEODFile(file().c_str(), 0, 0, 0.5f), 0);
    EXPECT_EQ(TQRepairEODFile(file("missing.EOD").c_str(), 0), 0);
    EXPECT_EQ(m_dir.read("BHP.EOD"), content);
}

TEST_F(DayArrayFiles, SliceKeepsTheRangeOnItsWeekdays)
{
    writeEod(file(), twoWeeks());
    // A range of 0 to 0 keeps the whole file, 10 records.
    EXPECT_EQ(TQSliceEODFile(file().c_str(), 0, 0, 0), 10);
    EXPECT_EQ(readEod(file()).header.RecordCount, 10);

    // Wed 6 to Mon 11 keeps Wed, Thu, Fri and Mon, so 4 records, with the first close 12. With 1
    // as the last argument, the .BAK keeps all 10.
    EXPECT_EQ(TQSliceEODFile(file().c_str(), kMon4Mar2024 + 2, kMon4Mar2024 + 7, 1), 4); // Wed to Mon
    auto sliced = readEod(file());
    EXPECT_EQ(sliced.header.FirstDate, kMon4Mar2024 + 2);
    EXPECT_EQ(sliced.header.LastDate, kMon4Mar2024 + 7);
    EXPECT_EQ(sliced.records.front().Close, 12.0f);
    EXPECT_EQ(readEod(file("BHP.BAK")).header.RecordCount, 10);

    auto before = m_dir.read("BHP.EOD");
    // A range past the file's last date returns 0 and writes nothing.
    EXPECT_EQ(TQSliceEODFile(file().c_str(), kMon4Mar2024 + 30, kMon4Mar2024 + 40, 0), 0);
    EXPECT_EQ(m_dir.read("BHP.EOD"), before);
}

TEST_F(DayArrayFiles, SliceKeepsOneRecordPerWeekdayAcrossAHole)
{
    auto records = twoWeeks();
    records[4].Close = records[4].Open = records[4].High = records[4].Low = 0; // Friday 8 March unusable
    writeEod(file(), records);
    // Thu 7 to Tue 12 spans four weekdays: Thu, Fri, Mon and Tue. The unusable Friday still takes
    // a slot, with flag 0 and Thursday's close of 13.
    EXPECT_EQ(TQSliceEODFile(file().c_str(), kMon4Mar2024 + 3, kMon4Mar2024 + 8, 0), 4);
    auto sliced = readEod(file());
    ASSERT_EQ(sliced.records.size(), 4u);
    EXPECT_EQ(sliced.records[1].Date, kMon4Mar2024 + 4);
    EXPECT_EQ(sliced.records[1].TradingFlag, 0);
    EXPECT_EQ(sliced.records[1].Close, 13.0f); // Thursday's close carried
    EXPECT_EQ(sliced.records[2].Date, kMon4Mar2024 + 7);
    // The weekday count between the header's dates must equal the record count, 4.
    EXPECT_EQ(tqdates::GetDaysBetween(wholeDay(sliced.header.FirstDate), wholeDay(sliced.header.LastDate)), 4);
}

TEST_F(DayArrayFiles, AdjustScalesTheRangeAndRecordsTheFactor)
{
    writeEod(file(), twoWeeks());
    // The range ends on Saturday 9 March: Monday 11 March keeps its prices.
    EXPECT_EQ(TQAdjustEODFile(file().c_str(), 0, kMon4Mar2024 + 5, 0.5f), 5);
    auto adjusted = readEod(file());
    EXPECT_EQ(adjusted.records[0].Close, 5.0f);
    EXPECT_EQ(adjusted.records[0].Open, 5.0f);
    EXPECT_EQ(adjusted.records[0].Volume, 2000);
    EXPECT_EQ(adjusted.records[4].Close, 7.0f);
    EXPECT_EQ(adjusted.records[5].Close, 15.0f);
    EXPECT_EQ(adjusted.records[5].Volume, 1000);
    // The header records the given end date, the factor 0.5 and an adjusted flag of -1.
    EXPECT_EQ(adjusted.header.AdjustmentDate, kMon4Mar2024 + 5);
    EXPECT_EQ(adjusted.header.AdjustmentFactor, 0.5f);
    EXPECT_EQ(adjusted.header.AdjustedFlag, -1);
    EXPECT_EQ(readEod(file("BHP.BAK")).records[0].Close, 10.0f);
}

TEST_F(DayArrayFiles, AdjustRefusesAZeroFactor)
{
    writeEod(file(), twoWeeks());
    auto before = m_dir.read("BHP.EOD");
    // The single OK answers the one message the refusal shows.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(TQAdjustEODFile(file().c_str(), 0, 0, 0.0f), 0);
    expectMessages(box, {{"An adjustment factor of 0 can not be applied to " + file() + ".", "File Error"}}, "zero");
    EXPECT_EQ(m_dir.read("BHP.EOD"), before);
    EXPECT_FALSE(platform::fileExists(file("BHP.BAK")));
}

TEST_F(DayArrayFiles, CopyPasteReplacesTheDaysOfTheSource)
{
    writeEod(file(), twoWeeks());
    // The source covers Wed 6 to Fri 8 with closes of 110 to 112. The paste replaces records 2 to
    // 4 only, so Tuesday's 11 and Monday 11's 15 remain.
    auto source = weekdays(kMon4Mar2024 + 2, 3); // Wednesday to Friday, closes 10 to 12
    for (auto& r : source)
        r.Close += 100;
    writeEod(file("SRC.EOD"), source);
    EXPECT_EQ(CopyPasteData(file("SRC.EOD").c_str(), file().c_str()), 3);
    auto pasted = readEod(file());
    EXPECT_EQ(pasted.header.RecordCount, 10);
    EXPECT_EQ(pasted.records[1].Close, 11.0f);
    EXPECT_EQ(pasted.records[2].Close, 110.0f);
    EXPECT_EQ(pasted.records[4].Close, 112.0f);
    EXPECT_EQ(pasted.records[5].Close, 15.0f);
    EXPECT_TRUE(platform::fileExists(file("BHP.BAK")));
}

TEST_F(DayArrayFiles, CopyPasteRefusesASourceOutsideThePasteFile)
{
    writeEod(file(), twoWeeks());
    // The source's first day, Sunday 3 March, comes before the paste file's first date, Monday 4
    // March.
    writeEod(file("SRC.EOD"), weekdays(kMon4Mar2024 - 1, 3));
    auto before = m_dir.read("BHP.EOD");
    tqtest::ScriptedMessageBox box;
    // Two OKs answer the two messages below: the date-range error and the invalid-source error.
    box.answer(platform::IDOK).answer(platform::IDOK);
    EXPECT_EQ(CopyPasteData(file("SRC.EOD").c_str(), file().c_str()), 0);
    m_dir.write("SHORT.EOD", "tiny");
    EXPECT_EQ(CopyPasteData(file("SHORT.EOD").c_str(), file().c_str()), 0);
    expectMessages(box,
                   {{"The dates for the copied data is outside the date range of the paste file.",
                     "Copy and Paste Error"},
                    {"Error File " + file("SHORT.EOD") + " does not contain valid data.", "Copy and Paste Error"}},
                   "copy");
    EXPECT_EQ(m_dir.read("BHP.EOD"), before);
}

TEST_F(DayArrayFiles, ReportAppendsOneLinePerFile)
{
    writeEod(file(), twoWeeks());
    writeEod(file("RIO.EOD"), weekdays(kMon4Mar2024, 3));
    for (const char* name : {"BHP.EOD", "RIO.EOD", "BHP.EOD"})
        EXPECT_EQ(TQEODReportFileDates(file(name).c_str(), file("report.txt").c_str()), -1);
    // A missing file returns 0 and adds no line.
    EXPECT_EQ(TQEODReportFileDates(file("missing.EOD").c_str(), file("report.txt").c_str()), 0);
    auto first = std::to_string(kMon4Mar2024);
    EXPECT_EQ(m_dir.read("report.txt"),
              file("BHP.EOD") + ", " + first + ", " + std::to_string(kMon4Mar2024 + 11) + ", 10\r\n"
                  + file("RIO.EOD") + ", " + first + ", " + std::to_string(kMon4Mar2024 + 2) + ", 3\r\n"
                  + file("BHP.EOD") + ", " + first + ", " + std::to_string(kMon4Mar2024 + 11) + ", 10\r\n");
}

// A report marked read-only is refused whoever runs the library, and keeps
// what it held.
TEST_F(DayArrayFiles, ReportRefusesAReadOnlyReport)
{
    writeEod(file(), twoWeeks());
    const std::string report = m_dir.write("report.txt", "kept\r\n");
    ::chmod(report.c_str(), 0444);
    errno = 0;
    EXPECT_EQ(TQEODReportFileDates(file().c_str(), report.c_str()), 0);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(m_dir.read("report.txt"), "kept\r\n");
    ::chmod(report.c_str(), 0644);
}

TEST_F(DayArrayFiles, ExpandPadsBackToTheNewFirstDate)
{
    writeEod(file(), twoWeeks());
    // Saturday 2 March is earlier than the first record, but no weekday lies between them, so the
    // expand returns 0 and the file is unchanged.
    EXPECT_EQ(TQExpandEODFile(file().c_str(), kMon4Mar2024 - 2), 0); // the Saturday before: nothing to add
    EXPECT_EQ(readEod(file()).header.RecordCount, 10);
    // Saturday 24 February pads from Monday 26 February. That adds 5 records with flag 3 and the
    // first record's close of 10, and the call returns -1.
    EXPECT_EQ(TQExpandEODFile(file().c_str(), kMon4Mar2024 - 9), -1); // a Saturday: from the Monday after
    auto expanded = readEod(file());
    EXPECT_EQ(expanded.header.RecordCount, 15);
    EXPECT_EQ(expanded.header.FirstDate, kMon4Mar2024 - 7);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(expanded.records[static_cast<std::size_t>(i)].TradingFlag, 3);
        EXPECT_EQ(expanded.records[static_cast<std::size_t>(i)].Close, 10.0f);
    }
    // The original Monday record follows the padding with its flag 1.
    EXPECT_EQ(expanded.records[5].TradingFlag, 1);
    EXPECT_EQ(TQExpandEODFile(file("missing.EOD").c_str(), kMon4Mar2024), 0);

    // A Sunday counts as a weekday of its own week in the weekday count; the
    // padding still starts on the Monday after it and meets the first record.
    EXPECT_EQ(TQExpandEODFile(file().c_str(), kMon4Mar2024 - 15), -1);
    expanded = readEod(file());
    EXPECT_EQ(expanded.header.RecordCount, 20);
    EXPECT_EQ(expanded.header.FirstDate, kMon4Mar2024 - 14);
    EXPECT_EQ(eodShape(expanded.size, expanded.header), EodShape::Sound);
    for (std::size_t i = 1; i < expanded.records.size(); ++i)
        EXPECT_EQ(expanded.records[i].Date, tqdates::INCDATE(wholeDay(expanded.records[i - 1].Date))) << i;
}

TEST_F(DayArrayFiles, ExpandReportsADamagedFile)
{
    auto bytes = eodFileBytes(headerFor(twoWeeks()), twoWeeks());
    // The file is cut short of the records its header counts, so the expand refuses it with one
    // message and returns 0.
    bytes.resize(bytes.size() - 34);
    m_dir.write("BHP.EOD", std::string(bytes.begin(), bytes.end()));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(TQExpandEODFile(file().c_str(), kMon4Mar2024 - 7), 0);
    expectMessages(box,
                   {{"File " + file() + " does not contain valid records. This file must be repaired before proceeding.",
                     "File Error"}},
                   "damaged");
}

// Every whole-file export and the import meet damaged files: none of them
// crashes, and each file is either left as it was or made sound.
TEST(MalformedEodFiles, AreLeftAsTheyWereOrMadeSound)
{
    // Builds a file from ten weekdays of records after `change` has altered the header or the
    // records, so the two can disagree.
    auto built = [](auto change) {
        auto records = weekdays(kMon4Mar2024, 10);
        auto header = headerFor(records);
        change(header, records);
        auto bytes = eodFileBytes(header, records);
        return std::string(bytes.begin(), bytes.end());
    };
    // The fixed seed 5 gives the same noise on every run.
    platform::Random random(5);
    std::string noise;
    for (int i = 0; i < 2000; ++i)
        noise += static_cast<char>(random.nextInt(0, 255));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<const char*, std::string> files[] = {
        {"random bytes", noise},
        {"dates far apart", built([](EodHeader& h, auto&) { h.FirstDate = 0, h.LastDate = 1e9; })},
        {"dates reversed", built([](EodHeader& h, auto&) { h.FirstDate = h.LastDate + 10; })},
        {"negative count", built([](EodHeader& h, auto&) { h.RecordCount = -5; })},
        {"dates not numbers", built([nan](EodHeader& h, auto&) { h.FirstDate = h.LastDate = nan; })},
        {"last record dated 0", built([](EodHeader&, std::vector<EodRecord>& r) { r.back().Date = 0; })},
        {"first date in 2200", built([](EodHeader& h, auto&) { h.FirstDate = 110000; })},
        {"record dates not numbers", built([nan](EodHeader&, std::vector<EodRecord>& r) { r[3].Date = nan; })},
    };
    using Operation = std::function<void(const std::string& file, const tqtest::TempDir& dir)>;
    // Every operation works on data/asx/BHP.EOD. "paste into" and "copy from" first write a sound
    // second file, and "import" loads the data tables before importing BHP and RIO lines.
    const std::pair<const char*, Operation> operations[] = {
        {"repair", [](const std::string& f, auto&) { TQRepairEODFile(f.c_str(), 0); }},
        {"slice", [](const std::string& f, auto&) { TQSliceEODFile(f.c_str(), kMon4Mar2024 + 1, 0, 0); }},
        {"adjust", [](const std::string& f, auto&) { TQAdjustEODFile(f.c_str(), 0, 0, 2.0f); }},
        {"expand", [](const std::string& f, auto&) { TQExpandEODFile(f.c_str(), kMon4Mar2024 - 7); }},
        {"report", [](const std::string& f, auto& d) { TQEODReportFileDates(f.c_str(), d.file("r.txt").c_str()); }},
        {"paste into", [](const std::string& f, auto& d) {
             writeEod(d.file("SRC.EOD"), weekdays(kMon4Mar2024 + 1, 2));
             CopyPasteData(d.file("SRC.EOD").c_str(), f.c_str());
         }},
        {"copy from", [](const std::string& f, auto& d) {
             writeEod(d.file("data/asx/RIO.EOD"), weekdays(kMon4Mar2024 - 5, 30));
             CopyPasteData(f.c_str(), d.file("data/asx/RIO.EOD").c_str());
         }},
        {"import", [](const std::string&, auto& d) {
             TQDataVersion(d.path().c_str(), nullptr, nullptr);
             TQProcessDataFile(d.write("p.txt", priceLine("BHP", "20240315", 1020) + priceLine("BHP", "20240226", 900)
                                                     + priceLine("RIO", "20240315", 1020)).c_str());
         }},
    };
    // Messages raised by damaged files are swallowed, so no dialog waits for an answer.
    platform::SilentMessageHandler quiet;
    platform::ScopedMessageHandler handler(&quiet);
    for (const auto& [fileName, content] : files) {
        for (const auto& [operationName, operation] : operations) {
            // Each file and operation pair gets a fresh install, so nothing written by one run
            // reaches the next.
            tqtest::TempDir dir;
            writeStandardInstall(dir);
            auto path = dir.write("data/asx/BHP.EOD", content);
            operation(path, dir);
            auto context = std::string(fileName) + " / " + operationName;
            for (auto name : {"BHP.EOD", "RIO.EOD"}) {
                auto file = dir.file("data/asx/") + name;
                // A missing file, or a BHP.EOD still byte-for-byte the damaged content, counts as
                // left alone. Any other file must be sound, with a weekday span equal to its
                // record count.
                if (!platform::fileExists(file) || (name == std::string("BHP.EOD") && dir.read("data/asx/BHP.EOD") == content))
                    continue;
                auto after = readEod(file);
                EXPECT_EQ(eodShape(after.size, after.header), EodShape::Sound) << context << " " << name;
                EXPECT_EQ(tqdates::GetDaysBetween(wholeDay(after.header.FirstDate), wholeDay(after.header.LastDate)),
                          after.header.RecordCount)
                    << context << " " << name;
            }
        }
    }
}

} // namespace
