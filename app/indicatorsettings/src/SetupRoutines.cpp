/*
 * Sets up the plot slots of an indicator added to a chart, with FindSetupRoutine picking the
 * routine by id from a table. Each routine asks PlaceGroup for room for its lines in an area and
 * returns its result early when that fails, leaving the chart as it was. Otherwise it fills each
 * line with FillGroupLine from a head record and the line's own record, then sets levels, scales,
 * flags and a label cut to the label width. Single-line indicators share one routine driven by a
 * table of rows, and bands, a line with a second line, and the two stochastics have shared helpers
 * of their own.
 */
#include <indicatorsettings/SetupRoutines.h>

#include "SetupHelpers.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace IndicatorSettings {
namespace {

using namespace SetupHelpers;

constexpr int16_t kRSI = 1;
constexpr int16_t kFastStochastic = 2;
// The slow stochastic takes records 4 and 5, the fast one records 2 and 3.
constexpr int16_t kSlowStochastic = 4;

// Both stochastics: the %K line and its trigger from records id and id + 1.
SetupResult setupStochastic(SetupContext& chart, int16_t id, bool slow, const char* kLabel, const char* triggerLabel)
{
    // Not const, because the slow variant writes into the record itself.
    IndicatorSetting& record = chart.settings[id];
    int16_t layer = 0;
    const SetupResult placed = PlaceGroup(chart, record.DisplayArea, PaneKindForArea(record.DisplayArea), 2, layer);
    if (placed != SetupResult::Placed)
        return placed;
    // Written into the record before the lines are filled from it, so the -1 stays in the
    // settings.
    if (slow)
        record.Value4 = -1;
    indicators::IndicatorSlot& k = FillGroupLine(chart, 1, id, record, record, layer);
    // The fast variant clears Value4 on the %K slot only, leaving the record untouched.
    if (!slow)
        k.Value4 = 0;
    k.Label = label(kLabel);
    // The trigger line passes record id + 1 as its own record.
    FillGroupLine(chart, 2, int16_t(id + 1), record, chart.settings[id + 1], layer).Label = label(triggerLabel);
    return SetupResult::Placed;
}

// One row of the id-to-routine table that FindSetupRoutine searches.
struct SetupEntry {
    int16_t id;
    SetupRoutine routine;
};

// Ids 6, 38, 39 and 40 share SetupMovingAverage and 78 and 79 share SetupCoppock, so such a
// routine must read its id parameter rather than a fixed id.
constexpr std::array setupRoutines{
    SetupEntry{1, SetupRSI},
    SetupEntry{2, SetupStochasticFast},
    SetupEntry{4, SetupStochasticSlow},
    SetupEntry{6, SetupMovingAverage},
    SetupEntry{7, SetupMACD},
    SetupEntry{9, SetupMACDHistogram},
    SetupEntry{10, SetupBollingerBands},
    SetupEntry{13, SetupTradingBands},
    SetupEntry{16, SetupDirectionalMovementPlus},
    SetupEntry{17, SetupDirectionalMovementMinus},
    SetupEntry{18, SetupDirectionalIndex},
    SetupEntry{19, SetupADX},
    SetupEntry{20, SetupADXR},
    SetupEntry{21, SetupParabolicSAR},
    SetupEntry{22, SetupDivergingMomentum},
    SetupEntry{23, SetupVolumeMovingAverage},
    SetupEntry{24, SetupMoneyFlowIndex},
    SetupEntry{25, SetupMultipleMovingAverage},
    SetupEntry{27, SetupMomentum},
    SetupEntry{28, SetupOnBalanceVolume},
    SetupEntry{29, SetupPriceOscillator},
    SetupEntry{30, SetupPriceOscillatorHistogram},
    SetupEntry{31, SetupPercentPriceVolume},
    SetupEntry{32, SetupRateOfChange},
    SetupEntry{33, SetupSwingIndex},
    SetupEntry{34, SetupAccumulationSwingIndex},
    SetupEntry{36, SetupWilliamsR},
    SetupEntry{37, SetupAverageTrueRange},
    SetupEntry{38, SetupMovingAverage},
    SetupEntry{39, SetupMovingAverage},
    SetupEntry{40, SetupMovingAverage},
    SetupEntry{48, SetupVolumeOfTransactions},
    SetupEntry{49, SetupVOTHistogram},
    SetupEntry{50, SetupCCI},
    SetupEntry{55, SetupAccumulationDistribution},
    SetupEntry{58, SetupWWOHistogram},
    SetupEntry{61, SetupRateOfReturn},
    SetupEntry{62, SetupMovingAverageCrossover},
    SetupEntry{72, SetupSmoothedOBV},
    // Price-scaled studies.
    SetupEntry{35, SetupGannSwingChart},
    SetupEntry{41, SetupLinearRegression},
    SetupEntry{42, SetupRangeIndicatorRising},
    SetupEntry{45, SetupRangeIndicatorFalling},
    SetupEntry{56, SetupWorldWideOscillator},
    SetupEntry{74, SetupATRStopLong},
    SetupEntry{75, SetupATRStopShort},
    // Biorhythms.
    SetupEntry{51, SetupBiorhythms},
    // Oscillators of the indicator window.
    SetupEntry{64, SetupTRIX},
    SetupEntry{66, SetupForceIndex},
    SetupEntry{76, SetupSubscriptionIndicators},
    SetupEntry{78, SetupCoppock},
    SetupEntry{79, SetupCoppock},
    SetupEntry{85, SetupRelativeStrengthComparison},
    SetupEntry{86, SetupConfidenceIndicator},
    SetupEntry{88, SetupSmoothedROC},
    // Histograms of the histogram window.
    SetupEntry{67, SetupElderRayBullish},
    SetupEntry{68, SetupElderRayBearish},
    SetupEntry{83, SetupBigMoneyIndex},
    SetupEntry{84, SetupBigMoneyBarometer},
    SetupEntry{89, SetupParity},
    // Lines over the price chart.
    SetupEntry{70, SetupLinearRegressionCrossover},
    SetupEntry{80, SetupHullMovingAverage},
    SetupEntry{81, SetupProfitTaker},
    SetupEntry{82, SetupVolatilityTrailingStop},
    SetupEntry{87, SetupWealthAccumulator},
    SetupEntry{91, SetupWealthAccumulatorShort},
    SetupEntry{93, SetupTramLines},
};

// ---- One-line indicators --------------------------------------------------

using LabelRule = std::string (*)(const indicators::IndicatorSlot& head);

// Which of a one-line slot's four levels survive keepLevels.
enum class Levels { None, FirstTwo, All, Momentum };

// One row of the oneLines table that setupOneLine reads by id.
struct OneLine {
    int16_t id;
    bool histogram;     // drawn by the histogram plotter, with a scale of its own
    float scaleFactor;
    Levels levels;
    LabelRule label;
    Scale scale = Scale::Own;
    std::optional<float> slotValue2{};   // fixed on the slot, whatever the record holds
    std::optional<float> recordValue2{}; // stored in the record before it is copied
};

// All returns at once; FirstTwo clears Level3 and Level4; None and Momentum also clear Level1 and
// Level2, and Momentum then puts 10000 in Level1.
void keepLevels(indicators::IndicatorSlot& slot, Levels levels)
{
    if (levels == Levels::All)
        return;
    slot.Level3 = slot.Level4 = 0;
    if (levels == Levels::FirstTwo)
        return;
    slot.Level1 = levels == Levels::Momentum ? 10000.0f : 0.0f;
    slot.Level2 = 0;
}

// The frame on one slot in the record's own area, adding the window of that
// area to the layout.
SetupResult setupOneLine(SetupContext& chart, const OneLine& line)
{
    // Not const, because recordValue2 may be written into it.
    IndicatorSetting& record = chart.settings[line.id];
    int16_t layer = 0;
    const SetupResult placed = PlaceGroup(chart, record.DisplayArea, PaneKindForArea(record.DisplayArea), 1, layer);
    if (placed != SetupResult::Placed)
        return placed;
    // recordValue2 is stored before filling and stays in the settings, while slotValue2 is written
    // on the slot afterwards and leaves the record alone.
    if (line.recordValue2)
        record.Value2 = *line.recordValue2;
    indicators::IndicatorSlot& slot = FillGroupLine(chart, 1, line.id, record, record, layer);
    keepLevels(slot, line.levels);
    if (line.slotValue2)
        slot.Value2 = *line.slotValue2;
    // Histogram rows also draw a scale of their own; other rows keep the InPane and IsHistogram
    // values the slot was filled with.
    if (line.histogram) {
        slot.IsHistogram = true;
        slot.InPane = true;
    }
    slot.ScaleFactor = line.scaleFactor;
    // Only the WWO Histogram row (58) asks for a chart scale, the price one; every other row keeps
    // Own, which copyScale ignores.
    copyScale(slot, chart.header, line.scale);
    slot.Label = label(line.label(slot));
    return SetupResult::Placed;
}

// Declared ahead so the id overload can use it before the table is defined.
const OneLine* findOneLine(int16_t id);

SetupResult setupOneLine(SetupContext& chart, int16_t id)
{
    // Only ids that oneLines holds may reach here; findOneLine returns nullptr for any other id.
    return setupOneLine(chart, *findOneLine(id));
}

// A row's seventh field, when given, is slotValue2 and its eighth recordValue2: DM+ and DM- fix
// Value2 at 0 and 1 on the slot, while SI and ASI store 0 and 1 in the record. whole rounds, so a
// Value1 of 12.6 prints ROC(13), while general prints 12.6.
const std::array oneLines{
    // Directional movement and momentum oscillators.
    OneLine{16, false, 1.0f, Levels::None, [](const auto& s) { return "DM+(" + general(s.Value1) + ")"; }, Scale::Own,
            0.0f},
    OneLine{17, false, 1.0f, Levels::None, [](const auto& s) { return "DM-(" + general(s.Value1) + ")"; }, Scale::Own,
            1.0f},
    OneLine{18, false, 0.01f, Levels::None, [](const auto& s) { return "DX(" + general(s.Value1) + ")"; }},
    OneLine{19, false, 0.01f, Levels::None, [](const auto& s) { return "ADX(" + general(s.Value1) + ")"; }},
    OneLine{20, false, 1.0f, Levels::None, [](const auto& s) { return "ADXR(" + general(s.Value1) + ")"; }},
    OneLine{22, false, 1.0f, Levels::None, [](const auto& s) { return "DMO(" + general(s.Value1) + ")"; }},
    OneLine{24, false, 1.0f, Levels::All, [](const auto& s) { return "MFI(" + general(s.Value1) + ")"; }},
    OneLine{27, false, 0.01f, Levels::Momentum, [](const auto& s) { return "MOM(" + whole(s.Value1) + ")"; }},
    // MACD histogram and the price oscillators.
    OneLine{9, true, 1.0f, Levels::None, [](const auto&) { return std::string("MACD_H"); }},
    OneLine{29, false, 0.01f, Levels::None,
            [](const auto& s) { return "PO(" + general(s.Value1) + "," + general(s.Value3) + ")"; }},
    OneLine{30, true, 100.0f, Levels::None,
            [](const auto& s) { return "POH(" + general(s.Value1) + "," + general(s.Value3) + ")"; }},
    // Volume.
    OneLine{28, false, 0.01f, Levels::None, [](const auto&) { return std::string("OBV"); }},
    // Single-line oscillators and histograms.
    OneLine{31, false, 0.01f, Levels::None, [](const auto& s) { return "PPV(" + whole(s.Value1) + ")"; }},
    OneLine{32, false, 0.01f, Levels::None, [](const auto& s) { return "ROC(" + whole(s.Value1) + ")"; }},
    OneLine{61, false, 0.01f, Levels::None, [](const auto& s) { return "ROR(" + whole(s.Value1) + ")"; }},
    OneLine{33, false, 0.01f, Levels::None, [](const auto& s) { return "SI(" + whole(s.Value1) + ")"; }, Scale::Own,
            std::nullopt, 0.0f},
    OneLine{34, false, 0.01f, Levels::None, [](const auto& s) { return "ASI(" + whole(s.Value1) + ")"; }, Scale::Own,
            std::nullopt, 1.0f},
    OneLine{36, false, 1.0f, Levels::FirstTwo, [](const auto& s) { return "W%R(" + whole(s.Value1) + ")"; }},
    OneLine{37, false, 0.01f, Levels::None, [](const auto& s) { return "ATR(" + whole(s.Value1) + ")"; }},
    OneLine{50, false, 0.01f, Levels::All, [](const auto& s) { return "CCI(" + whole(s.Value1) + ")"; }},
    OneLine{55, false, 1.0f, Levels::None, [](const auto&) { return std::string("AD"); }},
    OneLine{48, true, 1.0f, Levels::None, [](const auto&) { return std::string("VOT"); }},
    OneLine{49, true, 1.0f, Levels::None, [](const auto&) { return std::string("VOTH"); }},
    OneLine{58, true, 1.0f, Levels::None, [](const auto&) { return std::string("WWO Histogram"); }, Scale::Price},
};

const OneLine* findOneLine(int16_t id)
{
    // Linear search; the first row with the id wins.
    const auto found = std::find_if(oneLines.begin(), oneLines.end(), [id](const OneLine& l) { return l.id == id; });
    return found == oneLines.end() ? nullptr : &*found;
}

// ---- Lines over the price pane --------------------------------------------

// The fields every line over the price pane shares: no window scale of its
// own, no levels, the price scale of the chart at set-up.
void overPrice(indicators::IndicatorSlot& slot, const SetupHeader& header, float scaleFactor)
{
    // A line over the price pane draws no scale of its own and follows the chart's price scale
    // instead.
    slot.InPane = false;
    slot.PriceScaled = true;
    slot.Level1 = slot.Level2 = slot.Level3 = slot.Level4 = 0;
    slot.ScaleFactor = scaleFactor;
    copyScale(slot, header, Scale::Price);
}

// Bollinger and trading bands: the average and its two bands from records
// id, id + 1 and id + 2, in the head record's area.
SetupResult setupBands(SetupContext& chart, int16_t id, const char* name)
{
    // Pane kind 0 here, as for every line over the price pane, while window indicators pass
    // PaneKindForArea of their area.
    const IndicatorSetting& record = chart.settings[id];
    int16_t layer = 0;
    const SetupResult placed = PlaceGroup(chart, record.DisplayArea, 0, 3, layer);
    if (placed != SetupResult::Placed)
        return placed;
    // With Value1 20 the labels are BB(20), BB_Up and BB_Low, and only the head shows the period.
    const std::string labels[] = {std::string(name) + "(" + general(record.Value1) + ")", std::string(name) + "_Up",
                                  std::string(name) + "_Low"};
    for (int line = 1; line <= 3; ++line) {
        indicators::IndicatorSlot& slot =
            FillGroupLine(chart, line, int16_t(id + line - 1), record, chart.settings[id + line - 1], layer);
        // Every band line takes the head record's line count, not its own record's.
        slot.LineCount = record.LineCount;
        overPrice(slot, chart.header, 0.01f);
        slot.Label = label(labels[line - 1]);
    }
    return SetupResult::Placed;
}

// A line with a second line of its own colour that carries no settings
// (MACD and its dotted trigger, on-balance volume and its smoothing), in
// the head record's area.
SetupResult setupLineAndSecond(SetupContext& chart, int16_t id, const char* headLabel, const char* secondLabel,
                               bool secondAsDots)
{
    const IndicatorSetting& record = chart.settings[id];
    int16_t layer = 0;
    // Unlike the bands, this asks for the area's pane kind, so the pair goes to the indicator's
    // window.
    const SetupResult placed = PlaceGroup(chart, record.DisplayArea, PaneKindForArea(record.DisplayArea), 2, layer);
    if (placed != SetupResult::Placed)
        return placed;
    indicators::IndicatorSlot& head = FillGroupLine(chart, 1, id, record, record, layer);
    indicators::IndicatorSlot& second = FillGroupLine(chart, 2, int16_t(id + 1), record, chart.settings[id + 1], layer);
    // Only the head's levels are cleared; the second line's stay as they were filled.
    head.Level1 = head.Level2 = head.Level3 = head.Level4 = 0;
    // True for MACD, whose trigger is dotted, and false for smoothed on-balance volume.
    second.PlotAsDots = secondAsDots;
    head.ScaleFactor = second.ScaleFactor = 0.01f;
    head.Label = label(headLabel);
    second.Label = label(secondLabel);
    return SetupResult::Placed;
}

// The multiple moving average's periods: the Hull set when the record's
// Value5 is not 0, else the Guppy set.
constexpr std::array<float, 12> hullPeriods{3, 5, 7, 9, 11, 13, 21, 24, 27, 30, 33, 36};
constexpr std::array<float, 12> guppyPeriods{3, 5, 8, 10, 12, 15, 35, 40, 45, 50, 55, 60};

} // namespace

// Linear search of setupRoutines; nullptr for an id with no row, such as 3, the fast stochastic's
// trigger record.
SetupRoutine FindSetupRoutine(int id)
{
    const auto found = std::find_if(setupRoutines.begin(), setupRoutines.end(),
                                    [id](const SetupEntry& entry) { return entry.id == id; });
    return found == setupRoutines.end() ? nullptr : found->routine;
}

// The id argument is ignored; RSI always uses record 1 in its own area.
SetupResult SetupRSI(SetupContext& chart, int16_t)
{
    const int16_t id = kRSI;
    const IndicatorSetting& record = chart.settings[id];
    int16_t layer = 0;
    const SetupResult placed = PlaceGroup(chart, record.DisplayArea, PaneKindForArea(record.DisplayArea), 1, layer);
    if (placed != SetupResult::Placed)
        return placed;
    // The label uses generalNumber directly, the same form general gives, so a Value1 of 14 shows
    // RSI(14).
    FillGroupLine(chart, 1, id, record, record, layer).Label =
        label("RSI(" + platform::generalNumber(record.Value1) + ")");
    return SetupResult::Placed;
}

SetupResult SetupStochasticFast(SetupContext& chart, int16_t)
{
    return setupStochastic(chart, kFastStochastic, false, "STO_F", "STO_FT");
}

SetupResult SetupStochasticSlow(SetupContext& chart, int16_t)
{
    return setupStochastic(chart, kSlowStochastic, true, "STO_S", "STO_ST");
}

SetupResult SetupMovingAverage(SetupContext& chart, int16_t id)
{
    // Serves only ids 6 and 38 to 40, each with its own record; any other id is refused before
    // anything is placed.
    if (id != 6 && (id < 38 || id > 40))
        return SetupResult::Unusable;
    const IndicatorSetting& record = chart.settings[id];
    int16_t layer = 0;
    // Always placed over the price pane whatever the record's DisplayArea, and the slot's
    // DisplayArea is set to match.
    const SetupResult placed = PlaceGroup(chart, kAreaPricePane, 0, 1, layer);
    if (placed != SetupResult::Placed)
        return placed;
    indicators::IndicatorSlot& slot = FillGroupLine(chart, 1, id, record, record, layer);
    slot.DisplayArea = kAreaPricePane;
    overPrice(slot, chart.header, 0.01f);
    slot.Label = label("MA(" + general(record.Value1) + ")");
    return SetupResult::Placed;
}

SetupResult SetupBollingerBands(SetupContext& chart, int16_t)
{
    return setupBands(chart, 10, "BB");
}

SetupResult SetupTradingBands(SetupContext& chart, int16_t)
{
    return setupBands(chart, 13, "TB");
}

SetupResult SetupParabolicSAR(SetupContext& chart, int16_t)
{
    const IndicatorSetting& record = chart.settings[21];
    int16_t layer = 0;
    // Placed in the record's own area with kind 0, then drawn as price-scaled dots with scale
    // factor 1.
    const SetupResult placed = PlaceGroup(chart, record.DisplayArea, 0, 1, layer);
    if (placed != SetupResult::Placed)
        return placed;
    indicators::IndicatorSlot& slot = FillGroupLine(chart, 1, 21, record, record, layer);
    overPrice(slot, chart.header, 1.0f);
    slot.PlotAsDots = true;
    slot.Label = label("PSAR");
    return SetupResult::Placed;
}

SetupResult SetupMultipleMovingAverage(SetupContext& chart, int16_t)
{
    const IndicatorSetting& record = chart.settings[25];
    int16_t layer = 0;
    const SetupResult placed = PlaceGroup(chart, kAreaPricePane, 0, 12, layer);
    if (placed != SetupResult::Placed)
        return placed;
    const auto& periods = record.Value5 != 0 ? hullPeriods : guppyPeriods;
    for (int line = 1; line <= 12; ++line) {
        indicators::IndicatorSlot& slot =
            FillGroupLine(chart, line, 25, record, chart.settings[line <= 6 ? 25 : 26], layer);
        slot.DisplayArea = kAreaPricePane;
        slot.Value1 = periods[std::size_t(line - 1)];
        slot.Value2 = record.Value2;
        slot.Value3 = slot.Value4 = slot.Value6 = 0;
        // Only the head keeps Value5, the value that chose the period set.
        slot.Value5 = line == 1 ? record.Value5 : 0;
        // The head line takes scale factor 0.01 and the other eleven 1.
        overPrice(slot, chart.header, line == 1 ? 0.01f : 1.0f);
        slot.Label = label("MMA(" + whole(slot.Value1) + ")");
    }
    return SetupResult::Placed;
}

SetupResult SetupMovingAverageCrossover(SetupContext& chart, int16_t)
{
    // Not const, because an empty record is repaired in place.
    IndicatorSetting& record = chart.settings[62];
    int16_t layer = 0;
    const SetupResult placed = PlaceGroup(chart, kAreaPricePane, 0, 2, layer);
    if (placed != SetupResult::Placed)
        return placed;
    // An empty record still gives a crossover of 5 and 30 bars; the repair
    // stays in the settings.
    if (record.Value1 == 0)
        record.Value1 = 5;
    if (record.Value3 == 0)
        record.Value3 = 30;
    if (record.LineCount == 0)
        record.LineCount = 2;
    indicators::IndicatorSlot& shortLine = FillGroupLine(chart, 1, 62, record, record, layer);
    // The short line drops Value4 and Value5 after filling.
    shortLine.Value4 = shortLine.Value5 = 0;
    indicators::IndicatorSlot& longLine = FillGroupLine(chart, 2, 63, record, chart.settings[63], layer);
    // The long period comes from the head record's Value3, so a fully empty record gives labels
    // MAX(5) and MAX(30).
    longLine.Value1 = record.Value3;
    // The long line copies the short line's Value2, not record 63's.
    longLine.Value2 = shortLine.Value2;
    for (indicators::IndicatorSlot* slot : {&shortLine, &longLine}) {
        slot->DisplayArea = kAreaPricePane;
        overPrice(*slot, chart.header, slot == &shortLine ? 0.01f : 1.0f);
        slot->Label = label("MAX(" + whole(slot->Value1) + ")");
    }
    return SetupResult::Placed;
}

SetupResult SetupMACD(SetupContext& chart, int16_t)
{
    return setupLineAndSecond(chart, 7, "MACD", "MACD_T", true);
}

// Each of these forwards a fixed id to the table-driven setupOneLine and ignores its id argument;
// every fixed id has a row in oneLines.
SetupResult SetupMACDHistogram(SetupContext& chart, int16_t) { return setupOneLine(chart, 9); }
SetupResult SetupPriceOscillator(SetupContext& chart, int16_t) { return setupOneLine(chart, 29); }
SetupResult SetupPriceOscillatorHistogram(SetupContext& chart, int16_t) { return setupOneLine(chart, 30); }
SetupResult SetupDirectionalMovementPlus(SetupContext& chart, int16_t) { return setupOneLine(chart, 16); }
SetupResult SetupDirectionalMovementMinus(SetupContext& chart, int16_t) { return setupOneLine(chart, 17); }
SetupResult SetupDirectionalIndex(SetupContext& chart, int16_t) { return setupOneLine(chart, 18); }
SetupResult SetupADX(SetupContext& chart, int16_t) { return setupOneLine(chart, 19); }
SetupResult SetupADXR(SetupContext& chart, int16_t) { return setupOneLine(chart, 20); }
SetupResult SetupDivergingMomentum(SetupContext& chart, int16_t) { return setupOneLine(chart, 22); }
SetupResult SetupMoneyFlowIndex(SetupContext& chart, int16_t) { return setupOneLine(chart, 24); }
SetupResult SetupMomentum(SetupContext& chart, int16_t) { return setupOneLine(chart, 27); }
SetupResult SetupOnBalanceVolume(SetupContext& chart, int16_t) { return setupOneLine(chart, 28); }
SetupResult SetupPercentPriceVolume(SetupContext& chart, int16_t) { return setupOneLine(chart, 31); }
SetupResult SetupRateOfChange(SetupContext& chart, int16_t) { return setupOneLine(chart, 32); }
SetupResult SetupRateOfReturn(SetupContext& chart, int16_t) { return setupOneLine(chart, 61); }
SetupResult SetupSwingIndex(SetupContext& chart, int16_t) { return setupOneLine(chart, 33); }
SetupResult SetupAccumulationSwingIndex(SetupContext& chart, int16_t) { return setupOneLine(chart, 34); }
SetupResult SetupWilliamsR(SetupContext& chart, int16_t) { return setupOneLine(chart, 36); }
SetupResult SetupAverageTrueRange(SetupContext& chart, int16_t) { return setupOneLine(chart, 37); }
SetupResult SetupCCI(SetupContext& chart, int16_t) { return setupOneLine(chart, 50); }
SetupResult SetupAccumulationDistribution(SetupContext& chart, int16_t) { return setupOneLine(chart, 55); }
SetupResult SetupVolumeOfTransactions(SetupContext& chart, int16_t) { return setupOneLine(chart, 48); }
SetupResult SetupVOTHistogram(SetupContext& chart, int16_t) { return setupOneLine(chart, 49); }
SetupResult SetupWWOHistogram(SetupContext& chart, int16_t) { return setupOneLine(chart, 58); }

// Always placed in the volume pane with kind 0 and drawn on the chart's volume scale rather than a
// scale of its own.
SetupResult SetupVolumeMovingAverage(SetupContext& chart, int16_t)
{
    const IndicatorSetting& record = chart.settings[23];
    int16_t layer = 0;
    const SetupResult placed = PlaceGroup(chart, kAreaVolumePane, 0, 1, layer);
    if (placed != SetupResult::Placed)
        return placed;
    indicators::IndicatorSlot& slot = FillGroupLine(chart, 1, 23, record, record, layer);
    slot.DisplayArea = kAreaVolumePane;
    slot.InPane = false;
    slot.Level1 = slot.Level2 = slot.Level3 = slot.Level4 = 0;
    copyScale(slot, chart.header, Scale::Volume);
    slot.Label = label("MAV(" + general(record.Value1) + ")");
    return SetupResult::Placed;
}

SetupResult SetupSmoothedOBV(SetupContext& chart, int16_t)
{
    // The smoothing line gets an empty label and is drawn as a line, not as dots.
    return setupLineAndSecond(chart, 72, "SOBV", "", false);
}

} // namespace IndicatorSettings
