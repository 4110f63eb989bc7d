// The demo install folder, on a small market.

#include "DemoMarket.h"
#include "small_market.h"

#include <tqmain/tqmain.h>
#include <tqprocessdata/tqprocessdata.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/text.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <array>

namespace {

// Takes month and day by value so that callers can pass plain numbers where DateSerial wants
// pointers to them.
int32_t serial(int16_t year, int16_t month, int16_t day) { return DateSerial(year, &month, &day); }

using demotest::smallMarket;

TEST(DemoMarket, BuildsAnInstallFolderThroughTheImport)
{
    tqtest::TempDir dir;
    auto folder = dir.file("demo");
    auto size = smallMarket();
    auto report = demodata::buildDemoInstall(folder, size);
    ASSERT_TRUE(report.ok) << report.message;
    // One year of history must give more than 250 daily records.
    EXPECT_GT(report.days, 250);

    for (const char* file : {"datadir.au", "DataDir.INI", "Common/TQConv.dat", "TQ-Tarnwick.INI", "Common/LastPce.dat"})
        EXPECT_TRUE(platform::fileExists(platform::paths::join(folder, file))) << file;
    // The build must not leave its Temp/DemoPrices folder behind.
    EXPECT_FALSE(platform::paths::exists(platform::paths::join(folder, "Temp/DemoPrices")));

    auto bhp = platform::paths::join(folder, "data/asx/BHP.EOD");
    EodHeader header{};
    int32_t records = ReadEODHeaderRecord(bhp.c_str(), &header);
    EXPECT_EQ(header.LastDate, size.lastDay);
    // There is one record for each day that GetDaysBetween counts from the first date to the last.
    // Days padded by the import, such as Christmas, are therefore included.
    EXPECT_EQ(records, GetDaysBetween(static_cast<int32_t>(header.FirstDate), size.lastDay));
    // The file size grows linearly: a fixed part plus the same number of bytes for each record.
    EXPECT_EQ(platform::fileSize(bhp), 1304 + 34 * records);
    // No price file came on Christmas Day: the import padded it.
    PriceBar christmas{};
    ReadEODDataRecordByDate(bhp.c_str(), serial(2023, 12, 25), &christmas);
    EXPECT_EQ(christmas.Date, serial(2023, 12, 25));
    EXPECT_EQ(christmas.TradingFlag, 2);
    EXPECT_EQ(FileCount((folder + "/data/asx/*.EOD").c_str()), 15); // with the index XJO
    EXPECT_EQ(FileCount((folder + "/data/opt/*.EOD").c_str()), 2);
    EXPECT_EQ(FileCount((folder + "/HistoricalCD/*.EOD").c_str()), 2);
    // The last day is written as YYYYMMDD followed by CRLF: 28 June 2024 becomes "20240628\r\n".
    EXPECT_EQ(platform::readTextFile(platform::paths::join(folder, "HistoricalCD/LASTDATE.DAT")),
              "20240628\r\n");

    ResetTop150(folder.c_str());
    std::array<Top150Entry, 150> list{};
    int32_t parents = GetTop150(list.data(), 150, 11, 0, 1);
    // Between 6 and 12 entries are returned. Every entry must be dated the last day, and the first
    // PercentChange must be at least the last one.
    EXPECT_GT(parents, 5);
    EXPECT_LE(parents, 12);
    for (int32_t i = 0; i < parents; ++i)
        EXPECT_EQ(list[static_cast<std::size_t>(i)].Date, size.lastDay);
    EXPECT_GE(list[0].PercentChange, list[static_cast<std::size_t>(parents - 1)].PercentChange);
    EXPECT_EQ(GetTop150(list.data(), 150, 11, 0, 2), 2);
}

TEST(DemoMarket, TheLastDaysWaitInTheImportFolderAsADelivery)
{
    tqtest::TempDir dir;
    auto folder = dir.file("demo");
    auto size = smallMarket();
    size.deliveryDays = 2;
    // Today is Wednesday 3 July. The two delivery weekdays are 2 and 1 July, and the weekend
    // before them is skipped, which leaves Friday 28 June as the last imported day.
    EXPECT_EQ(demodata::lastImportedDay(serial(2024, 7, 3), 2), size.lastDay); // Wednesday to Friday before
    auto report = demodata::buildDemoInstall(folder, size);
    ASSERT_TRUE(report.ok) << report.message;
    ASSERT_EQ(report.splitCode.size(), 3u);

    EodHeader header{};
    ReadEODHeaderRecord(platform::paths::join(folder, "data/asx/BHP.EOD").c_str(), &header);
    EXPECT_EQ(header.LastDate, size.lastDay);
    // The ASCII folder holds exactly one CSV for each delivery day and nothing else.
    EXPECT_EQ(platform::paths::list(platform::paths::join(folder, "ASCII"), "*"),
              (std::vector<std::string>{"TD20240701.CSV", "TD20240702.CSV"}));
    PriceBar last{};
    const auto split = platform::paths::join(folder, "data/asx/" + report.splitCode + ".EOD");
    ASSERT_TRUE(ReadEODDataRecordByDate(split.c_str(), size.lastDay, &last));
    for (const char* date : {"20240701", "20240702"}) {
        const auto text = platform::readTextFile(platform::paths::join(folder, std::string("ASCII/TD") + date + ".CSV"));
        ASSERT_TRUE(text.has_value()) << date;
        EXPECT_NE(text->find(",BHP," + std::string(date) + ","), std::string::npos) << date;
        // The split share trades at about half its last imported close.
        const auto at = text->find("," + report.splitCode + "," + date + ",");
        ASSERT_NE(at, std::string::npos) << date;
        std::vector<std::string> fields;
        // The match starts at the comma before the code, so the line runs from the code up to the
        // CR. The loop splits it on commas, and the last field is taken when find returns npos,
        // because substr then takes the rest of the line.
        std::string line = text->substr(at + 1, text->find('\r', at) - at - 1);
        for (std::size_t from = 0;;) {
            const auto comma = line.find(',', from);
            fields.push_back(line.substr(from, comma - from));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        ASSERT_EQ(fields.size(), 8u) << line; // after the data code
        // The leading number of fields[5], divided by 100, is compared with the last imported
        // close. For example, a field of 1010 against a close of 20.00 gives 10.10 / 20.00 =
        // 0.505, which is within 0.1 of the expected half.
        EXPECT_NEAR(platform::text::leadingNumber(fields[5]) / 100 / last.Close, 0.5, 0.1) << line;
    }
}

// Two builds with equal sizes must give byte-identical BHP files and LastPce.dat. This shows the
// generated market does not change from one run to the next.
TEST(DemoMarket, SameSeedGivesTheSameMarket)
{
    tqtest::TempDir dir;
    auto size = smallMarket();
    ASSERT_TRUE(demodata::buildDemoInstall(dir.file("one"), size).ok);
    ASSERT_TRUE(demodata::buildDemoInstall(dir.file("two"), size).ok);
    EXPECT_EQ(platform::readFile(dir.file("one/data/asx/BHP.EOD")), platform::readFile(dir.file("two/data/asx/BHP.EOD")));
    EXPECT_EQ(platform::readFile(dir.file("one/Common/LastPce.dat")), platform::readFile(dir.file("two/Common/LastPce.dat")));
}

// A folder that already holds a file is refused with a message, and the file already in it must be
// left unchanged.
TEST(DemoMarket, RefusesAFolderInUse)
{
    tqtest::TempDir dir;
    dir.write("demo/TQ-Tarnwick.INI", "[General]\r\n");
    auto report = demodata::buildDemoInstall(dir.file("demo"), smallMarket());
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.message,
              "The folder " + dir.file("demo") + " is not empty; the demo market is only built into a new folder.");
    EXPECT_EQ(dir.read("demo/TQ-Tarnwick.INI"), "[General]\r\n");
}

} // namespace
