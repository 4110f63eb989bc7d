#pragma once
// "Add / Edit / Sell Transaction": the one modal dialog in which every
// transaction of a portfolio is typed in or corrected. It never touches the
// portfolio database: its caller fills the shared TransactionEntry, sets the
// dialog's mode (PortfolioRoutines::transactionHandOver()), shows it and
// stores the entry when the answer is -1 afterwards. The arithmetic between
// the amount boxes is TransactionAmounts'.

#include <portfolio/PortfolioRoutines.h>
#include <portfolio/TransactionAmounts.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmPortfolioAddEdit : public QDialog {
public:
    explicit frmPortfolioAddEdit(QWidget* parent = nullptr);

    void Form_Load();
    void ClearTransactionForm();
    void btnAddNow_Click();
    void btnCancel_Click();
    void btnGetDate1_Click();
    void btnGetDate2_Click();
    void btnQES_Click();
    // x and y in pixels of the keypad picture.
    void picABC123_Up_MouseDown(int x, int y);
    void picABC123_Up_MouseUp();
    void cmbInstrumentClass_Click();
    void cmbShareType_Click();
    void optTradeAt_Click(int index);
    void cmbMarketCodes_GotFocus();
    void cmbMarketCodes_LostFocus();
    void txtTickerCode_GotFocus();
    void txtTickerCode_LostFocus();
    void txtDatePurchase_GotFocus();
    void txtDatePurchase_LostFocus();
    void txtExpiryDate_GotFocus();
    void txtExpiryDate_LostFocus();
    // The focus and leave handlers of the amount boxes.
    void AmountBox_GotFocus(TransactionAmounts::AmountBox box);
    void AmountBox_LostFocus(TransactionAmounts::AmountBox box);

    // The code of the selected type entry.
    int16_t currentType() const { return CurrentType; }

    // The modal date picker; tests put a stand-in here.
    std::function<void()> ShowCalendar;

    // Controls.
    QLabel* labTitle = nullptr;
    QComboBox* cmbInstrumentClass = nullptr;
    QComboBox* cmbShareType = nullptr;
    QComboBox* cmbShareSubType = nullptr;
    QComboBox* cmbTradeType = nullptr;
    QComboBox* cmbPosition = nullptr;
    QComboBox* cmbMarketCodes = nullptr;
    QLineEdit* txtTickerCode = nullptr;
    QPushButton* btnQES = nullptr;
    QLineEdit* txtCompanyName = nullptr;
    QLineEdit* txtDatePurchase = nullptr;
    QPushButton* btnGetDate1 = nullptr;
    QLineEdit* txtExpiryDate = nullptr;
    QPushButton* btnGetDate2 = nullptr;
    QLabel* labUnitsPerContract = nullptr;
    QLineEdit* txtSharesPerContract = nullptr;
    QLineEdit* txtTransactionNum = nullptr;
    QLineEdit* txtSRN = nullptr;
    QLineEdit* txtHIN = nullptr;
    std::array<QLabel*, 9> Label1{}; // 6 units, 7 price, 8 total unit cost
    QLineEdit* txtNumOfUnits = nullptr;
    QLineEdit* txtUnitPrice = nullptr;
    QLineEdit* txtTotalUnitCost = nullptr;
    QLineEdit* txtBrokerage = nullptr;
    QLineEdit* txtGST = nullptr;
    QLineEdit* txtStampDuty = nullptr;
    QLineEdit* txtTotalPaid = nullptr;
    QCheckBox* chkCalculateGST = nullptr;
    std::array<QRadioButton*, 2> optTradeAt{};
    QGroupBox* fmeOutLay = nullptr;
    QLineEdit* txtOutlayMargin = nullptr;
    QLineEdit* txtOutlayAmount = nullptr;
    QLineEdit* txtOutlayCosts = nullptr;
    QLineEdit* txtOutlayTotal = nullptr;
    QPushButton* btnAddNow = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* picABC123_Up = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void fillTypeList(bool cfdMarket);
    void selectType(int16_t code);
    void selectSubType(int16_t code);
    void setWindowHeightTwips(int twips);
    QLineEdit* amountEdit(TransactionAmounts::AmountBox box) const;
    TransactionAmounts::AmountContext amountContext() const;
    // The amount boxes in the order Add names them when one holds no number.
    std::array<QLineEdit*, 12> amountBoxes() const;
    // True while an amount box holds text that is no number (blank is 0).
    bool unreadableAmount() const;
    void readAmounts(PortfolioRoutines::TransactionEntry& entry, double& unitsPerContract) const;
    bool exitSelected() const;
    int32_t transactionDate() const;
    void setKeypadMode(bool on);
    void moveNotesToMarket(const std::string& from, const std::string& to);

    int16_t Mode = 0;
    int16_t PSerialCopy = 0;
    int16_t TSerialCopy = 0;
    std::string MarketAtFocus;
    int32_t LastParsedDate = 0;
    std::string TextAtFocus;
    int16_t SubTypeOffset = 0;
    float TaxRuleCopy = 0;
    int16_t BrokerCopy = 0;
    int32_t SalePurchaseDate = 0;
    double UnitsAtFocus = 0;
    float BrokerageAtFocus = 0;
    int16_t InitialType = 0;
    int16_t KeyColumn = 0;
    int16_t KeyRow = 0;
    int16_t CurrentType = 0;
    // The entry as loaded: its TradeAt and sale date decide the outlay of a
    // sold margin trade.
    int16_t LoadedTradeAt = 0;
    int32_t LoadedDateOfSale = 0;
    int16_t LoadedTradeType = 0;
    bool FillingLists = false;
};

namespace TransactionDialog {

// Shows the dialog modally on the shared entry and mode; the answer
// (TransactionDialogResult) is true when the entry was filled. With store,
// the answer is true only once store has taken the entry: the dialog's OK
// runs it before closing, and a store that answers false (having said why)
// leaves the dialog open with the entry as typed, for another try or
// Cancel.
bool Show(QWidget* parent, const std::function<bool()>& store = {});
// The same around show, the dialog or a stand-in for it. A stand-in that
// answers for the dialog without storing leaves the store to this, once.
bool ShowAndStore(const std::function<void()>& show, const std::function<bool()>& store);
// How Show shows it; tests put a stand-in here that fills the entry and
// the answer as the user would.
std::function<void(QWidget* parent)>& runner();

// The portfolio window's add-position command up to the dialog's answer:
// mode 1 (6 stays), the entry cleared, the dialog shown and the mode set
// back to 0. True when a position was entered (and stored, with store).
bool AddPosition(QWidget* parent, const std::function<bool()>& store = {});

// The date text of the program's long date format, "" for 0.
std::string LongDate(int32_t serial);
// A date text read with the long date format's order; 0 when it is none.
int32_t ParseLongDate(const std::string& text);

} // namespace TransactionDialog
