/*
 * Tests the readers and writers of the .EOD data files, each a fixed-size header followed by price
 * records, together with the file names built for them. The fixture writes files from a list of
 * price bars and a header made to fit them. Most readers leave what they read in the shared
 * EodHeaderBuffer, which later calls and checks consult. Missing, short or malformed files must
 * get zero or false answers and stay unchanged, and the header writers must change only the header
 * part.
 */
#include "DataFixture.h"

#include <common/DataFiles.h>
#include <common/PriceBarLoaders.h>
#include <common/QuickViews.h>

#include <platform/msgbox.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>
#include <sys/stat.h>

using namespace DataFileRoutines;

namespace {

class DataFilesTest : public DataFixture {
protected:
    // Monday 5 March to Friday 30 March 2012: 20 records, record i (from 0)
    // closing at 10.5 + i.
    std::vector<PriceBar> march() { return weekdays(day(2012, 3, 5), day(2012, 3, 30)); }

    // Closes read back are divided by the multiplier, so a multiplier of 2 halves every close.
    std::string writeMarch(const std::string& relative, float multiplier = 1)
    {
        auto records = march();
        auto header = tqmain::fixture::headerFor(records);
        header.DisplayMultiplier = multiplier;
        return writeEod(relative, header, records);
    }

    // Reads the header into a fresh struct and fails the test on a zero return.
    EodHeader headerOf(const std::string& path)
    {
        EodHeader header{};
        EXPECT_NE(ReadEODHeaderRecord(path.c_str(), &header), 0) << path;
        return header;
    }
};

TEST(DataFileNames, MakeDataFileNameCutsTheCodeAndGuardsDeviceNames)
{
    // Traced: " bhp.ax " loses its blanks, is cut at its first point to bhp, and the extension is
    // trimmed to EOD. CON, COM1 and LPT3 get "!" after the stem, even when cut from "lpt3.x", but
    // COM10 is no device name and stays. Symbol and extension are passed in variables that hold
    // the cleaned stem and extension afterwards.
    struct Row {
        const char* symbol;
        const char* extension;
        const char* name;
        const char* stem;
    } rows[] = {
        {" bhp.ax ", " EOD ", "bhp.EOD", "bhp"}, {"COM1", "EOD", "COM1!.EOD", "COM1!"},
        {"lpt3.x", "EOD", "lpt3!.EOD", "lpt3!"}, {"CON", "EOD", "CON!.EOD", "CON!"},
        {"COM10", "EOD", "COM10.EOD", "COM10"},  {"ABC", "EOD", "ABC.EOD", "ABC"},
    };
    for (const auto& row : rows) {
        std::string symbol = row.symbol;
        std::string extension = row.extension;
        EXPECT_EQ(MakeDataFileName(symbol, extension), row.name) << row.symbol;
        EXPECT_EQ(symbol, row.stem) << row.symbol;
        EXPECT_EQ(extension, "EOD") << row.symbol;
    }
    EXPECT_EQ(MakeDataFileName(std::string("COM1"), std::string("EOD")), "COM1!.EOD");
}

// A file's whole name, as a file list shows it, names that file; anything
// else is a code that gets the extension.
TEST(DataFileNames, InstrumentFileNameKeepsAWholeFileName)
{
    const struct {
        const char* name;
        const char* file;
    } rows[] = {
        {"BHP.OLD.EOD", "BHP.OLD.EOD"},
        {" bhp.old.eod ", "bhp.old.eod"},
        {"BHP.EOD", "BHP.EOD"},
        {"BHP", "BHP.EOD"},
        {"BHP.TXT", "BHP.EOD"},
        {"bhp.ax", "bhp.EOD"},
        {"con.eod", "con!.eod"},
        {"CON!.EOD", "CON!.EOD"},
        {"LPT1.X.EOD", "LPT1.X.EOD"},
        {".EOD", ""},
        {".OLD.EOD", ""},
        {"A/B.OLD.EOD", ""},
        {"A\x01" "B.OLD.EOD", ""},
    };
    // Traced: a name ending in the extension, in any case, is kept whole and trimmed, with "!"
    // added only when its stem is a device name ("con.eod" becomes "con!.eod", but "LPT1.X.EOD"
    // stays). Any other name is cut at its first point and given the extension. A name starting
    // with a point, a slash or a control character gives an empty name.
    for (const auto& row : rows)
        EXPECT_EQ(InstrumentFileName(row.name, " EOD "), row.file) << row.name;
}

TEST(DataFileNames, NamesThatWouldLeaveTheFolderAreRefused)
{
    // Built with an explicit length so the string keeps its embedded zero byte.
    const std::string nul("ESC\0L", 5);
    const struct {
        std::string symbol;
        std::string extension;
        std::string name;
        std::string stem;
    } rows[] = {
        {"A/B", "EOD", "", "A/B"},
        {"/x", "EOD", "", "/x"},
        {"A\\B.AX", "EOD", "", "A\\B"},
        {nul, "EOD", "", nul},
        {"BHP", "E/D", "", "BHP"},
        {"BHP", std::string("EO\0D", 4), "", "BHP"},
        // Cut at their first point, these leave no stem: no hidden ".EOD".
        {"..\\x", "EOD", "", ""},
        {".x", "TWP", "", ""},
        {"..", "WSP", "", ""},
        {"", "EOD", "", ""},
        {"A\x01B", "EOD", "", "A\x01B"},
        {"C:x", "EOD", "", "C:x"},
    };
    // Every row gives an empty name. The stem column shows what the symbol holds afterwards: the
    // input unchanged, or empty when the first point leaves nothing before it.
    for (const auto& row : rows) {
        std::string symbol = row.symbol;
        std::string extension = row.extension;
        EXPECT_EQ(MakeDataFileName(symbol, extension), row.name) << row.symbol << " " << row.extension;
        EXPECT_EQ(symbol, row.stem) << row.symbol;
    }
}

TEST(DataFileNames, IsSafeFileStem)
{
    // Stems are trimmed and compared without regard to case. Numbered ports count only for the
    // digits 1 to 9, so LPT0 and COM10 pass, as do CONX and CON.X.
    for (const char* unsafe : {"PRN", "aux", " con ", "NUL", "LPT1", "lpt9", "COM1", "COM9"})
        EXPECT_FALSE(IsSafeFileStem(unsafe)) << unsafe;
    for (const char* safe : {"", "LPT0", "COM10", "CONX", "BHP", "CON.X"})
        EXPECT_TRUE(IsSafeFileStem(safe)) << safe;
}

TEST_F(DataFilesTest, ReadCloseOnDateAnswersWithTheTradingDayItRead)
{
    const std::string path = writeMarch("Data/ASX/BHP.EOD", 2);
    // Traced: a weekend date moves back to Friday 16 March and reads record 9, 19.5, halved by the
    // multiplier 2. A date past the end answers with the last record and its date. A date before
    // the first record answers 0, yet is still moved back to the Friday before.
    struct Row {
        const char* name;
        int32_t date;
        float close;
        int32_t answeredDate;
    } rows[] = {
        {"a Sunday reads the Friday before", day(2012, 3, 18), (10.5f + 9) / 2, day(2012, 3, 16)},
        {"a Saturday reads the Friday before", day(2012, 3, 17), (10.5f + 9) / 2, day(2012, 3, 16)},
        {"a weekday reads its record", day(2012, 3, 7), (10.5f + 2) / 2, day(2012, 3, 7)},
        {"the first day", day(2012, 3, 5), 10.5f / 2, day(2012, 3, 5)},
        {"after the last record", day(2012, 4, 10), (10.5f + 19) / 2, day(2012, 3, 30)},
        {"before the first record", day(2012, 3, 4), 0, day(2012, 3, 2)},
    };
    for (const auto& row : rows) {
        int32_t date = row.date;
        EXPECT_FLOAT_EQ(ReadCloseOnDate(path, date, false), row.close) << row.name;
        EXPECT_EQ(date, row.answeredDate) << row.name;
    }
    int32_t date = day(2012, 3, 7);
    EXPECT_EQ(ReadCloseOnDate(m_dir.file("Data/ASX/NONE.EOD"), date, false), 0);
}

TEST_F(DataFilesTest, ReadCloseOnDateReadsTheFileAskedForWhileAnotherIsKeptOpen)
{
    // The files have multipliers 1 and 10. With the keep-open flag set, switching to the second
    // file must read that file, giving 13.5 / 10 and leaving its multiplier in the shared buffer.
    const std::string bhp = writeMarch("Data/ASX/BHP.EOD", 1);
    const std::string anz = writeMarch("Data/ASX/ANZ.EOD", 10);
    int32_t date = day(2012, 3, 7);
    EXPECT_FLOAT_EQ(ReadCloseOnDate(bhp, date, true), 12.5f);
    date = day(2012, 3, 8);
    EXPECT_FLOAT_EQ(ReadCloseOnDate(bhp, date, true), 13.5f);
    date = day(2012, 3, 8);
    EXPECT_FLOAT_EQ(ReadCloseOnDate(anz, date, true), 1.35f);
    EXPECT_EQ(programState().EodHeaderBuffer.DisplayMultiplier, 10);
    date = day(2012, 3, 9);
    EXPECT_FLOAT_EQ(ReadCloseOnDate(bhp, date, false), 14.5f);
}

TEST_F(DataFilesTest, CloseReadersDivideByTheDisplayMultiplier)
{
    // The last close 250 with multiplier 100 gives 2.5, and the header's LastDate of 0 is replaced
    // in the buffer by the last record's date. A zero multiplier leaves the close undivided.
    auto records = march();
    records.back().Close = 250;
    auto header = tqmain::fixture::headerFor(records);
    header.DisplayMultiplier = 100;
    header.LastDate = 0;
    const std::string path = writeEod("Data/ASX/BHP.EOD", header, records);
    EXPECT_FLOAT_EQ(ReadLastClose(path), 2.5f);
    EXPECT_EQ(programState().EodHeaderBuffer.LastDate, day(2012, 3, 30));

    header.DisplayMultiplier = 0;
    writeEod("Data/ASX/ZERO.EOD", header, records);
    // The file written as ZERO.EOD is found under a lower-case name. A missing file or 1000 bytes
    // of filler answer 0.
    EXPECT_FLOAT_EQ(ReadLastClose(m_dir.file("Data/ASX/zero.eod")), 250);
    EXPECT_EQ(ReadLastClose(m_dir.file("Data/ASX/NONE.EOD")), 0);
    m_dir.write("Data/ASX/SHORT.EOD", std::string(1000, 'x'));
    EXPECT_EQ(ReadLastClose(m_dir.file("Data/ASX/SHORT.EOD")), 0);
}

TEST_F(DataFilesTest, AlarmFlagAndCommentsRewriteOnlyTheHeader)
{
    auto records = march();
    auto header = tqmain::fixture::headerFor(records);
    header.LastDate = day(2012, 3, 1);
    const std::string path = writeEod("Data/ASX/BHP.EOD", header, records);
    // The record bytes after the header are kept to show that the writers change only the header.
    const std::string recordsBefore = bytesOf(path).substr(tqmain::kEodHeaderSize);

    // Setting the flag answers the last close, record 19 at 29.5. It also brings LastDate up from
    // 1 March to the last record's 30 March and keeps the other header fields.
    EXPECT_FLOAT_EQ(SetDataFileAlarmFlag(path, -1), 29.5f);
    EodHeader written = headerOf(path);
    EXPECT_EQ(written.AlarmFlag, -1);
    EXPECT_EQ(written.LastDate, day(2012, 3, 30));
    EXPECT_EQ(tqmain::fieldText(written.CompanyName), "BHP Billiton Ltd");

    // The path is trimmed and the comment loses its leading blanks. The fixed 1024-byte field is
    // padded with blanks, and an all-blank comment leaves the field all blanks.
    SaveSymbolComments(" " + path + " ", "  Watch the spread  ");
    written = headerOf(path);
    EXPECT_EQ(std::string(written.Comments, 20), "Watch the spread    ");
    EXPECT_EQ(written.AlarmFlag, -1);
    SaveSymbolComments(path, "   ");
    EXPECT_EQ(std::string(headerOf(path).Comments, 1024), std::string(1024, ' '));
    EXPECT_EQ(bytesOf(path).substr(tqmain::kEodHeaderSize), recordsBefore);

    // Neither writer touches a missing file, and neither creates one.
    const std::string missing = m_dir.file("Data/ASX/NONE.EOD");
    EXPECT_EQ(SetDataFileAlarmFlag(missing, -1), 0);
    SaveSymbolComments(missing, "text");
    EXPECT_FALSE(platform::fileExists(missing));
}

// The header writers refuse a file marked read-only, whoever runs them,
// and leave every byte; the reason is left for the caller's message. A
// header that already holds the flag needs no write, so its close is still
// answered.
TEST_F(DataFilesTest, HeaderWritersRefuseAReadOnlyFile)
{
    auto records = march();
    const std::string path = writeEod("Data/ASX/BHP.EOD", tqmain::fixture::headerFor(records), records);
    const struct {
        const char* name;
        std::function<bool()> write;
    } writers[] = {{"alarm flag", [&] { return SetDataFileAlarmFlag(path, -1) != 0; }},
                   {"comments", [&] { return SaveSymbolComments(path, "Watch the spread"); }}};
    ::chmod(path.c_str(), 0444);
    const std::string before = bytesOf(path);
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        // errno is cleared before each call, so an EACCES can only have come from that writer.
        errno = 0;
        EXPECT_FALSE(writer.write());
        EXPECT_EQ(errno, EACCES);
        EXPECT_EQ(bytesOf(path), before);
    }

    ::chmod(path.c_str(), 0644);
    ASSERT_FLOAT_EQ(SetDataFileAlarmFlag(path, -1), 29.5f);
    ::chmod(path.c_str(), 0444);
    const std::string flagged = bytesOf(path);
    EXPECT_FLOAT_EQ(SetDataFileAlarmFlag(path, -1), 29.5f);
    // A flag of 0 would need a write, so it answers 0 and the flagged bytes stay as they were.
    EXPECT_EQ(SetDataFileAlarmFlag(path, 0), 0);
    EXPECT_EQ(bytesOf(path), flagged);
    ::chmod(path.c_str(), 0644);
}

TEST_F(DataFilesTest, ReadDataFileHeaderRefusesOtherVersions)
{
    auto records = march();
    auto header = tqmain::fixture::headerFor(records);
    const std::string good = writeEod("Data/ASX/BHP.EOD", header, records);
    // The fixture writes a different version, so version 2 counts as another version and is
    // refused.
    header.FileVersion = 2;
    const std::string newer = writeEod("Data/ASX/NEW.EOD", header, records);

    EXPECT_TRUE(ReadDataFileHeader(good, false));
    EXPECT_EQ(programState().EodHeaderBuffer.RecordCount, 20);
    EXPECT_FALSE(ReadDataFileHeader(m_dir.file("Data/ASX/NONE.EOD"), false));
    // The version mismatch is reported only when the flag is false, naming the path with its
    // blanks trimmed. The missing file above shows no message even with the flag false.
    EXPECT_FALSE(ReadDataFileHeader(newer, true));
    {
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_FALSE(ReadDataFileHeader(" " + newer + " ", false));
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "Error reading file " + newer);
        EXPECT_EQ(box.messages()[0].title, "File Error");
        EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    }

    // A file too short to hold a header is told apart from another version
    // and leaves the buffer alone.
    const std::string shortFile = m_dir.write("Data/ASX/CUT.EOD", "short");
    EXPECT_EQ(ReadDataFileHeaderStatus(shortFile, false), HeaderStatus::Unreadable);
    // The buffer still holds FileVersion 2 from the refused read above, so a wrong-version header
    // is copied into the buffer before it is refused.
    EXPECT_EQ(programState().EodHeaderBuffer.FileVersion, 2);
    EXPECT_EQ(ReadDataFileHeaderStatus(newer, true), HeaderStatus::WrongVersion);
    EXPECT_EQ(ReadDataFileHeaderStatus(m_dir.file("Data/ASX/NONE.EOD"), true), HeaderStatus::Missing);
    EXPECT_EQ(ReadDataFileHeaderStatus(good, true), HeaderStatus::Read);
}

TEST_F(DataFilesTest, BackupCopyReplacesTheExtensionInADottedFolder)
{
    // The folder name holds a point, so only the file's last point is replaced: X.TWP gives X.BAK,
    // overwriting the older backup, and no Data.BAK appears beside the folder. A name without a
    // point has BAK appended directly, and a name with two points keeps the first.
    const std::string portfolio = m_dir.write("Data.Old/X.TWP", "current");
    m_dir.write("Data.Old/X.BAK", "older");
    MakeBackupCopy(portfolio);
    EXPECT_EQ(m_dir.read("Data.Old/X.BAK"), "current");
    EXPECT_FALSE(platform::fileExists(m_dir.file("Data.BAK")));

    MakeBackupCopy(m_dir.write("Data.Old/NOEXT", "plain"));
    EXPECT_EQ(m_dir.read("Data.Old/NOEXTBAK"), "plain");

    EXPECT_EQ(BackupFileName(m_dir.file("Data.Old/Super.Fund.TWP")), m_dir.file("Data.Old/Super.Fund.BAK"));

    // A missing source leaves the existing backup untouched.
    m_dir.write("Data.Old/GONE.BAK", "last good");
    MakeBackupCopy(m_dir.file("Data.Old/GONE.TWP"));
    EXPECT_EQ(m_dir.read("Data.Old/GONE.BAK"), "last good");
}

TEST_F(DataFilesTest, ChartRequestFromTheHeaderReadLast)
{
    auto& state = programState();
    state.DefaultPeriod = 5;
    state.DefaultBarCount = 3;
    state.FreeSpacePercent = 10;
    state.DefaultLoadMode = 2;
    state.CurrentMarketCode = "NYSE";
    auto records = march();
    auto header = tqmain::fixture::headerFor(records);
    tqmain::setFieldText(header.Market, "");
    header.ExpiryDate = 41000;
    header.StrikePrice = 1.25f;
    header.AlarmFlag = -1;
    header.GICSIndustry = 1510;
    tqmain::setFieldText(header.Comments, "Some notes");
    const std::string path = writeEod("Data/ASX/BHP.EOD", header, records);
    ASSERT_TRUE(ReadDataFileHeader(path, true));

    // A supplied value left from an earlier request must be cleared.
    state.ChartRequest.SuppliedValue = 7;
    SetChartRequestFromHeader(" " + path);
    const auto& request = state.ChartRequest;
    EXPECT_EQ(request.Market, "NYSE");
    EXPECT_EQ(request.Symbol, "BHP");
    EXPECT_EQ(request.Name, "BHP Billiton Ltd");
    EXPECT_EQ(request.DataPath, path);
    EXPECT_EQ(request.Period, 5);
    EXPECT_EQ(request.BarsToLoad, 3) << "20 records / 5 = 4, capped at the default bar count";
    // The margin is FreeSpacePercent of the bars to load: 10% of 3 gives 0.3.
    EXPECT_FLOAT_EQ(request.RightMarginBars, 0.3f);
    EXPECT_EQ(request.LoadMode, 2);
    EXPECT_EQ(request.RecordCount, 20);
    EXPECT_EQ(request.ExpiryDate, 41000);
    EXPECT_EQ(request.StrikePrice, 1.25f);
    EXPECT_EQ(request.AlarmsSet, -1);
    EXPECT_EQ(request.GICSIndustry, 1510);
    EXPECT_EQ(request.Comments, "Some notes");
    EXPECT_EQ(request.SuppliedValue, 0);
    EXPECT_TRUE(request.IndicatorString.empty());

    // With no current market code and an empty market in the header, the market still comes out
    // filled. A raised default bar count lets 4 bars through uncapped. Open source 3 with the scan
    // switch set copies the scan's indicator string, and turning the switch off clears it.
    state.CurrentMarketCode = "";
    state.ChartOpenSource = 3;
    state.ScanIndicatorSwitch = true;
    state.ScanIndicatorString = "2,1,7";
    state.DefaultBarCount = 254;
    SetChartRequestFromHeader(path);
    EXPECT_EQ(request.Market, "ASX");
    EXPECT_EQ(request.BarsToLoad, 4);
    EXPECT_EQ(request.IndicatorString, "2,1,7");
    state.ScanIndicatorSwitch = false;
    SetChartRequestFromHeader(path);
    EXPECT_TRUE(request.IndicatorString.empty());
}

TEST_F(DataFilesTest, CompanyNameFromFundamentalsForSharesAndDerivatives)
{
    makeFundamentals("BHP", "BHP Billiton Ltd", 1510, 15);
    {
        // A file of an earlier version, without the index of the look-up.
        auto older = platform::db::Database::open(
            platform::paths::join({programState().ProgramFolder, "Common", "Fundamental.MDB"}),
            DataBaseDef::ReadDatabasePasswords().Fundamentals);
        ASSERT_TRUE(older->execute("DROP INDEX idxFundamentalSymbol"));
    }
    // The look-up writes into the shared header buffer, whose company name starts out as the
    // symbol.
    auto& header = programState().EodHeaderBuffer;
    header = tqmain::fixture::headerFor(march());
    tqmain::setFieldText(header.CompanyName, "BHPKOA");

    // A longer symbol that starts with a share's code gets that share's name plus " - Derivative",
    // with industry and sector zero. A trimmed exact match gets the stored name, industry and
    // sector. An unknown symbol keeps its name.
    FillCompanyNameFromFundamentals("BHPKOA");
    EXPECT_EQ(tqmain::fieldText(header.CompanyName), "BHP Billiton Ltd - Derivative");
    EXPECT_EQ(header.GICSIndustry, 0);
    EXPECT_EQ(header.GICSSector, 0);

    FillCompanyNameFromFundamentals(" BHP ");
    EXPECT_EQ(tqmain::fieldText(header.CompanyName), "BHP Billiton Ltd");
    EXPECT_EQ(header.GICSIndustry, 1510);
    EXPECT_EQ(header.GICSSector, 15);

    tqmain::setFieldText(header.CompanyName, "XYZ");
    FillCompanyNameFromFundamentals("XYZ");
    EXPECT_EQ(tqmain::fieldText(header.CompanyName), "XYZ");

    // Opened, the file got the index back, and the look-up reads by it.
    auto plan = DataBaseDef::sharedDatabases().FundamentalDatabase.openRecordset(
        "EXPLAIN QUERY PLAN Select CompanyName, GICSIndustry, GICSSector from tblFundamental where Symbol = ? and "
        "Market = ?",
        {"BHP", "ASX"});
    ASSERT_TRUE(plan) << plan.error();
    EXPECT_NE(plan->field("detail").toText().find("idxFundamentalSymbol"), std::string::npos)
        << plan->field("detail").toText();
}

// An import killed between appending a record and writing the header leaves
// the record beyond the header's count; every reader answers as if it had
// never been written.
TEST_F(DataFilesTest, AnUnfinishedAppendIsNoPartOfTheFile)
{
    auto records = march();
    auto appended = records;
    appended.push_back(tqmain::fixture::makeBar(day(2012, 4, 2), 90, 99, 80, 95, 5000, 0));
    const std::string path = writeEod("Data/ASX/BHP.EOD", tqmain::fixture::headerFor(records), appended);
    const std::string before = bytesOf(path);

    // Only the 20 counted records are read: last close 29.5, 28 March at 27.5, and the two latest
    // performance closes 29.5 and 28.5.
    EXPECT_FLOAT_EQ(ReadLastClose(path), 10.5f + 19);
    int32_t date = day(2012, 3, 28);
    EXPECT_FLOAT_EQ(ReadCloseOnDate(path, date, false), 10.5f + 17);
    EXPECT_EQ(date, day(2012, 3, 28));
    PerformanceCloses closes{};
    ReadPerformanceCloses(path, closes);
    EXPECT_FLOAT_EQ(closes[1], 10.5f + 19);
    EXPECT_FLOAT_EQ(closes[2], 10.5f + 18);

    ChartHeader chart;
    chart.DataPath = path;
    chart.Period = 1;
    chart.LoadedBars = 30;
    std::vector<PriceBar> bars(32);
    // The loader returns 20 bars and places 30 March at index 20, so bars are filled from index 1.
    // The uncounted 2 April record is never loaded.
    ASSERT_EQ(LoadBarsByRecordRange(bars, chart), 20);
    EXPECT_EQ(bars[20].Date, day(2012, 3, 30));
    EXPECT_EQ(bytesOf(path), before);
}

TEST_F(DataFilesTest, MalformedFilesGiveNeutralAnswersAndStayUnchanged)
{
    const auto records = march();
    const auto sound = tqmain::fixture::headerFor(records);
    const std::string soundBytes = tqmain::fixture::fileBytes(sound, records);
    // Each helper copies the sound file and changes one part, so every row differs from a good
    // file in a single way.
    auto withHeader = [&](const std::function<void(EodHeader&)>& change) {
        EodHeader header = sound;
        change(header);
        return tqmain::fixture::fileBytes(header, records);
    };
    auto withRecords = [&](const std::function<void(std::vector<PriceBar>&)>& change) {
        auto changed = records;
        change(changed);
        return tqmain::fixture::fileBytes(sound, changed);
    };
    const double huge = 1e300;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rows cover a cut file, record counts out of range, and dates and multipliers that are
    // huge, not numbers or out of order.
    struct Row {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"short header", soundBytes.substr(0, 100)},
        {"header without records", soundBytes.substr(0, tqmain::kEodHeaderSize)},
        {"half a last record", soundBytes.substr(0, soundBytes.size() - 17)},
        {"negative record count", withHeader([](EodHeader& h) { h.RecordCount = -5; })},
        {"huge record count", withHeader([](EodHeader& h) { h.RecordCount = std::numeric_limits<int32_t>::max(); })},
        {"huge last date", withHeader([&](EodHeader& h) { h.LastDate = huge; })},
        {"dates not numbers", withHeader([&](EodHeader& h) { h.FirstDate = nan; h.LastDate = nan; })},
        {"first date after last", withHeader([&](EodHeader& h) { h.FirstDate = h.LastDate + 400; })},
        {"record dates far away", withRecords([&](std::vector<PriceBar>& r) { for (auto& b : r) b.Date = -huge; })},
        {"multiplier not a number", withHeader([&](EodHeader& h) { h.DisplayMultiplier = static_cast<float>(nan); })},
    };
    tqtest::ScriptedMessageBox box;
    // Every reader and both loaders run on each row for periods 1, 5 and 21.25. None may return
    // more than 11 bars for a 10-bar request into 12 slots, resize the vector, change the file or
    // show a message.
    for (const auto& row : rows) {
        const std::string path = m_dir.write("Data/ASX/BAD.EOD", row.bytes);
        ReadDataFileHeader(path, true);
        ReadLastClose(path);
        int32_t date = day(2012, 3, 14);
        ReadCloseOnDate(path, date, false);
        PerformanceCloses closes{};
        ReadPerformanceCloses(path, closes);
        for (float period : {1.0f, 5.0f, 21.25f}) {
            for (auto load : {LoadBarsByRecordRange, LoadBarsByCalendarPeriods}) {
                ChartHeader chart;
                chart.DataPath = path;
                chart.Period = period;
                chart.LoadedBars = 10;
                std::vector<PriceBar> bars(12);
                EXPECT_LE(load(bars, chart), 11) << row.name << " period " << period;
                EXPECT_EQ(bars.size(), 12u) << row.name;
            }
        }
        EXPECT_EQ(bytesOf(path), row.bytes) << row.name;
    }
    EXPECT_TRUE(box.messages().empty());
}

} // namespace
