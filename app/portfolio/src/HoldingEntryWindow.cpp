/*
 * Base dialog for entry windows that list one portfolio table's rows for the selected holding. It
 * shows a header of the holding, a grid, a button strip for new, edit and delete, and totals under
 * chosen grid columns. Rows are entered in a hidden floating panel. The build steps run in order:
 * buildFrame first, then the date field, the panel buttons, the totals and the amount boxes. Rows
 * read into the grid are kept by ID, and edits and deletes compare against that kept copy. A
 * refused change sets m_refused, so the next Cancel rereads the table.
 */
#include <portfolio/HoldingEntryWindow.h>

#include "PortfolioWindowKit.h"

#include <portfolio/PortfolioStore.h>
#include <portfolio/PortfolioTransactions.h>

#include <common/DataBaseDef.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/msgbox.h>
#include <platform/text.h>

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <numeric>
#include <utility>

using namespace PortfolioWindowKit;

namespace {

// Every read and write here goes to the shared portfolio database.
platform::db::Database& portfolioDatabase()
{
    return DataBaseDef::sharedDatabases().PortfolioDatabase;
}

} // namespace

// Without a parent, the dialog hangs off the main window's MDI startup window. ShowCalendar
// defaults to a modal frmCalendar and can be replaced.
HoldingEntryWindow::HoldingEntryWindow(QWidget* parent, const char* name, const char* caption, std::string table,
                                       std::string noun)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup), m_table(std::move(table)), m_noun(std::move(noun))
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
}

void HoldingEntryWindow::buildFrame(const Frame& frame)
{
    m_columnTwips = frame.columnTwips;
    m_headers = frame.headers;
    m_gridEndsHighlight = frame.gridEndsHighlight;
    // The grid is the sum of its column widths plus 270 twips, and the window adds 240. For
    // columns of 1000, 1500 and 2000 the grid is 4770 twips wide and the window 5010.
    const int gridWidth = std::accumulate(m_columnTwips.begin(), m_columnTwips.end(), 0) + 270;
    setFixedSize(px(gridWidth + 240), px(frame.height));

    const HoldingHeader header = MakeHoldingHeader(this, frame.headerPerColumn, frame.headerColumnStep,
                                                   frame.headerValueWidth);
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
    grdIncome = MakeRowGrid(this, "grdIncome", static_cast<int>(m_columnTwips.size()), this);
    grdIncome->setWordWrap(true);
    grdIncome->setGeometry(px(120), px(frame.gridTop), px(gridWidth), px(frame.gridHeight));

    btnPrint = new QPushButton("Print", this);
    // Print and OK sit 2700 and 1400 twips from the right edge. This depends on setFixedSize
    // having already set the width.
    btnPrint->setGeometry(width() - px(2700), px(frame.buttonsTop), px(1200), px(420));
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setGeometry(width() - px(1400), px(frame.buttonsTop), px(1200), px(420));
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    // The panel stays hidden until ShowEntryPanel shows it. The date field and the panel buttons
    // are built inside it, so they need this frame built first.
    picTransactions = new RoundedPanel(this, true);
    picTransactions->setObjectName("picTransactions");
    picTransactions->setAutoFillBackground(true);
    picTransactions->resize(px(frame.panelWidth), px(frame.panelHeight));
    picTransactions->hide();
    auto* title = new QLabel(frame.panelTitle, picTransactions);
    title->setGeometry(px(240), px(150), px(frame.panelWidth - 480), px(280));
    QFont bold = font();
    bold.setBold(true);
    title->setFont(bold);
}

void HoldingEntryWindow::buildDateField(const char* caption, int captionWidth, int valueLeft, int top)
{
    auto* label = new QLabel(caption, picTransactions);
    label->setGeometry(px(240), px(top + 20), px(captionWidth), px(280));
    labDate = new QLabel(picTransactions);
    labDate->setGeometry(px(valueLeft), px(top), px(1400), px(315));
    labDate->setFrameShape(QFrame::Panel);
    labDate->setFrameShadow(QFrame::Sunken);
    btnDate = new QPushButton("...", picTransactions);
    btnDate->setGeometry(px(valueLeft + 1420), px(top), px(330), px(315));
    connect(btnDate, &QPushButton::clicked, this, [this] { btnDate_Click(); });
}

void HoldingEntryWindow::buildPanelButtons(int saveLeft, int top, const std::vector<QPushButton*>& extra)
{
    // btnDate is tagged below as well, so buildDateField must already have run.
    btnReturn = new QPushButton("Save", picTransactions);
    btnReturn->setGeometry(px(saveLeft), px(top), px(1100), px(380));
    btnCancel = new QPushButton("Cancel", picTransactions);
    btnCancel->setGeometry(px(saveLeft + 1240), px(top), px(1100), px(380));
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    // Escape clicks Cancel.
    MiscFunctions::EscapeClicks(btnCancel);
    for (QPushButton* b : {btnReturn, btnCancel, btnDate})
        b->setProperty("Tag", "L");
    for (QPushButton* b : extra)
        b->setProperty("Tag", "L");
}

std::vector<QLabel*> HoldingEntryWindow::buildTotals(const char* caption, int firstColumn, int count, int top)
{
    auto* label = new QLabel(caption, this);
    label->setGeometry(px(120), px(top), px(1500), px(280));
    QFont bold = font();
    bold.setBold(true);
    label->setFont(bold);
    // Placed in pixels so that each one ends where its grid column ends.
    int left = grdIncome->x() + grdIncome->frameWidth();
    for (int c = 0; c < firstColumn; ++c)
        left += px(m_columnTwips[static_cast<std::size_t>(c)]);
    std::vector<QLabel*> totals;
    for (int c = firstColumn; c < firstColumn + count; ++c) {
        const int w = px(m_columnTwips[static_cast<std::size_t>(c)]);
        auto* total = new QLabel(this);
        // Each label is 4 pixels narrower than its column, so its right-aligned figure stays clear
        // of the column's border.
        total->setGeometry(left, px(top), w - 4, px(280));
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals.push_back(total);
        left += w;
    }
    return totals;
}

void HoldingEntryWindow::watchAmountBoxes(std::vector<QLineEdit*> boxes)
{
    // The order of the boxes gives the index that amountBoxLeft receives, and the order in which
    // RefuseNonNumber checks them.
    m_amountBoxes = std::move(boxes);
    for (QLineEdit* box : m_amountBoxes) {
        box->setAlignment(Qt::AlignRight);
        box->installEventFilter(this);
    }
}

void HoldingEntryWindow::loadFrame()
{
    HighlightedButtonX = -1;
    // The dialog is centred only over a parent that is visible.
    if (QWidget* main = parentWidget(); main && main->isVisible())
        move(main->geometry().center() - rect().center());
    // Panel dragging starts from a fresh state each time the window loads.
    print::panelDragState() = print::PanelDragState{};
    for (std::size_t c = 0; c < m_columnTwips.size(); ++c)
        grdIncome->setColumnWidth(static_cast<int>(c), px(m_columnTwips[c]));
    grdIncome->horizontalHeader()->setFixedHeight(px(600));
    // The date field starts at today.
    labDate->setText(q(LongDateOrEmpty(programState().TodaySerial)));
    // The header shows the holding at the portfolio's selected index.
    ShowHoldingHeader({labASXCode, labCompanyName, labSecurityType, labSecuritySubType, labTradePosition, labExpiryDate},
                      PortfolioStore::portfolioState().SelectedHoldingIndex);
}

void HoldingEntryWindow::clearGrid()
{
    // The row count, the rows as read and the refused flag are reset together, so stale IDs cannot
    // reach changeRow.
    RowsShown = 0;
    m_asRead.clear();
    m_refused = false;
    grdIncome->clearContents();
    grdIncome->setRowCount(0);
    for (std::size_t c = 0; c < m_headers.size(); ++c) {
        auto* item = new QTableWidgetItem(m_headers[c]);
        item->setTextAlignment(Qt::AlignCenter);
        grdIncome->setHorizontalHeaderItem(static_cast<int>(c), item);
    }
}

void HoldingEntryWindow::putCell(int row, int column, const std::string& text, Qt::Alignment alignment, int64_t id)
{
    // Rows are numbered from 1. The grid grows to hold row, and only column 0 carries the row's
    // ID, which rowId reads back.
    if (grdIncome->rowCount() < row)
        grdIncome->setRowCount(row);
    auto* item = new QTableWidgetItem(q(text));
    item->setTextAlignment(alignment);
    if (column == 0)
        item->setData(Qt::UserRole, static_cast<qlonglong>(id));
    grdIncome->setItem(row - 1, column, item);
}

void HoldingEntryWindow::keepRow(const platform::db::Recordset& records)
{
    // Rows are keyed by ID; reading the same ID again replaces the earlier copy.
    m_asRead[records.field("ID").toInt()] = PortfolioTransactions::ReadRowValues(records);
}

void HoldingEntryWindow::finishGrid(int count)
{
    RowsShown = count;
    // The grid shows 19 blank rows past the last one read.
    grdIncome->setRowCount(count + 19);
}

int HoldingEntryWindow::currentRow() const
{
    // The Qt row is shifted to number from 1, so with no current row the result is 0.
    return grdIncome->currentRow() + 1;
}

void HoldingEntryWindow::setCurrentRow(int row)
{
    SetGridRow(grdIncome, row);
}

std::string HoldingEntryWindow::cell(int row, int column) const
{
    return GridCell(grdIncome, row, column);
}

int64_t HoldingEntryWindow::rowId(int row) const
{
    return GridRowId(grdIncome, row);
}

void HoldingEntryWindow::databaseError(const std::string& what, const std::string& reason) const
{
    critical("The " + m_noun + " could not be " + what + ": " + platform::db::whyNotWritten(reason), "Database Error");
}

// ---- Commands ----------------------------------------------------------------------

void HoldingEntryWindow::EnableWindowControls(bool enabled)
{
    PortfolioWindowKit::EnableWindowControls(this, grdIncome, enabled);
    picButtonBar->setEnabled(enabled);
}

void HoldingEntryWindow::NewIncome()
{
    ClearTextBoxes();
    EntryMode = 1;
    EnableWindowControls(false);
    ShowEntryPanel(true);
}

void HoldingEntryWindow::DeleteIncome()
{
    const int row = currentRow();
    // Confirmation comes first. A row beyond those shown, or one with no ID, is then refused with
    // a beep.
    if (!ConfirmDeleteRecord(cell(row, 0)))
        return;
    const int64_t id = rowId(row);
    if (row > RowsShown || id <= 0) {
        platform::Beep();
        return;
    }
    // The table is reread afterwards whether the delete succeeded or not.
    changeRow(id, std::nullopt, "deleted");
    UpdateIncomeTable();
}

// With no columns the row is deleted; with columns it is changed. A row that was never read in
// beeps without touching the database. A failed change is reported and marks the grid for a reread
// on Cancel.
bool HoldingEntryWindow::changeRow(int64_t id, const std::optional<Columns>& columns, const std::string& what)
{
    const auto read = m_asRead.find(id);
    if (read == m_asRead.end()) {
        platform::Beep();
        return false;
    }
    if (auto changed = PortfolioTransactions::ChangeRowAsRead(portfolioDatabase(), m_table, read->second, columns);
        !changed) {
        databaseError(what, changed.error());
        m_refused = true;
        return false;
    }
    return true;
}

bool HoldingEntryWindow::storeRow(bool adding, int64_t id, const Columns& columns)
{
    if (!adding)
        return changeRow(id, columns, "saved");
    // A new row is added through a recordset opened on the given ID, which is 0 when Save adds
    // one. Setting fields stops at the first failure; on any failure the pending add is cancelled
    // and reported.
    auto records = portfolioDatabase().openRecordset("Select * From " + m_table + " where ID = ?",
                                                     {static_cast<long long>(id)});
    if (!records) {
        databaseError("saved", records.error());
        return false;
    }
    platform::db::Status status = records->addNew();
    for (const auto& [column, value] : columns)
        if (status)
            status = records->setField(column, value);
    if (status)
        status = records->update();
    if (!status) {
        records->cancelUpdate();
        databaseError("saved", status.error());
        return false;
    }
    return true;
}

void HoldingEntryWindow::btnReturn_Click()
{
    // The amount boxes are checked for numbers before CheckIncome runs. Any mode other than add
    // (1) or edit (2) is refused with a beep.
    if (MiscFunctions::RefuseNonNumber(m_amountBoxes) || !CheckIncome())
        return;
    if (EntryMode != 1 && EntryMode != 2) {
        platform::Beep();
        return;
    }
    // If writing fails, the panel stays open with its entries, and the window controls stay
    // disabled.
    if (!writeRow(EntryMode == 1, EntryMode == 1 ? 0 : rowId(EditRow)))
        return;
    UpdateIncomeTable();
    EntryMode = 0;
    EnableWindowControls(true);
    ShowEntryPanel(false);
}

void HoldingEntryWindow::btnCancel_Click()
{
    EnableWindowControls(true);
    ShowEntryPanel(false);
    // A change refused, often because another window or another copy of
    // the program changed the row meanwhile: the grid now shows the rows as
    // stored, not as it last read them.
    if (std::exchange(m_refused, false))
        UpdateIncomeTable();
}

void HoldingEntryWindow::btnOK_Click()
{
    accept();
}

void HoldingEntryWindow::picButtonBar_MouseDown(int x)
{
    // The strip's press is passed on with the number of rows shown.
    PressNewEditDelete(x, RowsShown, [this] { NewIncome(); }, [this] { EditIncome(); }, [this] { DeleteIncome(); });
}

// ---- The report --------------------------------------------------------------------

std::vector<double> HoldingEntryWindow::fillReport(PortfolioReports::GridReport& report) const
{
    // The totals add the numbers shown, so the report agrees with its rows.
    std::vector<double> totals(m_columnTwips.size());
    // The totals add the number at the start of each cell, over the rows shown only.
    for (int r = 1; r <= RowsShown; ++r) {
        std::vector<std::string> cells;
        for (std::size_t c = 0; c < totals.size(); ++c) {
            cells.push_back(cell(r, static_cast<int>(c)));
            totals[c] += platform::text::leadingNumber(cells.back());
        }
        report.Rows.push_back(std::move(cells));
    }
    return totals;
}

void HoldingEntryWindow::titleReport(PortfolioReports::GridReport& report, const std::string& title) const
{
    using platform::text::trim;
    // The title reads "<title> for <company> (<code>)", using the header labels as shown.
    report.Title = title + " for " + trim(s(labCompanyName->text())) + " (" + trim(s(labASXCode->text())) + ")";
    report.Footer = PortfolioReports::PrintedOnFooter();
}

void HoldingEntryWindow::btnPrint_Click()
{
    // With no rows shown, Print only beeps.
    if (RowsShown == 0) {
        platform::Beep();
        return;
    }
    PortfolioReports::PrintGridReport(gridReport());
}

// ---- Events ------------------------------------------------------------------------

bool HoldingEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The button strip's events are handled first. The grid takes part in them only when
    // m_gridEndsHighlight is set.
    bool handled = false;
    const bool used = ButtonStripEvent(this, picButtonBar, m_gridEndsHighlight ? grdIncome : nullptr, watched, event,
                                       HighlightedButtonX, [this](int x) { picButtonBar_MouseDown(x); }, handled);
    if (handled)
        return used;
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    const auto type = event->type();
    // Focus into any line edit selects its text, and the event still passes on.
    if (type == QEvent::FocusIn) {
        MiscFunctions::SelectAllText(box);
        return false;
    }
    const auto found = std::find(m_amountBoxes.begin(), m_amountBoxes.end(), box);
    if (found == m_amountBoxes.end())
        return false;
    // A text that is no number stays as typed, for Save to name it.
    if (type == QEvent::FocusOut && MiscFunctions::BoxNumber(box))
        amountBoxLeft(static_cast<int>(found - m_amountBoxes.begin()));
    else if (type == QEvent::KeyPress)
        return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), true);
    return false;
}
