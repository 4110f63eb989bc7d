/*
 * Steps a tick chart to the next or previous weekday that has minute data, and builds the name and
 * path of the saved chart for a code, period and day. FindTickStepDay first opens the code's own
 * .MIN file when the source holds another symbol. It then walks day by day, and when a day passes
 * the open file's last or first day it calls OpenAdjacentMINFile. That function lists the folder's
 * .MIN files sharing the code's first three letters, in descending order, opens the neighbour and
 * rewrites the code and the header to match it. Codes holding '/', '\\', ':' or '..' are refused
 * with a beep.
 */
#include <chart/overlays/TickDayStep.h>

#include <common/DateFunctions.h>
#include <common/QuickViews.h>

#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <cmath>
#include <vector>

namespace chart {

namespace {

constexpr int32_t kListDescending = 1;
constexpr int32_t kDayHasMinutes = 2;

// Upper-cases the name and drops its last four characters, the extension such as ".MIN". Names of
// four characters or fewer give an empty code, which never equals a code that passed plainCode.
std::string minFileCode(const std::string& name)
{
    const std::string upper = platform::text::upper(name);
    return upper.size() > 4 ? upper.substr(0, upper.size() - 4) : std::string();
}

// A code read from a chart names files in one folder only.
bool plainCode(const std::string& code)
{
    return !code.empty() && code.find_first_of("/\\:") == std::string::npos && code.find("..") == std::string::npos;
}

} // namespace

std::string DayStepChartName(const std::string& code, float tickPeriod, int32_t day)
{
    // The period is rounded to whole minutes, so code " abc ", period 4.6 and day 3 give "ABC5_3".
    const auto minutes = static_cast<long long>(std::lround(tickPeriod));
    return platform::text::upper(platform::text::trim(code)) + std::to_string(minutes) + "_" + std::to_string(day);
}

std::string DayStepChartPath(const std::string& programFolder, const std::string& code, float tickPeriod,
                             int32_t day)
{
    const std::string name = DayStepChartName(code, tickPeriod, day);
    // A built name holding a separator, colon or '..' yields an empty path instead of one outside
    // the TICAutoScroll folder.
    if (!plainCode(name))
        return {};
    return platform::paths::join({programFolder, "TICAutoScroll", name + ".ACT"});
}

bool OpenAdjacentMINFile(TickDaySource& source, const std::string& tickFolder, std::string& code, int direction,
                         ChartHeader& header)
{
    if (!plainCode(code)) {
        platform::Beep();
        return false;
    }
    std::vector<std::string> names;
    // The list is read at indices 1 to count, so index 0 is never consulted.
    const int32_t count =
        DataFileRoutines::GetSortedFileList(names, platform::paths::join(tickFolder, code.substr(0, 3) + "*.MIN"),
                                            kListDescending);
    // n stays 0 when the code is not listed. Stepping by -1 then falls outside 1..count and fails,
    // while +1 picks the first listed file.
    int32_t n = 0;
    for (int32_t k = 1; k <= count; ++k) {
        if (minFileCode(names[static_cast<std::size_t>(k)]) == code) {
            n = k;
            break;
        }
    }
    // With a descending list, -1 moves to the file listed before this one and +1 to the one after.
    // Any position outside 1..count beeps and returns false.
    n += direction;
    if (n >= 1 && n <= count) {
        const std::string name = platform::text::upper(names[static_cast<std::size_t>(n)]);
        const std::string path = platform::paths::join(tickFolder, name);
        if (source.OpenMINFile(path)) {
            header.DataPath = path;
            // The code becomes the file name up to its first dot, so the caller's code and
            // header.Symbol name the file now open.
            code = name.substr(0, name.find('.'));
            header.Symbol = code;
            return true;
        }
    }
    platform::Beep();
    return false;
}

int32_t FindTickStepDay(TickDaySource& source, const std::string& tickFolder, std::string& code, int direction,
                        ChartHeader& header)
{
    if (!plainCode(code)) {
        platform::Beep();
        return 0;
    }
    // This way a step always starts from the file for this code rather than whatever the source
    // last held.
    if (source.GetTICSymbol() != code)
        source.OpenMINFile(platform::paths::join(tickFolder, code + ".MIN"));
    const bool forward = direction > 0;
    // The header's own start day is never returned, because the first candidate is already one
    // step away.
    auto day = DateFunctions::DayOf(header.TickStart);
    for (;;) {
        day = forward ? DateFunctions::NextWeekday(day) : DateFunctions::PreviousWeekday(day);
        // Later days are in the file listed before this one.
        if (forward && day > source.LastDay() && !OpenAdjacentMINFile(source, tickFolder, code, -1, header))
            return 0;
        if (!forward && day < source.FirstDay() && !OpenAdjacentMINFile(source, tickFolder, code, +1, header))
            return 0;
        // The loop ends only by finding a day whose availability reaches kDayHasMinutes, or by
        // failing to open a neighbouring file.
        if (source.TestAvailableTICDates(day) >= kDayHasMinutes)
            return day;
    }
}

} // namespace chart
