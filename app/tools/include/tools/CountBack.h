#pragma once
// The count-back levels of the risk-management tools and the line hit test
// of a press.
//
// A count-back level is found by walking back from the clicked bar over the
// bars before it: the breakout tools (6, 15) over the highs, the stop-loss
// tools (7, 16) over the lows. The hit test says which stored line a press
// falls on: a line is hit when one of its pixels, walked from its first end
// up to its second, lies at most one pixel from the pressed pixel in X and
// in Y.

#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/DrawnObjects.h>

#include <array>
#include <cstdint>

namespace tools {

struct CountBackPrice {
    float Level = 0;       // 0 when the walk reached bar 1 first
    float StartPrice = 0;  // the clicked bar's other extreme
    float TargetPrice = 0; // the breakout's projection; 0 for a stop loss
    int16_t Bar = 0;       // where the walk stopped
};

// Tools 6 and 7 from bar `bar` (1-based in bars).
CountBackPrice GetCountBackPrice(int16_t tool, int16_t bar, chart::BarArray bars);

struct CountBackLevels {
    // Level 0 the clicked bar's other extreme, 1 its own, then each new
    // extreme found going back.
    std::array<float, 10> Levels{};
    int16_t Count = 1; // the last level filled, 1 to 9
    int16_t Bar = 0;   // where the walk stopped
};

// Tools 15 and 16 (and 6, 7) from bar `bar`; any other tool gives Count 1
// and the levels as `previous` holds them.
CountBackLevels GetCountBackLevels(int16_t tool, int16_t bar, chart::BarArray bars,
                                   const CountBackLevels& previous = {});

// The number of the first stored line of display area `area` under the
// logical point (x, y) of that pane, measured in the pane's pixels
// (clientSize); 0 when none. Lines of other panes are never under it.
int16_t FindLineAtPoint(float x, float y, const chart::DrawnObjects& objects, int area, QSize clientSize);

} // namespace tools
