#include <indicatorsettings/SetupRoutines.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <array>
#include <string>

namespace IndicatorSettings {
namespace {

constexpr std::size_t kLabelWidth = 32;

std::string label(std::string text)
{
    return platform::text::leftChars(text, kLabelWidth);
}

constexpr int16_t kRSI = 1;
constexpr int16_t kFastStochastic = 2;
constexpr int16_t kSlowStochastic = 4;

// Both stochastics: the %K line and its trigger from records id and id + 1.
SetupResult setupStochastic(SetupContext& chart, int16_t id, bool slow, const char* kLabel, const char* triggerLabel)
{
    IndicatorSetting& record = chart.settings[id];
    int16_t layer = 0;
    const SetupResult placed = PlaceGroup(chart, record.DisplayArea, PaneKindForArea(record.DisplayArea), 2, layer);
    if (placed != SetupResult::Placed)
        return placed;
    if (slow)
        record.Value4 = -1;
    indicators::IndicatorSlot& k = FillGroupLine(chart, 1, id, record, record, layer);
    if (!slow)
        k.Value4 = 0;
    k.Label = label(kLabel);
    FillGroupLine(chart, 2, int16_t(id + 1), record, chart.settings[id + 1], layer).Label = label(triggerLabel);
    return SetupResult::Placed;
}

struct SetupEntry {
    int16_t id;
    SetupRoutine routine;
};

// Ordered by id.
constexpr std::array setupRoutines{
    SetupEntry{1, SetupRSI},
    SetupEntry{2, SetupStochasticFast},
    SetupEntry{4, SetupStochasticSlow},
};

} // namespace

SetupRoutine FindSetupRoutine(int id)
{
    const auto found = std::find_if(setupRoutines.begin(), setupRoutines.end(),
                                    [id](const SetupEntry& entry) { return entry.id == id; });
    return found == setupRoutines.end() ? nullptr : found->routine;
}

SetupResult SetupRSI(SetupContext& chart, int16_t)
{
    const int16_t id = kRSI;
    const IndicatorSetting& record = chart.settings[id];
    int16_t layer = 0;
    const SetupResult placed = PlaceGroup(chart, record.DisplayArea, PaneKindForArea(record.DisplayArea), 1, layer);
    if (placed != SetupResult::Placed)
        return placed;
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

} // namespace IndicatorSettings
