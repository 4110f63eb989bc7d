#pragma once
// Where things lie in a chart pane. Every pane (display area) is drawn in a
// logical space of 20000 by 20000 units, X to the right and Y downwards, and
// played stretched into its picture box. The bars stand between X 1500 (the
// value axis) and X 18000; the price plot runs from Y 1000 to 20000, the
// volume and indicator panes over the full height.
//
// PaneGeometry is the one mapping between the chart's quantities (prices,
// volumes, bars, dates) and logical X and Y: drawing, hit tests, zoom and
// mouse read-outs all ask it. It reads the chart window's ChartHeader and
// 1-based PriceBar array in place and keeps no state of its own beyond the
// pane's client size, so a new scale set-up is seen at once.
//
// A position that cannot be placed is 0, as callers expect. Bar numbers are
// checked against the bar array before any bar is read.

#include <common/DataRecords.h>

#include <indicators/IndicatorTypes.h>

#include <QPoint>
#include <QSize>

#include <cstdint>
#include <span>

namespace chart {

inline constexpr float kLogicalExtent = 20000;
inline constexpr float kPlotLeft = 1500;      // the value axis; bars start one spacing right of it
inline constexpr float kPlotRight = 18000;    // the last bar of an unzoomed chart without margin
inline constexpr float kPlotWidth = 16500;
inline constexpr float kPriceTop = 1000;      // top of the price plot; the band above is for markers
inline constexpr float kPriceHeight = 19000;
inline constexpr float kDateLimitX = 19200;   // dates right of the last bar get an X up to here

// A line's two end points in device units (pixels or twips).
struct LinePoints {
    int32_t X1 = 0;
    int32_t Y1 = 0;
    int32_t X2 = 0;
    int32_t Y2 = 0;
    bool operator==(const LinePoints&) const = default;
};

// The chart's bar array: bar k is bars[k], bars[0] unused (the chart window
// sizes it to its bars plus two).
using BarArray = std::span<const PriceBar>;

class PaneGeometry {
public:
    PaneGeometry(const ChartHeader& header, BarArray bars, QSize clientSize = {})
        : m_header(&header), m_bars(bars), m_client(clientSize)
    {
    }

    const ChartHeader& header() const { return *m_header; }
    BarArray bars() const { return m_bars; }
    // Whether bar k exists in the array.
    bool hasBar(int bar) const;
    // The pane's picture box, in pixels.
    QSize clientSize() const { return m_client; }
    void setClientSize(QSize size) { m_client = size; }

    // Centre X of a bar: 1500 + (bar - FirstVisibleBar + 1) x BarSpacing.
    float BarToX(int bar) const;

    // Price pane. Y = 20000 - (price x 100 - ScaleBottom) / ScaleFactor, not
    // clamped; 0 when ScaleFactor is 0 or the result is not a number.
    float ConvertPriceToY(float price) const;
    // The price at a mouse Y of a pane paneHeight high (same unit; height 0:
    // mouseY is a logical Y), less ReferenceLevel when that is 1 or more.
    float ConvertYToPrice(float mouseY, float paneHeight) const;

    // Volume pane. At most 20000; 0 when VolumeRange is 0 or less.
    float ConvertVolumeToY(int32_t volume) const;
    int32_t ConvertYToVolume(float mouseY, float paneHeight) const;

    // The X of a date: the bar on or after it when it lies within the visible
    // bars, extrapolated by weekdays / Period right of the last visible bar up
    // to X 19200; 0 before the first visible bar or beyond 19200.
    float ConvertDateToX(int32_t date) const;
    // The same for an intraday chart, the bar found by its time of day.
    float ConvertTimeToX(double dateTime) const;
    // The bar whose centre lies within half a spacing of logical X; at least 1,
    // beyond LastVisibleBar right of the last bar.
    float ConvertXToBar(float x) const;
    // The date under mouse X of a pane paneWidth wide (0: x is logical); the
    // bar's number goes to bar. Right of the last visible bar the date is
    // extrapolated (weekdays on daily charts, 7 days a bar on weekly, 30.45 on
    // monthly charts) and moved off a weekend. 0 when there is no bar.
    double ConvertXToDate(float mouseX, float paneWidth, int16_t& bar) const;

    // Logical units and the pane's pixels.
    QPoint LogicalToPixels(float x, float y) const;
    LinePoints LogicalLineToPixels(float x1, float y1, float x2, float y2) const;

private:
    float spacing() const;
    float dateToX(double dateTime, bool byTimeOfDay) const;

    const ChartHeader* m_header;
    BarArray m_bars;
    QSize m_client;
};

// The first bar of 1 .. count whose Date is not before date (count + 1 when
// the date is after every bar); count is limited to the array.
int16_t FindBarByDate(int32_t date, BarArray bars, int16_t count);
// The same by time of day (hours and minutes) alone, for intraday bars.
int16_t FindBarByTime(double dateTime, BarArray bars, int16_t count);

// Mouse positions in any unit of a pane width x height to logical units.
// MouseYToLogical answers the logical height above the pane's bottom edge.
float MouseXToLogical(float x, float width);
float MouseYToLogical(float y, float height);
// One of the 78 columns between X 1500 and 17000 of the fixed layout.
float ConvertXToFixedColumn(float x);

// Between logical units and a client area of clientSize pixels. axis 0 is
// the width, any other value the height.
int32_t PixelsToLogical(QSize clientSize, int32_t extent, int axis);
void LogicalToPixels(QSize clientSize, int32_t& x, int32_t& y);
void LogicalToTwips(QSize clientSize, int32_t& x, int32_t& y);
int32_t LogicalToExtent(int32_t extent, int32_t value);
LinePoints LogicalLineToPixels(QSize clientSize, float x1, float y1, float x2, float y2);
LinePoints LogicalLineToTwips(QSize clientSize, float x1, float y1, float x2, float y2);

// Indicator panes, on the scale of plot slot `slot` (plotSlots[0] is slot 1);
// values in display units. 0 for a slot outside the array.
using SlotArray = std::span<const indicators::IndicatorSlot>;
float ConvertIndValueToY(SlotArray plotSlots, float value, int slot);
float ConvertYToIndValue(float mouseY, SlotArray plotSlots, int slot, float paneHeight);
// The logical Y of a value ConvertYToIndValue gave: the slot's offset and
// hundredfold put back, so a drawn object stored by its value comes back at
// the height it was drawn (active charts, zoom).
float ConvertStoredIndValueToY(SlotArray plotSlots, float value, int slot);
// Histograms of the volume of transactions (48), the big money barometer
// (84) and the parity (89) rise from the pane's bottom edge, every other one
// from the centre line; the scale and the read-out follow the bars.
bool HistogramRisesFromBottom(int16_t indicatorId);
float ConvertHistValueToY(SlotArray plotSlots, float value, int slot);
float ConvertYToHistValue(float mouseY, SlotArray plotSlots, int slot, float paneHeight);

// What the axis of an indicator or histogram slot shows its values times:
// the slot's ScaleFactor (0.01 for lines kept a hundredfold), 1 when 0.
float SlotLabelFactor(const indicators::IndicatorSlot& slot);
// The pointer read-outs: the value the slot's axis reads at mouse Y, its
// value there times its label factor. The indicator read-out snaps to the
// levels 30 and 70 of the RSI and 20 and 80 of the stochastics, and reads
// Williams %R upside down as its axis does. ConvertYToIndValue and
// ConvertYToHistValue give the values drawn objects are stored by.
float ReadIndicatorAxis(float mouseY, SlotArray plotSlots, int slot, float paneHeight);
float ReadHistogramAxis(float mouseY, SlotArray plotSlots, int slot, float paneHeight);

// Scale set-up before a chart is drawn: the vertical scales of the visible
// bars (TQ-Main's ScaleVertAxis), then the bar spacing.
void ScaleTheChart(BarArray bars, ChartHeader& header);
void SetVerticalScale(BarArray bars, ChartHeader& header);
// BarSpacing = 16500 / (visible bars + right margin), stored and returned.
float CalculateBarSpacing(ChartHeader& header);

} // namespace chart
