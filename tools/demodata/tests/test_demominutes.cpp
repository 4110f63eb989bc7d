// The demo install's minute files, made from a small index.

#include "DemoMinutes.h"

#include "eod_fixture.h"

#include <tqmain/eod.h>
#include <tqmain/minute.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <type_traits>

namespace {

// Every record of a file of fixed-size records after its header.
template <std::size_t Size, typename Decode>
auto recordsOf(const std::string& file, int64_t (*count)(int64_t), int64_t (*position)(int64_t), Decode decode)
{
    // The element type is whatever decode returns for a fixed-size span. A file that cannot be
    // read gives an empty vector.
    std::vector<std::invoke_result_t<Decode, std::span<const uint8_t, Size>>> records;
    const auto bytes = platform::readFile(file);
    if (!bytes)
        return records;
    const std::span<const uint8_t> all(*bytes);
    // Records are numbered from 1. The count callback turns the file size into a record count, and
    // the position callback gives each record's byte offset.
    for (int64_t i = 1; i <= count(static_cast<int64_t>(bytes->size())); ++i)
        records.push_back(decode(all.subspan(static_cast<std::size_t>(position(i))).template first<Size>()));
    return records;
}

// Fills in recordsOf with the minute file layout: its record size, count, offset and decoder.
std::vector<tqmain::MinuteRecord> minutesOf(const std::string& file)
{
    return recordsOf<tqmain::kMinuteRecordSize>(
        file, [](int64_t size) { return tqmain::minuteRecordsInSize(size); },
        [](int64_t n) { return tqmain::minuteRecordPosition(n); },
        [](std::span<const uint8_t, tqmain::kMinuteRecordSize> r) { return tqmain::decodeMinuteRecord(r); });
}

// Fills in recordsOf with the daily EOD layout, so both file kinds are read by the same loop.
std::vector<PriceBar> eodOf(const std::string& file)
{
    return recordsOf<tqmain::kEodRecordSize>(
        file, [](int64_t size) { return tqmain::eodRecordsInSize(size); },
        [](int64_t n) { return tqmain::eodRecordPosition(n); },
        [](std::span<const uint8_t, tqmain::kEodRecordSize> r) { return tqmain::decodeEodRecord(r); });
}

// Each minute file trades at the level of its instrument's daily chart: the
// e-mini's minutes near the e-mini's closes, not the index's.
TEST(DemoMinutes, EachMinuteFileTradesAtItsOwnDailyLevel)
{
    tqtest::TempDir dir;
    const std::string folder = dir.file("demo");
    platform::paths::createFolders(platform::paths::join(folder, "data/asx"));
    platform::paths::createFolders(platform::paths::join(folder, "data/TIC"));
    int16_t month = 1;
    int16_t dayOfMonth = 2;
    const int32_t firstDay = DateSerial(2024, &month, &dayOfMonth);
    std::vector<PriceBar> xjo;
    // Only an XJO file of 60 synthetic bars is made, and the minute files are built from it.
    for (int32_t day = firstDay; xjo.size() < 60; day = INCDATE(day)) {
        // Each close is 7000 plus 40 times sin(n/7), so bar 0 closes at 7000. Each bar opens 10
        // below its close and spans 25 either side of it.
        const float close = 7000.0f + 40.0f * static_cast<float>(std::sin(xjo.size() / 7.0));
        xjo.push_back(tqmain::fixture::makeBar(day, close - 10, close + 25, close - 25, close, 100000, 0));
    }
    ASSERT_TRUE(platform::writeFileAtomic(platform::paths::join(folder, "data/asx/XJO.EOD"),
                                          tqmain::eodFileBytes(tqmain::fixture::headerFor(xjo, "XJO", "Index"), xjo)));
    // The last day passed in is the date of the last synthetic bar.
    ASSERT_EQ(demodata::addDemoMinutes(folder, static_cast<int32_t>(xjo.back().Date)), "");

    const struct {
        const char* minutes;
        const char* daily;
        float step;
    } files[] = {{"FUT-SPI2024.MIN", "FUT-SPI.EOD", 1}, {"eMini-ES2024.MIN", "OS-S&PEMINI.EOD", 0.25f}};
    for (const auto& file : files) {
        const auto minutes = minutesOf(platform::paths::join(folder, std::string("data/TIC/") + file.minutes));
        const auto daily = eodOf(platform::paths::join(folder, std::string("data/asx/") + file.daily));
        ASSERT_FALSE(minutes.empty()) << file.minutes;
        ASSERT_FALSE(daily.empty()) << file.daily;
        std::map<int32_t, float> closes;
        for (const PriceBar& bar : daily)
            closes[static_cast<int32_t>(bar.Date)] = bar.Close;
        for (const tqmain::MinuteRecord& r : minutes) {
            // The whole part of DateTime is the minute's day serial.
            const auto day = static_cast<int32_t>(std::floor(r.DateTime));
            // lower_bound finds the first daily close on or after that day, so the entry before it
            // is the latest daily close strictly before the minute's day.
            const auto before = std::prev(closes.lower_bound(day));
            ASSERT_NEAR(r.Close / before->second, 1.0, 0.05) << file.minutes << " at " << r.DateTime;
            // The close must be a whole multiple of the step. For example, 4512.25 / 0.25 = 18049,
            // and 18049 × 0.25 gives back 4512.25.
            ASSERT_FLOAT_EQ(std::round(r.Close / file.step) * file.step, r.Close) << file.minutes;
        }
    }
}

} // namespace
