// Indicators on a loaded chart without a window: placing them through their
// set-up and calculation, removing them, and the panes they open and close.

#include "ChartWindowFixture.h"

#include <chart/state/ChartOperations.h>

#include <indicatorsettings/FactorySettings.h>

using namespace chart;
using indicators::IndicatorSlot;

namespace {

// Records what ChartOperations asks of the window rather than drawing anything. The optimiser
// hooks swap Value1 of the shared settings record, and the tests read that record back after
// SetupIndicator returns.
class FakeSide : public ChartWindowSide {
public:
    DisplaySurfaces& surfaces() override { return m_surfaces; }
    void UpdateDisplayAreas(int, int, int, int) override {}
    void ClearDisplayAreas() override {}
    void setCaption(const std::string&) override {}
    void showSplitters(bool a, bool b, bool c) override { splitters = {a, b, c}; }
    void showRestoreButton(int pane, int place) override { restoreButtons[std::size_t(pane)] = place; }
    void showOptimiserLabel(bool show) override { optimiserLabel = show; }
    bool UseOptimiserValues() override { return useOptimiser; }
    // Logs the call first, so the log is complete even when no stored value exists. With
    // storedPeriod at zero it returns false and leaves the record alone. Otherwise it keeps the
    // record's period in `saved` and writes storedPeriod in its place, so the calculation sees the
    // optimised period until RestoreIndicatorValues writes `saved` back.
    bool ApplyOptimisedValues(int16_t id, const ChartHeader&) override
    {
        calls.push_back("apply " + std::to_string(id));
        if (!storedPeriod)
            return false;
        saved = settingsStore().Indicators[id].Value1;
        settingsStore().Indicators[id].Value1 = storedPeriod;
        return true;
    }
    void RestoreIndicatorValues(int16_t id) override
    {
        calls.push_back("restore " + std::to_string(id));
        settingsStore().Indicators[id].Value1 = saved;
    }
    // Each series leaves a mark in its layer, as the drawers do.
    void DrawIndicatorSeries(LayerDC& dc, std::span<IndicatorSlot>, const indicators::IndicatorValues&, int slot,
                             bool histogram) override
    {
        // Kept as {slot, histogram as 1 or 0}, so a single RSI line drawn from slot 1 reads {{1,
        // 0}}.
        drawn.push_back({slot, histogram ? 1 : 0});
        // The drawn line leaves the target layer non-empty, which is what the tests check with
        // Layers.at(...).empty().
        dc.line({0, 0}, {slot, slot}, Pen{});
    }

    // Hold the last values the operations passed. restoreButtons is indexed by pane number and
    // holds the place given for that pane's button, with 0 meaning none.
    std::array<bool, 3> splitters{};
    std::array<int, 4> restoreButtons{};
    bool optimiserLabel = false;
    bool useOptimiser = false;
    float storedPeriod = 0;
    float saved = 0;
    std::vector<std::string> calls;
    std::vector<std::array<int, 2>> drawn;

private:
    // Fixed 600 by 300 surfaces let the operations lay out panes without a real window.
    FixedSurfaces m_surfaces{QSize(600, 300)};
};

// Before each test, a TQD chart of 300 bars is loaded into m_state from a 400-record file. Every
// indicator record starts at its factory values.
class ChartIndicatorsTest : public charttest::ChartWindowFixture {
protected:
    ChartIndicatorsTest()
    {
        // Resets every indicator record, so edits made in one test do not reach the next.
        // OptimisedValuesAreUsedOnceAndPutBack relies on record 1 having its factory period of 14.
        FactorySettings::DefaultIndicatorSettings(0);
        m_state.Header.ScreenNumber = 1;
        // Asks for 300 of the 400 written records, which leaves the indicators enough history to
        // calculate.
        request(m_path, "TQD", "Tarnwick Quarries", 300);
        m_ops.LoadTheStock(0, programState().ChartRequest);
    }

    IndicatorSetting& record(int id) { return settingsStore().Indicators[id]; }
    // Slot numbers are 1-based here, so slot(1) is IndicatorSlots[0].
    IndicatorSlot& slot(int n) { return m_state.IndicatorSlots[std::size_t(n - 1)]; }
    // Slot n as taken by a one-line price-pane indicator.
    void occupy(int n)
    {
        // A GroupSlot equal to the slot's own number marks it as the head of a group. Zero is what
        // the tests treat as a free slot.
        slot(n).GroupSlot = int16_t(n);
        slot(n).IndicatorId = 6;
        slot(n).LineCount = 1;
    }

    // Members are built in declaration order. m_path writes the file before the constructor body
    // loads it, and m_ops comes last because it binds m_state, m_side and m_settings.
    std::string m_path = writeEod("TQD", charttest::walkRecords(400));
    ChartState m_state;
    FakeSide m_side;
    ChartWindowSettings m_settings;
    ChartOperations m_ops{m_state, m_side, m_settings};
};

// Display area 1 sends RSI to the indicator pane. Adding that pane to layout 2 gives layout 5,
// which splits the height 0.5/0.25/0/0.25. RSI takes the pane's first indicator layer, 5, with a
// fixed 0 to 100 scale.
TEST_F(ChartIndicatorsTest, RSIOpensTheIndicatorPaneOnce)
{
    ASSERT_EQ(m_state.Header.PaneLayout, 2);
    record(1).DisplayArea = 1;
    m_ops.SetupIndicator(1);
    const IndicatorSlot& rsi = slot(1);
    EXPECT_EQ(rsi.IndicatorId, 1);
    EXPECT_EQ(rsi.DisplayArea, 1);
    EXPECT_EQ(rsi.AreaPosition, 5);
    EXPECT_EQ(rsi.ScaleMin, 0);
    EXPECT_EQ(rsi.ScaleMax, 100);
    EXPECT_EQ(m_state.Header.PaneLayout, 5);
    EXPECT_EQ(m_state.PaneShares, (PaneShareArray{0.5f, 0.25f, 0, 0.25f}));
    EXPECT_EQ(m_side.splitters, (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(m_state.LastIndicatorCol, 1);
    EXPECT_EQ(m_state.IndColumn, 1);
    EXPECT_FALSE(m_state.Layers.at(DisplayAreaId::Indicator, 5).empty());
    EXPECT_FALSE(m_state.Layers.at(DisplayAreaId::Indicator, LayerId::Scales).empty()) << "its scale";
    EXPECT_EQ(m_side.drawn, (std::vector<std::array<int, 2>>{{1, 0}}));
    // FirstPlotBar past 1 shows that the look-back bars are skipped before plotting starts.
    EXPECT_GT(rsi.FirstPlotBar, 1);
    EXPECT_EQ(m_state.IndicatorFailed, 0);

    // The same settings again add nothing; another period adds a copy.
    m_ops.SetupIndicator(1);
    // An identical set-up is recognised and takes no slot, so slot 2 stays free. Changing the
    // period to 9 makes it a distinct indicator, which takes slot 2 and the next layer, 6.
    EXPECT_EQ(slot(2).GroupSlot, 0);
    record(1).Value1 = 9;
    m_ops.SetupIndicator(1);
    EXPECT_EQ(slot(2).IndicatorId, 1);
    EXPECT_EQ(slot(2).AreaPosition, 6);
    EXPECT_EQ(m_state.IndColumn, 2);
}

// Every slot except slot 2 is taken, so one free line remains. MACD needs two lines, so it is
// refused before anything changes.
TEST_F(ChartIndicatorsTest, AFullSlotTableRefusesWhatDoesNotFit)
{
    for (int n = 1; n <= 32; ++n)
        if (n != 2)
            occupy(n);
    // IndColumn at 32 marks the whole table as in use.
    m_state.IndColumn = 32;
    tqtest::ScriptedMessageBox box;
    // The scripted box answers OK, so the modal message returns at once.
    box.answer(platform::IDOK);
    m_ops.SetupIndicator(7); // MACD: two lines
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Indicator buffer full, remove some indicators and replot.");
    EXPECT_EQ(box.messages()[0].title, "Indicator Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Information);
    EXPECT_EQ(m_state.IndColumn, 32);
    EXPECT_EQ(m_state.Header.PaneLayout, 2);

    // A single line still fits, and slot 2 is the one place it can go.
    EXPECT_EQ(m_ops.FindFreeIndicatorSlots(1), 2);
    EXPECT_EQ(m_ops.FindFreeSignalColumn(), 1);
    // Marks row 0 of all 32 signal columns. FindFreeSignalColumn then gives 32 even though that
    // column is taken, as the next check confirms.
    for (int column = 1; column <= 32; ++column)
        m_state.SignalArrows.at(column, 0) = 1;
    EXPECT_EQ(m_ops.FindFreeSignalColumn(), 32);
    EXPECT_FALSE(m_ops.SignalColumnFree(32));
}

// A period of 40000 cannot be calculated on 300 bars. The failure must roll back everything
// SetupIndicator started: the slot is freed, IndColumn returns to 0, no pane is opened and nothing
// is drawn.
TEST_F(ChartIndicatorsTest, AFailedCalculationLeavesTheChartAsItWas)
{
    record(1).DisplayArea = 1;
    record(1).Value1 = 40000; // no period a chart can have
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    m_ops.SetupIndicator(1);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "An error has occurred whilst calculating this indicator. This may be due to insufficient data being "
              "loaded. Try loading the stock again with more data and then re-plot.");
    EXPECT_EQ(box.messages()[0].title, "Indicator Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    // The critical message is shown with one beep, and IndicatorFailed records the failure.
    EXPECT_EQ(box.beeps(), 1);
    EXPECT_EQ(m_state.IndicatorFailed, 1);
    EXPECT_EQ(m_state.Header.PaneLayout, 2);
    EXPECT_EQ(slot(1).GroupSlot, 0) << "the slot is free again";
    EXPECT_EQ(m_state.IndColumn, 0);
    EXPECT_TRUE(m_side.drawn.empty());
}

// With the optimiser on, the slot keeps the optimised period of 9, while the record gets its
// factory 14 back. The log shows apply before restore, each once.
TEST_F(ChartIndicatorsTest, OptimisedValuesAreUsedOnceAndPutBack)
{
    m_side.useOptimiser = true;
    m_side.storedPeriod = 9;
    record(1).DisplayArea = 1;
    m_ops.SetupIndicator(1);
    EXPECT_EQ(slot(1).Value1, 9);
    EXPECT_EQ(record(1).Value1, 14);
    EXPECT_TRUE(m_side.optimiserLabel);
    EXPECT_EQ(m_side.calls, (std::vector<std::string>{"apply 1", "restore 1"}));

    // Switched off: no look-up, the label goes.
    m_side.useOptimiser = false;
    m_side.calls.clear();
    // Indicator 6 is set up with the optimiser off. No look-up is made, and the label is turned
    // off rather than left as it was.
    m_ops.SetupIndicator(6);
    EXPECT_TRUE(m_side.calls.empty());
    EXPECT_FALSE(m_side.optimiserLabel);
}

// Five indicators set up in turn take slots in order. A multi-line indicator takes consecutive
// slots, one per line, so eight slots are used for five indicators.
TEST_F(ChartIndicatorsTest, IndicatorsDrawInTheirPanesAndAreListed)
{
    EXPECT_EQ(DisplayedIndicators(m_state), (std::vector<std::string>{"No Indicators Displayed"}));
    record(6).Value1 = 21;
    record(6).Value2 = 1;
    record(6).Value6 = 0;
    record(10).DisplayArea = 0;
    record(7).DisplayArea = 1;
    record(1).DisplayArea = 1;
    for (int16_t id : {6, 10, 7, 1, 23})
        m_ops.SetupIndicator(id);
    EXPECT_EQ(m_state.IndicatorFailed, 0);
    // MA in 1, bands in 2-4, MACD in 5-6, RSI in 7, volume average in 8.
    const std::vector<std::pair<int, int>> placed{{1, 0}, {2, 0}, {5, 1}, {7, 1}, {8, 3}};
    for (const auto& [n, area] : placed) {
        EXPECT_EQ(slot(n).GroupSlot, n);
        EXPECT_EQ(slot(n).DisplayArea, area) << "slot " << n;
        EXPECT_FALSE(m_state.Layers.at(area, slot(n).AreaPosition).empty()) << "slot " << n;
    }
    // The bands share the price pane with the average, so they take the layer after the average's.
    EXPECT_EQ(slot(2).AreaPosition, 6) << "after the average's layer 5";
    EXPECT_EQ(m_state.Header.PaneLayout, 5);
    EXPECT_EQ(m_state.IndColumn, 8);
    // The list has one entry per indicator, not per slot, and it starts with the price-pane
    // average.
    const auto list = DisplayedIndicators(m_state);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0], "E_Moving Average 21 Period, 0 HShift");
}

// RemoveIndicator always takes the indicator in the last used column. When that empties the
// indicator pane, layout 5 goes back to 2 and the shares go back to 0.8/0/0/0.2.
TEST_F(ChartIndicatorsTest, RemovingTheLastPaneIndicatorClosesThePane)
{
    record(6).DisplayArea = 0;
    record(1).DisplayArea = 1;
    m_ops.SetupIndicator(6);
    m_ops.SetupIndicator(1);
    ASSERT_EQ(m_state.Header.PaneLayout, 5);
    ASSERT_EQ(m_state.IndColumn, 2);

    m_ops.RemoveIndicator();
    EXPECT_EQ(m_state.Header.PaneLayout, 2);
    EXPECT_EQ(m_state.PaneShares, (PaneShareArray{0.8f, 0, 0, 0.2f}));
    EXPECT_EQ(slot(2).GroupSlot, 0);
    EXPECT_EQ(m_state.IndColumn, 1);
    EXPECT_EQ(m_state.LastIndicatorCol, 1);
    EXPECT_TRUE(m_state.Layers.at(DisplayAreaId::Indicator, 5).empty());

    // The price-pane average goes without touching the panes.
    m_ops.RemoveIndicator();
    EXPECT_EQ(m_state.Header.PaneLayout, 2);
    EXPECT_TRUE(m_state.Layers.at(DisplayAreaId::Price, 5).empty());
    EXPECT_EQ(m_state.IndColumn, 0);
    // Nothing left to remove: nothing happens.
    m_ops.RemoveIndicator();
    EXPECT_EQ(m_state.IndColumn, 0);
}

// Slot 2 holds an RSI in the indicator pane. Slots 3 to 5 form one three-line price-pane group
// headed by slot 3, with ids 10 to 12 and values n*1000+bar. Closing the indicator pane drops RSI
// and shifts the group down one slot.
TEST_F(ChartIndicatorsTest, ClosingTheIndicatorPanePacksTheSlots)
{
    m_state.Header.PaneLayout = 6;
    occupy(1);
    auto place = [this](int n, int id, int group, int lines, int area, int layer) {
        IndicatorSlot& s = slot(n);
        s.IndicatorId = int16_t(id);
        s.GroupSlot = int16_t(group);
        s.LineCount = int16_t(lines);
        s.DisplayArea = int16_t(area);
        s.AreaPosition = int16_t(layer);
        // LastBar matches the 300 loaded bars, so the moved values span the full chart.
        s.LastBar = 300;
    };
    place(2, 1, 2, 1, 1, 5);
    for (int n = 3; n <= 5; ++n) {
        // Only the head slot carries the group's line count. Slots 4 and 5 have 0 and point at
        // slot 3.
        place(n, 7 + n, 3, n == 3 ? 3 : 0, 0, 6);
        for (int bar = 1; bar <= 300; ++bar)
            m_state.IndicatorValues(n, bar) = float(n * 1000 + bar);
    }
    m_state.IndColumn = 5;
    m_state.Layers.at(DisplayAreaId::Indicator, 5).append({}, std::vector<QPoint>{{1, 1}, {2, 2}});
    m_state.Layers.at(DisplayAreaId::Histogram, 5).append({}, std::vector<QPoint>{{1, 1}, {2, 2}});

    m_ops.ClosePane(DisplayAreaId::Indicator, true);
    // Layout 6 without the indicator pane is 8, and the freed quarter of the height goes to the
    // price pane's neighbours as 0.5/0/0.25/0.25.
    EXPECT_EQ(m_state.Header.PaneLayout, 8);
    EXPECT_EQ(m_state.PaneShares, (PaneShareArray{0.5f, 0, 0.25f, 0.25f}));
    EXPECT_EQ(m_side.splitters, (std::array<bool, 3>{true, false, true}));
    EXPECT_TRUE(m_state.Layers.at(DisplayAreaId::Indicator, 5).empty());
    EXPECT_FALSE(m_state.Layers.at(DisplayAreaId::Histogram, 5).empty()) << "the histogram pane keeps its picture";
    // After packing, slot n holds what slot n+1 held. For slot 2 that is id 10 and the value
    // 3000+100 at bar 100, and all three slots now name 2 as their head.
    for (int n = 2; n <= 4; ++n) {
        EXPECT_EQ(slot(n).GroupSlot, 2) << "slot " << n;
        EXPECT_EQ(slot(n).IndicatorId, 8 + n);
        EXPECT_EQ(m_state.IndicatorValues(n, 100), float((n + 1) * 1000 + 100));
    }
    EXPECT_EQ(slot(5).GroupSlot, 0);
    EXPECT_EQ(m_state.IndColumn, 4);
}

// Minimising takes panes out of the layout but keeps their layers. Layout 7 without the indicator
// pane is 4, and 4 without the histogram pane is 1. Each minimised pane gets a restore button at
// the next place.
TEST_F(ChartIndicatorsTest, MinimisedPanesComeBackAsTheyWere)
{
    m_state.Header.PaneLayout = 7;
    m_state.Layers.at(DisplayAreaId::Indicator, 5).append({}, std::vector<QPoint>{{1, 1}, {2, 2}});
    m_ops.RemovePaneFromLayout(DisplayAreaId::Indicator, false);
    m_ops.RemovePaneFromLayout(DisplayAreaId::Histogram, false);
    EXPECT_EQ(m_state.Header.PaneLayout, 1);
    EXPECT_EQ(m_side.restoreButtons, (std::array<int, 4>{0, 1, 2, 0}));
    EXPECT_EQ(m_state.PaneShares, (PaneShareArray{1, 0, 0, 0}));
    // Minimising again shows no second button.
    m_ops.RemovePaneFromLayout(DisplayAreaId::Histogram, false);
    EXPECT_EQ(m_state.MinimisedPaneCount, 2);

    // Restoring the indicator pane turns layout 1 into 3, and the histogram's button closes up to
    // place 1. The indicator layer drawn before minimising is still there.
    m_ops.RestorePane(DisplayAreaId::Indicator);
    EXPECT_EQ(m_state.Header.PaneLayout, 3);
    EXPECT_EQ(m_side.restoreButtons, (std::array<int, 4>{0, 0, 1, 0})) << "the histogram's button moves left";
    EXPECT_FALSE(m_state.Layers.at(DisplayAreaId::Indicator, 5).empty());
    EXPECT_EQ(m_state.MinimisedPaneCount, 1);
}

// Each zoom click halves VolumeTop, so five clicks give top/32. The sixth click goes back to
// MaxVolume with zero steps. Closing the volume pane clears the user's texts, and restoring it
// redraws the data and scale layers but not those texts.
TEST_F(ChartIndicatorsTest, TheVolumePaneClosesComesBackAndZooms)
{
    ChartHeader& h = m_state.Header;
    Layer& texts = m_state.Layers.at(DisplayAreaId::Volume, LayerId::Texts);
    texts.append({}, std::vector<QPoint>{{1, 1}, {2, 2}});
    const float top = h.VolumeTop;
    for (int click = 1; click <= 5; ++click)
        m_ops.VolumeZoom();
    EXPECT_FLOAT_EQ(h.VolumeTop, top / 32);
    EXPECT_FALSE(texts.empty()) << "what the user drew in the pane stays";
    m_ops.VolumeZoom();
    EXPECT_EQ(h.VolumeTop, h.MaxVolume);
    EXPECT_EQ(m_state.VolumeZoomSteps, 0);

    m_ops.ClosePane(DisplayAreaId::Volume, true);
    EXPECT_TRUE(m_state.VolumePaneHidden);
    EXPECT_EQ(h.PaneLayout, 1);
    EXPECT_TRUE(texts.empty());
    m_ops.RestoreVolume();
    EXPECT_FALSE(m_state.VolumePaneHidden);
    EXPECT_EQ(h.PaneLayout, 2);
    EXPECT_EQ(m_state.PaneShares, (PaneShareArray{0.8f, 0, 0, 0.2f}));
    EXPECT_FALSE(m_state.Layers.at(DisplayAreaId::Volume, LayerId::Data).empty());
    EXPECT_FALSE(m_state.Layers.at(DisplayAreaId::Volume, LayerId::Scales).empty());
    EXPECT_TRUE(texts.empty());
}

// HideStuff(1) toggles. The first call empties the price data layer and turns the trade arrows
// off. The second redraws the same number of commands and turns the arrows on again.
TEST_F(ChartIndicatorsTest, HidingThePriceBarsTwiceRestoresThem)
{
    const auto commands = m_state.Layers.at(DisplayAreaId::Price, LayerId::Data).commandCount();
    ASSERT_GT(commands, 0u);
    m_ops.HideStuff(1);
    EXPECT_TRUE(m_state.PriceBarsHidden);
    EXPECT_TRUE(m_state.Layers.at(DisplayAreaId::Price, LayerId::Data).empty());
    EXPECT_FALSE(m_state.TradeArrowsShown);
    m_ops.HideStuff(1);
    EXPECT_EQ(m_state.Layers.at(DisplayAreaId::Price, LayerId::Data).commandCount(), commands);
    EXPECT_TRUE(m_state.TradeArrowsShown);
}

// Rows are panes 1 to 3 and columns are layout codes 1 to 8. For example, LayoutWithPane(2, 1) is
// with[0][1] = 5 and LayoutWithoutPane(5, 1) is without[0][4] = 2, matching what the indicator
// tests see when RSI opens and leaves its pane.
TEST(PaneLayoutCodes, PanesLeaveAndComeBack)
{
    const uint8_t without[3][8] = {{1, 2, 1, 4, 2, 8, 4, 8}, {1, 2, 3, 1, 5, 5, 3, 2}, {1, 1, 3, 4, 3, 7, 7, 4}};
    const uint8_t with[3][8] = {{3, 5, 3, 7, 5, 6, 7, 6}, {4, 8, 7, 4, 6, 6, 7, 8}, {2, 2, 5, 8, 5, 6, 6, 8}};
    for (int pane = 1; pane <= 3; ++pane)
        for (uint8_t code = 1; code <= 8; ++code) {
            EXPECT_EQ(LayoutWithoutPane(code, pane), without[pane - 1][code - 1]) << int(code) << " " << pane;
            EXPECT_EQ(LayoutWithPane(code, pane), with[pane - 1][code - 1]) << int(code) << " " << pane;
        }
    // A code outside 1 to 8 comes back unchanged, and code 0 has no default shares.
    EXPECT_EQ(LayoutWithoutPane(9, 1), 9);
    EXPECT_FALSE(DefaultPaneShares(0));
}

} // namespace
