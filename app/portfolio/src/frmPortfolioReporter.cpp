/*
 * A stay-on-top window summarising every portfolio file in the portfolio folder: BuildReport reads
 * the files into m_report, and Form_Load shows it as a tree of categories, instruments and holding
 * portfolios, a per-category grid and four fund totals. A click on an instrument fills the one-row
 * company grid; a click on a portfolio node sets ChosenPortfolioName, which Show Portfolio hands
 * to the main window's open routine. At most one reporter is tracked in openReporter, and
 * ReporterMemory keeps the window position and the last shown node for as long as the program
 * runs. Update Prices rebuilds everything after UpdateAllPrices and reports how the overall profit
 * moved.
 */
#include <portfolio/frmPortfolioReporter.h>

#include <portfolio/frmPortfolioMainStartup.h>

#include <common/ProgramState.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>
#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/text.h>
#include <platform/twips.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <cmath>

using namespace PortfolioReporter;

namespace {

// The one reporter ShowReporter and openWindow know of; QPointer turns null by itself when the
// window is deleted, and the destructor clears it as well.
QPointer<frmPortfolioReporter>& openReporter()
{
    static QPointer<frmPortfolioReporter> window;
    return window;
}

// Kept while the program runs: where the reporter was last closed and the
// node selected at the last Show Portfolio.
struct ReporterMemory {
    QPoint position{10, 10};
    QString selectedKey;
};
ReporterMemory& memory()
{
    // A function-local static, built on first use and shared by every reporter window made later.
    static ReporterMemory kept;
    return kept;
}

// Converts twips to whole pixels, rounded to the nearest; the window's layout figures are given in
// twips.
int px(double twips)
{
    return static_cast<int>(std::lround(platform::pixelsFromTwips(twips)));
}

QString q(const std::string& text)
{
    return platform::qt::toQString(text);
}

// Each tree node keeps a lookup key under kKeyRole and a kind under kTagRole: a category carries
// its own key as the kind, an instrument "SYMBOL" and a portfolio "PFNAME".
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;

// Builds a read-only grid with one row and one column per heading; widths are in twips, and any
// column past the end of widths keeps Qt's default width.
QTableWidget* makeGrid(QWidget* parent, const QStringList& headings, const std::vector<int>& widths)
{
    auto* grid = new QTableWidget(1, static_cast<int>(headings.size()), parent);
    grid->setHorizontalHeaderLabels(headings);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    // A header 500 twips high leaves room for headings wrapped onto two lines.
    grid->horizontalHeader()->setFixedHeight(px(500));
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < static_cast<int>(widths.size()); ++c)
        grid->setColumnWidth(c, px(widths[static_cast<std::size_t>(c)]));
    return grid;
}

// Replaces any item already in the cell; figures are right aligned unless right is false.
void setCell(QTableWidget* grid, int row, int column, const std::string& text, bool right = true)
{
    auto* item = new QTableWidgetItem(q(text));
    item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    grid->setItem(row, column, item);
}

} // namespace

frmPortfolioReporter::frmPortfolioReporter(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    // Closing the window deletes it, which through the destructor also clears openReporter.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("frmPortfolioReporter");
    setWindowTitle("TQ-Reporter");
    setFixedSize(px(12585), px(8295));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* heading = new QLabel("Portfolio Summary Reporter", this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    heading->setFont(bold);
    heading->setGeometry(px(240), px(200), 400, 24);
    // Makes a button laid out in twips (height fixed at 24 pixels) whose click calls the given
    // member handler on this window.
    const auto button = [this](const char* caption, int left, int top, int width, void (frmPortfolioReporter::*handler)()) {
        auto* made = new QPushButton(caption, this);
        made->setGeometry(px(left), px(top), px(width), 24);
        connect(made, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return made;
    };
    btnUpdatePrices = button("Update Prices", 240, 720, 2010, &frmPortfolioReporter::btnUpdatePrices_Click);
    btnShowPortfolio = button("Show Portfolio", 2280, 720, 2295, &frmPortfolioReporter::btnShowPortfolio_Click);
    btnRefresh = button("Refresh", 4605, 720, 1845, &frmPortfolioReporter::btnRefresh_Click);
    btnClosePR = new QPushButton("Close", this);
    btnClosePR->setGeometry(width() - 90, 10, 80, 26);
    // Close goes straight to QWidget::close, so closeEvent still records the position.
    connect(btnClosePR, &QPushButton::clicked, this, &QWidget::close);

    (new QLabel("Position Types", this))->setGeometry(px(105), px(1230), 200, 18);
    tvwDB = new QTreeWidget(this);
    tvwDB->setObjectName("tvwDB");
    tvwDB->setHeaderHidden(true);
    tvwDB->setGeometry(px(105), px(1455), px(4290), px(5940));
    connect(tvwDB, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tvwDB_NodeClick(item); });
    connect(tvwDB, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { tvwDB_DblClick(item); });

    (new QLabel("Total Holdings by Company", this))->setGeometry(px(4470), px(1230), 300, 18);
    grdSymbolInfo = makeGrid(this,
                             {"Symbol", "Number Of Units", "Total Proceeds", "Average unit Cost", "Current Price",
                              "Current Value", "Profit / Loss"},
                             {1000, 1000, 1200, 1200, 1000, 1200, 1200});
    grdSymbolInfo->setGeometry(px(4440), px(1440), px(7890), px(810));
    (new QLabel("Current Funds Under Management", this))->setGeometry(px(4440), px(2415), 300, 18);
    const char* captions[4] = {"Positions Open", "Funds Outlayed", "Current Value", "Profit"};
    const int tops[4] = {2685, 3000, 3300, 3615};
    for (int i = 0; i < 4; ++i) {
        (new QLabel(captions[i], this))->setGeometry(px(4650), px(tops[i]), px(1300), 18);
        // LabFunds[0] shows a count; the other three show money.
        LabFunds[i] = new QLabel(i == 0 ? "0" : "$0.00", this);
        LabFunds[i]->setObjectName(QString("LabFunds(%1)").arg(i));
        LabFunds[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LabFunds[i]->setFrameShape(QFrame::Box);
        LabFunds[i]->setGeometry(px(5985), px(tops[i]), px(1545), px(285));
        // The profit box starts in the colour FillCategoryGrid gives a positive profit.
        LabFunds[i]->setStyleSheet(i == 3 ? "background-color: rgb(192, 192, 255);"
                                          : "background-color: rgb(255, 255, 192);");
    }
    (new QLabel("Open Position Summary", this))->setGeometry(px(4455), px(4095), 300, 18);
    grdResults = makeGrid(this,
                          {"Instrument Type", "Open Positions", "Number Of Units", "Total Proceeds", "Current Value",
                           "Profit"},
                          {2200, 800, 1000, 1200, 1200, 1200});
    grdResults->setGeometry(px(4440), px(4320), px(7940), px(3075));

    // Registered before Form_Load, so the window is already known as the open reporter while its
    // report is being built.
    openReporter() = this;
    Form_Load();
}

frmPortfolioReporter::~frmPortfolioReporter()
{
    // Cleared only if it still points here, so a newer reporter is never forgotten.
    if (openReporter() == this)
        openReporter() = nullptr;
}

frmPortfolioReporter* frmPortfolioReporter::openWindow()
{
    return openReporter();
}

frmPortfolioReporter* frmPortfolioReporter::ShowReporter(QWidget* parent)
{
    // An open reporter is closed and deleted before the new one is built, so two never exist at
    // once and the new one reads the files afresh.
    if (frmPortfolioReporter* open = openReporter()) {
        open->close();
        delete open;
    }
    auto* window = new frmPortfolioReporter(parent);
    window->show();
    window->raise();
    return window;
}

std::vector<std::string> frmPortfolioReporter::portfolioFiles() const
{
    // Every file in the portfolio folder matching "*.twp" goes into the report and into a price
    // update.
    return platform::paths::list(PortfolioStore::PortfolioFolder(), "*.twp");
}

void frmPortfolioReporter::Form_Load()
{
    // Form_Load moves the window to the remembered position, so callers that want the current
    // position kept must store it in memory() first.
    move(memory().position);
    // Pending events are handled before the wait cursor goes up and the files are read.
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_report = BuildReport(PortfolioStore::PortfolioFolder(), portfolioFiles());
    QApplication::restoreOverrideCursor();
    // Until a portfolio node is clicked, Show Portfolio opens the file the report names as
    // lastFileName.
    ChosenPortfolioName = m_report.lastFileName;
    SetupInstrumentGrid();
    fillTree();
    FillCategoryGrid();
    // The node shown at the last Show Portfolio is looked up by key; if it is gone, or none was
    // kept, the first category is selected instead, or no item if the tree is empty.
    QTreeWidgetItem* selected = memory().selectedKey.isEmpty() ? nullptr : node(platform::qt::fromQString(memory().selectedKey));
    tvwDB->setCurrentItem(selected ? selected : tvwDB->topLevelItem(0));
}

void frmPortfolioReporter::fillTree()
{
    tvwDB->clear();
    std::vector<QTreeWidgetItem*> categories;
    // Categories are added in the order Categories() gives, so an instrument's category value is
    // used as an index into this vector.
    for (const Category& category : Categories()) {
        auto* item = new QTreeWidgetItem(tvwDB, QStringList(category.caption));
        item->setData(0, kKeyRole, QString(category.key));
        item->setData(0, kTagRole, QString(category.key));
        categories.push_back(item);
    }
    for (const Instrument& instrument : m_report.instruments) {
        auto* item = new QTreeWidgetItem(categories[static_cast<std::size_t>(instrument.category)], QStringList(q(instrument.text)));
        item->setData(0, kKeyRole, q(instrument.key));
        item->setData(0, kTagRole, QString("SYMBOL"));
        for (const Holder& holder : instrument.holders) {
            auto* child = new QTreeWidgetItem(item, QStringList(q(holder.text)));
            child->setData(0, kKeyRole, q(holder.key));
            child->setData(0, kTagRole, QString("PFNAME"));
        }
        // Each instrument's portfolios are sorted by caption, and after the loop the instruments
        // within each category are too; the categories keep their given order.
        item->sortChildren(0, Qt::AscendingOrder);
    }
    for (QTreeWidgetItem* category : categories)
        category->sortChildren(0, Qt::AscendingOrder);
}

QTreeWidgetItem* frmPortfolioReporter::node(const std::string& key) const
{
    // A linear walk over every node in the tree; the first node whose key matches wins.
    for (QTreeWidgetItemIterator it(tvwDB); *it; ++it)
        if ((*it)->data(0, kKeyRole).toString() == q(key))
            return *it;
    return nullptr;
}

void frmPortfolioReporter::SetupInstrumentGrid()
{
    grdSymbolInfo->clearContents();
    // Clearing and resizing to one row empties the company grid until an instrument node is
    // clicked.
    grdSymbolInfo->setRowCount(1);
}

void frmPortfolioReporter::FillCategoryGrid()
{
    grdResults->clearContents();
    // Rows after the last category are left empty.
    grdResults->setRowCount(29);
    // Formats a Currency with two decimals, no currency sign and no grouping; the fund boxes add
    // the "$" themselves.
    const auto money = [](Currency amount) { return platform::formatNumber(amount.toDouble(), "0.00"); };
    for (int r = 0; r < kCategoryCount; ++r) {
        const CategoryTotal& total = m_report.categories[static_cast<std::size_t>(r)];
        setCell(grdResults, r, 0, Categories()[static_cast<std::size_t>(r)].caption, false);
        setCell(grdResults, r, 1, std::to_string(total.OpenPositions));
        setCell(grdResults, r, 2, platform::generalNumber(total.Units));
        setCell(grdResults, r, 3, money(total.Cost));
        setCell(grdResults, r, 4, money(total.Value));
        setCell(grdResults, r, 5, money(total.Profit));
    }
    const CategoryTotal& all = m_report.all;
    LabFunds[0]->setText(QString::number(all.OpenPositions));
    LabFunds[1]->setText(q("$" + money(all.Cost)));
    LabFunds[2]->setText(q("$" + money(all.Value)));
    LabFunds[3]->setText(q("$" + money(all.Profit)));
    // Profit above zero gives blue, below zero red, and exactly zero white.
    const char* shade = all.Profit > Currency()   ? "background-color: rgb(192, 192, 255);"
                        : all.Profit < Currency() ? "background-color: rgb(255, 192, 192);"
                                                  : "background-color: rgb(255, 255, 255);";
    LabFunds[3]->setStyleSheet(shade);
}

void frmPortfolioReporter::tvwDB_NodeClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString tag = item->data(0, kTagRole).toString();
    // Category nodes carry their own key as the kind, so clicking one changes nothing.
    if (tag == "SYMBOL") {
        const Instrument* instrument = m_report.find(platform::qt::fromQString(item->data(0, kKeyRole).toString()));
        if (!instrument)
            return;
        const auto cells = InstrumentCells(*instrument);
        // InstrumentCells supplies the seven company-grid columns; only the symbol in column 0 is
        // left aligned.
        for (int c = 0; c < 7; ++c)
            setCell(grdSymbolInfo, 0, c, cells[static_cast<std::size_t>(c)], c != 0);
    } else if (tag == "PFNAME") {
        const std::string text = platform::qt::fromQString(item->text(0));
        // The portfolio name is the caption up to its first "(", trimmed: "Growth (500 units)"
        // gives "Growth". A caption without "(" is used whole.
        ChosenPortfolioName = platform::text::trim(text.substr(0, text.find('(')));
    }
}

void frmPortfolioReporter::tvwDB_DblClick(QTreeWidgetItem* item)
{
    // Only nodes whose caption contains "UNITS)", in any case, open a portfolio on double-click;
    // other nodes ignore it.
    if (!item || !item->text(0).toUpper().contains("UNITS)"))
        return;
    // The single-click handler runs first so that ChosenPortfolioName names this node's portfolio.
    tvwDB_NodeClick(item);
    showMinimized();
    btnShowPortfolio_Click();
}

void frmPortfolioReporter::btnShowPortfolio_Click()
{
    QTreeWidgetItem* selected = tvwDB->currentItem();
    auto& portfolio = PortfolioStore::portfolioState();
    std::string& path = PortfolioStore::CurrentPortfolioPath();
    // The current path is copied so that it can be put back if nothing is opened.
    const std::string kept = path;
    frmPortfolioMainStartup* main = frmPortfolioMainStartup::openWindow();
    // Nothing is opened without a selected node, an open main window and a chosen name.
    if (!selected || !main || ChosenPortfolioName.empty()) {
        platform::Beep();
        platform::MsgBox("A Portfolio has not been selected.", platform::MB_OKOnly | platform::MB_Critical,
                         "Sellection error");
        path = kept;
        return;
    }
    // The node's key is remembered so the next Form_Load selects it again.
    memory().selectedKey = selected->data(0, kKeyRole).toString();
    // PortfolioNameGiven is set only while btnOpenPortfolio_Click runs, with CurrentPortfolioPath
    // set to the chosen name; it is cleared again once the call returns.
    portfolio.PortfolioNameGiven = true;
    path = ChosenPortfolioName;
    main->btnOpenPortfolio_Click();
    showMinimized();
    portfolio.PortfolioNameGiven = false;
}

void frmPortfolioReporter::btnRefresh_Click()
{
    // The position is stored first because Form_Load moves the window to the stored position.
    memory().position = pos();
    Form_Load();
}

void frmPortfolioReporter::btnUpdatePrices_Click()
{
    platform::Beep();
    if (platform::MsgBox("About to update ALL prices in ALL portfolios. Continue?",
                         platform::MB_YesNo | platform::MB_Question, "Update Prices") != platform::IDYES)
        return;
    // The overall profit before the update, kept for the change report.
    const double previous = m_report.all.Profit.toDouble();
    // The tree and grid are emptied before the long update, so the old figures are not shown while
    // prices change.
    tvwDB->clear();
    grdResults->clearContents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PriceUpdate update = UpdateAllPrices(PortfolioStore::PortfolioFolder(), portfolioFiles(),
                                               programState().CurrentDataPath, programState().TodaySerial);
    QApplication::restoreOverrideCursor();
    memory().position = pos();
    Form_Load();
    showMinimized();
    // A portfolio left at its old prices is named, so that the change is
    // not taken for one over every portfolio.
    std::string text = "Money under managerment has changed by $" +
                       platform::formatNumber(std::abs(update.profitSum) - std::abs(previous), "0.00");
    if (!update.notUpdated.empty()) {
        text += "\r\n\r\nThese portfolios were not updated and keep their prices:";
        for (const std::string& line : update.notUpdated)
            text += "\r\n" + line;
    }
    platform::MsgBox(text,
                     platform::MB_OKOnly | (update.notUpdated.empty() ? platform::MB_Information : platform::MB_Exclamation),
                     "Profit Report");
    // The window is minimised while the report is built and shown, then restored once the message
    // is closed.
    showNormal();
}

void frmPortfolioReporter::closeEvent(QCloseEvent* event)
{
    // A minimised window's position is not kept, so the next reporter opens where this one last
    // was while shown normally.
    if (!isMinimized())
        memory().position = pos();
    QWidget::closeEvent(event);
}
