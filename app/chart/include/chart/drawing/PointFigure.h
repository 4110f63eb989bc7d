#pragma once
// Point-and-figure charts (chart type 5): the loaded closes as columns of X
// marks for rising prices and of O marks for falling prices, a new column
// starting only when the price turns by the reversal number of boxes. Prices
// are handled in hundredths (a close of 12.34 is 1234) and the box size is
// given in the same unit.
//
// The builder's defaults are the program's "PF Box Size" and "PF Reversals"
// (ProgramState's DefaultPFBoxSize and DefaultPFReversal): a chart that names
// no box size or reversal takes them, and every successful build leaves its
// own values there for the next chart.

#include <chart/drawing/Layers.h>
#include <chart/geometry/ScalingFunctions.h>

#include <common/DataRecords.h>

#include <array>
#include <cstdint>

namespace chart {

struct PFColumn {
    float StartPrice = 0;   // the first box, hundredths
    int32_t StartDate = 0;  // the bar the column began on, a whole day
    int16_t BoxCount = 0;
    int16_t BarCount = 0;   // bars spent in the column
    bool Rising = false;    // X marks going up from StartPrice; else O marks going down
};

inline constexpr int kPFColumns = 150;
// Columns 1 to 150; [0] unused.
using PFColumnTable = std::array<PFColumn, kPFColumns + 1>;

// The most boxes a chart shows; a build of more is refused.
inline constexpr int32_t kMostPFBoxes = 24000;

// Builds the columns of the loaded closes; the header takes the box size
// and reversal it used and the bar spacing 16500 / (FreeSpaceBars + loaded
// bars). Answers the boxes of all columns, with their number in numColumns.
// A close series that never moves by more than a box, one that needs a
// 150th column or a box more than 32000 away, and one of more than 24000
// boxes are refused with a beep and their message ("Point & Figure Error"):
// 0, numColumns 0.
int32_t BuildPointFigureColumns(BarArray bars, ChartHeader& header, PFColumnTable& columns, int16_t& numColumns);

// The first numColumns columns into the price pane's data layer: X marks in
// "CandleStick Up Day", O circles in "CandleStick Down Day", one box high on
// the chart's price scale, the columns 2.25 box halves apart (closer when
// they would not fit by X 18000).
void DrawPointFigureColumns(LayerDC& dc, const ChartHeader& header, const PFColumnTable& columns,
                            int16_t numColumns);

} // namespace chart
