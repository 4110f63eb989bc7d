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

namespace TaxReports {

using platform::db::Currency;
using platform::text::trim;

namespace {

std::string money(Currency amount)
{
    return platform::formatNumber(amount.toDouble(), "#,##0.00");
}

std::string date(int64_t serial)
{
    return serial > 0 ? CalendarFunctions::FormatDateWithPattern(static_cast<int32_t>(serial), "DD-MMM-YYYY")
                      : std::string();
}

// Reads the query's rows through read; the table's error when it fails.
template <typename Read>
void readRows(platform::db::Database& database, const std::string& sql, Table& table, Read read)
{
    auto cursor = database.openCursor(sql);
    if (!cursor) {
        table.error = cursor.error();
        return;
    }
    while (cursor->next())
        read(*cursor);
    if (!cursor->status())
        table.error = cursor->status().error();
}

} // namespace

int16_t KindShown(int16_t reportKind)
{
    return reportKind == kIncome || reportKind == kOpenPositions ? reportKind : static_cast<int16_t>(kTax);
}

std::string RuleText(double rule)
{
    using namespace PortfolioRoutines;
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

Table SalesTable(platform::db::Database& database)
{
    Table table;
    table.headings = {"Code", "Position", "Bought", "Sold", "Units", "Original Cost", "Proceeds", "Profit", "Rule"};
    Currency gains, losses;
    readRows(database,
             "SELECT ASXCode, TradePosition, DateOfPurchase, DateOfSale, NumOfUnits, OriginalCost, NetProceeds, Profit, "
             "TaxRule FROM tblTransactions WHERE DateOfSale > 0 ORDER BY DateOfSale, ASXCode",
             table, [&](const platform::db::Cursor& row) {
                 const Currency profit = row.currency(7);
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
    table.headings = {"Code", "Date", "Franked", "Unfranked", "Tax Free", "Tax Deferred", "Imputation Credit",
                      "Foreign Income", "Unallocated"};
    std::array<Currency, 6> sums{};
    readRows(database,
             "SELECT ASXCode, DateOfIncome, Franked, Unfranked, TaxFree, TaxDef, ImpCredit, ForeignIncome, "
             "UnallocatedIncome FROM tblIncome ORDER BY DateOfIncome, ASXCode",
             table, [&](const platform::db::Cursor& row) {
                 std::vector<std::string> cells{trim(row.text(0)), date(row.integer(1))};
                 for (int c = 2; c <= 8; ++c) {
                     const Currency amount = row.currency(c);
                     if (c - 2 < static_cast<int>(sums.size()))
                         sums[static_cast<std::size_t>(c - 2)] = sums[static_cast<std::size_t>(c - 2)] + amount;
                     cells.push_back(money(amount));
                 }
                 table.rows.push_back(std::move(cells));
             });
    table.totals = {{"Franked", money(sums[0])},  {"Unfranked", money(sums[1])},         {"Tax Free", money(sums[2])},
                    {"Tax Deferred", money(sums[3])}, {"Imputation Credits", money(sums[4])}};
    return table;
}

Table OpenPositionsTable(platform::db::Database& database)
{
    Table table;
    table.headings = {"Code", "Name", "Type", "Position", "Units", "Total Cost", "Current Value", "Profit"};
    Currency cost, value, profit;
    readRows(database,
             "SELECT ASXCode, CompanyName, SecurityType, TradePosition, NumOfUnits, TotalCost, CurrentValue, Profit "
             "FROM tblSummary WHERE NumOfUnits <> 0 ORDER BY ASXCode",
             table, [&](const platform::db::Cursor& row) {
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
    readRows(database,
             "SELECT ASXCode, TradePosition, PSerial, DateOfPurchase, NumOfUnits, NetProceeds FROM tblTransactions "
             "WHERE DateOfSale = 0 AND TradeType <> 9 ORDER BY ASXCode, PSerial, TSerial",
             table, [&](const platform::db::Cursor& row) {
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
            item->setTextAlignment((c < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            grdReport->setItem(r, c, item);
        }
    grdReport->resizeColumnsToContents();
    for (int c = 0; c < grdReport->columnCount(); ++c)
        grdReport->setColumnWidth(c, std::max(grdReport->columnWidth(c) + 10, 70));
    int y = 8;
    for (const auto& [caption, value] : table.totals) {
        auto* label = new QLabel(toQString(caption + ":"), picTotals);
        label->setGeometry(10, y, 160, 18);
        auto* amount = new QLabel(toQString(value), picTotals);
        amount->setObjectName(toQString("labTotal" + caption));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setGeometry(170, y, 130, 18);
        y += 21;
    }
    if (!table.error.empty()) {
        auto* error = new QLabel(toQString("The portfolio could not be read: " + table.error), picTotals);
        error->setGeometry(10, y, 500, 18);
    }
}

frmPortfolioTax::frmPortfolioTax(QWidget* parent)
    : frmTaxReportBase(parent)
{
    setObjectName("frmPortfolioTax");
    auto& database = DataBaseDef::sharedDatabases().PortfolioDatabase;
    m_kind = TaxReports::KindShown(PortfolioStore::portfolioState().ReportKind);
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
    show("Cost Base Report", TaxReports::CostBaseTable(DataBaseDef::sharedDatabases().PortfolioDatabase));
}
