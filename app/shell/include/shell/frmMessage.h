#pragma once
// "Warning Message": a warning with Yes and No and a "Don't show this
// message again" box whose state is kept per message number. The caller
// sets WarningMessageNumber, tests the message's flag first, shows the
// window modally and reads WarningMessageAnswer (6 Yes, 7 No).

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

namespace WarningMessages {

// The text and caption of warning number; empty for a number without one.
struct Warning {
    std::string text;
    std::string caption;
};
Warning WarningText(int32_t number);

} // namespace WarningMessages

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
