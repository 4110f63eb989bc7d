#pragma once
// The time axis of an intraday chart: the strip's frame, time-of-day labels
// with ticks in its upper half, a separator at each new day and the date
// labels in its lower half.

#include <chart/drawing/Layers.h>

#include <common/DataRecords.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace intraday {

struct AxisItem {
    enum Kind { Tick, TimeLabel, Separator, DateLabel };
    Kind kind = Tick;
    float x = 0; // logical units of the strip
    std::string text;
};

// Minutes between time labels for n visible bars.
int IntradayLabelStep(int visibleBars);
// "9:05", "10:30" right-aligned in 5 characters; minutes past midnight wrap.
std::string IntradayTimeLabel(int minutes);

// What the axis shows for the visible bars of the chart (bars[0] unused),
// given the width in logical units of a text.
std::vector<AxisItem> IntradayAxisItems(std::span<const PriceBar> bars, const ChartHeader& header,
                                        const std::function<float(const std::string&)>& width);

// Records the axis into the time strip's scale layer.
void DrawIntradayTimeAxis(chart::LayerDC& dc, std::span<const PriceBar> bars, const ChartHeader& header);

} // namespace intraday
