#include <portfolio/frmPortfolioIncome.h>

#include "PortfolioWindowKit.h"

#include <portfolio/PortfolioReports.h>
#include <portfolio/PortfolioRoutines.h>
#include <portfolio/PortfolioStore.h>
#include <portfolio/frmPortfolioAddEdit.h>

#include <common/DataBaseDef.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/frmCalendar.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

using PortfolioStore::portfolioState;
using platform::text::trim;
using namespace PortfolioWindowKit;

namespace {

constexpr int kGridLeft = 120;
constexpr int kGridTop = 1800;
// Dates are wider than the forms' 1050 twips so that "25-Mar-2023" fits
// this font; the titles break where the two-line heading row wraps them.
constexpr std::array<int, frmPortfolioIncome::kColumns> kColumnTwips = {1400, 1400, 850, 900, 850, 900, 850,
                                                                        850,  950,  850, 850, 850, 700, 900};
constexpr std::array<const char*, frmPortfolioIncome::kColumns> kHeaders = {
    "Distribution\nDate", "Date\nReceived", "Tax Free",           "Tax\nDeferred", "Taxable",
    "Unfranked\nIncome",  "Franked\nIncome", "Franking\nRate",    "Imputation\nCredit",
    "Tax\nWithheld",      "Foreign\nIncome", "Foreign\nCredit",   "GST",            "Not\nAssigned"};
constexpr std::array<const char*, frmPortfolioIncome::kAmounts> kFields = {
    "TaxFree", "TaxDef",        "Taxable",       "Unfranked",        "Franked", "FrankingRate",
    "ImpCredit", "WithHoldingTax", "ForeignIncome", "ForeignTaxCredit", "GST",     "UnAllocatedIncome"};
constexpr std::array<const char*, frmPortfolioIncome::kAmounts> kCaptions = {
    "Tax Free",       "Tax Deferred",   "Taxable",         "Unfranked", "Franked", "Franking Rate",
    "Imputation Credit", "Withholding Tax", "Foreign Income", "Foreign Credits", "GST", "Income Not Assigned"};

double valueOf(const QLineEdit* box)
{
    return platform::text::leadingNumber(s(box->text()));
}

std::string longDate(int32_t date)
{
    return LongDateOrEmpty(date);
}

platform::db::Database& database()
{
    return DataBaseDef::sharedDatabases().PortfolioDatabase;
}

} // namespace

frmPortfolioIncome::frmPortfolioIncome(QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup)
{
    setObjectName("frmPortfolioIncome");
    setWindowTitle("Income ");
    setModal(true);
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    buildControls();
    Form_Load();
}

void frmPortfolioIncome::buildControls()
{
    int gridWidth = 0;
    for (int w : kColumnTwips)
        gridWidth += w;
    setFixedSize(px(gridWidth + 270 + 240), px(7200));
    QFont bold = font();
    bold.setBold(true);
    auto label = [this](const QString& text, int left, int top, int width, QWidget* parent = nullptr) {
        auto* l = new QLabel(text, parent ? parent : this);
        l->setGeometry(px(left), px(top), px(width), px(280));
        return l;
    };
    const HoldingHeader header = MakeHoldingHeader(this, 3, 6000, 4000);
    labASXCode = header.code;
    labCompanyName = header.name;
    labSecurityType = header.type;
    labSecuritySubType = header.subType;
    labTradePosition = header.position;
    labExpiryDate = header.expiry;

    const ButtonStrip strip = MakeButtonStrip(this, this);
    picButtonBar = strip.bar;
    picMouseOver = strip.mouseOver;
    picSelected = strip.selected;
    grdIncome = MakeRowGrid(this, "grdIncome", kColumns, this);
    grdIncome->setWordWrap(true);
    grdIncome->setGeometry(px(kGridLeft), px(kGridTop), px(gridWidth + 270), px(4200));

    // The totals sit under the amount columns they add up.
    label("Totals:", kGridLeft, 6045, 1500)->setFont(bold);
    // Placed in pixels so that each one ends where its grid column ends.
    int left = grdIncome->x() + grdIncome->frameWidth() + px(kColumnTwips[0]) + px(kColumnTwips[1]);
    for (int i = 1; i <= kAmounts; ++i) {
        const int w = px(kColumnTwips[static_cast<std::size_t>(i + 1)]);
        auto* total = new QLabel(this);
        total->setGeometry(left, px(6045), w - 4, px(280));
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labTotals[static_cast<std::size_t>(i)] = total;
        left += w;
    }
    labTotals[6]->hide();

    btnPrint = new QPushButton("Print", this);
    btnPrint->setGeometry(width() - px(2700), px(6550), px(1200), px(420));
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setGeometry(width() - px(1400), px(6550), px(1200), px(420));
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    // The entry panel.
    picTransactions = new RoundedPanel(this, true);
    picTransactions->setObjectName("picTransactions");
    picTransactions->setAutoFillBackground(true);
    picTransactions->resize(px(7600), px(4700));
    picTransactions->hide();
    label("Dividend Income Details", 240, 150, 3000, picTransactions)->setFont(bold);
    const int c1 = 240, v1 = 2000, c2 = 4000, v2 = 5900;
    label("Distribution Date", c1, 720, 1700, picTransactions);
    labDate = new QLabel(picTransactions);
    labDate->setGeometry(px(v1), px(700), px(1400), px(315));
    labDate->setFrameShape(QFrame::Panel);
    labDate->setFrameShadow(QFrame::Sunken);
    btnDate = new QPushButton("...", picTransactions);
    btnDate->setGeometry(px(v1 + 1420), px(700), px(330), px(315));
    label("Date Received", c2, 720, 1700, picTransactions);
    txtDateReceived = new QLineEdit(picTransactions);
    txtDateReceived->setGeometry(px(v2 - 200), px(700), px(1400), px(315));
    txtDateReceived->installEventFilter(this);
    btnDate02 = new QPushButton("...", picTransactions);
    btnDate02->setGeometry(px(v2 + 1220), px(700), px(330), px(315));
    for (int i = 0; i < kAmounts; ++i) {
        const bool second = i >= 6;
        const int top = 1150 + (i % 6) * 400;
        label(kCaptions[static_cast<std::size_t>(i)], second ? c2 : c1, top + 20, 1800, picTransactions);
        auto* box = new QLineEdit(picTransactions);
        box->setGeometry(px(second ? v2 : v1), px(top), px(1200), px(315));
        box->setAlignment(Qt::AlignRight);
        box->installEventFilter(this);
        txtIncome[static_cast<std::size_t>(i)] = box;
    }
    auto* note = new QLabel(
        "Note:- 'Distribution Date' is the tax effective date for the income received. For share transactions 'Date of "
        "Payment' will be the same as 'Date Received' whereas for unit trusts the 2 dates can differ. (The Tax Report "
        "will always show date of payment)",
        picTransactions);
    note->setWordWrap(true);
    note->setGeometry(px(c1), px(3600), px(7600 - 480), px(950));
    btnReturn = new QPushButton("Save", picTransactions);
    btnReturn->setGeometry(px(7600 - 2500), px(110), px(1100), px(380));
    btnCancel = new QPushButton("Cancel", picTransactions);
    btnCancel->setGeometry(px(7600 - 1300), px(110), px(1100), px(380));
    for (QPushButton* b : {btnReturn, btnCancel, btnDate, btnDate02})
        b->setProperty("Tag", "L");
    connect(btnDate, &QPushButton::clicked, this, [this] { btnDate_Click(); });
    connect(btnDate02, &QPushButton::clicked, this, [this] { btnDate02_Click(); });
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
}

void frmPortfolioIncome::Form_Load()
{
    HighlightedButtonX = -1;
    if (QWidget* main = parentWidget(); main && main->isVisible())
        move(main->geometry().center() - rect().center());
    print::panelDragState() = print::PanelDragState{};
    for (int c = 0; c < kColumns; ++c) {
        grdIncome->setColumnWidth(c, px(kColumnTwips[static_cast<std::size_t>(c)]));
    }
    grdIncome->horizontalHeader()->setFixedHeight(px(600));
    labDate->setText(q(longDate(programState().TodaySerial)));

    ShowHoldingHeader({labASXCode, labCompanyName, labSecurityType, labSecuritySubType, labTradePosition, labExpiryDate},
                      portfolioState().SelectedHoldingIndex);
    UpdateIncomeTable();
}

void frmPortfolioIncome::UpdateIncomeTable()
{
    std::array<double, kAmounts + 1> totals{};
    RowsShown = 0;
    grdIncome->clearContents();
    grdIncome->setRowCount(0);
    for (int c = 0; c < kColumns; ++c) {
        auto* item = new QTableWidgetItem(kHeaders[static_cast<std::size_t>(c)]);
        item->setTextAlignment(Qt::AlignCenter);
        grdIncome->setHorizontalHeaderItem(c, item);
    }
    const auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    auto records = database().openRecordset(
        "Select * From tblIncome where ASXCode = ? and Market = ? Order By DateOfIncome DESC, Id",
        {trim(h.ASXCode), trim(h.Market)});
    if (!records) {
        critical("The income could not be read: " + records.error(), "Database Error");
        grdIncome->setRowCount(19);
    } else {
        int count = 0;
        for (; !records->eof(); records->moveNext()) {
            const int r = count++;
            grdIncome->setRowCount(r + 1);
            auto put = [&](int column, const std::string& text) {
                auto* item = new QTableWidgetItem(q(text));
                item->setTextAlignment(column < 2 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
                if (column == 0)
                    item->setData(Qt::UserRole, static_cast<qlonglong>(records->field("ID").toInt()));
                grdIncome->setItem(r, column, item);
            };
            put(0, longDate(static_cast<int32_t>(records->field("DateOfIncome").toInt())));
            const auto received = records->field("DateReceived");
            put(1, received.isNull() ? std::string() : longDate(static_cast<int32_t>(received.toInt())));
            for (int i = 0; i < kAmounts; ++i) {
                const auto value = records->field(kFields[static_cast<std::size_t>(i)]);
                const double amount = value.isNull() ? 0 : value.toDouble();
                if (amount == 0) {
                    put(i + 2, "");
                    continue;
                }
                put(i + 2, platform::formatNumber(amount, "0.00#"));
                if (i != 5) // a rate, not money
                    totals[static_cast<std::size_t>(i + 1)] += amount;
            }
        }
        RowsShown = count;
        grdIncome->setRowCount(count + 19);
    }
    for (int i = 1; i <= kAmounts; ++i)
        labTotals[static_cast<std::size_t>(i)]->setText(
            q(platform::formatNumber(totals[static_cast<std::size_t>(i)], "0.00#")));
}

int frmPortfolioIncome::currentRow() const
{
    return grdIncome->currentRow() + 1;
}

void frmPortfolioIncome::setCurrentRow(int row)
{
    SetGridRow(grdIncome, row);
}

std::string frmPortfolioIncome::cell(int row, int column) const
{
    return GridCell(grdIncome, row, column);
}

int64_t frmPortfolioIncome::rowId(int row) const
{
    return GridRowId(grdIncome, row);
}

// ---- The entry panel -----------------------------------------------------------------

void frmPortfolioIncome::ClearTextBoxes()
{
    for (QLineEdit* box : txtIncome)
        box->clear();
    labDate->clear();
    txtDateReceived->clear();
}

void frmPortfolioIncome::EnableWindowControls(bool enabled)
{
    PortfolioWindowKit::EnableWindowControls(this, grdIncome, enabled);
    picButtonBar->setEnabled(enabled);
}

void frmPortfolioIncome::ShowEntryPanel(bool visible)
{
    PortfolioWindowKit::ShowEntryPanel(this, picTransactions, visible, 1.78);
}

void frmPortfolioIncome::NewIncome()
{
    ClearTextBoxes();
    EntryMode = 1;
    EnableWindowControls(false);
    ShowEntryPanel(true);
}

void frmPortfolioIncome::EditIncome()
{
    EditRow = currentRow();
    if (EditRow < 1 || EditRow > RowsShown) {
        platform::Beep();
        return;
    }
    ClearTextBoxes();
    labDate->setText(q(cell(EditRow, 0)));
    txtDateReceived->setText(q(cell(EditRow, 1)));
    for (int i = 0; i < kAmounts; ++i)
        txtIncome[static_cast<std::size_t>(i)]->setText(q(cell(EditRow, i + 2)));
    EntryMode = 2;
    EnableWindowControls(false);
    ShowEntryPanel(true);
}

void frmPortfolioIncome::DeleteIncome()
{
    const int row = currentRow();
    if (!ConfirmDeleteRecord(cell(row, 0)))
        return;
    const int64_t id = rowId(row);
    if (row > RowsShown || id <= 0) {
        platform::Beep();
        return;
    }
    if (auto removed = database().execute("DELETE FROM tblIncome WHERE ID = ?", {static_cast<long long>(id)}); !removed)
        critical("The income could not be deleted: " + removed.error(), "Database Error");
    UpdateIncomeTable();
}

void frmPortfolioIncome::btnDate_Click()
{
    const int32_t picked = PickDate(ShowCalendar);
    if (picked <= 0) {
        labDate->clear();
        return;
    }
    labDate->setText(q(longDate(picked)));
    txtDateReceived->setText(labDate->text());
}

void frmPortfolioIncome::btnDate02_Click()
{
    const int32_t picked = PickDate(ShowCalendar);
    txtDateReceived->setText(picked <= 0 ? QString() : q(longDate(picked)));
}

void frmPortfolioIncome::txtIncome_LostFocus(int index)
{
    QLineEdit* box = txtIncome[static_cast<std::size_t>(index)];
    box->setText(q(platform::formatNumber(valueOf(box), "0.00####")));
}

bool frmPortfolioIncome::CheckIncome()
{
    if (TransactionDialog::ParseLongDate(s(labDate->text())) == 0) {
        critical("A valid date must be entered before income can be added to the portfolio.", "Invalid Date");
        return false;
    }
    float sum = 0;
    for (const QLineEdit* box : txtIncome)
        sum += static_cast<float>(valueOf(box));
    if (sum == 0) {
        critical("There is no income to add to the portfolio.", "Incorrect Income");
        return false;
    }
    return true;
}

bool frmPortfolioIncome::writeRow(bool adding, int64_t id)
{
    auto records = database().openRecordset("Select * From tblIncome where ID = ?", {static_cast<long long>(id)});
    if (!records) {
        critical("The income could not be saved: " + records.error(), "Database Error");
        return false;
    }
    if (!adding && records->eof()) {
        critical("The income could not be saved: the payment no longer exists.", "Database Error");
        return false;
    }
    const auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    const std::string received = trim(s(txtDateReceived->text()));
    std::vector<std::pair<std::string, platform::db::Value>> columns = {
        {"ASXCode", trim(h.ASXCode)},
        {"Market", trim(h.Market)},
        {"DateOfIncome", TransactionDialog::ParseLongDate(s(labDate->text()))},
        {"DateReceived", received.size() > 7 ? TransactionDialog::ParseLongDate(received) : 0},
    };
    for (int i = 0; i < kAmounts; ++i)
        columns.emplace_back(kFields[static_cast<std::size_t>(i)], valueOf(txtIncome[static_cast<std::size_t>(i)]));
    platform::db::Status status = adding ? records->addNew() : records->edit();
    for (const auto& [column, value] : columns)
        if (status)
            status = records->setField(column, value);
    if (status)
        status = records->update();
    if (!status) {
        records->cancelUpdate();
        critical("The income could not be saved: " + status.error(), "Database Error");
        return false;
    }
    return true;
}

void frmPortfolioIncome::btnReturn_Click()
{
    if (!CheckIncome())
        return;
    if (EntryMode != 1 && EntryMode != 2) {
        platform::Beep();
        return;
    }
    if (!writeRow(EntryMode == 1, EntryMode == 1 ? 0 : rowId(EditRow)))
        return;
    UpdateIncomeTable();
    EntryMode = 0;
    EnableWindowControls(true);
    ShowEntryPanel(false);
}

void frmPortfolioIncome::btnCancel_Click()
{
    EnableWindowControls(true);
    ShowEntryPanel(false);
}

void frmPortfolioIncome::btnOK_Click()
{
    accept();
}

void frmPortfolioIncome::picButtonBar_MouseDown(int x)
{
    PressNewEditDelete(x, RowsShown, [this] { NewIncome(); }, [this] { EditIncome(); }, [this] { DeleteIncome(); });
}

// ---- The income report --------------------------------------------------------------

PortfolioReports::GridReport frmPortfolioIncome::IncomeReport() const
{
    PortfolioReports::GridReport spec;
    spec.LeftMargin = 50;
    spec.RightMargin = 50;
    spec.Headings = {{"Distribution", "Date"}, {"Received", "Date"}, {"Tax", "Free"},        {"Tax", "Deferred"},
                     {"Fully", "Taxable"},     {"Unfranked", "Income"}, {"Franked", "Income"}, {"Franking", "Rate"},
                     {"Imputation", "Credit"}, {"Withhold", "Tax"},   {"Foreign", "Income"}, {"Foreign", "Credit"},
                     {"GST", " "},             {"Not", "Assigned"}};
    spec.BodyAlignment = {1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    // The totals add the numbers shown, so the report agrees with its rows.
    std::array<double, kColumns> totals{};
    for (int r = 1; r <= RowsShown; ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < kColumns; ++c) {
            cells.push_back(cell(r, c));
            totals[static_cast<std::size_t>(c)] += platform::text::leadingNumber(cells.back());
        }
        spec.Rows.push_back(std::move(cells));
    }
    spec.Totals = {" ", "TOTALS"};
    for (int c = 2; c < kColumns; ++c)
        spec.Totals.push_back(c == 7 ? " " : platform::formatNumber(totals[static_cast<std::size_t>(c)], "0.00"));
    spec.Title = "Income Report for " + trim(s(labCompanyName->text())) + " (" + trim(s(labASXCode->text())) + ")";
    spec.Footer = "Report printed on " + longDate(programState().TodaySerial);
    return spec;
}

void frmPortfolioIncome::btnPrint_Click()
{
    if (RowsShown == 0) {
        platform::Beep();
        return;
    }
    PortfolioReports::PrintGridReport(IncomeReport());
}

// ---- Events ------------------------------------------------------------------------

bool frmPortfolioIncome::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    const bool used = ButtonStripEvent(this, picButtonBar, grdIncome, watched, event, HighlightedButtonX,
                                       [this](int x) { picButtonBar_MouseDown(x); }, handled);
    if (handled)
        return used;
    const auto type = event->type();
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (type == QEvent::FocusIn) {
        MiscFunctions::SelectAllText(box);
        return false;
    }
    const auto found = std::find(txtIncome.begin(), txtIncome.end(), box);
    if (found == txtIncome.end())
        return false;
    if (type == QEvent::FocusOut)
        txtIncome_LostFocus(static_cast<int>(found - txtIncome.begin()));
    else if (type == QEvent::KeyPress)
        return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), true);
    return false;
}
