// The set-up routines of the price overlays, MACD and the oscillators, the
// volume indicators and the single-line oscillators and histograms.

#include "SetupChart.h"

namespace {

using namespace IndicatorSettings;
using indicators::IndicatorSlot;
using setuptest::Chart;

// Tests of the set-up routines that place an indicator's lines into chart slots from its settings
// record, run through setuptest::Chart. Each case fills chart.settings, sometimes marks layers as
// taken with takeLayers, and calls chart.setUp with an id and sometimes a slot. It then inspects
// the slots, header.PaneLayout and, where a routine writes back, the record itself. SetupResult
// reports whether lines were Placed or no layer was free, and FindSetupRoutine maps the ids a
// routine serves to that routine.
TEST(SetupRoutines, OneLineIndicatorsInTheirOwnWindow)
{
    struct Case {
        int16_t id;
        float value1;
        const char* label;
        float scaleFactor;
        bool histogram;
        std::array<float, 4> levels; // from record levels 20, 80, 50, 30
        uint8_t layout;              // from layout 2, the record in its factory window
    };
    // Labels differ per indicator: 12.6 shows as "MOM(13)" and 9.6 as "PPV(10)", while 2.5 stays
    // "ADX(2.5)". Only MFI and CCI copy all four record levels, W%R copies two, and MOM takes a
    // fixed 10000 as its first level.
    const Case cases[] = {
        {16, 14, "DM+(14)", 1.0f, false, {0, 0, 0, 0}, 5},
        {17, 14, "DM-(14)", 1.0f, false, {0, 0, 0, 0}, 5},
        {18, 14, "DX(14)", 0.01f, false, {0, 0, 0, 0}, 5},
        {19, 2.5f, "ADX(2.5)", 0.01f, false, {0, 0, 0, 0}, 5},
        {20, 14, "ADXR(14)", 1.0f, false, {0, 0, 0, 0}, 5},
        {22, 14, "DMO(14)", 1.0f, false, {0, 0, 0, 0}, 5},
        {24, 14, "MFI(14)", 1.0f, false, {20, 80, 50, 30}, 5},
        {27, 12.6f, "MOM(13)", 0.01f, false, {10000, 0, 0, 0}, 5},
        {9, 12, "MACD_H", 1.0f, true, {0, 0, 0, 0}, 8},
        {29, 10, "PO(10,20)", 0.01f, false, {0, 0, 0, 0}, 5},
        {30, 10, "POH(10,20)", 100.0f, true, {0, 0, 0, 0}, 8},
        {28, 1, "OBV", 0.01f, false, {0, 0, 0, 0}, 5},
        {31, 9.6f, "PPV(10)", 0.01f, false, {0, 0, 0, 0}, 5},
        {32, 0, "ROC(0)", 0.01f, false, {0, 0, 0, 0}, 5},
        {61, 250, "ROR(250)", 0.01f, false, {0, 0, 0, 0}, 5},
        {33, 3, "SI(3)", 0.01f, false, {0, 0, 0, 0}, 5},
        {34, 3, "ASI(3)", 0.01f, false, {0, 0, 0, 0}, 5},
        {36, 14, "W%R(14)", 1.0f, false, {20, 80, 0, 0}, 5},
        {37, 14, "ATR(14)", 0.01f, false, {0, 0, 0, 0}, 5},
        {50, 20, "CCI(20)", 0.01f, false, {20, 80, 50, 30}, 5},
        {55, 1, "AD", 1.0f, false, {0, 0, 0, 0}, 5},
        {48, 1, "VOT", 1.0f, true, {0, 0, 0, 0}, 8},
        {49, 1, "VOTH", 1.0f, true, {0, 0, 0, 0}, 8},
        {58, 1, "WWO Histogram", 1.0f, true, {0, 0, 0, 0}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id));
        Chart chart;
        IndicatorSetting& record = chart.settings[c.id];
        // Histogram ids go to the histogram window and end with pane layout 8, all others go to
        // the indicator window and end with layout 5.
        record.DisplayArea = c.histogram ? kAreaHistogramWindow : kAreaIndicatorWindow;
        record.Value1 = c.value1;
        record.Value2 = 7;
        record.Value3 = 20;
        record.Level1 = 20;
        record.Level2 = 80;
        record.Level3 = 50;
        record.Level4 = 30;
        // The fractional colour is stored in the slot as 4210752, with the fraction dropped.
        record.Colour = 4210752.4f;
        chart.takeLayers(record.DisplayArea, 5, 5);
        // The checks below read slot 3, and slot 4 must keep its "old" label, so the routine
        // writes one slot only.
        ASSERT_EQ(SetupResult::Placed, chart.setUp(c.id));

        const IndicatorSlot& s = chart.slot(3);
        EXPECT_EQ(c.label, s.Label);
        EXPECT_EQ(c.id, s.IndicatorId);
        EXPECT_EQ(c.layout, chart.header.PaneLayout);
        EXPECT_EQ(record.DisplayArea, s.DisplayArea);
        EXPECT_EQ(6, s.AreaPosition);
        EXPECT_EQ(3, s.GroupSlot);
        EXPECT_EQ(4210752, s.Colour);
        EXPECT_EQ(c.value1, s.Value1);
        EXPECT_EQ(20, s.Value3);
        EXPECT_EQ(record.Value4, s.Value4) << "cleared, then the record's values";
        EXPECT_FLOAT_EQ(c.scaleFactor, s.ScaleFactor);
        EXPECT_EQ(c.histogram, s.IsHistogram);
        EXPECT_TRUE(s.InPane);
        EXPECT_FALSE(s.PriceScaled || s.PlotAsDots || s.CalcOnly);
        EXPECT_EQ(c.levels, (std::array<float, 4>{s.Level1, s.Level2, s.Level3, s.Level4}));
        EXPECT_EQ(200, s.LastBar);
        EXPECT_EQ(80, s.BarSpacing);
        EXPECT_EQ("old", chart.slot(4).Label);
        // Only id 58 takes a scale range, 500 to 900, here; the others leave ScaleUnit at 0.
        if (c.id == 58) {
            EXPECT_EQ(500, s.ScaleMin);
            EXPECT_EQ(900, s.ScaleMax);
        } else {
            EXPECT_EQ(0, s.ScaleUnit);
        }
    }
}

// DM+ and DM- fix the slot's Value2 at 0 and 1 whatever the record holds, and leave the record as
// it was.
TEST(SetupRoutines, FixedValuesOfTheDirectionalAndSwingLines)
{
    Chart chart;
    chart.settings[16].Value2 = 1;
    chart.settings[17].Value2 = 0;
    chart.settings[33].Value2 = 1;
    chart.settings[34].Value2 = 0;
    ASSERT_EQ(SetupResult::Placed, chart.setUp(16, 1));
    ASSERT_EQ(SetupResult::Placed, chart.setUp(17, 2));
    ASSERT_EQ(SetupResult::Placed, chart.setUp(33, 3));
    ASSERT_EQ(SetupResult::Placed, chart.setUp(34, 4));
    EXPECT_EQ(0, chart.slot(1).Value2);
    EXPECT_EQ(1, chart.slot(2).Value2);
    EXPECT_EQ(1, chart.settings[16].Value2) << "the slot is fixed, not the record";
    // The swing indices store their flag in the record.
    EXPECT_EQ(0, chart.slot(3).Value2);
    EXPECT_EQ(0, chart.settings[33].Value2);
    EXPECT_EQ(1, chart.slot(4).Value2);
    EXPECT_EQ(1, chart.settings[34].Value2);
}

TEST(SetupRoutines, OscillatorsOverThePricePaneAddNoWindow)
{
    // With the price pane chosen, these oscillators keep pane layout 2 and sit in area 0 without a
    // pane of their own.
    for (int16_t id : {1, 27, 29, 55, 7, 72}) {
        SCOPED_TRACE("id " + std::to_string(id));
        Chart chart;
        chart.settings[id].DisplayArea = kAreaPricePane;
        ASSERT_EQ(SetupResult::Placed, chart.setUp(id));
        EXPECT_EQ(2, chart.header.PaneLayout);
        EXPECT_EQ(0, chart.slot(3).DisplayArea);
        EXPECT_FALSE(chart.slot(3).InPane);
    }
}

TEST(SetupRoutines, PriceOverlaysFollowThePriceScale)
{
    Chart chart;
    chart.settings[39].Value1 = 21;
    chart.settings[39].DisplayArea = kAreaIndicatorWindow; // drawn in the price pane all the same
    chart.settings[39].Colour = 255;
    chart.takeLayers(0, 5, 6);
    ASSERT_EQ(SetupResult::Placed, chart.setUp(39, 1));
    const IndicatorSlot& ma = chart.slot(1);
    EXPECT_EQ("MA(21)", ma.Label);
    EXPECT_EQ(39, ma.IndicatorId);
    EXPECT_EQ(0, ma.DisplayArea);
    // The average lands at area position 7 after layers were taken in area 0.
    EXPECT_EQ(7, ma.AreaPosition);
    EXPECT_EQ(2, chart.header.PaneLayout);
    EXPECT_TRUE(ma.PriceScaled);
    EXPECT_FALSE(ma.InPane);
    EXPECT_EQ(500, ma.ScaleMin);
    EXPECT_EQ(900, ma.ScaleMax);
    // Overlays take the price scale 500 to 900, with a scale unit that depends on the period of
    // 21.
    EXPECT_FLOAT_EQ(0.021f, ma.ScaleUnit);
    EXPECT_FLOAT_EQ(0.01f, ma.ScaleFactor);
    EXPECT_EQ(0, ma.Level1);

    // Bollinger bands: three lines in one layer, labelled from the record.
    chart.settings[10].Value1 = 2.5f;
    chart.settings[10].DisplayArea = kAreaPricePane;
    ASSERT_EQ(SetupResult::Placed, chart.setUp(10, 2));
    EXPECT_EQ("BB(2.5)", chart.slot(2).Label);
    EXPECT_EQ("BB_Up", chart.slot(3).Label);
    EXPECT_EQ("BB_Low", chart.slot(4).Label);
    for (int n = 2; n <= 4; ++n) {
        // The bands occupy ids 10, 11 and 12 in slots 2 to 4, all sharing group slot 2.
        EXPECT_EQ(8 + n, chart.slot(n).IndicatorId);
        EXPECT_EQ(7, chart.slot(n).AreaPosition) << "the layer is taken once the average is drawn";
        EXPECT_EQ(2, chart.slot(n).GroupSlot);
        EXPECT_EQ(chart.settings[10].LineCount, chart.slot(n).LineCount);
        EXPECT_TRUE(chart.slot(n).PriceScaled);
    }
    // Band lines after the first carry Value1 0 rather than the record's multiple.
    EXPECT_EQ(0, chart.slot(3).Value1);

    // The parabolic SAR alone is drawn as dots, at a scale factor of 1.
    chart.settings[21].DisplayArea = kAreaPricePane;
    ASSERT_EQ(SetupResult::Placed, chart.setUp(21, 5));
    EXPECT_EQ("PSAR", chart.slot(5).Label);
    EXPECT_TRUE(chart.slot(5).PlotAsDots);
    EXPECT_EQ(1.0f, chart.slot(5).ScaleFactor);

    // Bands in a full price pane place nothing.
    Chart full;
    full.settings[10].DisplayArea = kAreaPricePane;
    full.takeLayers(0, 5, 20);
    // With area 0 fully taken the bands return NoFreeLayer, and slot 1 keeps its "old" label, so
    // nothing is half placed.
    EXPECT_EQ(SetupResult::NoFreeLayer, full.setUp(10, 1));
    EXPECT_EQ("old", full.slot(1).Label);
}

TEST(SetupRoutines, MultipleMovingAverageSets)
{
    // Value5 0 and 1 choose between the two period sets, which differ in their labels.
    for (float value5 : {0.0f, 1.0f}) {
        Chart chart;
        chart.settings[25].Value5 = value5;
        chart.settings[25].Value2 = 1;
        chart.settings[25].Colour = 100;
        chart.settings[26].Colour = 200;
        chart.settings[25].DisplayArea = kAreaIndicatorWindow;
        ASSERT_EQ(SetupResult::Placed, chart.setUp(25, 1));
        std::vector<std::string> labels;
        for (int n = 1; n <= 12; ++n) {
            const IndicatorSlot& s = chart.slot(n);
            labels.push_back(s.Label);
            EXPECT_EQ(25, s.IndicatorId);
            EXPECT_EQ(1, s.Value2);
            // The first six lines take record 25's colour and the last six take record 26's.
            EXPECT_EQ(n <= 6 ? 100 : 200, s.Colour);
            EXPECT_EQ(0, s.DisplayArea);
            EXPECT_EQ(5, s.AreaPosition);
            // Only the first line carries scale factor 0.01 and the record's LineCount; the other
            // eleven get 1.0 and 0.
            EXPECT_FLOAT_EQ(n == 1 ? 0.01f : 1.0f, s.ScaleFactor);
            EXPECT_EQ(n == 1 ? chart.settings[25].LineCount : 0, s.LineCount);
        }
        if (value5 == 0)
            EXPECT_EQ(labels, (std::vector<std::string>{"MMA(3)", "MMA(5)", "MMA(8)", "MMA(10)", "MMA(12)",
                                                        "MMA(15)", "MMA(35)", "MMA(40)", "MMA(45)", "MMA(50)",
                                                        "MMA(55)", "MMA(60)"}));
        else
            EXPECT_EQ(labels.back(), "MMA(36)");
        EXPECT_EQ(value5, chart.slot(1).Value5);
        EXPECT_EQ(2, chart.header.PaneLayout);
    }
}

TEST(SetupRoutines, CrossoverRepairsAnEmptyRecord)
{
    Chart chart;
    // An all-zero record is repaired to periods 5 and 30 with two lines, and the second slot gets
    // id 63 with the long period.
    chart.settings[62] = IndicatorSetting{};
    ASSERT_EQ(SetupResult::Placed, chart.setUp(62, 1));
    EXPECT_EQ("MAX(5)", chart.slot(1).Label);
    EXPECT_EQ("MAX(30)", chart.slot(2).Label);
    EXPECT_EQ(5, chart.settings[62].Value1);
    EXPECT_EQ(30, chart.settings[62].Value3);
    EXPECT_EQ(2, chart.settings[62].LineCount);
    EXPECT_EQ(2, chart.slot(1).LineCount);
    EXPECT_EQ(63, chart.slot(2).IndicatorId);
    EXPECT_EQ(30, chart.slot(2).Value1);

    // The labels follow the record, whichever period is longer.
    Chart reversed;
    reversed.settings[62].Value1 = 30;
    reversed.settings[62].Value2 = 1;
    reversed.settings[62].Value3 = 10;
    reversed.settings[62].Value4 = 4;
    ASSERT_EQ(SetupResult::Placed, reversed.setUp(62, 1));
    EXPECT_EQ("MAX(30)", reversed.slot(1).Label);
    EXPECT_EQ("MAX(10)", reversed.slot(2).Label);
    // Value4 from the record does not reach the first slot, while Value2 does reach the second.
    EXPECT_EQ(0, reversed.slot(1).Value4);
    EXPECT_EQ(1, reversed.slot(2).Value2);

    // No layer: the record is not repaired.
    Chart full;
    full.settings[62] = IndicatorSetting{};
    full.takeLayers(0, 5, 20);
    EXPECT_EQ(SetupResult::NoFreeLayer, full.setUp(62, 1));
    // When no layer is free the routine returns before repairing, so Value1 stays 0.
    EXPECT_EQ(0, full.settings[62].Value1);
}

TEST(SetupRoutines, MACDAndItsDottedTrigger)
{
    Chart chart;
    chart.settings[7].DisplayArea = kAreaIndicatorWindow;
    // The dotted trigger line takes record 8's colour.
    chart.settings[8].Colour = 65280;
    chart.takeLayers(1, 5, 5);
    ASSERT_EQ(SetupResult::Placed, chart.setUp(7, 1));
    EXPECT_EQ(5, chart.header.PaneLayout);
    EXPECT_EQ("MACD", chart.slot(1).Label);
    EXPECT_TRUE(chart.slot(1).InPane);
    EXPECT_FALSE(chart.slot(1).PlotAsDots);
    EXPECT_EQ("MACD_T", chart.slot(2).Label);
    EXPECT_EQ(8, chart.slot(2).IndicatorId);
    EXPECT_EQ(65280, chart.slot(2).Colour);
    EXPECT_TRUE(chart.slot(2).PlotAsDots);
    EXPECT_FALSE(chart.slot(2).InPane);
    // The trigger line is drawn as dots, outside the pane, with LineCount 0.
    EXPECT_EQ(0, chart.slot(2).LineCount);
    for (int n : {1, 2}) {
        EXPECT_EQ(6, chart.slot(n).AreaPosition);
        EXPECT_FLOAT_EQ(0.01f, chart.slot(n).ScaleFactor);
    }
}

TEST(SetupRoutines, VolumeIndicators)
{
    // The volume average is always over the volume pane, on its scale.
    Chart chart;
    chart.settings[23].DisplayArea = kAreaIndicatorWindow;
    chart.settings[23].Value1 = 20;
    ASSERT_EQ(SetupResult::Placed, chart.setUp(23, 1));
    const IndicatorSlot& mav = chart.slot(1);
    EXPECT_EQ("MAV(20)", mav.Label);
    EXPECT_EQ(3, mav.DisplayArea);
    EXPECT_FALSE(mav.InPane);
    EXPECT_EQ(2, chart.header.PaneLayout);
    // The volume average uses the volume scale, max 3e6 and unit 150, regardless of the window
    // chosen in the record.
    EXPECT_EQ(3e6f, mav.ScaleMax);
    EXPECT_EQ(150, mav.ScaleUnit);
    EXPECT_EQ(1.0f, mav.ScaleFactor);
    // Once the volume area's layers are taken, a second volume average cannot be placed.
    chart.takeLayers(3, 5, 20);
    EXPECT_EQ(SetupResult::NoFreeLayer, chart.setUp(23, 2));

    // Smoothed OBV in slots of an older indicator keeps nothing of it.
    Chart sobv;
    sobv.settings[72].DisplayArea = kAreaIndicatorWindow;
    ASSERT_EQ(SetupResult::Placed, sobv.setUp(72, 1));
    EXPECT_EQ("SOBV", sobv.slot(1).Label);
    // The second slot gets id 73 with an empty label and cleared values, so nothing of the older
    // indicator in it remains.
    EXPECT_EQ("", sobv.slot(2).Label);
    EXPECT_EQ(73, sobv.slot(2).IndicatorId);
    EXPECT_EQ(0, sobv.slot(2).Value4);
    EXPECT_EQ(0, sobv.slot(2).Value1);
    EXPECT_FLOAT_EQ(0.01f, sobv.slot(2).ScaleFactor);
    EXPECT_EQ(5, sobv.header.PaneLayout);
}

TEST(SetupRoutines, FoundForEveryIdTheyServe)
{
    for (int16_t id : {6, 38, 39, 40, 7, 9, 10, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31, 32, 33,
                       34, 36, 37, 48, 49, 50, 55, 58, 61, 62, 72})
        EXPECT_NE(nullptr, FindSetupRoutine(id)) << "id " << id;
    // Ids 8 and 63 have no routine of their own; they are second lines placed by the routines for
    // 7 and 62.
    EXPECT_EQ(nullptr, FindSetupRoutine(8));
    EXPECT_EQ(nullptr, FindSetupRoutine(63));
}

} // namespace
