// The automatic trend and noise channels, the channel tool's parallels, the
// regression line, the Fibonacci arcs of an arc line and automatic
// Fibonacci retracements.

#include "OverlaySupport.h"

#include <tools/AutoOverlays.h>
#include <tools/WindowTools.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>

#include <indicators/CalculateInds.h>

#include <platform/msgbox.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tools {

using namespace overlays;
namespace CI = indicators::CalculateInds;
using chart::DisplayAreaId::Price;
using chart::DisplayAreaId::Volume;
using chart::LayerId::DrawnLines;

namespace {

// Trend channels cover at most the last 100 turning-point pairs, and the fixed arrays in
// StoreAutoTrendChannels are sized by this bound.
constexpr int kTrendSwings = 100; // the trend channels cover the last 100 swings
// Noise channels take the last 60 swings, with three lines stored for each.
constexpr int kNoiseSwings = 60;
constexpr float kDefaultNoiseShift = 2.5f;

// The turning points of the whole chart at a percentage, in order: the
// first count entries of a table that the next call reuses (what lies past
// them is left from earlier calls and never read).
const std::vector<CI::WavePoint>& turningPoints(const chart::ChartState& state, float percent, int& count)
{
    // One table per thread is kept between calls, so the returned reference is overwritten by the
    // next call on the same thread.
    thread_local std::vector<CI::WavePoint> points;
    count = CI::FindSwingPointsByPercent(barsOf(state), points, {1, percent, state.barCount()}, CI::WavePointsOnly);
    return points;
}

// The previous automatic channels go (both kinds) when the header says some
// are shown; otherwise any automatic lines there stay.
void removeChannels(chart::ChartState& state, chart::DrawnObjectStore& store, int16_t& ownFactor)
{
    ChartHeader& h = state.Header;
    chart::DrawnObjects& o = state.Objects;
    // Old automatic lines of both kinds are removed only when the header records a hug factor.
    // Each is marked with LineKind 0 and its undo entry is zeroed, then the array is closed up.
    // Otherwise the passed factor is zeroed and any automatic lines stay.
    if ((h.TrendHugFactor > 0 || h.NoiseHugFactor > 0) && o.LineCount > 0) {
        for (int i = 1; i <= std::min<int>(o.LineCount, chart::kMaxLines); ++i) {
            chart::DrawnLine& line = o.Lines[std::size_t(i)];
            if (line.LineKind != chart::LineKind::AutoTrendChannel && line.LineKind != chart::LineKind::AutoTrendNoise)
                continue;
            // LineKind 0 marks the line for CloseUpLineArray to drop.
            line.LineKind = 0;
            // An undo index outside 1..UndoCount is left unwritten.
            if (line.UndoIndex >= 1 && line.UndoIndex <= o.UndoCount)
                o.UndoList[std::size_t(line.UndoIndex)] = 0;
            line.UndoIndex = 0;
        }
        CloseUpLineArray(state, store);
    } else {
        ownFactor = 0;
    }
}

// The swing's bars, or false where the run of swings ends.
inline bool swingAt(const std::vector<CI::WavePoint>& points, int i, int loaded, int16_t& s, int16_t& e)
{
    // Points i-1 and i bound a swing. A zero bar or a start past the loaded bars returns false,
    // and callers break there.
    s = whole16(points[std::size_t(i - 1)].Bar);
    e = whole16(points[std::size_t(i)].Bar);
    return s != 0 && s <= loaded && e != 0;
}

// Counts the lines stored for one set and writes that count into NumInSet of the set's first line.
class SetCounter {
public:
    explicit SetCounter(chart::ChartState& state) : m_state(state) {}
    void stored()
    {
        // The head is LineCount as it stands right after the set's first successful store.
        if (m_head == 0)
            m_head = m_state.Objects.LineCount;
        ++m_count;
    }
    int close()
    {
        // With nothing stored, no line is touched and 0 is returned.
        if (m_head > 0)
            m_state.Objects.Lines[std::size_t(m_head)].NumInSet = int16_t(m_count);
        return m_count;
    }

private:
    chart::ChartState& m_state;
    int m_head = 0;
    int m_count = 0;
};

// Zoomed charts and charts of 10 loaded bars or fewer are refused with a beep and a message. True
// means the caller must stop.
bool refusedOnThisChart(const chart::ChartState& s, const char* tooFewMessage)
{
    if (s.ZoomedDisplay > 0) {
        platform::Beep();
        platform::MsgBox(kAutoTrendZoomedMessage, platform::MB_Critical, kZoomedChartTitle);
        return true;
    }
    if (s.Header.LoadedBars <= 10) {
        platform::Beep();
        platform::MsgBox(tooFewMessage, platform::MB_Critical, kPlotErrorTitle);
        return true;
    }
    return false;
}

// The program's noise shifts; one not above 0 becomes 2.5 for good.
void noiseShifts(float& up, float& down)
{
    // A shift that is zero, negative or NaN is replaced by 2.5 in the program settings themselves,
    // so the default lasts for later calls.
    auto& settings = programState().Settings;
    if (!(settings.TrendNoiseFigureUp > 0))
        settings.TrendNoiseFigureUp = kDefaultNoiseShift;
    if (!(settings.TrendNoiseFigureDwn > 0))
        settings.TrendNoiseFigureDwn = kDefaultNoiseShift;
    up = settings.TrendNoiseFigureUp;
    down = settings.TrendNoiseFigureDwn;
}

// Bars startBar..endBar ordered and clipped to the chart's bars; false
// under 3 bars.
inline bool clipRegressionBars(int bars, int16_t& startBar, int16_t& endBar)
{
    // Example: bars 40 to 12 on a 30-bar chart become 12 to 30. A stretch of 2 bars or fewer is
    // refused.
    if (startBar > endBar)
        std::swap(startBar, endBar);
    startBar = std::max<int16_t>(startBar, 1);
    endBar = std::min<int16_t>(endBar, int16_t(bars));
    return endBar - startBar + 1 > 2;
}

// The line fitted through bars startBar..endBar, its ends at y1 and yn, as
// it is stored; an automatic one is moved 0.75 deviations of the closes
// (whose sum and sum of squares are given) away from the trend.
struct FittedLine {
    float x1, y1, x2, y2;
    bool automatic;
    float deviation; // of an automatic line of the prices
};

FittedLine fitLine(const ChartHeader& h, const chart::PaneGeometry& geometry, int16_t area, int16_t startBar,
                   int16_t endBar, float y1, float yn, bool automatic, double sum, double squares)
{
    const int n = endBar - startBar + 1;
    FittedLine line{};
    line.automatic = automatic;
    // x is placed relative to the first visible bar: bar 12, first visible bar 10 and spacing 50
    // land at 3*50 + kPlotLeft.
    line.x1 = float(startBar - h.FirstVisibleBar + 1) * h.BarSpacing + chart::kPlotLeft;
    line.x2 = float(endBar - h.FirstVisibleBar + 1) * h.BarSpacing + chart::kPlotLeft;
    if (area == Price) {
        if (automatic) {
            // This is the sample standard deviation of the closes, worked from their sum and sum
            // of squares; fabs keeps rounding from giving a negative root argument. Example:
            // closes 1, 2, 3 give (3*14-36)/(2*3) = 1.
            const auto sigma = float(std::sqrt(std::fabs((n * squares - sum * sum) / (double(n - 1) * n))));
            line.deviation = sigma;
            // When the fitted price falls (y1 >= yn), both ends move up by 0.75 sigma; when it
            // rises, both move down by the same amount.
            const float move = y1 >= yn ? 0.75f * sigma : -0.75f * sigma;
            y1 += move;
            yn += move;
        }
        line.y1 = geometry.ConvertPriceToY(y1);
        line.y2 = geometry.ConvertPriceToY(yn);
    } else {
        // Volume ends are rounded half to even before conversion.
        line.y1 = geometry.ConvertVolumeToY(int32_t(platform::roundHalfEven(y1)));
        line.y2 = geometry.ConvertVolumeToY(int32_t(platform::roundHalfEven(yn)));
    }
    return line;
}

// Stores a fitted line; an automatic one of the prices leaves its deviation
// as the chart's last. False when the store refused it.
bool storeFittedLine(chart::ChartState& state, chart::DrawnObjectStore& store, int16_t area, const FittedLine& line,
                     uint32_t colour)
{
    // The deviation is set before storing, so it is kept even when the store refuses the line.
    if (area == Price && line.automatic)
        state.RegressionDeviation = line.deviation;
    return storeNewLine(state, store, area, line.x1, line.y1, line.x2, line.y2, chart::PenStyle::Solid, colour,
                        line.automatic ? chart::LineKind::AutoTrendChannel : chart::LineKind::TrendLine, 1, 0);
}

uint32_t fittedLineColour(const FittedLine& line)
{
    // An automatic line takes the up-candle colour when its converted y1 exceeds y2, else the
    // down-candle colour. A hand-drawn line takes the Fibonacci arcs colour.
    return ToolColourOf(line.automatic ? (line.y1 > line.y2 ? Colour::CandleUp : Colour::CandleDown)
                                       : ToolColour::FibonacciArcs);
}

} // namespace

void CloseUpLineArray(chart::ChartState& state, chart::DrawnObjectStore& store)
{
    chart::DrawnObjects& o = state.Objects;
    int kept = 0;
    const int count = std::min<int>(o.LineCount, chart::kMaxLines);
    for (int i = 1; i <= count; ++i) {
        if (o.Lines[std::size_t(i)].LineKind == 0)
            continue;
        ++kept;
        if (kept != i)
            o.Lines[std::size_t(kept)] = o.Lines[std::size_t(i)];
    }
    for (int i = kept + 1; i <= count; ++i)
        o.Lines[std::size_t(i)] = chart::DrawnLine{};
    o.LineCount = int16_t(kept);
    // The undo list closes up with every object's UndoIndex following its
    // entry.
    store.CloseUpUndoList();
}

// Replaces any earlier automatic channels with trend channels at hugFactor percent. It fits a
// regression to each of the last swings, works out every channel's base and parallel, then stores
// both lines of each channel as one set. It returns the number of lines stored and records
// hugFactor in the header.
int StoreAutoTrendChannels(chart::ChartState& state, chart::DrawnObjectStore& store, int16_t hugFactor)
{
    ChartHeader& h = state.Header;
    // Passing the header's own trend factor lets removeChannels zero it when nothing is removed.
    removeChannels(state, store, h.TrendHugFactor);
    h.NoiseHugFactor = 0;
    int points = 0;
    const std::vector<CI::WavePoint>& table = turningPoints(state, hugFactor, points);
    // Every swing's regression of the closes is fitted first, all together.
    struct Swing {
        int16_t start = 0;
        int16_t end = 0;
    };
    std::array<Swing, kTrendSwings> swings;
    std::array<CI::RegressionStretch, kTrendSwings> stretches;
    std::size_t count = 0;
    const int bars = state.barCount();
    // With more than 100 points the loop starts at points-100: 150 points run i from 50 to 149,
    // which is 100 swings. With 5 points, i runs from 1 to 4.
    for (int i = points > kTrendSwings ? points - kTrendSwings : 1; i <= points - 1; ++i) {
        int16_t s = 0, e = 0;
        if (!swingAt(table, i, h.LoadedBars, s, e))
            break;
        if (!clipRegressionBars(bars, s, e))
            continue;
        swings[count] = {s, e};
        // A stretch is its start bar and its length: bars 12..30 give {12, 19}.
        stretches[count] = {s, e - s + 1};
        ++count;
    }
    std::array<CI::RegressionFit, kTrendSwings> fits;
    // Only the first count entries are passed, so the unused slots are never read.
    CI::CalculateRegressionLines(barsOf(state), std::span(stretches).first(count), std::span(fits).first(count));

    // Every channel's two lines are worked out before any is stored: each
    // swing's arithmetic stands alone, so the swings overlap.
    struct Channel {
        FittedLine base;
        float parallel1, parallel2;
    };
    std::array<Channel, kTrendSwings> channels; // the first fitted are written
    std::size_t fitted = 0;
    const chart::PaneGeometry geometry = priceGeometry(state);
    for (std::size_t k = 0; k < count; ++k) {
        const CI::RegressionFit& fit = fits[k];
        // Swings the calculation could not fit are dropped, so channels holds only fitted swings,
        // in swing order.
        if (!fit.fitted)
            continue;
        Channel& c = channels[fitted++];
        c.base = fitLine(h, geometry, Price, swings[k].start, swings[k].end, fit.first, fit.last, true, fit.sum,
                         fit.squares);
        // The base's ends are turned back into prices so the parallel can be offset in price.
        const float p1 = PriceOfY(h, c.base.y1);
        const float p2 = PriceOfY(h, c.base.y2);
        // The parallel sits 1.5 deviations from the already shifted base; with a deviation of 2
        // the offset is 3. When the deviation is not positive, the offset is half the price gap
        // between the ends.
        const float offset = c.base.deviation > 0 ? 1.5f * c.base.deviation : 0.5f * std::fabs(p1 - p2);
        const float side = c.base.y1 > c.base.y2 ? offset : -offset;
        c.parallel1 = geometry.ConvertPriceToY(p1 + side);
        c.parallel2 = geometry.ConvertPriceToY(p2 + side);
    }
    const uint32_t rising = ToolColourOf(Colour::CandleUp);
    const uint32_t falling = ToolColourOf(Colour::CandleDown);
    SetCounter set(state);
    for (std::size_t k = 0; k < fitted; ++k) {
        const Channel& c = channels[k];
        const uint32_t colour = c.base.y1 > c.base.y2 ? rising : falling;
        // A refused base skips its parallel as well. A refused parallel still leaves the base
        // counted.
        if (!storeFittedLine(state, store, Price, c.base, colour))
            continue;
        set.stored();
        if (storeNewLine(state, store, Price, c.base.x1, c.parallel1, c.base.x2, c.parallel2, chart::PenStyle::Solid,
                         colour, chart::LineKind::AutoTrendChannel, 1, 0))
            set.stored();
    }
    const int stored = set.close();
    // Recorded last, so RedrawHeaderChannels and the next removal see these channels as present.
    h.TrendHugFactor = hugFactor;
    return stored;
}

// Replaces earlier automatic channels with noise channels for each of the last 60 swings. Each
// swing gets a solid line joining the ends' lows when the last close is higher, or their highs
// otherwise. Two dotted copies follow, shifted down by shiftDown percent and up by shiftUp
// percent, and all lines form one set.
int StoreAutoNoiseChannels(chart::ChartState& state, chart::DrawnObjectStore& store, int16_t hugFactor,
                           float shiftUp, float shiftDown)
{
    ChartHeader& h = state.Header;
    removeChannels(state, store, h.NoiseHugFactor);
    h.TrendHugFactor = 0;
    int points = 0;
    const std::vector<CI::WavePoint>& table = turningPoints(state, hugFactor, points);
    const chart::PaneGeometry geometry = priceGeometry(state);
    const std::vector<PriceBar>& bars = state.PriceBars;
    SetCounter set(state);
    for (int i = points > kNoiseSwings ? points - kNoiseSwings : 1; i <= points - 1; ++i) {
        int16_t s = 0, e = 0;
        // A swing ending past the bar count stops the loop, just as the end of the run does.
        if (!swingAt(table, i, h.LoadedBars, s, e) || e > state.barCount())
            break;
        const PriceBar& first = bars[std::size_t(s)];
        const PriceBar& last = bars[std::size_t(e)];
        const bool rises = last.Close > first.Close;
        const float a = rises ? first.Low : first.High;
        const float b = rises ? last.Low : last.High;
        // x here is the bar number times the spacing plus the plot's left edge: bar 20 at spacing
        // 50 gives 1000 + kPlotLeft.
        const float xs = float(s) * h.BarSpacing + chart::kPlotLeft;
        const float xe = float(e) * h.BarSpacing + chart::kPlotLeft;
        const float ys = geometry.ConvertPriceToY(a);
        const float ye = geometry.ConvertPriceToY(b);
        const uint32_t colour = ToolColourOf(ys > ye ? Colour::CandleUp : Colour::CandleDown);
        const auto store3 = [&](float pa, float pb, int32_t pen) {
            if (storeNewLine(state, store, Price, xs, geometry.ConvertPriceToY(pa), xe, geometry.ConvertPriceToY(pb),
                             pen, colour, chart::LineKind::AutoTrendNoise, 1, 0))
                set.stored();
        };
        store3(a, b, chart::PenStyle::Solid);
        // Each end shifts by its own percentage: a low of 200 with shiftDown 2.5 gives 195.
        store3(a - a * shiftDown / 100, b - b * shiftDown / 100, chart::PenStyle::Dot);
        store3(a + a * shiftUp / 100, b + b * shiftUp / 100, chart::PenStyle::Dot);
    }
    const int stored = set.close();
    h.NoiseHugFactor = hugFactor;
    return stored;
}

// A refusal leaves existing channels untouched. The hug factor is the program's AutoTrendFactor
// setting, and the startBar argument is ignored.
void PlotAutoTrendChannels(frmDisplayScreen& window, int16_t /*startBar*/)
{
    chart::ChartState& s = window.state();
    if (refusedOnThisChart(s, kTrendTenRecordsMessage))
        return;
    StoreAutoTrendChannels(s, window.objectStore(), programState().Settings.AutoTrendFactor);
    window.objectLayers().RePaintLines(Price, DrawnLines, true);
}

// Works like PlotAutoTrendChannels but uses AutoNoiseFactor and the program's noise shifts.
void PlotAutoNoiseTrends(frmDisplayScreen& window, int16_t /*startBar*/)
{
    chart::ChartState& s = window.state();
    if (refusedOnThisChart(s, kNoiseTenRecordsMessage))
        return;
    float up = 0, down = 0;
    noiseShifts(up, down);
    StoreAutoNoiseChannels(s, window.objectStore(), programState().Settings.AutoNoiseFactor, up, down);
    window.objectLayers().RePaintLines(Price, DrawnLines, true);
}

// Rebuilds whichever channel kind the header records, with trend taking precedence. A chart that
// would be refused, or that has neither factor, is left alone and not repainted.
void RedrawHeaderChannels(frmDisplayScreen& window)
{
    chart::ChartState& s = window.state();
    const ChartHeader& h = s.Header;
    if (s.ZoomedDisplay > 0 || h.LoadedBars <= 10)
        return;
    if (h.TrendHugFactor > 0) {
        StoreAutoTrendChannels(s, window.objectStore(), h.TrendHugFactor);
    } else if (h.NoiseHugFactor > 0) {
        float up = 0, down = 0;
        noiseShifts(up, down);
        StoreAutoNoiseChannels(s, window.objectStore(), h.NoiseHugFactor, up, down);
    } else {
        return;
    }
    window.objectLayers().RePaintLines(Price, DrawnLines, false);
}

// Adds two copies of the newest line, shifted by the vertical distance from the press to that line
// at the press's x, giving a three-line channel. Example: a line from (0,100) to (100,200) with a
// press at (50,120) gives y 150 and shift 30. The copies start at Y1 70 and 40.
void PlotChannelLines(chart::ChartState& state, chart::DrawnObjectStore& store, int16_t area, float pressX,
                      float pressY)
{
    const chart::DrawnObjects& o = state.Objects;
    if (o.LineCount < 1 || o.LineCount > chart::kMaxLines)
        return;
    const chart::DrawnLine base = o.Lines[std::size_t(o.LineCount)];
    // A vertical line has no height at a given x, and the slope below would divide by zero.
    if (base.X1 == base.X2)
        return;
    // The newest line's height at the press, whichever way it was drawn and
    // wherever the press lies.
    const float y = base.Y1 + (pressX - base.X1) * (base.Y2 - base.Y1) / (base.X2 - base.X1);
    const float shift = y - pressY;
    const uint32_t colour = ToolColourOf(ToolColour::TrendLines);
    for (int k = 1; k <= 2; ++k)
        storeNewLine(state, store, area, base.X1, base.Y1 - float(k) * shift, base.X2, base.Y2 - float(k) * shift,
                     chart::PenStyle::Solid, colour, chart::LineKind::TrendLine, 1, 0);
}


// Fits a regression through one field of bars startBar..endBar and stores it as a line: field 1 is
// open, 2 high, 3 low and any other value close, with volumes used in the volume area. startBar
// and endBar are written back ordered and clipped. It returns false for under 3 bars, another area
// or a failed fit, and true even when the store refuses the line.
bool StoreRegressionLine(chart::ChartState& state, chart::DrawnObjectStore& store, int16_t area, int16_t& startBar,
                         int16_t& endBar, int16_t priceField, bool automatic)
{
    if (!clipRegressionBars(state.barCount(), startBar, endBar))
        return false;
    // Only the prices and the volumes have values to fit.
    if (area != Price && area != Volume)
        return false;
    const int n = endBar - startBar + 1;
    std::vector<float> values(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const PriceBar& bar = state.PriceBars[std::size_t(startBar + k)];
        if (area == Volume)
            values[std::size_t(k)] = float(bar.Volume);
        else
            values[std::size_t(k)] = priceField == 1 ? bar.Open : priceField == 2 ? bar.High
                                                              : priceField == 3 ? bar.Low
                                                                                : bar.Close;
    }
    float y1 = 0, yn = 0;
    if (!CI::CalculateRegressionLine(values, y1, yn, n))
        return false;
    double sum = 0, squares = 0;
    // Only an automatic price line gathers the closes' sum and sum of squares, for fitLine's
    // deviation shift; the closes are used whatever field was fitted.
    if (area == Price && automatic) {
        for (int b = startBar; b <= endBar; ++b) {
            const double c = state.PriceBars[std::size_t(b)].Close;
            sum += c;
            squares += c * c;
        }
    }
    const FittedLine line =
        fitLine(state.Header, priceGeometry(state), area, startBar, endBar, y1, yn, automatic, sum, squares);
    storeFittedLine(state, store, area, line, fittedLineColour(line));
    return true;
}

// Stores the regression line and, when updateNow is set, repaints the area's drawn-lines layer.
bool DrawLinearRegLine(frmDisplayScreen& window, int16_t area, int16_t& startBar, int16_t& endBar,
                       int16_t priceField, bool updateNow, bool automatic)
{
    if (!StoreRegressionLine(window.state(), window.objectStore(), area, startBar, endBar, priceField, automatic))
        return false;
    if (updateNow)
        window.objectLayers().RePaintLines(area, DrawnLines, true);
    return true;
}

// Draws half ellipses at 38.2, 50 and 61.8 percent of an arc line's on-screen length, centred on
// its second end. The ends are scaled from logical units to pixels, so the length is in pixels.
// Each radius is then scaled back separately for each axis, which keeps the arcs the same pixel
// radius on a non-square pane.
void DrawFibonacciArcs(frmDisplayScreen& window, chart::LayerDC& dc, int16_t lineIndex, bool updateNow)
{
    const chart::DrawnObjects& o = window.state().Objects;
    if (lineIndex < 1 || lineIndex > std::min<int>(o.LineCount, chart::kMaxLines))
        return;
    const chart::DrawnLine& line = o.Lines[std::size_t(lineIndex)];
    const QSize client = window.surfaces().clientSize(line.DisplayArea);
    const double w = client.width();
    const double hgt = client.height();
    if (!(w > 0) || !(hgt > 0))
        return;
    const auto px = [](double v) { return double(platform::roundHalfEven(v)); };
    const double ax = px(line.X1 * w / chart::kLogicalExtent);
    const double ay = px(line.Y1 * hgt / chart::kLogicalExtent);
    const double ex = px(line.X2 * w / chart::kLogicalExtent);
    const double ey = px(line.Y2 * hgt / chart::kLogicalExtent);
    const auto length = float(std::sqrt((ex - ax) * (ex - ax) + (ey - ay) * (ey - ay)));
    // When the smallest arc would be 2 pixels or less, nothing is drawn; a length of 5 pixels
    // gives 1.91.
    if (0.382f * length <= 2)
        return;
    // The arcs open upward when the second end's pixel y is not greater than the first's.
    const bool upper = ey <= ay;
    const auto cx = int32_t(platform::roundHalfEven(line.X2));
    const auto cy = int32_t(platform::roundHalfEven(line.Y2));
    for (float ratio : {0.382f, 0.5f, 0.618f}) {
        const float r = ratio * length;
        chart::DrawHalfEllipse(dc, cx, cy, float(r * chart::kLogicalExtent / w), float(r * chart::kLogicalExtent / hgt),
                               upper, chart::PenStyle::Solid, 1, uint32_t(line.Colour));
    }
    if (updateNow)
        window.UpdateDisplayAreas(line.DisplayArea, line.DisplayArea, DrawnLines, DrawnLines);
}

// Takes turning points at 5 percent and uses the swing from the third-newest point to the
// second-newest. When the newest leg is under 14 percent of that swing, it retries once at 3
// percent and then accepts the result. Example: a swing of 10 with a newest leg of 1 is 10
// percent, so it retries.
bool FindAutoFibonacciSwing(chart::ChartState& state, FibonacciSwing& swing)
{
    if (state.barCount() < 2)
        return false;
    float filter = 5;
    for (bool retried = false;; retried = true) {
        int p = 0;
        const std::vector<CI::WavePoint>& table = turningPoints(state, filter, p);
        if (p < 3)
            return false;
        const CI::WavePoint& last = table[std::size_t(p - 1)];
        const CI::WavePoint& middle = table[std::size_t(p - 2)];
        const CI::WavePoint& first = table[std::size_t(p - 3)];
        const float a = std::fabs(last.Price - middle.Price);
        const float b = std::fabs(middle.Price - first.Price);
        // A flat swing gives no ratio and fails.
        if (!(b > 0))
            return false;
        if (a / b * 100 < 14 && !retried) {
            filter = 3;
            continue;
        }
        swing = {first.Bar, first.Price, middle.Bar, middle.Price, filter};
        return true;
    }
}

// Refuses a zoomed chart. It fails with a message when no swing is found, the window has no tools,
// or no retracement routine is installed. Otherwise it hands the swing's two ends, as screen x and
// y, to the installed retracement routine.
void DrawAutoFibonacci(frmDisplayScreen& window)
{
    chart::ChartState& s = window.state();
    if (s.ZoomedDisplay > 0) {
        platform::Beep();
        platform::MsgBox(kAutoFibZoomedMessage, platform::MB_Critical, kAutoFibZoomedTitle);
        return;
    }
    FibonacciSwing swing;
    WindowTools* tools = WindowTools::of(window);
    const auto& retracements = toolRoutines().RetracementLines;
    if (!FindAutoFibonacciSwing(s, swing) || !tools || !retracements) {
        platform::Beep();
        platform::MsgBox(kAutoFibFailedMessage, platform::MB_Critical, kAutoFibFailedTitle);
        return;
    }
    const ChartHeader& h = s.Header;
    const chart::PaneGeometry geometry = priceGeometry(s);
    retracements(*tools, -4, Price, swing.Bar1 * h.BarSpacing + chart::kPlotLeft, geometry.ConvertPriceToY(swing.Price1),
                 swing.Bar2 * h.BarSpacing + chart::kPlotLeft, geometry.ConvertPriceToY(swing.Price2));
}

} // namespace tools
