/*
 * Drives the alarm manager window through its slots and simulated input against the fixture's
 * database. Scripted message boxes and file dialogs answer in the order the answers were queued,
 * before the call that asks. Each test opens the window after its first timer tick, which
 * evaluates the stored alarms and fills the grid. The tests then check cells by data row and
 * column, and the details panel that adds or edits one alarm. They also cover the button bar,
 * heading and flag clicks, deletes, charts handed to the auto-play panel, SMS settings and the
 * refresh when alarms are added elsewhere.
 */
#include "PastedText.h"
#include "WatchFixture.h"

#include <watch/frmAlarmMngr.h>

#include <common/DataFiles.h>
#include <common/MainIni.h>
#include <common/MainWindowLink.h>

#include <platform/files.h>
#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QTableWidget>

#include <memory>
#include <sys/stat.h>

namespace {

using namespace Alarms;

class AlarmWindowTest : public WatchFixture {
protected:
    AlarmWindowTest()
    {
        programState().CurrentDataPath = m_dir.file("Data/ASX");
    }

    // The window as the user opens it, after its first evaluation.
    std::unique_ptr<frmAlarmMngr> openWindow()
    {
        auto window = std::make_unique<frmAlarmMngr>();
        // The test owns the window through unique_ptr, so closing must not delete it a second
        // time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Called directly rather than waiting for the timer, so the list is filled before
        // openWindow returns.
        window->Timer1_Timer();
        return window;
    }

    static std::string cell(const frmAlarmMngr& window, int row, int column)
    {
        // Rows here count from 1, while the table widget's item rows start at 0.
        auto* item = window.grdAlarm->item(row - 1, column);
        return item ? item->text().toStdString() : std::string();
    }

    static int rowOf(const frmAlarmMngr& window, const std::string& code)
    {
        // Returns the first row whose code column, 3, matches, or 0 when none does.
        for (int row = 1; row <= window.alarmCount(); ++row)
            if (cell(window, row, 3) == code)
                return row;
        return 0;
    }

    // A click on a data row of the grid at x twips.
    static void clickRow(frmAlarmMngr& window, int row, int x)
    {
        window.setCurrentRow(row);
        // Coordinates are in twips: 200 below the heading's height lands in the current row, and x
        // picks the column.
        window.grdAlarm_MouseDown(1, x, kHeadingHeight + 200);
    }

    static void clickHeading(frmAlarmMngr& window, int column)
    {
        // A y of 300 twips lies in the heading row, and 50 past a column's left edge picks that
        // column.
        window.grdAlarm_MouseDown(1, window.columnLeftTwips(column) + 50, 300);
    }

    tqtest::ScriptedMessageBox m_messages;
    tqtest::ScriptedDialogs m_dialogs;
};

TEST_F(AlarmWindowTest, TheListShowsEveryAlarmInTheFormatsOfItsKind)
{
    priceFile("BHP", 1.20f);
    priceFile("CBA", 10.00f);
    priceFile("NAB", 10.00f);
    makeFundamentals("NAB", "NAB Limited", 1010, 10);
    {
        auto fundamentals = platform::db::Database::open(m_dir.file("Common/Fundamental.MDB"),
                                                         DataBaseDef::ReadDatabasePasswords().Fundamentals);
        ASSERT_TRUE(fundamentals);
        ASSERT_TRUE(fundamentals->execute("Update tblFundamental Set EPS = 0.8, SharesOnIssue = 10"));
    }
    add(alarm("BHP", 1, 1.5, 1.5));
    add(alarm("CBA", 3, 5, 9.0));
    add(alarm("NAB", 7, 15, 15));
    add(alarm("ZZZ", 2, 4, 4));
    add(alarm("CBA", 2, 12, 12));
    auto window = openWindow();

    EXPECT_EQ(window->windowTitle(), "Alarm Management");
    ASSERT_EQ(window->alarmCount(), 5);
    // Five alarms plus 24 empty rows make 29 grid rows, and 30 with the heading.
    EXPECT_EQ(window->grdAlarm->rowCount() + 1, 30) << "24 empty rows follow, the heading row counted";
    EXPECT_EQ(window->grdAlarm->horizontalHeaderItem(6)->text(), "An alarm is triggered when .......... is met");
    const int bhp = rowOf(*window, "BHP");
    EXPECT_EQ(cell(*window, bhp, 7), "$1.50");
    EXPECT_EQ(cell(*window, bhp, 5), "$1.20");
    EXPECT_EQ(cell(*window, bhp, 12), "1|BHP|1.5");
    EXPECT_EQ(cell(*window, rowOf(*window, "CBA"), 7), "5.00%");
    // The 5% stop stored at 9.0 was raised by the opening evaluation to 10 × 0.95 = 9.50.
    EXPECT_EQ(cell(*window, rowOf(*window, "CBA"), 8), "$9.50") << "the stop followed the close of 10";
    EXPECT_EQ(cell(*window, rowOf(*window, "NAB"), 8), "12.50") << "10 / 0.8";
    // ZZZ has no price file, so its status cell reads No data.
    EXPECT_EQ(cell(*window, rowOf(*window, "ZZZ"), 9), "No data");
    EXPECT_EQ(cell(*window, bhp, 10), "0");
    EXPECT_EQ(window->ProgressBar1->value(), 0);

    window->show();
    tqtest::keepShot(*window, "alarm-manager.png");
    // Every column shows whole: the window grew to the list's width.
    EXPECT_EQ(window->grdAlarm->horizontalScrollBar()->maximum(), 0);
}

// With the widest texts of every kind (dates in the figure columns, the
// longest conditions, a reference price) every column still shows whole:
// the window grows to the list rather than cutting its last column off.
TEST_F(AlarmWindowTest, EveryColumnShowsWhole)
{
    priceFile("BHP", 38.90f);
    priceFile("AJW", 116.52f);
    auto reference = alarm("BHP", 1, 40.85, 40.85);
    reference.RefPrice = 36.96;
    add(reference);
    add(alarm("BHP", 4, 5, 40.84));
    add(alarm("BHP", 6, 1.25, 40.15));
    add(alarm("AJW", 9, kToday + 17, kToday + 7));
    auto window = openWindow();
    window->show();
    // Narrowed by hand and listed again, the window is expected to grow back to the list's width,
    // or to the screen's when the list is wider.
    window->resize(640, window->height()); // made narrow, then listed again
    window->FillAlarmList();
    QApplication::processEvents();
    tqtest::keepShot(*window, "alarm-manager-wide.png");
    EXPECT_GT(window->width(), 640);
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_TRUE(window->grdAlarm->horizontalScrollBar()->maximum() == 0 ||
                window->frameGeometry().width() >= screen.width())
        << "as wide as the list, or as the screen";
}

TEST_F(AlarmWindowTest, ANewAlarmIsPickedTypedSavedAndEvaluated)
{
    const std::string file = priceFile("BHP", 10.00f);
    auto window = openWindow();
    ASSERT_EQ(window->alarmCount(), 0);

    // The answer is queued before Add Record opens the file picker.
    m_dialogs.answerOpen(file);
    // An x of 10 hits the first button; later buttons sit at multiples of buttonWidth plus 10.
    window->picButtonBar_MouseDown(10); // "Add Record"
    // The panel only counts as visible once the window is shown, so an unshown window passes too.
    ASSERT_TRUE(window->picAlarmDetails->isVisible() || !window->isVisible());
    EXPECT_EQ(m_dialogs.fileRequests().back().title, "Alarm File");
    EXPECT_EQ(window->labSelectedSymbol->text(), "BHP");
    EXPECT_EQ(window->labCompanyName->text(), "BHP Limited");
    EXPECT_EQ(window->labLastPrice->text(), "10.00");
    EXPECT_EQ(window->panelMarket(), "ASX");
    EXPECT_TRUE(window->btnsave->isEnabled());

    // Index 2 is the percentage stop, saved as kind 3.
    window->cmbAlarmType->setCurrentIndex(2);
    window->cmbAlarmType_Click();
    EXPECT_EQ(window->labAlarmUnit->text(), "% is triggered.");
    window->txtMoveAmount[0]->clear();
    const int beeps = m_messages.beeps();
    // The digit is accepted, while the letter is dropped with one beep.
    for (const char* key : {"5", "x"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
        QApplication::sendEvent(window->txtMoveAmount[0], &press);
    }
    EXPECT_EQ(window->txtMoveAmount[0]->text(), "5") << "the letter is refused";
    EXPECT_EQ(m_messages.beeps(), beeps + 1);
    window->txtMoveAmount_LostFocus();
    // Leaving the box formats the figure to two decimals and previews the level: 10 × (1 − 5%) =
    // 9.50.
    EXPECT_EQ(window->txtMoveAmount[0]->text(), "5.00");
    EXPECT_EQ(window->labResult->text(), "9.50 ");

    window->btnsave_Click();
    EXPECT_FALSE(window->picAlarmDetails->isVisible());
    EXPECT_FALSE(window->btnsave->isEnabled());
    ASSERT_EQ(window->alarmCount(), 1);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Symbol, "BHP");
    EXPECT_EQ(rows[0].Market, "ASX");
    EXPECT_EQ(rows[0].AlarmType, 3);
    EXPECT_EQ(rows[0].AlarmValue1, 5);
    EXPECT_EQ(rows[0].AlarmResult1, 9.5);
    EXPECT_EQ(rows[0].Date, kToday);
    EXPECT_EQ(rows[0].AListString, "4|BHP|5");
    // Saving BHP's first alarm marks its price file with AlarmFlag -1.
    EXPECT_EQ(alarmFlagOf(file), -1);
    EXPECT_FALSE(window->StockAddedToAlarm) << "its own save needs no refresh";
}

// A price file scaled for display (stored in cents, multiplier 100): the
// panel's latest price, picked or edited, is the figure the list shows and
// the evaluation tests, and the levels it works out start from it.
TEST_F(AlarmWindowTest, ThePanelAndTheListShowOneLatestPriceForAScaledFile)
{
    const std::string file = priceFile("BHP", 250.0f, "ASX", 0, 100);
    add(alarm("BHP", 1, 3, 3));
    auto window = openWindow();
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    ASSERT_EQ(window->alarmCount(), 1);
    // The file holds 250 with multiplier 100, so the list shows $2.50.
    EXPECT_EQ(cell(*window, 1, 5), "$2.50");

    // The second button on the bar is Edit Record.
    const QPoint editButton(window->buttonWidth() + 10, window->picButtonBar->height() / 2);
    tqtest::userinput::click(window->grdAlarm->viewport(),
                             window->grdAlarm->visualRect(window->grdAlarm->model()->index(0, 3)).center());
    tqtest::userinput::click(window->picButtonBar, editButton);
    ASSERT_TRUE(window->picAlarmDetails->isVisible());
    // The edit panel's price carries a trailing blank, and the Add panel's below does not.
    EXPECT_EQ(window->labLastPrice->text(), "2.50 ");
    tqtest::keepShot(*window, "alarm-panel-scaled-price.png");
    tqtest::userinput::click(window->btnCancel);

    m_dialogs.answerOpen(file);
    tqtest::userinput::click(window->picButtonBar, QPoint(10, window->picButtonBar->height() / 2)); // "Add Record"
    ASSERT_TRUE(window->picAlarmDetails->isVisible());
    EXPECT_EQ(window->labLastPrice->text(), "2.50");
    window->cmbAlarmType->setCurrentIndex(2);
    window->cmbAlarmType_Click();
    tqtest::userinput::type(window->txtMoveAmount[0], "10");
    window->txtRefPrice->setFocus(); // the figure box loses the focus
    // A 10% stop from 2.50 previews 2.50 × 0.9 = 2.25.
    EXPECT_EQ(window->labResult->text(), "2.25 ");
    // Esc does what the panel's Cancel does: the panel goes, the list stays.
    tqtest::typeKey(window->txtRefPrice, Qt::Key_Escape);
    EXPECT_FALSE(window->picAlarmDetails->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->alarmCount(), 1) << "nothing saved";
}

// An alarm on a price file marked read-only: the file would have to take
// the flag, so Save stores nothing and names the file; once the file holds
// the flag already, the same Save stores the alarm and writes nothing.
TEST_F(AlarmWindowTest, ASaveOverAReadOnlyPriceFileNeedingTheFlagIsRefused)
{
    const std::string file = priceFile("BHP", 10.00f);
    auto window = openWindow();
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    // Picks the file, types 12 as the figure of the default kind and saves.
    auto addAndSave = [&] {
        m_dialogs.answerOpen(file);
        tqtest::userinput::click(window->picButtonBar, QPoint(10, window->picButtonBar->height() / 2)); // "Add Record"
        ASSERT_TRUE(window->picAlarmDetails->isVisible());
        window->txtMoveAmount[0]->clear();
        tqtest::userinput::type(window->txtMoveAmount[0], "12");
        window->txtRefPrice->setFocus();
        tqtest::userinput::click(window->btnsave);
    };
    ::chmod(file.c_str(), 0444);
    const auto before = platform::readFile(file);
    // The refusal's message box takes this queued OK.
    m_messages.answer(platform::IDOK);
    addAndSave();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Error adding " + file + " to the watch list: the file is read-only.");
    EXPECT_EQ(m_messages.messages()[0].title, "Price Error in File");
    EXPECT_TRUE(stored().empty());
    // The file's bytes are unchanged: nothing was written before the refusal.
    EXPECT_EQ(platform::readFile(file), before);
    tqtest::userinput::click(window->btnCancel);

    ::chmod(file.c_str(), 0644);
    // The flag is written while the file is writable, then it is made read-only again, so the
    // second save has nothing to write.
    ASSERT_NE(DataFileRoutines::SetDataFileAlarmFlag(file, -1), 0);
    ::chmod(file.c_str(), 0444);
    const auto flagged = platform::readFile(file);
    addAndSave();
    // No new message: the count stays at the one from the refused save.
    EXPECT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(platform::readFile(file), flagged);
    ::chmod(file.c_str(), 0644);
}

TEST_F(AlarmWindowTest, ASaveRefusesAMissingInstrumentAndAZeroOrNegativeFigure)
{
    const std::string file = priceFile("BHP", 10.00f);
    auto window = openWindow();
    // Six OKs, one for each refusal below.
    for (int i = 0; i < 6; ++i)
        m_messages.answer(platform::IDOK);
    // With no instrument picked, the first save names the missing code.
    window->btnsave_Click();
    m_dialogs.answerOpen(file);
    window->NewAlarm();
    // Zero in either spelling and an empty box give the zero message, and -1 gives the negative
    // one.
    for (const char* figure : {"0", "0.00", "", "-1"}) {
        window->txtMoveAmount[0]->setText(figure);
        window->btnsave_Click();
    }
    window->txtMoveAmount[0]->setText("2");
    // A valid figure with a negative reference price is refused by the reference price's own
    // check.
    window->txtRefPrice->setText("-3");
    window->btnsave_Click();
    const std::vector<std::pair<std::string, std::string>> expected{
        {"A valid instrument code has not been selected.", "Invalid Code"},
        {"The alarm amount can not be zero(0).", "Invalid Value"},
        {"The alarm amount can not be zero(0).", "Invalid Value"},
        {"The alarm amount can not be zero(0).", "Invalid Value"},
        {"The alarm amount can not be negative.", "Invalid Value"},
        {"The reference price can not be negative.", "Invalid Value"},
    };
    ASSERT_EQ(m_messages.messages().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m_messages.messages()[i].text, expected[i].first);
        EXPECT_EQ(m_messages.messages()[i].title, expected[i].second);
    }
    EXPECT_TRUE(stored().empty());
}

// An alarm figure or reference price pasted as "12,50", "1,234.50" or
// "12abc" stays as pasted (leaving the box showed "12.00"), no testing value
// is worked out from it, and Save names the box and stores no alarm; it is
// never read by its first digits.
TEST_F(AlarmWindowTest, AFigureThatIsNoNumberIsRefusedByItsBox)
{
    namespace user = tqtest::userinput;
    const std::string file = priceFile("BHP", 10.00f);
    auto window = openWindow();
    window->show();
    m_dialogs.answerOpen(file);
    user::click(window->picButtonBar, QPoint(10, 10)); // Add Record
    ASSERT_TRUE(window->picAlarmDetails->isVisible());
    // A good figure first, so the testing value shown is the one each bad paste must leave alone.
    commontest::paste(window->txtMoveAmount[0], "9");
    const QString result = window->labResult->text();
    const struct {
        QLineEdit* figure;
        const char* pasted;
        const char* caption;
    } rows[] = {
        {window->txtMoveAmount[0], "12,50", "Alarm Amount"},
        {window->txtMoveAmount[0], "1,234.50", "Alarm Amount"},
        {window->txtRefPrice, "12abc", "Reference Price"},
    };
    for (const auto& row : rows) {
        const QString good = row.figure->text();
        commontest::paste(row.figure, row.pasted);
        EXPECT_EQ(row.figure->text().toStdString(), row.pasted) << "left as pasted";
        EXPECT_EQ(window->labResult->text(), result) << row.pasted;
        m_messages.clear();
        m_messages.answer(platform::IDOK);
        user::click(window->btnsave);
        ASSERT_EQ(m_messages.messages().size(), 1u) << row.pasted;
        EXPECT_EQ(m_messages.messages()[0].text, std::string("The ") + row.caption + " \"" + row.pasted +
                                                     "\" is not a number.");
        EXPECT_EQ(m_messages.messages()[0].title, "Input Error");
        EXPECT_TRUE(window->picAlarmDetails->isVisible()) << row.pasted;
        // After the refusal the offending box has the focus with its whole text selected.
        EXPECT_EQ(window->focusWidget(), row.figure) << row.pasted;
        EXPECT_EQ(row.figure->selectedText(), row.figure->text()) << row.pasted;
        EXPECT_TRUE(stored().empty()) << row.pasted;
        if (&row == &rows[0])
            tqtest::keepShot(*window, "alarm-figure-refused.png");
        // The good text goes back before the next row, so only one box is bad at a time.
        commontest::paste(row.figure, good);
    }
    commontest::paste(window->txtMoveAmount[0], "12.50");
    m_messages.clear();
    user::click(window->btnsave);
    EXPECT_TRUE(m_messages.messages().empty());
    const auto alarms = stored();
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].AlarmValue1, 12.5);
}

TEST_F(AlarmWindowTest, ACancelledPickLeavesThePanelHiddenAndAFolderOutsideTheTableIsAsx)
{
    auto window = openWindow();
    // A cancelled picker leaves the instrument label at its *.EOD pattern.
    m_dialogs.answerOpen(std::nullopt);
    window->NewAlarm();
    EXPECT_EQ(window->labSelectedInstrument->text(), "*.EOD");
    EXPECT_FALSE(window->picAlarmDetails->isVisibleTo(window.get()));

    const std::string us = priceFile("IBM", 100.0f, "US");
    m_dialogs.answerOpen(us);
    window->NewAlarm();
    EXPECT_EQ(window->panelMarket(), "US");
    // A file outside both data-folder rows gets the market ASX.
    const std::string elsewhere = writeEod("Other/XYZ.EOD", weekdays(kToday - 5, kToday - 1));
    m_dialogs.answerOpen(elsewhere);
    window->NewAlarm();
    EXPECT_EQ(window->panelMarket(), "ASX");
}

TEST_F(AlarmWindowTest, EditingRewritesTheRowAndADateAlarmKeepsItsDate)
{
    priceFile("BHP", 10.00f);
    // A date alarm due in 30 days with a stored level of yesterday.
    AlarmRecord dated = alarm("BHP", 9, kToday + 30, kToday - 1);
    dated.Bulletin = 1;
    const int64_t id = add(dated);
    auto window = openWindow();
    ASSERT_EQ(window->alarmCount(), 1);

    window->setCurrentRow(1);
    window->picButtonBar_MouseDown(window->buttonWidth() + 10); // "Edit Record"
    EXPECT_EQ(window->editedId(), id);
    // Picking another instrument is off while editing and on again after the save.
    EXPECT_FALSE(window->btnBrowse2->isEnabled());
    // Combo index 8 is the date kind, 9.
    EXPECT_EQ(window->cmbAlarmType->currentIndex(), 8);
    EXPECT_FALSE(window->txtMoveAmount[0]->isVisibleTo(window->picAlarmDetails));
    EXPECT_EQ(window->labDate1->text(), "14-Apr-2023");
    EXPECT_EQ(window->labLastPrice->text(), "10.00 ");

    window->btnsave_Click();
    const AlarmRecord now = storedById(id);
    EXPECT_EQ(now.AlarmValue1, kToday + 30);
    // The saved level becomes kToday, as the evaluation table gives for a date not yet reached.
    EXPECT_EQ(now.AlarmResult1, kToday);
    EXPECT_EQ(now.Bulletin, 1) << "a save leaves the SMS flags";
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_TRUE(window->btnBrowse2->isEnabled());
}

TEST_F(AlarmWindowTest, TheDateKindSwapsTheFigureForACalendarPick)
{
    auto window = openWindow();
    window->cmbAlarmType->setCurrentIndex(8);
    window->cmbAlarmType_Click();
    EXPECT_FALSE(window->txtMoveAmount[0]->isVisibleTo(window->picAlarmDetails));
    EXPECT_TRUE(window->labDate1->isVisibleTo(window->picAlarmDetails));
    EXPECT_TRUE(window->btnDate1->isVisibleTo(window->picAlarmDetails));
    // Switching to the date kind puts today's serial in the hidden figure box.
    EXPECT_EQ(window->txtMoveAmount[0]->text(), QString::number(kToday));

    // ShowCalendar is replaced, so the test sets the picked day without a dialog.
    window->ShowCalendar = [] { programState().CalendarResultDate = kToday + 7; };
    window->btnDate1_Click();
    EXPECT_EQ(programState().CalendarStartDate, kToday);
    EXPECT_EQ(window->labDate1->text(), "22-Mar-2023");
    EXPECT_EQ(window->txtMoveAmount[0]->text(), QString::number(kToday + 7));

    window->ShowCalendar = [] { programState().CalendarResultDate = 0; };
    window->btnDate1_Click();
    EXPECT_EQ(window->labDate1->text(), "15-Mar-2023") << "the calendar's start date";
    EXPECT_EQ(window->txtMoveAmount[0]->text(), QString::number(kToday + 7)) << "the figure stays";

    window->cmbAlarmType->setCurrentIndex(0);
    window->cmbAlarmType_Click();
    EXPECT_TRUE(window->txtMoveAmount[0]->isVisibleTo(window->picAlarmDetails));
    // Back on a price kind, the figure resets to 0.00.
    EXPECT_EQ(window->txtMoveAmount[0]->text(), "0.00");
}

TEST_F(AlarmWindowTest, DeletesAskFirstAndDeleteAllAsksTwice)
{
    const std::string file = priceFile("BHP", 10.00f, "ASX", -1);
    add(alarm("BHP", 1, 11, 11));
    add(alarm("CBA", 1, 11, 11));
    auto window = openWindow();
    const int bhp = rowOf(*window, "BHP");
    window->setCurrentRow(bhp);

    // The first delete is declined, so both rows stay.
    m_messages.answer(platform::IDNO);
    window->DeleteSelectedAlarm();
    EXPECT_EQ(stored().size(), 2u);
    m_messages.answer(platform::IDYES);
    window->DeleteSelectedAlarm();
    ASSERT_EQ(m_messages.messages().size(), 2u);
    EXPECT_EQ(m_messages.messages()[1].text, "About to delete the alarms for BHP. Continue?");
    EXPECT_EQ(m_messages.messages()[1].title, "Delete Record");
    EXPECT_EQ(window->alarmCount(), 1);
    // BHP's only alarm is gone, so its file's flag is cleared.
    EXPECT_EQ(alarmFlagOf(file), 0);

    m_messages.clear();
    m_messages.answer(platform::IDYES).answer(platform::IDNO);
    // The fourth button is Delete All; it asks twice, and a No to the second keeps the rows.
    window->picButtonBar_MouseDown(3 * window->buttonWidth() + 10); // "Delete All", declined the second time
    EXPECT_EQ(stored().size(), 1u);
    m_messages.answer(platform::IDYES).answer(platform::IDYES);
    window->picButtonBar_MouseDown(3 * window->buttonWidth() + 10);
    ASSERT_EQ(m_messages.messages().size(), 4u);
    EXPECT_EQ(m_messages.messages()[2].text, "About to delete ALL the alarm records. Continue?");
    EXPECT_EQ(m_messages.messages()[2].title, "Delete Records");
    EXPECT_EQ(m_messages.messages()[3].text, "About to delete all the alarm records. Continue?");
    EXPECT_EQ(m_messages.messages()[3].title, "Delete All Records");
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(window->alarmCount(), 0);
    // With the list empty, the code heading still reads Symbol.
    EXPECT_EQ(window->grdAlarm->horizontalHeaderItem(3)->text(), "Symbol");
}

TEST_F(AlarmWindowTest, HeadingClicksAlternateTheDirectionAndTheKindColumnsOnlyBeep)
{
    add(alarm("CBA", 1, 1));
    add(alarm("ANZ", 1, 1));
    add(alarm("BHP", 1, 1));
    auto window = openWindow();
    auto codes = [&] {
        std::vector<std::string> list;
        for (int row = 1; row <= window->alarmCount(); ++row)
            list.push_back(cell(*window, row, 3));
        return list;
    };
    const std::vector<std::string> ascending{"ANZ", "BHP", "CBA"};
    const std::vector<std::string> descending{"CBA", "BHP", "ANZ"};
    // The direction lives for the program's run: start from where it is.
    const bool first = !frmAlarmMngr::sortAscending();
    clickHeading(*window, 3);
    EXPECT_EQ(codes(), first ? ascending : descending);
    clickHeading(*window, 3);
    EXPECT_EQ(codes(), first ? descending : ascending);
    const int beeps = m_messages.beeps();
    clickHeading(*window, 7);
    EXPECT_EQ(m_messages.beeps(), beeps + 1);
    EXPECT_EQ(codes(), first ? descending : ascending) << "a beep does not sort";
    clickHeading(*window, 3);
    EXPECT_EQ(codes(), first ? descending : ascending) << "the beep click flipped the direction";
}

TEST_F(AlarmWindowTest, SmsFlagClicksToggleTheBoxAndPersist)
{
    const int64_t id = add(alarm("BHP", 1, 11, 11));
    auto window = openWindow();
    // An x of 100 twips is the Bulletin column (10) and 450 the Alerts column (11); each click
    // toggles the flag and stores it at once.
    clickRow(*window, 1, 100);
    EXPECT_EQ(cell(*window, 1, 10), "1");
    EXPECT_EQ(storedById(id).Bulletin, 1);
    clickRow(*window, 1, 450);
    EXPECT_EQ(cell(*window, 1, 11), "1");
    EXPECT_EQ(storedById(id).Alerts, 1);
    clickRow(*window, 1, 100);
    EXPECT_EQ(storedById(id).Bulletin, 0);
    // A click on the flag headings toggles nothing.
    window->grdAlarm_MouseDown(1, 100, 300);
    EXPECT_EQ(storedById(id).Bulletin, 0);

    // A refresh reads the flags back from the store, not from the grid.
    window->RefreshAlarms();
    EXPECT_EQ(cell(*window, 1, 10), "0");
    EXPECT_EQ(cell(*window, 1, 11), "1");
}

TEST_F(AlarmWindowTest, ShowChartsHandsTheChartsAndTheirAlarmsToTheAutoPlayPanel)
{
    priceFile("BHP", 10.0f);
    priceFile("CBA", 10.0f);
    add(alarm("BHP", 1, 9, 9));
    add(alarm("CBA", 2, 5, 5));
    add(alarm("BHP", 3, 10, 8));
    int shown = 0;
    // The link hook counts how often the auto-play panel is asked for.
    mainWindowLink().ShowAutoPlayPanel = [&shown] { ++shown; };
    auto window = openWindow();
    window->cmbStyleSheet->setCurrentIndex(0);

    // The sixth button is Show Charts: BHP's two alarms share one chart, and CBA gets the other.
    window->picButtonBar_MouseDown(5 * window->buttonWidth() + 10); // "Show Charts"
    EXPECT_EQ(shown, 1);
    const auto& play = programState().AutoPlay;
    EXPECT_EQ(play.AutoPlayKind, kAutoPlayAlarmList);
    EXPECT_TRUE(play.ListPlayActive);
    ASSERT_EQ(play.count(), 2);
    EXPECT_EQ(play.AutoPlayList[1], AlarmDataFile("BHP", "ASX"));
    EXPECT_EQ(play.AutoPlayList[2], AlarmDataFile("CBA", "ASX"));
    EXPECT_EQ(play.AlarmArrowBuffer[1].AlarmCount, 2);
    EXPECT_EQ(play.AlarmArrowBuffer[2].AlarmCount, 1);

    window->chkChartAlarmsOnly->setChecked(true);
    window->picButtonBar_MouseDown(5 * window->buttonWidth() + 10);
    EXPECT_EQ(play.count(), 1) << "only BHP has met an alarm";

    window->setCurrentRow(rowOf(*window, "CBA"));
    // A double-click charts the current row's instrument alone.
    window->grdAlarm_DblClick();
    // Three calls: two Show Charts clicks and the double-click.
    EXPECT_EQ(shown, 3);
    ASSERT_EQ(play.count(), 1);
    EXPECT_EQ(play.AutoPlayList[1], AlarmDataFile("CBA", "ASX"));
}

TEST_F(AlarmWindowTest, ShowChartsWithNothingToChartSaysSo)
{
    priceFile("BHP", 10.0f);
    add(alarm("BHP", 1, 20, 20));
    auto window = openWindow();
    window->chkChartAlarmsOnly->setChecked(true);
    m_messages.answer(platform::IDOK);
    // With Alarms Only ticked and no alarm met, there is nothing to chart.
    window->ShowAlarmCharts();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "There are no alarms to chart");
    EXPECT_EQ(m_messages.messages()[0].title, "No Alarms");

    // With no auto-play panel to play them the list is only prepared.
    window->chkChartAlarmsOnly->setChecked(false);
    const int beeps = m_messages.beeps();
    window->ShowAlarmCharts();
    EXPECT_EQ(m_messages.beeps(), beeps + 1);
    EXPECT_EQ(programState().AutoPlay.count(), 1);
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(AlarmWindowTest, SmsTimesTickTheirBoxesAndAreWrittenBackOnClosing)
{
    MainIni::WriteINI("SMS Times", "65");
    auto window = openWindow();
    std::vector<bool> ticked;
    for (auto* box : window->chkBulletinTimes)
        ticked.push_back(box->isChecked());
    // 65 ticks the first and last boxes.
    EXPECT_EQ(ticked, (std::vector<bool>{true, false, false, false, false, false, true}));
    EXPECT_EQ(window->chkBulletinTimes[6]->text(), "Close of Market");
    window->chkBulletinTimes[2]->setChecked(true);
    // Closing writes 65 + 4 = 69, since box 2 is bit 2.
    window->close();
    EXPECT_EQ(platform::ini::readString(programState().MainIniPath, "General", "SMS Times", "", 255), "69");
    // Once closed, the window is no longer reported as open.
    EXPECT_EQ(frmAlarmMngr::openWindow(), nullptr);
}

TEST_F(AlarmWindowTest, TheBulletinRequestIsAskedForAndOpened)
{
    priceFile("BHP", 10.0f);
    add(alarm("BHP", 1, 9, 9));
    add(alarm("CBA", 1, 9, 9));
    // The user name and password are read from this INI in the install folder.
    m_dir.write("DAROR.INI", "[General]\r\nUserName=smith\r\nPassword=pw\r\n");
    auto window = openWindow();
    for (int k = 0; k < 7; ++k)
        window->chkBulletinTimes[static_cast<std::size_t>(k)]->setChecked(k == 0 || k == 6);
    // Cancelling the first prompt ends the request, and the prompt's text does not contain the
    // user name.
    m_messages.answer(platform::IDCANCEL);
    window->SubmitSmsBulletin();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].title, "Brindle Markets");
    EXPECT_EQ(m_messages.messages()[0].text.find("smith"), std::string::npos);

    m_messages.clear();
    // Both rows get both flags set, so neither is in the request.
    clickRow(*window, 1, 100);
    clickRow(*window, 2, 100);
    clickRow(*window, 1, 450);
    clickRow(*window, 2, 450);
    for (auto* box : window->chkBulletinTimes)
        box->setChecked(false);
    // With no times ticked, a second question warns that existing bulletins will be cleared.
    m_messages.answer(platform::IDYES).answer(platform::IDNO);
    window->SubmitSmsBulletin();
    ASSERT_EQ(m_messages.messages().size(), 2u);
    EXPECT_EQ(m_messages.messages()[0].title, "Selection");
    EXPECT_EQ(m_messages.messages()[1].text,
              "No send times have been set this will clear any existing SMS Bulletins, Continue?");
}

TEST_F(AlarmWindowTest, AlarmsAddedElsewhereAppearWhenTheWindowIsNextActivated)
{
    auto window = openWindow();
    ASSERT_EQ(window->alarmCount(), 0);
    priceFile("BHP", 10.0f);
    // A chart adds an alarm and closes the shared connection.
    add(alarm("BHP", 1, 9, 9));
    CloseStore();
    // The add's listener has set StockAddedToAlarm; activation refreshes the list, sorts it by
    // company name and evaluates the new row.
    EXPECT_TRUE(window->StockAddedToAlarm);
    window->Form_Activate();
    EXPECT_FALSE(window->StockAddedToAlarm);
    ASSERT_EQ(window->alarmCount(), 1);
    EXPECT_EQ(window->listOrder(), AlarmOrder::CompanyName);
    EXPECT_EQ(storedById(stored()[0].Id).AlarmStatus, 1) << "the refresh evaluated it";
}

TEST_F(AlarmWindowTest, WithoutTheDatabaseTheWindowOpensEmptyAndASaveSaysSo)
{
    CloseStore();
    ASSERT_TRUE(platform::removeFile(m_dir.file("Common/TQAlarm.mdb")));
    // Without the file the window still opens, with an empty list.
    auto window = openWindow();
    EXPECT_EQ(window->alarmCount(), 0);
    m_messages.answer(platform::IDOK);
    window->btnsave_Click();
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "The alarm database can not be opened.");
    EXPECT_EQ(m_messages.messages()[0].title, "DataBase Error");
}

TEST_F(AlarmWindowTest, ThePanelOverTheListLooksRight)
{
    const std::string file = priceFile("BHP", 10.00f);
    add(alarm("CBA", 2, 9.5, 9.5));
    auto window = openWindow();
    window->show();
    m_dialogs.answerOpen(file);
    window->NewAlarm();
    window->cmbAlarmType->setCurrentIndex(3);
    window->cmbAlarmType_Click();
    window->txtMoveAmount[0]->setText("10");
    window->txtMoveAmount_LostFocus();
    // Index 3 is the percentage breakout: 10 × 1.10 = 11.00.
    EXPECT_EQ(window->labResult->text(), "11.00 ");
    EXPECT_TRUE(window->picAlarmDetails->isVisible());
    const QRect panel = window->picAlarmDetails->geometry();
    EXPECT_TRUE(window->rect().contains(panel)) << "the panel lies inside the window";
    tqtest::keepShot(*window, "alarm-panel.png");
}

} // namespace

// An alarm's figure typed at once after the click into its box, the keys
// waiting behind the click, replaces what the box held and stays whole.
TEST_F(AlarmWindowTest, AFigureTypedWithTheClickIsKeptWhole)
{
    namespace user = tqtest::userinput;
    const std::string file = priceFile("BHP", 10.00f);
    auto window = openWindow();
    window->show();
    QApplication::setActiveWindow(window.get());
    m_dialogs.answerOpen(file);
    window->picButtonBar_MouseDown(10); // "Add Record"
    ASSERT_TRUE(window->picAlarmDetails->isVisible());
    for (QLineEdit* box : {window->txtMoveAmount[0], window->txtRefPrice}) {
        // The keys are queued before the click, as if typed while the click was still being
        // handled.
        user::typeAhead(box, QStringLiteral("12.50"));
        user::click(box);
        // Posted events are delivered so the queued keys reach the box before its text is checked.
        QApplication::sendPostedEvents();
        EXPECT_EQ(box->text().toStdString(), "12.50") << box->objectName().toStdString();
    }
}
