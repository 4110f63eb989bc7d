/*
 * Paints the chart's recorded layers onto a white page through a QPainter for printing. The shown
 * display areas are stacked from the top in id order, each area is given its share of the page
 * height as a viewport, and all of its layers are replayed into that viewport. The time strip's
 * height comes from its fixed twip height measured against the window's height. Separator lines
 * then mark the lower edges of the first panes.
 */
#include <chart/drawing/PrintPicture.h>

#include <platform/numeric.h>
#include <platform/qt/qtplatform.h>

#include <QPainter>

#include <vector>

namespace chart {

namespace {

// The time strip's height in twips. Its share of the page is this over the window height: a
// 4650-twip window gives 0.1, so a page 1000 high has a strip 100 high and 900 left for the panes.
constexpr double kTimeStripTwips = 465;

} // namespace

void DrawChartOnPrintPicture(QPainter& painter, QSize size, const ChartLayers& layers, const PrintLayout& layout,
                             const ChartSettings& settings, const QFont& font)
{
    const int width = size.width();
    const int height = size.height();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // A window height of 0 or less gives the strip no height.
    const double stripShare = layout.WindowHeight > 0 ? kTimeStripTwips / layout.WindowHeight : 0;
    const double paneHeight = height - height * stripShare;

    int y = 0;
    int shown = 0;
    std::vector<int> boundaries;
    for (int area = 0; area <= DisplayAreaId::TimeAxis; ++area) {
        if (layout.PaneShown[static_cast<std::size_t>(area)]) {
            const double share = area < DisplayAreaId::TimeAxis
                                     ? layout.PaneShares[static_cast<std::size_t>(area)] * paneHeight
                                     : height * stripShare;
            const int h = platform::toInt32(share);
            PlayMapping mapping;
            mapping.Viewport = QRect(0, y, width, h);
            mapping.Font = font;
            // One TextPlacer serves all layers of an area, and the layers are played in order.
            TextPlacer texts;
            for (int layer = 0; layer < kLayersPerArea; ++layer)
                PlayLayer(painter, layers.at(area, layer), mapping, &texts);
            y += h;
            if (boundaries.size() < 3)
                boundaries.push_back(y);
            ++shown;
        }
        painter.fillRect(QRect(0, y, 200, 100), Qt::white);
    }

    // Separators between the panes; none above the time strip.
    QPen pen(platform::qt::colourFromRgb(settings.colour(ColourEntry::Axis)));
    pen.setWidth(1);
    painter.setPen(pen);
    // At most three boundaries and shown minus 2 lines are drawn, each from 2.5% to 95% of the
    // width. With price, volume, indicator and time strip shown, lines mark the bottoms of the
    // first two.
    for (int n = 0; n < shown - 2 && n < static_cast<int>(boundaries.size()); ++n) {
        const int at = boundaries[static_cast<std::size_t>(n)];
        painter.drawLine(width * 500 / 20000, at, width * 19000 / 20000, at);
    }
}

// Keeps what follows the first comma, or the whole text when it has none: "X,12.5" gives
// "Last:-12.5".
std::string PrintChartValuesText(const std::string& values)
{
    const auto comma = values.find(',');
    return "Last:-" + (comma == std::string::npos ? values : values.substr(comma + 1));
}

} // namespace chart
