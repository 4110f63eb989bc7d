#pragma once
// Services of the main program's data-file routines that the main window and
// many other windows call: opening the charts of a workspace file, taking a
// style sheet's chart type as the default, starting the data manager and
// splitting a delimited text into the shared field array.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DataFileRoutines {

inline constexpr int kMaxWorkspaceCharts = 12;

// What a workspace file asks for: the active-chart files in order and, in
// the versioned form ("VER" in the first line), one layout line before each
// chart line ("state,left,top,width,height", twips).
struct WorkspaceContents {
    bool versioned = false;
    std::vector<std::string> charts;
    std::vector<std::string> layouts;
};

// Reads a workspace file. A chart line of the versioned form names its file
// inside workspaceFolder (only the part after the last separator counts); a
// line of the older form is the chart's full path. A name that is no plain
// file name (a NUL or other control character, "..") gives an empty path in
// its place, a chart that is missing. Nothing when the file cannot be read or
// asks for a 13th chart or layout line.
std::optional<WorkspaceContents> ReadWorkspaceFile(const std::string& path, const std::string& workspaceFolder);

// Opens every chart of the workspace that exists in a new chart window and
// puts the windows where the layout lines say, up to the first line whose
// state is 1. True when every chart was found; the missing charts are
// reported once, each by its code and period where its file name follows
// the workspace rule (WorkspaceChartTitle), else by its file name. A file that cannot be read gives false without a message. With the
// chart windows full the user is asked once whether charts may be closed
// for the workspace; No ends the opening there, with false.
bool OpenWorkspaceFile(const std::string& path);
// The report of a workspace's missing charts; names, when not empty, lists
// the charts that were not found.
std::string MissingWorkspaceChartsMessage(const std::string& names);

// "WS Number" of section "Files" of the main INI (read into 10 characters,
// 1000 when missing): the number the last workspace saved took.
int64_t WorkspaceNumber();
// A workspace chart file named by the workspace rule (the workspace's
// number, the chart's code, "_", D, W or M, a counter of two or more digits,
// ".ACT") named as the user knows the chart: "BHP (Daily)" for
// 1003BHP_D01.ACT. The number is taken as at most as many digits as the
// counter has now, so the digits a code begins with stay the code's
// (10033PL_D01.ACT is "3PL (Daily)"). Empty for a name of another form.
std::string WorkspaceChartTitle(const std::string& fileName);

// Makes the chart type stored in the style sheet at position index of
// programState().StyleSheetNames (from 1) the default of the next chart,
// when it is 1 to 6.
void GetStyleSheetChartType(int index);

// Starts the data manager with parameter as its one argument ("OK2Run" when
// it is empty or blank; the caller's text becomes that too). Refuses while
// the data manager is running; on a Monday with a crowded data folder first
// offers the non-trading finder (mode "9").
void RunDataManager(std::string& parameter);

// Splits text at delimiter into programState().TextFields, entries 0 to
// maxFields - 1; an empty field between two delimiters holds the delimiter's
// first character, a delimiter at the very end adds no field, and the text
// after the maxFields-th field is ignored. Returns the index of the last
// field filled (0 for an empty text). An empty delimiter leaves the whole
// text in field 0.
int16_t SplitTextToFields(const std::string& text, int16_t maxFields, const std::string& delimiter);

namespace Internal {

// RunDataManager with the data manager's program file given.
void runDataManager(std::string& parameter, const std::string& program);

// The fields SplitTextToFields stores, and the index of the last one filled.
std::vector<std::string> splitFields(const std::string& text, int maxFields, const std::string& delimiter,
                                     int& lastIndex);

// The option folder that goes with a data folder: every separator followed
// by "ASX" (any case) becomes the separator followed by "OPT".
std::string optionFolderOf(const std::string& dataFolder);

} // namespace Internal

} // namespace DataFileRoutines
