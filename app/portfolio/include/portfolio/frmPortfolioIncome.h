#pragma once
// "Income ": the dividend and distribution payments of the selected holding,
// split into the components a payment statement lists. Lists them with a
// total under every amount, and adds, edits and deletes them in a floating
// entry panel. Its only lasting effect is the tblIncome rows it writes.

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
class QTableWidget;

class frmPortfolioIncome : public QDialog {
public:
    static constexpr int kAmounts = 12;
    static constexpr int kColumns = 14;

    explicit frmPortfolioIncome(QWidget* parent = nullptr);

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
    void btnDate02_Click();
    void btnReturn_Click();
    void btnCancel_Click();
    void btnOK_Click();
    void btnPrint_Click();
    void txtIncome_LostFocus(int index);
    // What Print hands to the report: the grid's rows and their totals.
    PortfolioReports::GridReport IncomeReport() const;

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
    std::array<QLabel*, kAmounts + 1> labTotals{}; // 1 to 12
    QPushButton* btnOK = nullptr;
    QPushButton* btnPrint = nullptr;
    QFrame* picTransactions = nullptr;
    QLabel* labDate = nullptr;
    QPushButton* btnDate = nullptr;
    QLineEdit* txtDateReceived = nullptr;
    QPushButton* btnDate02 = nullptr;
    std::array<QLineEdit*, kAmounts> txtIncome{};
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    int64_t rowId(int row) const;
    bool writeRow(bool adding, int64_t id);

    int EntryMode = 0;
    int EditRow = 0;
    int RowsShown = 0;
    float HighlightedButtonX = -1;
};
