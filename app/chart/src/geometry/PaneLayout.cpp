/*
 * Lays out a chart window's stacked panes above a time strip, in twips snapped to whole pixels.
 * The panes run from the top as price, indicator, histogram and volume. ArrangePanes builds the
 * rectangles from each pane's share of the height. MoveSplitter works the other way: after a drag
 * it fits panes between the splitters and recomputes the shares from their heights. Layout numbers
 * 1 to 8 choose which panes are shown, and SplitterDropAccepted limits which panes each splitter
 * may be dropped on.
 */
#include <chart/geometry/PaneLayout.h>

#include <platform/twips.h>

#include <algorithm>
#include <cmath>

namespace chart {

double ControlTwips(double twips)
{
    // Rounds to the nearest whole number of pixels and converts back, so every edge lands on a
    // pixel boundary.
    return std::nearbyint(twips / platform::kTwipsPerPixel) * platform::kTwipsPerPixel;
}

namespace {

// Indices into the pane and share arrays, from top to bottom.
constexpr int kPrice = 0;
constexpr int kIndicator = 1;
constexpr int kHistogram = 2;
constexpr int kVolume = 3;

TwipsRect control(double left, double top, double width, double height)
{
    return {ControlTwips(left), ControlTwips(top), ControlTwips(width), ControlTwips(height)};
}

} // namespace

PaneArrangement ArrangePanes(double width, double height, const PaneShareArray& shares, float chartWidthShare,
                             bool largeDataWindow, const PaneArrangement& previous)
{
    // Starting from the previous arrangement keeps the panes, splitters and readout unchanged when
    // the window is shorter than the time strip.
    PaneArrangement result = previous;
    // A share of zero or less means the chart takes the full width.
    const double share = chartWidthShare > 0 ? chartWidthShare : 1.0;
    const double chartWidth = width * share;
    result.TimeStrip = control(0, height - kTimeStripHeight, chartWidth, kTimeStripHeight);
    const double available = height - kTimeStripHeight;
    if (available < 0)
        return result;

    double y = 0;
    int last = kPrice;
    for (int pane = 0; pane < kPaneCount; ++pane) {
        const auto i = static_cast<std::size_t>(pane);
        if (shares[i] != 0) {
            // The height is the pane's share of the space above the time strip, less one splitter.
            // A share of 0.5 with 5000 twips available gives 2500 minus kSplitterHeight. The next
            // pane starts below this pane's snapped bottom plus one splitter.
            result.Panes[i] = control(0, y, chartWidth, std::abs(shares[i] * available - kSplitterHeight));
            result.PaneShown[i] = true;
            y = result.Panes[i].Top + result.Panes[i].Height + kSplitterHeight;
            last = pane;
        } else {
            // A hidden pane keeps its place in the stack for the splitter
            // above the next pane.
            result.Panes[i] = {0, ControlTwips(y), ControlTwips(chartWidth), 1};
            result.PaneShown[i] = false;
        }
    }
    TwipsRect& stretched = result.Panes[static_cast<std::size_t>(last)];
    // The lowest shown pane takes any rounding left over down to the time strip, and is never
    // shorter than 1. When no pane is shown, this is the price pane.
    stretched.Height = ControlTwips(std::max(std::nearbyint(result.TimeStrip.Top - stretched.Top), 1.0));

    const TwipsRect& price = result.Panes[kPrice];
    // The value readout starts 1/20 of the way across the price pane. An 8000-twip pane gives a
    // left of 400 and a width of 7600.
    const double readoutLeft = std::nearbyint(1000.0 / 20000 * price.Width);
    result.DisplayValues = control(readoutLeft, 0, price.Width - readoutLeft, largeDataWindow ? 240 : 200);

    // Each splitter sits just above the pane after it, shown or not. It spans three window widths
    // starting one width to the left, so it reaches past both sides of the window.
    for (int k = 0; k < kSplitterCount; ++k)
        result.Splitters[static_cast<std::size_t>(k)] =
            control(-width, result.Panes[static_cast<std::size_t>(k + 1)].Top - kSplitterHeight, 3 * width,
                    kSplitterHeight);
    return result;
}

float MinChartWidthShareFor(double screenWidth)
{
    // A 15000-twip screen, for example, falls in the second band and gets 0.72.
    if (screenWidth < 14000)
        return 0.63f;
    if (screenWidth < 16000)
        return 0.72f;
    if (screenWidth < 18000)
        return 0.75f;
    if (screenWidth < 20000)
        return 0.77f;
    return 0.79f;
}

bool SplitterDropAccepted(int splitter, int layout, int pane)
{
    // A listed splitter and layout accept a drop only on the two panes that the splitter separates
    // in that layout. Any combination not listed accepts every pane.
    auto either = [pane](int a, int b) { return pane == a || pane == b; };
    switch (splitter) {
    case 0:
        switch (layout) {
        case 2: return either(kPrice, kVolume);
        case 4:
        case 8: return either(kPrice, kHistogram);
        case 3:
        case 5:
        case 6:
        case 7: return either(kPrice, kIndicator);
        default: return true;
        }
    case 1:
        switch (layout) {
        case 5: return either(kIndicator, kVolume);
        case 6:
        case 7: return either(kIndicator, kHistogram);
        default: return true;
        }
    case 2:
        switch (layout) {
        case 6:
        case 8: return either(kHistogram, kVolume);
        default: return true;
        }
    default: return true;
    }
}

bool MoveSplitter(PaneArrangement& geometry, PaneShareArray& shares, int splitter, int layout, int pane, double y,
                  double height)
{
    // Out-of-range indices, or a drop on a pane that doesn't border the splitter, change nothing
    // and return false.
    if (splitter < 0 || splitter >= kSplitterCount || pane < 0 || pane >= kPaneCount ||
        !SplitterDropAccepted(splitter, layout, pane))
        return false;
    auto& panes = geometry.Panes;
    auto& bars = geometry.Splitters;
    // y is measured within the pane the drop landed on, so adding that pane's top gives the
    // splitter's window position.
    bars[static_cast<std::size_t>(splitter)].Top = ControlTwips(panes[static_cast<std::size_t>(pane)].Top + y);

    const double available = std::nearbyint(height - kTimeStripHeight);
    const double strip = geometry.TimeStrip.Top;
    auto place = [&](int i, double top, double bottom) -> double {
        TwipsRect& p = panes[static_cast<std::size_t>(i)];
        p.Top = ControlTwips(top);
        // A bottom above the pane's top gives height 0 rather than a negative height.
        p.Height = ControlTwips(std::max(bottom - p.Top, 0.0));
        return p.Height;
    };
    auto below = [&](int k) { return bars[static_cast<std::size_t>(k)].Top + bars[static_cast<std::size_t>(k)].Height; };
    // Each share is a height, including the splitter above it, divided by the space above the time
    // strip, so ArrangePanes can rebuild the same stack. Zero space gives a share of 0.
    auto ratio = [available](double h) { return available != 0 ? static_cast<float>(h / available) : 0.0f; };

    TwipsRect& price = panes[kPrice];
    price.Top = 0;
    // Layout 1 shows only the price pane, which fills down to the time strip.
    if (layout == 1) {
        price.Height = strip;
        shares[kPrice] = 1.0f;
        return true;
    }
    price.Height = bars[0].Top;
    shares[kPrice] = ratio(bars[0].Height + price.Height);

    const double y0 = below(0);
    const double gap1 = bars[1].Height;
    const double gap2 = bars[2].Height;
    switch (layout) {
    case 2:
        // Only the dragged splitter moved. Each shown pane is fitted from the bottom of the
        // splitter above it to the next splitter's top or the time strip, and hidden panes get
        // share 0.
        shares = {shares[kPrice], 0, 0, ratio(place(kVolume, y0, strip))};
        break;
    case 3:
        shares = {shares[kPrice], ratio(place(kIndicator, y0, strip)), 0, 0};
        break;
    case 4:
        shares = {shares[kPrice], 0, ratio(place(kHistogram, y0, strip)), 0};
        break;
    case 5: {
        const double indicator = place(kIndicator, y0, bars[1].Top);
        const double volume = place(kVolume, below(1), strip);
        shares = {shares[kPrice], ratio(bars[0].Height + indicator), 0, ratio(gap1 + volume)};
        break;
    }
    case 6: {
        const double indicator = place(kIndicator, y0, bars[1].Top);
        const double histogram = place(kHistogram, below(1), bars[2].Top);
        const double volume = place(kVolume, below(2), strip);
        shares = {shares[kPrice], ratio(bars[0].Height + indicator), ratio(gap1 + histogram), ratio(gap2 + volume)};
        break;
    }
    case 7: {
        const double indicator = place(kIndicator, y0, bars[1].Top);
        const double histogram = place(kHistogram, below(1), strip);
        shares = {shares[kPrice], ratio(bars[0].Height + indicator), ratio(gap1 + histogram), 0};
        break;
    }
    case 8: {
        const double histogram = place(kHistogram, y0, bars[2].Top);
        const double volume = place(kVolume, below(2), strip);
        shares = {shares[kPrice], 0, ratio(gap2 + histogram), ratio(gap2 + volume)};
        break;
    }
    default:
        break;
    }
    // Layouts outside 1 to 8 update only the price pane and its share, yet still return true.
    return true;
}

} // namespace chart
