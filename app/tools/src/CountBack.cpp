/*
 * Finds count-back prices and levels on the bar arrays, and finds which drawn line lies under a
 * point. Bars are numbered from 1, and index 0 is never read. A breakout walks back over highs and
 * a stop loss over lows. GetCountBackLevels keeps each earlier extreme that goes past the last one
 * kept. FindLineAtPoint tests lines in pixel space within one display area.
 */
#include <tools/CountBack.h>

#include <tools/ToolModes.h>

#include <chart/drawing/ScaleDrawing.h>

#include <platform/numeric.h>


namespace tools {

namespace {

bool hasBar(chart::BarArray bars, int bar)
{
    return bar >= 1 && static_cast<std::size_t>(bar) < bars.size();
}

const PriceBar& at(chart::BarArray bars, int bar)
{
    return bars[static_cast<std::size_t>(bar)];
}

} // namespace

CountBackPrice GetCountBackPrice(int16_t tool, int16_t bar, chart::BarArray bars)
{
    CountBackPrice result;
    result.Bar = bar;
    if (!hasBar(bars, bar) || (tool != ToolMode::BreakoutCountBack && tool != ToolMode::StopLossCountBack))
        return result;
    const bool breakout = tool == ToolMode::BreakoutCountBack;
    // The walk compares highs upwards for a breakout and lows downwards for
    // a stop loss; beyond(a, b) is "a lies past b" in the walk's direction.
    auto extreme = [&](int b) { return breakout ? at(bars, b).High : at(bars, b).Low; };
    auto beyond = [&](float a, float b) { return breakout ? a > b : a < b; };
    // The start price is the clicked bar's opposite extreme: its low for a breakout and its high
    // for a stop loss.
    result.StartPrice = breakout ? at(bars, bar).Low : at(bars, bar).High;
    const float reference = extreme(bar);

    int b = bar - 1;
    // The first earlier bar whose extreme lies past the clicked bar's is found first. The level
    // comes from the next bar back that lies past that one and whose high differs from its low. If
    // either search reaches bar 0, Bar is returned as 0.
    while (b >= 1 && !beyond(extreme(b), reference))
        --b;
    if (b < 1) {
        result.Bar = 0;
        return result;
    }
    const float first = extreme(b);
    --b;
    while (b >= 1 && !(beyond(extreme(b), first) && at(bars, b).High != at(bars, b).Low))
        --b;
    if (b < 1) {
        result.Bar = 0;
        return result;
    }
    result.Bar = static_cast<int16_t>(b);
    result.Level = extreme(b);
    if (breakout && result.StartPrice != 0)
        result.TargetPrice = result.Level + result.Level * ((result.Level - result.StartPrice) / result.StartPrice);
    return result;
}

CountBackLevels GetCountBackLevels(int16_t tool, int16_t bar, chart::BarArray bars, const CountBackLevels& previous)
{
    const bool highs = tool == ToolMode::BreakoutCountBack || tool == ToolMode::SelectableBreakout;
    const bool lows = tool == ToolMode::StopLossCountBack || tool == ToolMode::SelectableStopLoss;
    // Fields other than Count and Bar come from `previous`, so a refused tool or bar keeps the old
    // levels with a Count of 1.
    CountBackLevels result = previous;
    result.Count = 1;
    result.Bar = bar;
    if ((!highs && !lows) || !hasBar(bars, bar))
        return result;
    const PriceBar& clicked = at(bars, bar);
    result.Levels[0] = highs ? clicked.Low : clicked.High;
    result.Levels[1] = highs ? clicked.High : clicked.Low;
    int b = bar - 1;
    // Levels[1] holds the clicked bar's extreme, and each new extreme goes one slot higher, up to
    // index 9. The loop decrements b after the ninth level is stored, so Bar ends one bar before
    // the bar that gave it, or at 1.
    for (; b >= 1 && result.Count < 9; --b) {
        const float value = highs ? at(bars, b).High : at(bars, b).Low;
        const float last = result.Levels[static_cast<std::size_t>(result.Count)];
        if (highs ? value > last : value < last)
            result.Levels[static_cast<std::size_t>(++result.Count)] = value;
    }
    result.Bar = static_cast<int16_t>(b < 1 ? 1 : b);
    return result;
}

int16_t FindLineAtPoint(float x, float y, const chart::DrawnObjects& objects, int area, QSize clientSize)
{
    int32_t tx = platform::toInt32(x);
    int32_t ty = platform::toInt32(y);
    chart::LogicalToPixels(clientSize, tx, ty);
    // Lines are scanned from index 1, so where lines overlap the lowest index wins. 0 means no
    // line in the area was hit.
    for (int i = 1; i <= objects.LineCount && i <= chart::kMaxLines; ++i) {
        const chart::DrawnLine& line = objects.Lines[static_cast<std::size_t>(i)];
        if (line.DisplayArea != area)
            continue;
        if (chart::LineWalkHits(chart::LogicalLineToPixels(clientSize, line.X1, line.Y1, line.X2, line.Y2),
                                QPoint(tx, ty)))
            return static_cast<int16_t>(i);
    }
    return 0;
}

} // namespace tools
