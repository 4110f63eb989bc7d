/*
 * Helpers over chart state: a bounded bar count, a simulated-symbol test on the trimmed,
 * upper-cased symbol, and an indicator resize that keeps the cells both sizes share.
 */
#include <chart/state/ChartState.h>

#include <platform/text.h>

#include <algorithm>

namespace chart {

int ChartState::barCount() const
{
    // Bars are numbered from 1, so size minus one are held: 101 entries with LoadedBars 150 give
    // 100, and an empty vector gives 0.
    const int held = static_cast<int>(PriceBars.size()) - 1;
    return std::clamp<int>(Header.LoadedBars, 0, std::max(held, 0));
}

bool IsSimulatedSymbol(const std::string& symbol)
{
    return platform::text::upper(platform::text::trim(symbol)) == kSimulatedSymbol;
}

void ResizeKeeping(indicators::IndicatorValues& values, int lines, int bars)
{
    if (values.lines() == lines && values.bars() == bars)
        return;
    indicators::IndicatorValues resized(lines, bars);
    for (int line = 1; line <= std::min(lines, values.lines()); ++line)
        for (int bar = 1; bar <= std::min(bars, values.bars()); ++bar)
            resized(line, bar) = values(line, bar);
    values = std::move(resized);
}

} // namespace chart
