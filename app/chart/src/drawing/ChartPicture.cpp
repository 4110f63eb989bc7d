/*
 * Builds one image of the chart by stacking the visible panes' pictures top to bottom at the price
 * pane's width, then draws black separator lines and the caption over it. StackedChartPicture does
 * the building and returns a null image when there is nothing worth copying; CopyChartToClipboard
 * puts its result on the clipboard, or beeps and reports failure.
 */
#include <chart/drawing/ChartPicture.h>

#include <chart/drawing/DrawingFunctions.h>
#include <chart/geometry/ScalingFunctions.h>

#include <platform/msgbox.h>
#include <platform/numeric.h>

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <vector>

namespace chart {

namespace {

// Pictures whose combined height is at or below this are not made.
constexpr int kSmallestPicture = 36;
// At most three pane bottoms are kept as separator positions.
constexpr int kSeparatorPositions = 3;

} // namespace

QImage StackedChartPicture(const DisplayAreas& areas, const VisiblePanes& visible, const QString& caption,
                           const DrawEnv& env)
{
    PictureBox* pricePane = areas.DisplayArea[DisplayAreaId::Price];
    if (!pricePane)
        return {};
    const int width = pricePane->width();
    std::array<int, 5> heights{};
    int total = 0;
    for (std::size_t area = 0; area < heights.size(); ++area) {
        PictureBox* box = areas.DisplayArea[area];
        // A pane takes rows only when it is marked visible and has a box; otherwise its height is
        // 0 and it is skipped below.
        heights[area] = visible[area] != 0 && box ? box->height() : 0;
        total += heights[area];
    }
    if (total <= kSmallestPicture || width <= 0)
        return {};

    QImage picture(width, total, QImage::Format_RGB32);
    picture.fill(Qt::white);
    std::vector<int> separators;
    int copied = 0;
    {
        QPainter painter(&picture);
        int y = 0;
        for (std::size_t area = 0; area < heights.size(); ++area) {
            if (heights[area] == 0)
                continue;
            // A nonzero height implies the box exists. The source rectangle cuts each pane to the
            // price pane's width, and a narrower pane leaves white beside it.
            const QImage& shown = areas.DisplayArea[area]->image();
            painter.drawImage(QPoint(0, y), shown, QRect(0, 0, width, heights[area]));
            y += heights[area];
            if (separators.size() < kSeparatorPositions)
                separators.push_back(y);
            ++copied;
        }
    }

    // The separators are recorded in the picture's pixels and played onto it.
    Layer lines;
    LayerDC dc(lines, env);
    // Lines go under the first copied-2 panes: five shown panes get lines under the first three,
    // and three panes get one line under the first.
    for (int k = 0; k < copied - 2 && k < static_cast<int>(separators.size()); ++k) {
        const auto at = static_cast<float>(separators[static_cast<std::size_t>(k)]);
        int32_t penWidth = 1;
        // The X ends scale logical 500 and 19000 by width/kLogicalExtent, so the line spans the
        // same share of any width.
        DrawChartLine(dc, 500.0f / kLogicalExtent * width, at, 19000.0f / kLogicalExtent * width, at,
                      PenStyle::Solid, penWidth, Rgb::Black);
    }
    QPainter painter(&picture);
    PlayMapping mapping;
    // A window equal to the picture's size makes the mapping one to one, so the recorded Y values
    // land on the pane bottoms.
    mapping.Viewport = picture.rect();
    mapping.Window = QSizeF(picture.size());
    PlayLayer(painter, lines, mapping);

    // The caption in the default font, black on a white cell as a plain
    // device context writes it, without smoothing.
    QFont font = defaultChartFont();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QPoint corner(10, 1);
    if (!caption.isEmpty())
        painter.fillRect(QRect(corner, QSize(metrics.horizontalAdvance(caption), metrics.height())), Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(corner + QPoint(0, metrics.ascent()), caption);
    return picture;
}

bool CopyChartToClipboard(const DisplayAreas& areas, const VisiblePanes& visible, const QString& caption,
                          const DrawEnv& env)
{
    const QImage picture = StackedChartPicture(areas, visible, caption, env);
    if (picture.isNull()) {
        platform::Beep();
        return false;
    }
    QGuiApplication::clipboard()->setImage(picture);
    return true;
}

} // namespace chart
