#include <signals/OptimisedValues.h>

#include <common/DataBaseDef.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <string>

namespace TradingSignals {

namespace {

// The user's values of the indicator set up last, while the stored ones
// stand in its record.
std::array<float, 6> savedValues{};

// How many stored values replace settings (Value1 from Value0, Value2 from
// Value1 and so on), and whether Value6 (the shift) is cleared.
struct Replacement {
    int count;
    bool clearShift;
};

Replacement replacementFor(int16_t id)
{
    switch (id) {
    case 1:
    case 24: return {1, false};
    case 2:
    case 4: return {4, false};
    case 6:
    case 21:
    case 41:
    case 64:
    case 66: return {2, false};
    case 7:
    case 29:
    case 62:
    case 70: return {3, true};
    default: return {0, false};
    }
}

} // namespace

OptimiserSwitches& optimiserSwitches()
{
    static OptimiserSwitches switches;
    return switches;
}

bool OptimisedValuesWanted()
{
    return optimiserSwitches().UseOptimiserValues && optimiserSwitches().StoredValuesAllowed;
}

bool ApplyOptimisedValues(int16_t id, const ChartHeader& header)
{
    if (!IndicatorSettingsArray::contains(id))
        return false;
    const std::string code = platform::text::upper(platform::text::trim(header.Symbol));
    const std::string market = platform::text::upper(platform::text::trim(header.Market));
    const int period = platform::toInt16(header.Period);
    if (!DataBaseDef::OpenOptimisationDatabase())
        return false;
    // The code and market are the chart's own data, passed as values.
    auto rows = DataBaseDef::sharedDatabases().OptimisationDatabase.openRecordset(
        "Select * from tblOptimisation where Symbol = ? and Market = ? and Period = ? and hndIndicator = ?",
        {code, market, period, int(id)});
    if (!rows || rows->eof())
        return false;
    IndicatorSetting& record = settingsStore().Indicators[id];
    for (int field = 1; field <= 6; ++field)
        savedValues[std::size_t(field - 1)] = record.value(field);
    const Replacement replace = replacementFor(id);
    for (int field = 1; field <= replace.count; ++field)
        record.value(field) = static_cast<float>(rows->field("Value" + std::to_string(field - 1)).toDouble());
    if (replace.clearShift)
        record.Value6 = 0;
    return true;
}

void RestoreIndicatorValues(int16_t id)
{
    if (!IndicatorSettingsArray::contains(id))
        return;
    IndicatorSetting& record = settingsStore().Indicators[id];
    for (int field = 1; field <= 6; ++field)
        record.value(field) = savedValues[std::size_t(field - 1)];
}

} // namespace TradingSignals
