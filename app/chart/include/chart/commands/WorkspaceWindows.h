#pragma once
// The workspace's view of the chart windows open in the window table: each
// as a WorkspaceChart (Workspaces.h) with its frame's place and a way to
// save it.

#include <chart/files/Workspaces.h>

#include <string>
#include <vector>

namespace chart {

// The chart windows open in the window table, in table order.
std::vector<WorkspaceChart> OpenWorkspaceCharts();
// SaveAllChartsToWorkspace for the chart windows open in the window table.
int SaveAllChartsToWorkspace(const std::string& path);

} // namespace chart
