/*
 * Gives each bar a continuation percentage, turns it into a labelled arrow and draws it on the
 * price pane. ContinuationPercentage finds the length of the run that ends at the bar. It then
 * splits the earlier history into up and down runs, counts them by length, and compares the runs
 * of that length with those one bar longer. MarkOf turns the signed result into colour, arrow
 * kind, anchor price and label. DrawMark places the arrow at the bar's date and price.
 * DrawContinuationArrow chains the three over a fixed window of 150 bars.
 */
#include <tools/ContinuationMarks.h>

#include <chart/drawing/ArrowDrawing.h>

#include <platform/numeric.h>
#include <platform/text.h>

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

constexpr int kMarkWindow = 150;
constexpr uint32_t kAnomalyColour = 16711935; // magenta
constexpr uint32_t kUpColour = 65280;         // green
constexpr uint32_t kDownColour = 255;         // red

int stepOf(chart::BarArray bars, int bar)
{
    const float now = bars[std::size_t(bar)].Close;
    const float before = bars[std::size_t(bar - 1)].Close;
    return now > before ? 1 : now < before ? -1 : 0;
}

// Example: a value of -95.4 formats as "95", which lies past 90 and is capped, so the label reads
// "91% - Zone 3".
std::string zoneLabel(float value)
{
    const float size = std::fabs(value);
    std::string number = platform::formatNumber(size, "0");
    if (size <= 50)
        return "No Bias";
    if (size < 70)
        return number + "% - Bias";
    if (size < 72)
        return number + "% - Grey Zone";
    if (size < 81)
        return number + "% - Zone 1";
    if (size < 90)
        return number + "% - Zone 2";
    if (platform::text::leadingNumber(number) >= 91)
        number = "91";
    return number + "% - Zone 3";
}

} // namespace

// A bar with no volume whose high equals its open neither lengthens nor ends a run in the count
// below, though its close still becomes the next reference.
bool IsActiveBar(const PriceBar& bar)
{
    return bar.Volume > 0 || bar.High != bar.Open;
}

float ContinuationPercentage(chart::BarArray bars, int16_t index, int16_t& direction, int16_t method, int16_t window,
                             RunCounts* counts)
{
    // The counts are reset on each call, whether they are the caller's or the local ones. An early
    // return leaves them empty and leaves `direction` unwritten.
    RunCounts local;
    RunCounts& c = counts ? *counts : local;
    c = RunCounts{};
    const int p = index;
    if (p < 2 || std::size_t(p) >= bars.size())
        return 0;

    // The direction of the current run: the newest step that moved.
    int d = p;
    int dir = 0;
    for (; d >= 2; --d) {
        const int step = stepOf(bars, d);
        if (step != 0) {
            dir = step > 0 ? 1 : 2;
            break;
        }
    }
    if (dir == 0)
        return 0;
    direction = int16_t(dir);

    // Where it began: back to the first step the other way.
    int j = d - 1;
    for (;; --j) {
        if (j <= 1)
            return 0;
        const int step = stepOf(bars, j);
        if ((dir == 1 && step < 0) || (dir == 2 && step > 0))
            break;
    }
    const int n = p - j;
    if (n == 1 || n >= 6)
        return 0;

    // Method 0 counts from bar 1. Any other method starts `window` bars back from p, never before
    // bar 1. Example: p = 200 with a window of 150 gives k = 51. The counting stops at j, so the
    // current run is never counted.
    const int k = method == 0 ? 1 : std::max(p - window + 1, 1);
    const auto record = [&c](int length, bool rising) {
        // Lengths of 6 or more share the last class, at index 5.
        const std::size_t cls = std::size_t(std::min(length, 6) - 1);
        ++c.BarSets[cls];
        ++(rising ? c.GreenSets : c.RedSets)[cls];
    };
    if (k <= j) {
        const PriceBar& start = bars[std::size_t(k)];
        bool rising = start.Close >= start.Open;
        int length = 1;
        float reference = start.Close;
        bool inProgress = true;
        // Ties carry a run on. The bar that ends a run opens the next one, the other way, with a
        // length of 1. A run ended at j itself is recorded, and nothing is opened after it.
        for (int b = k + 1; b <= j; ++b) {
            const PriceBar& bar = bars[std::size_t(b)];
            bool ended = false;
            if (IsActiveBar(bar)) {
                const bool goesOn = rising ? bar.Close >= reference : bar.Close <= reference;
                if (goesOn)
                    ++length;
                else
                    ended = true;
            }
            reference = bar.Close;
            if (!ended)
                continue;
            record(length, rising);
            if (b == j) {
                inProgress = false;
                break;
            }
            rising = !rising;
            length = 1;
        }
        if (inProgress)
            record(length, rising);
    }

    float runs = 0;
    for (float count : c.BarSets)
        runs += count;
    if (runs < 25)
        return 0;
    // Method 0 pools runs of both directions. Other methods use only the runs that went the same
    // way as the current run.
    const auto& sample = method == 0 ? c.BarSets : dir == 1 ? c.GreenSets : c.RedSets;
    // n lies between 2 and 5 here, so `stopped` counts runs of exactly n bars. `wentOn` counts the
    // next class, runs of n + 1 bars, or 6 or more when n is 5.
    const float stopped = sample[std::size_t(n - 1)];
    const float wentOn = sample[std::size_t(n)];
    const auto f = int16_t(stopped + wentOn);
    if (f < 5)
        return 0;
    const float a = stopped / float(f);
    const float b = wentOn / float(f);
    // Example: stopped 12 and wentOn 8 give f = 20, a = 0.6 and b = 0.4, so the result is -60. A
    // tie gives a negative value.
    return a >= b ? -100 * a : 100 * b;
}

ContinuationMark MarkOf(float value, int16_t direction, const PriceBar& bar, bool bareLabel)
{
    ContinuationMark mark;
    mark.Value = value;
    mark.Direction = direction;
    if (value == 0) {
        mark.Label = bareLabel ? std::string() : "Market Anomaly";
        mark.Colour = kAnomalyColour;
        mark.Kind = chart::ArrowKind::Left;
        mark.Anchor = bar.Close;
        return mark;
    }
    mark.Label = bareLabel ? platform::formatNumber(std::fabs(value), "0") + "%" : zoneLabel(value);
    // Example: a falling run (direction 2) with a value of -60 expects a rise, so the mark gets a
    // green up arrow anchored at the bar's low.
    mark.ExpectedUp = (direction == 1 && value > 0) || (direction == 2 && value < 0);
    mark.Colour = mark.ExpectedUp ? kUpColour : kDownColour;
    mark.Kind = mark.ExpectedUp ? chart::ArrowKind::Up : chart::ArrowKind::Down;
    mark.Anchor = mark.ExpectedUp ? bar.Low : bar.High;
    return mark;
}

void DrawMark(chart::LayerDC& dc, chart::BarArray bars, const ChartHeader& header, int16_t index,
              const ContinuationMark& mark)
{
    const chart::PaneGeometry geometry(header, bars);
    const auto day = int32_t(platform::roundHalfEven(bars[std::size_t(index)].Date));
    // The bar's date is rounded to a whole day before it is turned into x, and the arrow sits one
    // bar spacing to the right of that point.
    const float x = geometry.ConvertDateToX(day) + header.BarSpacing;
    const float y = geometry.ConvertPriceToY(mark.Anchor);
    int16_t size = 0;
    std::string label = mark.Label;
    uint8_t position = label.empty() ? chart::ArrowText::None : chart::ArrowText::Right;
    chart::DrawArrowMarker(dc, x, y, mark.Kind, mark.Colour, chart::kArrowTriangle, size, label, position);
}

float DrawContinuationArrow(chart::LayerDC& dc, chart::BarArray bars, const ChartHeader& header, int16_t index,
                            int16_t method, int16_t /*zone*/, int16_t /*window*/)
{
    if (index < 1 || std::size_t(index) >= bars.size())
        return 0;
    int16_t direction = 0;
    // A chart with fewer than 150 loaded bars gets a value of 0, so each bar shows the anomaly
    // mark.
    const float value =
        header.LoadedBars >= kMarkWindow ? ContinuationPercentage(bars, index, direction, method, kMarkWindow) : 0;
    DrawMark(dc, bars, header, index, MarkOf(value, direction, bars[std::size_t(index)], false));
    return 0;
}

} // namespace tools
