// Workspaces from the main window's File menu: saved from tiled charts and
// opened again, and played.

#include "ShellFixture.h"

#include <chart/windows/DisplayScreens.h>
#include <chart/windows/frmDisplayScreen.h>

#include <shell/ChartTabs.h>

#include <signals/frmFloatAutoPlay.h>

#include <watch/frmWorkspace.h>

#include <platform/files.h>
#include <platform/paths.h>
#include <platform/test_faults.h>
#include <platform/testing/userinput.h>
#include <platform/twips.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

class WorkspacesTest : public StartedShellFixture {
protected:
    // Today a few weeks after the charts' last bar.
    WorkspacesTest()
    {
        programState().TodaySerial = 39450;
        restoreLarger(); // the Window menu in the menu bar's row
    }

    frmDisplayScreen* open(const std::string& code)
    {
        requestDaily(code, 100);
        openWithoutDialog();
        return chart::displayScreens().currentScreen();
    }

    bool choose(const char* item) { return tqtest::chooseMenuItem(window().commands().action(item)); }

    // The frames of the open charts in table order.
    static std::vector<QRect> chartFrames()
    {
        std::vector<QRect> frames;
        auto& table = chart::displayScreens();
        for (int16_t n : table.openScreens())
            frames.push_back(table.DisplayScreen(n)->parentWidget()->geometry());
        return frames;
    }

    // A daily chart of each code, each opened maximised over the one
    // before, and the workspace folder made; the open charts' numbers.
    std::vector<int16_t> openCharts(std::initializer_list<const char*> codes)
    {
        programState().WorkspaceFolder = install("WorkSpace");
        platform::paths::createFolders(programState().WorkspaceFolder);
        for (const char* code : codes)
            EXPECT_NE(open(code), nullptr) << code;
        return chart::displayScreens().openScreens();
    }

    // The frame of chart n in the main window's chart area.
    static QMdiSubWindow* frameOf(int16_t n)
    {
        return static_cast<QMdiSubWindow*>(chart::displayScreens().DisplayScreen(n)->parentWidget());
    }

    // A workspace file's window line of a frame in normal state.
    static std::string windowLine(const QRect& r)
    {
        const auto twips = [](int pixels) { return std::to_string(int(platform::twipsFromPixels(pixels))); };
        return "0," + twips(r.x()) + "," + twips(r.y()) + "," + twips(r.width()) + "," + twips(r.height()) + "\r\n";
    }

    // New Workspace, then the workspace at path opened from the File menu;
    // the open charts' numbers.
    std::vector<int16_t> reopen(const std::string& path)
    {
        EXPECT_TRUE(choose("mnuFileNew"));
        tqtest::ScriptedDialogs dialogs;
        dialogs.answerOpen(path);
        EXPECT_TRUE(choose("mnuFileOpenWorkSpace"));
        return chart::displayScreens().openScreens();
    }

    // A click on a button of a chart frame's title bar, where the user
    // points at it first, as the frame answers the button it was pointed at.
    static void clickTitleBar(QMdiSubWindow* frame, QStyle::SubControl button)
    {
        QStyleOptionTitleBar option;
        option.initFrom(frame);
        const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame);
        option.rect = QRect(0, 0, frame->width(), height);
        option.titleBarFlags = frame->windowFlags();
        option.titleBarState = int(frame->windowState());
        option.subControls = QStyle::SC_All;
        const QPoint at = frame->style()->subControlRect(QStyle::CC_TitleBar, &option, button, frame).center();
        QTest::mouseMove(frame, at);
        QTest::mouseClick(frame, Qt::LeftButton, {}, at);
    }

    // "Save Workspace As..." to path, every chart chosen.
    void saveWorkspace(const std::string& path)
    {
        tqtest::ScriptedDialogs dialogs;
        dialogs.answerSave(path);
        tqtest::whenModalOpens([](QWidget* modal) {
            auto* chooser = dynamic_cast<frmWorkspace*>(modal);
            ASSERT_NE(chooser, nullptr);
            QTest::mouseClick(chooser->btnOK, Qt::LeftButton);
        });
        ASSERT_TRUE(choose("mnuFileSaveWorkSpace"));
    }
};

// Saved tiled, a workspace's charts open again where and as large as they
// were, and the workspace, not a chart file of its own, joins the recent
// files.
TEST_F(WorkspacesTest, AReopenedWorkspaceShowsItsChartsAsTheyWereSaved)
{
    ASSERT_TRUE(m_started.ok);
    programState().WorkspaceFolder = install("WorkSpace");
    platform::paths::createFolders(programState().WorkspaceFolder);
    ASSERT_NE(open("BHP"), nullptr);
    ASSERT_NE(open("CBA"), nullptr);
    tqtest::ScriptedMessageBox box; // none expected
    ASSERT_TRUE(choose("mnuTileCharts(0)"));
    const std::vector<QRect> tiled = chartFrames();
    ASSERT_EQ(tiled.size(), 2u);
    ASSERT_GT(tiled[0].height(), 200);

    saveWorkspace(install("WorkSpace/Week.wsp"));
    ASSERT_TRUE(platform::fileExists(install("WorkSpace/Week.WSP")));
    ASSERT_TRUE(choose("mnuFileNew"));
    ASSERT_EQ(chart::displayScreens().count(), 0);

    tqtest::ScriptedDialogs dialogs;
    dialogs.answerOpen(install("WorkSpace/Week.WSP"));
    ASSERT_TRUE(choose("mnuFileOpenWorkSpace"));
    const std::vector<QRect> reopened = chartFrames();
    ASSERT_EQ(reopened.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        // Twips round to the pixel.
        EXPECT_LE(std::abs(reopened[k].x() - tiled[k].x()), 1) << k;
        EXPECT_LE(std::abs(reopened[k].y() - tiled[k].y()), 1) << k;
        EXPECT_LE(std::abs(reopened[k].width() - tiled[k].width()), 1) << k;
        EXPECT_LE(std::abs(reopened[k].height() - tiled[k].height()), 1) << k;
    }
    const RecentFileEntry& recent = programState().RecentFileSlots[std::size_t(programState().CurrentRecentSlot)];
    EXPECT_EQ(platform::paths::fileName(recent.Path), "Week.WSP");
    shoot(window(), "workspace-reopened.png");
}

// Charts open maximised, the last in front. A workspace saved from them
// keeps the front chart maximised and each chart behind it at the size it
// comes back to, one the user can work with, and reopens them so: the front
// chart maximised and in front, the others behind it at their places, where
// restoring the front chart shows them.
TEST_F(WorkspacesTest, ChartsBehindAMaximisedChartReopenAtAUsableSize)
{
    ASSERT_TRUE(m_started.ok);
    const std::vector<int16_t> screens = openCharts({"BHP", "CBA", "NAB"});
    ASSERT_EQ(screens.size(), 3u);
    auto& table = chart::displayScreens();
    const QRect area = window().mdiArea->viewport()->rect();
    const auto expectUsable = [&area](const QRect& frame, const char* code) {
        EXPECT_TRUE(area.contains(frame)) << code;
        EXPECT_GE(frame.width(), area.width() / 2) << code;
        EXPECT_GE(frame.height(), area.height() / 2) << code;
    };
    const std::vector<QRect> behind = {frameOf(screens[0])->geometry(), frameOf(screens[1])->geometry()};
    EXPECT_TRUE(frameOf(screens[2])->isMaximized());
    expectUsable(behind[0], "BHP");
    expectUsable(behind[1], "CBA");

    saveWorkspace(install("WorkSpace/Three.wsp"));
    EXPECT_EQ(read("WorkSpace/Three.WSP"), "Ver 2.00\r\n" + windowLine(behind[0]) + "1001BHP_D01.ACT\r\n" +
                                               windowLine(behind[1]) +
                                               "1001CBA_D01.ACT\r\n1,0,0,0,0\r\n1001NAB_D01.ACT\r\n");

    const std::vector<int16_t> reopened = reopen(install("WorkSpace/Three.WSP"));
    ASSERT_EQ(reopened.size(), 3u);
    QMdiSubWindow* front = frameOf(reopened[2]);
    EXPECT_EQ(table.DisplayScreen(reopened[2])->state().LoadedSymbol, "NAB");
    EXPECT_TRUE(front->isMaximized());
    EXPECT_EQ(window().mdiArea->activeSubWindow(), front);
    EXPECT_EQ(table.CurrentScreen, reopened[2]);
    for (std::size_t k = 0; k < 2; ++k) {
        const QMdiSubWindow* frame = frameOf(reopened[k]);
        EXPECT_FALSE(frame->isMaximized() || frame->isMinimized()) << k;
        EXPECT_EQ(frame->geometry(), behind[k]) << k;
    }
    shoot(window(), "workspace-maximised-reopened.png");

    // The front chart's restore button, in the menu bar's corner while it
    // is maximised.
    QWidget* controls = window().menuBar()->cornerWidget(Qt::TopRightCorner);
    ASSERT_NE(controls, nullptr);
    tqtest::userinput::click(controls, controls->rect().center());
    ASSERT_FALSE(front->isMaximized());
    expectUsable(front->geometry(), "NAB");
    shoot(window(), "workspace-maximised-restored.png");
}

// The chart the user brought to the front by its tab is the one that
// reopens in front and maximised, not the chart opened last: the workspace
// lists the charts back to front, the front one last.
TEST_F(WorkspacesTest, TheChartInFrontReopensInFront)
{
    ASSERT_TRUE(m_started.ok);
    const std::vector<int16_t> screens = openCharts({"BHP", "CBA", "NAB"});
    ASSERT_EQ(screens.size(), 3u);
    ChartTabBar* tabs = window().picTabBar;
    ASSERT_EQ(tabs->tabs().size(), 3u);
    ASSERT_EQ(tabs->tabs()[0].Caption, "BHP_D");
    tqtest::userinput::click(tabs, QPoint(tabs->tabWidth() / 2, tabs->height() / 2));
    QMdiSubWindow* bhp = frameOf(screens[0]);
    ASSERT_EQ(window().mdiArea->activeSubWindow(), bhp);
    ASSERT_TRUE(bhp->isMaximized());
    ASSERT_FALSE(frameOf(screens[1])->isMaximized() || frameOf(screens[2])->isMaximized());
    const QRect cba = frameOf(screens[1])->geometry();
    const QRect nab = frameOf(screens[2])->geometry();

    saveWorkspace(install("WorkSpace/Front.wsp"));
    EXPECT_EQ(read("WorkSpace/Front.WSP"), "Ver 2.00\r\n" + windowLine(cba) + "1001CBA_D01.ACT\r\n" + windowLine(nab) +
                                               "1001NAB_D01.ACT\r\n1,0,0,0,0\r\n1001BHP_D01.ACT\r\n");

    const std::vector<int16_t> reopened = reopen(install("WorkSpace/Front.WSP"));
    ASSERT_EQ(reopened.size(), 3u);
    auto& table = chart::displayScreens();
    std::vector<std::string> codes;
    for (int16_t n : reopened)
        codes.push_back(table.DisplayScreen(n)->state().LoadedSymbol);
    EXPECT_EQ(codes, (std::vector<std::string>{"CBA", "NAB", "BHP"}));
    QMdiSubWindow* front = frameOf(reopened[2]);
    EXPECT_EQ(window().mdiArea->activeSubWindow(), front);
    EXPECT_TRUE(front->isMaximized());
    EXPECT_EQ(table.CurrentScreen, reopened[2]);
    EXPECT_EQ(tabs->selected(), ChartTabs::TabOfWindow(tabs->tabs(), reopened[2]));
    EXPECT_EQ(frameOf(reopened[0])->geometry(), cba);
    EXPECT_EQ(frameOf(reopened[1])->geometry(), nab);
    shoot(window(), "workspace-front-reopened.png");
}

// Charts placed side by side keep their places when one of them was
// minimised as the workspace was saved, wherever that chart stood in the
// stacking order: the minimised chart reopens at the place it restores to,
// and the chart the user had in front is in front again.
TEST_F(WorkspacesTest, AMinimisedChartKeepsTheOtherChartsInPlace)
{
    ASSERT_TRUE(m_started.ok);
    auto& table = chart::displayScreens();
    QMdiArea* area = window().mdiArea;
    for (const bool minimisedInFront : {false, true}) {
        SCOPED_TRACE(minimisedInFront ? "the minimised chart in front" : "the minimised chart behind");
        ASSERT_TRUE(choose("mnuFileNew"));
        const std::vector<int16_t> screens = openCharts({"BHP", "CBA", "NAB"});
        ASSERT_EQ(screens.size(), 3u);
        ASSERT_TRUE(choose("mnuTileCharts(0)"));
        const std::vector<QRect> tiled = chartFrames();
        QMdiSubWindow* minimised = frameOf(screens[1]);
        clickTitleBar(minimised, QStyle::SC_TitleBarMinButton);
        ASSERT_TRUE(minimised->isMinimized());
        // Back to work on the other charts, the minimised one falls behind
        // them.
        if (!minimisedInFront)
            for (const int16_t n : {screens[0], screens[2]})
                clickTitleBar(frameOf(n), QStyle::SC_TitleBarLabel);
        ASSERT_EQ(area->subWindowList(QMdiArea::StackingOrder).indexOf(minimised), minimisedInFront ? 2 : 0);
        QMdiSubWindow* active = area->activeSubWindow();
        ASSERT_NE(active, nullptr);
        const std::string front = static_cast<frmDisplayScreen*>(active->widget())->state().LoadedSymbol;
        ASSERT_EQ(front == "CBA", minimisedInFront);
        shoot(window(), minimisedInFront ? "workspace-minimised-front-saved.png" : "workspace-minimised-saved.png");

        const std::string name = minimisedInFront ? "WorkSpace/Front.WSP" : "WorkSpace/Behind.WSP";
        saveWorkspace(install(name));
        // Listed at the place it restores to, as a chart in normal state.
        const std::string saved = read(name);
        EXPECT_NE(saved.find(windowLine(tiled[1]) + (minimisedInFront ? "1002" : "1001") + "CBA_D01.ACT\r\n"),
                  std::string::npos)
            << saved;
        EXPECT_EQ(saved.find("1,0,0,0,0"), std::string::npos) << saved;
        const std::vector<int16_t> reopened = reopen(install(name));
        ASSERT_EQ(reopened.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            const QMdiSubWindow* frame = frameOf(reopened[k]);
            const std::string code = table.DisplayScreen(reopened[k])->state().LoadedSymbol;
            const std::size_t place = code == "BHP" ? 0 : code == "CBA" ? 1 : 2;
            EXPECT_FALSE(frame->isMaximized() || frame->isMinimized()) << code;
            EXPECT_EQ(frame->geometry(), tiled[place]) << code;
        }
        ASSERT_NE(area->activeSubWindow(), nullptr);
        EXPECT_EQ(static_cast<frmDisplayScreen*>(area->activeSubWindow()->widget())->state().LoadedSymbol, front);
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).back(), area->activeSubWindow());
        shoot(window(),
              minimisedInFront ? "workspace-minimised-front-reopened.png" : "workspace-minimised-reopened.png");
    }
}

// A workspace saved over one of an earlier version whose name has other
// letters replaces it: the folder keeps one workspace of that name, and it
// is the new one that plays.
TEST_F(WorkspacesTest, SavingOverAnOlderWorkspaceOfOtherLettersReplacesIt)
{
    ASSERT_TRUE(m_started.ok);
    programState().WorkspaceFolder = install("WorkSpace");
    write("WorkSpace/monday.wsp", "Ver 2.00\r\n0,0,0,3000,3000\r\n1000OLD_D01.ACT\r\n");
    ASSERT_NE(open("BHP"), nullptr);
    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES);
    saveWorkspace(install("WorkSpace/monday.wsp"));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "monday.wsp already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(platform::paths::list(install("WorkSpace"), "*.WSP"), std::vector<std::string>{"monday.wsp"});
    EXPECT_NE(read("WorkSpace/monday.wsp").find("1001BHP_D01.ACT"), std::string::npos);

    ASSERT_TRUE(choose("mnuFileNew"));
    tqtest::typeKey(&window(), Qt::Key_Q, Qt::ControlModifier);
    frmFloatAutoPlay* panel = frmFloatAutoPlay::instance();
    ASSERT_NE(panel, nullptr);
    panel->Timer2_Timer();
    ASSERT_EQ(chart::displayScreens().count(), 1);
    EXPECT_EQ(chart::displayScreens().currentScreen()->state().LoadedSymbol, "BHP");
}

// A workspace saved as "two", ".WSP" left for the program to add, over
// the workspace two.WSP asks first: No leaves that workspace and its chart
// files, with every line drawn on them, as they were and shows the dialog
// again; Yes replaces it.
TEST_F(WorkspacesTest, SavingOverAWorkspaceNamedWithoutItsExtensionAsksFirst)
{
    ASSERT_TRUE(m_started.ok);
    programState().WorkspaceFolder = install("WorkSpace");
    platform::paths::createFolders(programState().WorkspaceFolder);
    frmDisplayScreen* bhpChart = open("BHP");
    ASSERT_NE(bhpChart, nullptr);
    ASSERT_TRUE(choose("mnuToolTrendLine"));
    auto* price = bhpChart->DisplayArea[0];
    const QPoint from(price->width() / 4, price->height() / 2);
    const QPoint to(price->width() * 3 / 4, price->height() / 3);
    QTest::mousePress(price, Qt::LeftButton, {}, from);
    QTest::mouseMove(price, to);
    QTest::mouseRelease(price, Qt::LeftButton, {}, to);
    ASSERT_EQ(bhpChart->state().Objects.LineCount, 1);
    ASSERT_NE(open("AJW"), nullptr);
    saveWorkspace(install("WorkSpace/two"));
    const std::vector<std::string> charts = {"1001AJW_D01.ACT", "1001BHP_D01.ACT"};
    ASSERT_EQ(platform::paths::list(install("WorkSpace"), "*.ACT"), charts);
    const std::string workspace = read("WorkSpace/two.WSP");
    const std::string bhp = read("WorkSpace/1001BHP_D01.ACT");
    const std::string ajw = read("WorkSpace/1001AJW_D01.ACT");

    ASSERT_TRUE(choose("mnuFileNew"));
    ASSERT_NE(open("ARB"), nullptr);
    tqtest::ScriptedMessageBox box;
    {
        tqtest::ScriptedDialogs dialogs;
        box.answer(platform::IDNO);
        dialogs.answerSave(install("WorkSpace/two")).answerSave(std::nullopt);
        ASSERT_TRUE(choose("mnuFileSaveWorkSpace"));
        EXPECT_EQ(dialogs.fileRequests().size(), 1u);
    }
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "two.WSP already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(box.messages()[0].title, "Save Workspace");
    EXPECT_EQ(read("WorkSpace/two.WSP"), workspace);
    EXPECT_EQ(platform::paths::list(install("WorkSpace"), "*.ACT"), charts);
    EXPECT_EQ(read("WorkSpace/1001BHP_D01.ACT"), bhp);
    EXPECT_EQ(read("WorkSpace/1001AJW_D01.ACT"), ajw);

    box.clear();
    box.answer(platform::IDYES);
    saveWorkspace(install("WorkSpace/two"));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(platform::paths::list(install("WorkSpace"), "*.WSP"), std::vector<std::string>{"two.WSP"});
    EXPECT_NE(read("WorkSpace/two.WSP").find("1002ARB_D01.ACT"), std::string::npos);
    EXPECT_EQ(platform::paths::list(install("WorkSpace"), "*.ACT"), std::vector<std::string>{"1002ARB_D01.ACT"})
        << "the charts only the old workspace named go with it";
}

// A zoomed chart cannot go into a workspace: saving says which chart was
// not saved, and the workspace lists only the chart it saved, so it opens
// whole. A chart file gone since is named by its code and period.
TEST_F(WorkspacesTest, AZoomedChartIsNamedAndLeftOutOfTheWorkspace)
{
    ASSERT_TRUE(m_started.ok);
    programState().WorkspaceFolder = install("WorkSpace");
    platform::paths::createFolders(programState().WorkspaceFolder);
    ASSERT_NE(open("BHP"), nullptr);
    frmDisplayScreen* zoomed = open("CBA");
    ASSERT_NE(zoomed, nullptr);
    auto* price = zoomed->DisplayArea[0];
    const int w = price->width();
    const int h = price->height();
    ASSERT_TRUE(choose("mnuViewZoomIn"));
    QTest::mousePress(price, Qt::LeftButton, {}, {w / 4, h / 2});
    QTest::mouseMove(price, {w * 3 / 4, h / 2});
    QTest::mouseRelease(price, Qt::LeftButton, {}, {w * 3 / 4, h / 2});
    ASSERT_EQ(zoomed->state().ZoomedDisplay, 1);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDOK);
    saveWorkspace(install("WorkSpace/Zoomed.wsp"));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "A zoomed chart cannot be saved as an active chart.\r\n"
                                      "Not saved in this workspace: CBA (Daily). Zoom out and save the workspace "
                                      "again to keep it.");
    EXPECT_EQ(box.messages()[0].title, "Save Active Chart");
    EXPECT_EQ(read("WorkSpace/Zoomed.WSP").find("CBA"), std::string::npos);
    EXPECT_EQ(platform::paths::list(install("WorkSpace"), "*.ACT"), std::vector<std::string>{"1001BHP_D01.ACT"});

    ASSERT_TRUE(choose("mnuFileNew"));
    box.clear();
    tqtest::ScriptedDialogs dialogs;
    dialogs.answerOpen(install("WorkSpace/Zoomed.WSP"));
    ASSERT_TRUE(choose("mnuFileOpenWorkSpace"));
    EXPECT_EQ(chart::displayScreens().count(), 1);
    EXPECT_TRUE(box.messages().empty());

    ASSERT_TRUE(choose("mnuFileNew"));
    ASSERT_TRUE(platform::removeFile(install("WorkSpace/1001BHP_D01.ACT")));
    box.answer(platform::IDOK);
    dialogs.answerOpen(install("WorkSpace/Zoomed.WSP"));
    ASSERT_TRUE(choose("mnuFileOpenWorkSpace"));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Some charts were missing and could not be loaded. You will need to re-save "
                                      "this workspace.\r\nNot found: BHP (Daily).");
    EXPECT_EQ(box.messages()[0].title, "File Error");
}

// A workspace saved on a full disk names the chart that was not saved and
// says that the workspace file itself was not written; an older workspace
// of that name stays as it was, with its charts.
TEST_F(WorkspacesTest, AWorkspaceSavedOnAFullDiskSaysItWasNotWritten)
{
    ASSERT_TRUE(m_started.ok);
    programState().WorkspaceFolder = install("WorkSpace");
    platform::paths::createFolders(programState().WorkspaceFolder);
    ASSERT_NE(open("BHP"), nullptr);
    saveWorkspace(install("WorkSpace/Week.wsp"));
    const std::string saved = read("WorkSpace/Week.WSP");
    ASSERT_NE(saved.find("1001BHP_D01.ACT"), std::string::npos);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDYES).answer(platform::IDOK).answer(platform::IDOK);
    {
        platform::ScopedWriteFailure full(ENOSPC);
        saveWorkspace(install("WorkSpace/Week.WSP"));
    }
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].text, "Week.WSP already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(box.messages()[1].text, "The active chart " + install("WorkSpace/1002BHP_D01.ACT") +
                                          " could not be written: No space left on device.");
    EXPECT_EQ(box.messages()[1].title, "Save Active Chart");
    EXPECT_EQ(box.messages()[2].text, "The workspace file " + install("WorkSpace/Week.WSP") +
                                          " was not written: none of its charts could be saved.");
    EXPECT_EQ(box.messages()[2].title, "Save Workspace");
    EXPECT_EQ(read("WorkSpace/Week.WSP"), saved);
    EXPECT_EQ(platform::paths::list(install("WorkSpace"), "*.ACT"), std::vector<std::string>{"1001BHP_D01.ACT"});
}

// "Play Workspace Charts" closes the charts that are open only once the
// user agreed.
TEST_F(WorkspacesTest, PlayingWorkspacesAsksBeforeItClosesTheOpenCharts)
{
    ASSERT_TRUE(m_started.ok);
    programState().WorkspaceFolder = install("WorkSpace");
    platform::paths::createFolders(programState().WorkspaceFolder);
    ASSERT_NE(open("BHP"), nullptr);
    saveWorkspace(install("WorkSpace/Week.wsp"));
    ASSERT_NE(open("CBA"), nullptr);
    ASSERT_NE(open("NAB"), nullptr);

    tqtest::ScriptedMessageBox box;
    box.answer(platform::IDNO);
    tqtest::typeKey(&window(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Playing the workspaces closes the 3 open charts. Do you wish to continue?");
    EXPECT_EQ(box.messages()[0].title, "Play Workspace Charts");
    EXPECT_EQ(frmFloatAutoPlay::instance(), nullptr);
    EXPECT_EQ(chart::displayScreens().count(), 3);

    box.answer(platform::IDYES);
    tqtest::typeKey(&window(), Qt::Key_Q, Qt::ControlModifier);
    frmFloatAutoPlay* panel = frmFloatAutoPlay::instance();
    ASSERT_NE(panel, nullptr);
    panel->Timer2_Timer();
    ASSERT_EQ(chart::displayScreens().count(), 1) << "the workspace's one chart in place of the three";
    EXPECT_EQ(chart::displayScreens().currentScreen()->state().LoadedSymbol, "BHP");
}

// With every chart window in use, opening a workspace asks once whether
// charts may be closed for it: No opens none of its charts and asks no
// more, Yes opens all of them without asking again. The workspace keeps the
// name the user gave it.
TEST_F(WorkspacesTest, AWorkspaceOpenedIntoFullChartWindowsAsksOnce)
{
    ASSERT_TRUE(m_started.ok);
    programState().WorkspaceFolder = install("WorkSpace");
    platform::paths::createFolders(programState().WorkspaceFolder);
    for (const char* code : {"BHP", "CBA", "NAB"})
        ASSERT_NE(open(code), nullptr);
    saveWorkspace(install("WorkSpace/MyWS"));
    ASSERT_TRUE(platform::fileExists(install("WorkSpace/MyWS.WSP")));
    ASSERT_TRUE(choose("mnuFileNew"));
    for (int k = 0; static_cast<int>(chart::displayScreens().count()) < 12; ++k)
        ASSERT_NE(open("U" + std::to_string(10 + k)), nullptr);
    auto& table = chart::displayScreens();
    ASSERT_EQ(table.count(), 12);

    tqtest::ScriptedMessageBox box;
    tqtest::ScriptedDialogs dialogs;
    box.answer(platform::IDNO);
    dialogs.answerOpen(install("WorkSpace/MyWS.WSP"));
    ASSERT_TRUE(choose("mnuFileOpenWorkSpace"));
    ASSERT_EQ(box.messages().size(), 1u) << "one question for the three charts";
    EXPECT_EQ(box.messages()[0].title, chart::kScreensFullTitle);
    EXPECT_EQ(table.count(), 12);
    std::vector<std::string> symbols;
    for (int16_t n : table.openScreens())
        symbols.push_back(table.DisplayScreen(n)->state().LoadedSymbol);
    EXPECT_EQ(std::count(symbols.begin(), symbols.end(), "BHP"), 0) << "no chart of the workspace opened";

    box.clear();
    box.answer(platform::IDYES);
    dialogs.answerOpen(install("WorkSpace/MyWS.WSP"));
    ASSERT_TRUE(choose("mnuFileOpenWorkSpace"));
    ASSERT_EQ(box.messages().size(), 1u) << "one question for the three charts";
    EXPECT_EQ(table.count(), 12);
    symbols.clear();
    for (int16_t n : table.openScreens())
        symbols.push_back(table.DisplayScreen(n)->state().LoadedSymbol);
    for (const char* code : {"BHP", "CBA", "NAB"})
        EXPECT_EQ(std::count(symbols.begin(), symbols.end(), code), 1) << code;
    shoot(window(), "workspace-into-full-windows.png");
}

} // namespace
