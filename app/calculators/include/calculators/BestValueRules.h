#pragma once
// The option best-value window's figures and its expiry ranges, without the
// window. The figures are price differences and ratios in single precision;
// no pricing model is involved.

#include <cstdint>
#include <string>

namespace BestValueRules {

struct Figures {
    float IntrinsicValue = 0;
    float TimeValue = 0;
    float AdjustedPremium = 0; // the last sale plus the amount out of the money, or less the intrinsic value
    float PercentReturn = 0;   // the gain at the target price on the last sale
};

// share S, target T, strike K and last sale L of a series; putCall is its
// trimmed "C" or "P". The intrinsic value takes any "c" for a call, the
// return only an exact "C". Without a last sale every figure is 0 but the
// adjusted premium.
Figures FiguresOf(float share, float target, float strike, float lastSale, const std::string& putCall);

struct ExpiryRange {
    int32_t First = 0; // day serials, both included
    int32_t Last = 0;
    bool operator==(const ExpiryRange&) const = default;
};

// The expiries listed for a year (0: all years) and month (0: all months):
// all years and months from 28000 to 54000; a year from 1 January to 30
// December; a month from its day 1 to 29 days later. A month without a year
// takes the year the caller switched the list to.
ExpiryRange ExpiryRangeOf(int year, int month);

} // namespace BestValueRules
