// The scan builder window: choosing a criterion line, the strip's buttons,
// saving a new scan and reopening one.

#include <scan/frmScanBuilder.h>
#include <scan/ScanDatabase.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include "DataFixture.h"
#include "PastedText.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace Scan;

namespace {

// Each test gets an empty scan list and a default request. The scripted message box records every
// message the window shows and replies with the answers queued on it, in order.
class ScanBuilderWindowTest : public DataFixture {
protected:
    void SetUp() override
    {
        // The settings store is reset so that every test starts from the defaults. Indicator 6's
        // Value1 of 10 is the number that OpensOnCloseEqualToClose expects in "Moving Average
        // One(10)".
        settingsStore() = SettingsStore{};
        settingsStore().Indicators[6].Value1 = 10;
        // The Common folder is created so that the explanation file named in request.ExpFile can
        // be written and read back by the save and reopen tests.
        platform::paths::createFolders(m_dir.file("Common"));
        request.ExpFile = m_dir.file("Common/Standard.EXP");
    }

    // Returns column 0 of the criteria grid at the given row, or an empty string when that cell
    // holds no item. This lets a cleared row compare equal to "".
    static std::string cell(const frmScanBuilder& window, int row)
    {
        const auto* item = window.grdCriteria->item(row, 0);
        return item ? item->text().toStdString() : std::string();
    }

    // Close Price of today, Greater Than, the Open Price of yesterday.
    static void chooseCloseAboveYesterdaysOpen(frmScanBuilder& window)
    {
        // Time indexes count from one: index 0 writes period 1 and index 1 writes period 2. With
        // maths index 3, the entered formula is "P_C(1),>,P_O(2)".
        window.cmbCriteriaPart1->setCurrentIndex(3);
        window.cmbTime1->setCurrentIndex(0);
        window.cmbMaths->setCurrentIndex(3);
        // The second box is chosen by its text rather than its index, because its items change
        // with the first criterion; with RSI chosen it holds a single item.
        window.cmbCriteriaPart2->setCurrentIndex(window.cmbCriteriaPart2->findText("Open Price"));
        window.cmbTime2->setCurrentIndex(1);
    }

    // The window saves into list and reports through request; the save tests read Saved, Position
    // and ExpFile from it afterwards.
    ScanList list;
    ScanBuilderRequest request;
    tqtest::ScriptedMessageBox m_messages;
};

TEST_F(ScanBuilderWindowTest, OpensOnCloseEqualToClose)
{
    frmScanBuilder window(list, {"Momentum", "user"}, request, nullptr);
    EXPECT_EQ(window.windowTitle(), "Scan Builder");
    EXPECT_EQ(window.cmbCriteriaPart1->count(), 55);
    EXPECT_EQ(window.cmbCriteriaPart1->itemText(7), "Moving Average One(10)");
    EXPECT_EQ(window.cmbCriteriaPart1->currentText(), "Close Price");
    EXPECT_EQ(window.cmbCriteriaPart2->currentText(), "Close Price");
    EXPECT_EQ(window.cmbMaths->currentText(), "Equal To");
    EXPECT_TRUE(window.OptPart2[0]->isChecked());
    EXPECT_EQ(window.cmbCrtFamily->count(), 2) << "\"(User)\" and Momentum; the scanner's User is left out";
    // The first time box lists days back from index 0, so an index is one less than its day count:
    // 253 reads "254 Days Ago".
    EXPECT_EQ(window.cmbTime1->itemText(253), "254 Days Ago");
    EXPECT_EQ(window.cmbTime4->itemText(1), "2 Periods");

    window.cmbCriteriaPart1->setCurrentIndex(14); // Relative Strength Index
    EXPECT_EQ(window.cmbCriteriaPart2->count(), 1);
    window.cmbCriteriaPart1->setCurrentIndex(18); // Parabolic Stop & Reverse
    EXPECT_EQ(window.cmbCriteriaPart2->currentText(), "Open Price");
    window.cmbCriteriaPart1->setCurrentIndex(22); // Darvas Box Top
    // Choosing Darvas Box Top disables the first time box and the second option of part 2.
    // Choosing Highest after it checks the third option, disables the first and enables the period
    // box.
    EXPECT_FALSE(window.cmbTime1->isEnabled());
    EXPECT_FALSE(window.OptPart2[1]->isEnabled());
    window.cmbMaths->setCurrentIndex(6); // Highest
    EXPECT_TRUE(window.OptPart2[2]->isChecked());
    EXPECT_FALSE(window.OptPart2[0]->isEnabled());
    EXPECT_TRUE(window.cmbTime4->isEnabled());
    window.cmbMaths->setCurrentIndex(8); // (%) Greater Than
    EXPECT_TRUE(window.txtPercentage->isEnabled());
}

TEST_F(ScanBuilderWindowTest, EntersLinesAndManagesThem)
{
    frmScanBuilder window(list, {}, request, nullptr);
    chooseCloseAboveYesterdaysOpen(window);
    // Button 1 enters the chosen line. It adds the formula to lstFormula and its plain sentence to
    // row 0 of the grid.
    window.picButtonBar_Click(1);
    ASSERT_EQ(window.lstFormula->count(), 1);
    EXPECT_EQ(window.lstFormula->item(0)->text(), "P_C(1),>,P_O(2)");
    EXPECT_EQ(cell(window, 0), "The close price of today is greater than the open price of yesterday.");

    // Button 2 opens a new line with a yellow "and" row. While that line is open, button 4
    // (delete) is refused with one message. Button 3 then drops the row and leaves LineCount at 1.
    window.picButtonBar_Click(2);
    EXPECT_EQ(cell(window, 1), "and");
    EXPECT_EQ(window.grdCriteria->item(1, 0)->background().color(), QColor(255, 255, 0));
    m_messages.clear();
    m_messages.answer(platform::IDOK);
    window.picButtonBar_Click(4);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "A formula can not be deleted during a 'New Line' process.");
    EXPECT_EQ(m_messages.messages()[0].title, "Deleting Error");
    window.picButtonBar_Click(3);
    EXPECT_EQ(cell(window, 1), "");
    EXPECT_EQ(window.Lines.LineCount, 1);

    window.picButtonBar_Click(2);
    window.cmbCriteriaPart1->setCurrentIndex(14);
    window.cmbMaths->setCurrentIndex(1);
    // Choosing OptPart2[1] makes the line compare against the number in txtValue. The result is
    // written as Val(30) in the formula and "less than 30" in the sentence.
    window.OptPart2[1]->click();
    window.txtValue->setText("30");
    window.picButtonBar_Click(1);
    EXPECT_EQ(cell(window, 1), "The relative strength index of today is less than 30.");
    EXPECT_EQ(window.lstFormula->item(1)->text(), "I_RSI(1),<,Val(30)");

    m_messages.clear();
    m_messages.answer(platform::IDYES);
    // With row 0 current, button 4 asks before deleting formula 1. On Yes, the RSI line moves up
    // to row 0 and the count stays at 1.
    window.grdCriteria->setCurrentCell(0, 0);
    window.picButtonBar_Click(4);
    EXPECT_EQ(m_messages.messages()[0].text, "Are you sure you wish to delete formula 1.");
    EXPECT_EQ(window.Lines.LineCount, 1);
    EXPECT_EQ(cell(window, 0), "The relative strength index of today is less than 30.");
    m_messages.answer(platform::IDYES);
    // Button 5 asks before deleting every line. On Yes, it empties both the grid and the formula
    // list.
    window.picButtonBar_Click(5);
    EXPECT_EQ(m_messages.messages().back().text, "Are you sure you wish to delete ALL formula.");
    EXPECT_EQ(cell(window, 0), "");
    EXPECT_EQ(window.lstFormula->count(), 0);
    if (tqtest::keepingShots()) {
        chooseCloseAboveYesterdaysOpen(window);
        window.picButtonBar_Click(1);
        // This runs only when screenshots are kept: a line is entered again and Image2_Click is
        // called before the shot is taken.
        window.Image2_Click();
        tqtest::keepShot(window, "scan-builder.png");
    }
}

// A value pasted as "30,5" or "30abc" is named when its line is entered and
// never reaches the scan's formula ("Val(30,5)" or a first-digits 30).
TEST_F(ScanBuilderWindowTest, AValueThatIsNoNumberIsRefusedAndNoLineEntered)
{
    namespace user = tqtest::userinput;
    frmScanBuilder window(list, {}, request, nullptr);
    // The window is shown so that the clicks, the pasting and the focus checks act on visible
    // widgets.
    window.show();
    window.cmbCriteriaPart1->setCurrentIndex(14);
    window.cmbMaths->setCurrentIndex(1);
    // The click lands near the option's left edge, at half its height, and must enable the value
    // box before any value is pasted.
    user::click(window.OptPart2[1], QPoint(8, window.OptPart2[1]->height() / 2));
    ASSERT_TRUE(window.txtValue->isEnabled());
    for (const char* pasted : {"30,5", "30abc"}) {
        commontest::paste(window.txtValue, pasted);
        m_messages.clear();
        m_messages.answer(platform::IDOK);
        user::click(window.StripButtons[0]);
        ASSERT_EQ(m_messages.messages().size(), 1u) << pasted;
        EXPECT_EQ(m_messages.messages()[0].text, std::string("The Value \"") + pasted + "\" is not a number.");
        EXPECT_EQ(m_messages.messages()[0].title, "Input Error");
        EXPECT_EQ(window.focusWidget(), window.txtValue) << pasted;
        EXPECT_EQ(window.lstFormula->count(), 0) << pasted;
        EXPECT_EQ(cell(window, 0), "") << pasted;
    }
    // A dot decimal passes with no message and goes into the formula as written, Val(30.5).
    commontest::paste(window.txtValue, "30.5");
    m_messages.clear();
    user::click(window.StripButtons[0]);
    EXPECT_TRUE(m_messages.messages().empty());
    ASSERT_EQ(window.lstFormula->count(), 1);
    EXPECT_EQ(window.lstFormula->item(0)->text(), "I_RSI(1),<,Val(30.5)");
}

TEST_F(ScanBuilderWindowTest, SavesANewOwnScan)
{
    frmScanBuilder window(list, {"Momentum"}, request, nullptr);
    // Three OK answers are queued, one for each refusal below: no filter, no title and an
    // unfinished filter.
    m_messages.answer(platform::IDOK).answer(platform::IDOK).answer(platform::IDOK);
    window.btnOK_Click();
    EXPECT_EQ(m_messages.messages().back().text, "There is no filter to save.");
    chooseCloseAboveYesterdaysOpen(window);
    window.picButtonBar_Click(1);
    window.btnOK_Click();
    EXPECT_EQ(m_messages.messages().back().text, "A title for the filter must be provided.");
    EXPECT_EQ(m_messages.messages().back().title, "Filter Error");
    // Enter in the title box ends its line and moves on to the family box.
    window.show();
    window.txtTitle->setFocus();
    window.txtTitle->setPlainText("Close above");
    window.txtTitle->moveCursor(QTextCursor::End);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return is sent straight to the title box. The box keeps the line break and passes focus on
    // to cmbCrtFamily.
    QApplication::sendEvent(window.txtTitle, &enter);
    EXPECT_EQ(window.txtTitle->toPlainText(), "Close above\n");
    EXPECT_EQ(window.focusWidget(), window.cmbCrtFamily);
    window.txtTitle->insertPlainText("yesterday's open");
    // A new line left open makes the filter unfinished. Button 3 drops that line again before the
    // family is typed.
    window.picButtonBar_Click(2);
    window.btnOK_Click();
    EXPECT_EQ(m_messages.messages().back().text, "The filter has not been completed.");
    window.picButtonBar_Click(3);
    // The typed family is stored with underscores in place of spaces, so "My Price Scans" becomes
    // "My_Price_Scans".
    window.cmbCrtFamily->setEditText("My Price Scans");
    window.btnOK_Click();
    ASSERT_TRUE(request.Saved);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(request.Position, 1);
    EXPECT_EQ(list[1].Title, "Close above yesterday's open"); // the box keeps one line break
    EXPECT_EQ(list[1].FormulaString, "P_C(1),>,P_O(2)");
    EXPECT_EQ(list[1].FamilyName, "My_Price_Scans");
    EXPECT_TRUE(list[1].Selected);
    EXPECT_EQ(list[1].ID, 1);
    // Explanation records are 2048 bytes each, and record n begins at (n - 1) * 2048. The first
    // scan, ID 1, therefore leaves a file of exactly 2048 bytes.
    EXPECT_EQ(platform::fileSize(request.ExpFile), 2048);
    EXPECT_EQ(ReadExplanationRecord(request.ExpFile, 1),
              "The close price of today is greater than the open price of yesterday.");
    EXPECT_EQ(window.FamiliesAfter.front(), "(Selected Filters)");
    EXPECT_EQ(window.FamiliesAfter[1], "User");
}

TEST_F(ScanBuilderWindowTest, ReopensAStoredScan)
{
    // The record for ID 2 holds one text line per grid row, "and" included, separated by CRLF and
    // padded with spaces to 2048 bytes. It is written after a blank first block.
    std::string record = "The close price of today is greater than the open price of yesterday.\r\nand\r\n"
                         "The relative strength index of today is less than 30.";
    record.resize(2048, ' ');
    m_dir.write("Common/Standard.EXP", std::string(2048, ' ') + record);
    ScanDefinition scan;
    scan.Title = "Two lines";
    scan.FormulaString = "P_C(1),>,P_O(2) and I_RSI(1),<,Val(30)";
    scan.FamilyName = "Momentum";
    scan.ID = 2;
    list.Entries.push_back(scan);
    request.Edit = true;
    request.Id = 2;
    // Two formulas joined by " and " reopen as two lines; the value is written back as VAL(30).
    request.Formula = scan.FormulaString;
    request.Title = scan.Title;
    // The family is passed in capitals, yet the family box still selects "Momentum".
    request.Family = "MOMENTUM";
    request.EntryIndex = 1;
    request.Selected = true;
    frmScanBuilder window(list, {"Momentum"}, request, nullptr);
    EXPECT_EQ(window.Lines.LineCount, 2);
    EXPECT_EQ(window.lstFormula->item(1)->text(), "I_RSI(1),<,VAL(30)");
    EXPECT_EQ(cell(window, 1), "The relative strength index of today is less than 30.");
    EXPECT_EQ(window.cmbCrtFamily->currentText(), "Momentum");
    EXPECT_EQ(window.txtTitle->toPlainText(), "Two lines");
    // Without a new line open, Enter Formula only beeps and adds nothing.
    window.picButtonBar_Click(1);
    EXPECT_EQ(m_messages.beeps(), 1) << "Enter Formula needs New Line first";
    window.btnOK_Click();
    ASSERT_TRUE(request.Saved);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list[1].ID, 2);
    EXPECT_EQ(list[1].FormulaString, "P_C(1),>,P_O(2) and I_RSI(1),<,VAL(30)");
    // Saving the edit keeps ID 2 and one list entry. The file stays at two records, so record 2 is
    // rewritten at its own offset.
    EXPECT_EQ(platform::fileSize(request.ExpFile), 2 * 2048);
}

} // namespace
