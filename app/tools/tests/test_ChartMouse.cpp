// The drawing tools with the mouse on a real chart window: what a press, a
// drag and a release store, the rubber band over the chart, the read-outs,
// selecting, moving and deleting a line, and the zoom rectangle.

#include "ToolsFixture.h"

#include <tools/AnalysisTools.h>

#include <chart/files/ActiveCharts.h>
#include <chart/windows/frmDataWindow.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/ProgramState.h>
#include <common/frmCalendar.h>

#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

using namespace toolstest;
using chart::DisplayAreaId::Price;
using chart::DisplayAreaId::Volume;
using tools::ToolMode::TrendLine;

namespace {

class ChartMouseTest : public ToolsFixture {
protected:
    void SetUp() override
    {
        m_window = openChart(charttest::walkRecords(400), 120);
        ASSERT_NE(m_window, nullptr);
    }
    chart::ChartState& s() { return m_window->state(); }
    chart::DrawnObjects& objects() { return s().Objects; }
    chart::PictureBox* price() { return pane(m_window, Price); }
    float closeOf(int bar) { return s().PriceBars[std::size_t(bar)].Close; }
    // Shows ADX in the indicator pane: kept a hundredfold, its axis labelled
    // times its scale factor 0.01. Its slot, 0 when it is not so shown.
    int showAdx()
    {
        m_window->SetupIndicator(19);
        const int slot = s().LastIndicatorCol;
        if (slot < 1 || !pane(m_window, chart::DisplayAreaId::Indicator)->isVisible())
            return 0;
        const indicators::IndicatorSlot& adx = s().IndicatorSlots[std::size_t(slot - 1)];
        return adx.IndicatorId == 19 && adx.ScaleFactor == 0.01f ? slot : 0;
    }

    frmDisplayScreen* m_window = nullptr;
};

TEST_F(ChartMouseTest, ADraggedTrendLineIsStoredAndTheToolStaysArmed)
{
    tools::ArmTool({true, TrendLine, 0, 1135, 0, "mnuToolTrendLine"});
    const QImage before = price()->image();
    const QPointF from = barPixel(m_window, 20, closeOf(20));
    const QPointF to = barPixel(m_window, 80, closeOf(80));
    press(price(), from);
    moveTo(price(), (from + to) / 2);
    // The rubber band shows over the chart, which stays as it was around it.
    const QImage during = price()->image();
    EXPECT_NE(during, before);
    moveTo(price(), to);
    release(price(), to);
    snapshot(m_window->parentWidget(), "tools-trend-line");

    ASSERT_EQ(objects().LineCount, 1);
    const chart::DrawnLine& line = objects().Lines[1];
    EXPECT_EQ(line.LineKind, chart::LineKind::TrendLine);
    EXPECT_EQ(line.Colour, int32_t(tools::ToolColourOf(tools::ToolColour::TrendLines)));
    const chart::PaneGeometry g(s().Header, s().PriceBars);
    EXPECT_NEAR(g.ConvertXToBar(line.X1), 20, 0.6);
    EXPECT_NEAR(g.ConvertXToBar(line.X2), 80, 0.6);
    EXPECT_NEAR(g.ConvertYToPrice(line.Y1, 0), closeOf(20), 0.02 * closeOf(20));
    EXPECT_EQ(objects().UndoCount, 1);
    EXPECT_EQ(programState().ToolMode, TrendLine) << "the next press draws the next line";

    // A click without a drag stores nothing; the band left nothing behind.
    click(price(), barPixel(m_window, 50, closeOf(50)));
    EXPECT_EQ(objects().LineCount, 1);
    EXPECT_EQ(programState().ToolMode, TrendLine);
    const QImage after = price()->image();
    m_window->UpdateDisplayAreas(Price, Price, 0, 0);
    EXPECT_EQ(after, price()->image()) << "no trace of the band";
}

TEST_F(ChartMouseTest, ASupportLineCarriesItsPriceAndANecklineProjectsBeyondIt)
{
    tools::ArmTool({true, tools::ToolMode::SupportResistance, 0, 1270, 0, nullptr});
    const float level = closeOf(60);
    drag(price(), barPixel(m_window, 30, level * 1.05f), barPixel(m_window, 60, level));
    ASSERT_EQ(objects().LineCount, 1);
    const chart::DrawnLine& line = objects().Lines[1];
    EXPECT_EQ(line.LineKind, chart::LineKind::SupportResistance);
    EXPECT_EQ(line.X1, chart::kPlotLeft);
    EXPECT_EQ(line.X2, chart::kPlotRight);
    EXPECT_NEAR(line.EndValue, level, level * 0.002);
    // The value label is drawn beside it.
    bool labelled = false;
    const chart::Layer& layer = s().Layers.at(Price, chart::LayerId::DrawnLines);
    for (const auto& command : layer.commands())
        labelled = labelled || layer.text(command).contains(QString::number(double(level), 'f', 2).left(3));
    EXPECT_TRUE(labelled);

    // Neckline: the head, then the neckline; the projection lies as far
    // below the neckline as the head lies above it.
    tools::ArmTool({true, tools::ToolMode::Neckline, 0, 1810, 1802, nullptr});
    const chart::PaneGeometry g(s().Header, s().PriceBars);
    const float headY = 6000;
    const float neckY = 9000;
    drag(price(), pixel(m_window, Price, 5000, headY), pixel(m_window, Price, 5000, headY));
    EXPECT_EQ(programState().ToolMode, tools::ToolMode::NecklineProjection);
    drag(price(), pixel(m_window, Price, 5000, neckY), pixel(m_window, Price, 5000, neckY));
    ASSERT_EQ(objects().LineCount, 4);
    EXPECT_NEAR(objects().Lines[3].Y1, neckY, 1);
    EXPECT_NEAR(objects().Lines[4].Y1, 2 * neckY - headY, 1);
    EXPECT_EQ(programState().ToolMode, tools::ToolMode::Neckline) << "ready for the next pair";
}

TEST_F(ChartMouseTest, AVerticalLineIsStoredInEveryShownPane)
{
    tools::ArmTool({true, tools::ToolMode::VerticalLine, 0, 1000, 0, nullptr});
    const QPointF at = barPixel(m_window, 40, closeOf(40));
    drag(price(), at, at);
    ASSERT_EQ(objects().LineCount, 2) << "the price and volume panes";
    EXPECT_EQ(objects().Lines[1].DisplayArea, Price);
    EXPECT_EQ(objects().Lines[1].Y1, chart::kPriceTop);
    EXPECT_EQ(objects().Lines[2].DisplayArea, Volume);
    EXPECT_EQ(objects().Lines[2].Y1, 0);
    EXPECT_EQ(objects().Lines[1].X1, objects().Lines[2].X1);

    // With both indicator panes shown it goes into all four.
    s().LastIndicatorCol = 1;
    s().LastHistogramCol = 2;
    drag(price(), at, at);
    EXPECT_EQ(objects().LineCount, 6);
    EXPECT_EQ(programState().ToolMode, tools::ToolMode::VerticalLine);
}

TEST_F(ChartMouseTest, ASelectedLineIsMovedByADragAndDeletedByTheDeleteKey)
{
    const chart::PaneGeometry g(s().Header, s().PriceBars);
    m_window->objectStore().StoreTheLine(0, 2, g.BarToX(20), 8000, g.BarToX(80), 8000, 0, 0, 0xFF,
                                         chart::LineKind::TrendLine, 0, 1, 0, "");
    m_window->objectLayers().RePaintLines(Price, chart::LayerId::DrawnLines, true);
    tools::ArmTool({true, 0, tools::SelectMode::SelectLine, 1805, 1807, nullptr});

    // A press beside every line selects nothing.
    click(price(), pixel(m_window, Price, g.BarToX(50), 12000));
    EXPECT_EQ(objects().SelectedLine, 0);

    // A press and release on the line selects it: its handles show.
    const QPointF on = pixel(m_window, Price, g.BarToX(50), 8000);
    click(price(), on);
    EXPECT_EQ(programState().SelectMode, tools::SelectMode::LineSelected);
    EXPECT_EQ(objects().SelectedLine, 1);
    EXPECT_TRUE(toolsOf(m_window).handleShown(1));
    EXPECT_TRUE(toolsOf(m_window).handleShown(2));
    snapshot(m_window->parentWidget(), "tools-selected-line");

    // Dragging it moves it down.
    const QPointF lower = pixel(m_window, Price, g.BarToX(50), 11000);
    drag(price(), on, lower);
    EXPECT_NEAR(objects().Lines[1].Y1, 11000, 60);
    EXPECT_NEAR(objects().Lines[1].Y2, 11000, 60);
    EXPECT_NEAR(objects().Lines[1].X1, g.BarToX(20), 60);
    EXPECT_EQ(objects().LineCount, 1);
    EXPECT_EQ(programState().ToolMode, 0);

    // Select it again and press Delete.
    click(price(), lower);
    ASSERT_EQ(programState().SelectMode, tools::SelectMode::LineSelected);
    QKeyEvent key(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(price(), &key);
    EXPECT_EQ(objects().LineCount, 0);
    EXPECT_FALSE(toolsOf(m_window).handleShown(1));
}

TEST_F(ChartMouseTest, AChannelBaseDragCopiesTheTrendLine)
{
    const chart::PaneGeometry g(s().Header, s().PriceBars);
    m_window->objectStore().StoreTheLine(0, 2, g.BarToX(20), 8000, g.BarToX(80), 9000, 0, 0, 0x1234,
                                         chart::LineKind::TrendLine, 0, 1, 0, "");
    tools::ArmTool({true, 0, tools::SelectMode::ChannelBase, 2, 0, nullptr});
    drag(price(), pixel(m_window, Price, g.BarToX(50), 8500), pixel(m_window, Price, g.BarToX(50), 12500));
    ASSERT_EQ(objects().LineCount, 2);
    EXPECT_NEAR(objects().Lines[1].Y1, 8000, 1) << "the dragged line stays";
    EXPECT_NEAR(objects().Lines[2].Y1, 12000, 60);
    EXPECT_EQ(objects().Lines[2].Colour, 0x1234);
    EXPECT_EQ(programState().SelectMode, tools::SelectMode::ChannelBase);
}

TEST_F(ChartMouseTest, ALineOfTheZoomBackupIsRefused)
{
    tqtest::ScriptedMessageBox box;
    const chart::PaneGeometry g(s().Header, s().PriceBars);
    m_window->objectStore().StoreTheLine(0, 2, g.BarToX(20), 8000, g.BarToX(80), 8000, 0, 0, 0xFF,
                                         chart::LineKind::TrendLine, 0, 1, 0, "");
    objects().Lines[1].BackupIndex = 1;
    tools::ArmTool({true, 0, tools::SelectMode::SelectLine, 1805, 1807, nullptr});
    box.answer(platform::IDOK);
    click(price(), pixel(m_window, Price, g.BarToX(50), 8000));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The selected line is not part of this layer.");
    EXPECT_EQ(box.messages()[0].title, "Incorrect Layer");
    EXPECT_EQ(objects().SelectedLine, 0);
}

TEST_F(ChartMouseTest, CirclesAreKeptInLogicalUnitsAndFollowAResize)
{
    tools::ArmTool({true, tools::ToolMode::Circle, 0, 1561, 1563, nullptr});
    const QPointF centre = pixel(m_window, Price, 8000, 10000);
    const QPointF edge = centre + QPointF(40, 0);
    drag(price(), centre, edge);
    ASSERT_EQ(objects().LineCount, 2);
    const chart::DrawnLine& radius = objects().Lines[1];
    const chart::DrawnLine& box = objects().Lines[2];
    EXPECT_EQ(box.LineKind, chart::LineKind::CircleBox);
    EXPECT_NEAR(radius.X1, 8000, 30);
    EXPECT_NEAR(radius.Y1, 10000, 30);
    const float r = 40.0f * chart::kLogicalExtent / float(price()->width());
    EXPECT_NEAR(box.X1, 8000 - r, 30);
    EXPECT_NEAR(box.X2, 8000 + r, 30);
    snapshot(m_window->parentWidget(), "tools-circle");

    // A smaller circle keeps only its radius line.
    drag(price(), centre, centre + QPointF(3, 0));
    EXPECT_EQ(objects().LineCount, 3);
}

TEST_F(ChartMouseTest, TheReadoutsFollowTheMouse)
{
    const QPointF at = barPixel(m_window, 42, closeOf(42));
    moveTo(price(), at, Qt::NoButton);
    const std::string date = CalendarFunctions::FormatDateWithPattern(int32_t(s().PriceBars[42].Date), "DD-MMM-YYYY");
    EXPECT_EQ(m_window->labXValue->text().toStdString(), "MouseX: " + date);
    EXPECT_EQ(m_window->labRecordNumber->text().toStdString(), "Record: 42");
    // The volume pane reads whole volumes.
    moveTo(pane(m_window, Volume), QPointF(at.x(), pane(m_window, Volume)->height() / 2.0), Qt::NoButton);
    EXPECT_EQ(m_window->labYValue->text().indexOf('.'), -1);
    // The time strip changes nothing.
    const QString before = m_window->labYValue->text();
    moveTo(pane(m_window, chart::DisplayAreaId::TimeAxis), QPointF(5, 5), Qt::NoButton);
    EXPECT_EQ(m_window->labYValue->text(), before);
}

TEST_F(ToolsFixture, ReadoutsOfTheDemoDate)
{
    frmDisplayScreen* window = openChart(barsAround(day(1996, 7, 15), 42, 60), 102);
    ASSERT_NE(window, nullptr);
    const chart::ChartState& s = window->state();
    ASSERT_EQ(s.Header.FirstVisibleBar, 1);
    const chart::PaneGeometry g(s.Header, s.PriceBars);
    moveTo(pane(window, Price), pixel(window, Price, g.BarToX(42), g.ConvertPriceToY(1.23f)), Qt::NoButton);
    EXPECT_EQ(window->labXValue->text().toStdString(), "MouseX: 15-Jul-1996");
    EXPECT_EQ(window->labYValue->text().toStdString(), "MouseY: 1.23");
    EXPECT_EQ(window->labRecordNumber->text().toStdString(), "Record: 42");

    // Point and figure: no date, record 0.
    tools::GetValuesScript() = [](tools::frmGetValues& page) { page.btnPlot_Click(); };
    window->SetChartType(chart::ChartTypeId::PointAndFigure);
    ASSERT_EQ(window->state().Header.ChartType, chart::ChartTypeId::PointAndFigure);
    moveTo(pane(window, Price), pixel(window, Price, 9000, 9000), Qt::NoButton);
    EXPECT_EQ(window->labXValue->text().toStdString(), "");
    EXPECT_EQ(window->labRecordNumber->text().toStdString(), "Record: 0");
}

TEST_F(ChartMouseTest, TheZoomRectangleLeavesTheBarsVisibleAndZoomsToItsBars)
{
    m_window->ArmZoom();
    EXPECT_TRUE(m_window->zoomArmed());
    const QImage before = price()->image();
    const QPointF from = barPixel(m_window, 60, closeOf(60));
    const QPointF to = barPixel(m_window, 40, closeOf(40)) + QPointF(0, 40);
    press(price(), from);
    moveTo(price(), to);
    // Only the dotted frame changes the picture: inside it the bars show.
    const QImage during = price()->image();
    snapshot(m_window->parentWidget(), "tools-zoom-drag");
    const QRect frame = QRect(from.toPoint(), to.toPoint()).normalized();
    const QRect inside = frame.adjusted(2, 2, -2, -2);
    int changedInside = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            changedInside += during.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(changedInside, 0);
    EXPECT_NE(during, before);
    release(price(), to);
    EXPECT_FALSE(m_window->zoomArmed());
    EXPECT_EQ(s().ZoomedDisplay, 1);
    EXPECT_EQ(s().Header.FirstVisibleBar, 40);
    EXPECT_EQ(s().Header.LastVisibleBar, 60);
}

TEST_F(ChartMouseTest, ArcBandsAreWipedBetweenMovesAndTheFibonacciStopLossIsOneSet)
{
    tools::ArmTool({true, tools::ToolMode::RoundingArc, 0, 1561, 1563, nullptr});
    const QImage before = price()->image();
    const QPointF from = pixel(m_window, Price, 4000, 12000);
    press(price(), from);
    moveTo(price(), pixel(m_window, Price, 9000, 6000));
    moveTo(price(), pixel(m_window, Price, 12000, 12000));
    // Only the last arc shows: the first one's pixels are back.
    const QImage second = price()->image();
    moveTo(price(), pixel(m_window, Price, 9000, 6000));
    const QImage third = price()->image();
    snapshot(m_window->parentWidget(), "tools-rounding-arc-drag");
    moveTo(price(), pixel(m_window, Price, 12000, 12000));
    EXPECT_EQ(price()->image(), second);
    EXPECT_NE(third, second);
    release(price(), pixel(m_window, Price, 12000, 12000));
    ASSERT_EQ(objects().LineCount, 1);
    EXPECT_EQ(objects().Lines[1].LineKind, chart::LineKind::RoundingArc);
    EXPECT_NE(price()->image(), before);

    // A Fibonacci stop loss from right to left: four lines, one set.
    programState().Settings.FibonacciStoploss = 0;
    tools::ArmTool({true, tools::ToolMode::FibStopLoss, 0, 2, 0, nullptr});
    drag(price(), pixel(m_window, Price, 12000, 5000), pixel(m_window, Price, 6000, 9000));
    ASSERT_EQ(objects().LineCount, 5);
    EXPECT_EQ(programState().Settings.FibonacciStoploss, 38.2f);
    const chart::DrawnLine& swing = objects().Lines[2];
    EXPECT_EQ(swing.NumInSet, 4);
    EXPECT_LT(swing.X1, swing.X2) << "the swing runs from left to right";
    // The swing rose (9000 -> 5000 on the screen): the level is 38.2 %
    // back down from its end, noted FSL.
    const chart::DrawnLine& level = objects().Lines[5];
    EXPECT_NEAR(level.Y1, 5000 + 4000 * 0.382, 2);
    EXPECT_EQ(level.Notes.substr(0, 3), "FSL");
    m_window->objectStore().UnDoLastThing();
    EXPECT_EQ(objects().LineCount, 1) << "one undo takes the set";
}

TEST_F(ChartMouseTest, APitchforkNeedsBBeforeC)
{
    tqtest::ScriptedMessageBox box;
    tools::ArmTool({true, tools::ToolMode::PitchFork, 0, 2, 0, nullptr});
    // A, then B right of C.
    click(price(), pixel(m_window, Price, 3000, 12000));
    click(price(), pixel(m_window, Price, 12000, 6000));
    box.answer(platform::IDOK);
    click(price(), pixel(m_window, Price, 8000, 14000));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Point B must be to the left of the A-C line");
    EXPECT_EQ(box.messages()[0].title, "Andrews Pitch Fork Error");
    EXPECT_EQ(objects().LineCount, 0);

    // A good fork: three lines of one set.
    click(price(), pixel(m_window, Price, 3000, 12000));
    click(price(), pixel(m_window, Price, 8000, 6000));
    click(price(), pixel(m_window, Price, 12000, 14000));
    ASSERT_EQ(objects().LineCount, 3);
    EXPECT_EQ(objects().Lines[1].LineKind, chart::LineKind::PitchFork);
    EXPECT_EQ(objects().Lines[1].NumInSet, 3);
    EXPECT_EQ(programState().ToolMode, tools::ToolMode::PitchFork);
    snapshot(m_window->parentWidget(), "tools-pitchfork");
}

} // namespace

// ADX is kept a hundredfold and its axis shows it times its scale factor
// 0.01: the pointer read-out and the data window's Pointer read the pane on
// that same scale, at a labelled tick of the axis and between two.
TEST_F(ChartMouseTest, TheIndicatorPaneReadsThePointerOnItsAxisScale)
{
    const int slot = showAdx();
    ASSERT_GE(slot, 1);
    const indicators::IndicatorSlot& adx = s().IndicatorSlots[std::size_t(slot - 1)];
    const int indicator = chart::DisplayAreaId::Indicator;
    tools::toolHost().DisplayDataChecked = [] { return true; };
    programState().ToolMode = tools::ToolMode::DisplayData;

    // The mouse comes to a labelled tick, the crosshair is pressed there and
    // dragged to between two ticks.
    const float step = (adx.ScaleMax - adx.ScaleMin) / 5;
    const float x = chart::PaneGeometry(s().Header, s().PriceBars).BarToX(60);
    auto at = [&](float stored) {
        return pixel(m_window, indicator, x, chart::ConvertIndValueToY(s().IndicatorSlots, stored, slot));
    };
    auto expectReads = [&](float stored) {
        const double axis = stored * 0.01;
        const QString readout = m_window->labYValue->text();
        ASSERT_TRUE(readout.startsWith(QStringLiteral("MouseY: "))) << readout.toStdString();
        EXPECT_NEAR(readout.mid(8).toDouble(), axis, 0.01) << readout.toStdString();
        frmDataWindow* data = frmDataWindow::instance(false);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->cellText(0, 0), "Pointer");
        EXPECT_NEAR(QString::fromStdString(data->cellText(0, 1)).toDouble(), axis, 0.01) << data->cellText(0, 1);
    };
    const float tick = adx.ScaleMin + 2 * step;
    const float between = adx.ScaleMin + 3.5f * step;
    moveTo(pane(m_window, indicator), at(tick), Qt::NoButton);
    press(pane(m_window, indicator), at(tick));
    expectReads(tick);
    moveTo(pane(m_window, indicator), at(between));
    expectReads(between);
    release(pane(m_window, indicator), at(between));
}

// The tools that label their lines with a value label them on an ADX pane as
// its axis reads, a hundredth of the value the line stores (kept as the
// slot keeps it), when they draw and when the pane is repainted.
TEST_F(ChartMouseTest, ToolLabelsOnAnAdxPaneReadTheAxisScale)
{
    tools::InstallAnalysisTools(); // the measured move's lines, as the program has them
    const int slot = showAdx();
    ASSERT_GE(slot, 1);
    const indicators::IndicatorSlot& adx = s().IndicatorSlots[std::size_t(slot - 1)];
    const int indicator = chart::DisplayAreaId::Indicator;
    chart::PictureBox* box = pane(m_window, indicator);
    settingsStore().Tools.MeasuredMoveLevels = {50, 100};
    programState().Settings.FibonacciStoploss = 38.2f;

    // A point of the pane at a share of the axis from its bottom.
    auto at = [&](float x, float share) {
        const float value = adx.ScaleMin + share * (adx.ScaleMax - adx.ScaleMin);
        return pixel(m_window, indicator, x, chart::ConvertIndValueToY(s().IndicatorSlots, value, slot));
    };
    using Gesture = std::pair<QPointF, QPointF>; // press, release (a click when the same)
    const struct {
        const char* name;
        tools::ToolArming arming;
        std::vector<Gesture> gestures;
        int labelled; // lines with a value label the tool adds
    } rows[] = {
        {"support line", {true, tools::ToolMode::SupportResistance, 0, 1270, 0, nullptr},
         {{at(5000, 0.8f), at(5000, 0.7f)}}, 1},
        {"neckline and projection", {true, tools::ToolMode::Neckline, 0, 1810, 1802, nullptr},
         {{at(5000, 0.8f), at(5000, 0.8f)}, {at(5000, 0.6f), at(5000, 0.6f)}}, 3},
        {"Fibonacci stop loss", {true, tools::ToolMode::FibStopLoss, 0, 2, 0, nullptr},
         {{at(6000, 0.3f), at(12000, 0.65f)}}, 3},
        {"measured move", {true, tools::ToolMode::MeasuredMove, 0, 2, 0, nullptr},
         {{at(4000, 0.3f), at(4000, 0.3f)}, {at(7000, 0.7f), at(7000, 0.7f)}, {at(10000, 0.5f), at(10000, 0.5f)}},
         3},
    };
    // The numbers of the pane's value labels, and the hundredths of the
    // values its labelled lines store, both in order.
    auto shown = [&] {
        std::vector<double> numbers;
        for (const QString& text : charttest::textStrings(s().Layers.at(indicator, chart::LayerId::DrawnLines))) {
            const QString first = text.trimmed().section(QLatin1Char(' '), 0, 0);
            bool number = false;
            const double value = first.toDouble(&number);
            if (!number)
                continue; // a level's note alone ("50.0%")
            EXPECT_TRUE(first.contains(QRegularExpression("^\\d+\\.\\d\\d$"))) << text.toStdString();
            numbers.push_back(value);
        }
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    auto stored = [&] {
        std::vector<double> hundredths;
        for (int i = 1; i <= objects().LineCount; ++i) {
            const chart::DrawnLine& line = objects().Lines[std::size_t(i)];
            if (line.DisplayArea == indicator && chart::LineKind::IsLabelled(line.LineKind) && line.EndValue != 0)
                hundredths.push_back(line.EndValue * 0.01);
        }
        std::sort(hundredths.begin(), hundredths.end());
        return hundredths;
    };
    auto expectLabels = [&](const char* name, const char* when) {
        const std::vector<double> numbers = shown();
        const std::vector<double> hundredths = stored();
        ASSERT_EQ(numbers.size(), hundredths.size()) << name << when;
        for (std::size_t i = 0; i < numbers.size(); ++i)
            EXPECT_NEAR(numbers[i], hundredths[i], 0.006) << name << when;
    };
    std::size_t labelled = 0;
    for (const auto& row : rows) {
        tools::ArmTool(row.arming);
        for (const Gesture& g : row.gestures) {
            if (g.first == g.second)
                click(box, g.first);
            else
                drag(box, g.first, g.second);
        }
        labelled += std::size_t(row.labelled);
        ASSERT_EQ(stored().size(), labelled) << row.name;
        expectLabels(row.name, " as drawn");
        m_window->objectLayers().RePaintLines(indicator, chart::LayerId::DrawnLines, true);
        expectLabels(row.name, " after a repaint");
    }
    // The support line stores the slot's value where it was drawn, not the
    // value its label shows.
    const chart::DrawnLine& support = objects().Lines[1];
    EXPECT_NEAR(support.EndValue, adx.ScaleMin + 0.7f * (adx.ScaleMax - adx.ScaleMin), 0.01 * adx.ScaleMax);
    EXPECT_GT(support.EndValue, 100) << "ADX is kept a hundredfold";
    snapshot(m_window->parentWidget(), "tools-labels-adx");
}

// A tool chosen while the data read-out's crosshair is held leaves no line
// of it behind in any pane, and the release stores nothing.
TEST_F(ChartMouseTest, ATrendLineChosenWhileTheCrosshairIsHeldLeavesNoCrosshair)
{
    std::array<QImage, 4> before;
    for (int area = Price; area <= Volume; ++area)
        before[std::size_t(area)] = pane(m_window, area)->image();
    programState().ToolMode = tools::ToolMode::DisplayData;
    const QPointF at = barPixel(m_window, 60, closeOf(60));
    press(price(), at);
    moveTo(price(), at + QPointF(15, 10));
    EXPECT_NE(pane(m_window, Volume)->image(), before[Volume]) << "the crosshair runs through the volume pane";
    tools::ArmTool({true, TrendLine, 0, 1135, 0, "mnuToolTrendLine"});
    release(price(), at + QPointF(15, 10));
    for (int area = Price; area <= Volume; ++area)
        EXPECT_EQ(pane(m_window, area)->image(), before[std::size_t(area)]) << "pane " << area;
    EXPECT_EQ(objects().LineCount, 0);
}
