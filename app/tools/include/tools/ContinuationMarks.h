#pragma once
// The continuation mark: from the closes of the last bars, how often runs
// of the same length went on for one more bar or stopped there in the
// chart's recent history, shown as a triangle one bar right of the bar it
// forecasts from (green up, red down, magenta "Market Anomaly" when there
// is no forecast). The continuation back test draws it on every bar and
// counts it against the bar that followed.

#include <chart/drawing/Layers.h>
#include <chart/geometry/ScalingFunctions.h>

#include <common/DataRecords.h>

#include <array>
#include <cstdint>
#include <string>

namespace tools {

// A bar that traded: some volume, or a high apart from its open.
bool IsActiveBar(const PriceBar& bar);

// The runs of the scanned history by length class (1 to 5 bars, 6 or more
// at index 5), of both directions, rising and falling.
struct RunCounts {
    std::array<float, 6> BarSets{};
    std::array<float, 6> GreenSets{};
    std::array<float, 6> RedSets{};
};

// The continuation value of bar `index` (bars numbered from 1, element 0
// unused): positive, the chance in percent that its run goes on one more
// bar; negative, minus the chance that it stops; 0, no forecast. direction
// becomes 1 for a rising run, 2 for a falling one. method 0 pools the runs
// of the whole history; any other method takes the runs of the current
// direction among the last `window` bars.
float ContinuationPercentage(chart::BarArray bars, int16_t index, int16_t& direction, int16_t method,
                             int16_t window, RunCounts* counts = nullptr);

struct ContinuationMark {
    float Value = 0;
    int16_t Direction = 0;
    bool ExpectedUp = false;
    std::string Label;
    uint32_t Colour = 0;
    int Kind = 0;       // the marker's direction (chart::ArrowKind)
    float Anchor = 0;   // the price its tip stands at
};
// The mark of a forecast: its label by the zones ("No Bias", "72% -
// Zone 1", ...; with bareLabel the percentage alone), colour, direction and
// anchor price on the bar.
ContinuationMark MarkOf(float value, int16_t direction, const PriceBar& bar, bool bareLabel);

// Draws the mark of bar `index` into a layer of the price pane: a forecast
// over the last 150 bars once the chart holds 150 bars, else "Market
// Anomaly". zone is not used. Answers 0.
float DrawContinuationArrow(chart::LayerDC& dc, chart::BarArray bars, const ChartHeader& header, int16_t index,
                            int16_t method, int16_t zone, int16_t window);
// Draws a mark at its place beside bar `index`.
void DrawMark(chart::LayerDC& dc, chart::BarArray bars, const ChartHeader& header, int16_t index,
              const ContinuationMark& mark);

} // namespace tools
