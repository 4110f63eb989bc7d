#include "MinuteFixture.h"

#include <outside/tictemp.h>

#include <platform/files.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kMonday = 39888; // 16-Mar-2009

TEST(MinuteText, LinesCarryDateTimePricesAndVolume)
{
    struct Case {
        double dateTime;
        float open, high, low, close;
        int32_t volume;
        const char* line;
    };
    const Case cases[] = {
        {kMonday + (9 * 60 + 50) / 1440.0, 4000.5f, 4001, 3999.25f, 4000, 12, "20090316,0950,4000.5,4001,3999.25,4000,12\r\n"},
        // A time a hair short of the minute is that minute, also at midnight.
        {kMonday + 1 - 1e-9, 0.6543f, 0.6544f, 0.654f, 0.6541f, 0, "20090317,0000,0.6543,0.6544,0.654,0.6541,0\r\n"},
        // Tiny prices stay plain decimals, never exponents.
        {kMonday + 0.5, 0.00001f, 0.00002f, 0.00001f, 0.00002f, 7, "20090316,1200,0.00001,0.00002,0.00001,0.00002,7\r\n"},
        // Damaged bytes: no day, no number.
        {-5, std::nanf(""), 1, 1, 1, 1, "00000000,0000,0,1,1,1,1\r\n"},
    };
    for (const Case& c : cases) {
        tqmain::MinuteRecord r;
        r.DateTime = c.dateTime;
        r.Open = c.open;
        r.High = c.high;
        r.Low = c.low;
        r.Close = c.close;
        r.Volume = c.volume;
        r.OpenInterest = 99;
        EXPECT_EQ(TICTemp::MinuteCsvLine(r), c.line) << c.line;
    }
}

TEST(MinuteText, ReadsWholeRecordsAndSavesWhatWasReadLast)
{
    tqtest::TempDir dir;
    const auto records = tqtest::minuteSessions({kMonday, kMonday + 1}, 600, 602);
    auto bytes = tqmain::minuteFileBytes(records);
    bytes.resize(bytes.size() + 10); // a torn last record
    ASSERT_TRUE(platform::writeFileAtomic(dir.file("SPI.MIN"), bytes));
    ASSERT_TRUE(platform::writeFileAtomic(dir.file("EMPTY.MIN"), std::string_view("short")));

    ASSERT_EQ(TICTemp::ReadMINWholeFile(dir.file("spi.min")), 6);
    ASSERT_EQ(TICTemp::SaveMinFileToCSV(dir.file("SPI.CSV")), 1);
    const std::string text = platform::readTextFile(dir.file("SPI.CSV")).value_or("");
    EXPECT_EQ(text.substr(0, 40), "20090316,1000,4000,4002,3999,4001,10\r\n20");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);

    // A file without a whole record, or none at all, leaves nothing to save.
    for (const char* name : {"EMPTY.MIN", "NONE.MIN"}) {
        EXPECT_EQ(TICTemp::ReadMINWholeFile(dir.file(name)), 0) << name;
        EXPECT_EQ(TICTemp::SaveMinFileToCSV(dir.file("OUT.CSV")), 0) << name;
        EXPECT_FALSE(platform::fileExists(dir.file("OUT.CSV"))) << name;
    }
}

} // namespace
