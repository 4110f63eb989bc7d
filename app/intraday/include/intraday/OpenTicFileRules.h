#pragma once
// The decisions of the open-tick-file window and its maintenance panels,
// without the window: the session times of each data type, the days a
// minute file covers, the tick-chart request, the scroll-back file names.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace intraday {

enum class TickDataType { SPI = 0, EMini = 1 };

struct SessionOption {
    const char* caption;
    int minutes; // time of day
};
// Options 0 to 2 of the start and of the end time of a data type.
const std::array<SessionOption, 3>& SessionStarts(TickDataType type);
const std::array<SessionOption, 3>& SessionEnds(TickDataType type);
// Intervals of optTicInterval(0) to (6), and their captions.
inline constexpr std::array<int16_t, 7> kTickIntervals = {1, 5, 10, 15, 30, 3, 7};
// An option index as stored: 0 to 2, anything else the default 1.
int16_t SessionIndex(int16_t stored);

// The Monday-to-Friday days from the first to the last record of a minute
// file, newest first; empty when the file is missing or holds no record.
std::vector<int32_t> AvailableDays(const std::string& path);
// "16-Mar-2009".
std::string DayText(int32_t day);

// The folder of the minute files: the chosen data folder when it exists and
// its path names "TIC" (in any case), else a "TIC" folder beside the first
// data folder.
std::string TickFolderFor(const std::string& chosenFolder, const std::string& firstFolder);

// The scroll-back panel's line of a scroll-back chart's file
// (FUT-SPI20095_39888.ACT: "5 minute chart for 16-Mar-2009"), and the
// minute file it was made from (FUT-SPI2009.MIN); nullopt for a name that
// does not follow the pattern.
struct ScrollBackEntry {
    std::string line;
    std::string dataFile;
};
std::optional<ScrollBackEntry> ScrollBackLine(const std::string& fileName, TickDataType type);
// "FUT-SPI*.*" or "eMini*.*".
std::string ScrollBackPattern(TickDataType type);

// The path of the scroll-back chart of a code, interval and day under the
// program folder ("TICAutoScroll/FUT-SPI20095_39888.ACT").
std::string ScrollBackChartPath(const std::string& programFolder, const std::string& code, int interval,
                                int32_t day);

} // namespace intraday
