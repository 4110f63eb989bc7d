// Set-up of the oscillators of the indicator window and the histograms of
// the histogram window, each with a scale of its own.

#include <indicatorsettings/SetupRoutines.h>

#include "SetupGroups.h"

#include <array>

namespace IndicatorSettings {
namespace {

using namespace SetupHelpers;
using indicators::IndicatorSlot;

// Shared by plans 78 and 79; only Value1 is repaired, so a zero period becomes 14 and any nonzero
// period is kept.
void repairCoppockPeriod(IndicatorSetting& record)
{
    if (record.Value1 == 0)
        record.Value1 = 14;
}

// Builds a one-line plan placed by record area, drawn when the area rule says so, with its own
// scale and both factors equal to scaleFactor, which is 0.01 unless given, as for S-ROC's 1.0.
constexpr auto oscillator = [](int16_t id, LabelRule label, float scaleFactor = 0.01f,
                               RecordRepair repair = nullptr) {
    return GroupPlan{id,          1,           Placing::RecordArea, InPaneRule::ByArea, Scale::Own, false, false,
                     LineCounts::HeadOnly, scaleFactor, scaleFactor, label, repair};
};

// Differs from an oscillator in the InPaneRule::Always rule and a true second flag; the scale
// defaults to Scale::Own and the factor to 1.0, while the Elder ray plans pass Scale::Price and
// 10.0.
constexpr auto histogram = [](int16_t id, LabelRule label, Scale scale = Scale::Own, float scaleFactor = 1.0f) {
    return GroupPlan{id,          1,           Placing::RecordArea, InPaneRule::Always, scale, false, true,
                     LineCounts::HeadOnly, scaleFactor, scaleFactor, label};
};

// Plans written out in full are the ones no helper fits: TRIX has two lines, Force Index uses the
// price scale with Always, plan 79 is a Coppock with the histogram flag set, and the subscription
// pair uses LineCounts::SecondOne.
const std::array plans{
    GroupPlan{64, 2, Placing::RecordArea, InPaneRule::ByArea, Scale::Own, false, false, LineCounts::Every, 0.01f,
              0.01f,
              [](int line, const IndicatorSlot& head) {
                  // Both TRIX lines take the head's whole-number label, so the trigger shows the
                  // same value as the oscillator.
                  return headWhole(line == 1 ? "TRIX Oscillator" : "TRIX Trigger", head);
              },
              nullptr,
              [](std::span<IndicatorSlot> group, const IndicatorSetting&) {
                  group[1].PlotAsDots = true;
                  group[1].BarSpacing = 0;
              }},
    GroupPlan{66, 1, Placing::RecordArea, InPaneRule::Always, Scale::Price, false, false, LineCounts::HeadOnly, 0.01f,
              0.01f, [](int, const IndicatorSlot& head) { return headWhole("Force Index", head); }},
    oscillator(78, [](int, const IndicatorSlot&) { return std::string("Coppock"); }, 0.01f, repairCoppockPeriod),
    GroupPlan{79, 1, Placing::RecordArea, InPaneRule::ByArea, Scale::Own, false, true, LineCounts::HeadOnly, 0.01f,
              0.01f, [](int, const IndicatorSlot&) { return std::string("Coppock"); }, repairCoppockPeriod},
    oscillator(85, [](int, const IndicatorSlot&) { return std::string("RSC"); }),
    oscillator(86, [](int, const IndicatorSlot& head) { return headWhole("DIC", head); }),
    oscillator(88, [](int, const IndicatorSlot& head) { return headWhole("S-ROC", head); }, 1.0f),
    // The subscription lines' values come from the instrument's file, not
    // from settings.
    GroupPlan{76, 2, Placing::RecordArea, InPaneRule::ByArea, Scale::Own, false, false, LineCounts::SecondOne, 0.01f,
              0.01f,
              [](int line, const IndicatorSlot&) { return std::string(line == 1 ? "Kestrel QU" : "Kestrel SM"); },
              nullptr,
              [](std::span<IndicatorSlot> group, const IndicatorSetting&) {
                  // All six head values are cleared, so nothing from the settings record survives
                  // on the head line.
                  IndicatorSlot& head = group[0];
                  head.Value1 = head.Value2 = head.Value3 = head.Value4 = head.Value5 = head.Value6 = 0;
              }},
    histogram(67, [](int, const IndicatorSlot& head) { return headWhole("E_Ray Bullish", head); }, Scale::Price,
              10.0f),
    histogram(68, [](int, const IndicatorSlot& head) { return headWhole("E_Ray Bearish", head); }, Scale::Price,
              10.0f),
    histogram(83, [](int, const IndicatorSlot&) { return std::string("D_BMI"); }),
    histogram(84, [](int, const IndicatorSlot&) { return std::string("D_BMB"); }),
    histogram(89, [](int, const IndicatorSlot&) { return std::string("Parity"); }),
};

// Same lookup as the price file, but over this file's own plan table.
SetupResult setUp(SetupContext& chart, int16_t id)
{
    return SetUpGroup(chart, PlanOf(plans, id));
}

// The Elder ray lines belong to the histogram window: their record says so
// from now on, whether or not they find room there.
SetupResult setUpElderRay(SetupContext& chart, int16_t id)
{
    // The record is indexed directly by id and changed before setUp runs, so the set-up that
    // follows reads the histogram window from it, and the change stays even when the result is not
    // a success.
    chart.settings[id].DisplayArea = kAreaHistogramWindow;
    return setUp(chart, id);
}

} // namespace

// Every entry point here except Coppock ignores its id argument and passes a fixed plan id.
SetupResult SetupTRIX(SetupContext& chart, int16_t) { return setUp(chart, 64); }
SetupResult SetupForceIndex(SetupContext& chart, int16_t) { return setUp(chart, 66); }
SetupResult SetupCoppock(SetupContext& chart, int16_t id)
{
    // Coppock is the one routine that uses the id it is given: 78 and 79 pick their own plans, and
    // any other id returns Unusable without touching the settings.
    return id == 78 || id == 79 ? setUp(chart, id) : SetupResult::Unusable;
}
SetupResult SetupRelativeStrengthComparison(SetupContext& chart, int16_t) { return setUp(chart, 85); }
SetupResult SetupConfidenceIndicator(SetupContext& chart, int16_t) { return setUp(chart, 86); }
SetupResult SetupSmoothedROC(SetupContext& chart, int16_t) { return setUp(chart, 88); }
SetupResult SetupSubscriptionIndicators(SetupContext& chart, int16_t) { return setUp(chart, 76); }
SetupResult SetupElderRayBullish(SetupContext& chart, int16_t) { return setUpElderRay(chart, 67); }
SetupResult SetupElderRayBearish(SetupContext& chart, int16_t) { return setUpElderRay(chart, 68); }
SetupResult SetupBigMoneyIndex(SetupContext& chart, int16_t) { return setUp(chart, 83); }
SetupResult SetupBigMoneyBarometer(SetupContext& chart, int16_t) { return setUp(chart, 84); }
SetupResult SetupParity(SetupContext& chart, int16_t) { return setUp(chart, 89); }

} // namespace IndicatorSettings
