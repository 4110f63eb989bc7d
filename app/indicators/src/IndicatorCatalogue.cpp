/*
 * Holds the constant table of chart indicators and the four calls that read it. Each entry joins
 * an id and display name, a pane, a mask of the bar fields it reads, the line numbers it draws,
 * its editable settings with ranges and defaults, a calculate routine and a first-valid-bar
 * routine. An entry may also carry a routine that derives its later lines' settings from the head
 * and a routine that reads chart sources beyond the bars. A caller finds an entry by id, lets it
 * derive line settings, calculates it, and asks where its lines start. Several entries share one
 * routine and differ only in a setting fixed by equal minimum, maximum and default, or in their
 * line numbers.
 */
#include "CalcEngine.h"

#include <indicators/IndicatorCatalogue.h>

#include <algorithm>
#include <array>

namespace indicators {
namespace {

using namespace CalculateInds;
using namespace Internal;

// Input masks: each entry ORs together the bar fields its routine reads. These four name the
// common combinations, and rarer ones such as InputOpen | HighLowClose | InputVolume are built
// inside the entry.
constexpr unsigned Close = InputClose;
constexpr unsigned HighLowClose = InputHigh | InputLow | InputClose;
constexpr unsigned CloseVolume = InputClose | InputVolume;
constexpr unsigned HighLow = InputHigh | InputLow;

// Ranges shared by many settings: a period runs over at most a year of
// daily bars, an average type is simple, exponential or weighted, a shift
// moves a line by up to 50 bars either way.
constexpr float MaxPeriod = 250;
// The positional fields are setting number, label, minimum, maximum, default and step, and field n
// fills the slot's Valuen. So period(1, 14) allows whole periods 1..250 starting at 14. Bollinger,
// regression, range and World Wide Oscillator pass a minimum of 2.
constexpr IndicatorParameter period(int field, float defaultValue, float minimum = 1)
{
    return {field, "period", minimum, MaxPeriod, defaultValue, 1};
}
// With the default maximum of 2 the setting offers 0, 1 and 2. Moving averages, crossovers and
// bands pass 3 to allow one more value, and the smoothed on balance volume and big money index
// pass 1 to allow only two.
constexpr IndicatorParameter averageType(int field, float defaultValue, float maximum = 2)
{
    return {field, "average type", 0, maximum, defaultValue, 1};
}
// Every caller in this table passes field 6, so Value6 holds the shift, starting at 0 so that a
// new line is unshifted.
constexpr IndicatorParameter shift(int field)
{
    return {field, "shift", -50, 50, 0, 1};
}

// Line numbers an entry draws, one per line. In each array the first number equals the id of the
// entry that uses it, and a multi-line entry takes the ids after its own. That accounts for gaps
// in the catalogue such as Bollinger at 10 followed by Trading Bands at 13.
constexpr std::array<int16_t, 1> rsiLines{1};
constexpr std::array<int16_t, 2> fastStochasticLines{2, 3};
constexpr std::array<int16_t, 2> slowStochasticLines{4, 5};
constexpr std::array<int16_t, 1> ma1Lines{6};
constexpr std::array<int16_t, 1> ma2Lines{38};
constexpr std::array<int16_t, 1> ma3Lines{39};
constexpr std::array<int16_t, 1> ma4Lines{40};
constexpr std::array<int16_t, 2> macdLines{7, 8};
constexpr std::array<int16_t, 1> macdHistogramLines{9};
constexpr std::array<int16_t, 1> dmoLines{22};
constexpr std::array<int16_t, 1> volumeAverageLines{23};
constexpr std::array<int16_t, 1> mfiLines{24};
constexpr std::array<int16_t, 1> momentumLines{27};
constexpr std::array<int16_t, 1> obvLines{28};
constexpr std::array<int16_t, 1> poLines{29};
constexpr std::array<int16_t, 1> poHistogramLines{30};
constexpr std::array<int16_t, 1> ppvLines{31};
constexpr std::array<int16_t, 1> rocLines{32};
constexpr std::array<int16_t, 1> williamsLines{36};
constexpr std::array<int16_t, 1> atrLines{37};
constexpr std::array<int16_t, 2> crossoverLines{62, 63};
constexpr std::array<int16_t, 2> sobvLines{72, 73};
constexpr std::array<int16_t, 1> atrStopLongLines{74};
constexpr std::array<int16_t, 1> atrStopShortLines{75};
constexpr std::array<int16_t, 1> srocLines{88};
constexpr std::array<int16_t, 3> bollingerLines{10, 11, 12};
constexpr std::array<int16_t, 3> tradingBandLines{13, 14, 15};
// The plus and minus lines are separate entries over one routine. directionalMovement tests the
// head's IndicatorId against 16 and 17 to draw its line rather than fill work rows for an index
// above it.
constexpr std::array<int16_t, 1> dmPlusLines{16};
constexpr std::array<int16_t, 1> dmMinusLines{17};
constexpr std::array<int16_t, 1> dxLines{18};
constexpr std::array<int16_t, 1> adxLines{19};
// The rating shares adxParameters with the index. CalculateADXR runs CalculateADX, which runs
// CalculateDM, so one period n drives all three and the rating begins at bar 3n - 1.
constexpr std::array<int16_t, 1> adxrLines{20};
constexpr std::array<int16_t, 1> sarLines{21};
// Twelve lines all drawn under number 25. deriveLineSettings hands these twelve slots to the
// entry's line-settings routine.
constexpr std::array<int16_t, 12> mmaLines{25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25};
constexpr std::array<int16_t, 1> swingLines{33};
constexpr std::array<int16_t, 1> accumulatedSwingLines{34};
constexpr std::array<int16_t, 1> regressionLines{41};
constexpr std::array<int16_t, 3> risingRangeLines{42, 43, 44};
constexpr std::array<int16_t, 3> fallingRangeLines{45, 46, 47};
constexpr std::array<int16_t, 1> votLines{48};
constexpr std::array<int16_t, 1> vothLines{49};
constexpr std::array<int16_t, 1> cciLines{50};
constexpr std::array<int16_t, 4> biorhythmLines{51, 52, 53, 54};
constexpr std::array<int16_t, 1> adLines{55};
constexpr std::array<int16_t, 2> wwoLines{56, 57};
constexpr std::array<int16_t, 1> wwoHistogramLines{58};
constexpr std::array<int16_t, 2> trixLines{64, 65};
constexpr std::array<int16_t, 1> forceLines{66};
constexpr std::array<int16_t, 1> bullLines{67};
constexpr std::array<int16_t, 1> bearLines{68};
constexpr std::array<int16_t, 2> lrxLines{70, 71};
constexpr std::array<int16_t, 1> coppockLines{78};
constexpr std::array<int16_t, 1> coppockHistogramLines{79};
constexpr std::array<int16_t, 1> hullLines{80};
constexpr std::array<int16_t, 1> profitTakerLines{81};
constexpr std::array<int16_t, 1> trailingStopLines{82};
constexpr std::array<int16_t, 2> wealthShortLines{91, 92};
constexpr std::array<int16_t, 1> gannLines{35};
constexpr std::array<int16_t, 1> rorLines{61};
constexpr std::array<int16_t, 2> kestrelLines{76, 77};
constexpr std::array<int16_t, 1> bigMoneyLines{83};
constexpr std::array<int16_t, 1> barometerLines{84};
constexpr std::array<int16_t, 1> rscLines{85};
constexpr std::array<int16_t, 1> confidenceLines{86};
constexpr std::array<int16_t, 1> wealthLines{87};
constexpr std::array<int16_t, 1> parityLines{89};
constexpr std::array<int16_t, 2> tramLines{93, 94};

// One setting: Value1, the period, defaulting to 14.
constexpr std::array rsiParameters{period(1, 14)};
// The fast and slow forms differ only in the form their set-up fixes: the
// slow stochastic's Value4 is -1.
constexpr IndicatorParameter smoothingPeriod{2, "smoothing period", 1, MaxPeriod, 5, 1};
constexpr IndicatorParameter stochasticTrigger{3, "trigger period", 1, MaxPeriod, 3, 1};
// The form is fixed by giving field 4 the same minimum, maximum and default (0 here, -1 in the
// slow form), so CalculateSTO can serve both entries. Field 5 picks an average type, defaulting to
// 0.
constexpr std::array fastStochasticParameters{period(1, 10), smoothingPeriod, stochasticTrigger,
                                              IndicatorParameter{4, "slow form", 0, 0, 0, 1}, averageType(5, 0)};
constexpr std::array slowStochasticParameters{period(1, 10), smoothingPeriod, stochasticTrigger,
                                              IndicatorParameter{4, "slow form", -1, -1, -1, 1}, averageType(5, 0)};
// The average type here runs to 3. Moving averages 3 and 4 add a price selector on field 5 (0..4),
// which is why their entries read open, high, low, close and volume while 1 and 2 read only close
// and volume.
constexpr std::array ma1Parameters{period(1, 21), averageType(2, 1, 3), shift(6)};
constexpr std::array ma2Parameters{period(1, 10), averageType(2, 1, 3), shift(6)};
constexpr std::array ma3Parameters{period(1, 15), averageType(2, 1, 3),
                                   IndicatorParameter{5, "price", 0, 4, 0, 1}, shift(6)};
constexpr std::array ma4Parameters{period(1, 25), averageType(2, 1, 3),
                                   IndicatorParameter{5, "price", 0, 4, 0, 1}, shift(6)};
// MACD and its histogram share these three periods and CalculateMACD. The defaults are a short
// period of 12, a long period of 26 and a trigger of 9.
constexpr std::array macdParameters{IndicatorParameter{1, "short period", 1, MaxPeriod, 12, 1},
                                    IndicatorParameter{2, "long period", 1, MaxPeriod, 26, 1},
                                    IndicatorParameter{3, "trigger period", 1, MaxPeriod, 9, 1}};
constexpr std::array dmoParameters{period(1, 8)};
constexpr std::array volumeAverageParameters{period(1, 21), averageType(2, 0), shift(6)};
constexpr std::array mfiParameters{period(1, 14)};
constexpr std::array momentumParameters{period(1, 14)};
// The price oscillator and its histogram share these. The long period sits on field 3, after the
// average type on field 2.
constexpr std::array poParameters{IndicatorParameter{1, "short period", 1, MaxPeriod, 10, 1}, averageType(2, 0),
                                  IndicatorParameter{3, "long period", 1, MaxPeriod, 21, 1}};
constexpr std::array rocParameters{period(1, 9)};
constexpr std::array williamsParameters{period(1, 14)};
constexpr std::array atrParameters{period(1, 14)};
// The short period and average type belong to the head. longerLineSettings gives the second line
// the long period and the same average type, and field 6 shifts the long line alone.
constexpr std::array crossoverParameters{IndicatorParameter{1, "short period", 1, MaxPeriod, 5, 1},
                                         averageType(2, 0, 3),
                                         IndicatorParameter{3, "long period", 1, MaxPeriod, 30, 1},
                                         IndicatorParameter{6, "long line shift", -50, 50, 0, 1}};
// Maximum and default are both 1, so only the first two average types are offered and the second
// is the default.
constexpr std::array sobvParameters{period(1, 21), averageType(2, 1, 1)};
// Multiples run from 0.1 to 10 in tenths, starting at 2.5. The window defaults to 10 bars and the
// volatility kind is 0 or 1.
constexpr IndicatorParameter stopMultiple{2, "multiple", 0.1f, 10, 2.5f, 0.1f};
constexpr IndicatorParameter stopWindow{4, "window", 1, MaxPeriod, 10, 1};
constexpr IndicatorParameter stopVolatility{5, "volatility kind", 0, 1, 0, 1};
// The long and short stops share CalculateATRStop and differ only in field 3, fixed at -1 for the
// long side and 0 for the short.
constexpr std::array atrStopLongParameters{period(1, 5), stopMultiple,
                                           IndicatorParameter{3, "long side", -1, -1, -1, 1}, stopWindow,
                                           stopVolatility};
constexpr std::array atrStopShortParameters{period(1, 5), stopMultiple,
                                            IndicatorParameter{3, "long side", 0, 0, 0, 1}, stopWindow,
                                            stopVolatility};
// Both fields are whole periods: the lag defaults to 21 and the average period to 13.
constexpr std::array srocParameters{IndicatorParameter{1, "lag", 1, MaxPeriod, 21, 1},
                                    IndicatorParameter{2, "average period", 1, MaxPeriod, 13, 1}};
// The upper and lower multiples run from 0 to 5 in tenths, with defaults of 2 above and 1 below.
constexpr std::array bollingerParameters{period(1, 21, 2), averageType(2, 0, 3),
                                         IndicatorParameter{3, "upper multiple", 0, 5, 2, 0.1f},
                                         IndicatorParameter{4, "lower multiple", 0, 5, 1, 0.1f}, shift(6)};
// The band distances run from 0 to 50 per cent in halves, both defaulting to 8.
constexpr std::array tradingBandParameters{period(1, 15), averageType(2, 0, 3),
                                           IndicatorParameter{3, "upper per cent", 0, 50, 8, 0.5f},
                                           IndicatorParameter{4, "lower per cent", 0, 50, 8, 0.5f}, shift(6)};
// The plus and minus lines differ only in the line selector their set-up
// fixes.
constexpr std::array dmPlusParameters{period(1, 10), IndicatorParameter{2, "minus line", 0, 0, 0, 1}};
// Field 2 is fixed at 1 here and at 0 for the plus line. directionalMovement reads it as negative
// = Value2 != 0 to choose which of its two ratios it stores.
constexpr std::array dmMinusParameters{period(1, 10), IndicatorParameter{2, "minus line", 1, 1, 1, 1}};
constexpr std::array dxParameters{period(1, 10)};
// The index and its rating default to a period of 14, where the lines and the plain index default
// to 10.
constexpr std::array adxParameters{period(1, 14)};
constexpr std::array sarParameters{IndicatorParameter{1, "step", 0.01f, 0.1f, 0.02f, 0.01f},
                                   IndicatorParameter{2, "limit", 0.1f, 0.5f, 0.2f, 0.05f}};
// The twelve periods come from one of two fixed sets (Value5 not 0: the
// first).
constexpr std::array multipleAverageParameters{averageType(2, 1, 3), IndicatorParameter{5, "period set", 0, 1, 0, 1}};
// The limit move runs from 1 to 50, starting at 3, and both swing entries share it.
constexpr IndicatorParameter limitMove{1, "limit move", 1, 50, 3, 1};
// The swing index and its accumulated form share CalculateSwingIndex and differ only in field 2,
// fixed at 0 here and at 1 in the accumulated form.
constexpr std::array swingParameters{limitMove, IndicatorParameter{2, "accumulate", 0, 0, 0, 1}};
constexpr std::array accumulatedSwingParameters{limitMove, IndicatorParameter{2, "accumulate", 1, 1, 1, 1}};
// Degree 1..6, starting at 1. It sits on field 2 in each of the six parameter lists that use it,
// including the rate of return list, where it is the only setting.
constexpr IndicatorParameter degree{2, "degree", 1, 6, 1, 1};
constexpr std::array regressionParameters{period(1, 14, 2), degree, shift(6)};
constexpr std::array rangeParameters{period(1, 13, 2)};
constexpr std::array cciParameters{period(1, 5)};
constexpr std::array biorhythmParameters{IndicatorParameter{1, "start date", 1, 73050, 19190, 1}};
// The trigger delay runs from 1 to 50, starting at 3. The oscillator and its histogram share this
// list but each has its own routine.
constexpr std::array wwoParameters{period(1, 13, 2), degree, IndicatorParameter{3, "trigger delay", 1, 50, 3, 1}};
constexpr std::array trixParameters{period(1, 13), averageType(2, 1),
                                    IndicatorParameter{3, "trigger period", 1, MaxPeriod, 9, 1}};
constexpr std::array forceParameters{period(1, 13), averageType(2, 1), shift(6)};
// Both periods start at 2. longerLineSettings copies the long period (field 3) into the second
// line's Value1 and the degree (field 2) into its Value2.
constexpr std::array regressionCrossoverParameters{IndicatorParameter{1, "short period", 2, MaxPeriod, 10, 1},
                                                   degree,
                                                   IndicatorParameter{3, "long period", 2, MaxPeriod, 30, 1}};
// The same layout as the regression crossover, with defaults of 42 and 72 that it also passes to
// the second line through longerLineSettings.
constexpr std::array wealthShortParameters{IndicatorParameter{1, "short period", 2, MaxPeriod, 42, 1}, degree,
                                           IndicatorParameter{3, "long period", 2, MaxPeriod, 72, 1}};
constexpr std::array hullParameters{period(1, 20)};
// The ATR period and the averaging period are separate settings, followed by an average type on
// field 3 and a multiple of 0.5..5 in tenths.
constexpr std::array profitTakerParameters{IndicatorParameter{1, "ATR period", 1, MaxPeriod, 10, 1},
                                           IndicatorParameter{2, "average period", 1, MaxPeriod, 13, 1},
                                           averageType(3, 1), IndicatorParameter{4, "multiple", 0.5f, 5, 2, 0.1f}};
// The look-back defaults to 15 bars and the multiple to 2.
constexpr std::array trailingStopParameters{IndicatorParameter{1, "ATR period", 1, MaxPeriod, 10, 1},
                                            IndicatorParameter{2, "multiple", 0.5f, 5, 2, 0.1f},
                                            IndicatorParameter{3, "look-back", 1, MaxPeriod, 15, 1}};

// The block size runs from 1 to 50 and the price mode from 0 to 2.
constexpr std::array gannParameters{IndicatorParameter{1, "block size", 1, 50, 3, 1},
                                    IndicatorParameter{2, "price mode", 0, 2, 0, 1}};
constexpr std::array rorParameters{degree};
// The periods have narrow ranges of their own, 10..30 and 50..150. The transaction period defaults
// to its maximum of 150.
constexpr std::array bigMoneyParameters{IndicatorParameter{1, "volume period", 10, 30, 20, 1}, averageType(2, 0, 1),
                                        IndicatorParameter{3, "transaction period", 50, 150, 150, 1}};
// A period of 28 by default, with the wider average type range of 0..3.
constexpr std::array wealthParameters{period(1, 28), averageType(2, 1, 3)};
// The factory leaves the tram lines' degree at 0, which fits a straight line
// like 1.
constexpr std::array tramParameters{IndicatorParameter{2, "degree", 0, 6, 0, 1}, shift(6)};

// The rows that read more than the bars take the chart's last date from
// its last bar, as the chart passes it.
int32_t lastBarDay(const BarView& bars, std::span<IndicatorSlot> slots, int index)
{
    // day is written only if the lambda runs to its end. If dateAt or roundedDay does not return,
    // it keeps 0 and the sourced routine receives day 0.
    int32_t day = 0;
    trap([&] {
        // The head slot's LastBar names the bar, so the date is that of the last bar the indicator
        // covers.
        day = roundedDay(dateAt(bars, slotAt(slots, index).LastBar));
        return true;
    });
    return day;
}

// When the chart gives no files the row returns false without calculating from the bars.
bool gannFromSources(const ChartSources& sources, const BarView& bars, IndicatorValues& values,
                     std::span<IndicatorSlot> slots, int index)
{
    // Success here means a result above 0; 0 or a negative result counts as failure.
    return sources.files
           && CalculateGannSwingChart(*sources.files, sources.symbol, values, slots, index, sources.chartPeriod,
                                      lastBarDay(bars, slots, index))
                  > 0;
}

bool rorFromSources(const ChartSources& sources, const BarView& bars, IndicatorValues& values,
                    std::span<IndicatorSlot> slots, int index)
{
    // Unlike gann and big money, this routine also takes the bars and needs no last date.
    return sources.files && CalculateROR(*sources.files, sources.symbol, bars, values, slots, index);
}

bool kestrelFromSources(const ChartSources& sources, const BarView& bars, IndicatorValues& values,
                        std::span<IndicatorSlot> slots, int index)
{
    return sources.files && CalculateKestrelIndicator(*sources.files, sources.symbol, bars, values, slots, index);
}

bool bigMoneyFromSources(const ChartSources& sources, const BarView& bars, IndicatorValues& values,
                         std::span<IndicatorSlot> slots, int index)
{
    // This routine's result is converted straight to bool, not compared with 0 as gann's is.
    return sources.files
           && CalculateBigMoneyIndex(*sources.files, sources.symbol, values, slots, index, sources.chartPeriod,
                                     lastBarDay(bars, slots, index));
}

bool rscFromSources(const ChartSources& sources, const BarView& bars, IndicatorValues& values,
                    std::span<IndicatorSlot> slots, int index)
{
    // This is the one sourced row that does not test sources.files. It reads the overlay series
    // passed with the sources instead.
    return CalculateRSC(bars, sources.overlay, values, slots, index);
}

bool parityFromSources(const ChartSources& sources, const BarView&, IndicatorValues& values,
                       std::span<IndicatorSlot> slots, int index)
{
    // Ignores the bars and the chart's symbol: the pair compared is the fixed ParityFirstCode and
    // ParitySecondCode.
    return sources.files && CalculateParity(*sources.files, ParityFirstCode, ParitySecondCode, values, slots, index);
}

// The common shape of a row that needs more: run with nothing more.
template <SourcedRoutine Sourced>
bool withoutSources(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    // Every entry built on this adapter also passes the same routine as its sourced routine. So
    // calculateIndicator never reaches the adapter, and only a direct call to the entry's
    // calculate runs it, with a default-built ChartSources.
    return Sourced(ChartSources{}, bars, values, slots, index);
}

// The crossovers' second line: the head's longer period (Value3) and the
// head's average type or degree (Value2).
void longerLineSettings(std::span<IndicatorSlot> group)
{
    // group[0] is the head. deriveLineSettings passes lineCount() slots, which is two for each of
    // the three entries using this. With the crossover defaults the second line gets Value1 = 30
    // and Value2 = the head's average type, 0.
    IndicatorSlot& second = group[1];
    second.Value1 = group[0].Value3;
    second.Value2 = group[0].Value2;
}

using Area = DisplayArea;

// Ordered by id. The defaults are the factory settings.
const std::array catalogue{
    CatalogueEntry{1, "Relative Strength Index", Area::IndicatorPane, false, Close, rsiLines, rsiParameters,
                   CalculateRSI, rsiFirstBar},
    CatalogueEntry{2, "Stochastic - Fast", Area::IndicatorPane, false, HighLowClose, fastStochasticLines,
                   fastStochasticParameters, CalculateSTO, stochasticFirstBar},
    CatalogueEntry{4, "Stochastic - Slow", Area::IndicatorPane, false, HighLowClose, slowStochasticLines,
                   slowStochasticParameters, CalculateSTO, stochasticFirstBar},
    CatalogueEntry{6, "Moving Average 1", Area::PricePane, false, CloseVolume, ma1Lines, ma1Parameters,
                   CalculateMA, maFirstBar},
    CatalogueEntry{7, "MACD", Area::IndicatorPane, false, Close, macdLines, macdParameters, CalculateMACD,
                   macdFirstBar},
    CatalogueEntry{9, "MACD Histogram", Area::HistogramPane, true, Close, macdHistogramLines, macdParameters,
                   CalculateMACD, macdFirstBar},
    CatalogueEntry{10, "Bollinger Bands", Area::PricePane, false, CloseVolume, bollingerLines, bollingerParameters,
                   CalculateBB, bollingerFirstBar},
    CatalogueEntry{13, "Trading Bands", Area::PricePane, false, CloseVolume, tradingBandLines,
                   tradingBandParameters, CalculateTB, tradingBandsFirstBar},
    CatalogueEntry{16, "(+)Directional Movement", Area::IndicatorPane, false, HighLowClose, dmPlusLines,
                   dmPlusParameters, CalculateDM, directionalFirstBar},
    CatalogueEntry{17, "(-)Directional Movement", Area::IndicatorPane, false, HighLowClose, dmMinusLines,
                   dmMinusParameters, CalculateDM, directionalFirstBar},
    CatalogueEntry{18, "Directional Index", Area::IndicatorPane, false, HighLowClose, dxLines, dxParameters,
                   CalculateDX, directionalFirstBar},
    CatalogueEntry{19, "Average Directional Index", Area::IndicatorPane, false, HighLowClose, adxLines,
                   adxParameters, CalculateADX, adxFirstBar},
    CatalogueEntry{20, "Average Dir Index Rating", Area::IndicatorPane, false, HighLowClose, adxrLines,
                   adxParameters, CalculateADXR, adxrFirstBar},
    CatalogueEntry{21, "Parabolic Stop and Reverse", Area::PricePane, false, HighLow, sarLines, sarParameters,
                   CalculatePSAR, sarFirstBar, nullptr, true},
    CatalogueEntry{22, "Diverging Momentum Oscillator", Area::IndicatorPane, false, HighLowClose, dmoLines,
                   dmoParameters, CalculateDMO, dmoFirstBar},
    CatalogueEntry{23, "Moving Average of Volume", Area::VolumePane, false, InputVolume, volumeAverageLines,
                   volumeAverageParameters, CalculateMAV, volumeAverageFirstBar},
    CatalogueEntry{24, "Money Flow Index", Area::IndicatorPane, false, HighLowClose | InputVolume, mfiLines,
                   mfiParameters, CalculateMFI, mfiFirstBar},
    CatalogueEntry{25, "Multiple Moving Average", Area::PricePane, false, CloseVolume, mmaLines,
                   multipleAverageParameters, CalculateMMA, multipleAverageFirstBar, Internal::multipleAverageLines},
    CatalogueEntry{27, "Momentum Oscillator", Area::IndicatorPane, false, Close, momentumLines,
                   momentumParameters, CalculateMOM, momentumFirstBar},
    CatalogueEntry{28, "On Balance Volume", Area::IndicatorPane, false, CloseVolume, obvLines, {}, CalculateOBV,
                   obvFirstBar},
    CatalogueEntry{29, "Price Oscillator", Area::IndicatorPane, false, Close, poLines, poParameters, CalculatePO,
                   priceOscillatorFirstBar},
    CatalogueEntry{30, "Price Oscillator Histogram", Area::HistogramPane, true, Close, poHistogramLines,
                   poParameters, CalculatePO, priceOscillatorFirstBar},
    CatalogueEntry{31, "% Price Volume", Area::IndicatorPane, false, CloseVolume, ppvLines, {}, CalculatePPV,
                   obvFirstBar},
    CatalogueEntry{32, "Rate Of Change", Area::IndicatorPane, false, Close, rocLines, rocParameters,
                   CalculateROC, rocFirstBar},
    CatalogueEntry{33, "Swing Index", Area::IndicatorPane, false, InputOpen | HighLowClose, swingLines,
                   swingParameters, CalculateSwingIndex, swingIndexFirstBar},
    CatalogueEntry{34, "Accumulation Swing Index", Area::IndicatorPane, false, InputOpen | HighLowClose,
                   accumulatedSwingLines, accumulatedSwingParameters, CalculateSwingIndex, swingIndexFirstBar},
    CatalogueEntry{35, "Gann Swing Chart", Area::PricePane, false, HighLow | InputDate | InputOtherFiles, gannLines,
                   gannParameters, withoutSources<gannFromSources>, firstBarOne, nullptr, true, gannFromSources},
    CatalogueEntry{36, "Williams %R", Area::IndicatorPane, false, HighLowClose, williamsLines,
                   williamsParameters, CalculateWilliamsR, williamsFirstBar},
    CatalogueEntry{37, "Average True Range", Area::IndicatorPane, false, HighLowClose, atrLines, atrParameters,
                   CalculateATR, atrFirstBar},
    CatalogueEntry{38, "Moving Average 2", Area::PricePane, false, CloseVolume, ma2Lines, ma2Parameters,
                   CalculateMA, maFirstBar},
    CatalogueEntry{39, "Moving Average 3", Area::PricePane, false, InputOpen | HighLowClose | InputVolume,
                   ma3Lines, ma3Parameters, CalculateMA, maFirstBar},
    CatalogueEntry{40, "Moving Average 4", Area::PricePane, false, InputOpen | HighLowClose | InputVolume,
                   ma4Lines, ma4Parameters, CalculateMA, maFirstBar},
    CatalogueEntry{41, "Linear Regression", Area::PricePane, false, Close, regressionLines, regressionParameters,
                   CalculateLRI, regressionFirstBar},
    CatalogueEntry{42, "Range Indicator - Rising", Area::PricePane, false, HighLowClose, risingRangeLines,
                   rangeParameters, CalculateRIR, rangeIndicatorFirstBar},
    CatalogueEntry{45, "Range Indicator - Falling", Area::PricePane, false, HighLowClose, fallingRangeLines,
                   rangeParameters, CalculateRIF, rangeIndicatorFirstBar},
    CatalogueEntry{48, "Volume Of Transactions", Area::HistogramPane, true, InputOpenInterest, votLines, {},
                   CalculateVOT, everyBarFirstBar},
    CatalogueEntry{49, "Volume Of Transactions Histogram", Area::HistogramPane, true, InputOpenInterest,
                   vothLines, {}, CalculateVOTH, everyBarFirstBar},
    CatalogueEntry{50, "Commodity Channel Index", Area::IndicatorPane, false, HighLowClose, cciLines,
                   cciParameters, CalculateCCI, cciFirstBar},
    CatalogueEntry{51, "Biorythms", Area::IndicatorPane, false, InputDate, biorhythmLines, biorhythmParameters,
                   CalculateBiorhythms, everyBarFirstBar},
    CatalogueEntry{55, "Accumulation / Distribution", Area::IndicatorPane, false, HighLowClose | InputVolume,
                   adLines, {}, CalculateAD, everyBarFirstBar},
    CatalogueEntry{56, "World Wide Oscillator", Area::PricePane, false, Close, wwoLines, wwoParameters,
                   CalculateWWO, wwoFirstBar},
    CatalogueEntry{58, "World Wide Oscillator Histogram", Area::HistogramPane, true, Close, wwoHistogramLines,
                   wwoParameters, CalculateWWOHistogram, wwoHistogramFirstBar},
    CatalogueEntry{61, "Rate of Return", Area::IndicatorPane, false, Close | InputDate | InputOtherFiles, rorLines,
                   rorParameters, withoutSources<rorFromSources>, firstBarOne, nullptr, true, rorFromSources},
    CatalogueEntry{62, "Moving Average Cross Over", Area::PricePane, false, CloseVolume, crossoverLines,
                   crossoverParameters, CalculateMACrossover, crossoverFirstBar, longerLineSettings},
    CatalogueEntry{64, "TRIX Oscillator", Area::IndicatorPane, false, Close, trixLines, trixParameters,
                   CalculateTRIX, trixFirstBar},
    CatalogueEntry{66, "Force Index", Area::IndicatorPane, false, CloseVolume, forceLines, forceParameters,
                   CalculateForceIndex, forceIndexFirstBar},
    CatalogueEntry{67, "Elder Ray Bullish", Area::HistogramPane, true, HighLowClose, bullLines, forceParameters,
                   CalculateElderRayBull, elderRayFirstBar},
    CatalogueEntry{68, "Elder Ray Bearish", Area::HistogramPane, true, HighLowClose, bearLines, forceParameters,
                   CalculateElderRayBear, elderRayFirstBar},
    CatalogueEntry{70, "Linear Regression Crossover", Area::PricePane, false, Close, lrxLines,
                   regressionCrossoverParameters, CalculateLRX, regressionCrossoverFirstBar,
                   longerLineSettings},
    CatalogueEntry{72, "Smoothed On Balance Volume", Area::IndicatorPane, false, CloseVolume, sobvLines,
                   sobvParameters, CalculateSOBV, sobvFirstBar},
    CatalogueEntry{74, "Average True Range Stop - Long", Area::PricePane, false, HighLowClose, atrStopLongLines,
                   atrStopLongParameters, CalculateATRStop, atrStopFirstBar},
    CatalogueEntry{75, "Average True Range Stop - Short", Area::PricePane, false, HighLowClose,
                   atrStopShortLines, atrStopShortParameters, CalculateATRStop, atrStopFirstBar},
    CatalogueEntry{76, "Kestrel Indicator", Area::IndicatorPane, false, InputDate | InputOtherFiles, kestrelLines, {},
                   withoutSources<kestrelFromSources>, firstBarOne, nullptr, true, kestrelFromSources},
    CatalogueEntry{78, "Coppock Oscillator", Area::IndicatorPane, false, Close, coppockLines, {}, CalculateCoppock,
                   coppockFirstBar},
    CatalogueEntry{79, "Coppock Oscillator Historgam", Area::HistogramPane, true, Close, coppockHistogramLines, {},
                   CalculateCoppock, coppockFirstBar},
    CatalogueEntry{80, "Hull Moving Average", Area::PricePane, false, Close, hullLines, hullParameters,
                   CalculateHullMA, hullFirstBar},
    CatalogueEntry{81, "Jim Berg Profit Taker", Area::PricePane, false, HighLowClose, profitTakerLines,
                   profitTakerParameters, CalculateProfitTaker, profitTakerFirstBar},
    CatalogueEntry{82, "Jim Berg Trailing Stop", Area::PricePane, false, HighLowClose, trailingStopLines,
                   trailingStopParameters, CalculateVolatilityTrailingStop, trailingStopFirstBar},
    CatalogueEntry{83, "Dunmore Big Money Index", Area::HistogramPane, true, InputDate | InputOtherFiles,
                   bigMoneyLines, bigMoneyParameters, withoutSources<bigMoneyFromSources>, firstBarOne, nullptr, false,
                   bigMoneyFromSources},
    CatalogueEntry{84, "Dunmore Big Money Barometer", Area::HistogramPane, true, InputVolume | InputOpenInterest,
                   barometerLines, {}, CalculateBigMoneyBarometer, firstBarOne},
    CatalogueEntry{85, "Relative Strength Comparison", Area::IndicatorPane, false, Close | InputOverlay, rscLines, {},
                   withoutSources<rscFromSources>, firstBarOne, nullptr, false, rscFromSources},
    CatalogueEntry{86, "Dunmore Tarnwick Confidence", Area::IndicatorPane, false, CloseVolume | InputOpenInterest,
                   confidenceLines, {}, CalculateConfidenceIndicator, firstBarOne, nullptr, true},
    CatalogueEntry{87, "Dunmore Wealth Accumulator", Area::PricePane, false, CloseVolume, wealthLines,
                   wealthParameters, CalculateWealthAccumulator, maFirstBar},
    CatalogueEntry{88, "Elder S-ROC", Area::IndicatorPane, false, Close, srocLines, srocParameters,
                   CalculateSROC, srocFirstBar},
    CatalogueEntry{89, "Dunmore Parity", Area::HistogramPane, true, InputOtherFiles, parityLines, {},
                   withoutSources<parityFromSources>, firstBarOne, nullptr, false, parityFromSources},
    CatalogueEntry{91, "Dunmore Wealth Accumulator - Short", Area::PricePane, false, Close, wealthShortLines,
                   wealthShortParameters, CalculateWealthAccumulatorShort, regressionCrossoverFirstBar,
                   longerLineSettings},
    CatalogueEntry{93, "Dunmore Tram Lines", Area::PricePane, false, HighLowClose, tramLines, tramParameters,
                   CalculateTramLines, tramLinesFirstBar},
};

} // namespace

// A span over the namespace-scope table, which lives for the whole program, so callers may keep
// the span or pointers into it.
std::span<const CatalogueEntry> indicatorCatalogue()
{
    return catalogue;
}

const CatalogueEntry* findIndicator(int id)
{
    // A linear scan returning the first entry with a matching id, so the table's id order is not
    // relied on. Line numbers that are not entry ids, such as 3 (the fast stochastic's second
    // line), are not found.
    const auto found = std::find_if(catalogue.begin(), catalogue.end(),
                                    [id](const CatalogueEntry& entry) { return entry.id == id; });
    // Null signals an unknown id; otherwise the pointer is into the static table.
    return found == catalogue.end() ? nullptr : &*found;
}

void deriveLineSettings(const CatalogueEntry& entry, std::span<IndicatorSlot> slots, int index)
{
    // index counts from 1, so the head is slots[index - 1], followed by the entry's other lines.
    // The caller must supply at least lineCount() slots from the head. Entries without a
    // line-settings routine leave the slots untouched.
    if (entry.lineSettings)
        entry.lineSettings(slots.subspan(std::size_t(index - 1), std::size_t(entry.lineCount())));
}

bool calculateIndicator(const CatalogueEntry& entry, const ChartSources& sources, const BarView& bars,
                        IndicatorValues& values, std::span<IndicatorSlot> slots, int index)
{
    // A sourced routine, when the entry has one, takes precedence and receives the sources
    // unchanged; otherwise sources are dropped.
    return entry.calculateWithSources ? entry.calculateWithSources(sources, bars, values, slots, index)
                                      : entry.calculate(bars, values, slots, index);
}

std::optional<float> firstValidBar(const CatalogueEntry& entry, const IndicatorSlot& head, int line)
{
    // Left empty unless firstBar returns inside trap, so callers get no first bar rather than an
    // escaped fault.
    std::optional<float> bar;
    trap([&] {
        // The routines read the head's settings. For a period Value1 of 14, directionalFirstBar
        // gives 15, adxFirstBar 28 and adxrFirstBar 41, and those three ignore the line number.
        bar = entry.firstBar(head, line);
        return true;
    });
    return bar;
}

} // namespace indicators
