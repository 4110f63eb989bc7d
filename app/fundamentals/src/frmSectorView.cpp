/*
 * Shows one sector file's instruments in a grid that compares each latest price with seven earlier
 * closes, with a row of selection averages and a colour legend beneath. The constructor builds the
 * widgets, restores the display mode from the INI file and loads the first listed file through
 * ReadList, which parses code and market pairs, prices them through DataFileRoutines and stores
 * them in Rows. FillQuickViewGrid redraws every cell from Rows and DisplayMode, then re-applies
 * the sort kept in carried(). A mode change, the code-only box, a new file and a list edit all
 * refill the grid this way, so the last heading order is kept. Grid row 0 holds the headings, and
 * each data row's first cell carries the index of its Rows entry, because sorting moves rows away
 * from their Rows order. ShowCharts hands the rows' chart paths to the shared auto-play state.
 */
#include <fundamentals/frmSectorView.h>

#include "WindowMetrics.h"

#include <fundamentals/FundamentalImports.h>
#include <fundamentals/HistoryMaintenance.h>

#include <common/ChartLists.h>
#include <common/CsvText.h>
#include <common/DataFolders.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/WindowHost.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

using DataFileRoutines::QuickViewRow;
using FundamentalsInternal::pixels;

namespace {

// Written to AutoPlayKind by ShowCharts.
constexpr uint8_t kAutoPlayQuickView = 5;
constexpr int kQuickViewColumns = 9;
// Upper bound on instruments ReadList accepts from a sector file; any lines after it are ignored.
constexpr int kMostInstruments = 5001;

// Texts for grid row 0, which serves as the header because the table's own headers are hidden;
// columns 2 to 8 follow the order of the history array in FillQuickViewGrid.
const char* const kHeadings[kQuickViewColumns] = {
    "Symbol Name",      "Current Value",      "Value Yesterday",     "Value Last Week",  "Value Last Month",
    "Value 3 Months Ago", "Value 6 Months Ago", "Value 12 Months Ago", "Value 3 Years Ago"};

// Holds the one open window: the constructor sets it and the destructor clears it, and QPointer
// also becomes null when the dialog is deleted, so ShowFromMenu can reuse it.
QPointer<frmSectorView>& openView()
{
    static QPointer<frmSectorView> window;
    return window;
}

QString qs(const std::string& text)
{
    return platform::qt::toQString(text);
}

// Returns an empty string for a cell that has no item.
std::string cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? platform::qt::fromQString(item->text()) : std::string();
}

// The grid's generic order: cells that read as numbers compare as numbers,
// whatever the desktop's language.
std::optional<double> numberOf(const std::string& text)
{
    return platform::text::wholeNumber(text);
}

// Numbers sort before text, two numbers compare by value and two texts by bytes, so "9" precedes
// "10" and "5" precedes "ABC".
bool genericLess(const std::string& a, const std::string& b)
{
    const auto x = numberOf(a);
    const auto y = numberOf(b);
    if (x && y)
        return *x < *y;
    if (x.has_value() != y.has_value())
        return x.has_value();
    return a < b;
}

// Maps the sign of a difference to a LegendColours index: negative 0 (less), positive 1 (greater),
// zero 2 (same), matching the order of the legend texts.
int colourIndex(double number)
{
    return number < 0 ? 0 : number > 0 ? 1 : 2;
}

} // namespace

// Sort column and direction live in one static, so they outlive the window and a reopened view
// sorts the same way.
frmSectorView::Carried& frmSectorView::carried()
{
    static Carried values;
    return values;
}

const std::array<QColor, 3>& frmSectorView::LegendColours()
{
    static const std::array<QColor, 3> colours{QColor(255, 192, 192), QColor(192, 192, 255), QColor(255, 255, 192)};
    return colours;
}

// Optional list editor, called with the code and market pairs and this window; a true result
// accepts the edited list. When it is empty the Edit button is disabled and BtnEditList_Click
// returns at once.
frmSectorView::ListEditor& frmSectorView::ListEditorHook()
{
    static ListEditor editor;
    return editor;
}

void frmSectorView::BtnEditList_Click()
{
    if (!ListEditorHook())
        return;
    // Only rows up to the first one without a code are offered to the editor.
    std::vector<std::pair<std::string, std::string>> list;
    for (const QuickViewRow& row : Rows) {
        const std::string code = platform::text::trim(row.Code);
        if (code.empty())
            break;
        list.emplace_back(code, platform::text::trim(row.Market));
    }
    if (!ListEditorHook()(list, this))
        return;
    update();
    // An emptied list keeps the rows shown.
    if (!list.empty()) {
        std::vector<QuickViewRow> rows;
        for (const auto& [code, market] : list) {
            QuickViewRow row;
            row.Code = code;
            row.Market = market;
            rows.push_back(row);
        }
        // FillQuickViewRow needs these counters; this window does not show them.
        int16_t advancing = 0;
        int16_t declining = 0;
        int16_t unchanged = 0;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            DataFileRoutines::FillQuickViewRow(rows, i, advancing, declining, unchanged);
        // The returned value is the index of the last row kept after unpriced rows are dropped, so
        // last + 1 is the new row count.
        const int16_t last = DataFileRoutines::DropUnpricedQuickViewRows(rows, static_cast<int16_t>(rows.size() - 1));
        rows.resize(static_cast<std::size_t>(last) + 1);
        Rows = std::move(rows);
    }
    // Refills even when the editor returns an empty list, which leaves the old rows and re-applies
    // the carried sort.
    FillQuickViewGrid();
}

frmSectorView* frmSectorView::openWindow()
{
    return openView();
}

// A second request raises the existing window instead of opening another.
void frmSectorView::ShowFromMenu(QWidget* parent)
{
    if (frmSectorView* open = openWindow()) {
        FundamentalsInternal::ShowAgain(open);
        return;
    }
    (new frmSectorView(parent))->show();
}

frmSectorView::frmSectorView(QWidget* parent) : QDialog(parent)
{
    // Deleting on close runs the destructor, which clears openView.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(FundamentalsInternal::formFont());
    auto& state = programState();
    // Loading makes optDisplayBy_Click ignore clicks while the radio buttons are set up.
    Loading = true;
    setWindowTitle(qs(state.ProductName + " Market Viewer"));

    cmbFileList = new QComboBox(this);
    cmbFileList->setMinimumWidth(pixels(3000));
    BtnEditList = new QPushButton("&Edit", this);
    BtnEditList->setEnabled(bool(ListEditorHook()));
    btnShowCharts = new QPushButton("&Show Charts", this);
    cmbStyleSheet = new QComboBox(this);
    cmbStyleSheet->setMinimumWidth(pixels(2600));
    chkShowByCode = new QCheckBox("Show Code Only", this);
    btnCancel = new QPushButton("Close", this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Sector Files:-", this));
    top->addWidget(cmbFileList);
    top->addWidget(BtnEditList);
    top->addWidget(btnShowCharts);
    top->addSpacing(12);
    top->addWidget(new QLabel("Attach Style Sheet", this));
    top->addWidget(cmbStyleSheet);
    top->addStretch(1);
    top->addWidget(btnCancel);

    auto* modes = new QHBoxLayout;
    const char* captions[] = {"Historical Value", "Points Difference", "Percentage Difference"};
    for (int i = 0; i < 3; ++i) {
        optDisplayBy[static_cast<std::size_t>(i)] = new QRadioButton(captions[i], this);
        modes->addWidget(optDisplayBy[static_cast<std::size_t>(i)]);
        connect(optDisplayBy[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { optDisplayBy_Click(i); });
    }
    modes->addSpacing(16);
    modes->addWidget(chkShowByCode);
    modes->addStretch(1);

    // Starts with just the heading row, which FillQuickViewGrid fills.
    grdQuickView = new QTableWidget(1, kQuickViewColumns, this);
    grdQuickView->horizontalHeader()->hide();
    grdQuickView->verticalHeader()->hide();
    grdQuickView->verticalHeader()->setDefaultSectionSize(18);
    grdQuickView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdQuickView->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdQuickView->setSelectionMode(QAbstractItemView::SingleSelection);
    grdQuickView->setWordWrap(true);
    grdQuickView->setTextElideMode(Qt::ElideNone);
    // Width is 3200 units for the name column plus eight columns of 1000, plus 250 units and 4
    // pixels more; height is 18 rows of 18 pixels plus the 550-unit heading row.
    int width = pixels(3200);
    grdQuickView->setColumnWidth(0, pixels(3200));
    for (int column = 1; column < kQuickViewColumns; ++column) {
        grdQuickView->setColumnWidth(column, pixels(1000));
        width += pixels(1000);
    }
    grdQuickView->setFixedSize(width + pixels(250) + 4, 18 * 18 + pixels(550) + 4);
    // Presses in the viewport go through eventFilter, so a press on the heading row sorts instead
    // of selecting.
    grdQuickView->viewport()->installEventFilter(this);

    auto* averages = new QHBoxLayout;
    averages->setSpacing(0);
    auto* caption = new QLabel("Selection Averages", this);
    caption->setFixedWidth(pixels(3200));
    averages->addWidget(caption);
    // One average label per numeric column; the caption takes the name column's width, so the
    // labels line up under columns 1 to 8.
    for (std::size_t k = 0; k < labAvg.size(); ++k) {
        labAvg[k] = new QLabel("0.00 ", this);
        labAvg[k]->setFixedWidth(pixels(1000));
        labAvg[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labAvg[k]->setAutoFillBackground(true);
        labAvg[k]->setFrameShape(QFrame::Panel);
        labAvg[k]->setFrameShadow(QFrame::Sunken);
        averages->addWidget(labAvg[k]);
    }
    averages->addStretch(1);

    auto* legend = new QHBoxLayout;
    const char* texts[] = {"The value is less than the latest price", "The value is greater than the latest price",
                           "The value is the same as the latest price"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLabel(this);
        box->setFixedSize(16, 16);
        box->setAutoFillBackground(true);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, LegendColours()[static_cast<std::size_t>(i)]);
        box->setPalette(palette);
        box->setFrameShape(QFrame::Box);
        legend->addWidget(box);
        legend->addWidget(new QLabel(texts[i], this));
        legend->addSpacing(12);
    }
    legend->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->addLayout(top);
    outer->addLayout(modes);
    outer->addWidget(grdQuickView);
    outer->addLayout(averages);
    outer->addLayout(legend);

    connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });
    connect(BtnEditList, &QPushButton::clicked, this, [this] { BtnEditList_Click(); });
    connect(btnShowCharts, &QPushButton::clicked, this, [this] { ShowCharts(false); });
    connect(chkShowByCode, &QCheckBox::clicked, this, [this] { FillQuickViewGrid(); });
    // Row 0 holds the headings, so only data rows open a chart.
    connect(grdQuickView, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1 && row <= static_cast<int>(Rows.size()))
            ShowCharts(true);
    });
    connect(cmbFileList, &QComboBox::activated, this,
            [this] { ReadList(platform::qt::fromQString(cmbFileList->currentText())); });

    openView() = this;
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        CenterWindow(static_cast<QWidget*>(this), main);
    // The saved mode is reduced to its leading number and clamped to 0..2, matching the radio
    // order: historical value, points, percentage.
    DisplayMode = static_cast<int16_t>(
        platform::wholePart(platform::text::leadingNumber(MainIni::ReadINI("Market View Display", "0", 1, 0, 2)), 0, 2));
    optDisplayBy[static_cast<std::size_t>(std::clamp<int>(DisplayMode, 0, 2))]->setChecked(true);
    Loading = false;

    // File names are held from index 1 up to QuickViewFileCount; the size check also stops at the
    // end of the vector if the count is larger.
    for (int i = 1; i <= state.QuickViewFileCount && i < static_cast<int>(state.QuickViewFileNames.size()); ++i)
        cmbFileList->addItem(qs(platform::text::trim(state.QuickViewFileNames[static_cast<std::size_t>(i)])));
    FundamentalsInternal::FillStyleSheetBox(cmbStyleSheet);
    // With no files the grid still gets its heading row.
    if (cmbFileList->count() > 0) {
        cmbFileList->setCurrentIndex(0);
        ReadList(platform::qt::fromQString(cmbFileList->currentText()));
    } else {
        FillQuickViewGrid();
    }
}

frmSectorView::~frmSectorView()
{
    if (openView() == this)
        openView() = nullptr;
}

// Saves the mode for the next window, along with the style sheet choice; an unselected box (-1) is
// stored as 0.
void frmSectorView::closeEvent(QCloseEvent* event)
{
    MainIni::WriteINI("Market View Display", std::to_string(DisplayMode));
    auto& state = programState();
    state.StyleSheetPosition = static_cast<int16_t>(std::max(0, cmbStyleSheet->currentIndex()));
    state.AutoPlay.AutoPlayStyleSheet = state.StyleSheetPosition;
    QDialog::closeEvent(event);
}

bool frmSectorView::ReadList(const std::string& fileName)
{
    // Sector files live in the configured quick-view folder or, when none is set, in
    // ProgramFolder/Quickview.
    const std::string path = platform::paths::resolve(
        platform::paths::join(programState().Settings.QuickViewFolder.empty()
                                  ? platform::paths::join({programState().ProgramFolder, "Quickview"})
                                  : programState().Settings.QuickViewFolder,
                              fileName));
    auto failed = [&path] {
        platform::MsgBox("Error reading " + path, platform::MB_OKOnly | platform::MB_Critical, "View File Error");
        return false;
    };
    const QFileInfo info(qs(path));
    // A missing file or one under 10 bytes fails without being read; after any failure the message
    // is shown and Rows and the grid keep their previous content.
    const auto lines = info.exists() && info.size() >= 10 ? FundamentalImports::TextFileLines(path) : std::nullopt;
    if (!lines)
        return failed();
    std::vector<QuickViewRow> rows;
    for (const std::string& line : *lines) {
        if (static_cast<int>(rows.size()) >= kMostInstruments)
            break;
        if (platform::text::trim(line).empty())
            continue;
        auto fields = CsvText::Fields(line);
        // Padding to two fields gives a line with only a code an empty market instead of indexing
        // past the fields.
        fields.resize(std::max<std::size_t>(fields.size(), 2));
        QuickViewRow row;
        row.Code = platform::text::trim(fields[0]);
        row.Market = platform::text::trim(fields[1]);
        rows.push_back(row);
    }
    if (rows.empty())
        return failed();
    int16_t advancing = 0;
    int16_t declining = 0;
    int16_t unchanged = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        DataFileRoutines::FillQuickViewRow(rows, i, advancing, declining, unchanged);
    // Same last-index rule as in BtnEditList_Click: last + 1 rows remain.
    const int16_t last = DataFileRoutines::DropUnpricedQuickViewRows(rows, static_cast<int16_t>(rows.size() - 1));
    rows.resize(static_cast<std::size_t>(last) + 1);
    Rows = std::move(rows);
    FillQuickViewGrid();
    return true;
}

void frmSectorView::FillQuickViewGrid()
{
    // Updates are suspended while every cell is rebuilt, so the table draws once.
    grdQuickView->setUpdatesEnabled(false);
    grdQuickView->clearContents();
    // Row 0 is headings, so Rows entry i starts in grid row i + 1 before sorting.
    grdQuickView->setRowCount(static_cast<int>(Rows.size()) + 1);
    grdQuickView->setRowHeight(0, pixels(550));
    for (int column = 0; column < kQuickViewColumns; ++column) {
        auto* item = new QTableWidgetItem(kHeadings[column]);
        item->setTextAlignment(Qt::AlignCenter);
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(QColor(0xD8, 0xD8, 0xD8));
        grdQuickView->setItem(0, column, item);
    }
    // sums[0] totals current values; sums[1..7] total the seven history columns for the averages.
    std::array<double, 8> sums{};
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        const QuickViewRow& row = Rows[i];
        const int r = static_cast<int>(i) + 1;
        const std::string name = platform::text::trim(row.Name);
        // The code is cut at its first NUL before trimming, but a label of the code alone (no
        // name, or the code-only box ticked) shows the raw Code.
        const std::string code = platform::text::trim(row.Code.substr(0, row.Code.find('\0')));
        const std::string label = name.empty() || chkShowByCode->isChecked()
                                      ? row.Code
                                      : platform::text::leftChars(name, 32) + " - (" + code + ")";
        auto* first = new QTableWidgetItem(qs(label));
        first->setData(Qt::UserRole, static_cast<int>(i));
        grdQuickView->setItem(r, 0, first);
        auto setCell = [this, r](int column, const std::string& text) {
            auto* item = new QTableWidgetItem(qs(text));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdQuickView->setItem(r, column, item);
            return item;
        };
        setCell(1, platform::formatNumber(static_cast<double>(row.LastClose), "0.00"));
        sums[0] += row.LastClose;
        // A row without a positive price shows only its label and current value. Its history cells
        // stay empty and add nothing to sums 1..7, yet it still adds to sums[0] and counts in the
        // averages' divisor.
        if (row.LastClose <= 0)
            continue;
        const float history[7] = {row.PreviousClose, row.CloseWeekAgo,  row.Close1Month,  row.Close3Months,
                                  row.Close6Months,  row.Close12Months, row.Close36Months};
        const float latest = row.LastClose;
        // Example: latest 10 and value 12 show 12.00 in mode 0, 2.00 in mode 1 and 20.00 in mode
        // 2, and all three are coloured as greater.
        for (int c = 0; c < 7; ++c) {
            const float value = history[c];
            double shown = value;
            if (DisplayMode == 1)
                shown = static_cast<double>(value - latest);
            else if (DisplayMode == 2)
                shown = static_cast<double>((value - latest) / latest * 100.0f);
            const std::string text = platform::formatNumber(shown, "0.00");
            // Modes 1 and 2 colour by the printed figure, so a difference that rounds to 0.00 or
            // -0.00 gets the same-as colour.
            const double sign = DisplayMode == 0 ? static_cast<double>(value - latest) : platform::text::leadingNumber(text);
            setCell(c + 2, text)->setBackground(LegendColours()[static_cast<std::size_t>(colourIndex(sign))]);
            // Percent mode sums the raw history values so the averages row can compare totals; the
            // other modes sum the rounded figures shown.
            sums[static_cast<std::size_t>(c + 1)] += DisplayMode == 2 ? static_cast<double>(value) : platform::text::leadingNumber(text);
        }
    }
    // Sorting after every fill keeps the last chosen heading order across refills.
    sortRows(carried().SortColumn, carried().SortAscending);
    grdQuickView->setCurrentCell(Rows.empty() ? 0 : 1, 0);
    grdQuickView->setUpdatesEnabled(true);

    // A zero total and an empty list become 1, so the divisions below stay finite.
    const double total = sums[0] == 0 ? 1 : sums[0];
    const double count = Rows.empty() ? 1 : static_cast<double>(Rows.size());
    const double reference = DisplayMode == 2 ? total : total / count;
    // In percent mode the first label shows the total of current values, not an average.
    labAvg[0]->setText(qs(DisplayMode == 2 ? platform::formatNumber(total, "0.00")
                                          : platform::formatNumber(total / count, "0.00") + " "));
    for (std::size_t k = 1; k < labAvg.size(); ++k) {
        // In percent mode each label shows the change of the summed history column against the
        // summed current values, e.g. totals 100 now and 110 a week ago give 10.00; other modes
        // show the column mean.
        const double value = DisplayMode == 2 ? (sums[k] - total) / total * 100 : sums[k] / count;
        const std::string text = platform::formatNumber(value, "0.00");
        labAvg[k]->setText(qs(text + " "));
        const double shownNumber = platform::text::leadingNumber(text);
        // Historical mode compares each rounded average with the rounded current average, and the
        // other modes test only the sign; averages get only the less or greater colour, never the
        // same-as colour.
        const bool less = DisplayMode == 0 ? shownNumber < platform::text::leadingNumber(platform::formatNumber(reference, "0.00"))
                                           : shownNumber < 0;
        QPalette palette = labAvg[k]->palette();
        palette.setColor(QPalette::Window, LegendColours()[less ? 0 : 1]);
        labAvg[k]->setPalette(palette);
    }
}

void frmSectorView::sortRows(int column, bool ascending)
{
    // Only data rows below the heading row move, and with fewer than two there is nothing to
    // order.
    const int count = static_cast<int>(Rows.size());
    if (count < 2)
        return;
    struct Line {
        std::vector<QTableWidgetItem*> items;
        std::string key;
    };
    // Items are taken out rather than copied, so each keeps its UserRole index into Rows, and
    // ShowCharts still finds the right entry after reordering.
    std::vector<Line> lines(static_cast<std::size_t>(count));
    for (int r = 1; r <= count; ++r) {
        Line& line = lines[static_cast<std::size_t>(r - 1)];
        line.key = cellText(grdQuickView, r, column);
        for (int c = 0; c < kQuickViewColumns; ++c)
            line.items.push_back(grdQuickView->takeItem(r, c));
    }
    // The sort is stable and descending order swaps the arguments instead of reversing, so rows
    // with equal keys keep their current relative order in both directions.
    std::stable_sort(lines.begin(), lines.end(), [ascending](const Line& a, const Line& b) {
        return ascending ? genericLess(a.key, b.key) : genericLess(b.key, a.key);
    });
    for (int r = 1; r <= count; ++r)
        for (int c = 0; c < kQuickViewColumns; ++c)
            grdQuickView->setItem(r, c, lines[static_cast<std::size_t>(r - 1)].items[static_cast<std::size_t>(c)]);
}

void frmSectorView::optDisplayBy_Click(int index)
{
    if (Loading)
        return;
    DisplayMode = static_cast<int16_t>(index);
    optDisplayBy[static_cast<std::size_t>(std::clamp(index, 0, 2))]->setChecked(true);
    FillQuickViewGrid();
}

void frmSectorView::HeadingPress(int column)
{
    // Each press flips the direction whatever the column, so the first press on a new column may
    // sort descending.
    auto& sort = carried();
    sort.SortAscending = !sort.SortAscending;
    sort.SortColumn = std::clamp(column, 0, kQuickViewColumns - 1);
    sortRows(sort.SortColumn, sort.SortAscending);
}

bool frmSectorView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdQuickView->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Row 0 is the heading row, and returning true consumes the press so it is never selected;
        // columnAt gives -1 past the last column, which is mapped to the last column.
        if (grdQuickView->rowAt(at.y()) == 0) {
            const int column = grdQuickView->columnAt(at.x());
            HeadingPress(column < 0 ? kQuickViewColumns - 1 : column);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSectorView::ShowCharts(bool oneRow)
{
    if (Rows.empty())
        return;
    // Entry 0 is left empty and the chart paths follow from index 1, in the grid's current sorted
    // order.
    std::vector<std::string> list(1);
    auto add = [this, &list](int gridRow) {
        const QTableWidgetItem* item = grdQuickView->item(gridRow, 0);
        if (!item)
            return;
        // The UserRole index, not the grid row, picks the Rows entry, because sorting reorders the
        // grid rows.
        const auto index = static_cast<std::size_t>(item->data(Qt::UserRole).toInt());
        if (index < Rows.size())
            list.push_back(DataFileRoutines::GetDataFolderPath(Rows[index].Market) + platform::text::trim(Rows[index].Code));
    };
    if (oneRow)
        add(grdQuickView->currentRow());
    else
        for (int r = 1; r <= static_cast<int>(Rows.size()); ++r)
            add(r);
    // Replaces the shared auto-play list and restarts it at index 0 before asking the toolbar to
    // play it.
    auto& play = programState().AutoPlay;
    play.AutoPlayList = std::move(list);
    play.AlarmArrowBuffer.clear();
    play.AutoPlayIndex = 0;
    play.AutoPlayKind = kAutoPlayQuickView;
    play.AutoPlayStyleSheet = static_cast<int16_t>(std::max(0, cmbStyleSheet->currentIndex()));
    ToolBarFunctions::PlayListFromWindow(this);
}
