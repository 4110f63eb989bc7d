/*
 * Shows a portfolio's transaction account as a statement grid and lets the user add, edit and
 * delete bank entries, list a date range, sort, keep the account's details and notes, print the
 * statement and export it as CSV. The constructor builds every control and then runs Form_Load,
 * which calls GetData. GetData reads the account details, rebuilds StatementLines from the
 * database and refills the grid. Each listed row carries its 1-based index into StatementLines, so
 * edits and deletes still find their line after filtering or sorting. The entry panel and the note
 * pad are overlays on the dialog. EntryMode, set by the button strip, decides what OK writes. The
 * details and notes reach the database only through SaveAccDetails, which runs when the window is
 * returned or closed.
 */
#include <portfolio/frmPortfolioBankAccount.h>

#include "PortfolioWindowKit.h"

#include <portfolio/PortfolioTransactions.h>
#include <portfolio/frmPortfolioAddEdit.h>
#include <portfolio/frmPortfolioMainStartup.h>

#include <common/CsvText.h>
#include <common/DataBaseDef.h>
#include <common/MainWindowLink.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/dialogs.h>
#include <platform/files.h>
#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/text.h>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using platform::text::trim;
using MiscFunctions::CheckedBoxNumber;
using namespace PortfolioWindowKit;

namespace {

// The date column is wider than the forms' 1100 twips so that
// "25-Mar-2023" is not clipped in this font.
constexpr std::array<int, 7> kColumnTwips = {1400, 1200, 2800, 1200, 1200, 1200, 1200};
// The eighth title names the hidden sort column, which has no entry in kColumnTwips; it holds each
// listed line's 1-based index into StatementLines.
constexpr std::array<const char*, frmPortfolioBankAccount::kColumns> kTitles = {
    "Date", "Symbol", "Transaction Details", "Credits", "Debits", "Balance", "Reserved on Margin", "Sort Column"};
// The same index pairs each caption, its tblAccountDetails column name in kDetailColumns, its
// length limit and its box in txtAccountDetails.
constexpr std::array<const char*, 4> kDetailCaptions = {"Institution", "BSB Number", "Account Number", "Account Name"};
constexpr std::array<const char*, 4> kDetailColumns = {"Institution", "BSB", "AccNumber", "AccName"};
// The account details' column lengths; longer text is cut to them.
constexpr std::array<std::size_t, 4> kDetailLengths = {50, 20, 20, 30};
// Transaction type text is cut to this many characters before a bank entry is saved.
constexpr std::size_t kTransactionTypeLength = 50;
// The grid's place and height, in twips. The totals, the adjustment, the details and the date
// range are all laid out below kGridTop + kGridHeight.
constexpr int kGridLeft = 120;
constexpr int kGridTop = 1000;
constexpr int kGridHeight = 5200;

// The statement, the account details and the bank entries are all read from and written to this
// one shared portfolio database.
platform::db::Database& database()
{
    return DataBaseDef::sharedDatabases().PortfolioDatabase;
}

std::string longDate(int32_t date)
{
    return TransactionDialog::LongDate(date);
}

std::string money(double amount)
{
    return platform::formatNumber(amount, "0.00");
}

// Credit, debit and margin cells stay blank for zero, so only the amounts that occurred show. The
// balance uses money, so a zero balance shows "0.00".
std::string moneyOrEmpty(double amount)
{
    return amount == 0 ? std::string() : money(amount);
}

// The statement file a name chosen in the save dialog is written as: the
// extension replaces everything from the first "." of the file's own name
// (a "." in a folder's name stays where it is); empty when no name is left.
std::string statementFileFor(const std::string& chosen)
{
    // Example: "C:/Reports/June.old.txt" keeps the name "June" and gives "C:/Reports/June.CSV". A
    // chosen name of ".csv" leaves an empty name, so the result is empty.
    std::string name = trim(platform::paths::fileName(trim(chosen)));
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    if (name.empty())
        return {};
    return platform::paths::join(platform::paths::parent(trim(chosen)), name + ".CSV");
}

// The seven column widths add up to 10200 twips; with the extra 250, the grid is 10450 twips wide.
int gridWidthTwips()
{
    int width = 0;
    for (int w : kColumnTwips)
        width += w;
    return width + 250;
}

// The grid's generic sort: numbers as numbers, other text as text.
bool lessThan(const QString& a, const QString& b)
{
    // Examples: "9" sorts before "10" as numbers; "10" sorts before "Banking" because a number
    // comes before text; "apple" and "Apple" compare equal because case is ignored.
    bool aNumber = false;
    bool bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    if (aNumber && bNumber)
        return x < y;
    if (aNumber != bNumber)
        return aNumber;
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

// With no parent, the dialog belongs to the main MDI window. The calendar exchanges dates through
// programState's CalendarStartDate and CalendarResultDate. buildControls must run before
// Form_Load, which sizes the grid's columns and fills the labels.
frmPortfolioBankAccount::frmPortfolioBankAccount(QWidget* parent)
    : QDialog(parent ? parent : mainWindowLink().mdiMainStartup)
{
    setObjectName("frmPortfolioBankAccount");
    setWindowTitle("Transaction Account");
    setModal(true);
    ShowCalendar = [this] {
        frmCalendar calendar(this);
        calendar.exec();
    };
    buildControls();
    Form_Load();
}

// ---- Controls --------------------------------------------------------------------

void frmPortfolioBankAccount::buildControls()
{
    const int gridWidth = gridWidthTwips();
    // The dialog's width is the grid plus the same margin on each side: 10450 + 2 × 120 = 10690
    // twips.
    setFixedSize(px(gridWidth + 2 * kGridLeft), px(9750));
    QFont bold = font();
    bold.setBold(true);
    // These helpers take twips and convert them with px. Controls go on the dialog unless a panel
    // is passed. Each box installs this dialog's event filter, so eventFilter sees its focus
    // changes and keys.
    auto label = [this](const QString& text, int left, int top, int width, QWidget* parent = nullptr) {
        auto* l = new QLabel(text, parent ? parent : this);
        l->setGeometry(px(left), px(top), px(width), px(285));
        return l;
    };
    auto button = [this](const QString& text, int left, int top, int width, QWidget* parent = nullptr) {
        auto* b = new QPushButton(text, parent ? parent : this);
        b->setGeometry(px(left), px(top), px(width), px(380));
        return b;
    };
    auto box = [this](int left, int top, int width, QWidget* parent = nullptr) {
        auto* b = new QLineEdit(parent ? parent : this);
        b->setGeometry(px(left), px(top), px(width), px(315));
        b->installEventFilter(this);
        return b;
    };
    // A date label only shows text; the serial date behind it is kept in the label's "Tag"
    // property through setStoredDate and storedDate.
    auto dateLabel = [this](int left, int top, QWidget* parent = nullptr) {
        auto* l = new QLabel(parent ? parent : this);
        l->setGeometry(px(left), px(top), px(1400), px(315));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };

    label("Transaction History For:", kGridLeft, 150, 2200)->setFont(bold);
    labPortfolioName = label("N/A", kGridLeft + 2250, 150, 5000);
    labPortfolioName->setFont(bold);

    // The strip's four buttons map, in this order, to EntryMode 1 to 4. A press reaches
    // picButtonBar_MouseDown through eventFilter and ButtonStripEvent.
    const ButtonStrip strip = MakeButtonStrip(this, this, {"Add Record", "Edit Record", "Delete Record", "Export Report"});
    picButtonBar = strip.bar;
    picButtonBar->move(px(kGridLeft), px(550));
    picMouseOver = strip.mouseOver;
    picSelected = strip.selected;

    grdAccount = MakeRowGrid(this, "grdAccount", kColumns, this);
    grdAccount->setWordWrap(true);
    grdAccount->setGeometry(px(kGridLeft), px(kGridTop), px(gridWidth), px(kGridHeight));
    // A header press sorts; it does not select the column.
    QObject::disconnect(grdAccount->horizontalHeader(), &QHeaderView::sectionPressed, grdAccount,
                        &QTableView::selectColumn);
    grdAccount->horizontalHeader()->setHighlightSections(false);
    // A header press calls grdAccount_HeaderClick, which sorts only the date, symbol and details
    // columns.
    connect(grdAccount->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int column) { grdAccount_HeaderClick(column); });

    // The totals and the adjustment sit under the columns they belong to.
    const int columnsLeft = grdAccount->x() + grdAccount->frameWidth();
    // This gives a column's pixel left edge inside the grid: the grid's inner left plus each
    // earlier column's px width. For example, columnX(3) = columnsLeft + px(1400) + px(1200) +
    // px(2800). Each width is converted on its own, as Form_Load does with setColumnWidth, so the
    // labels line up with the columns.
    auto columnX = [&](int column) {
        int x = columnsLeft;
        for (int c = 0; c < column; ++c)
            x += px(kColumnTwips[static_cast<std::size_t>(c)]);
        return x;
    };
    const int totalsTop = px(kGridTop + kGridHeight + 90);
    auto* totalsCaption = new QLabel("Totals  ", this);
    totalsCaption->setFont(bold);
    totalsCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalsCaption->setGeometry(columnX(2), totalsTop, columnX(3) - columnX(2) - 4, px(285));
    // labAccTotals[0] to [3] sit under columns 3 to 6: credits, debits, closing balance and
    // reserved on margin. Each is 4 pixels narrower than its column, which leaves a gap between
    // labels.
    for (int i = 0; i < 4; ++i) {
        auto* total = new QLabel("0.00", this);
        const int left = columnX(3 + i);
        total->setGeometry(left, totalsTop, columnX(4 + i) - left - 4, px(285));
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total->setFrameShape(QFrame::Panel);
        total->setFrameShadow(QFrame::Sunken);
        labAccTotals[static_cast<std::size_t>(i)] = total;
    }
    const int adjustmentTop = totalsTop + px(400);
    auto* adjustmentCaption = new QLabel("Balance Adjustment", this);
    adjustmentCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    adjustmentCaption->setGeometry(columnX(3), adjustmentTop, columnX(5) - columnX(3) - 8, px(285));
    // The adjustment box sits under the Balance column. The event filter reformats it on focus out
    // and lets only numeric keys through.
    txtBalanceAdj = new QLineEdit("0.00", this);
    txtBalanceAdj->setAlignment(Qt::AlignRight);
    txtBalanceAdj->setGeometry(columnX(5), adjustmentTop - 2, columnX(6) - columnX(5) - 4, px(315));
    txtBalanceAdj->installEventFilter(this);
    adjustmentCaption->setBuddy(txtBalanceAdj);

    const int detailsTop = kGridTop + kGridHeight + 1000;
    label("Account Details", kGridLeft, detailsTop, 3000)->setFont(bold);
    // Row i holds detail i, 400 twips below the row before it. detailsTop is 1000 + 5200 + 1000 =
    // 7200 twips.
    for (int i = 0; i < 4; ++i) {
        const int top = detailsTop + 380 + i * 400;
        label(kDetailCaptions[static_cast<std::size_t>(i)], kGridLeft, top + 15, 1600);
        txtAccountDetails[static_cast<std::size_t>(i)] = box(kGridLeft + 1650, top, 3300);
    }

    const int rangeLeft = 5600;
    label("Date Range", rangeLeft, detailsTop, 2000)->setFont(bold);
    labDate1 = dateLabel(rangeLeft, detailsTop + 380);
    BtnDate1 = button("...", rangeLeft + 1420, detailsTop + 380, 330);
    BtnDate1->resize(BtnDate1->width(), px(315));
    label("To", rangeLeft + 1900, detailsTop + 395, 300);
    labDate2 = dateLabel(rangeLeft + 2250, detailsTop + 380);
    btnDate2 = button("...", rangeLeft + 3670, detailsTop + 380, 330);
    btnDate2->resize(btnDate2->width(), px(315));
    btnDateRange = button("&Display Date Range", rangeLeft, detailsTop + 800, 2400);

    const int buttonsTop = detailsTop + 1900;
    btnAccNotes = button("<< Notes", rangeLeft, buttonsTop, 1200);
    btnPrint = button("Print", gridWidth + kGridLeft - 2500, buttonsTop, 1200);
    btnReturn = button("Return", gridWidth + kGridLeft - 1250, buttonsTop, 1250);
    connect(BtnDate1, &QPushButton::clicked, this, [this] { BtnDate1_Click(); });
    connect(btnDate2, &QPushButton::clicked, this, [this] { btnDate2_Click(); });
    connect(btnDateRange, &QPushButton::clicked, this, [this] { btnDateRange_Click(); });
    connect(btnAccNotes, &QPushButton::clicked, this, [this] { btnAccNotes_Click(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnReturn, &QPushButton::clicked, this, [this] { btnReturn_Click(); });

    // The entry panel of a bank entry.
    picTransactions = new RoundedPanel(this, true);
    picTransactions->setObjectName("picTransactions");
    picTransactions->setAutoFillBackground(true);
    picTransactions->resize(px(5600), px(2750));
    picTransactions->hide();
    labPanelTitle = label("Transaction Details", 240, 190, 3000, picTransactions);
    labPanelTitle->setFont(bold);
    label("Date", 240, 900, 1600, picTransactions);
    labDate3 = dateLabel(1900, 880, picTransactions);
    btnDate3 = button("...", 3320, 880, 330, picTransactions);
    btnDate3->resize(btnDate3->width(), px(315));
    label("Transaction Type", 240, 1300, 1600, picTransactions);
    txtTransactionType = box(1900, 1280, 3450, picTransactions);
    txtCredit = box(1900, 1680, 1400, picTransactions);
    txtCredit->setAlignment(Qt::AlignRight);
    label("Credit ($)", 240, 1700, 1600, picTransactions)->setBuddy(txtCredit);
    txtDebit = box(1900, 2080, 1400, picTransactions);
    txtDebit->setAlignment(Qt::AlignRight);
    label("Debit ($)", 240, 2100, 1600, picTransactions)->setBuddy(txtDebit);
    btnOK = button("OK", 5600 - 2500, 120, 1100, picTransactions);
    btnCancel = button("Cancel", 5600 - 1300, 120, 1100, picTransactions);
    connect(btnDate3, &QPushButton::clicked, this, [this] { btnDate3_Click(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOK_Click(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    MiscFunctions::EscapeClicks(btnCancel);

    // The note pad.
    picNotes = new RoundedPanel(this, true);
    picNotes->setObjectName("picNotes");
    picNotes->setAutoFillBackground(true);
    picNotes->resize(px(6400), px(4200));
    picNotes->hide();
    label("Account Note Pad", 240, 190, 3000, picNotes)->setFont(bold);
    label("These notes are specific to this portfolio only.", 240, 850, 5800, picNotes);
    label("Enter Notes", 240, 1200, 3000, picNotes);
    txtPortfolioNotes = new QPlainTextEdit(picNotes);
    txtPortfolioNotes->setGeometry(px(240), px(1530), px(6400 - 480), px(4200 - 1530 - 200));
    txtPortfolioNotes->installEventFilter(this);
    btnCloseNotes = button("Close", 6400 - 1300, 120, 1100, picNotes);
    connect(btnCloseNotes, &QPushButton::clicked, this, [this] { btnCloseNotes_Click(); });

    // Return in a text box does not press a button.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    // The "L" tag marks the widgets that btnAccNotes_Click leaves enabled while the note pad is
    // open; every other button, box, the grid and the strip are disabled then.
    for (QWidget* w : std::initializer_list<QWidget*>{picNotes, txtPortfolioNotes, btnCloseNotes, btnOK, btnCancel,
                                                       btnDate3})
        w->setProperty("Tag", "L");
}

void frmPortfolioBankAccount::Form_Load()
{
    // Starting state: no strip button is highlighted, the first header press sorts descending, and
    // the grid lists every line.
    HighlightedButtonX = -1;
    LastSortOrder = 1;
    DateRangeShown = false;
    // The dialog is centred on its parent only when the parent is on screen.
    if (QWidget* main = parentWidget(); main && main->isVisible())
        move(main->geometry().center() - rect().center());
    // Only the seven visible columns get widths; the eighth, the line index used for sorting, is
    // hidden.
    for (int c = 0; c < 7; ++c)
        grdAccount->setColumnWidth(c, px(kColumnTwips[static_cast<std::size_t>(c)]));
    grdAccount->setColumnHidden(7, true);
    grdAccount->horizontalHeader()->setFixedHeight(px(500));
    grdAccount->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Both range dates start unset, with Tag 0 and no text, so Display Date Range refuses until
    // both are chosen.
    for (QLabel* label : {labDate1, labDate2}) {
        setStoredDate(label, 0, false);
        label->clear();
    }
    // The portfolio name is copied from the startup window when it is open; otherwise the label
    // keeps "N/A".
    if (const frmPortfolioMainStartup* main = frmPortfolioMainStartup::openWindow())
        labPortfolioName->setText(main->labCurrentPortfolio->text());
    // GetData runs last because it fills controls that must already exist and be sized.
    GetData();
}

int32_t frmPortfolioBankAccount::storedDate(const QLabel* label) const
{
    // The date is parsed from the Tag text, not from the label's visible long date.
    return static_cast<int32_t>(platform::text::leadingNumber(s(label->property("Tag").toString())));
}

void frmPortfolioBankAccount::setStoredDate(QLabel* label, int32_t date, bool showDate)
{
    // The serial is stored as decimal text. When showDate is false, the visible text is left
    // alone; Form_Load and btnDate2_Click use this to reset only the stored date.
    label->setProperty("Tag", q(std::to_string(date)));
    if (showDate)
        label->setText(q(longDate(date)));
}

// ---- The statement ----------------------------------------------------------------

void frmPortfolioBankAccount::GetData()
{
    // The details are read first, so txtBalanceAdj holds the stored adjustment before
    // FillAccountGrid's showClosingBalance adds it to the closing balance.
    GetAccountDetails();
    // BuildStatement gives either the lines or an error text. Refused is cleared because the
    // statement is being read again in any case.
    auto built = AccountStatement::BuildStatement(database(), programState().TodaySerial);
    Refused = false;
    if (built) {
        StatementLines = std::move(*built);
    } else {
        StatementLines.clear();
        critical("The account statement could not be read: " + built.error(), "Database Error");
    }
    // A fresh read always lists the whole statement, not a date range.
    FillAccountGrid(false);
}

void frmPortfolioBankAccount::FillAccountGrid(bool dateRangeShown)
{
    ShownLineCount = 0;
    double credits = 0;
    double debits = 0;
    double reserved = 0;
    const int count = statementLineCount();
    // An empty statement leaves no rows and blank headers, and returns before the totals labels
    // are touched.
    if (count == 0) {
        grdAccount->clearContents();
        for (int c = 0; c < kColumns; ++c)
            grdAccount->setHorizontalHeaderItem(c, new QTableWidgetItem());
        return;
    }
    // Repaints are held off while hundreds of items may be added, and turned back on after the
    // totals are set.
    grdAccount->setUpdatesEnabled(false);
    int32_t from = AccountStatement::kFirstListedDate;
    int32_t to = AccountStatement::kLastListedDate;
    // A range is applied only when asked for and its start is later than kFirstListedDate.
    // Otherwise the bounds are the statement's full listed span.
    if (dateRangeShown && storedDate(labDate1) > AccountStatement::kFirstListedDate) {
        from = storedDate(labDate1);
        to = storedDate(labDate2);
    }
    grdAccount->clearContents();
    for (int c = 0; c < kColumns; ++c) {
        // The narrow last column breaks its title where the text would.
        auto* item = new QTableWidgetItem(c == 6 ? QString("Reserved\non Margin") : QString(kTitles[c]));
        item->setData(Qt::UserRole, QString(kTitles[c]));
        item->setTextAlignment(Qt::AlignCenter);
        grdAccount->setHorizontalHeaderItem(c, item);
    }
    // Short statements are padded with blank rows: 5 lines give 24 rows, while 30 lines give 31.
    // When a range skips lines, the rows after ShownLineCount stay blank as well.
    grdAccount->setRowCount(count < 19 ? count + 19 : count + 1);
    // index is 1-based. It is written both as the hidden column's text, for sorting, and as column
    // 0's UserRole, for lineIndexOf.
    for (int index = 1; index <= count; ++index) {
        const StatementLine& line = StatementLines[static_cast<std::size_t>(index - 1)];
        // Skipped lines add nothing to the totals. Running balances are the statement's own and
        // are not recomputed over the listed lines.
        if (!AccountStatement::IsListed(line, from, to))
            continue;
        const int row = ShownLineCount++;
        // The symbol is upper-cased so that any spelling of "banking" shows as "Banking".
        const std::string symbol = platform::text::upper(trim(line.LineSymbol));
        const std::array<std::string, kColumns> cells = {
            longDate(line.LineDate),
            symbol == "BANKING" ? std::string("Banking") : symbol,
            trim(line.LineDetails),
            moneyOrEmpty(line.CreditAmount),
            moneyOrEmpty(line.DebitAmount),
            money(line.RunningBalance),
            moneyOrEmpty(line.ReservedOnMargin),
            std::to_string(index)};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(q(cells[static_cast<std::size_t>(c)]));
            item->setTextAlignment(c < 3 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0)
                item->setData(Qt::UserRole, index);
            grdAccount->setItem(row, c, item);
        }
        credits += line.CreditAmount;
        debits += line.DebitAmount;
        reserved += line.ReservedOnMargin;
    }
    // Putting the current cell on the first row makes currentRow() return 1 after each fill.
    grdAccount->scrollToTop();
    grdAccount->setCurrentCell(0, 0);
    // These totals cover only the listed lines. labAccTotals[2] is set by showClosingBalance from
    // the whole statement.
    labAccTotals[0]->setText(q(money(credits)));
    labAccTotals[1]->setText(q(money(debits)));
    labAccTotals[3]->setText(q(money(reserved)));
    showClosingBalance();
    grdAccount->setUpdatesEnabled(true);
}

// The adjustment plus the balance of the whole statement, whatever range
// the grid lists.
void frmPortfolioBankAccount::showClosingBalance()
{
    // An adjustment that is no number adds nothing until it is put right.
    const auto adjustment = MiscFunctions::BoxNumber(txtBalanceAdj);
    if (!adjustment)
        return;
    // Example: a last running balance of 1500.00 with an adjustment of -25.50 shows 1474.50. An
    // empty statement shows the adjustment alone.
    const double closing = StatementLines.empty() ? 0.0 : StatementLines.back().RunningBalance;
    labAccTotals[2]->setText(q(money(*adjustment + closing)));
}

int frmPortfolioBankAccount::currentRow() const
{
    // The row is 1-based; with no current row, the grid's -1 becomes 0, which Edit and Delete
    // reject.
    return grdAccount->currentRow() + 1;
}

void frmPortfolioBankAccount::setCurrentRow(int row)
{
    SetGridRow(grdAccount, row);
}

std::string frmPortfolioBankAccount::cell(int row, int column) const
{
    return GridCell(grdAccount, row, column);
}

std::string frmPortfolioBankAccount::title(int column) const
{
    const QTableWidgetItem* item = grdAccount->horizontalHeaderItem(column);
    // Returns the plain title kept in UserRole, or empty when the header has no item.
    return item ? s(item->data(Qt::UserRole).toString()) : std::string();
}

int32_t frmPortfolioBankAccount::lineIndexOf(int row) const
{
    // row is 1-based. A blank filler row has no item and gives 0, which every caller rejects.
    const QTableWidgetItem* item = grdAccount->item(row - 1, 0);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void frmPortfolioBankAccount::grdAccount_HeaderClick(int column)
{
    // Presses on the amount columns return without sorting.
    int sortColumn = -1;
    switch (column) {
    case 0: sortColumn = 7; break; // date order is the lines' order
    case 1:
    case 2: sortColumn = column; break;
    default: return;
    }
    // LastSortOrder 1 means this press sorts descending. The value toggles at the end, so presses
    // alternate whichever column is used. The first press on Date lists the last statement line
    // first.
    const bool descending = LastSortOrder == 1;
    std::vector<std::vector<QTableWidgetItem*>> rows;
    // Only the listed rows are taken out, so blank filler rows stay at the bottom. takeItem hands
    // each item out of the grid, and setItem hands it back.
    for (int r = 0; r < ShownLineCount; ++r) {
        std::vector<QTableWidgetItem*> items;
        for (int c = 0; c < kColumns; ++c)
            items.push_back(grdAccount->takeItem(r, c));
        rows.push_back(std::move(items));
    }
    auto key = [sortColumn](const std::vector<QTableWidgetItem*>& row) {
        const QTableWidgetItem* item = row[static_cast<std::size_t>(sortColumn)];
        return item ? item->text() : QString();
    };
    // The sort is stable, so rows with equal keys keep their current order. Descending is made by
    // swapping the arguments.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return descending ? lessThan(key(b), key(a)) : lessThan(key(a), key(b));
    });
    for (int r = 0; r < ShownLineCount; ++r)
        for (int c = 0; c < kColumns; ++c)
            grdAccount->setItem(r, c, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    LastSortOrder = descending ? 2 : 1;
    grdAccount->scrollToTop();
    grdAccount->setCurrentCell(0, 0);
}

// ---- The account details ------------------------------------------------------------

void frmPortfolioBankAccount::GetAccountDetails()
{
    // Defaults are set before reading, so a missing or unreadable row leaves blank details, a 0.00
    // adjustment and no notes.
    for (QLineEdit* box : txtAccountDetails)
        box->clear();
    txtBalanceAdj->setText("0.00");
    AccountNotes.clear();
    auto records = database().openRecordset("Select * From tblAccountDetails");
    if (!records) {
        critical("The account details could not be read: " + records.error(), "Database Error");
        return;
    }
    // Only the first record is read.
    if (records->eof())
        return;
    for (std::size_t i = 0; i < txtAccountDetails.size(); ++i)
        txtAccountDetails[i]->setText(q(trim(records->field(kDetailColumns[i]).toText())));
    const auto adjustment = records->field("BalanceAdj");
    // A null adjustment shows as 0.00.
    txtBalanceAdj->setText(q(money(adjustment.isNull() ? 0.0 : adjustment.toDouble())));
    // The notes are only kept in memory here; the note pad loads them, and SaveAccDetails writes
    // them back.
    AccountNotes = trim(records->field("BalanceAdjNotes").toText());
}

bool frmPortfolioBankAccount::SaveAccDetails()
{
    // A non-numeric adjustment stops the save, so Return leaves the window open.
    if (MiscFunctions::RefuseNonNumber({txtBalanceAdj}))
        return false;
    auto records = database().openRecordset("Select * From tblAccountDetails");
    // Each step runs only while status is still a success. The first failure skips the rest and is
    // reported once, below.
    platform::db::Status status = records ? platform::db::Status::success() : records.status();
    if (status)
        status = records->eof() ? records->addNew() : records->edit();
    if (status)
        status = records->setField("ID", 1);
    // Each detail is cut to its length: for example, a 24-character BSB entry is saved as its
    // first 20 characters.
    for (std::size_t i = 0; i < txtAccountDetails.size() && status; ++i)
        status = records->setField(kDetailColumns[i],
                                   platform::text::leftChars(s(txtAccountDetails[i]->text()), kDetailLengths[i]));
    if (status)
        status = records->setField("BalanceAdj", CheckedBoxNumber(txtBalanceAdj));
    if (status)
        status = records->setField("BalanceAdjNotes", AccountNotes);
    if (status)
        status = records->update();
    if (!status) {
        // The pending edit is dropped only when the recordset opened at all.
        if (records)
            records->cancelUpdate();
        critical("The account details could not be saved: " + platform::db::whyNotWritten(status.error()),
                 "Database Error");
        return false;
    }
    return true;
}

void frmPortfolioBankAccount::txtBalanceAdj_LostFocus()
{
    // A text that is no number stays as typed, for Return to name it.
    const auto adjustment = MiscFunctions::BoxNumber(txtBalanceAdj);
    if (!adjustment)
        return;
    // A valid adjustment is reformatted and added to the closing balance at once, without reading
    // the statement again.
    txtBalanceAdj->setText(q(platform::formatNumber(*adjustment, "0.00#")));
    showClosingBalance();
}

// ---- Bank entries ------------------------------------------------------------------

void frmPortfolioBankAccount::EnableWindowControls(bool enabled)
{
    // The shared helper handles the rest of the window; the strip is disabled here as well, so no
    // second mode starts while the panel is open.
    PortfolioWindowKit::EnableWindowControls(this, grdAccount, enabled);
    picButtonBar->setEnabled(enabled);
}

void frmPortfolioBankAccount::ShowEntryPanel(bool visible)
{
    if (!visible) {
        // The hidden panel is moved to the bottom-right corner; the next show places it again.
        picTransactions->move(width(), height());
        picTransactions->hide();
        return;
    }
    // A panel position saved by dragging is reused when either coordinate is non-zero. Otherwise
    // the panel is centred across and placed a quarter of the way down.
    const auto& drag = print::panelDragState();
    if (drag.SavedLeft != 0 || drag.SavedTop != 0)
        picTransactions->move(static_cast<int>(drag.SavedLeft), static_cast<int>(drag.SavedTop));
    else
        picTransactions->move((width() - picTransactions->width()) / 2, (height() - picTransactions->height()) / 4);
    picTransactions->raise();
    picTransactions->show();
}

void frmPortfolioBankAccount::picButtonBar_MouseDown(int x)
{
    // The press's x picks the button: an x from kStripButtonWidth up to twice that gives 2, Edit.
    // EntryMode is kept for btnOK_Click. The boxes are cleared first, so Add starts empty.
    EntryMode = x / kStripButtonWidth + 1;
    txtTransactionType->clear();
    txtCredit->clear();
    txtDebit->clear();
    switch (EntryMode) {
    case 1: AddBankEntry(); break;
    case 2: EditBankEntry(); break;
    case 3: DeleteBankEntry(); break;
    case 4: ExportAccountStatement(); break;
    default: break;
    }
}

void frmPortfolioBankAccount::AddBankEntry()
{
    EnableWindowControls(false);
    // A new entry is dated today.
    setStoredDate(labDate3, programState().TodaySerial, true);
    labPanelTitle->setText("Add New Transaction");
    ShowEntryPanel(true);
}

void frmPortfolioBankAccount::EditBankEntry()
{
    const int row = currentRow();
    // The row must be one of the listed lines; blank filler rows only beep.
    if (ShownLineCount < 1 || row < 1 || row > ShownLineCount) {
        platform::Beep();
        return;
    }
    const int32_t index = lineIndexOf(row);
    // The row's stored index must still point into StatementLines.
    if (index < 1 || index > statementLineCount()) {
        platform::Beep();
        return;
    }
    const StatementLine& line = StatementLines[static_cast<std::size_t>(index - 1)];
    // Only bank entries are edited here; other statement lines are refused with a message.
    if (!line.IsBankEntry) {
        critical("You can not edit this transaction on this screen.", "Edit Error");
        return;
    }
    setStoredDate(labDate3, line.LineDate, true);
    txtTransactionType->setText(q(trim(line.LineDetails)));
    txtCredit->setText(q(platform::generalNumber(line.CreditAmount)));
    txtDebit->setText(q(platform::generalNumber(line.DebitAmount)));
    // The line's SourceId goes into the type box's Tag. EditedBankRow is the row that btnOK_Click
    // changes.
    txtTransactionType->setProperty("Tag", q(std::to_string(line.SourceId)));
    EditedBankRow = line.BankRow;
    EnableWindowControls(false);
    labPanelTitle->setText("Edit Transaction");
    ShowEntryPanel(true);
}

void frmPortfolioBankAccount::DeleteBankEntry()
{
    const int row = currentRow();
    // Rows outside the listed lines give 0, so they beep like an unknown index.
    const int32_t index = row >= 1 && row <= ShownLineCount ? lineIndexOf(row) : 0;
    if (index < 1 || index > statementLineCount()) {
        platform::Beep();
        return;
    }
    const StatementLine& line = StatementLines[static_cast<std::size_t>(index - 1)];
    if (!line.IsBankEntry) {
        critical("You can not delete this transaction on this screen.", "Delete Error");
        return;
    }
    platform::Beep();
    if (platform::MsgBox("About to delete this transaction. Continue?", platform::MB_YesNo | platform::MB_Question,
                         "Delete Record") != platform::IDYES)
        return;
    // Passing no columns is the removal, as the result's name says. The statement is read again
    // even when the removal fails.
    if (auto removed = PortfolioTransactions::ChangeRowAsRead(database(), "tblBankings", line.BankRow, std::nullopt);
        !removed)
        critical("The bank entry could not be deleted: " + platform::db::whyNotWritten(removed.error()),
                 "Database Error");
    GetData();
}

void frmPortfolioBankAccount::btnDate3_Click()
{
    auto& state = programState();
    // The calendar opens on the stored date and leaves 0 when nothing is picked. The label then
    // shows the start date again.
    state.CalendarStartDate = storedDate(labDate3);
    state.CalendarResultDate = 0;
    ShowCalendar();
    if (state.CalendarResultDate != 0)
        setStoredDate(labDate3, state.CalendarResultDate, true);
    else
        labDate3->setText(q(longDate(state.CalendarStartDate)));
}

void frmPortfolioBankAccount::btnOK_Click()
{
    // Both amounts must be numbers; otherwise the panel stays open for correction.
    if (MiscFunctions::RefuseNonNumber({txtCredit, txtDebit}))
        return;
    platform::db::Status status = platform::db::Status::success();
    const std::vector<std::pair<std::string, platform::db::Value>> columns = {
        {"TransDate", static_cast<double>(storedDate(labDate3))},
        {"TransactionType", platform::text::leftChars(trim(s(txtTransactionType->text())), kTransactionTypeLength)},
        {"Credits", CheckedBoxNumber(txtCredit)},
        {"Debit", CheckedBoxNumber(txtDebit)}};
    // Mode 1 adds a numbered row, and mode 2 changes EditedBankRow. Any other mode keeps success
    // and just closes the panel.
    if (EntryMode == 1) {
        auto added = PortfolioTransactions::AddNumberedRow(database(), "tblBankings", columns);
        if (!added)
            status = added.status();
    } else if (EntryMode == 2) {
        status = PortfolioTransactions::ChangeRowAsRead(database(), "tblBankings", EditedBankRow, columns);
    }
    // On failure the panel stays open, and Refused makes a later Cancel read the statement again.
    if (!status) {
        critical("The bank entry could not be saved: " + platform::db::whyNotWritten(status.error()), "Database Error");
        Refused = true;
        return;
    }
    EnableWindowControls(true);
    ShowEntryPanel(false);
    GetData();
}

void frmPortfolioBankAccount::btnCancel_Click()
{
    EnableWindowControls(true);
    ShowEntryPanel(false);
    // A change refused, often because another window or another copy of
    // the program changed the entry meanwhile: the statement is read again.
    if (std::exchange(Refused, false))
        GetData();
}

// ---- The date range ------------------------------------------------------------------

void frmPortfolioBankAccount::BtnDate1_Click()
{
    auto& state = programState();
    state.CalendarStartDate = storedDate(labDate1);
    state.CalendarResultDate = 0;
    ShowCalendar();
    // A picked date is stored and shown.
    if (state.CalendarResultDate != 0) {
        setStoredDate(labDate1, state.CalendarResultDate, true);
        return;
    }
    // The calendar opens on today when no date was stored.
    labDate1->setText(q(longDate(state.CalendarStartDate != 0 ? state.CalendarStartDate : state.TodaySerial)));
}

void frmPortfolioBankAccount::btnDate2_Click()
{
    auto& state = programState();
    state.CalendarStartDate = storedDate(labDate2);
    state.CalendarResultDate = 0;
    ShowCalendar();
    if (state.CalendarResultDate != 0) {
        setStoredDate(labDate2, state.CalendarResultDate, true);
        return;
    }
    // Without a pick, the label shows a date but its stored date is reset to 0, so a range cannot
    // use it until a date is picked.
    labDate2->setText(q(longDate(state.CalendarStartDate != 0 ? state.CalendarStartDate : state.TodaySerial)));
    setStoredDate(labDate2, 0, false);
}

void frmPortfolioBankAccount::btnDateRange_Click()
{
    const int32_t start = storedDate(labDate1);
    const int32_t end = storedDate(labDate2);
    // Each date must be later than kFirstListedDate. Equal start and end dates pass and list a
    // single day.
    if (start <= AccountStatement::kFirstListedDate || end <= AccountStatement::kFirstListedDate) {
        critical("A valid date range has not been entered.", "Date Error");
        return;
    }
    if (end < start) {
        critical("The first date must be earlier than the last date.", "Date Error");
        return;
    }
    // The button toggles: from all lines it lists the range, and from the range it lists all
    // lines. Its caption names the next action.
    FillAccountGrid(!DateRangeShown);
    DateRangeShown = !DateRangeShown;
    btnDateRange->setText(DateRangeShown ? "&Display All Records" : "&Display Date Range");
}

// ---- The note pad -------------------------------------------------------------------

void frmPortfolioBankAccount::btnAccNotes_Click()
{
    // The pad opens on the notes held in memory, centred on the dialog.
    txtPortfolioNotes->setPlainText(q(trim(AccountNotes)));
    picNotes->move((width() - picNotes->width()) / 2, (height() - picNotes->height()) / 2);
    picNotes->show();
    picNotes->raise();
    // Every button, box, the grid and the strip are disabled unless tagged "L", so only the pad's
    // text and its Close button stay usable.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            w == grdAccount || w == picButtonBar)
            w->setEnabled(w->property("Tag").toString() == "L");
    txtPortfolioNotes->setFocus();
}

void frmPortfolioBankAccount::btnCloseNotes_Click()
{
    // The typed notes are kept in memory and reach the database only through SaveAccDetails when
    // the window is returned. The unsaved flag is cleared once the text has been taken.
    AccountNotes = trim(s(txtPortfolioNotes->toPlainText()));
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            w == grdAccount || w == picButtonBar)
            w->setEnabled(true);
    picNotes->hide();
    programState().UnsavedChangesFlag = false;
    txtPortfolioNotes->clear();
}

// ---- Closing --------------------------------------------------------------------------

void frmPortfolioBankAccount::btnReturn_Click()
{
    // With the entry panel open, Return acts as Cancel and the window stays.
    if (picTransactions->isVisible()) {
        btnCancel_Click();
        return;
    }
    // An open pad is closed first, so the notes typed in it are saved with the details.
    if (picNotes->isVisible())
        btnCloseNotes_Click();
    // The window closes only when the details are saved.
    if (SaveAccDetails())
        accept();
}

// ---- Events ------------------------------------------------------------------------

bool frmPortfolioBankAccount::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    // The button strip's events are handled first; when it handles one, its own result decides
    // whether the event is consumed.
    const bool used = ButtonStripEvent(this, picButtonBar, grdAccount, watched, event, HighlightedButtonX,
                                       [this](int x) { picButtonBar_MouseDown(x); }, handled, kStripButtons);
    if (handled)
        return used;
    const auto type = event->type();
    // Typing in the notes marks unsaved changes; the key still reaches the box.
    if (watched == txtPortfolioNotes && type == QEvent::KeyPress) {
        programState().UnsavedChangesFlag = true;
        return false;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Anything but a line edit goes to the base filter.
    if (!box)
        return QDialog::eventFilter(watched, event);
    // Entering an amount or type box selects its text, so typing replaces it.
    if (type == QEvent::FocusIn && (box == txtBalanceAdj || box == txtCredit || box == txtDebit || box == txtTransactionType)) {
        MiscFunctions::SelectAllText(box);
        return false;
    }
    if (box == txtBalanceAdj && type == QEvent::FocusOut) {
        txtBalanceAdj_LostFocus();
        return false;
    }
    // In the numeric boxes, FilterNumericKey's result decides whether a key is swallowed.
    if ((box == txtBalanceAdj || box == txtCredit || box == txtDebit) && type == QEvent::KeyPress)
        return MiscFunctions::FilterNumericKey(this, static_cast<QKeyEvent*>(event), true);
    return false;
}

// Escape and the close button take the same path as Return, so the window can stay open when the
// save is refused or an entry panel is open.
void frmPortfolioBankAccount::reject()
{
    // Whichever way the window is closed, what was typed in the account's
    // details and notes is kept.
    btnReturn_Click();
}

// ---- Printing and export -------------------------------------------------------------

PortfolioReports::GridReport frmPortfolioBankAccount::StatementReport() const
{
    // Portrait, printed without preview, with fixed margins.
    PortfolioReports::GridReport gridReport;
    gridReport.LeftMargin = 200;
    gridReport.RightMargin = 100;
    gridReport.TopMargin = 200;
    gridReport.BottomMargin = 100;
    gridReport.Landscape = false;
    gridReport.Preview = false;
    gridReport.Justify = false;
    // Each detail is printed as its caption with a colon, followed by its trimmed text.
    for (std::size_t i = 0; i < txtAccountDetails.size(); ++i)
        gridReport.Details.push_back({std::string(kDetailCaptions[i]) + ":", " " + trim(s(txtAccountDetails[i]->text()))});
    gridReport.Headings = {{"Date", " "},       {"Symbol", " "},  {"Transaction", "Type"}, {"Credits", "($)"},
                     {"Debits", "($)"},   {"Balance", "($)"}, {"Reserved", "on Margin"}};
    gridReport.BodyAlignment = {1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3};
    double credits = 0;
    double debits = 0;
    double reserved = 0;
    // The report follows the grid as shown, in the current range and sort order. Its totals are
    // summed again from the cells' text.
    for (int r = 1; r <= ShownLineCount; ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < 7; ++c)
            cells.push_back(trim(cell(r, c)));
        credits += platform::text::leadingNumber(cells[3]);
        debits += platform::text::leadingNumber(cells[4]);
        reserved += platform::text::leadingNumber(cells[6]);
        gridReport.Rows.push_back(std::move(cells));
    }
    // The adjustment gets its own row. The Balance total is the closing label, which already
    // includes the adjustment.
    gridReport.ClosingRows = {{" ", " ", " ", " ", "Adjustment", trim(s(txtBalanceAdj->text())), " "}};
    gridReport.Totals = {" ", " ", "TOTALS", money(credits), money(debits), trim(s(labAccTotals[2]->text())), money(reserved)};
    gridReport.Title = "Account Statement for " + trim(s(labPortfolioName->text()));
    gridReport.Footer = PortfolioReports::PrintedOnFooter();
    return gridReport;
}

void frmPortfolioBankAccount::btnPrint_Click()
{
    // With no listed lines there is nothing to print, so the user hears a beep.
    if (ShownLineCount <= 0) {
        platform::Beep();
        return;
    }
    PortfolioReports::PrintGridReport(StatementReport());
}

void frmPortfolioBankAccount::ExportAccountStatement()
{
    platform::FileDialogRequest request;
    request.title = "Export Account Statement";
    request.filter = "Comma Seperated File (*.CSV)|*.CSV|";
    request.initialFolder = programState().ProgramFolder;
    request.mustExist = false;
    request.confirmOverwrite = true;
    // statementFileFor tells the dialog which file name a choice is written as.
    request.writtenAs = statementFileFor;
    const auto chosen = platform::dialogs().saveFile(request);
    if (!chosen)
        return;
    // A choice with no name before its first "." is refused.
    if (statementFileFor(*chosen).empty()) {
        critical("The account statement could not be saved: no file name was given.", "Save File");
        return;
    }
    const std::string& path = *chosen;

    std::string text = "Account Statement for " + trim(s(labPortfolioName->text())) + "\r\n";
    // A comma in a transaction's text stays in its field: a spreadsheet
    // would otherwise read every later field one column to the right.
    auto addLine = [&text](const std::array<std::string, 7>& fields) {
        for (std::size_t c = 0; c < 5; ++c)
            text += CsvText::Field(fields[c]) + ",";
        text += CsvText::Field(fields[5]);
        if (!trim(fields[6]).empty())
            text += "," + CsvText::Field(fields[6]);
        text += "\r\n";
    };
    // The titles are written even when an empty statement has cleared
    // them from the grid, so that the file always names its columns.
    addLine({kTitles[0], kTitles[1], kTitles[2], kTitles[3], kTitles[4], kTitles[5], kTitles[6]});
    // The rows are taken from the grid as shown, in the current range and order, without the
    // hidden index column.
    for (int r = 1; r <= ShownLineCount; ++r) {
        std::array<std::string, 7> fields;
        for (std::size_t c = 0; c < fields.size(); ++c)
            fields[c] = cell(r, static_cast<int>(c));
        addLine(fields);
    }
    // The text is converted to CP1252 and written atomically; a failed write is reported, and no
    // success message follows.
    if (!platform::writeFileAtomic(path, platform::text::toCp1252(text))) {
        critical("The account statement could not be saved to " + path + ".", "Save File");
        return;
    }
    platform::MsgBox("The file has been saved.", platform::MB_OKOnly | platform::MB_Information, "Save File");
}
