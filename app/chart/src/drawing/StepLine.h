#pragma once
// The stepped line shared by the Gann swing chart's step line and the
// linear swing chart.

#include <indicators/IndicatorTypes.h>

#include <QPoint>

#include <span>
#include <vector>

namespace chart::Internal {

// The points of rows first to last of a value column (element 0 is row 1;
// rows outside it are passed over): row j (from 0) at X 1500 + s + j x s and
// Y = 20000 - (v x 100 - ScaleMin) / ScaleUnit of the slot, with a corner
// (previous X + s, previous Y) wherever the level changes, Y limited to the
// pane and, over the price pane, no point above Y 1000. A slot over the
// volume pane, or one with a ScaleUnit of 0, gives no points.
std::vector<QPoint> StepLinePoints(const indicators::IndicatorSlot& slot, std::span<const float> column, int first,
                                   int last, float spacing);

} // namespace chart::Internal
