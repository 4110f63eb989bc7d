#pragma once
// The optimiser's stored values in use: when an indicator is plotted on a
// chart of the instrument, market and period the user optimised it for, the
// stored values stand in the indicator's settings record while it is set up
// and calculated, and the user's own go back right after.

#include <common/DataRecords.h>

#include <array>
#include <cstdint>

namespace TradingSignals {

struct OptimiserSwitches {
    // The main window's optimiser button turns it over; on at start-up.
    bool UseOptimiserValues = true;
    // Off while the optimiser window plots one of its own result rows.
    bool StoredValuesAllowed = true;
};
OptimiserSwitches& optimiserSwitches();

// Whether stored values are looked up at all now.
bool OptimisedValuesWanted();

// Looks up the stored row of indicator `id` for the header's code, market
// (both upper-cased and trimmed) and period (whole days). When one is found
// the indicator's settings take its values (which ones depends on the
// indicator), its own six values are kept aside, and the result is true;
// otherwise, or when the optimisation database does not open, nothing
// changes and the result is false.
bool ApplyOptimisedValues(int16_t id, const ChartHeader& header);
// Puts the values kept aside back into indicator `id`'s settings.
void RestoreIndicatorValues(int16_t id);

} // namespace TradingSignals
