/*
 * Tests the CFD credits and debits window for one contract of an index code that is held both long
 * and short. Some tests call the window's handler methods directly; others use simulated clicks
 * that start from the portfolio window. Each test builds the window with load(), whose calendar
 * hook returns m_pick instead of showing a picker. enter() adds rows in the order New, date,
 * amounts, options, Save. Results are checked in the grid cells and total labels, in the
 * tblCFDIncome rows read by storedRows(), and in the message boxes and beeps a ScriptedMessageBox
 * captures.
 */
#include "TransactionFixture.h"

#include <portfolio/frmPortfolioCFDIncome.h>
#include <portfolio/frmPortfolioMainStartup.h>
#include <portfolio/frmPortfolioSecurity.h>

#include <print/PrintPreview.h>
#include <print/Printer.h>
#include <print/frmPrintPreview.h>

#include <indicatorsettings/FactorySettings.h>

#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

using PortfolioStore::portfolioState;

namespace {

namespace user = tqtest::userinput;

// Returns a label's text as std::string so EXPECT_EQ can compare it with string literals.
std::string textOf(const QLabel* label)
{
    return platform::qt::fromQString(label->text());
}

std::string textOf(const QLineEdit* box)
{
    return platform::qt::fromQString(box->text());
}

// A long and a short contract of one code: holding 1 is the long one.
class CFDIncomeWindowTest : public TransactionFixture {
protected:
    CFDIncomeWindowTest()
    {
        // Two holdings of the same code XJO that differ only in TradePosition, and nothing in the
        // second list.
        openPortfolio({{"XJO", "Long", 10, 4000, 400, "CFD", 1, "XJO Index CFD"},
                       {"XJO", "Short", 5, 2000, 400, "CFD", 1, "XJO Index CFD"}},
                      {});
        select("Long");
    }

    // rfind(position, 0) == 0 matches only when TradePosition starts with position. Holdings are
    // numbered 1 to HoldingCount, and the last match wins. With no match the selection is left as
    // it was.
    static void select(const std::string& position)
    {
        for (int i = 1; i <= portfolioState().HoldingCount; ++i)
            if (portfolioState().holding(i).TradePosition.rfind(position, 0) == 0)
                portfolioState().SelectedHoldingIndex = static_cast<int16_t>(i);
    }

    frmPortfolioCFDIncome& load()
    {
        // Assigning destroys any earlier window, so a second load() after select() gives a fresh
        // window that reads the rows of the newly selected holding.
        m_window = std::make_unique<frmPortfolioCFDIncome>();
        // Instead of showing a calendar, the hook writes m_pick as the result, so tests set m_pick
        // before btnDate_Click. A result of 0 empties the date label, as
        // EntriesWithoutDateOrAmountAreRefused checks.
        m_window->ShowCalendar = [this] { programState().CalendarResultDate = m_pick; };
        m_window->show();
        return *m_window;
    }

    // A new entry through the panel; empty texts leave a box as it was.
    void enter(int32_t date, const std::string& amount, const std::string& gst = "", bool debit = false,
               bool taxFree = false)
    {
        auto& w = *m_window;
        // x = 5 presses New on the button bar; the tests press Edit at 87 + 5 and Delete at 2 * 87
        // + 5.
        w.picButtonBar_MouseDown(5);
        m_pick = date;
        w.btnDate_Click();
        w.txtIncome[0]->setText(QString::fromStdString(amount));
        // New keeps the GST box from the previous entry, so passing "" stores the last GST again.
        // This is why both rows in CreditsAndDebitsAreListedNewestFirstWithTheirTotals store 2.5.
        if (!gst.empty())
            w.txtIncome[1]->setText(QString::fromStdString(gst));
        // Index 0 of each option pair is credit or taxable, and index 1 is debit or tax free;
        // TaxStatus is stored as 0 or 1 to match.
        w.OptCreditDebit[debit ? 1 : 0]->setChecked(true);
        w.optTaxStatus[taxFree ? 1 : 0]->setChecked(true);
        w.btnReturn_Click();
    }

    std::string storedRows()
    {
        std::string rows;
        auto records = database().openRecordset(
            "Select ID, Symbol, SymbolType, Market, TradePosition, Credit, Debit, GST, TaxStatus From tblCFDIncome "
            "Order By ID");
        // A failed query is reported here, and the function then returns an empty string, so later
        // comparisons fail with the query error in view.
        EXPECT_TRUE(records) << records.error();
        for (; records && !records->eof(); records->moveNext()) {
            for (std::size_t i = 0; i < records->fieldCount(); ++i)
                rows += records->field(i).toText() + "|";
            rows += "\n";
        }
        return rows;
    }

    // The date the calendar hook hands back; it is 0 until a test sets it.
    int32_t m_pick = 0;
    std::unique_ptr<frmPortfolioCFDIncome> m_window;
};

TEST_F(CFDIncomeWindowTest, APositionWithoutRowsShowsZeroTotalsAndEditAndDeleteOnlyBeep)
{
    auto& w = load();
    tqtest::ScriptedMessageBox box;
    EXPECT_EQ(platform::qt::fromQString(w.windowTitle()), "CFD Interest and Adjustments");
    EXPECT_EQ(textOf(w.labTradePosition), "Long");
    EXPECT_EQ(w.rowsShown(), 0);
    EXPECT_EQ(w.grdIncome->rowCount(), 19);
    for (QLabel* total : w.labTotals)
        EXPECT_EQ(textOf(total), "0.00");
    EXPECT_TRUE(w.OptCreditDebit[0]->isChecked());
    EXPECT_TRUE(w.optTaxStatus[0]->isChecked());
    // With no row to act on, Edit, Delete and Print each beep once and show no message, hence
    // three beeps and an entry mode still at 0.
    w.picButtonBar_MouseDown(87 + 5);
    w.picButtonBar_MouseDown(2 * 87 + 5);
    w.btnPrint_Click();
    EXPECT_EQ(box.beeps(), 3);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(w.entryMode(), 0);
}

TEST_F(CFDIncomeWindowTest, CreditsAndDebitsAreListedNewestFirstWithTheirTotals)
{
    auto& w = load();
    tqtest::ScriptedMessageBox box;
    // First a taxable credit of 25 with GST 2.5, then a tax-free debit of 12.3456 whose empty GST
    // leaves 2.5 in the box.
    enter(kToday - 20, "25", "2.5");
    enter(kToday - 5, "12.3456", "", true, true);
    EXPECT_TRUE(box.messages().empty());
    ASSERT_EQ(w.rowsShown(), 2);
    // The grid has 19 rows with no entries and 21 with two.
    EXPECT_EQ(w.grdIncome->rowCount(), 21);
    // Row 1 is the newest entry. Its cell rounds 12.3456 to three places, 12.346, while the debit
    // total below rounds it to two, 12.35.
    EXPECT_EQ(w.cell(1, 2), "12.346") << "newest first";
    EXPECT_EQ(w.cell(1, 1), "") << "zero shows as an empty cell";
    EXPECT_EQ(w.cell(1, 3), "2.50") << "the GST box keeps the last entry's amount";
    EXPECT_EQ(w.cell(1, 4), "Tax Free");
    EXPECT_EQ(w.cell(2, 1), "25.00");
    EXPECT_EQ(w.cell(2, 2), "");
    EXPECT_EQ(w.cell(2, 4), "Taxable");
    EXPECT_EQ(textOf(w.labTotals[0]), "25.00");
    EXPECT_EQ(textOf(w.labTotals[1]), "12.35") << "totals show two places";
    // 5.00 is the GST total: 2.5 on each of the two rows.
    EXPECT_EQ(textOf(w.labTotals[2]), "5.00");
    // The debit row is stored with Credit 0 and TaxStatus 1, and its amount keeps all its places
    // (12.3456); only the display rounds.
    EXPECT_EQ(storedRows(), "1|XJO|CFD|ASX|Long|25|0|2.5|0|\n"
                            "2|XJO|CFD|ASX|Long|0|12.3456|2.5|1|\n");
    tqtest::keepShot(w, "portfolio-cfd-income.png");

    // New keeps the GST and both options; only the date and amount clear.
    w.picButtonBar_MouseDown(5);
    EXPECT_EQ(textOf(w.labDate), "");
    EXPECT_EQ(textOf(w.txtIncome[0]), "");
    EXPECT_EQ(textOf(w.txtIncome[1]), "2.5");
    EXPECT_TRUE(w.OptCreditDebit[1]->isChecked());
    EXPECT_TRUE(w.optTaxStatus[1]->isChecked());
    // While the entry panel is open, the grid and OK are disabled and Save (btnReturn) stays
    // enabled. Cancel enables the grid again and hides the panel.
    EXPECT_FALSE(w.grdIncome->isEnabled());
    EXPECT_FALSE(w.btnOK->isEnabled());
    EXPECT_TRUE(w.btnReturn->isEnabled());
    tqtest::keepShot(w, "portfolio-cfd-income-entry.png");
    w.btnCancel_Click();
    EXPECT_TRUE(w.grdIncome->isEnabled());
    EXPECT_FALSE(w.picTransactions->isVisible());

    // Edit brings the row back into the panel and saves over it.
    w.setCurrentRow(2);
    // Edit on row 2, the older 25 credit, loads its date, amount and options into the panel in
    // entry mode 2. Save then writes over that row instead of adding one, so the count stays at 2.
    w.picButtonBar_MouseDown(87 + 5);
    ASSERT_EQ(w.entryMode(), 2);
    EXPECT_EQ(textOf(w.labDate), w.cell(2, 0));
    EXPECT_EQ(textOf(w.txtIncome[0]), "25.00");
    EXPECT_TRUE(w.OptCreditDebit[0]->isChecked());
    EXPECT_TRUE(w.optTaxStatus[0]->isChecked());
    w.txtIncome[0]->setText("30");
    w.btnReturn_Click();
    EXPECT_EQ(w.entryMode(), 0);
    EXPECT_EQ(w.cell(2, 1), "30.00");
    EXPECT_EQ(w.rowsShown(), 2);

    // Delete, after its question, takes the row from the table.
    box.answer(platform::IDYES);
    // The scripted Yes answers Delete's question. Row 1 is the debit, so the row left is the
    // edited credit of 30, stored under ID 1.
    w.setCurrentRow(1);
    w.picButtonBar_MouseDown(2 * 87 + 5);
    ASSERT_EQ(w.rowsShown(), 1);
    EXPECT_EQ(w.cell(1, 1), "30.00");
    EXPECT_EQ(storedRows(), "1|XJO|CFD|ASX|Long|30|0|2.5|0|\n");
}

TEST_F(CFDIncomeWindowTest, EntriesWithoutDateOrAmountAreRefused)
{
    auto& w = load();
    tqtest::ScriptedMessageBox box;
    // Two OK answers are queued for the two refusals below.
    box.answer(platform::IDOK).answer(platform::IDOK);
    w.picButtonBar_MouseDown(5);
    w.txtIncome[0]->setText("5");
    // Save with an amount but no date is refused with the date message.
    w.btnReturn_Click();
    m_pick = kToday;
    w.btnDate_Click();
    w.txtIncome[1]->setText("-5");
    // With a date, an amount of 5 and GST of -5, Save is still refused as having no amount, and
    // the panel stays open in mode 1.
    w.btnReturn_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "A valid date must be entered before income can be added to the portfolio.");
    EXPECT_EQ(box.messages()[0].title, "Invalid Date");
    EXPECT_EQ(box.messages()[1].text, "There is no amount to add to the portfolio.");
    EXPECT_EQ(box.messages()[1].title, "Incorrect Amount");
    EXPECT_EQ(w.entryMode(), 1) << "the entry stays open";
    EXPECT_EQ(w.rowsShown(), 0);
    // A calendar result of 0 clears the date label.
    m_pick = 0;
    w.btnDate_Click();
    EXPECT_EQ(textOf(w.labDate), "") << "a cancelled pick empties the date";
}

// The entry's amounts are read whole or refused by their box, as every
// holding's entry window reads them: "12,50" is never stored as 12.
TEST_F(CFDIncomeWindowTest, AnAmountThatIsNoNumberIsRefusedByItsBox)
{
    auto& w = load();
    tqtest::ScriptedMessageBox box;
    // This test drives the window with clicks and pastes rather than handler calls.
    user::click(w.picButtonBar, QPoint(5, 5)); // New
    m_pick = kToday;
    user::click(w.btnDate);
    paste(w.txtIncome[1], "1,50");
    paste(w.txtIncome[0], "12.50");
    box.answer(platform::IDOK);
    user::click(w.btnReturn);
    ASSERT_EQ(box.messages().size(), 1u);
    // The message quotes the box's caption and its text as pasted, and focus goes back to that
    // box.
    EXPECT_EQ(box.messages()[0].text, "The GST ($) \"1,50\" is not a number.");
    EXPECT_EQ(box.messages()[0].title, "Input Error");
    EXPECT_EQ(w.focusWidget(), w.txtIncome[1]);
    EXPECT_EQ(storedRows(), "");

    // Once only the GST is corrected, Save succeeds with no new message and stores 12.5 and 1.5.
    paste(w.txtIncome[1], "1.50");
    user::click(w.btnReturn);
    EXPECT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(storedRows(), "1|XJO|CFD|ASX|Long|12.5|0|1.5|0|\n");
}

// Rows that open as neither a plain credit nor a plain debit: the GST-only
// row opens as a debit with nothing to lose, a negative credit as a credit.
TEST_F(CFDIncomeWindowTest, GstOnlyAndNegativeCreditRowsOpenWithoutLosingTheirAmount)
{
    auto& w = load();
    // A zero credit with GST 1.1, then a credit of -4 whose empty GST keeps 1.1.
    enter(kToday - 3, "0", "1.1");
    enter(kToday - 2, "-4");
    ASSERT_EQ(w.rowsShown(), 2);
    EXPECT_EQ(storedRows(), "1|XJO|CFD|ASX|Long|0|0|1.1|0|\n"
                            "2|XJO|CFD|ASX|Long|-4|0|1.1|0|\n");
    // Row 2 is the older, GST-only row: it opens as a debit with an empty amount box and a GST of
    // 1.10.
    w.setCurrentRow(2);
    w.EditIncome();
    EXPECT_TRUE(w.OptCreditDebit[1]->isChecked());
    EXPECT_EQ(textOf(w.txtIncome[0]), "");
    EXPECT_EQ(textOf(w.txtIncome[1]), "1.10");
    w.btnCancel_Click();
    w.setCurrentRow(1);
    // Row 1, the -4 credit, opens as a credit, and saving it unchanged leaves -4.00.
    w.EditIncome();
    EXPECT_TRUE(w.OptCreditDebit[0]->isChecked());
    EXPECT_EQ(textOf(w.txtIncome[0]), "-4.00");
    w.btnReturn_Click();
    EXPECT_EQ(w.cell(1, 1), "-4.00");
}

TEST_F(CFDIncomeWindowTest, NewIdsFollowTheHighestHeldWhateverTheStoredOrder)
{
    // Rows of another code are inserted with ID 7 and then 3, so the highest ID is not the last
    // one inserted.
    for (int id : {7, 3})
        ASSERT_TRUE(database().execute("INSERT INTO tblCFDIncome (ID, Symbol, SymbolType, Market, TradePosition, "
                                       "DateOfAdj, Credit, Debit, GST, TaxStatus) VALUES (?, 'ZZZ', 'CFD', 'ASX', "
                                       "'Long', ?, 1, 0, 0, 0)",
                                       {id, static_cast<long long>(kToday)}));
    auto& w = load();
    EXPECT_EQ(w.rowsShown(), 0) << "another code's rows";
    enter(kToday, "8");
    auto added = database().openRecordset("Select ID From tblCFDIncome where Symbol = 'XJO'");
    ASSERT_TRUE(added && !added->eof());
    // The new ID is 8, one past the highest ID in the table, even though those rows belong to ZZZ.
    EXPECT_EQ(added->field("ID").toInt(), 8);
}

TEST_F(CFDIncomeWindowTest, TheLongAndShortContractsOfOneCodeListOnlyTheirOwnRows)
{
    load();
    // An 11 credit for the Long holding that the constructor selected.
    enter(kToday - 1, "11");
    select("Short");
    // load() replaces the Long window with one for Short, which shows none of Long's rows.
    auto& shortWindow = load();
    EXPECT_EQ(shortWindow.rowsShown(), 0);
    enter(kToday - 1, "22", "", true);
    ASSERT_EQ(shortWindow.rowsShown(), 1);
    EXPECT_EQ(shortWindow.cell(1, 2), "22.00");
    EXPECT_EQ(storedRows(), "1|XJO|CFD|ASX|Long|11|0|0|0|\n"
                            "2|XJO|CFD|ASX|Short|0|22|0|0|\n");
    select("Long");
    // A fresh Long window lists only its own 11 credit, not Short's 22 debit.
    auto& longWindow = load();
    ASSERT_EQ(longWindow.rowsShown(), 1);
    EXPECT_EQ(longWindow.cell(1, 1), "11.00");
}

TEST_F(CFDIncomeWindowTest, TheReportTotalsTheAmountsShownUnderTheDateColumnsTotalsCaption)
{
    auto& w = load();
    enter(kToday - 3, "10.12", "1");
    enter(kToday - 2, "20", "");
    enter(kToday - 1, "0.5", "", true, true);
    // Entries are a 10.12 credit with GST 1, a 20 credit whose empty GST keeps 1, and a 0.5
    // tax-free debit, again with GST 1. Credits total 30.12, debits 0.50 and GST 3.00, and the tax
    // status column gets a blank total.
    const auto report = w.CFDIncomeReport();
    ASSERT_EQ(report.Rows.size(), 3u);
    // Rows[0] is the newest entry, the debit.
    EXPECT_EQ(report.Rows[0][2], "0.50");
    EXPECT_EQ(report.Rows[0][4], "Tax Free");
    EXPECT_EQ(report.Totals, (std::vector<std::string>{"TOTALS", "30.12", "0.50", "3.00", " "}));
    EXPECT_EQ(report.Headings.size(), 5u);
    EXPECT_EQ(report.LeftMargin, 100);
    EXPECT_EQ(report.Title, "CFD Income Report for XJO Index CFD (XJO)");
}

// From the portfolio window: its summary report previewed first (a table
// of ten columns), then the contract's credits and debits and their report.
TEST_F(CFDIncomeWindowTest, TheReportsPreviewShowsNothingOfTheReportBeforeIt)
{
    // Sets the default report font and empties the shared preview report, so no earlier report is
    // left in it.
    FactorySettings::DefaultReportFont();
    PrintPreview::report() = PrintPreview::Report{};
    ASSERT_TRUE(database().execute("INSERT INTO tblCFDIncome (Symbol, SymbolType, Market, TradePosition, DateOfAdj, "
                                   "Credit, Debit, GST, TaxStatus) VALUES ('XJO', 'CFD', 'ASX', 'Long', ?, 12.5, 0, 0, 0)",
                                   {kToday - 5}));
    const auto shown = showPortfolioWindow();
    auto& main = *shown;
    int summaryRows = 0;
    // A modal window's handler is registered before the click that opens it. This one records the
    // summary preview's row count and cancels the preview.
    user::whenModal<frmPrintPreview>([&summaryRows](frmPrintPreview& preview) {
        summaryRows = preview.grdData->rowCount();
        user::click(preview.btnCancel);
    });
    user::click(main.btnPrint);
    ASSERT_GE(summaryRows, 3) << "two holdings, a blank row and the totals";

    std::vector<std::string> stale;
    int rows = 0;
    // The nested handlers follow the user's path: the security window, its CFD button, the CFD
    // window's Print, then the preview. None of them runs until the double-click below opens the
    // security window.
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        user::whenModal<frmPortfolioCFDIncome>([&](frmPortfolioCFDIncome& window) {
            user::whenModal<frmPrintPreview>([&](frmPrintPreview& preview) {
                rows = preview.grdData->rowCount();
                // The CFD report has five columns, so any text in column 5 or beyond would be left
                // over from the ten-column summary preview.
                for (int r = 0; r < preview.grdData->rowCount(); ++r)
                    for (int c = 5; c < preview.grdData->columnCount(); ++c)
                        if (const auto* item = preview.grdData->item(r, c); item && !item->text().trimmed().isEmpty())
                            stale.push_back(item->text().toStdString());
                tqtest::keepShot(preview, "portfolio-cfd-report-preview.png");
                user::click(preview.btnCancel);
            });
            user::click(window.btnPrint);
            user::click(window.btnOK);
        });
        user::click(security.btnAddIncome);
        user::click(security.btnOk);
    });
    int row = 0;
    // Finds the summary row whose column 4 starts with "L", the Long holding that holds the
    // inserted credit; if several match, the last wins.
    for (int r = 0; r < main.grdSummary->rowCount(); ++r)
        if (main.grdSummary->item(r, 4) && main.grdSummary->item(r, 4)->text().startsWith("L"))
            row = r;
    user::doubleClickCell(main.grdSummary, row, 1);
    // These are checked only after the double-click, when all the nested handlers have run.
    EXPECT_EQ(rows, 3) << "the credit, a blank row and the totals";
    EXPECT_TRUE(stale.empty()) << "first: " << (stale.empty() ? "" : stale[0]);
}

TEST_F(CFDIncomeWindowTest, TheSecurityWindowsIncomeButtonOpensItForACFD)
{
    // The security window is built on its own, only to check its button caption and that its CFD
    // income hook is set.
    frmPortfolioSecurity security;
    EXPECT_EQ(platform::qt::fromQString(security.btnAddIncome->text()), "CFD Credits and &Debits");
    EXPECT_TRUE(static_cast<bool>(security.ShowCFDIncomeWindow));
}

} // namespace
