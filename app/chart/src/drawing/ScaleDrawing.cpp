/*
 * Draws the chart's scales into layer contexts in logical coordinates, with y growing downward to
 * kLogicalExtent. These are the time strip with its month lines and caption, the price and volume
 * axes, and the axes of indicator and histogram slots. Each scale clears a GridList and, when
 * GridLines is on, records the tick positions it draws; the grid-line functions later read those
 * lists, so a scale must be drawn before its grid. Label x comes from GetScaleLabelX, which can
 * reset the display areas' fonts as it measures.
 */
#include <chart/drawing/ScaleDrawing.h>

#include <common/DateFunctions.h>
#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>
#include <platform/twips.h>

#include <tqmain/tqmain.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace chart {

namespace {

// The value-axis ticks: the axis stands at X 1500, or at X 18000 with
// "Right Scale", and ticks reach out from it.
constexpr float kMinorTick = 100;
constexpr float kMajorTick = 200;
// Bounds every tick loop, so a tiny step, or a scale that never reaches its end, still stops.
constexpr int kScaleLoopLimit = 501;
// Between a caption and the buttons or lights it keeps clear of.
constexpr int kTextGapPixels = 4;

void solidLine(LayerDC& dc, float x1, float y1, float x2, float y2, uint32_t colour)
{
    int32_t width = 0;
    DrawChartLine(dc, x1, y1, x2, y2, PenStyle::Solid, width, colour);
}

// Ticks reach left from kPlotLeft on a left scale and right from kPlotRight on a right scale.
void tick(LayerDC& dc, float y, float length)
{
    const bool right = dc.settings().RightScale;
    const float axis = right ? kPlotRight : kPlotLeft;
    solidLine(dc, right ? axis + length : axis - length, y, axis, y, dc.settings().colour(ColourEntry::Axis));
}

// The axis line of a value axis from topY down, or the right-scale axes.
void valueAxis(LayerDC& dc, float topY, bool suppressHorizontal)
{
    if (dc.settings().RightScale)
        DrawRightScaleAxes(dc, topY, suppressHorizontal);
    else
        solidLine(dc, kPlotLeft, topY, kPlotLeft, kLogicalExtent, dc.settings().colour(ColourEntry::Axis));
}

// The display areas' sizes and fonts from the context, or defaults.
class SurfacesOf {
public:
    // Points at the context's surfaces when it has them, or else at this object's own m_fallback.
    // In that case the pointer is good only while this object lives.
    explicit SurfacesOf(const LayerDC& dc) : m_surfaces(dc.env().Surfaces ? dc.env().Surfaces : &m_fallback) {}
    DisplaySurfaces& operator*() const { return *m_surfaces; }
    DisplaySurfaces* operator->() const { return m_surfaces; }

private:
    FixedSurfaces m_fallback;
    DisplaySurfaces* m_surfaces;
};

void writeLabel(LayerDC& dc, float x, float y, const std::string& text)
{
    dc.textOut(QPoint(platform::toInt32(x), platform::toInt32(y)), platform::qt::toQString(text), TextFit::Tick);
}

// Where a left scale's labels end, left of the value axis.
constexpr float kScaleLabelEnd = 1270;

// A value axis's label at y. A left scale's label is set by its right end,
// so that it ends at the axis at whatever width the pane is played: the
// window's width, where GetScaleLabelX measured it, says nothing of a
// printout's, and a pane too narrow for it still moves it in from its edge.
void writeScaleLabel(LayerDC& dc, const std::string& text, int paneFlag, DisplaySurfaces& surfaces, float y)
{
    const QString shown = platform::qt::toQString(text);
    // Measured all the same: a label too wide for the price pane's margin
    // changes the panes' font.
    const float x = GetScaleLabelX(shown, paneFlag, surfaces, dc.settings());
    if (dc.settings().RightScale)
        writeLabel(dc, x, y, text);
    else
        dc.textOut(QPoint(platform::toInt32(kScaleLabelEnd), platform::toInt32(y)), shown, TextFit::Tick,
                   TextAnchor::Right);
}

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

enum class DateLabel { Month, MonthShortYear, MonthLongYear, LongDate };

// LongDate follows the program's long date pattern. The other formats start with the month's
// abbreviation, with the month clamped to 1..12. A March 2007 date gives Mar, Mar07 or Mar2007.
std::string dateLabel(int32_t date, DateLabel format)
{
    if (format == DateLabel::LongDate)
        return CalendarFunctions::FormatDateWithPattern(date, programState().LongDateFormat);
    const auto parts = DateFunctions::SplitDate(date);
    std::string text = kMonthNames[static_cast<std::size_t>(std::clamp(parts.month, 1, 12) - 1)];
    if (format == DateLabel::MonthLongYear)
        text += std::to_string(parts.year);
    else if (format == DateLabel::MonthShortYear) {
        const int yy = parts.year % 100;
        text += (yy < 10 ? "0" : "") + std::to_string(yy);
    }
    return text;
}

// A running count of months, so steps cross year ends: December 2006 gives 24084 and January 2007
// gives 24085.
int monthIndex(int32_t date)
{
    const auto parts = DateFunctions::SplitDate(date);
    return 12 * parts.year + parts.month;
}

} // namespace

// Entries are numbered from 1, and any n outside 1..capacity() reads as 0.
float GridList::operator[](int n) const
{
    if (n < 1 || n > capacity())
        return 0;
    return m_values[static_cast<std::size_t>(n - 1)];
}

// Zeroes every slot as well as the count, so unused slots read as 0.
void GridList::clear()
{
    std::fill(m_values.begin(), m_values.end(), 0.0f);
    m_count = 0;
}

// Appends while there is room; once the list is full, each new position overwrites the last slot.
void GridList::record(float position)
{
    if (m_values.empty())
        return;
    if (m_count < capacity())
        m_values[static_cast<std::size_t>(m_count++)] = position;
    else
        m_values.back() = position;
}

// Before measuring, the price pane resets the price area's font, and other panes copy the price
// font to the indicator through volume areas. A right scale puts labels at 18230. A left scale
// subtracts the text's logical width from kScaleLabelEnd. A price label left of 100 switches to a
// second face and is measured again. The result is never below 5.
float GetScaleLabelX(const QString& text, int paneFlag, DisplaySurfaces& surfaces, const ChartSettings& settings)
{
    if (paneFlag == 0)
        surfaces.setAreaFont(DisplayAreaId::Price, chartFont("MS SANS SERIF", 8));
    else
        for (int area = DisplayAreaId::Indicator; area <= DisplayAreaId::Volume; ++area)
            surfaces.setAreaFont(area, surfaces.areaFont(DisplayAreaId::Price));
    auto labelX = [&] {
        if (settings.RightScale)
            return 18230.0f;
        const int pixels = textWidthPixels(surfaces.areaFont(DisplayAreaId::Price), text);
        return kScaleLabelEnd - static_cast<float>(PixelsToLogical(surfaces.clientSize(DisplayAreaId::Price), pixels, 0));
    };
    float x = labelX();
    if (paneFlag == 0 && x < 100) {
        surfaces.setAreaFont(DisplayAreaId::Price, chartFont("MS SERIF", 8));
        x = labelX();
    }
    return std::max(x, 5.0f);
}

void DrawTimeScale(LayerDC& dc, BarArray bars, const ChartHeader& header, GridList& timeX, bool seasonal)
{
    const ChartSettings& s = dc.settings();
    const uint32_t axis = s.colour(ColourEntry::Axis);
    timeX.clear();
    dc.setTextColour(axis);

    // The label step in months is chosen by the visible bar count (over 750, over 500, over 230,
    // or fewer) and by the period (daily, weekly or other).
    const int visible = header.LastVisibleBar - header.FirstVisibleBar + 1;
    const int column = header.Period == 1 ? 0 : header.Period == 5 ? 1 : 2;
    static constexpr std::array<std::array<int, 3>, 4> kLabelSteps = {{{4, 15, 35}, {3, 15, 35}, {2, 6, 25}, {0, 4, 15}}};
    const int row = visible > 750 ? 0 : visible > 500 ? 1 : visible > 230 ? 2 : 3;
    const int step = kLabelSteps[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];

    // The strip's frame ends at kDateLimitX on a left scale and at kPlotRight on a right scale.
    if (!s.RightScale) {
        solidLine(dc, 1300, 1, kDateLimitX, 1, axis);
        solidLine(dc, kPlotLeft, 10000, kDateLimitX, 10000, axis);
        solidLine(dc, kDateLimitX, 1, kDateLimitX, 10050, axis);
    } else {
        solidLine(dc, kPlotLeft, 1, 18200, 1, axis);
        solidLine(dc, kPlotLeft, 10000, kPlotRight, 10000, axis);
        solidLine(dc, kPlotRight, 1, kPlotRight, 10050, axis);
    }
    solidLine(dc, kPlotLeft, 1, kPlotLeft, 10000, axis);

    const PaneGeometry geometry(header, bars);
    const int32_t first = geometry.hasBar(header.FirstVisibleBar)
                              ? platform::toInt32(bars[static_cast<std::size_t>(header.FirstVisibleBar)].Date)
                              : 0;
    // A month line goes at the first x whose month index passes mark, and mark then moves step
    // months past that month. With step 3 and a first bar in January, lines fall in May and
    // September; step 0 marks each new month.
    int mark = monthIndex(first) + step;

    const bool linearSwing = header.ChartType == 8 && header.SwingType == 1;
    DateLabel format = DateLabel::MonthShortYear;
    float firstLabelGap = 0;
    // Chart type 5 and linear swing charts get no month lines, only a long date at the start.
    if (header.ChartType == 5 || linearSwing) {
        format = DateLabel::LongDate;
    } else if (header.BarSpacing > 0) {
        float previousLabel = kPlotLeft;
        bool labelled = false;
        // The walk needs a positive BarSpacing to end. It turns each x into a date and passes over
        // an x with no date.
        for (float x = kPlotLeft; x <= kPlotRight; x += header.BarSpacing) {
            int16_t bar = 0;
            const auto date = DateFunctions::DayOf(geometry.ConvertXToDate(x, 0, bar));
            if (date == 0 || monthIndex(date) <= mark)
                continue;
            solidLine(dc, x, 1, x, 10000, axis);
            if (s.GridLines)
                timeX.record(x);
            if (!labelled)
                firstLabelGap = x - kPlotLeft;
            // Seasonal charts show the month alone. A label more than 1200 from the previous one
            // has room for the four-digit year.
            format = seasonal                        ? DateLabel::Month
                     : x - previousLabel > 1200      ? DateLabel::MonthLongYear
                                                     : DateLabel::MonthShortYear;
            writeLabel(dc, x + 50, 1000, dateLabel(date, format));
            previousLabel = x;
            labelled = true;
            mark = monthIndex(date) + step;
        }
    }
    // The first date is written only when the first month line is more than 1000 from the left
    // edge, or in long-date mode. With no month line at all the gap stays 0, so the first date is
    // not written.
    if (firstLabelGap > 1000 || format == DateLabel::LongDate)
        writeLabel(dc, 1550, 1000, dateLabel(first, format));

    PlaceTimeScaleCaption(dc, header);
}

// Rebuilds the layer without any earlier text beginning "Time Scale - ", so a second call replaces
// the caption rather than stacking it. Period 1 reads Daily, 5 reads Weekly, and any other reads
// Monthly.
void PlaceTimeScaleCaption(LayerDC& dc, const ChartHeader& header)
{
    static const QString kCaptionStart = QStringLiteral("Time Scale - ");
    if (Layer* layer = dc.layer()) {
        Layer kept;
        for (const Layer::Command& command : layer->commands())
            if (command.shape != Layer::Shape::Text || !layer->text(command).startsWith(kCaptionStart))
                kept.append(command, layer->points(command), layer->text(command));
        *layer = std::move(kept);
    }
    const QString caption =
        kCaptionStart + (header.Period == 1 ? "Daily" : header.Period == 5 ? "Weekly" : "Monthly");
    // Near the middle; where the strip is played under the lights at its
    // right, it moves left of them, so a printout, without lights, keeps
    // it in the middle.
    dc.setTextColour(dc.settings().colour(ColourEntry::Axis));
    dc.textOut(QPoint(9000, 11000), caption, TextFit::Inside);
}

// The header's scale is in hundredths and is divided by 100. Minor ticks run every quarter step
// until y passes kPriceTop, and labelled ticks run every step up to ScaleTop. Start 1000 and step
// 50 give labels 10.00, 10.50 and so on, with minor ticks every 0.125. This also sets
// header.LogScale to 0.
void DrawPriceScale(LayerDC& dc, ChartHeader& header, GridList& priceY)
{
    const ChartSettings& s = dc.settings();
    SurfacesOf surfaces(dc);
    priceY.clear();
    dc.setTextColour(s.colour(ColourEntry::Axis));
    valueAxis(dc, kPriceTop, false);

    const PaneGeometry geometry(header, {});
    const float start = header.ScaleStart / 100;
    const float step = header.ScaleStep / 100;
    const float top = header.ScaleTop / 100;

    const float quarter = step / 4;
    if (quarter > 0) {
        float price = start;
        for (int n = 0; n < kScaleLoopLimit; ++n, price += quarter) {
            const float y = geometry.ConvertPriceToY(price);
            if (y < kPriceTop)
                break;
            if (y > kPriceTop && y < kLogicalExtent)
                tick(dc, y, kMinorTick);
        }
    }

    auto label = [&](float value) {
        // Labels subtract ReferenceLevel when it is at least 1. A value under 0.1 gets three
        // decimals, tested before that subtraction.
        std::string text = platform::formatNumber(header.ReferenceLevel >= 1 ? value - header.ReferenceLevel : value,
                                                  value < 0.1f ? "0.000" : "0.00");
        return text;
    };
    bool written = false;
    float value = start;
    for (int n = 0; n < kScaleLoopLimit; ++n, value += step) {
        const float y = geometry.ConvertPriceToY(value);
        // Only ticks with y strictly between 950 and 20001 are drawn. Each label sits 350 above
        // its tick and never lower than 19300.
        if (y > 950 && y < 20001) {
            tick(dc, y, kMajorTick);
            if (s.GridLines)
                priceY.record(y);
            const std::string text = label(value);
            writeScaleLabel(dc, text, 0, *surfaces, std::min<float>(static_cast<float>(platform::toInt32(y - 350)), 19300));
            written = true;
        }
        // A non-positive step leaves after one pass.
        if (value >= top || !(step > 0))
            break;
    }

    if (!written) {
        // A scale whose labels all fall outside the pane still shows its
        // bottom, middle and top.
        const float scaleBottom = header.ScaleBottom / 100;
        const float middle = scaleBottom + (top - scaleBottom) / 2;
        const struct {
            float value;
            float tickY;
            float textY;
        } marks[] = {{scaleBottom, 19950, 19300}, {top, 950, 850}, {middle, 10000, 9850}};
        for (const auto& m : marks) {
            const std::string text = platform::formatNumber(m.value, "0.00");
            solidLine(dc, 1400, m.tickY, kPlotLeft, m.tickY, s.colour(ColourEntry::Axis));
            writeScaleLabel(dc, text, 0, *surfaces, m.textY);
        }
    }
    header.LogScale = 0;
}

// Minor ticks come every twentieth of the rounded volume range, and labelled ones every fifth.
// Bottom 0 and top 10000 give minor ticks every 500 and labels at 0, 2000, and so on up to 10000.
// Only ticks with y above 0 are drawn.
void DrawVolumeScale(LayerDC& dc, const ChartHeader& header, GridList& paneY)
{
    const ChartSettings& s = dc.settings();
    SurfacesOf surfaces(dc);
    paneY.clear();
    dc.setTextColour(s.colour(ColourEntry::Axis));
    valueAxis(dc, 0, true);

    const PaneGeometry geometry(header, {});
    const double step = static_cast<double>(platform::roundHalfEven(header.VolumeTop - header.VolumeBottom)) / 20;
    if (step > 0) {
        double volume = header.VolumeBottom;
        for (int n = 0; n < kScaleLoopLimit; ++n) {
            // Each minor tick is rounded half to even to a whole volume, and the next step starts
            // from that rounded value.
            volume = static_cast<double>(platform::roundHalfEven(volume + step));
            const float y = geometry.ConvertVolumeToY(platform::toInt32(volume));
            if (y < 0)
                break;
            if (y > 0)
                tick(dc, y, kMinorTick);
        }
    }
    double volume = header.VolumeBottom;
    for (int n = 0; n < kScaleLoopLimit; ++n, volume += 4 * step) {
        const int32_t shown = platform::toInt32(volume);
        const float y = geometry.ConvertVolumeToY(shown);
        if (y > 0) {
            tick(dc, y, kMajorTick);
            if (s.GridLines)
                paneY.record(y);
            const std::string text = platform::formatNumber(static_cast<double>(shown), "0");
            writeScaleLabel(dc, text, 3, *surfaces, y);
        }
        // Stops after the first label at or above VolumeTop.
        if (shown >= header.VolumeTop || !(step > 0))
            break;
    }
}

void DrawVolumeMultiplier(LayerDC& dc, const ChartHeader& header)
{
    // Volumes of end-of-day charts are in thousands; an intraday chart's
    // are its contracts as traded.
    if (header.IntradayChart == 1)
        return;
    const ChartSettings& s = dc.settings();
    SurfacesOf surfaces(dc);
    dc.setTextColour(s.colour(ColourEntry::Axis));
    const QString caption = QStringLiteral("x1000");
    const QSize client = surfaces->clientSize(DisplayAreaId::Volume);
    // On a right scale, or when the pane's width is unknown, the caption goes at 200, 200.
    if (s.RightScale || client.width() <= 0) {
        dc.textOut(QPoint(200, 200), caption, TextFit::Inside);
        return;
    }
    // Set by its right end against the pane's right edge, so that it keeps
    // to that edge at any size the pane is played at (a printout, a tiled
    // window); on screen the pane's buttons move it to their left, or
    // below them where the pane is too narrow for that.
    const int right = client.width() - kTextGapPixels;
    dc.textOut(QPoint(PixelsToLogical(client, right, 0), 200), caption, TextFit::Label, TextAnchor::Right);
}

namespace {

// What the indicator and histogram axes share: the slot's scale, its axis,
// its minor ticks and its labelled ticks.
struct SlotAxis {
    const indicators::IndicatorSlot* slot = nullptr;
    // SlotLabelFactor's result scales the label text only, not the tick positions.
    float multiplier = 1;
    float tenth = 0; // a twentieth of the scale: the minor tick step
};

// Slots are numbered from 1. A slot outside 1..size() returns an axis with no slot, and nothing is
// cleared or drawn.
SlotAxis startSlotAxis(LayerDC& dc, SlotArray plotSlots, int slot, GridList& paneY)
{
    SlotAxis axis;
    if (slot < 1 || static_cast<std::size_t>(slot) > plotSlots.size())
        return axis;
    axis.slot = &plotSlots[static_cast<std::size_t>(slot - 1)];
    axis.multiplier = SlotLabelFactor(*axis.slot);
    axis.tenth = (axis.slot->ScaleMax - axis.slot->ScaleMin) / 20;
    paneY.clear();
    dc.setTextColour(dc.settings().colour(ColourEntry::Axis));
    valueAxis(dc, 0, true);
    return axis;
}

// Goes up from ScaleMin by tenth and stops before ScaleMax. Ticks are drawn only where y is
// greater than 0.
template <class ToY>
void minorTicks(LayerDC& dc, const SlotAxis& axis, ToY toY)
{
    if (!(axis.tenth > 0))
        return;
    float value = axis.slot->ScaleMin;
    for (int n = 0; n < kScaleLoopLimit - 1; ++n) {
        value += axis.tenth;
        if (value >= axis.slot->ScaleMax)
            break;
        const float y = toY(value);
        if (y > 0)
            tick(dc, y, kMinorTick);
    }
}

// Ticks and labels appear only where y lies inside (0, kLogicalExtent). The walk still runs on
// until the value reaches ScaleMax or the step is not positive.
template <class ToY, class Text>
void labelledTicks(LayerDC& dc, const SlotAxis& axis, float start, float step, int paneFlag, GridList& paneY, ToY toY,
                   Text labelText)
{
    const ChartSettings& s = dc.settings();
    SurfacesOf surfaces(dc);
    float value = start;
    for (int n = 0; n < kScaleLoopLimit - 1; ++n, value += step) {
        const float y = toY(value);
        if (y > 0 && y < kLogicalExtent) {
            tick(dc, y, kMajorTick);
            if (s.GridLines)
                paneY.record(y);
            const std::string text = labelText(value);
            writeScaleLabel(dc, text, paneFlag, *surfaces, y);
        }
        if (value >= axis.slot->ScaleMax || !(step > 0))
            break;
    }
}

} // namespace

// Most slots are labelled every four twentieths of their range, so ScaleMin 0 and ScaleMax 100
// give 0, 20, ... 100. Indicators 50 and 35 skip minor ticks, and 35 takes its start and step from
// the slot's price scale. Labels subtract a positive ValueOffset, and indicator 36 mirrors 20, 40,
// 60 and 80 to 80, 60, 40 and 20.
void DrawIndicatorScale(LayerDC& dc, SlotArray plotSlots, int slot, GridList& paneY)
{
    const SlotAxis axis = startSlotAxis(dc, plotSlots, slot, paneY);
    if (!axis.slot)
        return;
    const indicators::IndicatorSlot& s = *axis.slot;
    auto toY = [&](float value) { return ConvertIndValueToY(plotSlots, value, slot); };
    if (s.IndicatorId != 50 && s.IndicatorId != 35)
        minorTicks(dc, axis, toY);

    float start = s.ScaleMin;
    float step = 4 * axis.tenth;
    if (s.IndicatorId == 50) {
        // The commodity channel index is labelled every 100 or 200 points.
        step = s.ScaleMax - s.ScaleMin > 100000 ? 20000.0f : 10000.0f;
    } else if (s.IndicatorId == 35) {
        start = s.PriceScaleStart;
        step = s.PriceScaleStep;
    }
    labelledTicks(dc, axis, start, step, 1, paneY, toY, [&](float value) {
        float label = s.ValueOffset > 0 ? value - s.ValueOffset : value;
        // Williams %R reads upside down.
        if (s.IndicatorId == 36 && (label == 20 || label == 40 || label == 60 || label == 80))
            label = 100 - label;
        return platform::formatNumber(label * axis.multiplier, "0.00");
    });
}

// Works like the indicator scale with pane flag 2. Indicator 48 is labelled in whole numbers.
void DrawHistogramScale(LayerDC& dc, SlotArray plotSlots, int slot, GridList& paneY)
{
    const SlotAxis axis = startSlotAxis(dc, plotSlots, slot, paneY);
    if (!axis.slot)
        return;
    const indicators::IndicatorSlot& s = *axis.slot;
    auto toY = [&](float value) { return ConvertHistValueToY(plotSlots, value, slot); };
    minorTicks(dc, axis, toY);
    // The big money index's bars below the centre line are negative, and
    // so are its labels there.
    labelledTicks(dc, axis, s.ScaleMin, 4 * axis.tenth, 2, paneY, toY, [&](float value) {
        return platform::formatNumber(value * axis.multiplier, s.IndicatorId == 48 ? "0" : "0.00");
    });
}

// Draws the right axis in the axis colour and a grey line at the left edge. Unless suppressed, it
// also draws a grey line across at kPriceTop.
void DrawRightScaleAxes(LayerDC& dc, float topY, bool suppressHorizontal)
{
    const ChartSettings& s = dc.settings();
    solidLine(dc, kPlotRight, topY, kPlotRight, kLogicalExtent, s.colour(ColourEntry::Axis));
    solidLine(dc, kPlotLeft, topY, kPlotLeft, kLogicalExtent, Rgb::Grey);
    if (!suppressHorizontal)
        solidLine(dc, kPlotLeft, kPriceTop, kPlotRight, kPriceTop, Rgb::Grey);
}

namespace {

// A copy of the settings with ShowMode off gives the grid its own context, and the lines are
// dotted silver.
void gridLine(LayerDC& dc, float x1, float y1, float x2, float y2)
{
    // Grid lines stay thin in Show Mode.
    ChartSettings thin = dc.settings();
    thin.ShowMode = false;
    LayerDC gridDC = dc.withSettings(thin);
    int32_t width = 0;
    DrawChartLine(gridDC, x1, y1, x2, y2, PenStyle::Dot, width, Rgb::Silver);
}

} // namespace

// Reads the recorded x values in order and draws those inside (kPlotLeft, kPlotRight]. It stops at
// the first value beyond kPlotRight.
void DrawVerticalGridLines(bool pricePane, LayerDC& dc, const GridList& timeX)
{
    const float top = pricePane ? kPriceTop : 0;
    for (int n = 1; n <= timeX.capacity(); ++n) {
        const float x = timeX[n];
        if (x > kPlotLeft && x <= kPlotRight)
            gridLine(dc, x, top, x, kLogicalExtent);
        if (x > kPlotRight)
            break;
    }
}

// Reads at most 32 entries in the price pane and 16 elsewhere. The first y not greater than
// kPriceTop ends the walk, and a y beyond kLogicalExtent is skipped.
void DrawHorizontalGridLines(bool pricePane, LayerDC& dc, const GridList& paneY)
{
    const int entries = std::min(paneY.capacity(), pricePane ? 32 : 16);
    for (int n = 1; n <= entries; ++n) {
        const float y = paneY[n];
        if (y <= kPriceTop)
            break;
        if (y <= kLogicalExtent)
            gridLine(dc, kPlotLeft, y, kPlotRight, y);
    }
}

// A Bresenham walk that is true when any visited point lies within 1 of target on both axes. The
// second end is never visited, but a target beside it is still hit from the point before. From
// (0,0) to (3,0), target (3,1) is hit at (2,0), but target (4,1) is not.
bool LineWalkHits(const LinePoints& line, QPoint target)
{
    // Walks from the first end to the second, the second itself left out.
    int x = line.X1;
    int y = line.Y1;
    const int dx = std::abs(line.X2 - line.X1);
    const int dy = -std::abs(line.Y2 - line.Y1);
    const int sx = line.X1 < line.X2 ? 1 : -1;
    const int sy = line.Y1 < line.Y2 ? 1 : -1;
    int error = dx + dy;
    while (x != line.X2 || y != line.Y2) {
        if (std::abs(x - target.x()) < 2 && std::abs(y - target.y()) < 2)
            return true;
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y += sy;
        }
    }
    return false;
}

// Returns 0 unless the period code is 12 and the bar lies within 1..size()-1. The reference day is
// the last day of the previous year, moved back two days when its weekday is 1 and one day when it
// is 7. The result is the days between that day and the bar's date, less 1.
int16_t GetSeasonalDayOffset(int16_t periodCode, BarArray bars, int bar)
{
    if (periodCode != 12 || bar < 1 || static_cast<std::size_t>(bar) >= bars.size())
        return 0;
    const auto date = DateFunctions::DayOf(bars[static_cast<std::size_t>(bar)].Date);
    int32_t yearEnd = DateFunctions::MakeDate(DateFunctions::SplitDate(date).year - 1, 12, 31);
    const int weekday = DateFunctions::Weekday(yearEnd);
    if (weekday == 1)
        yearEnd -= 2;
    else if (weekday == 7)
        yearEnd -= 1;
    return static_cast<int16_t>(GetDaysBetween(yearEnd, date) - 1);
}

} // namespace chart
