/*
 * Prices calls and puts with the Black-Scholes formula and derives their Greeks across a range of
 * strikes. ComputeGreeks checks the inputs and steps the strike from StrikeFrom to StrikeTo. It
 * fills rows 1 to count of the call and put tables, leaving row 0 empty. CalculateGreeks runs it
 * on the shared GreekState, shows any refusal in a message box, and answers the row count, or 0
 * when refused.
 */
#include <calculators/CalculateOptValues.h>

#include <platform/msgbox.h>

#include <cmath>

namespace CalculateOptValues {

namespace {

// The normal density's constant 1 / sqrt(2 pi) and the constants of the
// polynomial, both to seven significant figures like the published table.
constexpr double kDensity = 0.3989423;
constexpr double kP = 0.2316419;
constexpr double kB1 = 0.3193815;
constexpr double kB2 = -0.3565638;
constexpr double kB3 = 1.781478;
constexpr double kB4 = -1.821256;
constexpr double kB5 = 1.330274;

constexpr const char* kCalculationFailure = "Error calculating the required figures.";

bool finite(const OptionValues& v)
{
    return std::isfinite(v.FairValue) && std::isfinite(v.Delta) && std::isfinite(v.Gamma) && std::isfinite(v.Theta)
        && std::isfinite(v.Vega) && std::isfinite(v.Rho);
}

// Every figure is narrowed to float; the strike stored is the double-precision accumulated strike,
// rounded.
GreekRow rowOf(const OptionValues& v, int16_t days, int32_t expiry, double strike)
{
    GreekRow row;
    row.DaysToExpiry = days;
    row.ExpiryDate = expiry;
    row.StrikePrice = static_cast<float>(strike);
    row.FairValue = static_cast<float>(v.FairValue);
    row.Delta = static_cast<float>(v.Delta);
    row.Gamma = static_cast<float>(v.Gamma);
    row.Theta = static_cast<float>(v.Theta);
    row.Vega = static_cast<float>(v.Vega);
    row.Rho = static_cast<float>(v.Rho);
    return row;
}

} // namespace

// A function-local static, created on first use and shared by every caller.
GreekState& greekState()
{
    static GreekState state;
    return state;
}

// A polynomial approximation of the standard normal distribution: it is worked for |x| and
// reflected for negative x. At x = 0 it gives about 0.5000002.
double CumulativeNormal(double x)
{
    const double a = std::fabs(x);
    const double k = 1.0 / (1.0 + kP * a);
    const double density = kDensity * std::exp(-a * a / 2.0);
    const double r = 1.0 - density * k * (kB1 + k * (kB2 + k * (kB3 + k * (kB4 + k * kB5))));
    return x >= 0 ? r : 1.0 - r;
}

StrikeValues BlackScholes(double share, double strike, double sigma, double rate, double years)
{
    // Requires years, share, strike and sigma above 0, or d1 divides by zero or takes a logarithm
    // of a non-positive value; ComputeGreeks checks these before calling.
    const double root = std::sqrt(years);
    const double discount = std::exp(-rate * years);
    const double d1 = std::log(share / (strike * discount)) / (sigma * root) + sigma * root / 2.0;
    const double d2 = d1 - sigma * root;
    const double density = kDensity * std::exp(-d1 * d1 / 2.0);
    const double gamma = density / (share * sigma * root);
    // Vega and rho are divided by 100, so they are per percentage point of volatility and of rate.
    // Theta is the decay taken as positive, that is, the negative of the derivative with time, per
    // year and then divided by 100.
    const double vega = share * root * density / 100.0;
    const double decay = share * sigma * density / (2.0 * root);

    StrikeValues v;
    v.Call.FairValue = share * CumulativeNormal(d1) - strike * discount * CumulativeNormal(d2);
    v.Call.Delta = CumulativeNormal(d1);
    v.Call.Gamma = gamma;
    v.Call.Theta = (decay + rate * strike * discount * CumulativeNormal(d2)) / 100.0;
    v.Call.Vega = vega;
    v.Call.Rho = strike * years * discount * CumulativeNormal(d2) / 100.0;

    v.Put.FairValue = strike * discount * CumulativeNormal(-d2) - share * CumulativeNormal(-d1);
    v.Put.Delta = -CumulativeNormal(-d1);
    v.Put.Gamma = gamma;
    v.Put.Theta = (decay - rate * strike * discount * CumulativeNormal(-d2)) / 100.0;
    v.Put.Vega = vega;
    v.Put.Rho = -strike * years * discount * CumulativeNormal(-d2) / 100.0;
    return v;
}

std::optional<GreekRefusal> ComputeGreeks(const GreekInputs& inputs, GreekTable& calls, GreekTable& puts,
                                          int16_t& count)
{
    // The tables and count are reset first, so a refusal on the inputs leaves both tables empty
    // and count at 0.
    calls.fill(GreekRow{});
    puts.fill(GreekRow{});
    count = 0;
    if (inputs.StartDate < 1 || inputs.ExpiryDate < 1)
        return GreekRefusal{"All date fields must be entered.", "Date Error"};
    if (inputs.StartDate >= inputs.ExpiryDate)
        return GreekRefusal{"The expiry date must be later than the start date.", "Date Error"};
    // Written as !(x > 0) so that NaN is refused as well as zero and negatives.
    if (!(inputs.SharePrice > 0))
        return GreekRefusal{"A valid share price has not been added.", "Date Error"};
    if (!(inputs.StrikeFrom > 0))
        return GreekRefusal{"A valid strike price has not been added.", "Date Error"};
    // With no upper strike, only one strike is valued; with no step, the step is 0.1.
    const float strikeTo = inputs.StrikeTo > 0 ? inputs.StrikeTo : inputs.StrikeFrom;
    if (!(inputs.Volatility > 0))
        return GreekRefusal{"Volatility must be greater then zero.", "Volatility Error"};
    const float step = inputs.StrikeStep > 0 ? inputs.StrikeStep : 0.1f;

    const int64_t span = static_cast<int64_t>(inputs.ExpiryDate) - inputs.StartDate;
    // A span of more than 32767 days cannot be held in the rows' int16 day count, so it is
    // refused.
    if (span > INT16_MAX)
        return GreekRefusal{kCalculationFailure, "Greek Error"};
    const auto days = static_cast<int16_t>(span);
    const double years = days / 365.25;
    const double sigma = static_cast<double>(inputs.Volatility) / 100.0;
    const double rate = static_cast<double>(inputs.RiskFreeRate) / 100.0;
    const double share = inputs.SharePrice;

    // The strike accumulates in double precision from single-precision
    // bounds and step, so a step such as 0.1 can leave the last strike out.
    int16_t rows = 0;
    for (double strike = inputs.StrikeFrom; strike <= static_cast<double>(strikeTo);
         strike += static_cast<double>(step)) {
        // When kMaxStrikes rows are already filled, one more strike refuses the whole run rather
        // than cutting it short.
        if (rows == kMaxStrikes)
            return GreekRefusal{kCalculationFailure, "Greek Error"};
        const StrikeValues v = BlackScholes(share, strike, sigma, rate, years);
        // A non-finite figure refuses the run. Rows already written stay in the tables, but count
        // stays 0 from the reset.
        if (!finite(v.Call) || !finite(v.Put))
            return GreekRefusal{kCalculationFailure, "Greek Error"};
        ++rows;
        calls[static_cast<std::size_t>(rows)] = rowOf(v.Call, days, inputs.ExpiryDate, strike);
        puts[static_cast<std::size_t>(rows)] = rowOf(v.Put, days, inputs.ExpiryDate, strike);
    }
    count = rows;
    return std::nullopt;
}

double CalculateGreeks()
{
    GreekState& state = greekState();
    int16_t count = 0;
    if (auto refusal = ComputeGreeks(state.Inputs, state.CallGreeks, state.PutGreeks, count)) {
        platform::Beep();
        platform::MsgBox(refusal->Text, platform::MB_Critical, refusal->Title);
        // 0 also comes back, with no message, when StrikeTo lies below StrikeFrom, because the
        // loop then values no strike.
        return 0;
    }
    return count;
}

} // namespace CalculateOptValues
