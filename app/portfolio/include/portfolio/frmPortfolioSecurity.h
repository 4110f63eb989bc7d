#pragma once
// "Security Transactions": the modal window of one holding of the open
// portfolio (PortfolioStore's SelectedHoldingIndex). It lists the holding's
// transactions parcel by parcel with their totals, the units held at their
// average cost, value and profit, and the holding's share of the portfolio
// as a pie; its tool bar adds, edits and exits parcels through the
// transaction dialog, each change storing the holding's totals with its
// rows, and OK (or a close without it) brings the portfolio's list to the
// totals the stored rows give. The rules are PortfolioTransactions'.

#include <portfolio/PortfolioTransactions.h>

#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QLabel;
class QPushButton;
class QTableWidget;

class frmPortfolioSecurity : public QDialog {
public:
    explicit frmPortfolioSecurity(QWidget* parent = nullptr);
    ~frmPortfolioSecurity() override;

    void Form_Load();
    void UpdateSecurityTable();
    void AddGridTitles();
    // x in pixels of the strip.
    void picButtonBar_MouseDown(int x);
    void AddTransaction();
    void EditTransaction();
    void ExitHolding();
    void ExitParcel();
    void DeleteEntry();
    void DeleteParcel(int16_t pSerial);
    // The adjustment tool box and the change-ticker box.
    void ShowToolBox(bool visible);
    void ShowChangeTicker(bool visible);
    void optToolType_Click(int index);
    void btnDate_Click();
    void btnAdjust_Click();
    void btnChangeTicker_Click();
    void btnPrint_Click();
    void ShowHoldingNote();
    void btnOK_Click();
    void btnAddIncome_Click();
    void btnWrite_Click();

    // Public figures the written-options window reads.
    double AvgCost = 0;
    double NumUnitsHolding = 0;

    const PortfolioTransactions::SecurityFigures& figures() const { return Figures; }
    int32_t summaryId() const { return SummaryId; }
    double portfolioTotalValue() const { return PortfolioTotalValue; }
    const QImage& pieImage() const { return m_pie; }
    // The grid's current data row (1-based) and its text.
    int currentRow() const;
    void setCurrentRow(int row);
    std::string cell(int row, int column) const;
    int64_t rowData(int row) const;
    std::optional<PortfolioTransactions::TransactionRow> rowAsRead(int row) const;

    // The windows it opens that other parts provide; empty ones beep.
    std::function<void()> ShowIncomeWindow;
    std::function<void()> ShowCFDIncomeWindow;
    std::function<void()> ShowWriteOptionsWindow;
    std::function<void(const std::string& code, const std::string& market, const std::string& note)> ShowNoteWindow;
    // The modal date picker; tests put a stand-in here.
    std::function<void()> ShowCalendar;

    // Controls.
    QLabel* labASXCode = nullptr;
    QLabel* labCompanyName = nullptr;
    QLabel* labSecurityType = nullptr;
    QLabel* labSecuritySubType = nullptr;
    QLabel* labTradePosition = nullptr;
    QLabel* labExpiryDate = nullptr;
    QLabel* labTotalPurchase = nullptr;
    QLabel* labTotalSold = nullptr;
    QLabel* labCurrentHolding = nullptr;
    QLabel* labCurrentPrice = nullptr;
    QLabel* labCurrentValue = nullptr;
    QLabel* labPotentialProfit = nullptr;
    QLabel* labPortPercentage = nullptr;
    QLabel* labActualProfit = nullptr;
    QLabel* labTotalsCaption = nullptr;
    std::array<QLabel*, 3> labTotals{};
    QLabel* LabCoveredCall = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* labPieChart = nullptr;
    QTableWidget* grdSecurity = nullptr;
    QLabel* picButtonBar = nullptr;
    QLabel* picSelected = nullptr;
    QLabel* picMouseOver = nullptr;
    std::array<QGroupBox*, 2> Frame1{};
    QPushButton* btnAddIncome = nullptr;
    QPushButton* btnWrite = nullptr;
    QPushButton* btnROC = nullptr;
    QPushButton* BtnChangeCode = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnOk = nullptr;
    // The adjustment tool box.
    QFrame* picTools = nullptr;
    QLabel* labToolTitle = nullptr;
    std::array<QRadioButton*, 3> optToolType{};
    std::array<QLabel*, 3> labMsg{};
    std::array<QLineEdit*, 2> txtAmount{};
    QLabel* labDate = nullptr;
    QPushButton* btnDate = nullptr;
    QPushButton* btnAdjust = nullptr;
    QPushButton* btnReturn = nullptr;
    int32_t AdjustmentDate = 0;
    // The change-ticker box.
    QFrame* picChangeTicker = nullptr;
    QLabel* labCurrentTicker = nullptr;
    QLineEdit* txtNewTicker = nullptr;
    QPushButton* btnChangeTicker = nullptr;
    QPushButton* btnClose = nullptr;

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    PortfolioTransactions::HoldingKey holdingKey();
    void writeHoldingDetails(const PortfolioRoutines::TransactionEntry& entry);
    void takeTotals(const PortfolioTransactions::SummaryTotals& totals);
    void showHeader();
    void drawPie(double share);
    void showStoreError(const std::string& error);
    void showRefusedAsStored(bool refused);
    bool entryStored(const platform::db::Status& stored, bool& refused);
    void buildPanels();
    void setPanelMode(QWidget* panel, bool open);
    bool coveredCallsConfirmed();

    PortfolioTransactions::SecurityFigures Figures;
    std::vector<PortfolioTransactions::TransactionRow> m_rows; // as the last refresh read them, in the grid's order
    int32_t SummaryId = 0;
    double ContractSize = 0;
    std::string HoldingMarket;
    int32_t HoldingExpiry = 0;
    bool IsCFD = false;
    float HighlightedButtonX = -1;
    double LastShownValue = 0;
    double PortfolioTotalValue = 0;
    QImage m_pie;
};

namespace SecurityWindow {

// Shows the window of the selected holding modally.
void Show(QWidget* parent);

} // namespace SecurityWindow
