// Structure in the bars for the drawing tools and the scanner: Darvas boxes
// and the zig-zag of swing points, turning by a percentage or by price
// points. They write into tables their callers hand them, never into a
// value matrix or a slot.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <tqmain/tqmain.h>

#include <platform/numeric.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace indicators {
namespace {

using namespace CalculateInds;
using namespace Internal;

// ---- Darvas boxes ------------------------------------------------------------

enum class BoxPhase { Top, Bottom, Exit };

// Walks bars 1 to count once, box after box. The bar that breaks a box out becomes the first bar
// of the next box, because j is not moved past it before the next box starts. EndBar is that
// breaking bar, or count + 1 for a box still open at the end.
std::vector<DarvasBox> darvasBoxes(const BarView& bars, int count)
{
    if (count > bars.count())
        fault();
    std::vector<DarvasBox> boxes;
    // The bottom carries from box to box: a box sets its own once its top is
    // confirmed.
    float bottom = 0;
    int j = 1;
    while (j <= count) {
        DarvasBox box;
        box.FirstBar = static_cast<float>(j);
        float top = highAt(bars, j);
        float lowest = lowAt(bars, j);
        BoxPhase phase = BoxPhase::Top;
        int confirming = 0;
        // State stays 0 for an open box. It is 1 for a break below the bottom and 2 for one above
        // the top, and both can happen only after the box has reached its exit phase.
        int state = 0;
        for (;;) {
            ++j;
            if (j > count) {
                // An open box whose top was never confirmed shows the lowest
                // low of its own bars rather than another box's bottom.
                if (phase == BoxPhase::Top)
                    bottom = lowest;
                // Pins j to count + 1, so the box's EndBar and the outer loop's exit agree.
                j = count + 1;
                break;
            }
            const float high = highAt(bars, j);
            const float low = lowAt(bars, j);
            lowest = std::min(lowest, low);
            if (phase == BoxPhase::Exit) {
                if (low < bottom) {
                    state = 1;
                    break;
                }
                if (high > top) {
                    state = 2;
                    break;
                }
                continue;
            }
            // A new high sends any phase except exit back to seeking its top and restarts the
            // confirmation count. So a box in its bottom phase can still raise its top.
            if (high > top) {
                top = high;
                phase = BoxPhase::Top;
                confirming = 0;
                continue;
            }
            // Two bars in a row that fail to exceed the top confirm it, and the bottom then starts
            // from the lower low of those two bars. For example, highs 10, 9, 8 from bar 1 confirm
            // a top of 10 at bar 3.
            if (phase == BoxPhase::Top) {
                if (++confirming == 2) {
                    bottom = std::min(lowAt(bars, j - 1), low);
                    phase = BoxPhase::Bottom;
                    confirming = 0;
                }
            } else if (low < bottom) {
                bottom = low;
                confirming = 0;
            } else if (++confirming == 2) {
                phase = BoxPhase::Exit;
            }
        }
        box.Top = top;
        box.Bottom = bottom;
        // The bottom can carry over from an earlier box and lie above this box's top, and then the
        // two are exchanged.
        if (box.Top < box.Bottom)
            std::swap(box.Top, box.Bottom);
        box.EndBar = static_cast<float>(j);
        box.State = static_cast<float>(state);
        boxes.push_back(box);
    }
    // A last box that began on the final bar belongs to the box before it.
    if (boxes.size() > 2 && boxes.back().EndBar == boxes[boxes.size() - 2].EndBar + 1) {
        // This happens when the last box started on bar count, so its EndBar is count + 1, one
        // past the previous box's EndBar. The merge is done only when there are more than two
        // boxes.
        boxes[boxes.size() - 2].EndBar = boxes.back().EndBar;
        boxes.pop_back();
    }
    return boxes;
}

// ---- Zig-zag -----------------------------------------------------------------

struct ReversalRule {
    bool percent;
    float threshold;

    // Percent mode divides and multiplies by the same factor. With a threshold of 2 and an extreme
    // of 102, below gives 100 and above gives 104.04.
    float below(float extreme) const
    {
        return percent ? single(extreme / (1.0 + threshold / 100.0)) : single(double(extreme) - threshold);
    }
    float above(float extreme) const
    {
        return percent ? single(extreme * (1.0 + threshold / 100.0)) : single(double(extreme) + threshold);
    }
};

// Reads highs and lows as local bars, with element 0 as bar 1, in alternating legs. A rising leg
// tracks the highest high and a falling leg the lowest low. A leg ends when the series crosses the
// rule's level from its extreme, or at the last element. It needs at least two elements.
std::vector<WavePoint> zigzagPoints(const std::vector<float>& highs, const std::vector<float>& lows,
                                    const ReversalRule& rule)
{
    const int n = static_cast<int>(highs.size());
    auto H = [&](int i) { return highs[static_cast<std::size_t>(i - 1)]; };
    auto L = [&](int i) { return lows[static_cast<std::size_t>(i - 1)]; };

    // The first point takes bar 1's opposite side: the low before a rising leg and the high before
    // a falling one.
    bool rising = H(1) < H(2);
    std::vector<WavePoint> points{{1, rising ? L(1) : H(1)}};
    float extreme = rising ? H(1) : L(1);
    int extremeBar = 1;
    float reversal = rising ? rule.below(extreme) : rule.above(extreme);
    int i = 0;
    while (i + 1 <= n) {
        bool stop = false;
        while (!stop) {
            ++i;
            if (rising) {
                // Because the test uses >=, a tie moves the extreme to the later bar, and the
                // falling leg does the same with <=.
                if (H(i) >= extreme) {
                    extreme = H(i);
                    extremeBar = i;
                    reversal = rule.below(extreme);
                }
                // A rising leg ends when a high, not a low, falls below the reversal level.
                stop = i == n || H(i) < reversal;
            } else {
                if (L(i) <= extreme) {
                    extreme = L(i);
                    extremeBar = i;
                    reversal = rule.above(extreme);
                }
                stop = i == n || L(i) > reversal;
            }
        }
        points.push_back({static_cast<float>(extremeBar), extreme});
        rising = !rising;
        // The new leg starts from the bar that ended the old one, so the point just pushed can lie
        // earlier than i.
        extreme = rising ? H(i) : L(i);
        extremeBar = i;
        reversal = rising ? rule.below(extreme) : rule.above(extreme);
    }
    // Closes the series at the last bar with the price on the current leg's side, unless the last
    // turn already lies there.
    if (points.back().Bar != static_cast<float>(n))
        points.push_back({static_cast<float>(n), rising ? H(n) : L(n)});
    return points;
}

// Only grows the table, so a longer caller table keeps its extra entries and the return value
// tells how many are valid.
void ensureEntries(std::vector<WavePoint>& table, std::size_t entries)
{
    if (table.size() < entries)
        table.resize(entries);
}

int zigzag(const BarView& bars, std::vector<WavePoint>& table, const WaveRange& header, int outputMode,
           ReversalRule rule)
{
    // The negated comparison also faults on NaN and infinity, before the rounding and the
    // conversion to int.
    if (!(std::fabs(header.WaveStart) < 1e9))
        fault();
    const int start = static_cast<int>(platform::roundHalfEven(header.WaveStart));
    const int loaded = header.LoadedBars;
    // n counts the local bars; for example, WaveStart 3 with 10 loaded bars gives n = 8.
    const int n = loaded - start + 1;
    // The first leg's direction needs two bars.
    if (start < 1 || n < 2)
        fault();
    std::vector<float> highs, lows;
    for (int b = start; b <= loaded; ++b) {
        highs.push_back(highAt(bars, b));
        lows.push_back(lowAt(bars, b));
    }
    const std::vector<WavePoint> points = zigzagPoints(highs, lows, rule);
    const int m = static_cast<int>(points.size());

    if (outputMode == WavePointsPadded || outputMode == WavePointsOnly) {
        // A series that turns on nearly every bar can have one point more
        // than it has bars.
        ensureEntries(table, static_cast<std::size_t>(outputMode == WavePointsPadded ? std::max(n, m) : m));
        std::copy(points.begin(), points.end(), table.begin());
        // Padded mode zeroes the entries from m up to max(n, m).
        if (outputMode == WavePointsPadded)
            std::fill(table.begin() + m, table.begin() + std::max(n, m), WavePoint{});
        return m;
    }

    // The points are flattened into bar and price pairs for EnumLines, and its 2n floats are read
    // back as one pair per local bar. EnumLines takes int16 counts, so a larger n or m returns 0
    // without calling it, and so does a 0 from EnumLines.
    std::vector<float> pairs;
    for (const WavePoint& p : points) {
        pairs.push_back(p.Bar);
        pairs.push_back(p.Price);
    }
    std::vector<float> expanded(static_cast<std::size_t>(2 * n));
    if (n > INT16_MAX || m > INT16_MAX
        || EnumLines(pairs.data(), static_cast<int16_t>(m), expanded.data(), static_cast<int16_t>(n)) == 0)
        return 0;
    // Local bar k lands on chart bar k + start - 1, each entry naming its
    // chart bar.
    ensureEntries(table, static_cast<std::size_t>(loaded));
    for (int k = 1; k <= n; ++k)
        table[static_cast<std::size_t>(k - 1)] = {expanded[std::size_t(2 * (k - 1))], expanded[std::size_t(2 * k - 1)]};
    // Moves entry k to chart bar k + start - 1 from the top down. Each target index is at or above
    // its source, so going downward never overwrites an entry still to be read. With start 3 and
    // loaded 5, entry 3 goes to slot 5 first, then entry 2 to slot 4 and entry 1 to slot 3.
    for (int k = n; k >= 1; --k) {
        const int bar = loaded - (n - k);
        table[static_cast<std::size_t>(bar - 1)] = {static_cast<float>(bar), table[static_cast<std::size_t>(k - 1)].Price};
    }
    return m;
}

int trappedZigzag(const BarView& bars, std::vector<WavePoint>& table, const WaveRange& header, int outputMode,
                  ReversalRule rule)
{
    int count = 0;
    // count is set only once zigzag returns, so a fault leaves it at 0.
    trap([&] {
        count = zigzag(bars, table, header, outputMode, rule);
        return true;
    });
    return count;
}

} // namespace

int CalculateInds::CalculateDarvasBoxes(const BarView& bars, std::vector<DarvasBox>& boxes, int count)
{
    // boxes is replaced by found, which stays empty when darvasBoxes faults.
    std::vector<DarvasBox> found;
    trap([&] {
        found = darvasBoxes(bars, count);
        return true;
    });
    boxes = std::move(found);
    return static_cast<int>(boxes.size());
}

int CalculateInds::FindSwingPointsByPercent(const BarView& bars, std::vector<WavePoint>& wavePoints,
                                            const WaveRange& header, int outputMode)
{
    // A WaveSize of 0 or below falls back to 2 percent here and to 7 points in the points version.
    return trappedZigzag(bars, wavePoints, header, outputMode, {true, header.WaveSize > 0 ? header.WaveSize : 2.0f});
}

int CalculateInds::FindSwingPointsByPoints(const BarView& bars, std::vector<WavePoint>& wavePoints,
                                           const WaveRange& header, int outputMode)
{
    return trappedZigzag(bars, wavePoints, header, outputMode, {false, header.WaveSize > 0 ? header.WaveSize : 7.0f});
}

} // namespace indicators
