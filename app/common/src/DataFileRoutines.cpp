/*
 * Loads saved workspaces, splits delimited text into fields and starts the external data manager.
 * ReadWorkspaceFile parses a workspace file into chart paths and, in versioned files, window
 * layouts; OpenWorkspaceFile opens each chart through the main window link, then places the opened
 * windows by their layouts and names any missing charts in one message. splitFields fills a
 * fixed-size field list, which SplitTextToFields stores in programState().TextFields.
 * RunDataManager refuses to start while the recorded data manager process is alive and on Mondays
 * may offer a cleanup run first.
 */
#include <common/DataFileRoutines.h>

#include <common/DateFunctions.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include "TextHelpers.h"

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/records.h>
#include <platform/shell.h>
#include <platform/text.h>
#include <platform/twips.h>


#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QWidget>

#include <algorithm>
#include <array>

namespace DataFileRoutines {

namespace Internal {

namespace {

constexpr const char* kDataManagerProgram = "TQ-RizuVorovod";
constexpr int kMonday = 2;
constexpr std::size_t kManyDataFiles = 15000;
constexpr std::size_t kManyOptionFiles = 25000;

// Rounding is half to even, so 2.5 pixels become 2 and 3.5 become 4.
int pixels(double twips)
{
    return static_cast<int>(platform::roundHalfEven(platform::pixelsFromTwips(twips)));
}

// layout[0] is a flag the caller checks; entries 1 to 4 are left, top, width and height in twips.
void placeChartWindow(int screen, const std::array<double, 5>& layout)
{
    const auto& link = mainWindowLink();
    QWidget* window = link.DisplayScreen ? link.DisplayScreen(screen) : nullptr;
    if (!window)
        return;
    // The stored place and size are those of the chart's frame in the main
    // window's chart area, as the workspace was saved from.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        window = frame;
    // Maximised and minimised states are cleared first so the stored geometry applies to a normal
    // window.
    window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    window->setGeometry(pixels(layout[1]), pixels(layout[2]), pixels(layout[3]), pixels(layout[4]));
}

bool dataManagerRunning()
{
    MainIni::ScopedIniSection section("RizuVorovod");
    const std::string stored = MainIni::ReadINI("Data Mngr Running", "0");
    // The stored value is read as a leading number limited to 0..INT64_MAX, so the default "0"
    // gives pid 0; the process must match both pid and program name.
    const auto pid = platform::wholePart(platform::text::leadingNumber(stored), 0, INT64_MAX);
    return platform::isProcessAlive(pid, kDataManagerProgram);
}

bool startDataManager(const std::string& program, const std::string& argument)
{
    // The data manager finds its own files relative to the program folder.
    const std::string& folder = programState().ProgramFolder;
    // An empty program folder is passed on as it is rather than resolved.
    if (platform::startProgram(program, {argument}, folder.empty() ? folder : platform::paths::resolve(folder)))
        return true;
    platform::Beep();
    platform::MsgBox("The Data Manager program can not be found or is not responding.", platform::MB_Critical,
                     "RizuVorovod Error");
    return false;
}

std::size_t countDataFiles(const std::string& folder)
{
    return platform::paths::list(platform::paths::resolve(folder), "*.EOD").size();
}

} // namespace

std::vector<std::string> splitFields(const std::string& text, int maxFields, const std::string& delimiter,
                                     int& lastIndex)
{
    // The result always has maxFields entries, unused ones empty, and lastIndex is the last one
    // written. E.g. "a,,b" with 8 fields gives "a", ",", "b" and five empty entries, with
    // lastIndex 2; once maxFields fields are taken, the rest of the text is dropped.
    lastIndex = 0;
    if (maxFields < 1)
        return {};
    std::vector<std::string> fields(static_cast<std::size_t>(maxFields));
    if (delimiter.empty()) {
        fields[0] = text;
        return fields;
    }
    std::size_t start = 0;
    int index = 0;
    while (start < text.size()) {
        const std::size_t at = text.find(delimiter, start);
        const std::size_t end = at == std::string::npos ? text.size() : at;
        // An empty field keeps one character: the delimiter's first.
        const std::size_t length = std::max<std::size_t>(end - start, 1);
        fields[static_cast<std::size_t>(index)] = text.substr(start, length);
        lastIndex = index;
        if (at == std::string::npos || ++index >= maxFields)
            break;
        start = at + delimiter.size();
    }
    return fields;
}

std::string optionFolderOf(const std::string& dataFolder)
{
    std::string folder = dataFolder;
    // Every path part whose first three letters are ASX in any case gets OPT instead, e.g.
    // C:\Data\ASX\EOD gives C:\Data\OPT\EOD; a part such as ASXFOO becomes OPTFOO too.
    for (std::size_t i = 0; i + 3 < folder.size(); ++i) {
        if ((folder[i] == '/' || folder[i] == '\\') &&
            platform::text::iequals(std::string_view(folder).substr(i + 1, 3), "ASX"))
            folder.replace(i + 1, 3, "OPT");
    }
    return folder;
}

void runDataManager(std::string& parameter, const std::string& program)
{
    auto& state = programState();
    if (dataManagerRunning()) {
        platform::Beep();
        platform::MsgBox("The Data Manager is running. Close the Data Manager and try again.", platform::MB_Critical,
                         "Data Manager Error");
        return;
    }
    // The parameter is a reference, so the caller's blank string is replaced as well.
    if (platform::text::trim(parameter).empty())
        parameter = "OK2Run";

    // Only on Mondays do too many end-of-day files in the data folder or its option folder prompt
    // for cleanup; accepting starts the manager with argument 9 instead of the parameter and
    // leaves DataManagerStarted unchanged.
    if (DateFunctions::Weekday(state.TodaySerial) == kMonday &&
        (countDataFiles(state.CurrentDataPath) > kManyDataFiles ||
         countDataFiles(optionFolderOf(state.CurrentDataPath)) > kManyOptionFiles)) {
        platform::Beep();
        const int answer = platform::MsgBox(
            "The data monitor has detected many inactive stocks.\r\nDo you wish to clean the data service now?",
            platform::MB_YesNo + platform::MB_Question, "Find Non Trading Stocks");
        if (answer == platform::IDYES) {
            startDataManager(program, "9");
            return;
        }
    }

    startDataManager(program, parameter);
    state.DataManagerStarted = true;
}

} // namespace Internal

std::optional<WorkspaceContents> ReadWorkspaceFile(const std::string& path, const std::string& workspaceFolder)
{
    // Returns nullopt for an unreadable or empty file, or when either list would exceed
    // kMaxWorkspaceCharts entries.
    const auto lines = CommonInternal::ReadTextLines(platform::paths::resolve(path));
    if (!lines || lines->empty())
        return std::nullopt;

    WorkspaceContents contents;
    contents.versioned = platform::text::upper(platform::text::trim(lines->front())).find("VER") != std::string::npos;
    for (std::size_t i = contents.versioned ? 1 : 0; i < lines->size(); ++i) {
        const std::string& line = (*lines)[i];
        const bool layoutLine = contents.versioned && (i % 2 == 1);
        auto& list = layoutLine ? contents.layouts : contents.charts;
        if (list.size() >= static_cast<std::size_t>(kMaxWorkspaceCharts))
            return std::nullopt;
        // A chart named by no plain name (a NUL would cut it short and open
        // another chart) stays in its place as a chart that is missing.
        if (layoutLine) {
            list.push_back(line);
        } else if (contents.versioned) {
            const std::string name = platform::paths::fileName(line);
            // Versioned files keep only the chart's file name and look for it in the workspace
            // folder.
            list.push_back(platform::paths::isPlainName(name) ? platform::paths::join(workspaceFolder, name)
                                                              : std::string());
        } else {
            const bool controls = std::any_of(line.begin(), line.end(),
                                              [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
            // Unversioned lines are full stored paths; any control character makes the entry
            // empty.
            list.push_back(controls ? std::string() : platform::paths::fromStored(line));
        }
    }
    return contents;
}

int64_t WorkspaceNumber()
{
    // The counter is the leading number of the stored value, 1000 when the key is absent.
    const std::string stored =
        platform::ini::readString(programState().MainIniPath, "Files", "WS Number", "1000", 10);
    return static_cast<int64_t>(platform::text::leadingNumber(stored));
}

// Turns a chart file named number, code, underscore, period letter and at least two digits, then
// .ACT, into "code (Period)". With a counter of 1234, 1234BHP_D01.ACT gives BHP (Daily), and with
// 1000, 10003PL_W05.ACT gives 3PL (Weekly); any other shape gives an empty string.
std::string WorkspaceChartTitle(const std::string& fileName)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!platform::text::iendsWith(fileName, ".ACT"))
        return {};
    const std::string stem = fileName.substr(0, fileName.size() - 4);
    const auto bar = stem.rfind('_');
    if (bar == std::string::npos || stem.size() - bar < 4 ||
        !std::all_of(stem.begin() + static_cast<std::ptrdiff_t>(bar) + 2, stem.end(), isDigit))
        return {};
    const char letter = platform::text::upper(std::string_view(stem).substr(bar + 1, 1)).front();
    const char* const period = letter == 'D' ? "Daily" : letter == 'W' ? "Weekly" : letter == 'M' ? "Monthly" : nullptr;
    const std::string prefix = stem.substr(0, bar);
    const auto run = static_cast<std::size_t>(
        std::find_if_not(prefix.begin(), prefix.end(), isDigit) - prefix.begin());
    // The number has no more digits than the counter has now, so the digits
    // a code begins with (3PL) stay the code's.
    const std::size_t numberDigits =
        std::min(run, std::to_string(std::max<int64_t>(WorkspaceNumber(), 1000)).size());
    if (!period || numberDigits == 0 || numberDigits >= prefix.size())
        return {};
    return prefix.substr(numberDigits) + " (" + period + ")";
}

std::string MissingWorkspaceChartsMessage(const std::string& names)
{
    std::string text = "Some charts were missing and could not be loaded. You will need to re-save this workspace.";
    if (!names.empty())
        text += "\r\nNot found: " + names + ".";
    return text;
}

bool OpenWorkspaceFile(const std::string& path)
{
    auto& state = programState();
    const auto contents = ReadWorkspaceFile(path, state.WorkspaceFolder);
    if (!contents)
        return false;

    const auto& link = mainWindowLink();
    std::vector<int> screens(contents->charts.size(), 0);
    int missing = 0;
    std::string missingNames;
    bool kept = false;
    // ChartSet(true) and OpeningWorkspacePath bracket the chart loading and are both reset after
    // it, however the loop ends.
    if (!contents->charts.empty()) {
        state.OpeningWorkspacePath = platform::text::trim(path);
        if (link.ChartSet)
            link.ChartSet(true);
        // A missing file leaves its screen at 0 and is named by its title when WorkspaceChartTitle
        // recognises it, else by its file name; an empty entry counts as missing but is not named.
        for (std::size_t i = 0; i < contents->charts.size() && !kept; ++i) {
            const std::string chart = platform::paths::resolve(contents->charts[i]);
            if (!platform::fileExists(chart)) {
                ++missing;
                if (!chart.empty()) {
                    const std::string file = platform::paths::fileName(chart);
                    const std::string title = WorkspaceChartTitle(file);
                    missingNames += (missingNames.empty() ? "" : ", ") + (title.empty() ? file : title);
                }
            }
            else if (link.SetupActiveChart)
                screens[i] = link.SetupActiveChart(chart);
            // The user would not close a chart window for the workspace:
            // the opening ends with what it opened so far.
            kept = screens[i] < 0;
        }
        if (link.ChartSet)
            link.ChartSet(false);
        state.OpeningWorkspacePath.clear();
    }

    // A layout is applied only when its chart opened with a positive screen; a layout whose first
    // value is 1 stops the placing of it and every later window.
    for (std::size_t i = 0; i < contents->layouts.size(); ++i) {
        int last = 0;
        const auto fields = Internal::splitFields(contents->layouts[i], 8, ",", last);
        std::array<double, 5> layout{};
        for (std::size_t f = 0; f < layout.size(); ++f)
            layout[f] = platform::text::leadingNumber(fields[f]);
        if (layout[0] == 1)
            break;
        if (i < screens.size() && screens[i] > 0)
            Internal::placeChartWindow(screens[i], layout);
    }

    // True only when no chart was missing and the opening was not cut short; missing charts give
    // one message listing them and false.
    if (missing == 0)
        return !kept;
    platform::Beep();
    platform::MsgBox(MissingWorkspaceChartsMessage(missingNames), platform::MB_Critical, "File Error");
    return false;
}

// The style sheet starts with a 32-bit float version and a 16-bit chart type; DefaultChartType
// changes only when both read and the type is 1 to 6, and a bad index, missing file or short read
// leaves it as it was.
void GetStyleSheetChartType(int index)
{
    auto& state = programState();
    // The list is 1-based like every file list of the program: entry 0 is empty.
    if (index < 1 || static_cast<std::size_t>(index) >= state.StyleSheetNames.size())
        return;
    const std::string file = platform::paths::resolve(platform::paths::join(
        {state.ProgramFolder, "StyleSheets", platform::text::trim(state.StyleSheetNames[static_cast<std::size_t>(index)])}));
    if (!platform::fileExists(file))
        return;
    const auto bytes = platform::readFile(file);
    if (!bytes)
        return;
    platform::ByteReader in(*bytes);
    in.f32(); // the style sheet's version
    const int16_t chartType = in.i16();
    if (in.ok() && chartType >= 1 && chartType <= 6)
        state.DefaultChartType = chartType;
}

void RunDataManager(std::string& parameter)
{
    // The data manager is looked for beside the running executable, not in the program folder.
    const std::string program =
        platform::paths::join(QCoreApplication::applicationDirPath().toStdString(), Internal::kDataManagerProgram);
    Internal::runDataManager(parameter, program);
}

// The return is the index of the last field filled, so a line of three fields returns 2.
int16_t SplitTextToFields(const std::string& text, int16_t maxFields, const std::string& delimiter)
{
    int last = 0;
    programState().TextFields = Internal::splitFields(text, maxFields, delimiter, last);
    return static_cast<int16_t>(last);
}

} // namespace DataFileRoutines
