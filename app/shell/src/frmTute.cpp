/*
 * Lists the tutorial programs (files matching TQ_*.exe) in a folder and launches the selected one.
 * Form_Load, run on the first show, points the list at FileLists::TutorialFolder, creating the
 * folder if needed, and warns when no tutorials are found. Browse can point the list at another
 * folder. m_folder changes only together with the list, and Play uses it both to build the
 * program's path and as its working folder.
 */
#include <shell/frmTute.h>

#include <shell/FileLists.h>

#include <common/ProgramState.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/shell.h>
#include <platform/text.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Lets the message below be written as adjacent string literals, joined at compile time with CRLF
// breaks.
#define TQ_CRLF "\r\n"

constexpr const char* kNotInstalled = "The tutorial screen play files have not been installed." TQ_CRLF
                                      "You will need to installed them from the tutorial CD" TQ_CRLF
                                      "before proceeding. If you do not have a tutorial CD" TQ_CRLF
                                      "call Brindle Markets sales on 1300 555 014" TQ_CRLF
                                      "or e-mail sales@brindlemarkets.example";

} // namespace

frmTute::frmTute(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("frmTute");
    setWindowTitle("Tutorial Displays");
    setFixedSize(340, 300);
    Label1 = new QLabel("Tutorial Mini Films", this);
    Label1->setObjectName("Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSize(11);
    Label1->setFont(bold);
    Label1->setGeometry(14, 10, 300, 22);
    File1 = new QListWidget(this);
    File1->setObjectName("File1");
    File1->setGeometry(14, 38, 220, 248);
    btnPlay = new QPushButton("Play", this);
    btnPlay->setObjectName("btnPlay");
    btnPlay->setGeometry(246, 38, 80, 28);
    btnBrowse = new QPushButton("Browse", this);
    btnBrowse->setObjectName("btnBrowse");
    btnBrowse->setGeometry(246, 74, 80, 28);
    btnReturn = new QPushButton("Return", this);
    btnReturn->setObjectName("btnReturn");
    btnReturn->setGeometry(246, 258, 80, 28);
    connect(btnPlay, &QPushButton::clicked, this, [this] { btnPlay_Click(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { File1_DblClick(); });
}

void frmTute::showEvent(QShowEvent* event)
{
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(event);
}

// When the folder does not exist, returns false and leaves m_folder and the list unchanged;
// otherwise it refills the list and selects the first entry, if there is one.
bool frmTute::pointListAt(const std::string& folder)
{
    if (!platform::folderExists(folder))
        return false;
    m_folder = folder;
    File1->clear();
    for (const auto& name : platform::paths::list(folder, "TQ_*.exe"))
        File1->addItem(QString::fromStdString(name));
    if (File1->count() > 0)
        File1->setCurrentRow(0);
    return true;
}

void frmTute::Form_Load()
{
    m_loaded = true;
    const std::string folder = FileLists::TutorialFolder();
    // A missing folder is created and listed again, so the list points at the new, empty folder
    // and the not-installed message follows.
    if (!pointListAt(folder)) {
        platform::paths::createFolders(folder);
        platform::processEventsAndCheck(nullptr);
        pointListAt(folder);
    }
    if (File1->count() == 0)
        platform::MsgBox(kNotInstalled, platform::MB_Critical, "Tutorial Error");
}

void frmTute::btnBrowse_Click()
{
    const std::string former = m_folder;
    const auto chosen = platform::dialogs().chooseFolder("Tutorial Mini Films", platform::text::trim(m_folder));
    // A cancelled dialog, an empty choice or a missing folder re-lists the former folder, so the
    // list and m_folder stay matched.
    if (!chosen || chosen->empty() || !pointListAt(*chosen))
        pointListAt(former);
}

void frmTute::btnPlay_Click()
{
    // An empty list has nothing to play.
    if (File1->count() == 0)
        return;
    const QListWidgetItem* item = File1->currentItem();
    const std::string film = platform::paths::join(m_folder, item ? item->text().toStdString() : std::string());
    // The program starts with the tutorial folder as its working folder; a missing file and a
    // failed start give the same error.
    if (!platform::fileExists(film) || !platform::startProgram(film, {}, m_folder)) {
        platform::Beep();
        platform::MsgBox("There is a problem accessing the TQ-Tutorial files.", platform::MB_Critical,
                         "TQ-Tutorial Error");
    }
}

void frmTute::File1_DblClick()
{
    btnPlay_Click();
}

void frmTute::btnReturn_Click()
{
    close();
}
