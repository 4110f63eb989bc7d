/*
 * Shows the back-testing statistics dialog for one symbol: a grid of trades and a summary of
 * figures for each trade source in the list, with controls for brokerage, trade sizing and trade
 * direction. ShowTradeStatistics builds the window and copies the caller's trade count, last
 * trade, date, price, caller kind and starting entry into it. Only then does it call
 * PopulateTradeTypes, because that method fills the combo and draws the first statistics from
 * those fields. Each change of entry, each recalculation and each export runs SetupTradeGrid and
 * then CalculateTradeStats, which rebuild the grid and summary from the shared trade list and
 * record the row count in m_listed. Every way of closing goes through done, which stores the
 * brokerage and sizing settings once; a direction button also leaves a rebuild request that
 * ShowTradeStatistics returns.
 */
#include <signals/frmTradeStats.h>

#include "TradeStatsReport.h"

#include <common/DataFiles.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/TextBoxFocus.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <tqmain/tqmain.h>

#include <QApplication>
#include <QCheckBox>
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
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

using namespace TradingSignals;

using MiscFunctions::CheckedBoxNumber;

namespace {

// Converts a standard string to a QString through the platform Qt helper; ss below does the
// reverse.
QString qs(const std::string& text)
{
    return platform::qt::toQString(text);
}

std::string ss(const QString& text)
{
    return platform::qt::fromQString(text);
}

int pixels(double twips)
{
    return static_cast<int>(platform::pixelsFromTwips(twips) + 0.5);
}

// Column widths of the trade grid in twips; 8 and 11 are never shown.
constexpr std::array<int, kStatsColumns> kColumnTwips = {300, 700, 1200, 1000, 1200, 1000, 1050, 1000, 0, 900, 800, 0};
// The columns the export and the report show: all but 8 and the sort key.
constexpr std::array<int, 10> kShownColumns = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10};

// A captioned group of controls.
QFrame* panel(QWidget* parent, const QString& caption, QLayout* content)
{
    // Builds a bordered frame with a bold caption above the given layout, which is added into the
    // frame's own box.
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* box = new QVBoxLayout(frame);
    auto* title = new QLabel(caption, frame);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    box->addWidget(title);
    box->addLayout(content);
    return frame;
}

} // namespace

frmTradeStats::frmTradeStats(const std::string& symbol, QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup)
{
    // The dialog is modal, and when no parent is given it falls back to the main startup window,
    // from which it also takes its icon.
    setModal(true);
    setWindowTitle(qs(programState().ProductName + " Back Testing Statistics"));
    if (QWidget* main = mainWindowLink().mdiMainStartup)
        setWindowIcon(main->windowIcon());

    cmbTradeType = new QComboBox(this);
    cmbTradeType->setMinimumContentsLength(30);
    labCompanyName = new QLabel(qs(symbol), this);
    QFont bold = labCompanyName->font();
    bold.setBold(true);
    labCompanyName->setFont(bold);

    // Each direction button passes its position to BtnTradeType_Click (0 for long, 1 for short, 2
    // for both), which stores it as the direction of the rebuild request.
    const char* directions[] = {"&Long", "&Short", "&Both"};
    auto* directionRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        BtnTradeType[std::size_t(i)] = new QPushButton(QString::fromLatin1(directions[i]), this);
        directionRow->addWidget(BtnTradeType[std::size_t(i)]);
        connect(BtnTradeType[std::size_t(i)], &QPushButton::clicked, this, [this, i] { BtnTradeType_Click(i); });
    }

    // These defaults last only until the stored settings are read back near the end of the
    // constructor.
    txtBrokerageAmt = new QLineEdit(QStringLiteral("29.95"), this);
    txtBrokeragePerc = new QLineEdit(QStringLiteral("1"), this);
    chkGST = new QCheckBox(this);
    // The boxes are fixed to the width of a sample figure plus a 12 pixel margin, so the grid
    // layout does not stretch them.
    for (QLineEdit* box : {txtBrokerageAmt, txtBrokeragePerc})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("100.000")) + 12);
    // The boxes sit between "$", "or" and "%"; a refused figure is named by
    // what it is.
    txtBrokerageAmt->setAccessibleName(QStringLiteral("Brokerage Fixed"));
    txtBrokeragePerc->setAccessibleName(QStringLiteral("Brokerage Percent"));
    auto* brokerage = new QGridLayout;
    brokerage->addWidget(new QLabel(QStringLiteral("$"), this), 0, 0);
    brokerage->addWidget(txtBrokerageAmt, 0, 1);
    brokerage->addWidget(new QLabel(QStringLiteral("or"), this), 0, 2);
    brokerage->addWidget(txtBrokeragePerc, 0, 3);
    brokerage->addWidget(new QLabel(QStringLiteral("%"), this), 0, 4);
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(chkGST);
    taxRow->addWidget(new QLabel(QStringLiteral("Include Service Tax"), this), 1);
    brokerage->addLayout(taxRow, 1, 0, 1, 5);

    // The two options choose between a fixed unit count and a dollar amount per trade; the
    // UsePerTrade setting restores which one is checked.
    OptTradeAmt[0] = new QRadioButton(QStringLiteral("Units Per Trade"), this);
    OptTradeAmt[1] = new QRadioButton(QStringLiteral("$"), this);
    txtUnitsPerTrade = new QLineEdit(QStringLiteral("10000"), this);
    txtDollarsPerTrade = new QLineEdit(QStringLiteral("5000.00"), this);
    for (QLineEdit* box : {txtUnitsPerTrade, txtDollarsPerTrade})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("1000000.00")) + 12);
    txtUnitsPerTrade->setAccessibleName(QStringLiteral("Units Per Trade"));
    txtDollarsPerTrade->setAccessibleName(QStringLiteral("Dollars Per Trade"));
    chkCompleteLast = new QCheckBox(this);
    BtnReCal = new QPushButton(QStringLiteral("Re-Calculate"), this);
    auto* sizing = new QGridLayout;
    sizing->addWidget(new QLabel(QStringLiteral("Trade Using :"), this), 0, 0, 1, 3);
    sizing->addWidget(OptTradeAmt[0], 1, 0);
    sizing->addWidget(txtUnitsPerTrade, 1, 1);
    sizing->addWidget(new QLabel(QStringLiteral("units / trade"), this), 1, 2);
    sizing->addWidget(OptTradeAmt[1], 2, 0);
    sizing->addWidget(txtDollarsPerTrade, 2, 1);
    sizing->addWidget(new QLabel(QStringLiteral("per trade"), this), 2, 2);
    auto* completeRow = new QHBoxLayout;
    completeRow->addWidget(chkCompleteLast);
    completeRow->addWidget(new QLabel(QStringLiteral("Complete the Last Trade"), this), 1);
    sizing->addLayout(completeRow, 3, 0, 1, 3);
    sizing->addWidget(BtnReCal, 4, 0, 1, 3);

    // The summary, each figure beside its caption.
    struct Figure {
        int label;
        const char* caption;
    };
    // Each entry pairs a caption with an index into labTradeDetails and so into the computed
    // Summary array; the table sets the display order, so the first row shows Summary[1] and the
    // third shows Summary[8].
    static constexpr Figure figures[] = {{1, "Profitable Trades"},     {0, "Losing Trades"},
                                         {8, "Total Trades"},          {9, "Total Gains"},
                                         {10, "Total Losses"},         {2, "Total Profit"},
                                         {3, "Shortest Period"},       {4, "Longest Period"},
                                         {5, "Average Period"},        {7, "Average Profit / Trade"},
                                         {6, "Per Unit Profit"},       {11, "Average Profit / Period"}};
    auto* summary = new QGridLayout;
    int row = 0;
    for (const Figure& figure : figures) {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(pixels(1300));
        // The label is stored by summary index, not by row, so CalculateTradeStats and the export
        // can copy Summary[k] straight into labTradeDetails[k].
        labTradeDetails[std::size_t(figure.label)] = label;
        summary->addWidget(new QLabel(QString::fromLatin1(figure.caption), this), row, 0);
        summary->addWidget(label, row, 1);
        ++row;
    }
    btnSave = new QPushButton(QStringLiteral("Export Report"), this);
    summary->addWidget(btnSave, row, 0, 1, 2);

    // The grid is read-only and selects whole rows; its kStatsColumns columns match the entries of
    // kColumnTwips and the heading cells.
    grdTradingStats = new QTableWidget(0, kStatsColumns, this);
    grdTradingStats->verticalHeader()->hide();
    grdTradingStats->setWordWrap(false);
    grdTradingStats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTradingStats->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTradingStats->horizontalHeader()->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    grdTradingStats->horizontalHeader()->setFixedHeight(pixels(600));
    grdTradingStats->setMinimumHeight(pixels(4800));

    btnPrint = new QPushButton(QStringLiteral("&Print"), this);
    btnPrint->setToolTip(QStringLiteral("Left button: print the report. Right button: export it."));
    btnCancel = new QPushButton(QStringLiteral("&Close"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("View trades for:"), this));
    top->addWidget(cmbTradeType);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Company Name:"), this));
    top->addWidget(labCompanyName, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(panel(this, QStringLiteral("Trade As:"), directionRow));
    side->addWidget(panel(this, QStringLiteral("Trade Brokerage:"), brokerage));
    side->addWidget(panel(this, QStringLiteral("Trade Options:"), sizing));
    side->addStretch();

    auto* middle = new QHBoxLayout;
    middle->addWidget(grdTradingStats, 1);
    middle->addWidget(panel(this, QStringLiteral("Trade Statistics:"), summary), 0, Qt::AlignTop);
    middle->addLayout(side);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    // activated fires only when the user makes a choice, so code that sets the index itself must
    // call cmbTradeType_Click directly.
    connect(cmbTradeType, &QComboBox::activated, this, [this] { cmbTradeType_Click(); });
    connect(BtnReCal, &QPushButton::clicked, this, [this] { BtnReCal_Click(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSave_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    // eventFilter handles key presses and focus loss for the four figure boxes and mouse presses
    // for the print button.
    for (QWidget* watched : {static_cast<QWidget*>(txtBrokerageAmt), static_cast<QWidget*>(txtBrokeragePerc),
                             static_cast<QWidget*>(txtUnitsPerTrade), static_cast<QWidget*>(txtDollarsPerTrade),
                             static_cast<QWidget*>(btnPrint)})
        watched->installEventFilter(this);
    for (QLineEdit* box : {txtBrokerageAmt, txtBrokeragePerc, txtUnitsPerTrade, txtDollarsPerTrade})
        TextBoxFocus::SelectAllOnFocus(box);

    // The settings as the user left them.
    txtBrokerageAmt->setText(qs(MainIni::ReadINI("Brokerage Fixed", "29.95")));
    txtBrokeragePerc->setText(qs(MainIni::ReadINI("Brokerage Percent", "1", 1, 0, 100)));
    const MainSettings& settings = programState().Settings;
    txtUnitsPerTrade->setText(qs(platform::generalNumber(settings.UnitsPerTrade)));
    txtDollarsPerTrade->setText(qs(platform::formatNumber(settings.DollarsPerTrade, "0.00")));
    // Any nonzero UsePerTrade selects the dollar option.
    OptTradeAmt[settings.UsePerTrade != 0 ? 1 : 0]->setChecked(true);

    // Only the headings are drawn here; rows appear once PopulateTradeTypes runs.
    SetupTradeGrid();
    // The width is two twip widths, 9430 and 7600, each rounded to pixels separately and then
    // summed.
    resize(pixels(9430) + pixels(7600), pixels(7200));
    CenterWindow(this, mainWindowLink().mdiMainStartup);
}

frmTradeStats::~frmTradeStats() = default;

bool frmTradeStats::clientTradesShown() const
{
    // True only when the first entry is selected and holds indicator id 0, the client trades; the
    // result disables the direction buttons and is sent with a recalculation.
    return cmbTradeType->currentIndex() == 0 && cmbTradeType->count() > 0 && cmbTradeType->itemData(0).toInt() == 0;
}

StatsContext frmTradeStats::statsContext() const
{
    // CallingFrom 6 marks intraday data; the grid headings and the recalculation request use the
    // same test.
    return {CallingFrom == 6, programState().TodaySerial, programState().LongDateFormat};
}

void frmTradeStats::PopulateTradeTypes()
{
    cmbTradeType->clear();
    const std::vector<TradeRecord>& list = tradeList();
    // Trades are read from index 1 up to the smaller of NumTrades and TradeCount of the list.
    const int32_t count = std::min<int32_t>(NumTrades, TradeCount(list));
    for (int32_t i = 1; i <= count; ++i) {
        const int16_t id = list[std::size_t(i)].IndicatorId;
        // There is one entry per indicator id, in the order each id first appears; later trades
        // from an id already listed are skipped.
        if (cmbTradeType->findData(int(id)) >= 0)
            continue;
        std::string name = kClientTradesName;
        // Id 0 gets kClientTradesName; an id the settings store does not contain gets an empty
        // name but still its own entry.
        if (id != 0)
            name = IndicatorSettingsArray::contains(id) ? settingsStore().Indicators[id].trimmedName() : std::string();
        cmbTradeType->addItem(qs(name), int(id));
    }
    // A DisplayIndex outside the entries, such as -1 or one past the last, falls back to the first
    // entry.
    const int entry = DisplayIndex >= 0 && DisplayIndex < cmbTradeType->count() ? DisplayIndex : 0;
    cmbTradeType->setCurrentIndex(entry);
    cmbTradeType_Click();
}

void frmTradeStats::cmbTradeType_Click()
{
    // Direction rebuilds are offered for indicator trades only.
    const bool enabled = !clientTradesShown();
    for (QPushButton* button : BtnTradeType)
        button->setEnabled(enabled);
    // Complete the Last Trade is cleared for each new entry.
    chkCompleteLast->setChecked(false);
    SetupTradeGrid();
    CalculateTradeStats();
}

void frmTradeStats::SetupTradeGrid()
{
    grdTradingStats->clearContents();
    grdTradingStats->setRowCount(0);
    // The headings differ for intraday data; column visibility follows kColumnTwips, so columns 8
    // and 11 stay hidden.
    const StatsCells headings = StatsHeadings(CallingFrom == 6);
    for (int column = 0; column < kStatsColumns; ++column) {
        grdTradingStats->setHorizontalHeaderItem(column, new QTableWidgetItem(qs(headings[std::size_t(column)])));
        grdTradingStats->setColumnHidden(column, kColumnTwips[std::size_t(column)] == 0);
    }
}

bool frmTradeStats::refuseBrokerage()
{
    return MiscFunctions::RefuseNonNumber({txtBrokerageAmt, txtBrokeragePerc});
}

void frmTradeStats::CalculateTradeStats()
{
    // Every profit is worked out after brokerage: none from a brokerage that
    // is no number.
    if (refuseBrokerage()) {
        // Setting m_listed to zero stops recalculation and printing from reading rows that are
        // gone.
        m_listed = 0;
        grdTradingStats->setRowCount(0);
        for (QLabel* label : labTradeDetails)
            label->clear();
        return;
    }
    Brokerage brokerage;
    brokerage.Fixed = CheckedBoxNumber(txtBrokerageAmt);
    brokerage.Percent = CheckedBoxNumber(txtBrokeragePerc);
    // The tax factor multiplies brokerage: with a GSTRate of 0.1 the factor is 1.1, and with the
    // box unchecked it is 1.0.
    brokerage.TaxFactor = chkGST->isChecked() ? 1.0 + settingsStore().GSTRate : 1.0;
    // An empty combo gives id -1, which yields empty statistics without running the calculation.
    const int16_t id = cmbTradeType->count() > 0 ? static_cast<int16_t>(cmbTradeType->currentData().toInt()) : -1;
    const TradeStats stats = id < 0 ? TradeStats{} : TradingSignals::CalculateTradeStats(tradeList(), id, brokerage,
                                                                                         statsContext());
    m_listed = static_cast<int32_t>(stats.Rows.size());
    grdTradingStats->setRowCount(m_listed);
    for (int r = 0; r < m_listed; ++r) {
        const StatsRow& row = stats.Rows[std::size_t(r)];
        for (int column = 0; column < kStatsColumns; ++column) {
            auto* item = new QTableWidgetItem(qs(row.Cells[std::size_t(column)]));
            item->setTextAlignment(column == 0 ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignRight | Qt::AlignVCenter);
            // Columns 6 to 8 of a losing row are shown in red.
            if (row.Loss && column >= 6 && column <= 8)
                item->setForeground(Qt::red);
            if (column == 0)
                item->setData(Qt::UserRole, row.TradeIndex);
            grdTradingStats->setItem(r, column, item);
        }
    }
    // Summary slots fill the labels by index, in the slot order the figures table mapped.
    for (std::size_t k = 0; k < labTradeDetails.size(); ++k)
        labTradeDetails[k]->setText(qs(stats.Summary[k]));
    // A column is as wide as it was designed, or as its widest cell.
    int width = 0;
    for (int column = 0; column < kStatsColumns; ++column) {
        const int twips = kColumnTwips[std::size_t(column)];
        if (twips == 0)
            continue;
        // A column takes the larger of its design width and its widest text plus 12 pixels; hidden
        // columns with zero twips are skipped and add nothing.
        int wanted = pixels(twips);
        for (int r = 0; r < m_listed; ++r)
            wanted = std::max(wanted, grdTradingStats->fontMetrics().horizontalAdvance(
                                          grdTradingStats->item(r, column)->text()) + 12);
        grdTradingStats->setColumnWidth(column, wanted);
        // One extra pixel per column allows for the grid line; the total plus a 115-twip margin
        // becomes the grid's minimum width.
        width += wanted + 1;
    }
    grdTradingStats->setMinimumWidth(width + pixels(115));
}

void frmTradeStats::BtnReCal_Click()
{
    // The dollars box is checked only when the dollar option is selected, because only then is its
    // figure read.
    if (MiscFunctions::RefuseNonNumber({txtBrokerageAmt, txtBrokeragePerc, txtUnitsPerTrade,
                                        OptTradeAmt[1]->isChecked() ? txtDollarsPerTrade : nullptr}))
        return;
    MainSettings& settings = programState().Settings;
    Recalculation request;
    if (OptTradeAmt[1]->isChecked()) {
        request.DollarsPerTrade = CheckedBoxNumber(txtDollarsPerTrade);
        // The settings change before the recalculation runs, so they stay changed even if it
        // fails.
        settings.DollarsPerTrade = static_cast<float>(request.DollarsPerTrade);
    }
    // The request takes the units figure after it is narrowed to float, the same value that is
    // saved.
    settings.UnitsPerTrade = static_cast<float>(CheckedBoxNumber(txtUnitsPerTrade));
    request.UnitsPerTrade = settings.UnitsPerTrade;
    // With no rows listed, LatestTrade keeps its default.
    if (m_listed > 0)
        request.LatestTrade = grdTradingStats->item(m_listed - 1, 0)->data(Qt::UserRole).toInt();
    request.ClientTradesShown = clientTradesShown();
    request.CompleteLast = chkCompleteLast->isChecked();
    request.LastDate = LastDate;
    request.LastPrice = LastPrice;
    request.StartUpDate = programState().TodaySerial;
    request.Intraday = CallingFrom == 6;
    try {
        // RecalculateTrades works on the shared list and LastCompletedTrade; the grid is redrawn
        // only if it returns without throwing, otherwise the old rows stay and an error message is
        // shown.
        RecalculateTrades(tradeList(), request, LastCompletedTrade);
        SetupTradeGrid();
        CalculateTradeStats();
    } catch (const std::exception&) {
        platform::Beep();
        platform::MsgBox(kRecalculateErrorMessage, platform::MB_Critical, kRecalculateErrorTitle);
    }
}

void frmTradeStats::BtnTradeType_Click(int index)
{
    // The next window takes its brokerage from what this one stores.
    if (refuseBrokerage())
        return;
    // The request holds the amount per trade from the program's sizing, the direction index and
    // the current combo position; done then stores the settings through Form_Unload.
    m_rebuild = TradeListRequest{AmountPerTrade(ProgramTradeSizing()), static_cast<int16_t>(index),
                                 cmbTradeType->currentIndex()};
    done(QDialog::Accepted);
}

void frmTradeStats::btnCancel_Click()
{
    // Going through done also runs Form_Unload, so settings are stored on Close as well.
    done(QDialog::Rejected);
}

void frmTradeStats::txtBrokerageAmt_LostFocus()
{
    reformatBrokerage(txtBrokerageAmt);
}

void frmTradeStats::txtBrokeragePerc_LostFocus()
{
    reformatBrokerage(txtBrokeragePerc);
}

// Rewrites a brokerage box in the "0.00#" format once focus leaves it.
void frmTradeStats::reformatBrokerage(QLineEdit* box)
{
    // A text that is no number stays as typed, to be put right.
    if (const auto value = MiscFunctions::BoxNumber(box))
        box->setText(qs(platform::formatNumber(*value, "0.00#")));
}

bool frmTradeStats::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the print button is consumed here, so its clicked signal never follows; the left
    // button prints and the right button exports.
    if (watched == btnPrint) {
        if (event->type() == QEvent::MouseButtonPress) {
            btnPrint_MouseDown(static_cast<QMouseEvent*>(event)->button());
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys in the four figure boxes go through FilterNumericKey; the units box is the only one
        // passed false, the others pass true.
        return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), box != txtUnitsPerTrade);
    // Focus loss reformats only the two brokerage boxes, and the event still reaches the base
    // filter.
    case QEvent::FocusOut:
        if (box == txtBrokerageAmt)
            txtBrokerageAmt_LostFocus();
        else if (box == txtBrokeragePerc)
            txtBrokeragePerc_LostFocus();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmTradeStats::btnPrint_MouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        PrintTradeStats();
    else if (button == Qt::RightButton)
        ExportTradeStats();
}

void frmTradeStats::btnSave_Click()
{
    ExportTradeStats();
}

std::vector<std::string> frmTradeStats::shownCells(int row) const
{
    std::vector<std::string> cells;
    // Cells come only from kShownColumns, and a missing item becomes an empty string, so every row
    // has ten cells.
    for (const int column : kShownColumns) {
        const QTableWidgetItem* item = grdTradingStats->item(row, column);
        cells.push_back(item ? ss(item->text()) : std::string());
    }
    return cells;
}

void frmTradeStats::ExportTradeStats()
{
    if (refuseBrokerage())
        return;
    // No name returned means nothing is written.
    const std::optional<std::string> chosen = ChooseExportName("Export Trade Statistics");
    if (!chosen)
        return;
    const std::string& path = *chosen;

    std::vector<std::string> headings;
    for (const int column : kShownColumns)
        headings.push_back(ss(grdTradingStats->horizontalHeaderItem(column)->text()));
    // Lines end in CR LF, and the headings come from the grid header of the shown columns.
    std::string text = "Trade Statistics for " + ss(labCompanyName->text()) + "\r\n" + CsvLine(headings) + "\r\n";
    // Each entry is selected in turn and recomputed, so the file covers every trade source;
    // afterwards the combo is left on the last entry with Complete the Last Trade cleared.
    for (int entry = 0; entry < cmbTradeType->count(); ++entry) {
        cmbTradeType->setCurrentIndex(entry);
        cmbTradeType_Click();
        ExportBlock block;
        block.Name = ss(cmbTradeType->itemText(entry));
        for (int row = 0; row < m_listed; ++row)
            block.Rows.push_back(shownCells(row));
        for (std::size_t k = 0; k < labTradeDetails.size(); ++k)
            block.Summary[k] = ss(labTradeDetails[k]->text());
        text += ExportBlockText(block);
    }
    // The whole text is converted to CP1252 and written in one step; if that fails, the user is
    // told the path.
    if (!platform::writeFileAtomic(path, platform::text::toCp1252(text))) {
        platform::Beep();
        platform::MsgBox("The file " + path + " could not be written.", platform::MB_Critical, "File Error");
        return;
    }
    platform::MsgBox(kExportSavedMessage, platform::MB_Information, kExportTitle);
}

void frmTradeStats::PrintTradeStats()
{
    // With no trades there is nothing to print, so the user hears a beep.
    if (NumTrades <= 0) {
        platform::Beep();
        return;
    }
    ReportTable table;
    table.Title = "Trading Statistics Report for " + platform::text::trim(ss(labCompanyName->text()));
    // Only the rows of the current entry are printed.
    for (int row = 0; row < m_listed; ++row)
        table.Rows.push_back(shownCells(row));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintTradeReport(table);
    QApplication::restoreOverrideCursor();
}

void frmTradeStats::done(int result)
{
    // Form_Unload runs before the dialog closes, so every way out stores the settings.
    Form_Unload();
    QDialog::done(result);
}

void frmTradeStats::Form_Unload()
{
    // m_unloaded makes the settings store happen only once, even if done is called again.
    if (m_unloaded)
        return;
    m_unloaded = true;
    MainSettings& settings = programState().Settings;
    // A brokerage that is no number keeps the setting stored before: the
    // next window would read it back by its leading digits, or as 0.
    if (MiscFunctions::BoxNumber(txtBrokerageAmt))
        MainIni::WriteINI("Brokerage Fixed", platform::text::trim(ss(txtBrokerageAmt->text())));
    if (MiscFunctions::BoxNumber(txtBrokeragePerc))
        MainIni::WriteINI("Brokerage Percent", platform::text::trim(ss(txtBrokeragePerc->text())));
    // Units and dollars are written from the settings, which change only on Re-Calculate, not from
    // the text now in the boxes.
    MainIni::WriteINI("Units Per Trade", platform::formatNumber(settings.UnitsPerTrade, "0"));
    MainIni::WriteINI("Dollars Per Trade", platform::formatNumber(settings.DollarsPerTrade, "0.00"));
    settings.UsePerTrade = OptTradeAmt[0]->isChecked() ? 0 : 1;
    MainIni::WriteINI("Use Per Trade", settings.UsePerTrade == 1 ? "1" : "0");
}

namespace TradingSignals {

std::optional<TradeListRequest> ShowTradeStatistics(const TradeStatsShown& shown)
{
    // The fields must be set before PopulateTradeTypes, which reads NumTrades, CallingFrom and
    // DisplayIndex.
    frmTradeStats window(shown.Symbol);
    window.NumTrades = shown.NumTrades;
    window.LastCompletedTrade = shown.LastCompletedTrade;
    window.LastDate = shown.LastDate;
    window.LastPrice = shown.LastPrice;
    window.CallingFrom = shown.CallingFrom;
    window.DisplayIndex = shown.DisplayIndex;
    window.PopulateTradeTypes();
    window.exec();
    // Returns what rebuildRequest reports after exec ends; in this window m_rebuild is set only by
    // a direction button.
    return window.rebuildRequest();
}

} // namespace TradingSignals
