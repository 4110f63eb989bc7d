// The indicator settings window driven through its controls.

#include "PastedText.h"
#include "SettingsWindowFixture.h"

#include <indicatorsettings/SettingsFiles.h>
#include <indicatorsettings/frmIndicatorSettings.h>

#include <common/WindowHost.h>

#include <platform/files.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <tqmain/tqmain.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace IndicatorSettings;

// Fixture helpers: text() turns a line edit's contents into a std::string so it compares directly
// with literals, and settingsFile() is the I_Set.Dat path inside the fixture's folder, the same
// name the write-failure message quotes.
class SettingsWindowTest : public SettingsWindowFixture {
protected:
    static std::string text(const QLineEdit* box) { return box->text().toStdString(); }
    std::string settingsFile() const { return m_dir.file("I_Set.Dat"); }
};

// Id 1 with mode 0 opens the Relative Strength Index page: period 14, limits 30 and 70, and the
// unused second value shown as a disabled "N/A". Only active rows have bold captions. A page that
// has just been opened has no pending changes.
TEST_F(SettingsWindowTest, OpensAtRelativeStrengthIndexWithItsPage)
{
    frmIndicatorSettings window(1, 0);
    EXPECT_EQ(window.windowTitle(), "Indicator Settings");
    EXPECT_EQ(window.CmbIndicators->currentText(), "Relative Strength Index");
    EXPECT_EQ(window.CmbIndicators->count(), 57);
    EXPECT_EQ(text(window.txtIndVal1), "14");
    EXPECT_EQ(text(window.txtLimitLine1), "30");
    EXPECT_EQ(text(window.txtLimitLine2), "70");
    EXPECT_EQ(text(window.txtIndVal2), "N/A");
    EXPECT_FALSE(window.txtIndVal2->isEnabled());
    EXPECT_TRUE(window.labIndVal1->font().bold());
    EXPECT_FALSE(window.labIndVal2->font().bold());
    EXPECT_TRUE(window.optDisplayArea[1]->isChecked());
    EXPECT_TRUE(window.optDisplayArea[0]->isEnabled());
    EXPECT_TRUE(window.optDisplayArea[1]->isEnabled());
    EXPECT_EQ(window.cmbMAType->currentText(), "N/A");
    EXPECT_FALSE(window.chkSaveChanges->isHidden());
    EXPECT_FALSE(window.chkSaveChanges->isChecked());
    EXPECT_FALSE(window.changesPending());
}

TEST_F(SettingsWindowTest, OpensAtTheFirstEntryOrTheRequestedOne)
{
    // Id 0 and a negative id both fall back to the first entry of the list.
    EXPECT_EQ(frmIndicatorSettings(0, 0).CmbIndicators->currentText(), "% Price Volume");
    EXPECT_EQ(frmIndicatorSettings(-3, 0).CmbIndicators->currentText(), "% Price Volume");
    EXPECT_EQ(frmIndicatorSettings(74, 0).CmbIndicators->currentText(), "Average True Range Stop - Long");
    // Id 59 is not in the list, so no entry is selected (index -1) and the value box shows "N/A".
    frmIndicatorSettings unlisted(59, 0);
    EXPECT_EQ(unlisted.CmbIndicators->currentIndex(), -1);
    EXPECT_EQ(text(unlisted.txtIndVal1), "N/A");
    // With nothing chosen, recording stores nothing.
    const IndicatorSettingsArray before = settings();
    // With no entry chosen, OK must leave the whole array equal to the copy taken beforehand.
    unlisted.btnOK_Click();
    EXPECT_EQ(settings(), before);
}

// Without the save box ticked, OK stores the period and limits only in memory, so the file keeps
// "old contents". Once the box is ticked, the whole file is rewritten, byte for byte, as
// EncodeIndicatorSettings of the current array.
TEST_F(SettingsWindowTest, OkRecordsThePageAndWritesTheFileOnlyWhenTicked)
{
    ASSERT_TRUE(platform::writeFileAtomic(settingsFile(), std::string("old contents")));
    {
        frmIndicatorSettings window(1, 0);
        window.txtIndVal1->setText("9");
        window.txtLimitLine1->setText("25");
        window.txtLimitLine2->setText("75");
        window.btnOK->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    EXPECT_EQ(settings()[1].Value1, 9);
    EXPECT_EQ(settings()[1].Level1, 25);
    EXPECT_EQ(settings()[1].Level2, 75);
    EXPECT_EQ(settings()[1].DisplayArea, 1);
    EXPECT_EQ(platform::readTextFile(settingsFile()), "old contents");

    // A second window shows the 9 stored by the first, so the array outlives each window.
    frmIndicatorSettings window(1, 0);
    EXPECT_EQ(text(window.txtIndVal1), "9");
    window.chkSaveChanges->setChecked(true);
    window.btnOK->click();
    EXPECT_EQ(platform::fileSize(settingsFile()), 10400);
    EXPECT_EQ(platform::readFile(settingsFile()), EncodeIndicatorSettings(settings()));
}

TEST_F(SettingsWindowTest, AFailedWriteKeepsTheWindowOpenWithAMessage)
{
    // Creating folders at the file's own path puts a directory where the file belongs, so the
    // write cannot succeed.
    ASSERT_TRUE(platform::paths::createFolders(settingsFile())); // a folder where the file belongs
    frmIndicatorSettings window(1, 0);
    window.chkSaveChanges->setChecked(true);
    m_messages.answer(platform::IDOK);
    // The scripted box answers OK. Exactly one File Error must appear, and the dialog must not be
    // accepted.
    window.btnOK_Click();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "The indicator settings could not be saved to I_Set.Dat.");
    EXPECT_EQ(m_messages.messages()[0].title, "File Error");
    EXPECT_NE(window.result(), QDialog::Accepted);
}

TEST_F(SettingsWindowTest, KeysAreFilteredAndAnyKeyMarksThePageChanged)
{
    frmIndicatorSettings window(1, 0);
    window.txtIndVal1->setText("14");
    window.txtLimitLine1->setText("30");

    // A letter is refused in a period box: the text stays "14" and one beep sounds, yet the
    // keystroke still marks the page changed.
    type(window.txtIndVal1, "x");
    EXPECT_EQ(text(window.txtIndVal1), "14");
    EXPECT_EQ(m_messages.beeps(), 1);
    EXPECT_TRUE(window.changesPending());

    // A point is accepted in the period box but refused in a limit box, which raises the beep
    // count to 2.
    type(window.txtIndVal1, ".5");
    EXPECT_EQ(text(window.txtIndVal1), "14.5");
    type(window.txtLimitLine1, ".");
    EXPECT_EQ(text(window.txtLimitLine1), "30");
    EXPECT_EQ(m_messages.beeps(), 2);
    type(window.txtLimitLine1, "-");
    press(window.txtLimitLine1, Qt::Key_Backspace, QString(QChar(8)));
    EXPECT_EQ(text(window.txtLimitLine1), "30");

    // The list getting the focus asks about the pending edits; No drops them.
    m_messages.answer(platform::IDNO);
    // The focus handler is called directly. Its question also beeps, which brings the count to 3.
    // No clears the pending flag without storing, so the record still holds 14.
    window.CmbIndicators_GotFocus();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Do you wish to record changes?");
    EXPECT_EQ(m_messages.messages()[0].title, "Record Changes");
    EXPECT_EQ(m_messages.messages()[0].style, platform::MB_YesNo | platform::MB_Question);
    EXPECT_EQ(m_messages.beeps(), 3);
    EXPECT_FALSE(window.changesPending());
    EXPECT_EQ(settings()[1].Value1, 14);

    // Yes records them.
    type(window.txtIndVal1, "0");
    // After No the box still reads "14.5", so typing 0 gives "14.50", which Yes records as 14.5.
    m_messages.answer(platform::IDYES);
    window.CmbIndicators_GotFocus();
    EXPECT_EQ(text(window.txtIndVal1), "14.50");
    EXPECT_EQ(settings()[1].Value1, 14.5f);
    EXPECT_FALSE(window.changesPending());
}

// The keypad's decimal key ("," under a German layout) is the point of the
// period boxes and beeps in the limit boxes, as "." does; Delete edits a
// box like the arrows move in it, without a beep.
TEST_F(SettingsWindowTest, TheKeypadsDecimalKeyIsThePointAndDeleteEdits)
{
    frmIndicatorSettings window(1, 0);
    window.txtIndVal1->setText("14");
    window.txtLimitLine1->setText("30");
    for (QLineEdit* box : {window.txtIndVal1, window.txtLimitLine1}) {
        // Qt::KeypadModifier with the text "," imitates the keypad's decimal key under a comma
        // layout. The period box turns it into "." and the limit box beeps once.
        QKeyEvent keypadComma(QEvent::KeyPress, Qt::Key_Comma, Qt::KeypadModifier, ",");
        QApplication::sendEvent(box, &keypadComma);
    }
    EXPECT_EQ(text(window.txtIndVal1), "14.");
    EXPECT_EQ(text(window.txtLimitLine1), "30");
    EXPECT_EQ(m_messages.beeps(), 1);
    EXPECT_TRUE(window.changesPending());

    // With the cursor at the start, Delete removes the "3" of "30" and leaves "0"; the beep count
    // stays at 1.
    window.txtLimitLine1->setCursorPosition(0);
    press(window.txtLimitLine1, Qt::Key_Delete, "\x7f");
    EXPECT_EQ(text(window.txtLimitLine1), "0");
    EXPECT_EQ(m_messages.beeps(), 1);
}

TEST_F(SettingsWindowTest, EnterMovesTheFocusOnOnce)
{
    frmIndicatorSettings window(1, 0);
    // The window is shown and activated so that focus changes really take effect.
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    window.txtIndVal1->setFocus();
    // Return skips the two inactive rows and lands on the lower limit. It also leaves the value
    // text unchanged.
    press(window.txtIndVal1, Qt::Key_Return, "\r");
    // Rows 2 and 3 are inactive on this page: the next control is the lower limit.
    EXPECT_EQ(QApplication::focusWidget(), window.txtLimitLine1);
    // Tab moves on as ever, without a beep.
    press(window.txtLimitLine1, Qt::Key_Tab, "\t");
    EXPECT_EQ(QApplication::focusWidget(), window.txtLimitLine2);
    EXPECT_EQ(m_messages.beeps(), 0);
    EXPECT_EQ(text(window.txtIndVal1), "14");
}

// On the id 83 page the value box feeds Value3. The entry 40 lies below the range, and it is
// replaced by 150, not 50. The same recording leaves Value1 at 20 and Value2 at 0.
TEST_F(SettingsWindowTest, AnIndexFactorOf40ShowsTheMessageAndStores150)
{
    frmIndicatorSettings window(83, 0);
    window.txtIndVal1->setText("40");
    m_messages.answer(platform::IDOK);
    window.btnRecordChanges->click();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "A valid index factor must be between 50 and 150.");
    EXPECT_EQ(m_messages.messages()[0].title, "Invalid Value");
    EXPECT_EQ(m_messages.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(text(window.txtIndVal1), "150");
    EXPECT_EQ(settings()[83].Value3, 150);
    EXPECT_EQ(settings()[83].Value1, 20);
    EXPECT_EQ(settings()[83].Value2, 0);
}

// Period 0 is refused with the 1 to 250 message, and OK keeps the window open. The valid lower
// limit of 20 is not stored either: the array stays equal to its earlier copy, so nothing is
// recorded in part.
TEST_F(SettingsWindowTest, ARefusedValueIsNotStoredAndOkStaysOpen)
{
    frmIndicatorSettings window(1, 0);
    const IndicatorSettingsArray before = settings();
    window.txtIndVal1->setText("0");
    window.txtLimitLine1->setText("20");
    m_messages.answer(platform::IDOK);
    window.btnOK->click();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "A valid period must be between 1 and 250.");
    EXPECT_EQ(m_messages.messages()[0].title, "Invalid Value");
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(text(window.txtIndVal1), "0");
    EXPECT_EQ(settings(), before);
}

// A value or limit pasted as "12,50", "1,234.50" or "12abc" is named by its
// caption and nothing is recorded; it is never read by its first digits
// (a period of 12, a limit of 1). A box the page disables is not read.
TEST_F(SettingsWindowTest, AValueThatIsNoNumberIsRefusedByItsCaption)
{
    frmIndicatorSettings window(1, 0);
    window.show();
    const IndicatorSettingsArray before = settings();
    // The disabled second box holds "N/A", which is no number. The clean click at the end shows
    // that such a box is never read.
    ASSERT_FALSE(window.txtIndVal2->isEnabled());
    const struct {
        QLineEdit* value;
        const char* pasted;
        QPushButton* button;
        const char* caption;
    } rows[] = {
        {window.txtIndVal1, "12,50", window.btnRecordChanges, "Indicator Value"},
        {window.txtLimitLine1, "1,234.50", window.btnOK, "Lower Limit Line"},
        {window.txtLimitLine2, "12abc", window.btnRecordChanges, "Upper Limit Line"},
    };
    // For each row a bad string is pasted and the row's button is clicked. Exactly one Input Error
    // must name the caption and the pasted text, focus must return to that box, and nothing may be
    // stored. The good text is then pasted back so the next row starts clean.
    for (const auto& row : rows) {
        const QString good = row.value->text();
        commontest::paste(row.value, row.pasted);
        m_messages.clear();
        m_messages.answer(platform::IDOK);
        tqtest::userinput::click(row.button);
        ASSERT_EQ(m_messages.messages().size(), 1u) << row.pasted;
        EXPECT_EQ(m_messages.messages()[0].text,
                  std::string("The ") + row.caption + " \"" + row.pasted + "\" is not a number.");
        EXPECT_EQ(m_messages.messages()[0].title, "Input Error");
        EXPECT_NE(window.result(), QDialog::Accepted) << row.pasted;
        EXPECT_EQ(window.focusWidget(), row.value) << row.pasted;
        EXPECT_EQ(settings(), before) << row.pasted;
        // Only the first refusal is kept as a screenshot.
        if (&row == &rows[0])
            tqtest::keepShot(window, "indicator-settings-refused.png");
        commontest::paste(row.value, good);
    }
    // A well-formed "12.50" is then recorded as 12.5 with no message.
    commontest::paste(window.txtLimitLine1, "12.50");
    m_messages.clear();
    tqtest::userinput::click(window.btnRecordChanges);
    EXPECT_TRUE(m_messages.messages().empty());
    EXPECT_EQ(settings()[1].Level1, 12.5f);
}

TEST_F(SettingsWindowTest, CancelLeavesTheSettingsAsTheyWereExceptWhatWasSaved)
{
    // The record's Value3 is set to 0, yet the page shows 150. Cancel must not write that shown
    // value back, nor the edit, the colour click or the swatch; in mode 0, formCallMode() stays 0.
    settings()[83].Value3 = 0;
    const IndicatorSettingsArray before = settings();
    {
        frmIndicatorSettings window(83, 0);
        EXPECT_EQ(text(window.txtIndVal1), "150");
        window.txtIndVal1->setText("120");
        window.btnIndColour_Click(1);
        window.Picture1_Click(3);
        window.btnCancel->click();
        EXPECT_EQ(window.formCallMode(), 0);
    }
    EXPECT_EQ(settings(), before);

    frmIndicatorSettings window(1, 0);
    // Record Changes stores 21 at once. Esc afterwards drops only the later 22.
    window.txtIndVal1->setText("21");
    window.btnRecordChanges->click();
    window.txtIndVal1->setText("22");
    window.reject(); // Esc
    EXPECT_EQ(settings()[1].Value1, 21);
}

TEST_F(SettingsWindowTest, PresetModeFixesTheIndicatorAndAnswersCancel)
{
    // Preset mode hides the save box, the first caption and the record button. It locks the list
    // and keeps the window on top. Cancel reports -1 and OK reports 1, after storing the value.
    frmIndicatorSettings cancelled(29, kPresetMode);
    EXPECT_TRUE(cancelled.chkSaveChanges->isHidden());
    EXPECT_TRUE(cancelled.Label1[0]->isHidden());
    EXPECT_TRUE(cancelled.btnRecordChanges->isHidden());
    EXPECT_FALSE(cancelled.CmbIndicators->isEnabled());
    EXPECT_TRUE(cancelled.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(cancelled.CmbIndicators->currentText(), "Price Oscillator");
    cancelled.btnCancel->click();
    EXPECT_EQ(cancelled.formCallMode(), -1);

    frmIndicatorSettings confirmed(29, kPresetMode);
    confirmed.txtIndVal1->setText("7");
    confirmed.btnOK->click();
    EXPECT_EQ(confirmed.formCallMode(), 1);
    EXPECT_EQ(settings()[29].Value1, 7);
}

TEST_F(SettingsWindowTest, ASwatchPaintsTheColourButtonLastClicked)
{
    frmIndicatorSettings window(2, 0);
    const int32_t first = window.colourFace(1);
    // A swatch clicked before any colour button paints nothing and marks no change.
    window.Picture1_Click(3);
    EXPECT_EQ(window.colourFace(1), first);
    EXPECT_FALSE(window.changesPending());

    // A colour button shows 0xFFFFFF and disables Record Changes until a swatch is picked. Later
    // swatches keep painting that same button.
    window.btnIndColour[2]->click();
    EXPECT_EQ(window.colourFace(2), 0xFFFFFF);
    EXPECT_FALSE(window.btnRecordChanges->isEnabled());
    EXPECT_TRUE(window.awaitingColour());
    EXPECT_TRUE(window.changesPending());
    window.Picture1_Click(3);
    EXPECT_EQ(window.colourFace(2), 255);
    EXPECT_TRUE(window.btnRecordChanges->isEnabled());
    window.Picture1_Click(13);
    EXPECT_EQ(window.colourFace(2), 0x008000);
    window.btnRecordChanges->click();
    // Button 2 on the id 2 page writes the colour of record 3, that is id + button - 1.
    EXPECT_EQ(settings()[3].Colour, float(0x008000));
}

TEST_F(SettingsWindowTest, PagesSwapThePriceChoiceAndThePeriodSets)
{
    // On the id 39 page the price choice takes the third value's place, with the same top-left
    // corner, and that row's colour button is hidden.
    frmIndicatorSettings window(39, 0);
    EXPECT_FALSE(window.cmbMAPrice->isHidden());
    EXPECT_TRUE(window.txtIndVal3->isHidden());
    EXPECT_TRUE(window.btnIndColour[3]->isHidden());
    EXPECT_EQ(window.cmbMAPrice->geometry().topLeft(), window.txtIndVal3->geometry().topLeft());
    EXPECT_EQ(window.labIndVal3->text(), "Plot MA using");

    // findData looks entries up by their item data, so the list carries the indicator ids. Here
    // the two display-area options swap between the two period sets, "3 to 13" and "35 to 60".
    window.CmbIndicators->setCurrentIndex(window.CmbIndicators->findData(kMultipleMovingAverageId));
    EXPECT_TRUE(window.cmbMAPrice->isHidden());
    EXPECT_FALSE(window.txtIndVal3->isHidden());
    EXPECT_EQ(window.optDisplayArea[0]->text(), "Plot Guppy M.M.A");
    window.optDisplayArea[1]->click();
    EXPECT_EQ(text(window.txtIndVal1), "3 to 13");
    EXPECT_EQ(text(window.txtIndVal3), "Hull");
    window.optDisplayArea[0]->click();
    EXPECT_EQ(text(window.txtIndVal2), "35 to 60");

    // After moving back to id 1, the first option no longer swaps sets: the period box shows the
    // page's own 14.
    window.CmbIndicators->setCurrentIndex(window.CmbIndicators->findData(1));
    window.optDisplayArea[0]->click();
    EXPECT_EQ(text(window.txtIndVal1), "14");
}

TEST_F(SettingsWindowTest, OpensCentredOnTheMainWindow)
{
    // A window host is installed and a main window is placed at 100,80 with size 900 by 700. The
    // frame is centred on it: a frame 500 wide would give a left edge of 100 + (900 - 500) / 2 =
    // 300.
    InstallWindowHost();
    QWidget main;
    main.setGeometry(100, 80, 900, 700);
    mainWindowLink().mdiMainStartup = &main;
    frmIndicatorSettings window(1, 0);
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(frame.left(), 100 + (900 - frame.width()) / 2);
    EXPECT_EQ(frame.top(), 80 + (700 - frame.height()) / 2);
    // The host is removed so that later tests do not centre on a widget that has already been
    // destroyed.
    TQSetWindowHost(nullptr);
}

} // namespace
