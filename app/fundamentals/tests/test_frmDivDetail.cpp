/*
 * Checks the dividend detail window against three BHP dividends added by the fixture: the grid's
 * headings and cells, the chart's series and drawn shape under each DisplayDivChart setting, the
 * error for a code without dividends, and the modal run of ShowDividendDetail. Each test sets
 * program state before building its window.
 */
#include "FundamentalsFixture.h"

#include <fundamentals/frmDivDetail.h>

#include <platform/testing/shots.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

class DividendDetailTest : public FundamentalsTest {
protected:
    DividendDetailTest()
    {
        makeDatabases();
        // The three type texts are capitalised, lower-case and empty, and the grid shows them as
        // "Interim", "Final" and "Interim".
        addDividend("BHP", 12.5f, day(2005, 2, 20), day(2005, 3, 10), "Interim");
        addDividend("BHP", 10, day(2005, 8, 20), day(2005, 9, 10), "final");
        addDividend("BHP", 15, day(2006, 2, 20), day(2006, 3, 10), "");
    }

    // Returns an empty string for a cell with no item, so unfilled rows compare equal to "".
    static std::string cell(const QTableWidget* grid, int row, int column)
    {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text().toStdString() : std::string();
    }

    // Returns the first polygon or polyline command of the first chart layer, which is the series'
    // drawn shape. Returns null when nothing is charted or no such command exists.
    static const chart::Layer::Command* seriesShape(const frmDivDetail& window)
    {
        if (window.picChartIt->charts().empty())
            return nullptr;
        for (const auto& command : window.picChartIt->charts()[0].commands())
            if (command.shape == chart::Layer::Shape::Polygon || command.shape == chart::Layer::Shape::Polyline)
                return &command;
        return nullptr;
    }
};

} // namespace

TEST_F(DividendDetailTest, EveryDividendInTheGridAndTheChart)
{
    programState().DisplayDivChart = 1;
    frmDivDetail window;
    std::string name = "  ";
    ASSERT_TRUE(window.Prepare("BHP", name));
    EXPECT_EQ(name, "BHP") << "a blank name becomes the code";
    EXPECT_EQ(window.windowTitle(), "Dividend Detail");
    // The grid has 23 rows although there are only three dividends and a heading row; the loop
    // below checks that the row after the last dividend is blank.
    EXPECT_EQ(window.grdDividend->rowCount(), 23);
    EXPECT_EQ(window.grdDividend->columnCount(), 4);
    const std::vector<std::vector<std::string>> rows = {
        {"Ex Date", "Pay Date", "Amount (c/s)", "Type"},
        {"20-Feb-2005", "10-Mar-2005", "12.5", "Interim"},
        {"20-Aug-2005", "10-Sep-2005", "10.0", "Final"},
        {"20-Feb-2006", "10-Mar-2006", "15.0", "Interim"},
        {"", "", "", ""}};
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(cell(window.grdDividend, int(row), column), rows[row][std::size_t(column)])
                << row << ", " << column;
    EXPECT_EQ(window.LabChartTitle->text().toStdString(), "Dividend Chart for BHP");
    // The series holds one point per dividend, in cents and in date order, so entry 1 is the
    // 20-Aug-2005 amount of 10.
    ASSERT_EQ(window.Series.Values.size(), 3u);
    EXPECT_NEAR(window.Series.Values[1], 10, 1e-5) << "cents per share";
    EXPECT_EQ(window.Series.Dates[0], day(2005, 2, 20));
    const auto* shape = seriesShape(window);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->shape, chart::Layer::Shape::Polygon);
    EXPECT_EQ(shape->brush.Kind, chart::BrushKind::DiagonalCross) << "the hatched area of \"Display Div Chart\" 1";
    window.show();
    tqtest::keepShot(window, "dividend-detail.png");
}

TEST_F(DividendDetailTest, TheLineChartOfTheOption)
{
    // With DisplayDivChart 0 the series is drawn as a polyline, and a name that is not blank goes
    // into the chart title as given.
    programState().DisplayDivChart = 0;
    frmDivDetail window;
    std::string name = "BHP Billiton";
    ASSERT_TRUE(window.Prepare("BHP", name));
    EXPECT_EQ(window.LabChartTitle->text().toStdString(), "Dividend Chart for BHP Billiton");
    const auto* shape = seriesShape(window);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->shape, chart::Layer::Shape::Polyline);
}

TEST_F(DividendDetailTest, ACodeWithoutDividendsIsToldSo)
{
    // The scripted box records each message and beep and answers OK; CBA has no dividends in the
    // fixture.
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    std::string name;
    ShowDividendDetail("CBA", name, nullptr);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "There is no dividend information for this code.");
    EXPECT_EQ(box.messages()[0].title, "Dividend Error");
    EXPECT_EQ(box.messages()[0].style, kCritical);
    EXPECT_EQ(box.beeps(), 1);
}

TEST_F(DividendDetailTest, ShownModallyUntilClosed)
{
    bool shown = false;
    // The zero-delay timer fires only after ShowDividendDetail has entered its modal loop, so the
    // window is the active modal widget, and clicking OK ends the call.
    QTimer::singleShot(0, [&shown] {
        auto* window = dynamic_cast<frmDivDetail*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        shown = true;
        EXPECT_TRUE(window->isVisible());
        window->btnOk->click();
    });
    std::string name;
    ShowDividendDetail("BHP", name, nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(name, "BHP");
}
