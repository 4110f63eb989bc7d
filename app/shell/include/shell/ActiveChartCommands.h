#pragma once
// The decisions behind the main window's active-chart, style-sheet and
// history-range commands, kept apart from the window so that they are tested
// without one: the file name a dialog's choice becomes, where an active
// chart's data file is, and the chart request a history-window range makes.
// The commands themselves are main-window methods (ActiveChartCommands.cpp,
// SaveCharts.cpp, MainWindowMethods.cpp).

#include <cstdint>
#include <optional>
#include <string>

namespace ActiveChartCommands {

// The file a dialog's choice names: its folder as chosen, then the title
// cut at its first ".", "!" after a reserved device name, "." and the
// extension ("/d/My.Charts/My.Chart.act", "ACT" gives "/d/My.Charts/My.ACT";
// "CON" gives "CON!.ACT"). Only the title is cut, so a folder whose name
// holds a point keeps it. Empty when no name can be made (an empty title).
// A file to open (opening) keeps a title that already ends in "." and the
// extension whole: "My.Chart.act" is that chart, not My.ACT.
std::string ChosenFileName(const std::string& chosen, const std::string& extension, bool opening = false);

// Where an active chart's data file is. The stored path is expanded ("%"
// the install folder); when it names no file, a file of the same name in
// the market folder is the candidate.
enum class DataFileState {
    Present,    // the stored path names a file
    Moved,      // it does not, but the candidate does
    Missing,    // neither does
    Unreadable, // the file is not an active chart this program reads
};
struct DataFileLocation {
    DataFileState State = DataFileState::Unreadable;
    std::string StoredPath; // expanded and trimmed, as the messages name it
    std::string Candidate;  // the market folder's file (Moved only)
};
DataFileLocation LocateActiveChartData(const std::string& activeChartFile, const std::string& marketFolder);

// The extension and file pattern a chart of an active-file kind saves as:
// 1 "REC", 2 "PAC", anything else "ACT".
std::string SaveExtension(uint8_t activeFileType);

// A text the history window or the outside report window wrote into the
// main window's notify box.
struct HistoryNotice {
    int Code = 0;         // 1 a range, 101 history window closed, 103 report window closed
    int32_t Start = 0;    // code 1: date serials, in either order
    int32_t End = 0;
    bool NewWindow = false;
    float Period = 1;     // 5 weekly, 21.25 monthly, else 1
    int32_t Left = 0;     // code 103: where the report window was
    int32_t Top = 0;
};
// nullopt for an empty text.
std::optional<HistoryNotice> ParseHistoryNotice(const std::string& text);

// The bars a range loads: the weekdays from start to end (both included)
// divided by the period, at most 1500; for monthly bars the months the
// range crosses.
int32_t HistoryBarCount(int32_t start, int32_t end, float period);

// Fills programState().ChartRequest for a code-1 range of the data file: the
// range is put in order and kept inside the file's dates, an end of 0 or at
// the last date runs to the latest data (no fixed range), load mode 2.
// False, leaving the request alone, when the file's header cannot be read.
bool PrepareHistoryRequest(const HistoryNotice& notice, const std::string& dataFile);

} // namespace ActiveChartCommands
