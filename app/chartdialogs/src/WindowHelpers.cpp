/*
 * Shared helpers of the dialog windows: error boxes, centring, the common dialog look, title
 * labels, the numeric key filter and opening a drive in a folder list.
 */
#include "WindowHelpers.h"

#include <chartdialogs/DialogMessage.h>
#include <chartdialogs/FolderWidgets.h>

#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>

#include <platform/msgbox.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>

#include <tqmain/tqmain.h>

namespace ChartDialogs {

void ShowError(const Message& message)
{
    // Beeps first, then blocks on a critical message box with the message's title.
    platform::Beep();
    platform::MsgBox(message.text, platform::MB_Critical, message.title);
}

} // namespace ChartDialogs

namespace ChartDialogs::Internal {

void CentreOnMainWindow(QWidget* window)
{
    CenterWindow(window, mainWindowLink().mdiMainStartup);
}

void SetUpDialog(QDialog* dialog, const QString& caption, Qt::WindowFlags flags)
{
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(flags);
    // Every dialog set up here is modal with a white window background, so children without a
    // background of their own show white.
    dialog->setModal(true);
    dialog->setAutoFillBackground(true);
    QPalette white = dialog->palette();
    white.setColor(QPalette::Window, Qt::white);
    dialog->setPalette(white);
}

QLabel* TitleLabel(const QString& text, QWidget* parent, int growPoints)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    if (growPoints != 0)
        font.setPointSize(font.pointSize() + growPoints);
    label->setFont(font);
    return label;
}

bool FilterNumericKey(QWidget* owner, QKeyEvent* key, bool decimals)
{
    return MiscFunctions::FilterNumericKey(owner, key, decimals);
}

void OpenDrive(DirListBox* folders, const DriveListBox* drive)
{
    // When the drive's root cannot be opened, the error is shown and the list falls back to "/";
    // if that also fails, the list keeps its old folder.
    if (folders->setPath(drive->drive()))
        return;
    ShowError({"Drive not Ready", "Drive Error"});
    folders->setPath("/");
}

} // namespace ChartDialogs::Internal
