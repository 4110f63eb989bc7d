#pragma once
// Signal columns written and read as texts, one character per bar from bar
// 1: '.' no signal, 'B' a buy, 'S' a sell; and trades made in one line.

#include <signals/SignalArrows.h>
#include <signals/TradeLists.h>

#include <string>

namespace signaltest {

// The column's codes, owned by indicator id.
inline void SetColumn(TradingSignals::SignalArrowTable& arrows, int column, int id, const std::string& codes)
{
    using TradingSignals::SignalCode::Buy;
    using TradingSignals::SignalCode::Sell;
    arrows.at(column, 0) = uint8_t(id);
    for (std::size_t k = 0; k < codes.size(); ++k)
        arrows.at(column, int(k) + 1) = codes[k] == 'B' ? Buy : codes[k] == 'S' ? Sell : 0;
}

inline std::string ColumnCodes(const TradingSignals::SignalArrowTable& arrows, int column)
{
    std::string text;
    for (int bar = 1; bar <= arrows.lastRow(); ++bar) {
        const uint8_t code = arrows.at(column, bar);
        text += code == TradingSignals::SignalCode::Buy ? 'B' : code == TradingSignals::SignalCode::Sell ? 'S' : '.';
    }
    return text;
}

// A trade of indicator id (0: hand-placed), closed at exit when exit is not
// 0, counting days.
inline TradingSignals::TradeRecord Trade(int16_t id, int16_t direction, int32_t units, double enter, float enterPrice,
                                         double exit, float exitPrice)
{
    TradingSignals::TradeRecord t;
    t.IndicatorId = id;
    t.Direction = direction;
    t.Units = units;
    t.EnterDate = enter;
    t.EnterPrice = enterPrice;
    if (exit != 0)
        TradingSignals::CloseTrade(t, exit, exitPrice, false);
    return t;
}

} // namespace signaltest
