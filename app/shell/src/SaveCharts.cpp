// The File menu's commands that store the current chart (as an active chart
// or as a style sheet), the deletion of a style sheet, and the program's
// exit with the auto-save of every chart.

#include <shell/ActiveChartCommands.h>
#include <shell/FileLists.h>
#include <shell/mdiMainStartup.h>

#include <chart/files/ActiveCharts.h>
#include <chart/files/StyleSheets.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/FolderFunctions.h>
#include <common/MessageCatalogue.h>
#include <common/ProgramState.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

namespace {

namespace paths = platform::paths;
using platform::text::trim;
using platform::text::upper;

// Message 1035, shown only: "The file name '...' is invalid.".
constexpr int32_t kInvalidName = 200001035;
// Message 1036, shown only: style sheets belong in their folder.
constexpr int32_t kInvalidFolder = 200001036;
// Message 1037, asked: "About to delete ..., CONTINUE?".
constexpr int32_t kDeleteStyleSheet = 200011037;

std::string styleSheetFolder()
{
    return paths::resolve(paths::join(programState().ProgramFolder, chart::kStyleSheetFolder));
}

// The name the user chose made into a file name the program may write; the
// message 1035 and empty when it is refused.
std::string checkedName(const std::string& chosen, const std::string& extension)
{
    std::string full = ActiveChartCommands::ChosenFileName(chosen, extension);
    std::string checked = full;
    if (full.empty() || !FolderFunctions::ValidatePath(checked)) {
        MessageCatalogue::DisplayMessage(kInvalidName, platform::MB_Critical, full.empty() ? trim(chosen) : trim(full));
        return {};
    }
    return full;
}

// A style sheet's name is kept in capitals; its folder is the one chosen.
std::string styleSheetName(const std::string& chosen)
{
    const std::string text = trim(chosen);
    return paths::join(paths::parent(text), upper(paths::fileName(text)));
}

} // namespace

void mdiMainStartup::mnuFileSaveChart_Click()
{
    auto& state = programState();
    frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (!window)
        return;
    if (ActiveChartSaveFolder.empty())
        ActiveChartSaveFolder = paths::resolve(trim(state.CurrentActivePath));
    const std::string extension = ActiveChartCommands::SaveExtension(window->state().ActiveFileType);

    platform::FileDialogRequest request;
    request.title = "Save an Active Chart";
    request.filter = extension + " (*." + extension + ")|*." + extension;
    request.fileName = "*." + extension;
    request.writtenAs = [extension](const std::string& typed) {
        return ActiveChartCommands::ChosenFileName(typed, extension);
    };
    request.mustExist = false;
    // The dialog asks the one replace question, No its default and a No
    // back to the dialog for another name; the chart's save asks no second.
    // A zoomed chart is refused by the save, with nothing asked before.
    const bool zoomed = window->state().ZoomedDisplay >= 1;
    request.confirmOverwrite = !zoomed;
    for (;;) {
        request.initialFolder = ActiveChartSaveFolder;
        const auto chosen = platform::dialogs().saveFile(request);
        if (!chosen)
            return;
        const std::string full = checkedName(*chosen, extension);
        if (full.empty())
            continue; // the dialog again, to correct the name or cancel
        std::string fileName = full;
        int16_t isRec = 0;
        // -1: asked already; 0 lets a zoomed chart say why it is not saved.
        int16_t holdWarning = zoomed ? int16_t(0) : int16_t(-1);
        window->activeCharts().SaveActiveChart(fileName, "", isRec, holdWarning);
        if (window->state().ActiveFileType == chart::ActiveKind::Ordinary) {
            const std::string folder = paths::resolve(paths::parent(full));
            ActiveChartSaveFolder = folder;
            if (platform::text::iequals(paths::resolve(trim(state.CurrentActivePath)), folder))
                FileLists::ListActiveChartFiles();
        }
        return;
    }
}

void mdiMainStartup::mnuFileStyleSheet_Click(int index)
{
    const std::string folder = styleSheetFolder();
    if (!paths::isFolder(folder))
        paths::createFolders(folder);

    platform::FileDialogRequest request;
    request.filter = "Sty (*.Sty)|*.Sty";
    request.initialFolder = folder;
    request.fileName = "*.Sty";
    request.defaultExtension = "Sty";

    if (index == 1) {
        request.title = "Delete a Style Sheet";
        request.mustExist = true;
        const auto chosen = platform::dialogs().openFile(request);
        if (!chosen)
            return;
        const int answer = MessageCatalogue::DisplayMessage(kDeleteStyleSheet, platform::MB_YesNo + platform::MB_Question,
                                                            trim(*chosen));
        if (answer == platform::IDYES)
            platform::removeFile(paths::resolve(trim(*chosen)));
        return;
    }

    frmDisplayScreen* window = chart::displayScreens().currentScreen();
    if (index != 0 || !window)
        return;
    // Nothing to save is said before a name is asked for, or a file asked
    // about that would not be written.
    if (!chart::HasStyleSheetIndicators(window->state().IndicatorSlots))
        return;
    request.title = "Save a Style Sheet";
    request.mustExist = false;
    request.confirmOverwrite = true;
    request.writtenAs = [](const std::string& chosen) {
        return ActiveChartCommands::ChosenFileName(styleSheetName(chosen), "STY");
    };
    for (;;) {
        const auto chosen = platform::dialogs().saveFile(request);
        if (!chosen)
            return;
        if (upper(*chosen).find("STYLESHEETS") == std::string::npos) {
            MessageCatalogue::DisplayMessage(kInvalidFolder, platform::MB_Critical,
                                             paths::join(programState().ProgramFolder, chart::kStyleSheetFolder));
            return;
        }
        const std::string full = checkedName(styleSheetName(*chosen), "STY");
        if (full.empty())
            continue;
        if (window->activeCharts().SaveStyleSheet(paths::resolve(full)) == -1)
            FileLists::ListStyleSheetFiles();
        return;
    }
}

void mdiMainStartup::mnuFileExit_Click()
{
    ClosingAllCharts = true;
    close();
}

void mdiMainStartup::SaveAllChartsForExit()
{
    if (!programState().AutoSaveChart)
        return;
    auto& table = chart::displayScreens();
    const int16_t current = table.CurrentScreen;
    for (int16_t n : table.openScreens()) {
        frmDisplayScreen* window = table.DisplayScreen(n);
        // The simulated instrument has no data file to come back to.
        if (!window || n == chart::activeChartGlobals().SimChartScreen || window->state().ZoomedDisplay != 0)
            continue;
        table.CurrentScreen = n;
        auto& kind = window->state().ActiveFileType;
        const auto previous = kind;
        kind = chart::ActiveKind::AutoSave;
        std::string name;
        int16_t isRec = 0;
        int16_t holdWarning = -1;
        window->activeCharts().SaveActiveChart(name, {}, isRec, holdWarning);
        kind = previous;
    }
    table.CurrentScreen = current;
}
