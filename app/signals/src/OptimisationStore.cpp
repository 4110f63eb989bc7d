/*
 * Saves, lists and deletes optimised indicator values in the optimisation database's
 * tblOptimisation table, where a row is found by its symbol, market, period and indicator id.
 * ResultRowValues turns one optimiser result into six values: the result's label (such as "20/5"),
 * two fixed-value texts and a moving-average type. SaveOptimisedValues writes those six values as
 * Value0 to Value5, adding the row or editing the one already there. ListSavedOptimisations reads
 * every row ordered by symbol, SavedOptimisationCells turns one row into eight grid cells, and
 * DeleteSavedOptimisation removes a row by ID. Each database function first calls
 * DataBaseDef::OpenOptimisationDatabase and stops if that fails.
 */
#include <signals/OptimisationStore.h>

#include <common/DataBaseDef.h>

#include <indicatorsettings/SettingsStore.h>

#include <platform/numeric.h>
#include <platform/text.h>

namespace TradingSignals {

namespace {

// Trims the text and passes it to leadingNumber, then narrows the result to float.
float numberOf(const std::string& text)
{
    return static_cast<float>(platform::text::leadingNumber(platform::text::trim(text)));
}

platform::db::Database& optimisationDatabase()
{
    return DataBaseDef::sharedDatabases().OptimisationDatabase;
}

} // namespace

OptimisedSettingValues ResultRowValues(int16_t indicatorId, const std::string& label, const std::string& fixed1Text,
                                       const std::string& fixed2Text, int16_t maType)
{
    OptimisedSettingValues values{};
    const float first = numberOf(label);
    const std::size_t slash = label.find('/');
    // Only the first slash counts: "20/5" gives first 20 and second 5, and a label without a slash
    // gives second 0.
    const float second = slash == std::string::npos ? 0.0f : numberOf(label.substr(slash + 1));
    const float fixed1 = numberOf(fixed1Text);
    const float fixed2 = numberOf(fixed2Text);
    const auto type = static_cast<float>(maType);
    // The indicator id decides where each part lands. Ids not listed leave all six values 0. Ids
    // 70 and 80 store the constants 1 and 2 in the second place instead of a type.
    switch (indicatorId) {
    case 1:
    case 24: values = {first, 0, 0, 0, 0, 0}; break;
    case 2:
    case 4: values = {first, fixed1, fixed2, type, 0, 0}; break;
    case 6:
    case 41:
    case 66: values = {first, type, 0, 0, 0, 0}; break;
    case 7: values = {first, second, fixed1, 0, 0, 0}; break;
    case 21: values = {first, fixed1, 0, 0, 0, 0}; break;
    case 29:
    case 62: values = {first, type, second, 0, 0, 0}; break;
    case 64: values = {first, type, fixed1, 0, 0, 0}; break;
    case 70: values = {first, 1, second, 0, 0, 0}; break;
    case 80: values = {first, 2, 0, 0, 0, 0}; break;
    default: break;
    }
    return values;
}

SaveOutcome SaveOptimisedValues(const OptimisationKey& key, const OptimisedSettingValues& values)
{
    if (!DataBaseDef::OpenOptimisationDatabase())
        return SaveOutcome::NoDatabase;
    // Trimmed and upper-cased the same way ApplyOptimisedValues treats the chart's symbol and
    // market before its own lookup, so the two match on the same key.
    const std::string symbol = platform::text::upper(platform::text::trim(key.Symbol));
    const std::string market = platform::text::upper(platform::text::trim(key.Market));
    // The code and market are bound, so a code holding a quote is stored
    // as itself.
    auto rows = optimisationDatabase().openRecordset(
        "Select * from tblOptimisation where Symbol = ? and Market = ? and Period = ? and hndIndicator = ?",
        {symbol, market, double(key.Period), int(key.IndicatorId)});
    if (!rows)
        return SaveOutcome::Failed;
    // No row for the key means a new one is added. Only a new row gets the key columns and
    // TradeType 0; an edited row keeps its own.
    const bool adding = rows->eof();
    platform::db::Status step = adding ? rows->addNew() : rows->edit();
    if (step && adding) {
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, platform::db::Value>>{
                 {"Symbol", symbol},
                 {"Market", market},
                 {"Period", double(key.Period)},
                 {"hndIndicator", int(key.IndicatorId)},
                 {"TradeType", 0}})
            if (step)
                step = rows->setField(name, value);
    }
    for (int k = 0; k < 6 && step; ++k)
        step = rows->setField("Value" + std::to_string(k), double(values[std::size_t(k)]));
    if (step)
        step = rows->update();
    // Any failing step, whether adding, editing, setting a field or updating, cancels the pending
    // change before Failed is returned.
    if (!step) {
        rows->cancelUpdate();
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

// Returns nullopt when the database cannot be opened, but an empty list when the query fails. Only
// Value0 to Value2 of the six stored values are read.
std::optional<std::vector<SavedOptimisation>> ListSavedOptimisations()
{
    if (!DataBaseDef::OpenOptimisationDatabase())
        return std::nullopt;
    std::vector<SavedOptimisation> records;
    auto rows = optimisationDatabase().openRecordset("Select * from tblOptimisation order by Symbol");
    if (!rows)
        return records;
    for (; !rows->eof(); rows->moveNext()) {
        SavedOptimisation record;
        record.ID = static_cast<int32_t>(rows->field("ID").toInt());
        record.Symbol = rows->field("Symbol").toText();
        record.Market = rows->field("Market").toText();
        record.Period = static_cast<float>(rows->field("Period").toDouble());
        record.IndicatorId = static_cast<int16_t>(rows->field("hndIndicator").toInt());
        record.Value0 = static_cast<float>(rows->field("Value0").toDouble());
        record.Value1 = static_cast<float>(rows->field("Value1").toDouble());
        record.Value2 = static_cast<float>(rows->field("Value2").toDouble());
        records.push_back(std::move(record));
    }
    return records;
}

// Periods 1 and 5 have names of their own; every other value, 0 included, reads as "Monthly".
std::string PeriodText(float period)
{
    if (period == 1)
        return "Daily";
    if (period == 5)
        return "Weekly";
    return "Monthly";
}

std::array<std::string, 8> SavedOptimisationCells(const SavedOptimisation& record)
{
    std::string name;
    // An id outside the settings array leaves the indicator-name cell empty.
    if (IndicatorSettingsArray::contains(record.IndicatorId))
        name = settingsStore().Indicators[record.IndicatorId].trimmedName();
    return {platform::text::trim(record.Symbol),
            PeriodText(record.Period),
            name,
            platform::generalNumber(record.Value0),
            platform::generalNumber(record.Value1),
            platform::generalNumber(record.Value2),
            record.Market,
            platform::generalNumber(double(record.ID))};
}

std::string DeleteQuestion(const std::string& symbol, const std::string& periodText)
{
    return "About to delete " + symbol + " (" + periodText + ") , Continue?";
}

// Returns false when the database cannot be opened, the query fails or no row has that ID;
// otherwise returns the result of removing the row.
bool DeleteSavedOptimisation(int32_t id)
{
    if (!DataBaseDef::OpenOptimisationDatabase())
        return false;
    auto rows = optimisationDatabase().openRecordset("Select * from tblOptimisation where ID = ?", {int64_t(id)});
    if (!rows || rows->eof())
        return false;
    return static_cast<bool>(rows->remove());
}

} // namespace TradingSignals
