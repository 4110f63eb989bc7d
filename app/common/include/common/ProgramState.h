#pragma once
// The program-wide values of TQ-Tarnwick that the original kept in public
// module variables: set at start-up, changed by the settings windows, read by
// every window. One instance for the whole run, reached through
// programState(); a test resets it with programState() = ProgramState{}.

#include <common/ChartLists.h>
#include <common/DataRecords.h>
#include <common/MainSettings.h>

#include <platform/longop.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One slot of the File menu's recent-file list.
struct RecentFileEntry {
    std::string Path;     // full path of the chart's source file
    std::string Symbol;   // the chart's symbol, blank-padded to 20 characters
    std::string Market;   // the chart's market, blank-padded to 20 characters
    std::string FileName; // the file-name part of Path
    float Period = 0;     // 1 daily, 5 weekly, otherwise monthly
    int16_t ChartType = 0;
    int32_t BarsLoaded = 0;

    bool operator==(const RecentFileEntry&) const = default;
};

// One row of the industry-group or sector table.
struct IndustryCodeEntry {
    int32_t Code = 0;
    std::string Name; // 60 characters, blank-padded
};

// The industry-group or sector table: at most kIndustryTableSize rows from
// position 0, Count of them valid.
struct IndustryCodeTable {
    std::vector<IndustryCodeEntry> Entries;
    int16_t Count = 0;
};

inline constexpr int kRecentSlots = 8;
inline constexpr int kMessageTagCount = 1000;
inline constexpr int kIndustryTableSize = 100;
inline constexpr int kIndustryNameLength = 60;

struct ProgramState {
    // Set once at start-up.
    std::string ProgramFolder; // the install folder, without a trailing separator
    std::string ProductName = "TQ-Tarnwick";
    int32_t TodaySerial = 0; // day serial of the day the program started
    std::string ProgramVersion = "02.00.20";
    // The drive of stored paths that stands for the install folder's
    // parent ("C:"), for the few files the system looks for on the install
    // drive.
    std::string InstallDrive;
    double WindowsVersion = 0; // the kernel's major and minor version (6.1)
    std::string RegistryKey = "Software\\Tavlor\\Charts";
    std::string HelpFile; // "tqt.chm" in the install folder
    // From section "Event Log": thick, slope-dependent chart lines, and the
    // hidden mode that offers "Save Market Report File....". Both stay off
    // until the very end of the start-up.
    bool ShowMode = false;
    bool HiddenMode = false;
    // The first-run set-up asks the start-up to offer the historical data
    // installation once.
    bool DataInstallPending = false;
    // Keeps the start page away while every chart closes for the next
    // workspace.
    bool StartPageSuppressed = false;
    // Feature switches of the main window: the fundamental summary's details
    // button, and the "&Derivatives" menu.
    bool FundamentalDetailsSwitch = true;
    bool ShowDerivatives = false;
    // The outside tick library lies in the install folder.
    bool TickLibraryPresent = false;
    // True from the moment the program closes.
    bool ClosingProgram = false;

    // The keys of sections "General" and "Path" not held elsewhere here.
    MainSettings Settings;

    // The main INI file and the section its helpers use.
    std::string MainIniPath;
    std::string IniSection = "General";

    // Folders in use.
    std::string CurrentDataPath;  // without a trailing separator
    std::string WorkspaceFolder;  // folder of the workspace files
    std::string OpeningWorkspacePath; // set while a workspace opens its charts

    // Settings read at start-up from section "General".
    float DefaultChartType = 1;
    bool MultiScreen = false;    // "MultiScreen"
    bool RightScale = false;     // "Right Scale"
    int32_t FloatAutoPlayLeft = 0; // "FloatAutoPlayLeft", pixels
    int32_t FloatAutoPlayTop = 0;  // "FloatAutoPlayTop", pixels
    std::string LongDateFormat = "DD-MMM-YYYY";
    std::string ShortDateFormat = "DD-MMM-YY";

    // The market in use and the chart defaults, from sections "General" and
    // "Path".
    std::string CurrentMarketCode = "ASX"; // "Default Market"
    std::string CurrentMarketDescription = "Australia";
    std::string CurrentActivePath;  // "Path Active", without a trailing separator
    float DefaultPeriod = 1;        // "Default Compression": 1, 5 or 21.25
    int16_t DefaultBarCount = 254;  // "Load Period", 1 to 1500
    int16_t FreeSpacePercent = 10;  // "Free Space", 1 to 100
    uint8_t DefaultLoadMode = 1;    // "Load Type"
    float DefaultPFBoxSize = 3;     // "PF Box Size"
    float DefaultPFReversal = 4;    // "PF Reversals"
    int16_t DefaultSwingPeriod = 1; // "Swing Period"
    int16_t DefaultSwingType = 0;   // "Swing Type"
    bool ScanIndicatorSwitch = false; // show a scan's indicators on charts opened from its results

    // The open-file window's settings: "Show All Codes", "Default Data Extn",
    // "Lock Load to Date" (a day serial, 0 for none) and "Open Without
    // Volume"; beta mode is on when "BetaCopy" reads "YES".
    bool ShowAllCodes = true;
    std::string DefaultDataExtension = "EOD";
    int32_t LockLoadToDate = 0;
    bool OpenWithoutVolume = false;
    bool BetaMode = false;

    // The settings of the program options window, by their keys in
    // "General": "Display Time" (milliseconds), "Background Colour" (an RGB
    // long), "Bar Colour", "Count Back Settings", "Time Period Setting",
    // "Plot Trading Arrows", "Continuous Play", "Overlay Type", "Display
    // Alarms on Chart", "Auto Stats Display", "Display Arc Trends", "Snap
    // Trend at Start", "Disable Splash Screen", "Tick Level", "Data Window
    // Large", "Candle Chart Style", "Grid Lines", "Auto Save Chart", "Display
    // Div Chart" and "Show Avg Volume". MultiScreen, RightScale,
    // DefaultBarCount and OpenWithoutVolume above are edited there too.
    int32_t DisplayTime = 3000;
    int32_t BackgroundColour = 16777215;
    int16_t BarColour = 0;
    std::string CountBackSettings = "3,4,6,9";
    float TimePeriodSetting = 1;
    bool PlotTradingArrows = false;
    bool ContinuousPlay = false;
    int16_t OverlayType = 1;
    bool DisplayAlarmsOnChart = true;
    bool AutoStatsDisplay = false;
    bool DisplayArcTrends = true;
    bool SnapTrendAtStart = false;
    bool DisableSplashScreen = false;
    float TickLevel = 0;
    bool DataWindowLarge = false;
    int16_t CandleChartStyle = 0;
    bool GridLines = false;
    bool AutoSaveChart = false;
    int16_t DisplayDivChart = 1;
    bool ShowAvgVolume = true;

    // Kept for the run only: the records last entered in the open-file
    // window (254, or "Load Period" when that is above 24, at start-up), the
    // open-file window's file pattern, and the style-sheet position the
    // windows with a style-sheet list share (0 for none).
    int16_t RecordsOfRun = 254;
    std::string FileFilterPattern = "*.EOD";
    int16_t StyleSheetPosition = 0;

    // The chart to open next. ChartOpenSource is set by each window just
    // before it opens a chart (3: from a scan result list); the market
    // scanner keeps its current scan's indicator text in ScanIndicatorString;
    // ActiveChartLoading is raised while an active chart loads.
    ChartRequestRecord ChartRequest;
    uint8_t ChartOpenSource = 0;
    std::string ScanIndicatorString;
    bool ActiveChartLoading = false;

    // The end-of-day header of the data file read last, and the record read
    // last.
    EodHeader EodHeaderBuffer{};
    PriceBar EodRecordBuffer{};

    // The data folders of "datadir.au" with the row of the market in use, and
    // the active-chart folders of "ActiveDir.au".
    DataFolderTable DataFolders;
    int16_t CurrentFolderIndex = 0;
    DataFolderTable ActiveFolders;
    // The market whose folder GetLastClosePrice found last, and that folder.
    std::string LastCloseMarket;
    std::string LastCloseFolder;

    // Names of the files of the StyleSheets folder, sorted at start-up.
    std::vector<std::string> StyleSheetNames;
    // How many of those names are valid (from element 1), and the same for
    // the quick-view lists and the active charts.
    int32_t StyleSheetCount = 0;
    // The style sheet laid onto a chart last by a style-sheet list (its
    // position in StyleSheetNames), 0 for none.
    int16_t LastStyleSheetChoice = 0;
    std::vector<std::string> QuickViewFileNames;
    int32_t QuickViewFileCount = 0;
    std::vector<std::string> ActiveChartNames;
    int32_t ActiveChartCount = 0;

    // Run-time flags.
    bool MonitorModeOn = false;
    // Set when the data manager was started: windows that list data folders
    // reload the data-folder table.
    bool DataManagerStarted = false;
    // Set by Stop buttons, read by long loops between items.
    platform::StopFlag StopRequested;
    // Set when the user edits a field of the fundamentals windows; the
    // fundamental history window asks whether to save when it closes with
    // it set, and clears it.
    bool UnsavedChangesFlag = false;

    // The fields of the last SplitTextToFields, from index 0.
    std::vector<std::string> TextFields;

    // Modal windows take their inputs and give their results here: the
    // caller sets DialogMode (and the window's own inputs), shows the window,
    // reads the results and sets DialogMode back to 0. The warning box shows
    // message WarningMessageNumber and answers 6 (Yes) or 7 (No).
    int16_t DialogMode = 0;
    // A window shown as a picker (DialogMode 1) answers here; the option
    // best-value window, for one, takes the call or put wanted from entry 0
    // and answers the option's code, expiry, strike and last sale in 0 to 3.
    std::array<std::string, 10> ExchangeValues{};
    int32_t WarningMessageNumber = 0;
    int16_t WarningMessageAnswer = 0;

    // The calendar picker's hand-over: the date it opens on (0 = today) and
    // the date picked (0 = cancelled).
    int32_t CalendarStartDate = 0;
    int32_t CalendarResultDate = 0;

    // Recent files: slots 1 to kRecentSlots (element 0 unused), the slot
    // written last (0 before any) and the number of slots in use.
    std::array<RecentFileEntry, kRecentSlots + 1> RecentFileSlots{};
    int16_t CurrentRecentSlot = 0;
    int16_t RecentSlotCount = kRecentSlots;

    // Flag n - 1 is 1 when warning n of the warning box is not to be shown again.
    std::array<uint8_t, kMessageTagCount> MessageTags{};

    IndustryCodeTable IndustryGroupTable;
    IndustryCodeTable SectorTable;

    // The drawing tool armed in every chart window (0 none, 4 zoom in, 23
    // the data crosshair) and the selection mode (0 none); the main window
    // ends both through ClearToolMode.
    int16_t ToolMode = 0;
    uint8_t SelectMode = 0;

    // The portfolio database the portfolio window opens when it loads; the
    // command item sets it.
    std::string CurrentPortfolioFile;
    // Set by typing into an editing window that saves on request (the
    // portfolio note pads), cleared by saving; closing such a window while
    // it is set asks first.
    bool UnsavedChanges = false;

    // The list the auto-play panel plays next, filled by the window that
    // shows it (ChartLists.h).
    AutoPlayHandOver AutoPlay;
};

ProgramState& programState();
