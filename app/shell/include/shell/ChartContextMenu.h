#pragma once
// The chart context menu: the main window's hidden menu "MMFloat" pops up
// when the right button is released on a chart pane with no drawing tool
// armed and nothing selected; its 27 entries (MnuFloat(0) to (26)) act on
// the current chart window through mdiMainStartup::MnuFloat_Click. The
// decisions are plain functions here.

#include <cstdint>
#include <string>

namespace ChartContextMenu {

inline constexpr int kEntryCount = 27;
// The data crosshair leaves the menu available; the zoom tool, armed by
// "Zoom In", ends itself once its drag is done.
inline constexpr int16_t kDataCrosshairTool = 23;
inline constexpr int16_t kZoomInTool = 4;

// Whether a button release on display area `area` pops the menu: the right
// button (2) on the price, indicator, histogram or volume pane (0 to 3),
// no tool armed but the data crosshair, no text and no line selected.
bool PopsUp(int area, int button, int16_t toolMode, bool textSelected, bool lineSelected);

// A minute-data file (".MIN" anywhere in the name, any case) cannot be
// edited.
bool IsMinuteFile(const std::string& file);

// What "Paste Data to File" does with the copied file and the chart's.
enum class PasteStep {
    NoSource, // nothing was copied: message 1043
    SameFile, // the chart shows the copied file: message 1042
    Ask,      // message 1040, then the copy
};
PasteStep PasteCheck(const std::string& source, const std::string& target);

// The report after a paste that copied no record (a copy that failed).
inline constexpr const char* kNothingCopiedTitle = "Copy Error";
std::string NothingCopiedMessage(const std::string& source, const std::string& target);

} // namespace ChartContextMenu
