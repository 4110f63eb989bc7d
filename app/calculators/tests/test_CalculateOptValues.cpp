/*
 * Tests the Black-Scholes option values and sensitivities, the walk from the first strike to the
 * last, the inputs ComputeGreeks refuses, and CalculateGreeks, which shows a refusal.
 * ComputeGreeks fills call and put tables numbered from 1, sets the row count and answers a
 * refusal or nothing. The tests check those tables against known figures, put-call parity, finite
 * differences of the value and cases with a range or a fault.
 */
#include <calculators/CalculateOptValues.h>

#include <platform/msgbox.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace CalculateOptValues;

constexpr int32_t kStart = 45000;

// Volatility 30 and rate 5 are percentages: the parity test discounts at 0.05. The defaults give a
// share at 10, 91 days to expiry and strikes a quarter apart.
GreekInputs inputs(float strikeFrom, float strikeTo, float step = 0.25f)
{
    GreekInputs in;
    in.Volatility = 30;
    in.RiskFreeRate = 5;
    in.StartDate = kStart;
    in.ExpiryDate = kStart + 91;
    in.SharePrice = 10;
    in.StrikeFrom = strikeFrom;
    in.StrikeTo = strikeTo;
    in.StrikeStep = step;
    return in;
}

struct GreekRun {
    GreekTable calls{};
    GreekTable puts{};
    // The count starts at -1, so a refusal that sets it to 0 shows up as a change.
    int16_t count = -1;
    std::optional<GreekRefusal> refusal;
};

GreekRun run(const GreekInputs& in)
{
    GreekRun r;
    r.refusal = ComputeGreeks(in, r.calls, r.puts, r.count);
    return r;
}

double round3(float v)
{
    // Figures are compared at three decimals, for example 0.6574 becomes 0.657.
    return std::round(static_cast<double>(v) * 1000) / 1000;
}

TEST(BlackScholesValues, TheWorkedExampleAtStrikesNineTenAndEleven)
{
    // Strikes 9, 10 and 11 make three rows, so row 2 is the strike at the share price of 10.
    const GreekRun r = run(inputs(9, 11, 1));
    ASSERT_FALSE(r.refusal);
    ASSERT_EQ(r.count, 3);
    const GreekRow& call = r.calls[2];
    const GreekRow& put = r.puts[2];
    EXPECT_EQ(call.DaysToExpiry, 91);
    EXPECT_EQ(call.ExpiryDate, kStart + 91);
    EXPECT_EQ(call.StrikePrice, 10.0f);
    EXPECT_EQ(round3(call.FairValue), 0.657);
    EXPECT_EQ(round3(call.Delta), 0.563);
    EXPECT_EQ(round3(call.Gamma), 0.263);
    EXPECT_EQ(round3(call.Theta), 0.014);
    EXPECT_EQ(round3(call.Vega), 0.020);
    EXPECT_EQ(round3(call.Rho), 0.012);
    EXPECT_EQ(round3(put.FairValue), 0.533);
    EXPECT_EQ(round3(put.Delta), -0.437);
    EXPECT_EQ(round3(put.Gamma), 0.263);
    EXPECT_EQ(round3(put.Theta), 0.009);
    EXPECT_EQ(round3(put.Vega), 0.020);
    EXPECT_EQ(round3(put.Rho), -0.012);
    EXPECT_EQ(round3(r.calls[1].FairValue), 1.285);
    EXPECT_EQ(round3(r.puts[1].FairValue), 0.173);
    EXPECT_EQ(round3(r.calls[3].FairValue), 0.283);
    EXPECT_EQ(round3(r.puts[3].FairValue), 1.147);
}

TEST(BlackScholesValues, PutCallParityHoldsOnEveryRow)
{
    // From 5 to 15 by a quarter gives (15 - 5) / 0.25 + 1 = 41 rows.
    const GreekRun r = run(inputs(5, 15, 0.25f));
    ASSERT_EQ(r.count, 41);
    // Call minus put must equal the share price less the discounted strike, 10 -
    // K·e^(-0.05·91/365.25). Call delta minus put delta must be 1.
    const double discount = std::exp(-0.05 * 91 / 365.25);
    for (int n = 1; n <= r.count; ++n) {
        const GreekRow& call = r.calls[static_cast<std::size_t>(n)];
        const GreekRow& put = r.puts[static_cast<std::size_t>(n)];
        EXPECT_NEAR(call.FairValue - put.FairValue, 10 - call.StrikePrice * discount, 1e-5) << "row " << n;
        EXPECT_NEAR(call.Delta - put.Delta, 1, 1e-6) << "row " << n;
    }
}

// An independent check of the sensitivities: central differences of the
// fair value in share price, time, volatility and rate, scaled as the rows
// are (theta per year with its sign turned, vega and rho per point, all
// three over 100).
TEST(BlackScholesValues, SensitivitiesAgreeWithFiniteDifferencesOfTheValue)
{
    // Each derivative here is a central difference with step h around the same point: share 10,
    // volatility 0.3, rate 0.05.
    const double h = 1e-4;
    for (double strike : {8.0, 10.0, 12.5}) {
        for (double years : {0.1, 91 / 365.25, 1.5}) {
            const double s = 10, sigma = 0.3, rate = 0.05;
            auto value = [&](double share, double t, double vol, double r, bool call) {
                const StrikeValues v = BlackScholes(share, strike, vol, r, t);
                return call ? v.Call.FairValue : v.Put.FairValue;
            };
            const StrikeValues at = BlackScholes(s, strike, sigma, rate, years);
            for (bool call : {true, false}) {
                const OptionValues& g = call ? at.Call : at.Put;
                const double delta = (value(s + h, years, sigma, rate, call) - value(s - h, years, sigma, rate, call)) / (2 * h);
                const double gamma = (value(s + h, years, sigma, rate, call) - 2 * value(s, years, sigma, rate, call)
                                      + value(s - h, years, sigma, rate, call)) / (h * h);
                const double dt = (value(s, years + h, sigma, rate, call) - value(s, years - h, sigma, rate, call)) / (2 * h);
                const double dv = (value(s, years, sigma + h, rate, call) - value(s, years, sigma - h, rate, call)) / (2 * h);
                const double dr = (value(s, years, sigma, rate + h, call) - value(s, years, sigma, rate - h, call)) / (2 * h);
                const std::string where = (call ? "call K=" : "put K=") + std::to_string(strike) + " t=" + std::to_string(years);
                EXPECT_NEAR(g.Delta, delta, 1e-4) << where;
                // Gamma's second difference divides by h², which is 1e-8, and that magnifies
                // rounding, so it gets a wider tolerance.
                EXPECT_NEAR(g.Gamma, gamma, 1e-3) << where;
                EXPECT_NEAR(g.Theta, dt / 100, 1e-4) << where;
                EXPECT_NEAR(g.Vega, dv / 100, 1e-4) << where;
                EXPECT_NEAR(g.Rho, dr / 100, 1e-4) << where;
            }
        }
    }
}

TEST(BlackScholesValues, TheNormalDistributionIsSymmetricAndMatchesPublishedValues)
{
    // The formula is symmetric, so the two halves add to exactly 1.
    EXPECT_EQ(CumulativeNormal(0.7) + CumulativeNormal(-0.7), 1.0);
    // Published table values, to the formula's accuracy of 7.5e-8 widened by
    // the constants' seven figures.
    EXPECT_NEAR(CumulativeNormal(0), 0.5, 3e-7);
    EXPECT_NEAR(CumulativeNormal(1), 0.8413447, 3e-7);
    EXPECT_NEAR(CumulativeNormal(-1.96), 0.0249979, 3e-7);
}

TEST(BlackScholesValues, TheStrikeWalkFollowsItsRangeAndStep)
{
    struct Case {
        const char* name;
        float from, to, step;
        int rows;
        float last;
    } cases[] = {
        {"one strike", 10, 10, 0.25f, 1, 10},
        {"quarters", 1, 2, 0.25f, 5, 2},
        {"a tenth leaves the last strike out", 1, 2, 0.1f, 10, 1.9f},
        {"no step walks by a tenth", 1, 2, 0, 10, 1.9f},
        {"a negative step walks by a tenth", 1, 2, -1, 10, 1.9f},
        {"no last strike means the first", 7, 0, 0.25f, 1, 7},
        {"1000 strikes fill the tables", 1, 1000, 1, 1000, 1000},
    };
    // Each case checks the row count and the last strike written. From 1 to 2 by a tenth stops at
    // 1.9, as the walk leaves 2 out. A zero or negative step walks by a tenth. A last strike of 0
    // gives only the first.
    for (const Case& c : cases) {
        const GreekRun r = run(inputs(c.from, c.to, c.step));
        ASSERT_FALSE(r.refusal) << c.name;
        EXPECT_EQ(r.count, c.rows) << c.name;
        EXPECT_NEAR(r.calls[static_cast<std::size_t>(r.count)].StrikePrice, c.last, 1e-5) << c.name;
    }
}

TEST(BlackScholesValues, RefusedInputsNameTheirFault)
{
    struct Case {
        const char* name;
        void (*change)(GreekInputs&);
        const char* text;
        const char* title;
    } cases[] = {
        {"no start", [](GreekInputs& in) { in.StartDate = 0; }, "All date fields must be entered.", "Date Error"},
        {"no expiry", [](GreekInputs& in) { in.ExpiryDate = 0; }, "All date fields must be entered.", "Date Error"},
        {"expiry on the start", [](GreekInputs& in) { in.ExpiryDate = in.StartDate; },
         "The expiry date must be later than the start date.", "Date Error"},
        {"expiry before the start", [](GreekInputs& in) { in.ExpiryDate = in.StartDate - 5; },
         "The expiry date must be later than the start date.", "Date Error"},
        {"no share price", [](GreekInputs& in) { in.SharePrice = 0; }, "A valid share price has not been added.",
         "Date Error"},
        {"no strike", [](GreekInputs& in) { in.StrikeFrom = 0; }, "A valid strike price has not been added.",
         "Date Error"},
        {"no volatility", [](GreekInputs& in) { in.Volatility = 0; }, "Volatility must be greater then zero.",
         "Volatility Error"},
        {"negative volatility", [](GreekInputs& in) { in.Volatility = -20; }, "Volatility must be greater then zero.",
         "Volatility Error"},
        {"1001 strikes", [](GreekInputs& in) { in.StrikeFrom = 1, in.StrikeTo = 1001, in.StrikeStep = 1; },
         "Error calculating the required figures.", "Greek Error"},
        {"more than 32767 days", [](GreekInputs& in) { in.ExpiryDate = in.StartDate + 32768; },
         "Error calculating the required figures.", "Greek Error"},
        {"a value that is no number", [](GreekInputs& in) { in.RiskFreeRate = -3e38f; },
         "Error calculating the required figures.", "Greek Error"},
    };
    // Each case starts from a valid single strike of 10 and breaks one input. The refusal's text
    // and title must match, and no rows may be counted. A missing share or strike price also
    // carries the title Date Error. The limits are 1000 strikes and 32767 days.
    for (const Case& c : cases) {
        GreekInputs in = inputs(10, 10);
        c.change(in);
        const GreekRun r = run(in);
        ASSERT_TRUE(r.refusal) << c.name;
        EXPECT_EQ(r.refusal->Text, c.text) << c.name;
        EXPECT_EQ(r.refusal->Title, c.title) << c.name;
        EXPECT_EQ(r.count, 0) << c.name;
    }
}

TEST(BlackScholesValues, CalculateGreeksShowsARefusalAndAnswersNoRows)
{
    tqtest::ScriptedMessageBox messages;
    messages.answer(platform::IDOK);
    greekState().Inputs = inputs(10, 10);
    greekState().Inputs.SharePrice = 0;
    // A refusal answers 0 rows after one critical message and one beep.
    EXPECT_EQ(CalculateGreeks(), 0);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "A valid share price has not been added.");
    EXPECT_EQ(messages.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(messages.beeps(), 1);

    // The inputs are read from greekState, and the answered row count matches the rows left in its
    // CallGreeks, whose third row has strike 11.
    greekState().Inputs = inputs(9, 11, 1);
    EXPECT_EQ(CalculateGreeks(), 3);
    EXPECT_EQ(greekState().CallGreeks[3].StrikePrice, 11.0f);
}

} // namespace
