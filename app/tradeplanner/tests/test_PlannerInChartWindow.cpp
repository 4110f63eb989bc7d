// The trade planner as the chart window shows it: what the page shows
// inside the whole window, on the screen, is what the page itself draws.

#include <tradeplanner/TradePlanner.h>

#include "PlannerReach.h"

#include <ChartWindowFixture.h>

#include <common/DataBaseDef.h>
#include <common/DatabaseSchemas.h>

#include <tools/ToolCommands.h>

#include <watch/AlarmStore.h>

#include <platform/db/schema.h>
#include <platform/msgbox.h>
#include <platform/paths.h>
#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace {

using plannertest::reachable;

class PlannerInChartWindowTest : public charttest::ChartWindowFixture {
protected:
    PlannerInChartWindowTest()
    {
        auto& state = programState();
        state.TodaySerial = 45354; // 3 March 2024
        state.MainIniPath = m_dir.file("TQ-Tarnwick.INI");
        state.CurrentDataPath = m_dir.file("Data/ASX");
        chart::displayScreens().ScreenSizeTwips = [] { return QSizeF(15360, 11520); };
        tradeplanner::InstallInformationPanels();
        m_area.resize(1280, 900); // the whole page within reach
    }
    ~PlannerInChartWindowTest() override
    {
        chart::displayScreens().InformationPanels = {};
        chart::displayScreens().WindowTools = {};
        chart::displayScreens().ScreenSizeTwips = chart::PrimaryScreenTwips;
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
    }

    static QImage picture(const QPixmap& grabbed) { return grabbed.toImage().convertToFormat(QImage::Format_RGB32); }
};

// Typed and calculated as the user does, the figures the whole chart window
// shows in the panel, grabbed or on the screen once its repaints are done,
// are the panel's own picture: no picture the window keeps, of a pane or of
// the frame, shows earlier figures over it.
TEST_F(PlannerInChartWindowTest, TheWindowShowsThePlannersCurrentFigures)
{
    namespace user = tqtest::userinput;
    frmDisplayScreen* window = open(writeEod("BHP", charttest::walkRecords(400), "BHP Group"), "BHP", "BHP Group", 120);
    ASSERT_NE(window, nullptr);
    window->ShowChartInfo(0, false);
    auto* panel = dynamic_cast<tradeplanner::frmChartInfo*>(window->informationPanel());
    ASSERT_NE(panel, nullptr);
    QWidget* tabs = panel->picTabControl;
    user::click(tabs, QPoint(tabs->width() - 10, tabs->height() / 2)); // "Planner"
    ASSERT_EQ(panel->currentPage(), 3);
    tradeplanner::frmTradePlanner& p = *panel->planner;

    const QRect inWindow(panel->mapTo(window, QPoint(0, 0)), panel->size());
    const QRect inArea(panel->mapTo(&m_area, QPoint(0, 0)), panel->size());
    const auto expectShownAsDrawn = [&](const char* step) {
        const QImage drawn = picture(panel->grab());
        EXPECT_EQ(picture(window->grab()).copy(inWindow), drawn) << step;
        QApplication::sendPostedEvents();
        const QImage screen = picture(m_area.screen()->grabWindow(m_area.winId()));
        EXPECT_EQ(screen.copy(inArea), drawn) << step;
        return drawn;
    };

    // A click into a box selects the figure it holds; the keys replace it.
    const auto enter = [](QLineEdit* box, const char* figure) {
        user::click(box);
        QTest::keyClicks(box, QString::fromLatin1(figure));
    };
    enter(p.txtPrice[0], "1.00");
    enter(p.txtPrice[1], "1.20");
    enter(p.txtPrice[2], "0.90");
    enter(p.txtTrade[0], "500");
    enter(p.txtTrade[2], "10");
    enter(p.txtTrade[6], "30");
    user::click(p.btnCalculate);
    EXPECT_EQ(p.txtTrade[4]->text(), QStringLiteral("510.00"));
    EXPECT_EQ(p.labExpectedProfit->text(), QStringLiteral("80.00"));
    const QImage first = expectShownAsDrawn("first plan");

    enter(p.txtTrade[0], "700");
    user::click(p.btnCalculate);
    EXPECT_EQ(p.txtTrade[4]->text(), QStringLiteral("710.00"));
    EXPECT_EQ(p.labExpectedProfit->text(), QStringLiteral("120.00"));
    const QImage second = expectShownAsDrawn("second plan");
    EXPECT_NE(second, first) << "the page draws the new figures";
    tqtest::keepShot(*window, "trade-planner-in-chart-window.png");
}

// The planner page of a chart window, with the alarm table its plans go
// to and the drawing tools its lines are drawn with.
class PlannerPageTest : public PlannerInChartWindowTest {
protected:
    PlannerPageTest()
    {
        DataBaseDef::sharedDatabases() = DataBaseDef::SharedDatabases{};
        platform::paths::createFolders(m_dir.file("Common"));
        EXPECT_TRUE(platform::db::createDatabase(m_dir.file("Common/TQAlarm.mdb"), DataBaseDef::AlarmSchema(), ""));
        tools::InstallChartTools();
        FactorySettings::DefaultIndicatorSettings(0);
    }

    tradeplanner::frmChartInfo* openPlannerPage()
    {
        m_window = open(writeEod("BHP", charttest::walkRecords(400), "BHP Group"), "BHP", "BHP Group", 120);
        if (!m_window)
            return nullptr;
        m_window->ShowChartInfo(0, false);
        auto* panel = dynamic_cast<tradeplanner::frmChartInfo*>(m_window->informationPanel());
        if (!panel)
            return nullptr;
        QWidget* tabs = panel->picTabControl;
        tqtest::userinput::click(tabs, QPoint(tabs->width() - 10, tabs->height() / 2)); // "Planner"
        return panel;
    }

    // The chart window as tall as the area gives it, the area `height`
    // pixels high, every repaint and re-layout done.
    void resizeArea(int height)
    {
        m_area.resize(1280, height);
        QApplication::sendPostedEvents();
    }

    frmDisplayScreen* m_window = nullptr;
};

// In a chart window tall or short, every kind, box and button of the page
// can be seen and clicked: the whole page where the panel has room for it,
// the kinds and the details in two steps where it has not, and a page that
// scrolls where even those are taller than the panel. Plot Trade and Add to
// Alarm Manager, the page's last row, do their work for a click.
TEST_F(PlannerPageTest, EveryBoxAndButtonCanBeReachedInAWindowOfAnyHeight)
{
    namespace user = tqtest::userinput;
    const struct {
        int area;
        bool twoStep;
        bool scrolls;
        const char* shot;
    } rows[] = {
        {900, false, false, "trade-planner-tall-window.png"},
        {640, true, false, "trade-planner-medium-window.png"},
        {400, true, true, "trade-planner-short-window.png"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.area);
        resizeArea(row.area);
        tradeplanner::frmChartInfo* panel = openPlannerPage();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->currentPage(), 3);
        tradeplanner::frmTradePlanner& p = *panel->planner;
        EXPECT_EQ(p.twoStep(), row.twoStep);
        EXPECT_EQ(panel->fmeTradePlanner->verticalScrollBar()->isVisible(), row.scrolls);
        EXPECT_FALSE(panel->fmeTradePlanner->horizontalScrollBar()->isVisible());
        if (row.scrolls) {
            EXPECT_TRUE(plannertest::uncovered(panel->fmeTradePlanner->verticalScrollBar(), "the page's scroll bar"));
        }

        for (QRadioButton* kind : p.optTradeUsing)
            EXPECT_TRUE(reachable(*panel, kind));
        if (row.twoStep) {
            ASSERT_TRUE(reachable(*panel, p.btnNext));
            user::click(p.btnNext);
        }
        std::vector<QWidget*> details = {p.btnGetOption, p.btnCalculateStopLoss, p.btnNumUnits, p.btnTPDate,
                                         p.btnOpenTP,    p.btnSaveTP,            p.BtnPrintTP,  p.btnCalculate,
                                         p.btnReset,     p.btnPlot,              p.btnAddAlarm};
        details.insert(details.end(), p.txtPrice.begin(), p.txtPrice.end());
        details.insert(details.end(), p.txtTrade.begin(), p.txtTrade.end());
        if (row.twoStep)
            details.push_back(p.btnBack);
        for (QWidget* control : details)
            EXPECT_TRUE(reachable(*panel, control));

        const auto enter = [&](QLineEdit* box, const QString& figure) {
            ASSERT_TRUE(reachable(*panel, box));
            user::click(box);
            QTest::keyClicks(box, figure);
        };
        const ChartHeader& h = m_window->state().Header;
        enter(p.txtPrice[0], QString::number((h.ScaleBottom + h.ScaleTop) / 200, 'f', 2));
        enter(p.txtPrice[1], QString::number(h.ScaleTop / 100 - 0.1, 'f', 2));
        enter(p.txtPrice[2], QString::number(h.ScaleBottom / 100 + 0.1, 'f', 2));
        enter(p.txtTrade[0], QStringLiteral("100"));
        ASSERT_TRUE(reachable(*panel, p.btnCalculate));
        user::click(p.btnCalculate);
        ASSERT_TRUE(p.btnPlot->isEnabled());
        tqtest::keepShot(*panel, row.shot);

        const int lines = m_window->state().Objects.LineCount;
        ASSERT_TRUE(reachable(*panel, p.btnPlot));
        user::click(p.btnPlot);
        EXPECT_EQ(m_window->state().Objects.LineCount, lines + 3);

        tqtest::ScriptedMessageBox messages;
        messages.answer(platform::IDOK);
        ASSERT_TRUE(reachable(*panel, p.btnAddAlarm));
        user::click(p.btnAddAlarm);
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].title, "Trade Planner");
        EXPECT_EQ(messages.messages()[0].text, "Your trade plan has been added to the Alarm Manager.");
        auto alarms = Alarms::AlarmsOf("BHP", "ASX");
        EXPECT_TRUE(alarms && alarms->size() == 2 * static_cast<std::size_t>(&row - rows + 1));
        closeCharts();
    }
    Alarms::CloseStore();
}

// The arrangement follows the window: a window made taller shows the whole
// page, one made shorter the two steps. A resize that keeps two steps
// keeps the step the user is on.
TEST_F(PlannerPageTest, TheArrangementFollowsTheWindowsHeight)
{
    namespace user = tqtest::userinput;
    resizeArea(400);
    tradeplanner::frmChartInfo* panel = openPlannerPage();
    ASSERT_NE(panel, nullptr);
    tradeplanner::frmTradePlanner& p = *panel->planner;
    ASSERT_TRUE(p.twoStep());
    ASSERT_TRUE(reachable(*panel, p.btnNext));
    user::click(p.btnNext);
    ASSERT_TRUE(p.fmeAboutInstrument->isVisible());

    resizeArea(640);
    EXPECT_TRUE(p.twoStep());
    EXPECT_TRUE(p.fmeAboutInstrument->isVisible()) << "still on the details";
    EXPECT_FALSE(p.Label4->isVisible());

    resizeArea(900);
    EXPECT_FALSE(p.twoStep());
    EXPECT_FALSE(panel->fmeTradePlanner->verticalScrollBar()->isVisible());
    for (QWidget* shown : std::initializer_list<QWidget*>{p.Label4, p.fmeTradeWhat, p.fmeAboutInstrument})
        EXPECT_TRUE(shown->isVisible()) << shown->metaObject()->className();
    EXPECT_EQ(p.fmeAboutInstrument->title().toStdString(), "Trade Details");
    EXPECT_FALSE(p.btnNext->isVisible());
    EXPECT_FALSE(p.btnBack->isVisible());
    EXPECT_TRUE(reachable(*panel, p.btnAddAlarm));

    resizeArea(640);
    EXPECT_TRUE(p.twoStep());
    EXPECT_FALSE(p.fmeAboutInstrument->isVisible()) << "the kinds first";
    EXPECT_TRUE(reachable(*panel, p.btnNext));
}

} // namespace
