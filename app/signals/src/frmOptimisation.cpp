/*
 * Runs the optimiser over the bars of the chart the window was opened from, lists the results in a
 * sortable grid, and lets the user plot a chosen result on that chart, list its trades, save its
 * values, print or export. One window at a time is held by theWindow(); ShowOptimiser reuses it or
 * makes a new one. Every call into the chart goes through the callbacks in optimiserChartLink,
 * each tested for null first. The result texts live in m_rows with their count in MaxRows, and
 * fillResultGrid redraws the grid from them. Two floating panels, trades and saved values, keep
 * the other controls disabled while open and are dragged through eventFilter.
 */
#include <signals/frmOptimisation.h>

#include "OptimiserReport.h"
#include "TradeStatsReport.h"

#include <signals/OptimisedValues.h>
#include <signals/TradeLists.h>

#include <common/DateFunctions.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>
#include <common/frmCalendar.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace TradingSignals;

namespace TradingSignals {

// Returns one process-wide link that is created on first use; its callbacks may be empty, so each
// caller below tests the one it needs before calling it.
OptimiserChartLink& optimiserChartLink()
{
    static OptimiserChartLink link;
    return link;
}

// Returns the message of the first failed check, or an empty string when all pass, so callers test
// only for emptiness. The checks use !(x > 0), so a NaN also fails. For example Start 5 and End 3
// pass the first check and fail the second; ids 2 and 4 need both fixed values, while ids 7, 21
// and 64 need only the first.
std::string CheckOptimisationEntries(const OptimisationSettings& s)
{
    if (!(s.Start > 0))
        return kStartNotPositiveMessage;
    if (s.Start > s.End)
        return kEndBeforeStartMessage;
    if ((s.IndicatorId == 2 || s.IndicatorId == 4) && (!(s.Fixed1 > 0) || !(s.Fixed2 > 0)))
        return kFixedValueMessage;
    if ((s.IndicatorId == 7 || s.IndicatorId == 21 || s.IndicatorId == 64) && !(s.Fixed1 > 0))
        return kFixedValueMessage;
    return {};
}

// Builds display rows for the trades in list, writing each trade's profit back into its record. It
// reads records at indices 1 to count, sorts the rows by entry date, then either keeps the latest
// trade open or closes it at the chart's last bar. Totals hold five texts in the order of the
// trade view's total captions.
OptimisedTradeView BuildOptimisedTradeView(std::vector<TradeRecord>& list, const TradeViewContext& context)
{
    using platform::formatNumber;
    OptimisedTradeView view;
    // The rows never exceed the trade count the list reports, even when the back test claims more.
    const int32_t count = std::min(context.NumTrades, TradeCount(list));
    auto dateText = [&context](double serial) {
        return CalendarFunctions::FormatDateWithPattern(DateFunctions::DayOf(serial), context.DateFormat);
    };
    auto daysTo = [](double from, double to) {
        return DateFunctions::DayOf(to) - DateFunctions::DayOf(from);
    };
    int32_t losing = 0;
    int32_t profitable = 0;
    double profitTotal = 0;
    double percentTotal = 0;
    // Only a trade with a positive exit price counts as losing or profitable, and zero profit
    // counts as profitable; every trade's profit joins the total, open trades adding 0 because
    // their profit is reset first.
    auto count_ = [&](const TradeRecord& trade) {
        if (trade.ExitPrice > 0) {
            if (trade.Profit < 0)
                ++losing;
            else
                ++profitable;
        }
        profitTotal += trade.Profit;
    };
    // Profit, per-unit profit and percentage of a closed trade.
    auto closedCells = [](TradeRecord& trade, OptimisedTradeRow& row, double& percentSum) {
        // Example: a long trade of 10 units entered at 2.000 and left at 2.500 has entry value 20
        // and exit value 25, so profit 5.00, per unit 0.500 and percentage 25.00. Under one unit
        // the per-unit cell shows 0 and a zero entry value gives 0 percent, so neither divides by
        // zero.
        const double entryValue = double(trade.EnterPrice) * trade.Units;
        const double exitValue = double(trade.ExitPrice) * trade.Units;
        const double profit = trade.Direction == kShortTrade ? entryValue - exitValue : exitValue - entryValue;
        trade.Profit = profit;
        row.Loss = profit < 0;
        row.Cells[6] = formatNumber(profit, "0.00");
        row.Cells[7] = formatNumber(trade.Units < 1 ? 0.0 : profit / trade.Units, "0.000");
        const double percent = entryValue > 0 ? profit / entryValue * 100 : 0.0;
        row.Cells[8] = formatNumber(percent, "0.00");
        percentSum += percent;
    };
    for (int32_t i = 1; i <= count; ++i) {
        TradeRecord& trade = list[std::size_t(i)];
        OptimisedTradeRow row;
        row.TradeIndex = i;
        row.Cells[0] = trade.Direction == kShortTrade ? "S" : "L";
        row.Cells[1] = formatNumber(double(trade.Units), "0");
        row.Cells[2] = dateText(trade.EnterDate);
        row.Cells[3] = formatNumber(trade.EnterPrice, "0.000");
        // The raw entry-date serial goes in the hidden eleventh column, the one headed as used to
        // sort by date.
        row.Cells[10] = platform::generalNumber(trade.EnterDate);
        // A nonzero exit date marks a closed trade; an open one shows the days from entry to
        // today, without adding one.
        if (trade.ExitDate != 0) {
            row.Cells[4] = dateText(trade.ExitDate);
            row.Cells[5] = formatNumber(trade.ExitPrice, "0.000");
            closedCells(trade, row, percentTotal);
            row.Cells[9] = formatNumber(double(trade.TimeInTrade), "0");
        } else {
            row.Cells[9] = formatNumber(double(daysTo(trade.EnterDate, context.Today)), "0");
            trade.Profit = 0;
        }
        count_(trade);
        view.Rows.push_back(std::move(row));
    }
    // Rows keep TradeIndex, so after sorting they still reach their records; the sort is stable,
    // so trades entered on the same day keep list order.
    std::stable_sort(view.Rows.begin(), view.Rows.end(), [&list](const auto& a, const auto& b) {
        return list[std::size_t(a.TradeIndex)].EnterDate < list[std::size_t(b.TradeIndex)].EnterDate;
    });
    if (view.Rows.empty())
        return view;
    // After the sort the last row is the trade entered latest, and only that trade can be left
    // without a close.
    OptimisedTradeRow& latestRow = view.Rows.back();
    TradeRecord& latest = list[std::size_t(latestRow.TradeIndex)];
    if (latest.Closed == 0) {
        if (!context.CloseLastTrade) {
            // Kept open: the exit fields are cleared and the time in trade counts from entry to
            // today inclusive, so entry on day 100 and today on day 104 give 5.
            latest.ExitDate = 0;
            latest.ExitPrice = 0;
            latest.Profit = 0;
            latest.ValueRatio = 0;
            latest.TimeInTrade = daysTo(latest.EnterDate, context.Today) + 1;
        } else {
            // Closed at the chart's last bar like every other closed trade:
            // its direction decides the profit, which joins the totals.
            latest.ExitDate = context.LastDate;
            // Example: entry on day 100 with the last bar on day 110 gives TimeInTrade 10, and the
            // cell shows 11.
            latest.ExitPrice = context.LastPrice;
            const double entryValue = double(latest.EnterPrice) * latest.Units;
            const double exitValue = double(latest.ExitPrice) * latest.Units;
            // Exit value over entry value, 0 when the entry value is not positive.
            latest.ValueRatio = entryValue > 0 ? static_cast<float>(exitValue / entryValue) : 0.0f;
            latest.TimeInTrade = daysTo(latest.EnterDate, latest.ExitDate);
            latestRow.Cells[4] = dateText(latest.ExitDate);
            latestRow.Cells[5] = formatNumber(latest.ExitPrice, "0.000");
            closedCells(latest, latestRow, percentTotal);
            latestRow.Cells[9] = formatNumber(double(latest.TimeInTrade + 1), "0");
            // An open trade went through count_ in the loop with no exit price and zero profit, so
            // it adds nothing to the counts or total until this second pass.
            count_(latest);
        }
    }
    // Total trades is losing plus profitable, so a trade still open is left out of it.
    view.Totals = {formatNumber(double(losing), "0"), formatNumber(double(profitable), "0"),
                   formatNumber(profitTotal, "0.00"), formatNumber(double(losing + profitable), "0"),
                   formatNumber(percentTotal, "0.00#") + "%"};
    return view;
}

} // namespace TradingSignals

using MiscFunctions::CheckedBoxNumber;

namespace {

// Converts between std::string and QString through the platform's Qt helpers.
QString qs(const std::string& text)
{
    return platform::qt::toQString(text);
}

std::string ss(const QString& text)
{
    return platform::qt::fromQString(text);
}

// Rounds to the nearest pixel by adding 0.5 before truncating, so 12.5 pixels becomes 13.
int pixels(double twips)
{
    return static_cast<int>(platform::pixelsFromTwips(twips) + 0.5);
}

// Background of the second, fourth and later even rows in all three grids.
const QColor kEvenRowColour(255, 224, 192);

// The open window, set by the constructor and cleared by the destructor; because closing deletes
// the window, ShowOptimiser makes a new one only after the last was destroyed.
frmOptimisation*& theWindow()
{
    static frmOptimisation* window = nullptr;
    return window;
}

// A combo entry: its text and the indicator id stored as the item's data.
struct IndicatorEntry {
    const char* Text;
    int16_t Id;
};
// The combo lists these in this order; indicatorType reads the id back from the item data, so each
// id here must also be in kFieldSetups for its boxes to open.
constexpr IndicatorEntry kIndicators[] = {
    {"Moving Average", 6},
    {"Moving Average Crossover", 62},
    {"Relative Strength Index", 1},
    {"Stochastic Oscillator - Fast", 2},
    {"Stochastic Oscillator - Slow", 4},
    {"Price Oscillator", 29},
    {"Linear Regression Indicator", 41},
    {"Linear Regression Crossover", 70},
    {"Parabolic Stop and Reverse", 21},
    {"Money Flow Index", 24},
    {"MACD", 7},
    {"Trix Oscillator", 64},
    {"Force Index", 66},
    {"Hull Moving Average", 80},
};

// The parameter fields of an indicator: the four texts, which boxes are
// open, and the moving-average list (-1 disabled and kept, -2 enabled and
// kept, 0 to 2 enabled with that entry, 10 + n disabled with entry n).
struct FieldSetup {
    int16_t Id;
    std::array<const char*, 4> Texts;
    int OpenBoxes;
    int AverageType;
};
// kKeep falls through every branch of cmbIndType_Click, so the average list stays disabled at its
// current entry.
constexpr int kKeep = -1;
constexpr int kEnabledKeep = -2;
// For example id 64 opens three boxes with 3, 15 and 9 and selects Exponential in an enabled list,
// while id 80 opens two boxes and selects Weighted in a list left disabled.
constexpr FieldSetup kFieldSetups[] = {
    {6, {"3", "50", "N/A", "N/A"}, 2, kEnabledKeep},
    {62, {"3", "50", "N/A", "N/A"}, 2, kEnabledKeep},
    {29, {"3", "50", "N/A", "N/A"}, 2, kEnabledKeep},
    {1, {"3", "30", "N/A", "N/A"}, 2, kKeep},
    {2, {"3", "30", "5", "3"}, 4, kKeep},
    {4, {"3", "30", "5", "3"}, 4, kKeep},
    {7, {"3", "30", "9", "N/A"}, 3, kKeep},
    {21, {".02", ".05", ".2", "N/A"}, 3, kKeep},
    {24, {"3", "50", "N/A", "N/A"}, 2, kKeep},
    {41, {"3", "50", "N/A", "N/A"}, 2, kKeep},
    {64, {"3", "15", "9", "N/A"}, 3, 1},
    {66, {"3", "30", "N/A", "N/A"}, 2, 1},
    {70, {"3", "30", "N/A", "N/A"}, 2, kKeep},
    {80, {"3", "50", "N/A", "N/A"}, 2, 12},
};

// A linear search; an id not in the table gives nullptr, and callers then leave every box at N/A
// and disabled.
const FieldSetup* fieldSetup(int16_t id)
{
    for (const auto& setup : kFieldSetups)
        if (setup.Id == id)
            return &setup;
    return nullptr;
}

// Button size of the picture strip in pixels; a click at x gives button x / 84 + 1, so x = 200
// picks button 3.
constexpr int kButtonWidth = 84;
constexpr int kButtonCount = 5;
constexpr int kButtonBarHeight = 22;

// The trade view's columns: heading and width in twips.
struct TradeColumn {
    const char* Heading;
    int Twips;
};
// A width of 0 hides the column. The order must match the Cells indices written by
// BuildOptimisedTradeView, with the entry-date serial last.
constexpr TradeColumn kTradeColumns[] = {
    {"Td", 300},           {"Number of Units", 0},   {"Enter Date", 1250}, {"Enter Price", 950},
    {"Exit Date", 1150},   {"Exit Price", 950},      {"Potential Profit", 950}, {"Per Unit Profit", 0},
    {"Profit Percentage", 950}, {"Days in Trade", 750}, {"Invisible but used to sort by date", 0},
};
// Must match the order of OptimisedTradeView::Totals, since FillTradeGrid pairs labels and totals
// by index.
constexpr const char* kTradeTotalCaptions[] = {"Losing Trades", "Profitable Trades", "Overall Profit / Loss",
                                               "Total Trades", "Total Percentage Profit"};

struct EditColumn {
    const char* Heading;
    int Twips;
};
// The hidden ID column holds the record key that btnDelete_Click deletes by; Symbol and Period
// name the record in its question.
constexpr EditColumn kEditColumns[] = {{"Symbol", 900},  {"Period", 700},  {"Indicator", 2100}, {"Value 1", 700},
                                       {"Value 2", 700}, {"Value 3", 700}, {"Market", 0},       {"ID", 0}};

// A read-only grid that selects one whole row at a time, with fixed column widths and headings
// that wrap; the parent owns it.
QTableWidget* makeGrid(QWidget* parent, int columns, const char* name)
{
    auto* grid = new QTableWidget(0, columns, parent);
    grid->setObjectName(name);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    return grid;
}

QLabel* caption(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromLatin1(text), parent);
}

} // namespace

frmOptimisation* frmOptimisation::instance()
{
    return theWindow();
}

// Reusing a window updates its symbol, market, period, title and chart, then brings it to the
// front.
frmOptimisation* frmOptimisation::ShowOptimiser(const ChartHeader& header, QWidget* chart)
{
    frmOptimisation* window = theWindow();
    if (!window)
        window = new frmOptimisation(mainWindowLink().mdiMainStartup);
    window->Symbol = platform::text::trim(header.Symbol);
    window->Market = platform::text::trim(header.Market);
    window->Period = header.Period;
    window->setWindowTitle(qs("TQ-Optimisation for " + window->Symbol));
    window->setChart(chart);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Registers itself before building, and with WA_DeleteOnClose a close deletes the window so its
// destructor clears the registration.
frmOptimisation::frmOptimisation(QWidget* parent) : QWidget(parent, Qt::Window)
{
    theWindow() = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("frmOptimisation");
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        setWindowIcon(main->windowIcon());
    setMouseTracking(true);

    cmbIndType = new QComboBox(this);
    cmbMAType = new QComboBox(this);
    cmbMAType->addItems({"Simple", "Exponential", "Weighted"});
    for (std::size_t k = 0; k < txtIndVal.size(); ++k) {
        txtIndVal[k] = new QLineEdit(this);
        txtIndVal[k]->setObjectName(QStringLiteral("txtIndVal(%1)").arg(k));
        // Each box is wide enough for "00000.00" plus 12 pixels.
        txtIndVal[k]->setFixedWidth(txtIndVal[k]->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")) + 12);
        // The filter rejects non-numeric keys and selects all the text when the box gains focus.
        txtIndVal[k]->installEventFilter(this);
    }
    cmbTradeType = new QComboBox(this);
    cmbTradeType->addItems({"Long", "Short"});
    cmbCloseLastTrade = new QComboBox(this);
    cmbCloseLastTrade->addItems({"No", "Yes"});
    cmbCloseLastTrade->setToolTip("If the last theroretical signal is an ENTRY position then setting this to YES will "
                                  "generate an EXIT position at the last closing price.");
    cmbScaleFactor = new QComboBox(this);
    cmbScaleFactor->addItems({"Points/Dollars", "Cents"});
    imgOptimise = new QPushButton("&Optimise", this);
    imgOptimise->setObjectName("imgOptimise");
    imgOptimise->setMinimumHeight(40);
    btnExit = new QPushButton("E&xit", this);
    labChart = new QLabel(this);

    auto* parameters = new QGridLayout;
    parameters->addWidget(caption("Indicators", this), 0, 0);
    parameters->addWidget(cmbIndType, 0, 1, 1, 3);
    parameters->addWidget(caption("Moving Average Type", this), 1, 0);
    parameters->addWidget(cmbMAType, 1, 1, 1, 3);
    parameters->addWidget(caption("Start", this), 2, 1, Qt::AlignHCenter);
    parameters->addWidget(caption("End", this), 2, 2, Qt::AlignHCenter);
    parameters->addWidget(caption("Test Range", this), 3, 0);
    parameters->addWidget(txtIndVal[0], 3, 1);
    parameters->addWidget(txtIndVal[1], 3, 2);
    // The range's two ends share one caption; a refused end is named by it.
    txtIndVal[0]->setAccessibleName("Test Range Start");
    txtIndVal[1]->setAccessibleName("Test Range End");
    QLabel* first = caption("Indicator Value 1", this);
    first->setBuddy(txtIndVal[2]);
    parameters->addWidget(first, 4, 0);
    parameters->addWidget(txtIndVal[2], 4, 1);
    QLabel* second = caption("Indicator Value 2", this);
    second->setBuddy(txtIndVal[3]);
    parameters->addWidget(second, 5, 0);
    parameters->addWidget(txtIndVal[3], 5, 1);
    // The Optimise button spans rows 4 and 5 and the last two columns.
    parameters->addWidget(imgOptimise, 4, 2, 2, 2);

    auto* choices = new QGridLayout;
    choices->addWidget(caption("Display Results as", this), 0, 0);
    choices->addWidget(cmbScaleFactor, 0, 1);
    choices->addWidget(caption("Close Last Trade", this), 1, 0);
    choices->addWidget(cmbCloseLastTrade, 1, 1);
    choices->addWidget(caption("Trade Type", this), 2, 0);
    choices->addWidget(cmbTradeType, 2, 1);
    choices->setRowStretch(3, 1);

    auto* about = new QVBoxLayout;
    auto* addIn = caption("TQ-Optimiser Add-In", this);
    QFont bold = addIn->font();
    bold.setBold(true);
    addIn->setFont(bold);
    about->addWidget(addIn, 0, Qt::AlignRight);
    about->addWidget(caption("Version 1.00.03", this), 0, Qt::AlignRight);
    about->addWidget(labChart, 0, Qt::AlignRight);
    about->addStretch(1);
    about->addWidget(btnExit, 0, Qt::AlignRight);

    auto* band = new QHBoxLayout;
    band->addLayout(parameters);
    band->addSpacing(24);
    band->addLayout(choices);
    band->addStretch(1);
    band->addLayout(about);

    // Buttons are numbered from 1 in this order by PicButtonBar_MouseDown: 1 Trades, 2 Save, 3
    // Saved, 4 Print, 5 Export. The strip is drawn twice, plain on the bar and highlighted on
    // picMouseOver.
    const QStringList buttons = {"Trades", "Save", "Saved", "Print", "Export"};
    PicButtonBar = new QLabel(this);
    PicButtonBar->setObjectName("picButtonBar");
    PicButtonBar->setFixedSize(kButtonWidth * kButtonCount, kButtonBarHeight);
    PicButtonBar->setPixmap(
        ToolBarFunctions::DrawButtonStripPicture(buttons, kButtonWidth, kButtonBarHeight, false));
    PicButtonBar->setMouseTracking(true);
    PicButtonBar->installEventFilter(this);
    PicButtonBar->setToolTip("Trades of the selected value, save it, the saved values, print (right button: "
                             "export), export");
    picMouseOver = new QLabel(this);
    picMouseOver->setObjectName("picMouseOver");
    picMouseOver->setPixmap(ToolBarFunctions::DrawButtonStripPicture(buttons, kButtonWidth, kButtonBarHeight, true));
    picMouseOver->hide();
    PicSelected = new QLabel(this);
    PicSelected->setObjectName("picSelected");
    PicSelected->hide();

    grdOptResults = makeGrid(this, kResultColumns, "grdOptResults");
    grdOptResults->setMouseTracking(true);
    grdOptResults->viewport()->installEventFilter(this);
    // The header is tall enough for three lines of wrapped heading text.
    grdOptResults->horizontalHeader()->setFixedHeight(3 * grdOptResults->fontMetrics().height() + 6);
    // A heading click sorts the rows; a double click plots the selected row on the chart.
    connect(grdOptResults->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { grdOptResults_HeadingClick(column); });
    connect(grdOptResults, &QTableWidget::cellDoubleClicked, this, [this] { grdOptResults_DblClick(); });

    auto* page = new QVBoxLayout(this);
    page->addLayout(band);
    page->addWidget(PicButtonBar);
    page->addWidget(grdOptResults, 1);

    // The trade view panel.
    picTrades = new QFrame(this);
    picTrades->setObjectName("picTrades");
    picTrades->setFrameStyle(QFrame::Panel | QFrame::Raised);
    picTrades->setLineWidth(2);
    picTrades->setAutoFillBackground(true);
    Picture3 = new QLabel(picTrades);
    Picture3->setObjectName("Picture3");
    Picture3->setAutoFillBackground(true);
    Picture3->setStyleSheet("background-color: #000080; color: white; padding: 3px;");
    Picture3->installEventFilter(this);
    // The same label is the panel's title and its drag handle through panelOf.
    labTradesTitle = Picture3;
    grdTradingStats = makeGrid(picTrades, 11, "grdTradingStats");
    grdTradingStats->horizontalHeader()->setFixedHeight(pixels(600));
    btnCloseTradeResults = new QPushButton("&Close", picTrades);
    auto* totals = new QGridLayout;
    for (std::size_t k = 0; k < labTradeDetails.size(); ++k) {
        labTradeDetails[k] = new QLabel(picTrades);
        labTradeDetails[k]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        labTradeDetails[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labTradeDetails[k]->setMinimumWidth(80);
        // Totals fill three rows per pair of columns: items 0 to 2 go in columns 0 and 1, items 3
        // and 4 in columns 2 and 3, leaving row 2 column 3 for the Close button.
        totals->addWidget(caption(kTradeTotalCaptions[k], picTrades), int(k % 3), int(k / 3) * 2);
        totals->addWidget(labTradeDetails[k], int(k % 3), int(k / 3) * 2 + 1);
    }
    totals->addWidget(btnCloseTradeResults, 2, 3, Qt::AlignRight);
    auto* tradesBox = new QVBoxLayout(picTrades);
    tradesBox->setContentsMargins(4, 4, 4, 4);
    tradesBox->addWidget(Picture3);
    tradesBox->addWidget(grdTradingStats, 1);
    tradesBox->addLayout(totals);
    picTrades->installEventFilter(this);
    picTrades->hide();

    // The saved-values panel.
    PicEdit = new QFrame(this);
    PicEdit->setObjectName("PicEdit");
    PicEdit->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PicEdit->setLineWidth(2);
    PicEdit->setAutoFillBackground(true);
    auto* editTitle = new QLabel("Delete Optimisation Values", PicEdit);
    editTitle->setFont(bold);
    grdEdit = makeGrid(PicEdit, 8, "grdEdit");
    btnDelete = new QPushButton("&Delete", PicEdit);
    btnClose = new QPushButton("&Close", PicEdit);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch(1);
    editButtons->addWidget(btnDelete);
    editButtons->addWidget(btnClose);
    auto* editBox = new QVBoxLayout(PicEdit);
    editBox->setContentsMargins(6, 6, 6, 6);
    editBox->addWidget(editTitle);
    editBox->addWidget(grdEdit, 1);
    editBox->addLayout(editButtons);
    PicEdit->installEventFilter(this);
    PicEdit->hide();
    // SetControlsEnabled always enables a widget tagged "L", so both panels stay usable while the
    // rest of the window is disabled.
    for (QWidget* panel : {static_cast<QWidget*>(picTrades), static_cast<QWidget*>(PicEdit)}) {
        panel->setProperty("tag", "L");
        for (QWidget* child : panel->findChildren<QWidget*>())
            child->setProperty("tag", "L");
    }

    // activated fires only on a user choice, not on setCurrentIndex, which is why the loading code
    // below calls cmbIndType_Click itself.
    connect(cmbIndType, &QComboBox::activated, this, [this] { cmbIndType_Click(); });
    connect(cmbTradeType, &QComboBox::activated, this, [this] { cmbTradeType_Click(); });
    connect(cmbCloseLastTrade, &QComboBox::activated, this, [this] { cmbCloseLastTrade_Click(); });
    connect(imgOptimise, &QPushButton::clicked, this, [this] { imgOptimise_Click(); });
    // Exit goes through closeEvent, so a running optimisation is stopped before the window goes.
    connect(btnExit, &QPushButton::clicked, this, [this] { close(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDelete_Click(); });
    connect(btnCloseTradeResults, &QPushButton::clicked, this, [this] { btnCloseTradeResults_Click(); });

    // Loading.
    m_highlightX = -1;
    // While loading, the trade-type and close-last-trade handlers skip rebuilding the headings;
    // cmbIndType_Click still builds them once.
    m_loading = true;
    const QScreen* screen = QApplication::primaryScreen();
    // Without a screen the window takes the wide size; a narrow screen gets the smaller width and
    // is moved to the top edge.
    const bool wide = !screen || platform::twipsFromPixels(screen->geometry().width()) >= 14000;
    resize(pixels(wide ? 13850 : 12045), 600);
    if (!wide)
        move(x(), 0);
    for (const auto& entry : kIndicators)
        cmbIndType->addItem(QString::fromLatin1(entry.Text), int(entry.Id));
    cmbIndType->setCurrentIndex(0);
    cmbMAType->setCurrentIndex(0);
    cmbIndType_Click();
    cmbScaleFactor->setCurrentIndex(0);
    cmbCloseLastTrade->setCurrentIndex(0);
    cmbTradeType->setCurrentIndex(0);
    // When there is a main window the form is centred on it, replacing the move to the top.
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        move(main->geometry().center() - rect().center());
    m_loading = false;
}

frmOptimisation::~frmOptimisation()
{
    // A newer window may already hold the registration, so only its own entry is cleared.
    if (theWindow() == this)
        theWindow() = nullptr;
}

// Signals from the previous chart are cut first, so its later destruction cannot clear the new
// chart.
void frmOptimisation::setChart(QWidget* chart)
{
    if (m_chart)
        disconnect(m_chart, nullptr, this, nullptr);
    m_chart = chart;
    if (chart)
        connect(chart, &QObject::destroyed, this, [this] {
            m_chart = nullptr;
            updateChartState();
        });
    updateChartState();
}

// While a run is going the button is left alone, because the run keeps it enabled as Stop.
void frmOptimisation::updateChartState()
{
    // The run and the plotting need the chart the window was opened for.
    const bool open = !m_chart.isNull();
    // Any text here is the notice shown once the chart is gone.
    labChart->setText(open ? QString() : QStringLiteral("The chart has been closed."));
    if (!m_running)
        imgOptimise->setEnabled(open && !picTrades->isVisible() && !PicEdit->isVisible());
}

// Returns the id stored with the entry, not its position, or 0 when the item has no data.
int16_t frmOptimisation::indicatorType() const
{
    return static_cast<int16_t>(cmbIndType->currentData().toInt());
}

// Cents gives 100 units and Points/Dollars 1; a missing average choice (-1) becomes 0.
OptimisationSettings frmOptimisation::entries() const
{
    OptimisationSettings s;
    s.IndicatorId = indicatorType();
    s.MAType = static_cast<int16_t>(std::max(0, cmbMAType->currentIndex()));
    s.Start = static_cast<float>(CheckedBoxNumber(txtIndVal[0]));
    s.End = static_cast<float>(CheckedBoxNumber(txtIndVal[1]));
    s.Fixed1 = static_cast<float>(CheckedBoxNumber(txtIndVal[2]));
    s.Fixed2 = static_cast<float>(CheckedBoxNumber(txtIndVal[3]));
    s.Short = cmbTradeType->currentIndex() == 1;
    s.Units = cmbScaleFactor->currentIndex() == 1 ? 100 : 1;
    s.CloseLastTrade = cmbCloseLastTrade->currentIndex() == 1;
    return s;
}

void frmOptimisation::cmbIndType_Click()
{
    // Every box starts as N/A and disabled with the average list closed, so only the setup's own
    // fields end up open.
    for (QLineEdit* box : txtIndVal) {
        box->setText("N/A");
        box->setEnabled(false);
    }
    cmbMAType->setEnabled(false);
    if (const FieldSetup* setup = fieldSetup(indicatorType())) {
        for (int k = 0; k < 4; ++k) {
            txtIndVal[std::size_t(k)]->setText(QString::fromLatin1(setup->Texts[std::size_t(k)]));
            txtIndVal[std::size_t(k)]->setEnabled(k < setup->OpenBoxes);
        }
        if (setup->AverageType == kEnabledKeep) {
            cmbMAType->setEnabled(true);
        } else if (setup->AverageType >= 10) {
            cmbMAType->setCurrentIndex(setup->AverageType - 10);
        } else if (setup->AverageType >= 0) {
            cmbMAType->setEnabled(true);
            cmbMAType->setCurrentIndex(setup->AverageType);
        }
    }
    // Rebuilding the headings also clears the listed results, which belonged to the previous
    // indicator.
    DoGridHeadings();
}

// Changing the trade type or the close-last-trade choice clears the listed results, so those shown
// always match the current choices.
void frmOptimisation::cmbTradeType_Click()
{
    if (!m_loading)
        DoGridHeadings();
}

void frmOptimisation::cmbCloseLastTrade_Click()
{
    if (!m_loading)
        DoGridHeadings();
}

// Empties the result grid, m_rows and MaxRows, then sets each heading at 800 twips wide with the
// sort-key column hidden.
void frmOptimisation::DoGridHeadings()
{
    grdOptResults->clear();
    grdOptResults->setRowCount(0);
    m_rows.clear();
    MaxRows = 0;
    const ResultRow& headings = ResultHeadings();
    for (int column = 0; column < kResultColumns; ++column) {
        grdOptResults->setHorizontalHeaderItem(column, new QTableWidgetItem(qs(headings[std::size_t(column)])));
        grdOptResults->setColumnWidth(column, pixels(800));
    }
    grdOptResults->setColumnHidden(kSortKeyColumn, true);
    grdOptResults->scrollToTop();
}

void frmOptimisation::imgOptimise_Click()
{
    // While a run is going the same button is Stop, so a second click only asks the run to stop.
    if (m_running) {
        m_stop.request();
        return;
    }
    StartOptimisation();
}

// Checks in this order: numeric boxes, entry rules, then the chart and its callbacks, beeping on
// each refusal. During the run every control but the Stop button is disabled, and events still
// flow through the stop check.
void frmOptimisation::StartOptimisation()
{
    if (m_running || MiscFunctions::RefuseNonNumber(txtIndVal))
        return;
    const OptimisationSettings settings = entries();
    if (const std::string failure = CheckOptimisationEntries(settings); !failure.empty()) {
        platform::Beep();
        platform::MsgBox(failure, platform::MB_Critical, kOptimisationErrorTitle);
        return;
    }
    const OptimiserChartLink& link = optimiserChartLink();
    if (!m_chart || !link.Bars || !link.Header) {
        platform::Beep();
        return;
    }
    const ChartHeader header = link.Header(m_chart);
    const std::span<const PriceBar> bars = link.Bars(m_chart);

    m_running = true;
    m_stop.clear();
    SetControlsEnabled(false);
    // SetControlsEnabled just disabled it; the run needs it as Stop.
    imgOptimise->setEnabled(true);
    imgOptimise->setText("&Stop");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The run copies the bars before it lets any event through, so the
    // chart may close while it runs.
    OptimisationOutcome outcome =
        RunOptimisation(bars, header, settings, [this] { return platform::processEventsAndCheck(&m_stop); });
    QApplication::restoreOverrideCursor();
    imgOptimise->setText("&Optimise");
    m_running = false;
    SetControlsEnabled(true);
    // A close asked for during the run happens now; nothing after this touches the window.
    if (m_closeAfterRun) {
        close();
        return;
    }
    // A run that reports it did not run leaves the grid as it was.
    if (!outcome.Ran)
        return;
    if (outcome.Failure != OptimisationFailure::None) {
        platform::Beep();
        platform::MsgBox(OptimisationFailureMessage(outcome.Failure), platform::MB_Critical, kTestResultsTitle);
        return;
    }
    showResults(outcome.Results);
}

// Numbers the results from 1 in the order they arrived and keeps them as text in m_rows.
void frmOptimisation::showResults(const std::vector<OptimiserResult>& results)
{
    DoGridHeadings();
    m_rows.clear();
    m_rows.reserve(results.size());
    for (std::size_t k = 0; k < results.size(); ++k)
        m_rows.push_back(ResultRowText(results[k], static_cast<int32_t>(k + 1)));
    MaxRows = static_cast<int32_t>(m_rows.size());
    fillResultGrid();
}

void frmOptimisation::fillResultGrid()
{
    grdOptResults->setUpdatesEnabled(false);
    grdOptResults->clearContents();
    // Twenty blank rows follow the data, so callers use MaxRows, not the grid's row count, to find
    // where results end.
    grdOptResults->setRowCount(MaxRows + 20);
    for (int r = 0; r < MaxRows; ++r) {
        const ResultRow& row = m_rows[std::size_t(r)];
        const bool even = (r + 1) % 2 == 0;
        for (int column = 0; column < kResultColumns; ++column) {
            const std::string& text = row[std::size_t(column)];
            auto* item = new QTableWidgetItem(qs(text));
            item->setTextAlignment(column == 0 ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignRight | Qt::AlignVCenter);
            if (column == 0) {
                item->setBackground(grdOptResults->palette().button());
            } else if (even) {
                item->setBackground(kEvenRowColour);
            }
            // Text starting with '-' marks a negative value and is shown in red, except in the
            // label column.
            if (column > 0 && !text.empty() && text[0] == '-')
                item->setForeground(Qt::red);
            grdOptResults->setItem(r, column, item);
        }
    }
    grdOptResults->scrollToTop();
    // Selects the first row, so Trades, Save and the plot have a row to act on.
    if (MaxRows > 0)
        grdOptResults->setCurrentCell(0, 0);
    grdOptResults->setUpdatesEnabled(true);
}

// Columns past 15 or an empty grid are ignored, and column 0 sorts by the hidden sort-key column.
// The direction alternates on every click whatever the column: after an ascending sort
// (m_sortOrder 3) the next is descending (4), otherwise ascending.
void frmOptimisation::grdOptResults_HeadingClick(int column)
{
    if (column < 0 || column > 15 || MaxRows < 1)
        return;
    if (column == 0)
        column = kSortKeyColumn;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ascending = m_sortOrder != 3;
    m_sortOrder = ascending ? 3 : 4;
    std::vector<std::pair<double, std::size_t>> keys;
    keys.reserve(m_rows.size());
    for (std::size_t k = 0; k < m_rows.size(); ++k)
        keys.emplace_back(platform::text::leadingNumber(platform::text::trim(m_rows[k][std::size_t(column)])), k);
    std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : a.first > b.first;
    });
    std::vector<ResultRow> sorted;
    sorted.reserve(m_rows.size());
    for (const auto& key : keys)
        sorted.push_back(m_rows[key.second]);
    m_rows = std::move(sorted);
    fillResultGrid();
    QApplication::restoreOverrideCursor();
}

// Needs a data row whose label starts with a positive number, numeric fixed boxes, the chart, the
// plot callback and a known indicator id. Returns true once the indicator is plotted.
bool frmOptimisation::plotSelectedRow()
{
    const int16_t id = indicatorType();
    const int row = grdOptResults->currentRow();
    if (row < 0 || row >= MaxRows)
        return false;
    const std::string label = m_rows[std::size_t(row)][0];
    if (!(platform::text::leadingNumber(label) > 0))
        return false;
    // The fixed values go into the indicator's settings with the result.
    if (MiscFunctions::RefuseNonNumber({txtIndVal[2], txtIndVal[3]}))
        return false;
    const OptimiserChartLink& link = optimiserChartLink();
    if (!m_chart || !link.PlotIndicator || !IndicatorSettingsArray::contains(id)) {
        platform::Beep();
        return false;
    }
    // The chart's own indicators go only when the user agrees; what this
    // window plotted there itself is replaced without asking.
    if (link.IndicatorIds) {
        const std::vector<int16_t> shown = link.IndicatorIds(m_chart);
        // For example, a chart showing only id 6, last plotted here as 6, gives no question; one
        // showing ids 6 and 1 asks first.
        const bool onlyOurs = shown.empty()
                              || (m_plottedChart == m_chart && shown.size() == 1 && shown.front() == m_plottedId);
        if (!onlyOurs) {
            platform::Beep();
            if (platform::MsgBox(kPlotQuestion, platform::MB_YesNo | platform::MB_Question, kPlotQuestionTitle)
                != platform::IDYES)
                return false;
        }
    }
    // The stored settings get the result's values only for the plot: all six fields are kept,
    // fields 1 to 4 are overwritten, field 6 is zeroed, and afterwards all six are put back, so
    // only the chart keeps the optimised values.
    IndicatorSetting& record = settingsStore().Indicators[id];
    std::array<float, 6> kept{};
    for (int field = 1; field <= 6; ++field)
        kept[std::size_t(field - 1)] = record.value(field);
    OptimiserSwitches& switches = optimiserSwitches();
    const bool allowed = switches.StoredValuesAllowed;
    const OptimisedSettingValues values = ResultRowValues(id, label, ss(txtIndVal[2]->text()),
                                                          ss(txtIndVal[3]->text()),
                                                          static_cast<int16_t>(cmbMAType->currentIndex()));
    for (int field = 1; field <= 4; ++field)
        record.value(field) = values[std::size_t(field - 1)];
    record.Value6 = 0;
    // The stored-values switch stays off during the plot call and is then restored.
    switches.StoredValuesAllowed = false;
    link.PlotIndicator(m_chart, id);
    switches.StoredValuesAllowed = allowed;
    for (int field = 1; field <= 6; ++field)
        record.value(field) = kept[std::size_t(field - 1)];
    // Remembers the chart and indicator so the next plot on that chart replaces it without asking.
    m_plottedChart = m_chart;
    m_plottedId = id;
    return true;
}

void frmOptimisation::grdOptResults_DblClick()
{
    plotSelectedRow();
}

// A right click only exports, and only from button 4. A left click on button 3 works without
// results; buttons 1, 2, 4 and 5 beep when no results are listed.
void frmOptimisation::PicButtonBar_MouseDown(int button, Qt::MouseButton mouse)
{
    const bool results = MaxRows > 0;
    if (mouse == Qt::RightButton) {
        if (button != 4)
            return;
        if (!results) {
            platform::Beep();
            return;
        }
        ExportOptimiserCSV();
        return;
    }
    if (mouse != Qt::LeftButton)
        return;
    if (button == 3) {
        ListSavedValues();
        return;
    }
    if (button < 1 || button > 5)
        return;
    if (!results) {
        platform::Beep();
        return;
    }
    switch (button) {
    case 1: ShowOptimisedTrades(); break;
    case 2: SaveOptimisedValue(); break;
    case 4: PrintOptimiserReport(); break;
    case 5: ExportOptimiserCSV(); break;
    default: break;
    }
}

void frmOptimisation::SetControlsEnabled(bool enabled)
{
    // Only direct children are visited; the two panels are tagged, so they and their contents stay
    // enabled.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->property("tag").toString() == "L")
            control->setEnabled(true);
        else
            control->setEnabled(enabled);
    }
    // A blanket enable would open fields closed for this indicator, so the setup's boxes and
    // average rule are applied again, and updateChartState recomputes the Optimise button.
    if (enabled) {
        // The indicator's closed fields stay closed.
        if (const FieldSetup* setup = fieldSetup(indicatorType())) {
            for (int k = 0; k < 4; ++k)
                txtIndVal[std::size_t(k)]->setEnabled(k < setup->OpenBoxes);
            cmbMAType->setEnabled(setup->AverageType == kEnabledKeep
                                  || (setup->AverageType >= 0 && setup->AverageType < 10));
        }
        updateChartState();
    }
}

// ------------------------------------------------------------ trade view

void frmOptimisation::ShowOptimisedTrades()
{
    if (MaxRows <= 0)
        return;
    const auto tradeType = static_cast<int16_t>(std::max(0, cmbTradeType->currentIndex()));
    SetControlsEnabled(false);
    const OptimiserChartLink& link = optimiserChartLink();
    if (!plotSelectedRow() || !m_chart) {
        SetControlsEnabled(true);
        return;
    }
    if (!link.TradingArrows || link.TradingArrows(m_chart) <= 0) {
        std::string text = kNoTradesMessage;
        // Adds a hint when trading arrows are switched off in the program state.
        if (!programState().PlotTradingArrows)
            text += "\nMake sure the 'Plot Trading Arrows' is set to TRUE in the\nFile - Configuration menu option.";
        platform::Beep();
        platform::MsgBox(text, platform::MB_Critical, kNoTradesTitle);
        SetControlsEnabled(true);
        return;
    }
    int16_t& usePerTrade = programState().Settings.UsePerTrade;
    const int16_t kept = usePerTrade;
    // The per-trade setting is forced to 0 while the trades are filled in, then restored.
    usePerTrade = 0;
    if (link.PopulateTrades)
        link.PopulateTrades(m_chart, tradeType);
    usePerTrade = kept;
    // Copies the back test's trade count and last bar, which FillTradeGrid passes to
    // BuildOptimisedTradeView.
    NumTrades = optimiserBackTest().NumTrades;
    LastDate = optimiserBackTest().LastDate;
    LastPrice = optimiserBackTest().LastPrice;
    SetTradeGridHeadings();
    FillTradeGrid();
    const QTableWidgetItem* label = grdOptResults->item(grdOptResults->currentRow(), 0);
    labTradesTitle->setText(qs("Actual Trades for " + Symbol + " " + ss(cmbIndType->currentText()) + " "
                               + (label ? ss(label->text()) : std::string())));
    picTrades->show();
    picTrades->raise();
}

// The minimum width adds 15 twips per visible column plus 180 twips and the scroll bar. The height
// is capped at 5200 twips or the window height less 20 pixels, and the panel is centred.
void frmOptimisation::SetTradeGridHeadings()
{
    grdTradingStats->clear();
    int gridWidth = 0;
    for (int column = 0; column < 11; ++column) {
        const TradeColumn& c = kTradeColumns[column];
        grdTradingStats->setHorizontalHeaderItem(column, new QTableWidgetItem(QString::fromLatin1(c.Heading)));
        grdTradingStats->setColumnWidth(column, pixels(c.Twips));
        grdTradingStats->setColumnHidden(column, c.Twips == 0);
        if (c.Twips > 0)
            gridWidth += pixels(c.Twips + 15);
    }
    grdTradingStats->setMinimumWidth(gridWidth + pixels(180) + grdTradingStats->verticalScrollBar()->sizeHint().width());
    picTrades->adjustSize();
    picTrades->resize(picTrades->sizeHint().width(), std::min(height() - 20, pixels(5200)));
    picTrades->move((width() - picTrades->width()) / 2, (height() - picTrades->height()) / 2);
}

// The trade list is passed by reference, so the profits BuildOptimisedTradeView computes are
// stored back in it.
void frmOptimisation::FillTradeGrid()
{
    TradeViewContext context;
    context.NumTrades = NumTrades;
    context.LastDate = LastDate;
    context.LastPrice = LastPrice;
    context.Today = programState().TodaySerial;
    context.DateFormat = programState().LongDateFormat;
    context.CloseLastTrade = cmbCloseLastTrade->currentIndex() == 1;
    const OptimisedTradeView view = BuildOptimisedTradeView(tradeList(), context);
    grdTradingStats->setUpdatesEnabled(false);
    // Twenty spare rows follow the trades; rows beyond those the view built stay empty.
    grdTradingStats->setRowCount(NumTrades + 20);
    for (std::size_t r = 0; r < view.Rows.size(); ++r) {
        const OptimisedTradeRow& row = view.Rows[r];
        for (int column = 0; column < 11; ++column) {
            auto* item = new QTableWidgetItem(qs(row.Cells[std::size_t(column)]));
            item->setTextAlignment(column == 0 ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignRight | Qt::AlignVCenter);
            if ((r + 1) % 2 == 0)
                item->setBackground(kEvenRowColour);
            if (row.Loss && column >= 6 && column <= 8)
                item->setForeground(Qt::red);
            // Column 0 carries the trade's list index in its user data, since the rows are sorted
            // by date.
            if (column == 0)
                item->setData(Qt::UserRole, row.TradeIndex);
            grdTradingStats->setItem(int(r), column, item);
        }
    }
    grdTradingStats->scrollToTop();
    grdTradingStats->setUpdatesEnabled(true);
    if (view.Totals.size() == labTradeDetails.size())
        for (std::size_t k = 0; k < labTradeDetails.size(); ++k)
            labTradeDetails[k]->setText(qs(view.Totals[k]));
}

// Closing the panel re-enables the controls, and with it the Optimise button when the chart is
// still open.
void frmOptimisation::btnCloseTradeResults_Click()
{
    picTrades->hide();
    SetControlsEnabled(true);
}

// ---------------------------------------------------------- saved values

void frmOptimisation::SaveOptimisedValue()
{
    if (MaxRows < 1)
        return;
    const int16_t id = indicatorType();
    const int row = grdOptResults->currentRow();
    if (row < 0 || row >= MaxRows)
        return;
    const std::string label = m_rows[std::size_t(row)][0];
    if (!(platform::text::leadingNumber(label) > 0) || MiscFunctions::RefuseNonNumber({txtIndVal[2], txtIndVal[3]}))
        return;
    const OptimisedSettingValues values = ResultRowValues(id, label, ss(txtIndVal[2]->text()),
                                                          ss(txtIndVal[3]->text()),
                                                          static_cast<int16_t>(cmbMAType->currentIndex()));
    switch (SaveOptimisedValues({Symbol, Market, Period, id}, values)) {
    case SaveOutcome::Saved:
        platform::MsgBox(kValueSavedMessage, platform::MB_Information, kValueSavedTitle);
        break;
    case SaveOutcome::Failed:
        platform::Beep();
        platform::MsgBox(kSaveFailedMessage, platform::MB_Critical, kSaveFailedTitle);
        break;
    case SaveOutcome::NoDatabase: break;
    }
}

// The panel is shown before loading, so if the list cannot be read it stays open with an empty
// grid. The width sums every column, hidden ones adding 0, and the height is at most 300 pixels.
void frmOptimisation::ListSavedValues()
{
    SetControlsEnabled(false);
    grdEdit->clear();
    grdEdit->setRowCount(0);
    int gridWidth = 0;
    for (int column = 0; column < 8; ++column) {
        const EditColumn& c = kEditColumns[column];
        grdEdit->setHorizontalHeaderItem(column, new QTableWidgetItem(QString::fromLatin1(c.Heading)));
        grdEdit->setColumnWidth(column, pixels(c.Twips));
        grdEdit->setColumnHidden(column, c.Twips == 0);
        gridWidth += pixels(c.Twips);
    }
    grdEdit->setMinimumWidth(gridWidth + grdEdit->verticalScrollBar()->sizeHint().width() + 4);
    PicEdit->adjustSize();
    PicEdit->resize(PicEdit->sizeHint().width(), std::min(height() - grdOptResults->y() - pixels(400), 300));
    PicEdit->move((width() - PicEdit->width()) / 2, grdOptResults->y() + pixels(300));
    PicEdit->show();
    PicEdit->raise();
    const auto records = ListSavedOptimisations();
    if (!records)
        return;
    grdEdit->setUpdatesEnabled(false);
    // Ten spare rows follow the records; an empty list gets none.
    grdEdit->setRowCount(records->empty() ? 0 : int(records->size()) + 10);
    for (std::size_t r = 0; r < records->size(); ++r) {
        const auto cells = SavedOptimisationCells((*records)[r]);
        for (int column = 0; column < 8; ++column) {
            auto* item = new QTableWidgetItem(qs(cells[std::size_t(column)]));
            item->setTextAlignment(column >= 3 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            if ((r + 1) % 2 == 0)
                item->setBackground(kEvenRowColour);
            grdEdit->setItem(int(r), column, item);
        }
    }
    grdEdit->setUpdatesEnabled(true);
}

// Reads symbol, period and the hidden ID from the selected row; with no selection every cell reads
// as empty text. After a confirmed delete the list is reloaded.
void frmOptimisation::btnDelete_Click()
{
    const int row = grdEdit->currentRow();
    auto cell = [this, row](int column) {
        const QTableWidgetItem* item = row >= 0 ? grdEdit->item(row, column) : nullptr;
        return item ? ss(item->text()) : std::string();
    };
    const std::string symbol = cell(0);
    const std::string period = cell(1);
    const int32_t id = platform::toInt32(platform::text::leadingNumber(cell(7)));
    platform::Beep();
    if (platform::MsgBox(DeleteQuestion(symbol, period), platform::MB_YesNo | platform::MB_Question, kDeleteTitle)
        != platform::IDYES)
        return;
    DeleteSavedOptimisation(id);
    ListSavedValues();
}

void frmOptimisation::btnClose_Click()
{
    PicEdit->hide();
    SetControlsEnabled(true);
}

// ------------------------------------------------------ report and export

void frmOptimisation::PrintOptimiserReport()
{
    if (MaxRows < 1)
        return;
    ToolBarFunctions::ParkFloatingWindow(this);
    TradingSignals::PrintOptimiserReport(Symbol, m_rows);
}

// Writes m_rows in their current sort order to the chosen file, replacing it whole through an
// atomic write; no chosen name ends quietly.
void frmOptimisation::ExportOptimiserCSV()
{
    platform::Beep();
    const std::optional<std::string> chosen = ChooseExportName("Optimiser Report");
    if (!chosen)
        return;
    const std::string& path = *chosen;
    if (!platform::writeFileAtomic(path, OptimiserExportText(m_rows))) {
        platform::Beep();
        platform::MsgBox("The file " + path + " could not be written.", platform::MB_Critical, "File Error");
        return;
    }
    platform::Beep();
    platform::MsgBox(path + " Saved", platform::MB_Information, "Filed Saved");
}

// ------------------------------------------------------ events and drags

void frmOptimisation::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        // The run unwinds first; the window closes when it has.
        m_stop.request();
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// The trades panel is dragged by its frame or its title; the saved-values panel only by its frame.
QWidget* frmOptimisation::panelOf(QObject* watched) const
{
    if (watched == picTrades || watched == Picture3)
        return picTrades;
    if (watched == PicEdit)
        return PicEdit;
    return nullptr;
}

// With mouse tracking on, any move over the window outside the bar restores the plain button
// strip.
void frmOptimisation::mouseMoveEvent(QMouseEvent* event)
{
    ToolBarFunctions::RestoreButtonBar(this, m_highlightX);
    QWidget::mouseMoveEvent(event);
}

bool frmOptimisation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PicButtonBar) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            ToolBarFunctions::RestoreButtonBar(this, m_highlightX);
            // Each press on the bar is consumed; the button number comes from the x position, as
            // with kButtonWidth.
            PicButtonBar_MouseDown(static_cast<int>(mouse->position().x()) / kButtonWidth + 1, mouse->button());
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            ToolBarFunctions::HighlightButtonBar(this, static_cast<float>(mouse->position().x()), kButtonWidth,
                                                 kButtonCount, m_highlightX);
        }
        if (event->type() == QEvent::Leave)
            ToolBarFunctions::RestoreButtonBar(this, m_highlightX);
        return false;
    }
    if (watched == grdOptResults->viewport() && event->type() == QEvent::MouseMove)
        ToolBarFunctions::RestoreButtonBar(this, m_highlightX);
    for (QLineEdit* box : txtIndVal) {
        if (watched == box && event->type() == QEvent::KeyPress) {
            // A rejected key beeps and is consumed; any other key passes on to the box.
            if (MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), true)) {
                platform::Beep();
                return true;
            }
            return false;
        }
        // Focus entering a box selects its text and the event still goes on.
        if (watched == box && event->type() == QEvent::FocusIn)
            MiscFunctions::SelectAllText(box);
    }
    // Press, move and release on a panel are all consumed. A press starts a drag only when none is
    // under way, and each move shifts the panel by the change in global position: a press at (500,
    // 300) then a move to (510, 305) moves it by (10, 5).
    if (QWidget* panel = panelOf(watched)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (!m_dragged) {
                m_dragged = panel;
                m_dragStart = mouse->globalPosition().toPoint();
            }
            return true;
        case QEvent::MouseMove:
            if (m_dragged == panel) {
                const QPoint now = mouse->globalPosition().toPoint();
                panel->move(panel->pos() + now - m_dragStart);
                m_dragStart = now;
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (m_dragged == panel)
                m_dragged = nullptr;
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
