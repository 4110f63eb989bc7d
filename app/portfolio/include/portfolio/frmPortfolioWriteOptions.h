#pragma once
// "Write Covered Options": the calls and puts written against the selected
// holding. Lists them, adds, edits and deletes them in a floating entry
// panel and closes those past their expiry; each of these stores the units
// the open ones reserve in the holding's summary with it, and the holding
// shows that reservation however the window is left. The rules are
// WrittenOptions'.

#include <portfolio/WrittenOptions.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmPortfolioWriteOptions : public QDialog {
public:
    // avgCost and unitsHeld are the security window's figures of the holding.
    frmPortfolioWriteOptions(double avgCost, double unitsHeld, QWidget* parent = nullptr);

    void Form_Load();
    void FillWriteOptionsGrid();
    void AddWriteGridTitles();
    void NewWrittenOption();
    void EditWrittenOption();
    void DeleteWrittenOption();
    void ShowEntryPanel(bool visible);
    void ClearEntryFields();
    void EnableWindowControls(bool enabled);
    void CalculateValues(bool fromReceived);
    void picButtonBar_MouseDown(int x);
    void btnWriteDate_Click();
    void btnExpiryDate_Click();
    void cmbOptionType_Click();
    void txtBrokerage_GotFocus();
    void txtBrokerage_LostFocus();
    void btnReturn_Click();
    void btnCancel_Click();
    void btnOK_Click();
    void btnPrint_Click();
    void done(int result) override;

    const WrittenOptions::OptionsView& view() const { return View; }
    int16_t entryMode() const { return WriteEntryMode; }
    int currentRow() const;
    void setCurrentRow(int row);
    std::string cell(int row, int column) const;

    // The modal date picker; tests put a stand-in here.
    std::function<void()> ShowCalendar;

    QLabel* labASXCode = nullptr;
    QLabel* labCompanyName = nullptr;
    QLabel* labMaxAvailable = nullptr;
    QLabel* labTotalOutlay = nullptr;
    QLabel* labNumOpen = nullptr;
    QLabel* labTotalInc = nullptr;
    QLabel* picButtonBar = nullptr;
    QLabel* picSelected = nullptr;
    QLabel* picMouseOver = nullptr;
    QTableWidget* grdWrite = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnOk = nullptr;
    QFrame* picTransactions = nullptr;
    QLabel* labWriteDate = nullptr;
    QPushButton* btnWriteDate = nullptr;
    QLineEdit* txtOptionCode = nullptr;
    QComboBox* cmbOptionType = nullptr;
    QLabel* labExpiryDate = nullptr;
    QPushButton* btnExpiryDate = nullptr;
    QComboBox* cmbStatus = nullptr;
    QLineEdit* txtExercisePrice = nullptr;
    QLineEdit* txtNumOfConts = nullptr;
    QLineEdit* txtSharesPerCont = nullptr;
    QLineEdit* txtUnitPrice = nullptr;
    QLineEdit* txtBrokerage = nullptr;
    QCheckBox* chkCalculateGST = nullptr;
    QLineEdit* txtGST = nullptr;
    QLineEdit* txtReceived = nullptr;
    QLabel* labObligation = nullptr;
    QLabel* labReturn = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    int64_t currentId() const;
    bool refuse(const std::string& text, const std::string& title);
    // The figure boxes, in the order Save names one that holds no number.
    std::array<QLineEdit*, 7> figureBoxes() const;
    // True while a figure box holds text that is no number (blank is 0).
    bool unreadableFigure() const;

    double AvgCostCopy = 0;
    double UnitsHeld = 0;
    double TotalOutlay = 0;
    std::string Market;
    int32_t WriteDate = 0;
    int32_t ExpiryDate = 0;
    int16_t WriteEntryMode = 0;
    int32_t PreviousContracts = 0;
    int16_t PreviousStatus = WrittenOptions::kClosed;
    int64_t EditedId = 0;
    float BrokerageOnEntry = 0;
    // The income field holds a figure that stands for the entry's figures:
    // typed by the user, or the stored row's, since the last change of a
    // figure the income is worked out from. A computed one never stands.
    bool IncomeStands = false;
    bool Refused = false; // a save was refused since the grid was read
    float HighlightedButtonX = -1;
    WrittenOptions::OptionsView View;
};
