// Plot slots, layers, the pane layout and the set-up frame on the relative
// strength index and the stochastics.

#include <indicatorsettings/FactorySettings.h>
#include <indicatorsettings/SetupRoutines.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace IndicatorSettings;
using indicators::IndicatorSlot;

// A chart window as the set-up routines see it: factory settings, 32 slots,
// a header of 100 loaded bars in layout 2, and a layer table.
struct Chart {
    IndicatorSettingsArray settings;
    std::vector<IndicatorSlot> plotSlots = std::vector<IndicatorSlot>(32);
    // Bars 21 to 90 of 100 are visible; the RSI test expects LastBar 100, LastPlotBar 90 and
    // BarSpacing 150 copied from here.
    SetupHeader header{.PaneLayout = 2, .BarCount = 100, .FirstVisibleBar = 21, .LastVisibleBar = 90,
                       .BarSpacing = 150};
    // Layers taken per display area; all start false, so every layer is free until takeLayers
    // marks some.
    std::array<std::array<bool, kLayersPerArea>, kDisplayAreaCount> taken{};
    // Reads this chart's taken table through the captured this pointer, so tests change layer use
    // with takeLayers.
    LayerInUse layerInUse = [this](int area, int layer) { return taken[std::size_t(area)][std::size_t(layer)]; };

    Chart() { FactorySettings::DefaultIndicatorSettings(0, settings); }

    // The context refers to this chart's settings, slots, header and layer callback, so whatever
    // the routine writes can be read back through the chart afterwards.
    SetupResult setUp(SetupRoutine routine, int16_t indColumn, int16_t id)
    {
        SetupContext context{settings, plotSlots, indColumn, header, layerInUse};
        return routine(context, id);
    }
    // Slots are numbered from 1, like the set-up routines' indColumn.
    IndicatorSlot& slot(int n) { return plotSlots[std::size_t(n - 1)]; }
    // Marks layers first to last, both included, as taken in one area.
    void takeLayers(int area, int first, int last)
    {
        for (int layer = first; layer <= last; ++layer)
            taken[std::size_t(area)][std::size_t(layer)] = true;
    }
};

// Marks every slot as in use, so a test sees which ones a call clears.
void fillSlots(std::vector<IndicatorSlot>& plotSlots)
{
    // Every field set here differs from a cleared slot, ScaleFactor included, since a cleared slot
    // has 1.0 rather than 0.
    for (IndicatorSlot& slot : plotSlots) {
        slot.Label = "used";
        slot.IndicatorId = 50;
        slot.GroupSlot = 1;
        slot.ScaleFactor = 0.01f;
        slot.Value3 = 7;
    }
}

bool cleared(const IndicatorSlot& slot)
{
    return slot.Label.empty() && slot.IndicatorId == 0 && slot.GroupSlot == 0 && slot.Value3 == 0
           && slot.ScaleFactor == 1.0f;
}

TEST(PlotSlots, ClearPlotSlotsClearsTheRunOrOneSlot)
{
    struct Case {
        int first, count;
        std::vector<int> clearedSlots;
    };
    // A count of 0 or less clears just the first slot, and a run past slot 32 stops there. A run
    // from 0 clears only slot 1 of slots 0 and 1, and first 33 clears nothing.
    const Case cases[] = {
        {5, 0, {5}}, {5, -2, {5}}, {5, 3, {5, 6, 7}}, {31, 4, {31, 32}}, {0, 2, {1}}, {33, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<IndicatorSlot> plotSlots(32);
        fillSlots(plotSlots);
        ClearPlotSlots(plotSlots, c.first, c.count);
        for (int n = 1; n <= 32; ++n) {
            const bool expected = std::find(c.clearedSlots.begin(), c.clearedSlots.end(), n) != c.clearedSlots.end();
            EXPECT_EQ(expected, cleared(plotSlots[std::size_t(n - 1)]))
                << "first " << c.first << " count " << c.count << " slot " << n;
        }
    }
}

TEST(PlotSlots, FindFreeIndicatorLayerLooksAtLayers5To20Only)
{
    Chart chart;
    // The lowest free layer from 5 up is returned: with layers 0 to 9 taken it is 10, and with 0
    // to 20 taken there is none.
    EXPECT_EQ(5, FindFreeIndicatorLayer(chart.layerInUse, 1));
    chart.takeLayers(1, 0, 9);
    EXPECT_EQ(10, FindFreeIndicatorLayer(chart.layerInUse, 1));
    chart.takeLayers(1, 10, 20);
    EXPECT_EQ(-1, FindFreeIndicatorLayer(chart.layerInUse, 1));

    // Taken layers 0 to 4 and 21 make no difference, since only 5 to 20 are searched.
    chart.takeLayers(2, 0, 4);
    chart.takeLayers(2, 21, 21);
    EXPECT_EQ(5, FindFreeIndicatorLayer(chart.layerInUse, 2));
    // Areas -1, 6 and 1000 give -1.
    for (int32_t area : {-1, 6, 1000})
        EXPECT_EQ(-1, FindFreeIndicatorLayer(chart.layerInUse, area)) << "area " << area;
}

TEST(PlotSlots, AddDisplayAreaToLayoutFollowsTheLayoutTable)
{
    // Rows: layouts 1 to 8; columns: kinds 2 (volume), 3 (indicator), 4 (histogram).
    const int table[8][3] = {{2, 3, 4}, {2, 5, 8}, {5, 3, 7}, {8, 7, 4}, {5, 5, 6}, {6, 6, 6}, {6, 7, 7}, {8, 6, 8}};
    // The call returns the layout it was given and writes the table entry into layout; for
    // example, layout 2 with kind 3 becomes 5.
    for (uint8_t code = 1; code <= 8; ++code)
        for (uint8_t kind = 2; kind <= 4; ++kind) {
            uint8_t layout = code;
            EXPECT_EQ(code, AddDisplayAreaToLayout(layout, kind));
            EXPECT_EQ(table[code - 1][kind - 2], layout) << "layout " << int(code) << " kind " << int(kind);
        }

    // Layout codes 0 and 9 and kinds 1 and 5 fall outside the table, so the layout comes back
    // unchanged.
    for (const auto& [code, kind] : {std::pair<uint8_t, uint8_t>{0, 3}, {9, 2}, {3, 1}, {3, 5}}) {
        uint8_t layout = code;
        EXPECT_EQ(code, AddDisplayAreaToLayout(layout, kind));
        EXPECT_EQ(code, layout) << "layout " << int(code) << " kind " << int(kind);
    }
}

TEST(SetupRSI, FillsOneSlotInTheIndicatorWindow)
{
    Chart chart;
    fillSlots(chart.plotSlots);
    // With layers 5 and 6 of area 1 taken, the RSI goes to layer 7, which becomes its
    // AreaPosition.
    chart.takeLayers(1, 5, 6);
    // Slot 4 is set up from the factory RSI record, whose display area is 1.
    ASSERT_EQ(SetupResult::Placed, chart.setUp(SetupRSI, 4, 1));

    EXPECT_EQ(5, chart.header.PaneLayout); // volume and indicator window
    const IndicatorSlot& rsi = chart.slot(4);
    EXPECT_EQ("RSI(14)", rsi.Label);
    EXPECT_EQ(1, rsi.IndicatorId);
    EXPECT_EQ(14, rsi.Value1);
    EXPECT_EQ(0, rsi.Value3); // cleared, then copied from the record
    EXPECT_EQ(30, rsi.Level1);
    EXPECT_EQ(70, rsi.Level2);
    EXPECT_EQ(255, rsi.Colour);
    EXPECT_EQ(1, rsi.LineCount);
    EXPECT_EQ(4, rsi.GroupSlot);
    EXPECT_EQ(1, rsi.DisplayArea);
    EXPECT_EQ(7, rsi.AreaPosition);
    EXPECT_TRUE(rsi.InPane);
    // LastBar is the header's BarCount and LastPlotBar is its LastVisibleBar.
    EXPECT_EQ(100, rsi.LastBar);
    EXPECT_EQ(90, rsi.LastPlotBar);
    EXPECT_EQ(150, rsi.BarSpacing);
    EXPECT_EQ(1.0f, rsi.ScaleFactor);
    EXPECT_FALSE(rsi.IsHistogram || rsi.PlotAsDots || rsi.CalcOnly || rsi.PriceScaled);
    EXPECT_EQ(0, rsi.FirstValidBar);
    // Only the chosen slot is written; its neighbours keep the fill.
    EXPECT_EQ("used", chart.slot(3).Label);
    EXPECT_EQ("used", chart.slot(5).Label);
}

TEST(SetupRSI, OverThePricePaneLeavesTheLayoutAlone)
{
    Chart chart;
    // Area 0 is the price pane, so no window is added and InPane is false. Layer 5 being taken
    // gives position 6, the label shows Value1 as 2.5, and colour 254.6 is stored as 255.
    chart.settings[1].DisplayArea = 0;
    chart.settings[1].Value1 = 2.5f;
    chart.settings[1].Colour = 254.6f;
    chart.takeLayers(0, 5, 5);
    ASSERT_EQ(SetupResult::Placed, chart.setUp(SetupRSI, 1, 1));
    EXPECT_EQ(2, chart.header.PaneLayout);
    EXPECT_EQ(6, chart.slot(1).AreaPosition);
    EXPECT_EQ(0, chart.slot(1).DisplayArea);
    EXPECT_FALSE(chart.slot(1).InPane);
    EXPECT_EQ("RSI(2.5)", chart.slot(1).Label);
    EXPECT_EQ(255, chart.slot(1).Colour);
}

// The window a set-up adds is the one the indicator is drawn in.
TEST(SetupRSI, AddsTheWindowOfTheAreaItDrawsIn)
{
    Chart chart;
    chart.header.PaneLayout = 1;
    chart.settings[1].DisplayArea = 2;
    // Layout 1 with area 2 becomes 4, the table entry for layout 1 and kind 4, just as area 1 on
    // layout 2 gave 5 through kind 3.
    ASSERT_EQ(SetupResult::Placed, chart.setUp(SetupRSI, 1, 1));
    EXPECT_EQ(4, chart.header.PaneLayout);
    EXPECT_EQ(2, chart.slot(1).DisplayArea);
}

// A set-up that cannot place its group says why and leaves the slots and
// the pane layout as they were.
TEST(SetupRSI, FailuresChangeNothing)
{
    struct Case {
        const char* name;
        SetupResult expected;
        int16_t indColumn;
        int32_t area;
        bool areaFull;
    };
    // Areas 4 and -1 name no pane, and slots 0 and 33 lie outside the 32 slots. With layers 5 to
    // 20 of area 1 all taken, there is no layer for the group.
    const Case cases[] = {
        {"layers 5 to 20 taken", SetupResult::NoFreeLayer, 3, 1, true},
        {"display area of no pane", SetupResult::Unusable, 3, 4, false},
        {"negative display area", SetupResult::Unusable, 3, -1, false},
        {"no slot chosen", SetupResult::Unusable, 0, 1, false},
        {"slot past the last", SetupResult::Unusable, 33, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chart chart;
        fillSlots(chart.plotSlots);
        chart.settings[1].DisplayArea = c.area;
        if (c.areaFull)
            chart.takeLayers(1, 5, 20);
        EXPECT_EQ(c.expected, chart.setUp(SetupRSI, c.indColumn, 1));
        // In each failure the layout stays 2 and every slot keeps its fill label.
        EXPECT_EQ(2, chart.header.PaneLayout);
        for (const IndicatorSlot& slot : chart.plotSlots)
            EXPECT_EQ("used", slot.Label);
    }
    EXPECT_STREQ("There is no room for another indicator in this window. Remove an indicator from the window and "
                 "re-plot.",
                 SetupFailureMessage(SetupResult::NoFreeLayer));
}

TEST(SetupStochastic, FastFillsTheKLineAndItsTrigger)
{
    Chart chart;
    fillSlots(chart.plotSlots);
    chart.settings[2].Value4 = 5;
    chart.settings[2].Value5 = 2;
    chart.settings[3].Colour = 16711935;
    // The trigger line goes in slot 10, the slot right after the K line.
    chart.slot(10).GroupSlot = 0; // the run the caller found free
    ASSERT_EQ(SetupResult::Placed, chart.setUp(SetupStochasticFast, 9, 2));

    const IndicatorSlot& k = chart.slot(9);
    EXPECT_EQ("STO_F", k.Label);
    EXPECT_EQ(2, k.IndicatorId);
    EXPECT_EQ(10, k.Value1);
    // The K slot gets Value4 0 for the fast form while record 2 keeps its 5; Value5 of 2 is copied
    // as stored.
    EXPECT_EQ(0, k.Value4);
    EXPECT_EQ(2, k.Value5);
    EXPECT_EQ(80, k.Level2);
    EXPECT_EQ(2, k.LineCount);
    EXPECT_TRUE(k.InPane);
    EXPECT_EQ(5, chart.settings[2].Value4); // the record is not changed

    // The trigger slot takes id 3 and record 3's colour, with its values, levels and line count at
    // zero and InPane false.
    const IndicatorSlot& trigger = chart.slot(10);
    EXPECT_EQ("STO_FT", trigger.Label);
    EXPECT_EQ(3, trigger.IndicatorId);
    EXPECT_EQ(16711935, trigger.Colour);
    EXPECT_EQ(0, trigger.Value1);
    EXPECT_EQ(0, trigger.Level2);
    EXPECT_EQ(0, trigger.LineCount);
    EXPECT_FALSE(trigger.InPane);
    // Both lines share group slot 9, area 1 and layer 5, the first free one.
    for (const IndicatorSlot* line : {&k, &trigger}) {
        EXPECT_EQ(9, line->GroupSlot);
        EXPECT_EQ(1, line->DisplayArea);
        EXPECT_EQ(5, line->AreaPosition);
        EXPECT_EQ(100, line->LastBar);
    }
    // Slot 11 lies beyond the group of two and keeps its fill.
    EXPECT_EQ("used", chart.slot(11).Label);
    EXPECT_EQ(5, chart.header.PaneLayout);
}

TEST(SetupStochastic, SlowMarksItsRecordForTheSlowForm)
{
    Chart chart;
    // On an empty chart the slow stochastic at slot 1 puts its trigger, id 5, in slot 2.
    ASSERT_EQ(SetupResult::Placed, chart.setUp(SetupStochasticSlow, 1, 4));
    // The slow form writes -1 into both the record's Value4 and the K slot.
    EXPECT_EQ(-1, chart.settings[4].Value4);
    EXPECT_EQ(-1, chart.slot(1).Value4);
    EXPECT_EQ("STO_S", chart.slot(1).Label);
    EXPECT_EQ(4, chart.slot(1).IndicatorId);
    EXPECT_EQ("STO_ST", chart.slot(2).Label);
    EXPECT_EQ(5, chart.slot(2).IndicatorId);

    // A group of two does not fit from the last slot; the record stays.
    Chart full;
    // The record keeps Value4 at 0, so a failed placement leaves it unmarked.
    EXPECT_EQ(SetupResult::Unusable, full.setUp(SetupStochasticSlow, 32, 4));
    EXPECT_EQ(0, full.settings[4].Value4);
}

TEST(SetupRoutines, AreFoundByTheIndicatorsFirstId)
{
    // Ids 1, 2 and 4 map to their routines. Ids 0, 3, 5, 59 and 101 give nullptr, where 3 and 5
    // are the stochastics' trigger lines.
    EXPECT_EQ(&SetupRSI, FindSetupRoutine(1));
    EXPECT_EQ(&SetupStochasticFast, FindSetupRoutine(2));
    EXPECT_EQ(&SetupStochasticSlow, FindSetupRoutine(4));
    for (int id : {0, 3, 5, 59, 101})
        EXPECT_EQ(nullptr, FindSetupRoutine(id)) << "id " << id;
}

} // namespace
