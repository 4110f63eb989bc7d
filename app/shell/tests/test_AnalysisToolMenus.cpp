// The analysis tools as the user reaches them: armed from the main window's
// menus, drawn with the mouse on an index chart, and the Derivatives
// entries and the SPI master button acting on it.

#include "ShellFixture.h"

#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <tools/AnalysisTools.h>
#include <tools/WindowTools.h>
#include <tools/frmGetValues.h>

#include <chart/drawing/PictureBox.h>
#include <chart/geometry/ScalingFunctions.h>
#include <chart/state/DrawnObjects.h>
#include <chart/windows/frmDisplayScreen.h>

#include <common/DateFunctions.h>

#include <platform/testing/testing.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>

namespace {

// An index about 4800 over 300 weekdays.
std::vector<PriceBar> indexRecords()
{
    std::vector<PriceBar> records;
    // The records start on this date, and the loop below moves it forward one day at a time.
    int32_t date = DateFunctions::MakeDate(2024, 1, 2);
    for (int i = 0; i < 300; ++i) {
        // Days whose Weekday is 1 or 7 are skipped, so every record falls on another weekday and
        // the dates strictly increase.
        while (DateFunctions::Weekday(date) == 1 || DateFunctions::Weekday(date) == 7)
            ++date;
        // For example, i = 0 gives 4800 and i = 6 gives about 4800 + 35.7 + 36 = 4871.7. The sine
        // wave swings the close by up to 150 either way, and i % 7 adds a small 0 to 36 saw-tooth
        // on top.
        const float close = 4800 + 150 * float(std::sin(i / 25.0)) + float(i % 7) * 6;
        // The other three prices are the close offset by -8, +20 and -22. The post-increment makes
        // the next record start its search on the following day.
        records.push_back(tqmain::fixture::makeBar(date++, close - 8, close + 20, close - 22, close, 0, 0));
    }
    return records;
}

class AnalysisToolMenusTest : public StartedShellFixture {
protected:
    frmDisplayScreen* openIndex()
    {
        requestDaily("XJO", 250, indexRecords());
        openWithoutDialog();
        // May be null, which is why each test asserts on the result before using it.
        return chart::displayScreens().currentScreen();
    }
    void snapshot(const std::string& name)
    {
        tqtest::keepShot(window(), name + ".png");
    }
    static void mouse(QWidget* pane, QEvent::Type type, QPointF at)
    {
        // Press and move report the left button as held, while release holds none, as a real drag
        // does.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // For a move the button that changed is NoButton; press and release name the left button.
        QMouseEvent event(type, at, pane->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        QApplication::sendEvent(pane, &event);
    }
    static void drag(QWidget* pane, QPointF from, QPointF to)
    {
        // The midpoint move lets tools that follow the pointer see movement before the end point.
        mouse(pane, QEvent::MouseButtonPress, from);
        mouse(pane, QEvent::MouseMove, (from + to) / 2);
        mouse(pane, QEvent::MouseMove, to);
        mouse(pane, QEvent::MouseButtonRelease, to);
    }
    static void click(QWidget* pane, QPointF at)
    {
        // A click has no move between press and release, so point tools see a single position.
        mouse(pane, QEvent::MouseButtonPress, at);
        mouse(pane, QEvent::MouseButtonRelease, at);
    }
};

TEST_F(AnalysisToolMenusTest, EachToolFromItsMenuDrawnOnAnIndexChart)
{
    frmDisplayScreen* chart = openIndex();
    ASSERT_NE(chart, nullptr);
    chart::DrawnObjects& o = chart->state().Objects;
    QWidget* price = chart->DisplayArea[0];
    const double w = price->width();
    const double h = price->height();
    auto& commands = window().commands();
    // Each tool's checks start from empty objects. Otherwise LineCount and Lines[1] would describe
    // an earlier tool's set. The repaint of areas 0 to 3 clears the drawn lines from the panes
    // too.
    auto clear = [&] {
        o = chart::DrawnObjects{};
        if (tools::WindowTools* tools = tools::WindowTools::of(*chart))
            for (int area = 0; area <= 3; ++area)
                tools->RePaintLines(area, 2, true);
    };
    // Lines are indexed from 1, so Lines[1] is the first line a tool adds.
    const struct {
        const char* item;
        int16_t kind; // of the set's first line
    } dragged[] = {
        {"mnuToolsFibRetracements", chart::LineKind::FibRetracement},
        {"mnuToolsRetracement(0)", chart::LineKind::GannRetracement},
        {"mnuToolsContinuation", chart::LineKind::FibPriceTimeWave},
        {"mnuToolsTime(0)", chart::LineKind::FibTimeAnalysis},
        {"mnuToolsVolAnalysis", chart::LineKind::VolumeAnalysis},
        {"mnuToolsFibFan", chart::LineKind::FibFan},
        {"mnuToolsGannFan", chart::LineKind::FibFan},
    };
    for (const auto& tool : dragged) {
        clear();
        ASSERT_TRUE(commands.isEnabled(tool.item)) << tool.item;
        commands.trigger(tool.item);
        // On an 800 by 400 pane this drags from (160, 280) up and right to (280, 200).
        drag(price, {w * 0.2, h * 0.7}, {w * 0.35, h * 0.5});
        // Every set here has at least three lines, so a count of two or fewer means the drag drew
        // nothing.
        ASSERT_GT(o.LineCount, 2) << tool.item;
        EXPECT_EQ(o.Lines[1].LineKind, tool.kind) << tool.item;
        EXPECT_GE(o.Lines[1].NumInSet, 3) << tool.item;
        snapshot(std::string("menus-") + tool.item);
    }
    clear();
    // Measured moves are placed with three clicks, not a drag.
    commands.trigger("mnuToolsMMoves");
    for (QPointF at : {QPointF(w * 0.2, h * 0.7), QPointF(w * 0.3, h * 0.4), QPointF(w * 0.4, h * 0.6)})
        click(price, at);
    EXPECT_EQ(o.Lines[1].LineKind, chart::LineKind::MeasuredMove);
    EXPECT_GE(o.Lines[1].NumInSet, 5);
    snapshot("menus-measured-moves");

    // The Derivatives entries and the SPI master button.
    clear();
    // This entry draws its expiry lines at once, with no mouse input.
    commands.trigger("mnuoptions(2)");
    EXPECT_GT(o.LineCount, 0);
    EXPECT_EQ(o.Lines[1].LineKind, chart::LineKind::OptionExpiryLine);
    snapshot("menus-expiry-dates");

    clear();
    // The script fills in and plots the values dialog when it opens. It is cleared right after the
    // trigger so no later dialog is answered by it.
    tools::GetValuesScript() = [](tools::frmGetValues& page) {
        page.txtValue[0]->setText("4700");
        page.txtValue[1]->setText("5000");
        page.txtValue[2]->setText("4");
        page.btnPlot_Click();
    };
    commands.trigger("mnuoptions(3)");
    tools::GetValuesScript() = nullptr;
    EXPECT_EQ(o.LineCount, 4);
    EXPECT_FLOAT_EQ(tools::StrikeZoneTable()[3].ZonePrice, 4850);
    snapshot("menus-strike-zones");

    clear();
    ASSERT_NE(window().imgTB2[0], nullptr);
    // Lines[LineCount] is the last line added, because indexing starts at 1.
    click(window().imgTB2[0], {5, 5});
    EXPECT_EQ(o.Lines[o.LineCount].LineKind, chart::LineKind::StrikeZoneLine);
    snapshot("menus-spi-master-grid");
}

// Levels drawn close together in a short pane keep their labels apart:
// each retracement's and count-back line's label readable, none over
// another.
TEST_F(AnalysisToolMenusTest, LabelsOfCloseLevelsDoNotPileUp)
{
    frmDisplayScreen* chart = openIndex();
    ASSERT_NE(chart, nullptr);
    // A short pane crowds the levels together, so their labels must be moved apart to stay
    // readable.
    window().resize(1000, 400); // a short price pane
    // Lets the resize lay out the pane before its width and height are read.
    QApplication::processEvents();
    chart::PictureBox* price = chart->DisplayArea[0];
    const double w = price->width();
    const double h = price->height();
    ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuToolsFibRetracements")));
    // A small drag keeps the retracement levels close in price.
    drag(price, {w * 0.3, h * 0.55}, {w * 0.45, h * 0.45});
    ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuRMBOCountBack")));
    click(price, {w * 0.6, h * 0.5});
    snapshot("labels-close-levels");
    std::vector<QRect> labels;
    // Only texts placed as labels are compared. Other placed texts are ignored.
    for (const chart::TextPlacer::Placed& text : price->texts().placed())
        if (text.fit == chart::TextFit::Label)
            labels.push_back(text.rect);
    ASSERT_GE(labels.size(), 6u);
    for (std::size_t a = 0; a < labels.size(); ++a) {
        EXPECT_TRUE(price->rect().contains(labels[a]));
        // Starting b at a + 1 checks each pair of labels once.
        for (std::size_t b = a + 1; b < labels.size(); ++b)
            EXPECT_FALSE(labels[a].intersects(labels[b])) << a << " and " << b;
    }
}

} // namespace
