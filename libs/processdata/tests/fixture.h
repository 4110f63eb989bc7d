#pragma once
// An install folder for the library's tests: the data-folder list, the
// data-code table and the end-of-day files the tests build and read back.

#include "EodFiles.h"
#include "LibraryState.h"

#include <eod_fixture.h>

#include <tqdates/dates.h>
#include <tqmain/eod.h>
#include <tqprocessdata/tqprocessdata.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdtest {

using tqprocessdata::Internal::wholeDay;

// Friday 15 March 2024 and the weekdays around it.
inline const int32_t kFri15Mar2024 = tqdates::DateSerial(2024, 3, 15);
inline const int32_t kWed13Mar2024 = kFri15Mar2024 - 2;
inline const int32_t kThu14Mar2024 = kFri15Mar2024 - 1;
inline const int32_t kMon18Mar2024 = kFri15Mar2024 + 3;

inline EodRecord bar(int32_t date, float close, int16_t flag = 1, int32_t volume = 1000)
{
    return EodRecord{flag, static_cast<double>(date), close, close + 1, close - 1, close, volume, 0};
}

// count records, one per weekday from firstDate, closes 10, 11, 12, ...
inline std::vector<EodRecord> weekdays(int32_t firstDate, int count)
{
    std::vector<EodRecord> records;
    for (int32_t i = 0, date = firstDate; i < count; ++i, date = tqdates::INCDATE(date))
        records.push_back(bar(date, 10.0f + static_cast<float>(i)));
    return records;
}

// The shared header, under the company name these tests expect to survive
// an import.
inline EodHeader headerFor(const std::vector<EodRecord>& records, std::string_view symbol = "BHP")
{
    return tqmain::fixture::headerFor(records, symbol, "BHP Group Limited");
}

inline void writeEod(const std::string& path, const EodHeader& header, const std::vector<EodRecord>& records)
{
    platform::paths::createFolders(platform::paths::parent(path));
    ASSERT_TRUE(tqprocessdata::Internal::writeEodFile(path, header, records)) << path;
}

inline void writeEod(const std::string& path, const std::vector<EodRecord>& records)
{
    writeEod(path, headerFor(records), records);
}

struct EodContent {
    int64_t size = -1;
    EodHeader header{};
    std::vector<EodRecord> records;
};

inline EodContent readEod(const std::string& path)
{
    EodContent content;
    auto bytes = platform::readFile(path);
    if (!bytes)
        return content;
    content.size = static_cast<int64_t>(bytes->size());
    if (bytes->size() < tqmain::kEodHeaderSize)
        return content;
    content.header = tqmain::decodeEodHeader(
        std::span<const uint8_t, tqmain::kEodHeaderSize>(bytes->data(), tqmain::kEodHeaderSize));
    content.records = tqprocessdata::Internal::decodeEodRecords(
        std::span<const uint8_t>(*bytes).subspan(tqmain::kEodHeaderSize), bytes->size());
    return content;
}

// The data folders of "ASX" (data code 1) and "OPT" (data code 4), both
// with prices in cents; data code 7 is "NZX", which has no folder in the
// data-folder list.
inline void writeStandardInstall(const tqtest::TempDir& dir)
{
    dir.write("datadir.au", "%\\data\\asx,ASX,Australian Stocks\r\n%\\data\\opt,OPT,Australian Options\r\n");
    dir.write("DataDir.INI", "[Data Folders]\r\nFolder1=ASX,0,100\r\nFolder4=OPT,0,100\r\nFolder7=NZX,0,1\r\n");
    platform::paths::createFolders(dir.file("Common"));
}

class InstallFolder : public ::testing::Test {
protected:
    InstallFolder()
        : m_install(m_dir.path())
    {
        // The library's state lives as long as the process: each test starts
        // from a freshly loaded library.
        tqprocessdata::Internal::libraryState() = {};
        writeStandardInstall(m_dir);
    }

    std::string root() const { return m_dir.path(); }
    float loadTables() { return TQDataVersion(root().c_str(), nullptr, nullptr); }
    std::string asxFile(const std::string& name) const { return m_dir.file("data/asx/" + name); }
    std::string priceFile(const std::string& text, const std::string& name = "prices.txt")
    {
        return m_dir.write("download/" + name, text);
    }
    std::string lastPriceFile() const { return m_dir.file("Common/LastPce.dat"); }

    tqtest::TempDir m_dir;
    tqtest::ScopedInstallFolder m_install;
};

// A price line of the data service; prices in cents.
inline std::string priceLine(const std::string& code, const std::string& date, int close, int dataCode = 1,
                             int volume = 123456)
{
    return std::to_string(dataCode) + "," + code + "," + date + "," + std::to_string(close - 20) + ","
        + std::to_string(close + 30) + "," + std::to_string(close - 30) + "," + std::to_string(close) + ","
        + std::to_string(volume) + ",0\r\n";
}

inline void expectMessages(const tqtest::ScriptedMessageBox& box,
                           const std::vector<std::pair<std::string, std::string>>& expected, const std::string& context)
{
    ASSERT_EQ(box.messages().size(), expected.size()) << context;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(box.messages()[i].text, expected[i].first) << context;
        EXPECT_EQ(box.messages()[i].title, expected[i].second) << context;
    }
}

} // namespace pdtest
