/*
 * Tests for the portfolio transaction dialog (frmPortfolioAddEdit), driven through the shared
 * hand-over record that carries the entry, the dialog mode and the result between the dialog and
 * its callers. Most tests fill that entry, pick a mode through load, and then set boxes and call
 * the dialog's focus and click handlers directly. The later tests open the dialog from the
 * portfolio windows and drive it with simulated mouse, key and paste input. ScriptedMessageBox
 * records each message, title and beep, and supplies queued answers in order, so every test queues
 * one answer per message it expects.
 */
#include "TransactionFixture.h"

#include <portfolio/frmPortfolioAddEdit.h>
#include <portfolio/frmPortfolioSecurity.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/qt/qtplatform.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

using PortfolioRoutines::transactionHandOver;
using TransactionAmounts::AmountBox;

namespace {

namespace user = tqtest::userinput;

// Converts to std::string so EXPECT_EQ can compare box and label text against plain string
// literals.
std::string text(const QLineEdit* box)
{
    return platform::qt::fromQString(box->text());
}

std::string text(const QLabel* label)
{
    return platform::qt::fromQString(label->text());
}

class AddEditTest : public TransactionFixture {
protected:
    AddEditTest()
    {
        // A GST rate of 10% gives the worked amounts below: 20 brokerage adds 2.00 GST, and 33
        // entered as GST-inclusive splits into 30.00 plus 3.00.
        settingsStore().GSTRate = 0.1;
        auto& folders = programState().DataFolders;
        // The rows are filled from index 1, so two markets sit in rows 1 and 2. Market combo index
        // 1 is where the notes test moves BHP, and it ends up under NZX.
        folders.Count = 2;
        folders.Rows[1] = {m_dir.file("asx"), "ASX", "Australia"};
        folders.Rows[2] = {m_dir.file("nzx"), "NZX", "New Zealand"};
    }
    // The hand-over record is shared by every test, so it is reset here; otherwise the next test
    // would start with this test's entry, mode and result.
    ~AddEditTest() override { transactionHandOver() = {}; }

    // The dialog loaded in a mode on the shared entry as it stands.
    frmPortfolioAddEdit& load(int16_t mode)
    {
        // The mode is written before the dialog is built, because the tests check the boxes'
        // enabled and checked states right after construction.
        transactionHandOver().TransactionDialogMode = mode;
        // Assigning a new dialog destroys any earlier one. A reference from an earlier load must
        // not be used after the next load.
        m_dialog = std::make_unique<frmPortfolioAddEdit>();
        return *m_dialog;
    }

    // A purchase of the BHP holding for modes 2 to 5.
    static void fillHoldingEntry(int16_t tradeType = 0)
    {
        auto& e = transactionHandOver().Entry;
        // Clearing first means no field from a previous fill or test survives into this entry.
        PortfolioRoutines::ClearTransactionEntry();
        e.ASXCode = "BHP";
        e.Market = "ASX";
        e.CompanyName = "BHP Group";
        e.SecurityType = 1;
        e.PSerial = 2;
        e.TSerial = 1;
        e.TradeType = tradeType;
        // kToday is displayed as 15-Mar-2023 elsewhere in these tests, so this purchase date shows
        // as 05-Mar-2023.
        e.DateOfPurchase = kToday - 10;
        // Only trade type 9, the exit, gets a sale date. Every other type leaves it at zero.
        e.DateOfSale = tradeType == 9 ? kToday : 0;
        e.NumOfUnits = 1000;
        e.UnitPrice = money(2.5);
        e.CostOFUnits = money(2500);
        e.NetProceeds = money(2530);
        // The exit-parcel test expects this rule to come back unchanged, while the edit test
        // expects it reset to 0 after loading.
        e.TaxRule = -4;
    }

    static void type(QLineEdit* box, const char* value) { box->setText(value); }

    // The stored holdings and transactions, to tell whether anything changed.
    std::string stored() { return tableDump("tblSummary") + tableDump("tblTransactions"); }

    // The portfolio window on a portfolio that does not hold BHP, for its
    // Add Position command (typeBhpPurchase).
    ShownWindow showPortfolioWithoutBhp()
    {
        // ACK is the only holding, so a BHP purchase added through the window becomes the sole BHP
        // row that rowsOf finds.
        makeTransactionPortfolio({{"ACK", "Long", 1000, 2500, 1, "Share", 1, "Ackworth"}}, {{.code = "ACK"}});
        return showPortfolioWindow();
    }
    // With price "10" this makes 1000 × 10 = 10000 cost, plus 20 brokerage and 2.00 GST, for a
    // total of 10022.00.
    static void typeBhpPurchase(frmPortfolioAddEdit& dialog, const char* price)
    {
        user::type(dialog.txtTickerCode, "BHP");
        user::type(dialog.txtNumOfUnits, "1000");
        user::type(dialog.txtUnitPrice, price);
        user::type(dialog.txtBrokerage, "20");
    }

    // Owns the dialog from the latest load, which keeps the returned reference valid until the
    // next load or the end of the test.
    std::unique_ptr<frmPortfolioAddEdit> m_dialog;
};

TEST_F(AddEditTest, TheAddPositionCommandOpensANewPositionAndHandsItBack)
{
    tqtest::ScriptedMessageBox box;
    bool shown = false;
    // The zero-delay timer fires only once AddPosition's modal loop runs its events, so the lambda
    // finds the dialog as the active modal widget.
    QTimer::singleShot(0, [&shown] {
        auto* dialog = dynamic_cast<frmPortfolioAddEdit*>(QApplication::activeModalWidget());
        // A failed ASSERT inside the lambda returns only from the lambda. The flag then stays
        // false and the check after AddPosition reports it.
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(transactionHandOver().TransactionDialogMode, PortfolioRoutines::kNewPosition);
        EXPECT_EQ(dialog->windowTitle(), "Add / Edit / Sell Transaction");
        EXPECT_TRUE(dialog->txtTickerCode->isEnabled());
        EXPECT_EQ(text(dialog->txtDatePurchase), "15-Mar-2023");
        // Lower-case "bhp" followed by the lost-focus handler is expected to come back as the code
        // "BHP".
        dialog->txtTickerCode->setText("bhp");
        dialog->txtTickerCode_LostFocus();
        // "N/A" in the expiry box stands for no expiry and is expected to be stored as 0.
        dialog->txtExpiryDate->setText("N/A");
        dialog->txtNumOfUnits->setText("1000");
        dialog->txtUnitPrice->setText("2.5");
        // Leaving the price box works out the cost, 1000 × 2.5 = 2500. With no brokerage, the net
        // proceeds equal the cost.
        dialog->AmountBox_LostFocus(AmountBox::UnitPrice);
        dialog->btnAddNow->click();
    });
    EXPECT_TRUE(TransactionDialog::AddPosition(nullptr));
    EXPECT_TRUE(shown);
    const auto& e = transactionHandOver().Entry;
    EXPECT_EQ(e.ASXCode, "BHP");
    EXPECT_EQ(e.CompanyName, "BHP") << "the code as the box shows it, in proper case";
    EXPECT_EQ(e.ExpiryDate, 0);
    EXPECT_EQ(e.DateOfPurchase, kToday);
    EXPECT_EQ(e.CostOFUnits, money(2500));
    EXPECT_EQ(e.NetProceeds, money(2500));
    EXPECT_EQ(e.PSerial, 1);
    EXPECT_EQ(e.TSerial, 1);
    EXPECT_EQ(e.SharesPerContract, 1);
    EXPECT_EQ(e.Market, "ASX");
    // After the dialog closes, the mode in the hand-over record is expected back at 0.
    EXPECT_EQ(transactionHandOver().TransactionDialogMode, 0);
    EXPECT_TRUE(programState().UnsavedChanges);

    // Cancel makes AddPosition return false and leaves the result at 0.
    QTimer::singleShot(0, [] { dynamic_cast<frmPortfolioAddEdit*>(QApplication::activeModalWidget())->btnCancel->click(); });
    EXPECT_FALSE(TransactionDialog::AddPosition(nullptr));
    EXPECT_EQ(transactionHandOver().TransactionDialogResult, 0);
}

TEST_F(AddEditTest, AddRefusesAMissingCodeDateOrUnitsAndAsksAboutAZeroPrice)
{
    tqtest::ScriptedMessageBox box;
    // One OK is queued for each of the three refusals that follow: no code, no date, no units.
    box.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    auto& dialog = load(PortfolioRoutines::kNewPosition);
    dialog.btnAddNow_Click();
    dialog.txtTickerCode->setText("XYZ");
    // A date box holding only a space counts as no date.
    dialog.txtDatePurchase->setText(" ");
    dialog.btnAddNow_Click();
    dialog.txtDatePurchase->setText("15-Mar-2023");
    dialog.btnAddNow_Click();
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "An instrument code must be provided.");
    EXPECT_EQ(box.messages()[1].text, "A transaction date must be provided.");
    EXPECT_EQ(box.messages()[2].text, "The number of units must be provided.");
    for (const auto& m : box.messages())
        EXPECT_EQ(m.title, "Input Error");
    // Three refusals produce six beeps, two per refusal.
    EXPECT_EQ(box.beeps(), 6);
    EXPECT_EQ(transactionHandOver().TransactionDialogResult, 0);

    box.clear();
    dialog.txtNumOfUnits->setText("10");
    // Answering No to the zero-price question keeps the dialog's result at 0. Answering Yes on the
    // next try accepts a price of 0.
    box.answer(platform::IDNO);
    dialog.btnAddNow_Click();
    EXPECT_EQ(transactionHandOver().TransactionDialogResult, 0);
    box.answer(platform::IDYES);
    dialog.btnAddNow_Click();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "The unit price for this transaction is set to zero. Do you wish to continue?");
    EXPECT_EQ(box.messages()[1].title, "Zero Unit Price");
    EXPECT_NE(transactionHandOver().TransactionDialogResult, 0);
    EXPECT_EQ(transactionHandOver().Entry.UnitPrice, money(0));
}

TEST_F(AddEditTest, AnExitBeforeItsPurchaseIsRefusedAndTheSameDayIsTaken)
{
    tqtest::ScriptedMessageBox box;
    fillHoldingEntry(9);
    // In exit mode the date box holds the sell date, and the trade type is fixed to the exit
    // entry.
    auto& dialog = load(PortfolioRoutines::kExitParcel);
    EXPECT_EQ(platform::qt::fromQString(dialog.cmbTradeType->currentText()), "Exit a Position");
    EXPECT_FALSE(dialog.cmbTradeType->isEnabled());
    EXPECT_FALSE(dialog.optTradeAt[1]->isEnabled());
    // One day before the 05-Mar-2023 purchase, so the sale must be refused.
    dialog.txtDatePurchase->setText(platform::qt::toQString(TransactionDialog::LongDate(kToday - 11)));
    box.answer(platform::IDOK);
    dialog.btnAddNow_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The sell date can not be before the purchase date of 05-Mar-2023.");
    EXPECT_EQ(box.messages()[0].title, "Date Error");
    EXPECT_EQ(transactionHandOver().TransactionDialogResult, 0);

    // A sale on the purchase day itself is accepted, so the sell date may equal the purchase date.
    dialog.txtDatePurchase->setText("05-Mar-2023");
    dialog.btnAddNow_Click();
    EXPECT_NE(transactionHandOver().TransactionDialogResult, 0);
    EXPECT_EQ(transactionHandOver().Entry.DateOfSale, kToday - 10);
    EXPECT_EQ(transactionHandOver().Entry.DateOfPurchase, kToday - 10);
    EXPECT_EQ(transactionHandOver().Entry.TaxRule, -4) << "the rule is carried through";
}

TEST_F(AddEditTest, APurchaseAfterItsSaleDateIsRefused)
{
    tqtest::ScriptedMessageBox box;
    fillHoldingEntry();
    // A sale at kToday − 5, shown as 10-Mar-2023, makes a purchase date of today fall after it.
    transactionHandOver().Entry.DateOfSale = kToday - 5;
    auto& dialog = load(PortfolioRoutines::kEditTransaction);
    dialog.txtDatePurchase->setText(platform::qt::toQString(TransactionDialog::LongDate(kToday)));
    box.answer(platform::IDOK);
    dialog.btnAddNow_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The purchase date can not be after the sell date of 10-Mar-2023.");
    EXPECT_EQ(box.messages()[0].title, "Date Error");
}

TEST_F(AddEditTest, EditingShowsTheStoredTransactionWithItsFixedParts)
{
    fillHoldingEntry(9);
    // Editing an exit shows its sale date in the date box, and its units, code and position cannot
    // be changed.
    auto& exitEdit = load(PortfolioRoutines::kEditTransaction);
    EXPECT_FALSE(exitEdit.txtNumOfUnits->isEnabled());
    EXPECT_FALSE(exitEdit.txtTickerCode->isEnabled());
    EXPECT_FALSE(exitEdit.cmbPosition->isEnabled());
    EXPECT_TRUE(exitEdit.optTradeAt[0]->isChecked());
    EXPECT_EQ(text(exitEdit.txtDatePurchase), "15-Mar-2023");
    EXPECT_EQ(text(exitEdit.txtUnitPrice), "2.50");
    // The total comes from the stored NetProceeds (2530), not from cost plus brokerage.
    EXPECT_EQ(text(exitEdit.txtTotalPaid), "2530.00");
    EXPECT_EQ(text(exitEdit.txtBrokerage), "");
    // A zero expiry is shown as "N/A".
    EXPECT_EQ(text(exitEdit.txtExpiryDate), "N/A");
    EXPECT_EQ(transactionHandOver().Entry.TaxRule, 0);

    // Trade type 2 is a purchase. The combo offers four trade types, and the date box shows the
    // purchase date.
    fillHoldingEntry(2);
    auto& purchase = load(PortfolioRoutines::kEditTransaction);
    EXPECT_EQ(purchase.cmbTradeType->count(), 4);
    EXPECT_EQ(platform::qt::fromQString(purchase.cmbTradeType->currentText()), "Bonus Issue (Buy)");
    EXPECT_TRUE(purchase.txtNumOfUnits->isEnabled());
    EXPECT_EQ(text(purchase.txtDatePurchase), "05-Mar-2023");
}

TEST_F(AddEditTest, CfdAndIsfHoldingsSelectTheirOwnEntries)
{
    fillHoldingEntry();
    transactionHandOver().Entry.SecurityType = PortfolioRoutines::kSecurityTypeCFD;
    // A CFD holding selects instrument class 1, and the share type and market are both locked.
    auto& cfd = load(PortfolioRoutines::kNewTransaction);
    EXPECT_EQ(cfd.cmbInstrumentClass->currentIndex(), 1);
    EXPECT_EQ(platform::qt::fromQString(cfd.cmbShareType->currentText()), "CFD");
    EXPECT_FALSE(cfd.cmbShareType->isEnabled());
    EXPECT_FALSE(cfd.cmbMarketCodes->isEnabled());

    fillHoldingEntry();
    transactionHandOver().Entry.SecurityType = PortfolioRoutines::kSecurityTypeISF;
    auto& isf = load(PortfolioRoutines::kNewTransaction);
    // An ISF holding selects share-type index 10, and currentType reports the ISF type.
    EXPECT_EQ(isf.cmbShareType->currentIndex(), 10);
    EXPECT_EQ(isf.currentType(), PortfolioRoutines::kSecurityTypeISF);
    EXPECT_TRUE(isf.optTradeAt[0]->isChecked()) << "a stored transaction keeps its own entry mode";
}

TEST_F(AddEditTest, FuturesUseContractsPointsAndTheMarginFrame)
{
    auto& dialog = load(PortfolioRoutines::kNewPosition);
    dialog.show();
    const int heightWithout = dialog.height();
    // Index 6 of the share type switches to contract pricing, with 25 dollars per point as the
    // multiplier.
    dialog.cmbShareType->setCurrentIndex(6);
    EXPECT_EQ(text(dialog.labUnitsPerContract), "Dollars per Point");
    EXPECT_EQ(text(dialog.txtSharesPerContract), "25");
    EXPECT_EQ(text(dialog.Label1[6]), "Number of Contracts");
    EXPECT_EQ(text(dialog.Label1[7]), "Entry Points");
    EXPECT_EQ(text(dialog.Label1[8]), "Deemed Value");
    EXPECT_TRUE(dialog.optTradeAt[1]->isChecked());
    EXPECT_TRUE(dialog.fmeOutLay->isVisible());
    // The margin frame adds 900 twips of height, which at 15 twips per pixel is 60 pixels.
    EXPECT_EQ(dialog.height() - heightWithout, 60) << "5800 against 4900 twips";

    dialog.txtNumOfUnits->setText("2");
    dialog.txtUnitPrice->setText("5000");
    // Leaving the price box works out 2 contracts × 5000 points × 25 = 250000, both as the deemed
    // value and as the outlay.
    dialog.AmountBox_LostFocus(AmountBox::UnitPrice);
    EXPECT_EQ(text(dialog.txtTotalUnitCost), "250000.00");
    EXPECT_EQ(text(dialog.txtOutlayAmount), "250000.00");
    tqtest::keepShot(dialog, "portfolio-transaction-dialog.png");

    // Switching back to index 1 hides the margin frame and locks the units-per-contract box.
    dialog.cmbShareType->setCurrentIndex(1);
    EXPECT_FALSE(dialog.fmeOutLay->isVisible());
    EXPECT_FALSE(dialog.txtSharesPerContract->isEnabled());
}

TEST_F(AddEditTest, TheBrokerageBoxSplitsGstOnce)
{
    auto& dialog = load(PortfolioRoutines::kNewPosition);
    // With GST calculation on, the brokerage typed in counts as including GST.
    dialog.chkCalculateGST->setChecked(true);
    dialog.txtTotalUnitCost->setText("1000");
    dialog.AmountBox_GotFocus(AmountBox::Brokerage);
    dialog.txtBrokerage->setText("33");
    // 33 splits into 30.00 brokerage and 3.00 GST (33 / 1.1), giving a total of 1000 + 30 + 3 =
    // 1033.00.
    dialog.AmountBox_LostFocus(AmountBox::Brokerage);
    EXPECT_EQ(text(dialog.txtGST), "3.00");
    EXPECT_EQ(text(dialog.txtBrokerage), "30.00");
    EXPECT_EQ(text(dialog.txtTotalPaid), "1033.00");
    // Entering and leaving the box again without a change must not split the 30 a second time.
    dialog.AmountBox_GotFocus(AmountBox::Brokerage);
    dialog.AmountBox_LostFocus(AmountBox::Brokerage);
    EXPECT_EQ(text(dialog.txtBrokerage), "30.00");
    EXPECT_EQ(text(dialog.txtGST), "3.00");

    // An emptied brokerage box is read as zero, and its GST becomes zero too.
    dialog.txtBrokerage->clear();
    dialog.AmountBox_LostFocus(AmountBox::Brokerage);
    EXPECT_EQ(text(dialog.txtBrokerage), "0.00");
    EXPECT_EQ(text(dialog.txtGST), "0.00");
}

TEST_F(AddEditTest, UnitsPerContractRoundAndAChangedCodeFromAChartIsRefused)
{
    tqtest::ScriptedMessageBox box;
    auto& e = transactionHandOver().Entry;
    e.ASXCode = "WBC";
    e.Market = "ASX";
    e.SecurityType = 2;
    e.SecuritySubType = 12;
    // The mode is set before ClearTransactionEntry. The dialog still shows WBC with subtype Put
    // afterwards, so in this mode the clear leaves those fields in place.
    transactionHandOver().TransactionDialogMode = PortfolioRoutines::kNewPositionFromChart;
    PortfolioRoutines::ClearTransactionEntry();
    auto& dialog = load(PortfolioRoutines::kNewPositionFromChart);
    EXPECT_EQ(platform::qt::fromQString(dialog.cmbShareSubType->currentText()), "Put");
    // GotFocus records the code before the edit, so LostFocus can refuse the change and put WBC
    // back.
    dialog.txtTickerCode_GotFocus();
    dialog.txtTickerCode->setText("NAB");
    box.answer(platform::IDOK);
    dialog.txtTickerCode_LostFocus();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "To change the ticker code you must use the 'Change Ticker' button on the Transaction Screen.");
    EXPECT_EQ(box.messages()[0].title, "Changing Ticker");
    EXPECT_EQ(text(dialog.txtTickerCode), "WBC");

    // Each pair is the typed units per contract and the stored value: "2.5" is stored as 2, while
    // empty and "-3" both fall back to 1.
    for (const auto& [typed, expected] : std::vector<std::pair<const char*, int16_t>>{{"2.5", 2}, {"", 1}, {"-3", 1}}) {
        dialog.txtSharesPerContract->setText(typed);
        dialog.txtNumOfUnits->setText("5");
        dialog.txtUnitPrice->setText("0.065");
        dialog.btnAddNow_Click();
        EXPECT_EQ(transactionHandOver().Entry.SharesPerContract, expected) << typed;
        // The put subtype (12) stays through every add.
        EXPECT_EQ(transactionHandOver().Entry.SecuritySubType, 12);
    }
}

TEST_F(AddEditTest, MovingToAnotherMarketOffersToTakeTheNoteAlong)
{
    tqtest::ScriptedMessageBox box;
    {
        auto notes = open(portfolios("PortfolioNotes.mdb"));
        ASSERT_TRUE(notes.execute("INSERT INTO tblNotes (Symbol, Market, Notes) VALUES ('BHP', 'ASX', 'watch')"));
    }
    auto& dialog = load(PortfolioRoutines::kNewPosition);
    dialog.txtTickerCode->setText("BHP");
    // GotFocus records the market before the change, and LostFocus compares against it to decide
    // whether to ask about the note.
    dialog.cmbMarketCodes_GotFocus();
    dialog.cmbMarketCodes->setCurrentIndex(1);
    // The first move is answered No, which leaves the note under ASX. The market is then set back
    // and moved again, and this time the answer is Yes.
    box.answer(platform::IDNO);
    dialog.cmbMarketCodes_LostFocus();
    dialog.cmbMarketCodes->setCurrentIndex(0);
    dialog.cmbMarketCodes_GotFocus();
    dialog.cmbMarketCodes->setCurrentIndex(1);
    box.answer(platform::IDYES);
    dialog.cmbMarketCodes_LostFocus();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text,
              "Notes are attached to this symbol in this market. Do you wish to re-assign these notes.");
    EXPECT_EQ(box.messages()[1].title, "Portfolio Notes");
    // The shared notes connection is closed so the count reads the file through a fresh
    // connection.
    DataBaseDef::sharedDatabases().NotesDatabase.close();
    auto notes = open(portfolios("PortfolioNotes.mdb"));
    EXPECT_EQ(rowCount(notes, "Select * From tblNotes where Market = 'NZX'"), 1);
}

// Dates can only be picked or pasted: a date pasted into a box that is no
// date stays there as pasted (not today, not "N/A"), and Add names the box,
// keeps the dialog open with the entry and stores nothing. Put right (an
// expiry of "N/A" is none), the same entry goes in.
TEST_F(AddEditTest, APastedDateThatIsNoDateIsRefusedByItsBox)
{
    const auto shown = showPortfolioWithoutBhp();
    tqtest::ScriptedMessageBox box;
    const std::string before = stored();
    // The handler is registered before the click that opens the modal dialog. It runs once the
    // dialog is showing.
    user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
        typeBhpPurchase(dialog, "45.10");
        // Pasting is the only way text gets into these date boxes, so the test pastes values that
        // are not dates.
        paste(dialog.txtDatePurchase, "31/02/2023");
        paste(dialog.txtExpiryDate, "2023-13-01");
        EXPECT_EQ(text(dialog.txtDatePurchase), "31/02/2023");
        EXPECT_EQ(text(dialog.txtExpiryDate), "2023-13-01");
        user::click(dialog.txtSRN);
        EXPECT_EQ(text(dialog.txtGST), "2.00") << "the amounts meanwhile count the trade as today's";

        // Two OKs are queued, one for the bad transaction date and one for the bad expiry date.
        box.answer(platform::IDOK).answer(platform::IDOK);
        user::click(dialog.btnAddNow);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text, "The Transaction Date \"31/02/2023\" is not a date.");
        EXPECT_EQ(box.messages()[0].title, "Input Error");
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(QApplication::focusWidget(), dialog.txtDatePurchase);
        EXPECT_EQ(text(dialog.txtDatePurchase), "31/02/2023");
        EXPECT_EQ(stored(), before);
        tqtest::keepShot(dialog, "portfolio-date-refused.png");

        // A pasted valid date is reformatted in the box as soon as it is pasted.
        paste(dialog.txtDatePurchase, "5/3/2023");
        EXPECT_EQ(text(dialog.txtDatePurchase), "05-Mar-2023");
        user::click(dialog.btnAddNow);
        ASSERT_EQ(box.messages().size(), 2u);
        EXPECT_EQ(box.messages()[1].text,
                  "The Expiry Date \"2023-13-01\" is not a date. Leave it empty, or N/A, when there is no expiry.");
        EXPECT_EQ(box.messages()[1].title, "Input Error");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(stored(), before);

        paste(dialog.txtExpiryDate, "N/A");
        user::click(dialog.btnAddNow);
    });
    user::click(shown->picButtonBar, QPoint(87 + 40, 12)); // Add Position
    // Still two messages, so the final Add raised none.
    EXPECT_EQ(box.messages().size(), 2u);
    const auto rows = rowsOf("BHP");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].DateOfPurchase, DateFunctions::MakeDate(2023, 3, 5));
    EXPECT_EQ(rows[0].NumOfUnits, 1000);
    auto holding = database().openRecordset("Select ExpiryDate From tblSummary Where ASXCode = 'BHP'");
    ASSERT_TRUE(holding && !holding->eof());
    // The "N/A" expiry is stored as 0.
    EXPECT_EQ(holding->field("ExpiryDate").toInt(), 0);
}

// Under a German layout the keypad's decimal key types ",". A parcel added
// from the holding's transactions with the price keyed as 12,50 and the
// brokerage as 19,95 on the keypad is stored at 12.50 with 19.95 brokerage
// and a total of 12521.95, not at 1250 with 1995 (1252194.50).
TEST_F(AddEditTest, AmountsKeyedWithTheKeypadsDecimalCommaAreStoredAsMeant)
{
    // BHP already has parcel 1 (500 units at 3), so the parcel added here is expected as serial 2.
    makeTransactionPortfolio({{"BHP", "Long", 500, 1500, 3, "Share", 1, "BHP Group"}},
                             {{.pSerial = 1, .purchased = kToday - 30, .units = 500, .price = 3, .netProceeds = 1500}});
    const auto shown = showPortfolioWindow();
    tqtest::ScriptedMessageBox box;
    // Digits on the main keys, the decimal key on the keypad; Tab leaves.
    auto key = [](QLineEdit* amount, const char* keys) {
        // The box is emptied first, so only the keys sent below make up its text.
        user::type(amount, "");
        for (const char* c = keys; *c; ++c) {
            // The comma is sent with the keypad modifier, which is how the keypad's decimal key
            // arrives under a comma-decimal layout.
            if (*c == ',')
                QTest::sendKeyEvent(QTest::Click, amount, Qt::Key_Comma, ',', Qt::KeypadModifier);
            else
                QTest::keyClick(amount, *c);
        }
        // Tab moves focus on, which runs the box's lost-focus handling and formatting.
        QTest::keyClick(amount, Qt::Key_Tab);
    };
    user::whenModal<frmPortfolioSecurity>([&](frmPortfolioSecurity& security) {
        // The security window opens first. Inside it, the Add button opens this dialog, which is
        // why the handlers are nested.
        user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
            user::type(dialog.txtNumOfUnits, "1000");
            key(dialog.txtUnitPrice, "12,50");
            key(dialog.txtBrokerage, "19,95");
            EXPECT_EQ(text(dialog.txtUnitPrice), "12.50");
            EXPECT_EQ(text(dialog.txtTotalUnitCost), "12500.00");
            EXPECT_EQ(text(dialog.txtGST), "2.00");
            // 12500 + 19.95 + 2.00 GST (19.95 × 0.1 = 1.995, shown as 2.00) = 12521.95.
            EXPECT_EQ(text(dialog.txtTotalPaid), "12521.95");
            tqtest::keepShot(dialog, "portfolio-keypad-decimal-comma.png");
            user::click(dialog.btnAddNow);
        });
        user::click(security.picButtonBar, QPoint(10, 10)); // Add
        user::click(security.btnOk);
    });
    // Double-clicking the BHP Group row opens the security window, which triggers the nested
    // handlers above.
    for (int r = 0; r < shown->grdSummary->rowCount(); ++r)
        if (shown->grdSummary->item(r, 1) && shown->grdSummary->item(r, 1)->text() == "BHP Group")
            user::doubleClickCell(shown->grdSummary, r, 1);
    EXPECT_EQ(box.beeps(), 0) << "the keypad's comma is no refused key";
    const auto rows = rowsOf("BHP");
    // The new parcel is picked out by its serial, so the existing parcel does not match.
    const auto added = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.PSerial == 2; });
    ASSERT_NE(added, rows.end()) << "the new parcel is stored";
    EXPECT_EQ(added->UnitPrice, money(12.5));
    EXPECT_EQ(added->NumOfUnits, 1000);
    EXPECT_EQ(added->CostOFUnits, money(12500));
    EXPECT_EQ(added->Brokerage, money(19.95));
    EXPECT_EQ(added->GST, money(2));
    EXPECT_EQ(added->NetProceeds, money(12521.95));
}

// A pasted amount is a number whole or none: one that is no number stays in
// its box as pasted, nothing is worked out from it, and Add names the box
// and keeps the dialog open with nothing stored; never is it read by its
// first digits ("12,50" as 12).
TEST_F(AddEditTest, APastedAmountThatIsNoNumberIsRefusedByItsBox)
{
    const auto shown = showPortfolioWithoutBhp();
    tqtest::ScriptedMessageBox box;
    const std::string before = stored();
    user::whenModal<frmPortfolioAddEdit>([&](frmPortfolioAddEdit& dialog) {
        typeBhpPurchase(dialog, "10");
        user::click(dialog.txtSRN);
        // 10000 cost + 20 brokerage + 2.00 GST = 10022.00, the baseline each refused paste must
        // leave untouched.
        ASSERT_EQ(text(dialog.txtTotalPaid), "10022.00");
        const struct {
            QLineEdit* amount;
            const char* pasted;
            const char* caption;
        } refused[] = {
            {dialog.txtUnitPrice, "12,50", "Unit Price"}, {dialog.txtUnitPrice, "1,234.50", "Unit Price"},
            {dialog.txtUnitPrice, "12abc", "Unit Price"}, {dialog.txtBrokerage, "19,95", "Brokerage"},
            {dialog.txtTotalPaid, "12-5", "TOTAL"},
        };
        // Each refused paste must leave the text as pasted, stop any recalculation, and on Add
        // name the box, return focus to it with all its text selected, and store nothing.
        for (const auto& row : refused) {
            const QString good = row.amount->text();
            paste(row.amount, row.pasted);
            EXPECT_EQ(text(row.amount), row.pasted);
            EXPECT_EQ(text(dialog.txtTotalUnitCost), "10000.00") << row.pasted << ": nothing is worked out";
            // Only when the total box itself holds the bad text does the total differ from the
            // baseline.
            EXPECT_EQ(text(dialog.txtTotalPaid), row.amount == dialog.txtTotalPaid ? row.pasted : "10022.00")
                << row.pasted;
            box.answer(platform::IDOK);
            user::click(dialog.btnAddNow);
            ASSERT_EQ(box.messages().size(), 1u) << row.pasted;
            EXPECT_EQ(box.messages()[0].text, std::string("The ") + row.caption + " \"" + row.pasted +
                                                  "\" is not a number.");
            EXPECT_EQ(box.messages()[0].title, "Input Error");
            EXPECT_TRUE(dialog.isVisible()) << row.pasted;
            EXPECT_EQ(QApplication::focusWidget(), row.amount) << row.pasted;
            EXPECT_EQ(row.amount->selectedText(), row.amount->text()) << row.pasted;
            EXPECT_EQ(stored(), before) << row.pasted;
            if (&row == &refused[0])
                tqtest::keepShot(dialog, "portfolio-amount-refused.png");
            // The good value is restored and the messages cleared, so each row is checked on its
            // own.
            box.clear();
            paste(row.amount, good);
        }
        // 12.50 gives 12500 cost, plus 20 and 2.00 GST, for a total of 12522.00.
        paste(dialog.txtUnitPrice, "12.50");
        EXPECT_EQ(text(dialog.txtTotalUnitCost), "12500.00");
        EXPECT_EQ(text(dialog.txtTotalPaid), "12522.00");
        user::click(dialog.btnAddNow);
    });
    user::click(shown->picButtonBar, QPoint(87 + 40, 12)); // Add Position
    // Messages were cleared after each refused row, so this checks that the final Add raised none.
    EXPECT_TRUE(box.messages().empty());
    const auto rows = rowsOf("BHP");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].UnitPrice, money(12.5));
    EXPECT_EQ(rows[0].CostOFUnits, money(12500));
    EXPECT_EQ(rows[0].Brokerage, money(20));
    EXPECT_EQ(rows[0].NetProceeds, money(12522));
}

} // namespace
