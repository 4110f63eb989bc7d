#include <portfolio/frmPortfolioCFDIncome.h>

#include "PortfolioWindowKit.h"

#include <portfolio/PortfolioReports.h>
#include <portfolio/PortfolioStore.h>
#include <portfolio/frmPortfolioAddEdit.h>

#include <common/DataBaseDef.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>

using PortfolioStore::portfolioState;
using platform::text::trim;
using namespace PortfolioWindowKit;

namespace {

constexpr int kCfdGridLeft = 120;
constexpr int kCfdGridTop = 2700;
constexpr int kCfdGridHeight = 4200;
constexpr int kCfdTotalsTop = kCfdGridTop + kCfdGridHeight + 100;
constexpr std::array<int, frmPortfolioCFDIncome::kColumns> kCfdColumnTwips = {1150, 1000, 1000, 1000, 1000};
constexpr std::array<const char*, frmPortfolioCFDIncome::kColumns> kCfdHeaders = {"Date", "Credits", "Debits", "GST",
                                                                               "Tax Status"};
constexpr int kCfdPanelWidth = 5200;
constexpr int kCfdPanelHeight = 4000;

double boxAmount(const QLineEdit* box)
{
    return platform::text::leadingNumber(s(box->text()));
}

double storedAmount(const platform::db::Value& value)
{
    return value.isNull() ? 0 : value.toDouble();
}

platform::db::Database& cfdDatabase()
{
    return DataBaseDef::sharedDatabases().PortfolioDatabase;
}

} // namespace

frmPortfolioCFDIncome::frmPortfolioCFDIncome(QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup)
{
    setObjectName("frmPortfolioCFDIncome");
    setWindowTitle("CFD Interest and Adjustments");
    setModal(true);
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    buildControls();
    Form_Load();
}

void frmPortfolioCFDIncome::buildControls()
{
    int gridWidth = 0;
    for (int w : kCfdColumnTwips)
        gridWidth += w;
    setFixedSize(px(gridWidth + 270 + 240), px(kCfdTotalsTop + 1300));
    QFont bold = font();
    bold.setBold(true);

    // One column of six rows: the window is only as wide as its grid.
    const HoldingHeader header = MakeHoldingHeader(this, 6, 0, 3500);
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
    grdIncome->setGeometry(px(kCfdGridLeft), px(kCfdGridTop), px(gridWidth + 270), px(kCfdGridHeight));

    auto* caption = new QLabel("Totals", this);
    caption->setGeometry(px(kCfdGridLeft), px(kCfdTotalsTop), px(kCfdColumnTwips[0]), px(280));
    caption->setFont(bold);
    // Each total ends where its grid column ends.
    int left = grdIncome->x() + grdIncome->frameWidth() + px(kCfdColumnTwips[0]);
    for (std::size_t i = 0; i < labTotals.size(); ++i) {
        const int w = px(kCfdColumnTwips[i + 1]);
        auto* total = new QLabel(this);
        total->setGeometry(left, px(kCfdTotalsTop), w - 4, px(280));
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labTotals[i] = total;
        left += w;
    }

    btnPrint = new QPushButton("Print", this);
    btnPrint->setGeometry(width() - px(2700), px(kCfdTotalsTop + 500), px(1200), px(420));
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setGeometry(width() - px(1400), px(kCfdTotalsTop + 500), px(1200), px(420));
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    // The entry panel.
    picTransactions = new RoundedPanel(this, true);
    picTransactions->setObjectName("picTransactions");
    picTransactions->setAutoFillBackground(true);
    picTransactions->resize(px(kCfdPanelWidth), px(kCfdPanelHeight));
    picTransactions->hide();
    auto label = [this](const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, picTransactions);
        l->setGeometry(px(left), px(top), px(width), px(280));
        return l;
    };
    label("CFD Interest and Adjustment Details", 240, 150, kCfdPanelWidth - 480)->setFont(bold);
    constexpr int captionLeft = 240, valueLeft = 1500;
    label("Date", captionLeft, 920, 1200);
    labDate = new QLabel(picTransactions);
    labDate->setGeometry(px(valueLeft), px(900), px(1400), px(315));
    labDate->setFrameShape(QFrame::Panel);
    labDate->setFrameShadow(QFrame::Sunken);
    btnDate = new QPushButton("...", picTransactions);
    btnDate->setGeometry(px(valueLeft + 1420), px(900), px(330), px(315));
    const std::array<const char*, 2> boxCaptions = {"Amount ($)", "GST ($)"};
    for (std::size_t i = 0; i < txtIncome.size(); ++i) {
        const int top = 1350 + static_cast<int>(i) * 400;
        label(boxCaptions[i], captionLeft, top + 20, 1200);
        auto* box = new QLineEdit(picTransactions);
        box->setGeometry(px(valueLeft), px(top), px(1400), px(315));
        box->setAlignment(Qt::AlignRight);
        box->installEventFilter(this);
        txtIncome[i] = box;
    }
    // Each pair in a frame of its own, so that choosing one clears only its twin.
    auto optionPair = [this](const char* title, int left, const char* first, const char* second,
                             std::array<QRadioButton*, 2>& options) {
        auto* frame = new QGroupBox(title, picTransactions);
        frame->setGeometry(px(left), px(2200), px(2250), px(950));
        options[0] = new QRadioButton(first, frame);
        options[0]->setGeometry(px(150), px(300), px(1900), px(280));
        options[1] = new QRadioButton(second, frame);
        options[1]->setGeometry(px(150), px(600), px(1900), px(280));
    };
    optionPair("Cash Status", captionLeft, "Credit", "Debit", OptCreditDebit);
    optionPair("Tax Status", captionLeft + 2450, "Taxable", "Tax Free", optTaxStatus);
    btnReturn = new QPushButton("Save", picTransactions);
    btnReturn->setGeometry(px(kCfdPanelWidth - 2600), px(3380), px(1100), px(380));
    btnCancel = new QPushButton("Cancel", picTransactions);
    btnCancel->setGeometry(px(kCfdPanelWidth - 1340), px(3380), px(1100), px(380));
    for (QPushButton* b : {btnReturn, btnCancel, btnDate})
        b->setProperty("Tag", "L");
    connect(btnDate, &QPushButton::clicked, this, [this] { btnDate_Click(); });
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
}

void frmPortfolioCFDIncome::Form_Load()
{
    HighlightedButtonX = -1;
    if (QWidget* main = parentWidget(); main && main->isVisible())
        move(main->geometry().center() - rect().center());
    print::panelDragState() = print::PanelDragState{};
    for (int c = 0; c < kColumns; ++c)
        grdIncome->setColumnWidth(c, px(kCfdColumnTwips[static_cast<std::size_t>(c)]));
    grdIncome->horizontalHeader()->setFixedHeight(px(600));
    OptCreditDebit[0]->setChecked(true);
    optTaxStatus[0]->setChecked(true);
    labDate->setText(q(LongDateOrEmpty(programState().TodaySerial)));
    ShowHoldingHeader({labASXCode, labCompanyName, labSecurityType, labSecuritySubType, labTradePosition, labExpiryDate},
                      portfolioState().SelectedHoldingIndex);
    UpdateIncomeTable();
}

void frmPortfolioCFDIncome::UpdateIncomeTable()
{
    std::array<double, 3> totals{};
    RowsShown = 0;
    grdIncome->clearContents();
    grdIncome->setRowCount(0);
    for (int c = 0; c < kColumns; ++c) {
        auto* item = new QTableWidgetItem(kCfdHeaders[static_cast<std::size_t>(c)]);
        item->setTextAlignment(Qt::AlignCenter);
        grdIncome->setHorizontalHeaderItem(c, item);
    }
    const auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    auto& records = DataBaseDef::sharedDatabases().CFDIncomeRecords;
    // The position keeps a long and a short contract of one code apart.
    if (!DataBaseDef::OpenCFDIncomeRecords(s(labASXCode->text()), s(labTradePosition->text()), h.Market)) {
        critical("The CFD credits and debits could not be read.", "Database Error");
        grdIncome->setRowCount(19);
    } else {
        int count = 0;
        for (; !records.eof(); records.moveNext()) {
            const int r = count++;
            grdIncome->setRowCount(r + 1);
            auto put = [&](int column, const std::string& text, Qt::Alignment alignment) {
                auto* item = new QTableWidgetItem(q(text));
                item->setTextAlignment(alignment);
                if (column == 0)
                    item->setData(Qt::UserRole, static_cast<qlonglong>(records.field("ID").toInt()));
                grdIncome->setItem(r, column, item);
            };
            put(0, LongDateOrEmpty(static_cast<int32_t>(records.field("DateOfAdj").toInt())), Qt::AlignCenter);
            const std::array<const char*, 3> fields = {"Credit", "Debit", "GST"};
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const double amount = storedAmount(records.field(fields[i]));
                totals[i] += amount;
                put(static_cast<int>(i) + 1, amount == 0 ? std::string() : platform::formatNumber(amount, "0.00#"),
                    Qt::AlignRight | Qt::AlignVCenter);
            }
            put(4, records.field("TaxStatus").toInt() == 1 ? "Tax Free" : "Taxable", Qt::AlignCenter);
        }
        records.close();
        RowsShown = count;
        grdIncome->setRowCount(count + 19);
    }
    for (std::size_t i = 0; i < labTotals.size(); ++i)
        labTotals[i]->setText(q(platform::formatNumber(totals[i], "0.00")));
}

int frmPortfolioCFDIncome::currentRow() const
{
    return grdIncome->currentRow() + 1;
}

void frmPortfolioCFDIncome::setCurrentRow(int row)
{
    SetGridRow(grdIncome, row);
}

std::string frmPortfolioCFDIncome::cell(int row, int column) const
{
    return GridCell(grdIncome, row, column);
}

// ---- The entry panel -----------------------------------------------------------------

// The GST and both option pairs keep what the last entry left in them:
// a run of like entries needs only its dates and amounts typed.
void frmPortfolioCFDIncome::ClearTextBoxes()
{
    txtIncome[0]->clear();
    labDate->clear();
}

void frmPortfolioCFDIncome::EnableWindowControls(bool enabled)
{
    PortfolioWindowKit::EnableWindowControls(this, grdIncome, enabled);
    picButtonBar->setEnabled(enabled);
}

void frmPortfolioCFDIncome::ShowEntryPanel(bool visible)
{
    PortfolioWindowKit::ShowEntryPanel(this, picTransactions, visible, 1.5);
    if (visible)
        btnDate->setFocus();
}

void frmPortfolioCFDIncome::NewIncome()
{
    ClearTextBoxes();
    EntryMode = 1;
    EnableWindowControls(false);
    ShowEntryPanel(true);
}

void frmPortfolioCFDIncome::EditIncome()
{
    EditRow = currentRow();
    if (EditRow < 1 || EditRow > RowsShown) {
        platform::Beep();
        return;
    }
    ClearTextBoxes();
    labDate->setText(q(cell(EditRow, 0)));
    // Any credit, a negative one too, opens as a credit: saving it back as
    // a debit with an empty amount would lose it.
    const std::string credit = cell(EditRow, 1);
    const bool isCredit = platform::text::leadingNumber(credit) != 0;
    OptCreditDebit[isCredit ? 0 : 1]->setChecked(true);
    txtIncome[0]->setText(q(isCredit ? credit : cell(EditRow, 2)));
    txtIncome[1]->setText(q(cell(EditRow, 3)));
    const bool taxFree = platform::text::upper(cell(EditRow, 4)).find("FREE") != std::string::npos;
    optTaxStatus[taxFree ? 1 : 0]->setChecked(true);
    EntryMode = 2;
    EnableWindowControls(false);
    ShowEntryPanel(true);
}

void frmPortfolioCFDIncome::DeleteIncome()
{
    const int row = currentRow();
    if (!ConfirmDeleteRecord(cell(row, 0)))
        return;
    const int64_t id = GridRowId(grdIncome, row);
    if (row > RowsShown || id <= 0) {
        platform::Beep();
        return;
    }
    if (auto removed = cfdDatabase().execute("DELETE FROM tblCFDIncome WHERE ID = ?", {static_cast<long long>(id)});
        !removed)
        critical("The entry could not be deleted: " + removed.error(), "Database Error");
    UpdateIncomeTable();
}

void frmPortfolioCFDIncome::btnDate_Click()
{
    const int32_t picked = PickDate(ShowCalendar);
    labDate->setText(q(LongDateOrEmpty(picked)));
}

bool frmPortfolioCFDIncome::CheckIncome()
{
    if (TransactionDialog::ParseLongDate(s(labDate->text())) == 0) {
        critical("A valid date must be entered before income can be added to the portfolio.", "Invalid Date");
        return false;
    }
    if (static_cast<float>(boxAmount(txtIncome[0])) + static_cast<float>(boxAmount(txtIncome[1])) == 0) {
        critical("There is no amount to add to the portfolio.", "Incorrect Amount");
        return false;
    }
    return true;
}

bool frmPortfolioCFDIncome::writeRow(bool adding, int64_t id)
{
    if (adding) {
        // The table's IDs are given here, not by the database: one more than
        // the highest held, whatever order the rows were stored in.
        auto highest = cfdDatabase().openRecordset("Select MAX(ID) AS Highest From tblCFDIncome");
        if (!highest) {
            critical("The entry could not be saved: " + highest.error(), "Database Error");
            return false;
        }
        const auto value = highest->field("Highest");
        id = (value.isNull() ? 0 : value.toInt()) + 1;
    }
    auto records = cfdDatabase().openRecordset("Select * From tblCFDIncome where ID = ?", {static_cast<long long>(id)});
    if (!records) {
        critical("The entry could not be saved: " + records.error(), "Database Error");
        return false;
    }
    if (!adding && records->eof()) {
        critical("The entry could not be saved: it no longer exists.", "Database Error");
        return false;
    }
    const auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    const double amount = boxAmount(txtIncome[0]);
    const bool credit = OptCreditDebit[0]->isChecked();
    const std::vector<std::pair<std::string, platform::db::Value>> columns = {
        {"Symbol", trim(h.ASXCode)},
        {"SymbolType", "CFD"},
        {"Market", trim(h.Market)},
        {"TradePosition", trim(s(labTradePosition->text()))},
        {"DateOfAdj", TransactionDialog::ParseLongDate(s(labDate->text()))},
        {"Credit", credit ? amount : 0.0},
        {"Debit", credit ? 0.0 : amount},
        {"GST", boxAmount(txtIncome[1])},
        {"TaxStatus", optTaxStatus[0]->isChecked() ? 0 : 1},
    };
    platform::db::Status status = adding ? records->addNew() : records->edit();
    if (status && adding)
        status = records->setField("ID", static_cast<long long>(id));
    for (const auto& [column, value] : columns)
        if (status)
            status = records->setField(column, value);
    if (status)
        status = records->update();
    if (!status) {
        records->cancelUpdate();
        critical("The entry could not be saved: " + status.error(), "Database Error");
        return false;
    }
    return true;
}

void frmPortfolioCFDIncome::btnReturn_Click()
{
    if (!CheckIncome())
        return;
    if (EntryMode != 1 && EntryMode != 2) {
        platform::Beep();
        return;
    }
    if (!writeRow(EntryMode == 1, EntryMode == 1 ? 0 : GridRowId(grdIncome, EditRow)))
        return;
    UpdateIncomeTable();
    EntryMode = 0;
    EnableWindowControls(true);
    ShowEntryPanel(false);
}

void frmPortfolioCFDIncome::btnCancel_Click()
{
    EnableWindowControls(true);
    ShowEntryPanel(false);
}

void frmPortfolioCFDIncome::btnOK_Click()
{
    accept();
}

void frmPortfolioCFDIncome::picButtonBar_MouseDown(int x)
{
    PressNewEditDelete(x, RowsShown, [this] { NewIncome(); }, [this] { EditIncome(); }, [this] { DeleteIncome(); });
}

// ---- The CFD income report ----------------------------------------------------------

PortfolioReports::GridReport frmPortfolioCFDIncome::CFDIncomeReport() const
{
    PortfolioReports::GridReport spec;
    spec.Headings = {{"Date", " "}, {"Credit", "Amount"}, {"Debit", "Amount"}, {"GST", " "}, {"Tax", "Status"}};
    spec.BodyAlignment = {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3};
    // The totals add the numbers shown, so the report agrees with its rows.
    std::array<double, 3> totals{};
    for (int r = 1; r <= RowsShown; ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < kColumns; ++c)
            cells.push_back(cell(r, c));
        for (std::size_t i = 0; i < totals.size(); ++i)
            totals[i] += platform::text::leadingNumber(cells[i + 1]);
        spec.Rows.push_back(std::move(cells));
    }
    spec.Totals = {"TOTALS"};
    for (double total : totals)
        spec.Totals.push_back(platform::formatNumber(total, "0.00"));
    spec.Totals.push_back(" ");
    spec.Title = "CFD Income Report for " + trim(s(labCompanyName->text())) + " (" + trim(s(labASXCode->text())) + ")";
    spec.Footer = "Report printed on " + LongDateOrEmpty(programState().TodaySerial);
    return spec;
}

void frmPortfolioCFDIncome::btnPrint_Click()
{
    if (RowsShown == 0) {
        platform::Beep();
        return;
    }
    PortfolioReports::PrintGridReport(CFDIncomeReport());
}

// ---- Events ------------------------------------------------------------------------

bool frmPortfolioCFDIncome::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    // Only the window itself, not the grid, ends the strip's highlight.
    const bool used = ButtonStripEvent(this, picButtonBar, nullptr, watched, event, HighlightedButtonX,
                                       [this](int x) { picButtonBar_MouseDown(x); }, handled);
    if (handled)
        return used;
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || std::find(txtIncome.begin(), txtIncome.end(), box) == txtIncome.end())
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn)
        MiscFunctions::SelectAllText(box);
    else if (event->type() == QEvent::KeyPress)
        return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), true);
    return false;
}
