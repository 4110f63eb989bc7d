// The main window's chart context menu, command item, history button, menu
// state and the commands on the current chart.

#include "ShellFixture.h"

#include <shell/ChartContextMenu.h>
#include <shell/ChartTabs.h>
#include <shell/CommandItem.h>
#include <shell/MenuState.h>
#include <shell/StartUp.h>
#include <shell/mdiMainStartup.h>

#include <chart/commands/ChartWindowCommands.h>
#include <chart/overlays/OverlayChart.h>
#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDataWindow.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>
#include <common/DataFolders.h>

#include <watch/AlarmStore.h>
#include <watch/FrmFloatStyleSheets.h>
#include <watch/frmQuickView.h>
#include <watch/frmSelectStocks.h>

#include <scan/frmScanMarket.h>

#include <QTimer>
#include <watch/frmAlarmMngr.h>

#include <chart/files/StyleSheets.h>

#include <signals/TradeLists.h>

#include <tradeplanner/TradePlanner.h>

#include <PlannerReach.h>

#include <platform/db/schema.h>
#include <platform/files.h>
#include <platform/paths.h>

#include <QCoreApplication>
#include <QEvent>
#include <chart/windows/frmDisplayScreen.h>

#include <platform/ini.h>
#include <platform/msgbox.h>
#include <platform/testing/shots.h>
#include <platform/text.h>
#include <platform/qt/ddeitem.h>
#include <platform/testing/userinput.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <sys/stat.h>

namespace {

TEST(CommandItem, SplitsACommandIntoAtMostSixFields)
{
    const struct {
        std::string command;
        int count;
        std::vector<std::string> fields;
    } rows[] = {
        {"1,C:\\Portfolios\\Main.TWP", 2, {"1", "C:\\Portfolios\\Main.TWP"}},
        {"", 1, {""}},
        {"a,", 1, {"a"}},
        {"a,,b", 3, {"a", ",", "b"}},
        {"1,2,3,4,5,6,7,8", 6, {"1", "2", "3", "4", "5", "6"}},
    };
    for (const auto& row : rows) {
        CommandItem::Fields fields;
        EXPECT_EQ(CommandItem::SplitDDECommand(row.command, fields), row.count) << row.command;
        for (std::size_t i = 0; i < row.fields.size(); ++i)
            EXPECT_EQ(fields[i], row.fields[i]) << row.command << " field " << i;
    }
    // Fields beyond a shorter command keep the earlier command's texts.
    CommandItem::Fields fields;
    CommandItem::SplitDDECommand("a,b,c,d", fields);
    CommandItem::SplitDDECommand("x,y", fields);
    EXPECT_EQ(fields, (CommandItem::Fields{"x", "y", "c", "d", "", ""}));

    CommandItem::SplitDDECommand(std::string("1, /p/Main.twp \0junk", 20), fields);
    EXPECT_EQ(CommandItem::PortfolioName(fields), "/p/Main.twp");
    for (auto [period, code] : {std::pair{1.0f, 0}, {5.0f, 1}, {21.25f, 2}, {0.0f, 2}})
        EXPECT_EQ(CommandItem::HistoryPeriodCode(period), code) << period;
}

TEST(ChartContextMenu, PopsUpOnlyForTheRightButtonOnAPaneWithNothingArmed)
{
    using ChartContextMenu::PopsUp;
    EXPECT_TRUE(PopsUp(0, 2, 0, false, false));
    EXPECT_TRUE(PopsUp(3, 2, ChartContextMenu::kDataCrosshairTool, false, false));
    EXPECT_FALSE(PopsUp(0, 1, 0, false, false)); // left button
    EXPECT_FALSE(PopsUp(4, 2, 0, false, false)); // time strip
    EXPECT_FALSE(PopsUp(0, 2, 1, false, false)); // trend line armed
    EXPECT_FALSE(PopsUp(0, 2, 0, true, false));
    EXPECT_FALSE(PopsUp(0, 2, 0, false, true));

    EXPECT_TRUE(ChartContextMenu::IsMinuteFile("/data/tic/bhp.min"));
    EXPECT_FALSE(ChartContextMenu::IsMinuteFile("/data/asx/BHP.EOD"));
}

TEST(ChartTabs, EveryChartKeepsATabUpToMaxScreens)
{
    EXPECT_EQ(ChartTabs::TabWidthFor(700, 12), 52);
    EXPECT_EQ(ChartTabs::TabWidthFor(624, 16), 39);
    EXPECT_EQ(ChartTabs::TabWidthFor(10, 16), 1);
    // The sixteenth narrow tab is found where it is drawn.
    EXPECT_EQ(ChartTabs::TabAt(15 * 39, 39), 16);
    EXPECT_EQ(ChartTabs::TabAt(16 * 39 - 1, 39), 16);
}

class ChartCommandsTest : public StartedShellFixture {
protected:
    ChartCommandsTest()
    {
        window().RunDataManager = [this](std::string& parameter) { m_dataManager.push_back(parameter); };
    }
    ~ChartCommandsTest() override
    {
        chart::storedOverlay() = chart::StoredOverlay{};
        // The alarm database a test opened lies in its own install folder,
        // gone with it: a later test opens its own.
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    }

    frmDisplayScreen* open(const std::string& code)
    {
        requestDaily(code, 100);
        openWithoutDialog();
        return chart::displayScreens().currentScreen();
    }

    bool enabled(const std::string& name) { return window().commands().isEnabled(name); }
    // The install's alarm database, made when missing.
    bool makeAlarmDatabase()
    {
        const std::string alarms = install("Common/TQAlarm.mdb");
        if (platform::fileExists(alarms))
            return true;
        platform::paths::createFolders(install("Common"));
        return static_cast<bool>(platform::db::createDatabase(alarms, DataBaseDef::AlarmSchema(), ""));
    }
    QMenu* contextMenu() { return window().topMenu("MMFloat"); }
    // The fixture's folder table has ASX in the data folder's top; its chart
    // files lie in ASX below it. Makes ASX's folder the one of the chart's
    // file, where the alarms mark it.
    static bool asxFolderHolds(const frmDisplayScreen* chartWindow)
    {
        const int16_t asx = DataFileRoutines::FindDataFolderIndex("ASX");
        if (asx <= 0)
            return false;
        programState().DataFolders.Rows[static_cast<std::size_t>(asx)].Path =
            platform::paths::parent(chartWindow->state().LoadedFile);
        return true;
    }

    static void release(QWidget* pane, Qt::MouseButton button)
    {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(40, 30), pane->mapToGlobal(QPointF(40, 30)), button,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &event);
    }
    static void press(QWidget* pane, Qt::MouseButton button)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(40, 30), pane->mapToGlobal(QPointF(40, 30)), button,
                          button, Qt::NoModifier);
        QApplication::sendEvent(pane, &event);
    }

    // Lets the socket's events run until done holds (at most about five
    // seconds).
    static void waitUntil(const std::function<bool()>& done)
    {
        for (int turn = 0; turn < 1000 && !done(); ++turn)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }

    std::vector<std::string> m_dataManager;
};

TEST_F(ChartCommandsTest, RightButtonOnAChartPopsTheContextMenu)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen* chart = open("BHP");
    ASSERT_NE(chart, nullptr);
    EXPECT_FALSE(contextMenu()->menuAction()->isVisible()); // never on the menu bar
    auto* price = chart->DisplayArea[0];

    release(price, Qt::LeftButton);
    EXPECT_FALSE(contextMenu()->isVisible());
    programState().ToolMode = 1; // a trend line is armed
    release(price, Qt::RightButton);
    EXPECT_FALSE(contextMenu()->isVisible());
    programState().ToolMode = 0;
    release(price, Qt::RightButton);
    ASSERT_TRUE(contextMenu()->isVisible());
    EXPECT_TRUE(enabled("MnuFloat(6)"));  // save as active chart
    EXPECT_TRUE(enabled("MnuFloat(19)")); // configuration options
    EXPECT_TRUE(enabled("MnuFloat(7)"));  // the style-sheet picker
    tqtest::keepShot(*contextMenu(), "context-menu.png");
    tqtest::keepShot(window(), "main-window-context.png");
    contextMenu()->hide();

    // While "Zoom In" is armed the right button pops nothing; a click of the
    // left button ends the zoom, and the menu comes back.
    window().mnuViewZoomIn_Click();
    EXPECT_TRUE(chart->zoomArmed());
    release(price, Qt::RightButton);
    EXPECT_FALSE(contextMenu()->isVisible());
    press(price, Qt::LeftButton);
    release(price, Qt::LeftButton);
    release(price, Qt::RightButton);
    EXPECT_TRUE(contextMenu()->isVisible());
    EXPECT_EQ(programState().ToolMode, 0);
    contextMenu()->hide();
}

TEST_F(ChartCommandsTest, CopyAndPasteOfData)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen* nab = open("NAB");
    frmDisplayScreen* bhp = open("BHP");
    ASSERT_NE(nab, nullptr);
    ASSERT_NE(bhp, nullptr);
    // The files as named on disk: here the case is part of a name.
    const std::string bhpFile = bhp->state().LoadedFile;
    const std::string nabFile = nab->state().LoadedFile;
    tqtest::ScriptedMessageBox box;

    // Paste without a copy.
    box.answer(platform::IDOK);
    window().MnuFloat_Click(25);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "A copy file has not been selected.");
    EXPECT_EQ(box.messages()[0].title, "Copy Error");
    EXPECT_FALSE(enabled("MnuFloat(25)"));

    // Copy, then paste into the same chart: refused, the copy stays chosen.
    box.clear();
    window().MnuFloat_Click(24);
    EXPECT_EQ(window().CopySourceFile, bhpFile);
    EXPECT_TRUE(enabled("MnuFloat(25)"));
    box.answer(platform::IDOK);
    window().MnuFloat_Click(25);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "A file can not be copied to itself.");
    EXPECT_TRUE(enabled("MnuFloat(25)"));

    // Into the other chart: the two files hold the same days, so every
    // record is copied.
    box.clear();
    chart::displayScreens().CurrentScreen = nab->screenNumber();
    box.answer(platform::IDYES).answer(platform::IDOK);
    window().MnuFloat_Click(25);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text, "About to copy the data from " + bhpFile + " to " + nabFile + " Continue?");
    EXPECT_EQ(box.messages()[0].title, "Copy Data");
    EXPECT_EQ(box.messages()[1].text, "300 records have been copied.");
    EXPECT_EQ(box.messages()[1].title, "Copy Successful");
    EXPECT_TRUE(window().CopySourceFile.empty());
    EXPECT_FALSE(enabled("MnuFloat(25)"));

    // A copy outside the target's dates copies nothing: that is a failure.
    const auto late = tqmain::fixture::weekdayRecords(39400, 20);
    const std::string lateFile =
        write("Data/ASX/LATE.EOD", tqmain::fixture::fileBytes(tqmain::fixture::headerFor(late, "LATE"), late));
    window().CopySourceFile = platform::text::upper(lateFile);
    window().PasteItemEnabled = true;
    box.clear();
    box.answer(platform::IDYES).answer(platform::IDOK).answer(platform::IDOK);
    window().MnuFloat_Click(25);
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[1].title, "Copy and Paste Error");
    EXPECT_EQ(box.messages()[2].text, "No records have been copied from " + platform::text::upper(lateFile) + " to " +
                                          nabFile + ".");
    EXPECT_EQ(box.messages()[2].title, "Copy Error");

    // Declining the question forgets the copy as well.
    window().MnuFloat_Click(24);
    chart::displayScreens().CurrentScreen = bhp->screenNumber();
    box.clear();
    box.answer(platform::IDNO);
    window().MnuFloat_Click(25);
    EXPECT_EQ(box.messages().size(), 1u);
    EXPECT_TRUE(window().CopySourceFile.empty());
    EXPECT_FALSE(enabled("MnuFloat(25)"));
}

TEST_F(ChartCommandsTest, EditDataFileAndOverlayEntries)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen* chart = open("BHP");
    ASSERT_NE(chart, nullptr);
    window().MnuFloat_Click(23);
    ASSERT_EQ(m_dataManager.size(), 1u);
    EXPECT_EQ(m_dataManager[0], "2," + chart->state().LoadedFile);

    tqtest::ScriptedMessageBox box;
    chart->state().LoadedFile = "/data/TIC/bhp.Min";
    box.answer(platform::IDOK);
    window().MnuFloat_Click(23);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "TIC data can not be edited.");
    EXPECT_EQ(box.messages()[0].title, "Function not allowed");
    EXPECT_EQ(m_dataManager.size(), 1u);

    // Without a stored overlay both entries say so; only plotting also
    // disables the overlay items.
    window().EnableChartTools(true, true, true);
    box.clear();
    box.answer(platform::IDOK).answer(platform::IDOK);
    window().MnuFloat_Click(11);
    EXPECT_TRUE(enabled("MnuFloat(12)"));
    window().MnuFloat_Click(10);
    ASSERT_EQ(box.messages().size(), 2u);
    for (const auto& message : box.messages()) {
        EXPECT_EQ(message.text, "No overlayed data has been stored. See the 'Charting' menu to store overlay data.");
        EXPECT_EQ(message.title, "No Overlay Data");
    }
    EXPECT_FALSE(enabled("MnuFloat(11)"));
    EXPECT_FALSE(enabled("MnuFloat(12)"));
    EXPECT_FALSE(window().menuState().chartPlotOverlay);
}

TEST_F(ChartCommandsTest, ChartToolsSetTheOverlayItems)
{
    ASSERT_TRUE(m_started.ok);
    window().ShowChartMenus(true);
    QAction* plot = window().commands().action("MnuFloat(10)");
    plot->setText("Overlay:- BHP");
    const struct {
        bool enabled, allowed, plotted;
        bool plot, comparative, remove;
    } rows[] = {
        {true, false, false, false, false, false},
        {true, true, true, true, true, true},
        {false, true, true, false, true, true}, // the plot item follows the tools, the others the overlay
    };
    for (const auto& row : rows) {
        window().EnableChartTools(row.enabled, row.allowed, row.plotted);
        EXPECT_EQ(enabled("MnuFloat(10)"), row.plot);
        EXPECT_EQ(enabled("MnuFloat(11)"), row.comparative);
        EXPECT_EQ(enabled("MnuFloat(12)"), row.remove);
        EXPECT_EQ(window().picToolBar2->isEnabled(), row.enabled);
    }
    EXPECT_EQ(plot->text(), "Plot Overlay Chart");

    // The simulated chart: nothing that passes it on.
    window().EnableActiveChartMenus(false);
    for (const char* name : {"MnuFloat(0)", "MnuFloat(3)", "MnuFloat(6)", "mnuPortAddShare"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(window().menuState().chartFileItems); // printing and capture stay offered

    // Zooming: the later call wins.
    window().chartCalls.ZoomOut = [](frmDisplayScreen&) {};
    window().EnableChartTools(true, false, false);
    window().EnableZoomTools(false);
    EXPECT_FALSE(enabled("mnuViewZoomIn"));
    window().EnableZoomTools(true);
    EXPECT_TRUE(enabled("mnuViewZoomIn"));

    // Ending a tool unticks the tool items and disarms every window.
    programState().ToolMode = 4;
    programState().SelectMode = 2;
    window().ClearToolMode(false);
    EXPECT_EQ(programState().ToolMode, 0);
    EXPECT_EQ(programState().SelectMode, 0);
}

TEST_F(ChartCommandsTest, CommandsOnTheCurrentChart)
{
    ASSERT_TRUE(m_started.ok);
    tqtest::ScriptedMessageBox box;
    // With no chart: "Add Active Share" says so; print does nothing.
    box.answer(platform::IDOK);
    window().commands().trigger("mnuFilePrintChart");
    window().mnuPortAddShare_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "No active chart has been selected.");
    EXPECT_EQ(box.messages()[0].title, "Active Chart Not Available");

    frmDisplayScreen* chart = open("BHP");
    ASSERT_NE(chart, nullptr);
    box.clear();
    box.answer(platform::IDOK);
    window().mnuPortAddShare_Click();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].title, "No Portfolio Available");
    EXPECT_EQ(box.messages()[0].text.substr(0, 59), "A portfolio must be opened before a share can be added dire");

    // The chart-type items reach the chart window itself.
    ASSERT_TRUE(enabled("mnuChartType(3)"));
    EXPECT_TRUE(window().commands().trigger("mnuChartType(3)"));
    EXPECT_EQ(chart->state().Header.ChartType, 3);
    EXPECT_EQ(programState().DefaultChartType, 3);
    // "Display Data...." opens the data window on the chart's default bar
    // and closes it again.
    window().mnuViewDiplayData_Click();
    ASSERT_NE(frmDataWindow::instance(false), nullptr);
    EXPECT_GT(frmDataWindow::instance(false)->rowCount(), 0);
    window().mnuViewDiplayData_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmDataWindow::instance(false), nullptr);
    // A side of the chart window not built offers no command.
    window().chartCalls.SetChartType = nullptr;
    window().RefreshMenus();
    EXPECT_FALSE(enabled("mnuChartType(3)"));

    // Zoom in asks about a shown overlay first; No leaves the tool alone.
    bool keepOverlay = true;
    window().chartCalls.CheckOverlayStatus = [&](frmDisplayScreen&) { return !keepOverlay; };
    window().mnuViewZoomIn_Click();
    EXPECT_EQ(programState().ToolMode, 0);
    keepOverlay = false;
    window().mnuViewZoomIn_Click();
    EXPECT_EQ(programState().ToolMode, 4);
}

TEST_F(ChartCommandsTest, TheCommandItemOpensAPortfolioAndMaximises)
{
    ASSERT_TRUE(m_started.ok);
    ASSERT_TRUE(window().commandItemListening());
    std::vector<std::string> calls;
    bool portfolioOpen = true;
    window().portfolioWindow.IsOpen = [&] { return portfolioOpen; };
    window().portfolioWindow.Unload = [&] {
        calls.push_back("unload");
        portfolioOpen = false;
    };
    window().portfolioWindow.Show = [&] { calls.push_back("show " + programState().CurrentPortfolioFile); };
    window().showNormal();

    const std::string portfolio = install("Portfolios/Main.twp");
    ASSERT_TRUE(platform::qt::pokeDdeItem("TQ-Tarnwick", "DDE_Interface", "1," + portfolio));
    waitUntil([&] { return !calls.empty() && calls.back() != "unload"; });
    EXPECT_EQ(calls, (std::vector<std::string>{"unload", "show " + portfolio}));
    EXPECT_EQ(window().DDE_Interface->text(), "");
    EXPECT_TRUE(window().isMaximized());

    // Any other command only maximises and stays in the caption.
    calls.clear();
    window().showNormal();
    ASSERT_TRUE(platform::qt::pokeDdeItem("TQ-Tarnwick", "DDE_Interface", "2,x"));
    waitUntil([&] { return window().DDE_Interface->text() == "2,x"; });
    EXPECT_TRUE(window().isMaximized());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(programState().CurrentPortfolioFile, portfolio);
    ASSERT_TRUE(platform::qt::pokeDdeItem("TQ-Tarnwick", "DDE_Interface", "1,  "));
    waitUntil([&] { return window().DDE_Interface->text() == "1,  "; });
    EXPECT_TRUE(calls.empty());
}

TEST_F(ChartCommandsTest, TheHistoryButtonOpensTheFullHistoryOfTheChart)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen* chart = open("BHP");
    ASSERT_NE(chart, nullptr);
    const int history = mdiMainStartup::kHistoryWindow;
    window().imgHistory_Click();
    EXPECT_TRUE(window().WindowOpenFlags[history]);
    const QString title = QString::fromStdString("Full History Chart for " + chart->state().LoadedFile + " - DAILY");
    const auto windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [&](const QWidget* w) { return w->windowTitle() == title; }))
        << "the file named as it is on disk";
    // The right button closes it and forgets its place.
    window().WindowPositions[history] = {300, 200};
    window().imgHistory_MouseDown(Qt::RightButton);
    window().imgHistory_MouseUp();
    EXPECT_FALSE(window().WindowOpenFlags[history]);
    EXPECT_EQ(window().WindowPositions[history], (std::array<int32_t, 2>{0, 0}));

    chart->state().LoadedFile = "/data/TIC/BHP.MIN"; // minute data has no full history
    window().imgHistory_Click();
    EXPECT_FALSE(window().WindowOpenFlags[history]);
}

} // namespace

TEST_F(ChartCommandsTest, TheAlarmManagerOpensFromItsMenuAndTheChartMenuAndItsOkLightsTheLamps)
{
    ASSERT_TRUE(m_started.ok);
    ASSERT_TRUE(makeAlarmDatabase());
    frmDisplayScreen* bhp = open("BHP");
    frmDisplayScreen* cba = open("CBA");
    ASSERT_TRUE(bhp && cba);
    Alarms::AlarmRecord alarm;
    alarm.Symbol = "BHP";
    alarm.Market = "ASX";
    alarm.AlarmType = 1;
    alarm.AlarmValue1 = alarm.AlarmResult1 = 100;
    ASSERT_TRUE(Alarms::AddAlarm(alarm));
    cba->SwitchAlarmLight(true);

    EXPECT_TRUE(enabled("mnuMktAlarmView"));
    EXPECT_TRUE(enabled("MnuFloat(1)")) << "the chart menu's \"Show Alarm Manager....\"";
    window().MnuFloat_Click(1);
    frmAlarmMngr* manager = frmAlarmMngr::openWindow();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(window().WindowOpenFlags[mdiMainStartup::kAlarmManagerWindow]);
    window().ShowMktAlarms();
    EXPECT_EQ(frmAlarmMngr::openWindow(), manager) << "one alarm manager at a time";
    EXPECT_EQ(manager->alarmCount(), 1);
    tqtest::keepShot(*manager, "alarm-manager-from-menu.png");

    manager->btnOK_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bhp->labAlarm->isEnabled());
    EXPECT_FALSE(cba->labAlarm->isEnabled());
    EXPECT_EQ(frmAlarmMngr::openWindow(), nullptr);
    EXPECT_FALSE(window().WindowOpenFlags[mdiMainStartup::kAlarmManagerWindow]);
}

// The trade planner opened from its tool-bar toggle in the main window of
// 1100 by 760 pixels, and in the same chart window made short: every kind,
// box and button can be reached, and the page's last row, Plot Trade and
// Add to Alarm Manager, works for a click.
TEST_F(ChartCommandsTest, TheTradePlannerCanBeWorkedWholeInTheMainWindow)
{
    namespace user = tqtest::userinput;
    ASSERT_TRUE(m_started.ok);
    ASSERT_TRUE(makeAlarmDatabase());
    restoreLarger();
    frmDisplayScreen* chartWindow = open("BHP");
    ASSERT_NE(chartWindow, nullptr);
    ASSERT_TRUE(asxFolderHolds(chartWindow));
    user::click(window().imgToggle[4]); // "Show/Hide Trade Planner"
    // The test platform makes every window it shows the active one, the
    // toggle's tip too, which a desktop shows without activating it.
    QApplication::setActiveWindow(&window());
    auto* panel = dynamic_cast<tradeplanner::frmChartInfo*>(chartWindow->informationPanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->currentPage(), 3);
    tradeplanner::frmTradePlanner& p = *panel->planner;
    auto* sub = qobject_cast<QMdiSubWindow*>(chartWindow->parentWidget());
    ASSERT_NE(sub, nullptr);

    const char* const shots[] = {"trade-planner-main-window.png", "trade-planner-short-chart-window.png"};
    for (const char* shot : shots) {
        SCOPED_TRACE(shot);
        if (shot == shots[1]) {
            sub->showNormal();
            sub->resize(sub->width(), 380);
            QApplication::sendPostedEvents();
            ASSERT_TRUE(panel->isVisible());
        }
        for (QRadioButton* kind : p.optTradeUsing)
            EXPECT_TRUE(plannertest::reachable(*panel, kind));
        if (p.twoStep()) {
            ASSERT_TRUE(plannertest::reachable(*panel, p.btnNext));
            user::click(p.btnNext);
        }
        const auto enter = [&](QLineEdit* box, const QString& figure) {
            ASSERT_TRUE(plannertest::reachable(*panel, box));
            user::click(box);
            QTest::keyClicks(box, figure);
        };
        // A plan of its own each time: plotted again, the same lines would
        // not be drawn twice.
        const ChartHeader& h = chartWindow->state().Header;
        const double step = shot == shots[0] ? 0.1 : 0.2;
        enter(p.txtPrice[0], QString::number((h.ScaleBottom + h.ScaleTop) / 200 + step, 'f', 2));
        enter(p.txtPrice[1], QString::number(h.ScaleTop / 100 - step, 'f', 2));
        enter(p.txtPrice[2], QString::number(h.ScaleBottom / 100 + step, 'f', 2));
        enter(p.txtTrade[0], QStringLiteral("100"));
        for (QWidget* control : std::initializer_list<QWidget*>{p.txtTrade[2], p.txtTrade[6], p.btnTPDate, p.btnOpenTP,
                                                                p.btnSaveTP, p.BtnPrintTP, p.btnReset})
            EXPECT_TRUE(plannertest::reachable(*panel, control));
        ASSERT_TRUE(plannertest::reachable(*panel, p.btnCalculate));
        user::click(p.btnCalculate);
        shoot(*panel, shot);

        const int lines = chartWindow->state().Objects.LineCount;
        ASSERT_TRUE(plannertest::reachable(*panel, p.btnPlot));
        user::click(p.btnPlot);
        EXPECT_EQ(chartWindow->state().Objects.LineCount, lines + 3);
        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        ASSERT_TRUE(plannertest::reachable(*panel, p.btnAddAlarm));
        user::click(p.btnAddAlarm);
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].title, "Trade Planner");
        EXPECT_EQ(messages.messages()[0].text, "Your trade plan has been added to the Alarm Manager.");
        if (p.twoStep()) {
            ASSERT_TRUE(plannertest::reachable(*panel, p.btnBack));
            user::click(p.btnBack);
        }
    }
    auto alarms = Alarms::AlarmsOf("BHP", "ASX");
    EXPECT_TRUE(alarms && alarms->size() == 4u);
    Alarms::CloseStore();
}

// The chart menu's "Add to Watch List" on a chart whose price file is
// marked read-only and holds no alarm flag: nothing is stored, the file
// keeps every byte, and the message names it.
TEST_F(ChartCommandsTest, AddingAReadOnlyPriceFileToTheWatchListIsRefused)
{
    ASSERT_TRUE(m_started.ok);
    ASSERT_TRUE(makeAlarmDatabase());
    frmDisplayScreen* bhp = open("BHP");
    ASSERT_NE(bhp, nullptr);
    ASSERT_TRUE(asxFolderHolds(bhp));
    const std::string file = Alarms::AlarmDataFile("BHP", "ASX");
    ASSERT_EQ(file, bhp->state().LoadedFile);
    ::chmod(file.c_str(), 0444);
    const auto before = platform::readFile(file);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    release(bhp->DisplayArea[0], Qt::RightButton);
    ASSERT_TRUE(contextMenu()->isVisible());
    QAction* add = window().commands().action("MnuFloat(0)");
    ASSERT_TRUE(add && add->isEnabled());
    QTest::mouseClick(contextMenu(), Qt::LeftButton, {}, contextMenu()->actionGeometry(add).center());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Error adding " + file + " to the watch list: the file is read-only.");
    EXPECT_EQ(box.messages()[0].title, "Price Error in File");
    EXPECT_EQ(platform::readFile(file), before);
    auto stored = Alarms::AlarmsOf("BHP", "ASX");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->empty());
    EXPECT_FALSE(bhp->labAlarm->isEnabled());
    ::chmod(file.c_str(), 0644);
}

TEST_F(ChartCommandsTest, TradingStatisticsNeedMarkedEntriesAndShowTheChartsTrades)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen* chart = open("BHP");
    ASSERT_NE(chart, nullptr);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    ASSERT_TRUE(window().commands().trigger("mnuToolArrowStats"));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "No entry positions have been marked.");
    EXPECT_EQ(box.messages()[0].title, "Trading Arrows Missing");
    box.answer(platform::IDOK);
    window().ShowTradingStats(0);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[1].text, "No trading positions have been displayed with this optimisation value.");
    EXPECT_EQ(box.messages()[1].title, "No Trades");

    const auto saved = chart::chartHandOffs().ShowTradeStats;
    std::vector<TradingSignals::TradeStatsShown> shown;
    chart::chartHandOffs().ShowTradeStats = [&](const TradingSignals::TradeStatsShown& values) {
        shown.push_back(values);
        return std::optional<TradingSignals::TradeListRequest>{};
    };
    // A moving average's buy at bar 10 and sell at bar 20.
    chart::ChartState& state = chart->state();
    state.SignalArrows.at(1, 0) = 6;
    state.SignalArrows.at(1, 10) = TradingSignals::SignalCode::Buy;
    state.SignalArrows.at(1, 20) = TradingSignals::SignalCode::Sell;
    state.TradingArrows = TradingSignals::RebuildArrowMarks(state.PriceBars, state.SignalArrows);
    window().commands().trigger("mnuToolArrowStats");
    chart::chartHandOffs().ShowTradeStats = saved;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].NumTrades, 1);
    EXPECT_EQ(TradingSignals::tradeList()[1].IndicatorId, 6);
    EXPECT_EQ(TradingSignals::tradeList()[1].EnterDate, state.PriceBars[10].Date);
}

namespace {

// The main window's Tools menu arms the trend line on the chart in front: a
// drag stores a line and the tool stays armed and ticked; opening a menu
// ends it.
TEST_F(ChartCommandsTest, TheTrendLineOfTheToolsMenuDrawsOnTheChart)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen* chart = open("BHP");
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(enabled("mnuToolTrendLine"));
    window().commands().trigger("mnuToolTrendLine");
    EXPECT_EQ(programState().ToolMode, 1);
    EXPECT_TRUE(window().commands().action("mnuToolTrendLine")->isChecked());
    auto* price = chart->DisplayArea[0];
    auto mouse = [price](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, price->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        QApplication::sendEvent(price, &event);
    };
    mouse(QEvent::MouseButtonPress, QPointF(100, 120), Qt::LeftButton);
    mouse(QEvent::MouseMove, QPointF(200, 80), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPointF(300, 60), Qt::NoButton);
    EXPECT_EQ(chart->state().Objects.LineCount, 1);
    EXPECT_EQ(programState().ToolMode, 1);
    // The undo button takes it back.
    window().commands().trigger("imgTBButton(8)");
    EXPECT_EQ(chart->state().Objects.LineCount, 0);
    // Opening the Tools menu ends the tool and its tick.
    window().commands().trigger("MMTools");
    EXPECT_EQ(programState().ToolMode, 0);
    EXPECT_FALSE(window().commands().action("mnuToolTrendLine")->isChecked());
}

// An undo list full of the entries of removed objects: a line drawn while
// zoomed gets an entry of its own in the full view, so after the zoom-out
// the undo button takes back the line and then the text drawn before it.
TEST_F(ChartCommandsTest, UndoAfterAZoomTakesBackWhatWasDrawnInTurn)
{
    ASSERT_TRUE(m_started.ok);
    frmDisplayScreen* chart = open("BHP");
    ASSERT_NE(chart, nullptr);
    chart::DrawnObjectStore& store = chart->objectStore();
    chart::DrawnObjects& objects = chart->state().Objects;
    // 500 objects drawn and removed, then twelve texts.
    for (int i = 0; i < 500; ++i)
        store.PushUndo(chart::UndoKind::Line);
    std::fill_n(objects.UndoList.begin() + 1, 500, int16_t(0));
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(store.AddText("t" + std::to_string(i), 2000.0f + 1000 * i, 8000, 2800.0f + 1000 * i, 8400, 0));
    ASSERT_EQ(objects.UndoCount, chart::kUndoEntries);

    auto* price = chart->DisplayArea[0];
    auto drag = [price](QPoint from, QPoint to) {
        QTest::mousePress(price, Qt::LeftButton, {}, from);
        QTest::mouseMove(price, to);
        QTest::mouseRelease(price, Qt::LeftButton, {}, to);
    };
    const int w = price->width();
    const int h = price->height();
    ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuViewZoomIn")));
    drag({w / 4, h / 2}, {w * 3 / 4, h / 2});
    ASSERT_EQ(chart->state().ZoomedDisplay, 1);
    ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuToolTrendLine")));
    drag({w / 3, h / 3}, {w / 2, h / 4});
    ASSERT_TRUE(tqtest::chooseMenuItem(window().commands().action("mnuViewZoomOut")));
    ASSERT_EQ(chart->state().ZoomedDisplay, 0);
    ASSERT_EQ(objects.LineCount, 1);
    ASSERT_EQ(objects.TextCount, 12);

    QLabel* undo = window().imgTBButton[8];
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(objects.LineCount, 0) << "the line drawn while zoomed goes first";
    EXPECT_EQ(objects.TextCount, 12);
    QTest::mouseClick(undo, Qt::LeftButton);
    ASSERT_EQ(objects.TextCount, 11);
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(platform::text::trim(objects.Texts[std::size_t(i)].Text), "t" + std::to_string(i)) << "the twelfth text goes";
    tqtest::keepShot(window(), "undo-after-zoom.png");
}

} // namespace

namespace {

int indicatorCount(const frmDisplayScreen& chart, int16_t id)
{
    int count = 0;
    for (const auto& slot : chart.state().IndicatorSlots)
        count += slot.IndicatorId == id && slot.GroupSlot != 0 ? 1 : 0;
    return count;
}

} // namespace

TEST_F(ChartCommandsTest, TheStyleSheetPickerReplacesTheChartsIndicators)
{
    frmDisplayScreen* chart = open("BHP");
    ASSERT_NE(chart, nullptr);
    chart::SavedIndicatorSlots entries{};
    entries[0].IndicatorId = 6;
    entries[0].Values = {20, 0, 0, 0, 0, 0};
    const auto bytes = chart::EncodeStyleSheet(1, entries);
    write("StyleSheets/AVERAGE.STY", std::string(bytes.begin(), bytes.end()));
    programState().StyleSheetNames = {"", "AVERAGE.STY", "GONE.STY"};
    programState().StyleSheetCount = 2;
    programState().LastStyleSheetChoice = 5;

    ASSERT_TRUE(window().commands().trigger("MnuFloat(7)"));
    FrmFloatStyleSheets* picker = FrmFloatStyleSheets::openWindow();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle().toStdString(), "Style Sheets Indicators");
    EXPECT_EQ(picker->cmbStyleSheets->currentIndex(), 0) << "a choice beyond the list";
    EXPECT_EQ(picker->cmbStyleSheets->itemText(0).toStdString(), "Do not use a style sheet.");

    picker->cmbStyleSheets->setCurrentIndex(1);
    picker->cmbStyleSheets_Click();
    EXPECT_EQ(indicatorCount(*chart, 6), 1);
    EXPECT_EQ(programState().LastStyleSheetChoice, 1);
    tqtest::keepShot(*picker, "style-sheets.png");
    // A style sheet whose file has gone leaves the chart as it was; "Do not
    // use" changes nothing on the chart either.
    picker->cmbStyleSheets->setCurrentIndex(2);
    picker->cmbStyleSheets_Click();
    picker->cmbStyleSheets->setCurrentIndex(0);
    picker->cmbStyleSheets_Click();
    EXPECT_EQ(indicatorCount(*chart, 6), 1);
    EXPECT_EQ(programState().LastStyleSheetChoice, 0);
    // The strip: clear, then close.
    picker->picButtonBar_MouseDown(10);
    EXPECT_EQ(indicatorCount(*chart, 6), 0);
    picker->picButtonBar_MouseDown(120);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmFloatStyleSheets::openWindow(), nullptr);

    // The data window's own close box unticks its item and ends the
    // pointing mode.
    window().mnuViewDiplayData_Click();
    ASSERT_NE(frmDataWindow::instance(false), nullptr);
    programState().ToolMode = 23;
    frmDataWindow::instance(false)->close();
    EXPECT_FALSE(window().DisplayDataShown);
    EXPECT_FALSE(window().commands().action("mnuViewDiplayData")->isChecked());
    EXPECT_EQ(programState().ToolMode, 0);

    // The watch-list windows of the Scans and Fundamentals menus.
    ASSERT_TRUE(window().commands().trigger("MnuScans(3)"));
    ASSERT_NE(frmQuickView::openWindow(), nullptr);
    frmQuickView::openWindow()->close();
    const std::pair<const char*, int16_t> selections[] = {{"MnuScans(0)", 3}, {"mnuFund(4)", 2}};
    for (const auto& [item, mode] : selections) {
        ASSERT_TRUE(window().commands().trigger(item)) << item;
        ASSERT_NE(frmSelectStocks::openWindow(), nullptr) << item;
        EXPECT_EQ(frmSelectStocks::openWindow()->mode(), mode);
        frmSelectStocks::openWindow()->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The market scanner's "New &Selection" takes what the close button
    // hands back.
    ScannerWindows::instrumentSelection().clear();
    int16_t shownMode = -1;
    QTimer::singleShot(0, [&shownMode] {
        if (auto* select = frmSelectStocks::openWindow()) {
            shownMode = select->mode();
            select->addSelected("BHP.EOD", 1);
            select->btnClose_MouseUp();
        }
    });
    ASSERT_TRUE(ScannerWindows::scannerLinks().ShowSelectStocks);
    ScannerWindows::scannerLinks().ShowSelectStocks(&window());
    EXPECT_EQ(shownMode, 0);
    ASSERT_EQ(ScannerWindows::instrumentSelection().size(), 1u);
    EXPECT_EQ(ScannerWindows::instrumentSelection()[0].DataFile, "BHP.EOD");
}
