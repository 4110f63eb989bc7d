#pragma once
// The program-wide values of TQ-RizuVorovod: filled by start-up, read by
// every window of the data manager, alive until the program ends. One
// instance, reached through dataManagerState(); a test resets it with
// dataManagerState() = DataManagerState{}.
//
// The values the common services of the main program also work on live in
// app/common's ProgramState (programState()), which is this process's own:
//   InstallFolder        ProgramFolder
//   MainIniPath          MainIniPath, with the current section IniSection
//   TodaySerial          TodaySerial
//   CurrentDataPath      CurrentDataPath
//   ActiveChartPath      CurrentActivePath
//   CurrentMarket        CurrentMarketCode
//   DataFolderTable      DataFolders (rows 1 to Count, in "datadir.au" order)
//   SelectedFolderIndex  CurrentFolderIndex
//   active-chart folders ActiveFolders
//   IndustryGroupTable   IndustryGroupTable
//   StopRequested        StopRequested

#include <tqmain/tqmain.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kDataManagerProgram = "TQ-RizuVorovod";
inline constexpr const char* kDataManagerVersion = "02.04.0";
// Section of the main INI that holds the data manager's own keys.
inline constexpr const char* kDataManagerSection = "RizuVorovod";
// Rows of the data-folder table the data manager reads from "datadir.au".
inline constexpr int kDataManagerFolderRows = 255;

// Which window the command line opened.
enum class StartModes : int16_t {
    None = 0,             // before dispatch
    MainWindow = 1,       // "OK2Run" and anything that is no mode number
    TextImport = 3,       // mode 1
    EditFile = 4,         // modes 2 and 4
    Adjust = 5,           // mode 3
    TextImportList = 6,   // mode 5
    InstallData = 7,      // mode 6
    ServiceImport = 8,    // mode 7
    ServiceCatchUp = 9,   // mode 8
    NonTrading = 10,      // mode 9
};

struct DataManagerState {
    std::string DataManagerVersion = kDataManagerVersion;
    std::string DataFolderListPath;   // "datadir.au" in the install folder
    std::string ActiveFolderListPath; // "ActiveDir.au" in the install folder
    std::string ImportFolder;         // [Path] "Path Import Data"
    std::string CurrentDataExtension = "EOD"; // [General] "Default Data Extn"
    bool ShowAllCodes = false;        // [General] "Show All Codes"
    std::string ChartVersionText = "0"; // [General] "Version - Chart"
    // The file types the windows offer; the type code of an entry is its
    // first four characters, trimmed and upper-cased.
    std::vector<std::string> DataFileTypes;
    std::string TicDataFolder;

    StartModes StartMode = StartModes::None;
    std::string SelectedFilePath;     // the file of the record editor or the adjust window
    bool NewFileMode = false;
    std::string AdjustDateArgument = "0";
    // Set by the adjust window's "STARTA" command until its "ADJUST"; it
    // outlives the window that opened it.
    bool AdjustCommandOpen = false;
    // "ALog" of the data manager's section: the correction pass keeps a
    // .BAK copy of each correction file it reads.
    bool AdjustmentLog = false;
    bool ImportListMode = false;
    std::string ImportListFile;

    // The end-of-day buffers the file routines read into and write from.
    EodHeader FileHeader{};
    EodRecord RecordBuffer{};
    std::vector<EodRecord> RecordArray; // 1-based: element 0 unused

    // Ends the program; the Qt program quits its event loop, tests record
    // the call.
    std::function<void()> ExitProgram;
};

DataManagerState& dataManagerState();
