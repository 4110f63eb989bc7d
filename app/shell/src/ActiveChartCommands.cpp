// The main window's road to an active chart: the open dialog of active
// charts, the set-up that points a chart at its moved data file, the style
// sheet and indicators a request brings, and the recent files that are not
// end-of-day files.

#include <shell/ActiveChartCommands.h>
#include <intraday/TICDataRoutines.h>
#include <shell/ChartTabs.h>
#include <shell/FileLists.h>
#include <shell/StartUp.h>
#include <shell/mdiMainStartup.h>

#include <intraday/TICDataRoutines.h>

#include <chart/files/ActiveChartFile.h>
#include <chart/files/ActiveCharts.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DataFileRoutines.h>
#include <common/DataFolders.h>
#include <common/MainWindowLink.h>
#include <common/MessageCatalogue.h>
#include <common/ProgramState.h>
#include <common/RecentFiles.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

namespace {

namespace paths = platform::paths;
using ActiveChartCommands::DataFileState;
using platform::text::trim;

// Message 1016, shown only: "File ... can not be found.".
constexpr int32_t kFileNotFound = 200001016;
// Message 1033, shown only: "Load error n in Active Chart.".
constexpr int32_t kActiveLoadError = 200001033;
// Message 1034, asked: the data file moved into the market's folder.
constexpr int32_t kMissingDataFile = 200011034;
// The stored data path's width in the active-chart file.
constexpr std::size_t kDataPathWidth = 128;
// The step reached when the repair of the data path could not be written.
constexpr int kRepairStep = 6;

bool oldActiveMarker()
{
    return platform::fileExists(paths::resolve(paths::join(programState().ProgramFolder, chart::kOldActiveMarker)));
}

} // namespace

int mdiMainStartup::SetupActiveChart(std::string& fileName, bool plotOnExistingScreen)
{
    auto& state = programState();
    if (fileName.size() < 4)
        return 0;
    const std::string file = paths::resolve(paths::fromStored(trim(fileName)));
    if (!platform::fileExists(file)) {
        MessageCatalogue::DisplayMessage(kFileNotFound, platform::MB_Critical, fileName);
        return 0;
    }

    const auto location = ActiveChartCommands::LocateActiveChartData(
        file, DataFileRoutines::GetDataFolderPath(state.CurrentMarketCode));
    if (location.State == DataFileState::Missing) {
        MessageCatalogue::DisplayMessage(kFileNotFound, platform::MB_Critical, location.StoredPath);
        return 0;
    }
    if (location.State == DataFileState::Moved) {
        const int answer = MessageCatalogue::DisplayMessage(kMissingDataFile, platform::MB_YesNo + platform::MB_Question,
                                                            location.StoredPath, location.Candidate);
        if (answer != platform::IDYES)
            return 0;
        // The file is written anew as a whole, so an interrupted repair
        // leaves the old chart rather than a half-changed one.
        const std::string stored = paths::toStored(location.Candidate);
        if (stored.size() > kDataPathWidth ||
            !chart::RepairActiveChartLocation(file, stored, trim(state.CurrentMarketCode), oldActiveMarker())) {
            MessageCatalogue::DisplayMessage(kActiveLoadError, platform::MB_Critical + platform::MB_DefaultButton2,
                                             std::to_string(kRepairStep));
            return 0;
        }
    }

    auto& table = chart::displayScreens();
    LoadingActiveChart = true;
    ShowChartMenus(true);
    StartUp::CloseStartPage();
    frmDisplayScreen* window = nullptr;
    if (plotOnExistingScreen && table.currentScreen()) {
        window = table.currentScreen();
        std::string name = file;
        const auto outcome = window->activeCharts().LoadActiveChart(name);
        if (outcome == chart::LoadOutcome::Refused || outcome == chart::LoadOutcome::NoData) {
            table.closeScreen(table.CurrentScreen);
            window = nullptr;
        }
    } else {
        table.Settings = ChartTabs::ChartWindowSettingsFromProgram();
        window = table.OpenActiveChart(file);
    }
    LoadingActiveChart = false;

    if (!window) {
        fileName.clear();
        if (table.count() == 0)
            ShowChartMenus(false);
        else
            UpdateStatusBar(table.CurrentScreen);
        return 0;
    }
    // The chart's source: the active chart, or the workspace being opened,
    // whose own chart files are no place for the user to go back to.
    if (AddActiveChartToRecentFiles)
        RecentFiles::AddRecentFile(window->state().Header, window->state().SourceFile);
    UpdateStatusBar(table.CurrentScreen);
    return table.CurrentScreen;
}

void mdiMainStartup::mnuFileLoadChart_Click()
{
    auto& state = programState();
    const std::string remembered = paths::resolve(trim(state.CurrentActivePath));

    platform::FileDialogRequest request;
    request.title = "Open an Active Chart";
    request.filter = "Active charts (*.ACT)|*.ACT";
    request.initialFolder = remembered;
    request.fileName = "*.ACT";
    request.defaultExtension = "ACT";
    request.mustExist = false;
    const auto chosen = platform::dialogs().openFile(request);
    if (!chosen)
        return;

    // The chart chosen by its whole name opens itself, points and all; a
    // folder whose name holds one still leads to the file chosen.
    std::string name = ActiveChartCommands::ChosenFileName(*chosen, "ACT", true);
    if (name.empty() || !platform::fileExists(paths::resolve(name))) {
        MessageCatalogue::DisplayMessage(kFileNotFound, platform::MB_Critical, name.empty() ? trim(*chosen) : name);
        return;
    }
    name = paths::resolve(name);
    const std::string folder = paths::parent(name);
    state.CurrentActivePath = folder;
    if (!platform::text::iequals(folder, remembered))
        FileLists::ListActiveChartFiles();

    AddActiveChartToRecentFiles = true;
    SetupActiveChart(name, false);
    AddActiveChartToRecentFiles = false;
}

void mdiMainStartup::ApplyIndicatorList(const std::string& indicatorList)
{
    auto& state = programState();
    frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (!window)
        return;
    const auto list = ChartTabs::ParseIndicatorList(indicatorList);
    if (list.StyleSheet > 0 && static_cast<std::size_t>(list.StyleSheet) < state.StyleSheetNames.size())
        window->activeCharts().LoadStyleSheet(trim(state.StyleSheetNames[static_cast<std::size_t>(list.StyleSheet)]));
    if (mainWindowLink().CallIndicatorMenu)
        for (int16_t id : list.Indicators)
            mainWindowLink().CallIndicatorMenu(id);
}

void mdiMainStartup::OpenRecentNonDataFile(const std::string& path)
{
    const std::string extension = platform::text::upper(paths::extension(path));
    const std::string file = paths::resolve(paths::fromStored(path));
    if (extension == ".ACT") {
        std::string name = file;
        SetupActiveChart(name, false);
    } else if (extension == ".WSP") {
        if (!DataFileRoutines::OpenWorkspaceFile(file) && !platform::fileExists(file))
            MessageCatalogue::DisplayMessage(kFileNotFound, platform::MB_Critical, path);
    } else if (extension == ".MIN") {
        if (intraday::GetMINFileInfo(file) == 0) {
            MessageCatalogue::DisplayMessage(kFileNotFound, platform::MB_Critical, path);
            return;
        }
        intraday::OpenRecentTICFile(file);
        OpenWithoutDialog = true;
        mnuFileOpenTickChart_Click();
        OpenWithoutDialog = false;
    }
}
