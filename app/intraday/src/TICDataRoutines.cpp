/*
 * Opens and reads minute (.MIN) and simulated tick (.TIC) files for intraday charts, and fills the
 * program's chart request for them. The tick library is reached through the tickLibrary() table of
 * function pointers, which is filled from TICLib02 on first use. OpenMINFile loads a minute file
 * into that library and records its first and last date-times in the shared TICState. LoadTICChart
 * then either reuses the loaded file or reopens it before asking the library for bars, while .TIC
 * files are parsed here directly. The LibraryTickDays methods wrap the same calls for callers that
 * work with whole days.
 */
#include <intraday/TICDataRoutines.h>

#include <outside/ticlib02.h>

#include <tqmain/minute.h>

#include <common/DataFileRoutines.h>
#include <common/DateFunctions.h>
#include <common/ProgramState.h>
#include <common/QuickViews.h>

#include <platform/files.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/records.h>
#include <platform/text.h>


#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace intraday {

namespace {

// Session bounds as fractions of a day: 09:50 is 590/1440 ≈ 0.4097 and 16:30 is 990/1440 = 0.6875.
// OpenRecentTICFile adds them to a whole day number.
constexpr double kSessionOpen = (9 * 60 + 50) / 1440.0;
constexpr double kSessionClose = (16 * 60 + 30) / 1440.0;

// GetSortedFileList fills names from index 1, so names[1] is the first sorted match. When no file
// matches, the name is built from the year of TodaySerial.
std::string newestSPIFile(const std::string& folder)
{
    std::vector<std::string> names;
    if (DataFileRoutines::GetSortedFileList(names, platform::paths::join(folder, "FUT-SPI*.MIN"), 1) > 0)
        return platform::paths::join(folder, platform::text::trim(names[1]));
    // The year of the day the program started, as every other "today".
    return platform::paths::join(
        folder, "FUT-SPI" + std::to_string(DateFunctions::SplitDate(programState().TodaySerial).year) + ".MIN");
}

} // namespace

// Fills every entry of the table from TICLib02. Since callers go through tickLibrary(), a
// different table can be assigned there in its place.
TickLibraryCalls TickLibraryCalls::library()
{
    TickLibraryCalls calls;
    calls.ReadMINDataFileByBlock = &TICLib02::ReadMINDataFileByBlock;
    calls.GetTICSymbol = &TICLib02::GetTICSymbol;
    calls.GetTICData = &TICLib02::GetTICData;
    calls.ReadMINDataByDateTime = &TICLib02::ReadMINDataByDateTime;
    calls.GetNumOfTICRecordDays = &TICLib02::GetNumOfTICRecordDays;
    calls.TestAvailableTICDates = &TICLib02::TestAvailableTICDates;
    calls.CutMINDataFile = &TICLib02::CutMINDataFile;
    calls.DisplayGauge = &TICLib02::DisplayGauge;
    calls.ReleaseGauge = &TICLib02::ReleaseGauge;
    calls.GetVersionNumber = &TICLib02::GetVersionNumber;
    return calls;
}

// Built once on first call; the returned reference lets callers swap individual function pointers.
TickLibraryCalls& tickLibrary()
{
    static TickLibraryCalls calls = TickLibraryCalls::library();
    return calls;
}

TICState& ticState()
{
    static TICState state;
    return state;
}

// number counts records from 1. A negative number counts from the end: with 10 records, -1 reads
// record 10 and -2 reads record 9.
std::optional<double> MinuteFileDateTime(const std::string& path, int number)
{
    const std::string file = platform::paths::resolve(path);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // If fstat fails, records is 0, which makes the read below fail and the function return
    // nullopt.
    const int64_t records = ::fstat(fd, &info) == 0 ? tqmain::minuteRecordsInSize(info.st_size) : 0;
    const int64_t at = tqmain::minuteRecordPosition(number < 0 ? records + 1 + number : number);
    uint8_t bytes[8];
    // Fails on an empty file, a position before the start, or a short read. The descriptor is
    // closed either way before the result is checked.
    const bool read = records >= 1 && at >= 0 && ::pread(fd, bytes, 8, static_cast<off_t>(at)) == 8;
    ::close(fd);
    if (!read)
        return std::nullopt;
    return tqmain::minuteRecordDateTime(std::span<const uint8_t, 8>(bytes));
}

// path is in and out: an empty or blank path is replaced by the SPI file from newestSPIFile, and
// the caller sees the name actually opened.
int32_t OpenMINFile(std::string& path)
{
    TICState& state = ticState();
    if (platform::text::trim(path).empty())
        path = newestSPIFile(state.TICFolder);
    const auto first = MinuteFileDateTime(path, 1);
    // Both date-times are cleared before any check, so a failed open leaves FirstDay and LastDay
    // at 0 rather than describing the previous file.
    state.FirstMINDateTime = 0;
    state.LastMINDateTime = 0;
    if (!first || !(*first > 0))
        return 0;
    // d goes in as the first record's date-time and is read back as the last one once the library
    // has read the file.
    double d = *first;
    const int32_t result = tickLibrary().ReadMINDataFileByBlock(path, d);
    if (result > 0) {
        state.FirstMINDateTime = *first;
        state.LastMINDateTime = d;
    }
    return result;
}

// Counts the minutes in the window, divides by the bar period and adds one for the starting bar.
// From 09:50 to 16:30 that is 400 minutes: a 1-minute period gives 401 and a 5-minute period gives
// 81. A non-positive or NaN result becomes 401, and the count is capped at kMostIntradayBars.
double IntradayBarsWanted(double tickStart, double tickEnd, double tickPeriod)
{
    const double minutes = std::round((tickEnd - tickStart) * 1440.0);
    double n = minutes / (tickPeriod > 0 ? tickPeriod : 1) + 1;
    if (!(n > 0))
        n = 401;
    if (n >= kMostIntradayBars)
        n = kMostIntradayBars;
    return n;
}

int32_t LoadMinuteBars(std::vector<PriceBar>& bars, ChartHeader& header)
{
    // Bars are 1-based: slot 0 stays empty and the library fills the span from slot 1.
    bars.assign(kMostIntradayBars + 1, PriceBar{});
    // params is in and out: slots 0–3 carry the request, and on return slots 0–8 hold the price
    // scale, the volume figures, the loaded-bar count, the file record count and the open-interest
    // range.
    std::array<double, 20> params{};
    params[0] = IntradayBarsWanted(header.TickStart, header.TickEnd, header.TickPeriod);
    params[1] = header.TickStart;
    params[2] = header.TickEnd;
    params[3] = header.TickPeriod;
    tickLibrary().GetTICData(std::span<PriceBar>(bars).subspan(1), params);
    header.ScaleTop = static_cast<float>(params[0]);
    header.ScaleBottom = static_cast<float>(params[1]);
    header.VolumeTop = static_cast<float>(std::round(params[2]));
    header.MaxVolume = static_cast<float>(std::round(params[3]));
    header.VolumeBottom = static_cast<float>(std::round(params[4]));
    header.LoadedBars = platform::toInt16(params[5]);
    header.FileRecordCount = platform::toInt32(params[6]);
    header.MaxOpenInterest = platform::toInt32(params[7]);
    header.MinOpenInterest = platform::toInt32(params[8]);
    header.IntradayChart = 1;
    header.FirstVisibleBar = 1;
    // The returned count is the same params[5] that was stored in LoadedBars.
    return platform::toInt32(params[5]);
}

// A simulated chart's tick file: 16-byte records (date-time, price in
// cents, volume), newest first; each tick is a bar.
int32_t LoadSimulatedTicks(std::vector<PriceBar>& bars, ChartHeader& header)
{
    constexpr std::size_t kTickRecord = 16;
    const auto bytes = platform::readFile(platform::paths::resolve(platform::text::trim(header.DataPath)));
    bars.assign(kMostIntradayBars + 1, PriceBar{});
    if (!bytes)
        return 0;
    // At most kMostIntradayBars ticks become bars. FileRecordCount below keeps the full record
    // count of the file.
    const auto n = static_cast<int32_t>(std::min<std::size_t>(bytes->size() / kTickRecord, kMostIntradayBars));
    float high = 0;
    float low = 0;
    int32_t most = 0;
    int32_t least = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Reads the file back to front, so bar 1 comes from the last record. With three records,
        // bars 1, 2 and 3 come from records 2, 1 and 0.
        const uint8_t* at = bytes->data() + static_cast<std::size_t>(n - 1 - i) * kTickRecord;
        PriceBar& b = bars[static_cast<std::size_t>(i) + 1];
        b.TradingFlag = 1;
        b.Date = platform::getF64(at);
        b.Open = b.High = b.Low = b.Close = platform::getF32(at + 8) / 100.0f;
        b.Volume = platform::getI32(at + 12);
        // The first bar seeds each extreme, so the range is taken only from ticks actually read.
        // An empty file leaves all four extremes at 0.
        high = i == 0 ? b.High : std::max(high, b.High);
        low = i == 0 ? b.Low : std::min(low, b.Low);
        most = i == 0 ? b.Volume : std::max(most, b.Volume);
        least = i == 0 ? b.Volume : std::min(least, b.Volume);
    }
    header.ScaleTop = high;
    header.ScaleBottom = low;
    header.VolumeTop = static_cast<float>(most);
    header.MaxVolume = static_cast<float>(most);
    header.VolumeBottom = static_cast<float>(least);
    header.LoadedBars = static_cast<int16_t>(n);
    header.FileRecordCount = static_cast<int32_t>(bytes->size() / kTickRecord);
    header.IntradayChart = 1;
    header.FirstVisibleBar = 1;
    // TickStart and TickEnd are set from the first and last bars only when some ticks were read;
    // otherwise they keep the header's earlier values.
    if (n > 0) {
        header.TickStart = bars[1].Date;
        header.TickEnd = bars[static_cast<std::size_t>(n)].Date;
    }
    return n;
}

// A .TIC path is parsed here. For anything else, the minute file is reopened only when the
// header's symbol differs, ignoring case, from the one the library holds. A matching symbol reuses
// the loaded data.
int32_t LoadTICChart(std::vector<PriceBar>& bars, ChartHeader& header)
{
    if (platform::text::upper(platform::paths::extension(platform::text::trim(header.DataPath))) == ".TIC")
        return LoadSimulatedTicks(bars, header);
    const std::string symbol = platform::text::upper(platform::text::trim(header.Symbol));
    if (symbol != platform::text::upper(tickLibrary().GetTICSymbol())) {
        std::string path = platform::text::trim(header.DataPath);
        if (path.empty() || OpenMINFile(path) <= 0)
            return 0;
    }
    return LoadMinuteBars(bars, header);
}

int32_t GetMINFileInfo(const std::string& path)
{
    const std::string file = platform::paths::resolve(path);
    // The extension test is case-insensitive, so "abc.min" qualifies. A missing file or any other
    // extension returns 0 and leaves TickFileInfo untouched.
    if (!platform::fileExists(file) || platform::text::upper(platform::paths::extension(path)) != ".MIN")
        return 0;
    const auto last = MinuteFileDateTime(path, -1);
    if (!last)
        return 0;
    TickFileInfoRecord& info = ticState().TickFileInfo;
    // What the file is comes from its own name: the code is the file's name
    // without the year, the market the folder's.
    const std::string stem = platform::text::upper(platform::paths::stem(path));
    // For "abc.min", Code becomes "ABC" and Name becomes "ABC(1 Min TIC)".
    info.Market = "TIC";
    info.Code = stem;
    info.Name = stem + "(1 Min TIC)";
    info.LastDateTime = *last;
    // The record count comes from the file size, not from the library.
    info.RecordCount = static_cast<int32_t>(tqmain::minuteRecordsInSize(platform::fileSize(file)));
    return info.RecordCount;
}

void ResetTICRequest()
{
    // Clears the shared chart request to a blank TIC request with period, tick period and load
    // mode all 1.
    ChartRequestRecord& r = programState().ChartRequest;
    r.Symbol.clear();
    r.Market.clear();
    r.Name.clear();
    r.DataPath.clear();
    r.IndicatorString.clear();
    r.Comments.clear();
    r.FileListIndex = 0;
    r.BarsToLoad = 0;
    r.RecordCount = 0;
    r.TickStart = 0;
    r.TickEnd = 0;
    r.AlarmsSet = 0;
    r.Period = 1;
    r.TickPeriod = 1;
    r.LoadMode = 1;
}

void OpenRecentTICFile(const std::string& path)
{
    ResetTICRequest();
    const TickFileInfoRecord& info = ticState().TickFileInfo;
    ChartRequestRecord& r = programState().ChartRequest;
    // Market is cut at its first NUL byte before trimming, so padding after a terminator does not
    // reach the request.
    r.Market = platform::text::trim(info.Market.substr(0, info.Market.find('\0')));
    r.Symbol = platform::text::trim(info.Code);
    r.Name = platform::text::trim(info.Name);
    r.DataPath = platform::text::trim(path);
    r.FileListIndex = 0;
    r.TickPeriod = 1;
    r.BarsToLoad = 400;
    // The session is placed on the day of the file's last record. That day at 09:50 to 16:30 gives
    // 401 one-minute bars, capped by BarsToLoad of 400.
    const double day = std::floor(info.LastDateTime);
    r.TickStart = day + kSessionOpen;
    r.TickEnd = day + kSessionClose;
    r.RecordCount = info.RecordCount;
    r.AlarmsSet = 0;
    r.LoadMode = kIntradayLoadMode;
    r.IntradayChart = 1;
    // The right margin is a percentage of the 400 bars requested: a FreeSpacePercent of 10 gives
    // 40 bars.
    r.RightMarginBars = static_cast<float>(programState().FreeSpacePercent) / 100.0f * 400.0f;
    r.StartRecord = 0;
    r.SeasonalChart = 0;
    r.SpareFlag = 0;
}

// Copies the open chart back into the shared request, so a reload targets the same file and time
// window.
void CopyChartToTICSelection(const ChartHeader& h)
{
    ChartRequestRecord& r = programState().ChartRequest;
    r.Symbol = h.Symbol;
    r.Market = h.Market;
    r.Name = h.Name;
    r.DataPath = h.DataPath;
    r.TickStart = h.TickStart;
    r.TickEnd = h.TickEnd;
    r.TickPeriod = platform::toInt16(h.TickPeriod);
    r.IntradayChart = h.IntradayChart;
    r.RightMarginBars = h.FreeSpaceBars;
    r.LoadMode = h.DataMode;
    r.RecordCount = h.FileRecordCount;
    // The request asks for the maximum bar count rather than the header's loaded count.
    r.BarsToLoad = kMostIntradayBars;
    r.Period = 1;
    r.AlarmsSet = 0;
    r.SpareFlag = 0;
    r.RangeStart = 0;
    r.RangeEnd = 0;
    r.IndicatorString.clear();
    r.StartRecord = 0;
    r.SeasonalChart = 0;
}

std::string LibraryTickDays::GetTICSymbol() const
{
    return tickLibrary().GetTICSymbol();
}

int32_t LibraryTickDays::TestAvailableTICDates(int32_t day)
{
    return tickLibrary().TestAvailableTICDates(day);
}

// The path is copied because intraday::OpenMINFile may rewrite it. The day count is refreshed only
// after a successful open.
bool LibraryTickDays::OpenMINFile(const std::string& path)
{
    std::string p = path;
    if (intraday::OpenMINFile(p) <= 0)
        return false;
    tickLibrary().GetNumOfTICRecordDays();
    return true;
}

// The whole day of the first loaded record, or 0 if the last open failed.
int32_t LibraryTickDays::FirstDay() const
{
    return static_cast<int32_t>(std::floor(ticState().FirstMINDateTime));
}

int32_t LibraryTickDays::LastDay() const
{
    return static_cast<int32_t>(std::floor(ticState().LastMINDateTime));
}

} // namespace intraday
