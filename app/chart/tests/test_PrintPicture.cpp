// The chart stacked for printing, and the frame many windows draw.

#include <chart/drawing/DrawingFunctions.h>
#include <chart/drawing/PrintPicture.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace chart;

namespace {

const ChartSettings kSettings;

// Every area's layer 0 holds a short mark at its top-right corner, so the
// stacking shows where each pane went.
ChartLayers markedLayers()
{
    ChartLayers layers;
    for (int area = 0; area <= DisplayAreaId::TimeAxis; ++area)
        layers.CreateNewMetaFile(area, 0, DrawEnv{&kSettings, area, nullptr})
            .line(QPoint(19000, 0), QPoint(20000, 0), Pen{PenStyle::Solid, 0, 0x0000FF});
    return layers;
}

// The rows with a separator: a line from 2.5% to 95% of the width.
std::vector<int> separatorRows(const QImage& image)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(image.width() / 2, y) == QColor(Qt::black) &&
            image.pixelColor(image.width() * 500 / 20000, y) == QColor(Qt::black) &&
            image.pixelColor(image.width() * 500 / 20000 - 1, y) == QColor(Qt::white))
            rows.push_back(y);
    return rows;
}

QImage printed(const PrintLayout& layout)
{
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    DrawChartOnPrintPicture(painter, image.size(), markedLayers(), layout, kSettings, defaultChartFont());
    return image;
}

} // namespace

TEST(DrawChartOnPrintPicture, StacksTheShownPanesWithSeparatorsBetweenThem)
{
    PrintLayout layout;
    layout.PaneShares = {0.75f, 0, 0, 0.25f};
    layout.PaneShown = {true, false, false, true, true};
    layout.WindowHeight = 465 * 10; // the time strip takes a tenth
    const QImage image = printed(layout);
    // Price pane 0 to 201 (202.5 rounded to even), volume pane 202 to 269,
    // time strip below; one separator, under the price pane, none above the
    // time strip.
    EXPECT_EQ(separatorRows(image), (std::vector<int>{202}));
    EXPECT_EQ(image.pixelColor(399, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(399, 202), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(399, 270), QColor(Qt::red));

    layout.PaneShown = {true, false, false, false, true};
    EXPECT_TRUE(separatorRows(printed(layout)).empty());
    layout.PaneShown = {true, false, false, false, false};
    EXPECT_TRUE(separatorRows(printed(layout)).empty());
}

TEST(PrintChartValuesText, TakesTheValuesAfterTheFirstComma)
{
    EXPECT_EQ(PrintChartValuesText("BHP,Close 12.50,Volume 300"), "Last:-Close 12.50,Volume 300");
    EXPECT_EQ(PrintChartValuesText("12.50"), "Last:-12.50");
}

TEST(DrawRoundedBox, FramesInLightBlueWithTheCurrentBrush)
{
    QImage image(100, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(QColor(Qt::yellow));
    DrawRoundedBox(painter, 1, 48, 100, 80);
    painter.end();
    EXPECT_EQ(image.pixelColor(50, 48), QColor(0, 148, 255));
    EXPECT_EQ(image.pixelColor(50, 65), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1, 49), QColor(Qt::white)); // the corner is rounded off
}
