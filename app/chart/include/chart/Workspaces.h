#pragma once
// Saving every ordinary open chart as an active chart next to a workspace
// file (".WSP") that lists them with their window positions, and the
// quarterly history series of an end-of-day file.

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
    bool NormalState = true; // neither minimised nor maximised
    int32_t Left = 0;        // twips
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    // Saves the chart as an active chart at the full path given, without
    // comments, questions or the simulated-chart refusal.
    std::function<void(const std::string& path)> Save;
};

// "0,left,top,width,height" for a window in normal state, else "1,0,0,0,0".
std::string WorkspaceWindowLine(const WorkspaceChart& chart);

// The active chart's file name: number, code, "_", D/W/M, counter, ".ACT".
std::string WorkspaceChartFileName(int64_t number, const std::string& symbol, float period, int counter);

// Saves the ordinary charts (not simulated ones) into the workspace's
// folder and writes the workspace file at path, after the user agreed.
// The charts saved; 0 when there was none or the user declined.
int SaveAllChartsToWorkspace(const std::string& path, const std::vector<WorkspaceChart>& charts);
// The same for the chart windows open in the window table.
int SaveAllChartsToWorkspace(const std::string& path);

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
