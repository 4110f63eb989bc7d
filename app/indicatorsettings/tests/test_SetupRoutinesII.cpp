// The set-up routines of the price-scaled studies, the biorhythms, the
// indicator-window oscillators, the histograms and the lines over the price
// chart.

#include "SetupChart.h"

#include <platform/testing/testing.h>

namespace {

using namespace IndicatorSettings;
using indicators::IndicatorSlot;
using setuptest::Chart;

// What a line of a group holds after the set-up.
struct LineExpected {
    const char* label;
    bool inPane;
    float scaleFactor;
    int16_t lineCount;
};

struct GroupCase {
    int16_t id;
    int32_t recordArea;  // set in the head record before the set-up
    int16_t slotArea;    // where the lines are placed
    uint8_t layout;      // from layout 2 (volume pane)
    bool priceScale;     // scale and PriceScaled from the price pane
    bool histogram;
    std::vector<LineExpected> lines;
};

TEST(SetupRoutinesII, GroupsAreFilledByTheirTables)
{
    const GroupCase cases[] = {
        // Price-scaled studies. The Gann swing chart follows its record's
        // area and still starts on the price scale.
        {35, 1, 1, 5, true, false, {{"GSC(13)", true, 0.01f, 1}}},
        {35, 0, 0, 2, true, false, {{"GSC(13)", false, 0.01f, 1}}},
        // The ATR stops and the regression line are over the price chart
        // whatever their record says.
        {74, 1, 0, 2, true, false, {{"ATR L_Stp", false, 0.01f, 1}}},
        {75, 0, 0, 2, true, false, {{"ATR S_Stp", false, 0.01f, 1}}},
        {41, 1, 0, 2, true, false, {{"LRI(13)", false, 0.01f, 1}}},
        {42, 0, 0, 2, true, false,
         {{"RIR(13)", false, 1.0f, 3}, {"RIR_Up", false, 1.0f, 3}, {"RIR_Dw", false, 1.0f, 3}}},
        {45, 0, 0, 2, true, false,
         {{"RIF(13)", false, 1.0f, 3}, {"RIF_Up", false, 1.0f, 3}, {"RIF_Dw", false, 1.0f, 3}}},
        {56, 0, 0, 2, true, false, {{"WWO", false, 1.0f, 2}, {"WWO Trigger", false, 1.0f, 0}}},
        // Oscillators of the indicator window.
        {64, 1, 1, 5, false, false,
         {{"TRIX Oscillator(13)", true, 0.01f, 2}, {"TRIX Trigger(13)", false, 0.01f, 2}}},
        {66, 0, 0, 2, true, false, {{"Force Index(13)", true, 0.01f, 1}}},
        {78, 1, 1, 5, false, false, {{"Coppock", true, 0.01f, 1}}},
        {79, 2, 2, 8, false, true, {{"Coppock", true, 0.01f, 1}}},
        {85, 1, 1, 5, false, false, {{"RSC", true, 0.01f, 1}}},
        {86, 1, 1, 5, false, false, {{"DIC(13)", true, 0.01f, 1}}},
        {88, 0, 0, 2, false, false, {{"S-ROC(13)", false, 1.0f, 1}}},
        {76, 1, 1, 5, false, false, {{"Kestrel QU", true, 0.01f, 2}, {"Kestrel SM", false, 0.01f, 1}}},
        // Histograms with a scale of their own, also over the price pane.
        {83, 0, 0, 2, false, true, {{"D_BMI", true, 1.0f, 1}}},
        {84, 2, 2, 8, false, true, {{"D_BMB", true, 1.0f, 1}}},
        {89, 2, 2, 8, false, true, {{"Parity", true, 1.0f, 1}}},
        // Lines over the price chart.
        {80, 1, 0, 2, true, false, {{"HullMA(12.6)", false, 0.01f, 1}}},
        {81, 1, 1, 5, true, false, {{"JBPT", true, 0.01f, 1}}},
        {82, 0, 0, 2, true, false, {{"JBVTS", false, 0.01f, 1}}},
        {93, 0, 0, 2, true, false, {{"DTL(12.6)", false, 0.01f, 2}, {"DTL_Up", false, 0.01f, 2}}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " area " + std::to_string(c.recordArea));
        Chart chart;
        IndicatorSetting& record = chart.settings[c.id];
        record.DisplayArea = c.recordArea;
        record.Value1 = 12.6f;
        record.Value3 = 20;
        record.Value4 = 5;
        record.Level1 = 30;
        record.LineCount = int16_t(c.lines.size());
        for (std::size_t line = 0; line < c.lines.size(); ++line)
            chart.settings[c.id + int(line)].Colour = float(1000 + line);
        chart.takeLayers(c.slotArea, 5, 6);
        ASSERT_EQ(SetupResult::Placed, chart.setUp(c.id));

        EXPECT_EQ(c.layout, chart.header.PaneLayout);
        for (std::size_t line = 0; line < c.lines.size(); ++line) {
            SCOPED_TRACE("line " + std::to_string(line + 1));
            const LineExpected& e = c.lines[line];
            const IndicatorSlot& s = chart.slot(3 + int(line));
            EXPECT_EQ(e.label, s.Label);
            EXPECT_EQ(c.id + int(line), s.IndicatorId);
            EXPECT_EQ(3, s.GroupSlot);
            EXPECT_EQ(c.slotArea, s.DisplayArea);
            EXPECT_EQ(7, s.AreaPosition);
            EXPECT_EQ(1000 + int(line), s.Colour);
            EXPECT_EQ(e.inPane, s.InPane);
            EXPECT_FLOAT_EQ(e.scaleFactor, s.ScaleFactor);
            EXPECT_EQ(e.lineCount, s.LineCount);
            EXPECT_EQ(c.histogram, s.IsHistogram);
            EXPECT_EQ(c.priceScale && c.id != 66, s.PriceScaled);
            EXPECT_EQ(c.priceScale ? 500 : 0, s.ScaleMin);
            EXPECT_EQ(c.priceScale ? 900 : 0, s.ScaleMax);
            EXPECT_FLOAT_EQ(c.priceScale ? 0.021f : 0, s.ScaleUnit);
            EXPECT_EQ(0, s.Level1) << "no levels are copied";
            EXPECT_EQ(200, s.LastBar);
            EXPECT_FALSE(s.CalcOnly);
            // Only the head carries settings (the subscription lines none).
            EXPECT_EQ(line == 0 && c.id != 76 ? 20 : 0, s.Value3);
            EXPECT_EQ(line == 0 && c.id != 76 ? 12.6f : 0, s.Value1);
            EXPECT_EQ(line == 0 && c.id != 76 ? 5 : 0, s.Value4);
        }
        EXPECT_EQ("old", chart.slot(3 + int(c.lines.size())).Label);
    }
}

TEST(SetupRoutinesII, TheTrixTriggerIsADottedLineWithoutSettings)
{
    Chart chart;
    chart.settings[64].Value1 = 12.6f;
    chart.settings[64].Value4 = 5;
    ASSERT_EQ(SetupResult::Placed, chart.setUp(64, 1));
    EXPECT_EQ("TRIX Oscillator(13)", chart.slot(1).Label);
    EXPECT_EQ("TRIX Trigger(13)", chart.slot(2).Label);
    EXPECT_FALSE(chart.slot(1).PlotAsDots);
    EXPECT_TRUE(chart.slot(2).PlotAsDots);
    EXPECT_EQ(80, chart.slot(1).BarSpacing);
    EXPECT_EQ(0, chart.slot(2).BarSpacing);
    EXPECT_EQ(5, chart.slot(1).Value4);
    EXPECT_EQ(0, chart.slot(2).Value4);
    EXPECT_EQ(0, chart.slot(2).Level1);
}

TEST(SetupRoutinesII, EmptyRecordsAreRepairedInTheSettings)
{
    // Linear-regression crossover: periods 10 and 30, type 1, two lines;
    // line 2 carries the second period and the record's shift.
    Chart lrx;
    lrx.settings[70] = IndicatorSetting{};
    lrx.settings[70].Value6 = 4;
    lrx.settings[70].DisplayArea = 1; // drawn over the price chart all the same
    ASSERT_EQ(SetupResult::Placed, lrx.setUp(70, 1));
    EXPECT_EQ("LRX(10)", lrx.slot(1).Label);
    EXPECT_EQ("LRX(30)", lrx.slot(2).Label);
    const IndicatorSetting& repaired = lrx.settings[70];
    EXPECT_EQ((std::array<float, 3>{10, 1, 30}), (std::array<float, 3>{repaired.Value1, repaired.Value2, repaired.Value3}));
    EXPECT_EQ(2, repaired.LineCount);
    EXPECT_EQ((std::array<float, 4>{10, 1, 30, 0}),
              (std::array<float, 4>{lrx.slot(1).Value1, lrx.slot(1).Value2, lrx.slot(1).Value3, lrx.slot(1).Value6}));
    EXPECT_EQ((std::array<float, 4>{30, 1, 0, 4}),
              (std::array<float, 4>{lrx.slot(2).Value1, lrx.slot(2).Value2, lrx.slot(2).Value3, lrx.slot(2).Value6}));
    EXPECT_EQ(2, lrx.slot(1).LineCount);
    EXPECT_EQ(0, lrx.slot(1).DisplayArea);
    EXPECT_EQ(2, lrx.header.PaneLayout);
    // The repair stays: a second crossover reads the repaired record.
    ASSERT_EQ(SetupResult::Placed, lrx.setUp(70, 3));
    EXPECT_EQ("LRX(30)", lrx.slot(4).Label);

    // Short wealth accumulator: 42 and 71.
    Chart short_;
    short_.settings[91] = IndicatorSetting{};
    ASSERT_EQ(SetupResult::Placed, short_.setUp(91, 1));
    EXPECT_EQ(42, short_.slot(1).Value1);
    EXPECT_EQ(71, short_.slot(2).Value1);
    EXPECT_EQ(71, short_.settings[91].Value3);
    EXPECT_EQ("Wealth Accumulator - Short", short_.slot(2).Label);

    // Coppock: the form's own record gets period 14.
    for (int16_t id : {78, 79}) {
        Chart coppock;
        coppock.settings[id].Value1 = 0;
        ASSERT_EQ(SetupResult::Placed, coppock.setUp(id, 1));
        EXPECT_EQ(14, coppock.slot(1).Value1);
        EXPECT_EQ(14, coppock.settings[id].Value1);
        EXPECT_EQ(id == 79, coppock.slot(1).IsHistogram);
    }

    // Hull moving average: one line; its label keeps the period's decimals.
    Chart hull;
    hull.settings[80].LineCount = 0;
    hull.settings[80].Value1 = 20.5f;
    ASSERT_EQ(SetupResult::Placed, hull.setUp(80, 1));
    EXPECT_EQ(1, hull.settings[80].LineCount);
    EXPECT_EQ("HullMA(20.5)", hull.slot(1).Label);

    // No room: nothing is repaired, even when the record names an area with
    // room.
    Chart full;
    full.settings[70] = IndicatorSetting{};
    full.settings[70].DisplayArea = 1;
    full.takeLayers(0, 5, 20);
    EXPECT_EQ(SetupResult::NoFreeLayer, full.setUp(70, 1));
    EXPECT_EQ(IndicatorSetting{}.Value1, full.settings[70].Value1);
    EXPECT_EQ(0, full.settings[70].LineCount);
    EXPECT_EQ("old", full.slot(1).Label);
}

TEST(SetupRoutinesII, TheWealthAccumulatorIsAlways28Over1InThePricePane)
{
    Chart chart;
    chart.settings[87].Value1 = 10;
    chart.settings[87].Value2 = 3;
    chart.settings[87].Value3 = 7;
    chart.settings[87].DisplayArea = 1;
    chart.takeLayers(1, 5, 20); // the indicator window's room does not matter
    ASSERT_EQ(SetupResult::Placed, chart.setUp(87, 1));
    const IndicatorSlot& s = chart.slot(1);
    EXPECT_EQ(28, s.Value1);
    EXPECT_EQ(1, s.Value2);
    EXPECT_EQ(7, s.Value3);
    EXPECT_EQ(0, s.DisplayArea);
    EXPECT_EQ(5, s.AreaPosition);
    EXPECT_EQ(1, s.LineCount);
    EXPECT_EQ("Wealth Accum", s.Label);
    EXPECT_EQ(2, chart.header.PaneLayout);
    EXPECT_EQ(10, chart.settings[87].Value1) << "the record is left alone";
}

TEST(SetupRoutinesII, ElderRayBelongsToTheHistogramWindow)
{
    for (int32_t area : {0, 1}) {
        Chart chart;
        chart.settings[67].DisplayArea = area;
        chart.settings[67].Value1 = 13;
        ASSERT_EQ(SetupResult::Placed, chart.setUp(67, 1));
        EXPECT_EQ(2, chart.slot(1).DisplayArea);
        EXPECT_EQ(8, chart.header.PaneLayout);
        EXPECT_EQ("E_Ray Bullish(13)", chart.slot(1).Label);
        EXPECT_FLOAT_EQ(10.0f, chart.slot(1).ScaleFactor);
        EXPECT_EQ(2, chart.settings[67].DisplayArea);
    }
    // The record is moved to the histogram window even when there is no room.
    Chart full;
    full.settings[68].DisplayArea = 0;
    full.settings[68].Value1 = 13;
    full.takeLayers(2, 5, 20);
    EXPECT_EQ(SetupResult::NoFreeLayer, full.setUp(68, 1));
    EXPECT_EQ(2, full.settings[68].DisplayArea);
    EXPECT_EQ(2, full.header.PaneLayout);
    EXPECT_EQ("old", full.slot(1).Label);
}

TEST(SetupRoutinesII, AFullAreaOrAnOccupiedSlotPlacesNothing)
{
    for (int16_t id : {35, 74, 75, 41, 42, 45, 56, 51, 64, 66, 78, 79, 85, 86, 88, 76, 67, 68, 83, 84, 89, 70, 80, 81,
                       82, 87, 91, 93}) {
        SCOPED_TRACE("id " + std::to_string(id));
        Chart chart;
        chart.settings[id].DisplayArea = 1;
        chart.takeLayers(0, 5, 20);
        chart.takeLayers(1, 5, 20);
        chart.takeLayers(2, 5, 20);
        const IndicatorSetting before = chart.settings[id];
        EXPECT_EQ(SetupResult::NoFreeLayer, chart.setUp(id, 1));
        EXPECT_EQ(2, chart.header.PaneLayout);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ("old", chart.slot(n).Label);
        if (id != 67 && id != 68) {
            EXPECT_EQ(before, chart.settings[id]);
        }
    }
    // A group never runs over a slot of another indicator (a record whose
    // line count was repaired asks for more slots than were found free).
    Chart chart;
    chart.settings[70] = IndicatorSetting{};
    chart.slot(2).GroupSlot = 2;
    EXPECT_EQ(SetupResult::Unusable, chart.setUp(70, 1));
    EXPECT_EQ("old", chart.slot(1).Label);
    EXPECT_EQ(0, chart.settings[70].Value1);
}

TEST(SetupRoutinesII, BiorhythmDays)
{
    struct Case {
        const char* answer;
        std::optional<int32_t> day;
    };
    const Case cases[] = {
        {"02-11-2007", 39388},
        {"15/07/1996", 35261},       // any separator
        {"  02-11-2007 ", 39388},    // blanks around it
        {"2-11-2007", 39388},        // day and month of one digit
        {"02-11-07", 39388},         // a two-digit year
        {"02 Nov 2007", 39388},      // the month by name
        {"31-13-2007", std::nullopt}, // no month 13, not 31 January 2008
        {"30-02-2008", std::nullopt}, // no 30 February, not 1 March
        {"31/02/2023", std::nullopt}, // a birth date the calendar lacks
        {"00-12-2007", std::nullopt},
        {"31-12-1899", std::nullopt}, // before the calendar's years
        {"01-01-0029", std::nullopt},
        {"", std::nullopt},
        {"02-11-20O7", std::nullopt},
        {"-2-11-2007", std::nullopt},
        {"99-99-9999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.day, BiorhythmDay(c.answer)) << '"' << c.answer << '"';
}

TEST(SetupRoutinesII, BiorhythmsAskForTheStartDate)
{
    Chart chart;
    chart.settings[51].DisplayArea = 1;
    chart.settings[51].Value2 = 8;
    tqtest::ScriptedMessageBox box;
    box.answerInput("02-11-2007");
    ASSERT_EQ(SetupResult::Placed, chart.setUp(51, 1));
    ASSERT_EQ(1u, box.inputs().size());
    EXPECT_EQ("Enter a start date in the format of: 'DD-MM-YYYY'", box.inputs()[0].text);
    EXPECT_EQ("Start Date", box.inputs()[0].title);
    EXPECT_EQ(1, box.beeps());
    EXPECT_EQ(39388, chart.settings[51].Value1);
    EXPECT_EQ(39388, chart.slot(1).Value1);
    EXPECT_EQ(0, chart.slot(1).Value2);
    EXPECT_EQ(5, chart.header.PaneLayout);
    const char* labels[] = {"Biorythms - Physical", "Biorythms - Emotional", "Biorythms - Intellectual",
                            "Biorythms - Intuition"};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(labels[n - 1], chart.slot(n).Label);
        EXPECT_EQ(50 + n, chart.slot(n).IndicatorId);
        EXPECT_TRUE(chart.slot(n).InPane);
        EXPECT_TRUE(chart.slot(n).PriceScaled);
        EXPECT_EQ(4, chart.slot(n).LineCount);
        EXPECT_EQ(1, chart.slot(n).GroupSlot);
    }

    // A refused answer says why and leaves the chart and the record as they
    // were: an answer that is no date, and a cancelled box.
    for (const auto& [answer, message] : std::vector<std::pair<std::optional<std::string>, std::string>>{
             {"31-13-2007", "\"31-13-2007\" is not a date. Must be in the form of 'DD-MM-YYYY'"},
             {std::nullopt, "Error in the date format. Must be in the form of 'DD-MM-YYYY'"}}) {
        Chart refused;
        refused.settings[51].DisplayArea = 1;
        refused.settings[51].Value1 = 39388;
        tqtest::ScriptedMessageBox refusal;
        refusal.answerInput(answer).answer(platform::IDOK);
        EXPECT_EQ(SetupResult::Refused, refused.setUp(51, 1));
        ASSERT_EQ(1u, refusal.messages().size());
        EXPECT_EQ(message, refusal.messages()[0].text);
        EXPECT_EQ("Input Error", refusal.messages()[0].title);
        EXPECT_EQ(platform::MB_Critical, refusal.messages()[0].style);
        EXPECT_EQ(39388, refused.settings[51].Value1) << "the start date as it was";
        EXPECT_EQ(2, refused.header.PaneLayout);
        EXPECT_EQ("old", refused.slot(1).Label);
    }
}

TEST(SetupRoutinesII, BiorhythmsOverThePricePaneAndWithoutRoom)
{
    Chart chart;
    chart.settings[51].DisplayArea = 0;
    tqtest::ScriptedMessageBox box;
    box.answerInput("02-11-2007");
    ASSERT_EQ(SetupResult::Placed, chart.setUp(51, 1));
    EXPECT_EQ(2, chart.header.PaneLayout);
    EXPECT_TRUE(chart.slot(1).InPane);
    EXPECT_EQ(0, chart.slot(4).DisplayArea);

    // Nobody is asked when there is no room (the scripted box would fail the
    // test on a question).
    Chart full;
    full.settings[51].DisplayArea = 1;
    full.takeLayers(1, 5, 20);
    EXPECT_EQ(SetupResult::NoFreeLayer, full.setUp(51, 1));
}

TEST(SetupRoutinesII, FoundForEveryIdTheyServe)
{
    for (int16_t id : {35, 74, 75, 41, 42, 45, 56, 51, 64, 66, 78, 79, 85, 86, 88, 76, 67, 68, 83, 84, 89, 70, 80, 81,
                       82, 87, 91, 93})
        EXPECT_NE(nullptr, FindSetupRoutine(id)) << "id " << id;
    for (int16_t id : {43, 52, 57, 65, 71, 77, 92, 94})
        EXPECT_EQ(nullptr, FindSetupRoutine(id)) << "id " << id;
}

} // namespace
