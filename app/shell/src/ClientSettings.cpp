/*
 * Loads the client's settings at start-up in numbered stages and writes part of them back at exit.
 * GeneralKey tables tie each INI key to a default, an optional range and a member of the program
 * state or settings store, reached through a function pointer. readKey reads the text through
 * MainIni, converts it to that member's type and falls back to the default. LoadClientSettings
 * runs kStages in order, showing the message of each stage that fails and going on. Level and bar
 * tables come from CSV files in the program's Common folder, with factory values when a file is
 * missing or too short, while WriteExitSettings writes section Path and the listed general keys
 * from the same members.
 */
#include <shell/ClientSettings.h>

#include <shell/FileLists.h>

#include <common/DataFolders.h>
#include <common/IndustryGroups.h>
#include <common/MainIni.h>
#include <common/ProgramState.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsFiles.h>
#include <indicatorsettings/SettingsStore.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <variant>

namespace ClientSettings {

namespace {

using platform::paths::join;

// Where a key's value lives: a member of the program state or of the
// settings store.
using Ref = std::variant<bool& (*)(), int16_t& (*)(), int32_t& (*)(), uint8_t& (*)(), float& (*)(), double& (*)(),
                         std::string& (*)()>;

// Unary plus turns the captureless lambda into a plain function pointer; its return type picks the
// Ref alternative and so how store converts the text. A member of a type Ref does not list fails
// to compile.
#define TQ_FIELD(member) +[]() -> auto& { return programState().member; }
#define TQ_STORE(member) +[]() -> auto& { return settingsStore().member; }

// How a key's text becomes its value. A value typed into the file counts
// whole, as a price file's field does ("1,000" is 1000, "3,5" no number):
// one that is not wholly a number gives the default, never its first
// digits, which the exit would write back in its place.
enum class Conversion {
    Number,     // the whole text must be a number
    StrictByte, // the whole text must be a whole number from 0 to 255
};

struct GeneralKey {
    const char* key;
    const char* defaultText;
    // Chooses the flag ReadINI gets: -1 for a ranged key, 0 otherwise; minimum and maximum are
    // passed either way.
    bool ranged = false;
    float minimum = 0;
    float maximum = 0;
    Ref ref;
    Conversion conversion = Conversion::Number;
};

// Stage 1 after the folders, and stage 2, in the order the loader reads them.
const GeneralKey kStageOneKeys[] = {
    {"Continuous Play", "0", false, 0, 0, TQ_FIELD(ContinuousPlay)},
    {"Default Market", "ASX", false, 0, 0, TQ_FIELD(CurrentMarketCode)},
    {"Default Data Extn", "EOD", false, 0, 0, TQ_FIELD(DefaultDataExtension)},
};

// Read by ReadGeneralSettings in this order. The bounds are floats, so a range can end at a
// fraction, as 2.5 does for Tick Level.
const GeneralKey kStageTwoKeys[] = {
    {"Default Compression", "1", false, 0, 0, TQ_FIELD(DefaultPeriod)},
    {"Default ChartType", "1", true, 1, 8, TQ_FIELD(DefaultChartType)},
    {"Display Time", "3000", true, 1000, 60000, TQ_FIELD(DisplayTime)},
    {"Free Space", "10", true, 1, 100, TQ_FIELD(FreeSpacePercent)},
    {"GST Calculate", "0", true, 0, 1, TQ_FIELD(Settings.GSTCalculate)},
    {"Background Colour", "16777215", false, 0, 0, TQ_FIELD(BackgroundColour)},
    {"Max Screens", "12", true, 1, 16, TQ_FIELD(Settings.MaxScreens)},
    {"GST Percentage", "0.1", true, 0, 100, TQ_STORE(GSTRate)},
    {"Show All Codes", "1", false, 0, 0, TQ_FIELD(ShowAllCodes)},
    {"MultiScreen", "0", false, 0, 0, TQ_FIELD(MultiScreen)},
    {"FloatAutoPlayLeft", "0", false, 0, 0, TQ_FIELD(FloatAutoPlayLeft)},
    {"FloatAutoPlayTop", "0", false, 0, 0, TQ_FIELD(FloatAutoPlayTop)},
    {"Bar Colour", "0", true, 0, 6, TQ_FIELD(BarColour)},
    {"Indicator Lead-In", "60", true, 30, 90, TQ_FIELD(Settings.IndicatorLeadIn)},
    {"Count Back Settings", "3,4,6,9", false, 0, 0, TQ_FIELD(CountBackSettings)},
    {"Time Period Setting", "1", true, 1, 99, TQ_FIELD(TimePeriodSetting)},
    {"Plot Trading Arrows", "0", false, 0, 0, TQ_FIELD(PlotTradingArrows)},
    {"Overlay Type", "1", true, 0, 1, TQ_FIELD(OverlayType)},
    {"Line Width", "1", true, 0, 200, TQ_FIELD(Settings.LineWidth)},
    {"Trend Noise Figure Up", "2.5", false, 0, 0, TQ_FIELD(Settings.TrendNoiseFigureUp)},
    {"Trend Noise Figure Dwn", "2.5", false, 0, 0, TQ_FIELD(Settings.TrendNoiseFigureDwn)},
    {"Swing Period", "1", true, 1, 9, TQ_FIELD(DefaultSwingPeriod)},
    {"Swing Type", "0", true, 0, 1, TQ_FIELD(DefaultSwingType)},
    {"Lock Load to Date", "0", false, 0, 0, TQ_FIELD(LockLoadToDate)},
    {"PF Box Size", "3", true, 1, 9999, TQ_FIELD(DefaultPFBoxSize)},
    {"PF Reversals", "4", true, 1, 999, TQ_FIELD(DefaultPFReversal)},
    {"Elliot Filter", "2", true, 1, 30, TQ_FIELD(Settings.ElliotFilter)},
    {"Display Alarms on Chart", "-1", false, 0, 0, TQ_FIELD(DisplayAlarmsOnChart)},
    {"Auto Trend Factor", "5", false, 0, 0, TQ_FIELD(Settings.AutoTrendFactor)},
    {"Auto Noise Factor", "5", false, 0, 0, TQ_FIELD(Settings.AutoNoiseFactor)},
    {"Auto Stats Display", "0", false, 0, 0, TQ_FIELD(AutoStatsDisplay)},
    {"Display Arc Trends", "-1", false, 0, 0, TQ_FIELD(DisplayArcTrends)},
    {"Snap Trend at Start", "0", false, 0, 0, TQ_FIELD(SnapTrendAtStart)},
    {"Units Per Trade", "10000", true, 1, 1000000, TQ_FIELD(Settings.UnitsPerTrade)},
    {"Dollars Per Trade", "5000", true, 1, 100000, TQ_FIELD(Settings.DollarsPerTrade)},
    {"Use Per Trade", "0", true, 0, 1, TQ_FIELD(Settings.UsePerTrade)},
    {"Disable Splash Screen", "0", false, 0, 0, TQ_FIELD(DisableSplashScreen)},
    {"Fibonacci Stoploss", "38.20", true, 23, 100, TQ_FIELD(Settings.FibonacciStoploss)},
    {"Auto Div Display", "0", false, 0, 0, TQ_FIELD(Settings.AutoDivDisplay)},
    {"Tick Level", "0", true, 0, 2.5f, TQ_FIELD(TickLevel)},
    {"Auto Save Chart", "0", false, 0, 0, TQ_FIELD(AutoSaveChart)},
    {"Data Window Large", "0", false, 0, 0, TQ_FIELD(DataWindowLarge)},
    {"Candle Chart Style", "0", true, 0, 2, TQ_FIELD(CandleChartStyle)},
    {"Default Trade Planner", "0", true, 0, 5, TQ_FIELD(Settings.DefaultTradePlanner)},
    {"Time Band Outer", "0", false, 0, 0, TQ_FIELD(Settings.TimeBandOuter)},
    {"Time Band Inner", "0", false, 0, 0, TQ_FIELD(Settings.TimeBandInner)},
    {"ColourEveryXBars", "0", true, 1, 70, TQ_FIELD(Settings.ColourEveryXBars)},
    {"XBarColour", "1", true, 1, 6, TQ_FIELD(Settings.XBarColour)},
    {"Right Scale", "0", false, 0, 0, TQ_FIELD(RightScale)},
    {"Grid Lines", "0", false, 0, 0, TQ_FIELD(GridLines)},
    {"SPPStartInx", "1", true, 0, 2, TQ_FIELD(Settings.SPPStartInx)},
    {"SPPEndInx", "1", true, 0, 2, TQ_FIELD(Settings.SPPEndInx)},
    {"SPIStartInx", "1", true, 0, 2, TQ_FIELD(Settings.SPIStartInx)},
    {"SPIEndInx", "1", true, 0, 2, TQ_FIELD(Settings.SPIEndInx)},
    {"Open Without Volume", "0", false, 0, 0, TQ_FIELD(OpenWithoutVolume)},
    {"Display Div Chart", "1", true, 0, 1, TQ_FIELD(DisplayDivChart)},
    {"History Window", "-1", false, 0, 0, TQ_FIELD(Settings.HistoryWindow)},
    {"Plot Break Even", "0", false, 0, 0, TQ_FIELD(Settings.PlotBreakEven)},
    {"Show Avg Volume", "-1", false, 0, 0, TQ_FIELD(ShowAvgVolume)},
};

// Load Type converts strictly: "1.5", "-1" and "300" each fall back to "1".
const GeneralKey kStageFiveKeys[] = {
    {"Load Period", "254", true, 1, 1500, TQ_FIELD(DefaultBarCount)},
    {"Load Type", "1", false, 0, 0, TQ_FIELD(DefaultLoadMode), Conversion::StrictByte},
};

const GeneralKey kMainWindowKeys[] = {
    {"Indicator Toolbar Position", "3", true, 3, 4, TQ_FIELD(Settings.IndicatorToolbarPosition)},
    {"Halvern Blink", "0", false, 0, 0, TQ_FIELD(Settings.HalvernBlink)},
};

// Read apart from the tables, after the active folders, by the last stage; any value but 1, the
// default "-1" included, creates the first-run folders.
const GeneralKey kRunInstallSetKey = {"RunInstallSet", "-1", false, 0, 0, TQ_FIELD(Settings.RunInstallSet)};

// The eight folders of section "Path" read at start-up.
struct PathKey {
    const char* key;
    const char* folder; // under the install folder
    std::string& (*ref)();
};

// A missing key falls back to the named folder under the program folder, e.g. "Data/Opt" for Path
// Options. The exit writes these in kExitPathOrder, not in this order.
const PathKey kPathKeys[] = {
    {"Path Quickview", "QuickView", TQ_FIELD(Settings.QuickViewFolder)},
    {"Path WorkSpace", "WorkSpace", TQ_FIELD(WorkspaceFolder)},
    {"Path Selections", "Selections", TQ_FIELD(Settings.SelectionsFolder)},
    {"Path Portfolio", "Portfolios", TQ_FIELD(Settings.PortfolioFolder)},
    {"Path Active", "Active", TQ_FIELD(CurrentActivePath)},
    {"Path Import Data", "ASCII", TQ_FIELD(Settings.ImportFolder)},
    {"Path Data", "Data", TQ_FIELD(CurrentDataPath)},
    {"Path Options", "Data/Opt", TQ_FIELD(Settings.OptionsFolder)},
};

// The order in which the exit writes section "Path": the program folder
// first, then the folders.
const char* const kExitPathOrder[] = {"Path Application", "Path Data",        "Path Quickview",
                                      "Path WorkSpace",   "Path Selections",  "Path Portfolio",
                                      "Path Import Data", "Path Active",      "Path Options"};

// How the exit writes a value.
enum class Written {
    General,  // shortest general number, or the text
    Whole,    // format "0"
    TwoPlaces, // format "0.00"
    MinusOne, // a flag as "-1" or "0"
    One,      // a flag as "1" or "0"
    Toolbar3, // the caller's choice of the third tool bar, "1" or "0"
};

struct ExitKey {
    const char* key;
    Written written;
};

// Only these keys are written at exit, each found by name among the loading tables; a key such as
// Max Screens is read at start-up but not written back by WriteExitSettings.
const ExitKey kExitGeneralKeys[] = {
    {"Load Type", Written::General},
    {"Default Compression", Written::General},
    {"Default Market", Written::General},
    {"Default Data Extn", Written::General},
    {"Default ChartType", Written::General},
    {"Display Time", Written::General},
    {"Free Space", Written::General},
    {"GST Calculate", Written::General},
    {"FloatAutoPlayLeft", Written::Whole},
    {"FloatAutoPlayTop", Written::Whole},
    {"Trend Noise Figure Up", Written::TwoPlaces},
    {"Trend Noise Figure Dwn", Written::TwoPlaces},
    {"Swing Period", Written::Whole},
    {"Swing Type", Written::Whole},
    {"Lock Load to Date", Written::Whole},
    {"Indicator Lead-In", Written::Whole},
    {"PF Box Size", Written::General},
    {"PF Reversals", Written::General},
    {"Elliot Filter", Written::General},
    {"Auto Trend Factor", Written::General},
    {"Auto Noise Factor", Written::General},
    {"Indicator Toolbar Position", Written::General},
    {"Fibonacci Stoploss", Written::TwoPlaces},
    {"Candle Chart Style", Written::Whole},
    {"Default Trade Planner", Written::Whole},
    {"Time Band Outer", Written::Whole},
    {"Time Band Inner", Written::Whole},
    {"ColourEveryXBars", Written::Whole},
    {"XBarColour", Written::Whole},
    {"Halvern Blink", Written::Whole},
    {"SPPStartInx", Written::Whole},
    {"SPPEndInx", Written::Whole},
    {"SPIStartInx", Written::Whole},
    {"SPIEndInx", Written::Whole},
    {"Toolbar3", Written::Toolbar3},
    {"Show All Codes", Written::One},
    {"Plot Trading Arrows", Written::MinusOne},
};

#undef TQ_FIELD
#undef TQ_STORE

// The whole text as a finite number, "." its decimal point under every
// desktop language, or nothing.
std::optional<double> wholeTextNumber(const std::string& text)
{
    const auto value = platform::text::wholeNumber(text);
    // Infinity and NaN count as no number, so such text gives the default.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// The number a key's text stands for under its conversion; nothing when the
// text is no number of that kind.
std::optional<double> numberOf(const std::string& text, Conversion conversion)
{
    switch (conversion) {
    case Conversion::Number:
        return wholeTextNumber(text);
    case Conversion::StrictByte: {
        const auto value = wholeTextNumber(text);
        // Only whole values from 0 to 255 pass: "7" does, while "7.5", "-1" and "256" do not.
        if (!value || *value != std::floor(*value) || *value < 0 || *value > 255)
            return std::nullopt;
        return value;
    }
    }
    return std::nullopt;
}

template <class T>
std::optional<T> wholeNumberOf(double value)
{
    // Rounds half to even before the range test, so 2.5 gives 2 and 3.5 gives 4, and 40000 has no
    // int16_t value.
    const double rounded = static_cast<double>(platform::roundHalfEven(value));
    if (rounded < static_cast<double>(std::numeric_limits<T>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(rounded);
}

// Stores text into the key's value; false when the text does not convert.
bool store(const GeneralKey& key, const std::string& text)
{
    return std::visit(
        [&](auto ref) -> bool {
            // Strings take the text as it is. A bool is true for any non-zero number, "-1"
            // included; a float fails beyond its range; whole types go through wholeNumberOf, so
            // "40000" fails for an int16_t. A failed conversion leaves the member untouched.
            auto& target = ref();
            using T = std::remove_reference_t<decltype(target)>;
            if constexpr (std::is_same_v<T, std::string>) {
                target = text;
                return true;
            } else {
                const auto number = numberOf(text, key.conversion);
                if (!number)
                    return false;
                if constexpr (std::is_same_v<T, bool>) {
                    target = *number != 0;
                } else if constexpr (std::is_floating_point_v<T>) {
                    if (std::fabs(*number) > std::numeric_limits<T>::max())
                        return false;
                    target = static_cast<T>(*number);
                } else {
                    const auto whole = wholeNumberOf<T>(*number);
                    if (!whole)
                        return false;
                    target = *whole;
                }
                return true;
            }
        },
        key.ref);
}

// Reads one key: its text (the default when missing, empty or out of
// range), converted; a text that does not convert gives the default.
void readKey(const GeneralKey& key)
{
    const std::string text = MainIni::ReadINI(key.key, key.defaultText, key.ranged ? -1 : 0, key.minimum, key.maximum);
    // The default goes through the same conversion; should that fail too, the member keeps its
    // earlier value.
    if (!store(key, text))
        store(key, key.defaultText);
}

void readKeys(std::span<const GeneralKey> keys)
{
    for (const auto& key : keys)
        readKey(key);
}

const GeneralKey* findKey(std::string_view name)
{
    // Searched case-insensitively in this order, with the first match winning; kRunInstallSetKey
    // and the path keys are not among these tables, so a search for them finds nothing.
    for (std::span<const GeneralKey> keys :
         {std::span<const GeneralKey>(kStageOneKeys), std::span<const GeneralKey>(kStageTwoKeys),
          std::span<const GeneralKey>(kStageFiveKeys), std::span<const GeneralKey>(kMainWindowKeys)})
        for (const auto& key : keys)
            if (platform::text::iequals(key.key, name))
                return &key;
    return nullptr;
}

std::string valueText(const GeneralKey& key, Written written)
{
    return std::visit(
        [&](auto ref) -> std::string {
            const auto& value = ref();
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<T, bool>) {
                // Flags write "-1" or "0" unless the key asks for One. Whole uses format "0" and
                // TwoPlaces uses "0.00", which writes 2.5 as "2.50".
                if (written == Written::One)
                    return value ? "1" : "0";
                return value ? "-1" : "0";
            } else {
                const double number = static_cast<double>(value);
                switch (written) {
                case Written::Whole:
                    return platform::formatNumber(number, "0");
                case Written::TwoPlaces:
                    return platform::formatNumber(number, "0.00");
                default:
                    // A float goes to generalNumber as the float itself, not widened to double
                    // first.
                    if constexpr (std::is_same_v<T, float>)
                        return platform::generalNumber(value);
                    else
                        return platform::generalNumber(number);
                }
            }
        },
        key.ref);
}

bool fileSizeAbove(const std::string& path, int64_t limit)
{
    // The test is strictly above, so a file of exactly the limit counts as too short.
    return platform::fileSize(path) > limit;
}

// The lines of a text file; a last line without its line break counts.
std::optional<std::vector<std::string>> fileLines(const std::string& path)
{
    // An unreadable file gives no lines, and the loaders then report failure.
    const auto text = platform::readTextFile(path);
    if (!text)
        return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        // CR, LF and CR LF each end a line, so "a\r\n\r\nb" gives "a", "" and "b"; empty lines
        // inside the file stay.
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

template <class T>
bool loadBarSettings(const std::string& path, int64_t readAbove, std::span<T> table,
                     const std::function<void()>& factory)
{
    // A missing file leaves the table as it was and takes the factory values. An existing file has
    // its table zeroed first, so for a file no longer than readAbove the factory runs on a zeroed
    // table.
    if (!platform::fileExists(path)) {
        factory();
        return true;
    }
    std::fill(table.begin(), table.end(), T{});
    if (!fileSizeAbove(path, readAbove)) {
        factory();
        return true;
    }
    const auto lines = fileLines(path);
    if (!lines)
        return false;
    // One value goes in per line: extra lines are ignored and missing rows stay 0. Whole rows
    // round half to even; a value outside the type fails the load, with the rows before it already
    // written.
    for (std::size_t row = 0; row < lines->size() && row < table.size(); ++row) {
        const float value = LineValue((*lines)[row]);
        if constexpr (std::is_integral_v<T>) {
            const auto whole = wholeNumberOf<T>(value);
            if (!whole)
                return false;
            table[row] = *whole;
        } else {
            table[row] = value;
        }
    }
    return true;
}

// ---- The stages ------------------------------------------------------------

bool readPaths()
{
    ReadPathSettings();
    auto& state = programState();
    // The market code is set before the stage-one keys, so Default Market overwrites it; the
    // description stays "Australia" whatever the code becomes.
    state.CurrentMarketCode = "ASX";
    state.CurrentMarketDescription = "Australia";
    readKeys(kStageOneKeys);
    return true;
}

bool readGeneralKeys()
{
    ReadGeneralSettings();
    return true;
}

bool readLoadSettings()
{
    readKeys(kStageFiveKeys);
    auto& state = programState();
    // A bar count of 25 or more is used as it is; 24 or below, e.g. 10, gives 254.
    state.RecordsOfRun = state.DefaultBarCount > 24 ? state.DefaultBarCount : int16_t{254};
    return true;
}

bool readIndustryGroups()
{
    return IndustryGroups::LoadIndustryCodeFile(IndustryGroups::IndustryGroupFilePath(),
                                                programState().IndustryGroupTable);
}

bool readSectors()
{
    return IndustryGroups::LoadIndustryCodeFile(IndustryGroups::SectorFilePath(), programState().SectorTable);
}

bool readDataFolders()
{
    DataFileRoutines::LoadDataFolders();
    return true;
}

bool readActiveFoldersAndFirstRun()
{
    DataFileRoutines::LoadActiveFolders();
    readKey(kRunInstallSetKey);
    if (programState().Settings.RunInstallSet != 1)
        FileLists::CreateFirstRunFolders();
    return true;
}

std::string commonFile(const char* name)
{
    // Joins the program folder, Common and the name, e.g. Common/TimeSpan.csv under the program
    // folder, and then resolves the result.
    return platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Common", name}));
}

bool loadIndicatorSettings()
{
    auto& state = programState();
    auto& store = settingsStore();
    const std::string path =
        IndicatorSettings::SettingsFilePath(state.ProgramFolder, IndicatorSettings::kIndicatorSettingsFileName);
    // Stays true on the oversized path, so that stage never fails there.
    bool loaded = true;
    // A file longer than any settings file is none: the factory values, and
    // nothing to tell.
    if (platform::fileSize(path) > IndicatorSettings::kIndicatorSettingsFileLimit)
        FactorySettings::DefaultIndicatorSettings(0, store.Indicators);
    else
        loaded = IndicatorSettings::LoadIndicatorSettings(store.Indicators, state.ProgramFolder).ok();
    // Assigned whatever the file held and whether or not it loaded.
    state.Settings.XBarColourTable = {0, 16711680, 16776960, 65280, 16711935, 255, 65535};
    return loaded;
}

bool loadColourSettings()
{
    auto& state = programState();
    const std::string path =
        IndicatorSettings::SettingsFilePath(state.ProgramFolder, IndicatorSettings::kColourSettingsFileName);
    // An oversized colour file is handled as the indicator file is: factory colours and success.
    if (platform::fileSize(path) > IndicatorSettings::kColourSettingsFileLimit) {
        FactorySettings::DefaultColourSettings();
        return true;
    }
    return IndicatorSettings::LoadColourSettings(settingsStore(), state.ProgramFolder).ok();
}

bool loadLevels(const char* name, int mostRows, int64_t readAbove, std::vector<float>& table,
                void (*factory)(ToolTables&), int shortFileRows = 0)
{
    // Adapts the ToolTables factory to the no-argument callback LoadLevelTable calls.
    return LoadLevelTable({commonFile(name), mostRows, readAbove, shortFileRows}, table,
                          [factory] { factory(settingsStore().Tools); });
}

bool loadMeasuredMovesAndTimeLines()
{
    auto& tools = settingsStore().Tools;
    // Each file is read even when the one before failed.
    const bool moves = loadLevels("MeasuredMove.csv", 100, 9, tools.MeasuredMoveLevels,
                                  [](ToolTables& t) { FactorySettings::DefaultMeasuredMoveLevels(t); });
    // Time line files hold up to 16 rows, and a short one is padded or cut to 16 rows after the
    // factory values are set.
    const bool spi = loadLevels("HalvernSPITimeLines.csv", 16, 9, tools.SPITimeLines,
                                [](ToolTables& t) { FactorySettings::DefaultSPITimeLines(t); }, 16);
    const bool eMini = loadLevels("HalvernEMiniTimeLines.csv", 16, 9, tools.EMiniTimeLines,
                                  [](ToolTables& t) { FactorySettings::DefaultEMiniTimeLines(t); }, 16);
    return moves && spi && eMini;
}

bool loadTimeSpans()
{
    return loadLevels("TimeSpan.csv", 100, 9, settingsStore().Tools.TimeSpanLevels,
                      [](ToolTables& t) { FactorySettings::DefaultTimeSpanLevels(t); });
}

bool loadRetracements()
{
    return loadLevels("Retracements.csv", 100, 39, settingsStore().Tools.RetracementLevels,
                      [](ToolTables& t) { FactorySettings::DefaultRetracementLevels(t); });
}

bool loadAutoFibonacciAndBarSettings()
{
    auto& tools = settingsStore().Tools;
    const bool fibonacci = loadLevels("AutoFibonacci.csv", 100, 39, tools.AutoFibonacciLevels,
                                      [](ToolTables& t) { FactorySettings::DefaultAutoFibonacciLevels(t); });
    // Bar settings are written in place through a span; a file no longer than 19 bytes for Elder,
    // or 9 for Berg, takes the factory values.
    const bool elder = LoadBarSettings(commonFile("ElderTools.csv"), 19, tools.ElderBarSettings,
                                       [] { FactorySettings::DefaultElderBarSettings(); });
    const bool berg = LoadBarSettings(commonFile("JBTools.csv"), 9, tools.BergBarSettings,
                                      [] { FactorySettings::DefaultBergBarSettings(); });
    return fibonacci && elder && berg;
}

struct StageStep {
    int stage;
    bool (*run)();
};

// Run in this order by LoadClientSettings; each entry's stage number picks its message.
const StageStep kStages[] = {
    {kPaths, readPaths},
    {kGeneralKeys, readGeneralKeys},
    {kIndicatorSettings, loadIndicatorSettings},
    {kColourSettings, loadColourSettings},
    {kLoadSettings, readLoadSettings},
    {kIndustryGroups, readIndustryGroups},
    {kSectors, readSectors},
    {kMeasuredMoves, loadMeasuredMovesAndTimeLines},
    {kTimeSpans, loadTimeSpans},
    {kRetracements, loadRetracements},
    {kAutoFibonacci, loadAutoFibonacciAndBarSettings},
    {kDataFolders, readDataFolders},
    {kActiveFolders, readActiveFoldersAndFirstRun},
};

// Indexed by stage number less one.
const char* const kStageMessages[] = {
    "Error loading the data path information",
    "Error in the TQ-Tarnwick.ini file.",
    "Error loading the indicator settings file.",
    "Error loading the colour settings file.",
    "Error loading the data type setting.",
    "Error loading the IndGroup.csv file. If the error persists delete this file and the factory settings will be used.",
    "Error loading the IndSetcors.csv file. If the error persists delete this file and the factory settings will be used",
    "Error loading the MeasuredMove.csv file. If the error persists delete this file and the factory settings will be used",
    "Error loading the TimeSpans.csv file. If the error persists delete this file and the factory settings will be used",
    "Error loading the Retracement.csv file. If the error persists delete this file and the factory settings will be used",
    "Error loading the AutoFibonacci.csv file. If the error persists delete this file and the factory settings will be used",
    "Error loading the data path folder information.",
    "Error loading the active chart folder information.",
};

} // namespace

std::string StageMessage(int stage)
{
    // Any stage outside 1 to kStageCount gets a general message instead of a table entry.
    if (stage < 1 || stage > kStageCount)
        return "Unknown error loading client settings";
    return kStageMessages[stage - 1];
}

bool LoadClientSettings()
{
    bool allFinished = true;
    // Every stage runs even after one fails; each failure shows its own box, and any failure makes
    // the result false.
    for (const auto& step : kStages) {
        if (step.run())
            continue;
        allFinished = false;
        platform::MsgBox(StageMessage(step.stage), platform::MB_Critical, kStageErrorTitle);
    }
    return allFinished;
}

std::string FolderFromSetting(const std::string& stored)
{
    const std::string& root = programState().ProgramFolder;
    std::string native = platform::paths::fromStored(platform::text::trim(stored), root);
    // Trailing slashes on the converted folder are dropped while a lone "/" stays, so "/data//"
    // becomes "/data".
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    return native;
}

void ReadPathSettings()
{
    // Held to the end of the function, so every key below is read while it is alive.
    MainIni::ScopedIniSection section("Path");
    auto& state = programState();
    for (const auto& key : kPathKeys) {
        const std::string fallback = join(state.ProgramFolder, key.folder);
        // The stored text is trimmed and made a native folder; a missing Path Data key gives the
        // program folder joined with Data.
        key.ref() = FolderFromSetting(MainIni::ReadINI(key.key, fallback));
    }
}

void ReadGeneralSettings()
{
    readKeys(kStageTwoKeys);
    auto& state = programState();
    // Only 1, 5 and 21.25 survive, and any other period becomes 1; 21.25 is exact in binary, so
    // the float comparison holds.
    if (state.DefaultPeriod != 1 && state.DefaultPeriod != 5 && state.DefaultPeriod != 21.25f)
        state.DefaultPeriod = 1;
    // A negative colour reads as the stage default, 16777215.
    if (state.BackgroundColour < 0)
        state.BackgroundColour = 16777215;
}

void ReadMainWindowSettings()
{
    readKeys(kMainWindowKeys);
    // The comparison is case-sensitive: only "YES" turns beta mode on, while "Yes" and the default
    // "No" leave it off.
    programState().BetaMode = MainIni::ReadINI("BetaCopy", "No") == "YES";
}

std::vector<std::string> ExitPathKeys()
{
    return {std::begin(kExitPathOrder), std::end(kExitPathOrder)};
}

std::vector<std::string> ExitGeneralKeys()
{
    std::vector<std::string> keys;
    for (const auto& key : kExitGeneralKeys)
        keys.emplace_back(key.key);
    return keys;
}

int WriteExitSettings(bool toolBar3Wanted)
{
    auto& state = programState();
    int error = 0;
    // Keeps the errno of the first failed write, or EIO when that write left errno at 0; later
    // failures do not replace it, and every write is still tried. Resetting errno first keeps an
    // earlier, unrelated value out.
    const auto put = [&error](const char* key, const std::string& value) {
        errno = 0;
        if (!MainIni::WriteINI(key, value) && error == 0)
            error = errno != 0 ? errno : EIO;
    };
    {
        // Scoped to this block, so the section object is gone before the general keys below are
        // written.
        MainIni::ScopedIniSection section("Path");
        put("Path Application", state.ProgramFolder);
        // Path Application has no PathKey; it is written from ProgramFolder above, and the lookup
        // skips it.
        for (const char* name : kExitPathOrder) {
            const auto* key = std::find_if(std::begin(kPathKeys), std::end(kPathKeys),
                                           [name](const PathKey& k) { return std::string_view(k.key) == name; });
            if (key != std::end(kPathKeys))
                put(key->key, key->ref());
        }
    }
    for (const auto& exitKey : kExitGeneralKeys) {
        // Toolbar3 has no loaded member, so its value comes from the caller.
        if (exitKey.written == Written::Toolbar3) {
            put(exitKey.key, toolBar3Wanted ? "1" : "0");
            continue;
        }
        if (const auto* key = findKey(exitKey.key))
            put(exitKey.key, valueText(*key, exitKey.written));
    }
    return error;
}

float LineValue(const std::string& line)
{
    // A leading number beyond float range, or one that is not finite, gives 0 rather than
    // infinity.
    const double value = platform::text::leadingNumber(line);
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return 0;
    return static_cast<float>(value);
}

bool LoadLevelTable(const LevelFile& file, std::vector<float>& table, const std::function<void()>& factory)
{
    // A missing file takes the factory values without this function touching the table.
    if (!platform::fileExists(file.path)) {
        factory();
        return true;
    }
    if (!fileSizeAbove(file.path, file.readAbove)) {
        factory();
        // A positive shortFileRows pads the factory table with zeros, or cuts it, to that many
        // rows.
        if (file.shortFileRows > 0)
            table.resize(static_cast<std::size_t>(file.shortFileRows), 0.0f);
        return true;
    }
    const auto lines = fileLines(file.path);
    if (!lines)
        return false;
    // The table is cleared only once the lines are read, so an unreadable file leaves it as it
    // was. A file of 120 lines with mostRows 100 gives the first 100 values.
    table.clear();
    for (const auto& line : *lines) {
        if (static_cast<int>(table.size()) == file.mostRows)
            break;
        table.push_back(LineValue(line));
    }
    return true;
}

bool LoadBarSettings(const std::string& path, int64_t readAbove, std::span<int32_t> table,
                     const std::function<void()>& factory)
{
    // Both overloads wrap the one template, whose definition stays in this file.
    return loadBarSettings(path, readAbove, table, factory);
}

bool LoadBarSettings(const std::string& path, int64_t readAbove, std::span<float> table,
                     const std::function<void()>& factory)
{
    return loadBarSettings(path, readAbove, table, factory);
}

} // namespace ClientSettings
