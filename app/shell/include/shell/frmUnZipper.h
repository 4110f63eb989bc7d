#pragma once
// The unzip window: installs the tutorial films by extracting the archive
// "Common/T_File.inc" of the install folder into "Tutorials", with a
// progress bar and a Stop button. DialogMode 1 is the tutorial
// installation.

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace UnzipFunctions {

// The progress of item index (from 0) of count items, in percent: rounded,
// halves to even.
int ProgressPercent(int index, int count);

} // namespace UnzipFunctions

class frmUnZipper : public QDialog {
public:
    explicit frmUnZipper(QWidget* parent = nullptr);

    void Form_Load();
    void btnOK_Click();
    void btnCancel_Click();
    void btnNo_Click();
    void btnReturn_Click();

    std::string ZipFileName;
    std::string ZipTargetFolder;

    // The progress values shown during the last extraction, for its callers
    // and tests.
    const std::vector<int>& progressShown() const { return m_progress; }

    std::array<QLabel*, 3> labMessage{};
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnNo = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnReturn = nullptr;

private:
    void resetWindow();
    bool m_tutorialMode = false;
    std::vector<int> m_progress;
};
