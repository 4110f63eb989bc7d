/*
 * Runs a modal dialog that lists the options written against the holding selected in
 * portfolioState, and lets the user add, edit, delete and print them. The constructor builds the
 * controls and then Form_Load fills the header labels and the grid; FillWriteOptionsGrid reads the
 * rows from the portfolio database into View, and every other method works from View. The button
 * strip opens the entry panel in WriteEntryMode 1 (new) or 2 (edit). btnReturn_Click checks the
 * entries, saves them and refills the grid, while btnCancel_Click drops them. eventFilter sends
 * focus changes of the figure boxes to the brokerage/GST split and to CalculateValues, and done
 * copies the stored cover onto the in-memory holding however the window closes.
 */
#include <portfolio/frmPortfolioWriteOptions.h>

#include "PortfolioWindowKit.h"

#include <portfolio/PortfolioReports.h>
#include <portfolio/PortfolioRoutines.h>
#include <portfolio/PortfolioStore.h>

#include <chart/drawing/DrawingFunctions.h>
#include <print/PanelDrag.h>

#include <indicatorsettings/SettingsStore.h>

#include <common/DataBaseDef.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/frmCalendar.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <utility>

using PortfolioStore::portfolioState;
using WrittenOptions::WrittenOption;
using platform::text::trim;
using MiscFunctions::CheckedBoxNumber;
using namespace PortfolioWindowKit;

namespace {

// Dates, type and status are wider than the forms' 1100 and 600 twips so
// that "25-Mar-2023" and "Closed" fit this font.
constexpr std::array<int, WrittenOptions::kGridColumns> kColumnTwips = {1400, 1100, 800, 1400, 800, 925, 925,
                                                                         925,  925,  925, 600, 925, 925};
// Titles break where the grid's two-line heading row wraps them.
constexpr std::array<const char*, WrittenOptions::kGridColumns> kTitles = {
    "Write Date", "Option Code", "Option\nType", "Expiry Date", "Status", "Exercise\nPrice", "Number of\nContracts",
    "Shares Per\nContract", "Unit Price", "Brokerage", "GST", "Income\nRecieved", "Percentage\nReturn"};

// Each column in pixels: its width, or more where a line of its title needs
// it, so that no heading is cut at this font.
std::array<int, WrittenOptions::kGridColumns> columnPixels(const QWidget& grid)
{
    const QFontMetrics metrics(grid.font());
    // Room around a heading's text: the style's header margin on both sides plus 4 pixels.
    const int margins = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin) + 4;
    std::array<int, WrittenOptions::kGridColumns> widths{};
    for (std::size_t c = 0; c < widths.size(); ++c)
        widths[c] = std::max(px(kColumnTwips[c]), metrics.size(0, kTitles[c]).width() + margins);
    return widths;
}

std::string longDate(int32_t date)
{
    // A zero date gives an empty string, so an unset date shows as a blank label instead of a
    // formatted zero serial.
    return date == 0 ? std::string() : CalendarFunctions::FormatDateWithPattern(date, programState().LongDateFormat);
}

} // namespace

// The parent falls back to the main MDI window. The average cost and units held are kept for the
// outlay, the header text and the cover checks. buildControls must run before Form_Load, because
// Form_Load writes into the labels, combos and grid that buildControls creates.
frmPortfolioWriteOptions::frmPortfolioWriteOptions(double avgCost, double unitsHeld, QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup), AvgCostCopy(avgCost), UnitsHeld(unitsHeld)
{
    setObjectName("frmPortfolioWriteOptions");
    setWindowTitle("Write Covered Options");
    setModal(true);
    // Both date buttons go through this callable. It runs the calendar modally, and the picked
    // date comes back through programState().CalendarResultDate.
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    buildControls();
    Form_Load();
}

void frmPortfolioWriteOptions::buildControls()
{
    // The window's width follows the real column widths. The grid is 270 twips wider than its
    // columns, and the window a further 240 twips wider than that.
    int gridWidth = 0;
    for (int w : columnPixels(*this))
        gridWidth += w;
    setFixedSize(gridWidth + px(270 + 240), px(7400));
    QFont bold = font();
    bold.setBold(true);
    auto label = [this](const QString& text, int left, int top, int width, QWidget* parent = nullptr) {
        auto* l = new QLabel(text, parent ? parent : this);
        l->setGeometry(px(left), px(top), px(width), px(280));
        return l;
    };
    const std::array<const char*, 6> captions = {"Parent Code:-",     "Company Name:-", "Available Shares:-",
                                                 "Total Outlay:-",    "Open Positions:-", "Total Income:-"};
    std::array<QLabel**, 6> values = {&labASXCode, &labCompanyName, &labMaxAvailable,
                                      &labTotalOutlay, &labNumOpen, &labTotalInc};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        // Six caption/value pairs are laid out in two columns of three. i/3 picks the column and
        // i%3 the row; for example, i=4 ("Open Positions:-") gives column 1 at left 120+5600=5720
        // and top 720+300=1020.
        const int column = static_cast<int>(i) / 3;
        const int top = 720 + static_cast<int>(i % 3) * 300;
        label(captions[i], 120 + column * 5600, top, 1700);
        *values[i] = label("", 1850 + column * 5600, top, 3600);
        (*values[i])->setFont(bold);
    }

    // picButtonBar_MouseDown handles clicks on the strip through eventFilter; the mouse-over and
    // selected pictures are kept for the highlight.
    const ButtonStrip strip = MakeButtonStrip(this, this);
    picButtonBar = strip.bar;
    picMouseOver = strip.mouseOver;
    picSelected = strip.selected;
    grdWrite = MakeRowGrid(this, "grdWrite", WrittenOptions::kGridColumns, this);
    grdWrite->setGeometry(px(120), px(1800), gridWidth + px(270), px(4600));

    btnPrint = new QPushButton("Print", this);
    // width() is already final here because setFixedSize ran above, so both buttons sit a fixed
    // distance from the right edge.
    btnPrint->setGeometry(width() - px(2700), px(6650), px(1200), px(420));
    btnOk = new QPushButton("OK", this);
    btnOk->setObjectName("btnOk");
    btnOk->setGeometry(width() - px(1400), px(6650), px(1200), px(420));
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    // The entry panel.
    picTransactions = new RoundedPanel(this, true);
    picTransactions->setObjectName("picTransactions");
    picTransactions->setAutoFillBackground(true);
    picTransactions->resize(px(7000), px(3900));
    // The panel stays hidden until New or Edit shows it through ShowEntryPanel.
    picTransactions->hide();
    auto* title = label("Transactions Details", 240, 150, 3000, picTransactions);
    title->setFont(bold);
    auto edit = [this](int left, int top, int width) {
        auto* box = new QLineEdit(picTransactions);
        box->setGeometry(px(left), px(top), px(width), px(315));
        // Each edit box reports to eventFilter. There the box's text is selected on focus, the
        // figures are worked out on focus loss, and keys are filtered to numbers in every box but
        // the option code.
        box->installEventFilter(this);
        return box;
    };
    auto dateLabel = [this](int left, int top) {
        auto* l = new QLabel(picTransactions);
        l->setGeometry(px(left), px(top), px(1400), px(315));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    // These are twip positions: c1/v1 hold captions and values of the left column, and c2/v2 those
    // of the right column.
    const int c1 = 240, v1 = 1700, c2 = 3600, v2 = 5200;
    // The rows start clear of the frame the panel draws 48 pixels down.
    const int kRowsTop = 900;
    label("Date", c1, kRowsTop + 20, 1400, picTransactions);
    labWriteDate = dateLabel(v1, kRowsTop);
    btnWriteDate = new QPushButton("...", picTransactions);
    btnWriteDate->setGeometry(px(v1 + 1420), px(kRowsTop), px(330), px(315));
    label("Option Code", c1, kRowsTop + 420, 1400, picTransactions);
    txtOptionCode = edit(v1, kRowsTop + 400, 1400);
    label("Option Type", c1, kRowsTop + 820, 1400, picTransactions);
    cmbOptionType = new QComboBox(picTransactions);
    cmbOptionType->setGeometry(px(v1), px(kRowsTop + 800), px(1400), px(315));
    label("Expiry Date", c1, kRowsTop + 1220, 1400, picTransactions);
    labExpiryDate = dateLabel(v1, kRowsTop + 1200);
    btnExpiryDate = new QPushButton("...", picTransactions);
    btnExpiryDate->setGeometry(px(v1 + 1420), px(kRowsTop + 1200), px(330), px(315));
    label("Status", c1, kRowsTop + 1620, 1400, picTransactions);
    cmbStatus = new QComboBox(picTransactions);
    cmbStatus->setGeometry(px(v1), px(kRowsTop + 1600), px(1400), px(315));
    txtExercisePrice = edit(v2, kRowsTop, 1400);
    label("Exercise Price", c2, kRowsTop + 20, 1500, picTransactions)->setBuddy(txtExercisePrice);
    txtNumOfConts = edit(v2, kRowsTop + 400, 1400);
    label("Number Contracts", c2, kRowsTop + 420, 1500, picTransactions)->setBuddy(txtNumOfConts);
    txtSharesPerCont = edit(v2, kRowsTop + 800, 1400);
    label("Shares / Contract", c2, kRowsTop + 820, 1500, picTransactions)->setBuddy(txtSharesPerCont);
    txtUnitPrice = edit(v2, kRowsTop + 1200, 1400);
    label("Unit Price", c2, kRowsTop + 1220, 1500, picTransactions)->setBuddy(txtUnitPrice);
    txtBrokerage = edit(v2, kRowsTop + 1600, 1400);
    label("Brokerage", c2, kRowsTop + 1620, 1500, picTransactions)->setBuddy(txtBrokerage);
    chkCalculateGST = new QCheckBox("Calculate GST", picTransactions);
    chkCalculateGST->setGeometry(px(c1), px(kRowsTop + 2050), px(1800), px(300));
    txtGST = edit(v2, kRowsTop + 2000, 1400);
    label("GST", c2, kRowsTop + 2020, 1500, picTransactions)->setBuddy(txtGST);
    txtReceived = edit(v2, kRowsTop + 2400, 1400);
    label("Income Received", c2, kRowsTop + 2420, 1500, picTransactions)->setBuddy(txtReceived);
    // The caption takes the width of its longer text (a put's) and the value
    // follows it, up to the second column.
    labObligation = label("% Return on Outlay", c1, kRowsTop + 2450, 1800, picTransactions);
    const QFontMetrics captionMetrics(labObligation->font());
    // The caption is sized for the wider of its two texts, so that switching between Call and Put
    // never clips it.
    labObligation->setFixedWidth(std::max(captionMetrics.horizontalAdvance("% Return on Obligation"),
                                          captionMetrics.horizontalAdvance("% Return on Outlay")) +
                                 px(60));
    labReturn = label("", c1, kRowsTop + 2450, 1400, picTransactions);
    labReturn->setFont(bold);
    // The return value starts 60 twips right of the caption and stops 60 twips short of the second
    // column, taking whatever width remains between them.
    labReturn->setGeometry(labObligation->geometry().right() + px(60), labReturn->y(),
                           px(c2 - 60) - (labObligation->geometry().right() + px(60)), labReturn->height());
    btnReturn = new QPushButton("Save", picTransactions);
    btnReturn->setProperty("Tag", "L");
    btnReturn->setGeometry(px(7000 - 2500), px(110), px(1100), px(380));
    btnCancel = new QPushButton("Cancel", picTransactions);
    btnCancel->setProperty("Tag", "L");
    btnCancel->setGeometry(px(7000 - 1300), px(110), px(1100), px(380));
    btnWriteDate->setProperty("Tag", "L");
    btnExpiryDate->setProperty("Tag", "L");
    connect(btnWriteDate, &QPushButton::clicked, this, [this] { btnWriteDate_Click(); });
    connect(btnExpiryDate, &QPushButton::clicked, this, [this] { btnExpiryDate_Click(); });
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
    connect(cmbOptionType, &QComboBox::currentIndexChanged, this, [this] { cmbOptionType_Click(); });
    // textEdited fires only on the user's typing, never on setText. So editing a figure that feeds
    // the income marks the income as worked out, while the window's own updates leave the flag
    // alone.
    for (QLineEdit* figure : {txtNumOfConts, txtSharesPerCont, txtUnitPrice, txtBrokerage, txtGST})
        connect(figure, &QLineEdit::textEdited, this, [this] { IncomeStands = false; });
    // A typed income stands, and btnReturn_Click keeps it as long as it is not zero.
    connect(txtReceived, &QLineEdit::textEdited, this, [this] { IncomeStands = true; });
}

void frmPortfolioWriteOptions::Form_Load()
{
    // -1 means no strip button is highlighted. ButtonStripEvent updates this value by reference.
    HighlightedButtonX = -1;
    // The window is centred on its parent only when that parent is on screen.
    if (QWidget* main = parentWidget(); main && main->isVisible())
        move(main->geometry().center() - rect().center());
    // This clears the shared drag state that ShowEntryPanel reads to place the panel.
    print::panelDragState() = print::PanelDragState{};
    AddWriteGridTitles();
    // Item order matters: index 0 is Open/Call and index 1 is Closed/Put. Other code compares
    // these indexes and casts them straight to the stored Status and OptionType.
    cmbStatus->addItems({"Open", "Closed"});
    cmbOptionType->addItems({"Call", "Put"});
    ClearEntryFields();
    // TotalOutlay feeds CalculateValues, which uses it for the return on outlay.
    TotalOutlay = WrittenOptions::HoldingOutlay(UnitsHeld, AvgCostCopy).toDouble();
    // "0.00##" shows two to four decimals; an average cost of 4.125 reads "4.125" and 4.1 reads
    // "4.10".
    labMaxAvailable->setText(q(platform::generalNumber(UnitsHeld) + " @ " + platform::formatNumber(AvgCostCopy, "0.00##") +
                               " Per Share"));
    labTotalOutlay->setText(q(platform::formatNumber(TotalOutlay, "0.00##")));
    // Today is the default write date only for the first entry. ClearEntryFields after a save or
    // cancel sets WriteDate to 0, so later entries need a date picked.
    WriteDate = programState().TodaySerial;
    labWriteDate->setText(q(longDate(WriteDate)));
    ExpiryDate = 0;
    const int index = portfolioState().SelectedHoldingIndex;
    const auto& h = portfolioState().holding(index);
    // labASXCode's text also serves as the parent code for reading and saving options.
    labASXCode->setText(q(h.ASXCode));
    labCompanyName->setText(q(PortfolioRoutines::HoldingDisplayName(index, "")));
    // Market is trimmed here and, together with the code, selects the rows to read and is stored
    // in each saved option.
    Market = trim(h.Market);
    // The GST box starts from the settings and is written back only after a successful save.
    chkCalculateGST->setChecked(programState().Settings.GSTCalculate != 0);
    FillWriteOptionsGrid();
}

void frmPortfolioWriteOptions::AddWriteGridTitles()
{
    const auto widths = columnPixels(*this);
    for (int c = 0; c < WrittenOptions::kGridColumns; ++c) {
        auto* item = new QTableWidgetItem(kTitles[static_cast<std::size_t>(c)]);
        // Only the two date columns (0 and 3) have left-aligned headings; the rest are centred.
        item->setTextAlignment(c == 0 || c == 3 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        grdWrite->setHorizontalHeaderItem(c, item);
        grdWrite->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    }
    // The fixed height leaves room for the two-line titles.
    grdWrite->horizontalHeader()->setFixedHeight(px(600));
    grdWrite->setWordWrap(true);
}

void frmPortfolioWriteOptions::FillWriteOptionsGrid()
{
    grdWrite->clearContents();
    grdWrite->setRowCount(0);
    AddWriteGridTitles();
    // A refill shows the options as stored, so a later Cancel has nothing left to reload.
    Refused = false;
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    auto read = WrittenOptions::ReadWrittenOptions(database, s(labASXCode->text()), Market, programState().TodaySerial);
    // If the read fails, View is emptied, so the grid shows no rows, both totals read zero and
    // Print is disabled.
    if (!read) {
        refuse("The written options could not be read: " + read.error(), "Database Error");
        View = {};
    } else {
        View = std::move(*read);
    }
    // With rows present, 20 blank rows follow them (3 options give 23 grid rows); with none, the
    // grid stays at zero rows.
    if (!View.rows.empty())
        grdWrite->setRowCount(static_cast<int>(View.rows.size()) + 20);
    for (std::size_t r = 0; r < View.rows.size(); ++r) {
        const auto cells = WrittenOptions::GridCells(View.rows[r], programState().LongDateFormat);
        for (int c = 0; c < WrittenOptions::kGridColumns; ++c) {
            auto* item = new QTableWidgetItem(q(cells[static_cast<std::size_t>(c)]));
            // Columns from 5 on hold figures and are right-aligned; the first five are centred.
            item->setTextAlignment(c >= 5 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
            if (c == 0)
                item->setData(Qt::UserRole, static_cast<qlonglong>(View.rows[r].Id));
            grdWrite->setItem(static_cast<int>(r), c, item);
        }
    }
    labNumOpen->setText(QString::number(View.OpenContracts));
    labTotalInc->setText(q(platform::formatNumber(View.TotalIncome.toDouble(), "0.00")));
    btnPrint->setEnabled(!View.rows.empty());
}

int frmPortfolioWriteOptions::currentRow() const
{
    // The row number is 1-based: grid row 0 gives 1, and no current row (-1) gives 0.
    return grdWrite->currentRow() + 1;
}

void frmPortfolioWriteOptions::setCurrentRow(int row)
{
    SetGridRow(grdWrite, row);
}

std::string frmPortfolioWriteOptions::cell(int row, int column) const
{
    return GridCell(grdWrite, row, column);
}

int64_t frmPortfolioWriteOptions::currentId() const
{
    const QTableWidgetItem* item = grdWrite->item(grdWrite->currentRow(), 0);
    // A blank padding row has no item, so it gives 0, the same as having no selection. Edit and
    // Delete take 0 as nothing to act on.
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

bool frmPortfolioWriteOptions::refuse(const std::string& text, const std::string& title)
{
    // The method always returns false, so a check can show its message and fail in one statement.
    platform::Beep();
    platform::MsgBox(text, platform::MB_OKOnly | platform::MB_Critical, title);
    return false;
}

// ---- The entry panel -----------------------------------------------------------------

void frmPortfolioWriteOptions::ClearEntryFields()
{
    txtOptionCode->clear();
    WriteDate = 0;
    labWriteDate->clear();
    cmbOptionType->setCurrentIndex(0);
    ExpiryDate = 0;
    labExpiryDate->clear();
    cmbStatus->setCurrentIndex(0);
    for (QLineEdit* box : {txtExercisePrice, txtNumOfConts, txtUnitPrice, txtBrokerage, txtGST, txtReceived})
        box->clear();
    labReturn->clear();
    // Shares per contract defaults to 1000. Status is enabled again because NewWrittenOption locks
    // it.
    txtSharesPerCont->setText("1000");
    cmbStatus->setEnabled(true);
    IncomeStands = false;
}

void frmPortfolioWriteOptions::EnableWindowControls(bool enabled)
{
    PortfolioWindowKit::EnableWindowControls(this, grdWrite, enabled);
}

void frmPortfolioWriteOptions::ShowEntryPanel(bool visible)
{
    const auto& drag = print::panelDragState();
    // With no saved drag position, the panel is centred across and sits above the middle: the free
    // height divided by 1.59, so 300 free pixels put it about 189 pixels down. The panel is placed
    // even when it is being hidden.
    if (drag.SavedLeft == 0 && drag.SavedTop == 0)
        picTransactions->move((width() - picTransactions->width()) / 2,
                              static_cast<int>(std::lround((height() - picTransactions->height()) / 1.59)));
    else
        picTransactions->move(static_cast<int>(drag.SavedLeft), static_cast<int>(drag.SavedTop));
    picTransactions->setVisible(visible);
    picTransactions->raise();
}

void frmPortfolioWriteOptions::NewWrittenOption()
{
    // The proposed count comes from the units held and the contracts already open.
    txtNumOfConts->setText(QString::number(WrittenOptions::ProposedContracts(UnitsHeld, View.OpenContracts)));
    // A new option is always entered as Open.
    cmbStatus->setEnabled(false);
    cmbStatus->setCurrentIndex(0);
    WriteEntryMode = 1;
    EditedId = 0;
    PreviousContracts = 0;
    // A previous count of 0 and a Closed status mean the cover check in btnReturn_Click subtracts
    // nothing from View.OpenContracts.
    PreviousStatus = WrittenOptions::kClosed;
    EnableWindowControls(false);
    ShowEntryPanel(true);
}

void frmPortfolioWriteOptions::EditWrittenOption()
{
    const int64_t id = currentId();
    // The option is found by the current row's Id, not by its position in the grid.
    const auto found = std::find_if(View.rows.begin(), View.rows.end(), [id](const auto& o) { return o.Id == id; });
    if (id == 0 || found == View.rows.end())
        return;
    const WrittenOption& o = *found;
    txtOptionCode->setText(q(trim(o.OptionCode)));
    WriteDate = o.WriteDate;
    labWriteDate->setText(q(longDate(WriteDate)));
    ExpiryDate = o.ExpiryDate;
    labExpiryDate->setText(q(longDate(ExpiryDate)));
    cmbOptionType->setCurrentIndex(o.OptionType == WrittenOptions::kPut ? 1 : 0);
    cmbStatus->setCurrentIndex(o.Status == WrittenOptions::kOpen ? 0 : 1);
    txtExercisePrice->setText(q(platform::formatNumber(o.ExercisePrice, "0.00##")));
    txtNumOfConts->setText(q(platform::generalNumber(o.NumOfContracts)));
    txtSharesPerCont->setText(q(platform::generalNumber(o.SharesPerContract)));
    // The stored count, rounded half-even, and the stored status let the cover check leave this
    // row's own contracts out. For example, with 5 open in all and this open row at 2 raised to 3,
    // the check counts 3 others plus 3.
    PreviousContracts = static_cast<int32_t>(platform::roundHalfEven(o.NumOfContracts));
    PreviousStatus = o.Status;
    txtUnitPrice->setText(q(platform::formatNumber(o.UnitPrice, "0.00##")));
    txtBrokerage->setText(q(platform::formatNumber(o.Brokerage.toDouble(), "0.00")));
    txtGST->setText(q(platform::formatNumber(o.GST.toDouble(), "0.00")));
    txtReceived->setText(q(platform::formatNumber(o.Income.toDouble(), "0.00")));
    labReturn->setText(q(platform::formatNumber(o.ReturnOnOutlay, "0.00")));
    // The stored income is kept on save unless the user edits a figure that feeds it.
    IncomeStands = true;
    EditedId = id;
    WriteEntryMode = 2;
    EnableWindowControls(false);
    ShowEntryPanel(true);
}

void frmPortfolioWriteOptions::DeleteWrittenOption()
{
    const int64_t id = currentId();
    const auto found = std::find_if(View.rows.begin(), View.rows.end(), [id](const auto& o) { return o.Id == id; });
    if (id == 0 || found == View.rows.end())
        return;
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    platform::Beep();
    // Only closed positions can be deleted, and only after the user confirms; open ones are
    // refused with a message.
    if (found->Status == WrittenOptions::kClosed) {
        if (platform::MsgBox("There may be tax implications by deleting a closed position, Continue to delete?",
                             platform::MB_YesNo | platform::MB_Question, "Continue Action") == platform::IDYES)
            if (auto deleted = WrittenOptions::DeleteWrittenOption(database, *found); !deleted)
                refuse("The written option could not be deleted: " + platform::db::whyNotWritten(deleted.error()),
                       "Database Error");
    } else {
        platform::MsgBox("An open position can not be deleted. Close the postion and then delete.",
                         platform::MB_OKOnly | platform::MB_Critical, "Illegal Action");
    }
    // The grid is reloaded whatever was chosen, including a refusal or a failed delete.
    FillWriteOptionsGrid();
}

void frmPortfolioWriteOptions::btnWriteDate_Click()
{
    programState().CalendarStartDate = programState().TodaySerial;
    // Because the result is cleared beforehand, a calendar that leaves it at 0 sets WriteDate to 0
    // and blanks the label, and btnReturn_Click then refuses to save.
    programState().CalendarResultDate = 0;
    ShowCalendar();
    WriteDate = programState().CalendarResultDate;
    labWriteDate->setText(q(longDate(WriteDate)));
}

void frmPortfolioWriteOptions::btnExpiryDate_Click()
{
    programState().CalendarStartDate = programState().TodaySerial;
    programState().CalendarResultDate = 0;
    ShowCalendar();
    ExpiryDate = programState().CalendarResultDate;
    labExpiryDate->setText(q(longDate(ExpiryDate)));
}

void frmPortfolioWriteOptions::cmbOptionType_Click()
{
    // Index 1 is Put; the caption above the return changes with the type.
    labObligation->setText(cmbOptionType->currentIndex() == 1 ? "% Return on Obligation" : "% Return on Outlay");
}

void frmPortfolioWriteOptions::txtBrokerage_GotFocus()
{
    // A text that is no number leaves the value the box last held.
    if (const auto value = MiscFunctions::BoxNumber(txtBrokerage))
        BrokerageOnEntry = static_cast<float>(*value);
}

void frmPortfolioWriteOptions::txtBrokerage_LostFocus()
{
    // Nothing is split while any figure box holds text that is not a number.
    if (unreadableFigure())
        return;
    const float b = static_cast<float>(CheckedBoxNumber(txtBrokerage));
    // The split runs only when the brokerage changed and GST calculation is ticked; otherwise the
    // typed amount stands.
    if (b == BrokerageOnEntry || !chkCalculateGST->isChecked())
        return;
    // The typed amount is taken as including GST and split in float. With a rate of 0.1, typing 33
    // gives brokerage 30.00 and GST 3.00.
    const float rate = static_cast<float>(settingsStore().GSTRate);
    txtBrokerage->setText(q(platform::formatNumber(static_cast<double>(b / (1 + rate)), "0.00")));
    txtGST->setText(q(platform::formatNumber(static_cast<double>(b * rate / (1 + rate)), "0.00")));
}

std::array<QLineEdit*, 7> frmPortfolioWriteOptions::figureBoxes() const
{
    // These are the seven numeric boxes that the unreadable check and Save's number check both
    // walk.
    return {txtExercisePrice, txtNumOfConts, txtSharesPerCont, txtUnitPrice, txtBrokerage, txtGST, txtReceived};
}

bool frmPortfolioWriteOptions::unreadableFigure() const
{
    const auto boxes = figureBoxes();
    // The result is true as soon as one box's text does not read as a number.
    return std::any_of(boxes.begin(), boxes.end(), [](const QLineEdit* box) { return !MiscFunctions::BoxNumber(box); });
}

void frmPortfolioWriteOptions::CalculateValues(bool fromReceived)
{
    // Nothing is worked out from a text that is no number: it stays as
    // typed, and Save names its box.
    if (unreadableFigure())
        return;
    // WrittenOptions::CalculateValues gets every figure, the put flag (index 1), the exercise
    // price and TotalOutlay; only the income and the return are written back.
    const auto figures = WrittenOptions::CalculateValues(
        fromReceived, CheckedBoxNumber(txtReceived), CheckedBoxNumber(txtNumOfConts),
        CheckedBoxNumber(txtSharesPerCont), CheckedBoxNumber(txtUnitPrice), CheckedBoxNumber(txtBrokerage),
        CheckedBoxNumber(txtGST), cmbOptionType->currentIndex() == 1, CheckedBoxNumber(txtExercisePrice), TotalOutlay);
    txtReceived->setText(q(platform::formatNumber(figures.Income, "0.00")));
    labReturn->setText(q(platform::formatNumber(figures.Return, "0.00")));
    // An income worked out from the other figures does not stand, so the next save works it out
    // again.
    if (!fromReceived)
        IncomeStands = false;
}

void frmPortfolioWriteOptions::btnReturn_Click()
{
    // The checks run in order (code, both dates, readable numbers, then four figures above zero),
    // and the first failure stops the save. Brokerage, GST and income may be zero.
    if (trim(s(txtOptionCode->text())).empty()) {
        refuse("An option code must be entered.", "Code Error");
        return;
    }
    if (WriteDate <= 0 || ExpiryDate <= 0) {
        refuse("Both the Date and Expiry Date fields must have a value.", "Date Error");
        return;
    }
    if (MiscFunctions::RefuseNonNumber(figureBoxes()))
        return;
    if (!(CheckedBoxNumber(txtExercisePrice) > 0 && CheckedBoxNumber(txtNumOfConts) > 0 &&
          CheckedBoxNumber(txtSharesPerCont) > 0 && CheckedBoxNumber(txtUnitPrice) > 0)) {
        refuse("Data entry has an invalid value. All values must be greater than zero.", "Data Error");
        return;
    }
    // An income the window worked out earlier (a refused save fills it in)
    // is worked out again from the figures as they are now.
    if (CheckedBoxNumber(txtReceived) == 0 || !IncomeStands)
        CalculateValues(false);
    const bool open = cmbStatus->currentIndex() == 0;
    // Only open positions need a write date on or before the expiry; the same day passes, and
    // closed positions skip this check.
    if (open && WriteDate > ExpiryDate) {
        refuse("The expiry date must be greater than the write date. Change the expiry date or close the position.",
               "Date Error");
        return;
    }
    // Every open call is checked against the shares that cover it, the
    // contracts of an edited open row counted once.
    if (cmbOptionType->currentIndex() == 0 && open) {
        const int32_t coverable = WrittenOptions::CoverableContracts(UnitsHeld, CheckedBoxNumber(txtSharesPerCont));
        const int32_t others =
            View.OpenContracts - (WriteEntryMode == 2 && PreviousStatus == WrittenOptions::kOpen ? PreviousContracts : 0);
        if (CheckedBoxNumber(txtNumOfConts) + others > coverable) {
            platform::Beep();
            if (platform::MsgBox("You are trying to write more contracts than you have shares to cover them. Do you "
                                 "wish to Continue?",
                                 platform::MB_YesNo | platform::MB_Question, "Too Many Contracts") != platform::IDYES)
                return;
        }
    }
    // Mode 0 means the panel was not opened through New or Edit, so nothing is saved.
    if (WriteEntryMode != 1 && WriteEntryMode != 2) {
        platform::Beep();
        return;
    }
    WrittenOption o;
    o.Id = WriteEntryMode == 2 ? EditedId : 0;
    // An edit carries the AsRead of the row from the last read into the save; a new option keeps
    // the default.
    if (o.Id != 0) {
        const auto read = std::find_if(View.rows.begin(), View.rows.end(), [&o](const auto& r) { return r.Id == o.Id; });
        if (read != View.rows.end())
            o.AsRead = read->AsRead;
    }
    o.OptionCode = s(txtOptionCode->text());
    o.ParentCode = s(labASXCode->text());
    o.Market = Market;
    o.WriteDate = WriteDate;
    // The combo indexes are stored as the codes, which relies on the item order set in Form_Load.
    o.OptionType = static_cast<int16_t>(cmbOptionType->currentIndex());
    o.ExpiryDate = ExpiryDate;
    o.Status = static_cast<int16_t>(cmbStatus->currentIndex());
    o.ExercisePrice = CheckedBoxNumber(txtExercisePrice);
    o.NumOfContracts = CheckedBoxNumber(txtNumOfConts);
    o.SharesPerContract = CheckedBoxNumber(txtSharesPerCont);
    o.UnitPrice = CheckedBoxNumber(txtUnitPrice);
    o.Brokerage = platform::db::Currency::fromDouble(CheckedBoxNumber(txtBrokerage));
    o.GST = platform::db::Currency::fromDouble(CheckedBoxNumber(txtGST));
    o.Income = platform::db::Currency::fromDouble(CheckedBoxNumber(txtReceived));
    // The return is read back from the label's text as its leading number.
    o.ReturnOnOutlay = platform::text::leadingNumber(s(labReturn->text()));
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    // A failed save leaves the panel open with its entries and marks Refused, so Cancel reloads
    // the grid.
    if (auto saved = WrittenOptions::SaveWrittenOption(database, o); !saved) {
        refuse("The written option could not be saved: " + platform::db::whyNotWritten(saved.error()),
               "Database Error");
        Refused = true;
        return;
    }
    // On success the grid is reloaded before the panel closes, the GST choice is kept in the
    // settings, and the entries are cleared for the next option.
    FillWriteOptionsGrid();
    WriteEntryMode = 0;
    EnableWindowControls(true);
    ShowEntryPanel(false);
    programState().Settings.GSTCalculate = chkCalculateGST->isChecked() ? 1 : 0;
    ClearEntryFields();
}

void frmPortfolioWriteOptions::btnCancel_Click()
{
    WriteEntryMode = 0;
    ClearEntryFields();
    EnableWindowControls(true);
    ShowEntryPanel(false);
    // A save refused, often because another window or another copy of the
    // program changed the option meanwhile: the grid shows them as stored.
    if (std::exchange(Refused, false))
        FillWriteOptionsGrid();
}

void frmPortfolioWriteOptions::btnOK_Click()
{
    // Every change of the options stored the cover with it; one that an
    // older copy of the program left behind them is brought up to date.
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    // The covers are brought up to date first, and the holding's cover is read only if that
    // succeeded. A failure in either step reaches the same message, because the Result is built
    // from the first step's status, and the window stays open.
    auto stored = WrittenOptions::BringCoversUpToDate(database);
    auto cover = stored ? WrittenOptions::CoverOf(database, portfolioState().holding(portfolioState().SelectedHoldingIndex).Id)
                        : platform::db::Result<std::optional<WrittenOptions::Reservation>>(stored.status());
    if (!cover) {
        refuse("The reservation could not be saved: " + platform::db::whyNotWritten(cover.error()), "Database Error");
        return;
    }
    // A holding whose summary row is gone keeps the window open.
    if (*cover)
        accept();
}

// accept() also ends here, so the OK path reads the cover twice. A failed read or a missing row
// leaves the in-memory holding as it was.
void frmPortfolioWriteOptions::done(int result)
{
    // However the window is left (OK, its close button, Escape), the holding
    // shows the cover its stored options give it.
    auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    if (auto cover = WrittenOptions::CoverOf(DataBaseDef::sharedDatabases().PortfolioDatabase, h.Id); cover && *cover)
        PortfolioStore::TakeCover(**cover, h);
    QDialog::done(result);
}

void frmPortfolioWriteOptions::picButtonBar_MouseDown(int x)
{
    // The click's x picks a strip button: 1 is New, 2 is Edit and 3 is Delete, and any x beyond
    // the third falls to default. Edit and Delete only beep when there are no options.
    switch (x / kStripButtonWidth + 1) {
    case 1:
        NewWrittenOption();
        break;
    case 2:
        View.rows.empty() ? platform::Beep() : EditWrittenOption();
        break;
    case 3:
        View.rows.empty() ? platform::Beep() : DeleteWrittenOption();
        break;
    default:
        break;
    }
}

// ---- The covered-call report --------------------------------------------------------

void frmPortfolioWriteOptions::btnPrint_Click()
{
    PortfolioReports::GridReport gridReport;
    // Each heading is split into two lines for the report, in the grid's column order.
    gridReport.Headings = {{"Write", "Date"},       {"Option", "Code"},      {"Option", "Type"},   {"Expiry", "Date"},
                     {"Position", "Status"},  {"Exercise", "Price"},   {"Number of", "Contracts"},
                     {"Shares /", "Contract"}, {"Unit", "Price"},      {"Brokerage", "Paid"}, {"GST", "Paid"},
                     {"Income", "Received"},  {"Return", "(%)"}};
    gridReport.BodyAlignment = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3};
    // Rows are taken from the grid's cells as displayed, one per option in View, with row numbers
    // starting at 1.
    for (std::size_t i = 1; i <= View.rows.size(); ++i) {
        std::vector<std::string> cells;
        for (int c = 0; c < WrittenOptions::kGridColumns; ++c)
            cells.push_back(cell(static_cast<int>(i), c));
        gridReport.Rows.push_back(std::move(cells));
    }
    // The totals line puts the open contracts under Number of Contracts, "TOTALS" under Unit
    // Price, and the brokerage, GST and income totals under their own columns.
    gridReport.Totals = {" ",
                   " ",
                   " ",
                   " ",
                   " ",
                   "OPEN",
                   std::to_string(View.OpenContracts),
                   " ",
                   "TOTALS",
                   platform::formatNumber(View.TotalBrokerage.toDouble(), "0.00"),
                   platform::formatNumber(View.TotalGST.toDouble(), "0.00"),
                   platform::formatNumber(View.TotalIncome.toDouble(), "0.00"),
                   " "};
    // The title reads, for example, "Covered Call Report for Name (CODE)", with both parts
    // trimmed.
    gridReport.Title = "Covered Call Report for " + trim(s(labCompanyName->text())) + " (" + trim(s(labASXCode->text())) + ")";
    gridReport.Footer = PortfolioReports::PrintedOnFooter();
    PortfolioReports::PrintGridReport(gridReport);
}

// ---- Events ------------------------------------------------------------------------

bool frmPortfolioWriteOptions::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    // The strip and grid events go to ButtonStripEvent first; when it handles an event, its answer
    // is returned as is.
    const bool used = ButtonStripEvent(this, picButtonBar, grdWrite, watched, event, HighlightedButtonX,
                                       [this](int x) { picButtonBar_MouseDown(x); }, handled);
    if (handled)
        return used;
    const auto type = event->type();
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Objects other than edit boxes fall through to QDialog's own filtering.
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (type == QEvent::FocusIn) {
        MiscFunctions::SelectAllText(box);
        if (box == txtBrokerage)
            txtBrokerage_GotFocus();
    } else if (type == QEvent::FocusOut) {
        // Leaving the brokerage box splits it; leaving GST reworks the income from the figures;
        // leaving the income box reworks the figures with fromReceived set.
        if (box == txtBrokerage)
            txtBrokerage_LostFocus();
        else if (box == txtGST)
            CalculateValues(false);
        else if (box == txtReceived)
            CalculateValues(true);
    } else if (type == QEvent::KeyPress && box != txtOptionCode) {
        // Key presses in every box but the option code are filtered to numeric input.
        return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), true);
    }
    return false;
}
