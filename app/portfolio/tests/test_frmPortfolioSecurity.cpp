/*
 * Drives the security-transactions window, frmPortfolioSecurity, over a loaded portfolio main
 * window through gtest cases built on TransactionFixture. SecurityWindowTest writes a TEST.TWP
 * portfolio of holdings and parcels, opens the main window on it, points SelectedHoldingIndex at a
 * holding and then opens the security window. The transaction dialog is never shown: answerDialog
 * swaps TransactionDialog::runner for a lambda that records the mode and entry handed over through
 * transactionHandOver and edits the entry as a user would. Other cases go through real modal
 * windows, registering whenModal handlers before the click that opens each one.
 */
#include "TransactionFixture.h"

#include <portfolio/frmPortfolioAddEdit.h>
#include <portfolio/frmPortfolioMainStartup.h>
#include <portfolio/frmPortfolioSecurity.h>

#include <common/frmCalendar.h>

#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

using PortfolioRoutines::TransactionEntry;
using PortfolioRoutines::transactionHandOver;
using PortfolioStore::portfolioState;

namespace {

namespace user = tqtest::userinput;

std::string text(const QLabel* label)
{
    return platform::qt::fromQString(label->text());
}

class SecurityWindowTest : public TransactionFixture {
protected:
    // Keeps the runner in place before the case so the destructor can restore it after
    // answerDialog replaces it.
    SecurityWindowTest() : m_savedRunner(TransactionDialog::runner()) {}
    ~SecurityWindowTest() override
    {
        // The security window is freed first because the main window is its Qt parent. Deleting a
        // parent deletes its children, which would leave m_security dangling.
        m_security.reset();
        if (m_main)
            m_main->close();
        m_main.reset();
        // Restoring the runner and clearing the hand-over keep one case's dialog answers and
        // entries out of the next.
        TransactionDialog::runner() = m_savedRunner;
        transactionHandOver() = {};
    }

    // The demo-like holding: parcel 1 bought and sold, parcel 2 open
    // (500 @ 3.00), a second holding worth 1500.
    static std::vector<HoldingRow> holdings() { return {{"BHP", "Long", 500, 1500, 4, "Share", 1, "BHP Group"}, {"NAB", "Long", 100, 1000, 15}}; }
    // Parcel 1 bought 1000 units and sold them all at 1.5 for 1500, a profit of 500 on a cost of
    // 1000. Parcel 2's 20 brokerage and 2 GST are the window's fee totals.
    static std::vector<ParcelRow> parcels()
    {
        return {{.pSerial = 1, .tSerial = 1, .purchased = 44000, .sold = 44100, .units = 1000, .netProceeds = 1000,
                 .hin = "H1", .srn = "S1"},
                {.pSerial = 1, .tSerial = 2, .tradeType = 9, .purchased = 44000, .sold = 44100, .units = 1000,
                 .price = 1.5, .netProceeds = 1500, .profit = 500, .originalCost = 1000},
                {.pSerial = 2, .tSerial = 1, .purchased = 44200, .units = 500, .price = 3, .netProceeds = 1500,
                 .hin = "H2", .srn = "S2", .brokerage = 20, .gst = 2}};
    }

    // The portfolio main window on TEST.TWP, of the demo-like holding or of
    // the holdings and parcels given.
    frmPortfolioMainStartup& loadMain(const std::vector<HoldingRow>& holdingRows = holdings(),
                                      const std::vector<ParcelRow>& parcelRows = parcels())
    {
        // Writes the portfolio and names it as the last portfolio, so the new main window opens it
        // on load.
        makeTransactionPortfolio(holdingRows, parcelRows);
        ini("Last Portfolio", "TEST.TWP");
        m_main.reset(new frmPortfolioMainStartup());
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        m_main->show();
        return *m_main;
    }

    // The security window of holding index, over the main window.
    frmPortfolioSecurity& loadSecurity(int index = 1)
    {
        // Without a main window the default portfolio is loaded first. A case that made its own
        // m_main keeps its portfolio, because nothing is rewritten here.
        if (!m_main)
            loadMain();
        // Index 1 selects BHP and any other index selects NAB. The window opened below shows the
        // holding at SelectedHoldingIndex, so the index is set first. If no code matches, the
        // index is left as it was.
        for (int i = 1; i <= portfolioState().HoldingCount; ++i)
            if (portfolioState().holding(i).ASXCode == (index == 1 ? "BHP" : "NAB"))
                portfolioState().SelectedHoldingIndex = static_cast<int16_t>(i);
        m_security = std::make_unique<frmPortfolioSecurity>(m_main.get());
        m_security->show();
        return *m_security;
    }

    // The dialog answers with the entry as the user would change it.
    void answerDialog(std::function<void(TransactionEntry&)> change, bool confirm = true)
    {
        // The lambda runs where the window would show its dialog. It counts the call and records
        // the mode and a copy of the entry as handed in, before any change.
        TransactionDialog::runner() = [change, confirm](QWidget*) {
            ++dialogs();
            modes().push_back(transactionHandOver().TransactionDialogMode);
            seen().push_back(transactionHandOver().Entry);
            // A declined dialog returns with the entry and result untouched, and the window treats
            // that as a cancel.
            if (!confirm)
                return;
            change(transactionHandOver().Entry);
            // Setting the result to -1 after the change is what makes the window store the edited
            // entry, as the row checks in the cases show.
            transactionHandOver().TransactionDialogResult = -1;
        };
    }
    // These are function-local statics so the lambda, which captures no fixture, can reach them.
    // They live for the whole process, which is why cases clear modes and seen at their end.
    static int& dialogs()
    {
        static int count = 0;
        return count;
    }
    static std::vector<int16_t>& modes()
    {
        static std::vector<int16_t> list;
        return list;
    }
    static std::vector<TransactionEntry>& seen()
    {
        static std::vector<TransactionEntry> list;
        return list;
    }

    // The summary grid's row (0-based) of the holding named name.
    static int rowOf(const frmPortfolioMainStartup& main, const QString& name)
    {
        // Matches column 1's text and returns a 0-based row, unlike cell and setCurrentRow, which
        // are 1-based. A miss records a failure and returns 0 so the case goes on.
        for (int r = 0; r < main.grdSummary->rowCount(); ++r)
            if (main.grdSummary->item(r, 1) && main.grdSummary->item(r, 1)->text() == name)
                return r;
        ADD_FAILURE() << "no row of " << name.toStdString();
        return 0;
    }

    std::function<void(QWidget*)> m_savedRunner;
    std::unique_ptr<frmPortfolioMainStartup> m_main;
    std::unique_ptr<frmPortfolioSecurity> m_security;
};

TEST_F(SecurityWindowTest, DoubleClickingAHoldingListsItsParcelsFiguresAndShare)
{
    auto& main = loadMain();
    // BHP's 500 units at 4 are worth 2000 and NAB's 100 at 15 are worth 1500, which totals 3500.
    ASSERT_EQ(text(main.labTotallValue), "3500.00");
    bool shown = false;
    // grdSummary_DblClick opens the security window modally and does not return until it closes.
    // The checks are therefore queued to run inside its event loop, and they end it by clicking
    // OK.
    QTimer::singleShot(0, [&shown] {
        auto* window = dynamic_cast<frmPortfolioSecurity*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        shown = true;
        EXPECT_EQ(window->windowTitle(), "Security Transactions");
        EXPECT_EQ(text(window->labASXCode), "BHP");
        EXPECT_EQ(text(window->labCompanyName), "BHP Group");
        EXPECT_EQ(text(window->labExpiryDate), "N/A");
        // Row 1 is the open parcel 2. Rows 2 and 3 are parcel 1's sale and its sold purchase,
        // marked (S).
        EXPECT_EQ(window->cell(1, 1), "002");
        EXPECT_EQ(window->cell(2, 1), "(S)-001");
        EXPECT_EQ(window->cell(2, 2), "Exit");
        EXPECT_EQ(window->cell(3, 1), "(S)-001");
        EXPECT_EQ(window->cell(1, 8), "1500.00");
        // The 23 rows are three transactions plus twenty spare.
        EXPECT_EQ(window->grdSecurity->rowCount(), 23) << "twenty spare rows";
        EXPECT_EQ(text(window->labTotalPurchase), "1500");
        EXPECT_EQ(text(window->labTotalSold), "1000");
        EXPECT_EQ(text(window->labCurrentHolding), "500 @ 3.00 Per Unit");
        EXPECT_EQ(text(window->labCurrentValue), "2000.00");
        // Potential profit is value less cost: 2000 − 1500 = 500, and 500 / 1500 = 33.33%. The
        // portfolio share is 2000 / 3500 = 57.14%.
        EXPECT_EQ(text(window->labPotentialProfit), "500.00 (33.33%)");
        EXPECT_EQ(text(window->labPortPercentage), "57.14%");
        EXPECT_EQ(text(window->labActualProfit), "500.00");
        EXPECT_EQ(text(window->labTotals[0]), "20.00");
        EXPECT_EQ(text(window->labTotals[1]), "2.00");
        EXPECT_FALSE(window->Picture1->isHidden());
        EXPECT_FALSE(window->LabCoveredCall->isVisible());
        tqtest::keepShot(*window, "portfolio-security.png");
        window->btnOk->click();
    });
    int row = 0;
    for (int r = 1; r <= 2; ++r)
        if (main.grdSummary->item(r - 1, 1) &&
            platform::qt::fromQString(main.grdSummary->item(r - 1, 1)->text()) == "BHP Group")
            row = r;
    ASSERT_GT(row, 0);
    main.setCurrentRow(row);
    main.grdSummary_DblClick();
    EXPECT_TRUE(shown);
    // Once the window closes, the main window's holding carries the recomputed value and profit,
    // and the total is unchanged.
    const auto& h = portfolioState().holding(portfolioState().SelectedHoldingIndex);
    EXPECT_EQ(h.CurrentValue, money(2000));
    EXPECT_EQ(h.Profit, money(500));
    EXPECT_EQ(text(main.labTotallValue), "3500.00");
}

// From the portfolio window: the holding's transactions, Exit, a sale date
// two years ahead picked in the calendar, Add.
TEST_F(SecurityWindowTest, ASaleDatedAfterTodayAsksBeforeItIsStored)
{
    auto& main = loadMain();
    tqtest::ScriptedMessageBox box;
    // Answers are used in order: No to the first Future Date question and Yes to the second.
    box.answer(platform::IDNO).answer(platform::IDYES);
    const int32_t today = programState().TodaySerial;
    int32_t picked = 0;
    // Each whenModal handler waits for the next modal window of its type. Each is therefore
    // registered just before the click that opens that window, with the innermost registered last.
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
            user::whenModal<frmCalendar>([&](frmCalendar& calendar) {
                // Clicks the calendar's year two after today's, so the picked serial lies more
                // than 700 ahead.
                const QString ahead = QString::number(DateFunctions::SplitDate(today).year + 2);
                for (QLabel* year : calendar.labYear)
                    if (year->text() == ahead)
                        user::click(year);
                user::click(calendar.btnReturn);
            });
            user::click(dialog.btnGetDate1);
            picked = programState().CalendarResultDate;
            user::type(dialog.txtUnitPrice, "5");
            // The first Add is answered No and must leave the dialog open. The second is answered
            // Yes and stores the sale.
            user::click(dialog.btnAddNow);
            ASSERT_TRUE(dialog.isVisible()) << "No keeps the dialog open";
            user::click(dialog.btnAddNow);
        });
        user::click(security.picButtonBar, QPoint(87 + 10, 10)); // Exit
        // OK ends the security window, and only then does the double-click below return.
        user::click(security.btnOk);
    });
    // The double-click opens the security window, and every handler above runs before it returns.
    user::doubleClickCell(main.grdSummary, rowOf(main, "BHP Group"), 1);
    ASSERT_GT(picked, today + 700);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].title, "Future Date");
    EXPECT_EQ(box.messages()[0].text, "The transaction date of " +
                                          CalendarFunctions::FormatDateWithPattern(picked, programState().LongDateFormat) +
                                          " is after today. Do you wish to continue?");
    const auto rows = rowsOf();
    // The sale is found among the stored rows by its sale date.
    const bool sold = std::any_of(rows.begin(), rows.end(), [picked](const auto& r) { return r.DateOfSale == picked; });
    EXPECT_TRUE(sold) << "Yes stores the sale";
}

// From the portfolio window: the holding's transactions, "Adjust
// Holding...", a return of capital of 0.123 a share on a parcel whose stored
// unit price (0.4525) is its cost (7239.52 for 16000) rounded.
TEST_F(SecurityWindowTest, AReturnOfCapitalLowersTheParcelsCostByTheCentsReturned)
{
    // The stored price 0.4525 is the cost 7239.52 over 16000 units (0.45247) rounded. Net proceeds
    // of 7259.47 include 19.95 of brokerage.
    makeTransactionPortfolio({{"ACK", "Long", 16000, 7259.47, 0.40, "Share", 1, "Acker Ltd"}},
                             {{.code = "ACK", .pSerial = 1, .purchased = 44000, .units = 16000, .price = 0.4525,
                               .netProceeds = 7259.47, .brokerage = 19.95, .costOfUnits = 7239.52}});
    ini("Last Portfolio", "TEST.TWP");
    m_main.reset(new frmPortfolioMainStartup());
    m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    m_main->show();
    auto& main = *m_main;
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    std::string total;
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        user::click(security.btnROC);
        // The calendar is returned without a pick.
        user::whenModal<frmCalendar>([](frmCalendar& calendar) { user::click(calendar.btnReturn); });
        user::click(security.btnDate);
        // A return of 0.123 on 16000 units is 1968.00, which gives a cost of 7239.52 − 1968.00 =
        // 5271.52 and a grid total of 7259.47 − 1968.00 = 5291.47.
        user::type(security.txtAmount[0], "0.123");
        user::click(security.btnAdjust);
        total = security.cell(1, 8);
        tqtest::keepShot(security, "portfolio-security-adjusted.png");
        user::click(security.btnOk);
    });
    user::doubleClickCell(main.grdSummary, 0, 1);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Adjust Shares");
    const auto rows = rowsOf("ACK");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].CostOFUnits, money(7239.52 - 1968.00)) << "16000 x 0.123 returned";
    // The price drops by the amount returned: 0.4525 − 0.123 = 0.3295.
    EXPECT_EQ(rows[0].UnitPrice, money(0.3295));
    EXPECT_EQ(total, "5291.47");
    int row = 0;
    // Finds the 1-based row of the Acker holding that has a column-9 item.
    for (int r = 1; r <= main.grdSummary->rowCount(); ++r)
        if (main.grdSummary->item(r - 1, 9) && main.grdSummary->item(r - 1, 1) &&
            main.grdSummary->item(r - 1, 1)->text().startsWith("Acker"))
            row = r;
    ASSERT_GT(row, 0);
    EXPECT_EQ(platform::qt::fromQString(main.grdSummary->item(row - 1, 9)->text()), "1108.53")
        << "6400.00 less 5291.47, in cents";
    tqtest::keepShot(main, "portfolio-after-return-of-capital.png");
}

TEST_F(SecurityWindowTest, AddingWritesTheNextParcelWithTheLastReferences)
{
    auto& window = loadSecurity();
    // The first add is declined. The second, at x 86, is confirmed with 200 units at 4.
    answerDialog([](TransactionEntry&) {}, false);
    window.picButtonBar_MouseDown(10);
    answerDialog([](TransactionEntry& e) {
        e.NumOfUnits = 200;
        e.UnitPrice = money(4);
        e.CostOFUnits = money(800);
        e.NetProceeds = money(820);
        e.CompanyName = "BHP Billiton";
    });
    window.picButtonBar_MouseDown(86);
    ASSERT_EQ(modes().size(), 2u);
    EXPECT_EQ(modes()[1], PortfolioRoutines::kNewTransaction);
    const TransactionEntry& handed = seen()[1];
    EXPECT_EQ(handed.PSerial, 4) << "parcel 3 went to the cancelled add";
    EXPECT_EQ(handed.DateOfPurchase, kToday);
    EXPECT_EQ(handed.HIN, "H1");
    EXPECT_EQ(handed.SRN, "S1");
    auto rows = rowsOf();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].PSerial, 4);
    EXPECT_EQ(rows[0].TSerial, 1);
    EXPECT_EQ(window.cell(1, 1), "004");
    // The new average is (1500 + 820) / 700 = 3.314: the net proceeds of both open parcels over
    // their units.
    EXPECT_EQ(text(window.labCurrentHolding), "700 @ 3.314 Per Unit");
    EXPECT_EQ(text(window.labCompanyName), "BHP Billiton");
    // The edited company name reaches both the window's label and the main window's holding.
    EXPECT_EQ(portfolioState().holding(portfolioState().SelectedHoldingIndex).CompanyName, "BHP Billiton");
    modes().clear();
    seen().clear();
}

TEST_F(SecurityWindowTest, EditingASoldPurchaseWarnsAndCarriesTheNewCostToItsSale)
{
    tqtest::ScriptedMessageBox box;
    auto& window = loadSecurity();
    answerDialog([](TransactionEntry& e) { e.NetProceeds = money(1100); });
    // Row 3 is parcel 1's sold purchase, and editing it warns that the sale's profit will follow.
    window.setCurrentRow(3);
    box.answer(platform::IDOK);
    window.picButtonBar_MouseDown(3 * 87 + 5);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Changing the financial figures will adjust the corresponding SELL profit.");
    EXPECT_EQ(box.messages()[0].title, "Edit Data");
    EXPECT_EQ(modes().back(), PortfolioRoutines::kEditTransaction);
    EXPECT_EQ(seen().back().CompanyName, "BHP Group");
    auto rows = rowsOf();
    // The purchase's new net of 1100 becomes the sale's original cost, so its profit is 1500 −
    // 1100 = 400.
    EXPECT_EQ(rows[1].Profit, money(400));
    EXPECT_EQ(rows[1].OriginalCost, money(1100));
    EXPECT_EQ(window.cell(2, 9), "400.00");
    EXPECT_EQ(text(window.labActualProfit), "400.00");
    modes().clear();
    seen().clear();
}

TEST_F(SecurityWindowTest, OkWritesTheHoldingsTotalsFromTheStoredPrice)
{
    auto& window = loadSecurity();
    {
        // The stored price differs from the window's figures: the summary
        // takes the stored one.
        ASSERT_TRUE(database().execute("UPDATE tblSummary SET CurrentPrice = 3 WHERE ASXCode = 'BHP'"));
    }
    // OK recomputes from the stored rows: 500 units, an average of 1500 / 500 = 3, a value of 500
    // × 3 = 1500 and no profit. The last acquired date is the open parcel's purchase serial.
    window.btnOK_Click();
    auto row = database().openRecordset("Select * From tblSummary where ASXCode = 'BHP'");
    EXPECT_EQ(row->field("NumOfUnits").toDouble(), 500);
    EXPECT_DOUBLE_EQ(row->field("AvgCosts").toDouble(), 3);
    EXPECT_DOUBLE_EQ(row->field("CurrentValue").toDouble(), 1500);
    EXPECT_DOUBLE_EQ(row->field("Profit").toDouble(), 0);
    EXPECT_EQ(row->field("LastAcquiredDate").toInt(), 44200);
}

// A new holding bought at a price of four decimals: the window values it at
// the stored price, as the portfolio's list does, not at the price as its
// label shows it rounded (9.487 would make it 12522.84, a profit of 0.66).
TEST_F(SecurityWindowTest, AHoldingIsValuedAtItsStoredPriceNotThePriceShown)
{
    loadMain({{"AJW", "Long", 1320, 12522.18, 9.4865, "Share", 1, "Ajworth"}},
             {{.code = "AJW", .units = 1320, .price = 9.4865, .netProceeds = 12522.18}});
    // 1320 × 9.4865 = 12522.18, the same as the cost, so the profit is nil.
    ASSERT_EQ(text(m_main->labTotallValue), "12522.18");
    std::string price, value, profit;
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& window) {
        price = text(window.labCurrentPrice);
        value = text(window.labCurrentValue);
        profit = text(window.labPotentialProfit);
        tqtest::keepShot(window, "portfolio-security-stored-price.png");
        user::click(window.btnOk);
    });
    user::doubleClickCell(m_main->grdSummary, rowOf(*m_main, "Ajworth"), 1);
    EXPECT_EQ(price, "9.487") << "the price as the format shows it";
    EXPECT_EQ(value, "12522.18");
    EXPECT_EQ(profit, "0.00 (0.00%)");
    EXPECT_EQ(text(m_main->labTotallValue), "12522.18");
}

// Three parcels of fractional units bought at 9.4865, 9,486.50 for 1,000
// units in all: the average cost beside the units held is the unit price the
// price label shows, 9.487 both. Summed as singles, the parcels' units came
// to 1000.00006 and the average to 9.48649942, shown as 9.486.
TEST_F(SecurityWindowTest, TheAverageCostShowsAUnitPriceAsThePriceLabelDoes)
{
    // The parcels' units sum to 1000 and their proceeds to 9486.50.
    loadMain({{"AJW", "Long", 1000, 9486.5, 9.4865, "Share", 1, "Ajworth"}},
             {{.code = "AJW", .pSerial = 1, .units = 335.2, .price = 9.4865, .netProceeds = 3179.87},
              {.code = "AJW", .pSerial = 2, .units = 123.9, .price = 9.4865, .netProceeds = 1175.38},
              {.code = "AJW", .pSerial = 3, .units = 540.9, .price = 9.4865, .netProceeds = 5131.25}});
    std::string price, holding, value;
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& window) {
        price = text(window.labCurrentPrice);
        holding = text(window.labCurrentHolding);
        value = text(window.labCurrentValue);
        tqtest::keepShot(window, "portfolio-security-average-cost.png");
        user::click(window.btnOk);
    });
    user::doubleClickCell(m_main->grdSummary, rowOf(*m_main, "Ajworth"), 1);
    EXPECT_EQ(price, "9.487");
    EXPECT_EQ(holding, "1000 @ 9.487 Per Unit");
    EXPECT_EQ(value, "9486.50");
}

TEST_F(SecurityWindowTest, AHoldingSoldWholeShowsNothingHeldAndRefusesExits)
{
    tqtest::ScriptedMessageBox box;
    // BHP is held at 0 units, with only parcel 1's sold rows.
    makeTransactionPortfolio({{"BHP", "Long", 0, 0, 4}, {"NAB", "Long", 100, 1000, 15}},
                             {{.pSerial = 1, .tSerial = 1, .sold = 44100},
                              {.pSerial = 1, .tSerial = 2, .tradeType = 9, .sold = 44100, .netProceeds = 3000,
                               .profit = 500, .originalCost = 2500}});
    ini("Last Portfolio", "TEST.TWP");
    // m_main is made but not shown, and loadSecurity uses it instead of writing the default
    // portfolio.
    m_main.reset(new frmPortfolioMainStartup());
    m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    auto& window = loadSecurity();
    EXPECT_EQ(text(window.labCurrentHolding), "0");
    EXPECT_EQ(text(window.labCurrentValue), "0.00");
    EXPECT_EQ(text(window.labPortPercentage), "0.00%");
    EXPECT_TRUE(window.Picture1->isHidden());
    // The three button-bar clicks are expected to give two beeps between them.
    window.picButtonBar_MouseDown(87);
    window.picButtonBar_MouseDown(2 * 87);
    window.picButtonBar_MouseDown(522);
    EXPECT_EQ(box.beeps(), 2);
}

TEST_F(SecurityWindowTest, TheNoteButtonNeedsTheNotesDatabase)
{
    tqtest::ScriptedMessageBox box;
    auto& window = loadSecurity();
    std::string shownNote;
    window.ShowNoteWindow = [&shownNote](const std::string& code, const std::string& market, const std::string& note) {
        shownNote = code + "/" + market + "/" + note;
    };
    // With the notes database in place, the hook gets BHP, ASX and an empty note.
    window.picButtonBar_MouseDown(5 * 87 + 1);
    EXPECT_EQ(shownNote, "BHP/ASX/");
    // The shared connection is closed before the file is removed, so the next click finds no notes
    // database.
    DataBaseDef::sharedDatabases().NotesDatabase.close();
    std::remove(portfolios("PortfolioNotes.mdb").c_str());
    box.answer(platform::IDOK);
    window.picButtonBar_MouseDown(5 * 87 + 1);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The notes database file can not be found.");
    EXPECT_EQ(box.messages()[0].title, "Database error");
}

TEST_F(SecurityWindowTest, ExitingTheHoldingSellsEveryOpenParcelAndRefusesFewerUnits)
{
    tqtest::ScriptedMessageBox box;
    // Two open parcels of 750 and 250 units make up the 1000-unit holding.
    makeTransactionPortfolio(holdings(), {{.pSerial = 1, .units = 750, .netProceeds = 3000},
                                          {.pSerial = 2, .purchased = 44100, .units = 250, .netProceeds = 1200}});
    ini("Last Portfolio", "TEST.TWP");
    m_main.reset(new frmPortfolioMainStartup());
    m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    auto& window = loadSecurity();
    // An answer of 900 units is refused, because the holding exit sells everything.
    answerDialog([](TransactionEntry& e) { e.NumOfUnits = 900; });
    box.answer(platform::IDOK);
    window.picButtonBar_MouseDown(87);
    EXPECT_EQ(seen().back().NumOfUnits, 1000) << "the whole holding is offered";
    EXPECT_EQ(seen().back().DateOfPurchase, 44100) << "the latest open purchase";
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "The whole holding of 1000 units is sold here. To sell fewer units, exit the parcel they come from.");
    EXPECT_EQ(box.messages()[0].title, "Exit error");
    EXPECT_EQ(rowsOf().size(), 2u) << "nothing written";

    answerDialog([](TransactionEntry& e) {
        e.UnitPrice = money(5);
        e.CostOFUnits = money(5000);
        e.Brokerage = money(40);
        e.GST = money(4);
        e.NetProceeds = money(4956);
    });
    window.picButtonBar_MouseDown(87);
    EXPECT_EQ(modes().back(), PortfolioRoutines::kExitHolding);
    // Each of the two parcels gains a sale row, which gives 4 rows.
    EXPECT_EQ(rowsOf().size(), 4u);
    EXPECT_EQ(text(window.labCurrentHolding), "0");
    // The fees fit the brokerage of 40 split 250 : 750 into 10 and 30, and the GST of 4 split the
    // same way, giving 3 for the 750-unit parcel.
    EXPECT_EQ(window.cell(1, 5), "10.00");
    EXPECT_EQ(window.cell(3, 5), "30.00");
    EXPECT_EQ(window.cell(3, 6), "3.00");
    modes().clear();
    seen().clear();
}

TEST_F(SecurityWindowTest, TheAdjustmentToolBoxChecksItsEntriesThenReprices)
{
    tqtest::ScriptedMessageBox box;
    auto& window = loadSecurity();
    // The calendar hook is stubbed to set serial 44300 at once.
    window.ShowCalendar = [] { programState().CalendarResultDate = 44300; };
    window.btnROC->click();
    EXPECT_TRUE(window.picTools->isVisible());
    EXPECT_FALSE(window.grdSecurity->isEnabled());
    EXPECT_TRUE(window.labCurrentHolding->isEnabled());
    tqtest::keepShot(window, "portfolio-adjust.png");
    // OK is queued for the date error and the dollar error. The reconstruction error's OK is
    // queued later.
    box.answer(platform::IDOK).answer(platform::IDOK);
    window.btnAdjust_Click();
    window.btnDate_Click();
    EXPECT_EQ(text(window.labDate), TransactionDialog::LongDate(44300));
    window.btnAdjust_Click();
    // Option 1 shows the second figure box, and a first figure with the second left empty is
    // refused.
    window.optToolType[1]->setChecked(true);
    EXPECT_FALSE(window.txtAmount[1]->isHidden());
    EXPECT_EQ(text(window.labMsg[1]), "new shares for every");
    window.txtAmount[0]->setText("1");
    box.answer(platform::IDOK);
    window.btnAdjust_Click();
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "A valid adjustment date needs to be provided.");
    EXPECT_EQ(box.messages()[1].text, "A valid dollar amount has not been provided.");
    EXPECT_EQ(box.messages()[1].title, "Dollar Error");
    EXPECT_EQ(box.messages()[2].text, "A reconstruction figures must be greatern than zero.");

    window.optToolType[0]->setChecked(true);
    window.txtAmount[0]->setText("0.25");
    box.answer(platform::IDYES);
    // Parcel 2, bought by the date, drops from 3.00 to 2.75, while parcel 1's sold purchase keeps
    // its price.
    window.btnAdjust_Click();
    EXPECT_TRUE(window.picTools->isHidden());
    EXPECT_TRUE(window.grdSecurity->isEnabled());
    EXPECT_EQ(window.cell(1, 4), "2.75") << "the open parcel, bought by the date";
    EXPECT_EQ(window.cell(3, 4), "2.50") << "a sold parcel stays";

    // Opened again, the box has no date.
    window.btnROC->click();
    box.answer(platform::IDOK);
    window.txtAmount[0]->setText("0.5");
    window.btnAdjust_Click();
    EXPECT_EQ(box.messages().back().title, "Date Error");
}

// An adjustment figure is a number whole or none: one pasted with a comma or
// a letter is refused by the figure it stands for, the box keeping its text
// for the user to put right, and no parcel is repriced; it is never read by
// its first digits ("12,50" a return of 12 a share).
TEST_F(SecurityWindowTest, AnAdjustmentFigureThatIsNoNumberIsRefusedByItsName)
{
    tqtest::ScriptedMessageBox box;
    auto& window = loadSecurity();
    window.ShowCalendar = [] { programState().CalendarResultDate = 44300; };
    user::click(window.btnROC);
    user::click(window.btnDate);
    const std::string before = tableDump("tblTransactions");
    // Each row gives the option index, the two figures, which box should be refused (0 or 1) and
    // the message expected.
    const struct {
        std::size_t kind;
        const char* first;
        const char* second;
        std::size_t refused;
        const char* message;
    } rows[] = {
        {0, "12,50", "", 0, "The Return of Capital \"12,50\" is not a number."},
        {2, "1,234.50", "", 0, "The Amount Contributed \"1,234.50\" is not a number."},
        {1, "12abc", "3", 0, "The New Shares \"12abc\" is not a number."},
        {1, "1", "3,0", 1, "The Shares Held \"3,0\" is not a number."},
    };
    for (const auto& row : rows) {
        user::click(window.optToolType[row.kind]);
        paste(window.txtAmount[0], row.first);
        if (row.kind == 1)
            paste(window.txtAmount[1], row.second);
        box.answer(platform::IDOK);
        user::click(window.btnAdjust);
        ASSERT_EQ(box.messages().size(), 1u) << row.message;
        EXPECT_EQ(box.messages()[0].text, row.message);
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        const QLineEdit* refused = window.txtAmount[row.refused];
        // A refusal moves focus to the offending box and selects all its text. It also leaves the
        // tool box up and the transactions table unchanged.
        EXPECT_EQ(window.focusWidget(), refused) << row.message;
        EXPECT_EQ(refused->selectedText(), refused->text()) << row.message;
        EXPECT_TRUE(window.picTools->isVisible()) << row.message;
        EXPECT_EQ(tableDump("tblTransactions"), before) << row.message;
        if (&row == &rows[0])
            tqtest::keepShot(window, "portfolio-adjust-refused.png");
        // Clearing the script's messages keeps each row's count at one.
        box.clear();
    }

    // The reconstruction's hidden second figure is not read for a return.
    user::click(window.optToolType[0]);
    // txtAmount[1] still holds "3,0" from the last row, yet the return of capital is stored.
    paste(window.txtAmount[0], "0.25");
    box.answer(platform::IDYES);
    user::click(window.btnAdjust);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "Adjust Shares");
    EXPECT_TRUE(window.picTools->isHidden());
    EXPECT_EQ(window.cell(1, 4), "2.75");
}

TEST_F(SecurityWindowTest, ANewTickerIsCheckedThenGivenToTheHolding)
{
    tqtest::ScriptedMessageBox box;
    auto& window = loadSecurity();
    window.BtnChangeCode->click();
    EXPECT_EQ(text(window.labCurrentTicker), "BHP");
    tqtest::keepShot(window, "portfolio-change-ticker.png");
    // A space, 21 characters and a symbol are each refused as ticker errors.
    for (const char* code : {"BH P", "ABCDEFGHIJKLMNOPQRSTU", "BH$"}) {
        window.txtNewTicker->setText(code);
        box.answer(platform::IDOK);
        window.btnChangeTicker_Click();
        EXPECT_EQ(box.messages().back().title, "Ticker Error") << code;
    }
    // Lower-case nab matches the NAB already held, so it is refused as existing.
    window.txtNewTicker->setText("nab");
    box.answer(platform::IDOK);
    window.btnChangeTicker_Click();
    EXPECT_EQ(box.messages().back().title, "Existing symbol");
    // Spaces are trimmed and letters raised, so " bhq " becomes BHQ once Yes confirms.
    window.txtNewTicker->setText(" bhq ");
    box.answer(platform::IDYES);
    window.btnChangeTicker_Click();
    EXPECT_EQ(text(window.labASXCode), "BHQ");
    EXPECT_TRUE(window.picChangeTicker->isHidden());
    EXPECT_EQ(portfolioState().holding(portfolioState().SelectedHoldingIndex).ASXCode, "BHQ");
    // All three of BHP's stored rows move to the new code.
    EXPECT_EQ(rowsOf("BHQ").size(), 3u);
    // The window goes on with the holding under its new code: OK writes its
    // totals and closes.
    const std::size_t shown = box.messages().size();
    user::click(window.btnOk);
    EXPECT_EQ(box.messages().size(), shown);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// Another copy of the program sells parcel 2 while this window still shows
// it open, and leaves the summary as it was: OK stores the totals the stored
// rows give (nothing held), not the 500 units the window read, and closes
// without a word.
TEST_F(SecurityWindowTest, OkOfAStaleWindowStoresTheStoredHoldingsTotals)
{
    tqtest::ScriptedMessageBox box;
    auto& window = loadSecurity();
    {
        // A second connection to the same file sells parcel 2's 500 units and leaves tblSummary as
        // it was.
        auto other = open(portfolios("TEST.TWP"), password());
        TransactionEntry sale;
        sale.ASXCode = "BHP";
        sale.Market = "ASX";
        sale.SecurityType = 1;
        sale.TradeType = PortfolioRoutines::kTradeExit;
        sale.DateOfSale = 44300;
        sale.NumOfUnits = 500;
        sale.UnitPrice = money(4);
        sale.CostOFUnits = money(2000);
        sale.NetProceeds = money(2000);
        sale.SharesPerContract = 1;
        auto rows = PortfolioTransactions::ReadHoldingRows(other, {"BHP", "Long", "ASX", "Share"});
        ASSERT_TRUE(rows && !rows->empty());
        ASSERT_TRUE(PortfolioTransactions::StoreParcelExit(other, sale, rows->front(), 1, 0));
    }
    // Both the window and the summary row still show 500 units.
    ASSERT_EQ(text(window.labCurrentHolding), "500 @ 3.00 Per Unit");
    auto summary = database().openRecordset("Select * From tblSummary where ASXCode = 'BHP'");
    ASSERT_EQ(summary->field("NumOfUnits").toDouble(), 500) << "as the other copy left it";
    user::click(window.btnOk);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    summary = database().openRecordset("Select * From tblSummary where ASXCode = 'BHP'");
    // OK reads the stored rows afresh. Nothing is held, so units, cost and value are 0 in the
    // table and in the main window's holding.
    EXPECT_EQ(summary->field("NumOfUnits").toDouble(), 0);
    EXPECT_EQ(summary->field("TotalCost").toDouble(), 0);
    EXPECT_EQ(summary->field("CurrentValue").toDouble(), 0);
    EXPECT_EQ(portfolioState().holding(portfolioState().SelectedHoldingIndex).NumOfUnits, 0);
}

TEST_F(SecurityWindowTest, ExitingAParcelAndDeletingTheSaleThroughTheWindow)
{
    tqtest::ScriptedMessageBox box;
    auto& window = loadSecurity();
    // A sold row cannot be exited.
    window.setCurrentRow(2);
    box.answer(platform::IDOK);
    window.picButtonBar_MouseDown(2 * 87 + 1);
    EXPECT_EQ(box.messages().back().text, "You can not exit a position that has been sold.");

    answerDialog([](TransactionEntry& e) {
        e.NumOfUnits = 200;
        e.UnitPrice = money(5);
        e.CostOFUnits = money(1000);
        e.NetProceeds = money(1000);
    });
    // Exiting parcel 2 offers its 500 units as the parcel's transaction 2, and the answer sells
    // 200 at 5.
    window.setCurrentRow(1);
    window.picButtonBar_MouseDown(2 * 87 + 1);
    EXPECT_EQ(modes().back(), PortfolioRoutines::kExitParcel);
    EXPECT_EQ(seen().back().NumOfUnits, 500);
    EXPECT_EQ(seen().back().TSerial, 2);
    EXPECT_EQ(window.cell(1, 1), "002");
    EXPECT_EQ(window.cell(2, 2), "Exit");
    // The sale's profit is 1000 − 200 × 3.00 = 400, and 300 units stay open at 3.00.
    EXPECT_EQ(window.cell(2, 9), "400.00");
    EXPECT_EQ(window.cell(3, 1), "(S)-002");
    EXPECT_EQ(text(window.labCurrentHolding), "300 @ 3.00 Per Unit");

    // The sale's delete reopens its row; a sold purchase offers its parcel.
    window.setCurrentRow(2);
    box.answer(platform::IDYES);
    // Deleting that sale with Yes returns the 200 units to the parcel.
    window.picButtonBar_MouseDown(4 * 87 + 1);
    EXPECT_EQ(text(window.labCurrentHolding), "500 @ 3.00 Per Unit");
    // The last row is parcel 1's sold purchase, so its delete offers the whole parcel instead.
    // Cancel declines that, which leaves four transactions.
    window.setCurrentRow(window.figures().TransactionCount);
    box.answer(platform::IDCANCEL);
    window.picButtonBar_MouseDown(4 * 87 + 1);
    EXPECT_EQ(box.messages().back().text,
              "You can not delete a purchase that has already\r\nbeen sold. You must delete the sell entry first!.\r\n"
              "You can however delete a complete parcel of shares\r\n(in this case parcel number 1). Do you wish "
              "to\r\ndelete this parcel?");
    EXPECT_EQ(window.figures().TransactionCount, 4);
    modes().clear();
    seen().clear();
}

} // namespace
