/*
 * A modal dialog for one holding of the open portfolio, the one
 * portfolioState().SelectedHoldingIndex names: it shows the holding's header from the portfolio
 * list, reads its stored transactions into m_rows and the grid, and works out the totals, current
 * value, profit and share of the portfolio from Figures. The six-button strip starts Add, Exit
 * All, Exit Parcel, Edit, Delete and Notes; every change fills transactionHandOver().Entry, runs
 * TransactionDialog::Show with a store callback, then copies the entry back into the header and
 * the holding and reads the rows again. OK or any other close writes the holding's totals from the
 * stored rows back into the portfolio list. Two panels parked off the window's right edge slide in
 * for holding adjustments and ticker changes, disabling the rest of the window while open.
 */
#include <portfolio/frmPortfolioSecurity.h>

#include "PortfolioWindowKit.h"

#include <portfolio/PieCharts.h>
#include <portfolio/PortfolioReports.h>
#include <portfolio/PortfolioStore.h>
#include <portfolio/frmPortfolioAddEdit.h>
#include <portfolio/frmPortfolioMainStartup.h>
#include <portfolio/frmPortfolioNotes.h>
#include <portfolio/frmPortfolioCFDIncome.h>
#include <portfolio/frmPortfolioIncome.h>
#include <portfolio/frmPortfolioWriteOptions.h>

#include <indicatorsettings/SettingsStore.h>

#include <common/DataBaseDef.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/ToolBarFunctions.h>

#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <chart/drawing/DrawingFunctions.h>
#include <print/PanelDrag.h>

#include <common/frmCalendar.h>

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <iterator>

using PortfolioRoutines::TransactionEntry;
using platform::db::Currency;
using PortfolioRoutines::transactionHandOver;
using PortfolioStore::portfolioState;
using platform::text::trim;
using MiscFunctions::IsValidSymbol;
using MiscFunctions::NumberText;
using platform::db::Status;
using namespace PortfolioWindowKit;

namespace {

// Width in pixels of each cell of the button strip; a click's x divided by it picks the button.
constexpr int kButtonWidth = 87;
constexpr int kButtonCount = 6;
constexpr int kBarHeight = 24;
// kGridLeft and kGridTop are in twips, like the other layout figures passed to px.
constexpr int kGridLeft = 120;
constexpr int kGridTop = 2900;
// The parcel and trade-type columns are wider than the forms' 650 and 750
// twips so that "(S)-001" and "Dividend" fit this font.
constexpr std::array<int, PortfolioTransactions::kGridColumns> kColumnTwips = {1200, 850, 850, 925, 1000,
                                                                                925,  925, 925, 1250, 1250};
// Titles break where the grid's two-line heading row wraps them.
constexpr std::array<const char*, PortfolioTransactions::kGridColumns> kTitles = {
    "Date", "Parcel\nNumber", "Trans\nType", "Number Of\nUnits", "Unit Price", "Brokerage", "GST", "Stamp\nDuty",
    "Total", "Profit"};

double number(const QLabel* label)
{
    // Only the leading number of the label's text is taken, so captions such as " @ … Per Unit"
    // after the units are ignored.
    return platform::text::leadingNumber(s(label->text()));
}

std::string priceFormat()
{
    // An empty price format setting falls back to "0.00####", which shows at least two and at most
    // six decimals.
    const std::string& format = settingsStore().PortfolioPriceFormat;
    return format.empty() ? std::string("0.00####") : format;
}

// A price or value as the window shows it: the unit price, the average
// cost beside the units held and the holding's value follow one rule.
QString priceText(double value)
{
    return q(platform::formatNumber(value, priceFormat()));
}

void setColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void setBackground(QLabel* label, const QColor& colour)
{
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
}

} // namespace

namespace SecurityWindow {

void Show(QWidget* parent)
{
    // The window is built, and Form_Load runs, even when no holding is selected; it is shown
    // modally only when SelectedHoldingIndex is not 0.
    frmPortfolioSecurity window(parent);
    if (portfolioState().SelectedHoldingIndex != 0)
        window.exec();
}

} // namespace SecurityWindow

frmPortfolioSecurity::frmPortfolioSecurity(QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup)
{
    setObjectName("frmPortfolioSecurity");
    setWindowTitle("Security Transactions");
    setModal(true);
    // The windows this dialog opens are held as callables; the buttons call these members, and a
    // handler beeps when the one it needs is empty.
    ShowNoteWindow = [this](const std::string& code, const std::string& market, const std::string& note) {
        frmPortfolioNotes notes(this);
        notes.Symbol = code;
        notes.NotesMarket = market;
        notes.labCompanyNotes->setText(q("Portfolio Notes For " + platform::text::upper(code)));
        notes.txtPortfolioNotes->setPlainText(q(note));
        notes.exec();
    };
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    ShowIncomeWindow = [this] {
        frmPortfolioIncome window(this);
        window.exec();
    };
    ShowCFDIncomeWindow = [this] {
        frmPortfolioCFDIncome window(this);
        window.exec();
    };
    ShowWriteOptionsWindow = [this] {
        // AvgCost and NumUnitsHolding are read when the options window is opened, so they are the
        // figures of the last UpdateSecurityTable.
        frmPortfolioWriteOptions window(AvgCost, NumUnitsHolding, this);
        window.exec();
    };
    // The order matters: buildControls fixes the window size that buildPanels uses to park its
    // panels off to the right, and Form_Load fills the controls both of them make.
    buildControls();
    buildPanels();
    Form_Load();
}

frmPortfolioSecurity::~frmPortfolioSecurity() = default;

void frmPortfolioSecurity::buildControls()
{
    // 11700 × 8150 twips, converted to pixels; px() throughout turns twips into pixels.
    setFixedSize(px(11700), px(8150));
    auto label = [this](const QString& text, int left, int top, int width, const char* name = nullptr) {
        auto* l = new QLabel(text, this);
        if (name)
            l->setObjectName(name);
        l->setGeometry(px(left), px(top), px(width), px(270));
        return l;
    };
    QFont bold = font();
    bold.setBold(true);

    picButtonBar = new QLabel(this);
    picButtonBar->setObjectName("picButtonBar");
    const QStringList captions = {"Add", "Exit All", "Exit Parcel", "Edit", "Delete", "Notes"};
    picButtonBar->setPixmap(ToolBarFunctions::DrawButtonStripPicture(captions, kButtonWidth, kBarHeight, false));
    // The strip is exactly six cells wide (6 × 87 = 522 pixels), so a click's x runs from 0 to
    // 521.
    picButtonBar->setGeometry(px(kGridLeft), px(120), kButtonWidth * kButtonCount, kBarHeight);
    picButtonBar->setMouseTracking(true);
    picButtonBar->installEventFilter(this);
    picMouseOver = new QLabel(this);
    picMouseOver->setObjectName("picMouseOver");
    picMouseOver->setPixmap(ToolBarFunctions::DrawButtonStripPicture(captions, kButtonWidth, kBarHeight, true));
    picMouseOver->hide();
    picSelected = new QLabel(this);
    picSelected->setObjectName("picSelected");
    picSelected->hide();

    btnOk = new QPushButton("OK", this);
    btnOk->setObjectName("btnOk");
    btnOk->setGeometry(px(11700 - 1400), px(120), px(1200), px(380));
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOK_Click(); });

    // The holding's header.
    const std::array<const char*, 6> headerCaptions = {"Ticker Code:-",     "Company Name:-",  "Security Type:-",
                                                       "Security Subtype:-", "Position Taken:-", "Expiry Date:-"};
    std::array<QLabel**, 6> headerValues = {&labASXCode,        &labCompanyName,   &labSecurityType,
                                            &labSecuritySubType, &labTradePosition, &labExpiryDate};
    for (std::size_t i = 0; i < headerCaptions.size(); ++i) {
        // Header rows sit 300 twips apart from 720: the sixth row (expiry) is at 720 + 5 × 300 =
        // 2220.
        const int top = 720 + static_cast<int>(i) * 300;
        label(headerCaptions[i], kGridLeft, top, 1500);
        *headerValues[i] = label("", 1650, top, 2445);
        (*headerValues[i])->setFont(bold);
    }
    labExpiryDate->setMargin(1);

    const std::array<const char*, 7> figureCaptions = {"Total Units Purchased:-", "Total Units Sold:-",
                                                       "Current Holdiing:-",      "Current Unit Price:-",
                                                       "Current Value:-",         "Potential Profit:-",
                                                       "Percentage of Portfolio:-"};
    std::array<QLabel**, 7> figureValues = {&labTotalPurchase, &labTotalSold,       &labCurrentHolding,
                                            &labCurrentPrice,  &labCurrentValue,    &labPotentialProfit,
                                            &labPortPercentage};
    for (std::size_t i = 0; i < figureCaptions.size(); ++i) {
        const int top = 720 + static_cast<int>(i) * 300;
        // The seven figure rows use the same 300-twip spacing as the header, in a second column at
        // 4250 twips.
        label(figureCaptions[i], 4250, top, 2000);
        *figureValues[i] = label("", 6300, top, 2700);
    }
    // Under the holding's header, clear of the figures and of the grid.
    LabCoveredCall = label("Covered Calls Exist", kGridLeft, 720 + 6 * 300, 2500, "LabCoveredCall");
    LabCoveredCall->setFont(bold);
    setColour(LabCoveredCall, QColor(192, 0, 0));
    // Stays hidden until UpdateSecurityTable or btnWrite_Click finds the holding's ReservedType is
    // 1.
    LabCoveredCall->hide();

    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(px(9250), px(650), px(2200), px(1700));
    labPieChart = label("Percentage of Portfolio Value", 9050, 2400, 2600, "labPieChart");
    labPieChart->setAlignment(Qt::AlignHCenter);

    grdSecurity = new QTableWidget(this);
    grdSecurity->setObjectName("grdSecurity");
    grdSecurity->setColumnCount(PortfolioTransactions::kGridColumns);
    grdSecurity->verticalHeader()->hide();
    grdSecurity->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSecurity->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSecurity->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every grid row is 255 twips high.
    grdSecurity->verticalHeader()->setDefaultSectionSize(px(255));
    grdSecurity->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdSecurity->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdSecurity->setWordWrap(true);
    // The filter goes on the viewport, where the mouse events over the cells arrive, so movement
    // over the grid clears the button highlight.
    grdSecurity->viewport()->installEventFilter(this);
    grdSecurity->setMouseTracking(true);
    // Double-clicking any cell edits the grid's current row, the one just clicked.
    connect(grdSecurity, &QTableWidget::cellDoubleClicked, this, [this] { EditTransaction(); });

    // The totals labels are made with no size here; AddGridTitles lines them up under their
    // columns on each refresh.
    labTotalsCaption = label("Totals:", 0, 0, 900);
    for (auto& total : labTotals) {
        total = label("", 0, 0, 925);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    labActualProfit = label("", 0, 0, 1250, "labActualProfit");
    labActualProfit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labActualProfit->setFont(bold);

    const int framesTop = 7000;
    Frame1[1] = new QGroupBox("Income", this);
    Frame1[1]->setGeometry(px(kGridLeft), px(framesTop), px(4800), px(950));
    btnAddIncome = new QPushButton("Dividend  Income...", Frame1[1]);
    btnAddIncome->setGeometry(px(120), px(330), px(2200), px(450));
    btnWrite = new QPushButton("Covered Option Income...", Frame1[1]);
    btnWrite->setGeometry(px(2420), px(330), px(2250), px(450));
    Frame1[0] = new QGroupBox("Adjustment Tools ", this);
    Frame1[0]->setGeometry(px(5100), px(framesTop), px(4000), px(950));
    btnROC = new QPushButton("Adjust Holding...", Frame1[0]);
    btnROC->setGeometry(px(120), px(330), px(1800), px(450));
    BtnChangeCode = new QPushButton("Change &Ticker", Frame1[0]);
    BtnChangeCode->setGeometry(px(2040), px(330), px(1800), px(450));
    btnPrint = new QPushButton("Print", this);
    btnPrint->setObjectName("btnPrint");
    btnPrint->setGeometry(px(9400), px(framesTop + 330), px(1200), px(450));
    connect(btnAddIncome, &QPushButton::clicked, this, [this] { btnAddIncome_Click(); });
    connect(btnWrite, &QPushButton::clicked, this, [this] { btnWrite_Click(); });
    connect(btnROC, &QPushButton::clicked, this, [this] { ShowToolBox(true); });
    connect(BtnChangeCode, &QPushButton::clicked, this, [this] { ShowChangeTicker(true); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    // The dialog filters its own events so mouse movement over its background clears the strip's
    // highlight.
    installEventFilter(this);
    setMouseTracking(true);
}

// ---- Loading -----------------------------------------------------------------------

void frmPortfolioSecurity::Form_Load()
{
    auto& portfolio = portfolioState();
    const int index = portfolio.SelectedHoldingIndex;
    // An index outside 1 to HoldingCount leaves every control empty.
    if (index < 1 || index > portfolio.HoldingCount)
        return;
    // Zero means no value shown yet, so the first UpdateSecurityTable does not adjust the
    // portfolio total.
    LastShownValue = 0;
    HighlightedButtonX = -1;
    if (auto* main = frmPortfolioMainStartup::openWindow(); main && main->labTotallValue)
        PortfolioTotalValue = platform::text::leadingNumber(s(main->labTotallValue->text()));
    else
        PortfolioTotalValue = 0;
    if (QWidget* main = parentWidget(); main && main->isVisible())
        move(main->geometry().center() - rect().center());

    const auto& h = portfolio.holding(index);
    showHeader();
    // The CFD check ignores case.
    IsCFD = platform::text::upper(h.SecurityType) == "CFD";
    HoldingMarket = trim(h.Market);
    const bool isShort = h.isShort();
    setColour(labTradePosition, isShort ? QColor(192, 0, 0) : QColor(0, 0, 192));
    // Short positions get no dividend or option income buttons.
    btnAddIncome->setEnabled(!isShort);
    btnWrite->setEnabled(!isShort);
    if (IsCFD) {
        Frame1[1]->setTitle("Interest and Adjustments");
        btnAddIncome->setText("CFD Credits and &Debits");
        // For a CFD the income button is enabled again even on a short position, and the option
        // button is hidden.
        btnAddIncome->setEnabled(true);
        btnWrite->hide();
    }
    // SummaryId is the holding's row Id; several routines below store totals only when it is 1 or
    // more.
    SummaryId = h.Id;
    ContractSize = h.SharesPerContract;
    // The price is shown in the price format; the value further on is computed from the stored
    // Currency, not from this text.
    labCurrentPrice->setText(priceText(h.CurrentPrice.toDouble()));
    UpdateSecurityTable();
}

void frmPortfolioSecurity::showHeader()
{
    const auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    labASXCode->setText(q(trim(h.ASXCode)));
    labCompanyName->setText(q(PortfolioRoutines::HoldingDisplayName(portfolioState().SelectedHoldingIndex, "")));
    labSecurityType->setText(q(trim(h.SecurityType)));
    labSecuritySubType->setText(q(trim(h.SecuritySubType)));
    labTradePosition->setText(q(trim(h.TradePosition)));
    // A date of 30000 or less (before 19 February 1982) is no expiry.
    if (h.ExpiryDate > 30000) {
        // HoldingExpiry holds the expiry the window uses for edits and parcel exits, or 0 when
        // there is none.
        HoldingExpiry = h.ExpiryDate;
        labExpiryDate->setText(q(TransactionDialog::LongDate(h.ExpiryDate)));
        setBackground(labExpiryDate, QColor(255, 255, 0));
    } else {
        HoldingExpiry = 0;
        labExpiryDate->setText("N/A");
        setBackground(labExpiryDate, QColor(255, 255, 255));
    }
}

void frmPortfolioSecurity::AddGridTitles()
{
    // Sums the twip widths as the columns are set, so the grid is exactly as wide as its columns
    // plus 270.
    int width = 0;
    for (int c = 0; c < PortfolioTransactions::kGridColumns; ++c) {
        // Every refresh replaces the header items and widths, so the grid shows kTitles whatever
        // was there before.
        grdSecurity->setHorizontalHeaderItem(c, new QTableWidgetItem(kTitles[static_cast<std::size_t>(c)]));
        grdSecurity->setColumnWidth(c, px(kColumnTwips[static_cast<std::size_t>(c)]));
        width += kColumnTwips[static_cast<std::size_t>(c)];
    }
    grdSecurity->horizontalHeader()->setFixedHeight(px(600));
    grdSecurity->setGeometry(px(kGridLeft), px(kGridTop), px(width + 270), px(3500));
    // The totals line sits 60 twips below the grid's bottom edge.
    const int totalsTop = grdSecurity->geometry().bottom() + px(60);
    // A column's left edge in window coordinates is the grid's x plus the column's viewport
    // position, which moves with horizontal scrolling, plus one pixel.
    auto columnLeft = [this](int column) { return grdSecurity->x() + grdSecurity->columnViewportPosition(column) + 1; };
    // The "Totals:" caption goes under column 4 (Unit Price), the three fee totals under columns 5
    // to 7 (Brokerage, GST, Stamp Duty), and the actual profit under column 9 (Profit).
    labTotalsCaption->setGeometry(columnLeft(4), totalsTop, grdSecurity->columnWidth(4) - 4, px(270));
    labTotalsCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < 3; ++i)
        labTotals[static_cast<std::size_t>(i)]->setGeometry(columnLeft(5 + i), totalsTop, grdSecurity->columnWidth(5 + i) - 4,
                                                            px(270));
    labActualProfit->setGeometry(columnLeft(9), totalsTop, grdSecurity->columnWidth(9) - 4, px(270));
}

PortfolioTransactions::HoldingKey frmPortfolioSecurity::holdingKey()
{
    const auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    // A holding stored with no market is read under "ASX"; HoldingMarket keeps that market for the
    // notes window.
    HoldingMarket = trim(h.Market);
    if (HoldingMarket.empty())
        HoldingMarket = "ASX";
    // Code, position and type come from the header labels, so writeHoldingDetails must update the
    // labels before the next read if the stored rows moved to new values.
    return {trim(s(labASXCode->text())), trim(s(labTradePosition->text())), HoldingMarket,
            trim(s(labSecurityType->text()))};
}

void frmPortfolioSecurity::UpdateSecurityTable()
{
    grdSecurity->clearContents();
    // The grid is emptied before the read, so after a read error it stays empty and m_rows does
    // too.
    grdSecurity->setRowCount(0);
    AddGridTitles();
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    m_rows.clear();
    auto rows = PortfolioTransactions::ReadHoldingRows(database, holdingKey());
    if (!rows) {
        showStoreError(rows.error());
        return;
    }
    m_rows = *rows;
    // The largest parcel and transaction serials seen so far are kept, so one never goes below
    // what this window already used: kept 5 and newly computed 3 give 5.
    const int16_t keptMaxP = Figures.MaxPSerial;
    const int16_t keptMaxT = Figures.MaxTSerial;
    // With no rows the counts are zeroed and the button strip then refuses Edit and Delete; the
    // figure labels are not touched.
    if (rows->empty()) {
        Figures.TransactionCount = 0;
        Figures.ParcelCount = 0;
        return;
    }
    PortfolioTransactions::ComputeFigures(*rows, Figures);
    Figures.MaxPSerial = std::max(Figures.MaxPSerial, keptMaxP);
    Figures.MaxTSerial = std::max(Figures.MaxTSerial, keptMaxT);

    // Twenty blank rows follow the transactions; rowAsRead gives nothing for them because m_rows
    // has no entry there.
    grdSecurity->setRowCount(static_cast<int>(rows->size()) + 20);
    const std::string dateFormat = programState().LongDateFormat;
    const std::string prices = priceFormat();
    for (std::size_t r = 0; r < rows->size(); ++r) {
        const auto cells = PortfolioTransactions::GridCells((*rows)[r], dateFormat, prices);
        for (int c = 0; c < PortfolioTransactions::kGridColumns; ++c) {
            auto* item = new QTableWidgetItem(q(cells[static_cast<std::size_t>(c)]));
            // Date, parcel and trade type are centred; the figures are right aligned.
            item->setTextAlignment(c <= 2 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0)
                item->setData(Qt::UserRole, static_cast<qlonglong>((*rows)[r].Id));
            grdSecurity->setItem(static_cast<int>(r), c, item);
        }
    }
    const auto& f = Figures;
    labTotalPurchase->setText(q(NumberText(f.UnitsPurchased)));
    labTotalSold->setText(q(platform::formatNumber(f.UnitsSold, "0")));
    labActualProfit->setText(q(platform::formatNumber(f.TotalProfit.toDouble(), "0.00")));
    labTotals[0]->setText(q(platform::formatNumber(f.TotalBrokerage.toDouble(), "0.00")));
    labTotals[1]->setText(q(platform::formatNumber(f.TotalGST.toDouble(), "0.00")));
    labTotals[2]->setText(q(platform::formatNumber(f.TotalStampDuty.toDouble(), "0.00")));
    NumUnitsHolding = f.NumUnitsHolding;
    AvgCost = f.AvgCost;

    double share = 0;
    double shownValue = 0;
    if (NumUnitsHolding > 0) {
        // For example, 1,000 units at an average cost of 2.5 read "1,000 @ 2.50 Per Unit" under
        // the default price format, assuming NumberText groups thousands.
        labCurrentHolding->setText(q(NumberText(NumUnitsHolding) + " @ ") + priceText(AvgCost) + " Per Unit");
        // The value and profit come from the stored price, as the portfolio's
        // list works them out: the price label shows it rounded to the
        // price format, and so would the value taken from it.
        const Currency price = portfolioState().holding(portfolioState().SelectedHoldingIndex).CurrentPrice;
        // The value is the stored Currency price times the units held, kept as Currency until
        // shown.
        const Currency worth = PortfolioStore::Times(price, NumUnitsHolding);
        const double value = worth.toDouble();
        shownValue = value;
        labCurrentValue->setText(priceText(value));
        if (value != 0 && PortfolioTotalValue != 0) {
            // The portfolio's total follows this holding's value since the
            // last refresh.
            if (LastShownValue > 0)
                PortfolioTotalValue = PortfolioTotalValue - LastShownValue + value;
            // The share is taken as an absolute value, so a negative value or total still gives a
            // positive share.
            share = std::fabs(value / PortfolioTotalValue);
            labPortPercentage->setText(q(platform::formatNumber(share, "0.00%")));
        } else {
            labPortPercentage->setText("0.00%");
        }
        // The cost is the units times the average cost, rounded into Currency.
        const Currency cost = Currency::fromDouble(NumUnitsHolding * AvgCost);
        const bool isShort = s(labTradePosition->text()).starts_with("S");
        // A short position profits when its value is below its cost, so the subtraction is turned
        // around for it.
        const double profit = (isShort ? cost - worth : worth - cost).toDouble();
        // Exactly zero profit is shown in red, like a loss.
        setColour(labPotentialProfit, profit > 0 ? QColor(0, 0, 192) : QColor(192, 0, 0));
        std::string text = platform::formatNumber(profit, "0.00");
        // The percentage is given only when the open parcels cost more than zero: a profit of 150
        // on 1,000 reads "150.00 (15.00%)".
        if (f.OpenParcelCost.raw() > 0)
            text += " (" + platform::formatNumber(profit / f.OpenParcelCost.toDouble(), "0.00%") + ")";
        labPotentialProfit->setText(q(text));
    } else {
        labCurrentHolding->setText("0");
        labCurrentValue->setText("0.00");
        labPotentialProfit->setText("0.00");
        labPortPercentage->setText("0.00%");
    }
    LabCoveredCall->setVisible(portfolioState().holding(portfolioState().SelectedHoldingIndex).ReservedType == 1);
    // The value kept here is what the next refresh takes out of the portfolio total.
    LastShownValue = NumUnitsHolding > 0 ? shownValue : 0;
    const double value = LastShownValue;
    // The pie needs both figures non-zero and the holding no larger than the portfolio in absolute
    // value; otherwise it is hidden.
    if (value != 0 && PortfolioTotalValue != 0 && std::fabs(PortfolioTotalValue) >= std::fabs(value))
        drawPie(share);
    else
        drawPie(-1);
}

void frmPortfolioSecurity::drawPie(double share)
{
    // A negative share is the signal to hide the pie and its caption.
    if (share < 0) {
        Picture1->clear();
        Picture1->hide();
        labPieChart->hide();
        m_pie = QImage();
        return;
    }
    // A fresh image the size of Picture1 is filled with the window colour before the slices are
    // drawn.
    m_pie = QImage(Picture1->width(), Picture1->height(), QImage::Format_RGB32);
    m_pie.fill(palette().color(QPalette::Window));
    // Two slices: the holding's share and the rest of the portfolio.
    std::vector<double> values = {share, 1 - share};
    double start = 0;
    PortfolioPies::DrawPercentPie(m_pie, values, 1, 0.7, start);
    Picture1->setPixmap(QPixmap::fromImage(m_pie));
    Picture1->show();
    labPieChart->show();
}

void frmPortfolioSecurity::showStoreError(const std::string& error)
{
    critical("The portfolio database could not be updated: " + WriteFailureClause(error) +
                 ".\nNothing of this change was stored.",
             "Database Error");
}

// A change refused, often because another window or another copy of the
// program changed the holding meanwhile: once its dialog is closed the grid
// shows the holding as stored, not as this window last read it.
void frmPortfolioSecurity::showRefusedAsStored(bool refused)
{
    // Reading again only after a refusal replaces the grid and m_rows with the rows as stored.
    if (refused)
        UpdateSecurityTable();
}

// The dialog's answer to a store: a refusal is said and keeps the dialog open
// with the entry, and marks the grid to be shown as stored once it closes.
bool frmPortfolioSecurity::entryStored(const Status& stored, bool& refused)
{
    // A Status tests true when the store succeeded.
    if (stored)
        return true;
    refused = true;
    EntryNotStored(stored.error());
    return false;
}

// ---- Grid rows ---------------------------------------------------------------------

int frmPortfolioSecurity::currentRow() const
{
    // The grid counts rows from 0 and the window from 1; with no current row this gives 0, which
    // every caller treats as no row.
    return grdSecurity->currentRow() + 1;
}

void frmPortfolioSecurity::setCurrentRow(int row)
{
    // Rows outside 1 to rowCount are ignored, leaving the current cell as it was.
    if (row >= 1 && row <= grdSecurity->rowCount())
        grdSecurity->setCurrentCell(row - 1, 0);
}

std::string frmPortfolioSecurity::cell(int row, int column) const
{
    const QTableWidgetItem* item = grdSecurity->item(row - 1, column);
    // A blank or missing cell reads as an empty string.
    return item ? s(item->text()) : std::string();
}

int64_t frmPortfolioSecurity::rowData(int row) const
{
    const QTableWidgetItem* item = row >= 1 ? grdSecurity->item(row - 1, 0) : nullptr;
    // Gives 0 when the row is below 1 or has no item in column 0.
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

// The grid row's transaction as the last refresh read it: every change is
// made against what the user saw, and refused if the row is no longer
// stored so.
std::optional<PortfolioTransactions::TransactionRow> frmPortfolioSecurity::rowAsRead(int row) const
{
    // Indexes m_rows, not the grid, so the blank rows after the last transaction give nullopt.
    if (row < 1 || row > static_cast<int>(m_rows.size()))
        return std::nullopt;
    return m_rows[static_cast<std::size_t>(row - 1)];
}

// ---- Operations --------------------------------------------------------------------

void frmPortfolioSecurity::picButtonBar_MouseDown(int x)
{
    // Buttons count from 1: x = 200 gives 200 / 87 = 2, plus 1, so 3 (Exit Parcel).
    const int button = x / kButtonWidth + 1;
    auto refuse = [] { platform::Beep(); };
    switch (button) {
    case 1:
        AddTransaction();
        break;
    case 2:
        // Exits need units held; Edit and Delete need at least one transaction; a refused button
        // only beeps.
        NumUnitsHolding > 0 ? ExitHolding() : refuse();
        break;
    case 3:
        NumUnitsHolding > 0 ? ExitParcel() : refuse();
        break;
    case 4:
        Figures.TransactionCount > 0 ? EditTransaction() : refuse();
        break;
    case 5:
        Figures.TransactionCount > 0 ? DeleteEntry() : refuse();
        break;
    case 6:
        ShowHoldingNote();
        break;
    default:
        break;
    }
}

void frmPortfolioSecurity::writeHoldingDetails(const TransactionEntry& entry)
{
    // The entry's expiry is taken only for a holding already stored, one with SummaryId 1 or more.
    if (SummaryId > 0)
        HoldingExpiry = entry.ExpiryDate;
    labASXCode->setText(q(trim(entry.ASXCode)));
    labCompanyName->setText(q(trim(entry.CompanyName)));
    // The entry holds codes, so the labels show them turned back into text.
    labSecurityType->setText(q(PortfolioRoutines::SecurityTypeText(entry.SecurityType)));
    labSecuritySubType->setText(q(PortfolioRoutines::SubTypeText(entry.SecuritySubType)));
    labTradePosition->setText(q(PortfolioRoutines::PositionText(entry.TradePosition)));
    labExpiryDate->setText(entry.ExpiryDate <= 0 ? "N/A" : q(TransactionDialog::LongDate(entry.ExpiryDate)));
    auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    // The holding in the portfolio list takes the label texts, cut to 30 characters for the name
    // and 10 for type, subtype and position.
    h.CompanyName = platform::text::leftChars(s(labCompanyName->text()), 30);
    h.SecurityType = platform::text::leftChars(s(labSecurityType->text()), 10);
    h.SecuritySubType = platform::text::leftChars(s(labSecuritySubType->text()), 10);
    h.TradePosition = platform::text::leftChars(s(labTradePosition->text()), 10);
    h.ASXCode = trim(s(labASXCode->text()));
    h.Market = trim(entry.Market);
    h.ExpiryDate = HoldingExpiry;
    h.SharesPerContract = entry.SharesPerContract;
}

void frmPortfolioSecurity::AddTransaction()
{
    auto& handOver = transactionHandOver();
    // The hand-over entry is cleared before it is filled, so nothing from an earlier dialog
    // carries over.
    PortfolioRoutines::ClearTransactionEntry();
    handOver.TransactionDialogMode = PortfolioRoutines::kNewTransaction;
    // The new parcel takes the next parcel serial: with MaxPSerial 4 it gets 5. A cancelled dialog
    // leaves MaxPSerial raised.
    ++Figures.MaxPSerial;
    const int index = portfolioState().SelectedHoldingIndex;
    auto& h = portfolioState().holding(index);
    TransactionEntry& e = handOver.Entry;
    e.ASXCode = trim(h.ASXCode);
    e.Market = trim(h.Market);
    e.SecurityType = PortfolioRoutines::SecurityTypeCode(h.SecurityType);
    std::string subType = h.SecuritySubType;
    e.SecuritySubType = PortfolioRoutines::SubTypeCode(subType);
    e.TradePosition = PortfolioRoutines::PositionCode(h.TradePosition);
    e.CompanyName = PortfolioRoutines::HoldingDisplayName(index, "");
    e.ExpiryDate = h.ExpiryDate;
    // A holding with no positive contract size is given 1, written into the holding itself before
    // the entry copies it.
    if (!(h.SharesPerContract > 0))
        h.SharesPerContract = 1;
    e.SharesPerContract = platform::toInt16(h.SharesPerContract);
    e.DateOfPurchase = programState().TodaySerial;
    e.DateOfSale = 0;
    e.PSerial = Figures.MaxPSerial;
    e.TSerial = 1;
    e.TradeType = 0;
    e.OriginalCost = {};
    e.OriginalGST = {};
    // The new entry starts with the HIN and SRN last seen in the holding's rows.
    e.HIN = trim(Figures.LastHIN);
    e.SRN = trim(Figures.LastSRN);
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    // The callback runs when the dialog's entry is accepted; returning false keeps the dialog open
    // with the entry.
    const bool entered = TransactionDialog::Show(this, [&] {
        auto stored = PortfolioTransactions::StoreNewParcel(database, handOver.Entry, holdingKey(), Figures.MaxPSerial,
                                                            SummaryId);
        if (!stored) {
            EntryNotStored(stored.error());
            return false;
        }
        // The serial actually stored replaces the one guessed above.
        Figures.MaxPSerial = *stored;
        return true;
    });
    // The mode is reset whether or not anything was entered.
    handOver.TransactionDialogMode = PortfolioRoutines::kNoTransaction;
    if (!entered)
        return;
    // The entry is copied before the refresh, and the header and holding are updated from it
    // afterwards.
    const TransactionEntry entry = handOver.Entry;
    UpdateSecurityTable();
    writeHoldingDetails(entry);
}

void frmPortfolioSecurity::EditTransaction()
{
    const int row = currentRow();
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    // The row as last read, not as shown in the grid; with no such row the edit only beeps.
    const auto stored = rowAsRead(row);
    if (!stored) {
        platform::Beep();
        return;
    }
    auto& handOver = transactionHandOver();
    const int index = portfolioState().SelectedHoldingIndex;
    const auto& h = portfolioState().holding(index);
    TransactionEntry& e = handOver.Entry;
    e.ASXCode = stored->ASXCode;
    e.Market = stored->Market;
    e.TradePosition = PortfolioRoutines::PositionCode(stored->TradePosition);
    e.TradeType = stored->TradeType;
    e.PSerial = stored->PSerial;
    e.TSerial = stored->TSerial;
    e.DateOfPurchase = stored->DateOfPurchase;
    e.DateOfSale = stored->DateOfSale;
    e.UnitPrice = stored->UnitPrice;
    e.NumOfUnits = stored->NumOfUnits;
    e.CostOFUnits = stored->CostOFUnits;
    e.Brokerage = stored->Brokerage;
    e.GST = stored->GST;
    e.StampDuty = stored->StampDuty;
    e.NetProceeds = stored->NetProceeds;
    e.Profit = stored->Profit;
    e.OriginalCost = stored->OriginalCost;
    e.OriginalGST = stored->OriginalGST;
    e.TaxRule = stored->TaxRule;
    e.Broker = stored->Broker;
    e.TransactionNum = stored->TransactionNum;
    e.SRN = stored->SRN;
    e.HIN = stored->HIN;
    e.TradeAt = stored->TradeAt;
    e.OutlayMargin = stored->OutlayMargin;
    e.OutlayAmount = stored->OutlayAmount;
    e.OutlayCosts = stored->OutlayCosts;
    e.OutlayTotal = stored->OutlayTotal;
    e.CompanyName = PortfolioRoutines::HoldingDisplayName(index, stored->ASXCode);
    // Type and subtype come from the holding, while contract size and expiry come from the
    // window's own fields.
    e.SecurityType = PortfolioRoutines::SecurityTypeCode(h.SecurityType);
    std::string subType = h.SecuritySubType;
    e.SecuritySubType = PortfolioRoutines::SubTypeCode(subType);
    e.SharesPerContract = platform::toInt16(ContractSize);
    e.ExpiryDate = HoldingExpiry;

    PortfolioTransactions::EditedRow edited;
    edited.before = *stored;
    // A purchase already sold warns that its sale's profit will change, and takes the row directly
    // above as that sale.
    if (!stored->isExit() && stored->isSold()) {
        platform::Beep();
        platform::MsgBox("Changing the financial figures will adjust the corresponding SELL profit.",
                         platform::MB_OKOnly | platform::MB_Critical, "Edit Data");
        edited.sale = rowAsRead(row - 1);
    }
    // An exit row takes the row directly below as the purchase it closes; both neighbours are read
    // with rowAsRead, so a missing one is nullopt.
    if (stored->isExit())
        edited.purchase = rowAsRead(row + 1);

    handOver.TransactionDialogMode = PortfolioRoutines::kEditTransaction;
    bool refused = false;
    const bool entered = TransactionDialog::Show(this, [&] {
        // A refused store keeps the dialog open and sets refused, so a cancel afterwards shows the
        // rows as stored.
        return entryStored(
            PortfolioTransactions::StoreEditedTransaction(database, edited, handOver.Entry, holdingKey(), SummaryId),
            refused);
    });
    handOver.TransactionDialogMode = PortfolioRoutines::kNoTransaction;
    if (!entered) {
        showRefusedAsStored(refused);
        return;
    }
    const TransactionEntry entry = handOver.Entry;
    ContractSize = entry.SharesPerContract;
    HoldingExpiry = entry.ExpiryDate;
    TransactionEntry details = entry;
    // The market is written back in upper case.
    details.Market = platform::text::upper(trim(entry.Market));
    // The header and holding are updated before the read, because holdingKey reads the header
    // labels.
    writeHoldingDetails(details);
    UpdateSecurityTable();
}

void frmPortfolioSecurity::ShowHoldingNote()
{
    const std::string path =
        platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Portfolios", "PortfolioNotes.mdb"}));
    if (!platform::fileExists(path)) {
        platform::Beep();
        platform::MsgBox("The notes database file can not be found.", platform::MB_OKOnly | platform::MB_Critical,
                         "Database error");
        return;
    }
    const std::string code = trim(s(labASXCode->text()));
    std::string note;
    // The note is read with mode 0 into the string, which the notes window then opens with.
    DataBaseDef::AccessPortfolioNote(code, HoldingMarket, note, 0);
    // The window uses the holding's market; holdingKey may have set it to "ASX" if the stored
    // market was empty.
    ShowNoteWindow(code, HoldingMarket, note);
}

void frmPortfolioSecurity::btnAddIncome_Click()
{
    // A CFD opens the CFD credits and debits window; any other holding opens the dividend income
    // window.
    const auto& show = IsCFD ? ShowCFDIncomeWindow : ShowIncomeWindow;
    show ? show() : platform::Beep();
}

void frmPortfolioSecurity::btnWrite_Click()
{
    ShowWriteOptionsWindow ? ShowWriteOptionsWindow() : platform::Beep();
    // The covered-call mark is refreshed after the option window, which may have changed the
    // holding's ReservedType.
    LabCoveredCall->setVisible(portfolioState().holding(portfolioState().SelectedHoldingIndex).ReservedType == 1);
}

void frmPortfolioSecurity::btnOK_Click()
{
    PortfolioTransactions::SummaryTotals totals;
    if (SummaryId >= 1) {
        // The totals the stored rows give, whoever stored them: another
        // window or copy of the program may have changed the holding since
        // this window read it, and its own changes wrote the totals as they
        // were stored.
        auto stored = PortfolioTransactions::StoreHoldingTotals(DataBaseDef::sharedDatabases().PortfolioDatabase,
                                                                SummaryId);
        // A store error is shown, the grid is read again, and the dialog stays open.
        if (!stored) {
            showStoreError(stored.error());
            UpdateSecurityTable();
            return;
        }
        // A store that succeeded but gave no totals leaves the dialog open without a message.
        if (!stored->has_value())
            return;
        totals = **stored;
    } else {
        // A holding not yet stored takes its totals from the window's own figures.
        totals.NumOfUnits = PortfolioTransactions::HeldUnits(Figures);
        totals.TotalCost = Figures.OpenParcelCost;
        totals.LastAcquiredDate = Figures.LatestPurchaseDate;
    }
    takeTotals(totals);
    // accept only follows once the totals are in the portfolio list.
    accept();
}

// The holding's figures in the portfolio's list, which the portfolio window
// shows again once this window has closed.
void frmPortfolioSecurity::takeTotals(const PortfolioTransactions::SummaryTotals& totals)
{
    PortfolioTransactions::TakeTotals(totals, portfolioState().holding(portfolioState().SelectedHoldingIndex));
}

// Closed without OK (Escape, the title bar): every change made here is
// stored with the holding's totals, and the portfolio's list shows them
// too rather than the figures from before the window opened.
void frmPortfolioSecurity::reject()
{
    if (SummaryId >= 1) {
        auto stored = PortfolioTransactions::StoreHoldingTotals(DataBaseDef::sharedDatabases().PortfolioDatabase,
                                                                SummaryId);
        // A failed or empty store is passed over here; the dialog closes all the same.
        if (stored && stored->has_value())
            takeTotals(**stored);
    }
    QDialog::reject();
}

// ---- Events ------------------------------------------------------------------------

bool frmPortfolioSecurity::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtAmount[0] || watched == txtAmount[1]) {
        // The amount boxes select their text on focus, so typing replaces it.
        if (event->type() == QEvent::FocusIn)
            MiscFunctions::SelectAllText(static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::KeyPress)
            return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), true);
        // Every other event on an amount box is let through without the base filter.
        return false;
    }
    if (watched == picButtonBar) {
        if (event->type() == QEvent::MouseButtonPress) {
            picButtonBar_MouseDown(static_cast<int>(static_cast<QMouseEvent*>(event)->position().x()));
            // The click is swallowed once it is handled.
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            // The strip's highlight state is kept in HighlightedButtonX between moves.
            ToolBarFunctions::HighlightButtonBar(this, static_cast<float>(static_cast<QMouseEvent*>(event)->position().x()),
                                                 kButtonWidth, kButtonCount, HighlightedButtonX);
            return false;
        }
    } else if ((watched == this || watched == grdSecurity->viewport()) && event->type() == QEvent::MouseMove) {
        // Moving over the dialog or the grid takes the highlight off the strip.
        ToolBarFunctions::RestoreButtonBar(this, HighlightedButtonX);
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Exits -------------------------------------------------------------------------

bool frmPortfolioSecurity::coveredCallsConfirmed()
{
    // The visibility of the covered-call mark is the only test, so it must have been refreshed
    // from the holding.
    if (LabCoveredCall->isHidden())
        return true;
    platform::Beep();
    return platform::MsgBox("Some of these shares have been used for covered calls. Do you wish to proceed with the sale?",
                            platform::MB_YesNo | platform::MB_Question, "Caution - Covered Calls") == platform::IDYES;
}

namespace {

// The sale entry's instrument from the holding.
void fillSaleInstrument(TransactionEntry& e, int index)
{
    const auto& h = portfolioState().holding(index);
    e.ASXCode = trim(h.ASXCode);
    e.Market = trim(h.Market);
    e.TradePosition = PortfolioRoutines::PositionCode(h.TradePosition);
    e.SecurityType = PortfolioRoutines::SecurityTypeCode(h.SecurityType);
    std::string subType = h.SecuritySubType;
    e.SecuritySubType = PortfolioRoutines::SubTypeCode(subType);
    e.CompanyName = PortfolioRoutines::HoldingDisplayName(index, "");
    // The entry is marked as an exit, sold today.
    e.TradeType = PortfolioRoutines::kTradeExit;
    e.DateOfSale = programState().TodaySerial;
    e.OutlayMargin = 100;
}

} // namespace

void frmPortfolioSecurity::ExitHolding()
{
    if (!coveredCallsConfirmed())
        return;
    auto& handOver = transactionHandOver();
    const int index = portfolioState().SelectedHoldingIndex;
    const auto& h = portfolioState().holding(index);
    // The entry is reset to its defaults before the sale is filled in.
    handOver.Entry = TransactionEntry{};
    TransactionEntry& e = handOver.Entry;
    fillSaleInstrument(e, index);
    // The sale starts from the holding's most recent open purchase date.
    e.DateOfPurchase = Figures.LastOpenPurchaseDate;
    // The units held are read back from the current-holding label.
    const double held = number(labCurrentHolding);
    e.NumOfUnits = held;
    e.SharesPerContract = platform::toInt16(h.SharesPerContract);
    e.ExpiryDate = h.ExpiryDate;
    handOver.TransactionDialogMode = PortfolioRoutines::kExitHolding;
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    bool refused = false;
    const bool entered = TransactionDialog::Show(this, [&] {
        const TransactionEntry& sale = handOver.Entry;
        // Every open parcel is closed in full here, so the fees can only be
        // shared out over the whole holding.
        if (static_cast<float>(sale.NumOfUnits) != static_cast<float>(held)) {
            critical("The whole holding of " + NumberText(held) +
                         " units is sold here. To sell fewer units, exit the parcel they come from.",
                     "Exit error");
            return false;
        }
        return entryStored(
            PortfolioTransactions::StoreHoldingExit(database, sale, holdingKey(), ContractSize, SummaryId, m_rows),
            refused);
    });
    handOver.TransactionDialogMode = PortfolioRoutines::kNoTransaction;
    if (!entered) {
        showRefusedAsStored(refused);
        return;
    }
    const TransactionEntry sale = handOver.Entry;
    writeHoldingDetails(sale);
    UpdateSecurityTable();
}

void frmPortfolioSecurity::ExitParcel()
{
    const int row = currentRow();
    // Column 1 (parcel number) contains "(S)" for a parcel already sold.
    if (cell(row, 1).find("(S)") != std::string::npos) {
        critical("You can not exit a position that has been sold.", "Exit error");
        return;
    }
    if (!coveredCallsConfirmed())
        return;
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    // With no such row as read (no current row, or a blank one) the exit only beeps.
    const auto parcel = rowAsRead(row);
    if (!parcel) {
        platform::Beep();
        return;
    }
    auto& handOver = transactionHandOver();
    handOver.Entry = TransactionEntry{};
    TransactionEntry& e = handOver.Entry;
    fillSaleInstrument(e, portfolioState().SelectedHoldingIndex);
    e.PSerial = parcel->PSerial;
    // The exit's transaction serial is the parcel's own plus one.
    e.TSerial = static_cast<int16_t>(parcel->TSerial + 1);
    e.DateOfPurchase = parcel->DateOfPurchase;
    e.NumOfUnits = parcel->NumOfUnits;
    e.SharesPerContract = platform::toInt16(ContractSize);
    e.ExpiryDate = HoldingExpiry;
    e.Broker = parcel->Broker;
    e.SRN = parcel->SRN;
    e.HIN = parcel->HIN;
    e.TradeAt = parcel->TradeAt;
    handOver.TransactionDialogMode = PortfolioRoutines::kExitParcel;
    bool refused = false;
    const bool entered = TransactionDialog::Show(this, [&] {
        const TransactionEntry& sale = handOver.Entry;
        // The units sold must be above zero and at most the parcel's units; otherwise the dialog
        // stays open with the entry.
        if (!(sale.NumOfUnits > 0) || sale.NumOfUnits > parcel->NumOfUnits) {
            critical("You are attempting to exit more units than are available on this postion.", "Data Error");
            return false;
        }
        return entryStored(PortfolioTransactions::StoreParcelExit(database, sale, *parcel, ContractSize, SummaryId),
                           refused);
    });
    handOver.TransactionDialogMode = PortfolioRoutines::kNoTransaction;
    if (!entered) {
        showRefusedAsStored(refused);
        return;
    }
    const TransactionEntry sale = handOver.Entry;
    writeHoldingDetails(sale);
    UpdateSecurityTable();
}

// ---- Deletes -----------------------------------------------------------------------

void frmPortfolioSecurity::DeleteEntry()
{
    const int row = currentRow();
    // The current row must be one of the transactions read.
    if (row < 1 || row > Figures.TransactionCount) {
        platform::Beep();
        return;
    }
    // At least one transaction is always left; the holding itself is removed from the main window.
    if (Figures.TransactionCount <= 1) {
        critical("The last entry can not be deleted from this screen. Use the 'Delete Entry' button on the main "
                 "screen to remove the stock from the portfolio.",
                 "Delete Error");
        return;
    }
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    const auto stored = rowAsRead(row);
    if (!stored) {
        platform::Beep();
        return;
    }
    // A purchase already sold cannot be deleted alone; with more than one parcel the whole parcel
    // may be deleted instead.
    if (stored->isSold() && !stored->isExit()) {
        std::string text = "You can not delete a purchase that has already\r\nbeen sold. You must delete the sell entry first!.";
        platform::Beep();
        if (Figures.ParcelCount > 1) {
            text += "\r\nYou can however delete a complete parcel of shares\r\n(in this case parcel number " +
                    std::to_string(stored->PSerial) + "). Do you wish to\r\ndelete this parcel?";
            if (platform::MsgBox(text, platform::MB_OKCancel | platform::MB_Information, "Delete Error") == platform::IDOK) {
                DeleteParcel(stored->PSerial);
                UpdateSecurityTable();
            }
        } else {
            text += "\r\nIf you wish to delete the share completely use\r\nthe 'Delete Entry' tab on the main screen.";
            platform::MsgBox(text, platform::MB_OKOnly | platform::MB_Information, "Delete Error");
        }
        return;
    }
    if (platform::MsgBox("Are you sure you wish to delete this entry?", platform::MB_YesNo | platform::MB_Critical,
                         "Delete Entry") != platform::IDYES)
        return;
    // Deleting an exit also passes the purchase row directly below it.
    const auto purchase = stored->isExit() ? rowAsRead(row + 1) : std::nullopt;
    if (Status deleted = PortfolioTransactions::DeleteTransaction(database, *stored, purchase, SummaryId); !deleted)
        showStoreError(deleted.error());
    // The grid is read again after a delete whether or not it was stored.
    UpdateSecurityTable();
}

void frmPortfolioSecurity::DeleteParcel(int16_t pSerial)
{
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    // The code and market are taken from the current row as read; without one nothing is deleted.
    const auto stored = rowAsRead(currentRow());
    if (!stored)
        return;
    auto key = holdingKey();
    key.code = stored->ASXCode;
    key.market = stored->Market;
    std::vector<PortfolioTransactions::TransactionRow> parcel;
    std::copy_if(m_rows.begin(), m_rows.end(), std::back_inserter(parcel),
                 [pSerial](const auto& row) { return row.PSerial == pSerial; });
    if (Status deleted = PortfolioTransactions::DeleteParcel(database, key, pSerial, parcel, SummaryId); !deleted)
        showStoreError(deleted.error());
}

// ---- The adjustment tool box and the change-ticker box -----------------------------

void frmPortfolioSecurity::buildPanels()
{
    // Each panel is parked 200 pixels past the window's right edge and hidden; setPanelMode brings
    // it in.
    auto panel = [this](const char* name, int width, int height) {
        auto* box = new RoundedPanel(this);
        box->setObjectName(name);
        box->setFrameShape(QFrame::NoFrame);
        box->setAutoFillBackground(true);
        box->setGeometry(this->width() + 200, 0, px(width), px(height));
        box->hide();
        return box;
    };
    picTools = panel("picTools", 6600, 2700);
    labToolTitle = new QLabel("Adjustment to current holding", picTools);
    labToolTitle->setGeometry(px(240), px(150), px(4000), px(300));
    QFont bold = labToolTitle->font();
    bold.setBold(true);
    labToolTitle->setFont(bold);
    btnReturn = new QPushButton("Close", picTools);
    btnReturn->setGeometry(px(6600 - 1150), px(110), px(1000), px(380));
    const std::array<const char*, 3> kinds = {"Return Of Captial", "Share Reconstruction", "Share Contribution"};
    for (int i = 0; i < 3; ++i) {
        optToolType[static_cast<std::size_t>(i)] = new QRadioButton(kinds[static_cast<std::size_t>(i)], picTools);
        optToolType[static_cast<std::size_t>(i)]->setGeometry(px(240 + i * 2100), px(900), px(2050), px(300));
        // Only the radio button turning on calls the handler, so each choice updates the sentence
        // once.
        connect(optToolType[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optToolType_Click(i);
        });
    }
    labMsg[0] = new QLabel(picTools);
    labMsg[0]->setGeometry(px(240), px(1400), px(1700), px(300));
    txtAmount[0] = new QLineEdit(picTools);
    txtAmount[0]->setGeometry(px(1950), px(1380), px(800), px(315));
    labMsg[1] = new QLabel(picTools);
    labMsg[1]->setGeometry(px(2850), px(1400), px(1900), px(300));
    txtAmount[1] = new QLineEdit(picTools);
    txtAmount[1]->setGeometry(px(4750), px(1380), px(700), px(315));
    txtAmount[1]->setAccessibleName("Shares Held");
    labMsg[2] = new QLabel("held.", picTools);
    labMsg[2]->setGeometry(px(5550), px(1400), px(700), px(300));
    // The amount boxes pass through eventFilter for select-all on focus and numeric-only typing.
    for (QLineEdit* amount : txtAmount)
        amount->installEventFilter(this);
    auto* dateCaption = new QLabel("Last Date to Adjust", picTools);
    dateCaption->setGeometry(px(240), px(1950), px(1700), px(300));
    labDate = new QLabel(picTools);
    labDate->setGeometry(px(1950), px(1930), px(1500), px(315));
    labDate->setFrameShape(QFrame::Panel);
    labDate->setFrameShadow(QFrame::Sunken);
    btnDate = new QPushButton("...", picTools);
    btnDate->setGeometry(px(3500), px(1930), px(350), px(315));
    btnAdjust = new QPushButton("&Adjust", picTools);
    btnAdjust->setGeometry(px(6600 - 1500), px(1880), px(1200), px(420));
    connect(btnReturn, &QPushButton::clicked, this, [this] { ShowToolBox(false); });
    connect(btnDate, &QPushButton::clicked, this, [this] { btnDate_Click(); });
    connect(btnAdjust, &QPushButton::clicked, this, [this] { btnAdjust_Click(); });
    // The first adjustment kind is chosen from the start, so a kind is always selected.
    optToolType[0]->setChecked(true);
    optToolType_Click(0);

    picChangeTicker = panel("picChangeTicker", 4600, 2100);
    auto* title = new QLabel("Change Ticker Code", picChangeTicker);
    title->setFont(bold);
    title->setGeometry(px(240), px(150), px(2800), px(300));
    auto* current = new QLabel("Current Ticker", picChangeTicker);
    current->setGeometry(px(240), px(900), px(1500), px(300));
    labCurrentTicker = new QLabel(picChangeTicker);
    labCurrentTicker->setFont(bold);
    labCurrentTicker->setGeometry(px(1800), px(900), px(2000), px(300));
    auto* newCaption = new QLabel("New Ticker", picChangeTicker);
    newCaption->setGeometry(px(240), px(1400), px(1500), px(300));
    txtNewTicker = new QLineEdit(picChangeTicker);
    txtNewTicker->setGeometry(px(1800), px(1380), px(1300), px(315));
    btnChangeTicker = new QPushButton("Change", picChangeTicker);
    btnChangeTicker->setGeometry(px(3250), px(1330), px(1150), px(420));
    btnClose = new QPushButton("Close", picChangeTicker);
    btnClose->setGeometry(px(4600 - 1150), px(110), px(1000), px(380));
    connect(btnChangeTicker, &QPushButton::clicked, this, [this] { btnChangeTicker_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { ShowChangeTicker(false); });
}

void frmPortfolioSecurity::setPanelMode(QWidget* panel, bool open)
{
    for (QWidget* child : findChildren<QWidget*>()) {
        // The open panel, its children and both panels themselves keep their enabled state.
        if (child == panel || panel->isAncestorOf(child) || child == picTools || child == picChangeTicker)
            continue;
        // Labels and radio buttons stay enabled under an open panel; every other widget is
        // disabled, and closing enables them all again.
        const bool keep = qobject_cast<QLabel*>(child) || qobject_cast<QRadioButton*>(child);
        child->setEnabled(!open || keep);
    }
    if (open) {
        panel->setEnabled(true);
        panel->show();
        panel->raise();
    } else {
        // A closed panel is parked back past the right edge.
        panel->move(width() + 200, panel->y());
        panel->hide();
    }
}

void frmPortfolioSecurity::ShowToolBox(bool visible)
{
    if (!visible) {
        setPanelMode(picTools, false);
        // Closing the tool box reads the rows again, so any adjustment made shows in the grid.
        UpdateSecurityTable();
        return;
    }
    picTools->move((width() - picTools->width()) / 2,
                   static_cast<int>(std::lround((height() - picTools->height()) / 2.18)));
    setPanelMode(picTools, true);
    labDate->clear();
    // With the date reset to 0, Adjust refuses until a date is picked.
    AdjustmentDate = 0;
    txtAmount[0]->clear();
    txtAmount[1]->clear();
    btnDate->setFocus();
}

void frmPortfolioSecurity::optToolType_Click(int index)
{
    static const std::array<std::pair<const char*, const char*>, 3> kSentences = {
        {{"Return of capital is", "(in dollars per share)"},
         {"The recontruction is", "new shares for every"},
         {"Amount contributed is", "(in dollars per share)"}}};
    // The boxes sit inside a sentence; a refused figure is named by what it is.
    static const std::array<const char*, 3> kFirstFigure = {"Return of Capital", "New Shares", "Amount Contributed"};
    // The two labels and boxes read as a sentence, for a reconstruction "The recontruction is [a]
    // new shares for every [b] held.".
    labMsg[0]->setText(kSentences[static_cast<std::size_t>(index)].first);
    labMsg[1]->setText(kSentences[static_cast<std::size_t>(index)].second);
    txtAmount[0]->setAccessibleName(kFirstFigure[static_cast<std::size_t>(index)]);
    // The second box and "held." appear only for a reconstruction.
    txtAmount[1]->setVisible(index == 1);
    labMsg[2]->setVisible(index == 1);
}

void frmPortfolioSecurity::btnDate_Click()
{
    programState().CalendarStartDate = programState().TodaySerial;
    // The result date is reset first, so a calendar closed without choosing leaves 0 and the date
    // label is cleared.
    programState().CalendarResultDate = 0;
    ShowCalendar();
    AdjustmentDate = programState().CalendarResultDate;
    labDate->setText(AdjustmentDate != 0 ? q(TransactionDialog::LongDate(AdjustmentDate)) : QString());
}

void frmPortfolioSecurity::btnAdjust_Click()
{
    int kind = -1;
    // The first checked radio button gives the kind: 0, 1 or 2.
    for (int i = 0; i < 3 && kind < 0; ++i)
        if (optToolType[static_cast<std::size_t>(i)]->isChecked())
            kind = i;
    if (kind < 0) {
        critical("A valid adjustment type has not been selected.", "Adjustment Error");
        return;
    }
    // A date of 23000 or less (before 21 December 1962) was never chosen.
    if (AdjustmentDate <= 23000) {
        critical("A valid adjustment date needs to be provided.", "Date Error");
        return;
    }
    if (MiscFunctions::RefuseNonNumber(txtAmount))
        return;
    const float a = static_cast<float>(MiscFunctions::CheckedBoxNumber(txtAmount[0]));
    const float b = static_cast<float>(MiscFunctions::CheckedBoxNumber(txtAmount[1]));
    // A return of capital or a contribution needs a non-zero amount; a negative amount is let
    // through.
    if (kind != 1 && a == 0) {
        critical("A valid dollar amount has not been provided.", "Dollar Error");
        return;
    }
    // A reconstruction needs both share figures above zero.
    if (kind == 1 && (a <= 0 || b <= 0)) {
        critical("A reconstruction figures must be greatern than zero.", "Adjustment Error");
        return;
    }
    platform::Beep();
    if (platform::MsgBox("About to adjust all shares that have not been sold, Continue?",
                         platform::MB_YesNo | platform::MB_Question, "Adjust Shares") != platform::IDYES)
        return;
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    auto adjusted = PortfolioTransactions::AdjustHolding(database, holdingKey(), AdjustmentDate,
                                                         static_cast<PortfolioTransactions::AdjustmentKind>(kind), a, b,
                                                         SummaryId);
    if (!adjusted) {
        showStoreError(adjusted.error());
        return;
    }
    // When nothing was adjusted the tool box stays open.
    if (*adjusted == 0)
        return;
    ShowToolBox(false);
}

void frmPortfolioSecurity::ShowChangeTicker(bool visible)
{
    if (!visible) {
        setPanelMode(picChangeTicker, false);
        return;
    }
    picChangeTicker->move((width() - picChangeTicker->width()) / 2,
                          static_cast<int>(std::lround((height() - picChangeTicker->height()) / 2.2)));
    setPanelMode(picChangeTicker, true);
    // Every line edit in the window is enabled again after setPanelMode, including the tool box's
    // amount boxes.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setEnabled(true);
    txtNewTicker->clear();
    txtNewTicker->setFocus();
    // The current ticker is taken from the header as shown.
    labCurrentTicker->setText(labASXCode->text());
}

void frmPortfolioSecurity::btnChangeTicker_Click()
{
    // Both codes are compared and stored trimmed and in upper case.
    std::string newCode = platform::text::upper(trim(s(txtNewTicker->text())));
    const std::string oldCode = platform::text::upper(trim(s(labCurrentTicker->text())));
    if (!IsValidSymbol(newCode)) {
        critical("There is an error in the ticker code. It can not have illegal characters or spaces.", "Ticker Error");
        return;
    }
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    auto existing = database.openRecordset("Select ID From tblSummary where UPPER(TRIM(ASXCode)) = ?", {newCode});
    platform::Beep();
    // A failed look-up is treated like a code already in use, and nothing is changed.
    if (!existing || !existing->eof()) {
        platform::MsgBox("This code already exists. You will need to re-enter the required transactions under the "
                         "existing code.",
                         platform::MB_OKOnly | platform::MB_Critical, "Existing symbol");
        return;
    }
    if (platform::MsgBox("About to change the current ticker code to the new code, Continue?",
                         platform::MB_YesNo | platform::MB_Question, "Continue") != platform::IDYES)
        return;
    auto key = holdingKey();
    // The key carries the old code, so the stored rows are found under it.
    key.code = oldCode;
    const std::string notes =
        platform::paths::resolve(platform::paths::join({programState().ProgramFolder, "Portfolios", "PortfolioNotes.mdb"}));
    // The notes table may be held open by the notes window's readers.
    auto& shared = DataBaseDef::sharedDatabases();
    shared.NotesRecords.close();
    // The flag is lowered along with the close, so the notes records count as closed.
    shared.NotesTableOpen = false;
    if (Status changed = PortfolioTransactions::ChangeTickerCode(database, key, SummaryId, newCode, notes); !changed) {
        showStoreError(changed.error());
        return;
    }
    labASXCode->setText(q(newCode));
    // The label and the holding take the new code only after the stored change succeeds.
    portfolioState().holding(portfolioState().SelectedHoldingIndex).ASXCode = newCode;
    // The rows are read again under their new code: the changes made from
    // the window are made against the rows as read.
    UpdateSecurityTable();
    ShowChangeTicker(false);
}

// ---- The security report -----------------------------------------------------------

void frmPortfolioSecurity::btnPrint_Click()
{
    PortfolioReports::GridReport gridReport;
    gridReport.BottomMargin = 250;
    // Each column heading is given as two lines.
    gridReport.Headings = {{"Date", " "},        {"Parcel", "Number"}, {"Trade", "Type"},    {"Number", "Of Units"},
                     {"Price", "Per Unit"}, {"Brokerage", "Paid"}, {"GST", "Paid"},    {"Stamp", "Duty"},
                     {"Total", "Cost"},     {"Profit", "or Loss"}};
    gridReport.BodyAlignment = {1, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3};
    // The report takes rows 1 to TransactionCount as the grid shows them, so the blank rows are
    // left out.
    for (int i = 1; i <= Figures.TransactionCount; ++i) {
        std::vector<std::string> cells;
        for (int c = 0; c < PortfolioTransactions::kGridColumns; ++c)
            cells.push_back(cell(i, c));
        gridReport.Rows.push_back(std::move(cells));
    }
    // The totals line has "Profit" under the Total column and the actual profit under the Profit
    // column.
    gridReport.Totals = {" ", " ", " ", " ", " ", " ", " ", " ", "Profit", trim(s(labActualProfit->text()))};
    std::string fileName = PortfolioStore::CurrentPortfolioPath();
    // The path is cut after its last slash or backslash: "folder/Growth.twp" gives "Growth.twp".
    if (const auto slash = fileName.find_last_of("/\\"); slash != std::string::npos)
        fileName = fileName.substr(slash + 1);
    gridReport.Title = "Security Report for " + trim(s(labCompanyName->text())) + " (" + trim(s(labTradePosition->text())) +
                 ")" + " in portfolio " + fileName;
    gridReport.Footer = PortfolioReports::PrintedOnFooter();
    PortfolioReports::PrintGridReport(gridReport);
}
