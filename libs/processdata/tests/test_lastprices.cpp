// The last-price database: its record, its file, its table, and the rebuild
// from end-of-day files.

#include "fixture.h"

#include <platform/ini.h>
#include <platform/numeric.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace tqprocessdata::Internal;
using namespace pdtest;

// Builds a record around a close: open one below, high one above, low two below, volume 1000, and
// change figures from setChangeFigures against a previous close half a point lower (close 10 gives
// previous 9.5).
LastPriceRecord priceRecord(const std::string& key, double date, double close, int16_t market = 1)
{
    LastPriceRecord r;
    r.Key = makeLastPriceKey(key);
    r.Market = market;
    r.Date = date;
    r.Open = close - 1;
    r.High = close + 1;
    r.Low = close - 2;
    r.Close = close;
    r.Volume = 1000;
    setChangeFigures(r, close - 0.5);
    return r;
}

// Loads the records into a table and writes them as the last-price file; the assert stops the
// helper when the write fails.
void writeRecords(const std::string& path, std::vector<LastPriceRecord> records)
{
    LastPriceTable table;
    table.assign(std::move(records));
    ASSERT_TRUE(writeLastPriceFile(path, table));
}

// Checks the encoded layout: a 30-byte space-padded key, the market as a 16-bit integer at byte
// 30, then ten doubles from byte 32, eight bytes apart.
TEST(LastPriceRecord, FieldsLieAtTheirOffsets)
{
    LastPriceRecord r;
    r.Key = makeLastPriceKey("BHP!ASX");
    r.Market = 4;
    double value = 1;
    // Numbers the fields 1 to 10 in layout order, so the double at 32 + 8 * i must read i + 1
    // (Turnover, the tenth, reads 10).
    for (double* field : {&r.Date, &r.Open, &r.High, &r.Low, &r.Close, &r.Volume, &r.OpenInterest, &r.Change,
                          &r.PercentChange, &r.Turnover})
        *field = value++;
    std::array<uint8_t, kLastPriceRecordSize> bytes{};
    encodeLastPrice(r, bytes);
    // "BHP!ASX" fills seven bytes; the other 23 of the 30 are spaces.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 30), "BHP!ASX                       ");
    EXPECT_EQ(platform::getI16(&bytes[30]), 4);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(platform::getF64(&bytes[32 + 8 * i]), static_cast<double>(i + 1)) << "field " << i;
    auto back = decodeLastPrice(bytes);
    EXPECT_EQ(back.Key, r.Key);
    EXPECT_EQ(back.Turnover, 10.0);
}

// find answers the 1-based position of an exact key match and 0 for no match, whatever order the
// keys came in.
TEST(LastPriceTable, FindsKeysAddedInAnyOrder)
{
    LastPriceTable table;
    table.reset(100);
    std::vector<std::string> codes = {"RIO", "ANZ", "BHP", "WBC", "BHPX", "AAA", "ZZZ", "CBA"};
    for (const auto& code : codes)
        table.append(priceRecord(code + "!ASX", 1, 10));
    for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(table.find(makeLastPriceKey(codes[i] + "!ASX")), static_cast<int32_t>(i) + 1) << codes[i];
    // A key without its exchange suffix is a different key, so it is not found.
    EXPECT_EQ(table.find(makeLastPriceKey("BHP")), 0);
    EXPECT_EQ(table.find(makeLastPriceKey("bhp!ASX")), 0); // case counts
    // The first of two equal keys is the one found.
    table.append(priceRecord("ANZ!ASX", 2, 20));
    // The second ANZ record sits at 9, but the search stops at 2.
    EXPECT_EQ(table.find(makeLastPriceKey("ANZ!ASX")), 2);
}

class LastPriceDatabase : public InstallFolder {};

TEST_F(LastPriceDatabase, FileRoundTripsSortedByKey)
{
    ASSERT_EQ(loadTables(), 4.0f);
    auto& table = libraryState().LastPrices;
    for (const char* key : {"RIO!ASX", "BHPX!ASX", "BHP!ASX", "ANZ!ASX"})
        table.append(priceRecord(key, kFri15Mar2024, 10));
    // A key twice: its records go in the byte order of the whole record.
    table.append(priceRecord("ANZ!ASX", kFri15Mar2024 - 1, 10));
    // The five appended records are all written, and their count is returned.
    EXPECT_EQ(TQFinishImport(kFri15Mar2024), 5);
    auto bytes = platform::readFile(lastPriceFile());
    ASSERT_TRUE(bytes);
    // The file is bare records: five of them, with no header.
    ASSERT_EQ(bytes->size(), 5 * kLastPriceRecordSize);
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < 5; ++i)
        keys.push_back(platform::text::trimRight(std::string(
            reinterpret_cast<const char*>(bytes->data()) + i * kLastPriceRecordSize, kLastPriceKeySize)));
    // "BHP!" sorts before "BHPX": the file is in byte order of its records.
    EXPECT_EQ(keys, (std::vector<std::string>{"ANZ!ASX", "ANZ!ASX", "BHP!ASX", "BHPX!ASX", "RIO!ASX"}));
    // The two ANZ records share a key, so byte order past the key decides which comes first.
    EXPECT_LT(std::memcmp(bytes->data(), bytes->data() + kLastPriceRecordSize, kLastPriceRecordSize), 0);
    EXPECT_TRUE(platform::paths::list(m_dir.file("Common"), ".*").empty()); // no temporary file left

    // Reloading the tables before reading proves the records come back from the file, not from the
    // table still in memory.
    ASSERT_EQ(loadTables(), 4.0f);
    EXPECT_EQ(TQReadLatestPrice(0), 5);
    EXPECT_EQ(libraryState().LatestDate, kFri15Mar2024); // from BHP's record
    auto original = priceRecord("RIO!ASX", kFri15Mar2024, 10);
    auto number = libraryState().LastPrices.find(original.Key);
    ASSERT_GT(number, 0);
    std::array<uint8_t, kLastPriceRecordSize> expected{}, actual{};
    encodeLastPrice(original, expected);
    encodeLastPrice(libraryState().LastPrices.at(number), actual);
    // Comparing encoded bytes checks every field of the record at once.
    EXPECT_EQ(actual, expected);
}

// Purging on load only happens above kPurgeAbove records, so 7000 and 7001 are tried on either
// side of that test.
TEST_F(LastPriceDatabase, LargeFilesLoseStaleAndBlankRecordsOnLoad)
{
    for (std::size_t count : {7000u, 7001u}) {
        std::vector<LastPriceRecord> records;
        records.push_back(priceRecord("BHP!ASX", kFri15Mar2024, 10));
        records.push_back(priceRecord("OLD!ASX", kFri15Mar2024 - 11, 10));   // stale
        // Ten days old is the boundary that is kept; eleven days (OLD) is not.
        records.push_back(priceRecord("EDGE!ASX", kFri15Mar2024 - 10, 10));  // 10 days: kept
        records.push_back(priceRecord("", kFri15Mar2024, 10));               // blank key
        // A lowercase key sorts after every uppercase key in byte order, and at 30 days old it is
        // stale as well.
        records.push_back(priceRecord("zzz!ASX", kFri15Mar2024 - 30, 10));   // sorts after the marker
        while (records.size() < count)
            records.push_back(priceRecord("C" + std::to_string(records.size()) + "!ASX", kFri15Mar2024, 10));
        writeRecords(lastPriceFile(), records);

        ASSERT_EQ(loadTables(), 4.0f);
        auto loaded = TQReadLatestPrice(0);
        auto& table = libraryState().LastPrices;
        bool purged = count > kPurgeAbove;
        // A purge drops three records: OLD, zzz and the blank key. EDGE and the fillers stay.
        EXPECT_EQ(loaded, static_cast<int32_t>(purged ? count - 3 : count)) << count;
        EXPECT_EQ(table.find(makeLastPriceKey("OLD!ASX")) == 0, purged) << count;
        EXPECT_EQ(table.find(makeLastPriceKey("zzz!ASX")) == 0, purged) << count;
        EXPECT_GT(table.find(makeLastPriceKey("EDGE!ASX")), 0) << count;
        EXPECT_GT(table.find(makeLastPriceKey("C100!ASX")), 0) << count;
    }
}

// 7001 records, so the load purges. With no BHP record, the date that staleness is measured from
// comes from LastTDDate in the main INI.
TEST_F(LastPriceDatabase, LatestDateComesFromTheMainIniWithoutBhp)
{
    std::vector<LastPriceRecord> records;
    records.push_back(priceRecord("RIO!ASX", kFri15Mar2024 - 30, 10));
    records.push_back(priceRecord("", kFri15Mar2024, 10));
    while (records.size() < 7001)
        records.push_back(priceRecord("C" + std::to_string(records.size()) + "!ASX", kFri15Mar2024, 10));
    writeRecords(lastPriceFile(), records);

    platform::ini::writeString(m_dir.file("TQ-Tarnwick.INI"), "RizuVorovod", "LastTDDate", "20240315");
    ASSERT_EQ(loadTables(), 4.0f);
    // 7001 less RIO (30 days old) and the blank key leaves 6999.
    EXPECT_EQ(TQReadLatestPrice(0), 6999); // RIO is stale, the blank key goes
    EXPECT_EQ(libraryState().LatestDate, kFri15Mar2024);

    platform::ini::writeString(m_dir.file("TQ-Tarnwick.INI"), "RizuVorovod", "LastTDDate", "0");
    ASSERT_EQ(loadTables(), 4.0f);
    // A date of 0 gives nothing to measure age from, so only the blank key is dropped.
    EXPECT_EQ(TQReadLatestPrice(0), 7000); // only the blank key goes
    EXPECT_EQ(libraryState().LatestDate, 0);

    // loadTables resets the library state, so the latest date of the previous read does not carry
    // over.
    ASSERT_EQ(loadTables(), 4.0f);
    // Friday plus three still makes RIO stale, so 6999 remain.
    EXPECT_EQ(TQReadLatestPrice(kFri15Mar2024 + 3), 6999); // the caller's date wins
    EXPECT_EQ(libraryState().LatestDate, kFri15Mar2024 + 3);
}

TEST_F(LastPriceDatabase, OlderImportLeavesTheFileAlone)
{
    writeRecords(lastPriceFile(), {priceRecord("BHP!ASX", kFri15Mar2024, 10)});
    ASSERT_EQ(loadTables(), 4.0f);
    ASSERT_EQ(TQReadLatestPrice(0), 1);
    libraryState().LastPrices.append(priceRecord("RIO!ASX", kThu14Mar2024, 10));
    auto before = platform::readFile(lastPriceFile());
    // Thursday is older than the loaded latest date, so the file is left untouched, yet the
    // table's count of 2 is still returned.
    EXPECT_EQ(TQFinishImport(kThu14Mar2024), 2);
    EXPECT_EQ(platform::readFile(lastPriceFile()), before);
    // The same day as the latest date does write, now with both records.
    EXPECT_EQ(TQFinishImport(kFri15Mar2024), 2);
    EXPECT_EQ(platform::fileSize(lastPriceFile()), static_cast<int64_t>(2 * kLastPriceRecordSize));
    // A file that cannot be written (a folder in its place) is said.
    platform::removeFile(lastPriceFile());
    platform::paths::createFolders(lastPriceFile());
    // A write that fails is reported as -1.
    EXPECT_EQ(TQFinishImport(kFri15Mar2024), -1);
}

TEST_F(LastPriceDatabase, GetLastEodDbPriceAnswersEachField)
{
    auto record = priceRecord("BHP!ASX", kFri15Mar2024, 10);
    record.OpenInterest = 7;
    writeRecords(lastPriceFile(), {record});
    ResetTop150(root().c_str()); // the price reader loads the file by itself
    const double expected[] = {record.Close, record.Open, record.High, record.Low, record.Volume,
                               record.OpenInterest, record.Change, record.PercentChange, record.Turnover};
    // Fields 0 to 8 map in order to Close, Open, High, Low, Volume, OpenInterest, Change,
    // PercentChange and Turnover.
    for (int16_t field = 0; field <= 8; ++field)
        EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", field), static_cast<float>(expected[field])) << field;
    // Field 9 is out of range, an unknown key gives 0, and a bare code without its suffix is not
    // matched.
    EXPECT_EQ(TQGetLastEODDBPrice("BHP!ASX", 9), 0.0f);
    EXPECT_EQ(TQGetLastEODDBPrice("RIO!ASX", 0), 0.0f);
    EXPECT_EQ(TQGetLastEODDBPrice("BHP", 0), 0.0f);
}

TEST_F(LastPriceDatabase, RebuildAddsTheLastRecordOfEachFile)
{
    writeEod(asxFile("BHP.EOD"), weekdays(kWed13Mar2024, 3)); // closes 10, 11, 12
    writeEod(m_dir.file("data/opt/BHPZZ1.EOD"), weekdays(kFri15Mar2024, 1));
    ASSERT_EQ(loadTables(), 4.0f);
    // The rebuild starts with room for two entries and answers that capacity.
    EXPECT_EQ(ResetLastPriceDB(2), 2);

    char fileName[32] = "BHP.EOD";
    char folder[256];
    std::snprintf(folder, sizeof folder, "%s", m_dir.file("data/asx").c_str());
    // The call rewrites the name buffer as the key, adds a separator to the folder, and returns
    // the entry count.
    EXPECT_EQ(AddDataToLastPriceDB(fileName, sizeof fileName, folder, sizeof folder, 1), 1);
    EXPECT_STREQ(fileName, "BHP!ASX");
    EXPECT_EQ(std::string(folder), m_dir.file("data/asx") + "/");

    char optName[32] = "BHPZZ1.EOD";
    std::snprintf(folder, sizeof folder, "%s", m_dir.file("data/opt").c_str());
    // Market 4 gives the OPT suffix where market 1 gave ASX.
    EXPECT_EQ(AddDataToLastPriceDB(optName, sizeof optName, folder, sizeof folder, 4), 2);
    EXPECT_STREQ(optName, "BHPZZ1!OPT");

    char missing[32] = "NONE.EOD";
    // A file that does not exist adds nothing, so the count stays at 2.
    EXPECT_EQ(AddDataToLastPriceDB(missing, sizeof missing, folder, sizeof folder, 1), 2);
    char beyond[32] = "BHP.EOD";
    std::snprintf(folder, sizeof folder, "%s", m_dir.file("data/asx").c_str());
    EXPECT_EQ(AddDataToLastPriceDB(beyond, sizeof beyond, folder, sizeof folder, 1), 2); // the capacity is 2

    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", 0), 12.0f);
    // The change is the last close less the one before, 12 - 11 = 1.
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", 6), 1.0f);
    // The percent change is that change over the previous close: 1 / 11 * 100.
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHP!ASX", 7), 100.0f / 11.0f);
    EXPECT_FLOAT_EQ(TQGetLastEODDBPrice("BHPZZ1!OPT", 6), 0.0f); // one record: no change

    // After this call with null buffers and market -2, the file holds the two entries.
    EXPECT_EQ(AddDataToLastPriceDB(nullptr, 0, nullptr, 0, -2), 2);
    EXPECT_EQ(platform::fileSize(lastPriceFile()), static_cast<int64_t>(2 * kLastPriceRecordSize));
}

// Each file's entry comes from the end its header commits to, or from the
// end of the file where that comes sooner.
TEST_F(LastPriceDatabase, RebuildReadsTheCommittedEndOfEachFile)
{
    struct Case {
        const char* name;
        int32_t headerCount; // -1: the records' own count
        int onDisk;          // records written
        float close;         // the entry's close; 0: no entry
        float change;
    };
    // BBB commits two of its four records, so the close is 11 and the change 11 - 10 = 1. CCC
    // claims six but holds three, so the close is 12. FFF's negative count reads to the end of the
    // file, two records, so the close is 11.
    const Case cases[] = {
        {"AAA", -1, 4, 13, 1},  // closes 10 .. 13
        {"BBB", 2, 4, 11, 1},   // records past the header's count are not yet committed
        {"CCC", 6, 3, 12, 1},   // a torn file: the last whole record on disk
        {"DDD", -1, 1, 10, 0},  // one record: no change
        {"EEE", 0, 3, 0, 0},    // nothing committed
        {"FFF", -2, 2, 11, 1},  // a negative count: the end of the file
    };
    for (const Case& c : cases) {
        auto records = weekdays(kWed13Mar2024, c.onDisk);
        auto header = headerFor(records, c.name);
        // A header count of -1 is replaced by the number of records written, so the header matches
        // the records.
        header.RecordCount = c.headerCount == -1 ? c.onDisk : c.headerCount;
        const auto bytes = tqmain::eodFileBytes(header, records);
        platform::paths::createFolders(m_dir.file("data/asx"));
        // The bytes are written directly because the header may disagree with the records on
        // purpose.
        ASSERT_TRUE(platform::writeFileAtomic(asxFile(std::string(c.name) + ".EOD"), bytes));
    }
    ASSERT_EQ(loadTables(), 4.0f);
    ResetLastPriceDB(10);
    for (const Case& c : cases) {
        // Names are found whatever their case.
        char fileName[32];
        // The name is passed lowercase, for example "aaa.eod", while the file on disk is AAA.EOD.
        std::snprintf(fileName, sizeof fileName, "%s.eod", platform::text::lower(c.name).c_str());
        char folder[256];
        std::snprintf(folder, sizeof folder, "%s", m_dir.file("data/asx").c_str());
        AddDataToLastPriceDB(fileName, sizeof fileName, folder, sizeof folder, 1);
    }
    for (const Case& c : cases) {
        // The entry's key keeps the lowercase spelling of the name that was passed.
        const std::string key = platform::text::lower(c.name) + "!ASX";
        // A close of 0 stands for no entry, because an unknown key reads as 0.
        EXPECT_FLOAT_EQ(TQGetLastEODDBPrice(key.c_str(), 0), c.close) << c.name;
        EXPECT_FLOAT_EQ(TQGetLastEODDBPrice(key.c_str(), 6), c.change) << c.name;
    }
}

TEST_F(LastPriceDatabase, RebuildNeverWritesPastTheCallersBuffers)
{
    writeEod(asxFile("BHP.EOD"), weekdays(kWed13Mar2024, 3));
    ASSERT_EQ(loadTables(), 4.0f);
    ResetLastPriceDB(10);
    // The string "BHP" leaves byte 3 as the terminator.
    char buffer[16] = "BHP";
    // Every byte from 4 on is set to 'X', so any write past the stated size would show.
    std::memset(buffer + 4, 'X', sizeof buffer - 4);
    auto folder = m_dir.file("data/asx");
    std::vector<char> folderBuffer(folder.begin(), folder.end());
    folderBuffer.push_back('\0');
    // The name buffer is given as 5 bytes, and the folder buffer is exactly its text plus the
    // terminator.
    EXPECT_EQ(AddDataToLastPriceDB(buffer, 5, folderBuffer.data(), static_cast<int32_t>(folderBuffer.size()), 1), 1);
    EXPECT_STREQ(buffer, "BHP!");                    // "BHP!ASX" cut to the 5 bytes given
    // The cut key takes bytes 0 to 4 with the terminator at 4, so byte 5 keeps its 'X'.
    EXPECT_EQ(buffer[5], 'X');
    EXPECT_EQ(std::string(folderBuffer.data()), folder); // no room for the separator: cut
    // The entry is stored under the full key even though the returned name was cut.
    EXPECT_GT(TQGetLastEODDBPrice("BHP!ASX", 0), 0.0f);
}

TEST_F(LastPriceDatabase, MissingFileIsNoError)
{
    ASSERT_EQ(loadTables(), 4.0f);
    tqtest::ScriptedMessageBox box;
    // A missing file loads no records and shows no message.
    EXPECT_EQ(TQReadLatestPrice(0), 0);
    EXPECT_TRUE(box.messages().empty());
}

// A file that has gone since the last load leaves no latest date behind:
// an import of an older day then writes the new file.
TEST_F(LastPriceDatabase, AMissingFileKeepsNoLatestDateOfAnEarlierLoad)
{
    writeRecords(lastPriceFile(), {priceRecord("BHP!ASX", kFri15Mar2024, 10)});
    ASSERT_EQ(loadTables(), 4.0f);
    ASSERT_EQ(TQReadLatestPrice(0), 1);
    ASSERT_EQ(libraryState().LatestDate, kFri15Mar2024);
    ASSERT_TRUE(platform::removeFile(lastPriceFile()));

    ASSERT_EQ(loadTables(), 4.0f);
    // The reload finds no file and resets the latest date to 0 instead of keeping Friday's.
    EXPECT_EQ(TQReadLatestPrice(0), 0);
    EXPECT_EQ(libraryState().LatestDate, 0);
    libraryState().LastPrices.append(priceRecord("RIO!ASX", kThu14Mar2024, 10));
    // With no latest date, even Thursday's import writes the file.
    EXPECT_EQ(TQFinishImport(kThu14Mar2024), 1);
    EXPECT_EQ(platform::fileSize(lastPriceFile()), static_cast<int64_t>(kLastPriceRecordSize));

    // The caller's date still counts; the main INI's date of a database
    // that is not there does not.
    ASSERT_TRUE(platform::removeFile(lastPriceFile()));
    EXPECT_EQ(TQReadLatestPrice(kFri15Mar2024), 0);
    // The caller's date becomes the latest date even with no file present.
    EXPECT_EQ(libraryState().LatestDate, kFri15Mar2024);
    platform::ini::writeString(m_dir.file("TQ-Tarnwick.INI"), "RizuVorovod", "LastTDDate", "20240315");
    // The INI date is ignored when the file is missing, so the latest date stays 0.
    EXPECT_EQ(TQReadLatestPrice(0), 0);
    EXPECT_EQ(libraryState().LatestDate, 0);
}

} // namespace
