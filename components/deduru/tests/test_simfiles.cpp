// The class's methods on this thread's state: the settings they take, the
// tick and end-of-day files they write and the known-chart reader.

#include "maketicfiles.h"
#include "sim_fixture.h"
#include "simfiles.h"

#include <tqdates/dates.h>

#include <platform/msgbox.h>
#include <platform/records.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

using simtest::eodStartUp;
using simtest::readEodFile;
using simtest::readTickFile;
using tqdeduru::MakeTicFilesObject;
using tqdeduru::threadState;

// Each test starts from an empty thread state and a fresh temporary folder that holds the
// simulated daily and tick file paths.
class SimFiles : public ::testing::Test {
protected:
    // threadState() outlives a test on this thread, so without this reset the bars and settings of
    // an earlier test would carry over.
    void SetUp() override { threadState() = tqdeduru::SimulationState{}; }

    // Each call on a fresh object, as the main program makes them.
    static MakeTicFilesObject object() { return MakeTicFilesObject(); }

    // StepEODData takes the size by reference and may write back the step it used, and that value
    // is what comes back here.
    int32_t step(int32_t size)
    {
        EXPECT_TRUE(object().StepEODData(size).value);
        return size;
    }

    std::size_t recordsIn(const std::string& path) { return readEodFile(path).records.size(); }

    int weekdayOfLastRecord(const std::string& path)
    {
        return tqdates::WeekDay(static_cast<int32_t>(readEodFile(path).records.back().Date));
    }

    // An instrument's end-of-day file of count weekday records from Monday
    // 3 January 2000, closing at 10 + i / 100 in its stored unit.
    // lastDate: the last record's date instead of the next weekday (0 keeps it).
    std::string instrument(int count, float displayMultiplier, int32_t headerCount = 0,
                           const std::string& name = "BHP.EOD", double lastDate = 0)
    {
        std::vector<EodRecord> records;
        int32_t date = 36528;
        // INCDATE steps to the next weekday. Record i gets volume 1000 + i and open interest i, so
        // the last bar's volume tells which record a reader ended on.
        for (int i = 0; i < count; ++i, date = tqdates::INCDATE(date)) {
            float close = 10.0f + static_cast<float>(i) / 100;
            records.push_back({1, static_cast<double>(date), close, close + 1, close - 1, close, 1000 + i, i});
        }
        if (lastDate != 0)
            records.back().Date = lastDate;
        // The header is built as the tutorial one and then altered, so a nonzero headerCount makes
        // RecordCount disagree with the records actually written.
        EodHeader header = tqdeduru::FillTutorialHeader(records.front(), records.back(), count);
        tqmain::setFieldText(header.Symbol, "BHP");
        header.ProviderCode = 7;
        header.DisplayMultiplier = displayMultiplier;
        if (headerCount != 0)
            header.RecordCount = headerCount;
        auto bytes = tqdeduru::eodFileBytes(header, records);
        return m_dir.write(name, std::string(bytes.begin(), bytes.end()));
    }

    tqtest::TempDir m_dir;
    std::string m_eod = m_dir.file("Simulated.EOD");
    std::string m_tic = m_dir.file("Simulated.tic");
};

TEST_F(SimFiles, TickRecordFieldsSitAtTheirOffsets)
{
    // A tick record is 16 bytes: the date-time double at offset 0, the price float at 8 and the
    // volume integer at 12.
    auto bytes = tqdeduru::encodeSimTicRecord({36528.5, 2800.25f, 1234});
    EXPECT_EQ(platform::getF64(bytes.data()), 36528.5);
    EXPECT_EQ(platform::getF32(bytes.data() + 8), 2800.25f);
    EXPECT_EQ(platform::getI32(bytes.data() + 12), 1234);
}

TEST_F(SimFiles, TutorialHeaderFieldsSitAtTheirOffsets)
{
    auto values = eodStartUp(200, 20, 10);
    ASSERT_TRUE(object().InitTicData(values, m_eod, "03-02-2003").value);
    ASSERT_TRUE(object().MakeEODFile().value);
    auto bytes = platform::readFile(m_eod);
    ASSERT_TRUE(bytes);
    // A 1304-byte header is followed by 34 bytes per record, so 20 records make 1984 bytes.
    ASSERT_EQ(bytes->size(), 1304u + 20 * 34);
    const uint8_t* h = bytes->data();
    auto text = [&](std::size_t at, std::size_t width) { return std::string(h + at, h + at + width); };
    const auto& bars = threadState().bars;
    EXPECT_EQ(platform::getI16(h), 1);
    EXPECT_EQ(text(2, 10), "ASX       ");
    EXPECT_EQ(text(12, 20), "TUTE" + std::string(16, ' '));
    EXPECT_EQ(text(32, 60), "EOD Tutorial" + std::string(48, ' '));
    EXPECT_EQ(platform::getF64(h + 96), tqdates::DateSerial(2003, 2, 3));
    EXPECT_EQ(platform::getF64(h + 104), bars[19].Date);
    EXPECT_EQ(platform::getI32(h + 112), 20);
    EXPECT_EQ(platform::getF32(h + 140), 0.01f);
    EXPECT_EQ(platform::getI32(h + 148), 123);
    EXPECT_EQ(text(152, 128), std::string(128, ' '));
    EXPECT_EQ(text(280, 1024), "This file is a tutorial file only" + std::string(1024 - 33, ' '));
    // Each listed 16-bit field between the text and number fields must be zero.
    for (int offset : {92, 94, 116, 120, 124, 128, 132, 134, 136, 138, 144, 146})
        EXPECT_EQ(platform::getI16(h + offset), 0) << offset;

    // The records written are the first 20 simulated bars, compared field by field.
    auto file = readEodFile(m_eod);
    for (std::size_t i = 0; i < file.records.size(); ++i)
        EXPECT_TRUE(simtest::sameBar(file.records[i], bars[i])) << i;
}

TEST_F(SimFiles, DailyFileGrowsByTheStepUpToTheBarCount)
{
    // With 175 bars, 150 first and a step of 10, the file holds 150, then 160, then 170 with the
    // remembered step, and then only 175, because stepping stops at the bar count.
    ASSERT_TRUE(object().InitTicData(eodStartUp(175, 150, 10), m_eod, "03-02-2003").value);
    ASSERT_TRUE(object().MakeEODFile().value);
    EXPECT_EQ(recordsIn(m_eod), 150u);
    step(10);
    EXPECT_EQ(recordsIn(m_eod), 160u);
    EXPECT_EQ(step(0), 10); // the step in use comes back
    EXPECT_EQ(recordsIn(m_eod), 170u);
    step(10);
    EXPECT_EQ(recordsIn(m_eod), 175u);
}

TEST_F(SimFiles, NegativeStepShortensTheFileDownToOneBar)
{
    ASSERT_TRUE(object().InitTicData(eodStartUp(300, 150, 10), m_eod, "03-02-2003").value);
    ASSERT_TRUE(object().MakeEODFile().value);
    // From 150, a step of -100 leaves 50. A second -100 stops at one bar instead of going to -50,
    // and +20 then gives 21.
    step(-100);
    EXPECT_EQ(recordsIn(m_eod), 50u);
    step(-100);
    EXPECT_EQ(recordsIn(m_eod), 1u);
    step(20);
    EXPECT_EQ(recordsIn(m_eod), 21u);
}

TEST_F(SimFiles, WeeklyFileEndsOnAFriday)
{
    // With 150 first bars a weekly walk's file holds 750 to 754 daily records, five per bar plus
    // up to four more to reach a Friday (WeekDay 6), and a step of 10 adds 50.
    ASSERT_TRUE(object().InitTicData(eodStartUp(1000, 150, 10, 1), m_eod, "03-02-2003").value);
    ASSERT_TRUE(object().MakeEODFile().value);
    const std::size_t first = recordsIn(m_eod);
    EXPECT_GE(first, 750u);
    EXPECT_LE(first, 754u);
    EXPECT_EQ(weekdayOfLastRecord(m_eod), 6);
    step(10);
    EXPECT_EQ(recordsIn(m_eod), first + 50);
    EXPECT_EQ(weekdayOfLastRecord(m_eod), 6);
}

TEST_F(SimFiles, MonthlyFileEndsOnTheMonthsLastWeekday)
{
    // Wednesday 20 March 2024 in a month that ends on Sunday the 31st.
    const int32_t march20 = tqdates::DateSerial(2024, 3, 20);
    EXPECT_EQ(tqdeduru::MonthEndWeekday(march20), march20 + 9);
    EXPECT_EQ(tqdeduru::MonthEndWeekday(tqdates::DateSerial(2024, 2, 5)), tqdates::DateSerial(2024, 2, 29));
    EXPECT_EQ(tqdeduru::MonthEndWeekday(tqdates::DateSerial(2024, 6, 5)), tqdates::DateSerial(2024, 6, 28));

    auto& state = threadState();
    state.fileName = m_eod;
    // The state is set by hand, bypassing InitTicData, so the bars are exactly the first 40
    // weekdays of March 2024.
    state.settings.BarCount = 40;
    state.settings.writeLimit = 40;
    state.settings.periodFactor = 21.25f;
    state.settings.FirstBars = 14 / 21.25; // the 14th weekday of March 2024 is the 20th
    for (int32_t day = tqdates::DateSerial(2024, 3, 1); state.bars.size() < 40; day = tqdates::INCDATE(day))
        state.bars.push_back({1, static_cast<double>(day), 1, 1, 1, 1, 0, 0});
    // FirstBars times periodFactor is 14 bars, ending on Wednesday the 20th. The file then runs on
    // to Friday the 29th, the month's last weekday, which gives 21 records.
    ASSERT_TRUE(tqdeduru::WriteEodFile(state));
    auto file = readEodFile(m_eod);
    ASSERT_EQ(file.records.size(), 21u);
    EXPECT_EQ(file.records.back().Date, march20 + 9);
}

TEST_F(SimFiles, TickFileRunsFromTheLatestTickBack)
{
    auto values = eodStartUp(500, 100, 10);
    // Index 10 of the start-up values selects the file type. Set to kTickFile, it makes the walk
    // produce tick times from the noon start.
    values[10] = tqdeduru::kTickFile;
    ASSERT_TRUE(object().InitTicData(values, m_tic, "03-02-2003 12:00:00").value);
    ASSERT_TRUE(object().MakeTICFile().value);
    const auto& bars = threadState().bars;
    // Ticks are written newest first: the file's first tick is bar 99 and its last is bar 0.
    auto ticks = readTickFile(m_tic);
    ASSERT_EQ(ticks.size(), 100u);
    EXPECT_EQ(ticks.front().DateTime, bars[99].Date);
    EXPECT_EQ(ticks.front().Price, bars[99].Close);
    EXPECT_EQ(ticks.front().Volume, bars[99].Volume);
    EXPECT_EQ(ticks.back().DateTime, bars[0].Date);

    // A step of 50 adds bars 100 to 149 and puts bar 149 at the front. Ten more steps would reach
    // 650 ticks, but the file stops at the 500 bars.
    ASSERT_TRUE(object().StepTICData(50).value);
    auto longer = readTickFile(m_tic);
    ASSERT_EQ(longer.size(), 150u);
    EXPECT_GE(longer.front().DateTime, ticks.front().DateTime);
    EXPECT_EQ(longer.front().DateTime, bars[149].Date);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(object().StepTICData(50).value);
    EXPECT_EQ(readTickFile(m_tic).size(), 500u);
}

TEST_F(SimFiles, TheSameSeedWritesTheSameFile)
{
    // Set-up starts the walk afresh: the same start-up values, run twice, give byte-identical
    // files.
    ASSERT_TRUE(object().InitTicData(eodStartUp(400, 300, 10), m_eod, "03-02-2003").value);
    ASSERT_TRUE(object().MakeEODFile().value);
    auto first = platform::readFile(m_eod);
    ASSERT_TRUE(object().InitTicData(eodStartUp(400, 300, 10), m_eod, "03-02-2003").value);
    ASSERT_TRUE(object().MakeEODFile().value);
    EXPECT_EQ(platform::readFile(m_eod), first);
}

TEST_F(SimFiles, KnownChartTakesTheLastRecordsInCentsOfTheDisplayedPrice)
{
    struct Row {
        const char* name;
        int records;
        float displayMultiplier;
        double firstClose; // of the first bar read, in cents
        std::size_t bars;
    };
    // In the first row the last 1000 of 5000 records are read, and the first of them is record
    // 4000, closing at 50, which is 5000 cents. Stored in tenths, a close of 10 shows as 1, which
    // is 100 cents. A multiplier of 0 is read as 1.
    for (const Row& row : {Row{"last 1000 of 5000", 5000, 1.0f, 5000, 1000}, Row{"all of 600", 600, 1.0f, 1000, 600},
                           Row{"stored in tenths", 600, 0.1f, 100, 600}, Row{"no multiplier", 600, 0.0f, 1000, 600}}) {
        SCOPED_TRACE(row.name);
        const std::string file = instrument(row.records, row.displayMultiplier);
        // The padded input name is trimmed before the file is opened.
        ASSERT_TRUE(object().InitFileData(eodStartUp(1000, 150, 1), "  " + file + " ", m_eod).value);
        const auto& bars = threadState().bars;
        ASSERT_EQ(bars.size(), row.bars);
        EXPECT_NEAR(bars.front().Close, row.firstClose, 1e-3);
        EXPECT_EQ(bars.back().Volume, 1000 + row.records - 1);
        // writeLimit takes the instrument's whole record count, even when fewer bars are read.
        EXPECT_EQ(threadState().settings.writeLimit, row.records);

        // The output still carries the tutorial header, not the instrument's symbol, provider code
        // or multiplier.
        auto written = readEodFile(m_eod);
        EXPECT_EQ(written.records.size(), 150u);
        EXPECT_EQ(tqmain::fieldText(written.header.Symbol), "TUTE");
        EXPECT_EQ(tqmain::fieldText(written.header.Market), "ASX");
        EXPECT_EQ(written.header.ProviderCode, 123);
        EXPECT_EQ(written.header.DisplayMultiplier, 0.01f);
    }
}

TEST_F(SimFiles, KnownChartFailuresAreReported)
{
    struct Row {
        const char* name;
        std::string file;
        std::string message;
    };
    // Each failure shows one critical message with an empty title and writes no output file. The
    // date rows fail on record 10, the last one, whose date was replaced.
    for (const Row& row : {Row{"missing file", m_dir.file("NONE.EOD"),
                               "Error No such file or directory loading known chart."},
                           Row{"count too large", instrument(10, 1, 40000, "LARGE.EOD"),
                               "Error Record count out of range (40000) loading known chart."},
                           Row{"count below one", instrument(10, 1, -1, "NEGATIVE.EOD"),
                               "Error Record count out of range (-1) loading known chart."},
                           Row{"records missing", instrument(10, 1, 20, "SHORT.EOD"),
                               "Error Input past end of file loading known chart."},
                           Row{"a record of day 1e10", instrument(10, 1, 0, "FAR.EOD", 1e10),
                               "Error Record date out of range (record 10) loading known chart."},
                           Row{"a record dated no number", instrument(10, 1, 0, "NAN.EOD", std::nan("")),
                               "Error Record date out of range (record 10) loading known chart."}}) {
        SCOPED_TRACE(row.name);
        tqtest::ScriptedMessageBox box;
        box.answer(platform::IDOK);
        EXPECT_FALSE(object().InitFileData(eodStartUp(1000, 150, 1), row.file, m_eod).value);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, row.message);
        EXPECT_EQ(box.messages()[0].title, "");
        EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
        EXPECT_FALSE(platform::fileExists(m_eod));
    }
}

TEST_F(SimFiles, ZeroSettingsTakeTheirDefaults)
{
    // All-zero values take the defaults checked below.
    tqdeduru::SimStartUpValues::element_type zeros[15] = {};
    ASSERT_TRUE(object().InitTicData(zeros, m_eod, "03-02-2003").value);
    const auto& s = threadState().settings;
    EXPECT_EQ(s.BarCount, 10000);
    EXPECT_EQ(s.PriceRange, 99);
    EXPECT_EQ(s.StartPrice, 2800);
    EXPECT_EQ(s.FloorPrice, 500);
    EXPECT_EQ(s.VolumeBase, 200);
    EXPECT_EQ(s.VolumeSpread, 11500);
    EXPECT_EQ(s.MaxRunLength, 30);
    EXPECT_EQ(s.FirstBars, 1000);
    EXPECT_EQ(s.StepBars, 10);
    EXPECT_EQ(s.periodFactor, 1.0f);

    // A bar count of 25000 is cut to 10000, and a period value of 2 sets periodFactor to 21.25.
    auto values = eodStartUp(25000, 150, 10, 2);
    ASSERT_TRUE(object().InitTicData(values, m_eod, "03-02-2003").value);
    EXPECT_EQ(threadState().settings.BarCount, 10000);
    EXPECT_EQ(threadState().settings.periodFactor, 21.25f);

    // The known-chart set-up has its own defaults for zero values: 1000 bars, 150 first, a step of
    // 1 and file type 1.
    ASSERT_TRUE(object().InitFileData(zeros, instrument(10, 1), m_eod).value);
    EXPECT_EQ(threadState().settings.BarCount, 1000);
    EXPECT_EQ(threadState().settings.FirstBars, 150);
    EXPECT_EQ(threadState().settings.StepBars, 1);
    EXPECT_EQ(threadState().settings.FileType, 1);
}

TEST_F(SimFiles, BlankFileNamesAreRefused)
{
    tqtest::ScriptedMessageBox box;
    // Three answers are scripted for the three messages the two calls raise. InitFileData checks
    // the output name before the input name.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    auto values = eodStartUp(200, 20, 10);
    EXPECT_FALSE(object().InitTicData(values, "   ", "03-02-2003").value);
    EXPECT_FALSE(object().InitFileData(values, "", " ").value);
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "The file name is invalid.");
    EXPECT_EQ(box.messages()[1].text, "The output file name is invalid.");
    EXPECT_EQ(box.messages()[2].text, "The input file name is invalid.");
    for (const auto& message : box.messages()) {
        EXPECT_EQ(message.title, "Invalid File Name");
        EXPECT_EQ(message.style, platform::MB_Critical);
    }
    EXPECT_EQ(box.beeps(), 3);
}

TEST_F(SimFiles, StartDateTexts)
{
    const double february3rd = tqdates::DateSerial(2003, 2, 3);
    struct Row {
        const char* text;
        std::optional<double> expected;
    };
    // Dates are read day first, and a two-digit year reads as 2003. 29 February 2003 and 24:00:00
    // do not exist and are refused, as are texts without a full date.
    for (const Row& row : {Row{"03-02-2003", february3rd}, Row{"03-02-2003 12:00:00", february3rd + 0.5},
                           Row{" 3/2/03 9:30 ", february3rd + 9.5 / 24}, Row{"29-02-2003", std::nullopt},
                           Row{"03-02-2003 24:00:00", std::nullopt}, Row{"", std::nullopt},
                           Row{"soon", std::nullopt}, Row{"2003-02", std::nullopt}}) {
        SCOPED_TRACE(row.text);
        auto serial = tqdeduru::startDateSerial(row.text);
        ASSERT_EQ(serial.has_value(), row.expected.has_value());
        if (serial) {
            EXPECT_NEAR(*serial, *row.expected, 1e-9);
        }
    }
    // A start date that cannot be read makes InitTicData fail instead of falling back to a
    // default.
    auto result = object().InitTicData(eodStartUp(200, 20, 10), m_eod, "soon");
    EXPECT_TRUE(result.failed());
    EXPECT_FALSE(result.value);
}

TEST_F(SimFiles, MakeOrStepBeforeAnySetUpFails)
{
    // A new thread has none of this thread's set-up, so every call fails and no file is written.
    std::thread fresh([] {
        EXPECT_TRUE(object().MakeEODFile().failed());
        EXPECT_TRUE(object().MakeTICFile().failed());
        EXPECT_TRUE(object().StepTICData(10).failed());
        int32_t size = 10;
        EXPECT_FALSE(object().StepEODData(size).value);
    });
    fresh.join();
    EXPECT_FALSE(platform::fileExists(m_eod));
}

} // namespace
