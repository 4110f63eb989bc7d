// End-of-day files: the record layout and the readers and writer, on files
// the tests build.

#include "eod_fixture.h"

#include <tqmain/delivered.h>
#include <tqmain/eod.h>
#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/records.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tqtest::ScriptedMessageBox;
using tqtest::TempDir;
using namespace tqmain::fixture;

class TQMainEodFile : public ::testing::Test {
protected:
    // Writes a file whose header is built from the records by headerFor, so its count and dates
    // agree with what follows. It returns the path that the readers are then given.
    std::string write(const std::string& name, const std::vector<PriceBar>& records)
    {
        return m_dir.write(name, fileBytes(headerFor(records), records));
    }

    TempDir m_dir;
};

// Compares field by field, so each failure names the one field that differs.
void expectSameBar(const PriceBar& actual, const PriceBar& expected)
{
    EXPECT_EQ(actual.TradingFlag, expected.TradingFlag);
    EXPECT_EQ(actual.Date, expected.Date);
    EXPECT_EQ(actual.Open, expected.Open);
    EXPECT_EQ(actual.High, expected.High);
    EXPECT_EQ(actual.Low, expected.Low);
    EXPECT_EQ(actual.Close, expected.Close);
    EXPECT_EQ(actual.Volume, expected.Volume);
    EXPECT_EQ(actual.OpenInterest, expected.OpenInterest);
}

// The price import and the correction files find an instrument's file by
// this one rule.
TEST(TQMainDelivered, ACodeIsKeptInTheFileItsPricesGoTo)
{
    // Each row gives a raw code, the form deliveredCode keeps, and the file name; an empty file
    // name marks a refused code. The rows show these rules: spaces are trimmed and letters
    // upper-cased. Only the first dot becomes a dash ("BHP.X.Y" gives "BHP-X.Y"). A name that is
    // wholly a reserved device name gains "!" before ".EOD", while "COM1A" and "CON-A" do not.
    // Separators, ".." and empty codes are refused.
    const struct {
        const char* code;
        const char* kept;
        const char* file;
    } rows[] = {
        {"BHP.X", "BHP-X", "BHP-X.EOD"},
        {" bhp ", "BHP", "BHP.EOD"},
        {"BHP.X.Y", "BHP-X.Y", "BHP-X.Y.EOD"},
        {" com1 ", "COM1", "COM1!.EOD"},
        {"CON", "CON", "CON!.EOD"},
        {"lpt9", "LPT9", "LPT9!.EOD"},
        {"COM1A", "COM1A", "COM1A.EOD"},
        {"CON.A", "CON-A", "CON-A.EOD"},
        {"../BHP", "", ""},
        {"A/B", "", ""},
        {"A\\B", "", ""},
        {"", "", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(tqmain::deliveredFileName(row.code), row.file) << row.code;
        // The kept form is checked only for codes that get a file; for refused codes the test
        // makes no claim about deliveredCode.
        if (*row.file) {
            EXPECT_EQ(tqmain::deliveredCode(row.code), row.kept) << row.code;
        }
    }
    // The explicit length of 3 keeps the NUL inside the view, where a C string would end at it;
    // the embedded NUL alone makes the code refused.
    EXPECT_EQ(tqmain::deliveredFileName(std::string_view("A\0B", 3)), "");
    EXPECT_EQ(tqmain::latestDeliveredDate(40000), 40001);
}

TEST(TQMainEodLayout, HeaderFieldsSitAtTheirOffsets)
{
    // Zero-initialized, so every field not set below, and any padding, is zero; the memcmp after
    // the round trip depends on that.
    EodHeader h{};
    h.FileVersion = 1;
    tqmain::setFieldText(h.Market, "ASX");
    tqmain::setFieldText(h.Symbol, "BHP");
    tqmain::setFieldText(h.CompanyName, "Société Générale");
    h.SecurityType = 2;
    h.SecuritySubType = 1;
    h.FirstDate = 36528;
    h.LastDate = 36539.5;
    h.RecordCount = 10;
    h.ExpiryDate = 45000;
    h.StrikePrice = 12.5f;
    h.AdjustmentDate = 44000;
    h.AdjustmentFactor = 0.75f;
    h.AdjustedFlag = -1;
    h.GICSIndustry = 1510;
    h.GICSSector = 15;
    h.IntradayFlag = 3;
    h.DisplayMultiplier = 0.01f;
    h.AlarmFlag = -1;
    h.Reserved146 = 7;
    h.ProviderCode = 123;
    tqmain::setFieldText(h.Reserved152, "R");
    tqmain::setFieldText(h.Comments, "note");

    uint8_t b[tqmain::kEodHeaderSize];
    // Filling with 0xAA exposes any byte the encoder leaves unwritten; the checks on the last
    // bytes of the text fields find spaces, so text is space-padded to the full width of its
    // field.
    std::memset(b, 0xAA, sizeof b);
    tqmain::encodeEodHeader(h, b);
    EXPECT_EQ(tqmain::kEodHeaderSize, 1304u);
    EXPECT_EQ(platform::getI16(b + 0), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 2), 10), "ASX       ");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 12), 20), std::string("BHP") + std::string(17, ' '));
    // The encoded name takes one byte per letter, 16 in all, where the UTF-8 source literal takes
    // 20 because each of its four accented letters uses two bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 32), 16), "Soci\xe9t\xe9 G\xe9n\xe9rale"); // Windows-1252
    // Byte 91 is the last byte of the 60-byte CompanyName field that starts at 32.
    EXPECT_EQ(b[91], ' ');
    EXPECT_EQ(platform::getI16(b + 92), 2);
    EXPECT_EQ(platform::getI16(b + 94), 1);
    EXPECT_EQ(platform::getF64(b + 96), 36528);
    EXPECT_EQ(platform::getF64(b + 104), 36539.5);
    EXPECT_EQ(platform::getI32(b + 112), 10);
    EXPECT_EQ(platform::getI32(b + 116), 45000);
    EXPECT_EQ(platform::getF32(b + 120), 12.5f);
    EXPECT_EQ(platform::getI32(b + 124), 44000);
    EXPECT_EQ(platform::getF32(b + 128), 0.75f);
    EXPECT_EQ(platform::getI16(b + 132), -1);
    EXPECT_EQ(platform::getI16(b + 134), 1510);
    EXPECT_EQ(platform::getI16(b + 136), 15);
    EXPECT_EQ(platform::getI16(b + 138), 3);
    EXPECT_EQ(platform::getF32(b + 140), 0.01f);
    EXPECT_EQ(platform::getI16(b + 144), -1);
    EXPECT_EQ(platform::getI16(b + 146), 7);
    EXPECT_EQ(platform::getI32(b + 148), 123);
    // Reserved152 runs from 152 to 279, which is 128 bytes. Comments starts at 280 and fills the
    // rest of the 1304 bytes, up to byte 1303.
    EXPECT_EQ(b[152], 'R');
    EXPECT_EQ(b[279], ' ');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 280), 4), "note");
    EXPECT_EQ(b[1303], ' ');

    EodHeader back = tqmain::decodeEodHeader(b);
    // The decoded struct must equal the encoded one byte for byte, including the floats and the
    // doubles.
    EXPECT_EQ(std::memcmp(&back, &h, sizeof h), 0);
    // fieldText turns the single-byte text back into the UTF-8 the test started with and drops the
    // padding spaces.
    EXPECT_EQ(tqmain::fieldText(back.CompanyName), "Société Générale");
    EXPECT_EQ(tqmain::fieldText(back.Symbol), "BHP");
}

TEST(TQMainEodLayout, RecordFieldsSitAtTheirOffsets)
{
    // The layout checks below show the argument order of makeBar: date, open, high, low, close,
    // volume and open interest, then the trading flag.
    PriceBar bar = makeBar(36530, 1.5f, 2.5f, 0.5f, 2.0f, 123456, -7, 2);
    // One spare byte past the 34; the span passed to the encoder still fixes its size at exactly
    // 34 bytes.
    uint8_t b[tqmain::kEodRecordSize + 1];
    std::memset(b, 0xAA, sizeof b);
    tqmain::encodeEodRecord(bar, std::span<uint8_t, tqmain::kEodRecordSize>(b, tqmain::kEodRecordSize));
    EXPECT_EQ(tqmain::kEodRecordSize, 34u);
    EXPECT_EQ(platform::getI16(b + 0), 2);
    EXPECT_EQ(platform::getF64(b + 2), 36530);
    EXPECT_EQ(platform::getF32(b + 10), 1.5f);
    EXPECT_EQ(platform::getF32(b + 14), 2.5f);
    EXPECT_EQ(platform::getF32(b + 18), 0.5f);
    EXPECT_EQ(platform::getF32(b + 22), 2.0f);
    EXPECT_EQ(platform::getI32(b + 26), 123456);
    EXPECT_EQ(platform::getI32(b + 30), -7);
    EXPECT_EQ(b[34], 0xAA); // nothing past the record
    expectSameBar(tqmain::decodeEodRecord(std::span<const uint8_t, tqmain::kEodRecordSize>(b, tqmain::kEodRecordSize)),
                  bar);
    // Record n, counted from 1, starts at 1304 + (n - 1) × 34, so record 10 starts at 1304 + 306 =
    // 1610.
    EXPECT_EQ(tqmain::eodRecordPosition(1), 1304);
    EXPECT_EQ(tqmain::eodRecordPosition(10), 1610);
}

TEST_F(TQMainEodFile, TenRecordsMake1644BytesReadByNumber)
{
    auto records = weekdayRecords(36528, 10);
    auto path = write("BHP.EOD", records);
    // The size is 1304 + 10 × 34 = 1644: the header and the records, with nothing else in the
    // file.
    EXPECT_EQ(platform::fileSize(path), 1644);

    EodHeader header{};
    // The header read returns the header's record count.
    EXPECT_EQ(ReadEODHeaderRecord(path.c_str(), &header), 10);
    // Ten weekdays from Monday 36528 end on Friday 36539, because the two weekends in between are
    // skipped.
    EXPECT_EQ(header.LastDate, 36539);
    EXPECT_EQ(tqmain::fieldText(header.Symbol), "BHP");

    struct Row {
        int32_t number;
        std::size_t index;
    };
    // Numbers count from 1, and negative numbers count back from the last record, so -1 is record
    // 10 (index 9) and -10 is record 1. A successful read returns -1.
    for (Row r : {Row{1, 0}, Row{3, 2}, Row{10, 9}, Row{-1, 9}, Row{-2, 8}, Row{-10, 0}}) {
        PriceBar bar{};
        EXPECT_EQ(ReadEODDataRecordByNumber(path.c_str(), r.number, &bar, 0), -1) << r.number;
        expectSameBar(bar, records[r.index]);
    }
}

TEST_F(TQMainEodFile, ReadingOutsideTheRecordsFailsInsteadOfGivingZeros)
{
    auto path = write("BHP.EOD", weekdayRecords(36528, 10));
    // Record 0, numbers past 10, and -11 (which is before record 1) all fail. Each failure returns
    // 0, raises exactly one critical message, and leaves bar as it was.
    for (int32_t number : {0, 11, 500, -11}) {
        ScriptedMessageBox box;
        box.answer(platform::IDOK);
        PriceBar bar = makeBar(1, 1, 1, 1, 1, 1, 1);
        EXPECT_EQ(ReadEODDataRecordByNumber(path.c_str(), number, &bar, 0), 0) << number;
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "Trying to read too many records in " + path);
        EXPECT_EQ(box.messages()[0].title, "Read Error");
        EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
        EXPECT_EQ(bar.Date, 1);
    }
    // With the last argument set to 1, the same failures return 0; this box has no answer
    // scripted, unlike the boxes in the loop.
    ScriptedMessageBox silent;
    PriceBar bar{};
    EXPECT_EQ(ReadEODDataRecordByNumber(path.c_str(), -11, &bar, 1), 0);
    EXPECT_EQ(ReadEODDataRecordByNumber(path.c_str(), 11, &bar, 1), 0);
}

TEST_F(TQMainEodFile, ReadersNeverCreateAMissingFile)
{
    ScriptedMessageBox box;
    auto path = m_dir.file("MISSING.EOD");
    EodHeader header{};
    PriceBar bars[4]{};
    // For a missing file, each reader and the header writer return 0 without a message; only
    // MinMaxEODFile reports the failure.
    EXPECT_EQ(ReadEODHeaderRecord(path.c_str(), &header), 0);
    EXPECT_EQ(ReadEODDataRecordByNumber(path.c_str(), 1, bars, 0), 0);
    EXPECT_EQ(ReadEODDataRecordByDate(path.c_str(), 36528, bars), 0);
    EXPECT_EQ(ReadEODDataRecordByBlock(path.c_str(), 0, 4, 0, bars), 0);
    EXPECT_EQ(WriteEODHeaderRecord(path.c_str(), &header), 0);
    EXPECT_TRUE(box.messages().empty());

    box.answer(platform::IDOK);
    float low = 0, high = 0, close = 0;
    EXPECT_EQ(MinMaxEODFile(path.c_str(), 0, &low, &high, &close), 0);
    ASSERT_EQ(box.messages().size(), 1u);
    // The text carries the C library's error number 2 (no such file) and its message, followed by
    // the path.
    EXPECT_EQ(box.messages()[0].text, "Error #2 - No such file or directory\rWhile trying to open: " + path);
    EXPECT_EQ(box.messages()[0].title, "File Error");
    // No call, not even the header write, leaves a file behind.
    EXPECT_FALSE(platform::fileExists(path));
}

TEST_F(TQMainEodFile, NamesAreFoundIgnoringCase)
{
    auto records = weekdayRecords(36528, 3);
    write("bhp.eod", records);
    PriceBar bar{};
    // The file was written as "bhp.eod" and is looked up as "BHP.EOD". On a case-sensitive file
    // system this read succeeds only if the name is matched without regard to case.
    EXPECT_EQ(ReadEODDataRecordByNumber(m_dir.file("BHP.EOD").c_str(), -1, &bar, 0), -1);
    expectSameBar(bar, records[2]);
    EXPECT_FALSE(platform::fileExists(m_dir.file("BHP.EOD")));
}

TEST_F(TQMainEodFile, ReadsByDateCountingWeekdaysBackFromTheLast)
{
    auto records = weekdayRecords(36528, 10); // Monday 3 to Friday 14 January 2000
    auto path = write("BHP.EOD", records);
    PriceBar bar{};
    // The result is always the last record's Close, and the asked-for record goes to bar. Counting
    // weekdays back from Friday 36539, Wednesday 36530 is seven weekdays earlier, so it is record
    // 10 − 7 = 3.
    EXPECT_EQ(ReadEODDataRecordByDate(path.c_str(), 36530, &bar), records[9].Close);
    expectSameBar(bar, records[2]); // Wednesday 5 January is record 3

    EXPECT_EQ(ReadEODDataRecordByDate(path.c_str(), 36539, &bar), records[9].Close);
    expectSameBar(bar, records[9]);

    EXPECT_EQ(ReadEODDataRecordByDate(path.c_str(), 36533, &bar), records[9].Close);
    expectSameBar(bar, records[5]); // a Saturday lands on the Monday after it

    PriceBar untouched = makeBar(1, 1, 1, 1, 1, 1, 1);
    // Each of these dates gives 0 and leaves bar untouched.
    for (int32_t outside : {DECDATE(36528), 36540, 0}) {
        bar = untouched;
        EXPECT_EQ(ReadEODDataRecordByDate(path.c_str(), outside, &bar), 0) << outside;
        EXPECT_EQ(bar.Date, 1);
    }
}

TEST_F(TQMainEodFile, DailyBlocks)
{
    auto records = weekdayRecords(36528, 30);
    auto path = write("BHP.EOD", records);
    struct Row {
        const char* name;
        int32_t start, count, bars;
        std::size_t firstIndex;
    };
    // Mode 0 gives daily bars, one per record. A start of 0 means the last count records: 0 with 5
    // gives indexes 25 to 29, and 0 with 50 gives the whole file of 30. A start below 1 begins at
    // record 1. A block that runs past the last record is cut, so 29 with 5 gives records 29 and
    // 30. A start past the end, or a count of 0, gives no bars.
    const Row rows[] = {
        {"more than the file from the end", 0, 50, 30, 0},
        {"the last five", 0, 5, 5, 25},
        {"a start below 1", -3, 2, 2, 0},
        {"cut at the last record", 29, 5, 2, 28},
        {"start past the end", 31, 5, 0, 0},
        {"nothing asked", 1, 0, 0, 0},
    };
    for (const auto& r : rows) {
        // bars has room for 60, more than any row can return.
        std::vector<PriceBar> bars(60);
        EXPECT_EQ(ReadEODDataRecordByBlock(path.c_str(), r.start, r.count, 0, bars.data()), r.bars) << r.name;
        for (int32_t i = 0; i < r.bars; ++i)
            expectSameBar(bars[i], records[r.firstIndex + i]);
    }
}

TEST_F(TQMainEodFile, WeeklyBarsCloseOnFriday)
{
    // Wednesday 5 to Tuesday 11 January 2000; the first open is missing.
    auto records = weekdayRecords(36530, 5);
    records[0].Open = 0;
    records[2].High = 50;
    records[1].Low = 1;
    auto path = write("BHP.EOD", records);
    PriceBar bars[5]{};
    // Mode 1 gives weekly bars. Start 1 with count 5 makes two weeks: Wednesday to Friday, then
    // Monday and Tuesday. The second closes at the file's last record, not on a Friday.
    ASSERT_EQ(ReadEODDataRecordByBlock(path.c_str(), 1, 5, 1, bars), 2);

    EXPECT_EQ(bars[0].Date, 36532); // Friday
    EXPECT_EQ(bars[0].TradingFlag, 0);
    // The first open is 0, so the week's Open is taken from the next record; High and Low are the
    // extremes over the week, Close comes from its last day, and Volume is the sum.
    EXPECT_EQ(bars[0].Open, records[1].Open);
    EXPECT_EQ(bars[0].High, 50);
    EXPECT_EQ(bars[0].Low, 1);
    EXPECT_EQ(bars[0].Close, records[2].Close);
    EXPECT_EQ(bars[0].Volume, records[0].Volume + records[1].Volume + records[2].Volume);
    EXPECT_EQ(bars[0].OpenInterest, 0 + 1 + 2);

    EXPECT_EQ(bars[1].Date, 36536); // Tuesday, the end of the file
    EXPECT_EQ(bars[1].Open, records[3].Open);
    EXPECT_EQ(bars[1].Close, records[4].Close);
    EXPECT_EQ(bars[1].Volume, records[3].Volume + records[4].Volume);
}

// Files whose dates break the one-record-per-weekday rule: a week without its
// Friday closes after six records, and a month whose last weekday is missing
// closes on the first record after it.
TEST_F(TQMainEodFile, BlocksCloseByTheirRulesWhenDatesHaveGaps)
{
    struct Row {
        const char* name;
        std::vector<int32_t> dates;
        int16_t mode;
        std::vector<int32_t> barDates;
    };
    const Row rows[] = {
        // Mon 3 .. Thu 6, Mon 10 .. Wed 12 January 2000, no Friday.
        {"week without its Friday", {36528, 36529, 36530, 36531, 36535, 36536, 36537}, 1, {36536, 36537}},
        // Fri 28 January, then Tue 1 and Wed 2 February: Mon 31 January is missing.
        {"month without its last weekday", {36553, 36557, 36558}, 2, {36557, 36558}},
    };
    for (const auto& r : rows) {
        std::vector<PriceBar> records;
        for (int32_t date : r.dates)
            records.push_back(makeBar(date, 1, 2, 0.5f, 1.5f, 10, 0));
        auto path = write("GAPS.EOD", records);
        std::vector<PriceBar> bars(records.size());
        int32_t count = static_cast<int32_t>(records.size());
        ASSERT_EQ(ReadEODDataRecordByBlock(path.c_str(), 1, count, r.mode, bars.data()),
                  static_cast<int32_t>(r.barDates.size()))
            << r.name;
        for (std::size_t i = 0; i < r.barDates.size(); ++i)
            EXPECT_EQ(bars[i].Date, r.barDates[i]) << r.name << " bar " << i;
        // Every record carries volume 10, so the first bar's volume counts its records. The week
        // without a Friday closes on the sixth record (Tuesday 11), so its volume is 60. The month
        // closes on 1 February, so its volume is 20.
        EXPECT_EQ(bars[0].Volume, 10 * (r.mode == 1 ? 6 : 2)) << r.name;
    }
}

TEST_F(TQMainEodFile, MonthlyAndQuarterlyBarsCloseOnTheLastWeekday)
{
    auto records = weekdayRecords(36528, 140); // 3 January to 14 July 2000
    auto path = write("BHP.EOD", records);
    // DateSerial takes month and day through pointers, so the lambda gives it copies of the
    // literal values.
    auto serial = [](int16_t year, int16_t month, int16_t day) { return DateSerial(year, &month, &day); };

    std::vector<PriceBar> bars(140);
    int32_t months = ReadEODDataRecordByBlock(path.c_str(), 1, 140, 2, bars.data());
    ASSERT_EQ(months, 7);
    // April's last weekday is Friday 28, as the 29th and 30th fall on a weekend. The July bar ends
    // at the file's last record, Friday 14 July.
    const int32_t monthEnds[] = {serial(2000, 1, 31), serial(2000, 2, 29), serial(2000, 3, 31), serial(2000, 4, 28),
                                 serial(2000, 5, 31), serial(2000, 6, 30), serial(2000, 7, 14)};
    int32_t volume = 0;
    for (int32_t i = 0; i < months; ++i) {
        EXPECT_EQ(bars[i].Date, monthEnds[i]) << i;
        volume += bars[i].Volume;
    }
    int32_t total = 0;
    for (const auto& r : records)
        total += r.Volume;
    // Summed over the seven month bars, the volume equals the whole file's volume, so no record is
    // lost or counted twice at a month boundary.
    EXPECT_EQ(volume, total);
    EXPECT_EQ(bars[0].Open, records[0].Open);
    EXPECT_EQ(bars[0].High, records[20].High); // 31 January is the 21st weekday

    int32_t quarters = ReadEODDataRecordByBlock(path.c_str(), 1, 140, 3, bars.data());
    // Mode 3 gives quarters: March, June, and the part of July up to the end of the file.
    ASSERT_EQ(quarters, 3);
    EXPECT_EQ(bars[0].Date, serial(2000, 3, 31));
    EXPECT_EQ(bars[1].Date, serial(2000, 6, 30));
    EXPECT_EQ(bars[2].Date, serial(2000, 7, 14));

    // Count caps the bars as well as the records.
    EXPECT_EQ(ReadEODDataRecordByBlock(path.c_str(), 0, 2, 2, bars.data()), 1);
}

TEST_F(TQMainEodFile, HeaderWriteLeavesTheRecords)
{
    auto records = weekdayRecords(36528, 10);
    auto path = write("BHP.EOD", records);
    auto before = m_dir.read("BHP.EOD");

    EodHeader header = headerFor(records);
    tqmain::setFieldText(header.CompanyName, "BHP Group Limited");
    header.AlarmFlag = -1;
    // The header write returns -1 on success, as the readers do.
    EXPECT_EQ(WriteEODHeaderRecord(path.c_str(), &header), -1);

    auto after = m_dir.read("BHP.EOD");
    ASSERT_EQ(after.size(), before.size());
    // The size and every byte from 1304 onwards, the first record on, are unchanged, so the write
    // touches only the header.
    EXPECT_EQ(after.substr(1304), before.substr(1304));
    EodHeader back{};
    EXPECT_EQ(ReadEODHeaderRecord(path.c_str(), &back), 10);
    EXPECT_EQ(tqmain::fieldText(back.CompanyName), "BHP Group Limited");
    EXPECT_EQ(back.AlarmFlag, -1);
}

TEST_F(TQMainEodFile, MinMaxFromADate)
{
    auto records = weekdayRecords(36528, 10);
    records[4].Low = 2;
    records[1].High = 99;
    auto path = write("BHP.EOD", records);
    float low = 0, high = 0, close = 0;
    // A start date of 0 scans all ten records, so the altered Low on record 5 and High on record 2
    // are found. close is the last record's Close.
    EXPECT_EQ(MinMaxEODFile(path.c_str(), 0, &low, &high, &close), -1);
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 99);
    EXPECT_EQ(close, records[9].Close);

    // 36535 is Monday 10 January, the sixth record, so the Low of 2 and the High of 99 placed
    // earlier are not seen.
    EXPECT_EQ(MinMaxEODFile(path.c_str(), 36535, &low, &high, &close), -1); // from record 6
    EXPECT_EQ(low, records[5].Low);
    EXPECT_EQ(high, records[9].High);
}

TEST_F(TQMainEodFile, MinMaxRejectsFilesThatDoNotMatchTheirHeader)
{
    auto records = weekdayRecords(36528, 10);
    struct Row {
        const char* name;
        std::string bytes;
        std::string message;
    };
    auto fewer = records;
    fewer.pop_back();
    const Row rows[] = {
        {"20 bytes", std::string(20, 'x'),
         " does not contain valid data. You must fix or delete this file before proceeding."},
        {"one record short of its header", fileBytes(headerFor(records), fewer),
         " does not contain valid records. This file must be repaired before proceeding."},
    };
    for (const auto& r : rows) {
        auto path = m_dir.write("BAD.EOD", r.bytes);
        ScriptedMessageBox box;
        box.answer(platform::IDOK);
        float low = -5, high = -5, close = -5;
        EXPECT_EQ(MinMaxEODFile(path.c_str(), 0, &low, &high, &close), 0) << r.name;
        ASSERT_EQ(box.messages().size(), 1u) << r.name;
        EXPECT_EQ(box.messages()[0].text, "File " + path + r.message);
        EXPECT_EQ(box.messages()[0].title, "File Error");
        EXPECT_EQ(box.messages()[0].style, platform::MB_Exclamation);
        // On rejection, the outputs keep their -5 and the file is left unchanged.
        EXPECT_EQ(low, -5);
        EXPECT_EQ(m_dir.read("BAD.EOD"), r.bytes);
    }
}

// An import appends records and then writes the header; a kill between the
// two leaves records beyond the header's count. They never happened: every
// reader answers from the committed records, without a message.
TEST_F(TQMainEodFile, AnUnfinishedAppendIsNoPartOfTheFile)
{
    auto records = weekdayRecords(36528, 10);
    auto appended = records;
    // Monday 36542 follows Friday 36539 across a weekend. Its Close of 500 and High of 999 would
    // show if any reader used it.
    appended.push_back(makeBar(36542, 500, 999, 0.5f, 500, 9, 9)); // Monday after the last Friday
    const auto committed = fileBytes(headerFor(records), appended);
    const std::pair<const char*, std::string> rows[] = {
        {"a whole record", committed},
        {"a record and a part", committed + std::string(20, '\x7f')},
        {"part of a record", committed.substr(0, committed.size() - 14)},
    };
    for (const auto& [name, bytes] : rows) {
        auto path = m_dir.write("BHP.EOD", bytes);
        ScriptedMessageBox box;
        PriceBar bar{};
        ASSERT_EQ(ReadEODDataRecordByNumber(path.c_str(), -1, &bar, 0), -1) << name;
        EXPECT_EQ(bar.Date, records[9].Date) << name;
        // Record 11 is present in the bytes but lies beyond the header's count, so reading it
        // fails as any number past the end does.
        EXPECT_EQ(ReadEODDataRecordByNumber(path.c_str(), 11, &bar, 1), 0) << name;
        // Counting back from the committed record 10, 36530 is still record 3, and the result is
        // record 10's Close, not the 500 that was appended.
        EXPECT_EQ(ReadEODDataRecordByDate(path.c_str(), 36530, &bar), records[9].Close) << name;
        EXPECT_EQ(bar.Date, 36530) << name;
        std::vector<PriceBar> bars(20);
        EXPECT_EQ(ReadEODDataRecordByBlock(path.c_str(), 0, 20, 0, bars.data()), 10) << name;
        float low = 0, high = 0, close = 0;
        EXPECT_EQ(MinMaxEODFile(path.c_str(), 0, &low, &high, &close), -1) << name;
        EXPECT_EQ(high, records[9].High) << name;
        EXPECT_EQ(close, records[9].Close) << name;
        EXPECT_TRUE(box.messages().empty()) << name;
        EXPECT_EQ(m_dir.read("BHP.EOD"), bytes) << "readers never write";
    }
}

// Damaged files give the failure results, never a crash, and stay as they
// were.
TEST_F(TQMainEodFile, DamagedFilesFailCleanly)
{
    auto records = weekdayRecords(36528, 10);
    auto sound = fileBytes(headerFor(records), records);
    EodHeader lying = headerFor(records);
    lying.RecordCount = 1000000;
    EodHeader negative = headerFor(records);
    negative.RecordCount = -5;
    EodHeader inverted = headerFor(records);
    inverted.FirstDate = 36539;
    inverted.LastDate = 36528;
    EodHeader farApart = headerFor(records);
    // Dates near the ends of the int32 range: the gap between them, about 4.29 billion days, does
    // not fit in an int32.
    farApart.FirstDate = -2147483000.0;
    farApart.LastDate = 2147483000.0;
    EodHeader notANumber = headerFor(records);
    // A NaN first date, and a last date far beyond any int32 day.
    notANumber.FirstDate = std::nan("");
    notANumber.LastDate = 1e300;
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"empty", ""},
        {"half a header", sound.substr(0, 600)},
        {"header only", sound.substr(0, 1304)},
        {"cut inside a record", sound.substr(0, 1304 + 34 * 3 + 10)},
        {"count beyond the file", fileBytes(lying, records)},
        {"negative count", fileBytes(negative, records)},
        {"dates the wrong way round", fileBytes(inverted, records)},
        {"dates at the ends of the day range", fileBytes(farApart, records)},
        {"dates that are no numbers", fileBytes(notANumber, records)},
    };
    for (const auto& r : rows) {
        auto path = m_dir.write("BAD.EOD", r.bytes);
        // The results of most calls are not checked. The test requires that no call yields more
        // than the ten records any of these files can hold, and that no call changes the file.
        ScriptedMessageBox quietBox;
        // 2000 bars is the largest count any call below asks for.
        std::vector<PriceBar> bars(2000);
        EodHeader header{};
        ReadEODHeaderRecord(path.c_str(), &header);
        ReadEODDataRecordByNumber(path.c_str(), 1000, bars.data(), 1);
        ReadEODDataRecordByNumber(path.c_str(), -1000, bars.data(), 1);
        ReadEODDataRecordByDate(path.c_str(), 36530, bars.data());
        ReadEODDataRecordByDate(path.c_str(), -2147482000, bars.data());
        int32_t got = ReadEODDataRecordByBlock(path.c_str(), 0, 2000, 1, bars.data());
        EXPECT_LE(got, 10) << r.name;
        got = ReadEODDataRecordByBlock(path.c_str(), 1, 2000, 0, bars.data());
        EXPECT_LE(got, 10) << r.name;
        EXPECT_EQ(m_dir.read("BAD.EOD"), r.bytes) << r.name;
    }
}

} // namespace
