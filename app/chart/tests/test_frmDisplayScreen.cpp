// The chart window in a plain MDI area: opening charts from the chart
// request, what the user sees of price and volume, the window table when it
// fills up, activation and closing, the layout after a resize and the
// splitter drops.

#include "ChartWindowFixture.h"

#include <platform/files.h>
#include <platform/qt/qtplatform.h>
#include <platform/twips.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>

using namespace chart;

namespace {

// A mouse event as the platform delivers it to a widget.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Fixture for chart windows in an MDI area that adds a resize helper working in twips rather than
// pixels.
class DisplayScreenTest : public charttest::ChartWindowFixture {
protected:
    // The window's inner size in pixels for an available pane height in
    // twips: the sub-window is resized by its frame around the window.
    static void resizeToAvailable(frmDisplayScreen* window, double available, double width = 13500)
    {
        // Each opened chart window sits inside a QMdiSubWindow; the helper stops here if it does
        // not.
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr);
        // Brings the sub-window back from any maximized or minimized state so the explicit resize
        // below takes effect.
        sub->showNormal();
        // Pixel size comes from twips plus the time strip below the panes, and the casts truncate.
        // With the 15 twips per pixel that 13500 twips = 900 pixels implies, and a 480-twip strip
        // as in the layout test, 6000 gives 900 x 432 pixels.
        const QSize inner(static_cast<int>(width / platform::kTwipsPerPixel),
                          static_cast<int>((available + kTimeStripHeight) / platform::kTwipsPerPixel));
        // The sub-window's size minus the window's size is its frame; adding the wanted inner size
        // keeps that frame. The next assert checks the frame stayed the same.
        sub->resize(sub->size() - window->size() + inner);
        ASSERT_EQ(window->size(), inner);
    }
};

TEST_F(DisplayScreenTest, AFileOpensWithItsBarsVolumeAndCaption)
{
    const auto records = charttest::walkRecords(300);
    // Writes 300 records but opens with 250, so only part of the file is loaded.
    const std::string path = writeEod("TQD", records);
    frmDisplayScreen* window = open(path, "TQD", "Tarnwick Quarries", 250);
    ASSERT_NE(window, nullptr);
    snapshot(window->parentWidget(), "window-open");

    const ChartState& s = window->state();
    EXPECT_EQ(s.Header.LoadedBars, 250);
    EXPECT_EQ(s.LoadedRecs, 250);
    // PriceBars holds one more entry than the loaded bars, and index 250 carries the file's last
    // date, so the loaded bars end at the file's last record.
    EXPECT_EQ(s.PriceBars.size(), 251u);
    EXPECT_EQ(s.PriceBars[250].Date, records.back().Date);
    // Layout 2 is the price and volume panes without the indicator pane, as the visibility checks
    // below confirm.
    EXPECT_EQ(s.Header.PaneLayout, 2);
    // The caption is the screen number, the name, " - " and the file path.
    EXPECT_EQ(window->windowTitle().toStdString(), "1 Tarnwick Quarries - " + path);
    EXPECT_EQ(s.LoadedSymbol, "TQD");
    EXPECT_EQ(s.SourceFile, path);
    EXPECT_FALSE(s.BlankCoverShown);
    EXPECT_FALSE(window->PicBlankScreen->isVisible());

    // 250 bars of the default bar chart: one vertical line each in the price
    // pane, one volume line each in the volume pane.
    auto verticals = [](const Layer& layer) {
        // Only lines whose two ends share an x count, so other strokes in the layer don't change
        // the total.
        int n = 0;
        for (const auto& line : charttest::linesOf(layer))
            n += line.from.x() == line.to.x() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(verticals(s.Layers.at(DisplayAreaId::Price, LayerId::Data)), 250);
    EXPECT_EQ(verticals(s.Layers.at(DisplayAreaId::Volume, LayerId::Data)), 250);

    // As the user sees it: bars in the price pane, volume lines and the
    // average line in the volume pane, labelled axes.
    EXPECT_TRUE(window->DisplayArea[DisplayAreaId::Price]->isVisible());
    EXPECT_TRUE(window->DisplayArea[DisplayAreaId::Volume]->isVisible());
    EXPECT_FALSE(window->DisplayArea[DisplayAreaId::Indicator]->isVisible());
    const QColor black(Qt::black);
    // Pixel counts of black in the rendered panes are loose lower bounds, not exact figures.
    EXPECT_GT(charttest::countPaneColour(window, DisplayAreaId::Price, black), 2000);
    EXPECT_GT(charttest::countPaneColour(window, DisplayAreaId::Volume, black), 1000);
    // The multiplier and the average's label, over the bars.
    const auto volumeTexts = charttest::textStrings(s.Layers.at(DisplayAreaId::Volume, LayerId::Data));
    // The volume data layer must hold exactly two texts, the multiplier first and the average's
    // label second.
    ASSERT_EQ(volumeTexts.size(), 2u);
    EXPECT_EQ(volumeTexts[0], QStringLiteral("x1000"));
    EXPECT_TRUE(volumeTexts[1].endsWith(QStringLiteral(" Avg"))) << volumeTexts[1].toStdString();
    // The time axis's last text names the time scale.
    EXPECT_EQ(charttest::textStrings(s.Layers.at(DisplayAreaId::TimeAxis, 0)).back(),
              QStringLiteral("Time Scale - Daily"));
}

TEST_F(DisplayScreenTest, AnEmptyFileIsReportedAndLeavesNoWindow)
{
    const std::string path = writeEod("NIL", {});
    tqtest::ScriptedMessageBox box;
    // One OK answer is scripted for the single error message the failed open raises.
    box.answer(platform::IDOK);
    EXPECT_EQ(open(path, "NIL", "Nothing Ltd", 100), nullptr);
    ASSERT_EQ(box.messages().size(), 1u);
    // The path is padded with spaces to 128 characters, so a 40-character path gets 88 spaces; the
    // expected text assumes a path no longer than 128.
    EXPECT_EQ(box.messages()[0].text,
              "Loading data error, zero records were loaded for file " + path + std::string(128 - path.size(), ' '));
    EXPECT_EQ(box.messages()[0].title, "Open File Error");
    EXPECT_EQ(box.messages()[0].style, platform::MB_Critical);
    EXPECT_EQ(box.beeps(), 1);
    // Lets pending events run before the area and the table are checked for leftovers.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_area.subWindowList().isEmpty());
    EXPECT_EQ(displayScreens().count(), 0);
    // CurrentScreen 0 means no chart window is current.
    EXPECT_EQ(displayScreens().CurrentScreen, 0);
}

TEST_F(DisplayScreenTest, AFullTableReusesWindowsInTurnOnlyWhenTheUserAgrees)
{
    auto& table = displayScreens();
    // The test relies on a 12-window table; the 14 files below are two more than it holds.
    ASSERT_EQ(table.Settings.MaxScreens, 12);
    std::vector<std::string> paths;
    for (int i = 1; i <= 14; ++i) {
        const std::string code = "C" + std::to_string(i);
        paths.push_back(writeEod(code, charttest::walkRecords(40), "Company " + std::to_string(i)));
    }
    for (int i = 1; i <= 12; ++i)
        ASSERT_NE(open(paths[static_cast<std::size_t>(i - 1)], "C" + std::to_string(i), "", 30), nullptr) << i;
    EXPECT_EQ(table.count(), 12);
    EXPECT_EQ(table.DisplayScreen(12)->windowTitle().toStdString(), "12 C12 - " + paths[11]);

    // The thirteenth chart: the user keeps every chart.
    {
        tqtest::ScriptedMessageBox box;
        // Declining the reuse question leaves the table as it was, and window 1 keeps C1.
        box.answer(platform::IDNO);
        EXPECT_EQ(open(paths[12], "C13", "", 30), nullptr);
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].text,
                  ReuseQuestion(12, 1, "1 C1 - " + paths[0]));
        EXPECT_EQ(box.messages()[0].title, kScreensFullTitle);
        EXPECT_EQ(table.count(), 12);
        EXPECT_EQ(table.DisplayScreen(1)->state().LoadedSymbol, "C1");
    }
    // Agreed: window 1 takes the new chart, then window 2 the next.
    {
        tqtest::ScriptedMessageBox box;
        // Two answers are queued, one for each of the two opens that follow.
        box.answer(platform::IDYES).answer(platform::IDYES);
        frmDisplayScreen* first = open(paths[12], "C13", "", 30);
        ASSERT_NE(first, nullptr);
        // Reuse starts at window 1 and the next agreed reuse moves on to window 2.
        EXPECT_EQ(first->screenNumber(), 1);
        EXPECT_EQ(first->windowTitle().toStdString(), "1 C13 - " + paths[12]);
        frmDisplayScreen* second = open(paths[13], "C14", "", 30);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->screenNumber(), 2);
        // Each reuse asks its own question.
        EXPECT_EQ(box.messages().size(), 2u);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(table.count(), 12);
    EXPECT_EQ(m_area.subWindowList().size(), 12);
    // LastReusedScreen records where the reuse turn stands.
    EXPECT_EQ(table.LastReusedScreen, 2);

    // A free slot is taken before any reuse, without a question.
    table.closeScreen(7);
    // After closing, slot 7's Free field reads -1.
    EXPECT_EQ(table.ScreenSlots[7].Free, -1);
    frmDisplayScreen* seventh = open(paths[6], "C7", "", 30);
    ASSERT_NE(seventh, nullptr);
    // The freed number 7 is taken again, without a scripted answer.
    EXPECT_EQ(seventh->screenNumber(), 7);
}

TEST_F(DisplayScreenTest, ActivationAndClosingFollowTheWindowTable)
{
    auto& table = displayScreens();
    std::vector<std::string> calls;
    // Each host hook records its call, so the order of the calls can be compared below.
    table.Host.EnableActiveChartMenus = [&](bool on) { calls.push_back(on ? "menus on" : "menus off"); };
    table.Host.ShowChartMenus = [&](bool on) { calls.push_back(on ? "show" : "hide"); };
    table.Host.ClearToolMode = [&](bool) { calls.push_back("clear tools"); };
    std::vector<int> activated;
    // The table outlives the test: the listener goes with this scope.
    QObject listener;
    QObject::connect(&table, &DisplayScreenTable::screenActivated, &listener,
                     [&](int n) { activated.push_back(n); });

    const std::string path = writeEod("ABC", charttest::walkRecords(60));
    ASSERT_NE(open(path, "ABC", "", 50), nullptr);
    // The simulated instrument keeps the active-chart menus off.
    ASSERT_NE(open(path, "DedUru!", "", 50), nullptr);
    EXPECT_EQ(table.CurrentScreen, 2);
    EXPECT_EQ(calls.back(), "menus off");
    // Opening this symbol sets both the market and the DedUruSymbol field to "ASX".
    EXPECT_EQ(table.DisplayScreen(2)->state().Header.Market, "ASX");
    EXPECT_EQ(table.DisplayScreen(2)->state().DedUruSymbol, "ASX");
    EXPECT_EQ(table.DisplayScreen(2)->windowTitle().toStdString(), "2 DedUru! - " + path);

    calls.clear();
    // Activating the sub-window through the MDI area updates CurrentScreen and emits
    // screenActivated. The tool mode is cleared before the menus are switched on.
    m_area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(table.DisplayScreen(1)->parentWidget()));
    EXPECT_EQ(table.CurrentScreen, 1);
    ASSERT_FALSE(activated.empty());
    EXPECT_EQ(activated.back(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"clear tools", "menus on"}));

    // Closing the current window makes the remaining one current. Closing the last one leaves 0
    // and hides the chart menus.
    table.closeScreen(1);
    EXPECT_EQ(table.CurrentScreen, 2);
    table.closeScreen(2);
    EXPECT_EQ(table.CurrentScreen, 0);
    EXPECT_EQ(calls.back(), "hide");
    EXPECT_EQ(table.FirstOpenDisplayScreen(), 0);
}

TEST_F(DisplayScreenTest, TheSimulatedChartIsNotSavedAsAnActiveChartWhileCurrent)
{
    const std::string path = writeEod("ABC", charttest::walkRecords(60));
    ASSERT_NE(open(path, "ABC", "", 50), nullptr);
    // The same file opened again becomes window 2, the current one.
    frmDisplayScreen* simulated = open(path, "ABC", "", 50);
    ASSERT_NE(simulated, nullptr);
    ASSERT_EQ(displayScreens().CurrentScreen, 2);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    std::string name = m_dir.file("Simulated.ACT");
    int16_t isRec = 0;
    int16_t holdWarning = 0;
    // Window 2 is marked as the simulated chart only for this call and reset at once, since the
    // global is shared with later tests.
    activeChartGlobals().SimChartScreen = 2;
    const SaveOutcome outcome = simulated->activeCharts().SaveActiveChart(name, "#", isRec, holdWarning);
    activeChartGlobals().SimChartScreen = 0;
    EXPECT_EQ(outcome, SaveOutcome::NotSaved);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "A simulated chart cannot be saved as an active chart.");
    EXPECT_EQ(box.messages()[0].title, "Save Active Chart");
    // The refused save writes no file.
    EXPECT_FALSE(platform::fileExists(m_dir.file("Simulated.ACT")));
}

TEST_F(DisplayScreenTest, CaptionsOfUnnamedAndActiveCharts)
{
    ChartHeader header;
    // Trailing spaces on the symbol and path and a blank name are trimmed away; the symbol stands
    // in for the blank name.
    header.Symbol = "XYZ   ";
    header.Name = "   ";
    header.DataPath = "/data/XYZ.EOD  ";
    EXPECT_EQ(ChartCaption(3, header, false), "3 XYZ - /data/XYZ.EOD");
    header.Name = " Xylophones ";
    // For an active chart the caption is the number and the trimmed name, with no path.
    EXPECT_EQ(ChartCaption(3, header, true), "3 Xylophones");
}

TEST_F(DisplayScreenTest, AResizeRedrawsTheScalesOnly)
{
    const std::string path = writeEod("TQD", charttest::walkRecords(300));
    frmDisplayScreen* window = open(path, "TQD", "Tarnwick Quarries", 200);
    ASSERT_NE(window, nullptr);
    ChartState& s = window->state();
    // A mark in the data layers that a re-recording would lose.
    s.Layers.at(DisplayAreaId::Price, LayerId::Data).append({}, std::vector<QPoint>{{1, 1}, {2, 2}});
    s.Layers.at(DisplayAreaId::Volume, LayerId::Data).append({}, std::vector<QPoint>{{1, 1}, {2, 2}});
    const auto priceCommands = s.Layers.at(DisplayAreaId::Price, LayerId::Data).commandCount();
    const auto volumeCommands = s.Layers.at(DisplayAreaId::Volume, LayerId::Data).commandCount();
    // The price scales are cleared, so a non-empty layer after the resize shows they were redrawn.
    s.Layers.at(DisplayAreaId::Price, LayerId::Scales).clear();

    resizeToAvailable(window, 6000);
    snapshot(window, "window-6000");
    const PaneArrangement& a = window->arrangement();
    // In twips, price pane 4740, a 60-twip splitter, then volume 1200 from 4800, ending at 6000.
    // At 15 twips per pixel this gives 316, 320 and 80 pixels.
    EXPECT_EQ(a.Panes[0], (TwipsRect{0, 0, 13500, 4740}));
    EXPECT_EQ(a.Splitters[0].Top, 4740);
    EXPECT_EQ(a.Panes[3], (TwipsRect{0, 4800, 13500, 1200}));
    EXPECT_EQ(a.TimeStrip, (TwipsRect{0, 6000, 13500, 480}));
    EXPECT_EQ(window->DisplayArea[0]->geometry(), QRect(0, 0, 900, 316));
    EXPECT_EQ(window->DragBar[0]->geometry().top(), 316);
    EXPECT_EQ(window->DisplayArea[3]->geometry(), QRect(0, 320, 900, 80));

    EXPECT_EQ(s.Layers.at(DisplayAreaId::Price, LayerId::Data).commandCount(), priceCommands);
    EXPECT_EQ(s.Layers.at(DisplayAreaId::Volume, LayerId::Data).commandCount(), volumeCommands);
    EXPECT_FALSE(s.Layers.at(DisplayAreaId::Price, LayerId::Scales).empty()) << "the price scale is drawn anew";

    // The lights sit at the right of the time strip, Memo last.
    EXPECT_EQ(window->LabMemo->x() + window->LabMemo->width(), 900 - 19);
    EXPECT_LT(window->imgDiv->x(), window->imgAlarm->x());
}

TEST_F(DisplayScreenTest, SplitterDropsFollowTheLayout)
{
    const std::string path = writeEod("TQD", charttest::walkRecords(300));
    frmDisplayScreen* window = open(path, "TQD", "Tarnwick Quarries", 200);
    ASSERT_NE(window, nullptr);
    resizeToAvailable(window, 6000);
    ChartState& s = window->state();

    // Dragging splitter 0 with the mouse onto the price pane, 3000 twips down.
    SplitterBar* bar = window->DragBar[0];
    // Hover, then press near the top of the bar, as a user grabs it.
    sendMouse(bar, QEvent::MouseMove, QPoint(450, 2), Qt::NoButton);
    sendMouse(bar, QEvent::MouseButtonPress, QPoint(450, 2), Qt::LeftButton);
    // The drop point is given in window coordinates and mapped into the bar, since events go to
    // the bar: 200 pixels down, or 3000 twips.
    const QPoint target = bar->mapFrom(window, QPoint(450, 200));
    sendMouse(bar, QEvent::MouseMove, target, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, target, Qt::NoButton);
    EXPECT_EQ(s.DraggedSplitter, 0);
    EXPECT_EQ(window->arrangement().Panes[0].Height, 3000);
    // The price pane takes 3000 twips, the 60-twip splitter follows, and the volume pane keeps the
    // remaining 2940 from 3060. That is 204 and 196 pixels.
    EXPECT_EQ(window->arrangement().Panes[3], (TwipsRect{0, 3060, 13500, 2940}));
    // The stored shares, 0.51 and 0.49, add up to one.
    EXPECT_FLOAT_EQ(s.PaneShares[0], 0.51f);
    EXPECT_FLOAT_EQ(s.PaneShares[3], 0.49f);
    EXPECT_EQ(window->DisplayArea[3]->geometry(), QRect(0, 204, 900, 196));

    // Layout 6: splitter 0 dropped on the histogram pane is ignored.
    s.Header.PaneLayout = 6;
    // Four shares are set for layout 6 and laid out before the drop, so "before" reflects them.
    s.PaneShares = {0.5f, 0.2f, 0.15f, 0.15f};
    window->ArrangeDisplayAreas();
    const PaneArrangement before = window->arrangement();
    // Starts splitter 0's drag through the handler, as the mouse path above did.
    window->DragBar_MouseMove(0);
    // The drop lands on the histogram pane and must change neither panes, splitters nor shares.
    window->HandleDisplayAreaDrop(DisplayAreaId::Histogram, 100, 300);
    EXPECT_EQ(window->arrangement().Panes, before.Panes);
    EXPECT_EQ(window->arrangement().Splitters, before.Splitters);
    EXPECT_EQ(s.PaneShares, (PaneShareArray{0.5f, 0.2f, 0.15f, 0.15f}));

    // A panel-width drag dropped on the price pane at half the width asks
    // for 0.5 and gets the smallest share the panel allows.
    s.PanelWidthDragging = true;
    // 6750 is half of the 13500-twip width.
    window->HandleDisplayAreaDrop(DisplayAreaId::Price, 6750, 100);
    // The drop ends the panel-width drag and shows the vertical display area.
    EXPECT_FALSE(s.PanelWidthDragging);
    EXPECT_FLOAT_EQ(s.ChartWidthShare, displayScreens().MinChartWidthShare);
    EXPECT_TRUE(window->VertDisplayArea->isVisible());
}

} // namespace

namespace {

TEST_F(DisplayScreenTest, IndicatorsOpenTheirPaneAndCloseItAgain)
{
    // Resets the indicator settings before the edits below, so earlier tests leave no trace.
    FactorySettings::DefaultIndicatorSettings(0);
    auto& records = settingsStore().Indicators;
    records[6].Value1 = 21;
    records[6].Value2 = 1;
    // Display areas are set for indicators 10, 7 and 1 before they are set up.
    records[10].DisplayArea = 0;
    records[7].DisplayArea = 1;
    records[1].DisplayArea = 1;
    const std::string path = writeEod("TQD", charttest::walkRecords(300));
    frmDisplayScreen* window = open(path, "TQD", "Tarnwick Quarries", 250);
    ASSERT_NE(window, nullptr);
    for (int16_t id : {6, 10, 7, 1, 23})
        window->SetupIndicator(id);
    snapshot(window->parentWidget(), "window-indicators");

    const ChartState& s = window->state();
    EXPECT_EQ(s.Header.PaneLayout, 5);
    EXPECT_TRUE(window->DisplayArea[DisplayAreaId::Indicator]->isVisible());
    EXPECT_TRUE(window->DragBar[1]->isVisible());
    EXPECT_EQ(DisplayedIndicators(s).front(), "E_Moving Average 21 Period, 0 HShift");

    // The indicator pane's close button takes its indicators with it.
    QLabel* close = window->btnCloseDisplay[DisplayAreaId::Indicator];
    // A press and a release on the close label, as a click delivers them.
    sendMouse(close, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    sendMouse(close, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::NoButton);
    // Closing the pane returns the chart to layout 2 and hides the second splitter.
    EXPECT_EQ(s.Header.PaneLayout, 2);
    EXPECT_FALSE(window->DisplayArea[DisplayAreaId::Indicator]->isVisible());
    EXPECT_FALSE(window->DragBar[1]->isVisible());
    EXPECT_EQ(DisplayedIndicators(s).size(), 3u) << "the average, the bands and the volume average stay";
}

} // namespace
