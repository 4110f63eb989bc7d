// The random walk: repeatability, the shape of every bar, dates and tick
// times, and the failures that end it.

#include "sim_fixture.h"
#include "simulation.h"

#include <tqdates/dates.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using tqdeduru::SimulationState;

constexpr int32_t kSaturday1Jan2000 = 36526;

// Builds settings for a walk of barCount bars starting on Saturday 1 January 2000, seeded through
// SeedNumber and seedValue. A fileType of 1 gives daily bars and kTickFile gives tick times.
SimulationState walkState(double barCount, uint8_t fileType = 1, double seedValue = 256)
{
    SimulationState state;
    auto& s = state.settings;
    s.BarCount = barCount;
    s.PriceRange = 99;
    s.VolumeSpread = 11500;
    s.FloorPrice = 500;
    s.StartPrice = 2800;
    s.VolumeBase = 200;
    s.FileType = fileType;
    s.MaxRunLength = 30;
    s.SeedNumber = -99;
    s.SeedValue = seedValue;
    state.startDate = kSaturday1Jan2000;
    return state;
}

// Two walks are equal only when both have the same number of bars and sameBar holds for each pair.
bool sameBars(const SimulationState& a, const SimulationState& b)
{
    return a.bars.size() == b.bars.size()
        && std::equal(a.bars.begin(), a.bars.end(), b.bars.begin(), simtest::sameBar);
}

// The average opening gap, open minus the previous close, taken over the bars.size() - 1 pairs; it
// needs at least two bars.
double meanGap(const SimulationState& state)
{
    double sum = 0;
    for (std::size_t i = 1; i < state.bars.size(); ++i)
        sum += state.bars[i].Open - state.bars[i - 1].Close;
    return sum / static_cast<double>(state.bars.size() - 1);
}

// Equal settings give equal bars, and changing only SeedNumber from -99 to -98 changes them.
TEST(Simulation, TheSameSeedGivesTheSameBars)
{
    auto first = walkState(2000);
    auto second = walkState(2000);
    ASSERT_EQ(tqdeduru::SimulatePrices(first), std::nullopt);
    ASSERT_EQ(tqdeduru::SimulatePrices(second), std::nullopt);
    EXPECT_TRUE(sameBars(first, second));

    auto otherSeed = walkState(2000);
    otherSeed.settings.SeedNumber = -98;
    ASSERT_EQ(tqdeduru::SimulatePrices(otherSeed), std::nullopt);
    EXPECT_FALSE(sameBars(first, otherSeed));

    auto clock1 = walkState(2000, 1, 0);
    auto clock2 = walkState(2000, 1, 0);
    ASSERT_EQ(tqdeduru::SimulatePrices(clock1), std::nullopt);
    ASSERT_EQ(tqdeduru::SimulatePrices(clock2), std::nullopt);
    EXPECT_FALSE(sameBars(clock1, clock2));
}

TEST(Simulation, EveryBarIsTradedWithinItsRangeOnConsecutiveWeekdays)
{
    auto state = walkState(10000);
    ASSERT_EQ(tqdeduru::SimulatePrices(state), std::nullopt);
    ASSERT_EQ(state.bars.size(), 10000u);
    EXPECT_EQ(state.bars[0].Date, kSaturday1Jan2000); // the start day, weekend or not
    // Each bar must have its low at or below open and close, its high at or above them, and a date
    // one NextBarDay after the previous bar.
    for (std::size_t i = 0; i < state.bars.size(); ++i) {
        const EodRecord& bar = state.bars[i];
        SCOPED_TRACE(i + 1);
        ASSERT_EQ(bar.TradingFlag, 1);
        ASSERT_LE(bar.Low, bar.Open);
        ASSERT_LE(bar.Low, bar.Close);
        ASSERT_LE(bar.Open, bar.High);
        ASSERT_LE(bar.Close, bar.High);
        ASSERT_GE(bar.Volume, 0);
        if (i > 0) {
            ASSERT_EQ(bar.Date, tqdeduru::NextBarDay(static_cast<int32_t>(state.bars[i - 1].Date)));
        }
    }
    // For the first bar, volume is VolumeBase plus less than VolumeSpread, so 200 to 11699, and
    // open interest runs from 10 to 29.
    EXPECT_GE(state.bars[0].Volume, 200);
    EXPECT_LT(state.bars[0].Volume, 200 + 11500);
    EXPECT_GE(state.bars[0].OpenInterest, 10);
    EXPECT_LT(state.bars[0].OpenInterest, 30);
}

TEST(Simulation, TickTimesStayInTradingHoursOnWeekdays)
{
    auto state = walkState(10000, tqdeduru::kTickFile);
    state.startDate = tqdates::DateSerial(2003, 2, 3) + 0.5;
    ASSERT_EQ(tqdeduru::SimulatePrices(state), std::nullopt);
    // The first tick lies one second after the noon start.
    EXPECT_DOUBLE_EQ(state.bars[0].Date, state.startDate + 1.0 / 86400);
    int repeats = 0;
    for (std::size_t i = 0; i < state.bars.size(); ++i) {
        const double time = state.bars[i].Date;
        const int weekday = tqdates::WeekDay(static_cast<int32_t>(std::floor(time)));
        // WeekDay numbers Monday to Friday as 2 to 6, and no tick's time of day passes 14:00.
        // Times never decrease and some repeat, so a zero time step occurs.
        ASSERT_TRUE(weekday >= 2 && weekday <= 6) << i;
        ASSERT_LE(std::round((time - std::floor(time)) * 86400), 14 * 3600) << i;
        if (i > 0) {
            ASSERT_GE(time, state.bars[i - 1].Date) << i;
            repeats += time == state.bars[i - 1].Date;
        }
    }
    EXPECT_GT(repeats, 0);
}

TEST(Simulation, NextTickTimeAndNextBarDay)
{
    const double friday = tqdates::DateSerial(2024, 3, 1);
    const double seconds = 1.0 / 86400;
    struct Row {
        const char* name;
        double step, from, expected;
    };
    // After 14:00 the next tick moves to 08:00 on the next weekday. From 13:59:59 on a Friday, a
    // two-second step lands on Monday at 08:00, while a one-second step stops exactly at 14:00. A
    // Saturday time moves to Monday at the same time before the step is added.
    for (const Row& row : {Row{"within the day", 30, friday + 0.5, friday + 0.5 + 30 * seconds},
                           Row{"exactly 14:00", 1, friday + (14 * 3600 - 1) * seconds, friday + 14 * 3600 * seconds},
                           Row{"after 14:00 to Monday", 2, friday + (14 * 3600 - 1) * seconds, friday + 3 + 8.0 / 24},
                           Row{"Saturday start", 1, friday + 1 + 0.5, friday + 3 + 0.5 + seconds},
                           Row{"no step", 0, friday + 0.25, friday + 0.25}}) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(tqdeduru::NextTickTime(row.step, row.from), row.expected, 1e-9);
    }
    const int32_t monday = 45355;
    EXPECT_EQ(tqdeduru::NextBarDay(monday - 3), monday); // Friday
    EXPECT_EQ(tqdeduru::NextBarDay(monday - 2), monday); // Saturday
    EXPECT_EQ(tqdeduru::NextBarDay(monday - 1), monday); // Sunday
    EXPECT_EQ(tqdeduru::NextBarDay(monday), monday + 1);
}

TEST(Simulation, ValidateBarRepairsTheRange)
{
    struct Row {
        const char* name;
        EodRecord bar;
        std::optional<float> previousClose;
        EodRecord expected;
    };
    // The fields are flag, date, open, high, low, close, volume and open interest. High and low
    // widen to hold open and close, and a later bar without a close takes the previous close for
    // all four prices.
    for (const Row& row :
         {Row{"open above high", {1, 0, 12, 11, 9, 10, 0, 0}, 10.0f, {1, 0, 12, 12, 9, 10, 0, 0}},
          Row{"close above high", {1, 0, 10, 11, 9, 12, 0, 0}, 10.0f, {1, 0, 10, 12, 9, 12, 0, 0}},
          Row{"close below low", {1, 0, 10, 11, 9, 8, 0, 0}, 10.0f, {1, 0, 10, 11, 8, 8, 0, 0}},
          Row{"first bar without a close", {1, 0, 10, 11, 0, 0, 0, 0}, std::nullopt, {1, 0, 10, 11, 500, 500, 0, 0}},
          Row{"later bar without a close", {1, 0, 0, 0, 0, -3, 0, 0}, 42.0f, {1, 0, 42, 42, 42, 42, 0, 0}}}) {
        SCOPED_TRACE(row.name);
        EodRecord bar = row.bar;
        tqdeduru::ValidateBar(bar, row.previousClose, 500);
        EXPECT_TRUE(simtest::sameBar(bar, row.expected))
            << bar.Open << " " << bar.High << " " << bar.Low << " " << bar.Close;
    }
}

TEST(Simulation, BelowTheFloorTheWalkOpensHigher)
{
    auto belowFloor = walkState(10000);
    // A floor of 1e12 keeps every bar below it, so each opening gap is the upward draw. With a
    // range of 99 the mean gap should be 99/3 - 0.5 = 32.5, give or take 1.5.
    belowFloor.settings.FloorPrice = 1e12;
    auto usual = walkState(10000);
    ASSERT_EQ(tqdeduru::SimulatePrices(belowFloor), std::nullopt);
    ASSERT_EQ(tqdeduru::SimulatePrices(usual), std::nullopt);
    EXPECT_NEAR(meanGap(belowFloor), 99.0 / 3 - 0.5, 1.5); // the mean of Int(draw x R) - R/6
    // The usual walk's mean gap sits more than 10 below that.
    EXPECT_LT(meanGap(usual), meanGap(belowFloor) - 10);
}

TEST(Simulation, FailuresEndTheWalkWithAnError)
{
    struct Row {
        const char* name;
        double barCount, priceRange, startPrice;
        const char* error;
    };
    // A start price of 1e39 exceeds the largest float, so the price overflows. A range of 0
    // divides by zero. Bar counts outside 1 to 10000 are refused before the walk starts.
    for (const Row& row :
         {Row{"no bars", 0, 99, 2800, "The number of bars to simulate must lie between 1 and 10000"},
          Row{"too many bars", 10001, 99, 2800, "The number of bars to simulate must lie between 1 and 10000"},
          Row{"price overflow", 10, 99, 1e39, "Overflow in the price simulation"},
          Row{"range of zero", 10, 0, 2800, "Division by zero in the price simulation"}}) {
        SCOPED_TRACE(row.name);
        auto state = walkState(row.barCount);
        state.settings.PriceRange = row.priceRange;
        state.settings.StartPrice = row.startPrice;
        EXPECT_EQ(tqdeduru::SimulatePrices(state), std::optional<std::string>(row.error));
    }
}

} // namespace
