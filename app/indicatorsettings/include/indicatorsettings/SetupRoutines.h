#pragma once
// The set-up routines of the indicators: each fills the plot slots of its
// indicator's group from IndColumn on, from the settings records of the
// indicator's ids, before the chart window runs the calculation. The chart
// window's SetupIndicator finds the routine of an id through
// FindSetupRoutine.

#include <indicatorsettings/PlotSlots.h>

#include <cstdint>

namespace IndicatorSettings {

// Every routine takes the chart it fills and the id it was asked for (the
// moving averages and the Coppock forms share a routine between ids; a
// routine of one indicator ignores it).
using SetupRoutine = SetupResult (*)(SetupContext& chart, int16_t id);

// The set-up routine of an indicator's first id; null for an id without one.
SetupRoutine FindSetupRoutine(int id);

// The relative strength index (id 1): one line, label "RSI(" period ")".
SetupResult SetupRSI(SetupContext& chart, int16_t id = 1);
// The stochastics, fast (ids 2 and 3) and slow (ids 4 and 5): the %K line and
// its trigger. The slow form first marks its settings record (Value4 -1),
// which tells the calculation to smooth; the fast form's head slot keeps
// Value4 0.
SetupResult SetupStochasticFast(SetupContext& chart, int16_t id = 2);
SetupResult SetupStochasticSlow(SetupContext& chart, int16_t id = 4);

} // namespace IndicatorSettings
