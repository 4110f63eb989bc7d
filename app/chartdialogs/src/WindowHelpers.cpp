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

bool FilterNumericKey(QWidget* owner, const QKeyEvent* key, bool decimals)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const int16_t code = enter ? 13 : key->text().isEmpty() ? 0 : static_cast<int16_t>(key->text().at(0).unicode());
    if (code == 0)
        return false;
    switch (MiscFunctions::NumericKeyAction(code, decimals ? 1 : 0)) {
    case MiscFunctions::KeyAction::Keep:
        return false;
    case MiscFunctions::KeyAction::DropWithBeep:
        platform::Beep();
        return true;
    case MiscFunctions::KeyAction::DropAndTab: {
        QWidget* from = owner->focusWidget() ? owner->focusWidget() : owner;
        for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain())
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(owner)) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        return true;
    }
    case MiscFunctions::KeyAction::Drop:
        return true;
    }
    return false;
}

void OpenDrive(DirListBox* folders, const DriveListBox* drive)
{
    if (folders->setPath(drive->drive()))
        return;
    ShowError({"Drive not Ready", "Drive Error"});
    folders->setPath("/");
}

} // namespace ChartDialogs::Internal
