// The signal generators over a 1500-bar chart, each beside a plain single
// pass of the same rule written here: the same comparisons over the same
// values into a plain array of codes, with no table, no slots and no marks.
// The optimiser runs a generator once for every value it tests, so a
// generator may cost little more than its rule. Each benchmark first checks
// that both give the same codes, then times them in turn; the counters give
// each one's fastest turn in nanoseconds per bar and their ratio.

#include <signals/OptimisationRun.h>
#include <signals/SignalGenerators.h>

#include <indicators/CalculateInds.h>

#include <platform/longop.h>

#include <platform/numeric.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace TradingSignals;

constexpr int ChartBars = 1500;
using Codes = std::vector<uint8_t>; // bar b at [b]

// A chart of a random-walking share with the lines the rules read: a
// moving average for the price crossings, two averages for the line
// crossing, an oscillator about its zero line, a 0-to-1 oscillator for the
// band, a smooth line for the turns, an S-ROC and a futures price for the
// wealth accumulator.
struct BenchChart {
    BenchChart() : bars(ChartBars + 1), values(32, ChartBars), slots(32)
    {
        platform::Random random(20240611);
        double close = 20;
        for (int b = 1; b <= ChartBars; ++b) {
            PriceBar& bar = bars[std::size_t(b)];
            const double open = close;
            close = std::max(1.0, close * (1 + 0.03 * (random.next() - 0.5)));
            bar.Date = 40000 + b;
            bar.Open = float(open);
            bar.Close = float(close);
            bar.High = float(std::max(open, close) * (1 + 0.01 * random.next()));
            bar.Low = float(std::min(open, close) * (1 - 0.01 * random.next()));
        }
        double fast = bars[1].Close, slow = fast;
        for (int b = 1; b <= ChartBars; ++b) {
            const double c = bars[std::size_t(b)].Close;
            fast += (c - fast) * 2 / 13;
            slow += (c - slow) * 2 / 27;
            double sum = 0;
            const int from = std::max(1, b - 19);
            for (int k = from; k <= b; ++k)
                sum += bars[std::size_t(k)].Close;
            values(1, b) = float(sum / (b - from + 1));                          // the average
            values(2, b) = float(fast);                                          // main line
            values(3, b) = float(slow);                                          // trigger
            values(4, b) = float((fast - slow) / c);                             // about zero
            values(5, b) = float(0.5 + 0.3 * std::sin(b / 7.0) + 0.05 * random.next()); // 0 to 1
            values(6, b) = float(std::sin(b / 9.0) * 3 + 10);                    // turns
            values(7, b) = float(std::sin(b / 11.0) * 0.05 + 0.01 * random.next() - 0.005); // S-ROC
        }
        for (int slot = 1; slot <= 7; ++slot) {
            lines[std::size_t(slot)].resize(ChartBars + 1);
            for (int b = 1; b <= ChartBars; ++b)
                lines[std::size_t(slot)][std::size_t(b)] = values(slot, b);
        }
        header.LastVisibleBar = ChartBars;
        header.LoadedBars = ChartBars;
        for (int s = 1; s <= 7; ++s) {
            slots[std::size_t(s - 1)].FirstValidBar = 21;
            slots[std::size_t(s - 1)].LastPlotBar = ChartBars;
            slots[std::size_t(s - 1)].IndicatorId = int16_t(s);
        }
        slots[5].IndicatorId = kWealthAccumulatorId; // the turns serve it too
        arrows.reset(ChartBars);
        futures = bars;
        for (int b = 1; b <= ChartBars; ++b) {
            PriceBar& bar = futures[std::size_t(b)];
            bar.Open *= 250;
            bar.High *= 250;
            bar.Low *= 250;
            bar.Close *= 250;
        }
    }
    // The plain passes read the lines from plain arrays of their own.
    float v(int slot, int b) const { return lines[std::size_t(slot)][std::size_t(b)]; }
    // Ready for another run: no codes, no marks.
    void clear(std::vector<PriceBar>& which)
    {
        arrows.reset(ChartBars);
        for (PriceBar& bar : which)
            bar.TradingFlag = 0;
    }

    std::vector<PriceBar> bars;
    std::vector<PriceBar> futures;
    SignalArrowTable arrows;
    ChartHeader header;
    indicators::IndicatorValues values;
    std::array<std::vector<float>, 8> lines;
    std::vector<indicators::IndicatorSlot> slots;
};

BenchChart& benchChart()
{
    static BenchChart chart;
    return chart;
}

// Writes a signal into the plain codes, alternating the search.
struct Plain {
    Codes codes = Codes(ChartBars + 1, 0);
    void write(int b, bool& wantBuy)
    {
        codes[std::size_t(b)] = wantBuy ? SignalCode::Buy : SignalCode::Sell;
        wantBuy = !wantBuy;
    }
};

// ---- The plain passes ----

// A value cut to two decimals as the generators cut it: the value written
// with seven significant digits, then the digits after the second decimal
// dropped (for the sizes these lines take; 0 below 10^-9).
float plainChop(float value)
{
    static constexpr double tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    auto scaled = [](double x, int k) { return k >= 0 ? x * tens[k] : x / tens[-k]; };
    const double magnitude = std::fabs(double(value));
    if (!(magnitude >= 1e-9))
        return 0.0f;
    int e = int(std::floor(std::log10(magnitude)));
    double digits = std::round(scaled(magnitude, 6 - e));
    if (digits >= 1e7)
        digits = std::round(scaled(magnitude, 6 - ++e));
    // digits x 10^(e - 6), cut after two decimals.
    const double hundredths = e >= 4 ? scaled(digits, e - 4) : std::trunc(scaled(digits, e - 4));
    return float(value < 0 ? -hundredths / 100.0 : hundredths / 100.0);
}

Codes plainPriceCross(const BenchChart& c, int slot, bool tram)
{
    Plain p;
    int b = 21;
    bool wantBuy = false;
    for (; b <= ChartBars; ++b) {
        const float l = c.v(slot, b);
        if (c.bars[std::size_t(b)].High < l) {
            wantBuy = true;
            break;
        }
        if (l != 0 && l < c.bars[std::size_t(b)].Low)
            break;
    }
    for (++b; b <= ChartBars; ++b) {
        const float l = c.v(slot, b);
        const PriceBar& bar = c.bars[std::size_t(b)];
        if (wantBuy ? l < bar.Low : (tram ? l > bar.Low : l > bar.High))
            p.write(b, wantBuy);
    }
    return p.codes;
}

Codes plainLineCross(const BenchChart& c)
{
    Plain p;
    int b = 21;
    bool wantBuy = false;
    for (; b <= ChartBars; ++b) {
        if (c.v(2, b) < c.v(3, b)) {
            wantBuy = true;
            break;
        }
        if (c.v(2, b) > c.v(3, b) && c.v(2, b) != 0)
            break;
    }
    for (++b; b <= ChartBars; ++b)
        if (wantBuy ? c.v(2, b) > c.v(3, b) : c.v(2, b) < c.v(3, b))
            p.write(b, wantBuy);
    return p.codes;
}

Codes plainLevelCross(const BenchChart& c)
{
    Plain p;
    auto d = [&](int b) { return float(double(c.v(4, b)) * 100.0); };
    int b = 21;
    bool wantBuy = false;
    for (; b <= ChartBars; ++b) {
        if (d(b) < 0) {
            wantBuy = true;
            break;
        }
        if (d(b) > 0)
            break;
    }
    for (++b; b <= ChartBars; ++b)
        if (wantBuy ? d(b) > 0 : d(b) < 0)
            p.write(b, wantBuy);
    return p.codes;
}

Codes plainBandCross(const BenchChart& c)
{
    Plain p;
    auto v = [&](int b) { return float(double(c.v(5, b)) * 100.0); };
    bool wantBuy = !(v(21) > 52);
    for (int b = 21; b <= ChartBars; ++b)
        if (wantBuy ? v(b) > 52 : v(b) < 48)
            p.write(b, wantBuy);
    return p.codes;
}

Codes plainTurningPoints(const BenchChart& c, int slot)
{
    Plain p;
    const int e = ChartBars;
    std::vector<float> ch(ChartBars + 1);
    for (int b = 21; b <= e; ++b)
        ch[std::size_t(b)] = plainChop(c.v(slot, b));
    bool trough = c.v(slot, 21) >= c.v(slot, 22);
    int i = 20;
    for (;;) {
        bool found = false;
        while (++i <= e - 2) {
            const int t = i + 1;
            if (trough) {
                if (!(ch[i] >= ch[t] && ch[t] < ch[t + 1]))
                    continue;
                if (t + 3 > e)
                    break;
                if (ch[t] <= ch[t + 1] && ch[t + 1] <= ch[t + 2] && ch[t + 2] <= ch[t + 3] && ch[t + 3] > ch[t]) {
                    p.codes[std::size_t(t + 3)] = SignalCode::Buy;
                    i = t + 2;
                    found = true;
                    break;
                }
            } else if (ch[i] <= ch[t] && ch[t] > ch[t + 1]) {
                p.codes[std::size_t(t + 1)] = SignalCode::Sell;
                i = t;
                found = true;
                break;
            }
        }
        if (!found || i == e - 3)
            break;
        trough = !trough;
    }
    return p.codes;
}

Codes plainSRocTurns(const BenchChart& c)
{
    Plain p;
    const int e = ChartBars;
    std::vector<float> w(ChartBars + 1);
    for (int b = 21; b <= e; ++b)
        w[std::size_t(b)] = plainChop(float(double(c.v(7, b)) * 100.0));
    bool trough = c.v(7, 21) >= c.v(7, 22);
    int i = 20;
    bool running = true;
    while (running && ++i <= e - 2) {
        const float m = w[i + 1];
        if (!(trough ? (w[i] >= m && m < w[i + 2]) : (w[i] <= m && m > w[i + 2])))
            continue;
        for (int j = i + 2;; ++j) {
            if (j > e) {
                running = false;
                break;
            }
            if (m != 0 && std::fabs(double(w[j]) - m) / std::fabs(double(m)) * 100.0 >= 5) {
                p.codes[std::size_t(j)] = trough ? SignalCode::Buy : SignalCode::Sell;
                i = j - 2;
                trough = !trough;
                break;
            }
            if (j + 1 > e) {
                running = false;
                break;
            }
            if (trough ? w[j + 1] < m : w[j + 1] > m) {
                i = j - 1;
                break;
            }
        }
    }
    return p.codes;
}

// The wealth accumulator's walk over the turns' buys, storing arrows into a
// plain list.
int plainWealthAccumulator(const BenchChart& c, std::vector<double>& stored)
{
    Codes codes = plainTurningPoints(c, 6);
    const float step = 70;
    auto below = [step](float price) { return step * std::floor(price / step); };
    float entry = 0, stop = 0, next = 0;
    int entries = 0;
    stored.clear();
    for (int b = 1; b <= ChartBars; ++b) {
        const PriceBar& bar = c.futures[std::size_t(b)];
        auto enter = [&] {
            stored.push_back(bar.Date);
            entry = bar.Close;
            stop = below(bar.Close) - 2 * step;
            next = below(bar.Close) + step;
        };
        if (codes[std::size_t(b)] == SignalCode::Buy && entries == 0) {
            enter();
            entries = 1;
        }
        if (entry > 0 && bar.High >= entry && bar.High > next)
            stop = below(bar.High) - 2 * step;
        if (stop > 0 && stop - 3 >= bar.Close) {
            stored.push_back(-bar.Date);
            stop = entry = 0;
            entries = 0;
        }
        if (next > 0 && entries < 7 && bar.Close > next && bar.Close >= bar.Open) {
            enter();
            ++entries;
        } else if (next > 0 && entries >= 7 && bar.Close > next) {
            stop = below(bar.Close) - 2 * step;
            next = below(bar.Close) + step;
        }
    }
    return int(stored.size());
}

Codes columnCodes(const SignalArrowTable& arrows, int column)
{
    Codes codes(ChartBars + 1, 0);
    for (int b = 1; b <= ChartBars; ++b)
        codes[std::size_t(b)] = arrows.at(column, b);
    return codes;
}

// Times the generator and the plain pass in turn, each after `reset`; the
// counters give each one's fastest turn in nanoseconds per bar and their
// ratio.
template <typename Reset, typename Generate, typename PlainPass>
void timeInTurns(benchmark::State& state, Reset reset, Generate generate, PlainPass plain)
{
    using Clock = std::chrono::steady_clock;
    double generatorSeconds = 1e9, plainSeconds = 1e9;
    for (auto _ : state) {
        reset();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(generate());
        const auto generated = Clock::now();
        benchmark::DoNotOptimize(plain());
        const auto end = Clock::now();
        const double seconds = std::chrono::duration<double>(generated - start).count();
        generatorSeconds = std::min(generatorSeconds, seconds);
        plainSeconds = std::min(plainSeconds, std::chrono::duration<double>(end - generated).count());
        state.SetIterationTime(seconds);
    }
    state.counters["ns/bar"] = generatorSeconds / ChartBars * 1e9;
    state.counters["plain ns/bar"] = plainSeconds / ChartBars * 1e9;
    state.counters["vs_plain"] = plainSeconds > 0 ? generatorSeconds / plainSeconds : 0;
}

void runGenerator(benchmark::State& state, SignalGenerator generator, int slot, std::function<Codes()> plain)
{
    BenchChart& c = benchChart();
    c.clear(c.bars);
    SignalChart chart{c.bars, c.arrows, c.header, c.slots, c.values};
    GeneratorOptions options;
    generator(chart, int16_t(slot), 1, options);
    if (columnCodes(c.arrows, 1) != plain()) {
        state.SkipWithError("the plain pass disagrees with the generator");
        return;
    }
    timeInTurns(
        state, [&c] { c.clear(c.bars); },
        [&] {
            GeneratorOptions fresh;
            return generator(chart, int16_t(slot), 1, fresh);
        },
        plain);
}

void BM_WealthAccumulator(benchmark::State& state)
{
    BenchChart& c = benchChart();
    std::vector<double> stored;
    const ArrowStore store = [&stored](double date, float, int16_t type, int32_t) {
        stored.push_back(type == 2 ? -date : date);
        return true;
    };
    std::vector<double> plainStored;
    c.clear(c.futures);
    SignalChart chart{c.futures, c.arrows, c.header, c.slots, c.values};
    int16_t points = 70;
    MarkWealthAccumulatorArrows(chart, 6, 1, points, store);
    plainWealthAccumulator(c, plainStored);
    if (stored != plainStored || stored.empty()) {
        state.SkipWithError("the plain pass disagrees with the generator");
        return;
    }
    timeInTurns(
        state,
        [&] {
            c.clear(c.futures);
            stored.clear();
        },
        [&] { return MarkWealthAccumulatorArrows(chart, 6, 1, points, store); },
        [&] { return plainWealthAccumulator(c, plainStored); });
}

// The tally of one back-test as a plain program keeps it.
struct PlainTally {
    int32_t entries = 0, exits = 0, wins = 0, losses = 0, days = 0, longest = 0, shortest = 999999;
    float won = 0, lost = 0, total = 0, largestProfit = 0, largestLoss = 0, lastProfit = 0;
};

// The optimiser's MACD run written as a plain program would write it, with
// none of the system's code: the closes and dates copied out of the bars,
// each distinct exponential average of the closes computed once, then for
// every pair v/w (v = from..to, w = v + 1..to + 1, trigger period 9) the
// MACD line raised by its lowest value, its trigger line, the crossings of
// the two and the tally of the trades they make, in plain loops over plain
// arrays. It computes the same values in the same precision as the run, so
// the two give the same tallies. The crossings are looked for from the
// trigger's first value on (the longer period plus the trigger period less
// one), where both lines have values of the pair itself, as a back-test of
// the pair on a chart looks for them.
class PlainOptimiser {
public:
    PlainOptimiser(const std::vector<PriceBar>& bars, int last)
        : m_last(last), m_close(std::size_t(last) + 1), m_date(std::size_t(last) + 1),
          m_line(std::size_t(last) + 1), m_trigger(std::size_t(last) + 1, 0.0f)
    {
        for (int b = 1; b <= last; ++b) {
            m_close[std::size_t(b)] = bars[std::size_t(b)].Close;
            m_date[std::size_t(b)] = bars[std::size_t(b)].Date;
        }
    }

    const std::vector<PlainTally>& run(int from, int to, int triggerPeriod)
    {
        const int last = m_last;
        const float* close = m_close.data();
        m_averages.assign(std::size_t(to + 2), {});
        for (int p = from; p <= to + 1; ++p) {
            std::vector<float>& e = m_averages[std::size_t(p)];
            e.assign(std::size_t(last) + 1, 0.0f);
            const double a = 2.0 / (p + 1.0);
            float x = close[1];
            for (int b = 1; b <= p; ++b)
                x = float((1.0 - a) * x + a * close[b]);
            e[std::size_t(p)] = x;
            for (int b = p + 1; b <= last; ++b)
                e[std::size_t(b)] = x = float(a * close[b] + (1.0 - a) * x);
        }
        m_tallies.clear();
        float* line = m_line.data();
        float* trigger = m_trigger.data();
        const double a = 2.0 / (triggerPeriod + 1.0);
        for (int v = from; v <= to; ++v) {
            const float* shorter = m_averages[std::size_t(v)].data();
            for (int w = v + 1; w <= to + 1; ++w) {
                const float* longer = m_averages[std::size_t(w)].data();
                float lowest = 999999.0f;
                for (int b = w; b <= last; ++b) {
                    const float m = float(10.0 * (double(shorter[b]) - longer[b]));
                    line[b] = m;
                    lowest = m < lowest ? m : lowest;
                }
                const double offset = std::fabs(double(lowest));
                float t = line[w] = float(line[w] + offset);
                for (int b = w + 1; b <= last; ++b) {
                    const float m = line[b] = float(line[b] + offset);
                    t = float(a * m + (1.0 - a) * t);
                    if (b >= w + triggerPeriod - 1)
                        trigger[b] = t;
                }
                m_tallies.push_back(tally(std::max(w, w + triggerPeriod - 1), line, trigger));
            }
        }
        return m_tallies;
    }

private:
    // The crossings from bar `first` (the first that decides which way the
    // search starts) with each trade tallied as it closes.
    PlainTally tally(int first, const float* m, const float* t) const
    {
        PlainTally r;
        int b = first;
        bool wantBuy = false;
        for (; b <= m_last; ++b) {
            if (m[b] < t[b]) {
                wantBuy = true;
                break;
            }
            if (m[b] > t[b] && m[b] != 0)
                break;
        }
        float entryValue = 0;
        double entryDate = 0;
        for (++b; b <= m_last; ++b) {
            if (!(wantBuy ? m[b] > t[b] : m[b] < t[b]))
                continue;
            const float close = m_close[std::size_t(b)];
            if (wantBuy) {
                ++r.entries;
                entryValue = close;
                entryDate = std::nearbyint(m_date[std::size_t(b)]);
            } else if (entryValue > 0) {
                ++r.exits;
                const float profit = close - entryValue;
                r.lastProfit = profit;
                if (profit >= 0) {
                    r.won += profit;
                    ++r.wins;
                    r.largestProfit = std::max(r.largestProfit, profit);
                } else {
                    r.lost += -profit;
                    ++r.losses;
                    r.largestLoss = std::min(r.largestLoss, profit);
                }
                r.total += profit;
                const auto days = int32_t(std::nearbyint(m_date[std::size_t(b)] - entryDate + 1));
                r.days += days;
                r.longest = std::max(r.longest, days);
                r.shortest = std::min(r.shortest, days);
            }
            wantBuy = !wantBuy;
        }
        return r;
    }

    int m_last;
    std::vector<float> m_close;
    std::vector<double> m_date;
    std::vector<float> m_line;
    std::vector<float> m_trigger;
    std::vector<std::vector<float>> m_averages;
    std::vector<PlainTally> m_tallies;
};

bool sameTally(const OptimiserResult& r, const PlainTally& p)
{
    return r.EntryCount == p.entries && r.ExitCount == p.exits && r.Wins == p.wins && r.Losses == p.losses
           && r.TotalDays == p.days && r.LongestTrade == p.longest && r.ShortestTrade == p.shortest
           && r.PointsWon == p.won && r.PointsLost == p.lost && r.TotalProfit == p.total
           && r.LargestProfit == p.largestProfit && r.LargestLoss == p.largestLoss && r.LastProfit == p.lastProfit;
}

// The optimiser's 4950-test run of MACD (1 to 99 by 1 to 99, trigger 9)
// over the 1500-bar chart, with a turn of the event loop after each test,
// beside the plain program above. Both must first give the same tallies.
// The counters give each one's fastest turn in milliseconds and their ratio.
void BM_OptimiserRun(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    BenchChart& c = benchChart();
    c.clear(c.bars);
    OptimisationSettings settings;
    settings.IndicatorId = 7;
    settings.Start = 1;
    settings.End = 99;
    settings.Fixed1 = 9;
    const BetweenTests events = [] { return platform::processEventsAndCheck(nullptr); };
    const OptimisationOutcome check = RunOptimisation(c.bars, c.header, settings, events);
    if (check.Failure != OptimisationFailure::None || check.Results.size() != 4950) {
        state.SkipWithError("the run did not make 4950 tests");
        return;
    }
    PlainOptimiser plain(c.bars, ChartBars);
    const std::vector<PlainTally>& tallies = plain.run(1, 99, 9);
    if (tallies.size() != check.Results.size()
        || !std::equal(check.Results.begin(), check.Results.end(), tallies.begin(), sameTally)) {
        state.SkipWithError("the plain program disagrees with the run");
        return;
    }
    double runSeconds = 1e9, plainSeconds = 1e9;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(RunOptimisation(c.bars, c.header, settings, events).Results.size());
        const auto ran = Clock::now();
        benchmark::DoNotOptimize(plain.run(1, 99, 9).size());
        const auto end = Clock::now();
        const double seconds = std::chrono::duration<double>(ran - start).count();
        runSeconds = std::min(runSeconds, seconds);
        plainSeconds = std::min(plainSeconds, std::chrono::duration<double>(end - ran).count());
        state.SetIterationTime(seconds);
    }
    state.counters["run ms"] = runSeconds * 1e3;
    state.counters["plain ms"] = plainSeconds * 1e3;
    state.counters["vs_plain"] = plainSeconds > 0 ? runSeconds / plainSeconds : 0;
}

void registerAll()
{
    const BenchChart& c = benchChart();
    struct Row {
        const char* name;
        SignalGenerator generator;
        int slot;
        std::function<Codes()> plain;
    };
    const Row rows[] = {
        {"PriceCross", &MarkPriceCrossSignals, 1, [&c] { return plainPriceCross(c, 1, false); }},
        {"TramLines", &MarkTramLineSignals, 1, [&c] { return plainPriceCross(c, 1, true); }},
        {"LineCross", &MarkLineCrossSignals, 2, [&c] { return plainLineCross(c); }},
        {"FilteredLineCross", &MarkFilteredLineCrossSignals, 2, [&c] { return plainLineCross(c); }},
        {"LevelCross", &MarkLevelCrossSignals, 4, [&c] { return plainLevelCross(c); }},
        {"BandCross", &MarkBandCrossSignals, 5, [&c] { return plainBandCross(c); }},
        {"TurningPoints", &MarkTurningPointSignals, 6, [&c] { return plainTurningPoints(c, 6); }},
        {"SRocTurns", &MarkSRocTurnSignals, 7, [&c] { return plainSRocTurns(c); }},
    };
    for (const Row& row : rows)
        benchmark::RegisterBenchmark((std::string("BM_") + row.name).c_str(),
                                     [row](benchmark::State& state) {
                                         runGenerator(state, row.generator, row.slot, row.plain);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_WealthAccumulator", &BM_WealthAccumulator)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_OptimiserRun", &BM_OptimiserRun)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
