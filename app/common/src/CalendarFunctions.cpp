/*
 * Lays out a month as a grid of day numbers by weekday column and week row, maps days and pointer
 * positions to grid cells, and formats date serials through Qt. BuildDayGrid makes the grids that
 * CellOfDay and HighlightCell search, while CellAt turns a point into a 1-based cell from uniform
 * cell sizes.
 */
#include <common/CalendarFunctions.h>

#include <common/DateFunctions.h>

#include <QDate>

#include <platform/text.h>

namespace CalendarFunctions {

int DaysInCalendarMonth(int month, int year)
{
    return DateFunctions::MonthLength(DateFunctions::MakeDate(year, month, 1));
}

DayGrid BuildDayGrid(int year, int month)
{
    DayGrid grid;
    const int days = DaysInCalendarMonth(month, year);
    // Rows and columns are 1-based: the first day sits in its weekday's column, and after column
    // kColumns the next day starts column 1 of the next row.
    int column = DateFunctions::Weekday(DateFunctions::MakeDate(year, month, 1));
    int row = 1;
    for (int day = 1; day <= days; ++day) {
        grid.day[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = day;
        if (++column > kColumns) {
            column = 1;
            ++row;
        }
    }
    return grid;
}

Cell CellOfDay(const DayGrid& grid, int day)
{
    // A day of 0 or below, or one not in the grid, falls through to an empty Cell, whose column
    // HighlightCell reads as 0.
    for (int row = 1; row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column)
            if (day > 0 && grid.at(column, row) == day)
                return {column, row};
    return {};
}

Cell HighlightCell(const DayGrid& grid, int highlightedDay)
{
    const Cell cell = CellOfDay(grid, highlightedDay);
    // A day not in this month, such as 31 in a 30-day month, falls back to day 1's cell.
    return cell.column != 0 ? cell : CellOfDay(grid, 1);
}

Cell CellAt(double x, double y, double cellWidth, double cellHeight)
{
    // Cell k covers positions up to k times the size, so x 130 with width 50 gives column 3;
    // positions past the grid land in the last cell and 0 or below in cell 1.
    auto pick = [](double at, double size, int count) {
        for (int k = 1; k < count; ++k)
            if (at <= k * size)
                return k;
        return count;
    };
    return {pick(x, cellWidth, kColumns), pick(y, cellHeight, kRows)};
}

int32_t TodaySerial()
{
    const QDate today = QDate::currentDate();
    return DateFunctions::MakeDate(today.year(), today.month(), today.day());
}

std::string FormatDateWithPattern(int32_t serial, const std::string& pattern)
{
    // The pattern's letters become Qt's date tokens; everything else is
    // quoted so that Qt never reads it as a token.
    QString format;
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            format += '\'' + literal + '\'';
        literal.clear();
    };
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = platform::text::upperAscii(pattern[i]);
        // A run of one letter, compared without case, picks one token, e.g. the pattern d-mm-yy
        // becomes d'-'MM'-'yy.
        std::size_t run = 1;
        while (i + run < pattern.size() && platform::text::upperAscii(pattern[i + run]) == c)
            ++run;
        if (c == 'D' || c == 'M' || c == 'Y') {
            flushLiteral();
            if (c == 'D')
                format += run >= 2 ? "dd" : "d";
            else if (c == 'M')
                format += run >= 3 ? "MMM" : run == 2 ? "MM" : "M";
            else
                format += run >= 3 ? "yyyy" : "yy";
        } else {
            // A single quote is doubled so Qt prints it as a quote inside the quoted literal.
            literal += QString::fromStdString(pattern.substr(i, run)).replace("'", "''");
        }
        i += run;
    }
    flushLiteral();
    const auto date = DateFunctions::SplitDate(serial);
    return QDate(date.year, date.month, date.day).toString(format).toStdString();
}

} // namespace CalendarFunctions
