#pragma once
// Back-test trade lists: the trades made by the chart's hand-placed entry
// and exit arrows and by its indicator signals, appended to the program's
// one TradeList, which the statistics window and the optimiser evaluate.
// The builders are plain functions; the list grows as far as the trades
// need.

#include <signals/SignalArrows.h>

#include <common/DataRecords.h>

#include <cstdint>
#include <span>
#include <vector>

namespace TradingSignals {

struct TradeRecord {
    double EnterDate = 0;   // date serial, with the time of day on intraday charts
    float EnterPrice = 0;
    int32_t Units = 0;      // at least 1
    double ExitDate = 0;    // 0 while open
    float ExitPrice = 0;    // 0 while open
    double Profit = 0;      // 0 while open
    float ValueRatio = 0;   // long: exit value / entry value, short: the inverse; 0 while open
    int32_t TimeInTrade = 0;// days (minutes on intraday charts), both ends counted; 0 while open
    int16_t IndicatorId = 0;// 0 for hand-placed trades
    int16_t Closed = 0;     // 0 open, -1 closed
    int16_t Direction = 0;  // 0 long, 1 short
};

inline constexpr int16_t kLongTrade = 0;
inline constexpr int16_t kShortTrade = 1;

// The program's trade list, numbered from 1 (element 0 unused). Whoever
// showed trades last owns its content.
std::vector<TradeRecord>& tradeList();
// The list emptied, with room for `capacity` trades.
void ResetTradeList(std::vector<TradeRecord>& list, std::size_t capacity);
inline int32_t TradeCount(const std::vector<TradeRecord>& list)
{
    return list.empty() ? 0 : static_cast<int32_t>(list.size() - 1);
}

// How trades are sized: by money ("Use Per Trade" 1, "Dollars Per Trade")
// or by units ("Units Per Trade").
struct TradeSizing {
    int16_t UsePerTrade = 0;
    float DollarsPerTrade = 5000;
    float UnitsPerTrade = 10000;
};
// The program's sizing settings.
TradeSizing ProgramTradeSizing();
// The amount per trade the back-tests are called with: the money per trade
// when sizing by money, else the units.
float AmountPerTrade(const TradeSizing& sizing);

// Whole days (or minutes) from one date serial to another, both counted.
int32_t TimeBetween(double from, double to, bool minutes);
// Closes a trade at a date and price: profit, value ratio (a divisor not
// above 0 counts as 1), time in trade, Closed.
void CloseTrade(TradeRecord& trade, double date, float price, bool minutes);

inline constexpr const char* kAmountWarningMessage =
    "Caution: The amount allocated to each trade is less than the purchase price of the instrument.";
inline constexpr const char* kAmountWarningTitle = "Warning";
// Beeps and shows the amount warning.
void ShowAmountWarning();

struct ManualTrades {
    int32_t Count = 0;         // the list's new trade count
    int32_t LastCompleted = 0; // trades before the first one left open (all when none is)
    bool AmountWarning = false;// a long entry cost more than the money per trade
};
// Sorts arrows 1 to arrowCount by date (the store stays sorted), then
// appends a long trade per long entry (type 3) closed by the long exits
// (type 2), then the short trades (-3, -2). One exit closes every trade of
// its side entered on or before its date that no earlier exit passed over.
ManualTrades BuildManualTradeList(std::span<ChartArrow> arrows, int16_t arrowCount, std::vector<TradeRecord>& list,
                                  bool intraday, const TradeSizing& sizing);

struct SignalTrades {
    int32_t Count = 0;
    bool AmountWarning = false;
};
// Appends the trades of every column in use, column by column in bar order:
// a long pass opens at a buy and closes at the next sell, a short pass the
// reverse; a trade still open at a column's end stays open. The price is the
// bar's open (priceToUse 1), high (2), low (3), middle (4) or close. An
// amount below 1 or above 1000000 becomes 10000, also in the caller's
// variable.
SignalTrades BuildSignalTradeList(std::span<const PriceBar> bars, const SignalArrowTable& arrows,
                                  const ChartHeader& header, std::vector<TradeRecord>& list, float& amountPerTrade,
                                  bool shortTrades, int16_t priceToUse, const TradeSizing& sizing);

// A chart's back-test request and what it is built from.
struct TradeSources {
    std::span<const PriceBar> Bars;     // bars[0] unused
    const SignalArrowTable& Arrows;
    const ChartHeader& Header;
    std::span<ChartArrow> HandArrows;   // the arrow store, element 0 unused
    int16_t ArrowNumber = 0;
    int16_t TradingArrows = 0;
};
struct TradeListResult {
    int32_t Count = 0;
    int32_t LastCompleted = 0;
};
// Rebuilds the list from scratch: the hand-placed trades, then the signal
// trades for tradeType 0 (long), 1 (short) or 2 (long, then short). Shows
// the amount warning after a builder that raised it.
TradeListResult BuildTradeList(const TradeSources& sources, std::vector<TradeRecord>& list, float& amountPerTrade,
                               int16_t priceToUse, int16_t tradeType, const TradeSizing& sizing);

// What a back-test run for the optimiser leaves it: the trade count and
// the chart's last loaded bar (its day and close).
struct OptimiserBackTest {
    int32_t NumTrades = 0;
    double LastDate = 0;
    float LastPrice = 0;
};
OptimiserBackTest& optimiserBackTest();

} // namespace TradingSignals
