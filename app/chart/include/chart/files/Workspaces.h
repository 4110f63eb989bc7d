#pragma once
// Saving every ordinary open chart as an active chart next to a workspace
// file (".WSP") that lists them with their window positions, and the
// quarterly history series of an end-of-day file. The charts come as
// WorkspaceChart values; WorkspaceWindows.h makes them from the open chart
// windows.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace chart {

// One open chart window as the workspace saver sees it.
struct WorkspaceChart {
    uint8_t ActiveFileType = 0;
    std::string LoadedSymbol;
    float Period = 1;
    // Not maximised: a minimised chart is listed at the place it restores
    // to, as the file has one state for minimised and maximised.
    bool NormalState = true;
    int32_t Left = 0; // twips
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    // What the choosing window lists: the chart's type, its data file and
    // its number in the window table.
    int16_t ChartType = 0;
    std::string SourceFile;
    int16_t ScreenNumber = 0;
    // A zoomed chart cannot be saved as an active chart.
    bool Zoomed = false;
    // The window's place from the back of the chart area's stack: the
    // reader opens charts in file order, each in front of those before, so
    // the file lists them back to front.
    int StackingPlace = 0;
    // Saves the chart as an active chart at the full path given, without
    // comments, questions or the simulated-chart refusal; true when saved.
    std::function<bool(const std::string& path)> Save;
};

// The most charts a workspace file holds.
inline constexpr int kMaxWorkspaceFileCharts = 12;

// What the user is told of the zoomed charts a workspace save could not
// keep, each named by its code and period word ("BHP (Daily)").
std::string ZoomedChartsNotSavedMessage(const std::vector<std::string>& charts);

// Whether a chart may go into a workspace: an ordinary chart (not from a
// portfolio, a market report, an automatic save, a temporary or simulated
// chart) whose code is not a DedUru one.
bool WorkspaceEligible(const WorkspaceChart& chart);

// The period word of a chart: "Daily" (1), "Weekly" (5), else "Monthly".
std::string WorkspacePeriodText(float period);

// "0,left,top,width,height" for a window in normal state, else "1,0,0,0,0".
std::string WorkspaceWindowLine(const WorkspaceChart& chart);

// The active chart's file name: number, code, "_", D/W/M, counter, ".ACT";
// a separator of the code becomes "_". Empty when the code would still not
// make a plain file name (a control character, such as a NUL from a file's
// header): that chart is left out of the workspace.
std::string WorkspaceChartFileName(int64_t number, const std::string& symbol, float period, int counter);

// Writes workspace number "WS Number" + 1 at path: saves each chart given
// (the first 12) beside it and lists those it saved, back to front by their
// stacking places (charts of one place in the order given), so that the
// chart in front reopens in front. Zoomed charts, which cannot be saved,
// are named to the user at once; a chart whose save failed has said so
// itself. The number is taken only when the workspace file was written,
// which needs at least one chart saved. A workspace written over an older
// one removes the chart files of the workspace naming that the older one
// listed and the new one does not, unless another workspace file of the
// folder lists them. Answers the charts saved; 0 when nothing was written,
// after a message naming the workspace file and why ("none of its charts
// could be saved", or the write's reason, when the chart files saved for it
// go again).
int WriteWorkspace(const std::string& path, const std::vector<WorkspaceChart>& charts);

// Saves the eligible charts into the workspace's folder and writes the
// workspace file at path, after the user agreed. More than 12 eligible
// charts are refused with a message. The charts saved; 0 when there was
// none or the user declined.
int SaveAllChartsToWorkspace(const std::string& path, const std::vector<WorkspaceChart>& charts);

// The quarter-end series of an end-of-day file: the date (30 March, June,
// September and December from the year of the first date) and the close
// on it. nullopt after a message for a file that is not an .EOD file or
// has no data.
struct QuarterPoint {
    double Date = 0;
    double Close = 0;
};
std::optional<std::vector<QuarterPoint>> QuarterlyHistorySeries(const std::string& path);

} // namespace chart
