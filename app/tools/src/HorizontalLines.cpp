// Horizontal lines from prices: the count-back levels, a line at a given
// price, and the trend-noise lines about a trend line.

#include <tools/AnalysisTools.h>

#include "LineSets.h"

#include <tools/ToolCommands.h>

#include <chart/files/ActiveCharts.h>
#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/ChartState.h>

#include <tqdates/exports.h>
#include <tqmain/tqmain.h>

#include <platform/msgbox.h>

#include <common/ProgramState.h>

#include <algorithm>

namespace tools {

using internal::LineSet;

namespace {

// Maps a price to a logical y value using the price pane geometry of the current chart state.
float priceY(WindowTools& tools, float price)
{
    const chart::ChartState& s = tools.state();
    return chart::PaneGeometry(s.Header, s.PriceBars).ConvertPriceToY(price);
}

// The text up to its first NUL, without blanks around it.
std::string zoneTrimmed(const std::string& text)
{
    return tqdates::takeText(ZTrim(text.c_str(), int32_t(text.size())));
}

// The head of the set that holds line `line` (its first line).
int16_t setHead(const chart::DrawnObjects& o, int16_t line)
{
    const int16_t kind = o.Lines[std::size_t(line)].LineKind;
    for (int i = line; i >= 1; --i) {
        const chart::DrawnLine& l = o.Lines[std::size_t(i)];
        if (l.LineKind != kind)
            break;
        if (l.NumInSet > 1)
            return i + l.NumInSet > line ? int16_t(i) : line;
        if (l.NumInSet != 1)
            break;
    }
    return line;
}

} // namespace

void DrawTheCountLines(WindowTools& tools, int16_t drawFlag, float countBackPrice, float pivotPrice, float maxPrice)
{
    // Any flag other than the breakout kind draws the lines as stop-loss count-back lines.
    const int16_t kind = drawFlag == chart::LineKind::BreakoutCountBack ? chart::LineKind::BreakoutCountBack
                                                                       : chart::LineKind::StopLossCountBack;
    const int price = chart::DisplayAreaId::Price;
    LineSet set(tools);
    auto level = [&](float value, int32_t style) {
        const float y = priceY(tools, value);
        set.add(price, chart::kPlotLeft, y, chart::kPlotRight, y, style, 0, kind, 0, value, {}, true, true);
    };
    // A solid line marks the count-back price and a dashed one the pivot. A dotted line marks the
    // maximum price only when that price is positive. All three span the plot's full width.
    level(countBackPrice, chart::PenStyle::Solid);
    level(pivotPrice, chart::PenStyle::Dash);
    if (maxPrice > 0)
        level(maxPrice, chart::PenStyle::Dot);
    set.close();
}

void DrawHorizLineGivenPrice(WindowTools& tools, int16_t kind, float price, int32_t colour, int32_t penStyle,
                             const std::string& notes)
{
    const float y = priceY(tools, price);
    // A strike-zone line is always dashed. Otherwise pen styles 1 to 4 are kept and any other
    // value becomes solid.
    const int32_t style = kind == chart::LineKind::StrikeZoneLine ? chart::PenStyle::Dash
                          : penStyle >= 1 && penStyle <= 4       ? penStyle
                                                                 : chart::PenStyle::Solid;
    LineSet set(tools);
    set.add(chart::DisplayAreaId::Price, chart::kPlotLeft, y, chart::kPlotRight, y, style, uint32_t(colour), kind, 0,
            price, zoneTrimmed(notes), true, true);
}

void DrawTrendNoiseAnalysis(WindowTools& tools, int16_t movingLine, bool updateNow)
{
    chart::ChartState& s = tools.state();
    chart::DrawnObjects& o = s.Objects;
    auto& settings = programState().Settings;
    int16_t trend = 0;
    // With no moving line, the hit line is used only if it is a trend line, and any other hit line
    // returns silently. With no hit line, the newest trend line is used. The room check and the
    // shift prompt happen only on this path.
    if (movingLine < 1) {
        if (o.HitLine > 0) {
            if (o.HitLine > o.LineCount || o.Lines[std::size_t(o.HitLine)].LineKind != chart::LineKind::TrendLine)
                return;
            trend = o.HitLine;
        } else {
            for (int i = o.LineCount; i >= 1 && trend == 0; --i)
                if (o.Lines[std::size_t(i)].LineKind == chart::LineKind::TrendLine)
                    trend = int16_t(i);
        }
        if (trend == 0) {
            platform::Beep();
            platform::MsgBox(kNoTrendLineMessage, platform::MB_Critical, kNoTrendLineTitle);
            return;
        }
        if (o.LineCount >= chart::kMaxLines - 1) {
            platform::Beep();
            platform::MsgBox(kTooManyLinesMessage, platform::MB_Critical, kTooManyLinesTitle);
            return;
        }
        if (!AskTrendNoiseShift())
            return;
    } else {
        if (movingLine > o.LineCount)
            return;
        trend = movingLine;
    }
    // The settings are percentages: an up figure of 5 gives 0.05.
    const double up = settings.TrendNoiseFigureUp / 100.0;
    const double down = settings.TrendNoiseFigureDwn / 100.0;
    // A copy is taken, because the old set is removed before the new lines are written.
    chart::DrawnLine base = o.Lines[std::size_t(trend)];
    const int area = base.DisplayArea;
    // A moved noise line moves the whole set: the trend line lies where the
    // noise line's shift puts it.
    const int16_t head = base.LineKind == chart::LineKind::TrendNoiseLine ? setHead(o, trend) : trend;
    double toTrend = 1;
    // When the moved line is the upper noise line, one after the head, its prices are divided by 1
    // + up to find the trend line. The lower line, two after the head, is divided by 1 - down.
    // Example: with up at 5%, a noise price of 105 gives a trend price of 100.
    if (head != trend && trend - head == 1 && 1 + up != 0)
        toTrend = 1 / (1 + up);
    else if (head != trend && trend - head == 2 && 1 - down != 0)
        toTrend = 1 / (1 - down);
    const double p1 = chart::GetYValue(s, base.Y1, area) * toTrend;
    const double p2 = chart::GetYValue(s, base.Y2, area) * toTrend;
    if (head != trend) {
        base.Y1 = chart::GetValueY(s, float(p1), area);
        base.Y2 = chart::GetValueY(s, float(p2), area);
        base.PenStyle = o.Lines[std::size_t(head)].PenStyle;
    }

    // HitLine is pointed at the set's head before RemoveLine is called.
    o.HitLine = head;
    int16_t dontRemove = 0;
    tools.store().RemoveLine(false, false, dontRemove);

    auto append = [&](float y1, float y2, int32_t style, int16_t numInSet) {
        // When the store is full the line is skipped, and each line that is added gets its own
        // undo entry.
        if (o.LineCount >= chart::kMaxLines)
            return;
        chart::DrawnLine line = base;
        line.LineKind = chart::LineKind::TrendNoiseLine;
        line.Y1 = y1;
        line.Y2 = y2;
        line.PenStyle = style;
        line.NumInSet = numInSet;
        line.UndoIndex = tools.store().PushUndo(chart::UndoKind::Line);
        o.Lines[std::size_t(++o.LineCount)] = line;
    };
    const int16_t first = int16_t(o.LineCount + 1);
    append(base.Y1, base.Y2, base.PenStyle, 3);
    // Example: a trend price of 100 with up at 0.05 and down at 0.04 gives noise lines at 105 and
    // 96.
    append(chart::GetValueY(s, float(p1 * (1 + up)), area), chart::GetValueY(s, float(p2 * (1 + up)), area),
           chart::PenStyle::Dot, 1);
    append(chart::GetValueY(s, float(p1 * (1 - down)), area), chart::GetValueY(s, float(p2 * (1 - down)), area),
           chart::PenStyle::Dot, 1);
    // The head was given a NumInSet of 3. It is reset to the number of lines actually added, which
    // is fewer when the store filled up.
    if (o.LineCount >= first)
        o.Lines[std::size_t(first)].NumInSet = int16_t(o.LineCount - first + 1);
    if (updateNow && o.LineCount >= first) {
        const chart::DrawnLine& last = o.Lines[std::size_t(o.LineCount)];
        tools.RePaintLines(last.DisplayArea, last.Layer, true);
    }
    tools.ShowSelectHandles(0, false);
}

} // namespace tools
