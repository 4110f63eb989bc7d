// Date-text patterns, file-name helpers and the price check of every
// imported or reloaded record.

#include "fixture.h"

#include "EodWriter.h"
#include "Helpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace tqprocessdata::Internal;
using namespace pdtest;

// Each call reads the same Friday 15 March 2024 from a different text layout, so a layout that
// parses to another day shows up as a mismatch against kFri15Mar2024.
TEST(DateTextPatterns, DateFromPatternReadsEachLayoutToTheSameDay)
{
    EXPECT_EQ(DateFromPattern("20240315", "YYYYMMDD"), kFri15Mar2024);
    // Already in the reader's own layout: read without rewriting.
    EXPECT_EQ(DateFromPattern("15-03-2024", "dd-mm-yyyy"), kFri15Mar2024);
    EXPECT_EQ(DateFromPattern("15Mar2024", "DDMMMYYYY"), kFri15Mar2024);
    EXPECT_TRUE(ValidPatternDate("20240315", "YYYYMMDD"));
    // 2024 is a leap year, so February has 29 days and the 30th is refused; a month of 13 and text
    // that is not digits are refused as well.
    EXPECT_FALSE(ValidPatternDate("20240230", "YYYYMMDD"));
    EXPECT_FALSE(ValidPatternDate("20241301", "YYYYMMDD"));
    EXPECT_FALSE(ValidPatternDate("abc", "YYYYMMDD"));
    // Checked and read in one: the day of a real date, nothing otherwise.
    EXPECT_EQ(PatternDate("15Mar2024", "DDMMMYYYY"), kFri15Mar2024);
    // DateFromPattern gives a number even for invalid text, as the next test compares; PatternDate
    // gives an empty optional instead.
    EXPECT_EQ(PatternDate("30Feb2024", "DDMMMYYYY"), std::nullopt);
}

// The import's eight-digit dates take a short way; every answer must be the
// general path's (the text rewritten as "DD-MM-YYYY" and split).
TEST(DateTextPatterns, EightDigitDatesReadAsTheGeneralPathReadsThem)
{
    // Each field takes values at and beyond its valid range, zeros and all nines included, so the
    // 12 × 7 × 9 = 756 texts cover real dates and invalid ones alike.
    const char* years[] = {"0000", "0001", "0079", "0080", "0099", "0100", "1899", "1900", "2000", "2024", "2100", "9999"};
    const char* months[] = {"00", "01", "02", "09", "12", "13", "99"};
    const char* days[] = {"00", "01", "09", "28", "29", "30", "31", "32", "99"};
    for (const char* year : years) {
        for (const char* month : months) {
            for (const char* day : days) {
                const std::string text = std::string(year) + month + day;
                const std::string general = ConvertDatePattern(text, "YYYYMMDD", "DD-MM-YYYY");
                const auto split = tqdates::SplitDateText(general);
                EXPECT_EQ(ValidPatternDate(text, "YYYYMMDD"), tqdates::ValidDate(general)) << text;
                // The lower-case pattern shows that pattern letters match in either case; for
                // invalid texts the day number is compared too, so even that result must equal
                // what DateSerial builds from the same parts.
                EXPECT_EQ(DateFromPattern(text, "yyyymmdd"), tqdates::DateSerial(split.year, split.month, split.day))
                    << text;
                const auto read = PatternDate(text, "YYYYMMDD");
                EXPECT_EQ(read.has_value(), tqdates::ValidDate(general)) << text;
                if (read) {
                    EXPECT_EQ(*read, tqdates::DateSerial(split.year, split.month, split.day)) << text;
                }
            }
        }
    }
}

TEST(DateTextPatterns, ConvertDatePatternRewritesYearMonthAndDay)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // Two-digit years split between centuries: "51" reads as 1951 and "50" as 2050.
    const Case cases[] = {
        {"150324", "DDMMYY", "DD-MMM-YYYY", "15-Mar-2024"}, // the abbreviation keeps its case
        {"150351", "DDMMYY", "DD-MM-YYYY", "15-03-1951"},
        {"150350", "DDMMYY", "DD-MM-YYYY", "15-03-2050"},
        {"5/032024", "DDMMYYYY", "YYYYMMDD", "20240305"},    // "5/" is day 5
        {"15-SEP-2024", "DD-MMM-YYYY", "YYMMDD", "240915"},
        {"2024", "YYYYMMDD", "DD-MM-YYYY", "00--2024"},      // parts beyond the text are empty
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertDatePattern(c.text, c.from, c.to), c.expected) << c.text << " " << c.from << " -> " << c.to;
}

TEST(DateTextPatterns, MonthFromAbbreviation)
{
    // Letter case is ignored and exactly three letters are needed: "Sept" and the empty text both
    // give 0 rather than a month.
    EXPECT_EQ(MonthFromAbbreviation("sep"), 9);
    EXPECT_EQ(MonthFromAbbreviation("JAN"), 1);
    EXPECT_EQ(MonthFromAbbreviation("Dec"), 12);
    EXPECT_EQ(MonthFromAbbreviation("Sept"), 0);
    EXPECT_EQ(MonthFromAbbreviation(""), 0);
}

TEST(EodFileNames, BackupLiesBesideTheFile)
{
    // Only the extension after the file name's dot is replaced, so the dot in "Data.Old" is kept;
    // a name without one has ".BAK" appended.
    EXPECT_EQ(backupFileName("/x/Data.Old/X.EOD"), "/x/Data.Old/X.BAK");
    EXPECT_EQ(backupFileName("/x/Data.Old/NOEXT"), "/x/Data.Old/NOEXT.BAK");

    tqtest::TempDir dir;
    auto file = dir.write("Data.Old/X.EOD", "new");
    dir.write("Data.Old/X.BAK", "older");
    // The backup is a copy: the old backup becomes the file's current "new" text while the file
    // itself stays in place.
    ASSERT_TRUE(MakeBackupFile(file));
    EXPECT_EQ(dir.read("Data.Old/X.BAK"), "new");
    EXPECT_EQ(dir.read("Data.Old/X.EOD"), "new"); // kept until its rewrite is complete
    // A file that does not exist still counts as success, since there is nothing to back up.
    EXPECT_TRUE(MakeBackupFile(dir.file("missing.EOD")));
}

TEST(CheckRecordPrices, CorrectsOrRefusesPrices)
{
    struct Case {
        const char* name;
        EodRecord in;
        bool usable;
        float open, high, low, close;
    };
    // After two leading fields come Open, High, Low and Close, then two zero fields; in the first
    // row high 4 is raised to max(open 5, close 6) = 6, and in the second, low 7 is lowered to
    // min(5, 6) = 5.
    const Case cases[] = {
        {"high below open and close raised to the highest", {1, 0, 5, 4, 3, 6, 0, 0}, true, 5, 6, 3, 6},
        {"low above close lowered", {1, 0, 5, 9, 7, 6, 0, 0}, true, 5, 9, 5, 6},
        {"all zero", {1, 0, 0, 0, 0, 0, 0, 0}, false, 0, 0, 0, 0},
        {"close from open, zeros from close", {1, 0, 2.5f, 0, 0, 0, 0, 0}, true, 2.5f, 2.5f, 2.5f, 2.5f},
        {"close from high", {1, 0, 0, 3, 0, 0, 0, 0}, true, 3, 3, 3, 3},
        {"sound record unchanged", {1, 0, 10, 11, 9, 10.5f, 0, 0}, true, 10, 11, 9, 10.5f},
        // Zero high and low take the close only after which the bar is
        // widened: never a high of 1 under a low of 11.45.
        {"zero high and low under the open", {1, 0, 1, 0, 0, 11.45f, 0, 0}, true, 1, 11.45f, 1, 11.45f},
        {"a negative price", {1, 0, 5, -1, 4, 5, 0, 0}, false, 0, 0, 0, 0},
        {"a negative close", {1, 0, 5, 6, 4, -5, 0, 0}, false, 0, 0, 0, 0},
        {"no number", {1, 0, 5, std::numeric_limits<float>::quiet_NaN(), 4, 5, 0, 0}, false, 0, 0, 0, 0},
        {"infinite", {1, 0, 5, std::numeric_limits<float>::infinity(), 4, 5, 0, 0}, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // A copy is made for each row because CheckRecordPrices corrects the record it is given in
        // place.
        auto record = c.in;
        EXPECT_EQ(CheckRecordPrices(record), c.usable) << c.name;
        if (!c.usable)
            continue;
        // An exact comparison holds because each correction in the table copies an existing price
        // rather than computing a new one.
        EXPECT_EQ(record.Open, c.open) << c.name;
        EXPECT_EQ(record.High, c.high) << c.name;
        EXPECT_EQ(record.Low, c.low) << c.name;
        EXPECT_EQ(record.Close, c.close) << c.name;
    }
}

} // namespace
