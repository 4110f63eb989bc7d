/*
 * Extracts every item of one archive into a target folder and shows a percent bar while it works,
 * in a fixed-size tool dialog. The constructor builds the controls and calls Form_Load. In
 * tutorial mode (dialog mode 1), Form_Load fills in the archive path, the target folder and the
 * texts; outside that mode it does not set them. The Yes button opens the archive and walks its
 * items by index. It counts the items that fail to extract and checks the shared stop request
 * after each one; the Stop button sets that request. resetWindow puts the controls back after a
 * failed open and after a finished or stopped run.
 */
#include <shell/frmUnZipper.h>

#include "ShellWidgets.h"

#include <shell/FileLists.h>
#include <shell/mdiMainStartup.h>

#include <common/MainWindowLink.h>
#include <common/ProgramState.h>

#include <outside/voza01v.h>

#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace UnzipFunctions {

// Returns the share done once item index (counted from zero) is finished, so the last item always
// gives 100. With 8 items, index 0 gives 12.5, which rounds half to even down to 12, and index 7
// gives 100. A count of zero or less gives 0 instead of dividing by zero.
int ProgressPercent(int index, int count)
{
    if (count <= 0)
        return 0;
    return static_cast<int>(platform::roundHalfEven((index + 1) * 100.0 / count));
}

} // namespace UnzipFunctions

namespace {

// Makes a word-wrapping label owned by parent, with an object name for lookup. Bold and underline
// are set on a copy of the label's own font, which is then given back to the label.
QLabel* messageLabel(QWidget* parent, const char* name, bool bold, bool underline = false)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(bold);
    font.setUnderline(underline);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Lays every control out at fixed pixel positions in the 430 by 250 dialog. The four buttons share
// one row, each 92 wide and 101 apart, so the last one starts at 16 + 3 * 101 = 319 and ends at
// 411.
frmUnZipper::frmUnZipper(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("frmUnZipper");
    setFixedSize(430, 250);
    labMessage[0] = messageLabel(this, "labMessage(0)", true, true);
    labMessage[0]->setAlignment(Qt::AlignCenter);
    labMessage[0]->setGeometry(16, 12, 398, 22);
    labMessage[1] = messageLabel(this, "labMessage(1)", true);
    labMessage[1]->setGeometry(16, 40, 398, 44);
    Label1 = messageLabel(this, "Label1", false);
    Label1->setText("Click the YES button to install your files");
    Label1->setGeometry(16, 92, 398, 20);
    labMessage[2] = messageLabel(this, "labMessage(2)", false);
    labMessage[2]->setText("Installing:");
    labMessage[2]->setGeometry(16, 120, 398, 20);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(16, 146, 398, 20);
    btnOK = new QPushButton("&Yes", this);
    btnNo = new QPushButton("&No", this);
    btnCancel = new QPushButton("&Stop", this);
    btnReturn = new QPushButton("Return", this);
    int x = 16;
    for (auto [button, name] : {std::pair{btnOK, "btnOK"}, std::pair{btnNo, "btnNo"}, std::pair{btnCancel, "btnCancel"},
                                std::pair{btnReturn, "btnReturn"}}) {
        button->setObjectName(name);
        button->setGeometry(x, 200, 92, 30);
        x += 101;
    }
    // Stop is enabled only while btnOK_Click is extracting; resetWindow turns it off again.
    btnCancel->setEnabled(false);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnNo, &QPushButton::clicked, this, [this] { btnNo_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    // Form_Load runs last, after every label exists, because it writes into labMessage and the
    // window title.
    Form_Load();
}

void frmUnZipper::Form_Load()
{
    ShellWidgets::CentreOnMainWindow(this);
    // Tutorial mode is read once, here, from the shared dialog mode. btnOK_Click uses the stored
    // flag to decide whether to remove the archive and update the main window's menu.
    m_tutorialMode = programState().DialogMode == 1;
    if (!m_tutorialMode)
        return;
    ZipFileName = FileLists::TutorialArchivePath();
    ZipTargetFolder = FileLists::TutorialFolder();
    labMessage[0]->setText("CONGRATULATIONS");
    labMessage[1]->setText("Your purchase has included the TQ-Tarnwick Tutorial program. Would you like to install it "
                           "now? ");
    setWindowTitle("TQ-Tarnwick Tutorial Installation");
}

// Returns the dialog to idle after a run or a failed open: the bar goes back to zero, Yes, No and
// Return are enabled, Stop is disabled, and one override cursor is restored.
void frmUnZipper::resetWindow()
{
    ProgressBar1->setValue(0);
    QApplication::restoreOverrideCursor();
    btnOK->setEnabled(true);
    btnReturn->setEnabled(true);
    btnNo->setEnabled(true);
    btnCancel->setEnabled(false);
    labMessage[2]->setText("Installing:- Finished");
}

void frmUnZipper::btnOK_Click()
{
    using namespace VOZA01V;
    auto& state = programState();
    // m_progress records each percent shown during this run; it is cleared so that a second run
    // starts empty.
    m_progress.clear();
    // The target folder is created before the archive is opened, so the base directory set below
    // already exists.
    if (!platform::folderExists(ZipTargetFolder))
        platform::paths::createFolders(ZipTargetFolder);
    int32_t handle = 0;
    // If the open fails, the error is shown and the click ends without disabling any button.
    if (UnzipOpenFileA(handle, ZipFileName, "") != kUnzipOk) {
        platform::MsgBox("Error reading the file. The file is either missing or an invalid TQ-Tarnwick file.",
                         platform::MB_Critical, "File Error");
        resetWindow();
        return;
    }
    btnOK->setEnabled(false);
    btnReturn->setEnabled(false);
    btnNo->setEnabled(false);
    btnCancel->setEnabled(true);
    Label1->setText("Your files are being extracted!");
    UnzipItem count;
    // The item count comes back in the Index field of an item request made with Index -1; the loop
    // below runs that many times, and runs none if it is zero.
    count.Index = -1;
    UnzipGetItemA(handle, count);
    const int items = count.Index;
    UnzipSetBaseDirA(handle, ZipTargetFolder);
    int refused = 0;
    bool ranThrough = true;
    for (int i = 0; i < items; ++i) {
        const int percent = UnzipFunctions::ProgressPercent(i, items);
        ProgressBar1->setValue(percent);
        m_progress.push_back(percent);
        UnzipItem item;
        item.Index = i;
        UnzipGetItemA(handle, item);
        // The label is repainted at once, because events are processed only after the item has
        // been extracted.
        labMessage[2]->setText(QString::fromStdString("Installing:- " + platform::text::trim(item.Name)));
        labMessage[2]->repaint();
        // A failed item is counted and the loop moves on, so one bad entry does not stop the rest.
        if (UnzipItemToFileA(handle, item.Name, item) != kUnzipOk)
            ++refused;
        // Events are processed after each item so that a click on Stop can set the shared request.
        // The request is cleared before the question, so answering No carries on without asking
        // again.
        platform::processEventsAndCheck(nullptr);
        if (state.StopRequested.requested()) {
            state.StopRequested.clear();
            platform::Beep();
            if (platform::MsgBox("Do you wish to stop this operation?", platform::MB_YesNo + platform::MB_Question,
                                 "Stop Operation") == platform::IDYES) {
                // A stop on the last item still counts as a full run, since every item was tried:
                // with 5 items, a stop at i = 4 keeps ranThrough true, and a stop at i = 3 clears
                // it.
                ranThrough = i + 1 == items;
                break;
            }
        }
    }
    UnzipClose(handle);
    platform::processEventsAndCheck(nullptr);
    resetWindow();
    if (refused > 0)
        platform::MsgBox(std::to_string(refused) +
                             " file(s) of the archive could not be installed: their names lie outside the folder " +
                             ZipTargetFolder + " or their data is damaged.",
                         platform::MB_Exclamation, "File Error");
    // Only a complete installation gives up the archive, so a stopped or
    // damaged one can be tried again.
    if (m_tutorialMode && ranThrough && refused == 0 && platform::folderExists(FileLists::TutorialFolder())) {
        // Removing the archive and switching the main window's tutorial item to playing, with its
        // new caption, means the menu stops offering the install.
        platform::removeFile(FileLists::TutorialArchivePath());
        // The cast gives null when the linked main window is not an mdiMainStartup; the menu is
        // then left unchanged, but the archive is still removed and the message still shows.
        if (auto* main = dynamic_cast<mdiMainStartup*>(mainWindowLink().mdiMainStartup)) {
            main->menuState().tutorial = MainCommands::TutorialItem::Play;
            main->commands().action("mnuServices(5)")->setText("TQ-Tutorial Files....");
            main->RefreshMenus();
        }
        platform::Beep();
        platform::MsgBox("Your tutorial files have been installed.", platform::MB_Information,
                         "Installation Completed");
    }
}

void frmUnZipper::btnCancel_Click()
{
    // Only raises the shared stop request. The extract loop sees it after its current item and
    // asks before it stops.
    programState().StopRequested.request();
}

// No and Return both only close the dialog; both are disabled while extraction runs.
void frmUnZipper::btnNo_Click()
{
    close();
}

void frmUnZipper::btnReturn_Click()
{
    close();
}
