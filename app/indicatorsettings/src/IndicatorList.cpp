/*
 * Supplies the indicator picker's fixed list of display names with their ids, and builds a
 * one-line text describing an indicator placed in a chart slot. The list is fed to a Qt combo box
 * with each id as the item's data. Descriptions come from a second table of templates whose %1 to
 * %6 markers are replaced by the head slot's six values. Two special cases apply: the linear
 * regression crossover reads its second line from the following slot, and the multiple moving
 * average picks one of two fixed names.
 */
#include <indicatorsettings/IndicatorList.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>

#include <QComboBox>

#include <algorithm>
#include <array>

namespace IndicatorSettings {
namespace {

// The order here is the picker's order and need not follow id order; FillIndicatorCombo adds
// entries in this order, so reordering changes item positions but not the ids stored with them.
constexpr std::array<IndicatorListEntry, 57> indicatorList{{
    {"% Price Volume", 31},
    {"Accumulation / Distrubution", 55},
    {"Accumulation Swing Index", 34},
    {"Average Directional Index", 19},
    {"Average Directional Index Rating", 20},
    {"Average True Range", 37},
    {"Average True Range Stop - Long", 74},
    {"Average True Range Stop - Short", 75},
    {"Bollinger Bands", 10},
    {"Commodity Channel Index", 50},
    {"Coppock Oscillator", 78},
    {"Coppock Oscallator Histogram", 79},
    {"Directional Index", 18},
    {"Directional Movement Minus", 17},
    {"Directional Movement Plus", 16},
    {"Diverging Momentum Oscillator", 22},
    {"Elder Ray Bearish", 68},
    {"Elder Ray Bullish", 67},
    {"Elder S-ROC", 88},
    {"Dunmore Big Money Index", 83},
    {"Dunmore Big Money Barometer", 84},
    {"Force Index", 66},
    {"Gann Swing Chart", 35},
    {"Hull Moving Average", 80},
    {"Jim Berg Profit Taker", 81},
    {"Jim Berg Volatility Trailing Stop", 82},
    {"Linear Regression Indicator", 41},
    {"Linear Regression Crossover", 70},
    {"Momentum Oscillator", 27},
    {"Money Flow Index", 24},
    {"Moving Average 1", 6},
    {"Moving Average 2", 38},
    {"Moving Average 3", 39},
    {"Moving Average 4", 40},
    {"Moving Average Crossover", 62},
    {"Moving Average on Volume", 23},
    {"Moving Avg Conv Diverg Histogram", 9},
    {"Moving Avg Convergence Divergence", 7},
    {"Multiple Moving Average", 25},
    {"On Balance Volume", 28},
    {"Parabolic Stop and Reverse", 21},
    {"Price Oscillator", 29},
    {"Price Oscillator Histogram", 30},
    {"Rate of Change", 32},
    {"Rate of Return (Annual)", 61},
    {"Relative Strength Index", 1},
    {"Relative Strength Comparison", 85},
    {"Range Indicator - Rising", 42},
    {"Range Indicator - Falling", 45},
    {"Stochastic - Fast", 2},
    {"Stochastic - Slow", 4},
    {"Swing Index", 33},
    {"Trading Bands", 13},
    {"Trix Oscillator", 64},
    {"Williams %R", 36},
    {"Volume Of Transactions - Column Hist", 48},
    {"Volume Of Transactions - Avg Histogram", 49},
}};

// A description is its text with %1 to %6 standing for Value1 to Value6 of
// the head slot; the averages put their type in front.
struct Description {
    int16_t id;
    std::string_view text;
    // When set, the filled text is preceded by a letter for the average type read from the head
    // slot's Value2.
    bool averageTypePrefix = false;
};

// Ids with no entry here, such as 3, give an empty description; 25 also has no entry because it is
// answered before the lookup.
constexpr std::array descriptions{
    Description{1, "Relative Strength Index %1 Period"},
    Description{2, "Fast Stochastic %1,%2,%3"},
    Description{4, "Slow Stochastic %1,%2,%3"},
    Description{6, "Moving Average %1 Period, %6 HShift", true},
    Description{7, "MACD %1,%2,%3"},
    Description{9, "MACD Histogram %1,%2,%3"},
    Description{10, "Bollinger Bands %1,%3,%4,%6"},
    Description{13, "Trading Bands %1,%3,%4,%6"},
    Description{16, "Directional Movement Plus %1 Period"},
    Description{17, "Directional Movement Minus %1 Period"},
    Description{18, "Directional Movement DX %1 Period"},
    Description{19, "Directional Movement ADX %1 Period"},
    Description{20, "Directional Movement ADXR %1 Period"},
    Description{21, "Parabolic Stop and Reverse %1,%2"},
    Description{22, "Diverging Momentum Osc %1 Period"},
    Description{23, "Moving Avg on Volume %1 Period, %6 HShift", true},
    Description{24, "Money Flow Index %1 Period"},
    Description{27, "Momentum Oscillator %1 Period"},
    Description{28, "On Balance Volume"},
    Description{29, "Price Oscillator %1,%3 Period", true},
    Description{30, "Price Oscillator Histogram %1,%3 Period", true},
    Description{31, "Percentage Price and Volume"},
    Description{32, "Rate Of Change %1 Period"},
    Description{33, "Swing Index %1 Period"},
    Description{34, "Accum Swing Index %1 Period"},
    Description{35, "Gann Swing %1 Period"},
    Description{36, "Williams %R %1 Period"},
    Description{37, "Average True Range %1 Period"},
    Description{38, "Moving Average %1 Period, %6 HShift", true},
    Description{39, "Moving Average %1 Period, %6 HShift", true},
    Description{40, "Moving Average %1 Period, %6 HShift", true},
    Description{41, "Linear Regression Indicator %1 Period, %6 HShift"},
    Description{42, "Range Indicator - Rising %1 Period"},
    Description{45, "Range Indicator - Falling %1 Period"},
    Description{48, "Volume of Transactions"},
    Description{49, "Volume of Transactions Avg Histogram"},
    Description{50, "Commodity Channel Index %1 Period"},
    Description{55, "Accumulation / Distribution"},
    Description{61, "Rate Of Return (Annual) %1 Period"},
    Description{62, "Moving Avg Crossover %1,%3, %6 HShift", true},
    Description{64, "Trix Oscillator %1,%3", true},
    Description{66, "Force Index %1 Period, %6 HShift"},
    Description{67, "Elder Ray Bullish %1 Period, %6 HShift"},
    Description{68, "Elder Ray Bearish %1 Period, %6 HShift"},
    // The second period and the shift are the second line's.
    Description{70, "Linear Reg Crossover %1,%3, %6 HShift"},
    Description{74, "ATR Stop - Long %1, Multi of %2"},
    Description{75, "ATR Stop - Short %1, Multi of %2"},
    Description{76, "Kestrel QU"},
    Description{77, "Kestrel Smart Money"},
    Description{78, "Coppock Oscillator"},
    Description{79, "Coppock Oscillator Histogram"},
    Description{80, "Hull Moving Avarage %1 Period"},
    Description{81, "Jim Berg Profit Taker"},
    Description{82, "Jim Berg Volatility Traling Stop"},
    Description{83, "Dunmore Big Money Index"},
    Description{84, "Dunmore Big Money Barometer"},
    Description{85, "Relative Strength Comparison"},
    Description{86, "Dunmore Tarnwick Confidence"},
    Description{87, "Wealth Accumulator - Long"},
    Description{88, "Elder S-ROC %1,%2"},
    Description{91, "Wealth Accumulator - Short"},
};

// The highest slot number a description may be asked for; a shorter plotSlots span lowers the
// limit further.
constexpr int kChartSlots = 32;
constexpr int kLinearRegressionCrossover = 70;
constexpr int kMultipleMovingAverage = 25;

// A Value2 of 1 gives E_ and 2 gives W_; any other value, 0 included, gives S_.
std::string averageTypePrefix(float type)
{
    if (type == 1)
        return "E_";
    if (type == 2)
        return "W_";
    return "S_";
}

// Walks the template once, replacing a % followed by a digit 1 to 6 with that value as
// generalNumber formats it. Anything else is copied, so the %R in id 36's template, a trailing %
// or a %7 stays as written.
std::string fill(std::string_view text, const std::array<float, 6>& values)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '6') {
            // The digit picks the 0-based array slot: %1 reads values[0] and %6 reads values[5].
            result += platform::generalNumber(values[std::size_t(text[i + 1] - '1')]);
            // Skips the digit so it is not copied after the number.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

std::span<const IndicatorListEntry> IndicatorListEntries()
{
    return indicatorList;
}

void FillIndicatorCombo(QComboBox& CmbIndicators)
{
    // Each item's data is the indicator id, so the selected id can be read back from the combo
    // whatever the item's position.
    for (const IndicatorListEntry& entry : indicatorList)
        CmbIndicators.addItem(platform::qt::toQString(entry.text), int(entry.id));
}

std::string GetIndicatorDescription(int16_t id, int16_t slotNumber, std::span<const indicators::IndicatorSlot> plotSlots)
{
    // Slot numbers start at 1; anything outside 1 to kChartSlots, or past the end of plotSlots,
    // gives the fixed unknown text.
    if (slotNumber < 1 || slotNumber > kChartSlots || std::size_t(slotNumber) > plotSlots.size())
        return "UnKnown Indicator";
    const indicators::IndicatorSlot& head = plotSlots[std::size_t(slotNumber - 1)];
    std::array<float, 6> values{head.Value1, head.Value2, head.Value3, head.Value4, head.Value5, head.Value6};
    // For the crossover, %3 and %6 are replaced by the following slot's Value1 and Value6, so the
    // text shows the second line's period and shift rather than the head's.
    if (id == kLinearRegressionCrossover) {
        // A head in the last slot has no second line to read.
        const bool hasSecond = std::size_t(slotNumber) < plotSlots.size();
        values[2] = hasSecond ? plotSlots[std::size_t(slotNumber)].Value1 : 0;
        values[5] = hasSecond ? plotSlots[std::size_t(slotNumber)].Value6 : 0;
    }
    // This indicator ignores the templates: a nonzero Value5 on the head picks the first name and
    // zero picks the second.
    if (id == kMultipleMovingAverage)
        return head.Value5 != 0 ? "Hull - Multi Moving Average" : "Guppy - Multi Moving Average";

    const auto found = std::find_if(descriptions.begin(), descriptions.end(),
                                    [id](const Description& d) { return d.id == id; });
    if (found == descriptions.end())
        return {};
    // For example, id 29 with a head Value2 of 2 gives W_ followed by the filled template, and an
    // id without the flag gets no prefix.
    return (found->averageTypePrefix ? averageTypePrefix(head.Value2) : "") + fill(found->text, values);
}

} // namespace IndicatorSettings
