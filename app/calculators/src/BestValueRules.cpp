/*
 * Derives an option's intrinsic value, time value, adjusted premium and percent return to a
 * target, and the expiry day range of a year and month search.
 */
#include <calculators/BestValueRules.h>

#include <common/DateFunctions.h>

#include <platform/text.h>

#include <algorithm>
#include <cmath>

namespace BestValueRules {

Figures FiguresOf(float share, float target, float strike, float lastSale, const std::string& putCall)
{
    Figures f;
    float outOfMoney = 0;
    if (lastSale > 0) {
        const float difference = platform::text::upper(putCall) == "C" ? share - strike : strike - share;
        if (difference < 0)
            outOfMoney = -difference;
        else
            f.IntrinsicValue = difference;
        f.TimeValue = std::max(lastSale - f.IntrinsicValue, 0.0f);
    }
    // Out of the money, the gap is added to the premium: a call at strike 10 on a share at 9 with
    // last sale 0.5 gives 1 + 0.5 = 1.5.
    f.AdjustedPremium = outOfMoney > 0 ? std::fabs(lastSale + outOfMoney) : std::fabs(lastSale - f.IntrinsicValue);
    if (target > 0) {
        const float gain = putCall == "C" ? target - strike : strike - target;
        if (gain > 0 && lastSale > 0)
            f.PercentReturn = gain / lastSale * 100;
    }
    return f;
}

ExpiryRange ExpiryRangeOf(int year, int month)
{
    // Year 0 gives a fixed range; month 0 gives January 1 to December 30.
    if (year == 0)
        return {28000, 54000};
    if (month == 0)
        return {DateFunctions::MakeDate(year, 1, 1), DateFunctions::MakeDate(year, 12, 30)};
    const int32_t first = DateFunctions::MakeDate(year, month, 1);
    return {first, first + 29};
}

} // namespace BestValueRules
