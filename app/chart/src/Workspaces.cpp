/*
 * Saves every open ordinary chart beside a workspace file and writes the workspace's list of those
 * files, and builds a quarter-by-quarter close series from an EOD file. The overload that takes a
 * path only gathers each open window's kind, symbol, period, frame geometry in twips and a save
 * action. The overload that also takes a list of charts does the work: it asks the user first,
 * numbers the files from the main INI's counter and writes the list. A chart is only written
 * through its own Save action.
 */
#include <chart/Workspaces.h>

#include <chart/ActiveCharts.h>
#include <chart/DisplayScreens.h>
#include <chart/frmDisplayScreen.h>

#include <common/DataFiles.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>

#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <algorithm>
#include <cstdio>

namespace chart {

namespace paths = platform::paths;

namespace {

// Only ordinary active charts are saved, and a chart whose trimmed, upper-cased symbol contains
// "DEDURU" is left out.
bool eligible(const WorkspaceChart& chart)
{
    return chart.ActiveFileType == ActiveKind::Ordinary &&
           platform::text::upper(platform::text::trim(chart.LoadedSymbol)).find("DEDURU") == std::string::npos;
}

} // namespace

std::string WorkspaceWindowLine(const WorkspaceChart& chart)
{
    // A minimised or maximised chart is stored without geometry; a normal one at Left 120, Top
    // 240, Width 6000, Height 4500 gives "0,120,240,6000,4500".
    if (!chart.NormalState)
        return "1,0,0,0,0";
    return "0," + std::to_string(chart.Left) + "," + std::to_string(chart.Top) + "," + std::to_string(chart.Width) +
           "," + std::to_string(chart.Height);
}

std::string WorkspaceChartFileName(int64_t number, const std::string& symbol, float period, int counter)
{
    // For example, number 1001, symbol " bhp ", period 1 and counter 1 give "1001BHP_D01.ACT".
    std::string code = platform::text::upper(platform::text::trim(symbol));
    // A code never names a folder: the file stays beside the workspace.
    std::replace_if(code.begin(), code.end(), [](char c) { return c == '/' || c == '\\' || c == ':'; }, '_');
    // Period 1 gives D and period 5 gives W; every other period gives M.
    const char letter = period == 1.0f ? 'D' : period == 5.0f ? 'W' : 'M';
    char digits[16];
    // The counter is padded to at least two digits, so 1 becomes "01".
    std::snprintf(digits, sizeof digits, "%02d", counter);
    return std::to_string(number) + code + "_" + letter + digits + ".ACT";
}

int SaveAllChartsToWorkspace(const std::string& path, const std::vector<WorkspaceChart>& charts)
{
    // With no eligible chart, nothing is asked, written or counted.
    const auto count = std::count_if(charts.begin(), charts.end(), eligible);
    if (count == 0)
        return 0;
    if (platform::MsgBox("About to save all " + std::to_string(count) + " charts in this workspace. Continue?",
                         platform::MB_YesNo + platform::MB_Question, "Save Workspace") != platform::IDYES)
        return 0;

    const std::string& ini = programState().MainIniPath;
    // Each save takes the next workspace number, so the counter stored as 1000 gives 1001.
    const int64_t number =
        int64_t(platform::text::leadingNumber(platform::ini::readString(ini, "Files", "WS Number", "1000", 10))) + 1;
    const std::string folder = paths::parent(path);
    // The file begins with its version line; each chart then adds its window line followed by its
    // file name.
    std::string contents = "Ver 2.00\r\n";
    int saved = 0;
    for (const WorkspaceChart& chart : charts) {
        if (!eligible(chart))
            continue;
        std::string name = WorkspaceChartFileName(number, chart.LoadedSymbol, chart.Period, 1);
        // For example, an existing "1001BHP_D01.ACT" makes this chart "1001BHP_D02.ACT".
        while (platform::fileExists(paths::resolve(paths::join(folder, name)))) {
            // The two digits before ".ACT" count on, so 99 goes on as 100.
            const std::size_t at = name.size() - 6;
            char digits[16];
            std::snprintf(digits, sizeof digits, "%02d", std::stoi(name.substr(at, 2)) + 1);
            name = name.substr(0, at) + digits + ".ACT";
        }
        // A chart without a Save action is still listed in the workspace, but no file is written
        // for it.
        if (chart.Save)
            chart.Save(paths::join(folder, name));
        contents += WorkspaceWindowLine(chart) + "\r\n" + name + "\r\n";
        ++saved;
    }
    // The counter is stored even when no chart is saved, so the next save uses a new number.
    platform::ini::writeString(ini, "Files", "WS Number", std::to_string(number));
    // The workspace file is left untouched when no chart was listed.
    if (saved > 0 && !platform::writeFileAtomic(path, contents)) {
        platform::Beep();
        platform::MsgBox("The workspace file " + path + " could not be written.", platform::MB_Critical,
                         "Save Workspace");
    }
    return saved;
}

int SaveAllChartsToWorkspace(const std::string& path)
{
    auto& table = displayScreens();
    std::vector<WorkspaceChart> charts;
    // Windows are taken in the table's open-screen order; a number with no window is skipped.
    for (int16_t n : table.openScreens()) {
        frmDisplayScreen* window = table.DisplayScreen(n);
        if (!window)
            continue;
        WorkspaceChart chart;
        const ChartState& state = window->state();
        chart.ActiveFileType = state.ActiveFileType;
        chart.LoadedSymbol = state.LoadedSymbol;
        chart.Period = state.Header.Period;
        // The sub-window that holds the chart in the main window's area.
        const QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
        // NormalState is false when the frame is minimised or maximised, which makes its window
        // line carry no geometry.
        chart.NormalState = !(frame->isMinimized() || frame->isMaximized());
        const QRect geometry = frame->geometry();
        // Frame pixels are stored as twips, at 15 twips per pixel.
        chart.Left = int32_t(platform::twipsFromPixels(geometry.x()));
        chart.Top = int32_t(platform::twipsFromPixels(geometry.y()));
        chart.Width = int32_t(platform::twipsFromPixels(geometry.width()));
        chart.Height = int32_t(platform::twipsFromPixels(geometry.height()));
        // The program's SimChartScreen is cleared while this window saves and put back afterwards,
        // so a simulated chart open elsewhere is left as it was.
        chart.Save = [window](const std::string& file) {
            ActiveChartGlobals& globals = activeChartGlobals();
            const int16_t sim = globals.SimChartScreen;
            globals.SimChartScreen = 0;
            std::string name = file;
            int16_t isRec = 0;
            int16_t hold = -1;
            window->activeCharts().SaveActiveChart(name, "#", isRec, hold);
            globals.SimChartScreen = sim;
        };
        charts.push_back(std::move(chart));
    }
    return SaveAllChartsToWorkspace(path, charts);
}

std::optional<std::vector<QuarterPoint>> QuarterlyHistorySeries(const std::string& path)
{
    // The check is case-insensitive and ignores surrounding spaces.
    if (!platform::text::iendsWith(platform::text::trim(path), ".EOD")) {
        platform::MsgBox("Only EOD files can displayed quarter by quarter charts.", platform::MB_Critical,
                         "Invalid Chart");
        return std::nullopt;
    }
    const std::string file = paths::resolve(paths::fromStored(platform::text::trim(path)));
    EodHeader header{};
    ReadEODHeaderRecord(file.c_str(), &header);
    const auto first = int32_t(header.FirstDate);
    const auto last = int32_t(header.LastDate);
    // About one point per 90 of date difference plus 10 spare, so a difference of 3600 allows at
    // most 50 points.
    const int64_t room = platform::roundHalfEven((last - first) / 90.0 + 10);
    // Room falls below 1 only when the header's last date lies well before its first.
    if (room < 1) {
        platform::Beep();
        platform::MsgBox("There is no data chart for this code.", platform::MB_Critical, "Chart Error");
        return std::nullopt;
    }
    std::vector<QuarterPoint> series;
    // The series starts at 30 March of the first date's year, even when that is earlier than the
    // first date.
    int year = DateFunctions::SplitDate(first).year;
    int month = 3;
    while (int64_t(series.size()) < room) {
        // Each point is the close read for that date; the walk stops after the last date or once
        // room is reached.
        const int32_t date = DateFunctions::MakeDate(year, month, 30);
        if (date > last)
            break;
        PriceBar bar{};
        ReadEODDataRecordByDate(file.c_str(), date, &bar);
        series.push_back({double(date), double(bar.Close)});
        // The months go 3, 6, 9, 12, then back to 3 of the next year.
        month += 3;
        if (month > 12) {
            month = 3;
            ++year;
        }
    }
    return series;
}

} // namespace chart
