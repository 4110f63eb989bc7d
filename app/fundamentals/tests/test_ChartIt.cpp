/*
 * Tests for the ChartIt series chart. RecordSeriesChart draws a series into a chart::Layer as
 * shape commands, and the helpers below pick those commands apart by shape, pen and position, so
 * the tests can check axis levels, point positions and date labels in layer coordinates. A value
 * axis runs from y 18000 at the bottom up to y 1000, and points start at x 2000. A failed record
 * must leave the layer as it was. SeriesChartBox is the widget that keeps the charts it was given
 * and draws them again at each new size.
 */
#include <fundamentals/ChartIt.h>

#include <common/DateFunctions.h>

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>

using namespace ChartIt;
using chart::Layer;

namespace {

// Builds a series with one value a year, each dated 30 June from 2000 on. Only the order of the
// dates matters to the chart, and every date shows the month label "Jun".
SeriesTable seriesOf(std::vector<double> values)
{
    SeriesTable series;
    series.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        series.Dates[i] = DateFunctions::MakeDate(2000 + static_cast<int>(i), 6, 30);
        series.Values[i] = values[i];
    }
    return series;
}

// The texts of the layer by where they stand.
std::vector<std::pair<QPoint, QString>> texts(const Layer& layer)
{
    std::vector<std::pair<QPoint, QString>> found;
    for (const auto& command : layer.commands())
        if (command.shape == Layer::Shape::Text)
            found.emplace_back(layer.points(command)[0], layer.text(command));
    return found;
}

std::vector<const Layer::Command*> shapes(const Layer& layer, Layer::Shape shape)
{
    std::vector<const Layer::Command*> found;
    for (const auto& command : layer.commands())
        if (command.shape == shape)
            found.push_back(&command);
    return found;
}

// The value-axis labels: texts written at x 0, from the axis up.
std::vector<std::pair<int, std::string>> levels(const Layer& layer)
{
    std::vector<std::pair<int, std::string>> found;
    for (const auto& [at, text] : texts(layer))
        if (at.x() == 0)
            found.emplace_back(at.y(), text.toStdString());
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return found;
}

// The x of every point whose month label was written.
std::vector<int> labelledPoints(const Layer& layer)
{
    std::vector<int> found;
    for (const auto& [at, text] : texts(layer))
        if (at.y() == 18300)
            found.push_back(at.x() + 300);
    return found;
}

int verticalGridLines(const Layer& layer)
{
    int count = 0;
    for (const auto* command : shapes(layer, Layer::Shape::Line)) {
        const auto points = layer.points(*command);
        if (command->pen.Style == chart::PenStyle::Dot && points[0].x() == points[1].x())
            ++count;
    }
    return count;
}

const chart::ChartSettings kSettings;

} // namespace

TEST(SeriesChart, ThreeValuesOnAnAxisOfStepFive)
{
    Layer layer;
    ASSERT_TRUE(RecordSeriesChart(layer, seriesOf({5, 6.5, 8}), 3, ChartStyle::Line, kSettings));
    const std::vector<std::pair<int, std::string>> expected = {
        {17500, "      5.0"}, {14100, "      6.0"}, {10700, "      7.0"},
        {7300, "      8.0"},  {3900, "      9.0"},  {500, "     10.0"}};
    EXPECT_EQ(levels(layer), expected) << "levels at y 18000 to 1000, written 500 above";

    const auto lines = shapes(layer, Layer::Shape::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->pen, (chart::Pen{chart::PenStyle::Solid, 50, 0x0000FF}));
    const auto points = layer.points(*lines[0]);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], QPoint(2000, 18000));
    EXPECT_EQ(points[1], QPoint(7667, 12900));
    EXPECT_EQ(points[2], QPoint(13333, 7800));

    // The dates label the axis: month, then the year's two digits below.
    const auto written = texts(layer);
    EXPECT_NE(std::find(written.begin(), written.end(), std::pair{QPoint(1700, 18300), QString("Jun")}),
              written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), std::pair{QPoint(1850, 19100), QString("00")}),
              written.end());
}

TEST(SeriesChart, OnePointSitsOnTheValueAxis)
{
    Layer layer;
    ASSERT_TRUE(RecordSeriesChart(layer, seriesOf({5}), 1, ChartStyle::Line, kSettings));
    const auto axis = levels(layer);
    ASSERT_EQ(axis.size(), 6u);
    EXPECT_EQ(axis.front().second, "      4.0");
    EXPECT_EQ(axis[1].second, "      4.4");
    EXPECT_EQ(axis.back().second, "      6.0");
    const auto lines = shapes(layer, Layer::Shape::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(layer.points(*lines[0])[0], QPoint(2000, 9500));
    EXPECT_EQ(labelledPoints(layer), std::vector<int>{2000});
    EXPECT_EQ(verticalGridLines(layer), 0);
}

TEST(SeriesChart, LargeLevelsTakeTheWholeNumberFormat)
{
    struct Row {
        float value;
        const char* label;
    } rows[] = {{2000, "   2000.0"}, {4001, "   4001.0"}, {10000, "  10000.0"}, {10004, "  10004"},
                {12005, "  12005"},  {0.125f, "     0.13"}, {-3.5f, "     -3.5"}, {123456792.0f, "1234568"}};
    for (const auto& row : rows)
        EXPECT_EQ(LevelLabel(row.value), row.label) << row.value;

    Layer layer;
    ASSERT_TRUE(RecordSeriesChart(layer, seriesOf({2000, 12000}), 2, ChartStyle::Line, kSettings));
    const auto axis = levels(layer);
    ASSERT_EQ(axis.size(), 6u);
    EXPECT_EQ(axis[1].second, "   4001.0");
    EXPECT_EQ(axis.back().second, "  12005");
}

TEST(SeriesChart, DateLabelsKeepTheirDistance)
{
    Layer twenty;
    ASSERT_TRUE(RecordSeriesChart(twenty, seriesOf(std::vector<double>(20, 1)), 20, ChartStyle::Line, kSettings));
    EXPECT_EQ(labelledPoints(twenty).size(), 20u);
    EXPECT_EQ(verticalGridLines(twenty), 19);

    Layer thirty;
    ASSERT_TRUE(RecordSeriesChart(thirty, seriesOf(std::vector<double>(30, 1)), 30, ChartStyle::Line, kSettings));
    const auto labelled = labelledPoints(thirty);
    ASSERT_EQ(labelled.size(), 15u);
    EXPECT_EQ(labelled[0], 2000);
    EXPECT_EQ(labelled[1], 3133) << "point 3";
}

TEST(SeriesChart, TheAreaIsHatchedDownToTheAxisUnderTheAxes)
{
    Layer layer;
    ASSERT_TRUE(RecordSeriesChart(layer, seriesOf({5, 6.5, 8}), 3, ChartStyle::Area, kSettings));
    const auto areas = shapes(layer, Layer::Shape::Polygon);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0]->brush, (chart::Brush{chart::BrushKind::DiagonalCross, 0x0000FF}));
    const auto outline = layer.points(*areas[0]);
    ASSERT_EQ(outline.size(), 5u);
    EXPECT_EQ(outline[3], QPoint(13333, 18000));
    EXPECT_EQ(outline[4], QPoint(2000, 18000));
    // The last two lines drawn are the axes again, over the area.
    const auto& commands = layer.commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands.back().shape, Layer::Shape::Line);
    EXPECT_EQ(layer.points(commands.back())[1], QPoint(19000, 18000));

    Layer axesOnly;
    // A style of 2 is neither Line nor Area. It still draws the axes and their levels, but no
    // series shape.
    ASSERT_TRUE(RecordSeriesChart(axesOnly, seriesOf({5, 6.5, 8}), 3, 2, kSettings));
    EXPECT_TRUE(shapes(axesOnly, Layer::Shape::Polygon).empty());
    EXPECT_TRUE(shapes(axesOnly, Layer::Shape::Polyline).empty());
    EXPECT_EQ(levels(axesOnly).size(), 6u);
}

TEST(SeriesChart, ASeriesThatDoesNotFitIsRefused)
{
    Layer layer;
    ASSERT_TRUE(RecordSeriesChart(layer, seriesOf({1}), 1, ChartStyle::Line, kSettings));
    const std::size_t recorded = layer.commandCount();
    struct Row {
        const char* name;
        std::size_t size;
        int points;
        int16_t style;
    } rows[] = {
        {"no point", 3, 0, ChartStyle::Line},
        {"more points than the series holds", 3, 4, ChartStyle::Line},
        {"more than the chart holds", 4002, 4002, ChartStyle::Line},
        {"an area that cannot close", 4001, 3999, ChartStyle::Area},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(RecordSeriesChart(layer, seriesOf(std::vector<double>(row.size, 1)), row.points, row.style,
                                       kSettings))
            << row.name;
        EXPECT_EQ(layer.commandCount(), recorded) << row.name << ": the layer is untouched";
    }
    // The limits are 4001 points for a line and 3998 for an area. The area's two closing points
    // bring it to 4000 outline points, while 3999 area points are refused.
    EXPECT_TRUE(RecordSeriesChart(layer, seriesOf(std::vector<double>(4001, 1)), 4001, ChartStyle::Line, kSettings));
    EXPECT_TRUE(RecordSeriesChart(layer, seriesOf(std::vector<double>(3998, 1)), 3998, ChartStyle::Area, kSettings));
}

TEST(SeriesChartBox, TheChartIsDrawnAgainAtANewSize)
{
    SeriesChartBox box;
    box.resize(300, 200);
    box.show();
    ASSERT_TRUE(PlotSeriesChart(box, seriesOf({5, 6.5, 8}), 3, ChartStyle::Line));
    EXPECT_FALSE(PlotSeriesChart(box, seriesOf({}), 0, ChartStyle::Line));
    ASSERT_EQ(box.charts().size(), 1u);
    auto hasRed = [&box] {
        const QImage& image = box.image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(255, 0, 0))
                    return true;
        return false;
    };
    EXPECT_TRUE(hasRed());
    // Resizing makes the image the new size and draws the kept chart again. Clear drops the kept
    // charts, and the image loses its red.
    box.resize(420, 260);
    EXPECT_EQ(box.image().size(), QSize(420, 260));
    EXPECT_TRUE(hasRed()) << "replayed at the new size";
    box.Clear();
    EXPECT_TRUE(box.charts().empty());
    EXPECT_FALSE(hasRed());
}
