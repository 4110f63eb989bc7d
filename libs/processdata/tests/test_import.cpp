// The price-file import and the end-of-day record writer behind it.

#include "fixture.h"

#include "PriceImport.h"

#include <platform/longop.h>
#include <platform/paths.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/stat.h>

namespace {

using namespace tqprocessdata::Internal;
using namespace pdtest;

// Replaces every occurrence of token, and the search resumes after the inserted text, so a
// replacement that itself holds the token is not replaced again; it fills the "{file}" and "{xyz}"
// placeholders of expected messages.
std::string replaced(std::string text, const std::string& token, const std::string& with)
{
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
        text.replace(at, token.size(), with);
    return text;
}

class PriceImport : public InstallFolder {
protected:
    // The folder's tables are loaded before any test body runs, and version 4.0 is expected.
    PriceImport() { EXPECT_EQ(loadTables(), 4.0f); }
    // Writes text as a price file and returns what TQProcessDataFile returns: these tests expect
    // the number of lines stored, -1 when the whole file is refused, and minus the records written
    // when the user stops.
    int32_t import(const std::string& text) { return TQProcessDataFile(priceFile(text).c_str()); }
};

TEST_F(PriceImport, OneLineCreatesAFileWithTheDividedPrices)
{
    // With a byte-order mark too: an editor's mark is no part of the data code.
    for (const char* start : {"", "\xEF\xBB\xBF"}) {
        // The file is removed and the tables reloaded on each pass, so the second pass also
        // creates the file from nothing rather than correcting the first pass's day.
        platform::removeFile(asxFile("BHP.EOD"));
        ASSERT_EQ(loadTables(), 4.0f);
        // The line's prices 1000, 1050, 990 and 1020 are stored as 10.0, 10.5, 9.9 and 10.2, and
        // the result 1 counts the one line stored.
        EXPECT_EQ(import(start + std::string("1,BHP,20240315,1000,1050,990,1020,123456,0\r\n")), 1);

        auto file = readEod(asxFile("BHP.EOD"));
        // 1338 bytes is the header plus exactly one record.
        EXPECT_EQ(file.size, 1338);
        EXPECT_EQ(file.header.FileVersion, 1);
        EXPECT_EQ(tqmain::fieldText(file.header.Market), "ASX");
        EXPECT_EQ(tqmain::fieldText(file.header.Symbol), "BHP");
        // With no earlier file, the company name is the symbol; an existing header keeps its own
        // name, as HeaderOnlyFileKeepsItsHeader shows.
        EXPECT_EQ(tqmain::fieldText(file.header.CompanyName), "BHP");
        EXPECT_EQ(file.header.RecordCount, 1);
        EXPECT_EQ(file.header.FirstDate, kFri15Mar2024);
        EXPECT_EQ(file.header.LastDate, kFri15Mar2024);
        EXPECT_EQ(file.header.ProviderCode, 123);
        EXPECT_EQ(file.header.DisplayMultiplier, 1.0f);
        ASSERT_EQ(file.records.size(), 1u);
        const auto& r = file.records[0];
        EXPECT_EQ(r.TradingFlag, 1);
        EXPECT_EQ(r.Date, kFri15Mar2024);
        EXPECT_FLOAT_EQ(r.Open, 10.0f);
        EXPECT_FLOAT_EQ(r.High, 10.5f);
        EXPECT_FLOAT_EQ(r.Low, 9.9f);
        EXPECT_FLOAT_EQ(r.Close, 10.2f);
        EXPECT_EQ(r.Volume, 123456);
        // Field 0 of the last-price table is the newest close.
        EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", 0), 10.2f);
    }
}

// A download cut short stops inside its last line: that line is refused
// and named, never stored as far as it goes (an open interest of 399470
// as 39), and the whole file sent again brings it in.
TEST_F(PriceImport, ALastLineCutOffIsRefusedUntilTheWholeFileComes)
{
    // Dropping the last six bytes removes "9470\r\n", so the RIO line ends in ",39" with no line
    // end.
    const std::string whole = priceLine("BHP", "20240315", 1020) + "1,RIO,20240315,4980,5030,4970,5000,123456,399470\r\n";
    auto file = priceFile(whole.substr(0, whole.size() - 6));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // Only the BHP line is stored, and the cut-off line brings one error box, answered OK.
    EXPECT_EQ(TQProcessDataFile(file.c_str()), 1);
    expectMessages(box,
                   {{"These lines of file " + file + " were not imported:\nLine 2: it is cut off (the file ends "
                     "before its line end).",
                     "Import File Error"}},
                   "cut off");
    EXPECT_FALSE(platform::fileExists(asxFile("RIO.EOD")));
    EXPECT_EQ(TQGetLastEODDBPrice("RIO!ASX", 0), 0.0f);

    file = priceFile(whole);
    // Both lines count now: BHP's Friday is written again and RIO's is new.
    EXPECT_EQ(TQProcessDataFile(file.c_str()), 2);
    const auto rio = readEod(asxFile("RIO.EOD"));
    ASSERT_EQ(rio.records.size(), 1u);
    EXPECT_EQ(rio.records[0].OpenInterest, 399470);
    EXPECT_FLOAT_EQ(rio.records[0].Close, 50.0f);
}

TEST_F(PriceImport, MondayAfterWednesdayPadsThursdayAndFriday)
{
    // The helper's days start at a close of 10 and rise by 1 a day, so Monday 11 to Wednesday 13
    // close at 10, 11 and 12.
    writeEod(asxFile("BHP.EOD"), weekdays(kWed13Mar2024 - 2, 3));
    // Monday 18 comes after Wednesday with two weekdays missing, so the file has six records:
    // three old ones, two padded ones and one real one.
    EXPECT_EQ(import(priceLine("BHP", "20240318", 1020)), 1);

    auto file = readEod(asxFile("BHP.EOD"));
    EXPECT_EQ(file.header.RecordCount, 6);
    EXPECT_EQ(file.header.LastDate, kMon18Mar2024);
    ASSERT_EQ(file.records.size(), 6u);
    // Padding after the last day carries flag 2, takes the last real close as its open and close,
    // and has no volume.
    for (int i : {3, 4}) {
        EXPECT_EQ(file.records[i].TradingFlag, 2);
        EXPECT_EQ(file.records[i].Close, 12.0f); // Wednesday's close
        EXPECT_EQ(file.records[i].Open, 12.0f);
        EXPECT_EQ(file.records[i].Volume, 0);
    }
    EXPECT_EQ(file.records[3].Date, kThu14Mar2024);
    EXPECT_EQ(file.records[4].Date, kFri15Mar2024);
    EXPECT_EQ(file.records[5].Date, kMon18Mar2024);
    EXPECT_EQ(file.records[5].TradingFlag, 1);
}

TEST_F(PriceImport, CorrectionOverwritesTheDayInPlace)
{
    // Thursday is index 3 of Monday to Friday, and 2000 gives a close of 20.0.
    auto records = weekdays(kWed13Mar2024 - 2, 5); // Monday 11 to Friday 15
    writeEod(asxFile("BHP.EOD"), records);
    auto before = readEod(asxFile("BHP.EOD"));

    EXPECT_EQ(import(priceLine("BHP", "20240314", 2000)), 1);
    auto after = readEod(asxFile("BHP.EOD"));
    EXPECT_EQ(after.size, before.size);
    // The header is unchanged byte for byte: a day inside the file is written over without
    // touching the count or the dates.
    EXPECT_EQ(std::memcmp(&after.header, &before.header, sizeof after.header), 0);
    EXPECT_EQ(after.records[3].Close, 20.0f);
    EXPECT_EQ(after.records[2].Close, before.records[2].Close);
    EXPECT_EQ(after.records[4].Close, before.records[4].Close);
}

TEST_F(PriceImport, CorrectionOfTheSameDayMeasuresTheChangeFromTheDayBefore)
{
    // Wednesday closes at 10 and Thursday at 11, and the first import repeats Thursday's own
    // close.
    writeEod(asxFile("BHP.EOD"), weekdays(kWed13Mar2024, 2)); // Thursday's close 11
    ASSERT_EQ(import(priceLine("BHP", "20240314", 1100)), 1);
    ASSERT_EQ(import(priceLine("BHP", "20240315", 1200)), 1);
    // Field 6 is the change from the day before: Friday's 12.00 minus Thursday's 11.00 is 1.0.
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", 6), 1.0f);
    ASSERT_EQ(import(priceLine("BHP", "20240315", 1230)), 1);
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", 0), 12.3f);
    // Friday replaced at 12.30 is still measured from Thursday's 11.00, not from the 12.00 it
    // replaced: 12.30 - 11.00 = 1.3, and field 7, the percentage, is 100 × 1.3 / 11 ≈ 11.82.
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", 6), 1.3f);
    EXPECT_NEAR(TQGetLastEODDBPrice("BHP!ASX", 7), 100.0 * 1.3 / 11.0, 1e-4);
}

// A late day re-delivered beside a new one: every change is measured from
// the instrument's trading day before it, and the older day never takes the
// latest day's place in the table.
TEST_F(PriceImport, AnOlderDayNeverTakesTheLatestDaysPlace)
{
    writeEod(asxFile("XJO.EOD"), weekdays(kWed13Mar2024 - 2, 2)); // Mon 11 and Tue 12, closes 10 and 11
    // Wednesday at 12.00 and Thursday at 12.50 follow, so after the finish and the reload Thursday
    // is the latest day.
    ASSERT_EQ(import(priceLine("XJO", "20240313", 1200)), 1);
    ASSERT_EQ(import(priceLine("XJO", "20240314", 1250)), 1); // Thursday 12.50 after 12
    ASSERT_EQ(TQFinishImport(kThu14Mar2024), 1);
    ASSERT_EQ(TQReadLatestPrice(0), 1);
    // One run: Tuesday corrected, then Friday new.
    ASSERT_EQ(import(priceLine("XJO", "20240312", 1100)), 1);
    // Tuesday re-delivered at its own 11.00 leaves Thursday as the latest day, with a close of
    // 12.50 and a change of 12.50 - 12.00 = 0.5.
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("XJO!ASX", 0), 12.5f);
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("XJO!ASX", 6), 0.5f);
    ASSERT_EQ(import(priceLine("XJO", "20240315", 1275)), 1);
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("XJO!ASX", 0), 12.75f);
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("XJO!ASX", 6), 0.25f);
    // Friday at 12.75 becomes the latest day: the change is 12.75 - 12.50 = 0.25 and the
    // percentage is 100 × 0.25 / 12.5 = 2.
    EXPECT_NEAR(TQGetLastEODDBPrice("XJO!ASX", 7), 2.0, 1e-5);
    const auto file = readEod(asxFile("XJO.EOD"));
    // The file holds five records, Monday to Friday, and Tuesday is still at 11.
    ASSERT_EQ(file.records.size(), 5u);
    EXPECT_FLOAT_EQ(file.records[1].Close, 11.0f);
    // Thursday corrected after Friday: Friday's change is measured from it.
    ASSERT_EQ(import(priceLine("XJO", "20240314", 1260)), 1);
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("XJO!ASX", 0), 12.75f);
    // With Thursday now at 12.60, Friday's change becomes 12.75 - 12.60 = 0.15 while Friday's
    // close stays the latest.
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("XJO!ASX", 6), 0.15f);
    const auto& table = libraryState().LastPrices;
    // The table entry for the code still carries Friday's date, not the date of the corrected
    // Thursday.
    EXPECT_EQ(table.at(table.find(makeLastPriceKey("XJO!ASX"))).Date, kFri15Mar2024);
}

// Nothing an import leaves out is gone once its message box closes: the
// caller hears of each refused line and each file not written, with the
// line as the file holds it.
TEST_F(PriceImport, TheCallerHearsOfEveryLineLeftOut)
{
    // One entry per notice, with its strings copied out so they stay readable after the callback
    // returns.
    struct Heard {
        int32_t kind;
        int32_t line;
        int32_t error;
        std::string text;
        std::string raw;
    };
    std::vector<Heard> heard;
    // The lambda captures nothing, so it converts to a plain function pointer; the vector reaches
    // it through the context argument.
    TQSetImportNoticeCallback(
        [](const TQImportNotice* notice, void* context) {
            static_cast<std::vector<Heard>*>(context)->push_back(
                {notice->Kind, notice->LineNumber, notice->Error, notice->Text, notice->Line});
        },
        &heard);
    writeEod(asxFile("RIO.EOD"), weekdays(kWed13Mar2024, 1));
    ::chmod(asxFile("RIO.EOD").c_str(), 0444);
    // 1400 bytes of 'x' are not a valid end-of-day file, so WES's line cannot be written there.
    m_dir.write("data/asx/WES.EOD", std::string(1400, 'x')); // damaged
    const std::string rio = priceLine("RIO", "20240315", 9000);
    const std::string wes = priceLine("WES", "20240315", 5000);
    tqtest::ScriptedMessageBox box;
    // Three boxes are expected, one for each problem, and each is answered OK.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    EXPECT_EQ(import(priceLine("BHP", "20240315", 1020) + rio + "1,ANZ,20240316,1,1,1,1,1,0\r\n" + wes), 1);
    // The callback is unregistered before the local vector goes out of scope.
    TQSetImportNoticeCallback(nullptr, nullptr);
    ASSERT_EQ(heard.size(), 3u);
    // In these notices, kind 2 comes with a file not written (RIO's failed write, WES's damaged
    // file) and kind 1 with a refused line (ANZ's Saturday).
    EXPECT_EQ(heard[0].kind, 2);
    EXPECT_EQ(heard[0].line, 2);
    EXPECT_EQ(heard[0].error, EACCES);
    EXPECT_EQ(heard[0].text, asxFile("RIO.EOD"));
    // The raw line is given without its line end.
    EXPECT_EQ(heard[0].raw + "\r\n", rio);
    EXPECT_EQ(heard[1].kind, 1);
    EXPECT_EQ(heard[1].line, 3);
    EXPECT_EQ(heard[1].text, "the date \"20240316\" is a Saturday.");
    EXPECT_EQ(heard[1].raw, "1,ANZ,20240316,1,1,1,1,1,0");
    EXPECT_EQ(heard[2].kind, 2);
    // A damaged file is no system error, so its error code is 0.
    EXPECT_EQ(heard[2].error, 0);
    EXPECT_EQ(heard[2].text, asxFile("WES.EOD"));
    // The boxes say the same, as before.
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "File error 13 updating " + asxFile("RIO.EOD"));
    EXPECT_EQ(box.messages()[0].title, "File Write Error");
    // RIO keeps its single record after the failed write.
    EXPECT_EQ(readEod(asxFile("RIO.EOD")).records.size(), 1u);
}

// After a share adjustment outside the import, the record of the file's
// last day is measured again from the file: a split day's change is
// measured from the close before it as adjusted.
TEST_F(PriceImport, AnAdjustedFileIsMeasuredAgainForTheLastPrices)
{
    // Monday to Wednesday close at 10, 11 and 12; Thursday at 13.00 and Friday at 6.50 give Friday
    // a change of (6.5 - 13) / 13 = -50 per cent.
    writeEod(asxFile("BHP.EOD"), weekdays(kWed13Mar2024 - 2, 3)); // Mon 11 to Wed 13
    ASSERT_EQ(import(priceLine("BHP", "20240314", 1300)), 1);
    ASSERT_EQ(import(priceLine("BHP", "20240315", 650)), 1); // a 2-for-1 split on Friday
    EXPECT_NEAR(TQGetLastEODDBPrice("BHP!ASX", 7), -50.0, 1e-4);
    ASSERT_EQ(TQFinishImport(kFri15Mar2024), 1);
    // The history up to Thursday halved, as the correction pass does it.
    auto records = readEod(asxFile("BHP.EOD")).records;
    // Every close but Friday's is halved, so Thursday's becomes 6.50.
    for (std::size_t i = 0; i + 1 < records.size(); ++i)
        records[i].Close /= 2;
    writeEod(asxFile("BHP.EOD"), records);
    // The refresh reads the file's last day again and measures it from Thursday's adjusted 6.50:
    // the change is 0 and the close is still 6.50.
    EXPECT_EQ(TQRefreshLastPrice("BHP.EOD", asxFile("").c_str(), 1), 1);
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", 0), 6.5f);
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", 6), 0.0f);
    // Written, and read back so.
    libraryState().LastPrices.reset(0);
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", 7), 0.0f);
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", 0), 6.5f);
    // No record of that code, or a file whose last day is another: nothing.
    EXPECT_EQ(TQRefreshLastPrice("RIO.EOD", asxFile("").c_str(), 1), 0);
    // Without Friday the file ends on Thursday, a day other than the table entry's Friday, so the
    // refresh again returns 0.
    records.pop_back();
    writeEod(asxFile("BHP.EOD"), records);
    EXPECT_EQ(TQRefreshLastPrice("BHP.EOD", asxFile("").c_str(), 1), 0);
}

TEST_F(PriceImport, DayBeforeTheFirstDateExtendsTheFileWithPaddedRecords)
{
    // Wednesday to Friday close at 10, 11 and 12, and Monday 11 at 9.00 lies two weekdays before
    // the first record.
    writeEod(asxFile("BHP.EOD"), weekdays(kWed13Mar2024, 3)); // Wednesday to Friday
    EXPECT_EQ(import(priceLine("BHP", "20240311", 900)), 1);

    auto file = readEod(asxFile("BHP.EOD"));
    EXPECT_EQ(file.header.RecordCount, 5);
    EXPECT_EQ(file.header.FirstDate, kWed13Mar2024 - 2);
    EXPECT_EQ(file.header.LastDate, kFri15Mar2024);
    ASSERT_EQ(file.records.size(), 5u);
    EXPECT_EQ(file.records[0].TradingFlag, 1); // Monday's own record over the first placeholder
    EXPECT_EQ(file.records[0].Close, 9.0f);
    // Tuesday: padded, carrying the first real close, never traded at 1.0.
    EXPECT_EQ(file.records[1].TradingFlag, 3);
    EXPECT_EQ(file.records[1].Date, kWed13Mar2024 - 1);
    EXPECT_EQ(file.records[1].Close, 10.0f);
    EXPECT_EQ(file.records[1].Low, 10.0f);
    EXPECT_EQ(file.records[1].Volume, 0);
    EXPECT_EQ(file.records[2].Close, 10.0f);
}

TEST_F(PriceImport, HeaderOnlyFileKeepsItsHeader)
{
    std::vector<EodRecord> none;
    // The header-only file keeps its company name once Friday is added, while the plain text in
    // RIO.EOD gives way to a new one-record file named after its code; both lines count.
    writeEod(asxFile("BHP.EOD"), headerFor(none), none);
    m_dir.write("data/asx/RIO.EOD", "not an end-of-day file");
    EXPECT_EQ(import(priceLine("BHP", "20240315", 1020) + priceLine("RIO", "20240315", 5000)), 2);

    auto bhp = readEod(asxFile("BHP.EOD"));
    EXPECT_EQ(bhp.size, 1338);
    EXPECT_EQ(tqmain::fieldText(bhp.header.CompanyName), "BHP Group Limited");
    EXPECT_EQ(bhp.header.RecordCount, 1);
    EXPECT_EQ(bhp.header.FirstDate, kFri15Mar2024);
    EXPECT_EQ(bhp.header.LastDate, kFri15Mar2024);
    auto rio = readEod(asxFile("RIO.EOD"));
    EXPECT_EQ(rio.size, 1338);
    EXPECT_EQ(tqmain::fieldText(rio.header.CompanyName), "RIO");
}

TEST_F(PriceImport, LinesOfUnusedDataCodesArePassedOverSilently)
{
    // With this folder table, none of the four lines is stored: codes 0 and 513 have no folder
    // line, and neither the code-4 line nor the line with a blank code produces a file.
    m_dir.write("DataDir.INI", "[Data Folders]\r\nFolder1=ASX,0,100\r\nFolder4=OPT,1,100\r\n");
    ASSERT_EQ(loadTables(), 4.0f);
    tqtest::ScriptedMessageBox box;
    EXPECT_EQ(import(priceLine("BHP", "20240315", 1020, 0) + priceLine("BHP", "20240315", 1020, 513)
                     + priceLine("BHPZZ1", "20240315", 20, 4) + "1,  ,20240315,1,1,1,1,1,0\r\n"),
              0);
    // Not even the data folder is created, and the last-price table stays empty.
    EXPECT_FALSE(platform::paths::exists(m_dir.file("data")));
    EXPECT_EQ(libraryState().LastPrices.count(), 0u);
}

TEST_F(PriceImport, AlwaysProcessPatternsFilterDerivativeCodes)
{
    m_dir.write("TQ-Tarnwick.INI", "[RizuVorovod]\r\nProcess Parent Only=1\r\n");
    m_dir.write("ProcessCodes.INI", "[Always Process]\r\nCode1=BHP*\r\nCode2=??ZX\r\n");
    ASSERT_EQ(loadTables(), 4.0f);
    EXPECT_EQ(import(priceLine("BHPXYZ", "20240315", 50) + priceLine("RIOXYZ", "20240315", 50)
                     + priceLine("RIZX", "20240315", 50) + priceLine("RIO", "20240315", 5000)
                     + priceLine("RIOXYZ", "20240315", 50, 4)),
              4);
    EXPECT_TRUE(platform::fileExists(asxFile("BHPXYZ.EOD")));
    EXPECT_FALSE(platform::fileExists(asxFile("RIOXYZ.EOD")));
    EXPECT_TRUE(platform::fileExists(asxFile("RIO.EOD")));
    EXPECT_TRUE(platform::fileExists(m_dir.file("data/opt/RIOXYZ.EOD")));
}

TEST(AlwaysProcessPatterns, PatternRules)
{
    struct Case {
        const char* code;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"BHPXYZ", "BHPXYZ", true}, {"BHPXY", "BHPXYZ", false}, // no wildcard: equal
        {"XBHPX", "BHP*", true},    {"RIOXYZ", "BHP*", false},  // "*" after the start: anywhere
        {"ABHPX", "??HP*", true},   {"ABHPX", "?HP*", false},   // "?" and "*": after the "?" count
        {"ABHP", "?BHP", true},     {"ABHPX", "?BHP", false},   // "?" only: that length exactly
        {"BHPX", "*BHP", false},                                // a leading "*" never matches
    };
    // IsAlwaysProcessed takes a list of patterns, and each row gives one.
    for (const auto& c : cases)
        EXPECT_EQ(IsAlwaysProcessed(c.code, {c.pattern}), c.match) << c.code << " " << c.pattern;
}

TEST_F(PriceImport, CodesBecomeFileNamesInTheirFolder)
{
    // The existing file is named in lower case.
    writeEod(asxFile("anz.eod"), weekdays(kWed13Mar2024, 2));
    EXPECT_EQ(import(priceLine("BHP.A", "20240315", 1020) + priceLine("CON", "20240315", 50)
                     + priceLine("anz", "20240315", 2800)),
              3);
    // The dot of "BHP.A" becomes a hyphen in the file name, and "CON", a reserved device name on
    // Windows, gets a "!" appended.
    EXPECT_TRUE(platform::fileExists(asxFile("BHP-A.EOD")));
    EXPECT_TRUE(platform::fileExists(asxFile("CON!.EOD")));
    // The lower-case file is updated rather than a second, upper-case one being made, while the
    // symbol in the table is upper case.
    EXPECT_EQ(readEod(asxFile("anz.eod")).header.RecordCount, 3); // found whatever its case
    EXPECT_FALSE(platform::fileExists(asxFile("ANZ.EOD")));
    EXPECT_GT(TQGetLastEODDBPrice("BHP-A!ASX", 0), 0.0f);
    EXPECT_GT(TQGetLastEODDBPrice("CON!ASX", 0), 0.0f);
    EXPECT_GT(TQGetLastEODDBPrice("ANZ!ASX", 0), 0.0f);
}

// A code is the same code whichever encoding its file came in: the file
// it names and the symbol stored (Windows-1252) are those of a
// Windows-1252 file, and a character the data files cannot hold refuses
// its line by name.
TEST_F(PriceImport, AUtf8FilesCodesAreThoseOfAWindows1252File)
{
    // The file name's bytes are the UTF-8 form, while the header's symbol holds the Windows-1252
    // form of the same code.
    const std::string ete = asxFile("\xC3\x89T\xC3\x89.EOD");
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"Windows-1252", priceLine("\xC9T\xC9", "20240315", 1020)},
        {"UTF-8", priceLine("\xC3\x89T\xC3\x89", "20240315", 1020)},
        {"UTF-8 after its mark", "\xEF\xBB\xBF" + priceLine("\xC3\x89T\xC3\x89", "20240315", 1020)},
        // Its first character beyond ASCII far past the file's start, after
        // lines of a data code no market has.
        {"UTF-8 from its twentieth line", [] {
             std::string text;
             for (int i = 0; i < 19; ++i)
                 text += priceLine("BHP", "20240315", 1020, 0);
             return text + priceLine("\xC3\x89T\xC3\x89", "20240315", 1020);
         }()},
    };
    for (const auto& row : rows) {
        // Each row starts without the file, so every row must create it under the same name.
        platform::removeFile(ete);
        ASSERT_EQ(loadTables(), 4.0f);
        EXPECT_EQ(import(row.text), 1) << row.name;
        // Exactly one file is in the folder: no row may create a second file under the other byte
        // form of the name.
        EXPECT_EQ(platform::paths::list(m_dir.file("data/asx"), "*"), std::vector<std::string>{"\xC3\x89T\xC3\x89.EOD"}) << row.name;
        const auto file = readEod(ete);
        EXPECT_EQ(std::string(file.header.Symbol, 3), "\xC9T\xC9") << row.name;
        EXPECT_FLOAT_EQ(file.records.back().Close, 10.2f) << row.name;
    }

    ASSERT_EQ(loadTables(), 4.0f);
    // The first line's code holds a character Windows-1252 lacks; the second line is dated Monday
    // 18, which is also the "today" given to the import, Friday plus three days.
    const std::string path = priceFile(priceLine("\xC5\x81\xC3\x93" "DZ", "20240315", 1020) +
                                       priceLine("\xC3\x89T\xC3\x89", "20240318", 1030));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(ImportPriceFile(path, kFri15Mar2024 + 3), 1);
    expectMessages(box,
                   {{"These lines of file " + path + " were not imported:\nLine 1: it holds \"\xC5\x81\" (U+0141), a "
                     "character the data files' code page (Windows-1252) lacks.",
                     "Import File Error"}},
                   "a character the code page lacks");
    // Monday joins the Friday left by the last row, so the file holds two records.
    EXPECT_EQ(readEod(ete).header.RecordCount, 2);
}

TEST(PriceFileLines, QuotesLineEndsAndFieldLimits)
{
    CsvLine line;
    // Quoted fields hold a comma, doubled quotes and a line end, and ReadCsvLine returns the
    // offset where the next line starts.
    std::string text = "1,\"A,B\",\"say \"\"hi\"\"\",\"two\nlines\"\r\nnext";
    auto next = ReadCsvLine(text, 0, line);
    EXPECT_EQ(text.substr(next), "next");
    EXPECT_EQ(line.count, 4);
    EXPECT_EQ(line.fields[1], "A,B");
    EXPECT_EQ(line.fields[2], "say \"hi\"");
    // The line end inside quotes comes back as "\r\n", though the text holds only "\n".
    EXPECT_EQ(line.fields[3], "two\r\nlines");
    EXPECT_EQ(line.fields[4], ""); // nothing left from an earlier line

    text = "1,2,3,4,5,6,7,8,9,10,11\nx";
    next = ReadCsvLine(text, 0, line);
    EXPECT_EQ(text.substr(next), "x"); // a lone LF ends the line
    // Eleven fields are counted, more than the nine an import line has.
    EXPECT_EQ(line.count, 11);
    EXPECT_EQ(line.fields[8], "9");

    text = "1," + std::string(2000, 'A');
    // With no line end, the whole text is consumed, and a field keeps only its first 1023
    // characters.
    EXPECT_EQ(ReadCsvLine(text, 0, line), text.size());
    EXPECT_EQ(line.fields[1].size(), 1023u);

    // Only the first line's fields are counted, whatever the lines after it hold.
    EXPECT_EQ(FirstLineFieldCount("1,2,3,4,5,6,7,8,9\r\n1,2"), 9);
    EXPECT_EQ(FirstLineFieldCount("1,2,3,4,5,6,7,8\n1,2,3"), 8);
}

class Progress {
public:
    // The progress callback stores each progress text in the Progress object passed as context.
    static void record(const char* text, void* context) { static_cast<Progress*>(context)->m_texts.push_back(text); }
    std::vector<std::string> m_texts;
};

class PriceImportStop : public PriceImport {
protected:
    // Removes the event pump that importWithStop installed, so later tests do not run it.
    ~PriceImportStop() override { platform::setEventPump({}); }

    // Forty lines of forty instruments; the first pump after the second
    // line (5 per cent) presses Stop.
    int32_t importWithStop(int answer, Progress& progress)
    {
        // Codes C10 to C49 get one line each, so each line is 2.5 per cent of the file.
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += priceLine("C" + std::to_string(10 + i), "20240315", 1000);
        // Loading the tables through TQDataVersion with the callback is what routes progress texts
        // to Progress.
        EXPECT_EQ(TQDataVersion(root().c_str(), &Progress::record, &progress), 4.0f);
        bool pressed = false;
        // The pump presses Stop only once and does nothing on later calls, so a No answer lets the
        // import run to its end.
        platform::setEventPump([&pressed] {
            if (!pressed)
                TQHaltOperation(1);
            pressed = true;
        });
        tqtest::ScriptedMessageBox box;
        box.answer(answer);
        int32_t result = TQProcessDataFile(priceFile(text).c_str());
        expectMessages(box, {{"Are you sure you wish to stop this operation?", "Halt Warning"}}, "stop");
        // The halt request is cleared whatever the answer.
        EXPECT_EQ(libraryState().HaltRequested, 0);
        return result;
    }
};

TEST_F(PriceImportStop, NoLetsTheImportFinish)
{
    Progress progress;
    // With No, all forty lines are stored, and progress moves in steps of 5 from "5" to "100".
    EXPECT_EQ(importWithStop(platform::IDNO, progress), 40);
    EXPECT_EQ(progress.m_texts.front(), "5");
    EXPECT_EQ(progress.m_texts.back(), "100");
    EXPECT_EQ(progress.m_texts.size(), 20u); // each multiple of 5 once
}

TEST_F(PriceImportStop, YesReturnsMinusTheRecordsWritten)
{
    Progress progress;
    // With Yes, the import stops after C10 and C11 and returns -2, and progress reads "5" then
    // "0".
    EXPECT_EQ(importWithStop(platform::IDYES, progress), -2);
    EXPECT_EQ(progress.m_texts, (std::vector<std::string>{"5", "0"}));
    EXPECT_TRUE(platform::fileExists(asxFile("C11.EOD")));
    EXPECT_FALSE(platform::fileExists(asxFile("C12.EOD")));
}

TEST_F(PriceImport, FirstLineOfEightFieldsAsksToDeleteTheFile)
{
    // The file is deleted only when the user answers Yes; No leaves it to be fixed.
    for (int answer : {platform::IDNO, platform::IDYES}) {
        // Eight fields on the first line refuse the whole file, although the RIO line after it has
        // nine.
        auto file = priceFile("1,BHP,20240315,1000,1050,990,1020,123456\r\n" + priceLine("RIO", "20240315", 5000));
        tqtest::ScriptedMessageBox box;
        box.answer(answer);
        EXPECT_EQ(TQProcessDataFile(file.c_str()), -1);
        expectMessages(box,
                       {{"Error in data field count. Yu will need to fix or delete this file before proceeding. Do "
                         "you wish to DELETE this file now?",
                         "Import File Error"}},
                       "eight fields");
        // The No button is the default.
        EXPECT_EQ(box.messages()[0].style, platform::MB_YesNo + platform::MB_Question + platform::MB_DefaultButton2);
        EXPECT_EQ(platform::fileExists(file), answer == platform::IDNO);
        EXPECT_FALSE(platform::paths::exists(m_dir.file("data")));
    }
}

TEST_F(PriceImport, FailedWritesAreNotCountedAsUpdatedFiles)
{
    // A folder at the file's path makes the write fail with errno 21 (EISDIR), and XYZ is not
    // counted.
    platform::paths::createFolders(asxFile("XYZ.EOD")); // a folder where the file should be
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(import(priceLine("BHP", "20240315", 1020) + priceLine("XYZ", "20240315", 100)), 1);
    expectMessages(box, {{"File error 21 updating " + asxFile("XYZ.EOD"), "File Write Error"}}, "folder");
}

TEST_F(PriceImport, ManyRefusedLinesAreSummedUpInOneMessage)
{
    std::string text = priceLine("BHP", "20240315", 1020);
    for (int i = 0; i < 25; ++i)
        text += "1,X" + std::to_string(i) + ",20240316,1,1,1,1,1,0\r\n";
    auto file = priceFile(text);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(TQProcessDataFile(file.c_str()), 1);
    ASSERT_EQ(box.messages().size(), 1u);
    const auto& message = box.messages()[0].text;
    EXPECT_EQ(message.substr(0, message.find('\n')), "These lines of file " + file + " were not imported:");
    // The box lists twenty refused lines, 2 to 21, and sums up the other five.
    EXPECT_NE(message.find("\nLine 21: the date \"20240316\" is a Saturday.\nand 5 more."), std::string::npos);
    // One line end after the heading, nineteen between the twenty entries and one before "and 5
    // more." make 21.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 21);
}

TEST_F(PriceImport, ALineDatedAfterTheClocksTodayLeavesTheFileAsItWas)
{
    writeEod(asxFile("BHP.EOD"), weekdays(kWed13Mar2024, 3));
    const std::string before = m_dir.read("data/asx/BHP.EOD");
    auto file = priceFile(priceLine("BHP", "99991231", 1020));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    EXPECT_EQ(TQProcessDataFile(file.c_str()), 0);
    expectMessages(box,
                   {{"These lines of file " + file + " were not imported:\nLine 1: the date \"99991231\" is after today.",
                     "Import File Error"}},
                   "far ahead");
    const std::string after = m_dir.read("data/asx/BHP.EOD");
    EXPECT_EQ(after.size(), before.size());
    // The file is left exactly as it was, and no last price is set.
    EXPECT_TRUE(after == before);
    EXPECT_EQ(TQGetLastEODDBPrice("BHP!ASX", 0), 0.0f);
}

// The exchange's day may have begun before the user's: a line dated the
// day after the machine's date goes in, one two days ahead does not.
TEST_F(PriceImport, ALineMayBeDatedOneDayAfterTheMachinesDate)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    auto file = priceFile(priceLine("BHP", "20240315", 1020) + priceLine("RIO", "20240318", 5000));
    // Today is given as Thursday 14: Friday, one day ahead, goes in, while Monday 18, four days
    // ahead, is refused.
    EXPECT_EQ(ImportPriceFile(file, kThu14Mar2024), 1);
    expectMessages(box,
                   {{"These lines of file " + file + " were not imported:\nLine 2: the date \"20240318\" is after today.",
                     "Import File Error"}},
                   "a day ahead");
    EXPECT_EQ(readEod(asxFile("BHP.EOD")).records.back().Date, kFri15Mar2024);
}

// Each row imports three lines (BHP, the bad line, RIO) into files that end
// on Thursday, or the bad file itself; the good lines go on, nothing is
// damaged.
TEST(PriceImportBadInput, EachGetsAClearMessageAndDamagesNothing)
{
    // Builds UTF-16 little-endian text: the "\xFF\xFE" byte-order mark, then each ASCII byte
    // followed by a zero byte.
    const auto utf16 = [](const std::string& ascii) {
        std::string bytes = "\xFF\xFE";
        for (char c : ascii)
            bytes += std::string{c, '\0'};
        return bytes;
    };
    struct Case {
        const char* name;
        std::string badLine;
        int32_t result;
        std::vector<std::pair<std::string, std::string>> messages; // {file}, {xyz} stand for the paths
        // The defaults describe a line refused alone: RIO is stored, and BHP ends with three
        // records and Friday's 10.20.
        bool rioImported = true;
        bool wholeFileIsBad = false;
        float bhpClose = 10.2f;
        int bhpRecords = 3;
    };
    const std::string refused = "These lines of file {file} were not imported:\nLine 2: ";
    const std::string importError = "Import File Error";
    // Results count the lines stored: 2 when only BHP and RIO go in, 3 when the bad line also
    // updates BHP's Friday (grouped "1,030" read as 10.30), and -1 when the whole file is refused
    // and nothing is stored.
    const Case cases[] = {
        {"short line", "1,XYZ,20240315,1000,1050\r\n", 2, {{refused + "5 fields instead of 9.", importError}}},
        {"non-numeric field", "1,XYZ,20240315,abc,1050,990,1020,100,0\r\n", 2,
         {{refused + "the open field \"abc\" is not a number.", importError}}},
        {"non-numeric data code", "x,XYZ,20240315,1000,1050,990,1020,100,0\r\n", 2,
         {{refused + "the data code field \"x\" is not a number.", importError}}},
        // A line saved back from a spreadsheet: its numbers are read whole.
        {"grouped thousands", "1,BHP,20240315,\"1,000\",\"1,050\",990,\"1,030\",\"1,200\",0\r\n", 3, {}, true, false,
         10.3f},
        // Once a field shows a decimal comma, no comma of the file is read
        // as grouping: the file is refused whole.
        {"a decimal comma", "1,BHP,20240315,1000,1050,990,\"10,3\",100,0\r\n", -1,
         {{"File {file} is not imported: it holds decimal commas (line 2, the close field \"10,3\"), and a number such "
           "as \"1,234\" in it could be 1.234 or 1234. Save it with \".\" as the decimal point and import it again.",
           importError}},
         false, false, 11.0f, 2},
        {"UTF-16", utf16(priceLine("BHP", "20240315", 1020) + priceLine("RIO", "20240315", 5000)), -1,
         {{"File {file} is not imported: it is UTF-16 text; save it as UTF-8 or ANSI text.", importError}}, false, true,
         11.0f, 2},
        {"a trailing letter", "1,BHP,20240315,1000,1050,990,1030,100x,0\r\n", 2,
         {{refused + "the volume field \"100x\" is not a number.", importError}}},
        {"data code without a folder", priceLine("XYZ", "20240315", 1000, 7), -1,
         {{"Error - No path has been specified for data type 7 in file {file}.", "Data Path Error"}}, false},
        {"weekend date", priceLine("XYZ", "20240316", 1000), 2,
         {{refused + "the date \"20240316\" is a Saturday.", importError}}},
        {"three days after today", priceLine("BHP", "20240318", 1000), 2,
         {{refused + "the date \"20240318\" is after today.", importError}}},
        {"a year ahead", priceLine("BHP", "20250317", 1000), 2,
         {{refused + "the date \"20250317\" is after today.", importError}}},
        {"the last day of the calendar", priceLine("BHP", "99991231", 1000), 2,
         {{refused + "the date \"99991231\" is after today.", importError}}},
        {"impossible date", priceLine("XYZ", "20240230", 1000), 2, {{refused + "\"20240230\" is not a date.", importError}}},
        {"duplicate day", priceLine("BHP", "20240315", 1030), 3, {}, true, false, 10.3f},
        {"numbers in exponent form", "1,BHP,20240315,1.03E+3,1.05e3,9.9E2,1.03E3,1.2e2,0\r\n", 3, {}, true, false,
         10.3f},
        {"a price no single holds", "1,BHP,20240315,1000,1e41,990,1030,100,0\r\n", 2,
         {{refused + "the high field \"1e41\" is too large for a price.", importError}}},
        {"a price beyond a double", "1,BHP,20240315,1000,1050,990,1e400,100,0\r\n", 2,
         {{refused + "the close field \"1e400\" is too large for a price.", importError}}},
        {"a negative price", "1,BHP,20240315,1000,1050,-990,1030,100,0\r\n", 2,
         {{refused + "the low field \"-990\" is a negative price.", importError}}},
        {"a negative volume", "1,BHP,20240315,1000,1050,990,1030,-5,0\r\n", 2,
         {{refused + "the volume field \"-5\" is negative.", importError}}},
        {"a volume beyond 32 bits", "1,BHP,20240315,1000,1050,990,1030,2.2e9,0\r\n", 2,
         {{refused + "the volume field \"2.2e9\" does not fit in 32 bits.", importError}}},
        {"an open interest beyond 32 bits", "1,BHP,20240315,1000,1050,990,1030,100,3e9\r\n", 2,
         {{refused + "the open interest field \"3e9\" does not fit in 32 bits.", importError}}},
        {"a negative open interest", "1,BHP,20240315,1000,1050,990,1030,100,-3\r\n", 2,
         {{refused + "the open interest field \"-3\" is negative.", importError}}},
        {"a line of 100 KB", "1,BHP,20240315,1000,1050,990,1030,100," + std::string(100'000, '7') + "\r\n", 2,
         {{refused + "it is longer than 64 KB: \"1,BHP,20240315,1000,1050,990,1030,100," + std::string(42, '7') + "\"...",
           importError}}},
        {"code with path characters", priceLine("../EVIL", "20240315", 1000), 2,
         {{refused + "the code \"../EVIL\" holds path characters.", importError}}},
        {"code with a backslash", priceLine("..\\EVIL", "20240315", 1000), 2,
         {{refused + "the code \"..\\EVIL\" holds path characters.", importError}}},
        {"truncated end-of-day file", priceLine("XYZ", "20240315", 1000), 2,
         {{"File {xyz} does not contain valid records. This file must be repaired before proceeding.", "File Error"}}},
        {"empty price file", "", -1,
         {{"File {file} does not contain valid data. You must fix or delete this file before proceeding. Do you "
           "wish to DELETE this file now?",
           "File Error"}},
         false, true, 11.0f, 2},
    };
    for (const auto& c : cases) {
        tqtest::TempDir dir;
        // A fresh folder for each case, so no case sees another case's files or tables.
        writeStandardInstall(dir);
        auto asx = [&dir](const std::string& name) { return dir.file("data/asx/" + name); };
        // BHP and RIO end on Thursday with two records each, and the good lines add Friday.
        writeEod(asx("BHP.EOD"), weekdays(kWed13Mar2024, 2));
        writeEod(asx("RIO.EOD"), headerFor(weekdays(kWed13Mar2024, 2), "RIO"), weekdays(kWed13Mar2024, 2));
        // XYZ: a header of three records and two and a half of them.
        auto xyz = eodFileBytes(headerFor(weekdays(kWed13Mar2024, 3), "XYZ"), weekdays(kWed13Mar2024, 3));
        xyz.resize(xyz.size() - 17);
        dir.write("data/asx/XYZ.EOD", std::string(xyz.begin(), xyz.end()));

        // Whole-file cases import only the bad text, without the two good lines.
        auto text = c.wholeFileIsBad ? c.badLine
                                     : priceLine("BHP", "20240315", 1020) + c.badLine + priceLine("RIO", "20240315", 5000);
        auto file = dir.write("download/prices.txt", text);
        ASSERT_EQ(TQDataVersion(dir.path().c_str(), nullptr, nullptr), 4.0f) << c.name;
        tqtest::ScriptedMessageBox box;
        // One answer per expected box; whole-file cases answer No, so a delete question keeps the
        // price file.
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            box.answer(c.wholeFileIsBad ? platform::IDNO : platform::IDOK);
        // Today is the Friday the good lines are dated.
        EXPECT_EQ(ImportPriceFile(file, kFri15Mar2024), c.result) << c.name;

        std::vector<std::pair<std::string, std::string>> expected;
        for (const auto& [message, title] : c.messages)
            expected.emplace_back(replaced(replaced(message, "{file}", file), "{xyz}", asx("XYZ.EOD")), title);
        expectMessages(box, expected, c.name);

        auto bhp = readEod(asx("BHP.EOD"));
        // BHP must stay a well-formed file whose size matches its record count.
        EXPECT_EQ(eodShape(bhp.size, bhp.header), EodShape::Sound) << c.name;
        EXPECT_EQ(bhp.size, static_cast<int64_t>(tqmain::kEodHeaderSize + c.bhpRecords * tqmain::kEodRecordSize))
            << c.name;
        EXPECT_EQ(bhp.header.RecordCount, c.bhpRecords) << c.name;
        EXPECT_FLOAT_EQ(bhp.records.back().Close, c.bhpClose) << c.name;
        auto rio = readEod(asx("RIO.EOD"));
        EXPECT_EQ(eodShape(rio.size, rio.header), EodShape::Sound) << c.name;
        EXPECT_EQ(rio.header.RecordCount, c.rioImported ? 3 : 2) << c.name;
        // XYZ's bytes are untouched in every case.
        EXPECT_EQ(dir.read("data/asx/XYZ.EOD"), std::string(xyz.begin(), xyz.end())) << c.name;
        // Only the three files written before the import remain, so no case may create a file for
        // a refused code.
        EXPECT_EQ(platform::paths::list(dir.file("data/asx"), "*").size(), 3u) << c.name;
        EXPECT_FALSE(platform::paths::exists(dir.file("data/EVIL.EOD"))) << c.name;
        // The price file itself remains in every case, even where its deletion was asked.
        EXPECT_TRUE(platform::fileExists(file)) << c.name;
    }
}

} // namespace
