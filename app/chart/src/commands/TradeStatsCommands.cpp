// The chart window's back-test: the program's trade list built from the
// chart's hand-placed arrows and signal marks, for the statistics window or
// the optimiser.

#include <chart/commands/ChartWindowCommands.h>
#include <chart/windows/frmDisplayScreen.h>

#include <signals/TradeLists.h>

#include <cmath>

void frmDisplayScreen::PopulateTradeStats(float amountPerTrade, int16_t priceToUse, int16_t tradeType,
                                          int16_t callingFromWhere, int32_t displayIndex)
{
    using namespace TradingSignals;
    chart::ChartState& s = m_state;
    // Any value other than 1, which is the optimiser, is taken as 0.
    if (callingFromWhere != 1)
        callingFromWhere = 0;
    // Each pass builds the list afresh from the chart; a direction chosen in the statistics window
    // starts another pass.
    for (;;) {
        const TradeSources sources{std::span<const PriceBar>(s.PriceBars), s.SignalArrows, s.Header,
                                   std::span<ChartArrow>(s.Objects.Arrows), s.ArrowNumber, s.TradingArrows};
        const TradeListResult built =
            BuildTradeList(sources, tradeList(), amountPerTrade, priceToUse, tradeType, ProgramTradeSizing());
        const int last = s.barCount();
        // The last bar sits at index barCount(); with no bars, a default bar gives the date and
        // close.
        const PriceBar lastBar = last > 0 ? s.PriceBars[std::size_t(last)] : PriceBar{};
        if (callingFromWhere == 1) {
            // The optimiser gets the count, the last bar's whole-day date when there are trades (0
            // otherwise) and its close, and nothing is shown.
            optimiserBackTest() = {built.Count, built.Count > 0 ? std::floor(lastBar.Date) : 0, lastBar.Close};
            return;
        }
        const auto& show = chart::chartHandOffs().ShowTradeStats;
        if (built.Count == 0 || !show)
            return;
        TradeStatsShown shown;
        shown.NumTrades = built.Count;
        shown.LastCompletedTrade = built.LastCompleted;
        shown.LastDate = lastBar.Date;
        shown.LastPrice = lastBar.Close;
        // Data mode 3 sets CallingFrom to 6; any other mode sets it to 0.
        shown.CallingFrom = s.Header.DataMode == 3 ? 6 : 0;
        shown.DisplayIndex = displayIndex;
        shown.Symbol = s.LoadedSymbol;
        const std::optional<TradeListRequest> again = show(shown);
        if (!again)
            return;
        // A direction button: a new list in its direction, shown afresh.
        amountPerTrade = again->AmountPerTrade;
        // Later passes always use price choice 0.
        priceToUse = 0;
        tradeType = again->Direction;
        // An index outside 0 to 32 becomes 0.
        displayIndex = again->DisplayIndex >= 0 && again->DisplayIndex <= 32 ? again->DisplayIndex : 0;
    }
}
