// Swing levels: the bars grouped into blocks, each block given its high
// while the market swings up and its low while it swings down, and the turns
// of that level sequence as swing points. The chart's swing charts and the
// automatic support levels use the chart's bars; the Gann swing chart grows
// the line out of the instrument's whole history. The block table and the
// points live in the work buffer: block high, block low, level and last bar
// in columns 1 to 4; then the points' levels and bars in columns 1 and 2.

#include "CalcEngine.h"

#include <indicators/CalculateInds.h>

#include <platform/text.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace indicators {
namespace {

using namespace Internal;

struct Block {
    float high;
    float low;
    int lastBar;
};

struct SwingPoint {
    float level;
    int bar;
};

struct PriceRules {
    bool exchange;  // a low above its high is exchanged with it
    bool logPrices; // the bars hold base-10 logarithms
};

// Blocks of n bars from bar 1 to bar `last`; the last block may be shorter.
// `stopAt` ends the grouping with the first block that ends there or later.
std::vector<Block> groupBlocks(const BarView& bars, int last, int n, PriceRules rules, int stopAt)
{
    std::vector<Block> blocks;
    for (long start = 1; start <= last; start += n) {
        const int end = static_cast<int>(std::min<long>(start + n - 1, last));
        const bool first = blocks.empty();
        Block block{first ? -99999.0f : -999999.0f, first ? 999999.0f : 9999999.0f, end};
        for (int b = static_cast<int>(start); b <= end; ++b) {
            float high = highAt(bars, b);
            float low = lowAt(bars, b);
            if (rules.logPrices) {
                high = single(std::pow(10.0, double(high)));
                low = single(std::pow(10.0, double(low)));
            }
            if (rules.exchange && low > high)
                std::swap(high, low);
            if (high > block.high)
                block.high = high;
            if (low < block.low)
                block.low = low;
        }
        blocks.push_back(block);
        if (end >= stopAt)
            break;
    }
    return blocks;
}

void blocksToWork(const std::vector<Block>& blocks)
{
    for (std::size_t r = 0; r < blocks.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        setWork(row, 1, blocks[r].high);
        setWork(row, 2, blocks[r].low);
        setWork(row, 4, blocks[r].lastBar);
    }
}

enum class Direction { Unset, Rising, Falling };

// Each block's level against the last block that had a range. A single
// block has nothing to swing against and takes its low.
std::vector<float> swingLevels(const std::vector<Block>& blocks)
{
    std::vector<float> levels(blocks.size());
    const Block& first = blocks[0];
    levels[0] = blocks.size() > 1 && blocks[1].high > first.high && blocks[1].low >= first.low ? first.high
                                                                                               : first.low;
    float referenceHigh = first.high;
    float referenceLow = first.low;
    Direction direction = Direction::Unset;
    for (std::size_t b = 1; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        if (block.high > referenceHigh && block.low >= referenceLow) {
            levels[b] = block.high;
            direction = Direction::Rising;
        } else if (block.high > referenceHigh) {
            // An outside block reverses the swing; before any swing it counts
            // as a turn down.
            const bool wasFalling = direction == Direction::Falling;
            levels[b] = wasFalling ? block.high : block.low;
            direction = wasFalling ? Direction::Rising : Direction::Falling;
        } else if (block.low < referenceLow) {
            levels[b] = block.low;
            direction = Direction::Falling;
        } else {
            levels[b] = levels[b - 1];
        }
        if (block.high != block.low) {
            referenceHigh = block.high;
            referenceLow = block.low;
        }
    }
    for (std::size_t b = 0; b < levels.size(); ++b)
        setWork(static_cast<int>(b) + 1, 3, levels[b]);
    return levels;
}

// The first point, a point at the last block of each run before the levels
// turn, and the last level read at the last bar. A level of exactly 0 ends
// the scan.
std::vector<SwingPoint> swingPoints(const std::vector<Block>& blocks, const std::vector<float>& levels, int lastBar)
{
    std::vector<SwingPoint> points{{levels[0], 1}};
    bool rising = true;
    for (std::size_t b = 1; b < levels.size(); ++b) {
        if (levels[b] != levels[0]) {
            rising = levels[b] > levels[0];
            break;
        }
    }
    float run = levels[0];
    for (std::size_t b = 1; b < levels.size(); ++b) {
        if (levels[b] == 0) {
            run = 0;
            break;
        }
        if (rising ? levels[b] < run : levels[b] > run) {
            points.push_back({run, blocks[b - 1].lastBar});
            rising = !rising;
        }
        run = levels[b];
    }
    points.push_back({run, lastBar});
    for (std::size_t k = 0; k < points.size(); ++k) {
        setWork(static_cast<int>(k) + 1, 1, points[k].level);
        setWork(static_cast<int>(k) + 1, 2, points[k].bar);
    }
    return points;
}

// Every bar up to the last point's carries the level of the next point at
// or after it; element 0 is bar 1.
std::vector<float> perBarLine(const std::vector<SwingPoint>& points)
{
    std::vector<float> line(static_cast<std::size_t>(std::max(points.back().bar, 1)));
    line[0] = points[0].level;
    for (std::size_t k = 1; k < points.size(); ++k)
        for (int b = points[k - 1].bar + 1; b <= points[k].bar; ++b)
            line[static_cast<std::size_t>(b - 1)] = points[k].level;
    return line;
}

std::vector<SwingPoint> swingOf(const std::vector<Block>& blocks, int lastBar)
{
    if (blocks.empty())
        fault();
    blocksToWork(blocks);
    return swingPoints(blocks, swingLevels(blocks), lastBar);
}

int blockSize(float setting)
{
    return std::max(wholeSetting(setting), 1);
}

int findSwingLevels(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots, int index,
                    int listLastBar, bool listLogPrices)
{
    if (index <= 0) {
        const int n = index == 0 ? 1 : -index;
        const auto blocks = groupBlocks(bars, listLastBar, n, {true, listLogPrices}, WorkRows);
        const auto points = swingOf(blocks, listLastBar);
        for (std::size_t k = 0; k < points.size(); ++k)
            put(values, 1, static_cast<int>(k) + 1, points[k].level);
        return static_cast<int>(points.size());
    }
    IndicatorSlot& head = slotAt(slots, index);
    const int last = head.LastBar;
    const auto blocks = groupBlocks(bars, last, blockSize(head.Value1), {head.Value2 == 2, head.LogPrices}, WorkRows);
    const auto points = swingOf(blocks, last);
    const std::vector<float> line = perBarLine(points);
    head.FirstValidBar = 1;
    for (int b = 1; b <= last; ++b)
        put(values, index, b, line[static_cast<std::size_t>(b - 1)]);
    return static_cast<int>(points.size());
}

int gannSwingChart(const IndicatorFiles& files, std::string_view symbol, IndicatorValues& values,
                   std::span<IndicatorSlot> slots, int index, float chartPeriod, int32_t lastBarDate)
{
    IndicatorSlot& head = slotAt(slots, index);
    const int n = blockSize(head.Value1);
    const bool exchange = head.Value2 == 2;
    const int chartBars = head.LastBar;

    const std::string code = platform::text::trim(symbol);
    const auto last = files.lastRecord(code, calcState().Quiet);
    if (!last)
        return 0;
    // The weekdays from the chart's last bar to the file's last record, both
    // counted: the file is read up to the record of the chart's last date.
    const int32_t d = weekdaysBetween(lastBarDate, roundedDay(last->Date));
    const auto header = files.header(code);
    const int32_t c = header ? header->RecordCount : 0;
    if (c < n)
        return 0;
    const std::vector<PriceBar> history = files.block(code, 1, c - std::max(d - 1, 0), periodMode(chartPeriod));
    const int r = static_cast<int>(history.size());
    // One block has nothing to swing against.
    if (r <= n)
        return 0;

    const BarView view = BarView::of<PriceBar>(history);
    std::vector<Block> blocks = groupBlocks(view, r, n, {exchange, false}, r);
    // The chart shows the newest bars: a longer history keeps its newest
    // blocks, as many as the work buffer holds.
    if (blocks.size() > static_cast<std::size_t>(WorkRows))
        blocks.erase(blocks.begin(), blocks.end() - WorkRows);
    const auto points = swingOf(blocks, r);
    const std::vector<float> line = perBarLine(points);

    // The history's last bar lands on the chart's last bar; a history
    // shorter than the chart fills the chart's last bars.
    const int laid = std::min(r, chartBars);
    const int firstChartBar = chartBars - laid + 1;
    if (laid > 0 && (!values.contains(index, firstChartBar) || !values.contains(index, chartBars)))
        fault();
    for (int j = 0; j < laid; ++j)
        values(index, firstChartBar + j) = line[static_cast<std::size_t>(r - laid + j)];
    head.FirstValidBar = static_cast<float>(std::max(firstChartBar, 1));
    return static_cast<int>(points.size());
}

} // namespace

int CalculateInds::FindSwingLevels(const BarView& bars, IndicatorValues& values, std::span<IndicatorSlot> slots,
                                   int index, int listLastBar, bool listLogPrices)
{
    int count = 0;
    trap([&] {
        count = findSwingLevels(bars, values, slots, index, listLastBar, listLogPrices);
        return true;
    });
    return count;
}

int CalculateInds::CalculateGannSwingChart(const IndicatorFiles& files, std::string_view symbol,
                                           IndicatorValues& values, std::span<IndicatorSlot> slots, int index,
                                           float chartPeriod, int32_t lastBarDate)
{
    int count = 0;
    trap([&] {
        count = gannSwingChart(files, symbol, values, slots, index, chartPeriod, lastBarDate);
        return true;
    });
    return count;
}

} // namespace indicators
