#pragma once
// The set-up routines of the indicators: each fills the plot slots of its
// indicator's group from IndColumn on, from the settings records of the
// indicator's ids, before the chart window runs the calculation. The chart
// window's SetupIndicator finds the routine of an id through
// FindSetupRoutine.

#include <indicatorsettings/PlotSlots.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Studies measured in prices, set up on the chart's price scale: the Gann
// swing chart (35, in its record's area), the ATR stops (74, 75) and the
// linear regression indicator (41), always over the price pane, the range
// indicators (rising 42-44, falling 45-47: centre line and two bands) and
// the World Wide Oscillator with its trigger (56, 57), in their record's
// area.
SetupResult SetupGannSwingChart(SetupContext& chart, int16_t id = 35);
SetupResult SetupATRStopLong(SetupContext& chart, int16_t id = 74);
SetupResult SetupATRStopShort(SetupContext& chart, int16_t id = 75);
SetupResult SetupLinearRegression(SetupContext& chart, int16_t id = 41);
SetupResult SetupRangeIndicatorRising(SetupContext& chart, int16_t id = 42);
SetupResult SetupRangeIndicatorFalling(SetupContext& chart, int16_t id = 45);
SetupResult SetupWorldWideOscillator(SetupContext& chart, int16_t id = 56);

// The biorhythms (51-54): asks for the start date ("DD-MM-YYYY") through
// the input box, stores its day number in record 51's Value1 and the head
// slot, and refuses an answer that is no date with BiorhythmRefusal's
// message (Refused) before anything changes, the start date as it was.
SetupResult SetupBiorhythms(SetupContext& chart, int16_t id = 51);
// The day number a biorhythm answer names, the start date or the birth
// date, read as every typed date is (DateFunctions::ParseDateText, day,
// month and year in that order): a day the calendar lacks ("31-13-2007",
// "30-02-2008", "31/02/2023") is no date, never another day. nullopt when
// the answer is no date.
std::optional<int32_t> BiorhythmDay(std::string_view answer);
// Why an answer is refused: the format message for an empty one (a
// cancelled box), else that the answer, quoted, is not a date and the form
// it must take ("DD-MM-YYYY" for the start date, "DD/MM/YYYY" for the
// birth date).
std::string BiorhythmRefusal(std::string_view answer, std::string_view form = "DD-MM-YYYY");
inline constexpr const char* kBiorhythmPrompt = "Enter a start date in the format of: 'DD-MM-YYYY'";
inline constexpr const char* kBiorhythmTitle = "Start Date";
inline constexpr const char* kBiorhythmProposal = "02-11-2007";
inline constexpr const char* kBiorhythmFormatMessage =
    "Error in the date format. Must be in the form of 'DD-MM-YYYY'";
inline constexpr const char* kBiorhythmFormatTitle = "Input Error";

// Oscillators of the indicator window: TRIX with its dotted trigger (64,
// 65), the force index (66, on the price scale at set-up), the Coppock
// oscillator (78) and its histogram (79; the id passed chooses the form and
// the record, whose empty period becomes 14), the relative strength
// comparison (85), the confidence indicator (86), the smoothed rate of
// change (88) and the subscription lines (76, 77, which carry no settings).
SetupResult SetupTRIX(SetupContext& chart, int16_t id = 64);
SetupResult SetupForceIndex(SetupContext& chart, int16_t id = 66);
SetupResult SetupCoppock(SetupContext& chart, int16_t id);
SetupResult SetupRelativeStrengthComparison(SetupContext& chart, int16_t id = 85);
SetupResult SetupConfidenceIndicator(SetupContext& chart, int16_t id = 86);
SetupResult SetupSmoothedROC(SetupContext& chart, int16_t id = 88);
SetupResult SetupSubscriptionIndicators(SetupContext& chart, int16_t id = 76);

// Histograms with a scale of their own: the Elder ray lines (67, 68), bound
// to the histogram window (their record's DisplayArea becomes 2 first,
// whether or not they are placed), the big money index (83) and barometer
// (84) and parity (89).
SetupResult SetupElderRayBullish(SetupContext& chart, int16_t id = 67);
SetupResult SetupElderRayBearish(SetupContext& chart, int16_t id = 68);
SetupResult SetupBigMoneyIndex(SetupContext& chart, int16_t id = 83);
SetupResult SetupBigMoneyBarometer(SetupContext& chart, int16_t id = 84);
SetupResult SetupParity(SetupContext& chart, int16_t id = 89);

// Lines over the price chart on its scale: the linear-regression crossover
// (70, 71) and the short wealth accumulator (91, 92), which repair an empty
// record (10/1/30 and 42/1/71, two lines) and put the second period on line
// 2; the Hull moving average (80); the profit taker (81) and volatility
// trailing stop (82) in their record's area; the wealth accumulator (87),
// always 28/1 in the price pane; the tram lines (93, 94).
SetupResult SetupLinearRegressionCrossover(SetupContext& chart, int16_t id = 70);
SetupResult SetupHullMovingAverage(SetupContext& chart, int16_t id = 80);
SetupResult SetupProfitTaker(SetupContext& chart, int16_t id = 81);
SetupResult SetupVolatilityTrailingStop(SetupContext& chart, int16_t id = 82);
SetupResult SetupWealthAccumulator(SetupContext& chart, int16_t id = 87);
SetupResult SetupWealthAccumulatorShort(SetupContext& chart, int16_t id = 91);
SetupResult SetupTramLines(SetupContext& chart, int16_t id = 93);

} // namespace IndicatorSettings
