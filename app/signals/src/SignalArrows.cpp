/*
 * Keeps a table of signal codes, kSignalColumns columns by bar row, in step with the TradingFlag
 * marks on the price bars. CompleteLastSignal closes a trade left open, RemoveIndicatorArrows
 * clears one indicator's marks and codes, and RebuildArrowMarks rewrites every mark from the
 * columns. The last two reset the whole table once no mark remains. ReleaseSignalColumn empties
 * one column, and FindArrowAtPoint finds the chart arrow under a point. Bar loops start at 1, so
 * element 0 of the bars is never read.
 */
#include <signals/SignalArrows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace TradingSignals {

// Rows run from 0 to lastRow, and any lastRow below -1 is taken as -1, an empty table. Cells
// already present keep their values, and added cells are 0.
void SignalArrowTable::resize(int lastRow)
{
    lastRow = std::max(lastRow, -1);
    m_cells.resize(static_cast<std::size_t>(lastRow + 1) * kSignalColumns, 0);
    m_lastRow = lastRow;
}

// Works like resize, but every cell becomes 0.
void SignalArrowTable::reset(int lastRow)
{
    lastRow = std::max(lastRow, -1);
    m_cells.assign(static_cast<std::size_t>(lastRow + 1) * kSignalColumns, 0);
    m_lastRow = lastRow;
}

namespace {

int lastBarOf(std::span<PriceBar> bars)
{
    return static_cast<int>(bars.size()) - 1;
}

} // namespace

// Returns 1 when it writes the closing code into an empty last-bar cell, otherwise 0. Mode 1 means
// long trades; any other mode means short. Walking back from lastBar, a closing code found first
// means the trade is closed, and an opening code found first means it is open. Example, mode 1:
// Buy at bar 5 and nothing after, with lastBar 9, gives Sell at bar 9 and a sell mark that
// overwrites bar 9's TradingFlag.
int16_t CompleteLastSignal(std::span<PriceBar> bars, SignalArrowTable& arrows, int16_t column, int16_t lastBar,
                           int16_t indicatorId, int16_t mode)
{
    if (!arrows.contains(column, lastBar) || lastBar < 1 || lastBar > lastBarOf(bars))
        return 0;
    if (arrows.at(column, lastBar) != SignalCode::None)
        return 0;
    const bool longTrades = mode == 1;
    const uint8_t opening = longTrades ? SignalCode::Buy : SignalCode::Sell;
    const uint8_t closing = longTrades ? SignalCode::Sell : SignalCode::Buy;
    for (int bar = lastBar; bar >= 1; --bar) {
        const uint8_t code = arrows.at(column, bar);
        if (code == closing)
            return 0;
        if (code == opening) {
            arrows.at(column, lastBar) = closing;
            bars[std::size_t(lastBar)].TradingFlag = longTrades ? SellMark(indicatorId) : BuyMark(indicatorId);
            return 1;
        }
    }
    return 0;
}

// With markBase 0 every mark is cleared and, with nothing counted, the table is reset. Otherwise
// marks from markBase to markBase+3 are cleared along with the column's codes, and other positive
// marks are counted and returned. If none are left, the table is reset to n rows.
int16_t RemoveIndicatorArrows(std::span<PriceBar> bars, SignalArrowTable& arrows, int16_t markBase, int16_t column)
{
    int16_t marked = 0;
    const int n = lastBarOf(bars);
    for (int bar = 1; bar <= n; ++bar) {
        int16_t& mark = bars[std::size_t(bar)].TradingFlag;
        if (markBase == 0) {
            mark = 0;
            continue;
        }
        if (mark >= markBase && mark <= markBase + 3)
            mark = 0;
        else if (mark > 0)
            ++marked;
        if (arrows.contains(column, bar))
            arrows.at(column, bar) = SignalCode::None;
    }
    if (marked < 1)
        arrows.reset(std::max(n, 0));
    return marked;
}

// Columns are visited from 1 to kSignalColumns and an already marked bar is skipped, so the lowest
// column holding Buy or Sell on a bar sets its mark.
int16_t RebuildArrowMarks(std::span<PriceBar> bars, SignalArrowTable& arrows)
{
    const int n = lastBarOf(bars);
    for (int bar = 1; bar <= n; ++bar)
        bars[std::size_t(bar)].TradingFlag = 0;
    int16_t marked = 0;
    const int rows = std::min(n, arrows.lastRow());
    for (int column = 1; column <= kSignalColumns; ++column) {
        const uint8_t id = arrows.owner(column);
        if (id == 0)
            continue;
        for (int bar = 1; bar <= rows; ++bar) {
            const uint8_t code = arrows.at(column, bar);
            if (code != SignalCode::Buy && code != SignalCode::Sell)
                continue;
            int16_t& mark = bars[std::size_t(bar)].TradingFlag;
            if (mark != 0)
                continue;
            mark = code == SignalCode::Buy ? BuyMark(id) : SellMark(id);
            ++marked;
        }
    }
    if (marked < 1)
        arrows.reset(std::max(n, 0));
    return marked;
}

void ReleaseSignalColumn(SignalArrowTable& arrows, int column)
{
    // Row 0, where the generators store the indicator id, is zeroed as well.
    for (int row = 0; row <= arrows.lastRow(); ++row)
        if (arrows.contains(column, row))
            arrows.at(column, row) = 0;
}

// Arrows are indexed from 1 to arrowNumber, capped by the span's size. Each box is half-open: type
// 0 spans 120 either side of X and 480 above Y, so an arrow at (1000, 2000) catches x from 880 to
// 1119 and y from 1520 to 1999. The first hit's index is returned, or 0 if none.
int16_t FindArrowAtPoint(std::span<const ChartArrow> arrows, int16_t arrowNumber, int16_t displayArea, float x,
                         float y)
{
    if (arrowNumber < 1)
        return 0;
    // Rounding is to nearest with halves to even, the processor's default.
    auto whole = [](float value) { return static_cast<long>(std::nearbyint(value)); };
    const long px = whole(x);
    const long py = whole(y);
    const int count = std::min<int>(arrowNumber, static_cast<int>(arrows.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        const ChartArrow& arrow = arrows[std::size_t(i)];
        if (arrow.DisplayArea != displayArea)
            continue;
        const float ax = arrow.X;
        const float ay = arrow.Y;
        float left = 0, top = 0, right = 0, bottom = 0;
        switch (std::abs(arrow.ArrowType)) {
        case 0: left = ax - 120; top = ay - 480; right = ax + 120; bottom = ay; break;
        case 1: left = ax - 120; top = ay; right = ax + 120; bottom = ay + 480; break;
        case 2: left = ax; top = ay - 240; right = ax + 240; bottom = ay + 240; break;
        case 3: left = ax - 240; top = ay - 240; right = ax; bottom = ay + 240; break;
        default: continue;
        }
        if (px >= whole(left) && px < whole(right) && py >= whole(top) && py < whole(bottom))
            return static_cast<int16_t>(i);
    }
    return 0;
}

} // namespace TradingSignals
