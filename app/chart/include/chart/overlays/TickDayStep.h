#pragma once
// Stepping an intraday chart to the previous or next day that has minute
// data. The minute data are read through the tick library, which the step
// sees through TickDaySource; the .MIN files of an instrument (one per
// contract or year) lie in the tick-data folder, and the step moves to the
// neighbouring file when it runs past the first or last day of the open one.

#include <common/DataRecords.h>

#include <cstdint>
#include <string>

namespace chart {

// What the step asks of the tick library and of the open .MIN file.
class TickDaySource {
public:
    virtual ~TickDaySource() = default;
    // The code of the minute data the library holds.
    virtual std::string GetTICSymbol() const = 0;
    // 2 or more when the library holds minutes of the day.
    virtual int32_t TestAvailableTICDates(int32_t day) = 0;
    // Opens a .MIN file; false when it cannot be opened.
    virtual bool OpenMINFile(const std::string& path) = 0;
    // The whole days of the open file's first and last minute.
    virtual int32_t FirstDay() const = 0;
    virtual int32_t LastDay() const = 0;
};

// "CODE5_39827": the saved chart of a day of a 5-minute chart of CODE.
std::string DayStepChartName(const std::string& code, float tickPeriod, int32_t day);
// Its file: programFolder/TICAutoScroll/<name>.ACT; empty for a code that
// would name a file elsewhere (a path separator, "..").
std::string DayStepChartPath(const std::string& programFolder, const std::string& code, float tickPeriod,
                             int32_t day);

// Opens the .MIN file listed `direction` (-1 or +1) places from code's own
// in the tick-data folder's files of code's first three characters (listed
// in descending name order, so -1 is the later file); the header's DataPath
// and Symbol and code follow the opened file. A code that is not listed
// counts from before the first entry. False, with a beep, when there is no
// such file or it cannot be opened, and for a code that would name a file
// outside the folder.
bool OpenAdjacentMINFile(TickDaySource& source, const std::string& tickFolder, std::string& code, int direction,
                         ChartHeader& header);

// The nearest weekday after (direction +1) or before (-1) the day of the
// chart's TickStart for which the library holds minutes, moving into the
// neighbouring .MIN file past the open file's last (first) day; first the
// code's own file is opened when the library holds another code. 0 when the
// files run out (with a beep); code and the header then name the file the
// search ended in.
int32_t FindTickStepDay(TickDaySource& source, const std::string& tickFolder, std::string& code, int direction,
                        ChartHeader& header);

} // namespace chart
