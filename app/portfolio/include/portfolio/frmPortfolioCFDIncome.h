#pragma once
// "CFD Interest and Adjustments": the money a contract-for-difference
// position earns or costs while it is open (interest, dividend adjustments
// and the like), one credit or debit with its GST and tax status per row.
// Lists the rows of the holding's code, market and position with totals,
// and adds, edits and deletes them in a floating entry panel. Its only
// lasting effect is the tblCFDIncome rows it writes.

#include <portfolio/HoldingEntryWindow.h>

#include <array>

class QRadioButton;

class frmPortfolioCFDIncome : public HoldingEntryWindow {
public:
    static constexpr int kColumns = 5;

    explicit frmPortfolioCFDIncome(QWidget* parent = nullptr);

    void Form_Load();
    void UpdateIncomeTable() override;
    bool CheckIncome() override;
    void ClearTextBoxes() override;
    void EditIncome() override;
    void ShowEntryPanel(bool visible) override;
    void btnDate_Click() override;
    // What Print hands to the report: the grid's rows and their totals.
    PortfolioReports::GridReport CFDIncomeReport() const;

    std::array<QLabel*, 3> labTotals{};    // credits, debits, GST
    std::array<QLineEdit*, 2> txtIncome{}; // amount, GST
    std::array<QRadioButton*, 2> OptCreditDebit{};
    std::array<QRadioButton*, 2> optTaxStatus{};

protected:
    bool writeRow(bool adding, int64_t id) override;
    PortfolioReports::GridReport gridReport() const override { return CFDIncomeReport(); }

private:
    void buildControls();
};
