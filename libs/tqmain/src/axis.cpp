// The vertical scale of a chart pane: about ten steps from a fixed list over
// the bars in view, widened by one step above and below.

#include <tqmain/tqmain.h>

#include <platform/numeric.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tqmain::Internal {

namespace {

constexpr std::array<float, 18> kSteps = {1,     5,     10,     25,     50,     100,    250,    500,    1000,
                                          2500,  5000,  10000,  25000,  50000,  100000, 250000, 500000, 1000000};

double stepFor(double tenth)
{
    for (double step : kSteps)
        if (step >= tenth)
            return step;
    return 2500000;
}

// A single as the decimal number it reads as (2.1f is 2.1, not
// 2.0999999).
double asDecimal(float value)
{
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double decimal = value;
    std::from_chars(text, written.ptr, decimal);
    return decimal;
}

// A price in hundredths, taken from the decimal the single reads as and
// scaled in decimal: 1.15 gives 115 exactly, where 100 * 1.15 in binary is
// 114.99999999999999 and would lose a cent when cut to its whole part.
double inHundredths(float price)
{
    double hundredths = 100.0 * static_cast<double>(price);
    if (!std::isfinite(price))
        return hundredths;
    char text[48];
    auto written = std::to_chars(text, text + 32, price, std::chars_format::scientific);
    std::string_view digits(text, static_cast<std::size_t>(written.ptr - text));
    auto e = digits.find('e');
    int exponent = 0;
    auto sign = digits.data() + e + 1;
    std::from_chars(sign + (*sign == '+'), digits.data() + digits.size(), exponent);
    auto end = std::to_chars(text + e + 1, text + sizeof text, exponent + 2).ptr;
    std::from_chars(text, end, hundredths);
    return hundredths;
}

} // namespace

void scaleVerticalAxis(const PriceBar* bars, const float* input, double* result)
{
    std::fill_n(result, 15, 0.0);
    auto first = platform::roundHalfEven(input[0]);
    auto last = platform::roundHalfEven(input[1]);
    if (first < 1 || last < first)
        return;

    float highHigh = -9999999, lowLow = 9999999;
    double highestVolume = -999999, lowestVolume = 99999999999999.0;
    double volumeSum = 0, midSum = 0, rangeSum = 0;
    for (auto i = first; i <= last; ++i) {
        const PriceBar& bar = bars[i - 1];
        highHigh = std::max(highHigh, bar.High);
        lowLow = std::min(lowLow, bar.Low);
        highestVolume = std::max<double>(highestVolume, bar.Volume);
        lowestVolume = std::min<double>(lowestVolume, bar.Volume);
        volumeSum += bar.Volume;
        midSum += (static_cast<double>(bar.High) + bar.Low) / 2;
        rangeSum += static_cast<double>(bar.High) - bar.Low;
    }
    double highestHigh = asDecimal(highHigh);
    double lowestLow = asDecimal(lowLow);
    result[0] = highestHigh;
    result[1] = lowestLow;
    result[2] = highestVolume;
    result[3] = lowestVolume;
    result[4] = volumeSum;

    float fixedTop = input[3];
    double volumeTop = fixedTop > 0 ? input[5] : highestVolume;
    double volumeBottom = lowestVolume;

    double top = inHundredths(fixedTop > 0 ? input[3] : highHigh);
    double bottom = inHundredths(fixedTop > 0 ? input[4] : lowLow);
    if (bottom == top) {
        bottom = 0;
        top *= 2;
    }
    bottom = std::trunc(bottom);
    if (0.05 * top >= bottom)
        bottom = 0; // a low within 5% of the top's size starts the scale at zero

    double step = stepFor((top - bottom) / 10);
    if (fixedTop == 0) {
        bottom -= step;
        top += step;
    }
    if (bottom == 0 && top == 0)
        top = 1;

    double start = bottom - std::fmod(bottom, step);
    double range = top - bottom;
    if (range <= 0)
        range = 1;
    auto volumeRange = static_cast<double>(platform::roundHalfEven(volumeTop - volumeBottom));
    if (volumeRange <= 0)
        volumeRange = 1;

    // The scale's working values are singles.
    auto single = [](double value) { return static_cast<double>(static_cast<float>(value)); };
    double barCount = static_cast<double>(last - first + 1);
    result[5] = single(start);
    result[6] = step;
    result[7] = single(range);
    result[8] = volumeRange;
    result[9] = single(top);
    result[10] = single(bottom);
    result[11] = single(volumeTop);
    result[12] = single(volumeBottom);
    result[13] = midSum / barCount;
    result[14] = rangeSum / barCount;
}

} // namespace tqmain::Internal

int32_t ScaleVertAxis(const PriceBar* bars, const float* input, double* result)
{
    if (bars && input && result)
        tqmain::Internal::scaleVerticalAxis(bars, input, result);
    return 0;
}
