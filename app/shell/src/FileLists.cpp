/*
 * Builds the program's sorted lists of quick-view, active-chart and style-sheet files, and makes
 * the data folders on a first run. CreateFirstRunFolders refuses to start when the settings file's
 * place is taken by something else. Otherwise it makes each configured data folder, then the fixed
 * folders, and only when all of them exist does it write the installed date and mark the install
 * set as pending. The tutorial helpers name the archive and folder under the program folder, and
 * the install dialog is offered only when that archive exists.
 */
#include <shell/FileLists.h>

#include <shell/frmUnZipper.h>

#include <common/FolderFunctions.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/QuickViews.h>
#include <common/frmCalendar.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace FileLists {

namespace {

using platform::paths::join;

bool listFiles(std::vector<std::string>& names, int32_t& count, const std::string& folder, const char* pattern)
{
    // The count comes from GetSortedFileList, and the result is true in every case.
    count = DataFileRoutines::GetSortedFileList(names, join(folder, pattern), 0);
    return true;
}

// Makes one folder whose parent must exist; the reason it could not, or
// nothing when it exists afterwards.
std::optional<std::string> makeOneFolder(const std::string& folder)
{
    const std::string path = platform::paths::resolve(folder);
    if (platform::folderExists(path))
        return std::nullopt;
    if (!platform::folderExists(platform::paths::parent(path)))
        return std::string("Path not found");
    // A failed mkdir still counts as success when the folder exists afterwards; otherwise EACCES
    // is reported as permission denied and any other error as a general access error.
    if (::mkdir(path.c_str(), 0777) != 0 && !platform::folderExists(path))
        return std::string(errno == EACCES ? "Permission denied" : "Path/File access error");
    return std::nullopt;
}

// Why the set-up cannot be done for want of its settings file, for a
// message.
std::string settingsFileFailure(const std::string& file, const std::string& reason)
{
    return "The data folders were not set up: the settings file " + file + " " + reason + ".";
}

} // namespace

bool ListQuickViewFiles()
{
    auto& state = programState();
    return listFiles(state.QuickViewFileNames, state.QuickViewFileCount, state.Settings.QuickViewFolder, "*.QCV");
}

bool ListActiveChartFiles()
{
    auto& state = programState();
    return listFiles(state.ActiveChartNames, state.ActiveChartCount, state.CurrentActivePath, "*.ACT");
}

bool ListStyleSheetFiles()
{
    auto& state = programState();
    return listFiles(state.StyleSheetNames, state.StyleSheetCount, join(state.ProgramFolder, "StyleSheets"),
                     "*.STY");
}

void CreateFirstRunFolders()
{
    auto& state = programState();
    // The set-up is done once it is written down in the settings file: one
    // that something else stands in place of would have it make the folders
    // at every start and never note it. Nothing is made then.
    if (const std::string other = platform::otherKindOfFile(state.MainIniPath, true); !other.empty()) {
        platform::MsgBox(settingsFileFailure(state.MainIniPath, "is " + other + ", not a settings file"),
                         platform::MB_Critical, "File Error");
        return;
    }
    // Data-folder rows are read from 1 to Count, and blank paths and folders already present are
    // skipped.
    for (int row = 1; row <= state.DataFolders.Count; ++row) {
        std::string path = platform::text::trim(state.DataFolders.Rows[static_cast<std::size_t>(row)].Path);
        if (!path.empty() && !platform::folderExists(platform::paths::resolve(path)))
            FolderFunctions::CreateFolderPath(path);
    }
    // Order matters here: makeOneFolder needs the parent to exist, so the portfolio folder comes
    // before the Active folder inside it.
    const std::string folders[] = {
        state.Settings.QuickViewFolder,  state.Settings.SelectionsFolder,
        state.Settings.PortfolioFolder,  join(state.Settings.PortfolioFolder, "Active"),
        state.Settings.ImportFolder,     state.CurrentActivePath,
        state.WorkspaceFolder,
    };
    // The first folder that cannot be made stops the set-up before the installed date is written.
    for (const auto& folder : folders) {
        if (const auto failure = makeOneFolder(folder)) {
            platform::MsgBox(*failure + " creating data folders", platform::MB_Critical, "File Error");
            return;
        }
    }
    const std::string today = CalendarFunctions::FormatDateWithPattern(state.TodaySerial, state.LongDateFormat);
    // errno is cleared first so that a leftover value is not reported as this write's cause; a
    // failure that sets none is reported as EIO.
    errno = 0;
    if (!platform::ini::writeString(state.MainIniPath, "Event Log", "Installed Date", today)) {
        const int error = errno != 0 ? errno : EIO;
        platform::MsgBox(settingsFileFailure(state.MainIniPath, "could not be written: " +
                                                                    platform::writeErrorText(state.MainIniPath, error)),
                         platform::MB_Critical, "File Error");
        return;
    }
    // Only a written date leads here, where the install is marked as pending both for this run and
    // in the settings.
    state.DataInstallPending = true;
    MainIni::WriteINI("RunInstallSet", "1");
}

std::string TutorialArchivePath()
{
    return platform::paths::resolve(join({programState().ProgramFolder, "Common", "T_File.inc"}));
}

std::string TutorialFolder()
{
    return platform::paths::resolve(join(programState().ProgramFolder, "Tutorials"));
}

void OfferTutorialInstall()
{
    if (!platform::fileExists(TutorialArchivePath()))
        return;
    auto& state = programState();
    // DialogMode stays 1 while the modal unzip dialog runs and returns to 0 once exec ends.
    state.DialogMode = 1;
    frmUnZipper window(mainWindowLink().mdiMainStartup);
    window.exec();
    state.DialogMode = 0;
}

} // namespace FileLists
