/*
 * A dialog that lists fundamental records one page at a time in a grid, driven by a separate
 * scroll bar whose value is the index of the first record shown, and shows page averages of P/E
 * and EPS. The record set lives in shared DataBaseDef state. Sorting by a click on the title row,
 * picking an industry grouping and loading a selection file each close and reopen that view, and
 * UpdateDisplay then steps forward from the scroll value to fill up to kPageRows rows. The tool
 * bar runs ratio updates, an injected scanner opener or an auto-play chart list. While
 * UpdateRatios runs, most controls are disabled and closing is refused.
 */
#include <fundamentals/frmFundamental1.h>

#include "WindowMetrics.h"

#include <fundamentals/CompanyDisplay.h>
#include <fundamentals/RatioUpdate.h>
#include <fundamentals/frmFundamental4.h>

#include <common/ChartLists.h>
#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DataFolders.h>
#include <common/DateFunctions.h>
#include <common/IndustryGroups.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/WebFunctions.h>
#include <common/WindowHost.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/longop.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <tqmain/tqmain.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace DataFileRoutines;
using namespace WebFunctions;


using FundamentalsInternal::pixels;

namespace {

// The list kind of the auto-play panel for this window's charts.
constexpr uint8_t kAutoPlayFundamentalList = 2;
// Width of one tool-bar button, in pixels.
constexpr int kButtonWidth = 87;

// One grid column: its title, its width in twips (converted with pixels()), and whether its cells
// are right-aligned.
struct ColumnSpec {
    const char* title;
    int width; // twips
    bool right;
};
// The order matches the texts[] indexes filled in UpdateDisplay and the column == 10 yield title
// in setTitles.
const ColumnSpec kColumnSpecs[frmFundamental1::kColumns] = {
    {"Symbol", 1000, false},
    {"Company Name", 1850, false},
    {"Company Sector", 1850, false},
    {"Shares on Issue", 1200, true},
    {"Market Cap (M)", 850, true},
    {"Earnings per Share", 850, true},
    {"Earnings Growth (%)", 850, true},
    {"Price Earnings Ratio", 850, true},
    {"Price Growth (%)", 850, true},
    {"Debit To Equity Ratio", 850, true},
    {"Yield Est ", 850, true},
    {"Last Price", 850, true},
};

QString qs(const std::string& text)
{
    return platform::qt::toQString(text);
}

// Holds the summary window that is open, if any. QPointer resets to null when that window is
// destroyed, so ShowFromMenu never reuses a deleted window.
QPointer<frmFundamental1>& openSummary()
{
    static QPointer<frmFundamental1> window;
    return window;
}

// Builds the two year parts of the yield column title.
std::string twoDigits(int number)
{
    return platform::formatNumber(static_cast<double>(number), "00");
}

// The tool bar: three picture buttons, each kButtonWidth pixels wide.
class ButtonBar : public QWidget {
public:
    // Three 87-pixel slots give 261 x 40 pixels. Mouse tracking delivers moves without a pressed
    // button, so the hovered slot can be lit.
    ButtonBar(frmFundamental1* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        setFixedSize(kButtonWidth * 3, 40);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        static const char* const captions[] = {"Update\nRatios", "Fundamental\nScans", "Show\nCharts"};
        QPainter painter(this);
        for (int i = 0; i < 3; ++i) {
            // Each box is 2 pixels narrower than its slot, which leaves a gap between buttons. The
            // height is one less than the widget so the bottom edge of the outline stays visible.
            const QRect box(i * kButtonWidth, 0, kButtonWidth - 2, height() - 1);
            const bool lit = m_hover == i && isEnabled();
            painter.fillRect(box, lit ? QColor(0xFF, 0xF0, 0xC0) : QColor(0xE8, 0xEE, 0xF8));
            painter.setPen(isEnabled() ? QColor(0x40, 0x40, 0x80) : QColor(0xA0, 0xA0, 0xA0));
            painter.drawRect(box);
            painter.drawText(box, Qt::AlignCenter, captions[i]);
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Integer division maps x to a slot, so x = 100 gives 1, the middle button. Points past
        // the third slot give 3 or more, which paintEvent never lights.
        const int button = static_cast<int>(event->position().x()) / kButtonWidth;
        if (button != m_hover) {
            m_hover = button;
            update();
        }
    }
    void leaveEvent(QEvent*) override
    {
        m_hover = -1;
        update();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Passes a 1-based button number; picButtonBar_Press ignores anything outside 1..3.
        m_owner->picButtonBar_Press(static_cast<int>(event->position().x()) / kButtonWidth + 1);
    }

private:
    frmFundamental1* m_owner;
    int m_hover = -1;
};

} // namespace

// A day serial kept for the whole process and shared by every summary window. Form_Load compares
// it with today, so the automatic ratio update is queued at most once per day serial.
int32_t& frmFundamental1::LastAutoRatioUpdate()
{
    static int32_t day = 0;
    return day;
}

// Set from outside. The constructor checks it only once, so an opener set after a window is built
// is not seen by that window, and its Scans button beeps.
std::function<void(QWidget*)>& frmFundamental1::ScannerOpener()
{
    static std::function<void(QWidget*)> opener;
    return opener;
}

frmFundamental1* frmFundamental1::openWindow()
{
    return openSummary();
}

// Reuses the registered window, restoring it from minimized and bringing it to the front, instead
// of building a second summary.
frmFundamental1* frmFundamental1::ShowFromMenu(QWidget* parent)
{
    if (frmFundamental1* open = openWindow()) {
        open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = new frmFundamental1(parent);
    window->show();
    return window;
}

frmFundamental1::frmFundamental1(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(FundamentalsInternal::formFont());
    // The company window is reached through this member callback, which Picture1_MouseDown calls.
    ShowCompanyDetails = [this](const std::string& code) {
        frmFundamental4::ShowModalFor(CompanyWindowCaller::FundamentalSummary, code, this);
    };
    if (ScannerOpener())
        ShowFundamentalScan = [this] { ScannerOpener()(this); };
    // Form_Load fills the controls, so buildControls must run first.
    buildControls();
    Form_Load();
}

frmFundamental1::~frmFundamental1()
{
    if (openSummary() == this)
        openSummary() = nullptr;
}

void frmFundamental1::buildControls()
{
    setWindowTitle(qs(programState().ProductName + " Fundamental Summary"));

    auto* title = new QLabel("Fundamental Summary ", this);
    QFont big = title->font();
    big.setPointSize(14);
    big.setBold(true);
    title->setFont(big);
    picButtonBar = new ButtonBar(this, this);
    Picture1 = new QPushButton("Details...", this);
    Picture1->setToolTip("Company details of the selected row");
    btnOk = new QPushButton("OK", this);
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addSpacing(12);
    top->addWidget(picButtonBar);
    top->addStretch(1);
    top->addWidget(Picture1);
    top->addWidget(btnOk);

    cmbIndGrp = new QComboBox(this);
    cmbIndGrp->setMinimumWidth(pixels(4200));
    cmbIndGrp->setMaxVisibleItems(25);
    cmbStyleSheet = new QComboBox(this);
    cmbStyleSheet->setMinimumWidth(pixels(2600));
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel("Display Industry Grouping:", this));
    filters->addWidget(cmbIndGrp);
    filters->addSpacing(16);
    filters->addWidget(new QLabel("Attach Style Sheet", this));
    filters->addWidget(cmbStyleSheet);
    filters->addStretch(1);

    // One extra row, row 0, serves as the title row because both headers are hidden. Rows
    // 1..kPageRows hold the page. The grid's own scroll bars are off, so only VScroll1 pages
    // through records.
    grdFund = new QTableWidget(kPageRows + 1, kColumns, this);
    grdFund->horizontalHeader()->hide();
    grdFund->verticalHeader()->hide();
    grdFund->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdFund->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdFund->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFund->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFund->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFund->setWordWrap(true);
    int gridWidth = 0;
    for (int column = 0; column < kColumns; ++column) {
        grdFund->setColumnWidth(column, pixels(kColumnSpecs[column].width));
        gridWidth += pixels(kColumnSpecs[column].width);
    }
    // A tall title row, 700 twips, fits wrapped titles. Data rows are 18 pixels each. The grid is
    // fixed to the sum of its rows and columns plus 4 pixels for its frame.
    grdFund->setRowHeight(0, pixels(700));
    int gridHeight = pixels(700);
    for (int row = 1; row <= kPageRows; ++row) {
        grdFund->setRowHeight(row, 18);
        gridHeight += 18;
    }
    grdFund->setFixedSize(gridWidth + 4, gridHeight + 4);
    // Presses on the viewport are filtered so that clicks on the title row become sort requests;
    // see eventFilter.
    grdFund->viewport()->installEventFilter(this);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setFixedWidth(pixels(240));
    VScroll1->setFixedHeight(gridHeight + 4);
    auto* gridRow = new QHBoxLayout;
    gridRow->setSpacing(0);
    gridRow->addWidget(grdFund);
    gridRow->addWidget(VScroll1);
    gridRow->addStretch(1);

    labAvgPE = new QLabel("0.00", this);
    labAvgEPS = new QLabel("0.00", this);
    for (QLabel* label : {labAvgPE, labAvgEPS}) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedWidth(pixels(850));
    }
    auto* averages = new QHBoxLayout;
    averages->addStretch(1);
    averages->addWidget(new QLabel("Average Price Earnings Ratio (page):", this));
    averages->addWidget(labAvgPE);
    averages->addSpacing(16);
    averages->addWidget(new QLabel("Average Earnings per Share (page):", this));
    averages->addWidget(labAvgEPS);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    btnStop = new QPushButton("Stop - I Will Update Later", this);
    btnDownloadFund = new QPushButton("Download", this);
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel("Update Status:-", this));
    status->addWidget(ProgressBar1, 1);
    status->addSpacing(pixels(50));
    status->addWidget(btnStop);
    status->addSpacing(pixels(50));
    status->addWidget(btnDownloadFund);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(6);
    outer->addLayout(top);
    outer->addLayout(filters);
    outer->addLayout(gridRow);
    outer->addLayout(averages);
    outer->addLayout(status);
    // Width covers the grid, the scroll bar and the layout margins.
    setFixedWidth(gridWidth + pixels(240) + 24);

    m_titleTimer = new QTimer(this);
    m_titleTimer->setSingleShot(true);
    // The guard set by grdFund_TitlePress lasts 300 ms, so a second click of a double click on the
    // titles does not start chart play.
    connect(m_titleTimer, &QTimer::timeout, this, [this] { TitleClickGuard = false; });
    connect(grdFund, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // Row 0 holds titles, not a record.
        if (row > 0)
            grdFund_DblClick();
    });
    // Any change of the first-record index redraws the page.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { UpdateDisplay(); });
    connect(cmbIndGrp, &QComboBox::activated, this, [this] { cmbIndGrp_Click(); });
    connect(Picture1, &QPushButton::clicked, this, [this] { Picture1_MouseDown(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { close(); });
    connect(btnDownloadFund, &QPushButton::clicked, this, [this] { btnDownloadFund_Click(); });
    connect(btnStop, &QPushButton::clicked, this, [this] { btnStop_Click(); });
}

bool frmFundamental1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdFund->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint at = press->position().toPoint();
        // A press on the title row sorts by that column. A press right of the last column, where
        // columnAt gives -1, counts as the last column. Returning true consumes the press, so the
        // title row is never selected.
        if (grdFund->rowAt(at.y()) == 0) {
            int column = grdFund->columnAt(at.x());
            grdFund_TitlePress(column < 0 ? kColumns - 1 : column);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmFundamental1::setTitles()
{
    const int year = DateFunctions::SplitDate(programState().TodaySerial).year;
    for (int column = 0; column < kColumns; ++column) {
        std::string title = kColumnSpecs[column].title;
        // Column 10 gets a year pair; in 2024 it reads "Yield Est 23/24".
        if (column == 10)
            title += twoDigits(year - 2001) + "/" + twoDigits(year - 2000);
        auto* item = new QTableWidgetItem(qs(title));
        item->setTextAlignment(Qt::AlignCenter);
        QFont bold = grdFund->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setBackground(QColor(0xD8, 0xD8, 0xD8));
        // Enabled but not selectable, so the title row never becomes the current row.
        item->setFlags(Qt::ItemIsEnabled);
        grdFund->setItem(0, column, item);
    }
}

void frmFundamental1::Form_Load()
{
    // Loading makes cmbIndGrp_Click ignore combo changes while the window is being set up.
    Loading = true;
    openSummary() = this;
    auto& state = programState();
    SortColumn = 0;
    SortDescending = false;
    // -2 is the group code for all industries and 9999 for My Selection, matching the combo item
    // data below.
    GroupFilter = -2;
    UpdatingInProgress = false;
    setTitles();
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        CenterWindow(static_cast<QWidget*>(this), main);

    {
        const QSignalBlocker quiet(cmbIndGrp);
        const auto& groups = state.IndustryGroupTable;
        if (!groups.Entries.empty()) {
            // "Show All Industries" exists only when there are groups. Without any, My Selection
            // is index 0, which is why cmbIndGrp_Click compares indexes with MySelectionIndex.
            cmbIndGrp->addItem("Show All Industries", -2);
            for (const auto& entry : groups.Entries)
                cmbIndGrp->addItem(qs(platform::text::trim(entry.Name)), entry.Code);
            cmbIndGrp->setCurrentIndex(0);
        }
        cmbIndGrp->addItem("My Selection.......", 9999);
        MySelectionIndex = cmbIndGrp->count() - 1;
    }

    auto noView = [this] {
        VScroll1->setEnabled(false);
        grdFund->setEnabled(false);
        Loading = false;
    };
    const std::string file = platform::paths::join({state.ProgramFolder, "Common", "Fundamental.MDB"});
    // With the database file missing, the window stays open but its grid and scroll bar are
    // disabled and no view is opened.
    if (!platform::fileExists(platform::paths::resolve(file))) {
        platform::Beep();
        platform::MsgBox("The fundamental database file is corrupt or missing.", platform::MB_OKOnly | platform::MB_Critical,
                         "File Error");
        noView();
        return;
    }
    DataBaseDef::OpenFundamentalView(0, false, -2);
    auto& shared = DataBaseDef::sharedDatabases();
    if (!shared.FundamentalRecordsReady) {
        noView();
        return;
    }
    const int count = static_cast<int>(shared.FundamentalRecords.recordCount());
    {
        const QSignalBlocker quiet(VScroll1);
        // The value is the index of the first record shown, from 0 up to the record count. Paging
        // moves 18 rows only when there are more than 20 records.
        VScroll1->setRange(0, count);
        VScroll1->setPageStep(count > 20 ? 18 : 1);
        VScroll1->setValue(0);
    }
    UpdateDisplay();

    // The update is only queued here. It runs in Form_Activate after the window has painted.
    if (LastAutoRatioUpdate() != state.TodaySerial) {
        RatioUpdatePending = true;
        LastAutoRatioUpdate() = state.TodaySerial;
    } else {
        RatioUpdatePending = false;
    }
    cmbStyleSheet->addItem("No Style Sheet Attached");
    // StyleSheetNames is used from index 1, so combo index i matches name i and index 0 stays "No
    // Style Sheet Attached". The loop also stops at the end of the vector.
    for (int i = 1; i <= state.StyleSheetCount && i < static_cast<int>(state.StyleSheetNames.size()); ++i)
        cmbStyleSheet->addItem(qs(platform::text::trim(state.StyleSheetNames[static_cast<std::size_t>(i)])));
    if (state.StyleSheetCount < 1) {
        cmbStyleSheet->setCurrentIndex(0);
    } else {
        // The saved index comes from closeEvent or PlayFundamentalCharts. If it is out of range,
        // the first sheet is used.
        int index = state.AutoPlay.AutoPlayStyleSheet;
        if (index >= cmbStyleSheet->count() || index < 0)
            index = 1;
        cmbStyleSheet->setCurrentIndex(index);
    }
    Loading = false;
}

void frmFundamental1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        // The first activation runs after the window has painted.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

void frmFundamental1::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Later reactivations run Form_Activate directly, but only after the first show has scheduled
    // it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_activated)
        Form_Activate();
}

void frmFundamental1::Form_Activate()
{
    // The repaint is processed first so the window is drawn before a possibly long ratio update
    // starts.
    update();
    QApplication::processEvents();
    if (RatioUpdatePending && !UpdatingInProgress) {
        RatioUpdatePending = false;
        UpdateRatios();
    }
}

void frmFundamental1::closeEvent(QCloseEvent* event)
{
    // The window cannot close during a ratio update; btnStop ends the update first.
    if (UpdatingInProgress) {
        event->ignore();
        return;
    }
    // Saves the chosen style sheet for auto-play. currentIndex is -1 when nothing is selected, and
    // that is stored as 0.
    programState().AutoPlay.AutoPlayStyleSheet = static_cast<int16_t>(std::max(0, cmbStyleSheet->currentIndex()));
    QDialog::closeEvent(event);
}

void frmFundamental1::openView(int16_t column, bool descending, int32_t group)
{
    DataBaseDef::OpenFundamentalView(column, descending, group);
}

void frmFundamental1::UpdateDisplay()
{
    auto& shared = DataBaseDef::sharedDatabases();
    if (!shared.FundamentalRecordsReady)
        DataBaseDef::OpenFundamentalDatabase(0);
    for (int row = 1; row <= kPageRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            grdFund->setItem(row, column, nullptr);
    setTitles();
    auto& records = shared.FundamentalRecords;
    if (!records.isOpen() || records.recordCount() == 0)
        return;
    const int count = static_cast<int>(records.recordCount());
    // Keeps the scroll range equal to the record count. The signal is blocked so that this does
    // not call UpdateDisplay again.
    if (VScroll1->maximum() != count) {
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setMaximum(count);
    }
    const int first = VScroll1->value();
    // There is no direct seek: the record set is stepped forward value times from the first
    // record, so deep pages cost more.
    records.moveFirst();
    for (int i = 0; i < first && !records.eof(); ++i)
        records.moveNext();

    // Reads a field, scales it and formats it with a pattern. A null field gives the fixed empty
    // text instead.
    auto number = [&records](const char* field, double scale, const char* pattern, const char* empty) {
        const auto value = records.field(field);
        return value.isNull() ? std::string(empty) : platform::formatNumber(value.toDouble() * scale, pattern);
    };
    double peSum = 0;
    double epsSum = 0;
    int shown = 0;
    // Stops at a full page, at the record count or at the end of the record set, whichever comes
    // first.
    for (int offset = first; offset <= first + kPageRows - 1 && offset < count && !records.eof(); ++offset) {
        const int row = ++shown;
        std::string texts[kColumns];
        texts[0] = records.field("Symbol").toText();
        const auto name = records.field("CompanyName");
        texts[1] = name.isNull() ? "Not Specified" : tqdates::takeText(Proper(name.toText().c_str()));
        const auto sector = records.field("GICSSector");
        texts[2] = sector.isNull() ? "Unknown"
                                   : platform::text::trim(IndustryGroups::GetSectorName(
                                         static_cast<int32_t>(sector.toInt())));
        texts[3] = number("SharesOnIssue", 1, "###,###,###,##0", "0");
        texts[4] = number("MarketCap", 1, "0.0", "0.0");
        texts[5] = number("EPS", 1, "0.00#", "0.00");
        texts[6] = number("EPSGrowth", 100, "0.00", "0.00");
        const auto ratio = records.field("PERatio");
        texts[7] = ratio.isNull() ? std::string("0.00")
                                  : platform::formatNumber(ratio.toDouble(), CompanyDisplay::PERatioPattern(ratio.toDouble()));
        texts[8] = number("PriceGrowth", 1, "0.00", "0.00");
        texts[9] = number("DebitToEquity", 1, "0.00", "0.00");
        texts[10] = number("Yield", 100, "0.00", "0.00");
        texts[11] = number("LastPrice", 1, "0.00#", "0.00");
        for (int column = 0; column < kColumns; ++column) {
            auto* item = new QTableWidgetItem(qs(texts[column]));
            item->setTextAlignment((kColumnSpecs[column].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            if (column == 0)
                item->setData(Qt::UserRole, static_cast<qlonglong>(records.field("ID").toInt()));
            grdFund->setItem(row, column, item);
        }
        // Null values add nothing to the sums but still count in the divisor: P/E values 10, null
        // and 20 average 30 / 3 = 10.00.
        if (const auto pe = records.field("PERatio"); !pe.isNull())
            peSum += pe.toDouble();
        if (const auto eps = records.field("EPS"); !eps.isNull())
            epsSum += eps.toDouble();
        records.moveNext();
    }
    grdFund->setCurrentCell(1, 0);
    // The tool bar uses RowsShown to refuse work when the page is empty.
    RowsShown = static_cast<int16_t>(shown);
    labAvgPE->setText(qs(platform::formatNumber(shown > 0 ? peSum / shown : 0.0, "0.00")));
    labAvgEPS->setText(qs(platform::formatNumber(shown > 0 ? epsSum / shown : 0.0, "0.00")));
}

void frmFundamental1::grdFund_TitlePress(int column)
{
    TitleClickGuard = true;
    m_titleTimer->start(300);
    DataBaseDef::CloseFundamentalDatabases();
    // The direction toggles on every press, whatever the column. Since loading leaves it
    // ascending, the first title press sorts descending.
    SortDescending = !SortDescending;
    SortColumn = static_cast<int16_t>(std::clamp(column, 0, kColumns - 1));
    // While My Selection is chosen, sorting keeps the 9999 filter.
    if (cmbIndGrp->currentIndex() == MySelectionIndex)
        GroupFilter = 9999;
    openView(SortColumn, SortDescending, GroupFilter);
    {
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setValue(0);
    }
    UpdateDisplay();
}

void frmFundamental1::grdFund_DblClick()
{
    // Ignores double clicks that arrive within 300 ms of a title press.
    if (TitleClickGuard)
        return;
    PlayFundamentalCharts(true);
}

// Called after a filtered view has been opened. If the view has no records, it warns and falls
// back to all industries, unsorted. In every case it resets to the top and redraws.
void frmFundamental1::checkEmptyView(const char* message)
{
    auto& shared = DataBaseDef::sharedDatabases();
    if (!shared.FundamentalRecordsReady) {
        platform::Beep();
        platform::MsgBox(message, platform::MB_OKOnly | platform::MB_Critical, "No Records Available");
        DataBaseDef::CloseFundamentalDatabases();
        GroupFilter = -2;
        {
            const QSignalBlocker quiet(cmbIndGrp);
            cmbIndGrp->setCurrentIndex(0);
        }
        openView(0, false, -2);
    }
    {
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setValue(0);
    }
    UpdateDisplay();
}

void frmFundamental1::cmbIndGrp_Click()
{
    if (Loading)
        return;
    const int index = cmbIndGrp->currentIndex();
    // A negative index, or index 0 when that is the "Show All" entry, means no filter. The view is
    // reopened only if a filter was active.
    if (index < 0 || (index == 0 && index != MySelectionIndex)) {
        if (index == 0 && GroupFilter != -2) {
            DataBaseDef::CloseFundamentalDatabases();
            GroupFilter = -2;
            openView(0, false, -2);
            const QSignalBlocker quiet(VScroll1);
            VScroll1->setValue(0);
            UpdateDisplay();
        }
        return;
    }
    DataBaseDef::CloseFundamentalDatabases();
    if (index != MySelectionIndex) {
        // The group code comes from the item data. The current sort column and direction are kept.
        GroupFilter = cmbIndGrp->itemData(index).toInt();
        openView(SortColumn, SortDescending, GroupFilter);
        checkEmptyView("There are no records for this industry grouping.");
        return;
    }
    platform::FileDialogRequest request;
    request.title = "Load a View or Selection";
    request.filter = "View and Selection Files|*.QCV;*.TQS|";
    request.initialFolder = platform::paths::join({programState().ProgramFolder, "Quickview"});
    const auto chosen = platform::dialogs().openFile(request);
    if (!chosen)
        return;
    // The chosen file marks the records of My Selection. The view is then opened with filter 9999
    // in default order.
    DataBaseDef::MarkMySelection(*chosen);
    QApplication::processEvents();
    GroupFilter = 9999;
    openView(0, false, 9999);
    QApplication::processEvents();
    checkEmptyView("There are no records in 'My Selection'.");
}

void frmFundamental1::picButtonBar_Press(int button)
{
    // Numbers outside 1..3 come from presses past the three slots and are ignored without a beep.
    if (button < 1 || button > 3)
        return;
    // Every button needs at least one row on the page and no ratio update running.
    if (RowsShown <= 0 || UpdatingInProgress) {
        platform::Beep();
        return;
    }
    switch (button) {
    case 1:
        UpdateRatios();
        break;
    case 2:
        if (ShowFundamentalScan)
            ShowFundamentalScan();
        else
            platform::Beep();
        break;
    default:
        PlayFundamentalCharts(false);
        break;
    }
}

void frmFundamental1::Picture1_MouseDown()
{
    const int row = grdFund->currentRow();
    // Needs a data row whose record index, row plus the scroll value, is within the record count,
    // and a filled Symbol cell.
    if (row < 1 || VScroll1->maximum() < row + VScroll1->value() || !grdFund->item(row, 0)) {
        platform::Beep();
        return;
    }
    // The scroll position is kept so the same page and row can be shown again after the company
    // window closes.
    const int kept = VScroll1->value();
    SelectedSymbol = grdFund->item(row, 0)->text().toStdString();
    ToolBarFunctions::ParkFloatingWindow(this);
    if (ShowCompanyDetails)
        ShowCompanyDetails(SelectedSymbol);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // The company window reopened the shared record set on every company:
    // read this window's view again, in its order.
    DataBaseDef::CloseFundamentalDatabases();
    openView(SortColumn, SortDescending, GroupFilter);
    {
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setValue(kept);
    }
    UpdateDisplay();
    grdFund->setCurrentCell(row, 0);
    grdFund->selectRow(row);
}

// Builds an auto-play list of data-file paths, either for the selected row or for every record in
// the view, and hands it to the tool bar's player. The list starts with one empty entry and the
// paths follow it.
void frmFundamental1::PlayFundamentalCharts(bool selectedRowOnly)
{
    auto& shared = DataBaseDef::sharedDatabases();
    auto& state = programState();
    if (!shared.FundamentalRecordsReady)
        DataBaseDef::OpenFundamentalDatabase(0);
    auto& records = shared.FundamentalRecords;
    // A blank market falls back to the current market code. The path is the market's data folder
    // plus the file name built from the symbol.
    auto path = [&state](std::string market, const std::string& code) {
        market = platform::text::trim(market);
        if (market.empty())
            market = state.CurrentMarketCode;
        return GetDataFolderPath(market) + MakeDataFileName(code, state.DefaultDataExtension);
    };
    auto& play = state.AutoPlay;
    std::vector<std::string> list(1);
    if (selectedRowOnly) {
        const int row = grdFund->currentRow();
        const QTableWidgetItem* item = row > 0 ? grdFund->item(row, 0) : nullptr;
        if (!item) {
            platform::Beep();
            return;
        }
        const int64_t id = item->data(Qt::UserRole).toLongLong();
        std::string market;
        records.moveFirst();
        // Searches from the first record for the stored ID. If no record matches, the market stays
        // blank and the current market is used.
        if (records.findFirst([id](const platform::db::Recordset& r) { return r.field("ID").toInt() == id; }))
            market = records.field("Market").toText();
        list.push_back(path(market, platform::text::trim(item->text().toStdString())));
    } else {
        // The scroll maximum equals the record count, so this walks the whole view in its current
        // order.
        const int count = VScroll1->maximum();
        records.moveFirst();
        for (int i = 0; i < count && !records.eof(); ++i, records.moveNext())
            list.push_back(path(records.field("Market").toText(),
                                platform::text::trim(records.field("Symbol").toText())));
    }
    play.AutoPlayList = std::move(list);
    play.AlarmArrowBuffer.clear();
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = kAutoPlayFundamentalList;
    play.AutoPlayStyleSheet = static_cast<int16_t>(std::max(0, cmbStyleSheet->currentIndex()));
    ToolBarFunctions::PlayListFromWindow(this);
}

void frmFundamental1::btnDownloadFund_Click()
{
    DownloadFundamentalsUpdate();
    close();
}

void frmFundamental1::btnStop_Click()
{
    // The progress callback in UpdateRatios polls this flag.
    programState().StopRequested.request();
}

// btnStop and btnOk stay enabled, so an update can still be stopped; closing is refused in
// closeEvent instead.
void frmFundamental1::setBusy(bool busy)
{
    grdFund->setEnabled(!busy);
    picButtonBar->setEnabled(!busy);
    cmbIndGrp->setEnabled(!busy);
    Picture1->setEnabled(!busy);
    btnDownloadFund->setEnabled(!busy);
}

void frmFundamental1::UpdateRatios()
{
    // Form_Activate and button 1 can both reach here, and the progress callback processes events,
    // so a second run is refused.
    if (UpdatingInProgress)
        return;
    auto& shared = DataBaseDef::sharedDatabases();
    auto& state = programState();
    UpdatingInProgress = true;
    bool wholeTable = false;
    // With no view ready, the whole table is opened, and it is reopened the same way afterwards
    // instead of the filtered view.
    if (!shared.FundamentalRecordsReady) {
        DataBaseDef::OpenFundamentalDatabase(0);
        wholeTable = true;
    }
    setBusy(true);
    // The range is the record count with a minimum of 1, because a 0..0 range would turn
    // QProgressBar into a busy indicator.
    ProgressBar1->setRange(0, std::max(1, VScroll1->maximum()));
    ProgressBar1->setValue(0);
    state.StopRequested.clear();

    RatioUpdate::RunResult result;
    if (shared.FundamentalRecords.isOpen()) {
        result = RatioUpdate::UpdateRecords(
            shared.FundamentalDatabase, shared.FundamentalRecords, [this, &state](int32_t updated) {
                ProgressBar1->setValue(std::min(updated, ProgressBar1->maximum()));
                if (!platform::processEventsAndCheck(&state.StopRequested))
                    return true;
                platform::Beep();
                state.StopRequested.clear();
                const int answer = platform::MsgBox(
                    "Do you wish to stop this update? You can press the 'Update Ratios' button at any time to "
                    "complete the update process.",
                    platform::MB_YesNo | platform::MB_Critical, "Stop Process");
                return answer != platform::IDYES;
            });
    }
    // The view is reopened only when the run finished or was stopped by the user.
    if (result.End == RatioUpdate::RunEnd::Finished || result.End == RatioUpdate::RunEnd::Stopped) {
        if (wholeTable)
            DataBaseDef::OpenFundamentalDatabase(0);
        else
            openView(SortColumn, SortDescending, GroupFilter);
    }
    {
        // The page returns to the first record whatever the outcome, and the bar is reset before
        // the controls are enabled again.
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setValue(0);
    }
    ProgressBar1->setValue(0);
    UpdateDisplay();
    UpdatingInProgress = false;
    setBusy(false);
}
