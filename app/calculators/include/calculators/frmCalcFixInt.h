#pragma once
// "Fixed Interest Calculator": the interest a fixed-term deposit earns
// period by period, in a grid and on paper. Modal, from the main window's
// "Fixed Term Cash". The last table outlives the window: opened again, the
// window shows (and prints) it under the default inputs.

#include <calculators/FinancialCalculations.h>

#include <QDialog>

#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace calculators::Internal {
class FlexGrid;
}

// The window's figures kept for the run.
struct FixedInterestMemory {
    double PeriodCount = 0;
    std::vector<FinancialCalculations::InterestRow> ResultTable;
    std::string InterestAddedText;
};
FixedInterestMemory& fixedInterestMemory();

class frmCalcFixInt : public QDialog {
public:
    explicit frmCalcFixInt(QWidget* parent = nullptr);

    void Form_Load();
    void FillResultsGrid();
    void btnCalculate_Click();
    void btnPrint_Click();
    void btnOK_Click();
    void txtStartPrintRange_LostFocus();
    void txtEndPrintRange_LostFocus();

    QLabel* labTitle = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLineEdit* txtYears = nullptr;
    QLineEdit* txtInterest = nullptr;
    QComboBox* cmbIntCalc = nullptr;
    QComboBox* cmbIntPaid = nullptr;
    QPushButton* btnCalculate = nullptr;
    calculators::Internal::FlexGrid* grdResults = nullptr;
    QGroupBox* Frame3D4 = nullptr;
    QLineEdit* txtStartPrintRange = nullptr;
    QLineEdit* txtEndPrintRange = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnOK = nullptr;

private:
    void buildControls();
};
