// Where the main window's commands put windows: the data window and the
// floating tool windows open over the chart area, clear of the menus and
// tool bars, and "Cascade Charts" leaves every chart large enough to use.
// Set TQT_SHOT_DIR to a folder to keep a PNG of each case.

#include "ShellFixture.h"

#include <chart/windows/frmDataWindow.h>
#include <chart/windows/frmDisplayScreen.h>

#include <indicatorsettings/frmMyIndicators.h>

#include <chartdialogs/frmOpenFile.h>

#include <fundamentals/frmFundamental1.h>

#include <common/WindowHost.h>

#include <tqmain/tqmain.h>

#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <cstdlib>

namespace {

using MainWindowPlaceTest = StartedShellFixture;

class WindowPlacesTest : public StartedShellFixture {
protected:
    WindowPlacesTest()
    {
        restoreLarger();
    }

    void openChart(const std::string& code)
    {
        requestDaily(code, 250);
        openWithoutDialog();
    }

    void choose(const std::string& item)
    {
        EXPECT_TRUE(tqtest::chooseMenuItem(window().commands().action(item))) << item;
        QApplication::processEvents();
    }

    template <class Window>
    static Window* openTopLevel()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<Window*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }

    // The menus and tool bars above the chart area, in screen pixels.
    std::vector<std::pair<std::string, QRect>> barsOnScreen()
    {
        std::vector<std::pair<std::string, QRect>> bars;
        auto onScreen = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
        bars.emplace_back("the menu bar", onScreen(window().menuBar()));
        bars.emplace_back("the main tool bar", onScreen(mainWindowLink().pictoolbar1));
        bars.emplace_back("the third tool bar", onScreen(window().pictoolbar3));
        return bars;
    }

    void expectClearOfTheBars(const QWidget* opened, const std::string& what)
    {
        ASSERT_NE(opened, nullptr) << what;
        ASSERT_TRUE(opened->isVisible()) << what;
        for (const auto& [name, bar] : barsOnScreen())
            EXPECT_FALSE(opened->frameGeometry().intersects(bar)) << what << " opens over " << name;
        EXPECT_TRUE(QRect(window().mdiArea->mapToGlobal(QPoint(0, 0)), window().mdiArea->size())
                        .contains(opened->geometry().topLeft()))
            << what << " opens over the chart area";
    }

    static void shot(QWidget* widget, const std::string& name)
    {
        tqtest::keepShot(*widget, name + ".png");
    }
};

TEST_F(WindowPlacesTest, TheDataWindowAndToolWindowsOpenClearOfTheMenusAndToolBars)
{
    ASSERT_TRUE(m_started.ok);
    openChart("BHP");
    choose("mnuViewDiplayData");
    expectClearOfTheBars(frmDataWindow::instance(false), "the data window");

    choose("mnuIndicatorMy");
    expectClearOfTheBars(openTopLevel<frmMyIndicators>(), "my indicators");
    frmDataWindow::unload();
}

TEST_F(WindowPlacesTest, CascadeLeavesEveryChartLargeEnoughToUse)
{
    ASSERT_TRUE(m_started.ok);
    for (const char* code : {"BHP", "NAB", "WBC"}) {
        openChart(code);
        choose("mnuCascade");
        const QSize area = window().mdiArea->viewport()->size();
        shot(&window(), std::string("cascade-") + code);
        const auto windows = window().mdiArea->subWindowList();
        for (const QMdiSubWindow* sub : windows) {
            EXPECT_FALSE(sub->isMaximized());
            EXPECT_GE(sub->width(), area.width() * 2 / 3) << windows.size() << " charts";
            EXPECT_GE(sub->height(), area.height() * 2 / 3) << windows.size() << " charts";
            EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(sub->geometry())) << windows.size() << " charts";
        }
        if (windows.size() == 1) {
            EXPECT_EQ(windows.front()->geometry(), QRect(QPoint(0, 0), area)) << "a lone chart fills the area";
        }
    }
    // The current chart stays the one in front.
    EXPECT_EQ(chart::displayScreens().currentScreen()->state().LoadedSymbol, "WBC");
}

// F3 opens the open-file window centred over the main window, whatever
// size its contents give it.
TEST_F(WindowPlacesTest, TheOpenFileWindowOpensCentredOverTheMainWindow)
{
    ASSERT_TRUE(m_started.ok);
    InstallWindowHost(); // as the program's start does
    // As high as the screen leaves room for (the window is kept on it).
    window().setGeometry(0, 0, 1100, 560);
    QRect opened;
    QRect main;
    tqtest::userinput::whenModal<frmOpenFile>([&](frmOpenFile& files) {
        opened = files.frameGeometry();
        main = window().frameGeometry();
        shot(&files, "open-file-centred");
        files.reject();
    });
    tqtest::typeKey(&window(), Qt::Key_F3);
    TQSetWindowHost(nullptr);
    ASSERT_FALSE(opened.isEmpty());
    const QPoint offCentre = opened.center() - main.center();
    EXPECT_LE(std::abs(offCentre.x()), 3) << opened.x() << "," << opened.y();
    EXPECT_LE(std::abs(offCentre.y()), 3) << opened.x() << "," << opened.y();
}

// F6's fundamental summary opens on the screen, whole, also over a main
// window that stands partly below the screen's edge.
TEST_F(WindowPlacesTest, TheFundamentalSummaryOpensOnTheScreen)
{
    ASSERT_TRUE(m_started.ok);
    InstallWindowHost(); // as the program's start does
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window().setGeometry(screen.left(), screen.top() + screen.height() / 3, screen.width(), screen.height());
    tqtest::ScriptedMessageBox box; // no fundamentals database here
    box.answer(platform::IDOK);
    tqtest::typeKey(&window(), Qt::Key_F6);
    TQSetWindowHost(nullptr);
    frmFundamental1* summary = openTopLevel<frmFundamental1>();
    ASSERT_NE(summary, nullptr);
    const QRect frame = summary->frameGeometry();
    ASSERT_LE(frame.height(), screen.height());
    EXPECT_GE(frame.top(), screen.top()) << frame.y();
    EXPECT_LE(frame.bottom(), screen.bottom()) << frame.y() << " + " << frame.height();
    shot(summary, "fundamental-summary-on-screen");
    summary->close();
}

// The start maximizes the main window: it fills the screen also where the
// screen leaves it less than the least width a restored window keeps.
// Restored, it takes that width again.
TEST_F(MainWindowPlaceTest, TheStartFillsAScreenNarrowerThanTheLeastWidth)
{
    ASSERT_TRUE(m_started.ok);
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LE(screen.width(), 800) << "a screen that leaves a framed window less than 800 pixels";
    EXPECT_TRUE(window().isMaximized());
    EXPECT_EQ(window().windowHandle()->windowStates(), Qt::WindowMaximized);
    EXPECT_EQ(window().frameGeometry(), screen);
    shoot(window(), "main-window-maximized.png");

    window().showNormal();
    window().resize(600, 500);
    EXPECT_EQ(window().size(), QSize(800, 500));
    EXPECT_FALSE(window().isMaximized());
}

} // namespace
