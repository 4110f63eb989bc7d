/*
 * Folder picker: a drive box, a folder list and a text box that shows the folder picked and, after
 * New, takes a typed folder name. The text box stays grey and passes the focus on until New
 * switches it into entry mode. Leaving it then validates the name, opens an existing folder or
 * offers to create one, and falls back to the start folder on failure. OK returns the shown folder
 * without a trailing separator, and FolderPicker::BrowseFolder runs the whole window modally.
 */
#include <chartdialogs/frmBrowse.h>

#include <chartdialogs/DialogMessage.h>
#include <chartdialogs/FolderWidgets.h>

#include "WindowHelpers.h"

#include <common/FolderFunctions.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>

#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace FolderPicker {

std::string StartFolder(const std::string& start, const std::string& installFolder)
{
    // A stored start folder is used only when it is an existing absolute folder; blank or any
    // other text gives the install folder.
    const std::string trimmed = platform::text::trim(start);
    if (!trimmed.empty()) {
        const std::string native = platform::paths::fromStored(trimmed);
        if (platform::paths::isAbsolute(native) && platform::paths::isFolder(native))
            return native;
    }
    return installFolder;
}

std::string ChosenFolder(const std::string& current)
{
    std::string folder = platform::text::trim(current);
    // Drops one trailing separator, but never from a lone "/".
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

std::string BrowseFolder(const std::string& startFolder, QWidget* parent)
{
    frmBrowse window(startFolder, parent);
    window.exec();
    return window.BrowseFolder();
}

} // namespace FolderPicker

namespace {

const QColor kGrey(192, 192, 192);

std::string installFolder()
{
    const std::string& folder = programState().ProgramFolder;
    // The program folder from the program state, or the platform's install folder when that is
    // empty.
    return folder.empty() ? platform::paths::installFolder() : folder;
}

} // namespace

frmBrowse::frmBrowse(const std::string& startFolder, QWidget* parent) : QDialog(parent)
{
    buildControls();
    const std::string folder = FolderPicker::StartFolder(startFolder, installFolder());
    // The start folder counts only when both the drive box and the folder list accept it.
    // Otherwise the list opens the drive's root, which becomes the folder backToStart returns to.
    if (Drive1->setDrive(folder) && Dir1->setPath(folder)) {
        m_start = folder;
    } else {
        Dir1->setPath(Drive1->drive());
        m_start = Dir1->path();
    }
    m_current = Dir1->path();
    txtSelectedFolder->setText(QString::fromStdString(m_current));
    labSelectedFolder->setText("Selected Folder:-");
    ChartDialogs::Internal::CentreOnMainWindow(this);
}

void frmBrowse::buildControls()
{
    ChartDialogs::Internal::SetUpDialog(this, "Change Folder", Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Folders", this), 0, 0);
    Drive1 = new DriveListBox(this);
    layout->addWidget(Drive1, 1, 0, 1, 3);
    layout->addWidget(new QLabel("Folders:-", this), 2, 0);
    Dir1 = new DirListBox(this);
    Dir1->setMinimumSize(300, 220);
    layout->addWidget(Dir1, 3, 0, 1, 3);
    labSelectedFolder = new QLabel(this);
    layout->addWidget(labSelectedFolder, 4, 0, 1, 3);
    txtSelectedFolder = new QLineEdit(this);
    txtSelectedFolder->setMaxLength(250);
    txtSelectedFolder->setAutoFillBackground(true);
    // The event filter turns focus changes of this box into the GotFocus and LostFocus handlers.
    txtSelectedFolder->installEventFilter(this);
    layout->addWidget(txtSelectedFolder, 5, 0, 1, 3);
    btnNewFolder = new QPushButton("New", this);
    btnNewFolder->setToolTip("Enter New Folder");
    btnOK = new QPushButton("OK", this);
    btnCancel = new QPushButton("Cancel", this);
    for (QPushButton* button : {btnNewFolder, btnOK, btnCancel})
        button->setAutoDefault(false);
    layout->addWidget(btnNewFolder, 6, 0);
    layout->addWidget(btnOK, 6, 1);
    layout->addWidget(btnCancel, 6, 2);
    // Grey marks the box as display-only until New is pressed.
    setTextBackground(kGrey);

    Drive1->onChange = [this] { Drive1_Change(); };
    Dir1->onChange = [this] { Dir1_Change(); };
    connect(btnNewFolder, &QPushButton::clicked, this, [this] { btnNewFolder_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
}

void frmBrowse::setTextBackground(const QColor& colour)
{
    QPalette palette = txtSelectedFolder->palette();
    palette.setColor(QPalette::Base, colour);
    txtSelectedFolder->setPalette(palette);
}

void frmBrowse::showFolder(const std::string& folder)
{
    m_current = folder;
    txtSelectedFolder->setText(QString::fromStdString(folder));
}

void frmBrowse::backToStart()
{
    showFolder(m_start);
}

void frmBrowse::Drive1_Change()
{
    ChartDialogs::Internal::OpenDrive(Dir1, Drive1);
    showFolder(Dir1->path());
}

void frmBrowse::Dir1_Change()
{
    showFolder(Dir1->path());
}

void frmBrowse::txtSelectedFolder_GotFocus()
{
    // Outside entry mode the box hands the focus to the next control, so it cannot be typed in; in
    // entry mode FolderFunctions completes its text.
    if (m_newFolderMode)
        FolderFunctions::CompleteFolderText(txtSelectedFolder, 2);
    else
        focusNextChild();
}

void frmBrowse::btnNewFolder_Click()
{
    // Entry mode starts with a white background and the current folder as the text to edit.
    m_newFolderMode = true;
    txtSelectedFolder->setText(QString::fromStdString(m_current));
    setTextBackground(Qt::white);
    labSelectedFolder->setText("Enter Folder Name:-");
    txtSelectedFolder->setFocus();
}

void frmBrowse::txtSelectedFolder_LostFocus()
{
    // Leave the entry mode first: a message box below takes the focus, and
    // the text must not start a second entry when it gets it back.
    const bool entering = m_newFolderMode;
    m_newFolderMode = false;
    // ValidatePath may rewrite checked, and the rewritten text is what is opened or created, while
    // messages quote the text as typed. m_current holds the typed text until a successful setPath
    // replaces it through Dir1_Change, or backToStart does.
    if (entering) {
        const std::string typed = platform::text::trim(txtSelectedFolder->text().toStdString());
        m_current = typed;
        std::string checked = typed;
        if (!FolderFunctions::ValidatePath(checked)) {
            ChartDialogs::ShowError({"Folder " + typed + " is invalid.", "Invalid Folder"});
            backToStart();
        } else if (const std::string native = platform::paths::fromStored(checked); platform::paths::isFolder(native)) {
            Dir1->setPath(native);
        } else {
            platform::Beep();
            const int answer =
                platform::MsgBox("Folder " + typed + " does not exist. Do you wish to create a new folder.",
                                 platform::MB_YesNo, "Create Folder");
            std::string created = checked;
            // Declining, or a failed creation, returns to the start folder.
            if (answer == platform::IDYES && FolderFunctions::CreateFolderPath(created))
                Dir1->setPath(created);
            else
                backToStart();
        }
    }
    // Every exit ends with the box grey again.
    setTextBackground(kGrey);
    labSelectedFolder->setText("Newly Selected Folder:-");
}

void frmBrowse::btnOK_Click()
{
    // The result is the shown folder, trimmed and without a trailing separator.
    m_result = FolderPicker::ChosenFolder(m_current);
    accept();
}

void frmBrowse::btnCancel_Click()
{
    m_result.clear();
    reject();
}

bool frmBrowse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSelectedFolder) {
        // Focus loss matters only in entry mode; every event is still passed on to the base
        // filter.
        if (event->type() == QEvent::FocusIn)
            txtSelectedFolder_GotFocus();
        else if (event->type() == QEvent::FocusOut && m_newFolderMode)
            txtSelectedFolder_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}
