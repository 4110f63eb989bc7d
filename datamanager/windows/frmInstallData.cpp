/*
 * Copies a set of data files from a chosen source folder into one of the program's data folders.
 * The source is chosen with a drive list and a folder list, a pattern filters the file list, and
 * the destination combo is filled from programState().DataFolders. Install checks that source and
 * destination differ, creates the destination if needed, and then copies the listed files in
 * order. After each copied file it adds owner read and write permission, reports progress through
 * AfterEachFile and checks the shared Stop flag. When every file is copied and the source holds a
 * LASTDATE.DAT with a non-blank first line, it writes the data-service import settings and creates
 * the ASCII folder. A close is refused during a copy.
 */
#include <datamanager/frmInstallData.h>

#include "../mainwindow/FolderComboBox.h"

#include <datamanager/DataFileList.h>
#include <datamanager/DataManagerState.h>
#include <datamanager/Startup.h>

#include <chartdialogs/FolderWidgets.h>
#include <chartdialogs/frmDataPath.h>

#include <common/MainIni.h>
#include <common/ProgramState.h>

#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include "../core/TextLineReader.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <filesystem>

using platform::qt::fromQString;
using platform::qt::toQString;

namespace InstallDataFunctions {

// Builds a daily file name from the trimmed first line of the first LASTDATE.DAT listed in the
// source; for example, a line " ABC " gives "TDABC.CSV". It returns an empty string when there is
// no such file, no first line or only a blank one.
std::string LastDownloadName(const std::string& sourceFolder)
{
    const auto names = platform::paths::list(sourceFolder, "LASTDATE.DAT");
    if (names.empty())
        return {};
    DataManagerInternal::TextLineReader reader(platform::paths::join(sourceFolder, names.front()));
    std::string line;
    if (!reader.next(line))
        return {};
    line = platform::text::trim(line);
    return line.empty() ? std::string() : "TD" + line + ".CSV";
}

} // namespace InstallDataFunctions

namespace {

// Every control is laid out in absolute pixels against this fixed size.
constexpr int kInstallWidth = 600;
constexpr int kInstallHeight = 582;

// Text for the help panel, set once in Form_Load.
constexpr const char* kNotes = "1) Place your historical data CD in the CD Rom drive.\n"
                               "2) Select the data source using the 'Source Drive'\n"
                               "     box. This is normally your CD Rom drive.\n"
                               "3) Select the data folder on the source drive using\n"
                               "     the 'Source Folders' box and your data will appear\n"
                               "     in the 'Files' box.\n"
                               "4) Select a 'Destination Folder' from the list above.\n"
                               "5) Click the 'Install Data' button.\n"
                               "6) Repeat steps 2 to 5 for each data set.\n";

QLabel* installLabel(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 20);
    return label;
}

QPushButton* installButton(QWidget* parent, const char* text, int x, int y, int width, int height = 30)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setGeometry(x, y, width, height);
    return pushButton;
}

std::string comparableFolder(const std::string& folder)
{
    std::string text = platform::text::upper(platform::text::trim(folder));
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return text;
}

} // namespace

// Only minimise is left out of the hints, so the title bar has neither a close button nor a
// minimise button. ShowFolderManager is a replaceable member, and by default it opens the
// data-folder manager modally.
frmInstallData::frmInstallData(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    ShowFolderManager = [this] {
        frmDataPath manager(DataFolderManager::kDataFolders, this);
        manager.exec();
    };
    buildControls();
    Form_Load();
}

void frmInstallData::buildControls()
{
    setWindowTitle("TQ-Data Manager - Install Historical Data");
    setFixedSize(kInstallWidth, kInstallHeight);

    labHeading = installLabel(this, "Install Historical Data", 10, 8, 400);
    QFont heading = labHeading->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    labHeading->setFont(heading);
    labHeading->setFixedHeight(26);

    installLabel(this, "Source Drives:", 10, 42, 270);
    Drive1 = new DriveListBox(this);
    Drive1->setGeometry(10, 62, 270, 24);
    installLabel(this, "Source Folders:", 10, 92, 270);
    Dir1 = new DirListBox(this);
    Dir1->setGeometry(10, 112, 270, 170);
    installLabel(this, "File Type", 10, 290, 70);
    // The file list starts filtered to *.EOD files.
    txtPattern = new QLineEdit("*.EOD", this);
    txtPattern->setGeometry(80, 288, 200, 24);

    installLabel(this, "Files", 300, 42, 290);
    File1 = new DataFileList(this);
    File1->setGeometry(300, 62, 290, 250);

    installLabel(this, "Destination Folders", 10, 320, 200);
    CmbDataFolders = new DataManagerInternal::FolderComboBox(this);
    CmbDataFolders->setGeometry(10, 340, 500, 24);
    btnBrowse = installButton(this, "Folders", 520, 340, 70, 24);

    installLabel(this, "Installation Notes:", 10, 372, 200);
    labHelp = new QLabel(this);
    labHelp->setGeometry(10, 392, 580, 142);
    labHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labHelp->setFrameShape(QFrame::StyledPanel);
    labHelp->setMargin(4);

    btnInstall = installButton(this, "&Install Data", 10, 544, 130);
    btnAbort = installButton(this, "&Stop Installation", 150, 544, 150);
    btnOK = installButton(this, "Close", 460, 544, 130);

    // The drive and folder lists report changes through plain callbacks rather than Qt signals.
    Drive1->onChange = [this] { Drive1_Change(); };
    Dir1->onChange = [this] { Dir1_Change(); };
    connect(txtPattern, &QLineEdit::textChanged, this, [this] { txtPattern_Change(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });
    connect(btnInstall, &QPushButton::clicked, this, [this] { btnInstall_Click(); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbort_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
}

void frmInstallData::Form_Load()
{
    DataManagerStartup::AnnounceDataManager();
    fillDestinations();
    const std::string install = platform::paths::resolve(programState().ProgramFolder);
    Drive1->setDrive(install);
    Dir1->setPath(install);
    File1->setPath(Dir1->path());
    txtPattern_Change();
    btnAbort->setEnabled(false);
    labHelp->setText(kNotes);
}

// DataFolders rows are 1-based (1 to Count), so combo row i - 1 shows row i. A CurrentFolderIndex
// past Count is reset to 1 in the shared state. The combo index is clamped, so an index of 0 gives
// -1, which becomes 0; an empty combo also gets 0, because the upper bound is max(-1, 0).
void frmInstallData::fillDestinations()
{
    auto& state = programState();
    CmbDataFolders->clear();
    for (int i = 1; i <= state.DataFolders.Count; ++i)
        CmbDataFolders->addItem(toQString(platform::text::trim(state.DataFolders.Rows[static_cast<std::size_t>(i)].Path)));
    if (state.CurrentFolderIndex > state.DataFolders.Count)
        state.CurrentFolderIndex = 1;
    CmbDataFolders->setCurrentIndex(std::clamp(state.CurrentFolderIndex - 1, 0, std::max(CmbDataFolders->count() - 1, 0)));
}

// Unlike the import window, this writes no settings on close; it only hands over to the startup
// shutdown logic, once.
void frmInstallData::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    DataManagerStartup::ShutDownWhenStartModeWindowCloses();
}

void frmInstallData::closeEvent(QCloseEvent* event)
{
    if (m_installing) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmInstallData::reject()
{
    close();
}

void frmInstallData::btnOK_Click()
{
    close();
}

void frmInstallData::Drive1_Change()
{
    if (Dir1->setPath(Drive1->drive()))
        return;
    platform::Beep();
    platform::MsgBox("Drive not Ready", platform::MB_Critical, "Drive Error");
    const std::string root = platform::paths::fromStored("C:\\");
    Drive1->setDrive(root);
    Dir1->setPath(root);
}

void frmInstallData::Dir1_Change()
{
    // The pattern is kept; only the folder being listed changes.
    File1->setPath(Dir1->path());
}

void frmInstallData::txtPattern_Change()
{
    // Runs on every keystroke, so the list follows the pattern as it is typed.
    File1->setPattern(platform::text::trim(fromQString(txtPattern->text())));
    File1->refresh();
}

void frmInstallData::btnBrowse_Click()
{
    auto& state = programState();
    // With no data folders, row 1 is seeded with the current data path and "ASX"/"Australia"
    // before the manager opens. The combo is refilled afterwards, however the manager was closed.
    if (state.DataFolders.Count == 0) {
        state.DataFolders.Count = 1;
        state.DataFolders.Rows[1] = {state.CurrentDataPath, "ASX", "Australia"};
    }
    if (ShowFolderManager)
        ShowFolderManager();
    fillDestinations();
}

void frmInstallData::btnAbort_Click()
{
    programState().StopRequested.request();
}

// Returns false only when the copy itself fails. The permission step uses the error_code overload,
// so a failure there throws nothing and is ignored. perm_options::add keeps the bits the file
// already has.
bool frmInstallData::copyFile(const std::string& name, const std::string& destination)
{
    const std::string target = platform::paths::join(destination, name);
    if (!platform::copyFile(platform::paths::join(Dir1->path(), name), target, true))
        return false;
    platform::processEventsAndCheck(nullptr);
    // A file from a CD arrives read-only; the data manager must be able to
    // update it.
    std::error_code error;
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, error);
    platform::processEventsAndCheck(nullptr);
    return true;
}

void frmInstallData::btnInstall_Click()
{
    auto& state = programState();
    // The file names are taken once, so the copy works from the list as it stood when Install was
    // clicked.
    const std::vector<std::string> names = File1->names();
    if (names.empty()) {
        platform::Beep();
        return;
    }
    const std::string destination = platform::text::trim(fromQString(CmbDataFolders->currentText()));
    // The check compares the unresolved texts through comparableFolder, so "d:\data\" and
    // "D:\DATA" count as the same folder.
    if (comparableFolder(Dir1->path()) == comparableFolder(destination)) {
        platform::Beep();
        platform::MsgBox("The source and destination folders can not be the same.", platform::MB_Critical,
                         "Folder Error");
        return;
    }
    const std::string target = platform::paths::resolve(destination);
    if (!platform::folderExists(target) && !platform::paths::createFolders(target)) {
        platform::Beep();
        platform::MsgBox("The destination folder " + destination + " can not be created.", platform::MB_Critical,
                         "Folder Error");
        return;
    }

    // From here until each return, Stop is enabled and m_installing blocks the window from
    // closing.
    btnAbort->setEnabled(true);
    m_installing = true;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Highlights the file being copied.
        File1->setCurrentRow(static_cast<int>(i));
        if (!copyFile(names[i], target)) {
            // The set is incomplete: the import is told nothing about it.
            m_installing = false;
            btnAbort->setEnabled(false);
            platform::Beep();
            platform::MsgBox("Error copying " + names[i] + " to " + destination + ". The installation has stopped.",
                             platform::MB_Critical, "File Error");
            return;
        }
        // The callback gets a 1-based count of files copied so far; after the third file it
        // receives 3.
        if (AfterEachFile)
            AfterEachFile(static_cast<int>(i) + 1);
        // Answering Yes clears the flag and ends the install, with no settings written. Answering
        // No leaves the flag set, so the question is asked again after the next file.
        if (state.StopRequested.requested()) {
            platform::Beep();
            if (platform::MsgBox("Are you sure you want to stop this operation?",
                                 platform::MB_YesNo | platform::MB_Question, "Stop Opertation") == platform::IDYES) {
                state.StopRequested.clear();
                btnAbort->setEnabled(false);
                m_installing = false;
                return;
            }
        }
    }
    btnAbort->setEnabled(false);
    m_installing = false;

    // Only reached when every file was copied. Without a usable LASTDATE.DAT, nothing is written.
    const std::string daily = InstallDataFunctions::LastDownloadName(Dir1->path());
    if (daily.empty())
        return;
    const std::string ascii = platform::paths::join(state.ProgramFolder, "ASCII");
    {
        // The scoped section makes the four writes go into the data manager's section. A status of
        // "1" is one that the import window shows as "completed".
        MainIni::ScopedIniSection section(kDataManagerSection);
        MainIni::WriteINI("tQImport Last Download", daily);
        MainIni::WriteINI("tQImport Last Processed", daily);
        MainIni::WriteINI("tQImport Last Status", "1");
        MainIni::WriteINI("tQImport Folder", ascii);
    }
    // The import folder written above is created if it does not already exist.
    platform::paths::createFolders(platform::paths::resolve(ascii));
}
