/*
 * Tests the portfolio window, its report windows and the pure rules behind them, using portfolio
 * databases and end-of-day files that the fixture writes into a temporary folder. PositionsTest
 * opens a portfolio by naming it under the "Last Portfolio" ini key before it builds the startup
 * window. Each test replaces the window's dialog hooks (ShowTransactionDialog, ShowReporter,
 * ShowPriceUpdate, ShowCalendar and the like) with lambdas, and scripts message-box answers with
 * ScriptedMessageBox. The hooks and answers must be in place before the click or call that reaches
 * them. The tests then read grid cells, labels and database rows through the helpers below. Plain
 * TEST cases check free functions with no window: price dates, summary lines, reporter categories
 * and analysis rules.
 */
#include "PortfolioFixture.h"

#include <portfolio/PortfolioAnalysis.h>
#include <portfolio/PortfolioPositions.h>
#include <portfolio/SummaryReport.h>
#include <portfolio/TaxReports.h>
#include <portfolio/PortfolioReporter.h>
#include <portfolio/frmPortfolioBankAccount.h>
#include <portfolio/frmPortfolioMainStartup.h>
#include <portfolio/frmPortfolioReporter.h>
#include <portfolio/frmPortfolioUpdate.h>

#include <print/PrintPreview.h>
#include <print/Printer.h>
#include <print/frmPrintPreview.h>

#include <common/DateFunctions.h>
#include <common/IndustryGroups.h>
#include <common/MainWindowLink.h>
#include <common/frmCalendar.h>

#include <eod_fixture.h>

#include <platform/ini.h>
#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/testing.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <type_traits>

#include <sys/stat.h>

using namespace PortfolioPositions;
using PortfolioRoutines::transactionHandOver;
using PortfolioStore::portfolioState;
using platform::db::Currency;

namespace {

namespace user = tqtest::userinput;

// Fixture that owns one startup window at a time, plus helpers that read the shared portfolio
// database, grid cells and report totals.
class PositionsTest : public PortfolioFixture {
protected:
    // Closing the window is what clears PortfolioWindowOpen, as the first test shows, so no window
    // state carries into the next test.
    ~PositionsTest() override
    {
        if (m_window)
            m_window->close();
    }

    // Writes the ini key before the window is built and shown, so the window opens this portfolio.
    // A second call replaces the previous window.
    frmPortfolioMainStartup& load(const std::string& fileName)
    {
        ini("Last Portfolio", fileName);
        m_window = std::make_unique<frmPortfolioMainStartup>();
        // The unique_ptr owns the window. If Qt also deleted it on close, m_window would dangle,
        // and the destructor's close() would run on freed memory.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->show();
        return *m_window;
    }

    // The portfolio database that the loaded window has open, so queries here see exactly what the
    // window wrote.
    platform::db::Database& database() { return DataBaseDef::sharedDatabases().PortfolioDatabase; }

    // One value of the first row the query gives.
    platform::db::Value scalar(const std::string& sql, const platform::db::Params& params = {})
    {
        // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that yields a
        // value. A failed query is still recorded as a failure.
        auto cursor = database().openCursor(sql, params);
        EXPECT_TRUE(cursor) << cursor.error();
        // A query that fails or returns no row gives an empty Value, so the caller's comparison
        // fails instead of crashing.
        return cursor && cursor->next() ? cursor->value(0) : platform::db::Value();
    }

    // Rows are counted from 1 to match the holdings' numbering, so cell(grid, 1, 0) reads Qt item
    // (0, 0). A missing item reads as an empty string.
    std::string cell(const QTableWidget* grid, int row, int column) const
    {
        const QTableWidgetItem* item = grid->item(row - 1, column);
        return item ? platform::qt::fromQString(item->text()) : std::string();
    }

    // The value a report window's totals panel shows under caption.
    static std::string total(QWidget& shown, const char* caption)
    {
        auto* label = shown.findChild<QLabel*>(QString("labTotal") + caption);
        return label ? platform::qt::fromQString(label->text()) : std::string("<none>");
    }

    // The dialog's stand-in: confirms a first purchase of code.
    void confirmPurchase(const std::string& code, int16_t position, int16_t type)
    {
        // The lambda copies code, position and type by value because it runs later, inside
        // btnEditPosition. It stays installed until it is replaced. The entry is 1000 units at
        // 5.00, a cost of 5000 and net proceeds of 5150, so the new holding's profit is 150.
        m_window->ShowTransactionDialog = [=] {
            auto& handOver = transactionHandOver();
            // Confirms that the window asked for a new position, not an edit of an existing one.
            EXPECT_EQ(handOver.TransactionDialogMode, PortfolioRoutines::kNewPosition);
            auto& e = handOver.Entry;
            e.ASXCode = code;
            e.Market = "ASX";
            e.CompanyName = code + " Ltd";
            e.TradePosition = position;
            e.SecurityType = type;
            e.NumOfUnits = 1000;
            e.UnitPrice = Currency::fromDouble(5);
            e.CostOFUnits = Currency::fromDouble(5000);
            e.NetProceeds = Currency::fromDouble(5150);
            e.DateOfPurchase = kToday - 10;
            e.TradeType = 1;
            // -1 is the result this helper uses to confirm the dialog. The first test sets 0 to
            // stand for a cancelled dialog.
            handOver.TransactionDialogResult = -1;
        };
    }

    // A week of closes, Monday 5 to Friday 9 March 2012, the Friday's close
    // last, in the data folder of the market ASX.
    int32_t writeWeek(const std::string& fileName, float close, float fridayClose, float multiplier)
    {
        // Monday 5 March 2012. Callers get monday + 4 as that Friday and monday + 6 as the Sunday
        // after it.
        const int32_t monday = DateFunctions::MakeDate(2012, 3, 5);
        auto records = tqmain::fixture::weekdayRecords(monday, 5);
        for (auto& record : records)
            record.Close = close;
        // Only the last record, the Friday, gets the different close, so a price taken from the
        // file shows whether the newest record was read.
        records.back().Close = fridayClose;
        auto header = tqmain::fixture::headerFor(records);
        // For the window's price fill, the stored close is divided by this multiplier. ABC's
        // Friday close of 250 with a multiplier of 100 shows as 2.50, while CON's 250 with a
        // multiplier of 1 shows as 250.00.
        header.DisplayMultiplier = multiplier;
        // Price lookups read from this folder, so every file written here is in the place the code
        // searches.
        programState().CurrentDataPath = m_dir.file("Data/ASX");
        m_dir.write("Data/ASX/" + fileName, tqmain::fixture::fileBytes(header, records));
        return monday;
    }

    std::unique_ptr<frmPortfolioMainStartup> m_window;
};

} // namespace

// The strip's button number is x / 87 + 1. x = 86 is still button 1 (new portfolio) and x = 87 is
// button 2 (new position).
TEST_F(PositionsTest, TheToolBarButtonIsTheWholePartOfXOver87)
{
    makePortfolio("MYFUND.TWP", {{"ABC", "Long", 1000, 2000, 2}});
    auto& window = load("MYFUND.TWP");
    int reporter = 0;
    window.ShowReporter = [&] { ++reporter; };
    tqtest::ScriptedMessageBox box;
    // A cancelled name prompt creates no portfolio, so exactly one input prompt is recorded and
    // the holdings stay as loaded.
    box.answerInput(std::nullopt); // button 1 asks for the new portfolio's name
    window.picButtonBar_MouseDown(86);
    ASSERT_EQ(box.inputs().size(), 1u);
    EXPECT_EQ(box.inputs()[0].title, "Create a Portfolio");
    // A dialog result of 0 cancels the position. The handover mode is reset to 0 and the holding
    // count stays at 1.
    window.ShowTransactionDialog = [] { transactionHandOver().TransactionDialogResult = 0; };
    window.picButtonBar_MouseDown(87); // button 2, cancelled
    EXPECT_EQ(transactionHandOver().TransactionDialogMode, 0);
    EXPECT_EQ(portfolioState().HoldingCount, 1);
    // 783 is 9 × 87, so it is button 10. 8 × 87 is button 9, the reporter. A reporter count of 1,
    // no new prompt and no message show that button 10 opened nothing here.
    window.picButtonBar_MouseDown(783);
    window.picButtonBar_MouseDown(8 * 87);
    EXPECT_EQ(reporter, 1);
    EXPECT_EQ(box.inputs().size(), 1u);
    EXPECT_TRUE(box.messages().empty());

    // Button 3 shows the report menu below itself; an item hides it.
    window.picButtonBar_MouseDown(2 * 87 + 5);
    // A second press on button 3 leaves the menu visible instead of toggling it off. The menu's x
    // is the strip's x + 174, which is the left edge of button 3 (2 × 87).
    window.picButtonBar_MouseDown(2 * 87 + 5);
    ASSERT_TRUE(window.picReports->isVisible());
    EXPECT_EQ(window.picReports->x(), window.picButtonBar->x() + 174);
    tqtest::keepShot(window, "portfolio-report-menu.png");
    int taxKind = -1;
    // The hook records ReportKind at the moment it is called, which shows the menu item set the
    // kind before opening the report.
    window.ShowTaxReport = [&] { taxKind = portfolioState().ReportKind; };
    // Hovering item 1 changes its caption to the indented text checked below.
    window.labReportType_MouseMove(1);
    EXPECT_EQ(platform::qt::fromQString(window.labReportType[1]->text()), "     Income Report");
    // Choosing item 1 sets ReportKind to 1, calls the tax report hook and hides the menu.
    window.labReportType_MouseDown(1);
    EXPECT_EQ(taxKind, 1);
    EXPECT_FALSE(window.picReports->isVisible());

    // btnReturn_Click leaves the window open. Only close() clears PortfolioWindowOpen.
    window.btnReturn_Click();
    EXPECT_TRUE(portfolioState().PortfolioWindowOpen);
    window.close();
    EXPECT_FALSE(portfolioState().PortfolioWindowOpen);
}

TEST_F(PositionsTest, EveryItemOfTheReportsMenuOpensItsWindowFromAClick)
{
    makePortfolio("MYFUND.TWP", {{"ABC", "Long", 1000, 2000, 2}});
    auto& window = load("MYFUND.TWP");
    // x = 2 × 87 + 40 is inside button 3, the reports button.
    const QPoint reportsButton(2 * 87 + 40, 12);
    const auto openMenu = [&] {
        // Fails the current test if a click does not bring up the menu. Each modal check below
        // starts from an open menu.
        user::click(window.picButtonBar, reportsButton);
        ASSERT_TRUE(window.picReports->isVisible());
    };

    // Held down the menu is already up, and letting go keeps it.
    user::press(window.picButtonBar, reportsButton);
    EXPECT_TRUE(window.picReports->isVisible());
    user::release(window.picButtonBar, reportsButton);
    EXPECT_TRUE(window.picReports->isVisible());
    // The menu sits directly under the strip, at the left edge of button 3.
    EXPECT_EQ(window.picReports->pos(), QPoint(window.picButtonBar->x() + 174,
                                               window.picButtonBar->y() + window.picButtonBar->height()));
    user::click(window.picButtonBar, reportsButton);
    EXPECT_TRUE(window.picReports->isVisible()) << "a second press leaves it up";
    tqtest::keepShot(window, "portfolio-report-menu.png");
    // A click on the window away from the strip and the menu closes it.
    QPoint bare(-1, -1);
    // Scans the window on a 4-pixel grid for the first point with no child widget. A click there
    // lands on the bare window, away from both the strip and the menu. The ASSERT stops the test
    // if no such point exists.
    for (int y = 2; y < window.height() && bare.x() < 0; y += 4)
        for (int x = 2; x < window.width() && bare.x() < 0; x += 4)
            if (!window.childAt(x, y))
                bare = QPoint(x, y);
    ASSERT_GE(bare.x(), 0);
    user::click(&window, bare);
    EXPECT_FALSE(window.picReports->isVisible());

    // Each item's click: the title of the modal window it opens.
    const auto modalTitle = [&](int index, auto* expected) {
        using Window = std::remove_pointer_t<decltype(expected)>;
        openMenu();
        std::string shown = "<none>";
        user::whenModal<Window>([&shown](Window& opened) {
            shown = platform::qt::fromQString(opened.windowTitle());
            opened.close();
        });
        user::click(window.labReportType[index], QPoint(40, 11));
        EXPECT_FALSE(window.picReports->isVisible()) << index;
        return shown;
    };
    const char* const taxTitles[] = {"Tax Report", "Income Report", "Open Positions Report"};
    // Items 0 to 2 all open frmPortfolioTax. The item's index becomes ReportKind, and the kind
    // selects the window's title.
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(modalTitle(index, static_cast<frmPortfolioTax*>(nullptr)), taxTitles[index]);
        EXPECT_EQ(portfolioState().ReportKind, index);
    }
    // Items 3 and 5 open their own modal windows. Item 4 is not modal and is checked separately
    // below.
    EXPECT_EQ(modalTitle(3, static_cast<frmPortfolioBankAccount*>(nullptr)), "Transaction Account");
    EXPECT_EQ(modalTitle(5, static_cast<frmPortfolioCostBase*>(nullptr)), "Cost Base Report");

    openMenu();
    // Item 4 shows the analysis panel inside the main window, so no modal handler is set for it.
    user::click(window.labReportType[4], QPoint(40, 11));
    EXPECT_TRUE(window.picAnalyse->isVisible()) << "the analytical charts' panel";
    EXPECT_FALSE(window.picReports->isVisible());
    user::click(window.btnCloseAnalyse);
    EXPECT_FALSE(window.picAnalyse->isVisible());
}

TEST_F(PositionsTest, ANewPositionIsStoredWithItsFirstTransactionAndADuplicateIsRefused)
{
    makePortfolio("MYFUND.TWP", {{"ABC", "Long", 1000, 2000, 2}});
    auto& window = load("MYFUND.TWP");
    // Position 1 and type 1 are stored as a short share holding, as the checks on the added row
    // show.
    confirmPurchase("SHT", 1, 1);
    window.btnEditPosition();
    ASSERT_EQ(portfolioState().HoldingCount, 2);
    // Holdings are numbered from 1. The new one follows ABC as number 2.
    const auto& added = portfolioState().holding(2);
    EXPECT_EQ(added.TradePosition, "Short");
    // Profit 150 is net proceeds 5150 minus cost 5000. PercProfit is 150 / 5000 × 100 = 3, and
    // AvgCosts is 5150 / 1000 = 5.15.
    EXPECT_EQ(added.Profit, Currency::fromDouble(150));
    EXPECT_GT(added.Id, 0);
    // The handover's mode is reset to 0 once the dialog has been handled.
    EXPECT_EQ(transactionHandOver().TransactionDialogMode, 0);

    const platform::db::Params id{added.Id};
    EXPECT_DOUBLE_EQ(scalar("SELECT Profit FROM tblSummary WHERE ID = ?", id).toDouble(), 150);
    EXPECT_NEAR(scalar("SELECT PercProfit FROM tblSummary WHERE ID = ?", id).toDouble(), 3, 1e-12)
        << "a short position's profit of its value";
    EXPECT_DOUBLE_EQ(scalar("SELECT AvgCosts FROM tblSummary WHERE ID = ?", id).toDouble(), 5.15);
    // The first transaction is the open purchase: serials 1/1, no sale date (0), tax rule 0, type
    // 1 written as 'Share', and the net proceeds of 5150.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblTransactions WHERE ASXCode = 'SHT' AND PSerial = 1 AND TSerial = 1 "
                     "AND DateOfSale = 0 AND TaxRule = 0 AND SymbolType = 'Share' AND NetProceeds = 5150")
                  .toInt(),
              1);

    // The same code, position and class again is refused; as a CFD it is a
    // second holding.
    tqtest::ScriptedMessageBox box;
    // The hook from confirmPurchase is still installed, so this call enters SHT short share again.
    // The one OK answers the "Existing Instrument Code" refusal.
    box.answer(platform::IDOK);
    window.btnEditPosition();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Existing Instrument Code");
    EXPECT_EQ(portfolioState().HoldingCount, 2);
    // The same code and position with the CFD type counts as a different instrument. It adds a
    // third holding and a third summary row.
    confirmPurchase("SHT", 1, PortfolioRoutines::kSecurityTypeCFD);
    window.btnEditPosition();
    EXPECT_EQ(portfolioState().HoldingCount, 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblSummary").toInt(), 3);
}

TEST_F(PositionsTest, AFailedTransactionRowLeavesNoSummaryRow)
{
    // An empty portfolio, so any summary row found later can only come from WritePosition.
    const std::string path = makePortfolio("MYFUND.TWP", {});
    {
        auto db = open(path, password());
        // The trigger aborts every insert into tblTransactions with the message 'disk full'. The
        // inner block closes this handle before the portfolio is opened again below.
        ASSERT_TRUE(db.execute("CREATE TRIGGER refuse BEFORE INSERT ON tblTransactions "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }
    std::string order = "ASXCode ASC";
    ASSERT_TRUE(DataBaseDef::OpenPortfolioDatabase(path, order));
    PortfolioRoutines::TransactionEntry entry;
    entry.ASXCode = "ABC";
    entry.NumOfUnits = 10;
    // Writes a holding with position 1 together with its first transaction, whose insert the
    // trigger aborts.
    const auto written = WritePosition(database(), HoldingFromEntry(entry, 1), entry);
    // A failed write returns id 0 and the database's message. No summary row is left behind, so
    // the two inserts stand or fail together.
    EXPECT_EQ(written.id, 0);
    EXPECT_NE(written.error.find("disk full"), std::string::npos);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblSummary").toInt(), 0);
}

TEST_F(PositionsTest, DeletingAnInstrumentTakesOnlyItsOwnRows)
{
    // Three holdings share the code ABC: a long share, a long CFD and a short CFD. A delete must
    // pick its rows by type and position, not by code alone.
    makePortfolio("MYFUND.TWP", {{"ABC", "Long", 100, 100, 1}, {"ABC", "Long", 10, 100, 1, "CFD"},
                                 {"ABC", "Short", 10, 100, 1, "CFD"}});
    auto& window = load("MYFUND.TWP");
    auto& db = database();
    // One long ABC transaction of each type, so a delete of either holding must leave the other's
    // row.
    for (const char* type : {"Share", "CFD"})
        ASSERT_TRUE(db.execute("INSERT INTO tblTransactions (ASXCode, Market, TradePosition, SymbolType) "
                               "VALUES ('ABC', 'ASX', 'Long', ?)",
                               {type}));
    ASSERT_TRUE(db.execute("INSERT INTO tblIncome (ASXCode, Market) VALUES ('ABC', 'ASX')"));
    ASSERT_TRUE(db.execute("INSERT INTO tblWriteOpts (ParentCode, OptionCode, Market, ExpiryDate, Status, "
                           "NumOfContracts) VALUES ('ABC', 'ABCO', 'ASX', 45100, 0, 1)"));
    // The long CFD's income row gets ID 1 and the short one's gets ID 2. Both are of type CFD.
    for (const char* position : {"Long", "Short"})
        ASSERT_TRUE(db.execute("INSERT INTO tblCFDIncome (ID, Symbol, Market, TradePosition, SymbolType) "
                               "VALUES (?, 'ABC', 'ASX', ?, 'CFD')",
                               {position[0] == 'L' ? 1 : 2, position}));
    // Maps a holding's type and position to its 1-based grid row. It reads the holding number
    // stored under Qt::UserRole in column 0, because the grid's order need not match the holdings'
    // order. It gives 0 when there is no match.
    const auto rowOf = [&](const std::string& type, const std::string& position) {
        for (int row = 1; row <= portfolioState().HoldingCount; ++row) {
            const int index = window.grdSummary->item(row - 1, 0)->data(Qt::UserRole).toInt();
            const auto& h = portfolioState().holding(index);
            if (h.SecurityType == type && h.TradePosition == position)
                return row;
        }
        return 0;
    };

    tqtest::ScriptedMessageBox box;
    // Answers are used in order: No to the first delete prompt and Yes to the second.
    box.answer(platform::IDNO).answer(platform::IDYES);
    window.setCurrentRow(rowOf("CFD", "Long"));
    window.DeleteSecurity();
    EXPECT_EQ(portfolioState().HoldingCount, 3) << "No changes nothing";
    window.DeleteSecurity();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "Are you sure you want to delete .");
    EXPECT_EQ(box.messages()[1].title, "Delete Stock");
    EXPECT_EQ(portfolioState().HoldingCount, 2);
    // Deleting the long CFD removes only its CFD transaction and its CFD income row. The share's
    // transaction, the ABC dividend row and the written call stay.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblTransactions WHERE SymbolType = 'Share'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblTransactions").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblIncome").toInt(), 1);
    EXPECT_EQ(scalar("SELECT TradePosition FROM tblCFDIncome").toText(), "Short");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblWriteOpts").toInt(), 1) << "a CFD carries no written options";

    // Deleting the long share then takes the share's transaction, its income row and its written
    // call. The short CFD's income row stays.
    box.answer(platform::IDYES);
    window.setCurrentRow(rowOf("Share", "Long"));
    window.DeleteSecurity();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblTransactions").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblIncome").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblCFDIncome").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblWriteOpts").toInt(), 0) << "its open call goes with it";

    // Row 5 is past the two holdings left. The message count stays at 3, so no prompt was shown.
    window.setCurrentRow(5); // below the last holding: a beep only
    window.DeleteSecurity();
    EXPECT_EQ(box.messages().size(), 3u);
}

// A holding of a blank market has its written options kept under that
// blank market, as the options window keeps them: they go with it too.
TEST_F(PositionsTest, AnInstrumentOfABlankMarketGoesWithItsWrittenOptions)
{
    // The last field is the market, left blank. Both the summary row and the option row therefore
    // carry an empty market.
    makePortfolio("MYFUND.TWP", {{"XYZ", "Long", 100, 100, 1, "Share", 1, "Xyz", ""}});
    auto& window = load("MYFUND.TWP");
    ASSERT_TRUE(database().execute("INSERT INTO tblWriteOpts (ParentCode, OptionCode, Market, ExpiryDate, Status, "
                                   "NumOfContracts) VALUES ('XYZ', 'XYZO', '', 45100, 0, 1)"));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    // Row 1 is the only holding. One Yes confirms the delete, and no other message follows.
    window.setCurrentRow(1);
    window.DeleteSecurity();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Delete Stock");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblSummary").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblWriteOpts").toInt(), 0);
}

// A delete that fails on the instrument's transactions keeps its summary
// row too: deleted alone, the row would leave the transactions to the next
// holding of the code, whose figures they would join.
TEST_F(PositionsTest, AnInstrumentIsDeletedWithItsTransactionsOrNotAtAll)
{
    makePortfolio("MYFUND.TWP", {{"ABC", "Long", 100, 100, 1}});
    auto& window = load("MYFUND.TWP");
    // A transaction of the holding, so the delete has to reach tblTransactions, where the trigger
    // makes it fail.
    ASSERT_TRUE(database().execute("INSERT INTO tblTransactions (ASXCode, Market, TradePosition, SymbolType, PSerial, "
                                   "TSerial) VALUES ('ABC', 'ASX', 'Long', 'Share', 1, 1)"));
    ASSERT_TRUE(database().execute("CREATE TRIGGER injected_failure BEFORE DELETE ON tblTransactions BEGIN SELECT "
                                   "RAISE(ABORT, 'injected failure'); END"));
    tqtest::ScriptedMessageBox box;
    // Yes confirms the delete and OK dismisses the error that follows it.
    box.answer(platform::IDYES).answer(platform::IDOK);
    window.setCurrentRow(1);
    window.DeleteSecurity();
    ASSERT_EQ(box.messages().size(), 2u);
    // The error message starts with the database's own message from the trigger.
    EXPECT_EQ(box.messages()[1].text, "injected failure error while deleting this security.");
    EXPECT_EQ(box.messages()[1].title, "Portfolio Error");
    // The summary row, the transaction and the in-memory holding all remain, so the failed delete
    // left everything as it was.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblSummary").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblTransactions").toInt(), 1);
    EXPECT_EQ(portfolioState().HoldingCount, 1);
}

// The second argument is the fallback date, returned when no date can be used.
TEST(PriceDates, TheMostCommonDateWinsAndATieGoesToTheLatest)
{
    const int32_t may10 = 45056, may12 = 45058;
    struct Row {
        const char* name;
        std::vector<int32_t> dates;
        int32_t expected;
    } rows[] = {
        {"two of three", {may10, may10, may12}, may10},
        {"a tie", {may10, may10, may12, may12}, may12},
        {"older than 1000 days is not counted", {may10 - 1001, may10 - 1001, may10}, may10},
        {"an unusable date", {20000}, 44000},
        {"no rows", {}, 44000},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MostCommonPriceDate(row.dates, 44000), row.expected) << row.name;
}

TEST_F(PositionsTest, APriceUpdateOnASundayTakesFridaysClosesAndReportsTheChange)
{
    // ABC is 1000 units costing 2000 at 2.00, XYZ is 100 units at 1.00, and CON is a short of 100
    // units at 1.00.
    makePortfolio("MYFUND.TWP", {{"ABC", "Long", 1000, 2000, 2}, {"XYZ", "Long", 100, 50, 1},
                                 {"CON", "Short", 100, 100, 1}});
    // ABC's file stores closes in cents; CON's file is CON!.EOD.
    const int32_t monday = writeWeek("ABC.EOD", 200, 250, 100);
    writeWeek("CON!.EOD", 200, 250, 1);

    auto& window = load("MYFUND.TWP");
    // Monday + 4 is Friday 9 March and Monday + 6 is Sunday 11 March.
    const int32_t sunday = monday + 6, friday = monday + 4;
    bool cancelled = false;
    tqtest::ScriptedMessageBox box;
    // Builds the update dialog on the stack, runs the scripted steps and returns. The window then
    // goes on to write the prices and report the change.
    window.ShowPriceUpdate = [&] {
        frmPortfolioUpdate update(&window);
        // Three holdings fill the first three rows, and the grid holds 24 further rows.
        ASSERT_EQ(update.rowCount(), 3);
        EXPECT_EQ(cell(update.grdUpdate, 1, 0), "XYZ");
        EXPECT_EQ(cell(update.grdUpdate, 3, 0), "ABC");
        EXPECT_EQ(update.grdUpdate->rowCount(), 3 + 24);
        // The second run sets this flag and cancels at once, to check the change reported when
        // nothing is updated.
        if (cancelled) {
            update.btnCancel_Click();
            return;
        }
        // The chosen date is the Sunday, which is then used for prices the user types.
        update.ShowCalendar = [&] { programState().CalendarResultDate = sunday; };
        update.btnDate_Click();
        update.show();
        // x = 10 is button 1, Edit. With no row chosen it shows the "Invalid Selection" message,
        // which the first scripted OK answers.
        update.picButtonBar_MouseDown(10); // edit, with no row chosen
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "You must select an item to edit!");
        EXPECT_EQ(box.messages()[0].title, "Invalid Selection");
        // A typed price is dated with the chosen date; the editor wraps
        // from the first row to the last.
        update.setCurrentCell(1, 4);
        update.ToggleCellEdit();
        ASSERT_FALSE(update.txtEdit->isHidden());
        update.txtEdit->setText("1.5");
        // Moving up from the first row wraps to the last, Qt row 2. Leaving the row writes 1.50
        // and stamps it with the chosen Sunday.
        update.MoveEditor(-1);
        EXPECT_EQ(update.grdUpdate->currentRow(), 2);
        EXPECT_EQ(cell(update.grdUpdate, 1, 4), "1.50");
        EXPECT_EQ(cell(update.grdUpdate, 1, 2),
                  CalendarFunctions::FormatDateWithPattern(sunday, programState().LongDateFormat));
        update.ToggleCellEdit();
        EXPECT_TRUE(update.txtEdit->isHidden());
        // Filled from the files: Friday's closes.
        update.picButtonBar_MouseDown(87 + 10);
        EXPECT_EQ(cell(update.grdUpdate, 3, 4), "2.50");
        EXPECT_EQ(cell(update.grdUpdate, 3, 2),
                  CalendarFunctions::FormatDateWithPattern(friday, programState().LongDateFormat));
        EXPECT_EQ(cell(update.grdUpdate, 2, 4), "250.00");
        EXPECT_EQ(cell(update.grdUpdate, 1, 4), "1.50") << "no file: the price stays";
        tqtest::keepShot(update, "portfolio-price-update.png");
        update.btnReturn_Click();
    };
    // One OK for the "Invalid Selection" message inside the hook, and one for the change message.
    box.answer(platform::IDOK).answer(platform::IDOK);
    // 3 × 87 is button 4, Update Prices, which calls the hook above.
    window.picButtonBar_MouseDown(3 * 87);
    ASSERT_EQ(box.messages().size(), 2u);
    // ABC 2000 -> 2500, XYZ 100 -> 150, CON short 100 -> 25000 (less).
    EXPECT_EQ(box.messages()[1].text, "The portfolio value has changed by $-24350.00.");
    EXPECT_EQ(box.messages()[1].title, "Portfolio Change in Value");
    // The stored update date is Friday, the most common price date among Friday, Friday and
    // Sunday.
    EXPECT_EQ(platform::ini::readString(programState().MainIniPath, "General", "Last Portfolio Update", ""),
              std::to_string(friday));
    EXPECT_DOUBLE_EQ(scalar("SELECT CurrentValue FROM tblSummary WHERE ASXCode = 'ABC'").toDouble(), 2500);
    EXPECT_DOUBLE_EQ(scalar("SELECT Profit FROM tblSummary WHERE ASXCode = 'ABC'").toDouble(), 500);
    // PercProfit 25 is 500 / 2000 × 100. CON's profit of -24900 is its cost of 100 minus its value
    // of 25000.
    EXPECT_DOUBLE_EQ(scalar("SELECT PercProfit FROM tblSummary WHERE ASXCode = 'ABC'").toDouble(), 25);
    EXPECT_DOUBLE_EQ(scalar("SELECT Profit FROM tblSummary WHERE ASXCode = 'CON'").toDouble(), -24900);
    EXPECT_EQ(scalar("SELECT LastUpDate FROM tblSummary WHERE ASXCode = 'XYZ'").toInt(), sunday);
    bool found = false;
    // Column 7 of the window's grid holds the price. The rows are searched because the grid's
    // order is not fixed here.
    for (int row = 1; row <= 3; ++row)
        found = found || cell(window.grdSummary, row, 7) == "2.50";
    EXPECT_TRUE(found) << "the window shows the new price";

    // The cancelled run writes nothing and reports a change of $0.00 as the third message.
    cancelled = true;
    box.answer(platform::IDOK);
    window.UpdatePricesAndReport();
    EXPECT_EQ(box.messages()[2].text, "The portfolio value has changed by $0.00.");
}

// "Update Prices" on the strip, then the fill from the data files: a close
// stored as a single shows as the price it stands for.
TEST_F(PositionsTest, PricesFilledFromTheFilesShowAsTheClosesRead)
{
    makePortfolio("MYFUND.TWP", {{"BHP", "Long", 100, 3000, 30}});
    // Every close is 34 and the Friday close is 34.94 stored as a float, with a multiplier of 1.
    writeWeek("BHP.EOD", 34, 34.94f, 1);
    auto& window = load("MYFUND.TWP");
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    std::string filled;
    // Runs once the update dialog is shown modally by the click on Update Prices below.
    user::whenModal<frmPortfolioUpdate>([&](frmPortfolioUpdate& update) {
        user::click(update.picButtonBar, QPoint(87 + 10, 10)); // from the data files
        filled = cell(update.grdUpdate, 1, 4);
        tqtest::keepShot(update, "portfolio-price-update-filled.png");
        // Cancelling the dialog still leads to the change message, which the one scripted OK
        // answers.
        user::click(update.btnCancel);
    });
    user::click(window.picButtonBar, QPoint(3 * 87 + 10, 10));
    // The single-precision close shows as 34.94, the price it stands for, not as its nearest
    // binary value.
    EXPECT_EQ(filled, "34.94");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Portfolio Change in Value");
}

// A new price pasted as "12,50", "1,234.50" or "12abc" is refused by the
// New Price editor, which stays on its row with the text for the user to put
// right, whether the user moves on, ends editing or returns; nothing is
// written (it was written as the price its first digits make, 12 or 1).
TEST_F(PositionsTest, ANewPriceThatIsNoNumberIsRefusedAndNotWritten)
{
    makePortfolio("MYFUND.TWP", {{"BHP", "Long", 100, 3000, 30}, {"NAB", "Long", 10, 300, 30}});
    auto& window = load("MYFUND.TWP");
    tqtest::ScriptedMessageBox box;
    user::whenModal<frmPortfolioUpdate>([&](frmPortfolioUpdate& update) {
        QTableWidget* grid = update.grdUpdate;
        // NAB is listed first, so the edited price is NAB's, and BHP's must stay at 30.
        ASSERT_EQ(cell(grid, 1, 0), "NAB");
        // Makes Qt row 0, column 4 current before Edit Price opens the editor on it.
        user::click(grid->viewport(), grid->visualRect(grid->model()->index(0, 4)).center());
        user::click(update.picButtonBar, QPoint(10, 10)); // Edit Price
        ASSERT_TRUE(update.txtEdit->isVisible());
        const struct {
            const char* pasted;
            const char* leaving;
            std::function<void()> leave;
        } rows[] = {
            {"12,50", "the next row", [&] { QTest::keyClick(update.txtEdit, Qt::Key_Down); }},
            {"1,234.50", "Return", [&] { user::click(update.btnReturn); }},
            {"12abc", "ending the edit", [&] { user::click(update.picButtonBar, QPoint(10, 10)); }},
        };
        for (const auto& row : rows) {
            // The final false keeps paste from ending with a Tab, which would move the editor and
            // so test a fourth way of leaving.
            paste(update.txtEdit, row.pasted, false); // Tab would move the editor on
            box.answer(platform::IDOK);
            // Each way of leaving the editor meets the same check, and each answers one "Input
            // Error" message with the OK scripted above.
            row.leave();
            ASSERT_EQ(box.messages().size(), 1u) << row.leaving;
            EXPECT_EQ(box.messages()[0].text, std::string("The New Price \"") + row.pasted + "\" is not a number.");
            EXPECT_EQ(box.messages()[0].title, "Input Error");
            // After the refusal the dialog stays open, the editor stays on row 0 with the focus,
            // the pasted text is kept and fully selected, and the cell keeps 30.00.
            EXPECT_TRUE(update.isVisible()) << row.leaving;
            EXPECT_TRUE(update.editing()) << row.leaving;
            EXPECT_TRUE(update.txtEdit->isVisible()) << row.leaving;
            EXPECT_EQ(grid->currentRow(), 0) << row.leaving;
            EXPECT_EQ(platform::qt::fromQString(update.txtEdit->text()), row.pasted) << row.leaving;
            EXPECT_EQ(update.focusWidget(), update.txtEdit) << row.leaving;
            EXPECT_EQ(update.txtEdit->selectedText(), update.txtEdit->text()) << row.leaving;
            EXPECT_EQ(cell(grid, 1, 4), "30.00") << row.leaving;
            if (&row == &rows[0])
                tqtest::keepShot(update, "portfolio-price-update-refused.png");
            // Clears the recorded messages so that each row expects exactly one.
            box.clear();
        }
        // A valid price followed by Down writes 12.50 to NAB's cell and moves the editor to the
        // next row.
        paste(update.txtEdit, "12.50", false);
        QTest::keyClick(update.txtEdit, Qt::Key_Down);
        EXPECT_EQ(cell(grid, 1, 4), "12.50");
        EXPECT_EQ(grid->currentRow(), 1);
        // This OK answers the change message that follows Return, once the dialog has closed.
        box.answer(platform::IDOK);
        user::click(update.btnReturn);
    });
    user::click(window.picButtonBar, QPoint(3 * 87 + 10, 10)); // Update Prices
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Portfolio Change in Value");
    // NAB's new price is stored, and BHP, which was never edited, keeps 30.
    EXPECT_DOUBLE_EQ(scalar("SELECT CurrentPrice FROM tblSummary WHERE ASXCode = 'NAB'").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(scalar("SELECT CurrentPrice FROM tblSummary WHERE ASXCode = 'BHP'").toDouble(), 30);
}

TEST(SummaryReportLines, FollowTheDisplayOptions)
{
    // Element 0 is not used, and BodyLines is given a count of 3, so it reads holdings 1 to 3.
    std::vector<PortfolioStore::HoldingSummary> holdings(4);
    holdings[1].ASXCode = "ABC";
    holdings[1].NumOfUnits = 1000;
    // ABC costs 5000 for 1000 units at 10 per contract. Holding 2 has 0 units and 0 per contract,
    // and holding 3 has -5 units.
    holdings[1].SharesPerContract = 10;
    holdings[1].TotalCost = Currency::fromDouble(5000);
    holdings[1].ProfitFraction = 0.125;
    holdings[1].LastUpDate = 45000;
    holdings[1].LastAcquiredDate = 44000;
    holdings[2].CompanyName = "Zero Units Ltd";
    holdings[2].SharesPerContract = 0;
    holdings[3].CompanyName = "Negative Ltd";
    holdings[3].NumOfUnits = -5;
    // Already formatted totals, copied into the report's TOTAL line.
    const SummaryReport::Totals totals{"1,000", "5,000.00", "6,000.00", "1,000.00"};

    SummaryGrid::SummaryOptions plain;
    auto lines = SummaryReport::BodyLines(holdings, 3, plain, totals);
    ASSERT_EQ(lines.size(), 5u) << "three holdings, a blank line and the totals";
    // With no company name set, the holding is listed under its code.
    EXPECT_EQ(lines[0][1], "ABC") << "no name: listed under its code";
    // Without the options, column 0 shows LastUpDate and column 6 the total cost.
    EXPECT_EQ(lines[0][0], "15-Mar-2023");
    EXPECT_EQ(lines[0][6], "5000.00");
    EXPECT_EQ(lines[3], SummaryReport::Line{});
    EXPECT_EQ(lines[4], (SummaryReport::Line{" ", " ", " ", " ", "TOTAL", "1,000", "5,000.00", " ", "6,000.00",
                                             "1,000.00"}));
    EXPECT_EQ(SummaryReport::Headings(plain)[1][0], "Updated");

    SummaryGrid::SummaryOptions ticked;
    // HoldingCosts puts a cost per unit in column 6, LatestAcquired dates each line by
    // LastAcquiredDate, ShowPercent adds the profit as a percentage, and HoldingsOnly leaves out
    // zero and negative units.
    ticked.HoldingsOnly = ticked.HoldingCosts = ticked.LatestAcquired = ticked.ShowPercent = true;
    lines = SummaryReport::BodyLines(holdings, 3, ticked, totals);
    ASSERT_EQ(lines.size(), 3u) << "zero and negative units left out";
    // 5000 / (1000 × 10) = 0.50. ProfitFraction 0.125 shows as "12.50%".
    EXPECT_EQ(lines[0][6], "0.50");
    EXPECT_EQ(lines[0][9], "12.50%");
    EXPECT_EQ(lines[0][0], "18-Jun-2020");
    // Lines[2] is the totals line. With HoldingCosts its column 6 is blank, because a cost per
    // unit has no total.
    EXPECT_EQ(lines[2][6], " ");
    EXPECT_EQ(SummaryReport::Headings(ticked)[0][6], "Unit Hold");
    EXPECT_EQ(SummaryReport::Headings(ticked)[1][0], "Acquired");
    holdings[2].NumOfUnits = 1;
    // With one unit and 0 per contract, the cost per unit shows as 0.00.
    EXPECT_EQ(SummaryReport::BodyLines(holdings, 3, ticked, totals)[1][6], "0.00") << "no units per contract";
}

TEST_F(PositionsTest, TheSummaryReportPreviewsAndPrintsToPdf)
{
    makePortfolio("MYFUND.TWP", {{"ABC", "Long", 1000, 2000, 2}, {"XYZ", "Short", 100, 50, 1}});
    auto& window = load("MYFUND.TWP");
    tqtest::TempDir folder;
    const std::string pdf = folder.file("summary.pdf");
    // While this guard is alive, printing goes to a PDF file at the given path.
    print::ScopedPrintDeviceFactory toPdf([&] { return print::makePdfDevice(pdf); });
    // singleShot(0) runs once the preview's modal loop is running, since btnPrint_Click does not
    // return until the preview closes. print is copied in because the lambda outlives the call.
    const auto answerPreview = [&](bool print) {
        QTimer::singleShot(0, [&, print] {
            auto* preview = dynamic_cast<frmPrintPreview*>(QApplication::activeModalWidget());
            ASSERT_TRUE(preview);
            EXPECT_EQ(platform::qt::fromQString(preview->labTitle->text()),
                      "Summary Report for Portfolio " + portfolios("MYFUND.TWP"));
            // Four rows: the two holdings, a blank row and the totals.
            EXPECT_EQ(preview->grdData->rowCount(), 4) << "two holdings, a blank row and the totals";
            print ? preview->btnPrint_Click() : preview->btnCancel_Click();
        });
    };
    answerPreview(false);
    window.btnPrint_Click();
    EXPECT_FALSE(platform::fileExists(pdf)) << "cancelled: nothing printed";
    answerPreview(true);
    window.btnPrint_Click();
    // A printed file starts with the PDF signature "%PDF".
    EXPECT_EQ(folder.read("summary.pdf").rfind("%PDF", 0), 0u);
    tqtest::keepShotFile(pdf, "portfolio-summary-report.pdf");
    // Column 5 of body row 4 is the TOTAL caption in the report the preview kept.
    EXPECT_EQ(PrintPreview::report().BodyRows(4).text(5), "TOTAL");
}

TEST_F(PositionsTest, TheHoldingsPlayAsChartsWithTheirHoldingLinesAndSaveAsAViewFile)
{
    // ABC is held long and short. CON's data file is CON!.EOD, ABC.X is a code with a dot in it,
    // and NOFILE has no data file.
    makePortfolio("INCOME.TWP", {{"ABC", "Long", 1000, 2000, 2}, {"ABC", "Short", 10, 50, 2},
                                 {"CON", "Long", 0, 0, 1}, {"ABC.X", "Long", 5, 5, 1}, {"NOFILE", "Long", 1, 1, 1}});
    writeWeek("ABC.EOD", 2, 2, 1);
    writeWeek("CON!.EOD", 2, 2, 1);
    writeWeek("ABC.X.EOD", 2, 2, 1);
    // Three alarms on ABC, named in the order C, A, B, whose count the long ABC line carries.
    ASSERT_TRUE(platform::db::createDatabase(common("TQAlarm.mdb"), DataBaseDef::AlarmSchema()));
    {
        auto alarms = open(common("TQAlarm.mdb"), "");
        for (const char* name : {"C", "A", "B"})
            ASSERT_TRUE(alarms.execute("INSERT INTO tblAlarm (Symbol, Market, CompanyName, AlarmType, RefPrice) "
                                       "VALUES ('ABC', 'ASX', ?, 1, 2.5)",
                                       {name}));
    }
    // The folder the view file is saved in.
    platform::paths::createFolders(m_dir.file("install/QuickView"));
    auto& window = load("INCOME.TWP");
    int played = 0;
    // This hook belongs to the shared main-window link, so it is reset at the end of the test.
    mainWindowLink().ShowAutoPlayPanel = [&] { ++played; };

    // 5 × 87 + 1 is button 6, which charts all holdings.
    window.picButtonBar_MouseDown(5 * 87 + 1); // all holdings
    EXPECT_EQ(played, 1);
    const auto& play = programState().AutoPlay;
    // The list holds five entries for the four charts. NOFILE, which has no data file, is passed
    // over.
    ASSERT_EQ(play.PortfolioChartList.size(), 5u) << "four charts; NOFILE passed over";
    EXPECT_EQ(play.AutoPlayKind, 4);
    EXPECT_TRUE(platform::fileExists(portfolios("Active/ABC.PAC")));
    EXPECT_TRUE(platform::fileExists(portfolios("Active/CON!.PAC")));
    EXPECT_TRUE(platform::fileExists(portfolios("Active/ABC.X.PAC")));
    int longLine = 0;
    // Marker sets are read from 1. Only the long ABC holding has a hold price of 2.0, its cost per
    // unit (2000 / 1000), and it carries the three alarms.
    for (std::size_t i = 1; i < play.AlarmArrowBuffer.size(); ++i) {
        const auto& markers = play.AlarmArrowBuffer[i];
        EXPECT_EQ(markers.SetKind, 2);
        if (markers.HoldPrice == 2.0f) {
            ++longLine;
            EXPECT_EQ(markers.AlarmCount, 3);
            EXPECT_EQ(markers.AlarmLabels[1], IndustryGroups::GetAlarmTypeLabel(1));
        }
    }
    EXPECT_EQ(longLine, 1) << "the long ABC holding's line at its cost per unit";
    EXPECT_TRUE(portfolioState().PortfolioWindowOpen);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // The view file is named after the portfolio, INCOME, with a PF_ prefix.
    window.SaveHoldingsViewFile();
    const std::string view = m_dir.file("install/QuickView/PF_INCOME.QCV");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "File " + view + " has been saved.");
    EXPECT_EQ(box.messages()[0].title, "Save View File");
    // One line per listed holding, in the form "code.EOD, market", each ending in CRLF.
    EXPECT_EQ(m_dir.read("install/QuickView/PF_INCOME.QCV"),
              "ABC.EOD, ASX\r\nABC.EOD, ASX\r\nCON!.EOD, ASX\r\nNOFILE.EOD, ASX\r\n");

    // Yes confirms the reset and OK answers "All Done!", which is the third message overall.
    box.answer(platform::IDYES).answer(platform::IDOK);
    window.btnResetActive_Click();
    EXPECT_EQ(box.messages()[2].text, "All Done!");
    EXPECT_FALSE(platform::fileExists(portfolios("Active/ABC.PAC")));
    mainWindowLink().ShowAutoPlayPanel = nullptr;
}

TEST_F(PositionsTest, TheTaxWindowShowsTheGridOfItsReportKindAndTheCostBaseWindowTheOpenParcels)
{
    makePortfolio("MYFUND.TWP", {{"ABC", "Long", 1000, 2000, 2}, {"XYZ", "Long", 0, 0, 1}});
    auto& window = load("MYFUND.TWP");
    auto& db = database();
    // XYZ's sale makes a profit of 500 under tax rule -4 and QRS's sale a loss of 30 under rule
    // -1. ABC has an open purchase.
    ASSERT_TRUE(db.execute("INSERT INTO tblTransactions (ASXCode, TradePosition, TradeType, PSerial, TSerial, "
                           "DateOfPurchase, DateOfSale, NumOfUnits, NetProceeds, OriginalCost, Profit, TaxRule) "
                           "VALUES ('XYZ', 'Long', 9, 1, 2, 44000, 44500, 100, 1500, 1000, 500, -4), "
                           "('QRS', 'Long', 9, 1, 2, 44000, 44600, 10, 50, 80, -30, -1), "
                           "('ABC', 'Long', 0, 1, 1, 44000, 0, 1000, 2000, 0, 0, 0), "
                           // the purchase row the XYZ sale closed: no disposal
                           "('XYZ', 'Long', 0, 1, 1, 44000, 44500, 100, 1000, 0, 0, 0)"));
    // Three ABC dividends: the franked amounts add to 10.12 + 20 + 0.5 = 30.62.
    ASSERT_TRUE(db.execute("INSERT INTO tblIncome (ASXCode, Market, DateOfIncome, Franked, TaxFree) VALUES "
                           "('ABC', 'ASX', 44100, 10.12, 1), ('ABC', 'ASX', 44200, 20, 0), ('ABC', 'ASX', 44300, 0.5, 0)"));
    struct Row {
        int16_t kind;
        const char* title;
        int rows;
        const char* caption;
        const char* value;
    } rows[] = {
        {0, "Tax Report", 2, "Net Result", "470.00"},
        {1, "Income Report", 3, "Franked", "30.62"},
        {2, "Open Positions Report", 1, "Total Cost", "2,000.00"},
        {5, "Tax Report", 2, "Total Losses", "-30.00"},
    };
    for (const auto& row : rows) {
        portfolioState().ReportKind = row.kind;
        // Built after ReportKind is set, so the window reads the kind in effect for this row.
        frmPortfolioTax tax(&window);
        EXPECT_EQ(platform::qt::fromQString(tax.windowTitle()), row.title) << row.kind;
        EXPECT_EQ(tax.grdReport->rowCount(), row.rows) << row.kind;
        EXPECT_EQ(total(tax, row.caption), row.value) << row.kind;
        if (row.kind == 0) {
            // Column 8 of the first row shows "Discount".
            EXPECT_EQ(cell(tax.grdReport, 1, 8), "Discount");
            tqtest::keepShot(tax, "portfolio-tax-report.png");
        }
    }
    frmPortfolioCostBase costBase(&window);
    EXPECT_EQ(costBase.grdReport->rowCount(), 1);
    // One open parcel, ABC, with a unit cost of 2000 / 1000 = 2.00.
    EXPECT_EQ(cell(costBase.grdReport, 1, 6), "2.00");
    EXPECT_EQ(total(costBase, "Total Cost Base"), "2,000.00");
    tqtest::keepShot(costBase, "portfolio-cost-base.png");
}

// Bought 1000, sold 400: the rows the holding's transactions keep, and its
// dividends, a CFD's interest and adjustments and a written call, seen
// through the report menu's clicks.
TEST_F(PositionsTest, TheTaxReportListsDisposalsOnlyAndTheIncomeReportEveryKindOfIncome)
{
    // ABC has 600 units left from the 1000 bought. XJO is one CFD.
    makePortfolio("MYFUND.TWP", {{"ABC", "Long", 600, 6013.17, 12}, {"XJO", "Long", 1, 5000, 5000, "CFD"}});
    auto& window = load("MYFUND.TWP");
    auto& db = database();
    // The closed purchase of 400, the sale of those 400 (4978.05 - 4008.78 = 969.27) and the open
    // purchase of 600.
    ASSERT_TRUE(db.execute(
        "INSERT INTO tblTransactions (ASXCode, Market, TradePosition, TradeType, PSerial, TSerial, DateOfPurchase, "
        "DateOfSale, NumOfUnits, UnitPrice, NetProceeds, OriginalCost, Profit, TaxRule) VALUES "
        "('ABC', 'ASX', 'Long', 0, 1, 1, 44000, 44500, 400, 10, 4008.78, 0, 0, 0), "
        "('ABC', 'ASX', 'Long', 9, 1, 2, 44000, 44500, 400, 12.5, 4978.05, 4008.78, 969.27, -4), "
        "('ABC', 'ASX', 'Long', 0, 1, 3, 44000, 0, 600, 10, 6013.17, 0, 0, 0)"));
    ASSERT_TRUE(db.execute("INSERT INTO tblIncome (ASXCode, Market, DateOfIncome, Franked, Unfranked, ImpCredit) "
                           "VALUES ('ABC', 'ASX', 44100, 70, 30, 30)"));
    // A credit of 25.50 and a debit of 4.25 on the XJO CFD.
    ASSERT_TRUE(db.execute("INSERT INTO tblCFDIncome (ID, Symbol, SymbolType, Market, TradePosition, DateOfAdj, "
                           "Credit, Debit, GST, TaxStatus) VALUES (1, 'XJO', 'CFD', 'ASX', 'Long', 44200, 25.5, 0, "
                           "0, 0), (2, 'XJO', 'CFD', 'ASX', 'Long', 44300, 0, 4.25, 0, 0)"));
    // A written call with a premium of 296.
    ASSERT_TRUE(db.execute("INSERT INTO tblWriteOpts (ParentCode, OptionCode, Market, OptionType, WriteDate, "
                           "ExpiryDate, Status, Income) VALUES ('ABC', 'ABCO', 'ASX', 0, 44150, 44250, 1, 296)"));
    const auto rowsOf = [this](const QTableWidget* grid, int column) {
        std::vector<std::string> cells;
        for (int r = 1; r <= grid->rowCount(); ++r)
            cells.push_back(cell(grid, r, column));
        return cells;
    };
    // Opens the reports menu through button 3 and clicks one of its items.
    const auto choose = [&](int item) {
        user::click(window.picButtonBar, QPoint(2 * 87 + 40, 12));
        user::click(window.labReportType[item], QPoint(40, 11));
    };

    bool shown = false;
    // Registered before choose(0), so the handler is in place when the modal window opens.
    user::whenModal<frmPortfolioTax>([&](frmPortfolioTax& tax) {
        shown = true;
        // Only the sale row is listed. Neither the purchase it closed nor the open purchase
        // appears.
        EXPECT_EQ(rowsOf(tax.grdReport, 4), std::vector<std::string>{"400"}) << "the sale alone";
        EXPECT_EQ(cell(tax.grdReport, 1, 5), "4,008.78");
        EXPECT_EQ(cell(tax.grdReport, 1, 6), "4,978.05");
        EXPECT_EQ(total(tax, "Net Result"), "969.27");
        tqtest::keepShot(tax, "portfolio-tax-disposals.png");
        tax.close();
    });
    choose(0);
    ASSERT_TRUE(shown);

    shown = false;
    user::whenModal<frmPortfolioTax>([&](frmPortfolioTax& income) {
        shown = true;
        EXPECT_EQ(platform::qt::fromQString(income.windowTitle()), "Income Report");
        EXPECT_EQ(rowsOf(income.grdReport, 2),
                  (std::vector<std::string>{"Dividend", "Option Premium", "CFD Income", "CFD Income"}));
        // The dividend shows 70 + 30 = 100 of cash, and the CFD shows 25.50 and -4.25. Total
        // income is 100 + 296 + 21.25 = 417.25.
        EXPECT_EQ(rowsOf(income.grdReport, 3), (std::vector<std::string>{"100.00", "296.00", "25.50", "-4.25"}))
            << "a dividend's cash, without its imputation credit; a debit against the CFD's income";
        EXPECT_EQ(total(income, "Franked"), "70.00");
        EXPECT_EQ(total(income, "Imputation Credits"), "30.00");
        EXPECT_EQ(total(income, "Dividends"), "100.00");
        EXPECT_EQ(total(income, "CFD Income"), "21.25");
        EXPECT_EQ(total(income, "Option Premiums"), "296.00");
        EXPECT_EQ(total(income, "Total Income"), "417.25");
        // The totals panel ends above the window's bottom edge, so every total is visible.
        EXPECT_LT(income.picTotals->geometry().bottom(), income.height()) << "every total in the window";
        tqtest::keepShot(income, "portfolio-income-report.png");
        income.close();
    });
    choose(1);
    ASSERT_TRUE(shown);
}

TEST(ReporterCategories, FollowTypeAndPositionOrSubType)
{
    using PortfolioReporter::CategoryOf;
    struct Row {
        const char* type;
        const char* sub;
        const char* position;
        int category;
    } rows[] = {
        {"Share", "Ord", "Long", 0},      {" share ", "", "SHORT", 1},  {"Option", "Put", "Long", 5},
        {"Option", "Call", "Short", 4},   {"Fut Opts", "Put", "Long", 18}, {"Fut Opts", "Call", "Short", 19},
        {"Trust", "Listed", "Long", 14},  {"Trust", "Other", "Short", 17}, {"ISF", "", "Short", 25},
        {"Bond", "", "Long", -1},         {"Share", "", "Sideways", -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CategoryOf(row.type, row.sub, row.position), row.category) << row.type << " " << row.position;
}

TEST_F(PositionsTest, TheReporterTotalsOneInstrumentOverAllPortfoliosAndUpdatesAllPrices)
{
    // ABC is in both portfolios: 100 units costing 1000, and 50 units costing 600, both at 12.00.
    // XYZ is closed with 0 units.
    HoldingRow inA{"ABC", "Long", 100, 1000, 12, "Share", 0, "Abc Ltd"};
    HoldingRow inB{"ABC", "Long", 50, 600, 12, "Share", 0, "Abc Ltd"};
    HoldingRow closed{"XYZ", "Long", 0, 70, 1};
    HoldingRow update{"UPD", "Long", 1000, 4500, 4};
    makePortfolio("A.TWP", {inA, closed});
    makePortfolio("B.TWP", {inB, update});
    auto& main = load("A.TWP");
    // The hook opens the real reporter window, so openWindow then finds it.
    main.ShowReporter = [&] { frmPortfolioReporter::ShowReporter(&main); };
    main.picButtonBar_MouseDown(8 * 87 + 3);
    frmPortfolioReporter* reporter = frmPortfolioReporter::openWindow();
    ASSERT_TRUE(reporter);
    // Node keys join the category prefix and the code, with one child per portfolio numbered _001
    // and _002.
    QTreeWidgetItem* abc = reporter->node("SL_ABC");
    ASSERT_TRUE(abc);
    EXPECT_EQ(abc->parent()->text(0), "Stock Long Positions");
    ASSERT_EQ(abc->childCount(), 2);
    EXPECT_EQ(abc->child(0)->text(0), "A.TWP (100 Units)");
    EXPECT_TRUE(reporter->node("SL_ABC_001"));
    EXPECT_TRUE(reporter->node("SL_ABC_002"));
    reporter->tvwDB_NodeClick(abc);
    std::vector<std::string> shown;
    for (int c = 0; c < 7; ++c)
        shown.push_back(cell(reporter->grdSymbolInfo, 1, c));
    // 150 units costing 1600, an average of 1600 / 150 = 10.67, at 12.00 is worth 1800, a profit
    // of 200.
    EXPECT_EQ(shown, (std::vector<std::string>{"ABC", "150", "1600.00", "10.67", "12.00", "1800.00", "200.00"}));
    std::vector<std::string> longs;
    for (int c = 1; c < 6; ++c)
        longs.push_back(cell(reporter->grdResults, 1, c));
    // Long totals: cost 1000 + 600 + 4500 = 6100, value 1200 + 600 + 4000 = 5800, profit -300.
    EXPECT_EQ(longs, (std::vector<std::string>{"3", "1150", "6100.00", "5800.00", "-300.00"}))
        << "ABC twice and UPD; the closed XYZ adds nothing";
    EXPECT_EQ(platform::qt::fromQString(reporter->LabFunds[3]->text()), "$-300.00");
    tqtest::keepShot(*reporter, "portfolio-reporter.png");

    // Show Portfolio opens the portfolio of the node clicked.
    reporter->tvwDB->setCurrentItem(abc->child(1));
    // The current item and the node click both name B's child before Show Portfolio acts on it.
    reporter->tvwDB_NodeClick(abc->child(1));
    reporter->btnShowPortfolio_Click();
    EXPECT_EQ(portfolioState().NameLabel, "B.TWP");

    // Update all: UPD's last close 5.25 (the file's stored close).
    programState().CurrentDataPath = m_dir.file("Data/ASX");
    // This writes UPD's file into the data folder set just above, with a last close of 5.25.
    writeWeek("UPD.EOD", 5, 5.25f, 100);
    tqtest::ScriptedMessageBox box;
    // Yes confirms updating every portfolio and OK dismisses the "Profit Report".
    box.answer(platform::IDYES).answer(platform::IDOK);
    user::click(reporter->btnUpdatePrices);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "About to update ALL prices in ALL portfolios. Continue?");
    EXPECT_EQ(box.messages()[1].title, "Profit Report");
    EXPECT_EQ(box.messages()[1].style, platform::MB_OKOnly | platform::MB_Information) << "a report, not an error";
    auto b = open(portfolios("B.TWP"), password());
    auto row = b.openCursor("SELECT CurrentPrice, CurrentValue, Profit, PercProfit, LastUpDate FROM tblSummary "
                            "WHERE ASXCode = 'UPD'");
    ASSERT_TRUE(row && row->next());
    EXPECT_DOUBLE_EQ(row->real(0), 5.25);
    // 1000 × 5.25 = 5250, a profit of 5250 - 4500 = 750, and 750 / 4500 = 16.67%. The row is dated
    // today.
    EXPECT_DOUBLE_EQ(row->real(1), 5250);
    EXPECT_DOUBLE_EQ(row->real(2), 750);
    EXPECT_NEAR(row->real(3), 16.67, 0.005);
    EXPECT_EQ(row->integer(4), kToday);
    // The reporter showed -300; the open rows now hold 200 (A.TWP ABC, no file: kept) + 0 + 750.
    EXPECT_EQ(box.messages()[1].text, "Money under managerment has changed by $650.00");
}

// A portfolio with a damaged row (a number that is not finite) is named and
// passed over by the reporter, and updating every portfolio's prices leaves
// it as it was, the rows read before the damaged one included.
TEST_F(PositionsTest, TheReporterNamesADamagedPortfolioAndUpdatesNothingOfIt)
{
    makePortfolio("A.TWP", {{"ABC", "Long", 100, 1000, 12}});
    const std::string damaged = makePortfolio("C.TWP", {{"AAA", "Long", 1000, 4500, 4}, {"ZZZ", "Long", 10, 10, 1}});
    {
        auto c = open(damaged, password());
        // SQLite reads 9e999 as infinity, which makes a number that is not finite in ZZZ's row.
        ASSERT_TRUE(c.execute("UPDATE tblSummary SET NumOfUnits = 9e999 WHERE ASXCode = 'ZZZ'"));
    }
    // A byte copy taken before any update, to show later that the file was not touched.
    const std::string bytes = fileBytes(damaged);
    programState().CurrentDataPath = m_dir.file("Data/ASX");
    writeWeek("AAA.EOD", 5, 5.25f, 100);
    auto& main = load("A.TWP");
    const std::string refusal =
        "Error opening this portfolio.\n'" + damaged + "' is damaged: its column NumOfUnits holds a number that is not finite.";
    tqtest::ScriptedMessageBox box;
    // One OK answers the refusal shown while the reporter reads every portfolio.
    box.answer(platform::IDOK);
    user::click(main.picButtonBar, QPoint(8 * 87 + 10, 10)); // Reporter
    frmPortfolioReporter* reporter = frmPortfolioReporter::openWindow();
    ASSERT_TRUE(reporter);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, refusal);
    EXPECT_EQ(box.messages()[0].title, "Portfolio Error");
    // One holding counted, which is A's alone, so C's rows, AAA included, were all passed over.
    EXPECT_EQ(platform::qt::fromQString(reporter->LabFunds[0]->text()), "1") << "only A.TWP's holding";

    // Yes to update, OK to the refusal met as the report is rebuilt, and OK to the Profit Report.
    box.answer(platform::IDYES).answer(platform::IDOK).answer(platform::IDOK);
    user::click(reporter->btnUpdatePrices);
    ASSERT_EQ(box.messages().size(), 4u);
    EXPECT_EQ(box.messages()[2].text, refusal) << "named again as the report is made afresh";
    EXPECT_EQ(box.messages()[3].title, "Profit Report");
    // AAA has a data file and comes before the damaged row, yet the file is byte for byte
    // unchanged.
    EXPECT_TRUE(fileBytes(damaged) == bytes) << "AAA's price is not written either";
}

// Updating every portfolio's prices where one of them cannot be written (a
// read-only file): the others are updated, and the report of the change
// names the one left at its old prices rather than passing for all of them.
TEST_F(PositionsTest, TheReporterNamesAPortfolioItCouldNotUpdate)
{
    makePortfolio("A.TWP", {{"UPD", "Long", 1000, 4500, 4}});
    const std::string locked = makePortfolio("B.TWP", {{"UPD", "Long", 100, 450, 4}});
    // Mode 0444 makes B's database file read-only.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    const std::string bytes = fileBytes(locked);
    programState().CurrentDataPath = m_dir.file("Data/ASX");
    writeWeek("UPD.EOD", 5, 5.25f, 100);
    auto& main = load("A.TWP");
    user::click(main.picButtonBar, QPoint(8 * 87 + 10, 10)); // Reporter
    frmPortfolioReporter* reporter = frmPortfolioReporter::openWindow();
    ASSERT_TRUE(reporter);

    // Applies the user's permissions, so the read-only mode holds even when the test runs as an
    // administrator.
    tqtest::ScopedUserPermissions asAUser; // the file's mode holds, also for an administrator
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES).answer(platform::IDOK);
    user::click(reporter->btnUpdatePrices);
    ASSERT_EQ(box.messages().size(), 2u);
    // -550.00 before; A's 750.00 and B's -50.00 as they stand after.
    EXPECT_EQ(box.messages()[1].text,
              "Money under managerment has changed by $150.00\r\n\r\n"
              "These portfolios were not updated and keep their prices:\r\n"
              "B.TWP: the database file is read-only (attempt to write a readonly database)");
    EXPECT_EQ(box.messages()[1].title, "Profit Report");
    // A report that names a failed portfolio uses the exclamation style, not the information style
    // of a full update.
    EXPECT_EQ(box.messages()[1].style, platform::MB_OKOnly | platform::MB_Exclamation);
    EXPECT_TRUE(fileBytes(locked) == bytes);
    auto a = open(portfolios("A.TWP"), password());
    auto row = a.openCursor("SELECT CurrentPrice FROM tblSummary WHERE ASXCode = 'UPD'");
    ASSERT_TRUE(row && row->next());
    EXPECT_DOUBLE_EQ(row->real(0), 5.25) << "the portfolio that can be written is updated";
}

// One portfolio: the reporter's funds under management are the portfolio
// window's totals, a short position's cost and value counting against the
// long ones' and each row's profit by its own position (the option calls
// hold a long and a short row).
TEST_F(PositionsTest, TheReporterTotalsAPortfolioAsThePortfolioWindowDoes)
{
    // A long share and a short share, plus a long and a short call on options with 1000 units per
    // contract.
    makePortfolio("MYFUND.TWP", {{"ABC", "Long", 1000, 2000, 2.5},
                                 {"XYZ", "Short", 100, 2000, 15},
                                 {"OPT", "Long", 10, 400, 0.5, "Option", 1000, "", "ASX", 0, "Call"},
                                 {"OPX", "Short", 5, 1000, 0.1, "Option", 1000, "", "ASX", 0, "Call"}});
    auto& window = load("MYFUND.TWP");
    // Outlay is 2000 - 2000 + 400 - 1000 = -600. Value is 2500 - 1500 + 10 × 0.5 × 1000 - 5 × 0.1
    // × 1000 = 5500. Profit is 5500 + 600 = 6100.
    EXPECT_EQ(platform::qt::fromQString(window.labTotalOutlay->text()), "-600.00");
    EXPECT_EQ(platform::qt::fromQString(window.labTotallValue->text()), "5500.00");
    EXPECT_EQ(platform::qt::fromQString(window.labProfit->text()), "6100.00");
    user::click(window.picButtonBar, QPoint(8 * 87 + 10, 10)); // Reporter
    frmPortfolioReporter* reporter = frmPortfolioReporter::openWindow();
    ASSERT_TRUE(reporter);
    // The reporter's count, outlay, value and profit match the window's labels.
    EXPECT_EQ(platform::qt::fromQString(reporter->LabFunds[0]->text()), "4");
    EXPECT_EQ(platform::qt::fromQString(reporter->LabFunds[1]->text()), "$-600.00");
    EXPECT_EQ(platform::qt::fromQString(reporter->LabFunds[2]->text()), "$5500.00");
    EXPECT_EQ(platform::qt::fromQString(reporter->LabFunds[3]->text()), "$6100.00");
    std::vector<std::string> calls;
    for (int c = 1; c < 6; ++c)
        calls.push_back(cell(reporter->grdResults, 5, c));
    EXPECT_EQ(calls, (std::vector<std::string>{"2", "15", "1400.00", "5500.00", "5100.00"}))
        << "4600 on the long call, 500 on the short one";
    tqtest::keepShot(*reporter, "portfolio-reporter-totals.png");
    reporter->close();
}

TEST(PortfolioAnalysisRules, SampleDatesStartDatesAndTheProfitOffset)
{
    using namespace PortfolioAnalysis;
    const auto day = [](int y, int m, int d) { return DateFunctions::MakeDate(y, m, d); };
    std::vector<int32_t> weekly;
    // 3 May 2004 is a Monday. Weekly sampling keeps the Thursdays, 6 and 13 May.
    for (int32_t d = day(2004, 5, 3); d <= day(2004, 5, 14); ++d)
        if (IsAnalysisDate(d, kWeekly))
            weekly.push_back(d);
    EXPECT_EQ(weekly, (std::vector<int32_t>{day(2004, 5, 6), day(2004, 5, 13)}));
    // Monthly sampling keeps the month's last weekday, so 29 October is kept and the Sunday, 31
    // October, is not.
    EXPECT_TRUE(IsAnalysisDate(day(2004, 10, 29), kMonthly)) << "October 2004 ends on a Sunday";
    EXPECT_FALSE(IsAnalysisDate(day(2004, 10, 31), kMonthly));
    // Daily sampling skips Saturday 8 May.
    EXPECT_FALSE(IsAnalysisDate(day(2004, 5, 8), kDaily));
    EXPECT_EQ(DefaultStartDate(day(2004, 4, 30), 255, 45000), day(2003, 5, 12));

    const int32_t end = day(2010, 1, 1);
    struct Row {
        int32_t start;
        int16_t sampling;
        const char* message;
    } rows[] = {
        {0, kDaily, "A start date must be provided."},
        {end - 1400, kDaily, ""},
        {end - 1401, kDaily, "The start date can not be earlier than 03-Mar-2006."},
        {end - 7000, kWeekly, ""},
        {end - 7001, kWeekly, "The start date can not be earlier than 02-Nov-1990."},
        {day(1959, 12, 31), kMonthly, "The start date can not be earlier than 01-Jan-1960."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CheckStartDate(row.start, end, row.sampling, "DD-MMM-YYYY").message, row.message) << row.start;

    std::vector<Day> days(3);
    const double profits[] = {-500, 200, 300};
    for (int i = 0; i < 3; ++i) {
        days[static_cast<std::size_t>(i)].Date = 40000 + i;
        days[static_cast<std::size_t>(i)].Profit = profits[i];
        days[static_cast<std::size_t>(i)].Units = 10.5;
    }
    // The lowest profit, -500, plus the offset of 525 gives a close of 25, so every close is
    // positive: 25, 725 and 825.
    const Series series = SeriesOf(days, kProfit);
    EXPECT_FLOAT_EQ(series.offset, 525);
    ASSERT_EQ(series.bars.size(), 3u);
    EXPECT_FLOAT_EQ(series.bars[0].close, 25);
    EXPECT_FLOAT_EQ(series.bars[1].close, 725);
    EXPECT_FLOAT_EQ(series.bars[2].close, 825);
    // Units of 10.5 give a volume of 10.
    EXPECT_EQ(series.bars[0].volume, 10);
    // Extends the days to 1001 copies. The series keeps only the last 1000.
    days.resize(1001, days[2]);
    EXPECT_EQ(SeriesOf(days, kCostBase).bars.size(), 1000u) << "the last 1000 days";
}

TEST_F(PositionsTest, TheAnalysisCountsAParcelUpToTheDayBeforeItsSale)
{
    // NOTX is given no transactions and has no file, so it adds no day.
    makePortfolio("MYFUND.TWP", {{"ABC", "Long", 100, 100, 3}, {"NOTX", "Long", 1, 1, 1}, {"XYZ", "Long", 1, 1, 2}});
    load("MYFUND.TWP");
    const int32_t wednesday = DateFunctions::MakeDate(2004, 5, 5);
    // ABC is bought on Wednesday 5 May and sold five days later. XYZ is bought on 11 May and
    // remains open.
    ASSERT_TRUE(database().execute(
        "INSERT INTO tblTransactions (ASXCode, TradeType, DateOfPurchase, DateOfSale, NumOfUnits, NetProceeds) VALUES "
        "('ABC', 0, ?, ?, 100, 250), ('ABC', 9, ?, ?, 100, 300), ('XYZ', 0, ?, 0, 10, 5)",
        {wednesday, wednesday + 5, wednesday, wednesday + 5, wednesday + 6}));
    const auto days = PortfolioAnalysis::AnalyseDays(database(), DataBaseDef::sharedDatabases().SummarySelect,
                                                     wednesday - 2, wednesday + 8, PortfolioAnalysis::kDaily);
    std::vector<int32_t> dates;
    for (const auto& d : days)
        dates.push_back(d.Date);
    // ABC counts Wednesday to Friday but not the weekend or the sale day, 10 May. XYZ counts from
    // 11 May.
    EXPECT_EQ(dates, (std::vector<int32_t>{wednesday, wednesday + 1, wednesday + 2, wednesday + 6, wednesday + 7,
                                           wednesday + 8}))
        << "ABC on 5, 6 and 7 May, not on the sale's 10 May; XYZ (after a holding without transactions) from 11 May";
    ASSERT_FALSE(days.empty());
    // There is no data file, so 100 units are valued at the current price of 3 (300), a profit of
    // 300 - 250 = 50. XYZ's 10 units at 2 give 20.
    EXPECT_DOUBLE_EQ(days[0].Value, 300) << "no data file: the current price";
    EXPECT_DOUBLE_EQ(days[0].Profit, 50);
    EXPECT_DOUBLE_EQ(days[3].Value, 20);
}

TEST_F(PositionsTest, TheAnalysisPanelRefusesABadStartAndChartsTheProfit)
{
    makePortfolio("MYFUND.TWP", {{"ABC", "Long", 100, 100, 3}});
    auto& window = load("MYFUND.TWP");
    portfolioState().LastPortfolioUpdate = kToday;
    // 2 × 87 opens the reports menu, and item 4 opens the analysis panel.
    window.picButtonBar_MouseDown(2 * 87);
    window.labReportType_MouseDown(4);
    ASSERT_TRUE(window.picAnalyse->isVisible());
    // The summary grid stays disabled while the panel is shown.
    EXPECT_FALSE(window.grdSummary->isEnabled());
    EXPECT_TRUE(window.btnAnalyse->isEnabled());
    tqtest::keepShot(window, "portfolio-analysis-panel.png");
    window.chkAutoUpdate->setChecked(false);
    // The calendar hook sets a start date five days before today.
    window.ShowCalendar = [] { programState().CalendarResultDate = kToday - 5; };
    window.btnStartDate_Click();
    EXPECT_EQ(window.analysisStartDate(), kToday - 5);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    // A five-day span gives "Insufficient data to analyse.", which the one scripted OK answers.
    window.AnalysePortfolio();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Insufficient data to analyse.");
    EXPECT_EQ(box.messages()[0].title, "Data Error");
    // Closing the panel enables the summary grid again.
    window.btnCloseAnalyse_Click();
    EXPECT_FALSE(window.picAnalyse->isVisible());
    EXPECT_TRUE(window.grdSummary->isEnabled());
}
