/*
 * Checks how the client settings are read from the main ini file and from the install folder's
 * table files, and how they are written at exit. The fixture writes keys into the General section
 * of programState().MainIniPath and reads values back with a "<missing>" marker. Each test then
 * calls one of the ClientSettings readers, LoadClientSettings or WriteExitSettings, and checks
 * programState() or settingsStore(). Out-of-range or non-numeric values fall back to defaults,
 * first-run set-up runs until it has written RunInstallSet, and level and bar tables fall back to
 * factory values through a callback.
 */
#include "ShellFixture.h"

#include <shell/ClientSettings.h>

#include <tools/frmToolValues.h>

#include <QLineEdit>

#include <common/MainIni.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/files.h>
#include <platform/ini.h>

#include <sys/stat.h>

using namespace ClientSettings;

namespace {

// Builds on ShellFixture rather than the started one, so each test calls the loaders itself.
class ClientSettingsTest : public ShellFixture {
protected:
    void general(const std::string& key, const std::string& value)
    {
        platform::ini::writeString(programState().MainIniPath, "General", key, value);
    }
    // The "<missing>" fallback tells an absent key apart from an empty value.
    std::string iniValue(const std::string& section, const std::string& key)
    {
        return platform::ini::readString(programState().MainIniPath, section, key, "<missing>");
    }
};

TEST_F(ClientSettingsTest, GeneralKeysKeepTheirRangesAndRules)
{
    // read fetches the field after loading; expected is a double so that integer, float and bool
    // fields all compare through EXPECT_DOUBLE_EQ.
    struct Row {
        const char* key;
        const char* value;
        std::function<double()> read;
        double expected;
    };
    auto& s = programState();
    // Values out of range give the default: Default Compression 7 gives 1, Max Screens 20 gives
    // 12, ColourEveryXBars 71 gives 0. Free Space 2.5 gives 2 while 3.5 gives 4, so halves go to
    // the even neighbour. Plot Trading Arrows -1 reads as true.
    const Row rows[] = {
        {"Default Compression", "7", [&] { return s.DefaultPeriod; }, 1},
        {"Default Compression", "21.25", [&] { return s.DefaultPeriod; }, 21.25},
        {"Default Compression", "5", [&] { return s.DefaultPeriod; }, 5},
        {"Max Screens", "20", [&] { return s.Settings.MaxScreens; }, 12},
        {"Max Screens", "16", [&] { return s.Settings.MaxScreens; }, 16},
        {"ColourEveryXBars", "0", [&] { return s.Settings.ColourEveryXBars; }, 0},
        {"ColourEveryXBars", "71", [&] { return s.Settings.ColourEveryXBars; }, 0},
        {"ColourEveryXBars", "5", [&] { return s.Settings.ColourEveryXBars; }, 5},
        {"Background Colour", "-5", [&] { return s.BackgroundColour; }, 16777215},
        {"Background Colour", "255", [&] { return s.BackgroundColour; }, 255},
        {"Free Space", "2.5", [&] { return s.FreeSpacePercent; }, 2},
        {"Free Space", "3.5", [&] { return s.FreeSpacePercent; }, 4},
        // A text that is no number gives the default, never 0 or an abort.
        {"Background Colour", "white", [&] { return s.BackgroundColour; }, 16777215},
        {"Auto Trend Factor", "abc", [&] { return s.Settings.AutoTrendFactor; }, 5},
        {"Auto Trend Factor", "99999", [&] { return s.Settings.AutoTrendFactor; }, 5},
        {"Time Period Setting", "5x", [&] { return s.TimePeriodSetting; }, 1},
        {"Time Period Setting", "7.5", [&] { return s.TimePeriodSetting; }, 7.5},
        {"Plot Trading Arrows", "-1", [&] { return s.PlotTradingArrows; }, 1},
        {"Display Alarms on Chart", "0", [&] { return s.DisplayAlarmsOnChart; }, 0},
        {"Swing Type", "", [&] { return s.DefaultSwingType; }, 0},
        {"GST Percentage", "0.125", [&] { return settingsStore().GSTRate; }, 0.125},
        {"Time Period Setting", "1.5", [&] { return s.TimePeriodSetting; }, 1.5},
        // A value typed into the file counts whole, grouped thousands and
        // all; one that is not wholly a number is the default, not its first
        // digits, which the exit would write back.
        {"Units Per Trade", "10,000", [&] { return s.Settings.UnitsPerTrade; }, 10000},
        {"Display Time", "5,000", [&] { return s.DisplayTime; }, 5000},
        {"Units Per Trade", "12abc", [&] { return s.Settings.UnitsPerTrade; }, 10000},
        {"Tick Level", "1,25", [&] { return s.TickLevel; }, 0},
    };
    // The same under the desktop's language, German or Turkish.
    std::vector<const char*> locales = {"C.UTF-8"};
    // C.UTF-8 comes first, and the desktop locales follow it.
    locales.insert(locales.end(), std::begin(tqtest::kDesktopLocales), std::end(tqtest::kDesktopLocales));
    for (const char* locale : locales) {
        // The scoped locale is undone at the end of each pass, so every locale starts from the
        // same state.
        tqtest::ScopedLocale desktop(locale);
        for (const auto& row : rows) {
            general(row.key, row.value);
            // Earlier rows' keys stay in the file; each row checks only the field its own key
            // feeds.
            ReadGeneralSettings();
            EXPECT_DOUBLE_EQ(row.read(), row.expected) << locale << ": " << row.key << " = " << row.value;
        }
    }
}

// Load Type "2" gives mode 2, while "2.5" and "x" give 1. Load Period 0 falls back to 254 bars.
// RecordsOfRun fits the larger of the bar count and 254: 20 gives 254, and 1500 gives 1500.
TEST_F(ClientSettingsTest, LoadPeriodAndLoadType)
{
    auto& s = programState();
    struct Row {
        const char* period;
        const char* type;
        int16_t bars;
        int16_t proposed;
        uint8_t mode;
    } rows[] = {{"20", "2", 20, 254, 2}, {"300", "1", 300, 300, 1}, {"0", "2.5", 254, 254, 1}, {"1500", "x", 1500, 1500, 1}};
    for (const auto& row : rows) {
        general("Load Period", row.period);
        general("Load Type", row.type);
        LoadClientSettings();
        EXPECT_EQ(s.DefaultBarCount, row.bars) << row.period;
        EXPECT_EQ(s.RecordsOfRun, row.proposed) << row.period;
        EXPECT_EQ(s.DefaultLoadMode, row.mode) << row.type;
    }
}

TEST_F(ClientSettingsTest, EmptyIniGivesTheDefaultsAndRunsTheFirstRunSetUp)
{
    // The ini file starts empty here, so every value comes from the defaults.
    LoadClientSettings();
    const auto& s = programState();
    EXPECT_EQ(s.CurrentMarketCode, "ASX");
    EXPECT_EQ(s.CurrentMarketDescription, "Australia");
    EXPECT_EQ(s.DefaultDataExtension, "EOD");
    EXPECT_EQ(s.DefaultPeriod, 1);
    EXPECT_EQ(s.DisplayTime, 3000);
    EXPECT_EQ(s.Settings.MaxScreens, 12);
    EXPECT_EQ(s.CountBackSettings, "3,4,6,9");
    EXPECT_FLOAT_EQ(s.Settings.FibonacciStoploss, 38.2f);
    EXPECT_TRUE(s.ShowAvgVolume);
    EXPECT_EQ(s.DefaultBarCount, 254);
    EXPECT_EQ(s.CurrentDataPath, install("Data"));
    EXPECT_EQ(s.Settings.OptionsFolder, install("Data/Opt"));
    EXPECT_EQ(s.Settings.QuickViewFolder, install("QuickView"));

    // The first-run set-up made the folders and marked itself done.
    EXPECT_TRUE(s.DataInstallPending);
    // Writing RunInstallSet is what stops the set-up at the next start.
    EXPECT_EQ(iniValue("General", "RunInstallSet"), "1");
    EXPECT_NE(iniValue("Event Log", "Installed Date"), "<missing>");
    for (const char* folder : {"QuickView", "Selections", "Portfolios", "Portfolios/Active", "ASCII", "Active", "WorkSpace"})
        EXPECT_TRUE(platform::folderExists(install(folder))) << folder;
}

TEST_F(ClientSettingsTest, FirstRunSetUpRunsUntilItHasBeenDone)
{
    struct Row {
        const char* value;
        bool runs;
    } rows[] = {{"1", false}, {"1.0", false}, {"0", true}, {"-1", true}, {"2", true}};
    for (const auto& row : rows) {
        general("RunInstallSet", row.value);
        // The flag is reset so that each row shows only what its own load did.
        programState().DataInstallPending = false;
        LoadClientSettings();
        EXPECT_EQ(programState().DataInstallPending, row.runs) << row.value;
    }
}

TEST_F(ClientSettingsTest, FirstRunSetUpStopsAtAFolderItCannotMake)
{
    // The portfolio folder sits under parents that do not exist, so creating it fails.
    platform::ini::writeString(programState().MainIniPath, "Path", "Path Portfolio", install("No/Such/Portfolios"));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    LoadClientSettings();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Path not found creating data folders");
    EXPECT_EQ(box.messages()[0].title, "File Error");
    EXPECT_FALSE(programState().DataInstallPending);
    // RunInstallSet is not written, so the set-up is tried again at the next start.
    EXPECT_EQ(iniValue("General", "RunInstallSet"), "<missing>");
}

// A settings file the set-up cannot note itself done in stops it with the
// file and the reason named: it runs again at the next start.
TEST_F(ClientSettingsTest, FirstRunSetUpNamesTheSettingsFileItCannotWrite)
{
    const std::string ini = programState().MainIniPath;
    const std::string lock = install(".TQ-Tarnwick.INI.lock");
    // A FIFO put where the settings file's lock file goes makes the write of RunInstallSet fail.
    ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    LoadClientSettings();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The data folders were not set up: the settings file " + ini +
                                          " could not be written: its lock file " + lock +
                                          " is a FIFO (named pipe), not a file.");
    EXPECT_EQ(box.messages()[0].title, "File Error");
    EXPECT_FALSE(programState().DataInstallPending);
    EXPECT_EQ(iniValue("General", "RunInstallSet"), "<missing>");
}

TEST_F(ClientSettingsTest, FoldersOfSectionPath)
{
    const std::string ini = programState().MainIniPath;
    // A leading % stands for the install folder. Backslashes and a trailing separator are
    // normalised, so "%\\Charts\\" gives install("Charts"). A path without % is kept as it is.
    platform::ini::writeString(ini, "Path", "Path Data", "%Data");
    platform::ini::writeString(ini, "Path", "Path Active", "%\\Charts\\");
    platform::ini::writeString(ini, "Path", "Path WorkSpace", m_dir.file("elsewhere/Spaces"));
    ReadPathSettings();
    EXPECT_EQ(programState().CurrentDataPath, install("Data"));
    EXPECT_EQ(programState().CurrentActivePath, install("Charts"));
    EXPECT_EQ(programState().WorkspaceFolder, m_dir.file("elsewhere/Spaces"));
}

TEST_F(ClientSettingsTest, ABadIndustryLineCostsOnlyItsOwnTable)
{
    // The second group line has no comma. The group table keeps only the line before it, while the
    // sector and data-folder files still load.
    write("Common/IndGroup.csv", "1010,Energy\r\nno comma here\r\n1510,Materials\r\n");
    write("Common/IndSectors.csv", "10,Energy Sector\r\n15,Materials Sector\r\n");
    write("datadir.au", "%\\data\\asx,ASX,Australian Stocks\r\n");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // LoadClientSettings returns false and shows one critical box naming the industry-group stage;
    // the later stages still run, as DataInstallPending shows.
    EXPECT_FALSE(LoadClientSettings());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, StageMessage(kIndustryGroups));
    EXPECT_EQ(box.messages()[0].title, "Error loading client details");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    const auto& s = programState();
    EXPECT_EQ(s.IndustryGroupTable.Count, 1);
    EXPECT_EQ(s.SectorTable.Count, 2);
    EXPECT_EQ(s.DataFolders.Count, 1);
    EXPECT_TRUE(s.DataInstallPending);
}

TEST_F(ClientSettingsTest, StageMessages)
{
    // Stage numbers map to fixed texts; 0 and 14 are outside the known stages and give the generic
    // text.
    EXPECT_EQ(StageMessage(1), "Error loading the data path information");
    EXPECT_EQ(StageMessage(7), "Error loading the IndSetcors.csv file. If the error persists delete this file and the "
                               "factory settings will be used");
    EXPECT_EQ(StageMessage(13), "Error loading the active chart folder information.");
    EXPECT_EQ(StageMessage(0), "Unknown error loading client settings");
    EXPECT_EQ(StageMessage(14), "Unknown error loading client settings");
}

// Exit writes 9 Path keys and 37 General keys in the order of ExitPathKeys and ExitGeneralKeys.
// RunInstallSet is left out of the comparison because the first run wrote it earlier.
TEST_F(ClientSettingsTest, ExitWritesThePathAndGeneralKeysInOrderAndTheNextStartReadsThemBack)
{
    auto& s = programState();
    LoadClientSettings();
    s.CurrentDataPath = install("Markets/usa");
    s.DefaultPeriod = 21.25f;
    s.DefaultChartType = 3;
    s.Settings.TrendNoiseFigureUp = 3.125f;
    s.Settings.FibonacciStoploss = 50;
    s.LockLoadToDate = 40000;
    s.PlotTradingArrows = true;
    s.ShowAllCodes = false;
    s.Settings.IndicatorToolbarPosition = 4;
    s.DefaultSwingType = 1;
    s.Settings.SPIEndInx = 2;
    WriteExitSettings(true);

    std::vector<std::string> pathKeys, generalKeys;
    for (const auto& [key, value] : platform::ini::sectionEntries(s.MainIniPath, "Path"))
        pathKeys.push_back(key);
    for (const auto& [key, value] : platform::ini::sectionEntries(s.MainIniPath, "General"))
        if (key != "RunInstallSet")
            generalKeys.push_back(key);
    EXPECT_EQ(pathKeys, ExitPathKeys());
    EXPECT_EQ(pathKeys.size(), 9u);
    EXPECT_EQ(generalKeys, ExitGeneralKeys());
    EXPECT_EQ(generalKeys.size(), 37u);
    EXPECT_EQ(iniValue("Path", "Path Application"), install());
    EXPECT_EQ(iniValue("General", "Default Compression"), "21.25");
    // Floats are written with two decimals: 3.125 becomes "3.13" and 50 becomes "50.00". Default
    // Compression keeps "21.25", and bools are written as -1 and 0.
    EXPECT_EQ(iniValue("General", "Trend Noise Figure Up"), "3.13");
    EXPECT_EQ(iniValue("General", "Fibonacci Stoploss"), "50.00");
    EXPECT_EQ(iniValue("General", "Lock Load to Date"), "40000");
    EXPECT_EQ(iniValue("General", "Plot Trading Arrows"), "-1");
    EXPECT_EQ(iniValue("General", "Show All Codes"), "0");
    EXPECT_EQ(iniValue("General", "Toolbar3"), "1");

    const ProgramState written = s;
    // State is reset to defaults, keeping only the program folder and the ini path, so every value
    // checked below must come from the file.
    s = ProgramState{};
    s.ProgramFolder = written.ProgramFolder;
    s.MainIniPath = written.MainIniPath;
    ReadPathSettings();
    ReadGeneralSettings();
    ReadMainWindowSettings();
    EXPECT_EQ(s.CurrentDataPath, install("Markets/usa"));
    EXPECT_EQ(s.DefaultPeriod, 21.25f);
    EXPECT_EQ(s.DefaultChartType, 3);
    // The value comes back as 3.13, not 3.125, because of the two-decimal write.
    EXPECT_FLOAT_EQ(s.Settings.TrendNoiseFigureUp, 3.13f);
    EXPECT_EQ(s.Settings.FibonacciStoploss, 50);
    EXPECT_EQ(s.LockLoadToDate, 40000);
    EXPECT_TRUE(s.PlotTradingArrows);
    EXPECT_FALSE(s.ShowAllCodes);
    EXPECT_EQ(s.Settings.IndicatorToolbarPosition, 4);
    EXPECT_EQ(s.DefaultSwingType, 1);
    EXPECT_EQ(s.Settings.SPIEndInx, 2);
}

TEST_F(ClientSettingsTest, MainWindowKeys)
{
    struct Row {
        const char* beta;
        const char* position;
        bool betaDisplay;
        int16_t dock;
    } rows[] = {{"YES", "4", true, 4}, {"Yes", "5", false, 3}, {"yes", "x", false, 3}, {"No", "3", false, 3}};
    for (const auto& row : rows) {
        general("BetaCopy", row.beta);
        general("Indicator Toolbar Position", row.position);
        ReadMainWindowSettings();
        EXPECT_EQ(programState().BetaMode, row.betaDisplay) << row.beta;
        EXPECT_EQ(programState().Settings.IndicatorToolbarPosition, row.dock) << row.position;
    }
}

// ---- The settings files of the install folder -----------------------------------

TEST_F(ClientSettingsTest, OversizeSettingsFilesGiveTheFactoryValuesQuietly)
{
    settingsStore() = SettingsStore{};
    // The files are one byte over their sizes, 20001 and 2049 bytes; both are ignored without a
    // message and the factory values are used.
    write("I_Set.Dat", std::string(20001, '\x07'));
    write("C_Set.Dat", std::string(2049, '\x07'));
    // Oversize files do not make the load fail.
    EXPECT_TRUE(LoadClientSettings());
    IndicatorSettingsArray factory;
    FactorySettings::DefaultIndicatorSettings(0, factory);
    EXPECT_EQ(settingsStore().Indicators, factory);
    SettingsStore colours;
    FactorySettings::DefaultColourSettings(colours);
    EXPECT_EQ(settingsStore().Colours, colours.Colours);
    EXPECT_EQ(programState().Settings.XBarColourTable[5], 255);
}

TEST_F(ClientSettingsTest, ColourFileOfTwoHundredBytesFillsEveryEntry)
{
    std::string colours(200, '\0');
    // Entries are four little-endian bytes. Offset 8 * 4 starts entry 9, and 0xFF in its third
    // byte gives 0xFF << 16 = 16711680.
    colours[8 * 4 + 2] = '\xFF'; // entry 9, the Monday bar: blue
    write("C_Set.Dat", colours);
    EXPECT_TRUE(LoadClientSettings());
    EXPECT_EQ(settingsStore().Colours[9], 16711680);
    EXPECT_EQ(settingsStore().Colours[13], 0);
    // DayBarColours[2] takes its value from colour entry 9.
    EXPECT_EQ(settingsStore().DayBarColours[2], 16711680);
}

TEST_F(ClientSettingsTest, MissingTableFilesGiveTheFactoryTables)
{
    // This 6-byte file is within the 9-byte limit, so the factory time lines are used: 16 rows,
    // the second of them 1430.
    write("Common/HalvernSPITimeLines.csv", "1000\r\n");
    EXPECT_TRUE(LoadClientSettings());
    const auto& tools = settingsStore().Tools;
    EXPECT_EQ(tools.MeasuredMoveLevels.size(), 10u);
    EXPECT_EQ(tools.TimeSpanLevels.size(), 10u);
    EXPECT_EQ(tools.RetracementLevels.size(), 10u);
    EXPECT_EQ(tools.AutoFibonacciLevels.size(), 16u);
    EXPECT_EQ(tools.EMiniTimeLines.size(), 4u);
    ASSERT_EQ(tools.SPITimeLines.size(), 16u);
    EXPECT_EQ(tools.SPITimeLines[1], 1430);
    EXPECT_EQ(tools.ElderBarSettings[0], 13);
    EXPECT_EQ(tools.BergBarSettings[0], 20);
}

// ---- Level tables and bar settings ------------------------------------------

TEST_F(ClientSettingsTest, LevelTablesReadTheirFilesOrTakeTheFactoryValues)
{
    // These are the levels the factory callback fills in, so rows expecting the factory table
    // compare against them.
    const std::vector<float> factoryLevels{0, 23.6f, 38.2f, 50, 61.8f, 100, 161.8f, 261.8f, 361.8f, 461.8f};
    std::string hundredTwenty;
    for (int i = 1; i <= 120; ++i)
        hundredTwenty += std::to_string(i) + "\r\n";
    struct Row {
        const char* name;
        const char* content; // nullptr: no file
        LevelFile file;
        std::vector<float> expected; // empty: the factory levels
        std::size_t size;
    };
    // A file must be larger than the third LevelFile field. "1\r\n2\r\n3\r\n" is 9 bytes against a
    // limit of 9 and falls back, while "12\r\n34\r\n5.5" is 11 bytes and is read. Each line takes
    // its leading number: "61.8 golden" gives 61.8 and "none" gives 0. Tables stop at 100 rows,
    // and the 30-byte retracement file is within its 39-byte limit.
    const Row rows[] = {
        {"missing", nullptr, {"", 100, 9, 0}, {}, 10},
        {"three lines", "12\r\n34\r\n5.5", {"", 100, 9, 0}, {12, 34, 5.5f}, 3},
        {"nine bytes", "1\r\n2\r\n3\r\n", {"", 100, 9, 0}, {}, 10},
        {"text after the number", "61.8 golden\r\nnone\r\n100\r\n", {"", 100, 9, 0}, {61.8f, 0, 100}, 3},
        {"120 lines", hundredTwenty.c_str(), {"", 100, 9, 0}, {}, 100},
        {"retracements of 30 bytes", "10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n7070\r\n", {"", 100, 39, 0}, {}, 10},
    };
    for (const auto& row : rows) {
        // The table starts as {99}, so a load that left it untouched would show up.
        std::vector<float> table{99};
        LevelFile file = row.file;
        file.path = row.content ? write("Common/Level.csv", row.content) : install("Common/Missing.csv");
        ASSERT_TRUE(LoadLevelTable(file, table, [&] { table = factoryLevels; })) << row.name;
        ASSERT_EQ(table.size(), row.size) << row.name;
        if (row.expected.empty() && row.size == 10) {
            EXPECT_EQ(table, factoryLevels) << row.name;
        }
        for (std::size_t i = 0; i < row.expected.size(); ++i)
            EXPECT_FLOAT_EQ(table[i], row.expected[i]) << row.name << " row " << i + 1;
        if (row.size == 100) {
            EXPECT_FLOAT_EQ(table.back(), 100) << row.name;
        }
    }

    // A short time-line file keeps 16 rows: the factory times, then zeros.
    std::vector<float> times;
    // "1000\r\n1\r\n" is 9 bytes, so the factory times are used. The fourth field, 16, pads the
    // table to 16 rows with zeros.
    LevelFile timeLines{write("Common/HalvernSPITimeLines.csv", "1000\r\n1\r\n"), 16, 9, 16};
    ASSERT_TRUE(LoadLevelTable(timeLines, times, [&] { times = {1030, 1430}; }));
    ASSERT_EQ(times.size(), 16u);
    EXPECT_EQ(times[0], 1030);
    EXPECT_EQ(times[1], 1430);
    EXPECT_EQ(times[15], 0);
}

// What the tool values window saves, start-up reads back: a single time and
// a list of two retracements included, though as files of their bare
// values they would be too short to count.
TEST_F(ClientSettingsTest, SavedToolValuesAreReadBackAtStartUp)
{
    // Each call clears the window's list, adds the values one by one and saves them to the mode's
    // tool-values file.
    const auto save = [](int mode, std::vector<const char*> values) {
        tools::frmToolValues window(mode);
        window.btnClearAll_Click();
        for (const char* value : values) {
            window.txtAddValue->setText(value);
            window.btnADDValue_Click();
        }
        window.btnsave_Click();
    };
    save(tools::ToolValuesMode::SPITimeLines, {"08:30"});
    save(tools::ToolValuesMode::Retracement, {"0", "100"});
    save(tools::ToolValuesMode::MeasuredMove, {"23.6", "161.8"});
    std::vector<float> times;
    ASSERT_TRUE(LoadLevelTable({tools::ToolValuesFilePath(tools::ToolValuesMode::SPITimeLines), 16, 9, 16}, times,
                               [&] { times = {1030, 1430}; }));
    // The saved "08:30" reads back as 830.
    EXPECT_EQ(times, (std::vector<float>{830}));
    std::vector<float> levels;
    ASSERT_TRUE(LoadLevelTable({tools::ToolValuesFilePath(tools::ToolValuesMode::Retracement), 100, 39, 0}, levels,
                               [&] { levels = {1, 2, 3}; }));
    EXPECT_EQ(levels, (std::vector<float>{0, 100}));
    ASSERT_TRUE(LoadLevelTable({tools::ToolValuesFilePath(tools::ToolValuesMode::MeasuredMove), 100, 9, 0}, levels,
                               [&] { levels = {1, 2, 3}; }));
    EXPECT_EQ(levels, (std::vector<float>{23.6f, 161.8f}));
}

TEST_F(ClientSettingsTest, BarSettingsFillTheirRowsFromZero)
{
    std::array<int32_t, 16> elder{};
    elder.fill(7);
    bool factory = false;
    // This 20-byte file is over the 19-byte limit, so it is read and the factory callback is not
    // called. 2.5 lands as 2, and rows past the file's lines are set to 0 rather than keeping
    // their 7.
    ASSERT_TRUE(LoadBarSettings(write("Common/ElderTools.csv", "13\r\n12\r\n26\r\n9\r\n2.5\r\n"), 19, elder,
                                [&] { factory = true; }));
    EXPECT_FALSE(factory);
    EXPECT_EQ(elder[0], 13);
    EXPECT_EQ(elder[3], 9);
    EXPECT_EQ(elder[4], 2);
    for (std::size_t i = 5; i < elder.size(); ++i)
        EXPECT_EQ(elder[i], 0) << i;

    std::array<float, 8> berg{};
    // A missing file, and below a 4-byte file within the 9-byte limit, both call the factory
    // callback.
    ASSERT_TRUE(LoadBarSettings(install("Common/JBTools.csv"), 9, berg, [&] { factory = true; }));
    EXPECT_TRUE(factory);
    factory = false;
    ASSERT_TRUE(LoadBarSettings(write("Common/JBTools.csv", "20\r\n"), 9, berg, [&] { factory = true; }));
    EXPECT_TRUE(factory);
}

} // namespace
