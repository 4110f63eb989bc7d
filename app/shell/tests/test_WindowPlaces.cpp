// Where the main window's commands put windows: the data window and the
// floating tool windows open over the chart area, clear of the menus and
// tool bars, and "Cascade Charts" leaves every chart large enough to use.
// Set TQT_SHOT_DIR to a folder to keep a PNG of each case.

#include "ShellFixture.h"

#include <chart/frmDataWindow.h>
#include <chart/frmDisplayScreen.h>

#include <indicatorsettings/frmMyIndicators.h>

#include <platform/testing/userinput.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include <cstdlib>

namespace {

class WindowPlacesTest : public StartedShellFixture {
protected:
    WindowPlacesTest()
    {
        window().move(0, 0);
        window().resize(1100, 760);
        window().show();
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
        if (const char* folder = std::getenv("TQT_SHOT_DIR"))
            widget->grab().save(QDir(QString::fromUtf8(folder)).filePath(QString::fromStdString(name + ".png")));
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

} // namespace
