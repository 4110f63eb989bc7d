#pragma once
// The tax report window (its tax, income and open positions grids) and the
// cost base window, on the open portfolio. They show what the portfolio
// already holds: each sale with the capital-gains rule stored with it, the
// income rows, the open holdings and the open parcels, with totals summed
// as money. They apply no tax rule of their own.

#include <platform/db/database.h>

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

namespace TaxReports {

struct Table {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
    int textColumns = 2; // the first columns hold texts, shown on the left
    // The panel's captions and values, in order.
    std::vector<std::pair<std::string, std::string>> totals;
    std::string error; // empty when read
};

// Report kinds of the tax window; any other kind shows the tax grid.
enum Kind : int16_t { kTax = 0, kIncome = 1, kOpenPositions = 2 };
int16_t KindShown(int16_t reportKind);

// The text of a stored capital-gains rule code.
std::string RuleText(double rule);

Table SalesTable(platform::db::Database& database);
Table IncomeTable(platform::db::Database& database);
Table OpenPositionsTable(platform::db::Database& database);
Table CostBaseTable(platform::db::Database& database);

} // namespace TaxReports

// A report window: a caption, one grid and its totals panel.
class frmTaxReportBase : public QDialog {
public:
    QLabel* labTitle = nullptr;
    QTableWidget* grdReport = nullptr;
    QFrame* picTotals = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    explicit frmTaxReportBase(QWidget* parent);
    void show(const std::string& title, const TaxReports::Table& table);
};

class frmPortfolioTax : public frmTaxReportBase {
public:
    // Shows the grid and panel of the portfolio's report kind
    // (PortfolioState::ReportKind).
    explicit frmPortfolioTax(QWidget* parent = nullptr);
    int16_t kind() const { return m_kind; }

private:
    int16_t m_kind = 0;
};

class frmPortfolioCostBase : public frmTaxReportBase {
public:
    explicit frmPortfolioCostBase(QWidget* parent = nullptr);
};
