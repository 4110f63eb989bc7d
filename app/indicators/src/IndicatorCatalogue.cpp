#include "CalcEngine.h"

#include <indicators/IndicatorCatalogue.h>

#include <algorithm>
#include <array>

namespace indicators {
namespace {

using namespace CalculateInds;
using namespace Internal;

constexpr unsigned Close = InputClose;
constexpr unsigned HighLowClose = InputHigh | InputLow | InputClose;
constexpr unsigned CloseVolume = InputClose | InputVolume;

// Ranges shared by many settings: a period runs over at most a year of
// daily bars, an average type is simple, exponential or weighted, a shift
// moves a line by up to 50 bars either way.
constexpr float MaxPeriod = 250;
constexpr IndicatorParameter period(int field, float defaultValue, float minimum = 1)
{
    return {field, "period", minimum, MaxPeriod, defaultValue, 1};
}
constexpr IndicatorParameter averageType(int field, float defaultValue, float maximum = 2)
{
    return {field, "average type", 0, maximum, defaultValue, 1};
}
constexpr IndicatorParameter shift(int field)
{
    return {field, "shift", -50, 50, 0, 1};
}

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

constexpr std::array rsiParameters{period(1, 14)};
constexpr std::array stochasticParameters{
    period(1, 10), IndicatorParameter{2, "smoothing period", 1, MaxPeriod, 5, 1},
    IndicatorParameter{3, "trigger period", 1, MaxPeriod, 3, 1}, averageType(5, 0)};
constexpr std::array ma1Parameters{period(1, 21), averageType(2, 1, 3), shift(6)};
constexpr std::array ma2Parameters{period(1, 10), averageType(2, 1, 3), shift(6)};
constexpr std::array ma3Parameters{period(1, 15), averageType(2, 1, 3),
                                   IndicatorParameter{5, "price", 0, 4, 0, 1}, shift(6)};
constexpr std::array ma4Parameters{period(1, 25), averageType(2, 1, 3),
                                   IndicatorParameter{5, "price", 0, 4, 0, 1}, shift(6)};
constexpr std::array macdParameters{IndicatorParameter{1, "short period", 1, MaxPeriod, 12, 1},
                                    IndicatorParameter{2, "long period", 1, MaxPeriod, 26, 1},
                                    IndicatorParameter{3, "trigger period", 1, MaxPeriod, 9, 1}};
constexpr std::array dmoParameters{period(1, 8)};
constexpr std::array volumeAverageParameters{period(1, 21), averageType(2, 0), shift(6)};
constexpr std::array mfiParameters{period(1, 14)};
constexpr std::array momentumParameters{period(1, 14)};
constexpr std::array poParameters{IndicatorParameter{1, "short period", 1, MaxPeriod, 10, 1}, averageType(2, 0),
                                  IndicatorParameter{3, "long period", 1, MaxPeriod, 21, 1}};
constexpr std::array rocParameters{period(1, 9)};
constexpr std::array williamsParameters{period(1, 14)};
constexpr std::array atrParameters{period(1, 14)};
constexpr std::array crossoverParameters{IndicatorParameter{1, "short period", 1, MaxPeriod, 5, 1},
                                         averageType(2, 0, 3),
                                         IndicatorParameter{3, "long period", 1, MaxPeriod, 30, 1},
                                         IndicatorParameter{6, "long line shift", -50, 50, 0, 1}};
constexpr std::array sobvParameters{period(1, 21), averageType(2, 1, 1)};
constexpr IndicatorParameter stopMultiple{2, "multiple", 0.1f, 10, 2.5f, 0.1f};
constexpr IndicatorParameter stopWindow{4, "window", 1, MaxPeriod, 10, 1};
constexpr IndicatorParameter stopVolatility{5, "volatility kind", 0, 1, 0, 1};
constexpr std::array atrStopLongParameters{period(1, 5), stopMultiple,
                                           IndicatorParameter{3, "long side", -1, -1, -1, 1}, stopWindow,
                                           stopVolatility};
constexpr std::array atrStopShortParameters{period(1, 5), stopMultiple,
                                            IndicatorParameter{3, "long side", 0, 0, 0, 1}, stopWindow,
                                            stopVolatility};
constexpr std::array srocParameters{IndicatorParameter{1, "lag", 1, MaxPeriod, 21, 1},
                                    IndicatorParameter{2, "average period", 1, MaxPeriod, 13, 1}};

using Area = DisplayArea;

// Ordered by id. The defaults are the factory settings.
const std::array catalogue{
    CatalogueEntry{1, "Relative Strength Index", Area::IndicatorPane, false, Close, rsiLines, rsiParameters,
                   CalculateRSI, rsiFirstBar},
    CatalogueEntry{2, "Stochastic - Fast", Area::IndicatorPane, false, HighLowClose, fastStochasticLines,
                   stochasticParameters, CalculateSTO, stochasticFirstBar},
    CatalogueEntry{4, "Stochastic - Slow", Area::IndicatorPane, false, HighLowClose, slowStochasticLines,
                   stochasticParameters, CalculateSTO, stochasticFirstBar},
    CatalogueEntry{6, "Moving Average 1", Area::PricePane, false, CloseVolume, ma1Lines, ma1Parameters,
                   CalculateMA, maFirstBar},
    CatalogueEntry{7, "MACD", Area::IndicatorPane, false, Close, macdLines, macdParameters, CalculateMACD,
                   macdFirstBar},
    CatalogueEntry{9, "MACD Histogram", Area::HistogramPane, true, Close, macdHistogramLines, macdParameters,
                   CalculateMACD, macdFirstBar},
    CatalogueEntry{22, "Diverging Momentum Oscillator", Area::IndicatorPane, false, HighLowClose, dmoLines,
                   dmoParameters, CalculateDMO, dmoFirstBar},
    CatalogueEntry{23, "Moving Average of Volume", Area::VolumePane, false, InputVolume, volumeAverageLines,
                   volumeAverageParameters, CalculateMAV, volumeAverageFirstBar},
    CatalogueEntry{24, "Money Flow Index", Area::IndicatorPane, false, HighLowClose | InputVolume, mfiLines,
                   mfiParameters, CalculateMFI, mfiFirstBar},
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
    CatalogueEntry{62, "Moving Average Cross Over", Area::PricePane, false, CloseVolume, crossoverLines,
                   crossoverParameters, CalculateMACrossover, crossoverFirstBar},
    CatalogueEntry{72, "Smoothed On Balance Volume", Area::IndicatorPane, false, CloseVolume, sobvLines,
                   sobvParameters, CalculateSOBV, sobvFirstBar},
    CatalogueEntry{74, "Average True Range Stop - Long", Area::PricePane, false, HighLowClose, atrStopLongLines,
                   atrStopLongParameters, CalculateATRStop, atrStopFirstBar},
    CatalogueEntry{75, "Average True Range Stop - Short", Area::PricePane, false, HighLowClose,
                   atrStopShortLines, atrStopShortParameters, CalculateATRStop, atrStopFirstBar},
    CatalogueEntry{88, "Elder S-ROC", Area::IndicatorPane, false, Close, srocLines, srocParameters,
                   CalculateSROC, srocFirstBar},
};

} // namespace

std::span<const CatalogueEntry> indicatorCatalogue()
{
    return catalogue;
}

const CatalogueEntry* findIndicator(int id)
{
    const auto found = std::find_if(catalogue.begin(), catalogue.end(),
                                    [id](const CatalogueEntry& entry) { return entry.id == id; });
    return found == catalogue.end() ? nullptr : &*found;
}

std::optional<float> firstValidBar(const CatalogueEntry& entry, const IndicatorSlot& head, int line)
{
    std::optional<float> bar;
    trap([&] {
        bar = entry.firstBar(head, line);
        return true;
    });
    return bar;
}

} // namespace indicators
