#pragma once
// "Loan Payment Calculator": works out the one figure of a loan left blank
// (amount, term, rate or repayment), fills the repayment schedule and
// prints both. Modal, from the main window's "Loan Repayments".

#include <QDialog>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace calculators::Internal {
class FlexGrid;
}

class frmCalcLoan : public QDialog {
public:
    explicit frmCalcLoan(QWidget* parent = nullptr);

    void Form_Load();
    void cmbRepayments_Click();
    void cmbRepaymentType_Click();
    void btnStartDate_Click();
    void btnCalculate_Click();
    void btnPrint_Click();
    void btnOk_Click();
    void SetupScheduleGrid(int rows);
    void BuildRepaymentSchedule();

    int32_t LoanStartDate = 0;
    int16_t PeriodsPerYear = 12;
    int16_t PaymentCount = 0;

    // Shows the date picker; tests put a stand-in here.
    std::function<void()> ShowCalendar;

    QLineEdit* txtAmount = nullptr;
    QLineEdit* txtYears = nullptr;
    QLineEdit* txtInterest = nullptr;
    QLineEdit* txtRepayments = nullptr;
    QLabel* labRepayment = nullptr;
    QComboBox* cmbRepayments = nullptr;
    QComboBox* cmbRepaymentType = nullptr;
    QLabel* labStartDate = nullptr;
    QPushButton* btnStartDate = nullptr;
    QPushButton* btnCalculate = nullptr;
    calculators::Internal::FlexGrid* grdResults = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnOk = nullptr;

private:
    void buildControls();
};
