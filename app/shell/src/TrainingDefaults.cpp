/*
 * Resets the program to a training course's starting settings: Run asks for a course number, turns
 * the answer into a whole number with CourseNumber and hands it to Apply. Apply rewrites a set of
 * main INI keys, program state, the tool level files and the colour and indicator settings. It
 * also deletes the recent-files list and two standard files in the Common folder. Course 1 gets
 * its own values for trading arrows and four indicators; every other number, including an
 * out-of-range one turned into 0, gets the other set.
 */
#include <shell/TrainingDefaults.h>

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SettingsFiles.h>
#include <indicatorsettings/SettingsStore.h>

#include <common/MessageCatalogue.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/RecentFiles.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace TrainingDefaults {

namespace {

// Message number shown once the new defaults are in place.
constexpr int32_t kNewDefaults = 200001028;

// Writes ten lines to Common/<name> in the program folder, taken from levels[1] to levels[10];
// entry 0 is never written, and positions past the vector's end are written as zero, so a
// five-entry vector gives four values followed by six zeros.
void writeLevels(const std::vector<float>& levels, const char* name)
{
    std::string text;
    for (int i = 1; i <= 10; ++i)
        text += platform::generalNumber(i < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(i)] : 0.0f) +
                "\r\n";
    platform::writeFileAtomic(platform::paths::join({programState().ProgramFolder, "Common", name}), text);
}

void removeIfThere(const std::string& path)
{
    const std::string existing = platform::paths::resolve(path);
    if (platform::fileExists(existing))
        platform::removeFile(existing);
}

} // namespace

int32_t CourseNumber(double answer)
{
    return std::isfinite(answer) && std::fabs(answer) < 1e9 ? static_cast<int32_t>(std::lround(answer)) : 0;
}

void Apply(int32_t course)
{
    auto& state = programState();
    const bool first = course == 1;
    const std::string ini = platform::paths::resolve(state.MainIniPath);
    const char* const keys[][3] = {
        {"Tool Values", "Last RT", "1"},           {"Tool Values", "Last MM", "1"},
        {"Tool Values", "Last TS", "1"},           {"RizuVorovod", "Allow MSProcessing", "0"},
        {"General", "Background Colour", "16777215"}, {"General", "Auto Trend Factor", "2"},
        {"General", "Bar Colour", "0"},            {"General", "Candle Chart Style", "1"},
        {"General", "Data Window Large", "0"},     {"General", "Dollars Per Trade", "5000"},
        {"General", "Grid Lines", "0"},            {"General", "MultiScreen", "0"},
        {"General", "Overlay Type", "1"},          {"General", "Right Scale", "0"},
        {"General", "Tick Level", "0"},            {"General", "Indicator Toolbar Position", "3"},
    };
    for (const auto& key : keys)
        platform::ini::writeString(ini, key[0], key[1], key[2]);

    state.DefaultLoadMode = 1;
    state.DefaultPeriod = 1;
    state.CurrentMarketCode = "ASX";
    state.DefaultChartType = 1;
    state.DisplayTime = 3000;
    state.FreeSpacePercent = 10;
    state.DefaultBarCount = 254;
    state.Settings.TrendNoiseFigureUp = 2.5f;
    state.Settings.TrendNoiseFigureDwn = 2.5f;
    // Course 1 starts with the trading arrows off, and every other course starts with them on.
    state.PlotTradingArrows = !first;

    // Each Default call fills the store's level vector first, so the file written right after it
    // holds the fresh factory levels.
    auto& store = settingsStore();
    FactorySettings::DefaultMeasuredMoveLevels(store.Tools);
    writeLevels(store.Tools.MeasuredMoveLevels, "MeasuredMove.csv");
    FactorySettings::DefaultTimeSpanLevels(store.Tools);
    writeLevels(store.Tools.TimeSpanLevels, "TimeSpan.csv");
    FactorySettings::DefaultRetracementLevels(store.Tools);
    writeLevels(store.Tools.RetracementLevels, "Retracements.csv");
    FactorySettings::DefaultColourSettings(store);
    IndicatorSettings::SaveColourSettings(store.Colours, state.ProgramFolder);

    // The slots are emptied only when the recent-files file existed.
    const std::string recent = platform::paths::resolve(RecentFiles::RecentFilesPath());
    if (platform::fileExists(recent)) {
        platform::removeFile(recent);
        for (auto& slot : state.RecentFileSlots)
            slot = RecentFileEntry{};
        state.CurrentRecentSlot = 0;
    }

    // Overwrites Value1 onward with the given values, in order, and leaves later fields as they
    // were, so set(1, {14}) changes only Value1; each list below holds at most four values, one
    // per field.
    auto set = [&store](int id, std::vector<float> values) {
        auto& record = store.Indicators[id];
        float* fields[] = {&record.Value1, &record.Value2, &record.Value3, &record.Value4};
        for (std::size_t i = 0; i < values.size(); ++i)
            *fields[i] = values[i];
    };
    set(1, {14});
    set(2, {10, 5, 3});
    set(6, first ? std::vector<float>{7, 1} : std::vector<float>{21, 0});
    set(7, {12, 26, 9, 1});
    set(10, {21, 0, 2, 2});
    set(13, {21, 0, 8, 8});
    set(29, {10, 0, 21});
    set(38, first ? std::vector<float>{21, 1} : std::vector<float>{5, 0});
    set(39, first ? std::vector<float>{35, 1} : std::vector<float>{30, 0});
    set(40, first ? std::vector<float>{50, 1} : std::vector<float>{50, 0});
    IndicatorSettings::SaveIndicatorSettings(store.Indicators, state.ProgramFolder);

    removeIfThere(platform::paths::join({state.ProgramFolder, "Common", "Standard.SCN"}));
    removeIfThere(platform::paths::join({state.ProgramFolder, "Common", "Standard.EXP"}));
}

void Run()
{
    const auto answer = platform::InputBox("Enter a course number\r\n0 for the Introduction to Charting course\r\n"
                                           "1 for the Trading Systems course",
                                           "Enter Course Number", "0");
    // "1abc" is no course 1: an answer that is no number is named and every
    // setting stays as it was.
    const std::optional<double> course = MiscFunctions::AnswerNumberOrRefuse(answer, "course number");
    if (!course)
        return;
    Apply(CourseNumber(*course));
    MessageCatalogue::DisplayMessage(kNewDefaults, platform::MB_Information);
}

} // namespace TrainingDefaults
