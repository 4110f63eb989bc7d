// A program's work and its plain twin's, timed in alternating pairs: each
// iteration runs both, the order swapped from one pair to the next, so
// that both meet the same load on a shared machine and neither always finds
// the caches the other warmed. The benchmark's time is the program's (the
// benchmark is registered with UseManualTime()); the counters are:
//   vs_plain   the median of the pairs' ratios, program over plain: a pair
//              that met a burst of load moves it no more than any other;
//   vs_plain_lo, vs_plain_hi   the quartiles of those ratios, the spread;
//   plain_ms   the plain twin's mean time.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace benchfixture {

// The ratios of a run's pairs, and the plain side's total.
class PairedRatios {
public:
    void add(double program, double plain)
    {
        m_plainSeconds += plain;
        if (plain > 0)
            m_ratios.push_back(program / plain);
    }

    // Sets the counters named above (the ratio and the base under the
    // names given); nothing when no pair was timed.
    void report(benchmark::State& state, const std::string& ratio = "vs_plain", const std::string& base = "plain_ms")
    {
        if (m_ratios.empty())
            return;
        std::sort(m_ratios.begin(), m_ratios.end());
        const auto at = [this](double share) {
            return m_ratios[static_cast<std::size_t>(share * static_cast<double>(m_ratios.size() - 1) + 0.5)];
        };
        state.counters[ratio] = at(0.5);
        state.counters[ratio + "_lo"] = at(0.25);
        state.counters[ratio + "_hi"] = at(0.75);
        state.counters[base] = m_plainSeconds / static_cast<double>(m_ratios.size()) * 1e3;
    }

private:
    std::vector<double> m_ratios;
    double m_plainSeconds = 0;
};

// Seconds one call of work takes.
template <class Work>
double secondsOf(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the benchmark's iterations as pairs of program() and plain(), each
// pair after an untimed prepare(); program() and plain() return whether
// they did their work, and a false one ends the run with the error.
template <class Prepare, class Program, class Plain>
void timeInPairs(benchmark::State& state, Prepare&& prepare, Program&& program, Plain&& plain, const char* error)
{
    PairedRatios ratios;
    bool plainFirst = true;
    for (auto _ : state) {
        prepare();
        bool done = true;
        double plainSeconds = 0;
        const auto runPlain = [&] { plainSeconds = secondsOf([&] { done = plain() && done; }); };
        if (plainFirst)
            runPlain();
        const double programSeconds = secondsOf([&] { done = program() && done; });
        if (!plainFirst)
            runPlain();
        plainFirst = !plainFirst;
        if (!done) {
            state.SkipWithError(error);
            return;
        }
        state.SetIterationTime(programSeconds);
        ratios.add(programSeconds, plainSeconds);
        benchmark::ClobberMemory();
    }
    ratios.report(state);
}

template <class Program, class Plain>
void timeInPairs(benchmark::State& state, Program&& program, Plain&& plain, const char* error)
{
    timeInPairs(state, [] {}, program, plain, error);
}

} // namespace benchfixture
