#pragma once
// The program's modal date picker. A caller puts the date to open on into
// programState().CalendarStartDate (0 = today), shows the window with exec()
// and reads programState().CalendarResultDate afterwards: the picked day
// serial, or 0 when the user cancelled.

#include <common/CalendarFunctions.h>

#include <QDialog>
#include <QPixmap>
#include <QPoint>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

class QLabel;
class QPushButton;
class QTimer;

class frmCalendar : public QDialog {
public:
    explicit frmCalendar(QWidget* parent = nullptr);

    // Shows date's month in the grid (0: today; the caller's date then holds
    // today) and highlights the day the user had highlighted, or day 1.
    void LoadDays(int32_t& date);
    // Highlights the cell and selects its day; restore puts the previously
    // highlighted cell's background back first.
    void PaintTheCalendar(int column, int row, bool restore);

    // Event handlers.
    void btnReturn_Click();
    void btnCancel_Click();
    void picCalendar_MouseDown(double x, double y);
    void labMonth_Click(int index);
    void labYear_Click(int index);
    void btnDecYear_Click();
    void BtnIncYear_Click();
    // Pressing a spin control starts the repeat, releasing it stops it.
    void spin_MouseDown(int direction);
    void spin_MouseUp();
    void Timer1_Timer();

    // What the window shows, for its callers and tests.
    int selectedYear() const { return m_year; }
    int selectedMonth() const { return m_month; }
    int selectedDay() const { return m_day; }
    int firstYear() const { return m_firstYear; }
    int spinDirection() const { return m_spinDirection; }
    CalendarFunctions::Cell highlightedCell() const { return m_highlightedCell; }
    const CalendarFunctions::DayGrid& dayGrid() const { return m_grid; }
    const QPixmap& gridPicture() const { return m_gridPicture; }
    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }

    QLabel* picCalendar = nullptr;
    std::array<QLabel*, 8> labDayName{};  // 1 to 7
    std::array<QLabel*, 13> labMonth{};   // 1 to 12
    std::array<QLabel*, 10> labYear{};    // 0 to 9
    QPushButton* btnDecYear = nullptr;
    QPushButton* BtnIncYear = nullptr;
    QLabel* picDecYear = nullptr;
    QLabel* picIncYear = nullptr;
    QTimer* Timer1 = nullptr;
    QLabel* labSelectedDate = nullptr;
    QPushButton* btnReturn = nullptr;
    QPushButton* btnCancel = nullptr;
    // The hidden pictures: a highlighted cell, the highlight being composed,
    // the saved background of the highlighted cell and an empty cell.
    QPixmap picSelected;
    QPixmap Picture1;
    QPixmap Picture2;
    QPixmap Picture3;

    // Every way of closing the window without btnReturn (Esc, the window
    // manager) answers 0, as Cancel does, so the caller never reads the date
    // an earlier showing left behind.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void showYearList();
    void showSelectedDate();
    void stepYearList(int direction);
    void restoreHighlightedBackground();

    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    int m_firstYear = 0;
    int m_daysInMonth = 0;
    CalendarFunctions::DayGrid m_grid;
    bool m_hasHighlight = false;
    int m_highlightedDay = 0;
    CalendarFunctions::Cell m_highlightedCell;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    QPixmap m_gridPicture;
    int m_spinDirection = 0; // 0 none, 1 down, 2 up
    bool m_dragging = false;
    QPoint m_dragStart;
};
