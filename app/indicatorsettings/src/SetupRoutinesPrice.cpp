// Set-up of the studies measured in prices and the lines over the price
// chart: each line starts on the chart's price scale and follows it
// (PriceScaled) while it lies in the price pane.

#include <indicatorsettings/SetupRoutines.h>

#include "SetupGroups.h"

#include <array>

namespace IndicatorSettings {
namespace {

using namespace SetupHelpers;
using indicators::IndicatorSlot;

// Line 2 of a crossover-style pair carries the record's second period as
// its own and the record's average type and shift; line 1 has no shift.
void secondPeriodOnLineTwo(std::span<IndicatorSlot> group, const IndicatorSetting& record)
{
    IndicatorSlot& first = group[0];
    IndicatorSlot& second = group[1];
    first.Value4 = first.Value5 = first.Value6 = 0;
    second.Value1 = record.Value3;
    second.Value2 = first.Value2;
    second.Value6 = record.Value6;
}

// Fills the zero fields of a crossover-style record: first period, average
// type, second period and two lines.
template <int First, int Second>
void repairPeriods(IndicatorSetting& record)
{
    // Each field is repaired on its own and a nonzero value is kept: with repairPeriods<10, 30>, a
    // record holding Value1 = 0 and Value3 = 50 becomes Value1 = 10, Value2 = 1 if it was zero,
    // and Value3 stays 50.
    if (record.Value1 == 0)
        record.Value1 = First;
    if (record.Value2 == 0)
        record.Value2 = 1;
    if (record.Value3 == 0)
        record.Value3 = Second;
    if (record.LineCount == 0)
        record.LineCount = 2;
}

// Every price study gets Scale::Price and the two flags true and false; only the in-pane rule is
// derived, so RecordArea gives ByArea while PricePane and RecordAreaOnly both give Never.
constexpr auto priceStudy = [](int16_t id, int lines, Placing placing, LineCounts counts, float headFactor,
                               float otherFactor, LabelRule label, RecordRepair repair = nullptr,
                               GroupFinish finish = nullptr) {
    // Only a line drawn in the window it added draws that window's scale.
    const InPaneRule inPane = placing == Placing::RecordArea ? InPaneRule::ByArea : InPaneRule::Never;
    return GroupPlan{id, lines, placing, inPane, Scale::Price, true, false, counts, headFactor, otherFactor,
                     label, repair, finish};
};

// Looked up by id through PlanOf; the ids in this table are all distinct, and the entries hold id,
// line count, placing, line-count rule, head and other-line factors, label rule and optional
// repair and finish steps.
const std::array plans{
    // Price-scaled studies.
    priceStudy(35, 1, Placing::RecordArea, LineCounts::HeadOnly, 0.01f, 1.0f,
               [](int, const IndicatorSlot& head) { return headWhole("GSC", head); }),
    priceStudy(74, 1, Placing::PricePane, LineCounts::HeadOnly, 0.01f, 1.0f,
               [](int, const IndicatorSlot&) { return std::string("ATR L_Stp"); }),
    priceStudy(75, 1, Placing::PricePane, LineCounts::HeadOnly, 0.01f, 1.0f,
               [](int, const IndicatorSlot&) { return std::string("ATR S_Stp"); }),
    priceStudy(41, 1, Placing::PricePane, LineCounts::HeadOnly, 0.01f, 1.0f,
               [](int, const IndicatorSlot& head) { return headWhole("LRI", head); }),
    priceStudy(42, 3, Placing::RecordAreaOnly, LineCounts::Every, 1.0f, 1.0f,
               [](int line, const IndicatorSlot& head) {
                   return line == 1 ? headWhole("RIR", head) : std::string(line == 2 ? "RIR_Up" : "RIR_Dw");
               }),
    priceStudy(45, 3, Placing::RecordAreaOnly, LineCounts::Every, 1.0f, 1.0f,
               [](int line, const IndicatorSlot& head) {
                   return line == 1 ? headWhole("RIF", head) : std::string(line == 2 ? "RIF_Up" : "RIF_Dw");
               }),
    priceStudy(56, 2, Placing::RecordAreaOnly, LineCounts::HeadOnly, 1.0f, 1.0f,
               [](int line, const IndicatorSlot&) { return std::string(line == 1 ? "WWO" : "WWO Trigger"); }),
    // Lines over the price chart.
    priceStudy(
        70, 2, Placing::PricePane, LineCounts::HeadOnly, 0.01f, 1.0f,
        [](int line, const IndicatorSlot& head) {
            // Each line shows its own period: the head's, or line 2's, which
            // is the record's second period.
            return "LRX(" + whole(line == 1 ? head.Value1 : head.Value3) + ")";
        },
        repairPeriods<10, 30>, secondPeriodOnLineTwo),
    priceStudy(
        80, 1, Placing::PricePane, LineCounts::HeadOnly, 0.01f, 1.0f,
        [](int, const IndicatorSlot& head) { return "HullMA(" + general(head.Value1) + ")"; },
        [](IndicatorSetting& record) {
            // Only the line count is repaired; a zero Value1 is left as it is and shows in the
            // label as HullMA(0) formatted by general.
            if (record.LineCount == 0)
                record.LineCount = 1;
        }),
    priceStudy(81, 1, Placing::RecordArea, LineCounts::One, 0.01f, 1.0f,
               [](int, const IndicatorSlot&) { return std::string("JBPT"); }),
    priceStudy(82, 1, Placing::RecordArea, LineCounts::One, 0.01f, 1.0f,
               [](int, const IndicatorSlot&) { return std::string("JBVTS"); }),
    priceStudy(
        87, 1, Placing::PricePane, LineCounts::One, 0.01f, 1.0f,
        [](int, const IndicatorSlot&) { return std::string("Wealth Accum"); }, nullptr,
        [](std::span<IndicatorSlot> group, const IndicatorSetting&) {
            // The finish runs with the record ignored, so the head always ends with Value1 = 28
            // and Value2 = 1 whatever the record held.
            group[0].Value1 = 28;
            group[0].Value2 = 1;
        }),
    priceStudy(
        91, 2, Placing::PricePane, LineCounts::HeadOnly, 0.01f, 1.0f,
        [](int, const IndicatorSlot&) { return std::string("Wealth Accumulator - Short"); }, repairPeriods<42, 71>,
        secondPeriodOnLineTwo),
    priceStudy(93, 2, Placing::RecordAreaOnly, LineCounts::Every, 0.01f, 0.01f,
               [](int line, const IndicatorSlot& head) {
                   return line == 1 ? "DTL(" + general(head.Value1) + ")" : std::string("DTL_Up");
               }),
};

SetupResult setUp(SetupContext& chart, int16_t id)
{
    // PlanOf picks this file's plan for the id and SetUpGroup does the whole set-up from it.
    return SetUpGroup(chart, PlanOf(plans, id));
}

} // namespace

// The int16_t argument is ignored by every entry point here; each passes its own fixed plan id.
SetupResult SetupGannSwingChart(SetupContext& chart, int16_t) { return setUp(chart, 35); }
SetupResult SetupATRStopLong(SetupContext& chart, int16_t) { return setUp(chart, 74); }
SetupResult SetupATRStopShort(SetupContext& chart, int16_t) { return setUp(chart, 75); }
SetupResult SetupLinearRegression(SetupContext& chart, int16_t) { return setUp(chart, 41); }
SetupResult SetupRangeIndicatorRising(SetupContext& chart, int16_t) { return setUp(chart, 42); }
SetupResult SetupRangeIndicatorFalling(SetupContext& chart, int16_t) { return setUp(chart, 45); }
SetupResult SetupWorldWideOscillator(SetupContext& chart, int16_t) { return setUp(chart, 56); }
SetupResult SetupLinearRegressionCrossover(SetupContext& chart, int16_t) { return setUp(chart, 70); }
SetupResult SetupHullMovingAverage(SetupContext& chart, int16_t) { return setUp(chart, 80); }
SetupResult SetupProfitTaker(SetupContext& chart, int16_t) { return setUp(chart, 81); }
SetupResult SetupVolatilityTrailingStop(SetupContext& chart, int16_t) { return setUp(chart, 82); }
SetupResult SetupWealthAccumulator(SetupContext& chart, int16_t) { return setUp(chart, 87); }
SetupResult SetupWealthAccumulatorShort(SetupContext& chart, int16_t) { return setUp(chart, 91); }
SetupResult SetupTramLines(SetupContext& chart, int16_t) { return setUp(chart, 93); }

} // namespace IndicatorSettings
