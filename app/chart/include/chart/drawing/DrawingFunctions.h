#pragma once
// The drawing routines every chart picture is built from: the line
// primitive with its value label and the thick-line ("Show Mode") rule,
// polylines, marks, boxes, circles and arcs, the small shape helpers and the
// pitchfork geometry, and the price and volume bars of the ordinary chart
// types. They draw into a recording context (LayerDC) in the units of its
// layer, which for chart layers is the pane's logical space; the caret and
// cross marks alone draw straight onto a picture box.
//
// Coordinates are rounded to whole units with halves to even. Colours are
// RGB longs (red in the low byte). A pen width of 0 asks for the "Line Width"
// setting where a routine says so, otherwise for one device pixel.

#include <chart/drawing/Layers.h>
#include <chart/geometry/ScalingFunctions.h>

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QPainter;

namespace chart {

class PictureBox;

// A series of points drawn with one polyline; the caller owns it.
using PointBuffer = std::vector<QPoint>;

// The pen width of the thick-line presentation mode for a line in
// displayArea: wider the flatter the line, 30 for short lines.
int32_t GetShowModeLineWidth(float y1, float y2, float x1, float x2, int displayArea);

// The optional label of DrawChartLine: the value (with ShowValue) and the
// label text, beside the end point, or with "Right Scale" left of the start
// (at X 0 with AtLeftEdge). Lift 1 to 3 raises it 950 units, otherwise 350.
struct LineLabel {
    bool ShowValue = false;
    float Value = 0;
    std::string Label;
    bool AtLeftEdge = false;
    int16_t Lift = 0;
};

// The line from (x1, y1) to (x2, y2) and its label. A width of 0 becomes the
// "Line Width" setting and in Show Mode the width follows the Show Mode rule;
// the width used is written back. Answers the rounded end points.
LinePoints DrawChartLine(LayerDC& dc, float x1, float y1, float x2, float y2, int32_t penStyle, int32_t& width,
                         uint32_t colour, const LineLabel& label = {});
// The text of a line label as DrawChartLine writes it (before the "Right
// Scale" field of 10 characters).
std::string LineLabelText(const LineLabel& label);
// Adds one line (with its value label) to a layer: the layer keeps all it
// held, with the line on top.
void DrawLineToMetaFile(Layer& layer, const DrawEnv& env, float x1, float y1, float x2, float y2, int32_t penStyle,
                        int32_t& width, uint32_t colour, bool showValue = false, float value = 0);

// A text at (x, y) in the colour table's "Text" colour, which stays the
// context's text colour.
void WriteChartText(LayerDC& dc, int32_t x, int32_t y, const QString& text);
// A polyline through the points. In Show Mode the width becomes 30 (written
// back); a width of 0 is the thinnest pen.
void DrawPolyline(LayerDC& dc, std::span<const QPoint> points, int32_t penStyle, int32_t& width, uint32_t colour);
// A dot (mark width 0) or a short level dash of the mark width at each point.
void DrawPointMarks(LayerDC& dc, std::span<const QPoint> points, int32_t penStyle, int32_t markWidth, uint32_t colour);
void DrawBoxOutline(LayerDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penStyle, int32_t width,
                    uint32_t colour);
void DrawFilledBox(LayerDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penStyle, int32_t width,
                   uint32_t colour);
void DrawCircleOrDisc(LayerDC& dc, int32_t x, int32_t y, float radius, int32_t penStyle, int32_t width,
                      uint32_t colour, bool filled);
// The lower (lowerHalf) or upper half of the ellipse around (x, y); the
// bottom of its box is at most 31800.
void DrawHalfEllipse(LayerDC& dc, int32_t x, int32_t y, float radiusX, float radiusY, bool lowerHalf,
                     int32_t penStyle, int32_t width, uint32_t colour);
// An X of two diagonals, halfSize from the centre each way.
void DrawXMark(LayerDC& dc, float x, float y, float halfSize, uint32_t colour);
// A caret (apex on the point) or an X-shaped cross and its label, straight
// onto a picture box in its scale units; gone at the box's next replay.
void MarkPointCaret(PictureBox& box, float x, float y, float size, uint32_t colour, const QString& label);
void MarkPointCross(PictureBox& box, float x, float y, float size, uint32_t colour, const QString& label);

// Shape helpers.
void DrawCircle(LayerDC& dc, float x, float y, float radius, uint32_t colour);
// Closes the first count points of the buffer down to baselineY and fills
// the polygon with a hatch (diagonal cross with hatch 1, else cross); the
// buffer gains the closing points and count goes up by 2.
void FillAreaToBaseline(LayerDC& dc, PointBuffer& points, int32_t& count, int32_t penStyle, int32_t width,
                        uint32_t colour, int32_t hatch, int32_t baselineY);
// The half ellipse through two points (the arc tool).
void DrawArcThroughPoints(LayerDC& dc, float x1, float y1, float x2, float y2, int32_t penStyle, int32_t width,
                          uint32_t colour);
void DrawEllipseInBox(LayerDC& dc, float x1, float y1, float x2, float y2, int32_t penStyle, int32_t width,
                      uint32_t colour);
// The angle in degrees of the line from (x1, y1) to (x2, y2), positive when
// it rises on the screen; 90 for a vertical line.
float GetLineAngle(float x1, float y1, float x2, float y2);

// The three lines of a pitchfork: line 1 from the handle A, 2 from B and 3
// from C, each from its point to where it leaves the plot.
struct PitchforkLine {
    float X1 = 0;
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
};
using PitchforkLines = std::array<PitchforkLine, 3>;
// Extends line n (1 to 3) from (x, y) at the angle to the plot's edge; an
// angle outside -90 to 90 beeps and leaves the line as it was.
void ExtendPitchforkLine(PitchforkLines& lines, float x, float y, float angle, int n);
// The median line from the leftmost of the three points through the middle
// of the other two, and its parallels through them.
PitchforkLines CalculatePitchforkLines(const std::array<QPoint, 3>& points);
// Moves the end of a fan line at the angle (radians) back into the price plot.
void ClipFanLineToPane(float angle, float& x, float& y);
// The rounded light-blue frame many windows draw around groups of
// controls, in the pixels of the painter's device.
void DrawRoundedBox(QPainter& painter, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Price and volume bars.

// What PlotPriceBars asks of its chart window: the bar colour of the
// bar-colouring systems (bar, mode 0 Elder impulse, 1 blue-bar volatility,
// 2 power wave), and the continuation mark of the last bar. Either may be
// left empty: the bars then take "Bar Chart Default" and no mark is drawn.
struct ChartWindowHooks {
    std::function<uint32_t(int bar, int mode)> GetBarColour;
    std::function<void(LayerDC& dc, int bar)> DrawContinuationArrow;
};

// The visible bars in the chart type's drawing and, with a volume context,
// each bar's volume line. Point-and-figure and swing charts draw nothing.
void PlotPriceBars(LayerDC& priceDC, LayerDC* volumeDC, BarArray bars, const ChartHeader& header,
                   const ChartWindowHooks& hooks = {});
// One candlestick; with the American style the colour follows the flag and
// is written back.
void DrawCandle(LayerDC& dc, float yHigh, float yLow, float yOpen, float yClose, float x, float halfWidth,
                uint32_t& colour, int flag);
// The volume lines of count bars from firstBar, the first at x; a colour of
// -1 (any negative) takes the colours of the chart type and bar colour mode.
void PlotVolumeBars(LayerDC& dc, int firstBar, int count, float x, BarArray bars, const ChartHeader& header,
                    int64_t colour);

} // namespace chart
