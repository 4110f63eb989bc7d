#pragma once
// Plain single passes of the catalogue's formulas, for the benchmark to
// measure each routine against: the same arithmetic in the same precision
// and order, over the same bar records, with the factory settings written
// in, and without a check of any kind. None of the system's code runs in
// them: they write into a plain matrix of their own and read the files
// they need with plain reads. A baseline writes what its routine writes
// into lines 1, 2, ... of `out` (bar b at column b), so the benchmark can
// confirm that both compute the same values before it times them, and
// where the routine's display fields come from the extremes of its values
// it finds those too.

#include "SampleCharts.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace baselines {

// A chart's bar records, read as they lie; bar b is element b - 1.
struct Series {
    int count = 0;
    std::span<const indicators::testing::TestBar> bars;

    explicit Series(std::span<const indicators::testing::TestBar> records = {})
        : count(static_cast<int>(records.size()))
        , bars(records)
    {
    }
    const indicators::testing::TestBar& bar(int b) const { return bars[std::size_t(b - 1)]; }
    float O(int b) const { return bar(b).Open; }
    float H(int b) const { return bar(b).High; }
    float L(int b) const { return bar(b).Low; }
    float C(int b) const { return bar(b).Close; }
    int32_t V(int b) const { return bar(b).Volume; }
    int32_t T(int b) const { return bar(b).OpenInterest; }
    double D(int b) const { return bar(b).Date; }
};

// A plain matrix of Singles: lines 1.. by bars 1.., all 0 at first.
class Lines {
public:
    Lines(int lines, int bars)
        : m_bars(bars)
        , m_cells(std::size_t(lines) * std::size_t(bars), 0.0f)
    {
    }
    float& operator()(int line, int bar) { return m_cells[std::size_t(line - 1) * std::size_t(m_bars) + std::size_t(bar - 1)]; }
    float operator()(int line, int bar) const
    {
        return m_cells[std::size_t(line - 1) * std::size_t(m_bars) + std::size_t(bar - 1)];
    }
    void fill(float value) { m_cells.assign(m_cells.size(), value); }

private:
    int m_bars;
    std::vector<float> m_cells;
};

// What a baseline may read beyond the bars: the chart's files (the
// instrument's end-of-day file, the two index files, its subscription
// file) and its overlay.
struct Sources {
    std::string instrumentFile;
    std::string firstIndexFile;
    std::string secondIndexFile;
    std::string kestrelFile;
    const Series* overlay = nullptr;
};

using Baseline = void (*)(const Series& s, const Sources& sources, Lines& out);

// The baseline of a catalogue row's factory settings; null for none.
Baseline baselineFor(int id);

} // namespace baselines
