/*
 * Tests the end-of-day file routines on files the fixture writes into its temporary folder. The
 * routines covered read a file's records and header, write them back, derive a security type from
 * a code, build a new header, make a bar's prices consistent and list files by pattern. A read
 * leaves its results in the shared dataManagerState(): the header's record count, and the last
 * record in RecordBuffer. PutEODFile takes its record count from that shared FileHeader, not from
 * the vector's size, so each write here relies on an earlier read or an explicit assignment having
 * set that count.
 */
#include "DataManagerFixture.h"

#include <datamanager/EodFileRoutines.h>

#include <tqmain/eod.h>

using namespace DataManagerFiles;
using tqmain::fixture::makeBar;
using tqmain::fixture::weekdayRecords;

namespace {

// Adds nothing to DataManagerFixture; the temporary folder m_dir and the helpers day() and
// writeEod() come from it.
class EodFileRoutinesTest : public DataManagerFixture {};

TEST_F(EodFileRoutinesTest, AFileRoundTripsByteForByte)
{
    // Forty consecutive weekday bars starting Monday 2 January 2012; before keeps the file's exact
    // bytes for the final comparison.
    const auto records = weekdayRecords(day(2012, 1, 2), 40);
    const std::string path = writeEod("Data/BHP.EOD", records);
    const std::string before = m_dir.read("Data/BHP.EOD");

    std::vector<EodRecord> read;
    // The return is the number of records read, 40, but the vector gets 41 entries: the file's
    // records start one slot in, so the last one sits at read[40].
    ASSERT_EQ(GetEODFileRecords(path, read), 40);
    ASSERT_EQ(read.size(), 41u);
    EXPECT_EQ(read[40].Close, records[39].Close);
    EXPECT_EQ(dataManagerState().RecordBuffer.Date, records[39].Date);

    // Writing the same vector under a new name must give identical bytes, so the header kept in
    // the shared state by the read and the one-slot offset of the vector both survive the round
    // trip.
    ASSERT_TRUE(PutEODFile(m_dir.file("Data/COPY.EOD"), read));
    EXPECT_EQ(m_dir.read("Data/COPY.EOD"), before);
}

TEST_F(EodFileRoutinesTest, AShorterFileLeavesNoOldTailBehind)
{
    const std::string path = writeEod("Data/BHP.EOD", weekdayRecords(day(2012, 1, 2), 10));
    std::vector<EodRecord> records;
    // With the header count set to 6 and 7 entries in the vector (the leading slot plus 6
    // records), the file is cut to kEodHeaderSize + 6 × kEodRecordSize bytes, so none of the old
    // 10-record file's tail remains after the new end.
    ASSERT_EQ(GetEODFileRecords(path, records), 10);
    records.resize(7);
    dataManagerState().FileHeader.RecordCount = 6;
    ASSERT_TRUE(PutEODFile(path, records));
    EXPECT_EQ(platform::fileSize(path), static_cast<int64_t>(tqmain::kEodHeaderSize + 6 * tqmain::kEodRecordSize));

    // Too few records for the count: nothing is written.
    const std::string before = m_dir.read("Data/BHP.EOD");
    // A count of 9 needs 10 entries but the vector has 7, so PutEODFile returns false and the file
    // keeps its bytes.
    dataManagerState().FileHeader.RecordCount = 9;
    EXPECT_FALSE(PutEODFile(path, records));
    EXPECT_EQ(m_dir.read("Data/BHP.EOD"), before);
}

TEST_F(EodFileRoutinesTest, UnreadableFilesGiveNoRecords)
{
    auto& state = dataManagerState();
    // A sentinel count of 77 and a 3-entry vector show that a failed open leaves both the shared
    // header and the caller's vector as they were.
    state.FileHeader.RecordCount = 77;
    std::vector<EodRecord> records(3);
    EXPECT_EQ(GetEODFileRecords(m_dir.file("Data/NONE.EOD"), records), 0);
    EXPECT_EQ(state.FileHeader.RecordCount, 77); // a missing file touches nothing
    EXPECT_EQ(records.size(), 3u);

    // A file of a header alone reads as 0 records.
    writeEod("Data/EMPTY.EOD", {});
    EXPECT_EQ(GetEODFileRecords(m_dir.file("Data/EMPTY.EOD"), records), 0);

    // The header counts five records, the file holds three.
    auto bars = weekdayRecords(day(2012, 1, 2), 3);
    auto header = tqmain::fixture::headerFor(bars);
    // A header that counts more records than the bytes hold makes the whole read return 0, not the
    // 3 that are there.
    header.RecordCount = 5;
    m_dir.write("Data/SHORT.EOD", tqmain::fixture::fileBytes(header, bars));
    EXPECT_EQ(GetEODFileRecords(m_dir.file("Data/SHORT.EOD"), records), 0);
    // Three bytes are shorter than a header, so even the header read fails.
    EXPECT_FALSE(GetEODFileHeader(m_dir.write("Data/TINY.EOD", "abc")));
}

TEST_F(EodFileRoutinesTest, HeaderWritesLeaveTheRecordsAlone)
{
    const std::string path = writeEod("Data/BHP.EOD", weekdayRecords(day(2012, 1, 2), 5));
    // The bytes after the header are kept, so the header write below can be shown to leave them
    // alone.
    const std::string records = m_dir.read("Data/BHP.EOD").substr(tqmain::kEodHeaderSize);
    ASSERT_TRUE(GetEODFileHeader(m_dir.file("Data/bhp.eod"))); // found without regard to case
    tqmain::setFieldText(dataManagerState().FileHeader.CompanyName, "New Name");
    // PutEODFileHeader writes the shared FileHeader back in place, and rereading it gives the new
    // company name.
    ASSERT_TRUE(PutEODFileHeader(path));
    EXPECT_EQ(m_dir.read("Data/BHP.EOD").substr(tqmain::kEodHeaderSize), records);
    ASSERT_TRUE(GetEODFileHeader(path));
    EXPECT_EQ(tqmain::fieldText(dataManagerState().FileHeader.CompanyName), "New Name");
}

TEST_F(EodFileRoutinesTest, SecurityTypeByCode)
{
    struct Row {
        const char* code;
        int16_t type, subType;
    } rows[] = {{"BHP", 1, 0}, {" AB ", 1, 0}, {"BHPC", 1, 1}, {"BHPP", 1, 2}, {"BHPo", 1, 3},
                {"BHPW", 3, 0}, {"BHPX", 0, 0}, {"BHPCA", 1, 1}};
    // Each row pairs a code with its expected type and subtype. A plain code, including " AB "
    // with its spaces, gives 1 and 0. A fourth character C, P or o gives subtypes 1, 2 and 3, and
    // W gives type 3. X gives 0, and BHPCA gives the same as BHPC.
    for (const auto& row : rows) {
        // Starting from -1 means a row passes only if the call writes the subtype, even when that
        // subtype is 0.
        int16_t subType = -1;
        EXPECT_EQ(SecurityTypeFromCode(row.code, subType), row.type) << row.code;
        EXPECT_EQ(subType, row.subType) << row.code;
    }
}

TEST_F(EodFileRoutinesTest, ANewHeaderDescribesAnEmptyFile)
{
    const std::string path = m_dir.file("BHPO.EOD");
    ASSERT_TRUE(WriteNewEODHeader(path, "BHPO", "ASX"));
    const std::string bytes = m_dir.read("BHPO.EOD");
    ASSERT_EQ(bytes.size(), tqmain::kEodHeaderSize);
    const auto header = tqmain::decodeEodHeader(
        std::span<const uint8_t, tqmain::kEodHeaderSize>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(header.FileVersion, 1);
    EXPECT_EQ(tqmain::fieldText(header.Market), "ASX");
    EXPECT_EQ(tqmain::fieldText(header.Symbol), "BHPO");
    EXPECT_EQ(tqmain::fieldText(header.CompanyName), "BHPO");
    // A new header takes its type and subtype from the code as SecurityTypeFromCode does: a fourth
    // character O gives 1 and 3, in upper case here where the table above used lower case.
    EXPECT_EQ(header.SecurityType, 1);
    EXPECT_EQ(header.SecuritySubType, 3);
    // With no records yet, the first and last dates are the same day.
    EXPECT_EQ(header.FirstDate, day(2012, 3, 9));
    EXPECT_EQ(header.LastDate, day(2012, 3, 9));
    EXPECT_EQ(header.RecordCount, 0);
    EXPECT_EQ(header.DisplayMultiplier, 1.0f);
    EXPECT_EQ(header.ProviderCode, 123);
    // The 128 bytes from offset 152 are filled with spaces, not zeros.
    EXPECT_EQ(bytes.substr(152, 128), std::string(128, ' '));
}

TEST_F(EodFileRoutinesTest, PricesAreMadeConsistent)
{
    struct Row {
        const char* name;
        float previous, open, high, low, close;
        bool kept;
        float wantOpen, wantHigh, wantLow, wantClose;
    } rows[] = {
        {"the high holds open and close", 0, 10, 9, 8, 11, true, 10, 11, 8, 11},
        {"zero high and low under the open", 0, 1, 0, 0, 11.45f, true, 1, 11.45f, 1, 11.45f},
        {"low from the close", 0, 11, 12, 10.5f, 10, true, 11, 12, 10, 10},
        {"zero prices from the previous close", 5, 0, 0, 0, 0, true, 5, 5, 5, 5},
        {"nothing to fill from", 0, 0, 0, 0, 0, false, 0, 0, 0, 0},
        {"zero open and low from the close", 5, 0, 12, 0, 11, true, 11, 12, 11, 11},
    };
    // Worked cases: open 10, high 9, low 8 and close 11 raise the high to 11, the larger of open
    // and close. All prices 0 with a previous close of 5 make every price 5. All zero with no
    // previous close reports the bar as not kept. Open and low 0 with high 12 and close 11 take 11
    // for both, from the close, even though a previous close of 5 is given.
    for (const auto& row : rows) {
        EodRecord record = makeBar(day(2012, 1, 2), row.open, row.high, row.low, row.close, 0, 0);
        // The return says whether the bar is kept; when it is false, the prices are still compared
        // and must stay 0.
        EXPECT_EQ(FixBarPrices(row.previous, record), row.kept) << row.name;
        EXPECT_EQ(record.Open, row.wantOpen) << row.name;
        EXPECT_EQ(record.High, row.wantHigh) << row.name;
        EXPECT_EQ(record.Low, row.wantLow) << row.name;
        EXPECT_EQ(record.Close, row.wantClose) << row.name;
    }
}

TEST_F(EodFileRoutinesTest, FirstAndLastRecordsFollowTheHeaderCount)
{
    EodRecord first{}, last{};
    // A missing file gives false.
    EXPECT_FALSE(ReadFirstAndLastRecords(m_dir.file("NONE.EOD"), first, last));

    const auto one = weekdayRecords(day(2012, 1, 2), 1);
    // With one record, the first and the last are the same record.
    ASSERT_TRUE(ReadFirstAndLastRecords(writeEod("ONE.EOD", one), first, last));
    EXPECT_EQ(first.Date, one[0].Date);
    EXPECT_EQ(last.Date, one[0].Date);

    // Bytes after the counted records are no record of the file.
    auto bars = weekdayRecords(day(2012, 1, 2), 4);
    auto header = tqmain::fixture::headerFor(bars);
    // Four bars are written but the header counts three, so the last record read is bars[2], and
    // that count is copied into the shared header.
    header.RecordCount = 3;
    const std::string path = m_dir.write("TAIL.EOD", tqmain::fixture::fileBytes(header, bars));
    ASSERT_TRUE(ReadFirstAndLastRecords(path, first, last));
    EXPECT_EQ(last.Date, bars[2].Date);
    EXPECT_EQ(dataManagerState().FileHeader.RecordCount, 3);

    // A header-only file has no first or last record, so the call fails.
    EXPECT_FALSE(ReadFirstAndLastRecords(writeEod("EMPTY.EOD", {}), first, last));
}

TEST_F(EodFileRoutinesTest, FileNameOfAPath)
{
    // Both backslash and slash end a folder; a name with neither is returned whole, and a path
    // ending in a separator gives an empty name.
    EXPECT_EQ(FileNameOfPath("C:\\Data\\ASX\\BHP.EOD"), "BHP.EOD");
    EXPECT_EQ(FileNameOfPath("/home/me/Data/ASX/BHP.EOD"), "BHP.EOD");
    EXPECT_EQ(FileNameOfPath("BHP.EOD"), "BHP.EOD");
    EXPECT_EQ(FileNameOfPath("C:\\Data\\"), "");
}

TEST_F(EodFileRoutinesTest, MatchingFilesAreListedSorted)
{
    m_dir.write("ASCII/Corr2.Dat", "x");
    m_dir.write("ASCII/corr1.dat", "x");
    m_dir.write("ASCII/Other.Dat", "x");
    // The pattern matches without regard to case: corr1.dat counts though the pattern says Corr,
    // and Other.Dat does not.
    EXPECT_EQ(CountMatchingFiles(m_dir.file("ASCII/Corr*.Dat")), 2);
    std::vector<std::string> names{"kept"};
    // With no match, the vector keeps what it held.
    EXPECT_EQ(ListMatchingFiles(names, m_dir.file("ASCII/None*.Dat")), 0);
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    EXPECT_EQ(ListMatchingFiles(names, m_dir.file("ASCII/Corr*.Dat")), 2);
    // A match replaces the vector's contents, and the names sort without regard to case, so
    // corr1.dat comes before Corr2.Dat.
    EXPECT_EQ(names, (std::vector<std::string>{"corr1.dat", "Corr2.Dat"}));
}

} // namespace
