/*
 * Runs a modal dialog that adds, edits or exits one portfolio transaction, exchanging data with
 * its callers through the shared transactionHandOver() record. A caller sets the hand-over's mode
 * and entry, and ShowAndStore runs the dialog through runner(). The constructor builds the
 * controls and then calls Form_Load, so the hand-over must be filled before the dialog is built.
 * Focus, key and mouse events reach the per-box handlers through eventFilter, and leaving an
 * amount box recalculates the related boxes with TransactionAmounts::Recalculate. btnAddNow_Click
 * checks what was typed, writes it back into the hand-over entry, calls StoreEntry and sets the
 * result that ShowAndStore reads.
 */
#include <portfolio/frmPortfolioAddEdit.h>

#include "PortfolioWindowKit.h"

#include <indicatorsettings/SettingsStore.h>

#include <common/DataBaseDef.h>
#include <common/DateFunctions.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/frmCalendar.h>

#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

using PortfolioRoutines::TransactionEntry;
using PortfolioRoutines::transactionHandOver;
using TransactionAmounts::AmountBox;
using namespace MiscFunctions;
using namespace PortfolioWindowKit;
using namespace ToolBarFunctions;
using platform::text::trim;
using platform::text::upper;

namespace {

// The window has two heights. The outlay group sits at kHeightWithoutOutlay - 80 twips, so it only
// fits once optTradeAt_Click grows the window to kHeightWithOutlay.
constexpr int kHeightWithoutOutlay = 4900;
constexpr int kHeightWithOutlay = 5800;
constexpr int kWidth = 12600;
// Each column's caption left, box left and box width (twips).
constexpr int kCaptionLeft[3] = {180, 5050, 8850};
constexpr int kBoxLeft[3] = {2550, 6850, 10900};
constexpr int kBoxWidth[3] = {2300, 1800, 1500};
// kExit is compared against both the trade-type list's item data and entry.TradeType, so the two
// must use the same codes.
constexpr int16_t kExit = PortfolioRoutines::kTradeExit;
constexpr int16_t kTypeCFD = PortfolioRoutines::kSecurityTypeCFD;
constexpr int16_t kTypeISF = PortfolioRoutines::kSecurityTypeISF;

// Callers return straight after this call, which leaves everything the user typed in place for
// correction.
void inputError(const std::string& text)
{
    platform::Beep();
    platform::Beep();
    platform::MsgBox(text, platform::MB_OKOnly | platform::MB_Critical, "Input Error");
}

// Used for refusals that are not about one box's text: date order, ticker changes and failed note
// moves.
void refuse(const std::string& text, const std::string& title)
{
    critical(text, title);
}

// An expiry box that says there is none: empty, or "N/A" as the dialog
// shows none.
bool noExpiry(const std::string& trimmed)
{
    // upper() makes "n/a" and "N/a" count as no expiry as well.
    return trimmed.empty() || upper(trimmed) == "N/A";
}

// Says what is wrong with the box's text; the box then has the focus with
// its text selected, for the user to put right.
void refuseBoxText(QLineEdit* box, const std::string& message)
{
    inputError(message);
    box->setFocus();
    box->selectAll();
}

// True, after naming the box and what it holds, when the box's text is no
// date.
bool refuseUnreadableDate(QLineEdit* box, const std::string& caption, bool expiry)
{
    const std::string text = trim(s(box->text()));
    // Callers treat a ParseLongDate result of 0 as text that is no date. An expiry that is empty
    // or N/A is accepted before any parsing is tried.
    if ((expiry && noExpiry(text)) || TransactionDialog::ParseLongDate(text) != 0)
        return false;
    refuseBoxText(box, "The " + caption + " \"" + text + "\" is not a date." +
                           (expiry ? " Leave it empty, or N/A, when there is no expiry." : ""));
    return true;
}

// The type list of the listed market: code order, then ISF.
const std::array<std::pair<const char*, int16_t>, 11> kListedTypes = {{{"Unknown", 0},
                                                                        {"Share", 1},
                                                                        {"Exchange Traded Option", 2},
                                                                        {"Warrant", 3},
                                                                        {"Fixed Interest", 4},
                                                                        {"Trust", 5},
                                                                        {"Futures", 6},
                                                                        {"Futures Option", 7},
                                                                        {"Index", 8},
                                                                        {"UnListed Security", 9},
                                                                        {"ISF", 11}}};

// Sub-types are stored as list index plus SubTypeOffset. These 11 share sub-types take codes 0 to
// 10, which is why the option sub-types start at offset 11 (Call 11, Put 12) and the trust
// sub-types at 13.
const std::array<const char*, 11> kShareSubTypes = {"Ordinary",        "Contributing",   "Preference",
                                                    "Company Option",  "Renounceable Right", "Convertable Note",
                                                    "Unsecured Note",  "Debenture",      "Capital",
                                                    "Preferred Ordinary", "Special"};

// Exit must stay the last entry. Form_Load selects count() - 1 for an exit and removes the last
// item for any other trade. For other trades it uses the trade type, clamped to 0..3, directly as
// the list index.
const std::array<std::pair<const char*, int16_t>, 5> kTradeTypes = {
    {{"Enter a Position", PortfolioRoutines::kTradeEnter},
     {"Dividend Reinvestment (Buy)", PortfolioRoutines::kTradeDividend},
     {"Bonus Issue (Buy)", PortfolioRoutines::kTradeBonus},
     {"Rights Issue (Buy)", PortfolioRoutines::kTradeRights},
     {"Exit a Position", kExit}}};

std::string moneyText(platform::db::Currency amount, const char* mask)
{
    // A zero amount shows an empty box rather than "0.00", so empty fields read as not entered.
    return amount.raw() == 0 ? std::string() : platform::formatNumber(amount.toDouble(), mask);
}

} // namespace

// ---- The hand-over -----------------------------------------------------------

namespace TransactionDialog {

std::function<void(QWidget*)>& runner()
{
    // The runner is a static that is returned by reference, so it can be reassigned. Every Show
    // call goes through it. By default it builds the dialog on the stack and blocks in exec().
    static std::function<void(QWidget*)> run = [](QWidget* parent) {
        frmPortfolioAddEdit dialog(parent);
        dialog.exec();
    };
    return run;
}

// Installs the store so btnAddNow_Click can call it while the dialog is still open and keep the
// dialog open if the store is refused. Returns false on cancel or refusal. Otherwise returns true
// when there is no store, when the dialog has already stored the entry, or when a late store()
// call succeeds.
bool ShowAndStore(const std::function<void()>& show, const std::function<bool()>& store)
{
    auto& handOver = transactionHandOver();
    handOver.TransactionDialogResult = 0;
    handOver.StoreEntry = store;
    handOver.EntryStored = false;
    if (show)
        show();
    // Clearing the store after show() stops a later dialog from calling a store left over from
    // this run.
    handOver.StoreEntry = nullptr;
    // Only btnAddNow_Click sets a nonzero result (-1). Cancel, Escape or a refused store leave it
    // at 0.
    if (handOver.TransactionDialogResult == 0)
        return false;
    // After a successful Add the entry is already stored, so EntryStored short-circuits and
    // store() does not run a second time.
    return !store || handOver.EntryStored || store();
}

bool Show(QWidget* parent, const std::function<bool()>& store)
{
    return ShowAndStore([parent] { runner()(parent); }, store);
}

bool AddPosition(QWidget* parent, const std::function<bool()>& store)
{
    auto& handOver = transactionHandOver();
    // A chart-started new position keeps its own mode. Any other caller is switched to a plain new
    // position.
    if (handOver.TransactionDialogMode != PortfolioRoutines::kNewPositionFromChart)
        handOver.TransactionDialogMode = PortfolioRoutines::kNewPosition;
    PortfolioRoutines::ClearTransactionEntry();
    const bool entered = Show(parent, store);
    // The mode is reset whatever the outcome, so the next dialog starts from no transaction unless
    // its caller sets a mode.
    handOver.TransactionDialogMode = PortfolioRoutines::kNoTransaction;
    return entered;
}

std::string LongDate(int32_t serial)
{
    // A serial of 0 means no date and shows as empty text.
    return serial == 0 ? std::string() : CalendarFunctions::FormatDateWithPattern(serial, programState().LongDateFormat);
}

int32_t ParseLongDate(const std::string& text)
{
    // The mask keeps only the letters of the long date format. For example, a pattern "dd/mm/yyyy"
    // becomes "ddmmyyyy", so the parse does not depend on separators.
    std::string mask;
    for (char c : programState().LongDateFormat)
        if (std::isalpha(static_cast<unsigned char>(c)))
            mask += c;
    // ParseDateText takes its text by reference, so a copy is passed to leave the caller's string
    // untouched. The separated flag it reports is not used.
    std::string copy = text;
    int16_t separated = 0;
    return DateFunctions::ParseDateText(copy, mask, separated);
}

} // namespace TransactionDialog

using TransactionDialog::LongDate;
using TransactionDialog::ParseLongDate;

// ---- The window ----------------------------------------------------------------

frmPortfolioAddEdit::frmPortfolioAddEdit(QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup)
{
    // With no parent given, the main startup window becomes the parent, which Form_Load uses to
    // centre the dialog.
    setObjectName("frmPortfolioAddEdit");
    setWindowTitle("Add / Edit / Sell Transaction");
    setModal(true);
    // The calendar call is a member function object. Both date buttons call it and then read
    // programState().CalendarResultDate, which is 0 when nothing was picked.
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    // Form_Load fills the controls, so they must exist first. Because Form_Load runs inside the
    // constructor, the hand-over mode and entry must already be set.
    buildControls();
    Form_Load();
}

void frmPortfolioAddEdit::buildControls()
{
    // Every dialog starts at the short height with the outlay group hidden. Choosing margin
    // trading grows the window.
    setFixedSize(px(kWidth), px(kHeightWithoutOutlay));
    labTitle = new QLabel("Add / Edit a Transaction", this);
    QFont heading = labTitle->font();
    heading.setBold(true);
    heading.setPointSize(11);
    labTitle->setFont(heading);
    labTitle->setGeometry(px(180), px(90), px(5000), px(330));

    // Rows step 390 twips from a top of 540. For example, row 2's boxes start at 540 + 2 * 390 =
    // 1320, and captions sit 30 twips lower so they line up with the box text.
    const int rowHeight = 390;
    const int top = 540;
    auto caption = [this](const char* text, int column, int row) {
        auto* label = new QLabel(text, this);
        // A caption stretches to 60 twips short of its box. In column 0 that is 2550 - 180 - 60 =
        // 2310 twips wide.
        label->setGeometry(px(kCaptionLeft[column]), px(top + row * rowHeight + 30),
                           px(kBoxLeft[column] - kCaptionLeft[column] - 60), px(300));
        return label;
    };
    auto boxRect = [](int column, int row, int width = 0) {
        // A width of 0 means the column's default width from kBoxWidth.
        return QRect(px(kBoxLeft[column]), px(top + row * rowHeight), px(width > 0 ? width : kBoxWidth[column]),
                     px(315));
    };
    auto lineEdit = [this, &boxRect](const char* name, int column, int row, int width = 0) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setGeometry(boxRect(column, row, width));
        // Every line edit sends its focus and key events to eventFilter, which picks a handler by
        // object or object name.
        box->installEventFilter(this);
        return box;
    };
    // An amount box's caption names it when its text is refused.
    auto amountBox = [&lineEdit](QLabel* label, const char* name, int column, int row) {
        QLineEdit* box = lineEdit(name, column, row);
        label->setBuddy(box);
        return box;
    };
    auto combo = [this, &boxRect](const char* name, int column, int row, int width = 0) {
        auto* list = new QComboBox(this);
        list->setObjectName(name);
        list->setGeometry(boxRect(column, row, width));
        return list;
    };

    // Left column: the instrument.
    caption("Market Type", 0, 0);
    cmbInstrumentClass = combo("cmbInstrumentClass", 0, 0);
    caption("Instrument Type", 0, 1);
    cmbShareType = combo("cmbShareType", 0, 1);
    caption("Instrument Sub Type", 0, 2);
    cmbShareSubType = combo("cmbShareSubType", 0, 2);
    caption("Trade Type", 0, 3);
    cmbTradeType = combo("cmbTradeType", 0, 3);
    caption("Position Taken", 0, 4);
    cmbPosition = combo("cmbPosition", 0, 4);
    cmbPosition->addItems({"Long", "Short"});
    caption("Available Markets Codes", 0, 5);
    cmbMarketCodes = combo("cmbMarketCodes", 0, 5);
    // This is the only combo filtered, because its focus-out may move portfolio notes between
    // markets.
    cmbMarketCodes->installEventFilter(this);

    // Middle column: code, title, dates and references.
    caption("Instrument Code", 1, 0);
    // The code box is narrowed to 1300 twips so the ABC button fits after it. The button's 1320
    // offset plus 480 width ends exactly at the column's 1800-twip width.
    txtTickerCode = lineEdit("txtTickerCode", 1, 0, 1300);
    btnQES = new QPushButton("ABC", this);
    btnQES->setGeometry(boxRect(1, 0, 480).translated(px(1320), 0));
    caption("Instrument Title", 1, 1);
    txtCompanyName = lineEdit("txtCompanyName", 1, 1);
    caption("Transaction Date", 1, 2);
    // The date boxes use 1440 twips so the calendar button at 1460, 340 wide, also ends at 1800
    // twips.
    txtDatePurchase = lineEdit("txtDatePurchase", 1, 2, 1440);
    btnGetDate1 = new QPushButton("...", this);
    btnGetDate1->setGeometry(boxRect(1, 2, 340).translated(px(1460), 0));
    caption("Expiry Date", 1, 3);
    txtExpiryDate = lineEdit("txtExpiryDate", 1, 3, 1440);
    btnGetDate2 = new QPushButton("...", this);
    btnGetDate2->setGeometry(boxRect(1, 3, 340).translated(px(1460), 0));
    // This caption is kept as a member because cmbShareType_Click renames it and enables or
    // disables it with its box.
    labUnitsPerContract = caption("Units Per Contract", 1, 4);
    txtSharesPerContract = amountBox(labUnitsPerContract, "txtSharesPerContract", 1, 4);
    caption("Statement Number", 1, 5);
    txtTransactionNum = lineEdit("txtTransactionNum", 1, 5);
    caption("S.R.N", 1, 6);
    txtSRN = lineEdit("txtSRN", 1, 6);
    caption("H.I.N", 1, 7);
    txtHIN = lineEdit("txtHIN", 1, 7);

    // Right column: the amounts.
    Label1[6] = caption("Number of Units", 2, 0);
    txtNumOfUnits = amountBox(Label1[6], "txtNumOfUnits", 2, 0);
    Label1[7] = caption("Unit Price", 2, 1);
    txtUnitPrice = amountBox(Label1[7], "txtUnitPrice", 2, 1);
    Label1[8] = caption("Total Unit Cost", 2, 2);
    txtTotalUnitCost = amountBox(Label1[8], "txtTotalUnitCost", 2, 2);
    txtBrokerage = amountBox(caption("Brokerage", 2, 3), "txtBrokerage", 2, 3);
    txtGST = amountBox(caption("G.S.T", 2, 4), "txtGST", 2, 4);
    txtStampDuty = amountBox(caption("Misc Costs", 2, 5), "txtStampDuty", 2, 5);
    txtTotalPaid = amountBox(caption("TOTAL", 2, 6), "txtTotalPaid", 2, 6);
    chkCalculateGST = new QCheckBox("Brokerage includes GST", this);
    chkCalculateGST->setGeometry(px(kCaptionLeft[2]), px(top + 7 * rowHeight), px(3000), px(315));
    for (QLineEdit* box : {txtNumOfUnits, txtUnitPrice, txtTotalUnitCost, txtBrokerage, txtGST, txtStampDuty,
                           txtTotalPaid})
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The two radio buttons choose full value or margin. Only margin shows the outlay group.
    optTradeAt[0] = new QRadioButton("Enter at Full Value", this);
    optTradeAt[1] = new QRadioButton("Enter on Margin", this);
    optTradeAt[0]->setGeometry(px(180), px(top + 6 * rowHeight + 120), px(2400), px(300));
    optTradeAt[1]->setGeometry(px(180), px(top + 7 * rowHeight + 60), px(2400), px(300));

    // The buttons sit near the bottom of the short window, above the outlay group's top at
    // kHeightWithoutOutlay - 80, so they stay visible at both heights.
    const int buttonsTop = kHeightWithoutOutlay - 560;
    btnAddNow = new QPushButton("Add", this);
    btnAddNow->setObjectName("btnAddNow");
    btnAddNow->setGeometry(px(kWidth - 2700), px(buttonsTop), px(1150), px(400));
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(px(kWidth - 1420), px(buttonsTop), px(1150), px(400));

    fmeOutLay = new QGroupBox("Leveraged Details for Account Statement", this);
    // The group starts at 4820 twips and is 930 high, so it ends at 5750, inside the 5800-twip
    // tall window.
    fmeOutLay->setGeometry(px(120), px(kHeightWithoutOutlay - 80), px(kWidth - 240), px(930));
    // Each outlay box and its caption is a child of fmeOutLay, in four slots 1560 twips apart.
    // setKeypadMode looks for that parent when it disables controls.
    auto outlayBox = [this](const char* captionText, const char* name, int index) {
        auto* label = new QLabel(captionText, fmeOutLay);
        label->setGeometry(px(120 + index * 1560), px(260), px(1500), px(280));
        auto* box = new QLineEdit(fmeOutLay);
        box->setObjectName(name);
        box->setGeometry(px(120 + index * 1560), px(530), px(1400), px(315));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->installEventFilter(this);
        label->setBuddy(box);
        return box;
    };
    txtOutlayMargin = outlayBox("Margin %", "txtOutlayMargin", 0);
    txtOutlayAmount = outlayBox("Margin Amount", "txtOutlayAmount", 1);
    txtOutlayCosts = outlayBox("Associated Costs", "txtOutlayCosts", 2);
    txtOutlayTotal = outlayBox("Total Outlay", "txtOutlayTotal", 3);
    auto* outlayNote = new QLabel(
        "This section is only required if the actual outlay differs from the financial details above. For example, "
        "in a CFD or Futures trade you outlay, or, reserve a smaller percentage of the virtual trading amount.",
        fmeOutLay);
    outlayNote->setWordWrap(true);
    QFont small = outlayNote->font();
    small.setPointSize(7);
    outlayNote->setFont(small);
    // The note fills what is left of the group to the right of the four slots: it starts at 120 +
    // 4 * 1560 = 6360 and is 12600 - 480 - 6240 = 5880 twips wide.
    outlayNote->setGeometry(px(120 + 4 * 1560), px(200), px(kWidth - 240 - 240 - 4 * 1560), px(700));
    fmeOutLay->hide();

    // The keypad picture is filtered so its mouse presses and releases reach the keypad handlers.
    // It stays hidden until the ABC button is clicked.
    picABC123_Up = new QLabel(this);
    picABC123_Up->setPixmap(DrawKeypadPicture(false));
    picABC123_Up->adjustSize();
    picABC123_Up->installEventFilter(this);
    picABC123_Up->hide();

    // Clearing and refilling a list raises currentIndexChanged. FillingLists stops those rebuild
    // signals from running the click handlers part-way through a fill.
    connect(cmbInstrumentClass, &QComboBox::currentIndexChanged, this, [this] {
        if (!FillingLists)
            cmbInstrumentClass_Click();
    });
    connect(cmbShareType, &QComboBox::currentIndexChanged, this, [this] {
        if (!FillingLists)
            cmbShareType_Click();
    });
    // Only the button being switched on runs the handler, so each change of choice resizes the
    // window once.
    connect(optTradeAt[0], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optTradeAt_Click(0);
    });
    connect(optTradeAt[1], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optTradeAt_Click(1);
    });
    connect(btnAddNow, &QPushButton::clicked, this, [this] { btnAddNow_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
    connect(btnGetDate1, &QPushButton::clicked, this, [this] { btnGetDate1_Click(); });
    connect(btnGetDate2, &QPushButton::clicked, this, [this] { btnGetDate2_Click(); });
    connect(btnQES, &QPushButton::clicked, this, [this] { btnQES_Click(); });
}

void frmPortfolioAddEdit::setWindowHeightTwips(int twips)
{
    // Only the height changes; the width always stays kWidth.
    setFixedSize(px(kWidth), px(twips));
}

// ---- Loading ---------------------------------------------------------------------

void frmPortfolioAddEdit::Form_Load()
{
    auto& handOver = transactionHandOver();
    TransactionEntry& entry = handOver.Entry;
    // Mode is copied once at load and steers which controls are filled and which are locked for
    // the rest of the dialog's life.
    Mode = handOver.TransactionDialogMode;
    if (QWidget* main = parentWidget(); main && main->isVisible())
        move(main->geometry().center() - rect().center());
    handOver.TransactionDialogResult = 0;
    // Serials of 0 mark a new holding. btnAddNow_Click then stores PSerial and TSerial as 1.
    PSerialCopy = TSerialCopy = 0;
    setWindowHeightTwips(kHeightWithoutOutlay);
    fmeOutLay->hide();
    // The loaded trade-at and sale date are kept apart from the form, so amountContext can tell a
    // sold margin trade whatever the radios show now.
    LoadedTradeAt = entry.TradeAt;
    LoadedDateOfSale = entry.DateOfSale;
    LoadedTradeType = entry.TradeType;

    // Filling the list under the guard raises no handler call. Index 0 is then already current, so
    // setCurrentIndex raises no signal either, and the handler is called explicitly to build the
    // type list.
    FillingLists = true;
    cmbInstrumentClass->clear();
    cmbInstrumentClass->addItem("Listed Market", 0);
    cmbInstrumentClass->addItem("CFD Market", 1);
    FillingLists = false;
    cmbInstrumentClass->setCurrentIndex(0);
    cmbInstrumentClass_Click();
    cmbTradeType->clear();
    for (const auto& [text, code] : kTradeTypes)
        cmbTradeType->addItem(text, code);
    cmbTradeType->setCurrentIndex(0);

    // The market is trimmed and uppercased so it compares with the folder codes below. An empty
    // market becomes "ASX".
    entry.Market = upper(trim(entry.Market));
    if (entry.Market.empty())
        entry.Market = "ASX";

    cmbMarketCodes->clear();
    const auto& folders = programState().DataFolders;
    int selected = -1;
    // Data folder rows are used from index 1 to Count. Row i lands at combo index i - 1, so a
    // match on row 3 selects index 2.
    for (int i = 1; i <= folders.Count; ++i) {
        const auto& row = folders.Rows[static_cast<std::size_t>(i)];
        cmbMarketCodes->addItem(q(trim(row.Code) + " - " + row.Description));
        if (upper(trim(row.Code)) == entry.Market)
            selected = i - 1;
    }
    // With no data folders, the entry's own market is the only choice, shown as for example "ASX -
    // ASX".
    if (cmbMarketCodes->count() == 0)
        cmbMarketCodes->addItem(q(entry.Market + " - " + entry.Market));
    cmbMarketCodes->setCurrentIndex(selected >= 0 ? selected : 0);
    cmbMarketCodes->setEnabled(Mode != PortfolioRoutines::kNewTransaction);

    // Item 1 is Short. btnAddNow_Click stores the index back as TradePosition.
    cmbPosition->setCurrentIndex(entry.TradePosition == 1 ? 1 : 0);
    chkCalculateGST->setChecked(programState().Settings.GSTCalculate != 0);
    txtTickerCode->setEnabled(true);
    cmbInstrumentClass->setEnabled(true);
    cmbShareType->setEnabled(true);
    btnQES->setEnabled(txtTickerCode->isEnabled());
    // The type at load is compared in btnAddNow_Click to detect a move across the CFD type code,
    // which needs a blocking duplicate check.
    InitialType = entry.SecurityType;

    // Mode 0 and plain new positions start from a cleared form. A chart-started position is filled
    // from the entry's code, name, types, units per contract and expiry, with today as its date.
    if (Mode == 0 || Mode == PortfolioRoutines::kNewPosition || Mode == PortfolioRoutines::kNewPositionFromChart) {
        TaxRuleCopy = 0;
        BrokerCopy = 0;
        if (Mode != PortfolioRoutines::kNewPositionFromChart) {
            ClearTransactionForm();
            return;
        }
        txtTickerCode->setText(q(trim(entry.ASXCode)));
        txtCompanyName->setText(q(trim(entry.CompanyName)));
        txtDatePurchase->setText(q(LongDate(programState().TodaySerial)));
        txtExpiryDate->setText(entry.ExpiryDate == 0 ? "N/A" : q(LongDate(entry.ExpiryDate)));
        cmbInstrumentClass->setCurrentIndex(0);
        // The listed type list is active here. A chart's CFD code is not in it, so the first entry
        // is chosen (see selectType).
        selectType(entry.SecurityType);
        selectSubType(entry.SecuritySubType);
        cmbTradeType->setCurrentIndex(0);
        txtSharesPerContract->setText(QString::number(entry.SharesPerContract));
        for (QLineEdit* box : {txtNumOfUnits, txtUnitPrice, txtTotalUnitCost, txtBrokerage, txtGST, txtStampDuty,
                               txtTotalPaid, txtTransactionNum, txtSRN, txtHIN, txtOutlayTotal})
            box->clear();
        // New positions start at a 100 percent margin with no outlay amount or costs.
        txtOutlayMargin->setText("100.00");
        txtOutlayAmount->setText("0.00");
        txtOutlayCosts->setText("0.00");
        return;
    }

    // A transaction of the open holding.
    ClearTransactionForm();
    // An existing holding's code, its code keypad and its market class are locked. Only
    // btnAddNow_Click writes the kept serials back.
    txtTickerCode->setText(q(trim(entry.ASXCode)));
    txtTickerCode->setEnabled(false);
    btnQES->setEnabled(false);
    cmbInstrumentClass->setEnabled(false);
    txtCompanyName->setText(q(trim(entry.CompanyName)));
    PSerialCopy = entry.PSerial;
    TSerialCopy = entry.TSerial;
    if (entry.SecurityType == kTypeCFD) {
        // Switching to class 1 raises the class handler, which refills the types with the CFD list
        // and checks margin. selectType then finds CFD already current.
        cmbInstrumentClass->setCurrentIndex(1);
        selectType(kTypeCFD);
        cmbShareType->setEnabled(false);
    } else {
        cmbInstrumentClass->setCurrentIndex(0);
        // selectType can run cmbShareType_Click, which resets the trade-at radios. The stored
        // trade-at is therefore applied after it: margin when TradeAt is 1 or the type is 6 or 7.
        selectType(entry.SecurityType);
        const bool margin = entry.TradeAt == 1 || entry.SecurityType == 6 || entry.SecurityType == 7;
        optTradeAt[margin ? 1 : 0]->setChecked(true);
    }
    // The sub-type is chosen after the type, because the type handler sets SubTypeOffset and
    // refills the sub-type list.
    selectSubType(entry.SecuritySubType);
    // An exit keeps the Exit choice and locks the trade type and both trade-at radios, with full
    // value checked.
    if (entry.TradeType == kExit) {
        cmbTradeType->setCurrentIndex(cmbTradeType->count() - 1);
        cmbTradeType->setEnabled(false);
        optTradeAt[0]->setChecked(true);
        optTradeAt[0]->setEnabled(false);
        optTradeAt[1]->setEnabled(false);
    } else {
        cmbTradeType->setCurrentIndex(std::clamp<int>(entry.TradeType, 0, 3));
        // Removing Exit stops an entry from being turned into an exit here.
        cmbTradeType->removeItem(cmbTradeType->count() - 1);
    }
    // A sold margin trade keeps its outlay amount fixed.
    if (entry.TradeAt == 1 && entry.DateOfSale > 0)
        txtOutlayAmount->setEnabled(false);
    cmbPosition->setEnabled(false);
    txtNumOfUnits->setEnabled(!(entry.TradeType == kExit && Mode == PortfolioRoutines::kEditTransaction));
    // For an exit the date box shows the sale date, and SalePurchaseDate keeps the purchase date
    // for btnAddNow_Click's order check. Other trades set it to 0, which turns the check off.
    if (entry.TradeType == kExit) {
        txtDatePurchase->setText(q(LongDate(entry.DateOfSale)));
        SalePurchaseDate = entry.DateOfPurchase;
    } else {
        txtDatePurchase->setText(q(LongDate(entry.DateOfPurchase)));
        SalePurchaseDate = 0;
    }
    // The unit price mask "0.00####" shows at least two and at most six decimals. Amounts of zero
    // show as empty boxes.
    txtUnitPrice->setText(q(moneyText(entry.UnitPrice, "0.00####")));
    txtNumOfUnits->setText(entry.NumOfUnits == 0 ? QString() : q(NumberText(entry.NumOfUnits)));
    txtTotalUnitCost->setText(q(moneyText(entry.CostOFUnits, "0.00#")));
    txtBrokerage->setText(q(moneyText(entry.Brokerage, "0.00")));
    txtGST->setText(q(moneyText(entry.GST, "0.00")));
    txtStampDuty->setText(q(moneyText(entry.StampDuty, "0.00")));
    txtTotalPaid->setText(q(moneyText(entry.NetProceeds, "0.00#")));
    txtSharesPerContract->setText(QString::number(entry.SharesPerContract));
    txtExpiryDate->setText(entry.ExpiryDate == 0 ? "N/A" : q(LongDate(entry.ExpiryDate)));
    TaxRuleCopy = static_cast<float>(entry.TaxRule);
    BrokerCopy = entry.Broker;
    txtTransactionNum->setText(q(trim(entry.TransactionNum)));
    txtSRN->setText(q(trim(entry.SRN)));
    txtHIN->setText(q(trim(entry.HIN)));
    // A margin of 0 or less shows as 100.00.
    txtOutlayMargin->setText(
        q(platform::formatNumber(entry.OutlayMargin > 0 ? static_cast<double>(entry.OutlayMargin) : 100.0, "0.00")));
    auto money = [](platform::db::Currency amount, const char* mask) {
        return q(platform::formatNumber(amount.toDouble(), mask));
    };
    // Margin trades show the stored outlay figures as they are. Full-value trades fall back to the
    // trade's own figures for any that are zero. For example, brokerage 19.95 plus GST 2.00 plus
    // stamp 0 gives costs of 21.95.
    if (optTradeAt[1]->isChecked()) {
        txtOutlayAmount->setText(money(entry.OutlayAmount, "0.00"));
        txtOutlayCosts->setText(money(entry.OutlayCosts, "0.00"));
        txtOutlayTotal->setText(money(entry.OutlayTotal, "0.00"));
    } else {
        txtOutlayAmount->setText(money(entry.OutlayAmount.raw() > 0 ? entry.OutlayAmount : entry.CostOFUnits, "0.00"));
        txtOutlayCosts->setText(money(entry.OutlayCosts.raw() > 0 ? entry.OutlayCosts
                                                                  : entry.GST + entry.Brokerage + entry.StampDuty,
                                      "0.00"));
        txtOutlayTotal->setText(entry.OutlayTotal.raw() > 0 ? money(entry.OutlayTotal, "0.00")
                                                            : money(entry.NetProceeds, "0.00#"));
    }
    // The tax rule is cleared in the entry once copied. btnAddNow_Click writes TaxRuleCopy back,
    // so a cancelled dialog leaves it at 0.
    entry.TaxRule = 0;
}

void frmPortfolioAddEdit::ClearTransactionForm()
{
    // The company name, expiry and units-per-contract boxes are not cleared here. Resetting the
    // type list may raise its handler, which resets units per contract.
    txtDatePurchase->setText(q(LongDate(programState().TodaySerial)));
    for (QLineEdit* box : {txtTickerCode, txtNumOfUnits, txtTotalUnitCost, txtBrokerage, txtStampDuty, txtGST,
                           txtUnitPrice, txtTotalPaid, txtTransactionNum, txtSRN, txtHIN, txtOutlayAmount,
                           txtOutlayCosts, txtOutlayTotal})
        box->clear();
    txtOutlayMargin->setText("100.00");
    if (cmbShareType->count() > 0)
        cmbShareType->setCurrentIndex(0);
}

// ---- Lists -------------------------------------------------------------------------

void frmPortfolioAddEdit::fillTypeList(bool cfdMarket)
{
    // Guarded so clearing and refilling does not run cmbShareType_Click once for each item added.
    FillingLists = true;
    cmbShareType->clear();
    if (cfdMarket) {
        cmbShareType->addItem("Unknown", 0);
        // cmbInstrumentClass_Click selects index 1, this CFD entry.
        cmbShareType->addItem("CFD", kTypeCFD);
    } else {
        // The listed codes run 0 to 9 and then 11 for ISF, so the code and the index differ at
        // ISF. That is why selectType searches the item data.
        for (const auto& [text, code] : kListedTypes)
            cmbShareType->addItem(text, code);
    }
    FillingLists = false;
}

void frmPortfolioAddEdit::selectType(int16_t code)
{
    const int index = cmbShareType->findData(code);
    // A code the list does not hold (a chart's CFD in the listed list)
    // leaves the first entry chosen.
    // Choosing the entry already chosen runs nothing, as a click on it
    // would not: its handler ran when the list was filled.
    cmbShareType->setCurrentIndex(index >= 0 ? index : 0);
}

void frmPortfolioAddEdit::selectSubType(int16_t code)
{
    // The stored code minus the list's offset gives the index. For example, Put (code 12) with
    // offset 11 gives index 1, and any code outside the list falls back to 0.
    const int position = code - SubTypeOffset;
    cmbShareSubType->setCurrentIndex(position >= 0 && position < cmbShareSubType->count() ? position : 0);
}

void frmPortfolioAddEdit::cmbInstrumentClass_Click()
{
    // For the CFD branch, setCurrentIndex(1) raises the type signal as well as the explicit call.
    // For index 0, which is already current after filling, only the explicit call runs the
    // handler.
    const bool cfd = cmbInstrumentClass->currentIndex() == 1;
    fillTypeList(cfd);
    if (cfd) {
        cmbShareType->setCurrentIndex(1);
        cmbShareType_Click();
        // The radio is set after the type handler, because that handler first resets to full
        // value.
        optTradeAt[1]->setChecked(true);
    } else {
        cmbShareType->setCurrentIndex(0);
        cmbShareType_Click();
        optTradeAt[0]->setChecked(true);
    }
}

void frmPortfolioAddEdit::cmbShareType_Click()
{
    // The type code comes from the item data, not the index, which matters for ISF (index 10, code
    // 11).
    CurrentType = static_cast<int16_t>(cmbShareType->currentData().toInt());
    optTradeAt[0]->setChecked(true);
    cmbShareSubType->clear();
    // Shares use offset 0. Options, warrants and futures options use Call/Put from 11. Trusts use
    // Listed/UnListed from 13. Every other type has a single Ordinary sub-type at offset 0.
    switch (CurrentType) {
    case 1:
        SubTypeOffset = 0;
        for (const char* text : kShareSubTypes)
            cmbShareSubType->addItem(text);
        break;
    case 2:
    case 3:
    case 7:
        SubTypeOffset = 11;
        cmbShareSubType->addItems({"Call", "Put"});
        break;
    case 5:
        SubTypeOffset = 13;
        cmbShareSubType->addItems({"Listed", "UnListed"});
        break;
    default:
        SubTypeOffset = 0;
        cmbShareSubType->addItem("Ordinary");
        break;
    }
    cmbShareSubType->setCurrentIndex(0);
    // Captions and the units box are reset first so a previous type's labels never carry over.
    labUnitsPerContract->setEnabled(true);
    txtSharesPerContract->setEnabled(true);
    Label1[6]->setText("Number of Units");
    Label1[7]->setText("Unit Price");
    Label1[8]->setText("Total Unit Cost");
    // Warrants default to a 1:1 ratio, futures and futures options to 25 dollars per point, and
    // options to 1000 units per contract. Other types are fixed at 1 with the box disabled.
    if (CurrentType == 3) {
        labUnitsPerContract->setText("Warrant Ratio 1:x");
        txtSharesPerContract->setText("1");
    } else if (CurrentType == 6 || CurrentType == 7) {
        labUnitsPerContract->setText("Dollars per Point");
        Label1[6]->setText("Number of Contracts");
        // The caption follows the hand-over entry's trade type, not the choice in the trade-type
        // list.
        Label1[7]->setText(transactionHandOver().Entry.TradeType == kExit ? "Exit Points" : "Entry Points");
        Label1[8]->setText("Deemed Value");
        txtSharesPerContract->setText("25");
    } else {
        labUnitsPerContract->setText("Units per Contract");
        if (CurrentType == 2) {
            txtSharesPerContract->setText("1000");
        } else {
            txtSharesPerContract->setText("1");
            labUnitsPerContract->setEnabled(false);
            txtSharesPerContract->setEnabled(false);
        }
    }
    // Futures, futures options, indexes and ISF default to margin, which shows the outlay group.
    if (CurrentType == 6 || CurrentType == 7 || CurrentType == 8 || CurrentType == kTypeISF)
        optTradeAt[1]->setChecked(true);
}

void frmPortfolioAddEdit::optTradeAt_Click(int index)
{
    const bool margin = index == 1;
    setWindowHeightTwips(margin ? kHeightWithOutlay : kHeightWithoutOutlay);
    fmeOutLay->setVisible(margin);
}

// ---- Code and market ---------------------------------------------------------------

void frmPortfolioAddEdit::txtTickerCode_GotFocus()
{
    // TextAtFocus is shared by the code and date boxes. Only one box has the focus at a time, so
    // each focus-out compares against its own focus-in text.
    TextAtFocus = upper(trim(s(txtTickerCode->text())));
}

void frmPortfolioAddEdit::txtTickerCode_LostFocus()
{
    // The code is uppercased before the lookup and the comparisons below.
    txtTickerCode->setText(txtTickerCode->text().toUpper());
    const std::string code = trim(s(txtTickerCode->text()));
    auto& shared = DataBaseDef::sharedDatabases();
    const std::string fundamentals =
        platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Common", "Fundamental.MDB"}));
    // The title is a convenience: a missing or unreadable fundamentals
    // database only leaves it as typed.
    if (!shared.FundamentalDatabase.isOpen() && platform::fileExists(fundamentals))
        DataBaseDef::OpenFundamentalDatabase(0);
    if (shared.FundamentalDatabase.isOpen()) {
        // The lookup uses a bound parameter, and the first matching record's name replaces the
        // title.
        auto found = shared.FundamentalDatabase.openRecordset("Select COMPANYNAME from tblFundamental where Symbol = ?",
                                                              {code});
        if (found && !found->eof())
            txtCompanyName->setText(q(trim(found->field("CompanyName").toText())));
    }
    // New positions get a warning-only duplicate check. For existing holdings any change to the
    // code is refused and the focus-time text is put back.
    if (Mode == 0 || Mode == PortfolioRoutines::kNewPosition) {
        PortfolioRoutines::CheckDuplicateCode(code, GetCodeFromListItem(s(cmbMarketCodes->currentText())),
                                              s(cmbPosition->currentText()), "",
                                              PortfolioRoutines::DuplicateCheck::Warning);
    } else if (code != TextAtFocus) {
        refuse("To change the ticker code you must use the 'Change Ticker' button on the Transaction Screen.",
               "Changing Ticker");
        txtTickerCode->setText(q(TextAtFocus));
    }
}

void frmPortfolioAddEdit::cmbMarketCodes_GotFocus()
{
    // The market code is taken from the "CODE - Description" item text.
    MarketAtFocus = GetCodeFromListItem(s(cmbMarketCodes->currentText()));
}

void frmPortfolioAddEdit::cmbMarketCodes_LostFocus()
{
    const std::string market = GetCodeFromListItem(s(cmbMarketCodes->currentText()));
    if (market == MarketAtFocus)
        return;
    const std::string code = trim(s(txtTickerCode->text()));
    bool closeAfter = true;
    // Nothing is asked when the market did not change, no code is typed, or no note exists for the
    // code at the old market.
    if (code.empty() || !DataBaseDef::HasPortfolioNote(code, MarketAtFocus, closeAfter))
        return;
    platform::Beep();
    const int answer = platform::MsgBox("Notes are attached to this symbol in this market. Do you wish to re-assign these notes.",
                                        platform::MB_YesNo | platform::MB_Question, "Portfolio Notes");
    if (answer == platform::IDYES)
        moveNotesToMarket(MarketAtFocus, market);
}

void frmPortfolioAddEdit::moveNotesToMarket(const std::string& from, const std::string& to)
{
    // Notes for the typed code are moved from the old market to the new one with a bound update.
    // An error from opening the database or from the update is reported in one message.
    const std::string path =
        platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Portfolios", "PortfolioNotes.mdb"}));
    auto database = platform::db::Database::open(path);
    std::string error;
    if (!database) {
        error = database.error();
    } else {
        auto moved = database->execute("UPDATE tblNotes SET Market = ? WHERE Symbol = ? and Market = ?",
                                       {to, trim(s(txtTickerCode->text())), from});
        if (!moved)
            error = moved.error();
    }
    if (!error.empty())
        refuse("Error (" + error + ") changing market code.", "Code Error");
}

// ---- Dates -------------------------------------------------------------------------

void frmPortfolioAddEdit::txtDatePurchase_GotFocus()
{
    txtDatePurchase->selectAll();
    TextAtFocus = s(txtDatePurchase->text());
}

void frmPortfolioAddEdit::txtDatePurchase_LostFocus()
{
    const std::string text = s(txtDatePurchase->text());
    // Unchanged text is left alone, so tabbing through a box keeps its formatting.
    if (text == TextAtFocus)
        return;
    // A text that is no date stays as it was typed, for Add to refuse by
    // name: today in its place would be stored as the trade's day.
    LastParsedDate = ParseLongDate(text);
    // A readable date is rewritten in the long format. An unreadable one sets LastParsedDate to 0,
    // so transactionDate falls back to today for amounts.
    if (LastParsedDate != 0)
        txtDatePurchase->setText(q(LongDate(LastParsedDate)));
}

void frmPortfolioAddEdit::btnGetDate1_Click()
{
    // The calendar opens at the typed date, or with a start of 0 when the text is no date.
    const int32_t start = ParseLongDate(s(txtDatePurchase->text()));
    programState().CalendarStartDate = start;
    programState().CalendarResultDate = 0;
    ShowCalendar();
    const int32_t picked = programState().CalendarResultDate;
    // Cancelled, a text that is no date stays as typed.
    if (picked != 0 || start != 0)
        txtDatePurchase->setText(q(LongDate(picked != 0 ? picked : start)));
    if (picked != 0)
        LastParsedDate = picked;
}

void frmPortfolioAddEdit::txtExpiryDate_GotFocus()
{
    TextAtFocus = s(txtExpiryDate->text());
    txtExpiryDate->selectAll();
}

void frmPortfolioAddEdit::txtExpiryDate_LostFocus()
{
    const std::string text = s(txtExpiryDate->text());
    if (text == TextAtFocus)
        return;
    // An empty box means no expiry; any other text that is no date stays
    // as typed, for Add to refuse by name.
    const int32_t date = ParseLongDate(text);
    // A readable date is rewritten in the long format, and a blank box becomes N/A.
    if (date != 0)
        txtExpiryDate->setText(q(LongDate(date)));
    else if (trim(text).empty())
        txtExpiryDate->setText("N/A");
}

void frmPortfolioAddEdit::btnGetDate2_Click()
{
    // The expiry calendar always opens at today. Cancelling empties the box, which Add reads as no
    // expiry.
    programState().CalendarStartDate = programState().TodaySerial;
    programState().CalendarResultDate = 0;
    ShowCalendar();
    const int32_t picked = programState().CalendarResultDate;
    txtExpiryDate->setText(picked != 0 ? q(LongDate(picked)) : QString());
}

int32_t frmPortfolioAddEdit::transactionDate() const
{
    // LastParsedDate holds the last date read on focus-out or picked from the calendar. It takes
    // priority over re-reading the box.
    if (LastParsedDate != 0)
        return LastParsedDate;
    // Until a date that is no date is put right (Add refuses it), the
    // amounts are worked out for a trade of today.
    const int32_t typed = ParseLongDate(s(txtDatePurchase->text()));
    return typed != 0 ? typed : programState().TodaySerial;
}

// ---- Amounts -----------------------------------------------------------------------

QLineEdit* frmPortfolioAddEdit::amountEdit(AmountBox box) const
{
    // Maps each AmountBox value to its line edit. nullptr is returned only for a value outside the
    // enum.
    switch (box) {
    case AmountBox::UnitPrice: return txtUnitPrice;
    case AmountBox::NumOfUnits: return txtNumOfUnits;
    case AmountBox::TotalUnitCost: return txtTotalUnitCost;
    case AmountBox::Brokerage: return txtBrokerage;
    case AmountBox::GST: return txtGST;
    case AmountBox::StampDuty: return txtStampDuty;
    case AmountBox::TotalPaid: return txtTotalPaid;
    case AmountBox::SharesPerContract: return txtSharesPerContract;
    case AmountBox::OutlayMargin: return txtOutlayMargin;
    case AmountBox::OutlayAmount: return txtOutlayAmount;
    case AmountBox::OutlayCosts: return txtOutlayCosts;
    case AmountBox::OutlayTotal: return txtOutlayTotal;
    }
    return nullptr;
}

bool frmPortfolioAddEdit::exitSelected() const
{
    return cmbTradeType->currentData().toInt() == kExit;
}

TransactionAmounts::AmountContext frmPortfolioAddEdit::amountContext() const
{
    TransactionAmounts::AmountContext context;
    context.exitTrade = exitSelected();
    // The context passes the form's current choices to the recalculation, including the units and
    // brokerage held when their boxes gained focus.
    context.shortPosition = cmbPosition->currentText() == "Short";
    context.currentType = CurrentType;
    context.gstIncluded = chkCalculateGST->isChecked();
    context.gstRate = settingsStore().GSTRate;
    context.transactionDate = transactionDate();
    context.brokerageAtFocus = BrokerageAtFocus;
    context.unitsAtFocus = UnitsAtFocus;
    // A sold margin trade is judged from the values loaded, not from the current radios.
    context.soldMarginTrade = LoadedTradeAt == 1 && LoadedDateOfSale > 0;
    return context;
}

std::array<QLineEdit*, 12> frmPortfolioAddEdit::amountBoxes() const
{
    // amountBoxes lists all twelve number boxes. Both the unreadable-text test and RefuseNonNumber
    // in btnAddNow_Click check this list.
    return {txtNumOfUnits, txtUnitPrice,         txtTotalUnitCost, txtBrokerage,    txtGST,         txtStampDuty,
            txtTotalPaid,  txtSharesPerContract, txtOutlayMargin,  txtOutlayAmount, txtOutlayCosts, txtOutlayTotal};
}

bool frmPortfolioAddEdit::unreadableAmount() const
{
    const auto boxes = amountBoxes();
    // True when any box's text cannot be read by BoxNumber.
    return std::any_of(boxes.begin(), boxes.end(), [](const QLineEdit* box) { return !MiscFunctions::BoxNumber(box); });
}

// Callers check that every box is readable first, through unreadableAmount or RefuseNonNumber.
// Units per contract comes back separately, because it is stored as an int16 only when Add runs.
void frmPortfolioAddEdit::readAmounts(TransactionEntry& entry, double& unitsPerContract) const
{
    using platform::db::Currency;
    entry.UnitPrice = Currency::fromDouble(CheckedBoxNumber(txtUnitPrice));
    entry.NumOfUnits = CheckedBoxNumber(txtNumOfUnits);
    entry.CostOFUnits = Currency::fromDouble(CheckedBoxNumber(txtTotalUnitCost));
    entry.Brokerage = Currency::fromDouble(CheckedBoxNumber(txtBrokerage));
    entry.GST = Currency::fromDouble(CheckedBoxNumber(txtGST));
    entry.StampDuty = Currency::fromDouble(CheckedBoxNumber(txtStampDuty));
    entry.NetProceeds = Currency::fromDouble(CheckedBoxNumber(txtTotalPaid));
    entry.OutlayMargin = static_cast<float>(CheckedBoxNumber(txtOutlayMargin));
    entry.OutlayAmount = Currency::fromDouble(CheckedBoxNumber(txtOutlayAmount));
    entry.OutlayCosts = Currency::fromDouble(CheckedBoxNumber(txtOutlayCosts));
    entry.OutlayTotal = Currency::fromDouble(CheckedBoxNumber(txtOutlayTotal));
    unitsPerContract = CheckedBoxNumber(txtSharesPerContract);
}

void frmPortfolioAddEdit::AmountBox_GotFocus(AmountBox box)
{
    QLineEdit* edit = amountEdit(box);
    SelectAllText(edit);
    // A text that is no number leaves the value the box last held.
    const auto value = MiscFunctions::BoxNumber(edit);
    // The units and brokerage at focus are passed to the recalculation as the values before the
    // edit.
    if (box == AmountBox::NumOfUnits && value)
        UnitsAtFocus = static_cast<float>(*value);
    if (box == AmountBox::Brokerage && value)
        BrokerageAtFocus = static_cast<float>(*value);
}

void frmPortfolioAddEdit::AmountBox_LostFocus(AmountBox box)
{
    // Nothing is worked out from a text that is no number: it stays as
    // typed, and Add names its box.
    if (box == AmountBox::OutlayTotal || unreadableAmount())
        return;
    TransactionEntry values;
    double unitsPerContract = 0;
    readAmounts(values, unitsPerContract);
    // An emptied brokerage box becomes 0.00 and clears the GST with it, both on screen and in the
    // values used below.
    if (box == AmountBox::Brokerage && trim(s(txtBrokerage->text())).empty()) {
        txtBrokerage->setText("0.00");
        txtGST->setText("0.00");
        values.GST = {};
    }
    const auto context = amountContext();
    // Recalculate updates the values and lists the boxes to rewrite. tooManyUnits flags an exit of
    // more units than the position holds.
    const auto outcome = TransactionAmounts::Recalculate(values, unitsPerContract, box, context);
    if (outcome.tooManyUnits) {
        platform::Beep();
        platform::MsgBox("You are attempting to exit more units than are available on this postion.",
                         platform::MB_OKOnly | platform::MB_Critical, "Data Error");
    }
    for (AmountBox rewritten : outcome.rewritten) {
        QLineEdit* edit = amountEdit(rewritten);
        std::string text = TransactionAmounts::BoxText(values, unitsPerContract, rewritten, CurrentType,
                                                       outcome.costFromPrice);
        // A total typed by the user is shown again with two decimals, and the units are shown in a
        // general number format instead of BoxText's format.
        if (rewritten == AmountBox::TotalPaid && box == AmountBox::TotalPaid)
            text = platform::formatNumber(values.NetProceeds.toDouble(), "0.00");
        if (rewritten == AmountBox::NumOfUnits)
            text = platform::generalNumber(values.NumOfUnits);
        // A sold margin trade keeps its total outlay.
        if (rewritten == AmountBox::OutlayTotal && context.soldMarginTrade && box != AmountBox::OutlayAmount)
            continue;
        edit->setText(q(text));
    }
}

// ---- Keypad -------------------------------------------------------------------------

void frmPortfolioAddEdit::setKeypadMode(bool on)
{
    // Only direct children of the dialog and of the outlay group are switched. Labels, the code
    // box and the keypad picture stay enabled, so the keypad can still type into the code.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(child) || child == txtTickerCode || child == picABC123_Up)
            continue;
        if (child->parentWidget() == this || child->parentWidget() == fmeOutLay)
            child->setEnabled(!on);
    }
    txtTickerCode->setEnabled(true);
}

void frmPortfolioAddEdit::btnQES_Click()
{
    // The keypad opens just below the ABC button, aligned with the code box, and the code is
    // cleared to start a fresh entry.
    picABC123_Up->move(txtTickerCode->x(), btnQES->geometry().bottom() + px(20));
    picABC123_Up->show();
    picABC123_Up->raise();
    txtTickerCode->clear();
    setKeypadMode(true);
}

void frmPortfolioAddEdit::picABC123_Up_MouseDown(int x, int y)
{
    // Keys are 22-pixel cells starting 3 pixels in. For example, x = 50 gives trunc(47 / 22 + 1) =
    // 3. Columns are capped at 12 and rows at 4, and a press left of or above the grid gives 0,
    // which adds nothing.
    const int column = std::min(static_cast<int>(std::trunc((x - 3) / 22.0 + 1)), 12);
    const int row = std::min(static_cast<int>(std::trunc((y - 3) / 22.0 + 1)), 4);
    const QString character = PressKeypadKey(picABC123_Up, static_cast<int16_t>(column), static_cast<int16_t>(row));
    QString code = txtTickerCode->text();
    // Column 12 holds the control keys: row 1 finishes, row 2 deletes the last character, row 3
    // clears and row 4 adds a space.
    if (column == 12) {
        switch (row) {
        case 1:
            setKeypadMode(false);
            picABC123_Up->hide();
            // eventFilter skips the code box's focus-out while the keypad is visible, so the
            // lookup and code checks run here once the keypad closes.
            txtTickerCode_LostFocus();
            focusNextChild();
            return;
        case 2:
            code.chop(1);
            break;
        case 3:
            code.clear();
            break;
        case 4:
            code += ' ';
            break;
        default:
            break;
        }
    } else if (column >= 1 && row >= 1) {
        code += character;
    }
    txtTickerCode->setText(code);
    // The pressed cell is kept so the mouse-up can release the same key picture.
    KeyColumn = static_cast<int16_t>(column);
    KeyRow = static_cast<int16_t>(row);
}

void frmPortfolioAddEdit::picABC123_Up_MouseUp()
{
    ReleaseKeypadKey(picABC123_Up, KeyColumn, KeyRow);
}

// ---- Add and Cancel ----------------------------------------------------------------

void frmPortfolioAddEdit::btnAddNow_Click()
{
    auto& handOver = transactionHandOver();
    TransactionEntry& entry = handOver.Entry;
    const std::string code = trim(s(txtTickerCode->text()));
    const std::string market = GetCodeFromListItem(s(cmbMarketCodes->currentText()));

    // A type at or above the CFD code counts as special. Moving either way across that line runs
    // the blocking duplicate check, as a new position does, and a found duplicate stops the Add.
    const bool toSpecial = CurrentType >= kTypeCFD && InitialType < kTypeCFD;
    const bool fromSpecial = InitialType >= kTypeCFD && CurrentType < kTypeCFD;
    if (Mode == PortfolioRoutines::kNewPosition || toSpecial || fromSpecial) {
        if (PortfolioRoutines::CheckDuplicateCode(code, market, s(cmbPosition->currentText()),
                                                  PortfolioRoutines::SecurityTypeText(CurrentType),
                                                  PortfolioRoutines::DuplicateCheck::Blocking))
            return;
    }
    if (code.empty()) {
        inputError("An instrument code must be provided.");
        return;
    }
    if (trim(s(txtDatePurchase->text())).empty()) {
        inputError("A transaction date must be provided.");
        return;
    }
    // Each refusal names its box and gives it the focus, in this order: transaction date, expiry,
    // then the first unreadable amount.
    if (refuseUnreadableDate(txtDatePurchase, "Transaction Date", false) ||
        refuseUnreadableDate(txtExpiryDate, "Expiry Date", true) ||
        MiscFunctions::RefuseNonNumber(amountBoxes()))
        return;
    // Zero units is refused outright, whereas a zero price only needs the user to confirm it.
    if (CheckedBoxNumber(txtNumOfUnits) == 0) {
        inputError("The number of units must be provided.");
        return;
    }
    if (CheckedBoxNumber(txtUnitPrice) == 0) {
        platform::Beep();
        if (platform::MsgBox("The unit price for this transaction is set to zero. Do you wish to continue?",
                             platform::MB_YesNo | platform::MB_Question, "Zero Unit Price") != platform::IDYES)
            return;
    }

    entry.ASXCode = code;
    entry.TradePosition = static_cast<int16_t>(std::max(0, cmbPosition->currentIndex()));
    entry.Market = market;
    if (trim(s(txtCompanyName->text())).empty())
        txtCompanyName->setText(q(tqdates::takeText(Proper(s(txtTickerCode->text()).c_str()))));
    entry.CompanyName = platform::text::leftChars(trim(s(txtCompanyName->text())), 30);
    if (PSerialCopy != 0) {
        entry.PSerial = PSerialCopy;
        entry.TSerial = TSerialCopy;
    } else {
        entry.PSerial = 1;
        entry.TSerial = 1;
    }
    entry.SecurityType = CurrentType;
    // For example, Put in an option list is index 1 plus offset 11, stored as 12.
    entry.SecuritySubType = static_cast<int16_t>(SubTypeOffset + std::max(0, cmbShareSubType->currentIndex()));
    entry.TradeType = static_cast<int16_t>(cmbTradeType->currentData().toInt());

    const int32_t date = ParseLongDate(trim(s(txtDatePurchase->text())));
    if (entry.TradeType == kExit) {
        entry.DateOfSale = date;
        // For an exit, the box holds the sale date, which may not come before the kept purchase
        // date. For other trades, a purchase may not come after an existing sale date.
        if (date < SalePurchaseDate) {
            refuse("The sell date can not be before the purchase date of " + LongDate(SalePurchaseDate) + ".",
                   "Date Error");
            return;
        }
    } else {
        entry.DateOfPurchase = date;
        if (entry.DateOfSale > 0 && entry.DateOfSale < date) {
            refuse("The purchase date can not be after the sell date of " + LongDate(entry.DateOfSale) + ".",
                   "Date Error");
            return;
        }
    }

    // A date after today is more often a slip in the calendar than a trade
    // to come: the user says which before it is stored.
    if (date > programState().TodaySerial) {
        platform::Beep();
        // MB_DefaultButton2 makes No the default, so pressing Enter does not store a future date.
        if (platform::MsgBox("The transaction date of " + LongDate(date) +
                                 " is after today. Do you wish to continue?",
                             platform::MB_YesNo | platform::MB_Question | platform::MB_DefaultButton2,
                             "Future Date") != platform::IDYES)
            return;
    }

    double unitsPerContract = 0;
    readAmounts(entry, unitsPerContract);
    // Units per contract of zero or less is stored as 1.
    entry.SharesPerContract = unitsPerContract > 0 ? platform::toInt16(unitsPerContract) : int16_t{1};
    const std::string expiry = trim(s(txtExpiryDate->text()));
    entry.ExpiryDate = noExpiry(expiry) ? 0 : ParseLongDate(expiry);
    entry.TransactionNum = trim(s(txtTransactionNum->text()));
    entry.SRN = trim(s(txtSRN->text()));
    entry.HIN = trim(s(txtHIN->text()));
    entry.Profit = {};
    entry.TaxRule = TaxRuleCopy;
    entry.Broker = BrokerCopy;
    entry.TradeAt = optTradeAt[0]->isChecked() ? 0 : 1;

    // The result is set before the store so ShowAndStore reads success. A refused store resets it
    // and keeps the dialog open.
    handOver.TransactionDialogResult = -1;
    // The GST checkbox state becomes the program's setting, and any Add marks the program's state
    // as changed.
    programState().Settings.GSTCalculate = chkCalculateGST->isChecked() ? 1 : 0;
    programState().UnsavedChanges = true;
    if (handOver.StoreEntry) {
        // A store refused has said why; what was typed stays for another try.
        if (!handOver.StoreEntry()) {
            handOver.TransactionDialogResult = 0;
            return;
        }
        // EntryStored tells ShowAndStore the store already ran, so it is not run again after the
        // dialog closes.
        handOver.EntryStored = true;
    }
    accept();
}

void frmPortfolioAddEdit::btnCancel_Click()
{
    // The result is reset explicitly, so a cancel counts as no entry even after an earlier Add was
    // refused.
    transactionHandOver().TransactionDialogResult = 0;
    reject();
}

// ---- Events ----------------------------------------------------------------------

bool frmPortfolioAddEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The keypad picture consumes its button presses and releases; every other event on it passes
    // on.
    if (watched == picABC123_Up) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            picABC123_Up_MouseDown(static_cast<int>(mouse->position().x()), static_cast<int>(mouse->position().y()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            picABC123_Up_MouseUp();
            return true;
        }
        return false;
    }
    // Amount boxes are found by object name, which buildControls sets on every box, including the
    // outlay boxes inside the group.
    static const std::array<std::pair<const char*, AmountBox>, 12> kAmountBoxes = {{
        {"txtUnitPrice", AmountBox::UnitPrice},
        {"txtNumOfUnits", AmountBox::NumOfUnits},
        {"txtTotalUnitCost", AmountBox::TotalUnitCost},
        {"txtBrokerage", AmountBox::Brokerage},
        {"txtGST", AmountBox::GST},
        {"txtStampDuty", AmountBox::StampDuty},
        {"txtTotalPaid", AmountBox::TotalPaid},
        {"txtSharesPerContract", AmountBox::SharesPerContract},
        {"txtOutlayMargin", AmountBox::OutlayMargin},
        {"txtOutlayAmount", AmountBox::OutlayAmount},
        {"txtOutlayCosts", AmountBox::OutlayCosts},
        {"txtOutlayTotal", AmountBox::OutlayTotal},
    }};
    const QString name = watched->objectName();
    const auto type = event->type();
    // Only focus changes and key presses are handled below. Everything else goes to the base
    // class.
    if (type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    if (watched == cmbMarketCodes) {
        if (type == QEvent::FocusIn)
            cmbMarketCodes_GotFocus();
        else if (type == QEvent::FocusOut)
            cmbMarketCodes_LostFocus();
        // Returning false lets the combo handle its own focus as usual.
        return false;
    }
    if (watched == txtTickerCode) {
        if (type == QEvent::FocusIn)
            txtTickerCode_GotFocus();
        else if (type == QEvent::FocusOut && !picABC123_Up->isVisible())
            txtTickerCode_LostFocus();
        return false;
    }
    if (watched == txtDatePurchase || watched == txtExpiryDate) {
        const bool purchase = watched == txtDatePurchase;
        // Key presses in either date box are dropped, except paste and Tab or Backtab, which pass
        // on. Any key in the purchase date box enables Add.
        if (type == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (purchase)
                btnAddNow->setEnabled(true);
            // Dates are chosen with the calendar; pasting still works.
            return !key->matches(QKeySequence::Paste) && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
        }
        if (type == QEvent::FocusIn)
            purchase ? txtDatePurchase_GotFocus() : txtExpiryDate_GotFocus();
        else
            purchase ? txtDatePurchase_LostFocus() : txtExpiryDate_LostFocus();
        return false;
    }
    if (watched == txtTransactionNum && type == QEvent::KeyPress)
        btnAddNow->setEnabled(true);
    for (const auto& [boxName, box] : kAmountBoxes) {
        if (name != boxName)
            continue;
        if (type == QEvent::FocusIn) {
            AmountBox_GotFocus(box);
        } else if (type == QEvent::FocusOut) {
            AmountBox_LostFocus(box);
        } else if (box != AmountBox::OutlayCosts && box != AmountBox::TotalPaid) {
            const bool decimals = box != AmountBox::SharesPerContract || CurrentType == 6 || CurrentType == 7;
            return FilterNumericKey(this, static_cast<QKeyEvent*>(event), decimals);
        }
        return false;
    }
    // Any other filtered line edit selects its text on focus-in, so typing replaces the old value.
    if (type == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            SelectAllText(edit);
    return false;
}
