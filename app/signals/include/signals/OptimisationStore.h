#pragma once
// The values the user keeps from an optimisation, in tblOptimisation of
// Optimisation.mdb: one record per instrument, market, period and
// indicator, which later charts of that instrument use (OptimisedValues.h).
// Plain functions over the shared optimisation database; the optimiser
// window turns their results into its messages.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TradingSignals {

using OptimisedSettingValues = std::array<float, 6>;

// The six values a result row stands for: the tested value (and, for
// pairs, the one after the "/") of the row's label, the window's fixed
// values and its moving-average type, placed as the indicator's settings
// Value1 to Value6 take them. All 0 for an indicator the optimiser does not
// test.
OptimisedSettingValues ResultRowValues(int16_t indicatorId, const std::string& label, const std::string& fixed1Text,
                                       const std::string& fixed2Text, int16_t maType);

struct OptimisationKey {
    std::string Symbol; // stored trimmed and in upper case
    std::string Market; // likewise
    float Period = 1;
    int16_t IndicatorId = 0;
};

enum class SaveOutcome {
    Saved,
    NoDatabase, // Optimisation.mdb is missing: nothing is written, nothing said
    Failed,     // the table could not be written; the record is as it was
};
inline constexpr const char* kValueSavedMessage = "The Indicator value has been saved.";
inline constexpr const char* kValueSavedTitle = "Saved Indicator Value";
inline constexpr const char* kSaveFailedMessage = "Error updating the Optimisation database.";
inline constexpr const char* kSaveFailedTitle = "Data Base Error";

// Adds the key's record or, when it exists, replaces its six values.
SaveOutcome SaveOptimisedValues(const OptimisationKey& key, const OptimisedSettingValues& values);

struct SavedOptimisation {
    int32_t ID = 0;
    std::string Symbol;
    std::string Market;
    float Period = 0;
    int16_t IndicatorId = 0;
    float Value0 = 0;
    float Value1 = 0;
    float Value2 = 0;
};
// Every stored record, ordered by code; nullopt when the database is
// missing.
std::optional<std::vector<SavedOptimisation>> ListSavedOptimisations();
// The saved-values list's eight cells of a record: code, period text,
// indicator name, the first three values, market and ID.
std::array<std::string, 8> SavedOptimisationCells(const SavedOptimisation& record);
// "Daily", "Weekly" or "Monthly".
std::string PeriodText(float period);

// The delete question of a listed row.
std::string DeleteQuestion(const std::string& symbol, const std::string& periodText);
inline constexpr const char* kDeleteTitle = "Delete Symbol";
// Deletes the record of that ID; false when there is none or the database
// is missing.
bool DeleteSavedOptimisation(int32_t id);

} // namespace TradingSignals
