/*
 * Runs a modal editor for the option series database. A parent-code filter and a call/put filter
 * read series into a grid. A three-button picture strip starts a new record, an edit or a delete,
 * and a floating, draggable panel saves one series. Every write goes through OptionTreeStore and
 * is followed by a fresh read, so the grid and the parent list reflect the database. A hidden
 * section imports a text file, and the update button downloads a replacement database and closes
 * both this window and the best-value window.
 */
#include <calculators/frmOptionTree.h>

#include "CalcWindowKit.h"

#include <calculators/frmOptionBestValue.h>

#include <common/DateFunctions.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/WebFunctions.h>
#include <common/frmCalendar.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/text.h>

#include <tqmain/tqmain.h>

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace calculators::Internal;
using MiscFunctions::CheckedBoxNumber;
using OptionTreeStore::OptionSeries;

namespace {

// These are the width of each strip button and the strip's height, used unconverted as widget
// pixels. picButtonBar_MouseDown maps x to a button as x / 87 + 1, so x = 100 gives 2, which is
// Edit.
constexpr int kTreeButtonWidth = 87;
constexpr int kTreeButtonCount = 3;
constexpr int kTreeBarHeight = 26;

// Two option buttons, one above the other, the first chosen.
std::array<QRadioButton*, 2> optionPair(QWidget* parent, const char* first, const char* second, const QRect& place)
{
    // Both buttons share one plain widget parent, which makes them exclusive with each other but
    // not with other pairs. Callers reach that widget through parentWidget(), as the import
    // choices do.
    auto* group = new QWidget(parent);
    group->setGeometry(place);
    std::array<QRadioButton*, 2> pair{new QRadioButton(first, group), new QRadioButton(second, group)};
    pair[0]->setGeometry(0, 0, place.width(), px(285));
    pair[1]->setGeometry(0, px(300), place.width(), px(285));
    pair[0]->setChecked(true);
    return pair;
}

int32_t dateOfLabel(const QLabel* label)
{
    // A date label holds its date only as text written by LongDate, so the serial is recovered by
    // parsing that text; the mask and separator outputs are dropped.
    std::string text = label->text().toStdString();
    std::string mask;
    int16_t separated = 0;
    return DateFunctions::ParseDateText(text, mask, separated);
}

} // namespace

frmOptionTree::frmOptionTree(QWidget* parent) : QDialog(parent ? parent : mainWindowLink().mdiMainStartup)
{
    setObjectName("frmOptionTree");
    setWindowTitle("Edit Option Tree");
    setModal(true);
    // The calendar and the download are held in function members, which the handlers call. A false
    // result from DownloadUpdate is treated as a cancel.
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    DownloadUpdate = [] { return WebFunctions::DownloadFundamentalsUpdate(); };
    buildControls();
    Form_Load();
}

void frmOptionTree::buildControls()
{
    setFixedWidth(px(5820));
    // Mouse tracking on the dialog, the strip and the grid viewport delivers moves without a
    // button held down. The strip's highlight and its restore both rely on this.
    setMouseTracking(true);
    const QStringList captions{"New", "Edit", "Delete"};
    picButtonBar = new QLabel(this);
    picButtonBar->setObjectName("picButtonBar");
    // The plain strip and the highlighted one (last argument true) are drawn from the same
    // captions, and the highlighted one starts hidden.
    picButtonBar->setPixmap(ToolBarFunctions::DrawButtonStripPicture(captions, kTreeButtonWidth, kTreeBarHeight, false));
    picButtonBar->setGeometry(px(120), px(120), kTreeButtonWidth * kTreeButtonCount, kTreeBarHeight);
    picButtonBar->setMouseTracking(true);
    picButtonBar->installEventFilter(this);
    picMouseOver = new QLabel(this);
    picMouseOver->setObjectName("picMouseOver");
    picMouseOver->setPixmap(ToolBarFunctions::DrawButtonStripPicture(captions, kTreeButtonWidth, kTreeBarHeight, true));
    picMouseOver->hide();
    picSelected = new QLabel(this);
    picSelected->setObjectName("picSelected");
    picSelected->hide();

    cmbParentCode = LabelledList(this, "Parent Codes", "cmbParentCode", twipsRect(120, 660, 1500, 285),
                                 twipsRect(120, 930, 2400, 315));
    cmbDisplayWhat = LabelledList(this, "Display", "cmbDisplayWhat", twipsRect(2760, 660, 1500, 285),
                                  twipsRect(2760, 930, 2820, 315), {"Both Calls and Puts", "Calls Only", "Puts Only"});

    grdOptionTree = new FlexGrid(this, 6);
    grdOptionTree->setObjectName("grdOptionTree");
    grdOptionTree->setMouseTracking(true);
    grdOptionTree->viewport()->setMouseTracking(true);
    grdOptionTree->viewport()->installEventFilter(this);

    imgOfficeUseOnly = new QLabel(this);
    imgOfficeUseOnly->setObjectName("imgOfficeUseOnly");
    imgOfficeUseOnly->setGeometry(twipsRect(30, 6840, 420, 300));
    imgOfficeUseOnly->installEventFilter(this);
    btnUpdate = new QPushButton("&Update Option Tree Data Base File", this);
    btnUpdate->setObjectName("btnUpdate");
    btnUpdate->setGeometry(twipsRect(600, 6840, 3600, 375));
    btnReturn = PictureButton(this, QStyle::SP_DialogOkButton, "btnReturn", "Return");
    btnReturn->setGeometry(twipsRect(4980, 6780, 600, 480));

    optAppendData = optionPair(this, "Append Records to Database", "Replace All Records in Database",
                               twipsRect(120, 7500, 3200, 600));
    btnImport = new QPushButton("&Import", this);
    btnImport->setObjectName("btnImport");
    btnImport->setGeometry(twipsRect(3600, 7560, 1200, 375));
    // The import choices and button stay hidden until the small picture is pressed.
    optAppendData[0]->parentWidget()->hide();
    btnImport->hide();

    picEditBox = new QFrame(this);
    picEditBox->setObjectName("picEditBox");
    picEditBox->setFrameShape(QFrame::Panel);
    picEditBox->setFrameShadow(QFrame::Raised);
    picEditBox->setAutoFillBackground(true);
    picEditBox->setGeometry(twipsRect(150, 1500, 4200, 3540));
    picEditBox->installEventFilter(this);
    Heading(picEditBox, "Enter Option Details", twipsRect(120, 90, 3000, 285));
    txtParentCode = LabelledBox(picEditBox, "Parent Code", "txtParentCode", twipsRect(120, 510, 1400, 285),
                                twipsRect(1560, 480, 1300, 315));
    txtOptionCode = LabelledBox(picEditBox, "Option Code", "txtOptionCode", twipsRect(120, 930, 1400, 285),
                                twipsRect(1560, 900, 1300, 315));
    Caption(picEditBox, "Expiry Date", twipsRect(120, 1350, 1400, 285));
    labExpiryDate = Caption(picEditBox, "", twipsRect(1560, 1320, 1300, 315));
    labExpiryDate->setObjectName("labExpiryDate");
    labExpiryDate->setFrameShape(QFrame::Panel);
    labExpiryDate->setFrameShadow(QFrame::Sunken);
    btnData = new QPushButton("...", picEditBox);
    btnData->setObjectName("btnData");
    btnData->setGeometry(twipsRect(2920, 1320, 340, 315));
    txtStrikePrice = LabelledBox(picEditBox, "Strike Price", "txtStrikePrice", twipsRect(120, 1770, 1400, 285),
                                 twipsRect(1560, 1740, 1300, 315));
    txtStrikePrice->setAlignment(Qt::AlignRight);
    MakeNumberBox(txtStrikePrice, true);
    optOptionType = optionPair(picEditBox, "E.T.O", "Future", twipsRect(120, 2200, 1900, 600));
    optPutCall = optionPair(picEditBox, "Call", "Put", twipsRect(2100, 2200, 1900, 600));
    btnOK = PictureButton(picEditBox, QStyle::SP_DialogOkButton, "btnOK", "OK");
    btnOK->setGeometry(twipsRect(2880, 2940, 540, 450));
    btnCancel = PictureButton(picEditBox, QStyle::SP_DialogCancelButton, "btnCancel", "Cancel");
    btnCancel->setGeometry(twipsRect(3480, 2940, 540, 450));
    // The panel starts hidden. btnCancel_Click parks it at the right edge, and showEditBox brings
    // it back.
    picEditBox->hide();

    // The filter uses focus events on the two code boxes to prefill and select text.
    txtParentCode->installEventFilter(this);
    txtOptionCode->installEventFilter(this);

    connect(cmbDisplayWhat, &QComboBox::currentIndexChanged, this, [this] { cmbDisplayWhat_Click(); });
    connect(cmbParentCode, &QComboBox::currentIndexChanged, this, [this] { cmbParentCode_Click(); });
    connect(btnData, &QPushButton::clicked, this, [this] { btnData_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImport_Click(); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdate_Click(); });
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });
}

void frmOptionTree::Form_Load()
{
    // m_loading blocks cmbDisplayWhat_Click while the combos are filled and set, so the selection
    // is read here only once. At this point no parent is chosen, so the first read uses an empty
    // parent code.
    m_loading = true;
    m_dragging = false;
    BusyCursor busy;
    // The height is fixed here and grows to 8590 when the import section is shown.
    setFixedHeight(px(7980));
    CenterWindow(static_cast<QWidget*>(this), mainWindowLink().mdiMainStartup);
    if (mainWindowLink().mdiMainStartup)
        setWindowIcon(mainWindowLink().mdiMainStartup->windowIcon());
    m_highlightX = -1;
    grdOptionTree->setColumns({1000, 1000, 600, 500, 1100, 1000}, "LLLLRR");
    grdOptionTree->setHeadingHeightTwips(550);
    grdOptionTree->setGeometry(px(120), px(1380), px(5470), px(5280));
    grdOptionTree->setRows(20);

    m_database = OptionTreeStore::OpenConnection();
    OptionDbOpen = m_database.has_value();
    if (OptionDbOpen) {
        if (openSelection())
            FillOptionGrid();
        else
            clearGrid();
        GetParentCodes();
    } else {
        SelectionCount = 0;
        clearGrid();
    }
    cmbDisplayWhat->setCurrentIndex(0);
    m_loading = false;
}

void frmOptionTree::clearGrid()
{
    grdOptionTree->clearCells();
    // Each refill passes through here, so the six headings are rewritten after every clearCells.
    grdOptionTree->setHeadings({"Parent Code", "Option Code", "Opt Type", "Call Put", "Expiry Date", "Strike Price"});
}

OptionTreeStore::SeriesQuery frmOptionTree::GetCriteria() const
{
    // Index 0 is "(All Codes)", so only an index above 0 names a parent. The display index 1 asks
    // for 'C', 2 asks for 'P', and anything else gives 0 for both. For example, the fourth entry
    // with "Puts Only" gives that code and 'P'.
    const std::string parent =
        cmbParentCode->currentIndex() > 0 ? platform::text::trim(cmbParentCode->currentText().toStdString()) : "";
    const char putCall = cmbDisplayWhat->currentIndex() == 1 ? 'C' : cmbDisplayWhat->currentIndex() == 2 ? 'P' : 0;
    return OptionTreeStore::EditorSelection(parent, putCall);
}

bool frmOptionTree::openSelection()
{
    auto selection = OptionTreeStore::ReadSeries(*m_database, GetCriteria());
    // A failed read is reported. Both it and an empty result return false without touching
    // m_selection or SelectionCount, and each caller decides whether to clear them.
    if (!selection) {
        ShowStoreFailure(selection.error());
        return false;
    }
    if (selection->empty())
        return false;
    m_selection = std::move(*selection);
    SelectionCount = static_cast<int32_t>(m_selection.size());
    return true;
}

void frmOptionTree::showSelection()
{
    if (openSelection()) {
        FillOptionGrid();
    } else {
        SelectionCount = 0;
        m_selection.clear();
        clearGrid();
    }
}

void frmOptionTree::FillOptionGrid()
{
    BusyCursor busy;
    clearGrid();
    grdOptionTree->setRows(SelectionCount + 20);
    int row = 0;
    for (const OptionSeries& s : m_selection) {
        ++row;
        // Each row keeps the series ID as row data, which edit and delete read back.
        grdOptionTree->setRowData(row, s.ID);
        grdOptionTree->setText(row, 0, s.ParentCode);
        grdOptionTree->setText(row, 1, s.OptionCode);
        // EditOptionRecord reads these texts back by their first letter: 'E' for E.T.O and 'C' for
        // Call. A PutCall that does not start with 'C', including an empty one, shows as Put.
        grdOptionTree->setText(row, 2, s.OptionType == 1 ? "Future" : "E.T.O");
        grdOptionTree->setText(row, 3, s.PutCall.rfind('C', 0) == 0 ? "Call" : "Put");
        grdOptionTree->setText(row, 4, LongDate(s.ExpiryDate));
        grdOptionTree->setText(row, 5, platform::formatNumber(s.StrikePrice, "0.00#"));
    }
}

void frmOptionTree::GetParentCodes()
{
    // m_filling keeps the signals from clear, add and setCurrentIndex from rereading the
    // selection. A failed or empty read leaves the old list in place, and the index then returns
    // to 0 if the list has items.
    m_filling = true;
    auto codes = OptionTreeStore::ParentCodes(*m_database);
    if (codes && !codes->empty()) {
        cmbParentCode->clear();
        cmbParentCode->addItem("(All Codes)");
        for (const std::string& code : *codes)
            cmbParentCode->addItem(QString::fromStdString(code));
    }
    cmbParentCode->setCurrentIndex(cmbParentCode->count() > 0 ? 0 : -1);
    m_filling = false;
}

void frmOptionTree::cmbDisplayWhat_Click()
{
    // Both combos end here. Nothing is read while the form loads or without a database.
    if (m_loading || !OptionDbOpen)
        return;
    showSelection();
}

void frmOptionTree::cmbParentCode_Click()
{
    if (!m_filling)
        cmbDisplayWhat_Click();
}

void frmOptionTree::picButtonBar_MouseDown(int x)
{
    // With 87-pixel buttons, x 0–86 gives New, 87–173 gives Edit and 174–260 gives Delete; a
    // larger x falls to default. Edit and Delete only beep when the grid lists nothing.
    switch (x / kTreeButtonWidth + 1) {
    case 1: NewOptionRecord(); break;
    case 2:
        if (SelectionCount > 0)
            EditOptionRecord();
        else
            platform::Beep();
        break;
    case 3:
        if (SelectionCount > 0)
            DeleteOptionRecords();
        else
            platform::Beep();
        break;
    default: break;
    }
}

void frmOptionTree::picButtonBar_MouseMove(int x)
{
    ToolBarFunctions::HighlightButtonBar(this, static_cast<float>(x), kTreeButtonWidth, kTreeButtonCount,
                                         m_highlightX);
}

void frmOptionTree::showEditBox()
{
    // The panel returns to x 150 at its current y, because a cancel parks it at the right edge.
    // Raising it keeps it above the grid.
    picEditBox->move(px(150), picEditBox->y());
    picEditBox->raise();
    picEditBox->show();
    txtParentCode->setFocus();
}

void frmOptionTree::NewOptionRecord()
{
    txtParentCode->clear();
    txtOptionCode->clear();
    txtStrikePrice->clear();
    labExpiryDate->clear();
    // An ID of 0 tells btnOK_Click to add a record. The radio buttons keep their last choice.
    EditRecordId = 0;
    showEditBox();
}

void frmOptionTree::EditOptionRecord()
{
    const int row = grdOptionTree->row();
    // The panel is filled from the current row's shown text. btnOK_Click parses the expiry back
    // from the label.
    SetBoxText(txtParentCode, grdOptionTree->text(row, 0));
    SetBoxText(txtOptionCode, grdOptionTree->text(row, 1));
    optOptionType[grdOptionTree->text(row, 2).rfind('E', 0) == 0 ? 0 : 1]->setChecked(true);
    optPutCall[grdOptionTree->text(row, 3).rfind('C', 0) == 0 ? 0 : 1]->setChecked(true);
    labExpiryDate->setText(QString::fromStdString(grdOptionTree->text(row, 4)));
    SetBoxText(txtStrikePrice, grdOptionTree->text(row, 5));
    EditRecordId = grdOptionTree->rowData(row);
    showEditBox();
}

void frmOptionTree::txtParentCode_LostFocus()
{
    // Each time the parent box loses the focus, the option code is reset to the trimmed parent
    // code, ready for txtOptionCode_GotFocus.
    txtOptionCode->setText(txtParentCode->text().trimmed());
}

void frmOptionTree::txtOptionCode_GotFocus()
{
    // For the code BHPXYZ, characters 3 to 5 (XYZ) are selected. A code of exactly three
    // characters just puts the cursor at its end, and a shorter one selects nothing.
    const int length = static_cast<int>(txtOptionCode->text().size());
    // Typing replaces what follows the parent code.
    if (length >= 3)
        txtOptionCode->setSelection(3, length - 3);
}

void frmOptionTree::btnData_Click()
{
    auto& state = programState();
    // The calendar opens on the date already shown. Unlike the calculator's buttons, a cancel here
    // clears the label.
    state.CalendarStartDate = dateOfLabel(labExpiryDate);
    ShowCalendar();
    if (state.CalendarResultDate != 0)
        labExpiryDate->setText(QString::fromStdString(LongDate(state.CalendarResultDate)));
    else
        labExpiryDate->clear();
}

bool frmOptionTree::refuseIncompleteRow()
{
    // The checks run in order: a strike that is no number, then a missing date, then a strike of
    // zero or below. Only the first failure is reported.
    if (MiscFunctions::RefuseNonNumber({txtStrikePrice}))
        return true;
    // An option without an expiry or a strike price cannot be priced, and
    // the option windows would list it under 30-Dec-1899.
    const char* refusal = dateOfLabel(labExpiryDate) <= 0 ? "All date fields must be entered."
                          : CheckedBoxNumber(txtStrikePrice) <= 0 ? "A valid strike price has not been added."
                                                           : nullptr;
    if (!refusal)
        return false;
    platform::Beep();
    platform::MsgBox(refusal, platform::MB_Critical, "Date Error");
    return true;
}

void frmOptionTree::btnOK_Click()
{
    if (refuseIncompleteRow())
        return;
    {
        BusyCursor busy;
        OptionSeries s;
        s.ID = EditRecordId;
        s.ParentCode = platform::text::trim(BoxText(txtParentCode));
        s.OptionCode = platform::text::trim(BoxText(txtOptionCode));
        s.StrikePrice = CheckedBoxNumber(txtStrikePrice);
        s.ExpiryDate = dateOfLabel(labExpiryDate);
        // PutCall is stored as the one letter C or P, and OptionType as 0 for E.T.O or 1 for
        // Future, matching what FillOptionGrid shows.
        s.PutCall = std::string(1, optPutCall[0]->isChecked() ? 'C' : 'P');
        s.OptionType = optOptionType[0]->isChecked() ? 0 : 1;
        if (OptionDbOpen) {
            platform::db::Status saved = platform::db::Status::success();
            // An ID of zero or below adds a record. Otherwise UpdateSeries either fails with a
            // status or succeeds with false when no row has that ID.
            if (EditRecordId <= 0) {
                saved = OptionTreeStore::AddSeries(*m_database, s);
            } else if (auto updated = OptionTreeStore::UpdateSeries(*m_database, s); !updated) {
                saved = updated.status();
            } else if (!*updated) {
                // The row is gone: nothing is written to another.
                platform::Beep();
            }
            if (!saved)
                ShowStoreFailure(saved.error());
            // The grid and the parent list are refreshed only when the reread finds rows. The
            // panel then closes, even after a failure.
            if (openSelection()) {
                GetParentCodes();
                FillOptionGrid();
            }
        }
    }
    btnCancel_Click();
}

void frmOptionTree::btnCancel_Click()
{
    picEditBox->hide();
    // Besides hiding the panel, this moves it to x = width(), just past the dialog's right edge.
    picEditBox->move(width(), picEditBox->y());
}

void frmOptionTree::DeleteOptionRecords()
{
    if (!OptionDbOpen)
        return;
    platform::Beep();
    if (platform::MsgBox("About to delete the selected records, Continue?", platform::MB_YesNo | platform::MB_Question,
                         "Delete Selected Records") != platform::IDYES)
        return;
    // Rows between the current row and the selection end are taken in either order. Selecting from
    // row 7 up to row 3, for example, deletes rows 3 to 7.
    const int first = std::min(grdOptionTree->row(), grdOptionTree->rowSel());
    const int last = std::max(grdOptionTree->row(), grdOptionTree->rowSel());
    {
        platform::db::Transaction transaction(*m_database);
        platform::db::Status deleted = platform::db::Status::success();
        // Rows without a positive ID, such as spare rows, are skipped. The loop stops at the first
        // failed delete, and then the commit is not made.
        for (int row = first; row <= last && deleted; ++row)
            if (const int64_t id = grdOptionTree->rowData(row); id > 0)
                deleted = OptionTreeStore::DeleteSeries(*m_database, id);
        if (deleted)
            deleted = transaction.commit();
        if (!deleted)
            ShowStoreFailure(deleted.error());
    }
    showSelection();
    GetParentCodes();
}

void frmOptionTree::imgOfficeUseOnly_Click()
{
    // This grows the window from 7980 to 8590 so the import section fits.
    setFixedHeight(px(8590));
    optAppendData[0]->parentWidget()->show();
    btnImport->show();
}

void frmOptionTree::btnImport_Click()
{
    // The busy cursor is optional so that it can be ended before each message box. The early
    // return without a database ends it when the scope exits.
    std::optional<BusyCursor> busy(std::in_place);
    if (!OptionDbOpen)
        return;
    const std::string path = OptionTreeStore::ImportFilePath();
    const std::string named = OptionTreeStore::ImportFileMessagePath();
    if (!platform::fileExists(path)) {
        busy.reset();
        platform::Beep();
        platform::MsgBox("The text file " + named + " is missing.", platform::MB_Critical, "Missing Text File");
        return;
    }
    const bool replaceAll = optAppendData[1]->isChecked();
    if (replaceAll) {
        platform::Beep();
        if (platform::MsgBox("About to replace ALL data in the data base, Continue?",
                             platform::MB_YesNo | platform::MB_Question, "Delete Selected Records") != platform::IDYES)
            return;
    }
    auto imported = OptionTreeStore::ImportFile(*m_database, path, replaceAll);
    // This also covers an import that ran but added no rows.
    if (!imported || imported->Added == 0) {
        // Nothing was added and nothing changed; the lines it refused say why.
        const std::string refused = imported ? OptionTreeStore::RefusalReport(*imported) : std::string();
        busy.reset();
        platform::Beep();
        platform::MsgBox("There is an error in text file " + named + "." + (refused.empty() ? "" : "\r\n\r\n" + refused),
                         platform::MB_Critical, "Error in File");
        return;
    }
    // A replace clears the grid first, so if the reread finds nothing the grid still shows only
    // headings.
    if (replaceAll)
        clearGrid();
    if (openSelection()) {
        FillOptionGrid();
    } else {
        SelectionCount = 0;
        m_selection.clear();
    }
    busy.reset();
    platform::Beep();
    platform::MsgBox(OptionTreeStore::ImportReport(*imported), platform::MB_Information, "Information");
}

void frmOptionTree::btnUpdate_Click()
{
    // Cancelled, the user goes on editing here.
    if (!DownloadUpdate())
        return;
    // The update replaces the database file: the best-value window lets go
    // of it, and so does this window.
    if (frmOptionBestValue* bestValue = frmOptionBestValue::openWindow())
        bestValue->close();
    // accept goes through done, whose Form_Unload resets m_database.
    accept();
}

void frmOptionTree::btnReturn_Click()
{
    accept();
}

void frmOptionTree::Form_Unload()
{
    // The flag makes any second call do nothing.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_selection.clear();
    m_database.reset();
}

void frmOptionTree::done(int result)
{
    // QDialog's accept and reject both end in done, so every way of closing the dialog unloads it
    // here.
    Form_Unload();
    QDialog::done(result);
}

bool frmOptionTree::eventFilter(QObject* watched, QEvent* event)
{
    // mouseAt is only called for mouse event types, where the cast holds. The positions it gives
    // are relative to the watched widget.
    const auto mouseAt = [event] { return static_cast<QMouseEvent*>(event)->position().toPoint(); };
    if (watched == picButtonBar) {
        if (event->type() == QEvent::MouseMove)
            picButtonBar_MouseMove(mouseAt().x());
        else if (event->type() == QEvent::MouseButtonPress)
            picButtonBar_MouseDown(mouseAt().x());
    } else if (watched == grdOptionTree->viewport() && event->type() == QEvent::MouseMove) {
        ToolBarFunctions::RestoreButtonBar(this, m_highlightX);
    } else if (watched == imgOfficeUseOnly && event->type() == QEvent::MouseButtonPress) {
        imgOfficeUseOnly_Click();
    } else if (watched == txtParentCode) {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, txtParentCode, [this] { txtParentCode->selectAll(); });
        else if (event->type() == QEvent::FocusOut)
            txtParentCode_LostFocus();
    } else if (watched == txtOptionCode && event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, txtOptionCode, [this] { txtOptionCode_GotFocus(); });
    } else if (watched == picEditBox) {
        // The edit box moves with the mouse held down on it.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (!m_dragging) {
                m_dragging = true;
                // The press point is kept inside the panel. Each move shifts the panel by the
                // cursor's offset from that point, so the grabbed point stays under the cursor:
                // pressing at (10,10) and moving to (15,12) shifts the panel by (5,2).
                m_dragStart = mouseAt();
            }
            break;
        case QEvent::MouseMove:
            if (m_dragging)
                picEditBox->move(picEditBox->pos() + mouseAt() - m_dragStart);
            break;
        case QEvent::MouseButtonRelease: m_dragging = false; break;
        default: break;
        }
    }
    // Every event also goes on to QDialog, so the watched widgets still receive their own events.
    return QDialog::eventFilter(watched, event);
}

void frmOptionTree::mouseMoveEvent(QMouseEvent* event)
{
    // Moves over the dialog itself, outside the strip, restore the plain strip picture, as moves
    // over the grid do.
    ToolBarFunctions::RestoreButtonBar(this, m_highlightX);
    QDialog::mouseMoveEvent(event);
}
