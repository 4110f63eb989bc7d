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

// Lines over the price pane that follow its scale. The moving averages (ids
// 6, 38, 39, 40: the id passed chooses the record), the multiple moving
// average (25) and the crossover (62) are drawn in the price pane whatever
// their record says, so the layer they take is one of that pane's; the
// bands (10, 13) and the parabolic SAR (21) in their record's area. The
// crossover repairs an empty record (periods 5 and 30, two lines) first.
SetupResult SetupMovingAverage(SetupContext& chart, int16_t id);
SetupResult SetupBollingerBands(SetupContext& chart, int16_t id = 10);
SetupResult SetupTradingBands(SetupContext& chart, int16_t id = 13);
SetupResult SetupParabolicSAR(SetupContext& chart, int16_t id = 21);
SetupResult SetupMultipleMovingAverage(SetupContext& chart, int16_t id = 25);
SetupResult SetupMovingAverageCrossover(SetupContext& chart, int16_t id = 62);

// MACD with its dotted trigger (7, 8), the MACD histogram (9), the price
// oscillator (29) and its histogram (30).
SetupResult SetupMACD(SetupContext& chart, int16_t id = 7);
SetupResult SetupMACDHistogram(SetupContext& chart, int16_t id = 9);
SetupResult SetupPriceOscillator(SetupContext& chart, int16_t id = 29);
SetupResult SetupPriceOscillatorHistogram(SetupContext& chart, int16_t id = 30);

// One-line oscillators: directional movement plus (16, Value2 0) and minus
// (17, Value2 1), DX (18), ADX (19), ADXR (20), the diverging momentum
// oscillator (22), the money flow index (24, with its levels) and momentum
// (27, one level at 10000).
SetupResult SetupDirectionalMovementPlus(SetupContext& chart, int16_t id = 16);
SetupResult SetupDirectionalMovementMinus(SetupContext& chart, int16_t id = 17);
SetupResult SetupDirectionalIndex(SetupContext& chart, int16_t id = 18);
SetupResult SetupADX(SetupContext& chart, int16_t id = 19);
SetupResult SetupADXR(SetupContext& chart, int16_t id = 20);
SetupResult SetupDivergingMomentum(SetupContext& chart, int16_t id = 22);
SetupResult SetupMoneyFlowIndex(SetupContext& chart, int16_t id = 24);
SetupResult SetupMomentum(SetupContext& chart, int16_t id = 27);

// Volume: the moving average of volume, always over the volume pane and its
// scale (23), on-balance volume (28) and its smoothed form (72, 73).
SetupResult SetupVolumeMovingAverage(SetupContext& chart, int16_t id = 23);
SetupResult SetupOnBalanceVolume(SetupContext& chart, int16_t id = 28);
SetupResult SetupSmoothedOBV(SetupContext& chart, int16_t id = 72);

// Single-line oscillators and histograms: % price volume (31), rate of
// change (32), annual rate of return (61), swing index (33, which stores
// Value2 0 in its record) and accumulation swing index (34, Value2 1),
// Williams %R (36), average true range (37), CCI (50), accumulation /
// distribution (55), and the histograms of transactions (48, 49) and of the
// World Wide Oscillator (58).
SetupResult SetupPercentPriceVolume(SetupContext& chart, int16_t id = 31);
SetupResult SetupRateOfChange(SetupContext& chart, int16_t id = 32);
SetupResult SetupRateOfReturn(SetupContext& chart, int16_t id = 61);
SetupResult SetupSwingIndex(SetupContext& chart, int16_t id = 33);
SetupResult SetupAccumulationSwingIndex(SetupContext& chart, int16_t id = 34);
SetupResult SetupWilliamsR(SetupContext& chart, int16_t id = 36);
SetupResult SetupAverageTrueRange(SetupContext& chart, int16_t id = 37);
SetupResult SetupCCI(SetupContext& chart, int16_t id = 50);
SetupResult SetupAccumulationDistribution(SetupContext& chart, int16_t id = 55);
SetupResult SetupVolumeOfTransactions(SetupContext& chart, int16_t id = 48);
SetupResult SetupVOTHistogram(SetupContext& chart, int16_t id = 49);
SetupResult SetupWWOHistogram(SetupContext& chart, int16_t id = 58);

} // namespace IndicatorSettings
