#pragma once
// The fundamental scanner "Scan on Fundamentals": criteria over the
// fundamentals table, sector averages, the ratio update, and the list of
// codes found, which it charts and details (menu mode) or hands to the
// market scanner's test list (picker mode). The query, averages and update
// are FundamentalScan.h.

#include <scan/FundamentalScan.h>

#include <QWidget>

#include <array>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QGroupBox;

class frmScanFund : public QWidget {
public:
    // menuMode: opened from the menu, with the chart panel; otherwise a
    // picker whose close hands the list over.
    explicit frmScanFund(bool menuMode, QWidget* parent = nullptr);
    ~frmScanFund() override;

    static frmScanFund* openWindow();

    void Form_Load();
    void Form_Unload();
    void btnScan_Click();
    void btnGICSAverage_Click();
    void btnUpdate_Click();
    void btnClear_Click();
    void btnClose_Click();
    void LstGICS_Click();
    void SetCommandButtonsEnabled(bool enabled);
    // The result list's actions.
    void btnActiveChart_Click();
    void btnShowCharts_Click();
    void btnMoreFunds_Click();
    void SelectedFiles_DblClick(int row);

    Scan::Fundamentals::GroupChoice chosenGroup() const;

    bool MenuMode = false;
    bool SingleChart = false;
    int MySelectionPosition = 0;
    std::string SelectedSymbol;

    std::array<QLineEdit*, Scan::Fundamentals::kCriteria> txtCriteria{}; // txtPERatio ... txtFrankRate
    std::array<QComboBox*, Scan::Fundamentals::kCriteria> cmbMathsBit{};
    QLineEdit* txtMinPrice = nullptr;
    QLineEdit* txtmaxPrice = nullptr;
    QListWidget* LstGICS = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnScan = nullptr;
    QPushButton* btnGICSAverage = nullptr;
    QPushButton* btnAbort = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* labAvgPrice = nullptr;
    QListWidget* SelectedFiles = nullptr;
    QLabel* labNumSelected = nullptr;
    QPushButton* btnClear = nullptr;
    QGroupBox* fmeChart = nullptr;
    QComboBox* cmbStyleSheet = nullptr;
    std::array<QRadioButton*, 3> optPeriod{};
    QPushButton* btnActiveChart = nullptr;
    QPushButton* btnMoreFunds = nullptr;
    QPushButton* btnShowCharts = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void buildControls();
    void addResult(const std::string& name);
    bool m_unloaded = false;
    bool m_closingWithHandOver = false;
};

namespace ScannerWindows {
// From the menu: the open fundamental scanner to the front, or a new one.
frmScanFund* ShowFundamentalScanner(QWidget* parent);
// As the market scanner's picker: modal; the list is handed over in
// instrumentSelection() when it closes.
void ShowFundamentalPicker(QWidget* parent);
} // namespace ScannerWindows
