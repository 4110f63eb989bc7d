#pragma once
// "CFD Interest and Adjustments": the money a contract-for-difference
// position earns or costs while it is open (interest, dividend adjustments
// and the like), one credit or debit with its GST and tax status per row.
// Lists the rows of the holding's code, market and position with totals,
// and adds, edits and deletes them in a floating entry panel. Its only
// lasting effect is the tblCFDIncome rows it writes.

#include <portfolio/PortfolioReports.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class frmPortfolioCFDIncome : public QDialog {
public:
    static constexpr int kColumns = 5;

    explicit frmPortfolioCFDIncome(QWidget* parent = nullptr);

    void Form_Load();
    void UpdateIncomeTable();
    bool CheckIncome();
    void ClearTextBoxes();
    void NewIncome();
    void EditIncome();
    void DeleteIncome();
    void EnableWindowControls(bool enabled);
    void ShowEntryPanel(bool visible);
    void picButtonBar_MouseDown(int x);
    void btnDate_Click();
    void btnReturn_Click();
    void btnCancel_Click();
    void btnOK_Click();
    void btnPrint_Click();
    // What Print hands to the report: the grid's rows and their totals.
    PortfolioReports::GridReport CFDIncomeReport() const;

    int rowsShown() const { return RowsShown; }
    int entryMode() const { return EntryMode; }
    int currentRow() const;
    void setCurrentRow(int row);
    std::string cell(int row, int column) const;

    // The modal date picker; tests put a stand-in here.
    std::function<void()> ShowCalendar;

    QLabel* labASXCode = nullptr;
    QLabel* labCompanyName = nullptr;
    QLabel* labSecurityType = nullptr;
    QLabel* labSecuritySubType = nullptr;
    QLabel* labTradePosition = nullptr;
    QLabel* labExpiryDate = nullptr;
    QLabel* picButtonBar = nullptr;
    QLabel* picSelected = nullptr;
    QLabel* picMouseOver = nullptr;
    QTableWidget* grdIncome = nullptr;
    std::array<QLabel*, 3> labTotals{}; // credits, debits, GST
    QPushButton* btnOK = nullptr;
    QPushButton* btnPrint = nullptr;
    QFrame* picTransactions = nullptr;
    QLabel* labDate = nullptr;
    QPushButton* btnDate = nullptr;
    std::array<QLineEdit*, 2> txtIncome{}; // amount, GST
    std::array<QRadioButton*, 2> OptCreditDebit{};
    std::array<QRadioButton*, 2> optTaxStatus{};
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    bool writeRow(bool adding, int64_t id);

    int EntryMode = 0;
    int EditRow = 0;
    int RowsShown = 0;
    float HighlightedButtonX = -1;
};
