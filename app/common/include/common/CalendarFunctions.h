#pragma once
// The calendar rules the date picker follows, and the program's date display
// patterns, without the window: routines that read or write dates call
// them without reaching into a window.

#include <array>
#include <cstdint>
#include <string>

// The calendar rules the window follows, without the window.
namespace CalendarFunctions {

inline constexpr int kColumns = 7; // Sunday to Saturday
inline constexpr int kRows = 6;

// Day numbers shown in each cell (0 = empty), [row][column], both from 1.
struct DayGrid {
    std::array<std::array<int, kColumns + 1>, kRows + 1> day{};
    int at(int column, int row) const { return day[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; }
};

struct Cell {
    int column = 0; // 0: none
    int row = 0;
    bool operator==(const Cell&) const = default;
};

// Days of the month by the Gregorian calendar.
int DaysInCalendarMonth(int month, int year);
// The month's days: row 1 starts in the column of the weekday of the 1st.
DayGrid BuildDayGrid(int year, int month);
// The cell that holds day, or none.
Cell CellOfDay(const DayGrid& grid, int day);
// The cell to highlight when a month is shown: the cell of highlightedDay
// when the month has it, else the cell of day 1.
Cell HighlightCell(const DayGrid& grid, int highlightedDay);
// The cell under a grid position: column k when x is at most k cell widths
// (7 beyond six), row likewise.
Cell CellAt(double x, double y, double cellWidth, double cellHeight);
// The day serial of today.
int32_t TodaySerial();

// A day serial in one of the program's date display patterns
// ("DD-MMM-YYYY", "DD/MM/YYYY", "MM/DD/YYYY", "MMM.DD, YYYY" ...): DD the
// two-digit day, MM the month, MMM its English short name, YYYY or YY the
// year; other characters stand as they are.
std::string FormatDateWithPattern(int32_t serial, const std::string& pattern);

} // namespace CalendarFunctions
