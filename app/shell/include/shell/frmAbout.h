#pragma once
// The product information box: the product and its version, the data
// service's station identifier of this installation, and a second way to
// fetch program updates through the outside updater.

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace AboutFunctions {

// "Station ID: " and the key "StationID" of section "General" of
// "DAROR.INI" in the install folder, cut at its first NUL, trimmed and at
// most 29 characters; "0000000" when the file or the key is missing.
std::string StationIdText();

} // namespace AboutFunctions

class frmAbout : public QDialog {
public:
    explicit frmAbout(QWidget* parent = nullptr);

    void Form_Load();
    void btnOK_Click();
    void btnFetchit_Click();

    // Ends the program at once, UpdaterWaitMs after the updater started
    // (tests replace both).
    std::function<void()> EndProgram;
    int UpdaterWaitMs = 3000;

    QLabel* labProductName = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* labVersion = nullptr;
    QLabel* labRevision = nullptr;
    QLabel* labWarning = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnFetchit = nullptr;
};
