// The indicators' files through TQ-Main: real end-of-day and subscription
// files in a chart's folders, codes that try to leave them, and the big
// money index and the rate of return on such files.

#include "IndicatorFixtures.h"

#include "eod_fixture.h"

#include <indicators/IndicatorFiles.h>

#include <platform/records.h>
#include <platform/testing/testing.h>

namespace indicators::testing {
namespace {

using namespace CalculateInds;

// The date the traded records begin from, handed to weekdayRecords as the first record's date.
constexpr int32_t FirstJuly2003 = 37803;

// Each test gets its own temporary folder, with end-of-day files under Data and subscription files
// under Kestrel; the tests write their files first and then ask files() for a reader over both
// folders.
class ChartFolders : public ::testing::Test {
protected:
    std::string writeEod(const std::string& name, const std::vector<PriceBar>& records)
    {
        // The header is built from the same records, so its record count and last date match them;
        // the path returned is the one a read error later names.
        return m_dir.write("Data/" + name, tqmain::fixture::fileBytes(tqmain::fixture::headerFor(records), records));
    }
    std::string writeKestrel(const std::string& name, const std::vector<KestrelRecord>& records, int extraBytes = 0)
    {
        // Each subscription record is four 64-bit floats, 32 bytes, in the order date, first,
        // unused, second; extraBytes adds zero bytes after the last record.
        std::vector<uint8_t> bytes(records.size() * 32 + std::size_t(extraBytes));
        platform::ByteWriter writer(bytes);
        for (const KestrelRecord& r : records)
            writer.f64(r.Date).f64(r.First).f64(r.Unused).f64(r.Second);
        return m_dir.write("Kestrel/" + name, std::string(bytes.begin(), bytes.end()));
    }
    std::unique_ptr<IndicatorFiles> files() const
    {
        // A new reader rooted at the two folders, made on each call.
        return tqMainIndicatorFiles(m_dir.file("Data"), m_dir.file("Kestrel"));
    }

    tqtest::TempDir m_dir;
};

// 300 weekday records from 1 July 2003 with volume and transactions that
// stand out on record 100.
std::vector<PriceBar> tradedRecords(int count)
{
    // Every record trades 1000 with 100 transactions in OpenInterest; the count guard keeps index
    // 99 in range, so shorter runs have no record that stands out.
    auto records = tqmain::fixture::weekdayRecords(FirstJuly2003, count);
    for (PriceBar& r : records) {
        r.Volume = 1000;
        r.OpenInterest = 100;
    }
    if (count >= 100) {
        records[99].Volume = 2000;
        records[99].OpenInterest = 150;
    }
    return records;
}

TEST_F(ChartFolders, TheBigMoneyIndexReadsTheChartsOwnFile)
{
    writeEod("BHP.EOD", tradedRecords(300));
    Chart chart(Bars(300));
    placeIndicator(chart.slots, *findIndicator(83), 1, 300);
    chart.slot(1).Value3 = 50;
    ASSERT_TRUE(CalculateBigMoneyIndex(*files(), "BHP", chart.values, chart.slots, 1, 1, 0));
    // Bar 100 holds the one record whose volume and transactions stand out, and the bar before it
    // stays 0.
    EXPECT_FLOAT_EQ(100, chart.values(1, 100));
    EXPECT_EQ(0, chart.values(1, 99));
}

TEST_F(ChartFolders, AShortFileGivesTheBigMoneyMessageAndFalse)
{
    // The same row over 150 records, half the first test's file, left at its placed settings.
    writeEod("BHP.EOD", tradedRecords(150));
    Chart chart(Bars(150));
    placeIndicator(chart.slots, *findIndicator(83), 1, 150);
    tqtest::ScriptedMessageBox messages;
    // One OK answer for the one message, whose text, title and style expectOneMessage checks.
    messages.answer(platform::IDOK);
    EXPECT_FALSE(CalculateBigMoneyIndex(*files(), "BHP", chart.values, chart.slots, 1, 1, 0));
    expectOneMessage(messages,
                     "There are insufficient transaction details to display the\r\nDunmore Big Money Index on this "
                     "chart.\r\n",
                     "Indicator Error", platform::MB_Critical, 0);
}

// A header without records is TQ-Main's read error, which a scan keeps
// quiet.
TEST_F(ChartFolders, AFileWithoutRecordsIsAReadErrorUnlessQuiet)
{
    const std::string name = writeEod("BHP.EOD", {});
    Chart chart(Bars(10));
    placeIndicator(chart.slots, *findIndicator(83), 1, 10);
    {
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        EXPECT_FALSE(CalculateBigMoneyIndex(*files(), "BHP", chart.values, chart.slots, 1, 1, 0));
        // The message names the path writeEod returned.
        expectOneMessage(messages, "Trying to read too many records in " + name, "Read Error", platform::MB_Critical,
                         0);
    }
    // The second half runs inside QuietCalculations with a box that scripts no answer, and both
    // routines still report failure on the empty file.
    tqtest::ScriptedMessageBox silent;
    QuietCalculations quiet;
    EXPECT_FALSE(CalculateBigMoneyIndex(*files(), "BHP", chart.values, chart.slots, 1, 1, 0));
    EXPECT_EQ(0, CalculateGannSwingChart(*files(), "BHP", chart.values, chart.slots, 1, 1, 39000));
}

TEST_F(ChartFolders, RecordsByBlockAndByDate)
{
    // The file is written in lower case and looked up with an upper-case code.
    const auto records = tqmain::fixture::weekdayRecords(39454, 20);
    writeEod("bhp.eod", records);
    const auto reader = files();
    const auto header = reader->header("BHP");
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(20, header->RecordCount);
    EXPECT_EQ(records.back().Date, header->LastDate);
    // Blocks start at a 1-based record: starting at 5 gives records[4] first.
    const auto block = reader->block("BHP", 5, 3, DailyBars);
    ASSERT_EQ(3u, block.size());
    EXPECT_EQ(records[4].Date, block[0].Date);
    // Asking for 5 records from record 19 of 20 gives only the 2 that remain.
    EXPECT_EQ(2u, reader->block("BHP", 19, 5, DailyBars).size());
    EXPECT_EQ(records[6].Close, reader->recordByDate("BHP", int32_t(records[6].Date))->Close);
    // 39453 falls one before the first record's date 39454, so no record matches.
    EXPECT_FALSE(reader->recordByDate("BHP", 39453).has_value());
    EXPECT_EQ(records.back().Close, reader->lastRecord("BHP", true)->Close);
    EXPECT_FALSE(reader->header("NAB").has_value());
}

TEST_F(ChartFolders, SubscriptionRecordsWholeRecordsOnly)
{
    // Two whole records plus 20 trailing bytes, fewer than one 32-byte record, which the reader
    // drops.
    writeKestrel("bhp.wrt", {{39454, 1.5, 0, 2.5}, {39455, 3, 0, 4}}, 20);
    // The code's leading space is trimmed before the lookup.
    const auto records = files()->kestrelRecords(" BHP");
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(2u, records->size());
    EXPECT_EQ(39455, (*records)[1].Date);
    EXPECT_EQ(4, (*records)[1].Second);
    EXPECT_FALSE(files()->kestrelRecords("NAB").has_value());
}

// A code can name no file outside the chart's folders.
TEST_F(ChartFolders, CodesCannotLeaveTheirFolders)
{
    writeEod("BHP.EOD", tqmain::fixture::weekdayRecords(39454, 5));
    writeKestrel("BHP.WRT", {{39454, 1, 0, 1}});
    // A readable file in the folder's root, outside both chart folders, so any code that reached
    // it would find a header.
    m_dir.write("Secret.EOD", tqmain::fixture::fileBytes(tqmain::fixture::headerFor({}), {}));
    const auto reader = files();
    // Parent steps with either separator, a subfolder, the folders themselves and the empty code
    // must all find nothing.
    for (const char* code : {"../Data/BHP", "..", ".", "", "Sub/BHP", "..\\Kestrel\\BHP", "../Secret"}) {
        EXPECT_FALSE(reader->header(code).has_value()) << code;
        EXPECT_FALSE(reader->kestrelRecords(code).has_value()) << code;
        EXPECT_TRUE(reader->block(code, 1, 5, DailyBars).empty()) << code;
    }
    // Surrounding spaces are trimmed, and a code holding a NUL is refused as empty.
    EXPECT_EQ("BHP", checkedFileCode("  BHP "));
    EXPECT_EQ("", checkedFileCode(std::string("BH\0P", 4)));
}

} // namespace
} // namespace indicators::testing
