/*
 * Builds the trade list that the statistics read. It draws on hand-placed chart arrows and on
 * per-column signal codes, and puts everything in one vector whose slot 0 is an unused
 * placeholder, so trades are numbered from 1. BuildTradeList resets that vector, appends manual
 * trades (longs, then shorts), then runs one or two signal passes that each append their own
 * trades. Every trade is closed through CloseTrade, which fills profit, value ratio and time in
 * trade and marks the trade closed with -1. Position size is either dollars divided by entry price
 * or a unit count, never below one unit, and a dollar amount below an entry price raises a warning
 * after that builder run.
 */
#include <signals/TradeLists.h>

#include <common/ProgramState.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>

#include <algorithm>
#include <cmath>

namespace TradingSignals {

// The shared list starts with one default record, so index 0 is a placeholder and real trades run
// from 1, as every loop over it assumes.
std::vector<TradeRecord>& tradeList()
{
    static std::vector<TradeRecord> list(1);
    return list;
}

OptimiserBackTest& optimiserBackTest()
{
    static OptimiserBackTest result;
    return result;
}

// Empties the list back to just the placeholder slot; reserving capacity + 1 keeps push_back from
// reallocating while up to capacity trades are appended.
void ResetTradeList(std::vector<TradeRecord>& list, std::size_t capacity)
{
    list.assign(1, TradeRecord{});
    list.reserve(capacity + 1);
}

TradeSizing ProgramTradeSizing()
{
    const MainSettings& s = programState().Settings;
    return {s.UsePerTrade, s.DollarsPerTrade, s.UnitsPerTrade};
}

// UsePerTrade of 1 selects dollar sizing; any other value selects units.
float AmountPerTrade(const TradeSizing& sizing)
{
    return sizing.UsePerTrade == 1 ? sizing.DollarsPerTrade : sizing.UnitsPerTrade;
}

namespace {

// Which day (or minute) a date serial falls in, to the nearest second.
int64_t periodIndex(double date, int64_t secondsPerPeriod)
{
    // Rounding to whole seconds first stops a serial stored a hair below a period boundary from
    // landing in the previous period.
    const int64_t seconds = std::llround(date * 86400.0);
    const int64_t index = seconds / secondsPerPeriod;
    // Integer division truncates toward zero, so an inexact negative result is stepped down one to
    // floor it: -43200 seconds over 86400 gives 0, corrected to -1.
    return (seconds % secondsPerPeriod != 0 && seconds < 0) ? index - 1 : index;
}

int32_t wholeUnits(double units)
{
    // Keeps at least one unit, so a price above the dollar amount still yields a one-unit trade.
    return std::max<int32_t>(platform::toInt32(units), 1);
}

} // namespace

int32_t TimeBetween(double from, double to, bool minutes)
{
    const int64_t period = minutes ? 60 : 86400;
    // Both end periods count: entering at any hour of day 100 and leaving on day 102 gives 102 -
    // 100 + 1 = 3.
    const int64_t count = periodIndex(to, period) - periodIndex(from, period) + 1;
    // The 64-bit count is clamped before narrowing, so far-apart serials saturate instead of
    // wrapping.
    return static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
}

void CloseTrade(TradeRecord& trade, double date, float price, bool minutes)
{
    trade.ExitDate = date;
    trade.ExitPrice = price;
    const double units = trade.Units;
    const double entryValue = double(trade.EnterPrice) * units;
    const double exitValue = double(price) * units;
    const bool isShort = trade.Direction == kShortTrade;
    // Shorts gain when the price falls: 10 units entered at 5 and exited at 6 give +10 long or -10
    // short.
    trade.Profit = isShort ? entryValue - exitValue : exitValue - entryValue;
    const double divisor = isShort ? exitValue : entryValue;
    // Ratio of ending to starting value from the trader's side: 60/50 = 1.2 for that long, 50/60 ≈
    // 0.83 for the short; a non-positive divisor is replaced by 1 so nothing divides by zero.
    trade.ValueRatio = static_cast<float>((isShort ? entryValue : exitValue) / (divisor > 0 ? divisor : 1.0));
    trade.TimeInTrade = TimeBetween(trade.EnterDate, date, minutes);
    // -1 marks a trade closed by a builder; RecalculateTrades leaves such trades alone and only
    // completes or reopens those still at 0.
    trade.Closed = -1;
}

void ShowAmountWarning()
{
    platform::Beep();
    platform::MsgBox(kAmountWarningMessage, platform::MB_Information, kAmountWarningTitle);
}

ManualTrades BuildManualTradeList(std::span<ChartArrow> arrows, int16_t arrowCount, std::vector<TradeRecord>& list,
                                  bool intraday, const TradeSizing& sizing)
{
    ManualTrades result;
    if (list.empty())
        list.emplace_back();
    // Index 0 of arrows is unused, so at most size - 1 arrows are taken.
    const int count = std::clamp<int>(arrowCount, 0, static_cast<int>(arrows.size()) - 1);
    // Sorts the caller's arrows in place by date, stably so that same-date arrows keep their
    // placed order; the scans below rely on date order.
    std::stable_sort(arrows.begin() + 1, arrows.begin() + 1 + count,
                     [](const ChartArrow& a, const ChartArrow& b) { return a.Date < b.Date; });
    const std::span<const ChartArrow> sorted = arrows.subspan(1, std::size_t(std::max(count, 0)));

    for (const int16_t direction : {kLongTrade, kShortTrade}) {
        // Arrow type 3 or -3 opens a long or short trade, and 2 or -2 closes one.
        const int16_t entryType = direction == kLongTrade ? 3 : -3;
        const int16_t exitType = direction == kLongTrade ? 2 : -2;
        // This side's trades begin at first, so longs and shorts occupy consecutive blocks with
        // longs first.
        const std::size_t first = list.size();
        for (const ChartArrow& arrow : sorted) {
            if (arrow.ArrowType != entryType)
                continue;
            TradeRecord trade;
            trade.EnterDate = arrow.Date;
            trade.EnterPrice = arrow.Price;
            if (sizing.UsePerTrade == 1) {
                if (trade.EnterPrice == 0)
                    trade.EnterPrice = 1;
                // Dollar sizing gives units = DollarsPerTrade / price, e.g. 1000 / 40 = 25; a zero
                // price is taken as 1.
                trade.Units = wholeUnits(double(sizing.DollarsPerTrade) / double(trade.EnterPrice));
                // Only longs raise the warning in the manual list.
                if (direction == kLongTrade && trade.EnterPrice > sizing.DollarsPerTrade)
                    result.AmountWarning = true;
            } else {
                trade.Units = wholeUnits(sizing.UnitsPerTrade);
            }
            trade.Direction = direction;
            list.push_back(trade);
        }
        const std::size_t last = list.size() - 1; // the side's last trade
        std::size_t passed = first - 1;           // trades already passed over
        for (const ChartArrow& arrow : sorted) {
            if (arrow.ArrowType != exitType)
                continue;
            // Each exit arrow closes, in entry order, the trades from passed + 1 that entered on
            // or before its date. Longs entered on days 10, 12 and 20 with an exit on day 15 close
            // the first two, and passed moves to the day-12 trade because the next one entered
            // after 15; an exit on day 25 then closes the day-20 trade.
            for (std::size_t j = passed + 1; j <= last; ++j) {
                if (list[j].EnterDate > arrow.Date)
                    break;
                CloseTrade(list[j], arrow.Date, arrow.Price, intraday);
                if (j == last)
                    break;
                if (list[j + 1].EnterDate > arrow.Date) {
                    passed = j;
                    break;
                }
                // A zero entry date on the next trade also ends the run.
                if (list[j + 1].EnterDate == 0)
                    break;
            }
        }
    }
    result.Count = TradeCount(list);
    // LastCompleted becomes the index just before the first trade with no exit date, or Count when
    // every trade is closed; because longs come first, an open long ends the run even when the
    // shorts after it are closed.
    result.LastCompleted = result.Count;
    for (int32_t i = 1; i <= result.Count; ++i)
        if (list[std::size_t(i)].ExitDate == 0) {
            result.LastCompleted = i - 1;
            break;
        }
    return result;
}

SignalTrades BuildSignalTradeList(std::span<const PriceBar> bars, const SignalArrowTable& arrows,
                                  const ChartHeader& header, std::vector<TradeRecord>& list, float& amountPerTrade,
                                  bool shortTrades, int16_t priceToUse, const TradeSizing& sizing)
{
    SignalTrades result;
    if (list.empty())
        list.emplace_back();
    // The unit amount is passed by reference and written back: anything outside 1 to 1,000,000
    // becomes 10000 for this call and for later ones.
    if (amountPerTrade < 1 || amountPerTrade > 1000000)
        amountPerTrade = 10000;
    // DataMode 3 counts time in trade in minutes; any other mode counts days.
    const bool minutes = header.DataMode == 3;
    const uint8_t opening = shortTrades ? SignalCode::Sell : SignalCode::Buy;
    const uint8_t closing = shortTrades ? SignalCode::Buy : SignalCode::Sell;
    // Stops at the earliest of the loaded bar count, the last bar index and the arrow table's last
    // row, so no index runs past any of them.
    const int lastBar = std::min({int(header.LoadedBars), static_cast<int>(bars.size()) - 1, arrows.lastRow()});
    auto priceOf = [priceToUse](const PriceBar& bar) {
        switch (priceToUse) {
        case 1: return bar.Open;
        case 2: return bar.High;
        case 3: return bar.Low;
        // Option 4 is the bar's midpoint: a high of 12 and a low of 8 give 2 + 8 = 10.
        case 4: return (bar.High - bar.Low) / 2 + bar.Low;
        default: return bar.Close;
        }
    };
    for (int column = 1; column <= kSignalColumns; ++column) {
        const uint8_t id = arrows.owner(column);
        if (id == 0)
            continue;
        // Each column alternates between waiting for an opening code and waiting for a closing
        // code, ignoring repeats of the code it is not waiting for.
        bool waiting = true;
        for (int b = 1; b <= lastBar; ++b) {
            const uint8_t code = arrows.at(column, b);
            if (code != (waiting ? opening : closing))
                continue;
            const PriceBar& bar = bars[std::size_t(b)];
            const float price = priceOf(bar);
            if (waiting) {
                TradeRecord trade;
                trade.EnterDate = bar.Date;
                trade.EnterPrice = price;
                if (sizing.UsePerTrade == 1) {
                    trade.Units = wholeUnits(double(sizing.DollarsPerTrade) / double(price > 0 ? price : 1.0f));
                    // Unlike the manual list, both long and short signal trades raise the warning.
                    if (price > sizing.DollarsPerTrade)
                        result.AmountWarning = true;
                } else {
                    // Unit sizing here uses the checked amountPerTrade, not sizing.UnitsPerTrade.
                    trade.Units = wholeUnits(amountPerTrade);
                }
                trade.IndicatorId = id;
                trade.Direction = shortTrades ? kShortTrade : kLongTrade;
                list.push_back(trade);
            } else {
                // The trade this column opened is still the last one appended, since nothing else
                // is pushed before its close; a column that ends while holding leaves that trade
                // open.
                CloseTrade(list.back(), bar.Date, price, minutes);
            }
            waiting = !waiting;
        }
    }
    result.Count = TradeCount(list);
    return result;
}

TradeListResult BuildTradeList(const TradeSources& sources, std::vector<TradeRecord>& list, float& amountPerTrade,
                               int16_t priceToUse, int16_t tradeType, const TradeSizing& sizing)
{
    // Bar 0 is a placeholder, so the usable count is size - 1.
    const std::size_t bars = sources.Bars.empty() ? 0 : sources.Bars.size() - 1;
    // Reserves room for one trade per bar plus one per hand arrow.
    ResetTradeList(list, bars + std::size_t(std::max<int16_t>(sources.ArrowNumber, 0)));
    TradeListResult result;
    if (sources.ArrowNumber > 0) {
        const ManualTrades manual = BuildManualTradeList(sources.HandArrows, sources.ArrowNumber, list,
                                                         sources.Header.DataMode == 3, sizing);
        // Only the manual list sets LastCompleted; signal trades appended after it don't change
        // it.
        result.LastCompleted = manual.LastCompleted;
        if (manual.AmountWarning)
            ShowAmountWarning();
    }
    int passes = 0;
    bool firstShort = false;
    // tradeType 0 gives longs only, 1 shorts only and 2 longs then shorts; any other value adds no
    // signal trades.
    switch (tradeType) {
    case 0: passes = 1; break;
    case 1: passes = 1; firstShort = true; break;
    case 2: passes = 2; break;
    default: break;
    }
    for (int pass = 0; pass < passes; ++pass) {
        // No signal passes run when there are no trading arrows.
        if (sources.TradingArrows <= 0)
            continue;
        const SignalTrades signalTrades = BuildSignalTradeList(sources.Bars, sources.Arrows, sources.Header, list,
                                                          amountPerTrade, firstShort || pass == 1, priceToUse,
                                                          sizing);
        if (signalTrades.AmountWarning)
            ShowAmountWarning();
    }
    result.Count = TradeCount(list);
    return result;
}

} // namespace TradingSignals
