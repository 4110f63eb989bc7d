#pragma once
// Black-Scholes values of European options on a share without dividends:
// for one share price, valuation date, expiry, volatility and risk-free rate,
// the call and put value and their delta, gamma, theta, vega and rho at
// every strike of a range. The fair-price window fills greekState().Inputs,
// calls CalculateGreeks and shows rows 1 to the count it answers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace CalculateOptValues {

inline constexpr int kMaxStrikes = 1000;

// Prices in the share's currency, rates in percent a year.
struct GreekInputs {
    float Volatility = 0;   // 20 is 20 % a year
    float RiskFreeRate = 0; // continuously compounded
    int32_t StartDate = 0;  // day serials
    int32_t ExpiryDate = 0;
    float SharePrice = 0;
    float StrikeFrom = 0;
    float StrikeTo = 0;
    float StrikeStep = 0;
};

// Theta is minus the change of the value with time per year, and vega and
// rho the change for one percentage point of volatility and of rate; all
// three are stored divided by 100.
struct GreekRow {
    int16_t DaysToExpiry = 0; // calendar days from the start to the expiry
    int32_t ExpiryDate = 0;
    float StrikePrice = 0;
    float FairValue = 0;
    float Delta = 0;
    float Gamma = 0;
    float Theta = 0;
    float Vega = 0;
    float Rho = 0;
};

// Rows 1 to kMaxStrikes (element 0 unused); row n of both tables belongs to
// the same strike.
using GreekTable = std::array<GreekRow, kMaxStrikes + 1>;

// The inputs and the tables of the last calculation, kept for the run.
struct GreekState {
    GreekInputs Inputs;
    GreekTable CallGreeks{};
    GreekTable PutGreeks{};
    int16_t RowCount = 0; // the fair-price window's rows of the last calculation
};
GreekState& greekState();

// N(x) by Abramowitz and Stegun 26.2.17 with its constants to seven
// significant figures; N(x) + N(-x) is exactly 1.
double CumulativeNormal(double x);

// One strike's values in full precision (t in years, sigma and rate as
// fractions, discount = exp(-rate * t)).
struct OptionValues {
    double FairValue = 0, Delta = 0, Gamma = 0, Theta = 0, Vega = 0, Rho = 0;
};
struct StrikeValues {
    OptionValues Call;
    OptionValues Put;
};
StrikeValues BlackScholes(double share, double strike, double sigma, double rate, double years);

// Why a calculation gave no rows: the message and its title.
struct GreekRefusal {
    std::string Text;
    std::string Title;
};

// Clears both tables, checks the inputs and fills rows 1 to count. The
// refusal when an input is out of range (a missing date, an expiry not after
// the start, no share or strike price, no volatility), or the calculation
// cannot be done (more than kMaxStrikes strikes, more than 32767 days, a
// value that is not a finite number). A last strike of 0 or less means the
// first; one below the first gives no rows; a step of 0 or less walks by 0.1.
std::optional<GreekRefusal> ComputeGreeks(const GreekInputs& inputs, GreekTable& calls, GreekTable& puts,
                                          int16_t& count);

// Runs ComputeGreeks on greekState(); a refusal beeps and shows its message
// with the stop icon. The number of rows as a whole number, 0 after a
// refusal.
double CalculateGreeks();

} // namespace CalculateOptValues
