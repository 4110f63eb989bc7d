/*
 * Tests the account statement, which merges bank entries, parcels, income and CFD adjustments into
 * one dated list with a running balance, and the bank account window that shows, filters, sorts,
 * edits, prints and exports it. AccountStatementTest opens a portfolio of three holdings with no
 * parcels and gives static helpers that insert rows straight into tblTransactions, tblIncome,
 * tblCFDIncome and tblBankings before build() asks AccountStatement::BuildStatement for the lines.
 * BankAccountWindowTest adds a window whose calendar hook returns m_pick, so date buttons can be
 * driven without a dialog. StatementPrintTest routes printing to a recording device whose log the
 * tests read.
 */
#include "PrintTestSupport.h"
#include "TransactionFixture.h"

#include <portfolio/AccountStatement.h>
#include <portfolio/frmPortfolioAddEdit.h>
#include <portfolio/frmPortfolioBankAccount.h>
#include <portfolio/frmPortfolioMainStartup.h>

#include <print/Printer.h>

#include <platform/paths.h>
#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>
#include <platform/text.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cstdlib>
#include <memory>

namespace {

constexpr int32_t kDay = 44000; // 18-Jun-2020
// Width of each button in the window's button bar: a click at x = (n - 1) * kStrip + 5 lands 5
// pixels inside button n, so 5 is Add, 92 is Edit, 179 is Delete and 266 is Export.
constexpr int kStrip = 87;

// Label and line-edit text as std::string, so expectations can be plain string literals.
std::string text(const QLabel* label)
{
    return platform::qt::fromQString(label->text());
}

std::string text(const QLineEdit* box)
{
    return platform::qt::fromQString(box->text());
}

// The date as the window and the export print it, so expected rows need no literal dates.
std::string longDate(int32_t date)
{
    return TransactionDialog::LongDate(date);
}

class AccountStatementTest : public TransactionFixture {
protected:
    // BHP is a long share, XYZ a long call option and SHT a short share; parcels of these codes
    // take their kind and position from these summary rows.
    AccountStatementTest()
    {
        openPortfolio({{"BHP", "Long", 1000, 1035, 1, "Share", 1, "BHP Group"},
                       {"XYZ", "Long", 10, 200, 1, "Option", 1, "XYZ Calls", "ASX", 0, "Call"},
                       {"SHT", "Short", 1000, 500, 1, "Share", 1, "Short Co"}},
                      {});
    }

    // Inserts with the shared database, so each parcel gets the next ID; the merge test relies on
    // its first parcel being ID 1.
    static void parcel(ParcelRow row) { addParcelRow(database(), row); }

    // received is a Value so a test can pass 0 for "not received"; the statement then dates the
    // line by incomeDate instead.
    static void income(int32_t incomeDate, platform::db::Value received, double taxFree, double franked,
                       double unallocated)
    {
        auto added = database().execute("INSERT INTO tblIncome (ASXCode, Market, DateOfIncome, DateReceived, TaxFree, "
                                        "Franked, UnallocatedIncome) VALUES ('BHP', 'ASX', ?, ?, ?, ?, ?)",
                                        {incomeDate, received, taxFree, franked, unallocated});
        ASSERT_TRUE(added) << added.error();
    }

    static void cfd(int id, int32_t date, double credit, double debit)
    {
        auto added = database().execute("INSERT INTO tblCFDIncome (ID, Symbol, Market, SymbolType, TradePosition, "
                                        "DateOfAdj, Credit, Debit) VALUES (?, 'BHP', 'ASX', 'CFD', 'Long', ?, ?, ?)",
                                        {id, date, credit, debit});
        ASSERT_TRUE(added) << added.error();
    }

    // date is a Value so a test can store a null date or a fraction of a day.
    static void bank(int id, platform::db::Value date, const std::string& type, double credit, double debit)
    {
        auto added = database().execute(
            "INSERT INTO tblBankings (ID, TransDate, TransactionType, Credits, Debit) VALUES (?, ?, ?, ?, ?)",
            {id, date, type, credit, debit});
        ASSERT_TRUE(added) << added.error();
    }

    // Builds the whole statement as of kToday; on failure the error is reported and an empty list
    // returned, so the checks that follow fail on size rather than crashing.
    static std::vector<StatementLine> build()
    {
        auto lines = AccountStatement::BuildStatement(database(), kToday);
        EXPECT_TRUE(lines) << lines.error();
        return lines ? *lines : std::vector<StatementLine>{};
    }

    // A deposit, a long buy, an open margin buy and an income payment with
    // a negative part, one a fortnight.
    static void statementFixture()
    {
        // Balances expected from this fixture: 5000 after the deposit, 3965 after the 1035 buy,
        // 3915 after the margin buy's 50 costs, and 4010 after income of 10 + 90 credited and the
        // -5 unallocated part debited as 5.
        bank(1, static_cast<double>(kDay), "Deposit", 5000, 0);
        parcel({.code = "BHP", .purchased = kDay + 14, .units = 1000, .netProceeds = 1035});
        parcel({.code = "BHP", .pSerial = 2, .purchased = kDay + 28, .units = 500, .netProceeds = 0, .tradeAt = 1,
                .outlayAmount = 2000, .outlayCosts = 50});
        income(kDay + 42, 0, 10, 90, -5);
    }
};

// ---- The merge -----------------------------------------------------------------------

TEST_F(AccountStatementTest, TransactionsTakeTheirDetailsAndSideFromKindPositionAndPayment)
{
    // One parcel and the line it should become; credit, debit and reserved are the amounts
    // expected in those columns.
    struct Case {
        const char* name;
        ParcelRow row;
        const char* details;
        double credit, debit, reserved;
    };
    // Worked sides: a long entry debits its net proceeds (1035), a short entry credits them (500);
    // a short exit credits a negative amount as it is (-300) but debits a positive one (300); an
    // open margin entry debits only its outlay costs (50) and reserves the outlay (2000), which is
    // released once sold; a margin exit credits the outlay back (2000) and debits its costs (60).
    // A code missing from the summary reads "N/A" for its kind and debits the default 2500.
    const Case cases[] = {
        {"long entry", {.purchased = kDay, .units = 1000, .netProceeds = 1035}, "Enter Long - 1000 Share", 0, 1035, 0},
        {"option entry",
         {.code = "XYZ", .purchased = kDay, .units = 10, .netProceeds = 200, .type = "Option"},
         "Enter Long - 10 Call Options", 0, 200, 0},
        {"short entry",
         {.code = "SHT", .position = "Short", .purchased = kDay, .netProceeds = 500},
         "Enter Short - 1000 Share", 500, 0, 0},
        {"short exit paid", {.code = "SHT", .position = "Short", .tradeType = 9, .sold = kDay + 1, .netProceeds = -300},
         "Exit Short - 1000 Share", -300, 0, 0},
        {"short exit received",
         {.code = "SHT", .position = "Short", .tradeType = 9, .sold = kDay + 1, .netProceeds = 300},
         "Exit Short - 1000 Share", 0, 300, 0},
        {"long exit", {.tradeType = 9, .sold = kDay + 1, .units = 400, .netProceeds = 900}, "Exit Long - 400 Share", 900,
         0, 0},
        {"open margin entry", {.purchased = kDay, .tradeAt = 1, .outlayAmount = 2000, .outlayCosts = 50},
         "Enter Long - 1000 Share", 0, 50, 2000},
        {"sold margin entry", {.purchased = kDay, .sold = kDay + 9, .tradeAt = 1, .outlayAmount = 2000, .outlayCosts = 50},
         "Enter Long - 1000 Share", 0, 50, 0},
        {"margin exit", {.tradeType = 9, .sold = kDay + 9, .tradeAt = 1, .outlayAmount = 2000, .outlayCosts = 60},
         "Exit Long - 1000 Share", 2000, 60, 0},
        {"reinvestment", {.tradeType = 1, .purchased = kDay, .units = 40, .netProceeds = 120}, "Div Re-Inv - 40 Shares",
         0, 120, 0},
        {"bonus issue of a short holding",
         {.code = "SHT", .position = "Short", .tradeType = 2, .purchased = kDay, .units = 50, .netProceeds = 0},
         "Bonus Issue - 50 Shares", 0, 0, 0},
        {"rights issue", {.tradeType = 3, .purchased = kDay, .units = 100, .netProceeds = 150},
         "Rights Issue - 100 Shares", 0, 150, 0},
        {"holding no longer in the summary", {.code = "GONE", .purchased = kDay, .units = 5}, "Enter Long - 5 N/A", 0,
         2500, 0},
    };
    // All parcels go in before one build, so each is found by SourceId rather than by position.
    for (const Case& c : cases)
        parcel(c.row);
    const auto lines = build();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [i](const StatementLine& l) { return l.SourceId == static_cast<int32_t>(i + 1); });
        ASSERT_NE(line, lines.end()) << c.name;
        EXPECT_EQ(line->LineDetails, c.details) << c.name;
        EXPECT_DOUBLE_EQ(line->CreditAmount, c.credit) << c.name;
        EXPECT_DOUBLE_EQ(line->DebitAmount, c.debit) << c.name;
        EXPECT_DOUBLE_EQ(line->ReservedOnMargin, c.reserved) << c.name;
        // Exits (trade type 9) are dated by their sale date, every other trade by its purchase
        // date.
        EXPECT_EQ(line->LineDate, c.row.tradeType == 9 ? c.row.sold : c.row.purchased) << c.name;
        EXPECT_FALSE(line->IsBankEntry) << c.name;
    }
}

TEST_F(AccountStatementTest, SourcesMergeInDateOrderWithARunningBalance)
{
    statementFixture();
    // Received later than it was earned, this income is dated kDay + 56 and credits only its 20
    // franked.
    income(kDay + 50, kDay + 56, 0, 20, 0);    // its debit holds nothing of the row before
    cfd(7, kDay + 56, 25, 0);                  // the same day as the income: collected after it
    // Expected second, dated kDay, with details "Personal Adjustment" in place of its stored type,
    // adding 7 to make 5007.
    bank(2, nullptr, "Forgotten", 7, 0);       // undated: opens the statement
    // kDay + 14.6 is listed at kDay + 15, after the kDay + 14 buy, taking 2.5 off 3972 to give
    // 3969.5.
    bank(3, static_cast<double>(kDay + 14.6), "Fee", 0, 2.5); // a time of day rounds to the next day
    const auto lines = build();
    struct Expected {
        int32_t date;
        const char* symbol;
        const char* details;
        double credit, debit, balance;
    };
    // Each balance is the previous one plus credit minus debit, from 5000 up to 4059.5.
    const Expected expected[] = {
        {kDay, "Banking", "Deposit", 5000, 0, 5000},
        {kDay, "Banking", "Personal Adjustment", 7, 0, 5007},
        {kDay + 14, "BHP", "Enter Long - 1000 Share", 0, 1035, 3972},
        {kDay + 15, "Banking", "Fee", 0, 2.5, 3969.5},
        {kDay + 28, "BHP", "Enter Long - 500 Share", 0, 50, 3919.5},
        {kDay + 42, "BHP", "Income", 100, 5, 4014.5},
        {kDay + 56, "BHP", "Income", 20, 0, 4034.5},
        {kDay + 56, "BHP", "BHP CFD Income", 25, 0, 4059.5},
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].LineDate, expected[i].date);
        EXPECT_EQ(lines[i].LineSymbol, expected[i].symbol);
        EXPECT_EQ(lines[i].LineDetails, expected[i].details);
        EXPECT_DOUBLE_EQ(lines[i].CreditAmount, expected[i].credit);
        EXPECT_DOUBLE_EQ(lines[i].DebitAmount, expected[i].debit);
        EXPECT_DOUBLE_EQ(lines[i].RunningBalance, expected[i].balance);
    }
    EXPECT_DOUBLE_EQ(lines[4].ReservedOnMargin, 2000);
    // The undated banking row is the second row inserted, so its SourceId is 2.
    EXPECT_TRUE(lines[1].IsBankEntry);
    EXPECT_EQ(lines[1].SourceId, 2);
}

TEST_F(AccountStatementTest, LongTextsAreCutAndOnlyLinesThatMoveMoneyWithinTheBoundsAreListed)
{
    // A 60-character type is expected cut to 50 characters and a 20-character CFD symbol to 16.
    bank(1, static_cast<double>(kDay), std::string(60, 'x'), 1, 0);
    // A CFD adjustment of nothing still becomes a line (two in all) but IsListed refuses it for
    // any range; bounds are inclusive, so kDay to kDay lists the entry and kDay + 1 onward drops
    // it.
    cfd(1, kDay, 0, 0);
    ASSERT_TRUE(database().execute("UPDATE tblCFDIncome SET Symbol = 'ABCDEFGHIJKLMNOPQRST'"));
    const auto lines = build();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].LineSymbol, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(lines[1].LineDetails, std::string(50, 'x'));
    EXPECT_FALSE(AccountStatement::IsListed(lines[0], 23000, 55000)) << "moves no money";
    EXPECT_TRUE(AccountStatement::IsListed(lines[1], kDay, kDay));
    EXPECT_FALSE(AccountStatement::IsListed(lines[1], kDay + 1, 55000));
}

// ---- The window ------------------------------------------------------------------------

class BankAccountWindowTest : public AccountStatementTest {
protected:
    frmPortfolioBankAccount& load()
    {
        // A fresh window each call; the old one is destroyed when the pointer is replaced, which
        // the reload tests depend on.
        m_window = std::make_unique<frmPortfolioBankAccount>();
        // Stands in for the calendar dialog: every date button then reads m_pick as the date
        // picked, and 0 as a cancel.
        m_window->ShowCalendar = [this] { programState().CalendarResultDate = m_pick; };
        m_window->show();
        return *m_window;
    }

    // Sets the range start, then its end, through the two date buttons.
    void pickRange(int32_t from, int32_t to)
    {
        m_pick = from;
        m_window->BtnDate1_Click();
        m_pick = to;
        m_window->btnDate2_Click();
    }

    // A bank entry through the panel: button 1 or 2, then the boxes and OK.
    void enter(int button, const std::string& type, const std::string& credit, const std::string& debit,
               int32_t date = 0)
    {
        auto& w = *m_window;
        // Button 1 adds and button 2 edits the current row; the panel then takes the date, texts
        // and OK.
        w.picButtonBar_MouseDown((button - 1) * kStrip + 5);
        // With date 0 the panel keeps its default date, today.
        if (date != 0) {
            m_pick = date;
            w.btnDate3_Click();
        }
        w.txtTransactionType->setText(QString::fromStdString(type));
        w.txtCredit->setText(QString::fromStdString(credit));
        w.txtDebit->setText(QString::fromStdString(debit));
        w.btnOK_Click();
    }

    std::vector<std::string> row(int r)
    {
        std::vector<std::string> cells;
        // Seven columns: date, symbol, details, credit, debit, balance and reserved on margin.
        for (int c = 0; c < 7; ++c)
            cells.push_back(m_window->cell(r, c));
        return cells;
    }

    std::string totals()
    {
        std::string joined;
        // Credits, debits, closing balance and reserved, joined with a bar after each.
        for (const QLabel* label : m_window->labAccTotals)
            joined += text(label) + "|";
        return joined;
    }

    int32_t m_pick = 0;
    std::unique_ptr<frmPortfolioBankAccount> m_window;
};

using Row = std::vector<std::string>;

TEST_F(BankAccountWindowTest, ListsTheStatementAndTheRangeChangesTheTotalsButNotTheClosingBalance)
{
    statementFixture();
    auto& w = load();
    ASSERT_EQ(w.shownLineCount(), 4);
    // Row 0 holds the titles, so the four lines are rows 1 to 4, and 19 spare rows follow.
    EXPECT_EQ(w.grdAccount->rowCount(), 4 + 19) << "short statements leave room below";
    EXPECT_EQ(w.title(6), "Reserved on Margin");
    EXPECT_EQ(row(1), (Row{longDate(kDay), "Banking", "Deposit", "5000.00", "", "5000.00", ""}));
    EXPECT_EQ(row(2), (Row{longDate(kDay + 14), "BHP", "Enter Long - 1000 Share", "", "1035.00", "3965.00", ""}));
    EXPECT_EQ(row(3), (Row{longDate(kDay + 28), "BHP", "Enter Long - 500 Share", "", "50.00", "3915.00", "2000.00"}));
    EXPECT_EQ(row(4), (Row{longDate(kDay + 42), "BHP", "Income", "100.00", "5.00", "4010.00", ""}));
    // 5000 + 100 credited, 1035 + 50 + 5 debited, 4010 closing and 2000 reserved.
    EXPECT_EQ(totals(), "5100.00|1090.00|4010.00|2000.00|");
    tqtest::keepShot(w, "portfolio-account.png");

    tqtest::ScriptedMessageBox box;
    // Three OKs: no range picked yet, a reversed range, and later a cancelled end date.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    w.btnDateRange_Click();
    // kDay + 28 to kDay + 20 runs backwards and must be refused with the list left whole.
    pickRange(kDay + 28, kDay + 20);
    w.btnDateRange_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "A valid date range has not been entered.");
    EXPECT_EQ(box.messages()[1].text, "The first date must be earlier than the last date.");
    EXPECT_EQ(box.messages()[1].title, "Date Error");
    EXPECT_EQ(w.shownLineCount(), 4);

    // kDay + 20 to kDay + 42 keeps only the margin buy and the income: credits 100, debits 50 + 5
    // = 55, while the closing balance stays 4010.
    pickRange(kDay + 20, kDay + 42);
    w.btnDateRange_Click();
    EXPECT_EQ(w.shownLineCount(), 2);
    EXPECT_EQ(platform::qt::fromQString(w.btnDateRange->text()), "&Display All Records");
    EXPECT_EQ(w.cell(1, 5), "3915.00") << "the balance runs over the whole statement";
    EXPECT_EQ(totals(), "100.00|55.00|4010.00|2000.00|");
    // The adjustment is shown to three places (12.346) and added to the closing balance: 4010 +
    // 12.346 shows as 4022.35.
    w.txtBalanceAdj->setText("12.3456");
    w.txtBalanceAdj_LostFocus();
    EXPECT_EQ(text(w.txtBalanceAdj), "12.346");
    EXPECT_EQ(text(w.labAccTotals[2]), "4022.35");

    // A cancelled end date stores none, so the range cannot be toggled.
    m_pick = 0;
    // The label keeps the earlier end date, yet the range button treats the range as not entered.
    w.btnDate2_Click();
    EXPECT_EQ(text(w.labDate2), longDate(kDay + 42));
    w.btnDateRange_Click();
    EXPECT_EQ(box.messages().back().text, "A valid date range has not been entered.");
    EXPECT_TRUE(w.dateRangeShown());
}

TEST_F(BankAccountWindowTest, HeaderClicksSortAndEditStillFindsTheLine)
{
    statementFixture();
    auto& w = load();
    // The first click on the date title sorts newest first; a second returns to date order.
    w.grdAccount_HeaderClick(0);
    EXPECT_EQ(w.cell(1, 2), "Income") << "newest first";
    EXPECT_EQ(w.cell(4, 2), "Deposit");
    w.grdAccount_HeaderClick(0);
    EXPECT_EQ(w.cell(1, 2), "Deposit") << "date order again";
    w.grdAccount_HeaderClick(0);
    // After a descending date sort, a click on the symbol title sorts that column ascending,
    // putting Banking first.
    w.grdAccount_HeaderClick(1);
    EXPECT_EQ(w.cell(1, 1), "Banking") << "ascending after a descending sort";
    w.grdAccount_HeaderClick(0);
    // Column 4 (debits) does not sort, so the newest-first order from the date click stays.
    w.grdAccount_HeaderClick(4);
    EXPECT_EQ(w.cell(1, 2), "Income") << "amount headers do not sort";

    // With dates newest first the deposit is row 4; Edit must load that entry, not the fourth line
    // in date order.
    w.setCurrentRow(4);
    w.picButtonBar_MouseDown(kStrip + 5);
    ASSERT_EQ(w.entryMode(), 2);
    EXPECT_TRUE(w.picTransactions->isVisible());
    EXPECT_EQ(text(w.txtTransactionType), "Deposit");
    EXPECT_EQ(text(w.txtCredit), "5000");
    EXPECT_EQ(text(w.txtDebit), "0");
    // While the panel is open Return is disabled, so the window cannot close mid-entry.
    EXPECT_FALSE(w.btnReturn->isEnabled());
    EXPECT_TRUE(w.btnOK->isEnabled());
}

TEST_F(BankAccountWindowTest, BankEntriesAreAddedEditedAndDeletedButNoOtherLine)
{
    auto& w = load();
    tqtest::ScriptedMessageBox box;
    EXPECT_EQ(w.title(0), "") << "an empty statement clears the titles too";
    // With no lines, Edit and Delete only beep and show no message.
    w.picButtonBar_MouseDown(kStrip + 5);
    w.picButtonBar_MouseDown(2 * kStrip + 5);
    EXPECT_EQ(box.beeps(), 2);
    EXPECT_TRUE(box.messages().empty());
    // An adjustment alone sets the closing balance: 0 + 3 shows as 3.00.
    w.txtBalanceAdj->setText("3");
    w.txtBalanceAdj_LostFocus();
    EXPECT_EQ(text(w.labAccTotals[2]), "3.00");

    w.picButtonBar_MouseDown(5);
    EXPECT_EQ(text(w.labPanelTitle), "Add New Transaction");
    EXPECT_EQ(text(w.labDate3), longDate(kToday));
    tqtest::keepShot(w, "portfolio-account-entry.png");
    w.btnCancel_Click();
    // The type's leading and trailing spaces are expected trimmed before storing, and an empty
    // debit stores 0.
    enter(1, "  Opening deposit ", "1000", "");
    enter(1, "Withdrawal", "", "200", kToday - 5);
    ASSERT_EQ(w.shownLineCount(), 2);
    // Dated five days before the deposit, the withdrawal is listed first and its balance is -200.
    EXPECT_EQ(row(1), (Row{longDate(kToday - 5), "Banking", "Withdrawal", "", "200.00", "-200.00", ""}));
    EXPECT_EQ(tableDump("tblBankings"), "1|45000|Opening deposit|1000|0|||\n2|44995|Withdrawal|0|200|||\n");

    w.setCurrentRow(2);
    // Editing changes the stored entry in place: the row's debit becomes 50 and no line is added.
    enter(2, "Opening deposit", "1000", "50");
    EXPECT_EQ(w.cell(2, 4), "50.00");
    EXPECT_EQ(w.statementLineCount(), 2);

    // A parcel dated kToday - 1 falls between the two entries, so after reloading it is row 2, and
    // both Edit and Delete refuse it with a message.
    parcel({.purchased = kToday - 1});
    w.GetData();
    w.setCurrentRow(2);
    box.answer(platform::IDOK).answer(platform::IDOK);
    w.picButtonBar_MouseDown(kStrip + 5);
    w.picButtonBar_MouseDown(2 * kStrip + 5);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "You can not edit this transaction on this screen.");
    EXPECT_EQ(box.messages()[0].title, "Edit Error");
    EXPECT_EQ(box.messages()[1].text, "You can not delete this transaction on this screen.");
    EXPECT_EQ(box.messages()[1].title, "Delete Error");

    // Delete asks; No keeps the entry. The highest ID deleted is given again.
    box.clear();
    box.answer(platform::IDNO).answer(platform::IDYES);
    // Row 1 is the withdrawal, ID 2; the first delete is answered No, the second Yes.
    w.setCurrentRow(1);
    w.picButtonBar_MouseDown(2 * kStrip + 5);
    EXPECT_EQ(w.shownLineCount(), 3);
    w.picButtonBar_MouseDown(2 * kStrip + 5);
    EXPECT_EQ(box.messages().back().text, "About to delete this transaction. Continue?");
    EXPECT_EQ(box.messages().back().title, "Delete Record");
    EXPECT_EQ(w.shownLineCount(), 2);
    enter(1, "Again", "5", "");
    // The new entry takes ID 2 again, one above the highest remaining ID.
    EXPECT_EQ(database().openRecordset("Select Max(ID) As Highest From tblBankings")->field("Highest").toInt(), 2);
}

TEST_F(BankAccountWindowTest, DetailsAdjustmentAndNotesAreStoredByReturnAndReloaded)
{
    auto& w = load();
    // The fourth detail is 35 characters; 30 of them are expected stored and shown again.
    const std::array<std::string, 4> details = {"Big Bank", "062-000", "1234 5678", std::string(35, 'N')};
    for (std::size_t i = 0; i < 4; ++i)
        w.txtAccountDetails[i]->setText(QString::fromStdString(details[i]));
    w.txtBalanceAdj->setText("12.3456");
    w.txtBalanceAdj_LostFocus();
    w.btnAccNotes_Click();
    EXPECT_TRUE(w.picNotes->isVisible());
    EXPECT_FALSE(w.btnReturn->isEnabled());
    EXPECT_TRUE(w.btnCloseNotes->isEnabled());
    tqtest::keepShot(w, "portfolio-account-notes.png");
    w.txtPortfolioNotes->setPlainText("  Reconcile in July. ");
    // Closing the notes trims them and enables Return again.
    w.btnCloseNotes_Click();
    EXPECT_EQ(w.accountNotes(), "Reconcile in July.");
    EXPECT_TRUE(w.btnReturn->isEnabled());

    // A stored bank entry rebuilds the statement and reloads what was stored.
    enter(1, "Deposit", "10", "");
    EXPECT_EQ(text(w.txtAccountDetails[0]), "");
    EXPECT_EQ(w.accountNotes(), "");
    for (std::size_t i = 0; i < 4; ++i)
        w.txtAccountDetails[i]->setText(QString::fromStdString(details[i]));
    w.txtBalanceAdj->setText("12.3456");
    w.txtBalanceAdj_LostFocus();
    w.btnAccNotes_Click();
    w.txtPortfolioNotes->setPlainText("Reconcile in July.");
    w.btnCloseNotes_Click();
    w.btnReturn->click();
    EXPECT_FALSE(w.isVisible());
    // One row of details, the adjustment as shown (12.346) and the trimmed notes.
    EXPECT_EQ(tableDump("tblAccountDetails"),
              "1|Big Bank|062-000|1234 5678|" + std::string(30, 'N') + "|12.346|Reconcile in July.|\n");

    auto& again = load();
    EXPECT_EQ(text(again.txtAccountDetails[3]), std::string(30, 'N'));
    // On reload the adjustment is shown to two places, and the closing balance is the 10 deposit
    // plus 12.346, 22.35.
    EXPECT_EQ(text(again.txtBalanceAdj), "12.35");
    EXPECT_EQ(text(again.labAccTotals[2]), "22.35");
    again.btnAccNotes_Click();
    EXPECT_EQ(platform::qt::fromQString(again.txtPortfolioNotes->toPlainText()), "Reconcile in July.");
}

// A credit, debit or balance adjustment pasted as "12,50" or "1,234.50" is
// refused by its box, which keeps the text for the user to put right, and
// nothing is stored; it is never read by its first digits (12 or 1).
TEST_F(BankAccountWindowTest, AnAmountThatIsNoNumberIsRefusedByItsBoxAndNothingIsStored)
{
    auto& w = load();
    tqtest::ScriptedMessageBox box;
    namespace user = tqtest::userinput;
    // Button 1's strip begins at x = 0, so a click at 5 opens the add panel.
    user::click(w.picButtonBar, QPoint(5, 5)); // Add Record
    user::type(w.txtTransactionType, "Deposit");
    const struct {
        const char* credit;
        const char* debit;
        QLineEdit* refused;
        const char* message;
    } rows[] = {
        {"12,50", "", w.txtCredit, "The Credit ($) \"12,50\" is not a number."},
        {"", "1,234.50", w.txtDebit, "The Debit ($) \"1,234.50\" is not a number."},
        {"10", "12abc", w.txtDebit, "The Debit ($) \"12abc\" is not a number."},
    };
    for (const auto& row : rows) {
        paste(w.txtCredit, row.credit);
        paste(w.txtDebit, row.debit);
        box.answer(platform::IDOK);
        user::click(w.btnOK);
        ASSERT_EQ(box.messages().size(), 1u) << row.message;
        EXPECT_EQ(box.messages()[0].text, row.message);
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        EXPECT_TRUE(w.picTransactions->isVisible()) << row.message;
        // Focus goes back to the refused box with all its text selected, ready to be typed over.
        EXPECT_EQ(w.focusWidget(), row.refused) << row.message;
        EXPECT_EQ(row.refused->selectedText(), row.refused->text()) << row.message;
        EXPECT_EQ(tableDump("tblBankings"), "") << row.message;
        box.clear();
    }
    paste(w.txtCredit, "12.50");
    paste(w.txtDebit, "");
    user::click(w.btnOK);
    EXPECT_TRUE(box.messages().empty());
    // After the refusals a plain 12.50 is stored as 12.5, as entry ID 1.
    EXPECT_EQ(tableDump("tblBankings"), "1|45000|Deposit|12.5|0|||\n");

    // The adjustment stays as pasted on leaving, adds nothing to the
    // closing balance, and Return names it instead of storing 1.
    paste(w.txtBalanceAdj, "1,5");
    EXPECT_EQ(text(w.txtBalanceAdj), "1,5");
    // The refused adjustment adds nothing, so the closing balance is the 12.50 deposit alone.
    EXPECT_EQ(text(w.labAccTotals[2]), "12.50");
    box.answer(platform::IDOK);
    user::click(w.btnReturn);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The Balance Adjustment \"1,5\" is not a number.");
    EXPECT_EQ(box.messages()[0].title, "Input Error");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.focusWidget(), w.txtBalanceAdj);
    EXPECT_EQ(tableDump("tblAccountDetails"), "");
    tqtest::keepShot(w, "portfolio-account-adjustment-refused.png");
    paste(w.txtBalanceAdj, "1.5");
    // A valid 1.5 is added at once: 12.50 + 1.5 = 14.00, and Return stores it.
    EXPECT_EQ(text(w.labAccTotals[2]), "14.00");
    user::click(w.btnReturn);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(tableDump("tblAccountDetails"), "1|||||1.5||\n");
}

class StatementPrintTest : public BankAccountWindowTest {
protected:
    StatementPrintTest()
    {
        // While m_devices lives, every print job goes to a recording device writing into m_log,
        // shared so the device and the test see the same log.
        m_devices = std::make_unique<print::ScopedPrintDeviceFactory>(
            [log = m_log] { return std::make_unique<printtest::RecordingDevice>(log); });
    }

    std::shared_ptr<printtest::PrintLog> m_log = std::make_shared<printtest::PrintLog>();
    std::unique_ptr<print::ScopedPrintDeviceFactory> m_devices;
};

TEST_F(StatementPrintTest, PrintsInPortraitWithDetailsAdjustmentAndTotalsWithoutAPreview)
{
    statementFixture();
    auto& w = load();
    w.labPortfolioName->setText("TEST.TWP");
    w.txtAccountDetails[0]->setText("Big Bank");
    // Landscape is set first to show that the statement prints in portrait whatever the printer
    // was left in.
    print::printer().SetLandscape(true);
    w.btnPrint_Click(); // a preview would wait for the user here

    EXPECT_FALSE(m_log->landscape);
    EXPECT_EQ(m_log->jobs, 1);
    EXPECT_EQ(m_log->pages, 1);
    for (const char* expected : {"Account Statement for TEST.TWP", "Report printed on 15-Mar-2023", "Institution:",
                                 "Big Bank", "BSB Number:", "Transaction", "on Margin", "Enter Long - 1000 Share",
                                 "Adjustment", "0.00", "TOTALS", "5100.00", "1090.00", "4010.00", "2000.00"})
        EXPECT_TRUE(m_log->find(expected)) << expected;
    EXPECT_TRUE(m_log->find("Account Statement for TEST.TWP")->font.Bold);
    // Smaller y is higher on the page, so the bank details are drawn above the first line.
    EXPECT_LT(m_log->find("Big Bank")->y, m_log->find("Deposit")->y) << "the details come first";
}

TEST_F(StatementPrintTest, FurtherPagesEndWithThePrintedOnLineAndRepeatTheHeadings)
{
    // 120 entries, one a day, fill more than one page.
    for (int i = 1; i <= 120; ++i)
        bank(i, static_cast<double>(kDay + i), "Entry " + std::to_string(i), 1, 0);
    auto& w = load();
    w.btnPrint_Click();
    ASSERT_GE(m_log->pages, 2);
    const auto second = m_log->textsOn(2);
    auto onSecond = [&](const std::string& t) {
        return std::any_of(second.begin(), second.end(), [&](const printtest::DrawnText& d) { return d.text == t; });
    };
    EXPECT_TRUE(onSecond("Report printed on 15-Mar-2023"));
    EXPECT_TRUE(onSecond("Credits"));
    // Only the first page carries the bank details; later pages repeat the column titles and end
    // with the printed-on line.
    EXPECT_FALSE(onSecond("Institution:"));
    EXPECT_LT(m_log->find("Report printed on 15-Mar-2023", 1)->y, m_log->find("Institution:", 1)->y)
        << "the first page has the line at its top, not at its foot";
}

TEST_F(BankAccountWindowTest, ExportWritesTheListedLinesWhole)
{
    statementFixture();
    auto& w = load();
    w.labPortfolioName->setText("TEST.TWP");
    tqtest::ScriptedMessageBox box;
    tqtest::ScriptedDialogs dialogs;
    tqtest::TempDir folder;
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    // The first export is cancelled; the second is saved as x.txt but written as x.CSV.
    dialogs.answerSave(std::nullopt).answerSave(folder.file("x.txt"));
    w.picButtonBar_MouseDown(3 * kStrip + 5);
    EXPECT_TRUE(box.messages().empty()) << "a cancel ends quietly";
    w.picButtonBar_MouseDown(3 * kStrip + 5);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The file has been saved.");
    EXPECT_EQ(box.messages()[0].title, "Save File");
    EXPECT_EQ(dialogs.fileRequests()[0].title, "Export Account Statement");
    EXPECT_EQ(folder.read("x.CSV"),
              "Account Statement for TEST.TWP\r\n"
              "Date,Symbol,Transaction Details,Credits,Debits,Balance,Reserved on Margin\r\n" +
                  longDate(kDay) + ",Banking,Deposit,5000.00,,5000.00\r\n" + longDate(kDay + 14) +
                  ",BHP,Enter Long - 1000 Share,,1035.00,3965.00\r\n" + longDate(kDay + 28) +
                  ",BHP,Enter Long - 500 Share,,50.00,3915.00,2000.00\r\n" + longDate(kDay + 42) +
                  ",BHP,Income,100.00,5.00,4010.00\r\n");

    // A range without lines writes the title and the column titles; a file
    // that cannot be written is reported and leaves nothing behind.
    pickRange(kDay + 1, kDay + 2);
    w.btnDateRange_Click();
    ASSERT_EQ(w.shownLineCount(), 0);
    // The second file sits in a folder that does not exist, so it cannot be written.
    dialogs.answerSave(folder.file("empty")).answerSave(folder.file("missing/y.csv"));
    w.ExportAccountStatement();
    EXPECT_EQ(folder.read("empty.CSV"), "Account Statement for TEST.TWP\r\n"
                                        "Date,Symbol,Transaction Details,Credits,Debits,Balance,Reserved on Margin\r\n");
    w.ExportAccountStatement();
    // The message names the file with the .CSV extension it would have had.
    EXPECT_EQ(box.messages().back().text, "The account statement could not be saved to " + folder.file("missing/y.CSV") + ".");
    EXPECT_FALSE(platform::fileExists(folder.file("missing/y.CSV")));
}

// A transaction text with a comma or a quote is one field of its line.
TEST_F(BankAccountWindowTest, ATransactionTextWithACommaStaysOneFieldOfTheExport)
{
    bank(1, static_cast<double>(kDay), "Deposit, \"cash\"", 5000, 0);
    auto& w = load();
    w.labPortfolioName->setText("TEST.TWP");
    tqtest::ScriptedMessageBox box;
    tqtest::ScriptedDialogs dialogs;
    tqtest::TempDir folder;
    box.answer(platform::IDOK);
    dialogs.answerSave(folder.file("x.CSV"));
    w.picButtonBar_MouseDown(3 * kStrip + 5);
    ASSERT_EQ(box.messages().size(), 1u);
    // The whole text is quoted and each quote inside it doubled.
    const std::string line = longDate(kDay) + ",Banking,\"Deposit, \"\"cash\"\"\",5000.00,,5000.00";
    EXPECT_EQ(folder.read("x.CSV"), "Account Statement for TEST.TWP\r\n"
                                    "Date,Symbol,Transaction Details,Credits,Debits,Balance,Reserved on Margin\r\n" +
                                        line + "\r\n");
}

// Exported as "STMT" beside stmt.CSV, the statement goes into stmt.CSV,
// the file the question names, on Yes; No keeps it and shows the dialog
// again. The folder holds the one file.
TEST_F(BankAccountWindowTest, AStatementExportedInOtherLettersReplacesTheFileNamed)
{
    statementFixture();
    auto& w = load();
    tqtest::TempDir folder;
    // No first, then Yes, each starting from a stmt.CSV holding "old".
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        folder.write("stmt.CSV", "old");
        tqtest::ScriptedMessageBox box;
        tqtest::ScriptedDialogs dialogs;
        tqtest::answerSaveAndReplace(dialogs, box, folder.file("STMT"), answer);
        if (answer == platform::IDYES)
            box.answer(platform::IDOK);
        // The click at 266 hits the fourth strip, Export.
        tqtest::userinput::click(w.picButtonBar, QPoint(3 * kStrip + 5, 5));
        ASSERT_FALSE(box.messages().empty());
        EXPECT_EQ(box.messages()[0].text, "stmt.CSV already exists.\r\nDo you want to replace it?");
        EXPECT_EQ(box.messages()[0].title, "Export Account Statement");
        // Either way the folder holds only stmt.CSV: no file named STMT is made beside it.
        EXPECT_EQ(platform::paths::list(folder.path(), "*"), std::vector<std::string>{"stmt.CSV"});
        if (answer == platform::IDYES) {
            ASSERT_EQ(box.messages().size(), 2u);
            EXPECT_EQ(box.messages()[1].text, "The file has been saved.");
            // On Yes the statement replaces the old text; on No "old" is kept.
            EXPECT_EQ(folder.read("stmt.CSV").rfind("Account Statement for ", 0), 0u);
        } else {
            EXPECT_EQ(folder.read("stmt.CSV"), "old");
        }
    }
}

TEST_F(BankAccountWindowTest, ThePortfolioWindowsAccountStatementItemOpensIt)
{
    frmPortfolioMainStartup main;
    // The main window sets its hook for showing the bank account window.
    EXPECT_TRUE(static_cast<bool>(main.ShowBankAccount));
}

} // namespace
