/*
 * Generates a random walk of price bars into state.bars, seeded or unseeded, together with the
 * date steps and bar repairs it uses. SimulatePrices splits the series into runs that share one
 * trend divisor, chosen from the bar before each run. Walk shapes each bar from the previous close
 * with draws from the state's shared random source. Arithmetic records the first overflow or
 * division by zero, so the run stops with that message. threadState gives every caller on a thread
 * the same SimulationState, which holds the settings, bars and random source between calls.
 */
#include "simulation.h"

#include <tqdates/dates.h>
#include <tqmain/bars.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tqdeduru {

namespace Internal {

constexpr int kSecondsPerDay = 86400;
constexpr int kLastTickSecond = 14 * 3600;
constexpr int kFirstTickSecond = 8 * 3600;

// The walk's arithmetic: the first overflow or division by zero is kept,
// and the simulation stops at the end of that bar.
class Arithmetic {
public:
    double divide(double numerator, double denominator)
    {
        if (denominator == 0) {
            fail("Division by zero");
            return 0;
        }
        return numerator / denominator;
    }
    // Values beyond float's range, infinities and NaN all count as overflow.
    float price(double value)
    {
        if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) {
            fail("Overflow");
            return 0;
        }
        return static_cast<float>(value);
    }
    int32_t whole(double value)
    {
        if (!std::isfinite(value) || value < std::numeric_limits<int32_t>::min()
            || value > std::numeric_limits<int32_t>::max()) {
            fail("Overflow");
            return 0;
        }
        return static_cast<int32_t>(platform::roundHalfEven(value));
    }
    const std::optional<std::string>& error() const { return m_error; }

private:
    void fail(const char* what)
    {
        // Only the first failure is kept, so later errors from the same bar cannot replace its
        // message.
        if (!m_error)
            m_error = std::string(what) + " in the price simulation";
    }
    std::optional<std::string> m_error;
};

// The three trend states; the gap between bars is Int(draw x R) - R / k.
double gapDivisor(const EodRecord& previous, const SimSettings& settings)
{
    // With PriceRange 99, divisor 6 subtracts 16.5 from the drawn gap, 4 subtracts 24.75 and 2
    // subtracts 49.5. A bar below the floor price therefore tilts the next run upward, and one
    // above the start price tilts it downward.
    if (previous.Low < settings.FloorPrice)
        return 6;
    if (previous.High > settings.StartPrice)
        return 2;
    return 4;
}

class Walk {
public:
    explicit Walk(SimulationState& state) : m_state(state), m_settings(state.settings) {}

    // Every draw advances the shared random source, so adding, removing or reordering draws
    // changes every seeded series from that point on.
    double draw() { return m_state.random.next(); }

    // High, low and close around the open; the low's range divisor is
    // lowDivisor (6 on the first bar, 2 after it).
    void shapeBar(EodRecord& bar, double open, double lowDivisor)
    {
        const double r = m_settings.PriceRange;
        double a = draw();
        double b = draw();
        // With open 2800 and PriceRange 99, a draw b that floors b×99 to 0 gives a divisor of
        // 49.5, so the high rises by up to floor(56.5×a); larger b values shrink the move.
        double high = open + std::floor(m_math.divide(open, std::floor(b * r) + r / 2) * a);
        a = draw();
        b = draw();
        // On the first bar, R/6 = 16.5 allows a deeper fall than R/2 does on later bars.
        double low = open - std::floor(m_math.divide(open, std::floor(b * r) + r / lowDivisor) * a);
        // The close lands from the low up toward the high, in whole steps above the low.
        double close = low + std::floor((high - low) * draw());
        bar.Open = m_math.price(open);
        bar.High = m_math.price(high);
        bar.Low = m_math.price(low);
        bar.Close = m_math.price(close);
    }

    void freshVolume(EodRecord& bar)
    {
        bar.Volume = m_math.whole(std::floor(draw() * m_settings.VolumeSpread) + m_settings.VolumeBase);
        bar.OpenInterest = m_math.whole(std::floor(draw() * 20) + 10);
    }

    void firstBar(EodRecord& bar)
    {
        bar.TradingFlag = 1;
        // A tick file's first time is one second after the start date, moved into trading hours
        // and off the weekend; other files use the start day without its time.
        bar.Date = m_settings.FileType == kTickFile ? NextTickTime(1, m_state.startDate)
                                                    : std::floor(m_state.startDate);
        shapeBar(bar, m_settings.StartPrice, 6);
        freshVolume(bar);
        ValidateBar(bar, std::nullopt, m_settings.FloorPrice);
    }

    void nextBar(EodRecord& bar, const EodRecord& previous, double gapDivisor)
    {
        const double r = m_settings.PriceRange;
        bar.TradingFlag = 1;
        if (m_settings.FileType == kTickFile)
            bar.Date = NextTickTime(std::floor(draw() * 60), previous.Date);
        else
            bar.Date = NextBarDay(static_cast<int32_t>(std::floor(previous.Date)));
        shapeBar(bar, previous.Close + std::floor(draw() * r) - r / gapDivisor, 2);
        // floor(3×draw)+1 chooses between growing the previous volume and open interest, shrinking
        // them, or drawing both afresh.
        switch (static_cast<int>(std::floor(draw() * 3)) + 1) {
        case 1:
            bar.Volume = m_math.whole(previous.Volume * (1 + draw()));
            bar.OpenInterest = m_math.whole(previous.OpenInterest * (1 + draw()));
            break;
        case 2:
            bar.Volume = m_math.whole(previous.Volume * (1 - draw()));
            bar.OpenInterest = m_math.whole(previous.OpenInterest * (1 - draw()));
            break;
        default: freshVolume(bar); break;
        }
        ValidateBar(bar, previous.Close, m_settings.FloorPrice);
    }

    const std::optional<std::string>& error() const { return m_math.error(); }

private:
    SimulationState& m_state;
    const SimSettings& m_settings;
    Arithmetic m_math;
};

uint64_t seedOf(double seedNumber, double seedValue)
{
    // The seed is built from the exact bit patterns of both settings, not from their rounded
    // values.
    return std::bit_cast<uint64_t>(seedNumber) * 0x9E3779B97F4A7C15ull ^ std::bit_cast<uint64_t>(seedValue);
}

} // namespace Internal

SimulationState& threadState()
{
    // thread_local gives each thread its own state, created on first use in that thread.
    thread_local SimulationState state;
    return state;
}

float periodFactorOf(double periodCode)
{
    // Codes round half to even: 1.4 gives weekly 5.0, 2.5 rounds to 2 and so monthly, and 0.5
    // rounds to 0 and so daily.
    switch (platform::roundHalfEven(periodCode)) {
    case 1: return 5.0f;
    case 2: return 21.25f;
    default: return 1.0f;
    }
}

std::optional<std::string> SimulatePrices(SimulationState& state)
{
    const SimSettings& settings = state.settings;
    const int64_t barCount = platform::roundHalfEven(settings.BarCount);
    // InitFileData does not cap BarCount, so the range is enforced here as well.
    if (barCount < 1 || barCount > kMostBars)
        return "The number of bars to simulate must lie between 1 and " + std::to_string(kMostBars);
    state.bars.assign(static_cast<std::size_t>(barCount), EodRecord{});
    // A positive SeedValue reseeds from both seed settings on every call; otherwise a freshly
    // constructed generator replaces the old one.
    if (settings.SeedValue > 0)
        state.random.seed(Internal::seedOf(settings.SeedNumber, settings.SeedValue));
    else
        state.random = platform::Random();

    Internal::Walk walk(state);
    walk.firstBar(state.bars[0]);
    if (walk.error())
        return walk.error();
    for (int64_t i = 2; i <= barCount;) {
        const double gapDivisor = Internal::gapDivisor(state.bars[static_cast<std::size_t>(i - 2)], settings);
        // The run length is drawn before any bar of the run and the divisor comes from the bar
        // just before it, so a whole run shares one trend.
        const double runLength = std::floor(walk.draw() * settings.MaxRunLength) + 1;
        // A run holds runLength + 2 bars, at least one.
        const auto first = static_cast<double>(i);
        // Starting at bar 2 with runLength 3, the run covers bars 2 to 6 (five bars) and the next
        // run begins at 7; near the end the run is cut at barCount.
        const auto runEnd = static_cast<int64_t>(
            std::clamp<double>(first + 1 + runLength, first, static_cast<double>(barCount)));
        for (int64_t j = i; j <= runEnd; ++j) {
            walk.nextBar(state.bars[static_cast<std::size_t>(j - 1)], state.bars[static_cast<std::size_t>(j - 2)],
                         gapDivisor);
            // The walk stops at the bar where the first failure occurred, and the bars after it
            // stay default-initialised.
            if (walk.error())
                return walk.error();
        }
        i = runEnd + 1;
    }
    return std::nullopt;
}

double NextTickTime(double seconds, double from)
{
    auto day = static_cast<int64_t>(std::floor(from));
    // The time of day becomes whole seconds, the step is added, and whole days carry over, so
    // 86,450 seconds becomes the next day plus 50.
    int64_t second = platform::roundHalfEven((from - static_cast<double>(day)) * Internal::kSecondsPerDay + seconds);
    day += second / Internal::kSecondsPerDay;
    second %= Internal::kSecondsPerDay;
    // From Friday 13:59:50, a step of 30 seconds gives 50,420, which is past 50,400, so the tick
    // moves to Saturday 08:00 and then on to Monday.
    if (second > Internal::kLastTickSecond) {
        ++day;
        second = Internal::kFirstTickSecond;
    }
    const int weekday = tqdates::WeekDay(static_cast<int32_t>(day));
    if (weekday == 7)
        day += 2;
    else if (weekday == 1)
        day += 1;
    return static_cast<double>(day) + static_cast<double>(second) / Internal::kSecondsPerDay;
}

int32_t NextBarDay(int32_t day)
{
    return tqdates::INCDATE(day);
}

void ValidateBar(EodRecord& bar, std::optional<float> previousClose, double floorPrice)
{
    tqmain::repairHighLow(bar);
    // The close is mended first because the low, high and open fall back to it.
    if (bar.Close <= 0)
        bar.Close = previousClose ? *previousClose : static_cast<float>(floorPrice);
    if (bar.Low <= 0)
        bar.Low = bar.Close;
    if (bar.High <= 0)
        bar.High = bar.Close;
    if (bar.Open <= 0)
        bar.Open = bar.Close;
}

} // namespace tqdeduru
