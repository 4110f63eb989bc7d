#pragma once
// The optimiser's test run: one indicator of a chart computed over a range
// of its settings (or pairs of settings for the two-line indicators), each
// setting turned into signals by the indicator's generator and valued on the
// closing prices, one tally per test. The run works on its own copy of the
// chart's bars, slots, values and signal table, so the chart it was started
// on is read and never changed. The results' grid texts, with the Result
// Grade, are made here too, so the window only shows them.

#include <common/DataRecords.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace TradingSignals {

inline constexpr int32_t kMaxOptimisationTests = 5000;

// What the optimiser window hands the run.
struct OptimisationSettings {
    int16_t IndicatorId = 0; // below 1: nothing is run
    int16_t MAType = 0;      // 0 simple, 1 exponential, 2 weighted
    float Start = 0;         // the tested range
    float End = 0;
    float Fixed1 = 0;        // "Indicator Value 1"
    float Fixed2 = 0;        // "Indicator Value 2"
    bool Short = false;
    int32_t Units = 1;       // 1 points/dollars, 100 cents; below 1 counts as 1
    bool CloseLastTrade = false;
};

// The tally of one test.
struct OptimiserResult {
    std::string Label; // "14", "0.02" or "12/26"
    int32_t EntryCount = 0;
    int32_t ExitCount = 0;
    float LastProfit = 0;
    float PointsWon = 0;
    float PointsLost = 0;
    float TotalProfit = 0;
    int32_t Wins = 0;   // profit 0 or more
    int32_t Losses = 0;
    float LargestProfit = 0;
    float LargestLoss = 0; // 0 or negative
    int32_t LongestTrade = 0;
    int32_t ShortestTrade = 999999;
    int32_t TotalDays = 0;
};

enum class OptimisationFailure {
    None = 0,
    TooManyPairs = 1,
    TooManyTests = 2,
    InsufficientData = 3,
    Unknown = 4,
};
inline constexpr const char* kTestResultsTitle = "Test Results";
// The message of a failure (empty for None).
const char* OptimisationFailureMessage(OptimisationFailure failure);

struct OptimisationOutcome {
    bool Ran = false; // false: no indicator was chosen, nothing happened
    OptimisationFailure Failure = OptimisationFailure::None;
    bool Stopped = false; // the caller asked to stop; Results holds the tests done
    std::vector<OptimiserResult> Results; // in test order
};

// Called after every test, with pending events let through by the caller;
// answers true to stop the run.
using BetweenTests = std::function<bool()>;

// Runs the tests over bars 1 to header.LoadedBars (bars[0] unused).
OptimisationOutcome RunOptimisation(std::span<const PriceBar> bars, const ChartHeader& header,
                                    const OptimisationSettings& settings, const BetweenTests& betweenTests = {});

// Whether an indicator is tested over pairs of values (labels "v/w").
bool IsPairTest(int16_t indicatorId);

// The results grid: column 0 the label, 1 to 15 the statistics, 16 the
// hidden test-order key.
inline constexpr int kResultColumns = 17;
inline constexpr int kSortKeyColumn = 16;
using ResultRow = std::array<std::string, kResultColumns>;
// Row 0's headings (column 0 has none).
const ResultRow& ResultHeadings();
// The grid texts of a result shown in row rowNumber.
ResultRow ResultRowText(const OptimiserResult& result, int32_t rowNumber);
// The Result Grade (before it is shown x 100) from the shown texts' figures.
float ResultGrade(const OptimiserResult& result, float profitPerUnitTime);

} // namespace TradingSignals
