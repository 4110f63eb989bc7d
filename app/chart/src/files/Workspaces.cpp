/*
 * Saves a set of open charts as a workspace. Each chart writes its own .ACT file beside the
 * workspace file, and the workspace file lists a window line and a file name for each chart
 * written. WriteWorkspace names the chart files from a workspace number kept in the main INI file
 * and writes the list atomically. If the list can't be written, it removes the chart files it
 * wrote. Only after a successful write does it record the number and delete chart files that the
 * overwritten workspace alone listed. SaveAllChartsToWorkspace filters the charts and asks for
 * confirmation before calling it, and QuarterlyHistorySeries samples an EOD file's closes once a
 * quarter.
 */
#include <chart/files/Workspaces.h>

#include <chart/files/ActiveCharts.h>

#include <common/DataFileRoutines.h>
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

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstdio>

namespace chart {

namespace paths = platform::paths;

bool WorkspaceEligible(const WorkspaceChart& chart)
{
    // Only ordinary charts qualify, and not those whose trimmed, upper-cased symbol contains
    // DEDURU.
    return chart.ActiveFileType == ActiveKind::Ordinary &&
           platform::text::upper(platform::text::trim(chart.LoadedSymbol)).find("DEDURU") == std::string::npos;
}

std::string WorkspacePeriodText(float period)
{
    // A period of 1 gives Daily, 5 gives Weekly, and any other value gives Monthly.
    return period == 1.0f ? "Daily" : period == 5.0f ? "Weekly" : "Monthly";
}

std::string ZoomedChartsNotSavedMessage(const std::vector<std::string>& charts)
{
    std::string names;
    // For BHP (Daily) and CBA (Weekly) this builds "BHP (Daily), CBA (Weekly)", and the sentence
    // ends in "them." because there are two charts.
    for (const std::string& chart : charts)
        names += (names.empty() ? "" : ", ") + chart;
    return std::string(kZoomedNotSavedMessage) + "\r\nNot saved in this workspace: " + names +
           ". Zoom out and save the workspace again to keep " + (charts.size() == 1 ? "it." : "them.");
}

std::string WorkspaceWindowLine(const WorkspaceChart& chart)
{
    // A chart not in its normal window state gets flag 1 and zero geometry. Otherwise the line is
    // flag 0 followed by left, top, width and height.
    if (!chart.NormalState)
        return "1,0,0,0,0";
    return "0," + std::to_string(chart.Left) + "," + std::to_string(chart.Top) + "," + std::to_string(chart.Width) +
           "," + std::to_string(chart.Height);
}

std::string WorkspaceChartFileName(int64_t number, const std::string& symbol, float period, int counter)
{
    std::string code = platform::text::upper(platform::text::trim(symbol));
    // A code never names a folder: the file stays beside the workspace.
    std::replace_if(code.begin(), code.end(), [](char c) { return c == '/' || c == '\\' || c == ':'; }, '_');
    const char letter = period == 1.0f ? 'D' : period == 5.0f ? 'W' : 'M';
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", counter);
    // Number 12, symbol " bhp ", period 5 and counter 1 give "12BHP_W01.ACT". Counter 123 gives
    // "W123", because %02d only pads and never truncates.
    std::string name = std::to_string(number) + code + "_" + letter + digits + ".ACT";
    // A NUL or another control character of a file's header would end the
    // name early on its way to the system, or make one nobody can type.
    return paths::isPlainName(name) ? name : std::string();
}

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    // Only the file-name parts are compared, ignoring case, so the same name under different
    // folders matches.
    return platform::text::iequals(paths::fileName(a), paths::fileName(b));
}

// The chart files in folder that the workspace file at path lists under the
// workspace rule, which the workspace saved there made; nothing for the
// older form, whose full paths may lead anywhere.
std::vector<std::string> ownChartFiles(const std::string& path, const std::string& folder)
{
    std::vector<std::string> files;
    const auto contents = DataFileRoutines::ReadWorkspaceFile(path, folder);
    // An unreadable or unversioned workspace yields nothing, so none of its files is ever deleted.
    if (!contents || !contents->versioned)
        return files;
    // Only names from which WorkspaceChartTitle can build a title count as made by the workspace
    // rule.
    for (const std::string& chart : contents->charts)
        if (!chart.empty() && !DataFileRoutines::WorkspaceChartTitle(paths::fileName(chart)).empty())
            files.push_back(chart);
    return files;
}

// Whether another workspace file of folder than the one at path lists the
// chart file (a copy of a workspace file lists the same charts).
bool listedElsewhere(const std::string& chart, const std::string& path, const std::string& folder)
{
    const std::string target = paths::resolve(path);
    const std::string file = paths::resolve(chart);
    for (const std::string& name : paths::list(folder, "*.WSP")) {
        const std::string other = paths::join(folder, name);
        // The workspace being saved is skipped, matched by resolved path.
        if (paths::resolve(other) == target)
            continue;
        const auto contents = DataFileRoutines::ReadWorkspaceFile(other, folder);
        // A workspace that cannot be read may list it.
        if (!contents)
            return true;
        for (const std::string& listed : contents->charts)
            if (!listed.empty() && paths::resolve(listed) == file)
                return true;
    }
    return false;
}

} // namespace

int WriteWorkspace(const std::string& path, const std::vector<WorkspaceChart>& charts)
{
    const std::string& ini = programState().MainIniPath;
    // Every file name of this save uses the same next number. The number is stored in the INI file
    // only after the workspace file is written, so a failed save doesn't use it up.
    const int64_t number = DataFileRoutines::WorkspaceNumber() + 1;
    const std::string folder = paths::parent(path);
    // What a workspace saved over names now: the charts it alone lists go
    // with it, as nothing would name them afterwards.
    const std::vector<std::string> older = ownChartFiles(path, folder);
    std::string contents = "Ver 2.00\r\n";
    int tried = 0;
    std::vector<std::string> names;
    std::vector<std::string> written;
    std::vector<std::string> zoomed;
    // At most kMaxWorkspaceFileCharts charts are taken, in input order. The stable sort by
    // StackingPlace keeps that order for ties, so the list is written in stacking order.
    std::vector<WorkspaceChart> stacked(charts.begin(),
                                        charts.begin() + std::min<std::ptrdiff_t>(std::ssize(charts),
                                                                                   kMaxWorkspaceFileCharts));
    std::stable_sort(stacked.begin(), stacked.end(), [](const WorkspaceChart& a, const WorkspaceChart& b) {
        return a.StackingPlace < b.StackingPlace;
    });
    for (const WorkspaceChart& chart : stacked) {
        // The workspace lists only the charts whose files were written;
        // those that were not are named to the user (the chart's save names
        // its own failure).
        if (chart.Zoomed) {
            // A zoomed chart counts as tried but gets neither a file nor a reserved name.
            ++tried;
            zoomed.push_back(platform::text::upper(platform::text::trim(chart.LoadedSymbol)) + " (" +
                             WorkspacePeriodText(chart.Period) + ")");
            continue;
        }
        // A name is taken once: by a file already there or by a chart of
        // this workspace, saved or not.
        const auto inUse = [&](const std::string& name) {
            return platform::fileExists(paths::resolve(paths::join(folder, name))) ||
                   std::any_of(names.begin(), names.end(),
                               [&name](const std::string& t) { return platform::text::iequals(t, name); });
        };
        std::string name = WorkspaceChartFileName(number, chart.LoadedSymbol, chart.Period, 1);
        // A symbol that yields no plain file name is skipped and doesn't count as tried.
        if (name.empty())
            continue;
        int counter = 1;
        // The counter rises from 1 until a name is free. Two BHP daily charts, for example, get
        // _D01 and _D02.
        while (inUse(name))
            name = WorkspaceChartFileName(number, chart.LoadedSymbol, chart.Period, ++counter);
        names.push_back(name);
        ++tried;
        const std::string file = paths::join(folder, name);
        if (chart.Save && chart.Save(file)) {
            written.push_back(file);
            contents += WorkspaceWindowLine(chart) + "\r\n" + name + "\r\n";
        }
    }
    if (!zoomed.empty()) {
        platform::Beep();
        platform::MsgBox(ZoomedChartsNotSavedMessage(zoomed), platform::MB_Exclamation, kSaveActiveTitle);
    }
    const auto notWritten = [&path](const std::string& why) {
        platform::Beep();
        platform::MsgBox("The workspace file " + path + " was not written: " + why + ".", platform::MB_Critical,
                         "Save Workspace");
    };
    if (written.empty()) {
        // When no chart was tried, nothing was attempted, so no message is shown.
        if (tried > 0)
            notWritten("none of its charts could be saved");
        return 0;
    }
    if (!platform::writeFileAtomic(path, contents)) {
        // errno is read before the removals and the message box can change it.
        const int error = errno;
        // Nothing names the charts saved for it.
        for (const std::string& file : written)
            platform::removeFile(file);
        notWritten(platform::writeErrorText(path, error));
        return 0;
    }
    platform::ini::writeString(ini, "Files", "WS Number", std::to_string(number));
    // An old chart file is deleted only when no new file has the same name and no other workspace
    // file in the folder lists it.
    for (const std::string& file : older) {
        const bool kept = std::any_of(written.begin(), written.end(),
                                      [&file](const std::string& w) { return sameName(w, file); });
        if (!kept && !listedElsewhere(file, path, folder))
            platform::removeFile(paths::resolve(file));
    }
    // The result is the number of chart files written and listed; 0 means no workspace file was
    // written.
    return int(written.size());
}

int SaveAllChartsToWorkspace(const std::string& path, const std::vector<WorkspaceChart>& charts)
{
    std::vector<WorkspaceChart> eligible;
    std::copy_if(charts.begin(), charts.end(), std::back_inserter(eligible), WorkspaceEligible);
    const auto count = eligible.size();
    if (count == 0)
        return 0;
    // Over the limit nothing is saved, instead of WriteWorkspace quietly cutting the extra charts.
    if (count > std::size_t(kMaxWorkspaceFileCharts)) {
        platform::Beep();
        platform::MsgBox("A workspace can hold at most " + std::to_string(kMaxWorkspaceFileCharts) + " charts, and " +
                             std::to_string(count) + " are open. Close some charts and save the workspace again.",
                         platform::MB_Critical, "Save Workspace");
        return 0;
    }
    if (platform::MsgBox("About to save all " + std::to_string(count) + " charts in this workspace. Continue?",
                         platform::MB_YesNo + platform::MB_Question, "Save Workspace") != platform::IDYES)
        return 0;
    return WriteWorkspace(path, eligible);
}

std::optional<std::vector<QuarterPoint>> QuarterlyHistorySeries(const std::string& path)
{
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
    // The room is an upper bound on the number of points: about one per 90 days, plus 10. Dates
    // 900 days apart give 900 / 90 + 10 = 20.
    const int64_t room = platform::roundHalfEven((last - first) / 90.0 + 10);
    // This happens only when LastDate lies far enough before FirstDate for the estimate to round
    // below one.
    if (room < 1) {
        platform::Beep();
        platform::MsgBox("There is no data chart for this code.", platform::MB_Critical, "Chart Error");
        return std::nullopt;
    }
    std::vector<QuarterPoint> series;
    int year = DateFunctions::SplitDate(first).year;
    // Points fall on the 30th of March, June, September and December, starting in March of the
    // first date's year, and stop once a date passes LastDate.
    int month = 3;
    while (int64_t(series.size()) < room) {
        const int32_t date = DateFunctions::MakeDate(year, month, 30);
        if (date > last)
            break;
        PriceBar bar{};
        ReadEODDataRecordByDate(file.c_str(), date, &bar);
        // The bar starts zeroed, so if the lookup leaves it untouched the close stored is 0.
        series.push_back({double(date), double(bar.Close)});
        month += 3;
        if (month > 12) {
            month = 3;
            ++year;
        }
    }
    return series;
}

} // namespace chart
