// The price bars of the ordinary chart types and the volume lines.

#include <chart/drawing/DrawingFunctions.h>

#include <common/DateFunctions.h>

#include <platform/numeric.h>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

// The values of header.ChartType that this file tells apart. Any other value draws no price, and
// leaves the volume line's colour as the previous bar set it.
enum ChartTypes : int16_t {
    BarChart = 1,
    LineChart = 2,
    Candlestick = 3,
    ChannelChart = 4,
    ContinuationChart = 6,
    WatermarkChart = 7,
};

// The header.DataMode value for intraday data. Bars in that mode are not coloured by the weekday
// of their date.
constexpr uint8_t kIntradayData = 3;

// Floors the date first, so a fractional part such as a time of day never changes the weekday.
int weekdayOf(double date)
{
    return DateFunctions::Weekday(static_cast<int32_t>(std::floor(date)));
}

QPoint rounded(float x, float y)
{
    return {platform::toInt32(x), platform::toInt32(y)};
}

// The trend colours of the "Gann Colours" mode: up when a bar makes a higher
// high without a lower low, down for a lower low without a higher high, the
// trend's colour again for an inside bar and the neutral colour for an
// outside bar or while there is no reference bar yet.
class GannColours {
public:
    GannColours(uint32_t up, uint32_t down, uint32_t neutral) : m_up(up), m_down(down), m_neutral(neutral) {}

    // Compares a bar with the reference bar and returns the trend colour. It never moves the
    // reference, so the caller calls setReference afterwards. Against a reference of 10/8: 11/9
    // gives up, 9/7 gives down, 11/7 gives neutral, and 9.5/8.5 repeats the last trend set.
    uint32_t next(float high, float low)
    {
        // A reference high of exactly 0 counts as no reference, whatever its low.
        if (m_referenceHigh == 0)
            return m_neutral;
        const bool higherHigh = high > m_referenceHigh;
        const bool lowerLow = low < m_referenceLow;
        if (higherHigh && !lowerLow)
            m_trend = m_up;
        else if (!higherHigh && lowerLow)
            m_trend = m_down;
        else if (higherHigh && lowerLow)
            m_trend = m_neutral;
        // m_trend starts at 0, so an inside bar before any trend has been set returns 0.
        return m_trend;
    }
    void setReference(float high, float low)
    {
        m_referenceHigh = high;
        m_referenceLow = low;
    }

private:
    uint32_t m_up;
    uint32_t m_down;
    uint32_t m_neutral;
    uint32_t m_trend = 0;
    float m_referenceHigh = 0;
    float m_referenceLow = 0;
};

// The colour of a bar of a bar chart by the "Bar Colour" mode.
class BarChartColours {
public:
    // The neutral colour is white on a black background and black on any other.
    BarChartColours(const ChartSettings& settings, const ChartHeader& header, const ChartWindowHooks& hooks)
        : m_settings(settings), m_header(header), m_hooks(hooks),
          m_gann(settings.colour(ColourEntry::CandleUp), settings.colour(ColourEntry::CandleDown),
                 settings.BackgroundColour == Rgb::Black ? Rgb::White : Rgb::Black)
    {
    }

    // In intraday mode only BarColour 6 reaches the window hook. Otherwise every
    // ColourEveryXBars-th bar index gets the x-bar colour; with 5, that is bars 5, 10 and 15.
    // Other data is coloured by mode, and modes 4 to 6 ask the hook in its modes 0 to 2. Mode 2
    // keeps trend state, so bars must pass in order through one object.
    uint32_t colour(int bar, int weekday, float high, float low, const PriceBar& record)
    {
        const ChartSettings& s = m_settings;
        if (m_header.DataMode == kIntradayData) {
            if (s.BarColour == 6)
                return windowColour(bar, 2);
            if (s.ColourEveryXBars >= 1 && bar % s.ColourEveryXBars == 0)
                return s.xBarColour();
            return s.colour(ColourEntry::BarDefault);
        }
        switch (s.BarColour) {
        case 1:
        case 3:
            return s.dayBarColour(weekday);
        case 2: {
            const uint32_t result = m_gann.next(high, low);
            // A bar without trading is no reference for the next.
            if (!(record.Volume == 0 && high == low))
                m_gann.setReference(high, low);
            return result;
        }
        case 4: return windowColour(bar, 0);
        case 5: return windowColour(bar, 1);
        case 6: return windowColour(bar, 2);
        default: return s.colour(ColourEntry::BarDefault);
        }
    }

private:
    uint32_t windowColour(int bar, int mode) const
    {
        // Falls back to the default bar colour when the window sets no GetBarColour hook.
        return m_hooks.GetBarColour ? m_hooks.GetBarColour(bar, mode) : m_settings.colour(ColourEntry::BarDefault);
    }

    // These are held by reference, so the settings, header and hooks must outlive this object, as
    // they do in PlotPriceBars.
    const ChartSettings& m_settings;
    const ChartHeader& m_header;
    const ChartWindowHooks& m_hooks;
    GannColours m_gann;
};

// An empty array gives 0, the same as an array of one bar. Every loop here skips index 0, so
// neither draws anything.
int lastBarOf(BarArray bars)
{
    return bars.empty() ? 0 : static_cast<int>(bars.size()) - 1;
}

} // namespace

// Walks the visible bars once and turns each price into hundredths, the header's scale unit, and
// then into y. Bar, candle and continuation charts draw each bar at once. Line, channel and
// watermark charts gather points and draw them after the loop. Each bar's volume line follows in
// the colour its price took.
void PlotPriceBars(LayerDC& priceDC, LayerDC* volumeDC, BarArray bars, const ChartHeader& header,
                   const ChartWindowHooks& hooks)
{
    const ChartSettings& s = priceDC.settings();
    const int16_t type = header.ChartType;
    const float bottom = header.ScaleBottom;
    const float top = header.ScaleTop;
    // Without a scale there is no price to place; the volume still shows.
    const bool scaled = header.ScaleFactor != 0 && std::isfinite(header.ScaleFactor);
    // The scale bottom maps to kLogicalExtent, and y shrinks as the price rises. With bottom 10000
    // and ScaleFactor 2, a price of 12000 lies 1000 above kLogicalExtent.
    auto toY = [&](float hundredths) { return kLogicalExtent - (hundredths - bottom) / header.ScaleFactor; };

    PointBuffer closes;
    PointBuffer lows;
    PointBuffer channelCloses;
    BarChartColours barColours(s, header, hooks);
    uint32_t colour = 0;
    // A candle whose open equals its close takes the previous candle's colour, which is 0 before
    // any candle.
    uint32_t previousCandleColour = 0;
    int previousCandleFlag = 0;

    // x moves on before each bar, so the first bar stands one BarSpacing right of kPlotLeft; x
    // moves even for the skipped index 0.
    float x = kPlotLeft;
    const int lastBar = std::min<int>(header.LastVisibleBar, lastBarOf(bars));
    // Each layer grows once to what the bars record: at most three strokes
    // a bar (a candle's body and wicks, a bar and its ticks), a volume line
    // a bar, a point a bar on each line of a line chart.
    const auto shown = static_cast<std::size_t>(std::max(lastBar - std::max<int>(header.FirstVisibleBar, 1) + 1, 0));
    if (Layer* layer = priceDC.layer()) {
        const bool lines = type == LineChart || type == WatermarkChart || type == ChannelChart;
        if (lines) {
            layer->reserve(3, 3 * shown + 2);
            closes.reserve(shown);
        }
        else
            layer->reserve(3 * shown, 6 * shown);
    }
    if (Layer* layer = volumeDC ? volumeDC->layer() : nullptr)
        layer->reserve(shown, 2 * shown);
    for (int i = header.FirstVisibleBar; i <= lastBar; ++i) {
        x += header.BarSpacing;
        if (i < 1)
            continue;
        const PriceBar& bar = bars[static_cast<std::size_t>(i)];
        const int weekday = header.Period == 1 ? weekdayOf(bar.Date) : 1;
        float h = bar.High * 100;
        float l = bar.Low * 100;
        float c = bar.Close * 100;
        float o = bar.Open * 100;

        bool drawPrice = scaled;
        // With a fixed scale, a bar type lying wholly below the bottom or above the top is
        // dropped. A line type is pinned to that edge instead, so its line runs on along it.
        // std::clamp needs its upper bound to be no lower than its lower bound, hence max(bottom,
        // top).
        if (header.FixedScale) {
            const bool lineType = type == LineChart || type == ChannelChart || type == WatermarkChart;
            if (h < bottom) {
                if (lineType)
                    h = bottom;
                else
                    drawPrice = false;
            }
            if (l > top) {
                if (lineType)
                    l = top;
                else
                    drawPrice = false;
            }
            h = std::min(h, top);
            l = std::max(l, bottom);
            c = std::clamp(c, bottom, std::max(bottom, top));
            o = std::clamp(o, bottom, std::max(bottom, top));
        }
        // For bar 1 the bar's own open is used, so the first continuation bar compares its close
        // with its open.
        const float previousClose = i >= 2 ? bars[static_cast<std::size_t>(i - 1)].Close * 100 : o;

        if (drawPrice) {
            const float yH = std::max(toY(h), kPriceTop);
            const float yL = std::max(toY(l), kPriceTop);
            // An open or close whose y lies below the low's y is lifted to it. When the low's y
            // lies above the high's y, it is lifted to the high's y instead.
            auto bodyY = [&](float price) {
                float y = toY(price);
                if (y > yL) {
                    y = yL;
                    if (yL < yH)
                        y = yH;
                }
                return y;
            };
            const float yC = bodyY(c);
            const float yO = bodyY(o);

            // w is half a bar's width, and f is taken from TickLevel only within (0, 2.25]. With
            // spacing 500 and f 2, w is 210 and w·f is 420, so w becomes 250 and f becomes 1.
            float w = 0.42f * header.BarSpacing;
            float f = s.TickLevel > 0 && s.TickLevel <= 2.25f ? s.TickLevel : 1.0f;
            if (w * f > 250) {
                w = 250;
                f = 1;
            }
            // A new width of 0 for each stroke, so nothing a previous call left in the variable
            // carries over.
            auto line = [&](float x1, float y1, float x2, float y2) {
                int32_t width = 0;
                DrawChartLine(priceDC, x1, y1, x2, y2, PenStyle::Solid, width, colour);
            };
            auto barWithTicks = [&] {
                line(x, yH, x, yL);
                line(x - w * f, yO, x, yO);
                line(x, yC, x + w * f, yC);
            };

            switch (type) {
            case BarChart:
                colour = barColours.colour(i, weekday, h, l, bar);
                barWithTicks();
                break;
            case LineChart:
            case WatermarkChart:
                closes.push_back(rounded(x, yC));
                colour = s.colour(ColourEntry::LineChart);
                break;
            case Candlestick: {
                colour = c > o ? s.colour(ColourEntry::CandleUp)
                         : c < o ? s.colour(ColourEntry::CandleDown)
                                 : previousCandleColour;
                if (yC != yO) {
                    int flag = 0;
                    // Candle styles other than 0 set the flag from bar 2 on. It is 1 when the
                    // close rose, the previous flag when the close is unchanged, and 0 when it
                    // fell. DrawCandle may replace colour through its reference, and that colour
                    // then goes to the volume line and to the next candle.
                    if (i != 1 && s.CandleChartStyle != 0) {
                        const float previous = bars[static_cast<std::size_t>(i - 1)].Close;
                        flag = bar.Close > previous ? 1 : bar.Close == previous ? previousCandleFlag : 0;
                    }
                    DrawCandle(priceDC, yH, yL, yO, yC, x, w, colour, flag);
                    previousCandleFlag = flag;
                } else {
                    line(x, yH, x, yL);
                    line(x - w, yO, x + w, yO);
                }
                previousCandleColour = colour;
                break;
            }
            case ChannelChart:
                closes.push_back(rounded(x, yH));
                lows.push_back(rounded(x, yL));
                channelCloses.push_back(rounded(x, yC));
                colour = s.colour(ColourEntry::ChannelHigh);
                break;
            case ContinuationChart:
                // An unchanged close leaves the colour as the previous bar set it.
                if (c > previousClose)
                    colour = s.colour(ColourEntry::CandleUp);
                else if (c < previousClose)
                    colour = s.colour(ColourEntry::CandleDown);
                barWithTicks();
                break;
            default:
                break;
            }
        }
        // The volume line is drawn even when the price was not.
        if (volumeDC)
            PlotVolumeBars(*volumeDC, i, 1, x, bars, header, colour);
    }

    int32_t width = 0;
    switch (type) {
    case LineChart:
        DrawPolyline(priceDC, closes, PenStyle::Solid, width, s.colour(ColourEntry::LineChart));
        break;
    case ChannelChart:
        DrawPolyline(priceDC, closes, PenStyle::Solid, width, s.colour(ColourEntry::ChannelHigh));
        width = 0;
        DrawPolyline(priceDC, lows, PenStyle::Solid, width, s.colour(ColourEntry::ChannelLow));
        width = 0;
        DrawPolyline(priceDC, channelCloses, PenStyle::Solid, width, s.colour(ColourEntry::ChannelClose));
        break;
    case WatermarkChart: {
        auto count = static_cast<int32_t>(closes.size());
        FillAreaToBaseline(priceDC, closes, count, PenStyle::Solid, 0, s.colour(ColourEntry::Watermark), 0,
                           static_cast<int32_t>(kLogicalExtent));
        break;
    }
    case ContinuationChart:
        // The arrow is drawn only when there is a hook, both settings are on, and the last loaded
        // bar is in view.
        if (hooks.DrawContinuationArrow && s.ContinuationMarkOn && s.PlotTradingArrows
            && header.LastVisibleBar == header.LoadedBars)
            hooks.DrawContinuationArrow(priceDC, header.LastVisibleBar);
        break;
    default:
        break;
    }
}

// Draws the upper wick, the body as a polygon, then the lower wick. Styles 0 and 1 fill the body
// with colour, or with the background when the flag is set. Other styles replace the caller's
// colour with the up or down colour by the flag. They leave the body in the background colour when
// the close is above the open.
void DrawCandle(LayerDC& dc, float yHigh, float yLow, float yOpen, float yClose, float x, float halfWidth,
                uint32_t& colour, int flag)
{
    const ChartSettings& s = dc.settings();
    uint32_t body = colour;
    if (s.CandleChartStyle == 0 || s.CandleChartStyle == 1) {
        if (flag != 0)
            body = s.BackgroundColour;
    } else {
        colour = s.colour(flag != 0 ? ColourEntry::CandleUp : ColourEntry::CandleDown);
        body = yClose < yOpen ? s.BackgroundColour : colour;
    }
    const Pen pen{PenStyle::Solid, 0, colour};
    // Smaller y is higher, so bodyTop is whichever of open and close lies higher on screen.
    const float bodyTop = std::min(yOpen, yClose);
    const float bodyBottom = std::max(yOpen, yClose);
    dc.line(rounded(x, yHigh), rounded(x, bodyTop), pen);
    const QPoint corners[] = {rounded(x - halfWidth, bodyTop), rounded(x - halfWidth, bodyBottom),
                              rounded(x + halfWidth, bodyBottom), rounded(x + halfWidth, bodyTop)};
    dc.polygon(corners, pen, Brush{BrushKind::Solid, body});
    dc.line(rounded(x, bodyBottom), rounded(x, yLow), pen);
}

// Draws one vertical line per bar, from kLogicalExtent up to the volume's y. A colour of 0 or more
// is used as given; PlotPriceBars passes a uint32_t, which is never negative. A negative colour is
// chosen by chart type and mode.
void PlotVolumeBars(LayerDC& dc, int firstBar, int count, float x, BarArray bars, const ChartHeader& header,
                    int64_t colour)
{
    // Without a volume range no volume can be placed.
    if (!(header.VolumeRange > 0))
        return;
    const ChartSettings& s = dc.settings();
    // Made new for each call, so the trend runs only across this call's bars.
    GannColours gann(s.colour(ColourEntry::CandleUp), s.colour(ColourEntry::CandleDown), Rgb::Black);
    uint32_t current = 0;
    // Counts the bars drawn in this call, so mode 3 colours every ColourEveryXBars-th of them red.
    int n = 0;
    const int lastBar = std::min(firstBar + count - 1, lastBarOf(bars));
    for (int i = firstBar; i <= lastBar; ++i, x += header.BarSpacing) {
        if (i < 1)
            continue;
        const PriceBar& bar = bars[static_cast<std::size_t>(i)];
        // With bottom 0 and range 1000, a volume of 250 reaches a quarter of the way up. Volumes
        // above the range are cut at 0.
        float y = kLogicalExtent - (static_cast<float>(bar.Volume) - header.VolumeBottom) / header.VolumeRange
                                       * kLogicalExtent;
        y = std::max(y, 0.0f);
        ++n;
        if (colour >= 0) {
            current = static_cast<uint32_t>(colour);
        } else {
            switch (header.ChartType) {
            case BarChart:
                switch (s.BarColour) {
                case 1:
                    current = header.DataMode == kIntradayData ? s.dayBarColour(1) : s.dayBarColour(weekdayOf(bar.Date));
                    break;
                case 2:
                    current = gann.next(bar.High, bar.Low);
                    gann.setReference(bar.High, bar.Low);
                    break;
                case 3:
                    current = s.ColourEveryXBars >= 1 && n % s.ColourEveryXBars == 0 ? Rgb::Red
                                                                                    : s.colour(ColourEntry::BarDefault);
                    break;
                default:
                    current = s.colour(ColourEntry::BarDefault);
                    break;
                }
                break;
            case LineChart: current = s.colour(ColourEntry::LineChart); break;
            case Candlestick:
                current = s.colour(bar.Close >= bar.Open ? ColourEntry::CandleUp : ColourEntry::CandleDown);
                break;
            case ChannelChart: current = s.colour(ColourEntry::ChannelHigh); break;
            case WatermarkChart: current = s.colour(ColourEntry::Watermark); break;
            case ContinuationChart: {
                // Bar 1 is compared with 0, so a positive first close counts as up. An unchanged
                // close keeps the previous bar's colour.
                const float previous = i > 1 ? bars[static_cast<std::size_t>(i - 1)].Close : 0.0f;
                if (bar.Close > previous)
                    current = s.colour(ColourEntry::CandleUp);
                else if (bar.Close < previous)
                    current = s.colour(ColourEntry::CandleDown);
                break;
            }
            default:
                break;
            }
        }
        int32_t width = 0;
        DrawChartLine(dc, x, kLogicalExtent, x, y, PenStyle::Solid, width, current);
    }
}

} // namespace chart
