/*
 * Maps chart values between three spaces: bar numbers, dates, prices, volumes and indicator
 * values; a logical square of kLogicalExtent units per axis; and client pixels or twips.
 * PaneGeometry reads a chart header and its bar array for the price and volume panes. Free
 * functions handle mouse coordinates, indicator slots and histograms. Bars are numbered from 1, so
 * index 0 of a bar array is never read as a bar, and slot numbers start at 1 too. SetVerticalScale
 * fills the header's scale fields and CalculateBarSpacing fills BarSpacing, so both must run
 * before the converters give meaningful results.
 */
#include <chart/geometry/ScalingFunctions.h>

#include <common/DateFunctions.h>

#include <platform/numeric.h>
#include <platform/twips.h>

#include <tqmain/tqmain.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace chart {

namespace {

constexpr int kSaturday = 7;
constexpr int kSunday = 1;

// Non-finite results, such as those from an overflowing division, become 0 instead of reaching the
// float cast.
float finiteOrZero(double value)
{
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

int32_t wholeDay(double date)
{
    return platform::toInt32(date);
}

// The highest bar number the array holds.
int16_t lastBarOf(BarArray bars)
{
    // Index 0 is not a bar, so an array of n elements holds bars 1 .. n − 1. An empty array gives
    // 0, and larger counts are capped at INT16_MAX so the result fits the bar type.
    return static_cast<int16_t>(std::min<std::size_t>(bars.empty() ? 0 : bars.size() - 1, INT16_MAX));
}

const indicators::IndicatorSlot* slotAt(SlotArray plotSlots, int slot)
{
    // Slots are numbered from 1. A number outside 1 .. size gives null, and every caller in this
    // file turns that into a 0 result.
    if (slot < 1 || static_cast<std::size_t>(slot) > plotSlots.size())
        return nullptr;
    return &plotSlots[static_cast<std::size_t>(slot - 1)];
}

// Binary search over bars 1 .. count by a key of each bar; the first bar
// whose key is not below the key asked for, count + 1 past every bar.
template <class Key>
int16_t findBar(double wanted, BarArray bars, int16_t count, Key key)
{
    // Capping the count at the array's last bar keeps a LoadedBars larger than the array from
    // indexing past its end.
    count = std::min(count, lastBarOf(bars));
    int32_t low = 1;
    int32_t high = count;
    while (low <= high) {
        const int32_t probe = platform::toInt32((low + high) / 2.0);
        const double probeKey = key(bars[static_cast<std::size_t>(probe)]);
        if (wanted > probeKey)
            low = probe + 1;
        else if (wanted == probeKey)
            return static_cast<int16_t>(probe);
        else
            high = probe - 1;
    }
    // On a miss, low has passed high and is the first bar with a larger key. For keys 10, 20, 30,
    // wanted 25 ends with low = 3 and wanted 35 ends with low = 4 = count + 1.
    return static_cast<int16_t>(low);
}

double timeOfDayKey(double dateTime)
{
    // Hours and minutes become one number (14:05 becomes 1405), so bars of different days compare
    // by time of day alone.
    return Hour(dateTime) * 100.0 + Minute(dateTime);
}

} // namespace

bool PaneGeometry::hasBar(int bar) const
{
    return bar >= 1 && bar <= lastBarOf(m_bars);
}

float PaneGeometry::spacing() const
{
    return m_header->BarSpacing;
}

float PaneGeometry::BarToX(int bar) const
{
    // FirstVisibleBar sits one spacing right of kPlotLeft, not on it. With first 10 and spacing
    // 20, bar 12 lands at kPlotLeft + 60.
    return kPlotLeft + static_cast<float>(bar - m_header->FirstVisibleBar + 1) * spacing();
}

float PaneGeometry::ConvertPriceToY(float price) const
{
    const ChartHeader& h = *m_header;
    if (h.ScaleFactor == 0)
        return 0;
    // Prices are compared in hundredths against ScaleBottom. With ScaleBottom 1000 and ScaleFactor
    // 2, a price of 15 sits (1500 − 1000) / 2 = 250 units above the logical bottom.
    return finiteOrZero(kLogicalExtent - (static_cast<double>(price) * 100 - h.ScaleBottom) / h.ScaleFactor);
}

float PaneGeometry::ConvertYToPrice(float mouseY, float paneHeight) const
{
    const ChartHeader& h = *m_header;
    // Runs the price mapping backwards from the flipped logical height. When ReferenceLevel is at
    // least 1, it is subtracted from the result.
    float price = (MouseYToLogical(mouseY, paneHeight) * h.ScaleFactor + h.ScaleBottom) / 100;
    if (h.ReferenceLevel >= 1)
        price -= static_cast<float>(h.ReferenceLevel);
    return price;
}

float PaneGeometry::ConvertVolumeToY(int32_t volume) const
{
    const ChartHeader& h = *m_header;
    // The negated test also turns away a NaN range.
    if (!(h.VolumeRange > 0))
        return 0;
    // Volumes span the whole logical height: VolumeBottom 0 and range 1000 put a volume of 250 a
    // quarter of the way up. Results below the bottom are pinned to kLogicalExtent; results above
    // the top are left as they are.
    const double y = kLogicalExtent - (volume - static_cast<double>(h.VolumeBottom)) / h.VolumeRange * kLogicalExtent;
    return std::min(finiteOrZero(y), kLogicalExtent);
}

int32_t PaneGeometry::ConvertYToVolume(float mouseY, float paneHeight) const
{
    const ChartHeader& h = *m_header;
    // Takes the logical height as a share of kLogicalExtent, times VolumeRange, plus VolumeBottom.
    return platform::toInt32(MouseYToLogical(mouseY, paneHeight) / kLogicalExtent * static_cast<double>(h.VolumeRange)
                             + h.VolumeBottom);
}

float PaneGeometry::ConvertDateToX(int32_t date) const
{
    return dateToX(date, false);
}

float PaneGeometry::ConvertTimeToX(double dateTime) const
{
    return dateToX(dateTime, true);
}

// A date inside the visible range lands on the bar found for it, and a date before the range gives
// 0. A date after the last visible bar is placed by the weekdays between it and that bar, divided
// by the period.
float PaneGeometry::dateToX(double dateTime, bool byTimeOfDay) const
{
    const ChartHeader& h = *m_header;
    const int first = h.FirstVisibleBar;
    const int last = h.LastVisibleBar;
    // Both ends of the visible range must be real bars of the array; otherwise there are no dates
    // to compare against.
    if (!hasBar(first) || !hasBar(last))
        return 0;
    const double firstDate = m_bars[static_cast<std::size_t>(first)].Date;
    const double lastDate = m_bars[static_cast<std::size_t>(last)].Date;
    if (dateTime < firstDate)
        return 0;
    if (dateTime <= lastDate) {
        const int16_t bar = byTimeOfDay ? FindBarByTime(dateTime, m_bars, h.LoadedBars)
                                        : FindBarByDate(static_cast<int32_t>(dateTime), m_bars, h.LoadedBars);
        const int k = bar - first + 1;
        // A bar found left of FirstVisibleBar is off the plot and gives 0.
        if (k <= 0)
            return 0;
        return static_cast<float>(k) * spacing() + kPlotLeft;
    }
    const int32_t weekdays = GetDaysBetween(wholeDay(lastDate), wholeDay(dateTime));
    const float period = h.Period > 0 ? h.Period : 1;
    // Counts one bar place per period of weekdays beyond the first. If GetDaysBetween gives 11 on
    // a period-5 chart, n = roundHalfEven(10 / 5) = 2 places past the last visible bar.
    const auto n = platform::roundHalfEven((weekdays - 1) / static_cast<double>(period));
    const double x = static_cast<double>(spacing()) * (static_cast<double>(last - first + 1) + static_cast<double>(n))
                     + kPlotLeft;
    // Positions past kDateLimitX give 0, the same value as an off-chart date.
    return x > kDateLimitX ? 0 : static_cast<float>(x);
}

namespace {

// The bar within half a spacing of x; at least 1.
float barAt(double x, double spacing, int firstVisibleBar)
{
    // Reduces to floor((x − kPlotLeft − spacing / 2) / spacing) + first, which inverts BarToX to
    // the nearest bar. With spacing 10 and first 5, x = kPlotLeft + 30 gives floor(2.5) + 5 = 7,
    // and BarToX maps bar 7 back to that x.
    const double bar = std::floor((spacing / 2 + x - (spacing + kPlotLeft)) / spacing) + firstVisibleBar;
    return bar <= 0 ? 1.0f : static_cast<float>(bar);
}

} // namespace

float PaneGeometry::ConvertXToBar(float x) const
{
    const double s = spacing();
    // A zero, negative or NaN spacing cannot be divided by, so the first visible bar (at least 1)
    // is returned.
    if (!(s > 0))
        return static_cast<float>(std::max<int>(m_header->FirstVisibleBar, 1));
    return barAt(x, s, m_header->FirstVisibleBar);
}

double PaneGeometry::ConvertXToDate(float mouseX, float paneWidth, int16_t& bar) const
{
    const ChartHeader& h = *m_header;
    const float x = MouseXToLogical(mouseX, paneWidth);
    // A chart without spacing or period reads as one unit of each rather
    // than failing on the division.
    const double spacing = h.BarSpacing > 0 ? h.BarSpacing : 1.0;
    const float period = h.Period > 0 ? h.Period : 1.0f;
    const int last = h.LastVisibleBar;
    if (last <= 0)
        return 0;
    // A pointer left of the plot reads as the first visible bar.
    const int32_t found = x >= kPlotLeft ? platform::toInt32(barAt(x, spacing, h.FirstVisibleBar)) : h.FirstVisibleBar;
    if (found <= 0)
        return 0;
    // bar is written only when a positive bar is found, capped to fit int16_t. Earlier returns
    // leave it as the caller set it.
    bar = static_cast<int16_t>(std::min<int32_t>(found, INT16_MAX));

    // Inside the visible range the answer is the bar's own date. Past it, the date is projected
    // forward from the last visible bar.
    if (found <= last)
        return hasBar(found) ? m_bars[static_cast<std::size_t>(found)].Date : 0;
    if (!hasBar(last))
        return 0;

    const double lastDate = m_bars[static_cast<std::size_t>(last)].Date;
    const int32_t n = found - last;
    double days = 0;
    // Period 1 counts n weekdays forward, with k and c chosen by the last bar's weekday. Period 5
    // steps 7 days per bar. Any other period uses a fixed day count per bar.
    if (period == 1) {
        // Steps n weekdays on from the weekday of the last bar.
        int k = -1;
        int c = 2;
        switch (DateFunctions::Weekday(wholeDay(lastDate))) {
        case 2: k = 5; c = -2; break;  // Monday
        case 3: k = 6; c = -2; break;  // Tuesday
        case 4: k = 2; c = 0; break;   // Wednesday
        case 5: k = 3; c = 0; break;   // Thursday
        default: break;
        }
        // Each five weekdays crossed add the 2 weekend days. From Wednesday (k 2, c 0), n = 3
        // gives 3 + 2·floor(5 / 5) = 5 days, a Monday. Friday takes the default (k −1, c 2), so n
        // = 1 gives 1 + 2 + 0 = 3 days, again a Monday.
        days = n + c + 2 * std::floor((n + k) / 5.0);
    } else if (period == 5) {
        days = 7.0 * n;
    } else {
        days = static_cast<double>(platform::roundHalfEven(30.45 * n));
    }
    double date = lastDate + days;
    // A result still on a weekend moves to the following Monday: Saturday by 2 days, Sunday by 1.
    if (DateFunctions::Weekday(wholeDay(date)) == kSaturday)
        date += 2;
    if (DateFunctions::Weekday(wholeDay(date)) == kSunday)
        date += 1;
    return date;
}

QPoint PaneGeometry::LogicalToPixels(float x, float y) const
{
    // Logical coordinates become integers before being scaled to the client size.
    auto px = platform::toInt32(x);
    auto py = platform::toInt32(y);
    chart::LogicalToPixels(m_client, px, py);
    return {px, py};
}

LinePoints PaneGeometry::LogicalLineToPixels(float x1, float y1, float x2, float y2) const
{
    return chart::LogicalLineToPixels(m_client, x1, y1, x2, y2);
}

int16_t FindBarByDate(int32_t date, BarArray bars, int16_t count)
{
    // A bar on the exact date returns its own number. Otherwise the result is the first later bar,
    // or count + 1 if the date is after every bar.
    return findBar(date, bars, count, [](const PriceBar& bar) { return bar.Date; });
}

int16_t FindBarByTime(double dateTime, BarArray bars, int16_t count)
{
    // Dates are ignored here, so the binary search needs bars ordered by time of day, as within
    // one day.
    return findBar(timeOfDayKey(dateTime), bars, count, [](const PriceBar& bar) { return timeOfDayKey(bar.Date); });
}

float MouseXToLogical(float x, float width)
{
    // A zero width leaves x unscaled instead of dividing by zero.
    if (width == 0)
        return x;
    return x * kLogicalExtent / width;
}

float MouseYToLogical(float y, float height)
{
    // Logical y grows upward from the pane's bottom, the opposite of mouse y. In a pane 400 high,
    // mouse y 100 becomes three quarters of kLogicalExtent. A zero height only flips.
    if (height == 0)
        return kLogicalExtent - y;
    return kLogicalExtent - y * kLogicalExtent / height;
}

float ConvertXToFixedColumn(float x)
{
    const float column = (x - kPlotLeft) / 198.7179f;
    // Positions at or left of kPlotLeft read as column 1.
    return column <= 0 ? 1.0f : column;
}

int32_t PixelsToLogical(QSize clientSize, int32_t extent, int axis)
{
    // Axis 0 measures against the width and any other value against the height. An empty client
    // gives 0.
    const int size = axis == 0 ? clientSize.width() : clientSize.height();
    if (size <= 0)
        return 0;
    return platform::toInt32(static_cast<double>(extent) / size * kLogicalExtent);
}

void LogicalToPixels(QSize clientSize, int32_t& x, int32_t& y)
{
    // Each axis scales on its own, so logical shapes stretch with the client's aspect ratio.
    x = platform::toInt32(x / static_cast<double>(kLogicalExtent) * clientSize.width());
    y = platform::toInt32(y / static_cast<double>(kLogicalExtent) * clientSize.height());
}

void LogicalToTwips(QSize clientSize, int32_t& x, int32_t& y)
{
    x = platform::toInt32(x / static_cast<double>(kLogicalExtent) * clientSize.width() * platform::kTwipsPerPixel);
    y = platform::toInt32(y / static_cast<double>(kLogicalExtent) * clientSize.height() * platform::kTwipsPerPixel);
}

int32_t LogicalToExtent(int32_t extent, int32_t value)
{
    // Maps a logical value to the same share of any extent: half of kLogicalExtent into 400 gives
    // 200.
    return platform::toInt32(value / static_cast<double>(kLogicalExtent) * extent);
}

namespace {

template <void (*Convert)(QSize, int32_t&, int32_t&)>
LinePoints convertLine(QSize clientSize, float x1, float y1, float x2, float y2)
{
    // Endpoints become integers through platform::toInt32 first; then each pair is scaled by the
    // chosen converter.
    LinePoints points{platform::toInt32(x1), platform::toInt32(y1), platform::toInt32(x2), platform::toInt32(y2)};
    Convert(clientSize, points.X1, points.Y1);
    Convert(clientSize, points.X2, points.Y2);
    return points;
}

} // namespace

LinePoints LogicalLineToPixels(QSize clientSize, float x1, float y1, float x2, float y2)
{
    return convertLine<LogicalToPixels>(clientSize, x1, y1, x2, y2);
}

LinePoints LogicalLineToTwips(QSize clientSize, float x1, float y1, float x2, float y2)
{
    return convertLine<LogicalToTwips>(clientSize, x1, y1, x2, y2);
}

float ConvertIndValueToY(SlotArray plotSlots, float value, int slot)
{
    const auto* s = slotAt(plotSlots, slot);
    if (!s || s->ScaleUnit == 0)
        return 0;
    // ScaleMin sits at the bottom and each logical unit adds one ScaleUnit. With ScaleMin 0 and
    // ScaleUnit 0.1, a value of 50 sits 500 units above the bottom. Results are clamped to the
    // pane.
    const double y = kLogicalExtent - (static_cast<double>(value) - s->ScaleMin) / s->ScaleUnit;
    return std::clamp(finiteOrZero(y), 0.0f, kLogicalExtent);
}

namespace {

// The value of a slot at logical height h above the pane's bottom edge, in
// the slot's own units.
float indicatorValueAt(float h, const indicators::IndicatorSlot& s)
{
    // Inverts ConvertIndValueToY and subtracts the slot's ValueOffset, which
    // ConvertStoredIndValueToY adds back.
    return h * s.ScaleUnit + s.ScaleMin - s.ValueOffset;
}

// The read-out snaps to the levels traders look for.
float snapToLevels(int16_t indicatorId, float value)
{
    switch (indicatorId) {
    case 1: // relative strength index
        // Readings strictly within 1 of 70 or 30 become exactly that level, so 69.4 reads as 70.
        if (value > 69 && value < 71)
            value = 70;
        if (value > 29 && value < 31)
            value = 30;
        break;
    case 2: // fast and slow stochastic
    case 4:
        // Here the window is half a unit: 80.3 becomes 80, while 80.6 stays.
        if (value > 79.5f && value < 80.5f)
            value = 80;
        if (value > 19.5f && value < 20.5f)
            value = 20;
        break;
    default:
        break;
    }
    return value;
}

// Gann swing, average true range, commodity channel index and rate of
// return are drawn a hundredfold; their drawn objects keep the true value.
bool storedInHundredths(int16_t indicatorId)
{
    return indicatorId == 35 || indicatorId == 37 || indicatorId == 50 || indicatorId == 61;
}

} // namespace

float ConvertYToIndValue(float mouseY, SlotArray plotSlots, int slot, float paneHeight)
{
    const auto* s = slotAt(plotSlots, slot);
    if (!s)
        return 0;
    // Snapping acts on the drawn value, before the hundredths scaling.
    const float value = snapToLevels(s->IndicatorId, indicatorValueAt(MouseYToLogical(mouseY, paneHeight), *s));
    return storedInHundredths(s->IndicatorId) ? value * 0.01f : value;
}

float ConvertStoredIndValueToY(SlotArray plotSlots, float value, int slot)
{
    const auto* s = slotAt(plotSlots, slot);
    if (!s)
        return 0;
    // Stored values of the hundredfold indicators go back to the drawn scale, and ValueOffset is
    // added, reversing ConvertYToIndValue.
    const float drawn = storedInHundredths(s->IndicatorId) ? value * 100 : value;
    return ConvertIndValueToY(plotSlots, drawn + s->ValueOffset, slot);
}

float SlotLabelFactor(const indicators::IndicatorSlot& slot)
{
    // A zero factor leaves labels unscaled.
    return slot.ScaleFactor != 0 ? slot.ScaleFactor : 1.0f;
}

float ReadIndicatorAxis(float mouseY, SlotArray plotSlots, int slot, float paneHeight)
{
    const auto* s = slotAt(plotSlots, slot);
    if (!s)
        return 0;
    // Unlike ConvertYToIndValue, this multiplies by the label factor before snapping and does no
    // hundredths scaling.
    const float value = snapToLevels(
        s->IndicatorId, indicatorValueAt(MouseYToLogical(mouseY, paneHeight), *s) * SlotLabelFactor(*s));
    // Williams %R is drawn upside down.
    return s->IndicatorId == 36 ? 100 - value : value;
}

namespace {

// Histograms of these indicators stand on the pane's bottom edge; the others
// around its centre line.
float histogramBase(int16_t indicatorId)
{
    return HistogramRisesFromBottom(indicatorId) ? kLogicalExtent : kLogicalExtent / 2;
}

} // namespace

bool HistogramRisesFromBottom(int16_t indicatorId)
{
    return indicatorId == 48 || indicatorId == 84 || indicatorId == 89;
}

float ConvertHistValueToY(SlotArray plotSlots, float value, int slot)
{
    const auto* s = slotAt(plotSlots, slot);
    if (!s)
        return 0;
    // The larger of ScaleMax and |ScaleMin| sets the full bar height, so both signs share one
    // scale. A zero span gives 0.
    const double m = std::max(s->ScaleMax, std::fabs(s->ScaleMin));
    if (m == 0)
        return 0;
    const double base = histogramBase(s->IndicatorId);
    const double e = std::fabs(value) / m * base;
    // Negative values take the mirrored position kLogicalExtent − (base − e). With a centre base,
    // ScaleMax 50 and ScaleMin −100, a value of 50 gives e = base / 2 and y = kLogicalExtent / 4,
    // and −50 gives three quarters.
    const double y = value >= 0 ? base - e : kLogicalExtent - (base - e);
    return std::max(finiteOrZero(y), 0.0f);
}

float ConvertYToHistValue(float mouseY, SlotArray plotSlots, int slot, float paneHeight)
{
    const auto* s = slotAt(plotSlots, slot);
    if (!s)
        return 0;
    const float h = MouseYToLogical(mouseY, paneHeight);
    constexpr float centre = kLogicalExtent / 2;
    // Bottom-based histograms read linearly from 0 at the bottom to ScaleUnit at the top. Centred
    // ones read from −ScaleUnit to +ScaleUnit, with the sign taken from the side of the centre
    // line.
    if (histogramBase(s->IndicatorId) == kLogicalExtent)
        return h / kLogicalExtent * s->ScaleUnit;
    if (h < centre)
        return -(centre - h) / centre * s->ScaleUnit;
    if (h == centre)
        return 0;
    return (h - centre) / centre * s->ScaleUnit;
}

float ReadHistogramAxis(float mouseY, SlotArray plotSlots, int slot, float paneHeight)
{
    const auto* s = slotAt(plotSlots, slot);
    return s ? ConvertYToHistValue(mouseY, plotSlots, slot, paneHeight) * SlotLabelFactor(*s) : 0;
}

void ScaleTheChart(BarArray bars, ChartHeader& header)
{
    // The vertical scale goes first because it replaces a FirstVisibleBar of 0 with 1, which the
    // spacing then reads.
    SetVerticalScale(bars, header);
    CalculateBarSpacing(header);
}

void SetVerticalScale(BarArray bars, ChartHeader& header)
{
    if (header.FirstVisibleBar == 0)
        header.FirstVisibleBar = 1;
    // The axis reads bars first .. last of the array: never past its end.
    const int16_t first = header.FirstVisibleBar;
    const int16_t last = std::min(header.LastVisibleBar, lastBarOf(bars));
    const int visible = last - first + 1;

    // Inputs are the first, last and count of visible bars. For a fixed scale, the stored top and
    // bottom (turned from hundredths back to prices) and the volume top are added. Other entries
    // stay 0.
    std::array<float, 10> input{};
    input[0] = first;
    input[1] = last;
    input[2] = static_cast<float>(visible);
    if (header.FixedScale) {
        input[3] = header.ScaleTop / 100;
        input[4] = header.ScaleBottom / 100;
        input[5] = header.VolumeTop;
    }
    std::array<double, 15> result{};
    // With no visible bar the callee is skipped, and every header field below is set from the
    // zeroed result. Bars are passed from bar 1, so index 0 is not handed over.
    if (first >= 1 && last >= first)
        ScaleVertAxis(&bars[1], input.data(), result.data());

    // Volume range and bounds are rounded half to even to whole numbers.
    auto whole = [](double value) { return static_cast<float>(platform::roundHalfEven(value)); };
    header.HighestHigh = static_cast<float>(result[0]);
    header.LowestLow = static_cast<float>(result[1]);
    // result[4] is divided by the visible count; with no visible bars the average is 0.
    header.AverageVolume = visible > 0 ? platform::toInt32(result[4] / visible) : 0;
    header.ScaleStart = static_cast<float>(result[5]);
    header.ScaleStep = static_cast<float>(result[6]);
    // ScaleFactor becomes result[7] per unit of kPriceHeight, the divisor ConvertPriceToY uses.
    header.ScaleFactor = static_cast<float>(result[7] / kPriceHeight);
    header.VolumeRange = whole(result[8]);
    header.ScaleTop = static_cast<float>(result[9]);
    header.ScaleBottom = static_cast<float>(result[10]);
    header.VolumeTop = whole(result[11]);
    header.VolumeBottom = whole(result[12]);
    header.AverageMidPrice = static_cast<float>(result[13]);
    header.AverageBarRange = static_cast<float>(result[14]);
}

float CalculateBarSpacing(ChartHeader& header)
{
    const int first = header.FirstVisibleBar;
    const int last = header.LastVisibleBar;
    double margin = header.FreeSpaceBars;
    // An unzoomed chart keeps the full FreeSpaceBars margin after its last bar.
    if (first > 1) {
        // A zoomed chart keeps the share of the margin that fits the part shown.
        margin = header.FullViewBars > 0 ? header.FreeSpaceBars / header.FullViewBars * (last - first) : 0;
        margin = std::max(margin, 0.0);
    }
    // The visible bars plus the margin share the plot width: first 1, last 100 and FreeSpaceBars
    // 10 split kPlotWidth into 110 places.
    const double places = last + margin - first + 1;
    // A chart without a bar to show gets the whole plot as one place.
    header.BarSpacing = static_cast<float>(places > 0 ? kPlotWidth / places : kPlotWidth);
    return header.BarSpacing;
}

} // namespace chart
