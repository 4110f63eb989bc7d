#pragma once
// "Transaction Account": the open portfolio's account statement, its
// transactions, income and CFD income merged with the user's own bank
// entries in date order with a running balance. Lists the whole statement
// or a date range, sorts it by a header click, adds, edits and deletes the
// bank entries, keeps the account's details, balance adjustment and notes
// (stored when the window is closed with Return), prints the statement and
// exports it to a comma-separated file.

#include <portfolio/AccountStatement.h>
#include <portfolio/PortfolioReports.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class frmPortfolioBankAccount : public QDialog {
public:
    static constexpr int kColumns = 8; // the eighth holds each row's place in date order, hidden
    static constexpr int kStripButtons = 4;

    explicit frmPortfolioBankAccount(QWidget* parent = nullptr);

    void Form_Load();
    void GetData();
    void FillAccountGrid(bool dateRangeShown);
    void GetAccountDetails();
    bool SaveAccDetails();
    void EnableWindowControls(bool enabled);
    void ShowEntryPanel(bool visible);

    void picButtonBar_MouseDown(int x);
    void AddBankEntry();
    void EditBankEntry();
    void DeleteBankEntry();
    void btnOK_Click();
    void btnCancel_Click();
    void btnDate3_Click();
    void BtnDate1_Click();
    void btnDate2_Click();
    void btnDateRange_Click();
    void grdAccount_HeaderClick(int column);
    void btnAccNotes_Click();
    void btnCloseNotes_Click();
    void txtBalanceAdj_LostFocus();
    void btnPrint_Click();
    void btnReturn_Click();
    void ExportAccountStatement();
    // What Print hands to the report: the details block, the listed lines,
    // the adjustment and the totals.
    PortfolioReports::GridReport StatementReport() const;

    const std::vector<StatementLine>& statementLines() const { return StatementLines; }
    int statementLineCount() const { return static_cast<int>(StatementLines.size()); }
    int shownLineCount() const { return ShownLineCount; }
    int entryMode() const { return EntryMode; }
    bool dateRangeShown() const { return DateRangeShown; }
    const std::string& accountNotes() const { return AccountNotes; }
    // Rows counted from 1 below the titles, as the window counts them.
    int currentRow() const;
    void setCurrentRow(int row);
    std::string cell(int row, int column) const;
    std::string title(int column) const;

    // The modal date picker; tests put a stand-in here.
    std::function<void()> ShowCalendar;

    QLabel* labPortfolioName = nullptr;
    QLabel* picButtonBar = nullptr;
    QLabel* picMouseOver = nullptr;
    QLabel* picSelected = nullptr;
    QTableWidget* grdAccount = nullptr;
    std::array<QLabel*, 4> labAccTotals{};
    QLineEdit* txtBalanceAdj = nullptr;
    std::array<QLineEdit*, 4> txtAccountDetails{};
    QLabel* labDate1 = nullptr;
    QPushButton* BtnDate1 = nullptr;
    QLabel* labDate2 = nullptr;
    QPushButton* btnDate2 = nullptr;
    QPushButton* btnDateRange = nullptr;
    QPushButton* btnAccNotes = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnReturn = nullptr;

    QFrame* picTransactions = nullptr;
    QLabel* labPanelTitle = nullptr;
    QLabel* labDate3 = nullptr;
    QPushButton* btnDate3 = nullptr;
    QLineEdit* txtTransactionType = nullptr;
    QLineEdit* txtCredit = nullptr;
    QLineEdit* txtDebit = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    QFrame* picNotes = nullptr;
    QPlainTextEdit* txtPortfolioNotes = nullptr;
    QPushButton* btnCloseNotes = nullptr;

protected:
    // Closing by the title bar or Esc keeps the details as Return does.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // The range ends as stored in the labels' tags; 0 when none.
    int32_t storedDate(const QLabel* label) const;
    void setStoredDate(QLabel* label, int32_t date, bool showDate);
    int32_t lineIndexOf(int row) const;
    void showClosingBalance();

    int EntryMode = 0;
    int ShownLineCount = 0;
    int LastSortOrder = 1;
    bool DateRangeShown = false;
    std::string AccountNotes;
    float HighlightedButtonX = -1;
    std::vector<StatementLine> StatementLines; // in date order; a row's place is its index + 1
    // The bank entry being edited, as read.
    std::vector<std::pair<std::string, platform::db::Value>> EditedBankRow;
    bool Refused = false; // a change was refused since the statement was read
};
