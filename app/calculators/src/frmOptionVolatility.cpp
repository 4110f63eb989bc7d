/*
 * Keeps the option database's table of parent codes and volatilities in a modal dialog. The grid
 * is refilled from the store whenever it changes. A hidden panel takes each new code, and a
 * floating line edit, laid over a grid cell, changes a volatility in place. Every write reopens
 * the database through openDatabase and then refills the grid. Edits reach the store through
 * storeEditedCell, which runs when the current cell changes, when the user clicks outside a
 * volatility cell, when Edit is pressed again and on Return. It uses m_editorRow, because by then
 * the grid's current row may already have moved.
 */
#include <calculators/frmOptionVolatility.h>

#include "CalcWindowKit.h"

#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/WebFunctions.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <tqmain/tqmain.h>

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

using namespace calculators::Internal;
using MiscFunctions::CheckedBoxNumber;

// With no parent given, the dialog sits over the main startup window. The controls must exist
// before Form_Load sizes the grid from the cell editor's height and fills it.
frmOptionVolatility::frmOptionVolatility(QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("frmOptionVolatility");
    setWindowTitle("Parent Codes and Volatility");
    setModal(true);
    buildControls();
    Form_Load();
}

void frmOptionVolatility::buildControls()
{
    setFixedSize(px(3585), px(4380));
    Heading(this, "Option Volatility", twipsRect(120, 60, 2200, 300));

    // Mouse events land on the viewport and not on the grid itself, so the filter watches the
    // viewport.
    grdVolatility = new FlexGrid(this, 2);
    grdVolatility->setObjectName("grdVolatility");
    grdVolatility->viewport()->installEventFilter(this);

    const struct {
        const char* caption;
        const char* name;
        QPushButton** button;
    } buttons[] = {{"&Add", "btnAdd", &btnAdd},
                   {"&Edit", "btnEdit", &btnEdit},
                   {"&Delete", "btnDelete", &btnDelete},
                   {"&Look Up", "btnLookUp", &btnLookUp}};
    // The four buttons stack 420 apart: Add at 420, Edit at 840, Delete at 1260, Look Up at 1680.
    int top = 420;
    for (const auto& b : buttons) {
        *b.button = new QPushButton(QString::fromUtf8(b.caption), this);
        (*b.button)->setObjectName(b.name);
        (*b.button)->setGeometry(twipsRect(2460, top, 1000, 345));
        top += 420;
    }
    btnReturn = PictureButton(this, QStyle::SP_DialogOkButton, "btnReturn", "Return");
    btnReturn->setGeometry(twipsRect(2460, 3480, 480, 450));
    btnCancel = PictureButton(this, QStyle::SP_DialogCancelButton, "btnCancel", "Cancel");
    btnCancel->setGeometry(twipsRect(2985, 3480, 480, 450));

    // The panel stays hidden until the first Add click, which shows it over the grid's lower part.
    picAddNew = new QFrame(this);
    picAddNew->setObjectName("picAddNew");
    static_cast<QFrame*>(picAddNew)->setFrameShape(QFrame::Box);
    picAddNew->setAutoFillBackground(true);
    picAddNew->setGeometry(twipsRect(120, 1200, 2240, 1260));
    Caption(picAddNew, "Parent Code", twipsRect(120, 150, 1100, 285));
    txtNewCode = new QLineEdit(picAddNew);
    txtNewCode->setObjectName("txtNewCode");
    txtNewCode->setGeometry(twipsRect(1200, 120, 900, 315));
    Caption(picAddNew, "Volatility Value", twipsRect(120, 630, 1100, 285));
    // The panel's value box starts at 20.000, and each new Add resets it to that.
    txtNewValue = new QLineEdit("20.000", picAddNew);
    txtNewValue->setObjectName("txtNewValue");
    txtNewValue->setAccessibleName("Volatility Value");
    txtNewValue->setAlignment(Qt::AlignRight);
    txtNewValue->setGeometry(twipsRect(1200, 600, 900, 315));
    MakeNumberBox(txtNewValue, true);
    picAddNew->hide();

    // The cell editor is a child of the dialog, not of the grid, so placeEditor shifts each cell's
    // rectangle by the grid's position. Its key filter gives Up and Down to txtEdit_KeyDown.
    txtEdit = new QLineEdit(this);
    txtEdit->setObjectName("txtEdit");
    txtEdit->setAccessibleName("Volatility");
    txtEdit->setAlignment(Qt::AlignRight);
    txtEdit->setFrame(false);
    MakeNumberBox(txtEdit, true);
    txtEdit->installEventFilter(this);
    txtEdit->hide();

    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAdd_Click(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEdit_Click(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDelete_Click(); });
    connect(btnLookUp, &QPushButton::clicked, this, [this] { btnLookUp_Click(); });
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
    // The cell editor's value goes into the cell it lay over before the
    // current cell moves on.
    connect(grdVolatility, &QTableWidget::currentCellChanged, this, [this] { grdVolatility_LeaveCell(); });
}

void frmOptionVolatility::Form_Load()
{
    CenterWindow(static_cast<QWidget*>(this), mainWindowLink().mdiMainStartup);
    grdVolatility->setColumns({1000, 900}, "LR");
    grdVolatility->fitWidthToColumns(260);
    grdVolatility->setGeometry(px(120), px(420), grdVolatility->width(), px(3510));
    // Rows are exactly as tall as the line edit, so the editor covers one cell and no more.
    grdVolatility->verticalHeader()->setMinimumSectionSize(txtEdit->sizeHint().height());
    grdVolatility->verticalHeader()->setDefaultSectionSize(txtEdit->sizeHint().height());
    grdVolatility->setSelectionMode(QAbstractItemView::SingleSelection);
    // Twenty rows show when the store is empty or fails; FillVolatilityGrid only grows this count
    // when it has entries.
    grdVolatility->setRows(20);
    FillVolatilityGrid();
    EditMode = false;
}

bool frmOptionVolatility::openDatabase()
{
    // Each call replaces the held connection with a fresh one, so the result always reflects the
    // latest attempt.
    m_database = OptionTreeStore::OpenConnection();
    return m_database.has_value();
}

void frmOptionVolatility::FillVolatilityGrid()
{
    const bool open = openDatabase();
    grdVolatility->clearCells();
    grdVolatility->setHeadings({"Ticker Code", "Volatility"});
    // The count is reset before any early return, so a failed or empty store leaves no data rows
    // for the editor or the arrow keys to reach.
    VolatilityRowCount = 0;
    if (!open)
        return;
    auto entries = OptionTreeStore::ListVolatilities(*m_database);
    if (!entries) {
        ShowStoreFailure(entries.error());
        return;
    }
    if (entries->empty())
        return;
    // Fifteen blank rows follow the data, so 5 entries give 20 grid rows, with data in rows 1 to
    // 5.
    grdVolatility->setRows(static_cast<int>(entries->size()) + 15);
    int row = 0;
    for (const auto& entry : *entries) {
        ++row;
        grdVolatility->setText(row, 0, entry.Symbol);
        grdVolatility->setText(row, 1, platform::formatNumber(entry.Volatility, "0.000"));
    }
    // The last row written is the count of data rows; rows are numbered from 1, so it equals the
    // number of entries.
    VolatilityRowCount = static_cast<int16_t>(row);
}

void frmOptionVolatility::EnableCommandButtons(bool enabled)
{
    for (QPushButton* button : {btnAdd, btnEdit, btnDelete, btnLookUp, btnReturn, btnCancel})
        button->setEnabled(enabled);
}

void frmOptionVolatility::btnAdd_Click()
{
    // Add works in two clicks: the first opens the panel, and the second stores its entry and
    // closes it.
    if (picAddNew->isHidden()) {
        picAddNew->show();
        picAddNew->raise();
        EnableCommandButtons(false);
        // Add stays enabled as the only way to confirm or leave the panel.
        btnAdd->setEnabled(true);
        txtNewCode->clear();
        SetBoxText(txtNewValue, "20.000");
        txtNewCode->setFocus();
        return;
    }
    const std::string code = platform::text::trim(BoxText(txtNewCode));
    // A blank code skips the check and the store and just closes the panel. A refused value keeps
    // the panel open with its figures as typed.
    if (!code.empty() && refuseVolatility(txtNewValue))
        return;
    if (!code.empty() && openDatabase()) {
        auto added = OptionTreeStore::AddVolatility(*m_database, code, CheckedBoxNumber(txtNewValue));
        if (!added)
            ShowStoreFailure(added.error());
        else if (!*added)
            platform::Beep();
        FillVolatilityGrid();
    }
    picAddNew->hide();
    EnableCommandButtons(true);
}

void frmOptionVolatility::btnDelete_Click()
{
    // The code comes from the first column of the grid's current row, trimmed, and any answer but
    // Yes leaves everything as it was.
    platform::Beep();
    const std::string code = platform::text::trim(grdVolatility->text(grdVolatility->row(), 0));
    if (platform::MsgBox("About to delete " + code + ". Continue?", platform::MB_YesNo | platform::MB_Question,
                         "Delete Volatility") != platform::IDYES)
        return;
    if (openDatabase())
        if (auto deleted = OptionTreeStore::DeleteVolatility(*m_database, code); !deleted)
            ShowStoreFailure(deleted.error());
    // The grid is refilled even when the database failed to open, so it shows what the store now
    // holds.
    FillVolatilityGrid();
}

void frmOptionVolatility::btnEdit_Click()
{
    // Edit toggles: the first click enters edit mode in the volatility column with only Edit
    // enabled, and the second click leaves it.
    if (!EditMode) {
        EnableCommandButtons(false);
        btnEdit->setEnabled(true);
        EditMode = true;
        grdVolatility->setCol(1);
        placeEditor();
        return;
    }
    // A refused value keeps edit mode and the editor open, so the user can correct it.
    if (!storeEditedCell())
        return;
    EditMode = false;
    txtEdit->hide();
    m_editorRow = 0;
    EnableCommandButtons(true);
}

void frmOptionVolatility::placeEditor()
{
    const int row = grdVolatility->row();
    // The editor covers only a data row's volatility cell, and only in edit mode. Headings, blank
    // rows and the code column get nothing.
    if (!EditMode || row < 1 || row > VolatilityRowCount || grdVolatility->col() != 1)
        return;
    const QRect cell = grdVolatility->cellRect(row, 1);
    txtEdit->setGeometry(cell.translated(grdVolatility->pos()));
    txtEdit->setText(QString::fromStdString(grdVolatility->text(row, 1)));
    txtEdit->setFrame(true);
    txtEdit->show();
    txtEdit->raise();
    txtEdit->setFocus();
    // This remembers which row the editor belongs to, so a later store writes there even after the
    // current cell has moved.
    m_editorRow = row;
}

bool frmOptionVolatility::refuseVolatility(QLineEdit* box)
{
    // True means refused. A figure that is no number is refused first, before it is compared with
    // zero.
    if (MiscFunctions::RefuseNonNumber({box}))
        return true;
    // The option windows price nothing with a volatility of 0 or below.
    if (CheckedBoxNumber(box) > 0)
        return false;
    platform::Beep();
    platform::MsgBox("Volatility must be greater then zero.", platform::MB_Critical, "Volatility Error");
    box->setFocus();
    return true;
}

bool frmOptionVolatility::storeEditedCell()
{
    // Only a value the editor shows for a cell is stored: a hidden editor
    // holds nothing the user typed.
    if (!EditMode || txtEdit->isHidden() || m_editorRow < 1 || m_editorRow > VolatilityRowCount)
        return true;
    // A refused value leaves the cell and the table as they were.
    if (refuseVolatility(txtEdit))
        return false;
    // For example, 25 typed into row 3 shows as 25.000 in that row's cell, and it is stored under
    // row 3's trimmed code.
    const double value = CheckedBoxNumber(txtEdit);
    grdVolatility->setText(m_editorRow, 1, platform::formatNumber(value, "0.000"));
    const std::string code = platform::text::trim(grdVolatility->text(m_editorRow, 0));
    if (openDatabase())
        if (auto stored = OptionTreeStore::SetVolatility(*m_database, code, value); !stored)
            ShowStoreFailure(stored.error());
    return true;
}

void frmOptionVolatility::grdVolatility_LeaveCell()
{
    // This runs on every current-cell change, while m_editorRow still names the row being left.
    storeEditedCell();
}

void frmOptionVolatility::grdVolatility_MouseDown(int row, int column)
{
    // Rows arrive numbered from 1, with 0 and column -1 for a press outside any cell. Whatever
    // storeEditedCell answers, the editor is then cleared and hidden.
    if (row < 1 || row > VolatilityRowCount || column != 1) {
        storeEditedCell();
        txtEdit->clear();
        txtEdit->hide();
        m_editorRow = 0;
        // With selection off, a click on a code, heading or blank row selects nothing, and the
        // editor has nowhere to go.
        grdVolatility->setSelectionMode(QAbstractItemView::NoSelection);
    } else {
        grdVolatility->setSelectionMode(QAbstractItemView::SingleSelection);
    }
}

void frmOptionVolatility::grdVolatility_MouseUp()
{
    // On release, the editor moves onto the clicked cell if edit mode is on and the cell is a
    // volatility cell.
    placeEditor();
}

void frmOptionVolatility::txtEdit_KeyDown(int key)
{
    // With no data rows, the wrap below would reach row 0, so the keys do nothing.
    if (VolatilityRowCount < 1)
        return;
    int row = grdVolatility->row();
    // Up and Down wrap around: with 5 data rows, Down on row 5 goes to row 1, and Up on row 1 goes
    // to row 5.
    if (key == Qt::Key_Down)
        row = row >= VolatilityRowCount ? 1 : row + 1;
    else if (key == Qt::Key_Up)
        row = row <= 1 ? VolatilityRowCount : row - 1;
    else
        return;
    // Moving the current cell fires currentCellChanged, which stores the old row before
    // placeEditor moves the editor. The widget counts rows from 0, so grid row n is row n-1.
    grdVolatility->setCurrentCell(row - 1, 1);
    // The view scrolls so the new row shows: row 15 sets the scroll bar to 3.
    if (row > 11)
        grdVolatility->verticalScrollBar()->setValue(row - 12);
    placeEditor();
}

void frmOptionVolatility::btnLookUp_Click()
{
    const std::string address = WebFunctions::GetURL(8);
    const auto answer = platform::InputBox(
        "You are about to access the internet URL below to look up the volatility for a stock. Click 'OK' to "
        "proceed or 'Cancel' to quit.",
        "Look Up Volatility", address);
    // Cancel or a blank address ends the lookup without saving anything.
    if (!answer || platform::text::trim(*answer).empty())
        return;
    if (!WebFunctions::OpenURL(*answer,
                               "There is a problem accessing the URL requested. Try logging onto the internet manually."))
        return;
    // The typed address is remembered only after it opened, under Volatility in the Other URLs
    // section.
    MainIni::ScopedIniSection section("Other URLs");
    MainIni::WriteINI("Volatility", *answer);
}

void frmOptionVolatility::btnReturn_Click()
{
    // A refused edited value keeps the dialog open.
    if (!storeEditedCell())
        return;
    txtEdit->hide();
    accept();
}

void frmOptionVolatility::btnCancel_Click()
{
    // Rows already written to the store stay written; only the editor's unstored text is dropped.
    reject();
}

bool frmOptionVolatility::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdVolatility->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The press position is mapped to a cell and turned into a row numbered from 1, with 0
            // and -1 for empty space.
            const QModelIndex at = grdVolatility->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            grdVolatility_MouseDown(at.isValid() ? at.row() + 1 : 0, at.isValid() ? at.column() : -1);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            grdVolatility_MouseUp();
        }
    } else if (watched == txtEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Up and Down are consumed here, so the line edit never sees them; other keys pass on.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            txtEdit_KeyDown(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
