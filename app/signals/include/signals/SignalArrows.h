#pragma once
// A chart's trading signals, kept in two places that must agree: the signal
// table (one column per signalling indicator, one row per bar) and the mark
// each price bar carries in its TradingFlag field, which the chart's arrow
// layer draws. The routines here keep the two consistent when a last trade
// is closed, an indicator goes or the marks are rebuilt, and find the
// hand-placed arrow under the mouse.
//
// Bars are numbered from 1: bars[k] is bar k, bars[0] is unused, as the
// chart window holds them.

#include <common/DataRecords.h>

#include <cstdint>
#include <span>
#include <vector>

namespace TradingSignals {

inline constexpr int kSignalColumns = 32;

// Cell codes of the signal table.
namespace SignalCode {
inline constexpr uint8_t None = 0;
inline constexpr uint8_t Buy = 1;  // opens a long trade, closes a short one
inline constexpr uint8_t Sell = 2; // closes a long trade, opens a short one
} // namespace SignalCode

// Columns 1 to 32 by rows 0 to n. Row 0 of a column holds the id of the
// indicator that owns it (0: free); rows 1 to n hold the bars' codes.
class SignalArrowTable {
public:
    // Rows 0 to lastRow, keeping the cells of the rows that stay.
    void resize(int lastRow);
    // Rows 0 to lastRow, every cell 0.
    void reset(int lastRow);
    int lastRow() const { return m_lastRow; }
    bool contains(int column, int row) const
    {
        return column >= 1 && column <= kSignalColumns && row >= 0 && row <= m_lastRow;
    }
    // Precondition: contains(column, row).
    uint8_t& at(int column, int row) { return m_cells[index(column, row)]; }
    uint8_t at(int column, int row) const { return m_cells[index(column, row)]; }
    // The owner of a column, 0 for a free column or one outside the table.
    uint8_t owner(int column) const { return contains(column, 0) ? at(column, 0) : 0; }

private:
    std::size_t index(int column, int row) const
    {
        return static_cast<std::size_t>(row) * kSignalColumns + static_cast<std::size_t>(column - 1);
    }
    int m_lastRow = -1;
    std::vector<uint8_t> m_cells;
};

// Bar marks: id x 200 + 1 a buy placed for indicator id, id x 200 a sell.
inline constexpr int16_t kMarkStep = 200;
inline int16_t BuyMark(int id) { return static_cast<int16_t>(id * kMarkStep + 1); }
inline int16_t SellMark(int id) { return static_cast<int16_t>(id * kMarkStep); }
inline bool IsBuyMark(int16_t mark) { return mark > 0 && mark % kMarkStep != 0; }

// Closes the trade left open by the column's last signal at lastBar: mode 1
// (long) writes a sell there when the latest code before it is a buy, any
// other mode a buy when it is a sell; the bar's mark becomes the
// indicator's, whatever it held. 1 when a code was added, else 0 (also when
// lastBar already holds a code).
int16_t CompleteLastSignal(std::span<PriceBar> bars, SignalArrowTable& arrows, int16_t column, int16_t lastBar,
                           int16_t indicatorId, int16_t mode);

// Removes one indicator's marks (markBase = id x 200; its marks are
// markBase to markBase + 3) and clears the column's cells, or with markBase
// 0 every mark. Answers the number of bars still marked, the chart's new
// TradingArrows; when none is left the table is emptied.
int16_t RemoveIndicatorArrows(std::span<PriceBar> bars, SignalArrowTable& arrows, int16_t markBase,
                              int16_t column);

// Marks every bar again from the columns in use, the lower column first
// where two signal on one bar. Answers the number of marked bars; when none
// is, the table is emptied.
int16_t RebuildArrowMarks(std::span<PriceBar> bars, SignalArrowTable& arrows);

// Frees a column: its owner and every cell 0, so the next indicator given it
// starts clean.
void ReleaseSignalColumn(SignalArrowTable& arrows, int column);

// The first hand-placed arrow (1 to arrowNumber of arrows, element 0 unused)
// of the display area whose hit rectangle holds (x, y), logical units; 0
// when none does. Edges and point are rounded halves to even; the left and
// top edges are inside, the right and bottom ones outside. Arrows of shape
// 4 or more are never hit.
int16_t FindArrowAtPoint(std::span<const ChartArrow> arrows, int16_t arrowNumber, int16_t displayArea, float x,
                         float y);

} // namespace TradingSignals
