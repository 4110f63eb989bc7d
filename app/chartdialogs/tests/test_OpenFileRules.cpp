/*
 * Tests the pure rules behind the open-file dialog, from file patterns and names through dates,
 * the records slider and the records text box to the OK checks and filling a chart request. Most
 * cases are table-driven, and each row streams its name or text into the failure message so a
 * broken row can be found. The eod fixture is used only to build a file header for the
 * chart-request test.
 */
#include <chartdialogs/OpenFileRules.h>

#include <common/DateFunctions.h>

#include <eod_fixture.h>

#include <gtest/gtest.h>

using namespace OpenFileRules;
using DateFunctions::MakeDate;

namespace {

TEST(OpenFileRules, FilePatternsAndNames)
{
    EXPECT_EQ(FileTypeExtension("EOD - End Of Day Files"), "EOD");
    EXPECT_EQ(InstrumentPattern(true, "EOD"), "*.EOD");
    // False limits the pattern to three-character names plus the listed prefixes; true matches
    // every file with the extension.
    EXPECT_EQ(InstrumentPattern(false, "EOD"), "???.EOD;AUD-*.EOD;COM-*.EOD;FUT-*.EOD;OS-*.EOD");

    struct Row {
        const char* filter;
        const char* current;
        const char* pattern;
    } patterns[] = {{"BHP", "*.EOD", "BHP.EOD"}, {"BH*.TXT", "*.EOD", "BH*.EOD"}, {"BH*.EOD", "BH*.EOD", "*.EOD"}};
    for (const auto& row : patterns)
        EXPECT_EQ(UserFilePattern(row.filter, row.current), row.pattern) << row.filter;

    // Names are trimmed but keep their case, and any extension is replaced; "con", a reserved
    // device name on Windows, gets a '!'; a dot inside a folder name is not taken as an extension.
    struct Name {
        const char* text;
        const char* file;
    } names[] = {{" bhp ", "bhp.EOD"},
                 {"BHP.TXT", "BHP.EOD"},
                 {"con", "con!.EOD"},
                 {"/home/me/data.2024/BHP.EOD", "/home/me/data.2024/BHP.EOD"},
                 {"/home/me/data.2024/bhp", "/home/me/data.2024/bhp.EOD"}};
    for (const auto& row : names)
        EXPECT_EQ(DataFileNameFor(row.text, "EOD"), row.file) << row.text;

    // Relative names join the folder with a single separator, even at the root; absolute names in
    // Unix or drive-letter form are kept as given.
    EXPECT_EQ(InstrumentPath("/data/asx", "BHP.EOD"), "/data/asx/BHP.EOD");
    EXPECT_EQ(InstrumentPath("/", "BHP.EOD"), "/BHP.EOD");
    EXPECT_EQ(InstrumentPath("/data/asx", "/other/BHP.EOD"), "/other/BHP.EOD");
    EXPECT_EQ(InstrumentPath("/data/asx", "C:\\X\\BHP.EOD"), "C:\\X\\BHP.EOD");
}

TEST(OpenFileRules, StatisticsTexts)
{
    // A known provider code maps to its name; any other code, such as 0, gives "Unknown Provider".
    EXPECT_EQ(ProviderName(123), "Brindle Markets Data");
    EXPECT_EQ(ProviderName(3211786), "Meridian Quote Data");
    EXPECT_EQ(ProviderName(0), "Unknown Provider");
    // The key is first * 100 + second, so 10 and 5 give 1005; this only stays unique while the
    // second value is below 100.
    EXPECT_EQ(IndustryGroupKey(10, 5), 1005);
    EXPECT_EQ(IndustryGroupKey(45, 30), 4530);
    EXPECT_EQ(IndustryGroupKey(0, 0), 0);
}

TEST(OpenFileRules, Dates)
{
    // A weekend day steps back to the Friday before it, and a weekday comes back unchanged.
    EXPECT_EQ(StepBackOverWeekend(MakeDate(2024, 6, 8)), MakeDate(2024, 6, 7));  // Saturday
    EXPECT_EQ(StepBackOverWeekend(MakeDate(2024, 6, 9)), MakeDate(2024, 6, 7));  // Sunday
    EXPECT_EQ(StepBackOverWeekend(MakeDate(2024, 6, 10)), MakeDate(2024, 6, 10));
    // The seasonal start is the first weekday of the year before the given date's year; a 1
    // January that falls on a weekend moves forward to the Monday.
    EXPECT_EQ(SeasonalStartDate(MakeDate(2024, 6, 10)), MakeDate(2023, 1, 2)) << "1 January 2023 is a Sunday";
    EXPECT_EQ(SeasonalStartDate(MakeDate(2023, 3, 1)), MakeDate(2022, 1, 3)) << "1 January 2022 is a Saturday";
    EXPECT_EQ(SeasonalStartDate(MakeDate(2025, 3, 1)), MakeDate(2024, 1, 1));
    // With fewer records (200) than the load period (254), the start is the first date.
    EXPECT_EQ(DefaultStartDate(100, 1000, 200, 254), 100) << "fewer records than the load period";
    // Otherwise the start steps back from the last date by the load period in calendar days: 254
    // bars at 5 a week is 355.6 days, and 356 is expected.
    EXPECT_EQ(DefaultStartDate(100, 1000, 254, 254), 1000 - 356) << "254 / 5 weeks is 355.6 days";
    // Whole calendar months are counted, so a one-day gap across a month end counts as 1.
    EXPECT_EQ(MonthsBetween(MakeDate(2023, 1, 31), MakeDate(2023, 2, 1)), 1);
    EXPECT_EQ(MonthsBetween(MakeDate(2022, 12, 1), MakeDate(2024, 2, 28)), 14);
}

TEST(OpenFileRules, RecordsSlider)
{
    const double first = MakeDate(2020, 1, 1), last = MakeDate(2020, 6, 30);
    struct Row {
        const char* name;
        int32_t records;
        float period;
        int recordsOfRun;
        int maximum, value, tick, newRecordsOfRun;
    } rows[] = {
        {"weekly, 100 records", 100, kWeekly, 254, 20, 20, 1, 254},
        {"daily, enough records", 1000, kDaily, 254, 1000, 254, 50, 254},
        {"records of the run raised to the load period", 1000, kDaily, 30, 1000, 254, 50, 254},
        {"one record", 1, kDaily, 254, 2, 1, 0, 254},
        {"monthly counts months", 130, kMonthly, 254, 5, 5, 0, 254},
        {"never above 1500", 5000, kDaily, 254, 1500, 254, 75, 254},
    };
    // Weekly bars are records / 5 (100 give 20), and monthly bars are the months between the first
    // and last dates (5 here). The maximum is capped at 1500 and is 2 for a single record. The
    // value is the bar count, capped by the load period of 254. The tick is the maximum / 20
    // rounded down, for example 1000 gives 50 and 5 gives 0.
    for (const auto& row : rows) {
        const auto slider = SetUpSlider(first, last, row.records, row.period, row.recordsOfRun, 254);
        ASSERT_TRUE(slider) << row.name;
        EXPECT_EQ(slider->maximum, row.maximum) << row.name;
        EXPECT_EQ(slider->value, row.value) << row.name;
        EXPECT_EQ(slider->tickSpacing, row.tick) << row.name;
        EXPECT_EQ(slider->recordsOfRun, row.newRecordsOfRun) << row.name;
    }
    // A zero first date means no file is shown, and 4 weekly records make no whole bar, so neither
    // gives a slider.
    EXPECT_FALSE(SetUpSlider(0, last, 100, kDaily, 254, 254)) << "no file shown";
    EXPECT_FALSE(SetUpSlider(first, last, 4, kWeekly, 254, 254)) << "no whole bar";
}

TEST(OpenFileRules, LeavingTheRecordsText)
{
    // Valid text sets the slider; "0" is kept without moving it; non-numbers reset to the maximum;
    // values above the maximum clamp to it. "1501" reports the 1500 limit even with a maximum of
    // 200, so that limit is checked first, and the slider moves only when its maximum can hold
    // 1500.
    struct Row {
        const char* text;
        int sliderMaximum;
        const char* message;
        const char* newText;
        std::optional<int> slider;
    } rows[] = {
        {"120", 200, nullptr, "120", 120},
        {"0", 200, nullptr, "0", std::nullopt},
        {"-", 200, "You are trying to load an incorrect number of records.", "200", std::nullopt},
        {"", 200, "You are trying to load an incorrect number of records.", "200", std::nullopt},
        {"201", 200, "You are trying to set a value which is greater than the number of records available.", "200",
         200},
        {"1501", 200, "You are trying to load more than 1500 records.", "1500", std::nullopt},
        {"1600", 1500, "You are trying to load more than 1500 records.", "1500", 1500},
    };
    for (const auto& row : rows) {
        const RecordsEntry entry = LeaveRecordsText(row.text, row.sliderMaximum);
        if (row.message) {
            ASSERT_TRUE(entry.message) << row.text;
            EXPECT_EQ(entry.message->text, row.message) << row.text;
            EXPECT_EQ(entry.message->title, "Record Error");
        } else {
            EXPECT_FALSE(entry.message) << row.text;
        }
        EXPECT_EQ(entry.text, row.newText) << row.text;
        EXPECT_EQ(entry.sliderValue, row.slider) << row.text;
        // recordsOfRun always equals the number left in the text box.
        EXPECT_EQ(entry.recordsOfRun, std::stoi(row.newText)) << row.text;
    }
}

TEST(OpenFileRules, EveryCheckOfOk)
{
    LoadSettings good;
    good.instrumentText = "BHP.EOD";
    good.firstDate = 1000;
    good.lastDate = 2000;
    good.startDate = 1500;
    good.endDate = 2000;
    good.path = "/data/BHP.EOD";
    good.fileExists = true;
    good.recordsText = "254";
    good.headerRecords = 700;
    good.freeSpaceText = "10";
    // A fully valid setup gives no failure; each row below changes one thing about it.
    EXPECT_FALSE(CheckLoadSettings(good));

    // Copies the valid settings and applies a single change, so each row fails for one reason
    // only.
    auto with = [&](auto change) {
        LoadSettings s = good;
        change(s);
        return s;
    };
    // Date checks apply only with dateRange set. The "over 1500" row raises headerRecords to 5000
    // so the 1500 limit, not the file size, is what fails. Weekly "21 of 100" fails because 100
    // records give 20 weekly bars.
    struct Row {
        const char* name;
        LoadSettings settings;
        int check;
        const char* text;
        const char* title;
    } rows[] = {
        {"no instrument", with([](auto& s) { s.instrumentText = "*.EOD"; }), 1, "An instrument has not been selected.",
         "Selection Error"},
        {"start before the data", with([](auto& s) { s.dateRange = true; s.startDate = 999; }), 2,
         "The start date is before the start of the available data.", "Date Error"},
        {"end after the data", with([](auto& s) { s.dateRange = true; s.endDate = 2001; }), 2,
         "The end date is after the end of the available data.", "Date Error"},
        {"start after end", with([](auto& s) { s.dateRange = true; s.startDate = 1800; s.endDate = 1700; }), 2,
         "The start date is after the end date.", "Date Error"},
        {"no file", with([](auto& s) { s.fileExists = false; }), 6, "/data/BHP.EOD does not exist.", "File Error"},
        {"another version", with([](auto& s) { s.headerVersion = 2; }), 7,
         "This file is corrupt or is not an compatible file.", "Incorrect File Version"},
        {"over 1500", with([](auto& s) { s.recordsText = "1501"; s.headerRecords = 5000; }), 8,
         "There is a limit of 1500 records that can be loaded.", "Record Error"},
        {"zero", with([](auto& s) { s.recordsText = "0"; }), 9, "You can not load zero records.", "Record Error"},
        {"weekly 21 of 100", with([](auto& s) { s.recordsText = "21"; s.period = kWeekly; s.headerRecords = 100; }), 10,
         "You are trying to load too many records.", "Record Error"},
        {"monthly beyond the file", with([](auto& s) { s.recordsText = "33"; s.period = kMonthly; }), 10,
         "You are trying to load too many records.", "Record Error"},
        {"free space 101", with([](auto& s) { s.freeSpaceText = "101"; }), 11,
         "Free space must be between 0% and 100%.", "Freespace Error"},
    };
    for (const auto& row : rows) {
        const auto failure = CheckLoadSettings(row.settings);
        ASSERT_TRUE(failure) << row.name;
        EXPECT_EQ(failure->check, row.check) << row.name;
        EXPECT_EQ(failure->message, (Message{row.text, row.title})) << row.name;
    }
    // Equal start and end dates pass, and 0% free space is within the allowed range.
    EXPECT_FALSE(CheckLoadSettings(with([](auto& s) { s.dateRange = true; s.startDate = s.endDate = 2000; })))
        << "equal dates pass";
    EXPECT_FALSE(CheckLoadSettings(with([](auto& s) { s.freeSpaceText = "0"; })));
}

TEST(OpenFileRules, TheChartRequest)
{
    // The name is given with spaces so the trimming in FillChartRequest can be checked.
    auto header = tqmain::fixture::headerFor(tqmain::fixture::weekdayRecords(MakeDate(2023, 1, 2), 254), "BHP",
                                             " BHP Billiton ");
    header.IntradayFlag = 0;
    header.AlarmFlag = -1;
    header.Reserved146 = 7;
    header.ExpiryDate = 45000;
    header.StrikePrice = 1.5f;
    header.GICSIndustry = 10;
    header.GICSSector = 5;
    tqmain::setFieldText(header.Comments, "A memo");

    // TickStart and StartRecord are preset to show that FillChartRequest leaves them alone.
    ChartRequestRecord request;
    request.TickStart = 3;
    request.StartRecord = 9;
    RequestChoice choice;
    choice.path = "/data/BHP.EOD";
    choice.market = "ASX";
    choice.listPosition = 4;
    choice.symbol = "BHP";
    choice.barsToLoad = 254;
    choice.freeSpacePercent = 10;
    choice.styleSheet = 2;
    FillChartRequest(request, header, choice);
    EXPECT_EQ(request.DataPath, "/data/BHP.EOD");
    EXPECT_EQ(request.Name, "BHP Billiton");
    EXPECT_EQ(request.FileListIndex, 4);
    EXPECT_EQ(request.RecordCount, 254);
    EXPECT_EQ(request.TickPeriod, 1);
    EXPECT_EQ(request.LoadMode, 1);
    // 25.4 is 10% of the 254 bars, matching freeSpacePercent and barsToLoad.
    EXPECT_FLOAT_EQ(request.RightMarginBars, 25.4f);
    // Header flags are copied across: AlarmFlag to AlarmsSet and Reserved146 to SpareFlag.
    EXPECT_EQ(request.AlarmsSet, -1);
    EXPECT_EQ(request.SpareFlag, 7);
    EXPECT_EQ(request.GICSIndustry, 10);
    // The style sheet number becomes the indicator string; the second call shows that 0 gives an
    // empty string.
    EXPECT_EQ(request.IndicatorString, "2");
    EXPECT_EQ(request.Comments, "A memo");
    EXPECT_EQ(request.TickStart, 3) << "left as it was";
    EXPECT_EQ(request.StartRecord, 9);

    choice.styleSheet = 0;
    choice.seasonal = true;
    FillChartRequest(request, header, choice);
    EXPECT_EQ(request.IndicatorString, "");
    // A true seasonal choice is stored as -1.
    EXPECT_EQ(request.SeasonalChart, -1);
}

} // namespace
