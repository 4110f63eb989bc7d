#pragma once
// "Warning Message": a warning with Yes and No and a "Don't show this
// message again" box whose state is kept per message number. The main
// window shows it for MessageCatalogue::AskWarning, which tests the
// message's flag first: it sets WarningMessageNumber, shows the window
// modally and reads WarningMessageAnswer (6 Yes, 7 No, 0 when closed). The
// texts are MessageCatalogue::WarningText's.

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

class frmMessage : public QDialog {
public:
    explicit frmMessage(QWidget* parent = nullptr);

    void Form_Load();
    void btnOK_Click();
    void btnCancel_Click();

    QLabel* labMsg = nullptr;
    QLabel* picIcon = nullptr;
    QCheckBox* chkDontShowAgain = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void answer(int16_t button);
};
