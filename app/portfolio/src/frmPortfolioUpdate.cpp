/*
 * Runs a dialog that lists each priced portfolio row with its market, date and current price, and
 * lets the user set new prices by hand or fill them from the data files for a chosen date. The
 * rows read from the portfolio database are kept in m_rows, and grid row r-1 shows m_rows[r-1]. A
 * QLineEdit laid over the New Price cell does the editing: it is placed by grdUpdate_MouseUp and
 * committed by grdUpdate_LeaveCell when the cell is left, a move is made or Return is pressed.
 * Return writes every row back and records the update date in the program state and the INI file.
 */
#include <portfolio/frmPortfolioUpdate.h>

#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DataFolders.h>
#include <common/MainIni.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/frmCalendar.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

namespace {

constexpr int kButtonWidth = 87;
constexpr int kColumns = 5;
constexpr int kNewPrice = 4;
constexpr const char* kPriceFormat = "0.00####";

// Converts twips to whole screen pixels, rounding to the nearest pixel.
int px(double twips)
{
    return static_cast<int>(std::lround(platform::pixelsFromTwips(twips)));
}

QString q(const std::string& text)
{
    return platform::qt::toQString(text);
}

std::string longDate(int32_t serial)
{
    return CalendarFunctions::FormatDateWithPattern(serial, programState().LongDateFormat);
}

} // namespace

frmPortfolioUpdate::frmPortfolioUpdate(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmPortfolioUpdate");
    setWindowTitle("Update Prices");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Wider than the form's 5790 twips: its date and price columns are too
    // narrow for "25-Mar-2023" and "Current Price" in this font.
    setFixedSize(px(6250), px(6750));
    // Default calendar hook, shown modally; btnDate_Click reads its result from the program state
    // and calls the hook only when it is set, so it can be replaced.
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };

    auto* title = new QLabel("Update Portfolio Prices", this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setGeometry(12, 10, 250, 20);
    (new QLabel("Update To:", this))->setGeometry(12, 40, 70, 22);
    labDate = new QLabel(this);
    labDate->setObjectName("labDate");
    labDate->setFrameShape(QFrame::Box);
    labDate->setAlignment(Qt::AlignCenter);
    labDate->setGeometry(84, 40, 150, 22);
    btnDate = new QPushButton("...", this);
    btnDate->setGeometry(238, 40, 28, 22);
    connect(btnDate, &QPushButton::clicked, this, [this] { btnDate_Click(); });

    picButtonBar = new QLabel(this);
    picButtonBar->setObjectName("picButtonBar");
    picButtonBar->setPixmap(ToolBarFunctions::DrawButtonStripPicture({"Edit Price", "Fill Prices"}, kButtonWidth, 24, false));
    picButtonBar->setGeometry(12, 70, 2 * kButtonWidth, 24);
    picButtonBar->setToolTip("Edit the selected price, or fill every price from the data files");
    picButtonBar->installEventFilter(this);

    grdUpdate = new QTableWidget(this);
    grdUpdate->setObjectName("grdUpdate");
    grdUpdate->setColumnCount(kColumns);
    grdUpdate->setHorizontalHeaderLabels({"Ticker Code", "Market", "Last Updated", "Current Price", "New Price"});
    grdUpdate->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdUpdate->verticalHeader()->hide();
    grdUpdate->verticalHeader()->setDefaultSectionSize(20);
    grdUpdate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUpdate->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[kColumns] = {1200, 700, 1400, 1200, 1200};
    for (int c = 0; c < kColumns; ++c)
        grdUpdate->setColumnWidth(c, px(widths[c]));
    // The width is the 5700 twips of column widths plus 20 pixels, and the height leaves 100
    // pixels above and 50 below for the Return and Cancel buttons.
    grdUpdate->setGeometry(12, 100, px(5700) + 20, height() - 100 - 50);
    grdUpdate->viewport()->installEventFilter(this);
    // m_editRow is 1-based and previousRow is a grid index, hence the +1. When the commit is
    // refused, grdUpdate_LeaveCell moves back with signals blocked, so this handler does not run
    // again.
    connect(grdUpdate, &QTableWidget::currentCellChanged, this, [this](int, int, int previousRow, int previousColumn) {
        // The cell left is committed before the editor moves on.
        if (previousRow + 1 == m_editRow && previousColumn == kNewPrice)
            grdUpdate_LeaveCell();
    });

    // Parented to the viewport so that visualItemRect, given in viewport coordinates, can place it
    // directly over a cell.
    txtEdit = new QLineEdit(grdUpdate->viewport());
    txtEdit->setObjectName("txtEdit");
    txtEdit->setAccessibleName("New Price");
    txtEdit->hide();
    txtEdit->installEventFilter(this);

    btnReturn = new QPushButton("Return", this);
    btnReturn->setToolTip("Save the new prices");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setToolTip("Close without saving");
    btnCancel->setGeometry(width() - 12 - 80, height() - 38, 80, 26);
    btnReturn->setGeometry(btnCancel->x() - 8 - 80, height() - 38, 80, 26);
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);

    // Runs last because it fills labDate and the grid, which must already exist.
    Form_Load();
}

void frmPortfolioUpdate::Form_Load()
{
    ChosenDate = programState().TodaySerial;
    labDate->setText(q(longDate(ChosenDate)));
    Editing = false;
    AutoUpdate = false;
    UpdateGrid();
}

void frmPortfolioUpdate::UpdateGrid()
{
    // Blocking signals keeps the rebuild and the final cell reset from firing the commit handler
    // against rows that are being replaced.
    const QSignalBlocker quiet(grdUpdate);
    grdUpdate->clearContents();
    m_rows = PortfolioPositions::ReadPriceRows(DataBaseDef::sharedDatabases().PortfolioDatabase);
    RowCount = static_cast<int>(m_rows.size());
    // 24 blank padding rows follow the data rows. Items are made for them too, so item() is never
    // null there, and grdUpdate_MouseUp refuses any row above RowCount.
    grdUpdate->setRowCount(RowCount + 24);
    const Qt::Alignment alignments[kColumns] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight,
                                                Qt::AlignRight};
    for (int r = 0; r < grdUpdate->rowCount(); ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(alignments[c] | Qt::AlignVCenter);
            grdUpdate->setItem(r, c, item);
        }
    for (int r = 1; r <= RowCount; ++r) {
        const auto& row = m_rows[static_cast<std::size_t>(r - 1)];
        grdUpdate->item(r - 1, 0)->setText(q(row.code));
        grdUpdate->item(r - 1, 1)->setText(q(row.market));
        grdUpdate->item(r - 1, 3)->setText(q(platform::formatNumber(row.currentPrice.toDouble(), kPriceFormat)));
        grdUpdate->item(r - 1, kNewPrice)->setText(q(row.newPrice));
        showRowDate(r);
    }
    grdUpdate->setCurrentCell(-1, -1);
    // No row is being edited after a reload, so a later cell change commits nothing.
    m_editRow = 0;
}

// Takes a 1-based row, as setCurrentCell does.
void frmPortfolioUpdate::showRowDate(int row)
{
    grdUpdate->item(row - 1, 2)->setText(q(longDate(m_rows[static_cast<std::size_t>(row - 1)].date)));
}

void frmPortfolioUpdate::setCurrentCell(int row, int column)
{
    grdUpdate->setCurrentCell(row - 1, column);
}

void frmPortfolioUpdate::picButtonBar_MouseDown(int x)
{
    // Maps the click x to a button of kButtonWidth pixels: x=50 gives 50/87+1=1 (Edit Price), and
    // x=100 gives 1+1=2 (Fill Prices). A negative x gives 0 and falls to default.
    switch (x >= 0 ? x / kButtonWidth + 1 : 0) {
    case 1:
        if (grdUpdate->currentRow() >= 0) {
            ToggleCellEdit();
        } else {
            platform::Beep();
            platform::MsgBox("You must select an item to edit!", platform::MB_OKOnly | platform::MB_Exclamation,
                             "Invalid Selection");
        }
        break;
    case 2: AutoUpdatePrices(); break;
    default: break;
    }
}

void frmPortfolioUpdate::ToggleCellEdit()
{
    if (Editing) {
        // A refused value leaves the editor open and Editing set, so the user can correct it.
        if (!grdUpdate_LeaveCell())
            return;
        Editing = false;
        txtEdit->hide();
        return;
    }
    // Moves to the New Price column first, because grdUpdate_MouseUp only opens the editor in that
    // column.
    grdUpdate->setCurrentCell(grdUpdate->currentRow(), kNewPrice);
    Editing = true;
    grdUpdate_MouseUp();
}

void frmPortfolioUpdate::grdUpdate_MouseUp()
{
    const int row = grdUpdate->currentRow() + 1;
    // The editor is hidden and no row is tracked for padding rows, other columns, or when edit
    // mode is off.
    if (row < 1 || row > RowCount || grdUpdate->currentColumn() != kNewPrice || !Editing) {
        txtEdit->hide();
        m_editRow = 0;
        return;
    }
    // An editor kept on its row after a refusal keeps the text it refused.
    if (row == m_editRow && txtEdit->isVisible())
        return;
    const QRect cell = grdUpdate->visualItemRect(grdUpdate->item(row - 1, kNewPrice));
    txtEdit->setGeometry(cell);
    txtEdit->setText(grdUpdate->item(row - 1, kNewPrice)->text());
    m_editRow = row;
    txtEdit->show();
    txtEdit->setFocus();
    txtEdit->selectAll();
}

bool frmPortfolioUpdate::grdUpdate_LeaveCell()
{
    const int row = m_editRow;
    if (row < 1 || row > RowCount || !Editing || txtEdit->isHidden())
        return true;
    // When the text is refused, nothing is stored, and the caller sees false and keeps the editor
    // open.
    if (MiscFunctions::RefuseNonNumber({txtEdit})) {
        // The cell left is taken back, for the text to be put right there.
        const QSignalBlocker quiet(grdUpdate);
        grdUpdate->setCurrentCell(row - 1, kNewPrice);
        return false;
    }
    auto& priced = m_rows[static_cast<std::size_t>(row - 1)];
    // The stored text is the formatted number, not the raw input. A row edited by hand takes the
    // chosen update date as its price date.
    priced.newPrice = platform::formatNumber(MiscFunctions::CheckedBoxNumber(txtEdit), kPriceFormat);
    priced.date = ChosenDate;
    grdUpdate->item(row - 1, kNewPrice)->setText(q(priced.newPrice));
    showRowDate(row);
    return true;
}

void frmPortfolioUpdate::MoveEditor(int step)
{
    if (RowCount < 1)
        return;
    // Wraps around both ends. With 5 rows, Down from row 5 gives 6, which becomes 1, and Up from
    // row 1 gives 0, which becomes 5. With no current row (-1), Down goes to row 1 and Up to the
    // last row.
    int row = grdUpdate->currentRow() + 1 + step;
    if (row < 1)
        row = RowCount;
    if (row > RowCount)
        row = 1;
    grdUpdate->setCurrentCell(row - 1, kNewPrice); // commits the cell left
    grdUpdate_MouseUp();
}

void frmPortfolioUpdate::AutoUpdatePrices()
{
    // Falls back to "EOD" when no default data extension is set.
    const std::string extension = programState().DefaultDataExtension.empty() ? "EOD" : programState().DefaultDataExtension;
    for (int r = 1; r <= RowCount; ++r) {
        auto& row = m_rows[static_cast<std::size_t>(r - 1)];
        std::string code = row.code;
        // A code that fails the file-stem check gets "!" added before the path is built.
        if (!DataFileRoutines::IsSafeFileStem(code))
            code += "!";
        const std::string path = DataFileRoutines::GetDataFolderPath(row.market) + code + "." + extension;
        int32_t date = ChosenDate;
        // The date copy is given to the reader, and its value after the call becomes the row's
        // date. Only rows with a positive close are changed; the others keep their current new
        // price and date.
        const float price = DataFileRoutines::ReadCloseOnDate(path, date, false);
        if (price > 0) {
            row.date = date;
            // As the single the file stores reads (34.94, not 34.939999).
            row.newPrice = platform::formatNumber(price, kPriceFormat);
            grdUpdate->item(r - 1, kNewPrice)->setText(q(row.newPrice));
            showRowDate(r);
        }
    }
}

void frmPortfolioUpdate::btnDate_Click()
{
    auto& state = programState();
    state.CalendarStartDate = state.TodaySerial;
    state.CalendarResultDate = 0;
    if (ShowCalendar)
        ShowCalendar();
    // A zero result means no date was picked, and the date falls back to today, not to the date
    // chosen before.
    ChosenDate = state.CalendarResultDate != 0 ? state.CalendarResultDate : state.TodaySerial;
    labDate->setText(q(longDate(ChosenDate)));
}

void frmPortfolioUpdate::btnReturn_Click()
{
    // An open editor is committed first. If its text is refused, nothing is saved and the dialog
    // stays open.
    if (!txtEdit->isHidden()) {
        if (!grdUpdate_LeaveCell())
            return;
        txtEdit->hide();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    const std::string error = PortfolioPositions::WritePrices(database, m_rows);
    // The cursor is restored before any message box is shown.
    QApplication::restoreOverrideCursor();
    if (!error.empty()) {
        platform::Beep();
        platform::MsgBox(error + " error while updating the prices.", platform::MB_OKOnly | platform::MB_Critical,
                         "Portfolio Error");
        return;
    }
    // The update date is chosen from every row's date, with today's serial also passed in, and is
    // stored only when there are rows.
    if (!m_rows.empty()) {
        std::vector<int32_t> dates;
        for (const auto& row : m_rows)
            dates.push_back(row.date);
        const int32_t last = PortfolioPositions::MostCommonPriceDate(dates, programState().TodaySerial);
        PortfolioStore::portfolioState().LastPortfolioUpdate = last;
        MainIni::WriteINI("Last Portfolio Update", std::to_string(last));
    }
    accept();
}

void frmPortfolioUpdate::btnCancel_Click()
{
    reject();
}

void frmPortfolioUpdate::labAutoUpdate_Change()
{
    // Runs only when AutoUpdate is set. Form_Load clears the flag, so a caller must set it after
    // construction. Clearing it first makes the run happen once.
    if (!AutoUpdate)
        return;
    AutoUpdate = false;
    // The form is shown and painted before the file reads, then the prices are saved through the
    // same path as the Return button.
    show();
    repaint();
    QApplication::processEvents();
    AutoUpdatePrices();
    QApplication::processEvents();
    btnReturn_Click();
}

bool frmPortfolioUpdate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picButtonBar && event->type() == QEvent::MouseButtonPress) {
        picButtonBar_MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        return true;
    }
    if (watched == grdUpdate->viewport() && event->type() == QEvent::MouseButtonRelease) {
        grdUpdate_MouseUp();
        // Returns false so the table still handles the release and updates its current cell.
        return false;
    }
    if (watched == txtEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            MoveEditor(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        // Any other key goes to the numeric key filter, whose result decides whether the key is
        // consumed.
        return MiscFunctions::FilterNumericKey(this, key, true);
    }
    return QDialog::eventFilter(watched, event);
}
