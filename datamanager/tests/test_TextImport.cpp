/*
 * Tests the text import end to end by writing price text files into the fixture's import folder,
 * calling RunImport, and then reading back the end-of-day files, the message boxes, the progress
 * lines and the run's refusals. Each test sets m_settings first, creates a ScriptedMessageBox with
 * its scripted answers before the run, calls run, and only then inspects the output. The fixture's
 * Progress observer, stop flag and settings persist across runs within a test, so a test that runs
 * more than once clears or resets what it compares. Further tests call the line reader,
 * CheckSettings and the hidden-name helpers directly.
 */
#include "DataManagerFixture.h"

#include <datamanager/EodFileRoutines.h>
#include <datamanager/TextImport.h>

#include "../core/TextLineReader.h"

#include <common/PriceBarLoaders.h>

#include <platform/numeric.h>
#include <platform/test_faults.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

using namespace TextImport;
using tqmain::fixture::makeBar;

namespace {

// Records what the import reports. onUpdate lets a test act at a chosen moment of a run, for
// example by requesting a stop after a given file or by rewriting the text file between its two
// readings.
class Progress : public ImportObserver {
public:
    void currentFile(const std::string& name) override { files.push_back(name); }
    // The text is stored before the hook runs, so a hook that requests a stop or ends the run
    // still leaves that update in updates.
    void updating(const std::string& text) override
    {
        updates.push_back(text);
        if (onUpdate)
            onUpdate(text);
    }
    // Names passed to currentFile, in call order.
    std::vector<std::string> files;
    // Every status text of every run since the last clear; tests read front() for the first file's
    // line and back() for the run's final status.
    std::vector<std::string> updates;
    // Optional hook called with each update; it is empty unless a test sets it.
    std::function<void(const std::string&)> onUpdate;
};

// One end-of-day file as read back after a run: its records, how many there are, and the header
// seen while reading them.
struct FileContents {
    EodHeader header{};
    std::vector<EodRecord> records; // from index 1
    // The return value of GetEODFileRecords; tests index records from 1 up to this count.
    int count = 0;
};

// Gives every test an ASX data folder and an ASCII import folder under the fixture's directory,
// plus default settings that keep imported text files visible and accept untraded days.
class TextImportTest : public DataManagerFixture {
protected:
    TextImportTest()
    {
        // The output folder must exist before a run, because writing a header into a missing
        // folder ends the run with an error (see AFailureEndsTheRunWithItsStage).
        platform::paths::createFolders(m_dir.file("Data/ASX"));
        m_settings.SourceFolder = m_dir.file("ASCII");
        m_settings.OutputFolder = m_dir.file("Data/ASX");
        m_settings.MarketCode = "ASX";
        m_settings.FolderDescription = "Australian Stocks";
        // Off by default so a test can rewrite and re-import the same text name; tests that check
        // hiding turn it on.
        m_settings.HideAfterImport = false;
        // Off so that untraded days are stored with flag 3 instead of being refused; UntradedDays
        // and the fractional-volume rows switch it on.
        m_settings.TradedOnly = false;
    }

    // Writes the text under ASCII and returns its full path, which the line-reader tests open
    // directly.
    std::string text(const std::string& name, const std::string& content) { return m_dir.write("ASCII/" + name, content); }

    // Runs with the shared observer and stop flag, so updates build up across runs and a stop
    // requested in one test step still applies to the next run.
    RunResult run(const std::vector<std::string>& files) { return RunImport(m_settings, files, m_progress, m_stop); }

    // Reads an end-of-day file from the data folder for comparison.
    FileContents contents(const std::string& name)
    {
        FileContents result;
        result.count = DataManagerFiles::GetEODFileRecords(m_dir.file("Data/ASX/" + name), result.records);
        // The header is taken from dataManagerState() after GetEODFileRecords has run, so this
        // read has to come second; read first, it would show the previous file's header.
        result.header = dataManagerState().FileHeader;
        return result;
    }

    // A file of count weekday records from first, closes 10, 11, ...
    void existing(const std::string& name, int32_t first, int count)
    {
        // Record i has close 10+i, open equal to close, high one above and low one below, volume
        // 1000; for example, six records from Tuesday 28 Feb close at 10 through 15.
        std::vector<PriceBar> bars;
        // INCDATE steps from one weekday to the next, so first should be a weekday for the records
        // to match the comment above.
        for (int32_t i = 0, date = first; i < count; ++i, date = INCDATE(date))
            bars.push_back(makeBar(date, 10.0f + i, 11.0f + i, 9.0f + i, 10.0f + i, 1000, 0));
        // The file's symbol is the name without its extension, e.g. BHP for BHP.EOD.
        writeEod("Data/ASX/" + name, bars, platform::paths::stem(name));
    }

    // A sound file: its header's dates and count span its records, one a
    // weekday.
    static void expectOneRecordAWeekday(const FileContents& file, const std::string& name)
    {
        // An ASSERT stops this helper before records[1] is read from an empty file.
        ASSERT_GE(file.count, 1) << name;
        EXPECT_EQ(file.header.FirstDate, file.records[1].Date) << name;
        EXPECT_EQ(file.header.LastDate, file.records[static_cast<std::size_t>(file.count)].Date) << name;
        // Each record must be the weekday after the one before it, so there are no gaps and record
        // k is the k-th weekday from FirstDate; the tests that index by GetDaysBetween rely on
        // this.
        for (int i = 2; i <= file.count; ++i)
            ASSERT_EQ(file.records[static_cast<std::size_t>(i)].Date,
                      INCDATE(static_cast<int32_t>(file.records[static_cast<std::size_t>(i) - 1].Date)))
                << name << " record " << i;
    }

    // Builds one import line in the default layout: code, eight-digit date, then the given price
    // fields, ended with CR LF. For example, BHP with day(2012, 3, 9) and "1,1,1,1,1" gives
    // "BHP,20120309,1,1,1,1,1\r\n".
    static std::string line(const std::string& code, int32_t date, const std::string& prices)
    {
        const auto d = DateFunctions::SplitDate(date);
        // Sixteen bytes holds the eight digits and the terminator; snprintf truncates instead of
        // overrunning if a year has more digits.
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
        return code + "," + text + "," + prices + "\r\n";
    }

    // Shared by every run in a test; rows that change FieldCount, DateMask or FieldTypes set all
    // three together so they stay consistent.
    ImportSettings m_settings;
    Progress m_progress;
    // Checked by the import during a run; StoppingKeepsWhatWasWritten shows the run clears it once
    // it has taken the stop.
    platform::StopFlag m_stop;
};

// One line for a code with no file creates that file with one traded record, whatever the number
// style of the line.
TEST_F(TextImportTest, ALineOfANewCodeMakesItsFileWithOneTradedRecord)
{
    struct Row {
        const char* name;
        const char* line;
        float divisor;
        const char* file;
    } rows[] = {
        {"dollars", "BHP,20010924,10.50,10.80,10.40,10.70,123400", 1, "BHP.EOD"},
        {"cents", "BHP,20010924,1050,1080,1040,1070,123400", 100, "BHP.EOD"},
        {"a code with an exchange", "BHP.AX,20010924,10.50,10.80,10.40,10.70,123400", 1, "BHP.EOD"},
        {"quoted fields", "\"BHP\",\"20010924\",\"10.50\",\"10.80\",\"10.40\",\"10.70\",\"123400\"", 1, "BHP.EOD"},
    };
    for (const auto& row : rows) {
        // Each row starts without BHP.EOD, so each run creates the file instead of asking about an
        // existing day.
        platform::removeFile(m_dir.file("Data/ASX/BHP.EOD"));
        // Cleared so front() is this run's first file line, which carries the record count in
        // brackets.
        m_progress.updates.clear();
        text("20010923.txt", std::string(row.line) + "\r\n");
        m_settings.PriceDivisor = row.divisor;
        const auto result = run({"20010923.txt"});
        EXPECT_TRUE(result.completed) << row.name;

        const auto file = contents(row.file);
        ASSERT_EQ(file.count, 1) << row.name;
        const EodRecord& record = file.records[1];
        EXPECT_EQ(record.TradingFlag, 1) << row.name;
        EXPECT_EQ(record.Date, day(2001, 9, 24)) << row.name;
        EXPECT_FLOAT_EQ(record.Open, 10.5f) << row.name;
        EXPECT_FLOAT_EQ(record.High, 10.8f) << row.name;
        EXPECT_FLOAT_EQ(record.Low, 10.4f) << row.name;
        EXPECT_FLOAT_EQ(record.Close, 10.7f) << row.name;
        EXPECT_EQ(record.Volume, 123400) << row.name;
        EXPECT_EQ(file.header.FirstDate, day(2001, 9, 24)) << row.name;
        EXPECT_EQ(file.header.LastDate, day(2001, 9, 24)) << row.name;
        EXPECT_EQ(tqmain::fieldText(file.header.Symbol), "BHP") << row.name;
        EXPECT_EQ(tqmain::fieldText(file.header.Market), "ASX") << row.name;
        // The first update names the file and, in brackets, its records after the import.
        EXPECT_EQ(m_progress.updates.front(), " BHP.EOD (1)") << row.name;
        EXPECT_EQ(m_progress.updates.back(), " Update Completed") << row.name;
    }
}

// A gap between the last record and a new line is filled with padded days so the file stays one
// record per weekday.
TEST_F(TextImportTest, AFridayAfterATuesdayPadsTheDaysBetween)
{
    // Six weekdays give the closes 10 to 15, so the padding copies 15.
    existing("BHP.EOD", day(2012, 2, 28), 6); // Tuesday 28 Feb to Tuesday 6 March, last close 15
    text("prices.txt", line("BHP", day(2012, 3, 9), "16,17,15.5,16.5,5000"));
    ASSERT_TRUE(run({"prices.txt"}).completed);

    const auto file = contents("BHP.EOD");
    // 6 existing records, plus padding for Wednesday 7 and Thursday 8, plus Friday 9 gives 9.
    ASSERT_EQ(file.count, 9);
    for (int i : {7, 8}) {
        const EodRecord& filler = file.records[static_cast<std::size_t>(i)];
        // Flag 3 marks a padded day: all four prices are the last close and the volume is zero.
        EXPECT_EQ(filler.TradingFlag, 3);
        EXPECT_EQ(filler.Date, day(2012, 3, i == 7 ? 7 : 8));
        for (float price : {filler.Open, filler.High, filler.Low, filler.Close})
            EXPECT_EQ(price, 15.0f);
        EXPECT_EQ(filler.Volume, 0);
    }
    EXPECT_EQ(file.records[9].Date, day(2012, 3, 9));
    EXPECT_EQ(file.records[9].Close, 16.5f);
    EXPECT_EQ(file.header.LastDate, day(2012, 3, 9));
    // The size check shows the header and exactly nine records, with no bytes left over from the
    // write.
    EXPECT_EQ(platform::fileSize(m_dir.file("Data/ASX/BHP.EOD")),
              static_cast<int64_t>(tqmain::kEodHeaderSize + 9 * tqmain::kEodRecordSize));
}

// A date after today is refused like any other bad line; when no line of the file remains, the
// single message is informational and nothing is written.
TEST_F(TextImportTest, ADayAfterTodayIsRefusedAndWritesNothing)
{
    // Today is Friday 9 March 2012; the file ends on Thursday 8 March.
    const std::string farAhead = "BHP,99991231,16,17,15.5,16.5,5000";
    const std::string weeksAhead = "BHP,20120330,16,17,15.5,16.5,5000";
    // A date outside the supported range is refused for its range, not for being after today, so
    // the two rows get different reasons.
    const std::string farAheadWhy = "the Date (field 2) \"99991231\" is not a day from 1902 to 2100 in the format "
                                    "YYyymmdd";
    struct Row {
        const char* name;
        std::string line;
        std::string why;
    } rows[] = {
        {"far ahead", farAhead, farAheadWhy},
        {"three weeks ahead", weeksAhead, "the Date (field 2) \"20120330\" is after today"},
        {"a new code", "NEW,20120312,1,1,1,1,1", "the Date (field 2) \"20120312\" is after today"},
    };
    // Each row resets BHP.EOD to 24 weekdays from Monday 6 February, which ends on Thursday 8
    // March, the day before today.
    for (const auto& row : rows) {
        existing("BHP.EOD", day(2012, 2, 6), 24);
        const std::string before = m_dir.read("Data/ASX/BHP.EOD");
        text("prices.txt", row.line + "\r\n");
        tqtest::ScriptedMessageBox box;
        // One OK answers the message; when no line of a file can be imported there is nothing to
        // ask.
        box.answer(platform::IDOK);
        ASSERT_TRUE(run({"prices.txt"}).completed) << row.name;
        ASSERT_EQ(box.messages().size(), 1u) << row.name;
        EXPECT_EQ(box.messages()[0].text, "No line of prices.txt can be imported; 1 line refused:\r\nLine 1: " + row.why +
                                              ".\r\n\r\nThe file is left as it is.")
            << row.name;
        EXPECT_EQ(box.messages()[0].title, "File Error") << row.name;
        EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), before) << row.name;
        // A refused line for a new code never creates an empty file for that code.
        EXPECT_FALSE(platform::fileExists(m_dir.file("Data/ASX/NEW.EOD"))) << row.name;
    }

    // Today's line after the refused ones goes on the end as usual; No to
    // the question leaves the whole file alone and visible.
    text("prices.txt", farAhead + "\r\n" + weeksAhead + "\r\n" + line("BHP", day(2012, 3, 9), "16,17,15.5,16.5,5000"));
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES);
        // Yes to the question imports the one remaining line, so today's line goes on the end as
        // record 25.
        ASSERT_TRUE(run({"prices.txt"}).completed);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "2 lines of prices.txt cannot be imported:\r\nLine 1: " + farAheadWhy + ".\r\n"
                                          "Line 2: the Date (field 2) \"20120330\" is after today.\r\n\r\n"
                                          "Do you wish to import its other line? No leaves the file as it is.");
    }
    auto file = contents("BHP.EOD");
    // 24 existing records plus Friday 9 March gives 25; neither refused line pads or adds a day.
    ASSERT_EQ(file.count, 25);
    EXPECT_EQ(file.records[25].Date, day(2012, 3, 9));
    EXPECT_EQ(file.records[25].TradingFlag, 1);
    EXPECT_EQ(file.header.LastDate, day(2012, 3, 9));

    // Resets the file to 24 records so the No answer can be checked against an unchanged file.
    existing("BHP.EOD", day(2012, 2, 6), 24);
    m_settings.HideAfterImport = true;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO);
    ASSERT_TRUE(run({"prices.txt"}).completed);
    EXPECT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(contents("BHP.EOD").count, 24);
    // With HideAfterImport on, a file answered No is left under its visible name so the user can
    // correct and re-import it.
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/prices.txt")));
}

// Lines too short to be price lines, empty lines and whitespace-only lines produce no refusal, no
// question and no change in the status.
TEST_F(TextImportTest, ShortAndBlankLinesArePassedOverSilently)
{
    // The whitespace-only line follows the NEW line, so the only line that counts is the one for
    // NEW.
    text("prices.txt", "N,201,1,1\r\n" // nine characters
                       "\r\n" +
                           line("NEW", day(2012, 3, 5), "1,1,1,1,100") + "   \r\n");
    tqtest::ScriptedMessageBox box;
    const auto result = run({"prices.txt"});
    ASSERT_TRUE(result.completed);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(contents("NEW.EOD").count, 1);
    // StatusText gives the final status from the result; nothing is counted as not imported.
    EXPECT_EQ(StatusText(result), " Update Completed");
}

// What a file stores, line by line, whatever the order of its lines: each
// day the end-of-day file lacks goes in at its place in date order (on the
// end, in place of a padded day, or before the first record, which grows
// the file at its start as the service import grows it); a day it holds as
// data is asked about by instrument and day; a line or a file that cannot
// go in is named.
TEST_F(TextImportTest, EachFileStoresItsLinesAtTheirPlacesOrNamesThem)
{
    // One checked record: its date, its close and the flag it must carry.
    struct Stored {
        int32_t date;
        float close;
        int16_t flag;
    };
    struct Message {
        std::string text;
        std::string title;
    };
    // One scenario of the table. existingFiles prepares the data folder, answers are the scripted
    // replies in order, and messages are the boxes expected in order. When file is set, count and
    // stored describe that end-of-day file afterwards; status is the final progress text, and
    // refusals are the run's refusal list.
    struct Row {
        const char* name;
        std::function<void()> existingFiles;
        std::string text;
        std::vector<int> answers;
        std::vector<Message> messages;
        const char* file;      // the end-of-day file looked at, none when nullptr
        int count;             // its records afterwards
        std::vector<Stored> stored;
        std::string status;
        std::vector<std::string> refusals;
        // Compared with whether prices.TX# exists after the run.
        bool hidden = true;    // the text file is hidden afterwards
    };
    // Ten weekdays from 1 June 1999 (a Tuesday) to 14 June, newest first, as
    // a web download lists them.
    std::string newestFirst;
    std::vector<Stored> june;
    // DECDATE steps back by weekdays, so the ten lines run from 14 June down to 1 June, each
    // closing at its day of the month, e.g. 14 for the 14th.
    for (int32_t date = day(1999, 6, 14); date >= day(1999, 6, 1); date = DECDATE(date)) {
        const int dayOfMonth = DateFunctions::SplitDate(date).day;
        newestFirst += line("TTS", date, "1,1,1," + std::to_string(dayOfMonth) + ",100");
        june.push_back({date, static_cast<float>(dayOfMonth), 1});
    }
    // Ten weekdays of December 2011, newest first, for a file that starts
    // on 5 March 2012 (closes 10 to 14).
    std::string december;
    // Ten weekdays from Friday 30 December back to Monday 19 December, closing at 30 down to 19 by
    // day of month.
    for (int32_t date = day(2011, 12, 30); date >= day(2011, 12, 19); date = DECDATE(date))
        december += line("BHP", date, "1,1,1," + std::to_string(DateFunctions::SplitDate(date).day) + ",100");
    // Builds 5 to 9 March with closes 10 to 14, then rewrites Wednesday as a padded day of close
    // 11. The table's line for that day then replaces it without asking, while Thursday holds real
    // data and is asked about.
    const auto marchWithAPaddedWednesday = [this] {
        existing("BHP.EOD", day(2012, 3, 5), 5);
        std::vector<EodRecord> records;
        DataManagerFiles::GetEODFileRecords(m_dir.file("Data/ASX/BHP.EOD"), records);
        // The fields follow the flag, date, four prices, volume and open interest order that is
        // also used to build expected bytes further down.
        records[3] = EodRecord{3, static_cast<double>(day(2012, 3, 7)), 11, 11, 11, 11, 0, 0};
        // An ASSERT inside a lambda returns from the lambda alone; the row still runs if the write
        // fails.
        ASSERT_TRUE(DataManagerFiles::PutEODFile(m_dir.file("Data/ASX/BHP.EOD"), records));
    };
    // Only the date prefix is shared; each use completes it with the last digit and the weekday
    // named.
    const std::string weekendWhy = "the Date (field 2) \"2012030";

    const Row rows[] = {
        {"newest first into a new file", [] {}, newestFirst, {}, {}, "TTS.EOD", 10, june, " Update Completed", {}},
        {"older history before the first record",
         [this] { existing("BHP.EOD", day(2012, 3, 5), 5); },
         december,
         {},
         {},
         "BHP.EOD",
         GetDaysBetween(day(2011, 12, 19), day(2012, 3, 9)),
         {{day(2011, 12, 19), 19, 1},
          {day(2011, 12, 23), 23, 1},
          {day(2011, 12, 30), 30, 1},
          {day(2012, 1, 2), 10, 3}, // padded at the file's first close
          {day(2012, 3, 2), 10, 3},
          {day(2012, 3, 5), 10, 1},
          {day(2012, 3, 9), 14, 1}},
         " Update Completed",
         {}},
        {"a padded day takes its line, a day of data asks first",
         marchWithAPaddedWednesday,
         line("BHP", day(2012, 3, 8), "1,1,1,34,100") + line("BHP", day(2012, 3, 7), "1,1,1,33,100"),
         {platform::IDYES, platform::IDYES},
         {{"Data exists for BHP on 08-Mar-2012. Do you wish to overwrite the existing data with this data?",
           "Existing Data"},
          {"Continue to prompt for overwrite?", "Overwrite Data"}},
         "BHP.EOD",
         5,
         {{day(2012, 3, 6), 11, 1}, {day(2012, 3, 7), 33, 1}, {day(2012, 3, 8), 34, 1}},
         " Update Completed",
         {}},
        {"weekend lines",
         [] {},
         line("NEW", day(2012, 3, 2), "1,1,1,2,100") + line("NEW", day(2012, 3, 3), "1,1,1,3,100") +
             line("NEW", day(2012, 3, 4), "1,1,1,4,100") + line("NEW", day(2012, 3, 5), "1,1,1,5,100"),
         {platform::IDYES},
         {{"2 lines of prices.txt cannot be imported:\r\nLine 3: " + weekendWhy + "3\" is a Saturday.\r\nLine 4: " +
               weekendWhy + "4\" is a Sunday.\r\n\r\nDo you wish to import its other 2 lines? No leaves the file "
               "as it is.",
           "File Error"}},
         "NEW.EOD",
         2,
         {{day(2012, 3, 2), 2, 1}, {day(2012, 3, 5), 5, 1}},
         " Update Completed, 2 lines not imported",
         {"prices.txt line 3: " + weekendWhy + "3\" is a Saturday.",
          "prices.txt line 4: " + weekendWhy + "4\" is a Sunday."}},
        {"a header line alone",
         [] {},
         "<TICKER>,<DTYYYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\r\n",
         {platform::IDOK},
         {{"File prices.txt holds no price line.\r\n\r\nThe file is left as it is.", "File Error"}},
         nullptr,
         0,
         {},
         " Update Completed, 1 file not imported",
         {"prices.txt holds no price line."},
         false},
    };
    m_settings.SkipHeaderLine = true;
    m_settings.HideAfterImport = true;
    for (const Row& row : rows) {
        // Empties both folders so one row's output or hidden text file cannot be mistaken for the
        // next row's.
        for (const auto& name : platform::paths::list(m_dir.file("Data/ASX"), "*"))
            platform::removeFile(m_dir.file("Data/ASX/" + name));
        for (const auto& name : platform::paths::list(m_dir.file("ASCII"), "*"))
            platform::removeFile(m_dir.file("ASCII/" + name));
        row.existingFiles();
        // The header line the setting passes over.
        text("prices.txt", (row.file == nullptr ? "" : "Code,Date,Open,High,Low,Close,Volume\r\n") + row.text);
        tqtest::ScriptedMessageBox box;
        for (int answer : row.answers)
            box.answer(answer);
        const auto result = run({"prices.txt"});
        EXPECT_TRUE(result.completed) << row.name;
        ASSERT_EQ(box.messages().size(), row.messages.size()) << row.name;
        for (std::size_t i = 0; i < row.messages.size(); ++i) {
            EXPECT_EQ(box.messages()[i].text, row.messages[i].text) << row.name;
            EXPECT_EQ(box.messages()[i].title, row.messages[i].title) << row.name;
        }
        EXPECT_EQ(m_progress.updates.back(), row.status) << row.name;
        EXPECT_EQ(result.refusals, row.refusals) << row.name;
        // The text file becomes prices.TX# when hidden; a row whose file is left as it is stays
        // prices.txt.
        EXPECT_EQ(platform::fileExists(m_dir.file("ASCII/prices.TX#")), row.hidden) << row.name;
        if (row.file == nullptr) {
            EXPECT_EQ(platform::paths::list(m_dir.file("Data/ASX"), "*"), std::vector<std::string>{}) << row.name;
            continue;
        }
        const auto file = contents(row.file);
        ASSERT_EQ(file.count, row.count) << row.name;
        // Proves the file has no gaps, so a record's index can be computed from the header's first
        // date.
        expectOneRecordAWeekday(file, row.name);
        for (const Stored& stored : row.stored) {
            // GetDaysBetween counts both ends, so the first date gives 1, the first record's
            // index; for 30 December in the history row the index is 10.
            const auto at = static_cast<std::size_t>(GetDaysBetween(file.header.FirstDate, stored.date));
            // Guards the index before records[at] is read.
            ASSERT_LE(at, static_cast<std::size_t>(file.count)) << row.name;
            EXPECT_EQ(file.records[at].Date, stored.date) << row.name;
            EXPECT_EQ(file.records[at].Close, stored.close) << row.name << " " << stored.date;
            EXPECT_EQ(file.records[at].TradingFlag, stored.flag) << row.name << " " << stored.date;
        }
    }
}

// Lines the file cannot take are named by their line and field in one
// question before anything of the file is written; Yes imports the others,
// and the status says what was left out.
TEST_F(TextImportTest, BadLinesAreRefusedByLineAndFieldAndTheOthersGoIn)
{
    // The common tail of every date refusal with this mask.
    const std::string notADay = "\" is not a day from 1902 to 2100 in the format YYyymmdd";
    struct Row {
        const char* name;
        std::string bad;
        std::string why;
        // When set, FieldCount 8 adds an open-interest field after the volume, and the good lines
        // carry ",5" in that place.
        bool openInterest = false; // the lines carry an open interest after the volume
    } rows[] = {
        {"30 February", "BHP,20120230,1,1,1,1,100", "the Date (field 2) \"20120230" + notADay},
        {"month 13", "BHP,20121305,1,1,1,1,100", "the Date (field 2) \"20121305" + notADay},
        {"month 00", "BHP,20120005,1,1,1,1,100", "the Date (field 2) \"20120005" + notADay},
        {"no date at all", "BHP,yesterday,1,1,1,1,100", "the Date (field 2) \"yesterday" + notADay},
        {"a negative close", "BHP,20120306,1,1,1,-1,100", "the Close Price (field 6) \"-1\" is negative"},
        {"a negative open", "BHP,20120306,-11,12,10,11,100", "the Open Price (field 3) \"-11\" is negative"},
        {"a volume beyond 32 bits", "BHP,20120306,1,1,1,1,99999999999",
         "the Volume (field 7) \"99999999999\" is too large for the file"},
        {"a price beyond single precision", "BHP,20120306,1,1,1,1" + std::string(40, '0') + ",1",
         "the Close Price (field 6) \"1" + std::string(40, '0') + "\" is too large for the file"},
        {"a price beyond single precision in exponent form", "BHP,20120306,1,1,1,1e39,1",
         "the Close Price (field 6) \"1e39\" is too large for the file"},
        {"a volume beyond 32 bits in exponent form", "BHP,20120306,1,1,1,1,3E+9",
         "the Volume (field 7) \"3E+9\" is too large for the file"},
        {"a negative volume", "BHP,20120306,1,1,1,1,-100", "the Volume (field 7) \"-100\" is negative"},
        {"a negative open interest", "BHP,20120306,1,1,1,1,100,-7", "the Open Interest (field 8) \"-7\" is negative",
         true},
        {"an open interest beyond 32 bits", "BHP,20120306,1,1,1,1,100,3E+9",
         "the Open Interest (field 8) \"3E+9\" is too large for the file", true},
        {"too few fields", "BHP,20120306,1,1,1", "incorrect number of fields, 5 instead of 7: \"BHP,20120306,1,1,1\""},
        {"a code that names no file", "a/b,20120306,1,1,1,1,100", "the code \"a/b\" cannot name a file"},
        {"a line of 100 KB", "BHP,20120306,1,1,1,1," + std::string(100'000, '1'), "it is longer than 64 KB"},
    };
    for (const auto& row : rows) {
        // Resetting the file to one record makes each row's expected count of three independent of
        // the previous row.
        existing("BHP.EOD", day(2012, 3, 5), 1);
        m_progress.updates.clear();
        m_settings.FieldCount = row.openInterest ? 8 : 7;
        // DefaultLayout gives the standard order for the field count, so the open interest, when
        // present, is the eighth field.
        m_settings.FieldTypes = DefaultLayout(m_settings.FieldCount);
        const std::string interest = row.openInterest ? ",5" : "";
        text("prices.txt", "BHP,20120306,2,2,2,2,100" + interest + "\r\n" + row.bad + "\r\n" +
                               line("BHP", day(2012, 3, 7), "3,3,3,3,100" + interest));
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES);
        const auto result = run({"prices.txt"});
        ASSERT_TRUE(result.completed) << row.name;
        ASSERT_EQ(box.messages().size(), 1u) << row.name;
        EXPECT_EQ(box.messages()[0].text, "1 line of prices.txt cannot be imported:\r\nLine 2: " + row.why +
                                              ".\r\n\r\nDo you wish to import its other 2 lines? No leaves the file as "
                                              "it is.")
            << row.name;
        EXPECT_EQ(box.messages()[0].title, "File Error") << row.name;
        EXPECT_EQ(result.refusals, std::vector<std::string>{"prices.txt line 2: " + row.why + "."}) << row.name;
        const auto file = contents("BHP.EOD");
        ASSERT_EQ(file.count, 3) << row.name;
        EXPECT_EQ(file.records[2].Close, 2.0f) << row.name;
        EXPECT_EQ(file.records[3].Date, day(2012, 3, 7)) << row.name;
        EXPECT_EQ(file.records[3].Close, 3.0f) << row.name;
        // refusedLines counts the lines left out; it is separate from the named refusals.
        EXPECT_EQ(result.refusedLines, 1) << row.name;
        EXPECT_EQ(m_progress.updates.back(), " Update Completed, 1 line not imported") << row.name;
    }

    // No leaves the whole file as it was, and visible.
    existing("BHP.EOD", day(2012, 3, 5), 1);
    m_settings.HideAfterImport = true;
    // A good line followed by a bad date; No keeps even the good line out.
    text("prices.txt", line("BHP", day(2012, 3, 6), "3,3,3,3,100") + "BHP,20120230,1,1,1,1,100\r\n");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO);
    const auto result = run({"prices.txt"});
    EXPECT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(contents("BHP.EOD").count, 1);
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/prices.txt")));
    // The refused line counts once as a line and the whole file counts once as not imported.
    EXPECT_EQ(m_progress.updates.back(), " Update Completed, 1 line not imported, 1 file not imported");
    // filesNotImported counts text files left as they were.
    EXPECT_EQ(result.filesNotImported, 1);
}

// A file of a semicolon-separated spreadsheet: one question names the
// count and the first lines, and the run keeps every refused line for the
// window.
TEST_F(TextImportTest, AFileOfManyRefusedLinesAsksOnce)
{
    std::string semicolons;
    // Each line holds the date serial itself, not a YYYYMMDD date; the line is refused for its
    // field count before its date is read.
    for (int32_t i = 0, date = day(2001, 1, 1); i < 1200; ++i, date = INCDATE(date))
        semicolons += "BHP;" + std::to_string(date) + ";10,50;10,80;10,40;10,70;1000\r\n";
    text("semicolons.csv", semicolons);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    const auto result = run({"semicolons.csv"});
    ASSERT_TRUE(result.completed);
    ASSERT_EQ(box.messages().size(), 1u);
    const std::string& text = box.messages()[0].text;
    // The message opens with the total, 1200, even though it lists only the first five lines.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "No line of semicolons.csv can be imported; 1200 lines refused:");
    EXPECT_NE(text.find("\r\nLine 5: incorrect number of fields, 5 instead of 7: \"BHP;"), std::string::npos);
    // No sixth line is listed; the rest of the lines appear only as a count.
    EXPECT_EQ(text.find("\r\nLine 6:"), std::string::npos);
    EXPECT_NE(text.find("\r\nand 1195 more.\r\n\r\nThe file is left as it is."), std::string::npos);
    EXPECT_EQ(box.messages()[0].style, platform::MB_Exclamation);
    EXPECT_EQ(result.refusedLines, 1200);
    // The run keeps at most 1000 refusal texts; refusalsNotKept counts the remaining 200, so the
    // two add up to refusedLines.
    EXPECT_EQ(result.refusals.size(), 1000u);
    EXPECT_EQ(result.refusals[999].substr(0, 32), "semicolons.csv line 1000: incorr");
    EXPECT_EQ(result.refusalsNotKept, 200);
    // The file is refused as a whole, so no BHP.EOD is created.
    EXPECT_FALSE(platform::fileExists(m_dir.file("Data/ASX/BHP.EOD")));
    EXPECT_EQ(m_progress.updates.back(), " Update Completed, 1200 lines not imported, 1 file not imported");
}

// Lines as spreadsheets save them: each is stored as written or refused by
// its line and field, and nothing of a refused line is stored.
TEST_F(TextImportTest, SpreadsheetLinesAreStoredAsWrittenOrRefused)
{
    struct Row {
        const char* name;
        // An index into kDateFormats; the refusal rows show that 0 reads YYyymmdd and 2 reads
        // ddmmyyYY.
        int mask; // entry of the date-format list
        int fields;
        std::string line;
        // The zero values are used only by rows that expect a record.
        int32_t date = 0;
        float close = 0;
        int32_t volume = 0;
        // When non-empty the row expects the single no-line message with this reason and an empty
        // data folder.
        std::string refusal = {}; // why line 1 is refused, when it is
    };
    const std::string notADay = "\" is not a day from 1902 to 2100 in the format ";
    const Row rows[] = {
        {"a volume with grouping commas", 0, 7, "BHP,20010924,10.5,10.8,10.4,10.7,\"1,870,906\"", day(2001, 9, 24), 10.7f,
         1870906},
        {"prices with grouping commas", 0, 7, "XJO,20010924,\"1,620.5\",\"1,630\",\"1,610.25\",\"1,628.75\",\"12,000\"",
         day(2001, 9, 24), 1628.75f, 12000},
        {"a blank last column", 0, 4, "XJO,20010924,3180.5,", day(2001, 9, 24), 3180.5f, 0},
        {"day/month/year without leading zeros", 2, 7, "BHP,2/1/1985,1,1,1,1.25,100", day(1985, 1, 2), 1.25f, 100},
        {"a two-digit year", 2, 7, "BHP,2/1/85,1,1,1,1.25,100", day(1985, 1, 2), 1.25f, 100},
        {"month/day/year as a spreadsheet writes it", 4, 7, "BHP,1/2/1985,1,1,1,1.25,100", day(1985, 1, 2), 1.25f, 100},
        {"a month name", 3, 7, "BHP,5-Jan-2004,1,1,1,1.25,100", day(2004, 1, 5), 1.25f, 100},
        {"a byte-order mark", 0, 7, "\xEF\xBB\xBF" "BHP,20010924,10.5,10.8,10.4,10.7,100", day(2001, 9, 24), 10.7f, 100},
        {"a trailing letter", 0, 7, "BHP,20010924,10.5,10.8x,10.4,10.7,100", 0, 0, 0,
         "the High Price (field 4) \"10.8x\" is not a number"},
        {"grouping commas out of place", 0, 7, "BHP,20010924,10.5,10.8,10.4,10.7,\"18,70,906\"", 0, 0, 0,
         "the Volume (field 7) \"18,70,906\" is not a number"},
        {"an empty price", 0, 7, "BHP,20010924,,10.8,10.4,10.7,100", 0, 0, 0, "the Open Price (field 3) is empty"},
        {"an empty close", 0, 4, "BHP,20010924, ,100", 0, 0, 0, "the Close Price (field 3) is empty"},
        {"a year of three digits", 2, 7, "BHP,2/1/985,1,1,1,1,100", 0, 0, 0,
         "the Date (field 2) \"2/1/985" + notADay + "ddmmyyYY"},
        {"a year before 1902", 2, 7, "BHP,2/1/1850,1,1,1,1,100", 0, 0, 0,
         "the Date (field 2) \"2/1/1850" + notADay + "ddmmyyYY"},
        {"a day the mask's order does not give", 2, 7, "BHP,1985-01-02,1,1,1,1,100", 0, 0, 0,
         "the Date (field 2) \"1985-01-02" + notADay + "ddmmyyYY"},
    };
    for (const Row& row : rows) {
        platform::removeFile(m_dir.file("Data/ASX/BHP.EOD"));
        platform::removeFile(m_dir.file("Data/ASX/XJO.EOD"));
        // Sets the mask, count and layout together so each row's settings are consistent with each
        // other.
        m_settings.DateMask = kDateFormats[static_cast<std::size_t>(row.mask)];
        m_settings.FieldCount = row.fields;
        m_settings.FieldTypes = DefaultLayout(row.fields);
        text("sheet.csv", row.line + "\r\n");
        tqtest::ScriptedMessageBox box;
        // Only a refused row shows a message; the others must show none.
        if (!row.refusal.empty())
            box.answer(platform::IDOK);
        const auto result = run({"sheet.csv"});
        ASSERT_TRUE(result.completed) << row.name;
        if (!row.refusal.empty()) {
            ASSERT_EQ(box.messages().size(), 1u) << row.name;
            EXPECT_EQ(box.messages()[0].text, "No line of sheet.csv can be imported; 1 line refused:\r\nLine 1: " +
                                                  row.refusal + ".\r\n\r\nThe file is left as it is.")
                << row.name;
            EXPECT_EQ(platform::paths::list(m_dir.file("Data/ASX"), "*"), std::vector<std::string>{}) << row.name;
            continue;
        }
        EXPECT_TRUE(box.messages().empty()) << row.name;
        // Picks the code by whether the line mentions XJO, the only other code in the table.
        const std::string code = row.line.find("XJO") != std::string::npos ? "XJO" : "BHP";
        EXPECT_EQ(platform::paths::list(m_dir.file("Data/ASX"), "*"), std::vector<std::string>{code + ".EOD"})
            << row.name;
        const auto file = contents(code + ".EOD");
        ASSERT_EQ(file.count, 1) << row.name;
        EXPECT_EQ(file.records[1].Date, row.date) << row.name;
        EXPECT_FLOAT_EQ(file.records[1].Close, row.close) << row.name;
        EXPECT_EQ(file.records[1].Volume, row.volume) << row.name;
        // A stored line with a volume is traded (flag 1); with a volume of 0 it carries flag 3.
        EXPECT_EQ(file.records[1].TradingFlag, row.volume == 0 ? 3 : 1) << row.name;
        EXPECT_EQ(tqmain::fieldText(file.header.Symbol), code) << row.name;
    }
}

// Files as other programs save them: each stores what it holds or is
// refused by a message that names its line, before anything of it is
// written.
TEST_F(TextImportTest, FilesAsOtherProgramsSaveThem)
{
    struct Stored {
        // Compared with the folder listing, so the order of the stored entries matters.
        std::string file; // its name as the data folder lists it
        int count;
        float lastClose;
    };
    struct Row {
        const char* name;
        int fields;
        int mask; // entry of the date-format list
        std::string content;
        std::vector<Stored> stored;
        // When set, the single message expected; the row's answer is Yes.
        std::string message = {}; // the one message, when the file has one
        std::vector<std::string> refusals = {};
        // The plain completed status unless the row says otherwise.
        std::string status = " Update Completed";
    };
    const std::string decimalCommas =
        "No line of f.csv is imported: it holds decimal commas (line 3, the Close Price (field 3) \"12,34\"), and a "
        "number such as \"1,234\" in it could be 1.234 or 1234. Save it with \".\" as the decimal point and import it "
        "again.\r\n\r\nThe file is left as it is.";
    const std::string utf16 = "No line of f.csv is imported: it is UTF-16 text; save it as UTF-8 or ANSI text.\r\n\r\n"
                              "The file is left as it is.";
    const std::string utf16Refusal = "f.csv: no line imported, it is UTF-16 text; save it as UTF-8 or ANSI text.";
    // Spreads each character into two bytes, the zero byte second for little-endian and first for
    // big-endian; for example "AB" becomes "A\0B\0" in little-endian.
    const auto wide = [](std::string_view ascii, bool bigEndian) {
        std::string bytes;
        for (char c : ascii)
            bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return bytes;
    };
    // Lines whose unquoted thousands commas add a field: the first and second give eight fields
    // against the file's seven, and the third gives nine against a file whose lines end in a blank
    // column.
    const std::string strays[] = {"QXU,2012-02-29,5,5.1,4.9,5.01,1,234", "QXU,2012-03-01,5,5.1,4.9,1,234.50,100",
                                  "QXU,2012-02-29,5,5.1,4.9,5.01,1,234,"};
    // Builds the stray-field reason for the given line with the line's field count and the file's
    // usual count.
    const auto strayWhy = [&strays](int stray, int fields, int theirs) {
        return "more fields than the file's other lines, " + std::to_string(fields) + " instead of " +
            std::to_string(theirs) + ": \"" + strays[stray] + "\"";
    };
    // Becomes the UTF-16 rows' content once widened.
    const std::string wideLine = "ETE,20010924,1.5,100\r\n";
    const std::string ete = "\xC3\x89T\xC3\x89.EOD"; // the file of the code ÉTÉ
    const Row rows[] = {
        {"a European export: grouped-looking numbers before a decimal comma", 4, 0,
         "ABC,20010924,\"12,415\",1000\r\nABC,20010925,\"12,485\",1000\r\nABC,20010926,\"12,34\",1000\r\n"
         "ABC,20010927,\"12,3\",1000\r\n",
         {}, decimalCommas,
         {"f.csv: no line imported, it holds decimal commas (line 3, the Close Price (field 3) \"12,34\")."},
         " Update Completed, 4 lines not imported, 1 file not imported"},
        {"a decimal comma in a line refused for its date", 4, 0,
         "ABC,20010924,\"12,415\",1000\r\nABC,20010931,\"0,5\",1000\r\n", {},
         "No line of f.csv is imported: it holds decimal commas (line 2, the Close Price (field 3) \"0,5\"), and a "
         "number such as \"1,234\" in it could be 1.234 or 1234. Save it with \".\" as the decimal point and import "
         "it again.\r\n\r\nThe file is left as it is.",
         {"f.csv: no line imported, it holds decimal commas (line 2, the Close Price (field 3) \"0,5\")."},
         " Update Completed, 2 lines not imported, 1 file not imported"},
        {"grouped thousands only", 4, 0, "ABC,20010924,\"1,234.5\",\"1,000\"\r\nABC,20010925,\"1,234\",100\r\n",
         {{"ABC.EOD", 2, 1234.0f}}},
        {"a Windows-1252 code", 4, 0, "\xC9T\xC9,20010924,1.5,100\r\n", {{ete, 1, 1.5f}}},
        {"a UTF-8 code: the same file", 4, 0, "\xC3\x89T\xC3\x89,20010924,1.5,100\r\n", {{ete, 1, 1.5f}}},
        {"a UTF-8 code after a mark", 4, 0, "\xEF\xBB\xBF\xC3\x89T\xC3\x89,20010924,1.5,100\r\n", {{ete, 1, 1.5f}}},
        {"a UTF-8 code the code page cannot hold", 4, 0,
         "\xC5\x81\xC3\x93" "DZ,20010924,1.5,100\r\n\xC3\x89T\xC3\x89,20010924,1.5,100\r\n", {{ete, 1, 1.5f}},
         "1 line of f.csv cannot be imported:\r\nLine 1: it holds \"\xC5\x81\" (U+0141), a character the data files' "
         "code page (Windows-1252) lacks.\r\n\r\nDo you wish to import its other line? No leaves the file as it is.",
         {"f.csv line 1: it holds \"\xC5\x81\" (U+0141), a character the data files' code page (Windows-1252) "
          "lacks."},
         " Update Completed, 1 line not imported"},
        {"UTF-16 with its mark", 4, 0, "\xFF\xFE" + wide(wideLine, false), {}, utf16, {utf16Refusal},
         " Update Completed, 1 file not imported"},
        {"UTF-16 without a mark", 4, 0, wide(wideLine, false), {}, utf16, {utf16Refusal},
         " Update Completed, 1 file not imported"},
        {"UTF-16 big-endian", 4, 0, "\xFE\xFF" + wide(wideLine, true), {}, utf16, {utf16Refusal},
         " Update Completed, 1 file not imported"},
        {"month-name dates without separators", 4, 5, "ABC,SEP242001,1.5,100\r\nABC,sep2501,1.75,100\r\n",
         {{"ABC.EOD", 2, 1.75f}}},
        {"month-name dates with separators", 4, 5, "ABC,SEP-24-2001,1.5,100\r\nABC,Sep 25 01,1.75,100\r\n",
         {{"ABC.EOD", 2, 1.75f}}},
        {"thousands commas out of quotes: stray fields", 7, 0,
         "QXU,2012-02-27,5,5.1,4.9,5.03,100\r\nQXU,2012-02-28,5,5.1,4.9,5.02,200\r\n" + strays[0] + "\r\n" +
             strays[1] + "\r\nABC,2012-02-29,1,1.1,0.9,1.05,300\r\n",
         {{"ABC.EOD", 1, 1.05f}, {"QXU.EOD", 2, 5.02f}},
         "2 lines of f.csv cannot be imported:\r\nLine 3: " + strayWhy(0, 8, 7) + ".\r\nLine 4: " +
             strayWhy(1, 8, 7) + ".\r\n\r\nDo you wish to import its other 3 lines? No leaves the file as it is.",
         {"f.csv line 3: " + strayWhy(0, 8, 7) + ".", "f.csv line 4: " + strayWhy(1, 8, 7) + "."},
         " Update Completed, 2 lines not imported"},
        {"a thousands comma among blank last columns", 7, 0,
         "QXU,2012-02-27,5,5.1,4.9,5.03,100,\r\nQXU,2012-02-28,5,5.1,4.9,5.02,200,\r\n" + strays[2] + "\r\n",
         {{"QXU.EOD", 2, 5.02f}},
         "1 line of f.csv cannot be imported:\r\nLine 3: " + strayWhy(2, 9, 8) +
             ".\r\n\r\nDo you wish to import its other 2 lines? No leaves the file as it is.",
         {"f.csv line 3: " + strayWhy(2, 9, 8) + "."}, " Update Completed, 1 line not imported"},
        {"a column more on every line, some with a blank one after it", 7, 0,
         "QXU,2012-02-27,5,5.1,4.9,5.03,100,AU0QXU\r\nQXU,2012-02-28,5,5.1,4.9,5.02,200,AU0QXU,\r\n"
         "QXU,2012-02-29,5,5.1,4.9,5.01,300,AU0QXU\r\n",
         {{"QXU.EOD", 3, 5.01f}}},
        {"a column more, blank on most lines", 7, 0,
         "QXU,2012-02-27,5,5.1,4.9,5.03,100,\r\nQXU,2012-02-28,5,5.1,4.9,5.02,200,7\r\n"
         "QXU,2012-02-29,5,5.1,4.9,5.01,300,\r\n",
         {{"QXU.EOD", 3, 5.01f}}},
        {"a blank last column on one line", 7, 0,
         "QXU,2012-02-27,5,5.1,4.9,5.03,100\r\nQXU,2012-02-28,5,5.1,4.9,5.02,200, ,\r\n"
         "QXU,2012-02-29,5,5.1,4.9,5.01,300\r\n",
         {{"QXU.EOD", 3, 5.01f}}},
    };
    for (const auto& row : rows) {
        for (const auto& name : platform::paths::list(m_dir.file("Data/ASX"), "*"))
            platform::removeFile(m_dir.file("Data/ASX/" + name));
        m_settings.FieldCount = row.fields;
        // Count, layout and mask are set together for every row.
        m_settings.FieldTypes = DefaultLayout(row.fields);
        m_settings.DateMask = kDateFormats[static_cast<std::size_t>(row.mask)];
        m_settings.HideAfterImport = true;
        m_progress.updates.clear();
        text("f.csv", row.content);
        tqtest::ScriptedMessageBox box;
        // Rows without a message get no answer, so an unexpected question has no scripted reply.
        if (!row.message.empty())
            box.answer(platform::IDYES);
        const auto result = run({"f.csv"});
        ASSERT_TRUE(result.completed) << row.name;
        if (row.message.empty()) {
            EXPECT_TRUE(box.messages().empty()) << row.name;
        } else {
            ASSERT_EQ(box.messages().size(), 1u) << row.name;
            EXPECT_EQ(box.messages()[0].text, row.message) << row.name;
            EXPECT_EQ(box.messages()[0].title, "File Error") << row.name;
        }
        // refusals are compared whole, so a row with no refused line must produce an empty list.
        EXPECT_EQ(result.refusals, row.refusals) << row.name;
        EXPECT_EQ(m_progress.updates.back(), row.status) << row.name;
        // A file refused whole stays to be mended; one imported is hidden.
        EXPECT_EQ(platform::fileExists(m_dir.file("ASCII/f.csv")), row.stored.empty()) << row.name;
        std::vector<std::string> names;
        for (const auto& stored : row.stored) {
            names.push_back(stored.file);
            const auto file = contents(stored.file);
            ASSERT_EQ(file.count, stored.count) << row.name;
            EXPECT_FLOAT_EQ(file.records[static_cast<std::size_t>(stored.count)].Close, stored.lastClose) << row.name;
        }
        // The listing must match the stored files exactly, so a refused file must not leave an
        // empty end-of-day file behind.
        EXPECT_EQ(platform::paths::list(m_dir.file("Data/ASX"), "*"), names) << row.name;
        // Removes both the visible and the hidden name so the next row starts with no text file.
        platform::removeFile(m_dir.file("ASCII/f.csv"));
        platform::removeFile(m_dir.file("ASCII/f.TX#"));
    }

    // The code and the company name are stored in Windows-1252, whichever
    // encoding they came in.
    m_settings.FieldCount = 9;
    m_settings.FieldTypes = DefaultLayout(9);
    m_settings.DateMask = kDateFormats[0];
    // The code and the company name are both written in UTF-8 here.
    text("f.csv", "\xC3\x89T\xC3\x89,20010924,Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale,1,1,1,1.5,100,0\r\n");
    ASSERT_TRUE(run({"f.csv"}).completed);
    const auto file = contents(ete);
    // The code is compared as the three bytes stored, not as the five bytes of its UTF-8 form.
    EXPECT_EQ(std::string(file.header.Symbol, 3), "\xC9T\xC9");
    // Sixteen bytes: each two-byte UTF-8 character of the name becomes one byte.
    EXPECT_EQ(std::string(file.header.CompanyName, 16), "Soci\xE9t\xE9 G\xE9n\xE9rale");
}

// One run's files left as they were are counted together, whatever left
// them: a file refused whole (decimal commas, UTF-16) and one of no price
// line as well as one whose refused lines are answered No. A file refused
// whole takes back its lines' refusals and no other file's.
TEST_F(TextImportTest, FilesLeftAsTheyWereAreCountedTogether)
{
    // Four fields: code, date, close and volume.
    m_settings.FieldCount = 4;
    m_settings.FieldTypes = DefaultLayout(4);
    m_settings.HideAfterImport = true;
    text("mixed.csv", "ABC,20010924,1.5,100\r\nABC,20010230,1.5,100\r\n");
    // europe.csv's second line holds the decimal comma; its first line is refused for its date as
    // well, and the file is refused as a whole.
    text("europe.csv", "ABC,20010931,1.5,100\r\nABC,20010925,\"12,34\",100\r\nABC,20010926,1.5,100\r\n");
    // The length is given explicitly because the content contains zero bytes, which a C string
    // would end at; here it is 16 bytes.
    text("wide.csv", std::string("\xFF\xFE" "A\0B\0C\0,\0" "1\0\r\0\n\0", 16));
    // Whitespace and an empty line give no price line.
    text("blank.csv", "          \r\n\r\n");
    // Its first line has a bad date, and the No answer keeps its good second line out as well.
    text("refused.csv", "ABC,20010230,1.5,100\r\nABC,20010925,1.75,100\r\n");
    tqtest::ScriptedMessageBox box;
    // Answers in the order of the files: Yes imports mixed.csv's good line, OK acknowledges the
    // three files refused whole, and No leaves refused.csv alone.
    box.answer(platform::IDYES).answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDNO);
    const auto result = run({"mixed.csv", "europe.csv", "wide.csv", "blank.csv", "refused.csv"});
    ASSERT_TRUE(result.completed);
    const std::string badDate = "the Date (field 2) \"20010230\" is not a day from 1902 to 2100 in the format YYyymmdd";
    const std::string decimalCommas = "it holds decimal commas (line 2, the Close Price (field 3) \"12,34\")";
    const std::string utf16 = "it is UTF-16 text; save it as UTF-8 or ANSI text";
    const std::string kept = "\r\n\r\nThe file is left as it is.";
    const auto oneRefused = [&badDate](const std::string& name, int lineNumber) {
        return "1 line of " + name + " cannot be imported:\r\nLine " + std::to_string(lineNumber) + ": " + badDate +
            ".\r\n\r\nDo you wish to import its other line? No leaves the file as it is.";
    };
    const std::vector<std::string> messages = {
        oneRefused("mixed.csv", 2),
        "No line of europe.csv is imported: " + decimalCommas + ", and a number such as \"1,234\" in it could be 1.234 "
            "or 1234. Save it with \".\" as the decimal point and import it again." + kept,
        "No line of wide.csv is imported: " + utf16 + "." + kept,
        "File blank.csv holds no price line." + kept,
        oneRefused("refused.csv", 1),
    };
    ASSERT_EQ(box.messages().size(), messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(box.messages()[i].text, messages[i]) << i;
        EXPECT_EQ(box.messages()[i].title, "File Error") << i;
    }
    EXPECT_EQ(result.refusals, (std::vector<std::string>{"mixed.csv line 2: " + badDate + ".",
                                                          "europe.csv: no line imported, " + decimalCommas + ".",
                                                          "wide.csv: no line imported, " + utf16 + ".",
                                                          "blank.csv holds no price line.",
                                                          "refused.csv line 1: " + badDate + "."}));
    // Europe, wide, blank and refused count as not imported; mixed.csv imported a line and does
    // not.
    EXPECT_EQ(result.filesNotImported, 4);
    EXPECT_EQ(m_progress.updates.back(), " Update Completed, 5 lines not imported, 4 files not imported");
    for (const char* name : {"europe.csv", "wide.csv", "blank.csv", "refused.csv"})
        EXPECT_TRUE(platform::fileExists(m_dir.file(std::string("ASCII/") + name))) << name;
    // mixed.csv went in with one refused line and is hidden, since HideAfterImport is on.
    EXPECT_FALSE(platform::fileExists(m_dir.file("ASCII/mixed.csv")));
    const auto file = contents("ABC.EOD");
    ASSERT_EQ(file.count, 1);
    // Only mixed.csv's first line reaches ABC.EOD, because every other file was left as it was.
    EXPECT_FLOAT_EQ(file.records[1].Close, 1.5f);
}

// A spreadsheet's numbers in exponent form are the numbers written, and
// the exchange's day may be the day after the user's.
TEST_F(TextImportTest, ExponentsAndTheExchangesTomorrowGoIn)
{
    // Today becomes Thursday 8 March, so Friday 9 March is one day ahead and accepted, while
    // Monday 12 March is refused.
    programState().TodaySerial = day(2012, 3, 8);
    // Three weekdays from Monday 5 March end on Wednesday 7, so the 8th and the 9th go on the end
    // as records 4 and 5.
    existing("BHP.EOD", day(2012, 3, 5), 3);
    // 1.01E+1 is 10.1, 1.03e1 is 10.3, 9.9E0 is 9.9, 1.02E1 is 10.2 and 5e3 is 5000; lowercase and
    // uppercase E are both read.
    text("prices.txt", "BHP,20120308,1.01E+1,1.03e1,9.9E0,1.02E1,5e3\r\n"
                       "BHP,20120309,1.1e1,1.1e1,1.1e1,1.1e1,2.5E+3\r\n"
                       "BHP,20120312,1,1,1,1,1\r\n");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    ASSERT_TRUE(run({"prices.txt"}).completed);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "1 line of prices.txt cannot be imported:\r\nLine 3: the Date (field 2) "
                                      "\"20120312\" is after today.\r\n\r\nDo you wish to import its other 2 lines? "
                                      "No leaves the file as it is.");
    const auto file = contents("BHP.EOD");
    ASSERT_EQ(file.count, 5);
    EXPECT_EQ(file.records[4].Date, day(2012, 3, 8));
    EXPECT_FLOAT_EQ(file.records[4].Open, 10.1f);
    EXPECT_FLOAT_EQ(file.records[4].High, 10.3f);
    EXPECT_FLOAT_EQ(file.records[4].Low, 9.9f);
    EXPECT_FLOAT_EQ(file.records[4].Close, 10.2f);
    EXPECT_EQ(file.records[4].Volume, 5000);
    EXPECT_EQ(file.records[5].Date, day(2012, 3, 9));
    EXPECT_EQ(file.records[5].Volume, 2500);
}

// The reader of every delivered text cuts a line longer than 64 KB, passes
// over the rest of it unheld, and reads on from the next line, whichever
// of its blocks the line's end falls in.
TEST_F(TextImportTest, TheLineReaderCutsAnEndlessLineAndReadsOn)
{
    using DataManagerInternal::TextLineReader;
    // The longest line the reader returns uncut.
    const std::size_t limit = TextLineReader::kLongestLine;
    // Lengths just under, at and over the limit, plus lines spanning two and three times the
    // limit, move the line's end across the reader's block boundaries.
    for (const std::size_t length : {limit - 1, limit, limit + 1, 2 * limit - 1, 2 * limit, 3 * limit + 5}) {
        for (const char* end : {"\r\n", "\r", "\n"}) {
            const std::string path = text("long.txt", "first\r\n" + std::string(length, 'x') + end + "next");
            TextLineReader reader(path);
            std::vector<std::pair<std::size_t, bool>> lines;
            std::string line;
            // cut() reports whether the line just returned was cut at the limit.
            while (reader.next(line))
                lines.emplace_back(line.size(), reader.cut());
            const std::vector<std::pair<std::size_t, bool>> expected = {
                {5, false}, {std::min(length, limit), length > limit}, {4, false}};
            // Labels the failing case by its length and its line end.
            EXPECT_EQ(lines, expected) << length << " " << (end[0] == '\n' ? "LF" : end[1] ? "CR LF" : "CR");
            EXPECT_EQ(reader.error(), 0);
        }
    }
}

// The reader leaves a leading byte-order mark out of the first line and
// tells a last line the file stops in from one with its end.
TEST_F(TextImportTest, TheLineReaderSkipsAByteOrderMarkAndTellsACutOffLastLine)
{
    using DataManagerInternal::TextLineReader;
    // ended() tells whether the line had a line end; a last line without one is reported as not
    // ended.
    struct Row {
        const char* name;
        std::string content;
        std::vector<std::pair<std::string, bool>> lines; // text, ended
    } rows[] = {
        {"a mark and a last line cut off", "\xEF\xBB\xBF" "first\r\nsec", {{"first", true}, {"sec", false}}},
        {"every line ended", "first\r\nsecond\n", {{"first", true}, {"second", true}}},
        {"a mark alone", "\xEF\xBB\xBF", {}},
        {"half a mark", "\xEF\xBB", {{"\xEF\xBB", false}}},
        {"a mark inside a Windows-1252 line", "a\xEF\xBB\xBF\xC9\r", {{"a\xEF\xBB\xBF\xC9", true}}},
    };
    for (const auto& row : rows) {
        TextLineReader reader(text("lines.txt", row.content));
        std::vector<std::pair<std::string, bool>> lines;
        std::string line;
        while (reader.next(line))
            lines.emplace_back(line, reader.ended());
        EXPECT_EQ(lines, row.lines) << row.name;
    }
}

// Lines come in Windows-1252 whatever the file's encoding: a file that is
// UTF-8 as a whole is converted, a character the code page lacks is named,
// and a UTF-16 file gives no line.
TEST_F(TextImportTest, TheLineReaderGivesWindows1252LinesOfEveryEncoding)
{
    using DataManagerInternal::TextLineReader;
    // ASCII lines past the reader's first blocks, so the first line that
    // is not ASCII comes late.
    const std::string ascii = [] {
        std::string lines;
        for (int i = 0; i < 3000; ++i)
            lines += "BHP,20010924,10.5,10.8,10.4,10.7,123400\r\n";
        return lines;
    }();
    const std::vector<std::string> asciiLines(3000, "BHP,20010924,10.5,10.8,10.4,10.7,123400");
    // Builds an expected list: the given leading lines, the 3000 ASCII lines, then the trailing
    // lines.
    const auto with = [&asciiLines](std::vector<std::string> before, std::vector<std::string> after) {
        before.insert(before.end(), asciiLines.begin(), asciiLines.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    // The lengths are given explicitly because both strings hold zero bytes; the big-endian string
    // is the same characters with each zero byte moved in front.
    const std::string utf16le("B\0H\0P\0,\0" "1\0\r\0\n\0", 14);
    const std::string utf16be("\0B\0H\0P\0,\0" "1\0\r\0\n", 14);
    struct Row {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
        // For each line, the first character it held that the code page lacks, or empty; compared
        // only when a row lists it.
        std::vector<std::string> lacking = {}; // of each line, when any lacks one
        bool utf16 = false;
    } rows[] = {
        {"Windows-1252", "\xC9T\xC9\r\ncaf\xE9\r\n", {"\xC9T\xC9", "caf\xE9"}},
        {"UTF-8", "\xC3\x89T\xC3\x89\r\ncaf\xC3\xA9\r\n", {"\xC9T\xC9", "caf\xE9"}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF\xC3\x89T\xC3\x89\r\n", {"\xC9T\xC9"}},
        {"UTF-8 with characters the code page lacks", "\xC5\x81\xC3\xB3" "d\xC5\xBA\r\nok\r\n\xE2\x82\xAC\r\n",
         {"?\xF3" "d?", "ok", "\x80"}, {"\xC5\x81", "", ""}},
        {"a mark inside a UTF-8 line", "a\xEF\xBB\xBF\r", {"a?"}, {"\xEF\xBB\xBF"}},
        {"UTF-8 first met after the first blocks", ascii + "\xC3\x89T\xC3\x89\r\n", with({}, {"\xC9T\xC9"})},
        {"UTF-8 whose file is Windows-1252 further on", "\xC3\x89T\xC3\x89\r\n" + ascii + "caf\xE9\r\n",
         with({"\xC3\x89T\xC3\x89"}, {"caf\xE9"})},
        {"UTF-16 with its mark", "\xFF\xFE" + utf16le, {}, {}, true},
        {"UTF-16 without a mark", utf16le, {}, {}, true},
        {"UTF-16 big-endian", "\xFE\xFF" + utf16be, {}, {}, true},
    };
    for (const auto& row : rows) {
        TextLineReader reader(text("lines.txt", row.content));
        // ok() holds for every row, UTF-16 included; a UTF-16 file opens, then yields no line.
        ASSERT_TRUE(reader.ok()) << row.name;
        EXPECT_EQ(reader.utf16(), row.utf16) << row.name;
        std::vector<std::string> lines;
        std::vector<std::string> lacking;
        std::string line;
        while (reader.next(line)) {
            lines.push_back(line);
            lacking.push_back(reader.lacking());
        }
        EXPECT_EQ(lines, row.lines) << row.name;
        // Rows without a lacking list require every line's lacking() to be empty.
        if (!row.lacking.empty())
            EXPECT_EQ(lacking, row.lacking) << row.name;
        else
            EXPECT_TRUE(std::all_of(lacking.begin(), lacking.end(), [](const auto& l) { return l.empty(); })) << row.name;
        // A UTF-16 file leaves the reader's error at EILSEQ; every other file leaves it at 0.
        EXPECT_EQ(reader.error(), row.utf16 ? EILSEQ : 0) << row.name;
    }
}

// What lines store, byte for byte, or the refusal that names them:
// volumes are whole units rounded halves to even, a line with a volume is
// a traded day however little it is, and one end-of-day file takes the
// lines of one instrument only (BRKQ.A and BRKQ.B both name BRKQ.EOD).
TEST_F(TextImportTest, EachLineStoresItsOwnInstrumentInWholeUnits)
{
    struct Text {
        std::string name;
        std::string content;
    };
    struct Record {
        int16_t flag;
        int dayOfMarch;
        // The record builder below writes this value to all four prices.
        float close; // all four prices
        int32_t volume;
    };
    struct Stored {
        std::string file;
        std::vector<Record> records;
    };
    struct Row {
        const char* name;
        std::vector<Text> texts;
        std::vector<int> answers;
        std::vector<std::string> messages;
        // Compared byte for byte after the header, and the folder must hold exactly these files.
        std::vector<Stored> stored; // every end-of-day file afterwards
        std::vector<std::string> refusals = {};
        // Sets TradedOnly for the row's run.
        bool tradedOnly = false;
    };
    // Builds a line with the same price in all four fields, so one value states the stored bar.
    const auto at = [](const std::string& code, int dayOfMarch, const std::string& close, const std::string& volume) {
        return line(code, day(2012, 3, dayOfMarch), close + "," + close + "," + close + "," + close + "," + volume);
    };
    // The reason given when a code's stem is already taken by another code earlier in the run.
    const auto reaches = [](const std::string& code, int dayOfMarch, const std::string& first) {
        return code + " on 0" + std::to_string(dayOfMarch) + "-Mar-2012 would go into BRKQ.EOD, the file of " + first +
            " in this run";
    };
    const Row rows[] = {
        {"fractional volumes",
         {{"v.txt", at("BHP", 5, "1", "1234.5") + at("BHP", 6, "1", "1235.5") + at("BHP", 7, "1", "1234.6") +
                        at("BHP", 8, "1", "0.25") + at("BHP", 9, "1", "0.5") + at("ZRO", 5, "1", "0")}},
         {},
         {},
         {{"BHP.EOD", {{1, 5, 1, 1234}, {1, 6, 1, 1236}, {1, 7, 1, 1235}, {1, 8, 1, 0}, {1, 9, 1, 0}}},
          {"ZRO.EOD", {{3, 5, 1, 0}}}}},
        {"a volume below a half is a trade to the traded-only rule",
         {{"v.txt", at("BHP", 5, "1", "100") + at("BHP", 6, "1", "0.25") + at("BHP", 7, "1", "0")}},
         {},
         {},
         {{"BHP.EOD", {{1, 5, 1, 100}, {1, 6, 1, 0}}}},
         {"v.txt line 3: BHP on 07-Mar-2012 is unchanged and untraded, and only traded instruments are updated."},
         true},
        {"a volume below zero",
         {{"v.txt", at("BHP", 5, "1", "100") + at("BHP", 6, "1", "-0.25")}},
         {platform::IDYES},
         {"1 line of v.txt cannot be imported:\r\nLine 2: the Volume (field 7) \"-0.25\" is negative.\r\n\r\n"
          "Do you wish to import its other line? No leaves the file as it is."},
         {{"BHP.EOD", {{1, 5, 1, 100}}}},
         {"v.txt line 2: the Volume (field 7) \"-0.25\" is negative."}},
        {"two codes of one stem in one file",
         {{"b.txt", at("BRKQ.A", 5, "10", "1") + at("BRKQ.B", 5, "20", "1") + at("BRKQ.A", 6, "11", "1") +
                        at("BRKQ.B", 6, "21", "1")}},
         {platform::IDYES},
         {"2 lines of b.txt cannot be imported:\r\nLine 2: " + reaches("BRKQ.B", 5, "BRKQ.A") + ".\r\nLine 4: " +
          reaches("BRKQ.B", 6, "BRKQ.A") + ".\r\n\r\nDo you wish to import its other 2 lines? No leaves the file as "
          "it is."},
         {{"BRKQ.EOD", {{1, 5, 10, 1}, {1, 6, 11, 1}}}},
         {"b.txt line 2: " + reaches("BRKQ.B", 5, "BRKQ.A") + ".", "b.txt line 4: " + reaches("BRKQ.B", 6, "BRKQ.A") + "."}},
        {"two codes of one stem in two files of a run",
         {{"a.txt", at("BRKQ.A", 5, "10", "1")}, {"b.txt", at("BRKQ.B", 6, "21", "1")}},
         {platform::IDOK},
         {"No line of b.txt can be imported; 1 line refused:\r\nLine 1: " + reaches("BRKQ.B", 6, "BRKQ.A") +
          ".\r\n\r\nThe file is left as it is."},
         {{"BRKQ.EOD", {{1, 5, 10, 1}}}},
         {"b.txt line 1: " + reaches("BRKQ.B", 6, "BRKQ.A") + "."}},
        {"a code in other capitals is the same code",
         {{"a.txt", at("brkq.a", 5, "10", "1") + at("BRKQ.A", 6, "11", "1")}},
         {},
         {},
         {{"brkq.EOD", {{1, 5, 10, 1}, {1, 6, 11, 1}}}}},
        {"a file left as it was takes no file for its codes",
         {{"a.txt", at("BRKQ.A", 5, "10", "1") + "BRKQ.A,20120230,1,1,1,1,1\r\n"}, {"b.txt", at("BRKQ.B", 6, "21", "1")}},
         {platform::IDNO},
         {"1 line of a.txt cannot be imported:\r\nLine 2: the Date (field 2) \"20120230\" is not a day from 1902 to "
          "2100 in the format YYyymmdd.\r\n\r\nDo you wish to import its other line? No leaves the file as it is."},
         {{"BRKQ.EOD", {{1, 6, 21, 1}}}},
         {"a.txt line 2: the Date (field 2) \"20120230\" is not a day from 1902 to 2100 in the format YYyymmdd."}},
        {"a day of data is asked about by the full code",
         {{"a.txt", at("BRKQ.A", 5, "10", "1") + at("BRKQ.A", 5, "12", "1")}},
         {platform::IDYES, platform::IDYES},
         {"Data exists for BRKQ.A on 05-Mar-2012. Do you wish to overwrite the existing data with this data?",
          "Continue to prompt for overwrite?"},
         {{"BRKQ.EOD", {{1, 5, 12, 1}}}}},
    };
    for (const Row& row : rows) {
        // Both folders are emptied so every row starts with no end-of-day file and no hidden text.
        for (const char* folder : {"Data/ASX", "ASCII"})
            for (const auto& name : platform::paths::list(m_dir.file(folder), "*"))
                platform::removeFile(m_dir.file(std::string(folder) + "/" + name));
        std::vector<std::string> names;
        for (const Text& t : row.texts) {
            text(t.name, t.content);
            names.push_back(t.name);
        }
        // Each row sets TradedOnly, so a traded-only row does not carry into the next.
        m_settings.TradedOnly = row.tradedOnly;
        tqtest::ScriptedMessageBox box;
        for (int answer : row.answers)
            box.answer(answer);
        const auto result = run(names);
        ASSERT_TRUE(result.completed) << row.name;
        ASSERT_EQ(box.messages().size(), row.messages.size()) << row.name;
        for (std::size_t i = 0; i < row.messages.size(); ++i)
            EXPECT_EQ(box.messages()[i].text, row.messages[i]) << row.name;
        EXPECT_EQ(result.refusals, row.refusals) << row.name;
        std::vector<std::string> files;
        for (const Stored& stored : row.stored) {
            files.push_back(stored.file);
            std::vector<EodRecord> records;
            for (const Record& r : stored.records)
                records.push_back(EodRecord{r.flag, static_cast<double>(day(2012, 3, r.dayOfMarch)), r.close, r.close,
                                            r.close, r.close, r.volume, 0});
            // Zero-filled to the exact size of the records; encodeEodRecords writes their file
            // form into it.
            std::string bytes(records.size() * tqmain::kEodRecordSize, '\0');
            tqmain::encodeEodRecords(records, std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
            // Everything after the header must match byte for byte, which checks rounding, flags
            // and record order together.
            EXPECT_EQ(m_dir.read("Data/ASX/" + stored.file).substr(tqmain::kEodHeaderSize), bytes)
                << row.name << " " << stored.file;
        }
        EXPECT_EQ(platform::paths::list(m_dir.file("Data/ASX"), "*"), files) << row.name;
    }
}

// Prices of 0 are no prices and are filled from the close; the bar then
// spans its open and close.
TEST_F(TextImportTest, PricesOutOfOrderAreMadeIntoASoundBar)
{
    // The first line's high and low are 0 and are filled from the other prices; the second line's
    // high of 9 is below its close of 11.
    text("prices.txt", "BHP,20120305,1.00,0,0,11.45,100\r\n"
                       "BHP,20120306,10,9,8,11,100\r\n");
    ASSERT_TRUE(run({"prices.txt"}).completed);
    const auto file = contents("BHP.EOD");
    ASSERT_EQ(file.count, 2);
    // High becomes the larger and low the smaller of the open and the close when they lie outside
    // the given range; e.g. 1.00 and 11.45 give high 11.45 and low 1.00, and 10, 9, 8, 11 gives
    // high 11 and low 8.
    const float expected[2][4] = {{1.0f, 11.45f, 1.0f, 11.45f}, {10, 11, 8, 11}};
    for (int i = 0; i < 2; ++i) {
        const EodRecord& r = file.records[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ((std::array<float, 4>{r.Open, r.High, r.Low, r.Close}),
                  (std::array<float, 4>{expected[i][0], expected[i][1], expected[i][2], expected[i][3]}))
            << i;
    }
}

TEST_F(TextImportTest, ExistingDaysAreOverwrittenAsTheAnswersSay)
{
    // The refusals expected when both days are kept; a kept day counts as a refused line.
    const std::vector<std::string> kept = {"prices.txt line 1: BHP on 07-Mar-2012 is in the file already and was kept.",
                                           "prices.txt line 2: BHP on 08-Mar-2012 is in the file already and was kept."};
    struct Row {
        const char* name;
        std::vector<int> answers;
        // Records 3 to 5 are Wednesday to Friday; 12, 13 and 14 are the existing closes.
        std::vector<float> closes; // of records 3 to 5 afterwards
        bool completed;
        std::vector<std::string> refusals;
    } rows[] = {
        {"yes, keep asking", {platform::IDYES, platform::IDYES, platform::IDYES, platform::IDYES}, {33, 34, 14}, true, {}},
        {"yes, stop asking", {platform::IDYES, platform::IDNO}, {33, 34, 14}, true, {}},
        {"no, stop asking", {platform::IDNO, platform::IDNO}, {12, 13, 14}, true, kept},
        {"cancel", {platform::IDCANCEL}, {12, 13, 14}, false, {}},
    };
    for (const auto& row : rows) {
        existing("BHP.EOD", day(2012, 3, 5), 5); // Monday to Friday, closes 10 to 14
        const std::string before = m_dir.read("Data/ASX/BHP.EOD");
        text("prices.txt", line("BHP", day(2012, 3, 7), "33,33,33,33,1") + line("BHP", day(2012, 3, 8), "34,34,34,34,1"));
        tqtest::ScriptedMessageBox box;
        for (int answer : row.answers)
            box.answer(answer);
        const auto result = run({"prices.txt"});
        EXPECT_EQ(result.completed, row.completed) << row.name;

        // Every row asks about 7 March first, the earlier day in date order.
        ASSERT_GE(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text,
                  "Data exists for BHP on 07-Mar-2012. Do you wish to overwrite the existing data with this data?");
        EXPECT_EQ(box.messages()[0].title, "Existing Data");
        if (box.messages().size() > 1) {
            EXPECT_EQ(box.messages()[1].text, "Continue to prompt for overwrite?");
            EXPECT_EQ(box.messages()[1].title, "Overwrite Data");
        }
        const auto file = contents("BHP.EOD");
        ASSERT_EQ(file.count, 5) << row.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(file.records[static_cast<std::size_t>(3 + i)].Close, row.closes[static_cast<std::size_t>(i)])
                << row.name << " record " << 3 + i;
        // The header is unchanged in every row, since no day is added to either end.
        EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD").substr(0, tqmain::kEodHeaderSize),
                  before.substr(0, tqmain::kEodHeaderSize))
            << row.name;
        // Kept days are named; a file nothing changed in keeps every byte.
        EXPECT_EQ(result.refusals, row.refusals) << row.name;
        EXPECT_EQ(result.refusedLines, static_cast<int64_t>(row.refusals.size())) << row.name;
        // When the first kept close is 12, nothing changed, and the file must keep every byte, not
        // merely the same values.
        if (row.closes[0] == 12) {
            EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), before) << row.name;
        }
    }
}

// Cancel at a day of data ends the run before its end-of-day file is
// written: the days its lines put on the end before the question are not
// written either.
TEST_F(TextImportTest, CancelAtADayOfDataLeavesItsFileAsItWas)
{
    existing("BHP.EOD", day(2012, 3, 5), 3); // Monday to Wednesday
    const std::string before = m_dir.read("Data/ASX/BHP.EOD");
    // The two appends come before the question about the 9th, which the second line already added
    // in this run.
    text("prices.txt", line("BHP", day(2012, 3, 8), "1,1,1,1,1") + line("BHP", day(2012, 3, 9), "2,2,2,2,1") +
                           line("BHP", day(2012, 3, 9), "3,3,3,3,1"));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDCANCEL);
    // Cancel returns completed false.
    EXPECT_FALSE(run({"prices.txt"}).completed);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "Data exists for BHP on 09-Mar-2012. Do you wish to overwrite the existing data with this data?");
    EXPECT_EQ(box.messages()[0].title, "Existing Data");
    // Cancel discards the appends of the 8th and 9th too, so changes to a file are held until the
    // whole file is done.
    EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), before);
    EXPECT_EQ(m_progress.updates.back(), " Update Stopped");
}

// However many lines a file has for one day, they go in in the text's
// order: with the questions answered "overwrite" the day keeps its last
// line.
TEST_F(TextImportTest, ManyLinesOfOneDayGoInInTheTextsOrder)
{
    std::string lines; // eight lines a weekday, the closes 1 to 40 in turn
    // Line i goes to weekday (i - 1) % 5 from Monday 5 March, so each weekday gets eight lines and
    // its last line has close 35 + its position, e.g. Friday gets 40.
    for (int i = 1; i <= 40; ++i)
        lines += line("BHP", day(2012, 3, 5) + (i - 1) % 5, "1,1,1," + std::to_string(i) + ",100");
    text("prices.txt", lines);
    tqtest::ScriptedMessageBox box;
    // Yes overwrites the first repeated day and No stops prompting; every later repeat then
    // overwrites without asking.
    box.answer(platform::IDYES).answer(platform::IDNO);
    ASSERT_TRUE(run({"prices.txt"}).completed);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text,
              "Data exists for BHP on 05-Mar-2012. Do you wish to overwrite the existing data with this data?");
    const auto file = contents("BHP.EOD");
    ASSERT_EQ(file.count, 5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(file.records[static_cast<std::size_t>(i)].Close, static_cast<float>(35 + i)) << "record " << i;
}

// A write that fails (a full disk) leaves the end-of-day file as it was:
// an append never leaves a header that counts records the file lacks.
TEST_F(TextImportTest, AFailedWriteLeavesTheFileAsItWas)
{
    struct Row {
        const char* name;
        std::string text;
    } rows[] = {
        {"days on the end", line("BHP", day(2012, 3, 8), "1,1,1,1,1") + line("BHP", day(2012, 3, 9), "2,2,2,2,1")},
        {"a day before the first record, written whole", line("BHP", day(2012, 3, 2), "1,1,1,1,1")},
    };
    for (const auto& row : rows) {
        existing("BHP.EOD", day(2012, 3, 5), 3);
        const std::string before = m_dir.read("Data/ASX/BHP.EOD");
        text("prices.txt", row.text);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        {
            // Every write in this scope fails with ENOSPC until the object is destroyed.
            platform::ScopedWriteFailure full(ENOSPC);
            // A failed write ends the run with completed false.
            EXPECT_FALSE(run({"prices.txt"}).completed) << row.name;
        }
        ASSERT_EQ(box.messages().size(), 1u) << row.name;
        EXPECT_EQ(box.messages()[0].text, "Error No space left on device(28) at line zQ007 has occurred while reading "
                                          "file " + m_dir.file("Data/ASX/BHP.EOD") + ".")
            << row.name;
        EXPECT_EQ(box.messages()[0].title, "Import data Error") << row.name;
        // The file is byte-for-byte unchanged after the failed write.
        EXPECT_EQ(m_dir.read("Data/ASX/BHP.EOD"), before) << row.name;
        EXPECT_EQ(m_progress.updates.back(), " Update Failed") << row.name;
    }
}

// A market's history makes the same files whatever the order of its lines
// (day by day, share by share newest first, shuffled) and however few lines
// are held at a time; a text file longer than that is still asked about
// whole before anything of it is written.
TEST_F(TextImportTest, TheOrderOfTheLinesAndTheLinesHeldChangeNothing)
{
    std::vector<std::string> lines; // day by day, a share missing a day here and there
    // n counts each code and day pair; every eleventh is skipped, the close is 1 + n % 13 and the
    // volume n % 5, so some days are untraded.
    for (int32_t date = day(2011, 11, 1), n = 0; date <= day(2012, 2, 10); date = INCDATE(date))
        for (const char* code : {"AAA", "BBB", "CCC"})
            if (++n % 11 != 0)
                lines.push_back(line(code, date, "1,3,0.5," + std::to_string(1 + n % 13) + "," + std::to_string(n % 5)));
    // Concatenates the lines; each already ends in CR LF.
    const auto join = [](const std::vector<std::string>& parts) {
        std::string joined;
        for (const auto& part : parts)
            joined += part;
        return joined;
    };
    // Runs one import of content with held lines at a time into an empty data folder and returns
    // each end-of-day file's bytes by name.
    const auto filesOf = [this](const std::string& content, std::size_t held) {
        for (const auto& name : platform::paths::list(m_dir.file("Data/ASX"), "*"))
            platform::removeFile(m_dir.file("Data/ASX/" + name));
        text("market.txt", content);
        m_settings.LinesHeld = held;
        EXPECT_TRUE(run({"market.txt"}).completed);
        std::map<std::string, std::string> files;
        for (const auto& name : platform::paths::list(m_dir.file("Data/ASX"), "*"))
            files[name] = m_dir.read("Data/ASX/" + name);
        return files;
    };
    // The default LinesHeld, read from a default-constructed ImportSettings.
    const auto dayByDay = filesOf(join(lines), ImportSettings{}.LinesHeld);
    ASSERT_EQ(dayByDay.size(), 3u);
    for (const auto& [name, bytes] : dayByDay)
        expectOneRecordAWeekday(contents(name), name);

    auto byShare = lines;
    // Groups the lines by their three-letter code, then sorts each code's lines in descending
    // string order; since the dates are at the same position this is newest first.
    std::stable_sort(byShare.begin(), byShare.end(), [](const std::string& a, const std::string& b) {
        return a.substr(0, 3) < b.substr(0, 3) || (a.substr(0, 3) == b.substr(0, 3) && a > b);
    });
    EXPECT_EQ(filesOf(join(byShare), ImportSettings{}.LinesHeld), dayByDay) << "share by share, newest first";
    auto shuffled = lines;
    // A fixed seed makes the shuffle the same on every run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    EXPECT_EQ(filesOf(join(shuffled), ImportSettings{}.LinesHeld), dayByDay) << "shuffled";
    // With seven lines held, the text is read in parts, but the files must still match byte for
    // byte.
    EXPECT_EQ(filesOf(join(lines), 7), dayByDay) << "seven lines held at a time";

    // A line whose unquoted thousands comma shifts its fields is refused
    // when the lines are read a part at a time too; here it would replace
    // a day.
    {
        auto shifted = lines;
        const std::string& held = lines[20];
        shifted.insert(shifted.begin() + 21, held.substr(0, held.find(",1,3,0.5,") + 9) + "1,234,5\r\n");
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDYES);
        // Yes imports the other lines; the refused line replaces nothing, so the files are
        // unchanged.
        EXPECT_EQ(filesOf(join(shifted), 7), dayByDay) << "a line of stray fields";
        ASSERT_EQ(box.messages().size(), 1u);
        const std::string asked =
            "1 line of market.txt cannot be imported:\r\nLine 22: more fields than the file's other lines, 8 instead "
            "of 7: \"" + shifted[21].substr(0, shifted[21].size() - 2) + "\".";
        // Only the start is compared; the question's tail states the count of the other lines.
        EXPECT_EQ(box.messages()[0].text.substr(0, asked.size()), asked);
    }

    // A bad last line: nothing of the file is written before the question.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO);
    // The bad last line is only read after several parts of seven lines, yet No writes no file at
    // all.
    EXPECT_EQ(filesOf(join(lines) + "AAA,20120213,1,1,1,x,1\r\n", 7), (std::map<std::string, std::string>{}));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "File Error");
}

// Runs what a test does to the files while the first message is up, then
// answers as a scripted box does.
class ChangeWhileAsked : public tqtest::ScriptedMessageBox {
public:
    // Runs once, on the first message shown; exchange clears it, so later messages are answered
    // without changing anything.
    std::function<void()> change;
    int show(const std::string& text, int style, const std::string& title) override
    {
        if (change)
            std::exchange(change, nullptr)();
        // The change happens before the scripted answer is returned to the import.
        return ScriptedMessageBox::show(text, style, title);
    }
};

// A file too long to hold is read twice; a part of it goes in only when its
// lines, and those before them, are still the lines the first reading
// checked and the user was asked about: a file changed in between (a
// download still running, a file saved again) goes in up to the change
// and no further.
TEST_F(TextImportTest, AFileChangedBetweenItsTwoReadingsGoesInOnlyUpToTheChange)
{
    // Twelve days of AAA and BBB, day by day, 10 KB a line (a last column
    // the layout does not use), so the second reading has not read the
    // change yet when it writes its first part; a refused last line.
    const std::string wide = "," + std::string(10'000, 'x');
    // Each line ends in a 10,000-character column that the layout does not use; AAA and BBB
    // alternate day by day, with closes from 10 upward.
    std::string original;
    for (int32_t i = 0, date = day(2012, 2, 1); i < 12; ++i, date = INCDATE(date))
        for (const char* code : {"AAA", "BBB"})
            original += line(code, date, "1,1,1," + std::to_string(10 + i) + ",100" + wide);
    original += "AAA,20120230,1,1,1,1,100\r\n";
    // The file with one close changed to 99, that of code on day (0 to 11).
    const auto changed = [&](const char* code, int dayNumber) {
        const auto of = [&](const std::string& close) {
            int32_t date = day(2012, 2, 1);
            for (int i = 0; i < dayNumber; ++i)
                date = INCDATE(date);
            return line(code, date, "1,1,1," + close + ",100" + wide);
        };
        std::string text = original;
        const std::string was = of(std::to_string(10 + dayNumber));
        // Confirms the line being replaced exists before it is replaced.
        EXPECT_NE(text.find(was), std::string::npos);
        return text.replace(text.find(was), was.size(), of("99"));
    };

    const std::string refused = "Line 25: the Date (field 2) \"20120230\" is not a day from 1902 to 2100 in the format "
                                "YYyymmdd.";
    const std::string why = "it changed after its lines were checked";
    struct Row {
        const char* name;
        std::string changed;
        // When false, the change happens at the first progress update.
        bool whileAsked; // else once the first end-of-day file is written
        std::string message;
        std::string refusal;
        // Each file's count afterwards; 0 means neither file exists.
        int records; // of AAA.EOD and BBB.EOD afterwards
        std::string status;
    } rows[] = {
        {"line 3 changed while its refused line is asked about", changed("AAA", 1), true,
         "No line of big.txt is imported: " + why + ".\r\n\r\nThe file is left as it is.",
         "big.txt: no line imported, " + why + ".", 0, " Update Completed, 25 lines not imported, 1 file not imported"},
        {"line 20 changed once its first part is written", changed("BBB", 9), false,
         "The lines of big.txt from line 17 on are not imported: " + why + ".\r\n\r\nThe file is left as it is.",
         "big.txt: lines from line 17 on not imported, " + why + ".", 8, " Update Completed, 9 lines not imported"},
    };
    // Eight lines held makes the 25-line file too long to hold, so it is read twice.
    m_settings.LinesHeld = 8;
    m_settings.HideAfterImport = true;
    for (const auto& row : rows) {
        for (const auto& name : platform::paths::list(m_dir.file("Data/ASX"), "*"))
            platform::removeFile(m_dir.file("Data/ASX/" + name));
        text("big.txt", original);
        // Rewrites big.txt with the row's changed content.
        const auto change = [&] { text("big.txt", row.changed); };
        ChangeWhileAsked box;
        if (row.whileAsked)
            box.change = change;
        // Starts true in the whileAsked row so the update hook does nothing there; otherwise the
        // first update makes the change once.
        bool changedOnUpdate = row.whileAsked;
        m_progress.onUpdate = [&](const std::string&) {
            if (!std::exchange(changedOnUpdate, true))
                change();
        };
        // Yes imports the other 24 lines and OK acknowledges the change message.
        box.answer(platform::IDYES).answer(platform::IDOK);
        const auto result = run({"big.txt"});
        ASSERT_TRUE(result.completed) << row.name;
        ASSERT_EQ(box.messages().size(), 2u) << row.name;
        EXPECT_EQ(box.messages()[0].text, "1 line of big.txt cannot be imported:\r\n" + refused +
                                              "\r\n\r\nDo you wish to import its other 24 lines? No leaves the file "
                                              "as it is.")
            << row.name;
        EXPECT_EQ(box.messages()[1].text, row.message) << row.name;
        EXPECT_EQ(box.messages()[1].title, "File Error") << row.name;
        EXPECT_EQ(result.refusals, (std::vector<std::string>{"big.txt l" + refused.substr(1), row.refusal}))
            << row.name;
        EXPECT_EQ(m_progress.updates.back(), row.status) << row.name;
        // The text stays visible even with HideAfterImport, since part or all of it was left out.
        EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/big.txt"))) << row.name;
        for (const char* name : {"AAA.EOD", "BBB.EOD"}) {
            if (row.records == 0) {
                EXPECT_FALSE(platform::fileExists(m_dir.file(std::string("Data/ASX/") + name))) << row.name;
                continue;
            }
            const auto file = contents(name);
            ASSERT_EQ(file.count, row.records) << row.name << " " << name;
            // The last record's close is 9 plus the record count, e.g. 17 for record 8.
            EXPECT_EQ(file.records[static_cast<std::size_t>(row.records)].Close, 9.0f + row.records)
                << row.name << " " << name;
        }
    }
}

// A file with lines of stray fields is read a second time to refuse them;
// one changed before its second reading is left as it is.
TEST_F(TextImportTest, AFileOfStrayFieldsChangedBeforeItsSecondReadingIsLeftAsItIs)
{
    // C1 to C4099, so with C0 and the stray line the file holds 4101 lines.
    std::string lines; // more than are read between two looks at a stop request
    for (int i = 1; i < 4100; ++i)
        lines += "C" + std::to_string(i) + ",20120301,1,1,1,1,100\r\n";
    // Splits into eight fields, unlike the other lines' seven, which calls for a second reading to
    // refuse it.
    const std::string stray = "C1,20120302,1,1,1,1,234,5\r\n";
    text("many.txt", "C0,20120301,1,1,1,1,100\r\n" + lines + stray);
    ChangeWhileAsked box;
    // Changes C0's close before the second reading, so that reading finds the file differs from
    // the lines that were checked.
    box.change = [&] { text("many.txt", "C0,20120301,1,1,1,2,100\r\n" + lines + stray); };
    // No continues the run after the stop question, and OK acknowledges the change message.
    box.answer(platform::IDNO).answer(platform::IDOK);
    // A stop requested before the run raises the stop question during the first reading, which is
    // when the file is changed.
    m_stop.request();
    const auto result = run({"many.txt"});
    ASSERT_TRUE(result.completed);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].title, "Stop Import Function");
    const std::string why = "it changed after its lines were checked";
    EXPECT_EQ(box.messages()[1].text, "No line of many.txt is imported: " + why + ".\r\n\r\nThe file is left as it is.");
    EXPECT_EQ(result.refusals, std::vector<std::string>{"many.txt: no line imported, " + why + "."});
    // All 4101 lines count as not imported, and the file counts once.
    EXPECT_EQ(m_progress.updates.back(), " Update Completed, 4101 lines not imported, 1 file not imported");
    // Nothing is written, although the C0 to C4099 lines alone were sound.
    EXPECT_EQ(platform::paths::list(m_dir.file("Data/ASX"), "*"), std::vector<std::string>{});
}

// Questions come file by file, in the order of each file's first line,
// and day by day within a file, whatever the order of the lines.
TEST_F(TextImportTest, QuestionsComeByFileAndDay)
{
    existing("BHP.EOD", day(2012, 3, 5), 5);
    existing("RIO.EOD", day(2012, 3, 5), 5);
    // RIO's first line comes first in the text, so RIO's questions come first, each file's days in
    // date order.
    text("prices.txt", line("RIO", day(2012, 3, 8), "1,1,1,1,1") + line("BHP", day(2012, 3, 7), "1,1,1,1,1") +
                           line("RIO", day(2012, 3, 6), "1,1,1,1,1") + line("BHP", day(2012, 3, 6), "1,1,1,1,1"));
    tqtest::ScriptedMessageBox box;
    // Four overwrite questions and four "continue to prompt" questions, all answered Yes.
    for (int i = 0; i < 8; ++i)
        box.answer(platform::IDYES);
    ASSERT_TRUE(run({"prices.txt"}).completed);
    std::vector<std::string> asked;
    for (const auto& message : box.messages())
        if (message.title == "Existing Data")
            asked.push_back(message.text.substr(0, message.text.find('.')));
    EXPECT_EQ(asked, (std::vector<std::string>{"Data exists for RIO on 06-Mar-2012", "Data exists for RIO on 08-Mar-2012",
                                               "Data exists for BHP on 06-Mar-2012",
                                               "Data exists for BHP on 07-Mar-2012"}));
}

TEST_F(TextImportTest, UntradedDays)
{
    // One record on Monday 5 March with close 10.
    existing("BHP.EOD", day(2012, 3, 5), 1); // close 10
    // Unchanged and untraded: left out while only traded days are wanted.
    text("prices.txt", line("BHP", day(2012, 3, 6), "10,10,10,10,0"));
    m_settings.TradedOnly = true;
    auto result = run({"prices.txt"});
    ASSERT_TRUE(result.completed);
    EXPECT_EQ(contents("BHP.EOD").count, 1);
    // The untraded day is not added, so the first update reports adding 0 records.
    EXPECT_EQ(m_progress.updates.front(), "BHP.EOD (Adding 0 Records)");
    EXPECT_EQ(result.refusals, std::vector<std::string>{"prices.txt line 1: BHP on 06-Mar-2012 is unchanged and "
                                                        "untraded, and only traded instruments are updated."});
    EXPECT_EQ(m_progress.updates.back(), " Update Completed, 1 line not imported");

    m_settings.TradedOnly = false;
    // The same text, without TradedOnly, adds the day with flag 3.
    ASSERT_TRUE(run({"prices.txt"}).completed);
    auto file = contents("BHP.EOD");
    ASSERT_EQ(file.count, 2);
    EXPECT_EQ(file.records[2].TradingFlag, 3);

    // Zero prices take the last close; a file without one passes them over.
    text("zero.txt", "\r\n" + line("BHP", day(2012, 3, 7), "0,0,0,0,0") + line("NEW", day(2012, 3, 7), "0,0,0,0,0"));
    result = run({"zero.txt"});
    ASSERT_TRUE(result.completed);
    EXPECT_EQ(result.refusals, std::vector<std::string>{"zero.txt line 3: NEW on 07-Mar-2012 has no price, and no "
                                                        "close before it to take."});
    file = contents("BHP.EOD");
    ASSERT_EQ(file.count, 3);
    for (float price : {file.records[3].Open, file.records[3].High, file.records[3].Low, file.records[3].Close})
        EXPECT_EQ(price, 10.0f);
    EXPECT_EQ(file.records[3].TradingFlag, 3);
    // NEW.EOD is still created, but with no record, since it has no close to take.
    EXPECT_EQ(contents("NEW.EOD").header.RecordCount, 0);
}

TEST_F(TextImportTest, ImportedFilesAreHiddenUnlessALineWasRefused)
{
    m_settings.HideAfterImport = true;
    text("good.txt", line("BHP", day(2012, 3, 5), "1,1,1,1,1"));
    // Its first line has five fields, and No leaves its good second line out.
    text("bad.txt", "BHP,20120306,1,1,1\r\n" + line("BHP", day(2012, 3, 7), "1,1,1,1,1"));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO);
    ASSERT_TRUE(run({"good.txt", "bad.txt"}).completed);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "1 line of bad.txt cannot be imported:\r\nLine 1: incorrect number of fields, 5 "
                                      "instead of 7: \"BHP,20120306,1,1,1\".\r\n\r\nDo you wish to import its other "
                                      "line? No leaves the file as it is.");
    EXPECT_EQ(box.messages()[0].title, "File Error");
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/good.TX#")));
    // Only good.txt's 5 March line reaches BHP.EOD.
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/bad.txt"))); // abandoned: stays visible
    EXPECT_EQ(contents("BHP.EOD").count, 1);
}

TEST_F(TextImportTest, ACodeNeverNamesAFileOutsideTheDataFolder)
{
    // The empty code comes from line with "", so the line starts with a comma.
    text("prices.txt", line("../../escape", day(2012, 3, 5), "1,1,1,1,1") + line("a/b", day(2012, 3, 5), "1,1,1,1,1") +
                           line("", day(2012, 3, 5), "1,1,1,1,1") + line("BHP", day(2012, 3, 5), "1,1,1,1,1"));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    ASSERT_TRUE(run({"prices.txt"}).completed);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "3 lines of prices.txt cannot be imported:\r\nLine 1: the code \"../../escape\" cannot name a file.\r\n"
              "Line 2: the code \"a/b\" cannot name a file.\r\nLine 3: the code \"\" cannot name a file.\r\n\r\n"
              "Do you wish to import its other line? No leaves the file as it is.");
    // No .EOD file appears in the fixture's root, where the "../../" code would point.
    EXPECT_EQ(platform::paths::list(m_dir.path(), "*.EOD"), std::vector<std::string>{});
    EXPECT_EQ(platform::paths::list(m_dir.file("Data/ASX"), "*"), std::vector<std::string>{"BHP.EOD"});
}

TEST_F(TextImportTest, ANameNeverReachesOutsideTheImportFolder)
{
    const std::string victim = "BHP,20120305,1,1,1,1,1\r\n";
    // A hidden copy next to the outside file checks that no hiding or unhiding reaches that
    // folder.
    m_dir.write("outside/victim.TXT", victim);
    m_dir.write("outside/victim.TX#", "older hidden copy");
    text("good.TXT", line("BHP", day(2012, 3, 6), "2,2,2,2,2"));
    // A link inside the import folder to an outside file is refused like the relative names.
    std::filesystem::create_symlink(m_dir.file("outside/victim.TXT"), m_dir.file("ASCII/link.TXT"));
    m_settings.HideAfterImport = true;
    tqtest::ScriptedMessageBox box;
    // One OK for each refused name: the forward-slash path, the backslash path and the link.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    ASSERT_TRUE(run({"../outside/victim.TXT", "..\\outside\\victim.TXT", "link.TXT", "good.TXT"}).completed);

    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "File ../outside/victim.TXT is not a file of\r\nthe import folder. Click 'OK' to "
                                      "skip and\r\nprocess any remaining files. Click 'Cancel'\r\nto stop the update "
                                      "process.");
    EXPECT_EQ(box.messages()[0].title, "Data Error");
    // The outside folder still holds exactly its two files, with the visible one unchanged.
    EXPECT_EQ(platform::paths::list(m_dir.file("outside"), "*"), (std::vector<std::string>{"victim.TX#", "victim.TXT"}));
    EXPECT_EQ(m_dir.read("outside/victim.TXT"), victim);
    // Nothing was moved to the trash.
    EXPECT_TRUE(trashedNames().empty());
    const auto file = contents("BHP.EOD");
    ASSERT_EQ(file.count, 1);
    EXPECT_EQ(file.records[1].Date, day(2012, 3, 6));
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/good.TX#")));

    // Cancel ends the run there.
    tqtest::ScriptedMessageBox cancel;
    cancel.answer(platform::IDCANCEL);
    // Cancel on the first refused name ends the run with completed false before any later name is
    // taken.
    EXPECT_FALSE(run({"../outside/victim.TXT", "good.TX#"}).completed);
    EXPECT_EQ(cancel.messages().size(), 1u);
}

TEST_F(TextImportTest, EachDateIsReadByItsOwnSeparators)
{
    // Slash-separated and plain eight-digit dates both read under the same mask.
    text("first.txt", "BHP,2001/09/24,1,1,1,1,100\r\n");
    text("second.txt", "BHP,20010925,2,2,2,2,100\r\n");
    ASSERT_TRUE(run({"first.txt", "second.txt"}).completed);
    const auto file = contents("BHP.EOD");
    ASSERT_EQ(file.count, 2);
    EXPECT_EQ(file.records[2].Date, day(2001, 9, 25));
}

TEST_F(TextImportTest, ParentAndDerivativeCodesWithACompanyName)
{
    m_settings.FieldCount = 10;
    m_settings.FieldTypes = DefaultLayout(10);
    // Ten fields: a parent code and a derivative code, a quoted company name containing a comma,
    // then prices, volume and open interest.
    text("options.txt", "BHP,DA,20120305,\"BHP Billiton, Ltd\",1,2,0.5,1.5,100,7\r\n");
    ASSERT_TRUE(run({"options.txt"}).completed);
    // The file name joins the parent and derivative codes.
    const auto file = contents("BHPDA.EOD");
    ASSERT_EQ(file.count, 1);
    EXPECT_EQ(tqmain::fieldText(file.header.CompanyName), "BHP Billiton, Ltd");
    EXPECT_EQ(file.records[1].OpenInterest, 7);
}

TEST_F(TextImportTest, LineEndsOfEveryKindAndAHeaderLine)
{
    m_settings.SkipHeaderLine = true;
    // The line ends are LF, CR, LF, CR LF and none on the last line; the header is skipped.
    text("mixed.txt", "<TICKER>,<DATE>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\n"
                      "BHP,20120305,1,1,1,1,100\r"
                      "BHP,20120306,2,2,2,2,100\n"
                      "BHP,20120307,3,3,3,3,100\r\n"
                      "BHP,20120308,4,4,4,4,100");
    ASSERT_TRUE(run({"mixed.txt"}).completed);
    const auto file = contents("BHP.EOD");
    ASSERT_EQ(file.count, 4);
    EXPECT_EQ(file.records[4].Close, 4.0f);
}

TEST_F(TextImportTest, ShortFilesAreSkippedOrEndTheRun)
{
    m_settings.HideAfterImport = true;
    // One character and a line end is not valid data for the file.
    text("empty.txt", "x\r\n");
    text("later.txt", line("BHP", day(2012, 3, 5), "1,1,1,1,1"));
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        // OK skips the file and the run goes on to later.txt.
        ASSERT_TRUE(run({"empty.txt", "later.txt"}).completed);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "File " + m_dir.file("ASCII/empty.txt") +
                                              " does not\r\ncontain valid data. Click 'OK' to skip and\r\n"
                                              "process any remaining files. Click 'Cancel'\r\nto stop the update process.");
        EXPECT_EQ(box.messages()[0].title, "Data Error");
        // The skipped file is still hidden.
        EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/empty.TX#")));
        EXPECT_EQ(contents("BHP.EOD").count, 1);
    }
    text("empty.txt", "x\r\n");
    text("later.txt", line("BHP", day(2012, 3, 6), "1,1,1,1,1"));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDCANCEL);
    // Cancel on the same message ends the run with completed false before later.txt, so BHP.EOD
    // keeps one record.
    EXPECT_FALSE(run({"empty.txt", "later.txt"}).completed);
    EXPECT_EQ(contents("BHP.EOD").count, 1);
}

// Stop is taken after each end-of-day file: those written stay written,
// whole, and the others of the text file are left as they were.
TEST_F(TextImportTest, StoppingKeepsWhatWasWritten)
{
    existing("RIO.EOD", day(2012, 3, 5), 1);
    const std::string rio = m_dir.read("Data/ASX/RIO.EOD");
    m_settings.HideAfterImport = true;
    text("prices.txt", line("BHP", day(2012, 3, 5), "1,1,1,1,1") + line("RIO", day(2012, 3, 6), "2,2,2,2,1") +
                           line("BHP", day(2012, 3, 6), "2,2,2,2,1") + line("RIO", day(2012, 3, 7), "3,3,3,3,1"));
    // Requests a stop when BHP.EOD's line shows two records, so the stop is raised once BHP's file
    // is done and before RIO's.
    m_progress.onUpdate = [this](const std::string& update) {
        if (update == " BHP.EOD (2)")
            m_stop.request();
    };
    tqtest::ScriptedMessageBox box;
    // No to the first stop question carries on; Yes to the next run's question stops it.
    box.answer(platform::IDNO).answer(platform::IDYES);
    ASSERT_TRUE(run({"prices.txt"}).completed);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Are you sure you want to STOP this operation now?");
    EXPECT_EQ(box.messages()[0].title, "Stop Import Function");
    // RIO goes from one record to three because the run went on.
    EXPECT_EQ(contents("RIO.EOD").count, 3); // No goes on

    existing("RIO.EOD", day(2012, 3, 5), 1);
    platform::removeFile(m_dir.file("Data/ASX/BHP.EOD"));
    // The first run hid the text file; renaming it back lets the same text run again.
    platform::renameFile(m_dir.file("ASCII/prices.TX#"), m_dir.file("ASCII/prices.txt"));
    EXPECT_FALSE(run({"prices.txt"}).completed);
    ASSERT_EQ(box.messages().size(), 2u);
    // The run cleared the stop request after taking it.
    EXPECT_FALSE(m_stop.requested());
    EXPECT_EQ(contents("BHP.EOD").count, 2);
    // RIO, the file after the stop, is byte-for-byte unchanged.
    EXPECT_EQ(m_dir.read("Data/ASX/RIO.EOD"), rio);
    // A stopped run leaves the text file visible.
    EXPECT_TRUE(platform::fileExists(m_dir.file("ASCII/prices.txt")));
    EXPECT_EQ(m_progress.updates.back(), " Update Stopped");
}

TEST_F(TextImportTest, AFailureEndsTheRunWithItsStage)
{
    // A folder that does not exist makes the first header write fail.
    m_settings.OutputFolder = m_dir.file("Data/Missing");
    text("prices.txt", line("BHP", day(2012, 3, 5), "1,1,1,1,1"));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_FALSE(run({"prices.txt"}).completed);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Error No such file or directory(2) at line zQ006 has occurred while writing "
                                      "header for file " + m_dir.file("Data/Missing/BHP.EOD") + ".");
    EXPECT_EQ(box.messages()[0].title, "Import data Error");
    EXPECT_EQ(m_progress.updates.back(), " Update Failed");

    // A file shorter than its header's count.
    m_settings.OutputFolder = m_dir.file("Data/ASX");
    auto bars = tqmain::fixture::weekdayRecords(day(2012, 3, 5), 2);
    auto header = tqmain::fixture::headerFor(bars);
    // The header claims four records but the file holds two, so reading it runs past the end.
    header.RecordCount = 4;
    m_dir.write("Data/ASX/BHP.EOD", tqmain::fixture::fileBytes(header, bars));
    text("prices.txt", line("BHP", day(2012, 3, 9), "1,1,1,1,1"));
    // Clears the recorded messages and answers so the box can be reused.
    box.clear();
    box.answer(platform::IDOK);
    EXPECT_FALSE(run({"prices.txt"}).completed);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Error Input past end of file(62) at line zQ007 has occurred while reading file " +
                                          m_dir.file("Data/ASX/BHP.EOD") + ".");
    EXPECT_EQ(m_progress.updates.back(), " Update Failed");
}

TEST_F(TextImportTest, TheChecksBeforeARun)
{
    struct Row {
        const char* name;
        int fieldCount;
        // Ten entries; FieldCount decides how many of them are checked.
        FieldLayout layout;
        // How many files are selected for the run.
        std::size_t files;
        const char* text;
        const char* title;
    } rows[] = {
        {"two unused fields among the first four", 4,
         {FullCode, Date, NotUsed, NotUsed, NotUsed, NotUsed, NotUsed, NotUsed, NotUsed, NotUsed}, 1,
         "Two data fields can not have the same value.", "Field Error"},
        {"a parent without its derivative", 7,
         {ParentCode, Date, DerivativeCode, HighPrice, LowPrice, ClosePrice, Volume, NotUsed, NotUsed, NotUsed}, 1,
         "The Parent Code must be paired with the\r\nDerivative Code. eg: BHP,DA,x,x,x,x,x", "Format Error"},
        {"no close", 7, {FullCode, Date, OpenPrice, HighPrice, LowPrice, Volume, OpenInterest, NotUsed, NotUsed, NotUsed},
         1, "A closing price field must be specified.", "Field Error"},
        {"no date", 7, {FullCode, CompanyName, OpenPrice, HighPrice, LowPrice, ClosePrice, Volume, NotUsed, NotUsed, NotUsed},
         1, "A date field must be specified.", "Field Error"},
        {"no code", 7, {CompanyName, Date, OpenPrice, HighPrice, LowPrice, ClosePrice, Volume, NotUsed, NotUsed, NotUsed},
         1, "A code field or fields must be specified.", "Field Error"},
        {"no file", 7, DefaultLayout(7), 0, "No files have been selected to import.", "Selection Error"},
    };
    for (const auto& row : rows) {
        m_settings.FieldCount = row.fieldCount;
        m_settings.FieldTypes = row.layout;
        // The second argument is false in every row; the last check below shows that with it true,
        // zero files pass.
        const auto failure = CheckSettings(m_settings, false, row.files);
        ASSERT_TRUE(failure.has_value()) << row.name;
        EXPECT_EQ(failure->text, row.text) << row.name;
        EXPECT_EQ(failure->title, row.title) << row.name;
    }
    m_settings.FieldCount = 10;
    m_settings.FieldTypes = DefaultLayout(10);
    // With ten fields of the default layout and the second argument true, no check fails even with
    // no file.
    EXPECT_FALSE(CheckSettings(m_settings, true, 0).has_value());
}

TEST_F(TextImportTest, HiddenFilesKeepTheirWholeName)
{
    struct Row {
        const char* name;
        const char* hidden;
        // What VisibleName makes of the hidden name; its extension is the uppercase one passed in.
        const char* visible; // of the hidden name
    };
    const Row rows[] = {
        {"a.1.csv", "a.1.CS#", "a.1.CSV"},
        // A reserved device name is guarded as data file names are.
        {"con.csv", "con!.CS#", "con!.CSV"},
        {"LPT1.1.csv", "LPT1!.1.CS#", "LPT1!.1.CSV"},
        {"aux", "aux!.CS#", "aux!.CSV"},
        {"console.csv", "console.CS#", "console.CSV"},
        {"com0.csv", "com0.CS#", "com0.CSV"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HiddenName(row.name, "CSV"), row.hidden) << row.name;
        EXPECT_EQ(VisibleName(row.hidden, "CSV"), row.visible) << row.name;
    }
    EXPECT_EQ(HiddenName("20010923.txt", "TXT"), "20010923.TX#");
    EXPECT_EQ(VisibleName("20010923.TX#", "TXT"), "20010923.TXT");
    text("a.1.csv", "x");
    text("a.2.csv", "y");
    const std::string folder = m_dir.file("ASCII");
    // Takes a full path or a name within the folder.
    ASSERT_TRUE(HideImportFile(m_dir.file("ASCII/a.1.csv"), true, folder, "CSV"));
    ASSERT_TRUE(HideImportFile("a.2.csv", true, folder, "CSV"));
    EXPECT_EQ(platform::paths::list(folder, "*"), (std::vector<std::string>{"a.1.CS#", "a.2.CS#"}));
    // A name already hidden cannot be hidden again.
    EXPECT_FALSE(HideImportFile("a.1.CS#", true, folder, "CSV"));
    // Unhiding restores the visible name with its extension in uppercase, and the content is
    // unchanged.
    ASSERT_TRUE(HideImportFile("a.1.CS#", false, folder, "CSV"));
    EXPECT_EQ(m_dir.read("ASCII/a.1.CSV"), "x");
    // "All Files" has no hidden name: the file keeps its own.
    EXPECT_FALSE(HideImportFile("a.1.CSV", true, folder, "*"));
    // Neither direction changes a name when the extension is "*", so both files keep their names.
    EXPECT_FALSE(HideImportFile("a.2.CS#", false, folder, "*"));
    EXPECT_EQ(platform::paths::list(folder, "*"), (std::vector<std::string>{"a.1.CSV", "a.2.CS#"}));
}

TEST_F(TextImportTest, ACsvHistoryOfRealShapeLoadsAsChartBars)
{
    // Twenty years of one share as a data vendor exports it: a header line,
    // CR LF line ends, the exchange in the code, no line on public holidays.
    m_settings.SkipHeaderLine = true;
    // The header line the SkipHeaderLine setting skips.
    std::string csv = "<TICKER>,<DTYYYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\r\n";
    int lines = 0;
    float close = 20;
    int32_t lastDate = 0;
    for (int32_t date = day(1992, 1, 2); date <= day(2011, 12, 30); date = INCDATE(date)) {
        const auto d = DateFunctions::SplitDate(date);
        // No lines for 25 December and 1 January, so the import pads those weekdays.
        if ((d.month == 12 && d.day == 25) || (d.month == 1 && d.day == 1))
            continue;
        // Three of every seven lines rise by 0.05 and the others fall by 0.03, so the closes
        // change from day to day.
        close += (lines % 7 < 3) ? 0.05f : -0.03f;
        char date8[16];
        std::snprintf(date8, sizeof date8, "%04d%02d%02d", d.year, d.month, d.day);
        csv += std::string("BHP.AX,") + date8 + "," + platform::fixedNumber(close - 0.1, 2) + "," +
               platform::fixedNumber(close + 0.2, 2) + "," + platform::fixedNumber(close - 0.2, 2) + "," +
               platform::fixedNumber(close, 2) + "," + std::to_string(100000 + lines) + "\r\n";
        ++lines;
        lastDate = date;
    }
    text("BHP.csv", csv);
    // Guards that the history is long enough for the chart read of 1500 bars below.
    ASSERT_GT(lines, 5000);
    ASSERT_TRUE(run({"BHP.csv"}).completed);

    const auto file = contents("BHP.EOD");
    // Padding fills every holiday, so the count is every weekday between the two ends, both
    // counted.
    EXPECT_EQ(file.count, GetDaysBetween(day(1992, 1, 2), day(2011, 12, 30)));
    EXPECT_EQ(file.header.LastDate, lastDate);

    ChartHeader chart;
    chart.DataPath = m_dir.file("Data/ASX/BHP.EOD");
    chart.Period = 1;
    // Loads the last 1500 records; the vector has room for two more bars.
    chart.LoadedBars = 1500;
    std::vector<PriceBar> bars(1502);
    {
        // A new file's name is its code, so the chart looks for the
        // company's name in the fundamentals database, which this install
        // folder does not have.
        platform::SilentMessageHandler quiet;
        platform::ScopedMessageHandler scoped(&quiet);
        // The loader returns how many bars it read.
        ASSERT_EQ(DataFileRoutines::LoadBarsByRecordRange(bars, chart), 1500);
    }
    EXPECT_EQ(bars[1500].Date, lastDate);
    // 0.005 allows for the two-decimal rounding of the close written to the text.
    EXPECT_NEAR(bars[1500].Close, close, 0.005);
    // Christmas 2009, a Friday, is a padded day at the close before.
    const auto christmas = static_cast<std::size_t>(GetDaysBetween(day(1992, 1, 2), day(2009, 12, 25)));
    EXPECT_EQ(file.records[christmas].Date, day(2009, 12, 25));
    EXPECT_EQ(file.records[christmas].TradingFlag, 3);
    // The padded Christmas record copies the close of the record before it.
    EXPECT_EQ(file.records[christmas].Close, file.records[christmas - 1].Close);
}

} // namespace
