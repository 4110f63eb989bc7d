// The chart window's commands as the main window's menus call them: chart
// types with their dialogs, point-and-figure and swing charts, the overlay,
// the data window, the export, the data manager's adjustment and the day
// steps of an intraday chart.

#include "ChartWindowFixture.h"

#include <chart/commands/ChartWindowCommands.h>
#include <chart/overlays/OverlayChart.h>
#include <chart/overlays/TickDayStep.h>
#include <chart/state/DrawnObjects.h>
#include <chart/windows/DataReadout.h>
#include <chart/windows/frmDataWindow.h>

#include <print/frmPrintChart.h>

#include <platform/files.h>
#include <platform/paths.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <set>

using namespace chart;

namespace {

// Each row gives a starting chart type, a swing variant and a target type, with the two flags
// PlanChartTypeChange must return. From 5 to 1 both clear and redo the time axis and volume, but
// from 5 to 8 only redoes. From 8 with variant 1 to 2 clears, while 8 with variant 0 to 1, and 8
// with variant 1 to 5, do neither.
TEST(ChartTypeChange, OnlyLeavingAColumnChartClearsIt)
{
    struct Row {
        int16_t from, swingType, to;
        bool clear, redo;
    } rows[] = {
        {1, 0, 3, false, false}, {1, 0, 5, false, false}, {5, 0, 1, true, true}, {5, 0, 8, false, true},
        {8, 1, 2, true, true},   {8, 0, 1, false, false}, {1, 0, 8, false, true}, {8, 1, 5, false, false},
    };
    // The failure message names the row's types and swing variant, so a failing row can be told
    // apart from the others in the table.
    for (const Row& row : rows) {
        const ChartTypeChange change = PlanChartTypeChange(row.from, row.swingType, row.to);
        EXPECT_EQ(change.ClearChart, row.clear) << row.from << "->" << row.to << " swing " << row.swingType;
        EXPECT_EQ(change.RedoTimeAxisAndVolume, row.redo) << row.from << "->" << row.to;
    }
}

// By these rows, periods of 0, 12 and -1 fall back to 1, while 9 and 4.5 are kept as given, so
// fractions are not rounded. Variants 2 and -1 fall back to 0, and 1 is kept.
TEST(SwingChoice, PeriodsAndVariantsOutsideTheirRangesFallBack)
{
    struct Row {
        float size, type;
        float wantSize;
        int16_t wantType;
    } rows[] = {{0, 0, 1, 0}, {12, 1, 1, 1}, {9, 1, 9, 1}, {3, 2, 3, 0}, {-1, -1, 1, 0}, {4.5f, 0, 4.5f, 0}};
    for (const Row& row : rows) {
        const SwingChoice choice = NormaliseSwingChoice(row.size, row.type);
        // Exact float comparison holds here because 1, 9, 3 and 4.5 are all exactly representable.
        EXPECT_EQ(choice.SwingSize, row.wantSize) << row.size;
        EXPECT_EQ(choice.SwingType, row.wantType) << row.type;
    }
}

// Each test sets the chart window hand-offs it needs on a clean set and gets the previous set back
// afterwards, so one test's callbacks never reach the next.
class ChartCommandsTest : public charttest::ChartWindowFixture {
protected:
    // The current hand-offs are copied before the body clears them, so the destructor can put them
    // back.
    ChartCommandsTest() : m_savedHandOffs(chartHandOffs())
    {
        chartHandOffs() = ChartWindowHandOffs{};
        // A stored overlay left by one test would otherwise let the next test's PlotOverlay find a
        // source.
        storedOverlay() = StoredOverlay{};
    }
    ~ChartCommandsTest() override
    {
        // The data window is a shared instance that outlives any chart. Deleting it here means a
        // later test's instance(false) check starts from no window; deleting a null pointer does
        // nothing, so this also holds when no window was opened.
        frmDataWindow::unload();
        delete frmDataWindow::instance(false);
        chartHandOffs() = m_savedHandOffs;
        storedOverlay() = StoredOverlay{};
    }

    // Counts the data layer's lines whose ends share an x. A bar chart draws one such stroke per
    // bar, which is why 250 visible bars give 250 here and a column chart gives 0.
    static int verticals(const Layer& layer)
    {
        int n = 0;
        for (const auto& line : charttest::linesOf(layer))
            n += line.from.x() == line.to.x() ? 1 : 0;
        return n;
    }

    // A trend line in the price pane.
    static void drawLine(frmDisplayScreen* window)
    {
        // Stores one trend line with fixed coordinates in pane 0. Tests then watch
        // Objects.LineCount and the DrawnLines layer to see whether a chart type change kept it.
        window->objectStore().StoreTheLine(0, 2, 3000, 8000, 12000, 5000, 0, 0, 0xFF, LineKind::TrendLine, 0, 1, 0,
                                           "");
    }

    ChartWindowHandOffs m_savedHandOffs;
};

// The point-and-figure command first asks its values through the hand-off. An all-zero answer
// leaves the chart untouched, and an accepted answer replaces the bars with columns and drops the
// drawn line, the indicator pane and the data window.
TEST_F(ChartCommandsTest, PointAndFigureAsksItsValuesAndClearsTheChart)
{
    // Indicator 1 is put in pane 1, so SetupIndicator(1) below opens a visible indicator pane that
    // the column chart must then hide.
    FactorySettings::DefaultIndicatorSettings(0);
    settingsStore().Indicators[1].DisplayArea = 1;
    const std::string path = writeEod("TQD", charttest::walkRecords(300));
    frmDisplayScreen* window = open(path, "TQD", "Tarnwick Quarries", 250);
    ASSERT_TRUE(window);
    const ChartState& s = window->state();
    std::vector<PointFigureValues> offered;
    PointFigureValues answer{};
    // Every offer is recorded, and the reply is whatever answer holds at the time of the call, so
    // the test can change it between commands.
    chartHandOffs().AskPointFigureValues = [&](const PointFigureValues& values) {
        offered.push_back(values);
        return answer;
    };

    // Cancelled: nothing changes.
    window->SetChartType(ChartTypeId::PointAndFigure);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(s.Header.ChartType, ChartTypeId::Bar);
    // Still one vertical stroke per loaded bar, so the data layer was not redrawn.
    EXPECT_EQ(verticals(s.Layers.at(DisplayAreaId::Price, LayerId::Data)), 250);

    // A drawn line, an indicator pane and a visible data window are set up so the next accepted
    // change can be seen removing all three.
    drawLine(window);
    window->SetupIndicator(1);
    ASSERT_TRUE(window->DisplayArea[DisplayAreaId::Indicator]->isVisible());
    int16_t rec = 0;
    window->DisplayDataInWindow(rec, 10);
    ASSERT_TRUE(frmDataWindow::instance(false));

    // A box size of 10 and a reversal of 3.
    answer = {10, 3};
    window->SetChartType(ChartTypeId::PointAndFigure);
    snapshot(window->parentWidget(), "point-and-figure");
    EXPECT_EQ(s.Header.ChartType, ChartTypeId::PointAndFigure);
    EXPECT_EQ(s.ChartType, ChartTypeId::PointAndFigure);
    EXPECT_EQ(s.Header.PFBoxSize, 10);
    EXPECT_EQ(s.Header.PFReversal, 3);
    EXPECT_GT(s.NumPFCols, 1);
    EXPECT_EQ(s.Objects.LineCount, 0) << "the drawn line went with the bars";
    EXPECT_TRUE(s.Layers.at(DisplayAreaId::Price, LayerId::DrawnLines).empty());
    EXPECT_EQ(s.LastIndicatorCol, 0);
    EXPECT_FALSE(window->DisplayArea[DisplayAreaId::Indicator]->isVisible());
    // Passes when the data window is gone or only hidden.
    EXPECT_FALSE(frmDataWindow::instance(false) && frmDataWindow::instance(false)->isVisible());
    EXPECT_EQ(verticals(s.Layers.at(DisplayAreaId::Price, LayerId::Data)), 0) << "columns, no bars";

    // As the user sees it: X marks in green and O circles in red.
    EXPECT_GT(charttest::countPaneColour(window, DisplayAreaId::Price, QColor(0, 128, 0)), 50);
    // More than 50 pixels of each colour are required, so a stray pixel or two cannot pass as
    // marks.
    EXPECT_GT(charttest::countPaneColour(window, DisplayAreaId::Price, QColor(255, 0, 0)), 50);

    // Back to bars: the chart is plain again, and the values are offered
    // as the chart keeps them.
    window->SetChartType(ChartTypeId::Bar);
    EXPECT_EQ(verticals(s.Layers.at(DisplayAreaId::Price, LayerId::Data)), 250);
    // This reply cancels, yet the last offer still carries 10 and 3, so the values offered come
    // from the chart's header and not from the program's defaults.
    answer = {};
    window->SetChartType(ChartTypeId::PointAndFigure);
    EXPECT_EQ(offered.back().BoxSize, 10);
    EXPECT_EQ(offered.back().Reversal, 3);
}

// When the columns would be too many, the command shows an error, and the chart falls back to bars
// in both the header and the state.
TEST_F(ChartCommandsTest, APointAndFigureChartOfMoreThan149ColumnsIsDrawnAsBars)
{
    // Closes that turn by ten cents every day: a column a bar.
    std::vector<PriceBar> records;
    int32_t date = charttest::day(2010, 1, 4);
    for (int i = 0; i < 200; ++i) {
        // Days whose Weekday is 1 or 7 are skipped, so the 200 records fall on consecutive
        // weekdays.
        while (DateFunctions::Weekday(date) == 1 || DateFunctions::Weekday(date) == 7)
            ++date;
        // Closes alternate between 10.00 and 10.10. With box size 5 and reversal 1 from the
        // hand-off, every day turns the column, so 200 bars give more than the 149 columns the
        // test name allows.
        const float close = i % 2 ? 10.10f : 10.00f;
        records.push_back(tqmain::fixture::makeBar(date++, close, 10.2f, 9.9f, close, 1000, 0));
    }
    frmDisplayScreen* window = open(writeEod("ZIG", records), "ZIG", "Zig Zag", 200);
    ASSERT_TRUE(window);
    chartHandOffs().AskPointFigureValues = [](const PointFigureValues&) { return PointFigureValues{5, 1}; };
    tqtest::ScriptedMessageBox box;
    // One OK answer is queued for the single error box the command shows.
    box.answer(platform::IDOK);
    window->SetChartType(ChartTypeId::PointAndFigure);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text,
              "the boxsize is too small to plot. You will need to increase the box size and re-plot.");
    EXPECT_EQ(box.messages()[0].title, "Point & Figure Error");
    const ChartState& s = window->state();
    EXPECT_EQ(s.Header.ChartType, ChartTypeId::Bar);
    EXPECT_EQ(s.ChartType, ChartTypeId::Bar);
    // The fall-back bar chart is fully redrawn: 200 strokes for the 200 bars.
    EXPECT_EQ(verticals(s.Layers.at(DisplayAreaId::Price, LayerId::Data)), 200);
}

TEST_F(ChartCommandsTest, ZoomedChartsRefuseColumnAndSwingCharts)
{
    frmDisplayScreen* window = open(writeEod("TQD", charttest::walkRecords(300)), "TQD", "Tarnwick Quarries", 250);
    ASSERT_TRUE(window);
    // The zoom is set directly on the state. Both commands check it before asking anything, which
    // is why the hand-off below fails the test if it is called.
    window->state().ZoomedDisplay = 1;
    chartHandOffs().AskPointFigureValues = [](const PointFigureValues&) -> PointFigureValues {
        ADD_FAILURE() << "no values are asked on a zoomed chart";
        return {};
    };
    tqtest::ScriptedMessageBox box;
    // Two OK answers, one for each refusal box.
    box.answer(platform::IDOK).answer(platform::IDOK);
    window->SetChartType(ChartTypeId::PointAndFigure);
    window->SetChartType(ChartTypeId::Swing);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "A Point and Figure chart cannot be displayed on zoomed data.");
    EXPECT_EQ(box.messages()[0].title, "Point & Figure Chart");
    EXPECT_EQ(box.messages()[1].text, "A swing chart cannot be displayed on zoomed data.");
    EXPECT_EQ(box.messages()[1].title, "Swing Chart");
    EXPECT_EQ(window->state().Header.ChartType, ChartTypeId::Bar);
}

// The swing command offers the chart's period, or the program default when the chart has none, and
// passes the reply through the same fall-back as NormaliseSwingChoice. Only the linear variant
// drops drawn lines.
TEST_F(ChartCommandsTest, SwingValuesAreCheckedAndOnlyTheLinearChartClearsOnLeaving)
{
    programState().DefaultSwingPeriod = 3;
    programState().DefaultSwingType = 0;
    frmDisplayScreen* window = open(writeEod("TQD", charttest::walkRecords(300)), "TQD", "Tarnwick Quarries", 250);
    ASSERT_TRUE(window);
    const ChartState& s = window->state();
    // A header period of 0 stands for no period of the chart's own, so the program default of 3 is
    // what gets offered.
    window->state().Header.SwingSize = 0;
    std::vector<SwingValues> offered;
    // With this reply the chart stays a bar chart, as checked below; the reply set further down is
    // taken.
    SwingValues answer{0, 0, -99};
    chartHandOffs().AskSwingValues = [&](const SwingValues& values) {
        offered.push_back(values);
        return answer;
    };

    window->SetSwingType();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].SwingSize, 3) << "the program's default for a chart without its own";
    EXPECT_EQ(s.Header.ChartType, ChartTypeId::Bar) << "cancelled";

    // A period of 12 and a variant of 2 fall back; kept as the defaults.
    answer = {12, 2, 1};
    // The line is drawn before the swing chart so that returning to bars can show whether it
    // survived.
    drawLine(window);
    window->SetSwingType();
    EXPECT_EQ(s.Header.ChartType, ChartTypeId::Swing);
    EXPECT_EQ(s.Header.SwingSize, 1);
    EXPECT_EQ(s.Header.SwingType, 0);
    EXPECT_EQ(programState().DefaultSwingPeriod, 1);
    window->SetChartType(ChartTypeId::Bar);
    EXPECT_EQ(s.Objects.LineCount, 1) << "a swing over the prices keeps what was drawn";

    // Switching to variant 1 on its own clears the drawn line.
    window->SetKMSwingType(1);
    snapshot(window->parentWidget(), "linear-swing");
    EXPECT_EQ(s.Header.SwingType, 1);
    EXPECT_EQ(s.Objects.LineCount, 0) << "a linear swing chart has no bars to draw on";
    // The chart type is passed as a bare number; the test treats 3 as the candle chart.
    const int16_t candles = 3;
    window->SetChartType(candles);
    EXPECT_EQ(s.Header.ChartType, candles);
    // After leaving the linear swing, the data layer again has vertical strokes, so bars were
    // redrawn.
    EXPECT_GT(verticals(s.Layers.at(DisplayAreaId::Price, LayerId::Data)), 0);
}

// StoreOverlay keeps the active chart as the overlay source. PlotOverlay on another chart refuses
// a different period; on a daily chart of the same length, it adds commands behind the chart's
// own, and RemoveOverlay or StoreOverlay(true) undoes that.
TEST_F(ChartCommandsTest, OverlaysNeedChartsOfOnePeriodAndLength)
{
    // 2100 daily records are enough for a weekly chart of at least 400 bars: 2100 / 5 = 420.
    const auto records = charttest::walkRecords(2100);
    const std::string daily = writeEod("DLY", records, "Daily Holdings");
    // Another share: the same days, the prices of the walk run backwards.
    auto otherRecords = records;
    // Prices are taken from the reversed walk while the dates stay ascending, so both files cover
    // the same days with different prices.
    for (std::size_t i = 0; i < records.size(); ++i) {
        otherRecords[i] = records[records.size() - 1 - i];
        otherRecords[i].Date = records[i].Date;
    }
    const std::string other = writeEod("OTH", otherRecords, "Other Holdings");
    frmDisplayScreen* source = open(daily, "DLY", "Daily Holdings Limited of Tarnwick", 400);
    ASSERT_TRUE(source);
    // The caption keeps only the first 25 characters of the name, so the trailing word of the
    // 34-character name is dropped.
    EXPECT_EQ(source->StoreOverlay(false), "Overlay:- Daily Holdings Limited of");
    EXPECT_TRUE(displayScreens().Settings.OverlayAllowed);
    EXPECT_EQ(activeChartGlobals().Overlay.LoadedBars, 400) << "active charts save the stored overlay";

    // The final argument makes this request weekly, which the refusal message confirms.
    request(other, "OTH", "Other Holdings", 400, 5);
    frmDisplayScreen* weekly = displayScreens().OpenChartFromRequest();
    ASSERT_TRUE(weekly);
    ASSERT_EQ(weekly->state().Header.LoadedBars, 400);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    weekly->PlotOverlay();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "The overlay is a daily chart where as the selected chart has weekly data.\r\n"
                                      "Both charts must be of the same type.");
    EXPECT_EQ(box.messages()[0].title, "Overlay Like with Like");
    EXPECT_EQ(weekly->state().Header.OverlayShown, 0);

    // On a daily chart of as many bars it is drawn behind the chart's bars,
    // and stays through a change of chart type until it is removed.
    frmDisplayScreen* target = open(other, "OTH", "Other Holdings", 400);
    ASSERT_TRUE(target);
    // A reference to the live layer, so the counts read later reflect each command's redraw.
    const Layer& data = target->state().Layers.at(DisplayAreaId::Price, LayerId::Data);
    const std::size_t own = data.commandCount();
    target->PlotOverlay();
    snapshot(target->parentWidget(), "overlay");
    EXPECT_NE(target->state().Header.OverlayShown, 0);
    EXPECT_GT(data.commandCount(), own);
    // The last command is a line of the chart's own bars. The overlay's commands come earlier, so
    // it is painted underneath.
    EXPECT_EQ(data.commands().back().shape, Layer::Shape::Line) << "the chart's own bars on top";
    target->SetChartType(ChartTypeId::Bar);
    EXPECT_GT(data.commandCount(), own);
    target->RemoveOverlay();
    EXPECT_EQ(target->state().Header.OverlayShown, 0);
    // Removing the overlay brings the layer back to exactly its own command count.
    EXPECT_EQ(data.commandCount(), own);

    // Passing true clears the stored overlay and returns an empty caption, and overlays are no
    // longer allowed.
    EXPECT_EQ(source->StoreOverlay(true), "");
    EXPECT_FALSE(storedOverlay().OverlayStored);
    EXPECT_FALSE(displayScreens().Settings.OverlayAllowed);
}

TEST_F(ChartCommandsTest, DataWindowShowsABarAndTheAdjustmentTakesItsDate)
{
    const auto records = charttest::walkRecords(300);
    const std::string path = writeEod("TQD", records);
    frmDisplayScreen* window = open(path, "TQD", "Tarnwick Quarries", 250);
    ASSERT_TRUE(window);
    std::vector<std::string> started;
    // The hand-off receives the parameter string instead of starting the data manager, and each
    // call is recorded.
    chartHandOffs().RunDataManager = [&](std::string& parameter) { started.push_back(parameter); };

    window->AdjustFile();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], "3," + path + ",0") << "no bar shown yet";

    int16_t rec = 1;
    // rec is an in/out argument: bar 1, with 6.125 as the pointer value shown in the first row.
    window->DisplayDataInWindow(rec, 6.125f);
    frmDataWindow* data = frmDataWindow::instance(false);
    ASSERT_TRUE(data);
    snapshot(data, "data-window");
    EXPECT_TRUE(data->isVisible());
    EXPECT_EQ(data->LastRecNumber, 1);
    EXPECT_EQ(data->cellText(0, 0), "Pointer");
    EXPECT_EQ(data->cellText(0, 1), "6.125");
    EXPECT_EQ(data->cellText(7, 0), "Inc/Dec");
    EXPECT_EQ(data->cellText(7, 1), "0.00") << "bar 1 has no bar before it";
    // 2 is the picture for no change. Going by the check further down, a rise shows 0 and a fall
    // shows 1.
    EXPECT_EQ(data->shownPicture(), 2);
    const std::string date = data->cellText(1, 1);
    // The date in the window's second row becomes the chart's selected date, which is what the
    // next AdjustFile passes on.
    EXPECT_EQ(window->SelectedDateText, date);
    window->AdjustFile();
    EXPECT_EQ(started.back(), "3," + path + "," + date);

    // 0 and anything past the view show the last visible bar; -1 the bar
    // shown last.
    rec = 900;
    // 900 is past the 250 bars in view, so rec is written back as 250, the last visible bar.
    window->DisplayDataInWindow(rec, 0);
    EXPECT_EQ(rec, 250);
    // -1 reuses the bar shown last, which was 250 from the call just above.
    rec = -1;
    window->DisplayDataInWindow(rec, 0);
    EXPECT_EQ(rec, 250);
    // The change from bar 249 to bar 250 picks which of the three pictures is expected.
    const double change = window->state().PriceBars[250].Close - window->state().PriceBars[249].Close;
    EXPECT_EQ(data->shownPicture(), change > 0 ? 0 : change < 0 ? 1 : 2);

    // The read-out line above the chart.
    window->DisplayDataValues(1);
    EXPECT_TRUE(window->labChartValues->text().startsWith(QStringLiteral("Date: ")));
}

// The data window is redrawn from whichever chart becomes active, and it empties when the last
// chart closes.
TEST_F(ChartCommandsTest, TheDataWindowFollowsTheChartTheUserIsOn)
{
    // Two shares far apart in price, so one's values never pass for the
    // other's.
    auto cheap = charttest::walkRecords(300);
    // Multiplying every price by ten keeps one chart's closes from ever matching the other's text.
    auto dear = cheap;
    for (PriceBar& bar : dear) {
        bar.Open *= 10;
        bar.High *= 10;
        bar.Low *= 10;
        bar.Close *= 10;
    }
    frmDisplayScreen* ack = open(writeEod("ACK", cheap), "ACK", "Ack Mining", 200);
    frmDisplayScreen* bhp = open(writeEod("BHP", dear), "BHP", "Bhp Metals", 250);
    ASSERT_TRUE(ack && bhp);
    auto sub = [](frmDisplayScreen* window) { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); };
    // The close of the chart's last visible bar as the data window writes it.
    auto close = [](frmDisplayScreen* window) {
        const ChartState& s = window->state();
        // Row 5's value text is computed straight from the chart's state for its last visible bar,
        // independently of the window, so the two can be compared.
        return DataWindowValues(s.PriceBars, s.Header, s.IndicatorSlots, s.IndicatorValues, s.Header.LastVisibleBar, 0)
            .Rows.at(5)
            .second;
    };

    m_area.setActiveSubWindow(sub(ack));
    int16_t rec = 0;
    ack->DisplayDataInWindow(rec, 0);
    frmDataWindow* data = frmDataWindow::instance(false);
    ASSERT_TRUE(data && data->isVisible());
    ASSERT_EQ(data->cellText(5, 0), "Close");
    EXPECT_EQ(data->cellText(5, 1), close(ack));

    // Switching charts shows the other chart's last visible bar.
    m_area.setActiveSubWindow(sub(bhp));
    // Activating the other chart updates the window without any new DisplayDataInWindow call.
    EXPECT_EQ(data->cellText(5, 1), close(bhp));
    EXPECT_EQ(data->LastRecNumber, 250);
    m_area.setActiveSubWindow(sub(ack));
    EXPECT_EQ(data->cellText(5, 1), close(ack));
    // The record number follows the active chart too: 200 visible bars here against 250 on the
    // other chart.
    EXPECT_EQ(data->LastRecNumber, 200) << "a record of the other chart means nothing here";

    // Closing the chart shown never leaves its values behind: the chart
    // the user is left on shows its own, and with none left the window is
    // empty.
    displayScreens().closeScreen(ack->screenNumber());
    EXPECT_EQ(data->cellText(5, 1), close(bhp));
    displayScreens().closeScreen(bhp->screenNumber());
    snapshot(data, "data-window-emptied");
    // With no chart left, the row labels stay and every value cell is empty.
    EXPECT_EQ(data->cellText(5, 0), "Close");
    for (int row = 0; row < data->rowCount(); ++row)
        EXPECT_EQ(data->cellText(row, 1), "") << row;
}

// The suggested file name is the symbol plus "_W.CSV" in the ExportedData folder. Whatever
// extension the user types is replaced by .CSV, and the saved path is announced in a box.
TEST_F(ChartCommandsTest, ExportGoesWhereTheUserChoseWithTheCsvExtension)
{
    const auto records = charttest::walkRecords(2100);
    const std::string path = writeEod("TQD", records);
    request(path, "TQD", "Tarnwick Quarries", 100, 5);
    frmDisplayScreen* window = displayScreens().OpenChartFromRequest();
    ASSERT_TRUE(window);
    // The chosen folder has to exist before the save.
    platform::paths::createFolders(m_dir.file("my.exports"));
    tqtest::ScriptedDialogs dialogs;
    dialogs.answerSave(m_dir.file("my.exports/weekly.txt"));
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);

    const std::string written = window->ExportData();
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    EXPECT_EQ(dialogs.fileRequests()[0].fileName, "TQD_W.CSV");
    EXPECT_EQ(dialogs.fileRequests()[0].initialFolder, platform::paths::join(m_dir.path(), "ExportedData"));
    EXPECT_EQ(written, m_dir.file("my.exports/weekly.CSV"));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, written + " has been saved.");
    const std::string text = m_dir.read("my.exports/weekly.CSV");
    // One line per bar of the 100 requested. The first line already starts with "1,TQD,", so no
    // header line precedes the data.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
    EXPECT_EQ(text.rfind("1,TQD,", 0), 0u);
}

// On any other chart, both futures commands only show a message. On the futures chart, deleting
// one overlay redraws the other, which stays on.
TEST_F(ChartCommandsTest, IndexFuturesLinesOnlyOnTheFuturesChartAndDeletedOneByOne)
{
    const auto records = charttest::walkRecords(300);
    frmDisplayScreen* shares = open(writeEod("TQD", records), "TQD", "Tarnwick Quarries", 250);
    ASSERT_TRUE(shares);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK).answer(platform::IDOK);
    shares->PlotEMiniOverlay();
    // Argument 2 deletes the XJO line, going by the message; argument 1 below deletes the eMini
    // line.
    shares->DeleteTHOverlays(2);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "The eMini overlay can only be displayed on the\r\nFUT-SPI chart.");
    EXPECT_EQ(box.messages()[0].title, "eMini Overlay Chart");
    EXPECT_EQ(box.messages()[1].text, "There is NO XJO overlay to delete.");
    EXPECT_EQ(box.messages()[1].title, "Delete XJO");

    // Opened under a lower-case symbol, and both overlays still plot.
    frmDisplayScreen* futures = open(writeEod("FUT-SPI", records, "SPI Futures"), "fut-spi", "SPI Futures", 250);
    ASSERT_TRUE(futures);
    futures->PlotEMiniOverlay();
    futures->PlotXJOOverlay();
    const ChartState& s = futures->state();
    ASSERT_TRUE(s.eMiniOverlayDisplayed && s.XJOOverlayDisplayed);
    futures->DeleteTHOverlays(1);
    EXPECT_FALSE(s.eMiniOverlayDisplayed);
    EXPECT_TRUE(s.XJOOverlayDisplayed) << "the other line is drawn again";
}

TEST_F(ChartCommandsTest, ClipboardCopyAndPrintFormCarryTheChartWithItsTitle)
{
    const auto records = charttest::walkRecords(300);
    frmDisplayScreen* window = open(writeEod("TQD", records), "TQD", "Tarnwick Quarries", 250);
    ASSERT_TRUE(window);
    QGuiApplication::clipboard()->clear();
    window->FormCapture();
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());

    std::string title, values;
    ChartWindowHandOffs::PaintChart draw;
    // The hand-off keeps the paint callback, so the test can draw the printed chart into a picture
    // of its own size.
    chartHandOffs().ShowPrintForm = [&](const ChartWindowHandOffs::PaintChart& d, const std::string& t,
                                        const std::string& v) {
        draw = d;
        title = t;
        values = v;
    };
    window->PrintChart();
    EXPECT_EQ(title.rfind("Tarnwick Quarries - TQD (", 0), 0u) << title;
    EXPECT_EQ(title.back(), ')');
    EXPECT_EQ(values.rfind("Last:- O: ", 0), 0u) << values;
    ASSERT_TRUE(draw);
    // The chart the printing window draws stays as it was printed, at any size.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        draw(painter, picture.size());
    }
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white)) << "a white picture";
    // Format_RGB32 stores one 32-bit QRgb per pixel, and a 300-pixel row is 1200 bytes with no
    // padding, so the buffer can be walked as 300 * 200 values.
    EXPECT_GT(std::count_if(reinterpret_cast<const QRgb*>(picture.constBits()),
                            reinterpret_cast<const QRgb*>(picture.constBits()) + 300 * 200,
                            [](QRgb pixel) { return pixel != qRgb(255, 255, 255); }),
              100)
        << "with the chart drawn on it";
}

// "Print Chart" of a chart minimised by its title bar's button previews the
// chart as it is printed restored: every pane at the chart's own size, not
// the blank page of a window with no size. The clipboard copy the same.
TEST_F(ChartCommandsTest, PrintingAMinimisedChartPreviewsTheWholeChart)
{
    frmDisplayScreen* window = open(writeEod("TQD", charttest::walkRecords(300)), "TQD", "Tarnwick Quarries", 250);
    ASSERT_TRUE(window);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_TRUE(frame);
    chartHandOffs().ShowPrintForm = print::DrawChartOnPrintForm;
    // Finds the visible print form among the top-level widgets; a hidden one does not count.
    auto preview = []() -> print::frmPrintChart* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = dynamic_cast<print::frmPrintChart*>(widget); form && form->isVisible())
                return form;
        return nullptr;
    };
    window->PrintChart();
    print::frmPrintChart* form = preview();
    ASSERT_TRUE(form);
    const QImage restored = form->picture();
    snapshot(form, "print-chart-restored");
    window->FormCapture();
    const QImage copied = QGuiApplication::clipboard()->image();

    // Events are processed so the minimise takes effect before the commands run.
    frame->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->isMinimized());
    // The minimised chart must still be the current screen, or the commands would act on a
    // different chart.
    ASSERT_EQ(displayScreens().currentScreen(), window);
    QGuiApplication::clipboard()->clear();
    window->FormCapture();
    EXPECT_EQ(QGuiApplication::clipboard()->image(), copied) << "Copy Chart to Clipboard alike";
    window->PrintChart();
    // The second print reuses the same form instead of opening another.
    ASSERT_EQ(preview(), form);
    snapshot(form, "print-chart-minimised");
    const QImage minimised = form->picture();
    ASSERT_EQ(minimised.size(), restored.size());
    EXPECT_EQ(minimised, restored) << "the same chart as printed restored";
    // Bars and scales in the price pane's half, not a white page.
    const QImage top = minimised.copy(0, 0, minimised.width(), minimised.height() / 2);
    const auto* pixels = reinterpret_cast<const QRgb*>(top.constBits());
    // Over 2000 non-white pixels in the upper half rule out a blank page.
    EXPECT_GT(std::count_if(pixels, pixels + top.width() * top.height(),
                            [](QRgb pixel) { return pixel != qRgb(255, 255, 255); }),
              2000);
    form->close();
}

// The tick library's view of a few days of minute data in one .MIN file.
class FakeTickDays : public TickDaySource {
public:
    std::string GetTICSymbol() const override { return "FUT-SPI"; }
    // Every day asked about is recorded. Listed days return 2 and any other day returns 1, and the
    // step command only moves onto listed days.
    int32_t TestAvailableTICDates(int32_t day) override
    {
        tested.push_back(day);
        return days.count(day) ? 2 : 1;
    }
    bool OpenMINFile(const std::string&) override { return true; }
    // Both bounds dereference the set, so days must be filled before the chart asks for them.
    int32_t FirstDay() const override { return *days.begin(); }
    int32_t LastDay() const override { return *days.rbegin(); }

    std::set<int32_t> days;
    std::vector<int32_t> tested;
};

// The step images move an intraday chart to the neighbouring listed day. Each day's drawn lines
// are saved in an .ACT file and come back with that day, and a step with no day beyond it only
// beeps.
TEST_F(ChartCommandsTest, StepImagesMoveAnIntradayChartByTradingDaysKeepingEachDay)
{
    const int32_t friday = charttest::day(2012, 3, 9);
    const int32_t monday = charttest::day(2012, 3, 12);
    FakeTickDays ticks;
    ticks.days = {charttest::day(2012, 3, 8), friday, monday};
    chartHandOffs().TickDays = [&ticks]() -> TickDaySource* { return &ticks; };
    chartHandOffs().TickDataFolder = [this] { return m_dir.file("Data/TIC"); };
    // Five-minute bars of the asked day from ten o'clock.
    displayScreens().Services.LoadTICChart = [](std::vector<PriceBar>& bars, ChartHeader& header) {
        const double start = header.TickStart;
        const int day = static_cast<int>(std::floor(start));
        for (int i = 1; i <= 60; ++i) {
            const float mid = 4000 + static_cast<float>(day % 7) * 10 + 5 * std::sin(i / 5.0f);
            bars[static_cast<std::size_t>(i)] =
                PriceBar{1, start + (i - 1) * 5.0 / 1440, mid, mid + 2, mid - 2, mid + 1, 100 + i, 0};
        }
        return int32_t(60);
    };

    DataFileRoutines::ResetChartRequest();
    ChartRequestRecord& r = programState().ChartRequest;
    r.Symbol = "FUT-SPI";
    r.Name = "SPI Futures";
    r.Market = "TIC";
    r.DataPath = m_dir.file("Data/TIC/FUT-SPI.MIN");
    r.LoadMode = 3;
    r.IntradayChart = 1;
    r.TickPeriod = 5;
    r.Period = 1;
    // 10.0 / 24 of a day after midnight is ten o'clock; the session ends at sixteen, 16.0 / 24.
    r.TickStart = friday + 10.0 / 24;
    r.TickEnd = friday + 16.0 / 24;
    frmDisplayScreen* window = displayScreens().OpenChartFromRequest();
    ASSERT_TRUE(window);
    ChartState& s = window->state();
    ASSERT_EQ(s.Header.LoadedBars, 60);
    EXPECT_TRUE(window->imgTICChartStep[1]->isVisibleTo(window));

    // A zoomed day is kept whole.
    window->ZoomIn(10, 40);
    ASSERT_GT(s.ZoomedDisplay, 0);
    // Image 1 steps forward and image 0 steps back.
    window->imgTICChartStep_Click(1);
    ASSERT_FALSE(ticks.tested.empty());
    EXPECT_EQ(ticks.tested.front(), monday) << "the weekend is never tested";
    EXPECT_EQ(std::floor(s.Header.TickStart), monday);
    EXPECT_EQ(s.ActiveFileType, 0);
    // Leaving Friday writes its file, named from the symbol, the tick period of 5 and Friday's day
    // number.
    EXPECT_TRUE(platform::fileExists(m_dir.file("TICAutoScroll/FUT-SPI5_" + std::to_string(friday) + ".ACT")));
    snapshot(window->parentWidget(), "tick-step-monday");

    // Monday's line comes back with Monday; Friday had none.
    drawLine(window);
    // The record is cleared so the next step's first tested day can be read from its front.
    ticks.tested.clear();
    window->imgTICChartStep_Click(0);
    EXPECT_EQ(ticks.tested.front(), friday);
    EXPECT_EQ(std::floor(s.Header.TickStart), friday);
    EXPECT_EQ(s.Objects.LineCount, 0);
    // Stepping back clears the zoom, and all 60 bars of the day come into view.
    EXPECT_EQ(s.ZoomedDisplay, 0);
    EXPECT_EQ(s.Header.LastVisibleBar - s.Header.FirstVisibleBar + 1, 60);
    window->imgTICChartStep_Click(1);
    EXPECT_EQ(std::floor(s.Header.TickStart), monday);
    // Monday's saved line is loaded again on returning to Monday.
    EXPECT_EQ(s.Objects.LineCount, 1);

    // No later day: a beep, and Monday stays.
    tqtest::ScriptedMessageBox box;
    // Monday is the last listed day, so this step beeps and the chart does not move.
    window->imgTICChartStep_Click(1);
    EXPECT_GE(box.beeps(), 1);
    EXPECT_EQ(std::floor(s.Header.TickStart), monday);
}

} // namespace
