#pragma once
// Minute data into a chart: the tick library's calls as the program binds
// them, opening a minute file, loading an intraday chart's bars, the chart
// request of a recent minute file and of a reloaded intraday chart, and the
// day stepping's view of the library.

#include <common/DataRecords.h>

#include <chart/overlays/TickDayStep.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace intraday {

// The tick library's calls. They start bound to TQ-TICLib02; a test may
// replace any of them.
struct TickLibraryCalls {
    std::function<int32_t(const std::string& path, double& dateTime)> ReadMINDataFileByBlock;
    std::function<std::string()> GetTICSymbol;
    std::function<int32_t(std::span<PriceBar> bars, std::span<double, 20> params)> GetTICData;
    std::function<int32_t(double dateTime, double& recordDateTime, float& open, float& high, float& low, float& close,
                          float& volume, float& openInterest)>
        ReadMINDataByDateTime;
    std::function<int32_t()> GetNumOfTICRecordDays;
    std::function<int32_t(int32_t day)> TestAvailableTICDates;
    std::function<int32_t(const std::string& path, double keepFrom, double keepTo)> CutMINDataFile;
    std::function<int32_t(float spi, float indexClose, double dateTime, float ratio)> DisplayGauge;
    std::function<void()> ReleaseGauge;
    std::function<float(int32_t key)> GetVersionNumber;

    static TickLibraryCalls library();
};
TickLibraryCalls& tickLibrary();

// The minute file chosen from the recent-files menu.
struct TickFileInfoRecord {
    std::string Market;
    std::string Code;
    std::string Name;
    double LastDateTime = 0;
    int32_t RecordCount = 0;
};

// The module's values for the run.
struct TICState {
    std::string TICFolder;        // folder of the minute files
    double FirstMINDateTime = 0;  // of the last OpenMINFile; 0 after a failed one
    double LastMINDateTime = 0;
    TickFileInfoRecord TickFileInfo;
    int16_t TickInterval = 1;     // minutes, as the open window left it
    int16_t LastTickDataType = 0; // 0 SPI, -1 eMini
    int32_t GaugeHandle = 0;      // the gauge window's handle while it is shown
};
TICState& ticState();

inline constexpr int32_t kMostIntradayBars = 1500;
inline constexpr int16_t kIntradayLoadMode = 3;

// The date-time of a minute file's first record (number 1) or last (-1);
// nullopt when the file is missing or holds no whole record.
std::optional<double> MinuteFileDateTime(const std::string& path, int number);

// Makes the file the library's current one. An empty path becomes
// TICFolder/"FUT-SPI" + the year + ".MIN" of the newest such file there (the
// caller's text changes too). Above 0 when opened, else 0 with both module
// date-times 0.
int32_t OpenMINFile(std::string& path);

// The bars an intraday load asks for: the whole minutes from start to end
// over the interval, plus 1; 401 when that is not above 0, at most 1500.
double IntradayBarsWanted(double tickStart, double tickEnd, double tickPeriod);

// Fills bars 1 .. (bars[0] unused; resized to 1500 + 1) from the current
// file over the header's time range; the bars filled.
int32_t LoadMinuteBars(std::vector<PriceBar>& bars, ChartHeader& header);
// A simulated chart's tick file (".tic"): every tick a bar, oldest first.
int32_t LoadSimulatedTicks(std::vector<PriceBar>& bars, ChartHeader& header);
// Opens the header's file unless it is the library's current one, then
// LoadMinuteBars; 0 when the file cannot be opened. A simulated chart's tick
// file is read by LoadSimulatedTicks.
int32_t LoadTICChart(std::vector<PriceBar>& bars, ChartHeader& header);

// Fills TickFileInfo for a minute file (".MIN" in any letter case); its
// record count, 0 when it is no minute file or cannot be read.
int32_t GetMINFileInfo(const std::string& path);
void ResetTICRequest();
// The request of the recent minute file: its last day from 09:50 to 16:30
// at 1 minute, 400 bars.
void OpenRecentTICFile(const std::string& path);
// The request that loads an intraday chart again.
void CopyChartToTICSelection(const ChartHeader& header);

// The day stepping's view of the library.
class LibraryTickDays : public chart::TickDaySource {
public:
    std::string GetTICSymbol() const override;
    int32_t TestAvailableTICDates(int32_t day) override;
    bool OpenMINFile(const std::string& path) override;
    int32_t FirstDay() const override;
    int32_t LastDay() const override;
};

} // namespace intraday
