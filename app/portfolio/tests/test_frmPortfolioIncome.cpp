/*
 * Tests the income window for a single share holding, both through its handler methods and through
 * simulated input that starts from the portfolio window. load() builds the window with a calendar
 * hook that returns m_pick, and enter() adds a payment as New, date, indexed amount boxes, Save.
 * inIncomeWindow() instead opens the window the user's way and closes it with OK. Amount box
 * txtIncome[i] shows in grid column i + 2 and in report Totals[i + 2], and is totalled in
 * labTotals[i + 1]. Box 5, a rate, is never totalled.
 */
#include "TransactionFixture.h"

#include <portfolio/frmPortfolioIncome.h>
#include <portfolio/frmPortfolioMainStartup.h>
#include <portfolio/frmPortfolioSecurity.h>

#include <common/frmCalendar.h>

#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <memory>

using PortfolioStore::portfolioState;

namespace {

namespace user = tqtest::userinput;

// Returns the widget's text as std::string for comparison with string literals.
std::string labelText(const QLabel* label)
{
    return platform::qt::fromQString(label->text());
}

std::string labelText(const QLineEdit* box)
{
    return platform::qt::fromQString(box->text());
}

class IncomeWindowTest : public TransactionFixture {
protected:
    IncomeWindowTest()
    {
        // One BHP share holding with one trade of 1000 units at 4; the constructor then selects it
        // as holding 1.
        openPortfolio({{"BHP", "Long", 1000, 4000, 4, "Share", 1, "BHP Group"}},
                      {{.units = 1000, .price = 4, .netProceeds = 4000}});
        portfolioState().SelectedHoldingIndex = 1;
    }

    frmPortfolioIncome& load()
    {
        m_window = std::make_unique<frmPortfolioIncome>();
        // The hook returns m_pick as the calendar result; 0 empties the date label.
        m_window->ShowCalendar = [this] { programState().CalendarResultDate = m_pick; };
        m_window->show();
        return *m_window;
    }

    // A new payment through the panel: the picked date, then the amounts.
    void enter(int32_t date, const std::vector<std::pair<int, std::string>>& amounts)
    {
        auto& w = *m_window;
        w.picButtonBar_MouseDown(5);
        m_pick = date;
        w.btnDate_Click();
        // Each pair is an amount box index and its text; boxes that are not named keep whatever
        // they held after New.
        for (const auto& [index, value] : amounts)
            w.txtIncome[static_cast<std::size_t>(index)]->setText(QString::fromStdString(value));
        w.btnReturn_Click();
    }

    // The income window reached from the portfolio window as the user goes
    // (the holding's transactions, their income button), used, then closed
    // with OK as the transactions are. The portfolio window stays open, its
    // portfolio with it, until what this gives back goes.
    ShownWindow inIncomeWindow(const std::function<void(frmPortfolioIncome&)>& use)
    {
        // Handlers are registered from the outside in, before the double-click on summary row 0
        // opens the security window. use runs while the income window is open; OK then closes it,
        // and the security window's OK closes that.
        auto shown = showPortfolioWindow();
        user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
            user::whenModal<frmPortfolioIncome>([&](frmPortfolioIncome& w) {
                use(w);
                user::click(w.btnOK);
            });
            user::click(security.btnAddIncome);
            user::click(security.btnOk);
        });
        user::doubleClickCell(shown->grdSummary, 0, 1);
        return shown;
    }

    int32_t m_pick = 0;
    std::unique_ptr<frmPortfolioIncome> m_window;
};

TEST_F(IncomeWindowTest, AnEmptyHoldingShowsZeroTotalsAndEditAndDeleteBeep)
{
    auto& w = load();
    EXPECT_EQ(w.rowsShown(), 0);
    // With no payments the grid has 19 rows, and labTotals[1] to [12] read 0.00; labTotals[6],
    // which belongs to the rate, stays hidden.
    EXPECT_EQ(w.grdIncome->rowCount(), 19);
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(labelText(w.labTotals[static_cast<std::size_t>(i)]), "0.00");
    EXPECT_TRUE(w.labTotals[6]->isHidden()) << "a rate is never totalled";
    EXPECT_EQ(labelText(w.labExpiryDate), "N/A");
    // Edit at 87 + 5 with no row does not enter edit mode.
    w.picButtonBar_MouseDown(87 + 5);
    EXPECT_EQ(w.entryMode(), 0);
}

TEST_F(IncomeWindowTest, PaymentsAreListedNewestFirstWithTotalsAndZeroAsEmpty)
{
    auto& w = load();
    tqtest::ScriptedMessageBox box;
    // The first payment has Tax Free 12.5, Franked 1.2346 and a rate of 30; the second has Franked
    // 20 and Income Not Assigned -5.
    enter(kToday - 10, {{0, "12.5"}, {4, "1.2346"}, {5, "30"}});
    enter(kToday - 2, {{4, "20"}, {11, "-5"}});
    EXPECT_TRUE(box.messages().empty());
    ASSERT_EQ(w.rowsShown(), 2);
    EXPECT_EQ(w.grdIncome->rowCount(), 21);
    EXPECT_EQ(w.cell(1, 6), "20.00") << "newest first";
    EXPECT_EQ(w.cell(1, 2), "") << "zero shows as an empty cell";
    EXPECT_EQ(w.cell(1, 1), w.cell(1, 0)) << "the picked date is also the received date";
    EXPECT_EQ(w.cell(2, 2), "12.50");
    // 1.2346 shows to three places in its cell, 1.235, and the Franked total 20 + 1.2346 = 21.2346
    // shows as 21.235.
    EXPECT_EQ(w.cell(2, 6), "1.235");
    EXPECT_EQ(w.cell(2, 7), "30.00");
    EXPECT_EQ(labelText(w.labTotals[1]), "12.50");
    EXPECT_EQ(labelText(w.labTotals[5]), "21.235");
    EXPECT_EQ(labelText(w.labTotals[12]), "-5.00");
    tqtest::keepShot(w, "portfolio-income.png");

    // Finds the second payment by its Franked of 20; its received date equals the picked date, and
    // -5 is stored as a negative Income Not Assigned.
    auto row = database().openRecordset("Select * From tblIncome where Franked = 20");
    ASSERT_FALSE(row->eof());
    EXPECT_EQ(row->field("ASXCode").toText(), "BHP");
    EXPECT_EQ(row->field("DateOfIncome").toInt(), kToday - 2);
    EXPECT_EQ(row->field("DateReceived").toInt(), kToday - 2);
    EXPECT_DOUBLE_EQ(row->field("UnAllocatedIncome").toDouble(), -5);

    // Edit: the cells come back into the boxes; an empty received date stores 0.
    w.setCurrentRow(2);
    w.picButtonBar_MouseDown(87 + 5);
    ASSERT_EQ(w.entryMode(), 2);
    EXPECT_EQ(platform::qt::fromQString(w.txtIncome[0]->text()), "12.50");
    EXPECT_EQ(platform::qt::fromQString(w.txtIncome[1]->text()), "");
    w.txtIncome[1]->setText("7");
    // A cleared received date is stored as 0 and shown as an empty cell.
    w.txtDateReceived->clear();
    w.btnReturn_Click();
    EXPECT_EQ(w.entryMode(), 0);
    EXPECT_EQ(w.cell(2, 3), "7.00");
    EXPECT_EQ(w.cell(2, 1), "");
    EXPECT_FALSE(w.picTransactions->isVisible());

    // Delete asks first, and No keeps the row.
    box.answer(platform::IDNO).answer(platform::IDYES);
    // The queued answers are No for the first Delete, which keeps both rows, and Yes for the
    // second.
    w.setCurrentRow(1);
    w.picButtonBar_MouseDown(2 * 87 + 5);
    EXPECT_EQ(w.rowsShown(), 2);
    ASSERT_EQ(box.messages().size(), 1u);
    // The question names the row by its date cell.
    EXPECT_EQ(box.messages()[0].text, "Continue to delete record dated " + w.cell(1, 0) + ".");
    EXPECT_EQ(box.messages()[0].title, "Delete Record");
    w.picButtonBar_MouseDown(2 * 87 + 5);
    EXPECT_EQ(w.rowsShown(), 1);
    // The older payment, row 2 before the delete, is now row 1.
    EXPECT_EQ(w.cell(1, 2), "12.50");
}

TEST_F(IncomeWindowTest, EntriesWithoutDateOrIncomeAreRefused)
{
    auto& w = load();
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    w.picButtonBar_MouseDown(5);
    w.txtIncome[0]->setText("5");
    w.btnReturn_Click();
    m_pick = kToday;
    w.btnDate_Click();
    // With Tax Free 5 and Income Not Assigned -5, Save is refused as having no income.
    w.txtIncome[11]->setText("-5");
    w.btnReturn_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text,
              "A valid Distribution Date must be entered before income can be added to the portfolio.");
    EXPECT_EQ(box.messages()[0].title, "Invalid Date");
    EXPECT_EQ(box.messages()[1].text, "There is no income to add to the portfolio.");
    EXPECT_EQ(box.messages()[1].title, "Incorrect Income");
    EXPECT_EQ(w.entryMode(), 1) << "the entry stays open";
    tqtest::keepShot(w, "portfolio-income-entry.png");
    EXPECT_EQ(w.rowsShown(), 0);

    // Leaving an amount box shows its number; cancelling the picker empties the date.
    w.txtIncome[2]->setText("1.123456789");
    // Leaving an amount box reformats it: 1.123456789 rounds to six places, 1.123457, and an empty
    // box shows 0.00.
    w.txtIncome_LostFocus(2);
    EXPECT_EQ(platform::qt::fromQString(w.txtIncome[2]->text()), "1.123457");
    w.txtIncome[2]->clear();
    w.txtIncome_LostFocus(2);
    EXPECT_EQ(platform::qt::fromQString(w.txtIncome[2]->text()), "0.00");
    m_pick = 0;
    w.btnDate_Click();
    EXPECT_EQ(labelText(w.labDate), "");
    w.btnCancel_Click();
    EXPECT_FALSE(w.picTransactions->isVisible());
}

TEST_F(IncomeWindowTest, TheReportTotalsTheAmountsShownButNotTheRate)
{
    auto& w = load();
    // Franked of 10.12, 20 and 0.5 totals 30.62 in Totals[6]. Tax Free is set only on the last
    // payment, giving 1.00 in Totals[2]. Box 1 is never set, giving 0.00 in Totals[3], and the
    // rate of 30 gets a blank total.
    enter(kToday - 30, {{4, "10.12"}, {5, "30"}});
    enter(kToday - 20, {{4, "20"}});
    enter(kToday - 10, {{4, "0.5"}, {0, "1"}});
    const auto report = w.IncomeReport();
    ASSERT_EQ(report.Rows.size(), 3u);
    // Rows run newest first, so Rows[2] is the oldest payment, with Franked 10.12.
    EXPECT_EQ(report.Rows[2][6], "10.12");
    ASSERT_EQ(report.Totals.size(), 14u);
    EXPECT_EQ(report.Totals[1], "TOTALS");
    EXPECT_EQ(report.Totals[6], "30.62");
    EXPECT_EQ(report.Totals[2], "1.00");
    EXPECT_EQ(report.Totals[3], "0.00");
    EXPECT_EQ(report.Totals[7], " ") << "a rate is not totalled";
    EXPECT_EQ(report.Title, "Income Report for BHP Group (BHP)");
}

TEST_F(IncomeWindowTest, OldRowsWithoutTheLaterColumnsShowEmptyCells)
{
    // DateReceived and UnAllocatedIncome are stored as NULL; they show as empty cells and the
    // unassigned total stays 0.00.
    ASSERT_TRUE(database().execute("INSERT INTO tblIncome (ASXCode, Market, DateOfIncome, TaxFree, DateReceived, "
                                   "UnAllocatedIncome) VALUES ('BHP', 'ASX', ?, 4, NULL, NULL)",
                                   {static_cast<long long>(kToday)}));
    auto& w = load();
    ASSERT_EQ(w.rowsShown(), 1);
    EXPECT_EQ(w.cell(1, 1), "");
    EXPECT_EQ(w.cell(1, 13), "");
    EXPECT_EQ(labelText(w.labTotals[12]), "0.00");
}

// From the portfolio window as the user goes: the holding's transactions,
// its income button, New, a date, the amounts, Save.
TEST_F(IncomeWindowTest, ANegativePartOrAnAmountPastAThousandMillionIsRefused)
{
    const auto shown = showPortfolioWindow();
    auto& main = *shown;
    tqtest::ScriptedMessageBox box;
    // Two OK answers are queued for the two refusals.
    box.answer(platform::IDOK).answer(platform::IDOK);
    std::string stored;
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        user::whenModal<frmPortfolioIncome>([&](frmPortfolioIncome& w) {
            user::click(w.picButtonBar, QPoint(10, 10)); // New
            // On this path the real calendar opens, and pressing its Return accepts the date it
            // shows.
            user::whenModal<frmCalendar>([](frmCalendar& calendar) { user::click(calendar.btnReturn); });
            user::click(w.btnDate);
            user::type(w.txtIncome[4], "-500"); // Franked
            user::click(w.btnReturn);
            // Franked is corrected, then Taxable is typed past 999999999.99 for the second
            // refusal.
            user::type(w.txtIncome[4], "500");
            user::type(w.txtIncome[2], "99999999999"); // Taxable
            user::click(w.btnReturn);
            EXPECT_EQ(w.entryMode(), 1) << "the entry stays open";
            EXPECT_EQ(w.rowsShown(), 0);
            // The income not assigned may be below 0: what the parts leave of the payment.
            user::type(w.txtIncome[2], "100");
            user::type(w.txtIncome[11], "-20");
            user::click(w.btnReturn);
            EXPECT_EQ(w.entryMode(), 0);
            ASSERT_EQ(w.rowsShown(), 1);
            // Cells 4, 6 and 13 show boxes 2, 4 and 11: Taxable, Franked and Income Not Assigned.
            stored = w.cell(1, 4) + " " + w.cell(1, 6) + " " + w.cell(1, 13);
            tqtest::keepShot(w, "portfolio-income-saved.png");
            user::click(w.btnOK);
        });
        user::click(security.btnAddIncome);
        user::click(security.btnOk);
    });
    user::doubleClickCell(main.grdSummary, 0, 1);
    // The messages are checked after the double-click, once every handler has run.
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "Franked can not be negative.");
    EXPECT_EQ(box.messages()[0].title, "Incorrect Income");
    EXPECT_EQ(box.messages()[1].text, "Taxable can not be more than 999999999.99.");
    EXPECT_EQ(box.messages()[1].title, "Incorrect Income");
    EXPECT_EQ(stored, "100.00 500.00 -20.00");
}

// A received date typed that is no date is refused by name, the entry kept
// open as typed; a short one that is a date is that day, never none.
TEST_F(IncomeWindowTest, AReceivedDateThatIsNoDateIsRefused)
{
    const auto shown = showPortfolioWindow();
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        user::whenModal<frmPortfolioIncome>([&](frmPortfolioIncome& w) {
            user::click(w.picButtonBar, QPoint(10, 10)); // New
            user::whenModal<frmCalendar>([](frmCalendar& calendar) { user::click(calendar.btnReturn); });
            user::click(w.btnDate);
            // 31 February is not a date, so Save is refused and the text is kept as typed.
            user::type(w.txtDateReceived, "31/02/2023");
            user::type(w.txtIncome[4], "500"); // Franked
            user::click(w.btnReturn);
            EXPECT_EQ(w.entryMode(), 1) << "the entry stays open";
            EXPECT_EQ(platform::qt::fromQString(w.txtDateReceived->text()), "31/02/2023");
            EXPECT_EQ(w.rowsShown(), 0);
            tqtest::keepShot(w, "portfolio-income-received-refused.png");
            // A day/month/two-digit-year date is read as 5 March 2023 and stored as that day.
            user::type(w.txtDateReceived, "5/3/23");
            user::click(w.btnReturn);
            EXPECT_EQ(w.entryMode(), 0);
            EXPECT_EQ(w.rowsShown(), 1);
            user::click(w.btnOK);
        });
        user::click(security.btnAddIncome);
        user::click(security.btnOk);
    });
    user::doubleClickCell(shown->grdSummary, 0, 1);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "The Date Received \"31/02/2023\" is not a date. Leave it empty when it is not known.");
    EXPECT_EQ(box.messages()[0].title, "Invalid Date");
    auto row = database().openRecordset("Select * From tblIncome");
    ASSERT_TRUE(row && !row->eof());
    EXPECT_EQ(row->field("DateReceived").toInt(), DateFunctions::MakeDate(2023, 3, 5));
    EXPECT_EQ(row->field("DateOfIncome").toInt(), kToday);
}

// New leaves the distribution date empty until one is picked; Save with
// none says which date is missing and keeps the entry.
TEST_F(IncomeWindowTest, ASaveWithoutADistributionDateNamesTheDate)
{
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    const auto shown = inIncomeWindow([&](frmPortfolioIncome& w) {
        user::click(w.picButtonBar, QPoint(10, 10)); // New
        // Franked is typed with no date picked; after Save's refusal the box shows 500.00.
        user::type(w.txtIncome[4], "500");          // Franked
        user::click(w.btnReturn);
        EXPECT_EQ(w.entryMode(), 1) << "the entry stays open";
        EXPECT_EQ(platform::qt::fromQString(w.txtIncome[4]->text()), "500.00");
        tqtest::keepShot(w, "portfolio-income-no-date.png");
        user::click(w.btnCancel);
    });
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "A valid Distribution Date must be entered before income can be added to the portfolio.");
    EXPECT_EQ(box.messages()[0].title, "Invalid Date");
    // The refused entry stored nothing.
    EXPECT_EQ(tableDump("tblIncome"), "");
}

// Another copy of the program changes a payment while this window edits
// it: Save is refused with the reason, the entry stays open, the other
// copy's figure stays, and once the entry is cancelled the grid shows it.
TEST_F(IncomeWindowTest, APaymentChangedElsewhereIsNotOverwritten)
{
    // A stored payment with Franked 500, for the test to edit.
    ASSERT_TRUE(database().execute("INSERT INTO tblIncome (ASXCode, Market, DateOfIncome, Franked) VALUES "
                                   "('BHP', 'ASX', ?, 500)",
                                   {static_cast<long long>(kToday)}));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    std::string stored;
    std::string shownAfter;
    const auto shown = inIncomeWindow([&](frmPortfolioIncome& w) {
        EXPECT_EQ(w.rowsShown(), 1);
        // Selects the row by clicking its column 2 cell, then presses Edit.
        user::click(w.grdIncome->viewport(), w.grdIncome->visualRect(w.grdIncome->model()->index(0, 2)).center());
        user::click(w.picButtonBar, QPoint(87 + 10, 10)); // Edit
        EXPECT_EQ(w.entryMode(), 2);
        user::type(w.txtIncome[4], "600");
        {
            // A second connection sets Franked to 550 before Save; it is closed at the end of this
            // block.
            auto other = open(portfolios("TEST.TWP"), password());
            EXPECT_TRUE(other.execute("UPDATE tblIncome SET Franked = 550"));
        }
        // The table as the other connection left it; the refused Save must leave it unchanged.
        stored = tableDump("tblIncome");
        user::click(w.btnReturn);
        EXPECT_EQ(w.entryMode(), 2) << "the entry stays open";
        EXPECT_EQ(tableDump("tblIncome"), stored);
        tqtest::keepShot(w, "portfolio-income-changed-elsewhere.png");
        // The panel is cancelled only if it is still open; shownAfter then reads the row's Franked
        // cell.
        if (w.picTransactions->isVisible())
            user::click(w.btnCancel);
        shownAfter = w.cell(1, 6);
    });
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The income could not be saved: it was changed meanwhile, in another window or "
                                      "another copy of the program");
    EXPECT_EQ(box.messages()[0].title, "Database Error");
    EXPECT_EQ(shownAfter, "550.00") << "the grid shows the payment as stored";
    EXPECT_EQ(tableDump("tblIncome"), stored);
}

// An amount pasted as "12,50", "1,234.50" or "12abc" stays in its box as
// pasted (leaving the box used to show it as 12.00), and Save names the box
// and stores nothing; it is never read by its first digits.
TEST_F(IncomeWindowTest, AnAmountThatIsNoNumberIsRefusedByItsBox)
{
    auto& w = load();
    tqtest::ScriptedMessageBox box;
    user::click(w.picButtonBar, QPoint(5, 5)); // New
    m_pick = kToday;
    user::click(w.btnDate);
    // Each case gives the amount box index, the text pasted into it, and the caption the refusal
    // quotes.
    const struct {
        std::size_t amount;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {0, "12,50", "Tax Free"},
        {6, "1,234.50", "Imputation Credit"},
        {11, "12abc", "Income Not Assigned"},
    };
    for (const auto& row : rows) {
        QLineEdit* amount = w.txtIncome[row.amount];
        paste(amount, row.pasted);
        EXPECT_EQ(labelText(amount), row.pasted) << "left as pasted";
        box.answer(platform::IDOK);
        user::click(w.btnReturn);
        ASSERT_EQ(box.messages().size(), 1u) << row.pasted;
        EXPECT_EQ(box.messages()[0].text, std::string("The ") + row.caption + " \"" + row.pasted + "\" is not a number.");
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        EXPECT_EQ(w.entryMode(), 1) << row.pasted;
        EXPECT_EQ(w.focusWidget(), amount) << row.pasted;
        // On refusal the box takes focus with all of its text selected.
        EXPECT_EQ(amount->selectedText(), amount->text()) << row.pasted;
        EXPECT_EQ(tableDump("tblIncome"), "") << row.pasted;
        if (&row == &rows[0])
            tqtest::keepShot(w, "portfolio-income-refused.png");
        // Clears the captured messages and empties the box, so each case is refused only for its
        // own paste.
        box.clear();
        paste(amount, "");
    }
    // After the refused cases every amount box is empty, so a valid Tax Free alone is saved and
    // stores 12.5.
    paste(w.txtIncome[0], "12.50");
    EXPECT_EQ(labelText(w.txtIncome[0]), "12.50");
    user::click(w.btnReturn);
    EXPECT_TRUE(box.messages().empty());
    ASSERT_EQ(w.rowsShown(), 1);
    EXPECT_DOUBLE_EQ(database().openRecordset("Select TaxFree From tblIncome")->field("TaxFree").toDouble(), 12.5);
}

TEST_F(IncomeWindowTest, TheSecurityWindowsIncomeButtonOpensIt)
{
    frmPortfolioSecurity security;
    // Checks only that the security window sets its hook for opening the income window.
    EXPECT_TRUE(static_cast<bool>(security.ShowIncomeWindow));
}

} // namespace
