// The trade planner as the chart window shows it: what the page shows
// inside the whole window, on the screen, is what the page itself draws.

#include <tradeplanner/TradePlanner.h>

#include <ChartWindowFixture.h>

#include <platform/testing/shots.h>
#include <platform/testing/userinput.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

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
        chart::displayScreens().ScreenSizeTwips = chart::PrimaryScreenTwips;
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

} // namespace
