/*
 * Builds four portfolio reports as tables of text cells with captioned totals: sales for tax,
 * income, open positions and cost base. Each table is read straight from the portfolio database
 * and shown in a dialog. Each builder runs its query through readRows, formats every row with the
 * money and date helpers while summing totals, and records any database error on the table rather
 * than failing. frmTaxReportBase::show lays a table into the grid and the totals into a panel
 * sized to fit. The two dialog classes each pick a builder in their constructors and show its
 * table at once.
 */
#include <portfolio/TaxReports.h>

#include <portfolio/PortfolioRoutines.h>
#include <portfolio/PortfolioStore.h>

#include <common/DataBaseDef.h>
#include <common/MiscFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <iterator>

namespace TaxReports {

using platform::db::Currency;
using platform::text::trim;

namespace {

std::string money(Currency amount)
{
    // Uses thousands separators and two decimals, e.g. 1234.5 gives "1,234.50".
    return platform::formatNumber(amount.toDouble(), "#,##0.00");
}

std::string date(int64_t serial)
{
    // A serial of zero or below gives an empty cell.
    return serial > 0 ? CalendarFunctions::FormatDateWithPattern(static_cast<int32_t>(serial), "DD-MMM-YYYY")
                      : std::string();
}

// Reads the query's rows through read; the table's error when it fails.
template <typename Read>
void readRows(platform::db::Database& database, const std::string& sql, const platform::db::Params& params, Table& table,
              Read read)
{
    // A failed open leaves the table with no rows and its error set.
    auto cursor = database.openCursor(sql, params);
    if (!cursor) {
        table.error = cursor.error();
        return;
    }
    while (cursor->next())
        read(*cursor);
    // An error during iteration is recorded, but the rows already read are kept.
    if (!cursor->status())
        table.error = cursor->status().error();
}

} // namespace

int16_t KindShown(int16_t reportKind)
{
    // Every kind other than income and open positions maps to the tax report.
    return reportKind == kIncome || reportKind == kOpenPositions ? reportKind : static_cast<int16_t>(kTax);
}

std::string RuleText(double rule)
{
    using namespace PortfolioRoutines;
    // A positive rule is a flat rate in percent, e.g. 12.5 gives "Flat 12.5%". Zero and negative
    // values are rule codes, rounded half to even before matching, and an unknown code gives empty
    // text.
    if (rule > 0)
        return "Flat " + platform::formatNumber(rule, "0.##") + "%";
    switch (static_cast<int16_t>(platform::roundHalfEven(rule))) {
    case kRuleLoss: return "Loss";
    case kRuleTwelveMonths: return "Under 12 Months";
    case kRulePreCgt: return "Pre CGT";
    case kRuleDiscount: return "Discount";
    case kRuleIndexed: return "Indexed";
    case kRuleIndexedChosen: return "Indexed (Chosen)";
    case kRuleDiscountChosen: return "Discount (Chosen)";
    case kRuleNoTax: return "No Tax";
    default: return "";
    }
}

// A disposal is a sale row: the purchase row it closes carries the sale's
// date too, but no proceeds of a sale.
Table SalesTable(platform::db::Database& database)
{
    Table table;
    table.headings = {"Code", "Position", "Bought", "Sold", "Units", "Original Cost", "Proceeds", "Profit", "Rule"};
    Currency gains, losses;
    // Binding kTradeExit keeps sale rows only; the purchase rows they close also have DateOfSale
    // set and would otherwise be listed too.
    readRows(database,
             "SELECT ASXCode, TradePosition, DateOfPurchase, DateOfSale, NumOfUnits, OriginalCost, NetProceeds, Profit, "
             "TaxRule FROM tblTransactions WHERE DateOfSale > 0 AND TradeType = ? ORDER BY DateOfSale, ASXCode",
             {PortfolioRoutines::kTradeExit}, table, [&](const platform::db::Cursor& row) {
                 const Currency profit = row.currency(7);
                 // Zero profit counts toward gains. Losses stay negative, so the net is the plain
                 // sum; for example, gains 500 and losses -200 net 300.
                 Currency& side = profit < Currency() ? losses : gains;
                 side = side + profit;
                 table.rows.push_back({trim(row.text(0)), trim(row.text(1)), date(row.integer(2)),
                                       date(row.integer(3)), MiscFunctions::NumberText(row.real(4)),
                                       money(row.currency(5)), money(row.currency(6)), money(profit),
                                       RuleText(row.real(8))});
             });
    table.totals = {{"Total Gains", money(gains)}, {"Total Losses", money(losses)}, {"Net Result", money(gains + losses)}};
    return table;
}

Table IncomeTable(platform::db::Database& database)
{
    Table table;
    table.headings = {"Code",     "Date",      "Income",   "Amount",            "Franked",        "Unfranked",
                      "Taxable",  "Tax Free",  "Tax Deferred", "Imputation Credit", "Foreign Income", "Unallocated"};
    // Code, date and income kind are left-aligned, and the money columns after them are
    // right-aligned.
    table.textColumns = 3;
    // A payment's amount is its cash, as the account statement counts it
    // (the imputation credit is none); its components follow.
    static constexpr const char* kComponents[] = {"Franked", "Unfranked", "Taxable", "TaxFree", "TaxDef",
                                                  "ImpCredit", "ForeignIncome", "UnallocatedIncome"};
    // Position of ImpCredit in kComponents, the one component left out of the cash amount.
    constexpr std::size_t kImputation = 5;
    constexpr std::size_t kCount = std::size(kComponents);
    std::array<Currency, kCount> sums{};
    Currency dividends, cfd, premiums;
    struct Line {
        int64_t date;
        std::vector<std::string> cells;
    };
    std::vector<Line> lines;
    const auto add = [&lines](std::string code, int64_t day, const char* kind, std::vector<std::string> components,
                              Currency amount) {
        std::vector<std::string> cells{std::move(code), date(day), kind, money(amount)};
        // Rows without components are padded with empty cells so that every row has twelve cells.
        components.resize(kCount);
        cells.insert(cells.end(), components.begin(), components.end());
        lines.push_back({day, std::move(cells)});
    };

    // The component columns follow the code and the date, so component c is read from column c +
    // 2.
    std::string select = "SELECT ASXCode, DateOfIncome";
    for (const char* component : kComponents)
        select += std::string(", ") + component;
    readRows(database, select + " FROM tblIncome ORDER BY DateOfIncome, ASXCode", {}, table,
             [&](const platform::db::Cursor& row) {
                 std::vector<std::string> components;
                 Currency cash;
                 for (std::size_t c = 0; c < kCount; ++c) {
                     const Currency amount = row.currency(static_cast<int>(c) + 2);
                     sums[c] = sums[c] + amount;
                     // For example, franked 70 with an imputation credit of 30 gives a cash amount
                     // of 70, while the credit still goes into its own sum and column.
                     if (c != kImputation)
                         cash = cash + amount;
                     components.push_back(money(amount));
                 }
                 dividends = dividends + cash;
                 add(trim(row.text(0)), row.integer(1), "Dividend", std::move(components), cash);
             });
    // A CFD's interest and adjustments: a debit counts against its income.
    readRows(database, "SELECT Symbol, DateOfAdj, Credit, Debit FROM tblCFDIncome ORDER BY DateOfAdj, Symbol", {}, table,
             [&](const platform::db::Cursor& row) {
                 // A debit subtracts, so net debits give negative income.
                 const Currency amount = row.currency(2) - row.currency(3);
                 cfd = cfd + amount;
                 add(trim(row.text(0)), row.integer(1), "CFD Income", {}, amount);
             });
    // The premium of a written option, net of its costs, as received.
    readRows(database, "SELECT ParentCode, WriteDate, Income FROM tblWriteOpts ORDER BY WriteDate, ParentCode", {}, table,
             [&](const platform::db::Cursor& row) {
                 const Currency amount = row.currency(2);
                 premiums = premiums + amount;
                 add(trim(row.text(0)), row.integer(1), "Option Premium", {}, amount);
             });
    // Merges the three queries' lines by date, then code. The stable sort keeps dividends before
    // CFD income before premiums when the date and code match.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.date != b.date ? a.date < b.date : a.cells[0] < b.cells[0];
    });
    for (Line& line : lines)
        table.rows.push_back(std::move(line.cells));
    // Twelve totals, which show lays out as two columns of six.
    table.totals = {{"Franked", money(sums[0])},
                    {"Unfranked", money(sums[1])},
                    {"Taxable", money(sums[2])},
                    {"Tax Free", money(sums[3])},
                    {"Tax Deferred", money(sums[4])},
                    {"Imputation Credits", money(sums[5])},
                    {"Foreign Income", money(sums[6])},
                    {"Unallocated", money(sums[7])},
                    {"Dividends", money(dividends)},
                    {"CFD Income", money(cfd)},
                    {"Option Premiums", money(premiums)},
                    {"Total Income", money(dividends + cfd + premiums)}};
    return table;
}

Table OpenPositionsTable(platform::db::Database& database)
{
    Table table;
    table.headings = {"Code", "Name", "Type", "Position", "Units", "Total Cost", "Current Value", "Profit"};
    Currency cost, value, profit;
    // NumOfUnits <> 0 also takes short positions, whose amounts are summed as stored.
    readRows(database,
             "SELECT ASXCode, CompanyName, SecurityType, TradePosition, NumOfUnits, TotalCost, CurrentValue, Profit "
             "FROM tblSummary WHERE NumOfUnits <> 0 ORDER BY ASXCode",
             {}, table, [&](const platform::db::Cursor& row) {
                 cost = cost + row.currency(5);
                 value = value + row.currency(6);
                 profit = profit + row.currency(7);
                 table.rows.push_back({trim(row.text(0)), trim(row.text(1)), trim(row.text(2)), trim(row.text(3)),
                                       MiscFunctions::NumberText(row.real(4)), money(row.currency(5)),
                                       money(row.currency(6)), money(row.currency(7))});
             });
    table.totals = {{"Total Cost", money(cost)}, {"Current Value", money(value)}, {"Unrealised Profit", money(profit)}};
    return table;
}

Table CostBaseTable(platform::db::Database& database)
{
    Table table;
    table.headings = {"Code", "Position", "Parcel", "Acquired", "Units", "Cost Base", "Cost per Unit"};
    Currency total;
    // Lists open parcels only, meaning unsold rows that are not exits, ordered by code, parcel and
    // transaction.
    readRows(database,
             "SELECT ASXCode, TradePosition, PSerial, DateOfPurchase, NumOfUnits, NetProceeds FROM tblTransactions "
             "WHERE DateOfSale = 0 AND TradeType <> ? ORDER BY ASXCode, PSerial, TSerial",
             {PortfolioRoutines::kTradeExit}, table, [&](const platform::db::Cursor& row) {
                 const Currency cost = row.currency(5);
                 const double units = row.real(4);
                 total = total + cost;
                 table.rows.push_back({trim(row.text(0)), trim(row.text(1)), std::to_string(row.integer(2)),
                                       date(row.integer(3)), MiscFunctions::NumberText(units), money(cost),
                                       units > 0 ? platform::formatNumber(cost.toDouble() / units, "0.00##") : ""});
             });
    table.totals = {{"Total Cost Base", money(total)}};
    return table;
}

} // namespace TaxReports

// ---- The windows ------------------------------------------------------------------

frmTaxReportBase::frmTaxReportBase(QWidget* parent)
    : QDialog(parent)
{
    // Sets a fixed pixel layout of title, grid, totals panel and close button; show() later grows
    // the panel and the window.
    resize(820, 520);
    labTitle = new QLabel(this);
    QFont bold = labTitle->font();
    bold.setBold(true);
    labTitle->setFont(bold);
    labTitle->setGeometry(12, 10, 600, 22);
    grdReport = new QTableWidget(this);
    grdReport->setObjectName("grdReport");
    grdReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdReport->verticalHeader()->hide();
    grdReport->verticalHeader()->setDefaultSectionSize(20);
    grdReport->setGeometry(12, 40, 796, 340);
    picTotals = new QFrame(this);
    picTotals->setObjectName("picTotals");
    picTotals->setFrameShape(QFrame::StyledPanel);
    picTotals->setGeometry(12, 390, 520, 120);
    btnClose = new QPushButton("Close", this);
    btnClose->setGeometry(728, 484, 80, 26);
    // Close accepts the dialog.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void frmTaxReportBase::show(const std::string& title, const TaxReports::Table& table)
{
    using platform::qt::toQString;
    setWindowTitle(toQString(title));
    labTitle->setText(toQString(title + " - " + PortfolioStore::portfolioState().NameLabel));
    grdReport->setColumnCount(static_cast<int>(table.headings.size()));
    QStringList headings;
    for (const auto& heading : table.headings)
        headings << toQString(heading);
    grdReport->setHorizontalHeaderLabels(headings);
    grdReport->setRowCount(static_cast<int>(table.rows.size()));
    for (int r = 0; r < static_cast<int>(table.rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(table.rows[static_cast<std::size_t>(r)].size()); ++c) {
            auto* item = new QTableWidgetItem(toQString(table.rows[std::size_t(r)][std::size_t(c)]));
            // The first textColumns columns are left-aligned and the rest right-aligned, all
            // centred vertically.
            item->setTextAlignment((c < table.textColumns ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            grdReport->setItem(r, c, item);
        }
    grdReport->resizeColumnsToContents();
    for (int c = 0; c < grdReport->columnCount(); ++c)
        grdReport->setColumnWidth(c, std::max(grdReport->columnWidth(c) + 10, 70));
    // The totals in columns of at most six, the panel and the window grown
    // to hold them.
    constexpr int kPerColumn = 6;
    constexpr int kColumnWidth = 265;
    constexpr int kLine = 21;
    const int count = static_cast<int>(table.totals.size());
    const int rows = std::min(count, kPerColumn);
    for (int i = 0; i < count; ++i) {
        const auto& [caption, value] = table.totals[static_cast<std::size_t>(i)];
        // Total i goes to column i / 6 and line i % 6; for example, i = 7 sits at x 275, y 29,
        // with a caption 130 wide and its value right-aligned beside it.
        const int x = 10 + (i / kPerColumn) * kColumnWidth;
        const int y = 8 + (i % kPerColumn) * kLine;
        auto* label = new QLabel(toQString(caption + ":"), picTotals);
        label->setGeometry(x, y, 130, 18);
        auto* amount = new QLabel(toQString(value), picTotals);
        // Each value label is named after its caption, such as "labTotalNet Result".
        amount->setObjectName(toQString("labTotal" + caption));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setGeometry(x + 130, y, 115, 18);
    }
    // The error line, if any, goes below the tallest column of totals.
    int y = 8 + rows * kLine;
    if (!table.error.empty()) {
        auto* error = new QLabel(toQString("The portfolio could not be read: " + table.error), picTotals);
        error->setGeometry(10, y, 500, 18);
        y += kLine;
    }
    const int columns = std::max(1, (count + kPerColumn - 1) / kPerColumn);
    // The panel widens by 265 per column of totals, so two columns give 550, and never shrinks
    // below 520 by 120.
    picTotals->resize(std::max(520, 20 + columns * kColumnWidth), std::max(120, y + 6));
    const int bottom = picTotals->y() + picTotals->height() + 10;
    // The window grows to keep the panel's bottom plus a 10-pixel margin, never below 520, and the
    // close button is moved to stay 36 pixels above the bottom edge.
    resize(width(), std::max(520, bottom));
    btnClose->move(btnClose->x(), height() - 36);
}

frmPortfolioTax::frmPortfolioTax(QWidget* parent)
    : frmTaxReportBase(parent)
{
    setObjectName("frmPortfolioTax");
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    // The stored report kind chooses the table; any kind other than income or open positions gives
    // the tax report.
    m_kind = TaxReports::KindShown(PortfolioStore::portfolioState().ReportKind);
    // The table is built at construction, so the dialog shows the database as it stood then.
    switch (m_kind) {
    case TaxReports::kIncome: show("Income Report", TaxReports::IncomeTable(database)); break;
    case TaxReports::kOpenPositions: show("Open Positions Report", TaxReports::OpenPositionsTable(database)); break;
    default: show("Tax Report", TaxReports::SalesTable(database)); break;
    }
}

frmPortfolioCostBase::frmPortfolioCostBase(QWidget* parent)
    : frmTaxReportBase(parent)
{
    setObjectName("frmPortfolioCostBase");
    // The cost base table is read and shown as soon as the dialog is constructed.
    show("Cost Base Report", TaxReports::CostBaseTable(DataBaseDef::sharedDatabases().PortfolioDatabase));
}
