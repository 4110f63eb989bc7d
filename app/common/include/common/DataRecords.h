#pragma once
// The records the data services share with the windows: the data-folder
// table, the request for the next chart and a chart window's header. The
// price bar (PriceBar) and the end-of-day header (EodHeader) are TQ-Main's.
//
// Texts hold UTF-8 without padding; a blank field is an empty text. Where a
// file field is narrower, the writer of that file cuts the text.

#include <tqmain/tqmain.h>

#include <array>
#include <cstdint>
#include <string>

// A chart holds at most this many bars.
inline constexpr int kMaxChartBars = 1500;
// Rows of each data-folder table.
inline constexpr int kMaxFolderEntries = 256;
inline constexpr std::size_t kFolderCodeWidth = 20;
inline constexpr std::size_t kFolderDescriptionWidth = 20;

// One row of the data-folder or active-folder table.
struct DataFolderEntry {
    std::string Path;        // native folder path, without a trailing separator
    std::string Code;        // market code, at most 20 characters; the table's key
    std::string Description; // name shown to the user, at most 20 characters

    bool operator==(const DataFolderEntry&) const = default;
};

// Rows 1 to Count (row 0 unused), sorted by Code once loaded.
struct DataFolderTable {
    std::array<DataFolderEntry, kMaxFolderEntries + 1> Rows{};
    int16_t Count = 0;
};

// What the next chart window is to show. Every opener resets it
// (ResetChartRequest) and sets what it knows; the chart window copies it into
// its ChartHeader.
struct ChartRequestRecord {
    std::string DataPath;       // full path of the data file
    std::string Market;         // market code, 20 characters
    int16_t FileListIndex = 0;  // position in the open-file window's list; 1 for intraday
    std::string Name;           // company name, 60 characters; the caption when not blank
    std::string Symbol;         // instrument code, 20 characters
    float BarsToLoad = 0;       // sizes the chart's bar array (bars + 1)
    int32_t RecordCount = 0;    // records in the data file
    int32_t StartRecord = 0;
    int16_t TickPeriod = 0;     // minutes per intraday bar; 1 for end-of-day data
    double TickStart = 0;
    double TickEnd = 0;
    float Period = 0;           // 1 daily, 5 weekly, larger monthly (21.25)
    int16_t SeasonalChart = 0;
    double RangeStart = 0;      // date range of a fixed-period chart, 0 when none
    double RangeEnd = 0;
    int16_t IntradayChart = 0;
    int16_t AlarmsSet = 0;      // the data file's alarm flag
    int16_t SpareFlag = 0;      // the header word after the alarm flag
    float RightMarginBars = 10; // empty bar places right of the last bar
    int16_t LoadMode = 0;       // 1 floating, 2 fixed period, 3 intraday, 4 bars supplied
    int32_t SuppliedValue = 0;  // passed by the portfolio chart with load mode 4
    int32_t DividendExDate = 0; // 0: the chart window looks the dividend up itself
    int32_t DividendPayDate = 0;
    int32_t ExpiryDate = 0;
    float StrikePrice = 0;
    int16_t SecurityType = 0;
    int16_t SecuritySubType = 0;
    int16_t GICSIndustry = 0;
    int16_t GICSSector = 0;
    std::string IndicatorString; // the scanner's indicator list, 60 characters
    std::string Comments;        // the data file's comments, 1024 characters
};

// The record of one chart window, reset and refilled at every load. Prices
// marked x100 are held in hundredths of a price unit.
struct ChartHeader {
    int16_t AlarmsSet = 0;       // the data file's alarm flag
    int16_t HeaderReserved = 0;  // the data file's word after the alarm flag
    std::string Symbol;          // 20 characters
    int16_t NoiseHugFactor = 0;
    int16_t TrendHugFactor = 0;
    int32_t AverageVolume = 0;
    float AverageMidPrice = 0;   // x100
    float AverageBarRange = 0;   // x100
    int32_t ReferenceLevel = 0;
    std::string SourcePath;      // 128 characters
    int16_t ChartType = 0;       // 1 bar ... 8 swing chart
    int16_t HeaderSpare1 = 0;
    std::string Name;            // 60 characters
    float Period = 0;            // 1 daily, 5 weekly, 21 and more monthly
    float TickPeriod = 0;
    double TickStart = 0;
    double TickEnd = 0;
    int16_t IntradayChart = 0;
    int16_t HeaderSpare2 = 0;
    int16_t DarvasBoxesShown = 0;
    int32_t HeaderSpare3 = 0;
    uint8_t PaneLayout = 0;
    int16_t VolumePaneVisible = 0; // -1 shown
    int32_t DividendDate = 0;
    int32_t DividendPayDate = 0;
    int32_t ExpiryDate = 0;
    std::string DataPath;        // the chart's end-of-day file, 128 characters
    double WaveStart = 0;
    float WaveSize = 0;
    int16_t ScreenNumber = 0;
    float FreeSpaceBars = 0;     // empty bar places right of the last bar
    float HighestHigh = 0;       // x100
    float BarSpacing = 0;
    int16_t GICSIndustry = 0;
    int16_t GICSSector = 0;
    uint8_t DataMode = 0;        // 1 floating, 2 fixed period, 3 intraday, 4 bars supplied
    int16_t LogScale = 0;
    float LowestLow = 0;         // x100
    int16_t FixedScale = 0;
    std::string Market;          // 20 characters
    float ScaleTop = 0;          // after a load: the highest high of the bars
    float VolumeTop = 0;         // after a load: the highest bar volume
    float ScaleBottom = 0;       // after a load: the lowest low of the bars
    float VolumeBottom = 0;      // after a load: the lowest bar volume
    int32_t MaxOpenInterest = 0;
    int32_t MinOpenInterest = 0;
    int16_t LastVisibleBar = 0;
    int16_t FullViewBars = 0;
    int16_t LoadedBars = 0;      // bars asked for before a load, bars held after it
    int32_t FileRecordCount = 0;
    int32_t FirstFileRecord = 0;
    uint8_t HeaderSpare4 = 0;
    int16_t OverlayShown = 0;
    float MaxVolume = 0;         // the highest bar volume, kept for the volume zoom
    float PFBoxSize = 0;
    float PFReversal = 0;
    int32_t HeaderSpare5 = 0;
    int16_t SecurityType = 0;
    int16_t SecuritySubType = 0;
    double RangeStart = 0;       // a negative start loads from -RangeStart to the end
    double RangeEnd = 0;
    int16_t FirstVisibleBar = 0;
    float StrikePrice = 0;
    int16_t SwingType = 0;
    float SwingSize = 0;         // the swing period
    float ScaleStep = 0;
    float ScaleFactor = 0;
    float ScaleStart = 0;
    float VolumeRange = 0;
};

// One hand-placed arrow of a chart (the drawing tools' arrow store). The
// absolute value of ArrowType (0 to 3) is the drawn shape; for trades 3 is a
// long entry, 2 a long exit, -3 a short entry and -2 a short exit. X and Y
// are logical pane units; Date and Price place it again on a scrolled chart.
struct ChartArrow {
    int32_t BackupIndex = 0; // the file's reserved first field
    int32_t DisplayArea = 0;
    int16_t ArrowType = 0;
    float X = 0;
    float Y = 0;
    double Date = 0;
    float Price = 0;
    int32_t Colour = 0;
    int16_t UndoIndex = 0;

    bool operator==(const ChartArrow&) const = default;
};
