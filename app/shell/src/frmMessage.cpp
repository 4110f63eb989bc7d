/*
 * Shows a warning from the message catalogue, picked by the program state's WarningMessageNumber,
 * with Yes and No buttons and a don't-show-again box. Either button stores its answer code and the
 * box's tick in program state, then closes the dialog.
 */
#include <shell/frmMessage.h>

#include "ShellWidgets.h"

#include <common/MainWindowLink.h>
#include <common/MessageCatalogue.h>
#include <common/ProgramState.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

frmMessage::frmMessage(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("frmMessage");
    setFixedSize(380, 150);
    picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    picIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    picIcon->setGeometry(16, 16, 32, 32);
    labMsg = new QLabel(this);
    labMsg->setObjectName("labMsg");
    labMsg->setWordWrap(true);
    labMsg->setGeometry(64, 14, 300, 54);
    chkDontShowAgain = new QCheckBox("Don't show this message again", this);
    chkDontShowAgain->setObjectName("chkDontShowAgain");
    chkDontShowAgain->setGeometry(64, 74, 300, 22);
    btnOK = new QPushButton("&Yes", this);
    btnOK->setObjectName("btnOK");
    btnOK->setGeometry(190, 110, 84, 28);
    btnOK->setDefault(true);
    btnCancel = new QPushButton("&No", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(282, 110, 84, 28);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    // Form_Load runs after labMsg exists, because it sets that label's text.
    Form_Load();
}

void frmMessage::Form_Load()
{
    ShellWidgets::CentreOnMainWindow(this);
    const auto warning = MessageCatalogue::WarningText(programState().WarningMessageNumber);
    labMsg->setText(QString::fromStdString(warning.text));
    setWindowTitle(QString::fromStdString(warning.caption));
}

// Yes stores 6 and No stores 7 in WarningMessageAnswer; the tick is saved as 1 or 0 at
// MessageTags[number - 1], so message 1 uses slot 0, and numbers outside 1 to kMessageTagCount
// save no tick at all.
void frmMessage::answer(int16_t button)
{
    auto& state = programState();
    state.WarningMessageAnswer = button;
    const int32_t number = state.WarningMessageNumber;
    if (number >= 1 && number <= kMessageTagCount)
        state.MessageTags[static_cast<std::size_t>(number - 1)] = chkDontShowAgain->isChecked() ? 1 : 0;
    accept();
}

void frmMessage::btnOK_Click()
{
    answer(6);
}

void frmMessage::btnCancel_Click()
{
    answer(7);
}
