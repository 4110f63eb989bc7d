#pragma once
// "TQ-Reporter": every portfolio of the portfolio folder in one tree of
// position categories, instruments and the portfolios holding them, with
// the open positions' totals; opens a chosen portfolio in the portfolio
// window and updates the prices of all portfolios.

#include <portfolio/PortfolioReporter.h>

#include <QWidget>

#include <string>

class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

class frmPortfolioReporter : public QWidget {
public:
    explicit frmPortfolioReporter(QWidget* parent = nullptr);
    ~frmPortfolioReporter() override;

    // Closes an open reporter and shows a new one, reading every portfolio.
    static frmPortfolioReporter* ShowReporter(QWidget* parent);
    static frmPortfolioReporter* openWindow();

    void Form_Load();
    void btnRefresh_Click();
    void btnShowPortfolio_Click();
    void btnUpdatePrices_Click();
    void tvwDB_NodeClick(QTreeWidgetItem* node);
    void tvwDB_DblClick(QTreeWidgetItem* node);

    const PortfolioReporter::Report& report() const { return m_report; }
    const std::string& chosenPortfolioName() const { return ChosenPortfolioName; }
    // The tree's node of that key, or null.
    QTreeWidgetItem* node(const std::string& key) const;

    QTreeWidget* tvwDB = nullptr;
    QTableWidget* grdSymbolInfo = nullptr;
    QTableWidget* grdResults = nullptr;
    QLabel* LabFunds[4] = {};
    QPushButton* btnUpdatePrices = nullptr;
    QPushButton* btnShowPortfolio = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnClosePR = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillTree();
    void FillCategoryGrid();
    void SetupInstrumentGrid();
    std::vector<std::string> portfolioFiles() const;

    PortfolioReporter::Report m_report;
    std::string ChosenPortfolioName;
};
