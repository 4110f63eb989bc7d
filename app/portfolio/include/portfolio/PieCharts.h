#pragma once
// Shares of a whole drawn as a flattened pie with a visible side: the
// summary pie of the portfolio main window (with a legend of up to nine
// names) and a holding's share of the portfolio value. Drawn into an image
// that a picture box shows.

#include <portfolio/SummaryGrid.h>

#include <array>
#include <cstdint>
#include <vector>

class QFont;
class QImage;

namespace PortfolioPies {

inline constexpr int kPieColourCount = 9;

// The nine wedge colours (packed RGB), wedge j using entry j.
std::array<int32_t, kPieColourCount>& PieColours();
void SetPieColours();
// Each of red, green and blue lowered by 80, not below 0: a wedge's side.
int32_t DarkenColour(int32_t colour);

// Where the pie lies in a target of width x height pixels.
struct PieGeometry {
    double Radius = 0;         // horizontal
    double VerticalRadius = 0; // Radius x aspect
    double CentreX = 0;
    double BaseY = 0;          // the top ellipse lies 4 below, the side from 6 to 15 below
};
PieGeometry PieGeometryFor(int width, int height, double aspect);

// Wedge j runs counterclockwise from 3 o'clock: start and span in degrees.
struct Wedge {
    double StartDegrees = 0;
    double SpanDegrees = 0;
};
// The wedges of percentages that sum to 100, turned clockwise by
// startRadians.
std::vector<Wedge> WedgesOf(const std::vector<double>& percentages, double startRadians);

// Turns values into percentages of total (in place) and draws them. The
// start angle in degrees comes back in radians, rounded to whole degrees
// and reduced below a full turn. A total of 0 draws nothing and leaves the
// target and values as they were (false).
bool DrawPercentPie(QImage& target, std::vector<double>& values, double total, double aspect, double& startAngle);

// The pie of slices (largest first) and, when asked, their legend in up to
// three columns of three. A count above 9 is lowered to 9.
void DrawPieWithLegend(QImage& target, int16_t& count, const std::vector<SummaryGrid::PieSlice>& slices,
                       bool showLegend, double aspect, const QFont& font);

// The left edge of legend item i (1 to 9) in a target width wide.
double LegendColumnX(int item, int width);

} // namespace PortfolioPies
