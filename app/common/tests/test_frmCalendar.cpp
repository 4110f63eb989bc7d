/*
 * Tests the calendar's pure helpers (the day grid, cell lookup and date formatting) and then the
 * frmCalendar dialog, driven through its handlers, buttons and key events. The dialog reads its
 * starting date from programState().CalendarStartDate when it is built and leaves its answer in
 * programState().CalendarResultDate when it closes. Each test therefore sets the start before
 * constructing a window. Selection is checked through accessors, the label text and the bold red
 * look of the chosen year and month labels.
 */
#include "CommonFixture.h"

#include <common/DateFunctions.h>
#include <common/frmCalendar.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

using namespace CalendarFunctions;
using DateFunctions::MakeDate;

namespace {

class CalendarTest : public CommonFixture {
protected:
    static std::string label(const frmCalendar& window) { return window.labSelectedDate->text().toStdString(); }
    // A chosen year or month label is drawn bold with red text.
    static bool isSelectedLook(const QLabel* label)
    {
        return label->font().bold() && label->palette().color(QPalette::WindowText) == QColor(Qt::red);
    }
};

TEST_F(CalendarTest, DayGridStartsInTheColumnOfTheFirstWeekday)
{
    // Columns run Sunday to Saturday, so Thursday the 1st sits in column 5, and column 4 of row 1
    // holds 0 for no day. The 15th lands two rows down in column 5.
    const DayGrid march = BuildDayGrid(2012, 3); // 1 March 2012 is a Thursday
    EXPECT_EQ(march.at(5, 1), 1);
    EXPECT_EQ(march.at(4, 1), 0);
    EXPECT_EQ(march.at(7, 5), 31);
    EXPECT_EQ(CellOfDay(march, 15), (Cell{5, 3}));
    // 2100 is divisible by 100 but not by 400, so its February has 28 days; 2000 is divisible by
    // 400 and has 29. February 2100 starts on Monday, column 2, so the 28th wraps to column 1 of
    // row 5.
    EXPECT_EQ(DaysInCalendarMonth(2, 2100), 28);
    EXPECT_EQ(DaysInCalendarMonth(2, 2000), 29);
    EXPECT_EQ(BuildDayGrid(2100, 2).at(1, 5), 28); // 1 February 2100 is a Monday
}

TEST_F(CalendarTest, CellUnderTheMouse)
{
    struct Row {
        double x, y;
        Cell cell;
    } rows[] = {{0, 0, {1, 1}}, {36, 25, {1, 1}}, {36.5, 25.5, {2, 2}}, {240, 149, {7, 6}}, {999, 999, {7, 6}}};
    for (const auto& row : rows)
        EXPECT_EQ(CellAt(row.x, row.y, 36, 25), row.cell) << row.x << "," << row.y;
}

TEST_F(CalendarTest, DatesShowInTheProgramsPatterns)
{
    const int32_t date = MakeDate(2012, 3, 5);
    EXPECT_EQ(FormatDateWithPattern(date, "DD-MMM-YYYY"), "05-Mar-2012");
    EXPECT_EQ(FormatDateWithPattern(date, "DD/MM/YYYY"), "05/03/2012");
    EXPECT_EQ(FormatDateWithPattern(date, "MM/DD/YY"), "03/05/12");
    EXPECT_EQ(FormatDateWithPattern(date, "MMM.DD, YYYY"), "Mar.05, 2012");
}

TEST_F(CalendarTest, OpensOnTodayWhenNoDateIsGiven)
{
    frmCalendar window;
    // With no start date set, today's serial is stored. The year list starts seven years earlier,
    // so the current year is label 7.
    EXPECT_EQ(programState().CalendarStartDate, TodaySerial());
    const auto today = DateFunctions::SplitDate(TodaySerial());
    EXPECT_EQ(window.selectedDay(), today.day);
    EXPECT_EQ(window.firstYear(), today.year - 7);
    EXPECT_TRUE(isSelectedLook(window.labYear[7]));
    EXPECT_TRUE(isSelectedLook(window.labMonth[static_cast<std::size_t>(today.month)]));
}

TEST_F(CalendarTest, AnotherMonthKeepsTheDayWhenItHasIt)
{
    programState().CalendarStartDate = MakeDate(2012, 1, 31);
    frmCalendar window;
    EXPECT_EQ(label(window), "Selected Date: 31-Jan-2012");

    // February 2012 has no 31st, so the day becomes 1 and the highlight moves to the 1st's cell.
    window.labMonth_Click(2);
    EXPECT_EQ(window.selectedMonth(), 2);
    EXPECT_EQ(window.selectedDay(), 1);
    EXPECT_EQ(window.highlightedCell(), CellOfDay(window.dayGrid(), 1));
    EXPECT_EQ(label(window), "Selected Date: 01-Feb-2012");
    EXPECT_TRUE(isSelectedLook(window.labMonth[2]));
    EXPECT_FALSE(isSelectedLook(window.labMonth[1]));

    programState().CalendarStartDate = MakeDate(2012, 3, 15);
    frmCalendar march;
    // The year labels start at 2005, seven years before 2012, so label 6 is 2011; 15 March exists
    // there and is kept.
    march.labYear_Click(6); // the year before the selected one
    EXPECT_EQ(march.selectedYear(), 2011);
    EXPECT_EQ(march.selectedMonth(), 3);
    EXPECT_EQ(march.selectedDay(), 15);
    EXPECT_EQ(label(march), "Selected Date: 15-Mar-2011");
    EXPECT_TRUE(isSelectedLook(march.labYear[6]));
}

TEST_F(CalendarTest, ClickOnTheGridPicksADayAndAnEmptyCellChangesNothing)
{
    programState().CalendarStartDate = MakeDate(2012, 3, 15);
    programState().LongDateFormat = "DD/MM/YYYY";
    frmCalendar window;
    const int w = window.cellWidth();
    const int h = window.cellHeight();

    // Cell (2,3) is Monday the 12th of March 2012, and the highlighted cell is painted navy.
    window.picCalendar_MouseDown(1.5 * w, 2.5 * h); // column 2, row 3: Monday 12 March
    EXPECT_EQ(window.selectedDay(), 12);
    EXPECT_EQ(label(window), "Selected Date: 12/03/2012");
    EXPECT_EQ(window.gridPicture().toImage().pixelColor(w + 3, 2 * h + 3), QColor(0x00, 0x00, 0x80));

    // Cell (1,1) has no day, so the selection and highlight stay on the 12th.
    window.picCalendar_MouseDown(0.5 * w, 0.5 * h); // before the 1st
    EXPECT_EQ(window.selectedDay(), 12);
    EXPECT_EQ(window.highlightedCell(), (Cell{2, 3}));

    // The event reaches the handler the same way.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4.5 * w, 4.5 * h), QPointF(), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Column 5, row 5 holds Thursday 29 March.
    QCoreApplication::sendEvent(window.picCalendar, &press);
    EXPECT_EQ(window.selectedDay(), 29);
}

TEST_F(CalendarTest, HoldingTheSpinButtonStepsTheYearListOnly)
{
    programState().CalendarStartDate = MakeDate(2012, 3, 15);
    frmCalendar window;
    // Holding a spin button starts Timer1 at 75 ms. Each tick and the click after release step the
    // year list by one, three in all, from 2005 to 2008. The selected year stays 2012, now at
    // label 4.
    window.spin_MouseDown(2);
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 75);
    window.Timer1_Timer();
    window.Timer1_Timer();
    // Release stops the timer and clears the spin direction.
    window.spin_MouseUp();
    window.BtnIncYear_Click();
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_EQ(window.spinDirection(), 0);
    EXPECT_EQ(window.firstYear(), 2005 + 3);
    EXPECT_EQ(window.labYear[0]->text(), "2008");
    EXPECT_EQ(window.selectedYear(), 2012);
    EXPECT_TRUE(isSelectedLook(window.labYear[4]));

    // The decrease button steps the list back one year.
    window.btnDecYear->click();
    EXPECT_EQ(window.firstYear(), 2007);
}

TEST_F(CalendarTest, ReturnGivesThePickedDateAndCancelGivesZero)
{
    programState().CalendarStartDate = MakeDate(2012, 3, 15);
    {
        frmCalendar window;
        window.labMonth_Click(4);
        // The click is queued so that it runs once exec() has started its loop, letting the dialog
        // close itself.
        QTimer::singleShot(0, window.btnReturn, &QPushButton::click);
        EXPECT_EQ(window.exec(), QDialog::Accepted);
    }
    // Return stores the picked date, here 15 April 2012 after choosing month 4.
    EXPECT_EQ(programState().CalendarResultDate, MakeDate(2012, 4, 15));
    {
        frmCalendar window;
        QTimer::singleShot(0, window.btnCancel, &QPushButton::click);
        EXPECT_EQ(window.exec(), QDialog::Rejected);
    }
    EXPECT_EQ(programState().CalendarResultDate, 0);

    // Esc closes the window like Cancel: the date an earlier showing left
    // behind must not reach the caller.
    programState().CalendarResultDate = MakeDate(2012, 4, 15);
    {
        frmCalendar window;
        QTimer::singleShot(0, &window, [&window] {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &escape);
        });
        EXPECT_EQ(window.exec(), QDialog::Rejected);
    }
    // Esc closes as Rejected and resets the result to 0 over the stale date.
    EXPECT_EQ(programState().CalendarResultDate, 0);

    // Enter takes the picked date; it never steps the year list.
    programState().CalendarStartDate = MakeDate(2012, 3, 15);
    {
        frmCalendar window;
        QTimer::singleShot(0, &window, [&window] {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &enter);
        });
        EXPECT_EQ(window.exec(), QDialog::Accepted);
        // The year list still starts at 2005, so Return did not reach the year buttons.
        EXPECT_EQ(window.firstYear(), 2005);
    }
    EXPECT_EQ(programState().CalendarResultDate, MakeDate(2012, 3, 15));
}

} // namespace
