#pragma once
// The lists of saved files that the File menu, the tool bar and several
// windows offer (quick-view lists, active charts, style sheets), the folders
// a new installation lacks, and the offer to install the tutorial films.

#include <string>

namespace FileLists {

// Each fills its names in the program state (from element 1, sorted) and
// its count; true when nothing went wrong. The folder of each: "Path
// Quickview" (*.QCV), "Path Active" (*.ACT), StyleSheets under the install
// folder (*.STY).
bool ListQuickViewFiles();
bool ListActiveChartFiles();
bool ListStyleSheetFiles();

// Creates the data folders of "datadir.au" that are missing (with their
// parents), then the quick-view, selections, portfolio, portfolio "Active",
// import, active-chart and workspace folders (one level each), writes
// "Installed Date" and "RunInstallSet" = "1" and arms the offer of the
// historical data installation. A folder that cannot be made stops it with
// "... creating data folders" ("File Error"), so it runs again at the next
// start; so does a main INI it cannot write, named with the reason, and one
// that is no file (a folder) stops it before any folder is made.
void CreateFirstRunFolders();

// Shows the unzip window in tutorial-installation mode when the tutorial
// archive "Common/T_File.inc" exists; otherwise does nothing.
void OfferTutorialInstall();

// The tutorial archive and the folder it installs into.
std::string TutorialArchivePath();
std::string TutorialFolder();

} // namespace FileLists
