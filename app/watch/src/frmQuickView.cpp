/*
 * Shows a quick-view board of stocks. A list file from the quick-view folder is parsed into rows,
 * priced through DataFileRoutines, and drawn fifteen rows at a time into a fixed grid of labels,
 * with an up, down or steady arrow per row and advance/decline counts below. The QuickViewBoard
 * helpers handle reading, pricing and text rules, while frmQuickView owns the widgets and the
 * state they share: QuickViewRows, LastRow (index of the last priced row, -1 when none), the
 * visible-slot tags and the selected name cell. A static pointer keeps at most one window open,
 * and scrolling, sorting and the code-only box all redraw through DrawRows. Show Charts and Edit
 * hand rows out through program-wide hand-over structures.
 */
#include <watch/frmQuickView.h>

#include <watch/SelectionLists.h>
#include <watch/frmSelectStocks.h>

#include <common/DataFolders.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <tqmain/tqmain.h>

#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include "WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace paths = platform::paths;
using platform::qt::fromQString;
using platform::qt::toQString;
using platform::text::trim;

namespace QuickViewBoard {

namespace {

std::string cutAtNul(const std::string& text)
{
    // With no NUL, find returns npos and substr keeps the whole string; otherwise everything from
    // the first NUL on is dropped.
    return text.substr(0, text.find('\0'));
}

} // namespace

std::optional<std::vector<QuickViewRow>> ReadListRows(const std::string& path)
{
    // Files under 10 bytes count as unreadable, the same as a failed read, so callers see one
    // error path.
    if (platform::fileSize(path) < 10)
        return std::nullopt;
    const auto text = platform::readTextFile(path);
    if (!text)
        return std::nullopt;
    auto entries = SelectionLists::ParseListText(*text);
    // Entries past kMaxRows are dropped silently, not reported.
    if (entries.size() > std::size_t(kMaxRows))
        entries.resize(std::size_t(kMaxRows));
    // Only Code and Market are filled here; prices come later from PriceRows.
    std::vector<QuickViewRow> rows(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        rows[i].Code = entries[i].FileName;
        rows[i].Market = entries[i].Market;
    }
    return rows;
}

int16_t PriceRows(std::vector<QuickViewRow>& rows, Counts& counts)
{
    // Counts are zeroed first so the totals cover only this call, and an empty list returns -1
    // with zero counts.
    counts = Counts{};
    if (rows.empty())
        return -1;
    for (int i = 0; i < int(rows.size()); ++i)
        DataFileRoutines::FillQuickViewRow(rows, i, counts.Up, counts.Down, counts.Steady);
    // Rows that could not be priced are dropped and the index of the last remaining row comes
    // back; a return of -1 casts to the largest size_t, which plus one wraps to zero and empties
    // the vector.
    const int16_t last = DataFileRoutines::DropUnpricedQuickViewRows(rows, int16_t(rows.size() - 1));
    rows.resize(std::size_t(last) + 1);
    return last;
}

std::string NameCell(const QuickViewRow& row, bool codeOnly)
{
    // Name and Code may carry NUL padding, so both are cut at the first NUL and trimmed before
    // use.
    const std::string name = trim(cutAtNul(row.Name));
    // The untouched Code is shown when the name is blank or code-only mode is on.
    if (name.empty() || codeOnly)
        return row.Code;
    // Example: name "Acme Holdings" and code "ACM " give "Acme Holdings - (ACM)"; longer names are
    // cut to 32 characters.
    return platform::text::leftChars(name, 32) + " - (" + trim(cutAtNul(row.Code)) + ")";
}

int ScrollMaximum(int lastRow)
{
    // Example: last row 20 gives 6, so scroll value 6 shows rows 6 to 20; below 14 the last row
    // itself is returned, and -1 gives -1, which callers raise to 0.
    return lastRow >= 14 ? lastRow - 14 : lastRow;
}

int ArrowOf(const std::string& changeText)
{
    // Only the leading number of the text counts, so the arrow follows the change as printed; in
    // DrawRows that is the three-decimal text.
    const double change = platform::text::leadingNumber(changeText);
    return change > 0 ? 1 : change < 0 ? -1 : 0;
}

std::string RowDataFile(const QuickViewRow& row)
{
    const std::string code = trim(cutAtNul(row.Code));
    // A code that is not a plain file name yields an empty path rather than being joined to the
    // data folder.
    if (!platform::paths::isPlainName(code))
        return {};
    return DataFileRoutines::GetDataFolderPath(row.Market) + code;
}

} // namespace QuickViewBoard

using QuickViewBoard::ArrowOf;
using QuickViewBoard::Counts;
using QuickViewBoard::NameCell;
using QuickViewBoard::PriceRows;
using QuickViewBoard::QuickViewRow;
using QuickViewBoard::ReadListRows;
using QuickViewBoard::RowDataFile;
using QuickViewBoard::ScrollMaximum;
using QuickViewBoard::kVisibleRows;

namespace {

constexpr int kBoardRowHeight = 20;
constexpr int kBoardTop = 84;
// Left edge and width of the name, last price, change and percentage columns; every row slot
// places its four labels at these positions.
constexpr std::array<int, 4> kBoardColumnX{8, 262, 352, 442};
constexpr std::array<int, 4> kBoardColumnWidth{250, 84, 84, 76};
constexpr int kBoardArrowX = 524;

QPointer<frmQuickView>& quickViewWindow()
{
    // QPointer clears itself when the window is destroyed, so this holds the one open quick view
    // or null.
    static QPointer<frmQuickView> window;
    return window;
}

// The arrows: up (green), down (red), unchanged (grey bar), blank.
QPixmap boardArrowPicture(int kind)
{
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    // Kind 1 and -1 draw the up and down triangles, 2 gives the transparent blank, and any other
    // value, 0 included, draws the bar.
    if (kind == 2)
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (kind == 1) {
        painter.setBrush(QColor(0, 160, 0));
        painter.drawPolygon(QPolygon({QPoint(7, 1), QPoint(13, 12), QPoint(1, 12)}));
    } else if (kind == -1) {
        painter.setBrush(QColor(220, 0, 0));
        painter.drawPolygon(QPolygon({QPoint(1, 2), QPoint(13, 2), QPoint(7, 13)}));
    } else {
        painter.setBrush(QColor(0, 0, 200));
        painter.drawRect(1, 5, 12, 4);
    }
    return picture;
}

QPixmap boardSortPicture()
{
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(64, 64, 64));
    painter.drawPolygon(QPolygon({QPoint(6, 0), QPoint(11, 5), QPoint(1, 5)}));
    painter.drawPolygon(QPolygon({QPoint(1, 7), QPoint(11, 7), QPoint(6, 12)}));
    return picture;
}

} // namespace

frmQuickView::frmQuickView(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Registering here lets ShowQuickView find this window; WA_DeleteOnClose makes closing destroy
    // it.
    quickViewWindow() = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quick View of the Market"));
    // Controls must exist before Form_Load fills the combo boxes and loads the first list.
    buildControls();
    Form_Load();
}

frmQuickView::~frmQuickView()
{
    // Cleared only if it still points at this window, so a newer window's registration survives.
    if (quickViewWindow() == this)
        quickViewWindow() = nullptr;
}

frmQuickView* frmQuickView::openWindow()
{
    return quickViewWindow().data();
}

frmQuickView* frmQuickView::ShowQuickView(QWidget* parent)
{
    // An existing window is restored, raised and focused instead of making a second one.
    if (frmQuickView* window = openWindow()) {
        window->showNormal();
        window->raise();
        window->activateWindow();
        return window;
    }
    auto* window = new frmQuickView(parent);
    window->show();
    return window;
}

void frmQuickView::buildControls()
{
    setFixedSize(566, 470);
    Label1[1] = new QLabel(QStringLiteral("Files List:-"), this);
    Label1[1]->setGeometry(8, 10, 70, 20);
    cmbFileList = new QComboBox(this);
    cmbFileList->setGeometry(80, 8, 200, 24);
    connect(cmbFileList, QOverload<int>::of(&QComboBox::activated), this, [this] { cmbFileList_Click(); });
    chkShowByCode = new QCheckBox(QStringLiteral("Show Code Only"), this);
    chkShowByCode->setGeometry(300, 10, 130, 20);
    connect(chkShowByCode, &QCheckBox::clicked, this, [this] { chkShowByCode_Click(); });
    btnCancel = new QPushButton(QStringLiteral("Close"), this);
    btnCancel->setGeometry(476, 6, 80, 28);
    connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });

    Label1[0] = new QLabel(QStringLiteral("  Last Price           Change          Percentage"), this);
    Label1[0]->setGeometry(kBoardColumnX[1], 44, 260, 18);
    const QPixmap sort = boardSortPicture();
    const std::array<int, 4> sortX{8, 262 + 62, 352 + 62, 442 + 58};
    for (std::size_t c = 0; c < imgSort.size(); ++c) {
        imgSort[c] = new QLabel(this);
        imgSort[c]->setPixmap(sort);
        imgSort[c]->setAlignment(Qt::AlignCenter);
        imgSort[c]->setGeometry(sortX[c], 62, 18, 18);
        imgSort[c]->setToolTip(QStringLiteral("Sort"));
        // Presses on the sort pictures reach imgSort_MouseDown and imgSort_MouseUp through
        // eventFilter.
        imgSort[c]->installEventFilter(this);
    }
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    for (int line = 0; line < kVisibleRows; ++line) {
        const int y = kBoardTop + line * kBoardRowHeight;
        for (int c = 0; c < 4; ++c) {
            auto* cell = new QLabel(this);
            cell->setFont(font);
            cell->setGeometry(kBoardColumnX[std::size_t(c)], y, kBoardColumnWidth[std::size_t(c)], kBoardRowHeight - 1);
            cell->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            cell->setAutoFillBackground(true);
            cell->installEventFilter(this);
            // Cells are stored row by row, four per slot, so slot k's name cell is 4*k and index %
            // 4 gives the column.
            labViewList[std::size_t(line * 4 + c)] = cell;
        }
        imgMovement[std::size_t(line)] = new QLabel(this);
        imgMovement[std::size_t(line)]->setGeometry(kBoardArrowX, y + 2, 14, 14);
        imgMovement[std::size_t(line)]->setPixmap(boardArrowPicture(2));
    }
    // Runs after the grid exists because it restyles each slot's name cell.
    clearRowSelection();
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setGeometry(544, kBoardTop, 16, kVisibleRows * kBoardRowHeight);
    // The range stays empty until a list is loaded.
    VScroll1->setRange(0, 0);
    // Moving the bar redraws from its value; the m_drawing guard in DrawRows stops nested redraws.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    const int footer = kBoardTop + kVisibleRows * kBoardRowHeight + 10;
    Label3 = new QLabel(
        QStringLiteral(" Advanced/Declined Analysis:  Number Up                 Number Down                   Number Steady"),
        this);
    Label3->setGeometry(8, footer, 550, 18);
    const std::array<int, 3> countX{196, 330, 480};
    for (std::size_t i = 0; i < labAdvDec.size(); ++i) {
        labAdvDec[i] = new QLabel(QStringLiteral("0"), this);
        labAdvDec[i]->setGeometry(countX[i], footer + 18, 60, 18);
    }
    Label2 = new QLabel(QStringLiteral("Attach Style Sheet"), this);
    Label2->setGeometry(8, footer + 46, 120, 20);
    cmbStyleSheet = new QComboBox(this);
    cmbStyleSheet->setGeometry(126, footer + 44, 200, 24);
    btnShowCharts = new QPushButton(QStringLiteral("&Show Charts"), this);
    btnShowCharts->setGeometry(346, footer + 42, 100, 28);
    BtnEditList = new QPushButton(QStringLiteral("&Edit"), this);
    BtnEditList->setGeometry(456, footer + 42, 100, 28);
    connect(btnShowCharts, &QPushButton::clicked, this, [this] { btnShowCharts_Click(); });
    connect(BtnEditList, &QPushButton::clicked, this, [this] { BtnEditList_Click(); });
}

void frmQuickView::Form_Load()
{
    ProgramState& state = programState();
    // Centering happens only when the main window link is set.
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        CenterWindow(static_cast<QWidget*>(this), main);
    setWindowTitle(toQString(state.ProductName + " Quick Viewer"));

    state.QuickViewFileCount = DataFileRoutines::GetSortedFileList(
        state.QuickViewFileNames, paths::join(state.Settings.QuickViewFolder, "*.QCV"), 0);
    if (state.QuickViewFileCount > 0) {
        // File names are read from index 1 up to the count, also bounded by the vector's size.
        for (int i = 1; i <= state.QuickViewFileCount && std::size_t(i) < state.QuickViewFileNames.size(); ++i)
            cmbFileList->addItem(toQString(trim(state.QuickViewFileNames[std::size_t(i)])));
        cmbFileList->setCurrentIndex(0);
        // The first file is loaded straight away.
        cmbFileList_Click();
    }

    // Entry 0 means no style sheet, so combo index i lines up with style sheet name i.
    cmbStyleSheet->addItem(QStringLiteral("No Style Sheet Attached"));
    for (int i = 1; i <= state.StyleSheetCount && std::size_t(i) < state.StyleSheetNames.size(); ++i)
        cmbStyleSheet->addItem(toQString(trim(state.StyleSheetNames[std::size_t(i)])));
    if (state.StyleSheetCount < 1) {
        cmbStyleSheet->setCurrentIndex(0);
    } else {
        // A saved choice beyond the current count falls back to the first sheet, and the clamp
        // keeps the index inside the combo.
        if (state.LastStyleSheetChoice > state.StyleSheetCount)
            state.LastStyleSheetChoice = 1;
        cmbStyleSheet->setCurrentIndex(std::clamp<int>(state.LastStyleSheetChoice, 0, cmbStyleSheet->count() - 1));
    }
}

void frmQuickView::showCounts(const Counts& counts)
{
    labAdvDec[0]->setText(QString::number(counts.Up));
    labAdvDec[1]->setText(QString::number(counts.Down));
    labAdvDec[2]->setText(QString::number(counts.Steady));
}

void frmQuickView::cmbFileList_Click()
{
    // LastRow is -1 while loading, so if reading fails, sorting and Show Charts stay inactive.
    LastRow = -1;
    clearRowSelection();
    const std::string path =
        paths::resolve(paths::join(programState().Settings.QuickViewFolder, trim(fromQString(cmbFileList->currentText()))));
    WatchInternal::WaitCursor(true);
    auto rows = ReadListRows(path);
    if (!rows) {
        // The cursor is restored before the error box appears.
        WatchInternal::WaitCursor(false);
        platform::Beep();
        platform::MsgBox("Error reading " + path, platform::MB_Critical, "Quick View Error");
        return;
    }
    QuickViewRows = std::move(*rows);
    Counts counts;
    LastRow = PriceRows(QuickViewRows, counts);
    showCounts(counts);
    // The maximum is held at 0 or more, since ScrollMaximum gives -1 for an empty board.
    VScroll1->setRange(0, std::max(ScrollMaximum(LastRow), 0));
    DrawRows(0);
    WatchInternal::WaitCursor(false);
}

std::string frmQuickView::cellText(int index) const
{
    return fromQString(labViewList[std::size_t(index)]->text());
}

void frmQuickView::DrawRows(int first)
{
    // Setting the scroll range or value can emit valueChanged during a redraw; the flag makes such
    // nested calls return at once.
    if (m_drawing)
        return;
    m_drawing = true;
    for (QLabel* cell : labViewList)
        cell->clear();
    // m_tags maps each visible name cell to its row in QuickViewRows; -1 marks a blank slot, which
    // btnShowCharts_Click skips.
    m_tags.fill(-1);
    for (std::size_t k = 0; k < imgMovement.size(); ++k) {
        imgMovement[k]->setPixmap(boardArrowPicture(2));
        m_arrows[k] = 2;
    }
    const int maximum = ScrollMaximum(LastRow);
    // Example: LastRow 20 gives maximum 6, so first may range up to 20 and first 6 draws rows 6 to
    // 20 into slots 0 to 14.
    first = std::clamp(first, 0, std::max(maximum + 14, 0));
    const int last = std::min({LastRow, first + 14, maximum + 14});
    const bool codeOnly = chkShowByCode->isChecked();
    for (int i = first; i <= last && i < int(QuickViewRows.size()); ++i) {
        const QuickViewRow& row = QuickViewRows[std::size_t(i)];
        const int k = i - first;
        labViewList[std::size_t(4 * k)]->setText(toQString(NameCell(row, codeOnly)));
        // Only name-cell slots are tagged, since only those can be selected.
        m_tags[std::size_t(4 * k)] = i;
        labViewList[std::size_t(4 * k + 1)]->setText(
            QString::fromLatin1(platform::fixedNumber(double(row.LastClose), 2)));
        const std::string change = platform::fixedNumber(double(row.Change), 3);
        labViewList[std::size_t(4 * k + 2)]->setText(QString::fromLatin1(change));
        labViewList[std::size_t(4 * k + 3)]->setText(
            QString::fromLatin1(platform::fixedNumber(double(row.ChangeRatio) * 100, 2)));
        const int arrow = ArrowOf(change);
        m_arrows[std::size_t(k)] = arrow;
        imgMovement[std::size_t(k)]->setPixmap(boardArrowPicture(arrow));
    }
    m_drawing = false;
}

void frmQuickView::VScroll1_Change()
{
    DrawRows(VScroll1->value());
}

void frmQuickView::chkShowByCode_Click()
{
    // Returning to the top keeps the scroll bar and the drawn rows in step.
    VScroll1->setValue(0);
    DrawRows(0);
}

void frmQuickView::imgSort_MouseDown(int column)
{
    // The box frame marks the picture as pressed until the button is released.
    imgSort[std::size_t(column)]->setFrameStyle(QFrame::Box | QFrame::Plain);
}

void frmQuickView::imgSort_MouseUp(int column)
{
    imgSort[std::size_t(column)]->setFrameStyle(QFrame::NoFrame);
    if (LastRow < 0)
        return;
    int16_t byCode = chkShowByCode->isChecked() ? -1 : 0;
    DataFileRoutines::SortQuickViewRows(QuickViewRows, int16_t(column), int16_t(LastRow), SortOrderFlag, byCode);
    // The board redraws from the top without moving the scroll bar.
    DrawRows(0);
}

void frmQuickView::clearRowSelection()
{
    for (int k = 0; k < kVisibleRows; ++k) {
        QLabel* cell = labViewList[std::size_t(4 * k)];
        cell->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; }"));
    }
}

void frmQuickView::labViewList_Click(int index)
{
    clearRowSelection();
    // Only a non-blank name cell can be selected; other clicks clear the highlight but leave
    // LastIndex as it was.
    if (index % 4 != 0 || trim(cellText(index)).empty())
        return;
    labViewList[std::size_t(index)]->setStyleSheet(QStringLiteral("QLabel { background: #000080; color: white; }"));
    LastIndex = index;
}

void frmQuickView::labViewList_DblClick(int /*index*/)
{
    // Qt delivers a press before the double-click, so LastIndex already holds the name cell that
    // press chose, or the earlier selection if the press was elsewhere.
    ShowSingleChart = true;
    btnShowCharts_Click();
}

void frmQuickView::btnShowCharts_Click()
{
    if (QuickViewRows.empty() || LastRow < 0) {
        ShowSingleChart = false;
        return;
    }
    AutoPlayHandOver& play = programState().AutoPlay;
    // The list starts with one empty entry, so chart files sit from index 1 on.
    play.AutoPlayList.assign(1, std::string());
    if (ShowSingleChart) {
        const int row = m_tags[std::size_t(LastIndex)];
        // A blank slot has tag -1 and adds nothing; a code that is not a plain name adds an empty
        // path.
        if (row >= 0 && row <= LastRow)
            play.AutoPlayList.push_back(RowDataFile(QuickViewRows[std::size_t(row)]));
    } else {
        for (int i = 0; i <= LastRow; ++i)
            play.AutoPlayList.push_back(RowDataFile(QuickViewRows[std::size_t(i)]));
    }
    ToolBarFunctions::ParkFloatingWindow(this);
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = 5;
    // The combo index is the style sheet number, with 0 meaning none; -1 from an empty combo
    // becomes 0.
    play.AutoPlayStyleSheet = int16_t(cmbStyleSheet->currentIndex() < 0 ? 0 : cmbStyleSheet->currentIndex());
    if (mainWindowLink().ShowAutoPlayPanel)
        mainWindowLink().ShowAutoPlayPanel();
    // Cleared on both exits so the next button press charts the whole list.
    ShowSingleChart = false;
}

void frmQuickView::BtnEditList_Click()
{
    using namespace SelectionLists;
    SelectionHandOver& handOver = selectionHandOver();
    handOver.SelectionEditList.clear();
    handOver.SelectionEditCount = 0;
    for (int i = 0; i <= LastRow && i < int(QuickViewRows.size()); ++i) {
        const QuickViewRow& row = QuickViewRows[std::size_t(i)];
        // Rows are copied until the first blank code.
        if (trim(row.Code.substr(0, row.Code.find('\0'))).empty())
            break;
        handOver.SelectionEditList.push_back({row.Code, row.Market});
        ++handOver.SelectionEditCount;
    }
    // The edited list is read back as soon as ShowSelectStocks returns.
    frmSelectStocks::ShowSelectStocks(1, this);
    repaint();
    platform::processEventsAndCheck(nullptr);
    WatchInternal::WaitCursor(true);
    Counts counts;
    // A window closed without its close button leaves the count it was
    // given, and the rows reload as they were.
    const auto count = std::min<std::size_t>(std::size_t(std::max(handOver.SelectionEditCount, 0)),
                                             handOver.SelectionEditList.size());
    // With no entries returned, the old rows and LastRow stay, but the footer shows the freshly
    // constructed Counts.
    if (count > 0) {
        std::vector<QuickViewRow> rows(count);
        for (std::size_t i = 0; i < count; ++i) {
            rows[i].Code = handOver.SelectionEditList[i].FileName;
            rows[i].Market = handOver.SelectionEditList[i].Market;
        }
        QuickViewRows = std::move(rows);
        LastRow = PriceRows(QuickViewRows, counts);
    }
    showCounts(counts);
    VScroll1->setRange(0, std::max(ScrollMaximum(LastRow), 0));
    DrawRows(0);
    // The hand-over is emptied so the next editor starts from nothing.
    handOver.SelectionEditList.clear();
    handOver.SelectionEditCount = 0;
    WatchInternal::WaitCursor(false);
}

bool frmQuickView::eventFilter(QObject* watched, QEvent* event)
{
    for (std::size_t c = 0; c < imgSort.size(); ++c)
        if (watched == imgSort[c]) {
            if (event->type() == QEvent::MouseButtonPress)
                imgSort_MouseDown(int(c));
            else if (event->type() == QEvent::MouseButtonRelease)
                imgSort_MouseUp(int(c));
            // Sort pictures react to press and release but still pass the event on.
            return QWidget::eventFilter(watched, event);
        }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto at = std::find(labViewList.begin(), labViewList.end(), watched);
        if (at != labViewList.end()) {
            const int index = int(at - labViewList.begin());
            if (event->type() == QEvent::MouseButtonPress)
                labViewList_Click(index);
            else
                labViewList_DblClick(index);
            // Presses and double-clicks on grid cells are consumed here.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmQuickView::closeEvent(QCloseEvent* event)
{
    ProgramState& state = programState();
    // The style choice is saved for the next window and for auto play, even if the close is then
    // refused.
    state.LastStyleSheetChoice = int16_t(std::max(cmbStyleSheet->currentIndex(), 0));
    state.AutoPlay.AutoPlayStyleSheet = state.LastStyleSheetChoice;
    QWidget::closeEvent(event);
    // Clearing on accept keeps ShowQuickView from raising a window that is closing but not yet
    // destroyed.
    if (event->isAccepted() && quickViewWindow() == this)
        quickViewWindow() = nullptr;
}
