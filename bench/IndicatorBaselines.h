#pragma once
// Plain single passes of the catalogue's formulas, for the benchmark to
// measure each routine against: the same arithmetic in the same precision
// and order, over plain arrays, with the factory settings written in, and
// without a check of any kind. A baseline writes what its routine writes
// into lines 1, 2, ... of `out` (bar b at column b), so the benchmark can
// confirm that both compute the same values before it times them.

#include <indicators/IndicatorFiles.h>
#include <indicators/IndicatorTypes.h>

#include <cstdint>
#include <vector>

namespace baselines {

// A chart as plain arrays; element b - 1 is bar b.
struct Series {
    int count = 0;
    std::vector<float> open, high, low, close;
    std::vector<int32_t> volume, transactions;
    std::vector<double> date;

    float O(int b) const { return open[std::size_t(b - 1)]; }
    float H(int b) const { return high[std::size_t(b - 1)]; }
    float L(int b) const { return low[std::size_t(b - 1)]; }
    float C(int b) const { return close[std::size_t(b - 1)]; }
    int32_t V(int b) const { return volume[std::size_t(b - 1)]; }
    int32_t T(int b) const { return transactions[std::size_t(b - 1)]; }
    double D(int b) const { return date[std::size_t(b - 1)]; }
};

// What a baseline may read beyond the bars: the chart's files (the
// instrument "BENCH", the index files) and its overlay.
struct Sources {
    const indicators::IndicatorFiles* files = nullptr;
    const Series* overlay = nullptr;
};

using Baseline = void (*)(const Series& s, const Sources& sources, indicators::IndicatorValues& out);

// The baseline of a catalogue row's factory settings; null for none.
Baseline baselineFor(int id);

} // namespace baselines
