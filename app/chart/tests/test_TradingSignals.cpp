// Trading signals on a chart window: the arrows indicators place with "Plot
// Trading Arrows" on, their removal, and the back-test the statistics
// window is given.

#include "ChartWindowFixture.h"

#include <chart/commands/ChartWindowCommands.h>

#include <signals/SignalGenerators.h>
#include <signals/TradeLists.h>

using namespace chart;

namespace {

// Each test gets a window on a 400-record walk file for "TQD" with 300 bars shown and "Plot
// Trading Arrows" on. The chart hand-offs are emptied for the test and put back when it ends.
class TradingSignalsTest : public charttest::ChartWindowFixture {
protected:
    // The hand-offs are copied before the body empties them, so the destructor can put back
    // whatever was installed before this test ran.
    TradingSignalsTest() : m_savedHandOffs(chartHandOffs())
    {
        // The indicator settings are reset before any SetupIndicator call, so every test builds
        // its indicators from the same values.
        FactorySettings::DefaultIndicatorSettings(0);
        // The setting is turned on here, so SetupIndicator runs the generators. A test that wants
        // it off must clear it after construction and before its first SetupIndicator.
        displayScreens().Settings.Drawing.PlotTradingArrows = true;
        // With empty hand-offs, ShowTradeStats does nothing unless a test sets it. This is what
        // lets AChartWithoutTradesShowsNothing and the back-test test see exactly the calls they
        // expect.
        chartHandOffs() = ChartWindowHandOffs{};
        m_window = open(writeEod("TQD", charttest::walkRecords(400)), "TQD", "Tarnwick Quarries", 300);
    }
    ~TradingSignalsTest() override { chartHandOffs() = m_savedHandOffs; }

    ChartState& state() { return m_window->state(); }
    // Bars marked for indicator id.
    int marksOf(int id)
    {
        int count = 0;
        // Bars are counted from 1, not 0. A bar belongs to an indicator when its TradingFlag
        // divided by kMarkStep equals that indicator's id, so any remainder below the step is
        // ignored. A zero flag gives 0, which matches no id these tests pass.
        for (std::size_t bar = 1; bar < state().PriceBars.size(); ++bar)
            count += state().PriceBars[bar].TradingFlag / TradingSignals::kMarkStep == id ? 1 : 0;
        return count;
    }
    void removeIndicatorOf(int id)
    {
        // Slots are numbered from 1 to kChartSlots, while IndicatorSlots is indexed from 0, hence
        // n - 1. Only the first slot with that id and a positive GroupSlot is removed. If no slot
        // matches, nothing happens.
        for (int n = 1; n <= kChartSlots; ++n)
            if (state().IndicatorSlots[std::size_t(n - 1)].IndicatorId == id &&
                state().IndicatorSlots[std::size_t(n - 1)].GroupSlot > 0) {
                // RemoveIndicator acts on the column named by IndColumn, so the 1-based slot
                // number must be stored there before the call.
                state().IndColumn = int16_t(n);
                m_window->RemoveIndicator();
                return;
            }
    }

    ChartWindowHandOffs m_savedHandOffs;
    frmDisplayScreen* m_window = nullptr;
};

} // namespace

TEST_F(TradingSignalsTest, RSIAndMACDDrawTheirArrowsAndRemovingOneLeavesTheOthers)
{
    ASSERT_NE(m_window, nullptr);
    m_window->SetupIndicator(1); // RSI
    m_window->SetupIndicator(7); // MACD with its trigger
    const int rsi = marksOf(1);
    const int macd = marksOf(7);
    EXPECT_GT(rsi, 0);
    EXPECT_GT(macd, 0);
    // A bar carries one flag, so it counts for only one indicator. The arrow count therefore
    // equals the number of marked bars, and no bar is counted twice.
    EXPECT_EQ(state().TradingArrows, rsi + macd);
    // owner(column) gives the indicator id that holds an arrow column. RSI was set up first and
    // took column 1; MACD took column 2.
    EXPECT_EQ(state().SignalArrows.owner(1), 1);
    EXPECT_EQ(state().SignalArrows.owner(2), 7);
    EXPECT_FALSE(state().Layers.at(DisplayAreaId::Price, LayerId::Arrows).empty());
    snapshot(m_window->parentWidget(), "trading-arrows");

    removeIndicatorOf(1);
    EXPECT_EQ(marksOf(1), 0);
    EXPECT_GE(marksOf(7), macd) << "bars both marked now show MACD's arrow";
    EXPECT_EQ(state().TradingArrows, marksOf(7));
    EXPECT_EQ(state().SignalArrows.owner(1), 0) << "RSI's column is free again";
    EXPECT_FALSE(state().Layers.at(DisplayAreaId::Price, LayerId::Arrows).empty());

    m_window->SetupIndicator(1);
    EXPECT_EQ(state().SignalArrows.owner(1), 1) << "the freed column serves the next indicator";
    EXPECT_GT(marksOf(1), 0);

    // Removing every indicator must clear the flags, the arrow count and the price pane's arrow
    // layer together.
    m_window->RemoveAllIndicators(0, 0);
    EXPECT_EQ(state().TradingArrows, 0);
    EXPECT_EQ(marksOf(1) + marksOf(7), 0);
    EXPECT_TRUE(state().Layers.at(DisplayAreaId::Price, LayerId::Arrows).empty());
}

TEST_F(TradingSignalsTest, WithTheSettingOffNoGeneratorRuns)
{
    // The setting is switched off after the fixture turned it on but before the setup, so the
    // generator is never started.
    displayScreens().Settings.Drawing.PlotTradingArrows = false;
    m_window->SetupIndicator(1);
    EXPECT_EQ(state().TradingArrows, 0);
    EXPECT_EQ(state().SignalArrows.owner(1), 0);
}

TEST_F(TradingSignalsTest, TheBackTestGoesToTheStatisticsWindowAndItsDirectionButtonsRebuildIt)
{
    m_window->SetupIndicator(1);
    std::vector<TradingSignals::TradeStatsShown> shown;
    std::vector<std::vector<TradingSignals::TradeRecord>> lists;
    // Each call records the values shown and the trade list current at that moment. The first call
    // answers with a request like pressing "&Short", so PopulateTradeStats rebuilds the list and
    // calls again. The second call returns nullopt, which ends the loop, giving exactly two calls.
    chartHandOffs().ShowTradeStats = [&](const TradingSignals::TradeStatsShown& values)
        -> std::optional<TradingSignals::TradeListRequest> {
        shown.push_back(values);
        lists.push_back(TradingSignals::tradeList());
        if (shown.size() == 1)
            return TradingSignals::TradeListRequest{100, 1, 0}; // "&Short"
        return std::nullopt;
    };
    // Any message box raised during the back-test is caught here instead of being shown.
    tqtest::ScriptedMessageBox box;
    m_window->PopulateTradeStats(100, 0, 0, 0, 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_GT(shown[0].NumTrades, 0);
    EXPECT_EQ(shown[0].Symbol, "TQD");
    EXPECT_EQ(shown[0].CallingFrom, 0);
    // Bars start at 1, so barCount() is also the index of the last bar.
    const PriceBar& last = state().PriceBars[std::size_t(state().barCount())];
    EXPECT_EQ(shown[0].LastDate, last.Date);
    EXPECT_EQ(shown[0].LastPrice, last.Close);
    // Trade lists are read from index 1, so element 1 is the first trade. The first list holds
    // long trades; the one rebuilt at the Short request holds short trades.
    EXPECT_EQ(lists[0][1].Direction, TradingSignals::kLongTrade);
    EXPECT_EQ(lists[1][1].Direction, TradingSignals::kShortTrade) << "the short list shown afresh";

    // For the optimiser no window: the count and the last bar.
    m_window->PopulateTradeStats(1, 0, 2, 1, 0);
    // With a first argument of 1 and these flags, the hand-off is not called; the counts are only
    // left for the optimiser.
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(TradingSignals::optimiserBackTest().NumTrades, TradingSignals::TradeCount(TradingSignals::tradeList()));
    EXPECT_EQ(TradingSignals::optimiserBackTest().LastPrice, last.Close);
}

TEST_F(TradingSignalsTest, AChartWithoutTradesShowsNothing)
{
    bool shown = false;
    chartHandOffs().ShowTradeStats = [&](const TradingSignals::TradeStatsShown&) {
        shown = true;
        return std::optional<TradingSignals::TradeListRequest>{};
    };
    // No indicator was set up, so there are no trades and the statistics hand-off must not run.
    m_window->PopulateTradeStats(100, 0, 0, 0, 0);
    EXPECT_FALSE(shown);
}

TEST_F(TradingSignalsTest, TheWealthAccumulatorPutsItsArrowsIntoTheArrowStore)
{
    // Every price of the walk is multiplied by 500 before the file is written under the futures
    // code.
    std::vector<PriceBar> futures = charttest::walkRecords(400);
    for (PriceBar& bar : futures) {
        bar.Open *= 500;
        bar.High *= 500;
        bar.Low *= 500;
        bar.Close *= 500;
    }
    frmDisplayScreen* spi = open(writeEod("FUT-SPI", futures, "SPI Futures"), "FUT-SPI", "SPI Futures", 300);
    ASSERT_NE(spi, nullptr);
    // This value is set before the setup, so the accumulator reads 70 as it runs.
    TradingSignals::TurnMarkerPoints() = 70;
    spi->SetupIndicator(TradingSignals::kWealthAccumulatorId);
    const ChartState& s = spi->state();
    // The accumulator writes into the 1-based drawn-arrow store rather than into bar flags. That
    // is why ArrowNumber is positive while TradingArrows stays 0.
    ASSERT_GT(s.ArrowNumber, 0);
    EXPECT_EQ(s.Objects.Arrows[1].ArrowType, 3) << "an entry first";
    EXPECT_EQ(s.Objects.Arrows[1].Colour, TradingSignals::kEntryArrowColour);
    EXPECT_EQ(s.TradingArrows, 0) << "no bar marks";
    EXPECT_EQ(s.SignalArrows.owner(1), 0) << "the column is free again";
    EXPECT_FALSE(s.Layers.at(DisplayAreaId::Price, LayerId::Arrows).empty());
    snapshot(spi->parentWidget(), "wealth-accumulator");
}
