#pragma once
// "Income ": the dividend and distribution payments of the selected holding,
// split into the components a payment statement lists. Lists them with a
// total under every amount, and adds, edits and deletes them in a floating
// entry panel. Its only lasting effect is the tblIncome rows it writes.

#include <portfolio/HoldingEntryWindow.h>

#include <array>

class frmPortfolioIncome : public HoldingEntryWindow {
public:
    static constexpr int kAmounts = 12;
    static constexpr int kColumns = 14;

    explicit frmPortfolioIncome(QWidget* parent = nullptr);

    void Form_Load();
    void UpdateIncomeTable() override;
    bool CheckIncome() override;
    void ClearTextBoxes() override;
    void EditIncome() override;
    void ShowEntryPanel(bool visible) override;
    void btnDate_Click() override;
    void btnDate02_Click();
    void txtIncome_LostFocus(int index);
    // What Print hands to the report: the grid's rows and their totals.
    PortfolioReports::GridReport IncomeReport() const;

    std::array<QLabel*, kAmounts + 1> labTotals{}; // 1 to 12
    QLineEdit* txtDateReceived = nullptr;
    QPushButton* btnDate02 = nullptr;
    std::array<QLineEdit*, kAmounts> txtIncome{};

protected:
    bool writeRow(bool adding, int64_t id) override;
    PortfolioReports::GridReport gridReport() const override { return IncomeReport(); }
    void amountBoxLeft(int index) override { txtIncome_LostFocus(index); }

private:
    void buildControls();
};
