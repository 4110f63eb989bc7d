/*
 * Starts the data manager: it loads settings, the data-folder table and related lists into the
 * shared program and data-manager state, then reads the command-line argument to choose which
 * window to open. Main calls LoadDataManagerState before any window is created, because the folder
 * table depends on the install folder, the folder-list path, the data path and the market code it
 * sets first. A numeric mode and optional comma-separated fields pick the window and the file or
 * date it works on. The remaining functions keep a running marker in the main settings file: the
 * process id while running and "0" on shutdown.
 */
#include <datamanager/Startup.h>

#include <datamanager/Helpers.h>
#include <datamanager/frmAdjust.h>
#include <datamanager/frmEditData.h>
#include <datamanager/frmNonTrading.h>
#include <datamanager/frmInstallData.h>
#include <datamanager/frmImportData.h>
#include <datamanager/frmImportTQData.h>
#include <datamanager/frmMainStartup.h>

#include <common/DataFolders.h>
#include <common/IndustryGroups.h>
#include <common/MainIni.h>
#include <common/ProgramState.h>
#include <common/CalendarFunctions.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/shell.h>
#include <platform/text.h>

#include <QCoreApplication>

#include <cmath>

namespace DataManagerStartup {

namespace {

// Written to the folder list only when that file does not exist; each line gives a path, a code
// and a description.
constexpr const char* kDefaultFolderList = "%\\data\\asx,ASX,Australian Stocks\r\n"
                                           "%\\data\\usa,US,American Stock Ex's\r\n"
                                           "%\\data\\forex,FX,Foreign Exchange\r\n"
                                           "%\\data\\opt,OPT,Australian Options\r\n"
                                           "%\\data\\TIC,TIC,Halverns Data\r\n";

// Always returns at least one field: "a,b" gives two, "a," gives "a" and an empty field, and an
// empty text gives one empty field.
std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

std::string readPathSetting(const std::string& key, const std::string& defaultFolder)
{
    // Reads from whichever settings section is current when it is called.
    return platform::paths::fromStored(platform::text::trim(MainIni::ReadINI(key, defaultFolder)));
}

DataFolderEntry folderRow(std::string path, const std::string& code, const std::string& description)
{
    // Code and description are trimmed and cut to the table's column widths; the path is stored as
    // given.
    return {std::move(path), platform::text::leftChars(platform::text::trim(code), kFolderCodeWidth),
            platform::text::leftChars(platform::text::trim(description), kFolderDescriptionWidth)};
}

// The data-folder table in the order of "datadir.au", the row of the
// current market and the folder of the intraday data.
void loadDataFolders()
{
    auto& state = programState();
    auto& manager = dataManagerState();
    auto& table = state.DataFolders;
    // Resetting first means a second load never keeps rows or a TIC folder from an earlier one.
    table = DataFolderTable{};
    state.CurrentFolderIndex = 0;
    manager.TicDataFolder.clear();

    if (!platform::fileExists(manager.DataFolderListPath))
        platform::writeFileAtomic(manager.DataFolderListPath, kDefaultFolderList);

    if (const auto bytes = platform::readTextFile(manager.DataFolderListPath)) {
        for (const auto& entry : DataFileRoutines::Internal::ParseFolderList(platform::text::fromCp1252(*bytes))) {
            // Entries beyond the table's row limit are dropped.
            if (table.Count >= kDataManagerFolderRows)
                break;
            const std::string path = platform::paths::fromStored(platform::text::trim(entry.Path), state.ProgramFolder);
            // Rows are filled from index 1, since Count is raised before use; row 0 stays empty.
            table.Rows[static_cast<std::size_t>(++table.Count)] = folderRow(path, entry.Code, entry.Description);
            const std::string code = platform::text::trim(entry.Code);
            // When several rows share the current market code, the last one becomes current.
            if (platform::text::iequals(code, platform::text::trim(state.CurrentMarketCode)))
                state.CurrentFolderIndex = table.Count;
            if (platform::text::iequals(code, "TIC"))
                manager.TicDataFolder = path;
        }
        // A list with no usable entries still leaves one row, at the program folder.
        if (table.Count == 0)
            table.Rows[static_cast<std::size_t>(++table.Count)] = folderRow(state.ProgramFolder, "DAT", "General");
    } else {
        // When the list cannot be read, the single row is the current data path and market,
        // already made current.
        table.Rows[static_cast<std::size_t>(++table.Count)] =
            folderRow(state.CurrentDataPath, state.CurrentMarketCode, "");
        state.CurrentFolderIndex = 1;
    }
    // With no matching market, row 1 becomes current and the market code is taken from it, so the
    // two agree.
    if (state.CurrentFolderIndex < 1) {
        state.CurrentFolderIndex = 1;
        state.CurrentMarketCode = table.Rows[1].Code;
    }
    if (platform::text::trim(manager.TicDataFolder).empty()) {
        const std::string first = table.Rows[1].Path;
        const auto separator = first.find_last_of("\\/");
        // Falls back to a TIC folder beside the first row's folder: "C:\x\data\asx" gives
        // "C:\x\data\TIC", and a path with no separator gives just "TIC".
        manager.TicDataFolder = separator == std::string::npos ? "TIC" : first.substr(0, separator + 1) + "TIC";
    }
}

bool existingFile(const std::string& path)
{
    // An empty path is never treated as an existing file.
    return !path.empty() && platform::fileExists(platform::paths::resolve(path));
}

void refuse(const std::string& message)
{
    platform::Beep();
    platform::MsgBox(message, platform::MB_Critical, "Data File Error");
}

} // namespace

CommandLine ParseCommandLine(const std::string& argument)
{
    CommandLine line;
    const std::string trimmed = platform::text::trim(argument);
    // "OK2RUN" and any number that is not a whole 1 to 9 give a default-constructed line, which
    // opens the main window.
    if (platform::text::iequals(trimmed, "OK2RUN"))
        return line;
    const double number = platform::text::leadingNumber(argument);
    if (number < 1 || number > 9 || number != std::floor(number))
        return line;
    line.Mode = static_cast<int>(number);

    const auto comma = argument.find(',');
    if (line.Mode == 2 || line.Mode == 4 || line.Mode == 5) {
        // Everything after the first comma, commas included, is the file; with no comma the whole
        // argument is used.
        line.File = platform::text::trim(comma == std::string::npos ? argument : argument.substr(comma + 1));
    } else if (line.Mode == 3) {
        // "3,<file>,<date>": the date is the last field, so a file whose
        // path holds commas keeps them.
        const auto fields = splitAtCommas(argument);
        const auto last = argument.rfind(',');
        if (fields.size() > 2) {
            // For "3,C:\a,b\f.eod,D" the file is "C:\a,b\f.eod" and the date field is "D";
            // "3,f.eod" gives the file alone, and "3" gives neither.
            line.File = platform::text::trim(argument.substr(comma + 1, last - comma - 1));
            line.AdjustDateArgument = platform::text::trim(argument.substr(last + 1));
        } else if (fields.size() == 2) {
            line.File = platform::text::trim(fields[1]);
        }
    }
    return line;
}

void LoadDataManagerState()
{
    auto& state = programState();
    auto& manager = dataManagerState();
    manager.DataManagerVersion = kDataManagerVersion;

    // The install folder is the one the main program uses; make it on a
    // first run.
    const std::string install = platform::paths::installFolder();
    // Made before anything reads or writes files under it.
    if (!platform::folderExists(install))
        platform::paths::createFolders(install);
    state.ProgramFolder = install;

    state.MainIniPath = platform::paths::resolve(platform::paths::join(install, "TQ-Tarnwick.INI"));
    state.IniSection = "General";
    state.TodaySerial = CalendarFunctions::TodaySerial();
    manager.ImportListMode = false;
    // The default adjust date, replaced only when mode 3 supplies one.
    manager.AdjustDateArgument = "0";
    manager.DataFolderListPath = platform::paths::resolve(platform::paths::join(install, "datadir.au"));
    manager.ActiveFolderListPath = platform::paths::resolve(platform::paths::join(install, "ActiveDir.au"));

    {
        // The three path settings are read inside this section; the settings after the block are
        // read once it has closed.
        MainIni::ScopedIniSection section("Path");
        state.CurrentDataPath = readPathSetting("Path Data", platform::paths::join(install, "Data"));
        manager.ImportFolder = readPathSetting("Path Import Data", platform::paths::join(install, "ASCII"));
        state.CurrentActivePath = readPathSetting("Path Active", platform::paths::join(install, "Active"));
    }
    state.CurrentMarketCode = MainIni::ReadINI("Default Market", "ASX");
    manager.CurrentDataExtension = MainIni::ReadINI("Default Data Extn", "EOD");
    manager.ShowAllCodes = platform::text::leadingNumber(MainIni::ReadINI("Show All Codes", "0")) != 0;
    manager.ChartVersionText = MainIni::ReadINI("Version - Chart", "0");

    IndustryGroups::LoadIndustryCodeFile(IndustryGroups::IndustryGroupFilePath(), state.IndustryGroupTable);
    manager.DataFileTypes = DataManagerHelpers::FillDataFileTypes();
    // Needs ProgramFolder, the folder-list path, CurrentDataPath and CurrentMarketCode, all set
    // above.
    loadDataFolders();
    DataFileRoutines::LoadActiveFolders();
}

std::unique_ptr<QWidget> Main(const std::string& argument)
{
    auto& manager = dataManagerState();
    manager.DataManagerVersion = kDataManagerVersion;
    // An empty argument is refused before any state is loaded, and no window is returned.
    if (platform::text::trim(argument).empty()) {
        platform::Beep();
        platform::MsgBox("This program requires the main charting application to be running first.",
                         platform::MB_Critical, "Startup Error");
        return nullptr;
    }
    manager.StartMode = StartModes::None;
    LoadDataManagerState();

    // A window's load runs while it is shown, so some modes set their state
    // before showing it and others after.
    const CommandLine line = ParseCommandLine(argument);
    std::unique_ptr<QWidget> window;
    // Each refusal below leaves StartMode at None and returns a null window.
    switch (line.Mode) {
    case 0:
        window = std::make_unique<frmMainStartup>();
        window->show();
        manager.StartMode = StartModes::MainWindow;
        break;
    case 1:
    case 5:
        // Import-list settings are set before showing, so the window's load sees them.
        if (line.Mode == 5) {
            manager.ImportListMode = true;
            manager.ImportListFile = line.File;
        }
        window = std::make_unique<frmImportData>();
        window->show();
        manager.StartMode = line.Mode == 5 ? StartModes::TextImportList : StartModes::TextImport;
        break;
    case 2:
        manager.NewFileMode = false;
        manager.SelectedFilePath = line.File;
        if (!existingFile(line.File))
            refuse("Invalid Edit File Name.");
        else {
            window = std::make_unique<frmEditData>();
            window->show();
            manager.StartMode = StartModes::EditFile;
        }
        break;
    case 3:
        manager.SelectedFilePath = line.File;
        manager.AdjustDateArgument = line.AdjustDateArgument;
        if (!existingFile(line.File)) {
            refuse("Invalid Adjust File Name.");
        } else {
            window = std::make_unique<frmAdjust>();
            window->show();
            manager.StartMode = StartModes::Adjust;
        }
        break;
    case 4:
        manager.NewFileMode = true;
        manager.SelectedFilePath = line.File;
        if (line.File.empty()) {
            refuse("Invalid New File Name.");
            // NewFileMode is cleared again on each refusal so it is not left on with no editor
            // open.
            manager.NewFileMode = false;
        } else if (existingFile(line.File)) {
            // An editor opened on it could only refuse to save: the message
            // alone, and no empty editor after it.
            platform::Beep();
            platform::MsgBox(EditDataText::kExistingFileMessage, platform::MB_Critical,
                             EditDataText::kExistingFileTitle);
            manager.NewFileMode = false;
        } else {
            window = std::make_unique<frmEditData>();
            window->show();
            manager.StartMode = StartModes::EditFile;
        }
        break;
    case 6:
        window = std::make_unique<frmInstallData>();
        window->show();
        manager.StartMode = StartModes::InstallData;
        break;
    case 7:
        window = std::make_unique<frmImportTQData>();
        window->show();
        manager.StartMode = StartModes::ServiceImport;
        break;
    case 8:
        // The window starts its catch-up when it loads in this mode.
        manager.StartMode = StartModes::ServiceCatchUp;
        window = std::make_unique<frmImportTQData>();
        window->show();
        break;
    default:
        // Only 9 reaches here, since ParseCommandLine rejects other numbers.
        window = std::make_unique<frmNonTrading>();
        window->show();
        manager.StartMode = StartModes::NonTrading;
        break;
    }
    return window;
}

void WriteDataManagerRunning(const std::string& value)
{
    MainIni::ScopedIniSection section(kDataManagerSection);
    MainIni::WriteINI("Data Mngr Running", value);
}

void AnnounceDataManager()
{
    // A process id marks the data manager as running, against the "0" written at shutdown.
    WriteDataManagerRunning(std::to_string(platform::currentProcessId()));
}

void ShutDownDataManager()
{
    WriteDataManagerRunning("0");
    auto& manager = dataManagerState();
    // A registered exit hook takes the place of the default application exit.
    if (manager.ExitProgram)
        manager.ExitProgram();
    else
        QCoreApplication::exit(0);
}

void ShutDownWhenStartModeWindowCloses()
{
    // Only modes whose value is above MainWindow end the program with their window; None and
    // MainWindow do not.
    if (static_cast<int>(dataManagerState().StartMode) > static_cast<int>(StartModes::MainWindow))
        ShutDownDataManager();
}

} // namespace DataManagerStartup
