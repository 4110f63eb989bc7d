#pragma once
// Bars and slots for the tests and the benchmark: a bar record, a
// reproducible random walk, and an indicator's slots filled as its set-up
// would fill them.

#include <indicators/IndicatorCatalogue.h>

#include <platform/numeric.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace indicators::testing {

struct TestBar {
    double Date = 0;
    float Open = 0;
    float High = 0;
    float Low = 0;
    float Close = 0;
    int32_t Volume = 0;
    int32_t OpenInterest = 0;
};

using Bars = std::vector<TestBar>;

// Daily moves of up to 3% around a start of 20, with volumes and
// transactions, one bar per weekday from Monday 7 January 2008; the same
// seed gives the same bars.
inline Bars randomWalk(int count, uint64_t seed)
{
    platform::Random random(seed);
    Bars bars;
    double close = 20;
    for (int i = 0; i < count; ++i) {
        const double open = close;
        close = std::max(1.0, close * (1.0 + (random.next() - 0.5) * 0.06));
        const double high = std::max(open, close) * (1.0 + random.next() * 0.02);
        const double low = std::min(open, close) * (1.0 - random.next() * 0.02);
        const double date = 39454.0 + (i / 5) * 7 + i % 5;
        bars.push_back(TestBar{date, float(open), float(high), float(low), float(close),
                               random.nextInt(0, 90000), random.nextInt(0, 900)});
    }
    return bars;
}

// The slots of an indicator's group from `index` on: each line's id,
// LastBar and LastPlotBar, the histogram flag, the group's first slot, the
// factory settings on the head slot and the further lines' settings derived
// from them. Everything else is cleared.
inline void placeIndicator(std::span<IndicatorSlot> slots, const CatalogueEntry& entry, int index, int lastBar,
                           bool calcOnly = false)
{
    for (int k = 0; k < entry.lineCount(); ++k) {
        IndicatorSlot& line = slots[static_cast<std::size_t>(index - 1 + k)];
        line = IndicatorSlot{};
        line.IndicatorId = entry.lineIds[static_cast<std::size_t>(k)];
        line.GroupSlot = static_cast<int16_t>(index);
        line.LastBar = static_cast<int16_t>(lastBar);
        line.LastPlotBar = static_cast<int16_t>(lastBar);
        line.DisplayArea = static_cast<int16_t>(entry.area);
        line.IsHistogram = entry.histogram;
        line.CalcOnly = calcOnly;
    }
    IndicatorSlot& head = slots[static_cast<std::size_t>(index - 1)];
    head.LineCount = static_cast<int16_t>(entry.lineCount());
    float* settings[] = {&head.Value1, &head.Value2, &head.Value3, &head.Value4, &head.Value5, &head.Value6};
    for (const IndicatorParameter& parameter : entry.parameters)
        *settings[parameter.field - 1] = parameter.defaultValue;
    deriveLineSettings(entry, slots, index);
}

} // namespace indicators::testing
