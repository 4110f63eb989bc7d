/*
 * Drives the fair-price, volatility, option-tree and best-value windows the way a user would. The
 * tests call click handlers, send focus and key events, or simulate mouse clicks. They then check
 * grids, labels, stored rows and the message boxes recorded by m_messages. Each test gets a fresh
 * option database from the fixture, usually fills it through bhpTree, and then opens a window
 * whose constructor reads the database, the chart code and programState. Answers to message boxes
 * are queued through m_messages before the action that raises them. Stored results are confirmed
 * afterwards by reading the database through OptionTreeStore.
 */
#include "CalculatorFixture.h"
#include "PastedText.h"

#include <calculators/CalculateOptValues.h>
#include <calculators/CalculatorWindows.h>
#include <calculators/frmOptionBestValue.h>
#include <calculators/frmOptionCalculator.h>
#include <calculators/frmOptionTree.h>
#include <calculators/frmOptionVolatility.h>

#include <common/DateFunctions.h>
#include <common/MainIni.h>

#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/testing/opener.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// 20 March 2023, the option expiry of March 2023 (30 March) and of April.
const int32_t kMarchExpiry = DateFunctions::MakeDate(2023, 3, 30);
const int32_t kAprilExpiry = DateFunctions::MakeDate(2023, 4, 27);

class OptionWindowsTest : public CalculatorFixture {
protected:
    OptionWindowsTest()
    {
        makeOptionDatabase();
        // greekState is reset here so every test starts from the same calculation state.
        CalculateOptValues::greekState() = {};
    }

    // BHP at 10.50 with four series and a volatility; NAB with one series.
    void bhpTree()
    {
        // The BHP price file gives the 10.50 share price the windows show. BHPCC1 expires on 31
        // March, one day past the month ranges that end on the 30th.
        priceFile("Data/ASX", "BHP", 10.50f);
        addSeries("BHP", "BHPCA1", "C", kMarchExpiry, 10);
        addSeries("BHP", "BHPPA1", "P", kMarchExpiry, 10);
        addSeries("BHP", "BHPCB1", "C", kAprilExpiry, 4.5);
        addSeries("BHP", "BHPCC1", "C", DateFunctions::MakeDate(2023, 3, 31), 11);
        addSeries("NAB", "NABCA1", "C", kMarchExpiry, 30);
        addVolatility("BHP", 30);
    }

    // type sets the text directly, with no key events. leave sends a focus-out so the box's leave
    // handling runs.
    static void type(QLineEdit* box, const char* text) { box->setText(QString::fromUtf8(text)); }
    static void leave(QLineEdit* box)
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &out);
    }
    static void clickRow(calculators::Internal::FlexGrid* grid, int row, int column = 0);
};

// Test rows are counted from 1, as in cell(), while the widget counts from 0, hence row - 1.
// Emitting cellClicked runs the window's click handler, which setCurrentCell alone does not do.
void OptionWindowsTest::clickRow(calculators::Internal::FlexGrid* grid, int row, int column)
{
    grid->setCurrentCell(row - 1, column);
    emit grid->cellClicked(row - 1, column);
}

// ---- The fair-price window ----------------------------------------------------

TEST_F(OptionWindowsTest, TheFairPriceWindowOpensOnTheChartsCode)
{
    bhpTree();
    // The chart code is lower case, yet the parent list ends on BHP.
    m_chartSymbol = "bhp";
    frmOptionCalculator window;
    EXPECT_EQ(window.windowTitle(), "Options Fair Price Evaluation");
    EXPECT_TRUE(window.OptionDbOpen);
    // Three entries: "(Unknown)", then BHP and NAB.
    ASSERT_EQ(window.cmbParentCode->count(), 3);
    EXPECT_EQ(window.cmbParentCode->itemText(0), "(Unknown)");
    EXPECT_EQ(window.cmbParentCode->currentText(), "BHP");
    EXPECT_EQ(window.txtSharePrice1->text(), "10.50");
    EXPECT_EQ(window.txtVolitility->text(), "30.000");
    EXPECT_EQ(window.txtIntRate->text(), "4.25");
    EXPECT_EQ(window.txtIncStepOpt->text(), "0.25");
    EXPECT_EQ(window.labStartDate->text(), "15-Mar-2023");
    EXPECT_EQ(window.labExpiryDate->text(), "30-Mar-2023") << "this month's expiry lies ahead";
    ASSERT_EQ(window.SeriesCount, 4);
    EXPECT_EQ(window.grdOptionTree->rowCount(), 23);
    // Calls first, by expiry and strike; "Days to Go" counts calendar days.
    EXPECT_EQ(cell(*window.grdOptionTree, 1, 0), "BHPCA1");
    EXPECT_EQ(cell(*window.grdOptionTree, 1, 2), "30-Mar-2023");
    // 15 calendar days run from the start date of 15 March to 30 March.
    EXPECT_EQ(cell(*window.grdOptionTree, 1, 3), "15");
    EXPECT_EQ(cell(*window.grdOptionTree, 3, 4), "4.50");
    EXPECT_EQ(cell(*window.grdOptionTree, 4, 1), "P");

    // A series sets the expiry and both strikes; Calculate gives its row.
    clickRow(window.grdOptionTree, 1, 2);
    // Test row 1 is BHPCA1. Its expiry and its strike of 10 fill the expiry label and both strike
    // boxes.
    EXPECT_EQ(window.labExpiryDate->text(), "30-Mar-2023");
    EXPECT_EQ(window.SelectedExpiryDate, kMarchExpiry);
    EXPECT_EQ(window.txtStrikePrice1->text(), "10.00");
    EXPECT_EQ(window.txtStrikePrice2->text(), "10.00");
    window.btnCalculate_Click();
    // Equal first and second strikes give a single result row.
    ASSERT_EQ(window.CallRowCount, 1);
    EXPECT_EQ(window.labGridTitle->text(), "Call Results");
    EXPECT_EQ(cell(*window.grdCall, 1, 0), "15") << "calendar days";
    EXPECT_EQ(cell(*window.grdCall, 1, 1), "30-Mar-2023");
    EXPECT_EQ(cell(*window.grdCall, 1, 2), "10.000");
    EXPECT_EQ(cell(*window.grdCall, 1, 3), "0.588");
    EXPECT_EQ(cell(*window.grdCall, 2, 0), "");

    // A press and release on picture 1 switches the result grid to puts for the same calculation.
    window.picture_MouseDown(1);
    window.picture_MouseUp(1);
    EXPECT_EQ(window.labGridTitle->text(), "Put Results");
    EXPECT_EQ(cell(*window.grdCall, 1, 3), "0.071");
    // A strike range of 9 to 11 gives many result rows.
    type(window.txtStrikePrice1, "9");
    type(window.txtStrikePrice2, "11");
    window.btnCalculate_Click();
    EXPECT_EQ(window.labGridTitle->text(), "Call Results") << "a new calculation shows the calls";
    EXPECT_EQ(window.grdCall->rowCount(), 28);
    window.show();
    tqtest::keepShot(window, "option-fair-price.png");
}

TEST_F(OptionWindowsTest, TheFairPriceWindowsDatesRateAndRefusals)
{
    bhpTree();
    // Today is set to the March expiry itself, so the window starts on April's expiry.
    programState().TodaySerial = kMarchExpiry;
    {
        frmOptionCalculator window;
        EXPECT_EQ(window.labExpiryDate->text(), "27-Apr-2023") << "on the expiry day the next month's";
        EXPECT_EQ(window.cmbParentCode->currentText(), "(Unknown)") << "no chart open";
        EXPECT_EQ(window.txtSharePrice1->text(), "0.00");
        EXPECT_EQ(window.txtVolitility->text(), "");

        // A cancelled expiry calendar keeps the confirmed date; a cancelled
        // start calendar empties the start.
        window.ShowCalendar = [] { programState().CalendarResultDate = 0; };
        // ShowCalendar is replaced so no calendar opens; a result date of 0 is what a cancelled
        // calendar leaves.
        window.btnExpiryDate_Click();
        EXPECT_EQ(window.labExpiryDate->text(), "27-Apr-2023");
        window.btnStartDate_Click();
        EXPECT_EQ(window.labStartDate->text(), "");
        type(window.txtSharePrice1, "10");
        type(window.txtStrikePrice1, "10");
        type(window.txtStrikePrice2, "10");
        type(window.txtVolitility, "25");
        // Each Calculate below raises one box, so an OK answer is queued before each.
        m_messages.answer(platform::IDOK);
        window.btnCalculate_Click();
        EXPECT_EQ(m_messages.messages().back().text, "All date fields must be entered.");

        // With the second strike empty, the strike refusal comes even though the start date is
        // still empty. The strike range is therefore checked before the dates.
        type(window.txtStrikePrice2, "");
        m_messages.answer(platform::IDOK);
        window.btnCalculate_Click();
        EXPECT_EQ(m_messages.messages().back().text,
                  "The value for the second strike price range must be greater than to value for the first strike "
                  "price range.");
        EXPECT_EQ(m_messages.messages().back().title, "Strike Price Error");

        // Leaving a box writes its number in the box's pattern.
        type(window.txtVolitility, "25.125");
        // Focus-out rewrites volatility to one decimal, 25.125 becoming 25.1, and the rate to two,
        // 5.5 becoming 5.50.
        leave(window.txtVolitility);
        EXPECT_EQ(window.txtVolitility->text(), "25.1");
        type(window.txtIntRate, "5.5");
        leave(window.txtIntRate);
        EXPECT_EQ(window.txtIntRate->text(), "5.50");
        // Exit stores the rate in the main INI under Risk Free ROR, and the next window reads it
        // from there.
        window.btnExit_Click();
    }
    EXPECT_EQ(MainIni::ReadINI("Risk Free ROR", ""), "5.50");
    {
        frmOptionCalculator window;
        EXPECT_EQ(window.txtIntRate->text(), "5.50");
        // Exiting with an empty rate leaves the stored 5.50 in place.
        type(window.txtIntRate, "");
        window.btnExit_Click();
    }
    EXPECT_EQ(MainIni::ReadINI("Risk Free ROR", ""), "5.50") << "an empty rate is not stored";
}

TEST_F(OptionWindowsTest, WithoutTheDatabaseTheWindowsShowTheOpenersMessage)
{
    // Without the database file, the constructor shows a single Data Base Error box and leaves the
    // parent list empty with no selection.
    platform::removeFile(m_dir.file("Common/OptTree.mdb"));
    m_messages.answer(platform::IDOK);
    frmOptionCalculator window;
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].title, "Data Base Error");
    EXPECT_FALSE(window.OptionDbOpen);
    EXPECT_EQ(window.cmbParentCode->count(), 0);
    EXPECT_EQ(window.cmbParentCode->currentIndex(), -1);
}

// ---- The volatility table ---------------------------------------------------------

TEST_F(OptionWindowsTest, TheVolatilityTableAddsChangesAndDeletesCodes)
{
    // Codes are listed sorted, so ANZ comes before NAB.
    addVolatility("NAB", 22);
    addVolatility("ANZ", 18.5);
    frmOptionVolatility window;
    EXPECT_EQ(window.windowTitle(), "Parent Codes and Volatility");
    ASSERT_EQ(window.VolatilityRowCount, 2);
    EXPECT_EQ(cell(*window.grdVolatility, 1, 0), "ANZ");
    EXPECT_EQ(cell(*window.grdVolatility, 1, 1), "18.500");
    EXPECT_EQ(window.grdVolatility->rowCount() + 1, 17);

    // btnAdd toggles. The first click opens the add panel with a default of 20 and disables
    // Delete. The second click stores the typed code, closes the panel and enables Delete again.
    window.btnAdd_Click();
    EXPECT_TRUE(window.picAddNew->isVisibleTo(&window));
    EXPECT_FALSE(window.btnDelete->isEnabled());
    EXPECT_EQ(window.txtNewValue->text(), "20.000");
    // The code is trimmed and upper-cased, so it lands as BHP in test row 2, between ANZ and NAB.
    type(window.txtNewCode, " bhp ");
    type(window.txtNewValue, "25");
    window.btnAdd_Click();
    EXPECT_FALSE(window.picAddNew->isVisibleTo(&window));
    EXPECT_TRUE(window.btnDelete->isEnabled());
    ASSERT_EQ(window.VolatilityRowCount, 3);
    EXPECT_EQ(cell(*window.grdVolatility, 2, 0), "BHP");
    EXPECT_EQ(cell(*window.grdVolatility, 2, 1), "25.000");

    // The same code again beeps and stores nothing; an empty code only
    // closes the panel.
    window.btnAdd_Click();
    type(window.txtNewCode, "BHP");
    type(window.txtNewValue, "40");
    // Adding an existing code beeps once and keeps its 25.
    window.btnAdd_Click();
    EXPECT_EQ(m_messages.beeps(), 1);
    EXPECT_EQ(cell(*window.grdVolatility, 2, 1), "25.000");
    window.btnAdd_Click();
    window.btnAdd_Click();
    EXPECT_EQ(window.VolatilityRowCount, 3);

    // Deleting asks first.
    window.grdVolatility->setCurrentCell(1, 0);
    // Row 1 counted from 0 is BHP. No keeps it; Yes deletes it, and NAB moves up to test row 2.
    m_messages.answer(platform::IDNO);
    window.btnDelete_Click();
    EXPECT_EQ(m_messages.messages().back().text, "About to delete BHP. Continue?");
    EXPECT_EQ(m_messages.messages().back().title, "Delete Volatility");
    EXPECT_EQ(window.VolatilityRowCount, 3);
    m_messages.answer(platform::IDYES);
    window.btnDelete_Click();
    EXPECT_EQ(window.VolatilityRowCount, 2);
    EXPECT_EQ(cell(*window.grdVolatility, 2, 0), "NAB");
    window.show();
    tqtest::keepShot(window, "option-volatility.png");
}

TEST_F(OptionWindowsTest, InCellEditingStoresTheRowItLeaves)
{
    addVolatility("ANZ", 18);
    addVolatility("BHP", 25);
    addVolatility("NAB", 22);
    frmOptionVolatility window;
    window.show();
    // Row 2 counted from 0 is NAB, the last of three rows. Edit opens the cell editor on its
    // volatility and disables Add.
    window.grdVolatility->setCurrentCell(2, 1);
    window.btnEdit_Click();
    EXPECT_TRUE(window.EditMode);
    EXPECT_FALSE(window.btnAdd->isEnabled());
    ASSERT_TRUE(window.txtEdit->isVisible());
    EXPECT_EQ(window.txtEdit->text(), "22.000");

    // Down from the last row wraps to the first, keeping the typed value.
    type(window.txtEdit, "31.5");
    // After typing 31.5, Down writes 31.500 into NAB's cell, moves to ANZ at row 0 and loads its
    // 18 into the editor.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(window.txtEdit, &down);
    EXPECT_EQ(window.grdVolatility->currentRow(), 0);
    EXPECT_EQ(cell(*window.grdVolatility, 3, 1), "31.500");
    EXPECT_EQ(window.txtEdit->text(), "18.000");
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(window.txtEdit, &up);
    EXPECT_EQ(window.grdVolatility->currentRow(), 2) << "up from the first row goes to the last";
    // Return stores the row being left, so NAB's 33 reaches the database even though its cell had
    // shown 31.5.
    type(window.txtEdit, "33");
    window.btnReturn_Click();

    auto db = database();
    auto nab = OptionTreeStore::VolatilityOf(db, "NAB");
    ASSERT_TRUE(nab && nab->has_value());
    EXPECT_EQ(**nab, 33);
}

// Added or typed over in the table, a volatility of 0 or below is refused
// with the fair-price window's own words, and nothing is stored.
TEST_F(OptionWindowsTest, TheVolatilityTableRefusesAVolatilityOfZeroOrBelow)
{
    addVolatility("BHP", 30);
    // refused checks the number of boxes shown so far and that the last one is the critical
    // Volatility Error box.
    const auto refused = [this](std::size_t count) {
        ASSERT_EQ(m_messages.messages().size(), count);
        EXPECT_EQ(m_messages.messages().back().text, "Volatility must be greater then zero.");
        EXPECT_EQ(m_messages.messages().back().title, "Volatility Error");
        EXPECT_EQ(m_messages.messages().back().style, platform::MB_Critical);
    };
    // whileShown opens the window through CalculatorWindows and runs the body while it is on
    // screen, so the real mouse and typing paths are used.
    whileShown<frmOptionVolatility>([] { CalculatorWindows::ShowOptionVolatility(nullptr); },
                                    [&](frmOptionVolatility& window) {
        QTest::mouseClick(window.btnAdd, Qt::LeftButton);
        typeInto(window.txtNewCode, "nab");
        typeInto(window.txtNewValue, "-5");
        m_messages.answer(platform::IDOK);
        // -5 is refused with one box. The panel stays open, so 22 can be typed and added next,
        // giving NAB the second row.
        QTest::mouseClick(window.btnAdd, Qt::LeftButton);
        refused(1);
        EXPECT_TRUE(window.picAddNew->isVisibleTo(&window)) << "the panel stays for another value";
        EXPECT_EQ(window.VolatilityRowCount, 1);
        typeInto(window.txtNewValue, "22");
        QTest::mouseClick(window.btnAdd, Qt::LeftButton);
        EXPECT_EQ(window.VolatilityRowCount, 2);

        // BHP's cell typed over with -5: ending the editing refuses it and
        // the cell stays in the editor.
        auto* grid = window.grdVolatility;
        // Clicking BHP's volatility cell, row 0 column 1, selects it. The first Edit click opens
        // the editor and the next one ends editing.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        QTest::mouseClick(window.btnEdit, Qt::LeftButton);
        ASSERT_TRUE(window.txtEdit->isVisible());
        typeInto(window.txtEdit, "-5");
        m_messages.answer(platform::IDOK);
        // Ending with -5 is refused: EditMode and the editor stay, and the cell keeps 30.000.
        // Typing 35 then ends editing and stores it.
        QTest::mouseClick(window.btnEdit, Qt::LeftButton);
        refused(2);
        EXPECT_TRUE(window.EditMode);
        EXPECT_TRUE(window.txtEdit->isVisible());
        EXPECT_EQ(cell(*grid, 1, 1), "30.000");
        tqtest::keepShot(window, "option-volatility-refused.png");
        typeInto(window.txtEdit, "35");
        QTest::mouseClick(window.btnEdit, Qt::LeftButton);
        EXPECT_FALSE(window.EditMode);
        EXPECT_EQ(cell(*grid, 1, 1), "35.000");
        // Return closes the window; both stored values are then read back from the database.
        QTest::mouseClick(window.btnReturn, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    });
    auto db = database();
    EXPECT_EQ(OptionTreeStore::VolatilityOf(db, "BHP")->value_or(0), 35);
    EXPECT_EQ(OptionTreeStore::VolatilityOf(db, "NAB")->value_or(0), 22);
}

TEST_F(OptionWindowsTest, LookUpOpensTheSheetAndRemembersTheAddress)
{
    tqtest::StandInOpener opener;
    frmOptionVolatility window;
    // answerInput queues the reply to the address prompt. nullopt is a cancelled prompt, after
    // which nothing is opened.
    m_messages.answerInput(std::nullopt);
    window.btnLookUp_Click();
    ASSERT_EQ(m_messages.inputs().size(), 1u);
    EXPECT_EQ(m_messages.inputs()[0].title, "Look Up Volatility");
    EXPECT_EQ(m_messages.inputs()[0].style, 0);
    EXPECT_TRUE(opener.targets().empty());

    m_messages.answerInput(std::string("https://sheet.test/vol.xls"));
    window.btnLookUp_Click();
    // waitForOpeners must report true before the opened targets are checked. The accepted address
    // is also kept in the main INI under Other URLs, Volatility.
    EXPECT_TRUE(tqtest::StandInOpener::waitForOpeners());
    EXPECT_EQ(opener.targets(), std::vector<std::string>{"https://sheet.test/vol.xls"});
    EXPECT_EQ(platform::ini::readString(programState().MainIniPath, "Other URLs", "Volatility", ""),
              "https://sheet.test/vol.xls");
}

// ---- The option tree editor --------------------------------------------------------

TEST_F(OptionWindowsTest, TheOptionTreeListsFiltersAndEditsSeries)
{
    bhpTree();
    frmOptionTree window;
    EXPECT_EQ(window.windowTitle(), "Edit Option Tree");
    // All five series are listed, ordered by expiry, then call or put, then parent code. The order
    // is BHPCA1, NAB's call, BHPPA1, BHPCC1 on 31 March, then BHPCB1 in April. Option type 0 shows
    // as E.T.O.
    ASSERT_EQ(window.SelectionCount, 5);
    EXPECT_EQ(window.cmbParentCode->itemText(0), "(All Codes)");
    EXPECT_EQ(window.cmbParentCode->count(), 3);
    // By expiry, call or put, then parent code.
    EXPECT_EQ(cell(*window.grdOptionTree, 1, 1), "BHPCA1");
    EXPECT_EQ(cell(*window.grdOptionTree, 2, 0), "NAB");
    EXPECT_EQ(cell(*window.grdOptionTree, 3, 3), "Put");
    EXPECT_EQ(cell(*window.grdOptionTree, 3, 2), "E.T.O");
    EXPECT_EQ(cell(*window.grdOptionTree, 5, 4), "27-Apr-2023");
    EXPECT_EQ(cell(*window.grdOptionTree, 5, 5), "4.50");

    // Parent index 1 is BHP and display index 1 keeps calls, which leaves BHPCA1, BHPCC1 and
    // BHPCB1.
    window.cmbParentCode->setCurrentIndex(1);
    window.cmbDisplayWhat->setCurrentIndex(1);
    EXPECT_EQ(window.SelectionCount, 3) << "the calls of BHP";

    // A new row: leaving the parent code fills the option code.
    window.picButtonBar_MouseDown(10);
    ASSERT_TRUE(window.picEditBox->isVisibleTo(&window));
    // EditRecordId 0 marks a new row. The button bar acts by x position: 10 starts a new row, 100
    // edits the current row and 200 deletes the selection.
    EXPECT_EQ(window.EditRecordId, 0);
    type(window.txtParentCode, " BHP ");
    // Losing focus trims the parent code and copies it into the option code box, ready to be
    // completed.
    window.txtParentCode_LostFocus();
    EXPECT_EQ(window.txtOptionCode->text(), "BHP");
    type(window.txtOptionCode, "BHPCD9");
    type(window.txtStrikePrice, "12.5");
    // The calendar is replaced so btnData sets April's expiry without opening a dialog.
    window.ShowCalendar = [] { programState().CalendarResultDate = kAprilExpiry; };
    window.btnData_Click();
    EXPECT_EQ(window.labExpiryDate->text(), "27-Apr-2023");
    // Option type index 1 shows in the grid as Future.
    window.optOptionType[1]->setChecked(true);
    window.show();
    tqtest::keepShot(window, "option-tree-edit.png");
    window.btnOK_Click();
    EXPECT_FALSE(window.picEditBox->isVisibleTo(&window));
    ASSERT_EQ(window.SelectionCount, 4);
    // The new April call lands in test row 4, after BHPCB1, which shares its expiry.
    EXPECT_EQ(cell(*window.grdOptionTree, 4, 1), "BHPCD9");
    EXPECT_EQ(cell(*window.grdOptionTree, 4, 2), "Future");
    EXPECT_EQ(cell(*window.grdOptionTree, 4, 5), "12.50");

    // Editing that row into a put.
    window.grdOptionTree->setCurrentCell(3, 0);
    // Row 3 counted from 0 is the new BHPCD9. Position 100 loads it for editing with its Future
    // type checked.
    window.picButtonBar_MouseDown(100);
    EXPECT_GT(window.EditRecordId, 0);
    EXPECT_TRUE(window.optOptionType[1]->isChecked());
    window.optPutCall[1]->setChecked(true);
    window.btnOK_Click();
    // Saving rebuilds the parent-code list, back at "(All Codes)".
    EXPECT_EQ(window.cmbParentCode->currentIndex(), 0);
    ASSERT_EQ(window.SelectionCount, 4) << "every call; the new put is not among them";
    for (int row = 1; row <= 4; ++row)
        EXPECT_NE(cell(*window.grdOptionTree, row, 1), "BHPCD9");
    window.show();
    tqtest::keepShot(window, "option-tree.png");
}

// A new series needs an expiry and a strike price above 0; the refused row
// stays in the edit box to be finished, and the table is not touched.
// A volatility or strike price pasted as "22,5" or "12abc" is named and
// not stored, and a fair price is not worked out from a share price
// "10,50"; none is read by its first digits.
TEST_F(OptionWindowsTest, AFigureThatIsNoNumberIsRefusedAndNotStored)
{
    bhpTree();
    whileShown<frmOptionVolatility>([] { CalculatorWindows::ShowOptionVolatility(nullptr); },
                                    [&](frmOptionVolatility& window) {
        QTest::mouseClick(window.btnAdd, Qt::LeftButton);
        typeInto(window.txtNewCode, "nab");
        // The comma text is pasted and stays in the box exactly as pasted.
        commontest::paste(window.txtNewValue, "22,5");
        m_messages.answer(platform::IDOK);
        QTest::mouseClick(window.btnAdd, Qt::LeftButton);
        // expectRefused checks that the box names Volatility Value and quotes the pasted text. No
        // row is added until 22.5 is pasted.
        expectRefused(window.txtNewValue, "Volatility Value", "22,5");
        EXPECT_EQ(window.VolatilityRowCount, 1);
        commontest::paste(window.txtNewValue, "22.5");
        QTest::mouseClick(window.btnAdd, Qt::LeftButton);
        EXPECT_EQ(window.VolatilityRowCount, 2);

        auto* grid = window.grdVolatility;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        QTest::mouseClick(window.btnEdit, Qt::LeftButton);
        commontest::paste(window.txtEdit, "35abc", false);
        m_messages.answer(platform::IDOK);
        // Ending the edit with 35abc is refused. The editor stays and BHP keeps 30.000 until 35.5
        // is pasted and accepted.
        QTest::mouseClick(window.btnEdit, Qt::LeftButton);
        expectRefused(window.txtEdit, "Volatility", "35abc");
        EXPECT_TRUE(window.EditMode);
        EXPECT_EQ(cell(*grid, 1, 1), "30.000");
        commontest::paste(window.txtEdit, "35.5", false);
        QTest::mouseClick(window.btnEdit, Qt::LeftButton);
        QTest::mouseClick(window.btnReturn, Qt::LeftButton);
    });
    auto db = database();
    EXPECT_EQ(OptionTreeStore::VolatilityOf(db, "BHP")->value_or(0), 35.5);
    EXPECT_EQ(OptionTreeStore::VolatilityOf(db, "NAB")->value_or(0), 22.5);

    whileShown<frmOptionTree>([] { CalculatorWindows::ShowOptionTree(nullptr); }, [&](frmOptionTree& window) {
        // Clicking the bar at x 10 starts a new row.
        QTest::mouseClick(window.picButtonBar, Qt::LeftButton, {}, QPoint(10, 10));
        typeInto(window.txtParentCode, "BHP");
        typeInto(window.txtOptionCode, "BHPCZ9");
        window.ShowCalendar = [] { programState().CalendarResultDate = kAprilExpiry; };
        QTest::mouseClick(window.btnData, Qt::LeftButton);
        commontest::paste(window.txtStrikePrice, "12,5");
        m_messages.answer(platform::IDOK);
        // 12,5 is refused with the edit box still open and five rows listed. 12.5 then saves a
        // sixth row.
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        expectRefused(window.txtStrikePrice, "Strike Price", "12,5");
        EXPECT_TRUE(window.picEditBox->isVisible());
        EXPECT_EQ(window.SelectionCount, 5);
        commontest::paste(window.txtStrikePrice, "12.5");
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        EXPECT_EQ(window.SelectionCount, 6);
    });

    whileShown<frmOptionCalculator>([] { CalculatorWindows::ShowOptionFairPrice(nullptr); },
                                    [&](frmOptionCalculator& window) {
        // The share price is pasted with a comma. Calculate refuses it and produces no call rows.
        commontest::paste(window.txtSharePrice1, "10,50");
        EXPECT_EQ(window.txtSharePrice1->text(), "10,50") << "left as pasted";
        m_messages.answer(platform::IDOK);
        QTest::mouseClick(window.btnCalculate, Qt::LeftButton);
        expectRefused(window.txtSharePrice1, "Current Share Price", "10,50");
        EXPECT_EQ(window.CallRowCount, 0);
    });
}

TEST_F(OptionWindowsTest, TheOptionTreeRefusesASeriesWithoutExpiryOrStrike)
{
    bhpTree();
    whileShown<frmOptionTree>([] { CalculatorWindows::ShowOptionTree(nullptr); }, [&](frmOptionTree& window) {
        QTest::mouseClick(window.picButtonBar, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(window.picEditBox->isVisible());
        typeInto(window.txtParentCode, "BHP");
        typeInto(window.txtOptionCode, "BHPCZ9");
        typeInto(window.txtStrikePrice, "12.5");
        // Each step either picks an expiry or leaves it empty, then sets a strike. It expects one
        // Date Error box and one beep, with the edit box still open and five rows listed.
        struct Step {
            bool pickExpiry;
            const char* strike;
            const char* refusal;
        } steps[] = {
            {false, "12.5", "All date fields must be entered."},
            {true, "0", "A valid strike price has not been added."},
            {true, "", "A valid strike price has not been added."},
        };
        for (const Step& step : steps) {
            // A result of 0 leaves the expiry unset. The later steps pick April, so only the
            // strike is wrong in them.
            window.ShowCalendar = [&step] { programState().CalendarResultDate = step.pickExpiry ? kAprilExpiry : 0; };
            QTest::mouseClick(window.btnData, Qt::LeftButton);
            typeInto(window.txtStrikePrice, step.strike);
            // clear() drops earlier messages and beeps, so each step counts only its own.
            m_messages.clear();
            m_messages.answer(platform::IDOK);
            QTest::mouseClick(window.btnOK, Qt::LeftButton);
            ASSERT_EQ(m_messages.messages().size(), 1u) << step.refusal;
            EXPECT_EQ(m_messages.messages()[0].text, step.refusal);
            EXPECT_EQ(m_messages.messages()[0].title, "Date Error");
            EXPECT_EQ(m_messages.beeps(), 1);
            EXPECT_TRUE(window.picEditBox->isVisible()) << step.refusal;
            EXPECT_EQ(window.SelectionCount, 5) << step.refusal;
        }
        tqtest::keepShot(window, "option-tree-refused.png");
        // The last step left April picked, so a valid strike now saves a sixth row.
        typeInto(window.txtStrikePrice, "12.5");
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        EXPECT_FALSE(window.picEditBox->isVisible());
        EXPECT_EQ(window.SelectionCount, 6);
    });
    auto db = database();
    auto rows = OptionTreeStore::ReadSeries(db, OptionTreeStore::EditorSelection("", 0));
    ASSERT_TRUE(rows);
    // No stored row may hold a zero expiry or strike.
    for (const OptionTreeStore::OptionSeries& row : *rows) {
        EXPECT_GT(row.ExpiryDate, 0) << row.OptionCode;
        EXPECT_GT(row.StrikePrice, 0) << row.OptionCode;
    }
}

// Cancelling the update's question leaves the editor open; going ahead
// closes it, so the update can replace the database.
TEST_F(OptionWindowsTest, UpdatingTheOptionTreeFileClosesTheEditorOnlyWhenConfirmed)
{
    bhpTree();
    whileShown<frmOptionTree>([] { CalculatorWindows::ShowOptionTree(nullptr); }, [&](frmOptionTree& window) {
        // Answering Cancel to the update question keeps the editor visible and modal.
        m_messages.answer(platform::IDCANCEL);
        QTest::mouseClick(window.btnUpdate, Qt::LeftButton);
        ASSERT_EQ(m_messages.messages().size(), 1u);
        EXPECT_EQ(m_messages.messages()[0].title, "Brindle Markets");
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &window);

        // With DownloadUpdate replaced to answer true, the second click closes the editor.
        window.DownloadUpdate = [] { return true; };
        QTest::mouseClick(window.btnUpdate, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    });
}

TEST_F(OptionWindowsTest, SelectedRowsAreDeletedFromEitherEnd)
{
    bhpTree();
    frmOptionTree window;
    // Rows 1 and 2 counted from 0 are NAB's call and BHPPA1. The current cell moves to the lower
    // end without changing the selection, so rowSel reads 2.
    window.grdOptionTree->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 5), true);
    window.grdOptionTree->setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
    EXPECT_EQ(window.grdOptionTree->rowSel(), 2);
    m_messages.answer(platform::IDYES);
    // Position 200 deletes the selection after the Yes answer, leaving the three BHP calls.
    window.picButtonBar_MouseDown(200);
    EXPECT_EQ(m_messages.messages().back().text, "About to delete the selected records, Continue?");
    ASSERT_EQ(window.SelectionCount, 3);
    EXPECT_EQ(cell(*window.grdOptionTree, 1, 1), "BHPCA1");
    EXPECT_EQ(cell(*window.grdOptionTree, 2, 1), "BHPCC1");
}

TEST_F(OptionWindowsTest, TheImportAddsEveryReadableLineAndReportsTheRest)
{
    frmOptionTree window;
    // The import button stays hidden until imgOfficeUseOnly is clicked.
    EXPECT_FALSE(window.btnImport->isVisibleTo(&window));
    window.imgOfficeUseOnly_Click();
    EXPECT_TRUE(window.btnImport->isVisibleTo(&window));
    window.show();
    tqtest::keepShot(window, "option-tree-import.png");

    m_messages.answer(platform::IDOK);
    window.btnImport_Click();
    EXPECT_EQ(m_messages.messages().back().text,
              "The text file " + m_dir.file("Common/OptionTree.CSV") + " is missing.");
    EXPECT_EQ(m_messages.messages().back().title, "Missing Text File");

    // When one line is appended with no refusals, the report gives the count alone.
    m_dir.write("Common/OptionTree.CSV", "BHP,BHPCK9,0,C,30MAR2023,10.5\r\n");
    m_messages.answer(platform::IDOK);
    window.btnImport_Click();
    EXPECT_EQ(m_messages.messages().back().text, "1 records have been added to the data base.");
    EXPECT_EQ(m_messages.messages().back().title, "Information");
    ASSERT_EQ(window.SelectionCount, 1);
    EXPECT_EQ(cell(*window.grdOptionTree, 1, 4), "30-Mar-2023");

    // Replacing: No changes nothing; a file without a readable line changes
    // nothing either.
    window.optAppendData[1]->setChecked(true);
    // optAppendData index 1 selects replacing, which asks for confirmation first; No leaves the
    // table as it is.
    m_messages.answer(platform::IDNO);
    window.btnImport_Click();
    EXPECT_EQ(window.SelectionCount, 1);
    m_dir.write("Common/OptionTree.CSV", "");
    // An empty file, confirmed with Yes, gives an Error in File box, and the one stored row stays.
    m_messages.answer(platform::IDYES).answer(platform::IDOK);
    window.btnImport_Click();
    EXPECT_EQ(m_messages.messages().back().text,
              "There is an error in text file " + m_dir.file("Common/OptionTree.CSV") + ".");
    EXPECT_EQ(m_messages.messages().back().title, "Error in File");
    EXPECT_EQ(window.SelectionCount, 1);
    auto db = database();
    EXPECT_EQ(OptionTreeStore::ReadSeries(db, OptionTreeStore::EditorSelection("", 0))->size(), 1u);

    m_dir.write("Common/OptionTree.CSV", "NAB,NABCA1,0,C,30-Mar-2023,30\nNAB,NABPA1,P,30-Mar-2023,30\n"
                                         "\"NAB\",\"NAB,X\",1,P,30MAR2023,31\n");
    m_messages.answer(platform::IDYES).answer(platform::IDOK);
    window.btnImport_Click();
    EXPECT_EQ(m_messages.messages().back().text,
              "2 records have been added to the data base.\r\n\r\n1 lines of the text file do not hold six "
              "fields and were left out: 2.");
    ASSERT_EQ(window.SelectionCount, 2) << "the old rows were replaced";
    EXPECT_EQ(cell(*window.grdOptionTree, 2, 1), "NAB,X");
    EXPECT_EQ(cell(*window.grdOptionTree, 2, 2), "Future");
}

// A line whose expiry is no date, or empty, is left out and named by its
// line and expiry, never stored as day 0. A file of nothing else adds
// nothing, replaces nothing and says why.
TEST_F(OptionWindowsTest, TheImportLeavesOutAnExpiryThatIsNoDateNamingItsLine)
{
    namespace user = tqtest::userinput;
    frmOptionTree window;
    window.show();
    user::click(window.imgOfficeUseOnly);
    m_dir.write("Common/OptionTree.CSV", "NAB,NABCA1,0,C,30MAR2023,30\nNAB,NABCB1,0,C,31FEB2023,31\n"
                                         "NAB,NABPA1,0,P,,30\nNAB,NABCC1,0,C,30/13/2023,32\n"
                                         "NAB,NABPA1,0,P,27-Apr-23,30\n");
    m_messages.answer(platform::IDOK);
    user::click(window.btnImport);
    EXPECT_EQ(m_messages.messages().back().text,
              "2 records have been added to the data base.\r\n\r\n3 lines of the text file hold an expiry that is "
              "not a date and were left out: 2 (\"31FEB2023\"), 3 (\"\"), 4 (\"30/13/2023\").");
    EXPECT_EQ(m_messages.messages().back().title, "Information");
    ASSERT_EQ(window.SelectionCount, 2);
    auto db = database();
    auto rows = OptionTreeStore::ReadSeries(db, OptionTreeStore::EditorSelection("", 0));
    ASSERT_TRUE(rows) << rows.error();
    // The rows come back in expiry order, March then April.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].OptionCode, "NABCA1");
    EXPECT_EQ((*rows)[0].ExpiryDate, kMarchExpiry);
    EXPECT_EQ((*rows)[1].OptionCode, "NABPA1");
    EXPECT_EQ((*rows)[1].ExpiryDate, kAprilExpiry);
    tqtest::keepShot(window, "option-tree-expiry-refused.png");

    // Replacing with a file whose only line has no valid date shows the error box together with
    // the refusal report, and the two rows stay.
    user::click(window.optAppendData[1]);
    m_dir.write("Common/OptionTree.CSV", "NAB,NABCD1,0,C,1-Xyz-2023,33\n");
    m_messages.answer(platform::IDYES).answer(platform::IDOK);
    user::click(window.btnImport);
    EXPECT_EQ(m_messages.messages().back().text,
              "There is an error in text file " + m_dir.file("Common/OptionTree.CSV") +
                  ".\r\n\r\n1 lines of the text file hold an expiry that is not a date and were left out: 1 "
                  "(\"1-Xyz-2023\").");
    EXPECT_EQ(m_messages.messages().back().title, "Error in File");
    EXPECT_EQ(window.SelectionCount, 2);
    EXPECT_EQ(OptionTreeStore::ReadSeries(db, OptionTreeStore::EditorSelection("", 0))->size(), 2u)
        << "the replace never happened";
}

// ---- The best-value window ----------------------------------------------------------

TEST_F(OptionWindowsTest, BestValueFiguresFollowTheLastSalesAndTheTarget)
{
    bhpTree();
    // Each option price file gives a series its last sale and the two further figures shown in
    // columns 6 and 7. A series without a file shows 0.00.
    priceFile("Data/Opt", "BHPCA1", 0.80f, 150, 2300);
    priceFile("Data/Opt", "BHPPA1", 0.20f, 40, 900);
    m_chartSymbol = "BHP";
    frmOptionBestValue window;
    EXPECT_EQ(window.windowTitle(), "Option Best Value Calculations");
    // openWindow returns the best-value window that is open.
    EXPECT_EQ(frmOptionBestValue::openWindow(), &window);
    EXPECT_EQ(window.cmbParentCode->currentText(), "BHP");
    EXPECT_EQ(window.txtSharePrice->text(), "10.50");
    EXPECT_EQ(window.cmbYear->count(), 12);
    EXPECT_EQ(window.cmbYear->itemText(1), "2023");
    // Only BHP's four series are listed, since the chart code is BHP.
    ASSERT_EQ(window.SelectionCount, 4);
    EXPECT_EQ(cell(*window.grdOptionTree, 1, 0), "BHPCA1");
    EXPECT_EQ(cell(*window.grdOptionTree, 1, 3), "15");
    EXPECT_EQ(cell(*window.grdOptionTree, 1, 5), "0.80");
    EXPECT_EQ(cell(*window.grdOptionTree, 1, 6), "150");
    EXPECT_EQ(cell(*window.grdOptionTree, 1, 7), "2300");
    EXPECT_EQ(cell(*window.grdOptionTree, 2, 5), "0.00") << "no file for this series";

    type(window.txtTargetPrice, "11");
    // btnReCal recomputes columns 8 to 11 from the target. A target of 11 gives BHPCA1 the figures
    // of the first BestValueRules case. A target of 9 gives BHPPA1, in test row 4, the figures of
    // the put case.
    window.btnReCal_Click();
    const char* call[] = {"0.50", "0.30", "0.30", "125.00"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(cell(*window.grdOptionTree, 1, 8 + c), call[c]) << "call column " << 8 + c;
    type(window.txtTargetPrice, "9");
    window.btnReCal_Click();
    const char* put[] = {"0.00", "0.20", "0.70", "500.00"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(cell(*window.grdOptionTree, 4, 8 + c), put[c]) << "put column " << 8 + c;
    window.show();
    tqtest::keepShot(window, "option-best-value.png");

    // A month alone lists that month of the start-up year, up to its 30th.
    window.cmbTimePeriod->setCurrentIndex(3);
    // Time period index 3 picks March alone, with a range ending on the 30th. BHPCA1 and BHPPA1
    // stay and BHPCC1 drops out; option type index 2 then keeps only the put.
    EXPECT_EQ(window.cmbYear->currentText(), "2023");
    EXPECT_EQ(window.SelectionCount, 2) << "the series of 31 March is left out";
    window.cmbOptionType->setCurrentIndex(2);
    EXPECT_EQ(window.SelectionCount, 1);

    // Show Charts hands the listed options to the auto-play panel.
    int shown = 0;
    // ShowAutoPlayPanel is replaced with a counter of its calls.
    mainWindowLink().ShowAutoPlayPanel = [&shown] { ++shown; };
    window.btnShowCharts_Click();
    EXPECT_EQ(shown, 1);
    // AutoPlayList counts from 1 and holds the price file path of each listed option.
    ASSERT_EQ(programState().AutoPlay.count(), 1);
    EXPECT_EQ(programState().AutoPlay.AutoPlayList[1], m_dir.file("Data/Opt/BHPPA1.EOD"));
    EXPECT_EQ(programState().AutoPlay.AutoPlayKind, kAutoPlayOptionTree);
}

TEST_F(OptionWindowsTest, ThePickerAnswersTheChosenSeries)
{
    bhpTree();
    priceFile("Data/Opt", "BHPPA1", 0.20f, 40, 900);
    // In picker mode the parent code is taken from the chart code's first three letters, and an
    // ExchangeValues[0] of P selects puts.
    m_chartSymbol = "BHPXYZ";
    auto& state = programState();
    state.ExchangeValues[0] = "P";
    // DialogMode 1 opens the window as a picker, with the parent list and Show Charts disabled.
    state.DialogMode = 1;
    {
        frmOptionBestValue picker;
        EXPECT_TRUE(picker.PickerMode);
        EXPECT_FALSE(picker.cmbParentCode->isEnabled());
        EXPECT_FALSE(picker.btnShowCharts->isEnabled());
        EXPECT_EQ(picker.cmbParentCode->currentText(), "BHP") << "the chart code's first three letters";
        EXPECT_EQ(picker.cmbOptionType->currentText(), "Puts Only");
        ASSERT_EQ(picker.SelectionCount, 1);
        picker.grdOptionTree->setCurrentCell(0, 0);
        // A double-click answers the code, expiry, strike and last sale in ExchangeValues[0] to
        // [3]; they are checked once the picker is destroyed.
        picker.grdOptionTree_DblClick();
    }
    EXPECT_EQ(state.ExchangeValues[0], "BHPPA1");
    EXPECT_EQ(state.ExchangeValues[1], "30-Mar-2023");
    EXPECT_EQ(state.ExchangeValues[2], "10.00");
    EXPECT_EQ(state.ExchangeValues[3], "0.20");
    {
        frmOptionBestValue picker;
        // Row 5 counted from 0 holds no series, so exiting answers empty texts.
        picker.grdOptionTree->setCurrentCell(5, 0);
        picker.btnExit_Click();
    }
    EXPECT_EQ(state.ExchangeValues[0], "") << "an empty row answers empty texts";
    EXPECT_EQ(state.ExchangeValues[3], "");
    // DialogMode lives in the shared programState, so it is set back to 0 here.
    state.DialogMode = 0;
}

} // namespace

