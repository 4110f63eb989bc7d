/*
 * Holds the rules for opening tick data. It gives three session start and end choices for SPI and
 * for the other tick type, and the weekdays a minute file covers. It also picks the tick folder to
 * use and parses scroll-back chart file names into list lines and chart paths. The functions share
 * no state; each works only from its arguments and the files it reads.
 */
#include <intraday/OpenTicFileRules.h>

#include <intraday/TICDataRoutines.h>

#include <chart/overlays/TickDayStep.h>

#include <common/DateFunctions.h>
#include <common/frmCalendar.h>
#include <tqmain/minute.h>

#include <platform/paths.h>
#include <platform/text.h>

#include <cctype>
#include <cmath>

namespace intraday {

const std::array<SessionOption, 3>& SessionStarts(TickDataType type)
{
    static const std::array<SessionOption, 3> spi = {{{"09:30am", 9 * 60 + 30}, {"09:49am", 9 * 60 + 49}, {"10:00am", 10 * 60}}};
    static const std::array<SessionOption, 3> eMini = {{{"00:01am", 1}, {"08:30am", 8 * 60 + 30}, {"3:15pm", 15 * 60 + 15}}};
    // Times are minutes of the day, so 00:01am is 1; any type other than SPI gets the eMini lists.
    return type == TickDataType::SPI ? spi : eMini;
}

const std::array<SessionOption, 3>& SessionEnds(TickDataType type)
{
    static const std::array<SessionOption, 3> spi = {{{"04:00pm", 16 * 60}, {"04:30pm", 16 * 60 + 30}, {"05:00pm", 17 * 60}}};
    static const std::array<SessionOption, 3> eMini = {{{"08:30am", 8 * 60 + 30}, {"03:15pm", 15 * 60 + 15}, {"11:59pm", 23 * 60 + 59}}};
    return type == TickDataType::SPI ? spi : eMini;
}

int16_t SessionIndex(int16_t stored)
{
    // A stored index outside 0 to 2, such as -1 or 3, falls back to 1, the middle choice.
    return stored >= 0 && stored <= 2 ? stored : 1;
}

std::vector<int32_t> AvailableDays(const std::string& path)
{
    std::vector<int32_t> days;
    const auto first = MinuteFileDateTime(path, 1);
    const auto last = MinuteFileDateTime(path, -1);
    // A date-time outside the days the system uses is a damaged record, and
    // no day to count from.
    if (!first || !last || !tqmain::minuteDateTimeInUse(*first) || !tqmain::minuteDateTimeInUse(*last))
        return days;
    const auto from = static_cast<int32_t>(std::floor(*first));
    const auto to = static_cast<int32_t>(std::floor(*last));
    // A file whose dates are not in order lists nothing rather than years
    // of days.
    if (to < from || to - from > 3660)
        return days;
    // Lists days newest first and keeps only those whose Weekday is 2 to 6; the range check above
    // limits the scan to at most 3661 days.
    for (int32_t day = to; day >= from; --day) {
        const int weekday = DateFunctions::Weekday(day);
        if (weekday >= 2 && weekday <= 6)
            days.push_back(day);
    }
    return days;
}

std::string DayText(int32_t day)
{
    return CalendarFunctions::FormatDateWithPattern(day, "DD-MMM-YYYY");
}

std::string TickFolderFor(const std::string& chosenFolder, const std::string& firstFolder)
{
    const std::string chosen = platform::text::trim(chosenFolder);
    // The chosen folder wins only if it is non-empty, exists and contains TIC in any letter case;
    // otherwise TIC beside the first folder is used, so a first folder of C:\Data\EOD gives
    // C:\Data\TIC.
    if (!chosen.empty() && platform::paths::isFolder(platform::paths::resolve(chosen)) &&
        platform::text::upper(chosen).find("TIC") != std::string::npos)
        return chosen;
    return platform::paths::join(platform::paths::parent(platform::text::trim(firstFolder)), "TIC");
}

std::string ScrollBackPattern(TickDataType type)
{
    return type == TickDataType::SPI ? "FUT-SPI*.*" : "eMini*.*";
}

std::optional<ScrollBackEntry> ScrollBackLine(const std::string& fileName, TickDataType type)
{
    // The symbol code is taken as a fixed 11 characters for SPI and 12 otherwise.
    const std::size_t codeLength = type == TickDataType::SPI ? 11 : 12;
    const std::string name = platform::text::trim(fileName);
    const std::size_t bar = name.find('_', codeLength);
    // Requires an underscore after the code, with at least one character between them.
    if (name.size() <= codeLength || bar == std::string::npos || bar == codeLength)
        return std::nullopt;
    const std::string interval = name.substr(codeLength, bar - codeLength);
    for (char c : interval)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    const std::string rest = name.substr(bar + 1);
    const std::size_t dot = rest.find('.');
    const std::string dayText = rest.substr(0, dot);
    if (dayText.empty())
        return std::nullopt;
    for (char c : dayText)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    const auto day = static_cast<int32_t>(std::stol(dayText));
    // Example for SPI: FUT-SPI20245_12345.MIN gives interval 5 and day 12345, the line "5 minute
    // chart for " plus DayText(12345), and the file FUT-SPI2024.MIN; a name with no dot takes the
    // whole rest as the day.
    return ScrollBackEntry{interval + " minute chart for " + DayText(day), name.substr(0, codeLength) + ".MIN"};
}

std::string ScrollBackChartPath(const std::string& programFolder, const std::string& code, int interval, int32_t day)
{
    // Trims the code and passes the interval as a float.
    return chart::DayStepChartPath(programFolder, platform::text::trim(code), static_cast<float>(interval), day);
}

} // namespace intraday
