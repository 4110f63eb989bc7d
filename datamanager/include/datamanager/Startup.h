#pragma once
// Start-up of TQ-RizuVorovod: the one command-line argument the main program
// gives it, the program-wide state it loads, the one window it opens, the
// "Data Mngr Running" handshake with the main program and the shutdown.

#include <datamanager/DataManagerState.h>

#include <memory>
#include <string>

class QWidget;

namespace DataManagerStartup {

// What the argument asks for.
struct CommandLine {
    int Mode = 0;                   // 1 to 9, 0 for the main window
    std::string File;               // modes 2 to 5
    std::string AdjustDateArgument; // mode 3
};

// "OK2Run" in any case, or anything else that is no mode number 1 to 9
// exactly, gives mode 0. The mode is the leading number of the argument (the
// comma ends it); the file of modes 2, 4 and 5 is the trimmed text after the
// first comma (the whole argument without one); mode 3 takes the file and
// the date from the comma-separated fields after the mode.
CommandLine ParseCommandLine(const std::string& argument);

// Fills both program states for a run: the install folder (made when
// missing), the main INI and its settings, the industry groups, the file
// types, the data folders of "datadir.au" (the file made with its five
// default rows when missing) and the active-chart folders.
void LoadDataManagerState();

// The start-up routine. An empty argument shows "Startup Error" and opens
// nothing; otherwise it loads the state and opens the argument's window,
// which the caller keeps until the program ends. Nothing when a refusal
// message ended the dispatch.
std::unique_ptr<QWidget> Main(const std::string& argument);

// Writes "0" under "Data Mngr Running" and ends the program.
void ShutDownDataManager();

// Called as a window of the data manager unloads: a window that a start
// mode opened by itself (any mode but the main window's) was the program,
// so its closing ends the program; one opened from the main window leaves
// the main window running.
void ShutDownWhenStartModeWindowCloses();

// Writes value under "Data Mngr Running" of the data manager's section,
// keeping the current section. AnnounceDataManager writes this process's
// id, which the main program checks is a live data manager.
void WriteDataManagerRunning(const std::string& value);
void AnnounceDataManager();

} // namespace DataManagerStartup
