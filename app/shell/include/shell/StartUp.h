#pragma once
// The start-up of TQ-Tarnwick: fixes the folders and file names, checks
// TQ-Main's version, writes the location INI, loads every setting and list
// the windows need, shows the main window and the start page, prepares the
// temporary folder, offers the historical data installation on a first run
// and keeps the run records of the main INI.

#include <platform/db/database.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class mdiMainStartup;

namespace StartUp {

// TQ-Main must report exactly 1.4, compared as a single; any other version
// beeps, shows "Library Error" and answers false.
bool CheckMainLibraryVersion(float version);

// What a start may replace, for tests: TQ-Main's version, and the start of
// the data manager (with its mode) for the historical data installation.
struct StartUpHooks {
    std::function<float()> libraryVersion;
    std::function<void(std::string& mode)> runDataManager;
};

struct StartUpResult {
    // False when the program must end at once (wrong TQ-Main, or the user
    // chose not to start beside a copy running on the install folder); no
    // window has been shown then.
    bool ok = false;
    std::unique_ptr<mdiMainStartup> mainWindow;
    // The run's database password checks, made on a thread of their own;
    // ended before the window goes.
    std::unique_ptr<platform::db::PasswordChecks> passwordChecks;
};

// The whole start-up. The caller runs the event loop afterwards when ok.
// The run shares a lock on the install folder (the hidden lock file
// ".TQ-Tarnwick.lock", which stays) with every other copy running there,
// until its main window's run ends; a start that finds it held by another
// copy, or finds a lock file it may not open, asks whether to start all the
// same, and on Yes shares it too.
StartUpResult Main(const StartUpHooks& hooks = {});

// Shows the start page centred over the main window (a third of the free
// height above it), unless it is suppressed or the "Disable Splash Screen"
// setting is on.
void ShowStartPage();
// Closes the start page when it is shown.
void CloseStartPage();

// Removes the files of the install folder's "TQTemp" folder: the temporary
// period charts last for one run of the program, so the start and the end
// of a run both empty it.
void EmptyTemporaryFolder();

// The location INI "TQTLoc.INI" in the user's configuration folder.
std::string LocationIniPath();

// The two built-in values the system kept in its code, moved to the
// owner-only settings file "TQ-Program.INI" of the configuration folder
// (written with the original values when missing): the text of the main
// window's feature switches and the access number of the hidden mode.
struct ProgramSwitches {
    std::string switches;
    int64_t accessNumber = 0;
};
ProgramSwitches ReadProgramSwitches();
std::string ProgramSwitchesFile();

// The feature switches' text read as the main window reads it: character
// 11 "0" switches the fundamental details on, character 12 "0" the
// derivatives menu; any other character leaves the value as it was.
void ApplyFeatureSwitches(const std::string& switches, bool& fundamentalDetails, bool& derivatives);

// The program title of the status bar: product, " - Version " and version
// on a screen wider than 13000 twips, else the version alone.
std::string ProgramTitle(int screenWidthTwips);

} // namespace StartUp
