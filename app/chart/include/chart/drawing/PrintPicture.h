#pragma once
// The chart stacked into one picture for printing: the shown panes 0 to 4 of
// a chart window, each with all its layers in order, one under the other,
// with separator lines between them.

#include <chart/drawing/Layers.h>
#include <chart/settings/ChartSettings.h>

#include <QFont>
#include <QSize>

#include <array>
#include <string>

class QPainter;

namespace chart {

struct PrintLayout {
    std::array<float, 4> PaneShares{};  // share of the pane height of areas 0 to 3
    std::array<bool, 5> PaneShown{};    // areas 0 to 4
    double WindowHeight = 0;            // the chart window's height, twips
};

// Paints the picture into a white area of `size` pixels. The time strip keeps
// the share of the height it has in the chart window (465 twips of it).
void DrawChartOnPrintPicture(QPainter& painter, QSize size, const ChartLayers& layers, const PrintLayout& layout,
                             const ChartSettings& settings, const QFont& font);
// The print form's values line: "Last:-" and the values after their first
// comma.
std::string PrintChartValuesText(const std::string& values);

} // namespace chart
