/*
 * Lists announced dividends, those paying after today, and expected dividends taken from the
 * dividend cycles, in two grids. Row 0 of each grid is a title row, so data starts at row 1, and
 * AnnouncedCount and ExpectedCount hold how many rows were filled. The first show queues
 * Form_Activate, which picks next month and calls FillDividendGrids; that rebuilds the announced
 * grid by query and the expected grid through fillExpected, unless AnnouncedOnly is set. Callers
 * set AnnouncedOnly only for the length of one refill, to leave the expected grid as it is. The
 * sort column, the expected sort toggle and the grid last focused live in carried(), which
 * outlasts the window. Clicks on title rows sort, Details and History act on the focused grid's
 * row, and ShowChart hands a file list to auto-play.
 */
#include <fundamentals/frmDivReport.h>

#include "WindowMetrics.h"

#include <fundamentals/frmDivDetail.h>
#include <fundamentals/frmFundamental4.h>

#include <common/ChartLists.h>
#include <common/DataBaseDef.h>
#include <common/DataFiles.h>
#include <common/DataFolders.h>
#include <common/DateFunctions.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/WindowHost.h>
#include <common/frmCalendar.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <map>

using namespace DataFileRoutines;


using FundamentalsInternal::pixels;
using platform::db::Value;

namespace {

// The auto-play panel's list kind of this window: charts with dividend
// markers.
constexpr uint8_t kAutoPlayDividendReport = 12;
// Both grids use the same six columns, and the row copies made for sorting depend on that.
constexpr int kGridColumns = 6;

// Indexed by DivMonth - 1, so only months 1 to 12 may be looked up.
const char* const kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A title row cell with its width; setupGrid hides any column whose width is 0.
struct GridColumn {
    const char* title;
    int width; // twips, 0 hidden
    bool right;
};
// Column 1 is hidden and the fill never writes to it, so its clicks map to no visible column.
const GridColumn kAnnouncedColumns[kGridColumns] = {
    {"Symbol", 800, false},   {"Company Name", 0, false}, {"Ex-Div Date", 1100, false},
    {"Pay Date", 1100, false}, {"Amount ($)", 1000, true}, {"Franking", 1000, true}};
// Column 0 holds the hidden month sort key and column 2 is hidden; the rest are shown.
const GridColumn kExpectedColumns[kGridColumns] = {
    {"Sort Order", 0, false},       {"Symbol", 800, false},       {"Company Name", 0, false},
    {"Dividend Month", 1000, false}, {"Last Dividend", 800, true}, {"Last Franking", 800, true}};

QString qs(const std::string& text)
{
    return platform::qt::toQString(text);
}

// An empty string for a cell that has no item, such as the blank rows below the filled ones.
std::string cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// The item is enabled and selectable but carries no editable flag.
void setCell(QTableWidget* grid, int row, int column, const std::string& text, bool right)
{
    auto* item = new QTableWidgetItem(qs(text));
    item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, column, item);
}

// A null date gives an empty cell; otherwise the serial is cut to a whole day before formatting.
std::string dateText(const Value& value)
{
    if (value.isNull())
        return {};
    return CalendarFunctions::FormatDateWithPattern(platform::toInt32(value.toDouble()), "DD-MMM-YYYY");
}

// A cell as the grid's generic sort reads it: a number when the whole text
// is one, whatever the desktop's language.
std::optional<double> numberOf(const std::string& text)
{
    return platform::text::wholeNumber(text);
}

// Two numbers compare by value, so "9" sorts before "10". A number sorts before any text. Two
// texts compare byte by byte.
bool genericLess(const std::string& a, const std::string& b)
{
    const auto x = numberOf(a);
    const auto y = numberOf(b);
    if (x && y)
        return *x < *y;
    if (x != y)
        return x.has_value(); // numbers before texts
    return a < b;
}

// The QPointer goes null by itself when the window is deleted, and the destructor also clears it,
// so the pointer never outlives the window.
QPointer<frmDivReport>& openReport()
{
    static QPointer<frmDivReport> window;
    return window;
}

} // namespace

// A single static shared by every instance, so the sort settings and focused grid survive closing
// and reopening the window.
frmDivReport::Carried& frmDivReport::carried()
{
    static Carried values;
    return values;
}

frmDivReport* frmDivReport::openWindow()
{
    return openReport();
}

// At most one report is open at a time: an open one is restored and brought forward, otherwise a
// new one is made. The new one deletes itself when closed.
frmDivReport* frmDivReport::ShowFromMenu(QWidget* parent)
{
    if (frmDivReport* open = openWindow()) {
        open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = new frmDivReport(parent);
    window->show();
    return window;
}

// AnnouncedSortDirection starts at "DESC" because each fill flips it before querying, so the first
// fill comes out ascending.
frmDivReport::frmDivReport(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(FundamentalsInternal::formFont());
    ShowCompanyDetails = [this](const std::string& code) {
        frmFundamental4::ShowModalFor(CompanyWindowCaller::DividendReport, code, this);
    };
    ShowDividendHistory = [this](const std::string& code) {
        std::string name;
        ShowDividendDetail(code, name, this);
    };
    buildControls();
    openReport() = this;
    FirstActivation = true;
    AnnouncedOnly = false;
    AnnouncedSortDirection = "DESC";
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        CenterWindow(static_cast<QWidget*>(this), main);
}

// The pointer is only cleared when it still points at this window.
frmDivReport::~frmDivReport()
{
    if (openReport() == this)
        openReport() = nullptr;
}

void frmDivReport::buildControls()
{
    setWindowTitle("TQ-Tarnwick Dividend Report");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setStyleSheet("frmDivReport { background: white; }");
    // The height is 20 pixels less than its twip figure.
    setFixedSize(pixels(5625), pixels(7680) - 20);
    auto at = [this](QWidget* control, int left, int top, int width, int height) {
        control->setParent(this);
        control->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
    };
    auto* heading = new QLabel("Future Dividends");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    at(heading, 135, 240, 1620, 240);
    btnOk = new QPushButton("OK");
    at(btnOk, 4515, 150, 960, 375);
    at(new QLabel("Announced Dividends"), 180, 760, 1980, 220);
    chkShowFuture = new QCheckBox("Show only date in the future");
    at(chkShowFuture, 2850, 765, 2580, 240);
    // 20 rows only until a fill sets the count.
    grdAnouncedDiv = new QTableWidget(20, kGridColumns);
    at(grdAnouncedDiv, 150, 1005, 5325, 2625);
    btnDetails = new QPushButton("&Details...");
    at(btnDetails, 4335, 3810, 1110, 345);
    at(new QLabel("Expected Dividends For:"), 180, 3930, 1965, 240);
    cmbExpectedMths = new QComboBox;
    for (const char* month : {"All Months", "January", "February", "March", "April", "May", "June", "July", "August",
                              "September", "October", "November", "December"})
        cmbExpectedMths->addItem(month);
    at(cmbExpectedMths, 1965, 3885, 1575, 315);
    btnHistory = new QPushButton("&History....");
    at(btnHistory, 4335, 4230, 1125, 375);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setOrientation(Qt::Vertical);
    ProgressBar1->setTextVisible(false);
    at(ProgressBar1, 135, 4290, 210, 2900);
    grdExpectedDiv = new QTableWidget(20, kGridColumns);
    at(grdExpectedDiv, 390, 4290, 3825, 2900);
    auto* frame = new QGroupBox("Show Charts");
    at(frame, 4260, 4695, 1290, 1080);
    btnShowAnnounced = new QPushButton("&Announced", frame);
    btnShowAnnounced->setGeometry(pixels(90), pixels(270), pixels(1110), pixels(315));
    btnShowExpected = new QPushButton("&Expected", frame);
    btnShowExpected->setGeometry(pixels(90), pixels(660), pixels(1110), pixels(315));

    // The viewport filter sees presses on the title row and the grid filter sees focus changes;
    // eventFilter needs both.
    for (QTableWidget* grid : {grdAnouncedDiv, grdExpectedDiv}) {
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setWordWrap(true);
        grid->setTextElideMode(Qt::ElideNone);
        // Row height is set in pixels here; only the title row is set in twips, by setupGrid.
        grid->verticalHeader()->setDefaultSectionSize(17);
        grid->viewport()->installEventFilter(this);
        grid->installEventFilter(this);
    }
    setupGrid(grdAnouncedDiv, true);
    setupGrid(grdExpectedDiv, false);

    connect(btnOk, &QPushButton::clicked, this, [this] { close(); });
    connect(cmbExpectedMths, &QComboBox::activated, this, [this] { cmbExpectedMths_Click(); });
    connect(chkShowFuture, &QCheckBox::clicked, this, [this] { chkShowFuture_Click(); });
    // A double-click on a data row plays the current row's chart alone; ShowChart beeps when that
    // row lies past the filled ones.
    connect(grdAnouncedDiv, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row > 0)
            ShowChart(0, true);
    });
    connect(grdExpectedDiv, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row > 0)
            ShowChart(1, true);
    });
    connect(btnShowAnnounced, &QPushButton::clicked, this, [this] { ShowChart(0, false); });
    connect(btnShowExpected, &QPushButton::clicked, this, [this] { ShowChart(1, false); });
    connect(btnDetails, &QPushButton::clicked, this, [this] { btnDetails_Click(); });
    connect(btnHistory, &QPushButton::clicked, this, [this] { btnHistory_Click(); });
}

// Focus entering a grid, or a press anywhere in it, records that grid in FocusGrid for Details and
// History. A press on row 0 is consumed and becomes a title press carrying the visible column
// number, so the title row never becomes the current row. Other presses pass on to the grid.
bool frmDivReport::eventFilter(QObject* watched, QEvent* event)
{
    for (int which : {0, 1}) {
        QTableWidget* grid = which == 0 ? grdAnouncedDiv : grdExpectedDiv;
        if (watched == grid && event->type() == QEvent::FocusIn)
            carried().FocusGrid = static_cast<int16_t>(which);
        if (watched != grid->viewport() || event->type() != QEvent::MouseButtonPress)
            continue;
        carried().FocusGrid = static_cast<int16_t>(which);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (grid->rowAt(at.y()) != 0)
            continue;
        const int column = grid->columnAt(at.x());
        // The visible columns in order, as the title handlers count them.
        static const int announced[kGridColumns] = {0, -1, 1, 2, 3, 4};
        // Hidden columns map to -1. In the announced grid, a press on Pay Date (column 3) gives
        // visible 2, which sorts by DivPayDate.
        static const int expected[kGridColumns] = {-1, 0, -1, 1, 2, 3};
        const int visible = column < 0 ? -1 : (which == 0 ? announced : expected)[column];
        if (which == 0)
            grdAnouncedDiv_TitlePress(visible);
        else
            grdExpectedDiv_TitlePress(visible);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// clearContents empties the cells but keeps the row count, then the title row and the column
// widths are rebuilt. The fixed width is the sum of the column widths plus 280 twips.
void frmDivReport::setupGrid(QTableWidget* grid, bool announced)
{
    const GridColumn* columns = announced ? kAnnouncedColumns : kExpectedColumns;
    grid->clearContents();
    grid->setRowHeight(0, pixels(500));
    int width = 0;
    for (int column = 0; column < kGridColumns; ++column) {
        grid->setColumnWidth(column, pixels(columns[column].width));
        grid->setColumnHidden(column, columns[column].width == 0);
        width += pixels(columns[column].width);
        auto* item = new QTableWidgetItem(columns[column].title);
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(QColor(0xD8, 0xD8, 0xD8));
        item->setFlags(Qt::ItemIsEnabled);
        grid->setItem(0, column, item);
    }
    grid->setFixedWidth(width + pixels(280));
}

// Form_Activate is queued only on the first show, so it runs after the window has been painted.
void frmDivReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        QMetaObject::invokeMethod(this, [this] { Form_Activate(); }, Qt::QueuedConnection);
    }
}

// Index 0 is "All Months", so index k is month k. Next month is selected: in March (3) index 4,
// April; in December, index 1, January. It runs only once, so later activations leave the user's
// choice alone.
void frmDivReport::Form_Activate()
{
    update();
    QApplication::processEvents();
    if (!FirstActivation)
        return;
    const int month = DateFunctions::SplitDate(programState().TodaySerial).month;
    cmbExpectedMths->setCurrentIndex(month == 12 ? 1 : month + 1);
    cmbExpectedMths_Click();
    FirstActivation = false;
}

void frmDivReport::cmbExpectedMths_Click()
{
    FillDividendGrids();
}

// A refill of the announced grid only; it also reverses the sort direction.
void frmDivReport::chkShowFuture_Click()
{
    AnnouncedOnly = true;
    FillDividendGrids();
    AnnouncedOnly = false;
}

// Show Expected is enabled only for a single month. When the dividend database cannot be opened,
// the grids keep only their title rows and the counts go to 0, ExpectedCount only when the
// expected grid was cleared.
void frmDivReport::FillDividendGrids()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AnnouncedCount = 0;
    const int month = cmbExpectedMths->currentIndex();
    btnShowExpected->setEnabled(month >= 1 && month <= 12);
    setupGrid(grdAnouncedDiv, true);
    if (!AnnouncedOnly)
        setupGrid(grdExpectedDiv, false);
    auto& shared = DataBaseDef::sharedDatabases();
    if (!shared.DividendRecordsReady)
        DataBaseDef::OpenDividendDatabase();
    if (!shared.DividendRecordsReady) {
        if (!AnnouncedOnly)
            ExpectedCount = 0;
        QApplication::restoreOverrideCursor();
        return;
    }
    // The direction flips on every fill, so a month change or the checkbox also reverses the
    // announced order, and two presses on one title alternate ascending and descending.
    AnnouncedSortDirection = AnnouncedSortDirection == "ASC" ? "DESC" : "ASC";
    const std::string& direction = AnnouncedSortDirection;
    std::string order;
    // Carried column 1 sorts by ex date, 2 by pay date, 3 by amount and 4 by franking, each with
    // Symbol breaking ties; 0 or any other value sorts by Symbol alone.
    switch (carried().AnnouncedSortColumn) {
    case 1:
        order = "DivExDate " + direction + " , Symbol";
        break;
    case 2:
        order = "DivPayDate " + direction + ", Symbol";
        break;
    case 3:
        order = "DivAmount " + direction + ", Symbol";
        break;
    case 4:
        order = "FrankPerc " + direction + ", Symbol";
        break;
    default:
        order = "Symbol " + direction;
        break;
    }
    const int32_t today = programState().TodaySerial;
    // Only dividends paid after today are read.
    auto rows = shared.DividendDatabase.openRecordset(
        "Select Symbol, DivAmount, FrankPerc, DivExDate, DivPayDate, DivType from tblDividends where DivPayDate > ? "
        "order by " + order,
        {today});
    if (rows && rows->recordCount() > 0) {
        // Records that are skipped below leave trailing blank rows, so the row count is only an
        // upper bound.
        grdAnouncedDiv->setRowCount(static_cast<int>(rows->recordCount()) + 10);
        int row = 0;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            const std::string code = platform::text::trim(rows->field("Symbol").toText());
            // Codes longer than three characters are left out.
            if (code.size() > 3)
                continue;
            const Value exDate = rows->field("DivEXDate");
            // With the box ticked the ex date must also be after today; a dividend with no ex date
            // stays in the list.
            if (chkShowFuture->isChecked() && !exDate.isNull() && exDate.toDouble() <= today)
                continue;
            ++row;
            setCell(grdAnouncedDiv, row, 0, code, false);
            setCell(grdAnouncedDiv, row, 2, dateText(exDate), false);
            setCell(grdAnouncedDiv, row, 3, dateText(rows->field("DivPayDate")), false);
            // DivAmount is stored in cents and shown in dollars: 12.5 shows as "0.125".
            setCell(grdAnouncedDiv, row, 4, platform::formatNumber(rows->field("DivAmount").toDouble() / 100, "0.000#"),
                    true);
            setCell(grdAnouncedDiv, row, 5, platform::formatNumber(rows->field("FrankPerc").toDouble(), "0.00"), true);
        }
        // The count is of rows written, not of records read.
        AnnouncedCount = static_cast<int16_t>(row);
    }
    QApplication::processEvents();
    grdAnouncedDiv->viewport()->update();
    QApplication::processEvents();
    if (!AnnouncedOnly)
        fillExpected();
    ProgressBar1->setValue(0);
    QApplication::restoreOverrideCursor();
}

// Builds the expected grid for the chosen month, or for all months, from tblDividendCycle. Each
// row gets a hidden sort key, and the rows are then sorted by that key.
void frmDivReport::fillExpected()
{
    ExpectedCount = 0;
    auto& database = DataBaseDef::sharedDatabases().DividendDatabase;
    const auto& state = programState();
    // The last dividend, by payment date, of each code and market: one pass
    // over the dividends rather than a query per code.
    std::map<std::pair<std::string, std::string>, std::pair<double, double>> lastDividend;
    {
        // Rows come in ascending pay date, so each later dividend overwrites the one before it and
        // the map keeps the latest. Keys use the untrimmed symbol and market.
        auto dividends = database.openRecordset(
            "Select Symbol, Market, DivAmount, FrankPerc, DivPayDate from tblDividends order by DivPayDate");
        if (dividends)
            for (dividends->moveFirst(); !dividends->eof(); dividends->moveNext())
                lastDividend[{dividends->field("Symbol").toText(), dividends->field("Market").toText()}] = {
                    dividends->field("DivAmount").toDouble(), dividends->field("FrankPerc").toDouble()};
    }
    // Index 0 (All Months) reads every cycle with a positive month; any other index reads only
    // that month.
    const int month = cmbExpectedMths->currentIndex();
    auto cycles = month >= 1 && month <= 12
                      ? database.openRecordset("Select * from tblDividendCycle where DivMonth = ? order by Symbol", {month})
                      : database.openRecordset("Select * from tblDividendCycle where DivMonth > 0 order by Symbol");
    if (!cycles || cycles->recordCount() == 0)
        return;
    const int count = static_cast<int>(cycles->recordCount());
    grdExpectedDiv->setRowCount(count + 10);
    ProgressBar1->setRange(0, count);
    ProgressBar1->setValue(0);
    const auto today = DateFunctions::SplitDate(state.TodaySerial);
    int row = 0;
    for (cycles->moveFirst(); !cycles->eof(); cycles->moveNext()) {
        const int divMonth = static_cast<int>(cycles->field("DivMonth").toInt());
        if (divMonth < 1 || divMonth > 12)
            continue;
        ++row;
        ProgressBar1->setValue(std::min(row, count));
        // A month at or before today's month is next year's; one after it falls in this year. When
        // today is in June, June belongs to next year and July to this year.
        const int year = divMonth <= today.month ? today.year + 1 : today.year;
        const std::string code = platform::text::trim(cycles->field("Symbol").toText());
        setCell(grdExpectedDiv, row, 1, code, false);
        setCell(grdExpectedDiv, row, 3,
                std::string(kMonthAbbreviations[divMonth - 1]) + "-" + std::to_string(year), false);
        // The key is the year, the month in two digits, a point, and the row in five digits: year
        // Y, month 7, row 3 gives "Y07.00003". Read as a number it orders rows by year and month,
        // and the fraction keeps the symbol order within a month.
        setCell(grdExpectedDiv, row, 0,
                std::to_string(year) + platform::formatNumber(static_cast<double>(divMonth), "00") + "." +
                    platform::formatNumber(static_cast<double>(row), "00000"),
                false);
        // The lookup uses the untrimmed symbol with the current market code, so dividends from
        // another market never match; a code with none shows 0.00 for both.
        const auto found = lastDividend.find({cycles->field("Symbol").toText(), state.CurrentMarketCode});
        if (found != lastDividend.end()) {
            setCell(grdExpectedDiv, row, 4, platform::formatNumber(found->second.first / 100, "0.00#"), true);
            setCell(grdExpectedDiv, row, 5, platform::formatNumber(found->second.second, "0.00"), true);
        } else {
            setCell(grdExpectedDiv, row, 4, "0.00", true);
            setCell(grdExpectedDiv, row, 5, "0.00", true);
        }
    }
    ExpectedCount = static_cast<int16_t>(row);
    // Rows are read out, sorted by the key, and written back. Column 2 is never rewritten, and the
    // amount columns stay right aligned.
    if (ExpectedCount > 1) {
        std::vector<std::array<std::string, kGridColumns>> rows(static_cast<std::size_t>(ExpectedCount));
        for (int r = 1; r <= ExpectedCount; ++r)
            for (int c = 0; c < kGridColumns; ++c)
                rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)] = cellText(grdExpectedDiv, r, c);
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return platform::text::leadingNumber(a[0]) < platform::text::leadingNumber(b[0]);
        });
        for (int r = 1; r <= ExpectedCount; ++r)
            for (int c = 0; c < kGridColumns; ++c)
                if (c != 2)
                    setCell(grdExpectedDiv, r, c, rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)],
                            c >= 4);
        grdExpectedDiv->setCurrentCell(1, 1);
    }
}

// A title press with -1, from a hidden column or outside the columns, keeps the previous sort
// column. The refill flips the direction, and the expected grid is left unchanged.
void frmDivReport::grdAnouncedDiv_TitlePress(int visibleColumn)
{
    if (visibleColumn >= 0 && visibleColumn <= 4)
        carried().AnnouncedSortColumn = static_cast<int16_t>(visibleColumn);
    AnnouncedOnly = true;
    FillDividendGrids();
    AnnouncedOnly = false;
}

// Sorts the rows already in the grid without querying again, and does nothing with fewer than two
// rows.
void frmDivReport::grdExpectedDiv_TitlePress(int visibleColumn)
{
    if (ExpectedCount < 2)
        return;
    // Code, the hidden key for the month, last dividend, last franking.
    static const int sortColumns[] = {1, 0, 4, 5};
    // Visible 1, Dividend Month, sorts on the hidden key in column 0. A press outside the mapped
    // columns sorts on the current column, or column 0 when there is none.
    int column = visibleColumn >= 0 && visibleColumn <= 3 ? sortColumns[visibleColumn]
                                                           : std::max(0, grdExpectedDiv->currentColumn());
    // The toggle is shared by every column: each press reverses the last direction, whichever
    // column it was on.
    const bool ascending = carried().ExpectedSortToggle == 0;
    carried().ExpectedSortToggle = ascending ? 1 : 0;
    std::vector<std::array<std::string, kGridColumns>> rows(static_cast<std::size_t>(ExpectedCount));
    for (int r = 1; r <= ExpectedCount; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)] = cellText(grdExpectedDiv, r, c);
    // genericLess treats the month key as a number, so months sort by year and then month.
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const auto& a, const auto& b) {
        const auto& x = a[static_cast<std::size_t>(column)];
        const auto& y = b[static_cast<std::size_t>(column)];
        return ascending ? genericLess(x, y) : genericLess(y, x);
    });
    for (int r = 1; r <= ExpectedCount; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            if (c != 2)
                setCell(grdExpectedDiv, r, c, rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)],
                        c >= 4);
    grdExpectedDiv->setCurrentCell(1, 1);
}

// The grid's current row, -1 when there is none and 0 on the title row; callers check it against
// the filled range.
int frmDivReport::currentDataRow(int whichGrid) const
{
    const QTableWidget* grid = whichGrid == 0 ? grdAnouncedDiv : grdExpectedDiv;
    return grid->currentRow();
}

// With singleChart only the current row is played, otherwise every filled row of the grid. The
// list starts with one empty entry, followed by an EOD file path in the ASX data folder for each
// code. Play starts at index 0, and the panel opens only when the main window provides it.
void frmDivReport::ShowChart(int whichGrid, bool singleChart)
{
    const int filled = whichGrid == 0 ? AnnouncedCount : ExpectedCount;
    const int codeColumn = whichGrid == 0 ? 0 : 1;
    const QTableWidget* grid = whichGrid == 0 ? grdAnouncedDiv : grdExpectedDiv;
    const int current = currentDataRow(whichGrid);
    // Nothing to play: an empty list, or a double-click below the filled
    // rows.
    if (filled == 0 || (singleChart && (current < 1 || current > filled))) {
        platform::Beep();
        return;
    }
    ToolBarFunctions::ParkFloatingWindow(this);
    const std::string base = GetDataFolderPath("ASX");
    auto& play = programState().AutoPlay;
    std::vector<std::string> list(1);
    auto add = [&](int row) {
        list.push_back(base + MakeDataFileName(platform::text::trim(cellText(grid, row, codeColumn)), "EOD"));
    };
    if (singleChart)
        add(current);
    else
        for (int row = 1; row <= filled; ++row)
            add(row);
    play.AutoPlayList = std::move(list);
    play.AlarmArrowBuffer.clear();
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = kAutoPlayDividendReport;
    if (mainWindowLink().ShowAutoPlayPanel)
        mainWindowLink().ShowAutoPlayPanel();
}

// Acts on the grid that last had focus or a press, whichever button was used. The row must be a
// filled data row; on success SelectedSymbol holds its trimmed code.
bool frmDivReport::selectFocusedRow()
{
    const int which = carried().FocusGrid;
    const int filled = which == 0 ? AnnouncedCount : ExpectedCount;
    const int row = currentDataRow(which);
    if (row < 1 || row > filled) {
        platform::Beep();
        return false;
    }
    SelectedSymbol = platform::text::trim(cellText(which == 0 ? grdAnouncedDiv : grdExpectedDiv, row, which == 0 ? 0 : 1));
    return true;
}

// The constructor's callback opens the company window for the code, modal over this report.
void frmDivReport::btnDetails_Click()
{
    if (selectFocusedRow() && ShowCompanyDetails)
        ShowCompanyDetails(SelectedSymbol);
}

// The constructor's callback opens the dividend detail dialog; that dialog fills the empty name
// with the code.
void frmDivReport::btnHistory_Click()
{
    if (selectFocusedRow() && ShowDividendHistory)
        ShowDividendHistory(SelectedSymbol);
}
