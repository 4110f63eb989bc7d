/*
 * Builds test inputs for the chart drawing code and reads back what a Layer recorded. weekdayBars
 * and scaledHeader make a bar array and a header that has already been run through ScaleTheChart.
 * linesOf, textsOf, commandsOf and shapesOf filter a layer's commands by shape and pull out their
 * points, pens and texts. The PrintTo overloads sit outside the namespace so that Googletest finds
 * them by argument lookup for Qt's global QString and QPoint.
 */
#pragma once
// Helpers of the chart drawing tests: bar arrays, headers and a look into
// what a layer recorded.

#include <chart/drawing/Layers.h>
#include <chart/geometry/ScalingFunctions.h>

#include <common/DateFunctions.h>

#include <QString>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

namespace charttest {

inline int32_t day(int year, int month, int dayOfMonth)
{
    return DateFunctions::MakeDate(year, month, dayOfMonth);
}

// A 1-based bar array (bars[0] unused, one spare bar at the end) of `count`
// weekday bars from `first`, with a gentle wave so the bars differ.
inline std::vector<PriceBar> weekdayBars(int32_t first, int count)
{
    std::vector<PriceBar> bars(static_cast<std::size_t>(count) + 2);
    int32_t date = first;
    for (int i = 1; i <= count; ++i) {
        // Steps past dates that Weekday reports as 1 or 7; date then advances one more after each
        // bar, so dates never repeat.
        while (DateFunctions::Weekday(date) == 1 || DateFunctions::Weekday(date) == 7)
            ++date;
        // For i = 1 this gives mid ≈ 10.232. Open and close stay within 0.1 of mid, so they always
        // lie between the low (mid − 0.4) and the high (mid + 0.4).
        const float mid = 10.0f + 2.0f * static_cast<float>(std::sin(i / 9.0)) + i * 0.01f;
        const float open = mid - 0.1f * static_cast<float>(std::cos(i / 3.0));
        const float close = mid + 0.1f * static_cast<float>(std::sin(i / 2.0));
        // Volume cycles through 1000 to 1370 in steps of 37, repeating every 11 bars.
        bars[static_cast<std::size_t>(i)] = PriceBar{1, static_cast<double>(date), open, mid + 0.4f, mid - 0.4f, close,
                                                     1000 + 37 * (i % 11), 0};
        ++date;
    }
    return bars;
}

// A header of a daily chart showing bars first .. last, its scale and
// spacing set up.
inline ChartHeader scaledHeader(const std::vector<PriceBar>& bars, int first, int last, float freeSpace = 0)
{
    ChartHeader header;
    header.Period = 1;
    header.ChartType = 1;
    // This relies on the weekdayBars layout of one unused and one spare slot, so bars needs at
    // least two entries.
    header.LoadedBars = static_cast<int16_t>(bars.size() - 2);
    header.FullViewBars = header.LoadedBars;
    header.FirstVisibleBar = static_cast<int16_t>(first);
    header.LastVisibleBar = static_cast<int16_t>(last);
    header.FreeSpaceBars = freeSpace;
    // Scaling comes last, once the visible range and the free space are set.
    chart::ScaleTheChart(bars, header);
    return header;
}

struct RecordedLine {
    QPoint from;
    QPoint to;
    chart::Pen pen;
};

inline std::vector<RecordedLine> linesOf(const chart::Layer& layer)
{
    std::vector<RecordedLine> lines;
    for (const auto& command : layer.commands())
        if (command.shape == chart::Layer::Shape::Line) {
            const auto points = layer.points(command);
            // Each line command is taken to carry at least two points, its two ends.
            lines.push_back({points[0], points[1], command.pen});
        }
    return lines;
}

struct RecordedText {
    QPoint at;
    QString text;
    chart::TextAnchor anchor = chart::TextAnchor::Left;
};

inline std::vector<RecordedText> textsOf(const chart::Layer& layer)
{
    std::vector<RecordedText> texts;
    for (const auto& command : layer.commands())
        if (command.shape == chart::Layer::Shape::Text)
            texts.push_back({layer.points(command)[0], layer.text(command), command.anchor});
    return texts;
}

inline std::vector<QString> textStrings(const chart::Layer& layer)
{
    std::vector<QString> result;
    for (const auto& t : textsOf(layer))
        result.push_back(t.text);
    return result;
}

inline std::vector<const chart::Layer::Command*> commandsOf(const chart::Layer& layer, chart::Layer::Shape shape)
{
    std::vector<const chart::Layer::Command*> result;
    for (const auto& command : layer.commands())
        if (command.shape == shape)
            result.push_back(&command);
    return result;
}

// The points of every command of a shape, in order.
inline std::vector<std::vector<QPoint>> shapesOf(const chart::Layer& layer, chart::Layer::Shape shape)
{
    std::vector<std::vector<QPoint>> result;
    for (const auto* command : commandsOf(layer, shape)) {
        const auto points = layer.points(*command);
        // Copies the points out, so the result stays valid after the layer changes.
        result.emplace_back(points.begin(), points.end());
    }
    return result;
}

} // namespace charttest

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}
