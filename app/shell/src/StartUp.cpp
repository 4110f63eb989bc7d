#include <shell/StartUp.h>

#include <shell/ClientSettings.h>
#include <shell/FileLists.h>
#include <shell/frmSplash.h>
#include <shell/mdiMainStartup.h>

#include <chart/state/ChartOperations.h>

#include <common/DataBaseDef.h>
#include <common/DataFileRoutines.h>
#include <common/DateFunctions.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/RecentFiles.h>
#include <common/frmCalendar.h>

#include <indicatorsettings/FactorySettings.h>

#include <platform/db/database.h>
#include <platform/files.h>
#include <platform/ini.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <tqmain/tqmain.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <cerrno>
#include <utility>

namespace StartUp {

namespace {

using platform::paths::join;

#define TQ_CRLF "\r\n"

constexpr const char* kVersionText = "02.00.20";
constexpr const char* kInstallDataTitle = "Install Data Sets";

// The start page shown last, so that it is shown once however often the
// menus switch off.
QPointer<frmSplash>& startPage()
{
    static QPointer<frmSplash> page;
    return page;
}

// A file or folder of the install folder, found whatever its case.
std::string installFile(std::string_view relative)
{
    return platform::paths::resolve(join(programState().ProgramFolder, relative));
}

void removeIfPresent(const std::string& path)
{
    if (platform::fileExists(path))
        platform::removeFile(path);
}

void letMessagesRun()
{
    platform::processEventsAndCheck(nullptr);
}

void setInitialValues()
{
    auto& state = programState();
    state.ProgramVersion = kVersionText;
    state.FileFilterPattern = "*.EOD";
    state.RecentSlotCount = kRecentSlots;
    state.CurrentRecentSlot = 0;
    state.ActiveChartLoading = false;
    state.DisableSplashScreen = false;
    state.StartPageSuppressed = false;
    state.DataInstallPending = false;
    state.ShowMode = false;
    state.HiddenMode = false;
}

void findProgramFolder()
{
    auto& state = programState();
    state.ProgramFolder = platform::paths::installFolder();
    // The stored-path drive that stands for the install folder's parent.
    state.InstallDrive = platform::text::leftChars(tqdates::takeText(GetDriveLetters()), 2);
    removeIfPresent(installFile("Common/TQV2-whatsNew.PDF"));
    removeIfPresent(installFile("TQ-Performance.DLL"));
}

void renameOldCommonIni()
{
    const std::string current = installFile("Common/TQT.ini");
    const std::string old = installFile("Common/tQ3000.ini");
    if (!platform::fileExists(current) && platform::fileExists(old))
        platform::renameFile(old, join(platform::paths::parent(old), "TQT.INI"));
}

// A location that cannot be written leaves the one written before (or
// none) for whoever looks for the install folder there; the start goes on,
// and says which file of which folder and why.
void writeLocationIni()
{
    auto& state = programState();
    state.WindowsVersion = GetWindowsVersion();
    const std::string folder = platform::paths::configFolder();
    platform::paths::createFolders(folder);
    const std::string location = LocationIniPath();
    errno = 0;
    if (platform::ini::writeString(location, "Location", "TQTPath", state.ProgramFolder) &&
        platform::ini::writeString(location, "Version", "TQTVer", state.ProgramVersion))
        return;
    const int error = errno != 0 ? errno : EIO;
    platform::MsgBox("TQ-Tarnwick could not write the install folder's location to " +
                         platform::paths::fileName(location) + " in the folder " + folder + ": " +
                         platform::writeErrorText(location, error) + ".",
                     platform::MB_Critical, "File Error");
}

void chooseMainIni()
{
    auto& state = programState();
    state.MainIniPath = installFile("TQ-Tarnwick.INI");
    state.IniSection = "General";
    MainIni::WriteINI("Version - Windows", platform::generalNumber(state.WindowsVersion));
    state.ProductName = "TQ-Tarnwick";
    state.RegistryKey = "Software\\Tavlor\\Charts";
    state.HelpFile = installFile("tqt.chm");
    state.TodaySerial = CalendarFunctions::TodaySerial();
}

void fillFileLists()
{
    const struct {
        bool (*load)();
        const char* message;
    } lists[] = {
        {FileLists::ListQuickViewFiles, "Error loading the quick view files"},
        {FileLists::ListActiveChartFiles, "Error loading the active files"},
        {FileLists::ListStyleSheetFiles, "Error loading the style sheets"},
        {RecentFiles::LoadRecentFiles, "Error loading recent file list"},
    };
    for (const auto& list : lists)
        if (!list.load())
            platform::MsgBox(list.message, platform::MB_Critical, "File Error");
    RecentFiles::LoadMessageTags();
}

void prepareTemporaryFolder()
{
    const std::string folder = installFile("TQTemp");
    if (platform::folderExists(folder))
        StartUp::EmptyTemporaryFolder();
    else
        platform::paths::createFolders(folder);
    MainIni::WriteINI("Version - Chart", programState().ProgramVersion);
}

// The first-run offer of the historical data. False when the user chose to
// leave the installation, which ends the start-up there.
bool offerDataInstallation(const StartUpHooks& hooks)
{
    auto& state = programState();
    if (!state.DataInstallPending)
        return true;
    state.DataInstallPending = false;
    platform::Beep();
    const int style = platform::MB_YesNo + platform::MB_Question;
    if (platform::MsgBox("Do you wish to install the historical price data NOW?", style, kInstallDataTitle) ==
        platform::IDNO) {
        const char* text = "The price historical data will NOT BE INSTALLED." TQ_CRLF
                           "Do you wish the EXIT the data installation?" TQ_CRLF
                           "Click 'YES' to exit data installation." TQ_CRLF
                           "Click 'No' to proceed with the data installation.";
        if (platform::MsgBox(text, style, kInstallDataTitle) == platform::IDYES)
            return false;
    }
    platform::Beep();
    platform::MsgBox("Place the historical data CD in the CD drive and click 'OK'." TQ_CRLF
                     "Note: If your package has only one CD then this is also the" TQ_CRLF "historical data CD.",
                     platform::MB_Information, kInstallDataTitle);
    {
        MainIni::ScopedIniSection section("Path");
        MainIni::WriteINI("Path Application", state.ProgramFolder);
    }
    // The data manager's historical-data installation reads the data from
    // a folder the user chooses; nothing is run from a removable disk.
    std::string mode = "6";
    if (hooks.runDataManager)
        hooks.runDataManager(mode);
    else
        DataFileRoutines::RunDataManager(mode);
    FileLists::OfferTutorialInstall();
    return true;
}

void updateRunRecords()
{
    auto& state = programState();
    const std::string& ini = state.MainIniPath;
    auto read = [&](const char* key) { return platform::ini::readString(ini, "Event Log", key, "0", 10); };
    platform::ini::writeString(ini, "Event Log", "Last Run",
                               CalendarFunctions::FormatDateWithPattern(state.TodaySerial, state.LongDateFormat));
    const int64_t runs = platform::roundHalfEven(platform::text::leadingNumber(read("Run Number")));
    platform::ini::writeString(ini, "Event Log", "Run Number", std::to_string(runs + 1));
    state.HiddenMode = platform::text::leadingNumber(read("Seq Number")) ==
                       static_cast<double>(ReadProgramSwitches().accessNumber);
    state.ShowMode = platform::text::leadingNumber(read("Show Mode")) != 0;
}

// Earlier versions kept in "TQ-Program.INI" a tag for each database
// password checked at full cost, with the key that made the tags: whoever
// could write the file could make a tag for a password of their choosing.
// It is never read, and goes.
void forgetRememberedPasswordChecks()
{
    const std::string file = ProgramSwitchesFile();
    if (platform::fileExists(file))
        platform::ini::deleteSection(file, "Database Checks");
}

constexpr const char* kSwitchesSection = "Program Switches";
constexpr const char* kOriginalSwitches = "Switches-(0011111111)";
constexpr const char* kOriginalAccessNumber = "5907143";

constexpr const char* kInstallLockName = ".TQ-Tarnwick.lock";

// Takes the install folder for this run. Two copies of the program on one
// install each write their settings, charts and workspaces over the other's,
// so a second start asks first; it never refuses outright. Every copy that
// runs shares the lock, the first one and any started anyway alike, so a
// start asks as long as any of them runs. A lock file that cannot be locked
// (another user's that this user may not open, which that user's copy could
// hold; a link, a FIFO or a folder in its place) tells nothing about other
// copies: the start asks then too, naming it and what is wrong with it.
// Where no lock file can be made at all (a read-only or missing install
// folder, which this run cannot write its settings into either, or a file
// system without locks) nothing is asked. False when the user chose not to
// start.
bool takeInstallFolder(platform::FileLock& lock)
{
    using platform::FileLock;
    const std::string& folder = programState().ProgramFolder;
    const std::string path = join(folder, kInstallLockName);
    // Taken whole for an instant, to learn whether another copy holds it,
    // then shared. A start that took it whole in the instant of the change
    // is another copy: the lock is then theirs and this start asks.
    lock = FileLock(path, FileLock::Wait::No, 0644);
    if (lock.held())
        lock.share();
    std::string text;
    switch (lock.state()) {
    case FileLock::State::Held:
    case FileLock::State::Unavailable:
        return true;
    case FileLock::State::HeldElsewhere:
        text = "TQ-Tarnwick is already running on this install folder:" TQ_CRLF + folder + TQ_CRLF TQ_CRLF;
        break;
    case FileLock::State::Refused:
        text = "TQ-Tarnwick cannot tell whether another copy is running on this install folder:" TQ_CRLF + folder +
               TQ_CRLF "Its lock file " + path + " " + lock.refusal() + "." TQ_CRLF TQ_CRLF;
        break;
    }
    text += "A second copy's settings, charts and workspaces can overwrite the first copy's. Do you wish to start it "
            "anyway?";
    if (platform::MsgBox(text, platform::MB_YesNo + platform::MB_Question + platform::MB_DefaultButton2,
                         "TQ-Tarnwick") != platform::IDYES)
        return false;
    lock = FileLock(path, FileLock::Wait::No, 0644, FileLock::Kind::Shared);
    return true;
}

} // namespace

bool CheckMainLibraryVersion(float version)
{
    if (version == 1.4f)
        return true;
    platform::Beep();
    platform::MsgBox("The TQ-Main.dll file is an older version. You will need to upgrade the software to continue.",
                     platform::MB_Critical, "Library Error");
    return false;
}

void EmptyTemporaryFolder()
{
    const std::string folder = installFile("TQTemp");
    for (const auto& name : platform::paths::list(folder, "*"))
        platform::removeFile(join(folder, name));
}

std::string LocationIniPath()
{
    return join(platform::paths::configFolder(), "TQTLoc.INI");
}

std::string ProgramSwitchesFile()
{
    return join(platform::paths::configFolder(), "TQ-Program.INI");
}

ProgramSwitches ReadProgramSwitches()
{
    const std::string file = ProgramSwitchesFile();
    if (!platform::fileExists(file)) {
        platform::paths::createFolders(platform::paths::configFolder());
        platform::ini::writeString(file, kSwitchesSection, "Switches", kOriginalSwitches);
        platform::ini::writeString(file, kSwitchesSection, "Access Number", kOriginalAccessNumber);
        platform::makeOwnerOnly(file);
    }
    ProgramSwitches switches;
    switches.switches = platform::ini::readString(file, kSwitchesSection, "Switches", kOriginalSwitches);
    switches.accessNumber = platform::roundHalfEven(platform::text::leadingNumber(
        platform::ini::readString(file, kSwitchesSection, "Access Number", kOriginalAccessNumber)));
    return switches;
}

void ApplyFeatureSwitches(const std::string& switches, bool& fundamentalDetails, bool& derivatives)
{
    if (switches.size() >= 11 && switches[10] == '0')
        fundamentalDetails = true;
    if (switches.size() >= 12 && switches[11] == '0')
        derivatives = true;
}

std::string ProgramTitle(int screenWidthTwips)
{
    const auto& state = programState();
    if (screenWidthTwips > 13000)
        return state.ProductName + " - Version " + state.ProgramVersion;
    return state.ProgramVersion;
}

void ShowStartPage()
{
    auto& state = programState();
    if (state.StartPageSuppressed || state.DisableSplashScreen)
        return;
    QWidget* main = mainWindowLink().mdiMainStartup;
    auto& page = startPage();
    if (!page)
        page = new frmSplash(main);
    if (main) {
        // A maximized main window takes the screen's area once the window
        // system's answer comes through the event queue, which may be later
        // than this: the page is centred on that area, not on the size the
        // window had before.
        const QRect frame = main->isMaximized() && main->screen() ? main->screen()->availableGeometry()
                                                                  : main->geometry();
        page->move(frame.x() + (frame.width() - page->width()) / 2,
                   frame.y() + (frame.height() - page->height()) / 3);
    }
    page->show();
    page->raise();
    letMessagesRun();
}

void CloseStartPage()
{
    // The closed page deletes itself once events run: the next showing
    // makes a new one rather than showing the one on its way out.
    if (auto& page = startPage()) {
        page->close();
        page = nullptr;
    }
}

StartUpResult Main(const StartUpHooks& hooks)
{
    StartUpResult result;
    setInitialValues();
    findProgramFolder();
    forgetRememberedPasswordChecks();
    const float version = hooks.libraryVersion ? hooks.libraryVersion() : TQMainVersion();
    if (!CheckMainLibraryVersion(version))
        return result;
    platform::paths::createFolders(programState().ProgramFolder);
    platform::FileLock installLock;
    if (!takeInstallFolder(installLock))
        return result;
    int16_t formats = 0;
    DateFunctions::SetDateFormats(formats);
    renameOldCommonIni();
    writeLocationIni();
    chooseMainIni();
    removeIfPresent(installFile("Quickview/ASX Option Stocks.qcv"));
    FactorySettings::DefaultColourSettings();
    FactorySettings::DefaultPortfolioFormats();
    FactorySettings::DefaultReportFont();
    ClientSettings::LoadClientSettings();
    fillFileLists();

    result.ok = true;
    result.mainWindow = std::make_unique<mdiMainStartup>();
    mdiMainStartup& window = *result.mainWindow;
    window.KeepInstallLock(std::move(installLock));
    // Each database password is checked at full cost once a run, on a
    // thread of its own from here on, so the window never waits for it; a
    // window that opens one of those databases sooner waits for what is
    // left of that check. Once the fundamentals' and the dividends' are
    // checked (the others are still to come), what the first chart would
    // wait for is made ready: the fundamentals database the chart of a file
    // without a company name asks, the chart font and the painter.
    result.passwordChecks = std::make_unique<platform::db::PasswordChecks>(
        DataBaseDef::PasswordedDatabases(), std::function<void()>(), [&window] {
            QMetaObject::invokeMethod(&window, [] { chart::PrepareForFirstChart(); }, Qt::QueuedConnection);
        });
    window.MDIForm_Load();
    window.setWindowTitle(QString::fromStdString(programState().ProductName + " Software"));
    ShowStartPage();
    prepareTemporaryFolder();
    letMessagesRun();
    letMessagesRun();
    if (!offerDataInstallation(hooks))
        return result;
    letMessagesRun();
    updateRunRecords();
    return result;
}

} // namespace StartUp
